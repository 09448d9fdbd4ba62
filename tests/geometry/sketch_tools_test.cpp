// The editing tools, undo and patterns of the sketch, in the program started in this process:
// each sketch is scripted as a user draws it (SKETCH panel items, clicks, keys, the answers of
// the dialogs), finished by Done, and the model tables (model coordinates then) are checked.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "graphics/graphics.h"
#include "shell/Settings.h"
#include "tests/e2e/e2e_fixture.h"

namespace {

class SketchTools : public e2e::ExampleRun {
 protected:
  void Start(float snap = 0.5f) {
    if (started) StopInProcess();
    StartInProcess();
    ResetSketchState();
    ResetSketchGrid();
    ResetSketchTools();
    ResetSketchPatterns();
    SnapStep = snap;
    BlinkPauseMs = 0;
    std::snprintf(ProjectName, sizeof ProjectName, "%s", "job");
    // The frame the sketch will build, to place the clicks.
    RepaintSketchView();
  }
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  static void Pixel(double x, double y, int* px, int* py) {
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    float q[3];
    Mat4TransformPoint(q, p, SketchMatrix);
    *px = static_cast<int>(q[0]), *py = static_cast<int>(q[1]);
  }
  // A move to the model point (x, y) of the sketch frame and a click there.
  static std::string At(double x, double y, int dx = 0) {
    int px, py;
    Pixel(x, y, &px, &py);
    char line[96];
    std::snprintf(line, sizeof line, "move %d %d\nclick %d %d\n", px + dx, py, px + dx, py);
    return line;
  }
  static std::string Tool(const char* label) { return std::string("panel SKETCH ") + label + "\n"; }
  static std::string Sketch(const std::string& body) {
    return "panel GEOMETRY Sketch\n" + body + "panel SKETCH Done\n";
  }
  static std::string LineFigure(double x0, double y0, double x1, double y1) {
    return Tool("Line") + At(x0, y0) + At(x1, y1);
  }
  static int Printed(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strcmp(MessageListLine(i), text) == 0) return 1;
    return 0;
  }
  static int HasKeyPoint(double x, double y, double tol = 1e-2) {
    for (int k = 0; k < KeyPointCount; ++k)
      if (std::fabs(KeyPointTable[k].X - x) < tol && std::fabs(KeyPointTable[k].Y - y) < tol) return 1;
    return 0;
  }
  // The centres of the circles (their first halves) as (distance from the origin, angle in
  // degrees), in model coordinates.
  static std::vector<std::pair<double, double>> CircleCentres() {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i + 1 < CurveCount; ++i) {
      const CurveRecord& c = CurveTable[i];
      if (c.Type != CurveTypeArc || c.ArcCentre != CurveTable[i + 1].ArcCentre) continue;
      const KeyPointRecord& k = KeyPointTable[c.ArcCentre];
      double a = std::atan2(k.Y, k.X) * 180.0 / 3.14159265358979;
      if (a < -0.5) a += 360.0;
      out.push_back({std::hypot(k.X, k.Y), a});
      ++i;
    }
    return out;
  }
  static std::set<int> AnglesAt(const std::vector<std::pair<double, double>>& c, double radius) {
    std::set<int> out;
    for (const auto& p : c)
      if (std::fabs(p.first - radius) < 1e-2) out.insert(static_cast<int>(std::lround(p.second)));
    return out;
  }
};

// Undo takes the last segment off a polyline of five vertices; three more undos remove it,
// and then there is nothing left to undo.
TEST_F(SketchTools, UndoShortensAPolylineOneSegmentAtATime) {
  Start();
  const std::string polyline =
      Tool("Polyline") + At(1, 1) + At(2, 1) + At(3, 1) + At(4, 1) + At(5, 2) + "click 5 5 right\n";
  Script(Sketch(polyline + Tool("Undo")));
  EXPECT_TRUE(Printed("Polyline is done."));
  EXPECT_TRUE(Printed("Undo is done."));
  EXPECT_EQ(CurveCount, 3);
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_FALSE(HasKeyPoint(5, 2));

  Start();
  Script(Sketch(polyline + Tool("Undo") + Tool("Undo") + Tool("Undo") + Tool("Undo") + Tool("Undo")));
  EXPECT_EQ(CurveCount, 0);
  EXPECT_TRUE(Printed("No more undo"));
}

// "Merge KPT" joins key points that lie on each other and writes no record: undo right after it
// replays the log without the merge and takes the last figure away as well.
TEST_F(SketchTools, MergeJoinsKeyPointsAndUndoReplaysWithoutIt) {
  Start();
  ASSERT_EQ(RunCommand("SUNITS,1,40,-1,0,0"), 1);   // no snapping: every point its own key point
  Script(Sketch(LineFigure(1, 1, 2, 1) + LineFigure(2, 1, 3, 1) + Tool("Merge KPT")));
  EXPECT_TRUE(Printed("The 1 Key Points were merged."));
  EXPECT_EQ(CurveCount, 2);
  EXPECT_EQ(KeyPointCount, 3);

  Start();
  ASSERT_EQ(RunCommand("SUNITS,1,40,-1,0,0"), 1);
  Script(Sketch(LineFigure(1, 1, 2, 1) + LineFigure(2, 1, 3, 1) + Tool("Merge KPT") + Tool("Undo")));
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(KeyPointCount, 2);
  // Unsnapped: the clicks' own pixels.
  EXPECT_TRUE(HasKeyPoint(1, 1, 0.05));
  EXPECT_TRUE(HasKeyPoint(2, 1, 0.05));
}

// "Delete" on the only curve removes it and its key points; undo of a deletion brings the
// curve back with its key points.
TEST_F(SketchTools, DeleteRemovesTheCurveAndUndoBringsItBack) {
  Start();
  Script(Sketch(LineFigure(1, 1, 3, 1) + Tool("Delete") + At(2, 1)));
  EXPECT_TRUE(Printed("The curve is deleted."));
  EXPECT_EQ(CurveCount, 0);
  EXPECT_EQ(KeyPointCount, 0);

  Start();
  Script(Sketch(LineFigure(1, 1, 3, 1) + LineFigure(1, 2, 3, 2) + Tool("Delete") + At(2, 1) + Tool("Undo")));
  EXPECT_EQ(CurveCount, 2);
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_TRUE(HasKeyPoint(1, 1));
  EXPECT_TRUE(HasKeyPoint(3, 1));
}

// The tools that need curves answer an empty sketch with their box and change nothing.
TEST_F(SketchTools, ToolsWithoutTheirCurvesShowTheirBox) {
  struct Case {
    const char* tool;
    const char* box;
  } cases[] = {
      {"Parallel Line", "No line to Parallel Line!"}, {"Perpendicular Line", "No line to Perpendicular"},
      {"Tangent Line", "No curves to tangent to!"},   {"Tangent Arc", "No curves to tangent to!"},
      {"Concentric Arc", "No an arc to Concentric"},  {"Fillet", "There are no curves to fillet!"},
      {"Intersect", "No curves to intersect!"},       {"Delete", "No curves to delete!"},
      {"Modify KPT", "No key points to modify!"},
  };
  for (const Case& c : cases) {
    Start();
    ui::ClearRecord();
    Script(Sketch(Tool(c.tool)));
    EXPECT_GE(ui::FindRecord(c.box), 0) << c.tool;
    EXPECT_EQ(CurveCount, 0) << c.tool;
  }
  Start();
  Script(Sketch(Tool("Undo")));
  EXPECT_TRUE(Printed("No more undo"));
}

// A parallel line runs from its first click along the picked line, as long as the distance to
// the second click.
TEST_F(SketchTools, ParallelLineFollowsThePickedLine) {
  Start();
  Script(Sketch(LineFigure(1, 1, 4, 1) + Tool("Parallel Line") + At(2, 1) + At(1, 2) + At(3, 2)));
  EXPECT_TRUE(Printed("Parallel line is done."));
  ASSERT_EQ(CurveCount, 2);
  const CurveRecord& c = CurveTable[1];
  EXPECT_NEAR(KeyPointTable[c.FirstKeyPoint].Y, 2.0, 0.05);
  EXPECT_NEAR(KeyPointTable[c.SecondKeyPoint].Y, KeyPointTable[c.FirstKeyPoint].Y, 1e-3);
  EXPECT_NEAR(KeyPointTable[c.SecondKeyPoint].X - KeyPointTable[c.FirstKeyPoint].X, 2.0, 0.05);
}

// A perpendicular line runs square to the picked line, toward the second click.
TEST_F(SketchTools, PerpendicularLineStandsSquareOnThePickedLine) {
  Start();
  Script(Sketch(LineFigure(1, 1, 4, 1) + Tool("Perpendicular Line") + At(2, 1) + At(2, 2) + At(2, 4)));
  EXPECT_TRUE(Printed("Perpendicular line is done."));
  ASSERT_EQ(CurveCount, 2);
  const CurveRecord& c = CurveTable[1];
  EXPECT_NEAR(KeyPointTable[c.FirstKeyPoint].X, KeyPointTable[c.SecondKeyPoint].X, 1e-3);
  EXPECT_NEAR(KeyPointTable[c.SecondKeyPoint].Y - KeyPointTable[c.FirstKeyPoint].Y, 2.0, 0.05);
}

// A tangent arc leaves a line's end along the line: its centre lies square to the line there.
TEST_F(SketchTools, TangentArcLeavesALineEndAlongIt) {
  Start();
  Script(Sketch(LineFigure(1, 1, 3, 1) + Tool("Tangent Arc") + At(3, 1) + At(4, 2)));
  EXPECT_TRUE(Printed("Tangent arc is done."));
  ASSERT_EQ(CurveCount, 2);
  const CurveRecord& a = CurveTable[1];
  ASSERT_EQ(a.Type, CurveTypeArc);
  EXPECT_NEAR(KeyPointTable[a.ArcCentre].X, 3.0, 0.02);
  EXPECT_NEAR(KeyPointTable[a.ArcCentre].Y, 2.0, 0.02);
  EXPECT_NEAR(std::hypot(KeyPointTable[a.ArcMiddle].X - 3.0, KeyPointTable[a.ArcMiddle].Y - 2.0), 1.0, 0.02);
}

// A concentric arc about a circle's centre: its radius from the first click, its end where the
// pointer points, its middle between them.
TEST_F(SketchTools, ConcentricArcKeepsTheCentre) {
  Start();
  Script(Sketch(Tool("Circle") + At(3, 3) + At(4, 3) + Tool("Concentric Arc") + At(4, 3) + At(5, 3) + At(3, 5)));
  EXPECT_TRUE(Printed("The concentric arc is done."));
  ASSERT_EQ(CurveCount, 3);
  const CurveRecord& a = CurveTable[2];
  EXPECT_NEAR(KeyPointTable[a.ArcCentre].X, 3.0, 0.02);
  EXPECT_NEAR(KeyPointTable[a.ArcCentre].Y, 3.0, 0.02);
  EXPECT_NEAR(a.Radius, 2.0, 0.02);
  EXPECT_TRUE(HasKeyPoint(3, 5, 0.05));   // where the pointer points, unsnapped
  EXPECT_NEAR(KeyPointTable[a.ArcMiddle].X, 3.0 + std::sqrt(2.0), 0.03);
  EXPECT_NEAR(KeyPointTable[a.ArcMiddle].Y, 3.0 + std::sqrt(2.0), 0.03);
}

// A tangent line from the end of a line lengthens that line instead of adding a curve.
TEST_F(SketchTools, TangentLineFromALineEndLengthensTheLine) {
  Start();
  Script(Sketch(LineFigure(1, 1, 3, 1) + Tool("Tangent Line") + At(3, 1) + At(5, 1)));
  EXPECT_TRUE(Printed("Tangent line is done."));
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(KeyPointCount, 2);
  EXPECT_TRUE(HasKeyPoint(5, 1, 0.05));
  EXPECT_FALSE(HasKeyPoint(3, 1, 0.05));
}

// A concentric circle has no lower radius limit: 2 pixels about an existing circle's centre.
TEST_F(SketchTools, ConcentricCircleTakesAnySmallRadius) {
  Start(0.01f);
  const double scale = ViewScale;
  int cx, cy;
  Pixel(3, 3, &cx, &cy);
  char tiny[64];
  std::snprintf(tiny, sizeof tiny, "move %d %d\nclick %d %d\n", cx + 2, cy, cx + 2, cy);
  Script(Sketch(Tool("Circle") + At(3, 3) + At(4, 3) + Tool("Concentric Circle") + At(4, 3) + tiny));
  EXPECT_TRUE(Printed("The concentric circle is done."));
  ASSERT_EQ(CurveCount, 4);
  EXPECT_NEAR(CurveTable[2].Radius * scale, 2.0, 1.0);
  EXPECT_LT(CurveTable[2].Radius * scale, 4.0);
}

// A line-line fillet asks its radius and rounds the corner.
TEST_F(SketchTools, FilletRoundsACornerWithTheTypedRadius) {
  Start();
  Script(Sketch(Tool("Polyline") + At(1, 1) + At(5, 1) + At(5, 5) + "click 5 5 right\n" + Tool("Fillet") +
                At(3, 1) + At(5, 3) + "answer TestDlg OK 1008=1\n"));
  EXPECT_TRUE(Printed("The Fillet is done."));
  ASSERT_EQ(CurveCount, 3);
  EXPECT_EQ(CurveTable[2].Type, CurveTypeArc);
  EXPECT_TRUE(HasKeyPoint(4, 1, 0.02));
  EXPECT_TRUE(HasKeyPoint(5, 2, 0.02));
}

// "Intersect" cuts two crossing lines into four at one new key point.
TEST_F(SketchTools, IntersectCutsTwoCrossingLines) {
  Start();
  Script(Sketch(LineFigure(1, 1, 5, 5) + LineFigure(1, 5, 5, 1) + Tool("Intersect") + At(2, 2) + At(2, 4)));
  EXPECT_TRUE(Printed("The intersection is done."));
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(KeyPointCount, 5);
  EXPECT_TRUE(HasKeyPoint(3, 3, 0.02));
}

// "Modify KPT" on a circle's centre moves the circle and keeps its radius without asking; on a
// point of the circle it asks the radius.
TEST_F(SketchTools, ModifyKeyPointMovesACircleOrSetsItsRadius) {
  Start();
  ui::ClearRecord();
  Script(Sketch(Tool("Circle") + At(3, 3) + At(4, 3) + Tool("Modify KPT") + At(3, 3) +
                "answer TestDlg_v3 OK 102=5 103=4 104=0\n"));
  EXPECT_TRUE(Printed("The key point is modified."));
  EXPECT_EQ(ui::FindRecord(" Radius  = "), -1);
  EXPECT_TRUE(HasKeyPoint(5, 4));
  EXPECT_TRUE(HasKeyPoint(6, 4));
  EXPECT_TRUE(HasKeyPoint(5, 5));

  Start();
  Script(Sketch(Tool("Circle") + At(3, 3) + At(4, 3) + Tool("Modify KPT") + At(4, 3) + "answer TestDlg OK 1008=2\n"));
  EXPECT_TRUE(Printed("The key point is modified."));
  EXPECT_TRUE(HasKeyPoint(3, 3));
  EXPECT_TRUE(HasKeyPoint(5, 3));
  EXPECT_TRUE(HasKeyPoint(3, 1));
}

// Circular patterns of circles: 0 to 360 with 4 copies, 0 to 270 with 4, and an ending angle
// typed as 0 all place the copies at 0, 90, 180 and 270 degrees.
TEST_F(SketchTools, CircularPatternsPlaceTheirCopiesByAngle) {
  Start();
  Script(Sketch(Tool("Circular Pattern") + "answer TestDlg_m5 OK 102=0 103=0 104=4 105=4 106=0 107=360 108=0.5\n" +
                Tool("Circular Pattern") + "answer TestDlg_m5 OK 104=8 106=0 107=270\n" + Tool("Circular Pattern") +
                "answer TestDlg_m5 OK 104=12 107=0\n"));
  EXPECT_TRUE(Printed("The circular pattern (circle) is done."));
  ASSERT_EQ(CurveCount, 24);
  const auto centres = CircleCentres();
  const std::set<int> quarters = {0, 90, 180, 270};
  for (double r : {4.0, 8.0, 12.0}) EXPECT_EQ(AnglesAt(centres, r), quarters) << r;
}

// A sub radius of 0 asks for the sub pattern as a polyline; a cancelled dialog makes nothing;
// a line pattern of circles runs from its start to its end.
TEST_F(SketchTools, PatternsOfPolylinesLinesAndCancels) {
  Start();
  Script(Sketch(Tool("Circular Pattern") + "answer TestDlg_m5 OK 102=0 103=0 104=4 105=4 106=0 107=360 108=0\n" +
                At(1, 0) + At(1, 1) + "click 5 5 right\n" + Tool("Circular Pattern") + "answer TestDlg_m5 Cancel\n" +
                Tool("Line Pattern") + "answer TestDlg_m6 OK 102=0 103=10 104=12 105=10 106=4 107=1\n"));
  EXPECT_TRUE(Printed("The circular pattern (polyline) is done."));
  EXPECT_TRUE(Printed("The circular pattern is canceled."));
  EXPECT_TRUE(Printed("The line pattern (circle)is done."));
  int lines = 0;
  for (int i = 0; i < CurveCount; ++i) lines += CurveTable[i].Type == CurveTypeLine;
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(CurveCount, 4 + 8);
  for (double x : {0.0, 4.0, 8.0, 12.0}) EXPECT_TRUE(HasKeyPoint(x, 10)) << x;
  // The copy turned by 90 degrees.
  EXPECT_TRUE(HasKeyPoint(-1, 5, 0.05));
}

// Both pattern tools: a cancelled dialog, a count below 1, copies of circles and copies of a
// drawn polyline, each said in its own words; the hints come at the first use only, and what was
// built is logged (one Undo takes it away).
TEST_F(SketchTools, PatternToolsCancelRefuseAndBuild) {
  struct PatternTool {
    const char* Label;
    const char* Template;
    const char* Dialog;   // the answer, with the count and the sub radius to come
    const char* Count;
    const char* Sub;
    int Hints[3];
    const char* Cancelled;
    const char* Refused;
    const char* Circles;
    const char* Polyline;
  } tools[] = {
      {"Circular Pattern", "TestDlg_m5", "answer TestDlg_m5 OK 102=0 103=0 104=4 106=0 107=360", "105", "108",
       {42, 41, 40}, "The circular pattern is canceled.",
       "The number of sub patterns must be 1 or more: the circular pattern is not made.",
       "The circular pattern (circle) is done.", "The circular pattern (polyline) is done."},
      {"Line Pattern", "TestDlg_m6", "answer TestDlg_m6 OK 102=0 103=10 104=12 105=10", "106", "107",
       {45, 44, 43}, "The line pattern is canceled.",
       "The number of patterns must be 1 or more: the line pattern is not made.",
       "The line pattern (circle)is done.", "The line pattern (polyline) is done."},
  };
  enum Way { Cancel, NoCopies, Circles, Polyline };
  for (const PatternTool& t : tools) {
    for (Way way : {Cancel, NoCopies, Circles, Polyline}) {
      for (int undo : {0, 1}) {
        SCOPED_TRACE(std::string(t.Label) + " way " + std::to_string(way) + (undo ? " undone" : ""));
        if (undo && way < Circles) continue;
        Start();   // the hints are shown at a tool's first use since then
        std::string hints[3];
        for (int k = 0; k < 3; ++k) {
          char text[HintTextSize + 1];
          ASSERT_EQ(HintText(t.Hints[k], text, sizeof text), 1);
          hints[k] = text;
          ASSERT_FALSE(hints[k].empty());
        }
        const std::string tool = Tool(t.Label);
        const std::string cancel = std::string("answer ") + t.Template + " Cancel\n";
        const std::string answer = std::string(t.Dialog) + " " + t.Count + (way == NoCopies ? "=0 " : "=4 ") +
                                   t.Sub + (way == Circles ? "=0.5\n" : way == Polyline ? "=0\n" : "=1\n");
        std::vector<std::string> want(hints, hints + 3);
        std::string body;
        int curves = 0;   // 2 arcs a circle copy, 1 line a polyline copy
        switch (way) {
        case Cancel:   // twice
          body = tool + cancel + tool + cancel;
          want.insert(want.end(), {t.Cancelled, t.Cancelled});
          break;
        case NoCopies:
          body = tool + answer;
          want.insert(want.end(), {t.Refused, t.Cancelled});
          break;
        case Circles:
          body = tool + answer;
          want.push_back(t.Circles);
          curves = 8;
          break;
        case Polyline:
          body = tool + answer + At(1, 0) + At(1, 1) + "click 5 5 right\n";
          want.push_back(t.Polyline);
          curves = 4;
          break;
        }
        // What was built is in the log: Undo takes it away.
        if (undo) body += Tool("Undo");
        ResetMessageList();
        Script(Sketch(body));
        std::vector<std::string> said;
        for (int i = MessageListCount() - 1; i >= 0; --i) {
          const std::string l = MessageListLine(i);
          if (l == hints[0] || l == hints[1] || l == hints[2] || l.find("pattern") != std::string::npos)
            said.push_back(l);
        }
        EXPECT_EQ(said, want);
        EXPECT_EQ(CurveCount, undo ? 0 : curves);
      }
    }
  }
  // Each tool shows its own hints at its own first use.
  Start();
  ResetMessageList();
  Script(Sketch(Tool("Circular Pattern") + Tool("Line Pattern") + Tool("Circular Pattern") +
                Tool("Line Pattern")));
  std::vector<std::string> want, shown;
  for (const PatternTool& t : tools)
    for (int h : t.Hints) {
      char text[HintTextSize + 1];
      ASSERT_EQ(HintText(h, text, sizeof text), 1);
      want.push_back(text);
    }
  for (int i = MessageListCount() - 1; i >= 0; --i)
    if (std::find(want.begin(), want.end(), MessageListLine(i)) != want.end()) shown.push_back(MessageListLine(i));
  EXPECT_EQ(shown, want);
}

// "Set Grids" changes the frame and keeps the history: undo afterwards rebuilds the earlier
// figures, the pattern included, at the same model positions.
TEST_F(SketchTools, SetGridsKeepsTheUndoHistory) {
  Start();
  Script(Sketch(Tool("Circular Pattern") + "answer TestDlg_m5 OK 102=0 103=0 104=4 105=4 106=0 107=360 108=0.5\n" +
                LineFigure(1, 1, 2, 1) + LineFigure(1, 2, 2, 2) + Tool("Set Grids") +
                "answer TestDlg_grid OK 102=1 103=60 104=0.5 105=0 106=0\n" + Tool("Undo")));
  EXPECT_TRUE(Printed("Undo is done."));
  EXPECT_EQ(GridPixels, 60);
  ASSERT_EQ(CurveCount, 9);
  EXPECT_TRUE(HasKeyPoint(1, 1));
  EXPECT_TRUE(HasKeyPoint(2, 1));
  EXPECT_FALSE(HasKeyPoint(1, 2));
  EXPECT_EQ(AnglesAt(CircleCentres(), 4.0), (std::set<int>{0, 90, 180, 270}));
}

// A pointer poll while "Fillet" is armed shows no coordinates; one while a polyline is drawn
// does.
TEST_F(SketchTools, PointerPollDuringFilletShowsNoCoordinates) {
  Start();
  raster::Image* p = WindowSurface();
  ASSERT_NE(p, nullptr);
  SketchMode = 1;
  BeginCoordinateViewer();
  for (int tool : {22, 1}) {
    ClearGraphicsWindow(CurrentWindowIndex);
    const std::vector<uint8_t> before = p->pixels;
    PickState = tool;
    ShowSketchCursor(200, 200);
    EXPECT_EQ(p->pixels == before, tool == 22) << tool;
    EndCoordinateViewer();
    BeginCoordinateViewer();
  }
  SketchMode = 0;
  PickState = -2;
}

// Undo puts back what the tools changed of the model the sketch was opened on: the line a
// tangent line lengthened gets its old end again, and the replay adds the tangent line apart.
TEST_F(SketchTools, UndoRestoresTheModelsOwnCurves) {
  Start();
  for (const char* line : {"PT,0,0,0,0", "PT,1,2,0,0", "SEG,0,0,1"}) ASSERT_EQ(RunCommand(line), 1) << line;
  Script(Sketch(Tool("Tangent Line") + At(2, 0) + At(4, 0) + LineFigure(1, 2, 2, 2) + Tool("Undo")));
  EXPECT_TRUE(Printed("Undo is done."));
  ASSERT_EQ(CurveCount, 2);
  const KeyPointRecord& end = KeyPointTable[CurveTable[0].SecondKeyPoint];
  EXPECT_NEAR(end.X, 2.0, 0.02);
  EXPECT_NEAR(end.Y, 0.0, 0.02);
  EXPECT_TRUE(HasKeyPoint(4, 0, 0.05));
  EXPECT_FALSE(HasKeyPoint(1, 2, 0.05));
}

// "PickBoundary" copies the picked edge of the face sketched on into the sketch as a line of
// its own (record kind 25) and ends; a click beside the face keeps it armed.
TEST_F(SketchTools, PickBoundaryCopiesAnEdgeOfTheFace) {
  Start();
  GeometryTableSet& t = GeometrySnapshotTables;
  const float corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  for (int i = 0; i < 4; ++i) {
    KeyPointRecord& k = t.KeyPointTable[i];
    std::memset(&k, 0, sizeof k);
    k.X = corners[i][0], k.Y = corners[i][1];
    CurveRecord& c = t.CurveTable[i];
    std::memset(&c, 0, sizeof c);
    c.Type = CurveTypeLine;
    c.FirstKeyPoint = i, c.SecondKeyPoint = (i + 1) % 4;
    t.LoopTable[0].Curves[i] = i;
  }
  t.LoopTable[0].CurveCount = 4;
  t.SurfaceTable[0].LoopCount = 1;
  t.SurfaceTable[0].Loops[0] = 0;
  t.KeyPointCount = t.CurveCount = 4;
  t.LoopCount = t.SurfaceCount = 1;
  SketchBaseSurface = 0;
  SketchLogRecord records[2] = {};
  SketchLog = records;
  SketchLogCount = 0;
  SketchMode = 1;
  PickState = 25;
  const ui::WindowId w = WindowTable[CurrentWindowIndex].Handle;
  auto click = [&](double x, double y) {
    int px, py;
    Pixel(x, y, &px, &py);
    for (ui::EventKind kind : {ui::EventButtonDown, ui::EventButtonUp}) {
      ui::Event e;
      e.kind = kind;
      e.window = w;
      e.x = px, e.y = py;
      e.button = ui::ButtonLeft;
      e.buttons = kind == ui::EventButtonDown ? ui::HeldLeft : 0;
      ui::PostEvent(e);
    }
  };
  click(1, 1);
  EXPECT_EQ(SketchPickBoundary(), 0);
  EXPECT_EQ(PickState, 25);
  EXPECT_EQ(CurveCount, 0);
  click(1, 0);
  EXPECT_EQ(SketchPickBoundary(), 1);
  EXPECT_EQ(PickState, -2);
  ASSERT_EQ(CurveCount, 1);
  ASSERT_EQ(SketchLogCount, 1);
  EXPECT_EQ(records[0].Kind, 25);
  int x0, y0, x1, y1;
  Pixel(0, 0, &x0, &y0);
  Pixel(2, 0, &x1, &y1);
  const CurveRecord& c = CurveTable[0];
  EXPECT_NEAR(KeyPointTable[c.FirstKeyPoint].X, x0, 1.0);
  EXPECT_NEAR(KeyPointTable[c.FirstKeyPoint].Y, y0, 1.0);
  EXPECT_NEAR(KeyPointTable[c.SecondKeyPoint].X, x1, 1.0);
  SketchMode = 0;
  SketchBaseSurface = -1;
  SketchLog = nullptr;
  SketchLogCount = 0;
  t.KeyPointCount = t.CurveCount = t.LoopCount = t.SurfaceCount = 0;
}

// At 500 records the log starts again from the sketch as it stands: a later undo keeps what was
// drawn before the restart.
TEST_F(SketchTools, ARestartedLogKeepsWhatWasDrawnBefore) {
  Start();
  std::string body = Tool("Line");
  for (int i = 0; i < SketchLogCapacity; ++i) body += At(1, 1) + At(2, 1);
  Script(Sketch(body + LineFigure(3, 3, 4, 3) + Tool("Undo")));
  EXPECT_TRUE(Printed("Undo is done."));
  EXPECT_EQ(CurveCount, SketchLogCapacity);
  EXPECT_FALSE(HasKeyPoint(3, 3, 0.05));
}

// A log record whose indices no longer name a curve is skipped with a message on replay.
TEST_F(SketchTools, UndoSkipsARecordThatNamesNoCurve) {
  Start();
  SketchLogRecord records[2] = {};
  SketchLog = records;
  SketchLogCount = 0;
  NoteSketchUndoBase();
  records[0].Kind = 30;
  records[0].CurveIndex = 7;
  records[1].Kind = 5;
  const float line[2][2] = {{100, 100}, {200, 100}};
  std::memcpy(records[1].Points, line, sizeof line);
  ASSERT_NE(AddPolylineProfile(2, 0, line, nullptr, nullptr), 0);
  SketchLogCount = 2;
  SketchMode = 1;
  EXPECT_EQ(SketchUndo(), 1);
  EXPECT_TRUE(Printed("Undo: a delete record names a curve or key point that no longer exists; it is skipped."));
  EXPECT_EQ(CurveCount, 0);
  EXPECT_EQ(SketchLogCount, 1);
  SketchMode = 0;
  SketchLog = nullptr;
  SketchLogCount = 0;
}

}  // namespace
