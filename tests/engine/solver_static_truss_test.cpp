// Linear static analysis of truss models from the input file to the listing and the result
// files, against closed-form answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine/Qz.h"
#include "engine/fmain.h"
#include "engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

using enginetest::At;
using enginetest::ReadBytes;
using enginetest::ReadText;

struct EngineRun {
  fs::path dir;
  int status = -1;
  std::string capture;
  std::string listing;
  std::vector<unsigned char> dis, ndr;
  int N() const { return At<int32_t>(dis, 1); }
  // Global displacement component j (0..5) of node n in the block of case index k.
  double Displacement(int k, int n, int j) const {
    const int64_t N = At<int32_t>(dis, 1);
    const int64_t pos = 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j;
    return At<double>(dis, pos);
  }
  double StrainEnergy(int k) const {
    const int64_t N = At<int32_t>(dis, 1);
    return At<double>(dis, 4 * N + 245 + (k - 1) * (48 * N + 8));
  }
};

// Runs the engine in a fresh folder on `input` with the sizes line `sizes`.
EngineRun RunModel(const std::string& name, const std::string& input, const std::string& sizes) {
  EngineRun r;
  r.dir = testsupport::ScratchPath("qz_truss_" + name);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  r.status = enginetest::RunEngineInFolder(r.dir.string(), (r.dir / "model").string(), sizes,
                                           input, &r.capture);
  r.listing = enginetest::RunListing(r.dir.string(), (r.dir / "model").string(), r.status);
  r.dis = ReadBytes(r.dir / "model.DIS");
  r.ndr = ReadBytes(r.dir / "model.NDR");
  return r;
}

// Values that follow `label` on the lines of the listing that contain it.
std::vector<std::vector<double>> Rows(const std::string& listing, const std::string& label) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(label);
    if (at == std::string::npos) continue;
    std::istringstream v(line.substr(at + label.size()));
    std::vector<double> row;
    double x;
    while (v >> x) row.push_back(x);
    rows.push_back(row);
  }
  return rows;
}

void ExpectRel(double value, double expect, double tol = 1e-6) {
  EXPECT_NEAR(value, expect, tol * std::max(1.0, std::fabs(expect))) << "expected " << expect;
}

// Two bars from the supports (-a, 0) and (a, 0) to the apex (0, -h); z and rotations
// suppressed. Case 1: a downward force P at the apex. Case 2: a uniform temperature rise T.
const double E = 200000.0, A = 100.0, alpha = 1.2e-5, a = 3.0, h = 4.0, P = 1000.0, T = 50.0;

std::string TwoBarInput(int irenm) {
  std::ostringstream s;
  s << "*TITLE\nTwo-bar truss\n"
    << "*CONTROL," << 0 << "," << irenm << ",0,0,0,0,5,0,0,0\n"
    << "*NODES\n1,0," << -a << ",0,0\n2,0," << a << ",0,0\n3,0,0," << -h << ",0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    << "*MPROP,1,0\n" << E << ",0.3," << alpha << ",0,0,0,0,0,0,0\n"
    << "*GPROP,1,1\n" << A << "\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3,0,0,0\n2,2,3,0,0,0\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,0," << -P << ",0,0,0,0,0,0\n"
    << "*LOADS,2\n#TEMPERATURE\n1," << T << ",3,1\n"
    << "*END\n";
  return s.str();
}

TEST(StaticTruss, TwoBarTrussMatchesClosedForm) {
  for (int irenm : {0, 1}) {
    SCOPED_TRACE(irenm);
    EngineRun r = RunModel("two_bar_" + std::to_string(irenm), TwoBarInput(irenm), "10,10,60,16000,8");
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    const double L = std::sqrt(a * a + h * h), s = h / L;
    // Case 1: bar force N = P / (2 sin), apex deflection P L / (2 E A sin^2).
    const double N = P / (2 * s);
    ExpectRel(r.Displacement(1, 3, 1), -P * L / (2 * E * A * s * s));
    EXPECT_NEAR(r.Displacement(1, 3, 0), 0.0, 1e-12);
    EXPECT_EQ(r.Displacement(1, 1, 0), 0.0);
    ExpectRel(r.StrainEnergy(1), 0.5 * P * P * L / (2 * E * A * s * s));
    // Case 2: free thermal expansion, no stress; the apex moves by alpha T L / sin.
    ExpectRel(r.Displacement(2, 3, 1), -alpha * T * L / s);
    // Member forces (tension positive) of both cases.
    auto forces = Rows(r.listing, "FORCE = ");
    ASSERT_EQ(forces.size(), 4u);
    for (const auto& f : forces) ASSERT_FALSE(f.empty());
    ExpectRel(forces[0][0], N);  // the apex hangs below the supports: tension
    ExpectRel(forces[1][0], N);
    EXPECT_NEAR(forces[2][0], 0.0, 1e-6 * N);
    EXPECT_NEAR(forces[3][0], 0.0, 1e-6 * N);
    // Reactions: each support carries half the load upward and the horizontal thrust.
    auto reac = Rows(r.listing, "REAC-F ");
    ASSERT_EQ(reac.size(), 4u);
    for (const auto& f : reac) ASSERT_GE(f.size(), 2u);
    const double H = N * a / L;
    ExpectRel(std::fabs(reac[0][0]), H);
    ExpectRel(reac[0][1], P / 2);
    ExpectRel(reac[1][1], P / 2);
    EXPECT_NEAR(reac[0][0] + reac[1][0], 0.0, 1e-6 * P);
    EXPECT_NEAR(reac[2][1], 0.0, 1e-6 * P);
    // The free apex balances to zero.
    auto total = Rows(r.listing, "TOTAL  ");
    ASSERT_GE(total.size(), 1u);
    for (double v : total[0]) EXPECT_NEAR(v, 0.0, 1e-6 * P);
    EXPECT_NE(r.listing.find(" D I S P L A C E M E N T S"), std::string::npos);
    EXPECT_NE(r.listing.find(" DISMAX"), std::string::npos);
    EXPECT_NE(r.listing.find("LINEAR ANALYSIS LOAD CASE NUMBER =   2"), std::string::npos);
  }
}

TEST(StaticTruss, LoadOnASupportShowsInTheBalanceAndReactions) {
  // A bar from node 1 (fixed) to node 2 (free along x), a force P at node 2 and a force Q
  // applied directly on the support: the reaction must carry P + Q.
  const double Q = 250.0;
  std::ostringstream s;
  s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,2,0,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,010000\n"
    << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n" << A << "\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << P << ",0,0,0,0,0,0,0\n1,0," << Q << ",0,0,0,0,0,0,0\n*END\n";
  EngineRun r = RunModel("support_load", s.str(), "10,10,60,16000,8");
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  ExpectRel(r.Displacement(1, 2, 0), P * 2.0 / (E * A));
  auto reac = Rows(r.listing, "REAC-F ");
  ASSERT_EQ(reac.size(), 2u);  // node 2 has a constraint line too (DY fixed)
  ExpectRel(reac[0][0], -(P + Q));
  EXPECT_NEAR(reac[1][0], 0.0, 1e-6 * P);
  for (const auto& f : reac) ASSERT_GE(f.size(), 1u);
  auto loads = Rows(r.listing, "LOAD-V ");
  ASSERT_GE(loads.size(), 1u);
  ASSERT_GE(loads[0].size(), 1u);
  ExpectRel(loads[0][0], Q);
  auto forces = Rows(r.listing, "FORCE = ");
  ASSERT_EQ(forces.size(), 1u);
  ExpectRel(forces[0][0], P);
  auto stresses = Rows(r.listing, "STRESS = ");
  ASSERT_EQ(stresses.size(), 1u);
  ASSERT_FALSE(stresses[0].empty());
  ExpectRel(stresses[0][0], P / A);
}

// A long planar ladder truss cantilever: many equations, forced into several blocks with a
// small work array; the answer must not depend on the number of blocks.
std::string LadderInput(int panels) {
  std::ostringstream s;
  s << "*CONTROL,0,0,1,2,0,0,5,0,0,0\n*NODES\n";
  // Nodes 2i-1 at (i, 0) and 2i at (i, 1), i = 1..panels+1, numbered across the ladder.
  s << "1,0,0,0,0," << 2 * panels + 1 << ",2,1,0,0\n2,0,0,1,0," << 2 * panels + 2 << ",2,1,0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n";
  s << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n" << A << "\n";
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int i = 1; i <= panels; ++i) {
    const int b0 = 2 * i - 1, t0 = 2 * i, b1 = 2 * i + 1, t1 = 2 * i + 2;
    s << ++e << "," << b0 << "," << b1 << ",0,0,0\n";
    s << ++e << "," << t0 << "," << t1 << ",0,0,0\n";
    s << ++e << "," << b1 << "," << t1 << ",0,0,0\n";
    s << ++e << "," << b0 << "," << t1 << ",0,0,0\n";
  }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << 2 * panels + 2 << ",0,0," << -P << ",0,0,0,0,0,0\n*END\n";
  return s.str();
}

TEST(StaticTruss, SeveralBlocksGiveTheSameDisplacementsAsOne) {
  const int panels = 12000;
  const int nodes = 2 * panels + 2, elements = 4 * panels, eqs = 2 * nodes;
  const std::string sizes = std::to_string(nodes) + "," + std::to_string(elements) + "," + std::to_string(eqs);
  EngineRun small = RunModel("ladder_small", LadderInput(panels), sizes + ",16000,4");
  ASSERT_EQ(small.status, 0) << small.capture;
  EngineRun large = RunModel("ladder_large", LadderInput(panels), sizes + ",16000,200");
  ASSERT_EQ(large.status, 0) << large.capture;
  auto nbk = [](const std::string& listing) {
    auto rows = Rows(listing, "(NBK) =");
    return rows.empty() || rows[0].empty() ? 0 : static_cast<int>(rows[0][0]);
  };
  EXPECT_GE(nbk(small.listing), 2);
  EXPECT_EQ(nbk(large.listing), 1);
  ASSERT_EQ(small.dis.size(), large.dis.size());
  double tip = large.Displacement(1, nodes, 1);
  EXPECT_LT(tip, 0.0);
  for (int n = 1; n <= nodes; ++n)
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(small.Displacement(1, n, j), large.Displacement(1, n, j), 1e-9 * std::fabs(tip)) << n;
  ExpectRel(small.StrainEnergy(1), large.StrainEnergy(1), 1e-9);
  // Work: P times the tip deflection is twice the strain energy.
  ExpectRel(large.StrainEnergy(1), 0.5 * P * std::fabs(tip), 1e-9);
}

TEST(StaticTruss, NonlinearRunsRefuseGroupsWithoutANonlinearRoutine) {
  // A static run with the nonlinear continuation line (material nonlinearity on) and a group
  // that has no nonlinear routine: an axisymmetric shell; a shell of 8 nodes (the reader
  // refuses it in every run, so no nonlinear run meets one).
  const struct {
    const char* group;
    const char* stop;
  } cases[] = {
      {"#AXSHEL 2,2,1,1,0,0,0,0,0\n3,1,2\n", " STOP - Element group 2 (AXSHEL) has no element routine in this engine"},
      {"#SHELL 2,8,1,1,-1,0,0,0,0\n3,1,2,3,1,2,3,1,2\n",
       " STOP - Element 3: a shell element of 8 nodes is not available (3 or 4 nodes)"},
  };
  for (const auto& c : cases) {
    std::string input = TwoBarInput(1);
    const size_t control = input.find("*CONTROL,0");
    input.insert(input.find('\n', control) + 1, "1,0,1,0,10,0.001,0,1\n");
    input.insert(input.find("*LOADS"), c.group);
    EngineRun r = RunModel("nonlinear", input, "10,10,60,16000,8");
    EXPECT_NE(r.status, 0) << c.group;
    EXPECT_NE(r.capture.find(c.stop), std::string::npos) << r.capture;
    EXPECT_EQ(r.capture.find("STIFFNESS MATRIX DECOMPOSITION"), std::string::npos) << r.capture;
  }
}

// A run that stops leaves the project's listing and results of the last good run as they were;
// its own files stay under the work name until the next run, and a type without a solver is
// refused before anything is solved.
TEST(StaticTruss, AStoppedRunKeepsTheLastGoodResults) {
  const std::string sizes = "10,10,60,16000,8";
  EngineRun good = RunModel("kept", TwoBarInput(0), sizes);
  ASSERT_EQ(good.status, 0) << good.capture;
  const fs::path project = good.dir / "model";
  const std::vector<unsigned char> ein = ReadBytes(good.dir / "model.EIN");
  ASSERT_FALSE(ein.empty());
  ASSERT_FALSE(good.dis.empty());

  // A group the engine has no element routine for stops the run.
  std::string input = TwoBarInput(0);
  input.insert(input.find("*LOADS"), "#AXSHEL 2,2,1,1,0,0,0,0,0\n3,1,2\n");
  std::string capture;
  EXPECT_EQ(enginetest::RunEngineInFolder(good.dir.string(), project.string(), sizes, input, &capture), 1);
  EXPECT_NE(capture.find(" STOP - Element group 2 (AXSHEL) has no element routine"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("STIFFNESS MATRIX DECOMPOSITION"), std::string::npos) << capture;
  EXPECT_NE(capture.find("ANALYSIS Error"), std::string::npos);
  EXPECT_EQ(ReadText(good.dir / "model.OUT"), good.listing);
  EXPECT_EQ(ReadBytes(good.dir / "model.DIS"), good.dis);
  EXPECT_EQ(ReadBytes(good.dir / "model.NDR"), good.ndr);
  EXPECT_EQ(ReadBytes(good.dir / "model.EIN"), ein);
  EXPECT_EQ(ReadText(good.dir / "model.QEL"), TwoBarInput(0));
  EXPECT_NE(ReadText(good.dir / "qz_ana_z.OUT").find("(AXSHEL) has no element routine"), std::string::npos);

  // The next good run replaces the project's files and takes none of the stopped run's along.
  std::ofstream(good.dir / "qz_ana_z.EIG") << "left by a stopped run";
  capture.clear();
  ASSERT_EQ(enginetest::RunEngineInFolder(good.dir.string(), project.string(), sizes, TwoBarInput(0), &capture), 0)
      << capture;
  EXPECT_FALSE(fs::exists(good.dir / "qz_ana_z.OUT"));
  EXPECT_FALSE(fs::exists(good.dir / "qz_ana_z.EIG"));
  EXPECT_FALSE(fs::exists(good.dir / "model.EIG"));
  EXPECT_EQ(ReadBytes(good.dir / "model.DIS"), good.dis);
}

}  // namespace
