// Importing a generated FEMAP neutral file of about 100,000 nodes (with ids that skip numbers)
// and 100,000 four-node plates on the headless layer, at half and at full size, so the times
// show that the import grows linearly with the count (element node ids are found through a
// map, never by a scan of the nodes read).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/Exchange.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

#include "headless_program.h"

namespace {

// A square plate of n x n quads: node ids 10, 20, 30 ..., element ids from 1.
std::string WriteNeutral(const std::string& path, int n) {
  std::ofstream out(path, std::ios::binary);
  out << "   -1\n   100\n<NULL>\n4.41,\n   -1\n   -1\n   403\n";
  char line[160];
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      std::snprintf(line, sizeof line, "%d,0,0,1,46,0,0,0,0,0,0,%d.,%d.,0.,0,\n",
                    10 * (j * (n + 1) + i + 1), i, j);
      out << line;
    }
  out << "   -1\n   -1\n   404\n";
  int id = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = 10 * (j * (n + 1) + i + 1);
      const int b = a + 10, c = a + 10 * (n + 2), d = a + 10 * (n + 1);
      std::snprintf(line, sizeof line, "%d,124,1,17,4,1,0,0,0,\n", ++id);
      out << line;
      std::snprintf(line, sizeof line, "%d,%d,%d,%d,0,0,0,0,0,0,\n", a, b, c, d);
      out << line;
      out << "0,0,0,0,0,0,0,0,0,0,\n0.,0.,0.,\n0.,0.,0.,\n0.,0.,0.,\n"
             "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n";
    }
  out << "   -1\n";
  return path;
}

struct Program {
  std::string folder;
  std::string half, full;
  bool ready = false;
  int runs = 0;

  Program() {
    if (!benchprogram::StartHeadless("neutral", 110000, 110000, &folder)) return;
    half = WriteNeutral(folder + "/half.neu", 224);   // 50,625 nodes, 50,176 plates
    full = WriteNeutral(folder + "/full.neu", 316);   // 100,489 nodes, 99,856 plates
    ready = true;
  }

  ~Program() {
    benchprogram::StopHeadless(folder);
  }

  int Import(const std::string& path) {
    const std::string project = folder + "/run" + std::to_string(++runs);
    ui::AddScriptLine(("answer TestDlg OK 1008=" + project).c_str());
    const int r = ImportNeutralFile(path.c_str());
    ProjectName[0] = '\0';
    CloseProjectReset();
    return r;
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_ImportNeutral(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) {
    state.SkipWithError("the program did not start");
    return;
  }
  const std::string& path = state.range(0) == 0 ? p.half : p.full;
  for (auto _ : state) {
    if (p.Import(path) != 1) {
      state.SkipWithError("the neutral file was not read");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) == 0 ? 50176 : 99856));
}

}  // namespace

BENCHMARK(BM_ImportNeutral)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
