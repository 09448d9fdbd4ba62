// Whole engine runs that must not end in success: values that are not finite on the frequency,
// buckling, time-integration and spectrum paths, and counts of the control lines beyond what
// the analysis commands of the set-up program accept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string capture, listing;
};

Outcome RunIn(const std::string& name, const std::string& input, const std::string& diskSpace = "100000,200000") {
  const fs::path dir = testsupport::ScratchPath("qz_guard_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  Outcome o;
  o.status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), "10,10,60,16000,8", input, &o.capture,
                                           false, diskSpace);
  o.listing = enginetest::RunListing(dir.string(), (dir / "model").string(), o.status);
  fs::remove_all(dir);
  return o;
}

// Two bars along x with density, only the x translations free; node 1 fixed unless `free`.
// `control` is the "*CONTROL" line's tail, `continuation` its second line.
std::string Chain(const std::string& control, const std::string& continuation, bool free = false,
                  const std::string& extra = "", const std::string& density = "2") {
  std::ostringstream s;
  s << "*TITLE\nChain\n*CONTROL," << control << "\n" << continuation << "\n"
    << "*NODES\n1,0,0,0,0\n2,0,1,0,0\n3,0,2,0,0\n*CONSTRAINTS\n#NODAL 0,1,1,1,1,1\n" << (free ? "" : "1,0,111111\n")
    << "*MPROP,1,0\n100,0.3,0," << density << ",0,0,0,0,0,0\n*GPROP,1,1\n1\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n2,2,3,0,0,0\n" << extra << "*END\n";
  return s.str();
}

void ExpectStop(const Outcome& o, const std::string& message) {
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.capture.find("ANALYSIS Success."), std::string::npos) << o.capture;
  EXPECT_NE(o.capture.find(" STOP - "), std::string::npos) << o.capture;
  EXPECT_NE(o.capture.find(message), std::string::npos) << o.capture;
  EXPECT_NE(o.listing.find(message), std::string::npos) << o.listing.substr(0, 3000);
}

const char* const kTip = "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,1,0,0,0,0,0,0,0\n";

// A run that must stop: its name, its input and the message its stop line carries.
struct StopCase {
  const char* name;
  std::string input;
  const char* message;
};

void ExpectStops(const std::vector<StopCase>& cases) {
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStop(RunIn(c.name, c.input), c.message);
  }
}

TEST(RunGuards, NonFiniteValuesStopTheRunWhereTheyArise) {
  ExpectStops({
      {"shift_free", Chain("1,1,0,0,0,0,5,0,0,0", "2 20 1e-10 1 8 0", true, "", "1e300"),
       "The error norm of subspace iteration 1: not a finite number"},
      {"damping", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 10 1e308 0", false, kTip),
       "of time step 1: not a finite number"},
      {"ending_time", Chain("3,1,1,0,0,0,5,0,0,0", "-1e308 1e308 10 0 0", false, kTip), "not a finite number"},
      {"spectrum_base", Chain("4,1,1,0,0,0,5,0,0,0", "2 0.05 1e308 0 0 0 0", false,
                              "*CURVE\n#SPECTRUM 1 2 0.05\n0.1,1,1000,1,0,0\n"),
       "The modal factors of the response spectrum: not a finite number"},
  });
}

// A response spectrum without its curve, and a model without anything to solve, stop with a
// message instead of ending in success with every result 0.
TEST(RunGuards, NothingToSolveStops) {
  ExpectStops({
      {"no_spectrum", Chain("4,1,1,0,0,0,5,0,0,0", "2 0.05 1 0 0 0 0"),
       "The response spectrum needs spectrum curve 1 of two points or more (it has 0)"},
      {"second_spectrum", Chain("4,1,1,0,0,0,5,0,0,0", "2 0.05 1 0 0 0 0", false,
                                "*CURVE\n#SPECTRUM 1 2 0.02\n0.1,1,1000,1,0,0\n#SPECTRUM 2 1 0.1\n0.1,1,0,0,0,0\n"),
       "The response spectrum needs spectrum curve 2 of two points or more (it has 1)"},
      {"no_nodes", "*TITLE\nEmpty\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*END\n", "The model has no nodes"},
      {"all_fixed",
       "*TITLE\nFixed\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n*CONSTRAINTS\n"
       "#NODAL 0,0,0,0,0,0\n1,0,111111\n2,0,111111\n*MPROP,1,0\n100,0.3,0,2,0,0,0,0,0,0\n*GPROP,1,1\n1\n"
       "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,0,0,0\n*END\n",
       "The model has no free equation"},
      {"field_no_nodes", "*TITLE\nEmpty\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*END\n", "The model has no nodes"},
  });
  // A beam whose orientation node lies on its own line has no axes of its own: the run stops
  // naming it; the same beam oriented by a node off its line is solved.
  auto beam = [](const char* third) {
    return std::string("*TITLE\nBeam\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n1,0,0,0,0\n2,0,4,0,0\n3,0,") + third +
           "\n*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n3,0,111111\n*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,0,0\n"
           "*GPROP,1,21\n12,30,80,1,1,0,0\n0,0,0,0,0,0,0\n0,0,50,0,0,0,0\n"
           "*ELEMENTS\n#BEAM 1,3,1,1,0,0,0,0,0\n1,1,2,3\n*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0,0,-10,0,0,0,0,0,0\n*END\n";
  };
  ExpectStop(RunIn("beam_in_line", beam("8,0,0")), "Beam element 1: its orientation node 3 lies on the line of its nodes 1 and 2");
  const Outcome oriented = RunIn("beam_oriented", beam("0,1,0"));
  EXPECT_EQ(oriented.status, 0) << oriented.capture;
  // With its curve the same spectrum run is solved.
  const Outcome good = RunIn("spectrum", Chain("4,1,1,0,0,0,5,0,0,0", "2 0.05 1 0 0 0 0", false,
                                               "*CURVE\n#SPECTRUM 1 2 0.05\n0.1,1,1000,1,0,0\n"));
  EXPECT_EQ(good.status, 0) << good.capture;
}

// Every count of the control lines is bounded as the analysis commands bound it; a count beyond
// is refused on its line, before any matrix is formed.
TEST(RunGuards, CountsBeyondTheCommandBoundsAreRefusedOnTheirLine) {
  ExpectStops({
      {"refinements", Chain("0,1,0,0,0,0,5,0,0,0", "1 0 1 1000000 10 1e-5 0 1", false, kTip),
       "The number of automatic refinements must be from 0 to 100000, not 1000000 (input line 4)"},
      {"load_steps", Chain("0,1,0,0,0,0,5,0,0,0", "1 0 1000000 0 10 1e-5 0 1", false, kTip),
       "The number of load steps must be from 0 to 100000, not 1000000 (input line 4)"},
      {"iterations", Chain("0,1,0,0,0,0,5,0,0,0", "1 0 1 0 -1 1e-5 0 1", false, kTip),
       "The number of iterations of a load step must be from 0 to 100000, not -1 (input line 4)"},
      {"time_steps", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 1999999999 0 0", false, kTip),
       "The number of time steps of the dynamic analysis must be from 0 to 99999, not 1999999999 (input line 4)"},
      {"time_steps_max", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 2147483647 0 0", false, kTip),
       "must be from 0 to 99999, not 2147483647"},
      {"buckling", Chain("2,1,0,0,0,0,5,0,0,0", "1000000 1e-6 0", false, kTip),
       "The number of buckling iterations must be from 0 to 2000, not 1000000 (input line 4)"},
      {"eigenvalues", Chain("1,1,0,0,0,0,5,0,0,0", "2000 20 1e-10 0 0 0"),
       "The number of eigenvalues must be from 0 to 1000, not 2000 (input line 4)"},
      {"subspace", Chain("1,1,0,0,0,0,5,0,0,0", "2 1000000 1e-10 0 0 0"),
       "The number of subspace iterations must be from 0 to 100000, not 1000000 (input line 4)"},
      {"heat_steps", Chain("5,1,0,0,0,0,5,1,0,0", "1999999999,0.1,0,0,0,0,1"),
       "The number of time steps of the field analysis must be from 0 to 99999, not 1999999999 (input line 4)"},
      {"heat_iterations", Chain("5,1,0,0,0,0,5,1,0,0", "0,0,0,0,5000,0,1"),
       "The number of iterations of the field analysis must be from 0 to 1000, not 5000 (input line 4)"},
  });
  // The listing tables and result files a run will write count in its disk check: 99999 steps
  // printed at every step need some 300 MB, more than 100 MB free; without the tables the run fits.
  const std::string print = "*PRINT,1,1,1,0\n";
  const Outcome full = RunIn("listing_space", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 99999 0 0\n" + print, false, kTip), "100,100");
  ExpectStop(full, "Not enough diskspace to run this problem.");
  const Outcome quiet = RunIn("quiet_space", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 99999 0 0\n*PRINT,0,0,0,0", false, kTip),
                              "100,100");
  EXPECT_EQ(quiet.status, 0) << quiet.capture;
  const Outcome field = RunIn("field_space", Chain("5,1,0,0,0,0,5,1,0,0", "99999,0.1,0,0,0,0,1\n" + print), "10,10");
  ExpectStop(field, "Not enough diskspace to run this problem.");
  // At the bounds the same lines are read and run.
  const Outcome steps = RunIn("time_steps_ok", Chain("3,1,1,0,0,0,5,0,0,0", "0 1 99999 0 0", false, kTip));
  EXPECT_EQ(steps.status, 0) << steps.capture;
}

}  // namespace
