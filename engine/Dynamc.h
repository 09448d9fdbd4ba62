// Time curves and the dynamic analysis by direct time integration (Newmark trapezoidal rule).
#pragma once

#include <cstdint>

// Value of a time curve at t. x and y are 1-based like the curve table (x[1] is the first
// abscissa); n is the point count, or HarmonicCurve (-7) with the coefficients c1..c7 in
// x[1..7]: (c1 sin(c2 t + c3) + c4 cos(c5 t + c6)) exp(c7 t). Before the first and after the
// last point the end segments are extended linearly. Returns 1 with result written; 0 leaves
// result unchanged (fewer than two points, abscissae not strictly ascending).
int CurveValue(const double* x, const double* y, int n, double t, double& result);

// Factor of time curve `curve` (1..30 of TimeCurves) at t: 1 with factor written; 0 with
// factor 0.0 when there is no such curve or it cannot be evaluated.
int TimeCurveFactor(int curve, double t, double& factor);

// Newmark constants a0..a7 of the time step dt (trapezoidal rule: delta 0.5, beta 0.25).
void NewmarkConstants(double dt, double* a);

// Per-step curve values of one step, evaluated once per curve number, and the curves that
// could not be evaluated (each named once in the listing).
struct CurveStepCache {
  double Time = 0.0;
  double Value[31] = {};
  uint8_t Known[31] = {};
  uint8_t Reported[31] = {};
  int32_t ReportedBeyond[16] = {};   // numbers beyond the curve table named so far
  int BeyondCount = 0;
  int Failures = 0;
};
// Starts a new step at time t (the failure reports are kept).
void BeginCurveStep(CurveStepCache& cache, double t);
// Factor of curve code c in the step: 1.0 for c <= 0, the curve value for 1..30, and 0.0 for
// a curve that cannot be evaluated (named once in the listing).
double CurveStepFactor(CurveStepCache& cache, int curve);

// The vectors and tables of one time integration, NEQ entries each unless noted; the
// prescribed codes are -L for a value that follows curve L, anything else for none.
struct NewmarkArrays {
  double* Blocks = nullptr;                 // factorised effective stiffness (block slot 1)
  const int32_t* DiagonalPointers = nullptr;
  const double* Pivots = nullptr;           // NEQ pivots (reversed order, as the solver keeps them)
  const double* Damping = nullptr;          // C(i)
  const double* Mass = nullptr;             // m(i)
  double* U = nullptr;
  double* V = nullptr;
  double* A = nullptr;
  double* UPrevious = nullptr;
  const double* Force = nullptr;            // R0(i)
  const int32_t* ForceCurves = nullptr;     // 0 or less: constant
  const int32_t* DisplacementCodes = nullptr;
  const double* DisplacementAmplitudes = nullptr;
  const int32_t* AccelerationCodes = nullptr;
  const double* AccelerationAmplitudes = nullptr;
  int32_t* StepIndex = nullptr;             // 20000 entries, read from ".DYS"
  // K U0 of a displaced start (null: U0 = 0); used when no initial accelerations are given.
  const double* InitialStiffnessForce = nullptr;
  // What the state tables need.
  double* Coordinates = nullptr;
  const int32_t* ConstraintSystems = nullptr;
  const int32_t* Id = nullptr;
  const int32_t* NodeTable = nullptr;
};

// Length of the step index of ".DYS".
constexpr int DynamicStepIndexLength = 20000;

// Marches from the starting to the ending time of DynamicControl in its equal steps, printing
// the state tables at the "*PRINT" intervals and storing the indexed steps in ".DYS" (unit 15).
void NewmarkIntegration(NewmarkArrays& a);
