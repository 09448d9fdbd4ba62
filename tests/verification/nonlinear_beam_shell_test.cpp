// Reference problems of the nonlinear beam and shell elements: elastic members in the
// nonlinear run against beam theory and the linear run, a cantilever whose root element
// yields (tangent modulus afterwards), a cantilever rolled into a circle by an end moment, and
// shell plates in bending and in biaxial membrane tension beyond yield.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/nonlinear_support.h"
#include "verification.h"

namespace {

using nonlineartest::MaterialLine;
using nonlineartest::NonlinearLine;
using nonlineartest::NonlinearRun;
using nonlineartest::RunNonlinear;
using verification::PropertyBlock;
using verification::Record;

const char* kBeamTheory = "Euler-Bernoulli beam theory (Timoshenko & Gere, Mechanics of Materials), exact for "
                          "cubic beam elements under end loads";
const char* kSegments = "Cantilever of two segments EI1 (root, length L - a), EI2 (tip, a) under a tip load: "
                        "dv = dP ((L^3 - a^3) / 3 EI1 + a^3 / 3 EI2) (unit-load method)";
const char* kElastica = "Cantilever under an end moment M: constant curvature M / EI, the axis rolls into a "
                        "circle of radius EI / M (Timoshenko & Gere, Theory of Elastic Stability, elastica)";
const char* kLinear = "Small load, no geometric nonlinearity: the nonlinear run repeats the linear solution "
                      "of the same model (the internal force equals K U)";
const char* kMembraneYield = "Resultant yield function (N1^2 - N1 N2 + N2^2) / h^2 = SIGY^2 in equal biaxial tension: "
                             "yield at N = SIGY h, then dN / de = h k m / (k + m), k = E / (1 - nu), "
                             "m = 2 E ET / (E - ET) (hand computed from the section tangent)";

const double E = 200000.0, nu = 0.3;

// Given beam section: area A, inertias Iy, Iz, fibre distances 1/2 (G4 = G5 = 1), torsion J.
std::vector<double> BeamSection(double A, double Iy, double Iz, double J) {
  std::vector<double> g(21, 0.0);
  g[0] = A, g[1] = Iy, g[2] = Iz, g[3] = 1.0, g[4] = 1.0, g[16] = J;
  return g;
}

// A cantilever along x of n beam elements, clamped at node 1, loads at node n + 1.
std::string Cantilever(const std::string& nonlinear, int n, double L, double etan, double yds,
                       const std::string& tipLoad) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nCantilever\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  s << "1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n" << MaterialLine(1, E, nu, etan, yds);
  s << PropertyBlock(1, BeamSection(12.0, 30.0, 80.0, 50.0));
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0," << tipLoad << "\n*END\n";
  return s.str();
}

const char* kSizes = "60,60,400,16000,8";

TEST(Verification, NonlinearElasticBeamsEqualTheLinearRun) {
  const double L = 4.0, P = 10.0, Iz = 80.0;
  // Material nonlinearity on without a yield stress; three steps with iterations.
  const NonlinearRun r = RunNonlinear("vbeam_elastic", Cantilever(NonlinearLine(1, 0, 3, 0, 10, 1e-8, 0.0, 1.0), 4, L,
                                                                   2000.0, 0.0, "0,-10,0,3,0,0,0,0"),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const int last = r.StepBlock(3);
  Record({"nonlinear beam", "4 elements, 3 load steps", "elastic cantilever tip deflection P L^3 / 3 E I",
          r.Displacement(last, 5, 1), -P * L * L * L / (3 * E * Iz), 1e-9, kBeamTheory});
  Record({"nonlinear beam", "4 elements, 3 load steps", "elastic cantilever tip rotation = linear run",
          r.Displacement(last, 5, 5), r.LinearDisplacement(5, 5), 1e-9, kBeamTheory});
  Record({"nonlinear beam", "4 elements, 3 load steps", "elastic cantilever tip twist = linear run",
          r.Displacement(last, 5, 3), r.LinearDisplacement(5, 3), 1e-9, kBeamTheory});
}

TEST(Verification, YieldedRootElementFollowsTheTangentModulus) {
  // Two elements of length a = 2 (L = 4), c = 1/2, Iz = 80: the root element's largest section
  // stress is P L c / Iz = P / 40, the tip element's P / 80. With SIGY 1.1 the root element
  // yields in step 5 of 6 (P = 50) and the tip element never; step 6 then follows ET in the root.
  const double L = 4.0, a = 2.0, Iz = 80.0, ET = 2000.0, dP = 10.0;
  const NonlinearRun r = RunNonlinear("vbeam_yield", Cantilever(NonlinearLine(1, 0, 6, 0, 20, 1e-10, 0.0, 1.0), 2, L, ET,
                                                                 1.1, "0,-60,0,0,0,0,0,0"),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double elastic = -dP * L * L * L / (3 * E * Iz);
  Record({"nonlinear beam", "2 elements, 6 load steps", "tip deflection increment before yield", r.Displacement(r.StepBlock(5), 3, 1) - r.Displacement(r.StepBlock(4), 3, 1),
          elastic, 1e-8, kBeamTheory});
  const double expect = -dP * ((L * L * L - a * a * a) / (3 * ET * Iz) + a * a * a / (3 * E * Iz));
  Record({"nonlinear beam", "2 elements, 6 load steps", "tip deflection increment after the root element yielded",
          r.Displacement(r.StepBlock(6), 3, 1) - r.Displacement(r.StepBlock(5), 3, 1), expect, 1e-8, kSegments});
  EXPECT_NE(r.Listing.find("         ELASTO-PLASTIC ANALYSIS, ET = "), std::string::npos);
}

// A bar clamped at both ends and pulled at an inner node: the share of the load each part
// carries depends on the stiffnesses, so it shows which modulus every step used.
const char* kTwoBars = "Bar of two parts clamped at both ends, load at the joint: the parts carry the step's load "
                       "increment in proportion to their axial stiffnesses k = E A / l (or ET A / l once "
                       "yielded), du = dP / (k1 + k2), dN = k du (hand computed)";

TEST(Verification, BeamSwitchToTheTangentActsFromTheNextStep) {
  // Parts of length a = 1 and b = 3, A = 12: elastic k1 = 2.4e6, k2 = 8e5, so part 1 takes 3/4
  // of the load. Four steps of dP = 16: part 1 reaches 2 > YDS = 1.5 in step 2 (part 2 0.67),
  // and once part 1 is soft, part 2 takes most of step 3 and passes YDS in compression (1.96).
  // A switch takes effect one step later: step 2 is still split by E, step 3 by ET in part 1.
  const double a = 1.0, b = 3.0, A = 12.0, ET = 2000.0, dP = 16.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nTwo bars\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 4, 0, 20, 1e-12, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0," << a << ",0,0\n3,0," << a + b << ",0,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n3,0,111111\n" << MaterialLine(1, E, nu, ET, 1.5)
    << PropertyBlock(1, BeamSection(A, 30.0, 80.0, 50.0)) << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2\n2,2,3\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << 4 * dP << ",0,0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("vbeam_switch", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;

  // Hand values step by step: joint displacement u, tension N1 of part 1, compression C2 of part 2.
  const double k1 = E * A / a, k2 = E * A / b, t1 = ET * A / a, t2 = ET * A / b;
  const double kStep[4][2] = {{k1, k2}, {k1, k2}, {t1, k2}, {t1, t2}};  // the stiffnesses each step used
  double u = 0.0, N1 = 0.0, C2 = 0.0;
  const char* what[4] = {"step 1, elastic", "step 2, part 1 yields: still E", "step 3: ET in part 1",
                         "step 4: ET in both parts"};
  for (int k = 1; k <= 4; ++k) {
    const double du = dP / (kStep[k - 1][0] + kStep[k - 1][1]);
    u += du, N1 += kStep[k - 1][0] * du, C2 += kStep[k - 1][1] * du;
    const std::string step = std::string("2 elements, 4 load steps, ") + what[k - 1];
    Record({"nonlinear beam", step, "joint displacement", r.Displacement(r.StepBlock(k), 2, 0), u, 1e-9, kTwoBars});
    // The ".NLS" end forces (global x) at the clamped ends: node 1 has part 1 only, node 3 part 2.
    ASSERT_EQ(r.EntryCount(k, 1), 1);
    ASSERT_EQ(r.EntryCount(k, 3), 1);
    Record({"nonlinear beam", step, "recorded force of part 1", r.EntryForce(k, 1, 0, 0), N1, 1e-9, kTwoBars});
    Record({"nonlinear beam", step, "recorded force of part 2", r.EntryForce(k, 3, 0, 0), C2, 1e-9, kTwoBars});
  }
  // The yield line: part 1 in steps 2, 3 and 4, part 2 in steps 3 and 4. The force table
  // printed just above the first one (part 1, step 2) holds the elastic share, 3/4 of 2 dP.
  EXPECT_EQ(nonlineartest::CountOf(r.Listing, "ELASTO-PLASTIC ANALYSIS, ET = "), 5) << r.Listing;
  const size_t yield = r.Listing.find("ELASTO-PLASTIC ANALYSIS, ET = ");
  const size_t table = r.Listing.rfind("  NODE       Fr", yield);
  ASSERT_NE(table, std::string::npos);
  const size_t row = r.Listing.find('\n', table) + 1;
  const std::vector<double> first = verification::Numbers(r.Listing.substr(row, r.Listing.find('\n', row) - row));
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], 1.0);                     // node 1
  EXPECT_NEAR(first[1], 0.75 * 2 * dP, 1e-3);  // printed with four digits
}

TEST(Verification, BeamYieldsOnItsCompressiveFibreAlone) {
  // The 2-element cantilever (a = 2, L = 4, A = 12, Iz = 80, c = 1/2) under a tip load
  // (-50, 5) per step. Step 2: root section -100 / 12 -+ 40 / 160 gives STRmax -8.083 and
  // STRmin -8.583, the tip element's -8.458 at most, so with YDS = 8.5 only the root element
  // yields and only through |STRmin|. Step 3 then follows ET in the root element, axially and
  // in bending.
  const double L = 4.0, a = 2.0, A = 12.0, Iz = 80.0, ET = 2000.0, dFx = -50.0, dFy = 5.0;
  const NonlinearRun r = RunNonlinear("vbeam_strmin", Cantilever(NonlinearLine(1, 0, 3, 0, 20, 1e-12, 0.0, 1.0), 2, L, ET,
                                                                  8.5, "-150,15,0,0,0,0,0,0"),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const auto increment = [&](int step, int c) {
    return r.Displacement(r.StepBlock(step), 3, c) - r.Displacement(r.StepBlock(step - 1), 3, c);
  };
  const char* mesh = "2 elements, 3 load steps";
  Record({"nonlinear beam", mesh, "axial tip increment of the yield step (E)", increment(2, 0), dFx * L / (E * A), 1e-9,
          kBeamTheory});
  Record({"nonlinear beam", mesh, "lateral tip increment of the yield step (E)", increment(2, 1),
          dFy * L * L * L / (3 * E * Iz), 1e-9, kBeamTheory});
  Record({"nonlinear beam", mesh, "axial tip increment after |STRmin| passed YDS", increment(3, 0),
          dFx * ((L - a) / (ET * A) + a / (E * A)), 1e-9, "Bar of two segments in series: du = dF (l1 / E1 A + l2 / E2 A)"});
  Record({"nonlinear beam", mesh, "lateral tip increment after |STRmin| passed YDS", increment(3, 1),
          dFy * ((L * L * L - a * a * a) / (3 * ET * Iz) + a * a * a / (3 * E * Iz)), 1e-9, kSegments});
}

TEST(Verification, EndMomentRollsACantileverIntoACircle) {
  // M L / E I = pi / 2: the tip reaches (R, R) from the root with R = E I / M, turned by pi / 2.
  // The end forces accumulate in global directions while the members turn, so the answer
  // converges with the step size (first order: 20 steps are 4 times as far off as 80).
  const double L = 4.0, Iz = 80.0, theta = M_PI / 2, M = theta * E * Iz / L, R = E * Iz / M;
  std::ostringstream load;
  load.precision(17);
  load << "0,0,0,0,0," << M << ",0,0";
  const int n = 20;
  const NonlinearRun r = RunNonlinear("vbeam_circle", Cantilever(NonlinearLine(0, 1, 80, 0, 30, 1e-8, 0.0, 1.0), n, L,
                                                                  0.0, 0.0, load.str()),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const int last = r.StepBlock(80);
  Record({"nonlinear beam", "20 elements, 80 load steps", "end moment: tip rotation M L / E I",
          r.Displacement(last, n + 1, 5), theta, 5e-3, kElastica});
  Record({"nonlinear beam", "20 elements, 80 load steps", "end moment: tip x = R sin(theta)",
          L + r.Displacement(last, n + 1, 0), R * std::sin(theta), 1e-2, kElastica});
  Record({"nonlinear beam", "20 elements, 80 load steps", "end moment: tip y = R (1 - cos(theta))",
          r.Displacement(last, n + 1, 1), R * (1 - std::cos(theta)), 1e-2, kElastica});
}

// A flat strip or square of nx x ny 4-node shells over [0, Lx] x [0, Ly] (nodes row by row).
std::string ShellDeck(const std::string& nonlinear, int nx, int ny, double Lx, double Ly, double h, double etan,
                      double yds, const std::string& constraints, const std::string& loads) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nShell\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s << j * (nx + 1) + i + 1 << ",0," << Lx * i / nx << "," << Ly * j / ny << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n" << constraints << MaterialLine(1, E, nu, etan, yds);
  s << PropertyBlock(1, {h}) << "*ELEMENTS\n#SHELL 1,4,1,1,-1,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + nx + 2 << "," << a + nx + 1 << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << loads << "*END\n";
  return s.str();
}

TEST(Verification, NonlinearShellStripEqualsTheLinearRun) {
  // A strip clamped at x = 0 with a small line load at its free end, material nonlinearity on
  // (no yield stress): flat and thin in four steps, and twisted by 90 degrees along its length
  // (no two facets coplanar) and thick in two, where the rotation tie of the warped facets
  // enters too. The width of the twisted strip turns about x from y at the root to z at the tip.
  struct Case {
    const char* name;
    const char* mesh;
    const char* what;
    int steps;
    double h;
    bool twisted;
    int rotation;
  } cases[] = {
      {"vshell_strip", "8 x 1, 4 load steps", "strip", 4, 0.1, false, 4},
      {"vshell_twisted", "8 x 1 twisted, 2 load steps", "twisted strip", 2, 0.3, true, 3},
  };
  const int nx = 8;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::ostringstream c, l;
    c << "1,0,111111\n" << nx + 2 << ",0,111111\n";
    l << nx + 1 << ",0,0,0,-0.5,0,0,0,0,0\n" << 2 * nx + 2 << ",0,0,0,-0.5,0,0,0,0,0\n";
    std::string deck = ShellDeck(NonlinearLine(1, 0, k.steps, 0, 10, 1e-10, 0.0, 1.0), nx, 1, 8.0, 1.0, k.h, 2000.0,
                                 0.0, c.str(), l.str());
    if (k.twisted) {
      std::ostringstream nodes;
      nodes.precision(17);
      for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= nx; ++i) {
          const double x = 8.0 * i / nx, eta = j - 0.5, th = 1.5707963267948966 * x / 8.0;
          nodes << j * (nx + 1) + i + 1 << ",0," << x << "," << eta * std::cos(th) << "," << eta * std::sin(th) << "\n";
        }
      const size_t from = deck.find("*NODES\n") + 7, to = deck.find("*CONSTRAINTS");
      deck.replace(from, to - from, nodes.str());
    }
    const NonlinearRun r = RunNonlinear(k.name, deck, kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const int last = r.StepBlock(k.steps);
    Record({"nonlinear shell quadrilateral", k.mesh, std::string(k.what) + " tip deflection = linear run",
            r.Displacement(last, nx + 1, 2), r.LinearDisplacement(nx + 1, 2), 1e-9, kLinear});
    Record({"nonlinear shell quadrilateral", k.mesh, std::string(k.what) + " tip rotation = linear run",
            r.Displacement(last, 2 * nx + 2, k.rotation), r.LinearDisplacement(2 * nx + 2, k.rotation), 1e-9, kLinear});
  }
}

TEST(Verification, ShellPlateInBiaxialTensionYieldsAndHardens) {
  const double h = 1.0, L = 1.0, ET = 20000.0, Y = 250.0, N = 1.5 * Y * h;
  // Membrane only: the bending values and w held; symmetry on x = 0 and y = 0.
  const std::string c = "1,0,111111\n2,0,011111\n3,0,101111\n4,0,001111\n";
  std::ostringstream l;
  l.precision(17);
  const double f = N * L / 2;
  l << "2,0," << f << ",0,0,0,0,0,0,0\n4,0," << f << "," << f << ",0,0,0,0,0,0\n3,0,0," << f << ",0,0,0,0,0,0\n";
  const NonlinearRun r = RunNonlinear("vshell_biaxial", ShellDeck(NonlinearLine(1, 0, 10, 0, 30, 1e-10, 0.0, 1.0), 1, 1,
                                                                   L, L, h, ET, Y, c, l.str()),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double k = E / (1 - nu), m = 2 * E * ET / (E - ET);
  const double ey = Y / k;
  // Step 6 (N = 0.9 Y h) is elastic, step 10 beyond yield.
  Record({"nonlinear shell quadrilateral", "1 element, 10 load steps", "biaxial strain before yield N / h k",
          r.Displacement(r.StepBlock(6), 2, 0) / L, 0.9 * Y / k, 1e-9, kMembraneYield});
  Record({"nonlinear shell quadrilateral", "1 element, 10 load steps", "biaxial strain at 1.5 times the yield resultant",
          r.Displacement(r.StepBlock(10), 4, 1) / L, ey + (N - Y * h) / (h * k * m / (k + m)), 1e-8, kMembraneYield});
  EXPECT_NE(r.Listing.find("   INT PT      NX"), std::string::npos);
  EXPECT_NE(r.Listing.find(" SY"), std::string::npos);
}

// The beam's yield test: off without a tangent modulus or a yield stress; |STRmin| alone is
// enough. Tip loads (Fx, Fy) on the 2-element cantilever, one step.
TEST(NonlinearBeamShell, BeamYieldTestSwitches) {
  const struct {
    double etan, yds;
    const char* load;
    bool yields;
  } cases[] = {
      {2000.0, 1.1, "0,-60,0,0,0,0,0,0", true},     // bending beyond yield
      {0.0, 1.1, "0,-60,0,0,0,0,0,0", false},       // no tangent modulus: test off
      {2000.0, 0.0, "0,-60,0,0,0,0,0,0", false},    // no yield stress: test off
      {2000.0, 8.5, "-100,10,0,0,0,0,0,0", true},   // STRmin -8.58, STRmax -8.08
      {2000.0, 8.7, "-100,10,0,0,0,0,0,0", false},  // both below
  };
  for (const auto& c : cases) {
    const NonlinearRun r = RunNonlinear("beam_switch", Cantilever(NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.0, 1.0), 2, 4.0,
                                                                  c.etan, c.yds, c.load),
                                        kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_EQ(r.Listing.find("ELASTO-PLASTIC ANALYSIS, ET = ") != std::string::npos, c.yields)
        << c.etan << " " << c.yds << " " << c.load;
    // Any yield is set in the last step and acts only after it: the run still ends on the
    // elastic (linear) solution.
    for (int k : {0, 1, 5})
      EXPECT_NEAR(r.Displacement(r.StepBlock(2), 3, k), r.LinearDisplacement(3, k),
                  1e-9 * std::fabs(r.LinearDisplacement(3, k)) + 1e-15)
          << c.etan << " " << c.yds << " " << c.load << " " << k;
  }
}

TEST(NonlinearBeamShell, ThreeNodeBeamRecordsItsEndNodesOnly) {
  std::ostringstream s;
  s << "*TITLE\nBeam\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 1, 0, 10, 1e-10, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0,2,0,0\n3,0,0,0,1\n*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n3,0,111111\n"
    << MaterialLine(1, E, nu, 0.0, 0.0) << PropertyBlock(1, BeamSection(12.0, 30.0, 80.0, 50.0))
    << "*ELEMENTS\n#BEAM 1,3,1,1,0,0,0,0,0\n1,1,2,3\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,0,-1,0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("beam_three", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_EQ(r.EntryCount(1, 1), 1);
  EXPECT_EQ(r.EntryCount(1, 2), 1);
  EXPECT_EQ(r.EntryCount(1, 3), 0);
  // Forces in global directions: the support carries the tip load.
  EXPECT_NEAR(r.EntryForce(1, 2, 0, 1), 1.0, 1e-9);
}

TEST(NonlinearBeamShell, ShellWithTangentEqualToEStaysElastic) {
  const double Y = 250.0, N = 1.5 * Y;
  const std::string c = "1,0,111111\n2,0,011111\n3,0,101111\n4,0,001111\n";
  std::ostringstream l;
  l.precision(17);
  l << "2,0," << N / 2 << ",0,0,0,0,0,0,0\n4,0," << N / 2 << "," << N / 2 << ",0,0,0,0,0,0\n3,0,0," << N / 2
    << ",0,0,0,0,0,0\n";
  for (double etan : {E, 20000.0}) {
    const double yds = etan == E ? Y : 0.0;  // ET = E, or no yield stress
    const NonlinearRun r = RunNonlinear("shell_elastic", ShellDeck(NonlinearLine(1, 0, 3, 0, 10, 1e-10, 0.0, 1.0), 1, 1,
                                                                    1.0, 1.0, 1.0, etan, yds, c, l.str()),
                                        kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_NEAR(r.Displacement(r.StepBlock(3), 2, 0), N * (1 - nu) / E, 1e-12) << etan;
    EXPECT_EQ(r.Listing.find("INT PT"), std::string::npos);
    EXPECT_NE(r.Listing.find("   NODE        NX"), std::string::npos);
  }
}

// A triangle has one point: its three nodes record the same axes and the same strains.
TEST(NonlinearBeamShell, TriangleRecordsOnePointAtItsNodes) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nTriangle\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,0,1,0\n*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n2,0,011111\n"
       "3,0,101111\n"
    << MaterialLine(1, E, nu, 20000.0, 250.0) << PropertyBlock(1, {0.5})
    << "*ELEMENTS\n#SHELL 1,3,1,1,-1,0,0,0,0\n1,1,2,3\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,30,0,0,0,0,0,0,0\n"
       "3,0,0,20,0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("shell_triangle", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(r.EntryCount(2, n), 1) << n;
  EXPECT_GT(std::fabs(r.EntryStress(2, 1, 0, 0)), 1e-6);
  for (int n = 2; n <= 3; ++n)
    for (int j = 0; j < 6; ++j) {
      EXPECT_DOUBLE_EQ(r.EntryStress(2, n, 0, j), r.EntryStress(2, 1, 0, j)) << n << " " << j;
      EXPECT_DOUBLE_EQ(r.EntryForce(2, n, 0, j), r.EntryForce(2, 1, 0, j)) << n << " " << j;
    }
  // The recorded force slots hold the point's axes e1 and e2.
  EXPECT_NEAR(r.EntryForce(2, 1, 0, 0), 1.0, 1e-12);
  EXPECT_NEAR(r.EntryForce(2, 1, 0, 4), 1.0, 1e-12);
}

// A laminate of two isotropic layers goes through the layer checks: with no layer beyond
// yield it follows the elastic section (the linear run).
TEST(NonlinearBeamShell, LaminateWithoutYieldFollowsTheElasticSection) {
  const double h = 1.0, N = 150.0;
  const std::string c = "1,0,111111\n2,0,011111\n3,0,101111\n4,0,001111\n";
  std::ostringstream l;
  l.precision(17);
  l << "2,0," << N / 2 << ",0,0,0,0,0,0,0\n4,0," << N / 2 << ",0,0,0,0,0,0,0\n";
  auto run = [&](double weakYield) {  // yield stress of the weaker layer
    std::string deck = ShellDeck(NonlinearLine(1, 0, 10, 0, 60, 1e-9, 0.0, 1.0), 1, 1, 1.0, 1.0, h, 20000.0, 1e9, c,
                                 l.str());
    // Two layers of h / 2: layer 1 of material 2 (the weaker one), layer 2 of material 1.
    deck.replace(deck.find("#SHELL 1,4,1,1,-1,0,0,0,0"), 25, "#SHELL 1,4,1,1,-1,2,0,0,0");
    const std::string gprop = PropertyBlock(1, {h});
    deck.replace(deck.find(gprop), gprop.size(), PropertyBlock(1, {h / 2, h / 2, 2, 1, 0, 0, 0, 0}) +
                                                    MaterialLine(2, E, nu, 20000.0, weakYield));
    return RunNonlinear("shell_laminate", deck, kSizes);
  };
  const NonlinearRun elastic = run(1e9);
  ASSERT_EQ(elastic.Status, 0) << elastic.Capture << elastic.Listing;
  const double u = elastic.Displacement(elastic.StepBlock(10), 2, 0);
  EXPECT_NEAR(u, elastic.LinearDisplacement(2, 0), 1e-9 * std::fabs(u));
}

// ---- laminates: layers that yield or fail ------------------------------------------------

const char* kLaminateYield = "Two-layer laminate in equal biaxial membrane tension, both layers at the same strain: "
                             "N = h k e until the weaker layer yields at SIGY1, then dN / de = t1 k m / (k + m) + t2 k, "
                             "k = E / (1 - nu), m = 2 E ET / (E - ET) (von Mises plane stress, linear hardening; "
                             "hand computed)";
const char* kTsaiWu = "Tsai-Wu criterion (Tsai & Wu, J. Composite Materials 5, 1971) of a layer at angle theta in "
                      "uniaxial tension s: s1 = s c^2, s2 = s s^2, t12 = -s s c; the layer fails at the root of "
                      "F11 s1^2 + F22 s2^2 + F66 t12^2 + F12 s1 s2 + F1 s1 + F2 s2 + F6 t12 = 1 and keeps that "
                      "stress, the intact layer takes the later load (hand computed)";

// A unit square of one 4-node shell held to membrane action (w and rotations fixed, symmetry on
// x = 0 and y = 0) with a laminate of `layers` (thicknesses, material sets, angles) and the
// material lines `materials`; `nx`, `ny` the edge resultants at the last load factor.
std::string LaminateDeck(const std::string& nonlinear, const std::string& materials, int count,
                         const std::vector<double>& layers, double nx, double ny) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nLaminate\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear
    << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n2,0,011111\n3,0,001111\n4,0,101111\n"
    << materials << PropertyBlock(1, layers) << "*ELEMENTS\n#SHELL 1,4,1,1,-1," << count << ",0,0,0\n1,1,2,3,4\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n"
    << "2,0," << nx / 2 << ",0,0,0,0,0,0,0\n3,0," << nx / 2 << "," << ny / 2 << ",0,0,0,0,0,0\n"
    << "4,0,0," << ny / 2 << ",0,0,0,0,0,0\n*END\n";
  return s.str();
}

// An orthotropic material set with isotropic elastic constants and the strengths of its fifth
// line (Xt, Xc, Yt, Yc, Sp, Sn).
std::string OrthotropicLine(int set, const std::vector<double>& strengths) {
  std::ostringstream s;
  s.precision(17);
  const double G = E / (2 * (1 + nu));
  s << "*MPROP," << set << ",1\n" << E << "," << E << "," << E << "," << nu << "," << nu << "," << nu << "\n"
    << G << "," << G << "," << G << ",0,0,0,0\n0,0,0,0,0,0,0\n0,0,0\n";
  for (size_t i = 0; i < strengths.size(); ++i) s << strengths[i] << (i + 1 == strengths.size() ? "\n" : ",");
  return s.str();
}

TEST(Verification, LaminateLayerYieldsFirstThenHardens) {
  // Layer 1 (lower, t = 0.5) yields at 150, layer 2 (t = 0.5) at 600 (never reached); equal
  // biaxial resultants to N = 320 in 10 steps: step 4 (N = 128) is elastic, step 5 is past
  // the weaker layer's yield resultant h SIGY1 = 150.
  const double h = 1.0, t = 0.5, ET = 20000.0, Y1 = 150.0, Y2 = 600.0, N = 320.0;
  const std::string materials = MaterialLine(1, E, nu, ET, Y2) + MaterialLine(2, E, nu, ET, Y1);
  const NonlinearRun r = RunNonlinear("vshell_layer_yield", LaminateDeck(NonlinearLine(1, 0, 10, 0, 30, 1e-10, 0.0, 1.0),
                                                                         materials, 2, {t, t, 2, 1, 0, 0, 0, 0}, N, N),
                                      kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double k = E / (1 - nu), m = 2 * E * ET / (E - ET), plastic = t * k * m / (k + m) + t * k;
  const char* what = "nonlinear shell laminate";
  const char* model = "1 quadrilateral, 2 layers, 10 load steps";
  Record({what, model, "biaxial strain before the weaker layer yields N / h k", r.Displacement(r.StepBlock(4), 2, 0),
          0.4 * N / (h * k), 1e-9, kLaminateYield});
  Record({what, model, "biaxial strain after the weaker layer yielded", r.Displacement(r.StepBlock(10), 3, 1),
          Y1 / k + (N - h * Y1) / plastic, 1e-8, kLaminateYield});
  Record({what, model, "strain increment of a step after yield dN / (t1 k m / (k + m) + t2 k)",
          r.Displacement(r.StepBlock(10), 2, 0) - r.Displacement(r.StepBlock(9), 2, 0), 0.1 * N / plastic, 1e-8,
          kLaminateYield});
  // The layered path keeps the node table.
  EXPECT_NE(r.Listing.find("   NODE        NX"), std::string::npos);
}

TEST(Verification, LaminateLayerFailsByTsaiWuAndTheIntactLayerCarriesOn) {
  // Layer 1 at 30 degrees with strengths fails in uniaxial tension; layer 2 (same elastic
  // constants, its fibres along x, strengths far off) stays intact. Elastically isotropic
  // layers keep the stress uniaxial in both.
  const double h = 1.0, t = 0.5, theta = 30.0 * M_PI / 180.0;
  const double Xt = 100, Xc = 150, Yt = 40, Yc = 120, Sp = 50, Sn = 60;
  const double c = std::cos(theta), sn = std::sin(theta);
  const double F1 = 1 / Xt - 1 / Xc, F11 = 1 / (Xt * Xc), F2 = 1 / Yt - 1 / Yc, F22 = 1 / (Yt * Yc);
  const double F6 = 1 / Sp - 1 / Sn, F66 = 1 / (Sp * Sn), F12 = -1 / std::sqrt(Xt * Xc * Yt * Yc);
  // index(s) = a s^2 + b s - 1 along s1 = s c^2, s2 = s s^2, t12 = -s s c.
  const double a = F11 * std::pow(c, 4) + F22 * std::pow(sn, 4) + F66 * sn * sn * c * c + F12 * c * c * sn * sn;
  const double b = F1 * c * c + F2 * sn * sn - F6 * sn * c;
  const double sf = (-b + std::sqrt(b * b + 4 * a)) / (2 * a);  // stress of failure
  const double N = 1.6 * h * sf;                                // 10 steps: fails in step 7
  const struct {
    std::vector<double> strengths;
    bool fails;
  } cases[] = {{{Xt, Xc, Yt, Yc, Sp, Sn}, true}, {{Xt, Xc, Yt, Yc, Sp, 0.0}, false}};
  for (const auto& cs : cases) {
    const std::string materials = OrthotropicLine(1, {1e9, 1e9, 1e9, 1e9, 1e9, 1e9}) + OrthotropicLine(2, cs.strengths);
    const NonlinearRun r = RunNonlinear("vshell_tsai_wu", LaminateDeck(NonlinearLine(1, 0, 10, 0, 30, 1e-10, 0.0, 1.0),
                                                                       materials, 2, {t, t, 2, 1, 30, 0, 0, 0}, N, 0.0),
                                        kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const char* what = "nonlinear shell laminate";
    const char* model = "1 quadrilateral, 2 orthotropic layers, 10 load steps";
    const double before = r.Displacement(r.StepBlock(6), 2, 0), after = r.Displacement(r.StepBlock(10), 2, 0);
    if (!cs.fails) {
      // An incomplete set of strengths is never tested: the laminate stays elastic.
      EXPECT_NEAR(after, N / (h * E), 1e-12);
      EXPECT_NEAR(after, r.LinearDisplacement(2, 0), 1e-12);
      continue;
    }
    Record({what, model, "strain before the failure of the 30 degree layer N / h E", before, 0.6 * N / (h * E), 1e-9,
            kTsaiWu});
    Record({what, model, "strain after the failure: (N - t1 s_f) / t2 E", after, (N - t * sf) / (t * E), 1e-9, kTsaiWu});
    Record({what, model, "strain increment after the failure dN / t2 E",
            after - r.Displacement(r.StepBlock(9), 2, 0), 0.1 * N / (t * E), 1e-9, kTsaiWu});
  }
}

// A two-layer strip bent well past the yield of its weaker layer runs all its steps, and the
// yielded layer softens it: the tip goes further than the elastic run, and less far than with
// the weaker layer gone from the start (the stronger layer alone stays elastic).
TEST(NonlinearBeamShell, LaminateStripBentPastYieldRunsAllSteps) {
  const int nx = 8;
  const double h = 0.1, t = h / 2;
  std::ostringstream c, l;
  c << "1,0,111111\n" << nx + 2 << ",0,111111\n";
  l << nx + 1 << ",0,0,0,-0.1,0,0,0,0,0\n" << 2 * nx + 2 << ",0,0,0,-0.1,0,0,0,0,0\n";
  auto run = [&](double weakYield, double weakE) {
    std::string deck = ShellDeck(NonlinearLine(1, 0, 12, 0, 40, 1e-9, 0.0, 1.0), nx, 1, 8.0, 1.0, h, 2000.0, 1e9,
                                 c.str(), l.str());
    deck.replace(deck.find("#SHELL 1,4,1,1,-1,0,0,0,0"), 25, "#SHELL 1,4,1,1,-1,2,0,0,0");
    const std::string gprop = PropertyBlock(1, {h});
    std::string weak = MaterialLine(2, weakE, nu, weakE > 1.0 ? 2000.0 : 0.0, weakYield);
    deck.replace(deck.find(gprop), gprop.size(), PropertyBlock(1, {t, t, 2, 1, 0, 0, 0, 0}) + weak);
    return RunNonlinear("shell_laminate_bent", deck, kSizes);
  };
  const NonlinearRun yielded = run(50.0, E), elastic = run(1e9, E), alone = run(1e9, 1e-3);
  for (const NonlinearRun* r : {&yielded, &elastic, &alone}) {
    ASSERT_EQ(r->Status, 0) << r->Capture << r->Listing;
    ASSERT_GT(r->StepBlock(12), 0) << r->Listing;
    EXPECT_EQ(r->Listing.find("Stop - Problem failed"), std::string::npos);
  }
  const double w = yielded.Displacement(yielded.StepBlock(12), nx + 1, 2);
  const double we = elastic.Displacement(elastic.StepBlock(12), nx + 1, 2);
  const double wa = alone.Displacement(alone.StepBlock(12), nx + 1, 2);
  EXPECT_LT(w, 1.2 * we);  // deflections are negative: at least a fifth further than elastic
  EXPECT_GT(w, wa);
}

// An 8-node shell (no state record layout) stops the nonlinear run when the input is read,
// naming the element.
TEST(NonlinearBeamShell, EightNodeShellIsRefusedInANonlinearRun) {
  std::ostringstream s;
  s << "*TITLE\nShell8\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n5,0,0.5,0,0\n6,0,1,0.5,0\n7,0,0.5,1,0\n8,0,0,0.5,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n4,0,111111\n8,0,111111\n"
    << MaterialLine(1, E, nu, 0.0, 0.0) << PropertyBlock(1, {0.1})
    << "*ELEMENTS\n#SHELL 1,8,1,1,-1,0,0,0,0\n1,1,2,3,4,5,6,7,8\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n"
       "3,0,0,0,-1,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("shell_eight", s.str(), kSizes);
  EXPECT_NE(r.Status, 0);
  EXPECT_NE((r.Listing + r.Capture).find(" STOP - Element 1: a shell element of 8 nodes is not available"),
            std::string::npos)
      << r.Capture << r.Listing;
}

}  // namespace
