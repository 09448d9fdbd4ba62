// The automatic mesher's tables: allocation once per run, the work block, loading the model,
// reloads that reuse the geometry records, entity names and counts, node and element records.
#include <cstring>
#include <string>

#include "MeshFixture.h"
#include "mesh/MeshServices.h"
#include "mesher_fixture.h"
#include "shell/ProjectFiles.h"

namespace {

using namespace meshertest;

// The mesher's tables and its failure switch outlive a test, so both are cleared on the way in and
// again on the way out. Tables left allocated would make the next MesherAllocate keep the old
// sizes instead of fitting the new model.
class MesherTablesTest : public MeshFixture {
protected:
    // Install takes the pool's address. As a member, the pool still exists while TearDown resets
    // the mesher's sources.
    Pool pool;
    void SetUp() override
    {
        MeshFixture::SetUp();
        MesherFree();
        MesherAllocFailAt = -1;
        Install(&pool);
    }
    void TearDown() override
    {
        MesherFree();
        MesherAllocFailAt = -1;
        ResetMesherSources();
        ResetMeshServices();
        ProjectHeader.IgesCurveCount = 0;
        MeshFixture::TearDown();
    }
    // A 4 x 2 rectangle of lines with one loop and one surface.
    void Rectangle()
    {
        // The helpers hand out zero-based indices and Surface({0}) names loop 0, so this has to
        // make the model's first loop. It leaves 4 key points, 4 curves, 1 loop and 1 surface when
        // called on an empty model.
        const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 2), d = Kp(0, 2);
        Loop({Line(a, b), Line(b, c), Line(c, d), Line(d, a)});
        Surface({0});
    }
};

// MesherAllocate returns 1 for the full set and 0 otherwise. Without curves it still sets up
// default model tables but leaves MesherAllocated at 0, which is what lets the later call do the
// whole job.
TEST_F(MesherTablesTest, WithoutCurvesOnlyTheDefaultTablesAndALaterCallAllocatesTheFullSet)
{
    ASSERT_EQ(CurveCount, 0);
    EXPECT_EQ(MesherAllocate(), 0);
    EXPECT_EQ(MesherAllocated, 0);
    EXPECT_EQ(MesherTables.KeyPoints.Capacity, 2000);
    EXPECT_EQ(MesherTables.Curves.Capacity, 2000);
    EXPECT_EQ(MesherTables.Surfaces.Capacity, 1000);
    EXPECT_EQ(MesherTables.Nodes.Capacity, 0);

    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    // The model tables now take their size from the model, so the curve table goes from the
    // default 2000 down to 4. Nodes and elements are sized by the MaxNodes and MaxElements limits,
    // since meshing fills them later.
    EXPECT_EQ(MesherTables.KeyPoints.Capacity, 4);
    EXPECT_EQ(MesherTables.Curves.Capacity, 4);
    EXPECT_EQ(MesherTables.Contours.Capacity, 1);
    EXPECT_EQ(MesherTables.Regions.Capacity, 1);
    EXPECT_EQ(MesherTables.Nodes.Capacity, MaxNodes);
    EXPECT_EQ(MesherTables.Elements.Capacity, MaxElements);
    EXPECT_NE(MesherWorkBlock.NeighbourLists, nullptr);

    // A second call changes nothing, even when the model has grown.
    const void* nodes = MesherTables.Nodes.Records;
    // This fifth curve does not fit the table of 4. Allocation leaves that alone and keeps
    // existing record pointers valid; making room is the job of LoadMesherTables.
    Line(Kp(9, 9), Kp(9, 8));
    EXPECT_EQ(MesherAllocate(), 1);
    EXPECT_EQ(MesherTables.Curves.Capacity, 4);
    EXPECT_EQ(MesherTables.Nodes.Records, nodes);
}

TEST_F(MesherTablesTest, TheWorkBlockIsExactlyItsArraysInOrderAndZeroFilled)
{
    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    const MesherWorkBlockArrays& w = MesherWorkBlock;
    const int64_t e = MaxElements, n = MaxNodes;
    // Called with null arguments, the partition serves as a size query, and its answer has to
    // equal the size the block was really allocated with.
    EXPECT_EQ(MesherPartition(nullptr, nullptr), w.Bytes);
    const uint8_t* starts[6] = {reinterpret_cast<uint8_t*>(w.MesherSortArray),
                                reinterpret_cast<uint8_t*>(w.NodeSearchList),
                                reinterpret_cast<uint8_t*>(w.BoundaryNodeList),
                                reinterpret_cast<uint8_t*>(w.NodeFrontState),
                                reinterpret_cast<uint8_t*>(w.NodeSurfaceParams),
                                reinterpret_cast<uint8_t*>(w.BoundaryEdgePairs)};
    // The search list holds nodes: it is sized by the node capacity.
    const int64_t sizes[6] = {16 * e, 4 * n, 4 * n, 4 * n, 8 * n, 8 * n};
    EXPECT_EQ(starts[0], w.Block);
    int64_t total = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            // An array may start later than the end of the one before, which leaves room for
            // alignment padding, but it may not overlap it.
            EXPECT_GE(starts[i], starts[i - 1] + sizes[i - 1]) << i;
        }
        total += sizes[i];
    }
    // Together the two bounds limit the padding. With 10 elements and 5 nodes the arrays take 160
    // + 20 + 20 + 20 + 40 + 40 = 300 bytes, so Bytes may be 300 to 395.
    EXPECT_GE(w.Bytes, total);
    EXPECT_LT(w.Bytes, total + 6 * 16);
    EXPECT_LE(starts[5] + sizes[5], w.Block + w.Bytes);
    for (int64_t i = 0; i < w.Bytes; ++i)
        ASSERT_EQ(w.Block[i], 0) << i;
    EXPECT_EQ(w.SortCapacity, MaxElements);
    EXPECT_EQ(w.SearchCapacity, MaxNodes);
    // The neighbour lists have their own capacity outside the block: NeighbourCount entries for a
    // node. The product is widened to 64 bits before multiplying so a large node limit cannot
    // overflow it.
    EXPECT_GE(NeighbourListCapacity, int64_t(MaxNodes) * NeighbourCount);
}

TEST_F(MesherTablesTest, EveryFailedAllocationReturnsZeroAndALaterCallSucceeds)
{
    Rectangle();
    // Thirteen allocations make the set; each one's failure is caught.
    for (int at = 1; at <= 14; ++at) {
        MesherFree();
        // The switch names the allocation that is to fail, counted from 1. Values 1 to 13 hit one
        // of the set; 14 lies past the last, so that call succeeds and ends the loop, proving the
        // count of thirteen.
        MesherAllocFailAt = at;
        const int r = MesherAllocate();
        if (at == 14) {
            EXPECT_EQ(r, 1);
            MesherAllocFailAt = -1;
            break;
        }
        EXPECT_EQ(r, 0) << at;
        EXPECT_EQ(MesherAllocated, 0) << at;
        MesherAllocFailAt = -1;
        // There is no MesherFree between the failure and this retry: a failed call must itself
        // leave a state from which a new one can start, and the load shows that the tables are
        // usable.
        EXPECT_EQ(MesherAllocate(), 1) << at;
        EXPECT_EQ(LoadMesherTables(), 1);
    }
}

TEST_F(MesherTablesTest, NamesCountsAndExistence)
{
    struct Case {
        int type;
        const char *name, *begin, *end;
    } cases[] = {
        {1, "Keypoint", "Beginning Key point", "Ending Key point"},
        {2, "Curve", "Beginning Curve", "Ending Curve"},
        {3, "Surface", "Beginning Surface", "Ending Surface"},
        {4, "Volume", "Beginning Volume", "Ending Volume"},
        {5, "Node", "Beginning Node", "Ending Node"},
        {6, "Element", "Beginning Element", "Ending Element"},
        {7, "Contour", "Beginning Contour", "Ending Contour"},
        {8, "Region", "Beginning Region", "Ending Region"},
        {23, "Super Element", "Beginning Super Element", "Ending Super Element"},
        {9, "Entity", "Beginning Entity", "Ending Entity"},
        {10, "Entity", "Beginning Entity", "Ending Entity"},
        {0, "Entity", "Beginning Entity", "Ending Entity"},
    };
    // Types 9, 10 and 0 check the fallback: a type without a name of its own still returns 1 and
    // gets the word "Entity", so the return value does not tell known types from unknown ones.
    for (const Case& c : cases) {
        char a[40], b[40], e[40];
        ASSERT_EQ(MesherEntityName(c.type, a, b, e, sizeof a), 1);
        EXPECT_STREQ(a, c.name) << c.type;
        EXPECT_STREQ(b, c.begin) << c.type;
        EXPECT_STREQ(e, c.end) << c.type;
    }
    // One size covers all three buffers, so they must be equally long. Six bytes hold five letters
    // and the terminator, which cuts "Super Element" to "Super".
    char small[6], s2[6], s3[6];
    MesherEntityName(23, small, s2, s3, sizeof small);
    EXPECT_STREQ(small, "Super");

    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    struct CountCase {
        int type, count, capacity;
    } counts[] = {{4, 0, 100}, {23, 0, 99}, {11, 0, 0}, {9, 0, 50}, {10, 0, 10},
                  {1, 4, 4},   {2, 4, 4},   {7, 1, 1},  {8, 1, 1},  {5, 0, MaxNodes}};
    for (const CountCase& c : counts) {
        // Both outputs start at -1, so a type the routine ignored would show up. Type 11 must be
        // answered with 0 and 0, not left unwritten.
        int n = -1, k = -1;
        MesherEntityCount(c.type, &n, &k);
        EXPECT_EQ(n, c.count) << c.type;
        EXPECT_EQ(k, c.capacity) << c.type;
    }
    // Entity numbers run from 1 to the capacity, so curve 4 of 4 exists while 0 and 5 do not.
    // Being in range is not enough for a node: MaxNodes exists only once its record has been
    // created.
    EXPECT_EQ(MesherEntityExists(5, MaxNodes + 1), 0);
    EXPECT_EQ(MesherEntityExists(4, 1), 0);
    EXPECT_EQ(MesherEntityExists(2, 4), 1);
    EXPECT_EQ(MesherEntityExists(2, 5), 0);
    EXPECT_EQ(MesherEntityExists(2, 0), 0);
    EXPECT_EQ(MesherEntityExists(23, 1), 0);
    const float p[3] = {1, 2, 3};
    EXPECT_EQ(MesherEntityExists(5, MaxNodes), 0);
    ASSERT_EQ(CreateMesherNode(p, MaxNodes, 0, 0, 0, 0, 0, 1), 1);
    EXPECT_EQ(MesherEntityExists(5, MaxNodes), 1);
    EXPECT_EQ(CreateMesherNode(p, MaxNodes + 1, 0, 0, 0, 0, 0, 1), 0);
}

TEST_F(MesherTablesTest, NodeAndElementRecordsAndTheRollback)
{
    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    const float p[3] = {1.5f, -2.0f, 3.0f};
    // The numbers after the position are the node, key point, curve, surface, volume, contour and
    // region. They all differ here, so two swapped arguments would be noticed.
    ASSERT_EQ(CreateMesherNode(p, 3, 7, 2, 1, 4, 5, 6), 1);
    // Indexing the table itself takes the entity number, so this is node 3. Indexing Records is
    // zero-based, where Records[1] holds number 2.
    const MesherNodeRecord& r = MesherTables.Nodes[3];
    EXPECT_EQ(r.InUse, 1);
    EXPECT_EQ(r.KeyPoint, 7);
    EXPECT_EQ(r.Curve, 2);
    EXPECT_EQ(r.Surface, 1);
    EXPECT_EQ(r.Volume, 4);
    EXPECT_EQ(r.Contour, 5);
    EXPECT_EQ(r.Region, 6);
    EXPECT_EQ(r.Y, -2.0f);

    // Corner-node counts by owner type and node count.
    const int32_t nodes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        int owner, count, corners;
    } cases[] = {{2, 3, 2}, {2, 1, 1}, {3, 6, 3}, {8, 8, 4}, {8, 4, 4}, {8, 3, 3},
                 {4, 8, 8}, {4, 20, 8}, {4, 10, 4}, {4, 6, 6}};
    for (const Case& c : cases) {
        // The owner type takes part in the corner count: 8 nodes on a region (8) make a
        // quadrilateral with 4 corners, but 8 nodes in a volume (4) make a brick with 8. Element 1
        // is simply overwritten in each round.
        ASSERT_EQ(CreateMesherElement(c.owner, nodes, 1, c.count, 9), 1);
        EXPECT_EQ(MesherTables.Elements[1].CornerCount, c.corners) << c.owner << " " << c.count;
        EXPECT_EQ(MesherTables.Elements[1].NodeCount, c.count);
    }
    ASSERT_EQ(CreateMesherElement(4, nodes, 2, 12, 1), 1);
    EXPECT_EQ(MesherTables.Elements[2].Nodes[9], 10); // only the first ten are kept

    // Empty ranges only set the counts.
    for (int n = 1; n <= 4; ++n)
        CreateMesherNode(p, n, 0, 0, 0, 0, 0, 1);
    MesherTables.Nodes.Count = 9;
    MesherTables.Elements.Count = 9;
    // The arguments are the first and last node, then the first and last element. A count becomes
    // the first number less one, so 5 to 4 gives 4 nodes and 7 to 6 gives 6 elements, with no
    // record touched.
    ASSERT_EQ(DiscardMesherItems(5, 4, 7, 6), 1);
    EXPECT_EQ(MesherTables.Nodes.Count, 4);
    EXPECT_EQ(MesherTables.Elements.Count, 6);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(MesherTables.Nodes[n].InUse, 1);
    EXPECT_EQ(MesherTables.Elements[2].InUse, 1);
    // A real range frees its records.
    ASSERT_EQ(DiscardMesherItems(2, 4, 2, 2), 1);
    EXPECT_EQ(MesherTables.Nodes[1].InUse, 1);
    EXPECT_EQ(MesherTables.Nodes[3].InUse, 0);
    EXPECT_EQ(MesherTables.Elements[2].InUse, 0);
    EXPECT_EQ(MesherTables.Nodes.Count, 1);
    EXPECT_EQ(MesherTables.Elements.Count, 1);
}

TEST_F(MesherTablesTest, LoadingCopiesTheModelByKind)
{
    const int a = Kp(0, 0), b = Kp(3, 4);
    const int line = Line(a, b);
    const int arc = Arc(0, 0, 2.0, 0.0, M_PI / 2);
    const float s[3] = {0, 0, 0}, e[3] = {10, 0, 0};
    const int spline = AddStraightCubic(pool, s, e);
    const int circle = Line(a, b);
    CurveTable[circle].Type = CurveTypeCircle; // no mesher kind
    Loop({line, arc});
    Loop({spline});
    // The loops are given in reverse to show that the order is kept: the region's first contour
    // must be number 2, which is loop 1 counted from zero.
    Surface({1, 0});
    SurfaceTable[0].Reserved2072 = 1;
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The mesher's surface table is filled from this patch in the pool, while the model's own
    // surface above becomes a region. That is why both counts are 1 below.
    AddFlatPatch(pool, corners);
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    const MesherTableSet& m = MesherTables;
    ASSERT_EQ(m.KeyPoints.Count, KeyPointCount);
    EXPECT_EQ(m.KeyPoints.Records[1].Number, 2);
    EXPECT_EQ(m.KeyPoints.Records[1].Y, 4.0f);

    const MesherCurveRecord& l = m.Curves.Records[line];
    EXPECT_EQ(l.Number, line + 1);
    EXPECT_EQ(l.Kind, MesherCurveLine);
    EXPECT_EQ(l.StartKeyPoint, a + 1);
    EXPECT_EQ(l.EndKeyPoint, b + 1);
    EXPECT_FLOAT_EQ(l.Geometry->Length, 5.0f);
    EXPECT_EQ(l.Geometry->Surface, 0);

    const MesherCurveRecord& r = m.Curves.Records[arc];
    EXPECT_EQ(r.Kind, MesherCurveArc);
    EXPECT_EQ(r.StartKeyPoint, CurveTable[arc].ArcFirstEnd + 1);
    // A quarter circle of radius 2 has length 2 * pi / 2 = pi. Parameter 1.0 is the arc's end, at
    // (0, 2).
    EXPECT_NEAR(r.Geometry->Length, M_PI, 1e-6);
    float p[3];
    ASSERT_EQ(EvalMesherCurve(r.Geometry, 1, 1.0, p, nullptr, 0), 1);
    EXPECT_NEAR(p[0], 0.0, 1e-6);
    EXPECT_NEAR(p[1], 2.0, 1e-6);

    const MesherCurveRecord& sp = m.Curves.Records[spline];
    EXPECT_EQ(sp.Kind, MesherCurveSpline);
    EXPECT_EQ(sp.Geometry->Degree, 3);
    EXPECT_EQ(sp.Geometry->ControlCount, 5);
    EXPECT_NEAR(sp.Geometry->Length, 10.0, 1e-5);
    // The spline's ends are the last two key points of the model, because the curve made after it
    // reuses a and b. Their one-based numbers are therefore the count less one and the count.
    EXPECT_EQ(sp.StartKeyPoint, KeyPointCount - 1);
    EXPECT_EQ(sp.EndKeyPoint, KeyPointCount);

    // Another curve type gets its number and no kind; every routine leaves it alone.
    const MesherCurveRecord& o = m.Curves.Records[circle];
    EXPECT_EQ(o.Number, circle + 1);
    EXPECT_EQ(o.Kind, 0);
    EXPECT_EQ(o.Geometry->Kind, 0);
    // The values start at 1 to prove that the routines write 0 for a curve without a kind.
    // Evaluation and the length search also return 0, whereas reversing returns 1 although there
    // is nothing to turn.
    float len = 1.0f, t = 1.0f, angle = 1.0f;
    EXPECT_EQ(EvalMesherCurve(o.Geometry, 1, 0.5, p, nullptr, 0), 0);
    MesherCurveLength(&len, o.Geometry);
    EXPECT_EQ(len, 0.0f);
    EXPECT_EQ(ParamAtLength(&t, 1.0, o.Geometry), 0);
    EXPECT_EQ(t, 0.0f);
    CurveTurningAngle(&angle, o.Geometry);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(ReverseCurveGeometry(o.Geometry), 1);

    ASSERT_EQ(m.Contours.Count, 2);
    EXPECT_EQ(m.Contours.Records[0].CurveCount, 2);
    EXPECT_EQ(m.Contours.Records[0].Curves[1], arc + 1);
    EXPECT_EQ(m.Contours.Records[1].Curves[0], spline + 1);
    ASSERT_EQ(m.Regions.Count, 1);
    EXPECT_EQ(m.Regions.Records[0].ContourCount, 2);
    EXPECT_EQ(m.Regions.Records[0].Contours[0], 2);
    EXPECT_EQ(m.Regions.Records[0].Surface, 1);
    ASSERT_EQ(m.Surfaces.Count, 1);
    EXPECT_EQ(m.Surfaces.Records[0].Kind, MesherSurfaceBSpline);
    EXPECT_EQ(m.Surfaces.Records[0].Geometry->Kind, MesherSurfaceBSpline);
}

TEST_F(MesherTablesTest, ReloadsReuseTheGeometryRecordsAndGrowWithTheModel)
{
    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    // The geometry is reached by pointer, so a reload that fits the tables must refill the same
    // record and not allocate another. The pointer is not compared again after the tables have
    // grown.
    const MesherCurveGeometry* g = MesherTables.Curves.Records[0].Geometry;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(LoadMesherTables(), 1);
    EXPECT_EQ(MesherTables.Curves.Records[0].Geometry, g);
    EXPECT_EQ(pool.Used, 0); // nothing is appended to the IGES pool

    // The model outgrows the tables sized at allocation: they grow and take every record.
    for (int i = 0; i < 10; ++i)
        Loop({Line(Kp(i, 5), Kp(i, 6))});
    Surface({1, 2});
    ASSERT_EQ(LoadMesherTables(), 1);
    // Ten rounds add one curve, two key points and one loop each: 4 + 10 = 14 curves, 4 + 20 = 24
    // key points and 1 + 10 = 11 contours.
    EXPECT_EQ(MesherTables.Curves.Count, 14);
    EXPECT_GE(MesherTables.Curves.Capacity, 14);
    EXPECT_EQ(MesherTables.KeyPoints.Count, 24);
    EXPECT_EQ(MesherTables.Contours.Count, 11);
    EXPECT_EQ(MesherTables.Regions.Count, 2);
    EXPECT_FLOAT_EQ(MesherTables.Curves.Records[13].Geometry->Length, 1.0f);
    EXPECT_EQ(MesherTables.Nodes.Capacity, MaxNodes);
}

TEST_F(MesherTablesTest, ALoadThatCannotGrowTheTablesIsRefused)
{
    Rectangle();
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    for (int i = 0; i < 5; ++i)
        Line(Kp(i, 5), Kp(i, 6));
    MesherAllocFailAt = 1;
    EXPECT_EQ(LoadMesherTables(), 0);
    // A refused load keeps the old capacity but sets the count to 0, so no caller takes the
    // earlier 4 curves for the present model.
    EXPECT_EQ(MesherTables.Curves.Capacity, 4);
    EXPECT_EQ(MesherTables.Curves.Count, 0);
    // The switch is not reset here: the failure was used up by the refused load, and this one can
    // grow the table to 4 + 5 = 9 curves.
    ASSERT_EQ(LoadMesherTables(), 1);
    EXPECT_EQ(MesherTables.Curves.Count, 9);
}

TEST_F(MesherTablesTest, SplineArraysOutsideThePoolGiveNoGeometry)
{
    const float s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    const int c = AddStraightCubic(pool, s, e);
    const int d = AddStraightCubic(pool, s, e);
    SetWord(CurveTable[c], 15, pool.Used - 8); // control points past the used bytes
    // A cubic needs at least 3 + 1 = 4 control points.
    SetWord(CurveTable[d], 13, 1);             // fewer control points than the degree needs
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    EXPECT_EQ(MesherTables.Curves.Records[c].Geometry->Kind, 0);
    EXPECT_EQ(MesherTables.Curves.Records[d].Geometry->Kind, 0);
    // The record still says spline although its geometry has kind 0. Code about to evaluate a
    // curve must go by the geometry's kind, not the record's.
    EXPECT_EQ(MesherTables.Curves.Records[c].Kind, MesherCurveSpline);
}

TEST_F(MesherTablesTest, ReversingASplineInTheMesherLeavesTheModelDataAlone)
{
    const float s[3] = {0, 0, 0}, e[3] = {10, 0, 0};
    const int c = AddStraightCubic(pool, s, e);
    const std::vector<uint8_t> before = pool.Bytes;
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
    // The range is given in one-based numbers, first and last. Reversal works on the mesher's own
    // copy of the spline, so parameter 0 moves to x = 10 while the pool's bytes stay equal to the
    // copy taken before.
    ASSERT_EQ(ReverseMesherCurves(c + 1, c + 1, 1), 0);
    float p[3];
    EvalMesherCurve(MesherTables.Curves.Records[c].Geometry, 1, 0.0, p, nullptr, 0);
    EXPECT_NEAR(p[0], 10.0, 1e-5);
    EXPECT_EQ(pool.Bytes, before);
    // A reload gives the model's sense back, with key points and geometry agreeing.
    ASSERT_EQ(LoadMesherTables(), 1);
    EvalMesherCurve(MesherTables.Curves.Records[c].Geometry, 1, 0.0, p, nullptr, 0);
    EXPECT_NEAR(p[0], 0.0, 1e-5);
    EXPECT_EQ(MesherTables.Curves.Records[c].StartKeyPoint, 1);
}

TEST_F(MesherTablesTest, DeleteMeshReloadsTheTablesOfAnIgesModelAndResetsTheCounts)
{
    EXPECT_EQ(MeshServices.ReloadMesherTables, &LoadMesherTables);
    const float s[3] = {0, 0, 0}, e[3] = {10, 0, 0};
    AddStraightCubic(pool, s, e);
    ASSERT_EQ(MesherAllocate(), 1);
    MesherTables.Nodes.Count = 7;
    // A nonzero IGES curve count is what marks the project as an IGES model for DeleteMesh.
    ProjectHeader.IgesCurveCount = 1;
    ASSERT_EQ(DeleteMesh(), 1);
    EXPECT_EQ(MesherTables.Nodes.Count, 0);
    EXPECT_EQ(MesherTables.Curves.Count, 0);
    // The records stay: the spline is still drawn and evaluated from them.
    EXPECT_EQ(MesherEntityExists(MesherCurves, 1), 1);
    float p[3];
    EXPECT_EQ(SplineCurvePoint(0, 1.0, 0, p), 1);
    EXPECT_NEAR(p[0], 10.0, 1e-4);
}

TEST_F(MesherTablesTest, OpeningAProjectWithIgesCurvesLoadsTheTables)
{
    EXPECT_EQ(MesherAllocated, 0);
    RegisterMeshCommands();
    ASSERT_NE(ProjectServices.LoadMesherTables, nullptr);
    Rectangle();
    // Nothing has been allocated yet, so the registered function has to allocate the tables before
    // loading them.
    ASSERT_EQ(ProjectServices.LoadMesherTables(), 1);
    EXPECT_EQ(MesherAllocated, 1);
    EXPECT_EQ(MesherTables.Curves.Count, 4);
    // The fixture's TearDown does not reset the project services, so the test does it here.
    ResetProjectServices();
}

} // namespace
