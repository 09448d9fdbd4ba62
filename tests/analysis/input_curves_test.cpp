// "*CURVE", "*INITIAL" and "*PDISP" as the writer puts them into the analysis input file.
#include <fstream>

#include "input_bc_fixture.h"
#include "shell/ProjectCommands.h"

namespace {

using inputbctest::InputBcTest;

class CurvesTest : public InputBcTest {
 protected:
  static LoadCurveRecord& TimeCurve(int slot, int number, int type, int pairs) {
    LoadCurveRecord& c = TimeCurveTable[slot];
    c = LoadCurveRecord{};
    c.Number = number;
    c.Mark = TimeCurveMark;
    c.Type = type;
    c.PairCount = pairs;
    for (int k = 0; k < pairs; ++k) {
      c.X[k] = float(k);
      c.Y[k] = float(k) * 0.5f;
    }
    if (slot >= TimeCurveCount) TimeCurveCount = slot + 1;
    return c;
  }
  static LoadCurveRecord& Spectrum(int slot, int number, int pairs, float damping) {
    LoadCurveRecord& c = SpectrumCurveTable[slot];
    c = LoadCurveRecord{};
    c.Number = number;
    c.Mark = SpectrumCurveMark;
    c.PairCount = pairs;
    c.Damping = damping;
    for (int k = 0; k < pairs; ++k) {
      c.X[k] = float(k + 1);
      c.Y[k] = float(10 * (k + 1));
    }
    if (slot >= SpectrumCurveCount) SpectrumCurveCount = slot + 1;
    return c;
  }
};

TEST_F(CurvesTest, NothingToWriteIsTheSectionLineAlone)
{
    int r = 0;
    EXPECT_EQ(Section(WriteCurveSection, &r), "*CURVE\n");
    EXPECT_EQ(r, 1);
}

// Pairs three to a line; a harmonic curve is one line of seven terms; spectra keep their own
// numbers (the engine knows spectra 1 and 2 apart from the time curves).
TEST_F(CurvesTest, TimeCurvesAndSpectra)
{
    TimeCurve(0, 1, 0, 7);
    LoadCurveRecord& h = TimeCurve(1, 2, 1, 7);
    for (int k = 0; k < 7; ++k) h.X[k] = float(k + 1);
    TimeCurve(2, 3, 0, 2);
    TimeCurve(3, 0, 0, 0).Mark = 0;   // not defined
    Spectrum(0, 1, 4, 0.05f);
    EXPECT_EQ(Section(WriteCurveSection),
              "*CURVE\n"
              "#TIME 1 0 7\n0,0,1,0.5,2,1,\n3,1.5,4,2,5,2.5,\n6,3,\n"
              "#TIME 2 1 7\n1, 2, 3, 4, 5, 6, 7, \n"
              "#TIME 3 0 2\n0,0,1,0.5,\n"
              "#SPECTRUM 1 4 0.05\n 1 10 2 20 3 30\n 4 40\n");
}

// Numbers the engine would stop at are left out, with a message.
TEST_F(CurvesTest, CurvesBeyondTheEngineLimitsAreReported)
{
    TimeCurve(0, 31, 0, 1);
    Spectrum(0, 3, 1, 0.02f);
    EXPECT_EQ(Section(WriteCurveSection), "*CURVE\n");
    EXPECT_TRUE(HasMessage("The time curve 31 is over 30 and is not written."));
    EXPECT_TRUE(HasMessage("The spectrum curve 3 is over 2 and is not written."));
}

TEST_F(CurvesTest, MaterialTemperatureCurvesWhenAsked)
{
    MaterialCount = 2;
    MaterialTable[0].ConductivityPairs = 4;
    MaterialTable[0].SpecificHeatPairs = 1;   // one pair: no curve
    MaterialTable[1].SpecificHeatPairs = 2;
    for (int k = 0; k < 4; ++k) {
        MaterialTable[0].ConductivityTemperatures[k] = float(100 * k);
        MaterialTable[0].Conductivities[k] = float(k + 1);
        MaterialTable[1].SpecificHeatTemperatures[k] = float(10 * k);
        MaterialTable[1].SpecificHeats[k] = 0.5f;
    }
    EXPECT_EQ(Section(WriteCurveSection), "*CURVE\n");
    ControlRecord.TemperatureCurve = 1;
    EXPECT_EQ(Section(WriteCurveSection),
              "*CURVE\n#TEMPH 1 4\n 0 1 100 2 200 3\n 300 4\n#TEMPC 2 2\n 0 0.5 10 0.5\n");
}

// One header per kind, before its first line, in kind order.
TEST_F(CurvesTest, InitialConditionsByKind)
{
    Run({"PT,0,0,0,0", "PT,1,4,0,0", "SEG,0,0,1", "MBEAM,4,0,2,0,0,1,1", "VINITIAL,2,0,1,2,3",
         "DINITIAL,6,1,0.5,0,0", "TINITIAL,6,0,300"});
    const std::vector<int> nodes = CurveNodes(0);
    ASSERT_EQ(nodes.size(), 5u);
    std::string want = "*INITIAL\n#DISPLACEMENT\n2,0.5,0,0\n#VELOCITY\n";
    for (int n : nodes) want += std::to_string(n + 1) + ",1,2,3\n";
    want += "#TEMPERATURE\n1,300\n";
    int r = 0;
    EXPECT_EQ(Section(WriteInitialSection, &r), want);
    EXPECT_EQ(r, 1);
    InitialConditionCount = 0;
    EXPECT_EQ(Section(WriteInitialSection, &r), "");
    EXPECT_EQ(r, 0);
}

// The displacements of the chosen step of the dynamic result: a value where the node has an
// equation, "0.0" where it has none; nothing without the file.
TEST_F(CurvesTest, PrescribedDisplacementsOfADynamicStressRun)
{
    Run({"PT,0,0,0,0", "PT,1,4,0,0", "SEG,0,0,1", "MTRUSS,4,0,2"});
    ASSERT_EQ(NodeCount, 2);
    AnalysisType = AnalysisDynaStress;
    ControlRecord.StressStep = 2;
    std::snprintf(ProjectName, sizeof ProjectName, "%s/demo", folder.c_str());
    int r = 1;
    EXPECT_EQ(Section(WritePrescribedDisp, &r), "");
    EXPECT_EQ(r, 0);
    // Header at byte 1: nodes, -, steps, -, -, equations, -, -, first step; then the table.
    const int32_t neq = 3, steps = 2, first = 41 + 24 * 2;
    int32_t header[10] = {2, 0, steps, 0, 0, neq, 0, 0, first, 0};
    int32_t table[12] = {1, 2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0};
    std::ofstream out(Path("demo.dys"), std::ios::binary);
    out.put('\0');
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(table), sizeof table);
    for (int s = 0; s < steps; ++s)
        for (int part = 0; part < 3; ++part)
            for (int e = 0; e < neq; ++e) {
                const double v = part == 0 ? (s + 1) * 0.001 * (e + 1) : 9.0;
                out.write(reinterpret_cast<const char*>(&v), sizeof v);
            }
    out.close();
    EXPECT_EQ(Section(WritePrescribedDisp, &r),
              "*PDISP \n"
              "1,2.000000e-03,4.000000e-03,0.0,0.0,0.0,0.0,\n"
              "2,0.0,6.000000e-03,0.0,0.0,0.0,0.0,\n");
    EXPECT_EQ(r, 1);
    // A step the file does not hold writes nothing.
    ControlRecord.StressStep = 3;
    EXPECT_EQ(Section(WritePrescribedDisp, &r), "");
    AnalysisType = AnalysisStatic;
    ControlRecord.StressStep = 2;
    EXPECT_EQ(Section(WritePrescribedDisp, &r), "");
}

}  // namespace
