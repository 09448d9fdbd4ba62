// Pickers of the sketcher: lines, arcs and end points of the live sketch (key point x and y
// truncated to pixels, no view matrix), lines and arcs of the face being sketched on (second
// table set, through the view matrix), and the blink that confirms a pick.
#include <cmath>

#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/ViewMatrix.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

// Finds the sketch or face curve under a pixel and returns its index with a direction, normal,
// centre or end point. The live sketch is searched first, in table order with the first hit
// winning; some pickers then fall back to the face in GeometrySnapshotTables, whose points pass
// through the view matrix. Lines are tested as segments, and arcs at their key points and then at
// points walked along the sweep. A hit in the live sketch is confirmed by a blink that draws the
// curve thicker and then pauses; a face hit is not.
int BlinkPauseMs = 200;

namespace {

// 1 / pi to eight digits; ArcWalkHit halves it to divide by 2 pi.
constexpr double InvPi = 0.31830988148145367;

int LiveKeyPoint(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }
int LiveCurve(int c) { return CurveTable && c >= 0 && c < CurveCount; }

// Sketch pixel of a live key point (x and y truncated).
int SketchPixel(int k, int* out) {
  if (!LiveKeyPoint(k)) return 0;
  out[0] = static_cast<int>(KeyPointTable[k].X);
  out[1] = static_cast<int>(KeyPointTable[k].Y);
  return 1;
}

// Points of an arc walk: angles start, start + step, ..., start + n x step with step = sweep / n
// and n = trunc(|r x sweep / (2 pi)|) (at least 1), tested with NearPoint about (cx, cy).
int ArcWalkHit(int x, int y, double cx, double cy, double r, double start, double sweep) {
  // Dividing the arc length by 2 pi puts the tested points a little over six pixels apart. Radius
  // 100 and sweep 1.6 give 160 / 6.283 = 25.46, so n = 25, and 26 points are tested 0.064 radians
  // apart.
  double nd = std::trunc(std::fabs(r * sweep * 0.5 * InvPi));
  // A radius or sweep that is not finite would make the conversion to int undefined, so it falls
  // back to one step. The upper cap bounds both the conversion and the loop.
  if (!std::isfinite(nd) || nd < 1.0) nd = 1.0;
  if (nd > 20000.0) nd = 20000.0;
  const int n = static_cast<int>(nd);
  const double step = sweep / n;
  // Starts one step early because the loop adds the step before testing; the first point tested is
  // then the start angle itself.
  double a = start - step;
  for (int i = 0; i <= n; ++i) {
    a += step;
    const int px = static_cast<int>(cx + std::cos(a) * r);
    // Pixel y grows downward, so the sine is subtracted and positive angles turn counter-clockwise
    // on the screen.
    const int py = static_cast<int>(cy - std::sin(a) * r);
    if (NearPoint(px, py, x, y)) return 1;
  }
  return 0;
}

int UnitVector(double dx, double dy, float* ox, float* oy) {
  const double len = std::sqrt(dx * dx + dy * dy);
  // Coinciding points give the direction (0, 0). The callers here ignore the result, so such a
  // line is still picked, with a zero direction.
  if (len <= 0.0) {
    *ox = 0.0f, *oy = 0.0f;
    return 0;
  }
  *ox = static_cast<float>(dx / len);
  *oy = static_cast<float>(dy / len);
  return 1;
}

// The face being sketched on, in the second table set; null when none.
const SurfaceRecord* SketchFace() {
  const GeometryTableSet& t = GeometrySnapshotTables;
  if (SketchBaseSurface < 0 || !t.SurfaceTable || SketchBaseSurface >= t.SurfaceCount)
    return nullptr;
  const SurfaceRecord* s = &t.SurfaceTable[SketchBaseSurface];
  // A face without boundary loops has nothing to pick and is treated like no face.
  return s->LoopCount > 0 ? s : nullptr;
}

// Calls f(curve) for every curve of the face's boundaries until it returns 1.
template <typename F>
int ForEachFaceCurve(const SurfaceRecord& s, F f) {
  const GeometryTableSet& t = GeometrySnapshotTables;
  // The counts are limited to the slots of the record, here and for the curves below, so that a
  // larger count cannot read past the arrays. Bad loop or curve indices are skipped and the walk
  // goes on.
  const int loops = s.LoopCount < SurfaceLoopSlots ? s.LoopCount : SurfaceLoopSlots;
  for (int l = 0; l < loops; ++l) {
    const int li = s.Loops[l];
    if (!t.LoopTable || li < 0 || li >= t.LoopCount) continue;
    const LoopRecord& loop = t.LoopTable[li];
    const int n = loop.CurveCount < LoopCurveSlots ? loop.CurveCount : LoopCurveSlots;
    for (int i = 0; i < n; ++i) {
      const int c = loop.Curves[i];
      if (!t.CurveTable || c < 0 || c >= t.CurveCount) continue;
      if (f(c)) return 1;
    }
  }
  return 0;
}

int FacePixel(int k, int* out) {
  const GeometryTableSet& t = GeometrySnapshotTables;
  if (!t.KeyPointTable || k < 0 || k >= t.KeyPointCount) return 0;
  const KeyPointRecord& r = t.KeyPointTable[k];
  const float p[3] = {r.X, r.Y, r.Z};
  return ViewToPixel(out, p);
}

}  // namespace

int HitSketchLine(int x, int y, int curve) {
  if (!LiveCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  int a[2], b[2];
  if (!SketchPixel(c.FirstKeyPoint, a) || !SketchPixel(c.SecondKeyPoint, b)) return 0;
  return NearSegment(a[0], a[1], b[0], b[1], x, y);
}

int HitSketchArc(int x, int y, int curve) {
  if (!LiveCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  // A click on the centre also picks the arc, as do both ends and the middle point. A point
  // missing from the table is skipped here, but without the centre there is no walk along the
  // sweep.
  for (int k : {c.ArcFirstEnd, c.ArcSecondEnd, c.ArcMiddle, c.ArcCentre}) {
    int p[2];
    if (SketchPixel(k, p) && NearPoint(p[0], p[1], x, y)) return 1;
  }
  int m[2];
  if (!SketchPixel(c.ArcCentre, m)) return 0;
  return ArcWalkHit(x, y, m[0], m[1], c.Radius, c.StartAngle, c.Angle);
}

int PickLineDirection(int x, int y, float* dx, float* dy) {
  for (int i = 0; CurveTable && i < CurveCount; ++i) {
    if (CurveTable[i].Type != CurveTypeLine || !HitSketchLine(x, y, i)) continue;
    // HitSketchLine succeeds only after both key points were found in the table, so they can be
    // indexed here. The direction runs from the first to the second key point and uses the
    // untruncated coordinates.
    const KeyPointRecord& a = KeyPointTable[CurveTable[i].FirstKeyPoint];
    const KeyPointRecord& b = KeyPointTable[CurveTable[i].SecondKeyPoint];
    UnitVector(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y, dx, dy);
    BlinkLine(i);
    return i;
  }
  return -1;
}

int PickEdgeDirection(int x, int y, float* dx, float* dy) {
  const int c = PickLineDirection(x, y, dx, dy);
  // A result of 0 or more is an index into the live CurveTable, or into the snapshot's curve table
  // when the face supplied the hit.
  if (c >= 0 || GeometrySnapshotTables.CurveCount <= 0) return c;
  int face = -1;
  return PickFaceLine(x, y, dx, dy, 1, &face) == 1 ? face : -1;
}

int PickEdgeNormal(int x, int y, float* dx, float* dy) {
  float ux = 0, uy = 0;
  const int c = PickLineDirection(x, y, &ux, &uy);
  // The normal is the direction turned a quarter: (1, 0) becomes (0, 1). Mode 2 of PickFaceLine
  // makes the same turn for a face line.
  if (c >= 0) {
    *dx = -uy;
    *dy = ux;
    return c;
  }
  if (GeometrySnapshotTables.CurveCount <= 0) return -1;
  int face = -1;
  return PickFaceLine(x, y, dx, dy, 2, &face) == 1 ? face : -1;
}

int PickArcCentre(int x, int y, float* cx, float* cy) {
  for (int i = 0; CurveTable && i < CurveCount; ++i) {
    if (CurveTable[i].Type != CurveTypeArc || !HitSketchArc(x, y, i)) continue;
    const int k = CurveTable[i].ArcCentre;
    // The hit may have come from an end point, so the centre is checked separately before its
    // coordinates are copied.
    if (!LiveKeyPoint(k)) continue;
    *cx = KeyPointTable[k].X;
    *cy = KeyPointTable[k].Y;
    BlinkArc(i);
    return i;
  }
  return -1;
}

int PickArcCentreOrFacePoint(int x, int y, float* cx, float* cy) {
  const int c = PickArcCentre(x, y, cx, cy);
  if (c >= 0 || GeometrySnapshotTables.CurveCount <= 0) return c;
  int face = -1;
  return PickFaceArcPoint(x, y, cx, cy, &face) == 1 ? face : -1;
}

// Finds the first key point near the pixel, then the first line or arc in table order that ends
// there. The direction returned points away from the curve at that end. A point that ends no such
// curve, for example an arc's centre, gives -1 and leaves the outputs untouched; endFlag is
// written for arcs only.
int PickSketchPoint(int x, int y, float* px, float* py, int* keyPoint, int* endFlag, int* type,
                    float* dx, float* dy) {
  int k = -1;
  for (int i = 0; KeyPointTable && i < KeyPointCount; ++i) {
    int p[2];
    SketchPixel(i, p);
    if (NearPoint(p[0], p[1], x, y)) {
      k = i;
      break;
    }
  }
  if (k < 0) return -1;
  const KeyPointRecord& q = KeyPointTable[k];
  for (int i = 0; CurveTable && i < CurveCount; ++i) {
    const CurveRecord& c = CurveTable[i];
    if (c.Type == CurveTypeLine && (c.FirstKeyPoint == k || c.SecondKeyPoint == k)) {
      const int other = c.FirstKeyPoint == k ? c.SecondKeyPoint : c.FirstKeyPoint;
      if (!LiveKeyPoint(other)) continue;
      *px = q.X, *py = q.Y, *keyPoint = k, *type = CurveTypeLine;
      // From the far end towards the picked one, so the vector continues the line beyond the
      // picked point.
      UnitVector(static_cast<double>(q.X) - KeyPointTable[other].X,
                 static_cast<double>(q.Y) - KeyPointTable[other].Y, dx, dy);
      BlinkLine(i);
      return i;
    }
    if (c.Type == CurveTypeArc && (c.ArcFirstEnd == k || c.ArcSecondEnd == k)) {
      if (!LiveKeyPoint(c.ArcCentre)) continue;
      const double cx = KeyPointTable[c.ArcCentre].X, cy = KeyPointTable[c.ArcCentre].Y;
      const int atEnd = c.ArcFirstEnd == k ? 0 : 1;
      *px = q.X, *py = q.Y, *keyPoint = k, *endFlag = atEnd, *type = CurveTypeArc;
      double tx, ty;
      if (c.Angle == 0.0f) {
        // No sweep gives no turning sense: the tangent of the start, counter-clockwise.
        tx = cy - q.Y, ty = q.X - cx;
      } else {
        // The sign makes both tangents leave the arc. With centre (0, 0), radius 10, start angle 0
        // and a quarter turn counter-clockwise, the end (0, -10) gives (-1, 0), onward past the
        // top; the start (10, 0) gives (0, 1), down the screen and away from the sweep.
        const double s = c.Angle < 0.0f ? 1.0 : -1.0;
        if (atEnd) tx = s * (cy - q.Y), ty = s * (q.X - cx);
        else tx = s * (q.Y - cy), ty = s * (cx - q.X);
      }
      UnitVector(tx, ty, dx, dy);
      BlinkArc(i);
      return i;
    }
  }
  return -1;
}

// Returns 1 or -1, with the curve's index in the snapshot tables going out through curve. The
// vector is built from truncated pixel positions, unlike that of a live line.
int PickFaceLine(int x, int y, float* a, float* b, int mode, int* curve) {
  const SurfaceRecord* s = SketchFace();
  if (!s) return -1;
  const GeometryTableSet& t = GeometrySnapshotTables;
  int found = -1;
  ForEachFaceCurve(*s, [&](int c) {
    const CurveRecord& r = t.CurveTable[c];
    if (r.Type != CurveTypeLine) return 0;
    int p[2], q[2];
    if (!FacePixel(r.FirstKeyPoint, p) || !FacePixel(r.SecondKeyPoint, q)) return 0;
    if (!NearSegment(p[0], p[1], q[0], q[1], x, y)) return 0;
    float ux = 0, uy = 0;
    UnitVector(q[0] - p[0], q[1] - p[1], &ux, &uy);
    // Mode 2 gives the normal; any other mode gives the direction from the first to the second key
    // point.
    if (mode == 2) *a = -uy, *b = ux;
    else *a = ux, *b = uy;
    found = c;
    return 1;
  });
  if (found < 0) return -1;
  *curve = found;
  return 1;
}

int PickFaceArcPoint(int x, int y, float* cx, float* cy, int* curve) {
  *curve = -1;
  const SurfaceRecord* s = SketchFace();
  if (!s) return -1;
  const GeometryTableSet& t = GeometrySnapshotTables;
  int found = -1, centre[2] = {0, 0};
  ForEachFaceCurve(*s, [&](int c) {
    const CurveRecord& r = t.CurveTable[c];
    if (r.Type != CurveTypeArc) return 0;
    int m[2];
    if (!FacePixel(r.ArcCentre, m)) return 0;
    int hit = 0;
    // The centre is not among the tested points here, so unlike in a live arc a click on it alone
    // does not count.
    for (int k : {r.ArcFirstEnd, r.ArcSecondEnd, r.ArcMiddle}) {
      int p[2];
      if (FacePixel(k, p) && NearPoint(p[0], p[1], x, y)) hit = 1;
      if (hit) break;
    }
    // The centre is already in pixels, so the radius is multiplied by ViewScale to match. The
    // centre handed back is likewise a pixel position, not a model point.
    if (!hit)
      hit = ArcWalkHit(x, y, m[0], m[1], static_cast<double>(r.Radius) * ViewScale, r.StartAngle,
                       r.Angle);
    if (!hit) return 0;
    found = c;
    centre[0] = m[0], centre[1] = m[1];
    return 1;
  });
  if (found < 0) return -1;
  *cx = static_cast<float>(centre[0]);
  *cy = static_cast<float>(centre[1]);
  *curve = found;
  return 1;
}

int PickFaceLineOrArcPoint(int x, int y, int* curve) {
  *curve = -1;
  if (GeometrySnapshotTables.CurveCount <= 0) return -1;
  // Receives a direction or a centre that this picker does not pass on; only the curve index
  // matters. A line wins over an arc at the same pixel.
  float a = 0, b = 0;
  if (PickFaceLine(x, y, &a, &b, 1, curve) == 1) return 1;
  if (PickFaceArcPoint(x, y, &a, &b, curve) == 1) return 1;
  return -1;
}

int BlinkLine(int curve) {
  if (!LiveCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  int a[2], b[2];
  if (!SketchPixel(c.FirstKeyPoint, a) || !SketchPixel(c.SecondKeyPoint, b)) return 0;
  // The early returns lie before the window DC is acquired, so each acquire meets its release. The
  // colour index is put back so that the blink does not change the caller's current colour.
  const int saved = CurrentColourIndex;
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(4);
  // Three copies shifted diagonally by -1, 0 and 1 pixels make the line look thicker.
  for (int d = -1; d <= 1; ++d) DeviceRoutineTable.DevLine(a[0] + d, a[1] + d, b[0] + d, b[1] + d);
  ReleaseWindowDC(CurrentWindowIndex);
  CurrentColourIndex = saved;
  // The pause comes after the DC is released and holds up the picker's return; a value of 0 or
  // less skips it.
  if (BlinkPauseMs > 0) Pause(BlinkPauseMs);
  return 1;
}

int BlinkArc(int curve) {
  if (!LiveCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  int m[2], s[2], e[2];
  if (!SketchPixel(c.ArcCentre, m) || !SketchPixel(c.ArcFirstEnd, s) ||
      !SketchPixel(c.ArcSecondEnd, e))
    return 0;
  // The first end is passed first only when the sweep is positive and the start angle is not 0. A
  // sweep of 1.57 from angle 0 therefore passes the second end first.
  const int from = c.Angle > 0.0f && c.StartAngle != 0.0f;
  const int* p = from ? s : e;
  const int* q = from ? e : s;
  const int saved = CurrentColourIndex;
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(4);
  const int r = static_cast<int>(c.Radius);
  // Three radii one pixel apart thicken the arc: a radius of 50.7 is cut to 50 and drawn as 49, 50
  // and 51.
  for (int d = -1; d <= 1; ++d) DeviceRoutineTable.DevArc(m[0], m[1], r + d, p[0], p[1], q[0], q[1]);
  ReleaseWindowDC(CurrentWindowIndex);
  CurrentColourIndex = saved;
  if (BlinkPauseMs > 0) Pause(BlinkPauseMs);
  return 1;
}
