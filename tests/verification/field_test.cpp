// Reference problems of the field analyses (heat transfer, electric conduction, seepage):
// whole engine runs from the input file to the listing, the nodal result file and the gradient
// file, each against a closed form or a hand recurrence with its source and tolerance beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/verification/verification.h"

namespace {

namespace fs = std::filesystem;
using enginetest::At;
using verification::Record;
using verification::Row;

const char* kConduction = "Fourier conduction, closed form: Incropera & DeWitt, Fundamentals of Heat and Mass Transfer, ch. 3";
const char* kFin = "Fin with insulated tip: Incropera & DeWitt, Fundamentals of Heat and Mass Transfer, sec. 3.6";
const char* kEuler = "Backward Euler with lumped capacity, hand recurrence (C + K) T1 = C T0";
const char* kSlab = "Semi-infinite solid / series solution: Carslaw & Jaeger, Conduction of Heat in Solids, 1959";
const char* kNafems = "NAFEMS T3, one-dimensional transient heat transfer: NAFEMS Standard Benchmarks for Thermal Analysis, 1986";
const char* kMatrix = "Element conduction matrices by hand: k A / L [1 -1; -1 1]; bilinear square, diagonal 2k/3";
const char* kKirchhoff = "Kirchhoff transform of k = k0 (1 + b T): T + b T^2 / 2 linear in x (Carslaw & Jaeger, sec. 1.7)";
const char* kJoule = "Joule heating sigma |grad V|^2 as uniform generation: T = q x (L - x) / 2k";
const char* kCylinder = "Hollow cylinder, steady radial conduction: T = Ti + (To - Ti) ln(r/ri) / ln(ro/ri) (Incropera & DeWitt, sec. 3.3)";
const char* kThermal = "Restrained bar: sigma = -E alpha dT (Timoshenko & Goodier, Theory of Elasticity)";

struct FieldRun {
  int Status = -1;
  std::string Capture, Listing;
  std::vector<unsigned char> Nodal, Gradients, Hfc, Dis, Ndr, Lds;
  int32_t N() const { return At<int32_t>(Nodal, 0); }
  int32_t Steps() const { return At<int32_t>(Nodal, 4); }
  double Value(int node, int step = 1) const {
    return At<double>(Nodal, 8 + static_cast<size_t>(step - 1) * 8 * N() + 8 * static_cast<size_t>(node - 1));
  }
  // Gradient component c at node position j of record r.
  double Gradient(int record, int j, int c) const {
    return At<double>(Gradients, static_cast<size_t>(record - 1) * 288 + 12 + 28 * (j - 1) + 8 * c);
  }
  int32_t GradientWord(int record, size_t offset) const {
    return At<int32_t>(Gradients, static_cast<size_t>(record - 1) * 288 + offset);
  }
};

FieldRun RunField(const std::string& name, const std::string& deck, const char* nodal, const char* gradient,
             const std::string& sizes = "200,200,600,400000,8") {
  FieldRun r;
  const fs::path dir = testsupport::ScratchPath("qz_field_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  r.Status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &r.Capture);
  r.Listing = enginetest::RunListing(dir.string(), (dir / "model").string(), r.Status);
  r.Nodal = enginetest::ReadBytes(dir / (std::string("model") + nodal));
  r.Gradients = enginetest::ReadBytes(dir / (std::string("model") + gradient));
  r.Hfc = enginetest::ReadBytes(dir / "model.HFC");
  r.Dis = enginetest::ReadBytes(dir / "model.DIS");
  r.Ndr = enginetest::ReadBytes(dir / "model.NDR");
  r.Lds = enginetest::ReadBytes(dir / "model.LDS");
  if (!std::getenv("QZ_VERIFY_KEEP")) fs::remove_all(dir);
  return r;
}

// A bar of n two-node truss elements along x, length L, area A; `material` is the "*MPROP"
// value line, `control` the "*CONTROL" line and its heat line, `loads` the "*LOADS" block.
std::string Bar(int n, double L, double A, const std::string& control, const std::string& material,
                const std::string& loads, const std::string& extra = "") {
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nField bar\n" << control << "*NODES\n1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n";
  s << "*MPROP,1,0\n" << material << "\n" << verification::PropertyBlock(1, {A});
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n" << extra << loads << "*END\n";
  return s.str();
}

TEST(FieldVerification, SteadyWallIsLinearInHeatSeepageAndElectricRuns) {
  // Three-bar wall, faces held at 100 and 40: T = 100 - 60 x / L, the same gradient in every
  // element. The electric and seepage runs read KE and KS and give the same numbers.
  const double L = 3.0, A = 2.0;
  struct Case {
    int modex;
    const char* material;
    const char* block;
    const char* nodal;
    const char* gradient;
    const char* title;
  } cases[] = {
      {5, "200,0.3,0,1,4,1,0,0,0,0", "#PTEMPERATURE 0\n", ".TEM", ".TGD", "heat"},
      {6, "200,0.3,0,1,0,1,4,0,0,0", "#VOLTAGE\n", ".ELC", ".VGD", "electric"},
      {7, "200,0.3,0,1,0,1,0,4,0,0", "#HEAD\n", ".SEE", ".SGD", "seepage"},
  };
  for (const Case& c : cases) {
    const std::string control = "*CONTROL," + std::to_string(c.modex) + ",1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n";
    const std::string loads = std::string("*LOADS,1\n") + c.block + "1,100,0,0\n4,40,0,0\n";
    const FieldRun r = RunField(std::string("wall_") + c.title, Bar(3, L, A, control, c.material, loads), c.nodal, c.gradient);
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_EQ(r.N(), 4);
    EXPECT_EQ(r.Steps(), 0);
    EXPECT_EQ(r.Nodal.size(), 8u + 8u * 4u);
    for (int n = 1; n <= 4; ++n)
      Record({std::string("line conduction (") + c.title + ")", "3 bars", "T(x) = T0 + (T1 - T0) x / L, node " + std::to_string(n),
              r.Value(n), 100.0 - 60.0 * (n - 1) / 3.0, 1e-12, kConduction});
    ASSERT_EQ(r.Gradients.size(), 2u * 288u + 8u + 56u);
    for (int e = 1; e <= 3; ++e) {
      EXPECT_EQ(r.GradientWord(e, 0), e);
      EXPECT_EQ(r.GradientWord(e, 4), 2);
      for (int j = 1; j <= 2; ++j) {
        Record({std::string("line conduction (") + c.title + ")", "3 bars", "gradient (T1 - T2) / L", r.Gradient(e, j, 0),
                20.0, 1e-12, kConduction});
        EXPECT_EQ(r.Gradient(e, j, 1), 0.0);
      }
    }
  }
  // The listing tables of a heat run.
  const FieldRun r = RunField("wall_listing", Bar(3, L, A, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n",
                                             "200,0.3,0,1,4,1,0,0,0,0", "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n4,40,0,0\n"),
                         ".TEM", ".TGD");
  for (const char* text : {"HEAT TRANSFER CONTROL INFORMATION ", " N O D A L     T E M P E R A T U R E S (STEADY STATE)",
                           " T E M P E R A T U R E    G R A D I E N T", "  ELEMENT NO.    1     TEMPERATURE GRADIENT = ",
                           "T O T A L    S Y S T E M    D A T A  "})
    EXPECT_NE(r.Listing.find(text), std::string::npos) << text << "\n" << r.Listing;
  EXPECT_NE(r.Capture.find("ANALYSIS Success."), std::string::npos);
}

TEST(FieldVerification, UniformGenerationGivesTheParabola) {
  // k = 1.5, Q = 2 in a bar held at 0 at both ends: T = Q x (L - x) / 2k, exact at the nodes of
  // linear elements.
  const double L = 2.0, k = 1.5, Q = 2.0;
  const int n = 8;
  std::ostringstream loads;
  loads << "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n" << n + 1 << ",0,0,0\n#HEATGEN 0\n1," << Q << "," << n << ",1\n";
  const FieldRun r = RunField("parabola", Bar(n, L, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n",
                                         "200,0.3,0,1,1.5,1,0,0,0,0", loads.str()),
                         ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i = 1; i <= n + 1; ++i) {
    const double x = L * (i - 1) / n;
    Record({"line conduction", "8 bars", "T = Q x (L - x) / 2k, node " + std::to_string(i), r.Value(i),
            Q * x * (L - x) / (2 * k), 1e-10, kConduction, 1.0});
  }
  EXPECT_NE(r.Listing.find("HEAT GENERATION   &   CONVECTION   /   RADIATION"), std::string::npos);
}

TEST(FieldVerification, ConvectionAtTheEndAndAlongAFin) {
  {
    // Wall with T0 = 100 at x = 0 and convection h to Te = 20 at x = L: the end temperature
    // TL = (k/L T0 + h Te) / (k/L + h), exact for linear elements.
    const double L = 1.0, k = 2.0, h = 3.0;
    const std::string loads = "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n#CONVECTION 0,0\n4,2,3,20,0,0\n";
    const FieldRun r = RunField("end_convection", Bar(4, L, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n",
                                                 "200,0.3,0,1,2,1,0,0,0,0", loads),
                           ".TEM", ".TGD");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"line conduction", "4 bars", "end temperature with convection (k/L T0 + h Te)/(k/L + h)", r.Value(5),
            (k / L * 100 + h * 20) / (k / L + h), 1e-10, kConduction});
  }
  {
    // A plate strip (four-node plane elements, t = 0.01) held at 100 at x = 0 with convection on
    // both sides to 0: m^2 = 2h / (k t), T / T0 = cosh m(L - x) / cosh mL.
    const int n = 40;
    const double L = 0.1, w = 0.01, t = 0.01, k = 200.0, h = 50.0;
    std::ostringstream s;
    s.precision(17);
    s << "*TITLE\nFin\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
    s << "1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n";
    s << n + 2 << ",0,0," << w << ",0," << 2 * n + 2 << ",1," << L / n << ",0,0\n";
    s << "*MPROP,1,0\n200,0.3,0,1," << k << ",1,0,0,0,0\n" << verification::PropertyBlock(1, {t});
    s << "*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n1,1,2," << n + 3 << "," << n + 2 << "," << n << ",1,1\n";
    s << "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n" << n + 2 << ",100,0,0\n#CONVECTION 0,0\n1,5," << h << ",0," << n
      << ",1\n1,6," << h << ",0," << n << ",1\n*END\n";
    const FieldRun r = RunField("fin", s.str(), ".TEM", ".TGD");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const double m = std::sqrt(2 * h / (k * t));
    for (int i : {n / 4 + 1, n / 2 + 1, n + 1}) {
      const double x = L * (i - 1) / n;
      Record({"plane conduction, 4 nodes", "40 x 1", "fin T/T0 = cosh m(L-x) / cosh mL at x = " + std::to_string(x),
              r.Value(i) / 100.0, std::cosh(m * (L - x)) / std::cosh(m * L), 2e-3, kFin});
    }
  }
}

TEST(FieldVerification, TransientBarFollowsTheBackwardDifference) {
  // L = 1, A = 1, rho 2, c 1, k 1: lumped capacity 2 at each node (rho c A L / 2 / dt with
  // dt 0.5); node 1 held at 0, node 2 starts at 90: (1 + 2) T = 2 T_old.
  const std::string loads = "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n";
  const FieldRun r = RunField("transient_bar", Bar(1, 1.0, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n3,0.5,0,0,0,0,1\n",
                                              "200,0.3,0,2,1,1,0,0,0,0", loads, "*INITIAL\n#TEMPERATURE\n2,90\n"),
                         ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_EQ(r.Steps(), 3);
  EXPECT_EQ(r.Nodal.size(), 8u + 3u * 16u);
  const double expected[3] = {60.0, 40.0, 80.0 / 3.0};
  for (int k = 1; k <= 3; ++k)
    Record({"line conduction, transient", "1 bar", "T2 at step " + std::to_string(k), r.Value(2, k), expected[k - 1], 1e-12,
            kEuler});
  // One gradient record per element and step: record 1 + (step - 1) x 1.
  EXPECT_DOUBLE_EQ(r.Gradient(3, 1, 0), -expected[2]);
  EXPECT_NE(r.Listing.find("TRANSIENT HEAT TRANSFER ANALYSIS"), std::string::npos);
  EXPECT_NE(r.Listing.find(" N O D A L     T E M P E R A T U R E S (TRANSIENT)"), std::string::npos);
}

TEST(FieldVerification, SlabWithASuddenSurfaceTemperature) {
  // A bar of 100 elements over 2 m, insulated at the far end, T = 100 at x = 0 from t = 0, k 1,
  // rho c 1: T(x, t) = 100 [erfc(x / 2 sqrt t) + erfc((2L - x) / 2 sqrt t)] (the first image of
  // the insulated end); 200 steps of 0.0025 to t = 0.5.
  const int n = 100;
  const double L = 2.0, t = 0.5;
  const std::string loads = "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n";
  const FieldRun r = RunField("slab", Bar(n, L, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n200,0.0025,0,0,0,0,1\n",
                                     "200,0.3,0,1,1,1,0,0,0,0", loads),
                         ".TEM", ".TGD", "200,200,600,400000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i : {6, 26, 51}) {
    const double x = L * (i - 1) / n, s = 2.0 * std::sqrt(t);
    Record({"line conduction, transient", "100 bars, 200 steps", "T(x, 0.5) series, x = " + std::to_string(x),
            r.Value(i, 200), 100.0 * (std::erfc(x / s) + std::erfc((2 * L - x) / s)), 1e-2, kSlab});
  }
}

TEST(FieldVerification, ElementMatricesByHand) {
  // One load at the only free node against the diagonal of the element matrix: a bar with
  // k A / L = 2 x 3 / 6 = 1, and a unit square of four nodes (t = 1, k = 2) whose diagonal is
  // 2k/3; the other nodes held at 0, a nodal flux of 1.
  {
    const FieldRun r = RunField("line_matrix", Bar(1, 6.0, 3.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n",
                                                   "200,0.3,0,1,2,1,0,0,0,0",
                                                   "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n#NHFLUX 0\n2,1,0,0\n"),
                                ".TEM", ".TGD");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"line conduction", "1 bar", "T2 = q / (k A / L)", r.Value(2), 1.0, 1e-12, kMatrix});
  }
  {
    const std::string deck =
        "*TITLE\nSquare\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n"
        "4,0,0,1,0\n*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n1,1,2,3,4\n"
        "*LOADS,1\n#PTEMPERATURE 0\n2,0,4,1\n#NHFLUX 0\n1,1,0,0\n*END\n";
    const FieldRun r = RunField("square_matrix", deck, ".TEM", ".TGD");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"plane conduction, 4 nodes", "unit square", "T1 = q / (2k/3)", r.Value(1), 0.75, 1e-12, kMatrix});
  }
}

TEST(FieldVerification, NafemsT3TransientBar) {
  // Bar 0.1 m, k 35, rho 7200, c 440.5, T = 0 at x = 0 and at t = 0, T(0.1) = 100 sin(pi t / 40)
  // by a time curve on the prescribed value; 40 elements, 320 steps of 0.1 s: T(0.08, 32) = 36.6.
  const int n = 40;
  std::ostringstream loads;
  loads.precision(17);
  loads << "*LOADS,1\n#PTEMPERATURE 1\n1,0,0,0\n" << n + 1 << ",100,0,0\n*CURVE\n#TIME 1 1 0\n1," << M_PI / 40
        << ",0,0,0,0,0\n";
  const FieldRun r = RunField("nafems_t3", Bar(n, 0.1, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n320,0.1,0,0,0,0,1\n",
                                               "200,0.3,0,7200,35,440.5,0,0,0,0", loads.str()),
                              ".TEM", ".TGD", "200,200,600,400000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  Record({"line conduction, transient", "40 bars, 320 steps", "T(0.08 m, 32 s)", r.Value(33, 320), 36.6, 1e-2, kNafems});
  Record({"line conduction, transient", "40 bars, 320 steps", "T(0.1 m, 32 s) = 100 sin(0.8 pi)", r.Value(41, 320),
          100 * std::sin(0.8 * M_PI), 1e-12, kNafems});
}

TEST(FieldVerification, TemperatureDependentConductivityIsIterated) {
  // k = 2 (1 + 0.005 T) by a "#TEMPH" table, wall held at 100 and 0: U = T + 0.0025 T^2 falls
  // linearly, so at mid-wall T = (-1 + sqrt(1 + 0.01 x 62.5)) / 0.005 = 54.95.
  const int n = 20;
  const std::string loads = "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n21,0,0,0\n*CURVE\n#TEMPH 1 2\n0,1,200,2\n";
  const FieldRun r = RunField("conductivity_table", Bar(n, 1.0, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,1,0,50,1e-12,1\n",
                                                        "200,0.3,0,1,2,1,0,0,0,0", loads),
                              ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double b = 0.005, U = 0.5 * (100 + 0.5 * b * 100 * 100);
  Record({"line conduction, iterated", "20 bars", "mid-wall T with k(T) linear", r.Value(11),
          (-1 + std::sqrt(1 + 2 * b * U)) / b, 2e-3, kKirchhoff});
  EXPECT_NE(r.Listing.find(" NONLINEAR ITERATION NUMBER ="), std::string::npos);
  EXPECT_EQ(r.Listing.find("WARNING - no convergence"), std::string::npos);
  // Two iterations cannot meet the tolerance: the last iterate stands, with a warning line.
  const FieldRun w = RunField("conductivity_two", Bar(n, 1.0, 1.0, "*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,1,0,2,1e-12,1\n",
                                                      "200,0.3,0,1,2,1,0,0,0,0", loads),
                              ".TEM", ".TGD");
  ASSERT_EQ(w.Status, 0) << w.Capture << w.Listing;
  EXPECT_NE(w.Listing.find(" WARNING - no convergence within 2 iterations (step 1): last change measure "), std::string::npos)
      << w.Listing;
}

TEST(FieldVerification, SolidColumnIsLinear) {
  // Four eight-node bricks along x (1 x 1 x 1 each), the faces x = 0 and x = 4 held at 100 and
  // 20: T = 100 - 20 x, and every corner gradient is (-20, 0, 0).
  std::ostringstream s;
  s << "*TITLE\nColumn\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
  int id = 0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 5; ++i) s << ++id << ",0," << i << "," << j << "," << k << "\n";
  auto node = [](int i, int j, int k) { return 1 + i + 5 * j + 10 * k; };
  s << "*MPROP,1,0\n200,0.3,0,1,3,1,0,0,0,0\n*GPROP,1,1\n0\n*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  for (int e = 0; e < 4; ++e)
    s << e + 1 << "," << node(e, 0, 0) << "," << node(e + 1, 0, 0) << "," << node(e + 1, 1, 0) << "," << node(e, 1, 0) << ","
      << node(e, 0, 1) << "," << node(e + 1, 0, 1) << "," << node(e + 1, 1, 1) << "," << node(e, 1, 1) << "\n";
  s << "*LOADS,1\n#PTEMPERATURE 0\n";
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) s << node(0, j, k) << ",100,0,0\n" << node(4, j, k) << ",20,0,0\n";
  s << "*END\n";
  const FieldRun r = RunField("solid_column", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i = 0; i <= 4; ++i)
    Record({"solid conduction, 8 nodes", "4 bricks", "T = 100 - 20 x at x = " + std::to_string(i), r.Value(node(i, 1, 1)),
            100.0 - 20.0 * i, 1e-10, kConduction});
  for (int e = 1; e <= 4; ++e)
    for (int j = 1; j <= 8; ++j) {
      Record({"solid conduction, 8 nodes", "4 bricks", "corner gradient dT/dx", r.Gradient(e, j, 0), -20.0, 1e-10, kConduction});
      EXPECT_NEAR(r.Gradient(e, j, 1), 0.0, 1e-10);
      EXPECT_NEAR(r.Gradient(e, j, 2), 0.0, 1e-10);
    }
  EXPECT_NE(r.Listing.find("  NODE         TGX            TGY            TGZ "), std::string::npos);
}

TEST(FieldVerification, ShellStripInAVerticalPlane) {
  // Four four-node shells in the X-Z plane, edges x = 0 and x = 4 held at 100 and 20: linear
  // in x; the stored gradients are turned into global axes, (-20, 0, 0).
  std::ostringstream s;
  s << "*TITLE\nStrip\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
  for (int i = 0; i < 5; ++i) s << i + 1 << ",0," << i << ",0,0\n" << i + 6 << ",0," << i << ",0,1\n";
  s << "*MPROP,1,0\n200,0.3,0,1,3,1,0,0,0,0\n*GPROP,1,1\n0.1\n*ELEMENTS\n#SHELL 1,4,1,1,0,0,0,0,0\n";
  for (int e = 1; e <= 4; ++e) s << e << "," << e << "," << e + 1 << "," << e + 6 << "," << e + 5 << "\n";
  s << "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n6,100,0,0\n5,20,0,0\n10,20,0,0\n*END\n";
  const FieldRun r = RunField("shell_strip", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i = 0; i <= 4; ++i)
    Record({"shell conduction, 4 nodes", "4 shells", "T = 100 - 20 x at x = " + std::to_string(i), r.Value(i + 6),
            100.0 - 20.0 * i, 1e-10, kConduction});
  for (int j = 1; j <= 4; ++j) {
    Record({"shell conduction, 4 nodes", "4 shells", "global gradient X", r.Gradient(2, j, 0), -20.0, 1e-10, kConduction});
    EXPECT_NEAR(r.Gradient(2, j, 1), 0.0, 1e-10);
    EXPECT_NEAR(r.Gradient(2, j, 2), 0.0, 1e-10);
  }
}

TEST(FieldVerification, JouleHeatingFromNodalVoltages) {
  // A strip of eight four-node plane elements (L = 2, t = 1, k = 3, KE = 2) with the voltage
  // V = 5 x given by "#VOLTAGE" in a heat run: q = 2 x 25 = 50 everywhere; ends held at 0.
  const int n = 8;
  const double L = 2.0, k = 3.0, q = 2.0 * 25.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nJoule\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
  s << "1,0,0,0,0," << n + 1 << ",1," << L / n << ",0,0\n" << n + 2 << ",0,0,0.5,0," << 2 * n + 2 << ",1," << L / n << ",0,0\n";
  s << "*MPROP,1,0\n200,0.3,0,1," << k << ",1,2,0,0,0\n" << verification::PropertyBlock(1, {1.0});
  s << "*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n1,1,2," << n + 3 << "," << n + 2 << "," << n << ",1,1\n";
  s << "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n" << n + 1 << ",0,0,0\n" << n + 2 << ",0,0,0\n" << 2 * n + 2 << ",0,0,0\n#VOLTAGE\n";
  for (int i = 0; i <= n; ++i) s << i + 1 << "," << 5.0 * L * i / n << ",0,0\n" << n + 2 + i << "," << 5.0 * L * i / n << ",0,0\n";
  s << "*END\n";
  const FieldRun r = RunField("joule", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i : {3, 5, 7}) {
    const double x = L * (i - 1) / n;
    Record({"plane conduction, Joule heating", "8 x 1", "T = q x (L - x) / 2k at x = " + std::to_string(x), r.Value(i),
            q * x * (L - x) / (2 * k), 1e-10, kJoule});
  }
}

TEST(FieldVerification, TransientTemperaturesOfTheChosenStepGoToTheStaticRun) {
  // The recurrence bar of five steps with IHMDX 0 and ITHSP 2: the load file of the static run
  // holds T2 of step 2 (40) for node 2, and node 1 its prescribed 0.
  const std::string loads = "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n";
  const std::string extra = "*INITIAL\n#TEMPERATURE\n2,90\n*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n";
  const FieldRun r = RunField("handover_step", Bar(1, 1.0, 1.0, "*CONTROL,5,1,0,0,0,0,0,2,0,0\n5,0.5,0,0,0,0,1\n",
                                                   "200,0.3,1e-5,2,1,1,0,0,0,0", loads, extra),
                              ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  ASSERT_GE(r.Lds.size(), 2u * 84u);
  EXPECT_EQ(At<int32_t>(r.Lds, 84), 2);
  Record({"line conduction, transient", "1 bar", "handed-over T2 of step 2", At<double>(r.Lds, 84 + 4), 40.0, 1e-12, kEuler});
  EXPECT_EQ(At<double>(r.Lds, 4), 0.0);
  Record({"line conduction, transient", "1 bar", "T2 at step 5", r.Value(2, 5), 90.0 * std::pow(2.0 / 3.0, 5), 1e-12, kEuler});
}

TEST(FieldVerification, TetrahedraPassTheLinearPatch) {
  // Two unit cubes along x, each cut into six four-node tetrahedra about its diagonal; x = 0 at
  // 100 and x = 2 at 20: T = 100 - 40 x at the free middle nodes, every gradient (-40, 0, 0).
  std::ostringstream s;
  s << "*TITLE\nTets\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
  auto id = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) s << id(i, j, k) << ",0," << i << "," << j << "," << k << "\n";
  s << "*MPROP,1,0\n200,0.3,0,1,3,1,0,0,0,0\n*GPROP,1,1\n0\n*ELEMENTS\n#SOLID 1,4,1,1,0,0,0,0,0\n";
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int e = 0;
  for (int c = 0; c < 2; ++c)
    for (const auto& p : perms) {
      int at[3] = {0, 0, 0};
      s << ++e << "," << id(c, 0, 0);
      for (int step = 0; step < 3; ++step) {
        at[p[step]] = 1;
        s << "," << id(c + at[0], at[1], at[2]);
      }
      s << "\n";
    }
  s << "*LOADS,1\n#PTEMPERATURE 0\n";
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) s << id(0, j, k) << ",100,0,0\n" << id(2, j, k) << ",20,0,0\n";
  s << "*END\n";
  const FieldRun r = RunField("tets", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k)
      Record({"solid conduction, 4 nodes", "12 tetrahedra", "patch T = 60 at x = 1", r.Value(id(1, j, k)), 60.0, 1e-10,
              kConduction});
  for (int el = 1; el <= 12; ++el)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_NEAR(r.Gradient(el, j, 0), -40.0, 1e-9);
      EXPECT_NEAR(r.Gradient(el, j, 1), 0.0, 1e-9);
      EXPECT_NEAR(r.Gradient(el, j, 2), 0.0, 1e-9);
    }
}

TEST(FieldVerification, AxisymmetricHollowCylinder) {
  // A radial strip r = 1 .. 2 of 40 axisymmetric four-node elements (option 2), inner face at
  // 100 and outer at 0: the logarithmic profile.
  const int n = 40;
  const double ri = 1.0, ro = 2.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nCylinder\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n";
  s << "1,0," << ri << ",0,0," << n + 1 << ",1," << (ro - ri) / n << ",0,0\n";
  s << n + 2 << ",0," << ri << ",0.05,0," << 2 * n + 2 << ",1," << (ro - ri) / n << ",0,0\n";
  s << "*MPROP,1,0\n200,0.3,0,1,5,1,0,0,0,0\n" << verification::PropertyBlock(1, {1.0});
  s << "*ELEMENTS\n#TWOD 1,4,1,1,0,2,0,0,0\n1,1,2," << n + 3 << "," << n + 2 << "," << n << ",1,1\n";
  s << "*LOADS,1\n#PTEMPERATURE 0\n1,100,0,0\n" << n + 2 << ",100,0,0\n" << n + 1 << ",0,0,0\n" << 2 * n + 2 << ",0,0,0\n*END\n";
  const FieldRun r = RunField("cylinder", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  for (int i : {11, 21, 31}) {
    const double x = ri + (ro - ri) * (i - 1) / n;
    Record({"axisymmetric conduction, 4 nodes", "40 x 1", "T(r) logarithmic at r = " + std::to_string(x), r.Value(i),
            100.0 * (1.0 - std::log(x / ri) / std::log(ro / ri)), 1e-3, kCylinder});
  }
}

TEST(FieldVerification, HeatRunHandsTemperaturesToTheStaticAnalysis) {
  // Two bars between fixed ends, both ends and the middle held at 50 degrees: the static run
  // that follows (IHMDX 0) finds the thermal force -E alpha T A in each bar.
  const double E = 200000.0, alpha = 1.2e-5, T = 50.0, A = 3.0;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nThermal stress\n*CONTROL,5,1,0,0,0,0,0,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0,3,1,1,0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n3,0,111111\n";
  s << "*MPROP,1,0\n" << E << ",0.3," << alpha << ",1,1,1,0,0,0,0\n" << verification::PropertyBlock(1, {A});
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,2,1,1\n";
  s << "*LOADS,1\n#PTEMPERATURE 0\n1," << T << ",0,0\n3," << T << ",0,0\n*END\n";
  const FieldRun r = RunField("thermal_stress", s.str(), ".TEM", ".TGD");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_NE(r.Capture.find("HEAT TRANSFER RESULTS INCLUDED"), std::string::npos) << r.Capture;
  Record({"line conduction", "2 bars", "free middle node temperature", r.Value(2), T, 1e-12, kConduction});
  // The bar forces of the stress table of the static run.
  double force = 0.0;
  int bars = 0;
  for (size_t at = r.Listing.find("FORCE ="); at != std::string::npos; at = r.Listing.find("FORCE =", at + 1)) {
    force = std::atof(r.Listing.c_str() + at + 7);
    ++bars;
  }
  EXPECT_EQ(bars, 2) << r.Listing;
  Record({"truss, thermal", "2 bars", "restrained bar force E alpha T A", force, -E * alpha * T * A, 1e-5, kThermal});
}

}  // namespace
