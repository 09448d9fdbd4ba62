// Geometry drawing in the headless raster: a square profile in the top view, key points,
// highlight and label styles, the layer mask and "GEO PLOT", redraw by content, standard
// fitting, CLEAR and dynamic viewing.
#include <deque>
#include <string>

#include "geometry/History.h"
#include "view_fixture.h"

namespace graphicstest {
namespace {

class DrawGeometryTest : public ViewTest {
 protected:
  // Pixel of key point k in the current view.
  static void KpPixel(int k, int* out) {
    const float p[3] = {KeyPointTable[k].X, KeyPointTable[k].Y, KeyPointTable[k].Z};
    ViewToPixel(out, p);
  }
  // Index on the line from key point a to b at fraction t (truncated pixel of the model point).
  static int OnLine(int a, int b, double t) {
    const KeyPointRecord& p = KeyPointTable[a];
    const KeyPointRecord& q = KeyPointTable[b];
    const float m[3] = {static_cast<float>(p.X + (q.X - p.X) * t),
                        static_cast<float>(p.Y + (q.Y - p.Y) * t), 0.0f};
    int px[2];
    ViewToPixel(px, m);
    // The stroke passes within a pixel of the exact point.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int v = At(px[0] + dx, px[1] + dy);
        if (v != ColourWhite) return v;
      }
    return ColourWhite;
  }
};

TEST_F(DrawGeometryTest, SquareProfileInTheTopViewHitsTheExpectedPixels) {
  Square(10.0);
  // The origin axes the view draws after the curves would cover part of two edges.
  GraphicsServices.DrawPointMarker = [] { return 1; };
  ViewTop();   // fits, builds the top view and redraws the wire frame
  EXPECT_EQ(ViewContentMode, 1);
  int c[4][2];
  for (int k = 0; k < 4; ++k) KpPixel(k, c[k]);
  // Top view: x to the right, y up; the square's corners by the view formula.
  EXPECT_EQ(c[0][1], c[1][1]);
  EXPECT_LT(c[0][0], c[1][0]);
  EXPECT_EQ(c[1][0], c[2][0]);
  EXPECT_GT(c[1][1], c[2][1]);
  const double s = (c[1][0] - c[0][0]) / 10.0;
  EXPECT_GT(s, 10.0);
  // Every line starts on its first corner's pixel (the end pixel belongs to the next line).
  for (int k = 0; k < 4; ++k) EXPECT_EQ(At(c[k][0], c[k][1]), ForegroundColourIndex) << k;
  for (double t : {0.25, 0.5, 0.75})
    for (int k = 0; k < 4; ++k) EXPECT_EQ(OnLine(k, (k + 1) % 4, t), ForegroundColourIndex);
  // Inside and outside the square stays background.
  EXPECT_EQ(At((c[0][0] + c[2][0]) / 2, (c[0][1] + c[2][1]) / 2), ColourWhite);
  EXPECT_EQ(At(c[0][0] - 5, c[0][1] + 5), ColourWhite);
  // Exactly the four edges are drawn: about 4 x side pixels.
  const int side = c[1][0] - c[0][0];
  EXPECT_NEAR(Count(Picture(), ForegroundColourIndex), 4 * side, 8);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));

  // Key points: a circle of radius 3 in colour 242 about each corner.
  DrawKeyPoints(0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(At(c[k][0] - 3, c[k][1]), ColourHighlight) << k;
  EXPECT_EQ(CurrentColourIndex, ColourHighlight);
}

TEST_F(DrawGeometryTest, HighlightAndLabelStyles) {
  Square(10.0);
  ViewTop();
  ClearGraphicsWindow(0);
  DrawCurve(0, DrawStyleHighlight);
  EXPECT_EQ(OnLine(0, 1, 0.5), ColourHighlight);
  EXPECT_EQ(ForegroundColourIndex, 8);   // put back afterwards
  // While screen-only is set the highlight colour is 4, and the back buffer is left alone.
  ClearGraphicsWindow(0);
  ScreenOnlyFlag = 1;
  AcquireWindowDC(0);
  DrawCurve(1, DrawStyleHighlight);
  ReleaseWindowDC(0);
  ScreenOnlyFlag = 0;
  EXPECT_EQ(OnLine(1, 2, 0.5), ColourRed);
  EXPECT_EQ(Count(BackBuffer.Image, ColourRed), 0);
  // The label of a line is its 1-based number at the midpoint.
  ClearGraphicsWindow(0);
  DrawCurve(2, 0);
  const int plain = Count(Picture(), ForegroundColourIndex);
  ClearGraphicsWindow(0);
  DrawCurve(2, DrawStyleLabel);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), plain + 5);
  // Negative indices are refused.
  EXPECT_EQ(DrawCurve(-1, 0), 0);
  EXPECT_EQ(DrawKeyPoint(-1, 0), 0);
  EXPECT_EQ(DrawSurface(-1, 0), 0);
}

TEST_F(DrawGeometryTest, CurveTypesThatAreNotDrawn) {
  Square(10.0);
  ViewTop();
  ClearGraphicsWindow(0);
  CurveTable[0].Type = CurveTypeCircle;
  CurveTable[1].Type = CurveTypeSelfDrawn;
  ForegroundColourIndex = 14;
  DrawCurve(0, 0);
  DrawCurve(1, 0);
  EXPECT_EQ(Count(Picture(), ColourWhite), Picture().width * Picture().height);
  EXPECT_EQ(ForegroundColourIndex, 8);   // the self-drawn type still resets the colour
  // Deleted curves are skipped by the container drawers.
  CurveTable[2].State = CurveStateDeleted;
  CurveTable[3].State = CurveStateDeleted;
  DrawCurves(0);
  EXPECT_EQ(Count(Picture(), ColourWhite), Picture().width * Picture().height);
}

TEST_F(DrawGeometryTest, ArcCurvesAreDrawnThroughTheirPoints) {
  // A half circle of radius 10 about the origin from (10, 0) through (0, 10) to (-10, 0).
  const int s = Kp(10, 0), m = Kp(0, 10), e = Kp(-10, 0), ctr = Kp(0, 0);
  KeyPointTable[ctr].NodeLink = NodeLinkConstruction;
  CurveRecord& c = CurveTable[CurveCount++];
  c.Type = CurveTypeArc;
  c.ArcFirstEnd = s, c.ArcSecondEnd = e, c.ArcMiddle = m, c.ArcCentre = ctr;
  c.Radius = 10.0f;
  c.Angle = 3.14159265f;
  c.Normal[2] = 1.0f;
  ViewTop();
  EXPECT_EQ(OnLine(m, m, 0.0), ForegroundColourIndex);   // through the middle point
  EXPECT_EQ(OnLine(s, s, 0.0), ForegroundColourIndex);
  float box[6];
  CurveExtents(0, box);
  EXPECT_FLOAT_EQ(box[0], -10.0f);
  EXPECT_FLOAT_EQ(box[1], 10.0f);
  EXPECT_FLOAT_EQ(box[3], 10.0f);
  // The construction centre is drawn as a cross among the key points.
  ClearGraphicsWindow(0);
  DrawKeyPoint(ctr, 0);
  int px[2];
  KpPixel(ctr, px);
  EXPECT_EQ(At(px[0] - 5, px[1]), ForegroundColourIndex);
}

TEST_F(DrawGeometryTest, SurfacesLayersAndTheWireFrameFallback) {
  Square(10.0);
  ViewTop();
  // No surfaces: the wire frame of all curves instead.
  ClearGraphicsWindow(0);
  DrawSurfacesOrWireFrame(0);
  const int frame = Count(Picture(), ForegroundColourIndex);
  EXPECT_GT(frame, 100);
  ClearGraphicsWindow(0);
  DrawSurfaces(0);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), frame);
  // One surface on a loop of the four lines; deleted it draws nothing.
  LoopRecord& l = LoopTable[LoopCount++];
  l.CurveCount = 4;
  for (int i = 0; i < 4; ++i) l.Curves[i] = i;
  SurfaceRecord& s = SurfaceTable[SurfaceCount++];
  s.LoopCount = 1;
  s.Loops[0] = 0;
  s.Status = SurfaceStatusDeleted;
  ClearGraphicsWindow(0);
  DrawSurfacesOrWireFrame(0);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), 0);
  s.Status = 0;
  DrawSurfacesOrWireFrame(0);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), frame);
  // Unmeshed surfaces are not drawn by DrawSurfaces.
  ClearGraphicsWindow(0);
  DrawSurfaces(0);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), 0);
  s.NodeCount = 4;
  DrawSurfaces(0);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), frame);
  float box[6];
  SurfaceExtents(0, box);
  EXPECT_FLOAT_EQ(box[0], 0.0f);
  EXPECT_FLOAT_EQ(box[3], 10.0f);
  // The contour layer draws the same loop.
  ClearGraphicsWindow(0);
  DrawGeometry(0, GeoLayerContours);
  EXPECT_EQ(Count(Picture(), ForegroundColourIndex), frame);
}

// "GEO PLOT" choices of the stubbed panel menu.
std::string PickedItems;
int FakeChoose(const char*) { return 1; }
int FakePicked(const char* title, const char* item) {
  return std::string(title) == "GEO PLOT" && PickedItems.find("|" + std::string(item) + "|") != std::string::npos;
}
int PlotStateWord = -1;
int FakeCopyMask(int mask) {
  PlotStateWord = mask;
  return 1;
}

TEST_F(DrawGeometryTest, GeoPlotMenuSetsTheLayersAndQuitDrawsNothing) {
  Square(10.0);
  ViewTop();
  GraphicsServices.ChooseInMenu = FakeChoose;
  GraphicsServices.IsMenuItemPicked = FakePicked;
  GraphicsServices.CopyMaskToPlotState = FakeCopyMask;
  GeometryDisplayMask = GeoLayerSuperSurface | GeoLayerSweepAxis | GeoLayerFeatures;
  PickedItems = "|Keypoint|Contour|Quit|SweepAxis|";
  ClearGraphicsWindow(0);
  ViewContentMode = 0;
  EXPECT_EQ(GeoPlotMenu(), 0);
  EXPECT_EQ(ViewContentMode, 1);
  EXPECT_EQ(GeometryDisplayMask, GeoLayerKeyPoints | GeoLayerContours | GeoLayerSuperSurface |
                                     GeoLayerSweepAxis);
  EXPECT_EQ(Count(Picture(), ColourWhite), Picture().width * Picture().height);
  PickedItems = "|Keypoint|";
  EXPECT_EQ(GeoPlotMenu(), 1);
  EXPECT_EQ(GeometryDisplayMask, GeoLayerKeyPoints);
  EXPECT_EQ(PlotStateWord, GeoLayerKeyPoints);
  EXPECT_GT(Count(Picture(), ColourHighlight), 20);   // the key points were drawn
}

TEST_F(DrawGeometryTest, RedrawFitAndClear) {
  // Nothing to draw: the window is cleared and the result is 0.
  ViewContentMode = 0;
  AcquireWindowDC(0);
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(0, 0, 100, 0);
  ReleaseWindowDC(0);
  EXPECT_EQ(RedrawView(), 0);
  EXPECT_EQ(At(10, 0), ColourWhite);
  EXPECT_EQ(ViewContentMode, 0);
  // Curves make the wire frame the content.
  Square(10.0);
  ViewContentMode = 77;
  EXPECT_EQ(RedrawView(), 0);
  EXPECT_EQ(ViewContentMode, 1);
  // Isometric asked for a flat model gives the top view.
  UserViewFlag = 0;
  FitStandardView(0, 1);
  EXPECT_EQ(ViewDirection[0], 0.0f);
  EXPECT_EQ(ViewDirection[2], 1.0f);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), 100);
  // A raised point makes it isometric; a user view is kept as it is.
  Kp(5, 5, 3);
  FitStandardView(0, 1);
  EXPECT_EQ(ViewDirection[0], -1.0f);
  UserViewFlag = 1;
  float saved[16];
  GetViewMatrix(saved);
  FitStandardView(0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ViewMatrix[i], saved[i]);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), 100);   // but redrawn
  // CLEAR empties the window and the display state.
  GeometryDisplayMask = GeoLayerCurves;
  ASSERT_EQ(RunCommand("CLEAR"), 1);
  EXPECT_EQ(ViewContentMode, 0);
  EXPECT_EQ(GeometryDisplayMask, 0);
  EXPECT_EQ(Count(Picture(), ColourWhite), Picture().width * Picture().height);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(DrawGeometryTest, HistoryServicesDrawThroughTheRealRoutines) {
  Square(10.0);
  UserViewFlag = 0;
  ASSERT_EQ(HistoryServices.FitStandardView(0), 1);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), 100);
  const float a[3] = {0, 0, 0}, b[3] = {10, 10, 0};
  HistoryServices.DrawModelLine(ColourGreen, a, b);
  EXPECT_EQ(OnLine(0, 2, 0.5), ColourGreen);
}

// Locator events handed to dynamic viewing by the stubbed mouse loops.
std::deque<GraphicsLocator> Events;
int FakeWaitButton(int, int, GraphicsLocator* e) {
  if (Events.empty()) return 0;
  *e = Events.front();
  Events.pop_front();
  return 1;
}
int FakeWaitLocator(GraphicsLocator* e) { return FakeWaitButton(0, 0, e); }
GraphicsLocator Move(int x, int y) { return GraphicsLocator{GraphicsLocatorMove, x, y, 0, -1}; }
GraphicsLocator Press(int x, int y) { return GraphicsLocator{GraphicsLocatorPress, x, y, 1, -1}; }

TEST_F(DrawGeometryTest, DynamicViewingIgnoresSmallMovesAndRestoresOnExit) {
  Square(10.0);
  Kp(5, 5, 4);
  ViewIsometric();
  GraphicsServices.WaitButton = FakeWaitButton;
  GraphicsServices.WaitLocatorEvent = FakeWaitLocator;
  float d0[3];
  GetViewDirection(d0);
  // Moves of 9 pixels are ignored and the reference stays at the press.
  Events = {Press(400, 300), Move(409, 309), Move(391, 291)};
  Events.push_back(GraphicsLocator{GraphicsLocatorKey, 0, 0, 0, GraphicsEscapeKey});
  EXPECT_EQ(DynamicViewing(), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewDirection[k], d0[k]);
  EXPECT_EQ(ScreenOnlyFlag, 0);
  EXPECT_EQ(WindowDC.MixMode, raster::DRAW_COPY);
  EXPECT_EQ(WindowDC.Held, 0);
  EXPECT_EQ(UserViewFlag, 1);
  // A move of 10 turns the view; the next move is measured from that pixel.
  Events = {Press(400, 300), Move(410, 300)};
  float d1[3];
  Events.push_back(GraphicsLocator{GraphicsLocatorKey, 0, 0, 0, GraphicsEscapeKey});
  DynamicViewing();
  GetViewDirection(d1);
  EXPECT_TRUE(d1[0] != d0[0] || d1[1] != d0[1] || d1[2] != d0[2]);
  Events = {Press(400, 300), Move(410, 300), Move(415, 300), Press(415, 300)};
  GetViewDirection(d0);
  DynamicViewing();
  float d2[3];
  GetViewDirection(d2);
  // Same single turn as before (the 5-pixel move after it was ignored), and the press redraws
  // the picture into the back buffer too.
  EXPECT_TRUE(d2[0] != d0[0] || d2[1] != d0[1]);
  EXPECT_EQ(ScreenOnlyFlag, 0);
  EXPECT_GT(Count(BackBuffer.Image, ForegroundColourIndex), 50);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(DrawGeometryTest, ViewMenuIdsRunTheViewCommands) {
  Square(10.0);
  EXPECT_EQ(RouteMenuCommand(715), 1);   // Top View through the menu routing
  EXPECT_EQ(ViewDirection[2], 1.0f);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), 100);
  const float m13 = ViewMatrix[13];
  RouteMenuCommand(722);
  EXPECT_EQ(ViewMatrix[13], m13 - 30.0f);
  const float m0 = ViewMatrix[0];
  RouteMenuCommand(729);
  EXPECT_NEAR(ViewMatrix[0], m0 * 1.2f, 1e-3);
  RouteMenuCommand(721);
  EXPECT_EQ(RotationStepCount, -1);
  RouteMenuCommand(721);
  // Every panel handler is bound by name.
  EXPECT_EQ(GraphicsMenuActionCount, 16);
  float saved[16];
  GetViewMatrix(saved);
  SaveView();
  ShiftViewLeft();
  UserViewFlag = 0;
  GraphicsMenuActions[7].Handler("Restore");   // RestoreView
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ViewMatrix[i], saved[i]);
  EXPECT_EQ(UserViewFlag, 1);
}

}  // namespace
}  // namespace graphicstest
