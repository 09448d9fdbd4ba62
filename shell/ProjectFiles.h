// The project file set: one binary file per table, named after the project's base path, written
// and read in a fixed order. This file owns the container (the order, the counts and headers,
// the pool relocation, the load and save steps); the areas that own the tables register the
// writer and reader of their files here.
//
// Loading is done in two steps so that a damaged project never leaves a model half loaded:
// every file of the set is read into memory and checked (counts against capacities and file
// sizes, pool offsets against the pool) first; only when every check passes are the tables
// emptied and the files read into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The header of "%s.PRT" and the state file "%s.STA"
// ---------------------------------------------------------------------------------------------

// 68 bytes at the start of "%s.PRT". Fields whose owners keep them elsewhere are filled from
// and handed to those owners by the state hooks below; the others are carried as loaded.
struct ProjectHeaderRecord {
    int16_t ElementCoordinateSetting;  // ECSYS
    uint16_t SketchBaseKeyPoints;      // SketchBaseCounts
    uint16_t SketchBaseCurves;
    uint16_t SketchBaseLoops;
    uint16_t KeyPointCount;
    uint16_t CurveCount;
    uint16_t LoopCount;
    uint16_t SurfaceCount;
    uint16_t SplineSurfaceCount;
    uint16_t SolidCount;
    uint16_t FeatureCount;
    uint16_t VolumeCount;
    uint16_t IgesCurveCount;
    int16_t AnalysisType;              // -1: no analysis chosen
    int32_t GapElementFlag;
    uint16_t UserViewFlag;
    uint16_t ShadeInverseFlag;
    uint16_t ShearElementOption;
    uint16_t DiskQueryFailed;
    uint16_t Reserved40[4];
    uint16_t FemapMaterialCount;
    uint16_t FemapPropertyCount;
    uint16_t FemapConstraintCount;
    uint16_t FemapLoadCount;
    uint16_t FemapOutputCount;
    uint16_t FemapFunctionCount;
    int32_t ShowCoordinates;
    int32_t CoordinateViewerNearCursor;
};
static_assert(sizeof(ProjectHeaderRecord) == 68 && std::is_trivially_copyable_v<ProjectHeaderRecord>);

// 244 bytes of "%s.STA" (the FEMAP node identifiers may follow).
struct ProjectStateRecord {
    int32_t NodeCount;
    int32_t ElementCount;
    uint32_t MaterialCountField;   // wide count field: the low 16 bits are the count
    uint32_t GeomPropCountField;   // wide count field
    int32_t BcLoadCount;
    int32_t InitialConditionCount;
    int32_t TimeCurveCount;
    int32_t SpectrumCurveCount;
    int32_t ElementGroupCount;
    int32_t Reserved36;
    int32_t RestartPointCount;
    int32_t GeometryDisplay;
    int32_t BcDisplay;
    int32_t MeshDisplay;
    int32_t ModelStage;
    int32_t UnitSystem;
    float GridUnits;
    int32_t GridPixels;
    float SnapStep;
    float GridOriginX;
    float GridOriginY;
    int32_t DxfMeshModel;
    int32_t VfdResultFlag;
    int32_t VfsResultFlag;
    int32_t FemapLinkMode;
    int32_t GapElementCount;
    int32_t AreaLoadGroupCount;
    int32_t UserColoursFlag;
    int32_t HintsOff;
    int32_t ForegroundColourIndex;
    uint8_t ElementColourIndex;
    uint8_t Reserved121[3];
    int32_t SchemeColourIndex;
    float ViewMatrix[16];
    float ViewDirection[3];
    int32_t WindowRect[4];         // left, top, right, bottom
    int32_t AutoMeshMode;
    int32_t AutoElementNodes;
    int32_t AutoMaterial;
    int32_t AutoBeamSection;
    float AutoMeshLength;
    float AutoThickness;
};
static_assert(sizeof(ProjectStateRecord) == 244 && std::is_trivially_copyable_v<ProjectStateRecord>);

// The header and state as last saved or loaded (reset by ResetProjectFileState). Fields that no
// landed area owns keep their loaded values, so opening and saving a project keeps them.
extern ProjectHeaderRecord ProjectHeader;
extern ProjectStateRecord ProjectState;
// The FEMAP ids of the nodes that "%s.STA" of a FEMAP project carried (empty otherwise).
extern std::vector<int32_t> FemapNodeIds;

// 1 for a save after which work goes on, 0 for the save of the exit path.
extern int KeepPoolsAfterSave;

// Back to a fresh project: header and state as after a reset (automatic meshing: 4 nodes,
// material 1, length and thickness 1.0; no analysis; model stage -1). Returns 1.
int ResetProjectFileState();

// Owners of header or state fields register a pair: `save` copies their words into the record
// before it is written, `load` takes them from the record after it was read. Either may be null.
using ProjectHeaderHook = void (*)(ProjectHeaderRecord* header);
using ProjectStateHook = void (*)(ProjectStateRecord* state);
int RegisterProjectHeaderHooks(ProjectHeaderHook save, ProjectHeaderHook load);
int RegisterProjectStateHooks(ProjectStateHook save, ProjectStateHook load);

// ---------------------------------------------------------------------------------------------
// The file set
// ---------------------------------------------------------------------------------------------

inline constexpr int ProjectFileCount = 24;
// No file of the set is larger than this (the element file at the highest capacity is below).
inline constexpr int64_t ProjectFileSizeLimit = int64_t(1) << 30;

// What the checks of a load know of the files checked before them (in the order of the set).
struct ProjectLoadContext {
    int HavePrt, HaveSta;
    ProjectHeaderRecord Header;    // of "%s.PRT" when HavePrt
    ProjectStateRecord State;      // of "%s.STA" when HaveSta
    const uint8_t* PrtData;        // the staged PRT file (records follow the header)
    std::size_t PrtSize;
    int32_t NodeRecords;           // records in "%s.NOD" (0 when absent)
    int32_t ElementRecords;
    int32_t MaterialRecords;
    int32_t GeomPropRecords;
    int32_t ElementGroupRecords;
    int HaveListPool;              // "%s.BUF" holds a pool
    int32_t ListPoolUsed;          // its used size
    uint32_t ListPoolBase;         // its saved base
    uint32_t PresentFiles;         // bit i: file i of the set exists
    const uint8_t* KuvData;        // the staged IGES surface file (its offsets are checked
    std::size_t KuvSize;           // against the spline pool file that follows it)
    char Reason[160];              // why a check refused (for the message)
};

// Writes the file into an open (binary) file: 1 written, 0 failed.
using ProjectFileWriter = int (*)(FILE* file);
// 1 when the file belongs in the set now (its table is not empty); otherwise the save removes it.
using ProjectFileCondition = int (*)();
// Checks the whole file in memory against the capacities and what the earlier files set; it
// changes nothing in the model. 1 accepted, 0 refused (with context->Reason filled).
using ProjectFileCheck = int (*)(const uint8_t* data, std::size_t size, ProjectLoadContext* context);
// Reads an open file (already checked) into the tables. Its result is the file's own reader
// result (a guard returns 0 and reads nothing).
using ProjectFileReader = int (*)(FILE* file);

struct ProjectFileEntry {
    char Extension[4];
    ProjectFileCondition Condition;  // null: no writer yet
    ProjectFileWriter Writer;        // null: the file is neither written nor removed on save
    ProjectFileCheck Check;          // null with Reader null: the file is not read
    ProjectFileReader Reader;
};
extern ProjectFileEntry ProjectFileSet[ProjectFileCount];

// Registers the functions of one file of the set (by extension, "LBC"); replaces what was
// registered before. A reader needs a check and a writer a condition. 1 done, 0 refused.
int RegisterProjectFile(const char* extension, ProjectFileCondition condition,
                        ProjectFileWriter writer, ProjectFileCheck check, ProjectFileReader reader);
// Puts back the entries this file registers itself (tests, a fresh start).
void ResetProjectFileSet();
// Position of an extension in the set, -1 when it is not one of its files.
int ProjectFileIndex(const char* extension);
// The path of a file of the current project: ProjectName + "." + extension; when a file of that
// name exists in another letter case, its real spelling. Empty when no project is open.
int ProjectFilePath(const char* base, const char* extension, char* out, int size);

// Writes the set of the current project in order: each file whose condition holds is written
// (through a scratch file, so a failed write leaves the older file whole), each file whose
// table became empty is removed. 1 done; 0 when a file could not be written (reported).
int SaveProject();
// Reads the set of `base` in order. Returns the number of files read; -1 when the project was
// refused (a message says why; the model and ProjectName are as they were).
int RetrieveProject(const char* base);
// A digest of what the project's files would hold now (the state file's window place and view
// aside), and the digest taken when the project was last saved, opened, named or closed:
// the save question is asked only when they differ.
uint64_t ProjectDigest();
int MarkProjectSaved();
// A project named anew takes the last mark over when the model is as it was then (or always,
// when its files were just written): a new empty project has nothing to save.
int CarryProjectBaseline(int always = 0);
// 1 when the model differs from its last saved or opened state, or was never saved under this
// project name; 0 when nothing changed.
int ProjectChangedSinceSave();

// The readers and writers of the files this container knows the tables of.
int WritePrtFile(FILE* file);
int ReadPrtFile(FILE* file);
int WriteGprFile(FILE* file);
int ReadGprFile(FILE* file);
int WriteMprFile(FILE* file);
int ReadMprFile(FILE* file);
int WriteKcrFile(FILE* file);
int ReadKcrFile(FILE* file);
int WriteNodeFile(FILE* file);
int ReadNodeFile(FILE* file);
int WriteElementFile(FILE* file);
int ReadElementFile(FILE* file);
int WritePoolFile(FILE* file);
int ReadPoolFile(FILE* file);
int WriteStaFile(FILE* file);
int ReadStaFile(FILE* file);
int WriteEgrFile(FILE* file);
int ReadEgrFile(FILE* file);
int WriteAnaFile(FILE* file);
int ReadAnaFile(FILE* file);

int MarkDeletedAfterLoad();
int ResetDisplayState();
int RebuildViewAfterLoad();

// ---------------------------------------------------------------------------------------------
// Services of other areas that the project files use. Each is null until its area binds it;
// a null service is passed over.
// ---------------------------------------------------------------------------------------------

struct ProjectServiceTable {
    int (*FemapLinkMode)();          // reads FemapLinkMode (default: the loaded state word)
    int (*ReloadNodesIfDeformed)();  // DeformMode != 0: ReloadNodes
    int (*ReadQelFile)();            // rebuilds the model from the analysis input file
    int (*GetViewMatrix)(float matrix[16], float direction[3]);
    int (*SetViewMatrix)(const float matrix[16], const float direction[3]);
    int (*ClearGraphicsWindow)();
    int (*UnitLabels)();
    int (*RedrawMenuPanel)();
    int (*ClearSketchOnSurface)();   // SketchOnSurfaceFlag = 0
    int (*ImportIges)();             // -1 when the file cannot be read
    int (*ImportDxf)();
    int (*ImportNeutralFile)(const char* path);   // path "" asks for one
    int (*SaveAsNeutral)();
    int (*PrintGraphics)();          // File > Print
    int (*CloseImportedModel)();     // the imports' state of the project being closed
    // After the files of a project with IGES curves are read: the automatic mesher's tables
    // are allocated and loaded from the model (OpenMesherTables).
    int (*LoadMesherTables)();
};
extern ProjectServiceTable ProjectServices;
void ResetProjectServices();
