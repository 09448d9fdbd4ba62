// Shaded drawing: the scan filler's rows and columns, repeated vertices, the value and depth
// planes, the depth test, the ramps and bands, the outline lines and the restored screen set.
#include "view_fixture.h"

namespace graphicstest {
namespace {

class ShadedTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ClearGraphicsWindow(0);
  }
  // Fills the polygon in shaded mode 1 with a constant value plane (contour level `level`).
  void FillConstant(int n, const int* xs, const int* ys, int level) {
    BuildContourRamp();
    ShadingState.ValuePlane[0] = ShadingState.ValuePlane[1] = 0.0f;
    ShadingState.ValuePlane[2] = static_cast<float>(level) + 0.5f;
    DeviceRoutineTable.DevFillPolygon(n, xs, ys);
  }
  // The filled columns of row y in colour c: first and last, -1 when none.
  std::pair<int, int> Row(int y, int c) {
    int first = -1, last = -1;
    for (int x = 0; x < Picture().width; ++x)
      if (At(x, y) == c) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

TEST_F(ShadedTest, TriangleWithAFlatTopFillsFromLeftTopToRightTop) {
  EnableShadedFill();
  ASSERT_EQ(BeginShadedDrawing(), 1);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, SpanRamp);
  const int xs[3] = {100, 160, 130}, ys[3] = {50, 50, 110};
  FillConstant(3, xs, ys, 10);
  // Nothing reaches the window until the end.
  EXPECT_EQ(Row(50, ContourRampFirst + 10).first, -1);
  EndShadedDrawing();
  EXPECT_EQ(ShadingState.Mode, 0);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, ScreenSpan);   // the screen set is back
  EXPECT_EQ(DeviceRoutineTable.DevLine, ScreenLine);
  const int c = ContourRampFirst + 10;
  EXPECT_EQ(Row(50, c), std::make_pair(100, 160));
  auto mid = Row(80, c);
  EXPECT_NEAR(mid.first, 115, 1);
  EXPECT_NEAR(mid.second, 145, 1);
  EXPECT_EQ(Row(49, c).first, -1);
  EXPECT_GE(Row(110, c).first, 129);
  EXPECT_EQ(Row(111, c).first, -1);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(ShadedTest, RepeatedVerticesFillAsIfGivenOnce) {
  const int xs[4] = {200, 260, 260, 200}, ys[4] = {200, 200, 260, 260};
  const int rx[7] = {200, 200, 260, 260, 260, 200, 200}, ry[7] = {200, 200, 200, 260, 260, 260, 200};
  EnableShadedFill();
  ShadeToScreenFlag = 1;
  BeginShadedDrawing();
  FillConstant(4, xs, ys, 5);
  EndShadedDrawing();
  raster::Image once = Picture();
  ClearGraphicsWindow(0);
  EnableShadedFill();
  BeginShadedDrawing();
  FillConstant(7, rx, ry, 5);
  EndShadedDrawing();
  EXPECT_TRUE(SamePixels(Picture(), once));
  EXPECT_EQ(Count(once, ContourRampFirst + 5), 61 * 61);
  // Degenerate polygons fill nothing.
  const int fx[3] = {10, 20, 30}, fy[3] = {40, 40, 40};
  EXPECT_EQ(ScanFillPolygon(3, fx, fy), 0);
  const int px[3] = {10, 10, 10}, py[3] = {5, 5, 5};
  EXPECT_EQ(ScanFillPolygon(3, px, py), 0);
}

TEST_F(ShadedTest, ValuePlanesColourEachPixelAlongTheRamp) {
  const int xs[3] = {0, 59, 0}, ys[3] = {0, 0, 59};
  const float vs[3] = {0.0f, 59.0f, 0.0f};
  ASSERT_EQ(SetValuePlane(3, xs, ys, vs), 1);
  EXPECT_NEAR(ShadingState.ValuePlane[0], 1.0, 1e-6);
  EXPECT_NEAR(ShadingState.ValuePlane[1], 0.0, 1e-6);
  EXPECT_NEAR(ShadingState.ValuePlane[2], 0.0, 1e-6);
  const int lx[3] = {0, 5, 10}, ly[3] = {0, 0, 0};
  EXPECT_EQ(SetValuePlane(3, lx, ly, vs), 0);   // no area: plane unchanged
  EXPECT_NEAR(ShadingState.ValuePlane[0], 1.0, 1e-6);
  BuildContourRamp();
  ShadeToScreenFlag = 1;
  EnableShadedFill();
  BeginShadedDrawing();
  ShadingState.ValuePlane[0] = 1.0f;
  ShadingState.ValuePlane[1] = 0.0f;
  ShadingState.ValuePlane[2] = -299.5f;
  SpanRamp(300, 400, 330);
  SpanRamp(330, 401, 300);   // right of left: nothing
  EndShadedDrawing();
  for (int x = 300; x <= 330; ++x) EXPECT_EQ(At(x, 400), ContourColourTable[x - 300]) << x;
  EXPECT_EQ(Row(401, ContourColourTable[0]).first, -1);
}

TEST_F(ShadedTest, DepthBufferKeepsTheNearerFace) {
  EnableShadedFill();
  EnableDepthBuffer();
  ASSERT_EQ(BeginShadedDrawing(), 1);
  ASSERT_EQ(ShadingState.DepthExists, 1);
  EXPECT_EQ(ShadingState.DepthBuffer[0], DepthFar);
  BuildContourRamp();
  const int ax[4] = {100, 200, 200, 100}, ay[4] = {100, 100, 200, 200};
  const int bx[4] = {150, 250, 250, 150}, by[4] = {150, 150, 250, 250};
  const float nearDepth[4] = {-1000, -1000, -1000, -1000}, farDepth[4] = {5000, 5000, 5000, 5000};
  const float v20[4] = {20, 20, 20, 20}, v40[4] = {40, 40, 40, 40};
  // The near square first, then the far one over it: the near one stays in front.
  SetDepthPlane(4, ax, ay, nearDepth);
  SetValuePlane(4, ax, ay, v20);
  DeviceRoutineTable.DevFillPolygon(4, ax, ay);
  SetDepthPlane(4, bx, by, farDepth);
  SetValuePlane(4, bx, by, v40);
  DeviceRoutineTable.DevFillPolygon(4, bx, by);
  EndShadedDrawing();
  EXPECT_EQ(ShadingState.DepthExists, 0);
  EXPECT_EQ(At(175, 175), ContourColourTable[20]);
  EXPECT_EQ(At(225, 225), ContourColourTable[40]);
  EXPECT_EQ(At(120, 120), ContourColourTable[20]);
}

// Depth without the ramp (the shaded mesh): each face keeps the colour it was given, and the
// nearer one wins whatever the order.
TEST_F(ShadedTest, FlatDepthFacesKeepTheirOwnColours) {
  EnableDepthBuffer();
  ShadeToScreenFlag = 1;
  ASSERT_EQ(BeginShadedDrawing(), 1);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, SpanFlatDepth);
  ForegroundColourIndex = ColourRed;
  const int ax[4] = {100, 200, 200, 100}, ay[4] = {100, 100, 200, 200};
  const int bx[4] = {150, 250, 250, 150}, by[4] = {150, 150, 250, 250};
  const float nearDepth[4] = {-1000, -1000, -1000, -1000}, farDepth[4] = {5000, 5000, 5000, 5000};
  SetDepthPlane(4, bx, by, farDepth);
  SetShadeColour(40);
  DeviceRoutineTable.DevFillPolygon(4, bx, by);
  SetDepthPlane(4, ax, ay, nearDepth);
  SetShadeColour(10);
  DeviceRoutineTable.DevFillPolygon(4, ax, ay);
  // A line just behind the near face is hidden where the face covers it.
  SetDepthLine(120, 240, 180, 180, 0.0f, 0.0f);
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(120, 180, 240, 180);
  EndShadedDrawing();
  EXPECT_EQ(At(175, 175), ShadeColourTable[10]);
  EXPECT_EQ(At(225, 225), ShadeColourTable[40]);
  EXPECT_EQ(At(150, 180), ShadeColourTable[10]) << "the line behind the near face";
  EXPECT_EQ(At(230, 180), ColourRed) << "the line in front of the far face";
}

TEST_F(ShadedTest, RampsBandsAndContourLevels) {
  BuildShadeRamp();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(ShadeColourTable[i], 16 + i);
  ShadeInverseFlag = 1;
  UniformShadingFlag = 1;
  BuildShadeRamp();
  EXPECT_EQ(ShadeColourTable[0], 75);   // inverse wins over the uniform colour
  ShadeInverseFlag = 0;
  BackgroundScheme = 214;
  BuildShadeRamp();
  EXPECT_EQ(ShadeColourTable[30], 45);
  ContourBandCount = 8;
  BandLineColourIndex = 15;
  BuildContourRamp();
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(ContourColourTable[i], i % 8 == 0 ? 15 : 82 + i) << i;
  SetContourColourForValue(0, 10);
  EXPECT_EQ(CurrentContourColour, ContourColourTable[3]);
  EXPECT_EQ(CurrentColourIndex, ContourColourTable[3]);
  SetShadeColour(59);
  EXPECT_EQ(CurrentColourIndex, ShadeColourTable[59]);
}

TEST_F(ShadedTest, OutlinesAndLinesIncludeBothEnds) {
  EnableShadedFill();
  ShadeToScreenFlag = 1;
  BeginShadedDrawing();
  ForegroundColourIndex = ColourRed;
  DeviceRoutineTable.DevLine(10, 10, 20, 13);
  const int xs[3] = {50, 80, 50}, ys[3] = {50, 50, 80};
  DeviceRoutineTable.DevPolyline(3, xs, ys);
  EndShadedDrawing();
  EXPECT_EQ(At(10, 10), ColourRed);
  EXPECT_EQ(At(20, 13), ColourRed);
  EXPECT_EQ(At(80, 50), ColourRed);
  EXPECT_EQ(At(65, 65), ColourRed);   // the closing edge
  EXPECT_EQ(Count(Picture(), ColourRed), 11 + 3 * 31 - 3);
}

TEST_F(ShadedTest, PolygonsAreClippedToTheArea) {
  int w = 0, h = 0;
  ui::ClientSize(MainWindow, &w, &h);
  const int xs[3] = {-100, 100, 100}, ys[3] = {50, -50, 150};
  int ox[7], oy[7], n = 0;
  ASSERT_EQ(ClipPolygonToWindow(0, xs, ys, ox, oy, 3, &n), 1);
  ASSERT_GE(n, 3);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(ox[i], 0);
    EXPECT_GE(oy[i], 0);
    EXPECT_LT(ox[i], w);
    EXPECT_LT(oy[i], h);
  }
  int cx[3] = {1, 2, 3}, cy[3] = {4, 5, 6};
  EXPECT_EQ(ClipPolygon(3, cx, cy), 3);
}

}  // namespace
}  // namespace graphicstest
