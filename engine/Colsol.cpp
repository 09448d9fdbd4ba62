// Out-of-core skyline solver. Columns are stored from the diagonal upward, so the shared rows
// of two columns are contiguous in both, and the pivot store and the right-hand sides are
// kept in reversed equation order so that they run alongside a column as well: every inner
// loop of the factorisation and of the solution is a dot product or an axpy over contiguous
// memory.
#include "engine/Colsol.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <mutex>
#include <string>
#include <thread>

#include "elements/elements.h"
#include "engine/Parallel.h"
#include "engine/SparseSolver.h"
#include "engine/util.h"
#include "engine/solver_services.h"

SkylineControl Skyline;

void ResetSkylineControl() {
  Skyline = SkylineControl();
  ResetEquationSolver();
}

namespace {

// The routines that run the hot loops get a second, AVX2/FMA build chosen at load time where
// the processor has those features (by feature level, so that any maker's processor
// qualifies, not only one model). The small kernels are inlined into them, so every loop of a
// reduction, its set-up and its end included, is built for the chosen level and no kernel is
// reached through the load-time choice.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define QZ_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define QZ_KERNEL
#endif
#if defined(__GNUC__)
#define QZ_INLINE inline __attribute__((always_inline))
#else
#define QZ_INLINE inline
#endif

typedef double Vec4 __attribute__((vector_size(32)));

#if defined(__clang__)
#define QZ_UNROLL_ROWS _Pragma("unroll")
#define QZ_UNROLL_VECTORS _Pragma("unroll")
#elif defined(__GNUC__)
#define QZ_UNROLL_ROWS _Pragma("GCC unroll 4")
#define QZ_UNROLL_VECTORS _Pragma("GCC unroll 3")
#else
#define QZ_UNROLL_ROWS
#define QZ_UNROLL_VECTORS
#endif

// Unaligned loads of four doubles.
#define LOAD4(dst, p) std::memcpy(&(dst), (p), sizeof(Vec4))

// Sum of a[i] * b[i], i = 0 .. n - 1, in four independent vector lanes.
QZ_INLINE double DotKernel(const double* a, const double* b, int n) {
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
QZ_INLINE double ScaleByPivotsKernel(double* col, const double* d, int n) {
  Vec4 g4 = {0, 0, 0, 0};
  int i = 0;
  Vec4 u, p;
  for (; i + 4 <= n; i += 4) {
    LOAD4(u, col + i);
    LOAD4(p, d + i);
    const Vec4 l = u / p;
    std::memcpy(col + i, &l, sizeof l);
    g4 += l * u;
  }
  double g = (g4[0] + g4[1]) + (g4[2] + g4[3]);
  for (; i < n; ++i) {
    double v = col[i];
    double l = v / d[i];
    col[i] = l;
    g += l * v;
  }
  return g;
}

// y[i] -= a[i] * s, i = 0 .. n - 1.
QZ_INLINE void AxpyKernel(double* y, const double* a, double s, int n) {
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

// Four right-hand sides at once: the column is read once for the four of them.
// out[l] = sum a[i] * v[l][i], i = 0 .. n - 1.
QZ_INLINE void DotKernel4(const double* a, const double* const* v, int n, double* out) {
  Vec4 s0 = {0, 0, 0, 0}, s1 = {0, 0, 0, 0}, s2 = {0, 0, 0, 0}, s3 = {0, 0, 0, 0};
  int i = 0;
  Vec4 x, y;
  for (; i + 4 <= n; i += 4) {
    LOAD4(x, a + i);
    LOAD4(y, v[0] + i);
    s0 += x * y;
    LOAD4(y, v[1] + i);
    s1 += x * y;
    LOAD4(y, v[2] + i);
    s2 += x * y;
    LOAD4(y, v[3] + i);
    s3 += x * y;
  }
  const Vec4* s[4] = {&s0, &s1, &s2, &s3};
  for (int l = 0; l < 4; ++l) {
    double t = ((*s[l])[0] + (*s[l])[1]) + ((*s[l])[2] + (*s[l])[3]);
    for (int k = i; k < n; ++k) t += a[k] * v[l][k];
    out[l] = t;
  }
}

// y[l][i] -= a[i] * s[l], i = 0 .. n - 1, for four vectors.
QZ_INLINE void AxpyKernel4(double* const* y, const double* a, const double* s, int n) {
  const Vec4 s0 = {s[0], s[0], s[0], s[0]}, s1 = {s[1], s[1], s[1], s[1]}, s2 = {s[2], s[2], s[2], s[2]},
             s3 = {s[3], s[3], s[3], s[3]};
  int i = 0;
  Vec4 x, t;
  for (; i + 4 <= n; i += 4) {
    LOAD4(x, a + i);
    LOAD4(t, y[0] + i);
    t -= x * s0;
    std::memcpy(y[0] + i, &t, sizeof t);
    LOAD4(t, y[1] + i);
    t -= x * s1;
    std::memcpy(y[1] + i, &t, sizeof t);
    LOAD4(t, y[2] + i);
    t -= x * s2;
    std::memcpy(y[2] + i, &t, sizeof t);
    LOAD4(t, y[3] + i);
    t -= x * s3;
    std::memcpy(y[3] + i, &t, sizeof t);
  }
  for (; i < n; ++i)
    for (int l = 0; l < 4; ++l) y[l][i] -= a[i] * s[l];
}

inline int64_t DP(const int* dp, int c) { return dp[c - 1]; }

// Reduces the entries of column c (in `cc`, diagonal at cc[0]) for the rows rlo .. rhi, whose
// columns lie in `rowSlot` with first column `rowFirst`.
QZ_KERNEL void ReduceColumnRows(double* cc, int c, int tc, int rlo, int rhi, const double* rowSlot,
                      int rowFirst, const int* dp) {
  const int64_t base = DP(dp, rowFirst);
  for (int r = rlo; r <= rhi; ++r) {
    int n = std::min(ColumnHeight(dp, r), r - tc);
    if (n <= 0) continue;
    const double* cr = rowSlot + (DP(dp, r) - base);
    cc[c - r] -= DotKernel(cr + 1, cc + (c - r) + 1, n);
  }
}

// ---- blocked factorisation -------------------------------------------------------------
//
// Columns are taken in panels of PanelWidth. The finished panels before a panel reduce it one
// after another (any thread may take the next step of any panel whose step can start), then
// the panel is factorised inside; earlier blocks reduce a whole block ItemWidth columns per
// parallel item. The division of the work depends only on the profile and the block layout,
// never on the number of threads, so every thread count gives the same numbers.

// Narrow panels keep the step that every later panel waits for (the reduction of a panel by
// the one just before it, and its own factorisation) short, so many panels are in work at once.
constexpr int PanelWidth = 12;
constexpr int ItemWidth = 48;  // columns of one parallel item of an earlier block's reduction
static_assert(ItemWidth % PanelWidth == 0);

// Where the columns of one reduction lie: the columns being reduced in `colSlot` (first
// column colFirst), the reducing rows' columns in `rowSlot` (first column rowFirst).
struct SlotView {
  double* colSlot;
  int colFirst;
  const double* rowSlot;
  int rowFirst;
  const int* dp;
  double* Col(int c) const { return colSlot + (DP(dp, c) - DP(dp, colFirst)); }
  const double* Row(int r) const { return rowSlot + (DP(dp, r) - DP(dp, rowFirst)); }
};

// The reduction of a panel by the rows of the panels before it is a product of two thin
// matrices over the rows above both. For it the panel's entries above its first column are
// copied into dense rows of PanelWidth entries, zero above each column's top, so that the
// product runs over whole rows: the vector lanes go across the panel's columns, each entry of
// a reducing column is loaded once for all twelve, and no sum across lanes is needed. The
// zeros change no sum (they add exact zeros), and the work is divided by the profile alone,
// so every thread count gives the same numbers.

constexpr int PackVectors = PanelWidth / 4;
static_assert(PanelWidth % 4 == 0);

// The entries of columns p0 .. p1 (at most PanelWidth) in rows top .. p0 - 1, row s at
// data + (p0 - 1 - s) * PanelWidth, so that going up a column runs forward in memory as it
// does in the profile.
struct PackedPanel {
  int p0 = 0, p1 = 0;
  int top = 0;     // the highest top row of the columns: rows above it are zero in all
  int height = 0;  // rows top .. p0 - 1
  std::unique_ptr<Vec4[]> store;
  // The next panel's columns, fetched ahead into the cache a slice per reduction step, so that
  // packing them does not wait for memory.
  const char* ahead = nullptr;
  const char* aheadEnd = nullptr;
  int64_t aheadSlice = 0;
  // For the panel's own factorisation (see FoldRows): the rows above it divided by their
  // pivots, in the same layout, and G of its columns, rows top .. folded - 1 folded in.
  std::unique_ptr<Vec4[]> lower;
  Vec4 g[PanelWidth][PackVectors] = {};
  int folded = 0;
  // Rows top .. written - 1 are back in the columns already, divided; the rows from `written`
  // on are only here until the panel is factorised.
  int written = 0;
  double* Row(int s) const { return reinterpret_cast<double*>(store.get()) + static_cast<int64_t>(p0 - 1 - s) * PanelWidth; }
  double* LowerRow(int s) const {
    return reinterpret_cast<double*>(lower.get()) + static_cast<int64_t>(p0 - 1 - s) * PanelWidth;
  }
  bool Packed() const { return store != nullptr; }
};

// Copies the entries of the panel's columns above p0 into its dense rows.
void PackPanel(const SlotView& v, int p0, int p1, PackedPanel& P) {
  const int* dp = v.dp;
  P.p0 = p0;
  P.p1 = p1;
  P.top = p0;
  for (int c = p0; c <= p1; ++c) P.top = std::min(P.top, ColumnTopRow(dp, c));
  P.height = p0 - P.top;
  P.folded = P.top;
  P.written = P.top;
  P.store.reset(new Vec4[static_cast<size_t>(std::max(P.height, 1)) * PackVectors]);
  double* data = reinterpret_cast<double*>(P.store.get());
  // Row by row, so that the dense rows are written in order while the columns are read as
  // twelve streams: rows p0 - 1 up to each column's top, zeros above it.
  const double* from[PanelWidth];
  int have[PanelWidth];
  int all = P.height;  // rows every column has
  for (int j = 0; j < PanelWidth; ++j) {
    const int c = p0 + j;
    have[j] = c <= p1 ? p0 - ColumnTopRow(dp, c) : 0;
    from[j] = c <= p1 ? v.Col(c) + (c - p0 + 1) : nullptr;
    all = std::min(all, have[j]);
  }
  all = std::max(all, 0);  // a column whose top is inside the panel has no rows here
  for (int t = 0; t < all; ++t) {
    double* row = data + static_cast<int64_t>(t) * PanelWidth;
    for (int j = 0; j < PanelWidth; ++j) row[j] = from[j][t];
  }
  for (int t = all; t < P.height; ++t) {
    double* row = data + static_cast<int64_t>(t) * PanelWidth;
    for (int j = 0; j < PanelWidth; ++j) row[j] = t < have[j] ? from[j][t] : 0.0;
  }
}

// Copies the dense rows s of [P.written, sTo) back into the columns (their rows inside the
// profile only): the divided rows for the columns up to `divided`, the others as reduced.
void WriteRowsBack(const SlotView& v, PackedPanel& P, int sTo, int divided) {
  const int* dp = v.dp;
  const int width = P.p1 - P.p0 + 1;
  const double* from[PanelWidth];
  double* to[PanelWidth];
  int end[PanelWidth];  // past the last t of each column
  // Row s is t = p0 - 1 - s: the rows go from t = p0 - sTo up to p0 - 1 - max(top, written).
  const int begin = std::max(P.p0 - sTo, 0);
  int all = P.height;
  for (int j = 0; j < width; ++j) {
    const int c = P.p0 + j;
    end[j] = P.p0 - std::max(ColumnTopRow(dp, c), P.written);
    to[j] = v.Col(c) + (c - P.p0 + 1);
    from[j] = reinterpret_cast<const double*>(c <= divided ? P.lower.get() : P.store.get()) + j;
    all = std::min(all, end[j]);
  }
  all = std::max(all, begin);  // a column whose top is inside the panel has no rows here
  if (width == PanelWidth) {
    for (int t = begin; t < all; ++t) {
      const int64_t at = static_cast<int64_t>(t) * PanelWidth;
      for (int j = 0; j < PanelWidth; ++j) to[j][t] = from[j][at];
    }
  } else {
    all = begin;
  }
  for (int j = 0; j < width; ++j)
    for (int t = all; t < end[j]; ++t) to[j][t] = from[j][static_cast<int64_t>(t) * PanelWidth];
}

// Copies the rows not yet written back and lets the dense rows go.
void UnpackPanel(const SlotView& v, PackedPanel& P, int divided = 0) {
  WriteRowsBack(v, P, P.p0, divided);
  P.store.reset();
  P.lower.reset();
}

// acc[m][q] += sum over t0 <= t < t1 of a[m][t * Stride] * (vector g + q of row t of the dense
// rows b), for R reducing columns at once and the last V vectors of each row (g = 3 - V). The
// loops are unrolled, so that the sums stay in registers.
template <int R, int V, int Stride>
QZ_INLINE void DenseProduct(const double* const* a, const double* b, int t0, int t1, Vec4 acc[][PackVectors]) {
  constexpr int g = PackVectors - V;
  Vec4 s[R][V];
  QZ_UNROLL_ROWS
  for (int m = 0; m < R; ++m)
    QZ_UNROLL_VECTORS
    for (int q = 0; q < V; ++q) s[m][q] = acc[m][q];
  const Vec4* row = reinterpret_cast<const Vec4*>(b) + static_cast<int64_t>(t0) * PackVectors + g;
  for (int t = t0; t < t1; ++t, row += PackVectors) {
    Vec4 y[V];
    QZ_UNROLL_VECTORS
    for (int q = 0; q < V; ++q) y[q] = row[q];
    QZ_UNROLL_ROWS
    for (int m = 0; m < R; ++m) {
      const double x = a[m][static_cast<int64_t>(t) * Stride];
      const Vec4 xv = {x, x, x, x};
      QZ_UNROLL_VECTORS
      for (int q = 0; q < V; ++q) s[m][q] += xv * y[q];
    }
  }
  QZ_UNROLL_ROWS
  for (int m = 0; m < R; ++m)
    QZ_UNROLL_VECTORS
    for (int q = 0; q < V; ++q) acc[m][q] = s[m][q];
}

// The reduction's product: R columns of the profile against every vector of the dense rows.
template <int R>
QZ_INLINE void PanelProduct(const double* const* a, const double* b, int t0, int t1, Vec4 acc[][PackVectors]) {
  DenseProduct<R, PackVectors, 1>(a, b, t0, t1, acc);
}
static_assert(PackVectors == 3, "the products take three vectors per row");

// Reduces the packed panel by the rows rlo .. rhi (all before the panel; their columns are
// finished and lie in v.rowSlot), twelve rows at a time on a grid that starts at rlo:
// u(r, c) -= sum over s < r of l(s, r) u(s, c).
QZ_KERNEL void ReducePackedByRows(const SlotView& v, PackedPanel& P, int rlo, int rhi) {
  const int* dp = v.dp;
  const int p0 = P.p0;
  const double* b = P.Row(p0 - 1);
  for (int q0 = rlo; q0 <= rhi; q0 += PanelWidth) {
    const int q1 = std::min(q0 + PanelWidth - 1, rhi);
    const int first = std::max(q0, P.top);  // rows above the top hold nothing to reduce
    if (first > q1) continue;
    const int count = q1 - first + 1;
    // Products over the rows above q0, four reducing columns at a time: a(m, t) is l(s, r)
    // of row s = p0 - 1 - t. Each column starts at its own top (or the panel's); the rows all
    // four share go together, the few above that one column at a time.
    Vec4 acc[PanelWidth][PackVectors];
    const double* a[PanelWidth];
    int start[PanelWidth];  // first t past each column's rows
    for (int m = 0; m < count; ++m) {
      const int r = first + m;
      for (int q = 0; q < PackVectors; ++q) acc[m][q] = Vec4{0, 0, 0, 0};
      a[m] = v.Row(r) + (r - p0 + 1);
      start[m] = p0 - std::max(ColumnTopRow(dp, r), P.top);
    }
    const int t0 = p0 - q0;
    const int groups = (count + 3) / 4;
    int shared[PanelWidth / 4];  // end of the rows all columns of a group share
    for (int g = 0; g < groups; ++g) {
      const int m = 4 * g;
      shared[g] = start[m];
      for (int k = 1; k < std::min(4, count - m); ++k) shared[g] = std::min(shared[g], start[m + k]);
    }
    for (int g = 0; g < groups; ++g) {
      const int m = 4 * g;
      if (shared[g] <= t0) continue;
      switch (std::min(4, count - m)) {
        case 4: PanelProduct<4>(a + m, b, t0, shared[g], acc + m); break;
        case 3: PanelProduct<3>(a + m, b, t0, shared[g], acc + m); break;
        case 2: PanelProduct<2>(a + m, b, t0, shared[g], acc + m); break;
        default: PanelProduct<1>(a + m, b, t0, shared[g], acc + m); break;
      }
    }
    for (int m = 0; m < count; ++m) {
      const int from = std::max(shared[m / 4], t0);
      if (start[m] > from) PanelProduct<1>(a + m, b, from, start[m], acc + m);
    }
    // The rows of the twelve themselves, in order: row r takes the rows q0 .. r - 1 above it.
    for (int m = 0; m < count; ++m) {
      const int r = first + m;
      Vec4* row = reinterpret_cast<Vec4*>(P.Row(r));
      const double* lr = v.Row(r);
      const int from = std::max(first, ColumnTopRow(dp, r));
      Vec4 s0 = acc[m][0], s1 = acc[m][1], s2 = acc[m][2];
      for (int s = from; s < r; ++s) {
        const double x = lr[r - s];
        const Vec4 xv = {x, x, x, x};
        const Vec4* above = reinterpret_cast<const Vec4*>(P.Row(s));
        s0 += xv * above[0];
        s1 += xv * above[1];
        s2 += xv * above[2];
      }
      row[0] -= s0;
      row[1] -= s1;
      row[2] -= s2;
    }
  }
}

// ---- factorisation of a packed panel ---------------------------------------------------
//
// The rows above the panel enter its own factorisation through
//   G(r, c) = sum over s < p0 of l(s, r) u(s, c),   l(s, r) = u(s, r) / d(s),
// for the columns r <= c of the panel (r = c gives the part of the pivot). Rows whose values are
// final are folded into G as soon as they are: those above the panel just before, once only
// that panel is left to reduce this one (so the work overlaps the factorisation of the panel
// before), the rest when that panel is done. The split follows the profile only.

// Divides the dense rows s of [sFrom, sTo) by their pivots into the panel's lower rows.
QZ_INLINE void DivideRowsByPivots(PackedPanel& P, int sFrom, int sTo, const int* dp, const double* pivots, int neq) {
  for (int s = sFrom; s < sTo; ++s) {
    const double d = pivots[neq - s];
    const Vec4* u = reinterpret_cast<const Vec4*>(P.Row(s));
    Vec4* l = reinterpret_cast<Vec4*>(P.LowerRow(s));
    if (std::isfinite(d) && d != 0.0) {
      const Vec4 dv = {d, d, d, d};
      l[0] = u[0] / dv;
      l[1] = u[1] / dv;
      l[2] = u[2] / dv;
    } else {
      // The zeros above a column's top stay zeros (0 / 0 would make them NaN).
      const double* ud = P.Row(s);
      double* ld = P.LowerRow(s);
      for (int j = 0; j < PanelWidth; ++j) {
        const int c = P.p0 + j;
        ld[j] = c <= P.p1 && s >= ColumnTopRow(dp, c) ? ud[j] / d : 0.0;
      }
    }
  }
}

// acc[m][q] += sum over t0 <= t < t1 of l(t, r0 + m) u(t, 4 (g + q) .. +3), for the four rows
// r0 .. r0 + 3 of group g and the vectors g .. 2 of the columns (those that hold c >= r).
template <int V>
QZ_INLINE void FoldProduct(const double* lower, const double* upper, int r0, int t0, int t1, Vec4 acc[][PackVectors]) {
  const double* a[4] = {lower + r0, lower + r0 + 1, lower + r0 + 2, lower + r0 + 3};
  DenseProduct<4, V, PanelWidth>(a, upper, t0, t1, acc);
}

// Folds the rows P.folded .. sTo - 1 (final, with their pivots known) into P.g.
QZ_KERNEL void FoldRows(PackedPanel& P, int sTo, const int* dp, const double* pivots, int neq) {
  const int sFrom = P.folded;
  if (sTo <= sFrom) return;
  if (!P.lower) P.lower.reset(new Vec4[static_cast<size_t>(std::max(P.height, 1)) * PackVectors]);
  const double* lower = reinterpret_cast<const double*>(P.lower.get());
  const double* upper = reinterpret_cast<const double*>(P.store.get());
  DivideRowsByPivots(P, sFrom, sTo, dp, pivots, neq);
  // Rows s run from p0 - 1 - t: the rows sFrom .. sTo - 1 are t = p0 - sTo .. p0 - 1 - sFrom.
  const int t0 = P.p0 - sTo, t1 = P.p0 - sFrom;
  FoldProduct<3>(lower, upper, 0, t0, t1, P.g + 0);
  FoldProduct<2>(lower, upper, 4, t0, t1, P.g + 4);
  FoldProduct<1>(lower, upper, 8, t0, t1, P.g + 8);
  P.folded = sTo;
}

// G(r, c) of the panel's columns r <= c (indices from p0).
inline double Folded(const PackedPanel& P, int r, int c) { return P.g[r][c / 4 - r / 4][c % 4]; }

// Factorises the panel's own columns after every row above it is folded: the column path's
// reduction restricted to the rows inside the panel, plus G. Writes the lower rows and the
// panel's rows into the profile and the pivots; returns the first column whose pivot stops
// the factorisation, or 0.
QZ_KERNEL int FactorisePackedPanel(const SlotView& v, PackedPanel& P, double* pivots, int neq) {
  const int* dp = v.dp;
  const int p0 = P.p0;
  int failed = 0;
  int done = P.p1;  // last column finished
  for (int c = p0; c <= P.p1; ++c) {
    const int tc = ColumnTopRow(dp, c);
    double* cc = v.Col(c);
    const int lo = std::max(p0, tc);
    for (int r = lo; r < c; ++r) {
      const double* lr = v.Col(r);
      double sum = Folded(P, r - p0, c - p0);
      for (int s = std::max(lo, ColumnTopRow(dp, r)); s < r; ++s) sum += lr[r - s] * cc[c - s];
      cc[c - r] -= sum;
    }
    double g = Folded(P, c - p0, c - p0);
    for (int r = lo; r < c; ++r) {
      const double u = cc[c - r];
      const double l = u / pivots[neq - r];
      cc[c - r] = l;
      g += l * u;
    }
    const double d = cc[0] - g;
    cc[0] = d;
    pivots[neq - c] = d;
    if (!(d > 0.0) && Skyline.FrequencyShiftFlag == 0) {
      failed = c;
      done = c;
      break;
    }
  }
  // The rows above the panel: divided for the finished columns, as reduced for the rest.
  UnpackPanel(v, P, done);
  return failed;
}

// Reduces every column of k1 .. k2 by the rows rlo .. rhi that lie before k1, one parallel
// item per ItemWidth columns.
void ReduceBlockByRows(const SlotView& v, int k1, int k2, int rlo, int rhi) {
  const int items = (k2 - k1 + ItemWidth) / ItemWidth;
  ParallelFor(items, [&](int i) {
    const int c0 = k1 + i * ItemWidth;
    const int c1 = std::min(c0 + ItemWidth - 1, k2);
    for (int p0 = c0; p0 <= c1; p0 += PanelWidth) {
      PackedPanel P;
      PackPanel(v, p0, std::min(p0 + PanelWidth - 1, c1), P);
      if (P.top > rhi) continue;
      ReducePackedByRows(v, P, rlo, rhi);
      UnpackPanel(v, P);
    }
  });
}

// Divides column c by the pivots of its rows, forms its pivot and checks it as the column
// path does; returns 1 when the factorisation must stop (the caller reports).
QZ_KERNEL int FinishColumn(double* cc, int c, const int* dp, double* pivots, int neq) {
  const int hc = ColumnHeight(dp, c);
  double g = 0.0;
  if (hc >= 1) g = ScaleByPivotsKernel(cc + 1, pivots + (neq - c + 1), hc);
  const double d = cc[0] - g;
  cc[0] = d;
  pivots[neq - c] = d;
  return !(d > 0.0) && Skyline.FrequencyShiftFlag == 0 ? 1 : 0;
}

// Factorises block k (columns k1 .. k2, in slot 1) after the earlier blocks have reduced it.
// Panel i is reduced by the finished panels before it, one at a time and in order, then
// factorised once panel i - 1 is. Each step is a fixed amount of work, so the numbers do not
// depend on which thread does it. No thread owns a panel: a thread takes the lowest panel
// whose next step can start, does its steps while they can, and lets it go, so the panels at
// the front (the ones every other panel waits for) never wait for one particular thread that
// the system has put aside. Progress and the pivot report stay on the calling thread.
// Returns 1 after a pivot that stops the factorisation.
int FactoriseBlockInPanels(double* slot1, int k1, int k2, const int* dp, double* pivots, int neq) {
  const SlotView self{slot1, k1, slot1, k1, dp};
  const int panels = (k2 - k1 + PanelWidth) / PanelWidth;
  // next[i]: the panel that reduces panel i next; i: panel i is to be factorised; i + 1: done.
  std::unique_ptr<std::atomic<int>[]> next(new std::atomic<int>[panels]);
  std::unique_ptr<std::atomic<int>[]> taken(new std::atomic<int>[panels]);
  for (int i = 0; i < panels; ++i) {
    const int p0 = k1 + i * PanelWidth;
    const int p1 = std::min(p0 + PanelWidth - 1, k2);
    int lowTop = p1;
    for (int c = p0; c <= p1; ++c) lowTop = std::min(lowTop, ColumnTopRow(dp, c));
    next[i].store(std::min(i, std::max(0, (lowTop - k1) / PanelWidth)), std::memory_order_relaxed);
    taken[i].store(0, std::memory_order_relaxed);
  }
  // The panels being reduced by the ones before them, in dense rows (see PackPanel).
  std::unique_ptr<PackedPanel[]> packs(new PackedPanel[panels]);
  std::atomic<int> finished{0};      // panels 0 .. finished - 1 are factorised
  std::atomic<int> failedColumn{0};  // first column with a pivot that stops the factorisation
  std::atomic<int> stop{0};          // the calling thread left (a cancelled run)
  std::atomic<int> sleepers{0};
  const std::thread::id caller = std::this_thread::get_id();
  int stepped = k1 - 1;              // last column whose progress step was made
  auto stepTo = [&](int c) {
    for (; stepped < std::min(c, k2); ++stepped) StepProgress();
  };
  std::mutex lock;
  std::condition_variable progressed;
  auto over = [&] { return failedColumn.load() != 0 || stop.load() != 0; };
  auto announce = [&] {
    if (sleepers.load() == 0) return;
    std::lock_guard<std::mutex> hold(lock);
    progressed.notify_all();
  };
  // Step j of panel i can start when panel j is finished (j < i), or panel i - 1 (j == i).
  auto ready = [&](int i, int j, int f) { return j < i ? f > j : f >= i; };
  // Does the steps of panel i that can start; 1 when a pivot stopped the factorisation.
  auto advance = [&](int i) {
    const int p0 = k1 + i * PanelWidth;
    const int p1 = std::min(p0 + PanelWidth - 1, k2);
    for (;;) {
      const int j = next[i].load(std::memory_order_relaxed);
      if (j > i || !ready(i, j, finished.load(std::memory_order_acquire)) || over()) return;
      if (j < i) {
        const int q0 = k1 + j * PanelWidth;
        PackedPanel& P = packs[i];
        if (!P.Packed()) {
          PackPanel(self, p0, p1, P);
          if (p1 < k2) {
            P.ahead = reinterpret_cast<const char*>(self.Col(p1 + 1));
            P.aheadEnd = reinterpret_cast<const char*>(self.Col(std::min(p1 + PanelWidth, k2)) + 1);
            P.aheadSlice = ((P.aheadEnd - P.ahead) / (i - j) + 63) / 64 * 64;
          }
        }
        for (const char* e = std::min(P.ahead + P.aheadSlice, P.aheadEnd); P.ahead < e; P.ahead += 64)
          __builtin_prefetch(P.ahead, 0, 2);
        ReducePackedByRows(self, P, q0, q0 + PanelWidth - 1);
        next[i].store(j + 1, std::memory_order_relaxed);
        // Only panel i - 1 is left to reduce this one: the rows above it are final, and their
        // part of the panel's own factorisation can be formed while panel i - 1 is in work.
        if (j + 1 == i - 1) {
          FoldRows(P, p0 - PanelWidth, dp, pivots, neq);
          // Those rows are the panel's final values once divided: they go back now, and only
          // the last rows wait for the factorisation of the panel.
          WriteRowsBack(self, P, p0 - PanelWidth, p1);
          P.written = p0 - PanelWidth;
        }
        continue;
      }
      // Only this thread touches the panel now: the rows above it are final and their pivots
      // known, so the panel is factorised.
      PackedPanel& P = packs[i];
      if (!P.Packed()) PackPanel(self, p0, p1, P);
      FoldRows(P, p0, dp, pivots, neq);
      if (const int failed = FactorisePackedPanel(self, P, pivots, neq)) {
        failedColumn.store(failed);
        announce();
        return;
      }
      next[i].store(i + 1, std::memory_order_relaxed);
      finished.store(i + 1, std::memory_order_release);
      announce();
      return;
    }
  };
  const int threads = EngineThreadCount();
  // How far past the front a thread looks for work; it changes only who does what.
  const int window = 4 * threads + 8;
  // Takes panel i when its next step can start and no other thread holds it.
  auto take = [&](int i, int f) {
    if (taken[i].load(std::memory_order_relaxed) != 0) return false;
    const int j = next[i].load(std::memory_order_relaxed);
    if (j > i || !ready(i, j, f)) return false;
    int free = 0;
    if (!taken[i].compare_exchange_strong(free, 1, std::memory_order_acquire)) return false;
    advance(i);
    taken[i].store(0, std::memory_order_release);
    return true;
  };
  auto run = [&] {
    const bool onCaller = std::this_thread::get_id() == caller;
    for (;;) {
      const int f = finished.load(std::memory_order_acquire);
      if (f >= panels || over()) return;
      if (onCaller) stepTo(k1 + f * PanelWidth - 1);
      const int last = std::min(panels, f + window);
      bool did = false;
      for (int i = f; i < last && !did; ++i) did = take(i, f);
      if (did) continue;
      // Nothing can start before another panel is finished: spin briefly, then sleep, so
      // that on a busy machine the processor goes to the threads doing the work.
      for (int spin = 0; spin < 200 && finished.load(std::memory_order_acquire) == f && !over(); ++spin) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
      }
      if (finished.load(std::memory_order_acquire) != f) continue;
      std::unique_lock<std::mutex> hold(lock);
      sleepers.fetch_add(1);
      // The caller wakes now and then for the progress bar and the Escape prompt.
      progressed.wait_for(hold, std::chrono::milliseconds(onCaller ? 20 : 200),
                          [&] { return finished.load() != f || over(); });
      sleepers.fetch_sub(1);
    }
  };
  try {
    ParallelFor(threads, [&](int) {
      if (std::this_thread::get_id() != caller) {
        run();
        return;
      }
      try {
        run();
      } catch (...) {
        stop.store(1);
        announce();
        throw;
      }
    });
  } catch (...) {
    stop.store(1);
    throw;
  }
  // A stopped factorisation leaves every column in the profile as far as it got.
  for (int i = 0; i < panels; ++i)
    if (packs[i].Packed()) UnpackPanel(self, packs[i]);
  const int failed = failedColumn.load();
  stepTo(failed != 0 ? failed : k2);
  if (failed == 0) return 0;
  const double d = pivots[neq - failed];
  Skyline.FailedEquation = failed;
  Skyline.FailedPivot = d;
  ReportNonPositivePivot(failed, d);
  return 1;
}

// Whether the panels pay off: very narrow profiles are left to the column-by-column path.
bool UsePanels(const int* dp, int neq) {
  if (Skyline.FactorisationPath == 1) return false;
  if (Skyline.FactorisationPath == 2) return true;
  if (neq < 96) return false;
  const double meanHeight = static_cast<double>(DP(dp, neq + 1) - DP(dp, 1) - neq) / neq;
  return meanHeight >= 16.0;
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

namespace {

// The blocks of an out-of-core factorisation in the order it takes them: block k to be
// factorised, then the earlier blocks kb .. k - 1 that reduce it, for k = 1 .. NBK. While one
// is in work a reader thread reads the next one from the block file into a third buffer
// beside the two slots, so the reading overlaps the reduction. A block that one of the
// buffers already holds as it is in the file (the block just factorised and written, above
// all) is not read again. Only where the blocks lie changes, not the arithmetic.
class BlockStream {
 public:
  BlockStream(double* slot1, double* slot2, const int* dp, int unit) : unit_(unit), bytes_(8 * Skyline.BlockSize) {
    const int nbk = Skyline.NBK;
    for (int k = 1; k <= nbk; ++k) {
      order_.push_back(k);
      if (k >= 2)
        for (int j = FirstBlockNeeded(k, dp); j <= k - 1; ++j) order_.push_back(j);
    }
    spare_.reset(new (std::nothrow) double[static_cast<size_t>(Skyline.BlockSize)]);
    data_[0] = slot1;
    data_[1] = slot2;
    data_[2] = spare_.get();
    count_ = spare_ ? 3 : 2;
    for (int s = 1; s <= 2; ++s) holds_[s - 1] = Skyline.CachedUnit[s] == unit ? Skyline.CachedBlock[s] : 0;
  }
  BlockStream(const BlockStream&) = delete;
  BlockStream& operator=(const BlockStream&) = delete;
  // The slots are left as the cache says: what they hold as it is in the file.
  ~BlockStream() {
    Settle();
    for (int s = 1; s <= 2; ++s) {
      Skyline.CachedBlock[s] = holds_[s - 1];
      Skyline.CachedUnit[s] = holds_[s - 1] != 0 ? unit_ : 0;
    }
  }
  int Size() const { return static_cast<int>(order_.size()); }
  int Block(int n) const { return order_[n]; }
  // The buffer of the n-th block of the order (taken in increasing n), in use until Release;
  // a block to be factorised is marked as no longer the file's.
  int Take(int n, bool changes) {
    int b = Holding(order_[n]);
    if (b < 0) {
      Settle();
      b = Holding(order_[n]);
    }
    if (b < 0) {
      b = Victim(n, n);
      ReadBlockAt(PrepareBlockRead(unit_), data_[b], Position(order_[n]), bytes_);
      holds_[b] = order_[n];
    }
    busy_[b] = true;
    if (changes) holds_[b] = 0;
    Prefetch(n);
    return b;
  }
  double* Data(int b) const { return data_[b]; }
  void Release(int b) { busy_[b] = false; }
  // Buffer b (in use) holds block k as written to the file now.
  void Written(int b, int k) {
    holds_[b] = k;
    busy_[b] = false;
  }

 private:
  int64_t Position(int k) const { return static_cast<int64_t>(k - 1) * bytes_; }
  int Holding(int k) const {
    for (int b = 0; b < count_; ++b)
      if (holds_[b] == k && !busy_[b]) return b;
    return -1;
  }
  // The next use after n of what buffer b holds (Size() when none).
  int NextUse(int b, int n) const {
    for (int m = n + 1; m < Size(); ++m)
      if (order_[m] == holds_[b]) return m;
    return Size();
  }
  // The free buffer whose block is wanted again last after place n, when that is after place
  // `notBefore`; -1 when there is none.
  int Victim(int n, int notBefore) const {
    int best = -1, bestUse = -1;
    for (int b = 0; b < count_; ++b) {
      if (busy_[b] || (pending_.valid() && b == pendingBuffer_)) continue;
      const int use = holds_[b] == 0 ? Size() + 1 : NextUse(b, n);
      if (use > bestUse) {
        best = b;
        bestUse = use;
      }
    }
    return bestUse > notBefore ? best : -1;
  }
  // Starts reading the first block after place `now` that no buffer holds, into a buffer not
  // wanted before it.
  void Prefetch(int now) {
    if (pending_.valid()) return;
    int n = now + 1;
    while (n < Size() && Holding(order_[n]) >= 0) ++n;
    if (n >= Size()) return;
    const int b = Victim(now, n);
    if (b < 0) return;
    holds_[b] = 0;
    double* to = data_[b];
    const BlockFileView file = PrepareBlockRead(unit_);
    const int64_t at = Position(order_[n]), bytes = bytes_;
    try {
      pending_ = std::async(std::launch::async, [file, to, at, bytes] { ReadBlockAt(file, to, at, bytes); });
    } catch (const std::system_error&) {
      ReadBlockAt(file, to, at, bytes);  // no thread to be had: read it now
      holds_[b] = order_[n];
      return;
    }
    pendingIndex_ = n;
    pendingBuffer_ = b;
  }
  // Waits for the read in progress, if any.
  void Settle() {
    if (!pending_.valid()) return;
    pending_.get();
    holds_[pendingBuffer_] = order_[pendingIndex_];
  }

  const int unit_;
  const int64_t bytes_;
  std::vector<int> order_;
  std::unique_ptr<double[]> spare_;
  double* data_[3] = {nullptr, nullptr, nullptr};
  int holds_[3] = {0, 0, 0};
  bool busy_[3] = {false, false, false};
  int count_ = 2;
  std::future<void> pending_;
  int pendingIndex_ = -1, pendingBuffer_ = -1;
};

}  // namespace

int SolveSkyline(double* slot1, double* slot2, const int* dp, double*, double* pivots, int unit) {
  if (SparseSolverActive(unit)) return SparseFactorise(pivots);
  const int neq = Skyline.NEQ;
  const int nbk = Skyline.NBK;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  const bool panels = UsePanels(dp, neq);
  std::unique_ptr<BlockStream> stream;
  if (nbk >= 2) stream.reset(new BlockStream(slot1, slot2, dp, unit));
  int n = 0;  // place in the stream's order
  for (int k = 1; k <= nbk; ++k) {
    const int k1 = first[k], k2 = first[k + 1] - 1;
    int target = -1;
    double* block = slot1;
    if (stream) {
      target = stream->Take(n++, true);
      block = stream->Data(target);
    }
    const int64_t base = DP(dp, k1);
    // The earlier blocks that reduce this one, in order.
    while (stream && n < stream->Size() && stream->Block(n) < k) {
      const int j = stream->Block(n);
      const int source = stream->Take(n++, false);
      const double* rows = stream->Data(source);
      const int fj = first[j], lj = first[j + 1] - 1;
      if (panels) {
        ReduceBlockByRows(SlotView{block, k1, rows, fj, dp}, k1, k2, fj, lj);
      } else {
        for (int c = k1; c <= k2; ++c) {
          const int tc = ColumnTopRow(dp, c);
          if (tc > lj) continue;
          double* cc = block + (DP(dp, c) - base);
          ReduceColumnRows(cc, c, tc, std::max(tc, fj), lj, rows, fj, dp);
        }
      }
      stream->Release(source);
    }
    if (panels) {
      if (FactoriseBlockInPanels(block, k1, k2, dp, pivots, neq)) return 1;
    } else {
      for (int c = k1; c <= k2; ++c) {
        StepProgress();
        const int hc = ColumnHeight(dp, c);
        const int tc = c - hc;
        double* cc = block + (DP(dp, c) - base);
        if (c - 1 >= std::max(tc, k1)) ReduceColumnRows(cc, c, tc, std::max(tc, k1), c - 1, block, k1, dp);
        if (FinishColumn(cc, c, dp, pivots, neq)) {
          const double d = pivots[neq - c];
          Skyline.FailedEquation = c;
          Skyline.FailedPivot = d;
          ReportNonPositivePivot(c, d);
          return 1;
        }
      }
    }
    if (stream) {
      WriteStiffnessBlock(block, k, Skyline.BlockSize, unit, 0);
      stream->Written(target, k);
    }
  }
  return 0;
}

namespace {

// The solution over nbk blocks whose first columns are `first`; with two or more blocks each
// is read from `unit` into `slot`.
QZ_KERNEL void SolveOverBlocks(double* slot, const int* dp, double* v, const double* pivots, int neq, int n, int unit,
                     int nbk, const std::vector<int>& first) {
  const int64_t B = Skyline.BlockSize;
  for (int l = 0; l < n; ++l) ReverseVector(v + static_cast<int64_t>(l) * neq, neq);
  // Forward reduction: v(c) -= sum l(r, c) v(r); with v reversed, the rows above c follow
  // v(c) in memory exactly as the entries follow the diagonal in the column.
  for (int k = 1; k <= nbk; ++k) {
    if (nbk >= 2) ReadStiffnessBlock(slot, k, B, unit, 1);
    const int64_t base = DP(dp, first[k]);
    for (int c = first[k]; c < first[k + 1]; ++c) {
      const int hc = ColumnHeight(dp, c);
      if (hc < 1) continue;
      const double* cc = slot + (DP(dp, c) - base);
      int l = 0;
      // Several right-hand sides (the subspace vectors) four at a time.
      for (; l + 4 <= n; l += 4) {
        const double* rows[4];
        double dots[4];
        for (int q = 0; q < 4; ++q) rows[q] = v + static_cast<int64_t>(l + q) * neq + (neq - c + 1);
        DotKernel4(cc + 1, rows, hc, dots);
        for (int q = 0; q < 4; ++q) v[static_cast<int64_t>(l + q) * neq + (neq - c)] -= dots[q];
      }
      for (; l < n; ++l) {
        double* vr = v + static_cast<int64_t>(l) * neq;
        vr[neq - c] -= DotKernel(cc + 1, vr + (neq - c + 1), hc);
      }
    }
  }
  // Division by the pivots, guarded like the rest of the engine.
  for (int l = 0; l < n; ++l) {
    double* vr = v + static_cast<int64_t>(l) * neq;
    DivideVectorsGuarded(vr, vr, pivots, neq);
  }
  if (neq > 1) {
    for (int k = nbk; k >= 1; --k) {
      if (nbk >= 2) ReadStiffnessBlock(slot, k, B, unit, 1);
      const int64_t base = DP(dp, first[k]);
      for (int c = first[k + 1] - 1; c >= first[k]; --c) {
        const int hc = ColumnHeight(dp, c);
        if (hc < 1) continue;
        const double* cc = slot + (DP(dp, c) - base);
        int l = 0;
        for (; l + 4 <= n; l += 4) {
          double* rows[4];
          double scale[4];
          for (int q = 0; q < 4; ++q) {
            double* vr = v + static_cast<int64_t>(l + q) * neq;
            rows[q] = vr + (neq - c + 1);
            scale[q] = vr[neq - c];
          }
          AxpyKernel4(rows, cc + 1, scale, hc);
        }
        for (; l < n; ++l) {
          double* vr = v + static_cast<int64_t>(l) * neq;
          AxpyKernel(vr + (neq - c + 1), cc + 1, vr[neq - c], hc);
        }
      }
    }
  }
  for (int l = 0; l < n; ++l) ReverseVector(v + static_cast<int64_t>(l) * neq, neq);
}

}  // namespace

void ReduceAndBackSubstitute(double* slot, const int* dp, double* v, const double* pivots,
                             int neq, int n, int unit) {
  if (neq <= 0 || n <= 0) return;
  if (SparseSolverActive(unit)) return SparseSolve(v, neq, n);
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
  if (SparseSolverActive(unit)) return 0;  // the factor is not a profile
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

std::string NonPositivePivotDetail(int equation, double pivot) {
  return " Equation " + FieldI(equation, 7) + " has the nonpositive pivot of " + FieldE(pivot, 12, 4);
}

void ReportNonPositivePivot(int equation, double pivot) {
  const char* stop = " STOP - Stiffness matrix not positive definite";
  std::string detail = NonPositivePivotDetail(equation, pivot);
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
