// Sketch mode in the program started in this process: the sketch is scripted as a user draws
// it (panel items, clicks, keys), and the tables, the journal and the messages are checked.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "e2e_fixture.h"
#include "geometry/geometry.h"
#include "graphics/graphics.h"
#include "shell/Settings.h"

namespace e2e {
namespace {

class SketchRun : public ExampleRun {
 protected:
  void Start() {
    StartInProcess();
    ResetSketchState();
    ResetSketchGrid();
    SnapStep = 0.5f;
    std::snprintf(ProjectName, sizeof ProjectName, "%s", "job");
    // The frame the sketch will build, to place the clicks.
    RepaintSketchView();
  }
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  // The click on the model point (x, y) of the sketch frame.
  static std::string At(const char* what, double x, double y) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    float q[3];
    Mat4TransformPoint(q, p, SketchMatrix);
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %d\n", what, static_cast<int>(q[0]), static_cast<int>(q[1]));
    return line;
  }
  static int Printed(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strcmp(MessageListLine(i), text) == 0) return 1;
    return 0;
  }
  std::string Journal() const { return ReadFile(Path("SYS0001.SAS")); }
  static int NearModel(int k, double x, double y) {
    return std::fabs(KeyPointTable[k].X - x) < 1e-3 && std::fabs(KeyPointTable[k].Y - y) < 1e-3;
  }
};

// A rectangle drawn by two clicks and finished by Done becomes the section, in model
// coordinates, journalled as its "@SECTION" block.
TEST_F(SketchRun, RectangleFinishedByDoneIsTheSection) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Rectangle\n" + At("click", 1, 1) + At("move", 4, 3) +
         At("click", 4, 3) + "panel SKETCH Done\n");
  EXPECT_EQ(SketchMode, 0);
  EXPECT_EQ(PickState, -2);
  EXPECT_TRUE(Printed("The rectangle is done."));
  EXPECT_TRUE(Printed("Ready."));
  ASSERT_EQ(CurveCount, 4);
  ASSERT_EQ(KeyPointCount, 4);
  EXPECT_TRUE(NearModel(0, 1, 1));
  EXPECT_TRUE(NearModel(3, 4, 3));
  EXPECT_EQ(HistoryBlock.SectionCount, 1);
  EXPECT_EQ(ModelStage, 3);
  const std::string j = Journal();
  EXPECT_NE(j.find("@SEC"), std::string::npos) << j;
  // The journalled key points are model coordinates, not pixels.
  // (written exactly, so within a float of the clicked grid point)
  const std::size_t at = j.find("PT,1,");
  ASSERT_NE(at, std::string::npos) << j;
  float x = 0, y = 0, z = 1;
  ASSERT_EQ(std::sscanf(j.c_str() + at, "PT,1,%f,%f,%f", &x, &y, &z), 3) << j;
  EXPECT_NEAR(x, 4.0f, 1e-5f);
  EXPECT_NEAR(y, 1.0f, 1e-5f);
  EXPECT_EQ(z, 0.0f);
}

// With the shipped settings the sketch snaps to the grid unit: clicks a pixel or two off the
// grid points (1, 1) and (4, 3) give a rectangle of 3 x 2.
TEST_F(SketchRun, TheShippedSnapStepPutsClicksNearTheGridOnIt) {
  StartInProcess();
  ResetSketchState();
  ResetSketchGrid();
  EXPECT_FLOAT_EQ(SnapStep, 1.0f);   // from the program folder's settings file
  std::snprintf(ProjectName, sizeof ProjectName, "%s", "job");
  RepaintSketchView();
  auto off = [](const char* what, double x, double y, int dx, int dy) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    float q[3];
    Mat4TransformPoint(q, p, SketchMatrix);
    return std::string(what) + " " + std::to_string(static_cast<int>(q[0]) + dx) + " " +
           std::to_string(static_cast<int>(q[1]) + dy) + "\n";
  };
  Script("panel GEOMETRY Sketch\npanel SKETCH Rectangle\n" + off("click", 1, 1, 1, -2) + off("move", 4, 3, 2, 1) +
         off("click", 4, 3, 2, 1) + "panel SKETCH Done\n");
  ASSERT_EQ(KeyPointCount, 4);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int k = 0; k < 4; ++k) {
    minX = std::fmin(minX, KeyPointTable[k].X), maxX = std::fmax(maxX, KeyPointTable[k].X);
    minY = std::fmin(minY, KeyPointTable[k].Y), maxY = std::fmax(maxY, KeyPointTable[k].Y);
  }
  // Exact but for the float round trip through the sketch frame (a pixel off is 0.025 here).
  EXPECT_NEAR(minX, 1.0f, 1e-4);
  EXPECT_NEAR(maxX, 4.0f, 1e-4);
  EXPECT_NEAR(minY, 1.0f, 1e-4);
  EXPECT_NEAR(maxY, 3.0f, 1e-4);
}

// The read-out at the foot of the window follows the pointer while a tool draws: it changes
// with each move, and coming back to a place shows what it showed there (no digits left over).
TEST_F(SketchRun, TheCursorReadoutFollowsThePointerWithoutOverdrawing) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Rectangle\n" + At("click", 1, 1) + At("move", 2, 2) +
         "save-picture " + Path("a.bmp") + "\n" + At("move", 3.5, 2.5) + "save-picture " + Path("b.bmp") + "\n" +
         At("move", 2, 2) + "save-picture " + Path("c.bmp") + "\n" + At("click", 4, 3) + "panel SKETCH Done\n");
  raster::Image a, b, c;
  ASSERT_EQ(raster::ReadBmp(Path("a.bmp").c_str(), a), 1);
  ASSERT_EQ(raster::ReadBmp(Path("b.bmp").c_str(), b), 1);
  ASSERT_EQ(raster::ReadBmp(Path("c.bmp").c_str(), c), 1);
  ASSERT_EQ(a.width, c.width);
  ASSERT_EQ(a.height, c.height);
  const int top = GraphicsWindowHeight(CurrentWindowIndex) - (3 * ScreenLayout.CaptionHeight + 3);
  auto line = [&](const raster::Image& img) {
    std::string out;
    for (int y = std::max(0, top); y < std::min(img.height, top + 14); ++y)
      for (int x = 20; x < std::min(img.width, 260); ++x) out += static_cast<char>(img.pixels[static_cast<size_t>(y) * img.width + x]);
    return out;
  };
  EXPECT_NE(line(a), line(b));   // the read-out moved on with the pointer
  EXPECT_EQ(line(a), line(c));   // and the old digits went
}

// Quit on a new sketch leaves nothing; Escape-free paths print "Ready.".
TEST_F(SketchRun, QuitOnANewSketchLeavesNothing) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Line\n" + At("click", 1, 1) + At("move", 3, 1) + At("click", 3, 1) +
         "panel SKETCH Quit\n");
  EXPECT_TRUE(Printed("Line is done."));
  EXPECT_EQ(SketchMode, 0);
  EXPECT_EQ(CurveCount, 0);
  EXPECT_EQ(KeyPointCount, 0);
  EXPECT_EQ(HistoryBlock.SectionCount, 0);
  EXPECT_TRUE(Printed("Ready."));
}

// A sketch opened on an existing model runs the three opening lines; Quit keeps the model's
// geometry as the section.
TEST_F(SketchRun, QuitOnAnExistingModelKeepsItAsTheSection) {
  Start();
  for (const char* line : {"PT,0,0,0,0", "PT,1,2,0,0", "SEG,0,0,1"}) ASSERT_EQ(RunCommand(line), 1) << line;
  Script("panel GEOMETRY Sketch\npanel SKETCH Quit\n");
  EXPECT_EQ(SketchMode, 0);
  ASSERT_EQ(CurveCount, 1);
  ASSERT_EQ(KeyPointCount, 2);
  EXPECT_TRUE(NearModel(1, 2, 0));
  EXPECT_EQ(HistoryBlock.SectionCount, 1);
  const std::string j = Journal();
  EXPECT_NE(j.find("SUNITS,"), std::string::npos) << j;
  EXPECT_NE(j.find("UNSYS,"), std::string::npos) << j;
  EXPECT_NE(j.find("ECSYS,"), std::string::npos) << j;
}

// "H" then a click ends a horizontal segment at the previous vertex's y.
TEST_F(SketchRun, PolylineKeyHKeepsThePreviousY) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Polyline\n" + At("click", 1, 1) + At("move", 2, 2) +
         At("click", 2, 2) + "key H\n" + At("move", 5, 4) + At("click", 5, 4) + "click 10 10 right\n" +
         "panel SKETCH Done\n");
  EXPECT_TRUE(Printed("Polyline is done."));
  ASSERT_EQ(CurveCount, 2);
  const CurveRecord& second = CurveTable[1];
  EXPECT_NEAR(KeyPointTable[second.SecondKeyPoint].Y, 2.0f, 1e-3);
  EXPECT_NEAR(KeyPointTable[second.SecondKeyPoint].X, 5.0f, 1e-3);
}

// A circle of a radius under 4 pixels is refused and ends the tool; a real one is two half
// arcs around five key points.
TEST_F(SketchRun, CircleChecksItsRadius) {
  Start();
  const float p[3] = {2, 2, 0};
  float q[3];
  Mat4TransformPoint(q, p, SketchMatrix);
  char tiny[64];
  std::snprintf(tiny, sizeof tiny, "move %d %d\nclick %d %d\n", int(q[0]) + 2, int(q[1]), int(q[0]) + 2, int(q[1]));
  Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + At("click", 2, 2) + tiny + "panel SKETCH Circle\n" +
         At("click", 2, 2) + At("move", 3, 2) + At("click", 3, 2) + "panel SKETCH Done\n");
  EXPECT_TRUE(Printed("Circle is not defined, because the radius is too small"));
  EXPECT_TRUE(Printed("The circle is done."));
  ASSERT_EQ(CurveCount, 2);
  EXPECT_EQ(KeyPointCount, 5);
  EXPECT_NEAR(CurveTable[0].Radius, 1.0f, 1e-3);
}

// A regular polygon asks for its edge count, then centre and first corner.
TEST_F(SketchRun, RegularPolygonAsksItsEdges) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Regular Polygon\nanswer TestDlg OK 1008=4\n" + At("click", 3, 3) +
         At("move", 4, 3) + At("click", 4, 3) + "panel SKETCH Done\n");
  EXPECT_TRUE(Printed("Regular polygon is done. Success."));
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(KeyPointCount, 4);
}

// The axis tool sets the rotating axis that the section records.
TEST_F(SketchRun, AxisLineSetsTheRotatingAxis) {
  Start();
  Script("panel GEOMETRY Sketch\npanel SKETCH Rectangle\n" + At("click", 1, 1) + At("move", 2, 2) +
         At("click", 2, 2) + "panel SKETCH Axis_line\n" + At("click", 0, 0) + At("move", 0, 3) + At("click", 0, 3) +
         "panel SKETCH Done\n");
  EXPECT_TRUE(Printed("The rotating axis is defined. Success!"));
  ASSERT_EQ(HistoryBlock.SectionCount, 1);
  const SectionRecord& s = HistoryBlock.SectionTable[0];
  EXPECT_NEAR(s.AxisStart[1], 0.0f, 1e-3);
  EXPECT_NEAR(s.AxisEnd[1], 3.0f, 1e-3);
}

// SUNITS sets the snapping from the snap error; pixels outside 1 to 2000 are refused.
TEST_F(SketchRun, SunitsSetsSnapAndPickTolerance) {
  Start();
  ASSERT_EQ(RunCommand("SUNITS,2,50,-1,0,0"), 1);
  EXPECT_EQ(SnapEnabled, 0);
  EXPECT_EQ(PickTolerance, 1);
  EXPECT_FLOAT_EQ(SnapStep, 1e-5f);
  EXPECT_FLOAT_EQ(GridUnits, 2.0f);
  EXPECT_FLOAT_EQ(GridTolerance, 0.002f);
  ASSERT_EQ(RunCommand("SUNITS,1,40,0,0,0"), 1);
  EXPECT_EQ(SnapEnabled, 1);
  EXPECT_EQ(PickTolerance, 3);
  EXPECT_FLOAT_EQ(SnapStep, 1e-5f);
  ASSERT_EQ(RunCommand("SUNITS,1,40,0.25,0,0"), 1);
  EXPECT_EQ(PickTolerance, 5);
  EXPECT_EQ(RunCommand("SUNITS,1,0,0.5,0,0"), 0);
  EXPECT_EQ(RunCommand("SUNITS,1,2001,0.5,0,0"), 0);
  EXPECT_EQ(GridPixels, 40);
}

// The grid dialog issues the SUNITS line.
TEST_F(SketchRun, GridDialogRunsSunits) {
  Start();
  Script("answer TestDlg_grid OK 102=3 103=60 104=0.5 105=1 106=2\nmenu 704\n");
  EXPECT_FLOAT_EQ(GridUnits, 3.0f);
  EXPECT_EQ(GridPixels, 60);
  EXPECT_FLOAT_EQ(GridOriginY, 2.0f);
  EXPECT_NE(Journal().find("SUNITS,3,60,0.5,1,2"), std::string::npos);
}

// Menu commands during a sketch: the grid shifts and zooms work, others are refused; the
// shift empties the undo history.
TEST_F(SketchRun, MenuCommandsDuringASketchGoToTheFilter) {
  Start();
  SketchMode = 1;
  PickState = -2;
  SketchLogCount = 3;
  ui::ClearRecord();
  EXPECT_EQ(SketchCommandFilter(722), 1);
  EXPECT_FLOAT_EQ(GridOriginY, 2.0f);
  EXPECT_EQ(SketchLogCount, 0);
  GridPixels = 10;
  EXPECT_EQ(SketchCommandFilter(730), 1);
  EXPECT_EQ(GridPixels, 10);
  EXPECT_EQ(SketchCommandFilter(729), 1);
  EXPECT_EQ(GridPixels, 15);
  EXPECT_EQ(SketchCommandFilter(101), 0);
  EXPECT_GE(ui::FindRecord("In sketch, it doesn't support this feature."), 0);
  EXPECT_EQ(GridPixels, 15);
  SketchMode = 0;
}

// The line band redraws only when the pointer leaves the pick-tolerance square.
int LineStrokes = 0;
int CountLine(int x1, int y1, int x2, int y2) {
  ++LineStrokes;
  return ScreenLine(x1, y1, x2, y2);
}

TEST_F(SketchRun, LineBandIgnoresMovesInsideThePickTolerance) {
  Start();
  const ui::WindowId w = WindowTable[CurrentWindowIndex].Handle;
  auto post = [&](ui::EventKind kind, int x, int y) {
    ui::Event e;
    e.kind = kind;
    e.window = w;
    e.x = x, e.y = y;
    e.button = ui::ButtonLeft;
    e.buttons = kind == ui::EventButtonDown ? ui::HeldLeft : 0;
    ui::PostEvent(e);
  };
  DeviceRoutineTable.DevLine = CountLine;
  for (const int step : {PickTolerance - 1, PickTolerance + 15}) {
    LineStrokes = 0;
    post(ui::EventMouseMove, 200 + step, 300 + step);
    post(ui::EventButtonDown, 200 + step, 300 + step);
    post(ui::EventButtonUp, 200 + step, 300 + step);
    float p[2] = {200.0f, 300.0f};
    EXPECT_EQ(LineBand(CurrentWindowIndex, p), 0);
    // Drawn on entry and erased at the press; a move that counts erases and draws once more.
    EXPECT_EQ(LineStrokes, step < PickTolerance ? 2 : 4) << step;
  }
  InstallScreenDevice();
}

// The arc middle point by its radius: below half the chord it is refused with the chord and
// the radius in model units; a radius of half the chord gives the half circle's middle.
TEST_F(SketchRun, ArcMiddlePointByRadius) {
  Start();
  const float s0[2] = {100.0f, 300.0f};
  const float e0[2] = {100.0f + 10.0f * ViewScale, 300.0f};
  float m[2] = {0, 0};
  ui::ClearRecord();
  ui::AddScriptText("answer TESTDLG_RADIUS_ARC OK 107=1 102=4\n");
  EXPECT_EQ(ArcMiddlePointDialog(s0, e0, m), 0);
  EXPECT_GE(ui::FindRecord("Radius is too small (Chord: 10, Raius: 4)"), 0);
  ui::AddScriptText("answer TESTDLG_RADIUS_ARC OK 107=1 102=5\n");
  ASSERT_EQ(ArcMiddlePointDialog(s0, e0, m), 1);
  EXPECT_NEAR(m[0], 100.0f + 5.0f * ViewScale, 1e-2);
  EXPECT_NEAR(std::fabs(m[1] - 300.0f), 5.0f * ViewScale, 1e-2);
}

// A choice list reads the panel line that follows the command opening it, in script order.
TEST_F(SketchRun, ChoiceListTakesTheNextPanelLine) {
  Start();
  // GEOMETRY "Pick" is offered once the model has a curve.
  for (const char* line : {"PT,0,0,0,0", "PT,1,1,0,0", "SEG,0,0,1"}) ASSERT_EQ(RunCommand(line), 1) << line;
  ResetMessageList();
  Script("panel GEOMETRY Pick\npanel PICK Quit\n");
  EXPECT_TRUE(Printed("Done. Success."));
  EXPECT_EQ(ui::FindRecord("script-failed"), -1);
}

// The picture editor's line tool draws its segments in the mark colour.
TEST_F(SketchRun, ImageDrawLineDrawsInTheMarkColour) {
  Start();
  ClearGraphicsWindow(CurrentWindowIndex);
  MarkColourIndex = 4;
  Script("panel IMAGE EDT DrawLine\nclick 100 100\nmove 200 100\nclick 200 100\nclick 10 10 right\n");
  raster::Image* p = WindowSurface();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pixels[static_cast<size_t>(100) * p->width + 150], 4);
}

}  // namespace
}  // namespace e2e
