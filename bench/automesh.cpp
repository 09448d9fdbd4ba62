// The automatic surface mesher on a planar square of side 100 h (about 23,000 triangles): the
// mesher alone, and the free-mesh driver that copies the result into the model. The counter
// reports triangles per second.
#include <benchmark/benchmark.h>

#include "mesh/automatic/Mesher.h"
#include "mesh/mesh.h"
#include "shell/Tables.h"

namespace {

// Appends at the current count and returns the 0-based index that Line expects. The record is
// cleared first, so nothing of an earlier run's point survives in the reused slot.
int Kp(double x, double y)
{
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k = KeyPointRecord{};
    k.NodeLink = NodeLinkNone;
    k.X = float(x);
    k.Y = float(y);
    return KeyPointCount++;
}

int Line(int a, int b)
{
    CurveRecord& c = CurveTable[CurveCount];
    c = CurveRecord{};
    c.Type = CurveTypeLine;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    return CurveCount++;
}

// Rebuilds the same one-surface model before each timed run. Tables are allocated on the first
// successful call and afterwards only reset; a failed allocation leaves the flag false, so a later
// call tries again.
bool Prepare()
{
    static bool allocated = false;
    if (!allocated) {
        if (!AllocModelTables())
            return false;
        // The limits must be set before AllocNodeElementTables. 60,000 leaves ample room for the
        // roughly 23,000 triangles expected.
        MaxNodes = 60000;
        MaxElements = 60000;
        if (!AllocNodeElementTables())
            return false;
        allocated = true;
    }
    ResetModelTables();
    ResetNodeElementTables();
    ResetMeshSettings();
    MesherFree();
    const double side = 100.0;
    const int k[4] = {Kp(0, 0), Kp(side, 0), Kp(side, side), Kp(0, side)};
    LoopRecord& l = LoopTable[LoopCount++];
    l.CurveCount = 4;
    l.Direction = 1;
    // The modulo closes the loop: for i = 3, (3 + 1) % 4 = 0, so the last line runs back to the
    // first corner.
    for (int i = 0; i < 4; ++i)
        l.Curves[i] = Line(k[i], k[(i + 1) % 4]);
    SurfaceRecord& s = SurfaceTable[SurfaceCount++];
    s.Kind = SurfaceKindImported;
    s.LoopCount = 1;
    // Index 0 relies on the reset above having emptied the loop table; the benchmark likewise
    // assumes that the sides are curves 0 to 3.
    s.Loops[0] = 0;
    MeshLength = 1.0f;
    return MesherAllocate() && LoadMesherTables();
}

void BM_AutoMeshSurface(benchmark::State& state)
{
    int64_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare()) {
            state.SkipWithError("allocation failed");
            return;
        }
        // 103 divisions on a side of 100 give segments of 100 / 103 = 0.971, matching the 0.97
        // passed to the mesher.
        for (int c = 0; c < 4; ++c)
            CurveTable[c].ElementCount = 103;
        state.ResumeTiming();
        AutoMeshSurface(MesherRegions, 1, 0.97, 3, 1, -1, 1.0, 3, 1.0, 0, 0.1);
        triangles += MesherTables.Elements.Count;
    }
    state.counters["triangles"] = double(MesherTables.Elements.Count);
    state.counters["triangles_per_s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoMeshSurface)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreeMeshSurface(benchmark::State& state)
{
    int64_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare()) {
            state.SkipWithError("allocation failed");
            return;
        }
        state.ResumeTiming();
        FreeMeshSurface(1, 3);
        // Counts the model's elements, not the mesher's own table, so the copying done by the
        // driver is part of the timed work.
        triangles += ElementCount;
    }
    state.counters["triangles"] = double(ElementCount);
    // The rate uses the sum over all iterations, while the counter above shows the last mesh only.
    state.counters["triangles_per_s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeMeshSurface)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
