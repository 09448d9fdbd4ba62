// Reference problems of the spring and gap elements: whole engine runs from the input file to
// the listing and the result files, each against a closed-form answer with its source and
// tolerance beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "verification.h"

namespace {

namespace fs = std::filesystem;

using enginetest::At;

struct DeckRun {
  int status = -1;
  std::string capture, listing;
  std::vector<unsigned char> dis, ndr, ein;
  // Global displacement component j (0..5) of node n in the block of case index k.
  double U(int n, int j, int k = 1) const {
    const int64_t N = At<int32_t>(dis, 1);
    return At<double>(dis, 4 * N + 245 + (k - 1) * (48 * N + 8) + 8 + 48 * (n - 1) + 8 * j);
  }
  // Entries (element, six forces) of node n in the nodal stress block of load case c.
  std::vector<std::vector<double>> Entries(int c, int n) const {
    std::vector<std::vector<double>> out;
    const int32_t base = At<int32_t>(ndr, 41 + 4 * (c - 1));
    const int32_t offset = At<int32_t>(ndr, 245 + 4 * (n - 1));
    if (base <= 0 || offset < 0) return out;
    const int32_t count = At<int32_t>(ndr, base + offset);
    for (int i = 0; i < count; ++i) {
      const size_t p = static_cast<size_t>(base) + offset + 4 + 116 * i;
      std::vector<double> e{static_cast<double>(At<int32_t>(ndr, p))};
      for (int j = 0; j < 14; ++j) e.push_back(At<double>(ndr, p + 4 + 8 * j));
      out.push_back(e);
    }
    return out;
  }
  bool Success() const { return capture.find("ANALYSIS Success.") != std::string::npos; }
};

DeckRun RunDeck(const std::string& name, const std::string& input, const std::string& sizes = "20,20,120,16000,8") {
  const verification::DeckRun v = verification::RunDeck("gap_" + name, input, sizes);
  DeckRun r;
  r.status = v.Status;
  r.capture = v.Capture;
  r.listing = v.Listing;
  r.dis = v.Dis;
  r.ndr = v.Ndr;
  r.ein = v.Ein;
  return r;
}

using verification::Lines;
using verification::Numbers;
using verification::Record;

// Values after `label` on every listing line that holds it.
std::vector<std::vector<double>> Rows(const std::string& listing, const std::string& label) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : Lines(listing)) {
    const size_t at = line.find(label);
    if (at != std::string::npos) {
      std::string rest = line.substr(at + label.size());
      std::replace(rest.begin(), rest.end(), ',', ' ');
      std::vector<double> row;
      std::istringstream v(rest);
      std::string word;
      while (v >> word) {
        char* end = nullptr;
        const double x = std::strtod(word.c_str(), &end);
        if (end != word.c_str()) row.push_back(x);
      }
      rows.push_back(row);
    }
  }
  return rows;
}

// The gap tables of the listing: per gap its two lines (node, FX, FY, FZ, GAPD or FRIC).
std::vector<std::vector<double>> GapLines(const std::string& listing) {
  std::vector<std::vector<double>> out;
  std::vector<std::string> lines = Lines(listing);
  for (size_t i = 0; i + 2 < lines.size(); ++i)
    if (lines[i] == "  NODE      FX           FY           FZ       GAPD/FRIC") {
      out.push_back(Numbers(lines[i + 1]));
      out.push_back(Numbers(lines[i + 2]));
    }
  return out;
}

void ExpectRel(double value, double expect, double tol, double floor = 1e-30) {
  EXPECT_NEAR(value, expect, tol * std::max(floor, std::fabs(expect))) << "expected " << expect;
}

// Listing fields: E12.4 carries four digits, E14.5 five.
constexpr double kE12_4 = 6e-4, kE14_5 = 6e-5;

// ---------------------------------------------------------------------------------------------
// Springs
// ---------------------------------------------------------------------------------------------

// A node held by three springs along x, y and z to ground nodes, nothing else: every one of
// its six values is stiff, so a model of springs only runs without any global suppression.
// Reference: equilibrium of parallel springs, u = F / kA, theta = M / kT (hand calculation).
TEST(VerificationSpring, NodeOnThreeGroundedSpringsWithoutSuppression) {
  const double kA = 10.0, kT = 5.0;
  std::ostringstream s;
  s << "*TITLE\nSprings only\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n"
    << "1,0,0,0,0\n2,0,1,0,0\n3,0,0,1,0\n4,0,0,0,1\n"
    << "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n2,0,111111\n3,0,111111\n4,0,111111\n"
    << "*GPROP,1,2\n" << kA << " " << kT << "\n"
    << "*ELEMENTS\n#SPRING 1 2 0 1 0 0 0 0 0\n1 1 2\n2 1 3\n3 1 4\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n1,0,1,2,3,0.5,1,1.5,0,0\n*END\n";
  DeckRun r = RunDeck("springs_only", s.str());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  EXPECT_TRUE(r.Success());
  const double F[6] = {1, 2, 3, 0.5, 1, 1.5};
  for (int j = 0; j < 6; ++j) ExpectRel(r.U(1, j), F[j] / (j < 3 ? kA : kT), 1e-12);
  // One force line per spring, printed whatever the print flag: twice the spring force, and
  // negative for a spring pushed shut (node 1 moves towards each ground node).
  auto forces = Rows(r.listing, "  AXIAL FORCE = ");
  ASSERT_EQ(forces.size(), 3u) << r.listing;
  for (int e = 0; e < 3; ++e) {
    ASSERT_EQ(forces[e].size(), 2u);
    ExpectRel(forces[e][0], -2.0 * F[e], kE14_5);
    ExpectRel(forces[e][1], -2.0 * F[e + 3], kE14_5);
  }
  // Nodal stress entries: forces, zero stresses; ".EIN" holds the type.
  auto entries = r.Entries(1, 1);
  ASSERT_EQ(entries.size(), 3u);
  ExpectRel(entries[0][1], -F[0], 1e-12);
  for (int j = 7; j < 15; ++j) EXPECT_EQ(entries[0][j], 0.0);
  EXPECT_EQ(At<int32_t>(r.ein, 160 * 2), 3);
  EXPECT_EQ(At<int32_t>(r.ein, 160 * 2 + 4), 6);
}

// Truss k1, spring kS and truss k2 in series along x: the end moves by P (1/k1 + 1/kS + 1/k2).
// Reference: springs in series, k = 1 / sum(1 / k_i) (hand calculation); tolerance 1e-10.
TEST(VerificationSpring, TrussSpringTrussInSeries) {
  const double E = 1000.0, A1 = 2.0, A2 = 3.0, L = 1.0, kS = 500.0, P = 12.0;
  std::ostringstream s;
  s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,2,0,0\n4,0,3,0,0\n"
    << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n"
    << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0,0,0\n"
    << "*GPROP,1,1\n" << A1 << "\n*GPROP,2,1\n" << A2 << "\n*GPROP,3,2\n" << kS << ",0\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n#TRUSS 2,2,1,2,0,0,0,0,0\n3,3,4\n"
    << "#SPRING 3 2 0 3 0 0 0 0 0\n2 2 3\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n4,0," << P << ",0,0,0,0,0,0,0\n*END\n";
  DeckRun r = RunDeck("series", s.str());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const double k1 = E * A1 / L, k2 = E * A2 / L;
  ExpectRel(r.U(2, 0), P / k1, 1e-10);
  ExpectRel(r.U(3, 0), P / k1 + P / kS, 1e-10);
  ExpectRel(r.U(4, 0), P / k1 + P / kS + P / k2, 1e-10);
  // The two trusses and the spring carry P: k1 k2 / (k1 + k2) of the trusses with the spring.
  const double kTotal = 1.0 / (1.0 / k1 + 1.0 / kS + 1.0 / k2);
  ExpectRel(P / r.U(4, 0), kTotal, 1e-10);
  Record({"spring", "truss, spring, truss in series", "end displacement P (1/k1 + 1/kS + 1/k2)", r.U(4, 0),
          P / kTotal, 1e-10, "springs in series (hand calculation)"});
  auto axial = Rows(r.listing, "  AXIAL FORCE = ");
  ASSERT_EQ(axial.size(), 1u);
  ExpectRel(axial[0][0], 2.0 * P, kE14_5);
}

// Plane frame: a cantilever whose tip rests on a grounded spring of stiffness kS below it.
// Reference: tip stiffness of a cantilever 3EI/L^3 (Timoshenko and Gere, Mechanics of
// Materials) in parallel with the spring: v = -P / (3EI/L^3 + kS); tolerance 1e-9.
TEST(VerificationSpring, GroundedSpringUnderAPlaneFrameNode) {
  const double E = 200000.0, Iz = 80.0, L = 4.0, P = 10.0, kS = 300.0;
  const int n = 4;
  std::ostringstream s;
  s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n"
    << n + 2 << ",0," << L << ",-1,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,0\n1,0,111111\n" << n + 2 << ",0,111111\n"
    << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0,0,0\n"
    << "*GPROP,1,21\n12,30," << Iz << ",1,1,0,0\n0,0,0,0,0,0,0\n0,0,50,0,0,0,0\n"
    << "*GPROP,2,2\n" << kS << " 0\n"
    << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n"
    << "#SPRING 2 2 0 2 0 0 0 0 0\n" << n + 1 << " " << n + 1 << " " << n + 2 << "\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0," << -P << ",0,0,0,0,0,0\n*END\n";
  DeckRun r = RunDeck("frame_spring", s.str());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const double kBeam = 3 * E * Iz / (L * L * L);
  ExpectRel(r.U(n + 1, 1), -P / (kBeam + kS), 1e-9);
  Record({"spring", "grounded spring under a cantilever tip", "tip deflection -P / (3EI/L^3 + kS)", r.U(n + 1, 1),
          -P / (kBeam + kS), 1e-9, "Timoshenko & Gere, Mechanics of Materials; springs in parallel"});
  // The spring carries kS v: stretched shut along its axis (node 1 to the ground node).
  auto axial = Rows(r.listing, "  AXIAL FORCE = ");
  ASSERT_EQ(axial.size(), 1u);
  ExpectRel(axial[0][0], -2.0 * kS * P / (kBeam + kS), kE14_5);
}

// ---------------------------------------------------------------------------------------------
// Gaps
// ---------------------------------------------------------------------------------------------

// Node 2 at (1, 0, 0) is held by a truss along x to node 1 and a truss along y to node 3, both
// of stiffness k = EA/L = 1000; a gap from node 2 to ground node 4 stops it moving along +x.
// Loads (Px, Py) at node 2. The free solution is (Px, Py) / k.
struct GapModel {
  double Px = 20.0, Py = 0.0;
  double distance = 0.01, friction = 0.0;
  double groundX = 1.5;   // x of the ground node 4
  int op1 = 0;
  bool secondGap = false; // a second gap from node 2 to ground node 5 at (1, 2, 0)
  double secondDistance = 0.5;
  int istrs = 0;
  std::string extraCase;  // further "*LOADS" blocks
};

std::string GapDeck(const GapModel& m) {
  std::ostringstream s;
  s << "*TITLE\nGap\n*CONTROL,0,1," << m.istrs << ",0,0,0,5,0,0,0\n*NODES\n"
    << "1,0,0,0,0\n2,0,1,0,0\n3,0,1,-1,0\n4,0," << m.groundX << ",0,0\n5,0,1,2,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n3,0,111111\n4,0,111111\n5,0,111111\n"
    << "*MPROP,1,0\n1000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n2,3,2\n"
    // The gap block as the main program writes it.
    << "*GPROP 2,2\n" << m.distance << ", " << m.friction << "\n*ELEMENTS\n#GAP 2 2 0 2 0 " << m.op1 << "\n3 2 4\n";
  if (m.secondGap)
    s << "*GPROP 3,2\n" << m.secondDistance << ", 0\n*ELEMENTS\n#GAP 3 2 0 3 0 0\n4 2 5\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << m.Px << "," << m.Py << ",0,0,0,0,0,0\n" << m.extraCase << "*END\n";
  return s.str();
}

constexpr double k = 1000.0;

// Reference for the gap cases: hand calculation of a point held by two orthogonal springs of
// stiffness k against a rigid stop at distance d along x. Closed: u = d along x, contact force
// Px - k d; sticking: the point stays where its path crosses the stop (u = t u0, t = d / u0x)
// while the friction force |Py| (1 - t) is within mu (Px - k d); sliding: uy = Py / k.
// Tolerance 1e-9 on the displacements, four digits on the printed forces.
TEST(VerificationGap, OpenGapLeavesTheDisplacementsAndPrintsZeroForces) {
  GapModel m;
  m.Px = 5.0;  // u0x = 0.005 < d
  DeckRun r = RunDeck("gap_open", GapDeck(m));
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  ExpectRel(r.U(2, 0), m.Px / k, 1e-12);
  auto g = GapLines(r.listing);
  ASSERT_EQ(g.size(), 2u) << r.listing;
  ASSERT_EQ(g[0].size(), 5u);
  EXPECT_EQ(g[0][0], 2);
  EXPECT_EQ(g[1][0], 4);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(g[0][j], 0.0);
  ExpectRel(g[0][4], m.distance, kE12_4);
}

TEST(VerificationGap, ClosedGapStopsTheNodeAtItsDistance) {
  struct Case {
    const char* what;
    double distance, groundX;
    int op1;
    double stop;     // where node 2 stops along x
    double printed;  // printed GAPD
  } cases[] = {
      {"distance given", 0.01, 1.5, 0, 0.01, 0.01},
      {"distance 0: no approach at all", 0.0, 1.5, 0, 0.0, 0.0},
      {"negative distance: ground node behind, mirrored", -0.01, 0.5, 0, 0.01, -0.01},
      {"OP1 = 1: the node distance", 999.0, 1.015, 1, 0.015, 0.015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GapModel m;
    m.distance = c.distance;
    m.groundX = c.groundX;
    m.op1 = c.op1;
    DeckRun r = RunDeck("gap_closed", GapDeck(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    ExpectRel(r.U(2, 0), c.stop, 1e-9, 1e-6);
    EXPECT_NEAR(r.U(2, 1), 0.0, 1e-15);
    auto g = GapLines(r.listing);
    ASSERT_EQ(g.size(), 2u) << r.listing;
    // The stop pushes node 2 back (-x) with Px - k d; the ground node takes the opposite.
    ExpectRel(g[0][1], -(m.Px - k * c.stop), kE12_4);
    ExpectRel(g[1][1], m.Px - k * c.stop, kE12_4);
    ExpectRel(g[0][4], c.printed, kE12_4, 1e-30);
    // The truss along x carries k times the stop.
    auto trussForces = Rows(r.listing, "FORCE = ");
    ASSERT_GE(trussForces.size(), 1u);
    ExpectRel(trussForces[0][0], k * c.stop, kE12_4, 1e-9);
  }
}

TEST(VerificationGap, FrictionHoldsTheCrossingPointOrSlides) {
  struct Case {
    const char* what;
    double friction, Py;
    bool sticks;
  } cases[] = {
      {"frictional, sticks", 0.3, 2.0, true},
      {"frictional, slides and is solved again", 0.3, 10.0, false},
      {"frictionless (below 1.0e-4)", 0.5e-4, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GapModel m;
    m.friction = c.friction;
    m.Py = c.Py;
    DeckRun r = RunDeck("gap_friction", GapDeck(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    const double u0x = m.Px / k, u0y = m.Py / k, t = m.distance / u0x;
    ExpectRel(r.U(2, 0), m.distance, 1e-9);
    auto g = GapLines(r.listing);
    ASSERT_EQ(g.size(), 2u) << r.listing;
    ExpectRel(g[0][1], -(m.Px - k * m.distance), kE12_4);
    if (c.sticks) {
      ExpectRel(r.U(2, 1), t * u0y, 1e-9);
      ExpectRel(g[0][2], -m.Py * (1 - t), kE12_4);
      ExpectRel(g[1][4], c.friction, kE12_4);
    } else {
      // Along the gap's axis only: the lateral movement is the free one.
      ExpectRel(r.U(2, 1), u0y, 1e-9);
      EXPECT_NEAR(g[0][2], 0.0, 1e-9);
    }
  }
}

TEST(VerificationGap, TwoGapsPrintTheirHeadersAndOpposedLines) {
  GapModel m;
  m.secondGap = true;  // node 5 above node 2: stays open under a downward-free load
  DeckRun r = RunDeck("gap_two", GapDeck(m));
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  auto g = GapLines(r.listing);
  ASSERT_EQ(g.size(), 4u) << r.listing;
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(g[1][j], -g[0][j]);
    EXPECT_EQ(g[3][j], 0.0);
  }
  EXPECT_EQ(g[2][0], 2);
  EXPECT_EQ(g[3][0], 5);
  ExpectRel(g[2][4], m.secondDistance, kE12_4);
  // The nodal entries of the gaps carry their forces: node 2 has the trusses' and the gaps'.
  auto entries = r.Entries(1, 4);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0][0], 3);
  ExpectRel(entries[0][1], m.Px - k * m.distance, 1e-9);
}

// Two stops at one node, along x and along y, both shut by the load: the node stops at both
// distances and each stop carries its own direction's excess (the corrections of gaps that
// share a node add up).
TEST(VerificationGap, TwoStopsAtOneNodeBothHold) {
  GapModel m;
  m.secondGap = true;
  m.secondDistance = 0.005;
  m.Py = 20.0;
  DeckRun r = RunDeck("gap_corner", GapDeck(m));
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  ExpectRel(r.U(2, 0), m.distance, 1e-9);
  ExpectRel(r.U(2, 1), m.secondDistance, 1e-9);
  auto g = GapLines(r.listing);
  ASSERT_EQ(g.size(), 4u) << r.listing;
  ExpectRel(g[0][1], -(m.Px - k * m.distance), kE12_4);
  EXPECT_NEAR(g[0][2], 0.0, 1e-9);
  ExpectRel(g[2][2], -(m.Py - k * m.secondDistance), kE12_4);
  EXPECT_NEAR(g[2][1], 0.0, 1e-9);
}

// Every load case settles its own contact, with stresses or without; a gap that slid in one
// case is frictionless in the next.
TEST(VerificationGap, AGapThatSlidEntersTheNextLoadCaseFrictionless) {
  for (int istrs : {0, 1}) {
    SCOPED_TRACE(istrs);
    GapModel m;
    m.istrs = istrs;
    m.friction = 0.3;
    m.Py = 10.0;  // case 1 slides
    // Case 2 alone would stick, but the gap slid in case 1: it enters case 2 frictionless (its
    // row is recorded once per formation of the stiffness) and the whole transverse load goes
    // to the spring.
    m.extraCase = "*LOADS,2\n#FORCES 0,0,0,0,0,0\n2,0,20,2,0,0,0,0,0,0\n";
    DeckRun r = RunDeck("gap_cases", GapDeck(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    ExpectRel(r.U(2, 0, 1), m.distance, 1e-9);
    ExpectRel(r.U(2, 1, 1), 10.0 / k, 1e-9);
    ExpectRel(r.U(2, 0, 2), m.distance, 1e-9);
    ExpectRel(r.U(2, 1, 2), 2.0 / k, 1e-9);
  }
}

// A cantilever (plane frame) whose tip rests on a rigid stop at distance g below it.
// Reference: tip stiffness 3EI/L^3 (Timoshenko and Gere, Mechanics of Materials): the stop
// closes when P L^3 / (3EI) > g, the tip deflection is exactly -g and the stop carries
// P - 3EIg/L^3. Tolerance 1e-9 on the deflection, four digits on the printed force.
TEST(VerificationGap, CantileverTipOnARigidStop) {
  const double E = 200000.0, Iz = 80.0, L = 4.0, P = 10.0;
  const int n = 4;
  const double free = P * L * L * L / (3 * E * Iz), g = 1.0e-5;
  ASSERT_GT(free, g);
  for (double mu : {0.0, 0.2}) {
    SCOPED_TRACE(mu);
    std::ostringstream s;
    s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n"
      << n + 2 << ",0," << L << ",-1,0\n"
      << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,0\n1,0,111111\n" << n + 2 << ",0,111111\n"
      << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0,0,0\n"
      << "*GPROP,1,21\n12,30," << Iz << ",1,1,0,0\n0,0,0,0,0,0,0\n0,0,50,0,0,0,0\n"
      << "*GPROP 2,2\n" << g << ", " << mu << "\n"
      << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n"
      << "#GAP 2 2 0 2 0 0\n" << n + 1 << " " << n + 1 << " " << n + 2 << "\n"
      << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0," << -P << ",0,0,0,0,0,0\n*END\n";
    DeckRun r = RunDeck("cantilever_stop", s.str());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    EXPECT_TRUE(r.Success());
    ExpectRel(r.U(n + 1, 1), -g, 1e-9);
    auto lines = GapLines(r.listing);
    ASSERT_EQ(lines.size(), 2u) << r.listing;
    ExpectRel(lines[0][2], P - 3 * E * Iz * g / (L * L * L), kE12_4);
    const std::string mesh = mu == 0.0 ? "4 beams and a frictionless gap" : "4 beams and a gap, friction 0.2";
    const char* source = "Timoshenko & Gere, Mechanics of Materials: tip stiffness 3EI/L^3";
    Record({"gap", mesh, "tip deflection on a rigid stop at g", r.U(n + 1, 1), -g, 1e-9, source});
    Record({"gap", mesh, "stop force P - 3EIg/L^3 (listing, 4 digits)", lines[0][2], P - 3 * E * Iz * g / (L * L * L),
            kE12_4, source});
    // The listed displacements are the corrected ones.
    EXPECT_EQ(r.listing.find("Warning - Gap contact"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------------
// Element groups without an element routine
// ---------------------------------------------------------------------------------------------

TEST(VerificationGroups, GroupWithoutARoutineStopsTheRun) {
  for (const char* word : {"AXSHEL", "RBAR"}) {
    SCOPED_TRACE(word);
    std::ostringstream s;
    s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
      << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n"
      << "*MPROP,1,0\n1000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n"
      << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n#" << word << " 2,2,1,1,0,0,0,0,0\n2,1,2\n"
      << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,1,0,0,0,0,0,0,0\n*END\n";
    DeckRun r = RunDeck("no_routine", s.str());
    EXPECT_NE(r.status, 0);
    const std::string stop = std::string(" STOP - Element group 2 (") + word + ") has no element routine";
    EXPECT_NE(r.capture.find(stop), std::string::npos) << r.capture;
    EXPECT_NE(r.listing.find(stop), std::string::npos);
    EXPECT_NE(r.capture.find("ANALYSIS Error"), std::string::npos);
    EXPECT_EQ(r.capture.find("ANALYSIS Success."), std::string::npos);
  }
}

TEST(VerificationGroups, MoreGapsThanTheGapTableHoldsAreRefused) {
  std::ostringstream s;
  s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n"
    << "*MPROP,1,0\n1000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,2\n1,0\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n#GAP 2 2 0 1 0 0\n";
  for (int e = 2; e <= 202; ++e) s << e << " 2 1\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,1,0,0,0,0,0,0,0\n*END\n";
  DeckRun r = RunDeck("many_gaps", s.str(), "20,220,120,16000,8");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.capture.find(" STOP - The model has 201 gap elements; at most 200 are allowed"), std::string::npos)
      << r.capture;
}

TEST(VerificationGroups, SpringOrGapOnAnUndefinedNodeIsRefusedWhenRead) {
  for (const char* block : {"#SPRING 2 2 0 1 0 0 0 0 0\n2 2 9\n", "#GAP 2 2 0 1 0 0\n2 2 9\n"}) {
    SCOPED_TRACE(block);
    std::ostringstream s;
    s << "*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
      << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n"
      << "*MPROP,1,0\n1000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,2\n1,0\n"
      << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n" << block
      << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,1,0,0,0,0,0,0,0\n*END\n";
    DeckRun r = RunDeck("bad_node", s.str());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.capture.find("node 9 (place 2) is not a defined node"), std::string::npos) << r.capture;
    EXPECT_NE(r.capture.find("ANALYSIS Error"), std::string::npos);
  }
}

}  // namespace
