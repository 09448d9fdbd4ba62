// Reference problems of the layered flat shell elements (3-node triangles, 4-node MITC4
// quadrilaterals): whole engine runs from the input file to the listing and the result files,
// against closed-form and published answers. Each case names its reference and tolerance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "elements/elements.h"
#include "verification.h"

namespace {

namespace fs = std::filesystem;
using enginetest::At;
using verification::PropertyBlock;
using verification::Record;

const char* ElementName(int enod) { return enod == 4 ? "shell quadrilateral (MITC4)" : "shell triangle"; }
std::string CellMesh(int nx, int ny, int enod) {
  return std::to_string(nx) + " x " + std::to_string(ny) + (enod == 4 ? " quadrilaterals" : " cells of 2 triangles");
}

// Entries of a node in the nodal stress file: the element, its forces and its eight strains
// and curvatures at the node (element axes), in the Stress slots.
using ShellEntry = verification::StressEntry;

struct ShellRun {
  int status = -1;
  std::string capture, listing;
  verification::DeckRun run;
  double Displacement(int n, int j, int k = 1) const { return run.Displacement(n, j, k); }
  std::vector<ShellEntry> Entries(int n, int c = 1) const { return run.Entries(n, c); }
  double EinDouble(int e, int k) const { return At<double>(run.Ein, 160 * (e - 1) + 8 + 8 * k); }
};

ShellRun RunShell(const std::string& name, const std::string& input, const std::string& sizes,
                  double solverTolerance = 1e-10, bool compareStresses = true) {
  ShellRun r;
  r.run = verification::RunDeck("shell_" + name, input, sizes, solverTolerance, compareStresses);
  r.status = r.run.Status;
  r.capture = r.run.Capture;
  r.listing = r.run.Listing;
  return r;
}

using verification::Lines;
using verification::Numbers;

// The listing lines of element e's stress block (after its head line).
std::vector<std::string> ElementBlock(const std::string& listing, int e) {
  std::vector<std::string> out;
  char head[32];
  std::snprintf(head, sizeof head, "  NEL =%6d,", e);
  bool inside = false;
  for (const std::string& line : Lines(listing)) {
    if (line.rfind("  NEL =", 0) == 0) {
      if (inside) break;
      inside = line.rfind(head, 0) == 0;
      continue;
    }
    if (!inside) continue;
    if (line.empty()) {
      if (!out.empty()) break;
      continue;
    }
    out.push_back(line);
  }
  return out;
}

// Values of the line of `block` that starts with `tag` (after the tag).
std::vector<double> TaggedRow(const std::vector<std::string>& block, const std::string& tag) {
  for (const std::string& line : block)
    if (line.rfind(tag, 0) == 0) return Numbers(line.substr(tag.size()));
  return {};
}

std::string Isotropic(int set, double E, double nu, double alpha = 0.0, double dens = 0.0) {
  std::ostringstream s;
  s.precision(17);
  s << "*MPROP," << set << ",0\n" << E << "," << nu << "," << alpha << "," << dens << ",0,0,0,0,0,0\n";
  return s.str();
}

// A flat mesh of nx x ny cells over [0, Lx] x [0, Ly] in the global x-y plane, nodes row by
// row; each cell one quadrilateral or two triangles; `distort` moves the inner nodes.
struct ShellMesh {
  int nx = 1, ny = 1, enod = 4;
  double Lx = 1, Ly = 1;
  std::vector<std::array<double, 3>> xyz{{0, 0, 0}};  // 1-based
  std::vector<std::vector<int>> elements;
  ShellMesh(int nx_, int ny_, double lx, double ly, int enod_, bool distort = false)
      : nx(nx_), ny(ny_), enod(enod_), Lx(lx), Ly(ly) {
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        double x = Lx * i / nx, y = Ly * j / ny;
        if (distort && i > 0 && i < nx && j > 0 && j < ny) {
          x += 0.23 * Lx / nx * std::sin(1.7 * i + 2.9 * j);
          y += 0.19 * Ly / ny * std::cos(2.3 * i + 1.1 * j);
        }
        xyz.push_back({x, y, 0.0});
      }
    auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
        if (enod == 4) elements.push_back({a, b, c, d});
        else if ((i + j) % 2 == 0) elements.push_back({a, b, c}), elements.push_back({a, c, d});
        else elements.push_back({a, b, d}), elements.push_back({b, c, d});
      }
  }
  int Nodes() const { return static_cast<int>(xyz.size()) - 1; }
  bool OnBoundary(int n) const {
    const double x = xyz[n][0], y = xyz[n][1];
    return x == 0 || y == 0 || std::fabs(x - Lx) < 1e-12 || std::fabs(y - Ly) < 1e-12;
  }
};

struct ShellModel {
  std::string control = "*CONTROL,0,1,0,0,0,0,5,0,0,0";
  std::string nodal = "#NODAL 0,0,0,0,0,0";
  std::string constraints, materials, properties, loads = "*LOADS,1\n";
  std::string group = "1";  // "#SHELL 1,enod,<material>,<property>,<iec>,<op1..op4>"
  std::string groupTail = ",1,1,-1,0,0,0,0";
};

std::string ShellInput(const ShellMesh& m, const ShellModel& s) {
  std::ostringstream o;
  o.precision(17);
  o << "*TITLE\nShell\n" << s.control << "\n*NODES\n";
  for (int n = 1; n <= m.Nodes(); ++n) o << n << ",0," << m.xyz[n][0] << "," << m.xyz[n][1] << "," << m.xyz[n][2] << "\n";
  o << "*CONSTRAINTS\n" << s.nodal << "\n" << s.constraints;
  o << s.materials << s.properties;
  o << "*ELEMENTS\n#SHELL " << s.group << "," << m.enod << s.groupTail << "\n";
  for (size_t e = 0; e < m.elements.size(); ++e) {
    o << e + 1;
    for (int k : m.elements[e]) o << "," << k;
    o << "\n";
  }
  o << s.loads << "*END\n";
  return o.str();
}

std::string Sizes(const ShellMesh& m) {
  std::ostringstream s;
  s << m.Nodes() + 10 << "," << m.elements.size() + 10 << "," << 6 * m.Nodes() << ",3000000,64";
  return s.str();
}

// Prescribed constraint line of node n: all six values fixed at v.
std::string Prescribe(int n, const double* v) {
  std::ostringstream s;
  s.precision(17);
  s.precision(15);
  s << n << ",0,111111,0,0";
  for (int j = 0; j < 6; ++j) s << "," << v[j];
  s << "\n";
  return s.str();
}

void ExpectRel(double value, double expect, double tol, double floor = 0.0) {
  EXPECT_NEAR(value, expect, tol * std::max(floor, std::fabs(expect))) << "expected " << expect;
}

constexpr double kFourDigits = 6e-4;  // listing fields carry four digits

// ---------------------------------------------------------------------------------------------
// Patch tests
// ---------------------------------------------------------------------------------------------

// The patch of MacNeal and Harder (1985): a 0.24 x 0.12 rectangle of five distorted
// quadrilaterals (or each split into two triangles) with four inner nodes.
ShellMesh MacNealHarderPatch(int enod) {
  ShellMesh m(1, 1, 0.24, 0.12, 4);
  m.enod = enod;
  m.xyz = {{0, 0, 0},       {0, 0, 0},       {0.24, 0, 0},    {0.24, 0.12, 0}, {0, 0.12, 0},
           {0.04, 0.02, 0}, {0.18, 0.03, 0}, {0.16, 0.08, 0}, {0.08, 0.08, 0}};
  const std::vector<std::vector<int>> quads = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  m.elements.clear();
  for (const auto& q : quads) {
    if (enod == 4) m.elements.push_back(q);
    else m.elements.push_back({q[0], q[1], q[2]}), m.elements.push_back({q[0], q[2], q[3]});
  }
  return m;
}

// Linear membrane field u = a + bx + cy, v = d + ex + fy with the rotation (e - c)/2, and the
// constant-curvature field w = (A x^2 + B y^2 + C xy)/2 with its Kirchhoff rotations
// (theta_x = w,y, theta_y = -w,x), prescribed on the boundary: the inner nodes take the same
// field to round-off and every element the exact constant resultants.
// Reference: the membrane and bending patch tests of MacNeal and Harder (1985), exact.
TEST(ShellPatch, LinearMembraneAndConstantCurvatureReproducedToRoundOff) {
  const double E = 1.0e6, nu = 0.25, t = 0.001;
  const double a = 1e-3, b = 2e-3, c = -1e-3, d = 5e-4, e = 1e-3, f = -2e-3;
  const double A = 2e-3, B = -1e-3, C = 3e-3;
  for (int enod : {4, 3}) {
    SCOPED_TRACE(enod == 4 ? "quadrilaterals" : "triangles");
    const ShellMesh m = MacNealHarderPatch(enod);
    auto field = [&](double x, double y, double* v) {
      v[0] = a + b * x + c * y;
      v[1] = d + e * x + f * y;
      v[2] = 0.5 * (A * x * x + B * y * y + C * x * y);
      v[3] = B * y + 0.5 * C * x;       // w,y
      v[4] = -(A * x + 0.5 * C * y);    // -w,x
      v[5] = 0.5 * (e - c);
    };
    auto boundary = [](int n) { return n <= 4; };
    ShellModel s;
    for (int n = 1; n <= 4; ++n) {
      double v[6];
      field(m.xyz[n][0], m.xyz[n][1], v);
      const std::string line = Prescribe(n, v);
      ASSERT_LE(line.size(), 91u) << line;  // the reader takes 90 columns
      s.constraints += line;
    }
    s.materials = Isotropic(1, E, nu);
    s.properties = PropertyBlock(1, {t});
    ShellRun r = RunShell("patch" + std::to_string(enod), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    double worst = 0.0;
    const double scale[6] = {1e-3, 1e-3, 1e-4, 1e-3, 1e-3, 1e-3};
    for (int n = 1; n <= m.Nodes(); ++n) {
      if (boundary(n)) continue;
      double v[6];
      field(m.xyz[n][0], m.xyz[n][1], v);
      for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(r.Displacement(n, j), v[j], 1e-10 * scale[j]) << "node " << n << " value " << j;
        worst = std::max(worst, std::fabs(r.Displacement(n, j) - v[j]) / scale[j]);
      }
    }
    // The resultants at the centre of every element, in its own axes (first side along e1).
    const double Dm = E * t / (1 - nu * nu), Db = E * t * t * t / (12 * (1 - nu * nu));
    const double kx = -A, ky = -B, kxy = -C;
    for (size_t el = 1; el <= m.elements.size(); ++el) {
      std::vector<double> ctr = TaggedRow(ElementBlock(r.listing, static_cast<int>(el)), "  CENTER");
      ASSERT_EQ(ctr.size(), 8u) << r.listing;
      const auto& p1 = m.xyz[m.elements[el - 1][0]];
      const auto& p2 = m.xyz[m.elements[el - 1][1]];
      const double th = std::atan2(p2[1] - p1[1], p2[0] - p1[0]), cs = std::cos(th), sn = std::sin(th);
      auto turn = [&](double sx, double sy, double sxy, double* out) {
        out[0] = cs * cs * sx + sn * sn * sy + 2 * cs * sn * sxy;
        out[1] = sn * sn * sx + cs * cs * sy - 2 * cs * sn * sxy;
        out[2] = -cs * sn * sx + cs * sn * sy + (cs * cs - sn * sn) * sxy;
      };
      double Nx[3], Mx[3];
      turn(Dm * (b + nu * f), Dm * (f + nu * b), Dm * (1 - nu) / 2 * (c + e), Nx);
      turn(Db * (kx + nu * ky), Db * (ky + nu * kx), Db * (1 - nu) / 2 * kxy, Mx);
      const double nscale = Dm * 2e-3, mscale = Db * 3e-3;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ctr[i], Nx[i], kFourDigits * nscale) << "element " << el;
        EXPECT_NEAR(ctr[3 + i], Mx[i], kFourDigits * mscale) << "element " << el;
      }
      EXPECT_NEAR(ctr[6], 0.0, 1e-6 * mscale);
      EXPECT_NEAR(ctr[7], 0.0, 1e-6 * mscale);
    }
    // The nodal entries carry the strains and curvatures, the same at every node.
    for (int n = 1; n <= m.Nodes(); ++n)
      for (const ShellEntry& en : r.Entries(n)) {
        const double inv[2] = {en.Stress[0] + en.Stress[1], en.Stress[3] + en.Stress[4]};  // traces
        EXPECT_NEAR(inv[0], b + f, 1e-9) << "node " << n << " element " << en.Element;
        EXPECT_NEAR(inv[1], kx + ky, 1e-9) << "node " << n << " element " << en.Element;
        EXPECT_NEAR(en.Stress[6], 0.0, 1e-9);
        EXPECT_NEAR(en.Stress[7], 0.0, 1e-9);
      }
    Record({ElementName(enod), enod == 4 ? "5 distorted quadrilaterals" : "10 triangles",
            "patch: inner-node error of the linear membrane and constant-curvature fields", worst, 0.0, 1e-10,
            "Patch test, MacNeal & Harder, Finite Elements in Analysis and Design 1, 1985", 1.0});
  }
}

// ---------------------------------------------------------------------------------------------
// Plates and strips in bending
// ---------------------------------------------------------------------------------------------

// Simply supported square plate under uniform pressure on face 5: a = 1, t = 0.01,
// E = 1.092e7, nu = 0.3 (D = 1), q = 1. Reference: Navier series, w_c = 0.00406235 q a^4 / D
// (Timoshenko and Woinowsky-Krieger, Theory of Plates and Shells, table 8); tolerance 1 %.
std::string SimplySupportedPlate(int enod, int n, double q, const std::string& extraLoads = "") {
  const ShellMesh m(n, n, 1.0, 1.0, enod);
  ShellModel s;
  s.nodal = "#NODAL 1,1,0,0,0,1";
  for (int k = 1; k <= m.Nodes(); ++k) {
    const double x = m.xyz[k][0], y = m.xyz[k][1];
    const bool ex = x == 0 || std::fabs(x - 1) < 1e-12, ey = y == 0 || std::fabs(y - 1) < 1e-12;
    if (!ex && !ey) continue;
    // w = 0 on every edge; the rotation about the edge's own direction is held too.
    std::string code = std::string("111") + (ex ? "1" : "0") + (ey ? "1" : "0") + "1";
    s.constraints += std::to_string(k) + ",0," + code + "\n";
  }
  s.materials = Isotropic(1, 1.092e7, 0.3);
  s.properties = PropertyBlock(1, {0.01});
  std::ostringstream l;
  l << "*LOADS,1\n#PRESSURE 0,0\n1,5,0," << m.elements.size() << ",1," << q << "\n" << extraLoads;
  s.loads = l.str();
  return ShellInput(m, s);
}

TEST(ShellPlate, SimplySupportedSquarePlateUnderPressureMatchesNavier) {
  // 8 x 8 quadrilaterals; the triangles (two per cell) converge from below, 16 x 16 of them.
  const double wc = 0.00406235;
  for (const auto& [enod, n] : {std::pair{4, 8}, std::pair{3, 16}}) {
    SCOPED_TRACE(enod);
    const ShellMesh m(n, n, 1.0, 1.0, enod);
    ShellRun r = RunShell("ssplate" + std::to_string(enod), SimplySupportedPlate(enod, n, 1.0), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing.substr(0, 4000);
    const int centre = (n / 2) * (n + 1) + n / 2 + 1;
    const double w = r.Displacement(centre, 2);
    Record({ElementName(enod), CellMesh(n, n, enod), "simply supported plate, centre deflection q a^4 / D", w, wc,
            0.01, "Navier series: Timoshenko & Woinowsky-Krieger, Theory of Plates and Shells, 1959, table 8"});
    // ".EIN": type 5, the element volumes sum to the plate's, the axes of the flat element
    // (e3 = z) and the element coordinate system (here its own axes) follow the volume.
    double volume = 0.0;
    for (size_t el = 1; el <= m.elements.size(); ++el) {
      const int e = static_cast<int>(el);
      EXPECT_EQ(At<int32_t>(r.run.Ein, 160 * (e - 1)), e);
      EXPECT_EQ(At<int32_t>(r.run.Ein, 160 * (e - 1) + 4), 5);
      volume += r.EinDouble(e, 0);
      EXPECT_NEAR(r.EinDouble(e, 1 + 8), 1.0, 1e-12);       // T(3, 3)
      EXPECT_NEAR(r.EinDouble(e, 10 + 8), 1.0, 1e-12);      // element coordinate system (3, 3)
    }
    EXPECT_EQ(r.run.Ein.size(), 160 * m.elements.size());
    ExpectRel(volume, 0.01, 1e-12);
  }
}

// A strip 10 x 1 (t = 0.1, E = 1.2e6, nu = 0) clamped at x = 0 with a load of 0.01 at the tip:
// w = P L^3 / (3 E I) = 0.033333 (beam theory; the shear part P L / (k G A) is 6e-5 of it);
// tolerance 1 %.
TEST(ShellStrip, ClampedStripWithTipLoadFollowsBeamTheory) {
  for (int enod : {4, 3}) {
    SCOPED_TRACE(enod);
    const ShellMesh m(20, 2, 10.0, 1.0, enod);
    ShellModel s;
    s.nodal = "#NODAL 0,0,0,0,0,1";
    for (int k = 1; k <= m.Nodes(); ++k)
      if (m.xyz[k][0] == 0) s.constraints += std::to_string(k) + ",0,111111\n";
    s.materials = Isotropic(1, 1.2e6, 0.0);
    s.properties = PropertyBlock(1, {0.1});
    std::ostringstream l;
    l << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
    for (int k = 1; k <= m.Nodes(); ++k)
      if (std::fabs(m.xyz[k][0] - 10) < 1e-12) l << k << ",0,0,0," << (m.xyz[k][1] == 0.5 ? 0.005 : 0.0025) << ",0,0,0,0,0\n";
    s.loads = l.str();
    ShellRun r = RunShell("strip" + std::to_string(enod), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing.substr(0, 4000);
    const double w = r.Displacement(m.Nodes(), 2);
    Record({ElementName(enod), CellMesh(20, 2, enod), "clamped strip, tip deflection P L^3 / 3 E I", w,
            0.01 * 1000.0 / (3 * 1.2e6 * 0.1 * 0.1 * 0.1 / 12), 0.01,
            "Euler-Bernoulli beam theory: Timoshenko & Gere, Mechanics of Materials, 1972"});
  }
}

// ---------------------------------------------------------------------------------------------
// Warped facets
// ---------------------------------------------------------------------------------------------

// A strip of length 12 and width 1.1 twisted by 90 degrees from root to tip (the width turns
// from global y to global z), nx x ny cells, nodes row by row.
ShellMesh TwistedStrip(int nx, int ny, int enod) {
  ShellMesh m(nx, ny, 12.0, 1.1, enod);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = 12.0 * i / nx, eta = -0.55 + 1.1 * j / ny, th = M_PI / 2 * x / 12.0;
      m.xyz[j * (nx + 1) + i + 1] = {x, eta * std::cos(th), eta * std::sin(th)};
    }
  return m;
}

// Tip deflection along global `dir` (1: y, 2: z) of the twisted strip clamped at its root,
// under a load P shared by the tip nodes in that direction.
double TwistedTip(int nx, int ny, int enod, double t, double P, int dir) {
  const ShellMesh m = TwistedStrip(nx, ny, enod);
  ShellModel s;
  for (int k = 1; k <= m.Nodes(); ++k)
    if (m.xyz[k][0] == 0) s.constraints += std::to_string(k) + ",0,111111\n";
  s.materials = Isotropic(1, 29.0e6, 0.22);
  s.properties = PropertyBlock(1, {t});
  std::ostringstream l;
  l.precision(17);
  l << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j <= ny; ++j) {
    const int k = j * (nx + 1) + nx + 1;
    l << k << ",0,0," << (dir == 1 ? P / (ny + 1) : 0.0) << "," << (dir == 2 ? P / (ny + 1) : 0.0) << ",0,0,0,0,0\n";
  }
  s.loads = l.str();
  // The strip is badly conditioned (bending stiffness against membrane stiffness goes as
  // (t / width)^2, 1e-5 for the thin section): the two factorisations round apart by about the
  // condition number times the machine epsilon.
  const double solverTolerance = t < 0.01 ? 1e-5 : 1e-9;
  ShellRun r = RunShell("twisted" + std::to_string(enod) + "_" + std::to_string(nx), ShellInput(m, s), Sizes(m),
                        solverTolerance);
  EXPECT_EQ(r.status, 0) << r.capture << r.listing.substr(0, 4000);
  double w = 0.0;
  for (int j = 0; j <= ny; ++j) w += r.Displacement(j * (nx + 1) + nx + 1, dir);
  return w / (ny + 1);
}

// The twisted beam of MacNeal and Harder (1985): E = 29.0e6, nu = 0.22, clamped at the root,
// a unit tip load in the plane of the tip (global z) or normal to it (global y). Thick
// (t = 0.32): 5.424e-3 and 1.754e-3; thin (t = 0.0032, load 1e-6): 5.256e-3 and 1.294e-3.
// Every facet is warped and no two neighbours are coplanar: the answers converge from the
// coarse mesh on, and do not run away as the mesh is refined.
TEST(ShellWarped, TwistedBeamConvergesToItsReference) {
  const char* source = "MacNeal & Harder, Finite Elements in Analysis and Design 1 (1985) 3-20, twisted beam";
  struct Case {
    double t, P;
    int dir;
    double reference;
    const char* quantity;
  };
  const Case cases[] = {
      {0.32, 1.0, 2, 5.424e-3, "twisted beam t = 0.32, in-plane tip load, tip deflection"},
      {0.32, 1.0, 1, 1.754e-3, "twisted beam t = 0.32, out-of-plane tip load, tip deflection"},
      {0.0032, 1e-6, 2, 5.256e-3, "twisted beam t = 0.0032, in-plane tip load, tip deflection"},
      {0.0032, 1e-6, 1, 1.294e-3, "twisted beam t = 0.0032, out-of-plane tip load, tip deflection"},
  };
  for (const Case& c : cases)
    for (int enod : {4, 3}) {
      // The constant-curvature triangle converges slowly on thin sections; it is shown thick only.
      if (enod == 3 && c.t < 0.01) continue;
      SCOPED_TRACE(std::string(c.quantity) + ", " + ElementName(enod));
      for (int level : {1, 2}) {
        const int nx = 12 << level, ny = 2 << level;
        const double w = TwistedTip(nx, ny, enod, c.t, c.P, c.dir);
        Record({ElementName(enod), CellMesh(nx, ny, enod), c.quantity, w, c.reference, level == 1 ? 0.02 : 0.01,
                source});
      }
    }
}

// A patch of warped facets (the MacNeal-Harder patch with its inner nodes lifted off the plane
// of the corners) whose boundary nodes are given one rigid motion, a translation and a rotation
// about an oblique axis: the inner nodes follow it to round-off, at any thickness.
TEST(ShellWarped, RigidMotionOfAWarpedPatchIsReproduced) {
  const double tr[3] = {1e-3, -2e-3, 5e-4}, om[3] = {2e-3, -1e-3, 3e-3};
  for (int enod : {4, 3})
    for (double t : {0.05, 0.0005}) {
      SCOPED_TRACE(std::string(ElementName(enod)) + ", t = " + std::to_string(t));
      ShellMesh m = MacNealHarderPatch(enod);
      const double lift[9] = {0, 0, 0, 0, 0, 0.011, -0.008, 0.013, -0.006};
      for (int n = 1; n <= 8; ++n) m.xyz[n][2] = lift[n];
      auto field = [&](int n, double* v) {
        const double* X = m.xyz[n].data();
        v[0] = tr[0] + om[1] * X[2] - om[2] * X[1];
        v[1] = tr[1] + om[2] * X[0] - om[0] * X[2];
        v[2] = tr[2] + om[0] * X[1] - om[1] * X[0];
        for (int j = 0; j < 3; ++j) v[3 + j] = om[j];
      };
      ShellModel s;
      for (int n = 1; n <= 4; ++n) {
        double v[6];
        field(n, v);
        s.constraints += Prescribe(n, v);
      }
      s.materials = Isotropic(1, 1.0e6, 0.25);
      s.properties = PropertyBlock(1, {t});
      // The stresses of a rigid motion are round-off: not compared between the factorisations.
      ShellRun r = RunShell("warped_patch" + std::to_string(enod), ShellInput(m, s), Sizes(m), 1e-10, false);
      ASSERT_EQ(r.status, 0) << r.capture << r.listing;
      for (int n = 5; n <= 8; ++n) {
        double v[6];
        field(n, v);
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(r.Displacement(n, j), v[j], 1e-9 * 3e-3) << "node " << n << " value " << j;
      }
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Element routines called directly: section matrices, drilling spring, masses, degenerate input
// ---------------------------------------------------------------------------------------------

ShellLayerWords TestMaterials[4];
int TestLookup(int set, ShellLayerWords& out) {
  if (set < 1 || set > 3 || TestMaterials[set].EX <= 0.0) return 0;
  out = TestMaterials[set];
  return 1;
}

ShellLayerWords IsotropicWords(double E, double nu, double dens = 0.0, double alpha = 0.0) {
  ShellLayerWords w;
  w.EX = w.EY = E, w.VXY = nu, w.GXY = w.GYZ = w.GZX = E / (2 * (1 + nu));
  w.DENS = dens, w.ALX = w.ALY = alpha;
  return w;
}

// One shell element set up as the element gather does it.
void SetUpShell(int enod, const std::vector<std::array<double, 3>>& xyz, int nlay, const std::vector<double>& G,
                int op4 = 0) {
  ResetCurrentElement();
  ResetElementControl();
  ResetElementIo();
  CurrentElementData& e = CurrentElement;
  e.Number = 1, e.GroupType = ElementShell, e.Enod = enod, e.ValuesPerNode = 6, e.MaterialSet = 1, e.Iec = -1;
  e.Op[1] = nlay, e.Op[4] = op4;
  for (int k = 1; k <= enod; ++k) {
    e.Nodes[k] = k;
    for (int j = 0; j < 3; ++j) e.Coord[3 * (k - 1) + j] = xyz[k - 1][j];
  }
  for (size_t i = 0; i < G.size(); ++i) e.G[i + 1] = G[i];
  SetElementAxes();
  char message[160] = "";
  ASSERT_EQ(SetShellLayerTable(TestLookup, message, sizeof message), 1) << message;
}

double ABD(int i, int j) { return ShellSection.ABD[(j - 1) * 6 + (i - 1)]; }

const std::vector<std::array<double, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// A symmetric [0/90/0] laminate of equal plies against classical lamination theory
// (Jones, Mechanics of Composite Materials, ch. 4): A, D from the ply stiffnesses, B = 0,
// no extension-shear or bending-twist terms; transverse shear from the ply moduli (k = 1 with
// several layers). Exact to round-off.
TEST(ShellSection, CrossPlyLaminateFollowsClassicalLaminationTheory) {
  const double E1 = 25e6, E2 = 1e6, nu12 = 0.25, G12 = 0.5e6, G13 = 0.5e6, G23 = 0.2e6, h = 0.1;
  TestMaterials[1] = ShellLayerWords{};
  TestMaterials[1].EX = E1, TestMaterials[1].EY = E2, TestMaterials[1].VXY = nu12;
  TestMaterials[1].GXY = G12, TestMaterials[1].GZX = G13, TestMaterials[1].GYZ = G23;
  SetUpShell(4, kSquare, 3, {h, h, h, 1, 1, 1, 0, 90, 0, 0, 0});
  ShellLayerMatrices(1, 3);
  const double den = 1 - nu12 * nu12 * E2 / E1;
  const double Q11 = E1 / den, Q22 = E2 / den, Q12 = nu12 * Q22, Q66 = G12;
  const double H = 3 * h, outer = 2.0 / 3.0 * (std::pow(1.5 * h, 3) - std::pow(0.5 * h, 3)),
               inner = 2.0 / 3.0 * std::pow(0.5 * h, 3);
  const double tol = 1e-12;
  const char* clt = "Classical lamination theory: Jones, Mechanics of Composite Materials, 1975, ch. 4";
  Record({"shell section", "[0/90/0], 3 equal plies", "A11", ABD(1, 1), Q11 * 2 * h + Q22 * h, tol, clt});
  Record({"shell section", "[0/90/0], 3 equal plies", "D11", ABD(4, 4), Q11 * outer + Q22 * inner, tol, clt});
  ExpectRel(ABD(2, 2), Q22 * 2 * h + Q11 * h, tol);
  ExpectRel(ABD(1, 2), Q12 * H, tol);
  ExpectRel(ABD(3, 3), Q66 * H, tol);
  ExpectRel(ABD(5, 5), Q22 * outer + Q11 * inner, tol);
  ExpectRel(ABD(4, 5), Q12 * H * H * H / 12, tol);
  ExpectRel(ABD(6, 6), Q66 * H * H * H / 12, tol);
  for (int i = 1; i <= 3; ++i)
    for (int j = 4; j <= 6; ++j) EXPECT_NEAR(ABD(i, j), 0.0, 1e-9 * ABD(1, 1)) << i << "," << j;
  EXPECT_NEAR(ABD(1, 3), 0.0, 1e-12 * ABD(1, 1));
  EXPECT_NEAR(ABD(4, 6), 0.0, 1e-12 * ABD(4, 4));
  ExpectRel(ShellSection.S[0], h * (2 * G13 + G23), tol);
  ExpectRel(ShellSection.S[3], h * (2 * G23 + G13), tol);
}

// One isotropic layer: without an offset the section is symmetric (B = 0, shear factor 5/6);
// an offset e of the section from the nodes couples membrane and bending, B = Q e t, and
// D = Q (t^3 / 12 + e^2 t) (parallel axes). Exact.
TEST(ShellSection, OneLayerOffsetCouplesMembraneAndBending) {
  const double E = 2e5, nu = 0.3, t = 0.1, off = 0.02;
  TestMaterials[1] = IsotropicWords(E, nu);
  const double Q11 = E / (1 - nu * nu), Q12 = nu * Q11, Gs = E / (2 * (1 + nu));
  for (double offset : {0.0, off}) {
    SCOPED_TRACE(offset);
    SetUpShell(4, kSquare, 1, {t, 0, 0, offset, 0});
    ShellLayerMatrices(1, 1);
    ExpectRel(ABD(1, 1), Q11 * t, 1e-12);
    EXPECT_NEAR(ABD(1, 4), Q11 * offset * t, 1e-12 * Q11 * t * t);
    EXPECT_NEAR(ABD(4, 1), Q11 * offset * t, 1e-12 * Q11 * t * t);
    EXPECT_NEAR(ABD(2, 4), Q12 * offset * t, 1e-12 * Q11 * t * t);
    ExpectRel(ABD(4, 4), Q11 * (t * t * t / 12 + offset * offset * t), 1e-12);
    ExpectRel(ShellSection.S[0], 5.0 / 6.0 * Gs * t, 1e-12);
  }
}

// The triangle's drilling spring: 1.0e-5 x A11 x area on the pattern (1, -1/2, -1/2) along the
// element normal, or A11 x area with OP4 not 0; the difference of the two matrices is exactly
// the spring and touches nothing else (each row of the pattern sums to zero, so turning the
// whole element about its normal costs nothing). Exact (the formulation's own spring).
TEST(ShellElement, TriangleDrillingSpringFollowsTheNormal) {
  const double E = 1e6, nu = 0.3, t = 0.05;
  TestMaterials[1] = IsotropicWords(E, nu);
  const std::vector<std::array<double, 3>> tri = {{0, 0, 0}, {2, 0.5, 1}, {0.3, 1.5, -0.4}};
  std::vector<double> S[2];
  double normal[3] = {}, area = 0.0;
  for (int op4 : {0, 1}) {
    SetUpShell(3, tri, 1, {t}, op4);
    CurrentElementData& e = CurrentElement;
    for (int j = 0; j < 3; ++j) normal[j] = e.T[2 + 3 * j];
    area = e.Area;
    std::vector<double> s(18 * 18, 0.0), R(18, 0.0);
    int nel = 1, reuse = 0, npack = 171, nd = 18, nd2 = 18, lc = 1;
    ElementControl.Numlc = 1;
    ElementPhase = 1;
    ASSERT_EQ(ShellElementGroup(nel, reuse, npack, s.data(), nd, nd2, R.data(), lc, nullptr), 1);
    S[op4] = s;
  }
  const double A11 = E / (1 - nu * nu) * t, spring = A11 * area;
  double worst = 0.0;
  for (int i = 1; i <= 18; ++i)
    for (int j = 1; j <= 18; ++j) {
      const int I = (i - 1) / 6 + 1, J = (j - 1) / 6 + 1, p = (i - 1) % 6 + 1, q = (j - 1) % 6 + 1;
      double expect = 0.0;
      if (p >= 4 && q >= 4) expect = (1.0 - (double)1.0e-5f) * spring * (I == J ? 1.0 : -0.5) * normal[p - 4] * normal[q - 4];
      const double got = S[1][(j - 1) * 18 + (i - 1)] - S[0][(j - 1) * 18 + (i - 1)];
      EXPECT_NEAR(got, expect, 1e-9 * spring) << i << "," << j;
      worst = std::max(worst, std::fabs(got - expect));
    }
  EXPECT_LT(worst, 1e-9 * spring);
}

// Lumped masses of a flat element normal to z: each node a quarter of rho t A on the
// translations and of rho t^3 / 12 A on the rotations about x and y, nothing about z.
TEST(ShellElement, FlatElementHasNoRotationalMassAboutItsNormal) {
  const double rho = 7.8, t = 0.2;
  TestMaterials[1] = IsotropicWords(1e6, 0.3, rho);
  const std::vector<std::array<double, 3>> rect = {{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1.5, 0}};
  SetUpShell(4, rect, 1, {t});
  ElementControl.Modex = 1;
  ElementControl.Numlc = 1;
  ElementPhase = 1;
  std::vector<double> s(24 * 24, 0.0), R(24, 0.0);
  int nel = 1, reuse = 0, npack = 300, nd = 24, nd2 = 24, lc = 1;
  ASSERT_EQ(ShellElementGroup(nel, reuse, npack, s.data(), nd, nd2, R.data(), lc, nullptr), 1);
  const double area = 3.0;
  for (int k = 0; k < 4; ++k) {
    for (int j = 1; j <= 3; ++j) ExpectRel(CurrentElement.LumpedMass[6 * k + j], rho * t * area / 4, 1e-12);
    ExpectRel(CurrentElement.LumpedMass[6 * k + 4], rho * t * t * t / 12 * area / 4, 1e-12);
    ExpectRel(CurrentElement.LumpedMass[6 * k + 5], rho * t * t * t / 12 * area / 4, 1e-12);
    EXPECT_EQ(CurrentElement.LumpedMass[6 * k + 6], 0.0);
  }
  ExpectRel(CurrentElement.Volume, area * t, 1e-12);
}

// An element whose nodes lie on one line: the warning, and nothing at all from the element.
// A warped quadrilateral (corners off one plane) and a triangle fan of it: every rigid-body
// motion (three translations, three rotations about global axes through the origin) has no
// strain energy, whatever the element's thickness.
TEST(ShellElement, RigidMotionsOfAWarpedFacetCostNoEnergy) {
  const double E = 29e6, nu = 0.22;
  TestMaterials[1] = IsotropicWords(E, nu);
  const std::vector<std::array<double, 3>> quad = {{0, -0.55, 0}, {0.5, -0.54, -0.06}, {0.48, 0.56, 0.07}, {0.02, 0.5, 0.01}};
  for (int enod : {4, 3})
    for (double t : {0.32, 0.0032}) {
      SCOPED_TRACE(std::to_string(enod) + " nodes, t = " + std::to_string(t));
      std::vector<std::array<double, 3>> xyz = quad;
      if (enod == 3) xyz.pop_back();
      SetUpShell(enod, xyz, 1, {t});
      const int nd = 6 * enod;
      std::vector<double> s(nd * nd, 0.0), R(nd, 0.0);
      int nel = 1, reuse = 0, npack = 0, ndv = nd, nd2 = nd, lc = 1;
      ElementControl.Numlc = 1;
      ElementPhase = 1;
      ASSERT_EQ(ShellElementGroup(nel, reuse, npack, s.data(), ndv, nd2, R.data(), lc, nullptr), 1);
      double big = 0.0;
      for (double v : s) big = std::max(big, std::fabs(v));
      for (int mode = 0; mode < 6; ++mode) {
        std::vector<double> u(nd, 0.0);
        for (int k = 0; k < enod; ++k) {
          if (mode < 3) {
            u[6 * k + mode] = 1.0;
          } else {
            double w[3] = {0, 0, 0};
            w[mode - 3] = 1.0;
            const double* X = xyz[k].data();
            u[6 * k + 0] = w[1] * X[2] - w[2] * X[1];
            u[6 * k + 1] = w[2] * X[0] - w[0] * X[2];
            u[6 * k + 2] = w[0] * X[1] - w[1] * X[0];
            u[6 * k + 3 + mode - 3] = 1.0;
          }
        }
        double worst = 0.0;
        for (int i = 0; i < nd; ++i) {
          double f = 0.0;
          for (int j = 0; j < nd; ++j) f += s[j * nd + i] * u[j];
          worst = std::max(worst, std::fabs(f));
        }
        EXPECT_LT(worst, 1e-9 * big) << "mode " << mode;
      }
    }
}

TEST(ShellElement, DegenerateElementWarnsAndContributesNothing) {
  TestMaterials[1] = IsotropicWords(1e6, 0.3, 1.0, 1e-5);
  SetUpShell(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, {0.1});
  std::FILE* listing = std::tmpfile();
  ASSERT_NE(listing, nullptr);
  ElementAttachUnit(ElementControl.ListingUnit, listing);
  ElementControl.Modex = 1;
  ElementControl.Numlc = 1;
  ElementControl.CaseTemperature[1] = 1;
  CurrentElement.Temperature[1][1] = 50.0;
  ElementPhase = 1;
  std::vector<double> s(18 * 18, 7.0), R(18, 7.0);
  int nel = 1, reuse = 0, npack = 171, nd = 18, nd2 = 18, lc = 1;
  EXPECT_EQ(ShellElementGroup(nel, reuse, npack, s.data(), nd, nd2, R.data(), lc, nullptr), 0);
  for (double v : s) EXPECT_EQ(v, 0.0);
  for (double v : R) EXPECT_EQ(v, 0.0);
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(CurrentElement.LumpedMass[i], 0.0);
  std::rewind(listing);
  char text[200] = "";
  ASSERT_NE(std::fgets(text, sizeof text, listing), nullptr);
  EXPECT_NE(std::string(text).find(" Warning - Zero element stiffness "), std::string::npos) << text;
  ElementAttachUnit(ElementControl.ListingUnit, nullptr);
  std::fclose(listing);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Loads, layer stresses and refusals through whole runs
// ---------------------------------------------------------------------------------------------

// A free plate with the temperature T = g z through its thickness (mean 0) bends to the
// curvature kx = ky = alpha g without any moment: w = -alpha g (x^2 + y^2) / 2 from a node
// held at the origin (Timoshenko and Woinowsky-Krieger, art. 14, thermal bending of a free
// plate). Exact to round-off.
TEST(ShellThermal, TemperatureGradientBendsAFreePlateToTheClosedFormCurvature) {
  const double E = 2e5, nu = 0.3, alpha = 1.2e-5, g = 80.0, t = 0.05;
  for (int enod : {4, 3}) {
    SCOPED_TRACE(enod);
    const ShellMesh m(4, 2, 2.0, 1.0, enod, true);
    ShellModel s;
    s.nodal = "#NODAL 0,0,0,0,0,1";
    s.constraints = "1,0,111111\n5,0,010001\n";  // node 5 at (2, 0) stops the turn about z
    s.materials = Isotropic(1, E, nu, alpha);
    s.properties = PropertyBlock(1, {t, 0, 0, 0, g});
    s.loads = "*LOADS,1\n#TEMPERATURE\n1,0,0,0\n";
    ShellRun r = RunShell("thermal" + std::to_string(enod), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    const double k = alpha * g;
    for (int n = 1; n <= m.Nodes(); ++n) {
      const double x = m.xyz[n][0], y = m.xyz[n][1];
      EXPECT_NEAR(r.Displacement(n, 2), -k * (x * x + y * y) / 2, 1e-9 * k) << "node " << n;
      EXPECT_NEAR(r.Displacement(n, 3), -k * y, 1e-9 * k) << "node " << n;
      EXPECT_NEAR(r.Displacement(n, 4), k * x, 1e-9 * k) << "node " << n;
      for (const ShellEntry& en : r.Entries(n)) {
        EXPECT_NEAR(en.Stress[3] + en.Stress[4], 2 * k, 1e-9 * k);
        EXPECT_NEAR(en.Stress[0], 0.0, 1e-9 * k);
      }
    }
    const int far = m.Nodes();
    Record({ElementName(enod), "4 x 2 distorted cells", "free plate, temperature gradient: corner deflection",
            r.Displacement(far, 2), -k * (m.xyz[far][0] * m.xyz[far][0] + m.xyz[far][1] * m.xyz[far][1]) / 2, 1e-9,
            "Thermal bending of a free plate: Timoshenko & Woinowsky-Krieger, Theory of Plates and Shells, art. 14"});
    const double Db = E * t * t * t / (12 * (1 - nu * nu));
    std::vector<double> ctr = TaggedRow(ElementBlock(r.listing, 1), "  CENTER");
    ASSERT_EQ(ctr.size(), 8u);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(ctr[i], 0.0, 1e-6 * Db * k);
  }
}

// An edge load on the free end of a membrane strip (face 2 of the last elements, edge 2-3):
// the load acts in the plane towards the element, so a pressure p on an edge of thickness t
// gives NX = -p t and the end moves by -p L / E (bar in compression). A section of two layers
// of t/2 carries the same load on its whole thickness. Exact.
TEST(ShellPressure, EdgeLoadCompressesAMembraneStrip) {
  const double E = 1e5, t = 0.1, p = 50.0, L = 4.0;
  const ShellMesh m(4, 1, L, 1.0, 4);
  for (int layers : {1, 2}) {
    SCOPED_TRACE(layers);
    ShellModel s;
    s.nodal = "#NODAL 0,0,1,1,1,1";
    s.constraints = "1,0,110111\n6,0,100111\n";
    s.materials = Isotropic(1, E, 0.0);
    s.properties = PropertyBlock(1, {t});
    if (layers == 2) {
      s.groupTail = ",1,1,-1,2,0,0,0";
      s.properties = PropertyBlock(1, {t / 2, t / 2, 1, 1, 0, 0, 0, 0});
    }
    s.loads = "*LOADS,1\n#PRESSURE 0,0\n4,2,0,0,0," + std::to_string(p) + "\n";
    ShellRun r = RunShell("edge" + std::to_string(layers), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    for (int n : {5, 10}) EXPECT_NEAR(r.Displacement(n, 0), -p * L / E, 1e-9 * p * L / E) << n;
    Record({ElementName(4), layers == 1 ? "4 x 1 quadrilaterals, 1 layer" : "4 x 1 quadrilaterals, 2 layers",
            "edge load on a membrane strip: end displacement p L / E", r.Displacement(5, 0), -p * L / E, 1e-9,
            "Hooke's law (bar in compression)"});
    for (int el = 1; el <= 4; ++el) {
      std::vector<double> ctr = TaggedRow(ElementBlock(r.listing, el), "  CENTER");
      ASSERT_EQ(ctr.size(), 8u);
      EXPECT_NEAR(ctr[0], -p * t, kFourDigits * p * t);
    }
  }
}

// Face 6 pushes against the node-order normal: the plate of the Navier case deflects the
// other way by the same amount; a global direction (CODE 3) along +z is face 5 here.
TEST(ShellPressure, FaceSixAndGlobalDirectionsOfASurfacePressure) {
  const ShellMesh m(4, 4, 1.0, 1.0, 4);
  auto centre = [&](const std::string& input, const std::string& tag) {
    ShellRun r = RunShell(tag, input, Sizes(m));
    EXPECT_EQ(r.status, 0) << r.capture;
    return r.Displacement(2 * 5 + 2 + 1, 2);
  };
  std::string five = SimplySupportedPlate(4, 4, 1.0);
  std::string six = five, code3 = five;
  six.replace(six.find("1,5,0,"), 6, "1,6,0,");
  code3.replace(code3.find("1,5,0,"), 6, "1,5,3,");
  const double w5 = centre(five, "face5"), w6 = centre(six, "face6"), w3 = centre(code3, "code3");
  EXPECT_GT(std::fabs(w5), 1e-3);
  EXPECT_NEAR(w6, -w5, 1e-12 * std::fabs(w5));
  EXPECT_NEAR(w3, w5, 1e-12 * std::fabs(w5));
}

// A uniaxial stress sigma_x = E eps (nu = 0) in global axes, prescribed on the boundary of the
// distorted patch. With IEC < 0 the layer lines stay in the element axes (first side along e1): the
// element whose first side runs along y lists STY = sigma_x and STX = 0; with IEC = 0 every
// element lists STX = sigma_x, STY = 0. The resultant lines are in element axes either way.
// OP2 = 1 scales the moduli of the layer lines (by 1e-7) and leaves the resultants alone.
TEST(ShellLayers, LayerStressAxesAndScaledLayerTable) {
  const double E = 1e6, eps = 1e-3, t = 0.01;
  const ShellMesh m = MacNealHarderPatch(4);
  auto run = [&](int iec, int op2, int layers) {
    ShellModel s;
    s.groupTail = ",1,1," + std::to_string(iec) + "," + std::to_string(layers) + "," + std::to_string(op2) + ",0,0";
    for (int n = 1; n <= 4; ++n) {
      const double v[6] = {eps * m.xyz[n][0], 0, 0, 0, 0, 0};
      s.constraints += Prescribe(n, v);
    }
    for (int n = 5; n <= 8; ++n) s.constraints += std::to_string(n) + ",0,001111\n";
    s.materials = Isotropic(1, E, 0.0);
    std::vector<double> g = {t};
    if (layers == 3) g = {t / 3, t / 3, t / 3, 1, 1, 1, 0, 0, 0, 0, 0};
    s.properties = PropertyBlock(1, g);
    ShellRun r = RunShell("layers" + std::to_string(iec + 1) + std::to_string(op2) + std::to_string(layers),
                          ShellInput(m, s), Sizes(m));
    EXPECT_EQ(r.status, 0) << r.capture << r.listing;
    return r;
  };
  const double sx = E * eps;
  ShellRun own = run(-1, 0, 1), global = run(0, 0, 1), scaled = run(0, 1, 1), three = run(0, 0, 3);
  // Element 2 (2, 3, 7, 6): its first side runs along +y.
  std::vector<std::string> b = ElementBlock(own.listing, 2);
  std::vector<double> top = TaggedRow(b, "(TOP)"), bot = TaggedRow(b, "(BOT)");
  ASSERT_EQ(top.size(), 7u) << own.listing;
  ASSERT_EQ(bot.size(), 6u);
  EXPECT_EQ(top[0], 1.0);
  EXPECT_NEAR(top[1], 0.0, kFourDigits * sx);
  EXPECT_NEAR(top[2], sx, kFourDigits * sx);
  EXPECT_NEAR(top[6], sx, kFourDigits * sx);  // von Mises of a uniaxial stress
  EXPECT_NEAR(bot[1], sx, kFourDigits * sx);  // no layer number on the bottom line
  for (int el = 1; el <= 5; ++el) {
    SCOPED_TRACE(el);
    std::vector<std::string> g = ElementBlock(global.listing, el);
    std::vector<double> gt = TaggedRow(g, "(TOP)");
    ASSERT_EQ(gt.size(), 7u);
    EXPECT_NEAR(gt[1], sx, kFourDigits * sx);
    EXPECT_NEAR(gt[2], 0.0, kFourDigits * sx);
    EXPECT_NEAR(gt[3], 0.0, kFourDigits * sx);
    // Resultant lines are the same with and without the scaled layer table.
    std::vector<std::string> sc = ElementBlock(scaled.listing, el);
    EXPECT_EQ(TaggedRow(sc, "  CENTER"), TaggedRow(g, "  CENTER"));
    std::vector<double> st = TaggedRow(sc, "(TOP)");
    ASSERT_EQ(st.size(), 7u);
    EXPECT_NEAR(st[1], sx * (double)1.0e-7f, kFourDigits * sx * 1e-7);
    // Three layers: listed from the top layer down, each with the same stress here.
    std::vector<std::string> th = ElementBlock(three.listing, el);
    std::vector<std::string> tops;
    for (const std::string& line : th)
      if (line.rfind("(TOP)", 0) == 0) tops.push_back(line);
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(Numbers(tops[0].substr(5))[0], 3.0);
    EXPECT_EQ(Numbers(tops[2].substr(5))[0], 1.0);
    EXPECT_NEAR(Numbers(tops[1].substr(5))[1], sx, kFourDigits * sx);
  }
  // The node lines of a quadrilateral carry the resultants at its four nodes.
  std::vector<double> n1 = TaggedRow(ElementBlock(global.listing, 1), "      1 ");
  ASSERT_EQ(n1.size(), 8u);
  EXPECT_NEAR(n1[0], sx * t, kFourDigits * sx * t);
}

// Input the shell cannot run is refused when it is read, with a STOP line naming the element:
// eight-node shells, a layered section without all its values, an undefined layer material,
// and a pressure face outside 1 to 6.
TEST(ShellInputChecks, UnsoundShellInputIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(ShellModel&)> change;
    int enod;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"eight", [](ShellModel&) {}, 8, "Element 1: a shell element of 8 nodes is not available"},
      {"values", [](ShellModel& s) { s.groupTail = ",1,1,-1,2,0,0,0"; s.properties = PropertyBlock(1, {0.1, 0.1, 1}); },
       4, "a shell of 2 layers needs 6"},
      {"material", [](ShellModel& s) { s.properties = PropertyBlock(1, {0.1, 7, 0, 0, 0}); }, 4,
       "material set 7 of shell layer 1 is not defined"},
      {"face", [](ShellModel& s) { s.loads = "*LOADS,1\n#PRESSURE 0,0\n1,7,0,0,0,1.0\n"; }, 4,
       "shell pressure face 7 is outside 1 to 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellMesh m(1, 1, 1.0, 1.0, 4);
    if (c.enod == 8) {
      m.enod = 8;
      for (const auto& p : std::vector<std::array<double, 3>>{{0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0}}) m.xyz.push_back(p);
      m.elements[0] = {1, 2, 4, 3, 5, 6, 7, 8};
    }
    ShellModel s;
    s.nodal = "#NODAL 0,0,0,0,0,1";
    s.constraints = "1,0,111111\n2,0,111111\n";
    s.materials = Isotropic(1, 1e6, 0.3);
    s.properties = PropertyBlock(1, {0.1});
    c.change(s);
    ShellRun r = RunShell(std::string("refuse_") + c.name, ShellInput(m, s), Sizes(m));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.listing.find(" STOP - "), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find(c.expect), std::string::npos) << r.listing.substr(r.listing.size() > 2000 ? r.listing.size() - 2000 : 0);
    EXPECT_TRUE(r.run.Dis.empty());
  }
}

}  // namespace

namespace {

// The geometric stiffness of a quadrilateral and a triangle in a uniform membrane state
// (eps_x = eps, eps_y = 0): the transverse deflections w = x and w = y cost Nx A and Ny A
// (the work of the membrane forces on the slopes, Nx = Q11 t eps, Ny = Q12 t eps), in every
// translation direction alike, and the rotations take no part. Exact.
TEST(ShellElement, GeometricStiffnessFromTheMembraneForces) {
  const double E = 2e5, nu = 0.3, t = 0.02, eps = 1e-3;
  TestMaterials[1] = IsotropicWords(E, nu);
  const std::vector<std::array<double, 3>> quad = {{0, 0, 0}, {1.5, 0.1, 0}, {1.3, 1.2, 0}, {-0.1, 0.9, 0}};
  for (int n : {4, 3}) {
    SCOPED_TRACE(n);
    SetUpShell(n, quad, 1, {t});
    CurrentElementData& e = CurrentElement;
    double area = e.Area;
    if (n == 4) {
      const auto& p = quad;
      area = 0.5 * std::fabs((p[2][0] - p[0][0]) * (p[3][1] - p[1][1]) - (p[3][0] - p[1][0]) * (p[2][1] - p[0][1]));
    }
    for (int k = 1; k <= n; ++k) e.U[6 * (k - 1) + 1] = eps * quad[k - 1][0];
    ElementControl.Numlc = 1;
    ElementPhase = 3;
    const int nd = 6 * n;
    std::vector<double> S(nd * nd, 0.0), R(nd, 0.0);
    int nel = 1, reuse = 0, npack = nd * (nd + 1) / 2, ndv = nd, nd2 = nd, lc = 1;
    ASSERT_EQ(ShellElementGroup(nel, reuse, npack, S.data(), ndv, nd2, R.data(), lc, nullptr), 1);
    const double Q11 = E / (1 - nu * nu), Nx = Q11 * t * eps, Ny = nu * Q11 * t * eps;
    for (int dir = 0; dir < 3; ++dir)
      for (int axis = 0; axis < 2; ++axis) {
        std::vector<double> w(nd, 0.0);
        for (int k = 0; k < n; ++k) w[6 * k + dir] = quad[k][axis];
        double energy = 0.0;
        for (int i = 0; i < nd; ++i)
          for (int j = 0; j < nd; ++j) energy += w[i] * S[j * nd + i] * w[j];
        ExpectRel(energy, (axis == 0 ? Nx : Ny) * area, 1e-12);
      }
    for (int i = 0; i < nd; ++i)
      for (int j = 0; j < nd; ++j)
        if (i % 6 >= 3 || j % 6 >= 3) {
          EXPECT_EQ(S[j * nd + i], 0.0) << i << "," << j;
        }
    ElementPhase = 1;
  }
}

}  // namespace

namespace {

// The material angle of an orthotropic layer is measured from the element coordinate system's
// first axis laid on the element (IEC >= 0), or from the element's first side (IEC < 0): an
// element whose first side lies at 30 degrees to x has its fibres along that side with angle 0
// and IEC < 0, or with angle 30 and the global system; angle 0 with the global system turns
// them by -30 degrees in element axes (classical lamination theory, Jones ch. 2). Exact.
TEST(ShellSection, OrthotropicAngleFromTheElementCoordinateSystem) {
  const double E1 = 20e6, E2 = 2e6, nu12 = 0.3, G12 = 1e6, t = 0.1;
  TestMaterials[1] = ShellLayerWords{};
  TestMaterials[1].EX = E1, TestMaterials[1].EY = E2, TestMaterials[1].VXY = nu12;
  TestMaterials[1].GXY = TestMaterials[1].GZX = TestMaterials[1].GYZ = G12;
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const std::vector<std::array<double, 3>> quad = {{0, 0, 0}, {c30, s30, 0}, {c30 - s30, s30 + c30, 0}, {-s30, c30, 0}};
  const double den = 1 - nu12 * nu12 * E2 / E1, Q11 = E1 / den, Q22 = E2 / den, Q12 = nu12 * Q22, Q66 = G12;
  auto a11 = [&](int iec, double angle) {
    SetUpShell(4, quad, 1, {t, 0, angle, 0, 0});
    if (iec >= 0) {
      // The global system laid on the element: its normal is z already.
      const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy(I, I + 9, CurrentElement.Ecs);
      CurrentElement.Iec = iec;
    }
    ShellLayerMatrices(1, 1);
    return ABD(1, 1);
  };
  ExpectRel(a11(-1, 0.0), Q11 * t, 1e-12);
  ExpectRel(a11(0, 30.0), Q11 * t, 1e-12);
  const double c = c30, s = -s30;
  ExpectRel(a11(0, 0.0), t * (Q11 * std::pow(c, 4) + 2 * (Q12 + 2 * Q66) * s * s * c * c + Q22 * std::pow(s, 4)), 1e-12);
}

}  // namespace

namespace {

// The Scordelis-Lo roof: a cylindrical shell segment (R = 25, L = 50, 40 degrees each side of
// the crown, t = 0.25, E = 4.32e8, nu = 0) on rigid end diaphragms under its weight of 90 per
// unit area; a quarter by symmetry, n x n quadrilaterals or twice as many triangles. Reference:
// vertical deflection at the middle of the free edge 0.3024 (MacNeal and Harder, 1985, test 5);
// tolerance 3 % for the flat facets of 10 x 10 cells.
TEST(ShellRoof, ScordelisLoRoofUnderItsWeight) {
  const int n = 10;
  for (int enod : {4, 3}) {
    SCOPED_TRACE(enod);
    const double R = 25.0, L = 50.0, phi = 40.0 * M_PI / 180.0;
    ShellMesh m(n, n, 1.0, 1.0, enod);
    // Node (i, j): angle i / n * phi from the crown, y = j / n * L / 2.
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const double th = phi * i / n;
        m.xyz[j * (n + 1) + i + 1] = {R * std::sin(th), L / 2 * j / n, R * std::cos(th)};
      }
    ShellModel s;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const int k = j * (n + 1) + i + 1;
        char code[7] = "000000";
        if (j == 0) code[0] = code[2] = code[4] = '1';          // diaphragm: ux = uz = 0, theta_y
        if (j == n) code[1] = code[3] = code[5] = '1';          // mid-span symmetry
        if (i == 0) code[0] = code[4] = code[5] = '1';          // crown symmetry
        if (std::string(code) != "000000") s.constraints += std::to_string(k) + ",0," + code + "\n";
      }
    s.materials = Isotropic(1, 4.32e8, 0.0);
    s.properties = PropertyBlock(1, {0.25});
    s.loads = "*LOADS,1\n#PRESSURE 0,0\n1,5,3," + std::to_string(m.elements.size()) + ",1,-90\n";
    ShellRun r = RunShell("roof" + std::to_string(enod), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing.substr(0, 3000);
    const double w = r.Displacement(n * (n + 1) + n + 1, 2);
    Record({ElementName(enod), CellMesh(n, n, enod) + " (quarter)", "Scordelis-Lo roof, free-edge midpoint deflection", w,
            -0.3024, 0.03, "MacNeal & Harder, Finite Elements in Analysis and Design 1, 1985, test 5"});
  }
}

}  // namespace

namespace {

// Stress stiffening: a simply supported strip (L = 10, b = 1, t = 0.1, E = 1.2e6, nu = 0, so
// EI = 100) pulled by T = 10 in case 1 carries a central load P = 1 in case 2, solved with the
// matrix reformulated with the geometric stiffness of case 1's membrane forces. Reference: the
// beam-column in tension, w = P / (2 k T) (k L / 2 - tanh(k L / 2)), k^2 = T / EI (Timoshenko and
// Gere, Theory of Elastic Stability, art. 1.9), half the linear P L^3 / 48 EI; tolerance 1 %.
TEST(ShellStiffening, TensionStiffensAStripUnderALateralLoad) {
  const double L = 10.0, T = 10.0, P = 1.0, EI = 1.2e6 * 0.1 * 0.1 * 0.1 / 12;
  for (int enod : {4, 3}) {
    SCOPED_TRACE(enod);
    const ShellMesh m(20, 1, L, 1.0, enod);
    ShellModel s;
    s.control = "*CONTROL,0,1,0,0,0,1,5,0,0,0";
    s.nodal = "#NODAL 0,1,0,0,0,1";
    for (int k = 1; k <= m.Nodes(); ++k) {
      if (m.xyz[k][0] == 0) s.constraints += std::to_string(k) + ",0,111001\n";
      if (std::fabs(m.xyz[k][0] - L) < 1e-12) s.constraints += std::to_string(k) + ",0,011001\n";
    }
    s.materials = Isotropic(1, 1.2e6, 0.0);
    s.properties = PropertyBlock(1, {0.1});
    std::ostringstream l;
    l << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
    for (int k = 1; k <= m.Nodes(); ++k)
      if (std::fabs(m.xyz[k][0] - L) < 1e-12) l << k << ",0," << T / 2 << ",0,0,0,0,0,0,0\n";
    l << "*LOADS,2\n#FORCES 0,0,0,0,0,0\n";
    for (int k = 1; k <= m.Nodes(); ++k)
      if (std::fabs(m.xyz[k][0] - L / 2) < 1e-12) l << k << ",0,0,0," << P / 2 << ",0,0,0,0,0\n";
    s.loads = l.str();
    ShellRun r = RunShell("stiffen" + std::to_string(enod), ShellInput(m, s), Sizes(m));
    ASSERT_EQ(r.status, 0) << r.capture << r.listing.substr(0, 3000);
    ASSERT_NE(r.listing.find("STRESS STIFFENING EFFECT"), std::string::npos);
    const double k = std::sqrt(T / EI);
    const double expect = P / (2 * k * T) * (k * L / 2 - std::tanh(k * L / 2));
    const double w = r.Displacement(11, 2, 2);
    Record({ElementName(enod), CellMesh(20, 1, enod), "stress-stiffened strip in tension, centre deflection", w, expect,
            0.01, "Beam-column in tension: Timoshenko & Gere, Theory of Elastic Stability, 1961, art. 1.9"});
  }
}

}  // namespace

namespace {

// Free vibration of a membrane quadrilateral (unit square, E = 50, rho = 1, nu = 0) fixed along
// x = 0 and free to move along x at x = 1: the symmetric mode u2 = u3 has the uniform strain of
// stiffness E t against the lumped mass rho t A / 2 of the two free nodes, w^2 = 2 E / rho = 100.
// From u0 = 1 with the consistent acceleration -w^2 u0 the trapezoidal rule gives
// u_n = cos(2 n atan(w dt / 2)) (Hughes, The Finite Element Method, 1987, sec. 9.3); both free
// nodes follow it to round-off (1e-9).
TEST(ShellDynamics, MembraneModeVibratesWithTheLumpedMass) {
  const double t = 0.1, dt = 0.01;
  ShellMesh m(1, 1, 1.0, 1.0, 4);
  ShellModel s;
  s.control = "*CONTROL,3,1,1,0,0,0,5,0,0,0\n0 1 100 0 0\n*PRINT,1,1,1,0";
  s.nodal = "#NODAL 0,1,1,1,1,1";
  s.constraints = "1,0,111111\n3,0,111111\n";  // nodes 1 and 3 lie on x = 0
  s.materials = Isotropic(1, 50.0, 0.0, 0.0, 1.0);
  s.properties = PropertyBlock(1, {t});
  s.loads = "*CURVE\n*INITIAL\n#DISPLACEMENT\n2,1,0,0,4,2\n#ACCELERATION\n2,-100,0,0,4,2\n";
  const fs::path dir = testsupport::ScratchPath("qz_shell_dynamic");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string capture;
  const int status =
      enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), Sizes(m), ShellInput(m, s), &capture);
  const std::string listing = enginetest::RunListing(dir.string(), (dir / "model").string(), status);
  const std::vector<unsigned char> dys = enginetest::ReadBytes(dir / "model.DYS");
  fs::remove_all(dir);
  ASSERT_EQ(status, 0) << capture << listing;
  const int neq = At<int32_t>(dys, 1 + 5 * 4);
  ASSERT_EQ(neq, 2);
  auto stored = [&](int step, int e) {
    const int64_t index = At<int32_t>(dys, 1 + 7 * 4);
    const int64_t at = At<int32_t>(dys, static_cast<size_t>(index + 4 * (step - 1)));
    return At<double>(dys, static_cast<size_t>(at + 8 * (e - 1)));
  };
  double worst = 0.0;
  for (int n : {25, 50, 100})
    for (int e = 1; e <= 2; ++e) worst = std::max(worst, std::fabs(stored(n, e) - std::cos(2 * n * std::atan(10 * dt / 2))));
  Record({ElementName(4), "1 quadrilateral, membrane", "free vibration: error of u_n against the trapezoidal rule's cosine",
          worst, 0.0, 1e-9, "Hughes, The Finite Element Method, 1987, sec. 9.3", 1.0});
}

}  // namespace
