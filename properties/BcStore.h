// The boundary-condition and load store: the BC/load records and the initial conditions with
// their codes, the time and spectrum curve tables, the local coordinate systems and the plot
// selection words; their allocation, release and bulk removal.
//
// Every record here is written raw to the project's table files and to ".LBC" files, so each
// struct keeps its byte layout exactly (little-endian, static_asserts below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t BcLoadCapacity = 5000;
inline constexpr int32_t InitialConditionCapacity = 500;
inline constexpr int32_t TimeCurveCapacity = 50;
inline constexpr int32_t SpectrumCurveCapacity = 5;
inline constexpr int32_t LocalCoordinateCapacity = 50;
inline constexpr int32_t PlotSelectionWordCount = 63;
inline constexpr int32_t CurvePairCapacity = 300;
inline constexpr int32_t SurfaceRadiationSlots = 20;
// What an adder returns when it refused the add because its table is full.
inline constexpr int32_t BcAddRefused = 5001;

// ---------------------------------------------------------------------------------------------
// Codes
// ---------------------------------------------------------------------------------------------

// BcKind: the kind byte of a BcLoadRecord.
inline constexpr uint8_t BcKindConstraint = 1;
inline constexpr uint8_t BcKindMultipleConstraint = 2;
inline constexpr uint8_t BcKindDisplacement = 3;
inline constexpr uint8_t BcKindForce = 4;
inline constexpr uint8_t BcKindPressure = 5;
inline constexpr uint8_t BcKindStructuralTemperature = 6;
inline constexpr uint8_t BcKindGravity = 7;
inline constexpr uint8_t BcKindCentrifugal = 8;
inline constexpr uint8_t BcKindThermalTemperature = 9;
inline constexpr uint8_t BcKindConvection = 10;
inline constexpr uint8_t BcKindRadiation = 11;
inline constexpr uint8_t BcKindNodalHeat = 12;
inline constexpr uint8_t BcKindHeatFlow = 13;
inline constexpr uint8_t BcKindHeatGeneration = 14;
inline constexpr uint8_t BcKindSeepageHead = 15;
inline constexpr uint8_t BcKindNodalFlow = 16;
inline constexpr uint8_t BcKindRecharge = 17;
inline constexpr uint8_t BcKindFlowGeneration = 18;
inline constexpr uint8_t BcKindVoltage = 19;
inline constexpr uint8_t BcKindNodalCurrent = 20;
inline constexpr uint8_t BcKindCurrent = 21;
inline constexpr uint8_t BcKindCurrentGeneration = 22;
inline constexpr uint8_t BcKindVaryingPressure = 23;
inline constexpr uint8_t BcKindSurfaceRadiation = 25;
inline constexpr uint8_t BcKindDynamicDisplacement = 39;
inline constexpr uint8_t BcKindAll = 99; // plot and clear selectors only; no record has it

// Initial-condition kinds.
inline constexpr int32_t InitialKindDisplacement = 31;
inline constexpr int32_t InitialKindVelocity = 32;
inline constexpr int32_t InitialKindAcceleration = 33;
inline constexpr int32_t InitialKindTemperature = 34;

// BcEntityType
inline constexpr uint8_t BcEntityKeyPoint = 1;
inline constexpr uint8_t BcEntityCurve = 2;
inline constexpr uint8_t BcEntitySurface = 4;
inline constexpr uint8_t BcEntityNode = 6;
inline constexpr uint8_t BcEntityVolume = 8;
inline constexpr uint8_t BcEntityWholePart = 9;

// Direction mask bits (kinds 1 to 4; the attribute of kind 39: displacements, accelerations).
inline constexpr uint8_t DofX = 1;
inline constexpr uint8_t DofY = 2;
inline constexpr uint8_t DofZ = 4;
inline constexpr uint8_t DofRotX = 8;
inline constexpr uint8_t DofRotY = 16;
inline constexpr uint8_t DofRotZ = 32;
inline constexpr uint8_t DofTranslations = 7;
inline constexpr uint8_t DofRotations = 56;
inline constexpr uint8_t DofAll = 63;

// A record whose reserved word holds this is passed over by the input writer, the listings
// and the clear commands.
inline constexpr uint32_t BcRecordSkipped = 0xFFFFFFFFu;

// Defined marks.
inline constexpr int32_t TimeCurveMark = 35;
inline constexpr int32_t SpectrumCurveMark = 36;
inline constexpr uint8_t LocalCoordinateMark = 81; // 'Q'

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// One constraint, load or boundary condition. Values[k] is the float at byte 52 + 4k; which
// value a kind keeps where is listed beside each kind's adder.
struct BcLoadRecord {
    int32_t OwnIndex; // 0: position in the table, rewritten when the record moves
    int32_t LoadCase; // 4
    int32_t SetNumber; // 8: multiple constraint set (kind 2)
    uint8_t Kind; // 12: BcKind
    uint8_t EntityType; // 13: BcEntityType
    uint8_t Padding14[2];
    int32_t EntityIndex; // 16: 0-based
    uint32_t Reserved; // 20: 0, or BcRecordSkipped
    int32_t TimeCurve; // 24
    int32_t AmbientTimeCurve; // 28: kinds 10 and 11
    int32_t CoefficientTimeCurve; // 32: kind 10
    int32_t EmissivityTimeCurve; // 36: kind 11
    uint8_t Unused40;
    uint8_t CoordinateSystem; // 41
    uint8_t BeamFace; // 42: kinds 5 and 23
    uint8_t PressureDirection; // 43: kinds 5 and 23
    uint8_t DirectionCode; // 44: direction mask, or the vary direction of kind 23
    uint8_t Unused45;
    uint8_t Shown; // 46: 1 while its symbol is on the screen
    uint8_t Unused47;
    float Value; // 48
    float Values[6]; // 52-75
    uint8_t Unused76[12];
    float Emissivities[SurfaceRadiationSlots]; // 88: kind 25
    int32_t ReceivingSurface; // 168: kind 25
    int32_t EmittingCount; // 172: kind 25
    int32_t EmittingSurfaces[SurfaceRadiationSlots]; // 176: kind 25
    int32_t AreaId; // 256: kinds 1, 4, 12
    int32_t PressureTopBottom; // 260: kinds 5 and 23
    int32_t ConvectionTopBottom; // 264: kind 10
    int32_t RadiationTopBottom; // 268: kind 11
};

struct InitialConditionRecord {
    int32_t Shown; // 0
    int32_t OwnIndex; // 4
    int32_t Kind; // 8: 31 to 34
    int32_t EntityIndex; // 12
    int32_t EntityType; // 16
    float Displacement[3]; // 20: kind 31
    float Velocity[3]; // 32: kind 32
    float Acceleration[3]; // 44: kind 33
    float Temperature; // 56: kind 34
};

// A time or response-spectrum curve (606 32-bit words).
struct LoadCurveRecord {
    int32_t Number; // time curves 1 to 50, spectrum curves 1 to 5
    int32_t Mark; // TimeCurveMark or SpectrumCurveMark once defined
    int32_t Type; // 0 data pairs, 1 harmonic
    int32_t Attribute;
    int32_t PairCount; // at most 300
    float Damping;
    float X[CurvePairCapacity];
    float Y[CurvePairCapacity];
};

// A local coordinate system; system n lives in entry n.
struct LocalCoordinateRecord {
    uint8_t Number;
    uint8_t Mark; // LocalCoordinateMark once defined
    uint8_t Type; // 0 Cartesian, 1 cylindrical, 2 spherical
    uint8_t Unused3;
    float KeyPoint1[3];
    float KeyPoint2[3];
    float KeyPoint3[3];
};

// The last choices of the plot and result commands, word by word.
struct PlotSelectionBlock {
    uint32_t Words[PlotSelectionWordCount];
};

static_assert(sizeof(BcLoadRecord) == 272 && std::is_trivially_copyable_v<BcLoadRecord>);
static_assert(offsetof(BcLoadRecord, Kind) == 12 && offsetof(BcLoadRecord, EntityIndex) == 16);
static_assert(offsetof(BcLoadRecord, CoordinateSystem) == 41);
static_assert(offsetof(BcLoadRecord, Shown) == 46 && offsetof(BcLoadRecord, Value) == 48);
static_assert(offsetof(BcLoadRecord, Values) == 52 && offsetof(BcLoadRecord, Emissivities) == 88);
static_assert(offsetof(BcLoadRecord, ReceivingSurface) == 168);
static_assert(offsetof(BcLoadRecord, EmittingSurfaces) == 176);
static_assert(offsetof(BcLoadRecord, AreaId) == 256);
static_assert(offsetof(BcLoadRecord, RadiationTopBottom) == 268);
static_assert(sizeof(InitialConditionRecord) == 60
              && std::is_trivially_copyable_v<InitialConditionRecord>);
static_assert(offsetof(InitialConditionRecord, Temperature) == 56);
static_assert(sizeof(LoadCurveRecord) == 2424 && std::is_trivially_copyable_v<LoadCurveRecord>);
static_assert(sizeof(LocalCoordinateRecord) == 40
              && std::is_trivially_copyable_v<LocalCoordinateRecord>);
static_assert(sizeof(PlotSelectionBlock) == 252);

// ---------------------------------------------------------------------------------------------
// Tables (allocated by AllocBcStore; counts are 32-bit)
// ---------------------------------------------------------------------------------------------

extern LoadCurveRecord* TimeCurveTable;
extern LoadCurveRecord* SpectrumCurveTable;
extern BcLoadRecord* BcLoadTable;
extern LocalCoordinateRecord* LocalCoordinateTable;
extern PlotSelectionBlock* PlotSelectionRecord;
extern InitialConditionRecord* InitialConditionTable;
extern int32_t TimeCurveCount, SpectrumCurveCount, BcLoadCount, LocalCoordinateCount,
    InitialConditionCount;

// The loads and constraints of a project read from its analysis input file (InputFileMode 2),
// one 64-byte record each; the reader that rebuilds such a model fills the table.
struct QelLoadRecord {
    int32_t LoadCase; // 0: 1-based
    uint8_t Kind; // 4: BcKind
    uint8_t CoordinateSystem; // 5: constraints
    uint8_t DofMask; // 6: constraints, bit k-1 from character k of DofCode
    uint8_t FaceIndex; // 7: 0-based element face (edges 0 to 3, faces 4 and up)
    uint8_t Direction; // 8: pressure direction code; 1 on a force of a "#DYDISP" block
    uint8_t PressureHeader; // 9: second number of the "#PRESSURE" line
    uint8_t HeaderCurves[6]; // 10: numbers of the block's header line (time curves), as written
    char DefaultDofCode[6]; // 16: code of the last "#NODAL" line, not terminated
    char DofCode[6]; // 22: DofCodeString of a constraint, not terminated
    uint16_t Block; // 28: 1-based count of the block headers read before the record
    uint8_t FaceNumber; // 30: element loads: the face number as written
    uint8_t Unused31;
    uint32_t NodeIndex; // 32: 0-based
    uint32_t ElementIndex; // 36: 0-based
    float Values[6]; // 40-63
};
static_assert(sizeof(QelLoadRecord) == 64 && std::is_trivially_copyable_v<QelLoadRecord>);
static_assert(offsetof(QelLoadRecord, DofCode) == 22 && offsetof(QelLoadRecord, Values) == 40);
static_assert(offsetof(QelLoadRecord, DefaultDofCode) == 16 && offsetof(QelLoadRecord, PressureHeader) == 9);
extern QelLoadRecord* QelLoadTable;
extern int32_t QelLoadCount;

// One colour index per BcKind (0 to 99).
inline constexpr int BcLoadColourSlots = 100;
extern int32_t BcLoadColourTable[BcLoadColourSlots];

// Allocations made by AllocBcStore since the program started; BcStoreAllocFailAt >= 0 makes
// that allocation (0 = the next one) fail, for tests of the failure path; -1 never fails.
extern int32_t BcStoreAllocationCount;
extern int32_t BcStoreAllocFailAt;

// ---------------------------------------------------------------------------------------------
// Allocation, release and removal
// ---------------------------------------------------------------------------------------------

// Allocates the tables in order (time curves, spectrum curves, BC/loads, local coordinates,
// plot selection, initial conditions), each zero-filled, counts 0, the colours set, and the
// analysis control record zeroed. Tables that already exist are emptied, not allocated again.
// 1 done; 0 as soon as one allocation fails (those before it stay).
int AllocBcStore();
// Releases every table of AllocBcStore and sets the five counts to 0. Returns 1.
int FreeBcStore();
// 1 when every table of AllocBcStore exists.
int BcStoreAllocated();
// Empties the BC/load table (storage kept). 1 when it held records, 0 when it was empty.
int FreeBcRecords();
// Removes record `index`: the last record moves into its place and takes the index as its own
// index. An index outside the table changes nothing. Returns 0.
int RemoveBcRecord(int32_t index);
// Removes every node record (entity type 6). Returns 1.
int RemoveNodeBcRecords();
// Removes every node record whose node lies in the node range of the last mesh step, from its
// first node up to the current node count. Returns 1.
int RemoveMeshPartBcRecords();

// Text form of a direction mask: six '0'/'1' characters, character i for bit 2^i, and the
// terminator (out holds at least 7 characters). Returns 1.
int DofCodeString(int mask, char* out);
