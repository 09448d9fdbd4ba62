// The tiled BLAS of the sparse factorisation: inside a scope the large calls are split (the
// counts say so) and give the system routine's result to rounding, one thread and several give
// the same bits, a matrix that is not positive definite reports the system routine's column,
// and outside a scope every call is the system routine's own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/Parallel.h"
#include "engine/SparseSolver.h"
#include "engine/ThreadedBlas.h"

namespace {

using GemmFn = decltype(&dgemm_);
using SyrkFn = decltype(&dsyrk_);
using TrsmFn = decltype(&dtrsm_);
using PotrfFn = decltype(&dpotrf_);

// Looks the name up with RTLD_NEXT, which searches the objects loaded after this one, so the
// pointer bypasses the definition that a plain call such as dgemm_(...) binds to here. The result
// is null when no later object defines the name, so check it before calling through it.
template <class F>
F SystemRoutine(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The seed fixes the sequence, so a failure can be repeated; arrays used together take different
// seeds so that they do not hold the same numbers.
std::vector<double> Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// A symmetric positive definite n x n matrix (lower triangle used) in a column of lda rows.
std::vector<double> PositiveDefinite(int n, int lda, unsigned seed) {
  std::vector<double> a = Random(static_cast<size_t>(lda) * n, seed);
  // Copies the lower triangle onto the upper one, so a caller may use either. The padding rows
  // from n to lda - 1 keep their random values.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) a[i + static_cast<size_t>(j) * lda] = a[j + static_cast<size_t>(i) * lda];
  // Makes the matrix strictly diagonally dominant, hence positive definite: for n = 60 the
  // diagonal is at least 119, while the other 59 entries of a row add up to at most 59 in size.
  for (int i = 0; i < n; ++i) a[i + static_cast<size_t>(i) * lda] += 2.0 * n;
  return a;
}

// The largest absolute difference over the largest entry of a, not a ratio per entry: {2, 4}
// against {2, 4.4} gives 0.4 / 4 = 0.1. If a is all zeros the absolute difference is returned. b
// must be at least as long as a.
double Difference(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0.0, diff = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    scale = std::max(scale, std::fabs(a[i]));
    diff = std::max(diff, std::fabs(a[i] - b[i]));
  }
  return scale > 0.0 ? diff / scale : diff;
}

// Runs `call` inside a scope on `threads` threads.
template <class Call>
void InScope(int threads, const Call& call) {
  SetEngineThreadCount(threads);
  {
    const ThreadedBlasScope scope;
    call();
  }
  // Reached after the inner block has destroyed the scope, so the thread count does not change
  // while the scope is alive.
  SetEngineThreadCount(0);
}

class ThreadedBlas : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so the tests need no check of
    // their own.
    if (!SparseSolverBuilt() || !ThreadedBlasAvailable()) GTEST_SKIP() << "built without the sparse solver";
    SetBlasThreads();
  }
};

TEST_F(ThreadedBlas, ProductsAreSplitAndGiveTheSystemResultWithTheSameBitsOnAnyThreadCount) {
  const GemmFn gemm = SystemRoutine<GemmFn>("dgemm_");
  ASSERT_NE(gemm, nullptr);
  struct Case {
    const char *ta, *tb;
    int m, n, k;
    double beta;
  } cases[] = {{"N", "T", 957, 336, 168, 0.0}, {"N", "N", 500, 401, 130, 1.0}, {"T", "N", 385, 700, 96, -0.5},
               {"T", "T", 640, 200, 300, 0.0}, {"n", "c", 1030, 250, 120, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ta) + c.tb + " " + std::to_string(c.m) + "x" + std::to_string(c.n));
    // For b anything but N or n counts as transposed, which covers the "c" case; for real matrices
    // the conjugate transpose is the transpose.
    const bool at = *c.ta == 'T' || *c.ta == 't', bt = *c.tb != 'N' && *c.tb != 'n';
    // A transposed operand is stored with its sides exchanged. The first case has a as 957 x 168
    // with lda 960, b as 336 x 168 with ldb 341, and ldc 964.
    const int lda = (at ? c.k : c.m) + 3, ldb = (bt ? c.n : c.k) + 5, ldc = c.m + 7;
    const std::vector<double> a = Random(static_cast<size_t>(lda) * (at ? c.m : c.k), 1);
    const std::vector<double> b = Random(static_cast<size_t>(ldb) * (bt ? c.k : c.n), 2);
    const std::vector<double> c0 = Random(static_cast<size_t>(ldc) * c.n, 3);
    const double alpha = 1.25;
    // All three start from the same random contents, since a nonzero beta reads them; with beta 0
    // they must leave no trace in the result.
    std::vector<double> system = c0, one = c0, many = c0;
    gemm(c.ta, c.tb, &c.m, &c.n, &c.k, &alpha, a.data(), &lda, b.data(), &ldb, &c.beta, system.data(), &ldc);
    const long before = ThreadedBlasCallCounts().Gemm;
    InScope(1, [&] { dgemm_(c.ta, c.tb, &c.m, &c.n, &c.k, &alpha, a.data(), &lda, b.data(), &ldb, &c.beta, one.data(), &ldc); });
    InScope(6, [&] { dgemm_(c.ta, c.tb, &c.m, &c.n, &c.k, &alpha, a.data(), &lda, b.data(), &ldb, &c.beta, many.data(), &ldc); });
    // Both calls count as split, the one on a single thread too: that is why the next line can ask
    // for equality without a tolerance.
    EXPECT_EQ(ThreadedBlasCallCounts().Gemm, before + 2);
    EXPECT_TRUE(one == many);
    // Splitting changes the order in which terms are summed, so agreement with the system routine
    // holds only to rounding.
    EXPECT_LE(Difference(system, one), 1e-13);
    // The rows past m of each column (the leading dimension's padding) are left alone.
    for (int j = 0; j < c.n; ++j)
      for (int i = c.m; i < ldc; ++i) ASSERT_EQ(one[i + static_cast<size_t>(j) * ldc], c0[i + static_cast<size_t>(j) * ldc]);
  }
}

TEST_F(ThreadedBlas, RankUpdatesAndSolvesAreSplitAlike) {
  const SyrkFn syrk = SystemRoutine<SyrkFn>("dsyrk_");
  const TrsmFn trsm = SystemRoutine<TrsmFn>("dtrsm_");
  ASSERT_NE(syrk, nullptr);
  ASSERT_NE(trsm, nullptr);
  {
    const int n = 630, k = 336, lda = n + 2, ldc = n + 4;
    const double alpha = -1.0, beta = 1.0;
    const std::vector<double> a = Random(static_cast<size_t>(lda) * k, 4), c0 = Random(static_cast<size_t>(ldc) * n, 5);
    std::vector<double> system = c0, one = c0, many = c0;
    syrk("L", "N", &n, &k, &alpha, a.data(), &lda, &beta, system.data(), &ldc);
    const long before = ThreadedBlasCallCounts().Syrk;
    InScope(1, [&] { dsyrk_("L", "N", &n, &k, &alpha, a.data(), &lda, &beta, one.data(), &ldc); });
    InScope(5, [&] { dsyrk_("L", "N", &n, &k, &alpha, a.data(), &lda, &beta, many.data(), &ldc); });
    EXPECT_EQ(ThreadedBlasCallCounts().Syrk, before + 2);
    EXPECT_TRUE(one == many);
    EXPECT_LE(Difference(system, one), 1e-13);
    // The strict upper triangle is not touched.
    for (int j = 1; j < n; ++j)
      for (int i = 0; i < j; ++i) ASSERT_EQ(one[i + static_cast<size_t>(j) * ldc], c0[i + static_cast<size_t>(j) * ldc]);
  }
  struct Case {
    const char *side, *uplo, *ta, *diag;
    int m, n;
  } cases[] = {{"R", "L", "T", "N", 2250, 630}, {"R", "U", "N", "N", 900, 400}, {"L", "L", "N", "U", 450, 1200},
               {"L", "U", "T", "N", 380, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side) + c.uplo + c.ta + c.diag);
    const bool right = *c.side == 'R';
    // The triangle stands on the side it is applied from: for the first case it has order n = 630,
    // while the right-hand sides have m = 2250 rows.
    const int order = right ? c.n : c.m, lda = order + 1, ldb = c.m + 3;
    // A well-conditioned triangle: the positive definite matrix's factor shape is not needed.
    std::vector<double> a = PositiveDefinite(order, lda, 6);
    const std::vector<double> b0 = Random(static_cast<size_t>(ldb) * c.n, 7);
    const double alpha = 0.75;
    // The solve overwrites its right-hand sides with the solution, so each run needs its own copy;
    // the triangle is only read and is shared.
    std::vector<double> system = b0, one = b0, many = b0;
    trsm(c.side, c.uplo, c.ta, c.diag, &c.m, &c.n, &alpha, a.data(), &lda, system.data(), &ldb);
    const long before = ThreadedBlasCallCounts().Trsm;
    InScope(1, [&] { dtrsm_(c.side, c.uplo, c.ta, c.diag, &c.m, &c.n, &alpha, a.data(), &lda, one.data(), &ldb); });
    InScope(7, [&] { dtrsm_(c.side, c.uplo, c.ta, c.diag, &c.m, &c.n, &alpha, a.data(), &lda, many.data(), &ldb); });
    EXPECT_EQ(ThreadedBlasCallCounts().Trsm, before + 2);
    EXPECT_TRUE(one == many);
    // Ten times looser than for the products, because a solve carries the rounding of each
    // computed unknown into the later ones.
    EXPECT_LE(Difference(system, one), 1e-12);
  }
}

TEST_F(ThreadedBlas, CholeskyInBlocksFactorsAndReportsTheFirstColumnThatIsNotPositive) {
  const PotrfFn potrf = SystemRoutine<PotrfFn>("dpotrf_");
  ASSERT_NE(potrf, nullptr);
  const int n = 765, lda = n + 3;
  const std::vector<double> a0 = PositiveDefinite(n, lda, 8);
  std::vector<double> system = a0, one = a0, many = a0;
  // Starting at -1 makes a routine that never sets its info fail the checks for 0 below.
  int infoSystem = -1, infoOne = -1, infoMany = -1;
  potrf("L", &n, system.data(), &lda, &infoSystem);
  const long before = ThreadedBlasCallCounts().Potrf;
  InScope(1, [&] { dpotrf_("L", &n, one.data(), &lda, &infoOne); });
  InScope(8, [&] { dpotrf_("L", &n, many.data(), &lda, &infoMany); });
  EXPECT_EQ(ThreadedBlasCallCounts().Potrf, before + 2);
  EXPECT_EQ(infoSystem, 0);
  EXPECT_EQ(infoOne, 0);
  EXPECT_EQ(infoMany, 0);
  EXPECT_TRUE(one == many);
  // The lower triangles agree; L L' gives the matrix back.
  std::vector<double> lowSystem, lowOne;
  // Only the factor is compared; the strict upper triangle and the padding are no part of it.
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) {
      lowSystem.push_back(system[i + static_cast<size_t>(j) * lda]);
      lowOne.push_back(one[i + static_cast<size_t>(j) * lda]);
    }
  EXPECT_LE(Difference(lowSystem, lowOne), 1e-13);
  double worst = 0.0;
  for (int j = 0; j < n; j += 37)
    for (int i = j; i < n; i += 41) {
      double s = 0.0;
      // The sum stops at j because row j of L is zero beyond its diagonal, whereas the array
      // positions there do not hold factor entries.
      for (int p = 0; p <= j; ++p) s += one[i + static_cast<size_t>(p) * lda] * one[j + static_cast<size_t>(p) * lda];
      worst = std::max(worst, std::fabs(s - a0[i + static_cast<size_t>(j) * lda]));
    }
  // An absolute bound, 7.65e-8 for n = 765, against diagonal entries of about 1530.
  EXPECT_LE(worst, 1e-10 * n);
  // A leading minor that is not positive: in the first block, in a later one, on a block's edge.
  for (const int bad : {40, 300, 513}) {
    SCOPED_TRACE(bad);
    std::vector<double> s = a0;
    // The leading minors before this column are those of a0 and stay positive, and elimination
    // only lowers this diagonal further, so the factorisation must fail exactly here.
    s[bad + static_cast<size_t>(bad) * lda] = -1.0e6;
    std::vector<double> t = s;
    int is = 0, it = 0;
    potrf("L", &n, s.data(), &lda, &is);
    InScope(4, [&] { dpotrf_("L", &n, t.data(), &lda, &it); });
    // The index is zero-based and info one-based: 40 is reported as 41. The partly factored arrays
    // are not compared.
    EXPECT_EQ(is, bad + 1);
    EXPECT_EQ(it, is);
  }
}

TEST_F(ThreadedBlas, OutsideAScopeAndForSmallCallsEveryCallIsTheSystemRoutine) {
  const GemmFn gemm = SystemRoutine<GemmFn>("dgemm_");
  const PotrfFn potrf = SystemRoutine<PotrfFn>("dpotrf_");
  const int m = 900, n = 500, k = 200, lda = m, ldb = n, ldc = m;
  const std::vector<double> a = Random(static_cast<size_t>(m) * k, 9), b = Random(static_cast<size_t>(n) * k, 10);
  const double alpha = 1.0, beta = 0.0;
  std::vector<double> system(static_cast<size_t>(m) * n), outside(system.size());
  const ThreadedBlasCounts before = ThreadedBlasCallCounts();
  // Several threads are set but no scope is opened, so the missing scope alone has to keep the
  // next dgemm_ whole.
  SetEngineThreadCount(6);
  gemm("N", "T", &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb, &beta, system.data(), &ldc);
  dgemm_("N", "T", &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb, &beta, outside.data(), &ldc);
  // Exact equality, unlike the tolerance for split calls, since the same routine should have done
  // both.
  EXPECT_TRUE(system == outside);
  // Inside a scope, a call too small to split is passed on whole.
  const int small = 60;
  const std::vector<double> p0 = PositiveDefinite(small, small, 11);
  std::vector<double> p1 = p0, p2 = p0;
  int i1 = 0, i2 = 0;
  potrf("L", &small, p1.data(), &small, &i1);
  InScope(6, [&] { dpotrf_("L", &small, p2.data(), &small, &i2); });
  EXPECT_TRUE(p1 == p2);
  SetEngineThreadCount(0);
  const ThreadedBlasCounts after = ThreadedBlasCallCounts();
  // Equal results alone would not prove that nothing was split; the unchanged counts do, for the
  // product outside a scope and the small factorisation inside one.
  EXPECT_EQ(after.Gemm, before.Gemm);
  EXPECT_EQ(after.Potrf, before.Potrf);
}

}  // namespace
