// Field analyses: heat transfer (MODEX 5), electric conduction (6) and seepage (7).
//
// The load reader part (HeatLoads.cpp) reads the field sub-blocks of "*LOADS" into the
// prescribed-value table, the nodal field marker, the nodal flux table and the element
// field-load file ".HFC"; the analysis part (Heat.cpp) numbers the equations, forms the
// conduction matrix, capacity and loads of the conduction elements, marches in time, and writes
// the nodal result file (".TEM", ".ELC", ".SEE") and the gradient file (".TGD", ".VGD", ".SGD").
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/fmain.h"

#pragma pack(push, 4)
struct HeatFaceValues {      // one face of a ".HFC" record, 24 bytes
  double Value;              // h (convection) or the first radiation value
  int32_t Curve;
  double Te;                 // surrounding temperature
  int32_t CurveTe;
};
struct HeatFluxRecord {      // ".HFC", 356 bytes, record number = element number
  int32_t Element;           // a record holding another number has no data for the element
  int32_t Generation;        // 1 = internal generation
  double Q;
  int32_t GenerationCurve;
  int32_t ConvectionFlag[6];
  HeatFaceValues Convection[6];
  int32_t RadiationFlag[6];
  HeatFaceValues Radiation[6];
};
#pragma pack(pop)
static_assert(sizeof(HeatFaceValues) == 24 && std::is_trivially_copyable_v<HeatFaceValues>);
static_assert(sizeof(HeatFluxRecord) == 356 && std::is_trivially_copyable_v<HeatFluxRecord>);
constexpr int HeatFluxShortBytes = 188;   // generation and convection part

// Gradient file record (288 bytes): element, node count, then per node its number and the
// three global components.
constexpr int GradientRecordLength = 288;

constexpr int MaxPrescribedFieldValues = 2000;

// Curve numbers and time-dependence flags of the field sub-blocks, and the prescribed values.
struct FieldLoadStateRecord {
  int32_t GenerationCurve = 0, ConvectionCurveH = 0, ConvectionCurveTe = 0;
  int32_t NodalFluxCurve = 0, ElementFluxCurve = 0, PrescribedCurve = 0;
  int32_t RadiationCurve1 = 0, RadiationCurve2 = 0;
  int32_t GenerationTime = 0, ConvectionTime = 0, FluxTime = 0, PrescribedTime = 0, RadiationTime = 0;
  int32_t Count = 0;                                       // prescribed values read
  double Value[MaxPrescribedFieldValues + 1] = {};         // [1..2000]
  int32_t Curve[MaxPrescribedFieldValues + 1] = {};
  int32_t Rejected = 0;                                    // lines reported and not stored
};
extern FieldLoadStateRecord FieldLoadState;

void ResetFieldLoads();
// The header line of a field sub-block (load table kind 6..20).
void ReadFieldLoadHeader(int kind, const char* numbers);
// A data line of a field sub-block; 1 when the kind is a field kind (handled here).
int ReadFieldLoadData(int kind, const char* numbers);
void ReadNodalValueLoad(const char* numbers, int kind);
void ReadFieldLoadLine(const char* numbers, int kind);
void DistributeFaceFlux(const char* numbers);
// "HEAT GENERATION ...", "N O D A L    H E A T    F L U X", "TRANSIENT HEAT TRANSFER ANALYSIS".
void PrintFieldLoadTables();
// Face nodes (local positions) of a solid face and their integrals of N_i dA; 0 when the face
// is not one of the element's.
int SolidFaceIntegrals(const int* nodes, int enod, int face, int* local, double* weights);
// Number of faces of an element kind (line 2, surface 6, brick 6, tetrahedron 4; 0 none).
int FieldFaceCount(int element);

// Timing of the last field analysis (formation, factorisation, solution), seconds.
struct FieldTimingRecord {
  double Formation = 0.0, Factorisation = 0.0, Solution = 0.0;
  int32_t Factorisations = 0, Steps = 0, Iterations = 0;
  double LastChange = 0.0;
};
extern FieldTimingRecord FieldTiming;

// The field analysis of MODEX 5, 6 or 7 on the tables of the input reader; `order` is the
// renumbering order (position -> node). The nodal result file is open on unit 22. Returns 1
// done, 0 after a stop (the stop text has been shown and written; ErrorFlag is set).
int FieldAnalysis(WorkArrayPartitionRecord& areas, const int32_t* order);
// ChangeMeasure: |a - b| / (b . b), 0 when b . b < 1.0E-12.
double ChangeMeasure(const double* a, const double* b, int n);
