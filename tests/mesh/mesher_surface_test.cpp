// Mesher surfaces against closed forms: a flat patch and a quarter cylinder (rational quadratic
// by linear), corners, derivatives, the last knot, side lengths, the flattening choice and the
// projection of nodes into the surface's parameters.
#include "MeshFixture.h"
#include "mesher_fixture.h"

namespace {

using namespace meshertest;

class MesherSurfaceTest : public MeshFixture {
protected:
    Pool pool;
    void SetUp() override
    {
        MeshFixture::SetUp();
        MesherFree();
        Install(&pool);
        Line(Kp(0, 0), Kp(1, 0)); // the tables need a curve
    }
    void TearDown() override
    {
        MesherFree();
        ResetMesherSources();
        ResetMesherFlatten();
        MeshFixture::TearDown();
    }
    void Load()
    {
        ASSERT_EQ(MesherAllocate(), 1);
        ASSERT_EQ(LoadMesherTables(), 1);
    }
};

TEST_F(MesherSurfaceTest, CornersAndTheCylinderClosedForm)
{
    // Closed form: the quarter cylinder x^2 + y^2 = R^2, 0 <= z <= H; the corners of the
    // normalized square are its corner points. Tolerance 1e-5 relative.
    const double R = 2.0, H = 3.0;
    const int n = AddQuarterCylinder(pool, R, H);
    Load();
    const MesherSurfaceGeometry* s = MesherSurfaceOf(n);
    ASSERT_NE(s, nullptr);
    float p[3];
    EvalMesherSurface(s, 1, 0.0, 0.0, p, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[0], R, 1e-6);
    EXPECT_NEAR(p[1], 0.0, 1e-6);
    EXPECT_NEAR(p[2], 0.0, 1e-6);
    EvalMesherSurface(s, 1, 1.0, 1.0, p, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[0], 0.0, 1e-6);
    EXPECT_NEAR(p[1], R, 1e-6);
    EXPECT_NEAR(p[2], H, 1e-6);
    for (double u = 0.0; u <= 1.0; u += 0.125)
        for (double v = 0.0; v <= 1.0; v += 0.25) {
            EvalMesherSurface(s, 1, u, v, p, nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NEAR(std::hypot(p[0], p[1]) / R, 1.0, 1e-6);
            EXPECT_NEAR(p[2], v * H, 1e-5);
        }
}

TEST_F(MesherSurfaceTest, DerivativesMatchFiniteDifferences)
{
    // A doubly curved rational patch: the cylinder's net with a raised, heavier middle row.
    const std::vector<float> arc = ArcNet(2.0, M_PI / 2);
    std::vector<float> pts;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            pts.insert(pts.end(), {arc[std::size_t(4 * i)], arc[std::size_t(4 * i + 1)],
                                   float(j * 1.5 + (j == 1 && i == 1 ? 0.8 : 0.0)),
                                   arc[std::size_t(4 * i + 3)] * (j == 1 ? 1.3f : 1.0f)});
    const int n = AddSurface(pool, 2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, pts);
    Load();
    const MesherSurfaceGeometry* s = MesherSurfaceOf(n);
    // Differences of f32 points: steps of 1e-3 for the slopes, 1e-2 for the curvatures.
    const double h = 1e-3, k = 1e-2;
    auto P = [&](double u, double v, int c) {
        float p[3];
        EvalMesherSurface(s, 0, u, v, p, nullptr, nullptr, nullptr, nullptr, nullptr);
        return double(p[c]);
    };
    for (double u : {0.2, 0.5, 0.8})
        for (double v : {0.3, 0.6}) {
            float p[3], pu[3], pv[3], puv[3], puu[3], pvv[3];
            EvalMesherSurface(s, 0, u, v, p, pu, pv, puv, puu, pvv);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(pu[c], (P(u + h, v, c) - P(u - h, v, c)) / (2 * h), 2e-3);
                EXPECT_NEAR(pv[c], (P(u, v + h, c) - P(u, v - h, c)) / (2 * h), 2e-3);
                EXPECT_NEAR(puu[c], (P(u + k, v, c) - 2 * P(u, v, c) + P(u - k, v, c)) / (k * k),
                            1e-2);
                EXPECT_NEAR(pvv[c], (P(u, v + k, c) - 2 * P(u, v, c) + P(u, v - k, c)) / (k * k),
                            1e-2);
                EXPECT_NEAR(puv[c],
                            (P(u + k, v + k, c) - P(u + k, v - k, c) - P(u - k, v + k, c)
                             + P(u - k, v - k, c)) / (4 * k * k),
                            1e-2);
            }
        }
}

TEST_F(MesherSurfaceTest, TheLastKnotFallsIntoTheLastSpan)
{
    // Degree 1 in u with three spans and knots over [0, 3]: at u = 3 the point is the last
    // control point (a last span taken as empty would give the origin).
    std::vector<float> pts;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            pts.insert(pts.end(), {float(i * i), float(j), 1.0f, 1.0f});
    const int n = AddSurface(pool, 1, 1, {0, 0, 1, 2, 3, 3}, {0, 0, 1, 1}, pts);
    Load();
    const MesherSurfaceGeometry* s = MesherSurfaceOf(n);
    float p[3] = {0, 0, 0};
    EvalMesherSurface(s, 0, 3.0, 1.0, p, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[0], 9.0, 1e-6);
    EXPECT_NEAR(p[1], 1.0, 1e-6);
    EvalMesherSurface(s, 0, 1.5, 0.0, p, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[0], 2.5, 1e-6); // halfway between control points 1 and 4
    // Normalized and own parameters convert both ways.
    const float own[2] = {2.25f, 0.5f};
    float norm[2], back[2];
    NormalizeSurfaceParams(norm, own, 0, s);
    EXPECT_NEAR(norm[0], 0.75, 1e-6);
    NormalizeSurfaceParams(back, norm, 1, s);
    EXPECT_NEAR(back[0], 2.25, 1e-6);
    EXPECT_NEAR(back[1], 0.5, 1e-6);
}

TEST_F(MesherSurfaceTest, AnotherKindIsLeftAlone)
{
    MesherSurfaceGeometry other = {};
    other.Kind = 44;
    float p[3] = {7, 7, 7};
    EXPECT_EQ(EvalMesherSurface(&other, 1, 0.5, 0.5, p, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(p[0], 7.0f);
    double l[6];
    EXPECT_EQ(SurfaceLineLengths(l, &other), 0);
    EXPECT_EQ(MapMeshRegion(1, 1, 0, nullptr, 1.0, &other), 0);
}

int UniformCalls, DistortedCalls;
int CountUniform(int, int, int, const int32_t*, const double*, const MesherSurfaceGeometry*)
{
    ++UniformCalls;
    return 1;
}
int CountDistorted(int, int, int, const int32_t*, const double*, const MesherSurfaceGeometry*)
{
    ++DistortedCalls;
    return 1;
}

TEST_F(MesherSurfaceTest, SideLengthsChooseTheFlattening)
{
    // Closed form: a flat 4 x 2 rectangle has sides 4, 2, 4, 2 and mid-lines 4, 2; a patch with
    // one side collapsed to a point has side 0 of length 0 and needs the distorted transform.
    const float rect[4][3] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}};
    const float fan[4][3] = {{0, 0, 0}, {0, 0, 0}, {-2, 3, 0}, {2, 3, 0}};
    const int a = AddFlatPatch(pool, rect);
    const int b = AddFlatPatch(pool, fan);
    Load();
    double l[6];
    ASSERT_EQ(SurfaceLineLengths(l, MesherSurfaceOf(a)), 1);
    const double want[6] = {4, 2, 4, 2, 4, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(l[i], want[i], 1e-5) << i;
    EXPECT_EQ(NeedsDistortedFlattening(l), 0);
    SurfaceLineLengths(l, MesherSurfaceOf(b));
    EXPECT_NEAR(l[0], 0.0, 1e-6);
    EXPECT_EQ(NeedsDistortedFlattening(l), 1);

    MesherFlatten = {CountUniform, CountDistorted};
    UniformCalls = DistortedCalls = 0;
    EXPECT_EQ(MapMeshRegion(0, 1, 0, nullptr, 1.0, MesherSurfaceOf(a)), 1);
    EXPECT_EQ(UniformCalls, 1);
    EXPECT_EQ(MapMeshRegion(0, 1, 0, nullptr, 1.0, MesherSurfaceOf(b)), 1);
    EXPECT_EQ(DistortedCalls, 1);
    const double ratios[][6] = {{1, 1, 1, 1, 4.01, 1}, {1, 1, 1, 1, 1, 0.249}, {1, 1, 1, 1, 1, 1}};
    EXPECT_EQ(NeedsDistortedFlattening(ratios[0]), 1);
    EXPECT_EQ(NeedsDistortedFlattening(ratios[1]), 1);
    EXPECT_EQ(NeedsDistortedFlattening(ratios[2]), 0);
}

TEST_F(MesherSurfaceTest, NodesOnTheSurfaceGetParametersThatReproduceThem)
{
    const int n = AddQuarterCylinder(pool, 2.0, 3.0);
    Load();
    const MesherSurfaceGeometry* s = MesherSurfaceOf(n);
    const double size = 0.5;
    std::vector<int32_t> list;
    std::vector<std::array<float, 3>> where;
    int k = 0;
    for (double a : {0.1, 0.4, 0.77, 1.2, 1.5})
        for (double z : {0.2, 1.7, 2.9}) {
            const float p[3] = {float(2 * std::cos(a)), float(2 * std::sin(a)), float(z)};
            ++k;
            CreateMesherNode(p, k, 0, 0, n, 0, 1, 1);
            list.push_back(k);
            where.push_back({p[0], p[1], p[2]});
        }
    MesherTables.Nodes[3].InUse = 0; // not in use: left as it is
    const float kept = MesherTables.Nodes[3].X;
    ASSERT_EQ(ProjectNodesToSurface(int(list.size()), list.data(), size, s), 1);
    EXPECT_EQ(MesherTables.Nodes[3].X, kept);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == 3)
            continue;
        const MesherNodeRecord& r = MesherTables.Nodes[list[i]];
        EXPECT_EQ(r.Z, where[i][2]); // the third coordinate stays
        float p[3];
        EvalMesherSurface(s, 0, r.X, r.Y, p, nullptr, nullptr, nullptr, nullptr, nullptr);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], where[i][std::size_t(c)], 1000.0 * 0.002 * size) << i;
        float d;
        VecDistance(&d, p, where[i].data(), 3);
        EXPECT_LT(d, 0.002 * size) << i;
    }
}

// A full cylinder of radius R and height 2, closed in u: the nine-point rational circle
// (The NURBS Book, section 7.5) by a line; u = 0 and u = 1 are the seam at angle 0.
int AddCylinder(Pool& pool, double r)
{
    const double c[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    const float s = float(std::sqrt(0.5));
    std::vector<float> pts;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i)
            pts.insert(pts.end(), {float(r * c[i][0]), float(r * c[i][1]), float(2 * j),
                                   i % 2 ? s : 1.0f});
    return AddSurface(pool, 2, 1, {0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f, 1, 1, 1},
                      {0, 0, 1, 1}, pts, 1, 0);
}

TEST_F(MesherSurfaceTest, OnAClosedSurfaceConsecutiveNodesStayOnOneSheet)
{
    const int n = AddCylinder(pool, 1.0);
    Load();
    const MesherSurfaceGeometry* s = MesherSurfaceOf(n);
    auto node = [](int k, double angle) {
        const float p[3] = {float(std::cos(angle)), float(std::sin(angle)), 1.0f};
        CreateMesherNode(p, k, 0, 0, 1, 0, 1, 1);
    };
    // The head stands on the seam: the first pass gives it u = 0, its followers lie near
    // u = 1; the second pass moves the head onto their sheet.
    node(1, 0.0);
    node(2, 6.1);
    node(3, 5.9);
    const int32_t list[3] = {1, 2, 3};
    ASSERT_EQ(ProjectNodesToSurface(3, list, 0.2, s), 1);
    EXPECT_NEAR(MesherTables.Nodes[1].X, 1.0, 1e-3);
    EXPECT_GT(MesherTables.Nodes[2].X, 0.9f);
    EXPECT_GT(MesherTables.Nodes[3].X, 0.9f);
    // A node on the seam after nodes near u = 1 takes u = 1 in the first pass.
    node(4, 6.0);
    node(5, 6.2);
    node(6, 0.0);
    const int32_t after[3] = {4, 5, 6};
    ASSERT_EQ(ProjectNodesToSurface(3, after, 0.2, s), 1);
    EXPECT_NEAR(MesherTables.Nodes[6].X, 1.0, 1e-3);
    // Every node lies where its parameters say.
    for (int k = 1; k <= 6; ++k) {
        const MesherNodeRecord& r = MesherTables.Nodes[k];
        float p[3];
        EvalMesherSurface(s, 0, r.X, r.Y, p, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NEAR(p[2], 1.0, 1e-3) << k;
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-5) << k;
    }
}

} // namespace
