// What the rest of the program uses of the data exchange: the DXF import (its command, pair
// reader, sections, blocks and inserts, the entity readers and the builders that turn entities
// into key points, curves, loops, surfaces, nodes and elements, and the trace "dxfout.txt"),
// the IGES import (sections, Global parameters, directory entries, the passes over the
// entities and the log "igsout.txt"), the steps every import shares, and the free-format
// field parsers that the IGES and FEMAP readers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// State of the DXF import
// ---------------------------------------------------------------------------------------------

// Distance below which two key points (and two nodes) are the same point, axis by axis. Asked
// by every import (default 0.001) and kept until the next one.
extern float MergeTolerance;
inline constexpr float MergeToleranceAtStart = 0.00001f;
inline constexpr double MergeToleranceDefault = 0.001;

// Lines longer than this are read to their end but kept cut and marked, so they never compare
// equal to a keyword or a name.
inline constexpr int DxfLineLimit = 65536;

// The last pair read (group code line and value line, line ends removed) and the push-back
// flag: with the flag set, the next read returns the same pair again.
struct DxfPairBuffers {
    std::string CodeLine;
    std::string ValueLine;
    int CodeTooLong;   // the line passed DxfLineLimit
    int ValueTooLong;
    int Code;          // leading-integer conversion of the code line
    int PushedBack;
    int Ended;         // an "EOF" pair or the end of the file was reached: nothing more is read
};
extern DxfPairBuffers DxfPair;

// The drawing being read and the trace file "dxfout.txt" (both null outside an import).
extern FILE* DxfFile;
extern FILE* ImportTraceFile;

// One block definition of the BLOCKS section. A block's number is its position in the table.
inline constexpr int DxfBlockCapacity = 300;
inline constexpr int DxfBlockNameSize = 300;
struct DxfBlockRecord {
    int32_t NameCut;               // 1: the name did not fit, so no INSERT names this block
    char Name[DxfBlockNameSize];   // value of group 2
};
static_assert(sizeof(DxfBlockRecord) == 304 && std::is_trivially_copyable_v<DxfBlockRecord>);

// Allocated at the start of each import and freed at its end; the count of completed blocks
// is 0 at the start of each import.
extern DxfBlockRecord* DxfBlockTable;
extern int32_t DxfBlockCount;
// 1 once DxfStoreBlock has moved the block geometry into the snapshot tables in this import.
extern int DxfBlocksStored;
// 1 when a table filled up during the import: every reader then stops and the import ends
// with what was built (the reason is in the message list).
extern int DxfImportStopped;
// Numbers of the file that were not finite (or too large for a float), read as 0.
extern int32_t DxfBadNumberCount;
// The unit system the drawing's "$INSUNITS" names (inches 0, centimetres 1, metres 2,
// millimetres 4), -1 when it names none of these.
extern int32_t DxfUnitSystem;
// The path chosen by the last import (the dialog starts from it).
inline constexpr int DxfPathSize = 1024;
extern char DxfLastPath[DxfPathSize];

// Word 1 of every curve the import builds: the block count when it was built (the number of
// the block being defined inside BLOCKS, the number of blocks defined afterwards).
inline constexpr int BlockNumberWord = 1;
// Word 2 of a stored block curve: index its copy got at the last placement.
inline constexpr int BlockCopyWord = 2;
// Arc angles of an imported arc in degrees (start and end, after the normalisation).
inline constexpr int DxfArcStartWord = 20;
inline constexpr int DxfArcEndWord = 21;

// Element type codes of the elements a drawing brings.
inline constexpr int32_t DxfSolidElementType = 97;
inline constexpr int32_t DxfMeshFaceElementType = 82;

// DxfMeshModel is the project state word ProjectState.DxfMeshModel: 1 once an element was
// built from a drawing (reset by the mesh deletion, saved with the project's state).
int DxfMeshModel();

// The parameters of one INSERT entity (scale, rotation, counts and spacing are read, not used).
struct DxfInsertRecord {
    std::string BlockName;
    double Point[3];
    double Scale[3];
    double Rotation;
    int ColumnCount, RowCount;
    double ColumnSpacing, RowSpacing;
    double Extrusion[3];
    std::string Subclass;
    int AttributesFollow;
};

// Puts the import's state back as at program start (tests, a fresh start); frees the table.
void ResetDxfImport();

// ---------------------------------------------------------------------------------------------
// The import and its reader
// ---------------------------------------------------------------------------------------------

// File > "Open DXF File": asks for the file, the new project and the merge tolerance, reads
// the drawing and traces it. Always returns 0.
int ImportDxf();
// Reads the drawing in the open DxfFile into the model (block table, section loop); the trace
// must be open. The end line is written and both files are closed. Returns 1.
int DxfReadDrawing(const char* path);

int DxfReadPair();
int DxfNextSection();
int DxfNextEntity();
int DxfHeader();
int DxfBlocks();
int DxfEntities();
int DxfStoreBlock();
int DxfInsert();
int DxfPlaceBlock(const DxfInsertRecord& insert);

// Value of the last pair as a number (0, counted, when it is none or not finite) or whole
// number; 1 when the value line is exactly `text`.
double DxfPairReal();
int DxfPairInt();
int DxfPairIs(int code, const char* text);

// ---------------------------------------------------------------------------------------------
// Entity readers and builders
// ---------------------------------------------------------------------------------------------

int DxfLine();
int DxfPoint();
int DxfCircle();
int DxfEllipse();
int DxfArc();
int Dxf3dFace();
int DxfSolid();
int DxfPolyline();

int EmitDxfLine(const double* start, const double* end, double thickness, const double* extrusion);
int EmitDxfPoint(const double* point, double thickness, const double* extrusion);
int EmitDxfCircle(const double* centre, double radius, double thickness, const double* extrusion);
int EmitDxfEllipse(const double* centre, const double* majorEnd, double ratio, double startParam,
                   double endParam, double thickness, const double* extrusion);
int EmitDxfArc(const double* centre, double radius, double startAngle, double endAngle,
               double thickness, const double* extrusion);
// corners: four points of three doubles (12 values).
int EmitDxf3dFace(const double* corners);
int EmitDxfSolid(const double* corners, double thickness, const double* extrusion);
int EmitDxfPolySegment(const double* start, const double* end, double bulge, double thickness,
                       const double* extrusion);
int EmitDxfPolyfaceFace(const double* corners, double bulge, double thickness,
                        const double* extrusion);

// Index of the merged or new key point; -1 when the key point table is full (the import stops).
int DxfFindKeyPoint(const double* point);
// Index of the merged or new node; -1 with MeshErrorCode 903 when the node table is full.
int DxfFindNode(const double* point);
// 0 when a straight curve between key points a and b exists in either direction (*index is
// it), 1 when none exists (*index is -1).
int DxfDuplicateLine(int a, int b, int* index);
// The edge rule of every builder: index of the new or existing straight curve from a to b;
// -1 when a equals b; -2 when the curve table is full (the import stops).
int DxfStraightCurve(const double* start, const double* end);

// Stops the import with a message (once). Returns 0.
int DxfStop(const char* text);

// ---------------------------------------------------------------------------------------------
// Steps every import shares
// ---------------------------------------------------------------------------------------------

// The import's open-file dialog: starts at `lastPath` when it holds a path, else in the per-user
// data folder (made when missing). 1 with the chosen path in `lastPath` (`size` bytes); 0 when
// cancelled; -1 when the path does not fit (the path is in `chosen`).
int ImportAskFile(const char* title, const char* filter, const char* extension, char* lastPath,
                  int size, std::string* chosen);
// Opens the trace `name` for writing in the folder of the new project into ImportTraceFile.
// 1 opened; 0 when it cannot be made: the project name is cleared again (no half-made project
// stays open).
int ImportOpenTrace(const char* name);
// Asks for MergeTolerance with `label` (default 0.001); a cancelled question keeps it.
int ImportAskTolerance(const char* label);
// The unit system of an imported model: `code` (0 to 5) when the file names one; otherwise the
// user chooses it in the unit system dialog, as a new project asks (the choice journalled as
// "UNSYS"); a cancelled dialog keeps UnitSystem. Then its unit words and menu check are set
// and its name printed.
// Returns the unit system.
int ImportUnitSystem(int code);
// Writes to ImportTraceFile when it is open.
void ImportTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// Free-format field parsers (IGES Global and Parameter Data, FEMAP neutral lines)
// ---------------------------------------------------------------------------------------------

// Each parses one field at the start of `text` (read within its first 72 columns), puts the
// value into `value` and advances `*position` (a running column count of the caller) past the
// field and its delimiter. Results: 1 a value was read; 0 an empty field (the text starts with
// ","; value 0; position + 1); -1 the end of the record (the text starts with ";"; value 0;
// position unchanged); -2 no field could be read (no delimiter, all blank, a number longer
// than the field room, a Hollerith count beyond the text).
inline constexpr int FieldColumns = 72;
inline constexpr int NumberFieldLimit = 19;     // characters of an integer or float field
inline constexpr int FieldBufferSize = 100;
int ParseIntField(const char* text, int32_t* value, int* position);
int ParseFloatField(const char* text, float* value, int* position);
// The field text is taken from the first column, blanks included.
int ParseRealField(const char* text, double* value, int* position);
// "nH..." strings: 1 or 2, the number of count digits; `string` gets the count's characters
// (FieldBufferSize bytes).
int IgesParseHollerith(const char* text, char* string, int* position);
// The integer at the start of a text, limited to +-2147483647.
int32_t NeutralLeadingInt(const char* text);
// Set to 1 by the real and float field readers when a field's number is not finite (or beyond
// single precision); the field itself reads 0. The neutral import clears it before each line.
extern int FieldNotFinite;
// The fields of a neutral-file line from left to right; a last field without its delimiter is
// read to the line end. Once the record or the line has ended every further field reads 0.
struct NeutralLineFields {
    const char* Line;
    int Position = 0;
    int Ended = 0;
    explicit NeutralLineFields(const char* line) : Line(line) {}
    int32_t Int();
    double Real();
};

// ---------------------------------------------------------------------------------------------
// The IGES import
// ---------------------------------------------------------------------------------------------

// Section codes of column 73: "S" 1 (and any other letter), "G" 2, "D" 3, "P" 4, "T" 5.
enum IgesSection { IgesSectionStart = 1, IgesSectionGlobal = 2, IgesSectionDirectory = 3, IgesSectionParameter = 4,
                   IgesSectionTerminate = 5 };
inline constexpr int IgesLineSize = 100;        // a line keeps at most 99 characters
inline constexpr int IgesGlobalTextSize = 10000;

// The file being read (null outside an import), the last line read and the offsets of every
// line of each section (the Start offset is 0), found by IgesPreprocess.
extern FILE* IgesFile;
extern char IgesLine[IgesLineSize];
struct IgesSectionInfo {
    int64_t Offset;   // byte offset of the section's first line (0 when it has none)
    int32_t Lines;
};
extern IgesSectionInfo IgesSectionTable[6];   // index by section code 1..5
// The path chosen by the last import (the dialog starts from it).
extern char IgesLastPath[DxfPathSize];

// One directory entry: the 20 fields of its two lines as integers and as their raw texts.
// Fields (1-based) 1 type, 2 first Parameter Data line, 7 transformation matrix, 9 status,
// 10 the sequence number of the first line (the entity's directory number).
struct IgesDirectoryEntry {
    int32_t Field[21];     // 1..20
    char Text[21][9];      // 1..20, 8 columns each
};
extern IgesDirectoryEntry IgesEntry;

// The entity types the import knows, with the pass that reads each and its reader.
inline constexpr int IgesEntityTypeCount = 19;
struct IgesEntityRow {
    int32_t Type;
    const char* Name;
    int (*Reader)();       // ReturnZero for the types of which nothing is built
    int32_t Pass;
    int32_t Enabled;       // set by IgesSetFilter
};
extern IgesEntityRow IgesEntityTable[IgesEntityTypeCount];
extern int32_t IgesEntityCounts[IgesEntityTypeCount];   // dispatched in the current import
extern int32_t IgesFilterMode;

// The field cursor over the Parameter Data of the entity being read and its field's text.
struct IgesFieldCursorState {
    int32_t Line;          // Parameter Data line loaded (1-based), 0 none
    int32_t Loaded;
    int32_t Column;        // 0-based position in the loaded line
    int32_t Ended;         // no further Parameter Data line: every later field is empty
    char Text[IgesLineSize];
};
extern IgesFieldCursorState IgesCursor;
extern char IgesField[FieldBufferSize];

// The Global section, in IGES order.
struct IgesGlobalRecord {
    char ParameterDelimiter;
    char RecordDelimiter;
    char SendingProduct[72];
    char FileName[72];
    char NativeSystem[72];
    char PreprocessorVersion[72];
    int32_t IntegerBits;
    int32_t SingleMagnitude;
    int32_t SingleSignificance;
    int32_t DoubleMagnitude;
    int32_t DoubleSignificance;
    char ReceivingProduct[72];
    float ModelScale;
    int32_t UnitFlag;
    char UnitName[8];
    int32_t LineWeightGradations;
    float MaxLineWeight;
    char FileDate[16];
    float MinResolution;
    float MaxCoordinate;
    char Author[64];
    char Organisation[64];
    int32_t IgesVersion;
    int32_t DraftingStandard;
    char ModelDate[16];
};
extern IgesGlobalRecord IgesGlobal;

// Work areas of an import. The spline pool and the surface table stay after the import (the
// model's B-spline curves and surfaces refer to them); the transformation table is freed at
// its end.
inline constexpr int32_t SplinePoolBytes = 6400000;
struct SplinePoolArea {
    uint8_t* Base;
    int32_t Used;
    int32_t Capacity;
};
extern SplinePoolArea SplinePool;
inline constexpr int IgesSurfaceCapacity = 1000;
struct IgesSurfaceEntry {
    int32_t Word[11];      // 1 entity number, 2 kind 45, 10 descriptor address in the pool
};
static_assert(sizeof(IgesSurfaceEntry) == 44 && std::is_trivially_copyable_v<IgesSurfaceEntry>);
extern IgesSurfaceEntry* IgesSurfaceTable;
extern int32_t IgesSurfaceCount;
inline constexpr int IgesTransformCapacity = 2000;
struct IgesTransformRecord {
    float Matrix[12];      // R11 R12 R13 T1 R21 R22 R23 T2 R31 R32 R33 T3
    int32_t EntityNumber;
};
extern IgesTransformRecord* IgesTransformTable;
extern int32_t IgesTransformCount;
// IgesCurveCount is the project header word ProjectHeader.IgesCurveCount.

// Frees the work areas and puts the import's state back as at program start (the entity
// readers of IgesEntityTable included).
void ResetIgesImport();

// File > "Open IGES File". 0 when the import ended, was refused or cancelled; -1 when reading
// had to stop (the caller reports it and clears the project).
int ImportIges();
// Reads the open IgesFile into the new project, writes the log into the open ImportTraceFile
// and closes both: 1 read, 0 nothing read (no entities, no memory), -1 reading had to stop.
int IgesReadFile(const char* path);
// Reads the next line into IgesLine; its section code 1..5, 0 at the end of the file.
int IgesReadLine();
int IgesPreprocess();
// Positions the file so that the next IgesReadLine returns line n of the section: n, less when
// the section ends first, 0 for a code outside 1..5 or n below 1.
int IgesSeekSection(int section, int n);
int IgesReadGlobal();
int IgesParseGlobal(const char* text);
int IgesSetFilter(int mode);
int IgesReadEntities();
int IgesReadDirectoryEntry(int entity);
int IgesDispatchEntity(int row);
// The next free-format field of the entity into IgesField ("" when empty). Returns 1.
int IgesNextField();
int ReturnZero();

// ---- what the entities become ---------------------------------------------------------------

struct IgesSurfaceBlock;
struct IgesSurfaceData;
struct MesherCurveGeometry;

// Kind byte of the snapshot surface record that keeps a composite curve ("/").
inline constexpr uint8_t IgesCompositeKind = 47;
// Degrees of B-spline curves and surfaces above this are refused (the entity is logged).
inline constexpr int32_t IgesSplineDegreeLimit = 10;

// The matrix of the last look-up that found one, and whether the entity being built has one.
extern float IgesCurrentMatrix[12];
extern int32_t IgesMatrixFlag;
// Which full tables were already told in the message list during this import (each is told
// once; every refused entity is logged).
struct IgesRefusalFlags {
    int32_t KeyPoints, Curves, Loops, Surfaces, Transforms, IgesSurfaces, Snapshot;
};
extern IgesRefusalFlags IgesRefusals;

// The entity readers of IgesEntityTable: each reads its entity's parameters through
// IgesNextField, returns 0 (IgesReadBSplineSurface -1 when the import must stop) and builds
// nothing when the first field is not its type number or its data are short or out of range
// (logged in "igsout.txt").
int IgesReadCircularArc();
int IgesReadCompositeCurve();
int IgesReadConicArc();
int IgesReadLineEntity();
int IgesReadParametricSpline();
int IgesReadTransformation();
int IgesReadBSplineCurve();
int IgesReadBSplineSurface();
int IgesReadCurveOnSurface();
int IgesReadTrimmedSurface();

// 1 when a matrix of that entity number was read (it becomes the current one), 0 otherwise.
int IgesFindTransformation(int entity);
// x' = R11 x + R12 y + R13 z + T1 ... by the current matrix. Returns 1.
int IgesTransformPoint(float* point);
// The key point within 1e-6 on each axis (arc centres and middles never), or a new one; -1
// when the key point table is full.
int FindOrAddKeyPoint(const float* point);
int IgesPointDistance(float* distance, const float* a, const float* b);
// The first curve with that entity number, -1 when none.
int FindCurveByEntity(int entity);

// Builders (the directory entry being read gives the entity number and the matrix): 1 built,
// 0 refused (nothing of the entity is left).
int IgesMakeLine(const float* start, const float* end);
// values: ZT, X1, Y1, X2, Y2, X3, Y3.
int IgesMakeArc(int count, const float* values);
int IgesArcMidPoint(float* middle, const float* centre, const float* start, const float* end);
int IgesArcCurve(const float* centre, const float* start, const float* middle, const float* end);
// integers: K, M, PROP1 to PROP4; values: knots, weights, control points, V(0), V(1), normal.
int IgesMakeBSplineCurve(int count, const int32_t* integers, const double* values);
// The end points and chord of the newest curve from a mesher curve geometry.
int IgesSplineCurve(const MesherCurveGeometry* descriptor);
// The end points and chord of the newest curve from mesher curve `meshCurveCount` (1-based).
int IgesCurveEnds(int meshCurveCount);
// integers: K1, K2, M1, M2, PROP1 to PROP5; values: knots, weights, control points, bounds.
// 1 built, 0 refused, -1 the pool is full (shown; the import stops).
int IgesMakeBSplineSurface(int count, const int32_t* integers, const double* values);
// The surface's blocks, knots (u then v) and control net into the pool and the surface table:
// 1, or 0 when the pool cannot hold them.
int IgesStoreSurface(IgesSurfaceBlock* block, IgesSurfaceData* data, const float* knots,
                     int knotsU, int knotsV, const float* net);
int IgesMakeCompositeCurve(int count, const int32_t* entities);
// integers: how created, surface, parameter-space curve, model-space curve, preference.
int IgesMakeCurveOnSurface(const int32_t* integers);
// integers: surface, N1, N2, outer boundary; entities: the N2 inner boundaries.
int IgesMakeTrimmedSurface(int count, const int32_t* integers, const int32_t* entities);
// 1 when the model was rebuilt from its trimmed surfaces, 0 when it stays as read.
int IgesBuildTrimmedModel();
int CopyIgesCurve(int snapshotCurve, int* newIndex);
// The start and the end of the entity readers' work in one import (tables, the mesher's
// tables, the rebuild). Return 1.
int IgesBeginEntities();
int IgesEndEntities();
// Frees the spline pool and the surface table (a project closed or another one opened).
int FreeIgesModel();
// The spline pool and surface table in the project's file set ("%s.BCS", "%s.KUV").
int RegisterIgesProjectFiles();

// ---------------------------------------------------------------------------------------------
// The FEMAP neutral import
// ---------------------------------------------------------------------------------------------

// FemapLinkMode is the project state word ProjectState.FemapLinkMode: 1 once a neutral file was
// imported into the project.
int FemapLinkMode();

struct FemapMaterialRecord {
    int32_t Id;
    int32_t Mark601;          // 601 or -601: the record has the block-601 layout
    int32_t Int2;
    int32_t MaterialType;     // 0 isotropic, 1 and 2 orthotropic, 3 to 6 not supported
    int32_t Int4;
    int32_t LongForm;         // block 401: not 0 = the record has the long form
    int32_t Refused;          // block 601: not 0 = the record is refused
    char Title[128];
    int32_t Line2;
    int32_t Line3[10];
    int32_t Line4;
    int32_t Lines5to7[25];
    int32_t Line8;
    int32_t Reserved308;
    double Values[200];       // block 601: M0 to M199
    int32_t Line29;
    int32_t Lines30to34[50];
    int32_t Line35;           // the number of values in lines 36 to 42
    int32_t Lines36to42[70];
    uint8_t Reserved2400[848];
    double Moduli[3];         // block 401 line 2
    double ShearModuli[3];    // line 3
    double Poisson[3];        // line 4
    double Line12[5];         // expansion coefficients first
    double Line13;
    double Line14[5];         // conductivities first
    double Line15;
    double Line16[4];         // specific heat, density, ...
    double Line24[3];
    int32_t Line45[5];
    int32_t Line46;
};
static_assert(sizeof(FemapMaterialRecord) == 3496 && std::is_trivially_copyable_v<FemapMaterialRecord>);
static_assert(offsetof(FemapMaterialRecord, Values) == 312 && offsetof(FemapMaterialRecord, Moduli) == 3248);

struct FemapPropertyRecord {
    int32_t Id;
    int32_t Int2;
    int32_t MaterialId;
    int32_t PropertyType;     // the FEMAP element type the property serves
    int32_t Int5;
    int32_t Int6;
    char Title[128];
    int32_t Line2[4];
    int32_t LaminateCount;    // 90
    int32_t ValueCount;
    int32_t Laminate[90];
    uint8_t Reserved536[56];
    double Values[190];       // p0 to p189
    uint8_t Reserved2112[80];
};
static_assert(sizeof(FemapPropertyRecord) == 2192 && std::is_trivially_copyable_v<FemapPropertyRecord>);
static_assert(offsetof(FemapPropertyRecord, Values) == 592);

struct FemapNodeRecord {
    int32_t ConstraintMarker;
    int32_t ConstraintSet;    // the set that last fixed a degree of freedom
    int32_t CoordinateSystem; // 0, 1 or 2
    char Dof[6];              // '0' or '1' per x, y, z, rx, ry, rz; zero bytes until constrained
    char End;
    uint8_t Reserved19;
};
static_assert(sizeof(FemapNodeRecord) == 20 && std::is_trivially_copyable_v<FemapNodeRecord>);

struct FemapLoadRecord {
    int32_t SetId;
    int32_t EntityId;         // node or element id as in the file
    int32_t LoadType;         // FEMAP load type, 999 nodal temperature
    int32_t Functions[5];
    int32_t Line2[3];         // face number first
    int32_t Reserved44;
    double Gravity[3];
    double Rotation[3];
    double Values[5];
};
static_assert(sizeof(FemapLoadRecord) == 136 && std::is_trivially_copyable_v<FemapLoadRecord>);

struct FemapFunctionRecord {
    int32_t Index;            // id - 1
    int32_t FunctionType;
    int32_t Reserved8;
    int32_t PointCount;
    char Title[24];
    double X[300];
    double Y[300];
    uint8_t Reserved4840[8];
};
static_assert(sizeof(FemapFunctionRecord) == 4848 && std::is_trivially_copyable_v<FemapFunctionRecord>);

inline constexpr int FemapMaterialRecords = 199;    // 99 are used, at positions 1 to 99
inline constexpr int FemapMaterialLimit = 99;
inline constexpr int FemapPropertyRecords = 198;    // 98 are used
inline constexpr int FemapPropertyLimit = 98;
inline constexpr int FemapGeometryRecords = 4000;
inline constexpr int FemapGeometryRecordSize = 52;
inline constexpr int FemapFunctionRecords = 150;
inline constexpr int FemapPointLimit = 300;

extern FemapMaterialRecord* FemapMaterialTable;
extern FemapPropertyRecord* FemapPropertyTable;
extern FemapNodeRecord* FemapNodeTable;
extern FemapLoadRecord* FemapLoadTable;
extern uint8_t* FemapGeometryTable;
extern FemapFunctionRecord* FemapFunctionTable;
extern int32_t* FemapNodeDefined;
// The counts are the project header words FemapMaterialCount, FemapPropertyCount,
// FemapLoadCount and FemapFunctionCount; the node count is a 16-bit copy of NodeCount.
extern uint16_t FemapNodeCount;
extern int32_t FixedDofCount;
extern double FemapVersion;
extern char FemapFileTitle[256];
extern int32_t NeutralBlockId;

int AllocateFemapTables();
// A closed project: a FEMAP model's tables and counts go, FemapLinkMode is 0 and the unit
// system is the one from before its import. Returns 1.
int CloseFemapModel();
void FreeFemapTables();
// Zero counts, FemapLinkMode 0, the readers' positions at their start (new and closed
// projects, tests).
void ResetFemapImport();

// File > "Open FEMAP file" and the recent FEMAP entries: `path` "" (or five characters or
// fewer) asks for the file. 1 when the whole file was read, 0 refused, cancelled or stopped.
int ImportNeutralFile(const char* path);

// Block readers: one line (with its line end) each; see ImportNeutralFile for the results.
int ReadNeutralHeader(const char* line);
int ReadNeutralMaterials(const char* line);
int ReadNeutralMaterials601(const char* line);
int ReadNeutralProperties(const char* line);
int ReadNeutralNodes(const char* line);
int ReadNeutralElements(const char* line);
int ReadNeutralConstraints(const char* line);
int ReadNeutralLoads(const char* line);
int ReadNeutralFunctions(const char* line);
// Replaces the FEMAP node ids of slots[first, last) by node numbers (from 1); an id that
// names no node read is left as it is. Returns 1.
int MapNeutralNodeIds(int32_t* slots, int first, int last);
// Node number (from 1) of a FEMAP node id, element number of a FEMAP element id; 0 for none.
int32_t FemapNodeNumber(int32_t id);
int32_t FemapElementNumber(int32_t id);
int ConvertLoadFaceNumber();
// The FEMAP materials and properties into the material and geometric property groups (after a
// whole import); ConvertFemapMaterial(id) for a material of the block-601 layout. Return 1.
int ConvertFemapMaterials();
int ConvertFemapMaterial(int id);
int ConvertFemapProperties();
// The positions of the constraint, load and function readers at their start.
void ResetNeutralLoadReaders();

// The analysis input file of a FEMAP model after its title block: *NODES, *MPROP, *GPROP,
// *ELEMENTS, *CONSTRAINTS, *LOADS, *CURVE and "*END" from the FEMAP tables. Sets DofPerNode
// and the elements' material, property and shell bytes. 1 done, 0 a write failed. The caller
// closes the file.
int WriteFemapAnalysisInput(FILE* file);
// The program's own node constraints OR-ed into the FEMAP node flags. Returns 1.
int MergeModelConstraints();
// "SYS0001.000" in the engine's work folder (through a scratch name); 0 with message 241
// when it cannot be written (and no older one is left).
int WriteRunControl();

// ---------------------------------------------------------------------------------------------
// The results of a FEMAP model exported as neutral output blocks
// ---------------------------------------------------------------------------------------------

inline constexpr int FemapNodalVectorCount = 14;
inline constexpr int FemapBeamVectorCount = 12;
inline constexpr int FemapOutputTitleSize = 192;

// One output vector: its name and component string (49 characters at most each), the
// ResultArrays slot that holds its values and its FEMAP vector id.
struct FemapVectorSlot {
    char Name[50];
    char Components[50];
    int32_t ResultSlot;
    int32_t VectorId;
};

// 1 static, 2 frequency, 5 spectrum, 7 buckling, 20 heat transfer; -1 after another choice.
extern int32_t FemapAnalysisTypeCode;
// 1 = write the nodal vector of that slot.
extern int32_t FemapOutputFlags[FemapNodalVectorCount];
extern FemapVectorSlot FemapNodalSlots[FemapNodalVectorCount];
extern FemapVectorSlot FemapBeamSlots[FemapBeamVectorCount];
// The title of the output set, from the dialog's title field.
extern char FemapOutputTitle[FemapOutputTitleSize];

// File > "Save as FEM&AP file": 1 when "%s.neu" (the echo of the imported file followed by
// the output blocks) was built, else 0 (reported; an older "%s.neu" stays as it was).
int SaveAsNeutral();
// Asks the output selection, loads the chosen result and writes "sys0002.neu" in the program
// folder. 1 written; 0 cancelled, not loaded or not written (nothing is left behind).
int WriteFemapResults();
// "TestDlg_FEMAPout": 1 with FemapAnalysisTypeCode and FemapOutputFlags set; 0 cancelled or
// no analysis type chosen.
int FemapOutputDialog();
void InitFemapOutputFields();
// The fourteen nodal slots of static results (the 60000-range stress ids for a solid model),
// the twelve beam end force slots.
int FemapVectorIds();
int FemapBeamVectorIds();
// Asks the load case, mode or time step of FemapAnalysisTypeCode, fits the slots to it and
// loads the result: 1 loaded, 0 cancelled or not loaded.
int FemapVectorNames();
// Block 450; block 451 with the chosen nodal vectors, then the beam vectors and the end line.
int WriteFemapOutputSet(FILE* file);
int WriteFemapNodalVectors(FILE* file);
int WriteFemapBeamVectors(FILE* file);
// The extremes line of one vector over the exported nodes (beam elements), with the FEMAP ids
// of the minimum and the maximum.
int WriteFemapTriples(int slot, FILE* file, int32_t* minNode, int32_t* maxNode);
int WriteFemapBeamTriples(int slot, FILE* file, int32_t* minElement, int32_t* maxElement);

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

// Connects the imports to the File menu's service slots and the FEMAP tables to the project's
// file set.
int RegisterExchangeActions();
int RegisterFemapProjectFiles();
