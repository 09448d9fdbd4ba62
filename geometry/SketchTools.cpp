// The drawing tools of the SKETCH panel: "Polyline", "Line", "Circle", "Arc", "Rectangle",
// "Regular Polygon" and "Axis_line". Each call either finds no click yet and returns, or takes
// one figure through its rubber band, checks it, logs it, builds it and prints its message.
// See Sketch.h.
#include "geometry/Sketch.h"

#include <cmath>
#include <cstring>

#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "results/Animation.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Pending.h"
#include "shell/UnitSystems.h"

namespace {

int PolylineShown = 0, CircleShown = 0, ArcShown = 0, RectangleShown = 0, PolygonShown = 0, AxisShownHints = 0;
int PolygonEdges = 0;   // the edge count asked for the current figure, 0 none yet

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
    if (r < 0) PickState = -2;
    return r;
  }
  SnapPixelToGrid(x, y, &p[0], &p[1]);
  RefreshWindowDC();
  BeginCoordinateViewer();
  return 1;
}

int Cancelled() {
  EndCoordinateViewer();
  CaptureToBackBuffer();
  PickState = -2;
  RefreshSketch();
  return 0;
}

int Refused(const char* text) {
  EndCoordinateViewer();
  PickState = -2;
  RefreshSketch();
  PrintMessage(text);
  return 0;
}

int Done(const char* text) {
  EndCoordinateViewer();
  CaptureToBackBuffer();
  RefreshSketch();
  PrintMessage(text);
  return 1;
}

int TooClose(const float* a, const float* b) {
  return std::fabs(static_cast<double>(a[0]) - b[0]) < 4.0 && std::fabs(static_cast<double>(a[1]) - b[1]) < 4.0;
}

// A polyline (or line) record of kind 1 and its profile; 0 when the tables had no room.
int LogPolyline(int n, int m, const float (*points)[2], const int* starts, const float (*middles)[2]) {
  if (!AddPolylineProfile(n, m, points, starts, middles)) return 0;
  if (SketchLogRecord* r = NextSketchLogRecord()) {
    r->Kind = 1;
    r->PointCount = n;
    r->ArcCount = m;
    std::memcpy(r->Points, points, sizeof(float) * 2 * static_cast<size_t>(n));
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
  PolylineBand(CurrentWindowIndex, &n, &m, points, starts, middles);
  DrawingInProgress = 0;
  PickState = -2;
  if (n < 2) return Cancelled();
  if (!LogPolyline(n, m, points, starts, middles)) return Refused("The polyline is not added.");
  return Done("Polyline is done.");
}

int SketchLine() {
  float points[SketchPolylineLimit][2] = {};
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
    if (!LineSecondPoint(CurrentWindowIndex, &n, &m, points, nullptr, nullptr) || n < 2) return Cancelled();
  }
  if (!LogPolyline(2, 0, points, nullptr, nullptr)) return Refused("The line is not added.");
  return Done("Line is done.");
}

int SketchCircle() {
  Introduce(&CircleShown, 0, 15, 14, 13);
  float c[2];
  if (FirstClick(0, c) != 1) return 0;
  float radius = 0.0f;
  int r = CircleBand(CurrentWindowIndex, &c[0], &c[1], &radius);
  if (r == 1) r = CircleRadiusBand(CurrentWindowIndex, c[0], c[1], &radius) == 2 ? 2 : 0;
  if (r == 2) {
    CircleShown = 0;
    return Cancelled();
  }
  if (!(std::trunc(radius) >= 4.0f)) {
    CircleShown = 0;
    return Refused("Circle is not defined, because the radius is too small");
  }
  if (!AddCircle(c[0], c[1], radius)) return Refused("The circle is not added.");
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
  if (r == 1) {
    s[0] = e[0], s[1] = e[1];
    r = WaitPointOrKey(CurrentWindowIndex, e) == 2 ? 2 : 0;
  }
  if (r == 2) {
    ArcShown = 0;
    return Cancelled();
  }
  float mid[2];
  const int t = ArcThirdPointBand(CurrentWindowIndex, s, e, mid);
  if (t == 0 || t == 2) {
    ArcShown = 0;
    return Cancelled();
  }
  if (TooClose(s, e) || !AddArc3Points(s, mid, e)) {
    ArcShown = 0;
    return Refused("Arc is not defined, because the radius is too small");
  }
  if (SketchLogRecord* rec = NextSketchLogRecord()) {
    rec->Kind = 3;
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
  int r = RectangleBand(CurrentWindowIndex, &a[0], &a[1], &b[0], &b[1]);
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
  if (PolygonEdges == 0) {
    int n = 0;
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
    PolygonEdges = 0;
    PickState = -2;
    return 0;
  }
  float corners[SketchPolygonLimit][2];
  int r = PolygonBand(CurrentWindowIndex, n, &c[0], &c[1], corners);
  if (r == 1) r = PolygonBandFromTypedCentre(CurrentWindowIndex, n, c[0], c[1], corners) == 2 ? 2 : 0;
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
  RotationAxis[0][0] = s[0], RotationAxis[0][1] = s[1], RotationAxis[0][2] = 0.0f;
  RotationAxis[1][0] = e[0], RotationAxis[1][1] = e[1], RotationAxis[1][2] = 0.0f;
  AxisShown = 1;
  return Done("The rotating axis is defined. Success!");
}
