// The brick mesher on extruded volumes made by the geometry's own extrusion: layer counts,
// node and element counts, orientation and total volume (a prism's volume is its base area
// times its length, exact for any mesh of it), the removed base elements, the faces registered
// on the side and top surfaces, the curves that take the columns' nodes, and the MSOLID
// command around it.
#include "brick_fixture.h"

#include "platform/ui/ui.h"
#include "shell/Dispatcher.h"

namespace {

using bricktest::BrickTest;

// Face 17 (the profile the extrusion started from) and face 18 (its far end) of volume 0.
int EndFace() { return VolumeTable[0].Surfaces[1]; }
int StartFace() { return VolumeTable[0].Surfaces[0]; }

TEST_F(BrickTest, ExtrudedSquareLayersCountsAndVolume)
{
    struct Case {
        double Length, H;
        int Type;          // MSOLID element type
        int Layers;        // trunc(L/h + 0.5), at least 1
    };
    const Case cases[] = {
        {1.0, 0.25, 8, 4},
        {2.0, 0.5, 8, 4},
        {0.2, 0.5, 8, 1},  // shorter than half the mesh length: still one layer
        {1.3, 0.5, 8, 3},
        {1.0, 0.25, 4, 4},
        {0.2, 0.5, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "L " << c.Length << " h " << c.H << " type " << c.Type);
        ResetModel();
        Square(1.0);
        Extrude(0, c.Length);
        // The base mesh alone, for its counts.
        MeshLength = float(c.H);
        const std::array<int, 3> base = BaseMeshCounts(EndFace(), c.Type == 8 ? 4 : 3);
        ResetModel();
        Square(1.0);
        Extrude(0, c.Length);
        char line[64];
        std::snprintf(line, sizeof line, "MSOLID,%d,%g", c.Type, c.H);
        ASSERT_EQ(RunCommand(line), 1) << MeshErrorCode;
        const int perLayer = c.Type == 8 ? base[1] : 3 * base[1];
        EXPECT_EQ(NodeCount, base[0] * (c.Layers + 1));
        EXPECT_EQ(ElementCount, perLayer * c.Layers);
        const auto v = SumVolumes();
        EXPECT_EQ(v.Others, 0) << "base elements left";
        EXPECT_GT(v.Smallest, 0.0) << "an element turned the other way";
        // Sum of the element volumes against base area x length; the tolerance covers the
        // single-precision coordinates.
        EXPECT_NEAR(v.Total, 1.0 * c.Length, 1e-5 * c.Length);
        for (int e = 0; e < ElementCount; ++e)
            EXPECT_EQ(ElementTable[e].TypeCode, c.Type == 8 ? ElementTypeBrick : ElementTypeTetra);
        // One solid group for the volume, and the volume's record.
        ASSERT_EQ(ElementGroupCount, 1);
        const ElementGroupRecord& g = ElementGroupTable[0];
        EXPECT_EQ(g.ElementKind, 4);
        EXPECT_EQ(g.ElementType, c.Type);
        EXPECT_EQ(g.EntityKind, 8);
        EXPECT_EQ(g.EntityIndex, 0);
        EXPECT_FLOAT_EQ(g.MeshLength, float(c.H));
        EXPECT_EQ(VolumeTable[0].Flag, 1);
        EXPECT_EQ(RecordWord(&VolumeTable[0], 2), c.Type);
        EXPECT_EQ(RecordWord(&VolumeTable[0], 3), 0);
        // The volume lists its base face's nodes too: they were made by its sweep.
        EXPECT_EQ(RecordWord(&VolumeTable[0], 12), base[0] * (c.Layers + 1));
        EXPECT_EQ(RecordWord(&VolumeTable[0], 14), ElementCount);
        EXPECT_EQ(ThicknessNotNeeded, 1);
        EXPECT_EQ(MeshStepCount, 1);
        // No node is left that no element uses, and no two nodes share a place.
        EXPECT_EQ(UnusedNodes(), 0);
        EXPECT_EQ(CoincidentNodes(), 0);
    }
}

TEST_F(BrickTest, QuadraticTypesDoubleTheLayers)
{
    Square(1.0);
    Extrude(0, 1.0);
    MeshLength = 0.5f;
    const std::array<int, 3> base = BaseMeshCounts(EndFace(), 6);
    ResetModel();
    Square(1.0);
    Extrude(0, 1.0);
    MeshLength = 0.5f;
    ASSERT_EQ(BrickMesh(10), 1) << MeshErrorCode;
    // 2 layers of elements, 4 node layers above the base.
    EXPECT_EQ(NodeCount, base[0] * 5);
    EXPECT_EQ(ElementCount, 3 * base[1] * 2);
    for (int e = 0; e < ElementCount; ++e) {
        ASSERT_EQ(ElementTable[e].NodeCount, 10);
        EXPECT_GT(TetVolume(ElementTable[e].Nodes), 0.0);
    }
    EXPECT_NEAR(SumVolumes().Total, 1.0, 1e-5);
}

TEST_F(BrickTest, TenNodeRequestsAreConvertedFromFourNodeTetrahedra)
{
    Square(1.0);
    Extrude(0, 1.0);
    ASSERT_EQ(RunCommand("MSOLID,10,0.5"), 1) << MeshErrorCode;
    ASSERT_GT(ElementCount, 0);
    for (int e = 0; e < ElementCount; ++e)
        EXPECT_EQ(ElementTable[e].NodeCount, 10);
    EXPECT_EQ(CoincidentNodes(), 0);
    EXPECT_EQ(ElementGroupTable[0].ElementType, 10);
}

// The triangle (a, b, c) is swept as the quadrilateral (a, b, c, c): its third and fourth
// corners are equal, so brick nodes 2 and 3 (and 6 and 7) coincide.
TEST_F(BrickTest, TriangleInAQuadrilateralBaseIsADegenerateBrick)
{
    Polygon({{0, 0}, {2, 0}, {0, 1.5}});
    Extrude(0, 1.0);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    int degenerate = 0;
    for (int e = 0; e < ElementCount; ++e) {
        const int32_t* n = ElementTable[e].Nodes;
        ASSERT_EQ(ElementTable[e].TypeCode, ElementTypeBrick);
        if (n[1] == n[2]) {
            ++degenerate;
            EXPECT_EQ(n[5], n[6]) << "the top face collapses like the bottom";
            EXPECT_EQ(CollapsedQuadCorner(e), 3);
        }
    }
    EXPECT_GT(degenerate, 0);
    const auto v = SumVolumes();
    EXPECT_GT(v.Smallest, 0.0);
    EXPECT_NEAR(v.Total, 0.5 * 2.0 * 1.5 * 1.0, 1e-5);
}

TEST_F(BrickTest, SideAndTopFacesListTheBrickFacesOnThem)
{
    Square(2.0);
    Extrude(0, 1.0);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    const VolumeRecord& v = VolumeTable[0];
    ASSERT_EQ(v.SurfaceCount, 6);
    for (int i = 2; i < v.SurfaceCount; ++i) {
        const int side = v.Surfaces[i];
        SCOPED_TRACE(::testing::Message() << "side surface " << side);
        const SurfaceRecord& s = SurfaceTable[side];
        EXPECT_TRUE(s.Status & SurfaceStatusMeshedBit);
        // 5 nodes along a side of 2 at h 0.5, 3 node layers.
        EXPECT_EQ(s.NodeCount, 5 * 3);
        EXPECT_EQ(ListedFaces(side), BrickFacesOn(side));
        EXPECT_EQ(s.ElementCount, 4 * 2);
    }
    // The top (the profile surface) lists one brick face per base element, on z = 0.
    const int top = StartFace();
    const SurfaceRecord& t = SurfaceTable[top];
    EXPECT_EQ(t.ElementCount, ElementCount / 2);
    EXPECT_EQ(ListedFaces(top), BrickFacesOn(top));
    for (int32_t n : Words(t.NodeList, t.NodeCount))
        EXPECT_NEAR(NodeTable[n].Z, 0.0f, 1e-6f);
    // The far end lists the bottom faces (face 0) of the first layer.
    const int end = EndFace();
    const std::set<std::pair<int, int>> bottom = ListedFaces(end);
    EXPECT_EQ(int(bottom.size()), ElementCount / 2);
    for (const auto& [e, f] : bottom) {
        EXPECT_EQ(f, 0);
        int face[4];
        ASSERT_EQ(BrickFaceNodes(face, e, 0), 4);
        for (int n : face)
            EXPECT_NEAR(NodeTable[n].Z, 1.0f, 1e-6f);
    }
}

TEST_F(BrickTest, CurvesOfTheVolumeTakeTheColumnNodes)
{
    Square(1.0);
    Extrude(0, 1.5);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    // Every curve of the box (4 at each end, 4 side edges) lists nodes running from its
    // first key point to its second, and those nodes lie on the curve.
    ASSERT_EQ(CurveCount, 12);
    for (int c = 0; c < CurveCount; ++c) {
        SCOPED_TRACE(::testing::Message() << "curve " << c);
        int n = 0;
        const int32_t* list = CurveNodeList(c, &n);
        ASSERT_NE(list, nullptr);
        const KeyPointRecord& a = KeyPointTable[CurveTable[c].FirstKeyPoint];
        const KeyPointRecord& b = KeyPointTable[CurveTable[c].SecondKeyPoint];
        EXPECT_NEAR(NodeTable[list[0]].X, a.X, 1e-5f);
        EXPECT_NEAR(NodeTable[list[0]].Z, a.Z, 1e-5f);
        EXPECT_NEAR(NodeTable[list[n - 1]].X, b.X, 1e-5f);
        EXPECT_NEAR(NodeTable[list[n - 1]].Z, b.Z, 1e-5f);
        EXPECT_EQ(KeyPointTable[CurveTable[c].FirstKeyPoint].NodeLink, list[0]);
        const double length = std::hypot(b.X - a.X, b.Y - a.Y, b.Z - a.Z);
        EXPECT_EQ(n, length > 1.2 ? 4 : 3); // 1.5 in 3 layers, 1.0 in 2 divisions
    }
    EXPECT_EQ(UnusedNodes(), 0);
}

TEST_F(BrickTest, StackedExtrusionsShareTheirCommonFace)
{
    Square(1.0);
    Extrude(0, 1.0);
    const int end = EndFace();
    Extrude(end, 1.0);
    ASSERT_EQ(VolumeCount, 2);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    EXPECT_EQ(CoincidentNodes(), 0);
    const auto v = SumVolumes();
    EXPECT_EQ(v.Others, 0);
    EXPECT_GT(v.Smallest, 0.0);
    EXPECT_NEAR(v.Total, 2.0, 1e-5);
    EXPECT_EQ(ElementGroupCount, 2);
    EXPECT_EQ(UnusedNodes(), 0);
}

TEST_F(BrickTest, ProfileWithAHoleSweepsItsInnerWalls)
{
    // A 4 x 4 square with a 2 x 2 hole in the middle (the inner loop runs the other way).
    std::vector<int> k;
    for (const auto& p : std::initializer_list<std::array<double, 2>>{{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        k.push_back(Kp(p[0], p[1]));
    const int outer = Loop({Line(k[0], k[1]), Line(k[1], k[2]), Line(k[2], k[3]), Line(k[3], k[0])});
    std::vector<int> h;
    for (const auto& p : std::initializer_list<std::array<double, 2>>{{1, 1}, {1, 3}, {3, 3}, {3, 1}})
        h.push_back(Kp(p[0], p[1]));
    const int inner = Loop({Line(h[0], h[1]), Line(h[1], h[2]), Line(h[2], h[3]), Line(h[3], h[0])});
    Surface({outer, inner});
    Extrude(0, 1.0);
    ASSERT_EQ(VolumeTable[0].SurfaceCount, 10);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    const auto v = SumVolumes();
    EXPECT_EQ(v.Others, 0);
    EXPECT_GT(v.Smallest, 0.0);
    EXPECT_NEAR(v.Total, (16.0 - 4.0) * 1.0, 1e-4);
    for (int i = 2; i < VolumeTable[0].SurfaceCount; ++i) {
        const int side = VolumeTable[0].Surfaces[i];
        SCOPED_TRACE(side);
        EXPECT_GT(SurfaceTable[side].ElementCount, 0);
        EXPECT_EQ(ListedFaces(side), BrickFacesOn(side));
    }
    EXPECT_EQ(UnusedNodes(), 0);
    EXPECT_EQ(CoincidentNodes(), 0);
}

// A through hole is never swept: the host's base face carries it, and the hole's walls take
// the host's columns above the hole's curves. Here the walls of the holed box above are handed
// from the host to a through-hole volume of their own.
TEST_F(BrickTest, ThroughHoleWallsTakeTheHostColumns)
{
    std::vector<int> k;
    for (const auto& p : std::initializer_list<std::array<double, 2>>{{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        k.push_back(Kp(p[0], p[1]));
    const int outer = Loop({Line(k[0], k[1]), Line(k[1], k[2]), Line(k[2], k[3]), Line(k[3], k[0])});
    std::vector<int> h;
    for (const auto& p : std::initializer_list<std::array<double, 2>>{{1, 1}, {1, 3}, {3, 3}, {3, 1}})
        h.push_back(Kp(p[0], p[1]));
    std::vector<int> holeCurves;
    for (int i = 0; i < 4; ++i)
        holeCurves.push_back(Line(h[std::size_t(i)], h[std::size_t((i + 1) % 4)]));
    const int inner = Loop({holeCurves[0], holeCurves[1], holeCurves[2], holeCurves[3]});
    Surface({outer, inner});
    Extrude(0, 1.0);
    VolumeRecord& host = VolumeTable[0];
    std::vector<int> walls, sides;
    for (int i = 2; i < host.SurfaceCount; ++i) {
        bool wall = false;
        for (int c : holeCurves)
            wall = wall || SurfaceHasCurve(c, host.Surfaces[i]);
        (wall ? walls : sides).push_back(host.Surfaces[i]);
    }
    ASSERT_EQ(walls.size(), 4u);
    host.SurfaceCount = 2 + int(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
        host.Surfaces[2 + i] = sides[i];
    VolumeRecord& hole = VolumeTable[VolumeCount++];
    hole = VolumeRecord{};
    hole.Kind = VolumeKindNotBrick14;
    hole.BaseSurface = host.Surfaces[0];
    hole.SecondSurface = host.Surfaces[1];
    hole.SurfaceCount = 6;
    hole.Surfaces[0] = host.Surfaces[0];
    hole.Surfaces[1] = host.Surfaces[1];
    for (int i = 0; i < 4; ++i)
        hole.Surfaces[2 + i] = walls[std::size_t(i)];
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    EXPECT_NEAR(SumVolumes().Total, 12.0, 1e-4);
    EXPECT_EQ(ElementGroupCount, 1) << "the hole makes no group";
    for (int wall : walls) {
        SCOPED_TRACE(wall);
        EXPECT_EQ(SurfaceTable[wall].NodeCount, 5 * 3);
        EXPECT_EQ(SurfaceTable[wall].ElementCount, 4 * 2);
        EXPECT_EQ(ListedFaces(wall), BrickFacesOn(wall));
    }
    for (int c = 0; c < CurveCount; ++c)
        EXPECT_TRUE(CurveHasNodes(c)) << "curve " << c;
    EXPECT_EQ(UnusedNodes(), 0);
}

TEST_F(BrickTest, ModelWithoutVolumesAllocatesAndFrees)
{
    Square(1.0);
    EXPECT_EQ(BrickMesh(8), 1);
    EXPECT_EQ(BrickAllocated, 0);
    EXPECT_EQ(TopNodeList, nullptr);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
}

TEST_F(BrickTest, RefusalsLeaveTheModelAsItWas)
{
    Square(1.0);
    Extrude(0, 1.0);
    MeshLength = 0.5f;
    const meshtest::TableImage before = meshtest::TableImage::Take();
    // The work area cannot be allocated: 900, nothing made, nothing kept.
    for (int failAt = 0; failAt < 8; ++failAt) {
        SCOPED_TRACE(failAt);
        BrickAllocFailAt = failAt;
        MeshErrorCode = 0;
        EXPECT_EQ(BrickMesh(8), 0);
        EXPECT_EQ(MeshErrorCode, MeshErrorBrick);
        EXPECT_EQ(BrickAllocated, 0);
        meshtest::ExpectSameTables(before, meshtest::TableImage::Take());
    }
    BrickAllocFailAt = -1;
    MeshErrorCode = 0;
    // No solid element of twenty nodes: refused before any base mesh is made.
    EXPECT_EQ(BrickMesh(20), 0);
    meshtest::ExpectSameTables(before, meshtest::TableImage::Take());
    AutoMeshMode = 1;
    AutoElementNode = 20;
    AutoMeshLength = 0.5f;
    EXPECT_EQ(RunCommand("MSOLID"), 0);
    AutoMeshMode = 0;
    meshtest::ExpectSameTables(before, meshtest::TableImage::Take());
    EXPECT_TRUE(HasMessage("There is no 20-node solid element. The volumes are not meshed."));
}

TEST_F(BrickTest, FullNodeTableEndsTheRunWith999)
{
    Square(1.0);
    Extrude(0, 1.0);
    MaxNodes = 40;
    MaxElements = 400;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    const std::size_t journalled = JournalLines().size();
    EXPECT_EQ(RunCommand("MSOLID,8,0.25"), 0);
    EXPECT_EQ(JournalLines().size(), journalled) << "a failed run is not journalled";
    EXPECT_EQ(MeshErrorCode, MeshErrorCapacity);
    EXPECT_EQ(MeshStepCount, 0);
    EXPECT_EQ(BrickAllocated, 0);
    EXPECT_LE(NodeCount, MaxNodes);
}

TEST_F(BrickTest, HoleOfDepthZeroMakesNoElement)
{
    Square(1.0);
    Extrude(0, 1.0);
    VolumeTable[0].Kind = VolumeKindExtruded13;
    VolumeTable[0].SweepValue = 0.0f;
    MeshLength = 0.5f;
    EXPECT_EQ(BrickMesh(8), 1);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
}

TEST_F(BrickTest, MsolidIsJournalledAndReplays)
{
    Square(1.0);
    Extrude(0, 1.0);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("MSOLID,8,0.5", 0), 0u) << lines.back();
    const meshtest::TableImage typed = meshtest::TableImage::Take();
    // The prompts take the typed answers as a replayed line does.
    ResetModel();
    Square(1.0);
    Extrude(0, 1.0);
    ASSERT_EQ(ui::AddScriptLine("answer TESTDLG OK 1008=8"), 1);
    ASSERT_EQ(ui::AddScriptLine("answer TESTDLG OK 1008=0.5"), 1);
    ASSERT_EQ(RunCommand("MSOLID"), 1);
    meshtest::ExpectSameTables(typed, meshtest::TableImage::Take());
}

TEST_F(BrickTest, BrickFaceNodesListsCollapsedCornersOnce)
{
    ElementRecord& e = ElementTable[0];
    const int32_t nodes[8] = {0, 2, 2, 1, 3, 5, 5, 4};
    std::memcpy(e.Nodes, nodes, sizeof nodes);
    e.NodeCount = 8;
    e.TypeCode = ElementTypeBrick;
    ElementCount = 1;
    int out[4];
    const int expected[6] = {3, 3, 4, 2, 4, 4};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(BrickFaceNodes(out, 0, f), expected[f]) << f;
    struct Quad {
        int32_t N[4];
        int Corner;
    };
    const Quad quads[] = {{{1, 1, 2, 3}, 2}, {{0, 1, 1, 3}, 3}, {{0, 1, 2, 2}, 4}, {{0, 1, 2, 0}, 5},
                          {{0, 1, 2, 3}, -1}, {{0, 0, 2, 2}, 4}};
    for (const Quad& q : quads) {
        std::memcpy(e.Nodes, q.N, sizeof q.N);
        EXPECT_EQ(CollapsedQuadCorner(0), q.Corner);
    }
}

} // namespace
