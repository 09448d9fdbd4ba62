// Tiled level-3 BLAS and blocked Cholesky on the engine's threads (see ThreadedBlas.h).
//
// The routines below take the Fortran names of the BLAS, so that the sparse library's calls
// reach them first; each one hands its call on to the system's routine of the same name
// (found past this program with dlsym) unless a scope is open on the calling thread and the
// call is large enough to split. A split call is cut into tiles whose shapes follow from the
// call's sizes alone; each tile is a call of the system's routine on one thread.
#include "engine/ThreadedBlas.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/Parallel.h"

namespace {

// The system's routines have the signatures of the engine's own.
using Gemm = decltype(&dgemm_);
using Syrk = decltype(&dsyrk_);
using Trsm = decltype(&dtrsm_);
using Potrf = decltype(&dpotrf_);

// The system's routines, past this program in the search order.
struct SystemBlas {
  Gemm gemm = nullptr;
  Syrk syrk = nullptr;
  Trsm trsm = nullptr;
  Potrf potrf = nullptr;
  SystemBlas() {
    gemm = reinterpret_cast<Gemm>(dlsym(RTLD_NEXT, "dgemm_"));
    syrk = reinterpret_cast<Syrk>(dlsym(RTLD_NEXT, "dsyrk_"));
    trsm = reinterpret_cast<Trsm>(dlsym(RTLD_NEXT, "dtrsm_"));
    potrf = reinterpret_cast<Potrf>(dlsym(RTLD_NEXT, "dpotrf_"));
  }
  bool All() const { return gemm && syrk && trsm && potrf; }
};

const SystemBlas& System() {
  static const SystemBlas blas;
  return blas;
}

[[noreturn]] void Missing(const char* name) {
  std::fprintf(stderr, "qzana: the system's BLAS has no %s\n", name);
  std::abort();
}

// Tile sizes and the least work worth splitting: fixed, so that the tiles of a call never
// depend on the thread count.
constexpr int GemmTile = 192;
constexpr int SyrkTile = 128;
constexpr int TrsmTile = 128;
constexpr int PotrfBlock = 128;
constexpr double SplitFlops = 2.0e7;

std::atomic<int> OpenScopes{0};
std::atomic<std::thread::id> ScopeThread{};
thread_local int InTile = 0;

std::atomic<long> SplitGemm{0}, SplitSyrk{0}, SplitTrsm{0}, SplitPotrf{0};

bool Splitting() {
  return OpenScopes.load(std::memory_order_relaxed) > 0 && InTile == 0 &&
         ScopeThread.load(std::memory_order_relaxed) == std::this_thread::get_id() && System().All();
}

bool Is(const char* c, char upper) { return *c == upper || *c == upper - 'A' + 'a'; }
bool Transposed(const char* c) { return Is(c, 'T') || Is(c, 'C'); }

int Tiles(int n, int tile) { return (n + tile - 1) / tile; }

// Runs body(t) for every tile t, each on one thread, with the tiles' own calls going straight
// to the system's routines.
template <class Body>
void ForTiles(int count, const Body& body) {
  ParallelFor(count, [&](int t) {
    ++InTile;
    body(t);
    --InTile;
  });
}

void TiledGemm(const char* ta, const char* tb, int m, int n, int k, double alpha, const double* a, int lda,
               const double* b, int ldb, double beta, double* c, int ldc) {
  const Gemm gemm = System().gemm;
  const int mt = Tiles(m, GemmTile), nt = Tiles(n, GemmTile);
  const bool at = Transposed(ta), bt = Transposed(tb);
  ForTiles(mt * nt, [&](int t) {
    const int i0 = (t % mt) * GemmTile, j0 = (t / mt) * GemmTile;
    const int mi = std::min(GemmTile, m - i0), nj = std::min(GemmTile, n - j0);
    const double* ai = at ? a + static_cast<long>(i0) * lda : a + i0;
    const double* bj = bt ? b + j0 : b + static_cast<long>(j0) * ldb;
    gemm(ta, tb, &mi, &nj, &k, &alpha, ai, &lda, bj, &ldb, &beta, c + i0 + static_cast<long>(j0) * ldc, &ldc);
  });
  SplitGemm.fetch_add(1, std::memory_order_relaxed);
}

// C = alpha A A' + beta C on the lower triangle (A is n x k): diagonal tiles by the system's
// dsyrk, the tiles below them by its dgemm.
void TiledSyrkLowerN(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc) {
  const SystemBlas& s = System();
  const int nb = Tiles(n, SyrkTile);
  const int count = nb * (nb + 1) / 2;
  ForTiles(count, [&](int t) {
    // Tile t in the order (0,0), (1,0), (1,1), (2,0), ...: row block I, column block J <= I.
    int I = 0;
    while ((I + 1) * (I + 2) / 2 <= t) ++I;
    const int J = t - I * (I + 1) / 2;
    const int i0 = I * SyrkTile, j0 = J * SyrkTile;
    const int ni = std::min(SyrkTile, n - i0), nj = std::min(SyrkTile, n - j0);
    double* cij = c + i0 + static_cast<long>(j0) * ldc;
    if (I == J) {
      s.syrk("L", "N", &ni, &k, &alpha, a + i0, &lda, &beta, cij, &ldc);
    } else {
      s.gemm("N", "T", &ni, &nj, &k, &alpha, a + i0, &lda, a + j0, &lda, &beta, cij, &ldc);
    }
  });
  SplitSyrk.fetch_add(1, std::memory_order_relaxed);
}

// The rows of B (side R) or its columns (side L) are solved apart: each tile is a call on its
// own rows or columns with the whole triangle.
void TiledTrsm(const char* side, const char* uplo, const char* ta, const char* diag, int m, int n, double alpha,
               const double* a, int lda, double* b, int ldb) {
  const Trsm trsm = System().trsm;
  const bool right = Is(side, 'R');
  const int count = Tiles(right ? m : n, TrsmTile);
  ForTiles(count, [&](int t) {
    const int x0 = t * TrsmTile;
    if (right) {
      const int mi = std::min(TrsmTile, m - x0);
      trsm(side, uplo, ta, diag, &mi, &n, &alpha, a, &lda, b + x0, &ldb);
    } else {
      const int nj = std::min(TrsmTile, n - x0);
      trsm(side, uplo, ta, diag, &m, &nj, &alpha, a, &lda, b + static_cast<long>(x0) * ldb, &ldb);
    }
  });
  SplitTrsm.fetch_add(1, std::memory_order_relaxed);
}

bool SplitGemmCall(const char* ta, const char* tb, int m, int n, int k, int lda, int ldb, int ldc) {
  if (!(Is(ta, 'N') || Transposed(ta)) || !(Is(tb, 'N') || Transposed(tb))) return false;
  if (m <= 0 || n <= 0 || k <= 0) return false;
  if (lda < std::max(1, Transposed(ta) ? k : m) || ldb < std::max(1, Transposed(tb) ? n : k) || ldc < m) return false;
  return 2.0 * m * n * k >= SplitFlops && Tiles(m, GemmTile) * Tiles(n, GemmTile) >= 2;
}

bool SplitSyrkCall(const char* uplo, const char* tr, int n, int k, int lda, int ldc) {
  if (!Is(uplo, 'L') || !Is(tr, 'N') || n <= 0 || k <= 0 || lda < n || ldc < n) return false;
  return 1.0 * n * n * k >= SplitFlops && Tiles(n, SyrkTile) >= 2;
}

bool SplitTrsmCall(const char* side, const char* uplo, const char* ta, const char* diag, int m, int n, int lda,
                   int ldb) {
  const bool right = Is(side, 'R');
  if (!(right || Is(side, 'L')) || !(Is(uplo, 'L') || Is(uplo, 'U'))) return false;
  if (!(Is(ta, 'N') || Transposed(ta)) || !(Is(diag, 'N') || Is(diag, 'U'))) return false;
  if (m <= 0 || n <= 0 || lda < std::max(1, right ? n : m) || ldb < m) return false;
  const double order = right ? n : m;
  return (right ? m : n) * order * order >= SplitFlops && Tiles(right ? m : n, TrsmTile) >= 2;
}

// Cholesky factor L of the lower triangle, block column by block column: the diagonal block by
// the system's dpotrf, the block column below it by a tiled solve, the rest of the matrix
// brought up to date by a tiled dsyrk. Returns the LAPACK info.
int BlockedPotrfLower(int n, double* a, int lda) {
  const Potrf potrf = System().potrf;
  for (int j = 0; j < n; j += PotrfBlock) {
    const int jb = std::min(PotrfBlock, n - j);
    double* ajj = a + j + static_cast<long>(j) * lda;
    int info = 0;
    potrf("L", &jb, ajj, &lda, &info);
    if (info != 0) return info > 0 ? info + j : info;
    const int rest = n - j - jb;
    if (rest == 0) break;
    // Through the entry points below, which split these calls when they are large enough.
    const double one = 1.0, minus = -1.0;
    double* below = ajj + jb;
    dtrsm_("R", "L", "T", "N", &rest, &jb, &one, ajj, &lda, below, &lda);
    dsyrk_("L", "N", &rest, &jb, &minus, below, &lda, &one, below + static_cast<long>(jb) * lda, &lda);
  }
  SplitPotrf.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

}  // namespace

extern "C" {

void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc) {
  if (Splitting() && SplitGemmCall(ta, tb, *m, *n, *k, *lda, *ldb, *ldc)) {
    TiledGemm(ta, tb, *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
    return;
  }
  const Gemm gemm = System().gemm;
  if (!gemm) Missing("dgemm");
  gemm(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void dsyrk_(const char* uplo, const char* tr, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc) {
  if (Splitting() && SplitSyrkCall(uplo, tr, *n, *k, *lda, *ldc)) {
    TiledSyrkLowerN(*n, *k, *alpha, a, *lda, *beta, c, *ldc);
    return;
  }
  const Syrk syrk = System().syrk;
  if (!syrk) Missing("dsyrk");
  syrk(uplo, tr, n, k, alpha, a, lda, beta, c, ldc);
}

void dtrsm_(const char* side, const char* uplo, const char* ta, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb) {
  if (Splitting() && SplitTrsmCall(side, uplo, ta, diag, *m, *n, *lda, *ldb)) {
    TiledTrsm(side, uplo, ta, diag, *m, *n, *alpha, a, *lda, b, *ldb);
    return;
  }
  const Trsm trsm = System().trsm;
  if (!trsm) Missing("dtrsm");
  trsm(side, uplo, ta, diag, m, n, alpha, a, lda, b, ldb);
}

void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info) {
  if (Splitting() && Is(uplo, 'L') && *n >= 2 * PotrfBlock && *lda >= *n &&
      static_cast<double>(*n) * *n * *n / 3.0 >= SplitFlops) {
    *info = BlockedPotrfLower(*n, a, *lda);
    return;
  }
  const Potrf potrf = System().potrf;
  if (!potrf) Missing("dpotrf");
  potrf(uplo, n, a, lda, info);
}

}  // extern "C"

ThreadedBlasScope::ThreadedBlasScope() {
  if (OpenScopes.fetch_add(1) == 0) ScopeThread.store(std::this_thread::get_id());
}

ThreadedBlasScope::~ThreadedBlasScope() {
  if (OpenScopes.fetch_sub(1) == 1) ScopeThread.store(std::thread::id{});
}

bool ThreadedBlasAvailable() { return System().All(); }

ThreadedBlasCounts ThreadedBlasCallCounts() {
  ThreadedBlasCounts c;
  c.Gemm = SplitGemm.load();
  c.Syrk = SplitSyrk.load();
  c.Trsm = SplitTrsm.load();
  c.Potrf = SplitPotrf.load();
  return c;
}
