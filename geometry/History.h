// The operator history of the geometry: sections (snapshots of plane profiles) and operators
// (one record per modelling step), the regeneration that replays operator i on section i,
// the snapshot protocol the replay routines follow, the mesh-state backup, undo and redo, and
// the two outside forms of the history: the "%s.PAR" file and the journal blocks.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "shell/Tables.h"

static_assert(std::endian::native == std::endian::little, "history records are stored raw");

// ---------------------------------------------------------------------------------------------
// Records and capacities
// ---------------------------------------------------------------------------------------------

inline constexpr int SectionCapacity = 500;
inline constexpr int OperatorCapacity = 500;
inline constexpr int SectionKeyPointPoolCapacity = 2000;
inline constexpr int SectionCurvePoolCapacity = 2000;
inline constexpr int OperatorWordCount = 22;
inline constexpr int BlendStageCapacity = 50;

// 30 32-bit words. Words 7 and 8 locate the section's first pool records as byte offsets from
// the start of their pool (never machine addresses), rebuilt from words 5 and 6 on loading.
struct SectionRecord {
    int32_t Index;             // word 0
    int32_t Reserved1;         // word 1 (0)
    int32_t Reserved2;         // word 2 (0)
    int32_t KeyPointCount;     // word 3
    int32_t CurveCount;        // word 4
    int32_t FirstKeyPoint;     // word 5: position in SectionKeyPointPool
    int32_t FirstCurve;        // word 6: position in SectionCurvePool
    int32_t KeyPointOffset;    // word 7: byte offset of that key point in its pool
    int32_t CurveOffset;       // word 8: byte offset of that curve in its pool
    int32_t Surface;           // word 9: surface the section was sketched on (-1 none)
    int32_t Reserved10;        // word 10 (0)
    int32_t SurfaceFirstKeyPoint; // word 11
    float Normal[3];           // words 12-14: plane normal
    float XAxis[3];            // words 15-17: plane x axis
    float Origin[3];           // words 18-20: plane origin
    int32_t Reserved21[3];     // words 21-23 (0)
    float AxisStart[3];        // words 24-26: first end point of the rotation axis
    float AxisEnd[3];          // words 27-29: second end point of the rotation axis
};

// 22 32-bit words: word 0 the operator's index in the list, word 1 the OperatorType, words 2
// to 21 its parameters (integers or floats by type; read floats with OperatorFloat).
struct OperatorRecord {
    int32_t Word[OperatorWordCount];
};

struct HistoryBlockRecord {
    SectionRecord SectionTable[SectionCapacity];
    OperatorRecord OperatorList[OperatorCapacity];
    int32_t SectionCount;
    int32_t OperatorCount;
};

static_assert(sizeof(SectionRecord) == 120 && std::is_trivially_copyable_v<SectionRecord>);
static_assert(sizeof(OperatorRecord) == 88 && std::is_trivially_copyable_v<OperatorRecord>);
static_assert(sizeof(HistoryBlockRecord) == 104008
              && std::is_trivially_copyable_v<HistoryBlockRecord>);

float OperatorFloat(const OperatorRecord& op, int word);
void SetOperatorFloat(OperatorRecord& op, int word, float value);

// OperatorType values that have a replay routine.
inline constexpr int OperatorProfileExtrusion = 1;
inline constexpr int OperatorProfileRevolution = 2;
inline constexpr int OperatorBlendExtrusion = 3;
inline constexpr int OperatorExtrusion = 11;
inline constexpr int OperatorRotation = 12;
inline constexpr int OperatorBlindHole = 13;
inline constexpr int OperatorThroughHole = 14;
inline constexpr int OperatorPipe = 15;
inline constexpr int OperatorFillet3D = 20;
inline constexpr int OperatorPoint3D = 21;
inline constexpr int OperatorLine3D = 22;
inline constexpr int OperatorArc3D = 23;
inline constexpr int OperatorPlaneSurface = 24;
inline constexpr int OperatorSuperSurface = 25;
inline constexpr int OperatorSurfaceExtrusion = 26;
inline constexpr int OperatorSurfaceRevolution = 27;
inline constexpr int OperatorSurfaceByCurves = 29;
inline constexpr int OperatorSuperSurfaceModify = 30;
inline constexpr int OperatorDeleteEdge = 32;
inline constexpr int OperatorSurfaceOnBase = 33;
inline constexpr int OperatorLineExtrusion = 34;
inline constexpr int OperatorArcExtrusion = 35;
inline constexpr int OperatorLineRevolution = 36;
inline constexpr int OperatorArcRevolution = 37;
inline constexpr int OperatorBaseSection = 99;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

extern HistoryBlockRecord HistoryBlock;
// The key points and curves of all sections, one section after the other (allocated by
// InitHistory, freed by FreeHistory); 16-bit fill counts.
extern KeyPointRecord* SectionKeyPointPool;
extern CurveRecord* SectionCurvePool;
extern int16_t SectionKeyPointPoolCount, SectionCurvePoolCount;

extern int32_t UndoDepth;      // feature undos not yet redone
extern int32_t UndoBaseCount;  // OperatorCount when the current run of undos began
extern int32_t SeamMergeFlag;  // 1: merge the end surface of a full revolution with its start
extern int32_t ModelStage;     // -1 none yet, 3 plane sketch, 4 solid, 5 curves or surfaces
// 1 when a replay's records did not fit in the snapshot tables during the last regeneration
// (they were left out); the regeneration's limit check reports it.
extern int32_t SnapshotOverflow;

// ---------------------------------------------------------------------------------------------
// History, sections and operators
// ---------------------------------------------------------------------------------------------

// Empties the history (block zeroed, counts 0, undo depth and base 0) and allocates the pools
// when missing. In FEMAP link mode: notice, nothing changed (the pools are still allocated
// when missing, so a section can always be recorded), result 0.
int InitHistory();
// Frees the two section pools and sets their counts to 0. Returns 1.
int FreeHistory();
int ResetSections();
int HasSections();
int GetOperatorCount();
int BaseSectionCounts(int* keyPointCount, int* curveCount);
// Plane of the next section (the record at SectionCount), before AddSection records it.
// 0 when the section table is full.
int SetSectionPlane(int surface, const float normal[3], const float origin[3],
                    int firstKeyPoint, const float xAxis[3]);
// Records the live key points, curves and rotation axis as the next section and writes its
// journal block. 0 (nothing recorded) when the section table or a pool cannot hold it.
int AddSection();
// The section's key points and curves become the live tables (from index 0); live loop,
// surface, solid, feature and volume counts 0. 0 when the record points outside the pools.
int RestoreSection(const SectionRecord& section);
int StoreSectionRecord(const SectionRecord& record, int index);
int LoadSectionRecord(SectionRecord* record, int index);
// Appends an operator (word 0 set to its index) and writes its journal block. 0 when the
// list is full (message 103).
int AddOperator(OperatorRecord record);

// ---------------------------------------------------------------------------------------------
// Regeneration and the replay protocol
// ---------------------------------------------------------------------------------------------

// A replay routine builds the geometry of one operator from copies of its section and
// operator records (it may change them). 1 built, 0 failed.
using ReplayRoutine = int (*)(SectionRecord* section, OperatorRecord* op);
inline constexpr int ReplayRoutineSlots = 100; // OperatorType 0 to 99
extern ReplayRoutine ReplayRoutineTable[ReplayRoutineSlots];
// The feature areas register their routines by OperatorType. 0 for a type outside 0..99.
int RegisterReplayRoutine(int operatorType, ReplayRoutine routine);
void ResetReplayRoutines();

int RegenerateGeometry();
int ReplayOperator(int sectionIndex, int operatorIndex);
int SnapshotGeometry();
int RestoreGeometrySnapshot();
int AppendToSnapshot();

// Mesh state kept across a regeneration, by entity index.
int BackupSurfaceMeshState(int surface);
int BackupCurveMeshState(int curve);
int RestoreCurveMeshState(int curve);
int RestoreMeshStates();

// ---------------------------------------------------------------------------------------------
// Undo, redo and the other GEOMETRY items
// ---------------------------------------------------------------------------------------------

// Menu items: checks, then "UNDOFEAT" / "REDOFEAT" through RunCommand. 1 when issued.
int UndoFeatureMenu();
int RedoFeatureMenu();
// Executors of UNDOFEAT and REDOFEAT. They keep the undo base and depth themselves, so a
// replayed journal rebuilds the same history as the menu did. 1 done, 0 refused.
int UndoFeature();
int RedoFeature();
int ExchangeYzAxis();
int DrawRotatingAxes();

// ---------------------------------------------------------------------------------------------
// "%s.PAR" and the journal blocks
// ---------------------------------------------------------------------------------------------

// 1 written, 0 when a write failed.
int WriteSectionHistory(FILE* file);
// Reads a whole history; refused (0, message, history unchanged) when the file is short or
// its counts do not fit the tables.
int ReadSectionHistory(FILE* file);
// Write the "@OPERATOR" / "@SECTION" block of a stored record line by line to the journal.
int WriteOperatorBlock(int operatorIndex);
int WriteSectionBlock(int sectionIndex);
// Read the lines of a block that follow its start line (the replay has read "@OPE" / "@SEC").
// 1 stored; 0 refused with message 248 and the history, pools and flags as they were.
int ReadOperatorBlock(FILE* journal);
int ReadSectionBlock(FILE* journal);

// ---------------------------------------------------------------------------------------------
// Services of other areas. Until those areas are wired in, these point at the stand-ins of
// HistoryHooks.cpp; the integration points each at the real routine named in its comment.
// Tests install their own and put the defaults back with ResetHistoryServices.
// ---------------------------------------------------------------------------------------------

struct HistoryServiceTable {
    int (*ShowMessage)(int number);                          // ShowMessage
    int (*PrintMessage)(const char* text);                   // PrintMessage
    int (*MessageBox)(const char* caption, const char* text);// information box, OK only
    int (*WriteJournalText)(const char* text);               // WriteJournalText
    int (*RunCommand)(const char* line);                     // RunCommand
    int (*FemapLinkMode)();                                  // reads FemapLinkMode
    int (*FemapModeNotice)();                                // FemapModeNotice
    int (*AutoMeshMode)();                                   // reads AutoMeshMode
    int (*DeleteMesh)();                                     // DeleteMesh
    int (*FitStandardView)(int isometric);                   // FitStandardView(current, iso)
    int (*PlaneSurfaceNormal)(int* surface);                 // PlaneSurfaceNormal
    int (*GetRotationAxis)(float start[3], float end[3]);    // reads RotationAxis
    int (*ClearFeatureMode)();                               // FeatureModeFlag = 0
    int (*GetBlendStage)(int stage, float* height, float* ratio); // BlendStageHeights/Ratios
    int (*SetBlendStage)(int stage, float height, float ratio);
    int (*DrawModelLine)(int colour, const float a[3], const float b[3]); // current window
};
extern HistoryServiceTable HistoryServices;
void ResetHistoryServices();
// Binds the history keywords and points the services at the program (start-up).
int RegisterHistoryActions();
// Points the geometry commands' services at the shell's panels and the view stack (start-up).
int ConnectGeometryCommandServices();
