// Dynamic analysis by direct time integration (Newmark trapezoidal rule) against closed-form
// answers: input file in, listing and ".DYS" out, through the engine's whole analysis driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine/Dynamc.h"
#include "engine/Input.h"
#include "verification.h"

namespace {

namespace fs = std::filesystem;
using enginetest::At;

constexpr double kPi = 3.14159265358979323846;

struct DynamicRun {
  fs::path dir;
  int status = -1;
  std::string capture, listing;
  std::vector<unsigned char> dys;
  int Neq() const { return At<int32_t>(dys, 1 + 5 * 4); }
  int64_t IndexEntry(int step) const {
    const int64_t at = At<int32_t>(dys, 1 + 7 * 4);
    return At<int32_t>(dys, static_cast<size_t>(at + 4 * (step - 1)));
  }
  // Vector k (0 U, 1 V, 2 A) of a stored step, equation e (1-based); NaN when not stored.
  double Stored(int step, int k, int e = 1) const {
    const int64_t at = IndexEntry(step);
    if (at < 1) return std::nan("");
    return At<double>(dys, static_cast<size_t>(at + 8 * (static_cast<int64_t>(k) * Neq() + e - 1)));
  }
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = listing.find(text); at != std::string::npos; at = listing.find(text, at + 1)) ++n;
    return n;
  }
};

DynamicRun RunModel(const std::string& name, const std::string& input, const std::string& sizes = "10,10,60,16,8") {
  DynamicRun r;
  r.dir = testsupport::ScratchPath("qz_newmark_" + name);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  r.status = enginetest::RunEngineInFolder(r.dir.string(), (r.dir / "model").string(), sizes, input, &r.capture);
  r.listing = enginetest::RunListing(r.dir.string(), (r.dir / "model").string(), r.status);
  r.dys = enginetest::ReadBytes(r.dir / "model.DYS");
  fs::remove_all(r.dir);
  return r;
}

const char* kTrapezoidal =
    "Newmark trapezoidal rule on u'' + w^2 u = 0: u_n = cos(2n atan(w dt / 2)) (Hughes, The Finite "
    "Element Method, 1987, sec. 9.3)";

// One-mass oscillator along x: a bar of stiffness k = E A / L = 100 from the fixed node 1 to
// node 2, whose lumped mass is rho A L / 2 = 1, so w = 10 rad/s.
struct Oscillator {
  double t0 = 0.0, t1 = 1.0;
  int steps = 100;
  double alpha = 0.0, beta = 0.0;
  std::string print = "*PRINT,1,1,1,0\n";
  std::string initial = "*INITIAL\n#DISPLACEMENT\n2,1,0,0\n#ACCELERATION\n2,-100,0,0\n";
  std::string loads, curves;
  // The stiffness and mass of the model: a bar with a density, or a spring with a mass element.
  std::string body =
      "*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n";

  std::string Input() const {
    std::ostringstream s;
    s.precision(17);
    s << "*TITLE\nOscillator\n*CONTROL,3,1,1,0,0,0,5,0,0,0\n"
      << t0 << " " << t1 << " " << steps << " " << alpha << " " << beta << "\n"
      << print << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
      << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n" << body;
    if (!loads.empty()) s << "*LOADS,1\n" << loads;
    s << "*CURVE\n" << curves << initial << "*END\n";
    return s.str();
  }
};

// The trapezoidal rule step by step on the single equation (k, m, c), as the recurrence is
// written down: returns U, V, A after each step.
struct Recurrence {
  std::vector<double> U, V, A;
};
Recurrence NewmarkByHand(double k, double m, double c, double dt, int steps, double u0, double v0, double a0,
                         double (*force)(double)) {
  const double A0 = 4 / (dt * dt), A1 = 2 / dt, A2 = 4 / dt;
  const double kh = k + A0 * m + A1 * c;
  Recurrence r;
  double u = u0, v = v0, a = a0;
  for (int n = 1; n <= steps; ++n) {
    const double t = n * dt;
    const double rh = force(t) + m * (A0 * u + A2 * v + a) + c * (A1 * u + v);
    const double un = rh / kh;
    const double an = A0 * (un - u) - A2 * v - a;
    v = v + dt / 2 * (a + an);
    a = an;
    u = un;
    r.U.push_back(u);
    r.V.push_back(v);
    r.A.push_back(a);
  }
  return r;
}

double HarmonicForce(double t) { return 50.0 * std::sin(7.0 * t); }

// Free vibration from u0 = 1 with the consistent acceleration -w^2 u0: the trapezoidal rule
// gives u_n = cos(2 n atan(w dt / 2)) exactly (Hughes, The Finite Element Method, sec. 9.3:
// the rule is unconditionally stable, amplitude-preserving, with the period elongated by
// w_h dt = 2 atan(w dt / 2)). Reference values for w = 10, dt = 0.01; tolerance 1e-6.
// The same oscillator is built twice: a bar of density 2 (lumped mass rho A L / 2), and a spring
// of axial stiffness 100 with a mass element of 1 at its free end.
TEST(DynamicNewmark, UndampedOscillatorFollowsTheTrapezoidalPhase) {
  const char* const springAndMass =
      "*GPROP,1,2\n100 0\n*GPROP,2,6\n1 1 1 0 0 0\n*ELEMENTS\n#SPRING 1 2 0 1 0 0 0 0 0\n1 1 2\n"
      "#MASS 2 1 0 2 0 0 0 0 0\n2 2\n";
  for (const bool spring : {false, true}) {
    SCOPED_TRACE(spring ? "spring and mass element" : "bar with density");
    Oscillator o;
    if (spring) o.body = springAndMass;
    const DynamicRun r = RunModel(spring ? "free_spring" : "free", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    ASSERT_EQ(r.Neq(), 1);
    struct Case {
      int step;
      double u;
    };
    const Case cases[] = {{25, -0.799897}, {50, 0.279670}, {100, -0.843569}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.step);
      EXPECT_NEAR(r.Stored(c.step, 0), c.u, 1e-6);
      const double exact = std::cos(2 * c.step * std::atan(10 * 0.01 / 2));
      char quantity[64];
      std::snprintf(quantity, sizeof quantity, "free vibration u at step %d (w = 10, dt = 0.01)", c.step);
      verification::Record({"Newmark", spring ? "spring and mass element" : "bar with density", quantity,
                            r.Stored(c.step, 0), exact, 1e-10, kTrapezoidal});
    }
  }
  Oscillator o;
  const DynamicRun r = RunModel("free", o.Input());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  // No numerical damping: k u^2 + m v^2 stays k u0^2 = 100 at every step (to round-off).
  for (int n = 1; n <= 100; ++n) {
    const double u = r.Stored(n, 0), v = r.Stored(n, 1), a = r.Stored(n, 2);
    ASSERT_NEAR(100 * u * u + v * v, 100.0, 1e-9) << n;
    ASSERT_NEAR(a, -100 * u, 1e-8) << n;   // equilibrium m a + k u = 0 holds at each step
  }
  // The listing: the control block, initial tables at step 0 and the tables of every step.
  for (const char* line : {"D Y N A M I C    A N A L Y S I S   ", "(NEWMARK DIRECT TIME INTEGRATION)",
                           "STARTING TIME . . . . . . . . . . . . . . . . =   0.0000E+00",
                           "ENDING TIME . . . . . . . . . . . . . . . . . =   0.1000E+01",
                           "NUMBER OF TIME STEPS  . . . . . . . . . . . . =       100",
                           "TIME INCREMENTS . . . . . . . . . . . . . . . =   0.1000E-01",
                           "NEWMARK CONSTANT DELTA  . . . . . . . . . . . =   0.5000E+00",
                           "NEWMARK CONSTANT BETA . . . . . . . . . . . . =   0.2500E+00",
                           "DAMPING CONSTANT ALPHA (C=ALPHA*M+BETA*K) . . =   0.0000E+00",
                           "DAMPING CONSTANT BETA . . . . . . . . . . . . =   0.0000E+00",
                           " DISPLACEMENTS  AT  TIME =   0.0000E+00 ,STEP =     0",
                           " ACCELERATIONS  AT  TIME =   0.0000E+00 ,STEP =     0",
                           " DISPLACEMENTS  AT  TIME =   0.1000E+01 ,STEP =   100",
                           "TIME FOR DIRECT TIME INTEGRATION  . . . . . . . .  = "})
    EXPECT_NE(r.listing.find(line), std::string::npos) << line;
  EXPECT_EQ(r.Count(" DISPLACEMENTS  AT  TIME = "), 101u);
  EXPECT_EQ(r.Count(" VELOCITIES     AT  TIME = "), 100u);   // no initial velocities given
  EXPECT_EQ(r.Count(" ACCELERATIONS  AT  TIME = "), 101u);
  EXPECT_EQ(r.listing.find("STOP"), std::string::npos);
}

// Without given initial accelerations the rule starts from those that balance the initial
// load, m A0 = R(t0) - C V0 - K U0. Then a free vibration from u0 = 1 follows the trapezoidal
// phase u_n = cos(2 n atan(w dt / 2)), and a force of 50 applied at t0 without a curve (a
// suddenly applied load, from rest) gives u_n = (P / k) (1 - cos(2 n atan(w dt / 2))): both to
// round-off, with every step as the recurrence started from that acceleration.
TEST(DynamicNewmark, StartFromTheAccelerationThatBalancesTheInitialLoad) {
  struct Case {
    const char* name;
    const char* initial;
    const char* loads;
    double u0, P;
  };
  const Case cases[] = {
      {"free vibration from u0 = 1, no initial acceleration given", "*INITIAL\n#DISPLACEMENT\n2,1,0,0\n", "", 1.0, 0.0},
      {"suddenly applied force P = 50 from rest, no time curve", "", "#FORCES 0,0,0,0,0,0\n2,0,50,0,0,0,0,0\n", 0.0, 50.0},
      {"u0 = 1 and P = 50 together, no initial acceleration given", "*INITIAL\n#DISPLACEMENT\n2,1,0,0\n",
       "#FORCES 0,0,0,0,0,0\n2,0,50,0,0,0,0,0\n", 1.0, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Oscillator o;
    o.initial = c.initial;
    o.loads = c.loads;
    o.print = "*PRINT,1,0,0,0\n";
    const DynamicRun r = RunModel("start", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    ASSERT_EQ(r.Neq(), 1);
    static double P;
    P = c.P;
    const Recurrence h = NewmarkByHand(100, 1, 0, 0.01, 100, c.u0, 0, c.P - 100 * c.u0, [](double) { return P; });
    for (int n = 1; n <= 100; ++n) ASSERT_NEAR(r.Stored(n, 0), h.U[n - 1], 1e-12) << n;
    const double phase = 2 * 100 * std::atan(10 * 0.01 / 2);
    const double exact = c.P / 100 + (c.u0 - c.P / 100) * std::cos(phase);
    verification::Record({"Newmark", "bar with density", std::string(c.name) + ": u at t = 1 (w = 10, dt = 0.01)",
                          r.Stored(100, 0), exact, 1e-10, kTrapezoidal});
  }
}

// The same oscillator under a harmonic force 50 sin(7 t) (amplitude 50 on curve type 1 with c1 = 1, c2 = 7) with
// stiffness-proportional damping beta = 0.01 (c = beta k = 1) and Rayleigh alpha = 0.5
// (c += alpha m): every stored step equals the recurrence of the rule written out by hand
// (tolerance 1e-12 relative), and the motion tends to the closed-form steady state.
TEST(DynamicNewmark, HarmonicForceWithDampingMatchesTheRecurrence) {
  Oscillator o;
  o.t1 = 20.0;
  o.steps = 2000;
  o.alpha = 0.5;
  o.beta = 0.01;
  o.initial = "";
  o.loads = "#FORCES 1,0,0,0,0,0\n2,0,50,0,0,0,0,0\n";
  o.curves = "#TIME 1 1 0\n1,7,0,0,0,0,0\n";
  o.print = "*PRINT,1,0,0,0\n";
  const DynamicRun r = RunModel("harmonic", o.Input());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  const double c = 0.5 * 1 + 0.01 * 100;
  const Recurrence h = NewmarkByHand(100, 1, c, 0.01, 2000, 0, 0, 0, HarmonicForce);
  for (int n = 1; n <= 2000; ++n) {
    const double scale = 1.0 + std::fabs(h.A[n - 1]);
    ASSERT_NEAR(r.Stored(n, 0), h.U[n - 1], 1e-12 * scale) << n;
    ASSERT_NEAR(r.Stored(n, 1), h.V[n - 1], 1e-11 * scale) << n;
    ASSERT_NEAR(r.Stored(n, 2), h.A[n - 1], 1e-10 * scale) << n;
  }
  // Steady state of m u'' + c u' + k u = F sin(W t): amplitude F / sqrt((k - m W^2)^2 + (c W)^2)
  // = 50 / sqrt(51^2 + 10.5^2) = 0.9605; after 20 s (decay exp(-c t / 2m) = 3e-7) the peaks of
  // the last period match it to 1 % (the rule's period error at W dt = 0.07 is 0.04 %).
  double peak = 0;
  for (int n = 2000 - 90; n <= 2000; ++n) peak = std::max(peak, std::fabs(r.Stored(n, 0)));
  EXPECT_NEAR(peak, 50 / std::sqrt(51.0 * 51.0 + 10.5 * 10.5), 0.01);
  verification::Record({"Newmark", "bar with density, 2000 steps", "steady amplitude under 50 sin 7t, damped",
                        peak, 50 / std::sqrt(51.0 * 51.0 + 10.5 * 10.5), 0.011,
                        "F / sqrt((k - m W^2)^2 + (c W)^2) (Clough & Penzien, Dynamics of Structures)"});
  EXPECT_NE(r.listing.find("DAMPING CONSTANT BETA . . . . . . . . . . . . =   0.1000E-01"), std::string::npos);
  EXPECT_EQ(r.Count(" VELOCITIES     AT  TIME = "), 0u);
}

// A linear time curve scales the force, including before its first point (extrapolation);
// a force on a curve that does not exist takes the factor 0.0 and the listing names it once.
TEST(DynamicNewmark, ForceCurvesAndAMissingCurve) {
  struct Case {
    const char* name;
    std::string forces, curves;
    double slope;          // the force is slope * t
    const char* warning;   // the listing's one line about the curve, or none
  };
  const Case cases[] = {
      {"ramp", "#FORCES 2,0,0,0,0,0\n2,0,10,0,0,0,0,0\n", "#TIME 2 0 2\n1,1,2,2,\n", 10.0, nullptr},
      {"missing", "#FORCES 9,0,0,0,0,0\n2,0,10,0,0,0,0,0\n", "", 0.0, " Warning - Time curve 9 cannot be evaluated"},
      {"beyond", "#FORCES 40,0,0,0,0,0\n2,0,10,0,0,0,0,0\n", "", 0.0, " Warning - Time curve 40 cannot be evaluated"},
      {"one point", "#FORCES 3,0,0,0,0,0\n2,0,10,0,0,0,0,0\n", "#TIME 3 0 1\n1,1,\n", 0.0,
       " Warning - Time curve 3 cannot be evaluated"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Oscillator o;
    o.initial = "";
    o.loads = cs.forces;
    o.curves = cs.curves;
    o.steps = 50;
    o.t1 = 0.5;
    const DynamicRun r = RunModel(cs.name, o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    static double slope = 0;
    slope = cs.slope;
    const Recurrence h = NewmarkByHand(100, 1, 0, 0.01, 50, 0, 0, 0, [](double t) { return slope * t; });
    for (int n = 1; n <= 50; ++n) ASSERT_NEAR(r.Stored(n, 0), h.U[n - 1], 1e-14) << n;
    EXPECT_EQ(r.Count(" Warning - Time curve "), cs.warning ? 1u : 0u);
    if (cs.warning) {
      EXPECT_EQ(r.Count(cs.warning), 1u);
    } else {
      EXPECT_GT(std::fabs(r.Stored(50, 0)), 1e-3);
    }
  }
}

// A prescribed displacement that follows a curve: the stored displacement of every step is
// the curve value times the amplitude, and its amplitude never acts as a force.
TEST(DynamicNewmark, PrescribedDisplacementFollowsItsCurve) {
  Oscillator o;
  o.initial = "";
  o.steps = 20;
  o.t1 = 0.2;
  o.loads = "#DYDISP,1,0,0,0,0,0\n2,0,0.01,0,0,0,0,0\n";
  o.curves = "#TIME 1 0 2\n0,0,1,1,\n";
  const DynamicRun r = RunModel("pdisp", o.Input());
  ASSERT_EQ(r.status, 0) << r.capture << r.listing;
  for (int n = 1; n <= 20; ++n) ASSERT_NEAR(r.Stored(n, 0), 0.01 * n * 0.01, 1e-15) << n;
}

// The step index: a storing interval of 10 over 1000 steps names steps 1, 11, ... 991; an
// interval of 0 stores and prints nothing; more steps than the index holds are stored up to
// its end and the listing says so.
TEST(DynamicNewmark, StepIndexAndPrintIntervals) {
  {
    Oscillator o;
    o.steps = 1000;
    o.t1 = 10.0;
    o.print = "*PRINT,10,0,0,0\n";
    const DynamicRun r = RunModel("interval10", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    for (int s = 1; s <= 1001; ++s) {
      const bool named = s <= 991 && (s - 1) % 10 == 0;
      ASSERT_EQ(r.IndexEntry(s) >= 1, named) << s;
    }
    EXPECT_NEAR(r.Stored(991, 0), std::cos(2 * 991 * std::atan(0.05)), 1e-9);
    // Tables at 10, 20, ... 1000 and the initial one; no velocity or acceleration tables
    // beyond the initial acceleration.
    EXPECT_EQ(r.Count(" DISPLACEMENTS  AT  TIME = "), 101u);
    EXPECT_EQ(r.Count(" VELOCITIES     AT  TIME = "), 0u);
    EXPECT_EQ(r.Count(" ACCELERATIONS  AT  TIME = "), 1u);
  }
  {
    Oscillator o;
    o.print = "*PRINT,0,0,0,0\n";
    o.initial = "";
    o.loads = "#FORCES 0,0,0,0,0,0\n2,0,1,0,0,0,0,0\n";
    const DynamicRun r = RunModel("interval0", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    EXPECT_EQ(r.Count("  AT  TIME = "), 0u);
    for (int s = 1; s <= 100; ++s) ASSERT_EQ(r.IndexEntry(s), 0) << s;
  }
  {
    Oscillator o;
    o.steps = 20500;
    o.t1 = 205.0;
    o.print = "*PRINT,1,0,0,0\n";
    const DynamicRun r = RunModel("overflow", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    EXPECT_NE(r.listing.find(" Warning - The step index of the result file names 20000 of the 20500 steps to be stored"),
              std::string::npos);
    EXPECT_NEAR(r.Stored(20000, 0), std::cos(2 * 20000 * std::atan(0.05)), 1e-8);
    // Nothing lies behind the last block the index names.
    EXPECT_EQ(static_cast<int64_t>(r.dys.size()), r.IndexEntry(20000) + 24);
  }
}

// One step when the step count is 0 (dt = t1 - t0); the constants of dt = 0.01; a run whose
// ending time is not after its starting time stops when the control line is read.
TEST(DynamicNewmark, StepCountConstantsAndAnEmptyInterval) {
  {
    Oscillator o;
    o.steps = 100;
    const DynamicRun r = RunModel("constants", o.Input());
    ASSERT_EQ(r.status, 0);
    const double expect[8] = {40000, 200, 400, 1, 1, 0, 0.005, 0.005};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(DynamicControl.A[i], expect[i], 1e-9 * std::max(1.0, expect[i])) << i;
  }
  {
    Oscillator o;
    o.steps = 0;
    o.t1 = 0.01;
    const DynamicRun r = RunModel("onestep", o.Input());
    ASSERT_EQ(r.status, 0) << r.capture << r.listing;
    EXPECT_NE(r.listing.find("NUMBER OF TIME STEPS  . . . . . . . . . . . . =         1"), std::string::npos);
    EXPECT_DOUBLE_EQ(DynamicControl.DeltaT, 0.01);
    EXPECT_NEAR(r.Stored(1, 0), std::cos(2 * std::atan(0.05)), 1e-12);
    EXPECT_EQ(r.IndexEntry(2), 0);
  }
  for (double t1 : {0.0, -1.0}) {
    SCOPED_TRACE(t1);
    Oscillator o;
    o.t1 = t1;
    const DynamicRun r = RunModel("nostep", o.Input());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.capture.find(" STOP - The time step of the dynamic analysis is below 1.0E-20"), std::string::npos)
        << r.capture;
  }
}

// A star of bars whose profile needs two blocks: the steps are those of the same model
// solved in one block (the factorised profile is gathered into memory from the block file).
TEST(DynamicNewmark, BlockedProfileGivesTheInMemoryAnswer) {
  const int nodes = 700;
  std::ostringstream s;
  s << "*TITLE\nStar\n*CONTROL,3,1,1,1,0,0,5,0,0,0\n0 0.1 10 0 0\n*PRINT,1,0,0,0\n*NODES\n";
  for (int i = 1; i <= nodes; ++i) s << i << ",0," << i - 1 << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n" << nodes << ",0,111111\n"
    << "*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int i = 2; i <= nodes; ++i) s << ++e << ",1," << i << ",0,0,0\n";        // hub to every node
  for (int i = 2; i < nodes; ++i) s << ++e << "," << i << "," << i + 1 << ",0,0,0\n";  // the chain
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n1,0,5,0,0,0,0,0\n*CURVE\n*END\n";
  // Sizes: nodes, elements, equations, total memory, work array (MB): 16 MB hold the profile
  // in one block, 4 MB do not.
  const std::string sizes = "710,1500,720,64,";
  const DynamicRun one = RunModel("star1", s.str(), sizes + "16");
  const DynamicRun two = RunModel("star2", s.str(), sizes + "4");
  ASSERT_EQ(one.status, 0) << one.capture;
  ASSERT_EQ(two.status, 0) << two.capture;
  EXPECT_NE(one.listing.find("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =        1"), std::string::npos);
  EXPECT_EQ(two.listing.find("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =        1"), std::string::npos);
  ASSERT_EQ(one.Neq(), nodes - 1);
  for (int n : {1, 5, 10})
    for (int eq : {1, 2, 350, nodes - 1}) {
      const double a = one.Stored(n, 0, eq), b = two.Stored(n, 0, eq);
      ASSERT_NEAR(a, b, 1e-12 * std::max(1e-30, std::fabs(a))) << n << " " << eq;
    }
  EXPECT_GT(std::fabs(one.Stored(10, 0, 1)), 0.0);
}

// A chain of bars too long for the integration vectors beside the stiffness blocks in a
// 6 MB work array (it holds the input tables, not the eight vectors of 30,000 equations
// after the first block slot): the run stops with a message instead of ending silently.
TEST(DynamicNewmark, NoRoomForTheIntegrationVectorsStops) {
  const int nodes = 30000;
  std::ostringstream s;
  s << "*TITLE\nChain\n*CONTROL,3,1,1,1,0,0,5,0,0,0\n0 1 10 0 0\n*NODES\n1,0,0,0,0," << nodes << ",1,1,0,0\n"
    << "*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n1,0,111111\n"
    << "*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n";
  for (int e = 1; e < nodes; ++e) s << e << "," << e << "," << e + 1 << ",0,0,0\n";
  s << "*CURVE\n*END\n";
  const DynamicRun r = RunModel("noroom", s.str(), "30010,30010,30010,64,6");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.capture.find(" STOP - not enough memory for the time integration"), std::string::npos) << r.capture;
  EXPECT_NE(r.listing.find(" STOP - not enough memory for the time integration"), std::string::npos);
}

// The curve routine itself: linear interpolation and extrapolation, the harmonic curve, and
// curves that cannot be evaluated leave the value alone.
TEST(CurveValue, InterpolationExtrapolationAndHarmonic) {
  const double x2[] = {0, 0, 1}, y2[] = {0, 0, 1};
  const double x4[] = {0, 0, 1, 2, 4}, y4[] = {0, 1, 3, 2, 6};
  struct Case {
    const double *x, *y;
    int n;
    double t, value;
  };
  const Case cases[] = {
      {x2, y2, 2, -0.5, -0.5},  // before the first point: along the first segment
      {x2, y2, 2, 2.0, 2.0},    // after the last point: along the last segment
      {x2, y2, 2, 0.25, 0.25},
      {x4, y4, 4, 0.0, 1.0},   {x4, y4, 4, 1.0, 3.0},  {x4, y4, 4, 1.5, 2.5},
      {x4, y4, 4, 3.0, 4.0},   {x4, y4, 4, 5.0, 8.0},  {x4, y4, 4, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    double v = 99;
    EXPECT_EQ(CurveValue(c.x, c.y, c.n, c.t, v), 1) << c.t;
    EXPECT_NEAR(v, c.value, 1e-15) << c.n << " at " << c.t;
  }
  // Harmonic: c1 = 1, c2 = 2 pi gives sin(2 pi t); the cosine and exponential terms too.
  const double h1[] = {0, 1, 2 * kPi, 0, 0, 0, 0, 0};
  const double h2[] = {0, 2, 3, 0.5, -1, 4, 0.25, -0.3};
  for (double t : {0.0, 0.125, 0.25, 0.7, -0.4}) {
    double v = 0;
    ASSERT_EQ(CurveValue(h1, nullptr, HarmonicCurve, t, v), 1);
    EXPECT_NEAR(v, std::sin(2 * kPi * t), 1e-15);
    ASSERT_EQ(CurveValue(h2, nullptr, HarmonicCurve, t, v), 1);
    EXPECT_NEAR(v, (2 * std::sin(3 * t + 0.5) - std::cos(4 * t + 0.25)) * std::exp(-0.3 * t), 1e-14);
  }
  // No value: one point, no points, a zero-width segment, abscissae turning back.
  const double xz[] = {0, 0, 1, 1, 2}, xb[] = {0, 0, 2, 1, 3};
  const struct {
    const double* x;
    int n;
  } bad[] = {{x2, 1}, {x2, 0}, {xz, 4}, {xb, 4}};
  for (const auto& b : bad)
    for (double t : {-1.0, 0.5, 1.5, 5.0}) {
      double v = 42;
      EXPECT_EQ(CurveValue(b.x, y4, b.n, t, v), 0);
      EXPECT_EQ(v, 42);
    }
}

// Within a step, each equation takes its own curve's value: curve numbers 1, 0, 1 in a row
// give curve 1, 1.0, curve 1; a curve that cannot be evaluated gives 0.0, never the factor of
// the equation before it.
TEST(CurveValue, StepFactorsPerEquation) {
  ResetInputTables();
  TimeCurves[1].Points = 2;
  TimeCurves[1].X[1] = 0;
  TimeCurves[1].X[2] = 1;
  TimeCurves[1].Y[1] = 0;
  TimeCurves[1].Y[2] = 4;
  TimeCurves[2].Points = 1;   // a single point: no value
  CurveStepCache cache;
  BeginCurveStep(cache, 0.5);
  const int codes[] = {1, 0, 1, 2, 1, -3, 31, 1, 40, 31, 2};
  const double expect[] = {2.0, 1.0, 2.0, 0.0, 2.0, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0};
  for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(CurveStepFactor(cache, codes[i]), expect[i]) << i;
  EXPECT_EQ(cache.Failures, 3);   // curves 2, 31 and 40, each once
  BeginCurveStep(cache, 0.25);
  EXPECT_EQ(CurveStepFactor(cache, 1), 1.0);
  EXPECT_EQ(CurveStepFactor(cache, 2), 0.0);
  EXPECT_EQ(CurveStepFactor(cache, 40), 0.0);
  EXPECT_EQ(cache.Failures, 3);   // named once per run
  double f = 7;
  EXPECT_EQ(TimeCurveFactor(3, 0.5, f), 0);   // no curve 3
  EXPECT_EQ(f, 0.0);
  ResetInputTables();
}

}  // namespace
