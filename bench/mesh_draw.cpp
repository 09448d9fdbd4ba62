// Drawing a 200,000-element plane mesh (500 x 400 four-node plates) and 20,000 force records
// into a 1600 x 1000 window and its back buffer on the headless layer, top view. Each runs at
// half and at full size, so the times show that drawing grows linearly with the count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/shell.h"

#include "headless_program.h"

namespace {

constexpr int Nx = 500, Ny = 400;
constexpr int ForceRecords = 20000;

struct Program {
  std::string folder;
  bool ready = false;
  // The force records: more than the BC table holds, so they live here while timed.
  std::vector<BcLoadRecord> forces;

  Program() {
    // The destructor runs even when this returns early, since the constructor still completes, so
    // the folder is removed although ready stays false. The tables get 1000 spare entries: 501 x
    // 401 nodes make 200,901, so room for 201,901.
    if (!benchprogram::StartHeadless("mesh", (Nx + 1) * (Ny + 1) + 1000, Nx * Ny + 1000, &folder)) return;
    benchprogram::ClientTo(1600, 1000);
    // The plate comes first because BuildForces takes its node indices modulo NodeCount, which
    // must not be zero.
    BuildPlate();
    BuildForces();
    ready = true;
  }

  ~Program() {
    benchprogram::StopHeadless(folder);
  }

  static void BuildPlate() {
    const float w = 100.0f, h = 80.0f;
    for (int j = 0; j <= Ny; ++j)
      for (int i = 0; i <= Nx; ++i)
        NodeTable[NodeCount++] = NodeRecord{w * i / Nx, h * j / Ny, 0.0f};
    for (int j = 0; j < Ny; ++j)
      for (int i = 0; i < Nx; ++i) {
        // Nodes run along x first, Nx + 1 to a row, and the corners go round the quad. For i = 0,
        // j = 1 they are 501, 502, 1003 and 1002. These indices hold only if NodeCount was 0 when
        // the nodes were added.
        const int a = j * (Nx + 1) + i;
        ElementRecord& e = ElementTable[ElementCount++];
        e = ElementRecord{};
        e.InUse = 1;
        e.TypeCode = 62;
        e.NodeCount = 4;
        e.Nodes[0] = a;
        e.Nodes[1] = a + 1;
        e.Nodes[2] = a + Nx + 2;
        e.Nodes[3] = a + Nx + 1;
      }
    const float corners[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    for (const auto& c : corners) {
      KeyPointRecord& k = KeyPointTable[KeyPointCount++];
      k.NodeLink = NodeLinkNone;
      k.X = c[0];
      k.Y = c[1];
      k.Z = c[2];
    }
    ViewTop();
  }

  void BuildForces() {
    forces.resize(ForceRecords);
    for (int r = 0; r < ForceRecords; ++r) {
      BcLoadRecord& f = forces[static_cast<size_t>(r)];
      f = BcLoadRecord{};
      f.OwnIndex = r;
      f.LoadCase = 1;
      f.Kind = BcKindForce;
      f.EntityType = BcEntityNode;
      // The stride scatters the loads over the plate. 7919 is prime and does not divide 200,901,
      // so no node repeats; record 26 gives 205,894 and wraps to node 4,993. The largest product,
      // 19,999 x 7919, still fits an int.
      f.EntityIndex = (r * 7919) % NodeCount;
      // Even records carry two direction bits in one record, odd ones a single bit. The sign
      // follows r % 3, so six successive records cover each pairing of direction and sign.
      f.DirectionCode = (r % 2) ? DofX : (DofY | DofRotZ);
      f.Value = (r % 3) ? 10.0f : -10.0f;
    }
  }
};

Program& TheProgram() {
  // Built on the first call, ahead of the timed loops, then shared by both benchmarks until exit.
  static Program program;
  return program;
}

void BM_DrawMesh(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) {
    state.SkipWithError("the program did not start");
    return;
  }
  // The shared count is lowered for the run, so half size means the first 200 rows of elements,
  // and put back for the next run.
  const int32_t all = ElementCount;
  ElementCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawMesh();
    benchmark::DoNotOptimize(BackBuffer.Image.pixels.data());
  }
  ElementCount = all;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DrawForceRecords(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) {
    state.SkipWithError("the program did not start");
    return;
  }
  // The global table borrows the vector's memory; the old pointer and count must return before the
  // vector is destroyed.
  BcLoadRecord* table = BcLoadTable;
  const int32_t count = BcLoadCount;
  BcLoadTable = p.forces.data();
  BcLoadCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawLoadCaseLoads(1);
    benchmark::DoNotOptimize(BackBuffer.Image.pixels.data());
  }
  BcLoadTable = table;
  BcLoadCount = count;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_DrawMesh)->Arg(Nx * Ny / 2)->Arg(Nx * Ny)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrawForceRecords)
    ->Arg(ForceRecords / 2)
    ->Arg(ForceRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
