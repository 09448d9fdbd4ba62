// The sparse direct factorisation of large models: the stiffness matrix is assembled into a
// compressed sparse matrix (no profile), ordered by nested dissection and factorised
// supernodally on the BLAS. The solution
// routines of the profile (SolveSkyline, ReduceAndBackSubstitute) hand the work over here when
// the run's matrix goes this way, so static, eigen, Newmark, gap and nonlinear solutions use
// the chosen factorisation alike.
//
// The choice: QZANA_SOLVER = "profile" or "sparse"; unset (or empty), a model whose profile
// factorisation takes fewer than SparseSolverOperations operations (the sum of the squares of
// the column heights) takes the profile method and a larger one the sparse path, when the
// engine is built with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The size from which an unset QZANA_SOLVER takes the sparse path: the sum of the squares of
// the profile's column heights.
constexpr double SparseSolverOperations = 1.0e11;

// SolverMumps: the sparse path's matrix factorised by the distributed solver (MpiSolver.h).
enum EquationSolverKind { SolverAutomatic = 0, SolverProfile = 1, SolverSparse = 2, SolverMumps = 3 };

struct EquationSolverRecord {
  int Forced = -1;  // tests and benchmarks: a kind that overrides QZANA_SOLVER; -1 reads it
  int Sparse = 0;   // 1: the stiffness of this run goes through the sparse factorisation
  int Unit = 0;     // the block file unit of the matrix the sparse factor belongs to
  int Distributed = 0;  // 1: the sparse path's matrix is factorised by the distributed solver
};
extern EquationSolverRecord EquationSolver;

// Keeps the BLAS (and the OpenMP loops of the libraries) on the calling thread.
void SetBlasThreads();
// Whether this engine was built with the sparse factorisation.
bool SparseSolverBuilt();
// The kind a QZANA_SOLVER text asks for: automatic for null or empty, -1 when it is neither
// "profile", "sparse" nor "mumps" (letter case ignored).
int ParseSolverSetting(const char* text);
// Fixes the kind (tests, benchmarks); -1 reads QZANA_SOLVER again.
void SetEquationSolver(int kind);
// Chooses the factorisation of a run whose stiffness is in `unit` and whose profile's column
// heights have the sum of squares `profileOperations`. Returns 1 with EquationSolver.Sparse
// set, or 0 with `message` (a STOP line) when the setting is not understood or asks for a path
// this engine was built without.
int ChooseEquationSolver(double profileOperations, int unit, std::string& message);
// The listing's name of the chosen factorisation ("PROFILE", "SPARSE" or "MUMPS").
const char* EquationSolverName();
// Frees the factor and forgets the choice (start of a run, tests).
void ResetEquationSolver();

// Whether the matrix of `unit` is factorised on the sparse path.
bool SparseSolverActive(int unit);

// The stiffness of a sparse run is assembled straight into the compressed matrix, never into
// the profile: the formation opens the assembly, the element loop adds every element matrix
// (SparseAddEntry, in element order, so the sums are those the profile would hold), and closing
// it sums the entries into the matrix, whose diagonal the loop then adjusts. The first formation
// gathers the entries and finds the pattern; later ones add into it.
void OpenSparseAssembly(int neq);
// The pattern of a formation known before it: the equations of list l are
// equations[starts[l]] .. equations[starts[l + 1] - 1] (1-based, positive), each pair r <= c
// of one list an entry, and `pairs` the entries (r, c) beside them; every diagonal is in it.
// The formation then adds into it, and with two or more engine threads the ordering and the
// factor's analysis are made on a thread of their own while the elements are formed. An entry
// the formation adds outside the pattern still goes in (the analysis is then made again).
void SetSparsePattern(int neq, const std::vector<int64_t>& starts, const std::vector<int32_t>& equations,
                      const std::vector<std::pair<int32_t, int32_t>>& pairs);
// Whether the matrix of neq equations has its pattern already (a formation made or set it).
bool SparsePatternKnown(int neq);
// How many formations found entries outside the pattern they had (and gathered a new one).
long SparseFormationsGathered();
// Adds a to the entry of rows r <= c (1-based equations).
void SparseAddEntry(int r, int c, double a);
void CloseSparseAssembly();
// The diagonal entry of equation m in the closed matrix.
double* SparseDiagonal(int m);

// Factorises the assembled matrix. pivots: NEQ doubles in reversed order, as the profile
// method keeps them; element NEQ - i gets the pivot of equation i. Returns 0 when every pivot is
// accepted, 1 after a non-positive pivot (reported as the profile method reports it).
int SparseFactorise(double* pivots);
// Solves for n right-hand sides V (NEQ x n doubles, column by column) with the sparse factor.
void SparseSolve(double* v, int neq, int n);
// out := A u with the assembled matrix (its upper triangle stands for the symmetric whole).
void SparseMatrixProduct(const double* u, double* out, int neq);
// Stored entries of the assembled matrix and of the last factor (0 without them).
double SparseMatrixEntries();
// The closed matrix (upper triangle by columns, 0-based rows ascending, the diagonal last in
// each column): false when none is assembled.
bool SparseMatrixArrays(int& neq, const int64_t*& columns, const int64_t*& rows, const double*& values);
// r = b - A x for n right-hand sides, the products summed in extended precision.
void SparseResidual(const double* x, const double* b, double* r, int neq, int n);
double SparseFactorEntries();
