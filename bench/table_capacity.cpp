// The node and element tables at a raised capacity: setting them up and emptying them (what
// every start, New and Close Project do) for 100,000, 1,000,000 and 5,000,000 nodes, with an
// empty model and with 100,000 nodes written, and the resident memory they then hold. The
// times and the memory follow the model, not the capacity.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "shell/shell.h"

namespace {

// Resident memory of the process in MB (from /proc/self/statm).
double ResidentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

void TablesAtCapacity(benchmark::State& state) {
  const int capacity = int(state.range(0));
  const int written = int(state.range(1));
  FreeNodeElementTables();
  MaxNodes = MaxElements = capacity;
  const double before = ResidentMb();
  for (auto _ : state) {
    if (!AllocNodeElementTables()) {
      state.SkipWithError("the tables could not be allocated");
      break;
    }
    for (int n = 0; n < written && n < capacity; ++n) NodeTable[n] = NodeRecord{float(n), 0.0f, 0.0f};
    NodeCount = written < capacity ? written : capacity;
    benchmark::DoNotOptimize(NodeTable);
    state.counters["resident_MB"] = ResidentMb() - before;
    ResetNodeElementTables();
  }
  FreeNodeElementTables();
}
BENCHMARK(TablesAtCapacity)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({5000000, 0})
    ->Args({1000000, 100000})
    ->Args({5000000, 100000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
