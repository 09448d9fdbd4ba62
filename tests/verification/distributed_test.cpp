// A process of a distributed run that dies: mpirun ends the whole run with an error, and the
// project's result files are those of before the run, not half-written ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/cube_deck.h"
#include "verification.h"

namespace {

namespace fs = std::filesystem;

TEST(DistributedRun, AProcessThatDiesEndsTheRunAndLeavesTheResultsAsTheyWere) {
  if (!MumpsSolverBuilt() || verification::MpiRunProgram().empty()) GTEST_SKIP() << "no distributed solver or mpirun";
  const fs::path dir = fs::temp_directory_path() / ("qz_distributed_dies_" + std::to_string(::getpid()));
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

}  // namespace
