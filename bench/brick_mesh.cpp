// The brick mesher on an extruded square: a 100 x 100 base face at element size 1 swept
// through 100 layers (about one million bricks). Reports seconds per run and bricks per
// second, with the counts of the mesh made.
#include <benchmark/benchmark.h>

#include "geometry/Profile.h"
#include "mesh/mesh.h"
#include "shell/Tables.h"

namespace {

int Kp(double x, double y)
{
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k.NodeLink = NodeLinkNone;
    k.X = float(x);
    k.Y = float(y);
    k.Z = 0.0f;
    return KeyPointCount++;
}

int Line(int a, int b)
{
    CurveRecord& c = CurveTable[CurveCount];
    c.Type = CurveTypeLine;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    return CurveCount++;
}

bool Prepare()
{
    static bool allocated = false;
    if (!allocated) {
        if (!AllocModelTables())
            return false;
        MaxNodes = 1100000;
        MaxElements = 1100000;
        if (!AllocNodeElementTables())
            return false;
        allocated = true;
    }
    ResetModelTables();
    ResetNodeElementTables();
    ResetMeshSettings();
    ResetSurfaceMeshState();
    ResetTriangulation();
    MeshErrorCode = 0;
    return true;
}

// The square 100 x 100 in z = 0 extruded by 100 along z.
bool BuildBlock()
{
    const int k[4] = {Kp(0, 0), Kp(100, 0), Kp(100, 100), Kp(0, 100)};
    LoopRecord& l = LoopTable[LoopCount];
    l.CurveCount = 4;
    for (int i = 0; i < 4; ++i)
        l.Curves[i] = Line(k[i], k[(i + 1) % 4]);
    l.Direction = 1;
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.Kind = SurfaceKindPlane;
    s.LoopCount = 1;
    s.Loops[0] = LoopCount++;
    const int surface = SurfaceCount++;
    const float up[3] = {0, 0, 1};
    return ExtrudeSolid(surface, up, 100.0f, GeneratorProfileExtrusion) == 1;
}

void BM_ExtrudedBlock(benchmark::State& state)
{
    int64_t bricks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare() || !BuildBlock()) {
            state.SkipWithError("model set-up failed");
            return;
        }
        MeshLength = 1.0f;
        state.ResumeTiming();
        if (BrickMesh(8) != 1) {
            state.SkipWithError("BrickMesh failed");
            return;
        }
        bricks += ElementCount;
    }
    state.counters["bricks"] = double(ElementCount);
    state.counters["nodes"] = double(NodeCount);
    state.counters["bricks_per_second"] = benchmark::Counter(double(bricks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExtrudedBlock)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
