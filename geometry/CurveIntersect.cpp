// Cutting two sketch curves where they cross: a key point at each crossing, and both curves
// replaced by the pieces that end there, so that the profile chains into closed boundaries.
// Works on lines and arcs in sketch pixels; "near" is the square of PickTolerance. A crossing
// that lies at an end of one curve takes that end's key point, so the curves that met there
// stay joined, and only the other curve is cut. See Sketch.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "geometry/Sketch.h"
#include "shell/Tables.h"

// Finds where two sketch curves cross and splits both there, so that the pieces share a key point.
// IntersectCurves picks a routine by curve type; each one computes candidate points on the
// unbounded line or full circle, keeps those within both curves, checks table room, places the key
// points and only then cuts. The first piece overwrites the original curve record and the others
// are appended, so the curve's index stays in use. An arc's frame is taken before cutting, because
// cutting rewrites the record it came from. The key points of the latest pair are left in this
// list.
int IntersectionKeyPoints[IntersectionKeyPointLimit] = {};
int IntersectionKeyPointCount = 0;

namespace {

constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831854;

int ValidKp(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }
int ValidCurve(int c) { return CurveTable && c >= 0 && c < CurveCount; }

void Pos(int k, double* p) {
  p[0] = KeyPointTable[k].X;
  p[1] = KeyPointTable[k].Y;
}

// The test is a box, not a circle: with a tolerance of 5, an offset of (4, 4) is near although its
// distance is about 5.7. A tolerance that is not positive counts as 1.
int Near(const double* p, int k) {
  const double t = PickTolerance > 0 ? PickTolerance : 1;
  return std::fabs(p[0] - KeyPointTable[k].X) < t && std::fabs(p[1] - KeyPointTable[k].Y) < t;
}

int NearPoints(const double* p, const double* q) {
  const double t = PickTolerance > 0 ? PickTolerance : 1;
  return std::fabs(p[0] - q[0]) < t && std::fabs(p[1] - q[1]) < t;
}

int NewKeyPoint(double x, double y, int link) {
  // Returns -1 when the table is full; PlaceKeys turns that into a failure.
  if (KeyPointCount >= KeyPointCapacity) return -1;
  KeyPointRecord& k = KeyPointTable[KeyPointCount];
  std::memset(&k, 0, sizeof k);
  k.NodeLink = link;
  k.X = static_cast<float>(x);
  k.Y = static_cast<float>(y);
  return KeyPointCount++;
}

// A new curve record that starts as a copy of `source` (its groups and marks go with it).
int AppendCopy(int source) {
  if (CurveCount >= CurveCapacity) return -1;
  CurveTable[CurveCount] = CurveTable[source];
  return CurveCount++;
}

// A key point already listed is not repeated, and those beyond the limit are dropped without an
// error.
void List(int k) {
  for (int i = 0; i < IntersectionKeyPointCount; ++i)
    if (IntersectionKeyPoints[i] == k) return;
  if (IntersectionKeyPointCount < IntersectionKeyPointLimit) IntersectionKeyPoints[IntersectionKeyPointCount++] = k;
}

// The frame of an arc: origin its centre, x axis toward its start. The arc runs from angle 0
// to phiE forward when phiE > phiM, else from 2 pi back to phiE.
struct ArcFrame {
  int Start = -1, End = -1;
  double C[2] = {0, 0};
  double R = 0;
  double Axis[2] = {1, 0};
  double PhiE = 0;
  int Forward = 1;
  double Total = 0;   // the arc's span, measured from its start
};

// Turns the point into the arc's own axes, so the start lies at angle 0. With the centre at (0, 0)
// and the start at (0, 10), the point (-10, 0) gives u = 0, v = 10 and an angle of pi/2.
double FrameAngle(const ArcFrame& f, const double* p) {
  const double dx = p[0] - f.C[0], dy = p[1] - f.C[1];
  const double u = dx * f.Axis[0] + dy * f.Axis[1];
  const double v = -dx * f.Axis[1] + dy * f.Axis[0];
  float a = 0.0f;
  DirectionAngleF(u, v, &a);
  return a;
}

// Converts a frame angle to the distance in radians from the start in the arc's own direction. On
// a backward arc, 3 pi/2 becomes pi/2; angle 0 is the start itself and must stay 0, not become 2
// pi.
double AlongArc(const ArcFrame& f, double angle) {
  if (f.Forward) return angle;
  return angle <= 0.0 ? 0.0 : kTwoPi - angle;
}

double AngleAlong(const ArcFrame& f, double along) { return f.Forward ? along : kTwoPi - along; }

int MakeFrame(int arc, ArcFrame* f) {
  if (!ValidCurve(arc)) return 0;
  const CurveRecord& c = CurveTable[arc];
  if (c.Type != CurveTypeArc || !ValidKp(c.ArcFirstEnd) || !ValidKp(c.ArcSecondEnd) || !ValidKp(c.ArcMiddle) ||
      !ValidKp(c.ArcCentre))
    return 0;
  double s[2], e[2], m[2];
  Pos(c.ArcFirstEnd, s), Pos(c.ArcSecondEnd, e), Pos(c.ArcMiddle, m), Pos(c.ArcCentre, f->C);
  // The radius is measured from the start to the centre key point; the record's Radius is not
  // used.
  f->R = std::sqrt((s[0] - f->C[0]) * (s[0] - f->C[0]) + (s[1] - f->C[1]) * (s[1] - f->C[1]));
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!(f->R > 1e-9) || !std::isfinite(f->R)) return 0;
  f->Axis[0] = (s[0] - f->C[0]) / f->R;
  f->Axis[1] = (s[1] - f->C[1]) / f->R;
  f->Start = c.ArcFirstEnd;
  f->End = c.ArcSecondEnd;
  f->PhiE = FrameAngle(*f, e);
  const double phiM = FrameAngle(*f, m);
  // With the end at pi/2, a middle at pi/4 makes the arc run forward with a span of pi/2, while a
  // middle at 5 pi/4 makes it run backward with a span of 3 pi/2.
  f->Forward = f->PhiE > phiM ? 1 : 0;
  f->Total = f->Forward ? f->PhiE : kTwoPi - f->PhiE;
  return 1;
}

// A crossing found on both curves: its position, its place along each, and the end key point of
// either curve that it lies at (-1 none).
struct Crossing {
  double P[2];
  // Index 0 is the first curve and 1 the second, as in EndOf. On a line this is the fraction from
  // its first end (0 to 1), on an arc the angle from its start.
  double Along[2];
  int EndOf[2];
  int Key;
};

int EndNear(const double* p, int k0, int k1) { return Near(p, k0) ? k0 : Near(p, k1) ? k1 : -1; }

// Drops crossings that lie at ends of both curves (the curves only touch there) and repeats.
int KeepCrossings(Crossing* c, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (c[i].EndOf[0] >= 0 && c[i].EndOf[1] >= 0) continue;
    int repeat = 0;
    // Catches tangency, for example, where both roots give the same point.
    for (int j = 0; j < kept && !repeat; ++j) repeat = NearPoints(c[j].P, c[i].P);
    if (!repeat) c[kept++] = c[i];
  }
  return kept;
}

// The key point of each crossing: an end it lies at, else a new one.
int PlaceKeys(Crossing* c, int n) {
  for (int i = 0; i < n; ++i) {
    // When the crossing lies at an end of either curve, that end's key point is reused, which
    // keeps its neighbours joined.
    c[i].Key = c[i].EndOf[0] >= 0 ? c[i].EndOf[0] : c[i].EndOf[1] >= 0 ? c[i].EndOf[1]
                                                                        : NewKeyPoint(c[i].P[0], c[i].P[1], NodeLinkNone);
    if (c[i].Key < 0) return 0;
    List(c[i].Key);
  }
  return 1;
}

// The crossings inside curve `which` (not at one of its ends), in order along it.
int InnerOrder(const Crossing* c, int n, int which, int* order) {
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (c[i].EndOf[which] < 0) order[m++] = i;
  // Pieces are laid from one crossing to the next, so they would overlap if the crossings were out
  // of order.
  std::sort(order, order + m, [&](int x, int y) { return c[x].Along[which] < c[y].Along[which]; });
  return m;
}

void CutLine(int line, const Crossing* c, int n, int which) {
  int order[2];
  const int m = InnerOrder(c, n, which, order);
  if (m == 0) return;
  // Both ends are read first, since the first SetLinePiece call overwrites this record.
  const int a0 = CurveTable[line].FirstKeyPoint, a1 = CurveTable[line].SecondKeyPoint;
  int from = a0;
  for (int i = 0; i < m; ++i) {
    const int k = c[order[i]].Key;
    if (i == 0) SetLinePiece(from, k, line, 0);
    else SetLinePiece(from, k, AppendCopy(line), 0);
    from = k;
  }
  SetLinePiece(from, a1, AppendCopy(line), 0);
}

void CutArc(int arc, const ArcFrame& f, const Crossing* c, int n, int which) {
  int order[2];
  const int m = InnerOrder(c, n, which, order);
  if (m == 0) return;
  const float centre[2] = {static_cast<float>(f.C[0]), static_cast<float>(f.C[1])};
  int from = f.Start;
  double fromAlong = 0.0;
  for (int i = 0; i <= m; ++i) {
    const int to = i < m ? c[order[i]].Key : f.End;
    const double toAlong = i < m ? c[order[i]].Along[which] : f.Total;
    // Halving is done along the arc and then turned back into a frame angle, so that the middle
    // point falls on the right side. A backward arc of span 3 pi/2 cut at pi/2 gets pieces with
    // middles at pi/4 and pi along, which are frame angles 7 pi/4 and pi.
    const double mid = AngleAlong(f, (fromAlong + toAlong) / 2.0);
    // The copy carries the source's groups; the append mode of SetArcPieceByAngle would set them
    // to -1.
    const int record = i == 0 ? arc : AppendCopy(arc);
    SetArcPieceByAngle(from, to, centre, f.R, f.Axis, mid, record, 0);
    from = to;
    fromAlong = toAlong;
  }
}

int LineEnds(int line, int* a0, int* a1) {
  if (!ValidCurve(line) || CurveTable[line].Type != CurveTypeLine) return 0;
  *a0 = CurveTable[line].FirstKeyPoint;
  *a1 = CurveTable[line].SecondKeyPoint;
  if (!ValidKp(*a0) || !ValidKp(*a1)) return 0;
  double p[2];
  Pos(*a0, p);
  // A line whose ends lie within the tolerance of each other crosses nothing.
  return Near(p, *a1) ? 0 : 1;
}

}  // namespace

void ResetCurveIntersection() {
  IntersectionKeyPointCount = 0;
  std::memset(IntersectionKeyPoints, 0, sizeof IntersectionKeyPoints);
}

int DirectionAngleF(double dx, double dy, float* angle) {
  // The quotient is skipped for dx = 0, where it would divide by zero. `a` is the acute angle to
  // the x axis, and the signs then choose the quadrant: (-1, -1) gives pi/4 and ends as 5 pi/4.
  const double a = dx == 0.0 ? kPi / 2.0 : std::fabs(std::atan(dy / dx));
  double r;
  if (dx >= 0.0 && dy >= 0.0) r = a;
  else if (dx < 0.0 && dy >= 0.0) r = kPi - a;
  else if (dx <= 0.0 && dy < 0.0) r = kPi + a;
  else r = kTwoPi - a;
  if (dx == 0.0 && dy == 0.0) r = kPi / 2.0;
  *angle = static_cast<float>(r);
  return 1;
}

// Fills four slots, two for each curve. They stay -1 for an invalid index or a curve that is
// neither line nor arc, and the result is 1 even then.
int CurveEnds(int a, int b, int* ends) {
  const int curves[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    ends[2 * i] = ends[2 * i + 1] = -1;
    if (!ValidCurve(curves[i])) continue;
    const CurveRecord& c = CurveTable[curves[i]];
    if (c.Type == CurveTypeLine) ends[2 * i] = c.FirstKeyPoint, ends[2 * i + 1] = c.SecondKeyPoint;
    else if (c.Type == CurveTypeArc) ends[2 * i] = c.ArcFirstEnd, ends[2 * i + 1] = c.ArcSecondEnd;
  }
  return 1;
}

// With `append` set, `curve` is ignored and a fresh record without groups is used. Otherwise the
// given record is rewritten as a line and keeps its groups.
int SetLinePiece(int p, int q, int curve, int append) {
  if (append) {
    if (CurveCount >= CurveCapacity) return 0;
    curve = CurveCount++;
    CurveRecord& n = CurveTable[curve];
    std::memset(&n, 0, sizeof n);
    n.MaterialGroup = n.PropertyGroup = -1;
  }
  if (!ValidCurve(curve)) return 0;
  CurveRecord& c = CurveTable[curve];
  c.Type = CurveTypeLine;
  c.State = 0;
  c.FirstKeyPoint = p;
  c.SecondKeyPoint = q;
  c.ArcFirstEnd = c.ArcSecondEnd = c.ArcMiddle = c.ArcCentre = -1;
  c.Angle = c.Radius = c.StartAngle = 0.0f;
  return 1;
}

int SetArcPieceByAngle(int start, int end, const float* centre, double radius, const double* axis,
                       double middleAngle, int curve, int append) {
  // Room for both the middle and the centre is checked up front, so that the record is not left
  // half written.
  if (!ValidKp(start) || !ValidKp(end) || KeyPointCount + 2 > KeyPointCapacity) return 0;
  if (append) {
    if (CurveCount >= CurveCapacity) return 0;
    curve = CurveCount++;
    CurveRecord& n = CurveTable[curve];
    std::memset(&n, 0, sizeof n);
    n.MaterialGroup = n.PropertyGroup = -1;
  }
  if (!ValidCurve(curve)) return 0;
  const double ct = std::cos(middleAngle), st = std::sin(middleAngle);
  // Turns the axis by the middle angle, the reverse of FrameAngle: axis (0, 1) and angle pi/2 give
  // a point at -radius in x from the centre.
  const double mx = centre[0] + radius * (ct * axis[0] - st * axis[1]);
  const double my = centre[1] + radius * (ct * axis[1] + st * axis[0]);
  const int m = NewKeyPoint(mx, my, NodeLinkConstruction);
  const float ps[2] = {KeyPointTable[start].X, KeyPointTable[start].Y};
  const float pm[2] = {static_cast<float>(mx), static_cast<float>(my)};
  const float pe[2] = {KeyPointTable[end].X, KeyPointTable[end].Y};
  float cx = centre[0], cy = centre[1], r = static_cast<float>(radius), a0 = 0.0f, sweep = 0.0f;
  // An end may be an existing key point that is only near the old circle, so the centre, radius
  // and sweep are worked out again from the three points.
  ArcThroughThreePoints(ps, pm, pe, &cx, &cy, &r, &a0, &sweep);
  CurveRecord& c = CurveTable[curve];
  c.Type = CurveTypeArc;
  c.State = 0;
  c.ArcFirstEnd = start;
  c.ArcSecondEnd = end;
  c.ArcMiddle = m;
  c.Radius = r;
  c.Angle = sweep;
  c.StartAngle = a0;
  c.Normal[0] = c.Normal[1] = 0.0f;
  c.Normal[2] = 1.0f;
  // A piece of a circle half or fillet is a plain three-point arc.
  c.FirstKeyPoint = c.SecondKeyPoint = 0;
  c.ArcCentre = NewKeyPoint(cx, cy, NodeLinkConstruction);
  return 1;
}

// Solves for the fraction t at which the line meets the full circle; the caller checks the segment
// and arc limits. For a line from (0, 0) to (10, 0) and a circle of radius 3 about (5, 0), the
// terms are 100, -100 and 16, the root is 60, and t is 0.2 and 0.8, that is x = 2 and 8. A tangent
// gives the same point twice.
int LineCircleIntersect(int line, int arc, float (*points)[2], double* along) {
  int a0, a1;
  ArcFrame f;
  if (!LineEnds(line, &a0, &a1) || !MakeFrame(arc, &f)) return 0;
  double p0[2], p1[2];
  Pos(a0, p0), Pos(a1, p1);
  const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  const double wx = p0[0] - f.C[0], wy = p0[1] - f.C[1];
  const double qa = dx * dx + dy * dy, qb = 2.0 * (dx * wx + dy * wy), qc = wx * wx + wy * wy - f.R * f.R;
  if (!(qa > 1e-12)) return 0;
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0 || !std::isfinite(disc)) return 0;
  const double root = std::sqrt(disc);
  const double t[2] = {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)};
  for (int i = 0; i < 2; ++i) {
    along[i] = t[i];
    points[i][0] = static_cast<float>(p0[0] + t[i] * dx);
    points[i][1] = static_cast<float>(p0[1] + t[i] * dy);
  }
  return 2;
}

int ArcArcIntersect(int b, int a, float (*points)[2]) {
  ArcFrame fa, fb;
  if (!MakeFrame(a, &fa) || !MakeFrame(b, &fb)) return 0;
  const double ux0 = fa.C[0] - fb.C[0], uy0 = fa.C[1] - fb.C[1];
  const double d = std::sqrt(ux0 * ux0 + uy0 * uy0);
  // Concentric circles meet everywhere or nowhere: no crossing to cut at.
  if (!(d > 1e-9)) return 0;
  const double ux = ux0 / d, uy = uy0 / d;
  // x is the distance from b's centre along the line of centres to the common chord, and h is half
  // that chord. With both radii 5 and centres (0, 0) and (8, 0), x is 4 and h is 3, so the points
  // are (4, 3) and (4, -3).
  const double x = (d * d + fb.R * fb.R - fa.R * fa.R) / (2.0 * d);
  const double h2 = fb.R * fb.R - x * x;
  // Negative both when the circles lie apart and when one lies inside the other.
  if (h2 < 0.0 || !std::isfinite(h2)) return 0;
  const double h = std::sqrt(h2);
  for (int i = 0; i < 2; ++i) {
    const double s = i == 0 ? 1.0 : -1.0;
    points[i][0] = static_cast<float>(fb.C[0] + x * ux - s * h * uy);
    points[i][1] = static_cast<float>(fb.C[1] + x * uy + s * h * ux);
  }
  return 2;
}

int IntersectLines(int a, int b) {
  int a0, a1, b0, b1;
  if (!LineEnds(a, &a0, &a1) || !LineEnds(b, &b0, &b1)) return 0;
  // Lines that share a key point are already joined, and two straight lines cannot cross a second
  // time.
  if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) return 0;
  double p0[2], p1[2], q0[2], q1[2];
  Pos(a0, p0), Pos(a1, p1), Pos(b0, q0), Pos(b1, q1);
  const double d1[2] = {p1[0] - p0[0], p1[1] - p0[1]}, d2[2] = {q1[0] - q0[0], q1[1] - q0[1]};
  const double den = d1[0] * d2[1] - d1[1] * d2[0];
  const double l1 = std::hypot(d1[0], d1[1]), l2 = std::hypot(d2[0], d2[1]);
  // Parallel or coincident lines have no single crossing.
  if (!(std::fabs(den) > 1e-9 * l1 * l2)) return 0;
  const double w[2] = {q0[0] - p0[0], q0[1] - p0[1]};
  // Line (0, 0)-(10, 0) against (4, -5)-(4, 5) has den = 100 and w = (4, -5), so t = 0.4 and u =
  // 0.5, and the crossing is at (4, 0).
  const double t = (w[0] * d2[1] - w[1] * d2[0]) / den;
  const double u = (w[0] * d1[1] - w[1] * d1[0]) / den;
  Crossing c;
  c.P[0] = p0[0] + t * d1[0];
  c.P[1] = p0[1] + t * d1[1];
  c.Along[0] = t, c.Along[1] = u;
  c.EndOf[0] = EndNear(c.P, a0, a1);
  c.EndOf[1] = EndNear(c.P, b0, b1);
  // Near an end the fraction may fall slightly outside 0 to 1, so a line that stops just short of
  // the other still counts.
  if (c.EndOf[0] < 0 && !(t >= 0.0 && t <= 1.0)) return 0;
  if (c.EndOf[1] < 0 && !(u >= 0.0 && u <= 1.0)) return 0;
  if (KeepCrossings(&c, 1) == 0) return 0;
  // Checked before any key point is made, so a full table leaves the sketch unchanged. One
  // crossing needs one key point and one extra piece for each line.
  if (!SketchTablesHaveRoom(1, 2)) return 0;
  if (!PlaceKeys(&c, 1)) return 0;
  CutLine(a, &c, 1, 0);
  CutLine(b, &c, 1, 1);
  return 1;
}

int IntersectLineArc(int line, int arc) {
  int a0, a1;
  ArcFrame f;
  if (!LineEnds(line, &a0, &a1) || !MakeFrame(arc, &f)) return 0;
  const int e0 = f.Start, e1 = f.End;
  // Only a line joining both arc ends is refused. With one shared end, the other crossing can
  // still be cut, and the shared one is dropped by KeepCrossings.
  if ((a0 == e0 || a0 == e1) && (a1 == e0 || a1 == e1)) return 0;
  float pts[2][2];
  double t[2];
  const int n = LineCircleIntersect(line, arc, pts, t);
  Crossing c[2];
  int found = 0;
  for (int i = 0; i < n; ++i) {
    // `found` advances only after the limit tests, so a rejected candidate is overwritten by the
    // next.
    Crossing& x = c[found];
    x.P[0] = pts[i][0], x.P[1] = pts[i][1];
    x.EndOf[0] = EndNear(x.P, a0, a1);
    x.EndOf[1] = EndNear(x.P, e0, e1);
    x.Along[0] = t[i];
    x.Along[1] = AlongArc(f, FrameAngle(f, x.P));
    if (x.EndOf[0] < 0 && !(t[i] >= 0.0 && t[i] <= 1.0)) continue;
    if (x.EndOf[1] < 0 && !(x.Along[1] <= f.Total)) continue;
    ++found;
  }
  found = KeepCrossings(c, found);
  if (found == 0) return 0;
  // The most that two crossings can need: 2 key points for the crossings plus a middle and a
  // centre for each of 3 arc pieces, 8 in all, and 2 extra pieces for each curve, 4 in all.
  if (!SketchTablesHaveRoom(8, 4)) return 0;
  if (!PlaceKeys(c, found)) return 0;
  CutLine(line, c, found, 0);
  CutArc(arc, f, c, found, 1);
  return 1;
}

int IntersectArcs(int a, int b) {
  ArcFrame fa, fb;
  if (!MakeFrame(a, &fa) || !MakeFrame(b, &fb)) return 0;
  if ((fa.Start == fb.Start || fa.Start == fb.End) && (fa.End == fb.Start || fa.End == fb.End)) return 0;
  float pts[2][2];
  const int n = ArcArcIntersect(b, a, pts);
  Crossing c[2];
  int found = 0;
  for (int i = 0; i < n; ++i) {
    Crossing& x = c[found];
    x.P[0] = pts[i][0], x.P[1] = pts[i][1];
    x.EndOf[0] = EndNear(x.P, fa.Start, fa.End);
    x.EndOf[1] = EndNear(x.P, fb.Start, fb.End);
    x.Along[0] = AlongArc(fa, FrameAngle(fa, x.P));
    x.Along[1] = AlongArc(fb, FrameAngle(fb, x.P));
    if (x.EndOf[0] < 0 && !(x.Along[0] <= fa.Total)) continue;
    if (x.EndOf[1] < 0 && !(x.Along[1] <= fb.Total)) continue;
    ++found;
  }
  found = KeepCrossings(c, found);
  if (found == 0) return 0;
  // As for a line and an arc, but with two arcs of 3 pieces each: 2 + 6 + 6 = 14 key points.
  if (!SketchTablesHaveRoom(14, 4)) return 0;
  if (!PlaceKeys(c, found)) return 0;
  CutArc(a, fa, c, found, 0);
  CutArc(b, fb, c, found, 1);
  return 1;
}

int IntersectCurves(int a, int b) {
  IntersectionKeyPointCount = 0;
  if (!ValidCurve(a) || !ValidCurve(b) || a == b) return 0;
  const int ta = CurveTable[a].Type, tb = CurveTable[b].Type;
  if (ta == CurveTypeLine && tb == CurveTypeLine) return IntersectLines(a, b);
  if (ta == CurveTypeLine && tb == CurveTypeArc) return IntersectLineArc(a, b);
  // Swapped, because IntersectLineArc expects the line first.
  if (ta == CurveTypeArc && tb == CurveTypeLine) return IntersectLineArc(b, a);
  if (ta == CurveTypeArc && tb == CurveTypeArc) return IntersectArcs(a, b);
  return 0;
}
