// Node and element adders with their capacity codes, strip and grid builders, loop rings, and
// the faces, edges and normals of the element kinds.
#include "MeshFixture.h"

namespace {

using Primitives = MeshFixture;

// Narrows to float and returns AddNode's result: the new node's index, counted from 0, or -1 once
// the table is full.
int N(double x, double y, double z = 0)
{
    const float p[3] = {float(x), float(y), float(z)};
    return AddNode(p);
}

TEST_F(Primitives, AddNodeStopsAtCapacityWithTheTableUntouched)
{
    MaxNodes = 3;
    EXPECT_EQ(N(1, 2, 3), 0);
    EXPECT_EQ(N(4, 5, 6), 1);
    const float p[3] = {7, 8, 9};
    EXPECT_EQ(AddNodeRecord(p), 1);
    EXPECT_EQ(MeshErrorCode, 0);
    EXPECT_EQ(NodeCount, 3);
    EXPECT_EQ(NodeTable[2].Y, 8.0f);

    EXPECT_EQ(N(10, 11, 12), -1);
    EXPECT_EQ(MeshErrorCode, MeshErrorNodeTable);
    EXPECT_EQ(NodeCount, 3);
    EXPECT_EQ(NodeTable[3].X, 0.0f); // the surplus record is never written
    EXPECT_EQ(AddNodeRecord(p), 1);   // returns 1 whatever happened
    EXPECT_EQ(NodeCount, 3);
}

TEST_F(Primitives, ElementAddersWriteCodesAndCountsAndRefuseAFullTable)
{
    const int ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        int added;
        int32_t code;
        int nodes;
    };
    // Braced initializers run from top to bottom, so row e of this table is what created
    // ElementTable[e]. Node numbers are passed in the order 0, 1, 2 and so on, hence Nodes[k]
    // equals k. The two tetrahedra share a type code and differ only in node count.
    const Case cases[] = {
        {AddTriElement(0, 1, 2), 0, 3},
        {AddQuadElement(0, 1, 2, 3), 0, 4},
        {AddTetraElement(ten), ElementTypeTetra, 4},
        {AddTetra10Element(ten), ElementTypeTetra, 10},
        {AddBrickElement(ten), ElementTypeBrick, 8},
    };
    ASSERT_EQ(ElementCount, 5);
    for (int e = 0; e < 5; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(cases[e].added, 1);
        EXPECT_EQ(ElementTable[e].InUse, 1);
        EXPECT_EQ(ElementTable[e].TypeCode, cases[e].code);
        EXPECT_EQ(ElementTable[e].NodeCount, cases[e].nodes);
        for (int k = 0; k < cases[e].nodes; ++k)
            EXPECT_EQ(ElementTable[e].Nodes[k], k);
    }
    EXPECT_EQ(RecordByte(&ElementTable[4], 27), 8); // the node count is byte 27

    MaxElements = 5;
    ElementTable[5].TypeCode = 77; // whatever the slot held stays
    EXPECT_EQ(AddTriElement(0, 1, 2), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorElementTable);
    MeshErrorCode = 0;
    EXPECT_EQ(AddQuadElement(0, 1, 2, 3), 0);
    EXPECT_EQ(AddTetraElement(ten), 0);
    EXPECT_EQ(AddTetra10Element(ten), 0);
    EXPECT_EQ(AddBrickElement(ten), 0);
    EXPECT_EQ(MeshErrorCode, MeshErrorElementTable);
    EXPECT_EQ(ElementCount, 5);
    EXPECT_EQ(ElementTable[5].TypeCode, 77);
}

TEST_F(Primitives, MeshStripCounts)
{
    const int a[4] = {0, 1, 2, 3}, b[4] = {4, 5, 6, 7};
    // The first argument is the number of nodes in each row and the last is the element kind. A
    // row of n nodes gives n - 1 cells, so a single pair of nodes succeeds with no element.
    EXPECT_EQ(MeshStrip(1, a, b, 4), 1);
    EXPECT_EQ(MeshStrip(1, a, b, 3), 1);
    EXPECT_EQ(ElementCount, 0);

    // Two triangles sharing the diagonal rowA[0]-rowB[1].
    EXPECT_EQ(MeshStrip(2, a, b, 3), 1);
    ASSERT_EQ(ElementCount, 2);
    EXPECT_EQ(std::vector<int>(ElementTable[0].Nodes, ElementTable[0].Nodes + 3),
              (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(std::vector<int>(ElementTable[1].Nodes, ElementTable[1].Nodes + 3),
              (std::vector<int>{0, 5, 4}));

    // Four nodes per row give three cells, elements 2 to 4. The last one goes forward along rowA
    // and back along rowB: a[2], a[3], b[3], b[2], which is 2, 3, 7, 6.
    EXPECT_EQ(MeshStrip(4, a, b, 4), 1);
    ASSERT_EQ(ElementCount, 5);
    EXPECT_EQ(std::vector<int>(ElementTable[4].Nodes, ElementTable[4].Nodes + 4),
              (std::vector<int>{2, 3, 7, 6}));
    EXPECT_EQ(MeshStrip(4, a, b, 6), 1); // other kinds add nothing
    EXPECT_EQ(ElementCount, 5);

    // Quadrilaterals stop at the first failure; triangles leave the code for the caller.
    MaxElements = 6;
    // One free slot remains. The quadrilateral strip places one of its three cells, fails on the
    // next and returns 0; the placed one stays. The triangle strip returns 1 even on the full
    // table, so callers must look at MeshErrorCode.
    EXPECT_EQ(MeshStrip(4, a, b, 4), 0);
    EXPECT_EQ(ElementCount, 6);
    EXPECT_EQ(MeshErrorCode, MeshErrorElementTable);
    EXPECT_EQ(MeshStrip(4, a, b, 3), 1);
    EXPECT_EQ(ElementCount, 6);
}

// Two facing rows along x, nA and nB nodes spread over the same length, y apart.
void Rows(int nA, int nB, double y, std::vector<int>& a, std::vector<int>& b)
{
    // Each count must be at least 2, as the step divides by the count minus 1. Over the length of
    // 4, five nodes are 1 apart and three nodes 2 apart.
    for (int i = 0; i < nA; ++i)
        a.push_back(N(4.0 * i / (nA - 1), 0));
    for (int j = 0; j < nB; ++j)
        b.push_back(N(4.0 * j / (nB - 1), y));
}

TEST_F(Primitives, MeshGridJoinsRowsOfDifferentLengths)
{
    std::vector<int> a, b;
    Rows(5, 3, 1.0, a, b);
    EXPECT_EQ(MeshGrid(5, a.data(), 3, b.data(), 3), 1);
    EXPECT_EQ(ElementCount, 4 + 2);
    std::set<int> used;
    double area = 0;
    for (int e = 0; e < ElementCount; ++e) {
        const int* n = ElementTable[e].Nodes;
        EXPECT_EQ(ElementTable[e].NodeCount, 3);
        // Twice the signed area in the xy plane. The absolute value is summed, so the orientation
        // of the triangles plays no part; a gap alone or an overlap alone would move the total
        // away from 4 x 1.
        const double cross = (P(n[1])[0] - P(n[0])[0]) * (P(n[2])[1] - P(n[0])[1])
            - (P(n[1])[1] - P(n[0])[1]) * (P(n[2])[0] - P(n[0])[0]);
        area += std::fabs(cross) / 2;
        used.insert(n, n + 3);
    }
    EXPECT_EQ(used.size(), 8u);  // every node of both rows
    EXPECT_NEAR(area, 4.0, 1e-5); // the strip between the rows, covered once
}

TEST_F(Primitives, MeshGridMakesQuadrilateralsOnlyWithinTheDiagonalLimit)
{
    std::vector<int> a, b;
    Rows(5, 5, 1.0, a, b);
    MeshLength = 1.0f;
    // The limit goes with the square of the mesh length. Cells here are 1 by 1 with a squared
    // diagonal of 2, under 4.5; with the rows 30 apart it is 1 + 900 = 901, and every cell is
    // split although kind 4 is asked for.
    QuadDiagonalLimit = 4.5f * MeshLength * MeshLength;
    EXPECT_EQ(MeshGrid(5, a.data(), 5, b.data(), 4), 1);
    EXPECT_EQ(ElementCount, 4);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(ElementTable[e].NodeCount, 4);

    // Rows far apart relative to the size: only triangles.
    std::vector<int> c, d;
    Rows(5, 5, 30.0, c, d);
    const int first = ElementCount;
    EXPECT_EQ(MeshGrid(5, c.data(), 5, d.data(), 4), 1);
    EXPECT_EQ(ElementCount - first, 8);
    for (int e = first; e < ElementCount; ++e)
        EXPECT_EQ(ElementTable[e].NodeCount, 3);

    MeshErrorCode = MeshErrorNodeTable; // a code left set stops the grid at once
    EXPECT_EQ(MeshGrid(5, c.data(), 5, d.data(), 3), 0);
    EXPECT_EQ(ElementCount - first, 8);
}

// The unit cube's brick and a corner tetrahedron.
struct Solids {
    int brick, tetra;
};
// The returned indices count back from ElementCount, so they are right only while the brick and
// then the tetrahedron are the last two adds. The tetrahedron reuses brick corners 0, 1, 3 and 4:
// the origin and its three neighbours.
Solids UnitSolids()
{
    int c[8];
    const double xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int k = 0; k < 8; ++k)
        c[k] = N(xyz[k][0], xyz[k][1], xyz[k][2]);
    AddBrickElement(c);
    const int t[4] = {c[0], c[1], c[3], c[4]};
    AddTetraElement(t);
    return {ElementCount - 2, ElementCount - 1};
}

TEST_F(Primitives, SolidFaceNormalsPointOutward)
{
    const Solids s = UnitSolids();
    for (auto [e, faces] : {std::pair{s.brick, 6}, std::pair{s.tetra, 4}}) {
        // The mean of the corners lies inside these convex solids. A normal is therefore outward
        // exactly when its product with the vector from this centre to the face centre is
        // positive.
        float centre[3] = {0, 0, 0};
        const int n = ElementTable[e].NodeCount;
        for (int k = 0; k < n; ++k)
            for (int d = 0; d < 3; ++d)
                centre[d] += P(ElementTable[e].Nodes[k])[d] / float(n);
        for (int f = 0; f < faces; ++f) {
            SCOPED_TRACE(testing::Message() << "element " << e << " face " << f);
            float normal[3], fc[3];
            // 0 is the ordinary result for a solid's face, not a failure; the quadrilaterals
            // further down give 1.
            EXPECT_EQ(FaceNormal(normal, e, f), 0);
            EXPECT_EQ(FaceNormalOfElement(normal, e, f), 1);
            FaceCentre(fc, e, f);
            double dot = 0;
            for (int d = 0; d < 3; ++d)
                dot += double(normal[d]) * (fc[d] - centre[d]);
            EXPECT_GT(dot, 0.0);
        }
    }
    int out[4];
    EXPECT_EQ(FaceNodes(out, s.brick, 6), 0); // no such face
    EXPECT_EQ(FaceNodes(out, s.tetra, 3), 3);
}

TEST_F(Primitives, CollapsedBrickFaceGivesThreeDistinctCorners)
{
    const Solids s = UnitSolids();
    int* n = ElementTable[s.brick].Nodes;
    n[3] = n[0]; // face 0 is (0, 3, 2, 1): corner 0 equals corner 1 now
    int out[4];
    ASSERT_EQ(FaceNodes(out, s.brick, 0), 3);
    EXPECT_EQ(std::set<int>(out, out + 3), (std::set<int>{n[0], n[2], n[1]}));
    float normal[3];
    FaceNormal(normal, s.brick, 0);
    EXPECT_LT(normal[2], 0.0f); // still outward, down
}

TEST_F(Primitives, SurfaceElementFacesAndEdges)
{
    const int a = N(0, 0), b = N(2, 0), c = N(2, 2), d = N(0, 2);
    const int m[4] = {N(1, 0), N(2, 1), N(1, 2), N(0, 1)};
    AddQuadElement(a, b, c, d);
    // An eight-node quadrilateral is made by widening a four-node record by hand. Mid-side node k
    // goes to slot 4 + k and lies between corner k and the next one.
    ElementRecord& q8 = ElementTable[0];
    q8.NodeCount = 8;
    for (int k = 0; k < 4; ++k)
        q8.Nodes[4 + k] = m[k];
    q8.TypeCode = ElementTypeQuad8;

    int out[8];
    EXPECT_EQ(FaceNodes(out, 0, 99), 4); // the element is its own face, corners only
    // Edge numbers 0 to 3 give the two ends of a side; the number equal to the corner count gives
    // the whole outline instead. Edge 3 wraps round from d to a.
    EXPECT_EQ(EdgeNodes(out, 0, 4), 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{a, b, c, d}));
    EXPECT_EQ(EdgeNodes(out, 0, 3), 2);
    EXPECT_EQ(out[0], d);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(ElementEdgeNumber(0, b, c), 1);
    EXPECT_EQ(ElementEdgeNumber(0, a, d), 3); // the closing edge is n - 1
    EXPECT_EQ(ElementEdgeNumber(0, a, 999), -1);
    // Positions count from 1 so that 0 can mean absent: m[2] sits in Nodes[6] and gives 7.
    EXPECT_EQ(NodePositionInElement(m[2], 0), 7);
    EXPECT_EQ(NodePositionInElement(999, 0), 0);
    float fc[3];
    FaceCentre(fc, 0, 0);
    EXPECT_FLOAT_EQ(fc[0], 1.0f);
    EXPECT_FLOAT_EQ(fc[1], 1.0f);
    EXPECT_EQ(ElementCentroid(0), 1);
    EXPECT_FLOAT_EQ(RecordFloat(&q8, 18), 1.0f);
    EXPECT_FLOAT_EQ(RecordFloat(&q8, 19), 1.0f);

    AddTriElement(a, b, c);
    // Only the count changes; this test puts nothing in slots 3 to 5. The face and edge lists
    // below take corners only, three for a count of 6.
    ElementTable[1].NodeCount = 6;
    EXPECT_EQ(FaceNodes(out, 1, 0), 3);
    EXPECT_EQ(EdgeNodes(out, 1, 2), 2);
    EXPECT_EQ(out[0], c);
    EXPECT_EQ(out[1], a);
    EXPECT_TRUE(IsQuadraticKind(6) && IsQuadraticKind(8));
    EXPECT_FALSE(IsQuadraticKind(3) || IsQuadraticKind(4) || IsQuadraticKind(9));
}

TEST_F(Primitives, DegenerateQuadrilateralNormalKeepsItsDirection)
{
    const int a = N(0, 0), b = N(1, 0), c = N(1, 1), d = N(0, 1);
    // Each stored with one repeated corner; the normal is that of the counter-clockwise
    // triangle of its distinct corners, and the three distinct corners come first.
    const int cases[][4] = {{a, a, b, c}, {a, b, a, c}, {a, b, b, c}, {a, b, c, d}};
    for (const auto& q : cases) {
        const int e = ElementCount;
        AddQuadElement(q[0], q[1], q[2], q[3]);
        float normal[3];
        EXPECT_EQ(FaceNormal(normal, e, 0), 1);
        EXPECT_GT(normal[2], 0.0f) << e;
        // Read after FaceNormal. The first case was passed as a, a, b, c, whose first three
        // entries hold only two distinct nodes, so the stored order has changed by now.
        const int* n = ElementTable[e].Nodes;
        EXPECT_EQ(std::set<int>(n, n + 3).size(), 3u) << e;
    }
}

TEST_F(Primitives, LoopRingsAndCurveJoins)
{
    const int k0 = Kp(0, 0), k1 = Kp(2, 0), k2 = Kp(2, 2), k3 = Kp(0, 2);
    // The curves of a loop need not all run the loop's way.
    const int c0 = Line(k0, k1), c1 = Line(k2, k1), c2 = Line(k2, k3), c3 = Line(k0, k3);
    for (int c : {c0, c1, c2, c3})
        ASSERT_EQ(MeshCurve(c), 1);
    // The kind tells which ends meet: 1 both curves start there, 2 the first starts where the
    // second ends, 3 the first ends where the second starts, 4 both end there, 0 none. Here c0
    // runs k0 to k1 and c3 runs k0 to k3, so the starts meet.
    EXPECT_EQ(CurveJoinKind(c0, c3), 1);
    EXPECT_EQ(CurveJoinKind(c2, c1), 1);
    EXPECT_EQ(CurveJoinKind(c3, c2), 4);
    EXPECT_EQ(CurveJoinKind(c1, c0), 4);
    EXPECT_EQ(CurveJoinKind(c0, c1), 4);
    EXPECT_EQ(CurveJoinKind(c2, c3), 4);
    const int k4 = Kp(9, 9), k5 = Kp(9, 8);
    const int lone = Line(k4, k5);
    MeshCurve(lone);
    EXPECT_EQ(CurveJoinKind(c0, lone), 0);
    const int onward = Line(k1, k4);
    MeshCurve(onward);
    EXPECT_EQ(CurveJoinKind(c0, onward), 3);
    EXPECT_EQ(CurveJoinKind(onward, c0), 2);

    for (int dir : {1, 0}) {
        const int loop = Loop({c0, c1, c2, c3}, dir);
        EXPECT_EQ(LoopNodeCount(loop), 8);
        // One entry more than the node count, since LoopNodes repeats the first node at the end.
        // Four sides of two segments give 8 nodes, the shared corners counted once.
        std::vector<int> ring(9, -1);
        ASSERT_EQ(LoopNodes(ring.data(), loop), 8);
        EXPECT_EQ(ring[8], ring[0]);
        EXPECT_EQ(ring[0], dir ? KeyPointTable[k0].NodeLink : KeyPointTable[k1].NodeLink);
        EXPECT_EQ(std::set<int>(ring.begin(), ring.end()).size(), 8u);
        // Consecutive ring nodes are one segment (length 1) apart.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(Distance(P(ring[i]), P(ring[i + 1])), 1.0, 1e-6) << dir << " " << i;
    }
    const int single = Loop({c0});
    EXPECT_EQ(LoopNodeCount(single), 3);
    int three[4];
    EXPECT_EQ(LoopNodes(three, single), 3);
    const int hole = Loop({c0, c1, c2, c3});
    const int s = Surface({single, hole});
    EXPECT_EQ(SurfaceBoundaryNodeCount(s), 11);
    std::vector<int> all(12, -1);
    EXPECT_EQ(SurfaceBoundaryNodes(all.data(), s), 11);
    EXPECT_EQ(all[3], KeyPointTable[k0].NodeLink); // the second ring follows the first
}

TEST_F(Primitives, RoundUpToMultipleMovesOnFromAMultiple)
{
    // The result is strictly greater than the input here: 8 / 4 = 2 moves on to 3 x 4 = 12, and 41
    // / 20 = 2 moves on to 3 x 20 = 60.
    EXPECT_EQ(RoundUpToMultiple(8, 4), 12);
    EXPECT_EQ(RoundUpToMultiple(9, 4), 12);
    EXPECT_EQ(RoundUpToMultiple(0, 20), 20);
    EXPECT_EQ(RoundUpToMultiple(41, 20), 60);
}

TEST_F(Primitives, ElementTypeGroups)
{
    for (int32_t code : {ElementTypeTruss, ElementTypeBeam, ElementTypeBeam3})
        EXPECT_TRUE(IsLineElementType(code));
    for (int32_t code : {ElementTypeTetra, ElementTypeBrick, ElementTypeSolid10})
        EXPECT_TRUE(IsSolidElementType(code));
    for (int32_t code : {ElementTypeTri3, ElementTypeAxiQuad8, ElementTypeFileShell, ElementTypeImported}) {
        EXPECT_FALSE(IsLineElementType(code));
        EXPECT_FALSE(IsSolidElementType(code));
    }
}

} // namespace
