// Static runs of a cube of n^3 eight-node bricks through the program qzana under mpirun with
// QZANA_SOLVER=mumps on 1, 2 and 4 processes of this machine: the wall time of the run, the
// listing's triangularisation time, the equations and the largest resident memory of any one
// process (the peak over the children this benchmark waited for: run one case per invocation,
// --benchmark_filter=BM_CubeDistributed/55/2, for a figure of that case alone).
// QZ_BENCH_MEMORY (MB of work array) sets the work array (4000 by default).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/cube_deck.h"
#include "tests/engine/engine_in_folder.h"

namespace {

namespace fs = std::filesystem;

double Listed(const std::string& listing, const std::string& label) {
  const size_t at = listing.find(label);
  return at == std::string::npos ? 0.0 : std::atof(listing.c_str() + at + label.size());
}

// state.range(0): cubes along an edge; state.range(1): processes.
void BM_CubeDistributed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), processes = static_cast<int>(state.range(1));
  const char* memoryText = std::getenv("QZ_BENCH_MEMORY");
  const int memory = memoryText && std::atoi(memoryText) > 0 ? std::atoi(memoryText) : 4000;
  const int nodes = (n + 1) * (n + 1) * (n + 1);
  const std::string input = CubeInput(n);
  std::string listing;
  double seconds = 0.0;
  for (auto _ : state) {
    const fs::path dir = fs::temp_directory_path() / ("qz_bench_distributed_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string folder = dir.string(), project = (dir / "model").string();
    const std::string sizes = std::to_string(nodes + 10) + "," + std::to_string(n * n * n + 10) + "," +
                              std::to_string(3 * nodes + 60) + ",64000," + std::to_string(memory);
    enginetest::WriteHandOffFiles(folder, project, sizes, input, "1000000,2000000");
    const std::string command = "cd '" + folder +
                                "' && OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 QZANA_SOLVER=mumps "
                                "mpirun --oversubscribe -np " + std::to_string(processes) + " '" + QEL_PROGRAM_DIR +
                                "/qzana' --headless --folder '" + folder + "' > out.txt 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    listing = enginetest::ReadText(project + ".OUT");
    fs::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run did not end with success");
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["run_s"] = seconds;
  state.counters["factor_s"] = Listed(listing, "TRIANGULARIZATION OF STIFFNESS MATRIX . . . . . .  =");
  state.counters["equations"] = Listed(listing, "NUMBER OF EQUATIONS . . . . . . . . . . . . .(NEQ) =");
  state.counters["peak_MB_per_process"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 20: a quick check; 55: 517,440 equations.
BENCHMARK(BM_CubeDistributed)
    ->ArgsProduct({{20, 55}, {1, 2, 4}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
