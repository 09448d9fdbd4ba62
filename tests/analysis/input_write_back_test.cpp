// Blocks of the analysis input file built from earlier results: the temperatures of a thermal
// step in a coupled static run and the voltages of an electric run in a thermal run, written
// after the load cases; a block whose result cannot be read is named in the message list and
// left out, and the rest of the section is still written.
#include <fstream>

#include "input_bc_fixture.h"
#include "results/results.h"

namespace {

using inputbctest::InputBcTest;

class WriteBackTest : public InputBcTest {
 protected:
  void SetUp() override {
    InputBcTest::SetUp();
    std::snprintf(ProjectName, sizeof ProjectName, "%s/demo", folder.c_str());
  }
  void TearDown() override {
    ResetResultStore();
    ProjectName[0] = '\0';
    InputBcTest::TearDown();
  }
  // A value file of the steps (one value per node) and gradient records without entries.
  void FieldFiles(const char* values, const char* gradients,
                  const std::vector<std::vector<double>>& steps) {
    std::ofstream v(Path(values), std::ios::binary);
    const int32_t n = NodeCount, s = static_cast<int32_t>(steps.size());
    v.write(reinterpret_cast<const char*>(&n), 4);
    v.write(reinterpret_cast<const char*>(&s), 4);
    for (const auto& step : steps) v.write(reinterpret_cast<const char*>(step.data()), 8 * n);
    std::ofstream g(Path(gradients), std::ios::binary);
    const std::vector<char> record(GradientRecordBytes, 0);
    for (int c = 0; c < s; ++c)
      for (int32_t e = 0; e < ElementCount; ++e) g.write(record.data(), GradientRecordBytes);
  }
};

TEST_F(WriteBackTest, CoupledStaticRunTakesTheTemperaturesOfItsThermalStep)
{
  PlaneTruss();
  ASSERT_EQ(NodeCount, 3);
  Run({"STATIC 2 0 0 0 0 2 0 0", "CNST,1,0,3,0,0", "FORCE,1,2,1,1000,0"});
  FieldFiles("demo.TEM", "demo.TGD", {{1, 2, 3}, {10, 20.5, -30}});
  int r = 0;
  const std::string text = Section(WriteLoadsSection, &r);
  EXPECT_EQ(r, 1);
  const std::string block = "#TEMPERATURE\n1 10.000000\n2 20.500000\n3 -30.000000\n";
  ASSERT_GE(text.size(), block.size());
  EXPECT_EQ(text.substr(text.size() - block.size()), block);
  EXPECT_EQ(text.rfind("*LOADS 1 \n#FORCES", 0), 0u);

  // Without the thermal result: the load cases alone, and a line saying what was left out.
  std::filesystem::remove(Path("demo.TEM"));
  const std::string alone = Section(WriteLoadsSection, &r);
  EXPECT_EQ(alone.find("#TEMPERATURE"), std::string::npos);
  EXPECT_EQ(alone.rfind("*LOADS 1 \n#FORCES", 0), 0u);
  EXPECT_TRUE(HasMessage("#TEMPERATURE is left out of the analysis input file: no thermal result "
                         "of time step 2 can be read."));
}

TEST_F(WriteBackTest, ThermalRunWithVoltagesWritesTheFieldBlock)
{
  PlaneTruss();
  Run({"CNST,1,0,3,0,0", "FORCE,1,2,1,1000,0"});
  ControlRecord.AnalysisWord = AnalysisThermal;
  ControlRecord.VoltageCombine = 1;
  FieldFiles("demo.ELC", "demo.VGD", {{12, 0.25, 1e6}});
  const std::string text = Section(WriteLoadsSection);
  EXPECT_NE(text.find("\n#HEATGEN\n#VOLTAGE\n1 12\n2 0.25\n3 1e+06\n"), std::string::npos) << text;
  // Not asked for: no block.
  ControlRecord.VoltageCombine = 0;
  EXPECT_EQ(Section(WriteLoadsSection).find("#HEATGEN"), std::string::npos);
}

TEST_F(WriteBackTest, PrescribedDisplacementsWithoutTheirResultAreNamed)
{
  PlaneTruss();
  AnalysisType = AnalysisDynaStress;
  ControlRecord.StressStep = 4;
  int r = 1;
  EXPECT_EQ(Section(WritePrescribedDisp, &r), "");
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(HasMessage("*PDISP is left out of the analysis input file: no dynamic result of time "
                         "step 4 can be read."));
  AnalysisType = AnalysisStatic;
}

}  // namespace
