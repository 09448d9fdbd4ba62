// Nonlinear static runs from the input file to the listing, ".NLU", ".NLS" and the restart
// database: stepping, Newton-Raphson iteration, automatic refinement and its stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Nlana.h"
#include "nonlinear_support.h"

namespace {

using nonlineartest::CountOf;
using nonlineartest::MaterialLine;
using nonlineartest::NonlinearLine;
using nonlineartest::NonlinearRun;
using nonlineartest::PlasticPlateDeck;
using nonlineartest::RunNonlinear;
namespace fs = std::filesystem;

const double E = 200000.0, A = 10.0, L = 100.0, SIGY = 250.0, ETAN = 2000.0;

// A bar along x from node 1 (fixed) to node 2 pulled by P, with a third node on no element.
std::string BarDeck(const std::string& nonlinear, double P, double etan = ETAN, double yds = SIGY) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nBar\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n1,0,0,0,0\n2,0," << L
    << ",0,0\n3,0,0,50,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,011111\n3,0,111111\n"
    << MaterialLine(1, E, 0.3, etan, yds) << "*GPROP,1,1\n" << A << "\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << P << ",0,0,0,0,0,0,0\n*END\n";
  return s.str();
}

const char* kSizes = "10,10,30,16000,8";

// The ".NLS" offset of node 1, which comes first.
int32_t At3(const NonlinearRun& r) { return nonlineartest::At<int32_t>(r.Nls, r.NlsWord(9)); }

// Elongation of the bilinear bar under the axial force N: elastic up to the yield force, then
// the tangent modulus.
double BarElongation(double N) {
  const double s = N / A, ey = SIGY / E;
  return L * (std::fabs(s) <= SIGY ? s / E : ey + (s - SIGY) / ETAN);
}

TEST(NonlinearStatic, OneStepWithoutIterationsIsTheLinearSolution) {
  const double P = 1000.0;
  const NonlinearRun r = RunNonlinear("linear_step", BarDeck(NonlinearLine(1, 0, 1, 0, 0, 0.0, 0.0, 1.0), P), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_NE(r.Listing.find("NONLINEAR ANALYSIS CONTROL DATA"), std::string::npos);
  EXPECT_NE(r.Listing.find(" N O N L I N E A R     A N A L Y S I S "), std::string::npos);
  ASSERT_EQ(r.Blocks(), 1);
  EXPECT_EQ(r.LoadFactor(0), 1.0);
  EXPECT_NEAR(r.Displacement(0, 2, 0), P * L / (E * A), 1e-12);
  EXPECT_EQ(r.StepBlock(1), 0);
  EXPECT_NE(r.Listing.find(" ITERATION NUMBER =     0"), std::string::npos) << r.Listing;
  EXPECT_NE(r.Listing.find("FORCE =    0.10000E+04,   STRESS =    0.10000E+03"), std::string::npos) << r.Listing;
  // Without iterations in several steps: one formulation per step, each predictor taking up the
  // residual the step before left, and the count printed 0.
  const NonlinearRun steps = RunNonlinear("linear_steps", BarDeck(NonlinearLine(1, 0, 3, 0, 0, 0.0, 0.0, 1.0), P), kSizes);
  ASSERT_EQ(steps.Status, 0) << steps.Capture << steps.Listing;
  EXPECT_EQ(CountOf(steps.Listing, " ITERATION NUMBER =     0"), 3);
  EXPECT_EQ(steps.Blocks(), 3);
  EXPECT_NEAR(steps.Displacement(2, 2, 0), P * L / (E * A), 1e-12);
}

TEST(NonlinearStatic, BilinearBarFollowsItsLaw) {
  const double P = 2.0 * SIGY * A;  // twice the yield force
  const NonlinearRun r = RunNonlinear("bilinear", BarDeck(NonlinearLine(1, 0, 4, 0, 10, 1e-8, 0.0, 1.0), P), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_EQ(r.Blocks(), 4);
  for (int k = 1; k <= 4; ++k) {
    const int j = r.StepBlock(k);
    ASSERT_EQ(j, k - 1);
    EXPECT_NEAR(r.LoadFactor(j), 0.25 * k, 1e-12);
    EXPECT_NEAR(r.Displacement(j, 2, 0), BarElongation(0.25 * k * P), 1e-6 * BarElongation(P)) << k;
  }
  EXPECT_NE(r.Listing.find("  SIGY = "), std::string::npos) << r.Listing;
}


// Two bars between the same nodes with the yield forces yA and yB: A yields at the load 2 yA,
// B near yA + yB. Steps of a third of P put both kinks into step 2.
std::string ParallelDeck(const std::string& nonlinear, double P, double yA, double yB) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nParallel bars\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n1,0,0,0,0\n2,0," << L
    << ",0,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,011111\n"
    << MaterialLine(1, E, 0.3, ETAN, yA / A) << MaterialLine(2, E, 0.3, ETAN, yB / A) << "*GPROP,1,1\n" << A
    << "\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n#TRUSS 2,2,2,1,0,0,0,0,0\n2,1,2\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << P << ",0,0,0,0,0,0,0\n*END\n";
  return s.str();
}

TEST(NonlinearStatic, RefinedStepStoresItsSubSteps) {
  const double P = 1000.0;
  // Step 2 crosses both kinks: two iterations are not enough for it, but for each fifth.
  const NonlinearRun r =
      RunNonlinear("refine_once", ParallelDeck(NonlinearLine(1, 0, 3, 1, 2, 1e-8, 0.0, 1.0), P, 0.21 * P, 0.4 * P), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_EQ(r.Blocks(), 7);
  EXPECT_EQ(r.NluWord(3), 7);
  EXPECT_EQ(r.StepBlock(1), 0);
  EXPECT_EQ(r.StepBlock(2), 5);
  EXPECT_EQ(r.StepBlock(3), 6);
  EXPECT_EQ(CountOf(r.Listing, " PERFORM AUTOMATIC REFINEMENT OF TIME STEP "), 1);
  for (int j = 1; j <= 5; ++j) EXPECT_NEAR(r.LoadFactor(j), 1.0 / 3.0 + j / 15.0, 1e-12) << j;
  EXPECT_NEAR(r.LoadFactor(6), 1.0, 1e-12);
}

TEST(NonlinearStatic, TwoRefinementsCutTheStepByFiveThenTwentyFive) {
  const double P = 1000.0;
  // One iteration per step: step 2 fails at its full and at its fifth increment.
  const NonlinearRun r =
      RunNonlinear("refine_twice", ParallelDeck(NonlinearLine(1, 0, 3, 2, 1, 1e-8, 0.0, 1.0), P, 0.21 * P, 0.4 * P), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_EQ(r.StepBlock(1), 0);
  ASSERT_EQ(r.StepBlock(2), 25);
  for (int j = 1; j <= 25; ++j) EXPECT_NEAR(r.LoadFactor(j), 1.0 / 3.0 + j / 75.0, 1e-12) << j;
  EXPECT_NEAR(r.LoadFactor(r.StepBlock(3)), 1.0, 1e-12);
}

TEST(NonlinearStatic, CollapseStopsTheLoadCase) {
  // Perfectly plastic bar loaded beyond its yield force: no stiffness is left.
  const double Py = SIGY * A;
  const NonlinearRun r =
      RunNonlinear("collapse", BarDeck(NonlinearLine(1, 0, 4, 0, 5, 1e-8, 0.0, 1.0), 1.5 * Py, 0.0), kSizes);
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Listing.find(" Stop - Problem failed for this load case "), std::string::npos) << r.Listing;
  EXPECT_NE(r.Capture.find("ANALYSIS Error"), std::string::npos);
  // The steps below collapse (0.375, 0.75 and 1.125 of the yield force: two) stay stored.
  EXPECT_EQ(r.Blocks(), 2);
  EXPECT_EQ(r.StepBlock(3), -1);
  EXPECT_EQ(CountOf(r.Listing, " TIME STEP NUMBER ="), 3);
}

// A step accepted at the first formation of the last step, without a new factorisation: the
// printed forces are those of the converged state. A cantilever of two beams (E = 200000,
// A = 12, Iz = 80, L = 4) pressed along its axis by 1e5 and pushed across by 60 at its tip, in one
// geometrically nonlinear step with the loose tolerance 0.9: the first formation is within it
// (error norm about 0.04), so the tip element's axial force is the load to within that norm.
TEST(NonlinearStatic, StepAcceptedWithoutACorrectionPrintsTheConvergedForces) {
  const std::string deck =
      "*TITLE\nCantilever\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" + NonlinearLine(0, 1, 1, 0, 10, 0.9, 0.0, 1.0) +
      "*NODES\n1,0,0,0,0,3,1,2,0,0\n*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n"
      "*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,2000,0\n*GPROP,1,21\n12,30,80,50,1,0,0\n0,0,0,0,0,0,0\n0,0,50,0,0,0,0\n"
      "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2,2,1,1\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,-100000,-60,0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("accepted_at_once", deck, kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_NE(r.Listing.find(" ITERATION NUMBER =     1"), std::string::npos) << r.Listing;
  // The last table of element 2 (the stress pass): its tip node's axial force.
  const size_t head = r.Listing.rfind("  NEL =     2,");
  ASSERT_NE(head, std::string::npos);
  const size_t tip = r.Listing.find("\n     3 ", head);
  ASSERT_NE(tip, std::string::npos) << r.Listing.substr(head, 600);
  const double Fr = std::stod(r.Listing.substr(tip + 8, 12));
  EXPECT_NEAR(Fr, 1.0e5, 0.1e5) << r.Listing.substr(head, 600);
}

// A collapse asked to refine up to the largest count the commands allow: each level cuts the
// rest of the step into five times as many sub-steps, so the refinement stops at 7 levels
// (78125 sub-steps; an eighth would pass the 100000 steps a run may have), and the load case
// stops as without refinement.
TEST(NonlinearStatic, RefinementEndsWhereTheIncrementCannotReachTheStepEnd) {
  const double Py = SIGY * A;
  const NonlinearRun r =
      RunNonlinear("collapse_refined", BarDeck(NonlinearLine(1, 0, 4, 100000, 5, 1e-8, 0.0, 1.0), 1.5 * Py, 0.0), kSizes);
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Listing.find(" Stop - Problem failed for this load case "), std::string::npos) << r.Listing.substr(0, 3000);
  const int refinements = CountOf(r.Listing, " PERFORM AUTOMATIC REFINEMENT OF TIME STEP ");
  EXPECT_EQ(refinements, 7);
}

TEST(NonlinearStatic, NoConvergenceDecisions) {
  struct Case {
    int level, nauto, state, maxIterations;
    double norm;
    NoConvergenceAction expect;
  } cases[] = {
      {0, 1, 0, 5, 0.5, RefineStep},         {1, 2, 0, 5, 0.5, RefineStep},
      {2, 2, 0, 5, 0.05, AcceptWithWarning}, {0, 0, 0, 5, 0.5, StopLoadCase},
      {0, 0, -1, 5, 0.0, StopLoadCase},      {0, 0, 0, 1, 0.5, AcceptStep},
      {0, 0, 1, 5, 0.0, AcceptStep},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideNoConvergence(c.level, c.nauto, c.state, c.maxIterations, c.norm), c.expect)
        << c.level << " " << c.nauto << " " << c.state << " " << c.norm;
  // The norm: relative to the applied load, or the plain sum of squares without one.
  double R[2] = {3.0, 4.0}, F[2] = {3.0, 3.0}, res[2];
  int converged = 0;
  double norm = 0.0;
  ConvergenceNorm(R, F, res, 1.0, 1e-5, converged, 2, norm);
  EXPECT_DOUBLE_EQ(norm, 1.0 / 5.0);
  EXPECT_EQ(converged, 0);
  double Z[2] = {0.0, 0.0};
  ConvergenceNorm(Z, F, res, 1.0, 1e-5, converged, 2, norm);
  EXPECT_DOUBLE_EQ(norm, 18.0);
  EXPECT_EQ(res[0], -3.0);
}

TEST(NonlinearStatic, StressFileAndRestartDatabase) {
  const double P = 1000.0;
  const NonlinearRun r = RunNonlinear("files", BarDeck(NonlinearLine(1, 0, 2, 0, 5, 1e-8, 0.0, 1.0), P), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  // ".NLS": two step areas; node 3 is on no element (a count word alone).
  EXPECT_EQ(r.NlsWord(3), 2);
  EXPECT_EQ(r.NlsWord(5), (4 + 116) * 2 + 4);
  EXPECT_EQ(At3(r), 0);
  for (int k = 1; k <= 2; ++k) {
    ASSERT_EQ(r.EntryCount(k, 2), 1);
    EXPECT_EQ(r.EntryElement(k, 2, 0), 1);
    EXPECT_NEAR(r.EntryForce(k, 2, 0, 0), 0.5 * k * P, 1e-9);
    for (int j = 3; j < 6; ++j) EXPECT_EQ(r.EntryForce(k, 2, 0, j), 0.0);
    EXPECT_NEAR(r.EntryStress(k, 2, 0, 0), 0.5 * k * P / A, 1e-9);
    EXPECT_EQ(r.EntryCount(k, 3), 0);
  }
  // The restart copy: the increment, the load and the displacements at the end.
  ASSERT_EQ(r.Restart.size(), 1u + 3 * 8 * 1);
  EXPECT_NEAR(nonlineartest::At<double>(r.Restart, 1 + 8), P, 1e-12);
  EXPECT_NEAR(nonlineartest::At<double>(r.Restart, 1 + 16), P * L / (E * A), 1e-12);
}

TEST(NonlinearStatic, ContinuationRunsFromTheRestartFile) {
  const double P = 2.4 * SIGY * A;
  const NonlinearRun whole = RunNonlinear("whole", BarDeck(NonlinearLine(1, 0, 4, 0, 10, 1e-10, 0.0, 1.0), P), kSizes);
  ASSERT_EQ(whole.Status, 0) << whole.Capture;
  // Without TMP.NRD a continuation stops before its first step.
  const NonlinearRun missing =
      RunNonlinear("no_restart", BarDeck(NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.5, 1.0), P), kSizes);
  EXPECT_NE(missing.Status, 0);
  EXPECT_NE(missing.Capture.find(" STOP - A continuation run needs the restart file TMP.NRD"), std::string::npos)
      << missing.Capture;
  EXPECT_EQ(missing.Listing.find(" TIME STEP NUMBER ="), std::string::npos);
  // A restart file too short for the model, or holding no numbers, is refused the same way.
  for (const std::string& bytes : {std::string("short"), std::string(25, '\xff')}) {
    const fs::path dir = missing.Dir;
    std::ofstream(dir / "TMP.NRD", std::ios::binary) << bytes;
    const NonlinearRun bad = RunNonlinear("bad_restart", BarDeck(NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.5, 1.0), P), kSizes, dir);
    EXPECT_NE(bad.Status, 0);
    EXPECT_NE(bad.Capture.find(" STOP - The restart file TMP.NRD does not hold the vectors of this model"),
              std::string::npos)
        << bad.Capture;
    EXPECT_EQ(bad.Listing.find(" TIME STEP NUMBER ="), std::string::npos);
  }
  // The first half, then the second from its restart copy.
  const NonlinearRun first = RunNonlinear("first", BarDeck(NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.0, 0.5), P), kSizes);
  ASSERT_EQ(first.Status, 0) << first.Capture;
  fs::copy_file(first.Dir / "model.T0", first.Dir / "TMP.NRD", fs::copy_options::overwrite_existing);
  const NonlinearRun second =
      RunNonlinear("second", BarDeck(NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.5, 1.0), P), kSizes, first.Dir);
  ASSERT_EQ(second.Status, 0) << second.Capture << second.Listing;
  EXPECT_FALSE(fs::exists(first.Dir / "TMP.NRD"));
  EXPECT_NEAR(second.LoadFactor(1), 1.0, 1e-12);
  EXPECT_NEAR(second.Displacement(0, 2, 0), whole.Displacement(2, 2, 0), 1e-7 * BarElongation(P));
  // The yielded state of the bar is rebuilt from the restart displacements.
  EXPECT_NEAR(second.Displacement(1, 2, 0), BarElongation(P), 1e-6 * BarElongation(P));
}


// The plastic plate pulled to 1.2 times yield in `steps` steps.
std::string PlateDeck(int n, int steps) {
  return PlasticPlateDeck(n, NonlinearLine(1, 0, steps, 0, 20, 1e-9, 0.0, 1.0), 1.2);
}

TEST(NonlinearStatic, SeveralBlocksGiveTheSameStepsAsOne) {
  const int n = 50, steps = 3;
  const int nodes = (n + 1) * (n + 1);
  const std::string sizes = std::to_string(nodes) + "," + std::to_string(n * n) + "," + std::to_string(2 * nodes);
  const NonlinearRun small = RunNonlinear("plate_blocks", PlateDeck(n, steps), sizes + ",16000,1");
  ASSERT_EQ(small.Status, 0) << small.Capture << small.Listing;
  const NonlinearRun large = RunNonlinear("plate_one", PlateDeck(n, steps), sizes + ",16000,200");
  ASSERT_EQ(large.Status, 0) << large.Capture;
  auto nbk = [](const std::string& listing) {
    const size_t at = listing.find("(NBK) =");
    return at == std::string::npos ? 0 : std::atoi(listing.c_str() + at + 7);
  };
  EXPECT_GE(nbk(small.Listing), 3);
  EXPECT_EQ(nbk(large.Listing), 1);
  ASSERT_EQ(small.Blocks(), large.Blocks());
  // The corners at the held edge yield.
  EXPECT_NE(large.Listing.find("STZ            SIGY"), std::string::npos);
  const double tip = large.Displacement(steps - 1, nodes, 0);
  EXPECT_GT(tip, 0.0);
  for (int j = 0; j < large.Blocks(); ++j)
    for (int node = 1; node <= nodes; ++node)
      for (int c = 0; c < 2; ++c)
        ASSERT_NEAR(small.Displacement(j, node, c), large.Displacement(j, node, c), 1e-9 * tip) << j << " " << node;
  // Every element prints its stresses once per step, whatever the blocks.
  EXPECT_EQ(CountOf(small.Listing, "  NEL ="), CountOf(large.Listing, "  NEL ="));
  EXPECT_EQ(CountOf(large.Listing, "(TWOD   )"), n * n * (steps + 1));
}

TEST(NonlinearStatic, TemperatureExpandsAFreeBarWithoutStress) {
  // The bar of BarDeck heated by T with no force: it lengthens by alpha T L and carries nothing,
  // whatever the steps (the temperatures follow the load factor).
  const double alpha = 1.2e-5, T = 100.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nHeated bar\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 2, 0, 10, 1e-10, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0," << L << ",0,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,011111\n"
    << MaterialLine(1, E, 0.3, ETAN, SIGY, alpha) << "*GPROP,1,1\n" << A
    << "\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n*LOADS,1\n#TEMPERATURE\n1," << T << ",2,1\n*END\n";
  const NonlinearRun r = RunNonlinear("heated", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_EQ(r.Blocks(), 2);
  EXPECT_NEAR(r.Displacement(0, 2, 0), 0.5 * alpha * T * L, 1e-12);
  EXPECT_NEAR(r.Displacement(1, 2, 0), alpha * T * L, 1e-12);
  EXPECT_NEAR(r.EntryStress(2, 2, 0, 0), 0.0, 1e-6);
  // The printed axial force is that of the stress in the bar; the nodal force recorded is the
  // element's internal force, which balances the thermal load of the node.
  EXPECT_NE(r.Listing.find("FORCE =    0.00000E+00,   STRESS =    0.00000E+00"), std::string::npos) << r.Listing;
  EXPECT_NEAR(r.EntryForce(2, 2, 0, 0), E * A * alpha * T, 1e-6);
}

// Without yield stresses the nonlinear elements are the linear ones: their steps end at the
// linear solution that the same run printed first, element kind by element kind.
TEST(NonlinearStatic, ElasticElementsReachTheLinearSolution) {
  struct Kind {
    const char* name;
    const char* group;   // group line after the keyword
    const char* dofs;    // "#NODAL" line
    std::string nodes, constraints, element, loads;
  };
  const std::string brickNodes = "1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n5,0,0,0,1\n6,0,1,0,1\n7,0,1,1,1\n8,0,0,1,1\n";
  const std::string tetNodes = "1,0,0,0,0\n2,0,1,0,0\n3,0,0,1,0\n4,0,0,0,1\n";
  const std::string tet10Nodes = tetNodes + "5,0,0.5,0,0\n6,0,0.5,0.5,0\n7,0,0,0.5,0\n8,0,0,0,0.5\n9,0,0.5,0,0.5\n10,0,0,0.5,0.5\n";
  const std::string quad8Nodes =
      "1,0,1,0,0\n2,0,2,0,0\n3,0,2,1,0\n4,0,1,1,0\n5,0,1.5,0,0\n6,0,2,0.5,0\n7,0,1.5,1,0\n8,0,1,0.5,0\n";
  const Kind kinds[] = {
      {"brick", "#SOLID 1,8,1,1,0,0,0,0,0", "#NODAL 0,0,0,1,1,1", brickNodes,
       "1,0,111111\n2,0,011111\n3,0,001111\n4,0,101111\n5,0,110111\n", "1,1,2,3,4,5,6,7,8\n",
       "7,0,30,20,10,0,0,0,0,0\n6,0,0,0,-15,0,0,0,0,0\n"},
      {"tet4", "#SOLID 1,4,1,1,0,0,0,0,0", "#NODAL 0,0,0,1,1,1", tetNodes, "1,0,111111\n2,0,011111\n3,0,001111\n",
       "1,1,2,3,4\n", "4,0,10,20,30,0,0,0,0,0\n"},
      {"tet10", "#SOLID 1,10,1,1,0,0,0,0,0", "#NODAL 0,0,0,1,1,1", tet10Nodes, "1,0,111111\n2,0,011111\n3,0,001111\n",
       "1,1,2,3,4,5,6,7,8,9,10\n", "4,0,10,20,30,0,0,0,0,0\n9,0,5,0,0,0,0,0,0,0\n"},
      {"plane strain quad4", "#TWOD 1,4,1,1,0,1,0,0,0", "#NODAL 0,0,1,1,1,1", brickNodes.substr(0, 40),
       "1,0,111111\n2,0,011111\n", "1,1,2,3,4\n", "3,0,30,-20,0,0,0,0,0,0\n4,0,0,10,0,0,0,0,0,0\n"},
      {"axisymmetric quad8", "#TWOD 1,8,1,1,0,2,0,0,0", "#NODAL 0,0,1,1,1,1", quad8Nodes, "1,0,011111\n5,0,011111\n2,0,011111\n",
       "1,1,2,3,4,5,6,7,8\n", "3,0,30,-20,0,0,0,0,0,0\n4,0,10,10,0,0,0,0,0,0\n"},
      {"plane stress tri6", "#TWOD 1,6,1,1,0,0,0,0,0", "#NODAL 0,0,1,1,1,1",
       "1,0,0,0,0\n2,0,1,0,0\n3,0,0,1,0\n4,0,0.5,0,0\n5,0,0.5,0.5,0\n6,0,0,0.5,0\n", "1,0,111111\n2,0,011111\n",
       "1,1,2,3,4,5,6\n", "3,0,30,-20,0,0,0,0,0,0\n5,0,10,10,0,0,0,0,0,0\n"},
  };
  for (const Kind& k : kinds) {
    std::ostringstream s;
    s.precision(17);
    s << "*TITLE\n" << k.name << "\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 3, 0, 10, 1e-12, 0.0, 1.0)
      << "*NODES\n" << k.nodes << "*CONSTRAINTS\n" << k.dofs << "\n" << k.constraints
      << MaterialLine(1, 1000.0, 0.3, 0.0, 0.0) << "*GPROP,1,2\n1,0\n*ELEMENTS\n" << k.group << "\n" << k.element
      << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << k.loads << "*END\n";
    const NonlinearRun r = RunNonlinear(std::string("elastic_") + k.name, s.str(), "20,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << k.name << r.Capture << r.Listing;
    ASSERT_EQ(r.Blocks(), 3) << k.name;
    const int nodes = r.NluWord(1);
    double largest = 0.0;
    for (int n = 1; n <= nodes; ++n)
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(r.LinearDisplacement(n, c)));
    ASSERT_GT(largest, 0.0) << k.name;
    for (int n = 1; n <= nodes; ++n)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(r.Displacement(2, n, c), r.LinearDisplacement(n, c), 1e-9 * largest) << k.name << " node " << n;
  }
}

TEST(NonlinearStatic, GapsSettleAtEveryAcceptedStep) {
  // Bar 1-2 along x pushed toward a stop at the distance d: open at the first step, closed at the
  // second, where node 2 rests on the stop.
  const double k = E * A / L, d = 0.01, P = 3.0 * k * d;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nBar on a stop\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 4, 0, 10, 1e-10, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0," << L << ",0,0\n3,0," << L + 1 << ",0,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n"
    << "1,0,111111\n2,0,011111\n3,0,111111\n" << MaterialLine(1, E, 0.3, 0.0, 0.0) << "*GPROP,1,1\n" << A << "\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n*GPROP 2,2\n" << d << ", 0\n*ELEMENTS\n#GAP 2 2 0 2 0 0\n2 2 3\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << P << ",0,0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("gap", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_EQ(r.Blocks(), 4);
  EXPECT_NEAR(r.Displacement(r.StepBlock(1), 2, 0), 0.25 * P / k, 1e-12);   // 0.75 d: open
  for (int step = 2; step <= 4; ++step) EXPECT_NEAR(r.Displacement(r.StepBlock(step), 2, 0), d, 1e-9) << step;
}

}  // namespace
