// The automatic surface mesher and the IGES drivers: curve divisions, boundary nodes, the front
// capacity, the meshes of a plane square, a square with a hole and a quarter-cylinder patch
// (counts, orientation, edge sharing, nodes on curves and on the surface), the rollback of a
// region whose front cannot close, the flattening round trip, and the curve driver.
#include <cmath>
#include <map>
#include <utility>

#include "MeshFixture.h"
#include "mesh/MeshServices.h"
#include "mesher_fixture.h"
#include "shell/ProjectFiles.h"

namespace {

using namespace meshertest;

class AutoMeshTest : public MeshFixture {
protected:
    Pool pool;
    void SetUp() override
    {
        MeshFixture::SetUp();
        FreeNodeElementTables();
        MaxNodes = 6000;
        MaxElements = 12000;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        MesherFree();
        Install(&pool);
        FreeMeshFlag = 0;
    }
    void TearDown() override
    {
        MesherFree();
        ResetMesherSources();
        ResetMeshServices();
        FreeMeshFlag = 0;
        MeshFixture::TearDown();
    }
    void Load()
    {
        ASSERT_EQ(MesherAllocate(), 1);
        ASSERT_EQ(LoadMesherTables(), 1);
    }
    // A square side x side in the x-y plane, one surface (index returned).
    int Square(double side, double x0 = 0.0)
    {
        const int a = Kp(x0, 0), b = Kp(x0 + side, 0), c = Kp(x0 + side, side), d = Kp(x0, side);
        Loop({Line(a, b), Line(b, c), Line(c, d), Line(d, a)});
        return Surface({LoopCount - 1});
    }
    static float Cross2(const float* a, const float* b, const float* c)
    {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }
    // Every triangle of the model from e0 on: orientation sign about +z (all the same), no
    // degenerate one, each inner edge shared by exactly two triangles with opposite direction;
    // returns the free edges.
    std::vector<std::pair<int, int>> CheckTriangles(int e0, double minArea)
    {
        std::map<std::pair<int, int>, int> directed;
        int sign = 0;
        for (int e = e0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            EXPECT_EQ(r.NodeCount, 3);
            const float* p[3] = {P(r.Nodes[0]), P(r.Nodes[1]), P(r.Nodes[2])};
            float u[3], w[3], n[3];
            for (int k = 0; k < 3; ++k) {
                u[k] = p[1][k] - p[0][k];
                w[k] = p[2][k] - p[0][k];
            }
            n[0] = u[1] * w[2] - u[2] * w[1];
            n[1] = u[2] * w[0] - u[0] * w[2];
            n[2] = u[0] * w[1] - u[1] * w[0];
            const double area = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            EXPECT_GT(area, minArea) << "element " << e;
            // Orientation about the outward radial or +z direction at the centroid.
            float ref[3] = {0, 0, 1};
            if (Radial) {
                ref[0] = (p[0][0] + p[1][0] + p[2][0]) / 3.0f;
                ref[1] = (p[0][1] + p[1][1] + p[2][1]) / 3.0f;
                ref[2] = 0.0f;
            }
            const int s = n[0] * ref[0] + n[1] * ref[1] + n[2] * ref[2] > 0 ? 1 : -1;
            if (!sign)
                sign = s;
            EXPECT_EQ(s, sign) << "element " << e;
            for (int k = 0; k < 3; ++k)
                ++directed[{r.Nodes[k], r.Nodes[(k + 1) % 3]}];
        }
        std::vector<std::pair<int, int>> free;
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << "edge used twice in one direction";
            if (!directed.count({edge.second, edge.first}))
                free.push_back(edge);
        }
        return free;
    }
    bool Radial = false;
};

TEST_F(AutoMeshTest, CurveDivisionsAndTheFrontCapacity)
{
    const double h = 1.0;
    const int a = Kp(0, 0), b = Kp(2.5, 0), c = Kp(2.5, 0.04), d = Kp(2.5, 0.0405);
    Line(a, b);
    Line(b, c);
    Line(c, d);
    Load();
    const int32_t curves[4] = {1, 2, 3, 99};
    int32_t n[4] = {};
    ASSERT_EQ(CurveDivisions(4, curves, 0, 0, h, n), 1);
    EXPECT_EQ(n[0], 3); // 2.5 h
    EXPECT_EQ(n[1], 1); // 0.04 h
    EXPECT_EQ(n[2], 0); // 0.0005 h
    EXPECT_EQ(n[3], 1); // no such curve
    EXPECT_EQ(RegionFrontCapacity(40), 2081);
    const int32_t saved = MaxElements;
    MaxElements = 1000;
    EXPECT_EQ(RegionFrontCapacity(40), 2000);
    MaxElements = saved;
}

TEST_F(AutoMeshTest, ArcsOfOneDivisionGetExtraPointsByTheirTurningAngle)
{
    // A quarter circle (turning angle 45) and a semicircle (90) closed by a line.
    const int q = Arc(0, 0, 1, 0, M_PI / 2);
    const int s = Arc(5, 0, 1, 0, M_PI);
    Loop({q});
    Loop({s});
    Surface({0});
    Surface({1});
    Load();
    CurveTable[q].ElementCount = 1;
    CurveTable[s].ElementCount = 1;
    for (const auto& [region, points] : {std::pair{1, 3}, std::pair{2, 5}}) {
        const int first = MesherTables.Nodes.Count;
        int nO = 0, nI = 0;
        const int32_t contour = region;
        ASSERT_EQ(PlaceBoundaryNodes(&nO, &nI, region, 1, &contour, 1.0), 1);
        // The end point is the next curve's start: p points, p - 1 placed.
        EXPECT_EQ(nO, points - 1) << "region " << region;
        EXPECT_EQ(MesherTables.Nodes.Count - first, points - 1);
    }
}

TEST_F(AutoMeshTest, FourCornersCloseInOnePassWithTwoTriangles)
{
    Square(1.0);
    Load();
    MeshLength = 1.0f;
    // One division per side: the four corners only, no room for an interior node.
    for (int c = 0; c < 4; ++c)
        CurveTable[c].ElementCount = 1;
    const int e0 = MesherTables.Elements.Count;
    ASSERT_EQ(AutoMeshSurface(MesherRegions, 1, 1.0, 3, 1, -1, 1.0, 3, 1.0, 0, 0.1), 1);
    EXPECT_EQ(MesherTables.Elements.Count - e0, 2);
    EXPECT_EQ(MesherTables.Nodes.Count, 4);
}

TEST_F(AutoMeshTest, APlaneSquareThroughTheDriverIsCoveredAndConforming)
{
    const int s = Square(10.0);
    Load();
    MeshLength = 1.0f;
    ASSERT_EQ(FreeMeshSurface(s + 1, 3), 1);
    EXPECT_EQ(FreeMeshFlag, 1);
    EXPECT_EQ(SurfaceTable[s].Status & 1, 1);
    EXPECT_EQ(SurfaceTable[s].NodeCount, NodeCount);
    EXPECT_EQ(SurfaceTable[s].ElementCount, ElementCount);
    // 0.97 h on sides of 10: 11 divisions each, 44 boundary nodes; about 2 x (10 / 0.97)^2
    // triangles of an even mesh.
    EXPECT_GT(ElementCount, 180);
    EXPECT_LT(ElementCount, 300);
    const std::vector<std::pair<int, int>> free = CheckTriangles(0, 0.02);
    EXPECT_EQ(free.size(), 44u);
    // Euler: a disc has V - E + F = 1.
    const int edges = int((3 * ElementCount + int(free.size())) / 2);
    EXPECT_EQ(NodeCount - edges + ElementCount, 1);
    // Free edges lie on the sides; the curve node lists end in their end key point's node.
    for (const auto& [a, b] : free)
        for (int n : {a, b}) {
            const float* p = P(n);
            const double d = std::min({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[0] - 10.0f),
                                       std::fabs(p[1] - 10.0f)});
            EXPECT_LT(d, 1e-4) << "node " << n;
        }
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(CurveTable[c].ElementCount, 11);
        const std::vector<int> nodes = Nodes(c);
        ASSERT_EQ(nodes.size(), 12u);
        EXPECT_EQ(nodes.back(), KeyPointTable[CurveTable[c].SecondKeyPoint].NodeLink);
    }
    // The mesher's tables mirror the model's.
    EXPECT_EQ(MesherTables.Nodes.Count, NodeCount);
    EXPECT_EQ(MesherTables.Elements.Count, ElementCount);

    // A second run changes nothing, FreeMeshFlag included.
    FreeMeshFlag = 0;
    const int n0 = NodeCount, e0 = ElementCount;
    EXPECT_EQ(FreeMeshSurface(s + 1, 3), -1);
    EXPECT_EQ(FreeMeshFlag, 0);
    EXPECT_EQ(NodeCount, n0);
    EXPECT_EQ(ElementCount, e0);
}

TEST_F(AutoMeshTest, TwoSquaresShareTheirEdgeNodesAndAHoleStaysOpen)
{
    // Two squares side by side on one shared line, then a square with a square hole.
    const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 4), d = Kp(0, 4), e = Kp(8, 0), f = Kp(8, 4);
    const int shared = Line(b, c);
    Loop({Line(a, b), shared, Line(c, d), Line(d, a)});
    Loop({Line(b, e), Line(e, f), Line(f, c), shared});
    Surface({0});
    Surface({1});
    const int g = Kp(20, 0), hh = Kp(30, 0), i = Kp(30, 10), j = Kp(20, 10);
    const int k = Kp(24, 4), l = Kp(26, 4), m = Kp(26, 6), n = Kp(24, 6);
    Loop({Line(g, hh), Line(hh, i), Line(i, j), Line(j, g)});
    Loop({Line(k, l), Line(l, m), Line(m, n), Line(n, k)});
    Surface({2, 3});
    Load();
    MeshLength = 0.5f;
    ASSERT_EQ(FreeMeshSurface(1, 3), 1);
    const int firstOfSecond = NodeCount;
    ASSERT_EQ(FreeMeshSurface(2, 3), 1);
    // The shared curve gets the same points from both surfaces.
    int matched = 0, onShared = 0;
    for (int p = firstOfSecond; p < NodeCount; ++p) {
        if (std::fabs(NodeTable[p].X - 4.0f) > 1e-5f)
            continue;
        ++onShared;
        for (int q = 0; q < firstOfSecond; ++q)
            if (std::fabs(NodeTable[q].X - 4.0f) < 1e-5f
                && std::fabs(NodeTable[q].Y - NodeTable[p].Y) < 1e-5f)
                ++matched;
    }
    EXPECT_GE(onShared, 9);
    EXPECT_EQ(matched, onShared);
    const int e0 = ElementCount;
    ASSERT_EQ(FreeMeshSurface(3, 3), 1);
    const std::vector<std::pair<int, int>> free = CheckTriangles(e0, 0.002);
    // Free edges on the outer sides (4 x 21) and on the hole (4 x 5), nowhere else; no
    // triangle covers the hole.
    EXPECT_EQ(free.size(), 84u + 20u);
    for (int e = e0; e < ElementCount; ++e) {
        const ElementRecord& r = ElementTable[e];
        float cx = 0, cy = 0;
        for (int q = 0; q < 3; ++q) {
            cx += P(r.Nodes[q])[0] / 3;
            cy += P(r.Nodes[q])[1] / 3;
        }
        EXPECT_FALSE(cx > 24.0f && cx < 26.0f && cy > 4.0f && cy < 6.0f) << "element " << e;
    }
}

TEST_F(AutoMeshTest, ACylinderPatchEndsWithEveryNodeOnTheCylinder)
{
    const double r = 5.0, height = 6.0;
    const int surface = AddQuarterCylinder(pool, r, height);
    // Its four boundary curves: the two quarter arcs as rational splines, two straight lines.
    const std::vector<float> bottom = ArcNet(r, M_PI / 2);
    std::vector<float> top = bottom;
    for (std::size_t k = 2; k < top.size(); k += 4)
        top[k] = float(height);
    const int c0 = AddSpline(pool, 2, {0, 0, 0, 1, 1, 1}, bottom, &bottom[0], &bottom[8]);
    const int c2 = AddSpline(pool, 2, {0, 0, 0, 1, 1, 1}, top, &top[0], &top[8]);
    const int l1 = Line(RecordWord(&CurveTable[c0], 20), RecordWord(&CurveTable[c2], 20));
    const int l3 = Line(RecordWord(&CurveTable[c2], 19), RecordWord(&CurveTable[c0], 19));
    Loop({c0, l1, c2, l3});
    const int s = Surface({0});
    SurfaceTable[s].Kind = SurfaceKindImported;
    SurfaceTable[s].Reserved2072 = uint32_t(surface);
    Load();
    ASSERT_EQ(MesherTables.Regions[1].Surface, surface);
    MeshLength = 1.0f;
    ASSERT_EQ(FreeMeshSurface(s + 1, 3), 1);
    // Arc length r pi / 2 = 7.85 and height 6: roughly 2 x 8 x 6 triangles.
    EXPECT_GT(ElementCount, 70);
    EXPECT_LT(ElementCount, 160);
    for (int n = 0; n < NodeCount; ++n) {
        const float* p = P(n);
        EXPECT_NEAR(std::hypot(p[0], p[1]), r, 2e-3 * r) << "node " << n;
        EXPECT_GE(p[2], -1e-4f);
        EXPECT_LE(p[2], float(height) + 1e-4f);
    }
    Radial = true;
    const std::vector<std::pair<int, int>> free = CheckTriangles(0, 0.02);
    int boundary = 0;
    for (int c : {c0, l1, c2, l3})
        boundary += CurveTable[c].ElementCount;
    EXPECT_EQ(int(free.size()), boundary);
}

TEST_F(AutoMeshTest, ABoundaryThatCrossesItselfIsRolledBack)
{
    // A bow tie: its edges cross in the middle, so the front cannot close.
    const int a = Kp(0, 0), b = Kp(4, 4), c = Kp(4, 0), d = Kp(0, 4);
    Loop({Line(a, b), Line(b, c), Line(c, d), Line(d, a)});
    const int s = Surface({0});
    Load();
    MeshLength = 1.0f;
    const int n0 = MesherTables.Nodes.Count, e0 = MesherTables.Elements.Count;
    for (int k = 0; k < 4; ++k)
        CurveTable[k].ElementCount = 4;
    const int result = AutoMeshSurface(MesherRegions, 1, 1.0, 3, 1, -1, 1.0, 3, 1.0, 0, 0.1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MesherTables.Nodes.Count, n0);
    EXPECT_EQ(MesherTables.Elements.Count, e0);
    // Through the driver: reported as not meshed, nothing copied.
    EXPECT_EQ(FreeMeshSurface(s + 1, 3), -1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(SurfaceTable[s].Status & 1, 0);
}

TEST_F(AutoMeshTest, AFullNodeTableRollsTheRegionBackAndSaysSo)
{
    const int s = Square(10.0);
    FreeNodeElementTables();
    MaxNodes = 60; // room for the boundary but not the inside
    ASSERT_EQ(AllocNodeElementTables(), 1);
    Load();
    MeshLength = 1.0f;
    MeshErrorCode = 0;
    EXPECT_EQ(FreeMeshSurface(s + 1, 3), 0);
    EXPECT_EQ(MeshErrorCode, 903);
    EXPECT_EQ(SurfaceTable[s].Status & 1, 0);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(MesherTables.Nodes.Count, 0);
}

TEST_F(AutoMeshTest, ScanLinesKeepOffTheBoundaryAndFlatteningRoundTrips)
{
    Square(10.0);
    Load();
    for (int c = 0; c < 4; ++c)
        CurveTable[c].ElementCount = 10;
    int nO = 0, nI = 0;
    ASSERT_EQ(PrepareRegionBoundary(&nO, &nI, MesherRegions, 1, 1.0), 1);
    ASSERT_EQ(nO, 40);
    float normal[3], a1[3], a2[3], o[3];
    RegionFrame(nO, nI, normal, a1, a2, o);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0f, 1e-6f);
    int nX = 0;
    ASSERT_EQ(ScanLineNodes(&nX, 1, nO, nO, 0, 1.0, a1, a2, o), 1);
    EXPECT_GT(nX, 60);
    for (int i = 0; i < nX; ++i) {
        const MesherNodeRecord& p = MesherTables.Nodes[MesherWorkBlock.BoundaryNodeList[nO + i]];
        const float d = std::min({p.X, p.Y, 10.0f - p.X, 10.0f - p.Y});
        EXPECT_GT(d, 0.5f) << "interior node " << i;
    }
    // Flattening and restoring give every boundary node its parameters back exactly.
    const float c[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const int surface = AddFlatPatch(pool, c);
    Load();
    const MesherSurfaceGeometry* g = MesherSurfaceOf(surface);
    ASSERT_NE(g, nullptr);
    const float uv[3][3] = {{0.25f, 0.5f, 0}, {0.125f, 0.75f, 0}, {1.0f, 0.0f, 0}};
    int32_t list[3];
    for (int i = 0; i < 3; ++i) {
        list[i] = i + 1;
        CreateMesherNode(uv[i], i + 1, 0, 0, 0, 0, 0, 0);
    }
    MesherTables.Nodes.Count = 3;
    double lengths[6];
    SurfaceLineLengths(lengths, g);
    for (auto flatten : {FlattenUniform, FlattenDistorted}) {
        ASSERT_EQ(flatten(1, 3, 3, list, lengths, g), 1);
        EXPECT_NEAR(MesherTables.Nodes[1].X, FlattenUniform == flatten ? 2.5f : -2.5f, 1e-4f);
        ASSERT_EQ(flatten(0, 3, 3, list, lengths, g), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(MesherTables.Nodes[i + 1].X, uv[i][0]);
            EXPECT_EQ(MesherTables.Nodes[i + 1].Y, uv[i][1]);
        }
    }
}

TEST_F(AutoMeshTest, BeamCurvesGetPointsByLength)
{
    MeshLength = 1.0f;
    const int a = Kp(0, 0), b = Kp(0.4, 0), c = Kp(0.4, 2.5), d = Kp(2.8, 2.5);
    const int short1 = Line(a, b), l25 = Line(b, c), l24 = Line(c, d);
    Load();
    struct Case {
        int Curve, Nodes, Elements;
    } cases[] = {{short1, 1, 0}, {l25, 4, 3}, {l24, 3, 2}};
    for (const Case& k : cases) {
        const int n0 = NodeCount, e0 = ElementCount;
        ASSERT_EQ(MeshBeamCurve(k.Curve + 1, 2), 1);
        EXPECT_EQ(NodeCount - n0, k.Nodes) << "curve " << k.Curve;
        EXPECT_EQ(ElementCount - e0, k.Elements) << "curve " << k.Curve;
        EXPECT_EQ(CurveTable[k.Curve].NodeCount, k.Nodes);
        EXPECT_EQ(CurveTable[k.Curve].ElementCount, k.Elements);
        for (int e = e0; e < ElementCount; ++e)
            EXPECT_EQ(ElementTable[e].TypeCode, 32);
        // Equal steps from start to end.
        const std::vector<int> nodes = Nodes(k.Curve);
        if (nodes.size() >= 2) {
            const float* s = &KeyPointTable[CurveTable[k.Curve].FirstKeyPoint].X;
            const float* e = &KeyPointTable[CurveTable[k.Curve].SecondKeyPoint].X;
            EXPECT_LT(Distance(P(nodes.front()), s), 1e-5);
            EXPECT_LT(Distance(P(nodes.back()), e), 1e-5);
        }
    }
    const int n0 = NodeCount, e0 = ElementCount;
    EXPECT_EQ(MeshBeamCurve(l25 + 1, 2), -1);
    EXPECT_EQ(NodeCount, n0);
    EXPECT_EQ(ElementCount, e0);
}

TEST_F(AutoMeshTest, EditedModelNodesAreNotOverwrittenByTheNextSurface)
{
    Square(4.0);
    Square(4.0, 10.0);
    Load();
    MeshLength = 1.0f;
    ASSERT_EQ(FreeMeshSurface(1, 3), 1);
    // An edit of the model (as MNODE would make) and a node added by hand.
    NodeTable[5].X += 0.25f;
    const float extra[3] = {50, 50, 0};
    AddNode(extra);
    const NodeRecord moved = NodeTable[5];
    const int added = NodeCount - 1, firstElement = ElementCount;
    ASSERT_EQ(FreeMeshSurface(2, 3), 1);
    EXPECT_EQ(NodeTable[5].X, moved.X);
    EXPECT_EQ(NodeTable[added].X, 50.0f);
    EXPECT_EQ(MesherTables.Nodes.Count, NodeCount);
    // The second surface's elements name its own nodes, after the added one.
    for (int e = firstElement; e < ElementCount; ++e)
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(ElementTable[e].Nodes[k], added);
}

} // namespace
