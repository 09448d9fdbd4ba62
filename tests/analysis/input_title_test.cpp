// The "*TITLE" block of the analysis input file for every analysis, byte for byte.
#include <cstring>
#include <string>
#include <vector>

#include "analysis_fixture.h"

namespace analysistest {
namespace {

struct BlockCase {
  const char* Line;
  const char* Block;
};

TEST_F(AnalysisTest, TitleBlockOfEveryAnalysis) {
  const std::vector<BlockCase> cases = {
      {"STATIC 0 1 1 0 0 0 0 0", "*TITLE\n2\n*CONTROL 0 0 0 0 0 0 0 0 0 0\n*CSYS\n0\n"},
      {"STATIC 3 0 0 1 1 2 1 0.5", "*TITLE\n2\n*CONTROL 0 0 1 1 1 1 2 3 1 0.5\n*CSYS\n0\n"},
      {"NSTATIC 1 0 10 2 30 0.001 0 2.5",
       "*TITLE\n2\n*CONTROL 0 0 0 0 0 0 \n 1 0 10 2 30 0.001 0 2.5\n*CSYS\n0\n"},
      {"STRESS 12", "*TITLE\n2\n*CONTROL 8 0 0 0 0 0 0\n*CSYS\n0\n"},
      {"FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1",
       "*TITLE\n2\n*CONTROL 1 0 0 0 0 1 0 0 1\n 10 200 0.0001 1 -3 0\n*CSYS\n0\n"},
      {"BUCKLING 2 1 1 1 0 3 15 1e-4 1",
       "*TITLE\n2\n*CONTROL 2 0 0 0 1 0 0 3\n 15 0.0001 0 2\n*CSYS\n0\n"},
      {"DYNAMIC 1 1 0 0 0 2.5 100 0.1 0.02",
       "*TITLE\n2\n*CONTROL 3 0 0 0 0 0 0 0\n 0 2.5 100 0.1 0.02\n*CSYS\n0\n"},
      {"SPEC 1 1 0 1 2 10 0.05 1 1 0 3",
       "*TITLE\n2\n*CONTROL 4 0 0 0 0 1 0\n 10 0.05 1 1 0 2 3\n*CSYS\n0\n"},
      {"THERMAL 4 1 1 0 1 20 0.5 1 1 25 1e-3",
       "*TITLE\n2\n*CONTROL 5 0 0 0 0 0 5 0 0 0\n20 0.5 1 1 25 0.001 2\n*CSYS\n0\n"},
      {"SEEPAGE 0", "*TITLE\n2\n*CONTROL 7 0 0 1 0 0 0 0\n*CSYS\n0\n"},
      {"ELECTRIC 1", "*TITLE\n2\n*CONTROL 6 0 0 0 0 0 0 0\n*CSYS\n0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    ResetControlRecord();
    // Every continuation area holds a line, so a wrong choice of area shows.
    ASSERT_EQ(RunCommand("FREQUENCY 0 1 0 5 1 1 0.01 0 5 0 0"), 1);
    ASSERT_EQ(RunCommand("SPEC 0 1 0 0 0 5 0.02 1 0 0 0"), 1);
    ASSERT_EQ(RunCommand(c.Line), 1);
    EXPECT_EQ(TitleBlock(), c.Block);
  }
}

TEST_F(AnalysisTest, TitleBlockCarriesTheUnitSystemAndTheProblemTitle) {
  UnitSystem = 4;
  ASSERT_EQ(RunCommand("TITLE Portal frame"), 1);
  ASSERT_EQ(RunCommand("BUCKLING 0 0 0 0 0 0 20 1e-5 0"), 1);
  // The buckling line took the unit system when the command ran.
  EXPECT_EQ(TitleBlock(),
            "*TITLE\n4\nPortal frame\n*CONTROL 2 0 0 1 0 0 0 0\n 20 1e-05 1 4\n*CSYS\n0\n");
  // A blank title adds no line.
  ASSERT_EQ(RunCommand("TITLE"), 0);   // no answer scripted: the prompt is cancelled
  ui::AddScriptLine("answer TESTDLG OK 1008=");
  ASSERT_EQ(RunCommand("TITLE"), 1);   // the default, a blank
  EXPECT_EQ(TitleBlock(), "*TITLE\n4\n*CONTROL 2 0 0 1 0 0 0 0\n 20 1e-05 1 4\n*CSYS\n0\n");
}

TEST_F(AnalysisTest, TitleOnlyAndNoAnalysisWriteNoContinuation) {
  ASSERT_EQ(RunCommand("FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"), 1);
  AnalysisType = AnalysisTitleOnly;
  EXPECT_EQ(TitleBlock(), "*TITLE\n2\n*CONTROL 1 0 0 0 0 1 0 0 1\n*CSYS\n0\n");
  ResetControlRecord();
  EXPECT_EQ(TitleBlock(), "*TITLE\n2\n\n*CSYS\n0\n");
}

TEST_F(AnalysisTest, DamagedRecordNeverAddsLinesOrOverruns) {
  // A record read from a damaged project: texts without terminators and with line ends.
  std::memset(ControlRecord.ControlText, 'A', sizeof ControlRecord.ControlText);
  std::memset(ControlRecord.ContinuationText, 0, sizeof ControlRecord.ContinuationText);
  std::memcpy(ControlRecord.ContinuationText, " 1 2\n*END", 9);
  std::memset(ControlRecord.TitleText, 'T', sizeof ControlRecord.TitleText);
  AnalysisType = AnalysisDynamic;
  std::string expected = "*TITLE\n2\n" + std::string(80, 'T') + "\n" + std::string(200, 'A') +
                         "\n 1 2\n*CSYS\n0\n";
  EXPECT_EQ(TitleBlock(), expected);
  std::memcpy(ControlRecord.TitleText, " *END", 6);
  EXPECT_EQ(TitleBlock().find("*END"), std::string::npos);
}

TEST_F(AnalysisTest, WritersRefuseAMissingFile) {
  EXPECT_EQ(WriteTitleSection(nullptr), 0);
  EXPECT_EQ(WriteControlSection(nullptr), 0);
}

}  // namespace
}  // namespace analysistest
