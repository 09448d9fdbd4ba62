// Nonlinear static analysis: load steps between a start and an end load factor, full
// Newton-Raphson iteration with the tangent stiffness formed and factorised in every iteration,
// automatic refinement of a step that does not converge, and the files of the run: the restart
// database "TMP.NLD" (or "TMP.NRD" read by a continuation), the step results ".NLU" and ".NLS",
// and the element states of the run.
#pragma once

#include <cstdint>
#include <vector>

// Vectors and tables of the run, owned by the driver (NEQ doubles each unless noted).
struct NonlinearArrays {
  double* Blocks = nullptr;          // the two stiffness block slots
  double* SecondBlocks = nullptr;
  int32_t* DiagonalPointers = nullptr;  // NEQ + 1
  double* R = nullptr;               // reference load (load factor 1)
  double* F = nullptr;               // internal force
  double* DU = nullptr;              // predictor, residual and correction in turn
  double* U = nullptr;               // total displacements (nodal systems)
  double* Work = nullptr;            // solver scratch vector
  double* Pivots = nullptr;          // pivot store of the factorisation
  int32_t* Id = nullptr;             // six equation numbers per node
  int32_t* NodeTable = nullptr;      // per node: -1 absent, else its element count
  int32_t* ConstraintSystems = nullptr;
  double* Coordinates = nullptr;     // input coordinates, three per node
  int Neq = 0;
};

// What NonlinearStatic leaves for the tests and the driver.
struct NonlinearRunState {
  double LoadFactor = 0.0, TargetLoadFactor = 0.0, PreviousLoadFactor = 0.0;
  double StepIncrement = 0.0, CurrentIncrement = 0.0;
  int RefinementLevel = 0;
  int RefinementState = -1;     // -1 before the first step, 0 normal, 1 a refined step restarts
  int ConvergenceState = -1;    // -1 no norm yet, 0 not converged, 1 converged
  double ErrorNorm = 0.0;
  int PrintedIteration = 0;
  int StoredStepCount = 0;      // displacement blocks in ".NLU"
  int Failed = 0;               // 1 after the stop of the load case
  int64_t StressAreaSize = 0;   // A of ".NLS"
  // Where the time goes (seconds): formulations with the element states, factorisations.
  int Formations = 0, Factorisations = 0;
  double FormationSeconds = 0.0, FactorisationSeconds = 0.0;
};
extern NonlinearRunState NonlinearRun;
void ResetNonlinearRun();

// What a step that did not converge does next.
enum NoConvergenceAction { RefineStep = 0, AcceptWithWarning = 1, StopLoadCase = 2, AcceptStep = 3 };
NoConvergenceAction DecideNoConvergence(int refinementLevel, int nauto, int convergenceState,
                                        int maxIterations, double errorNorm);

// Error norm of the residual f = loadFactor R - F (into residual): sqrt(|res|^2 / |f|^2), or
// |res|^2 itself when |f|^2 is not above 1.0E-12; converged 1 when the norm is not above tol.
void ConvergenceNorm(const double* R, const double* F, double* residual, double loadFactor,
                     double tolerance, int& converged, int n, double& norm);

// The run; returns 1 when every step was accepted, 0 after a stop (reported in the listing).
int NonlinearStatic(NonlinearArrays& a);

// One formulation (ElementPhase 1: tangent blocks and F at U) or one stress pass (phase 2).
void NonlinearStiffnessBlocks(NonlinearArrays& a, int unit, double loadFactor);
// The element loop of one pass over the blocks in memory.
void NonlinearElementDispatch(NonlinearArrays& a);
// Gathers element e; returns 1 when the element is skipped in this pass, 2 when it also has
// equations above the blocks in memory, 0 otherwise; sets nd and nd2.
int NonlinearElementSetup(NonlinearArrays& a, int e, int& nd, int& nd2);

// ".NLU": header, node table; positions of the step index and of block 0 are kept.
int CreateNonlinearDisplacementFile(const char* name, int nameLength, int unit, int& status,
                                    const int32_t* nodeTable);
// ".NLS": header, step index, node position table (output, by node) and the count words of
// every step area. 0 (status 1) when it cannot be opened or its positions pass 32 bits.
int CreateNonlinearStressFile(const char* name, int nameLength, int unit, int& status,
                              int32_t* nodePositions, const int32_t* nodeCounts);
// Mode 1 writes the displacement block at `position` of ".NLU"; mode 0 prints the table.
void WriteNonlinearDisplacements(const double* U, int mode, double loadFactor,
                                 const int32_t* systems, const int32_t* id,
                                 const int32_t* nodeTable, int64_t position);
// Positions in ".NLU": step index, block j.
int64_t NonlinearStepIndexPosition();
int64_t NonlinearBlockPosition(int j);

// Restart database: vector slot s of NEQ doubles at byte 1 + 8 s NEQ.
void WriteRestartSlot(int unit, int slot, const double* v, int neq);
void ReadRestartSlot(int unit, int slot, double* v, int neq);

// Element states of the run, in memory: the states as they advance, their copy at the start of
// the formulation (what a later block pass reads) and at the start of the (sub-)step (what a
// refinement restores). 0 when they do not fit.
int PrepareElementStates(int highestElement);
void ClearElementStates();
void FreeElementStates();
