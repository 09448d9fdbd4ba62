// The engine's input reader and the model tables it fills.
//
// ReadInputFile reads "qz_ana_z.QEL" line by line (90 columns), classifies each line
// (section "*", sub-block "#", data, comment "**", blank), echoes it into the listing and
// hands it to the reader of the current section. The per-node and per-element tables live in
// the work array (InputArrays, laid out by InputArraysFromPartition); the small fixed tables
// (materials, properties, element groups, coordinate systems, multipoint sets, curves, print
// ranges, control words) are the globals below. Node numbers run 1..N, element numbers 1..E
// (ProblemSizes); accessors take those numbers.
//
// Every index read from the file (element nodes, material and property sets, group numbers,
// multipoint nodes, curve numbers) is checked when it is read: a bad one stops the run with a
// " STOP - " line that names the line of the input file (InputLineNumber).
#pragma once

#include <cstdint>

#include "engine/ElementTypes.h"
#include "engine/fmain.h"
#include "engine/util.h"

// ---- control words ------------------------------------------------------------------

// "*CONTROL" line and the run-wide switches that the sections fill.
struct AnalysisControlRecord {
  int32_t MODEX = 0;          // 0 static .. 8 stress
  int32_t IRENM = 0;          // renumbering: 0 yes, 1 no, 2/3 second method
  int32_t ISTRS = 0;          // stresses: 0 yes, 1 no
  int32_t InputPrintFlag = 0; // 0 echo and tables, 1 neither, other tables only
  int32_t IPDLT = 0;          // P-delta
  int32_t IPSTF = 0;          // stress stiffening
  int32_t IHMDX = 0;          // analysis after a heat transfer run (5: none)
  int32_t ITHSP = 0;          // step of the transient heat run whose temperatures are used
  int32_t SoftSpringFlag = 0;
  double SoftSpringValue = 0.0;
  int32_t ContinuationKind = -1;   // kind of the next "*CONTROL" continuation line
  int32_t PrintOptions[4] = {1, 0, 0, 0};  // "*PRINT": displacement, velocity, acceleration
                                           // intervals; the fourth is read, not used
};
extern AnalysisControlRecord AnalysisControl;

struct NonlinearControlRecord {
  int32_t NonlinearFlag = 0;
  int32_t MaterialNonlinear = 0, GeometricNonlinear = 0;
  int32_t NLSTP = 1, NAUTO = 0, ITERN = 0;
  double CTOL = 0.0, StartTime = 0.0, EndTime = 0.0;
};
extern NonlinearControlRecord NonlinearControl;

// Frequency analysis (NROOT is also the number of modes of a spectrum run).
struct FrequencyControlRecord {
  int32_t NROOT = 0, MITER = 0, IFSH = 0, IPMS = 0;
  double RTOL = 0.0, FSHT = 0.0;
  double EigenShift = 0.0;     // FSHT squared, negated when FSHT <= 0
};
extern FrequencyControlRecord FrequencyControl;

struct DynamicControlRecord {
  double StartTime = 0.0, EndTime = 0.0;
  int32_t TimeSteps = 0;
  double DampingAlpha = 0.0, DampingBeta = 0.0;
  double DeltaT = 0.0;
  int32_t ConstantsSet = 0;    // 1 when dt >= 1e-20 and the constants below were derived
  double NewmarkDelta = 0.0, NewmarkBeta = 0.0;
  double A[8] = {};            // a0 .. a7
};
extern DynamicControlRecord DynamicControl;

struct SpectrumControlRecord {
  double ModalDamping = 0.0;
  double BaseX = 0.0, BaseY = 0.0, BaseZ = 0.0;
  int32_t BaseMotionType = 0;
  int32_t FavouredMode = 0;
};
extern SpectrumControlRecord SpectrumControl;

struct HeatControlRecord {
  int32_t NHTS = 0;            // time steps (0 steady state)
  double DLTA = 0.0;           // time increment
  int32_t ITMNL = 0, IRDNL = 0, MTITER = 0;
  double CTOL = 0.0;
  int32_t TemperatureUnit = 0; // 0 F, 1 C (radiation)
};
extern HeatControlRecord HeatControl;

// Load cases as the "*LOADS" section lines open them (slots 1..51; slot 51 is the spectrum).
constexpr int MaxLoadSlots = 51;
constexpr int MaxLoadCaseNumber = 50;
struct LoadCaseControlRecord {
  int32_t NUMLC = 0;
  int32_t CurrentCase = 0;             // case number of the current slot (0: none yet)
  int32_t CaseNumbers[MaxLoadSlots + 1] = {};  // [slot]
};
extern LoadCaseControlRecord LoadCaseControl;

// Flags that tell which kinds of load occur (set by the load readers, reset here).
struct LoadPresenceRecord {
  int32_t BodyForce = 0, Thermal = 0;
  int32_t HeatGeneration = 0, Convection = 0, NodalFlux = 0, ElementFlux = 0, Voltage = 0,
          Radiation = 0, PrescribedField = 0;
  int32_t PrescribedFieldCount = 0;
  int32_t TransientHeatSteps = 0;
  double TransientTimeIncrement = 0.0;
  int32_t ForceCurveNumbers[6] = {};
};
extern LoadPresenceRecord LoadPresence;

// The load reader (load cases, structural and field loads, the ".LDS"/".PRE"/".HFC" files)
// plugs in here; a null entry does nothing.
struct LoadReaderHooksRecord {
  void (*Reset)() = nullptr;                        // before reading
  void (*StartCaseSlot)(int slot) = nullptr;        // a "*LOADS" line opened slot `slot`
  void (*ReadLine)(const char* numbers, int length) = nullptr;   // a "*LOADS" data/# line
  void (*OpenSpectrumCase)() = nullptr;             // ReadControlData of a spectrum run
  void (*PrintTables)() = nullptr;                  // the load tables after reading
  void (*PrintFieldTables)() = nullptr;             // field loads, fluxes, transient heat
};
extern LoadReaderHooksRecord LoadReaderHooks;

// ---- model counts and the fixed tables ------------------------------------------------

struct ModelCountsRecord {
  int32_t NUMNP = 0, HighestNode = 0;
  int32_t NELEM = 0, HighestElement = 0;
  int32_t MaterialCount = 0, HighestMaterial = 0;
  int32_t PropertyCount = 0, HighestProperty = 0, NextPoolPosition = 1;
  int32_t NextPrescribedPosition = 0;   // next free value of the prescribed pool (from 0)
  int32_t ModelDofCount = 0;            // 2, 3 or 6 from "#NODAL"; 0 before
  int32_t DefaultCodes[6] = {};         // "#NODAL" codes DX..RZ
  // 1 removes that degree of freedom from every node: the "#NODAL" defaults.
  int32_t GlobalSuppression[6] = {};
  int32_t Plane4Flag = 0, Solid8Flag = 0;   // a 4-node plane / 8-node solid group exists
  int32_t MultipointSetCount = 0;       // set number of the last "#MULTIPOINT" line
  int32_t MultipointLinesRead = 0;
};
extern ModelCountsRecord ModelCounts;

constexpr int MaxMaterialSets = 99;
struct EngineMaterialRecord {
  int32_t Type = 0;   // 0 isotropic, 1 orthotropic
  double EX = 0, EY = 0, EZ = 0, VXY = 0, VZX = 0, VYZ = 0, GXY = 0, GZX = 0, GYZ = 0;
  double ALX = 0, ALY = 0, ALZ = 0, DENS = 0, CSH = 0, HCX = 0, HCY = 0, HCZ = 0;
  double KEX = 0, KEY = 0, KEZ = 0, KSX = 0, KSY = 0, KSZ = 0, ETAN = 0, YDS = 0;
  double Further[6] = {};   // fifth orthotropic line (nonlinear shell)
  int32_t Defined = 0;      // 1 once a "*MPROP" line named the set
};
extern EngineMaterialRecord EngineMaterials[MaxMaterialSets + 1];   // [set 1..99]

constexpr int MaxPropertySets = 1000;
constexpr int PropertyPoolSize = 2100;
extern double PropertyPool[PropertyPoolSize + 1];   // [1..2100]
extern int32_t PropertyFirst[MaxPropertySets + 1];  // [set]: first pool position, 0 = none
extern int32_t PropertyCount[MaxPropertySets + 1];  // [set]: value count

constexpr int MaxElementGroups = 200;
struct EngineElementGroupRecord {
  int32_t ElementGroupType = 0;   // 0 = group not defined
  int32_t ENOD = 0;
  int32_t OP[4] = {};             // OP1..OP4
};
extern EngineElementGroupRecord EngineElementGroups[MaxElementGroups + 1];   // [1..200]
// The 7-character element words by type (1..10).
extern const char* const ElementGroupWords[11];

// Every system the main program can define (ids 3..49), slot = id - 2.
constexpr int MaxLocalSystems = 47;
struct LocalSystemRecord {
  int32_t Type = -1;     // -1 absent, 0 rectangular, 1 cylindrical, 2 spherical
  double Axes[9] = {};   // 3x3 by columns, row r = local axis r in global components
  double Origin[3] = {};
};
extern LocalSystemRecord LocalSystems[MaxLocalSystems + 1];   // [slot 1..47]

constexpr int MaxMultipointSets = 20;
constexpr int MaxMultipointNodes = 50;
struct MultipointSetRecord {
  int32_t Flags[6] = {};
  int32_t K = 0;                        // node count; 0 = set not defined
  int32_t Nodes[MaxMultipointNodes] = {};
};
extern MultipointSetRecord MultipointSets[MaxMultipointSets + 1];   // [1..20]

constexpr int MaxTimeCurves = 30;
constexpr int MaxCurvePoints = 500;
constexpr int HarmonicCurve = -7;
struct EngineCurveRecord {
  int32_t Points = 0;     // 0 none; HarmonicCurve: seven coefficients in X[1..7]
  double X[MaxCurvePoints + 1] = {};    // [1..500] time / temperature
  double Y[MaxCurvePoints + 1] = {};    // values
};
extern EngineCurveRecord TimeCurves[MaxTimeCurves + 1];   // [1..30]
extern int32_t LastTimeCurve;

constexpr int MaxSpectra = 2;
constexpr int MaxSpectrumPoints = 20;
struct SpectrumCurveRecord {
  int32_t Points = 0;
  double Damping = 0.0;
  double Frequency[MaxSpectrumPoints + 1] = {};
  double Value[MaxSpectrumPoints + 1] = {};
};
extern SpectrumCurveRecord SpectrumCurves[MaxSpectra + 1];   // [1..2]
extern int32_t LastSpectrumCurve;

constexpr int MaxTemperatureCurves = 99;
extern EngineCurveRecord ConductivityCurves[MaxTemperatureCurves + 1];   // "#TEMPH" [1..99]
extern EngineCurveRecord SpecificHeatCurves[MaxTemperatureCurves + 1];   // "#TEMPC" [1..99]
extern int32_t HighestConductivityCurve, HighestSpecificHeatCurve;

constexpr int MaxPrintRanges = 20;
struct PrintRangesRecord {
  int32_t NodeCount = 0, ElementCount = 0;
  int32_t Node[MaxPrintRanges + 1][2] = {};      // [1..20] first, last
  int32_t Element[MaxPrintRanges + 1][2] = {};
};
extern PrintRangesRecord PrintRanges;

struct InitialConditionCountsRecord {
  int32_t DisplacementLines = 0, VelocityLines = 0, AccelerationLines = 0;
  int32_t FieldValues = 0;
};
extern InitialConditionCountsRecord InitialConditionCounts;

constexpr int MaxTitleLines = 5;
extern char TitleLines[MaxTitleLines + 1][81];   // [1..5]
extern int32_t TitleLineCount;

// ---- per-node and per-element tables in the work array --------------------------------

// The fifteen pieces that ReadInputFile fills, as laid out in the work array.
struct InputArraysRecord {
  int32_t* PrescribedIndex = nullptr;   // A1 words 1..N: pool index (from 0), -1 none
  double* PrescribedPool = nullptr;     // A11 from double 15N + 1: six values per node
  int64_t PrescribedPoolSize = 0;       // doubles available
  double* InitialDisplacements = nullptr;  // A11 3N+1..9N: 3 per node; "*PDISP": 6 per node
  double* InitialVelocities = nullptr;     // A11 9N+1..12N
  double* InitialAccelerations = nullptr;  // A11 12N+1..15N
  int32_t* FieldLoadMarker = nullptr;   // A1 words N+1..2N
  double* NodalFlux = nullptr;          // A11 doubles 1..N
  double* InitialFieldValues = nullptr; // A11 doubles N+1..2N
  double* HeatVoltage = nullptr;        // A11 doubles 2N+1..3N
  double* Coordinates = nullptr;        // A6: x, y, z per node
  int32_t* Unused = nullptr;            // A1 words 2N+1..3N
  int32_t* ConstraintSystem = nullptr;  // A7: -1 before any constraint line
  int32_t* ConstraintCodes = nullptr;   // A9: six per node, 0 free 1 fixed 2 prescribed
  int32_t* ElementTable = nullptr;      // A10: fourteen words per element
  int32_t* NodeExists = nullptr;        // A8: -1 no node, 0 defined
};
extern InputArraysRecord InputArrays;

// Lays the fifteen pieces into the areas. 0 when A11 cannot hold the input's double tables
// (15N doubles and room for the prescribed pool).
int InputArraysFromPartition(WorkArrayPartitionRecord& areas, InputArraysRecord& arrays);

// Element table record (fourteen 32-bit words).
enum ElementWord { ElemGroup = 0, ElemMaterial = 1, ElemProperty = 2, ElemIEC = 3, ElemNode1 = 4 };
constexpr int ElementRecordWords = 14;

inline double& NodeCoordinate(int node, int k) {   // k 0 x, 1 y, 2 z
  return InputArrays.Coordinates[3 * static_cast<int64_t>(node - 1) + k];
}
inline int32_t& NodeExistence(int node) { return InputArrays.NodeExists[node - 1]; }
inline int32_t& ConstraintCode(int node, int dof) {   // dof 0..5
  return InputArrays.ConstraintCodes[6 * static_cast<int64_t>(node - 1) + dof];
}
inline int32_t& NodeConstraintSystem(int node) { return InputArrays.ConstraintSystem[node - 1]; }
inline int32_t& NodePrescribedIndex(int node) { return InputArrays.PrescribedIndex[node - 1]; }
inline int32_t* ElementRecord(int element) {
  return InputArrays.ElementTable + ElementRecordWords * static_cast<int64_t>(element - 1);
}

// Element groups plug in a check per type: called after each element line was stored
// (element number, its record); returns 0 to refuse it, with a message in `message`.
using ElementLineCheck = int (*)(int element, const int32_t* record, char* message, int size);
extern ElementLineCheck ElementLineChecks[11];   // [ElementGroupType]

// The material words of a defined material set for a shell layer (1 when the set is defined).
struct ShellLayerWords;
int ShellMaterialWords(int set, ShellLayerWords& out);

// ---- the reader ---------------------------------------------------------------------

// Line state shared with the section readers.
struct InputLineStateRecord {
  int32_t SectionCode = 0;   // 1..14, 0 none
  int32_t LineKind = 0;      // 0 data, 1 section, 2 sub-block
  char Keyword[6] = "     ";
  int32_t SectionState[5] = {};   // line counter, block lines, set number, two spare
  int32_t LineNumber = 0;    // line of the input file being read (from 1)
};
extern InputLineStateRecord InputLineState;

constexpr int InputColumns = 90;
constexpr int NumbersLength = 99;

void ReadInputFile(InputArraysRecord& arrays);
int ReadInputLine(int& sectionCode, int tableLength, const char* line, char* numbers);
int SplitInputLine(const char* line, char* numbers, char* keyword, int& kind);
void MakeFileName(char* name, int trimmedLength, const char* extension);
void TrimmedNameLength(const char* name, int& length);
// Clears every table of the reader (start of ReadInputFile; tests).
void ResetInputTables();

// Section readers (numbers text of NumbersLength characters, the listing unit).
void ReadTitle(const char* numbers, int length, int listingUnit);
void ReadControlData(const char* numbers, int length, int listingUnit);
void ReadCoordinateSystems(const char* numbers, int length, int listingUnit);
void ReadNodes(const char* numbers, int length, int listingUnit);
void ReadConstraints(const char* numbers, int length, int listingUnit);
void ReadMaterials(const char* numbers, int length, int listingUnit);
void ReadGeometricProperties(const char* numbers, int length, int listingUnit);
void ReadElements(const char* numbers, int length, int listingUnit);
void ReadCurves(const char* numbers, int length, int listingUnit);
void ReadInitialConditions(const char* numbers, int length, int listingUnit);
void ReadPrescribedDisplacements(const char* numbers, int length, int listingUnit);
void ReadPrintSets(const char* numbers, int length, int listingUnit);
// One initial displacement, velocity or acceleration line into `table` (three per node).
void ReadInitialVectorLine(const char* numbers, double* table, int capacity);

// Splits a decimal code into six codes from the right; `digits` is the number of digits.
// A token of six characters (leading zeros kept) is read as a full code.
void DecodeDofCode(int code, int* codes, int count, int& digits);
// Nodal directions of system `system` at point p (3x3 by columns, nodal = T x global).
void TransformNodalVector(int system, const double* p, int mode, double* T);

// Free-format reading of a numbers text: values separated by blanks or commas. Returns the
// number of values read before the first one that cannot be read.
// `pattern` has one letter per value: 'i' a 32-bit integer (into ints, in turn), 'r' a double
// (into reals). A null value (two commas) leaves its target unchanged. tokenLengths, when
// given, receives the length of each value's text (0 for a null value).
int ReadFreeIntegers(const char* numbers, int32_t* values, int count);
int ReadFreeValues(const char* numbers, const char* pattern, int32_t* ints, double* reals,
                   int* tokenLengths = nullptr);

// Stops the run with " STOP - <what> (input line n)".
[[noreturn]] void StopInputLine(const char* what);

// An input series "K K2 INC" (K, K + INC, ... not passing K2; K alone when K2 and INC make no
// series), treated alike for every kind of line: when any member lies outside 1 to `capacity`
// the run stops naming the input line (" STOP - "), before anything is stored. `what` is
// "node" or "element".
void StopSeriesOutside(const char* what, int k, int k2, int inc, int capacity);
// The warning line of a member that is inside the capacity but not in the model: the series
// (and the line) ends there.
void WarnSeriesMember(const char* what, int member, int k, int k2, int inc);
// The series walked: fn(member) for each member that `defined` accepts; the first one it
// refuses ends the series with the warning line.
template <class Defined, class Fn>
void ForInputSeries(int k, int k2, int inc, const char* what, int capacity, Defined defined, Fn fn) {
  StopSeriesOutside(what, k, k2, inc, capacity);
  const int first = k;
  for (;;) {
    if (!defined(k)) {
      WarnSeriesMember(what, k, first, k2, inc);
      return;
    }
    fn(k);
    if (!NextSeriesMember(k, k2, inc, &k)) return;
  }
}

// Listing of the model tables after reading (as ReadInputFile prints them).
void PrintModelTables();
