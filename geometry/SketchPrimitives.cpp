// The sketch primitives: key points merged with near ones, polylines with arcs, polygons,
// rectangles, three-point arcs, circles, patterns, the split of an arc at a key point, and the
// three fillets. Coordinates are sketch pixels. See Sketch.h.
#include "geometry/Sketch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Builds sketch figures by appending to two shared fixed-size tables, KeyPointTable and
// CurveTable, where curves refer to key points by index. A figure first asks SketchTablesHaveRoom
// for its largest possible need, because the appending helpers do no check themselves; then it
// places its points, merged or new, and adds the curves that name them. Patterns turn model
// coordinates into pixels and hand each copy to AddCircle or AddPolylineProfile. Splits and
// fillets edit existing records in place and add new arcs. Circles and fillets append their points
// in a fixed order, and later code finds them by offset.
int MergeBoxSize = 4;

namespace {

constexpr float kPiF = 3.14159274f;

int ValidKp(int k) { return k >= 0 && k < KeyPointCount; }

// Writes at KeyPointCount without a bounds check, so the caller must have asked
// SketchTablesHaveRoom first. No merging happens here: several points appended in a row get
// consecutive indices.
int AppendKeyPoint(double x, double y, int link) {
  KeyPointRecord& k = KeyPointTable[KeyPointCount];
  std::memset(&k, 0, sizeof k);
  k.NodeLink = link;
  k.X = static_cast<float>(x);
  k.Y = static_cast<float>(y);
  k.Z = 0.0f;
  return KeyPointCount++;
}

// The record is cleared, then its key fields are set to -1, because 0 is a valid key point index
// and could not mean "none". CurveCount has already moved on when the reference comes back, so the
// new curve's index is CurveCount - 1.
CurveRecord& NewCurve(uint8_t type) {
  CurveRecord& c = CurveTable[CurveCount];
  std::memset(&c, 0, sizeof c);
  c.Type = type;
  c.State = 0;
  c.MaterialGroup = -1;
  c.PropertyGroup = -1;
  c.FirstKeyPoint = c.SecondKeyPoint = -1;
  c.ArcFirstEnd = c.ArcSecondEnd = c.ArcMiddle = c.ArcCentre = -1;
  ++CurveCount;
  return c;
}

int NewLine(int a, int b) {
  CurveRecord& c = NewCurve(CurveTypeLine);
  c.FirstKeyPoint = a;
  c.SecondKeyPoint = b;
  return CurveCount - 1;
}

void Pt(int k, float* p) {
  p[0] = KeyPointTable[k].X;
  p[1] = KeyPointTable[k].Y;
  p[2] = 0.0f;
}

void SetKp(int k, const float* p) {
  KeyPointTable[k].X = p[0];
  KeyPointTable[k].Y = p[1];
  KeyPointTable[k].Z = 0.0f;
}

// The arc from s through m to e on three appended or merged key points; 0 for collinear points.
int ArcOnPoints(const float* s, const float* m, const float* e, int lineEndField, int fillet, int startKey = -1,
                int* endKey = nullptr) {
  float cx, cy, r, a0, sweep;
  // The circle is computed before any point is added, so a collinear triple leaves both tables as
  // they were.
  if (!ArcThroughThreePoints(s, m, e, &cx, &cy, &r, &a0, &sweep)) return 0;
  int ks = startKey, ke, km;
  // A caller drawing a chain passes the key it already holds as startKey, so the arc joins the
  // previous piece on that very key point even when merging is off. endKey hands back the key for
  // the next piece.
  if (ks < 0) FindOrAddSketchPoint(s, &ks);
  FindOrAddSketchPoint(e, &ke);
  FindOrAddSketchPoint(m, &km);
  KeyPointTable[km].NodeLink = NodeLinkConstruction;
  CurveRecord& c = NewCurve(CurveTypeArc);
  c.ArcFirstEnd = ks;
  c.ArcSecondEnd = ke;
  c.ArcMiddle = km;
  c.Radius = r;
  c.Angle = sweep;
  c.StartAngle = a0;
  c.Normal[2] = 1.0f;
  // An arc keeps its ends in ArcFirstEnd and ArcSecondEnd; FirstKeyPoint and SecondKeyPoint hold
  // the line-end field and the fillet mark instead of key point indices.
  c.FirstKeyPoint = lineEndField;
  c.SecondKeyPoint = fillet;
  // The centre is appended, not looked up, so moving it later cannot drag a point that was merged
  // from another figure.
  c.ArcCentre = AppendKeyPoint(cx, cy, NodeLinkConstruction);
  if (endKey) *endKey = ke;
  return 1;
}

}  // namespace

// Callers pass an upper bound; points that merge simply leave part of it unused. Asking once for
// the whole figure keeps a full table from stopping it halfway.
int SketchTablesHaveRoom(int keyPoints, int curves) {
  if (KeyPointCount + keyPoints <= KeyPointCapacity && CurveCount + curves <= CurveCapacity) return 1;
  PrintMessage("The key point or curve table is full (2000 entries): the figure is not added.");
  return 0;
}

int MergeEnabled() { return SnapEnabled != 0 ? 1 : 0; }

int WithinMergeBox(int x0, int y0, int x1, int y1) {
  if (MergeBoxSize < 4) MergeBoxSize = 4;
  // The comparison is strict and made on each axis alone: with a box of 4, points 3 pixels apart
  // match and points 4 apart do not. A smaller MergeBoxSize is raised to 4 for good by the line
  // above.
  return std::abs(x0 - x1) < MergeBoxSize && std::abs(y0 - y1) < MergeBoxSize ? 1 : 0;
}

// The search starts after `start`, so -1 scans the whole table and passing back the last hit finds
// the next one. The lowest matching index wins, not the nearest point.
int FindNextKeyPointAt(const float* p, int start, int* index) {
  const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
  for (int k = start + 1; k < KeyPointCount; ++k)
    if (WithinMergeBox(TruncPixel(KeyPointTable[k].X), TruncPixel(KeyPointTable[k].Y), px, py)) {
      *index = k;
      return 1;
    }
  *index = -1;
  return 0;
}

// Returns 1 for a key point already there and 0 for a new one; neither is a failure. A merged
// point keeps its own position, which may differ from p by a few pixels.
int FindOrAddSketchPoint(const float* p, int* index) {
  if (MergeEnabled() && FindNextKeyPointAt(p, -1, index)) return 1;
  *index = AppendKeyPoint(p[0], p[1], NodeLinkNone);
  return 0;
}

int AddClosedPolygon(int n, const float (*points)[2]) {
  // A closed figure has as many sides as corners, so n is the bound for both tables.
  if (n < 2 || !SketchTablesHaveRoom(n, n)) return 0;
  int k0;
  FindOrAddSketchPoint(points[0], &k0);
  int prev = k0;
  for (int i = 1; i < n; ++i) {
    int k;
    FindOrAddSketchPoint(points[i], &k);
    NewLine(prev, k);
    prev = k;
  }
  // Closes on the key of the first point rather than looking it up again, so the polygon is joined
  // even with merging off.
  NewLine(prev, k0);
  return 1;
}

int AddPolylineProfile(int n, int m, const float (*points)[2], const int* arcStarts,
                       const float (*arcMiddles)[2]) {
  // The result is 0 for a refused figure and nonzero otherwise: 1 when there is nothing to draw,
  // -1 when the profile was added. Callers must test against 0, not for a positive value.
  if (n < 1) return 1;
  if (m < 0) m = 0;
  // Every point and arc may need its key point, every arc its middle and centre.
  if (!SketchTablesHaveRoom(n + 2 * m, n + m)) return 0;
  // Collinear arc points make no circle: the whole figure is refused before anything is added.
  for (int j = 0; j < m; ++j) {
    const int s = arcStarts[j];
    // An arc runs from point s to point s + 1, so it cannot start at the last point.
    if (s < 0 || s + 1 >= n) return 0;
    float cx, cy, r, a0, sw;
    if (!ArcThroughThreePoints(points[s], arcMiddles[j], points[s + 1], &cx, &cy, &r, &a0, &sw)) {
      PrintMessage("The three points of an arc are on one line: the figure is not added.");
      return 0;
    }
  }
  // `used` counts the arcs taken so far, arcNext says that the piece arriving at the next point is
  // an arc, `line` is the line still waiting for its second end, and `key` is the key point of the
  // latest point.
  int used = 0, arcNext = 0, line = -1, key = -1;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && arcNext) {
      // arcMiddles[used - 1] belongs to the arc announced in the previous round. `key` goes in as
      // the start and comes back as the end, ready for the next piece.
      ArcOnPoints(points[i - 1], arcMiddles[used - 1], points[i], 0, 0, key, &key);
    } else {
      FindOrAddSketchPoint(points[i], &key);
      if (line >= 0) CurveTable[line].SecondKeyPoint = key;
    }
    line = -1;
    if (i == n - 1) return -1;
    if (used < m && arcStarts[used] == i) {
      ++used;
      arcNext = 1;
    } else {
      arcNext = 0;
      // Both ends are the current key for now; the next round puts in the real second end.
      line = NewLine(key, key);
    }
  }
  return -1;
}

int AddArc3Points(const float* s, const float* m, const float* e) {
  // Two ends, the middle and the centre make four key points at most.
  if (!SketchTablesHaveRoom(4, 1)) return 0;
  return ArcOnPoints(s, m, e, 0, 0);
}

int AddRectangle(double x0, double y0, double x1, double y1) {
  if (!SketchTablesHaveRoom(4, 4)) return 0;
  const float p[4][2] = {{static_cast<float>(x0), static_cast<float>(y0)},
                         {static_cast<float>(x1), static_cast<float>(y0)},
                         {static_cast<float>(x0), static_cast<float>(y1)},
                         {static_cast<float>(x1), static_cast<float>(y1)}};
  int k[4];
  for (int i = 0; i < 4; ++i) FindOrAddSketchPoint(p[i], &k[i]);
  // The corners are stored row by row, so the outline visits them as 0, 1, 3, 2; taking them in
  // stored order would draw the diagonals.
  NewLine(k[0], k[1]);
  NewLine(k[1], k[3]);
  NewLine(k[3], k[2]);
  NewLine(k[2], k[0]);
  return 1;
}

int AddCircle(double cx, double cy, double r) {
  if (!SketchTablesHaveRoom(5, 2)) return 0;
  // Five points appended without merging: k centre, k + 1 left, k + 2 right, k + 3 at cy - r, k +
  // 4 at cy + r. SetCircle relies on this layout.
  const int k = AppendKeyPoint(cx, cy, NodeLinkConstruction);
  AppendKeyPoint(cx - r, cy, NodeLinkNone);
  AppendKeyPoint(cx + r, cy, NodeLinkNone);
  AppendKeyPoint(cx, cy - r, NodeLinkConstruction);
  AppendKeyPoint(cx, cy + r, NodeLinkConstruction);
  // Both halves run from the right point to the left one. The first passes k + 3 with a sweep of
  // +pi, the second k + 4 with -pi, and they share the centre k.
  for (int half = 0; half < 2; ++half) {
    CurveRecord& c = NewCurve(CurveTypeArc);
    c.ArcFirstEnd = k + 2;
    c.ArcSecondEnd = k + 1;
    c.ArcMiddle = k + 3 + half;
    c.ArcCentre = k;
    c.Angle = half == 0 ? kPiF : -kPiF;
    c.Radius = static_cast<float>(r);
    c.StartAngle = 0.0f;
    c.Normal[2] = 1.0f;
    c.FirstKeyPoint = 2;
    c.SecondKeyPoint = 0;
  }
  return 1;
}

int SetCircle(double x, double y, double r, int curve, int keep) {
  if (curve < 0 || curve >= CurveCount) return 0;
  // Either half may be given. With the centre at 10, the halves have middles 13 and 14; middle 14
  // marks the second half, so the work moves to the curve before it.
  if (CurveTable[curve].ArcMiddle == CurveTable[curve].ArcCentre + 4 && curve > 0) --curve;
  const int k = CurveTable[curve].ArcCentre;
  if (!ValidKp(k) || !ValidKp(k + 4)) return 0;
  // With `keep` the circle stays where it is and only its radius changes; the x and y passed in
  // are ignored.
  if (keep) {
    x = KeyPointTable[k].X;
    y = KeyPointTable[k].Y;
  }
  // The ends stay on the sides AddCircle put them (K + 1 left, K + 2 right), so the halves
  // keep the sweeps they were made with.
  const double pts[5][2] = {{x, y}, {x - r, y}, {x + r, y}, {x, y - r}, {x, y + r}};
  for (int i = 0; i < 5; ++i) {
    KeyPointTable[k + i].X = static_cast<float>(pts[i][0]);
    KeyPointTable[k + i].Y = static_cast<float>(pts[i][1]);
  }
  CurveTable[curve].Radius = static_cast<float>(r);
  if (curve + 1 < CurveCount && CurveTable[curve + 1].ArcCentre == k) CurveTable[curve + 1].Radius = static_cast<float>(r);
  return 1;
}

namespace {

// A copy of the profile (points and middles turned by theta, moved by (dx, dy)).
int PlaceProfile(int n, int m, const float (*points)[2], const int* arcStarts, const float (*arcMiddles)[2],
                 double c, double s, double dx, double dy) {
  // The limits protect the fixed arrays below, which hold SketchPolylineLimit points each.
  if (n < 1 || n > SketchPolylineLimit || m < 0 || m > SketchPolylineLimit) return 0;
  float p[SketchPolylineLimit][2], q[SketchPolylineLimit][2];
  for (int i = 0; i < n; ++i) {
    p[i][0] = static_cast<float>(points[i][0] * c - points[i][1] * s + dx);
    p[i][1] = static_cast<float>(points[i][1] * c + points[i][0] * s + dy);
  }
  for (int j = 0; j < m; ++j) {
    q[j][0] = static_cast<float>(arcMiddles[j][0] * c - arcMiddles[j][1] * s + dx);
    q[j][1] = static_cast<float>(arcMiddles[j][1] * c + arcMiddles[j][0] * s + dy);
  }
  return AddPolylineProfile(n, m, p, arcStarts, q) != 0;
}

void PatternPoint(double x, double y, float* px, float* py) {
  const float mp[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
  ModelToPixelXY(mp, px, py);
}

}  // namespace

int AddCirclePattern(int n, int m, const float (*points)[2], const int* arcStarts, const float (*arcMiddles)[2],
                     double cx, double cy, double radius, double first, double last, int copies,
                     double circleRadius) {
  if (copies < 1) return 0;
  RefreshWindowDC();
  // An end angle not above the start is taken as one turn further: from 270 to 90 becomes 270 to
  // 450, a span of 180 degrees.
  if (!(last > first)) last += 360.0;
  const double span = last - first;
  const int fullTurn = first == 0.0 && last == 360.0;
  // On a full turn the last copy would fall on the first, so the span is divided by the number of
  // copies: 4 copies stand at 0, 90, 180 and 270. On a part turn both ends are occupied: 4 copies
  // from 0 to 90 are 30 degrees apart.
  const double step = copies == 1 ? 0.0 : fullTurn ? span / copies : span / (copies - 1);
  float r = static_cast<float>(circleRadius);
  LengthToPixels(&r);
  for (int j = 0; j < copies; ++j) {
    const double theta = (first + j * step) * 0.017453292;
    const double ct = std::cos(theta), st = std::sin(theta);
    float px, py;
    PatternPoint(cx + radius * ct, cy + radius * st, &px, &py);
    // A positive radius means copies of circles. The caller then passes null point arrays, so this
    // branch must be finished before they are read.
    if (circleRadius > 0.0) {
      if (!AddCircle(px, py, r)) return 0;
      continue;
    }
    float cp[SketchPolylineLimit][2], cm[SketchPolylineLimit][2];
    if (n > SketchPolylineLimit || m > SketchPolylineLimit) return 0;
    for (int i = 0; i < n; ++i) PatternPoint(points[i][0], points[i][1], &cp[i][0], &cp[i][1]);
    for (int i = 0; i < m; ++i) PatternPoint(arcMiddles[i][0], arcMiddles[i][1], &cm[i][0], &cm[i][1]);
    // The copy turns about the profile's own origin, then moves to its place on the circle.
    float o[2];
    PatternPoint(0.0, 0.0, &o[0], &o[1]);
    // Taking off the pixel of the model origin leaves plain offsets that can be turned. At theta =
    // 90 degrees an offset of (10, 0) becomes (0, -10), which is up on the screen, before px and
    // py are added.
    for (int i = 0; i < n; ++i) cp[i][0] -= o[0], cp[i][1] -= o[1];
    for (int i = 0; i < m; ++i) cm[i][0] -= o[0], cm[i][1] -= o[1];
    // Pixels have y downward: a counter-clockwise turn in the model is -theta here.
    if (!PlaceProfile(n, m, cp, arcStarts, cm, ct, -st, px, py)) return 0;
  }
  return 1;
}

int AddLinePattern(int n, int m, const float (*points)[2], const int* arcStarts, const float (*arcMiddles)[2],
                   double x0, double y0, double x1, double y1, int copies, double circleRadius) {
  if (copies < 1) return 0;
  RefreshWindowDC();
  // Both ends of the line get a copy: 4 copies from 0 to 12 stand at 0, 4, 8 and 12. A single copy
  // stays at the start, and the test avoids a division by zero.
  const double dx = copies > 1 ? (x1 - x0) / (copies - 1) : 0.0;
  const double dy = copies > 1 ? (y1 - y0) / (copies - 1) : 0.0;
  float r = static_cast<float>(circleRadius);
  LengthToPixels(&r);
  for (int j = 0; j < copies; ++j) {
    const double mx = x0 + j * dx, my = y0 + j * dy;
    if (circleRadius > 0.0) {
      float px, py;
      PatternPoint(mx, my, &px, &py);
      if (!AddCircle(px, py, r)) return 0;
      continue;
    }
    if (n > SketchPolylineLimit || m > SketchPolylineLimit) return 0;
    float cp[SketchPolylineLimit][2], cm[SketchPolylineLimit][2];
    // The shift is added in model units before the conversion, so PlaceProfile receives no turn
    // and no move.
    for (int i = 0; i < n; ++i) PatternPoint(points[i][0] + mx, points[i][1] + my, &cp[i][0], &cp[i][1]);
    for (int i = 0; i < m; ++i) PatternPoint(arcMiddles[i][0] + mx, arcMiddles[i][1] + my, &cm[i][0], &cm[i][1]);
    if (!PlaceProfile(n, m, cp, arcStarts, cm, 1.0, 0.0, 0.0, 0.0)) return 0;
  }
  return 1;
}

// ---- Splitting an arc ---------------------------------------------------------------------

namespace {

// The signed angle of point q in the frame at c whose x axis points to k (y reversed).
double FrameAngle(const float* c, const float* k, const float* q) {
  const double ux = static_cast<double>(k[0]) - c[0], uy = static_cast<double>(k[1]) - c[1];
  const double len = std::sqrt(ux * ux + uy * uy);
  // A point k on the centre gives no direction, and the angle is returned as 0.
  if (!(len > 0.0)) return 0.0;
  const double ax = ux / len, ay = uy / len;
  const double px = static_cast<double>(q[0]) - c[0], py = static_cast<double>(q[1]) - c[1];
  const double along = px * ax + py * ay;
  // The minus sign undoes the downward y, so angles count counter-clockwise on the screen. With c
  // at (0, 0) and k at (10, 0), a point q at (0, -10) gives +pi/2.
  const double across = -(py * ax - px * ay);
  return std::atan2(across, along);
}

int ArcKeysValid(const CurveRecord& c) {
  return c.Type == CurveTypeArc && ValidKp(c.ArcFirstEnd) && ValidKp(c.ArcSecondEnd) && ValidKp(c.ArcMiddle) &&
         ValidKp(c.ArcCentre);
}

}  // namespace

// Returns 2 when k is close to an end, 3 when it is at the middle, 0 when it lies between the
// middle and the second end, 1 between the first end and the middle, and -1 when it cannot be
// placed. Only directions from the centre are compared, so k is expected to lie on the arc
// already.
int ClassifyPointOnArc(int arc, int k) {
  if (arc < 0 || arc >= CurveCount || !ValidKp(k) || !ArcKeysValid(CurveTable[arc])) return -1;
  const CurveRecord& c = CurveTable[arc];
  float pk[3], ps[3], pe[3], pm[3], pc[3];
  Pt(k, pk), Pt(c.ArcFirstEnd, ps), Pt(c.ArcSecondEnd, pe), Pt(c.ArcMiddle, pm), Pt(c.ArcCentre, pc);
  auto near = [&](const float* q) { return std::fabs(q[0] - pk[0]) < 5.0f && std::fabs(q[1] - pk[1]) < 5.0f; };
  // The ends are tested first, because next to an end the angle from k to it is almost zero and
  // its sign tells nothing.
  if (near(ps) || near(pe)) return 2;
  const double a = FrameAngle(pc, pk, pm);
  if (std::fabs(a) < 0.05) return 3;
  // Angles are measured from k, so equal signs put two points on the same side of it. On an arc
  // with ends at 0 and 180 degrees and its middle at 90, k at 135 sees the middle at -45 and the
  // first end at -135: the result is 0.
  if (FrameAngle(pc, pk, ps) * a > 0.0) return 0;
  if (FrameAngle(pc, pk, pe) * a <= 0.0) return -1;
  return 1;
}

// Returns -2 for an arc whose centre is a construction point and 0 for collinear points, both
// before anything is written. The arc index is not checked here.
int ReshapeArc(int arc, int s, int m, int e) {
  CurveRecord& c = CurveTable[arc];
  if (!ValidKp(c.ArcCentre) || KeyPointTable[c.ArcCentre].NodeLink == NodeLinkConstruction) return -2;
  float ps[3], pm[3], pe[3];
  Pt(s, ps), Pt(m, pm), Pt(e, pe);
  float cx, cy, r, a0, sw;
  if (!ArcThroughThreePoints(ps, pm, pe, &cx, &cy, &r, &a0, &sw)) return 0;
  c.ArcFirstEnd = s, c.ArcMiddle = m, c.ArcSecondEnd = e;
  c.Radius = r, c.Angle = sw, c.StartAngle = a0;
  c.State = 0;
  c.Normal[0] = c.Normal[1] = 0.0f, c.Normal[2] = 1.0f;
  // The existing centre key point is moved rather than replaced, so its index in the record stays
  // good.
  KeyPointTable[c.ArcCentre].X = cx;
  KeyPointTable[c.ArcCentre].Y = cy;
  KeyPointTable[c.ArcCentre].NodeLink = NodeLinkNone;
  return 1;
}

int AddArcPart(int arc, int a, int b) {
  const CurveRecord& c = CurveTable[arc];
  if (!ValidKp(c.ArcCentre) || KeyPointTable[c.ArcCentre].NodeLink == NodeLinkConstruction) return -2;
  float pc[3], pa[3], pb[3];
  Pt(c.ArcCentre, pc), Pt(a, pa), Pt(b, pb);
  // The angle is within half a turn either way, so the new part takes the shorter way round from a
  // to b.
  const double phi = FrameAngle(pc, pa, pb);
  // Below 0.02 radians, a little over one degree, no part is added.
  if (std::fabs(phi) < 0.02) return 0;
  const double ux = static_cast<double>(pa[0]) - pc[0], uy = static_cast<double>(pa[1]) - pc[1];
  const double len = std::sqrt(ux * ux + uy * uy);
  if (!(len > 0.0)) return 0;
  const double ax = ux / len, ay = uy / len;
  // The middle of the part is at half its angle. With the centre at (0, 0), a at (10, 0) and b at
  // (0, -10), t is pi/4 and the middle falls at about (7.07, -7.07).
  const double t = phi / 2.0, r = c.Radius;
  // In the frame, y is reversed (pixel y down): the point at angle t.
  const float mid[2] = {static_cast<float>(pc[0] + r * (std::cos(t) * ax + std::sin(t) * ay)),
                        static_cast<float>(pc[1] + r * (std::cos(t) * ay - std::sin(t) * ax))};
  return AddArc3Points(pa, mid, pb);
}

int SplitArcAtKeyPoint(int arc, int k) {
  const int kind = ClassifyPointOnArc(arc, k);
  if (kind == 2) return 2;
  if (kind < 0) return 0;
  // Room for two new arcs, the most a split adds, is asked for before the original is touched.
  if (!SketchTablesHaveRoom(8, 2)) return 0;
  // The keys are copied first because ReshapeArc overwrites them in the record.
  const int s = CurveTable[arc].ArcFirstEnd, e = CurveTable[arc].ArcSecondEnd, m = CurveTable[arc].ArcMiddle;
  if (kind == 0) {
    // The original arc keeps the side that holds its middle point, and the other side becomes a
    // new arc. Reshaping goes first so that a -2 leaves before a part is added.
    if (ReshapeArc(arc, s, m, k) == -2) return -2;
    AddArcPart(arc, k, e);
    return 0;
  }
  if (kind == 1) {
    if (ReshapeArc(arc, k, m, e) == -2) return -2;
    AddArcPart(arc, s, k);
    return 1;
  }
  // With k at the middle neither side can keep that point as its own middle, so both sides are
  // added as new arcs. The original record is not changed here, and 3 tells the caller of this
  // case.
  if (AddArcPart(arc, s, k) == -2) return -2;
  AddArcPart(arc, k, e);
  return 3;
}

// ---- Fillets --------------------------------------------------------------------------------

namespace {

// Ends match by key point index, not by position: two curves that meet on separate key points at
// one place have no common end.
int CommonEnd(int a0, int a1, int b0, int b1, int* corner, int* otherA, int* otherB) {
  const int as[2] = {a0, a1}, bs[2] = {b0, b1};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (as[i] == bs[j]) {
        *corner = as[i];
        *otherA = as[1 - i];
        *otherB = bs[1 - j];
        return 1;
      }
  return 0;
}

void TooLarge(const char* box) {
  ui::ShowMessageBox(MainWindow, "NOTICE of Fillet", box, ui::BoxOk, ui::IconQuestion);
  PrintMessage("The radius is too large!");
}

void SetEnd(int32_t& a, int32_t& b, int corner, int to) {
  if (a == corner) a = to;
  else if (b == corner) b = to;
}

// What is left of a filleted arc keeps its circle; its sweep and start angle follow its points.
void RefreshArcAngles(int arc) {
  CurveRecord& c = CurveTable[arc];
  if (!ArcKeysValid(c)) return;
  float ps[3], pm[3], pe[3], cx, cy, r, a0, sw;
  Pt(c.ArcFirstEnd, ps), Pt(c.ArcMiddle, pm), Pt(c.ArcSecondEnd, pe);
  // The radius is left alone, and collinear points leave the old angles standing.
  if (ArcThroughThreePoints(ps, pm, pe, &cx, &cy, &r, &a0, &sw)) c.Angle = sw, c.StartAngle = a0;
}

// The fillet arc through t1, mid, t2 on four new key points: K middle, K + 1 t1 side (end),
// K + 2 t2 side (start), K + 3 centre.
int FilletArc(const float* mid, const float* t1, const float* t2, int lineEndField, int* base) {
  float cx, cy, r, a0, sw;
  // The points go in as t2, mid, t1 so that the sweep and start angle agree with the stored
  // direction, first end t2 and second end t1.
  if (!ArcThroughThreePoints(t2, mid, t1, &cx, &cy, &r, &a0, &sw)) return 0;
  const int k = AppendKeyPoint(mid[0], mid[1], NodeLinkNone);
  AppendKeyPoint(t1[0], t1[1], NodeLinkNone);
  AppendKeyPoint(t2[0], t2[1], NodeLinkNone);
  AppendKeyPoint(cx, cy, NodeLinkNone);
  CurveRecord& c = NewCurve(CurveTypeArc);
  c.ArcFirstEnd = k + 2;
  c.ArcSecondEnd = k + 1;
  c.ArcMiddle = k;
  c.ArcCentre = k + 3;
  c.Radius = r, c.Angle = sw, c.StartAngle = a0;
  c.Normal[2] = 1.0f;
  c.FirstKeyPoint = lineEndField;
  c.SecondKeyPoint = 1;
  *base = k;
  return 1;
}

}  // namespace

int SketchFillet(int a, int b, double r) {
  if (a < 0 || b < 0 || a >= CurveCount || b >= CurveCount || a == b) return 0;
  CurveRecord &la = CurveTable[a], &lb = CurveTable[b];
  if (la.Type != CurveTypeLine || lb.Type != CurveTypeLine) return 0;
  int corner, oa, ob;
  if (!CommonEnd(la.FirstKeyPoint, la.SecondKeyPoint, lb.FirstKeyPoint, lb.SecondKeyPoint, &corner, &oa, &ob)) {
    ShowMessage(309);
    return 0;
  }
  // CommonEnd compares bare numbers and would match two unset ends of -1, so the keys are checked
  // before they index the table.
  if (!ValidKp(corner) || !ValidKp(oa) || !ValidKp(ob) || !SketchTablesHaveRoom(4, 1)) return 0;
  float pc[3], pa[3], pb[3], centre[3], mid[3], ta[3], tb[3];
  Pt(corner, pc), Pt(oa, pa), Pt(ob, pb);
  if (!FilletCorner(pc, pa, pb, r, centre, mid, ta, tb)) {
    TooLarge("The radius is too large!");
    return 0;
  }
  // The tangent point must fall strictly inside the line. On a right-angled corner a radius of 5
  // puts it 5 pixels away, so both lines have to be longer than 5.
  if (Distance2D(pc[0], pc[1], ta[0], ta[1]) >= Distance2D(pc[0], pc[1], pa[0], pa[1])) {
    TooLarge("The radius is too large!");
    return 0;
  }
  if (Distance2D(pc[0], pc[1], tb[0], tb[1]) >= Distance2D(pc[0], pc[1], pb[0], pb[1])) {
    TooLarge("The radius is too large in Fillet!");
    return 0;
  }
  int k;
  if (!FilletArc(mid, ta, tb, 0, &k)) return 0;
  // The lines are shortened by pointing their corner end at the tangent points: k + 1 is on a, k +
  // 2 on b. The old corner key point stays in the table, and other curves that use it are not
  // affected.
  SetEnd(CurveTable[a].FirstKeyPoint, CurveTable[a].SecondKeyPoint, corner, k + 1);
  SetEnd(CurveTable[b].FirstKeyPoint, CurveTable[b].SecondKeyPoint, corner, k + 2);
  return 1;
}

int SketchLineArcFillet(int line, int arc, double r) {
  if (line < 0 || arc < 0 || line >= CurveCount || arc >= CurveCount) return 0;
  const CurveRecord &l = CurveTable[line], &c = CurveTable[arc];
  if (l.Type != CurveTypeLine || c.Type != CurveTypeArc || !ArcKeysValid(c)) return 0;
  int corner, ol, oc;
  if (!CommonEnd(l.FirstKeyPoint, l.SecondKeyPoint, c.ArcFirstEnd, c.ArcSecondEnd, &corner, &ol, &oc)) {
    ShowMessage(309);
    return 0;
  }
  if (!ValidKp(ol) || !SketchTablesHaveRoom(4, 1)) return 0;
  float mid[3], lt[3], at[3], newMid[3], centre[3];
  if (!LineArcFillet(line, arc, mid, lt, at, newMid, centre, r, corner, ol)) {
    TooLarge("The radius is too large in Fillet");
    return 0;
  }
  float po[3];
  Pt(ol, po);
  {
    // The line's other end and the fillet middle lie on opposite sides of the chord.
    const double ux = static_cast<double>(at[0]) - lt[0], uy = static_cast<double>(at[1]) - lt[1];
    const double len = std::sqrt(ux * ux + uy * uy);
    // Signed distances from the chord lt-at. With lt (5, 0), at (0, 5) and mid (1.5, 1.5), a line
    // ending at (20, 0) gives about 10.6 and -1.4 and passes; one ending at (3, 0) gives -1.4
    // twice and is refused.
    const double s1 = len > 0.0 ? ((po[0] - lt[0]) * uy - (po[1] - lt[1]) * ux) / len : 0.0;
    const double s2 = len > 0.0 ? ((mid[0] - lt[0]) * uy - (mid[1] - lt[1]) * ux) / len : 0.0;
    if (!(s1 * s2 < 0.0)) {
      TooLarge("The radius is too large in Fillet!");
      return 0;
    }
  }
  int k;
  if (!FilletArc(mid, lt, at, 0, &k)) return 0;
  // The arc's middle key point is moved to newMid before RefreshArcAngles, which reads it together
  // with the new end.
  SetKp(CurveTable[arc].ArcMiddle, newMid);
  SetEnd(CurveTable[line].FirstKeyPoint, CurveTable[line].SecondKeyPoint, corner, k + 1);
  SetEnd(CurveTable[arc].ArcFirstEnd, CurveTable[arc].ArcSecondEnd, corner, k + 2);
  RefreshArcAngles(arc);
  return 1;
}

int SketchArcArcFillet(int a, int b, double r) {
  if (a < 0 || b < 0 || a >= CurveCount || b >= CurveCount || a == b) return 0;
  const CurveRecord &ca = CurveTable[a], &cb = CurveTable[b];
  // ArcKeysValid also checks the type, so lines are turned away here.
  if (!ArcKeysValid(ca) || !ArcKeysValid(cb)) return 0;
  int corner, oa, ob;
  if (!CommonEnd(ca.ArcFirstEnd, ca.ArcSecondEnd, cb.ArcFirstEnd, cb.ArcSecondEnd, &corner, &oa, &ob)) {
    ui::ShowMessageBox(MainWindow, "NOTE of Fillet", "They do NOT have common vertex!", ui::BoxOk, ui::IconQuestion);
    ShowMessage(309);
    return 0;
  }
  if (!SketchTablesHaveRoom(4, 1)) return 0;
  float mid[3], ta[3], tb[3], centre[3];
  if (!ArcArcFillet(a, b, mid, ta, tb, centre, r, corner, oa, ob)) {
    TooLarge("The radius is too large in Fillet!");
    return 0;
  }
  int k;
  if (!FilletArc(mid, ta, tb, 0, &k)) return 0;
  // Both arcs keep their middle key points; only the shared end changes, and the angles are
  // refreshed once the new ends are in place.
  SetEnd(CurveTable[a].ArcFirstEnd, CurveTable[a].ArcSecondEnd, corner, k + 1);
  SetEnd(CurveTable[b].ArcFirstEnd, CurveTable[b].ArcSecondEnd, corner, k + 2);
  RefreshArcAngles(a);
  RefreshArcAngles(b);
  return 1;
}

int OppositeSides(int k, const float* p0, const float* p1, const float* q) {
  if (!ValidKp(k)) return 0;
  const double ux = static_cast<double>(p1[0]) - p0[0], uy = static_cast<double>(p1[1]) - p0[1];
  const double len = std::sqrt(ux * ux + uy * uy);
  if (!(len > 0.0)) return 0;
  // The cross product gives the signed distance from the line p0-p1. For p0 (0, 0) and p1 (10, 0),
  // a key point at (3, 4) gives -4 and q at (5, -2) gives 2, so the result is 1. A point on the
  // line itself counts as not opposite.
  const double sk = ((KeyPointTable[k].X - p0[0]) * uy - (KeyPointTable[k].Y - p0[1]) * ux) / len;
  const double sq = ((q[0] - p0[0]) * uy - (q[1] - p0[1]) * ux) / len;
  return sk * sq < 0.0 ? 1 : 0;
}
