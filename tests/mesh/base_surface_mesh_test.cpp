// Surfaces on a base surface: the services that name and unroll their parts, and the meshing of
// a cylinder side (with and without a pipe on it) and of a pipe side by unrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "geometry/History.h"
#include "mesh/mesh.h"

namespace {

using meshtest::MeshCommandTest;
using meshtest::TableImage;

constexpr uint16_t NoSurface = 0xFFFF;

// The geometry tables as bytes, with the words the meshing may change cleared (node links,
// mesh states, node and element lists, surface status).
struct GeometryImage {
    std::string KeyPoints, Curves, Loops, Surfaces, Solids, Features, Volumes;
    int Counts[7];

    template <class T>
    static std::string Bytes(const T* p, int n)
    {
        return std::string(reinterpret_cast<const char*>(p), sizeof(T) * std::size_t(n));
    }
    static GeometryImage Take()
    {
        GeometryImage g;
        std::vector<KeyPointRecord> k(KeyPointTable, KeyPointTable + KeyPointCount);
        for (auto& r : k)
            r.NodeLink = 0;
        std::vector<CurveRecord> c(CurveTable, CurveTable + CurveCount);
        for (auto& r : c)
            r.State = 0, r.NodeCount = r.NodeList = r.ElementCount = r.ElementList = 0;
        std::vector<SurfaceRecord> s(SurfaceTable, SurfaceTable + SurfaceCount);
        for (auto& r : s)
            r.Status = 0, r.NodeCount = r.NodeList = r.ElementCount = r.ElementList = r.MeshSetting2 = 0;
        g.KeyPoints = Bytes(k.data(), KeyPointCount);
        g.Curves = Bytes(c.data(), CurveCount);
        g.Surfaces = Bytes(s.data(), SurfaceCount);
        g.Loops = Bytes(LoopTable, LoopCount);
        g.Solids = Bytes(SolidTable, SolidCount);
        g.Features = Bytes(FeatureTable, FeatureCount);
        g.Volumes = Bytes(VolumeTable, VolumeCount);
        const int counts[7] = {KeyPointCount, CurveCount, LoopCount, SurfaceCount,
                               SolidCount,    FeatureCount, VolumeCount};
        std::memcpy(g.Counts, counts, sizeof counts);
        return g;
    }
};

void ExpectSameGeometry(const GeometryImage& a, const GeometryImage& b)
{
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a.Counts[i], b.Counts[i]) << "count " << i;
    EXPECT_TRUE(a.KeyPoints == b.KeyPoints) << "key points differ";
    EXPECT_TRUE(a.Curves == b.Curves) << "curves differ";
    EXPECT_TRUE(a.Loops == b.Loops) << "loops differ";
    EXPECT_TRUE(a.Surfaces == b.Surfaces) << "surfaces differ";
    EXPECT_TRUE(a.Solids == b.Solids) << "solids differ";
    EXPECT_TRUE(a.Features == b.Features) << "features differ";
    EXPECT_TRUE(a.Volumes == b.Volumes) << "volumes differ";
}

class BaseSurfaceTest : public MeshCommandTest {
protected:
    void SetUp() override
    {
        MeshCommandTest::SetUp();
        ResetBaseSurfaceMesh();
        MeshLength = 1.0f;
        SingleSurfaceMeshFlag = 1;
    }

    // The key points and curves of a cylinder side about the z axis.
    struct Side {
        int Surface, Volume, Bottom, Top;
        int Arc, Up, TopArc, Back; // the outer loop c0..c3
        int S, E, A, B;            // arc start and end, their partners at the top
    };

    static int Construction(double x, double y, double z)
    {
        const int k = Kp(x, y, z);
        KeyPointTable[k].NodeLink = NodeLinkConstruction;
        return k;
    }

    static int RealArc(int s, int e, int m, int centre, double r, double sweep, const float* normal)
    {
        CurveRecord& c = CurveTable[CurveCount];
        c.Type = CurveTypeArc;
        c.ArcFirstEnd = s;
        c.ArcSecondEnd = e;
        c.ArcMiddle = m;
        c.ArcCentre = centre;
        c.Radius = float(r);
        c.Angle = float(sweep);
        for (int d = 0; d < 3; ++d)
            c.Normal[d] = normal[d];
        return CurveCount++;
    }

    static int Solid(double value)
    {
        SolidRecord& s = SolidTable[SolidCount];
        s.Kind = 1;
        s.Value = float(value);
        return SolidCount++;
    }

    static int Pipe(int placedOn)
    {
        FeatureRecord& f = FeatureTable[FeatureCount];
        f.Kind = 15;
        f.FirstSurface = f.FirstSurfacePlusOne = f.SecondPickedSurface = NoSurface;
        f.PickedSurface = uint16_t(placedOn);
        return FeatureCount++;
    }

    // The side of an extrusion of the arc of radius r and sweep theta (from the x axis) by h,
    // with its volume (end face, base face, side) and the faces' normals along z.
    static Side CylinderSide(double r, double theta, double h)
    {
        Side s{};
        const float up[3] = {0, 0, 1};
        const int o0 = Construction(0, 0, 0), o1 = Construction(0, 0, h);
        s.S = Kp(r, 0, 0);
        s.E = Kp(r * std::cos(theta), r * std::sin(theta), 0);
        const int m0 = Kp(r * std::cos(theta / 2), r * std::sin(theta / 2), 0);
        s.A = Kp(r, 0, h);
        s.B = Kp(r * std::cos(theta), r * std::sin(theta), h);
        const int m1 = Kp(r * std::cos(theta / 2), r * std::sin(theta / 2), h);
        s.Arc = RealArc(s.S, s.E, m0, o0, r, theta, up);
        s.Up = Line(s.E, s.B);
        s.TopArc = RealArc(s.A, s.B, m1, o1, r, theta, up);
        s.Back = Line(s.S, s.A);
        const int solid = Solid(h);
        s.Bottom = Surface({});
        s.Top = Surface({});
        SurfaceTable[s.Bottom].Normal[2] = 1.0f;
        SurfaceTable[s.Top].Normal[2] = 1.0f;
        s.Surface = Surface({Loop({s.Arc, s.Up, s.TopArc, s.Back})});
        SurfaceRecord& side = SurfaceTable[s.Surface];
        side.Kind = SurfaceKindExtrusionSide;
        side.OwnerSolid = int16_t(solid);
        side.Source = int16_t(s.Arc);
        VolumeRecord& v = VolumeTable[VolumeCount];
        v.Kind = VolumeKindExtruded;
        v.BaseSurface = s.Bottom;
        v.SweepValue = float(h);
        v.SurfaceCount = 3;
        v.Surfaces[0] = s.Top;
        v.Surfaces[1] = s.Bottom;
        v.Surfaces[2] = s.Surface;
        s.Volume = VolumeCount++;
        return s;
    }

    // A key point on the cylinder of radius r at angle a and height z, with its pipe words.
    static int OnCylinder(double r, double a, double z)
    {
        const int k = Kp(r * std::cos(a), r * std::sin(a), z);
        KeyPointTable[k].PipeRadius = float(r);
        KeyPointTable[k].PipeAngle = float(a);
        KeyPointTable[k].PipeHeight = float(z);
        return k;
    }

    // A pipe of radius rho on the side, centred at the unrolled point (xc, zc): its volume's
    // end face is bounded by four arcs on the cylinder. Returns the volume.
    static int PipeOnSide(const Side& side, double r, double xc, double zc, double rho,
                          std::vector<int>* arcs)
    {
        int corner[4], middle[4];
        for (int i = 0; i < 4; ++i) {
            const double q = i * M_PI / 2, m = q + M_PI / 4;
            corner[i] = OnCylinder(r, (xc + rho * std::cos(q)) / r, zc + rho * std::sin(q));
            middle[i] = OnCylinder(r, (xc + rho * std::cos(m)) / r, zc + rho * std::sin(m));
        }
        const int centre = Construction(r * std::cos(xc / r), r * std::sin(xc / r), zc);
        const float radial[3] = {float(std::cos(xc / r)), float(std::sin(xc / r)), 0};
        std::vector<int> c;
        for (int i = 0; i < 4; ++i)
            c.push_back(RealArc(corner[i], corner[(i + 1) % 4], middle[i], centre, rho, M_PI / 2, radial));
        const int end = Surface({Loop({c[0], c[1], c[2], c[3]})});
        VolumeRecord& v = VolumeTable[VolumeCount];
        v.Kind = VolumeKindNotBrick15;
        v.BaseSurface = side.Surface;
        v.SweepValue = 2.0f;
        v.SurfaceCount = 1;
        v.Surfaces[0] = end;
        Pipe(side.Surface);
        if (arcs)
            *arcs = c;
        return VolumeCount++;
    }

    // Area of the elements from `first` on, each corner polygon split into a fan of triangles.
    static double ElementArea(int first)
    {
        double sum = 0.0;
        for (int e = first; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            const int n = r.NodeCount == 8 ? 4 : (r.NodeCount == 6 ? 3 : r.NodeCount);
            const NodeRecord& p0 = NodeTable[r.Nodes[0]];
            for (int k = 1; k + 1 < n; ++k) {
                const NodeRecord& p = NodeTable[r.Nodes[k]];
                const NodeRecord& q = NodeTable[r.Nodes[k + 1]];
                const double u[3] = {p.X - p0.X, p.Y - p0.Y, p.Z - p0.Z};
                const double v[3] = {q.X - p0.X, q.Y - p0.Y, q.Z - p0.Z};
                const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                     u[0] * v[1] - u[1] * v[0]};
                sum += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            }
        }
        return sum;
    }

    static const float* P(int node) { return &NodeTable[node].X; }
    static double Distance(const float* a, const float* b)
    {
        return std::hypot(double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]);
    }

    static std::vector<int> SurfaceNodes(int surface)
    {
        const SurfaceRecord& s = SurfaceTable[surface];
        const int32_t* l = ListPoolWords(s.NodeList);
        return std::vector<int>(l, l + s.NodeCount);
    }
};

// ---- Services -----------------------------------------------------------------------------------

TEST_F(BaseSurfaceTest, UnrollKeyPointAddsEachSnapshotKeyPointOnce)
{
    Kp(0, 0, 0);
    const int k = OnCylinder(4.0, 0.5, 3.0);
    ASSERT_EQ(SnapshotGeometry(), 1);
    ResetUnrolledKeyPoints();
    const int before = KeyPointCount;
    const int first = UnrollKeyPoint(k);
    EXPECT_EQ(first, before);
    EXPECT_EQ(UnrollKeyPoint(k), first);
    EXPECT_EQ(KeyPointCount, before + 1);
    EXPECT_FLOAT_EQ(KeyPointTable[first].X, 2.0f); // angle x radius
    EXPECT_FLOAT_EQ(KeyPointTable[first].Y, 3.0f); // height
    EXPECT_EQ(KeyPointTable[first].Z, 0.0f);
    EXPECT_EQ(KeyPointTable[first].NodeLink, NodeLinkNone);
    // Another key point gets the next place; indices outside the snapshot are refused.
    EXPECT_EQ(UnrollKeyPoint(0), before + 1);
    EXPECT_EQ(UnrollKeyPoint(-1), -1);
    EXPECT_EQ(UnrollKeyPoint(GeometrySnapshotTables.KeyPointCount), -1);
    EXPECT_EQ(KeyPointCount, before + 2);
    // A full key point table takes nothing more.
    KeyPointCount = KeyPointCapacity;
    ResetUnrolledKeyPoints();
    EXPECT_EQ(UnrollKeyPoint(k), -1);
    EXPECT_EQ(KeyPointCount, KeyPointCapacity);
}

TEST_F(BaseSurfaceTest, LoopSidesAreNamedFromTheArcStart)
{
    const int s = Kp(4, 0), e = Kp(0, 4), a = Kp(4, 0, 6), b = Kp(0, 4, 6);
    const int o = Construction(0, 0, 0);
    const float up[3] = {0, 0, 1};
    const int arc = RealArc(s, e, Kp(2.8, 2.8), o, 4, M_PI / 2, up);
    const int top = RealArc(a, b, Kp(2.8, 2.8, 6), o, 4, M_PI / 2, up);
    struct Case {
        const char* name;
        int c1, c3, sideA, sideB, keyA, keyB;
    };
    // c1 and c3 as lines that start at the arc's start or not.
    const int eb = Line(e, b), sa = Line(s, a), se = Line(s, b), ea = Line(e, a);
    const Case cases[] = {
        {"c3 starts at the arc's start", eb, sa, eb, sa, a, b},
        {"c1 starts at the arc's start", se, ea, ea, se, b, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int loop = Loop({arc, c.c1, top, c.c3});
        int sideA = -1, opposite = -1, sideB = -1, keyA = -1, keyB = -1;
        ASSERT_EQ(LoopSidesFromArc(loop, arc, &sideA, &opposite, &sideB, &keyA, &keyB), 1);
        EXPECT_EQ(opposite, top);
        EXPECT_EQ(sideA, c.sideA);
        EXPECT_EQ(sideB, c.sideB);
        EXPECT_EQ(keyA, c.keyA);
        EXPECT_EQ(keyB, c.keyB);
    }
    // A loop naming a curve that does not exist is refused.
    const int bad = Loop({arc, eb, top, 1999});
    int x[5];
    EXPECT_EQ(LoopSidesFromArc(bad, arc, &x[0], &x[1], &x[2], &x[3], &x[4]), 0);
    EXPECT_EQ(LoopSidesFromArc(LoopCount, arc, &x[0], &x[1], &x[2], &x[3], &x[4]), 0);
}

TEST_F(BaseSurfaceTest, SlantOffsetsOfTheFourCases)
{
    const int solid = Solid(M_PI / 6);
    const int surface = Surface({});
    SurfaceTable[surface].OwnerSolid = int16_t(solid);
    const double s = 0.5, k = std::sqrt(3.0);
    const double a = 1.5, b = 0.25, c = 0.75, e = 0.5;
    struct Case {
        int slant;
        double o1, o2, o3;
    };
    const Case cases[] = {
        {0, b / s + k * e, b / s + k * e, k * a},
        {1, b / s + k * e, b / s - k * e, c / s},
        {2, b / s - k * e, b / s - k * e, -k * a},
        {3, b / s - k * e, b / s + k * e, c / s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.slant);
        double o1 = 0, o2 = 0, o3 = 0;
        ASSERT_EQ(SlantOffsets(surface, t.slant, a, b, c, 99.0, e, &o1, &o2, &o3), 1);
        EXPECT_NEAR(o1, t.o1, 1e-6);
        EXPECT_NEAR(o2, t.o2, 1e-6);
        EXPECT_NEAR(o3, t.o3, 1e-6);
    }
    double o[3] = {7, 7, 7};
    EXPECT_EQ(SlantOffsets(surface, 4, a, b, c, 0, e, &o[0], &o[1], &o[2]), 0);
    EXPECT_EQ(o[0], 7.0);
    SolidTable[solid].Value = 0.0f; // no sine to divide by
    EXPECT_EQ(SlantOffsets(surface, 0, a, b, c, 0, e, &o[0], &o[1], &o[2]), 0);
}

TEST_F(BaseSurfaceTest, ModeOfEachKindOfSurface)
{
    const Side side = CylinderSide(4, M_PI / 2, 6);
    // A second side of the same volume, and a plane surface.
    const int other = Surface({Loop({side.Arc, side.Up, side.TopArc, side.Back})});
    SurfaceTable[other].Kind = SurfaceKindExtrusionSide;
    VolumeTable[side.Volume].Surfaces[VolumeTable[side.Volume].SurfaceCount++] = other;
    const int lineFirst = Surface({Loop({side.Back, side.Up, side.TopArc, side.Arc})});
    SurfaceTable[lineFirst].Kind = SurfaceKindExtrusionSide;
    const int pipeSide = Surface({});
    SurfaceTable[pipeSide].Kind = SurfaceKindCylinderEnd;
    int mode = -1;
    // Without a pipe anywhere no surface takes the route.
    for (int s : {side.Surface, other, pipeSide})
        EXPECT_EQ(BaseSurfaceMode(s, &mode), 0) << s;
    Pipe(side.Surface);
    struct Case {
        const char* name;
        int surface, result, mode;
    };
    const Case cases[] = {
        {"carries the pipe", side.Surface, 1, 0},
        {"side of the same volume", other, 1, 0},
        {"pipe side", pipeSide, 1, 2},
        {"first curve a line", lineFirst, 0, -1},
        {"end face", side.Bottom, 0, -1},
        {"no such surface", SurfaceCount, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode = -1;
        EXPECT_EQ(BaseSurfaceMode(c.surface, &mode), c.result);
        EXPECT_EQ(mode, c.mode);
    }
}

// ---- Meshing ------------------------------------------------------------------------------------

TEST_F(BaseSurfaceTest, CylinderSideIsWrappedOntoItsCylinder)
{
    const double R = 4, theta = M_PI / 2, h = 6;
    const Side side = CylinderSide(R, theta, h);
    Pipe(side.Surface);
    // Nodes made before the call must keep their places exactly.
    const float old[3][3] = {{0.1f, 0.2f, 0.3f}, {1e-7f, -5.5f, 3.25f}, {9, 9, 9}};
    for (const auto& p : old)
        AddNode(p);
    const int n0 = NodeCount, e0 = ElementCount;
    const GeometryImage before = GeometryImage::Take();

    ASSERT_EQ(MeshSurface(side.Surface, 4), 1);
    EXPECT_EQ(MeshErrorCode, 0);
    EXPECT_EQ(BaseSurfaceMeshed, 1);
    ExpectSameGeometry(before, GeometryImage::Take());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&NodeTable[i], old[i], sizeof old[i]), 0) << i;

    const SurfaceRecord& s = SurfaceTable[side.Surface];
    EXPECT_TRUE(s.Status & SurfaceStatusMeshedBit);
    ASSERT_GT(ElementCount, e0);
    EXPECT_EQ(s.ElementCount, ElementCount - e0);
    ASSERT_GT(s.NodeCount, 0);
    for (int node : SurfaceNodes(side.Surface)) {
        ASSERT_GE(node, n0);
        const NodeRecord& p = NodeTable[node];
        EXPECT_NEAR(std::hypot(double(p.X), double(p.Y)), R, 1e-4) << node;
        EXPECT_GE(p.Z, -1e-5f);
        EXPECT_LE(p.Z, float(h) + 1e-5f);
        const double a = std::atan2(double(p.Y), double(p.X));
        EXPECT_GE(a, -1e-5);
        EXPECT_LE(a, theta + 1e-5);
    }
    // Chords fall inside the arc: a little less than R theta h, never more.
    const double area = ElementArea(e0);
    EXPECT_LT(area, R * theta * h);
    EXPECT_GT(area, 0.99 * R * theta * h);
    for (int e = e0; e < ElementCount; ++e)
        for (int k = 0; k < ElementTable[e].NodeCount; ++k)
            ASSERT_LT(ElementTable[e].Nodes[k], NodeCount);

    // The real key points and curves carry the wrapped nodes at their own places.
    for (int k : {side.S, side.E, side.A, side.B}) {
        const int node = KeyPointTable[k].NodeLink;
        ASSERT_GE(node, n0) << k;
        EXPECT_LT(Distance(P(node), &KeyPointTable[k].X), 1e-4) << k;
    }
    for (int c : {side.Arc, side.Up, side.TopArc, side.Back}) {
        EXPECT_TRUE(CurveTable[c].State & CurveMeshNodes) << c;
        EXPECT_GE(CurveNodes(c).size(), 2u) << c;
    }
    for (int node : CurveNodes(side.Arc))
        EXPECT_NEAR(NodeTable[node].Z, 0.0f, 1e-5f);
    for (int node : CurveNodes(side.TopArc))
        EXPECT_NEAR(NodeTable[node].Z, float(h), 1e-5f);
    // A second call finds the surface meshed.
    EXPECT_EQ(MeshSurface(side.Surface, 4), -1);
}

TEST_F(BaseSurfaceTest, PipeOnTheSideLeavesItsHoleInTheMesh)
{
    const double R = 4, theta = M_PI / 2, h = 6, rho = 1;
    const double xc = R * theta / 2, zc = h / 2;
    const Side side = CylinderSide(R, theta, h);
    std::vector<int> rim;
    PipeOnSide(side, R, xc, zc, rho, &rim);
    const int e0 = ElementCount;
    const GeometryImage before = GeometryImage::Take();

    ASSERT_EQ(MeshSurface(side.Surface, 3), 1);
    ExpectSameGeometry(before, GeometryImage::Take());
    ASSERT_GT(ElementCount, e0);
    const double area = ElementArea(e0);
    const double full = R * theta * h - M_PI * rho * rho;
    EXPECT_NEAR(area, full, 0.03 * full);
    // Unrolled again, no node and no element centre lies inside the hole.
    auto flatDistance = [&](double x, double y, double z) {
        const double u = R * std::atan2(y, x);
        return std::hypot(u - xc, z - zc);
    };
    for (int node : SurfaceNodes(side.Surface)) {
        const NodeRecord& p = NodeTable[node];
        EXPECT_NEAR(std::hypot(double(p.X), double(p.Y)), R, 1e-4);
        EXPECT_GE(flatDistance(p.X, p.Y, p.Z), rho - 1e-3) << node;
    }
    for (int e = e0; e < ElementCount; ++e) {
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            c[0] += NodeTable[ElementTable[e].Nodes[k]].X / 3.0;
            c[1] += NodeTable[ElementTable[e].Nodes[k]].Y / 3.0;
            c[2] += NodeTable[ElementTable[e].Nodes[k]].Z / 3.0;
        }
        EXPECT_GT(flatDistance(c[0], c[1], c[2]), 0.8 * rho) << e;
    }
    // The rim curves of the pipe got their nodes on the cylinder.
    for (int c : rim) {
        ASSERT_TRUE(CurveTable[c].State & CurveMeshNodes) << c;
        for (int node : CurveNodes(c)) {
            const NodeRecord& p = NodeTable[node];
            EXPECT_NEAR(std::hypot(double(p.X), double(p.Y)), R, 1e-4);
            EXPECT_NEAR(flatDistance(p.X, p.Y, p.Z), rho, 0.02);
        }
    }
}

TEST_F(BaseSurfaceTest, SurfacesOffTheRouteGoToTheOrdinaryDriver)
{
    // Without a pipe the cylinder side is a ruled surface of the ordinary driver.
    {
        const Side side = CylinderSide(4, M_PI / 2, 6);
        int mode = -1;
        EXPECT_EQ(BaseSurfaceMode(side.Surface, &mode), 0);
        ASSERT_EQ(MeshSurface(side.Surface, 4), 1);
        EXPECT_EQ(BaseSurfaceMeshed, 0);
        EXPECT_GT(ElementCount, 0);
    }
    // Carrying a pipe but without the outline the unrolling needs (a fifth curve, or a line
    // first): not unrolled, and nothing of the route shows.
    struct Case {
        const char* name;
        bool fiveCurves;
    };
    for (const Case& c : {Case{"five curves", true}, Case{"line first", false}}) {
        SCOPED_TRACE(c.name);
        ResetModel();
        ResetBaseSurfaceMesh();
        const Side side = CylinderSide(4, M_PI / 2, 6);
        Pipe(side.Surface);
        LoopRecord& l = LoopTable[SurfaceTable[side.Surface].Loops[0]];
        if (c.fiveCurves) {
            l.Curves[l.CurveCount++] = side.Back;
        } else {
            std::swap(l.Curves[0], l.Curves[3]);
        }
        const GeometryImage before = GeometryImage::Take();
        const int nodes = NodeCount;
        EXPECT_EQ(MeshOnBaseSurface(side.Surface, 4), 0);
        EXPECT_EQ(BaseSurfaceMeshed, 0);
        EXPECT_EQ(NodeCount, nodes);
        ExpectSameGeometry(before, GeometryImage::Take());
    }
}

TEST_F(BaseSurfaceTest, FullNodeTableRestoresTheRealGeometry)
{
    const Side side = CylinderSide(4, M_PI / 2, 6);
    Pipe(side.Surface);
    const float p[3] = {1, 2, 3};
    AddNode(p);
    MaxNodes = NodeCount + 6; // the flat mesh runs out of nodes
    const TableImage before = TableImage::Take();
    const GeometryImage geometry = GeometryImage::Take();
    EXPECT_EQ(MeshSurface(side.Surface, 4), 0);
    EXPECT_NE(MeshErrorCode, 0);
    ExpectSameGeometry(geometry, GeometryImage::Take());
    const TableImage after = TableImage::Take();
    EXPECT_EQ(after.Nodes_, before.Nodes_);
    EXPECT_EQ(after.Elements_, before.Elements_);
    EXPECT_TRUE(after.Nodes == before.Nodes);
    EXPECT_TRUE(after.KeyPoints == before.KeyPoints);
    EXPECT_TRUE(after.Curves == before.Curves);
    EXPECT_TRUE(after.Surfaces == before.Surfaces);
}

TEST_F(BaseSurfaceTest, PipeSideBeforeItsBaseIsMeshedAsksForTheBase)
{
    const Side side = CylinderSide(4, M_PI / 2, 6);
    // A quarter side of a pipe of radius 1 standing on the cylinder side.
    const float up[3] = {0, 0, 1};
    const int o0 = Construction(4, 0, 3), o1 = Construction(6, 0, 3);
    const int s = Kp(4, 1, 3), e = Kp(4, 0, 4), a = Kp(6, 1, 3), b = Kp(6, 0, 4);
    const int arc = RealArc(s, e, Kp(4, 0.7, 3.7), o0, 1, M_PI / 2, up);
    const int top = RealArc(a, b, Kp(6, 0.7, 3.7), o1, 1, M_PI / 2, up);
    const int pipeSide = Surface({Loop({arc, Line(e, b), top, Line(s, a)})});
    SurfaceTable[pipeSide].Kind = SurfaceKindCylinderEnd;
    SurfaceTable[pipeSide].OwnerSolid = int16_t(Solid(M_PI / 2));
    const int end = Surface({}), base = Surface({});
    VolumeRecord& v = VolumeTable[VolumeCount++];
    v.Kind = VolumeKindNotBrick15;
    v.BaseSurface = side.Surface;
    v.SweepValue = 2.0f;
    v.SurfaceCount = 3;
    v.Surfaces[0] = end;
    v.Surfaces[1] = base;
    v.Surfaces[2] = pipeSide;
    Pipe(side.Surface);
    const TableImage before = TableImage::Take();
    ui::ClearRecord();

    EXPECT_EQ(MeshSurface(pipeSide, 4), 1);
    const int box = ui::FindRecord("Mesh Info");
    ASSERT_GE(box, 0);
    EXPECT_NE(ui::RecordLine(box).find("Please mesh the base surface first."), std::string::npos);
    meshtest::ExpectSameTables(before, TableImage::Take());
    EXPECT_EQ(ElementCount, 0);
    EXPECT_FALSE(SurfaceTable[pipeSide].Status & SurfaceStatusMeshedBit);
}

// A radial pipe of radius 1 and length 2 on a cylinder side of radius 4: the side is meshed
// round the pipe's rim, then each quarter side of the pipe is unrolled with its chord depths and
// wrapped onto the pipe, its rim edge on the nodes the cylinder side put there.
TEST_F(BaseSurfaceTest, PipeSidesAreWrappedOntoThePipeAndMeetTheBase)
{
    const double A = 4, R = 1, length = 2, phi = M_PI / 4, zc = 3;
    const Side side = CylinderSide(A, M_PI / 2, 6);
    const double n[3] = {std::cos(phi), std::sin(phi), 0};
    const double u[3] = {0, 0, 1};
    const double w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const double O[3] = {A * n[0], A * n[1], zc};
    // The point of the pipe at angle psi about its axis and y along it; on the cylinder when
    // y = -depth(psi).
    auto at = [&](double psi, double y, double* p) {
        for (int d = 0; d < 3; ++d)
            p[d] = O[d] + R * std::cos(psi) * u[d] + R * std::sin(psi) * w[d] + y * n[d];
    };
    auto depth = [&](double psi) { return A - std::sqrt(A * A - R * R * std::sin(psi) * std::sin(psi)); };
    auto rimPoint = [&](double psi) {
        double p[3];
        at(psi, -depth(psi), p);
        const int k = Kp(p[0], p[1], p[2]);
        KeyPointTable[k].PipeRadius = float(A);
        KeyPointTable[k].PipeAngle = float(std::atan2(p[1], p[0]));
        KeyPointTable[k].PipeHeight = float(p[2]);
        return k;
    };
    auto farPoint = [&](double psi) {
        double p[3];
        at(psi, length, p);
        return Kp(p[0], p[1], p[2]);
    };
    const float axis[3] = {float(n[0]), float(n[1]), float(n[2])};
    const int centre = Construction(O[0], O[1], O[2]);
    const int farCentre = Construction(O[0] + length * n[0], O[1] + length * n[1], O[2]);
    int rimKp[4], farKp[4], rim[4], far[4], sides[4];
    for (int k = 0; k < 4; ++k) {
        rimKp[k] = rimPoint(-M_PI / 4 + k * M_PI / 2);
        farKp[k] = farPoint(-M_PI / 4 + k * M_PI / 2);
    }
    for (int k = 0; k < 4; ++k) {
        const double mid = k * M_PI / 2;
        rim[k] = RealArc(rimKp[k], rimKp[(k + 1) % 4], rimPoint(mid), centre, R, M_PI / 2, axis);
        far[k] = RealArc(farKp[k], farKp[(k + 1) % 4], farPoint(mid), farCentre, R, M_PI / 2, axis);
    }
    const int slant = Solid(M_PI / 2);
    for (int k = 0; k < 4; ++k) {
        sides[k] = Surface({Loop({rim[k], Line(rimKp[(k + 1) % 4], farKp[(k + 1) % 4]), far[k],
                                  Line(rimKp[k], farKp[k])})});
        SurfaceTable[sides[k]].Kind = SurfaceKindCylinderEnd;
        SurfaceTable[sides[k]].OwnerSolid = int16_t(slant);
    }
    const int rimFace = Surface({Loop({rim[0], rim[1], rim[2], rim[3]})});
    const int farFace = Surface({Loop({far[0], far[1], far[2], far[3]})});
    SurfaceTable[rimFace].Kind = SurfaceKindNeverMeshed;
    SurfaceTable[farFace].Kind = SurfaceKindNeverMeshed;
    for (int d = 0; d < 3; ++d)
        SurfaceTable[farFace].Normal[d] = axis[d];
    VolumeRecord& v = VolumeTable[VolumeCount++];
    v.Kind = VolumeKindNotBrick15;
    v.BaseSurface = side.Surface;
    v.SweepValue = float(length);
    v.SurfaceCount = 6;
    v.Surfaces[0] = rimFace;
    v.Surfaces[1] = farFace;
    for (int k = 0; k < 4; ++k)
        v.Surfaces[2 + k] = sides[k];
    Pipe(side.Surface);

    ASSERT_EQ(MeshSurface(side.Surface, 3), 1);
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(CurveTable[rim[k]].State & CurveMeshNodes) << k;
    const GeometryImage before = GeometryImage::Take();
    std::vector<int> earlierNodes;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int e0 = ElementCount, n0 = NodeCount;
        const std::vector<int> rimNodes = CurveNodes(rim[k]);
        ASSERT_EQ(MeshSurface(sides[k], 3), 1);
        EXPECT_EQ(MeshErrorCode, 0);
        ASSERT_GT(ElementCount, e0);
        EXPECT_TRUE(SurfaceTable[sides[k]].Status & SurfaceStatusMeshedBit);
        EXPECT_EQ(CurveNodes(rim[k]), rimNodes); // the base's rim keeps its own nodes
        int onRim = 0;
        for (int node : SurfaceNodes(sides[k])) {
            // A node of the side is new, or one it stands on: the base's rim or an edge of a
            // side meshed before it.
            const bool rimNode = std::find(rimNodes.begin(), rimNodes.end(), node) != rimNodes.end();
            const bool earlier = std::find(earlierNodes.begin(), earlierNodes.end(), node) != earlierNodes.end();
            ASSERT_TRUE(node >= n0 || rimNode || earlier) << node;
            double q[3], radial = 0, along = 0;
            for (int d = 0; d < 3; ++d)
                q[d] = P(node)[d] - O[d];
            for (int d = 0; d < 3; ++d)
                along += q[d] * n[d];
            for (int d = 0; d < 3; ++d)
                radial += (q[d] - along * n[d]) * (q[d] - along * n[d]);
            EXPECT_NEAR(std::sqrt(radial), R, 0.02) << node;
            EXPECT_GE(along, -depth(M_PI / 2) - 1e-3) << node;
            EXPECT_LE(along, length + 1e-4) << node;
            onRim += rimNode;
            for (int r : rimNodes)
                EXPECT_TRUE(r == node || Distance(P(node), P(r)) > 1e-5) << node << " doubles " << r;
        }
        // The edge on the cylinder is the base's rim nodes themselves: no node of its own.
        EXPECT_EQ(onRim, int(rimNodes.size()));
        for (int node : SurfaceNodes(sides[k]))
            earlierNodes.push_back(node);
    }
    ExpectSameGeometry(before, GeometryImage::Take());
}

// The user's path: MSHELL meshes the side through the route, and Generate or deleting the mesh
// lets the MESH panel offer Undo again.
TEST_F(BaseSurfaceTest, MeshCommandTakesTheRouteAndDeletingTheMeshClearsTheMark)
{
    const Side side = CylinderSide(4, M_PI / 2, 6);
    Pipe(side.Surface);
    char line[64];
    std::snprintf(line, sizeof line, "MSHELL,2,%d,4,1", side.Surface);
    ASSERT_EQ(RunCommand(line), 1);
    EXPECT_EQ(BaseSurfaceMeshed, 1);
    ASSERT_GT(ElementCount, 0);
    for (int node : SurfaceNodes(side.Surface))
        EXPECT_NEAR(std::hypot(double(NodeTable[node].X), double(NodeTable[node].Y)), 4.0, 1e-4);
    ASSERT_EQ(RunCommand("DMESH"), 1);
    EXPECT_EQ(BaseSurfaceMeshed, 0);
}

} // namespace
