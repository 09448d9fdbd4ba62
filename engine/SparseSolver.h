// The sparse direct factorisation of large models: the stiffness matrix formed in the skyline
// profile is taken column by column (its nonzero entries only) into a compressed sparse matrix,
// ordered by nested dissection and factorised supernodally on the threaded BLAS. The solution
// routines of the profile (SolveSkyline, ReduceAndBackSubstitute) hand the work over here when
// the run's matrix goes this way, so static, eigen, Newmark, gap and nonlinear solutions use
// the chosen factorisation alike.
//
// The choice: QZANA_SOLVER = "profile" or "sparse"; unset (or empty), models of fewer than
// SparseSolverThreshold equations take the profile method and larger ones the sparse path,
// when the engine is built with it.
#pragma once

#include <string>

// The size from which an unset QZANA_SOLVER takes the sparse path (equations).
constexpr int SparseSolverThreshold = 20000;

enum EquationSolverKind { SolverAutomatic = 0, SolverProfile = 1, SolverSparse = 2 };

struct EquationSolverRecord {
  int Forced = -1;  // tests and benchmarks: a kind that overrides QZANA_SOLVER; -1 reads it
  int Sparse = 0;   // 1: the stiffness of this run goes through the sparse factorisation
  int Unit = 0;     // the block file unit of the matrix the sparse factor belongs to
};
extern EquationSolverRecord EquationSolver;

// Whether this engine was built with the sparse factorisation.
bool SparseSolverBuilt();
// The kind a QZANA_SOLVER text asks for: automatic for null or empty, -1 when it is neither
// "profile" nor "sparse" (letter case ignored).
int ParseSolverSetting(const char* text);
// Fixes the kind (tests, benchmarks); -1 reads QZANA_SOLVER again.
void SetEquationSolver(int kind);
// Chooses the factorisation of a run of neq equations whose stiffness is in `unit`. Returns 1
// with EquationSolver.Sparse set, or 0 with `message` (a STOP line) when the setting is not
// understood or asks for a path this engine was built without.
int ChooseEquationSolver(int neq, int unit, std::string& message);
// The listing's name of the chosen factorisation ("PROFILE" or "SPARSE").
const char* EquationSolverName();
// Frees the factor and forgets the choice (start of a run, tests).
void ResetEquationSolver();

// Whether the matrix of `unit` is factorised on the sparse path.
bool SparseSolverActive(int unit);
// Factorises the profile matrix (one block in slot1, or NBK blocks of `unit` read through
// slot1) on the sparse path. pivots: NEQ doubles in reversed order, as the profile method
// keeps them; element NEQ - i gets the pivot of equation i. Returns 0 when every pivot is
// accepted, 1 after a non-positive pivot (reported as the profile method reports it).
int SparseFactorise(double* slot1, const int* diagonalPointers, double* pivots, int unit);
// Solves for n right-hand sides V (NEQ x n doubles, column by column) with the sparse factor.
void SparseSolve(double* v, int neq, int n);
// Nonzero entries of the last factor (0 without one), for the listing and the benchmarks.
double SparseFactorEntries();
