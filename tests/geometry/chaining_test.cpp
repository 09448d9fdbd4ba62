// Closed-loop chaining: profiles of lines and arcs become boundaries and surfaces.
#include "geometry/Chaining.h"

#include <gtest/gtest.h>

#include "GeometryFixture.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"

namespace {

using Chaining = GeometryFixture;

// Consecutive curves of the boundary share an end key point, the last with the first.
void ExpectRunningLoop(int boundary) {
  const LoopRecord& l = LoopTable[boundary];
  for (int i = 0; i < l.CurveCount; i++) {
    const int c = l.Curves[i], d = l.Curves[(i + 1) % l.CurveCount];
    int e[2];
    ASSERT_EQ(CurveEndPoints(e, c), 2);
    EXPECT_TRUE(CurveHasEndPoint(e[0], d) || CurveHasEndPoint(e[1], d))
        << "curves " << c << " and " << d << " of boundary " << boundary;
  }
}

float NormalZ(int boundary) {
  float n[3];
  BoundaryNormal(n, boundary);
  return n[2];
}

TEST_F(Chaining, ScrambledRectangleClosesIntoOneCounterClockwiseBoundary) {
  const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(4, 2), d = Kp(0, 2);
  // Sides in no particular order or orientation.
  Line(c, b);
  Line(d, c);
  Line(a, d);
  Line(a, b);
  int s = -9;
  ASSERT_EQ(IsSectionProfileClosed(&s), 1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(SurfaceCount, 1);
  EXPECT_EQ(LoopCount, 1);
  const SurfaceRecord& surf = SurfaceTable[s];
  EXPECT_EQ(surf.LoopCount, 1);
  EXPECT_EQ(surf.Kind, SurfaceKindPlane);
  EXPECT_EQ(surf.Status, 0);
  EXPECT_EQ(surf.MaterialGroup, GroupNone);
  const LoopRecord& l = LoopTable[surf.Loops[0]];
  EXPECT_EQ(l.CurveCount, 4);
  EXPECT_EQ(RecordByte(&l, 0), 1);  // kind byte
  ExpectRunningLoop(surf.Loops[0]);
  EXPECT_NEAR(NormalZ(surf.Loops[0]), 1.0, 1e-6);
  // The flag says whether the list runs in the first curve's own direction.
  int f = -1, e = -1;
  CurveEndKeyPoints(l.Curves[0], &f, &e);
  const int joint = l.Direction == 1 ? e : f;
  EXPECT_EQ(CurveHasEndPoint(joint, l.Curves[1]), 1);
}

TEST_F(Chaining, ClosedCurveIsABoundaryAtOnce) {
  const int k = Kp(0, 0);
  const int circle = CurveCount++;
  CurveTable[circle].Type = CurveTypeCircle;
  CurveTable[circle].ArcFirstEnd = k;
  const int other = Line(Kp(9, 9), Kp(10, 10));
  const int list[2] = {other, circle};
  int b = -1;
  ASSERT_EQ(ChainClosedLoop(&b, 2, list), 1);
  EXPECT_EQ(LoopTable[b].CurveCount, 1);
  EXPECT_EQ(LoopTable[b].Curves[0], circle);
}

TEST_F(Chaining, TJunctionStopsTheChain) {
  int c[4];
  const int a = Kp(0, 0), b = Kp(4, 0), cc = Kp(4, 2), d = Kp(0, 2);
  Polygon({a, b, cc, d}, c);
  const int tail = Line(a, Kp(-3, 1));  // a third curve at a, and the leftmost curve
  EXPECT_EQ(LeftmostCurve(), tail);
  int s = -9;
  EXPECT_EQ(IsSectionProfileClosed(&s), 0);  // neither way on from a is the sole one
  EXPECT_EQ(s, -1);
  EXPECT_EQ(LoopCount, 0);
  EXPECT_EQ(SurfaceCount, 0);

  int curve = -1;
  EXPECT_EQ(SoleCurveAtKeyPoint(&curve, a, c[0]), 0);  // two others
  EXPECT_EQ(SoleCurveAtKeyPoint(&curve, cc, c[1]), 1);
  EXPECT_EQ(curve, c[2]);
  EXPECT_EQ(SoleCurveAtKeyPoint(&curve, Kp(7, 7), -1), 0);  // none
  // Started on the rectangle, both walks stop at the junction and meet there: the
  // rectangle closes and the tail stays out.
  int boundary = -1;
  ASSERT_EQ(ChainClosedLoop(&boundary, 1, &c[1]), 1);
  EXPECT_EQ(LoopTable[boundary].CurveCount, 4);
  EXPECT_EQ(BoundaryHasCurve(tail, boundary), 0);
}

TEST_F(Chaining, BackwardStepClosesALoopPastAJunction) {
  // A triangle with a tail at a: starting from b-c the forward walk stops at a (three curves
  // there), and the walk back from b closes the loop.
  const int a = Kp(0, 0), b = Kp(4, 0), c = Kp(0, 4);
  const int ab = Line(a, b), bc = Line(b, c), ca = Line(c, a);
  Line(a, Kp(-3, -3));
  int boundary = -1;
  ASSERT_EQ(ChainClosedLoop(&boundary, 1, &bc), 1);
  const LoopRecord& l = LoopTable[boundary];
  ASSERT_EQ(l.CurveCount, 3);
  for (int c : {ab, bc, ca}) EXPECT_TRUE(FindInt(c, 3, l.Curves)) << c;
  ExpectRunningLoop(boundary);
  EXPECT_NEAR(NormalZ(boundary), 1.0, 1e-6);
}

TEST_F(Chaining, RectangleWithCircularHole) {
  int o[4];
  Polygon({Kp(0, 0), Kp(10, 0), Kp(10, 6), Kp(0, 6)}, o);
  const int r = Kp(7, 3), l = Kp(3, 3), top = Kp(5, 5), bottom = Kp(5, 1);
  const int upper = Arc(r, top, l), lower = Arc(l, bottom, r);
  int s = -1;
  ASSERT_EQ(IsSectionProfileClosed(&s), 1);
  const SurfaceRecord& surf = SurfaceTable[s];
  ASSERT_EQ(surf.LoopCount, 2);
  const int outer = surf.Loops[0], hole = surf.Loops[1];
  EXPECT_EQ(LoopTable[outer].CurveCount, 4);
  ASSERT_EQ(LoopTable[hole].CurveCount, 2);
  EXPECT_TRUE(FindInt(upper, 2, LoopTable[hole].Curves));
  EXPECT_TRUE(FindInt(lower, 2, LoopTable[hole].Curves));
  // The outer boundary runs counter-clockwise, the hole the other way round.
  EXPECT_NEAR(NormalZ(outer), 1.0, 1e-5);
  EXPECT_NEAR(NormalZ(hole), -1.0, 1e-5);
  float n[3];
  SurfaceNormal(s, n);
  EXPECT_NEAR(n[2], 1.0, 1e-5);

  // Flipping the hole twice gives it back as it was.
  const uint8_t flag = LoopTable[hole].Direction;
  FlipBoundary(hole);
  EXPECT_EQ(LoopTable[hole].Direction, 1 - flag);
  EXPECT_NEAR(NormalZ(hole), 1.0, 1e-5);
  FlipBoundary(hole);
  EXPECT_EQ(LoopTable[hole].Direction, flag);
}

TEST_F(Chaining, RectangleWithTwoHolesOfLines) {
  int o[4], h1[3], h2[4];
  Polygon({Kp(0, 0), Kp(20, 0), Kp(20, 10), Kp(0, 10)}, o);
  Polygon({Kp(2, 2), Kp(6, 2), Kp(4, 6)}, h1);
  Polygon({Kp(10, 2), Kp(10, 8), Kp(16, 8), Kp(16, 2)}, h2);
  int s = -1;
  ASSERT_EQ(IsSectionProfileClosed(&s), 1);
  ASSERT_EQ(SurfaceTable[s].LoopCount, 3);
  EXPECT_NEAR(NormalZ(SurfaceTable[s].Loops[0]), 1.0, 1e-5);
  for (int i = 1; i < 3; i++) {
    ExpectRunningLoop(SurfaceTable[s].Loops[i]);
    EXPECT_NEAR(NormalZ(SurfaceTable[s].Loops[i]), -1.0, 1e-5) << i;
  }
}

TEST_F(Chaining, SameProfileTwiceReturnsTheFirstSurface) {
  int o[4], h[4];
  Polygon({Kp(0, 0), Kp(10, 0), Kp(10, 6), Kp(0, 6)}, o);
  Polygon({Kp(4, 2), Kp(6, 2), Kp(6, 4), Kp(4, 4)}, h);
  int s1 = -1, s2 = -1;
  ASSERT_EQ(IsSectionProfileClosed(&s1), 1);
  EXPECT_EQ(LoopCount, 2);
  ASSERT_EQ(IsSectionProfileClosed(&s2), 1);
  EXPECT_EQ(s2, s1);
  EXPECT_EQ(SurfaceCount, 1);
  EXPECT_EQ(LoopCount, 4);  // a second set of boundaries is still made
}

TEST_F(Chaining, OpenCurvesInsideFailTheWholeSurface) {
  int o[4];
  Polygon({Kp(0, 0), Kp(10, 0), Kp(10, 6), Kp(0, 6)}, o);
  Line(Kp(3, 3), Kp(5, 4));  // a loose line inside
  int s = -9;
  EXPECT_EQ(IsSectionProfileClosed(&s), 0);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(SurfaceCount, 0);
  EXPECT_EQ(LoopCount, 1);  // the outer boundary stays made
}

TEST_F(Chaining, InnerLoopsUseOnlyConnectedCurves) {
  int h[3];
  Polygon({Kp(2, 2), Kp(4, 2), Kp(3, 4)}, h);
  const int loose = Line(Kp(6, 2), Kp(7, 3));
  const int only[1] = {loose};
  int made[4] = {-1, -1, -1, -1};
  EXPECT_EQ(ChainInnerLoops(made, 1, only), 0);  // nothing connected
  EXPECT_EQ(LoopCount, 0);
  // The loose line is passed over; the triangle closes.
  const int list[4] = {loose, h[0], h[1], h[2]};
  ASSERT_EQ(ChainInnerLoops(made, 4, list), 1);
  EXPECT_EQ(LoopTable[made[0]].CurveCount, 3);
  EXPECT_EQ(BoundaryHasCurve(loose, made[0]), 0);
}

TEST_F(Chaining, OuterBoundaryComesFromTheLeftmostCurve) {
  int left[4], right[4];
  Polygon({Kp(10, 0), Kp(14, 0), Kp(14, 3), Kp(10, 3)}, right);
  Polygon({Kp(0, 0), Kp(4, 0), Kp(4, 3), Kp(0, 3)}, left);
  int s = -1;
  ASSERT_EQ(IsSectionProfileClosed(&s), 1);
  const LoopRecord& l = LoopTable[SurfaceTable[s].Loops[0]];
  EXPECT_EQ(SurfaceTable[s].LoopCount, 1);  // the right square is not inside
  for (int i = 0; i < 4; i++) EXPECT_TRUE(FindInt(left[i], 4, l.Curves)) << i;
}

TEST_F(Chaining, SlotOfLinesAndArcs) {
  // Two lines and two half arcs: a slot drawn clockwise from its lower left.
  const int a = Kp(2, 0), b = Kp(8, 0), c = Kp(8, 4), d = Kp(2, 4);
  const int bottom = Line(a, b);
  const int right = Arc(c, Kp(10, 2), b);
  const int top = Line(d, c);
  const int leftArc = Arc(a, Kp(0, 2), d);
  int s = -1;
  ASSERT_EQ(IsSectionProfileClosed(&s), 1);
  const int b0 = SurfaceTable[s].Loops[0];
  EXPECT_EQ(LoopTable[b0].Curves[0], leftArc);  // the leftmost curve starts the boundary
  EXPECT_EQ(LoopTable[b0].CurveCount, 4);
  ExpectRunningLoop(b0);
  EXPECT_NEAR(NormalZ(b0), 1.0, 1e-5);
  EXPECT_EQ(BoundaryDirectionFlag(b0), LoopTable[b0].Direction);
  (void)bottom;
  (void)right;
  (void)top;
}

TEST_F(Chaining, FullTablesRefuseCleanly) {
  int c[4];
  Polygon({Kp(0, 0), Kp(1, 0), Kp(1, 1), Kp(0, 1)}, c);
  LoopCount = LoopCapacity;
  int b = -1;
  EXPECT_EQ(ChainClosedLoop(&b, 4, c), 0);
  EXPECT_EQ(LoopCount, LoopCapacity);
  LoopCount = 0;
  SurfaceCount = SurfaceCapacity;
  int s = -1;
  EXPECT_EQ(BuildSectionSurface(&s, 1, c), 0);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(SurfaceCount, SurfaceCapacity);
  SurfaceCount = 0;
  EXPECT_EQ(AddBoundary(0, c, 1), -1);
  EXPECT_EQ(AddSurfaceFromBoundaries(0, c, 1), -1);
}

}  // namespace
