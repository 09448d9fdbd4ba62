// Static runs of a cube of n^3 eight-node bricks (bottom face held, top face pulled sideways)
// and of an n x n plate of four-node quadrilaterals through the whole engine, once on the
// profile method and once on the sparse factorisation: the wall time of the run, the listing's
// formation and triangularisation times and the equations. Where the two cross is about where an
// unset QZANA_SOLVER changes path. QZ_BENCH_MEMORY (MB of work array) sets the work array (4000
// by default).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/cube_deck.h"
#include "engine/Qz.h"
#include "engine/SparseSolver.h"
#include "engine/fmain.h"
#include "tests/engine/engine_in_folder.h"
#include "tests/engine/plate_deck.h"

namespace {

namespace fs = std::filesystem;

// A number of the listing after `label`; 0 when it is not there.
double Listed(const std::string& listing, const std::string& label) {
  const size_t at = listing.find(label);
  return at == std::string::npos ? 0.0 : std::atof(listing.c_str() + at + label.size());
}

void RunModel(benchmark::State& state, bool cube) {
  const int n = static_cast<int>(state.range(0));
  const int kind = state.range(1) ? SolverSparse : SolverProfile;
  const char* memoryText = std::getenv("QZ_BENCH_MEMORY");
  const int memory = memoryText && std::atoi(memoryText) > 0 ? std::atoi(memoryText) : 4000;
  const int nodes = cube ? (n + 1) * (n + 1) * (n + 1) : (n + 1) * (n + 1);
  const int elements = cube ? n * n * n : n * n;
  const std::string input = cube ? CubeInput(n) : enginetest::PlateDeck(n);
  std::string listing;
  double seconds = 0.0;
  for (auto _ : state) {
    const fs::path dir = fs::temp_directory_path() / ("qz_bench_sparse_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string folder = dir.string(), project = (dir / "model").string();
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, "%d,%d,%d,64000,%d", nodes + 10, elements + 10, (cube ? 3 : 2) * nodes + 60,
                  memory);
    enginetest::WriteHandOffFiles(folder, project, sizes, input, "1000000,2000000");
    InstallAnalysisDriver();
    SetEquationSolver(kind);
    std::string capture;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = enginetest::RunEngineWithStatusFile(folder, &capture);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    SetEquationSolver(-1);
    listing = enginetest::ReadText(project + ".OUT");
    fs::remove_all(dir);
    if (status != 0) state.SkipWithError("the run did not end with success");
  }
  state.counters["run_s"] = seconds;
  state.counters["formation_s"] = Listed(listing, "TIME FOR CALCULATION OF STRUCTURE STIFFNESS MATRIX =");
  state.counters["factor_s"] = Listed(listing, "TRIANGULARIZATION OF STIFFNESS MATRIX . . . . . .  =");
  state.counters["equations"] = Listed(listing, "NUMBER OF EQUATIONS . . . . . . . . . . . . .(NEQ) =");
}

// state.range(0): mesh size; state.range(1): 0 profile, 1 sparse.
void BM_CubeStatic(benchmark::State& state) { RunModel(state, true); }
void BM_PlateStatic(benchmark::State& state) { RunModel(state, false); }

BENCHMARK(BM_CubeStatic)
    ->ArgsProduct({{12, 20, 30}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_PlateStatic)->ArgsProduct({{100, 300}, {0, 1}})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
