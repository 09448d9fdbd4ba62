// A dynamic run end to end as a user's session makes it: Qel replays the truss example's
// journal, Analysis > Dynamic's dialog takes the time range and the step count, the engine
// integrates the input that Qel wrote, and the result display reads the stored steps back.
#include <cmath>

#include "e2e_fixture.h"
#include "results/ResultStore.h"

namespace e2e {
namespace {

class DynamicRun : public ExampleRun {};

TEST_F(DynamicRun, AnalysisDynamicIntegratesTheTrussFromRest) {
  CopyExample("truss");
  std::ofstream(Path("examples/truss-dynamic.script")) << "command SESREAD\n"
                                                          "file examples/truss/truss.SES\n"
                                                          "menu 105\n"
                                                          "menu 715\n"
                                                          "menu 505\n"
                                                          "answer TestDlg_dyna OK 102=0 103=0.05 104=50 105=0 106=0\n"
                                                          "wait-engine\n"
                                                          "quit\n";
  ASSERT_EQ(RunQel("examples/truss-dynamic.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Base("truss");
  ASSERT_TRUE(os::FileExists(base + ".DYS")) << record;
  const std::string listing = ReadFile(base + ".OUT");
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
  EXPECT_NE(listing.find("(MODEX)   =    3"), std::string::npos);
  EXPECT_NE(listing.find("(NEWMARK DIRECT TIME INTEGRATION)"), std::string::npos);
  EXPECT_NE(listing.find("NUMBER OF TIME STEPS  . . . . . . . . . . . . =        50"), std::string::npos);
  EXPECT_NE(listing.find(" DISPLACEMENTS  AT  TIME =   0.5000E-01 ,STEP =    50"), std::string::npos);

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  int found = 0, count = 0;
  ASSERT_EQ(ReadDynamicStepCount(&found, &count), 1);
  EXPECT_EQ(count, 50);
  // The loads pull the deck down from rest: some joint moves down during the run, and the
  // supports stay where they are.
  double lowest = 0;
  for (int step : {10, 25, 50}) {
    CurrentResultStep = step - 1;
    ASSERT_EQ(LoadResult(ResultKindDynamic), 1) << step;
    for (int n = 0; n < NodeCount; ++n) {
      lowest = std::min(lowest, double(ResultArrays[1][n]));
      if (std::fabs(NodeTable[n].X) < 1e-3 && std::fabs(NodeTable[n].Y) < 1e-3) {
        EXPECT_EQ(ResultArrays[0][n], 0.0f);
        EXPECT_EQ(ResultArrays[1][n], 0.0f);
      }
    }
  }
  EXPECT_LT(lowest, 0.0);
}

}  // namespace
}  // namespace e2e
