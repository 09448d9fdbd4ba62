// Transient heat transfer in a plate: 200 x 200 four-node plane elements (40,401 nodes), one
// edge held, 100 steps, through the whole engine run in a temporary folder. Rebuild mode 0 (no
// time curve: one factorisation, the right-hand side of step 1 reused) and mode 3 (a convection
// curve: matrix and loads rebuilt every step). Reports the time per step and the shares of
// formation, factorisation and solution. QZ_BENCH_STEPS sets another step count.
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
#include "engine/Heat.h"
#include "engine/Qz.h"
#include "engine/fmain.h"

namespace {

namespace fs = std::filesystem;

// Unset, non-numeric, zero and negative values all give the fallback, so a step count from here is
// at least 1 when the fallback is.
int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// Builds the input text for m x m elements. Nodes are numbered from 1 row by row, node (i, j)
// being j * n + i + 1; for m = 200 that makes n = 201 and 40,401 nodes.
std::string PlateInput(int m, int steps, bool convectionCurve) {
  const int n = m + 1;
  std::ostringstream s;
  // 17 significant digits let every double coordinate be read back unchanged.
  s.precision(17);
  const double h = 1.0 / m;
  s << "*TITLE\nPlate\n*CONTROL,5,0,1,1,0,0,5,1,0,0\n" << steps << ",0.01,0,0,0,0,1\n*PRINT,0,0,0,0\n*NODES\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) s << j * n + i + 1 << ",0," << i * h << "," << j * h << ",0\n";
  s << "*MPROP,1,0\n2e11,0.3,0,7800,45,460,0,0,0,0\n*GPROP,1,1\n0.01\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      // The corners run round the element: for m = 200 the first one, with a = 1, has nodes 1, 2,
      // 203, 202.
      const int a = j * n + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + 1 + n << "," << a + n << "\n";
    }
  s << "*LOADS,1\n#PTEMPERATURE 0\n";
  // The nodes of the edge i = 0: 1, 202, 403 and so on for m = 200.
  for (int j = 0; j < n; ++j) s << j * n + 1 << ",100,0,0\n";
  // The flag here is the only difference between the two decks; the curve below is written in
  // both. This line must follow the element loop, because e then holds the last element number,
  // 40,000 for m = 200.
  s << "#CONVECTION " << (convectionCurve ? 1 : 0) << ",0\n1,5,10,20," << e << ",1\n";
  s << "*CURVE\n#TIME 1 0 2\n0,1,100,2\n*END\n";
  return s.str();
}

void RunPlate(benchmark::State& state, bool convectionCurve) {
  const int m = 200;
  const int steps = EnvInt("QZ_BENCH_STEPS", 100);
  // The process id keeps simultaneous runs out of each other's folder, and anything left under the
  // same name is removed first.
  const fs::path dir = fs::temp_directory_path() / ("qz_bench_field_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.string(), project = (dir / "plate").string();
  const int nodes = (m + 1) * (m + 1);
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "%d,%d,%d,%d,%d", nodes + 10, m * m + 10, nodes + 10, 2000, 1000);
  for (auto _ : state) {
    // Each temporary stream is destroyed at the end of its statement, so the files are flushed and
    // closed before RunEngine reads them. Writing them falls inside the timed loop, which is why
    // the per-step figures come from the engine's own timers instead.
    std::ofstream(folder + "/SYS0001.000") << sizes << "\n2\n3\n" << project << "\n";
    std::ofstream(folder + "/ANINP") << "qz_ana_z.QEL\nqz_ana_z\n" << project << "\n0\n";
    std::ofstream(folder + "/dspace.dat") << "100000,200000\n";
    std::ofstream(folder + "/qz_ana_z.QEL", std::ios::binary) << PlateInput(m, steps, convectionCurve);
    InstallAnalysisDriver();
    std::string capture;
    EngineRunOptions options;
    options.Folder = folder;
    options.Capture = &capture;
    std::FILE* sink = std::fopen("/dev/null", "w");
    options.Out = sink;
    const int status = RunEngine(options);
    if (sink) std::fclose(sink);
    if (status != 0) {
      state.SkipWithError("the engine run failed");
      // Leaves the loop instead of returning, so the folder is still removed after a failed run.
      break;
    }
  }
  fs::remove_all(dir);
  const FieldTimingRecord& t = FieldTiming;
  // Only these three phases are summed, so the shares add up to 1 and ms_per_step leaves out input
  // reading and output. A total of 2 s over 100 steps would show as 20 ms.
  const double total = t.Formation + t.Factorisation + t.Solution;
  state.counters["NEQ"] = Skyline.NEQ;
  state.counters["NWK"] = Skyline.NWK;
  state.counters["steps"] = t.Steps;
  state.counters["factorisations"] = t.Factorisations;
  state.counters["ms_per_step"] = t.Steps > 0 ? 1000.0 * total / t.Steps : 0.0;
  state.counters["formation_share"] = total > 0 ? t.Formation / total : 0.0;
  state.counters["factorisation_share"] = total > 0 ? t.Factorisation / total : 0.0;
  state.counters["solution_share"] = total > 0 ? t.Solution / total : 0.0;
}

void BM_FieldPlateMode0(benchmark::State& state) { RunPlate(state, false); }
void BM_FieldPlateMode3(benchmark::State& state) { RunPlate(state, true); }
BENCHMARK(BM_FieldPlateMode0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FieldPlateMode3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
