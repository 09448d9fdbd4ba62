// Pixel positions of model points in the standard views against the view formulas, the fit
// margins, the view stack limits, zoom, shift, rotation, the sketch matrix and its inverse,
// and the guards against an empty model box and empty zoom boxes.
#include <cmath>

#include "view_fixture.h"

namespace graphicstest {
namespace {

class ViewMatrixTest : public ViewTest {
 protected:
  // The model of the view tests: a box 0..20 x 0..10 x 0..5 by its corners.
  void BoxModel() {
    for (int i = 0; i < 8; ++i) Kp((i & 1) ? 20 : 0, (i & 2) ? 10 : 0, (i & 4) ? 5 : 0);
  }

  // Expected pixel of p for screen axes u (right) and v (down): the box centre in the middle
  // of the area, s = min(W, H) / D pixels per unit.
  void Expect(const float* p, const double* u, const double* v) {
    const double w = GraphicsWindowWidth(0), h = GraphicsWindowHeight(0);
    const double dx = FitBox[1] - FitBox[0], dy = FitBox[3] - FitBox[2], dz = FitBox[5] - FitBox[4];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double s = std::min(w / d, h / d);
    const double c[3] = {(FitBox[0] + FitBox[1]) / 2, (FitBox[2] + FitBox[3]) / 2,
                         (FitBox[4] + FitBox[5]) / 2};
    double pu = 0, pv = 0;
    for (int i = 0; i < 3; ++i) {
      pu += (p[i] - c[i]) * u[i];
      pv += (p[i] - c[i]) * v[i];
    }
    float got[2];
    ViewToScreenFloat(got, p);
    EXPECT_NEAR(got[0], w / 2 + s * pu, 0.01) << p[0] << "," << p[1] << "," << p[2];
    EXPECT_NEAR(got[1], h / 2 + s * pv, 0.01) << p[0] << "," << p[1] << "," << p[2];
  }
};

TEST_F(ViewMatrixTest, StandardViewsPlaceModelPointsByTheViewFormulas) {
  BoxModel();
  const double r2 = std::sqrt(2.0), r6 = std::sqrt(6.0);
  struct Case {
    int (*view)();
    double u[3], v[3];
  } cases[] = {
      {ViewTop, {1, 0, 0}, {0, -1, 0}},                              // x right, y up
      {ViewFront, {0, -1, 0}, {0, 0, -1}},
      {ViewSide, {1, 0, 0}, {0, 0, -1}},                             // x right, z up
      {ViewIsometric, {1 / r2, -1 / r2, 0}, {-1 / r6, -1 / r6, -2 / r6}},
  };
  const float points[][3] = {{0, 0, 0}, {20, 10, 5}, {20, 0, 0}, {0, 10, 5}, {7, 3, 2}};
  for (const Case& c : cases) {
    UserViewFlag = 1;
    c.view();
    EXPECT_EQ(UserViewFlag, 0);
    for (const float* p : points) Expect(p, c.u, c.v);
  }
  // Fit margins: x none, y 12 % below and 10 % above, z a twelfth each way.
  EXPECT_FLOAT_EQ(FitBox[0], 0.0f);
  EXPECT_FLOAT_EQ(FitBox[1], 20.0f);
  EXPECT_FLOAT_EQ(FitBox[2], -1.2f);
  EXPECT_FLOAT_EQ(FitBox[3], 11.0f);
  EXPECT_FLOAT_EQ(FitBox[4], -5.0f / 12.0f);
  EXPECT_FLOAT_EQ(FitBox[5], 5.0f + 5.0f / 12.0f);
  // Integer pixels are the truncated values; the box centre has depth 0 and nearer is smaller.
  ViewTop();
  const float centre[3] = {10.0f, 4.9f, 2.5f}, high[3] = {10.0f, 4.9f, 5.0f};
  float q[3], r[3];
  ViewTransformPoint(q, centre);
  ViewTransformPoint(r, high);
  EXPECT_NEAR(q[2], 0.0, 1e-2);
  EXPECT_LT(r[2], q[2]);
  int px[2];
  ViewToPixel(px, centre);
  EXPECT_EQ(px[0], static_cast<int>(q[0]));
  EXPECT_EQ(px[1], static_cast<int>(q[1]));
}

TEST_F(ViewMatrixTest, ViewStackKeepsTenViewsAndRefusesWithMessages) {
  for (int i = 0; i < ViewStackCapacity; ++i) {
    ViewMatrix[12] = static_cast<float>(i);
    ViewDirection[0] = static_cast<float>(-i);
    EXPECT_EQ(PushViewMatrix(), 1);
  }
  EXPECT_EQ(ViewMatrixStack.Depth, 10);
  ViewMatrix[12] = 99.0f;
  EXPECT_EQ(PushViewMatrix(), 0);
  EXPECT_STREQ(MessageListLine(0), "Error: View matrix stack is overflow!");
  EXPECT_EQ(ViewMatrixStack.Depth, 10);
  for (int i = ViewStackCapacity - 1; i >= 0; --i) {
    EXPECT_EQ(PopViewMatrix(), 1);
    EXPECT_EQ(ViewMatrix[12], static_cast<float>(i));   // the refused push changed nothing
    EXPECT_EQ(ViewDirection[0], static_cast<float>(-i));
  }
  ViewMatrix[12] = 5.0f;
  EXPECT_EQ(PopViewMatrix(), 0);
  EXPECT_STREQ(MessageListLine(0), "Error: view matrix stack empty!");
  EXPECT_EQ(ViewMatrix[12], 5.0f);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

TEST_F(ViewMatrixTest, SinglePointModelIsCentredWithoutDividingByZero) {
  Kp(3, 4, 5);
  ViewTop();
  for (float m : ViewMatrix) EXPECT_TRUE(std::isfinite(m));
  const float p[3] = {3, 4, 5};
  float q[3];
  ViewTransformPoint(q, p);
  EXPECT_NEAR(q[0], GraphicsWindowWidth(0) * 0.5, 1e-3);
  EXPECT_NEAR(q[1], GraphicsWindowHeight(0) * 0.5, 1e-3);
  EXPECT_NEAR(q[2], 0.0, 1e-3);
  // The sketch builder has the same guard.
  float m[16], inv[16];
  const float eye[3] = {3, 4, 10}, target[3] = {3, 4, 5};
  SetupViewMatrix(0, m, inv, eye, target);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i]) && std::isfinite(inv[i]));
}

TEST_F(ViewMatrixTest, SketchMatrixAndItsInverseRoundTrip) {
  BoxModel();
  FitView();
  float m[16], inv[16];
  const float eye[3] = {1, 2, 30}, target[3] = {1, 2, 0};
  SetupViewMatrix(0, m, inv, eye, target);
  EXPECT_GT(ViewScale, 0.0f);
  EXPECT_FLOAT_EQ(ViewDirection[2], 1.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ViewMatrix[i], m[i]);
  const float points[][3] = {{0, 0, 0}, {20, 10, 5}, {13, -4, 2}};
  for (const float* p : points) {
    float q[3], back[3];
    Mat4TransformPoint(q, p, m);
    Mat4TransformPoint(back, q, inv);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], p[k], 1e-3);
  }
  // Pixel y grows downward: a point further along +y lies higher on the screen.
  const float low[3] = {5, 0, 0}, up[3] = {5, 5, 0};
  float a[3], b[3];
  Mat4TransformPoint(a, low, m);
  Mat4TransformPoint(b, up, m);
  EXPECT_LT(b[1], a[1]);
}

TEST_F(ViewMatrixTest, ZoomMovesThePixelToTheMiddleAndScales) {
  BoxModel();
  ViewTop();
  const float p[3] = {4, 2, 0}, r[3] = {6, 2, 0};
  float before[2], other[2];
  ViewToScreenFloat(before, p);
  ViewToScreenFloat(other, r);
  const int w = GraphicsWindowWidth(0), h = GraphicsWindowHeight(0);
  const int px = static_cast<int>(before[0]), py = static_cast<int>(before[1]);
  ASSERT_EQ(ZoomViewAt(0, px, py, 2.0), 1);
  float after[2], other2[2];
  ViewToScreenFloat(after, p);
  ViewToScreenFloat(other2, r);
  EXPECT_NEAR(after[0], (w / 2) + 2.0 * (before[0] - px), 0.6);
  EXPECT_NEAR(after[1], (h / 2) + 2.0 * (before[1] - py), 0.6);
  EXPECT_NEAR(other2[0] - after[0], 2.0 * (other[0] - before[0]), 1e-3);
  // Factors that are no zoom are refused and change nothing.
  float saved[16];
  GetViewMatrix(saved);
  for (double f : {0.0, -1.0, double(INFINITY), double(NAN)}) EXPECT_EQ(ZoomViewAt(0, px, py, f), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ViewMatrix[i], saved[i]);
  // Shifts move the picture by 30 pixels vertically and 40 horizontally.
  ShiftViewUp();
  EXPECT_EQ(ViewMatrix[13], saved[13] - 30.0f);
  ShiftViewDown();
  ShiftViewLeft();
  EXPECT_EQ(ViewMatrix[12], saved[12] - 40.0f);
  ShiftViewRight();
  EXPECT_EQ(ViewMatrix[12], saved[12]);
  EXPECT_EQ(ViewMatrix[13], saved[13]);
}

// Corners handed out by the stubbed rubber band of the zoom box.
int DragCorners[4];
int DragResult = 1;
int FakeDrag(int* x1, int* y1, int* x2, int* y2) {
  *x1 = DragCorners[0], *y1 = DragCorners[1], *x2 = DragCorners[2], *y2 = DragCorners[3];
  return DragResult;
}

TEST_F(ViewMatrixTest, ZoomBoxesWithoutWidthOrHeightDoNotDivideByZero) {
  BoxModel();
  ViewTop();
  GraphicsServices.DragTwoPoints = FakeDrag;
  float saved[16];
  GetViewMatrix(saved);
  struct Case {
    int corners[4];
    int result;
    double factor;   // 0: the view stays as it is
  } cases[] = {
      {{100, 100, 100, 100}, 1, 0.0},        // a click: no box at all
      {{100, 100, 300, 300}, 2, 0.0},        // cancelled
      {{100, 100, 100, 200}, 1, -100.0},     // no width: the height decides
      {{100, 100, 300, 100}, 1, -200.0},     // no height: the width decides
      {{100, 100, 300, 150}, 1, 1.0},        // the smaller of the two ratios
  };
  const double w = GraphicsWindowWidth(0), h = GraphicsWindowHeight(0);
  for (const Case& c : cases) {
    SetViewMatrix(saved);
    std::copy(c.corners, c.corners + 4, DragCorners);
    DragResult = c.result;
    EXPECT_EQ(ZoomToRectangle(), 1);
    double f = 0;
    if (c.factor == -100.0) f = h / 100.0;
    if (c.factor == -200.0) f = w / 200.0;
    if (c.factor == 1.0) f = std::min(w / 200.0, h / 50.0);
    for (float m : ViewMatrix) EXPECT_TRUE(std::isfinite(m));
    if (f == 0) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(ViewMatrix[i], saved[i]);
    } else {
      EXPECT_NEAR(ViewMatrix[0], saved[0] * f, 1e-3 * std::fabs(saved[0] * f));
    }
  }
}

TEST_F(ViewMatrixTest, EnlargeBeforeAnyFitFitsFirstAndKeepsTheCentre) {
  BoxModel();
  SetModelBox(0, 0, 0, 20, 10, 5);
  const float dir[3] = {0, 0, 1};
  SetViewDirection(0, dir);
  ASSERT_EQ(ModelCentre[0], 0.0f);
  ViewEnlarge();
  EXPECT_EQ(UserViewFlag, 1);
  EXPECT_FLOAT_EQ(ModelCentre[0], 10.0f);   // fitted first
  float q[3];
  ViewTransformPoint(q, ModelCentre);
  EXPECT_NEAR(q[0], GraphicsWindowWidth(0) / 2, 1.0);
  EXPECT_NEAR(q[1], GraphicsWindowHeight(0) / 2, 1.0);
}

TEST_F(ViewMatrixTest, RotationStepsTurnAboutTheModelCentreAndBack) {
  BoxModel();
  ViewIsometric();
  float saved[16], dir[3];
  GetViewMatrix(saved);
  GetViewDirection(dir);
  float c0[3];
  ViewTransformPoint(c0, ModelCentre);
  for (int axis = 1; axis <= 3; ++axis) {
    RotateView(axis);
    float c1[3];
    ViewTransformPoint(c1, ModelCentre);
    EXPECT_NEAR(c1[0], c0[0], 1e-2);
    EXPECT_NEAR(c1[1], c0[1], 1e-2);
    // The step is the angle whose tangent is 0.08726647: a point away from the axis moves.
    bool moved = false;
    for (int i = 0; i < 12; ++i) moved |= std::fabs(ViewMatrix[i] - saved[i]) > 1e-3f;
    EXPECT_TRUE(moved);
    RotateView(-axis);
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(ViewMatrix[i], saved[i], 2e-3 * (1 + std::fabs(saved[i])));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ViewDirection[k], dir[k] / std::sqrt(3.0), 1e-4);
  }
}

TEST_F(ViewMatrixTest, ViewmatCommandSetsTheMatrixAndRefusesBadValues) {
  ASSERT_EQ(RunCommand("VIEWMAT,2,0,0,0,0,3,0,0,0,0,1,0,10,20,0,1"), 1);
  EXPECT_EQ(ViewMatrix[0], 2.0f);
  EXPECT_EQ(ViewMatrix[5], 3.0f);
  EXPECT_EQ(ViewMatrix[12], 10.0f);
  EXPECT_EQ(ViewMatrix[13], 20.0f);
  const float p[3] = {1, 1, 0};
  int px[2];
  ViewToPixel(px, p);
  EXPECT_EQ(px[0], 12);
  EXPECT_EQ(px[1], 23);
  // A value beyond 1e16 is refused and leaves the matrix as it was.
  EXPECT_EQ(RunCommand("VIEWMAT,9,0,0,0,0,9,0,0,0,0,1,0,1e17,0,0,1"), 0);
  EXPECT_EQ(ViewMatrix[0], 2.0f);
  EXPECT_EQ(ViewMatrix[12], 10.0f);
}

TEST_F(ViewMatrixTest, SetViewPointOffersThePreviousViewPoint) {
  BoxModel();
  ViewIsometric();
  ui::AddScriptLine("answer TESTDLG_V3 OK");
  EXPECT_EQ(SetViewPoint(), 1);
  for (int i = 2; i <= 4; ++i) EXPECT_STREQ(DialogFieldTable[i].DefaultText, "1.000000");
  EXPECT_EQ(ViewPointVector[0], -1.0f);
  EXPECT_EQ(ViewPointVector[1], -1.0f);
  EXPECT_EQ(ViewPointVector[2], 1.0f);
  EXPECT_EQ(UserViewFlag, 1);
  EXPECT_STREQ(MessageListLine(0), "Select the command");
  // No answer: refused, the view point kept, the cancel cleared.
  ViewTop();
  EXPECT_EQ(SetViewPoint(), 0);
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(ViewPointVector[2], 1.0f);
  EXPECT_EQ(ViewPointVector[0], 0.0f);
}

}  // namespace
}  // namespace graphicstest
