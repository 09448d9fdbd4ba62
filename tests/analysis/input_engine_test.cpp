// The constraint, multipoint, load, curve and initial-condition sections that the writer
// makes for typed models, run through the engine together with node, material, property and
// element lines written here: the engine reads every line and solves to the closed-form
// answers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "input_engine_support.h"
#include "input_bc_fixture.h"

namespace {

using inputbctest::InputBcTest;

class InputEngineTest : public InputBcTest {
 protected:
  static std::string Nodes() {
    std::string s = "*NODES\n";
    char line[160];
    for (int i = 0; i < NodeCount; ++i) {
      std::snprintf(line, sizeof line, "%d 0 %e %e %e\n", i + 1, double(NodeTable[i].X),
                    double(NodeTable[i].Y), double(NodeTable[i].Z));
      s += line;
    }
    return s;
  }
  // One element group block over the whole element table.
  static std::string Elements(const char* header, int nodes) {
    std::string s = std::string("*ELEMENTS\n") + header + "\n";
    for (int e = 0; e < ElementCount; ++e) {
      s += std::to_string(e + 1);
      for (int k = 0; k < nodes; ++k) s += " " + std::to_string(ElementTable[e].Nodes[k] + 1);
      s += "\n";
    }
    return s;
  }
  // The typed analysis line's "*TITLE" block, the given model lines, then every section of
  // the writers under test and "*END".
  std::string InputFile(const std::string& model) {
    std::string s = Section(WriteTitleSection) + model;
    s += Section(WriteConstraintsSection) + Section(WriteMultipointSection);
    s += Section(WriteLoadsSection) + Section(WriteCurveSection) + Section(WriteInitialSection);
    return s + "*END\n";
  }
  analysistest::EngineRunOutcome RunEngine(const std::string& input, const char* sizes) {
    const std::string dir = Path("engine");
    std::filesystem::create_directories(dir);
    return analysistest::RunEngineOnInput(dir, input, sizes);
  }
  static void ExpectRel(double value, double expect, double tol = 1e-6) {
    EXPECT_NEAR(value, expect, tol * std::max(1.0, std::fabs(expect))) << "expected " << expect;
  }
};

constexpr double E = 200000.0, A = 100.0;

// The triangle truss, pinned at key point 0, on a roller at key point 1, pulled along x at
// key point 2 (case 1); case 2 settles the roller by a prescribed displacement.
TEST_F(InputEngineTest, PlaneTrussForcesAndMemberForces)
{
    PlaneTruss();
    Run({"STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0", "FORCE,1,2,1,1000,0",
         "LCASE,2", "TEMP,9,0,50"});
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0.3,1.2e-5,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n" +
                              Elements("#TRUSS 1 2 1 1 0 0 0", 2);
    const std::string input = InputFile(model);
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    // Bars: 0-1 carries nothing, 1-2 -750 (compression), 0-2 1250; the loaded node moves by
    // the sum of N n L / E A.
    ExpectRel(r.Displacement(1, KpNode(2), 0), 9500.0 / (E * A));
    EXPECT_EQ(r.Displacement(1, KpNode(0), 0), 0.0);
    EXPECT_EQ(r.Displacement(1, KpNode(1), 1), 0.0);
    auto forces = analysistest::ListingRows(r.Listing, "FORCE = ");
    ASSERT_EQ(forces.size(), 6u) << r.Listing;   // three bars in two cases
    std::vector<double> sorted;
    for (const auto& f : forces) {
        ASSERT_FALSE(f.empty());
        sorted.push_back(f[0]);
    }
    std::sort(sorted.begin(), sorted.end());
    ExpectRel(sorted[0], -750.0);
    EXPECT_NEAR(sorted[1], 0.0, 1e-6);
    EXPECT_NEAR(sorted[2], 0.0, 1e-6);
    EXPECT_NEAR(sorted[3], 0.0, 1e-6);
    EXPECT_NEAR(sorted[4], 0.0, 1e-6);
    ExpectRel(sorted[5], 1250.0);
    // Case 2, a uniform rise of 50 on the whole part: the triangle grows about the pin without
    // forces.
    ExpectRel(r.Displacement(2, KpNode(2), 0), 1.2e-5 * 50 * 4);
    ExpectRel(r.Displacement(2, KpNode(2), 1), 1.2e-5 * 50 * 3);
}

// A settlement of the roller, typed as a prescribed displacement: the statically determinate
// truss turns about the pin without member forces.
TEST_F(InputEngineTest, PrescribedDisplacementTurnsTheTruss)
{
    PlaneTruss();
    Run({"STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "DISP,1,1,2,0.001"});
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n" +
                              Elements("#TRUSS 1 2 1 1 0 0 0", 2);
    const std::string input = InputFile(model);
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    const double theta = 0.001 / 4.0;
    ExpectRel(r.Displacement(1, KpNode(1), 1), 0.001);
    ExpectRel(r.Displacement(1, KpNode(2), 0), -3.0 * theta);
    ExpectRel(r.Displacement(1, KpNode(2), 1), 4.0 * theta);
    for (const auto& f : analysistest::ListingRows(r.Listing, "FORCE = ")) {
        ASSERT_FALSE(f.empty());
        EXPECT_NEAR(f[0], 0.0, 1e-6);
    }
}

// Two parallel bars whose free ends are tied along x by a multiple-constraint set: a force on
// one end stretches both.
TEST_F(InputEngineTest, MultipointSetSharesTheLoad)
{
    Run({"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,0,1,0", "PT,3,2,1,0", "SEG,0,0,1", "SEG,1,2,3",
         "MTRUSS,1,-1,2", "STATIC 0 0 0 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,2,3,0,0",
         "CNST,1,1,2,0,0", "CNST,1,3,2,0,0", "MCNST,1,1,1,1", "MCNST,1,3,1,1",
         "FORCE,1,1,1,1000,0"});
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n" +
                              Elements("#TRUSS 1 2 1 1 0 0 0", 2);
    const std::string input = InputFile(model);
    ASSERT_NE(input.find("#MULTIPOINT 1, 2, 1, 0, 0, 0, 0, 0\n"), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    ExpectRel(r.Displacement(1, KpNode(1), 0), 1000.0 * 2.0 / (2 * E * A));
    ExpectRel(r.Displacement(1, KpNode(3), 0), 1000.0 * 2.0 / (2 * E * A));
}

// The cantilever of four beams: a tip force in case 1, a uniform line load in case 2, both
// against beam theory.
TEST_F(InputEngineTest, CantileverTipForceAndLineLoad)
{
    Cantilever();
    Run({"STATIC 0 0 0 0 0 0 0 0", "CNST,1,0,63,0,0", "FORCE,1,1,2,-100,0", "LCASE,2",
         "PRESS,2,0,0,0,-5"});
    const double I = 1000.0, L = 10.0;
    std::string props = "*GPROP,1,21\n100,1000,1000,1,1,0,0\n0,0,0,0,0,0,0\n0,0,2000,0,0,0,0\n";
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,0,0\n" + props +
                              Elements("#BEAM 1 2 1 1 0 0 0", 2);
    const std::string input = InputFile(model);
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    ExpectRel(r.Displacement(1, KpNode(1), 1), -100.0 * L * L * L / (3 * E * I));
    ExpectRel(r.Displacement(2, KpNode(1), 1), -5.0 * L * L * L * L / (8 * E * I));
}

// The plate of four quadrilaterals held along its left edge and pushed by a pressure on its
// right edge: a uniform strain.
TEST_F(InputEngineTest, PlateEdgePressure)
{
    Plate();
    Run({"STATIC 0 0 0 0 0 0 0 0", "CNST,2,3,1,0,0", "CNST,1,0,2,0,0", "PRESS,2,1,0,0,10"});
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n" +
                              Elements("#TWOD 1 4 1 1 0 0 0", 4);
    const std::string input = InputFile(model);
    const auto r = RunEngine(input, "20,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    for (int n : CurveNodes(1)) ExpectRel(std::fabs(r.Displacement(1, n + 1, 0)), 10.0 * 2.0 / E);
    for (int n : CurveNodes(3)) EXPECT_EQ(r.Displacement(1, n + 1, 0), 0.0);
}

// Analysis > Dynamic's command line on the triangle truss with masses, a constant pull at key
// point 2 from rest: the engine integrates the written input, stores every step in ".DYS",
// and each stored step satisfies the equations of motion M a + K u = F, which the
// trapezoidal rule enforces at every step (K and the lumped masses rho A L / 2 by hand).
TEST_F(InputEngineTest, DynamicRunOfTheTypedTruss)
{
    PlaneTruss();
    Run({"DYNAMIC 0 1 0 0 0 0.05 50 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0", "FORCE,1,2,1,1000,0"});
    const double rho = 1.0;
    const std::string model = Nodes() + "*MPROP,1,0\n200000,0.3,0,1,0,0,0,0,0,0\n*GPROP,1,1\n100\n" +
                              Elements("#TRUSS 1 2 1 1 0 0 0", 2);
    const std::string input = InputFile(model);
    ASSERT_NE(input.find("*CONTROL 3 "), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    EXPECT_NE(r.Listing.find("(NEWMARK DIRECT TIME INTEGRATION)"), std::string::npos);
    EXPECT_NE(r.Listing.find(" DISPLACEMENTS  AT  TIME =   0.5000E-01 ,STEP =    50"), std::string::npos);
    auto word = [&](std::size_t pos) {
        int32_t v = 0;
        if (pos + 4 <= r.Dys.size()) std::memcpy(&v, r.Dys.data() + pos, 4);
        return v;
    };
    auto real = [&](int64_t pos) {
        double v = 0;
        if (pos >= 0 && static_cast<std::size_t>(pos) + 8 <= r.Dys.size()) std::memcpy(&v, r.Dys.data() + pos, 8);
        return v;
    };
    ASSERT_EQ(word(1 + 4 * 2), 50);   // steps
    ASSERT_EQ(word(1 + 4 * 4), 3);    // MODEX
    const int neq = word(1 + 4 * 5);
    ASSERT_EQ(neq, 3);
    // Equations of key point 1 (x) and key point 2 (x, y) from the equation table at 41.
    auto eq = [&](int node, int j) { return word(41 + 24 * static_cast<std::size_t>(node - 1) + 4 * j); };
    const int e1 = eq(KpNode(1), 0), e2x = eq(KpNode(2), 0), e2y = eq(KpNode(2), 1);
    ASSERT_TRUE(e1 > 0 && e2x > 0 && e2y > 0);
    const double EA = E * A, m1 = rho * A * (4 + 3) / 2, m2 = rho * A * (3 + 5) / 2;
    const int32_t index = word(1 + 4 * 7);
    double largest = 0;
    for (int step = 1; step <= 50; ++step) {
        const int64_t at = word(static_cast<std::size_t>(index) + 4 * (step - 1));
        ASSERT_GT(at, 0) << step;
        auto u = [&](int e) { return real(at + 8 * (e - 1)); };
        auto a = [&](int e) { return real(at + 8 * (2 * neq + e - 1)); };
        // Bars 0-1 (x, L 4), 1-2 (y, L 3) and 0-2 (direction (0.8, 0.6), L 5).
        const double rx1 = m1 * a(e1) + EA / 4 * u(e1);
        const double rx2 = m2 * a(e2x) + EA / 5 * (0.64 * u(e2x) + 0.48 * u(e2y)) - 1000;
        const double ry2 = m2 * a(e2y) + EA / 3 * u(e2y) + EA / 5 * (0.48 * u(e2x) + 0.36 * u(e2y));
        EXPECT_NEAR(rx1, 0, 1e-8 * 1000) << step;
        EXPECT_NEAR(rx2, 0, 1e-8 * 1000) << step;
        EXPECT_NEAR(ry2, 0, 1e-8 * 1000) << step;
        largest = std::max(largest, std::fabs(u(e2x)));
    }
    EXPECT_GT(largest, 1000.0 / (EA / 5) * 0.1);   // it moves
}

// The typed "FREQUENCY" and "BUCKLING" lines through the writer and the engine. The truss has
// three equations: key point 1 along x (bar 0-1 alone, L 4) and key point 2 along x and y
// (bars 1-2, L 3, and 0-2, direction (0.8, 0.6), L 5). Every stored mode satisfies
// K x = w^2 M x (frequency) and K x = -factor Kg x (buckling), with K, M and Kg by hand.
namespace {
// K times x for x = (x1, x2, y2) on the equations (e1, e2x, e2y) of the typed truss.
void TrussStiffness(double EA, const double* x, double* out)
{
    out[0] = EA / 4 * x[0];
    out[1] = EA / 5 * (0.64 * x[1] + 0.48 * x[2]);
    out[2] = EA / 3 * x[2] + EA / 5 * (0.48 * x[1] + 0.36 * x[2]);
}
int32_t FileWord(const std::vector<unsigned char>& f, std::size_t pos)
{
    int32_t v = 0;
    if (pos + 4 <= f.size()) std::memcpy(&v, f.data() + pos, 4);
    return v;
}
double FileReal(const std::vector<unsigned char>& f, int64_t pos)
{
    double v = 0;
    if (pos >= 0 && static_cast<std::size_t>(pos) + 8 <= f.size()) std::memcpy(&v, f.data() + pos, 8);
    return v;
}
const char* kTrussModelMaterial = "*MPROP,1,0\n200000,0.3,0,1,0,0,0,0,0,0\n*GPROP,1,1\n100\n";
} // namespace

TEST_F(InputEngineTest, FrequencyRunOfTheTypedTruss)
{
    PlaneTruss();
    Run({"FREQUENCY 0 0 0 0 3 50 1e-10 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0"});
    const std::string input = InputFile(Nodes() + kTrussModelMaterial + Elements("#TRUSS 1 2 1 1 0 0 0", 2));
    ASSERT_NE(input.find("*CONTROL 1 "), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    const double EA = E * A;
    const int neq = FileWord(r.Eig, 1 + 4 * 2), nc = FileWord(r.Eig, 1 + 4 * 4);
    ASSERT_EQ(neq, 3) << r.Listing;
    ASSERT_EQ(nc, 3);
    const int64_t equations = 41 + 8 * nc, vectors = FileWord(r.Eig, 1 + 4 * 9);
    auto eq = [&](int node, int j) {
        return FileWord(r.Eig, static_cast<std::size_t>(equations + 24 * (node - 1) + 4 * j));
    };
    const int e[3] = {eq(KpNode(1), 0), eq(KpNode(2), 0), eq(KpNode(2), 1)};
    ASSERT_TRUE(e[0] > 0 && e[1] > 0 && e[2] > 0);
    const double m[3] = {A * (4 + 3) / 2.0, A * (3 + 5) / 2.0, A * (3 + 5) / 2.0};
    double previous = 0;
    for (int mode = 1; mode <= 3; ++mode) {
        const double w = FileReal(r.Eig, 41 + 8 * (mode - 1));
        EXPECT_GT(w, previous) << mode;   // ascending
        previous = w;
        double x[3], kx[3];
        for (int i = 0; i < 3; ++i) x[i] = FileReal(r.Eig, vectors + 8 * (3 * (mode - 1) + e[i] - 1));
        TrussStiffness(EA, x, kx);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(kx[i], w * w * m[i] * x[i], 1e-8 * EA) << mode << " " << i;
    }
}

TEST_F(InputEngineTest, BucklingRunOfTheTypedTruss)
{
    PlaneTruss();
    Run({"BUCKLING 0 0 0 0 0 0 50 1e-12 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0", "FORCE,1,2,1,1000,0"});
    const std::string input = InputFile(Nodes() + kTrussModelMaterial + Elements("#TRUSS 1 2 1 1 0 0 0", 2));
    ASSERT_NE(input.find("*CONTROL 2 "), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    ASSERT_NE(r.Listing.find("BUCKLING EIGENVALUE  =   "), std::string::npos) << r.Listing;
    const double EA = E * A;
    // Bar forces of the load: 1-2 carries -750, 0-2 +1250; Kg = N / L (I - e e^T).
    auto geometric = [](const double* x, double* out) {
        out[0] = -250 * (x[0] - x[1]);
        out[1] = -250 * (x[1] - x[0]) + 250 * (0.36 * x[1] - 0.48 * x[2]);
        out[2] = 250 * (-0.48 * x[1] + 0.64 * x[2]);
    };
    const int64_t N = FileWord(r.Buk, 1);
    const int64_t block = 4 * N + 245;
    const double factor = FileReal(r.Buk, block);
    EXPECT_GT(factor, 0.0);
    double x[3] = {FileReal(r.Buk, block + 8 + 48 * (KpNode(1) - 1)), FileReal(r.Buk, block + 8 + 48 * (KpNode(2) - 1)),
                   FileReal(r.Buk, block + 8 + 48 * (KpNode(2) - 1) + 8)};
    double kx[3], gx[3];
    TrussStiffness(EA, x, kx);
    geometric(x, gx);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(kx[i], -factor * gx[i], 1e-6 * EA) << i;
    EXPECT_GT(std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]), 0.5);
}

// The typed "SPEC" line with one acceleration spectrum (S = 100 at every frequency, no time
// curves, so it keeps number 1) and base factors (1, 0, 0): the response in case slot 51 of
// ".DIS" is the square root of the sum over the modes of (x L / (M w^2) S)^2, with L the mass
// along x and M the generalized mass of each stored mode.
TEST_F(InputEngineTest, SpectrumRunOfTheTypedTruss)
{
    PlaneTruss();
    Run({"SPEC 0 0 0 0 0 3 0.05 1 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0"});
    LoadCurveRecord& c = SpectrumCurveTable[0];
    c = LoadCurveRecord{};
    c.Number = 1;
    c.Mark = SpectrumCurveMark;
    c.PairCount = 2;
    c.X[0] = 0.0f;
    c.Y[0] = 100.0f;
    c.X[1] = 1000.0f;
    c.Y[1] = 100.0f;
    c.Damping = 0.05f;
    SpectrumCurveCount = 1;
    const std::string input = InputFile(Nodes() + kTrussModelMaterial + Elements("#TRUSS 1 2 1 1 0 0 0", 2));
    ASSERT_NE(input.find("*CONTROL 4 "), std::string::npos) << input;
    ASSERT_NE(input.find("#SPECTRUM 1 2 0.05"), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    ASSERT_NE(r.Listing.find("R E S P O N S E     S P E C T R U M   (LOAD CASE 51)"), std::string::npos);
    const int nc = FileWord(r.Eig, 1 + 4 * 4);
    ASSERT_EQ(nc, 3);
    const int64_t equations = 41 + 8 * nc, vectors = FileWord(r.Eig, 1 + 4 * 9);
    auto eq = [&](int node, int j) {
        return FileWord(r.Eig, static_cast<std::size_t>(equations + 24 * (node - 1) + 4 * j));
    };
    const int e[3] = {eq(KpNode(1), 0), eq(KpNode(2), 0), eq(KpNode(2), 1)};
    const double m[3] = {A * (4 + 3) / 2.0, A * (3 + 5) / 2.0, A * (3 + 5) / 2.0};
    const double along[3] = {1, 1, 0};
    double sum[3] = {0, 0, 0};
    for (int mode = 1; mode <= 3; ++mode) {
        const double w = FileReal(r.Eig, 41 + 8 * (mode - 1));
        double x[3], L = 0, M = 0;
        for (int i = 0; i < 3; ++i) {
            x[i] = FileReal(r.Eig, vectors + 8 * (3 * (mode - 1) + e[i] - 1));
            L += x[i] * m[i] * along[i];
            M += x[i] * x[i] * m[i];
        }
        const double R = L / (M * w * w) * 100.0;
        for (int i = 0; i < 3; ++i) sum[i] += (x[i] * R) * (x[i] * R);
    }
    ASSERT_GT(sum[0], 0.0);
    ASSERT_GT(sum[1], 0.0);
    ExpectRel(r.Displacement(1, KpNode(1), 0), std::sqrt(sum[0]));
    ExpectRel(r.Displacement(1, KpNode(2), 0), std::sqrt(sum[1]));
    ExpectRel(r.Displacement(1, KpNode(2), 1), std::sqrt(sum[2]));
}

// Time curves and two spectra through both programs: the set-up program writes the spectra
// under their own numbers after two time curves, and the engine takes spectrum 1 (damping 0.02,
// S = 100) and spectrum 2 (damping 0.10, S = 200) for the modal damping 0.05 between them:
// S = 100 + (0.05 - 0.02) / 0.08 * 100 = 137.5 at every frequency.
TEST_F(InputEngineTest, SpectraAfterTimeCurvesKeepTheirNumbersInBothPrograms)
{
    PlaneTruss();
    Run({"SPEC 0 0 0 0 0 3 0.05 1 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0"});
    auto curve = [](LoadCurveRecord* table, int32_t& count, int slot, int number, int mark, float y,
                    float damping) {
        LoadCurveRecord& c = table[slot];
        c = LoadCurveRecord{};
        c.Number = number;
        c.Mark = mark;
        c.PairCount = 2;
        c.X[0] = 0.0f;
        c.Y[0] = y;
        c.X[1] = 1000.0f;
        c.Y[1] = y;
        c.Damping = damping;
        if (slot >= count) count = slot + 1;
    };
    curve(TimeCurveTable, TimeCurveCount, 0, 1, TimeCurveMark, 1.0f, 0.0f);
    curve(TimeCurveTable, TimeCurveCount, 1, 2, TimeCurveMark, 2.0f, 0.0f);
    curve(SpectrumCurveTable, SpectrumCurveCount, 0, 1, SpectrumCurveMark, 100.0f, 0.02f);
    curve(SpectrumCurveTable, SpectrumCurveCount, 1, 2, SpectrumCurveMark, 200.0f, 0.10f);
    const std::string input = InputFile(Nodes() + kTrussModelMaterial + Elements("#TRUSS 1 2 1 1 0 0 0", 2));
    ASSERT_NE(input.find("#TIME 2 "), std::string::npos) << input;
    ASSERT_NE(input.find("#SPECTRUM 1 2 0.02"), std::string::npos) << input;
    ASSERT_NE(input.find("#SPECTRUM 2 2 0.1"), std::string::npos) << input;
    const auto r = RunEngine(input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing << input;
    const size_t table = r.Listing.find("FREQUENCY  PARTICIPATION FACTOR");
    ASSERT_NE(table, std::string::npos) << r.Listing;
    const std::string rows = r.Listing.substr(table, 400);
    for (const char* mode : {"    1     ", "    2     ", "    3     "}) {
        const size_t at = rows.find(mode);
        ASSERT_NE(at, std::string::npos) << rows;
        EXPECT_EQ(rows.substr(at + 27, 17), "    0.1375000E+03") << rows;
    }
}

// Curves and initial conditions as the engine reads them: time curves of pairs and of
// harmonic terms, a spectrum under its own number, the specific-heat curve in its own table,
// initial displacements and velocities of the typed entities.
TEST_F(InputEngineTest, CurvesAndInitialConditionsReadBack)
{
    Cantilever();
    Run({"STATIC 0 0 0 0 0 0 0 0", "VINITIAL,2,0,1,2,3", "DINITIAL,6,1,0.5,0,0"});
    auto curve = [](LoadCurveRecord* table, int32_t& count, int slot, int number, int mark,
                    int type, int pairs) -> LoadCurveRecord& {
        LoadCurveRecord& c = table[slot];
        c = LoadCurveRecord{};
        c.Number = number;
        c.Mark = mark;
        c.Type = type;
        c.PairCount = pairs;
        for (int k = 0; k < pairs; ++k) {
            c.X[k] = float(k);
            c.Y[k] = float(k) + 0.5f;
        }
        if (slot >= count) count = slot + 1;
        return c;
    };
    curve(TimeCurveTable, TimeCurveCount, 0, 1, TimeCurveMark, 0, 7);
    curve(TimeCurveTable, TimeCurveCount, 1, 2, TimeCurveMark, 0, 2);
    LoadCurveRecord& h = curve(TimeCurveTable, TimeCurveCount, 2, 3, TimeCurveMark, 1, 7);
    for (int k = 0; k < 7; ++k) h.X[k] = float(10 + k);
    curve(SpectrumCurveTable, SpectrumCurveCount, 0, 1, SpectrumCurveMark, 0, 4).Damping = 0.05f;
    MaterialCount = 1;
    MaterialTable[0].ConductivityPairs = 2;
    MaterialTable[0].SpecificHeatPairs = 3;
    for (int k = 0; k < 3; ++k) {
        MaterialTable[0].ConductivityTemperatures[k] = MaterialTable[0].SpecificHeatTemperatures[k] = float(k);
        MaterialTable[0].Conductivities[k] = 7.0f;
        MaterialTable[0].SpecificHeats[k] = float(k + 1);
    }
    ControlRecord.TemperatureCurve = 1;
    const std::string input = InputFile(Nodes());
    const std::string dir = Path("engine");
    std::filesystem::create_directories(dir);
    const auto r = analysistest::ReadCurvesBack(dir, input, "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << input;
    ASSERT_EQ(r.TimePoints.size(), 31u);
    EXPECT_EQ(r.TimePoints[1], 7);
    for (int p = 1; p <= 7; ++p) EXPECT_DOUBLE_EQ(r.TimeValues[1][p], p - 0.5) << p;
    EXPECT_EQ(r.TimePoints[2], 2);
    EXPECT_EQ(r.TimePoints[3], -7);   // harmonic
    for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(r.TimeX[3][k], 9.0 + k);
    EXPECT_EQ(r.SpectrumPoints[1], 4);
    EXPECT_DOUBLE_EQ(r.SpectrumDamping[1], 0.05);   // as printed
    EXPECT_DOUBLE_EQ(r.SpectrumValues[1][4], 3.5);
    EXPECT_EQ(r.SpectrumPoints[2], 0);
    EXPECT_EQ(r.ConductivityPoints[1], 2);
    EXPECT_EQ(r.SpecificHeatPoints[1], 3);
    EXPECT_DOUBLE_EQ(r.SpecificHeatValues[1][3], 3.0);
    for (int n : CurveNodes(0)) {
        EXPECT_DOUBLE_EQ(r.InitialVelocities[3 * n + 2], 3.0) << n;
    }
    EXPECT_DOUBLE_EQ(r.InitialDisplacements[3 * 1 + 0], 0.5);
}

}  // namespace
