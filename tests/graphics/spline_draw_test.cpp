// Spline curves (type 16) drawn and picked through their mesher geometry: 15 points at equal
// arc length, colour 4 for a highlight and the window's foreground colour back afterwards.
#include "../mesh/mesher_fixture.h"
#include "mesh_fixture.h"
#include "geometry/PlaneGeometry.h"
#include "graphics/Picking.h"

namespace {

using namespace graphicstest;
using namespace meshertest;

class SplineDrawTest : public MeshViewTest {
 protected:
  Pool pool;
  void SetUp() override {
    MeshViewTest::SetUp();
    Install(&pool);
  }
  void ResetArea() override {
    MesherFree();
    ResetMesherSources();
  }
  void Load() {
    ASSERT_EQ(MesherAllocate(), 1);
    ASSERT_EQ(LoadMesherTables(), 1);
  }
  // Pixels of colour `index` on the row y between x0 and x1.
  int RowCount(int y, int x0, int x1, int index) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += At(x, y) == index;
    return n;
  }
};

TEST_F(SplineDrawTest, AStraightSplineIsDrawnFromEndToEndAndTheColourGoesBack) {
  // The line y = 0 from x = 0 to x = 10: pixels (100, 300) to (200, 300).
  const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const int c = AddStraightCubic(pool, a, b);
  Load();
  // The 15 points are at equal arc length, so equally spaced on the line.
  for (int k = 0; k <= 14; ++k) {
    float p[3];
    ASSERT_EQ(SplineCurvePoint(c, k / 14.0, 0, p), 1);
    EXPECT_NEAR(p[0], 10.0 * k / 14.0, 1e-3) << k;
    EXPECT_NEAR(p[1], 0.0, 1e-6);
  }
  const int fg = ForegroundColour();
  ASSERT_NE(fg, 4);
  SetColour(fg == 7 ? 9 : 7);
  ASSERT_EQ(DrawSplineCurve(c, 2), 1);
  EXPECT_EQ(CurrentColourIndex, ForegroundColour());
  EXPECT_GE(RowCount(300, 100, 200, 4), 100);  // end pixels are truncated from the view
  EXPECT_EQ(At(100, 300), 4);
  EXPECT_EQ(At(99, 300) == 4 || At(201, 300) == 4, false);
  EXPECT_EQ(BackAt(150, 300), 4); // the back buffer too

  // Without the highlight bit the colour is left to the caller.
  ClearGraphicsWindow(0);
  SetColour(9);
  DrawSplineCurve(c, 1);
  EXPECT_EQ(CurrentColourIndex, 9);
  EXPECT_GE(RowCount(300, 100, 200, 9), 100);
}

TEST_F(SplineDrawTest, PickingByTheSegmentsOfTheCurve) {
  // A half circle of radius 5 about the origin (two quarter arcs as one rational quadratic
  // each would do; here the 120 degree arc): its chord lies far inside the curve.
  const int c = AddArcSpline(pool, 5.0, 2 * M_PI / 3);
  const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const int line = AddStraightCubic(pool, a, b);
  Load();
  PickTolerance = 5;
  // On the curve at 60 degrees: pixel (100 + 25, 300 - 43.3).
  EXPECT_EQ(PickSplineCurve(125, 257, c), 1);
  // On the chord from (5, 0) to (-2.5, 4.33), at its middle: far from the curve.
  EXPECT_EQ(PickSplineCurve(113, 278, c), 0);
  // Just beyond the straight spline's end, within the tolerance of its last segment.
  EXPECT_EQ(PickSplineCurve(203, 300, line), 1);
  EXPECT_EQ(PickSplineCurve(207, 300, line), 0);
  EXPECT_EQ(PickSplineCurve(150, 304, line), 1);
  EXPECT_EQ(PickSplineCurve(150, 306, line), 0);
  // A curve index without mesher geometry is never hit.
  EXPECT_EQ(PickSplineCurve(150, 300, 7), 0);
}

TEST_F(SplineDrawTest, TheGeometryDrawingDrawsSplinesThroughTheMesher) {
  const float a[3] = {0, 5, 0}, b[3] = {10, 5, 0};
  const int c = AddStraightCubic(pool, a, b);
  CurveTable[c].State = CurveStateNormal;
  Load();
  ClearGraphicsWindow(0);
  ASSERT_EQ(DrawCurve(c, 0), 1);
  EXPECT_GE(RowCount(250, 100, 200, ForegroundColour()), 95);
}

}  // namespace
