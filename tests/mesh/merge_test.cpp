// Node merging: coincident meshes joined without duplicates and with valid references, the
// tolerance, chains and order, the references outside the element table (boundary
// conditions, springs, masses), and ten-node tetrahedra.
#include <cstdio>

#include "commands_fixture.h"

namespace {

using meshtest::MeshCommandTest;

// The helpers append to the shared model tables, so indices follow the order of the calls: the
// first Node after a reset is 0. Tests build a small model with them, run the merge, then check
// the renumbered tables in place.
class MergeTest : public MeshCommandTest {
protected:
    static int Node(float x, float y, float z = 0.0f)
    {
        const float p[3] = {x, y, z};
        return AddNode(p);
    }
    static int Tri(int a, int b, int c)
    {
        // The return value is a success flag, not an index, so the new element's index comes from
        // ElementCount. EXPECT is used because ASSERT cannot return from a function that has a
        // value.
        EXPECT_EQ(AddTriElement(a, b, c), 1);
        ElementTable[ElementCount - 1].TypeCode = ElementTypeTri3;
        return ElementCount - 1;
    }
};

TEST_F(MergeTest, TwoMeshedSquaresSharingAnEdgeLeaveNoDuplicateNodes)
{
    for (const char* kind : {"4", "3", "8"}) {
        SCOPED_TRACE(kind);
        // Each element kind needs an empty model, or the squares and nodes of the previous pass
        // would be counted too.
        ResetModel();
        TwoSquaresTouching();
        char line[40];
        std::snprintf(line, sizeof line, "MSHELL,1,0,%s,0.5", kind);
        ASSERT_EQ(RunCommand(line), 1);
        const int32_t before = NodeCount, elements = ElementCount;
        // Guards the test itself: without duplicates before the merge, the checks after it would
        // prove nothing.
        ASSERT_LT(DistinctPositions(), NodeCount); // the edge x = 2 twice
        ASSERT_EQ(RunCommand("MERGE,0.001"), 1);
        EXPECT_EQ(DistinctPositions(), NodeCount);
        EXPECT_EQ(ElementCount, elements);
        EXPECT_LT(NodeCount, before);
        ExpectValidReferences();
        // The two meshes now share the edge's nodes: the curves x = 2 list the same nodes.
        std::vector<int> left = CurveNodes(1), right = CurveNodes(7);
        // The two curves run along the shared edge in opposite directions, so one list is turned
        // round before comparing.
        std::reverse(right.begin(), right.end());
        EXPECT_EQ(left, right);
        char text[160];
        std::snprintf(text, sizeof text,
                      "Initially %d nodes. %d nodes have been merged. The new total nodes = %d.",
                      before, before - NodeCount, NodeCount);
        EXPECT_TRUE(HasMessage(text));
    }
    EXPECT_EQ(JournalLines().back(), "MERGE,0.001,");
}

TEST_F(MergeTest, ThreeCoincidentNodesBecomeOne)
{
    // Indices 0, 1 and 2 coincide. Dropping 0 and 1 moves c from 2 to 0, d from 3 to 1 and e from
    // 4 to 2.
    const int a = Node(1, 1), b = Node(1, 1), c = Node(1, 1);
    const int d = Node(5, 0), e = Node(5, 5);
    Tri(a, d, e);
    Tri(b, d, e);
    Tri(c, e, d);
    ASSERT_EQ(RunCommand("MERGE,0.001"), 1);
    ASSERT_EQ(NodeCount, 3);
    // The last of the three survives (shifted down to 0); the later nodes keep their order.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ElementTable[k].Nodes[0], 0);
    EXPECT_EQ(ElementTable[0].Nodes[1], 1);
    EXPECT_EQ(ElementTable[0].Nodes[2], 2);
    EXPECT_FLOAT_EQ(NodeTable[1].X, 5.0f);
    EXPECT_FLOAT_EQ(NodeTable[2].Y, 5.0f);
}

TEST_F(MergeTest, ToleranceIsCoordinateWise)
{
    // The limit is inclusive: a gap equal to 0.001 merges. Offsets of 0.001 in both x and y are
    // about 0.0014 apart and still merge, as do 9 and -9 under a tolerance of 10, though their
    // distance is about 12.7. A tolerance of 0 joins only equal coordinates.
    struct Case {
        const char* Line;
        float Dx, Dy;
        int Kept;
    } cases[] = {
        {"MERGE,0.001", 0.0015f, 0.0f, 2},
        {"MERGE,0.001", 0.001f, 0.0f, 1},
        {"MERGE,0.001", 0.001f, 0.001f, 1},  // each coordinate on its own
        {"MERGE,0", 0.0f, 0.0f, 1},
        {"MERGE,0", 1e-6f, 0.0f, 2},
        {"MERGE,10", 9.0f, -9.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        ResetModel();
        Node(0, 0);
        Node(c.Dx, c.Dy);
        ASSERT_EQ(RunCommand(c.Line), 1);
        EXPECT_EQ(NodeCount, c.Kept);
    }
}

TEST_F(MergeTest, ReferencesOutsideTheElementsFollowTheirNodes)
{
    // Nodes 0 and 2 coincide; node 1 and 3 move down when node 0 goes.
    Node(0, 0);
    Node(1, 0);
    Node(0, 0);
    Node(3, 3);
    Tri(0, 1, 3);
    KeyPointTable[Kp(0, 0)].NodeLink = 3;
    Kp(1, 1);
    Kp(2, 2);
    Kp(3, 3);
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,3,1,250,0"), 1);
    // Index 3 is also a node index that the merge changes to 2, so an unchanged 3 shows that the
    // kind of entity is checked before renumbering.
    ASSERT_EQ(RunCommand("CNST,1,3,7,0,0"), 1); // a key point: left alone
    ElementGroupRecord& spring = ElementGroupTable[ElementGroupCount++];
    spring.ElementKind = 6;
    spring.Node1 = 1;
    // A spring end without a node; -1 must pass through the renumbering and not be used as an
    // index.
    spring.Node2 = -1;
    ElementGroupRecord& gap = ElementGroupTable[ElementGroupCount++];
    gap.ElementKind = 7;
    gap.Node1 = 0;
    gap.Node2 = 3;
    ASSERT_EQ(RunCommand("MERGE,0.001"), 1);
    ASSERT_EQ(NodeCount, 3); // (1,0) (0,0) (3,3)
    // Compares positions instead of indices, so a reference passes only if it still leads to the
    // same point. Exact equality works because these coordinates are small whole numbers.
    auto at = [](int n, float x, float y) { return NodeTable[n].X == x && NodeTable[n].Y == y; };
    EXPECT_TRUE(at(BcLoadTable[0].EntityIndex, 0, 0));
    EXPECT_TRUE(at(BcLoadTable[1].EntityIndex, 3, 3));
    EXPECT_EQ(BcLoadTable[2].EntityIndex, 3);
    EXPECT_TRUE(at(ElementGroupTable[0].Node1, 1, 0));
    EXPECT_EQ(ElementGroupTable[0].Node2, -1);
    EXPECT_TRUE(at(ElementGroupTable[1].Node1, 0, 0));
    EXPECT_TRUE(at(ElementGroupTable[1].Node2, 3, 3));
    EXPECT_TRUE(at(KeyPointTable[0].NodeLink, 3, 3));
    EXPECT_TRUE(at(ElementTable[0].Nodes[0], 0, 0));
    EXPECT_TRUE(at(ElementTable[0].Nodes[2], 3, 3));
}

TEST_F(MergeTest, ThreeNodeBeamsKeepTheirGroupWord)
{
    Node(0, 0);
    Node(0, 0);
    Node(1, 0);
    ASSERT_GE(AddBeamElement(1, 2, 3), 0);
    // The value 1 is also a valid node index. Node 1 becomes 0 in this merge, so treating this
    // word as a node would turn it into 0.
    ElementTable[0].Nodes[2] = 1; // its group index
    ASSERT_EQ(RunCommand("MERGE,0.001"), 1);
    EXPECT_EQ(ElementTable[0].Nodes[0], 0);
    EXPECT_EQ(ElementTable[0].Nodes[1], 1);
    EXPECT_EQ(ElementTable[0].Nodes[2], 1);
}

TEST_F(MergeTest, SurfaceMergeOnlyJoinsSurfaceNodesWithinTheMeshTolerance)
{
    // A free node on the shared edge before the meshes: not a surface node, and no surface
    // node merges into an earlier node, so the surface merge leaves it.
    Node(2, 1);
    TwoSquaresTouching();
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    const int32_t meshed = NodeCount;
    ASSERT_EQ(MergeSurfaceNodes(), 1);
    // Three pairs along the shared edge are joined. The free node at (2, 1) would make it four if
    // it took part.
    EXPECT_EQ(NodeCount, meshed - 3);
    EXPECT_EQ(NodeInSurfaceLists(0), -1);
    EXPECT_EQ(NodeInSurfaceLists(1), 1);
    EXPECT_FLOAT_EQ(NodeTable[0].X, 2.0f);
    ExpectValidReferences();
}

TEST_F(MergeTest, AutomaticModeMergesWithoutAsking)
{
    Node(0, 0);
    // No tolerance is given below, so this gap of 0.0005 has to lie within the default one.
    Node(0.0005f, 0);
    AutoMeshMode = 2;
    ASSERT_EQ(RunCommand("MERGE"), 1);
    EXPECT_EQ(NodeCount, 1);
    EXPECT_EQ(JournalLines().back(), "MERGE,");
}

TEST_F(MergeTest, TenNodeTetrahedraShareTheirEdgeNodes)
{
    const int a = Node(0, 0), b = Node(1, 0), c = Node(0, 1), d = Node(0, 0, 1), e = Node(0, 0, -1);
    const int t1[4] = {a, b, c, d};
    // b and c are swapped because e lies on the other side of the shared face, which gives both
    // elements the same orientation.
    const int t2[4] = {a, c, b, e};
    ASSERT_EQ(AddTetraElement(t1), 1);
    ASSERT_EQ(AddTetraElement(t2), 1);
    ElementGroupTable[ElementGroupCount++].ElementKind = 4;
    ASSERT_EQ(ConvertTetraTo10(), 1);
    // Each tetrahedron has six edges, 12 in all; the three of the shared face count once, leaving
    // 9 new nodes.
    EXPECT_EQ(NodeCount, 5 + 9); // the shared face's three edges once
    EXPECT_EQ(ElementGroupTable[0].ElementType, 10);
    for (int k = 0; k < 2; ++k) {
        const ElementRecord& r = ElementTable[k];
        EXPECT_EQ(r.NodeCount, 10);
        EXPECT_EQ(r.TypeCode, ElementTypeTetra);
        // Edge m joins these two corners and its middle node is stored at position 4 + m.
        static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        for (int m = 0; m < 6; ++m) {
            const NodeRecord& p = NodeTable[r.Nodes[edges[m][0]]];
            const NodeRecord& q = NodeTable[r.Nodes[edges[m][1]]];
            const NodeRecord& mid = NodeTable[r.Nodes[4 + m]];
            EXPECT_FLOAT_EQ(mid.X, (p.X + q.X) / 2);
            EXPECT_FLOAT_EQ(mid.Y, (p.Y + q.Y) / 2);
            EXPECT_FLOAT_EQ(mid.Z, (p.Z + q.Z) / 2);
        }
    }
    // In the second element a is corner 0 and b is corner 2, so a-b is its edge 2, at position 4 +
    // 2 = 6.
    EXPECT_EQ(ElementTable[0].Nodes[4], ElementTable[1].Nodes[6]); // edge a-b in both
    // Converted elements are not converted again.
    ASSERT_EQ(ConvertTetraTo10(), 1);
    EXPECT_EQ(NodeCount, 14);
}

TEST_F(MergeTest, TetraConversionStopsAtAFullNodeTable)
{
    const int a = Node(0, 0), b = Node(1, 0), c = Node(0, 1), d = Node(0, 0, 1);
    const int t[4] = {a, b, c, d};
    ASSERT_EQ(AddTetraElement(t), 1);
    // Four corners and six edge nodes need 10 places, so the table fills up partway through the
    // conversion. The element must then keep its four nodes.
    MaxNodes = 7;
    EXPECT_EQ(ConvertTetraTo10(), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorNodeTable);
    EXPECT_EQ(ElementTable[0].NodeCount, 4);
    // The checks after the limit was lowered use EXPECT, so a failing one cannot leave the test
    // before the limit is restored.
    MaxNodes = 3000;
}

} // namespace
