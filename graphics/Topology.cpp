// Geometry topology queries. See Topology.h.
#include "graphics/Topology.h"

#include <cmath>
#include <vector>

#include "geometry/Chaining.h"
#include "graphics/VectorMath.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Answers questions about curves, loops, surfaces and features by reading the shared geometry
// tables afresh on each call, following indices from surface to loop to curve to key point. For
// normals, CurveSamplePoints feeds BoundaryPolygon, whose polygon BoundaryNormal turns into a
// direction for SurfaceNormal and PlaneSurfaceNormal. For containment, PointInBoundary takes a
// curve's start point and counts the crossings that CurveCrossingsAtY finds to its left. The
// helpers in the unnamed namespace partly rely on their callers having checked the index, and
// output arrays must be large enough for the longest possible answer, since no query receives
// their size.
float GridTolerance = 0.001f;
int TopologyLastMessage = 0;

namespace {

constexpr int kSampleSteps = 8;  // 9 sample points for every curve but a line

bool ValidCurve(int c) { return c >= 0 && c < CurveCount; }
bool ValidLoop(int b) { return b >= 0 && b < LoopCount; }
bool ValidSurface(int s) { return s >= 0 && s < SurfaceCount; }
bool ValidKeyPoint(int k) { return k >= 0 && k < KeyPointCount; }

// Counts clamped to the record's slots, so a damaged count never reads past a record.
int LoopCurveCount(int b) {
  // The loop index itself is not checked here, so ValidLoop has to come first.
  const int n = LoopTable[b].CurveCount;
  return n < 0 ? 0 : (n > LoopCurveSlots ? LoopCurveSlots : n);
}

int SurfaceLoopCount(int s) {
  const int n = SurfaceTable[s].LoopCount;
  return n < 0 ? 0 : (n > SurfaceLoopSlots ? SurfaceLoopSlots : n);
}

void KeyPointXYZ(int k, float* p) {
  if (!ValidKeyPoint(k)) {
    // A bad index gives the origin and no error, so a caller that must tell the two apart has to
    // check the index itself.
    p[0] = p[1] = p[2] = 0.0f;
    return;
  }
  p[0] = KeyPointTable[k].X;
  p[1] = KeyPointTable[k].Y;
  p[2] = KeyPointTable[k].Z;
}

bool HasEnds(int c) {
  const int t = CurveTable[c].Type;
  return t == CurveTypeArc || t == CurveTypeLine;
}

// Start key point: an arc's (or closed curve's) first end, a line's first key point.
int StartKey(int c) {
  return CurveTable[c].Type == CurveTypeLine ? CurveTable[c].FirstKeyPoint
                                             : CurveTable[c].ArcFirstEnd;
}

// The swept side of an arc, tested in the sketch plane z = 0: the turn start-candidate-end
// agrees with the turn start-middle-end.
bool PointOnArcSide(const float* candidate, int arc) {
  // The candidate must already lie on the arc's circle; then the side of the chord start-end on
  // which it falls decides. With start (1,0), middle (0,1) and end (-1,0), the candidate (0,-1)
  // gives a z of -2 against 2 for the middle, a product of -4, and is refused, while (0,1) gives 4
  // and is accepted. A candidate on the chord line, such as an end point, gives 0 and counts as on
  // the arc.
  float s[3], m[3], e[3];
  KeyPointXYZ(CurveTable[arc].ArcFirstEnd, s);
  KeyPointXYZ(CurveTable[arc].ArcMiddle, m);
  KeyPointXYZ(CurveTable[arc].ArcSecondEnd, e);
  s[2] = m[2] = e[2] = 0.0f;
  const float q[3] = {candidate[0], candidate[1], 0.0f};
  float n1[3], n2[3], d;
  FltPlaneNormal(n1, s, q, e);
  FltPlaneNormal(n2, s, m, e);
  FltDot(&d, n1, n2, 3);
  return d >= 0.0f;
}

// The boundary polygon: samples of the curves in running order, the closing point dropped.
void BoundaryPolygon(int b, std::vector<float>& poly) {
  poly.clear();
  // Each curve is appended so that it continues from the last point already stored, whichever way
  // its own record runs. Only the first curve needs the loop's Direction, because it has no
  // predecessor to join.
  const int n = LoopCurveCount(b);
  float pts[3 * (kSampleSteps + 1)];
  for (int i = 0; i < n; i++) {
    const int c = LoopTable[b].Curves[i];
    if (!ValidCurve(c)) continue;
    const int k = CurveSamplePoints(pts, c);
    if (k < 1) continue;
    if (poly.empty()) {
      const bool forward = LoopTable[b].Direction != 0;
      for (int j = 0; j < k; j++) {
        const int q = forward ? j : k - 1 - j;
        poly.insert(poly.end(), &pts[3 * q], &pts[3 * q] + 3);
      }
      continue;
    }
    // This pointer is used only before the inserts below, which may move the vector's storage.
    const float* last = &poly[poly.size() - 3];
    float toFirst, toLast;
    FltManhattanDistance(&toFirst, last, &pts[0], 3);
    FltManhattanDistance(&toLast, last, &pts[3 * (k - 1)], 3);
    // The sample nearer to the last stored point is the shared vertex, so it is left out and the
    // rest follow from there. On a tie the curve is taken backwards.
    if (toFirst < toLast) {
      for (int j = 1; j < k; j++) poly.insert(poly.end(), &pts[3 * j], &pts[3 * j] + 3);
    } else {
      for (int j = k - 2; j >= 0; j--) poly.insert(poly.end(), &pts[3 * j], &pts[3 * j] + 3);
    }
  }
  // Four lines of a square give 2 + 1 + 1 + 1 = 5 points; dropping the repeated start leaves the 4
  // corners.
  if (poly.size() >= 3) poly.resize(poly.size() - 3);  // the last point closes the loop
}

}  // namespace

// ---- curve ends --------------------------------------------------------------------------

int CurveIsCircle(int curve) {
  return ValidCurve(curve) && CurveTable[curve].Type == CurveTypeCircle ? 1 : 0;
}

int CurveEndPoints(int* out, int curve) {
  if (!ValidCurve(curve) || !HasEnds(curve)) return 0;
  const CurveRecord& r = CurveTable[curve];
  if (r.Type == CurveTypeArc) {
    out[0] = r.ArcFirstEnd;
    out[1] = r.ArcSecondEnd;
  } else {
    out[0] = r.FirstKeyPoint;
    out[1] = r.SecondKeyPoint;
  }
  return 2;
}

int CurveEndKeyPoints(int curve, int* first, int* second) {
  // The outputs stay untouched for a curve without two ends, yet the result is still 1. Callers
  // therefore preset them, as CurveEndsInLoopOrder does with -1.
  int e[2];
  if (CurveEndPoints(e, curve) == 2) {
    *first = e[0];
    *second = e[1];
  }
  return 1;
}

int CurveStartPoint(float* out, int curve) {
  if (!ValidCurve(curve)) return 0;
  const int t = CurveTable[curve].Type;
  if (t != CurveTypeArc && t != CurveTypeLine && t != CurveTypeCircle) return 0;
  KeyPointXYZ(StartKey(curve), out);
  return 1;
}

int CurveHasEndPoint(int keyPoint, int curve) {
  int e[2];
  if (CurveEndPoints(e, curve) != 2) return 0;
  return (e[0] == keyPoint || e[1] == keyPoint) ? 1 : 0;
}

int KeyPointJoinsTwoCurves(int keyPoint) {
  // The count must be exactly two: a free end (1) and a branching point (3 or more) both give 0. A
  // curve whose two ends are the same key point counts once.
  int count = 0;
  for (int c = 0; c < CurveCount; c++)  // deleted curves count too
    if (CurveHasEndPoint(keyPoint, c)) count++;
  return count == 2 ? 1 : 0;
}

int CurveEndsConnected(int curve) {
  if (!ValidCurve(curve)) return 0;
  // A circle closes on itself and needs no neighbour at a key point.
  if (CurveTable[curve].Type == CurveTypeCircle) return 1;
  int e[2];
  if (CurveEndPoints(e, curve) != 2) return 0;
  return (KeyPointJoinsTwoCurves(e[0]) && KeyPointJoinsTwoCurves(e[1])) ? 1 : 0;
}

// ---- boundaries and surfaces -------------------------------------------------------------

int BoundaryHasCurve(int curve, int boundary) {
  if (!ValidLoop(boundary)) return 0;
  return FindInt(curve, LoopCurveCount(boundary), LoopTable[boundary].Curves) ? 1 : 0;
}

int SurfaceHasCurve(int curve, int surface) {
  if (!ValidSurface(surface)) return 0;
  const int n = SurfaceLoopCount(surface);
  for (int i = 0; i < n; i++)
    if (BoundaryHasCurve(curve, SurfaceTable[surface].Loops[i])) return 1;
  return 0;
}

int SurfacesOfCurve(int* out, int curve) {
  // The output needs room for up to SurfaceCount indices.
  int n = 0;
  for (int s = 0; s < SurfaceCount; s++) {
    if (SurfaceTable[s].Status == SurfaceStatusDeleted) continue;
    if (SurfaceHasCurve(curve, s)) out[n++] = s;
  }
  return n;
}

int CurvesInsideBoundary(int* out, int boundary) {
  int n = 0;
  for (int c = 0; c < CurveCount; c++) {
    // The boundary's own curves are skipped because their start points lie on the boundary, where
    // the parity test does not give a meaningful inside or outside.
    if (BoundaryHasCurve(c, boundary)) continue;
    if (PointInBoundary(c, boundary)) out[n++] = c;
  }
  return n;
}

int CurveCrossingsAtY(double y, int curve, double* xs) {
  if (!ValidCurve(curve)) return 0;
  const CurveRecord& r = CurveTable[curve];
  if (r.Type == CurveTypeLine) {
    float a[3], b[3];
    KeyPointXYZ(r.FirstKeyPoint, a);
    KeyPointXYZ(r.SecondKeyPoint, b);
    // Half-open in y, so a vertex shared by two lines counts once.
    if ((a[1] <= y && y < b[1]) || (b[1] <= y && y < a[1])) {
      // The strict side of the test above rules out equal y values, so the division is never by
      // zero, and horizontal lines report no crossing. From (0,0) to (4,8) at y = 2 this gives 0 +
      // 2/8 * 4 = 1.
      xs[0] = a[0] + (y - a[1]) / (static_cast<double>(b[1]) - a[1]) * (b[0] - a[0]);
      return 1;
    }
    return 0;
  }
  if (r.Type != CurveTypeArc && r.Type != CurveTypeCircle) return 0;
  float c[3];
  KeyPointXYZ(r.ArcCentre, c);
  const double radius = r.Radius;
  const double d = std::fabs(y - c[1]);
  if (d > radius) return 0;
  // Half the chord cut from the circle at this height: radius 5 and a distance of 3 from the
  // centre give 4, so the candidates lie 4 to either side of the centre.
  const double h = std::sqrt(radius * radius - d * d);
  int n = 0;
  // When the line just touches the circle both candidates are equal; a full circle then reports
  // the same x twice, which leaves the parity in PointInBoundary unchanged.
  const double cand[2] = {c[0] - h, c[0] + h};
  for (double x : cand) {
    const float q[2] = {static_cast<float>(x), static_cast<float>(y)};
    // A closed curve is the whole circle; an arc only its swept side.
    if (r.Type == CurveTypeCircle || PointOnArcSide(q, curve)) xs[n++] = x;
  }
  return n;
}

int PointInBoundary(int curve, int boundary) {
  if (!ValidLoop(boundary)) return 0;
  float p[3];
  if (!CurveStartPoint(p, curve)) return 0;
  // The sum is formed in double so that the small lift is not lost beside a large coordinate. For
  // a square from (0,0) to (10,10) and a start point (5,5), the line y = 5.001 meets the sides at
  // x = 0 and x = 10; only the first lies to the left, so the count is 1 and the point is inside.
  const double y = static_cast<double>(p[1]) + GridTolerance;
  int crossings = 0;
  const int n = LoopCurveCount(boundary);
  for (int i = 0; i < n; i++) {
    double xs[2];
    const int k = CurveCrossingsAtY(y, LoopTable[boundary].Curves[i], xs);
    for (int j = 0; j < k; j++)
      if (xs[j] < p[0]) crossings++;
  }
  return (crossings % 2) ? 1 : 0;
}

int SameBoundaries(int surfaceA, int surfaceB) {
  if (!ValidSurface(surfaceA) || !ValidSurface(surfaceB)) return 0;
  const int na = SurfaceLoopCount(surfaceA), nb = SurfaceLoopCount(surfaceB);
  if (na != nb) return 0;
  // Loops are matched in any order, and only from A to B. With equal counts this is enough as long
  // as A does not list the same boundary twice.
  for (int i = 0; i < na; i++) {
    const int la = SurfaceTable[surfaceA].Loops[i];
    bool found = false;
    for (int j = 0; j < nb && !found; j++) {
      const int lb = SurfaceTable[surfaceB].Loops[j];
      // A boundary rebuilt from the same curves is the same boundary.
      found = la == lb || (ValidLoop(la) && ValidLoop(lb) &&
                           IntSameSet(LoopCurveCount(la), LoopTable[la].Curves,
                                      LoopCurveCount(lb), LoopTable[lb].Curves));
    }
    if (!found) return 0;
  }
  return 1;
}

int LeftmostCurve() {
  int result = -1;
  float best = 0.0f;
  // Room for 9 points in the plane, so SketchCurvePoints must not deliver more than that for one
  // curve.
  float pts[2 * (kSampleSteps + 1)];
  for (int c = 0; c < CurveCount; c++) {
    const int k = SketchCurvePoints(pts, c);
    for (int j = 0; j < k; j++) {
      // The test on result lets the very first point in, whatever its x; after that only a smaller
      // x wins, so ties stay with the lower curve index.
      if (result < 0 || pts[2 * j] < best) {
        best = pts[2 * j];
        result = c;
      }
    }
  }
  return result;
}

int BoundaryNormal(float* normal, int boundary) {
  FltZero(normal, 3);
  if (!ValidLoop(boundary)) return 0;
  std::vector<float> poly;
  BoundaryPolygon(boundary, poly);
  const int n = static_cast<int>(poly.size() / 3);
  if (n < 3) return 0;
  // A corner in the middle of a concave outline may turn against the overall direction, so the
  // normal is taken at an extreme point. The axis with the greatest extent is used; a flat axis,
  // such as z for a sketch, could not single out such a point.
  int bestAxis = -1, bestMin = 0;
  double bestExtent = 0.0;
  for (int axis = 0; axis < 3; axis++) {
    int lo = 0, hi = 0;
    for (int i = 1; i < n; i++) {
      const float v = poly[3 * i + axis];
      if (v < poly[3 * lo + axis]) {
        lo = i;
      } else if (v > poly[3 * hi + axis]) {
        hi = i;
      }
    }
    const double extent = static_cast<double>(poly[3 * hi + axis]) - poly[3 * lo + axis];
    if (extent > bestExtent) {
      bestExtent = extent;
      bestAxis = axis;
      bestMin = lo;
    }
  }
  if (bestAxis < 0) return 0;  // every point the same: no plane
  // At an extreme point the polygon turns the way the whole boundary runs.
  const int j = bestMin;
  const float* prev = &poly[3 * ((j + n - 1) % n)];
  const float* here = &poly[3 * j];
  const float* next = &poly[3 * ((j + 1) % n)];
  // For the square (0,0), (1,0), (1,1), (0,1) the x axis wins and the extreme point is (0,0),
  // between (0,1) and (1,0). The cross product then points to +z, the side from which the outline
  // runs counterclockwise.
  FltPlaneNormal(normal, prev, here, next);
  FltNormalize(normal, 3);
  return 1;
}

int SurfaceNormal(int surface, float* normal) {
  if (!ValidSurface(surface) || SurfaceLoopCount(surface) < 1) {
    FltZero(normal, 3);
    return 0;
  }
  // Only the first loop is used; further loops of the surface have no say in its normal.
  return BoundaryNormal(normal, SurfaceTable[surface].Loops[0]);
}

int PlaneSurfaceNormal(int* surface) {
  int s = -1;
  if (IsSectionProfileClosed(&s) && ValidSurface(s)) {
    float n[3];
    // The vector is set to zero even when no normal is found, so the copy below never stores
    // uninitialised values.
    SurfaceNormal(s, n);
    FltCopy(SurfaceTable[s].Normal, n, 3);
    *surface = s;
    return 1;
  }
  TopologyLastMessage = 101;  // "This is not a surface." / "This is not a closed plane surface."
  ShowMessage(101);
  return 0;
}

int CurveEndsInLoopOrder(int curve, int boundary, int* first, int* second) {
  int s = -1, e = -1;
  CurveEndKeyPoints(curve, &s, &e);
  if (boundary < 0 || !ValidLoop(boundary)) {
    *first = s;
    *second = e;
    return 1;
  }
  const int n = LoopCurveCount(boundary);
  const int* list = LoopTable[boundary].Curves;
  // FindInt counts from 1, hence the subtraction; not found becomes -1.
  int pos = FindInt(curve, n, list) - 1;
  if (pos < 0) pos = 0;  // a curve not in the list counts as the first
  // Two curves share both of their end points, so looking for the shared one cannot tell the
  // order. Direction orients the first curve instead, and the second is made to start where the
  // first ends (r2).
  if (n == 2) {
    int r1 = -1, r2 = -1;
    CurveEndKeyPoints(list[0], &r1, &r2);
    if (LoopTable[boundary].Direction == 0) SwapWords(&r1, &r2);
    if (pos == 0) {
      *first = r1;
      *second = r2;
    } else if (e == r2) {
      *first = e;
      *second = s;
    } else {
      *first = s;
      *second = e;
    }
    return 1;
  }
  if (n < 1) return *first == s ? 1 : 0;
  // In longer loops the end shared with the next curve in the list must come second. A curve from
  // 4 to 7 followed by one from 4 to 2 is thus reported as 7, 4. If no end is shared, the caller's
  // values stay, and the result below compares them.
  int ns = -1, ne = -1;
  CurveEndKeyPoints(list[(pos + 1) % n], &ns, &ne);
  if (s == ns || s == ne) {
    *first = e;
    *second = s;
  } else if (e == ns || e == ne) {
    *first = s;
    *second = e;
  }
  return *first == s ? 1 : 0;
}

int SurfaceFirstKeyPoint(int* out, int surface) {
  if (!ValidSurface(surface) || SurfaceLoopCount(surface) < 1) return 0;
  const int b = SurfaceTable[surface].Loops[0];
  if (!ValidLoop(b) || LoopCurveCount(b) < 1) return 0;
  const int c = LoopTable[b].Curves[0];
  if (!ValidCurve(c) || !HasEnds(c)) return 0;
  *out = StartKey(c);
  return *out;
}

int SurfaceFirstPoint(float* out, int surface) {
  // Key point 0 is valid but would look like failure in the return value of SurfaceFirstKeyPoint,
  // so the preset -1 decides.
  int k = -1;
  SurfaceFirstKeyPoint(&k, surface);
  if (k < 0) return 0;
  KeyPointXYZ(k, out);
  return 1;
}

int SurfacePlaneDistance(float* distance, int surfaceA, int surfaceB) {
  // Projects the offset between the two first points onto the normal of surface A, so the result
  // is a plane distance only if the surfaces are parallel. With normal (0,0,1) and points at z = 5
  // and z = 2 it is 3.
  float n[3], pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0}, d[3], v;
  SurfaceNormal(surfaceA, n);
  SurfaceFirstPoint(pa, surfaceA);
  SurfaceFirstPoint(pb, surfaceB);
  FltSub(d, pa, pb, 3);
  FltDot(&v, n, d, 3);
  *distance = std::fabs(v);
  return 1;
}

// ---- features ----------------------------------------------------------------------------

int FeatureOfSurface(int surface) {
  for (int f = 0; f < FeatureCount; f++) {
    const FeatureRecord& r = FeatureTable[f];
    if (r.PickedSurface == surface) return f + 1;
    // The second picked surface is written by through holes only; elsewhere it is 0 and
    // must not claim surface 0.
    if (r.Kind == 14 && r.SecondPickedSurface == surface) return f + 1;
  }
  return 0;
}

int FeatureOfSurfaceKind14(int surface) {
  for (int f = 0; f < FeatureCount; f++) {
    const FeatureRecord& r = FeatureTable[f];
    // FirstSurface is compared for features of every kind; the second field counts only for kind
    // 14.
    if (r.FirstSurface == surface) return f + 1;
    if (r.FirstSurfacePlusOne == surface && r.Kind == 14) return f + 1;
  }
  return 0;
}

int FeatureIsKind13or14(int feature) {
  if (feature < 0 || feature >= FeatureCount) return 0;
  const int k = FeatureTable[feature].Kind;
  return (k == 13 || k == 14) ? 1 : 0;
}

int SurfaceCurveCount(int surface) {
  if (!ValidSurface(surface)) return 0;
  int sum = 0;
  const int n = SurfaceLoopCount(surface);
  for (int i = 0; i < n; i++) {
    const int b = SurfaceTable[surface].Loops[i];
    if (ValidLoop(b)) sum += LoopCurveCount(b);
  }
  return sum;
}

// ---- curve samples -----------------------------------------------------------------------

int TopologyCurvePoints3D(int n, float* out, int curve) {
  // The output must hold n + 1 points, that is 3 * (n + 1) floats.
  if (!ValidCurve(curve) || n < 1) return 0;
  const CurveRecord& r = CurveTable[curve];
  if (r.Type == CurveTypeLine) {
    float a[3], b[3];
    KeyPointXYZ(r.FirstKeyPoint, a);
    KeyPointXYZ(r.SecondKeyPoint, b);
    SubdivideLineN(n, out, a, b);
    return 1;
  }
  if (r.Type != CurveTypeArc && r.Type != CurveTypeCircle) return 0;
  float centre[3], start[3], end[3], axis[3];
  KeyPointXYZ(r.ArcCentre, centre);
  KeyPointXYZ(r.ArcFirstEnd, start);
  FltCopy(axis, r.Normal, 3);
  if (!FltNormalize(axis, 3)) FltUnitZ(axis);  // a sketch arc lies in the x-y plane
  double angle = r.Angle;
  // A circle stored with no angle would otherwise repeat its start point n + 1 times.
  if (r.Type == CurveTypeCircle && std::fabs(angle) < 1e-6) angle = kFullTurn;
  ArcPoints(n, out, centre, axis, start, angle);
  if (r.Type == CurveTypeArc) {
    KeyPointXYZ(r.ArcSecondEnd, end);
    FltCopy(&out[3 * n], end, 3);  // the end exactly, free of the turning error
  } else {
    FltCopy(&out[3 * n], start, 3);
  }
  return 1;
}

int TopologyCurvePoints2D(int n, float* out, int curve) {
  std::vector<float> p(3 * (n > 0 ? n + 1 : 1));
  if (!TopologyCurvePoints3D(n, p.data(), curve)) return 0;
  for (int i = 0; i <= n; i++) {
    out[2 * i] = p[3 * i];
    out[2 * i + 1] = p[3 * i + 1];
  }
  return 1;
}

int CurveSamplePoints(float* out, int curve) {
  if (!ValidCurve(curve)) return 0;
  // One step suffices for a line, giving its two ends; the other types take 9 points.
  if (CurveTable[curve].Type == CurveTypeLine) return TopologyCurvePoints3D(1, out, curve) ? 2 : 0;
  return TopologyCurvePoints3D(kSampleSteps, out, curve) ? kSampleSteps + 1 : 0;
}
