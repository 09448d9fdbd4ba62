// Plane-geometry helpers against hand values: tolerance boxes, circles and arcs through three
// points, direction angles and the tangency of the three fillet constructions.
#include "geometry/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(PlaneGeometry, PixelBoxIsSquareAndStrict) {
  struct Case {
    int x0, y0, x1, y1, tol, want;
  } cases[] = {
      {10, 10, 14, 14, 5, 1},   // inside on both axes
      {10, 10, 15, 10, 5, 0},   // a difference of exactly the tolerance is outside
      {10, 10, 6, 6, 5, 1},     // either direction
      {10, 10, 10, 16, 5, 0},   // one axis is enough to be outside
      {10, 10, 14, -14, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithinPixelBox(c.x0, c.y0, c.x1, c.y1, c.tol), c.want)
        << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  const int saved = PickTolerance;
  PickTolerance = 3;
  EXPECT_EQ(WithinPickTolerance(0, 0, 2, 2), 1);
  EXPECT_EQ(WithinPickTolerance(0, 0, 3, 0), 0);
  PickTolerance = saved;
  EXPECT_EQ(PickTolerance, 5);  // the start value
}

TEST(PlaneGeometry, DistancesAndTurns) {
  EXPECT_DOUBLE_EQ(Distance2D(1, 1, 4, 5), 5.0);
  const int a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {1, 1};
  // (a - b) x (c - b) = (-1, 0) x (0, 1) = -1: not positive.
  EXPECT_EQ(IsCounterClockwise(a, b, c), 0);
  EXPECT_EQ(IsCounterClockwise(c, b, a), 1);
  const int far1[2] = {-100000, 0}, far2[2] = {0, 0}, far3[2] = {0, 100000};
  EXPECT_EQ(IsCounterClockwise(far3, far2, far1), 1);  // products beyond 32 bits
  const float fa[2] = {0, 0}, fb[2] = {1, 0}, fc[2] = {1, 1};
  EXPECT_EQ(TurnsPositive(fa, fb, fc), 0);
  EXPECT_EQ(TurnsPositive(fc, fb, fa), 1);
  EXPECT_EQ(TurnsPositive(fa, fb, fb), 0);
}

TEST(PlaneGeometry, CircleThroughThreePoints) {
  float c[2];
  const int p1[2] = {0, 0}, p2[2] = {2, 0}, p3[2] = {0, 2};
  ASSERT_EQ(PixelCircleCentre(c, p1, p2, p3), 1);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 1.0f);
  const int q3[2] = {5, 0};
  EXPECT_EQ(PixelCircleCentre(c, p1, p2, q3), 0);
  // Large pixel coordinates: the products pass 32 bits and must not wrap.
  const int b1[2] = {30000, 20000}, b2[2] = {20000, 30000}, b3[2] = {20000, 10000};
  ASSERT_EQ(PixelCircleCentre(c, b1, b2, b3), 1);
  EXPECT_FLOAT_EQ(c[0], 20000.0f);
  EXPECT_FLOAT_EQ(c[1], 20000.0f);

  const float f1[2] = {1, 3}, f2[2] = {4, 6}, f3[2] = {7, 3};  // circle about (4, 3), r 3
  ASSERT_EQ(CircleCentre3Points(c, f1, f2, f3), 1);
  EXPECT_NEAR(c[0], 4.0, 1e-5);
  EXPECT_NEAR(c[1], 3.0, 1e-5);
  const float g3[2] = {7, 9};
  EXPECT_EQ(CircleCentre3Points(c, f1, f2, g3), 0);  // on one line
}

TEST(PlaneGeometry, ArcThroughThreePointsSweepsFromStartThroughMiddleToEnd) {
  float cx, cy, r, a0, sw;
  const float p1[2] = {1, 0}, p2[2] = {0, 1}, p3[2] = {-1, 0};
  ASSERT_EQ(ArcThroughThreePoints(p1, p2, p3, &cx, &cy, &r, &a0, &sw), 1);
  EXPECT_NEAR(cx, 0, 1e-6);
  EXPECT_NEAR(cy, 0, 1e-6);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_NEAR(a0, 0.0, 1e-6);
  EXPECT_NEAR(sw, -kPi, 1e-5);
  ASSERT_EQ(ArcThroughThreePoints(p3, p2, p1, &cx, &cy, &r, &a0, &sw), 1);
  EXPECT_NEAR(a0, kPi, 1e-5);  // +pi: a centre of -0 must not turn it into -pi
  EXPECT_NEAR(sw, kPi, 1e-5);
  EXPECT_EQ(ArcThroughThreePoints(p1, p1, p3, &cx, &cy, &r, &a0, &sw), 0);

  // For any three points the arc reaches the end and passes the middle on the way.
  const float cases[][6] = {
      {1, 0, 0, 1, -1, 0},     {3, 1, 1, 3, -1, 1},    {0, -2, 2, 0, -1.414f, 1.414f},
      {5, 5, 9, 7, 6, 10},     {6, 10, 9, 7, 5, 5},    {0, 0, 1, -0.2f, 2, 0},
      {2, 0, 1, -0.2f, 0, 0},  {1, 0, -1, 0.1f, 0.9f, 0.4f},
  };
  for (const auto& k : cases) {
    const float a[2] = {k[0], k[1]}, m[2] = {k[2], k[3]}, e[2] = {k[4], k[5]};
    ASSERT_EQ(ArcThroughThreePoints(a, m, e, &cx, &cy, &r, &a0, &sw), 1);
    auto angleOf = [&](const float* p) { return std::atan2(cy - p[1], p[0] - cx); };
    EXPECT_LT(std::fabs(sw), 2 * kPi);
    // The end angle is start + sweep (modulo a full turn).
    EXPECT_NEAR(std::remainder(a0 + sw - angleOf(e), 2 * kPi), 0.0, 1e-4);
    // The middle's fraction along the sweep lies strictly between 0 and 1.
    double dm = angleOf(m) - a0;
    while (sw > 0 && dm < 0) dm += 2 * kPi;
    while (sw < 0 && dm > 0) dm -= 2 * kPi;
    const double f = dm / sw;
    EXPECT_GT(f, 0.0) << k[0] << "," << k[1];
    EXPECT_LT(f, 1.0) << k[0] << "," << k[1];
    EXPECT_NEAR(r, std::hypot(a[0] - cx, a[1] - cy), 1e-4);
  }
}

TEST(PlaneGeometry, DirectionAngleRunsFromZeroToTwoPi) {
  struct Case {
    float dx, dy;
    double want;
  } cases[] = {
      {1, 0, 0.0},           {1, 1, kPi / 4},      {0, 1, 1.5707964},
      {-1, 1, 3 * kPi / 4},  {-1, 0, 3.1415927},   {-1, -1, 5 * kPi / 4},
      {0, -1, 4.712389},     {1, -1, 7 * kPi / 4}, {0, 0, 1.5707964},
  };
  for (const Case& c : cases) {
    float a = -1;
    EXPECT_EQ(DirectionAngle2D(c.dx, c.dy, &a), 1);
    EXPECT_NEAR(a, c.want, 1e-6) << c.dx << "," << c.dy;
  }
}

TEST(PlaneGeometry, FilletCornerIsTangentToBothLines) {
  const float p[2] = {0, 0}, a[2] = {5, 0}, b[2] = {0, 5};
  float centre[3], middle[3], t1[3], t2[3];
  ASSERT_EQ(FilletCorner(p, a, b, 1.0, centre, middle, t1, t2), 1);
  EXPECT_NEAR(centre[0], 1, 1e-5);
  EXPECT_NEAR(centre[1], 1, 1e-5);
  EXPECT_NEAR(std::hypot(centre[0], centre[1]), std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(t1[0], 1, 1e-5);
  EXPECT_NEAR(t1[1], 0, 1e-5);
  EXPECT_NEAR(t2[0], 0, 1e-5);
  EXPECT_NEAR(t2[1], 1, 1e-5);
  EXPECT_NEAR(middle[0], 1 - std::sqrt(0.5), 1e-5);
  EXPECT_EQ(centre[2], 0.0f);

  // A 60-degree corner elsewhere: the centre is r from both lines, the tangent points are
  // the feet of the perpendiculars.
  const float q[2] = {2, 1}, qa[2] = {12, 1};
  const float qb[2] = {2 + 5.0f, 1 + 5.0f * std::sqrt(3.0f)};
  ASSERT_EQ(FilletCorner(q, qa, qb, 2.0, centre, middle, t1, t2), 1);
  EXPECT_NEAR(centre[1] - 1, 2.0, 1e-4);                            // r above the first line
  EXPECT_NEAR(GeometryFixture::Dist(centre, t1), 2.0, 1e-4);
  EXPECT_NEAR(GeometryFixture::Dist(centre, t2), 2.0, 1e-4);
  EXPECT_NEAR(GeometryFixture::Dist(centre, middle), 2.0, 1e-4);
  const double ux = 0.5, uy = std::sqrt(3.0) / 2;  // second line direction
  EXPECT_NEAR((centre[0] - t2[0]) * ux + (centre[1] - t2[1]) * uy, 0.0, 1e-4);
  EXPECT_NEAR(GeometryFixture::Dist(q, t1), GeometryFixture::Dist(q, t2), 1e-4);

  const float same[2] = {9, 0};
  EXPECT_EQ(FilletCorner(p, a, same, 1.0, centre, middle, t1, t2), 0);  // parallel
  EXPECT_EQ(FilletCorner(p, p, b, 1.0, centre, middle, t1, t2), 0);     // no first line
}

TEST(PlaneGeometry, FramesAndProjection) {
  double u[2];
  float o[2];
  const float a[2] = {1, 1}, b[2] = {4, 5};
  PointFrame(a, b, u, o);
  EXPECT_DOUBLE_EQ(u[0], 0.6);
  EXPECT_DOUBLE_EQ(u[1], 0.8);
  EXPECT_EQ(o[0], 1.0f);
  PointFrame(a, a, u, o);  // no direction: the x axis
  EXPECT_EQ(u[0], 1.0);

  const float top[3] = {0, 0, 10}, base[3] = {0, 0, 0}, q[3] = {3, 4, 5};
  float foot[3], dist;
  ProjectOntoAxis(top, base, q, foot, &dist);
  EXPECT_NEAR(foot[0], 0, 1e-6);
  EXPECT_NEAR(foot[2], 5, 1e-6);
  EXPECT_NEAR(dist, 5, 1e-6);
  const float s1[3] = {1, 1, 1}, s0[3] = {0, 0, 0}, s2[3] = {2, 0, 1};
  ProjectOntoAxis(s1, s0, s2, foot, &dist);
  EXPECT_NEAR(foot[0], 1, 1e-6);
  EXPECT_NEAR(foot[1], 1, 1e-6);
  EXPECT_NEAR(dist, std::sqrt(2.0), 1e-6);
}

using PlaneGeometryTables = GeometryFixture;

TEST_F(PlaneGeometryTables, CircleHelpersOnArcs) {
  // Two arcs whose centres lie 2 apart.
  const int k0 = Kp(1, 0), k1 = Kp(0, 1), k2 = Kp(-1, 0);
  const int a = Arc(k0, k1, k2);
  const int b = Arc(Kp(3, 0), Kp(2, 1), Kp(1, 0));
  // Exact centres, so that h = 0 is not lost to rounding.
  KeyPointTable[CurveTable[a].ArcCentre].X = 0;
  KeyPointTable[CurveTable[a].ArcCentre].Y = 0;
  KeyPointTable[CurveTable[b].ArcCentre].X = 2;
  KeyPointTable[CurveTable[b].ArcCentre].Y = 0;
  float pt[3];
  ASSERT_EQ(CircleCircleIntersection(a, b, 1.0, 1.0, pt), 1);
  EXPECT_NEAR(pt[0], 1.0, 1e-5);  // h = 0: midway
  EXPECT_NEAR(pt[1], 0.0, 1e-3);
  ASSERT_EQ(CircleCircleIntersection(a, b, 1.5, 1.5, pt), 1);
  EXPECT_NEAR(pt[0], 1.0, 1e-5);
  EXPECT_NEAR(pt[1], std::sqrt(1.25), 1e-5);  // on the left of A -> B
  EXPECT_EQ(CircleCircleIntersection(a, b, 0.5, 0.5, pt), 0);  // too far apart
  EXPECT_EQ(CircleCircleIntersection(a, b, 5.0, 1.0, pt), 0);  // B inside A

  double u[2];
  float o[2];
  ArcCentreFrame(a, b, u, o);
  EXPECT_NEAR(u[0], 1.0, 1e-6);
  KeyPointFrame(k0, k1, u, o);  // (1, 0) -> (0, 1)
  EXPECT_NEAR(u[0], -std::sqrt(0.5), 1e-6);
  EXPECT_EQ(o[0], 1.0f);

  const float toward[2] = {0, 10};
  ArcPointToward(a, toward, pt);
  EXPECT_NEAR(pt[0], 0.0, 1e-5);
  EXPECT_NEAR(pt[1], 1.0, 1e-5);
}

TEST_F(PlaneGeometryTables, ArcMidpointUpdate) {
  const float c[2] = {0, 0}, s[2] = {1, 0};
  float out[3];
  const float e1[2] = {0, 1}, e2[2] = {0, -1};
  ASSERT_EQ(ArcMidpointUpdate(-1, c, s, e1, out, 2.0), 1);
  EXPECT_NEAR(out[0], std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(out[1], std::sqrt(2.0), 1e-5);
  ASSERT_EQ(ArcMidpointUpdate(-1, c, s, e2, out, 1.0), 1);  // the shorter way round
  EXPECT_NEAR(out[0], std::sqrt(0.5), 1e-5);
  EXPECT_NEAR(out[1], -std::sqrt(0.5), 1e-5);

  // A middle key point keeps its side of the arc and is moved to the new middle.
  const float e3[2] = {-1, 0};
  const int up = Kp(0.6, 0.8);
  ASSERT_EQ(ArcMidpointUpdate(up, c, s, e3, out, 1.0), 1);
  EXPECT_NEAR(KeyPointTable[up].X, 0.0, 1e-5);
  EXPECT_NEAR(KeyPointTable[up].Y, 1.0, 1e-5);
  const int down = Kp(0.6, -0.8);
  ASSERT_EQ(ArcMidpointUpdate(down, c, s, e3, out, 1.0), 1);
  EXPECT_NEAR(KeyPointTable[down].Y, -1.0, 1e-5);

  // Refused, key point untouched: a middle at the end's angle, and an arc of more than 5.
  const int atEnd = Kp(-2, 0);
  EXPECT_EQ(ArcMidpointUpdate(atEnd, c, s, e3, out, 1.0), 0);
  EXPECT_EQ(KeyPointTable[atEnd].X, -2.0f);
  const float e4[2] = {static_cast<float>(std::cos(5.2)), static_cast<float>(std::sin(5.2))};
  const int near = Kp(std::cos(1.0), std::sin(1.0));
  EXPECT_EQ(ArcMidpointUpdate(near, c, s, e4, out, 1.0), 0);
  EXPECT_FLOAT_EQ(KeyPointTable[near].X, static_cast<float>(std::cos(1.0)));
}

TEST_F(PlaneGeometryTables, LineArcFilletIsTangentToLineAndArc) {
  // Corner K at the origin; the line runs to (10, 0); the arc about (3, 4) of radius 5 leaves
  // K the long way round to (8, 4).
  const int k = Kp(0, 0), l = Kp(10, 0);
  const int line = Line(k, l);
  const int e = Kp(8, 4);
  const int m = Kp(0, 8);  // on the circle, the long way from K to (8, 4)
  const int arc = Arc(k, m, e);
  const float c[2] = {KeyPointTable[CurveTable[arc].ArcCentre].X,
                      KeyPointTable[CurveTable[arc].ArcCentre].Y};
  ASSERT_NEAR(c[0], 3.0, 1e-4);
  const double r = 1.0, bigR = 5.0;
  float mid[3], t1[3], t2[3], newMid[3], f[3];
  ASSERT_EQ(LineArcFillet(line, arc, mid, t1, t2, newMid, f, r, k, l), 1);
  EXPECT_NEAR(f[1], r, 1e-4);                // r from the line
  EXPECT_NEAR(t1[1], 0.0, 1e-6);             // the tangent point is on the line
  EXPECT_NEAR(t1[0], f[0], 1e-4);            // ... at the foot of the centre
  EXPECT_NEAR(t1[0], 3 - std::sqrt(7.0), 1e-4);
  EXPECT_NEAR(Dist(f, c), bigR - r, 1e-4);   // inside the arc's circle, touching it
  EXPECT_NEAR(Dist(t2, c), bigR, 1e-4);
  EXPECT_NEAR(Dist(t2, f), r, 1e-4);
  EXPECT_NEAR(Dist(mid, f), r, 1e-4);        // the fillet's middle on its circle
  const float kk[2] = {0, 0};
  EXPECT_NEAR(Dist(mid, kk), Dist(f, kk) - r, 1e-4);  // the fillet point nearest the corner
  EXPECT_NEAR(Dist(newMid, c), bigR, 1e-4);  // the remaining arc's middle on the arc

  // Refusals: a fillet wider than the arc, a tangent point beyond the line's end, and an arc
  // whose centre is square to the line at the corner.
  EXPECT_EQ(LineArcFillet(line, arc, mid, t1, t2, newMid, f, 6.0, k, l), 0);
  const int shortEnd = Kp(0.2, 0);
  const int shortLine = Line(k, shortEnd);
  EXPECT_EQ(LineArcFillet(shortLine, arc, mid, t1, t2, newMid, f, r, k, shortEnd), 0);
  const int k2 = Kp(20, 0), l2 = Kp(30, 0);
  const int line2 = Line(k2, l2);
  const int arc2 = Arc(k2, Kp(25, 5), Kp(20, 10));  // centre (20, 5), straight above K
  EXPECT_EQ(LineArcFillet(line2, arc2, mid, t1, t2, newMid, f, r, k2, l2), 0);
  EXPECT_EQ(LineArcFillet(line, arc2, mid, t1, t2, newMid, f, r, k, l), 0);  // K not on it
}

// Two bumps of radius 5 about (0, 0) and (8, 0) that meet in a cusp at (4, 3); the fillet
// fills the valley above it, outside both circles.
class ArcArcFilletTest : public GeometryFixture {
 protected:
  void SetUp() override {
    GeometryFixture::SetUp();
    corner = Kp(4, 3);
    farA = Kp(-5, 0);
    farB = Kp(13, 0);
    midA = Kp(0, 5);
    midB = Kp(8, 5);
    arcA = Arc(corner, midA, farA);
    arcB = Arc(corner, midB, farB);
  }
  int corner = 0, farA = 0, farB = 0, midA = 0, midB = 0, arcA = 0, arcB = 0;
  const float ca[2] = {0, 0}, cb[2] = {8, 0};
};

TEST_F(ArcArcFilletTest, FilletTouchesBothArcsAndMovesTheirMiddles) {
  float mid[3], ta[3], tb[3], f[3];
  ASSERT_EQ(ArcArcFillet(arcA, arcB, mid, ta, tb, f, 1.0, corner, farA, farB), 1);
  EXPECT_NEAR(f[0], 4.0, 1e-4);
  EXPECT_NEAR(f[1], std::sqrt(20.0), 1e-4);
  EXPECT_NEAR(Dist(ta, ca), 5.0, 1e-4);  // tangent points on their own arcs
  EXPECT_NEAR(Dist(tb, cb), 5.0, 1e-4);
  EXPECT_NEAR(Dist(ta, f), 1.0, 1e-4);   // and on the fillet circle
  EXPECT_NEAR(Dist(tb, f), 1.0, 1e-4);
  EXPECT_NEAR(mid[0], 4.0, 1e-4);        // the fillet's middle faces the cusp
  EXPECT_NEAR(mid[1], std::sqrt(20.0) - 1.0, 1e-4);
  // Both middles moved onto their arcs, between the tangent point and the far end.
  const float ma[2] = {KeyPointTable[midA].X, KeyPointTable[midA].Y};
  const float mb[2] = {KeyPointTable[midB].X, KeyPointTable[midB].Y};
  EXPECT_NEAR(Dist(ma, ca), 5.0, 1e-4);
  EXPECT_NEAR(Dist(mb, cb), 5.0, 1e-4);
  EXPECT_GT(ma[1], 0.0f);
  EXPECT_LT(ma[0], ta[0]);
  EXPECT_GT(mb[1], 0.0f);
  EXPECT_GT(mb[0], tb[0]);
}

TEST_F(ArcArcFilletTest, ArcsGivenTheOtherWayRoundGiveTheSameFillet) {
  float mid[3], ta[3], tb[3], f[3];
  // B first: the roles swap inside, and the tangent outputs follow the arcs as given.
  ASSERT_EQ(ArcArcFillet(arcB, arcA, mid, tb, ta, f, 1.0, corner, farB, farA), 1);
  EXPECT_NEAR(f[1], std::sqrt(20.0), 1e-4);
  EXPECT_NEAR(Dist(ta, ca), 5.0, 1e-4);
  EXPECT_NEAR(Dist(tb, cb), 5.0, 1e-4);
  EXPECT_LT(ta[0], 4.0f);
  EXPECT_GT(tb[0], 4.0f);
}

TEST_F(ArcArcFilletTest, RefusedFilletMovesNoMiddle) {
  // B's middle sits on its far end: B's middle cannot be updated, so neither middle moves.
  KeyPointTable[midB].X = 13;
  KeyPointTable[midB].Y = 0;
  float mid[3], ta[3], tb[3], f[3];
  EXPECT_EQ(ArcArcFillet(arcA, arcB, mid, ta, tb, f, 1.0, corner, farA, farB), 0);
  EXPECT_EQ(KeyPointTable[midA].X, 0.0f);
  EXPECT_EQ(KeyPointTable[midA].Y, 5.0f);
}

}  // namespace
