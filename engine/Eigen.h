// Eigenvalue solutions: natural frequencies and modes by subspace iteration (with the
// response spectrum combination of the modes), and the buckling load factor by inverse
// iteration on the stiffness and the geometric stiffness.
#pragma once

#include <cstdint>

// The per-mode tables of the response spectrum hold this many modes.
constexpr int MaxSpectrumModes = 50;

// What the subspace iteration works on, NEQ equations and NC vectors.
struct EigenArrays {
  double* Blocks = nullptr;                 // factorised stiffness (block slot 1)
  const int32_t* DiagonalPointers = nullptr;
  const double* Pivots = nullptr;           // NEQ pivots, reversed order as the solver keeps them
  const double* Mass = nullptr;             // lumped mass m(i)
  double* X = nullptr;                      // NC vectors of NEQ, column by column
  double* Work = nullptr;                   // NEQ: read-back vector, then the spectrum response
  double* EIGV = nullptr;                   // NC
  double* DOld = nullptr;                   // NC
  double* RTOLV = nullptr;                  // NC
  double* AR = nullptr;                     // NC (NC + 1) / 2, upper triangle by rows
  double* BR = nullptr;                     // NC (NC + 1) / 2
  double* VEC = nullptr;                    // NC x NC, column by column
  double* JacobiWork = nullptr;             // NC
  int Neq = 0, Nc = 0;
  int Unit = 18;                            // block file of the factorised stiffness
  // What the mode and spectrum tables need.
  double* Coordinates = nullptr;
  const int32_t* ConstraintSystems = nullptr;
  const int32_t* Id = nullptr;
  const int32_t* NodeTable = nullptr;
  int SpectrumCaseIndex = 1;                // case index of load case 51 in a spectrum run
};

// Where the eigen solvers spent their time in the last run (seconds, wall clock): the
// reduction and back substitution of the NC vectors, the projections AR and BR, the Jacobi
// solutions, and the update X VEC with the normalisation; and the inverse iterations.
struct EigenTimesRecord {
  double Solve = 0.0, Projection = 0.0, Jacobi = 0.0, Update = 0.0;
  int SubspaceIterations = 0;
  double Inverse = 0.0;
  int InverseIterations = 0;
};
extern EigenTimesRecord EigenTimes;

// Finds the NROOT lowest eigenpairs of K x = w^2 M x, prints them and stores them in ".EIG"
// (unit 20); for MODEX 4 also combines the modes into the spectrum response (in Work), printed
// and stored as case 51 of ".DIS". 1 done; 0 after " STOP - MATRICES NOT POSITIVE DEFINITE."
// (written to the listing and the sizing file; the caller ends the run as an error).
int SubspaceIteration(EigenArrays& a);

// Where JacobiGeneralized stopped: Equation > 0 for a diagonal test (with its A and B), 0 for
// a rotation whose discriminant was negative.
struct JacobiFailure {
  int Equation = 0;
  double A = 0.0, B = 0.0;
};
// Solves A q = lambda B q (packed upper triangles of order n, nwa = n (n + 1) / 2) for all n
// pairs; VEC gets the eigenvectors (columns, B-orthonormal), EIGV the unsorted eigenvalues.
// 1 done; 0 when the matrices are not positive definite (failure filled).
int JacobiGeneralized(double* A, double* B, double* VEC, double* EIGV, double* D, int n, int nwa, double tol,
                      int nsmax, int ifsh, JacobiFailure* failure);

// Columns 2..NC of X (column 1 holds the masses): unit vectors at the equations of largest
// |ratio| (ratio is consumed), and a fixed pattern in column NC. A column for which no
// equation of non-zero ratio is left gets a unit vector of its own, so none stays empty.
void StartingVectors(double* X, double* ratio, int neq, int nc, const double* mass);

// Slot j (1-based) of the vector area at byte position P of a block file.
void ReadVectorSlot(int unit, int j, int64_t P, double* v, int neq);
void WriteVectorSlot(int unit, int j, int64_t P, const double* v, int neq);

// The spectrum's sums per mode (kept for the listing and the tests).
struct SpectrumModeTable {
  int Modes = 0;
  double Ordinate[MaxSpectrumModes + 1] = {};     // S_i
  double Participation[MaxSpectrumModes + 1] = {};  // L_i
  double GeneralizedMass[MaxSpectrumModes + 1] = {};  // M_i
  double Factor[MaxSpectrumModes + 1] = {};       // R_i
};
extern SpectrumModeTable SpectrumModes;

// Combines the first nroot modes (columns of X, frequencies omega in rad/s) by the square root of
// the sum of squares into u (NEQ); id: six equation entries per node.
void ResponseSpectrum(const double* omega, const double* X, const double* m, double* u, const int32_t* id, int neq,
                      int nroot);

// What the inverse iteration works on.
struct BucklingArrays {
  double* Blocks = nullptr;                 // factorised stiffness (block slot 1)
  double* GeometricBlocks = nullptr;        // Kg: the one block in memory, or the slot Kg blocks are read into
  const int32_t* DiagonalPointers = nullptr;
  const double* Pivots = nullptr;
  double* X = nullptr;                      // NEQ: iteration vector, the mode on exit
  double* Y = nullptr;                      // NEQ
  int Neq = 0;
  int CaseIndex = 1;
  int StiffnessUnit = 18, GeometricUnit = 19;
  double* Coordinates = nullptr;
  const int32_t* ConstraintSystems = nullptr;
  const int32_t* Id = nullptr;
  const int32_t* NodeTable = nullptr;
  // Results.
  double Factor = 0.0;                      // the load factor -EIG
  int Iterations = 0;
};

// y = Kg x from the one stored triangle of Kg (blocks in memory or on `unit`).
void SkylineMatrixProduct(double* blocks, double* x, double* y, const int32_t* diagonalPointers, int neq, int unit);
// One Rayleigh step of the inverse iteration (see InverseIteration).
void RayleighQuotientStep(double* kgBlocks, double* Y, double* X, int neq, double eigOld, double& eig, int& last,
                          double rtol, const int32_t* diagonalPointers, double& err, int unit);
// The lowest eigenpair of K x = lambda Kg x: prints the history and the load factor -lambda,
// stores the factor and the mode in the case block of ".BUK" (unit 17).
void InverseIteration(BucklingArrays& a);
