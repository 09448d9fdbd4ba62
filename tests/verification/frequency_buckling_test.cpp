// Natural frequencies (subspace iteration), response spectrum and buckling loads (inverse
// iteration) against closed forms, through the engine's whole analysis driver: input file in,
// listing, ".EIG", ".DIS" and ".BUK" out.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "verification.h"

namespace {

using enginetest::At;
using verification::DeckRun;
using verification::Material;
using verification::PropertyBlock;
using verification::Record;
using verification::RunDeck;

constexpr double kPi = 3.14159265358979323846;
const char* kTwoByTwo = "Closed form of the 2 x 2 problem det(K - w^2 M) = 0";
const char* kOscillator = "Single-degree-of-freedom oscillator w = sqrt(k / m)";
const char* kBeamVibration = "Euler-Bernoulli beam vibration: Blevins, Formulas for Natural Frequency and Mode Shape, 1979, table 8-1";
const char* kEuler = "Euler column P = pi^2 E I / (K L)^2: Timoshenko & Gere, Theory of Elastic Stability, 1961";
const char* kSpectrum = "Modal response of one mode: Clough & Penzien, Dynamics of Structures, 1993, sec. 26";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ".EIG": header word w (0-based), the eigenvalue entries at 41, the vector slots.
int32_t EigWord(const DeckRun& r, int w) { return At<int32_t>(r.Eig, 1 + 4 * w); }
double EigValue(const DeckRun& r, int i) { return At<double>(r.Eig, 41 + 8 * (i - 1)); }
double EigVector(const DeckRun& r, int slot, int e) {
  const int64_t P = EigWord(r, 9), neq = EigWord(r, 2);
  return At<double>(r.Eig, P + 8 * (neq * (slot - 1) + e - 1));
}
// ".BUK": factor of case index k and component j of node n.
int64_t BukBlock(const DeckRun& r, int k) {
  const int64_t N = At<int32_t>(r.Buk, 1);
  return 4 * N + 245 + (k - 1) * (48 * N + 8);
}
double BukFactor(const DeckRun& r, int k = 1) { return At<double>(r.Buk, BukBlock(r, k)); }
double BukMode(const DeckRun& r, int n, int j, int k = 1) { return At<double>(r.Buk, BukBlock(r, k) + 8 + 48 * (n - 1) + 8 * j); }

// Masses on bars along x, only the x translations free: node 1 fixed, nodes 2.. free. Bars of
// E A / L = 100 with density 2 give each bar end a lumped mass of 1.
std::string Chain(int bars, const std::string& control, const std::string& continuation, const std::string& extra = "",
                  double density = 2.0) {
  std::ostringstream s;
  s << "*TITLE\nChain\n*CONTROL," << control << "\n" << continuation << "\n*NODES\n";
  for (int i = 1; i <= bars + 1; ++i) s << i << ",0," << i - 1 << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n" << Material(1, 100.0, 0.3, density) << PropertyBlock(1, {1.0});
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n";
  for (int i = 1; i <= bars; ++i) s << i << "," << i << "," << i + 1 << ",0,0,0\n";
  s << extra << "*END\n";
  return s.str();
}

TEST(FrequencyVerification, TwoMassChainMatchesTheTwoByTwoProblem) {
  // K = [[200, -100], [-100, 100]], M = diag(2, 1): w^2 = 100 -+ sqrt(5000).
  const double w1 = std::sqrt(100.0 - std::sqrt(5000.0)), w2 = std::sqrt(100.0 + std::sqrt(5000.0));
  const std::string mesh = "2 bars, lumped masses";
  {
    const DeckRun r = RunDeck("freq_chain", Chain(2, "1,1,0,0,0,0,5,0,0,0", "2 20 1e-10 0 0 0"), "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"truss", mesh, "first circular frequency", EigValue(r, 1), w1, 1e-9, kTwoByTwo});
    Record({"truss", mesh, "second circular frequency", EigValue(r, 2), w2, 1e-9, kTwoByTwo});
    // Two vectors (no unit-vector column), and the file holds w rather than w^2.
    EXPECT_EQ(EigWord(r, 4), 2);
    EXPECT_NE(r.Listing.find("NUMBER OF SUBSPACE VECTORS  . . . . . . (NC) =        2"), std::string::npos);
    EXPECT_NE(r.Listing.find("FREQUENCY       FREQUENCY       FREQUENCY   "), std::string::npos);
    EXPECT_NE(r.Listing.find("    1         0.5411961E+01    0.8613403E+00"), std::string::npos) << r.Listing;
    EXPECT_NE(r.Listing.find(" M O D E    S H A P E         2"), std::string::npos);
    EXPECT_NE(r.Listing.find("TIME FOR EIGENVALUE SOLUTIONS . . . . . . . . . .  = "), std::string::npos);
    // The modes are stored with unit length and are M-orthogonal.
    const double a1 = EigVector(r, 1, 1), a2 = EigVector(r, 1, 2), b1 = EigVector(r, 2, 1), b2 = EigVector(r, 2, 2);
    EXPECT_NEAR(a1 * a1 + a2 * a2, 1.0, 1e-12);
    EXPECT_NEAR(b1 * b1 + b2 * b2, 1.0, 1e-12);
    EXPECT_NEAR(2 * a1 * b1 + a2 * b2, 0.0, 1e-9);
  }
  {
    // Shifted by FSHT = 8 (mu = 64, between the two): the same frequencies, one pivot below.
    const DeckRun r = RunDeck("freq_chain_shift", Chain(2, "1,1,0,0,0,0,5,0,0,0", "2 20 1e-10 1 8 1"), "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"truss", mesh + ", shift 8 rad/s", "first circular frequency", EigValue(r, 1), w1, 1e-9, kTwoByTwo});
    Record({"truss", mesh + ", shift 8 rad/s", "second circular frequency", EigValue(r, 2), w2, 1e-9, kTwoByTwo});
    EXPECT_NE(r.Listing.find("NUMBER OF EIGENVALUES SMALLER THAN FSHT . .  =        1"), std::string::npos) << r.Listing;
    EXPECT_EQ(Count(r.Listing, " M O D E    S H A P E"), 0u);  // IPMS 1
  }
}

TEST(FrequencyVerification, SingleMassUsesOneVector) {
  const DeckRun r = RunDeck("freq_single", Chain(1, "1,1,0,0,0,0,5,0,0,0", "3 0 0 0 0 0"), "10,10,60,16000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  // NC = min(2 NROOT + 2, NROOT + 8, equations with mass) = 1.
  EXPECT_EQ(EigWord(r, 4), 1);
  Record({"truss", "1 bar, lumped mass", "circular frequency sqrt(k / m)", EigValue(r, 1), 10.0, 1e-12, kOscillator});
  EXPECT_NEAR(std::fabs(EigVector(r, 1, 1)), 1.0, 1e-15);
  // Defaults: MITER 15, RTOL 1e-6 (single precision).
  EXPECT_NE(r.Listing.find("MAXIMUM ITERATIONS  . . . . . . . . .(MITER) =       15"), std::string::npos);
}

// Beam of 20 elements along x, bending in the x-y plane only (x, z and the rotations about x
// and y suppressed). E I = 1000, rho A = 1, L = 10.
std::string BeamLine(int control, const std::string& continuation, const std::string& constraints,
                     const std::string& loads = "", const std::string& suppressed = "1,0,1,1,1,0") {
  const int n = 20;
  std::vector<double> g(21, 0.0);
  g[0] = 1.0;  // A
  g[1] = 1.0;  // Iy
  g[2] = 1.0;  // Iz
  g[3] = 1.0;
  g[4] = 1.0;
  g[16] = 2.0;
  std::ostringstream s;
  s << "*TITLE\nBeam\n*CONTROL," << control << ",1,0,0,0,0,5,0,0,0\n" << continuation << "\n*NODES\n";
  s << "1,0,0,0,0," << n + 1 << ",1,0.5,0,0\n";
  s << "*CONSTRAINTS\n#NODAL " << suppressed << "\n" << constraints << Material(1, 1000.0, 0.3, 1.0)
    << PropertyBlock(1, g);
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2," << n << ",1,1\n" << loads << "*END\n";
  return s.str();
}

TEST(FrequencyVerification, BeamsFollowBeamTheory) {
  const double scale = std::sqrt(1000.0 / 1.0e4);  // sqrt(E I / (rho A L^4))
  // The lumped mesh of 20 elements (half masses at the ends, the element's rotary inertia)
  // lies below the continuum by less than these bounds for modes 1 to 3: cantilever 0.3 %,
  // 1 %, 2 %; simply supported 0.1 %, 0.3 %, 1 %.
  const double cantileverBound[3] = {3e-3, 1e-2, 2e-2}, simpleBound[3] = {1e-3, 3e-3, 1e-2};
  {
    const DeckRun r = RunDeck("freq_cantilever", BeamLine(1, "3 40 1e-10 0 0 1", "1,0,111111\n"), "40,40,240,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const double beta[3] = {1.87510407, 4.69409113, 7.85475744};
    for (int i = 0; i < 3; ++i)
      Record({"beam", "cantilever, 20 elements, lumped mass", "bending frequency " + std::to_string(i + 1),
              EigValue(r, i + 1), beta[i] * beta[i] * scale, cantileverBound[i], kBeamVibration});
    EXPECT_EQ(Count(r.Listing, "WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS"), 0u);
  }
  {
    const DeckRun r = RunDeck("freq_simply", BeamLine(1, "3 40 1e-10 0 0 1", "1,0,010000\n21,0,010000\n"),
                              "40,40,240,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    for (int i = 0; i < 3; ++i)
      Record({"beam", "simply supported, 20 elements, lumped mass", "bending frequency " + std::to_string(i + 1),
              EigValue(r, i + 1), (i + 1) * (i + 1) * kPi * kPi * scale, simpleBound[i], kBeamVibration});
  }
  {
    // Two iterations are not enough for 1e-10: the warning, and the final pass is stored.
    const DeckRun r = RunDeck("freq_miter", BeamLine(1, "3 2 1e-10 0 0 1", "1,0,111111\n"), "40,40,240,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_EQ(Count(r.Listing, "WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS"), 1u);
    EXPECT_EQ(Count(r.Listing, "ITERATION  NUMBER               ERROR NORM"), 1u);
    EXPECT_NEAR(EigValue(r, 1), 1.87510407 * 1.87510407 * scale, 1e-2 * scale);
  }
}

TEST(FrequencyVerification, RefusedRunsEndAsErrors) {
  {
    // No density: no mass.
    const std::string deck = Chain(2, "1,1,0,0,0,0,5,0,0,0", "2 20 1e-10 0 0 0", "", 0.0);
    const DeckRun r = RunDeck("freq_nomass", deck, "10,10,60,16000,8");
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Listing.find(" STOP - Mass equal to zero "), std::string::npos) << r.Listing;
  }
  {
    // A spectrum of more than 50 modes, and a spectral quantity other than 0, 1, 2.
    for (const char* line : {"51 0.05 1 0 0 0 0", "2 0.05 1 0 0 3 0"}) {
      const DeckRun r = RunDeck("spec_refused", Chain(2, "4,1,0,0,0,0,5,0,0,0", line), "10,10,60,16000,8");
      EXPECT_NE(r.Status, 0) << line;
      EXPECT_NE(r.Capture.find(" STOP - "), std::string::npos) << line << r.Capture;
    }
  }
}

// The single oscillator (w = 10, m = 1) under a base spectrum: one mode, so the response is the
// modal one, S / w^2, S / w or S by the spectral quantity.
std::string SpectrumDeck(int quantity, int favoured, const std::string& curves, int cases = 0) {
  std::ostringstream line;
  line << "1 0.03 1 0 0 " << quantity << " " << favoured;
  std::string extra = "*CURVE\n" + curves;
  for (int c = 1; c <= cases; ++c)
    extra += "*LOADS," + std::to_string(c) + "\n#FORCES 0,0,0,0,0,0\n2,0," + std::to_string(10 * c) + ",0,0,0,0,0,0,0\n";
  return Chain(1, "4,1,0,0,0,0,5,0,0,0", line.str(), extra);
}

TEST(SpectrumVerification, SingleOscillatorTakesTheSpectralValue) {
  // Curve 1: S = 50 + 10 w; at w = 10, S = 150.
  const std::string one = "#SPECTRUM 1,2,0.02\n0,50,20,250,0,0\n";
  const double expect[3] = {150.0 / 100.0, 150.0 / 10.0, 150.0};
  const char* what[3] = {"acceleration spectrum S / w^2", "velocity spectrum S / w", "displacement spectrum S"};
  for (int q = 0; q < 3; ++q) {
    const DeckRun r = RunDeck("spec_single", SpectrumDeck(q, 0, one), "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    // Case slot 51 of ".DIS" names the spectrum block.
    const int64_t N = At<int32_t>(r.Dis, 1);
    ASSERT_EQ(At<int32_t>(r.Dis, 4 * N + 41 + 4 * 50), 4 * N + 245);
    Record({"truss", "1 bar, lumped mass", what[q], r.Displacement(2, 0, 1), expect[q], 1e-12, kSpectrum});
    EXPECT_NE(r.Listing.find("R E S P O N S E     S P E C T R U M   (LOAD CASE 51)"), std::string::npos);
    EXPECT_NE(r.Listing.find("TIME FOR RESPONSE SPECTRUM ANALYSIS . . . . . . .  = "), std::string::npos);
  }
  {
    // Two curves at dampings 0.02 and 0.05 (given in descending order), taken at 0.03.
    const std::string two = "#SPECTRUM 1,2,0.05\n0,200,20,200,0,0\n#SPECTRUM 2,2,0.02\n0,100,20,100,0,0\n";
    const DeckRun r = RunDeck("spec_two", SpectrumDeck(2, 0, two), "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"truss", "1 bar, lumped mass", "spectrum interpolated in damping", r.Displacement(2, 0, 1),
            100.0 + 100.0 / 3.0, 1e-12, kSpectrum});
  }
  {
    // The favoured mode gives its signs; with NUMLC = 3 the static cases follow on the same
    // factorisation: u = F / k.
    const DeckRun r = RunDeck("spec_cases", SpectrumDeck(0, 1, one, 2), "10,10,60,16000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const double mode = EigVector(r, 1, 1);
    EXPECT_NEAR(r.Displacement(2, 0, 1), mode < 0 ? -1.5 : 1.5, 1e-12);
    EXPECT_NE(r.Listing.find("LINEAR ANALYSIS LOAD CASE NUMBER =   1"), std::string::npos) << r.Listing;
    EXPECT_NE(r.Listing.find("LINEAR ANALYSIS LOAD CASE NUMBER =   2"), std::string::npos);
    Record({"truss", "1 bar", "static case after the spectrum F / k", r.Displacement(2, 0, 2), 0.1, 1e-12, kOscillator});
    Record({"truss", "1 bar", "static case after the spectrum F / k", r.Displacement(2, 0, 3), 0.2, 1e-12, kOscillator});
  }
}

// A column of 8 beam elements along x, a unit compressive end load. E = 1000, A = 1,
// Iy = 2 (weaker), Iz = 5, L = 10.
std::string Column(const std::string& supports, const std::string& continuation, double load = -1.0) {
  std::vector<double> g(21, 0.0);
  g[0] = 1.0;
  g[1] = 2.0;
  g[2] = 5.0;
  g[3] = 1.0;
  g[4] = 1.0;
  g[16] = 3.0;
  std::ostringstream s;
  s << "*TITLE\nColumn\n*CONTROL,2,1,0,0,0,0,5,0,0,0\n" << continuation << "\n*NODES\n1,0,0,0,0,9,1,1.25,0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n" << supports << Material(1, 1000.0, 0.3) << PropertyBlock(1, g);
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2,8,1,1\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n9,0," << load << ",0,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

TEST(BucklingVerification, EulerColumns) {
  const double EI = 1000.0 * 2.0, L = 10.0;
  {
    const DeckRun r = RunDeck("buck_pinned", Column("1,0,111100\n9,0,011000\n", "50 1e-10 0"), "20,20,120,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"beam", "pinned column, 8 elements", "Euler load pi^2 E I / L^2 (weaker axis)", BukFactor(r),
            kPi * kPi * EI / (L * L), 1e-3, kEuler});
    EXPECT_NE(r.Listing.find("BUCKLING EIGENVALUE  =   "), std::string::npos);
    EXPECT_NE(r.Listing.find(" ITERATION NUMBER      EIGENVALUE        ERROR NORM"), std::string::npos);
    EXPECT_EQ(Count(r.Listing, "WARNING - NO CONVERGENCE"), 0u);
    // The weaker axis bends in x-z: the mode moves along z only.
    EXPECT_GT(std::fabs(BukMode(r, 5, 2)), 0.1);
    EXPECT_LT(std::fabs(BukMode(r, 5, 1)), 1e-4);
  }
  {
    const DeckRun r = RunDeck("buck_cantilever", Column("1,0,111111\n", "50 1e-10 1"), "20,20,120,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    Record({"beam", "fixed-free column, 8 elements", "Euler load pi^2 E I / 4 L^2 (weaker axis)", BukFactor(r),
            kPi * kPi * EI / (4 * L * L), 1e-3, kEuler});
    // IPMS 1: no mode table, but the mode is stored.
    EXPECT_EQ(Count(r.Listing, " M O D E    S H A P E"), 0u);
    EXPECT_GT(std::fabs(BukMode(r, 9, 2)), 0.1);
  }
  {
    // One iteration: one history line, the warning and the first Rayleigh quotient.
    const DeckRun r = RunDeck("buck_miter", Column("1,0,111100\n9,0,011000\n", "1 1e-10 0"), "20,20,120,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_EQ(Count(r.Listing, "WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS"), 1u);
    EXPECT_NE(r.Listing.find("         1           "), std::string::npos);
    EXPECT_EQ(r.Listing.find("         2           "), std::string::npos);
    EXPECT_GT(BukFactor(r), 0.0);
  }
  {
    // No load: no stresses, no geometric stiffness; the factor is zero after MITER.
    const DeckRun r = RunDeck("buck_free", Column("1,0,111100\n9,0,011000\n", "3 1e-10 0", 0.0) , "20,20,120,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    EXPECT_EQ(Count(r.Listing, "WARNING - NO CONVERGENCE IN THE MAXIMUM ITERATIONS"), 1u);
    EXPECT_EQ(BukFactor(r), 0.0);
    EXPECT_FALSE(std::signbit(BukFactor(r)));
  }
}

TEST(BucklingVerification, BarOnASpringReportsTheNegatedQuotient) {
  // A bar from the fixed node 1 to node 2 under the end load P = 1 (compression), held across
  // by a bar of stiffness 2.5 to the fixed node 3: K_yy = 2.5, Kg_yy = -P / L = -1, so the
  // quotient is -2.5 and the load factor 2.5.
  std::ostringstream s;
  s << "*TITLE\nBar on a spring\n*CONTROL,2,1,0,0,0,0,5,0,0,0\n20 1e-12 0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n3,0,111111\n" << Material(1, 100.0, 0.3) << Material(2, 2.5, 0.3)
    << PropertyBlock(1, {1.0});
  s << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n#TRUSS 2,2,2,1,0,0,0,0,0\n2,2,3,0,0,0\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,-1,0,0,0,0,0,0,0\n*END\n";
  const DeckRun r = RunDeck("buck_spring", s.str(), "10,10,60,16000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  Record({"truss", "bar on a spring", "load factor k L / P", BukFactor(r), 2.5, 1e-12, "Rigid bar on a lateral spring"});
  EXPECT_NE(r.Listing.find("BUCKLING EIGENVALUE  =     0.2500000E+01"), std::string::npos) << r.Listing;
  EXPECT_NEAR(std::fabs(BukMode(r, 2, 1)), 1.0, 1e-12);
}

}  // namespace

namespace {

// A grid of beams in the x-y plane, nx x ny panels of 0.5, node (i, j) numbered i (ny + 1) + j + 1:
// its profile needs several blocks in a small work array. Edge x = 0 is held; with `load` the
// edge x = nx / 2 is pushed along -x (a buckling run), otherwise the grid vibrates.
std::string Grid(int nx, int ny, int modex, const std::string& continuation, bool load) {
  std::vector<double> g(21, 0.0);
  g[0] = 1.0;
  g[1] = 2.0;
  g[2] = 5.0;
  g[3] = 1.0;
  g[4] = 1.0;
  g[16] = 3.0;
  auto node = [&](int i, int j) { return i * (ny + 1) + j + 1; };
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nGrid\n*CONTROL," << modex << ",1,1,1,0,0,5,0,0,0\n" << continuation << "\n*NODES\n";
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) s << node(i, j) << ",0," << 0.5 * i << "," << 0.5 * j << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n";
  for (int j = 0; j <= ny; ++j) s << node(0, j) << ",0," << (load ? "111100" : "111111") << "\n";
  if (load)
    for (int j = 0; j <= ny; ++j) s << node(nx, j) << ",0,011000\n";
  s << Material(1, 1000.0, 0.3, 1.0) << PropertyBlock(1, g) << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) {
      if (i < nx) s << ++e << "," << node(i, j) << "," << node(i + 1, j) << "\n";
      if (j < ny) s << ++e << "," << node(i, j) << "," << node(i, j + 1) << "\n";
    }
  if (load) {
    s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
    for (int j = 0; j <= ny; ++j) s << node(nx, j) << ",0,-1,0,0,0,0,0,0,0\n";
  }
  s << "*END\n";
  return s.str();
}

int StiffnessBlocks(const std::string& listing) {
  const size_t at = listing.find("(NBK) =");
  return at == std::string::npos ? 0 : std::atoi(listing.c_str() + at + 7);
}

TEST(EigenBlocks, SeveralStiffnessBlocksGiveTheSameResultsAsOne) {
  const int nx = 60, ny = 12;
  const int nodes = (nx + 1) * (ny + 1), elements = nx * (ny + 1) + (nx + 1) * ny;
  const std::string sizes = std::to_string(nodes) + "," + std::to_string(elements) + "," + std::to_string(6 * nodes) + ",16000,";
  const char* memory = std::getenv("QZ_EIGEN_BLOCKS_MB");
  const std::string small = memory ? memory : "4";
  {
    const std::string deck = Grid(nx, ny, 1, "3 40 1e-10 0 0 1", false);
    const DeckRun one = RunDeck("eig_one_block", deck, sizes + "200");
    const DeckRun several = RunDeck("eig_blocks", deck, sizes + small);
    ASSERT_EQ(one.Status, 0) << one.Capture;
    ASSERT_EQ(several.Status, 0) << several.Capture;
    EXPECT_EQ(StiffnessBlocks(one.Listing), 1);
    EXPECT_GE(StiffnessBlocks(several.Listing), 2);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(EigValue(several, i), EigValue(one, i), 1e-9 * EigValue(one, i)) << i;
    // Too little room for the subspace vectors beside the blocks.
    const DeckRun refused = RunDeck("eig_no_room", Grid(nx, ny, 1, "40 40 1e-10 0 0 1", false), sizes + small);
    EXPECT_NE(refused.Status, 0);
    EXPECT_NE(refused.Listing.find(" EXCEEDS THE LIMITATION "), std::string::npos);
    EXPECT_NE(refused.Capture.find(" STOP - not enough memory to solve this problem"), std::string::npos);
  }
  {
    const std::string deck = Grid(nx, ny, 2, "60 1e-10 1", true);
    const DeckRun one = RunDeck("buk_one_block", deck, sizes + "200");
    const DeckRun several = RunDeck("buk_blocks", deck, sizes + small);
    ASSERT_EQ(one.Status, 0) << one.Capture;
    ASSERT_EQ(several.Status, 0) << several.Capture;
    EXPECT_GE(StiffnessBlocks(several.Listing), 2);
    EXPECT_GT(BukFactor(one), 0.0);
    EXPECT_NEAR(BukFactor(several), BukFactor(one), 1e-9 * BukFactor(one));
  }
}

}  // namespace
