// Reference problems of the plane, axisymmetric and solid elements: the membrane and solid patch
// tests, the thick-walled cylinder against Lame, the straight cantilever and a strip in tension.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "verification.h"

namespace {

using verification::Material;
using verification::PropertyBlock;
using verification::Record;
using verification::Row;
using verification::DeckRun;
using verification::RunDeck;

const char* kMacNealHarder =
    "MacNeal & Harder, A proposed standard set of problems to test finite element accuracy, "
    "Finite Elements in Analysis and Design 1 (1985)";
const char* kLame = "Lame thick-walled cylinder: Timoshenko & Goodier, Theory of Elasticity, 3rd ed., 1970, sec. 33";

// A plane mesh of corner nodes and elements of 4 nodes, refined to 8 nodes by midside nodes
// placed with `midside` (the straight-edge midpoint unless given).
struct PlaneMesh {
  std::vector<std::array<double, 2>> xy{{0.0, 0.0}};  // node 0 unused
  std::vector<std::vector<int>> elements;
  std::map<std::pair<int, int>, int> mids;
  int Add(double x, double y) {
    xy.push_back({x, y});
    return static_cast<int>(xy.size()) - 1;
  }
  int Mid(int a, int b, const std::array<double, 2>* at = nullptr) {
    const auto key = std::minmax(a, b);
    auto it = mids.find(key);
    if (it != mids.end()) return it->second;
    const std::array<double, 2> p = at ? *at : std::array<double, 2>{(xy[a][0] + xy[b][0]) / 2, (xy[a][1] + xy[b][1]) / 2};
    return mids[key] = Add(p[0], p[1]);
  }
  // Adds the midside nodes 5 to 8 of every element (edges 1-2, 2-3, 3-4, 4-1).
  void Quadratic() {
    for (auto& e : elements) {
      const int c[4] = {e[0], e[1], e[2], e[3]};
      for (int k = 0; k < 4; ++k) e.push_back(Mid(c[k], c[(k + 1) % 4]));
    }
  }
  int Nodes() const { return static_cast<int>(xy.size()) - 1; }
};

// The deck of a plane mesh: `formulation` 0 plane stress, 1 plane strain, 2 axisymmetric.
std::string PlaneDeck(const PlaneMesh& m, int formulation, double E, double nu, double thickness,
                      const std::string& constraints, const std::string& loads) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nVerification\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int n = 1; n <= m.Nodes(); ++n) s << n << ",0," << m.xy[n][0] << "," << m.xy[n][1] << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n" << constraints;
  s << Material(1, E, nu) << PropertyBlock(1, {thickness});
  const int enod = static_cast<int>(m.elements.front().size());
  s << "*ELEMENTS\n#TWOD 1," << enod << ",1,1,0," << formulation << ",0,0,0\n";
  for (size_t e = 0; e < m.elements.size(); ++e) {
    s << e + 1;
    for (int k : m.elements[e]) s << "," << k;
    s << "\n";
  }
  s << loads << "*END\n";
  return s.str();
}

std::string Sizes(int nodes, int elements) {
  std::ostringstream s;
  s << nodes + 10 << "," << elements + 10 << "," << 6 * nodes + 60 << ",2000000,8";
  return s.str();
}

// The largest deviation of any nodal stress entry from `expect` (components by index), relative
// to `scale`; counts the entries.
double WorstStress(const DeckRun& r, int nodes, const std::vector<std::pair<int, double>>& expect, double scale,
                   int* entries) {
  double worst = 0.0;
  *entries = 0;
  for (int n = 1; n <= nodes; ++n)
    for (const auto& e : r.Entries(n)) {
      for (const auto& [j, v] : expect) worst = std::max(worst, std::fabs(e.Stress[j] - v) / scale);
      ++*entries;
    }
  return worst;
}

// ---------------------------------------------------------------------------------------------
// Membrane patch test: a 0.24 x 0.12 rectangle cut into five distorted quadrilaterals, the
// linear field u = 1e-3 (x + y/2), v = 1e-3 (y + x/2) prescribed on the boundary; the stresses
// sx = sy = 1333.33, txy = 400 must be exact in every element.
// ---------------------------------------------------------------------------------------------
PlaneMesh MembranePatch(int enod) {
  PlaneMesh m;
  const double pts[8][2] = {{0, 0},       {0.24, 0},     {0.24, 0.12},  {0, 0.12},
                            {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
  for (const auto& p : pts) m.Add(p[0], p[1]);
  m.elements = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  if (enod == 8) m.Quadratic();
  return m;
}

TEST(Verification, MembranePatchTestIsExact) {
  const double E = 1.0e6, nu = 0.25, t = 0.001;
  auto u = [](double x, double y) { return 1e-3 * (x + y / 2); };
  auto v = [](double x, double y) { return 1e-3 * (y + x / 2); };
  for (int enod : {4, 8}) {
    SCOPED_TRACE(enod);
    const PlaneMesh m = MembranePatch(enod);
    std::ostringstream cons;
    cons.precision(17);
    for (int n = 1; n <= m.Nodes(); ++n) {
      const double x = m.xy[n][0], y = m.xy[n][1];
      const bool boundary = x == 0 || y == 0 || std::fabs(x - 0.24) < 1e-12 || std::fabs(y - 0.12) < 1e-12;
      if (boundary) cons << n << ",0,11,0,0," << u(x, y) << "," << v(x, y) << ",0,0,0,0\n";
    }
    const std::string mesh = std::to_string(enod) + "-node, 5 distorted elements";
    const DeckRun r = RunDeck("membrane_patch_" + std::to_string(enod), PlaneDeck(m, 0, E, nu, t, cons.str(), "*LOADS,1\n"),
                          Sizes(m.Nodes(), 5));
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const double sx = E / (1 - nu * nu) * (1e-3 + nu * 1e-3), txy = E / (2 * (1 + nu)) * 1e-3;
    int entries = 0;
    const double worst = WorstStress(r, m.Nodes(), {{0, sx}, {1, sx}, {3, txy}}, sx, &entries);
    EXPECT_EQ(entries, 5 * enod);
    Record({"plane stress", mesh, "nodal stresses sx, sy, txy: largest error / sx", sx * (1 + worst), sx, 1e-10,
            kMacNealHarder});
    double worstU = 0.0;
    for (int n = 1; n <= m.Nodes(); ++n)
      worstU = std::max({worstU, std::fabs(r.Displacement(n, 0) - u(m.xy[n][0], m.xy[n][1])),
                         std::fabs(r.Displacement(n, 1) - v(m.xy[n][0], m.xy[n][1]))});
    Record({"plane stress", mesh, "interior displacements: largest error / 2.4e-4", 2.4e-4 + worstU, 2.4e-4, 1e-10,
            kMacNealHarder});
  }
}

// ---------------------------------------------------------------------------------------------
// Solid patch test: the unit cube cut into seven distorted bricks around an inner brick, the
// field u = 1e-3 (2x + y + z)/2, v = 1e-3 (x + 2y + z)/2, w = 1e-3 (x + y + 2z)/2 prescribed at
// the eight corners; sx = sy = sz = 2000, txy = tyz = tzx = 400 in every element.
// ---------------------------------------------------------------------------------------------
TEST(Verification, SolidPatchTestIsExact) {
  const double E = 1.0e6, nu = 0.25;
  const double xyz[16][3] = {{0, 0, 0},           {1, 0, 0},           {1, 1, 0},           {0, 1, 0},
                             {0, 0, 1},           {1, 0, 1},           {1, 1, 1},           {0, 1, 1},
                             {0.249, 0.342, 0.192}, {0.826, 0.288, 0.288}, {0.850, 0.649, 0.263},
                             {0.273, 0.750, 0.230}, {0.320, 0.186, 0.643}, {0.677, 0.305, 0.683},
                             {0.788, 0.693, 0.644}, {0.165, 0.745, 0.702}};
  const int bricks[7][8] = {{9, 10, 11, 12, 13, 14, 15, 16}, {1, 2, 3, 4, 9, 10, 11, 12},
                            {13, 14, 15, 16, 5, 6, 7, 8},    {1, 2, 10, 9, 5, 6, 14, 13},
                            {12, 11, 3, 4, 16, 15, 7, 8},    {1, 9, 12, 4, 5, 13, 16, 8},
                            {10, 2, 3, 11, 14, 6, 7, 15}};
  auto field = [](const double* x, int c) {
    const double w[3][3] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}};
    return 1e-3 * (w[c][0] * x[0] + w[c][1] * x[1] + w[c][2] * x[2]) / 2;
  };
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nSolid patch\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int n = 1; n <= 16; ++n) s << n << ",0," << xyz[n - 1][0] << "," << xyz[n - 1][1] << "," << xyz[n - 1][2] << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int n = 1; n <= 8; ++n)
    s << n << ",0,111,0,0," << field(xyz[n - 1], 0) << "," << field(xyz[n - 1], 1) << "," << field(xyz[n - 1], 2)
      << ",0,0,0\n";
  s << Material(1, E, nu) << PropertyBlock(1, {0.0}) << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  for (int e = 0; e < 7; ++e) {
    s << e + 1;
    for (int k : bricks[e]) s << "," << k;
    s << "\n";
  }
  s << "*LOADS,1\n*END\n";
  const DeckRun r = RunDeck("solid_patch", s.str(), Sizes(16, 7));
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  int entries = 0;
  const double worst =
      WorstStress(r, 16, {{0, 2000.0}, {1, 2000.0}, {2, 2000.0}, {3, 400.0}, {4, 400.0}, {5, 400.0}}, 2000.0, &entries);
  EXPECT_EQ(entries, 56);
  const std::string mesh = "8-node bricks, 7 distorted elements";
  Record({"solid", mesh, "nodal stresses: largest error / 2000", 2000.0 * (1 + worst), 2000.0, 1e-10, kMacNealHarder});
  double worstU = 0.0;
  for (int n = 9; n <= 16; ++n)
    for (int c = 0; c < 3; ++c) worstU = std::max(worstU, std::fabs(r.Displacement(n, c) - field(xyz[n - 1], c)));
  Record({"solid", mesh, "interior displacements: largest error / 2e-3", 2e-3 + worstU, 2e-3, 1e-10, kMacNealHarder});
}

// ---------------------------------------------------------------------------------------------
// Thick-walled cylinder: inner radius 3, outer 9, internal pressure 1, E = 1000; the radial
// displacement of the inner face against Lame (plane strain, and axisymmetric with the axial
// displacement held), for Poisson's ratios approaching incompressibility.
// ---------------------------------------------------------------------------------------------
constexpr double kCylA = 3.0, kCylB = 9.0, kCylE = 1000.0;

double LameInnerDisplacement(double nu) {
  const double a = kCylA, b = kCylB, p = 1.0;
  const double A = p * a * a / (b * b - a * a), B = p * a * a * b * b / (b * b - a * a);
  return (1 + nu) / kCylE * ((1 - 2 * nu) * A * a + B / a);
}

// A quarter of the ring, `nr` elements across the wall and `nt` around; midside nodes on the arcs.
DeckRun QuarterCylinder(int enod, double nu, int nr, int nt, PlaneMesh* out) {
  PlaneMesh m;
  const double pi = 3.14159265358979323846;
  std::vector<std::vector<int>> id(nr + 1, std::vector<int>(nt + 1));
  for (int j = 0; j <= nt; ++j)
    for (int i = 0; i <= nr; ++i) {
      const double r = kCylA + (kCylB - kCylA) * i / nr, th = pi / 2 * j / nt;
      id[i][j] = m.Add(r * std::cos(th), r * std::sin(th));
    }
  for (int j = 0; j < nt; ++j)
    for (int i = 0; i < nr; ++i) m.elements.push_back({id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]});
  if (enod == 8) {
    for (auto& e : m.elements) {
      const int c[4] = {e[0], e[1], e[2], e[3]};
      for (int k = 0; k < 4; ++k) {
        const auto& p = m.xy[c[k]];
        const auto& q = m.xy[c[(k + 1) % 4]];
        const double ra = std::hypot(p[0], p[1]), rb = std::hypot(q[0], q[1]);
        std::array<double, 2> at{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2};
        if (std::fabs(ra - rb) < 1e-9) {  // an arc: the midside node on it
          const double th = (std::atan2(p[1], p[0]) + std::atan2(q[1], q[0])) / 2;
          at = {ra * std::cos(th), ra * std::sin(th)};
        }
        e.push_back(m.Mid(c[k], c[(k + 1) % 4], &at));
      }
    }
  }
  std::ostringstream cons, loads;
  for (int n = 1; n <= m.Nodes(); ++n) {
    if (std::fabs(m.xy[n][1]) < 1e-9) cons << n << ",0,01\n";  // on the x axis: v = 0
    if (std::fabs(m.xy[n][0]) < 1e-9) cons << n << ",0,10\n";  // on the y axis: u = 0
  }
  // Face 4 (nodes 4-1) of the elements of the first column is the inner face.
  loads << "*LOADS,1\n#PRESSURE 0,0\n";
  for (int j = 0; j < nt; ++j) loads << j * nr + 1 << ",4,0,0,0,1\n";
  *out = m;
  return RunDeck("cylinder_plane_" + std::to_string(enod) + "_" + std::to_string(static_cast<int>(nu * 1e4)),
                 PlaneDeck(m, 1, kCylE, nu, 1.0, cons.str(), loads.str()), Sizes(m.Nodes(), nr * nt));
}

// A radial strip of `nr` elements of height 1 about the axis y; the axial displacement held.
DeckRun AxisymmetricCylinder(int enod, double nu, int nr, PlaneMesh* out) {
  PlaneMesh m;
  for (int row = 0; row <= 1; ++row)
    for (int i = 0; i <= nr; ++i) m.Add(kCylA + (kCylB - kCylA) * i / nr, row);
  for (int i = 1; i <= nr; ++i) m.elements.push_back({i, i + 1, nr + 2 + i, nr + 1 + i});
  if (enod == 8) m.Quadratic();
  std::ostringstream cons, loads;
  for (int n = 1; n <= m.Nodes(); ++n) cons << n << ",0,01\n";
  loads << "*LOADS,1\n#PRESSURE 0,0\n1,4,0,0,0,1\n";
  *out = m;
  return RunDeck("cylinder_axi_" + std::to_string(enod) + "_" + std::to_string(static_cast<int>(nu * 1e4)),
                 PlaneDeck(m, 2, kCylE, nu, 1.0, cons.str(), loads.str()), Sizes(m.Nodes(), nr));
}

TEST(Verification, ThickCylinderFollowsLame) {
  struct Case {
    const char* element;
    int enod;
    bool axisymmetric;
    double tolerance;  // relative, on the inner radial displacement
  };
  // Eight-node elements within 0.05 %; the four-node elements as they reach on the same meshes.
  const Case cases[] = {{"plane strain", 8, false, 5e-4},
                        {"axisymmetric", 8, true, 5e-4},
                        {"plane strain", 4, false, 3e-2},
                        {"axisymmetric", 4, true, 3e-2}};
  for (const Case& c : cases)
    for (double nu : {0.3, 0.49, 0.4999}) {
      SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.enod) + " nu " + std::to_string(nu));
      PlaneMesh m;
      const int nr = 5, nt = 6;
      const DeckRun r = c.axisymmetric ? AxisymmetricCylinder(c.enod, nu, nr, &m) : QuarterCylinder(c.enod, nu, nr, nt, &m);
      ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
      // The inner nodes: the mean radial displacement of the nodes at r = a.
      double sum = 0.0;
      int count = 0;
      for (int n = 1; n <= m.Nodes(); ++n) {
        const double x = m.xy[n][0], y = m.xy[n][1];
        const double radius = c.axisymmetric ? x : std::hypot(x, y);
        if (std::fabs(radius - kCylA) > 1e-9) continue;
        const double ur = c.axisymmetric ? r.Displacement(n, 0) : (r.Displacement(n, 0) * x + r.Displacement(n, 1) * y) / radius;
        sum += ur;
        ++count;
      }
      ASSERT_GT(count, 0);
      char mesh[80], quantity[80];
      if (c.axisymmetric)
        std::snprintf(mesh, sizeof mesh, "%d-node, %d elements through the wall", c.enod, nr);
      else
        std::snprintf(mesh, sizeof mesh, "%d-node, quarter ring %d x %d", c.enod, nr, nt);
      std::snprintf(quantity, sizeof quantity, "inner radial displacement, nu = %g", nu);
      Record({c.element, mesh, quantity, sum / count, LameInnerDisplacement(nu), c.tolerance, kLame});
    }
}

// ---------------------------------------------------------------------------------------------
// Straight cantilever 6 x 0.2 x 0.1, E = 1e7, nu = 0.3, six elements; unit tip loads in
// extension (3.0e-5) and in-plane shear (0.1081). The elements' tip displacements are recorded
// against the references with the tolerance of what they reach on each mesh shape.
// ---------------------------------------------------------------------------------------------
TEST(Verification, StraightCantileverReachesTheReferenceTipDisplacements) {
  enum Shape { Rectangular, Trapezoidal, Parallelogram };
  struct Case {
    Shape shape;
    int enod;
    double extensionTol, shearTol;
  };
  // The clamped root also holds the lateral contraction, so extension is a little stiff; the
  // four-node elements lock in shear on the trapezoidal mesh, as most bilinear elements do.
  const Case cases[] = {{Rectangular, 4, 5e-3, 1e-2}, {Trapezoidal, 4, 1e-3, 0.96}, {Parallelogram, 4, 1e-3, 0.38},
                        {Rectangular, 8, 1e-3, 2e-2}, {Trapezoidal, 8, 1e-3, 4e-2}, {Parallelogram, 8, 1e-3, 5e-3}};
  const char* names[] = {"rectangular", "trapezoidal", "parallelogram"};
  const double E = 1.0e7, nu = 0.3, t = 0.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(names[c.shape]) + " " + std::to_string(c.enod));
    PlaneMesh m;
    // Interior element boundaries at x = 1 .. 5, slanted by 45 degrees for the distorted shapes.
    std::vector<int> bottom, top;
    for (int i = 0; i <= 6; ++i) {
      double shift = 0.0;
      if (i > 0 && i < 6) {
        if (c.shape == Trapezoidal) shift = i % 2 ? 0.1 : -0.1;
        if (c.shape == Parallelogram) shift = 0.1;
      }
      bottom.push_back(m.Add(i - shift, 0.0));
      top.push_back(m.Add(i + shift, 0.2));
    }
    for (int i = 0; i < 6; ++i) m.elements.push_back({bottom[i], bottom[i + 1], top[i + 1], top[i]});
    if (c.enod == 8) m.Quadratic();
    // Clamped root; the unit tip load shared as the consistent nodal loads of the end edge.
    std::ostringstream cons;
    cons << bottom[0] << ",0,11\n" << top[0] << ",0,11\n";
    if (c.enod == 8) cons << m.Mid(bottom[0], top[0]) << ",0,11\n";
    struct TipNode {
      int node;
      double share;
    };
    std::vector<TipNode> tip = {{bottom[6], 0.5}, {top[6], 0.5}};
    if (c.enod == 8) tip = {{bottom[6], 1.0 / 6}, {top[6], 1.0 / 6}, {m.Mid(bottom[6], top[6]), 4.0 / 6}};
    for (int direction = 0; direction < 2; ++direction) {
      std::ostringstream loads;
      loads.precision(17);
      loads << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
      for (const TipNode& n : tip)
        loads << n.node << ",0," << (direction == 0 ? n.share : 0.0) << "," << (direction == 1 ? n.share : 0.0)
              << ",0,0,0,0,0,0\n";
      // The slender eight-node meshes are conditioned so that the rounding of either
      // factorisation reaches about 2e-10 of the tip deflection.
      const DeckRun r = RunDeck(std::string("cantilever_") + names[c.shape] + std::to_string(c.enod) + "_" + std::to_string(direction),
                            PlaneDeck(m, 0, E, nu, t, cons.str(), loads.str()), Sizes(m.Nodes(), 6),
                            c.enod == 8 ? 5e-10 : 1e-10);
      ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
      double sum = 0.0;
      for (const TipNode& n : tip) sum += r.Displacement(n.node, direction);
      const double computed = sum / tip.size();
      char mesh[64];
      std::snprintf(mesh, sizeof mesh, "%d-node, %s, 6 elements", c.enod, names[c.shape]);
      if (direction == 0)
        Record({"plane stress", mesh, "tip displacement, extension", computed, 3.0e-5, c.extensionTol, kMacNealHarder});
      else
        Record({"plane stress", mesh, "tip displacement, in-plane shear", computed, 0.1081, c.shearTol, kMacNealHarder});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// A plane-stress strip 10 x 1 in tension by an edge pressure: uniform stress and the elongation
// s L / E, with the lateral contraction nu s / E.
// ---------------------------------------------------------------------------------------------
TEST(Verification, StripInTensionIsExact) {
  const double E = 210000.0, nu = 0.3, s0 = 50.0, L = 10.0;
  for (int enod : {4, 8}) {
    SCOPED_TRACE(enod);
    PlaneMesh m;
    const int n = 4;
    for (int row = 0; row <= 1; ++row)
      for (int i = 0; i <= n; ++i) m.Add(L * i / n, row);
    for (int i = 1; i <= n; ++i) m.elements.push_back({i, i + 1, n + 2 + i, n + 1 + i});
    if (enod == 8) m.Quadratic();
    std::ostringstream cons, loads;
    for (int k = 1; k <= m.Nodes(); ++k)
      if (m.xy[k][0] == 0.0) cons << k << ",0," << (m.xy[k][1] == 0.0 ? "11" : "10") << "\n";
    loads << "*LOADS,1\n#PRESSURE 0,0\n" << n << ",2,0,0,0," << -s0 << "\n";
    const DeckRun r = RunDeck("strip_" + std::to_string(enod), PlaneDeck(m, 0, E, nu, 1.0, cons.str(), loads.str()),
                          Sizes(m.Nodes(), n));
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const std::string mesh = std::to_string(enod) + "-node, 4 elements";
    const int corner = n + 1, upper = 2 * n + 2;
    Record({"plane stress", mesh, "end elongation", r.Displacement(corner, 0), s0 * L / E, 1e-9, "Hooke's law"});
    Record({"plane stress", mesh, "lateral contraction", r.Displacement(upper, 1), -nu * s0 / E, 1e-9, "Hooke's law"});
    int entries = 0;
    const double worst = WorstStress(r, m.Nodes(), {{0, s0}, {1, 0.0}, {3, 0.0}}, s0, &entries);
    Record({"plane stress", mesh, "nodal stress sx: largest error / s", s0 * (1 + worst), s0, 1e-9, "Hooke's law"});
  }
}

}  // namespace
