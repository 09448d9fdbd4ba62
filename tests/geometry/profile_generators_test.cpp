// The sweep generators on their own: arcs in a profile, blind holes, sweeps of an existing
// surface and of single curves, and the loop reversal.
#include <cmath>

#include "commands_fixture.h"

namespace geomcmdtest {
namespace {

// These tests call the generators directly and append no operator, so the profile must already be
// in the live tables: the two profile helpers type the geometry, then PlaneSurfaceNormal makes the
// surface from it.
class GeneratorTest : public CommandTest {
protected:
    // A half disc over the x axis (arc from (1, 0) over (0, 1) to (-1, 0), centre after its
    // ends, and the diameter back), made into the live profile surface 0.
    static void HalfDiscProfile()
    {
        ASSERT_EQ(Run("PT,0,1,0,0"), 1);
        ASSERT_EQ(Run("PT,1,-1,0,0"), 1);
        ASSERT_EQ(Run("PT,2,0,1,0"), 1);
        ASSERT_EQ(Run("PT,3,0,0,0"), 1);
        ASSERT_EQ(Run("ARC,0,3,0,1,2,3.14159265,1,0,0,1"), 1);
        ASSERT_EQ(Run("SEG,1,1,0"), 1);
        // The mark is set by hand so that the extrusion has something to carry over to the copied
        // centre.
        KeyPointTable[3].NodeLink = NodeLinkConstruction;
        int surface = -1;
        ASSERT_EQ(PlaneSurfaceNormal(&surface), 1);
        ASSERT_EQ(surface, 0);
    }

    static void SquareProfile(float size = 1.0f)
    {
        TypeSquare(0.0f, size);
        int surface = -1;
        ASSERT_EQ(PlaneSurfaceNormal(&surface), 1);
    }

    // For unit vectors this is the cosine of the angle between them, so a bound of 0.99 allows
    // about 8 degrees.
    static float Dot(const float* a, const float* b)
    {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }
};

TEST_F(GeneratorTest, ArcOfAProfileIsCopiedWithItsConstructionPoints)
{
    HalfDiscProfile();
    float n[3];
    SurfaceNormal(0, n);
    const float up[3] = {0, 0, 1};
    ASSERT_EQ(ExtrudeSolid(0, up, 2.0f, GeneratorProfileExtrusion), 1);
    // All four points are copied, the centre and the arc's middle too: 4 + 4 = 8. The surfaces are
    // the profile, its end copy and one side for each of the two curves.
    EXPECT_EQ(KeyPointCount, 8);
    EXPECT_EQ(SurfaceCount, 4);
    EXPECT_EQ(VolumeCount, 1);
    const CurveRecord& src = CurveTable[0];
    int copy = -1;
    // Curves 0 and 1 are the profile, and the sides of an extrusion are straight lines, so an arc
    // from 2 on is the end copy.
    for (int c = 2; c < CurveCount; ++c)
        if (CurveTable[c].Type == CurveTypeArc)
            copy = c;
    ASSERT_GE(copy, 0);
    const CurveRecord& arc = CurveTable[copy];
    EXPECT_FLOAT_EQ(arc.Radius, src.Radius);
    EXPECT_FLOAT_EQ(arc.Angle, src.Angle);
    // The sweep follows the profile's normal even when the given direction points against it, so
    // the expected sign comes from n and not from up.
    EXPECT_FLOAT_EQ(KeyPointTable[arc.ArcCentre].Z, n[2] > 0 ? 2.0f : -2.0f);
    EXPECT_EQ(KeyPointTable[arc.ArcCentre].NodeLink, NodeLinkConstruction);
    EXPECT_EQ(KeyPointTable[arc.ArcFirstEnd].NodeLink, NodeLinkNone);
    // The side surface of the arc is swept from it.
    bool found = false;
    // Source is a curve number on a side surface but a surface number on an end face, so Kind has
    // to be tested with it.
    for (int s = 2; s < SurfaceCount; ++s)
        found = found || (SurfaceTable[s].Source == 0 && SurfaceTable[s].Kind == SurfaceKindExtrusionSide);
    EXPECT_TRUE(found);
}

TEST_F(GeneratorTest, RevolvedArcKeepsItsTurningSense)
{
    HalfDiscProfile();
    // Shift the half disc off the axis so the revolution is a ring.
    for (int k = 0; k < KeyPointCount; ++k)
        KeyPointTable[k].X += 3.0f;
    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    ASSERT_EQ(RevolveSolid(0, a, b, static_cast<float>(M_PI / 3), GeneratorProfileRevolution), 1);
    const CurveRecord& src = CurveTable[0];
    const CurveRecord* copy = nullptr;
    for (int c = 2; c < CurveCount; ++c) {
        const CurveRecord& r = CurveTable[c];
        // The arcs swept by the ends at x = 4 and x = 2 have those distances as radii, so radius 1
        // singles out the turned copy of the profile's arc.
        if (r.Type == CurveTypeArc && std::fabs(r.Radius - src.Radius) < 1e-5)
            copy = &r;
    }
    ASSERT_NE(copy, nullptr);
    // The copy's normal is the source's normal turned with it: still perpendicular to y.
    EXPECT_NEAR(copy->Normal[1], 0.0f, 1e-5);
    EXPECT_NEAR(std::hypot(copy->Normal[0], copy->Normal[2]), 1.0, 1e-5);
    EXPECT_FLOAT_EQ(copy->Angle, src.Angle);
    // Height along y does not count towards the distance from the axis, so it is set to 0. The
    // first end was moved from x = 1 to x = 4 and must still be 4 away after the turn.
    const float r1[3] = {KeyPointTable[copy->ArcFirstEnd].X, 0, KeyPointTable[copy->ArcFirstEnd].Z};
    EXPECT_NEAR(std::hypot(r1[0], r1[2]), 4.0, 1e-4);
}

TEST_F(GeneratorTest, BlindHoleFacesPointIntoTheHole)
{
    SquareProfile();
    const float up[3] = {0, 0, 1};
    ASSERT_EQ(ExtrudeSolid(0, up, 2.0f, GeneratorProfileExtrusion), 1);
    float solidNormals[6][3];
    // Surface 0 is the profile itself and is left out here and in the comparison below, so row 0
    // is neither filled nor read.
    for (int s = 1; s < 6; ++s)
        SurfaceNormal(s, solidNormals[s]);
    ASSERT_EQ(ResetModelTables(), 1);
    SquareProfile();
    ASSERT_EQ(ExtrudeSolid(0, up, 2.0f, GeneratorBlindHole), 1);
    EXPECT_EQ(VolumeTable[0].Kind, 13);
    EXPECT_EQ(SolidTable[0].Kind, 13);
    // Comparing by number works because both modes build their faces in the same order; only the
    // sense of each face differs.
    for (int s = 1; s < 6; ++s) {
        float n[3];
        SurfaceNormal(s, n);
        EXPECT_LT(Dot(n, solidNormals[s]), -0.99f) << s;
    }
}

TEST_F(GeneratorTest, ExistingSurfaceSweptInPlaceIntoAVolume)
{
    SquareProfile();
    const float up[3] = {0, 0, 1};
    ASSERT_EQ(ExtrudeSolid(0, up, 2.0f, GeneratorProfileExtrusion), 1);
    float n[3];
    SurfaceNormal(1, n);
    // Surface 1 is the end face of the first solid. It becomes the start face of the new volume
    // without being copied, so the sweep adds 4 key points (8 + 4 = 12) and surfaces 6 to 10.
    ASSERT_EQ(ExtrudeSurfaceVolume(1, n, 3.0f, GeneratorSurfaceExtrusion), 1);
    ASSERT_EQ(VolumeCount, 2);
    const VolumeRecord& v = VolumeTable[1];
    EXPECT_EQ(v.Kind, VolumeKindExtruded26);
    EXPECT_EQ(v.OwnerSolid, 1);
    ASSERT_EQ(v.SurfaceCount, 6);
    EXPECT_EQ(v.Surfaces[0], 1);
    EXPECT_EQ(v.Surfaces[1], 6);
    EXPECT_EQ(v.Surfaces[5], 10);
    EXPECT_EQ(SurfaceTable[6].Source, 1);
    EXPECT_EQ(SurfaceTable[6].Kind, SurfaceKindExtrusionEnd);
    EXPECT_EQ(KeyPointCount, 12);
    // The new end face lies 3 further along.
    const LoopRecord& l = LoopTable[SurfaceTable[6].Loops[0]];
    const CurveRecord& c = CurveTable[l.Curves[0]];
    // The first solid ends at height 2 and the second adds 3. The absolute value is taken because
    // the profile's normal may point either way along z.
    EXPECT_NEAR(std::fabs(KeyPointTable[c.FirstKeyPoint].Z), 5.0f, 1e-5);

    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    ASSERT_EQ(RevolveSurfaceVolume(2, a, b, 0.5f, GeneratorSurfaceRevolution), 1);
    EXPECT_EQ(VolumeTable[2].Kind, VolumeKindRevolved27);
    EXPECT_EQ(SurfaceTable[VolumeTable[2].Surfaces[1]].Kind, SurfaceKindRevolutionEnd);
}

TEST_F(GeneratorTest, SingleCurveSweeps)
{
    ASSERT_EQ(Run("PT,0,1,0,0"), 1);
    ASSERT_EQ(Run("PT,1,2,0,0"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    const float up[3] = {0, 0, 2};
    ASSERT_EQ(ExtrudeOneCurve(0, up, 1.5f), 1);
    EXPECT_EQ(SurfaceCount, 1);
    EXPECT_EQ(SolidTable[0].Kind, 1);
    // Key point 3 is the copy of 1. With a direction of length 2 taken as it is, it would lie at 2
    // * 1.5 = 3.
    EXPECT_FLOAT_EQ(KeyPointTable[3].Z, 1.5f); // the direction is normalised
    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    ASSERT_EQ(RevolveOneLine(0, a, b, 1.0f), 1);
    EXPECT_EQ(SolidTable[1].Kind, 36);
    EXPECT_EQ(SurfaceTable[1].Kind, SurfaceKindRevolutionSide);
    EXPECT_EQ(RevolveOneArc(0, a, b, 1.0f), 0); // curve 0 is no arc
    // The refused arc sweep must not leave a solid record behind.
    EXPECT_EQ(SolidCount, 2);
}

TEST_F(GeneratorTest, LoopReversal)
{
    struct Case {
        std::vector<int> Curves, Reversed;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{7}, {7}},
    };
    for (const Case& c : cases) {
        // The loop is written straight into slot 0 with curve numbers that no command in this test
        // has made, so this part checks the order and the flag alone.
        LoopRecord l{};
        l.CurveCount = static_cast<int>(c.Curves.size());
        for (std::size_t i = 0; i < c.Curves.size(); ++i)
            l.Curves[i] = c.Curves[i];
        l.Direction = 1;
        LoopTable[0] = l;
        LoopCount = 1;
        ReverseLoop(0);
        for (std::size_t i = 0; i < c.Reversed.size(); ++i)
            EXPECT_EQ(LoopTable[0].Curves[i], c.Reversed[i]);
        EXPECT_EQ(LoopTable[0].Direction, 0);
    }
    // A square whose last side runs against the others: the reversed loop still runs the
    // other way round, so its normal flips.
    ASSERT_EQ(ResetModelTables(), 1);
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,1,1,0"), 1);
    ASSERT_EQ(Run("PT,3,0,1,0"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(Run("SEG,1,1,2"), 1);
    ASSERT_EQ(Run("SEG,2,2,3"), 1);
    ASSERT_EQ(Run("SEG,3,0,3"), 1);
    ASSERT_EQ(Run("BD,0,4,0,1,2,3"), 1);
    LoopTable[0].Direction = 1;
    float before[3], after[3];
    ASSERT_EQ(BoundaryNormal(before, 0), 1);
    ReverseLoop(0);
    EXPECT_EQ(LoopTable[0].Curves[0], 3);
    // Direction tells whether the first curve is walked forward. The reversed list starts with
    // curve 3, which runs from 0 to 3, so walking it forward gives 0, 3, 2, 1: already the
    // opposite way round. Clearing the flag here would undo the reversal.
    EXPECT_EQ(LoopTable[0].Direction, 1);
    ASSERT_EQ(BoundaryNormal(after, 0), 1);
    EXPECT_LT(Dot(before, after), -0.99f);
    // A second reversal must bring back the first walk, and with it the first normal.
    ReverseLoop(0);
    ASSERT_EQ(BoundaryNormal(after, 0), 1);
    EXPECT_GT(Dot(before, after), 0.99f);

    // The limit applies to the magnitude and is strict: 4e-5 and -4.9e-5 become 0, while 5e-5
    // itself is kept.
    float v[3] = {4e-5f, -4.9e-5f, 5e-5f};
    SnapTinyComponents(v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 5e-5f);
}

} // namespace
} // namespace geomcmdtest
