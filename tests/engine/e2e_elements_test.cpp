// Linear static runs of beam, plane, axisymmetric and solid models from the input file through
// the engine driver to the listing and the result files, against closed-form answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine/Colsol.h"
#include "engine/Qz.h"
#include "engine/fmain.h"
#include "engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

using enginetest::At;
using enginetest::ReadBytes;
using enginetest::ReadText;

// One element's entry at a node in the nodal stress file.
struct StressEntry {
  int Element = 0;
  double Force[6] = {};
  double Stress[8] = {};
};

struct EngineRun {
  fs::path dir;
  int status = -1;
  std::string capture, listing;
  std::vector<unsigned char> dis, ndr, ein;
  // Global displacement component j (0..5) of node n in the block of case index k.
  double Displacement(int k, int n, int j) const {
    const int64_t N = At<int32_t>(dis, 1);
    return At<double>(dis, 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j);
  }
  // The entries of node n in the block of load case number c.
  std::vector<StressEntry> Entries(int c, int n) const {
    std::vector<StressEntry> out;
    const int32_t base = At<int32_t>(ndr, 41 + 4 * (c - 1));
    const int32_t offset = At<int32_t>(ndr, 245 + 4 * (n - 1));
    if (base <= 0 || offset < 0) return out;
    const int32_t count = At<int32_t>(ndr, base + offset);
    for (int i = 0; i < count; ++i) {
      const size_t p = static_cast<size_t>(base) + offset + 4 + 116 * i;
      StressEntry e;
      e.Element = At<int32_t>(ndr, p);
      for (int j = 0; j < 6; ++j) e.Force[j] = At<double>(ndr, p + 4 + 8 * j);
      for (int j = 0; j < 8; ++j) e.Stress[j] = At<double>(ndr, p + 52 + 8 * j);
      out.push_back(e);
    }
    return out;
  }
  double Volume(int e) const { return At<double>(ein, 160 * (e - 1) + 8); }
  int EinType(int e) const { return At<int32_t>(ein, 160 * (e - 1) + 4); }
};

// Runs the engine in a fresh folder on `input`; `sizes` is the first line of "SYS0001.000"
// (nodes, elements, equations, work array, blocks).
EngineRun RunModel(const std::string& name, const std::string& input, const std::string& sizes) {
  EngineRun r;
  r.dir = testsupport::ScratchPath("qz_e2e_" + name);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  r.status = enginetest::RunEngineInFolder(r.dir.string(), (r.dir / "model").string(), sizes,
                                           input, &r.capture);
  r.listing = enginetest::RunListing(r.dir.string(), (r.dir / "model").string(), r.status);
  r.dis = ReadBytes(r.dir / "model.DIS");
  r.ndr = ReadBytes(r.dir / "model.NDR");
  r.ein = ReadBytes(r.dir / "model.EIN");
  if (!std::getenv("QZ_E2E_KEEP")) fs::remove_all(r.dir);  // QZ_E2E_KEEP=1 keeps the run folders
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<double> Numbers(const std::string& text) {
  std::istringstream v(text);
  std::vector<double> row;
  double x;
  while (v >> x) row.push_back(x);
  return row;
}

// The displacement line of node n in the listing (case blocks in order, first = 1): the values
// after the node number and its nodal system.
std::vector<double> ListedDisplacement(const std::string& listing, int block, int n) {
  int seen = 0;
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.find(" D I S P L A C E M E N T S") != std::string::npos) inside = ++seen == block;
    if (!inside) continue;
    if (line.find(" DISMAX") != std::string::npos) break;
    std::vector<double> v = Numbers(line);
    if (v.size() >= 3 && line.find('E') != std::string::npos && static_cast<int>(v[0]) == n)
      return std::vector<double>(v.begin() + 2, v.end());
  }
  return {};
}

// The lines of the stress block of element e in the listing (after its head line), up to the
// next element or table.
std::vector<std::string> ElementBlock(const std::string& listing, int e, int block = 1) {
  std::vector<std::string> out;
  char head[32];
  std::snprintf(head, sizeof head, "  NEL =%6d,", e);
  int seen = 0;
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.rfind("  NEL =", 0) == 0) {
      inside = line.rfind(head, 0) == 0 && ++seen == block;
      continue;
    }
    if (!inside) continue;
    if (line.empty() || line.find("N O D A L") != std::string::npos) {
      if (!out.empty()) break;
      continue;
    }
    out.push_back(line);
  }
  return out;
}

// Numbers of the row of `block` that starts with node n after the heading containing `heading`.
std::vector<double> BlockRow(const std::vector<std::string>& block, const std::string& heading, int n) {
  bool after = false;
  for (const std::string& line : block) {
    if (line.find(heading) != std::string::npos) {
      after = true;
      continue;
    }
    if (!after) continue;
    std::vector<double> v = Numbers(line);
    if (v.empty() || line.find('E') == std::string::npos) break;
    if (static_cast<int>(v[0]) == n) return std::vector<double>(v.begin() + 1, v.end());
  }
  return {};
}

// The balance line ("REAC-F " or "TOTAL  ") of node n in case block `block`.
std::vector<double> BalanceTotal(const std::string& listing, int n, int block = 1) {
  int seen = 0, node = 0;
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.find("N O D A L    F O R C E    B A L A N C E") != std::string::npos) inside = ++seen == block;
    if (!inside) continue;
    if (line.find("LOAD-V") != std::string::npos) node = static_cast<int>(Numbers(line.substr(0, 6))[0]);
    const size_t r = line.find("REAC-F "), t = line.find("TOTAL  ");
    if (node == n && (r != std::string::npos || t != std::string::npos))
      return Numbers(line.substr((r != std::string::npos ? r : t) + 7));
  }
  return {};
}

// Relative closeness with a floor of `floor` for the scale.
void ExpectRel(double value, double expect, double tol, double floor = 0.0) {
  EXPECT_NEAR(value, expect, tol * std::max(floor, std::fabs(expect))) << "expected " << expect;
}
// Listing fields carry four (E12.4, E15.4) or five (E13.5) digits.
constexpr double kFourDigits = 6e-4, kFiveDigits = 6e-5;

// "*GPROP" block of n values, seven per line.
std::string PropertyBlock(int set, const std::vector<double>& values) {
  std::ostringstream s;
  s << "*GPROP," << set << "," << values.size() << "\n";
  for (size_t i = 0; i < values.size(); ++i) s << values[i] << (i % 7 == 6 || i + 1 == values.size() ? "\n" : ",");
  return s.str();
}

// Beam section of given properties (shape 0): G(1..21) with the release codes of both ends.
std::vector<double> BeamSection(double A, double Iy, double Iz, double J, int release1 = 0, int release2 = 0) {
  std::vector<double> g(21, 0.0);
  g[0] = A;
  g[1] = Iy;
  g[2] = Iz;
  g[3] = 1.0;
  g[4] = 1.0;
  g[5] = release1;
  g[6] = release2;
  g[16] = J;
  return g;
}

// ---------------------------------------------------------------------------------------------
// Beams: a line of nodes along x, bending in the x-y plane about local z.
// ---------------------------------------------------------------------------------------------
const double E = 200000.0, nu = 0.3, A = 12.0, Iy = 30.0, Iz = 80.0, J = 50.0;

// Nodes 1..n+1 at x = 0, L/n, ... L on the x axis; beam elements 1..n in group 1.
std::string BeamLine(int n, double L, const std::string& constraints, const std::string& loads,
                     const std::string& extraGroups = "", const std::string& extraProps = "") {
  std::ostringstream s;
  s << "*TITLE\nBeam line\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  s << "1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n" << constraints;
  s << "*MPROP,1,0\n" << E << "," << nu << ",0,0,0,0,0,0,0,0\n";
  s << PropertyBlock(1, BeamSection(A, Iy, Iz, J)) << extraProps;
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n" << extraGroups;
  s << loads << "*END\n";
  return s.str();
}

const char* kBeamSizes = "40,40,240,16000,8";

TEST(EndToEndBeam, CantileverTipLoadGivesTheClosedFormDeflectionAndRotation) {
  const double L = 4.0, P = 10.0;
  const int n = 4;
  // Tip load downward (-y) and, in the x-z plane, a force along +z at the same tip.
  const double Q = 4.0;
  std::ostringstream loads;
  loads << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0," << -P << "," << Q << ",0,0,0,0,0\n";
  EngineRun r = RunModel("cantilever", BeamLine(n, L, "1,0,111111\n", loads.str()), kBeamSizes);
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const double v = -P * L * L * L / (3 * E * Iz), rz = -P * L * L / (2 * E * Iz);
  const double w = Q * L * L * L / (3 * E * Iy), ry = -Q * L * L / (2 * E * Iy);
  ExpectRel(r.Displacement(1, n + 1, 1), v, 1e-6);
  ExpectRel(r.Displacement(1, n + 1, 5), rz, 1e-6);
  ExpectRel(r.Displacement(1, n + 1, 2), w, 1e-6);
  ExpectRel(r.Displacement(1, n + 1, 4), ry, 1e-6);
  // Along the span: v(x) = -P x^2 (3L - x) / (6 E I).
  for (int i = 1; i <= n + 1; ++i) {
    const double x = L * (i - 1) / n;
    ExpectRel(r.Displacement(1, i, 1), -P * x * x * (3 * L - x) / (6 * E * Iz), 1e-6, std::fabs(v));
    EXPECT_NEAR(r.Displacement(1, i, 0), 0.0, 1e-12);
  }
  std::vector<double> tip = ListedDisplacement(r.listing, 1, n + 1);
  ASSERT_EQ(tip.size(), 6u) << r.listing;
  ExpectRel(tip[1], v, kFiveDigits);
  ExpectRel(tip[2], w, kFiveDigits);
  ExpectRel(tip[4], ry, kFiveDigits);
  ExpectRel(tip[5], rz, kFiveDigits);
  // The root element's end forces (forces on the nodes): shear and moment at the support.
  std::vector<std::string> block = ElementBlock(r.listing, 1);
  std::vector<double> root = BlockRow(block, "Fr", 1);
  ASSERT_EQ(root.size(), 6u) << r.listing;
  ExpectRel(std::fabs(root[1]), P, kFourDigits);
  ExpectRel(std::fabs(root[5]), P * L, kFourDigits);
  // Bending stress at the root: M c / I with the fibre at half the height.
  std::vector<double> stress = BlockRow(block, "P/A", 1);
  ASSERT_EQ(stress.size(), 8u);
  ExpectRel(std::fabs(stress[3]), P * L * 0.5 / Iz, kFourDigits);
  // Reaction at the support balances the tip loads; the free nodes balance to zero.
  std::vector<double> reac = BalanceTotal(r.listing, 1);
  ASSERT_EQ(reac.size(), 6u) << r.listing;
  ExpectRel(reac[1], P, kFourDigits);
  ExpectRel(reac[2], -Q, kFourDigits);
  ExpectRel(reac[5], P * L, kFourDigits);
  ExpectRel(reac[4], Q * L, kFourDigits);
  std::vector<double> mid = BalanceTotal(r.listing, 3);
  ASSERT_EQ(mid.size(), 6u);
  for (double f : mid) EXPECT_NEAR(f, 0.0, 1e-3 * P);
  // ".EIN": volume A L of each element, type 2.
  EXPECT_EQ(r.EinType(2), 2);
  ExpectRel(r.Volume(2), A * L / n, 1e-12);
}

// The main program sizes the work array from the machine's memory; a small model clears and
// touches only what its skyline needs of it, so the run stays quick and small.
TEST(EndToEndBeam, LargeWorkArrayIsNotClearedWhole) {
  const double L = 4.0, P = 10.0;
  const int n = 4;
  std::ostringstream loads;
  loads << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0," << -P << ",0,0,0,0,0,0\n";
  EngineRun r = RunModel("bigwork", BeamLine(n, L, "1,0,111111\n", loads.str()), "40,40,240,16000,2048");
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  EXPECT_EQ(Skyline.NBK, 1);
  EXPECT_LE(Skyline.BlockSize, Skyline.NWK + 1);
  ExpectRel(r.Displacement(1, n + 1, 1), -P * L * L * L / (3 * E * Iz), 1e-6);
}

TEST(EndToEndBeam, SimplySupportedBeamUnderUniformMemberLoad) {
  const double L = 6.0, p = 3.0;
  const int n = 4;
  std::ostringstream c, loads;
  // Pinned at x = 0 (DX, DY, DZ and torsion), roller at x = L (DY, DZ); out-of-plane rotation
  // RY held along the line so the model is stable in the x-z plane.
  c << "1,0,111100\n" << n + 1 << ",0,011000\n";
  loads << "*LOADS,1\n#PRESSURE 0,0\n1,1,0," << n << ",1," << -p << "\n";
  EngineRun r = RunModel("simply_supported", BeamLine(n, L, c.str(), loads.str()), kBeamSizes);
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const double vmid = -5 * p * L * L * L * L / (384 * E * Iz), theta = p * L * L * L / (24 * E * Iz);
  ExpectRel(r.Displacement(1, n / 2 + 1, 1), vmid, 1e-6);
  ExpectRel(r.Displacement(1, 1, 5), -theta, 1e-6);
  ExpectRel(r.Displacement(1, n + 1, 5), theta, 1e-6);
  EXPECT_NEAR(r.Displacement(1, n / 2 + 1, 5), 0.0, 1e-9 * theta);
  // The elastic line at the quarter points: v = -p x (L^3 - 2 L x^2 + x^3) / (24 E I).
  const double x = L / 4;
  ExpectRel(r.Displacement(1, 2, 1), -p * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * E * Iz), 1e-6);
  std::vector<double> listed = ListedDisplacement(r.listing, 1, n / 2 + 1);
  ASSERT_EQ(listed.size(), 6u);
  ExpectRel(listed[1], vmid, kFiveDigits);
  // Reactions pL/2 at each support, the member load's share at the support included.
  for (int node : {1, n + 1}) {
    SCOPED_TRACE(node);
    std::vector<double> reac = BalanceTotal(r.listing, node);
    ASSERT_EQ(reac.size(), 6u) << r.listing;
    ExpectRel(reac[1], p * L / 2, kFourDigits);
    EXPECT_NEAR(reac[5], 0.0, 1e-4 * p * L * L);
  }
  // Interior nodes balance: the member loads there are nodal loads of the case.
  for (int node = 2; node <= n; ++node) {
    std::vector<double> total = BalanceTotal(r.listing, node);
    ASSERT_EQ(total.size(), 6u);
    for (double f : total) EXPECT_NEAR(f, 0.0, 1e-3 * p * L);
  }
  // The mid-span element ends carry the moment p L^2 / 8 and no shear.
  std::vector<double> end2 = BlockRow(ElementBlock(r.listing, n / 2), "Fr", n / 2 + 1);
  ASSERT_EQ(end2.size(), 6u);
  ExpectRel(std::fabs(end2[5]), p * L * L / 8, kFourDigits);
  EXPECT_NEAR(end2[1], 0.0, 1e-3 * p * L);
  // The end element: shear p L / 2 at the support, no moment.
  std::vector<double> end1 = BlockRow(ElementBlock(r.listing, 1), "Fr", 1);
  ASSERT_EQ(end1.size(), 6u);
  ExpectRel(std::fabs(end1[1]), p * L / 2, kFourDigits);
  EXPECT_NEAR(end1[5], 0.0, 1e-3 * p * L * L);
}

// Fixed at x = 0 and x = L, two elements; the second one's end 2 releases its bending
// rotation, so the right support acts as a pin: a propped cantilever.
std::string ProppedInput(const std::string& loads, int release2) {
  std::ostringstream s;
  s << "*TITLE\nPropped cantilever\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0,3,1,2,0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,0\n1,0,111111\n3,0,111111\n";
  s << "*MPROP,1,0\n" << E << "," << nu << ",0,0,0,0,0,0,0,0\n";
  s << PropertyBlock(1, BeamSection(A, Iy, Iz, J)) << PropertyBlock(2, BeamSection(A, Iy, Iz, J, 0, release2));
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2\n#BEAM 2,2,1,2,0,0,0,0,0\n2,2,3\n";
  s << loads << "*END\n";
  return s.str();
}

TEST(EndToEndBeam, EndReleaseTurnsAFixedEndIntoAPin) {
  const double L = 4.0, P = 6.0;
  std::ostringstream loads;
  loads << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,0," << -P << ",0,0,0,0,0,0\n";
  // Without the release: fixed at both ends.
  EngineRun fixed = RunModel("fixed_fixed", ProppedInput(loads.str(), 0), kBeamSizes);
  ASSERT_EQ(fixed.status, 0) << fixed.capture << fixed.listing;
  ExpectRel(fixed.Displacement(1, 2, 1), -P * L * L * L / (192 * E * Iz), 1e-6);
  // Code 1 at end 2 releases the rotation about z ("000001").
  EngineRun pin = RunModel("propped", ProppedInput(loads.str(), 1), kBeamSizes);
  ASSERT_EQ(pin.status, 0) << pin.capture << pin.listing;
  ExpectRel(pin.Displacement(1, 2, 1), -7 * P * L * L * L / (768 * E * Iz), 1e-6);
  // Slope at the load point: -P L^2 / (128 E I).
  ExpectRel(pin.Displacement(1, 2, 5), -P * L * L / (128 * E * Iz), 1e-6);
  // Reactions: 11P/16 and the moment 3PL/16 at the fixed end, 5P/16 and no moment at the pin.
  std::vector<double> r1 = BalanceTotal(pin.listing, 1), r3 = BalanceTotal(pin.listing, 3);
  ASSERT_EQ(r1.size(), 6u) << pin.listing;
  ASSERT_EQ(r3.size(), 6u);
  ExpectRel(r1[1], 11 * P / 16, kFourDigits);
  ExpectRel(r1[5], 3 * P * L / 16, kFourDigits);
  ExpectRel(r3[1], 5 * P / 16, kFourDigits);
  EXPECT_NEAR(r3[5], 0.0, 1e-6 * P * L);
  // The same from the nodal stress entries: the reaction is minus the element's force.
  std::vector<StressEntry> at3 = pin.Entries(1, 3);
  ASSERT_EQ(at3.size(), 1u);
  ExpectRel(-at3[0].Force[1], 5 * P / 16, 1e-9);
  EXPECT_NEAR(at3[0].Force[5], 0.0, 1e-9 * P * L);
  std::vector<double> released = BlockRow(ElementBlock(pin.listing, 2), "Fr", 3);
  ASSERT_EQ(released.size(), 6u);
  EXPECT_NEAR(released[5], 0.0, 1e-6 * P * L);
}

TEST(EndToEndBeam, UniformLoadOnAReleasedElement) {
  // One element per span half; the uniform load covers both, the released one included.
  const double L = 4.0, p = 2.0;
  std::ostringstream loads;
  loads << "*LOADS,1\n#PRESSURE 0,0\n1,1,0,2,1," << -p << "\n";
  EngineRun r = RunModel("propped_uniform", ProppedInput(loads.str(), 1), kBeamSizes);
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  // v(x) = -p x^2 (3 L^2 - 5 L x + 2 x^2) / (48 E I): at mid-span -p L^4 / (192 E I).
  ExpectRel(r.Displacement(1, 2, 1), -p * L * L * L * L / (192 * E * Iz), 1e-6);
  std::vector<double> r1 = BalanceTotal(r.listing, 1), r3 = BalanceTotal(r.listing, 3);
  ASSERT_EQ(r1.size(), 6u) << r.listing;
  ASSERT_EQ(r3.size(), 6u);
  ExpectRel(r1[1], 5 * p * L / 8, kFourDigits);
  ExpectRel(r1[5], p * L * L / 8, kFourDigits);
  ExpectRel(r3[1], 3 * p * L / 8, kFourDigits);
  EXPECT_NEAR(r3[5], 0.0, 1e-6 * p * L * L);
  std::vector<double> released = BlockRow(ElementBlock(r.listing, 2), "Fr", 3);
  ASSERT_EQ(released.size(), 6u);
  EXPECT_NEAR(released[5], 0.0, 1e-6 * p * L * L);
  std::vector<double> total = BalanceTotal(r.listing, 2);
  ASSERT_EQ(total.size(), 6u);
  for (double f : total) EXPECT_NEAR(f, 0.0, 1e-3 * p * L);
}

TEST(EndToEndBeam, SkewCantileverBendsInItsOwnSectionAxes) {
  // Axis x along (1, 2, 2)/3, an orientation node at (0, 0, 1): local z = x cross (o - n1)
  // normalised = (2, -1, 0)/sqrt 5, y = z cross x = (-2, -4, 5)/(3 sqrt 5).
  const double L = 3.0, P = 5.0, Q = 2.0;
  const double x[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  const double r5 = std::sqrt(5.0);
  const double z[3] = {2 / r5, -1 / r5, 0.0}, y[3] = {-2 / (3 * r5), -4 / (3 * r5), 5 / (3 * r5)};
  std::ostringstream s;
  s.precision(17);
  s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0,4,1," << x[0] << "," << x[1] << "," << x[2] << "\n";
  s << "9,0,0,0,1\n*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n9,0,111111\n";
  s << "*MPROP,1,0\n" << E << "," << nu << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, BeamSection(A, Iy, Iz, J));
  s << "*ELEMENTS\n#BEAM 1,3,1,1,0,0,0,0,0\n1,1,2,9\n2,2,3,9\n3,3,4,9\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n4,0";
  for (int j = 0; j < 3; ++j) s << "," << P * y[j] + Q * z[j];
  s << ",0,0,0,0,0\n*END\n";
  EngineRun r = RunModel("skew", s.str(), kBeamSizes);
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  double d[3], t[3];
  for (int j = 0; j < 3; ++j) {
    d[j] = r.Displacement(1, 4, j);
    t[j] = r.Displacement(1, 4, 3 + j);
  }
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double vy = P * L * L * L / (3 * E * Iz), wz = Q * L * L * L / (3 * E * Iy);
  ExpectRel(dot(d, y), vy, 1e-6);
  ExpectRel(dot(d, z), wz, 1e-6);
  EXPECT_NEAR(dot(d, x), 0.0, 1e-9 * vy);
  ExpectRel(dot(t, z), P * L * L / (2 * E * Iz), 1e-6);
  ExpectRel(dot(t, y), -Q * L * L / (2 * E * Iy), 1e-6);
  EXPECT_NEAR(dot(t, x), 0.0, 1e-9 * vy);
  // The root element's end forces are in its own axes: shear P along s, Q along t.
  std::vector<double> root = BlockRow(ElementBlock(r.listing, 1), "Fr", 1);
  ASSERT_EQ(root.size(), 6u) << r.listing;
  ExpectRel(std::fabs(root[1]), P, kFourDigits);
  ExpectRel(std::fabs(root[2]), Q, kFourDigits);
  ExpectRel(std::fabs(root[5]), P * L, kFourDigits);
  ExpectRel(std::fabs(root[4]), Q * L, kFourDigits);
}

// ---------------------------------------------------------------------------------------------
// Plane and axisymmetric elements
// ---------------------------------------------------------------------------------------------
const double Ep = 70000.0, nup = 0.25;

// A 2 x 2 patch of distorted quadrilaterals on the square [0, 2] x [0, 2]; the boundary
// mid-side nodes sit off centre on their edges, the inner node off the centre.
const double kCorners[10][2] = {{0, 0},      {0, 0},   {0.8, 0}, {2, 0},    {0, 0.9},
                                {1.1, 0.85}, {2, 1.2}, {0, 2},   {1.15, 2}, {2, 2}};
const int kQuads[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};

// The patch meshed with elements of `enod` nodes: the quadrilaterals themselves (4, 8) or each
// cut into two triangles (3, 6); mid-side nodes at the middle of the straight edges, numbered
// after the corners.
struct PlaneMesh {
  int enod = 4;
  std::vector<std::array<double, 2>> xy;  // [node], node 0 unused
  std::vector<std::vector<int>> elements;
  std::map<std::pair<int, int>, int> mids;
  int Mid(int a, int b) {
    const auto key = std::minmax(a, b);
    auto it = mids.find(key);
    if (it != mids.end()) return it->second;
    xy.push_back({(xy[a][0] + xy[b][0]) / 2, (xy[a][1] + xy[b][1]) / 2});
    return mids[key] = static_cast<int>(xy.size()) - 1;
  }
  explicit PlaneMesh(int n) : enod(n) {
    for (const auto& c : kCorners) xy.push_back({c[0], c[1]});
    for (const auto& q : kQuads) {
      if (n == 4) elements.push_back({q[0], q[1], q[2], q[3]});
      if (n == 8)
        elements.push_back(
            {q[0], q[1], q[2], q[3], Mid(q[0], q[1]), Mid(q[1], q[2]), Mid(q[2], q[3]), Mid(q[3], q[0])});
      for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
        if (n == 3) elements.push_back({t[0], t[1], t[2]});
        if (n == 6) elements.push_back({t[0], t[1], t[2], Mid(t[0], t[1]), Mid(t[1], t[2]), Mid(t[2], t[0])});
      }
    }
  }
  int Nodes() const { return static_cast<int>(xy.size()) - 1; }
  bool OnBoundary(int n) const { return xy[n][0] == 0 || xy[n][0] == 2 || xy[n][1] == 0 || xy[n][1] == 2; }
};

// Header, nodes and material of the patch; `formulation` is the group's first option.
std::string PatchModel(const PlaneMesh& m, int formulation, const std::string& constraints, const std::string& loads,
                       double thickness = 0.5) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nPatch\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int n = 1; n <= m.Nodes(); ++n) s << n << ",0," << m.xy[n][0] << "," << m.xy[n][1] << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n" << constraints;
  s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {thickness});
  s << "*ELEMENTS\n#TWOD 1," << m.enod << ",1,1,0," << formulation << ",0,0,0\n";
  for (size_t e = 0; e < m.elements.size(); ++e) {
    s << e + 1;
    for (int k : m.elements[e]) s << "," << k;
    s << "\n";
  }
  s << loads << "*END\n";
  return s.str();
}

const char* kPatchSizes = "40,10,80,16000,8";

// Every nodal stress entry of every node, and the listed rows of every element, hold `expect`
// (x, y, xy, z): the entries to `tol` of the largest component, the listing to four digits.
// Returns the largest deviation of the entries, relative to that component.
double ExpectUniformPlaneStress(const EngineRun& r, const PlaneMesh& m, const double* expect, double tol) {
  double scale = 0.0, worst = 0.0;
  for (int i = 0; i < 4; ++i) scale = std::max(scale, std::fabs(expect[i]));
  size_t entries = 0, expected = 0;
  for (int n = 1; n <= m.Nodes(); ++n) {
    for (const StressEntry& e : r.Entries(1, n)) {
      SCOPED_TRACE("node " + std::to_string(n) + " element " + std::to_string(e.Element));
      const double got[4] = {e.Stress[0], e.Stress[1], e.Stress[3], e.Stress[2]};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], expect[i], tol * scale);
        worst = std::max(worst, std::fabs(got[i] - expect[i]) / scale);
      }
      ++entries;
    }
  }
  for (const auto& el : m.elements) expected += el.size();
  EXPECT_EQ(entries, expected);
  for (size_t e = 1; e <= m.elements.size(); ++e) {
    std::vector<std::string> block = ElementBlock(r.listing, static_cast<int>(e));
    for (int k : m.elements[e - 1]) {
      std::vector<double> row = BlockRow(block, "STX", k);
      EXPECT_EQ(row.size(), 5u) << r.listing;
      for (size_t i = 0; i < 4 && i < row.size(); ++i)
        EXPECT_NEAR(row[i], expect[i], kFourDigits * scale) << "element " << e << " node " << k;
    }
  }
  return worst;
}

TEST(EndToEndPlane, DistortedPatchReproducesALinearFieldExactly) {
  // u = a + b x + c y, v = d + e x + f y prescribed on the boundary nodes, for triangles and
  // quadrilaterals of 3 to 8 nodes.
  const double a = 1e-3, b = 1e-3, c = 2e-4, d = -2e-3, e = 4e-4, f = -4e-4;
  for (int enod : {4, 3, 6, 8}) {
    SCOPED_TRACE(enod);
    const PlaneMesh m(enod);
    std::ostringstream cons;
    cons.precision(17);
    for (int n = 1; n <= m.Nodes(); ++n) {
      if (!m.OnBoundary(n)) continue;
      const double x = m.xy[n][0], y = m.xy[n][1];
      cons << n << ",0,11,0,0," << a + b * x + c * y << "," << d + e * x + f * y << ",0,0,0,0\n";
    }
    EngineRun r =
        RunModel("patch_linear_" + std::to_string(enod), PatchModel(m, 0, cons.str(), "*LOADS,1\n"), kPatchSizes);
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    for (int n = 1; n <= m.Nodes(); ++n) {
      const double x = m.xy[n][0], y = m.xy[n][1];
      // The rule constants are exact doubles: exact to round-off.
      ExpectRel(r.Displacement(1, n, 0), a + b * x + c * y, 1e-10);
      ExpectRel(r.Displacement(1, n, 1), d + e * x + f * y, 1e-10);
    }
    const double k = Ep / (1 - nup * nup);
    const double expect[4] = {k * (b + nup * f), k * (f + nup * b), Ep / (2 * (1 + nup)) * (c + e), 0.0};
    const double worst = ExpectUniformPlaneStress(r, m, expect, 1e-6);
    std::printf("[ plane patch, %d-node elements ] nodal stresses within %.1e of the exact stress\n", enod, worst);
    // ".EIN": type 3 and the element area times the thickness (the patch is 4 in area). Only
    // elements with a free value are formed, so the triangle meshes lack two records.
    if (enod == 3 || enod == 6) continue;
    double volume = 0.0;
    for (size_t el = 1; el <= m.elements.size(); ++el) {
      EXPECT_EQ(r.EinType(static_cast<int>(el)), 3);
      volume += r.Volume(static_cast<int>(el));
    }
    ExpectRel(volume, 4.0 * 0.5, 1e-6);
  }
}

// Tension s0 along x by an edge pressure of -s0 on the right edge (faces 2 of elements 2 and 4);
// DX held on the left edge and DY at node 1.
std::string TensionPatch(int formulation, double s0) {
  std::ostringstream loads;
  loads << "*LOADS,1\n#PRESSURE 0,0\n2,2,0,4,2," << -s0 << "\n";
  return PatchModel(PlaneMesh(4), formulation, "1,0,11\n4,0,10\n7,0,10\n", loads.str());
}

TEST(EndToEndPlane, EdgePressureGivesUniformTensionInPlaneStressAndStrain) {
  const double s0 = 35.0;
  struct Case {
    int formulation;
    double strainX, strainY, stressZ;
  };
  // Plane strain: the z stress nu (sx + sy) holds the thickness strain at zero.
  const Case cases[] = {{0, s0 / Ep, -nup * s0 / Ep, 0.0},
                        {1, s0 * (1 - nup * nup) / Ep, -nup * (1 + nup) * s0 / Ep, nup * s0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formulation);
    EngineRun r =
        RunModel("patch_tension_" + std::to_string(c.formulation), TensionPatch(c.formulation, s0), kPatchSizes);
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    for (int n = 1; n <= 9; ++n) {
      ExpectRel(r.Displacement(1, n, 0), c.strainX * kCorners[n][0], 1e-9, c.strainX);
      ExpectRel(r.Displacement(1, n, 1), c.strainY * kCorners[n][1], 1e-9, std::fabs(c.strainY));
    }
    const double expect[4] = {s0, 0.0, 0.0, c.stressZ};
    ExpectUniformPlaneStress(r, PlaneMesh(4), expect, 1e-6);
    // The left edge carries the load: reactions add up to s0 times the edge area.
    double sum = 0.0;
    for (int n : {1, 4, 7}) {
      std::vector<double> reac = BalanceTotal(r.listing, n);
      ASSERT_EQ(reac.size(), 2u) << r.listing;
      sum += reac[0];
    }
    ExpectRel(sum, -s0 * 2.0 * 0.5 * (c.formulation == 0 ? 1.0 : 2.0), kFourDigits);
  }
}

TEST(EndToEndAxisymmetric, ThickCylinderUnderInternalPressureFollowsLame) {
  // Radii a = 1 to b = 2, one ring of N square 4-node elements; the axial displacement is held
  // everywhere (plane strain along the axis): sr = A - B/r^2, st = A + B/r^2, sz = 2 nu A,
  // u = (1 + nu)/E ((1 - 2 nu) A r + B/r).
  const double a = 1.0, b = 2.0, p = 100.0;
  double previous = 1.0;
  for (int N : {8, 16}) {
    SCOPED_TRACE(N);
    const double dr = (b - a) / N;
    std::ostringstream s;
    s.precision(17);
    s << "*TITLE\nThick cylinder\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
    s << "1,0," << a << ",0,0," << N + 1 << ",1," << dr << ",0,0\n";
    s << N + 2 << ",0," << a << "," << dr << ",0," << 2 * N + 2 << ",1," << dr << ",0,0\n";
    s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,01," << 2 * N + 2 << ",1\n";
    s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {1.0});
    s << "*ELEMENTS\n#TWOD 1,4,1,1,0,2,0,0,0\n";
    for (int e = 1; e <= N; ++e) s << e << "," << e << "," << e + 1 << "," << N + 2 + e << "," << N + 1 + e << "\n";
    s << "*LOADS,1\n#PRESSURE 0,0\n1,4,0,0,0," << p << "\n*END\n";
    EngineRun r = RunModel("thick_cylinder_" + std::to_string(N), s.str(), "40,20,80,16000,8");
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    const double A = p * a * a / (b * b - a * a), B = p * a * a * b * b / (b * b - a * a);
    auto u = [&](double x) { return (1 + nup) / Ep * ((1 - 2 * nup) * A * x + B / x); };
    double worstU = 0.0, worstS = 0.0;
    for (int i = 1; i <= N + 1; ++i) {
      const double x = a + (i - 1) * dr;
      worstU = std::max(worstU, std::fabs(r.Displacement(1, i, 0) / u(x) - 1));
      EXPECT_NEAR(r.Displacement(1, i, 0), r.Displacement(1, N + 1 + i, 0), 1e-12);
    }
    // Centroid stresses against Lame at the element's mid radius, relative to p.
    for (int e = 1; e <= N; ++e) {
      std::vector<double> c;
      std::vector<std::string> block = ElementBlock(r.listing, e);
      for (const std::string& line : block)
        if (line.rfind("  CNTR", 0) == 0) c = Numbers(line.substr(6));
      ASSERT_EQ(c.size(), 5u) << r.listing;
      const double x = a + (e - 0.5) * dr;
      worstS = std::max({worstS, std::fabs(c[0] - (A - B / (x * x))) / p, std::fabs(c[3] - (A + B / (x * x))) / p,
                         std::fabs(c[1] - 2 * nup * A) / p});
      EXPECT_NEAR(c[2], 0.0, 1e-6 * p);
    }
    std::printf(
        "[ thick cylinder, %d elements ] radial displacement within %.2e of Lame, centroid stresses within %.2e p\n", N,
        worstU, worstS);
    EXPECT_LT(worstU, 2e-3);
    EXPECT_LT(worstS, 2e-2);
    // The load is the pressure on the inner face per radian: the outer face is free, the reactions
    // are axial only.
    double fx = 0.0;
    for (int n = 1; n <= 2 * N + 2; ++n)
      for (const StressEntry& en : r.Entries(1, n)) fx += en.Force[0];
    EXPECT_NEAR(fx, -p * a * dr, 1e-9 * p);
    // Halving the element size brings the displacement closer.
    EXPECT_LT(worstU, previous / 2);
    previous = worstU;
  }
}

// ---------------------------------------------------------------------------------------------
// Solid elements
// ---------------------------------------------------------------------------------------------
// Nodes of an nx x ny x nz grid of unit-free boxes on [0, lx] x [0, ly] x [0, lz], numbered
// x fastest; Node(i, j, k) with i = 0..nx.
struct Grid {
  int nx, ny, nz;
  double lx, ly, lz;
  int Node(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  int Count() const { return (nx + 1) * (ny + 1) * (nz + 1); }
  double X(int n, int c) const {
    const int i = (n - 1) % (nx + 1), j = ((n - 1) / (nx + 1)) % (ny + 1), k = (n - 1) / ((nx + 1) * (ny + 1));
    return c == 0 ? lx * i / nx : c == 1 ? ly * j / ny : lz * k / nz;
  }
  std::string NodesSection() const {
    std::ostringstream s;
    s.precision(17);
    s << "*NODES\n";
    for (int n = 1; n <= Count(); ++n) s << n << ",0," << X(n, 0) << "," << X(n, 1) << "," << X(n, 2) << "\n";
    return s.str();
  }
};

TEST(EndToEndSolid, BarOfTetrahedraInTensionIsExact) {
  // Three cubes along x, each cut into six tetrahedra around its main diagonal; a face
  // pressure of -s0 on the end x = 3 pulls the bar.
  const Grid g{3, 1, 1, 3.0, 1.0, 1.0};
  const double s0 = 12.0;
  std::ostringstream s, el, pr;
  int e = 0;
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int i = 0; i < g.nx; ++i)
    for (const auto& perm : perms) {
      int c[3] = {i, 0, 0};
      int nodes[4];
      nodes[0] = g.Node(c[0], c[1], c[2]);
      for (int step = 0; step < 3; ++step) {
        ++c[perm[step]];
        nodes[step + 1] = g.Node(c[0], c[1], c[2]);
      }
      el << ++e << "," << nodes[0] << "," << nodes[1] << "," << nodes[2] << "," << nodes[3] << "\n";
      static const int faces[4][3] = {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {0, 1, 2}};
      for (int f = 0; f < 4; ++f) {
        bool end = true;
        for (int k : faces[f]) end = end && g.X(nodes[k], 0) == g.lx;
        if (end) pr << e << "," << f + 1 << ",0,0,0," << -s0 << "\n";
      }
    }
  s << "*TITLE\nTetrahedra\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << g.NodesSection();
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 1; ++k)
      s << g.Node(0, j, k) << ",0," << (j == 0 && k == 0 ? "111" : j == 0 ? "110" : k == 0 ? "101" : "100") << "\n";
  s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {0.0});
  s << "*ELEMENTS\n#SOLID 1,4,1,1,0,0,0,0,0\n" << el.str();
  s << "*LOADS,1\n#PRESSURE 0,0\n" << pr.str() << "*END\n";
  EngineRun r = RunModel("tet_bar", s.str(), "40,40,120,16000,8");
  // Exact to round-off: the integration rules hold exact 1/6 and 1/3.
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  for (int n = 1; n <= g.Count(); ++n) {
    ExpectRel(r.Displacement(1, n, 0), s0 / Ep * g.X(n, 0), 1e-10, s0 / Ep);
    ExpectRel(r.Displacement(1, n, 1), -nup * s0 / Ep * g.X(n, 1), 1e-10, s0 / Ep);
    ExpectRel(r.Displacement(1, n, 2), -nup * s0 / Ep * g.X(n, 2), 1e-10, s0 / Ep);
  }
  int entries = 0;
  for (int n = 1; n <= g.Count(); ++n)
    for (const StressEntry& en : r.Entries(1, n)) {
      EXPECT_NEAR(en.Stress[0], s0, 1e-6 * s0);
      for (int j = 1; j < 6; ++j) EXPECT_NEAR(en.Stress[j], 0.0, 1e-6 * s0);
      ++entries;
    }
  EXPECT_EQ(entries, 4 * e);
  std::vector<double> row = BlockRow(ElementBlock(r.listing, 1), "STX", g.Node(0, 0, 0));
  ASSERT_EQ(row.size(), 7u) << r.listing;
  ExpectRel(row[0], s0, kFourDigits);
  ExpectRel(row[6], s0, kFourDigits);  // von Mises of uniaxial stress
  // The support face carries the pull: its reactions add up to -s0 times the end area.
  double fx = 0.0;
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 1; ++k) {
      std::vector<double> reac = BalanceTotal(r.listing, g.Node(0, j, k));
      ASSERT_EQ(reac.size(), 3u) << r.listing;
      fx += reac[0];
    }
  ExpectRel(fx, -s0, kFourDigits);
  double volume = 0.0;
  for (int k = 1; k <= e; ++k) {
    EXPECT_EQ(r.EinType(k), 4);
    volume += r.Volume(k);
  }
  ExpectRel(volume, 3.0, 1e-9);
}

TEST(EndToEndSolid, BrickCantileverAgainstBeamTheory) {
  // L = 10, a 1 x 1 section of 2 x 2 bricks, 10 along the span; clamped at x = 0, a shear
  // traction P / A along -y on the end face (face 2 of the last bricks, direction code 2).
  const Grid g{10, 2, 2, 10.0, 1.0, 1.0};
  const double P = 1.0, I = 1.0 / 12, As = 1.0;
  std::ostringstream s, pr;
  s << "*TITLE\nBrick cantilever\n*CONTROL,0,0,0,0,0,0,5,0,0,0\n" << g.NodesSection();
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j <= g.ny; ++j)
    for (int k = 0; k <= g.nz; ++k) s << g.Node(0, j, k) << ",0,111\n";
  s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {0.0});
  s << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < g.nz; ++k)
    for (int j = 0; j < g.ny; ++j)
      for (int i = 0; i < g.nx; ++i) {
        s << ++e;
        for (int dk : {0, 1})
          for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) s << "," << g.Node(i + di, j + dj, k + dk);
        s << "\n";
        if (i == g.nx - 1) pr << e << ",2,2,0,0," << -P / As << "\n";
      }
  s << "*LOADS,1\n#PRESSURE 0,0\n" << pr.str() << "*END\n";
  EngineRun r = RunModel("brick_cantilever", s.str(), "400,100,1200,200000,8");
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  double tip = 0.0;
  for (int j = 0; j <= g.ny; ++j)
    for (int k = 0; k <= g.nz; ++k) tip += r.Displacement(1, g.Node(g.nx, j, k), 1) / ((g.ny + 1) * (g.nz + 1));
  const double L = g.lx, G = Ep / (2 * (1 + nup));
  const double bending = P * L * L * L / (3 * Ep * I), timoshenko = bending + P * L / (5.0 / 6 * G * As);
  const double ratio = -tip / timoshenko;
  std::printf("[ brick cantilever 10 x 2 x 2 ] tip deflection %.6e, beam theory %.6e (bending only %.6e): ratio %.4f\n",
              -tip, timoshenko, bending, ratio);
  // The incompatible modes carry the bending: within a few per cent of beam theory, a little
  // stiffer for the clamped section and the coarse mesh.
  EXPECT_GT(ratio, 0.95);
  EXPECT_LT(ratio, 1.01);
  // The clamped face carries the load P.
  double fy = 0.0;
  for (int j = 0; j <= g.ny; ++j)
    for (int k = 0; k <= g.nz; ++k)
      for (const StressEntry& en : r.Entries(1, g.Node(0, j, k))) fy -= en.Force[1];
  ExpectRel(fy, P, 1e-9);
}

TEST(EndToEndSolid, DistortedBrickPatchReproducesALinearFieldExactly) {
  // 2 x 2 x 2 bricks on the cube [0, 2]^3; the centre node and the face centres are moved off
  // their places (face centres within their faces), the linear field prescribed on the
  // boundary. The bricks' modes must not spoil the constant strain.
  const Grid g{2, 2, 2, 2.0, 2.0, 2.0};
  auto at = [&](int n) {
    std::array<double, 3> x = {g.X(n, 0), g.X(n, 1), g.X(n, 2)};
    if (n == g.Node(1, 1, 1)) x = {1.15, 0.9, 1.1};
    if (n == g.Node(1, 1, 0)) x = {0.85, 1.2, 0.0};
    if (n == g.Node(2, 1, 1)) x = {2.0, 0.8, 1.1};
    if (n == g.Node(1, 2, 1)) x = {1.1, 2.0, 0.85};
    return x;
  };
  const double eps[6] = {1e-3, -3e-4, 5e-4, 2e-4, -4e-4, 3e-4};  // x, y, z, xy, yz, zx
  auto field = [&](const std::array<double, 3>& x, int c) {
    // Symmetric gradient: u_i = e_ij x_j with the half shears, plus a rigid shift.
    const double e[3][3] = {
        {eps[0], eps[3] / 2, eps[5] / 2}, {eps[3] / 2, eps[1], eps[4] / 2}, {eps[5] / 2, eps[4] / 2, eps[2]}};
    return 1e-3 * (c + 1) + e[c][0] * x[0] + e[c][1] * x[1] + e[c][2] * x[2];
  };
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nBrick patch\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int n = 1; n <= g.Count(); ++n) {
    const auto x = at(n);
    s << n << ",0," << x[0] << "," << x[1] << "," << x[2] << "\n";
  }
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int n = 1; n <= g.Count(); ++n) {
    if (n == g.Node(1, 1, 1)) continue;
    const auto x = at(n);
    s << n << ",0,111,0,0," << field(x, 0) << "," << field(x, 1) << "," << field(x, 2) << ",0,0,0\n";
  }
  s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {0.0});
  s << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        s << ++e;
        for (int dk : {0, 1})
          for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) s << "," << g.Node(i + di, j + dj, k + dk);
        s << "\n";
      }
  s << "*LOADS,1\n*END\n";
  EngineRun r = RunModel("brick_patch", s.str(), "40,10,120,16000,8");
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const auto centre = at(g.Node(1, 1, 1));
  for (int c = 0; c < 3; ++c) ExpectRel(r.Displacement(1, g.Node(1, 1, 1), c), field(centre, c), 1e-7);
  // Isotropic stresses of the strain (engineering shears).
  const double k = Ep / ((1 + nup) * (1 - 2 * nup)), tr = eps[0] + eps[1] + eps[2], G = Ep / (2 * (1 + nup));
  const double expect[6] = {k * ((1 - 2 * nup) * eps[0] + nup * tr),
                            k * ((1 - 2 * nup) * eps[1] + nup * tr),
                            k * ((1 - 2 * nup) * eps[2] + nup * tr),
                            G * eps[3],
                            G * eps[4],
                            G * eps[5]};
  double worst = 0.0;
  int entries = 0;
  for (int n = 1; n <= g.Count(); ++n)
    for (const StressEntry& en : r.Entries(1, n)) {
      for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(en.Stress[j], expect[j], 1e-6 * expect[0]) << "node " << n << " element " << en.Element << " " << j;
        worst = std::max(worst, std::fabs(en.Stress[j] - expect[j]) / expect[0]);
      }
      ++entries;
    }
  EXPECT_EQ(entries, 64);
  std::printf("[ brick patch, distorted ] nodal stresses within %.1e of the exact stress\n", worst);
  std::vector<double> row = BlockRow(ElementBlock(r.listing, 8), "STX", g.Node(1, 1, 1));
  ASSERT_EQ(row.size(), 7u) << r.listing;
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(row[j], expect[j], kFourDigits * expect[0]);
}

// The row of node n in the load vector table of the first case: temperature, then the loads.
std::vector<double> ListedLoad(const std::string& listing, int n) {
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.find("L O A D    V E C T O R S") != std::string::npos) inside = true;
    if (!inside || line.find('E') == std::string::npos) continue;
    std::vector<double> v = Numbers(line);
    if (v.size() >= 3 && static_cast<int>(v[0]) == n) return std::vector<double>(v.begin() + 2, v.end());
  }
  return {};
}

TEST(EndToEndSolid, FacePressurePushesIntoTheBrick) {
  // One 2 x 3 x 1 brick held at its top face; a pressure p on face 5 (the bottom, nodes 1-4)
  // gives each corner p A / 4 along +z, into the element, whatever the node order's turn.
  const double p = 4.0, area = 6.0;
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    std::ostringstream s;
    s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 4; ++i) {
        const int c = mirrored ? 3 - i : i;
        s << 1 + i + 4 * k << ",0," << xy[c][0] << "," << xy[c][1] << "," << k << "\n";
      }
    s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n5,0,111,8,1\n";
    s << "*MPROP,1,0\n" << Ep << "," << nup << ",0,0,0,0,0,0,0,0\n" << PropertyBlock(1, {0.0});
    s << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n1,1,2,3,4,5,6,7,8\n";
    s << "*LOADS,1\n#PRESSURE 0,0\n1,5,0,0,0," << p << "\n*END\n";
    EngineRun r = RunModel(std::string("brick_face") + (mirrored ? "_mirrored" : ""), s.str(), "10,2,30,16000,8");
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    for (int n = 1; n <= 4; ++n) {
      std::vector<double> load = ListedLoad(r.listing, n);
      ASSERT_EQ(load.size(), 4u) << r.listing;
      EXPECT_NEAR(load[1], 0.0, 1e-9);
      EXPECT_NEAR(load[2], 0.0, 1e-9);
      ExpectRel(load[3], p * area / 4, kFourDigits);
      EXPECT_GT(r.Displacement(1, n, 2), 0.0);  // the free face moves up
    }
  }
}

}  // namespace
