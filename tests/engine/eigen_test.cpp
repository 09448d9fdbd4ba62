// The pieces of the eigen solvers on their own: starting vectors, the generalized Jacobi
// method, and the product with a skyline matrix stored by its upper triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Eigen.h"

namespace {

TEST(StartingVectors, EveryColumnGetsItsOwnVector) {
  // Six equations, masses on all, but only equation 3 has a usable ratio: columns 2 to 4 still
  // get unit vectors at distinct equations (the heaviest unused first), column 5 the pattern.
  const int neq = 6, nc = 5;
  const double mass[neq] = {1, 5, 2, 4, 3, 6};
  std::vector<double> X(neq * nc, 0.0), ratio = {0, 0, 7, 0, 0, 0};
  for (int i = 0; i < neq; ++i) X[i] = mass[i];
  StartingVectors(X.data(), ratio.data(), neq, nc, mass);
  std::vector<int> at;
  for (int j = 2; j <= nc - 1; ++j) {
    int ones = 0, where = -1;
    for (int i = 0; i < neq; ++i) {
      const double v = X[(j - 1) * neq + i];
      if (v == 1.0) ++ones, where = i;
      else EXPECT_EQ(v, 0.0);
    }
    ASSERT_EQ(ones, 1) << j;
    at.push_back(where);
  }
  EXPECT_EQ(at, (std::vector<int>{2, 5, 1}));   // the ratio's equation, then masses 6 and 5
  for (int i = 0; i < neq; ++i) EXPECT_EQ(X[(nc - 1) * neq + i], (i + 1) % nc + 1.0);
  // NC = 1 leaves column 1 (the masses) alone.
  std::vector<double> one(mass, mass + neq), r(neq, 1.0);
  StartingVectors(one.data(), r.data(), neq, 1, mass);
  for (int i = 0; i < neq; ++i) EXPECT_EQ(one[i], mass[i]);
}

TEST(StartingVectors, PatternParallelToTheMassesIsReplaced) {
  // Masses (2, 1) equal the pattern (i mod 2) + 1: the second column must differ in direction.
  const double mass[2] = {2, 1};
  std::vector<double> X = {2, 1, 0, 0}, ratio = {1, 1};
  StartingVectors(X.data(), ratio.data(), 2, 2, mass);
  EXPECT_GT(std::fabs(X[0] * X[3] - X[1] * X[2]), 1e-6);
}

TEST(JacobiGeneralized, SolvesSmallProblems) {
  // A = [[6, 2], [2, 3]] (packed 6, 2, 3), B = diag(2, 1): lambda^2 - 6 lambda + 7 = 0.
  double A[3] = {6, 2, 3}, B[3] = {2, 0, 1}, VEC[4], EIGV[2], D[2];
  ASSERT_EQ(JacobiGeneralized(A, B, VEC, EIGV, D, 2, 3, 1e-12, 12, 0, nullptr), 1);
  const double lo = 3 - std::sqrt(2.0), hi = 3 + std::sqrt(2.0);
  EXPECT_NEAR(std::min(EIGV[0], EIGV[1]), lo, 1e-12);
  EXPECT_NEAR(std::max(EIGV[0], EIGV[1]), hi, 1e-12);
  // The vectors are B-orthonormal: q^T B q = 1 with the original B.
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(2 * VEC[2 * k] * VEC[2 * k] + VEC[2 * k + 1] * VEC[2 * k + 1], 1.0, 1e-12);
  // One vector: the quotient at once, VEC the identity scaled by 1 / sqrt(B).
  double a1[1] = {8}, b1[1] = {4}, v1[1], e1[1], d1[1];
  ASSERT_EQ(JacobiGeneralized(a1, b1, v1, e1, d1, 1, 1, 1e-12, 12, 0, nullptr), 1);
  EXPECT_EQ(e1[0], 2.0);
  // A non-positive diagonal without the shift is refused and named.
  double a2[3] = {-1, 0, 1}, b2[3] = {1, 0, 1};
  JacobiFailure f;
  EXPECT_EQ(JacobiGeneralized(a2, b2, VEC, EIGV, D, 2, 3, 1e-12, 12, 0, &f), 0);
  EXPECT_EQ(f.Equation, 1);
  EXPECT_EQ(f.A, -1.0);
  // With the shift it is accepted.
  double a3[3] = {-1, 0, 1}, b3[3] = {1, 0, 1};
  EXPECT_EQ(JacobiGeneralized(a3, b3, VEC, EIGV, D, 2, 3, 1e-12, 12, 1, nullptr), 1);
}

TEST(SkylineMatrixProduct, AppliesTheSymmetricMatrixFromOneTriangle) {
  // 3 x 3: [[4, 1, 0], [1, 5, 2], [0, 2, 6]]; column 1 height 0, column 2 height 1, column 3
  // height 1. Columns stored from the diagonal upward.
  ResetSkylineControl();
  Skyline.NBK = 1;
  Skyline.BlockFirstColumn = {0, 1, 4};
  const int32_t dp[4] = {1, 2, 4, 6};
  double blocks[5] = {4, 5, 1, 6, 2};
  double x[3] = {1, 2, 3}, y[3];
  SkylineMatrixProduct(blocks, x, y, dp, 3, 19);
  EXPECT_DOUBLE_EQ(y[0], 6.0);
  EXPECT_DOUBLE_EQ(y[1], 17.0);
  EXPECT_DOUBLE_EQ(y[2], 22.0);
  EXPECT_EQ(x[0], 1.0);   // x is given back in its order
  EXPECT_EQ(x[2], 3.0);
  ResetSkylineControl();
}

}  // namespace
