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
    // The faces of the volume, by the plane their nodes lie on.
    static int FaceOnPlane(int volume, int axis, double value)
    {
        const VolumeRecord& v = VolumeTable[volume];
        for (int i = 0; i < v.SurfaceCount; ++i) {
            float box[6];
            SurfaceExtents(v.Surfaces[i], box);
            if (std::fabs(box[2 * axis] - value) < 1e-4 && std::fabs(box[2 * axis + 1] - value) < 1e-4)
                return v.Surfaces[i];
        }
        return -1;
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
    };
    const Case cases[] = {{4.0f, "MSOLID,8,2"}, {1.0f, "MSOLID,8,2"}, {7.5f, "MSOLID,8,1.5"},
                          {9.0f, "MSOLID,8,2.5"}, {10.0f, "MSOLID,8,2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Depth);
        SCOPED_TRACE(c.Mesh);
        Start();
        int top = -1, bottom = -1;
        Box(&top, &bottom);
        SketchedSection(top, 0, 1, 4, 4, 6, 6);
        AddFeature(OperatorBlindHole, top, c.Depth);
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

} // namespace
