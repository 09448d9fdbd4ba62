// The brick mesher on revolved volumes made by the geometry's own revolution: the right-angle
// limit of bricks and its notice, the division counts, profiles touching the axis, and the
// volume of the swept ring (closed form: the sector of an annulus, V = phi/2 (R2^2 - R1^2) H,
// approached by the chords of the divisions).
#include <cmath>

#include "brick_fixture.h"
#include "platform/ui/ui.h"
#include "shell/Dispatcher.h"

namespace {

using bricktest::BrickTest;

// Volume of the polyhedron that n chords make of a sector phi of the annulus r1..r2, height h.
double ChordSector(double r1, double r2, double h, double phi, int n)
{
    return n * 0.5 * std::sin(phi / n) * (r2 * r2 - r1 * r1) * h;
}

TEST_F(BrickTest, RightAngleLimitOfBricks)
{
    Polygon({{2, 0}, {3, 0}, {3, 1}, {2, 1}});
    Revolve(0, M_PI / 2);
    ASSERT_EQ(VolumeCount, 1);
    ASSERT_TRUE(IsRevolvedVolumeKind(VolumeTable[0].Kind));
    struct Case {
        float Stored;
        int Bricks;
    };
    const Case cases[] = {
        {1.57079635f, 1},   // exactly the limit, as stored
        {-3.0f, 1},         // compared signed: a negative turn passes
        {1.5707965f, 0},    // the next float up
        {3.1415927f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        VolumeTable[0].SweepValue = c.Stored;
        ui::ClearRecord();
        EXPECT_EQ(CheckBrickMeshable(8), c.Bricks);
        EXPECT_EQ(ui::FindRecord("It cannot be meshed as BRICK element, now it's Tetra4.") >= 0, c.Bricks == 0);
        EXPECT_EQ(CheckBrickMeshable(4), 1);
        EXPECT_EQ(CheckBrickMeshable(10), 1);
    }
}

TEST_F(BrickTest, RevolutionBeyondARightAngleIsMeshedWithTetrahedra)
{
    // The profile runs clockwise, so the turn is stored positive (the check compares it
    // signed).
    Polygon({{2, 0}, {2, 1}, {3, 1}, {3, 0}});
    Revolve(0, M_PI);
    ASSERT_GT(VolumeTable[0].SweepValue, 3.0f);
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    EXPECT_GE(ui::FindRecord("SOLID Mesh"), 0);
    ASSERT_GT(ElementCount, 0);
    for (int e = 0; e < ElementCount; ++e)
        EXPECT_EQ(ElementTable[e].TypeCode, ElementTypeTetra);
    const auto v = SumVolumes();
    EXPECT_EQ(v.Others, 0);
    // Columns at different radii turn in different steps, so the exact chord volume of one
    // count does not apply: the total lies between the chord polyhedron of the coarsest
    // columns and the true sector.
    const double exact = M_PI / 2 * (9.0 - 4.0);
    EXPECT_LT(std::fabs(v.Total), exact * (1 + 1e-5));
    EXPECT_GT(std::fabs(v.Total), ChordSector(2, 3, 1, M_PI, RevolveDivisions(M_PI, 2.0)) * (1 - 1e-5));
    EXPECT_EQ(UnusedNodes(), 0);
}

TEST_F(BrickTest, RevolvedBricksFillTheChordSector)
{
    Polygon({{2, 0}, {3, 0}, {3, 1}, {2, 1}});
    Revolve(0, M_PI / 2);
    MeshLength = 0.5f;
    ASSERT_EQ(RunCommand("MSOLID,8,0.5"), 1) << MeshErrorCode;
    for (int e = 0; e < ElementCount; ++e)
        ASSERT_EQ(ElementTable[e].TypeCode, ElementTypeBrick);
    const auto v = SumVolumes();
    // Every column turns in the count of the outer radius, so the bricks are exactly the
    // chord polyhedron of that count (the faces are plane: the columns of one layer lie in
    // one half-plane through the axis).
    const int n = RevolveDivisions(M_PI / 2, 3.0);
    EXPECT_EQ(n, 10); // trunc(pi/2 * 3 / 0.5 + 1.5)
    EXPECT_NEAR(std::fabs(v.Total), ChordSector(2, 3, 1, M_PI / 2, n), 1e-4);
    EXPECT_GT(v.Smallest * (v.Total > 0 ? 1 : -1), 0.0) << "every brick turns the same way";
    EXPECT_EQ(UnusedNodes(), 0);
    EXPECT_EQ(CoincidentNodes(), 0);
    // The top is the profile itself: its nodes lie in the plane z = 0.
    const SurfaceRecord& top = SurfaceTable[VolumeTable[0].Surfaces[0]];
    ASSERT_GT(top.NodeCount, 0);
    for (int32_t node : Words(top.NodeList, top.NodeCount))
        EXPECT_NEAR(NodeTable[node].Z, 0.0f, 1e-5f);
}

TEST_F(BrickTest, RevolutionDivisions)
{
    MeshLength = 1.0f;
    struct Case {
        double Degrees, Radius;
        int Divisions;
    };
    const Case cases[] = {
        {90, 0.01, 2}, {180, 0.01, 3}, {270, 0.01, 4}, {360, 0.01, 4},
        {125, 0.01, 2}, {127, 0.01, 3}, {233, 0.01, 3}, {235, 0.01, 4},
        {90, 4.0, 7},  // trunc(pi/2 * 4 + 1.5)
        {-180, 0.01, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RevolveDivisions(c.Degrees * M_PI / 180, c.Radius), c.Divisions) << c.Degrees << " " << c.Radius;
}

TEST_F(BrickTest, ProfileTouchingTheAxisFansAroundIt)
{
    // A 1 x 1 square on the y axis, a quarter turn: its nodes on the axis get no column.
    Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Revolve(0, M_PI / 2);
    MeshLength = 0.5f;
    const std::array<int, 3> base = BaseMeshCounts(VolumeTable[0].Surfaces[1], 3);
    int onAxis = 0;
    for (int i = 0; i < NodeCount; ++i)
        onAxis += std::hypot(NodeTable[i].X, NodeTable[i].Z) < 1e-5;
    ASSERT_GT(onAxis, 0);
    ResetModel();
    Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Revolve(0, M_PI / 2);
    ASSERT_EQ(RunCommand("MSOLID,4,0.5"), 1) << MeshErrorCode;
    int onAxisAfter = 0;
    for (int i = 0; i < NodeCount; ++i)
        onAxisAfter += std::hypot(NodeTable[i].X, NodeTable[i].Z) < 1e-5;
    EXPECT_EQ(onAxisAfter, onAxis) << "a node on the axis got a column";
    EXPECT_EQ(CoincidentNodes(), 0);
    EXPECT_GT(NodeCount, base[0]);
    const auto v = SumVolumes();
    EXPECT_EQ(v.Others, 0);
    // Every tetrahedron has some volume, all turn the same way, and together they stay
    // within the quarter cylinder (pi/4 r^2 h) and above its coarsest chord polyhedron.
    const double sign = v.Total > 0 ? 1 : -1;
    EXPECT_GT(v.Smallest * sign, -1e-9);
    for (int e = 0; e < ElementCount; ++e)
        EXPECT_GT(sign * TetVolume(ElementTable[e].Nodes), 1e-7) << e;
    EXPECT_LT(std::fabs(v.Total), M_PI / 4 * (1 + 1e-5));
    EXPECT_GT(std::fabs(v.Total), ChordSector(0, 1, 1, M_PI / 2, 2) * (1 - 1e-5));
    // The tetrahedra at an axis node fan around it: several share it.
    std::vector<int> uses(std::size_t(NodeCount), 0);
    for (int e = 0; e < ElementCount; ++e)
        for (int i = 0; i < 4; ++i)
            ++uses[std::size_t(ElementTable[e].Nodes[i])];
    for (int i = 0; i < NodeCount; ++i)
        if (std::hypot(NodeTable[i].X, NodeTable[i].Z) < 1e-5) {
            EXPECT_GE(uses[std::size_t(i)], 2) << "axis node " << i;
        }
}

} // namespace

namespace {

using bricktest::BrickTest;

// A full turn ends on the profile it started from: the sweep leaves the seam's nodes twice
// (the mesher merges no nodes), and MERGE closes it.
TEST_F(BrickTest, FullTurnClosesOnItsSeamWithMerge)
{
    for (int merge : {0, 1}) {
        SCOPED_TRACE(merge);
        ResetModel();
        SeamMergeFlag = merge;
        Polygon({{2, 0}, {2, 1}, {3, 1}, {3, 0}});
        Revolve(0, 2 * M_PI);
        ASSERT_EQ(RunCommand("MSOLID,4,0.5"), 1) << MeshErrorCode;
        const int seam = SurfaceTable[VolumeTable[0].Surfaces[1]].NodeCount;
        EXPECT_EQ(CoincidentNodes(), seam);
        ASSERT_EQ(RunCommand("MERGE,0.001"), 1);
        EXPECT_EQ(CoincidentNodes(), 0);
        const auto v = SumVolumes();
        EXPECT_GT(v.Smallest * (v.Total > 0 ? 1 : -1), 0.0);
        EXPECT_LT(std::fabs(v.Total), M_PI * (9.0 - 4.0) * (1 + 1e-5));
        EXPECT_GT(std::fabs(v.Total), ChordSector(2, 3, 1, 2 * M_PI, RevolveDivisions(2 * M_PI, 2.0)) * (1 - 1e-5));
    }
    SeamMergeFlag = 0;
}

} // namespace
