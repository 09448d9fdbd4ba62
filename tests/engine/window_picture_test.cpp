// The engine's desktop window on the ui layer: placed centred on the screen, its list inside the
// client area, and the project name, title, status lines and progress bar drawn into its own
// picture, so what the desktop shows is the picture the layer holds.
#include <gtest/gtest.h>

#include "engine/Window.h"
#include "platform/raster/raster.h"
#include "platform/ui/ui.h"

namespace {

class EngineWindowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    ResetEngineWindow();
    ASSERT_EQ(OpenEngineWindow(), 1);
    window = EngineWindow();
    ASSERT_NE(window, 0);
    picture = ui::WindowPicture(window);
    ASSERT_NE(picture, nullptr);
  }
  void TearDown() override {
    ui::StopUi();
    ui::ResetUi();
  }
  // Pixels of palette index `colour` in the rectangle.
  int Count(int colour, int x, int y, int w, int h) const {
    int n = 0;
    for (int r = y; r < y + h && r < picture->height; ++r)
      for (int c = x; c < x + w && c < picture->width; ++c)
        n += picture->pixels[r * picture->width + c] == colour;
    return n;
  }
  static void Show(EngineEvent e) { ASSERT_EQ(ShowEngineEvent(e, nullptr), 1); }
  int window = 0;
  raster::Image* picture = nullptr;
};

constexpr int Face = 1, Text = 2, BarFill = 4;

TEST_F(EngineWindowPicture, OpensCentredWithItsListInsideTheClientArea) {
  const ui::ScreenMetrics m = ui::GetScreenMetrics();
  const ui::Rect r = ui::WindowPlace(window);
  EXPECT_EQ(r.x, m.workLeft + m.workWidth / 2 - 250);
  EXPECT_EQ(r.y, m.workTop + m.workHeight / 2 - 180);
  EXPECT_EQ(r.width, 500);
  EXPECT_EQ(r.height, 354);
  int cw = 0, ch = 0;
  ui::ClientSize(window, &cw, &ch);
  const ui::Rect list = ui::ControlPlace(window, 1);
  EXPECT_EQ(list.x, 4);
  EXPECT_GT(list.height, 0);
  EXPECT_LE(list.y + list.height, ch);
  EXPECT_LE(list.x + list.width, cw);
  // The face colour, not black, fills what is not drawn on.
  EXPECT_GT(Count(Face, 100, 100, 300, 100), 300 * 100 * 9 / 10);
  const raster::Rgb face = picture->palette[Face];
  EXPECT_GT(face.r + face.g + face.b, 600);
}

TEST_F(EngineWindowPicture, TextsAndTheProgressBarAreDrawnIntoThePicture) {
  EXPECT_EQ(Count(Text, 117, 10, 300, 60), 0);
  EngineEvent e;
  e.Kind = EventProjectName;
  e.Text = "Project Name:   /work/cantilever";
  Show(e);
  EXPECT_GT(Count(Text, 117, 10, 370, 20), 40);
  e.Kind = EventTitle;
  e.Text = "STATIC ANALYSIS";
  Show(e);
  EXPECT_GT(Count(Text, 117, 44, 370, 20), 40);
  e = EngineEvent();
  e.Kind = EventStatusLine;
  e.Text = "Solving the equations";
  e.Row = 6;
  e.Column = 2;
  Show(e);
  // x = 16 * 2 - 11, y = 22 * 6 - 20; the line is also the list's newest entry.
  EXPECT_GT(Count(Text, 21, 112, 200, 18), 40);
  EXPECT_EQ(ui::ItemText(window, 1, 0), "Solving the equations");
  // A half-full bar: its fill covers about half of its width.
  e = EngineEvent();
  e.Kind = EventProgressStart;
  e.Range = 10;
  Show(e);
  e.Kind = EventProgress;
  e.Value = 5;
  e.Percent = 50;
  Show(e);
  int cw = 0, ch = 0;
  ui::ClientSize(window, &cw, &ch);
  const int barW = (cw - 96) - 16;
  const int filled = Count(BarFill, 0, 0, cw, ch);
  EXPECT_NEAR(filled / 14, barW / 2, 3);   // rows of the fill: the bar's height less its frame
  // The bar goes when the progress ends.
  e.Kind = EventProgressEnd;
  Show(e);
  EXPECT_EQ(Count(BarFill, 0, 0, cw, ch), 0);
  // The end disposes of the window and gives the status.
  e.Kind = EventFinished;
  e.Value = 1;
  int status = -1;
  EXPECT_EQ(ShowEngineEvent(e, &status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ui::WindowExists(window), 0);
}

// Status lines share rows: a later, shorter line on a row leaves nothing of the longer one
// before it, and a value drawn beside its label on the same row never covers the label.
TEST_F(EngineWindowPicture, StatusLinesOnOneRowDoNotOverwriteEachOther) {
  EngineEvent e;
  e.Kind = EventStatusLine;
  e.Row = 11;
  e.Column = 8;
  const int x = 16 * 8 - 11, y = 22 * 11 - 20;
  e.Text = "PREPARING ANALYSIS DATA";
  Show(e);
  int longW = 0, shortW = 0, h = 0;
  raster::GetTextExtent(raster::DefaultGuiFont(), e.Text.c_str(), static_cast<int>(e.Text.size()), &longW, &h);
  e.Text = "NODE RENUMBERING";
  Show(e);
  raster::GetTextExtent(raster::DefaultGuiFont(), e.Text.c_str(), static_cast<int>(e.Text.size()), &shortW, &h);
  ASSERT_LT(shortW + 2, longW);
  EXPECT_EQ(Count(Text, x + shortW + 1, y, longW - shortW, h), 0);
  EXPECT_GT(Count(Text, x, y, shortW, h), 40);
  // Label and value, as the engine shows its counts: the value moves past a label wider than
  // the gap between their columns, and both stay whole.
  struct Case { const char* label; int valueColumn; };
  const Case cases[] = {{"NUMBER OF STIFFNESS BLOCKS", 20}, {"STIFFNESS MATRIX FORMULATION (BLOCK NO.=", 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    e.Text = c.label;
    e.Column = 8;
    Show(e);
    int labelW = 0;
    raster::GetTextExtent(raster::DefaultGuiFont(), c.label, static_cast<int>(e.Text.size()), &labelW, &h);
    const int before = Count(Text, x, y, labelW, h);
    e.Text = "  1";
    e.Column = c.valueColumn;
    Show(e);
    e.Text = "  2";   // the next value replaces the one before at its place
    Show(e);
    EXPECT_EQ(Count(Text, x, y, labelW, h), before);
    EXPECT_GT(Count(Text, x + labelW, y, 490 - x - labelW, h), 5);
    EXPECT_EQ(ui::ItemText(window, 1, 0), "  2");
  }
}

}  // namespace
