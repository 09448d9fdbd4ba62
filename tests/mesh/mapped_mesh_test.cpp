// Mapped meshing of curved (kind 29) and super (kind 25) surfaces through MWSHELL and MSUPER:
// the bilinear grid of straight sides, the grid counts from the 20-chord side lengths, an arc
// side's middle key point, the 16-point map through its key points, the side curves' lists,
// the refusals, and a journal replay.
#include "commands_fixture.h"

namespace {

using meshtest::MeshCommandTest;
using meshtest::TableImage;

class MappedMeshTest : public MeshCommandTest {
protected:
    // A four-sided surface of straight lines over the corners (in loop order), of the kind.
    static int Quad(std::array<std::array<double, 3>, 4> c, uint8_t kind = SurfaceKindNeverMeshed)
    {
        int k[4];
        for (int i = 0; i < 4; ++i)
            k[i] = Kp(c[i][0], c[i][1], c[i][2]);
        const int s = Rectangle(k[0], k[1], k[2], k[3]);
        SurfaceTable[s].Kind = kind;
        return s;
    }
    // A super surface over sixteen consecutive key points on the bicubic positions of the
    // unit square scaled by `size`, raised by z = f(x, y); its sides are lines between the
    // corners K0, K3, K6, K9.
    static int Super(double size, double (*z)(double, double))
    {
        const int k0 = KeyPointCount;
        for (int i = 0; i < 16; ++i) {
            const double x = size * (MappedPositions16[i][0] + 1) / 2, y = size * (MappedPositions16[i][1] + 1) / 2;
            Kp(x, y, z(x, y));
        }
        const int s = Surface({Loop({Line(k0, k0 + 3), Line(k0 + 3, k0 + 6), Line(k0 + 6, k0 + 9),
                                     Line(k0 + 9, k0)})});
        SurfaceTable[s].Kind = SurfaceKindSuper;
        return s;
    }
    static std::vector<int32_t> Words(int32_t offset, int32_t count)
    {
        const int32_t* w = ListPoolWords(offset);
        return std::vector<int32_t>(w, w + count);
    }
    static void ExpectAt(int node, double x, double y, double z, double tol = 1e-5)
    {
        EXPECT_NEAR(NodeTable[node].X, x, tol) << "node " << node;
        EXPECT_NEAR(NodeTable[node].Y, y, tol) << "node " << node;
        EXPECT_NEAR(NodeTable[node].Z, z, tol) << "node " << node;
    }
};

TEST_F(MappedMeshTest, RectangleGivesTheBilinearGridExactly)
{
    const int s = Quad({{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}});
    ASSERT_EQ(RunCommand("MWSHELL,2,0,4,1"), 1);
    ASSERT_EQ(NodeCount, 20);
    ASSERT_EQ(ElementCount, 12);
    // Node (i, j) is m0 + i (nt + 1) + j at x = i, y = j.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j)
            ExpectAt(i * 4 + j, i, j, 0);
    for (int e = 0; e < ElementCount; ++e) {
        EXPECT_EQ(ElementTable[e].TypeCode, ElementTypeQuad4);
        EXPECT_EQ(ElementTable[e].NodeCount, 4);
    }
    // Element (0, 0): (0,0), (1,0), (1,1), (0,1); its centroid stored in words 18-20.
    EXPECT_EQ(ElementTable[0].Nodes[0], 0);
    EXPECT_EQ(ElementTable[0].Nodes[1], 4);
    EXPECT_EQ(ElementTable[0].Nodes[2], 5);
    EXPECT_EQ(ElementTable[0].Nodes[3], 1);
    EXPECT_FLOAT_EQ(RecordFloat(&ElementTable[0], 18), 0.5f);
    EXPECT_FLOAT_EQ(RecordFloat(&ElementTable[0], 19), 0.5f);
    const SurfaceRecord& r = SurfaceTable[s];
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.ElementType, 4);
    EXPECT_EQ(r.NodeCount, 20);
    EXPECT_EQ(r.ElementCount, 12);
    EXPECT_EQ(Words(r.ElementList, 12), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(r.NodeList % 4, 0);
    EXPECT_EQ(r.ElementList % 4, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ListPoolAt(r.MeshSetting2)[i], 0);
    // The side curves list the grid's edges, each from its own first key point to its second.
    const int counts[4] = {5, 4, 5, 4};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        int n = 0;
        const int32_t* list = CurveNodeList(c, &n);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(n, counts[c]);
        EXPECT_TRUE(CurveHasNodes(c));
        const KeyPointRecord& a = KeyPointTable[CurveTable[c].FirstKeyPoint];
        const KeyPointRecord& b = KeyPointTable[CurveTable[c].SecondKeyPoint];
        ExpectAt(list[0], a.X, a.Y, a.Z);
        ExpectAt(list[n - 1], b.X, b.Y, b.Z);
    }
    // One shell group for the surface.
    ASSERT_EQ(ElementGroupCount, 1);
    const ElementGroupRecord& g = ElementGroupTable[0];
    EXPECT_EQ(g.ElementKind, 5);
    EXPECT_EQ(g.ElementType, 4);
    EXPECT_EQ(g.EntityKind, 4);
    EXPECT_EQ(g.EntityIndex, s);
    EXPECT_EQ(g.SubKind, 1);
    EXPECT_FLOAT_EQ(g.MeshLength, 1.0f);
    EXPECT_EQ(MeshStepCount, 0); // the mapped meshers log no step
}

TEST_F(MappedMeshTest, GridCountsRoundTheLongerSide)
{
    struct Case {
        double W, H, Mesh;
        int Ns, Nt;
    };
    const Case cases[] = {
        {4, 4, 1, 4, 4}, {2.4, 2.5, 1, 2, 3}, {2.5, 2.4, 1, 3, 2},
        {0.3, 1, 1, 1, 1},  // shorter than half the mesh length: still one division
        {10, 1, 2, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << " x " << c.H << " h " << c.Mesh);
        ResetModel();
        Quad({{{0, 0, 0}, {c.W, 0, 0}, {c.W, c.H, 0}, {0, c.H, 0}}});
        MeshLength = float(c.Mesh);
        MappedSides sides{};
        ASSERT_EQ(GatherMappedPoints8(0, &sides), 1);
        int ns = 0, nt = 0;
        MappedGridCounts8(&ns, &nt);
        EXPECT_EQ(ns, c.Ns);
        EXPECT_EQ(nt, c.Nt);
    }
    // The longer of two opposite sides decides: a trapezoid 3 below, 5 above.
    ResetModel();
    Quad({{{0, 0, 0}, {3, 0, 0}, {4, 2, 0}, {-1, 2, 0}}});
    MeshLength = 1.0f;
    MappedSides sides{};
    ASSERT_EQ(GatherMappedPoints8(0, &sides), 1);
    int ns = 0, nt = 0;
    MappedGridCounts8(&ns, &nt);
    EXPECT_EQ(ns, 5);
    EXPECT_EQ(nt, 2); // sqrt(5) = 2.24
}

TEST_F(MappedMeshTest, StraightSidesMapBilinearly)
{
    // A skew planar quadrilateral: every node is the bilinear blend of the corners.
    const std::array<std::array<double, 3>, 4> c = {{{0, 0, 0}, {5, 1, 1}, {6, 4, 2}, {-1, 3, 1}}};
    Quad(c);
    ASSERT_EQ(RunCommand("MWSHELL,2,0,4,1.5"), 1);
    MappedSides sides{};
    GatherMappedPoints8(0, &sides);
    for (int f = 4; f < 8; ++f)
        EXPECT_EQ(MappedPoints8.Flags[f], 0);
    int ns = 0, nt = 0;
    MappedGridCounts8(&ns, &nt);
    ASSERT_EQ(NodeCount, (ns + 1) * (nt + 1));
    for (int i = 0; i <= ns; ++i)
        for (int j = 0; j <= nt; ++j) {
            const double s = i * 2.0 / ns - 1, t = j * 2.0 / nt - 1;
            const double w[4] = {(1 - s) * (1 - t) / 4, (1 + s) * (1 - t) / 4, (1 + s) * (1 + t) / 4,
                                 (1 - s) * (1 + t) / 4};
            double p[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k)
                for (int d = 0; d < 3; ++d)
                    p[d] += w[k] * c[std::size_t(k)][std::size_t(d)];
            ExpectAt(i * (nt + 1) + j, p[0], p[1], p[2]);
        }
}

TEST_F(MappedMeshTest, ArcSideThroughItsMiddleKeyPoint)
{
    // The side from (0,0) to (4,0) is an arc through (2, -0.5); the others are lines. The
    // sides are given in an order whose second curve does not touch the first's end (c1 and
    // c3 swap).
    const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 3), d = Kp(0, 3), m = Kp(2, -0.5);
    CurveRecord& arc = CurveTable[CurveCount];
    arc.Type = CurveTypeArc;
    arc.ArcFirstEnd = a;
    arc.ArcSecondEnd = b;
    arc.ArcMiddle = m;
    arc.ArcCentre = Kp(2, 15.75);
    KeyPointTable[arc.ArcCentre].NodeLink = NodeLinkConstruction;
    const int c0 = CurveCount++;
    const int s = Surface({Loop({c0, Line(d, a), Line(c, d), Line(b, c)})});
    SurfaceTable[s].Kind = SurfaceKindNeverMeshed;
    MeshLength = 1.0f;
    MappedSides sides{};
    ASSERT_EQ(GatherMappedPoints8(s, &sides), 1);
    EXPECT_EQ(sides.Curves[1], LoopTable[0].Curves[3]) << "the side touching the arc's end comes second";
    EXPECT_EQ(MappedPoints8.Flags[4], 1);
    // The mapped side is the parabola x = 2 (1 + s), y = -0.5 (1 - s^2): its 20-chord length
    // decides the count.
    double length = 0.0;
    for (int k = 0; k < 20; ++k) {
        const double s0 = -1 + 0.1 * k, s1 = s0 + 0.1;
        length += std::hypot(2 * (s1 - s0), -0.5 * ((1 - s1 * s1) - (1 - s0 * s0)));
    }
    int ns = 0, nt = 0;
    MappedGridCounts8(&ns, &nt);
    EXPECT_EQ(ns, int((0.5 + length) / 1.0));
    EXPECT_EQ(ns, 4);
    EXPECT_EQ(nt, 3);
    ASSERT_EQ(RunCommand("MWSHELL,2,0,4,1"), 1);
    // Node (2, 0), at s = 0 on that side, is the arc's middle key point.
    ExpectAt(2 * (nt + 1) + 0, 2.0, -0.5, 0.0);
    int n = 0;
    const int32_t* list = CurveNodeList(c0, &n);
    ASSERT_EQ(n, 5);
    ExpectAt(list[2], 2.0, -0.5, 0.0);
}

TEST_F(MappedMeshTest, SixteenPointMapThroughItsKeyPoints)
{
    const int s = Super(3.0, [](double x, double y) { return 0.1 * x * x - 0.05 * x * y + 0.2 * y; });
    // Weights sum to one anywhere and pick out each key point at its own position.
    for (double u : {-1.0, -0.7, 0.0, 0.4, 1.0})
        for (double v : {-1.0, -0.2, 0.5, 1.0}) {
            float w[16];
            BlendWeights16(u, v, w);
            double sum = 0.0;
            for (float x : w)
                sum += x;
            EXPECT_NEAR(sum, 1.0, 1e-6) << u << " " << v;
        }
    for (int k = 0; k < 16; ++k) {
        float w[16];
        BlendWeights16(MappedPositions16[k][0], MappedPositions16[k][1], w);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(w[i], i == k ? 1.0 : 0.0, 1e-6) << k << " " << i;
    }
    // At h = 1 the 3 x 3 square gives ns = nt = 3: the grid nodes are the sixteen key points.
    ASSERT_EQ(RunCommand("MSUPER,2,0,4,1"), 1);
    ASSERT_EQ(NodeCount, 16);
    for (int k = 0; k < 16; ++k) {
        const int i = int(std::lround((MappedPositions16[k][0] + 1) * 1.5));
        const int j = int(std::lround((MappedPositions16[k][1] + 1) * 1.5));
        const KeyPointRecord& p = KeyPointTable[k];
        ExpectAt(i * 4 + j, p.X, p.Y, p.Z);
    }
    EXPECT_EQ(SurfaceTable[s].Status, 1);
    // The corner lines take the grid edges, running from their own first key points.
    for (int c = 0; c < 4; ++c) {
        int n = 0;
        const int32_t* list = CurveNodeList(c, &n);
        ASSERT_EQ(n, 4);
        const KeyPointRecord& a = KeyPointTable[CurveTable[c].FirstKeyPoint];
        ExpectAt(list[0], a.X, a.Y, a.Z);
    }
}

TEST_F(MappedMeshTest, EachCommandMeshesOnlyItsKindAndNothingTwice)
{
    Quad({{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}});                          // 0: kind 29
    Super(2.0, [](double, double) { return 0.0; });                                // 1: kind 25
    Quad({{{5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0}}}, SurfaceKindPlane);       // 2: plane
    Quad({{{9, 0, 0}, {11, 0, 0}, {11, 2, 0}, {9, 2, 0}}});                       // 3: kind 29
    SurfaceTable[3].Status = SurfaceStatusDeleted;
    const TableImage before = TableImage::Take();
    for (const char* line : {"MSHELL,2,0,4,1", "MSHELL,2,1,4,1", "MSUPER,2,0,4,1", "MWSHELL,2,1,4,1",
                             "MWSHELL,2,2,4,1", "MWSHELL,2,3,4,1", "MWSHELL,2,-1,4,1", "MWSHELL,2,4,4,1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunCommand(line), 0);
        meshtest::ExpectSameTables(before, TableImage::Take());
    }
    // Whole part: every undeleted surface of the kind, in order.
    ASSERT_EQ(RunCommand("MWSHELL,1,0,4,1"), 1);
    EXPECT_EQ(ElementGroupCount, 1);
    EXPECT_EQ(ElementGroupTable[0].EntityIndex, 0);
    ASSERT_EQ(RunCommand("MSUPER,1,4,1"), 1);
    EXPECT_EQ(ElementGroupCount, 2);
    EXPECT_EQ(ElementGroupTable[1].EntityIndex, 1);
    // A meshed surface is not meshed again.
    const TableImage meshed = TableImage::Take();
    EXPECT_EQ(MapMeshSurface8(0, 4), 0);
    EXPECT_EQ(RunCommand("MWSHELL,2,0,4,1"), 0);
    meshtest::ExpectSameTables(meshed, TableImage::Take());
}

TEST_F(MappedMeshTest, FullTablesRefuseBeforeAnythingIsAdded)
{
    Quad({{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}});
    struct Case {
        int32_t Nodes, Elements, Code;
    };
    const Case cases[] = {{24, 100, MeshErrorNodeTable}, {100, 15, MeshErrorElementTable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        MaxNodes = c.Nodes;
        MaxElements = c.Elements;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        SurfaceTable[0].Status = 0;
        const TableImage before = TableImage::Take();
        MeshErrorCode = 0;
        EXPECT_EQ(RunCommand("MWSHELL,2,0,4,1"), 0);
        EXPECT_EQ(MeshErrorCode, c.Code);
        meshtest::ExpectSameTables(before, TableImage::Take());
    }
    // Exactly enough room: 25 nodes and 16 elements.
    MaxNodes = 25;
    MaxElements = 16;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    MeshErrorCode = 0;
    EXPECT_EQ(RunCommand("MWSHELL,2,0,4,1"), 1);
    EXPECT_EQ(NodeCount, 25);
}

TEST_F(MappedMeshTest, JournalReplayGivesTheSameTables)
{
    auto build = [] {
        Quad({{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}});
        Super(3.0, [](double x, double) { return 0.1 * x; });
    };
    build();
    ASSERT_EQ(RunCommand("MWSHELL,1,0,4,0.75"), 1);
    ASSERT_EQ(RunCommand("MSUPER,2,1,4,1.5"), 1);
    const TableImage typed = TableImage::Take();
    const std::vector<std::string> lines = JournalLines();
    ASSERT_GE(lines.size(), 2u);
    ResetModel();
    build();
    for (const std::string& l : lines) {
        if (!l.empty()) {
            ASSERT_EQ(RunCommand(l.c_str()), 1) << l;
        }
    }
    meshtest::ExpectSameTables(typed, TableImage::Take());
}

TEST_F(MappedMeshTest, UndoOfAnEarlierStepAndDmeshRemoveTheMaps)
{
    Rectangle(Kp(-5, 0), Kp(-3, 0), Kp(-3, 2), Kp(-5, 2));                       // 0: plane
    Quad({{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}});                          // 1: kind 29
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    ASSERT_EQ(MeshStepCount, 1);
    ASSERT_EQ(RunCommand("MWSHELL,2,1,4,1"), 1);
    EXPECT_EQ(MeshStepCount, 1); // no step of its own
    ASSERT_GT(SurfaceTable[1].ElementCount, 0);
    // Undoing the shell step cuts the tables back to before it, the map included.
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
    EXPECT_EQ(SurfaceTable[1].Status, 0);
    for (int c = 4; c < 8; ++c)
        EXPECT_FALSE(CurveHasNodes(c)) << "side curve " << c;
    ASSERT_EQ(RunCommand("MWSHELL,2,1,4,1"), 1);
    ASSERT_EQ(RunCommand("DMESH"), 1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(SurfaceTable[1].Status & SurfaceStatusMeshedBit, 0);
    ASSERT_EQ(RunCommand("MWSHELL,2,1,4,1"), 1) << "meshed again after the deletion";
}

} // namespace
