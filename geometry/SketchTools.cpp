// The tools of the SKETCH panel: the drawing tools ("Polyline", "Line", "Circle", "Arc",
// "Rectangle", "Regular Polygon", "Axis_line"), the tools that build on picked curves
// ("Parallel Line", "Perpendicular Line", "Tangent Line", "Tangent Arc", "Concentric Circle",
// "Concentric Arc") and the editing tools ("Fillet", "Intersect", "Delete", "Modify KPT",
// "Merge KPT", "PickBoundary"). Each call either finds no click yet and returns, or takes one
// figure through its rubber band, checks it, logs it, builds it and prints its message.
// See Sketch.h.
#include "geometry/Sketch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/VectorMath.h"
#include "platform/ui/ui.h"
#include "results/Animation.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Pending.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

namespace {

// Each flag becomes 1 once its tool has printed its hints, so that repeated calls while waiting
// for a click don't print them again. ResetSketchTools clears them all; the circle and arc tools
// also clear their own on some failures, which brings the hints back on the next call.
int PolylineShown = 0, CircleShown = 0, ArcShown = 0, RectangleShown = 0, PolygonShown = 0, AxisShownHints = 0;
int PolygonEdges = 0;   // the edge count asked for the current figure, 0 none yet

// Does nothing once *flag is set. Otherwise it optionally clears the screen, shows the hints in
// argument order and drops the current selection.
void Introduce(int* flag, int blank, int h1, int h2, int h3) {
  if (*flag) return;
  if (blank) ClearScreen();
  ShowHint(h1);
  ShowHint(h2);
  ShowHint(h3);
  ClearSelection();
  *flag = 1;
}

// The first click of a figure, snapped: 1 taken, 0 none yet, -1 cancelled.
int FirstClick(int wait, float* p) {
  int x = 0, y = 0;
  const int r = SketchClick(CurrentWindowIndex, wait, &x, &y);
  if (r != 1) {
    // Only a cancel sets PickState; with no click yet it is left alone, so the caller can simply
    // return and be called again.
    if (r < 0) PickState = -2;
    return r;
  }
  SnapPixelToGrid(x, y, &p[0], &p[1]);
  RefreshWindowDC();
  // From here the coordinate viewer is running, so every later exit of a tool has to go through
  // Cancelled, Refused or Done, which end it.
  BeginCoordinateViewer();
  return 1;
}

// The exit for a figure given up after the viewer was started: it prints no message and returns 0.
int Cancelled() {
  EndCoordinateViewer();
  CaptureToBackBuffer();
  PickState = -2;
  RefreshSketch();
  return 0;
}

// Like Cancelled but with a message, and without the capture to the back buffer.
int Refused(const char* text) {
  EndCoordinateViewer();
  PickState = -2;
  RefreshSketch();
  PrintMessage(text);
  return 0;
}

// The successful exit. It leaves PickState as it is, so a tool that wants -2 after success must
// set it before calling this.
int Done(const char* text) {
  EndCoordinateViewer();
  CaptureToBackBuffer();
  RefreshSketch();
  PrintMessage(text);
  return 1;
}

// Both differences must be under 4 pixels, so this tests a box and not a distance: (0,0) and (3,3)
// are too close, while (0,0) and (4,0) are not.
int TooClose(const float* a, const float* b) {
  return std::fabs(static_cast<double>(a[0]) - b[0]) < 4.0 && std::fabs(static_cast<double>(a[1]) - b[1]) < 4.0;
}

// A polyline (or line) record of kind 1 and its profile; 0 when the tables had no room.
int LogPolyline(int n, int m, const float (*points)[2], const int* starts, const float (*middles)[2]) {
  // The geometry is built first, so a profile that was refused never leaves a log record behind.
  if (!AddPolylineProfile(n, m, points, starts, middles)) return 0;
  // Without a free record the profile still stands and the result is still 1; only the log entry
  // is left out.
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 1;
    r->PointCount = n;
    r->ArcCount = m;
    std::memcpy(r->Points, points, sizeof(float) * 2 * static_cast<size_t>(n));
    // With no arcs, middles and starts are not touched here, which lets SketchLine pass null for
    // both.
    if (m > 0) {
      std::memcpy(r->ArcMiddles, middles, sizeof(float) * 2 * static_cast<size_t>(m));
      std::memcpy(r->ArcStarts, starts, sizeof(int) * static_cast<size_t>(m));
    }
    AppendSketchLogRecord();
  }
  return 1;
}

}  // namespace

int SketchPolyline() {
  if (!PolylineShown) {
    Introduce(&PolylineShown, 1, 9, 8, 7);
    PickState = -2;
  }
  // Set for the whole time the polyline is being drawn; every return below this point must clear
  // it again.
  DrawingInProgress = 1;
  float points[SketchPolylineLimit][2] = {};
  float middles[SketchPolylineLimit][2] = {};
  int starts[SketchPolylineLimit] = {};
  const int first = FirstClick(1, points[0]);
  if (first != 1) {
    DrawingInProgress = 0;
    PickState = -2;
    return 0;
  }
  float p[2] = {points[0][0], points[0][1]};
  int n = 1, m = 0;
  // LineBand returns -1 for a cancel and 0 when p is the second point. Any other result means that
  // p replaces the first point, so n stays 1 and the band below has to supply the rest.
  const int r = LineBand(CurrentWindowIndex, p);
  if (r == -1) {
    DrawingInProgress = 0;
    return Cancelled();
  }
  if (r == 0) {
    points[1][0] = p[0], points[1][1] = p[1];
    n = 2;
  } else {
    points[0][0] = p[0], points[0][1] = p[1];
  }
  // Both counts go in by pointer and are read back afterwards, so n and m describe the whole
  // figure only after this call.
  PolylineBand(CurrentWindowIndex, &n, &m, points, starts, middles);
  DrawingInProgress = 0;
  PickState = -2;
  // A single point has no segment, so it counts as a cancel and not as an error.
  if (n < 2) return Cancelled();
  if (!LogPolyline(n, m, points, starts, middles)) return Refused("The polyline is not added.");
  return Done("Polyline is done.");
}

int SketchLine() {
  float points[SketchPolylineLimit][2] = {};
  // Doesn't wait: until a click arrives the tool returns 0 and changes nothing.
  const int first = FirstClick(0, points[0]);
  if (first != 1) return 0;
  float p[2] = {points[0][0], points[0][1]};
  int n = 1, m = 0;
  const int r = LineBand(CurrentWindowIndex, p);
  if (r == -1) return Cancelled();
  if (r == 0) {
    points[1][0] = p[0], points[1][1] = p[1];
    n = 2;
  } else {
    points[0][0] = p[0], points[0][1] = p[1];
    // When p replaced the start, a second point is still needed; a failure here or a count below 2
    // gives the line up.
    if (!LineSecondPoint(CurrentWindowIndex, &n, &m, points, nullptr, nullptr) || n < 2) return Cancelled();
  }
  // The counts are fixed at two points and no arcs; n serves only for the check above.
  if (!LogPolyline(2, 0, points, nullptr, nullptr)) return Refused("The line is not added.");
  return Done("Line is done.");
}

int SketchCircle() {
  Introduce(&CircleShown, 0, 15, 14, 13);
  float c[2];
  if (FirstClick(0, c) != 1) return 0;
  float radius = 0.0f;
  // A result of 1 means that the centre is known but the radius is not, so a second band asks for
  // it from that centre. Afterwards r is 2 for a cancel and 0 for a usable circle when the second
  // band was needed.
  int r = CircleBand(CurrentWindowIndex, &c[0], &c[1], &radius);
  if (r == 1) r = CircleRadiusBand(CurrentWindowIndex, c[0], c[1], &radius) == 2 ? 2 : 0;
  if (r == 2) {
    CircleShown = 0;
    return Cancelled();
  }
  // The radius is cut to whole pixels before the test, so 3.9 is refused and 4.0 passes. Written
  // as a negation, the test also refuses a NaN radius.
  if (!(std::trunc(radius) >= 4.0f)) {
    CircleShown = 0;
    return Refused("Circle is not defined, because the radius is too small");
  }
  if (!AddCircle(c[0], c[1], radius)) return Refused("The circle is not added.");
  // Reached only after the circle is in the tables; a full log does not undo it.
  if (SketchLogRecord* rec = NextSketchLogRecord()) {
    rec->Kind = 2;
    rec->Circle[0] = c[0], rec->Circle[1] = c[1], rec->Circle[2] = radius;
    AppendSketchLogRecord();
  }
  return Done("The circle is done.");
}

int SketchArc() {
  Introduce(&ArcShown, 0, 12, 11, 10);
  float s[2];
  if (FirstClick(0, s) != 1) return 0;
  float e[2] = {s[0], s[1]};
  int r = ArcEndBand(CurrentWindowIndex, e);
  // As in the line tools, 1 means that the point returned is a new start. The end is then read
  // separately into e.
  if (r == 1) {
    s[0] = e[0], s[1] = e[1];
    r = WaitPointOrKey(CurrentWindowIndex, e) == 2 ? 2 : 0;
  }
  if (r == 2) {
    ArcShown = 0;
    return Cancelled();
  }
  float mid[2];
  // The third point fixes the curvature between s and e. Both 0 and 2 abandon the arc.
  const int t = ArcThirdPointBand(CurrentWindowIndex, s, e, mid);
  if (t == 0 || t == 2) {
    ArcShown = 0;
    return Cancelled();
  }
  // The distance test comes first, so ends that nearly coincide never reach the tables. A failure
  // of AddArc3Points gives the same message.
  if (TooClose(s, e) || !AddArc3Points(s, mid, e)) {
    ArcShown = 0;
    return Refused("Arc is not defined, because the radius is too small");
  }
  if (SketchLogRecord* rec = NextSketchLogRecord()) {
    rec->Kind = 3;
    // The record holds start, end, middle, while AddArc3Points takes start, middle, end. Keep the
    // two orders apart when changing either.
    rec->Arc[0][0] = s[0], rec->Arc[0][1] = s[1];
    rec->Arc[1][0] = e[0], rec->Arc[1][1] = e[1];
    rec->Arc[2][0] = mid[0], rec->Arc[2][1] = mid[1];
    AppendSketchLogRecord();
  }
  return Done("The arc is done.");
}

int SketchRectangle() {
  Introduce(&RectangleShown, 0, 18, 17, 16);
  float a[2];
  if (FirstClick(0, a) != 1) return 0;
  float b[2] = {a[0], a[1]};
  // Both corners are passed by pointer, so the first one may also come back changed.
  int r = RectangleBand(CurrentWindowIndex, &a[0], &a[1], &b[0], &b[1]);
  // This function reports success as 1, unlike the radius and centre bands where 2 is the cancel,
  // so its result is turned into the 0 or 2 tested below.
  if (r == 1) r = RectangleBandFromTypedCorner(CurrentWindowIndex, a, b) == 1 ? 0 : 2;
  if (r == 2) return Cancelled();
  // A rectangle without width or height would be lines of no length.
  if (std::fabs(static_cast<double>(a[0]) - b[0]) < 1.0 || std::fabs(static_cast<double>(a[1]) - b[1]) < 1.0)
    return Refused("The rectangle is not defined, because two corners are on one line");
  if (!AddRectangle(a[0], a[1], b[0], b[1])) return Refused("The rectangle is not added.");
  if (SketchLogRecord* rec = NextSketchLogRecord()) {
    rec->Kind = 14;
    rec->Rectangle[0] = a[0], rec->Rectangle[1] = a[1], rec->Rectangle[2] = b[0], rec->Rectangle[3] = b[1];
    AppendSketchLogRecord();
  }
  return Done("The rectangle is done.");
}

int SketchRegularPolygon() {
  Introduce(&PolygonShown, 0, 21, 20, 19);
  // The edge count is settled before the first click because the band needs it to draw the
  // corners.
  if (PolygonEdges == 0) {
    int n = 0;
    // Set only around the question and put back to 0 before the answer is checked, so a refusal
    // cannot leave it set.
    PromptListKind = 1005;
    const int ok = GetIntArg(&n, 6, 3, SketchPolygonLimit, "Number of edges of regular polygon ", 1);
    PromptListKind = 0;
    if (!ok) {
      PickState = -2;
      return 0;
    }
    PolygonEdges = n;
  }
  const int n = PolygonEdges;
  float c[2];
  if (FirstClick(1, c) != 1) {
    // Without a centre the count is forgotten too, and the next call asks for it again.
    PolygonEdges = 0;
    PickState = -2;
    return 0;
  }
  // Room for SketchPolygonLimit corners, so n must never be larger than that.
  float corners[SketchPolygonLimit][2];
  int r = PolygonBand(CurrentWindowIndex, n, &c[0], &c[1], corners);
  if (r == 1) r = PolygonBandFromTypedCentre(CurrentWindowIndex, n, c[0], c[1], corners) == 2 ? 2 : 0;
  // Cleared before the outcome is looked at, so cancelled, refused and finished polygons all make
  // the next call ask for a new count.
  PolygonEdges = 0;
  if (r == 2) return Cancelled();
  PickState = -2;
  if (!AddClosedPolygon(n, corners)) return Refused("The polygon is not added.");
  if (SketchLogRecord* rec = NextSketchLogRecord()) {
    rec->Kind = 4;
    rec->CornerCount = n;
    std::memcpy(rec->Corners, corners, sizeof(float) * 2 * static_cast<size_t>(n));
    AppendSketchLogRecord();
  }
  return Done("Regular polygon is done. Success.");
}

int SketchAxisLine() {
  Introduce(&AxisShownHints, 1, 48, 47, 46);
  float s[2];
  if (FirstClick(1, s) != 1) {
    PickState = -2;
    return 0;
  }
  float e[2] = {s[0], s[1]};
  int r = AxisBand(CurrentWindowIndex, s, e);
  if (r == 1) r = AxisSecondPointBand(CurrentWindowIndex, s, e) == 2 ? 2 : 0;
  if (r == 2) return Cancelled();
  PickState = -2;
  if (TooClose(s, e)) return Refused("Axis is not defined, because the two ends are too close");
  // The axis is kept in RotationAxis and not in the curve tables, and no log record is written. A
  // new axis replaces the old one; a cancelled or refused one leaves the old one in place, since
  // nothing is stored before the checks. Z is 0 because the axis lies in the sketch plane.
  RotationAxis[0][0] = s[0], RotationAxis[0][1] = s[1], RotationAxis[0][2] = 0.0f;
  RotationAxis[1][0] = e[0], RotationAxis[1][1] = e[1], RotationAxis[1][2] = 0.0f;
  // Not the hint flag: that is AxisShownHints.
  AxisShown = 1;
  return Done("The rotating axis is defined. Success!");
}

// ---- Tools on picked curves ---------------------------------------------------------------

namespace {

// For the tangent, fillet, intersect, delete and modify tools the flag also guards the check that
// curves exist, so that check is made only until the hints have been shown. The parallel,
// perpendicular and concentric arc tools check on each call.
int ParallelShown = 0, PerpendicularShown = 0, TangentLineShown = 0, TangentArcShown = 0;
int ConcentricCircleShown = 0, ConcentricArcShown = 0, FilletShown = 0, IntersectShown = 0;
int DeleteShown = 0, ModifyShown = 0;

// A precondition box: the tool ends, nothing changes.
int Box(const char* caption, const char* text) {
  PickState = -2;
  ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
  // Returns 1 although nothing was built, the same value as a finished figure.
  return 1;
}

// A pick click in the graphics window, where it was: 1 taken, 0 none yet, -1 the right button.
int PickClick(int wait, int* x, int* y) {
  const int r = SketchClick(CurrentWindowIndex, wait, x, y);
  if (r < 0) PickState = -2;
  return r;
}

// The tool ends without a figure.
int Ends() {
  // Does not end the coordinate viewer, so it is only for exits before BeginCoordinateViewer;
  // after that use Cancelled or Refused.
  PickState = -2;
  RefreshSketch();
  return 0;
}

// Serves straight segments that differ only in the kind they are logged under. As in LogPolyline,
// a missing log record does not count as a failure.
int LogTwoPoints(int kind, const float (*p)[2]) {
  if (!AddPolylineProfile(2, 0, p, nullptr, nullptr)) return 0;
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = kind;
    r->PointCount = 2;
    r->ArcCount = 0;
    std::memcpy(r->Points, p, sizeof(float) * 4);
    AppendSketchLogRecord();
  }
  return 1;
}

// Arguments come as start, end, middle, the order of the record; the middle moves to second place
// for AddArc3Points.
int LogArc(int kind, const float* s, const float* e, const float* m) {
  if (!AddArc3Points(s, m, e)) return 0;
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = kind;
    r->Arc[0][0] = s[0], r->Arc[0][1] = s[1];
    r->Arc[1][0] = e[0], r->Arc[1][1] = e[1];
    r->Arc[2][0] = m[0], r->Arc[2][1] = m[1];
    AppendSketchLogRecord();
  }
  return 1;
}

// A line at the click, else an arc: the curve or -1.
int PickLineOrArc(int x, int y) {
  float a = 0.0f, b = 0.0f;
  // Lines are tried first, so where a line and an arc are both within reach the line wins. The
  // direction or centre found on the way is thrown away.
  const int c = PickLineDirection(x, y, &a, &b);
  return c >= 0 ? c : PickArcCentre(x, y, &a, &b);
}

// Two curves picked one after the other; 0 when either pick found none or was cancelled.
int PickTwoCurves(int* a, int* b) {
  int x = 0, y = 0;
  // The first pick doesn't wait, so with no click yet the tool returns and is tried again later.
  // The second one waits, because the first curve is held only by the caller's variables and would
  // be lost on return.
  if (PickClick(0, &x, &y) != 1) return 0;
  *a = PickLineOrArc(x, y);
  if (*a < 0) return Ends();
  if (PickClick(1, &x, &y) != 1) return Ends();
  *b = PickLineOrArc(x, y);
  if (*b < 0) return Ends();
  return 1;
}

// The common body of the parallel and perpendicular tools: the picked edge gives a direction,
// along it or normal to it, and the band may place the line only with that direction.
int DirectedLineTool(int kind, int normal, const char* done) {
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  float dx = 0.0f, dy = 0.0f;
  const int c = normal ? PickEdgeNormal(x, y, &dx, &dy) : PickEdgeDirection(x, y, &dx, &dy);
  // A click that hits no edge leaves PickState alone, unlike the tools that leave through Ends.
  if (c < 0) return 0;
  RefreshWindowDC();
  BeginCoordinateViewer();
  float p[2][2] = {};
  // Here 0 is the successful result.
  if (DirectedLineBand(CurrentWindowIndex, dx, dy, p) != 0) return Cancelled();
  if (TooClose(p[0], p[1])) return Refused("Line is not defined, because the two ends are too close");
  if (!LogTwoPoints(kind, p)) return Refused("The line is not added.");
  return Done(done);
}

void MarkCircle(const KeyPointRecord& k, int r) {
  DeviceRoutineTable.DevCircle(TruncPixel(k.X), TruncPixel(k.Y), r);
}

// The key points "Modify KPT" can move: ends and middles as small circles, circle centres as
// crosses, in colour 4.
void MarkKeyPoints() {
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(4);
  // Key point numbers in a curve record are checked against the table before use, so a curve with
  // an unset point is still marked at its other points.
  auto valid = [](int k) { return k >= 0 && k < KeyPointCount; };
  for (int i = 0; i < CurveCount; ++i) {
    const CurveRecord& c = CurveTable[i];
    if (c.Type == CurveTypeLine) {
      for (int k : {c.FirstKeyPoint, c.SecondKeyPoint})
        if (valid(k)) MarkCircle(KeyPointTable[k], 3);
    } else if (c.Type == CurveTypeArc) {
      for (int k : {c.ArcFirstEnd, c.ArcSecondEnd, c.ArcMiddle})
        if (valid(k)) MarkCircle(KeyPointTable[k], 3);
      // For an arc, FirstKeyPoint is compared with 2 and not used as a key point number; only arcs
      // with that value get a centre cross.
      if (c.FirstKeyPoint == 2 && valid(c.ArcCentre))
        DrawCrossMarker(TruncPixel(KeyPointTable[c.ArcCentre].X), TruncPixel(KeyPointTable[c.ArcCentre].Y));
    }
  }
  // The colour goes back to the foreground while the device context is still held, so later
  // drawing does not inherit colour 4.
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  ReleaseWindowDC(CurrentWindowIndex);
}

// Each crossing of the last intersection as a cross in a circle, in colour 4.
void MarkCrossings() {
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(4);
  for (int i = 0; i < IntersectionKeyPointCount; ++i) {
    const int k = IntersectionKeyPoints[i];
    if (k < 0 || k >= KeyPointCount) continue;
    const int x = TruncPixel(KeyPointTable[k].X), y = TruncPixel(KeyPointTable[k].Y);
    DrawCrossMarker(x, y);
    DeviceRoutineTable.DevCircle(x, y, 5);
  }
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  ReleaseWindowDC(CurrentWindowIndex);
  ShowWindowSurface();
}

// A point of the face sketched on (second table set), in sketch pixels.
int FacePoint(int k, float* out) {
  const GeometryTableSet& s = GeometrySnapshotTables;
  // The second table set may be absent, so its pointer is tested before the index.
  if (!s.KeyPointTable || k < 0 || k >= s.KeyPointCount) return 0;
  const float p[3] = {s.KeyPointTable[k].X, s.KeyPointTable[k].Y, s.KeyPointTable[k].Z};
  // Face points are stored in model coordinates, while sketch curves are in pixels, hence the
  // conversion.
  ModelToPixelXY(p, &out[0], &out[1]);
  return 1;
}

}  // namespace

int SketchParallelLine() {
  Introduce(&ParallelShown, 1, 30, 29, 28);
  if (!HasSketchCurves(12)) return Box("PARALLEL LINE", "No line to Parallel Line!");
  return DirectedLineTool(5, 0, "Parallel line is done.");
}

int SketchPerpendicularLine() {
  if (!HasSketchCurves(12)) return Box("PERPENDICULAR LINE", "No line to Perpendicular");
  Introduce(&PerpendicularShown, 1, 33, 32, 31);
  return DirectedLineTool(6, 1, "Perpendicular line is done.");
}

int SketchTangentLine() {
  if (!TangentLineShown) {
    if (!HasSketchCurves(0)) return Box("TANGENT LINE", "No curves to tangent to!");
    Introduce(&TangentLineShown, 1, 24, 23, 22);
  }
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  float px = 0, py = 0, dx = 0, dy = 0;
  int k = -1, end = 0, type = 0;
  // One pick yields the curve, the key point k, the curve type and the tangent direction at that
  // point; the type decides below how the line is built.
  const int curve = PickSketchPoint(x, y, &px, &py, &k, &end, &type, &dx, &dy);
  if (curve < 0 || k < 0) return Ends();
  RefreshWindowDC();
  BeginCoordinateViewer();
  float p[2][2] = {{px, py}, {px, py}};
  if (TangentLineBand(CurrentWindowIndex, dx, dy, p) != 0) return Cancelled();
  if (TooClose(p[0], p[1])) return Refused("Line is not defined, because the two ends are too close");
  // On an arc a new line is added and the arc is then split at the line's first key point, so that
  // the two share it.
  if (type == CurveTypeArc) {
    if (!AddPolylineProfile(2, 0, p, nullptr, nullptr)) return Refused("The line is not added.");
    // Relies on the new line being the last entry of CurveTable; nothing may add a curve between
    // the two calls.
    SplitArcAtKeyPoint(curve, CurveTable[CurveCount - 1].FirstKeyPoint);
  } else {
    // From the end of a line the line itself goes on: its end key point moves.
    SetKeyPointOrCircle(k, p[1][0], p[1][1], -1, 0, 0.0);
  }
  // Both cases are logged alike, as the two points of the line, even when an existing line was
  // only lengthened.
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 9;
    r->PointCount = 2;
    r->ArcCount = 0;
    std::memcpy(r->Points, p, sizeof p);
    AppendSketchLogRecord();
  }
  return Done("Tangent line is done.");
}

int SketchTangentArc() {
  if (!TangentArcShown) {
    if (!HasSketchCurves(0)) return Box("TANGENT LINE", "No curves to tangent to!");
    Introduce(&TangentArcShown, 1, 27, 26, 25);
  }
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  float px = 0, py = 0, dx = 0, dy = 0;
  int k = -1, end = 0, type = 0;
  if (PickSketchPoint(x, y, &px, &py, &k, &end, &type, &dx, &dy) < 0) return Ends();
  RefreshWindowDC();
  BeginCoordinateViewer();
  const float s[2] = {px, py};
  float e[2] = {px, py}, m[2] = {px, py};
  // Success is 1 here, whereas TangentLineBand reports it as 0.
  if (TangentArcBand(CurrentWindowIndex, s, dx, dy, e, m) != 1) return Cancelled();
  // Logged as kind 3, the same as an arc from SketchArc, since its three points describe it fully.
  if (TooClose(s, e) || !LogArc(3, s, e, m)) return Refused("Arc is not defined, because the radius is too small");
  return Done("Tangent arc is done.");
}

int SketchConcentricCircle() {
  Introduce(&ConcentricCircleShown, 1, 36, 35, 34);
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  float cx = 0, cy = 0;
  // The centre comes from an existing arc or from a point of the face, so this tool needs no check
  // for sketch curves first.
  if (PickArcCentreOrFacePoint(x, y, &cx, &cy) < 0) return Ends();
  RefreshWindowDC();
  BeginCoordinateViewer();
  float radius = 0.0f;
  if (CircleRadiusBand(CurrentWindowIndex, cx, cy, &radius) == 2) return Cancelled();
  // No lower limit, but a circle needs a radius.
  if (!(radius > 0.0f)) return Refused("Circle is not defined, because the radius is too small");
  if (!AddCircle(cx, cy, radius)) return Refused("The circle is not added.");
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 8;
    r->Circle[0] = cx, r->Circle[1] = cy, r->Circle[2] = radius;
    AppendSketchLogRecord();
  }
  return Done("The concentric circle is done.");
}

int SketchConcentricArc() {
  if (!HasSketchCurves(3)) return Box("CONCENTRIC ARC", "No an arc to Concentric");
  Introduce(&ConcentricArcShown, 1, 39, 38, 37);
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  float cx = 0, cy = 0;
  if (PickArcCentreOrFacePoint(x, y, &cx, &cy) < 0) return Ends();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  // The centre is marked before the next click, so the user sees what the arc will turn about.
  DrawCrossMarker(TruncPixel(cx), TruncPixel(cy));
  ReleaseWindowDC(CurrentWindowIndex);
  ShowWindowSurface();
  BeginCoordinateViewer();
  // SketchClick is called directly because the viewer is already running; FirstClick would start
  // it a second time. Anything but a click cancels.
  if (SketchClick(CurrentWindowIndex, 1, &x, &y) != 1) return Cancelled();
  float s[2];
  SnapPixelToGrid(x, y, &s[0], &s[1]);
  // The start point fixes the radius. With centre (100,100) and start (130,60), ux is 30, uy is
  // -40 and the radius is 50.
  const double ux = static_cast<double>(s[0]) - cx, uy = static_cast<double>(s[1]) - cy;
  const double radius = std::sqrt(ux * ux + uy * uy);
  double angle = 0.0;
  // Y is negated because pixel rows count downwards; in the example above the direction passed is
  // (30,40).
  DirectionAngle(ux, -uy, &angle);
  float e[2] = {s[0], s[1]}, m[2] = {s[0], s[1]};
  // Avoids dividing by zero when the start falls on the centre; the unit direction is then (0,0).
  const double len = radius > 0.0 ? radius : 1.0;
  if (ConcentricArcBand(CurrentWindowIndex, angle, ux / len, uy / len, cx, cy, radius, s[0], s[1], e, m) == 2)
    return Cancelled();
  if (TooClose(s, e) || !LogArc(7, s, e, m)) return Refused("Arc is not defined, because the radius is too small");
  return Done("The concentric arc is done.");
}

int SketchFilletCommand() {
  if (!FilletShown) {
    if (!HasSketchCurves(-1)) return Box("FILLET", "There are no curves to fillet!");
    Introduce(&FilletShown, 1, 51, 50, 49);
  }
  int a = -1, b = -1;
  if (!PickTwoCurves(&a, &b)) return 0;
  float radius = 0.0f;
  if (!AskFilletRadius(&radius)) return Ends();
  // FilletCurves may fail for the chosen curves and radius; then nothing is logged.
  if (!FilletCurves(a, b, radius)) return Ends();
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 22;
    r->FilletCurves[0] = a, r->FilletCurves[1] = b;
    r->FilletRadius = radius;
    r->FilletFlag = 1;
    AppendSketchLogRecord();
  }
  // The same steps as Done without ending the viewer, which the editing tools never start.
  CaptureToBackBuffer();
  RefreshSketch();
  PrintMessage("The Fillet is done.");
  return 1;
}

int SketchIntersect() {
  if (!IntersectShown) {
    if (!HasSketchCurves(-1)) return Box("INTERSECTION", "No curves to intersect!");
    Introduce(&IntersectShown, 1, 54, 53, 52);
  }
  int a = -1, b = -1;
  if (!PickTwoCurves(&a, &b)) return 0;
  if (!IntersectCurves(a, b)) return Ends();
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 18;
    // The curves are logged by their table numbers, in the order they were picked.
    r->CurveIndex = a;
    r->SecondIndex = b;
    AppendSketchLogRecord();
  }
  CaptureToBackBuffer();
  RefreshSketch();
  // Comes after RefreshSketch so that the marks are drawn on top of the refreshed picture.
  MarkCrossings();
  PrintMessage("The intersection is done.");
  return 1;
}

int SketchDelete() {
  if (!DeleteShown) {
    if (!HasSketchCurves(0)) return Box("DELETE", "No curves to delete!");
    Introduce(&DeleteShown, 1, 57, 56, 55);
  }
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  const int c = PickLineOrArc(x, y);
  if (c < 0) return Ends();
  DeleteSketchCurve(c);
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 30;
    // This is the number the curve had before the deletion, so it must not be used to look the
    // curve up afterwards.
    r->CurveIndex = c;
    AppendSketchLogRecord();
  }
  CaptureToBackBuffer();
  RefreshSketch();
  PrintMessage("The curve is deleted.");
  return 1;
}

int SketchModifyKeyPoint() {
  if (!ModifyShown) {
    if (!HasSketchCurves(0)) return Box("MODIFY", "No key points to modify!");
    Introduce(&ModifyShown, 1, 63, 62, 61);
  }
  // Runs on every call, before the click is looked for, so the marks are drawn again while the
  // tool waits.
  MarkKeyPoints();
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  int k = -1;
  // Stops at the first key point near the click, so where several lie together the lowest number
  // is taken.
  for (int i = 0; i < KeyPointCount && k < 0; ++i)
    if (NearPoint(TruncPixel(KeyPointTable[i].X), TruncPixel(KeyPointTable[i].Y), x, y)) k = i;
  if (k < 0) return Ends();
  float nx = 0, ny = 0, radius = 0;
  int curve = -1, mode = 0;
  if (!AskKeyPointChange(k, &nx, &ny, &curve, &mode, &radius)) return Ends();
  if (!SetKeyPointOrCircle(k, nx, ny, curve, mode, radius)) return Ends();
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    // Kind 23 borrows fields of other records: CurveIndex holds the key point, SecondIndex the
    // curve, CornerCount the mode and Circle[2] the radius. Whatever reads the record must follow
    // the same layout.
    r->Kind = 23;
    r->CurveIndex = k;
    r->Points[0][0] = nx, r->Points[0][1] = ny;
    r->CornerCount = mode;
    r->SecondIndex = curve;
    r->Circle[2] = radius;
    AppendSketchLogRecord();
  }
  CaptureToBackBuffer();
  RefreshSketch();
  PrintMessage("The key point is modified.");
  return 1;
}

int SketchMergeKeyPoints() {
  // Needs no click and writes no log record.
  const int n = MergeSketchKeyPoints();
  char text[80];
  std::snprintf(text, sizeof text, "The %d Key Points were merged.", n);
  PrintMessage(text);
  PickState = -2;
  return 1;
}

// Copies an edge of the face into the sketch as a new line or arc; the face itself is only read.
int SketchPickBoundary() {
  int x = 0, y = 0;
  if (PickClick(0, &x, &y) != 1) return 0;
  int curve = -1;
  if (PickFaceLineOrArcPoint(x, y, &curve) != 1 || curve < 0) return 0;
  const GeometryTableSet& s = GeometrySnapshotTables;
  // The curve number belongs to the second table set, not to CurveTable, so it is checked against
  // that set's own count.
  if (!s.CurveTable || curve >= s.CurveCount) return 0;
  const CurveRecord& c = s.CurveTable[curve];
  // Stays 0 for other curve types, when a point cannot be converted, or when the tables refuse the
  // copy.
  int built = 0;
  if (c.Type == CurveTypeLine) {
    float p[2][2];
    if (FacePoint(c.FirstKeyPoint, p[0]) && FacePoint(c.SecondKeyPoint, p[1])) built = LogTwoPoints(25, p);
  } else if (c.Type == CurveTypeArc) {
    float a[2], m[2], e[2];
    if (FacePoint(c.ArcFirstEnd, a) && FacePoint(c.ArcMiddle, m) && FacePoint(c.ArcSecondEnd, e))
      built = LogArc(3, a, e, m);
  }
  // Set whether or not a curve was built, so one hit on an edge ends the pick.
  PickState = -2;
  RefreshSketch();
  return built;
}

// Brings every tool back to its first call: hints appear again, the checks guarded by the flags
// run again, and the polygon tool asks for its edge count.
void ResetSketchTools() {
  PolylineShown = CircleShown = ArcShown = RectangleShown = PolygonShown = AxisShownHints = 0;
  PolygonEdges = 0;
  ParallelShown = PerpendicularShown = TangentLineShown = TangentArcShown = 0;
  ConcentricCircleShown = ConcentricArcShown = FilletShown = IntersectShown = 0;
  DeleteShown = ModifyShown = 0;
}
