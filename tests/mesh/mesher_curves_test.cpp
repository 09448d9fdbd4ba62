// Mesher curve evaluation against closed forms: B-spline basis functions, a rational quadratic
// circle arc (on its circle, length R theta), a cubic B-spline on a straight line (span lengths,
// equal-arc-length parameters), arcs and lines, turning angles, chaining and reversal.
#include "MeshFixture.h"
#include "mesher_fixture.h"

namespace {

using namespace meshertest;

// A cubic with a double interior knot and a zero-length interval.
const float Knots[] = {0, 0, 0, 0, 0.3f, 0.3f, 0.7f, 1, 1, 1, 1};
constexpr int Degree = 3, Count = 7;

// The knot interval [Knots[j], Knots[j + 1]) of u (non-empty).
int SpanOf(double u)
{
    int j = Degree;
    while (j < Count - 1 && u >= Knots[j + 1])
        ++j;
    return j;
}

TEST(MesherBasis, PartitionOfUnityAndDerivativesMatchFiniteDifferences)
{
    // Reference: Piegl and Tiller, The NURBS Book, 2nd ed., eqs. 2.5 and 2.9 (the basis sums to
    // 1 on the knot range; derivatives follow the recursion). Finite differences to 1e-4.
    for (double u = 0.01; u < 1.0; u += 0.0437) {
        const int j = SpanOf(u);
        double sum = 0.0, d1sum = 0.0;
        for (int i = 0; i < Count; ++i) {
            SplineBasis(&sum, i, Degree + 1, 1.0, u, Knots, 0, j, 0);
            SplineBasisDerivative(&d1sum, i, Degree + 1, 1.0, u, Knots, 0, j, 0);
            const double h = 1e-4;
            double a = 0, b = 0, da = 0, db = 0, d1 = 0, d2 = 0;
            SplineBasis(&a, i, Degree + 1, 1.0, u - h, Knots, 0, j, 0);
            SplineBasis(&b, i, Degree + 1, 1.0, u + h, Knots, 0, j, 0);
            SplineBasisDerivative(&d1, i, Degree + 1, 1.0, u, Knots, 0, j, 0);
            EXPECT_NEAR(d1, (b - a) / (2 * h), 1e-4) << u << " " << i;
            SplineBasisDerivative(&da, i, Degree + 1, 1.0, u - h, Knots, 0, j, 0);
            SplineBasisDerivative(&db, i, Degree + 1, 1.0, u + h, Knots, 0, j, 0);
            SplineBasisSecondDerivative(&d2, i, Degree + 1, 1.0, u, Knots, 0, j, 0);
            EXPECT_NEAR(d2, (db - da) / (2 * h), 2e-3) << u << " " << i;
            EXPECT_FALSE(std::isnan(d2));
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << u;
        EXPECT_NEAR(d1sum, 0.0, 1e-9) << u;
    }
    // The coefficient scales the contribution, and a repeated knot divides by nothing.
    double s = 0.0;
    SplineBasis(&s, 3, 2, 2.5, 0.3, Knots, 0, 4, 0);
    EXPECT_FALSE(std::isnan(s));
}

class MesherCurveTest : public MeshFixture {
protected:
    Pool pool;
    void SetUp() override
    {
        MeshFixture::SetUp();
        MesherFree();
        Install(&pool);
    }
    void TearDown() override
    {
        MesherFree();
        ResetMesherSources();
        MeshFixture::TearDown();
    }
    void Load()
    {
        ASSERT_EQ(MesherAllocate(), 1);
        ASSERT_EQ(LoadMesherTables(), 1);
    }
    static MesherCurveGeometry* G(int curve) { return MesherTables.Curves.Records[curve].Geometry; }
    static void At(int curve, double t, float* p)
    {
        ASSERT_EQ(EvalMesherCurve(G(curve), 1, t, p, nullptr, 0), 1);
    }
};

TEST_F(MesherCurveTest, ARationalQuadraticArcLiesOnItsCircleAndHasLengthRTheta)
{
    // Closed form: weights 1, cos(theta/2), 1 give an exact circular arc (The NURBS Book,
    // section 7.3); its length is R theta. Tolerances: radius 1e-6 relative, length 1e-6.
    const double R = 2.5;
    for (double theta : {M_PI / 2, 2 * M_PI / 3, M_PI / 6}) {
        CurveCount = 0;
        KeyPointCount = 0;
        pool = Pool();
        Install(&pool);
        MesherFree();
        const int c = AddArcSpline(pool, R, theta);
        Load();
        for (double t = 0.0; t <= 1.0; t += 0.05) {
            float p[3];
            At(c, t, p);
            EXPECT_NEAR(std::hypot(p[0], p[1]) / R, 1.0, 1e-6) << theta << " " << t;
        }
        EXPECT_NEAR(G(c)->Length / (R * theta), 1.0, 1e-6) << theta;
        // Points at equal arc length are at equal angles: the parameter comes from length.
        for (int k = 1; k < 8; ++k) {
            float t, p[3];
            ASSERT_EQ(ParamAtLength(&t, R * theta * k / 8.0, G(c)), 1);
            At(c, t, p);
            EXPECT_NEAR(std::atan2(p[1], p[0]), theta * k / 8.0, 1e-4) << theta << " " << k;
        }
        float angle;
        CurveTurningAngle(&angle, G(c));
        EXPECT_NEAR(angle, theta / 2 * 180 / M_PI, 1e-3);
    }
}

TEST_F(MesherCurveTest, AStraightCubicHasItsSpanLengthsAndEqualArcLengthPoints)
{
    // Closed form: every point of the spline lies on the segment a-b, and the length from the
    // start to a point is its distance from a; span i is as long as its end points are apart.
    const float a[3] = {1, 2, 3}, b[3] = {7, 10, 3};
    const int c = AddStraightCubic(pool, a, b);
    Load();
    const MesherCurveGeometry* g = G(c);
    ASSERT_EQ(g->ControlCount - g->Degree, 2);
    EXPECT_NEAR(g->Length, 10.0, 1e-5);
    EXPECT_EQ(g->SpanLengths[0], 0.0f);
    float mid[3], end[3];
    EvalNurbsCurve(g, 1, 0.4, 0, mid, nullptr, nullptr);
    EXPECT_NEAR(g->SpanLengths[1], std::hypot(mid[0] - a[0], mid[1] - a[1]), 1e-5);
    float span2;
    FullSpanLength(&span2, 2, g);
    EXPECT_NEAR(g->SpanLengths[1] + span2, 10.0, 1e-5);
    At(c, 1.0, end);
    EXPECT_NEAR(end[0], 7.0, 1e-6);
    EXPECT_NEAR(end[1], 10.0, 1e-6);

    for (double s : {0.5, 2.0, 3.3, 5.0, 7.9, 9.5}) {
        float t, p[3];
        ASSERT_EQ(ParamAtLength(&t, s, g), 1);
        At(c, t, p);
        EXPECT_NEAR(std::hypot(p[0] - a[0], p[1] - a[1]), s, 1e-4 * 10) << s;
        EXPECT_NEAR(p[2], 3.0, 1e-6);
    }
    float t = 5.0f;
    EXPECT_EQ(ParamAtLength(&t, 0.0, g), 0);
    EXPECT_EQ(t, 0.0f);
    float angle = 1.0f;
    CurveTurningAngle(&angle, g);
    EXPECT_EQ(angle, 0.0f);
    // Own parameter (mode 0) and normalised parameter agree on a [0, 1] knot range.
    float p0[3], p1[3];
    EvalMesherCurve(g, 0, 0.25, p0, nullptr, 0);
    EvalMesherCurve(g, 1, 0.25, p1, nullptr, 0);
    EXPECT_EQ(p0[0], p1[0]);
}

TEST_F(MesherCurveTest, LinesAndArcsParamAtLengthAndTurningAngles)
{
    const int line = Line(Kp(0, 0), Kp(3, 4));
    const int quarter = Arc(1, 1, 2.0, 0.3, M_PI / 2);
    // A full circle: start and end at the same key point.
    const int s = Kp(5, 0);
    const int full = ArcBetween(s, s, 4, 0, 1.0, 2 * M_PI);
    Load();
    struct Case {
        int curve;
        double length, angle;
    } cases[] = {{line, 5.0, 0.0}, {quarter, M_PI, 45.0}, {full, 2 * M_PI, 180.0}};
    for (const Case& k : cases) {
        const MesherCurveGeometry* g = G(k.curve);
        float len, t, angle;
        MesherCurveLength(&len, g);
        EXPECT_NEAR(len, k.length, 1e-5) << k.curve;
        EXPECT_EQ(ParamAtLength(&t, 0.0, g), 0);
        EXPECT_EQ(t, 0.0f);
        ASSERT_EQ(ParamAtLength(&t, len, g), 1);
        EXPECT_EQ(t, 1.0f) << k.curve;
        CurveTurningAngle(&angle, g);
        EXPECT_NEAR(angle, k.angle, 1e-3) << k.curve;
    }
    // The arc runs from its start key point through its sweep.
    float p[3];
    At(quarter, 0.0, p);
    EXPECT_NEAR(p[0], 1 + 2 * std::cos(0.3), 1e-5);
    EXPECT_NEAR(p[1], 1 + 2 * std::sin(0.3), 1e-5);
    At(quarter, 1.0, p);
    EXPECT_NEAR(p[0], 1 + 2 * std::cos(0.3 + M_PI / 2), 1e-5);
    EXPECT_NEAR(p[1], 1 + 2 * std::sin(0.3 + M_PI / 2), 1e-5);
    // Mode 0: t is the angle from the start (the first axis points at the start key point).
    EvalMesherCurve(G(quarter), 0, 0.3, p, nullptr, 0);
    EXPECT_NEAR(p[0], 1 + 2 * std::cos(0.6), 1e-5);
    EXPECT_NEAR(p[1], 1 + 2 * std::sin(0.6), 1e-5);
}

TEST_F(MesherCurveTest, ReversingTwiceRestoresASplineAndOnceRunsItBackwards)
{
    const int c = AddArcSpline(pool, 3.0, 2.0);
    // Knots over [2, 5] so the shift of the reversal shows.
    std::vector<float> knots = {2, 2, 2, 5, 5, 5};
    Load();
    MesherCurveGeometry* g = G(c);
    for (int i = 0; i < 6; ++i)
        g->Knots[i] = knots[std::size_t(i)];
    ComputeSpanLengths(g);
    const std::vector<float> k0(g->Knots, g->Knots + 6), p0(g->Points, g->Points + 12);
    const float l0 = g->SpanLengths[1];
    float before[3];
    At(c, 0.3, before);
    ASSERT_EQ(ReverseMesherCurves(c + 1, c + 1, 1), 0);
    EXPECT_EQ(MesherTables.Curves.Records[c].StartKeyPoint, 2);
    float after[3];
    At(c, 0.7, after);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-5);
    ASSERT_EQ(ReverseMesherCurves(c + 1, c + 1, 1), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g->Knots[i], k0[std::size_t(i)], 1e-6);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(g->Points[i], p0[std::size_t(i)]);
    EXPECT_NEAR(g->SpanLengths[1], l0, 1e-6);
    EXPECT_EQ(MesherTables.Curves.Records[c].StartKeyPoint, 1);

    EXPECT_EQ(ReverseMesherCurves(c + 1, c + 2, 1), -1); // curve 2 does not exist
}

TEST_F(MesherCurveTest, ChainingTurnsCurvesHeadToTailAndLeavesClosedCurves)
{
    const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 3);
    const int first = Line(b, a);  // points away from the second
    const int second = Line(b, c);
    const int third = Line(a, c);  // runs against the chain
    const int s = Kp(9, 0);
    const int circle = ArcBetween(s, s, 8, 0, 1.0, 2 * M_PI);
    Loop({first, second, third});
    Loop({circle});
    Surface({0, 1});
    Load();
    ASSERT_EQ(ChainRegionContours(1), 1);
    const MesherTable<MesherCurveRecord>& t = MesherTables.Curves;
    EXPECT_EQ(t.Records[first].StartKeyPoint, a + 1);
    EXPECT_EQ(t.Records[first].EndKeyPoint, b + 1);
    EXPECT_EQ(t.Records[second].StartKeyPoint, b + 1);
    EXPECT_EQ(t.Records[third].StartKeyPoint, c + 1);
    EXPECT_EQ(t.Records[third].EndKeyPoint, a + 1);
    // The geometry follows its key points.
    float p[3];
    At(third, 0.0, p);
    EXPECT_NEAR(p[0], 4.0, 1e-6);
    EXPECT_NEAR(p[1], 3.0, 1e-6);
    EXPECT_EQ(t.Records[circle].StartKeyPoint, s + 1);
    At(circle, 0.25, p);
    EXPECT_NEAR(p[1], 1.0, 1e-5); // still counter-clockwise
}

TEST_F(MesherCurveTest, ASplineOnASurfaceIsCarriedOntoItUnlessTheModeIsNegative)
{
    // A straight spline in the parameter plane of a quarter cylinder (R = 2, height 3) from
    // (u, v) = (0, 0.5) to (1, 0.5): on the surface it is the quarter circle at z = 1.5.
    const int surf = AddQuarterCylinder(pool, 2.0, 3.0);
    const float a[3] = {0, 0.5f, 0}, b[3] = {1, 0.5f, 0};
    const int c = AddSpline(pool, 1, {0, 0, 1, 1}, {0, 0.5f, 0, 1, 1, 0.5f, 0, 1}, a, b, surf);
    Load();
    const MesherCurveGeometry* g = G(c);
    ASSERT_EQ(g->Surface, surf);
    float p[3];
    EvalMesherCurve(g, -1, 0.5, p, nullptr, 0);
    EXPECT_NEAR(p[0], 0.5, 1e-6);
    EXPECT_NEAR(p[1], 0.5, 1e-6);
    EvalMesherCurve(g, 1, 0.5, p, nullptr, 0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-5);
    EXPECT_NEAR(p[2], 1.5, 1e-5);
    // Its length is measured on the surface: a quarter of the circle, pi.
    EXPECT_NEAR(g->Length, M_PI, 1e-4);
}

} // namespace
