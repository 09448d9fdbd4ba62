// Out-of-core skyline solver. Columns are stored from the diagonal upward, so the shared rows
// of two columns are contiguous in both, and the pivot store and the right-hand sides are
// kept in reversed equation order so that they run alongside a column as well: every inner
// loop of the factorisation and of the solution is a dot product or an axpy over contiguous
// memory.
#include "engine/Colsol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/util.h"
#include "engine/solver_services.h"

SkylineControl Skyline;

void ResetSkylineControl() { Skyline = SkylineControl(); }

namespace {

// The hot kernels get a second, AVX2/FMA build chosen at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define QZ_KERNEL __attribute__((target_clones("arch=haswell", "default")))
#else
#define QZ_KERNEL
#endif

typedef double Vec4 __attribute__((vector_size(32)));

// Unaligned loads of four doubles.
#define LOAD4(dst, p) std::memcpy(&(dst), (p), sizeof(Vec4))

// Sum of a[i] * b[i], i = 0 .. n - 1, in four independent vector lanes.
QZ_KERNEL double DotKernel(const double* a, const double* b, int n) {
  Vec4 s0 = {0, 0, 0, 0}, s1 = {0, 0, 0, 0};
  int i = 0;
  Vec4 x0, y0, x1, y1;
  for (; i + 8 <= n; i += 8) {
    LOAD4(x0, a + i);
    LOAD4(y0, b + i);
    LOAD4(x1, a + i + 4);
    LOAD4(y1, b + i + 4);
    s0 += x0 * y0;
    s1 += x1 * y1;
  }
  if (i + 4 <= n) {
    LOAD4(x0, a + i);
    LOAD4(y0, b + i);
    s0 += x0 * y0;
    i += 4;
  }
  s0 += s1;
  double s = (s0[0] + s0[1]) + (s0[2] + s0[3]);
  for (; i < n; ++i) s += a[i] * b[i];
  return s;
}

// Divides the column entries by the pivots of their rows and returns the sum of
// l * u over them: col[i] = u(i) / d(i), g += col[i] * u(i), i = 0 .. n - 1.
QZ_KERNEL double ScaleByPivotsKernel(double* col, const double* d, int n) {
  double g = 0.0;
  for (int i = 0; i < n; ++i) {
    double u = col[i];
    double l = u / d[i];
    col[i] = l;
    g += l * u;
  }
  return g;
}

// y[i] -= a[i] * s, i = 0 .. n - 1.
QZ_KERNEL void AxpyKernel(double* y, const double* a, double s, int n) {
  // Explicit lanes: y and a may overlap as far as the compiler knows, so it would not
  // vectorise the plain loop by itself.
  const Vec4 sv = {s, s, s, s};
  int i = 0;
  Vec4 y0, a0, y1, a1;
  for (; i + 8 <= n; i += 8) {
    LOAD4(y0, y + i);
    LOAD4(a0, a + i);
    LOAD4(y1, y + i + 4);
    LOAD4(a1, a + i + 4);
    y0 -= a0 * sv;
    y1 -= a1 * sv;
    std::memcpy(y + i, &y0, sizeof y0);
    std::memcpy(y + i + 4, &y1, sizeof y1);
  }
  for (; i < n; ++i) y[i] -= a[i] * s;
}

inline int64_t DP(const int* dp, int c) { return dp[c - 1]; }

// Reduces the entries of column c (in `cc`, diagonal at cc[0]) for the rows rlo .. rhi, whose
// columns lie in `rowSlot` with first column `rowFirst`.
void ReduceColumnRows(double* cc, int c, int tc, int rlo, int rhi, const double* rowSlot,
                      int rowFirst, const int* dp) {
  const int64_t base = DP(dp, rowFirst);
  for (int r = rlo; r <= rhi; ++r) {
    int n = std::min(ColumnHeight(dp, r), r - tc);
    if (n <= 0) continue;
    const double* cr = rowSlot + (DP(dp, r) - base);
    cc[c - r] -= DotKernel(cr + 1, cc + (c - r) + 1, n);
  }
}

}  // namespace

void ClearBlockCache() {
  for (int s = 0; s < 3; ++s) {
    Skyline.CachedBlock[s] = 0;
    Skyline.CachedUnit[s] = 0;
  }
}

void WriteStiffnessBlock(const double* data, int k, int64_t blockSize, int unit, int slot) {
  const int64_t bytes = 8 * blockSize;
  WriteBlock(unit, data, static_cast<int64_t>(k - 1) * bytes, bytes);
  if (slot >= 1 && slot <= 2) {
    Skyline.CachedBlock[slot] = k;
    Skyline.CachedUnit[slot] = unit;
  }
}

void ReadStiffnessBlock(double* data, int k, int64_t blockSize, int unit, int slot) {
  if (slot >= 1 && slot <= 2 && Skyline.CachedUnit[slot] == unit && Skyline.CachedBlock[slot] == k)
    return;
  const int64_t bytes = 8 * blockSize;
  ReadBlock(unit, data, static_cast<int64_t>(k - 1) * bytes, bytes);
  if (slot >= 1 && slot <= 2) {
    Skyline.CachedBlock[slot] = k;
    Skyline.CachedUnit[slot] = unit;
  }
}

int FirstBlockNeeded(int k, const int* dp) {
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  int m = Skyline.EquationLimit > 0 ? Skyline.EquationLimit : Skyline.NEQ;
  for (int c = first[k]; c < first[k + 1]; ++c) m = std::min(m, ColumnTopRow(dp, c));
  // The scan stops at k, so a block whose columns stay inside it gets block k - 1, which the
  // factorisation then finds nothing to do with.
  int j = 2;
  while (j <= k && first[j] <= m && j != k) ++j;
  return j - 1;
}

int SolveSkyline(double* slot1, double* slot2, const int* dp, double* work, double* pivots,
                 int unit) {
  const int neq = Skyline.NEQ;
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  for (int k = 1; k <= nbk; ++k) {
    const int k1 = first[k], k2 = first[k + 1] - 1;
    int kb = k;
    if (k >= 2) {
      kb = FirstBlockNeeded(k, dp);
      if (kb == k - 1 && nbk >= 2) {
        // Slot 1 still holds block k - 1 as it was written.
        std::memcpy(slot2, slot1, static_cast<size_t>(8 * B));
        Skyline.CachedBlock[2] = Skyline.CachedBlock[1];
        Skyline.CachedUnit[2] = Skyline.CachedUnit[1];
      }
    }
    if (nbk >= 2) ReadStiffnessBlock(slot1, k, B, unit, 1);
    const int64_t base = DP(dp, k1);
    if (k >= 2) {
      for (int j = kb; j <= k - 1; ++j) {
        ReadStiffnessBlock(slot2, j, B, unit, 2);
        const int fj = first[j], lj = first[j + 1] - 1;
        for (int c = k1; c <= k2; ++c) {
          const int tc = ColumnTopRow(dp, c);
          if (tc > lj) continue;
          double* cc = slot1 + (DP(dp, c) - base);
          ReduceColumnRows(cc, c, tc, std::max(tc, fj), lj, slot2, fj, dp);
        }
      }
    }
    for (int c = k1; c <= k2; ++c) {
      StepProgress();
      const int hc = ColumnHeight(dp, c);
      const int tc = c - hc;
      double* cc = slot1 + (DP(dp, c) - base);
      if (c - 1 >= std::max(tc, k1)) ReduceColumnRows(cc, c, tc, std::max(tc, k1), c - 1, slot1, k1, dp);
      double g = 0.0;
      if (hc >= 1) {
        std::memcpy(work, cc + 1, static_cast<size_t>(hc) * sizeof(double));
        // Row c - i sits at pivot position NEQ - c + i (0-based), next to column entry i.
        g = ScaleByPivotsKernel(cc + 1, pivots + (neq - c + 1), hc);
      }
      const double d = cc[0] - g;
      cc[0] = d;
      pivots[neq - c] = d;
      if (!(d > 0.0) && Skyline.FrequencyShiftFlag == 0) {
        Skyline.FailedEquation = c;
        Skyline.FailedPivot = d;
        ReportNonPositivePivot(c, d);
        return 1;
      }
    }
    if (nbk >= 2) WriteStiffnessBlock(slot1, k, B, unit, 1);
  }
  return 0;
}

namespace {

// The solution over nbk blocks whose first columns are `first`; with two or more blocks each
// is read from `unit` into `slot`.
void SolveOverBlocks(double* slot, const int* dp, double* v, const double* pivots, int neq, int n, int unit,
                     int nbk, const std::vector<int>& first) {
  const int64_t B = Skyline.BlockSize;
  for (int l = 0; l < n; ++l) std::reverse(v + static_cast<int64_t>(l) * neq, v + static_cast<int64_t>(l + 1) * neq);
  // Forward reduction: v(c) -= sum l(r, c) v(r); with v reversed, the rows above c follow
  // v(c) in memory exactly as the entries follow the diagonal in the column.
  for (int k = 1; k <= nbk; ++k) {
    if (nbk >= 2) ReadStiffnessBlock(slot, k, B, unit, 1);
    const int64_t base = DP(dp, first[k]);
    for (int c = first[k]; c < first[k + 1]; ++c) {
      const int hc = ColumnHeight(dp, c);
      if (hc < 1) continue;
      const double* cc = slot + (DP(dp, c) - base);
      for (int l = 0; l < n; ++l) {
        double* vr = v + static_cast<int64_t>(l) * neq;
        vr[neq - c] -= DotKernel(cc + 1, vr + (neq - c + 1), hc);
      }
    }
  }
  // Division by the pivots, guarded like the rest of the engine.
  const double guard = static_cast<double>(1.0E-20f);
  for (int l = 0; l < n; ++l) {
    double* vr = v + static_cast<int64_t>(l) * neq;
    for (int i = 0; i < neq; ++i)
      if (std::fabs(pivots[i]) > guard) vr[i] = vr[i] / pivots[i];
  }
  if (neq > 1) {
    for (int k = nbk; k >= 1; --k) {
      if (nbk >= 2) ReadStiffnessBlock(slot, k, B, unit, 1);
      const int64_t base = DP(dp, first[k]);
      for (int c = first[k + 1] - 1; c >= first[k]; --c) {
        const int hc = ColumnHeight(dp, c);
        if (hc < 1) continue;
        const double* cc = slot + (DP(dp, c) - base);
        for (int l = 0; l < n; ++l) {
          double* vr = v + static_cast<int64_t>(l) * neq;
          AxpyKernel(vr + (neq - c + 1), cc + 1, vr[neq - c], hc);
        }
      }
    }
  }
  for (int l = 0; l < n; ++l) std::reverse(v + static_cast<int64_t>(l) * neq, v + static_cast<int64_t>(l + 1) * neq);
}

}  // namespace

void ReduceAndBackSubstitute(double* slot, const int* dp, double* v, const double* pivots,
                             int neq, int n, int unit) {
  if (neq <= 0 || n <= 0) return;
  SolveOverBlocks(slot, dp, v, pivots, neq, n, unit, Skyline.NBK, Skyline.BlockFirstColumn);
}

void ReduceAndBackSubstituteInMemory(const double* profile, const int* dp, double* v, const double* pivots,
                                     int neq) {
  if (neq <= 0 || !profile) return;
  const std::vector<int> whole = {0, 1, neq + 1};
  // One block: nothing is read, so the profile is never written through.
  SolveOverBlocks(const_cast<double*>(profile), dp, v, pivots, neq, 1, 0, 1, whole);
}

int LoadFactorisedProfile(double* profile, double* slot, const int* dp, int unit) {
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  if (nbk < 1 || static_cast<int>(first.size()) < nbk + 2) return 0;
  for (int k = 1; k <= nbk; ++k) {
    const int64_t from = DP(dp, first[k]);
    const int64_t to = DP(dp, first[k + 1]);
    if (to - from > B) return 0;
    const double* source = slot;
    if (nbk >= 2) ReadStiffnessBlock(slot, k, B, unit, 1);
    std::memcpy(profile + (from - 1), source, static_cast<size_t>(to - from) * sizeof(double));
  }
  return 1;
}

double FactorisationFlops(const int* dp, int neq) {
  // Per column: the dot products of its reduction (2 flops per shared entry), the division
  // and the pivot sum (3 flops per entry).
  double flops = 0.0;
  for (int c = 1; c <= neq; ++c) {
    const int tc = ColumnTopRow(dp, c);
    for (int r = tc + 1; r < c; ++r) flops += 2.0 * std::min(ColumnHeight(dp, r), r - tc);
    flops += 3.0 * ColumnHeight(dp, c);
  }
  return flops;
}

void ReportNonPositivePivot(int equation, double pivot) {
  const char* stop = " STOP - Stiffness matrix not positive definite";
  std::string detail = " Equation " + FieldI(equation, 7) + " has the nonpositive pivot of " + FieldE(pivot, 12, 4);
  if (Skyline.NonlinearRun == 0) {
    // Shown without the leading blank: an ordinary status line, not a blocking stop box.
    const char* status = stop + 1;
    ShowStatusLine(status, static_cast<int>(std::strlen(status)), 3 + 8, 8, 0, 0);
    WriteUnitLine(8, "");
    WriteUnitLine(8, stop);
    WriteUnitLine(8, detail.c_str());
    WriteUnitLine(8, "");
  }
  ReportAnalysisError();
  WriteUnitLine(11, "");
  WriteUnitLine(11, stop);
  WriteUnitLine(11, detail.c_str());
  WriteUnitLine(11, "");
}
