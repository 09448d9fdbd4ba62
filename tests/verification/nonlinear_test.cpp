// Reference problems of the nonlinear static analysis: elasto-plastic bars, a plastic collapse
// load, the geometrically nonlinear two-bar (von Mises) truss, and elasto-plastic solid and plane
// elements in uniaxial stress, against closed forms.
#include <cmath>
#include <functional>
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
using verification::Record;

const char* kBilinear =
    "Bilinear elastic-linear hardening law: strain = SIGY / E + (stress - SIGY) / ETAN (uniaxial stress)";
const char* kParallel = "Parallel bars, equal strain: load = sum of the bar forces of the bilinear law";
const char* kCollapse = "Plastic limit analysis: collapse load = sum of the yield forces (Neal, The Plastic Methods "
                        "of Structural Analysis, 1977)";
const char* kVonMises = "Two-bar (von Mises) truss: equilibrium in the deformed geometry with the bar strain "
                        "(L^2 - L0^2) / 2 L^2 (Bazant & Cedolin, Stability of Structures, 1991, ch. 2)";
const char* kJ2 = "J2 plasticity with linear isotropic hardening in uniaxial stress: tangent ETAN = E H' / (E + H')";

const double E = 200000.0, A = 10.0, L = 100.0, ETAN = 2000.0;
const char* kSizes = "10,10,30,16000,8";

// Bars between node 1 (fixed) and node 2 (free along x), one group per yield force.
std::string BarsDeck(const std::string& nonlinear, double P, const std::vector<double>& yields, double etan) {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nBars\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << nonlinear << "*NODES\n1,0,0,0,0\n2,0," << L
    << ",0,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,011111\n";
  for (size_t i = 0; i < yields.size(); ++i) s << MaterialLine(static_cast<int>(i + 1), E, 0.3, etan, yields[i] / A);
  s << "*GPROP,1,1\n" << A << "\n*ELEMENTS\n";
  for (size_t i = 0; i < yields.size(); ++i) s << "#TRUSS " << i + 1 << ",2," << i + 1 << ",1,0,0,0,0,0\n" << i + 1 << ",1,2\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << P << ",0,0,0,0,0,0,0\n*END\n";
  return s.str();
}

// Load that the parallel bars carry at the elongation d (bilinear law, equal bars).
double ParallelLoad(double d, const std::vector<double>& yields, double etan) {
  const double k = E * A / L, kt = etan * A / L;
  double P = 0.0;
  for (double y : yields) {
    const double dy = y / k;
    P += d <= dy ? k * d : y + kt * (d - dy);
  }
  return P;
}

// The root of f on [a, b] by bisection (f(a) and f(b) of opposite signs).
double Bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a);
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b), fm = f(m);
    if ((fm < 0) == (fa < 0)) a = m, fa = fm;
    else b = m;
  }
  return 0.5 * (a + b);
}

TEST(Verification, ElastoPlasticBarsFollowTheBilinearLaw) {
  {
    const double Py = 250.0 * A, P = 2.0 * Py;
    const NonlinearRun r = RunNonlinear("vbar", BarsDeck(NonlinearLine(1, 0, 5, 0, 10, 1e-10, 0.0, 1.0), P, {Py}, ETAN),
                                        kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const double s = P / A;
    Record({"nonlinear truss", "1 bar, 5 load steps", "elongation at twice the yield force",
            r.Displacement(r.StepBlock(5), 2, 0), L * (250.0 / E + (s - 250.0) / ETAN), 1e-8, kBilinear});
    Record({"nonlinear truss", "1 bar, 5 load steps", "elongation at 0.4 of the yield force (elastic)",
            r.Displacement(r.StepBlock(1), 2, 0), L * 0.4 * 250.0 / E, 1e-8, kBilinear});
  }
  {
    // Two bars of different yield forces: E, then E + ETAN, then ETAN on both.
    const double P = 1000.0;
    const std::vector<double> y = {0.21 * P, 0.4 * P};
    const NonlinearRun r =
        RunNonlinear("vparallel", BarsDeck(NonlinearLine(1, 0, 10, 0, 10, 1e-10, 0.0, 1.0), P, y, ETAN), kSizes);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const std::string mesh = "2 parallel bars, 10 load steps";
    for (int k : {3, 5, 10}) {
      const double load = 0.1 * k * P;
      const double d = Bisect([&](double x) { return ParallelLoad(x, y, ETAN) - load; }, 0.0, 10.0);
      Record({"nonlinear truss", mesh, "elongation at " + std::to_string(k) + "/10 of the load",
              r.Displacement(r.StepBlock(k), 2, 0), d, 1e-8, kParallel});
    }
    // The kinks: the first bar yields at 2 yA, the second where its force reaches yB.
    const double k1 = E * A / L;
    Record({"nonlinear truss", mesh, "first kink load 2 yA", ParallelLoad(y[0] / k1, y, ETAN), 2 * y[0], 1e-12,
            kParallel});
  }
}

TEST(Verification, PlasticCollapseOfParallelBars) {
  const double P = 1000.0;
  const std::vector<double> y = {0.3 * P, 0.5 * P};
  const double collapse = y[0] + y[1];
  const double k = E * A / L;
  const std::string mesh = "2 parallel bars, ETAN 0, 100 steps to 1.1 Pc";
  {
    // Elastic-perfectly plastic bars loaded in 100 steps to 1.1 times the collapse load: the
    // first step beyond collapse has no stiffness left and ends with the non-convergence warning.
    const NonlinearRun r = RunNonlinear(
        "vcollapse", BarsDeck(NonlinearLine(1, 0, 100, 0, 10, 1e-10, 0.0, 1.0), 1.1 * collapse, y, 0.0), kSizes);
    double lastGood = 0.0, current = 0.0;
    for (const std::string& line : verification::Lines(r.Listing)) {
      const size_t at = line.find("LOAD FACTOR =");
      if (at != std::string::npos) current = std::stod(line.substr(at + 13));
      if (line.find(" Warning - Problem did not converge") != std::string::npos) break;
      if (line.find(" ITERATION NUMBER =") != std::string::npos) lastGood = current;
    }
    Record({"nonlinear truss", mesh, "largest load carried in equilibrium (within one step)", lastGood * 1.1 * collapse,
            collapse, 0.012, kCollapse});
    // Between the first yield and collapse only the second bar resists: d = (P - yA) / k.
    const int step = static_cast<int>(std::lround(lastGood * 100));
    ASSERT_GT(step, 0);
    Record({"nonlinear truss", mesh, "elongation at the largest load carried", r.Displacement(r.StepBlock(step), 2, 0),
            (lastGood * 1.1 * collapse - y[0]) / k, 1e-8, kCollapse});
  }
  {
    // In four steps the step beyond collapse leaves a large residual: the load case stops.
    const NonlinearRun r = RunNonlinear(
        "vcollapse4", BarsDeck(NonlinearLine(1, 0, 4, 0, 10, 1e-10, 0.0, 1.0), 1.2 * collapse, y, 0.0), kSizes);
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Listing.find(" Stop - Problem failed for this load case "), std::string::npos) << r.Listing;
    EXPECT_EQ(r.Blocks(), 3);
  }
}

TEST(Verification, VonMisesTrussFollowsItsDeformedGeometry) {
  // Supports at (-a, 0) and (a, 0), apex at (0, h), a load P downward at the apex.
  const double a = 100.0, h = 10.0;
  const double L0 = std::hypot(a, h);
  auto load = [&](double w) {
    const double Lc = std::hypot(a, h - w);
    const double strain = (Lc * Lc - L0 * L0) / (2 * Lc * Lc);
    return -2.0 * E * A * strain * (h - w) / Lc;
  };
  // The limit point: the largest load before snap-through.
  double wLimit = 0.0, pLimit = 0.0;
  for (int i = 1; i < 20000; ++i) {
    const double w = h * i / 20000.0;
    if (load(w) > pLimit) pLimit = load(w), wLimit = w;
  }
  const double P = 0.8 * pLimit;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nVon Mises truss\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(0, 1, 10, 0, 30, 1e-11, 0.0, 1.0)
    << "*NODES\n1,0," << -a << ",0,0\n2,0," << a << ",0,0\n3,0,0," << h << ",0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n"
    << "1,0,111111\n2,0,111111\n" << MaterialLine(1, E, 0.3, 0.0, 0.0) << "*GPROP,1,1\n" << A
    << "\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3\n2,2,3\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,0," << -P
    << ",0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("vmises", s.str(), kSizes);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const std::string mesh = "2 bars, rise/half-span 0.1, 10 load steps";
  for (int k : {2, 5, 10}) {
    const double Pk = 0.1 * k * P;
    const double w = Bisect([&](double x) { return load(x) - Pk; }, 0.0, wLimit);
    Record({"nonlinear truss (geometric)", mesh, "apex deflection at " + std::to_string(k) + "/10 of 0.8 P limit",
            -r.Displacement(r.StepBlock(k), 3, 1), w, 1e-6, kVonMises});
  }
  // The linear answer is far off: the stiffening of the compressed bars is not small here.
  const double linear = P * L0 / (2 * E * A * (h / L0) * (h / L0));
  EXPECT_GT(std::fabs(-r.Displacement(r.StepBlock(10), 3, 1) - linear), 0.1 * linear);
}

TEST(Verification, ElastoPlasticContinuumInUniaxialStress) {
  const double SY = 250.0, s = 2.0 * SY;
  const double expect = SY / E + (s - SY) / ETAN;
  {
    // A unit brick pulled along x, free to contract.
    const double P = s;  // on the unit face
    std::ostringstream d;
    d.precision(17);
    d << "*TITLE\nBrick\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 4, 0, 20, 1e-11, 0.0, 1.0)
      << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n5,0,0,0,1\n6,0,1,0,1\n7,0,1,1,1\n8,0,0,1,1\n"
      << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n1,0,111111\n2,0,011111\n3,0,001111\n4,0,101111\n5,0,110111\n6,0,010111\n"
      << "8,0,100111\n" << MaterialLine(1, E, 0.3, ETAN, SY) << "*GPROP,1,1\n0\n"
      << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n1,1,2,3,4,5,6,7,8\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
    for (int n : {2, 3, 6, 7}) d << n << ",0," << P / 4 << ",0,0,0,0,0,0,0\n";
    d << "*END\n";
    const NonlinearRun r = RunNonlinear("vbrick", d.str(), "20,10,60,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"nonlinear solid", "1 brick (8 nodes), 4 load steps", "axial strain at twice the yield stress",
            r.Displacement(r.StepBlock(4), 7, 0), expect, 1e-7, kJ2});
    EXPECT_NE(r.Listing.find("STZX          SIGY"), std::string::npos) << r.Listing;
  }
  {
    // A unit square in plane stress, thickness 1, pulled along x.
    std::ostringstream d;
    d.precision(17);
    d << "*TITLE\nPlate\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 40, 0, 20, 1e-11, 0.0, 1.0)
      << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n"
      << "2,0,011111\n4,0,101111\n" << MaterialLine(1, E, 0.3, ETAN, SY) << "*GPROP,1,2\n1,0\n"
      << "*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n1,1,2,3,4\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n"
      << "2,0," << s / 2 << ",0,0,0,0,0,0,0\n3,0," << s / 2 << ",0,0,0,0,0,0,0\n*END\n";
    const NonlinearRun r = RunNonlinear("vplate", d.str(), "20,10,60,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    // The point states advance with every iteration along the tangent; in plane stress the
    // iterations leave the radial path for a while, so the answer converges with the step size.
    Record({"nonlinear plane stress", "1 quadrilateral (4 nodes), 40 load steps", "axial strain at twice the yield stress",
            r.Displacement(r.StepBlock(40), 3, 0), expect, 5e-4, kJ2});
    // Plane stress: the z stress recorded is 0.
    EXPECT_EQ(r.EntryStress(40, 3, 0, 3), 0.0);
    EXPECT_NEAR(r.EntryStress(40, 3, 0, 0), s, 1e-6 * s);
  }
}

TEST(Verification, ElastoPlasticTubeInAxialTension) {
  // An axisymmetric tube wall, radii 1 to 2, height 1, pulled along its axis: uniaxial stress.
  // The top nodal loads per radian of a uniform stress s are (2/3) s at r = 1, (5/6) s at r = 2.
  const double SY = 250.0, s = 2.0 * SY;
  const double expect = SY / E + (s - SY) / ETAN;
  std::ostringstream d;
  d.precision(17);
  d << "*TITLE\nTube\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(1, 0, 40, 0, 20, 1e-11, 0.0, 1.0)
    << "*NODES\n1,0,1,0,0\n2,0,2,0,0\n3,0,2,1,0\n4,0,1,1,0\n*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n"
    << "1,0,011111\n2,0,011111\n" << MaterialLine(1, E, 0.3, ETAN, SY) << "*GPROP,1,2\n1,0\n"
    << "*ELEMENTS\n#TWOD 1,4,1,1,0,2,0,0,0\n1,1,2,3,4\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n"
    << "4,0,0," << 2.0 * s / 3.0 << ",0,0,0,0,0,0\n3,0,0," << 5.0 * s / 6.0 << ",0,0,0,0,0,0\n*END\n";
  const NonlinearRun r = RunNonlinear("vtube", d.str(), "20,10,60,40000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  Record({"nonlinear axisymmetric", "1 quadrilateral (4 nodes), 40 load steps", "axial strain at twice the yield stress",
          r.Displacement(r.StepBlock(40), 3, 1), expect, 1e-8, kJ2});
  // Free to contract: the radial and hoop stresses stay 0.
  EXPECT_NEAR(r.EntryStress(40, 3, 0, 0), 0.0, 1e-6 * s);
  EXPECT_NEAR(r.EntryStress(40, 3, 0, 3), 0.0, 1e-6 * s);
}

TEST(Verification, LargeStretchOfABrickInItsDeformedGeometry) {
  // A unit brick of nu = 0 stretched along x by 20 %: the current faces keep their area, so the
  // face load is the Cauchy stress E (l^2 - 1) / (2 l^2) of the stretch l (Almansi strain).
  const double Eb = 1000.0, stretch = 1.2;
  const double P = Eb * (stretch * stretch - 1.0) / (2.0 * stretch * stretch);
  std::ostringstream d;
  d.precision(17);
  d << "*TITLE\nBrick stretch\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n" << NonlinearLine(0, 1, 10, 0, 30, 1e-12, 0.0, 1.0)
    << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n5,0,0,0,1\n6,0,1,0,1\n7,0,1,1,1\n8,0,0,1,1\n"
    << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n1,0,111111\n2,0,011111\n3,0,001111\n4,0,101111\n5,0,110111\n6,0,010111\n"
    << "8,0,100111\n" << MaterialLine(1, Eb, 0.0, 0.0, 0.0) << "*GPROP,1,1\n0\n"
    << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n1,1,2,3,4,5,6,7,8\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int n : {2, 3, 6, 7}) d << n << ",0," << P / 4 << ",0,0,0,0,0,0,0\n";
  d << "*END\n";
  const NonlinearRun r = RunNonlinear("vstretch", d.str(), "20,10,60,40000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  Record({"nonlinear solid (geometric)", "1 brick (8 nodes), nu 0, 10 load steps", "end displacement at a 20 % stretch",
          r.Displacement(r.StepBlock(10), 7, 0), stretch - 1.0, 1e-8,
          "Uniaxial stretch l: Almansi strain (l^2 - 1) / 2 l^2, Cauchy stress on the unchanged face (nu = 0)"});
  // Half the load: the stretch of the same law.
  const double half = Bisect([&](double l) { return Eb * (l * l - 1.0) / (2.0 * l * l) - 0.5 * P; }, 1.0, stretch);
  Record({"nonlinear solid (geometric)", "1 brick (8 nodes), nu 0, 10 load steps", "end displacement at half the load",
          r.Displacement(r.StepBlock(5), 7, 0), half - 1.0, 1e-8,
          "Uniaxial stretch l: Almansi strain (l^2 - 1) / 2 l^2, Cauchy stress on the unchanged face (nu = 0)"});
  EXPECT_NEAR(r.Displacement(r.StepBlock(10), 7, 1), 0.0, 1e-12);
}

}  // namespace
