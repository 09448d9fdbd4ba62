// Frequency (subspace iteration) and buckling (inverse iteration) runs of a plate strip of
// 4-node plane elements through the whole engine in a temporary folder. The strips are numbered
// across their short side, so the profile stays narrow: 1000 x 25 nodes (about 50,000
// equations) and 2000 x 50 nodes (about 200,000 equations), one short edge held. Reports the
// time per subspace iteration split into the reduction and back substitution of the NC
// vectors, the projections, the Jacobi solutions and the update of the vectors, and the time
// per inverse iteration. QZ_BENCH_MEMORY (MB of work array) sets the work array.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Colsol.h"
#include "engine/Eigen.h"
#include "engine/Qz.h"
#include "engine/fmain.h"

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// nx x ny nodes, node (i, j) numbered i ny + j + 1; edge i = 0 held. Frequency: NROOT modes;
// buckling: the edge i = nx - 1 pushed along -x.
std::string StripInput(int nx, int ny, int modex, int nroot) {
  std::ostringstream s;
  s.precision(17);
  const double h = 0.01;
  s << "*TITLE\nStrip\n*CONTROL," << modex << ",1,1,1,0,0,5,0,0,0\n";
  if (modex == 1) s << nroot << " 30 1e-6 0 0 1\n";
  else s << "30 1e-6 1\n";
  s << "*NODES\n";
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) s << i * ny + j + 1 << ",0," << i * h << "," << j * h << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int j = 0; j < ny; ++j) s << j + 1 << ",0,110000\n";
  if (modex == 2)
    for (int j = 0; j < ny; ++j) s << (nx - 1) * ny + j + 1 << ",0,010000\n";
  s << "*MPROP,1,0\n2e11,0.3,0,7800,0,0,0,0,0,0\n*GPROP,1,1\n0.01\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int i = 0; i + 1 < nx; ++i)
    for (int j = 0; j + 1 < ny; ++j) {
      const int a = i * ny + j + 1;
      s << ++e << "," << a << "," << a + ny << "," << a + ny + 1 << "," << a + 1 << "\n";
    }
  if (modex == 2) {
    s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
    for (int j = 0; j < ny; ++j) s << (nx - 1) * ny + j + 1 << ",0,-1000,0,0,0,0,0\n";
  }
  s << "*END\n";
  return s.str();
}

int RunStrip(int nx, int ny, int modex, int nroot) {
  const int memory = EnvInt("QZ_BENCH_MEMORY", 600);
  const fs::path dir = fs::temp_directory_path() / ("qz_bench_eigen_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string(), project = (dir / "strip").string();
  const int nodes = nx * ny;
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "%d,%d,%d,%d,%d", nodes + 10, nodes + 10, 2 * nodes + 10, 2 * memory, memory);
  std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
  std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
  std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
  std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << StripInput(nx, ny, modex, nroot);
  InstallAnalysisDriver();
  std::string capture;
  EngineRunOptions options;
  options.Folder = folder;
  options.Capture = &capture;
  std::FILE* sink = std::fopen("/dev/null", "w");
  options.Out = sink;
  const int status = RunEngine(options);
  if (sink) std::fclose(sink);
  fs::remove_all(dir);
  return status;
}

void Report(benchmark::State& state) {
  state.counters["NEQ"] = Skyline.NEQ;
  state.counters["NWK"] = Skyline.NWK;
  state.counters["NBK"] = Skyline.NBK;
}

void BM_SubspaceIteration(benchmark::State& state) {
  const int ny = static_cast<int>(state.range(0)), nx = 40 * ny, nroot = static_cast<int>(state.range(1));
  for (auto _ : state) {
    if (RunStrip(nx, ny, 1, nroot) != 0) {
      state.SkipWithError("the engine run failed");
      break;
    }
  }
  Report(state);
  const EigenTimesRecord& t = EigenTimes;
  const double n = t.SubspaceIterations > 0 ? t.SubspaceIterations : 1;
  state.counters["iterations"] = t.SubspaceIterations;
  state.counters["ms_solve_per_iteration"] = 1000.0 * t.Solve / n;
  state.counters["ms_projection_per_iteration"] = 1000.0 * t.Projection / n;
  state.counters["ms_jacobi_per_iteration"] = 1000.0 * t.Jacobi / n;
  state.counters["ms_update_per_iteration"] = 1000.0 * t.Update / n;
}
// About 50,000 and 200,000 equations, NROOT 10 and 50.
BENCHMARK(BM_SubspaceIteration)->Args({25, 10})->Args({25, 50})->Args({50, 10})->Args({50, 50})->Iterations(1)->Unit(benchmark::kSecond);

void BM_InverseIteration(benchmark::State& state) {
  const int ny = static_cast<int>(state.range(0)), nx = 40 * ny;
  for (auto _ : state) {
    if (RunStrip(nx, ny, 2, 1) != 0) {
      state.SkipWithError("the engine run failed");
      break;
    }
  }
  Report(state);
  const EigenTimesRecord& t = EigenTimes;
  state.counters["iterations"] = t.InverseIterations;
  state.counters["ms_per_iteration"] = 1000.0 * t.Inverse / (t.InverseIterations > 0 ? t.InverseIterations : 1);
}
BENCHMARK(BM_InverseIteration)->Arg(25)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
