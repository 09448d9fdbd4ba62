// Spring and gap element routines on their own: the spring's matrices, forces and listing
// line, and the gap's contact geometry, contact list and dense solver.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Equations.h"
#include "helpers.h"

namespace {

using P3 = std::array<double, 3>;

double S_[144], R_[12 * 51];

// Gathers one spring element from p1 to p2 as the dispatcher would.
void SetupSpring(const P3& p1, const P3& p2, double kA, double kT) {
  CurrentElementData& e = CurrentElement;
  e.Number = 1;
  e.GroupType = ElementSpring;
  e.Enod = 2;
  e.CoordDim = 3, e.ValuesPerNode = 6;
  for (int k = 1; k <= 10; k++) e.Nodes[k] = 0;
  e.Nodes[1] = 1, e.Nodes[2] = 2;
  for (int j = 0; j < 3; j++) e.Coord[j] = p1[j], e.Coord[3 + j] = p2[j];
  for (int k = 0; k <= 155; k++) e.G[k] = 0.0;
  e.G[1] = kA, e.G[2] = kT;
  for (int k = 1; k <= 12; k++) e.Lm[k] = k;
  SetElementAxes();
}

int CallSpring(int phase) {
  ElementPhase = phase;
  int nel = 1, reuse = 0, npack = 78, nd = 12, nd2 = 12, lc = 1;
  return SpringElementGroup(nel, reuse, npack, S_, nd, nd2, R_, lc, nullptr);
}

double Sij(int i, int j) { return S_[(j - 1) * 12 + (i - 1)]; }

TEST(Spring, StiffnessAlongXHasAxialAndTorsionalBlocksOnly) {
  ElementScratch scratch;
  SetupSpring({0, 0, 0}, {1, 0, 0}, 10.0, 5.0);
  CallSpring(1);
  EXPECT_DOUBLE_EQ(Sij(1, 1), 10.0);
  EXPECT_DOUBLE_EQ(Sij(1, 7), -10.0);
  EXPECT_DOUBLE_EQ(Sij(7, 7), 10.0);
  EXPECT_DOUBLE_EQ(Sij(4, 4), 5.0);
  EXPECT_DOUBLE_EQ(Sij(4, 10), -5.0);
  EXPECT_DOUBLE_EQ(Sij(10, 4), -5.0);
  // y and z rows (translations and rotations) are zero, and nothing couples forces to moments.
  for (int r : {2, 3, 5, 6, 8, 9, 11, 12})
    for (int c = 1; c <= 12; c++) EXPECT_EQ(Sij(r, c), 0.0) << r << "," << c;
  for (int c : {4, 10}) EXPECT_EQ(Sij(1, c), 0.0);
  // ".EIN": element number and type only.
  int32_t head[2] = {};
  scratch.ReadAt(23, 0, head, 8);
  EXPECT_EQ(head[0], 1);
  EXPECT_EQ(head[1], ElementSpring);
}

TEST(Spring, StretchedSpringForcesAndListingLine) {
  ElementScratch scratch;
  SetupSpring({0, 0, 0}, {1, 0, 0}, 10.0, 5.0);
  CurrentElement.U[7] = 0.1;
  CallSpring(2);
  EXPECT_DOUBLE_EQ(CurrentElement.Force[1], 1.0);
  EXPECT_DOUBLE_EQ(CurrentElement.Force[7], -1.0);
  // Printed whatever the print flag: twice the spring force (f1 - f2 in element axes).
  EXPECT_NE(scratch.Listing().find("  AXIAL FORCE =    0.20000E+01,   TORSIONAL FORCE =    0.00000E+00"),
            std::string::npos)
      << scratch.Listing();
}

TEST(Spring, SpringAlongGlobalYUsesTheDefaultThirdPoint) {
  ElementScratch scratch;
  SetupSpring({0, 0, 0}, {0, 2, 0}, 10.0, 5.0);
  CallSpring(1);
  EXPECT_DOUBLE_EQ(Sij(2, 2), 10.0);
  EXPECT_DOUBLE_EQ(Sij(2, 8), -10.0);
  EXPECT_DOUBLE_EQ(Sij(5, 5), 5.0);
  EXPECT_EQ(Sij(1, 1), 0.0);
  // A twist about y of node 2 and a pull along y: both show as element-axis x components.
  CurrentElement.U[8] = 0.2;
  CurrentElement.U[11] = 0.4;
  CallSpring(2);
  EXPECT_NE(scratch.Listing().find("  AXIAL FORCE =    0.40000E+01,   TORSIONAL FORCE =    0.40000E+01"),
            std::string::npos)
      << scratch.Listing();
}

TEST(Spring, ZeroLengthSpringAddsNothingAndPrintsZeros) {
  ElementScratch scratch;
  SetupSpring({1, 1, 1}, {1, 1, 1}, 10.0, 5.0);
  CallSpring(1);
  for (double v : S_) EXPECT_EQ(v, 0.0);
  CurrentElement.U[7] = 0.1;
  CallSpring(2);
  EXPECT_NE(scratch.Listing().find("  AXIAL FORCE =    0.00000E+00"), std::string::npos);
}

TEST(Spring, GeometricStiffnessActsOnTranslationsOnly) {
  // A spring stretched by e along x: q = kA e / L^2, P = I - c c^T on the translations.
  ElementScratch scratch;
  SetupSpring({0, 0, 0}, {2, 0, 0}, 10.0, 5.0);
  CurrentElement.U[7] = 0.1;
  CallSpring(3);
  const double q = 10.0 * (0.1 / 2.0) / 2.0;
  EXPECT_DOUBLE_EQ(Sij(2, 2), q);
  EXPECT_DOUBLE_EQ(Sij(3, 3), q);
  EXPECT_DOUBLE_EQ(Sij(2, 8), -q);
  EXPECT_DOUBLE_EQ(Sij(8, 8), q);
  EXPECT_EQ(Sij(1, 1), 0.0);
  for (int r : {4, 5, 6, 10, 11, 12})
    for (int c = 1; c <= 12; c++) EXPECT_EQ(Sij(r, c), 0.0);
  // In the reformulated stress-stiffening pass it is added to the elastic stiffness.
  ElementControl.Ipstf = 1;
  ElementControl.FirstCaseIndex = 2;
  CallSpring(1);
  EXPECT_DOUBLE_EQ(Sij(1, 1), 10.0);
  EXPECT_DOUBLE_EQ(Sij(2, 2), q);
  EXPECT_DOUBLE_EQ(Sij(4, 4), 5.0);
}

// ---- gap ------------------------------------------------------------------------------------

struct GeometryCase {
  const char* what;
  P3 p1, move, p2;
  double g0;
  int nel;
  int status;
  P3 p;  // required change of relative displacement
};

TEST(Gap, GeometryOpensClosesAndMeasuresThePenetration) {
  // First node at the origin, second at (1, 0, 0): n = (-1, 0, 0).
  const GeometryCase cases[] = {
      {"moves toward, not far enough", {0, 0, 0}, {0.05, 0, 0}, {1, 0, 0}, 0.1, 1, -1, {0.05, 0, 0}},
      {"moves through the gap", {0, 0, 0}, {0.3, 0, 0}, {1, 0, 0}, 0.1, 1, 1, {-0.2, 0, 0}},
      {"moves away", {0, 0, 0}, {-0.3, 0, 0}, {1, 0, 0}, 0.1, 1, -1, {0.4, 0, 0}},
      {"oblique path, frictional: back to the crossing", {0, 0, 0}, {0.2, 0.4, 0}, {1, 0, 0}, 0.1, 1, 1, {-0.1, -0.2, 0}},
      {"oblique path, frictionless: normal part only", {0, 0, 0}, {0.2, 0.4, 0}, {1, 0, 0}, 0.1, -1, 1, {0.1, 0, 0}},
      {"zero distance closes at any approach", {0, 0, 0}, {1e-6, 0, 0}, {1, 0, 0}, 0.0, 1, 1, {-1e-6, 0, 0}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    double Pc[3], p[3], n[3], g0 = c.g0;
    for (int i = 0; i < 3; i++) Pc[i] = c.p1[i] + c.move[i];
    int status = 0;
    GapGeometry(c.p1.data(), Pc, c.p2.data(), p, g0, status, c.nel, n);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(n[0], -1.0, 1e-15);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(p[i], c.p[i], 1e-12) << i;
  }
  // Coincident nodes take the direction of the movement; no movement leaves the gap open.
  double P[3] = {0, 0, 0}, Pc[3] = {0, 0.1, 0}, p[3], n[3], g0 = 0.0;
  int status = 0;
  GapGeometry(P, Pc, P, p, g0, status, 1, n);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(n[1], -1.0, 1e-15);
  EXPECT_DOUBLE_EQ(g0, ElementSmall);
  GapGeometry(P, P, P, p, g0, status, 1, n);
  EXPECT_EQ(status, -1);
}

TEST(Gap, ListEntriesPerFreeTranslationOrOneNormalEntry) {
  int32_t listEq1[MaxGapEntries + 1] = {}, listEq2[MaxGapEntries + 1] = {};
  double required[MaxGapEntries + 1] = {};
  const int32_t eq1[3] = {4, 0, 5}, eq2[3] = {7, 8, 0};
  const double pen[3] = {0.1, 0.2, 0.3};
  int count = 0;
  AppendGapEntries(required, listEq1, eq1, 12, pen, count, 1, eq2, listEq2);
  ASSERT_EQ(count, 2);  // y of node 1 is fixed
  EXPECT_EQ(listEq1[1], 4);
  EXPECT_EQ(listEq2[1], 7);
  EXPECT_DOUBLE_EQ(required[1], 0.1);
  EXPECT_EQ(listEq1[2], 5);
  EXPECT_EQ(listEq2[2], 0);
  EXPECT_DOUBLE_EQ(required[2], 0.3);
  AppendGapEntries(required, listEq1, eq1, -13, pen, count, 2, eq2, listEq2);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(listEq1[3], -2);
  EXPECT_DOUBLE_EQ(required[3], 0.1);
  // The list never runs past its capacity.
  count = MaxGapEntries - 1;
  AppendGapEntries(required, listEq1, eq1, 12, pen, count, 3, eq2, listEq2);
  EXPECT_EQ(count, MaxGapEntries);
}

TEST(Gap, DenseSolverPivotsAndSurvivesAVanishedPivot) {
  // The largest first-column entry is in row 2: the rows are exchanged.
  double A[9] = {1, 2, 1, 1, 1, 0, 2, 0, 3};  // by columns: rows (1 1 2), (2 1 0), (1 0 3)
  double b[3] = {8, 4, 10}, x[3] = {};
  EXPECT_EQ(SolveDenseSystem(A, x, b, 3, 3), 1);
  EXPECT_NEAR(1 * x[0] + 1 * x[1] + 2 * x[2], 8, 1e-12);
  EXPECT_NEAR(2 * x[0] + 1 * x[1] + 0 * x[2], 4, 1e-12);
  EXPECT_NEAR(1 * x[0] + 0 * x[1] + 3 * x[2], 10, 1e-12);
  // An entry that nothing can move (zero row and column) gets no force instead of a NaN.
  double Z[4] = {2, 0, 0, 0}, bz[2] = {4, 1}, xz[2] = {};
  EXPECT_EQ(SolveDenseSystem(Z, xz, bz, 2, 2), 0);
  EXPECT_DOUBLE_EQ(xz[0], 2.0);
  EXPECT_EQ(xz[1], 0.0);
}

TEST(Gap, RecordingCopiesThePropertyValuesAndMirrorsANegativeDistance) {
  ElementScratch scratch;
  ResetGapTable();
  CurrentElementData& e = CurrentElement;
  e.GroupType = ElementGap;
  e.Enod = 2;
  e.ValuesPerNode = 3;
  e.Nodes[1] = 1, e.Nodes[2] = 2;
  e.Coord[0] = 1, e.Coord[3] = 3;
  e.G[1] = -0.5;
  e.G[2] = 0.0;
  for (int k = 1; k <= 6; k++) e.Lm[k] = k;
  ElementPhase = 1;
  int nel = 7, reuse = 0, npack = 21, nd = 6, nd2 = 6, lc = 1;
  double R[6] = {};
  for (int twice = 0; twice < 2; twice++) GapElementGroup(nel, reuse, npack, nd, nd2, R, lc, nullptr);
  ASSERT_EQ(GapCount, 2);
  for (int g = 1; g <= 2; g++) {
    const GapRecord& r = GapTable.Row[g];
    EXPECT_EQ(r.Element, -7);  // frictionless
    EXPECT_DOUBLE_EQ(r.Distance, 0.5);
    EXPECT_DOUBLE_EQ(r.Points[3], -1.0);  // 2 P1 - P2
  }
  EXPECT_DOUBLE_EQ(e.G[1], -0.5);
  // A gap without a second node takes no row.
  e.Nodes[2] = 0;
  GapElementGroup(nel, reuse, npack, nd, nd2, R, lc, nullptr);
  EXPECT_EQ(GapCount, 2);
}

TEST(Gap, NonlinearGapRecordsThePreviousIterateAndPrintsWithoutHeader) {
  ElementScratch scratch;
  ResetGapTable();
  CurrentElementData& e = CurrentElement;
  e.GroupType = ElementGap;
  e.Enod = 2;
  e.ValuesPerNode = 3;
  e.Nodes[1] = 3, e.Nodes[2] = 4;
  e.Coord[3] = 1.0;
  e.G[1] = 0.25;
  e.G[2] = 0.4;
  for (int k = 1; k <= 6; k++) e.Lm[k] = k;
  const double previous[6] = {0.1, 0, 0, 1.2, 0, 0};
  ElementPhase = 1;
  int nel = 9, nd = 6;
  NonlinearGapElement(nel, nd, previous);
  ASSERT_EQ(GapCount, 1);
  EXPECT_DOUBLE_EQ(GapTable.Row[1].Points[0], 0.1);
  EXPECT_DOUBLE_EQ(GapTable.Row[1].Points[3], 1.2);
  EXPECT_EQ(GapTable.Row[1].Element, 9);  // frictional
  // A second node on the ground: the input coordinates.
  for (int k = 4; k <= 6; k++) e.Lm[k] = 0;
  NonlinearGapElement(nel, nd, previous);
  EXPECT_DOUBLE_EQ(GapTable.Row[2].Points[3], 1.0);
  // Phase 2: the two value lines of each gap, no header.
  GapTable.Row[1].Force[0] = -2.0;
  GapCount = 0;
  ElementPhase = 2;
  NonlinearGapElement(nel, nd, nullptr);
  EXPECT_DOUBLE_EQ(e.Force[1], -2.0);
  EXPECT_DOUBLE_EQ(e.Force[4], 2.0);
  const std::string listing = scratch.Listing();
  EXPECT_EQ(listing.find("GAPD/FRIC"), std::string::npos);
  EXPECT_NE(listing.find("    3  -0.2000E+01   0.0000E+00   0.0000E+00   0.2500E+00"), std::string::npos) << listing;
  EXPECT_NE(listing.find("    4   0.2000E+01   0.0000E+00   0.0000E+00   0.4000E+00"), std::string::npos) << listing;
}

// A chain of n equations, K = tridiag(c, 2.1, c), factorised in core; gap g (frictionless)
// stops equation g from moving beyond its distance along +x (second node on the ground).
// With c = +1 holding one equation back pushes its neighbour forward, so each closed gap can
// drive the next one shut: a cascade of closing cycles.
struct GapChain {
  int n = 0;
  std::vector<int> dp, id;
  std::vector<double> slot, pivots, work;
  GapWorkTables w;
  GapFactorisedStiffness k;
  GapChain(int count, double c) : n(count) {
    ResetSkylineControl();
    ResetGapTable();
    std::vector<int> heights(n, 1);
    heights[0] = 0;
    dp.assign(n + 1, 0);
    BuildDiagonalPointers(heights.data(), n, dp.data());
    slot.assign(static_cast<size_t>(dp[n]), 0.0);
    for (int col = 1; col <= n; col++) {
      slot[dp[col - 1] - 1] = 2.1;
      if (col > 1) slot[dp[col - 1]] = c;
    }
    Skyline.NEQ = n;
    Skyline.EquationLimit = n;
    EXPECT_EQ(PartitionStiffnessBlocks(dp.data(), n, dp[n] + 1), 1);
    pivots.assign(n, 0.0);
    work.assign(n, 0.0);
    EXPECT_EQ(SolveSkyline(slot.data(), slot.data() + dp[n], dp.data(), work.data(), pivots.data()), 0);
    id.assign(6 * (n + 1), 0);  // node n + 1 is the ground
    for (int g = 1; g <= n; g++) {
      GapRecord& r = GapTable.Row[g];
      r.Element = -g;
      r.SecondNode = n + 1;
      r.Eq1[0] = g;
      r.Points[3] = 1.0;  // first node at the origin, second at (1, 0, 0)
      r.Distance = 1e-3;
    }
    GapTableCount = n;
    k.Slot = slot.data();
    k.DiagonalPointers = dp.data();
    k.Pivots = pivots.data();
    k.Neq = n;
  }
};

TEST(GapIteration, GapShutByTheCorrectionJoinsAtItsDistance) {
  // Only gap 1 is shut by the solution; holding node 1 back pushes node 2 forward past its
  // stop, so gap 2 closes in the update and the list is solved again. Node 2 did not move in
  // the solution: it still closes by moving its whole distance onto the stop.
  ElementScratch scratch;
  const int n = 4;
  GapChain chain(n, 1.0);
  std::vector<double> U(n, 0.0);
  U[0] = 1.0;
  int cycles = 0, solves = 0;
  ASSERT_EQ(GapContactIteration(chain.k, U.data(), chain.w, chain.id.data(), n + 1, &cycles, &solves), 1);
  EXPECT_EQ(cycles, 1);
  EXPECT_GE(solves, 2);
  EXPECT_EQ(GapClosedCount, 2);
  EXPECT_NEAR(U[0], 1e-3, 1e-12);
  EXPECT_NEAR(U[1], 1e-3, 1e-12);
  EXPECT_LT(U[2], 1e-3);
  EXPECT_LT(U[3], 1e-3);
  // Closed gaps push their node back (-x); open ones carry nothing.
  EXPECT_LT(GapTable.Row[1].Force[0], 0.0);
  EXPECT_LT(GapTable.Row[2].Force[0], 0.0);
  EXPECT_EQ(GapTable.Row[3].Force[0], 0.0);
  EXPECT_EQ(GapTable.Row[4].Force[0], 0.0);
  // Equilibrium of the corrected state: K U = P + contact forces, P = K U0.
  const double K[4][4] = {{2.1, 1, 0, 0}, {1, 2.1, 1, 0}, {0, 1, 2.1, 1}, {0, 0, 1, 2.1}};
  const double P[4] = {2.1, 1.0, 0.0, 0.0};
  for (int i = 0; i < n; i++) {
    double ku = 0.0;
    for (int j = 0; j < n; j++) ku += K[i][j] * U[j];
    EXPECT_NEAR(ku, P[i] + GapTable.Row[i + 1].Force[0], 1e-9) << i;
  }
  EXPECT_EQ(scratch.Listing().find("Warning"), std::string::npos);
}

// A row of n nodes pressed down onto stops (frictional gaps, mu = 0.1): x of neighbours joined
// by springs of 100 (and 1 to the ground), z held by springs of 1. A pull T at node 1 is carried
// by the first gap still sticking, so the gaps slide one after the other, one per cycle.
struct SlidingRow {
  int n = 0, neq = 0;
  std::vector<int> dp, id;
  std::vector<double> slot, pivots, U0;
  GapWorkTables w;
  GapFactorisedStiffness k;
  explicit SlidingRow(int count) : n(count), neq(2 * count) {
    ResetSkylineControl();
    ResetGapTable();
    std::vector<int> heights(neq, 0);
    for (int i = 2; i <= n; i++) heights[2 * i - 2] = 2;  // x_i reaches x_(i-1)
    dp.assign(neq + 1, 0);
    BuildDiagonalPointers(heights.data(), neq, dp.data());
    slot.assign(static_cast<size_t>(dp[neq]), 0.0);
    for (int i = 1; i <= n; i++) {
      const int x = 2 * i - 1, z = 2 * i;
      slot[dp[x - 1] - 1] = 1.0 + 100.0 * ((i > 1) + (i < n));
      slot[dp[z - 1] - 1] = 1.0;
      if (i > 1) slot[dp[x - 1] + 1] = -100.0;
    }
    Skyline.NEQ = neq;
    Skyline.EquationLimit = neq;
    EXPECT_EQ(PartitionStiffnessBlocks(dp.data(), neq, dp[neq] + 1), 1);
    pivots.assign(neq, 0.0);
    std::vector<double> work(neq, 0.0);
    EXPECT_EQ(SolveSkyline(slot.data(), slot.data() + dp[neq], dp.data(), work.data(), pivots.data()), 0);
    U0.assign(neq, 0.0);
    U0[0] = 50.0;  // the pull T at node 1
    for (int i = 1; i <= n; i++) U0[2 * i - 1] = -1.0;  // each node pressed down by 1
    ReduceAndBackSubstitute(slot.data(), dp.data(), U0.data(), pivots.data(), neq, 1);
    id.assign(6 * (n + 1), 0);
    for (int g = 1; g <= n; g++) {
      GapRecord& r = GapTable.Row[g];
      r.Element = g;
      r.Friction = 0.1;
      r.SecondNode = n + 1;
      r.Eq1[0] = 2 * g - 1, r.Eq1[1] = 0, r.Eq1[2] = 2 * g;
      r.Points[5] = -1.0;  // the stop lies below the node
      r.Distance = 0.5;
    }
    GapTableCount = n;
    k.Slot = slot.data();
    k.DiagonalPointers = dp.data();
    k.Pivots = pivots.data();
    k.Neq = neq;
  }
};

TEST(GapIteration, ProgressiveSlidingEndsAtTheCycleLimitWithAWarning) {
  for (int n : {5, 20}) {
    SCOPED_TRACE(n);
    ElementScratch scratch;
    SlidingRow row(n);
    std::vector<double> U = row.U0;
    int cycles = 0, solves = 0;
    const int within = GapContactIteration(row.k, U.data(), row.w, row.id.data(), n + 1, &cycles, &solves);
    const bool warned = scratch.Listing().find(" Warning - Gap contact iteration stopped at its limit of sliding cycles") !=
                        std::string::npos;
    if (n == 5) {
      // All slide, one per cycle: frictionless in the end, x as without stops, z on the stops.
      EXPECT_EQ(within, 1);
      EXPECT_FALSE(warned);
      EXPECT_EQ(cycles, n);
      for (int g = 1; g <= n; g++) {
        EXPECT_LT(GapTable.Row[g].Element, 0) << g;
        EXPECT_NEAR(U[2 * g - 2], row.U0[2 * g - 2], 1e-9) << g;
        EXPECT_NEAR(U[2 * g - 1], -0.5, 1e-12) << g;
      }
    } else {
      EXPECT_EQ(within, 0);
      EXPECT_TRUE(warned) << scratch.Listing();
      EXPECT_EQ(cycles, 15);
      // The gaps not reached by the sliding still stick: their z is on the stop too.
      for (int g = 1; g <= n; g++) EXPECT_NEAR(U[2 * g - 1], -0.5, 1e-9) << g;
    }
  }
}

TEST(GapIteration, GapsOnOneNodeAddTheirCorrections) {
  // One node, x and y free (K = diag(2, 4)), a stop along +x and one along +y: the
  // correction of both gaps must be kept, not only the later one's.
  ElementScratch scratch;
  GapChain chain(2, 0.0);
  GapRecord& b = GapTable.Row[2];
  b.Eq1[0] = 1, b.Eq1[1] = 2, b.Eq1[2] = 0;
  GapTable.Row[1].Eq1[1] = 2;
  b.Points[3] = 0.0, b.Points[4] = 1.0;  // the second stop lies along +y
  std::vector<double> U = {0.5, 0.25};
  ASSERT_EQ(GapContactIteration(chain.k, U.data(), chain.w, chain.id.data(), 3), 1);
  EXPECT_NEAR(U[0], 1e-3, 1e-12);
  EXPECT_NEAR(U[1], 1e-3, 1e-12);
  EXPECT_NEAR(GapTable.Row[1].Force[0], -2.1 * (0.5 - 1e-3), 1e-9);
  EXPECT_NEAR(GapTable.Row[2].Force[1], -2.1 * (0.25 - 1e-3), 1e-9);
}

TEST(GapIteration, AllGapsPullingLeaveThemOpenWithoutCorrection) {
  // A frictional gap whose path crosses the stop while the stuck contact force would pull:
  // K couples x and y so that the node moves towards the stop under a load pointing away.
  ElementScratch scratch;
  GapChain chain(2, 0.5);
  GapRecord& r = GapTable.Row[1];
  r.Element = 1;
  r.Friction = 0.3;
  r.Eq1[1] = 2;
  GapTableCount = 1;
  // K = (2.1 0.5; 0.5 2.1); the load (-0.5, -5) moves the node by K^-1 P, x > 0.
  const double det = 2.1 * 2.1 - 0.25;
  std::vector<double> U = {(2.1 * -0.5 - 0.5 * -5.0) / det, (-0.5 * -0.5 + 2.1 * -5.0) / det};
  ASSERT_GT(U[0], 1e-3);
  const std::vector<double> before = U;
  ASSERT_EQ(GapContactIteration(chain.k, U.data(), chain.w, chain.id.data(), 3), 1);
  EXPECT_EQ(U, before);
  for (double f : r.Force) EXPECT_EQ(f, 0.0);
  EXPECT_EQ(GapClosedCount, 0);
}

}  // namespace
