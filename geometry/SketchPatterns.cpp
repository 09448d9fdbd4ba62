// The pattern tools of the sketch: copies of a circle or of a polyline drawn by the user, set
// out on a circle ("Circular Pattern") or along a line ("Line Pattern"). The values the user
// typed are kept in model units, in the log record too, so the pattern rebuilds the same in any
// sketch frame. See Sketch.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/Sketch.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "results/Animation.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/UnitSystems.h"

namespace {

// The remembered values, offered the next time.
struct CircleValues {
  float Cx = 0.0f, Cy = 0.0f, Radius = 4.0f, First = 0.0f, Last = 360.0f, Sub = 1.0f;
  int Count = 4;
};
struct LineValues {
  float X0 = 0.0f, Y0 = 0.0f, X1 = 12.0f, Y1 = 0.0f, Sub = 1.0f;
  int Count = 4;
};
CircleValues Circ;
LineValues Lin;
int CircleState = 0, LineState = 0;   // 0 idle, 1 waiting for the polyline's first click, 2 drawing it
int CircleHints = 0, LineHints = 0;

void Introduce(int* flag, int h1, int h2, int h3) {
  if (*flag) return;
  ClearScreen();
  ShowHint(h1);
  ShowHint(h2);
  ShowHint(h3);
  ClearSelection();
  *flag = 1;
}

void Field(int slot, const char* text) {
  DialogFieldTable[slot].ControlId = 100 + slot;
  std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
  DialogFieldTable[slot].ResultText[0] = '\0';
}

void FloatField(int slot, float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
  Field(slot, text);
}

void IntField(int slot, int v) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", v);
  Field(slot, text);
}

// The eleven slots of the pattern dialogs, empty before a dialog fills its own.
void ClearFields() {
  for (int k = 1; k <= 11; ++k) Field(k, "");
}

float FloatResult(int slot) { return std::strtof(DialogFieldTable[slot].ResultText, nullptr); }
int IntResult(int slot) { return static_cast<int>(std::strtol(DialogFieldTable[slot].ResultText, nullptr, 10)); }

// Opens the pattern dialog; 0 when cancelled, the pick ended and the sketch redrawn.
int RunPatternDialog(const char* title, const char* name) {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", name);
  RunElevenValueDialog();
  if (CancelFlag) {
    CancelFlag = 0;
    PickState = -2;
    RefreshSketch();
    return 0;
  }
  return 1;
}

// The end of a pattern dialog: 0 when the copies are circles of the sub radius (the pick ends),
// 1 when the user draws the polyline to copy.
int SubPatternIsPolyline(float subRadius) {
  if (subRadius > 0.0f) {
    PickState = -2;
    return 0;
  }
  return 1;
}

int Refuse(const char* text) {
  PrintMessage(text);
  PickState = -2;
  return -1;
}

// The polyline of a pattern record, already in model coordinates.
void KeepPolyline(SketchLogRecord* r, int n, int m, const float (*points)[2], const int* starts,
                  const float (*middles)[2]) {
  r->PointCount = n;
  r->ArcCount = m;
  std::memcpy(r->Points, points, sizeof(float) * 2 * static_cast<size_t>(n));
  if (m > 0) {
    std::memcpy(r->ArcMiddles, middles, sizeof(float) * 2 * static_cast<size_t>(m));
    std::memcpy(r->ArcStarts, starts, sizeof(int) * static_cast<size_t>(m));
  }
}

int EndWithout(int* state) {
  *state = 0;
  PickState = -2;
  RefreshSketch();
  return 0;
}

// The sub-pattern polyline after its first click, then the copies; 1 when they were built.
template <typename Build>
int PolylinePattern(int* state, const char* done, Build build) {
  if (*state == 1) {
    int x = 0, y = 0;
    if (SketchClick(CurrentWindowIndex, 1, &x, &y) != 1) return EndWithout(state);
    *state = 2;
    float points[SketchPolylineLimit][2] = {}, middles[SketchPolylineLimit][2] = {};
    int starts[SketchPolylineLimit] = {};
    int n = 0, m = 0;
    if (!PatternPolylineInput(x, y, &n, &m, points, starts, middles) || n < 2) {
      CancelFlag = 0;
      return EndWithout(state);
    }
    SketchLogRecord* r = NextSketchLogRecord();
    if (r) KeepPolyline(r, n, m, points, starts, middles);
    const int built = build(n, m, points, starts, middles);
    if (built && r) AppendSketchLogRecord();
    *state = 0;
    PickState = -2;
    RefreshSketch();
    if (!built) return 0;
    PrintMessage(done);
    return 1;
  }
  return 0;
}

// A pattern tool: its state and hints, the sub radius its dialog sets, and its texts.
struct PatternTool {
  int* State;
  int* HintsShown;
  int Hints[3];
  const float* SubRadius;
  const char* Cancelled;
  const char* CirclesDone;
  const char* PolylineDone;
};

// The hints at the first use, the dialog (-1 cancelled or refused, 0 copies of circles, 1 of a
// polyline), then the circles, or the polyline and its copies. `build` (n, m, points, arc
// starts, arc middles, circle radius) makes the copies; no points for circles.
template <typename Dialog, typename Build>
int RunPatternTool(const PatternTool& t, Dialog dialog, Build build) {
  Introduce(t.HintsShown, t.Hints[0], t.Hints[1], t.Hints[2]);
  if (*t.State == 0) {
    const int r = dialog();
    if (r == -1) {
      RefreshSketch();
      PickState = -2;
      PrintMessage(t.Cancelled);
      return 0;
    }
    if (r == 0) {
      const int built = build(0, 0, nullptr, nullptr, nullptr, *t.SubRadius);
      if (built) AppendSketchLogRecord();
      RefreshSketch();
      PickState = -2;
      if (built) PrintMessage(t.CirclesDone);
      return 0;
    }
    *t.State = 1;
  }
  return PolylinePattern(t.State, t.PolylineDone,
                         [&build](int n, int m, const float (*p)[2], const int* s, const float (*mid)[2]) {
                           return build(n, m, p, s, mid, 0.0);
                         });
}

}  // namespace

int CirclePatternDialog(float* cx, float* cy, float* radius, float* first, float* last, int* count,
                        float* subRadius) {
  ClearFields();
  FloatField(2, *cx);
  FloatField(3, *cy);
  FloatField(4, *radius);
  IntField(5, *count);
  FloatField(6, *first);
  FloatField(7, *last);
  FloatField(8, *subRadius);
  if (!RunPatternDialog("Define Circle Pattern", "TestDlg_m5")) return -1;
  const int n = IntResult(5);
  if (n < 1) return Refuse("The number of sub patterns must be 1 or more: the circular pattern is not made.");
  *cx = FloatResult(2);
  *cy = FloatResult(3);
  *radius = FloatResult(4);
  *count = n;
  *first = FloatResult(6);
  *last = FloatResult(7);
  if (*last == 0.0f) *last = 360.0f;
  *subRadius = FloatResult(8);
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 20;
    r->PatternCount = *count;
    r->PatternCentre[0] = *cx, r->PatternCentre[1] = *cy;
    r->PatternLengths[0] = *radius, r->PatternLengths[1] = *first, r->PatternLengths[2] = *last;
    r->PatternLengths[3] = *subRadius;
    r->PointCount = r->ArcCount = 0;
  }
  return SubPatternIsPolyline(*subRadius);
}

int LinePatternDialog(float* x0, float* y0, float* x1, float* y1, int* count, float* subRadius) {
  ClearFields();
  FloatField(2, *x0);
  FloatField(3, *y0);
  FloatField(4, *x1);
  FloatField(5, *y1);
  IntField(6, *count);
  FloatField(7, *subRadius);
  if (!RunPatternDialog("Define Line Pattern", "TestDlg_m6")) return -1;
  const int n = IntResult(6);
  if (n < 1) return Refuse("The number of patterns must be 1 or more: the line pattern is not made.");
  *x0 = FloatResult(2);
  *y0 = FloatResult(3);
  *x1 = FloatResult(4);
  *y1 = FloatResult(5);
  *count = n;
  *subRadius = FloatResult(7);
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 21;
    r->PatternCount = *count;
    r->PatternLine[0] = *x0, r->PatternLine[1] = *x1, r->PatternLine[2] = *y0, r->PatternLine[3] = *y1;
    r->PatternLengths[3] = *subRadius;
    r->PointCount = r->ArcCount = 0;
  }
  return SubPatternIsPolyline(*subRadius);
}

int PatternPolylineInput(int x, int y, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                         float (*arcMiddles)[2]) {
  RefreshWindowDC();
  BeginCoordinateViewer();
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  SnapPixelToGrid(x, y, &points[0][0], &points[0][1]);
  float p[2] = {points[0][0], points[0][1]};
  int n = 1, m = 0;
  const int r = LineBand(CurrentWindowIndex, p);
  if (r < 0) {
    EndCoordinateViewer();
    PickState = -2;
    return 0;
  }
  if (r == 1) {
    points[0][0] = p[0], points[0][1] = p[1];
  } else {
    points[1][0] = p[0], points[1][1] = p[1];
    n = 2;
  }
  PolylineBand(CurrentWindowIndex, &n, &m, points, arcStarts, arcMiddles);
  for (int i = 0; i < n; ++i) {
    const float q[3] = {points[i][0], points[i][1], 0.0f};
    PixelToModelXY(q, &points[i][0], &points[i][1]);
  }
  for (int i = 0; i < m; ++i) {
    const float q[3] = {arcMiddles[i][0], arcMiddles[i][1], 0.0f};
    PixelToModelXY(q, &arcMiddles[i][0], &arcMiddles[i][1]);
  }
  EndCoordinateViewer();
  *count = n;
  *arcCount = m;
  return 1;
}

int SketchCirclePattern() {
  static const PatternTool circular = {&CircleState, &CircleHints, {42, 41, 40}, &Circ.Sub,
                                       "The circular pattern is canceled.",
                                       "The circular pattern (circle) is done.",
                                       "The circular pattern (polyline) is done."};
  return RunPatternTool(
      circular,
      [] {
        return CirclePatternDialog(&Circ.Cx, &Circ.Cy, &Circ.Radius, &Circ.First, &Circ.Last, &Circ.Count,
                                   &Circ.Sub);
      },
      [](int n, int m, const float (*p)[2], const int* s, const float (*mid)[2], double sub) {
        return AddCirclePattern(n, m, p, s, mid, Circ.Cx, Circ.Cy, Circ.Radius, Circ.First, Circ.Last,
                                Circ.Count, sub);
      });
}

int SketchLinePattern() {
  static const PatternTool line = {&LineState, &LineHints, {45, 44, 43}, &Lin.Sub,
                                   "The line pattern is canceled.", "The line pattern (circle)is done.",
                                   "The line pattern (polyline) is done."};
  return RunPatternTool(
      line, [] { return LinePatternDialog(&Lin.X0, &Lin.Y0, &Lin.X1, &Lin.Y1, &Lin.Count, &Lin.Sub); },
      [](int n, int m, const float (*p)[2], const int* s, const float (*mid)[2], double sub) {
        return AddLinePattern(n, m, p, s, mid, Lin.X0, Lin.Y0, Lin.X1, Lin.Y1, Lin.Count, sub);
      });
}

void ResetSketchPatterns() {
  Circ = CircleValues();
  Lin = LineValues();
  CircleState = LineState = 0;
  CircleHints = LineHints = 0;
}
