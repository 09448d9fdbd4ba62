// Triangulating planar outlines into about 100,000 triangles through the surface mesh driver:
// a square, a plate with a grid of circular holes, and the square paired into quadrilaterals.
// The counters report the size of the mesh and the shape of its smoothed elements (smallest
// angle and aspect ratio, 1 for an equilateral triangle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/mesh.h"
#include "shell/Tables.h"

namespace {

// Appends at the current count and returns the index of the new record; lines, arcs and loops
// refer to points by that index. Coordinates narrow from double to float here.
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

// The centre becomes a key point of its own on each call, marked as construction, so a hole of
// four arcs takes eight key points: four ends and four coincident centres. The sweep is in radians
// and negative for clockwise.
int Arc(int a, int b, double cx, double cy, double r, double sweep)
{
    const int centre = Kp(cx, cy);
    KeyPointTable[centre].NodeLink = NodeLinkConstruction;
    CurveRecord& c = CurveTable[CurveCount];
    c.Type = CurveTypeArc;
    c.ArcFirstEnd = a;
    c.ArcSecondEnd = b;
    c.ArcCentre = centre;
    c.Radius = float(r);
    c.Angle = float(sweep);
    c.Normal[2] = 1.0f;
    return CurveCount++;
}

int RectangleLoop(double x0, double y0, double x1, double y1)
{
    // Braced initialisers are evaluated left to right, so the corners get rising indices in
    // counter-clockwise order; the modulo below closes the loop with a line from corner 3 back to
    // corner 0.
    const int k[4] = {Kp(x0, y0), Kp(x1, y0), Kp(x1, y1), Kp(x0, y1)};
    LoopRecord& l = LoopTable[LoopCount];
    l.CurveCount = 4;
    for (int i = 0; i < 4; ++i)
        l.Curves[i] = Line(k[i], k[(i + 1) % 4]);
    l.Direction = 1;
    return LoopCount++;
}

// A circle of four quarter arcs running clockwise, as holes run.
int HoleLoop(double cx, double cy, double r)
{
    int k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = Kp(cx + r * std::cos(i * M_PI / 2), cy + r * std::sin(i * M_PI / 2));
    LoopRecord& l = LoopTable[LoopCount];
    l.CurveCount = 4;
    // The corners were laid counter-clockwise, so the indices run backwards to turn the loop: i =
    // 0 joins k[0] to k[3], from (cx + r, cy) to (cx, cy - r), and i = 3 joins k[1] to k[0].
    for (int i = 0; i < 4; ++i)
        l.Curves[i] = Arc(k[(4 - i) % 4], k[(3 - i) % 4], cx, cy, r, -M_PI / 2);
    l.Direction = 1;
    return LoopCount++;
}

int AddSurface(const std::vector<int>& loops)
{
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.Kind = SurfaceKindPlane;
    s.LoopCount = int32_t(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i)
        s.Loops[i] = loops[i];
    return SurfaceCount++;
}

// Allocation happens once per process, since the benchmarks share the tables; later calls only
// reset them. The builders append at the current counts, so this has to run before each build.
bool Prepare()
{
    static bool allocated = false;
    if (!allocated) {
        if (!AllocModelTables())
            return false;
        MaxNodes = 200000;
        MaxElements = 200000;
        if (!AllocNodeElementTables())
            return false;
        allocated = true;
    }
    ResetModelTables();
    ResetNodeElementTables();
    ResetMeshSettings();
    ResetSurfaceMeshState();
    ResetTriangulation();
    return true;
}

// The square 224 x 224 at element size 1.
int BuildSquare()
{
    return AddSurface({RectangleLoop(0, 0, 224, 224)});
}

// A 260 x 260 plate with 5 x 5 holes of radius 12.
int BuildPlate()
{
    std::vector<int> loops{RectangleLoop(0, 0, 260, 260)};
    // Centres fall at 30, 80, 130, 180 and 230, which leaves 18 between the outer holes and the
    // edge and 26 between neighbouring holes.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            loops.push_back(HoleLoop(30 + 50 * i, 30 + 50 * j, 12));
    return AddSurface(loops);
}

// Angle at a in degrees, from the x and y coordinates alone. Using atan2 on the cross and dot
// products needs no normalising, and a zero-length side gives 0 rather than a division by zero.
double Angle(const float* a, const float* b, const float* c)
{
    const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1];
    const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1];
    return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / M_PI;
}

// Reads the tables as the last iteration left them. Quadrilaterals are only counted, so on a
// paired mesh the shape figures describe just the triangles left over.
void ReportShape(benchmark::State& state)
{
    double smallest = 180.0, sumSmallest = 0.0, worstAspect = 1.0, sumAspect = 0.0;
    int below30 = 0, triangles = 0, quads = 0;
    for (int e = 0; e < ElementCount; ++e) {
        const ElementRecord& r = ElementTable[e];
        const int n = r.NodeCount;
        if (n == 4) {
            ++quads;
            continue;
        }
        ++triangles;
        // Each pointer is indexed as [0] and [1] for x and y, which relies on Y following X
        // directly in the node record.
        const float* p[3] = {&NodeTable[r.Nodes[0]].X, &NodeTable[r.Nodes[1]].X,
                             &NodeTable[r.Nodes[2]].X};
        double m = 180.0;
        for (int k = 0; k < 3; ++k)
            m = std::min(m, Angle(p[k], p[(k + 1) % 3], p[(k + 2) % 3]));
        smallest = std::min(smallest, m);
        sumSmallest += m;
        below30 += m < 30.0;
        double longest = 0.0, perimeter = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double l = std::hypot(double(p[(k + 1) % 3][0]) - p[k][0],
                                        double(p[(k + 1) % 3][1]) - p[k][1]);
            longest = std::max(longest, l);
            perimeter += l;
        }
        const double area = 0.5 * std::fabs((double(p[1][0]) - p[0][0]) * (double(p[2][1]) - p[0][1])
                                            - (double(p[1][1]) - p[0][1]) * (double(p[2][0]) - p[0][0]));
        // Longest side times perimeter over 4√3 times the area: an equilateral triangle of side 1
        // gives 3 / 3 = 1, a right triangle with legs of 1 about 1.39. A flat triangle gets 1e9,
        // which stands out in max_aspect.
        const double aspect = area > 0.0 ? longest * perimeter / (4.0 * std::sqrt(3.0) * area) : 1e9;
        worstAspect = std::max(worstAspect, aspect);
        sumAspect += aspect;
    }
    state.counters["nodes"] = NodeCount;
    state.counters["triangles"] = triangles;
    state.counters["quads"] = quads;
    // Without triangles the means would divide by zero and the extremes would still hold their
    // starting values, so these counters are left out.
    if (triangles > 0) {
        state.counters["min_angle"] = smallest;
        state.counters["mean_min_angle"] = sumSmallest / triangles;
        state.counters["share_below_30deg"] = double(below30) / triangles;
        state.counters["max_aspect"] = worstAspect;
        state.counters["mean_aspect"] = sumAspect / triangles;
    }
    state.counters["error_code"] = MeshErrorCode;
}

// Resetting and building the geometry stay outside the timed part; only MeshSurface is measured.
// If the tables cannot be allocated, the return also skips the shape report.
void Run(benchmark::State& state, int (*build)(), int kind)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare()) {
            state.SkipWithError("tables could not be allocated");
            return;
        }
        const int s = build();
        state.ResumeTiming();
        benchmark::DoNotOptimize(MeshSurface(s, kind));
    }
    ReportShape(state);
}

void BM_TriangulateSquare(benchmark::State& state) { Run(state, BuildSquare, 3); }
void BM_TriangulatePlateWithHoles(benchmark::State& state) { Run(state, BuildPlate, 3); }
void BM_QuadrilateralsOnSquare(benchmark::State& state) { Run(state, BuildSquare, 4); }

} // namespace

BENCHMARK(BM_TriangulateSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulatePlateWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadrilateralsOnSquare)->Unit(benchmark::kMillisecond);
