// Out-of-core skyline equation solver: L D L-transposed factorisation of the symmetric
// stiffness matrix stored as a skyline profile cut into column blocks, and the solution of
// right-hand sides by forward reduction, pivot division and back substitution.
//
// Storage (shared with the equation numbering and the assembly):
// - DiagonalPointers: NEQ + 1 integers, 0-based array whose element i - 1 is the 1-based
//   skyline position of the diagonal of column i; column c occupies positions
//   DiagonalPointers(c) .. DiagonalPointers(c + 1) - 1, diagonal first, then upward.
// - Blocks: whole columns; block k holds columns BlockFirstColumn[k] .. BlockFirstColumn[k+1]-1
//   and its entries start at slot position 0 with the diagonal of its first column.
// - Memory holds two slots of BlockSize doubles; with two or more blocks every block lives
//   in a block file (unit 18 for the stiffness), block k at byte (k - 1) * 8 * BlockSize.
// - Pivot store: NEQ doubles in reversed order, 0-based element NEQ - i holds d(i).
#pragma once

#include <string>

#include <cstdint>
#include <vector>

// Shared control words of the equation system (numbering, profile, blocks, block cache).
struct SkylineControl {
  int NEQ = 0;          // number of equations
  int NWK = 0;          // stored matrix entries
  int MK = 0;           // maximum half bandwidth (1 + largest column height)
  int NBK = 0;          // number of stiffness blocks
  int64_t BlockSize = 0;   // B, doubles per block slot
  int EquationLimit = 0;   // Q: start value of the top-row search of FirstBlockNeeded
  int FrequencyShiftFlag = 0;  // 1: non-positive pivots are accepted (shifted eigen runs)
  int NonlinearRun = 0;        // 1: the nonlinear analysis makes its own pivot report
  int FactorisationPath = 0;   // 0 chosen by the profile, 1 column by column, 2 in panels
  std::vector<int> BlockFirstColumn;  // [1..NBK] first columns, [NBK + 1] = NEQ + 1
  int CachedBlock[3] = {0, 0, 0};     // per slot 1, 2: block held (0 none)
  int CachedUnit[3] = {0, 0, 0};      // per slot: unit of the file it came from
  // Result of the last failed factorisation (0 when none).
  int FailedEquation = 0;
  double FailedPivot = 0.0;
};
extern SkylineControl Skyline;

void ResetSkylineControl();

// Height of column c (1-based) and its top row.
inline int ColumnHeight(const int* diagonalPointers, int c) {
  return diagonalPointers[c] - diagonalPointers[c - 1] - 1;
}
inline int ColumnTopRow(const int* diagonalPointers, int c) {
  return c - ColumnHeight(diagonalPointers, c);
}

// Writes 8 B bytes of `data` as block k of the unit's block file; the slot's cache becomes k.
void WriteStiffnessBlock(const double* data, int k, int64_t blockSize, int unit, int slot);
// Reads block k into `data` unless the slot already holds it from this unit.
void ReadStiffnessBlock(double* data, int k, int64_t blockSize, int unit, int slot);
// Forgets what the slots hold (a new matrix is about to be formed, or a test resets).
void ClearBlockCache();

// Earliest block holding a row reached by a column of block k.
int FirstBlockNeeded(int k, const int* diagonalPointers);

// Factorises in place. slot1, slot2: BlockSize doubles each; work: NEQ doubles (not used: the
// factorisation needs no scratch column); pivots: NEQ
// doubles (reversed order). Returns 0 when every pivot is accepted, 1 after a non-positive
// pivot (reported; the caller ends the run). `unit` is the block file of the matrix (18).
int SolveSkyline(double* slot1, double* slot2, const int* diagonalPointers, double* work,
                 double* pivots, int unit = 18);

// Solves for n right-hand sides V (NEQ x n doubles, column by column, natural order); V is
// replaced by the solutions. The factorised blocks come from `unit` when NBK >= 2.
void ReduceAndBackSubstitute(double* slot, const int* diagonalPointers, double* v,
                             const double* pivots, int neq, int n, int unit = 18);

// The same for one right-hand side with the whole factorised profile in memory: NWK doubles,
// the entry at skyline position p at profile[p - 1].
void ReduceAndBackSubstituteInMemory(const double* profile, const int* diagonalPointers, double* v,
                                     const double* pivots, int neq);
// Gathers the factorised blocks (from `unit` through `slot` when NBK >= 2, else from `slot`)
// into `profile` (NWK doubles). 1 done, 0 when the block table does not describe the profile.
int LoadFactorisedProfile(double* profile, double* slot, const int* diagonalPointers, int unit = 18);

// The pivot report of a failed factorisation (status, sizing file, error box, listing).
void ReportNonPositivePivot(int equation, double pivot);
// Its second line: " Equation ... has the nonpositive pivot of ...".
std::string NonPositivePivotDetail(int equation, double pivot);

// Floating-point operations of an L D L-transposed factorisation of the profile.
double FactorisationFlops(const int* diagonalPointers, int neq);
