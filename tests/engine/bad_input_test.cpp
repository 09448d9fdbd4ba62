// Whole engine runs on damaged input files: values that are not finite, unknown solution modes
// and a project line that leaves its folder stop the run with " STOP - " or an error, never with
// a success; series whose numbers overflow end without a fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"
#include "engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string capture, listing;
};

// Two bars from the supports to the apex, loaded at the apex by `load` (a text as written).
std::string TwoBars(const std::string& control, const std::string& load,
                    const std::string& modulus = "200000") {
  std::ostringstream s;
  s << "*TITLE\nTwo bars\n*CONTROL," << control << "\n"
    << "*NODES\n1,0,-3,0,0\n2,0,3,0,0\n3,0,0,-4,0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    << "*MPROP,1,0\n" << modulus << ",0.3,1.2e-5,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3,0,0,0\n2,2,3,0,0,0\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0," << load << ",0,0,0,0,0,0,0\n*END\n";
  return s.str();
}

Outcome RunIn(const std::string& name, const std::string& input, const std::string& project = "") {
  const fs::path dir = testsupport::ScratchPath("qz_bad_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  Outcome o;
  const std::string base = project.empty() ? (dir / "model").string() : project;
  o.status = enginetest::RunEngineInFolder(dir.string(), base, "10,10,60,16000,8", input, &o.capture);
  o.listing = enginetest::ReadText(dir / "model.OUT");
  fs::remove_all(dir);
  return o;
}

TEST(BadEngineInput, ValuesAndModesThatCannotBeSolvedNeverEndAsASuccess) {
  struct Case {
    const char* name;
    std::string input;
    const char* message;
  } cases[] = {
      {"nan", TwoBars("0,0,0,0,0,0,5,0,0,0", "nan"), "is not a finite number"},
      {"inf", TwoBars("0,0,0,0,0,0,5,0,0,0", "-inf"), "is not a finite number"},
      {"huge", TwoBars("0,0,0,0,0,0,5,0,0,0", "1e308", "1e-10"), "The solution of load case 1 is not a finite number"},
      {"mode99", TwoBars("99,0,0,0,0,0,5,0,0,0", "1000"), "Solution mode 99 is not a mode"},
      {"mode-1", TwoBars("-1,0,0,0,0,0,5,0,0,0", "1000"), "Solution mode -1 is not a mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunIn(c.name, c.input);
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(o.capture.find("ANALYSIS Success."), std::string::npos) << o.capture;
    EXPECT_NE(o.capture.find(" STOP - "), std::string::npos) << o.capture;
    EXPECT_NE(o.capture.find(c.message), std::string::npos) << o.capture;
  }
  // The same model with a plain load is solved.
  const Outcome good = RunIn("good", TwoBars("0,0,0,0,0,0,5,0,0,0", "-1000"));
  EXPECT_EQ(good.status, 0) << good.capture;
  EXPECT_NE(good.capture.find("ANALYSIS Success."), std::string::npos);
}

// A load series is treated as every other series: past the node capacity the run stops naming
// the line; past the nodes of the model it ends with a warning line and the run goes on.
TEST(BadEngineInput, LoadSeriesThatLeaveTheMeshAreNeverClippedSilently) {
  const std::string model = TwoBars("0,0,0,0,0,0,5,0,0,0", "-1000");
  const std::string line = "3,0,-1000,0,0,0,0,0,0,0\n";
  auto withLine = [&](const std::string& loads) {
    std::string s = model;
    s.replace(s.find(line), line.size(), loads);
    return s;
  };
  const Outcome past = RunIn("series_past", withLine("3,0,-1000,0,0,0,0,0,30,9\n"));
  EXPECT_NE(past.status, 0);
  EXPECT_NE(past.capture.find(" STOP - Node 30 of the series 3 to 30 by 9 is outside the node capacity 1 to"),
            std::string::npos)
      << past.capture;
  const Outcome beyond = RunIn("series_beyond", withLine("3,0,-1000,0,0,0,0,0,6,1\n"));
  EXPECT_EQ(beyond.status, 0) << beyond.capture;
  EXPECT_NE(beyond.listing.find(" Warning - input line 22: node 4 of the series 3 to 6 by 1 is not in the model;"
                                " the series ends there"),
            std::string::npos)
      << beyond.listing;
  const Outcome pressure = RunIn("series_pressure", withLine("3,0,-1000,0,0,0,0,0,0,0\n#PRESSURE 0,0\n2,1,0,5,1,1.0\n"));
  EXPECT_NE(pressure.listing.find(" Warning - input line 24: element 3 of the series 2 to 5 by 1 is not in the model;"),
            std::string::npos)
      << pressure.listing;
}

// The results go beside the project's files: a project line that climbs out of its folder is
// refused, and nothing lands outside.
TEST(BadEngineInput, AProjectLineThatLeavesItsFolderGetsNoResults) {
  const fs::path outside = testsupport::ScratchPath("qz_escape");
  fs::remove(outside.string() + ".OUT");
  fs::remove(outside.string() + ".DIS");
  const fs::path dir = testsupport::ScratchPath("qz_bad_escape");
  const std::string project = (dir / "sub" / ".." / ".." / outside.filename()).string();
  const Outcome o = RunIn("escape", TwoBars("0,0,0,0,0,0,5,0,0,0", "-1000"), project);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.capture.find("ANALYSIS Success."), std::string::npos) << o.capture;
  EXPECT_NE(o.capture.find("leaves its folder"), std::string::npos) << o.capture;
  EXPECT_FALSE(fs::exists(outside.string() + ".OUT"));
  EXPECT_FALSE(fs::exists(outside.string() + ".DIS"));
}

}  // namespace
