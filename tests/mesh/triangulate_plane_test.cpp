// Planar free triangulation: meshes of outlines of several shapes satisfy the invariants of a
// planar mesh, the scan rows, the special outlines, the capacities, the ring splicer and the
// pairing into quadrilaterals.
#include "surface_fixture.h"

namespace {

class TriangulateTest : public SurfaceFixture {
protected:
    // Curves meshed, then the triangulator alone; returns its result.
    static int Triangulate(int surface, int kind)
    {
        EXPECT_EQ(MeshSurfaceCurves(surface), 1);
        return TriangulatePlane(surface, kind);
    }

    static void ExpectConvexQuads(int first)
    {
        for (int e = first; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            if (r.NodeCount != 4)
                continue;
            for (int k = 0; k < 4; ++k) {
                const float* a = P(r.Nodes[k]);
                const float* b = P(r.Nodes[(k + 1) % 4]);
                const float* c = P(r.Nodes[(k + 2) % 4]);
                const double d = (double(b[0]) - a[0]) * (double(c[1]) - a[1])
                    - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
                EXPECT_GT(d, 0.0) << "quadrilateral " << e << " is not convex";
            }
        }
    }

    static int CountWithNodes(int first, int nodes)
    {
        int n = 0;
        for (int e = first; e < ElementCount; ++e)
            n += ElementTable[e].NodeCount == nodes;
        return n;
    }
};

struct Outline {
    const char* Name;
    float Size;
    int (*Build)();
};

const float Up[3] = {0.0f, 0.0f, 1.0f};

} // namespace

// The fixture's builders are protected; these give the outline table access to them.
class SurfaceBuilders : public SurfaceFixture {
public:
    using SurfaceFixture::CircleLoop;
    using SurfaceFixture::PlaneLoop;
    using SurfaceFixture::Surface;
};

namespace {

int MakeSquare()
{
    return SurfaceBuilders::Surface({SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
}

int MakeL()
{
    return SurfaceBuilders::Surface(
        {SurfaceBuilders::PlaneLoop({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 8}, {0, 8}})});
}

int MakeSquareWithHole()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int hole = SurfaceBuilders::CircleLoop(5, 5, 2.5, true);
    return SurfaceBuilders::Surface({outer, hole});
}

int MakeSquareWithHoleStoredForward()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int hole = SurfaceBuilders::CircleLoop(4, 6, 2.0, false);
    return SurfaceBuilders::Surface({outer, hole});
}

int MakeComb()
{
    return SurfaceBuilders::Surface({SurfaceBuilders::PlaneLoop(
        {{0, 0}, {9, 0}, {9, 7}, {6, 7}, {6, 2}, {3, 2}, {3, 7}, {0, 7}})});
}

int MakeTwoHoles()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {12, 0}, {12, 6}, {0, 6}});
    const int a = SurfaceBuilders::PlaneLoop({{2, 2}, {2, 4}, {4, 4}, {4, 2}});
    const int b = SurfaceBuilders::PlaneLoop({{7, 1.5}, {7, 4.5}, {10, 4.5}, {10, 1.5}});
    return SurfaceBuilders::Surface({outer, a, b});
}

int MakeClockwiseSquare()
{
    // The loop's direction byte 0: its first curve is read backwards, and the ring turns
    // the other way.
    return SurfaceBuilders::Surface({SurfaceBuilders::PlaneLoop({{0, 0}, {0, 6}, {6, 6}, {6, 0}}, 0)});
}

const Outline Outlines[] = {
    {"square", 1.0f, MakeSquare},
    {"L-shape", 1.0f, MakeL},
    {"square with a circular hole", 1.0f, MakeSquareWithHole},
    {"square with a forward-stored hole", 0.7f, MakeSquareWithHoleStoredForward},
    {"comb", 0.8f, MakeComb},
    {"two holes", 0.9f, MakeTwoHoles},
    {"square read backwards", 1.0f, MakeClockwiseSquare},
};

} // namespace

TEST_F(TriangulateTest, OutlinesGiveValidMeshes)
{
    for (const int kind : {3, 4}) {
        for (const Outline& o : Outlines) {
            SCOPED_TRACE(::testing::Message() << o.Name << ", kind " << kind);
            ResetModelTables();
            ResetNodeElementTables();
            MeshLength = o.Size;
            const int s = o.Build();
            const int before = ElementCount;
            ASSERT_EQ(Triangulate(s, kind), 1);
            EXPECT_EQ(MeshErrorCode, 0);
            ExpectPlanarMesh(s, before, Up);
            ExpectConvexQuads(before);
            if (kind == 4)
                EXPECT_GT(CountWithNodes(before, 4), 0);
            else
                EXPECT_EQ(CountWithNodes(before, 3), ElementCount - before);
            EXPECT_EQ(NewNodesAtHeight(Triangulation.FirstNewNode, 0.0),
                      NodeCount - Triangulation.FirstNewNode);
        }
    }
}

TEST_F(TriangulateTest, ThreeBoundaryNodesGiveOneLeftTurningTriangle)
{
    for (const int direction : {1, 0}) {
        ResetModelTables();
        ResetNodeElementTables();
        MeshLength = 5.0f;
        const int s = Surface({PlaneLoop({{0, 0}, {1, 0}, {0, 1}}, direction)});
        ASSERT_EQ(Triangulate(s, 3), 1);
        ASSERT_EQ(NodeCount, 3);
        ASSERT_EQ(ElementCount, 1);
        ExpectPlanarMesh(s, 0, Up);
    }
}

TEST_F(TriangulateTest, LowOutlinesAndShortPiecesGetNoInteriorNode)
{
    struct Case {
        double Height;
        bool Interior;
    };
    // Rows = trunc(height / h - 0.5): none below 1.5 h.
    for (const Case c : {Case{1.4, false}, Case{1.6, true}}) {
        ResetModelTables();
        ResetNodeElementTables();
        const int s = Surface({PlaneLoop({{0, 0}, {10, 0}, {10, c.Height}, {0, c.Height}})});
        ASSERT_EQ(MeshSurfaceCurves(s), 1);
        const int boundary = NodeCount;
        ASSERT_EQ(TriangulatePlane(s, 3), 1);
        EXPECT_EQ(NodeCount > boundary, c.Interior) << "height " << c.Height;
        ExpectPlanarMesh(s, 0, Up);
    }
    // A span 1.3 h wide holds no node (k = trunc(1.3 - 0.4) = 0).
    ResetModelTables();
    ResetNodeElementTables();
    const int s = Surface({PlaneLoop({{0, 0}, {1.3, 0}, {1.3, 6}, {0, 6}})});
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    const int boundary = NodeCount;
    ASSERT_EQ(TriangulatePlane(s, 3), 1);
    EXPECT_EQ(NodeCount, boundary);
    ExpectPlanarMesh(s, 0, Up);
}

TEST_F(TriangulateTest, WithoutSmoothingInteriorNodesStayOnTheirRows)
{
    NoSmoothingFlag = 1;
    const int s = MakeSquare();
    ASSERT_EQ(Triangulate(s, 3), 1);
    const int first = Triangulation.FirstNewNode;
    // Nine rows of nine nodes at the integer points inside the square.
    ASSERT_EQ(NodeCount - first, 81);
    std::set<std::pair<long, long>> grid;
    for (int i = first; i < NodeCount; ++i) {
        const double x = NodeTable[i].X, y = NodeTable[i].Y;
        EXPECT_NEAR(x, std::round(x), 1e-5);
        EXPECT_NEAR(y, std::round(y), 1e-5);
        grid.insert({std::lround(x), std::lround(y)});
    }
    EXPECT_EQ(grid.size(), 81u);
    EXPECT_EQ(grid.begin()->first, 1);
    EXPECT_EQ(grid.rbegin()->first, 9);
    ExpectPlanarMesh(s, 0, Up);

    // Smoothing moves the nodes next to the boundary off their rows.
    ResetModelTables();
    ResetNodeElementTables();
    NoSmoothingFlag = 0;
    const int t = MakeSquare();
    ASSERT_EQ(Triangulate(t, 3), 1);
    int moved = 0;
    for (int i = Triangulation.FirstNewNode; i < NodeCount; ++i)
        moved += std::fabs(NodeTable[i].Y - std::round(NodeTable[i].Y)) > 1e-4
            || std::fabs(NodeTable[i].X - std::round(NodeTable[i].X)) > 1e-4;
    EXPECT_GT(moved, 0);
    ExpectPlanarMesh(t, 0, Up);
}

TEST_F(TriangulateTest, VertexOnAScanLineIsCountedOnce)
{
    // The diamond's side corners lie exactly on the middle scan row y = 5: the chains ending
    // there are flagged and those starting there are not, so the row still gets its nodes.
    NoSmoothingFlag = 1;
    const int s = Surface({PlaneLoop({{5, 0}, {10, 5}, {5, 10}, {0, 5}})});
    ASSERT_EQ(Triangulate(s, 3), 1);
    int middle = 0;
    for (int i = Triangulation.FirstNewNode; i < NodeCount; ++i)
        middle += std::fabs(NodeTable[i].Y - 5.0f) < 1e-5;
    EXPECT_GT(middle, 5);
    ExpectPlanarMesh(s, 0, Up);
}

TEST_F(TriangulateTest, FullNodeTableGives999)
{
    const int s = MakeSquare();
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    MaxNodes = NodeCount + 10;
    EXPECT_EQ(TriangulatePlane(s, 3), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorCapacity);
    EXPECT_EQ(NodeCount, MaxNodes);
    EXPECT_EQ(ElementCount, 0);
}

TEST_F(TriangulateTest, FullElementTableLeaves902AndRunsOn)
{
    const int s = MakeSquare();
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    MaxElements = 20;
    EXPECT_EQ(TriangulatePlane(s, 3), 1);
    EXPECT_EQ(MeshErrorCode, MeshErrorElementTable);
    EXPECT_EQ(ElementCount, 20);
}

TEST_F(TriangulateTest, ArenaTooSmallIsReportedAndTheTopKept)
{
    const int s = MakeSquareWithHole();
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    const int32_t top = WorkArena.Top;
    const int32_t size = WorkArena.Size;
    WorkArena.Size = 600; // room for the chains, not for the node list
    EXPECT_EQ(TriangulatePlane(s, 3), 0);
    EXPECT_TRUE(MeshErrorCode == MeshErrorArenaStart || MeshErrorCode == MeshErrorArenaEnd)
        << MeshErrorCode;
    EXPECT_EQ(WorkArena.Top, top);
    WorkArena.Size = size;
}

TEST_F(TriangulateTest, SplicedRingsMatchTheLoopRings)
{
    MeshLength = 1.0f;
    const int k0 = Kp(0, 0), k1 = Kp(3, 0), k2 = Kp(3, 2), k3 = Kp(0, 2);
    const int a = Line(k0, k1), b = Line(k2, k1), c = Line(k3, k0), d = Line(k2, k3);
    const int e = Line(Kp(7, 7), Kp(9, 9)); // meets nothing
    struct Case {
        std::vector<int> Curves;
        int Direction;
        int Expected;
    };
    // 3 + 2 + 3 + 2 distinct nodes on the rectangle's sides.
    const Case cases[] = {
        {{a, b, d, c}, 1, 10}, // tail, tail reversed, tail reversed, closing at the head
        {{a, c, b, d}, 1, 10}, // in front of the head first
        {{a, c, d, b}, 0, 10}, // first curve read backwards
        {{a, b, e, d, c}, 1, 10}, // a curve meeting neither end is left out
        {{a, b}, 1, 6},        // open: the two curves only
    };
    for (int curve : {a, b, c, d, e})
        ASSERT_EQ(MeshCurve(curve), 1);
    for (const Case& t : cases) {
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (int cv : t.Curves)
            l.Curves[l.CurveCount++] = cv;
        l.Direction = uint8_t(t.Direction);
        const int loop = LoopCount++;
        std::vector<int> first = Nodes(t.Curves[0]);
        if (t.Direction != 1)
            std::reverse(first.begin(), first.end());
        int ringLength = 0;
        for (int cv : t.Curves)
            ringLength += int(Nodes(cv).size()) - 1;
        std::vector<int32_t> out(std::size_t(std::max<int>(ringLength, int(first.size())) + 2), -7);
        std::copy(first.begin(), first.end(), out.begin());
        const int n = SpliceLoopCurves(out.data(), ringLength, int(first.size()), loop);
        ASSERT_EQ(n, t.Expected);
        EXPECT_EQ(out[std::size_t(n)], out[0]);
        std::set<int> distinct(out.begin(), out.begin() + n);
        EXPECT_EQ(int(distinct.size()), n);
        // Consecutive ring nodes are neighbours on one curve: one step of h along a side.
        for (int i = 0; i + 1 < n; ++i)
            EXPECT_NEAR(Distance(P(out[std::size_t(i)]), P(out[std::size_t(i + 1)])), 1.0, 1e-5);
        if (t.Expected == 10) {
            const std::vector<int> ring = LoopRing(loop);
            ASSERT_EQ(int(ring.size()), n);
            EXPECT_TRUE(std::is_permutation(ring.begin(), ring.end(), out.begin()));
        }
    }
}

TEST_F(TriangulateTest, PairingTakesConvexPairsOnly)
{
    struct Case {
        float Third[2]; // third corner of the first triangle
        bool Paired;
    };
    for (const Case c : {Case{{2.0f, 2.0f}, true}, Case{{0.6f, 0.6f}, false}}) {
        ResetNodeElementTables();
        MeshLength = 5.0f;
        const float p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {c.Third[0], c.Third[1], 0},
                    p3[3] = {0, 2, 0};
        for (const float* p : {p0, p1, p2, p3})
            AddNode(p);
        AddTriElement(0, 1, 2);
        AddTriElement(0, 2, 3);
        Triangulation.FirstNewElement = 0;
        ASSERT_EQ(PairTrianglesIntoQuads(), 1);
        if (c.Paired) {
            ASSERT_EQ(ElementCount, 1);
            EXPECT_EQ(ElementTable[0].NodeCount, 4);
            // The quad runs around the four corners in the triangles' turning.
            const std::vector<int> q = CornerRing(0);
            EXPECT_GT(Along(AreaVector(q), Up), 3.99);
        } else {
            EXPECT_EQ(ElementCount, 2);
            EXPECT_EQ(ElementTable[0].NodeCount, 3);
        }
    }
}

TEST_F(TriangulateTest, QuadKindPairsBeforeSmoothing)
{
    const int s = MakeSquare();
    ASSERT_EQ(Triangulate(s, 4), 1);
    // Quadrilaterals take most of the square; smoothing saw them (every node is still inside
    // and every element still turns the right way).
    EXPECT_GT(CountWithNodes(0, 4), CountWithNodes(0, 3));
    ExpectPlanarMesh(s, 0, Up);
    for (int i = Triangulation.FirstNewNode; i < NodeCount; ++i) {
        EXPECT_GT(NodeTable[i].X, 0.0f);
        EXPECT_LT(NodeTable[i].X, 10.0f);
    }
}

TEST_F(TriangulateTest, BoundaryDividedFinerThanTheMeshLengthStillGivesAValidMesh)
{
    // Curves divided at 0.5 (as a neighbouring surface meshed before would leave them), the
    // surface meshed at 2: the front must not run an edge along a straight side past its
    // nodes, which would leave triangles of no area.
    for (const int kind : {3, 4}) {
        ResetModelTables();
        ResetNodeElementTables();
        MeshLength = 0.5f;
        const int s = MakeL();
        ASSERT_EQ(MeshSurfaceCurves(s), 1);
        MeshLength = 2.0f;
        ASSERT_EQ(TriangulatePlane(s, kind), 1);
        ExpectPlanarMesh(s, 0, Up);
    }
}

namespace {

// One outline whose curves are divided at their own lengths (in units of the mesh length h =
// 1) before the surface is triangulated at h: a neighbour meshed first at another length
// leaves its shared curves so.
struct MixedCase {
    const char* Name;
    int (*Build)();
    std::vector<double> Lengths; // per curve, in the order made; missing ones at h
};

int MakeRectangle10x4()
{
    return SurfaceBuilders::Surface(
        {SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 4}, {0, 4}})});
}

int MakeSquareWithSmallHoleOnAGridPoint()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int hole = SurfaceBuilders::CircleLoop(5, 5, 0.3, true);
    return SurfaceBuilders::Surface({outer, hole});
}

int MakeSquareWithSmallHoles()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int a = SurfaceBuilders::CircleLoop(3.3, 6.7, 0.45, true);
    const int b = SurfaceBuilders::CircleLoop(7.1, 2.6, 0.2, true);
    const int c = SurfaceBuilders::PlaneLoop({{6, 6}, {6, 6.6}, {6.6, 6.6}, {6.6, 6}});
    return SurfaceBuilders::Surface({outer, a, b, c});
}

int MakeSmallHoleNearTheSide()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
    const int hole = SurfaceBuilders::CircleLoop(5.2, 0.7, 0.35, true);
    return SurfaceBuilders::Surface({outer, hole});
}

// Nine holes of 0.2 h to 0.45 h across, square and round, at places off the scan rows and
// on them.
int MakeSquareWithNineSmallHoles()
{
    const int outer = SurfaceBuilders::PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    int holes[9];
    for (int i = 0; i < 9; ++i) {
        const double cx = 1.7 + 3.0 * (i % 3) + 0.13 * i, cy = 1.9 + 3.0 * (i / 3) - 0.11 * i;
        const double r = 0.1 + 0.035 * i;
        holes[i] = i % 2 ? SurfaceBuilders::CircleLoop(cx, cy, r, true)
                         : SurfaceBuilders::PlaneLoop(
                               {{cx - r, cy - r}, {cx - r, cy + r}, {cx + r, cy + r}, {cx + r, cy - r}});
    }
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.LoopCount = 0;
    s.Loops[s.LoopCount++] = outer;
    for (int h : holes)
        s.Loops[s.LoopCount++] = h;
    s.Kind = SurfaceKindPlane;
    return SurfaceCount++;
}

const MixedCase MixedCases[] = {
    {"square, one side at 2h", MakeSquare, {2.0}},
    {"square, one side at 2.5h", MakeSquare, {2.5}},
    {"square, two sides at 3h and 2h", MakeSquare, {3.0, 2.0}},
    {"square, one side at 5h", MakeSquare, {5.0}},
    {"square, opposite sides at 4h", MakeSquare, {4.0, 1.0, 4.0}},
    {"rectangle, long sides at 2h and 3h", MakeRectangle10x4, {2.0, 1.0, 3.0}},
    {"L-shape, two sides at 2.5h", MakeL, {2.5, 1.0, 1.0, 2.5}},
    {"comb, the inner sides at 2h", MakeComb, {1.0, 1.0, 1.0, 2.0, 2.0, 2.0}},
    {"hole smaller than h on a grid point", MakeSquareWithSmallHoleOnAGridPoint, {}},
    {"three holes smaller than h", MakeSquareWithSmallHoles, {}},
    {"hole smaller than h next to a side", MakeSmallHoleNearTheSide, {}},
    {"holes smaller than h, one side at 3h", MakeSquareWithSmallHoles, {3.0}},
    {"square with a hole, hole at 2h", MakeSquareWithHole, {1, 1, 1, 1, 2, 2, 2, 2}},
    {"square, one side at 0.2h and one at 3h", MakeSquare, {0.2, 1.0, 3.0}},
    {"L-shape, sides at 0.25h and 2h", MakeL, {0.25, 2.0, 0.25, 2.0, 0.25, 2.0}},
    {"nine holes smaller than h", MakeSquareWithNineSmallHoles, {}},
    {"nine holes smaller than h, sides at 2h and 3h", MakeSquareWithNineSmallHoles, {2, 3}},
};

} // namespace

TEST_F(TriangulateTest, CurvesDividedAtOtherLengthsStillCoverTheSurface)
{
    for (const int kind : {3, 4}) {
        for (const MixedCase& c : MixedCases) {
            SCOPED_TRACE(::testing::Message() << c.Name << ", kind " << kind);
            ResetModelTables();
            ResetNodeElementTables();
            const int s = c.Build();
            for (int curve = 0; curve < CurveCount; ++curve) {
                const std::size_t k = std::size_t(curve);
                MeshLength = float(k < c.Lengths.size() ? c.Lengths[k] : 1.0);
                ASSERT_EQ(MeshCurve(curve), 1);
            }
            MeshLength = 1.0f;
            ASSERT_EQ(TriangulatePlane(s, kind), 1);
            EXPECT_EQ(MeshErrorCode, 0);
            ExpectPlanarMesh(s, 0, Up);
            // Every new node is joined to the mesh.
            std::set<int> used;
            for (int e = 0; e < ElementCount; ++e)
                for (int k = 0; k < ElementTable[e].NodeCount; ++k)
                    used.insert(ElementTable[e].Nodes[k]);
            for (int i = Triangulation.FirstNewNode; i < NodeCount; ++i)
                EXPECT_TRUE(used.count(i)) << "interior node " << i << " belongs to no element";
        }
    }
}
