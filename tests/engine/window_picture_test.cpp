// The engine's desktop window on the ui layer: placed centred on the screen, its list inside the
// client area, and the project name, title, status lines and progress bar drawn into its own
// picture, so what the desktop shows is the picture the layer holds.
#include <gtest/gtest.h>

#include "engine/Window.h"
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

}  // namespace
