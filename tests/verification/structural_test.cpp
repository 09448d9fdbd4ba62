// Reference problems of the beam and truss elements against closed forms of elementary
// structural mechanics.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "verification.h"

namespace {

using verification::DeckRun;
using verification::Material;
using verification::PropertyBlock;
using verification::Record;
using verification::RunDeck;

const char* kBeamTheory = "Euler-Bernoulli beam theory: Timoshenko & Gere, Mechanics of Materials, 1972";
const char* kStatics = "Method of joints and Hooke's law";

const double E = 200000.0, nu = 0.3;

// Beam section of area A, bending inertias Iy, Iz and torsion constant J (no shear deformation).
std::vector<double> BeamSection(double A, double Iy, double Iz, double J) {
  std::vector<double> g(21, 0.0);
  g[0] = A;
  g[1] = Iy;
  g[2] = Iz;
  g[3] = 1.0;
  g[4] = 1.0;
  g[16] = J;
  return g;
}

TEST(Verification, BeamsFollowBeamTheory) {
  const double A = 12.0, Iy = 30.0, Iz = 80.0, J = 50.0;
  const int n = 4;
  auto line = [&](double L, const std::string& constraints, const std::string& loads) {
    std::ostringstream s;
    s.precision(17);
    s << "*TITLE\nBeam line\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
    s << "1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n";
    s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n" << constraints << Material(1, E, nu);
    s << PropertyBlock(1, BeamSection(A, Iy, Iz, J));
    s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n" << loads << "*END\n";
    return s.str();
  };
  const std::string mesh = "2-node beams, 4 elements";
  {
    // Cantilever with a tip load P along -y and a tip torque T.
    const double L = 4.0, P = 10.0, T = 3.0;
    std::ostringstream loads;
    loads << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n" << n + 1 << ",0,0," << -P << ",0," << T << ",0,0,0,0\n";
    const DeckRun r = RunDeck("beam_cantilever", line(L, "1,0,111111\n", loads.str()), "40,40,240,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"beam", mesh, "cantilever tip deflection P L^3 / 3 E I", r.Displacement(n + 1, 1), -P * L * L * L / (3 * E * Iz),
            1e-9, kBeamTheory});
    Record({"beam", mesh, "cantilever tip rotation P L^2 / 2 E I", r.Displacement(n + 1, 5), -P * L * L / (2 * E * Iz),
            1e-9, kBeamTheory});
    const double G = E / (2 * (1 + nu));
    Record({"beam", mesh, "cantilever tip twist T L / G J", r.Displacement(n + 1, 3), T * L / (G * J), 1e-9,
            kBeamTheory});
  }
  {
    // Simply supported beam under a uniform member load p.
    const double L = 6.0, p = 3.0;
    std::ostringstream c, loads;
    c << "1,0,111100\n" << n + 1 << ",0,011000\n";
    loads << "*LOADS,1\n#PRESSURE 0,0\n1,1,0," << n << ",1," << -p << "\n";
    const DeckRun r = RunDeck("beam_simply_supported", line(L, c.str(), loads.str()), "40,40,240,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"beam", mesh, "simply supported mid-span deflection 5 p L^4 / 384 E I", r.Displacement(n / 2 + 1, 1),
            -5 * p * L * L * L * L / (384 * E * Iz), 1e-9, kBeamTheory});
    Record({"beam", mesh, "simply supported end slope p L^3 / 24 E I", r.Displacement(n + 1, 5),
            p * L * L * L / (24 * E * Iz), 1e-9, kBeamTheory});
  }
}

TEST(Verification, SpaceFrameBendsAndTwists) {
  // An L-shaped frame in the x-y plane clamped at the origin: a arm along x, b arm along y, a
  // load P along -z at the free end. The tip deflection adds the bending of both arms and the
  // twist of the first arm by the moment P b: P a^3 / 3EI + P b^3 / 3EI + P b^2 a / GJ.
  const double a = 3.0, b = 2.0, P = 5.0, A = 10.0, I = 40.0, J = 60.0;
  std::ostringstream s;
  s << "*TITLE\nL frame\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  s << "1,0,0,0,0\n2,0," << a / 2 << ",0,0\n3,0," << a << ",0,0\n4,0," << a << "," << b / 2 << ",0\n5,0," << a << "," << b
    << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n" << Material(1, E, nu) << PropertyBlock(1, BeamSection(A, I, I, J));
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2\n2,2,3\n3,3,4\n4,4,5\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n5,0,0,0," << -P << ",0,0,0,0,0\n*END\n";
  const DeckRun r = RunDeck("space_frame", s.str(), "20,20,60,16000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double G = E / (2 * (1 + nu));
  const double expect = -(P * a * a * a / (3 * E * I) + P * b * b * b / (3 * E * I) + P * b * b * a / (G * J));
  Record({"beam", "2-node beams, 2 per arm", "L-frame tip deflection", r.Displacement(5, 2), expect, 1e-9, kBeamTheory});
  // The corner turns about x by the twist P b a / G J and drops by P a^3 / 3 E I.
  Record({"beam", "2-node beams, 2 per arm", "L-frame corner deflection", r.Displacement(3, 2),
          -P * a * a * a / (3 * E * I), 1e-9, kBeamTheory});
  Record({"beam", "2-node beams, 2 per arm", "L-frame corner twist", r.Displacement(3, 3), -P * b * a / (G * J), 1e-9,
          kBeamTheory});
}

TEST(Verification, TrussesFollowStatics) {
  // Two bars from the supports (-w, 0) and (w, 0) to the apex (0, -h) under a downward force P:
  // each bar carries P / (2 sin t) and the apex drops P L / (2 E A sin^2 t).
  const double A = 100.0, w = 3.0, h = 4.0, P = 1000.0;
  std::ostringstream s;
  s << "*TITLE\nTwo-bar truss\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0," << -w << ",0,0\n2,0," << w
    << ",0,0\n3,0,0," << -h << ",0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    << Material(1, E, nu) << PropertyBlock(1, {A}) << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3\n2,2,3\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,0," << -P << ",0,0,0,0,0,0\n*END\n";
  const DeckRun r = RunDeck("two_bar_truss", s.str(), "10,10,30,16000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double L = std::hypot(w, h), sn = h / L;
  Record({"truss", "2 bars", "apex deflection P L / 2 E A sin^2", r.Displacement(3, 1), -P * L / (2 * E * A * sn * sn),
          1e-9, kStatics});
  Record({"truss", "2 bars", "apex horizontal displacement (symmetry)", r.Displacement(3, 0), 0.0, 1e-12, kStatics,
          P * L / (2 * E * A * sn * sn)});
  // The bar force from the nodal stress file: the axial end force of either bar.
  double axial = 0.0;
  for (const auto& e : r.Entries(3)) axial = std::max(axial, std::hypot(e.Force[0], e.Force[1]));
  Record({"truss", "2 bars", "bar force P / 2 sin", axial, P / (2 * sn), 1e-9, kStatics});
}

}  // namespace
