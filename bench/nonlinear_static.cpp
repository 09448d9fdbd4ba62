// Nonlinear static analysis of an elasto-plastic block of 8-node solids: 20 x 20 x 25 elements
// (about 34,000 equations), the base held, the top face pulled to twice the yield stress in 10
// load steps with full Newton-Raphson, through the whole engine run in a temporary folder.
// Reports the time per iteration split into the formulation (element states included) and the
// factorisation, and the profile. QZ_BENCH_N sets the elements along x and y (z takes 5/4 of
// it), QZ_BENCH_MEMORY (MB of work array) a smaller one that puts the profile in several blocks.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Colsol.h"
#include "engine/Nlana.h"
#include "engine/Qz.h"
#include "engine/fmain.h"

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

std::string BlockInput(int nx, int ny, int nz, int steps) {
  std::ostringstream s;
  s.precision(17);
  const double h = 1.0;
  const double E = 200000.0, SY = 250.0;
  s << "*TITLE\nPlastic block\n*CONTROL,0,0,0,1,0,0,5,0,0,0\n1,0," << steps << ",0,10,0.0001,0,1\n*PRINT,0,0,0,0\n*NODES\n";
  auto node = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i + 1; };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s << node(i, j, k) << ",0," << i * h << "," << j * h << "," << k * h << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s << node(i, j, 0) << ",0,111111\n";
  s << "*MPROP,1,0\n" << E << ",0.3,0,0,0,0,0,0," << E / 50 << "," << SY << "\n*GPROP,1,1\n0\n";
  s << "*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        s << ++e << "," << node(i, j, k) << "," << node(i + 1, j, k) << "," << node(i + 1, j + 1, k) << ","
          << node(i, j + 1, k) << "," << node(i, j, k + 1) << "," << node(i + 1, j, k + 1) << ","
          << node(i + 1, j + 1, k + 1) << "," << node(i, j + 1, k + 1) << "\n";
  // Twice the yield stress over the top face, shared by its nodes by their tributary areas.
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  const double total = 2.0 * SY * nx * ny * h * h;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double w = (i == 0 || i == nx ? 0.5 : 1.0) * (j == 0 || j == ny ? 0.5 : 1.0);
      s << node(i, j, nz) << ",0,0,0," << total * w / (nx * ny) << ",0,0,0,0,0\n";
    }
  s << "*END\n";
  return s.str();
}

void BM_NonlinearPlasticBlock(benchmark::State& state) {
  const int n = EnvInt("QZ_BENCH_N", 20);
  const int nx = n, ny = n, nz = n + n / 4;
  const int steps = 10;
  const int memory = EnvInt("QZ_BENCH_MEMORY", 1500);
  const fs::path dir = fs::temp_directory_path() / ("qz_bench_nonlinear_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string(), project = (dir / "block").string();
  const int nodes = (nx + 1) * (ny + 1) * (nz + 1), elements = nx * ny * nz;
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "%d,%d,%d,%d,%d", nodes + 10, elements + 10, 3 * nodes + 10, 2 * memory, memory);
  for (auto _ : state) {
    std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
    std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
    std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
    std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << BlockInput(nx, ny, nz, steps);
    InstallAnalysisDriver();
    std::string capture;
    EngineRunOptions options;
    options.Folder = folder;
    options.Capture = &capture;
    std::FILE* sink = std::fopen("/dev/null", "w");
    options.Out = sink;
    const int status = RunEngine(options);
    if (sink) std::fclose(sink);
    if (status != 0 || NonlinearRun.Formations == 0) {
      state.SkipWithError("the engine run failed");
      break;
    }
  }
  fs::remove_all(dir);
  const NonlinearRunState& r = NonlinearRun;
  state.counters["NEQ"] = Skyline.NEQ;
  state.counters["NWK"] = Skyline.NWK;
  state.counters["NBK"] = Skyline.NBK;
  state.counters["iterations"] = r.Formations;
  state.counters["s_formation_per_iteration"] = r.Formations ? r.FormationSeconds / r.Formations : 0.0;
  state.counters["s_factorisation_per_iteration"] = r.Factorisations ? r.FactorisationSeconds / r.Factorisations : 0.0;
}
BENCHMARK(BM_NonlinearPlasticBlock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
