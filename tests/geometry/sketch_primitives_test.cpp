// The sketch primitives, the grid snap and the band geometry, on the model tables in pixels.
#include <cmath>

#include "GeometryFixture.h"
#include "geometry/Sketch.h"
#include "graphics/ViewMatrix.h"
#include "shell/Settings.h"

namespace {

class SketchPrimitives : public GeometryFixture {
 protected:
  void SetUp() override {
    GeometryFixture::SetUp();
    ResetSketchGrid();
    ResetSketchState();
  }
};

TEST(SketchGrid, SnapRoundsHalvesAwayFromZero) {
  const float saved = SnapStep;
  SnapStep = 0.5f;
  struct Case {
    float In, Out;
  };
  for (const Case c : {Case{1.24f, 1.0f}, Case{1.25f, 1.5f}, Case{-1.25f, -1.5f}, Case{0.0f, 0.0f}, Case{-0.2f, 0.0f}}) {
    float v = c.In;
    SnapToGrid(&v, 1);
    EXPECT_FLOAT_EQ(v, c.Out) << c.In;
  }
  SnapStep = 0.0f;   // no step: a tiny one is taken first
  float v = 0.3f;
  SnapToGrid(&v, 1);
  EXPECT_FLOAT_EQ(SnapStep, 1e-6f);
  EXPECT_NEAR(v, 0.3f, 1e-6);
  SnapStep = saved;
}

// Reference values: the Part's hexagon (y downward) and the quadrant angles.
TEST(SketchBands, PolygonCornersAndDirectionAngles) {
  float c[6][2];
  ASSERT_EQ(RegularPolygonCorners(6, 100, 100, 150, 100, c), 1);
  EXPECT_NEAR(c[1][0], 125.0, 1e-3);
  EXPECT_NEAR(c[1][1], 100.0 - 50.0 * std::sqrt(3.0) / 2.0, 1e-3);   // 56.70
  EXPECT_NEAR(c[3][0], 50.0, 1e-3);
  double a = -1.0;
  DirectionAngle(0, -1, &a);
  EXPECT_NEAR(a, 3.0 * M_PI / 2.0, 1e-6);
  DirectionAngle(-1, 0, &a);
  EXPECT_NEAR(a, M_PI, 1e-6);
  DirectionAngle(1, 1, &a);
  EXPECT_NEAR(a, M_PI / 4.0, 1e-6);
  DirectionAngle(0, 0, &a);   // no direction: 0, not a division by zero
  EXPECT_EQ(a, 0.0);
}

TEST_F(SketchPrimitives, RectangleOnAnExistingOneMergesItsCorners) {
  ASSERT_EQ(AddRectangle(100, 100, 200, 150), 1);
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_EQ(CurveCount, 4);
  ASSERT_EQ(AddRectangle(101, 102, 198, 149), 1);   // inside the 4-pixel merge box
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_EQ(CurveCount, 8);
  SnapEnabled = 0;   // without snapping every corner is new
  ASSERT_EQ(AddRectangle(100, 100, 200, 150), 1);
  EXPECT_EQ(KeyPointCount, 8);
}

TEST_F(SketchPrimitives, SetCircleKeepingTheCentreMovesOnlyTheQuadrantPoints) {
  ASSERT_EQ(AddCircle(100, 100, 20), 1);
  ASSERT_EQ(KeyPointCount, 5);
  ASSERT_EQ(CurveCount, 2);
  EXPECT_FLOAT_EQ(CurveTable[0].Angle, 3.14159274f);
  EXPECT_FLOAT_EQ(CurveTable[1].Angle, -3.14159274f);
  EXPECT_EQ(CurveTable[1].ArcMiddle, CurveTable[1].ArcCentre + 4);
  ASSERT_EQ(SetCircle(500, 500, 30, 1, 1), 1);   // the second half names the circle too
  EXPECT_FLOAT_EQ(KeyPointTable[0].X, 100.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[0].Y, 100.0f);
  // The ends keep their sides, so the halves keep their sweeps.
  EXPECT_FLOAT_EQ(KeyPointTable[1].X, 70.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[2].X, 130.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[3].Y, 70.0f);
  EXPECT_FLOAT_EQ(KeyPointTable[4].Y, 130.0f);
  EXPECT_FLOAT_EQ(CurveTable[0].Radius, 30.0f);
  EXPECT_FLOAT_EQ(CurveTable[1].Radius, 30.0f);
}

TEST_F(SketchPrimitives, PolylineWithAnArcSharesItsKeyPoints) {
  const float pts[3][2] = {{0, 0}, {100, 0}, {200, 0}};
  const float mids[1][2] = {{150, -50}};
  const int starts[1] = {1};
  EXPECT_EQ(AddPolylineProfile(3, 1, pts, starts, mids), -1);
  ASSERT_EQ(CurveCount, 2);
  EXPECT_EQ(CurveTable[0].Type, CurveTypeLine);
  EXPECT_EQ(CurveTable[1].Type, CurveTypeArc);
  EXPECT_EQ(CurveTable[0].SecondKeyPoint, CurveTable[1].ArcFirstEnd);
  EXPECT_NEAR(CurveTable[1].Radius, 50.0f, 1e-3);
  EXPECT_EQ(KeyPointTable[CurveTable[1].ArcCentre].NodeLink, NodeLinkConstruction);
}

// Refusals leave the tables as they were: collinear arc points, and no room in the tables.
TEST_F(SketchPrimitives, RefusedFiguresAppendNothing) {
  const float pts[3][2] = {{0, 0}, {100, 0}, {200, 0}};
  const float mids[1][2] = {{150, 0}};
  const int starts[1] = {1};
  EXPECT_EQ(AddPolylineProfile(3, 1, pts, starts, mids), 0);
  EXPECT_EQ(AddArc3Points(pts[0], pts[1], pts[2]), 0);
  EXPECT_EQ(KeyPointCount, 0);
  EXPECT_EQ(CurveCount, 0);
  KeyPointCount = KeyPointCapacity - 3;
  EXPECT_EQ(AddCircle(10, 10, 5), 0);
  EXPECT_EQ(AddRectangle(0, 0, 10, 10), 0);
  EXPECT_EQ(KeyPointCount, KeyPointCapacity - 3);
  EXPECT_EQ(CurveCount, 0);
}

TEST_F(SketchPrimitives, LineLineFilletTrimsBothLines) {
  const int c = Kp(100, 100), a = Kp(200, 100), b = Kp(100, 200);
  const int la = Line(a, c), lb = Line(c, b);
  ASSERT_EQ(SketchFillet(la, lb, 20.0), 1);
  ASSERT_EQ(CurveCount, 3);
  ASSERT_EQ(KeyPointCount, 7);
  const CurveRecord& arc = CurveTable[2];
  EXPECT_EQ(arc.Type, CurveTypeArc);
  EXPECT_NEAR(arc.Radius, 20.0f, 1e-3);
  EXPECT_EQ(arc.SecondKeyPoint, 1);   // the fillet mark
  // Line a now ends at its tangent point (120, 100), line b starts at (100, 120).
  EXPECT_NEAR(KeyPointTable[CurveTable[la].SecondKeyPoint].X, 120.0f, 1e-3);
  EXPECT_NEAR(KeyPointTable[CurveTable[lb].FirstKeyPoint].Y, 120.0f, 1e-3);
  EXPECT_NEAR(KeyPointTable[arc.ArcCentre].X, 120.0f, 1e-3);
  EXPECT_NEAR(KeyPointTable[arc.ArcCentre].Y, 120.0f, 1e-3);
}

TEST_F(SketchPrimitives, FilletOfLinesWithoutACommonEndChangesNothing) {
  const int la = Line(Kp(0, 0), Kp(100, 0));
  const int lb = Line(Kp(0, 10), Kp(0, 100));
  EXPECT_EQ(SketchFillet(la, lb, 5.0), 0);
  EXPECT_EQ(CurveCount, 2);
  EXPECT_EQ(KeyPointCount, 4);
}

// A key point used only by a removed curve goes, and the later references shift down.
TEST_F(SketchPrimitives, PurgeRemovesOrphansAndRenumbers) {
  const int k0 = Kp(0, 0), k1 = Kp(10, 0), orphan = Kp(50, 50), k3 = Kp(20, 0);
  Line(k0, k1);
  Line(k1, k3);
  ASSERT_EQ(orphan, 2);
  ASSERT_EQ(PurgeOrphanKeyPoints(), 1);
  EXPECT_EQ(KeyPointCount, 3);
  EXPECT_EQ(CurveTable[1].SecondKeyPoint, 2);
  EXPECT_FLOAT_EQ(KeyPointTable[2].X, 20.0f);
}

TEST_F(SketchPrimitives, CircularPatternOfCirclesCoversTheTurn) {
  // Identity frame: model units are pixels here.
  ResetSketchState();
  ViewScale = 1.0f;
  for (const int full : {1, 0}) {
    KeyPointCount = CurveCount = 0;
    ASSERT_EQ(AddCirclePattern(0, 0, nullptr, nullptr, nullptr, 100, 100, 50, 0, full ? 360 : 270, 4, 5), 1);
    ASSERT_EQ(CurveCount, 8);
    // Copy j's centre is key point 5 j: at 0, 90, 180 and 270 degrees either way.
    EXPECT_NEAR(KeyPointTable[0].X, 150.0f, 1e-3);
    EXPECT_NEAR(KeyPointTable[5].Y, 150.0f, 1e-3);
    EXPECT_NEAR(KeyPointTable[10].X, 50.0f, 1e-3);
    EXPECT_NEAR(KeyPointTable[15].Y, 50.0f, 1e-3);
  }
}

}  // namespace
