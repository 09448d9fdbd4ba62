// Holes and stacks of feature volumes meshed by MSOLID, on models built as a user builds them:
// a box from a sketch, then blind holes, extrusions and through holes placed on its faces, all
// regenerated from the history.
#include <cmath>

#include "../geometry/feature_fixture.h"
#include "brick_fixture.h"

namespace {

using bricktest::BrickChecks;

class BrickHoleTest : public featuretest::FeatureRun, public BrickChecks {
protected:
    void TearDown() override
    {
        BrickFree();
        FeatureRun::TearDown();
    }
    // Every element a brick that is not turned inside out, no two nodes in one place, no node
    // that no element uses, and the mesh's volume.
    static void ExpectSoundBricks(double volume)
    {
        const VolumeSum v = SumVolumes();
        EXPECT_EQ(v.Others, 0);
        EXPECT_GT(v.Solids, 0);
        for (int e = 0; e < ElementCount; ++e)
            EXPECT_EQ(ElementTable[e].TypeCode, ElementTypeBrick) << e;
        EXPECT_GT(v.Smallest, 1e-6);
        EXPECT_NEAR(v.Total, volume, 1e-3 * volume);
        EXPECT_EQ(CoincidentNodes(), 0);
        EXPECT_EQ(UnusedNodes(), 0);
    }
// Blocks stacked by extrusions on the top of the one below, each over the whole top face.
    // Returns the top face of the stack.
    static int StackOn(int top, std::initializer_list<float> heights)
    {
        for (float h : heights) {
            SketchedSection(top, 0, 1, 0, 0, 10, 10);
            AddFeature(OperatorExtrusion, top, h);
            top = VolumeTable[VolumeCount - 1].Surfaces[1];
        }
        return top;
    }
    static void ExpectListedFaces(int surface)
    {
        SCOPED_TRACE(surface);
        EXPECT_GT(SurfaceTable[surface].ElementCount, 0);
        EXPECT_EQ(ListedFaces(surface), BrickFacesOn(surface));
    }
};

// A 10 x 10 x 10 box with a 2 x 2 blind hole in its top, at depths from one layer to the
// whole height; element sizes that divide the depth evenly and that do not.
TEST_F(BrickHoleTest, BlindHoleOfAnyDepthMeshesConforming)
{
    struct Case {
        float Depth;
        const char* Mesh;
        bool FromBelow; // drilled into the bottom, where the box's own sweep ends
    };
    const Case cases[] = {{4.0f, "MSOLID,8,2", false}, {1.0f, "MSOLID,8,2", false}, {7.5f, "MSOLID,8,1.5", false},
                          {9.0f, "MSOLID,8,2.5", false}, {10.0f, "MSOLID,8,2", false}, {4.0f, "MSOLID,8,2", true},
                          {6.5f, "MSOLID,8,1.5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Depth);
        SCOPED_TRACE(c.Mesh);
        SCOPED_TRACE(c.FromBelow);
        Start();
        int top = -1, bottom = -1;
        Box(&top, &bottom);
        SketchedSection(c.FromBelow ? bottom : top, 0, 1, 4, 4, 6, 6);
        AddFeature(OperatorBlindHole, c.FromBelow ? bottom : top, c.Depth);
        ASSERT_EQ(VolumeCount, 2);
        ASSERT_EQ(RunCommand(c.Mesh), 1) << MeshErrorCode;
        ExpectSoundBricks(1000.0 - 4.0 * c.Depth);
        // The faces a user loads: the top around the hole, the bottom under it, the walls and
        // the floor of the hole.
        ExpectListedFaces(top);
        ExpectListedFaces(bottom);
        const VolumeRecord& hole = VolumeTable[1];
        for (int i = 2; i < hole.SurfaceCount; ++i)
            ExpectListedFaces(hole.Surfaces[i]);
        if (c.Depth < 10.0f) {
            ExpectListedFaces(hole.Surfaces[1]);
            EXPECT_EQ(ElementGroupCount, 2);
        } else {
            EXPECT_EQ(ElementGroupCount, 1) << "a hole through the box leaves nothing of its own";
        }
        for (int k = 0; k < CurveCount; ++k) {
            if (CurveTable[k].State != CurveStateDeleted && k < 24) {
                EXPECT_TRUE(CurveHasNodes(k)) << "curve " << k;
            }
        }
        StopInProcess();
    }
}

// A through hole from the top of a stack of two and of three volumes down to the box's
// bottom: every volume of the stack is cut, and the shared faces between them conform.
TEST_F(BrickHoleTest, ThroughHoleAcrossStackedVolumes)
{
    struct Case {
        std::vector<float> Heights;
        const char* Mesh;
    };
    const Case cases[] = {{{5.0f}, "MSOLID,8,2"}, {{5.0f, 3.0f}, "MSOLID,8,2"}, {{4.0f, 2.5f}, "MSOLID,8,1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mesh);
        SCOPED_TRACE(c.Heights.size());
        Start();
        int top = -1, bottom = -1;
        Box(&top, &bottom);
        int stackTop = top;
        double height = 10.0;
        for (float h : c.Heights) {
            stackTop = StackOn(stackTop, {h});
            height += h;
        }
        SketchedSection(stackTop, 0, 1, 4, 4, 6, 6);
        AddFeature(OperatorThroughHole, stackTop, 0.0f, bottom);
        ASSERT_EQ(VolumeTable[VolumeCount - 1].Kind, VolumeKindNotBrick14);
        ASSERT_EQ(RunCommand(c.Mesh), 1) << MeshErrorCode;
        ExpectSoundBricks(100.0 * height - 4.0 * height);
        EXPECT_EQ(ElementGroupCount, int(c.Heights.size()) + 1);
        ExpectListedFaces(stackTop);
        ExpectListedFaces(bottom);
        const VolumeRecord& hole = VolumeTable[VolumeCount - 1];
        for (int i = 2; i < hole.SurfaceCount; ++i)
            ExpectListedFaces(hole.Surfaces[i]);
        StopInProcess();
    }
}

// A smaller block on the box's top: the box's top is the block's footprint and the ring
// around it. A through hole from the block's top to the box's bottom cuts both.
TEST_F(BrickHoleTest, ThroughHoleFromASmallerBlockOnTop)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    SketchedSection(top, 0, 1, 2, 2, 8, 8);
    AddFeature(OperatorExtrusion, top, 5.0f);
    const int blockTop = VolumeTable[1].Surfaces[1];
    SketchedSection(blockTop, 0, 1, 4, 4, 6, 6);
    AddFeature(OperatorThroughHole, blockTop, 0.0f, bottom);
    ASSERT_EQ(RunCommand("MSOLID,8,1"), 1) << MeshErrorCode;
    ExpectSoundBricks(1000.0 + 36.0 * 5.0 - 4.0 * 15.0);
    ExpectListedFaces(top);
    ExpectListedFaces(blockTop);
    ExpectListedFaces(bottom);
    StopInProcess();
}

// A through hole that ends on the face between two blocks: the block below stays whole, its
// base meshed under the hole too.
TEST_F(BrickHoleTest, ThroughHoleEndingOnTheFaceBetweenTwoBlocks)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    const int stackTop = StackOn(top, {5.0f});
    SketchedSection(stackTop, 0, 1, 4, 4, 6, 6);
    AddFeature(OperatorThroughHole, stackTop, 0.0f, top);
    ASSERT_EQ(VolumeTable[VolumeCount - 1].Kind, VolumeKindNotBrick14);
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    ExpectSoundBricks(1500.0 - 4.0 * 5.0);
    ExpectListedFaces(stackTop);
    ExpectListedFaces(bottom);
    StopInProcess();
}

// A blind hole deeper than the block it is drilled in goes on into the block below.
TEST_F(BrickHoleTest, BlindHoleDeeperThanItsBlockGoesOnBelow)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    const int stackTop = StackOn(top, {4.0f});
    SketchedSection(stackTop, 0, 1, 4, 4, 6, 6);
    AddFeature(OperatorBlindHole, stackTop, 7.0f);
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    ExpectSoundBricks(1400.0 - 4.0 * 7.0);
    const VolumeRecord& hole = VolumeTable[VolumeCount - 1];
    for (int i = 1; i < hole.SurfaceCount; ++i)
        ExpectListedFaces(hole.Surfaces[i]);
    StopInProcess();
}

} // namespace

namespace {

// A blend standing on a side face of the box (the side extruded in place): its layers run
// along the box's, so the face the two share has one set of nodes.
TEST_F(BrickHoleTest, BlendOnASideFaceConformsWithTheBoxBeside)
{
    for (const char* mesh : {"MSOLID,8,2", "MSOLID,8,3"}) {
        SCOPED_TRACE(mesh);
        Start();
        int top = -1, bottom = -1;
        Box(&top, &bottom);
        const int side = FaceOnPlane(0, 10.0f);
        ASSERT_GE(side, 0);
        Script("panel FEATURE Extrude Surface\n" + ClickSurface(side) + "answer TESTDLG OK 1008=4\n");
        ASSERT_EQ(VolumeCount, 2);
        ASSERT_EQ(VolumeTable[1].Kind, VolumeKindExtruded26);
        ASSERT_EQ(RunCommand(mesh), 1) << MeshErrorCode;
        ExpectSoundBricks(1000.0 + 4.0 * 10.0 * 10.0);
        EXPECT_EQ(ElementGroupCount, 2);
        for (int v = 0; v < 2; ++v)
            for (int i = 0; i < VolumeTable[v].SurfaceCount; ++i)
                if (VolumeTable[v].Surfaces[i] != side)
                    ExpectListedFaces(VolumeTable[v].Surfaces[i]);
        StopInProcess();
    }
}

// A blend on the box's top: swept from its far end down onto the top, whose curves then take
// the blend's nodes through their partners on the far end, and the box goes on from them.
TEST_F(BrickHoleTest, BlendOnTheTopHandsItsNodesToTheTopCurves)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    Script("panel FEATURE Extrude Surface\n" + ClickSurface(top) + "answer TESTDLG OK 1008=4\n");
    ASSERT_EQ(VolumeCount, 2);
    ASSERT_EQ(VolumeTable[1].Kind, VolumeKindExtruded26);
    // Each curve of the top is paired with its copy on the blend's far end, 4 above it.
    const int far = VolumeTable[1].Surfaces[1];
    const LoopRecord& loop = LoopTable[SurfaceTable[top].Loops[0]];
    for (int j = 0; j < loop.CurveCount; ++j) {
        const int c = loop.Curves[j];
        const int partner = MatchTopCurve(1, c);
        SCOPED_TRACE(c);
        ASSERT_GE(partner, 0);
        EXPECT_TRUE(SurfaceHasCurve(partner, far));
        const KeyPointRecord& a = KeyPointTable[CurveTable[c].FirstKeyPoint];
        const KeyPointRecord& b = KeyPointTable[CurveTable[partner].FirstKeyPoint];
        EXPECT_NEAR(b.Z - a.Z, 4.0f, 1e-4);
        EXPECT_NEAR(std::hypot(b.X - a.X, b.Y - a.Y), 0.0f, 1e-4);
    }
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    ExpectSoundBricks(1400.0);
    for (int j = 0; j < loop.CurveCount; ++j) {
        int n = 0;
        const int32_t* list = CurveNodeList(loop.Curves[j], &n);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(n, 6);
        for (int m = 0; m < n; ++m)
            EXPECT_NEAR(NodeTable[list[m]].Z, 10.0f, 1e-4);
    }
    for (int v = 0; v < 2; ++v)
        for (int i = 2; i < VolumeTable[v].SurfaceCount; ++i)
            ExpectListedFaces(VolumeTable[v].Surfaces[i]);
    ExpectListedFaces(far);
    ExpectListedFaces(bottom);
    StopInProcess();
}

// A hole in a side of the box, blind or through to the other side: the box's layers run across
// it, so the run is refused with the reason, and nothing is made.
TEST_F(BrickHoleTest, HoleOnASideIsRefusedAndChangesNothing)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    for (const bool through : {false, true}) {
        SCOPED_TRACE(through);
        if (through) {
            // Across the box from one side to the other.
            Start();
            Box(&top, &bottom);
        }
        const int side = FaceOnPlane(0, 10.0f);
        ASSERT_GE(side, 0);
        SketchedSection(side, 1, 2, 4, 4, 6, 6);
        if (through)
            AddFeature(OperatorThroughHole, side, 0.0f, FaceOnPlane(0, 0.0f));
        else
            AddFeature(OperatorBlindHole, side, 3.0f);
        ASSERT_EQ(VolumeCount, 2);
        ASSERT_EQ(VolumeTable[1].Kind, through ? VolumeKindNotBrick14 : VolumeKindExtruded13);
        const meshtest::TableImage before = meshtest::TableImage::Take();
        EXPECT_EQ(RunCommand("MSOLID,8,2"), 0);
        EXPECT_TRUE(Printed("The hole volume 2 stands on a side of volume 1 and cannot be meshed as a solid."));
        EXPECT_EQ(BrickAllocated, 0);
        EXPECT_EQ(NodeCount, 0);
        EXPECT_EQ(ElementCount, 0);
        meshtest::ExpectSameTables(before, meshtest::TableImage::Take());
        StopInProcess();
    }
}

// A blind hole drilled up into a box that carries a block on its top: the box's layers run
// down from the block, and with the block there it cannot be swept the other way.
TEST_F(BrickHoleTest, HoleFromBelowABoxUnderABlockIsRefused)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    StackOn(top, {4.0f});
    SketchedSection(bottom, 0, 1, 4, 4, 6, 6);
    AddFeature(OperatorBlindHole, bottom, 3.0f);
    ASSERT_EQ(VolumeCount, 3);
    const meshtest::TableImage before = meshtest::TableImage::Take();
    EXPECT_EQ(RunCommand("MSOLID,8,2"), 0);
    EXPECT_TRUE(Printed("The hole volume 3 enters volume 1 through the face its mesh is swept to, and cannot be "
                        "meshed as a solid."));
    EXPECT_EQ(NodeCount, 0);
    meshtest::ExpectSameTables(before, meshtest::TableImage::Take());
    StopInProcess();
}

// A blind hole in the top of a blend standing on the box's side: the blend's layers run down
// from its top, so the hole is cut from them as from the box's.
TEST_F(BrickHoleTest, BlindHoleInABlendOnASide)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    Script("panel FEATURE Extrude Surface\n" + ClickSurface(FaceOnPlane(0, 10.0f)) + "answer TESTDLG OK 1008=4\n");
    ASSERT_EQ(VolumeCount, 2);
    int blendTop = -1;
    for (int i = 0; i < VolumeTable[1].SurfaceCount; ++i) {
        float box[6];
        SurfaceExtents(VolumeTable[1].Surfaces[i], box);
        if (box[4] > 9.99f && box[5] < 10.01f)
            blendTop = VolumeTable[1].Surfaces[i];
    }
    ASSERT_GE(blendTop, 0);
    SketchedSection(blendTop, 0, 1, 11, 4, 13, 6);
    AddFeature(OperatorBlindHole, blendTop, 5.0f);
    ASSERT_EQ(VolumeCount, 3);
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    ExpectSoundBricks(1400.0 - 4.0 * 5.0);
    const VolumeRecord& hole = VolumeTable[2];
    for (int i = 1; i < hole.SurfaceCount; ++i)
        ExpectListedFaces(hole.Surfaces[i]);
    ExpectListedFaces(blendTop);
    StopInProcess();
}

// Two blends in a row on the box's side, and a through hole down the second: the second blend
// is re-based on the first's lengths so that its layers run down along the box's.
TEST_F(BrickHoleTest, ThroughHoleInABlendOnABlend)
{
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    Script("panel FEATURE Extrude Surface\n" + ClickSurface(FaceOnPlane(0, 10.0f)) + "answer TESTDLG OK 1008=4\n");
    Script("panel FEATURE Extrude Surface\n" + ClickSurface(FaceOnPlane(0, 14.0f)) + "answer TESTDLG OK 1008=3\n");
    ASSERT_EQ(VolumeCount, 3);
    int upper = -1, lower = -1;
    for (int i = 0; i < VolumeTable[2].SurfaceCount; ++i) {
        float box[6];
        SurfaceExtents(VolumeTable[2].Surfaces[i], box);
        if (box[4] > 9.99f && box[5] < 10.01f)
            upper = VolumeTable[2].Surfaces[i];
        if (box[4] > -0.01f && box[5] < 0.01f)
            lower = VolumeTable[2].Surfaces[i];
    }
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    SketchedSection(upper, 0, 1, 14.5, 4, 16.5, 6);
    AddFeature(OperatorThroughHole, upper, 0.0f, lower);
    ASSERT_EQ(VolumeCount, 4);
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    ExpectSoundBricks(1000.0 + 400.0 + 300.0 - 40.0);
    const VolumeRecord& hole = VolumeTable[3];
    for (int i = 2; i < hole.SurfaceCount; ++i)
        ExpectListedFaces(hole.Surfaces[i]);
    ExpectListedFaces(upper);
    ExpectListedFaces(lower);
    StopInProcess();
}

// The same models meshed with tetrahedra: three to a prism, cut alike on every face two prisms
// share, in one volume or across two, so the only faces used once make the solid's surface.
TEST_F(BrickHoleTest, TetrahedraOfHolesStacksAndBlendsMeetFaceToFace)
{
    enum Model { Plain, BlindHole, ThroughStack, SideBlend };
    struct Case {
        Model Kind;
        double Volume, Surface;
    };
    const Case cases[] = {{Plain, 1000.0, 600.0},
                          {BlindHole, 1000.0 - 16.0, 600.0 + 32.0},
                          {ThroughStack, 1500.0 - 60.0, 2.0 * 96.0 + 4.0 * 15.0 * 10.0 + 4.0 * 2.0 * 15.0},
                          {SideBlend, 1400.0, 2.0 * 140.0 + 2.0 * 140.0 + 2.0 * 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        Start();
        int top = -1, bottom = -1;
        Box(&top, &bottom);
        if (c.Kind == BlindHole) {
            SketchedSection(top, 0, 1, 4, 4, 6, 6);
            AddFeature(OperatorBlindHole, top, 4.0f);
        } else if (c.Kind == ThroughStack) {
            const int stackTop = StackOn(top, {5.0f});
            SketchedSection(stackTop, 0, 1, 4, 4, 6, 6);
            AddFeature(OperatorThroughHole, stackTop, 0.0f, bottom);
        } else if (c.Kind == SideBlend) {
            Script("panel FEATURE Extrude Surface\n" + ClickSurface(FaceOnPlane(0, 10.0f)) + "answer TESTDLG OK 1008=4\n");
        }
        ASSERT_EQ(RunCommand("MSOLID,4,2"), 1) << MeshErrorCode;
        const VolumeSum v = SumVolumes();
        EXPECT_EQ(v.Others, 0);
        EXPECT_GT(v.Smallest, 1e-6);
        EXPECT_NEAR(v.Total, c.Volume, 1e-3 * c.Volume);
        EXPECT_EQ(CoincidentNodes(), 0);
        EXPECT_NEAR(TetBoundaryArea(), c.Surface, 1e-3 * c.Surface);
        StopInProcess();
    }
}

// A round blind hole drilled through the panels (the circle sketched on the top): the mesh's
// hole is the polygon of the nodes on its arcs, so the mesh's volume is the solid's within the
// chord error of those arcs.
TEST_F(BrickHoleTest, RoundBlindHoleWithinTheChordError)
{
    constexpr double R = 2.0, Depth = 4.0;
    Start();
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    float box[6], m[16];
    SurfaceExtents(top, box);
    SurfaceSketchFrame(top, m);
    const double z = (box[4] + box[5]) * 0.5;
    Script("panel FEATURE Blind hole\n" + ClickSurface(top) + "panel SKETCH Circle\n" + Pixel("click", m, 5, 5, z)
           + Pixel("move", m, 5 + R, 5, z) + Pixel("click", m, 5 + R, 5, z) + "panel SKETCH Done\n"
           + "answer TESTDLG OK 1008=4\n");
    ASSERT_EQ(VolumeCount, 2);
    ASSERT_EQ(VolumeTable[1].Kind, VolumeKindExtruded13);
    ASSERT_EQ(RunCommand("MSOLID,8,1"), 1) << MeshErrorCode;
    // The polygon the nodes of the hole's top arcs make, as a fan about the hole's axis.
    double polygon = 0.0;
    const int profile = VolumeTable[1].Surfaces[0];
    const LoopRecord& loop = LoopTable[SurfaceTable[profile].Loops[0]];
    for (int j = 0; j < loop.CurveCount; ++j) {
        ASSERT_EQ(CurveTable[loop.Curves[j]].Type, CurveTypeArc);
        int n = 0;
        const int32_t* list = CurveNodeList(loop.Curves[j], &n);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(n, 3);
        for (int i = 0; i + 1 < n; ++i) {
            const auto a = P(list[i]), b = P(list[i + 1]);
            polygon += 0.5 * std::fabs((a[0] - 5) * (b[1] - 5) - (a[1] - 5) * (b[0] - 5));
        }
    }
    const double solid = 1000.0 - M_PI * R * R * Depth;
    const double chordError = (M_PI * R * R - polygon) * Depth;
    EXPECT_GT(chordError, 0.0);
    EXPECT_LT(chordError, 0.05 * M_PI * R * R * Depth);
    ExpectSoundBricks(1000.0 - polygon * Depth);
    EXPECT_LE(std::fabs(SumVolumes().Total - solid), chordError + 1e-3);
    // Each wall stands on one arc: four layers down to the floor over each of its segments. (A
    // floor element at the rim may have three nodes on the wall's arcs: its face lies on the
    // floor, not on the wall.)
    const VolumeRecord& hole = VolumeTable[1];
    ExpectListedFaces(hole.Surfaces[1]);
    for (int i = 2; i < hole.SurfaceCount; ++i) {
        const int wall = hole.Surfaces[i];
        SCOPED_TRACE(wall);
        int arc = -1;
        for (int j = 0; j < loop.CurveCount; ++j)
            if (SurfaceHasCurve(loop.Curves[j], wall))
                arc = loop.Curves[j];
        ASSERT_GE(arc, 0);
        int n = 0;
        CurveNodeList(arc, &n);
        const auto listed = ListedFaces(wall), on = BrickFacesOn(wall);
        EXPECT_EQ(int(listed.size()), (n - 1) * 4);
        for (const auto& f : listed)
            EXPECT_EQ(on.count(f), 1u) << f.first << " " << f.second;
    }
    StopInProcess();
}

} // namespace
