// The engine reads every "*TITLE" block that the main program writes back to the values that
// were typed: the "*CONTROL" words, the continuation data of each analysis and what the
// engine derives from it (Newmark constants, eigenvalue shift, spectrum factors, the switch
// of a heat run), and the problem title.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "readback_support.h"

namespace analysistest {
namespace {

class EngineReadBack : public ::testing::Test {
 protected:
  std::string folder;
  std::string output;

  void SetUp() override {
    char pattern[] = "/tmp/qel_readback_XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::create_directories(folder + "/project");
    AnalysisDriverEntry = InputOnlyAnalysisDriver;
  }
  void TearDown() override {
    AnalysisDriverEntry = InputOnlyAnalysisDriver;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // Writes the block of the typed lines as the input file (ended by "*END") and lets the
  // engine read it. 0 when the engine's run ended well.
  int ReadBack(std::initializer_list<const char*> lines, int unitSystem = 2) {
    std::vector<const char*> v(lines);
    block = TitleBlockOfLines(folder, v.data(), static_cast<int>(v.size()), unitSystem);
    EXPECT_FALSE(block.empty());
    const std::string project = folder + "/project/demo";
    Write(folder + "/SYS0001.000", "100 50 300 512 4\nqz_ana_z.QEL\nqz_ana_z\n" + project + "\n");
    Write(folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + project + "\n0\n");
    Write(folder + "/dspace.dat", "1234,5678\n");
    Write(folder + "/qz_ana_z.QEL", block + "*END\n");
    EngineRunOptions options;
    options.Folder = folder;
    options.Capture = &output;
    static std::FILE* sink = std::fopen("/dev/null", "w");
    options.Out = sink;
    return RunEngine(options);
  }

  std::string block;
};

TEST_F(EngineReadBack, StaticControlWords) {
  ASSERT_EQ(ReadBack({"STATIC 3 0 0 1 1 2 1 0.5"}), 0);
  const AnalysisControlRecord& c = AnalysisControl;
  EXPECT_EQ(c.MODEX, 0);
  EXPECT_EQ(c.IRENM, 0);
  EXPECT_EQ(c.ISTRS, 1);            // no stresses: the engine's "no"
  EXPECT_EQ(c.InputPrintFlag, 1);   // no details
  EXPECT_EQ(c.IPDLT, 1);
  EXPECT_EQ(c.IPSTF, 1);
  EXPECT_EQ(c.IHMDX, 2);            // heat coupling
  EXPECT_EQ(c.ITHSP, 3);            // heat step
  EXPECT_EQ(c.SoftSpringFlag, 1);
  EXPECT_DOUBLE_EQ(c.SoftSpringValue, 0.5);
  EXPECT_EQ(NonlinearControl.NonlinearFlag, 0);

  ASSERT_EQ(ReadBack({"STATIC 0 1 1 0 0 0 1 1e-9"}), 0);
  EXPECT_EQ(AnalysisControl.ISTRS, 0);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 0);
  EXPECT_DOUBLE_EQ(AnalysisControl.SoftSpringValue, 1e-9);
}

TEST_F(EngineReadBack, NonlinearStaticIsAStaticRunWithItsFlags) {
  ASSERT_EQ(ReadBack({"NSTATIC 1 0 10 2 30 0.001 0 2.5"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 0);
  const NonlinearControlRecord& n = NonlinearControl;
  EXPECT_EQ(n.NonlinearFlag, 1);
  EXPECT_EQ(n.MaterialNonlinear, 1);
  EXPECT_EQ(n.GeometricNonlinear, 0);
  EXPECT_EQ(n.NLSTP, 10);
  EXPECT_EQ(n.NAUTO, 2);
  EXPECT_EQ(n.ITERN, 30);
  EXPECT_DOUBLE_EQ(n.CTOL, 0.001);
  EXPECT_DOUBLE_EQ(n.StartTime, 0.0);
  EXPECT_DOUBLE_EQ(n.EndTime, 2.5);
  // All zeros: one step, the single-precision default tolerance, ending time 1.
  ASSERT_EQ(ReadBack({"NSTATIC 0 0 0 0 0 0 0 0"}), 0);
  EXPECT_EQ(NonlinearControl.NonlinearFlag, 0);
  EXPECT_EQ(NonlinearControl.NLSTP, 1);
  EXPECT_EQ(NonlinearControl.CTOL, static_cast<double>(1.0e-5f));
  EXPECT_EQ(NonlinearControl.EndTime, 1.0);
}

TEST_F(EngineReadBack, FrequencyAndItsShift) {
  ASSERT_EQ(ReadBack({"FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 1);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 0);
  EXPECT_EQ(AnalysisControl.IPSTF, 1);
  EXPECT_EQ(AnalysisControl.SoftSpringFlag, 1);
  const FrequencyControlRecord& f = FrequencyControl;
  EXPECT_EQ(f.NROOT, 10);
  EXPECT_EQ(f.MITER, 200);
  EXPECT_DOUBLE_EQ(f.RTOL, 1e-4);
  EXPECT_EQ(f.IFSH, 1);
  EXPECT_DOUBLE_EQ(f.FSHT, -3.0);
  EXPECT_DOUBLE_EQ(f.EigenShift, -9.0);
  EXPECT_EQ(f.IPMS, 0);   // mode shapes printed: the engine's "yes"
  // Without the shift flag the shift value is not used.
  ASSERT_EQ(ReadBack({"FREQUENCY 0 1 0 5 1 1 0.01 0 5 0 0"}), 0);
  EXPECT_EQ(AnalysisControl.ITHSP, 5);   // heat coupling travels in the eighth place
  EXPECT_DOUBLE_EQ(FrequencyControl.FSHT, 0.0);
  EXPECT_EQ(FrequencyControl.IPMS, 1);
}

TEST_F(EngineReadBack, Buckling) {
  ASSERT_EQ(ReadBack({"BUCKLING 2 1 1 1 0 3 15 1e-4 1"}, 4), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 2);
  EXPECT_EQ(AnalysisControl.ISTRS, 0);
  EXPECT_EQ(AnalysisControl.IPDLT, 1);
  EXPECT_EQ(AnalysisControl.ITHSP, 3);
  EXPECT_EQ(FrequencyControl.MITER, 15);
  EXPECT_DOUBLE_EQ(FrequencyControl.RTOL, 1e-4);
  EXPECT_EQ(FrequencyControl.IPMS, 0);
  EXPECT_NE(block.find(" 15 0.0001 0 4\n"), std::string::npos);   // the unit, not read
}

TEST_F(EngineReadBack, DynamicTimeStepAndNewmarkConstants) {
  ASSERT_EQ(ReadBack({"DYNAMIC 1 1 0 0 0 2.5 100 0.1 0.02"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 3);
  const DynamicControlRecord& d = DynamicControl;
  EXPECT_DOUBLE_EQ(d.StartTime, 0.0);
  EXPECT_DOUBLE_EQ(d.EndTime, 2.5);
  EXPECT_EQ(d.TimeSteps, 100);
  EXPECT_DOUBLE_EQ(d.DampingAlpha, 0.1);
  EXPECT_DOUBLE_EQ(d.DampingBeta, 0.02);
  const double dt = 2.5 / 100;
  EXPECT_DOUBLE_EQ(d.DeltaT, dt);
  ASSERT_EQ(d.ConstantsSet, 1);
  EXPECT_EQ(d.NewmarkDelta, 0.5);
  EXPECT_EQ(d.NewmarkBeta, 0.25);
  const double a[8] = {4 / (dt * dt), 2 / dt, 4 / dt, 1, 1, 0, dt / 2, dt / 2};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(d.A[i], a[i]) << "a" << i;
  // Ending before it starts: no constants, and the engine refuses the line.
  EXPECT_NE(ReadBack({"DYNAMIC 0 1 0 0 2 1 10 0 0"}), 0);
  EXPECT_EQ(DynamicControl.ConstantsSet, 0);
  EXPECT_NE(output.find(" STOP - The time step of the dynamic analysis is below 1.0E-20"), std::string::npos);
}

TEST_F(EngineReadBack, SpectrumFactorsAndItsLoadCase) {
  ASSERT_EQ(ReadBack({"SPEC 1 1 0 1 2 10 0.05 0.5 0.25 2 3"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 4);
  EXPECT_EQ(AnalysisControl.ISTRS, 0);
  EXPECT_EQ(FrequencyControl.NROOT, 10);
  const SpectrumControlRecord& s = SpectrumControl;
  EXPECT_DOUBLE_EQ(s.ModalDamping, 0.05);
  EXPECT_DOUBLE_EQ(s.BaseX, 0.5);
  EXPECT_DOUBLE_EQ(s.BaseY, 0.25);
  EXPECT_DOUBLE_EQ(s.BaseZ, 2.0);
  EXPECT_EQ(s.BaseMotionType, 2);
  EXPECT_EQ(s.FavouredMode, 3);
  EXPECT_EQ(LoadCaseControl.CurrentCase, 51);
  // No base motion at all: X and Y of 1.
  ASSERT_EQ(ReadBack({"SPEC 0 1 0 0 0 4 0 0 0 0 0"}), 0);
  EXPECT_EQ(SpectrumControl.BaseX, 1.0);
  EXPECT_EQ(SpectrumControl.BaseY, 1.0);
  EXPECT_EQ(SpectrumControl.BaseZ, 0.0);
}

TEST_F(EngineReadBack, ThermalEndsAfterTheHeatRun) {
  ASSERT_EQ(ReadBack({"THERMAL 4 1 1 0 1 20 0.5 1 1 25 1e-3"}, 1), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 5);
  EXPECT_EQ(AnalysisControl.IHMDX, 5);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 0);
  const HeatControlRecord& h = HeatControl;
  EXPECT_EQ(h.NHTS, 20);
  EXPECT_DOUBLE_EQ(h.DLTA, 0.5);
  EXPECT_EQ(h.ITMNL, 1);
  EXPECT_EQ(h.IRDNL, 1);
  EXPECT_EQ(h.MTITER, 25);
  EXPECT_DOUBLE_EQ(h.CTOL, 1e-3);
  EXPECT_EQ(h.TemperatureUnit, 1);   // the unit system, as the unit of temperature
  // IHMDX 5 keeps the kind: a static line after it would not be read as static data.
  EXPECT_EQ(AnalysisControl.ContinuationKind, 5);
}

TEST_F(EngineReadBack, FieldAnalysesAndDynamicStress) {
  ASSERT_EQ(ReadBack({"SEEPAGE 0"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 7);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 1);
  EXPECT_EQ(AnalysisControl.IHMDX, 0);
  ASSERT_EQ(ReadBack({"ELECTRIC 1"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 6);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 0);
  ASSERT_EQ(ReadBack({"STRESS 12"}), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 8);
  EXPECT_EQ(AnalysisControl.ISTRS, 0);
}

TEST_F(EngineReadBack, ProblemTitleLines) {
  ASSERT_EQ(ReadBack({"TITLE Portal frame", "STATIC 0 1 1 0 0 0 0 0"}, 3), 0);
  ASSERT_EQ(TitleLineCount, 2);
  EXPECT_EQ(std::string(TitleLines[1]).substr(0, 2), "3 ");
  EXPECT_EQ(std::string(TitleLines[2]).substr(0, 13), "Portal frame ");
  EXPECT_EQ(AnalysisControl.MODEX, 0);
}

}  // namespace
}  // namespace analysistest
