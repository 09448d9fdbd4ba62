// The screen routines on the window picture and the back buffer, the device-context rule,
// the back-buffer rules (repaint, resize, grey background, screen-only strokes), the palette
// file and the colour schemes.
#include "view_fixture.h"

namespace graphicstest {
namespace {

class DrawWindowTest : public ViewTest {};

TEST_F(DrawWindowTest, PaletteIsReadAtStartAndGivesTheColourValues) {
  // The shipped palette: entry 0 black, 15 white.
  EXPECT_EQ(ColourRefTable[ColourBlack], 0x030303u);
  EXPECT_EQ(ColourRefTable[ColourWhite], 0xFFFFFFu);
  EXPECT_EQ(PenTable[ColourHighlight].Made, 1);
  EXPECT_EQ(Picture().palette[ColourWhite].r, 255);
  int r, g, b;
  PaletteRgb(0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 9);

  // A file with fewer entries changes only those; a missing file is reported and changes none.
  {
    std::ofstream f(Path("PALETTE"));
    f << "1 2 3\n 63 0\n10\n";
  }
  ASSERT_EQ(LoadPaletteFile(), 1);
  EXPECT_EQ(ColourRefTable[0], 7u + 256u * 11u + 65536u * 15u);
  EXPECT_EQ(ColourRefTable[1], 255u + 256u * 3u + 65536u * 43u);
  EXPECT_EQ(ColourRefTable[ColourWhite], 0xFFFFFFu);   // kept
  std::filesystem::remove(Path("PALETTE"));
  ui::ClearRecord();
  EXPECT_EQ(LoadPaletteFile(), 0);
  EXPECT_GE(ui::FindRecord("Palette file not found!"), 0);
  EXPECT_EQ(ColourRefTable[0], 7u + 256u * 11u + 65536u * 15u);

  // A shading colour copies its colour file over the palette.
  ShadingScheme = 211;
  ASSERT_EQ(SelectPaletteFile(), 1);
  EXPECT_EQ(ReadFile(Path("PALETTE")), ReadFile(Path("blue.plt")));
  ASSERT_EQ(LoadPaletteFile(), 1);
  EXPECT_GT(PaletteTable[ShadeRampFirst + 59][2], PaletteTable[ShadeRampFirst + 59][0]);
}

TEST_F(DrawWindowTest, ColourSchemesSetTheDrawingColours) {
  struct Case {
    int scheme, colour, grid, result;
  } cases[] = {{210, 8, 10, 0},  {211, 11, 10, 1}, {212, 11, 7, 1}, {213, 11, 10, 1},
               {214, 11, 43, 0}, {215, 11, 43, 0}, {216, 11, 10, 1}, {217, 3, 10, 1},
               {300, 0, 10, 0}};
  for (const Case& c : cases) {
    BackgroundScheme = c.scheme;
    EXPECT_EQ(ApplyColourScheme(), c.result) << c.scheme;
    EXPECT_EQ(ForegroundColourIndex, c.colour) << c.scheme;
    EXPECT_EQ(ElementColourIndex, c.colour) << c.scheme;
    EXPECT_EQ(SchemeColourIndex, c.grid) << c.scheme;
  }
  // A colour the user chose stays until a background is chosen again.
  ForegroundColourIndex = 14;
  UserColoursFlag = 1;
  BackgroundScheme = 210;
  EXPECT_EQ(ApplyColourScheme(), 1);
  EXPECT_EQ(ForegroundColourIndex, 14);
  SetBackgroundColour(726);
  EXPECT_EQ(UserColoursFlag, 0);
  EXPECT_EQ(ForegroundColourIndex, 8);
}

TEST_F(DrawWindowTest, StrokesReachTheWindowAndTheBackBuffer) {
  ASSERT_EQ(BackBuffer.Exists, 1);
  int w = 0, h = 0;
  ui::ClientSize(MainWindow, &w, &h);
  EXPECT_EQ(BackBuffer.Image.width, w);
  EXPECT_EQ(BackBuffer.Image.height, h);
  ClearGraphicsWindow(0);
  RefreshWindowDC();
  AcquireWindowDC(0);
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(10, 10, 50, 10);
  DeviceRoutineTable.DevCircle(100, 100, 20);
  DeviceRoutineTable.DevFilledRectangle(200, 200, 10, 5);
  DeviceRoutineTable.DevText(300, 300, "Qel", 3);
  const int xs[3] = {400, 440, 400}, ys[3] = {100, 100, 140};
  DeviceRoutineTable.DevFillPolygon(3, xs, ys);
  ReleaseWindowDC(0);
  EXPECT_EQ(At(10, 10), ColourRed);
  EXPECT_EQ(At(49, 10), ColourRed);
  EXPECT_EQ(At(50, 10), ColourWhite);   // the end point is not drawn
  EXPECT_EQ(At(205, 202), ColourRed);
  EXPECT_EQ(At(405, 105), ColourRed);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
  // The saved picture of the window and the back buffer's are the same file.
  raster::WriteBmp(Path("back.bmp").c_str(), BackBuffer.Image, 8);
  ui::AddScriptLine("save-picture window.bmp");
  ui::RunScriptToEnd();
  ASSERT_TRUE(os::FileExists(Path("window.bmp")));
  EXPECT_EQ(ReadFile(Path("window.bmp")), ReadFile(Path("back.bmp")));
  // A window that lost its picture is repainted from the back buffer.
  raster::ClearImage(Picture(), 0);
  PaintFromBackBuffer();
  EXPECT_EQ(At(10, 10), ColourRed);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(DrawWindowTest, ScreenOnlyStrokesStayOffTheBackBuffer) {
  ClearGraphicsWindow(0);
  AcquireWindowDC(0);
  SetColour(ColourBlue);
  ScreenOnlyFlag = 1;
  DeviceRoutineTable.DevLine(10, 20, 60, 20);
  DeviceRoutineTable.DevRectangle(100, 100, 30, 30);
  DeviceRoutineTable.DevCircle(200, 200, 10);
  DeviceRoutineTable.DevText(300, 20, "T", 1);
  DeviceRoutineTable.DevSpan(10, 40, 60);
  DeviceRoutineTable.DevPixel(5, 5);
  ScreenOnlyFlag = 0;
  ReleaseWindowDC(0);
  EXPECT_EQ(At(30, 20), ColourBlue);
  EXPECT_EQ(BackAt(30, 20), ColourWhite);
  EXPECT_EQ(BackAt(100, 110), ColourWhite);
  EXPECT_EQ(BackAt(30, 40), ColourBlue);   // spans, texts and pixels still reach it
  EXPECT_EQ(BackAt(5, 5), ColourBlue);
  EXPECT_GT(Count(BackBuffer.Image, ColourBlue), 50);
  PaintFromBackBuffer();
  EXPECT_EQ(At(30, 20), ColourWhite);
  EXPECT_EQ(At(30, 40), ColourBlue);
}

TEST_F(DrawWindowTest, XorStrokesDrawnTwiceRestoreTheWindow) {
  ClearGraphicsWindow(0);
  AcquireWindowDC(0);
  SetColour(ColourGreen);
  DeviceRoutineTable.DevLine(0, 50, 200, 50);
  raster::Image before = Picture();
  ScreenOnlyFlag = 1;
  SetDrawMode(6);
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(100, 0, 100, 100);
  EXPECT_NE(At(100, 10), ColourWhite);
  DeviceRoutineTable.DevLine(100, 0, 100, 100);
  SetDrawMode(3);
  ScreenOnlyFlag = 0;
  ReleaseWindowDC(0);
  EXPECT_TRUE(SamePixels(Picture(), before));
}

TEST_F(DrawWindowTest, BackgroundsClearWindowAndBackBufferAlike) {
  struct Case {
    int scheme, index;
  } cases[] = {{210, ColourWhite}, {214, ColourGreyBackground}, {215, ColourBlack}};
  for (const Case& c : cases) {
    BackgroundScheme = c.scheme;
    EXPECT_EQ(ClearGraphicsWindow(0), 1);
    EXPECT_EQ(At(5, 5), c.index) << c.scheme;
    EXPECT_EQ(BackAt(5, 5), c.index) << c.scheme;
    // A repaint before the next picture shows the background the window showed.
    raster::ClearImage(Picture(), 1);
    PaintFromBackBuffer();
    EXPECT_EQ(At(5, 5), c.index) << c.scheme;
  }
  BackgroundScheme = 211;   // a picture background (no picture here): result 0
  EXPECT_EQ(ClearGraphicsWindow(0), 0);
}

TEST_F(DrawWindowTest, ResizedWindowGetsABackBufferOfItsNewSize) {
  ClearGraphicsWindow(0);
  AcquireWindowDC(0);
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(10, 10, 40, 10);
  ReleaseWindowDC(0);
  ui::Rect r = ui::WindowPlace(MainWindow);
  ASSERT_EQ(ui::PlaceWindow(MainWindow, r.x, r.y, r.width + 100, r.height + 60), 1);
  for (int i = 0; i < 20 && ui::PumpEvents(ui::PumpNoWait) == ui::PumpDispatched; ++i) {}
  int w = 0, h = 0;
  ui::ClientSize(MainWindow, &w, &h);
  EXPECT_EQ(BackBuffer.Image.width, w);
  EXPECT_EQ(BackBuffer.Image.height, h);
  // What fitted is kept, and the grown part repaints in the background colour.
  PaintFromBackBuffer();
  EXPECT_EQ(At(20, 10), ColourRed);
  EXPECT_EQ(At(w - 2, h - 2), ColourWhite);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(DrawWindowTest, OneContextIsHeldAtATime) {
  ui::WindowSpec desc;
  desc.kind = "Graphics child";
  desc.width = 200;
  desc.height = 100;
  desc.parent = MainWindow;
  desc.style = ui::StyleChild | ui::StyleVisible;
  WindowTable[1].InUse = 1;
  WindowTable[1].Handle = ui::OpenWindow(desc);
  ASSERT_NE(WindowTable[1].Handle, 0);
  EXPECT_EQ(AcquireWindowDC(0), 1);
  EXPECT_EQ(AcquireWindowDC(0), 0);   // already held by the same record
  EXPECT_EQ(AcquireWindowDC(1), 1);
  EXPECT_EQ(WindowDC.Owner, 1);
  EXPECT_EQ(WindowDC.Held, 1);
  // Drawing goes to the holder only; the back buffer mirrors the main window alone.
  raster::Image back = BackBuffer.Image;
  SetColour(ColourRed);
  DeviceRoutineTable.DevLine(0, 5, 50, 5);
  EXPECT_EQ(raster::GetPixel(*ui::WindowPicture(WindowTable[1].Handle), 10, 5), ColourRed);
  EXPECT_TRUE(SamePixels(back, BackBuffer.Image));
  ReleaseWindowDC(1);
  EXPECT_EQ(WindowDC.Owner, -1);
  EXPECT_EQ(WindowDC.Held, 0);
  EXPECT_EQ(ReleaseWindowDC(1), 0);   // nothing held: nothing happens
  SelectGraphicsWindow(0);
  EXPECT_EQ(CurrentColourIndex, ColourWhite);
  EXPECT_EQ(DrawWindowIndex, 0);
  SelectPanelWindow(1);
  EXPECT_EQ(CurrentColourIndex, ColourBlack);
  WindowTable[1].InUse = 0;
}

TEST_F(DrawWindowTest, ScreenRoutinesOfTheTable) {
  ClearGraphicsWindow(0);
  AcquireWindowDC(0);
  // Three collinear points make no arc.
  raster::Image before = Picture();
  EXPECT_EQ(DeviceRoutineTable.DevArc3Points(10, 10, 20, 20, 30, 30), 0);
  EXPECT_TRUE(SamePixels(Picture(), before));
  SetColour(ColourBlue);
  EXPECT_EQ(DeviceRoutineTable.DevArc3Points(100, 200, 200, 100, 300, 200), 1);
  EXPECT_EQ(At(200, 100), ColourBlue);   // the top of the arc through the three points
  // A key point marker leaves the colour at 242.
  ViewMatrix[0] = 1, ViewMatrix[5] = 1, ViewMatrix[10] = 1;
  const float p[3] = {400, 300, 0};
  DeviceRoutineTable.DevPoint3D(p);
  EXPECT_EQ(CurrentColourIndex, ColourHighlight);
  EXPECT_EQ(At(397, 300), ColourHighlight);
  // The cross marker: 5 pixels each way.
  SetColour(ColourGreen);
  DrawCrossMarker(500, 300);
  EXPECT_EQ(At(495, 300), ColourGreen);
  EXPECT_EQ(At(500, 295), ColourGreen);
  EXPECT_GT(DeviceRoutineTable.DevTextWidth("Wide text"), DeviceRoutineTable.DevTextWidth("W"));
  ReleaseWindowDC(0);
  // The signed 16-bit form of the colour index.
  EXPECT_EQ(SetColourIndex(5), 0);
  EXPECT_EQ(CurrentColourIndex, 5);
  EXPECT_EQ(SetColour(0x1000F), 1);
  EXPECT_EQ(CurrentColourIndex, 15);
}

}  // namespace
}  // namespace graphicstest
