// BMP pictures of the window, the screen image tools, the printed page and the progress bar.
#include <algorithm>
#include <deque>

#include "view_fixture.h"

namespace graphicstest {
namespace {

class ScreenImageTest : public ViewTest {};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

TEST(BmpRows, RowsArePaddedToFourBytes) {
  const int cases[][2] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  for (const auto& c : cases) EXPECT_EQ(BmpRowBytes(c[0], 24), c[1]) << c[0];
  raster::Image img;
  raster::InitImage(img, 3, 2, 0);
  img.palette[0] = {10, 20, 30};
  img.palette[1] = {200, 100, 50};
  raster::SetPixel(img, raster::MakeState(1), 2, 0);
  std::vector<uint8_t> out;
  ASSERT_EQ(EncodeWindowBmp(img, out), 1);
  ASSERT_EQ(out.size(), 54u + 2 * 12);
  EXPECT_EQ(out[0], 'B');
  EXPECT_EQ(out[2], 54 + 24);   // file size
  EXPECT_EQ(out[10], 54);
  EXPECT_EQ(out[14], 40);
  EXPECT_EQ(out[28], 24);
  EXPECT_EQ(out[34], 24);       // image size
  // The top row comes last: its third pixel blue, green, red, then the 3 padding zeros.
  const uint8_t* top = out.data() + 54 + 12;
  EXPECT_EQ(top[6], 50);
  EXPECT_EQ(top[7], 100);
  EXPECT_EQ(top[8], 200);
  EXPECT_EQ(top[9] | top[10] | top[11], 0);
  EXPECT_EQ(out[54], 30);   // bottom row first: blue of (0, 1)

  // Read back: the same colours.
  BmpPicture pic;
  ASSERT_EQ(DecodeBmp(out.data(), out.size(), pic, nullptr), 1);
  EXPECT_EQ(pic.Width, 3);
  EXPECT_EQ(pic.Height, 2);
  EXPECT_EQ(pic.Pixels[2].r, 200);
  EXPECT_EQ(pic.Pixels[3].g, 20);
  // A 24-bit file without a table gets the 3-3-2 palette.
  ASSERT_EQ(pic.Colours, 256);
  EXPECT_EQ(pic.Palette[9].r, 32);
  EXPECT_EQ(pic.Palette[9].g, 32);
  EXPECT_EQ(pic.Palette[64].b, 64);
  EXPECT_EQ(pic.Palette[64].r, 0);

  // The same file without its 14-byte file header is a bare bitmap.
  std::vector<uint8_t> bare(out.begin() + 14, out.end());
  BmpPicture b;
  ASSERT_EQ(DecodeBmp(bare.data(), bare.size(), b, nullptr), 1);
  EXPECT_EQ(b.Pixels[2].r, 200);
}

TEST(BmpRead, CoreHeadersTablesAndBadFiles) {
  // A bare 12-byte core header, 1 bit, a 3-byte table, a 2 x 1 picture (row of 4 bytes).
  std::vector<uint8_t> core = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,
                               0, 0, 0,  255, 255, 255,   // black, white
                               0x40, 0, 0, 0};
  BmpPicture pic;
  ASSERT_EQ(DecodeBmp(core.data(), core.size(), pic, nullptr), 1);
  EXPECT_EQ(pic.Colours, 2);
  EXPECT_EQ(pic.Pixels[0].r, 0);
  EXPECT_EQ(pic.Pixels[1].r, 255);

  // Every size checked against the file before reading: a case per field.
  std::vector<uint8_t> good;
  raster::Image img;
  raster::InitImage(img, 4, 4, 0);
  ASSERT_EQ(EncodeWindowBmp(img, good), 1);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {{"header size", 14, 52},         {"data offset", 10, 0x7FFFFFF0u},
               {"image size", 34, 4},           {"width", 18, 100000},
               {"height", 22, 0},               {"colour count", 46, 1000}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    Put32(bad, c.at, c.value);
    std::string why;
    EXPECT_EQ(DecodeBmp(bad.data(), bad.size(), pic, &why), 0) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(DecodeBmp(cut.data(), cut.size(), pic, nullptr), 0);
  EXPECT_EQ(DecodeBmp(good.data(), 20, pic, nullptr), 0);
  const auto text = Bytes("BM");
  EXPECT_EQ(DecodeBmp(text.data(), text.size(), pic, nullptr), 0);
}

TEST_F(ScreenImageTest, SaveAndOpenThroughTheEditMenu) {
  raster::Image& p = Picture();
  raster::FillRect(p, raster::MakeState(ColourRed), raster::Rect{10, 10, 40, 30});
  CaptureToBackBuffer();
  const raster::Image before = p;
  const std::string target = folder + "/shot.bmp";
  ui::AddScriptLine(("file " + target).c_str());
  ui::AddScriptLine("menu 202");
  ui::RunScriptToEnd();
  char line[600];
  std::snprintf(line, sizeof line, "The screen is saved as bitmap file %s.", target.c_str());
  EXPECT_STREQ(MessageListLine(0), line);
  EXPECT_FALSE(std::filesystem::exists(folder + "/temp_bt.bmp"));
  const std::string bytes = ReadFile(target);
  ASSERT_EQ(bytes.size(), 54u + static_cast<size_t>(BmpRowBytes(p.width, 24)) * p.height);

  // Cancel: the temporary file stays.
  ui::AddScriptLine("menu 203");
  ui::RunScriptToEnd();
  EXPECT_TRUE(std::filesystem::exists(folder + "/temp_bt.bmp"));
  EXPECT_STREQ(MessageListLine(0), "Save the screen as a bitmap file");

  // Opened again on a cleared window, it lands where it was taken.
  ClearGraphicsWindow(0);
  EXPECT_NE(At(20, 20), ColourRed);
  ui::AddScriptLine(("file " + target).c_str());
  ui::AddScriptLine("menu 204");
  ui::RunScriptToEnd();
  EXPECT_TRUE(SamePixels(Picture(), before));
  EXPECT_EQ(BackAt(20, 20), ColourRed);
  std::snprintf(line, sizeof line, "The file name of the picture is %s", target.c_str());
  EXPECT_STREQ(MessageListLine(0), line);

  // A file that is not a bitmap is not shown; the name line still comes.
  {
    std::ofstream f(folder + "/bad.bmp");
    f << "BMnot a bitmap";
  }
  ClearGraphicsWindow(0);
  const raster::Image cleared = Picture();
  ui::AddScriptLine(("file " + folder + "/bad.bmp").c_str());
  ui::AddScriptLine("menu 204");
  ui::RunScriptToEnd();
  EXPECT_TRUE(SamePixels(Picture(), cleared));
  std::snprintf(line, sizeof line, "The file name of the picture is %s", (folder + "/bad.bmp").c_str());
  EXPECT_STREQ(MessageListLine(0), line);
  EXPECT_EQ(ShowBmpFile(0, (folder + "/missing.bmp").c_str()), 0);
}

// A picture wider or taller than the screen's raster limit is refused before anything is made
// for it (a 1-bit picture of 32768 x 32768 would have asked for 3 GB), and the window says so.
TEST_F(ScreenImageTest, PictureBeyondTheRasterLimitIsRefused) {
  const int sides[][2] = {{raster::MaxRasterSide + 1, 1}, {1, raster::MaxRasterSide + 1}, {32768, 32768}};
  for (const auto& side : sides) {
    // A 1-bit picture with all its rows present, so only the size refuses it.
    const size_t row = static_cast<size_t>(BmpRowBytes(side[0], 1));
    std::vector<uint8_t> bmp(62, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 10, 62);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<uint32_t>(side[0]));
    Put32(bmp, 22, static_cast<uint32_t>(side[1]));
    bmp[26] = 1;
    bmp[28] = 1;
    bmp.resize(62 + (side[1] > 1 && side[0] > 1 ? 16 : row * static_cast<size_t>(side[1])), 0);
    BmpPicture pic;
    std::string why;
    EXPECT_EQ(DecodeBmp(bmp.data(), bmp.size(), pic, &why), 0) << side[0] << " x " << side[1];
    EXPECT_EQ(why, "the picture is larger than the screen's raster limit");
    EXPECT_TRUE(pic.Pixels.empty());
    const std::string path = folder + "/huge.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                static_cast<std::streamsize>(bmp.size()));
    EXPECT_EQ(ShowBmpFile(0, path.c_str()), 0);
    EXPECT_EQ(std::string(MessageListLine(0)),
              "The picture " + path + " is not shown: the picture is larger than the screen's raster limit.");
  }
  // The limit itself is a picture like any other.
  raster::Image img;
  raster::InitImage(img, raster::MaxRasterSide, 1, 0);
  std::vector<uint8_t> edge;
  ASSERT_EQ(EncodeWindowBmp(img, edge), 1);
  BmpPicture pic;
  EXPECT_EQ(DecodeBmp(edge.data(), edge.size(), pic, nullptr), 1);
  EXPECT_EQ(pic.Width, raster::MaxRasterSide);
}

std::deque<GraphicsLocator> Events;
int FakeDrag(int* x1, int* y1, int* x2, int* y2) {
  if (Events.size() < 2) return 2;
  *x1 = Events[0].X;
  *y1 = Events[0].Y;
  *x2 = Events[1].X;
  *y2 = Events[1].Y;
  Events.pop_front();
  Events.pop_front();
  return 1;
}
int FakeLocator(GraphicsLocator* e) {
  if (Events.empty()) return 0;
  *e = Events.front();
  Events.pop_front();
  return 1;
}
GraphicsLocator Press(int x, int y) { return GraphicsLocator{GraphicsLocatorPress, x, y, 1, -1}; }

TEST_F(ScreenImageTest, EraseFillAndMove) {
  GraphicsServices.DragTwoPoints = FakeDrag;
  GraphicsServices.WaitLocatorEvent = FakeLocator;
  struct Case {
    int scheme, colour;
  } cases[] = {{215, ColourBlack}, {212, ColourWindow}, {214, ColourGreyBackground}};
  for (const Case& c : cases) {
    BackgroundScheme = c.scheme;
    raster::FillRect(Picture(), raster::MakeState(ColourRed), raster::Rect{0, 0, 60, 60});
    Events = {Press(30, 20), Press(10, 5)};   // corners in any order, both included
    EXPECT_EQ(EraseScreenArea(), 1);
    EXPECT_EQ(At(10, 5), c.colour) << c.scheme;
    EXPECT_EQ(At(30, 20), c.colour) << c.scheme;
    EXPECT_EQ(At(31, 20), ColourRed) << c.scheme;
  }
  // BackColor fills with colour 220 inside its frame.
  Events = {Press(5, 5), Press(25, 25)};
  EXPECT_EQ(FillScreenArea(), 1);
  EXPECT_EQ(At(15, 15), 220);
  // A right click (no rectangle) draws nothing.
  const raster::Image kept = Picture();
  Events = {};
  EXPECT_EQ(EraseScreenArea(), 0);
  EXPECT_TRUE(SamePixels(Picture(), kept));

  // A move of 0 pixels pastes the inside of the frame back one pixel inside it.
  BackgroundScheme = 215;
  ClearGraphicsWindow(0);
  raster::Image& p = Picture();
  raster::FillRect(p, raster::MakeState(ColourRed), raster::Rect{0, 0, 100, 100});
  raster::SetPixel(p, raster::MakeState(ColourGreen), 11, 11);
  Events = {Press(10, 10), Press(20, 20), Press(20, 20)};
  EXPECT_EQ(MoveImageArea(), 1);
  EXPECT_EQ(At(11, 11), ColourGreen);
  EXPECT_EQ(At(10, 10), ColourBlack);   // the frame itself is erased
  EXPECT_EQ(At(20, 20), ColourBlack);
  EXPECT_EQ(BackAt(11, 11), ColourGreen);
  // Moved by (30, 40): the green pixel follows.
  Events = {Press(10, 10), Press(20, 20), Press(50, 60)};
  EXPECT_EQ(MoveImageArea(), 1);
  EXPECT_EQ(At(41, 51), ColourGreen);
  EXPECT_EQ(At(11, 11), ColourBlack);
}

TEST(PrintPage, LayoutNumbers) {
  struct Case {
    const char* what;
    int W, H, cw, ch;
    int height, x, y, headerY, pw, ph;
  } cases[] = {
      // Landscape 3508 x 2480: m = 275, x0 = 275 + 62, room 2958 x 4184; s = 2958 / 800.
      {"landscape", 3508, 2480, 800, 600, 2480, 337, 248, 124, 2958, 2218},
      // Portrait 2480 x 3508: m = 194, x0 = 194 + 25, room 2092 x 1478; s = 1478 / 600.
      {"portrait", 2480, 3508, 800, 600, 3508, 219, 877, 350, 1970, 1478},
      // 500 high is laid out as 600 (still landscape): m = 66, x0 = 81, room 568 x 662.
      {"short page", 700, 500, 100, 100, 600, 81, 60, 30, 568, 568},
      // A window larger than the room prints at scale 1.0.
      {"large window", 1000, 800, 3000, 2000, 800, 108, 80, 40, 3000, 2000},
      // A square page is landscape.
      {"square", 900, 900, 100, 100, 900, 122, 90, 45, 700, 700},
  };
  for (const Case& c : cases) {
    PrintPageLayout l;
    ASSERT_EQ(LayoutPrintPage(c.W, c.H, c.cw, c.ch, &l), 1) << c.what;
    EXPECT_EQ(l.PageHeight, c.height) << c.what;
    EXPECT_EQ(l.PictureX, c.x) << c.what;
    EXPECT_EQ(l.PictureY, c.y) << c.what;
    EXPECT_EQ(l.HeaderY, c.headerY) << c.what;
    EXPECT_EQ(l.PictureWidth, c.pw) << c.what;
    EXPECT_EQ(l.PictureHeight, c.ph) << c.what;
  }
  struct tm t {};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  char header[200];
  FormatPrintHeader("PLATE", t, header, sizeof header);
  EXPECT_STREQ(header, "QZ Analyzer:    PLATE    03/05/2024/ 07:08:09 ");
}

TEST_F(ScreenImageTest, PrintedHeaderIsSetAtThePagesResolution) {
  raster::FillRect(Picture(), raster::MakeState(ColourRed), raster::Rect{10, 10, 40, 30});
  CaptureToBackBuffer();
  // A4 landscape at 300 dots per inch: an 11-point header is 45 pixels high; the rows between
  // the header and the picture take it whole.
  const int W = 3508, H = 2480;
  raster::Image page;
  ASSERT_EQ(DrawPrintPage(page, W, H, "QZ Analyzer:    PLATE    03/05/2024/ 07:08:09 ", 300), 1);
  PrintPageLayout l;
  ASSERT_EQ(LayoutPrintPage(W, H, BackBuffer.Image.width, BackBuffer.Image.height, &l), 1);
  EXPECT_EQ(PrintHeaderFontHeight(l, 300), 45);
  int top = -1, bottom = -1, right = -1;
  for (int y = 0; y < l.PictureY; ++y)
    for (int x = 0; x < W; ++x)
      if (page.pixels[static_cast<size_t>(y) * W + x] == ColourBlack) {
        if (top < 0) top = y;
        bottom = y;
        right = std::max(right, x);
      }
  ASSERT_GE(top, l.HeaderY);
  EXPECT_GE(bottom - top, 30);   // capitals and descenders of a 45-pixel font
  EXPECT_LT(bottom, l.PictureY);
  EXPECT_GT(right - l.HeaderX, 600);   // some 46 characters of about 20 pixels
  // The room of a short page bounds the font; no page makes it smaller than the screen's.
  PrintPageLayout shortPage;
  ASSERT_EQ(LayoutPrintPage(700, 500, 100, 100, &shortPage), 1);
  EXPECT_EQ(PrintHeaderFontHeight(shortPage, 600), (60 - 30) * 3 / 4);
  EXPECT_EQ(PrintHeaderFontHeight(shortPage, 0), 11);
  EXPECT_EQ(PrintHeaderFontHeight(l, 50), 11);
}

TEST_F(ScreenImageTest, FilePrintWritesAOnePagePdf) {
  raster::FillRect(Picture(), raster::MakeState(ColourRed), raster::Rect{10, 10, 40, 30});
  CaptureToBackBuffer();
  const std::string target = folder + "/page.pdf";
  ui::AddScriptLine(("file " + target).c_str());
  ui::AddScriptLine("menu 108");
  ui::RunScriptToEnd();
  const std::string pdf = ReadFile(target);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("/Count 1 "), std::string::npos);
  EXPECT_NE(pdf.find("/Title (QZ Analyzer Result Printing)"), std::string::npos);
  EXPECT_GE(ui::FindRecord("print: \"QZ Analyzer Result Printing\" | end | 1 pages"), 0);
  EXPECT_EQ(ui::WindowEnabled(MainWindow), 1);
  EXPECT_EQ(PrintJobRunning(), 0);
  // Cancelled print dialog: nothing printed, the window enabled.
  ui::ClearRecord();
  ui::AddScriptLine("menu 108");
  ui::RunScriptToEnd();
  EXPECT_LT(ui::FindRecord("print: \"QZ Analyzer Result Printing\" | begin"), 0);
  EXPECT_EQ(ui::WindowEnabled(MainWindow), 1);
}

TEST_F(ScreenImageTest, ProgressBarSteps) {
  struct Case {
    int units, unitsPerStep, steps;
  } cases[] = {{250, 2, 125}, {100, 1, 100}, {7, 1, 7}, {1001, 10, 100}};
  for (const Case& c : cases) {
    ASSERT_EQ(ProgressStart(c.units, 0), 1);
    EXPECT_EQ(ProgressBar.UnitsPerStep, c.unitsPerStep) << c.units;
    EXPECT_EQ(ProgressBar.Steps, c.steps) << c.units;
    ProgressStep();
    EXPECT_EQ(ProgressBar.Position, c.unitsPerStep == 1 ? 1 : 0) << c.units;
    for (int i = 1; i < c.units; ++i) ProgressStep();
    EXPECT_EQ(ProgressBar.Position, c.steps) << c.units;
    EXPECT_EQ(ProgressBar.StepsLeft, 0) << c.units;
  }
  char text[200];
  MessageText(307, text, sizeof text);
  EXPECT_STREQ(MessageListLine(0), text);
  // A start while a bar exists ends the old one first; the end removes the bar.
  ProgressStart(10, 3);
  EXPECT_EQ(ui::HasControl(MainWindow, 951), 1);
  ProgressStart(10, 9);
  EXPECT_EQ(ProgressBar.Position, 0);
  EXPECT_EQ(ProgressEnd(), 1);
  EXPECT_EQ(ProgressBar.Exists, 0);
  EXPECT_EQ(ui::HasControl(MainWindow, 951), 0);
}

}  // namespace
}  // namespace graphicstest

namespace graphicstest {
namespace {

TEST_F(ScreenImageTest, TextAndTimeAreDrawnAtTheirCorner) {
  GraphicsServices.DragTwoPoints = FakeDrag;
  MarkColourIndex = ColourRed;
  ClearGraphicsWindow(0);
  // Dragged corners (80, 60) and (20, 30): the string starts at (20, 30).
  Events = {Press(80, 60), Press(20, 30)};
  ui::AddScriptLine("answer \"Writing on screen \" OK 1=HELLO");
  EXPECT_EQ(DrawScreenString("HELLO", 80, 60, 20, 30), 1);
  int minX = 10000, minY = 10000;
  const raster::Image& p = Picture();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (At(x, y) == ColourRed) minX = std::min(minX, x), minY = std::min(minY, y);
  EXPECT_GE(minX, 20);
  EXPECT_LT(minX, 26);
  EXPECT_GE(minY, 30);
  EXPECT_LT(minY, 46);
  // A set position wins over the drag and is cleared by the string.
  ScreenTextPosition = ScreenTextPositionRecord{200, 150, 1};
  ClearGraphicsWindow(0);
  EXPECT_EQ(WriteTimeOnScreen(), 1);
  EXPECT_EQ(ScreenTextPosition.Set, 0);
  minX = minY = 10000;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (At(x, y) == ColourRed) minX = std::min(minX, x), minY = std::min(minY, y);
  EXPECT_GE(minX, 200);
  EXPECT_LT(minX, 206);
  EXPECT_GE(minY, 150);
  // No rectangle: nothing drawn.
  Events = {};
  EXPECT_EQ(WriteTimeOnScreen(), 0);
}

}  // namespace
}  // namespace graphicstest

namespace graphicstest {
namespace {

const char* ChosenColour = nullptr;
int ChooseColour(const char* title) { return std::string(title) == "FORECOLOR" && ChosenColour ? 1 : 0; }
int ColourPicked(const char* title, const char* name) {
  return std::string(title) == "FORECOLOR" && ChosenColour && std::string(name) == ChosenColour;
}

// IMAGE EDT "Color": the FORECOLOR item picked sets the colour of the screen tools; "Quit" and
// an abandoned choice leave it.
TEST_F(ScreenImageTest, ForeColourMenuSetsTheToolColour) {
  GraphicsServices.ChooseInMenu = ChooseColour;
  GraphicsServices.IsMenuItemPicked = ColourPicked;
  struct Case {
    const char* pick;
    int result, colour;
  };
  const Case cases[] = {{"White", 1, 15}, {"Black", 1, 0}, {"Red", 1, 4},     {"Yellow", 1, 14},
                        {"Green", 1, 2},  {"Blue", 1, 1},  {"Cyan", 1, 3},    {"Magenta", 1, 5},
                        {"Quit", 0, 7},   {nullptr, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick ? c.pick : "abandoned");
    MarkColourIndex = 7;
    ChosenColour = c.pick;
    EXPECT_EQ(ForeColourMenu(), c.result);
    EXPECT_EQ(MarkColourIndex, c.colour);
  }
  ChosenColour = nullptr;
}

}  // namespace
}  // namespace graphicstest

namespace graphicstest {
namespace {

// Edit > "&Draw Note": the screen text dialog's text lands at its x, y in the chosen colour, and
// the settings keep what was typed; a cancelled dialog draws nothing.
TEST_F(ScreenImageTest, DrawNoteWritesTheDialogTextInItsColour) {
  ClearGraphicsWindow(0);
  ui::AddScriptLine("answer TEXTDLG_SCREEN OK 103=40 104=50 105=NOTE 1005=Red");
  ASSERT_EQ(RouteMenuCommand(205), 1);
  EXPECT_EQ(MarkColourIndex, 4);
  EXPECT_STREQ(ScreenTextSettings.Text, "NOTE");
  EXPECT_EQ(ScreenTextSettings.X, 40);
  EXPECT_EQ(ScreenTextSettings.Y, 50);
  int minX = 10000, minY = 10000, count = 0;
  const raster::Image& p = Picture();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (At(x, y) == 4) minX = std::min(minX, x), minY = std::min(minY, y), ++count;
  EXPECT_GT(count, 0);
  EXPECT_GE(minX, 40);
  EXPECT_LT(minX, 46);
  EXPECT_GE(minY, 50);
  EXPECT_LT(minY, 66);
  // Cancelled: nothing more is drawn.
  ClearGraphicsWindow(0);
  ui::AddScriptLine("answer TEXTDLG_SCREEN Cancel");
  EXPECT_EQ(RouteMenuCommand(205), 0);
  count = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) count += At(x, y) == 4;
  EXPECT_EQ(count, 0);
}

// The note is drawn in the chosen face and size: a 30-point "H" stands three times as tall as a
// 10-point one (40 and 13 pixel em heights at 96 pixels per inch), and a typewriter face spreads
// "iiii" wider than a book face.
TEST_F(ScreenImageTest, DrawNoteTakesTheChosenFaceAndSize) {
  struct Ink {
    int Width, Height;
  };
  auto note = [this](const char* face, int points, const char* text) {
    ClearGraphicsWindow(0);
    ui::AddScriptLine((std::string("answer TEXTDLG_SCREEN OK 1001=\"") + face + "\" 1002=" +
                       std::to_string(points) + " 103=40 104=50 105=" + text + " 1005=Red")
                          .c_str());
    EXPECT_EQ(RouteMenuCommand(205), 1);
    int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
    const raster::Image& p = Picture();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (At(x, y) == 4) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return Ink{x1 - x0 + 1, y1 - y0 + 1};
  };
  const Ink small = note("Arial", 10, "H"), large = note("Arial", 30, "H");
  EXPECT_STREQ(ScreenTextSettings.FaceName, "Arial");
  EXPECT_EQ(ScreenTextSettings.Size, 300);
  EXPECT_NEAR(large.Height, 29, 3) << "the cap height of a 40-pixel em";
  EXPECT_NEAR(double(large.Height) / small.Height, 3.0, 0.5);
  const Ink mono = note("Courier New", 20, "iiii"), book = note("Times New Roman", 20, "iiii");
  EXPECT_GT(mono.Width, book.Width + 10);
  EXPECT_EQ(raster::FontFileName(PaintRotatedText()), "DejaVuSerif-Bold.ttf");
}

}  // namespace
}  // namespace graphicstest
