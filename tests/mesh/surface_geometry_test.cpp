// Surfaces made by the geometry's sweeps, meshed whole: an extruded box and a revolved ring
// sector close up into meshes without cracks, their ruled and revolved sides filled row by
// row and their ends triangulated.
#include <cmath>

#include "geometry/Profile.h"
#include "surface_fixture.h"

namespace {

class SweptSurfaceTest : public SurfaceFixture {
protected:
    // Meshes every surface of the part, as the whole-part command does. Returns the number of
    // surfaces that made elements.
    static int MeshWholePart(int kind)
    {
        SingleSurfaceMeshFlag = 0;
        int meshed = 0;
        for (int s = 0; s < SurfaceCount; ++s) {
            const int before = ElementCount;
            EXPECT_EQ(MeshSurface(s, kind), 1) << "surface " << s << " code " << MeshErrorCode;
            meshed += ElementCount > before;
        }
        return meshed;
    }

    // A closed surface mesh: every element edge is shared by exactly two elements.
    static void ExpectClosedMesh()
    {
        std::map<std::pair<int, int>, int> edges;
        for (int e = 0; e < ElementCount; ++e) {
            const std::vector<int> ring = CornerRing(e);
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const int p = ring[k], q = ring[(k + 1) % ring.size()];
                ++edges[{std::min(p, q), std::max(p, q)}];
            }
        }
        int open = 0;
        for (const auto& [edge, count] : edges)
            open += count != 2;
        EXPECT_EQ(open, 0);
        EXPECT_EQ(DistinctPositions(), NodeCount);
    }
};

} // namespace

TEST_F(SweptSurfaceTest, ExtrudedBoxClosesUp)
{
    const int profile = Surface({PlaneLoop({{0, 0}, {4, 0}, {4, 3}, {0, 3}})});
    const float up[3] = {0, 0, 1};
    ASSERT_EQ(ExtrudeSolid(profile, up, 2.0f, GeneratorProfileExtrusion), 1);
    ASSERT_EQ(SurfaceCount, 6);
    int sides = 0;
    for (int s = 0; s < SurfaceCount; ++s)
        sides += SurfaceTable[s].Kind == SurfaceKindExtrusionSide;
    ASSERT_EQ(sides, 4);
    EXPECT_EQ(MeshWholePart(4), 6);
    ExpectClosedMesh();
    // The sides are structured: 4 x 2 and 3 x 2 cells of quadrilaterals, twice each.
    int quads = 0;
    for (int s = 0; s < SurfaceCount; ++s)
        if (SurfaceTable[s].Kind == SurfaceKindExtrusionSide)
            for (int i = 0; i < SurfaceTable[s].ElementCount; ++i)
                quads += ElementTable[ListPoolWords(SurfaceTable[s].ElementList)[i]].NodeCount == 4;
    EXPECT_EQ(quads, 2 * (4 * 2 + 3 * 2));
}

TEST_F(SweptSurfaceTest, RevolvedSectorClosesUpOnItsArcs)
{
    // A 1 x 1 square at 2 <= x <= 3 turned a quarter turn about the y axis.
    const int profile = Surface({PlaneLoop({{2, 0}, {3, 0}, {3, 1}, {2, 1}})});
    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    MeshLength = 0.5f;
    ASSERT_EQ(RevolveSolid(profile, a, b, float(M_PI / 2), GeneratorProfileRevolution), 1);
    int revolved = 0;
    for (int s = 0; s < SurfaceCount; ++s)
        revolved += SurfaceTable[s].Kind == SurfaceKindRevolutionSide;
    ASSERT_EQ(revolved, 4); // the two cylinders and the two flat rings
    EXPECT_EQ(MeshWholePart(3), SurfaceCount);
    ExpectClosedMesh();
    // Every node lies in the swept quarter, between the radii 2 and 3.
    for (int i = 0; i < NodeCount; ++i) {
        const double r = std::hypot(NodeTable[i].X, NodeTable[i].Z);
        EXPECT_GT(r, 2.0 - 1e-4);
        EXPECT_LT(r, 3.0 + 1e-4);
        EXPECT_GT(NodeTable[i].Y, -1e-5f);
        EXPECT_LT(NodeTable[i].Y, 1.0f + 1e-5f);
    }
}
