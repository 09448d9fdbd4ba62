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
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Parallel.h"
#include "engine/util.h"
#include "engine/solver_services.h"

SkylineControl Skyline;

void ResetSkylineControl() { Skyline = SkylineControl(); }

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
#elif defined(__GNUC__)
#define QZ_UNROLL_ROWS _Pragma("GCC unroll 4")
#else
#define QZ_UNROLL_ROWS
#endif

typedef long long Lanes4 __attribute__((vector_size(32)));

// Unaligned loads of four doubles.
#define LOAD4(dst, p) std::memcpy(&(dst), (p), sizeof(Vec4))

// The sums of the lanes of a, b, c and d, each added as (0 + 1) + (2 + 3).
#if defined(__clang__)
#define SHUFFLE4(a, b, i, j, k, l) __builtin_shufflevector(a, b, i, j, k, l)
#else
#define SHUFFLE4(a, b, i, j, k, l) __builtin_shuffle(a, b, Lanes4{i, j, k, l})
#endif
QZ_INLINE void LaneSums(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d, double* out) {
  const Vec4 ab = SHUFFLE4(a, b, 0, 4, 2, 6) + SHUFFLE4(a, b, 1, 5, 3, 7);  // a01 b01 a23 b23
  const Vec4 cd = SHUFFLE4(c, d, 0, 4, 2, 6) + SHUFFLE4(c, d, 1, 5, 3, 7);  // c01 d01 c23 d23
  const Vec4 sum = SHUFFLE4(ab, cd, 0, 1, 4, 5) + SHUFFLE4(ab, cd, 2, 3, 6, 7);
  std::memcpy(out, &sum, sizeof sum);
}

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
// Columns are taken in panels of PanelWidth, each cut into groups of GroupWidth. The finished
// panels before a panel reduce it one after another (any thread may take the next step of any
// panel whose step can start); inside the panel the groups follow each other, and earlier
// blocks reduce a whole block ItemWidth columns per parallel item. A group is reduced by tiles of
// TileRows consecutive rows: the dot products of the tile's rows with the group's columns over
// the rows that all of them share are formed together, so that each loaded column entry
// serves several products, and the few rows that only some of them share are added one by one.
// The division of the work depends only on the profile and the block layout, never on the
// number of threads, so every thread count gives the same numbers.

constexpr int GroupWidth = 4;
constexpr int TileRows = 3;
// Narrow panels keep the step that every later panel waits for (the reduction of a panel by
// the one just before it, and its own factorisation) short, so many panels are in work at once.
constexpr int PanelWidth = 12;  // a multiple of TileRows and GroupWidth: tiles and groups are whole
constexpr int ItemWidth = 48;   // columns of one parallel item of an earlier block's reduction
constexpr int MaxGroups = ItemWidth / GroupWidth;
static_assert(PanelWidth % TileRows == 0 && PanelWidth % GroupWidth == 0 && PanelWidth <= ItemWidth);
static_assert(ItemWidth % GroupWidth == 0);

// acc[i][j] = sum over k < n of r[i][k] * c[j][k], for three row columns and four columns.
// With windows, the products from entry n / 4 * 4 on are taken from the window copies wr and
// wc instead, `span` entries of each (a multiple of four), which hold zeros past each column's
// own end; without, the one to three last products below n are taken alone.
QZ_INLINE void TileKernel(const double* const* r, const double* const* c, int n, bool windows, int span,
                          const double* const* wr, const double* const* wc, double acc[TileRows][GroupWidth]) {
  Vec4 a00 = {0, 0, 0, 0}, a01 = a00, a02 = a00, a03 = a00;
  Vec4 a10 = a00, a11 = a00, a12 = a00, a13 = a00;
  Vec4 a20 = a00, a21 = a00, a22 = a00, a23 = a00;
  const double *r0 = r[0], *r1 = r[1], *r2 = r[2];
  const double *c0 = c[0], *c1 = c[1], *c2 = c[2], *c3 = c[3];
  int k = 0;
  Vec4 x0, x1, x2, y;
#define QZ_TILE_STEP(R0, R1, R2, C0, C1, C2, C3, at) \
  LOAD4(x0, R0 + (at));                                \
  LOAD4(x1, R1 + (at));                                \
  LOAD4(x2, R2 + (at));                                \
  LOAD4(y, C0 + (at));                                 \
  a00 += x0 * y;                                       \
  a10 += x1 * y;                                       \
  a20 += x2 * y;                                       \
  LOAD4(y, C1 + (at));                                 \
  a01 += x0 * y;                                       \
  a11 += x1 * y;                                       \
  a21 += x2 * y;                                       \
  LOAD4(y, C2 + (at));                                 \
  a02 += x0 * y;                                       \
  a12 += x1 * y;                                       \
  a22 += x2 * y;                                       \
  LOAD4(y, C3 + (at));                                 \
  a03 += x0 * y;                                       \
  a13 += x1 * y;                                       \
  a23 += x2 * y;
  for (; k + 4 <= n; k += 4) {
    QZ_TILE_STEP(r0, r1, r2, c0, c1, c2, c3, k)
  }
  if (windows) {
    for (int w = 0; w < span; w += 4) {
      QZ_TILE_STEP(wr[0], wr[1], wr[2], wc[0], wc[1], wc[2], wc[3], w)
    }
    k = n;
  }
#undef QZ_TILE_STEP
  LaneSums(a00, a01, a02, a03, acc[0]);
  LaneSums(a10, a11, a12, a13, acc[1]);
  LaneSums(a20, a21, a22, a23, acc[2]);
  for (int i = 0; i < TileRows; ++i)
    for (int j = 0; j < GroupWidth; ++j) {
      double s = acc[i][j];
      for (int q = k; q < n; ++q) s += r[i][q] * c[j][q];
      acc[i][j] = s;
    }
}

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

// A group of at most GroupWidth columns and their top rows.
struct ColumnGroup {
  int g0 = 0, width = 0;
  int tops[GroupWidth] = {};
  int lowTop = 0;
};

ColumnGroup MakeGroup(const int* dp, int g0, int g1) {
  ColumnGroup g;
  g.g0 = g0;
  g.width = g1 - g0 + 1;
  g.lowTop = g1;
  for (int j = 0; j < g.width; ++j) {
    g.tops[j] = ColumnTopRow(dp, g0 + j);
    g.lowTop = std::min(g.lowTop, g.tops[j]);
  }
  return g;
}

// Reduces the group's columns by the rows r0 .. r2 of one tile, all of which lie before the
// group: u(r, c) -= sum over the shared rows s < r of l(s, r) u(s, c). The rows before r0 must
// have reduced the columns already.
QZ_INLINE void ReduceGroupTile(const SlotView& v, const ColumnGroup& g, int r0, int r2) {
  const int* dp = v.dp;
  bool full = g.width == GroupWidth && r2 == r0 + TileRows - 1;
  for (int j = 0; full && j < g.width; ++j) full = g.tops[j] <= r0;
  if (!full) {
    for (int j = 0; j < g.width; ++j) {
      const int c = g.g0 + j;
      const int lo = std::max(r0, g.tops[j]);
      if (lo > r2) continue;
      double* cc = v.Col(c);
      for (int r = lo; r <= r2; ++r) {
        const int n = std::min(ColumnHeight(dp, r), r - g.tops[j]);
        if (n <= 0) continue;
        cc[c - r] -= DotKernel(v.Row(r) + 1, cc + (c - r) + 1, n);
      }
    }
    return;
  }
  // Rows r0 .. r0 + 2 with every column of the group reaching above r0.
  int rowTop[TileRows];
  int shared = g.tops[0];  // highest top of the seven columns: rows shared by all from here
  for (int i = 0; i < TileRows; ++i) {
    rowTop[i] = ColumnTopRow(dp, r0 + i);
    shared = std::max(shared, rowTop[i]);
  }
  for (int j = 0; j < g.width; ++j) shared = std::max(shared, g.tops[j]);
  shared = std::min(shared, r0);
  // Entry of row s in column x is at x - s: the shared rows r0 - 1 down to `shared` start
  // at offset x - r0 + 1 in every column.
  const double* rp[TileRows];
  double* cp[GroupWidth];
  for (int i = 0; i < TileRows; ++i) rp[i] = v.Row(r0 + i) + (i + 1);
  for (int j = 0; j < GroupWidth; ++j) cp[j] = v.Col(g.g0 + j) + (g.g0 + j - r0 + 1);
  const int n = r0 - shared;
  // The tile's own entries are read before the products are formed, so that fetching them
  // (the first touch of these rows in the panel) overlaps the kernel instead of following it.
  double u[GroupWidth][TileRows];
  for (int j = 0; j < GroupWidth; ++j) {
    const double* cc = cp[j] - 1;  // row r0 of column j
    for (int i = 0; i < TileRows; ++i) u[j][i] = cc[-i];
    // The next tiles' entries lie below in memory, where the streams of the kernel do not run
    // (rows r0 + 8 and r0 + 16, when the column still holds them).
    if (g.g0 + j - r0 >= 16) {
      __builtin_prefetch(cc - 8, 1);
      __builtin_prefetch(cc - 16, 1);
    }
  }
  // Past the rows all seven share, most pairs share a few more (the tops of neighbouring
  // columns differ by a few rows): those are taken in windows of four inside the kernel, from
  // the entry n / 4 * 4 on, unless they run long. A column whose entries end inside the windows
  // is read from a copy padded with zeros, so nothing past its end is read (the next column's
  // entries may be another thread's to change) and its products past its end are zero.
  int rowEnd[TileRows], colEnd[GroupWidth];
  int rowReach = n, colReach = n;
  for (int i = 0; i < TileRows; ++i) rowReach = std::max(rowReach, rowEnd[i] = r0 - std::min(rowTop[i], r0));
  for (int j = 0; j < GroupWidth; ++j) colReach = std::max(colReach, colEnd[j] = r0 - g.tops[j]);
  const int reach = std::min(rowReach, colReach);
  const bool windows = reach - n <= 16;
  const int from = n / 4 * 4;
  const int span = (reach - from + 3) / 4 * 4;
  constexpr int kMostSpan = 24;  // 3 + 16, rounded up to whole windows
  double pads[TileRows + GroupWidth][kMostSpan];
  const double* wr[TileRows] = {};
  const double* wc[GroupWidth] = {};
  auto window = [&](const double* p, int end, double* pad) -> const double* {
    if (end >= from + span) return p + from;
    const int have = end - from;
    for (int t = 0; t < have; ++t) pad[t] = p[from + t];
    for (int t = have; t < span; ++t) pad[t] = 0.0;
    return pad;
  };
  if (windows) {
    for (int i = 0; i < TileRows; ++i) wr[i] = window(rp[i], rowEnd[i], pads[i]);
    for (int j = 0; j < GroupWidth; ++j) wc[j] = window(cp[j], colEnd[j], pads[TileRows + j]);
  }
  double acc[TileRows][GroupWidth];
  TileKernel(rp, cp, n, windows, span, wr, wc, acc);
  double lower[TileRows][TileRows] = {};  // l(q, r) of the tile's rows, q < r
  for (int i = 1; i < TileRows; ++i) {
    const double* lr = v.Row(r0 + i);
    for (int q = 0; q < i; ++q)
      if (r0 + q >= rowTop[i]) lower[i][q] = lr[i - q];
  }
  for (int j = 0; j < GroupWidth; ++j) {
    for (int i = 0; i < TileRows; ++i) {
      // Rows above `shared` that this pair still shares.
      const int pairTop = std::max(rowTop[i], g.tops[j]);
      double sum = acc[i][j];
      if (pairTop < shared && !windows) sum += DotKernel(rp[i] + n, cp[j] + n, shared - pairTop);
      // Rows of the tile itself above r0 + i.
      for (int q = 0; q < i; ++q) sum += lower[i][q] * u[j][q];
      u[j][i] -= sum;
    }
    double* cc = cp[j] - 1;
    for (int i = 0; i < TileRows; ++i) cc[-i] = u[j][i];
  }
}

// Reduces the columns c0 .. c1 by the rows rlo .. rhi (all before c0), group by group within
// each tile of rows, so a tile's rows are loaded once for all the groups. The tiles lie on a
// grid that starts at rlo.
QZ_KERNEL void ReduceColumnsByRows(const SlotView& v, int c0, int c1, int rlo, int rhi) {
  ColumnGroup groups[MaxGroups];
  int count = 0;
  int lowTop = c1;
  for (int g0 = c0; g0 <= c1 && count < MaxGroups; g0 += GroupWidth) {
    groups[count] = MakeGroup(v.dp, g0, std::min(g0 + GroupWidth - 1, c1));
    lowTop = std::min(lowTop, groups[count].lowTop);
    ++count;
  }
  if (lowTop > rhi) return;
  int r0 = rlo;
  if (lowTop > rlo) r0 = rlo + (lowTop - rlo) / TileRows * TileRows;
  for (; r0 <= rhi; r0 += TileRows) {
    const int r2 = std::min(r0 + TileRows - 1, rhi);
    for (int k = 0; k < count; ++k)
      if (groups[k].lowTop <= r2) ReduceGroupTile(v, groups[k], r0, r2);
  }
}

// ---- reduction of a panel held in dense rows -------------------------------------------
//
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
  double* Row(int s) const { return reinterpret_cast<double*>(store.get()) + static_cast<int64_t>(p0 - 1 - s) * PanelWidth; }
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

// Copies the dense rows back into the columns (their rows inside the profile only).
void UnpackPanel(const SlotView& v, PackedPanel& P) {
  const int* dp = v.dp;
  const double* data = reinterpret_cast<const double*>(P.store.get());
  const int width = P.p1 - P.p0 + 1;
  double* to[PanelWidth];
  int have[PanelWidth];
  int all = P.height;
  for (int j = 0; j < width; ++j) {
    const int c = P.p0 + j;
    have[j] = P.p0 - ColumnTopRow(dp, c);
    to[j] = v.Col(c) + (c - P.p0 + 1);
    all = std::min(all, have[j]);
  }
  all = std::max(all, 0);
  if (width == PanelWidth) {
    for (int t = 0; t < all; ++t) {
      const double* row = data + static_cast<int64_t>(t) * PanelWidth;
      for (int j = 0; j < PanelWidth; ++j) to[j][t] = row[j];
    }
  } else {
    all = 0;
  }
  for (int j = 0; j < width; ++j)
    for (int t = all; t < have[j]; ++t) to[j][t] = data[static_cast<int64_t>(t) * PanelWidth + j];
  P.store.reset();
}

// acc[m] += sum over t0 <= t < t1 of a[m][t] * row t of `b`, for R reducing columns at once.
template <int R>
QZ_INLINE void PanelProduct(const double* const* a, const double* b, int t0, int t1, Vec4 acc[][PackVectors]) {
  Vec4 s[R][PackVectors];
  QZ_UNROLL_ROWS
  for (int m = 0; m < R; ++m) {
    s[m][0] = acc[m][0];
    s[m][1] = acc[m][1];
    s[m][2] = acc[m][2];
  }
  const Vec4* row = reinterpret_cast<const Vec4*>(b) + static_cast<int64_t>(t0) * PackVectors;
  for (int t = t0; t < t1; ++t, row += PackVectors) {
    const Vec4 b0 = row[0], b1 = row[1], b2 = row[2];
    // Unrolled, so that the sums stay in registers.
    QZ_UNROLL_ROWS
    for (int m = 0; m < R; ++m) {
      const double x = a[m][t];
      const Vec4 xv = {x, x, x, x};
      s[m][0] += xv * b0;
      s[m][1] += xv * b1;
      s[m][2] += xv * b2;
    }
  }
  QZ_UNROLL_ROWS
  for (int m = 0; m < R; ++m) {
    acc[m][0] = s[m][0];
    acc[m][1] = s[m][1];
    acc[m][2] = s[m][2];
  }
}
static_assert(PackVectors == 3, "PanelProduct takes three vectors per row");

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
        continue;
      }
      if (packs[i].Packed()) UnpackPanel(self, packs[i]);
      // Only this thread touches the panel now; its columns are finished in order.
      for (int g0 = p0; g0 <= p1; g0 += GroupWidth) {
        const int g1 = std::min(g0 + GroupWidth - 1, p1);
        if (g0 > p0) ReduceColumnsByRows(self, g0, g1, p0, g0 - 1);
        for (int c = g0; c <= g1; ++c) {
          const int tc = ColumnTopRow(dp, c);
          double* cc = self.Col(c);
          if (c - 1 >= std::max(tc, g0)) ReduceColumnRows(cc, c, tc, std::max(tc, g0), c - 1, slot1, k1, dp);
          if (FinishColumn(cc, c, dp, pivots, neq)) {
            failedColumn.store(c);
            announce();
            return;
          }
        }
      }
      next[i].store(i + 1, std::memory_order_relaxed);
      finished.store(i + 1, std::memory_order_release);
      announce();
      return;
    }
  };
  // How far past the front a thread looks for work; it changes only who does what.
  const int window = 4 * EngineThreadCount() + 8;
  auto run = [&] {
    const bool onCaller = std::this_thread::get_id() == caller;
    for (;;) {
      const int f = finished.load(std::memory_order_acquire);
      if (f >= panels || over()) return;
      if (onCaller) stepTo(k1 + f * PanelWidth - 1);
      bool did = false;
      const int last = std::min(panels, f + window);
      for (int i = f; i < last && !did; ++i) {
        if (taken[i].load(std::memory_order_relaxed) != 0) continue;
        const int j = next[i].load(std::memory_order_relaxed);
        if (j > i || !ready(i, j, f)) continue;
        int free = 0;
        if (!taken[i].compare_exchange_strong(free, 1, std::memory_order_acquire)) continue;
        advance(i);
        taken[i].store(0, std::memory_order_release);
        did = true;
      }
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
    ParallelFor(EngineThreadCount(), [&](int) {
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

int SolveSkyline(double* slot1, double* slot2, const int* dp, double*, double* pivots, int unit) {
  const int neq = Skyline.NEQ;
  const int nbk = Skyline.NBK;
  const int64_t B = Skyline.BlockSize;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  Skyline.FailedEquation = 0;
  Skyline.FailedPivot = 0.0;
  const bool panels = UsePanels(dp, neq);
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
    if (panels) {
      if (k >= 2)
        for (int j = kb; j <= k - 1; ++j) {
          ReadStiffnessBlock(slot2, j, B, unit, 2);
          const int fj = first[j], lj = first[j + 1] - 1;
          ReduceBlockByRows(SlotView{slot1, k1, slot2, fj, dp}, k1, k2, fj, lj);
        }
      if (FactoriseBlockInPanels(slot1, k1, k2, dp, pivots, neq)) return 1;
      if (nbk >= 2) WriteStiffnessBlock(slot1, k, B, unit, 1);
      continue;
    }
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
      if (FinishColumn(cc, c, dp, pivots, neq)) {
        const double d = pivots[neq - c];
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
QZ_KERNEL void SolveOverBlocks(double* slot, const int* dp, double* v, const double* pivots, int neq, int n, int unit,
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
