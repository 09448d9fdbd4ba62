// The printed page's picture: the window's display drawn again at the page's resolution (thin
// lines, legend texts in a font of the page's dots per inch, every label), the window's own
// picture, back buffer and view untouched by it, and the stretched back buffer for a picture
// the view redraw cannot repeat. Also the legend's texts standing on cleared rows.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/ScreenImage.h"
#include "mesh/MeshDisplay.h"
#include "plot_fixture.h"

namespace plottest {
namespace {

// A landscape A4 page at 300 dots per inch.
constexpr int PageW = 3508, PageH = 2480, PageDpi = 300;
constexpr const char* Header = "QZ Analyzer:    PLATE    03/05/2024/ 07:08:09 ";

struct Ink {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
  int Height() const { return Count ? Bottom - Top + 1 : 0; }
};

// The pixels of colour `colour` inside [x0, x1) x [y0, y1).
Ink InkOf(const raster::Image& img, int x0, int y0, int x1, int y1, int colour) {
  Ink k;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
      if (img.pixels[static_cast<size_t>(y) * img.width + x] == colour) {
        k.Left = std::min(k.Left, x);
        k.Right = std::max(k.Right, x);
        k.Top = std::min(k.Top, y);
        k.Bottom = std::max(k.Bottom, y);
        ++k.Count;
      }
  return k;
}

class PrintPictureTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    if (HasFatalFailure()) return;
    ClientTo(800, 600);
  }

  // A 40 x 20 plate seen from the top, the temperature x at its nodes, shown as the contour
  // every view change redraws.
  void ShowContour() {
    Plate(4, 2, 40.0, 20.0);
    LoadNodeValues(ResultKindThermal, 0, 5, [](int i) { return NodeTable[i].X; });
    ViewTop();
    ViewContentMode = 3;
    RedrawView();
  }

  // The pixel of model point (x, y, 0) in the window and on the page.
  static void WindowPixel(double x, double y, int* px, int* py) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    float q[2];
    ViewToScreenFloat(q, p);
    *px = static_cast<int>(q[0]);
    *py = static_cast<int>(q[1]);
  }
  static void PagePixel(const PrintPageLayout& l, double x, double y, int* px, int* py) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    float q[2];
    ViewToScreenFloat(q, p);
    *px = l.PictureX + static_cast<int>(q[0] * l.Scale);
    *py = l.PictureY + static_cast<int>(q[1] * l.Scale);
  }

  // The longest run of pixels other than `background` down column x from y0 to y1.
  static int LongestRun(const raster::Image& img, int x, int y0, int y1, int background) {
    int longest = 0, run = 0;
    for (int y = y0; y < y1; ++y) {
      run = raster::GetPixel(img, x, y) != background ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  }

  struct Snapshot {
    raster::Image Window, Back;
    float View[16];
    int Width = 0, Height = 0;
  };
  static Snapshot Take() {
    Snapshot s;
    s.Window = Picture();
    s.Back = BackBuffer.Image;
    std::memcpy(s.View, ViewMatrix, sizeof s.View);
    ui::ClientSize(MainWindow, &s.Width, &s.Height);
    return s;
  }
  static void ExpectUnchanged(const Snapshot& s) {
    EXPECT_TRUE(SamePixels(Picture(), s.Window));
    EXPECT_TRUE(SamePixels(BackBuffer.Image, s.Back));
    EXPECT_EQ(std::memcmp(s.View, ViewMatrix, sizeof s.View), 0);
    int w = 0, h = 0;
    ui::ClientSize(MainWindow, &w, &h);
    EXPECT_EQ(w, s.Width);
    EXPECT_EQ(h, s.Height);
    EXPECT_EQ(BackBuffer.Image.width, s.Width);
    EXPECT_EQ(PageDrawing.Active, 0);
    EXPECT_EQ(DeviceRoutineTable.DevSpan, ScreenSpan);
    EXPECT_EQ(DeviceRoutineTable.DevLine, ScreenLine);
    EXPECT_EQ(WindowDC.Held, 0);
  }
};

TEST_F(PrintPictureTest, ContourAndLegendAreDrawnAgainAtThePagesResolution) {
  ShowContour();
  ASSERT_EQ(LastColourBar.Count, 30);   // an 800-pixel window's bar
  const Snapshot before = Take();
  const std::string title = LastColourBar.Title;
  ASSERT_FALSE(title.empty());

  raster::Image page;
  ASSERT_EQ(DrawPrintPage(page, PageW, PageH, Header, PageDpi), 1);
  ExpectUnchanged(before);
  // The page's legend is the screen's: the same title, box count and labels.
  EXPECT_EQ(title, LastColourBar.Title);
  EXPECT_EQ(LastColourBar.Count, 30);

  PrintPageLayout l;
  ASSERT_EQ(LayoutPrintPage(PageW, PageH, 800, 600, &l), 1);
  ASSERT_GT(l.Scale, 3.5f);
  const float t = PageTextScale(l.Scale, PageDpi);
  EXPECT_FLOAT_EQ(t, 300.0f / 96.0f);   // the screen's texts at the page's dots per inch
  auto at = [&](int screen) { return static_cast<int>(screen * t + 0.5f); };
  const int fg = ForegroundColourIndex;

  // The title: as high as the screen's font set at 300 dots per inch (an 11-pixel em of 96
  // dots per inch is a 34-pixel em), not the screen's glyphs scaled up.
  const raster::Font pageFont = raster::MakeFont("MS Shell Dlg", -34, 400, 0);
  raster::Image scratch;
  raster::InitImage(scratch, 2000, 200, 0);
  raster::DrawText(scratch, raster::MakeState(1), pageFont, 10, 10, title.c_str(), static_cast<int>(title.size()));
  const Ink expected = InkOf(scratch, 0, 0, 2000, 200, 1);
  const Ink printed = InkOf(page, l.PictureX + at(40) - 2, l.PictureY + at(49), l.PictureX + at(600),
                            l.PictureY + at(49 + 16), fg);
  const Ink screen = InkOf(Picture(), 38, 49, 600, 65, fg);
  ASSERT_GT(screen.Height(), 5);
  EXPECT_EQ(printed.Height(), expected.Height());
  EXPECT_EQ(printed.Right - printed.Left, expected.Right - expected.Left);
  EXPECT_GT(printed.Height(), 3 * screen.Height() - 3);

  // Every box of the bar in its ramp colour, and a label beside each.
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const int level = static_cast<int>((30 - 1 - i + 0.5) * ContourLevelCount / 30);
    EXPECT_EQ(raster::GetPixel(page, l.PictureX + at(43), l.PictureY + at(70 + 17 * i + 8)),
              ContourColourTable[level]);
    const Ink label = InkOf(page, l.PictureX + at(52), l.PictureY + at(70 + 17 * i), l.PictureX + at(200),
                            l.PictureY + at(70 + 17 * (i + 1)), fg);
    EXPECT_GT(label.Height(), 20);
    EXPECT_GT(label.Right - label.Left, 100);   // " 4.00e+01": nine characters
  }

  // The contour fills the plate on the page: the colour of x = 35 lies 52 levels up the ramp.
  int px, py;
  PagePixel(l, 35.0, 10.0, &px, &py);
  const int c = raster::GetPixel(page, px, py);
  EXPECT_GE(c, ContourRampFirst + 51);
  EXPECT_LE(c, ContourRampFirst + 53);
}

TEST_F(PrintPictureTest, PrintedMeshKeepsItsLinesThinAndTheWindowAsItWas) {
  Plate(4, 2, 40.0, 20.0);
  ViewTop();
  ui::AddScriptLine("menu 313");   // Display > Elements
  ui::RunScriptToEnd();
  ASSERT_EQ(ViewContentMode, MeshPlotElements);
  const Snapshot before = Take();

  // The element edge along y = 10, crossed half way along the first element: one pixel on
  // the screen, and still a thin line on the page rather than a band of scale x scale pixels.
  int wx, wy;
  WindowPixel(5.0, 10.0, &wx, &wy);
  const int windowBackground = At(wx, wy - 40);
  ASSERT_EQ(LongestRun(Picture(), wx, wy - 30, wy + 30, windowBackground), 1);

  raster::Image page;
  ASSERT_EQ(DrawPrintPage(page, PageW, PageH, Header, PageDpi), 1);
  ExpectUnchanged(before);
  PrintPageLayout l;
  ASSERT_EQ(LayoutPrintPage(PageW, PageH, 800, 600, &l), 1);
  int px, py;
  PagePixel(l, 5.0, 10.0, &px, &py);
  const int pageBackground = raster::GetPixel(page, px, py - 100);
  EXPECT_EQ(pageBackground, windowBackground);
  const int run = LongestRun(page, px, py - 100, py + 100, pageBackground);
  EXPECT_GE(run, 1);   // the edge is there
  EXPECT_LE(run, 2);
  // A stretched window picture would have given the same edge some four rows.
  EXPECT_GE(static_cast<int>(l.Scale), 3);

  // The print the user asks for (File > Print to a file) goes out as one page of the page's
  // size and leaves the window as it was.
  const std::string target = folder + "/mesh.pdf";
  ui::AddScriptLine(("file " + target).c_str());
  ui::AddScriptLine("menu 108");
  ui::RunScriptToEnd();
  EXPECT_GE(ui::FindRecord("print: \"QZ Analyzer Result Printing\" | page 1 | picture 2480x3508"), 0);
  EXPECT_GE(ui::FindRecord("print: \"QZ Analyzer Result Printing\" | end | 1 pages"), 0);
  ExpectUnchanged(before);
  EXPECT_EQ(ViewContentMode, MeshPlotElements);
}

TEST_F(PrintPictureTest, APictureTheRedrawCannotRepeatIsPrintedFromTheWindow) {
  ShowContour();
  const std::string bmp = folder + "/contour.bmp";
  ASSERT_EQ(SaveWindowBmp(bmp.c_str()), 1);
  // Opened again through Edit > Open bmp file: the window shows a picture, not the model.
  ClearGraphicsWindow(0);
  ui::AddScriptLine(("file " + bmp).c_str());
  ui::AddScriptLine("menu 204");
  ui::RunScriptToEnd();
  EXPECT_EQ(PagePictureRedrawable(), 0);
  const Snapshot before = Take();
  raster::Image page;
  ASSERT_EQ(DrawPrintPage(page, PageW, PageH, Header, PageDpi), 1);
  ExpectUnchanged(before);
  PrintPageLayout l;
  ASSERT_EQ(LayoutPrintPage(PageW, PageH, 800, 600, &l), 1);
  for (int y = 0; y < l.PictureHeight; y += 37)
    for (int x = 0; x < l.PictureWidth; x += 41) {
      const int sx = std::min(799, static_cast<int>(x / l.Scale));
      const int sy = std::min(599, static_cast<int>(y / l.Scale));
      ASSERT_EQ(raster::GetPixel(page, l.PictureX + x, l.PictureY + y), BackAt(sx, sy)) << x << "," << y;
    }
  // The next model picture is one the redraw repeats again.
  ClearGraphicsWindow(0);
  EXPECT_EQ(PagePictureRedrawable(), 1);
}

TEST(PrintPictureScale, TextFollowsThePagesDotsPerInchWithinThePicturesScale) {
  const struct {
    float Scale;
    int Dpi;
    float Text;
  } cases[] = {
      {3.7f, 300, 3.125f},  // room to spare: the screen's size on paper
      {6.5f, 600, 6.25f},
      {2.4f, 300, 2.4f},    // a picture smaller than the screen's: texts shrink with it
      {3.0f, 0, 3.0f},      // no resolution known: the picture's scale
      {1.0f, 72, 1.0f},     // never below the screen's pixels
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PageTextScale(c.Scale, c.Dpi), c.Text) << c.Scale << " " << c.Dpi;
}

// Pages at a printer's finest resolution are composed at the finest resolution that fits the
// program's largest picture, page and resolution brought down together.
TEST(PrintPictureScale, PagesBeyondTheLargestPictureAreComposedAtTheFinestThatFits) {
  const struct {
    int Width, Height, Dpi;
    int FitWidth, FitHeight, FitDpi;
  } cases[] = {
      {2480, 3508, 300, 2480, 3508, 300},     // A4 at 300: as it is
      {9921, 14031, 1200, 5792, 8192, 700},   // A4 at 1200
      {14031, 9921, 1200, 8192, 5792, 700},   // landscape
      {8192, 8192, 600, 8192, 8192, 600},     // at the limit
      {20000, 100, 0, 8192, 40, 0},           // no resolution known
  };
  for (const auto& c : cases) {
    ui::PrintSetup s;
    s.pageWidth = c.Width, s.pageHeight = c.Height, s.dotsPerInch = c.Dpi;
    FitPageToRaster(&s);
    EXPECT_EQ(s.pageWidth, c.FitWidth) << c.Width << "x" << c.Height;
    EXPECT_EQ(s.pageHeight, c.FitHeight) << c.Width << "x" << c.Height;
    EXPECT_EQ(s.dotsPerInch, c.FitDpi) << c.Width << "x" << c.Height;
    EXPECT_LE(std::max(s.pageWidth, s.pageHeight), raster::MaxRasterSide);
  }
}

TEST_F(PrintPictureTest, LegendTextsStandOnClearedRowsOverTheModel) {
  ShowContour();
  for (int i = 0; i < 4; ++i) ViewEnlarge();   // the plate now reaches under the legend
  const int n = LastColourBar.Count;
  ASSERT_EQ(n, 30);
  // The plate lies under the legend's left column: ramp colours just right of the labels...
  int widest = 0;
  for (int i = 0; i < n; ++i) widest = std::max(widest, DeviceRoutineTable.DevTextWidth(LastColourBar.Labels[i]));
  const int right = 52 + widest + 2;
  auto ramp = [](int c) { return c >= ContourRampFirst - 2 && c <= ContourRampFirst + 61; };
  int under = 0;
  for (int y = 70; y < 70 + 17 * n; ++y) under += ramp(At(right + 5, y));
  ASSERT_GT(under, 17 * n / 2);
  // ...but none behind the labels, nor behind the title.
  for (int y = 70; y < 70 + 17 * n; ++y)
    for (int x = 52; x < 52 + widest; ++x) ASSERT_FALSE(ramp(At(x, y))) << x << "," << y;
  const int titleWidth = DeviceRoutineTable.DevTextWidth(LastColourBar.Title);
  for (int y = 49; y < 49 + 15; ++y)
    for (int x = 40; x < 40 + titleWidth; ++x) ASSERT_FALSE(ramp(At(x, y))) << x << "," << y;
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

}  // namespace
}  // namespace plottest
