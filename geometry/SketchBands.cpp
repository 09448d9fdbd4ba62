// The rubber-band input loops: the figure under construction follows the pointer in XOR, the
// left button fixes its points, "K" types a point, "H" and "V" constrain a segment, "A" makes
// an arc segment, and the right button gives up. They draw only; the callers build the
// geometry from the points returned. See Sketch.h.
#include "geometry/Sketch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/ScreenImage.h"
#include "graphics/ViewMatrix.h"
#include "platform/ui/ui.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Pending.h"
#include "shell/Settings.h"

namespace {

constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831854;

// The XOR state of one loop: the window's context is held, lines reach the window only.
struct Band {
  // Kept so that the context is given back to the same window it was taken from, whatever window
  // is current by then.
  int Window;
  // ScreenOnlyFlag as it stood before Begin. End and Suspend put this value back, so a band
  // started while the flag was already set leaves it set.
  int SavedScreenOnly;
  // Result of AcquireWindowDC. It is tested before a release and zeroed after it, so End may
  // follow Suspend without releasing the context twice.
  int Held;
};

// Opens a band: the figure drawn once in XOR appears, and drawn again with the same coordinates
// disappears. The loops therefore redraw the old figure before they change its points, and pair
// each way out with End. Calling Begin twice without End between would save the flag value 1 set
// here and lose the caller's.
Band Begin(int window) {
  // The flag is saved here, before it is overwritten below.
  Band b{window, ScreenOnlyFlag, 0};
  SelectGraphicsWindow(window);
  RefreshWindowDC();
  b.Held = AcquireWindowDC(window);
  SetDrawMode(1);
  ScreenOnlyFlag = 1;
  return b;
}

// Switches an open band to lasting drawing without releasing the context. The flag becomes 0, not
// the saved value, so the drawing is no longer limited to the window. Xor must follow before the
// band is moved again.
void Copy(Band&) {
  SetDrawMode(3);
  ScreenOnlyFlag = 0;
}
void Xor(Band&) {
  SetDrawMode(1);
  ScreenOnlyFlag = 1;
}

// Closes a band. The figure must have been erased before this call, because copy mode is set first
// and a second drawing would then paint the figure instead of removing it.
void End(Band& b) {
  SetDrawMode(3);
  ScreenOnlyFlag = b.SavedScreenOnly;
  if (b.Held) ReleaseWindowDC(b.Window);
  b.Held = 0;
  ShowWindowSurface();
}

// A typed entry: the context goes, the read-out is suspended, copy mode.
void Suspend(Band& b) {
  // The caller erases its figure before it calls this, while XOR is still on. Afterwards either
  // End closes the band for good or Resume takes the context again and the loop goes on.
  SetDrawMode(3);
  ScreenOnlyFlag = b.SavedScreenOnly;
  if (b.Held) ReleaseWindowDC(b.Window);
  b.Held = 0;
  ViewerState = -3;
}
void Resume(Band& b) {
  // Takes up the context again after a typed entry. The saved flag in the band is left as Begin
  // read it, so the later End still restores the caller's value. Nothing is drawn here: the loop
  // has to draw its figure anew.
  SelectGraphicsWindow(b.Window);
  RefreshWindowDC();
  b.Held = AcquireWindowDC(b.Window);
  SetDrawMode(1);
  ScreenOnlyFlag = 1;
  if (ViewerState < 0) ViewerState = 1;
}

// The bands keep their points as doubles or floats and convert them here at drawing time. Equal
// inputs give equal pixels, which the erasing second XOR drawing depends on.
int T(double v) { return TruncPixel(v); }

void Line(double x0, double y0, double x1, double y1) { DeviceRoutineTable.DevLine(T(x0), T(y0), T(x1), T(y1)); }
void Cross(double x, double y) { DrawCrossMarker(T(x), T(y)); }
void Rect(double x0, double y0, double x1, double y1) {
  Line(x0, y0, x1, y0);
  Line(x1, y0, x1, y1);
  Line(x1, y1, x0, y1);
  Line(x0, y1, x0, y0);
}
void Circle(double x, double y, double r) { DeviceRoutineTable.DevCircle(T(x), T(y), T(r)); }
// The points go in the order start, point on the arc, end.
void Arc3(const float* a, const float* b, const float* c) {
  DeviceRoutineTable.DevArc3Points(T(a[0]), T(a[1]), T(b[0]), T(b[1]), T(c[0]), T(c[1]));
}
void Show() { ShowWindowSurface(); }

// Turns one input event of the layer into a locator event of the window; 0 for other kinds.
int ToLocator(const ui::Event& e, int window, LocatorEvent* out) {
  *out = LastLocatorEvent;
  // The record starts as a copy of the last event, so a field not set below keeps its previous
  // value. The result becomes the new last event only when the function returns 1.
  out->Window = window;
  out->Key = -1;
  out->X = e.x, out->Y = e.y;
  if (e.kind == ui::EventMouseMove) {
    out->Kind = LocatorMove;
    out->Button = 0;
    // The coordinate read-out hook may be unset, hence the test.
    if (ShowSketchCursorCoordinates) ShowSketchCursorCoordinates(e.x, e.y);
  } else if (e.kind == ui::EventButtonDown || e.kind == ui::EventDoubleClick) {
    // A double click counts as a press; otherwise the second of two quick clicks would be lost to
    // the loops.
    out->Kind = LocatorPress;
    // A button other than the left is reported as 3, so a middle press cancels just as a right
    // press does.
    out->Button = e.button == ui::ButtonLeft ? 1 : 3;
  } else if (e.kind == ui::EventChar) {
    TakePendingKey();   // the window kept it as the pending key when it was delivered
    out->Kind = LocatorKey;
    // Escape gets the locator's own key code, which ThreePointLoop compares with.
    out->Key = e.key == 27 ? LocatorEscapeKey : e.key;
  } else {
    // A release lets go of the button, so the next press anywhere reads as a press.
    if (e.kind == ui::EventButtonUp) {
      LastLocatorEvent.Kind = LocatorRelease;
      LastLocatorEvent.Button = 0;
    }
    return 0;
  }
  LastLocatorEvent = *out;
  return 1;
}

// Gives 0 for an index outside the table or a slot not in use. SketchClick turns that into -1, and
// Next then takes no events from a queue.
ui::WindowId Handle(int window) {
  return window >= 0 && window < WindowTableSize && WindowTable[window].InUse ? WindowTable[window].Handle : 0;
}

// The letter k has to be a capital; the lower-case form is computed from it, so 'K' also matches
// 'K' - 'A' + 'a' = 'k'.
int IsKey(const LocatorEvent& e, char k) {
  return e.Kind == LocatorKey && (e.Key == k || e.Key == k - 'A' + 'a');
}
int IsLeft(const LocatorEvent& e) { return e.Kind == LocatorPress && e.Button != 3; }
int IsRight(const LocatorEvent& e) { return e.Kind == LocatorPress && e.Button == 3; }

// The next move, press or key of the window, read from its input queue in the order the user
// gave them (keys too, so a key typed between two clicks is seen between them).
LocatorEvent Next(int window) {
  // Waits for input and hands it out one event at a time. When the program quits, or no input can
  // come and the queue is empty, the wait ends with an invented right press. The loops thus leave
  // through their cancel branch and need no separate test for the end of input.
  LocatorEvent out;
  const ui::WindowId h = Handle(window);
  // The bound on the polls keeps the wait finite even if the pump goes on reporting activity that
  // brings no usable event.
  for (int polls = 0; polls < 10000000; ++polls) {
    ui::Event e;
    if (h && ui::TakeInput(h, &e)) {
      if (!ToLocator(e, window, &out)) continue;
      // The right press itself is the cancel: the flag its delivery raised goes with it.
      if (IsRight(out)) CancelFlag = 0;
      return out;
    }
    const int r = ui::PumpEvents(ui::PumpWait);
    // "No input" alone does not end the wait: events still queued for the window are read first.
    if (r == ui::PumpQuit || (r == ui::PumpNoInput && !ui::InputCount(h))) break;
  }
  // The invented press keeps the position of the last event, and the cancel flag is cleared as for
  // a real right press.
  out = LastLocatorEvent;
  out.Kind = LocatorPress;
  out.Button = 3;
  CancelFlag = 0;
  return out;
}

void Terminated(const char* text) {
  // The message box appears only when the request is exactly 1, and the request is used up by it.
  // The line in the message area is printed in either case.
  if (TerminateRequest == 1) {
    TerminateRequest = 0;
    ui::ShowMessageBox(MainWindow, "SKETCH", text, ui::BoxOk, ui::IconInfo);
  }
  PrintMessage(text);
}

void Snap(int x, int y, float* out) { SnapPixelToGrid(x, y, &out[0], &out[1]); }

// Records the figure in progress for code outside the loop. The kinds passed here are 1 line or
// polyline, 2 circle, 3 arc, 4 polygon, 5 line along a direction, 7 concentric arc, 13 axis and 14
// rectangle. The last two entries of the array are left alone.
void Note(int kind, double x, double y) {
  RubberBandScratch[0] = kind;
  RubberBandScratch[1] = T(x);
  RubberBandScratch[2] = T(y);
}

double Dist(double x0, double y0, double x1, double y1) { return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)); }

// A polygon drawn as its closed chain of lines, with the line from the centre and the cross.
void PolygonFigure(int n, double cx, double cy, const float (*c)[2]) {
  // The modulo closes the chain: for n = 4 the last line runs from corner 3 to corner 0. The loops
  // call this a second time with the same corners to erase the figure.
  for (int i = 0; i < n; ++i) Line(c[i][0], c[i][1], c[(i + 1) % n][0], c[(i + 1) % n][1]);
  Line(cx, cy, c[0][0], c[0][1]);
  Cross(cx, cy);
}

}  // namespace

// ---- The first click of a figure ------------------------------------------------------------

int SketchClick(int window, int wait, int* x, int* y) {
  const ui::WindowId h = Handle(window);
  // A window that does not exist answers like the right button, so callers give up instead of
  // waiting for a click that cannot come.
  if (!h) return -1;
  if (wait) {
    // Moves and keys are read and dropped until a press arrives. The loop also ends when input
    // runs out, since Next then returns a right press.
    for (;;) {
      const LocatorEvent e = Next(window);
      if (IsRight(e)) return -1;
      if (IsLeft(e)) {
        *x = e.X, *y = e.Y;
        return 1;
      }
    }
  }
  // Without waiting: what the window holds now; the sketch loop pumps for more.
  ui::Event e;
  // Events before the first press are consumed, though ToLocator still updates the last position
  // and the read-out from them. Events behind that press stay queued for the figure's band.
  while (ui::InputCount(h) > 0 && ui::TakeInput(h, &e)) {
    LocatorEvent l;
    if (!ToLocator(e, window, &l)) continue;
    if (IsRight(l)) {
      CancelFlag = 0;
      return -1;
    }
    if (IsLeft(l)) {
      *x = l.X, *y = l.Y;
      return 1;
    }
  }
  return 0;
}

// ---- Geometry of the bands ----------------------------------------------------------------

int DirectionAngle(double dx, double dy, double* angle) {
  // A vector of no length has no direction; it is given the angle 0 and still counts as a success.
  if (dx == 0.0 && dy == 0.0) {
    *angle = 0.0;
    return 1;
  }
  // The angle is first folded into the first quadrant and then placed by the signs of dx and dy.
  // For (-1, 1) a is pi/4 and the result is pi - pi/4 = 3pi/4; for (0, -1) a is pi/2 and the third
  // case gives 3pi/2. The separate value for dx = 0 avoids the division by zero.
  const double a = dx == 0.0 ? kPi / 2.0 : std::fabs(std::atan(dy / dx));
  if (dx >= 0.0 && dy >= 0.0) *angle = a;
  else if (dx < 0.0 && dy >= 0.0) *angle = kPi - a;
  else if (dx <= 0.0 && dy < 0.0) *angle = kPi + a;
  else *angle = kTwoPi - a;
  return 1;
}

// Turns the first corner about the centre in n equal steps. The y offset is taken as cy - y0, so
// the corners run anticlockwise on a screen whose y points down. With centre (0, 0), first corner
// (10, 0) and n = 4 they are (10, 0), (0, -10), (-10, 0) and (0, 10). The array needs room for n
// corners; n below 1 leaves it untouched.
int RegularPolygonCorners(int n, double cx, double cy, double x0, double y0, float (*corners)[2]) {
  if (n < 1) return 0;
  corners[0][0] = static_cast<float>(x0);
  corners[0][1] = static_cast<float>(y0);
  const double full = 6.2831855f;
  for (int k = 1; k < n; ++k) {
    const double a = k * full / n;
    corners[k][0] = static_cast<float>(cx + std::cos(a) * (x0 - cx) - std::sin(a) * (cy - y0));
    corners[k][1] = static_cast<float>(cy - (std::sin(a) * (x0 - cx) + std::cos(a) * (cy - y0)));
  }
  return 1;
}

// ---- Lines and polylines --------------------------------------------------------------------

int LineBand(int window, float* point) {
  // On entry point holds the start of the line, on return its end. The result is 0 for a click, 1
  // for a typed point and -1 when the user gave up, in which case point still holds the start.
  Band b = Begin(window);
  const double sx = point[0], sy = point[1];
  Note(1, sx, sy);
  // H and V exclude each other and the last one pressed stays in force until the line is finished.
  // The band shows the constraint from the next move on.
  int h = 0, v = 0, moved = 0;
  double mx = sx, my = sy, dx = sx, dy = sy;
  Line(sx, sy, dx, dy);
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      // Erased while XOR is still on; Suspend switches to copy mode.
      Line(sx, sy, dx, dy);
      Suspend(b);
      float x, y;
      const int ok = AskKeyPointPixels(&x, &y);
      End(b);
      if (!ok) return -1;
      point[0] = x, point[1] = y;
      return 1;
    }
    if (IsKey(e, 'H')) h = 1, v = 0;
    if (IsKey(e, 'V')) v = 1, h = 0;
    if (e.Kind == LocatorMove) {
      moved = 1;
      // The pointer is stored before the tolerance test below, so a click after a move too small
      // to redraw still uses the exact position.
      mx = e.X, my = e.Y;
      double px = v ? sx : mx, py = h ? sy : my;
      if (WithinPickTolerance(T(px), T(py), T(dx), T(dy))) continue;
      Line(sx, sy, dx, dy);
      dx = px, dy = py;
      Line(sx, sy, dx, dy);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      // A press that comes before any move is taken where it is.
      if (!moved) mx = e.X, my = e.Y;
      Line(sx, sy, dx, dy);
      float q[2];
      Snap(T(mx), T(my), q);
      // The constraint is applied after the snap, because the start need not lie on the grid. With
      // a start at y = 103 and a click snapped to (200, 100), H gives (200, 103), a truly level
      // line.
      if (h) q[1] = static_cast<float>(sy);
      if (v) q[0] = static_cast<float>(sx);
      point[0] = q[0], point[1] = q[1];
      End(b);
      return 0;
    }
    if (IsRight(e)) {
      Line(sx, sy, dx, dy);
      End(b);
      Terminated("The Line is terminated.");
      return -1;
    }
  }
}

int LineSecondPoint(int window, int* count, int* arcCount, float (*points)[2], int*, float (*)[2]) {
  // With two points already there is nothing to ask. Otherwise points[0] must hold the start, and
  // points[1] receives the end.
  if (*count >= 2) return 1;
  *arcCount = 0;
  Band b = Begin(window);
  const double sx = points[0][0], sy = points[0][1];
  Note(1, sx, sy);
  double dx = sx, dy = sy, mx = sx, my = sy;
  int moved = 0;
  Line(sx, sy, dx, dy);
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      Line(sx, sy, dx, dy);
      Suspend(b);
      float x, y;
      const int ok = AskKeyPointPixels(&x, &y);
      End(b);
      // A cancelled entry also returns 1, but with the count at 1; the caller has to look at the
      // count to know whether there is a line. The right button returns 0 and leaves the count as
      // it was.
      if (ok) {
        points[1][0] = x, points[1][1] = y;
        *count = 2;
      } else {
        *count = 1;
      }
      return 1;
    }
    if (e.Kind == LocatorMove) {
      moved = 1;
      mx = e.X, my = e.Y;
      if (WithinPickTolerance(T(mx), T(my), T(dx), T(dy))) continue;
      Line(sx, sy, dx, dy);
      dx = mx, dy = my;
      Line(sx, sy, dx, dy);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      if (!moved) mx = e.X, my = e.Y;
      Line(sx, sy, dx, dy);
      // The end is snapped straight into the caller's array after the band has been erased at its
      // unsnapped position.
      Snap(T(mx), T(my), points[1]);
      *count = 2;
      End(b);
      return 1;
    }
    if (IsRight(e)) {
      Line(sx, sy, dx, dy);
      End(b);
      return 0;
    }
  }
}

int DrawPolylineSoFar(int window, int count, int arcCount, const float (*points)[2], const int* arcStarts,
                      const float (*arcMiddles)[2]) {
  // The sketch is repainted first and the unfinished polyline drawn over it, because its segments
  // are not in the tables yet and a repaint alone would lose them.
  RefreshSketch();
  SelectGraphicsWindow(window);
  RefreshWindowDC();
  const int held = AcquireWindowDC(window);
  SetDrawMode(3);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  // One pass takes the arcs in step with the segments, so arcStarts must be in rising order. With
  // four points and arcStarts = {1} it draws a line from 0 to 1, an arc from 1 to 2 and a line
  // from 2 to 3.
  int arc = 0;
  for (int i = 0; i + 1 < count; ++i) {
    if (arc < arcCount && arcStarts[arc] == i) {
      Arc3(points[i], arcMiddles[arc], points[i + 1]);
      ++arc;
    } else {
      Line(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]);
    }
  }
  if (held) ReleaseWindowDC(window);
  Show();
  return 1;
}

namespace {

// The polyline loop of the sketch (snapped, drawn in XOR) and of the picture editor (raw,
// each accepted segment drawn at once in its colour).
int PolylineLoop(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts, float (*arcMiddles)[2],
                 int editor, int colour) {
  // points[0] must hold the first vertex even when the count comes in below 1. The result is 1
  // however the loop ends; giving up keeps the vertices fixed so far, so a count of 1 means that
  // no segment was made.
  Band b = Begin(window);
  int n = *count < 1 ? 1 : *count;
  int m = 0;
  int h = 0, v = 0, moved = 0;
  double cx = points[n - 1][0], cy = points[n - 1][1];
  double dx = cx, dy = cy, mx = cx, my = cy;
  if (!editor) Note(1, cx, cy);
  Line(cx, cy, dx, dy);
  Show();
  // Appends a vertex and draws its segment in copy mode. The caller must have erased the band
  // first. The segment is drawn before cx and cy move on, since they are still its start.
  auto accept = [&](double x, double y) {
    points[n][0] = static_cast<float>(x);
    points[n][1] = static_cast<float>(y);
    // The accepted segment is drawn for good; a new band of no length starts at its end.
    Copy(b);
    if (editor) DeviceRoutineTable.DevSetColour(colour);
    Line(cx, cy, x, y);
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    Xor(b);
    ++n;
    cx = x, cy = y;
    dx = x, dy = y;
    Line(cx, cy, dx, dy);
    if (!editor) Note(1, cx, cy);
  };
  // Checked before each event is read, so the index n used for the next vertex stays at 47 or
  // below and the arrays of 48 entries are not overrun.
  auto full = [&]() {
    if (n < SketchPolylineLimit) return 0;
    PrintMessage("A polyline holds at most 48 vertices: it ends here.");
    return 1;
  };
  for (;;) {
    if (full()) break;
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K') && !editor) {
      Line(cx, cy, dx, dy);
      Suspend(b);
      float x, y;
      const int ok = AskKeyPointPixels(&x, &y);
      // A cancelled entry ends the polyline and keeps what was drawn. Resume comes first so that
      // End finds the band open as after the other breaks.
      if (!ok) {
        Resume(b);
        break;
      }
      points[n][0] = x, points[n][1] = y;
      ++n;
      cx = dx = x, cy = dy = y;
      // Runs between Suspend and Resume because it takes and releases the window's context itself.
      // The repaint also removes what the typed entry left on the picture.
      DrawPolylineSoFar(window, n, m, points, arcStarts, arcMiddles);
      Resume(b);
      Line(cx, cy, dx, dy);
      Note(1, cx, cy);
      continue;
    }
    if (IsKey(e, 'H')) h = 1, v = 0;
    if (IsKey(e, 'V')) v = 1, h = 0;
    if (IsKey(e, 'A')) {
      // Arcs have their own limit because arcStarts and arcMiddles are indexed by m, not by the
      // vertex number.
      if (m >= SketchPolylineLimit) {
        PrintMessage("A polyline holds at most 48 arcs: no more arcs.");
        continue;
      }
      Line(cx, cy, dx, dy);
      Copy(b);
      Cross(cx, cy);
      float end[2];
      const float start[2] = {static_cast<float>(cx), static_cast<float>(cy)};
      // Stays 1 for a clicked end and becomes 3 for a typed one; 2 means that the user gave up,
      // which ends the whole polyline.
      int r1 = 1;
      if (editor) {
        LocatorEvent w;
        do w = Next(window);
        while (!IsLeft(w) && !IsRight(w));
        if (IsRight(w)) r1 = 2;
        else end[0] = static_cast<float>(w.X), end[1] = static_cast<float>(w.Y);
      } else {
        // The band is closed around the wait, since a typed entry may open there, and a new one is
        // begun afterwards.
        End(b);
        r1 = WaitPointOrKey(window, end);
        b = Begin(window);
      }
      Xor(b);
      if (r1 == 2) break;
      float mid[2];
      End(b);
      const int r2 = editor ? ScreenArcBand(window, start, end, mid, colour) : ArcThirdPointBand(window, start, end, mid);
      b = Begin(window);
      // Escape drops this arc alone: neither count has been raised yet, so the polyline goes on
      // from the same vertex. A right press gives 2 and ends the polyline without the arc.
      if (r2 == 0) {
        dx = cx, dy = cy;
        Line(cx, cy, dx, dy);
        continue;
      }
      if (r2 == 2) break;
      // An arc is recorded by the index of the vertex it leaves from, read before n is raised.
      // With vertices 0 and 1 placed, n is 2: the arc gets start 1, its end becomes vertex 2 and n
      // becomes 3.
      arcStarts[m] = n - 1;
      arcMiddles[m][0] = mid[0], arcMiddles[m][1] = mid[1];
      ++m;
      points[n][0] = end[0], points[n][1] = end[1];
      ++n;
      cx = dx = end[0], cy = dy = end[1];
      // The picture editor needs no redraw, as ScreenArcBand has already painted the accepted arc
      // in its colour.
      if (!editor) {
        End(b);
        DrawPolylineSoFar(window, n, m, points, arcStarts, arcMiddles);
        b = Begin(window);
        Note(1, cx, cy);
      }
      Line(cx, cy, dx, dy);
      continue;
    }
    if (e.Kind == LocatorMove) {
      moved = 1;
      mx = e.X, my = e.Y;
      const double px = v ? cx : mx, py = h ? cy : my;
      if (WithinPickTolerance(T(px), T(py), T(dx), T(dy))) continue;
      Line(cx, cy, dx, dy);
      dx = px, dy = py;
      Line(cx, cy, dx, dy);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      if (!moved) mx = e.X, my = e.Y;
      double px = v ? cx : mx, py = h ? cy : my;
      if (!editor) {
        float q[2];
        Snap(T(px), T(py), q);
        // The held coordinate is taken from the previous vertex again, because the snap may have
        // moved it to a grid line.
        px = v ? cx : q[0];
        py = h ? cy : q[1];
      }
      // In a polyline a click releases H or V, so the constraint covers one clicked segment.
      h = v = 0;
      Line(cx, cy, dx, dy);
      accept(px, py);
      // Makes the next press use its own position unless a move comes before it; the stored
      // pointer belongs to the segment just finished.
      moved = 0;
      Show();
      continue;
    }
    if (IsRight(e)) {
      CancelFlag = 0;
      Line(cx, cy, dx, dy);
      break;
    }
  }
  End(b);
  *count = n;
  *arcCount = m;
  return 1;
}

}  // namespace

int PolylineBand(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts, float (*arcMiddles)[2]) {
  return PolylineLoop(window, count, arcCount, points, arcStarts, arcMiddles, 0, ForegroundColourIndex);
}

int RubberBandLine(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                   float (*arcMiddles)[2], int colour) {
  return PolylineLoop(window, count, arcCount, points, arcStarts, arcMiddles, 1, colour);
}

// ---- Arcs -------------------------------------------------------------------------------------

int ArcEndBand(int window, float* point) {
  // On entry point is the start, marked with a cross; on return it is the arc's end. The result is
  // 0 for a click, 1 for a typed point and 2 for giving up. No line follows the pointer, because
  // an arc needs a third point before it has a shape.
  Band b = Begin(window);
  Note(3, point[0], point[1]);
  Cross(point[0], point[1]);
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      Cross(point[0], point[1]);
      Suspend(b);
      float x, y;
      const int ok = AskKeyPointPixels(&x, &y);
      End(b);
      if (!ok) return 2;
      point[0] = x, point[1] = y;
      return 1;
    }
    if (IsLeft(e)) {
      Cross(point[0], point[1]);
      Snap(e.X, e.Y, point);
      End(b);
      return 0;
    }
    if (IsRight(e)) {
      Cross(point[0], point[1]);
      End(b);
      Terminated("The Arc is terminated.");
      return 2;
    }
  }
}

int WaitPointOrKey(int window, float* point) {
  // Draws nothing and holds no context, so the caller must have closed its band. The result is 1
  // for a click, snapped to the grid, 3 for a typed point, taken as entered, and 2 for giving up.
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      ViewerState = -3;
      float x, y;
      if (!AskKeyPointPixels(&x, &y)) return 2;
      point[0] = x, point[1] = y;
      return 3;
    }
    if (IsLeft(e)) {
      Snap(e.X, e.Y, point);
      return 1;
    }
    if (IsRight(e)) return 2;
  }
}

namespace {

int ThreePointLoop(int window, const float* start, const float* end, float* point, int editor, int colour) {
  // Shapes an arc with fixed ends by a point on it. The result is 1 for a click, 2 for giving up,
  // and 0 for Escape, which lets the polyline drop just the arc. A typed middle gives 3 in the
  // sketch but 1 in the picture editor.
  Band b = Begin(window);
  // The first figure needs a point other than the start, so one 17 pixels to the right is used
  // until the pointer moves.
  float cur[2] = {start[0] + 17.0f, start[1]};
  auto figure = [&]() {
    // The arc is left out when its middle falls on the start. The cross belongs to the figure and
    // is drawn and erased with it.
    if (cur[0] != start[0] || cur[1] != start[1]) Arc3(start, cur, end);
    Cross(start[0], start[1]);
  };
  figure();
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (e.Kind == LocatorKey && e.Key == LocatorEscapeKey) {
      figure();
      End(b);
      return 0;
    }
    if (IsKey(e, 'K')) {
      figure();
      Suspend(b);
      const int ok = ArcMiddlePointDialog(start, end, point);
      End(b);
      if (!ok) return 2;
      if (editor) {
        DeviceRoutineTable.DevSetColour(colour);
        Arc3(start, point, end);
        DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
        Show();
      }
      return editor ? 1 : 3;
    }
    if (e.Kind == LocatorMove) {
      // The editor skips a pointer position close to the chord, where the three points lie nearly
      // on one line. The sketch skips a move too small to matter.
      if (editor && NearSegment(T(start[0]), T(start[1]), T(end[0]), T(end[1]), e.X, e.Y)) continue;
      if (!editor && WithinPickTolerance(e.X, e.Y, T(cur[0]), T(cur[1]))) continue;
      figure();
      cur[0] = static_cast<float>(e.X), cur[1] = static_cast<float>(e.Y);
      figure();
      Show();
      continue;
    }
    if (IsLeft(e)) {
      figure();
      if (editor) {
        // The editor works on raw pixels and paints the arc at once; the sketch snaps the point
        // and leaves the drawing to its caller.
        point[0] = static_cast<float>(e.X), point[1] = static_cast<float>(e.Y);
        Copy(b);
        DeviceRoutineTable.DevSetColour(colour);
        Arc3(start, point, end);
        DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
      } else {
        Snap(e.X, e.Y, point);
      }
      End(b);
      return 1;
    }
    if (IsRight(e)) {
      figure();
      End(b);
      return 2;
    }
  }
}

}  // namespace

int ArcThirdPointBand(int window, const float* start, const float* end, float* point) {
  return ThreePointLoop(window, start, end, point, 0, ForegroundColourIndex);
}

int ScreenArcBand(int window, const float* start, const float* end, float* point, int colour) {
  return ThreePointLoop(window, start, end, point, 1, colour);
}

int ArcMiddlePointDialog(const float* start, const float* end, float* point) {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Arc Middle Point");
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_RADIUS_ARC");
  // Slots 2 to 4 the edits, 5 and 7 the radio buttons (105 checked), 8 and 9 the check boxes;
  // the chosen radio comes back in slot 1.
  const char* defs[10] = {"", "105", "0.0", "0.0", "0.0", "1", "0", "0", "0", "0"};
  for (int k = 1; k <= 9; ++k) {
    // The control of slot k has the id 100 + k, so the radio ids 105 and 107 are slots 5 and 7.
    // The old result is cleared too, so that an earlier dialog's text cannot be read as this one's
    // answer.
    DialogFieldTable[k].ControlId = 100 + k;
    std::snprintf(DialogFieldTable[k].DefaultText, DialogTextSize, "%s", defs[k]);
    DialogFieldTable[k].ResultText[0] = '\0';
  }
  RunArcRadiusDialog();
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  // The first edit has two meanings: the x coordinate of the middle point, or the radius when
  // radio 107 is chosen. Then the other two edits are ignored.
  const double a = std::strtod(DialogFieldTable[2].ResultText, nullptr);
  const double y = std::strtod(DialogFieldTable[3].ResultText, nullptr);
  const double z = std::strtod(DialogFieldTable[4].ResultText, nullptr);
  const int byRadius = std::atoi(DialogFieldTable[1].ResultText) == 107;
  const int big = std::atoi(DialogFieldTable[8].ResultText) == 1;
  const int upper = std::atoi(DialogFieldTable[9].ResultText) == 1;
  if (!byRadius) {
    const float m[3] = {static_cast<float>(a), static_cast<float>(y), static_cast<float>(z)};
    ModelToPixelXY(m, &point[0], &point[1]);
    return 1;
  }
  // The typed radius is in model units and the ends are in pixels. A scale that is not positive is
  // replaced by 1.
  const double scale = ViewScale > 0.0f ? ViewScale : 1.0;
  const double r = a * scale;
  const double ex = static_cast<double>(end[0]) - start[0], ey = static_cast<double>(end[1]) - start[1];
  const double c = std::sqrt(ex * ex + ey * ey);
  // A circle through both ends needs a radius of at least half the chord, and ends that coincide
  // give no direction for it. The result 0 is the same as for a cancelled dialog.
  if (!(c > 0.0) || r < c / 2.0) {
    char text[128];
    std::snprintf(text, sizeof text, "Radius is too small (Chord: %g, Raius: %g)", c / scale, r / scale);
    ui::ShowMessageBox(MainWindow, "Arc Radius", text, ui::BoxOk, ui::IconInfo);
    return 0;
  }
  // u runs along the chord and n is square to it. For a chord running to the right n points down
  // the screen, as y grows downwards.
  const double ux = ex / c, uy = ey / c, nx = -uy, ny = ux;
  // Height of the shorter arc over its chord: with r = 5 and c = 8 it is 5 - sqrt(25 - 16) = 2.
  // The fmax keeps rounding from taking the root of a tiny negative number when the radius is just
  // half the chord.
  const double s = r - std::sqrt(std::fmax(0.0, r * r - c * c / 4.0));
  // The longer arc rises 2r - s on the same side, and "upper" turns to the other side. For a chord
  // from (0, 0) to (8, 0) and r = 5 the middle is (4, 2), or (4, 8) when big, (4, -2) when upper
  // and (4, -8) when both.
  const double f = !big && !upper ? s : big && !upper ? 2.0 * r - s : !big && upper ? -s : -(2.0 * r - s);
  point[0] = static_cast<float>(start[0] + c / 2.0 * ux + f * nx);
  point[1] = static_cast<float>(start[1] + c / 2.0 * uy + f * ny);
  return 1;
}

// ---- Circles ----------------------------------------------------------------------------------

namespace {

// The circle band about a centre; typedCentre: "K" asks a centre (result 1), else a radius
// (result 0). A click gives result `clicked` with the radius (and the press point).
int CircleLoop(int window, float* cx, float* cy, float* radius, float* pointOut, int typedCentre, int clicked,
               int snapped, int everyMove, const char* terminated) {
  // The shared circle loop; its wrappers choose what K asks, the result of a click, grid snapping
  // and whether small moves are skipped. Giving up returns 2 in each of them.
  Band b = Begin(window);
  // The centre is copied, so the figure can still be erased where it was drawn while cx and cy
  // receive a typed centre.
  const double x = *cx, y = *cy;
  Note(2, x, y);
  double px = x, py = y;
  auto figure = [&]() {
    const double r = Dist(x, y, px, py);
    Line(x, y, px, py);
    // Below one pixel the radius would be cut to 0, so just the line to the pointer is drawn.
    if (r >= 1.0) Circle(x, y, r);
  };
  Cross(x, y);
  figure();
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      figure();
      Cross(x, y);
      Suspend(b);
      int ok;
      if (typedCentre) {
        float tx, ty;
        ok = AskCircleCentrePixels(&tx, &ty);
        if (ok) *cx = tx, *cy = ty;
      } else {
        ok = AskCircleRadius(radius);
      }
      End(b);
      if (!ok) return 2;
      // A typed centre comes back without a radius; the caller still has to obtain one, for
      // instance with CircleRadiusBand.
      return typedCentre ? 1 : 0;
    }
    if (e.Kind == LocatorMove) {
      float q[2] = {static_cast<float>(e.X), static_cast<float>(e.Y)};
      if (snapped) Snap(e.X, e.Y, q);
      if (!everyMove && WithinPickTolerance(T(q[0]), T(q[1]), T(px), T(py))) continue;
      figure();
      px = q[0], py = q[1];
      figure();
      Show();
      continue;
    }
    if (IsLeft(e)) {
      figure();
      Cross(x, y);
      float q[2] = {static_cast<float>(e.X), static_cast<float>(e.Y)};
      // The radius is measured to the snapped point, not to the pointer: from centre (100, 100) to
      // a snapped (130, 140) it is 50.
      if (snapped) Snap(e.X, e.Y, q);
      *radius = static_cast<float>(Dist(x, y, q[0], q[1]));
      if (pointOut) pointOut[0] = q[0], pointOut[1] = q[1];
      End(b);
      return clicked;
    }
    if (IsRight(e)) {
      figure();
      Cross(x, y);
      End(b);
      if (terminated) Terminated(terminated);
      return 2;
    }
  }
}

}  // namespace

// Here 0 means a complete circle from a click and 1 a newly typed centre. In the radius bands
// below the numbers are the other way round: 1 is a click and 0 a typed radius.
int CircleBand(int window, float* cx, float* cy, float* radius) {
  return CircleLoop(window, cx, cy, radius, nullptr, 1, 0, 1, 0, "The Circle is terminated.");
}

int CircleRadiusBand(int window, double cx, double cy, float* radius) {
  float x = static_cast<float>(cx), y = static_cast<float>(cy);
  return CircleLoop(window, &x, &y, radius, nullptr, 0, 1, 1, 0, nullptr);
}

// Uses the raw pointer and redraws on each move, unlike CircleRadiusBand, which snaps to the grid.
int DragCircleRadius(int window, double cx, double cy, float* radius) {
  float x = static_cast<float>(cx), y = static_cast<float>(cy);
  return CircleLoop(window, &x, &y, radius, nullptr, 0, 1, 0, 1, nullptr);
}

int DragCircleRadiusPoint(int window, double cx, double cy, float* radius, float* point) {
  float x = static_cast<float>(cx), y = static_cast<float>(cy);
  return CircleLoop(window, &x, &y, radius, point, 0, 1, 0, 1, nullptr);
}

int DragArcSector(int window, double cx, double cy, float* start, float* end) {
  // Two circle bands about the same centre give the two directions of the sector. The radii are
  // discarded, so start and end are the pressed pixels and may lie at different distances from the
  // centre. Start may already be written when the second band is given up and 0 is returned.
  float radius = 0.0f;
  float x = static_cast<float>(cx), y = static_cast<float>(cy);
  const int r1 = CircleLoop(window, &x, &y, &radius, start, 0, 1, 0, 1, nullptr);
  if (r1 == 0) return 0;   // a typed radius is not a sector
  if (r1 == 2) return 0;
  const int r2 = CircleLoop(window, &x, &y, &radius, end, 0, 1, 0, 1, nullptr);
  if (r2 == 1) return 1;
  return 0;
}

// ---- Rectangles and polygons ---------------------------------------------------------------

namespace {

int RectangleLoop(int window, float* x0, float* y0, float* x1, float* y1, int fromTyped) {
  // With fromTyped 0, a click completes the rectangle with result 0, while a typed corner replaces
  // the first one and returns 1 with no second corner yet. With fromTyped 1, a click and a typed
  // corner both give the second corner and return 1.
  Band b = Begin(window);
  const double ax = *x0, ay = *y0;
  Note(14, ax, ay);
  double px = ax, py = ay;
  Rect(ax, ay, px, py);
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      Rect(ax, ay, px, py);
      Suspend(b);
      float tx, ty;
      const int ok = AskKeyPointPixels(&tx, &ty);
      End(b);
      if (!ok) return 2;
      if (!fromTyped) {
        *x0 = tx, *y0 = ty;
        return 1;
      }
      *x1 = tx, *y1 = ty;
      // End has restored copy mode by now, so this rectangle stays on the window instead of being
      // a band, and the capture that follows keeps it in the back buffer.
      DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
      Rect(ax, ay, tx, ty);
      CaptureToBackBuffer();
      return 1;
    }
    if (e.Kind == LocatorMove) {
      if (std::abs(e.X - T(px)) <= 2 && std::abs(e.Y - T(py)) <= 2) continue;
      Rect(ax, ay, px, py);
      px = e.X, py = e.Y;
      Rect(ax, ay, px, py);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      Rect(ax, ay, px, py);
      float q[2];
      // The opposite corner is snapped, while the band followed the raw pointer. The corners are
      // not sorted: x1 may be smaller than x0.
      Snap(e.X, e.Y, q);
      *x1 = q[0], *y1 = q[1];
      End(b);
      return fromTyped ? 1 : 0;
    }
    if (IsRight(e)) {
      Rect(ax, ay, px, py);
      End(b);
      if (!fromTyped) Terminated("The Rectangle is terminated.");
      return 2;
    }
  }
}

int PolygonLoop(int window, int n, float* cx, float* cy, float (*corners)[2], int fromTyped) {
  Band b = Begin(window);
  const double x = *cx, y = *cy;
  Note(4, x, y);
  // Holds the corners on show, so the same figure can be drawn again to erase it. The callers
  // limit n to the size of this array.
  float c[SketchPolygonLimit][2];
  double px = x + 1.0, py = y;
  // No polygon exists until the first move. Without this flag the first erase would draw from
  // corners that have not been set.
  int drawn = 0;
  auto figure = [&]() {
    if (!drawn) return;
    PolygonFigure(n, x, y, c);
  };
  auto place = [&](double qx, double qy) {
    RegularPolygonCorners(n, x, y, qx, qy, c);
    drawn = 1;
  };
  Cross(x, y);
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      figure();
      Cross(x, y);
      Suspend(b);
      float tx, ty;
      const int ok = AskKeyPointPixels(&tx, &ty);
      End(b);
      if (!ok) return 2;
      // A typed point is the new centre on the first pass and the first corner on the second.
      // After result 1 from the first pass the caller goes on with PolygonBandFromTypedCentre.
      if (!fromTyped) {
        *cx = tx, *cy = ty;
        return 1;
      }
      RegularPolygonCorners(n, x, y, tx, ty, corners);
      return 1;
    }
    if (e.Kind == LocatorMove) {
      float q[2];
      Snap(e.X, e.Y, q);
      if (drawn && WithinPickTolerance(T(q[0]), T(q[1]), T(px), T(py))) continue;
      figure();
      px = q[0], py = q[1];
      place(px, py);
      figure();
      Show();
      continue;
    }
    if (IsLeft(e)) {
      figure();
      Cross(x, y);
      End(b);
      // After a typed centre, a press less than 4 pixels from it in both directions gives up. The
      // raw press is tested here, the snapped one below.
      if (fromTyped && std::abs(e.X - T(x)) < 4 && std::abs(e.Y - T(y)) < 4) return 2;
      float q[2];
      Snap(e.X, e.Y, q);
      // A corner snapped onto the centre would put all n corners on one point.
      if (std::fabs(q[0] - x) < 1e-3 && std::fabs(q[1] - y) < 1e-3) return 2;   // no size
      RegularPolygonCorners(n, x, y, q[0], q[1], corners);
      return 0;
    }
    if (IsRight(e)) {
      figure();
      Cross(x, y);
      End(b);
      ShowMessage(2);
      return 2;
    }
  }
}

}  // namespace

int RectangleBand(int window, float* x0, float* y0, float* x1, float* y1) {
  return RectangleLoop(window, x0, y0, x1, y1, 0);
}

int RectangleBandFromTypedCorner(int window, const float* first, float* second) {
  float x0 = first[0], y0 = first[1];
  return RectangleLoop(window, &x0, &y0, &second[0], &second[1], 1);
}

int PolygonBand(int window, int n, float* cx, float* cy, float (*corners)[2]) {
  // Checked before the loop because its corner buffer is fixed at the limit; a number outside 3 to
  // 32 gives the same result as giving up.
  if (n < 3 || n > SketchPolygonLimit) return 2;
  return PolygonLoop(window, n, cx, cy, corners, 0);
}

int PolygonBandFromTypedCentre(int window, int n, double cx, double cy, float (*corners)[2]) {
  if (n < 3 || n > SketchPolygonLimit) return 2;
  float x = static_cast<float>(cx), y = static_cast<float>(cy);
  const int r = PolygonLoop(window, n, &x, &y, corners, 1);
  return r;
}

// ---- The rotating axis --------------------------------------------------------------------

namespace {

int AxisLoop(int window, float* start, float* end, int second) {
  // With second 0, a typed point replaces the start and returns 1 without an end, so
  // AxisSecondPointBand has to follow. With second 1 the typed point is the end and the axis is
  // drawn in copy mode. A click gives the snapped end and returns 0 in both cases.
  Band b = Begin(window);
  const double sx = start[0], sy = start[1];
  Note(13, sx, sy);
  double px = sx, py = sy;
  Line(sx, sy, px, py);
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      Line(sx, sy, px, py);
      Suspend(b);
      float tx, ty;
      const int ok = AskKeyPointPixels(&tx, &ty);
      End(b);
      if (!ok) return 2;
      if (!second) {
        start[0] = tx, start[1] = ty;
        return 1;
      }
      end[0] = tx, end[1] = ty;
      DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
      Line(sx, sy, tx, ty);
      Show();
      return 1;
    }
    if (e.Kind == LocatorMove) {
      if (WithinPickTolerance(e.X, e.Y, T(px), T(py))) continue;
      Line(sx, sy, px, py);
      px = e.X, py = e.Y;
      Line(sx, sy, px, py);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      Line(sx, sy, px, py);
      Snap(e.X, e.Y, end);
      End(b);
      return 0;
    }
    if (IsRight(e)) {
      Line(sx, sy, px, py);
      End(b);
      return 2;
    }
  }
}

}  // namespace

int AxisBand(int window, float* start, float* end) { return AxisLoop(window, start, end, 0); }

int AxisSecondPointBand(int window, const float* start, float* end) {
  // The loop can write to its start, so the caller's constant point is passed as a copy.
  float s[2] = {start[0], start[1]};
  return AxisLoop(window, s, end, 1);
}

// ---- Two corners of a box (zoom box, screen image tools) -----------------------------------

int DragTwoPoints(int window, int* x1, int* y1, int* x2, int* y2) {
  int ax = 0, ay = 0;
  // The first corner is read before the band opens, because there is no figure to draw until it is
  // known.
  if (SketchClick(window, 1, &ax, &ay) != 1) return 2;
  LocatorEvent e;
  Band b = Begin(window);
  DeviceRoutineTable.DevSetColour(SchemeColourIndex);
  // Pixels stay whole numbers here and are not snapped. The corners come back in the order they
  // were clicked, so the second may lie to the left of or above the first.
  int px = ax, py = ay;
  Rect(ax, ay, px, py);
  Show();
  for (;;) {
    e = Next(window);
    if (e.Kind == LocatorMove) {
      if (std::abs(e.X - px) <= 2 && std::abs(e.Y - py) <= 2) continue;
      Rect(ax, ay, px, py);
      px = e.X, py = e.Y;
      Rect(ax, ay, px, py);
      Show();
      continue;
    }
    // Keys are ignored: both corners have to be clicked.
    if (e.Kind != LocatorPress) continue;
    Rect(ax, ay, px, py);
    // The band has a colour of its own, so the foreground colour is put back after the last erase
    // for whatever is drawn next.
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    End(b);
    if (IsRight(e)) return 2;
    *x1 = ax, *y1 = ay, *x2 = e.X, *y2 = e.Y;
    return 1;
  }
}

// ---- The picture editor's line tool -------------------------------------------------------

int ScreenDrawLine() {
  const int window = CurrentWindowIndex;
  int x = 0, y = 0;
  if (SketchClick(window, 1, &x, &y) != 1) return 0;
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  // The click becomes vertex 0. The arrays have the full record size because PolylineLoop stops by
  // that limit and not by a size passed to it.
  float points[SketchPolylineLimit][2] = {{static_cast<float>(x), static_cast<float>(y)}};
  float middles[SketchPolylineLimit][2] = {};
  int starts[SketchPolylineLimit] = {};
  int n = 1, m = 0;
  RubberBandLine(window, &n, &m, points, starts, middles, MarkColourIndex);
  ForeignPictureShown = 1;   // a hand-drawn line: no redraw of the view repeats it
  CaptureToBackBuffer();
  return 1;
}

// ---- Lines along a direction, tangent arcs, concentric arcs ------------------------------------

namespace {

// The end of a directed band for the pointer p: from s along the unit d with the pointer's
// distance, forward or back as the pointer lies.
void DirectedEnd(double sx, double sy, double ux, double uy, double px, double py, double* ex, double* ey) {
  // The length is the full distance to the pointer, not its projection on the direction, and (ux,
  // uy) must be a unit vector. From (0, 0) along (1, 0) a pointer at (-3, 4) gives length 5 and
  // the end (-5, 0).
  const double len = Dist(sx, sy, px, py);
  double sign = 1.0;
  // The x side decides between forward and back unless the direction is vertical; then y decides,
  // and a pointer level with the start counts as forward.
  if (ux != 0.0) {
    const double side = px - sx;
    sign = (ux > 0.0) == (side >= 0.0) ? 1.0 : -1.0;
  } else if ((py > sy && uy < 0.0) || (py < sy && uy > 0.0)) {
    sign = -1.0;
  }
  *ex = sx + sign * len * ux;
  *ey = sy + sign * len * uy;
}

// The band of a line along (ux, uy); `haveStart` 1 when points[0] already holds the start.
int DirectedLoop(int window, double ux, double uy, float (*points)[2], int haveStart) {
  Band b = Begin(window);
  // Stage 0 waits for the start and stage 1 stretches the line. TangentLineBand begins at stage 1
  // with points[0] already filled. The result is 0 when both points are set and -1 when the user
  // gave up.
  int stage = haveStart;
  double sx = points[0][0], sy = points[0][1], ex = sx, ey = sy;
  if (stage) {
    Note(5, sx, sy);
    Line(sx, sy, ex, ey);
    Show();
  }
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      if (stage) Line(sx, sy, ex, ey);
      Suspend(b);
      float tx, ty;
      const int ok = AskKeyPointPixels(&tx, &ty);
      if (!ok) {
        End(b);
        return -1;
      }
      if (stage) {
        // A typed end is taken as it was typed.
        End(b);
        points[0][0] = static_cast<float>(sx), points[0][1] = static_cast<float>(sy);
        points[1][0] = tx, points[1][1] = ty;
        return 0;
      }
      // The typed point was the start, so the loop goes on and needs the context again.
      Resume(b);
      sx = ex = tx, sy = ey = ty;
      stage = 1;
      Note(5, sx, sy);
      Line(sx, sy, ex, ey);
      Show();
      continue;
    }
    if (e.Kind == LocatorMove && stage) {
      double nx, ny;
      DirectedEnd(sx, sy, ux, uy, e.X, e.Y, &nx, &ny);
      if (WithinPickTolerance(T(nx), T(ny), T(ex), T(ey))) continue;
      Line(sx, sy, ex, ey);
      ex = nx, ey = ny;
      Line(sx, sy, ex, ey);
      Show();
      continue;
    }
    if (IsLeft(e)) {
      if (!stage) {
        // The start is the raw press, without a snap to the grid.
        sx = ex = e.X, sy = ey = e.Y;
        stage = 1;
        Note(5, sx, sy);
        Line(sx, sy, ex, ey);
        Show();
        continue;
      }
      Line(sx, sy, ex, ey);
      // The end is computed anew from the press, as the band may lag behind it by the pick
      // tolerance.
      DirectedEnd(sx, sy, ux, uy, e.X, e.Y, &ex, &ey);
      End(b);
      points[0][0] = static_cast<float>(sx), points[0][1] = static_cast<float>(sy);
      points[1][0] = static_cast<float>(ex), points[1][1] = static_cast<float>(ey);
      return 0;
    }
    if (IsRight(e)) {
      if (stage) Line(sx, sy, ex, ey);
      End(b);
      return -1;
    }
  }
}

// An arc through three points, or the chord when they make no circle.
void ArcOrChord(const float* s, const float* m, const float* e) {
  float cx, cy, r, a0, sw;
  // An arc with a radius of a million pixels or more is drawn as its chord. The choice depends on
  // the three points alone, so erasing repeats the same shape.
  if (ArcThroughThreePoints(s, m, e, &cx, &cy, &r, &a0, &sw) && r < 1e6f) Arc3(s, m, e);
  else Line(s[0], s[1], e[0], e[1]);
}

// ConcentricArcPoints keeps this from one pointer position to the next: 0 while the pointer is on
// the start's side, 1 after it went behind the centre through negative angles, 2 through positive
// ones. ConcentricArcBand resets it for each new arc.
int ConcentricSide = 0;   // which side of the centre the pointer came round (0, 1, 2)

}  // namespace

int DirectedLineBand(int window, double dx, double dy, float (*points)[2]) {
  return DirectedLoop(window, dx, dy, points, 0);
}

int TangentLineBand(int window, double dx, double dy, float (*points)[2]) {
  return DirectedLoop(window, dx, dy, points, 1);
}

int TangentArcMiddle(double tx, double ty, const float* start, const float* end, float* middle) {
  // Finds the middle of the arc that leaves start along the unit tangent (tx, ty) and ends at end.
  // Here a and b are the chord's parts along and across the tangent, and theta is the angle
  // between chord and tangent.
  const double ex = static_cast<double>(end[0]) - start[0], ey = static_cast<double>(end[1]) - start[1];
  const double a = ex * tx + ey * ty, b = ey * tx - ex * ty;
  double theta = 0.0;
  DirectionAngle(a, b, &theta);
  const double s = std::sin(theta);
  // Straight ahead (or back) no circle touches the tangent: the middle of the chord.
  if (std::fabs(s) < 1e-9) {
    middle[0] = static_cast<float>(start[0] + ex / 2.0);
    middle[1] = static_cast<float>(start[1] + ey / 2.0);
    return 1;
  }
  // Half the chord divided by the sine of that angle is the radius. With tangent (1, 0) and a
  // chord (10, 10), theta is 45 degrees and r is 10.
  const double r = std::fabs(std::sqrt(a * a + b * b) * 0.5 / s);
  double p, q;
  // The arc turns through twice theta, so its middle lies theta along it: p along the tangent and
  // q across it. In the example p = 7.07 and q = 2.93, a point 10 away from the arc's centre (0,
  // 10). For b below 0 the sine is negative and both signs are set to bend the arc to the other
  // side.
  if (b > 0.0) p = r * s, q = r - r * std::cos(theta);
  else p = -r * s, q = (std::cos(theta) - 1.0) * r;
  middle[0] = static_cast<float>(start[0] + p * tx - q * ty);
  middle[1] = static_cast<float>(start[1] + p * ty + q * tx);
  return 1;
}

int TangentArcBand(int window, const float* start, double tx, double ty, float* end, float* middle) {
  Band b = Begin(window);
  Note(3, start[0], start[1]);
  float cur[2] = {start[0], start[1]}, mid[2] = {start[0], start[1]};
  auto figure = [&]() {
    // Until the pointer leaves the start there is no arc to draw, just the cross.
    if (cur[0] != start[0] || cur[1] != start[1]) ArcOrChord(start, mid, cur);
    Cross(start[0], start[1]);
  };
  figure();
  Show();
  for (;;) {
    const LocatorEvent e = Next(window);
    if (IsKey(e, 'K')) {
      figure();
      Suspend(b);
      float x, y;
      const int ok = AskKeyPointPixels(&x, &y);
      End(b);
      if (!ok) return -1;
      end[0] = x, end[1] = y;
      TangentArcMiddle(tx, ty, start, end, middle);
      return 1;
    }
    if (e.Kind == LocatorMove) {
      float q[2];
      Snap(e.X, e.Y, q);
      if (WithinPickTolerance(T(q[0]), T(q[1]), T(cur[0]), T(cur[1]))) continue;
      // Erased before cur and mid change, since the figure is drawn from both.
      figure();
      cur[0] = q[0], cur[1] = q[1];
      TangentArcMiddle(tx, ty, start, cur, mid);
      figure();
      Show();
      continue;
    }
    if (IsLeft(e)) {
      figure();
      Snap(e.X, e.Y, end);
      TangentArcMiddle(tx, ty, start, end, middle);
      End(b);
      return 1;
    }
    if (IsRight(e)) {
      figure();
      End(b);
      return -1;
    }
  }
}

int ConcentricArcPoints(const float* pointer, const float* centre, double radius, const float* start, float* end,
                        float* middle) {
  // Works in a frame whose first axis runs from the centre to the start, so the start has angle 0
  // and phi is the turn from it. The pointer gives the direction alone; the end is placed at the
  // given radius.
  double ux = static_cast<double>(start[0]) - centre[0], uy = static_cast<double>(start[1]) - centre[1];
  const double len = std::sqrt(ux * ux + uy * uy);
  if (len > 0.0) ux /= len, uy /= len;
  else ux = 1.0, uy = 0.0;
  const double px = static_cast<double>(pointer[0]) - centre[0], py = static_cast<double>(pointer[1]) - centre[1];
  const double along = px * ux + py * uy, across = py * ux - px * uy;
  const double phi = std::atan2(across, along);
  auto at = [&](double a, float* out) {
    out[0] = static_cast<float>(centre[0] + radius * std::cos(a) * ux - radius * std::sin(a) * uy);
    out[1] = static_cast<float>(centre[1] + radius * std::cos(a) * uy + radius * std::sin(a) * ux);
  };
  at(phi, end);
  // Behind the centre the middle stays, so the arc grows past a half circle the same way round.
  if (across < 0.0 && ConcentricSide != 2) {
    ConcentricSide = along <= 0.0 ? 1 : 0;
    at(phi / 2.0, middle);
  } else if (across > 0.0 && ConcentricSide != 1) {
    ConcentricSide = along > 0.0 ? 0 : 2;
    at(phi / 2.0, middle);
  }
  return 1;
}

int ConcentricArcBand(int window, double, double, double, double cx, double cy, double radius, double sx, double sy,
                      float* end, float* middle) {
  Band b = Begin(window);
  const float centre[2] = {static_cast<float>(cx), static_cast<float>(cy)};
  const float start[2] = {static_cast<float>(sx), static_cast<float>(sy)};
  Note(7, cx, cy);
  // Without this reset a new arc could keep the side of the one before and refuse to turn the
  // other way.
  ConcentricSide = 0;
  float e2[2] = {start[0], start[1]}, m2[2] = {start[0], start[1]};
  auto figure = [&]() {
    if (e2[0] != start[0] || e2[1] != start[1]) ArcOrChord(start, m2, e2);
  };
  for (;;) {
    const LocatorEvent e = Next(window);
    if (e.Kind == LocatorMove) {
      figure();
      const float p[2] = {static_cast<float>(e.X), static_cast<float>(e.Y)};
      // No move is skipped by a tolerance, so the side is updated from each position the queue
      // delivers.
      ConcentricArcPoints(p, centre, radius, start, e2, m2);
      figure();
      Show();
      continue;
    }
    if (IsLeft(e)) {
      figure();
      const float p[2] = {static_cast<float>(e.X), static_cast<float>(e.Y)};
      ConcentricArcPoints(p, centre, radius, start, e2, m2);
      // The caller's points are written at the click alone; giving up returns 2 and leaves them as
      // they were.
      end[0] = e2[0], end[1] = e2[1];
      middle[0] = m2[0], middle[1] = m2[1];
      End(b);
      return 1;
    }
    if (IsRight(e)) {
      figure();
      End(b);
      return 2;
    }
  }
}
