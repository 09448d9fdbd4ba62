// Topology queries on small hand-built models: curve ends and junctions, surfaces of a curve,
// point-in-boundary on convex, concave and holed boundaries, normals and feature look-ups.
#include "graphics/Topology.h"

#include <gtest/gtest.h>

#include "../geometry/GeometryFixture.h"

namespace {

using Topology = GeometryFixture;

TEST_F(Topology, CurveEndsOfLinesArcsAndClosedCurves) {
  const int a = Kp(0, 0), b = Kp(4, 0), m = Kp(2, 2);
  const int line = Line(a, b);
  const int arc = Arc(b, m, a);
  const int circle = CurveCount++;
  CurveTable[circle].Type = CurveTypeCircle;

  int e[2] = {-9, -9};
  EXPECT_EQ(CurveEndPoints(e, line), 2);
  EXPECT_EQ(e[0], a);
  EXPECT_EQ(e[1], b);
  EXPECT_EQ(CurveEndPoints(e, arc), 2);
  EXPECT_EQ(e[0], b);
  EXPECT_EQ(e[1], a);
  e[0] = -9;
  EXPECT_EQ(CurveEndPoints(e, circle), 0);  // a closed curve has no ends
  EXPECT_EQ(e[0], -9);
  EXPECT_EQ(CurveIsCircle(circle), 1);
  EXPECT_EQ(CurveIsCircle(arc), 0);
  EXPECT_EQ(CurveEndsConnected(circle), 1);

  int f = -1, s = -1;
  EXPECT_EQ(CurveEndKeyPoints(arc, &f, &s), 1);
  EXPECT_EQ(f, b);
  EXPECT_EQ(s, a);
  float p[3];
  EXPECT_EQ(CurveStartPoint(p, arc), 1);
  EXPECT_EQ(p[0], 4.0f);
  EXPECT_EQ(CurveHasEndPoint(m, arc), 0);  // the middle is not an end
  EXPECT_EQ(CurveHasEndPoint(a, arc), 1);
}

TEST_F(Topology, JunctionsCountCurvesAtAKeyPoint) {
  // A triangle with a tail at its first corner.
  const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(0, 4), d = Kp(-3, -3);
  const int ab = Line(a, b), bc = Line(b, c), ca = Line(c, a);
  const int tail = Line(a, d);
  EXPECT_EQ(KeyPointJoinsTwoCurves(b), 1);
  EXPECT_EQ(KeyPointJoinsTwoCurves(a), 0);  // three curves
  EXPECT_EQ(KeyPointJoinsTwoCurves(d), 0);  // one curve
  EXPECT_EQ(CurveEndsConnected(bc), 1);
  EXPECT_EQ(CurveEndsConnected(ab), 0);
  EXPECT_EQ(CurveEndsConnected(tail), 0);
  // Deleted curves still count as curves at the key point.
  CurveTable[tail].State = CurveStateDeleted;
  EXPECT_EQ(KeyPointJoinsTwoCurves(a), 0);
  (void)ca;
}

TEST_F(Topology, SurfacesAndBoundariesOfACurve) {
  int sq[4], right[4];
  const int a = Kp(0, 0), b = Kp(1, 0), c = Kp(1, 1), d = Kp(0, 1), e = Kp(2, 0), f = Kp(2, 1);
  Polygon({a, b, c, d}, sq);
  right[0] = Line(b, e);
  right[1] = Line(e, f);
  right[2] = Line(f, c);
  right[3] = sq[1];  // the shared side b-c
  const int l0 = Loop({sq[0], sq[1], sq[2], sq[3]}, 1);
  const int l1 = Loop({right[0], right[1], right[2], right[3]}, 1);
  const int s0 = Surface({l0}), s1 = Surface({l1});
  int out[4] = {-1, -1, -1, -1};
  EXPECT_EQ(SurfacesOfCurve(out, sq[1]), 2);
  EXPECT_EQ(out[0], s0);
  EXPECT_EQ(out[1], s1);
  EXPECT_EQ(SurfacesOfCurve(out, sq[0]), 1);
  SurfaceTable[s0].Status = SurfaceStatusDeleted;
  EXPECT_EQ(SurfacesOfCurve(out, sq[1]), 1);
  EXPECT_EQ(out[0], s1);
  out[0] = -7;
  const int lone = Line(Kp(5, 5), Kp(6, 6));
  EXPECT_EQ(SurfacesOfCurve(out, lone), 0);
  EXPECT_EQ(out[0], -7);

  EXPECT_EQ(BoundaryHasCurve(sq[2], l0), 1);
  EXPECT_EQ(BoundaryHasCurve(sq[2], l1), 0);
  EXPECT_EQ(SurfaceHasCurve(right[1], s1), 1);
  EXPECT_EQ(SurfaceCurveCount(s1), 4);
  const int s2 = Surface({l0, l1});
  EXPECT_EQ(SurfaceCurveCount(s2), 8);
  EXPECT_EQ(SameBoundaries(s0, s1), 0);
  const int s3 = Surface({l1, l0});
  EXPECT_EQ(SameBoundaries(s2, s3), 1);
  EXPECT_EQ(SameBoundaries(s0, s2), 0);
}

TEST_F(Topology, PointInConvexAndConcaveBoundaries) {
  int c[8];
  // A U shape (concave): outer 0..6 wide, 0..4 high, with a notch 2..4 wide from y = 1 up.
  const int k[8] = {Kp(0, 0), Kp(6, 0), Kp(6, 4), Kp(4, 4),
                    Kp(4, 1), Kp(2, 1), Kp(2, 4), Kp(0, 4)};
  Polygon({k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]}, c);
  const int u = Loop({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, 1);
  int sq[4];
  const int q0 = Kp(10, 0), q1 = Kp(12, 0), q2 = Kp(12, 2), q3 = Kp(10, 2);
  Polygon({q0, q1, q2, q3}, sq);
  const int square = Loop({sq[0], sq[1], sq[2], sq[3]}, 1);

  struct Case {
    double x, y;
    int boundary, inside;
  } cases[] = {
      {1, 2, u, 1},   {5, 3, u, 1},     {3, 0.5, u, 1},  // both arms and the base
      {3, 2, u, 0},   {3, 3.9, u, 0},                    // in the notch
      {-1, 2, u, 0},  {7, 2, u, 0},     {3, 5, u, 0},    // outside
      {5, 1, u, 1},                                      // level with the notch's corner
      {11, 1, square, 1}, {9, 1, square, 0}, {11, 3, square, 0},
      {11, 0, square, 1},  // on the bottom edge: lifted inside
      {11, 2, square, 0},  // on the top edge: lifted outside
  };
  for (const Case& t : cases)
    EXPECT_EQ(PointInBoundary(Probe(t.x, t.y), t.boundary), t.inside)
        << t.x << "," << t.y;
}

TEST_F(Topology, PointInBoundaryWithArcs) {
  // A circle of radius 2 about (5, 5) made of two half arcs, and a slot: a rectangle whose
  // right end is a half arc bulging outward.
  const int r = Kp(7, 5), l = Kp(3, 5), top = Kp(5, 7), bottom = Kp(5, 3);
  const int upper = Arc(r, top, l), lower = Arc(l, bottom, r);
  const int circle = Loop({upper, lower}, 1);

  const int a = Kp(10, 0), b = Kp(14, 0), c = Kp(14, 2), d = Kp(10, 2);
  const int ab = Line(a, b);
  const int bulge = Arc(b, Kp(15, 1), c);
  const int cd = Line(c, d), da = Line(d, a);
  const int slot = Loop({ab, bulge, cd, da}, 1);

  struct Case {
    double x, y;
    int boundary, inside;
  } cases[] = {
      {5, 5, circle, 1},   {6.9, 5, circle, 1}, {3.1, 5.5, circle, 1}, {5, 6.9, circle, 1},
      {7.1, 5, circle, 0}, {5, 7.1, circle, 0}, {1, 5, circle, 0},     {6.5, 6.5, circle, 0},
      {14.5, 1, slot, 1},  {14.9, 1.2, slot, 1}, {15.1, 1, slot, 0},   {12, 1, slot, 1},
      {9, 1, slot, 0},     {13.9, 2.5, slot, 0},
  };
  for (const Case& t : cases)
    EXPECT_EQ(PointInBoundary(Probe(t.x, t.y), t.boundary), t.inside)
        << t.x << "," << t.y;
}

TEST_F(Topology, PointInHoledProfileAndCurvesInside) {
  // A square 0..10 with a square hole 4..6: points in the hole are inside both boundaries,
  // so a surface test needs both; the curves inside the outer boundary are the hole's.
  int o[4], h[4];
  Polygon({Kp(0, 0), Kp(10, 0), Kp(10, 10), Kp(0, 10)}, o);
  Polygon({Kp(4, 4), Kp(6, 4), Kp(6, 6), Kp(4, 6)}, h);
  const int outer = Loop({o[0], o[1], o[2], o[3]}, 1);
  const int hole = Loop({h[0], h[1], h[2], h[3]}, 1);
  int inside[8];
  EXPECT_EQ(CurvesInsideBoundary(inside, outer), 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(inside[i], h[i]);
  EXPECT_EQ(CurvesInsideBoundary(inside, hole), 0);

  struct Case {
    double x, y;
    int inOuter, inHole;
  } cases[] = {{2, 2, 1, 0}, {5, 5, 1, 1}, {5, 4, 1, 1}, {8, 5, 1, 0}, {11, 5, 0, 0}};
  for (const Case& t : cases) {
    const int p = Probe(t.x, t.y);
    EXPECT_EQ(PointInBoundary(p, outer), t.inOuter) << t.x << "," << t.y;
    EXPECT_EQ(PointInBoundary(p, hole), t.inHole) << t.x << "," << t.y;
  }
}

TEST_F(Topology, BoundaryNormalFollowsTheDirectionFlag) {
  int c[4];
  Polygon({Kp(0, 0), Kp(3, 0), Kp(3, 2), Kp(0, 2)}, c);  // counter-clockwise seen from +z
  const int ccw = Loop({c[0], c[1], c[2], c[3]}, 1);
  float n[3];
  ASSERT_EQ(BoundaryNormal(n, ccw), 1);
  EXPECT_NEAR(n[2], 1.0, 1e-6);
  LoopTable[ccw].Direction = 0;
  BoundaryNormal(n, ccw);
  EXPECT_NEAR(n[2], -1.0, 1e-6);

  // A boundary with an arc, standing in the x-z plane.
  const int a = Kp(0, 0, 0), b = Kp(4, 0, 0), top = Kp(4, 0, 3), left = Kp(0, 0, 3);
  const int l1 = Line(a, b), l2 = Line(b, top), l3 = Line(top, left), l4 = Line(left, a);
  const int wall = Loop({l1, l2, l3, l4}, 1);
  BoundaryNormal(n, wall);
  EXPECT_NEAR(n[0], 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-6);
  EXPECT_NEAR(n[1], -1.0, 1e-6);  // (x) x (z) = -y

  // A circle of two arcs: its normal is +z when it runs counter-clockwise.
  const int r = Kp(7, 5), l = Kp(3, 5), t = Kp(5, 7), bt = Kp(5, 3);
  const int up = Arc(r, t, l), down = Arc(l, bt, r);
  const int circle = Loop({up, down}, 1);
  BoundaryNormal(n, circle);
  EXPECT_NEAR(n[2], 1.0, 1e-5);

  const int s0 = Surface({ccw});
  LoopTable[ccw].Direction = 1;
  EXPECT_EQ(SurfaceNormal(s0, n), 1);
  EXPECT_NEAR(n[2], 1.0, 1e-6);

  const int p = Kp(1, 1);
  const int dot = Loop({Line(p, p)}, 1);  // no extent: no normal
  EXPECT_EQ(BoundaryNormal(n, dot), 0);
}

TEST_F(Topology, SurfaceFirstPointsAndPlaneDistance) {
  int lo[4], hi[4];
  Polygon({Kp(0, 0, 0), Kp(1, 0, 0), Kp(1, 1, 0), Kp(0, 1, 0)}, lo);
  Polygon({Kp(0, 0, 3), Kp(1, 0, 3), Kp(1, 1, 3), Kp(0, 1, 3)}, hi);
  const int s0 = Surface({Loop({lo[0], lo[1], lo[2], lo[3]}, 1)});
  const int s1 = Surface({Loop({hi[0], hi[1], hi[2], hi[3]}, 1)});
  int k = -1;
  EXPECT_EQ(SurfaceFirstKeyPoint(&k, s1), 4);
  EXPECT_EQ(k, 4);
  float p[3];
  EXPECT_EQ(SurfaceFirstPoint(p, s1), 1);
  EXPECT_EQ(p[2], 3.0f);
  float d = -1;
  EXPECT_EQ(SurfacePlaneDistance(&d, s0, s1), 1);
  EXPECT_NEAR(d, 3.0, 1e-6);
  EXPECT_EQ(SurfacePlaneDistance(&d, s1, s0), 1);
  EXPECT_NEAR(d, 3.0, 1e-6);
}

TEST_F(Topology, CurveEndsInLoopOrder) {
  const int a = Kp(0, 0), b = Kp(1, 0), c = Kp(1, 1), d = Kp(0, 1);
  // Curves in mixed orientation around a square: ab, cb (reversed), cd, ad (reversed).
  const int ab = Line(a, b), cb = Line(c, b), cd = Line(c, d), ad = Line(a, d);
  const int sq = Loop({ab, cb, cd, ad}, 1);
  int f = -1, s = -1;
  EXPECT_EQ(CurveEndsInLoopOrder(cb, -1, &f, &s), 1);  // own order
  EXPECT_EQ(f, c);
  EXPECT_EQ(CurveEndsInLoopOrder(ab, sq, &f, &s), 1);  // b is shared with the next (cb)
  EXPECT_EQ(f, a);
  EXPECT_EQ(s, b);
  EXPECT_EQ(CurveEndsInLoopOrder(cb, sq, &f, &s), 0);  // runs b -> c, against its own order
  EXPECT_EQ(f, b);
  EXPECT_EQ(s, c);
  EXPECT_EQ(CurveEndsInLoopOrder(ad, sq, &f, &s), 0);  // wraps round to ab: d -> a
  EXPECT_EQ(f, d);
  EXPECT_EQ(s, a);

  // Two curves: the first curve's ends are the reference, swapped when the flag is 0.
  const int m1 = Kp(0.5, 0.5), m2 = Kp(0.5, -0.5);
  const int up = Arc(a, m1, b), down = Arc(a, m2, b);
  const int lens = Loop({up, down}, 1);
  EXPECT_EQ(CurveEndsInLoopOrder(up, lens, &f, &s), 1);
  EXPECT_EQ(f, a);
  EXPECT_EQ(s, b);
  EXPECT_EQ(CurveEndsInLoopOrder(down, lens, &f, &s), 1);
  EXPECT_EQ(f, b);  // down's second end is the reference's second: swapped
  EXPECT_EQ(s, a);
  LoopTable[lens].Direction = 0;
  EXPECT_EQ(CurveEndsInLoopOrder(up, lens, &f, &s), 1);
  EXPECT_EQ(f, b);
  EXPECT_EQ(s, a);
  EXPECT_EQ(CurveEndsInLoopOrder(down, lens, &f, &s), 1);
  EXPECT_EQ(f, a);
}

TEST_F(Topology, FeatureLookUps) {
  auto feature = [](int kind, int first, int picked, int second) {
    FeatureRecord& r = FeatureTable[FeatureCount++];
    r.Kind = static_cast<uint16_t>(kind);
    r.FirstSurface = static_cast<uint16_t>(first);
    r.FirstSurfacePlusOne = static_cast<uint16_t>(first + 1);
    r.PickedSurface = static_cast<uint16_t>(picked);
    r.SecondPickedSurface = static_cast<uint16_t>(second);
  };
  feature(11, 6, 2, 0);   // an extrusion standing on surface 2
  feature(14, 12, 3, 0);  // a through hole from surface 3 to surface 0
  feature(13, 20, 4, 0);  // a blind hole
  EXPECT_EQ(FeatureOfSurface(2), 1);
  EXPECT_EQ(FeatureOfSurface(3), 2);
  EXPECT_EQ(FeatureOfSurface(0), 2);  // only the through hole's second surface claims 0
  EXPECT_EQ(FeatureOfSurface(5), 0);
  EXPECT_EQ(FeatureOfSurfaceKind14(6), 1);
  EXPECT_EQ(FeatureOfSurfaceKind14(13), 2);
  EXPECT_EQ(FeatureOfSurfaceKind14(21), 0);  // first + 1 of a kind 13 does not count
  EXPECT_EQ(FeatureOfSurfaceKind14(20), 3);
  EXPECT_EQ(FeatureIsKind13or14(0), 0);
  EXPECT_EQ(FeatureIsKind13or14(1), 1);
  EXPECT_EQ(FeatureIsKind13or14(2), 1);
  EXPECT_EQ(FeatureIsKind13or14(3), 0);  // beyond the table
}

TEST_F(Topology, LeftmostCurveAndSamples) {
  EXPECT_EQ(LeftmostCurve(), -1);
  const int a = Kp(0, 0), b = Kp(4, 0), top = Kp(2, 2);
  const int line = Line(a, b);
  const int arc = Arc(b, Kp(2, -2), a);  // bulges down
  EXPECT_EQ(LeftmostCurve(), line);      // x = 0 first reached by the line
  const int left = Arc(a, Kp(-1, 1), top);  // bulges past x = 0
  EXPECT_EQ(LeftmostCurve(), left);

  float pts[27];
  EXPECT_EQ(CurveSamplePoints(pts, line), 2);
  EXPECT_EQ(CurveSamplePoints(pts, arc), 9);
  EXPECT_EQ(pts[0], 4.0f);
  EXPECT_NEAR(pts[12], 2.0, 1e-5);  // the middle sample is the arc's middle
  EXPECT_NEAR(pts[13], -2.0, 1e-5);
  EXPECT_EQ(pts[24], 0.0f);  // the last is the end key point exactly
  EXPECT_EQ(pts[25], 0.0f);
  const int spline = CurveCount++;
  CurveTable[spline].Type = CurveTypeSpline;
  EXPECT_EQ(CurveSamplePoints(pts, spline), 0);
}

TEST_F(Topology, PlaneSurfaceNormalOfTheSectionProfile) {
  int c[4];
  Polygon({Kp(0, 0), Kp(0, 3), Kp(2, 3), Kp(2, 0)}, c);  // drawn clockwise
  int s = -1;
  TopologyLastMessage = 0;
  ASSERT_EQ(PlaneSurfaceNormal(&s), 1);
  EXPECT_EQ(s, 0);
  EXPECT_NEAR(SurfaceTable[s].Normal[2], 1.0, 1e-6);  // outer boundaries run counter-clockwise
  EXPECT_EQ(TopologyLastMessage, 0);

  // An open profile is refused with message 101.
  CurveTable[c[3]].SecondKeyPoint = Kp(5, 5);
  EXPECT_EQ(PlaneSurfaceNormal(&s), 0);
  EXPECT_EQ(TopologyLastMessage, 101);
}

}  // namespace
