// Frequency and buckling runs end to end as a user's session makes them: Qel replays the truss
// example's journal, Analysis > Frequency or Analysis > Buckling takes its dialog's answers,
// the engine solves the input that Qel wrote, and the result display reads ".EIG" and ".BUK".
#include <cmath>

#include "e2e_fixture.h"
#include "results/ResultReaders.h"
#include "results/ResultStore.h"

namespace e2e {
namespace {

// Adds nothing to ExampleRun; it gives the two eigenvalue tests a suite name of their own.
class EigenRun : public ExampleRun {};

TEST_F(EigenRun, AnalysisFrequencyFindsTheTrussModes) {
  CopyExample("truss");
  // The answer 102=3 is the number of modes asked for, which the listing's NROOT line and the loop
  // over three modes check again. The wait-engine line comes before quit so that the engine's
  // files are complete when they are read here.
  std::ofstream(Path("examples/truss-frequency.script")) << "command SESREAD\n"
                                                            "file examples/truss/truss.SES\n"
                                                            "menu 105\n"
                                                            "menu 715\n"
                                                            "menu 503\n"
                                                            "answer TestDlg_freq OK 102=3 103=40 104=1e-8 105=0 106=0 "
                                                            "107=0 108=0 109=0 110=0\n"
                                                            "wait-engine\n"
                                                            "quit\n";
  ASSERT_EQ(RunQel("examples/truss-frequency.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Base("truss");
  ASSERT_TRUE(os::FileExists(base + ".EIG")) << record;
  const std::string listing = ReadFile(base + ".OUT");
  // A missing listing reads as empty text and would pass this check; the searches for expected
  // text after it would then fail.
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
  // The listing tells the analyses apart by this number: 1 for frequency here, 2 in the buckling
  // test.
  EXPECT_NE(listing.find("(MODEX)   =    1"), std::string::npos);
  EXPECT_NE(listing.find("NUMBER OF EIGENVALUES . . . . . . . .(NROOT) =        3"), std::string::npos);
  EXPECT_NE(listing.find("FREQUENCY       FREQUENCY       FREQUENCY   "), std::string::npos) << listing;

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  // Starting at zero makes the first comparison demand a positive value; after that each mode must
  // be strictly above the one before, so equal values fail too.
  float previous = 0.0f;
  for (int mode = 0; mode < 3; ++mode) {
    // LoadResult takes only the result kind; the mode is chosen through this zero-based global,
    // which must be set before the call. ModeValue is then read for the mode just loaded.
    CurrentResultStep = mode;
    ASSERT_EQ(LoadResult(ResultKindMode), 1) << mode;
    EXPECT_GT(ModeValue, previous) << mode;   // ascending, none zero
    previous = ModeValue;
    // A sum of squares over the nodes is zero only when every entry is zero, so a mode that loads
    // without any shape fails here.
    double length = 0.0;
    for (int n = 0; n < NodeCount; ++n) length += double(ResultArrays[6][n]) * ResultArrays[6][n];
    EXPECT_GT(length, 0.0) << mode;
  }
}

TEST_F(EigenRun, AnalysisBucklingGivesTheTrussLoadFactor) {
  CopyExample("truss");
  std::ofstream(Path("examples/truss-buckling.script")) << "command SESREAD\n"
                                                           "file examples/truss/truss.SES\n"
                                                           "menu 105\n"
                                                           "menu 715\n"
                                                           "menu 504\n"
                                                           "answer TestDlg_buck OK 102=60 103=1e-8 104=0 105=0 106=0 "
                                                           "107=0 108=0\n"
                                                           "wait-engine\n"
                                                           "quit\n";
  ASSERT_EQ(RunQel("examples/truss-buckling.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Base("truss");
  ASSERT_TRUE(os::FileExists(base + ".BUK")) << record;
  const std::string listing = ReadFile(base + ".OUT");
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
  EXPECT_NE(listing.find("(MODEX)   =    2"), std::string::npos);
  // Only the label is searched for; the factor itself is checked below through the result reader.
  EXPECT_NE(listing.find("BUCKLING EIGENVALUE  =   "), std::string::npos) << listing;

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  // ReadBucklingFactors is given no length, so the array must have room for all it writes. Only
  // the first factor is checked.
  float factors[50];
  ASSERT_EQ(ReadBucklingFactors(factors), 1);
  // Both checks are needed, since a NaN also compares unequal to zero. The sign is left open: a
  // negative factor passes.
  EXPECT_TRUE(std::isfinite(factors[0]));
  EXPECT_NE(factors[0], 0.0f);
  // The step is a global of this process, and the frequency test leaves it at 2, so it is set to
  // the first step before loading.
  CurrentResultStep = 0;
  ASSERT_EQ(LoadResult(ResultKindBuckling), 1);
}

}  // namespace
}  // namespace e2e
