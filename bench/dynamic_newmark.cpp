// Direct time integration of a plate: 100 x 100 nodes of 4-node plane elements, one edge held,
// two equations per node (19,800 equations), a harmonic edge load, 10,000 steps, through the
// whole engine run in a temporary folder. Reports the time per step that the engine's own
// time log gives for the integration ("TIME FOR DIRECT TIME INTEGRATION") and the profile.
// QZ_BENCH_STEPS sets another step count; QZ_BENCH_MEMORY (MB of work array) a smaller one
// that puts the profile in several blocks.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/Colsol.h"
#include "engine/Qz.h"
#include "engine/fmain.h"

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

std::string PlateInput(int n, int steps) {
  std::ostringstream s;
  s.precision(17);
  const double h = 1.0 / (n - 1);
  s << "*TITLE\nPlate\n*CONTROL,3,0,1,1,0,0,5,0,0,0\n0 " << 1e-5 * steps << " " << steps << " 0 0.0001\n"
    << "*PRINT,0,0,0,0\n*NODES\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) s << j * n + i + 1 << ",0," << i * h << "," << j * h << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int j = 0; j < n; ++j) s << j * n + 1 << ",0,110000\n";
  s << "*MPROP,1,0\n2e11,0.3,0,7800,0,0,0,0,0,0\n*GPROP,1,1\n0.01\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = j * n + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + 1 + n << "," << a + n << "\n";
    }
  s << "*LOADS,1\n#FORCES 1,1,0,0,0,0\n";
  for (int j = 0; j < n; ++j) s << (j + 1) * n << ",0,0,1000,0,0,0,0\n";
  s << "*CURVE\n#TIME 1 1 0\n1,6283.2,0,0,0,0,0\n*END\n";
  return s.str();
}

double ListedSeconds(const std::string& listing, const std::string& label) {
  const size_t at = listing.find(label);
  return at == std::string::npos ? -1.0 : std::atof(listing.c_str() + at + label.size());
}

void BM_NewmarkPlate(benchmark::State& state) {
  const int n = 100;
  const int steps = EnvInt("QZ_BENCH_STEPS", 10000);
  const int memory = EnvInt("QZ_BENCH_MEMORY", 1000);
  const fs::path dir = fs::temp_directory_path() / ("qz_bench_newmark_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string(), project = (dir / "plate").string();
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "%d,%d,%d,%d,%d", n * n + 10, n * n + 10, 2 * n * n + 10, 2 * memory, memory);
  double integration = 0.0;
  for (auto _ : state) {
    std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
    std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
    std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
    std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << PlateInput(n, steps);
    InstallAnalysisDriver();
    std::string capture;
    EngineRunOptions options;
    options.Folder = folder;
    options.Capture = &capture;
    std::FILE* sink = std::fopen("/dev/null", "w");
    options.Out = sink;
    const int status = RunEngine(options);
    if (sink) std::fclose(sink);
    std::ifstream in(project + ".OUT");
    const std::string listing((std::istreambuf_iterator<char>(in)), {});
    integration = ListedSeconds(listing, "TIME FOR DIRECT TIME INTEGRATION  . . . . . . . .  = ");
    if (status != 0 || integration < 0) {
      state.SkipWithError("the engine run failed");
      break;
    }
  }
  fs::remove_all(dir);
  state.counters["NEQ"] = Skyline.NEQ;
  state.counters["NWK"] = Skyline.NWK;
  state.counters["NBK"] = Skyline.NBK;
  state.counters["steps"] = steps;
  state.counters["ms_per_step"] = 1000.0 * integration / steps;
}
BENCHMARK(BM_NewmarkPlate)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
