// Runs through the program under mpirun: a process that dies ends the whole run with an error,
// the project's result files staying those of before the run, not half-written ones; another
// solver setting under mpirun works on the first process and says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"
#include "bench/cube_deck.h"
#include "verification.h"

namespace {

namespace fs = std::filesystem;

TEST(DistributedRun, AProcessThatDiesEndsTheRunAndLeavesTheResultsAsTheyWere) {
  if (!MumpsSolverBuilt() || verification::MpiRunProgram().empty()) GTEST_SKIP() << "no distributed solver or mpirun";
  const fs::path dir = testsupport::ScratchPath("qz_distributed_dies");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int n = 20, nodes = (n + 1) * (n + 1) * (n + 1);
  const std::string folder = dir.string(), project = (dir / "model").string();
  enginetest::WriteHandOffFiles(folder, project,
                                std::to_string(nodes + 10) + "," + std::to_string(n * n * n + 10) + "," +
                                    std::to_string(3 * nodes + 60) + ",64000,2000",
                                CubeInput(n));
  // The results of an earlier run.
  std::ofstream(project + ".DIS") << "earlier displacements";
  std::ofstream(project + ".OUT") << "earlier listing";
  // Process 2 is killed once the run is under way (its listing is open).
  const std::string qzana = std::string(QEL_PROGRAM_DIR) + "/qzana --headless --folder '" + folder + "'";
  const std::string killer = "sh -c \"" + qzana + " & p=\\$!; while [ ! -e '" + folder +
                             "/qz_ana_z.OUT' ]; do sleep 0.02; done; sleep 0.2; kill -9 \\$p; wait \\$p\"";
  const std::string command = "cd '" + folder + "' && " + verification::MpiRunPrefix() + "'" +
                              verification::MpiRunProgram() + "' -np 1 " + qzana + " : -np 1 " + killer +
                              " > out.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = enginetest::ReadText(dir / "out.txt");
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(out.find("Success"), std::string::npos) << out;
  EXPECT_NE(out.find("STIFFNESS MATRIX FORMULATION"), std::string::npos) << "the run was not under way:\n" << out;
  EXPECT_EQ(enginetest::ReadText(project + ".DIS"), "earlier displacements");
  EXPECT_EQ(enginetest::ReadText(project + ".OUT"), "earlier listing");
  if (!std::getenv("QZ_VERIFY_KEEP")) fs::remove_all(dir);
}

// Under mpirun without QZANA_SOLVER=mumps the run works on process 0 alone, says so, and ends
// every process as usual.
TEST(DistributedRun, OtherSolversUnderMpirunWorkOnTheFirstProcessAndSaySo) {
  if (!MumpsSolverBuilt() || verification::MpiRunProgram().empty()) GTEST_SKIP() << "no distributed solver or mpirun";
  const std::string deck = CubeInput(2), sizes = "40,20,120,64000,64";
  const verification::DeckRun r = verification::RunDeckInProgram("profile_np2", deck, sizes, 2, "QZANA_SOLVER=profile");
  EXPECT_EQ(r.Status, 0) << r.Capture;
  EXPECT_NE(r.Capture.find("qzana: 2 processes were started, but QZANA_SOLVER is not mumps: the run works on process 1 alone"),
            std::string::npos)
      << r.Capture;
  EXPECT_NE(r.Capture.find("qzana process 2 of 2: the run ended"), std::string::npos) << r.Capture;
  EXPECT_NE(r.Listing.find("EQUATION SOLVER . . . . . . . . . . . . . . . . . =  PROFILE"), std::string::npos) << r.Listing;
  const verification::DeckRun mumps = verification::RunDeckInProgram("mumps_np2", deck, sizes, 2);
  EXPECT_EQ(mumps.Capture.find("QZANA_SOLVER is not mumps"), std::string::npos) << mumps.Capture;
  EXPECT_LE(verification::DisplacementDifference(r.Dis, mumps.Dis), 1e-10);
}

}  // namespace
