// Skyline factorisation of a generated 2D plate-like profile: four-node quadrilaterals on a
// grid, two equations per node, the nodes first numbered at random, then renumbered by the
// engine's level method. Reports the time, the floating-point rate and the profile before and
// after renumbering; a second case runs the same matrix out of core in several blocks.
// The 1,000,000-equation case is registered only when QZ_BENCH_1M is set (about 2 GB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "engine/Colsol.h"
#include "engine/Equations.h"
#include "engine/Parallel.h"
#include "engine/Renum.h"
#include "engine/SparseSolver.h"
#include "engine/ThreadedBlas.h"
#include "engine/fmain.h"

namespace {

struct Plate {
  int nx = 0, ny = 0, nodes = 0, neq = 0;
  std::vector<int> elements;  // 14 words per element
  std::vector<int> order;     // renumbered node order
  std::vector<int> dp;        // diagonal pointers after renumbering
  long long profileBefore = 0, profileAfter = 0;  // stored entries NWK
  long long nodeProfileBefore = 0, nodeProfileAfter = 0, nodeProfileWavefront = 0;
};

// Skyline of the equations numbered in `order`: returns NWK and fills dp.
long long ProfileOf(const Plate& p, const std::vector<int>& order, std::vector<int>& dp) {
  std::vector<int> eqOfNode(p.nodes + 1, 0);
  int k = 0;
  for (int i = 0; i < p.nodes; ++i) eqOfNode[order[i]] = ++k;  // node -> position
  std::vector<int> h(2 * p.nodes, 0);
  const size_t ne = p.elements.size() / 14;
  for (size_t e = 0; e < ne; ++e) {
    int lo = 1 << 30;
    int eqs[8];
    for (int j = 0; j < 4; ++j) {
      const int pos = eqOfNode[p.elements[e * 14 + 4 + j]];
      eqs[2 * j] = 2 * pos - 1;
      eqs[2 * j + 1] = 2 * pos;
      lo = std::min(lo, 2 * pos - 1);
    }
    for (int q : eqs) h[q - 1] = std::max(h[q - 1], q - lo);
  }
  long long nwk = 0;
  for (int v : h) nwk += v + 1;
  // The diagonal pointers are 32-bit: only a profile that fits is laid out.
  if (nwk < (1LL << 31) - 1) {
    dp.assign(2 * p.nodes + 1, 0);
    BuildDiagonalPointers(h.data(), 2 * p.nodes, dp.data());
  }
  return nwk;
}

std::unique_ptr<Plate> MakePlate(int nx, int ny) {
  auto p = std::make_unique<Plate>();
  p->nx = nx;
  p->ny = ny;
  p->nodes = nx * ny;
  p->neq = 2 * p->nodes;
  // Random input numbering: the worst case the renumbering meets.
  std::vector<int> label(p->nodes);
  std::iota(label.begin(), label.end(), 1);
  std::mt19937 rng(12345);
  std::shuffle(label.begin(), label.end(), rng);
  auto node = [&](int i, int j) { return label[j * nx + i]; };
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int row[14] = {1, 1, 1, 0, node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), 0, 0, 0, 0, 0, 0};
      p->elements.insert(p->elements.end(), row, row + 14);
    }
  std::vector<int> identity(p->nodes);
  std::iota(identity.begin(), identity.end(), 1);
  std::vector<int> dpBefore;
  p->profileBefore = ProfileOf(*p, identity, dpBefore);

  int groupType[2] = {0, 3}, groupNodes[2] = {0, 4};
  RenumberMesh mesh;
  mesh.HighestNode = p->nodes;
  mesh.HighestElement = static_cast<int>(p->elements.size() / 14);
  mesh.Elements = p->elements.data();
  mesh.GroupType = groupType;
  mesh.GroupNodes = groupNodes;
  mesh.GroupCount = 1;
  std::vector<int> deg(p->nodes), start(p->nodes), number(p->nodes), use(p->nodes, 0);
  p->order.assign(p->nodes, 0);
  std::vector<int> adj(static_cast<size_t>(mesh.HighestElement) * 12 + 16);
  RenumberWork w{deg.data(), start.data(), p->order.data(), number.data(), adj.data(), static_cast<int64_t>(adj.size())};
  int irenm = 0;
  RenumberNodesByLevels(irenm, mesh, w, use.data());
  p->nodeProfileBefore = LastRenumbering.ProfileBefore;
  p->nodeProfileAfter = LastRenumbering.ProfileAfter;
  {
    // The profile the wavefront method (IRENM 2) reaches on the same mesh, for comparison.
    std::vector<int> deg2(p->nodes), start2(p->nodes), order2(p->nodes), number2(p->nodes), use2(p->nodes, 0);
    std::vector<int> adj2(static_cast<size_t>(mesh.HighestElement) * 12 + 5 * static_cast<size_t>(p->nodes) + 16);
    RenumberWork w2{deg2.data(), start2.data(), order2.data(), number2.data(), adj2.data(), static_cast<int64_t>(adj2.size())};
    int irenm2 = 2;
    RenumberNodes(irenm2, mesh, w2, use2.data());
    p->nodeProfileWavefront = LastRenumbering.ProfileAfter;
  }
  p->profileAfter = ProfileOf(*p, p->order, p->dp);
  return p;
}

// A diagonally dominant matrix on the profile (the cost depends only on the profile).
void FillMatrix(const Plate& p, std::vector<double>& a) {
  const int neq = p.neq;
  a.assign(static_cast<size_t>(p.dp[neq] - 1), 0.0);
  int mk = 1;
  for (int c = 1; c <= neq; ++c) mk = std::max(mk, ColumnHeight(p.dp.data(), c) + 1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double scale = 0.5 / (2.0 * mk);
  for (int c = 1; c <= neq; ++c) {
    double* col = a.data() + (p.dp[c - 1] - 1);
    col[0] = 1.0;
    for (int i = 1; i <= ColumnHeight(p.dp.data(), c); ++i) col[i] = scale * u(rng);
  }
}

const Plate& CachedPlate(int nx, int ny) {
  static std::vector<std::unique_ptr<Plate>> cache;
  for (auto& p : cache)
    if (p->nx == nx && p->ny == ny) return *p;
  cache.push_back(MakePlate(nx, ny));
  return *cache.back();
}

void Report(benchmark::State& state, const Plate& p, double flops) {
  state.counters["NEQ"] = p.neq;
  state.counters["NWK_before"] = static_cast<double>(p.profileBefore);
  state.counters["NWK_after"] = static_cast<double>(p.profileAfter);
  state.counters["node_profile_before"] = static_cast<double>(p.nodeProfileBefore);
  state.counters["node_profile_after"] = static_cast<double>(p.nodeProfileAfter);
  state.counters["node_profile_wavefront"] = static_cast<double>(p.nodeProfileWavefront);
  state.counters["NBK"] = Skyline.NBK;
  state.counters["FLOPS"] = benchmark::Counter(flops, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads"] = EngineThreadCount();
}

// Arguments 3 and 4: the path (1 column by column, 2 in panels) and the thread count (0: what
// QZANA_THREADS or the processor count gives).
void ChoosePath(benchmark::State& state) {
  Skyline.FactorisationPath = static_cast<int>(state.range(2));
  SetEngineThreadCount(static_cast<int>(state.range(3)));
}

// In memory: one block holding the whole profile.
void BM_FactoriseInMemory(benchmark::State& state) {
  const Plate& p = CachedPlate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> a;
  FillMatrix(p, a);
  const double flops = FactorisationFlops(p.dp.data(), p.neq);
  std::vector<double> slots(2 * a.size() + 2), work(p.neq), pivots(p.neq);
  for (auto _ : state) {
    state.PauseTiming();
    ResetSkylineControl();
    ChoosePath(state);
    Skyline.NEQ = p.neq;
    Skyline.EquationLimit = p.neq;
    PartitionStiffnessBlocks(p.dp.data(), p.neq, static_cast<int64_t>(a.size()) + 1);
    std::copy(a.begin(), a.end(), slots.begin());
    state.ResumeTiming();
    if (SolveSkyline(slots.data(), slots.data() + a.size() + 1, p.dp.data(), work.data(), pivots.data()) != 0)
      state.SkipWithError("pivot");
  }
  Report(state, p, flops);
}

// Out of core: blocks of an eighth of the profile through the block file.
void BM_FactoriseOutOfCore(benchmark::State& state) {
  const Plate& p = CachedPlate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> a;
  FillMatrix(p, a);
  const double flops = FactorisationFlops(p.dp.data(), p.neq);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qz_bench_skyline";
  std::filesystem::create_directories(dir);
  EngineFolder = dir.string();
  int64_t B = static_cast<int64_t>(a.size()) / 8;
  int mk = 1;
  for (int c = 1; c <= p.neq; ++c) mk = std::max(mk, ColumnHeight(p.dp.data(), c) + 1);
  B = std::max<int64_t>(B, 4 * mk);
  std::vector<double> slots(2 * B), work(p.neq), pivots(p.neq), block;
  for (auto _ : state) {
    state.PauseTiming();
    ResetSkylineControl();
    ChoosePath(state);
    Skyline.NEQ = p.neq;
    Skyline.EquationLimit = p.neq;
    PartitionStiffnessBlocks(p.dp.data(), p.neq, B);
    int err = 0;
    OpenBlockFile("TMP.STK", UnitStiffness, err);
    for (int k = 1; k <= Skyline.NBK; ++k) {
      block.assign(B, 0.0);
      const int p0 = p.dp[Skyline.BlockFirstColumn[k] - 1], p1 = p.dp[Skyline.BlockFirstColumn[k + 1] - 1];
      std::copy(a.begin() + (p0 - 1), a.begin() + (p1 - 1), block.begin());
      WriteStiffnessBlock(block.data(), k, B, UnitStiffness, 0);
    }
    ClearBlockCache();
    state.ResumeTiming();
    if (SolveSkyline(slots.data(), slots.data() + B, p.dp.data(), work.data(), pivots.data(), UnitStiffness) != 0)
      state.SkipWithError("pivot");
    state.PauseTiming();
    CloseBlockFile(UnitStiffness);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  Report(state, p, flops);
}

// 224 x 224 nodes: 100,352 equations; the column path, the panels on one thread and on all.
BENCHMARK(BM_FactoriseInMemory)
    ->Args({224, 224, 1, 1})
    ->Args({224, 224, 2, 1})
    ->Args({224, 224, 2, 0})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FactoriseOutOfCore)
    ->Args({224, 224, 1, 1})
    ->Args({224, 224, 2, 1})
    ->Args({224, 224, 2, 0})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The machine's yardstick for the factorisation's scaling: a dense n x n x n product in the
// engine's fixed tiles on the engine's threads (argument 2, 0 for all of them), the work with
// no dependences at all; its rate on all threads over its rate on one is as far as any
// factorisation can scale on this machine.
void BM_DenseProductYardstick(benchmark::State& state) {
  if (!ThreadedBlasAvailable()) {
    state.SkipWithError("no system BLAS behind the tiles");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  SetBlasThreads();  // each tile on one thread, as in the factorisation
  SetEngineThreadCount(static_cast<int>(state.range(1)));
  std::vector<double> a(static_cast<size_t>(n) * n), b(a.size()), c(a.size(), 0.0);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = 1.0 / static_cast<double>(1 + i % 97);
    b[i] = 1.0 / static_cast<double>(1 + i % 89);
  }
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    const ThreadedBlasScope tiles;
    dgemm_("N", "T", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
  }
  state.counters["FLOPS"] = benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads"] = EngineThreadCount();
  SetEngineThreadCount(0);
}
BENCHMARK(BM_DenseProductYardstick)->Args({4000, 1})->Args({4000, 0})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// 5000 x 100 nodes: 1,000,000 equations in a long strip (a frame-like narrow profile).
const bool kLarge = [] {
  if (std::getenv("QZ_BENCH_1M") != nullptr)
    benchmark::RegisterBenchmark("BM_FactoriseInMemory/1M", BM_FactoriseInMemory)
        ->Args({100, 5000, 2, 0})
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  return true;
}();

}  // namespace
