// Gap contact iteration on a plate of about 50,000 equations with 200 frictional gaps (600
// contact list entries): the time of the whole iteration and of one contact cycle (one
// flexibility matrix, its dense solution and the correction). The unit patterns of the list
// are solved several at a time; the one-at-a-time case shows what that saves, in memory and
// with the stiffness in blocks on disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "elements/elements.h"
#include "engine/Colsol.h"
#include "engine/Equations.h"
#include "engine/fmain.h"

namespace {

// A grid of nx x ny nodes, three translations each, joined to their right and upper neighbours
// by springs in every direction and held to the ground by a soft spring: an SPD stiffness with
// the skyline of a plate numbered row by row.
struct GapPlate {
  int nx = 0, ny = 0, nodes = 0, neq = 0;
  std::vector<int> dp;
  std::vector<double> a;        // the factorised profile
  std::vector<double> pivots;
  std::vector<double> U;        // solved displacements of the load case
  std::vector<int32_t> id;      // six entries per node; node nodes + 1 is the ground
  std::vector<GapRecord> rows;  // the 200 gaps as the formation records them
};

std::unique_ptr<GapPlate> MakeGapPlate(int nx, int ny) {
  auto p = std::make_unique<GapPlate>();
  p->nx = nx, p->ny = ny, p->nodes = nx * ny, p->neq = 3 * p->nodes;
  const int neq = p->neq;
  auto eq = [&](int n, int c) { return 3 * n + c + 1; };  // node n 0-based, component c
  std::vector<int> h(neq, 0);
  for (int n = 0; n < p->nodes; ++n)
    for (int c = 0; c < 3; ++c) {
      const int i = n % nx, j = n / nx;
      int low = eq(n, c);
      if (i > 0) low = std::min(low, eq(n - 1, c));
      if (j > 0) low = std::min(low, eq(n - nx, c));
      h[eq(n, c) - 1] = eq(n, c) - low;
    }
  p->dp.assign(neq + 1, 0);
  BuildDiagonalPointers(h.data(), neq, p->dp.data());
  p->a.assign(static_cast<size_t>(p->dp[neq] - 1), 0.0);
  auto entry = [&](int r, int col) -> double& { return p->a[p->dp[col - 1] - 1 + (col - r)]; };
  const double k = 1000.0, ground = 1.0;
  for (int n = 0; n < p->nodes; ++n)
    for (int c = 0; c < 3; ++c) {
      entry(eq(n, c), eq(n, c)) += ground;
      const int i = n % nx, j = n / nx;
      for (int m : {i + 1 < nx ? n + 1 : -1, j + 1 < ny ? n + nx : -1}) {
        if (m < 0) continue;
        entry(eq(n, c), eq(n, c)) += k;
        entry(eq(m, c), eq(m, c)) += k;
        entry(eq(n, c), eq(m, c)) -= k;
      }
    }
  ResetSkylineControl();
  Skyline.NEQ = neq;
  Skyline.EquationLimit = neq;
  PartitionStiffnessBlocks(p->dp.data(), neq, static_cast<int64_t>(p->a.size()) + 1);
  std::vector<double> work(neq);
  p->pivots.assign(neq, 0.0);
  // One block: the second slot is never used, the profile is factorised in place.
  std::vector<double> unused(1);
  SolveSkyline(p->a.data(), unused.data(), p->dp.data(), work.data(), p->pivots.data());

  // 200 gap nodes on a 20 x 10 pattern, each pushed down onto a stop below it and sideways:
  // the sideways push of every other one exceeds its friction.
  std::vector<int> gapNodes;
  for (int gj = 0; gj < 10; ++gj)
    for (int gi = 0; gi < 20; ++gi) gapNodes.push_back((ny * (gj + 1) / 11) * nx + nx * (gi + 1) / 21);
  p->U.assign(neq, 0.0);
  for (size_t g = 0; g < gapNodes.size(); ++g) {
    const int n = gapNodes[g];
    p->U[eq(n, 2) - 1] = -10.0;
    p->U[eq(n, 0) - 1] = g % 2 ? 8.0 : 1.0;
  }
  ReduceAndBackSubstitute(p->a.data(), p->dp.data(), p->U.data(), p->pivots.data(), neq, 1);
  p->id.assign(6 * static_cast<size_t>(p->nodes + 1), 0);
  for (int n = 0; n < p->nodes; ++n)
    for (int c = 0; c < 3; ++c) p->id[6 * n + c] = eq(n, c);
  for (size_t g = 0; g < gapNodes.size(); ++g) {
    const int n = gapNodes[g];
    GapRecord r;
    r.Element = static_cast<int>(g) + 1;
    r.SecondNode = p->nodes + 1;
    for (int c = 0; c < 3; ++c) r.Eq1[c] = eq(n, c);
    r.Points[0] = n % nx, r.Points[1] = n / nx, r.Points[2] = 0.0;
    r.Points[3] = r.Points[0], r.Points[4] = r.Points[1], r.Points[5] = -1.0;
    r.Distance = 0.5 * std::fabs(p->U[eq(n, 2) - 1]);
    r.Friction = 0.3;
    p->rows.push_back(r);
  }
  return p;
}

GapPlate& Plate() {
  static std::unique_ptr<GapPlate> plate = MakeGapPlate(100, 167);  // 50,100 equations
  return *plate;
}

// Runs the iteration on the plate; `patterns` right-hand sides are solved together (0: as many
// as the default room allows), `blocks` > 1 puts the stiffness on the block file.
void RunIteration(benchmark::State& state, int patterns, int blocks) {
  GapPlate& p = Plate();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qz_bench_gap";
  std::filesystem::create_directories(dir);
  EngineFolder = dir.string();
  ResetSkylineControl();
  Skyline.NEQ = p.neq;
  Skyline.EquationLimit = p.neq;
  int mk = 1;
  for (int c = 1; c <= p.neq; ++c) mk = std::max(mk, ColumnHeight(p.dp.data(), c) + 1);
  const int64_t B = blocks > 1 ? std::max<int64_t>(static_cast<int64_t>(p.a.size()) / blocks, 4 * mk)
                               : static_cast<int64_t>(p.a.size()) + 1;
  PartitionStiffnessBlocks(p.dp.data(), p.neq, B);
  std::vector<double> slot;
  double* memory = p.a.data();
  if (Skyline.NBK > 1) {
    int err = 0;
    OpenBlockFile("TMP.STK", UnitStiffness, err);
    std::vector<double> block;
    for (int k = 1; k <= Skyline.NBK; ++k) {
      block.assign(B, 0.0);
      const int p0 = p.dp[Skyline.BlockFirstColumn[k] - 1], p1 = p.dp[Skyline.BlockFirstColumn[k + 1] - 1];
      std::copy(p.a.begin() + (p0 - 1), p.a.begin() + (p1 - 1), block.begin());
      WriteStiffnessBlock(block.data(), k, B, UnitStiffness, 0);
    }
    ClearBlockCache();
    slot.assign(B, 0.0);
    memory = slot.data();
  }
  GapFactorisedStiffness k;
  k.Slot = memory;
  k.DiagonalPointers = p.dp.data();
  k.Pivots = p.pivots.data();
  k.Neq = p.neq;
  k.Unit = UnitStiffness;
  if (patterns > 0) k.MaxPatternDoubles = static_cast<int64_t>(patterns) * p.neq;
  GapWorkTables w;
  std::vector<double> U;
  int cycles = 0, solves = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetGapTable();
    for (size_t g = 0; g < p.rows.size(); ++g) GapTable.Row[g + 1] = p.rows[g];
    GapTableCount = static_cast<int>(p.rows.size());
    U = p.U;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    GapContactIteration(k, U.data(), w, p.id.data(), p.nodes + 1, &cycles, &solves);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (Skyline.NBK > 1) CloseBlockFile(UnitStiffness);
  std::filesystem::remove_all(dir);
  state.counters["NEQ"] = p.neq;
  state.counters["NBK"] = Skyline.NBK;
  state.counters["gaps"] = static_cast<double>(p.rows.size());
  state.counters["closed"] = GapClosedCount;
  state.counters["cycles"] = cycles;
  state.counters["solves"] = solves;
  const double per = seconds / std::max<double>(1.0, static_cast<double>(state.iterations()));
  state.counters["s_iteration"] = per;
  state.counters["s_per_cycle"] = per / std::max(1, solves);
}

void BM_GapIterationInMemory(benchmark::State& state) { RunIteration(state, 0, 1); }
void BM_GapIterationInMemoryAllPatternsInOnePass(benchmark::State& state) { RunIteration(state, MaxGapEntries, 1); }
void BM_GapIterationInMemoryOnePatternAtATime(benchmark::State& state) { RunIteration(state, 1, 1); }
void BM_GapIterationOutOfCore(benchmark::State& state) { RunIteration(state, 0, 8); }
void BM_GapIterationOutOfCoreOnePatternAtATime(benchmark::State& state) { RunIteration(state, 1, 8); }

BENCHMARK(BM_GapIterationInMemory)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GapIterationInMemoryAllPatternsInOnePass)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GapIterationInMemoryOnePatternAtATime)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GapIterationOutOfCore)->Unit(benchmark::kSecond)->Iterations(1);
// One pass over the blocks on disk per list entry: registered only when QZ_BENCH_GAP_SLOW is set.
const bool kSlow = [] {
  if (std::getenv("QZ_BENCH_GAP_SLOW") != nullptr)
    benchmark::RegisterBenchmark("BM_GapIterationOutOfCoreOnePatternAtATime", BM_GapIterationOutOfCoreOnePatternAtATime)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  return true;
}();

}  // namespace
