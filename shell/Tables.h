// Model tables: the fixed-capacity geometry, property and mesh tables of a model, their
// record layouts and codes, their allocation and reset, and the work arena and list pool.
//
// Every record here is stored raw in the project's table files, so each struct keeps the
// documented field order and widths, reserved spans included (little-endian). Reserved spans
// are named by their byte offset; other areas that keep data in a reserved word reach it
// through RecordWord/RecordFloat/RecordByte below.
//
// References from records into the list pool are byte offsets from the pool's start, never
// machine addresses, so a record read back from a file stays valid as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------

inline constexpr int KeyPointCapacity = 2000;
inline constexpr int CurveCapacity = 2000;
inline constexpr int LoopCapacity = 1000;
inline constexpr int SurfaceCapacity = 1000;
inline constexpr int SolidCapacity = 1000;
inline constexpr int FeatureCapacity = 1000;
inline constexpr int VolumeCapacity = 200;
inline constexpr int MaterialCapacity = 99;
inline constexpr int GeomPropCapacity = 99;
inline constexpr int OperatorEditCapacity = 1000;
inline constexpr int ElementGroupCapacity = 3000;
inline constexpr int MeshStepCapacity = 1000;
inline constexpr int RestartPointCapacity = 99;

// Node and element capacities come from the node limit setting; 0 (or anything outside the
// accepted range) means the default.
inline constexpr int32_t DefaultNodeCapacity = 100000;
inline constexpr int32_t NodeCapacityLimit = 9000000;

inline constexpr int LoopCurveSlots = 260;       // curve indices of a loop
inline constexpr int SurfaceLoopSlots = 500;     // loop indices of a surface
inline constexpr int VolumeSurfaceSlots = 500;   // surface indices of a volume
inline constexpr int ElementNodeSlots = 14;      // node indices of an element
inline constexpr int FeatureWordCount = 509;     // 16-bit words of a feature record
inline constexpr int ArenaBytesPerElement = 64;  // work arena size per element of capacity
inline constexpr int ListPoolBytesPerEntry = 12; // list pool size per node and element

// ---------------------------------------------------------------------------------------------
// Codes kept in the records
// ---------------------------------------------------------------------------------------------

// CurveType
inline constexpr uint8_t CurveTypeCircle = 2;
inline constexpr uint8_t CurveTypeArc = 3;
inline constexpr uint8_t CurveTypeLine = 12;
inline constexpr uint8_t CurveTypeSelfDrawn = 15; // drawn by its own routine, no geometry
inline constexpr uint8_t CurveTypeSpline = 16;

// CurveState
inline constexpr uint8_t CurveStateNormal = 0;
inline constexpr uint8_t CurveStateBeamOrTruss = 1;
inline constexpr uint8_t CurveStateNodesGenerated = 4;
inline constexpr uint8_t CurveStateDeactivated = 64; // '@'
inline constexpr uint8_t CurveStateDeleted = 100;    // 'd'

// Curve mesh mark: the curve carries line elements of its own that a regeneration keeps.
inline constexpr uint8_t CurveMeshMarkLineElements = 123; // '{'

// SurfaceKind
inline constexpr uint8_t SurfaceKindPlane = 1;
inline constexpr uint8_t SurfaceKindExtrusionSide = 10;
inline constexpr uint8_t SurfaceKindRevolutionSide = 11;
inline constexpr uint8_t SurfaceKindCylinderEnd = 12;
inline constexpr uint8_t SurfaceKindSuper = 25;
inline constexpr uint8_t SurfaceKindBlendEnd = 26;
inline constexpr uint8_t SurfaceKindNeverMeshed = 29;
inline constexpr uint8_t SurfaceKindImported = 45;      // '-'
inline constexpr uint8_t SurfaceKindExtrusionEnd = 50;  // '2'
inline constexpr uint8_t SurfaceKindRevolutionEnd = 51; // '3'

// SurfaceStatus (bit 0 is the meshed bit; the other two are whole-byte values)
inline constexpr uint8_t SurfaceStatusNotMeshed = 0;
inline constexpr uint8_t SurfaceStatusMeshedBit = 1;
inline constexpr uint8_t SurfaceStatusDeactivated = 64; // '@'
inline constexpr uint8_t SurfaceStatusDeleted = 100;    // 'd'

// VolumeKind
inline constexpr uint8_t VolumeKindExtruded = 1;
inline constexpr uint8_t VolumeKindRevolved = 2;
inline constexpr uint8_t VolumeKindExtruded11 = 11;
inline constexpr uint8_t VolumeKindRevolved12 = 12;
inline constexpr uint8_t VolumeKindExtruded13 = 13;
inline constexpr uint8_t VolumeKindNotBrick14 = 14;
inline constexpr uint8_t VolumeKindNotBrick15 = 15;
inline constexpr uint8_t VolumeKindExtruded26 = 26;
inline constexpr uint8_t VolumeKindRevolved27 = 27;
inline constexpr uint8_t VolumeKindNotBrick100 = 100;
// 1 when the brick mesher sweeps the volume layer by layer (extruded kinds), else 0.
int IsExtrudedVolumeKind(int kind);
// 1 for the revolved kinds 2, 12 and 27, else 0.
int IsRevolvedVolumeKind(int kind);

// Key point kind and node link words
inline constexpr int16_t KeyPointKindPoint3D = 21;
inline constexpr int32_t NodeLinkNone = -1;
inline constexpr int32_t NodeLinkConstruction = -2; // arc centre: never meshed, drawn as a cross

// Solid record kind of the base section
inline constexpr uint8_t SolidKindBaseSection = 99; // 'c'

// Mark of a deleted curve or surface in DeletedMarks
inline constexpr uint8_t DeletedMark = 100; // 'd'

// Material and property words of a fresh geometry record: 0xFFFF, read as -1 (none).
inline constexpr int16_t GroupNone = -1;

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct KeyPointRecord {
    int16_t Kind;     // KeyPointKindPoint3D for a Point3D key point, else 0
    int16_t Owner;    // Point3D: index of the solid record (operator) that made it
    int32_t NodeLink; // node on the key point; NodeLinkNone, NodeLinkConstruction
    float PipeRadius; // pipe replay: cylinder radius, height z and angle theta
    float PipeHeight;
    float PipeAngle;
    float X, Y, Z;
};

struct CurveRecord {
    uint32_t Reserved0[3];  // words 0-2
    int32_t MeshSetting;    // word 3: written by the curve meshing commands
    uint8_t MeshAttribute;  // byte 16: written by the curve meshing commands
    uint8_t Type;           // byte 17: CurveType
    uint8_t MeshMark;       // byte 18: CurveMeshMarkLineElements or 0
    uint8_t State;          // byte 19: CurveState
    uint32_t Reserved20;    // word 5
    int32_t NodeCount;      // word 6
    int32_t NodeList;       // word 7: byte offset of the node list in the ListPool
    int32_t ElementCount;   // word 8
    int32_t ElementList;    // word 9: byte offset of the element list in the ListPool
    int32_t FirstKeyPoint;  // word 10: ends of a straight line
    int32_t SecondKeyPoint; // word 11
    uint32_t Reserved48;    // word 12
    int32_t ArcFirstEnd;    // word 13: key points of an arc
    int32_t ArcSecondEnd;   // word 14
    int32_t ArcMiddle;      // word 15
    int32_t ArcCentre;      // word 16
    float Normal[3];        // words 17-19: plane normal of an arc
    uint32_t Reserved80[9]; // words 20-28
    float Angle;            // word 29: arc angle
    float Radius;           // word 30
    float StartAngle;       // word 31
    uint32_t Reserved128[16]; // words 32-47
    int16_t MaterialGroup;  // byte 192: index into MaterialTable, -1 none
    int16_t PropertyGroup;  // byte 194: index into GeomPropTable, -1 none
};

struct LoopRecord {
    uint32_t Reserved0[3];
    int32_t CurveCount;
    int32_t Curves[LoopCurveSlots]; // curve indices in chain order
    uint8_t Direction;              // 0 or 1, toggled whenever the loop is reversed
    uint8_t Reserved1057[3];
};

struct SurfaceRecord {
    uint8_t Reserved0;
    uint8_t Reserved1;
    uint8_t ElementType;     // byte 2: element type chosen for its mesh
    uint8_t Kind;            // byte 3: SurfaceKind
    uint8_t Status;          // byte 4: SurfaceStatus
    uint8_t Reserved5[11];   // bytes 5-15
    int32_t MeshSetting;     // word 4
    int32_t NodeCount;       // word 5
    int32_t NodeList;        // word 6: ListPool byte offset
    int32_t ElementCount;    // word 7
    int32_t ElementList;     // word 8: ListPool byte offset
    int32_t MeshSetting2;    // word 9: ListPool byte offset of the third list (face bytes)
    int32_t LoopCount;       // word 10: the first loop is the outer boundary
    int32_t Loops[SurfaceLoopSlots]; // words 11-510
    uint16_t Reserved2044;
    int16_t OwnerSolid;      // byte 2046: solid record (operator) that made the surface
    int16_t Source;          // byte 2048: swept curve (kinds 10, 11) or source surface
    uint8_t Reserved2050[6];
    float Normal[3];         // byte 2056: plane normal of a closed profile
    int16_t MaterialGroup;   // byte 2068: -1 none
    int16_t PropertyGroup;   // byte 2070: -1 none
    uint32_t Reserved2072;   // word 518
};

struct SolidRecord {
    uint8_t Kind;           // OperatorType of the making operator, generator kind, or 99
    uint8_t Reserved1[3];
    int32_t Index;          // position the solid had when it was built
    float Value;            // angle or length of the generating sweep (signed)
    float SecondValue;      // extrusion length of a volume sweep
    float Point[3];         // sweep axis point
    float Vector[3];        // axis vector or second point; a Point3D keeps its coordinates here
};

// 509 16-bit words, filled by the feature replays for features of types 11 to 15.
struct FeatureRecord {
    uint16_t Kind;                 // word 0: OperatorType 11 to 15
    uint16_t Word1;
    uint16_t FirstSurface;         // word 2
    uint16_t FirstSurfacePlusOne;  // word 3: through hole only
    uint16_t PickedSurface;        // word 4
    uint16_t SecondPickedSurface;  // word 5: through hole only
    uint16_t Word6;
    uint16_t FurtherSurfaceCount;  // word 7
    uint16_t Word8;
    uint16_t FurtherSurfaces[499]; // words 9-507 (a through hole starts at word 10)
    uint16_t Volume;               // word 508
};

struct VolumeRecord {
    uint8_t Kind;            // VolumeKind
    uint8_t Reserved1[3];
    int32_t Flag;            // word 1: set to 0 by the volume sweeps
    uint32_t Reserved8[2];   // words 2-3
    int32_t BaseSurface;     // word 4: the profile surface that was swept
    int32_t SecondSurface;   // word 5: a through hole's second surface
    int32_t OwnerSolid;      // word 6
    uint32_t Reserved28;     // word 7
    float SweepValue;        // word 8: extrusion length or revolution angle
    float Pipe[3];           // words 9-11: pipe radius, height and angle on its cylinder
    uint32_t Reserved48[4];  // words 12-15
    int32_t SurfaceCount;    // word 16
    int32_t Surfaces[VolumeSurfaceSlots]; // base surface, end surface, then the sides
    int32_t ZeroWord;        // word 517: set to 0 by the volume sweeps
    uint32_t Reserved2072[20];
    int16_t MaterialGroup;   // byte 2152: -1 none
    uint16_t Reserved2154;
};

struct NodeRecord {
    float X, Y, Z;
};

struct NodeFlagRecord {
    uint8_t Deleted;      // 1: deleted by DNODE
    uint8_t Deactivated;  // 1: de-activated
    uint8_t Reserved2[2];
    int32_t FemapId;      // the node's id in an imported neutral model
};

struct ElementRecord {
    int32_t FemapId;          // word 0: id in an imported neutral model
    int32_t InUse;            // word 1: 1, set by every element adder
    int32_t TypeCode;         // word 2: ElementTypeCode
    int32_t FemapPropertyId;  // word 3
    int32_t Active;           // word 4: 1 for an active imported element
    uint8_t EditMark;         // byte 20: 1 removed by DELEM, 2 added by AELEM
    uint8_t DeactivatedMark;  // byte 21
    uint8_t Reserved22[2];
    uint8_t ShellFlag;        // byte 24: 1 shell element
    uint8_t Reserved25[2];
    uint8_t NodeCount;        // byte 27
    uint8_t LayerCount;       // byte 28: layers of a shell
    uint8_t MaterialGroup;    // byte 29
    uint8_t PropertyGroup;    // byte 30
    uint8_t BeamAttributeMark;// byte 31: 1 end release, 2 taper, 4 shear data, 8 offset
    int32_t Nodes[ElementNodeSlots]; // words 8-21: 0-based node indices (word 21 doubles as
                                     // the element's result value, a float)
};

struct ElementGroupRecord {
    int32_t OwnIndex;       // word 0
    uint8_t Marker;         // byte 4: '@' de-activated or removed
    uint8_t ElementKind;    // byte 5: 1 truss, 2 beam, 3 2-D, 4 solid, 5 shell, 6 spring, 7 gap, 8 mass
    uint8_t ElementType;    // byte 6: nodes per element or mesher element kind
    uint8_t WrittenFlag;    // byte 7
    uint8_t SubKind;        // byte 8: shell, plane type, spring or gap option
    uint8_t ShearFlag;      // byte 9
    uint8_t Reserved10[2];
    uint8_t EntityKind;     // byte 12: 2 curve, 4 surface, 8 volume
    uint8_t Reserved13[2];
    uint8_t CommandMarker;  // byte 15
    int32_t EntityIndex;    // word 4
    int32_t Reserved20;     // word 5
    int32_t Node1;          // word 6: spring or gap
    int32_t Node2;          // word 7
    float Value1;           // word 8: axial stiffness or gap distance
    float Value2;           // word 9: torsional stiffness or friction coefficient
    float Point[3];         // words 10-12: beam reference point or a spring's second end
    float MeshLength;       // word 13
};

struct FaceListEntry {
    int32_t Element;   // 0-based index into ElementTable
    uint8_t Face;      // face number of the element
    uint8_t Reserved5[3];
};

struct RestartPointRecord {
    float StartLevel;  // starting load level
    float EndLevel;    // load level of the restart database
    int32_t LoadSteps;
    int32_t OwnIndex;
};

// Records whose layouts belong to the areas that use them; this file only stores them.
// Their owners define the structs with static_assert(sizeof(X) == XSize): MaterialRecord in
// properties/Material.h, GeomPropRecord in properties/GeomProp.h.
struct MaterialRecord;
struct GeomPropRecord;
struct OperatorEditRecord;
struct MeshStepRecord;
inline constexpr std::size_t MaterialRecordSize = 5424;
inline constexpr std::size_t GeomPropRecordSize = 1504;
inline constexpr std::size_t OperatorEditRecordSize = 24;
inline constexpr std::size_t MeshStepRecordSize = 28; // seven 32-bit words

static_assert(sizeof(KeyPointRecord) == 32 && std::is_trivially_copyable_v<KeyPointRecord>);
static_assert(sizeof(CurveRecord) == 196 && std::is_trivially_copyable_v<CurveRecord>);
static_assert(sizeof(LoopRecord) == 1060 && std::is_trivially_copyable_v<LoopRecord>);
static_assert(sizeof(SurfaceRecord) == 2076 && std::is_trivially_copyable_v<SurfaceRecord>);
static_assert(sizeof(SolidRecord) == 40 && std::is_trivially_copyable_v<SolidRecord>);
static_assert(sizeof(FeatureRecord) == 1018 && std::is_trivially_copyable_v<FeatureRecord>);
static_assert(sizeof(VolumeRecord) == 2156 && std::is_trivially_copyable_v<VolumeRecord>);
static_assert(sizeof(NodeRecord) == 12 && std::is_trivially_copyable_v<NodeRecord>);
static_assert(sizeof(NodeFlagRecord) == 8 && std::is_trivially_copyable_v<NodeFlagRecord>);
static_assert(sizeof(ElementRecord) == 88 && std::is_trivially_copyable_v<ElementRecord>);
static_assert(sizeof(ElementGroupRecord) == 56 && std::is_trivially_copyable_v<ElementGroupRecord>);
static_assert(sizeof(FaceListEntry) == 8 && std::is_trivially_copyable_v<FaceListEntry>);
static_assert(sizeof(RestartPointRecord) == 16 && std::is_trivially_copyable_v<RestartPointRecord>);

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

// Live geometry tables; counts are 16-bit.
extern KeyPointRecord* KeyPointTable;
extern CurveRecord* CurveTable;
extern LoopRecord* LoopTable;
extern SurfaceRecord* SurfaceTable;
extern SolidRecord* SolidTable;
extern FeatureRecord* FeatureTable;
extern VolumeRecord* VolumeTable;
extern int16_t KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount,
    VolumeCount;

// Material and geometric property groups (records of the properties area); 16-bit counts.
extern MaterialRecord* MaterialTable;
extern GeomPropRecord* GeomPropTable;
extern int16_t MaterialCount, GeomPropCount;

// Undo log of the operator modification commands (not saved with the project).
extern OperatorEditRecord* OperatorEditLog;
extern int16_t OperatorEditCount;

// A second set of geometry tables: the accumulated geometry of the operator replay.
struct GeometryTableSet {
    KeyPointRecord* KeyPointTable;
    CurveRecord* CurveTable;
    LoopRecord* LoopTable;
    SurfaceRecord* SurfaceTable;
    SolidRecord* SolidTable;
    FeatureRecord* FeatureTable;
    VolumeRecord* VolumeTable;
    int16_t KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount,
        VolumeCount;
};
extern GeometryTableSet GeometrySnapshotTables;

// Mesh attributes kept across a regeneration (same capacities as the live tables, no counts).
struct MeshStateBackupSet {
    KeyPointRecord* KeyPointTable;
    CurveRecord* CurveTable;
    SurfaceRecord* SurfaceTable;
};
extern MeshStateBackupSet MeshStateBackupTables;

// One byte per curve and per surface: DeletedMark when deleted by DCRV or a later operator.
struct DeletedMarkSet {
    uint8_t Curves[CurveCapacity];
    uint8_t Surfaces[SurfaceCapacity];
};
extern DeletedMarkSet DeletedMarks;

// Node and element capacities, and the room kept beyond them for temporary nodes and
// elements (the beam boxes of the result plots). Adders stop at MaxNodes/MaxElements; only
// the result display writes into the surplus.
extern int32_t MaxNodes, MaxElements;
extern int32_t NodeSurplus, ElementSurplus;

// Mesh tables; counts are 32-bit. NodeTable, NodeFlagTable hold MaxNodes + NodeSurplus
// records; ElementTable, FaceList and FaceListOrder MaxElements + ElementSurplus;
// ContourLevels the larger of the two, so it can hold one level per node or per element.
extern NodeRecord* NodeTable;
extern NodeFlagRecord* NodeFlagTable;
extern ElementRecord* ElementTable;
extern ElementGroupRecord* ElementGroupTable;
extern MeshStepRecord* MeshStepLog;
extern FaceListEntry* FaceList;
extern int32_t* FaceListOrder;   // painter's order: indices into FaceList
extern float* ContourLevels;     // contour level per node
extern RestartPointRecord* RestartPointTable;
extern int32_t NodeCount, ElementCount, ElementGroupCount, MeshStepCount, FaceListCount,
    RestartPointCount;
extern int32_t ContourLevelCapacity; // entries of ContourLevels

// The list pool: node and element lists of curves and surfaces, filled from the front.
// Used and End are byte counts; a list is addressed by its byte offset from Base.
struct ListPoolState {
    uint8_t* Base;
    int32_t Used;
    int32_t End; // the pool's size in bytes
};
extern ListPoolState ListPool;

// The work arena: stack-like scratch space. Callers note the top, reserve above it, and put
// the noted top back when they are done. Top and Size are bytes; positions are byte offsets.
struct WorkArenaState {
    uint8_t* Base;
    int32_t Top;
    int32_t Size;
};
extern WorkArenaState WorkArena;

// Why a mesh operation stopped (0 none). The arena and pool reservations set 401, 402, 405
// and 412.
extern int32_t MeshErrorCode;
inline constexpr int32_t MeshErrorArenaStart = 401; // reservation start reaches the arena end
inline constexpr int32_t MeshErrorArenaEnd = 402;   // reservation end reaches the arena end
inline constexpr int32_t MeshErrorListPool = 405;   // list pool cannot hold the reservation
inline constexpr int32_t MeshErrorArenaPeek = 412;  // next arena slot reaches the arena end

// Allocations made by this file since the program started (tests use it to see that a reset
// allocates nothing). TableAllocFailAt >= 0 makes that allocation (0 = the next one) fail, for
// tests of the failure paths; -1 (the default) never fails.
extern int32_t TableAllocationCount;
extern int32_t TableAllocFailAt;

// ---------------------------------------------------------------------------------------------
// Allocation and reset
// ---------------------------------------------------------------------------------------------

// Geometry, property, edit-log and snapshot tables: allocated the first time, emptied every
// time (zeroed, 0xFFFF in the material and property words of fresh records, counts 0, project
// name empty, history and BC store initialised). 1 done, 0 when an allocation failed (then no
// table of this set is allocated).
int AllocModelTables();
// Empties the tables of AllocModelTables without allocating. 1 done, 0 when not allocated.
int ResetModelTables();
// Frees the tables of AllocModelTables (each once) and sets their counts to 0. Returns 1.
int FreeModelTables();
// 1 when the tables of AllocModelTables exist.
int ModelTablesAllocated();

// Node and element capacities from the node limit setting (MaxNodes and MaxElements), then
// AllocNodeElementTables. 1 done, 0 failed; the caller shows "Memory Error" and ends.
int StartupAllocate();
// Mesh tables for MaxNodes and MaxElements: allocated when missing or when the capacities
// changed, then emptied (zeroed, counts 0, pool used 0, arena top 0, MeshErrorCode 0).
// Capacities are first bounded to 0..NodeCapacityLimit.
// 1 done, 0 when an allocation failed (then no mesh table is allocated).
int AllocNodeElementTables();
// Empties the mesh tables without allocating. 1 done, 0 when not allocated.
int ResetNodeElementTables();
// Frees the mesh tables and sets their counts and sizes to 0. Returns 1.
int FreeNodeElementTables();
// 1 when the mesh tables exist.
int NodeElementTablesAllocated();
// The capacity that a node limit setting gives (the default for 0 or out of range).
int32_t CapacityFromNodeSetting(int32_t setting);

// ---------------------------------------------------------------------------------------------
// Work arena and list pool
// ---------------------------------------------------------------------------------------------

// Reserves n 32-bit words: the start is the next multiple of 4 strictly above the top (a top
// of 8 or 10 gives 12). Stores the start in *out and moves the top to start + 4n. Refused,
// with the top and *out unchanged: 401 when the start reaches the arena size, 402 when the
// new top would (or n is negative).
int ReserveArenaWords(int32_t* out, int32_t n);
// Stores the current top in *out. Returns 1.
int GetArenaTop(int32_t* out);
// Puts a noted top back (or raises it over space written by hand). 0 when outside 0..size.
int SetArenaTop(int32_t top);
// The position ReserveArenaWords would return, without moving the top; 412 when it reaches
// the arena size (then *out is unchanged).
int PeekArenaSlot(int32_t* out);
// Reserves n words at the pool's first free byte: stores it in *out and advances the used
// size by 4n. Refused with 405, the used size and *out unchanged, when the new used size
// would reach the pool's end (or n is negative).
int ReserveListPoolWords(int32_t* out, int32_t n);

// Addresses of arena and pool positions (byte offsets), for the code that fills them.
void* WorkArenaAt(int32_t offset);
int32_t* WorkArenaWords(int32_t offset);
float* WorkArenaFloats(int32_t offset);
uint8_t* ListPoolAt(int32_t offset);
int32_t* ListPoolWords(int32_t offset);

// ---------------------------------------------------------------------------------------------
// Raw word and byte access into records (word k is bytes 4k..4k+3)
// ---------------------------------------------------------------------------------------------

int32_t RecordWord(const void* record, int word);
void SetRecordWord(void* record, int word, int32_t value);
float RecordFloat(const void* record, int word);
void SetRecordFloat(void* record, int word, float value);
uint8_t RecordByte(const void* record, int byte);
void SetRecordByte(void* record, int byte, uint8_t value);
int16_t RecordHalf(const void* record, int byte);
void SetRecordHalf(void* record, int byte, int16_t value);

// ---------------------------------------------------------------------------------------------
// Stand-ins for calls into areas that have not landed yet (each says what it will call)
// ---------------------------------------------------------------------------------------------

int TablesClearProjectName();   // empties ProjectName
int TablesInitHistory();        // InitHistory: history block and its two section pools
int TablesFreeHistory();        // frees the two section pools and sets their counts to 0
int TablesAllocBcStore();       // AllocBcStore: the boundary-condition and load store
int32_t TablesMaxNodeSetting(); // MaxNodeSetting, the node limit kept in "DEVICE"
