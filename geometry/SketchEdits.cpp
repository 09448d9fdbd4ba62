// Changes to the sketch tables that the editing tools and the undo replay share: the curve
// tests of the tool preconditions, fillets by curve type, deleting a curve, moving a key point
// or re-laying a circle, and merging key points that lie on each other. Sketch pixels. See
// Sketch.h.
#include <cmath>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "geometry/Sketch.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

namespace {

int ValidKp(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }
int ValidCurve(int c) { return CurveTable && c >= 0 && c < CurveCount; }

// The key point references of a line or an arc (none for other curves).
int References(CurveRecord& c, int32_t** refs) {
  int n = 0;
  if (c.Type == CurveTypeLine) refs[n++] = &c.FirstKeyPoint, refs[n++] = &c.SecondKeyPoint;
  else if (c.Type == CurveTypeArc)
    refs[n++] = &c.ArcFirstEnd, refs[n++] = &c.ArcSecondEnd, refs[n++] = &c.ArcMiddle, refs[n++] = &c.ArcCentre;
  return n;
}

void RemoveCurveRecord(int curve) {
  for (int i = curve; i + 1 < CurveCount; ++i) CurveTable[i] = CurveTable[i + 1];
  --CurveCount;
}

// A circle half as AddCircle makes it (its first line-end field holds 2).
int IsCircleHalf(const CurveRecord& c) { return c.Type == CurveTypeArc && c.FirstKeyPoint == 2; }

// Three-point arcs through a moved key point follow it: centre, radius and angles from their
// points again, so the record agrees with what is drawn. Circle halves keep their centre.
void RefitArcsAt(int k) {
  for (int i = 0; i < CurveCount; ++i) {
    CurveRecord& c = CurveTable[i];
    if (c.Type != CurveTypeArc || IsCircleHalf(c)) continue;
    if (c.ArcFirstEnd != k && c.ArcSecondEnd != k && c.ArcMiddle != k) continue;
    if (!ValidKp(c.ArcFirstEnd) || !ValidKp(c.ArcSecondEnd) || !ValidKp(c.ArcMiddle) || !ValidKp(c.ArcCentre))
      continue;
    const float s[2] = {KeyPointTable[c.ArcFirstEnd].X, KeyPointTable[c.ArcFirstEnd].Y};
    const float m[2] = {KeyPointTable[c.ArcMiddle].X, KeyPointTable[c.ArcMiddle].Y};
    const float e[2] = {KeyPointTable[c.ArcSecondEnd].X, KeyPointTable[c.ArcSecondEnd].Y};
    float cx, cy, r, a0, sweep;
    if (!ArcThroughThreePoints(s, m, e, &cx, &cy, &r, &a0, &sweep)) continue;
    KeyPointTable[c.ArcCentre].X = cx;
    KeyPointTable[c.ArcCentre].Y = cy;
    c.Radius = r, c.StartAngle = a0, c.Angle = sweep;
  }
}

}  // namespace

int HasSketchCurves(int kind) {
  if (kind == -1) return CurveCount > 1 ? 1 : 0;
  if (kind == 0) return CurveCount > 0 ? 1 : 0;
  for (int i = 0; CurveTable && i < CurveCount; ++i)
    if (CurveTable[i].Type == kind) return 1;
  // On a surface the face's own lines and arcs count too: the pickers fall back to them.
  const GeometryTableSet& s = GeometrySnapshotTables;
  if (SketchBaseSurface >= 0 && s.CurveTable)
    for (int i = 0; i < s.CurveCount; ++i)
      if (s.CurveTable[i].Type == kind) return 1;
  return 0;
}

int FilletCurves(int a, int b, double radius) {
  if (!ValidCurve(a) || !ValidCurve(b) || a == b) return 0;
  const int ta = CurveTable[a].Type, tb = CurveTable[b].Type;
  if (ta == CurveTypeLine && tb == CurveTypeLine) return SketchFillet(a, b, radius);
  if (ta == CurveTypeLine && tb == CurveTypeArc) return SketchLineArcFillet(a, b, radius);
  if (ta == CurveTypeArc && tb == CurveTypeLine) return SketchLineArcFillet(b, a, radius);
  if (ta == CurveTypeArc && tb == CurveTypeArc) return SketchArcArcFillet(b, a, radius);
  return 0;
}

int DeleteSketchCurve(int curve) {
  if (!ValidCurve(curve)) return 0;
  RemoveCurveRecord(curve);
  PurgeOrphanKeyPoints();
  return 1;
}

int SetKeyPointOrCircle(int keyPoint, double x, double y, int curve, int mode, double value) {
  if (mode == 0) {
    if (!ValidKp(keyPoint)) return 0;
    KeyPointTable[keyPoint].X = static_cast<float>(x);
    KeyPointTable[keyPoint].Y = static_cast<float>(y);
    KeyPointTable[keyPoint].Z = 0.0f;
    RefitArcsAt(keyPoint);
    return 1;
  }
  if ((mode != 1 && mode != 2) || !ValidCurve(curve) || !IsCircleHalf(CurveTable[curve])) return 0;
  return SetCircle(x, y, value, curve, mode == 1 ? 1 : 0);
}

int RemoveMergedKeyPoint(int j, int i) {
  if (!ValidKp(j) || !ValidKp(i) || i == j) return 0;
  for (int k = j; k + 1 < KeyPointCount; ++k) KeyPointTable[k] = KeyPointTable[k + 1];
  const int kept = i > j ? i - 1 : i;
  for (int c = 0; c < CurveCount; ++c) {
    int32_t* refs[4];
    const int n = References(CurveTable[c], refs);
    for (int r = 0; r < n; ++r) {
      if (*refs[r] == j) *refs[r] = kept;
      else if (*refs[r] > j) --*refs[r];
    }
  }
  return 1;
}

int MergeSketchKeyPoints() {
  int merged = 0;
  for (int i = 0; i < KeyPointCount; ++i) {
    const float p[2] = {KeyPointTable[i].X, KeyPointTable[i].Y};
    int j = -1;
    if (!FindNextKeyPointAt(p, i, &j) || j <= i) continue;
    RemoveMergedKeyPoint(j, i);
    --KeyPointCount;
    ++merged;
  }
  // Curves that now begin and end at one key point are gone, as are curves a sketch cannot hold.
  for (int c = 0; c < CurveCount;) {
    const CurveRecord& r = CurveTable[c];
    const int empty = r.Type == CurveTypeLine   ? r.FirstKeyPoint == r.SecondKeyPoint
                      : r.Type == CurveTypeArc ? r.ArcFirstEnd == r.ArcSecondEnd
                                               : 1;
    if (empty) RemoveCurveRecord(c);
    else ++c;
  }
  return merged;
}

int AskKeyPointChange(int k, float* x, float* y, int* curve, int* kind, float* radius) {
  *curve = -1;
  *kind = 0;
  *radius = 0.0f;
  if (!ValidKp(k)) return 0;
  for (int i = 0; i < CurveCount; ++i) {
    const CurveRecord& c = CurveTable[i];
    if (!IsCircleHalf(c)) continue;
    if (c.ArcFirstEnd == k || c.ArcSecondEnd == k || c.ArcMiddle == k) *kind = 1;
    else if (c.ArcCentre == k) *kind = 2;
    else continue;
    *curve = i;
    break;
  }
  *x = KeyPointTable[k].X;
  *y = KeyPointTable[k].Y;
  const double scale = ViewScale > 0.0f ? ViewScale : 1.0;
  if (*kind == 1) {
    const CurveRecord& c = CurveTable[*curve];
    PromptUnitIndex = -1;
    float r = 0.0f;
    // A circle needs a radius above 0: the getter refuses 0 and less.
    if (!GetFloatArg(&r, c.Radius / scale, 1e-6, 1e30, " Radius  = ", 1)) return 0;
    *radius = static_cast<float>(r * scale);
    return 1;
  }
  if (*kind == 2) *radius = CurveTable[*curve].Radius;
  const float pixel[3] = {KeyPointTable[k].X, KeyPointTable[k].Y, 0.0f};
  float def[3], typed[3];
  Mat4TransformPoint(def, pixel, SketchInverseMatrix);
  if (!PromptTriple(typed, def, "Keypoint")) return 0;
  ModelToPixelXY(typed, x, y);
  SelectGraphicsWindow(CurrentWindowIndex);
  return 1;
}
