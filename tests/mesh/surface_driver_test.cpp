// The surface mesh driver: planar surfaces flat and tilted, ruled and revolved rows, feature
// holes, quadratic kinds, the surface's lists and the codes of full tables.
#include "surface_fixture.h"

namespace {

// The builders make an ordinary loop surface and then set its Kind and Source by hand, so that
// MeshSurface takes the ruled or the revolved path. Source is the index of the generating curve.
class SurfaceDriverTest : public SurfaceFixture {
protected:
    // Ruled surface: generating line A from (0,0,0) to (lengthA,0,0), sides of lengthC in y;
    // the far side may be lifted (a twisted ruled surface).
    static int RuledSurface(double lengthA, double lengthC, double lift = 0.0)
    {
        // The loop goes a0, a1, b1, b0, so c2 runs against A. Only b1 is lifted, which leaves
        // three corners at z = 0 and gives the surface its twist.
        const int a0 = Kp(0, 0), a1 = Kp(lengthA, 0), b1 = Kp(lengthA, lengthC, lift),
                  b0 = Kp(0, lengthC, 0);
        const int A = Line(a0, a1);
        const int c1 = Line(a1, b1);
        const int c2 = Line(b1, b0);
        const int c3 = Line(b0, a0);
        const int s = Surface({Loop({A, c1, c2, c3})});
        SurfaceTable[s].Kind = SurfaceKindExtrusionSide;
        SurfaceTable[s].Source = int16_t(A);
        return s;
    }

    // Quarter of a cylinder of radius 2 about the z axis, 4 high, made by turning the line
    // x = 2 about the axis.
    static int QuarterCylinder()
    {
        const int a0 = Kp(2, 0, 0), a1 = Kp(2, 0, 4), b0 = Kp(0, 2, 0), b1 = Kp(0, 2, 4);
        const int A = Line(a0, a1);
        // ArcBetween is given the centre in x and y only. The centre key point of the top arc is
        // then moved to z = 4, into the plane of the arc's ends.
        const int top = ArcBetween(a1, b1, 0, 0, 2, M_PI / 2);
        KeyPointTable[CurveTable[top].ArcCentre].Z = 4.0f;
        const int copy = Line(b0, b1);
        const int bottom = ArcBetween(a0, b0, 0, 0, 2, M_PI / 2);
        // Only the z of the first axis point is written below; the axis relies on the other
        // coordinates of this record being zero already.
        SolidRecord& solid = SolidTable[SolidCount];
        solid.Value = float(M_PI / 2);
        solid.Point[2] = 1.0f; // first axis point (0,0,1), second the origin
        const int owner = SolidCount++;
        const int s = Surface({Loop({A, top, copy, bottom})});
        SurfaceTable[s].Kind = SurfaceKindRevolutionSide;
        SurfaceTable[s].Source = int16_t(A);
        SurfaceTable[s].OwnerSolid = int16_t(owner);
        return s;
    }

    // Every element's corners are real nodes, no directed edge is used twice and every edge
    // that is not on the surface's boundary rings has its neighbour.
    static void ExpectConnectedMesh(int surface, int first)
    {
        // Neighbours with the same orientation walk their common edge in opposite directions:
        // triangles 0-1-2 and 0-2-3 use 2-0 and 0-2. A count of 2 therefore means an overlap or a
        // flipped element, and a missing reverse means a gap. Elements before first are skipped,
        // so an earlier mesh does not interfere.
        std::map<std::pair<int, int>, int> directed;
        for (int e = first; e < ElementCount; ++e) {
            const std::vector<int> ring = CornerRing(e);
            for (std::size_t k = 0; k < ring.size(); ++k) {
                ASSERT_GE(ring[k], 0);
                ASSERT_LT(ring[k], NodeCount);
                ++directed[{ring[k], ring[(k + 1) % ring.size()]}];
            }
        }
        std::set<std::pair<int, int>> boundary;
        const SurfaceRecord& s = SurfaceTable[surface];
        for (int k = 0; k < s.LoopCount; ++k) {
            const std::vector<int> ring = LoopRing(s.Loops[k]);
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const int p = ring[i], q = ring[(i + 1) % ring.size()];
                boundary.insert({std::min(p, q), std::max(p, q)});
            }
        }
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1);
            if (!boundary.count({std::min(edge.first, edge.second), std::max(edge.first, edge.second)})) {
                EXPECT_TRUE(directed.count({edge.second, edge.first}))
                    << "edge " << edge.first << "-" << edge.second;
            }
        }
    }

    static void Normal(int surface, float* n)
    {
        ASSERT_EQ(SurfaceNormal(surface, n), 1);
    }
};

} // namespace

TEST_F(SurfaceDriverTest, PlanarSurfaceIsMeshedOnceAndListsItsNodesAndElements)
{
    const int s = Surface({PlaneLoop({{0, 0}, {6, 0}, {6, 4}, {0, 4}})});
    ASSERT_EQ(MeshSurface(s, 3), 1);
    EXPECT_EQ(PlaneRotationNeeded, 0);
    EXPECT_TRUE(SurfaceTable[s].Status & SurfaceStatusMeshedBit);
    const float up[3] = {0, 0, 1};
    ExpectPlanarMesh(s, 0, up);

    const SurfaceRecord& r = SurfaceTable[s];
    ASSERT_EQ(r.ElementCount, ElementCount);
    const int32_t* elements = ListPoolWords(r.ElementList);
    for (int i = 0; i < r.ElementCount; ++i)
        EXPECT_EQ(elements[i], i);
    const uint8_t* flags = ListPoolAt(r.MeshSetting2);
    for (int i = 0; i < r.ElementCount; ++i)
        EXPECT_EQ(flags[i], 0);
    // The node list: the boundary ring, then every node the triangulator made.
    const int boundary = SurfaceBoundaryNodeCount(s);
    ASSERT_EQ(r.NodeCount, boundary + (NodeCount - Triangulation.FirstNewNode));
    // The count check above fixes only the length of the list. Once sorted it must read 0, 1, 2
    // and so on, which shows that no node is listed twice or left out.
    std::vector<int> listed(ListPoolWords(r.NodeList), ListPoolWords(r.NodeList) + r.NodeCount);
    std::sort(listed.begin(), listed.end());
    for (int i = 0; i < NodeCount; ++i)
        EXPECT_EQ(listed[std::size_t(i)], i);
    // Centroids are kept in words 18-20.
    const ElementRecord& e = ElementTable[0];
    double cx = 0;
    for (int k = 0; k < e.NodeCount; ++k)
        cx += NodeTable[e.Nodes[k]].X;
    EXPECT_NEAR(RecordFloat(&e, 18), cx / e.NodeCount, 1e-5);

    // The meshed bit makes the second call return -1, which is neither the 1 of success nor the 0
    // of failure, and nothing may be added to the nodes, elements or pool.
    const int nodes = NodeCount, elements0 = ElementCount;
    const int32_t used = ListPool.Used;
    EXPECT_EQ(MeshSurface(s, 3), -1);
    EXPECT_EQ(NodeCount, nodes);
    EXPECT_EQ(ElementCount, elements0);
    EXPECT_EQ(ListPool.Used, used);
}

TEST_F(SurfaceDriverTest, TiltedPlanesAreRotatedMeshedAndRotatedBack)
{
    struct Case {
        const char* Name;
        std::array<double, 3> Points[4];
    };
    // The last case is already horizontal, but its corners run clockwise seen from above, so its
    // normal is negative z and it still has to be turned.
    const Case cases[] = {
        {"vertical x-z", {{0, 0, 0}, {6, 0, 0}, {6, 0, 5}, {0, 0, 5}}},
        {"tilted", {{0, 0, 0}, {8, 0, 0}, {8, 4, 3}, {0, 4, 3}}},
        {"facing down", {{0, 0, 2}, {0, 5, 2}, {5, 5, 2}, {5, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetModelTables();
        ResetNodeElementTables();
        const int s = Surface(
            {PolygonLoop({c.Points[0], c.Points[1], c.Points[2], c.Points[3]})});
        for (int kind : {3, 4}) {
            // With the meshed bit still set, the round for kind 4 would return -1. Its elements
            // are appended to those of kind 3, hence first.
            SurfaceTable[s].Status = 0;
            const int first = ElementCount;
            ASSERT_EQ(MeshSurface(s, kind), 1);
            EXPECT_EQ(PlaneRotationNeeded, 1);
            float n[3];
            Normal(s, n);
            ExpectPlanarMesh(s, first, n);
            // Key points' nodes are exactly where they were.
            for (int k = 0; k < KeyPointCount; ++k) {
                const KeyPointRecord& kp = KeyPointTable[k];
                ASSERT_GE(kp.NodeLink, 0);
                // The comparison is exact. Rotating a float position there and back generally
                // leaves round-off, so these nodes have to end with the very coordinates of their
                // key points.
                EXPECT_EQ(NodeTable[kp.NodeLink].X, kp.X);
                EXPECT_EQ(NodeTable[kp.NodeLink].Y, kp.Y);
                EXPECT_EQ(NodeTable[kp.NodeLink].Z, kp.Z);
            }
            // Every node lies in the surface's plane.
            const float* o = &KeyPointTable[0].X;
            for (int i = 0; i < NodeCount; ++i) {
                const double d = (NodeTable[i].X - o[0]) * n[0] + (NodeTable[i].Y - o[1]) * n[1]
                    + (NodeTable[i].Z - o[2]) * n[2];
                EXPECT_NEAR(d, 0.0, 1e-4) << "node " << i;
            }
        }
    }
}

TEST_F(SurfaceDriverTest, RuledFiveByFourGivesTwelveQuadrilaterals)
{
    SingleSurfaceMeshFlag = 0;
    for (const double lift : {0.0, 1.0}) {
        ResetModelTables();
        ResetNodeElementTables();
        const int s = RuledSurface(4.0, 3.0, lift);
        // The curves are meshed first so that NodeCount below separates their nodes from the
        // interior ones. Sides of 4 and 3 get 5 and 4 nodes, which makes 4 x 3 cells and (5 - 2) x
        // (4 - 2) interior nodes.
        ASSERT_EQ(MeshSurfaceCurves(s), 1);
        ASSERT_EQ(Nodes(SurfaceTable[s].Source).size(), 5u);
        ASSERT_EQ(Nodes(LoopTable[0].Curves[1]).size(), 4u);
        const int nodes = NodeCount;
        SurfaceTable[s].Status = 0;
        ASSERT_EQ(MeshSurface(s, 4), 1);
        EXPECT_EQ(ElementCount, 12);
        for (int e = 0; e < ElementCount; ++e)
            EXPECT_EQ(ElementTable[e].NodeCount, 4);
        EXPECT_EQ(NodeCount - nodes, 6); // three rows of two
        ExpectConnectedMesh(s, 0);
        // Row nodes lie on the straight segments across the surface.
        for (int i = nodes; i < NodeCount; ++i) {
            const float x = NodeTable[i].X, y = NodeTable[i].Y, z = NodeTable[i].Z;
            // Height on the twisted surface is the lift times the fractions along both sides: with
            // lift 1, the node at x = 2, y = 1 is at 0.5 / 3, about 0.167.
            EXPECT_NEAR(z, float(lift * (x / 4.0) * (y / 3.0)), 1e-5);
        }
        if (lift == 0.0) {
            // Flat: the quadrilaterals tile the 4 x 3 rectangle.
            double area = 0.0;
            for (int e = 0; e < ElementCount; ++e)
                area += std::fabs(AreaVector(CornerRing(e))[2]);
            EXPECT_NEAR(area, 12.0, 1e-9 * 12.0);
        }
    }
    // Triangles: two per cell.
    ResetModelTables();
    ResetNodeElementTables();
    const int s = RuledSurface(4.0, 3.0);
    ASSERT_EQ(MeshSurface(s, 3), 1);
    EXPECT_EQ(ElementCount, 24);
}

TEST_F(SurfaceDriverTest, RuledRowsThatDoNotFitGive413)
{
    const int A[5] = {0, 1, 2, 3, 4}, B[5] = {5, 6, 7, 8, 9}, C[4] = {0, 10, 11, 5},
              D[4] = {4, 12, 13, 9};
    // Leaves only 24 units of the work arena, too few for the rows, and the call has to fail
    // before it adds a node or an element.
    WorkArena.Top = WorkArena.Size - 24;
    EXPECT_EQ(MeshRuledRows(4, C, D, 5, A, B, 4), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorRuledRows);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
}

TEST_F(SurfaceDriverTest, RevolvedSurfaceRingsLieOnTheCylinder)
{
    SingleSurfaceMeshFlag = 0;
    const int s = QuarterCylinder();
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    const int nodes = NodeCount;
    for (int kind : {4, 3}) {
        SurfaceTable[s].Status = 0;
        const int first = ElementCount, firstNode = NodeCount;
        ASSERT_EQ(MeshSurface(s, kind), 1);
        EXPECT_GT(ElementCount, first);
        EXPECT_GT(NodeCount, firstNode);
        // Starts after the curve nodes, since those on the arcs lie at z = 0 and 4 and would fail
        // the strict limits. A node placed on a chord would fall short of radius 2.
        for (int i = nodes; i < NodeCount; ++i) {
            const double r = std::hypot(NodeTable[i].X, NodeTable[i].Y);
            EXPECT_NEAR(r, 2.0, 1e-4);
            EXPECT_GT(NodeTable[i].Z, 0.0f);
            EXPECT_LT(NodeTable[i].Z, 4.0f);
        }
        ExpectConnectedMesh(s, first);
    }
    // A circle turned about the axis makes no element.
    const int before = ElementCount;
    CurveTable[SurfaceTable[s].Source].Type = CurveTypeCircle;
    EXPECT_EQ(MeshRevolvedSurface(s, 4), 1);
    EXPECT_EQ(ElementCount, before);
}

TEST_F(SurfaceDriverTest, ThroughHoleFeatureIsMeshedAround)
{
    const int plate = Surface({PlaneLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
    const int holeLoop = CircleLoop(5, 5, 2, false);
    const int wall = Surface({holeLoop});
    // The plate's own record has a single loop. The hole is known only through this feature, which
    // links its wall surface to the picked plate; 0xFFFF is no surface index here.
    FeatureRecord& f = FeatureTable[FeatureCount++];
    f.Kind = 14;
    f.FirstSurface = uint16_t(wall);
    f.FirstSurfacePlusOne = 0xFFFF;
    f.PickedSurface = uint16_t(plate);
    f.SecondPickedSurface = 0xFFFF;
    const int16_t loops = LoopCount;

    SingleSurfaceMeshFlag = 0; // the whole part
    ASSERT_EQ(MeshSurface(plate, 3), 1);
    // The hole's loop takes part in the meshing but must not stay in the plate's record or add to
    // the loop table.
    EXPECT_EQ(SurfaceTable[plate].LoopCount, 1);
    EXPECT_EQ(LoopCount, loops);
    // Checked with the hole as the surface's second loop.
    SurfaceTable[plate].Loops[1] = holeLoop;
    // With only one loop listed, the hole's ring would not count as boundary in the check. The
    // count goes back to 1 before the wall is meshed.
    SurfaceTable[plate].LoopCount = 2;
    const float up[3] = {0, 0, 1};
    ExpectPlanarMesh(plate, 0, up);
    SurfaceTable[plate].LoopCount = 1;
    // No element inside the hole.
    for (int e = 0; e < ElementCount; ++e) {
        float c[3];
        FaceCentre(c, e, 0);
        // The limit is 1.5 rather than 2 because the ring is a polygon and its chords pass inside
        // the circle.
        EXPECT_GT(std::hypot(c[0] - 5.0, c[1] - 5.0), 1.5) << "element " << e;
    }

    // The hole's own surface is marked meshed with nothing of its own.
    const int elements = ElementCount;
    ASSERT_EQ(MeshSurface(wall, 3), 1);
    EXPECT_EQ(ElementCount, elements);
    EXPECT_EQ(SurfaceTable[wall].ElementCount, 0);
    EXPECT_TRUE(SurfaceTable[wall].Status & SurfaceStatusMeshedBit);
}

TEST_F(SurfaceDriverTest, QuadraticKindsShareTheirMidSideNodes)
{
    for (const int kind : {6, 8}) {
        ResetModelTables();
        ResetNodeElementTables();
        // Node numbers start again from 0 for the second kind, so mid-side nodes remembered for
        // the first kind's edges must be forgotten too.
        ResetMidNodeTables();
        const int s = Surface({PlaneLoop({{0, 0}, {5, 0}, {5, 4}, {0, 4}})});
        ASSERT_EQ(MeshSurface(s, kind), 1) << MeshErrorCode;
        ASSERT_GT(ElementCount, 0);
        int full = 0;
        for (int e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            // Either count is accepted, as a mesh may mix triangles and quadrilaterals; full
            // counts those of the kind asked for. Half of the nodes are corners, and node corners
            // + k lies between corner k and the next, wrapping round at the last.
            ASSERT_TRUE(r.NodeCount == 6 || r.NodeCount == 8);
            full += r.NodeCount == kind;
            const int corners = r.NodeCount / 2;
            for (int k = 0; k < corners; ++k) {
                const float* a = P(r.Nodes[k]);
                const float* b = P(r.Nodes[(k + 1) % corners]);
                const float* m = P(r.Nodes[corners + k]);
                EXPECT_NEAR(m[0], 0.5 * (a[0] + b[0]), 1e-5);
                EXPECT_NEAR(m[1], 0.5 * (a[1] + b[1]), 1e-5);
            }
        }
        EXPECT_GT(full, 0);
        // Two neighbours that each made their own node on a common edge would put two nodes at one
        // position, and the distinct positions would fall below NodeCount.
        EXPECT_EQ(DistinctPositions(), NodeCount);
        // Curves keep their full lists (mid-side nodes included) after the conversion.
        EXPECT_EQ(Nodes(LoopTable[0].Curves[0]).size(), 11u);
    }
}

TEST_F(SurfaceDriverTest, FullListPoolIsReportedBeforeAnythingIsWritten)
{
    const int s = Surface({PlaneLoop({{0, 0}, {6, 0}, {6, 4}, {0, 4}})});
    // The ring nodes must exist before RecordSurfaceNodes can list them, and the pool's use is
    // read only after that. The outline, 20 long, has 20 nodes, whose numbers take 80 bytes.
    ASSERT_EQ(MeshSurfaceCurves(s), 1);
    const int32_t used = ListPool.Used;
    const int32_t end = ListPool.End;
    struct Case {
        int32_t End;
        int32_t Code;
        bool Nodes;
    };
    const Case cases[] = {
        {used + 4, MeshErrorSurfaceNodeRoom, true},   // no room at all
        {used + 40, MeshErrorSurfaceListOverrun, true}, // the rings do not fit
        {used + 8, MeshErrorSurfaceListOverrun, false}, // element list and flag bytes
    };
    AddTriElement(0, 1, 2);
    for (const Case& c : cases) {
        MeshErrorCode = 0;
        ListPool.End = c.End;
        const int r = c.Nodes ? RecordSurfaceNodes(NodeCount, s) : RecordSurfaceElements(0, s);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(MeshErrorCode, c.Code);
        EXPECT_EQ(ListPool.Used, used);
        EXPECT_EQ(SurfaceTable[s].NodeCount, 0);
        EXPECT_EQ(SurfaceTable[s].ElementCount, 0);
    }
    ListPool.End = end;
}

TEST_F(SurfaceDriverTest, UnhandledKindsMakeNothingAndSucceed)
{
    SingleSurfaceMeshFlag = 0;
    const int s = Surface({PlaneLoop({{0, 0}, {6, 0}, {6, 4}, {0, 4}})});
    SurfaceTable[s].Kind = SurfaceKindImported;
    // Success here says only that nothing went wrong; ElementCount has to be read to learn whether
    // the surface got elements.
    EXPECT_EQ(MeshSurface(s, 3), 1);
    EXPECT_EQ(ElementCount, 0);
    // The plane variants 50 and 51 are meshed as planes and keep their kind.
    const int t = Surface({PlaneLoop({{10, 0}, {16, 0}, {16, 4}, {10, 4}})});
    SurfaceTable[t].Kind = SurfaceKindExtrusionEnd;
    EXPECT_EQ(MeshSurface(t, 3), 1);
    EXPECT_GT(ElementCount, 0);
    EXPECT_EQ(SurfaceTable[t].Kind, SurfaceKindExtrusionEnd);
}
