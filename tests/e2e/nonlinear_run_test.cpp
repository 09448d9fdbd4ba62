// Analysis > Nonlinear Static as a user's session runs it: the truss example's journal replayed,
// the project saved, the nonlinear dialog answered, the engine started from the program folder;
// then the step results, the restart copy and the listing of the run.
#include <filesystem>
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

class NonlinearSession : public ExampleRun {};

TEST_F(NonlinearSession, TrussStepsThroughTheNonlinearDialog) {
  CopyExample("truss");
  // Elastic members (the material has no yield stress): four load steps reach the linear answer.
  std::ofstream(Path("examples/truss-nonlinear.script"))
      << "command SESREAD\nfile examples/truss/truss.SES\nmenu 105\nmenu 715\nmenu 502\n"
      << "answer TestDlg_nstatic OK 107=1 108=0 109=4 110=1 111=10 112=0.0001 113=0 114=1\n"
      << "wait-engine\nquit\n";
  ASSERT_EQ(RunQel("examples/truss-nonlinear.script"), 0) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Base("truss");
  for (const char* ext : {".OUT", ".NLU", ".NLS", ".DIS"})
    ASSERT_TRUE(os::FileExists(base + ext)) << base + ext << "\n" << record;
  const std::string listing = ReadFile(base + ".OUT");
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
  EXPECT_NE(listing.find("NONLINEAR ANALYSIS CONTROL DATA"), std::string::npos);
  EXPECT_NE(listing.find(" N O N L I N E A R     A N A L Y S I S "), std::string::npos);
  EXPECT_NE(listing.find(" TIME STEP NUMBER =     4     LOAD FACTOR =   0.1000E+01"), std::string::npos) << listing;
  // Four stored steps, the last at load factor 1.
  std::ifstream nlu(base + ".NLU", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(nlu)), {});
  int32_t header[10] = {};
  ASSERT_GE(bytes.size(), 41u);
  std::memcpy(header, bytes.data() + 1, sizeof header);
  EXPECT_EQ(header[2], 4);
  EXPECT_EQ(header[3], 4);
  const int64_t last = header[9] + 3LL * (48LL * header[0] + 8);
  double factor = 0.0;
  ASSERT_GE(bytes.size(), static_cast<size_t>(last + 8));
  std::memcpy(&factor, bytes.data() + last, 8);
  EXPECT_DOUBLE_EQ(factor, 1.0);
  // The member forces of the last step are those of the linear solution printed before it.
  std::vector<std::string> forces;
  for (const std::string& line : Lines(listing))
    if (line.rfind("FORCE =", 0) == 0) forces.push_back(line);
  ASSERT_FALSE(forces.empty());
  ASSERT_EQ(forces.size() % 5, 0u) << listing;  // the linear pass and four steps
  const size_t members = forces.size() / 5;
  for (size_t e = 0; e < members; ++e) EXPECT_EQ(forces[e], forces[4 * members + e]) << e;
  // The restart database is left beside the project for a continuation.
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Path("examples/truss")))
    if (entry.path().filename().string().rfind("truss.T", 0) == 0) ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(os::FileExists(Path("TMP.NLD")));
  EXPECT_FALSE(os::FileExists(Path("TMP.NST")));
}

TEST_F(NonlinearSession, ContinuationFromTheRestartPointOfTheFirstRun) {
  CopyExample("truss");
  // Half the load, then the rest from the restart point the first run left.
  std::ofstream(Path("examples/truss-restart.script"))
      << "command SESREAD\nfile examples/truss/truss.SES\nmenu 105\nmenu 715\nmenu 502\n"
      << "answer TestDlg_nstatic OK 107=1 108=0 109=2 110=0 111=10 112=0.0001 113=0 114=0.5\n"
      << "wait-engine\nmenu 502\n"
      << "answer TestDlg_nstatic OK 107=1 108=0 109=2 110=0 111=10 112=0.0001 113=0.5 114=1\n"
      << "wait-engine\nquit\n";
  ASSERT_EQ(RunQel("examples/truss-restart.script"), 0) << record;
  const std::string base = Base("truss");
  EXPECT_TRUE(os::FileExists(base + ".T1")) << record;
  EXPECT_TRUE(os::FileExists(base + ".T2")) << record;
  EXPECT_FALSE(os::FileExists(Path("TMP.NRD")));
  const std::string listing = ReadFile(base + ".OUT");
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;
  EXPECT_NE(listing.find(" TIME STEP NUMBER =     1     LOAD FACTOR =   0.7500E+00"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" TIME STEP NUMBER =     2     LOAD FACTOR =   0.1000E+01"), std::string::npos) << listing;
  // The elastic members end at the linear solution of the second run's own linear pass.
  std::vector<std::string> forces;
  for (const std::string& line : Lines(listing))
    if (line.rfind("FORCE =", 0) == 0) forces.push_back(line);
  ASSERT_EQ(forces.size() % 3, 0u) << listing;
  const size_t members = forces.size() / 3;
  ASSERT_GT(members, 0u);
  for (size_t e = 0; e < members; ++e) EXPECT_EQ(forces[e], forces[2 * members + e]) << e;
}

}  // namespace
}  // namespace e2e
