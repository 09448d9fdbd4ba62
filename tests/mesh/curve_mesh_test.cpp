// Curve division into nodes shared at key points, truss and beam elements on curves, curve
// point lists and the snapping of fresh curve nodes.
#include "MeshFixture.h"

namespace {

using CurveMesh = MeshFixture;

constexpr double Pi = 3.14159265358979323846;

// Ten segments of length 1 need eleven nodes. The nine interior ones take the numbers 0 to 8,
// which leaves 9 and 10 for the two key points, so the ends of the list carry the highest numbers.
TEST_F(CurveMesh, LineOfLengthTenAtSizeOneGetsNineInteriorNodes)
{
    const int a = Kp(0, 0), b = Kp(10, 0);
    const int c = Line(a, b);
    MeshLength = 1.0f;
    ASSERT_EQ(MeshCurve(c), 1);
    EXPECT_EQ(CurveTable[c].State, CurveMeshNodes);
    const std::vector<int> l = Nodes(c);
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(NodeCount, 9 + 2);
    EXPECT_EQ(l.front(), KeyPointTable[a].NodeLink);
    EXPECT_EQ(l.back(), KeyPointTable[b].NodeLink);
    // The interior nodes are contiguous, the one next to the end first; all lie in order
    // along the line at unit spacing.
    EXPECT_EQ(l[9], 0);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(l[std::size_t(k)], k);
    for (std::size_t k = 0; k < l.size(); ++k) {
        EXPECT_NEAR(NodeTable[l[k]].X, float(k), 1e-5) << k;
        EXPECT_EQ(NodeTable[l[k]].Y, 0.0f);
    }
    // A second division adds nothing.
    const int32_t used = ListPool.Used;
    // The result is 1 for a curve that is already divided too, so a caller cannot read it as a
    // sign that nodes were added.
    EXPECT_EQ(MeshCurve(c), 1);
    EXPECT_EQ(NodeCount, 11);
    EXPECT_EQ(ListPool.Used, used);
}

TEST_F(CurveMesh, CurvesMeetingAtAKeyPointShareItsNode)
{
    const int a = Kp(0, 0), b = Kp(3, 0), c = Kp(3, 4);
    const int c0 = Line(a, b), c1 = Line(b, c);
    const int arc = Arc(0, 0, 3, 0, Pi / 2); // starts at (3, 0), a key point of its own
    // The arc gives up the start key point it was made with and takes b instead. Sharing goes by
    // key point index, through NodeLink, so the replaced key point gets no node and the counts
    // below do not include it.
    CurveTable[arc].ArcFirstEnd = b;
    MeshLength = 1.0f;
    ASSERT_EQ(MeshCurve(c0), 1);
    ASSERT_EQ(MeshCurve(c1), 1);
    ASSERT_EQ(MeshCurve(arc), 1);
    const int shared = KeyPointTable[b].NodeLink;
    EXPECT_EQ(Nodes(c0).back(), shared);
    EXPECT_EQ(Nodes(c1).front(), shared);
    EXPECT_EQ(Nodes(arc).front(), shared);
    EXPECT_EQ(DistinctPositions(), NodeCount);
    // The shared node stands in all three lists but exists once, hence the 2 taken off. With lists
    // of 4, 5 and 7 nodes (the arc has trunc(4.71 + 1.5) = 6 segments) that is 16 - 2 = 14 nodes.
    EXPECT_EQ(int(Nodes(c0).size() + Nodes(c1).size() + Nodes(arc).size()) - 2, NodeCount);
}

// A curve shorter than the mesh size is still divided, as one segment between the nodes of its key
// points.
TEST_F(CurveMesh, ShortLineGetsNoNewNode)
{
    const int c = Line(Kp(0, 0), Kp(0.4, 0));
    MeshLength = 1.0f;
    ASSERT_EQ(MeshCurve(c), 1);
    EXPECT_EQ(Nodes(c).size(), 2u);
    EXPECT_EQ(NodeCount, 2);
}

TEST_F(CurveMesh, ArcNodesLieOnTheArc)
{
    const double r = 2.0, sweep = Pi / 2;
    const int c = Arc(1, 1, r, 0, sweep);
    MeshLength = 0.5f;
    ASSERT_EQ(MeshCurve(c), 1);
    // Here sweep r / h is 3.1416 / 0.5 = 6.28, so 7.78 is cut to 7 segments and the list holds 8
    // nodes.
    const std::vector<int> l = Nodes(c);
    // trunc(sweep r / h + 1.5) segments.
    ASSERT_EQ(int(l.size()), int(sweep * r / 0.5 + 1.5) + 1);
    const float centre[3] = {1, 1, 0};
    for (std::size_t k = 0; k < l.size(); ++k) {
        EXPECT_NEAR(Distance(P(l[k]), centre), r, 1e-5) << k;
        if (k > 0) {
            // The angles about the centre must grow from node to node. They can be compared
            // directly because the arc stays between 0 and Pi / 2, away from the jump of atan2 at
            // Pi.
            EXPECT_GT(std::atan2(P(l[k])[1] - 1, P(l[k])[0] - 1),
                      std::atan2(P(l[k - 1])[1] - 1, P(l[k - 1])[0] - 1));
        }
    }
    EXPECT_EQ(l.back(), KeyPointTable[CurveTable[c].ArcSecondEnd].NodeLink);
}

TEST_F(CurveMesh, FullNodeTableLeavesTheModelUnchanged)
{
    const int a = Kp(0, 0), b = Kp(10, 0);
    const int c = Line(a, b);
    const int arc = Arc(0, 0, 5, 0, Pi);
    MeshLength = 1.0f;
    MaxNodes = 8;
    const CurveRecord before = CurveTable[c];
    const CurveRecord arcBefore = CurveTable[arc];
    for (int curve : {c, arc}) {
        // Cleared for each curve, so that the code checked below comes from this refusal and not
        // from the one before.
        MeshErrorCode = 0;
        EXPECT_EQ(MeshCurve(curve), 0);
        EXPECT_EQ(MeshErrorCode, MeshErrorCapacity);
    }
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ListPool.Used, 0);
    EXPECT_EQ(KeyPointTable[a].NodeLink, NodeLinkNone);
    EXPECT_EQ(KeyPointTable[b].NodeLink, NodeLinkNone);
    EXPECT_EQ(std::memcmp(&before, &CurveTable[c], sizeof before), 0);
    EXPECT_EQ(std::memcmp(&arcBefore, &CurveTable[arc], sizeof arcBefore), 0);

    // A key point node at the capacity: 999 and no node.
    MaxNodes = 0;
    MeshErrorCode = 0;
    EXPECT_EQ(AddKeyPointNode(a), -1);
    EXPECT_EQ(MeshErrorCode, MeshErrorCapacity);
    EXPECT_EQ(KeyPointTable[a].NodeLink, NodeLinkNone);
}

TEST_F(CurveMesh, CurvesWithoutGeometryOrDeletedAreNotDivided)
{
    // The curve is only a claimed record with its type set; no point data is given to divide it
    // by.
    const int spline = CurveCount++;
    CurveTable[spline].Type = CurveTypeSpline;
    EXPECT_EQ(MeshCurve(spline), 0);
    EXPECT_EQ(CurveTable[spline].State, 0); // not marked as divided
    const int c = Line(Kp(0, 0), Kp(3, 0));
    CurveTable[c].State = CurveStateDeleted;
    EXPECT_EQ(MeshCurve(c), 0);
    EXPECT_EQ(CurveTable[c].State, CurveStateDeleted);
    EXPECT_EQ(NodeCount, 0);
    // The two indices just outside the valid range, 0 to CurveCount - 1, are refused as well.
    EXPECT_EQ(MeshCurve(-1), 0);
    EXPECT_EQ(MeshCurve(CurveCount), 0);
}

TEST_F(CurveMesh, CurvePointsAtEqualSteps)
{
    const int arc = Arc(0, 0, 1, 0, Pi / 2);
    // Four steps give five points, both ends included, so the buffer holds 3 * (n + 1) floats and
    // the last point starts at p[12].
    float p[3 * 5];
    ASSERT_EQ(CurvePoints3D(4, p, arc), 1);
    const KeyPointRecord& end = KeyPointTable[CurveTable[arc].ArcSecondEnd];
    // Compared exactly, without a tolerance: the last point has to be the end key point itself,
    // not a position worked out from the angle with its rounding.
    EXPECT_EQ(p[12], end.X);
    EXPECT_EQ(p[13], end.Y);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(std::hypot(p[3 * k], p[3 * k + 1]), 1.0, 1e-5);
        EXPECT_NEAR(std::atan2(p[3 * k + 1], p[3 * k]), k * Pi / 8, 1e-5);
    }
    float q[2 * 5];
    ASSERT_EQ(CurvePoints2D(4, q, arc), 1);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(q[2 * k], p[3 * k], 1e-5);
        EXPECT_NEAR(q[2 * k + 1], p[3 * k + 1], 1e-5);
    }
    const int line = Line(Kp(0, 0, 0), Kp(4, 2, 2));
    ASSERT_EQ(CurvePoints3D(2, p, line), 1);
    // Two steps from (0, 0, 0) to (4, 2, 2) put the middle point (2, 1, 1) at p[3] to p[5] and the
    // end at p[6] to p[8].
    EXPECT_FLOAT_EQ(p[3], 2.0f);
    EXPECT_FLOAT_EQ(p[4], 1.0f);
    EXPECT_FLOAT_EQ(p[8], 2.0f);
    const int spline = CurveCount++;
    CurveTable[spline].Type = CurveTypeSpline;
    EXPECT_EQ(CurvePoints3D(2, p, spline), 0);
}

TEST_F(CurveMesh, TrussAndBeamElementsOnCurves)
{
    const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 3);
    const int truss = Line(a, b), beam = Line(b, c);
    MeshLength = 1.0f;
    ASSERT_EQ(MeshTrussCurve(truss, 2), 1);
    const std::vector<int> nodes = Nodes(truss);
    ASSERT_EQ(nodes.size(), 5u);
    const CurveRecord& t = CurveTable[truss];
    EXPECT_EQ(t.MeshMark, CurveMeshMarkLineElements);
    EXPECT_EQ(t.MeshAttribute, 2);
    ASSERT_EQ(t.ElementCount, 4);
    for (int k = 0; k < 4; ++k) {
        const ElementRecord& e = ElementTable[ListPoolWords(t.ElementList)[k]];
        EXPECT_EQ(e.TypeCode, ElementTypeTruss);
        EXPECT_EQ(e.InUse, 1);
        EXPECT_EQ(e.NodeCount, 2);
        // Element k joins entries k and k + 1 of the curve's node list, so five nodes give four
        // elements, all running in the direction of the curve.
        EXPECT_EQ(e.Nodes[0], nodes[std::size_t(k)]);
        EXPECT_EQ(e.Nodes[1], nodes[std::size_t(k) + 1]);
    }

    // A count no other value here equals, to show that the third entry of a three-node beam is
    // taken from it. That entry is not a node index, although the element's NodeCount is 3.
    ElementGroupCount = 7;
    ASSERT_EQ(MeshBeamCurveElements(beam, 3), 1);
    const CurveRecord& bc = CurveTable[beam];
    EXPECT_EQ(bc.ElementCount, 3);
    EXPECT_EQ(bc.MeshAttribute, 3);
    const ElementRecord& e = ElementTable[ListPoolWords(bc.ElementList)[0]];
    EXPECT_EQ(e.TypeCode, ElementTypeBeam3);
    EXPECT_EQ(e.NodeCount, 3);
    EXPECT_EQ(e.Nodes[0], KeyPointTable[b].NodeLink); // shared with the truss curve
    EXPECT_EQ(e.Nodes[2], 7); // the group that will carry the orientation point
    const int added = AddBeamElement(0, 1, 2);
    EXPECT_EQ(added, ElementCount - 1);
    EXPECT_EQ(ElementTable[ElementCount - 1].TypeCode, ElementTypeBeam);
}

TEST_F(CurveMesh, LineElementRefusals)
{
    const int a = Kp(0, 0), b = Kp(4, 0);
    const int c = Line(a, b);
    // One construction key point is enough to refuse the line, and the refusal comes before the
    // division, so not even nodes are made.
    KeyPointTable[b].NodeLink = NodeLinkConstruction;
    EXPECT_EQ(MeshTrussCurve(c, 2), 0);
    EXPECT_EQ(MeshBeamCurveElements(c, 2), 0);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);

    // A full element table: 902, and the curve lists only the elements that exist.
    KeyPointTable[b].NodeLink = NodeLinkNone;
    MeshLength = 1.0f;
    // The line needs four elements and the table takes two. Unlike a division that runs out of
    // nodes, this failure keeps what was made: the two elements stay, and the curve's list is cut
    // to match them.
    MaxElements = 2;
    EXPECT_EQ(MeshTrussCurve(c, 2), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorElementTable);
    EXPECT_EQ(ElementCount, 2);
    EXPECT_EQ(CurveTable[c].ElementCount, 2);

    // The truss adder refuses at the node capacity with 999.
    MeshErrorCode = 0;
    // The element table gets room again, so that only the node capacity can cause the next
    // refusal. It applies even though a truss between existing nodes adds none.
    MaxElements = 10;
    MaxNodes = NodeCount;
    EXPECT_EQ(AddTrussElement(0, 1), -1);
    EXPECT_EQ(MeshErrorCode, MeshErrorCapacity);

    // No room in the pool for the element list: 414.
    MaxNodes = 400;
    MeshErrorCode = 0;
    const int d = Line(Kp(0, 5), Kp(4, 5));
    // Divided beforehand, so that the node list is already in the pool and only the element list
    // still needs space there.
    ASSERT_EQ(MeshCurve(d), 1);
    const int32_t end = ListPool.End;
    // ListPool counts in bytes: 8 are left, while the list for four elements takes 16. The space
    // is checked before any element is added, so ElementCount stays as it was.
    ListPool.End = ListPool.Used + 8;
    const int elements = ElementCount;
    EXPECT_EQ(MeshBeamCurveElements(d, 2), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorCurveElementList);
    EXPECT_EQ(ElementCount, elements);
    EXPECT_EQ(CurveTable[d].ElementCount, 0);
    ListPool.End = end;
}

TEST_F(CurveMesh, FreshCurveNodesSnapToCoincidentOlderNodes)
{
    MeshLength = 1.0f;
    // Older nodes where the fresh curve will put its interior nodes, one slightly off.
    const float older[3][3] = {{1, 0, 0}, {2.0001f, 0, 0}, {3.01f, 0, 0}};
    for (const auto& p : older)
        AddNode(p);
    const float dup[3] = {1, 0, 0};
    AddNode(dup); // a second older node at (1, 0, 0): the first one wins
    // The four older nodes are 0 to 3. Nodes from this number on count as fresh and may be
    // replaced by older ones.
    const int firstNew = NodeCount;
    const int c = Line(Kp(0, 0), Kp(4, 0));
    const int other = Line(Kp(0, 1), Kp(4, 1));
    ASSERT_EQ(MeshCurve(c), 1);
    ASSERT_EQ(MeshCurve(other), 1);
    const std::vector<int> otherBefore = Nodes(other);
    // The tolerance is 1 / 4000 = 0.00025. The node at 2.0001 is 0.0001 away and is taken, while
    // the one at 3.01 is too far. The other curve is fresh too, but has no older node near it and
    // keeps its list.
    EXPECT_EQ(SnapNewCurveNodes(firstNew), 1);
    const std::vector<int> l = Nodes(c);
    EXPECT_EQ(l[1], 0);
    EXPECT_EQ(l[2], 1);       // within MeshLength / 4000
    EXPECT_GE(l[3], firstNew); // 0.01 away: kept
    EXPECT_EQ(Nodes(other), otherBefore);

    // The surface form restricts the replacement to the surface's curves and sets the node
    // count back; the ring is the loop's as it was made.
    const int k0 = Kp(1, 0, 5), k1 = Kp(3, 0, 5);
    const float near[3] = {2, 0, 5};
    const int target = AddNode(near);
    const int from = NodeCount;
    // Two curves run between the same key points in opposite directions, each with one interior
    // node at (2, 0, 5), where the target lies. They are not divided here; the call below does
    // that itself.
    const int c0 = Line(k0, k1), c1 = Line(k1, k0);
    const int s = Surface({Loop({c0, c1})});
    int count = 0;
    int ring[8];
    EXPECT_EQ(SnapSurfaceCurveNodes(s, from, &count, ring), 1);
    EXPECT_EQ(count, 4);
    // The ring of four still holds the fresh number, while the curve lists already name the
    // target. As the node count is set back to from, such a ring entry lies past the counted nodes
    // and must not be used as an index of a current node.
    EXPECT_GE(ring[1], from);
    EXPECT_EQ(Nodes(c0)[1], target);
    EXPECT_EQ(Nodes(c1)[1], target);
    EXPECT_EQ(NodeCount, from);
}

} // namespace
