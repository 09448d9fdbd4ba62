// The plot pipeline on a small plate in the top view: the contour picture's colours at chosen
// pixels, its legend, the back buffer and a BMP of it; the other plot modes; the face list
// rules, the depth order, the failure boxes; the material-group plot; the view redraw.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "plot_fixture.h"

namespace plottest {
namespace {

class PlotPipelineTest : public PlotTest {
 protected:
  // The 4 x 2 plate over 40 x 20 with the value x at every node (thermal slot 0).
  void ContourPlate() {
    Plate(4, 2, 40.0, 20.0);
    LoadNodeValues(ResultKindThermal, 0, 5, [](int i) { return NodeTable[i].X; });
    ViewTop();
  }
  // The pixel of a model point of the plane z = 0.
  static void PointPixel(double x, double y, int* px, int* py) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    int q[2];
    ViewToPixel(q, p);
    *px = q[0];
    *py = q[1];
  }
  static int ColourAt(double x, double y) {
    int px, py;
    PointPixel(x, y, &px, &py);
    return At(px, py);
  }
  static int BoxCount(const char* caption) {
    int n = 0;
    for (int i = 0; i < ResultNoticeCount; ++i)
      if (ResultNotices[i].Kind == NoticeBox && std::strcmp(ResultNotices[i].Caption, caption) == 0) ++n;
    return n;
  }
  static bool HasPrint(const char* text) {
    for (int i = 0; i < ResultNoticeCount; ++i)
      if (ResultNotices[i].Kind == NoticePrint && std::strcmp(ResultNotices[i].Text, text) == 0) return true;
    return false;
  }
  static int RampPixels(const raster::Image& img) {
    int n = 0;
    for (uint8_t p : img.pixels) n += p >= ContourRampFirst && p < ContourRampFirst + 60;
    return n;
  }
};

TEST_F(PlotPipelineTest, ContourOfAPlateInTheTopViewHasTheExpectedColours) {
  ContourPlate();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, ScreenSpan);   // the screen routines are back
  // value = x over 0..40: level 60 x / 40, so x = 5, 15, 25, 35 lie in the middle of levels
  // 7, 22, 37 and 52 (a pixel's truncation may move it by one).
  const struct {
    double X;
    int Level;
  } cases[] = {{5, 7}, {15, 22}, {25, 37}, {35, 52}};
  for (const auto& c : cases)
    for (double y : {5.0, 15.0}) {
      const int v = ColourAt(c.X, y);
      EXPECT_GE(v, ContourRampFirst + c.Level - 1) << c.X << "," << y;
      EXPECT_LE(v, ContourRampFirst + c.Level + 1) << c.X << "," << y;
    }
  // Colours rise along x; outside the plate the window stays white.
  EXPECT_LT(ColourAt(12, 10), ColourAt(28, 10));
  EXPECT_EQ(ColourAt(50, 10), ColourWhite);
  EXPECT_EQ(ColourAt(20, 30), ColourWhite);
  EXPECT_EQ(ColourAt(20, -4), ColourWhite);
  // The legend: title, labels from the maximum down to the minimum, the top colour first.
  EXPECT_STREQ(LastColourBar.Title, "Temperature   Kelvin");
  ASSERT_GT(LastColourBar.Count, 0);
  EXPECT_STREQ(LastColourBar.Labels[0], " 4.00e+01");
  EXPECT_STREQ(LastColourBar.Labels[LastColourBar.Count - 1], " 0.00e+00");
  EXPECT_EQ(At(43, 78), ContourRampFirst + static_cast<int>((LastColourBar.Count - 0.5) * 60 / LastColourBar.Count));
  // The back buffer holds the finished picture.
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));

  // Saved as a BMP, the picture reads back with the same pixels and colours.
  const std::string path = Path("plate.bmp");
  std::string error;
  ASSERT_EQ(raster::WriteBmp(path.c_str(), BackBuffer.Image, 8, &error), 1) << error;
  raster::Image back;
  ASSERT_EQ(raster::ReadBmp(path.c_str(), back, raster::BMP_NEAREST, &error), 1) << error;
  EXPECT_EQ(back.width, BackBuffer.Image.width);
  EXPECT_EQ(back.height, BackBuffer.Image.height);
  EXPECT_EQ(back.pixels, BackBuffer.Image.pixels);
  const raster::Rgb a = BackBuffer.Image.palette[ContourRampFirst + 30], b = back.palette[ContourRampFirst + 30];
  EXPECT_EQ(a.r, b.r);
  EXPECT_EQ(a.g, b.g);
  EXPECT_EQ(a.b, b.b);
  raster::Image rgb;
  ASSERT_EQ(raster::WriteBmp(Path("plate24.bmp").c_str(), BackBuffer.Image, 24, &error), 1) << error;
  ASSERT_EQ(raster::ReadBmp(Path("plate24.bmp").c_str(), rgb, raster::BMP_BUILD_PALETTE, &error), 1) << error;
  EXPECT_EQ(rgb.width, back.width);
}

TEST_F(PlotPipelineTest, PaintedOnScreenTheContourIsTheSamePicture) {
  ContourPlate();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  const raster::Image offScreen = Picture();
  ShadeToScreenFlag = 1;
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  ShadeToScreenFlag = 0;
  EXPECT_TRUE(SamePixels(Picture(), offScreen));
  EXPECT_TRUE(SamePixels(BackBuffer.Image, offScreen));
  // A constant field: every plate pixel in the lowest colour, none outside the ramp.
  for (int i = 0; i < NodeCount; ++i) ResultArrays[0][i] = 3.0f;
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(ColourAt(5, 5), ContourRampFirst);
  EXPECT_EQ(ColourAt(35, 15), ContourRampFirst);
  EXPECT_EQ(Count(Picture(), ContourRampFirst + 60) + Count(Picture(), ContourRampFirst + 61), 0);
  // A fixed range narrower than the values: both ends in the ramp's end colours.
  for (int i = 0; i < NodeCount; ++i) ResultArrays[0][i] = NodeTable[i].X;
  FixedContourRange = {1, 30.0f, 10.0f};
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(ColourAt(2, 10), ContourRampFirst);
  EXPECT_EQ(ColourAt(38, 10), ContourRampFirst + 59);
  EXPECT_EQ(Count(Picture(), ContourRampFirst + 60) + Count(Picture(), ContourRampFirst + 61), 0);
  EXPECT_STREQ(LastColourBar.Labels[0], " 3.00e+01");
}

TEST_F(PlotPipelineTest, ShadedElementNodeAndSmoothPictures) {
  Plate(4, 2, 40.0, 20.0);
  ViewTop();
  ResultKind = ResultKindNone;
  // Flat shading: a face looking up the z axis, light (1, -0.5, 1) / 1.5: index 50.
  ASSERT_EQ(RenderPlot(PlotModeShaded), 1);
  EXPECT_EQ(ColourAt(5, 5), ShadeRampFirst + 50);
  EXPECT_EQ(ColourAt(35, 15), ShadeRampFirst + 50);
  EXPECT_EQ(ColourAt(50, 10), ColourWhite);
  EXPECT_EQ(EdgeColourIndex, 4);
  EXPECT_EQ(LastColourBar.Count, 0);   // no legend for a shaded picture
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
  // Smooth shading from the faces of the last list: (d / 2 + 0.48) x 60 = 48.8 at every node.
  int32_t topBefore = -1, topAfter = -2;
  GetArenaTop(&topBefore);
  ASSERT_EQ(RenderPlot(PlotModeSmooth), 1);
  GetArenaTop(&topAfter);
  EXPECT_EQ(topAfter, topBefore);   // the counters went back to the arena
  EXPECT_NEAR(ContourLevels[0], 48.8f, 1e-3);
  EXPECT_EQ(ColourAt(5, 5), ShadeRampFirst + 48);
  EXPECT_EQ(ColourAt(25, 12), ShadeRampFirst + 48);
  // Outlines: the shared edge at x = 10 is drawn, the inside of an element is not.
  ASSERT_EQ(RenderPlot(PlotModeElements), 1);
  EXPECT_EQ(ColourAt(10, 5), ForegroundColourIndex);
  EXPECT_EQ(ColourAt(5, 5), ColourWhite);
  // Node marks: 5 x 5 squares about every node.
  ASSERT_EQ(RenderPlot(PlotModeNodes), 1);
  int x, y;
  NodePixel(6, &x, &y);
  EXPECT_NE(At(x + 2, y - 2), ColourWhite);
  EXPECT_NE(At(x - 2, y + 2), ColourWhite);
  EXPECT_EQ(At(x + 3, y), ColourWhite);
  EXPECT_EQ(At(x, y - 3), ColourWhite);
  EXPECT_EQ(ColourAt(5, 5), ColourWhite);
}

TEST_F(PlotPipelineTest, DepthTestedShadingIsLitByTheViewDirection) {
  // The mesh display's shaded picture with the depth buffer: each face in its own shade, not
  // the foreground colour, and the shade follows the view after a view change.
  Plate(4, 2, 40.0, 20.0);
  ResultKind = ResultKindNone;
  struct View {
    int (*Set)();
    const char* Name;
  } views[] = {{ViewTop, "top"}, {ViewIsometric, "isometric"}};
  int shades[2] = {-1, -2};
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(views[v].Name);
    views[v].Set();
    EnableDepthBuffer();
    ASSERT_EQ(RenderPlot(PlotModeShaded), 1);
    // The plate's normal is +z: d = the light's z component.
    const int index = static_cast<int>((LightDirection[2] + 1.0) * 0.5 * ShadeLevelCount);
    const float c[3] = {20, 10, 0};
    int p[2];
    ViewToPixel(p, c);
    EXPECT_EQ(At(p[0], p[1]), ShadeRampFirst + index);
    EXPECT_NE(At(p[0], p[1]), ForegroundColourIndex);
    shades[v] = index;
  }
  EXPECT_EQ(shades[0], 50);   // light (1, -0.5, 1) / 1.5 seen from the top
  EXPECT_NE(shades[1], shades[0]);
}

TEST_F(PlotPipelineTest, NearFacesCoverFarOnes) {
  // Two squares over the same area, the near one (z = 5) listed first with the higher value.
  const int near = Plate(1, 1, 10.0, 10.0, 5.0);
  const int far = Plate(1, 1, 10.0, 10.0, 0.0);
  (void)near;
  (void)far;
  LoadNodeValues(ResultKindThermal, 0, 5, [](int i) { return i < 4 ? 10.0f : 0.0f; });
  ViewTop();
  ASSERT_EQ(BuildFaceList(), 1);
  ASSERT_EQ(FaceListCount, 2);
  EXPECT_EQ(FaceList[FaceListOrder[0]].Element, 1);   // the far face is painted first
  EXPECT_EQ(FaceList[FaceListOrder[1]].Element, 0);
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(ColourAt(5, 5), ContourRampFirst + 59);
}

TEST_F(PlotPipelineTest, FaceListTakesShownSurfacesHandElementsAndBeamBoxes) {
  Plate(2, 1, 20.0, 10.0);          // surface 0: elements 0, 1
  Plate(1, 1, 10.0, 10.0, 1.0);     // surface 1: element 2
  // A hand-entered brick (six faces) and a hand-entered tetrahedron (four).
  const int b0 = NodeCount;
  for (int k = 0; k < 8; ++k) Node(k & 1, (k >> 1) & 1, k >> 2);
  ElementRecord& brick = ElementTable[Quad(b0, b0 + 1, b0 + 3, b0 + 2, 98)];
  brick.NodeCount = 8;
  for (int k = 0; k < 8; ++k) brick.Nodes[k] = b0 + k;
  brick.EditMark = 2;
  ElementRecord& tet = ElementTable[Quad(b0, b0 + 1, b0 + 2, b0 + 4, 97)];
  tet.EditMark = 2;
  static int beamCalls;
  beamCalls = 0;
  PlotServices.BeamContourSetup = [](int curve) {
    EXPECT_EQ(curve, -1);
    ++beamCalls;
    return 1;
  };
  ResultKind = ResultKindDisplacement;
  ASSERT_EQ(BuildFaceList(), 1);
  EXPECT_EQ(FaceListCount, 3 + 6 + 4);
  EXPECT_EQ(beamCalls, 1);
  // A deleted element, a de-activated surface, a hidden one and one left out of pictures.
  ElementTable[1].EditMark = 1;
  ASSERT_EQ(BuildFaceList(), 1);
  EXPECT_EQ(FaceListCount, 2 + 10);
  SurfaceTable[1].Status = SurfaceStatusDeactivated;
  ASSERT_EQ(BuildFaceList(), 1);
  EXPECT_EQ(FaceListCount, 1 + 10);
  SurfaceTable[1].Status = SurfaceStatusMeshedBit;
  SurfaceShowFlags[0] = -1;
  SurfaceTable[1].Reserved2044 = 0xFFFF;
  ASSERT_EQ(BuildFaceList(), 1);
  EXPECT_EQ(FaceListCount, 10);
  // Stress results and At Node pictures get no beam boxes.
  beamCalls = 0;
  ResultKind = ResultKindStress;
  BuildFaceList();
  AtNodeMode = 1;
  ResultKind = ResultKindDisplacement;
  BuildFaceList();
  EXPECT_EQ(beamCalls, 0);
  // A project read from its input file lists elements by type (no trusses or springs).
  InputFileMode = 2;
  ElementTable[0].TypeCode = 32;
  ASSERT_EQ(BuildFaceList(), 1);
  EXPECT_EQ(FaceListCount, 2 + 6 + 4 + 6 + 4);   // elements 1, 2, both solids, hand solids again
  InputFileMode = 0;
  // The faces of one element.
  EXPECT_EQ(ElementFaceList(3), 1);
  EXPECT_EQ(FaceListCount, 6);
  EXPECT_EQ(ElementFaceList(0), 0);   // a truss has none
}

TEST_F(PlotPipelineTest, SurfacePlotListsTheSelectedSurfacesOnly) {
  Plate(2, 1, 20.0, 10.0);
  Plate(1, 1, 10.0, 10.0, 1.0);
  LoadNodeValues(ResultKindThermal, 0, 5, [](int i) { return NodeTable[i].X; });
  ViewTop();
  SelectedSurfaces.Count = 1;
  SelectedSurfaces.Surfaces[0] = 0;
  ASSERT_EQ(BuildSurfaceFaceList(), 1);
  EXPECT_EQ(FaceListCount, 2);
  ASSERT_EQ(RenderSurfacePlot(PlotModeContour, 0), 1);
  EXPECT_NE(ColourAt(15, 5), ColourWhite);
  EXPECT_EQ(LastColourBar.Count, 0);   // no legend on a surface plot
  // The surface report of the picture, in the data folder.
  const std::string report = graphicstest::ReadFile(std::string(FixedDataFolder) + "/OnSurface.dat");
  EXPECT_EQ(report.rfind("\tThe Thermal On The Surface 1\n\nNode\t Temperature", 0), 0u) << report;
}

TEST_F(PlotPipelineTest, FullFaceListAndIndefiniteDepthDrawNothing) {
  ContourPlate();
  const int32_t maxElements = MaxElements, surplus = ElementSurplus;
  MaxElements = 8;   // room for 8 faces: the eighth entry reaches it
  ElementSurplus = 0;
  EXPECT_EQ(RenderPlot(PlotModeContour), 1);
  MaxElements = maxElements;
  ElementSurplus = surplus;
  EXPECT_EQ(BoxCount("Ploting_test"), 1);
  EXPECT_STREQ(ResultNotices[ResultNoticeCount - 1].Text, "Plot is not completed. Please check the project size!");
  EXPECT_EQ(RampPixels(Picture()), 0);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, ScreenSpan);
  EXPECT_EQ(ShadingState.Mode, 0);
  // A node that is not a number in the first face.
  NodeTable[0].X = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(BoxCount("Ploting_test"), 2);
  EXPECT_STREQ(ResultNotices[ResultNoticeCount - 1].Text, "The result is not right. Please check the outputt file.");
  EXPECT_EQ(RampPixels(Picture()), 0);
  EXPECT_EQ(DeviceRoutineTable.DevFillPolygon, ScanFillPolygon);
  EXPECT_EQ(DeviceRoutineTable.DevSpan, ScreenSpan);
}

TEST_F(PlotPipelineTest, EmptyModelStillGetsItsLegend) {
  Node(0, 0);
  Node(1, 1);
  LoadNodeValues(ResultKindThermal, 0, 5, [](int i) { return static_cast<float>(i); });
  ViewTop();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(FaceListCount, 0);
  EXPECT_STREQ(LastColourBar.Title, "Temperature   Kelvin");
  EXPECT_NE(At(43, 78), ColourWhite);
}

// Every triangle the contour painter fills, as its three pixel vertices.
std::vector<std::array<int, 6>> Filled;
int RecordFill(int n, const int* xs, const int* ys) {
  if (n == 3) Filled.push_back({xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]});
  return 1;
}

TEST_F(PlotPipelineTest, QuadrilateralsSplitAlongTheDiagonalOfTheLargerLevelDifference) {
  const int xs[4] = {100, 200, 200, 100}, ys[4] = {100, 100, 200, 200};
  DeviceRoutineTable.DevFillPolygon = RecordFill;
  struct Case {
    float Levels[4];
    std::array<int, 6> First, Second;
  } cases[] = {
      // |L1 - L3| > |L0 - L2|: triangles (0, 1, 2) and (2, 3, 0).
      {{0, 50, 0, 1}, {100, 100, 200, 100, 200, 200}, {200, 200, 100, 200, 100, 100}},
      // otherwise, and also when equal: (1, 2, 3) and (0, 1, 3).
      {{0, 1, 50, 0}, {200, 100, 200, 200, 100, 200}, {100, 100, 200, 100, 100, 200}},
      {{0, 10, 10, 0}, {200, 100, 200, 200, 100, 200}, {100, 100, 200, 100, 100, 200}},
  };
  for (const Case& c : cases) {
    Filled.clear();
    FillQuadByLevels(4, xs, ys, c.Levels);
    ASSERT_EQ(Filled.size(), 2u);
    EXPECT_EQ(Filled[0], c.First);
    EXPECT_EQ(Filled[1], c.Second);
  }
  // A half without area is skipped; the other half is still filled.
  const int dx[4] = {100, 200, 200, 100}, dy[4] = {100, 100, 200, 100};
  const float flat[4] = {0, 1, 50, 0};
  Filled.clear();
  FillQuadByLevels(4, dx, dy, flat);
  EXPECT_EQ(Filled.size(), 1u);
  UseScreenDevice();
}

TEST_F(PlotPipelineTest, MaterialGroupsInTheirRampColours) {
  Plate(2, 1, 20.0, 10.0);
  CurveRecord& c = CurveTable[CurveCount++];   // the view redraw needs a curve
  c.Type = CurveTypeLine;
  c.FirstKeyPoint = 0;
  c.SecondKeyPoint = 1;
  ViewTop();
  MaterialCount = 0;
  EXPECT_EQ(MaterialGroupPlot(), 1);
  EXPECT_TRUE(HasPrint("No material defined."));
  MaterialCount = 2;
  std::memcpy(reinterpret_cast<char*>(MaterialTable) + 409, "Steel", 6);
  std::memcpy(reinterpret_cast<char*>(MaterialTable) + MaterialRecordSize + 409, "Alum", 5);
  SurfaceTable[0].MaterialGroup = 1;
  ASSERT_EQ(MaterialGroupPlot(), 1);
  EXPECT_EQ(ViewContentMode, 342);
  // step 60 / 2 = 30: group 1 takes entry 30 of the ramp, group 0 the ramp's top.
  EXPECT_EQ(ColourAt(5, 5), ContourRampFirst + 30);
  EXPECT_EQ(ColourAt(15, 5), ContourRampFirst + 30);
  EXPECT_EQ(At(75, 90 + 6), ContourRampFirst + 59);
  EXPECT_EQ(At(75, 105 + 6), ContourRampFirst + 30);
  char name[32];
  PlotServices.MaterialName(1, name, sizeof name);
  EXPECT_STREQ(name, "Alum");
  // The one-group command: numbers outside 1 .. count are refused.
  for (const char* answer : {"answer TESTDLG OK 1008=0", "answer TESTDLG OK 1008=3"}) {
    ui::AddScriptLine(answer);
    EXPECT_EQ(ShowOneMaterialGroup(), 0);
  }
  EXPECT_TRUE(HasPrint("The material group 0 doesn't exist."));
  EXPECT_TRUE(HasPrint("The material group 3 doesn't exist."));
  ClearGraphicsWindow(0);
  ui::AddScriptLine("answer TESTDLG OK 1008=1");
  ASSERT_EQ(ShowOneMaterialGroup(), 1);   // group 1 (index 0) has no surface
  EXPECT_EQ(CurrentMaterialGroup, 1);
  EXPECT_EQ(ViewContentMode, 343);
  EXPECT_EQ(ColourAt(5, 5), ColourWhite);
  ui::AddScriptLine("answer TESTDLG OK 1008=2");
  ASSERT_EQ(ShowOneMaterialGroup(), 1);
  EXPECT_EQ(ColourAt(5, 5), ContourRampFirst + 30);
  // The view redraw repeats the one-group plot.
  ClearGraphicsWindow(0);
  RedrawView();
  EXPECT_EQ(ColourAt(5, 5), ContourRampFirst + 30);
}

TEST_F(PlotPipelineTest, ViewRedrawRepeatsTheResultPicture) {
  ContourPlate();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  const raster::Image first = Picture();
  ClearGraphicsWindow(0);
  ViewContentMode = 3;
  RedrawView();
  EXPECT_TRUE(SamePixels(Picture(), first));
  EXPECT_EQ(GraphicsServices.ResultComponent(), 0);
}

}  // namespace
}  // namespace plottest
