// Quadratic surface meshes: curve mid-side nodes, the edge table, the conversion of linear
// elements, shared curves between surfaces, and the checked tables.
#include "MeshFixture.h"

namespace {

class MidNodes : public MeshFixture {
protected:
    // A square patch [x0, x0 + 2] x [0, 2] of four line curves (two segments each at size 1);
    // left is an existing curve to share, or -1.
    struct Patch {
        int surface;
        int bottom, right, top, left;
    };
    Patch Square(double x0, int left = -1, int kBottomLeft = -1, int kTopLeft = -1)
    {
        const int k0 = kBottomLeft >= 0 ? kBottomLeft : Kp(x0, 0);
        const int k1 = Kp(x0 + 2, 0), k2 = Kp(x0 + 2, 2);
        const int k3 = kTopLeft >= 0 ? kTopLeft : Kp(x0, 2);
        Patch p;
        p.bottom = Line(k0, k1);
        p.right = Line(k1, k2);
        p.top = Line(k2, k3);
        p.left = left >= 0 ? left : Line(k3, k0);
        p.surface = Surface({Loop({p.bottom, p.right, p.top, p.left})});
        return p;
    }

    // The curve's corner list read from its end at key point kp (it may run either way).
    static std::vector<int> From(int curve, int firstNode)
    {
        std::vector<int> l = Nodes(curve);
        if (l.front() != firstNode)
            std::reverse(l.begin(), l.end());
        return l;
    }

    // The driver's steps for a 2 x 2 grid of quadrilaterals on a patch, meshed linearly on
    // the corner lists with MeshStrip.
    void MeshQuadraticPatch(const Patch& p)
    {
        const int s = p.surface;
        ASSERT_EQ(GenerateSurfaceMidNodes(s), 1);
        int32_t top = 0;
        GetArenaTop(&top);
        ASSERT_EQ(AllocateMidNodeEdgeTable(s), 1);
        ASSERT_EQ(RegisterCurveMidNodes(s), 1);
        ASSERT_EQ(ReduceCurvesToCorners(s), 1);
        const int first = ElementCount;
        const std::vector<int> bottom = Nodes(p.bottom);
        const std::vector<int> left = From(p.left, bottom.front());
        const std::vector<int> right = From(p.right, bottom.back());
        const std::vector<int> upper = From(p.top, left.back());
        ASSERT_EQ(bottom.size(), 3u);
        ASSERT_EQ(upper.size(), 3u);
        const float c[3] = {(P(bottom[1])[0]), 1.0f, 0.0f};
        const int middle[3] = {left[1], AddNode(c), right[1]};
        MeshStrip(3, bottom.data(), middle, 4);
        MeshStrip(3, middle, upper.data(), 4);
        RecordElements(s, first);
        ASSERT_EQ(ConvertElementsToQuadratic(s), 1);
        ASSERT_EQ(RestoreCurveNodeLists(s), 1);
        SetArenaTop(top);
        ASSERT_EQ(MeshErrorCode, 0);
    }

    // Every element's mid-side nodes lie at the midpoints of its edges.
    static void ExpectMidNodesAtEdgeMidpoints()
    {
        for (int e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            ASSERT_EQ(r.NodeCount, 8) << e;
            for (int k = 0; k < 4; ++k) {
                const float* a = P(r.Nodes[QuadEdgeTable[k][0]]);
                const float* b = P(r.Nodes[QuadEdgeTable[k][1]]);
                const float* m = P(r.Nodes[4 + k]);
                for (int d = 0; d < 3; ++d)
                    EXPECT_NEAR(m[d], (a[d] + b[d]) / 2, 1e-5) << e << " edge " << k;
            }
        }
    }
};

TEST_F(MidNodes, TwoByTwoQuadraticPatchHas21NodesAndNoDuplicates)
{
    MeshLength = 1.0f;
    const Patch p = Square(0);
    MeshQuadraticPatch(p);
    EXPECT_EQ(NodeCount, 21); // 9 corners, 8 boundary and 4 interior mid-side nodes
    EXPECT_EQ(DistinctPositions(), 21);
    EXPECT_EQ(ElementCount, 4);
    ExpectMidNodesAtEdgeMidpoints();
    // The curves carry their full lists again: 2n - 1 nodes, corners at the even positions.
    for (int c : {p.bottom, p.right, p.top, p.left}) {
        const std::vector<int> l = Nodes(c);
        ASSERT_EQ(l.size(), 5u) << c;
        EXPECT_EQ(CurveTable[c].State, CurveMeshNodes | CurveMeshMidNodes);
        for (int k = 0; k < 5; ++k) {
            const bool corner = k % 2 == 0;
            EXPECT_NEAR(std::fmod(P(l[std::size_t(k)])[0] + P(l[std::size_t(k)])[1], 1.0),
                        corner ? 0.0 : 0.5, 1e-5)
                << c << " " << k;
        }
    }
    EXPECT_EQ(MidNodeEdgeTable.Count, 0); // every edge was met by its second element or curve
}

TEST_F(MidNodes, SurfacesSharingACurveShareItsMidSideNodes)
{
    MeshLength = 1.0f;
    const Patch a = Square(0);
    MeshQuadraticPatch(a);
    const int beforeSecond = NodeCount;
    const int shared = a.right;
    const std::vector<int> sharedList = Nodes(shared);
    const Patch b = Square(2, shared, CurveTable[shared].FirstKeyPoint,
                           CurveTable[shared].SecondKeyPoint);
    MeshQuadraticPatch(b);
    EXPECT_EQ(Nodes(shared), sharedList);
    // The second patch adds only what is not on the shared curve: 21 - 5 nodes.
    EXPECT_EQ(NodeCount - beforeSecond, 16);
    EXPECT_EQ(DistinctPositions(), NodeCount);
    ExpectMidNodesAtEdgeMidpoints();
}

TEST_F(MidNodes, ArcCurveMidNodesLieOnTheArc)
{
    constexpr double Pi = 3.14159265358979323846;
    MeshLength = 1.0f;
    const int arc = Arc(0, 0, 1.5, 0, Pi / 2); // 3 segments: trunc(2.36 + 1.5)
    ASSERT_EQ(MeshCurveNodes(arc), 1);
    const std::vector<int> l = Nodes(arc);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(NodeCount, 7);
    const float centre[3] = {0, 0, 0};
    for (std::size_t k = 0; k < l.size(); ++k)
        EXPECT_NEAR(Distance(P(l[k]), centre), 1.5, 1e-5) << k;
    // Already done: kept as it is.
    EXPECT_EQ(MeshCurveNodes(arc), 1);
    EXPECT_EQ(Nodes(arc), l);
    // A deleted curve is refused.
    const int gone = Line(Kp(5, 5), Kp(6, 5));
    CurveTable[gone].State = CurveStateDeleted;
    EXPECT_EQ(MeshCurveNodes(gone), 0);
    EXPECT_EQ(CurveTable[gone].State, CurveStateDeleted);
}

TEST_F(MidNodes, RefusalsLeaveTheCurveAsItWas)
{
    MeshLength = 1.0f;
    const int c = Line(Kp(0, 0), Kp(4, 0));
    const CurveRecord before = CurveTable[c];
    // Room for the 5 corner nodes but not the 4 mid-side nodes.
    MaxNodes = 7;
    EXPECT_EQ(MeshCurveNodes(c), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorNodeTable);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(std::memcmp(&before, &CurveTable[c], sizeof before), 0);

    MaxNodes = 400;
    MeshErrorCode = 0;
    const int32_t end = ListPool.End;
    ListPool.End = ListPool.Used + 4 * 9; // the 9 words would reach the end
    EXPECT_EQ(MeshCurveNodes(c), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorCurveMidPool);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ListPool.Used, 0);
    ListPool.End = end;
}

TEST_F(MidNodes, EdgeTableGrowsForInteriorEdgesAndReportsAFullArena)
{
    // A one-quad boundary (4 corners, 8 boundary nodes) around a fan of many interior edges.
    MeshLength = 2.0f;
    const Patch p = Square(0);
    const int s = p.surface;
    ASSERT_EQ(GenerateSurfaceMidNodes(s), 1);
    ASSERT_EQ(AllocateMidNodeEdgeTable(s), 1);
    EXPECT_EQ(MidNodeEdgeTable.Capacity, 8);
    ASSERT_EQ(RegisterCurveMidNodes(s), 1);
    EXPECT_EQ(MidNodeEdgeTable.Count, 4);
    ASSERT_EQ(ReduceCurvesToCorners(s), 1);
    // Triangles between a row of new nodes and one far node: each interior edge is open
    // until its neighbour comes, and the row's outer edges stay open.
    const int first = ElementCount;
    const float apex[3] = {1, 5, 0};
    const int top = AddNode(apex);
    int prev = -1;
    for (int k = 0; k < 20; ++k) {
        const float q[3] = {float(k), 3, 0};
        const int n = AddNode(q);
        if (prev >= 0)
            AddTriElement(prev, n, top);
        prev = n;
    }
    RecordElements(s, first);
    ASSERT_EQ(ConvertElementsToQuadratic(s), 1);
    EXPECT_GT(MidNodeEdgeTable.Capacity, 8);
    EXPECT_EQ(MidNodeEdgeTable.Count, 4 + 19 + 2); // the curves' edges and the open edges
    EXPECT_EQ(RestoreCurveNodeLists(s), 1);
    for (int e = first; e < ElementCount; ++e) {
        const ElementRecord& r = ElementTable[e];
        ASSERT_EQ(r.NodeCount, 6);
        for (int k = 0; k < 3; ++k) // (c0, c1, c2, m01, m12, m20)
            for (int d = 0; d < 3; ++d)
                EXPECT_NEAR(P(r.Nodes[3 + k])[d],
                            (P(r.Nodes[TriEdgeTable[k][0]])[d] + P(r.Nodes[TriEdgeTable[k][1]])[d]) / 2,
                            1e-5);
    }

    // The same with no arena left above the table: 508, and the elements stay linear.
    ResetMidNodeTables();
    const int second = ElementCount;
    prev = -1;
    for (int k = 0; k < 20; ++k) {
        const float q[3] = {float(k), 7, 0};
        const int n = AddNode(q);
        if (prev >= 0)
            AddTriElement(prev, n, top);
        prev = n;
    }
    RecordElements(s, second);
    ASSERT_EQ(AllocateMidNodeEdgeTable(s), 1);
    const int32_t size = WorkArena.Size;
    WorkArena.Size = WorkArena.Top + 20 * 4;
    EXPECT_EQ(ConvertElementsToQuadratic(s), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorEdgeTableEnd);
    EXPECT_EQ(ElementTable[ElementCount - 1].NodeCount, 3);
    WorkArena.Size = size;
}

TEST_F(MidNodes, CheckedTablesReportTheirCodes)
{
    MeshLength = 1.0f;
    const Patch p = Square(0);
    // No room for the edge table: 507 at its start, 508 at its end.
    const int32_t size = WorkArena.Size;
    WorkArena.Top = size - 10;
    EXPECT_EQ(AllocateMidNodeEdgeTable(p.surface), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorEdgeTableStart);
    MeshErrorCode = 0;
    ASSERT_EQ(MeshSurfaceCurves(p.surface), 1);
    WorkArena.Top = size - 100;
    EXPECT_EQ(AllocateMidNodeEdgeTable(p.surface), 0); // 8 boundary nodes, 160 bytes
    EXPECT_EQ(MeshErrorCode, MeshErrorEdgeTableEnd);
    EXPECT_EQ(WorkArena.Top, size - 100);
    WorkArena.Top = 0;

    // An element list that does not lie in the pool, or names no element: 336.
    MeshErrorCode = 0;
    SurfaceRecord& s = SurfaceTable[p.surface];
    s.ElementList = ListPool.Used;
    s.ElementCount = 3;
    EXPECT_EQ(ConvertElementsToQuadratic(p.surface), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorSurfaceListOverrun);
    MeshErrorCode = 0;
    int32_t list = 0;
    ASSERT_EQ(ReserveListPoolWords(&list, 1), 1);
    ListPoolWords(list)[0] = ElementCount + 5;
    s.ElementList = list;
    s.ElementCount = 1;
    EXPECT_EQ(ConvertElementsToQuadratic(p.surface), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorSurfaceListOverrun);
}

TEST_F(MidNodes, FindOrMakeMidNodeMakesThenTakes)
{
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0};
    const int na = AddNode(a), nb = AddNode(b);
    ASSERT_EQ(AllocateMidNodeEdgeTable(0), 1); // a table without boundary room
    MidNodeEdge e{};
    ASSERT_EQ(FindOrMakeMidNode(&e, nb, na), 1);
    EXPECT_EQ(e.Lower, na);
    EXPECT_EQ(e.Higher, nb);
    EXPECT_EQ(e.Curve, -1);
    EXPECT_EQ(NodeCount, 3);
    EXPECT_FLOAT_EQ(NodeTable[e.MidNode].X, 1.0f);
    EXPECT_EQ(MidNodeEdgeTable.Count, 1);
    MidNodeEdge again{};
    ASSERT_EQ(FindOrMakeMidNode(&again, na, nb), 1);
    EXPECT_EQ(again.MidNode, e.MidNode);
    EXPECT_EQ(MidNodeEdgeTable.Count, 0); // met twice: removed
    EXPECT_EQ(NodeCount, 3);
}

} // namespace
