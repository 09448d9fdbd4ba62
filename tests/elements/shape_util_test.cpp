/*
 * Checks the numerical helpers under the elements, then condensation, the truss and the reuse
 * test, against hand-worked values or an independent calculation. The routines return much of
 * their result through globals: shape functions land in ShapeFunctionValues, and the truss reads
 * and writes CurrentElement under the settings of ElementPhase and ElementControl. A result needed
 * after the next call must therefore be copied first. Several tests also depend on the order of
 * their calls, because a later step uses displacements, matrices or remembered elements left by an
 * earlier one. Matrices are stored by columns.
 */
#include <gtest/gtest.h>

#include "helpers.h"

namespace {

// One element shape: solid picks the routine with three coordinates over the plane one, n is the
// node count, and absent lists positions counted from 1.
struct ShapeCase {
  const char* name;
  int solid, n;
  std::vector<int> absent;  // node positions given as 0
};

// Evaluates one case at a point. The result is left in the global ShapeFunctionValues, and t is
// ignored for plane shapes.
void Eval(const ShapeCase& c, const int* nodes, double r, double s, double t) {
  if (c.solid)
    SolidShapeFunctionsFor(r, s, t, c.n, nodes);
  else
    PlaneShapeFunctionsFor(r, s, c.n, nodes);
}

}  // namespace

// Compares the returned derivatives with central differences of the returned functions, so a
// mistake in either one shows up without a second set of formulas.
TEST(ShapeFunctions, PartitionOfUnityAndDerivativesByDifferences) {
  std::vector<ShapeCase> cases = {
      {"tri3", 0, 3, {}},   {"tri6", 0, 6, {}},       {"tri6 without node 5", 0, 6, {5}},
      {"quad4", 0, 4, {}},  {"quad8", 0, 8, {}},      {"quad8 without 6", 0, 8, {6}},
      {"tet4", 1, 4, {}},   {"tet10", 1, 10, {}},     {"tet10 without 7, 9", 1, 10, {7, 9}},
      {"brick8", 1, 8, {}}, {"brick20", 1, 20, {}}};
  // The coordinates are positive and add up to less than 1 (0.51, 0.85 and 0.8), so the same
  // points lie inside the triangle, the tetrahedron, the square and the cube.
  const double pts[3][3] = {{0.21, 0.17, 0.13}, {0.05, 0.6, 0.2}, {0.3, 0.1, 0.4}};
  for (auto& c : cases) {
    int nodes[21];
    for (int k = 0; k <= 20; k++) nodes[k] = k;
    for (int k : c.absent) nodes[k] = 0;
    // Only the eight corner functions are summed and differenced for the 20-node brick; places 9
    // to 20 are required to be zero below.
    int count = c.n == 20 ? 8 : c.n;
    int dims = c.solid ? 3 : 2;
    for (auto& p : pts) {
      Eval(c, nodes, p[0], p[1], p[2]);
      // A copy is needed because the shifted evaluations below overwrite the global.
      ShapeFunctionData base = ShapeFunctionValues;
      double sum = 0.0;
      for (int k = 1; k <= count; k++) sum += base.N[k];
      if (c.n != 4 || c.solid) {
        EXPECT_NEAR(sum, 1.0, 1e-14) << c.name;
      }
      for (int k : c.absent) EXPECT_EQ(base.N[k], 0.0) << c.name;
      if (c.n == 20) {
        for (int k = 9; k <= 20; k++) EXPECT_EQ(base.N[k], 0.0);
      }
      for (int d = 0; d < dims; d++) {
        const double h = 1e-6;
        double q[3] = {p[0], p[1], p[2]};
        q[d] += h;
        Eval(c, nodes, q[0], q[1], q[2]);
        ShapeFunctionData plus = ShapeFunctionValues;
        // Moves from p + h to p - h, hence twice the step. With h = 1e-6 both the truncation and
        // the round-off of the difference stay far below the 1e-8 tolerance.
        q[d] -= 2 * h;
        Eval(c, nodes, q[0], q[1], q[2]);
        for (int k = 1; k <= count; k++) {
          double fd = (plus.N[k] - ShapeFunctionValues.N[k]) / (2 * h);
          // Derivatives are packed three per node even for plane shapes: node 2, direction 1 (s)
          // is at (2 - 1) * 3 + 1 = 4.
          EXPECT_NEAR(base.DN[(k - 1) * 3 + d], fd, 1e-8) << c.name << " node " << k << " dir " << d;
        }
      }
    }
  }
  // The 4-node quadrilateral carries its bubbles in places 5 and 6.
  PlaneShapeFunctionsFor(0, 0, 4, nullptr);
  for (int k = 1; k <= 4; k++) EXPECT_DOUBLE_EQ(ShapeFunctionValues.N[k], 0.25);
  EXPECT_DOUBLE_EQ(ShapeFunctionValues.N[5], 1.0);
  EXPECT_DOUBLE_EQ(ShapeFunctionValues.N[6], 1.0);
  // An 8-node quadrilateral without midside nodes is the bilinear element.
  int none[9] = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  PlaneShapeFunctionsFor(0.3, -0.4, 8, none);
  ShapeFunctionData q8 = ShapeFunctionValues;
  PlaneShapeFunctionsFor(0.3, -0.4, 4, nullptr);
  for (int k = 1; k <= 4; k++) EXPECT_DOUBLE_EQ(q8.N[k], ShapeFunctionValues.N[k]);
}

TEST(IntegrationRules, PolynomialsToTheirOrder) {
  // The rule constants are exact doubles: the integrals hold to round-off.
  auto plane = [](int m, double f, auto fn) {
    double sum = 0, r = 0, s = 0, w = 0;
    // The comma keeps the point lookup and the sum in one loop body. The factor f scales the
    // weights to the domain: triangle weights add up to 1 and need the area 0.5, while those of
    // the square already add up to 4.
    for (int i = 1; i <= m; i++) PlaneIntegrationPoint(i, m, r, s, w), sum += w * f * fn(r, s);
    return sum;
  };
  auto solid = [](int m, double f, auto fn) {
    double sum = 0, r = 0, s = 0, t = 0, w = 0;
    for (int i = 1; i <= m; i++) SolidIntegrationPoint(i, m, r, s, t, w), sum += w * f * fn(r, s, t);
    return sum;
  };
  // Triangle (area 1/2): 1 point exact for linear, 3 points for quadratic.
  EXPECT_NEAR(plane(1, 0.5, [](double r, double s) { return 1 + 2 * r + 3 * s; }), 0.5 + 1.0 / 3 + 0.5, 1e-12);
  // On the unit triangle r^a s^b integrates to a! b! / (a + b + 2)!, so r^2 gives 2/24 = 1/12 and
  // r s gives 1/24.
  EXPECT_NEAR(plane(3, 0.5, [](double r, double s) { return r * r + r * s + s * s; }), 1.0 / 12 + 1.0 / 24 + 1.0 / 12, 1e-12);
  // Square [-1,1]^2: 2 x 2 exact to cubics in each direction.
  EXPECT_NEAR(plane(4, 1.0, [](double r, double s) { return r * r * r * s * s + r * r + s * s * s; }), 4.0 / 3, 1e-12);
  // Tetrahedron (volume 1/6): 1 point linear, 4 points quadratic.
  EXPECT_NEAR(solid(1, 1.0 / 6, [](double r, double s, double t) { return 1 + r + s + t; }), 1.0 / 6 + 3.0 / 24, 1e-12);
  // On the unit tetrahedron the divisor is (a + b + c + 3)!: r^2 gives 2/120 = 1/60 and r t gives
  // 1/120.
  EXPECT_NEAR(solid(4, 1.0 / 6, [](double r, double, double t) { return r * r + r * t; }), 1.0 / 60 + 1.0 / 120, 1e-12);
  // Cube [-1,1]^3: 2 x 2 x 2.
  EXPECT_NEAR(solid(8, 1.0, [](double r, double s, double t) { return r * r * s * s * t * t + r * s * t * t * t + 1; }), 8.0 / 27 + 8, 1e-12);
  // An unknown rule leaves the outputs alone.
  double r = 7, s = 8, w = 9;
  PlaneIntegrationPoint(1, 2, r, s, w);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(w, 9);
  // Extrapolation of bilinear data from the 2 x 2 points returns the corner values.
  double at[5];
  for (int p = 1; p <= 4; p++) {
    double pr = 0, ps = 0, pw = 0;
    PlaneIntegrationPoint(p, 4, pr, ps, pw);
    // All four bilinear terms are present, so four point values determine the function. The
    // corners must come back as 0, -4, 10 and -2 in node order.
    at[p] = 1 + 2 * pr + 3 * ps + 4 * pr * ps;
  }
  const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 1; k <= 4; k++) {
    double v = 0;
    for (int p = 1; p <= 4; p++) v += PlaneExtrapolation(k, p, 4) * at[p];
    double x = corner[k - 1][0], y = corner[k - 1][1];
    EXPECT_NEAR(v, 1 + 2 * x + 3 * y + 4 * x * y, 1e-12);
  }
}

TEST(ElementUtilities, AxesInversionTransformsAndVectors) {
  // The points are (0,0,0), (2,0,0) and (0,3,0). The third projects onto the start of the first
  // side, so proj is 0, the height is 3 and the area is 2 * 3 / 2 = 3.
  double X[3] = {0, 2, 0}, Y[3] = {0, 0, 3}, Z[3] = {0, 0, 0}, T[9] = {};
  double L, proj, h, area;
  LocalAxisVector(X, Y, Z, L, proj, h, area, T);
  EXPECT_DOUBLE_EQ(L, 2);
  EXPECT_DOUBLE_EQ(proj, 0);
  EXPECT_DOUBLE_EQ(h, 3);
  EXPECT_DOUBLE_EQ(area, 3);
  for (int i = 0; i < 9; i++) EXPECT_DOUBLE_EQ(T[i], i % 4 == 0 ? 1.0 : 0.0);
  // The three points lie on one line and define no plane; the nines show whether the axes were
  // written.
  double Xl[3] = {0, 1, 2}, Yl[3] = {0, 1, 2}, Zl[3] = {0, 1, 2}, Tk[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  LocalAxisVector(Xl, Yl, Zl, L, proj, h, area, Tk);
  EXPECT_EQ(Tk[0], 9);  // in line: axes kept
  double v[2] = {3, 4}, z[2] = {0, 0}, len;
  NormalizeVector(v, 2, len);
  EXPECT_DOUBLE_EQ(len, 5);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  NormalizeVector(z, 2, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(z[0], 0);
  double c, s, sl;
  SegmentDirection2D(1, 1, 1, 1, c, s, sl);
  EXPECT_EQ(sl, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 0);
  // Inversion by exchange steps, and a zero first row and column left alone.
  double A[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2}, Ai[9];
  // The elimination works in place, so A is kept for the product A * Ai below.
  memcpy(Ai, A, sizeof A);
  EliminatePivot(Ai, 3, 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double sum = 0;
      for (int k = 0; k < 3; k++) sum += A[k * 3 + i] * Ai[j * 3 + k];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-14);
    }
  double Z3[9] = {0, 0, 0, 0, 2, 0, 0, 0, 4};
  EliminatePivot(Z3, 3, 3);
  EXPECT_EQ(Z3[0], 0);
  EXPECT_DOUBLE_EQ(Z3[4], 0.5);
  EXPECT_DOUBLE_EQ(Z3[8], 0.25);
  // B^T D B, also added to what OUT holds, and with OUT the same array as D.
  double B[4] = {1, 2, 3, 4}, D[4] = {2, 1, 1, 3}, out[4] = {1, 1, 1, 1}, expect[4];
  TransformMatrix(2, 2, 2, 2, B, D, expect, 0);
  // The first column of B is (1, 2); D times it is (4, 7), and the product with (1, 2) again is 4
  // + 14 = 18.
  EXPECT_DOUBLE_EQ(expect[0], 1 * (2 * 1 + 1 * 2) + 2 * (1 * 1 + 3 * 2));
  TransformMatrix(2, 2, 2, 2, B, D, out, 1);
  for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(out[i], expect[i] + 1);
  // This call destroys D, so it has to come after the other products that use it.
  TransformMatrix(2, 2, 2, 2, B, D, D, 0);
  for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(D[i], expect[i]);
  double rv[5] = {1, 2, 3, 4, 5};
  ReverseVector(rv, 5);
  EXPECT_EQ(rv[0], 5);
  EXPECT_EQ(rv[4], 1);
  EXPECT_EQ(rv[2], 3);
  // Nodal rotation of a 6 x 6 matrix by two 3 x 3 blocks equals R^T A R done by hand.
  double M[36], R2[18], full[36] = {};
  // Symmetric, with 3.0 on the diagonal and at most 0.9 beside it; the entries differ enough to
  // expose a swapped row or block.
  for (int i = 0; i < 36; i++) M[i] = (i % 6 == i / 6) ? 3.0 : 0.1 * ((i % 6) + (i / 6));
  double a = 0.4;
  double rot[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  memcpy(R2, rot, sizeof rot);
  double id3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  memcpy(R2 + 9, id3, sizeof id3);
  // Places the two 3 x 3 blocks on the diagonal of a 6 x 6 matrix. The second is the identity, so
  // node 2 keeps its own axes while its coupling to node 1 still turns.
  for (int b = 0; b < 2; b++)
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) full[(3 * b + j) * 6 + 3 * b + i] = R2[9 * b + j * 3 + i];
  double ref[36];
  // The reference must be formed first, since the rotation below overwrites M.
  TransformMatrix(6, 6, 6, 6, full, M, ref, 0);
  RotateMatrixToNodalSystems(M, 6, 6, R2, 3);
  for (int i = 0; i < 36; i++) EXPECT_NEAR(M[i], ref[i], 1e-14);
}

TEST(ElementContract, StaticCondensationMatchesTheFullSolve) {
  // 4 x 4 SPD system with two condensed values: the kept block gives the same answer.
  double S[16] = {10, 2, 1, 0.5, 2, 8, 0.3, 1, 1, 0.3, 6, 2, 0.5, 1, 2, 5};
  double R[4] = {1, 2, 0.5, -1};
  DenseModel full(4);
  for (int i = 0; i < 16; i++) full.K[i] = S[i];
  for (int i = 0; i < 4; i++) full.F[i] = R[i];
  auto x = full.Solve();
  double U[5] = {0, 0, 0, 0, 0};
  // The first condensation changes S and R, so the second call needs untouched copies.
  double S0[16], R0[4];
  memcpy(S0, S, sizeof S);
  memcpy(R0, R, sizeof R);
  StaticCondensation(4, 2, S, R, U, 4, 1, 1, 0, 1);
  DenseModel red(2);
  // The kept 2 x 2 block stays in its place in the 4 x 4 storage, so its second column starts at
  // S[4].
  red.k(1, 1) = S[0], red.k(2, 1) = S[1], red.k(1, 2) = S[4], red.k(2, 2) = S[5];
  red.F[0] = R[0], red.F[1] = R[1];
  auto y = red.Solve();
  EXPECT_NEAR(y[1], x[1], 1e-14);
  EXPECT_NEAR(y[2], x[2], 1e-14);
  // Recovery computes values 3 and 4 from the kept ones, which must be in U beforehand; U counts
  // from 1.
  U[1] = y[1], U[2] = y[2];
  // Condensation and recovery in one call on the full matrix.
  StaticCondensation(4, 2, S0, R0, U, 4, 1, 1, 1, 1);
  EXPECT_NEAR(U[3], x[3], 1e-13);
  EXPECT_NEAR(U[4], x[4], 1e-13);
}

TEST(Truss, StiffnessLoadsMassStressesAndBuckling) {
  ElementScratch scratch;
  CurrentElementData& e = CurrentElement;
  auto setup = [&]() {
    e.Number = 1, e.GroupType = ElementTruss, e.Enod = 2, e.ValuesPerNode = 3;
    e.Nodes[1] = 1, e.Nodes[2] = 2;
    // A bar of length 2 along x with area 1 and modulus 100, so EA / L = 50.
    double c[6] = {0, 0, 0, 2, 0, 0};
    memcpy(e.Coord, c, sizeof c);
    e.G[1] = 1.0;
    SetElementMaterial(0, 100, 100, 100, 40, 40, 40, 0.25, 0.25, 0.25, 3.0, 0.01, 0.01, 0.01);
    e.Temperature[1][1] = 10, e.Temperature[1][2] = 30;
  };
  setup();
  double S[36], R[6 * 51];
  int nel = 1, reuse = 0, npack = 21, nd = 6, nd2 = 6, lc = 1;
  ElementControl.CaseTemperature[1] = 1;
  ElementControl.Modex = 1;
  ElementPhase = 1;
  TrussElementGroup(nel, reuse, npack, S, nd, nd2, R, lc, nullptr);
  EXPECT_DOUBLE_EQ(S[0], 50);
  EXPECT_DOUBLE_EQ(S[3 * 6], -50);
  EXPECT_DOUBLE_EQ(S[1 * 6 + 1], 0);
  // The mean of 10 and 30 degrees is 20, giving a thermal force of 100 * 0.01 * 20 = 20 that
  // pushes the ends apart.
  EXPECT_DOUBLE_EQ(R[0], -20);
  EXPECT_DOUBLE_EQ(R[3], 20);
  // The mass is 3 * 1 * 2 = 6, and half of it goes to each node in all three directions.
  for (int i = 1; i <= 6; i++) EXPECT_DOUBLE_EQ(e.LumpedMass[i], 3.0);
  // Stresses: u2 = 0.01 along x, no temperatures in this case.
  ElementControl.CaseTemperature[1] = 0;
  // The strain is 0.01 / 2 = 0.005, so the stress is 0.5 and, with unit area, so is the force. A
  // case temperature left on would change this.
  e.U[4] = 0.01;
  e.PrintFlag = 1;
  e.Lm[1] = 0, e.Lm[2] = 0, e.Lm[3] = 0, e.Lm[4] = 1, e.Lm[5] = 2, e.Lm[6] = 3;
  int offsets[2] = {0, 200};
  ElementPhase = 2;
  TrussElementGroup(nel, reuse, npack, S, nd, nd2, R, lc, offsets);
  EXPECT_DOUBLE_EQ(e.NodalStress[1], 0.5);
  EXPECT_DOUBLE_EQ(e.NodalStress[9], 0.5);
  EXPECT_DOUBLE_EQ(e.Force[4], -0.5);
  EXPECT_EQ(offsets[0], 116);
  EXPECT_EQ(offsets[1], 316);
  unsigned char rec[116];
  scratch.ReadAt(14, 4, rec, 116);
  double f1;
  // Copied bytewise because the double starts at byte 4 of the record, where a direct read could
  // be misaligned.
  memcpy(&f1, rec + 4, 8);
  EXPECT_DOUBLE_EQ(f1, 0.5);
  EXPECT_NE(scratch.Listing().find("FORCE =    0.50000E+00,   STRESS =    0.50000E+00"), std::string::npos)
      << scratch.Listing();
  // Buckling: q = 0.25.
  ElementPhase = 3;
  // Uses the displacement still set from the stress step: N / L = 0.5 / 2 = 0.25 across the bar,
  // and nothing along it.
  TrussElementGroup(nel, reuse, npack, S, nd, nd2, R, lc, nullptr);
  EXPECT_DOUBLE_EQ(S[1 * 6 + 1], 0.25);
  EXPECT_DOUBLE_EQ(S[2 * 6 + 2], 0.25);
  EXPECT_DOUBLE_EQ(S[4 * 6 + 1], -0.25);
  EXPECT_DOUBLE_EQ(S[0], 0.0);
  // A mass element in a static run without gravity gives nothing.
  ElementControl.Modex = 0;
  e.G[1] = 5;
  int nine = 6;
  ElementPhase = 1;
  MassElementGroup(nel, reuse, npack, S, nine, nd2, R, lc);
  for (int i = 1; i <= 6; i++) EXPECT_EQ(e.LumpedMass[i], 0.0);
}

TEST(ElementContract, ReuseOnlyForTrueCopies) {
  ElementScratch scratch;
  CurrentElementData& e = CurrentElement;
  // Sets up a bar of length 2 starting at x0 and asks whether the previous matrix can serve. The
  // answer depends on the calls before it, so the sequence below must keep its order.
  auto truss = [&](double x0, int type, int skew) {
    e.GroupType = type, e.Enod = 2, e.MaterialSet = 1, e.PropertySet = 1, e.Nskew = skew;
    e.Nodes[1] = 1, e.Nodes[2] = 2;
    double c[6] = {x0, 0, 0, x0 + 2, 0, 0};
    memcpy(e.Coord, c, sizeof c);
    return ElementReuseFlag();
  };
  ElementPhase = 1;
  EXPECT_EQ(truss(0, 1, 0), 0);
  EXPECT_EQ(truss(5, 1, 0), 1);   // same shape, shifted: reused
  EXPECT_EQ(truss(7, 9, 0), 0);   // a mass element between
  EXPECT_EQ(truss(9, 1, 0), 0);   // type changed: formed anew
  EXPECT_EQ(truss(11, 1, 1), 0);  // nodal system
  EXPECT_EQ(truss(13, 1, 0), 0);  // and the one after it
  EXPECT_EQ(truss(15, 1, 0), 1);
  char buf[32];
  FormatExponent(buf, sizeof buf, 12, 4, 12.34);
  EXPECT_STREQ(buf, "  0.1234E+02");
  // Rounding 0.999996E-03 to four digits carries over to 1.0000, so the mantissa must be shifted
  // and the exponent raised to -02.
  FormatExponent(buf, sizeof buf, 12, 4, -0.000999996);
  EXPECT_STREQ(buf, " -0.1000E-02");
  FormatExponent(buf, sizeof buf, 11, 3, 0.0);
  EXPECT_STREQ(buf, "  0.000E+00");
}
