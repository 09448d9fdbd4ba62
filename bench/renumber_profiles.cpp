// Node profiles of the benchmark meshes: the input numbering, the engine's renumbering (IRENM 0,
// which keeps the input numbering when it is better), and the two textbook yardsticks, reverse
// Cuthill-McKee from a pseudo-peripheral node and the wavefront ordering. Times the engine's
// renumbering; the counter engine_over_best is the standing profile over the better yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "tests/engine/renumber_yardsticks.h"

namespace {

using namespace renumyard;

void Report(benchmark::State& state, const GridMesh& g) {
  int64_t standing = 0;
  for (auto _ : state) standing = EngineProfile(g, 0);
  const auto adj = Neighbours(g);
  std::vector<int> identity(static_cast<size_t>(g.N));
  std::iota(identity.begin(), identity.end(), 1);
  const int64_t input = NodeProfile(adj, identity);
  const int64_t rcm = NodeProfile(adj, ReverseCuthillMcKee(adj));
  const int64_t wavefront = WavefrontProfile(g);
  state.counters["input"] = static_cast<double>(input);
  state.counters["engine"] = static_cast<double>(standing);
  state.counters["rcm"] = static_cast<double>(rcm);
  state.counters["wavefront"] = static_cast<double>(wavefront);
  state.counters["engine_over_best"] = static_cast<double>(standing) / static_cast<double>(std::min(rcm, wavefront));
  // The plain level ordering (level cap, restart after the highest node met, unreached nodes
  // without a number): its profile over the nodes it placed, when it is better
  // than the input numbering, and the nodes it leaves out of the equations.
  const std::vector<int> listed = ListedLevelOrder(g, adj);
  const int64_t listedProfile = PlacedProfile(adj, listed);
  state.counters["listed"] = static_cast<double>(std::min(listedProfile, input));
  state.counters["listed_unplaced"] = static_cast<double>(std::count(listed.begin(), listed.end(), 0));
}

// state.range(0): mesh size; state.range(1): 1 numbered at random.
void BM_RenumberPlate(benchmark::State& state) {
  Report(state, Plate(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0));
}
void BM_RenumberCube(benchmark::State& state) {
  Report(state, Cube(static_cast<int>(state.range(0)), state.range(1) != 0));
}

BENCHMARK(BM_RenumberPlate)->Args({300, 0})->Args({223, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenumberCube)->Args({20, 0})->Args({20, 1})->Args({40, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
