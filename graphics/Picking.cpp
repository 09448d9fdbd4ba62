// Pickers of the graphics window: the pixel hit tests, the key point, node, curve, surface,
// volume, feature, spring and gap pickers, and ASURF.
#include "graphics/Picking.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "geometry/PlaneGeometry.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Tables.h"

// Turns a mouse press or a typed number in a graphics window into the 0-based index of a table
// entry. The basic pickers wait in WaitPickEvent, then scan their table from index 0, project each
// candidate to pixels and return the first one the hit tests accept. Surfaces and features are
// identified by two curve picks matched against surface boundaries, and a volume by a surface
// pick. The reference numbers are shared state that the scans use to skip entries, and a pending
// CancelFlag makes the next surface or feature pick forget the reference surface.
int ReferenceCurve = 0;
int ReferenceSurface = 0;
int SketchBaseSurface = -1;
int LastInfoSurface = -1;
int LastInfoVolume = -1;

// The two reference numbers are 1-based, so 0 means none; the other three hold 0-based indices,
// where 0 is a valid entry and none has to be -1.
void ResetPicking() {
  ReferenceCurve = 0;
  ReferenceSurface = 0;
  SketchBaseSurface = -1;
  LastInfoSurface = -1;
  LastInfoVolume = -1;
}

// ---------------------------------------------------------------------------------------------
// Hit tests
// ---------------------------------------------------------------------------------------------

int NearPoint(int x1, int y1, int x2, int y2) {
  // The operands are widened before subtracting because the difference of two ints can overflow an
  // int.
  const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  return std::llabs(dx) <= PickTolerance && std::llabs(dy) <= PickTolerance ? 1 : 0;
}

// The ends may come in either order. The comparison is strict, so a value exactly PickTolerance
// outside the range misses, whereas NearPoint accepts that distance.
int WithinPickRange(int v, int a, int b) {
  const int64_t lo = (a < b ? a : b), hi = (a < b ? b : a);
  return lo - PickTolerance < v && v < hi + PickTolerance ? 1 : 0;
}

int NearSegment(int x1, int y1, int x2, int y2, int x, int y) {
  const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  if (dx == 0 && dy == 0) return 0;   // both ends on one pixel: no direction to be near to
  // The cross product divided by the longer extent is the offset from the line measured along the
  // other axis, not at a right angle. From (0,0) to (100,100) with the click at (50,53), c is 5000
  // - 5300 = -300 and big is 100, so the offset is 3 pixels and hits only if PickTolerance exceeds
  // 3. Multiplying big by the tolerance avoids a division.
  const int64_t c = (static_cast<int64_t>(x) - x1) * dy - (static_cast<int64_t>(y) - y1) * dx;
  const int64_t big = std::llabs(dx) > std::llabs(dy) ? std::llabs(dx) : std::llabs(dy);
  if (!(std::llabs(c) < big * PickTolerance)) return 0;
  // The test above treats the segment as an endless line; these two ranges limit it to the box
  // around the segment, widened by the tolerance.
  return WithinPickRange(x, x1, x2) && WithinPickRange(y, y1, y2) ? 1 : 0;
}

int NearSegmentArgs(int, int, int, int, int x1, int y1, int x2, int y2, int x, int y, int,
                    int) {
  return NearSegment(x1, y1, x2, y2, x, y);
}

// A sweep of 1.0 or -1.0 gives 6 segments, 0.2 gives 1.27, cut to 1 and raised to 2, and 2000 is
// capped at 10000. The conversion to int comes last, after NaN, infinity and huge values are dealt
// with, since converting a value that does not fit is undefined.
int ArcHitSegments(double sweep) {
  const double t = std::trunc(sweep * 6.366197629629074);
  if (!std::isfinite(t)) return 2;
  const double n = std::fabs(t);
  if (n > 10000.0) return 10000;   // a corrupt sweep must not make the scan endless
  return n < 2.0 ? 2 : static_cast<int>(n);
}

namespace {

int ValidKeyPoint(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }
int ValidCurve(int c) { return CurveTable && c >= 0 && c < CurveCount; }

// An invalid key point leaves out unwritten and returns 0, so the pixel may be used only after a
// nonzero result.
int KeyPointPixel(int k, int* out) {
  if (!ValidKeyPoint(k)) return 0;
  const KeyPointRecord& r = KeyPointTable[k];
  const float p[3] = {r.X, r.Y, r.Z};
  return ViewToPixel(out, p);
}

int PointPixel(const float* p, int* out) { return ViewToPixel(out, p); }

}  // namespace

int HitLineCurve(int x, int y, int curve) {
  if (!ValidCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  int a[2], b[2];
  if (!KeyPointPixel(c.FirstKeyPoint, a) || !KeyPointPixel(c.SecondKeyPoint, b)) return 0;
  return NearSegment(a[0], a[1], b[0], b[1], x, y);
}

int HitArcCurve(int x, int y, int curve) {
  if (!ValidCurve(curve)) return 0;
  const CurveRecord& c = CurveTable[curve];
  if (!ValidKeyPoint(c.ArcFirstEnd) || !ValidKeyPoint(c.ArcCentre)) return 0;
  const int n = ArcHitSegments(c.Angle);
  const KeyPointRecord& s = KeyPointTable[c.ArcFirstEnd];
  const KeyPointRecord& m = KeyPointTable[c.ArcCentre];
  const float start[3] = {s.X, s.Y, s.Z}, centre[3] = {m.X, m.Y, m.Z};
  // n segments need n + 1 points of three floats each. The cap in ArcHitSegments also bounds this
  // allocation.
  float* pts = static_cast<float*>(std::malloc(sizeof(float) * 3 * (n + 1)));
  if (!pts) return 0;
  ArcPoints(n, pts, centre, c.Normal, start, c.Angle);
  int hit = 0;
  int prev[2];
  PointPixel(pts, prev);
  // A hit ends the loop through its condition rather than by a return, so the buffer is freed on
  // the way out.
  for (int i = 1; i <= n && !hit; ++i) {
    int next[2];
    PointPixel(pts + 3 * i, next);
    hit = NearSegment(prev[0], prev[1], next[0], next[1], x, y);
    prev[0] = next[0], prev[1] = next[1];
  }
  std::free(pts);
  return hit;
}

// The spline is tested as 14 straight chords between parameters 0 and 1, so where the curve bulges
// away from a chord it is the chord that must be clicked. A failed evaluation ends the test as a
// miss, but chords before it have already had their chance to hit.
int PickSplineCurve(int x, int y, int curve) {
  if (!ValidCurve(curve) || CurveTable[curve].Type != CurveTypeSpline) return 0;
  if (!GraphicsServices.SplinePoint) return 0;
  float p[3];
  if (!GraphicsServices.SplinePoint(curve, 0.0, 0, p)) return 0;
  int prev[2];
  PointPixel(p, prev);
  for (int i = 1; i <= 14; ++i) {
    if (!GraphicsServices.SplinePoint(curve, i / 14.0, 0, p)) return 0;
    int next[2];
    PointPixel(p, next);
    if (NearSegment(prev[0], prev[1], next[0], next[1], x, y)) return 1;
    prev[0] = next[0], prev[1] = next[1];
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The event loop of the pickers
// ---------------------------------------------------------------------------------------------

namespace {

enum PickEventResult { PickEventClick = 1, PickEventTyped = 2, PickEventNone = 0 };

// Waits in the window for a left press (its position into x, y) or a typed 'k'/'K' followed
// by a number from 1 to `count` (the 0-based index into *typed). A right press, another key or
// a typed number out of range gives PickEventNone. A cancelled number prompt waits again.
int WaitPickEvent(int window, const char* prompt, int count, int* x, int* y, int* typed) {
  // A window that is not open would never report an event.
  if (window < 0 || window >= WindowTableSize || !WindowTable[window].InUse) return PickEventNone;
  // The bound keeps the wait finite. Ignored events and cancelled prompts each use up one pass.
  for (int guard = 0; guard < 100000; ++guard) {
    LocatorEvent e;
    WaitPick(&e, window);
    if (e.Kind == LocatorKey) {
      // A null prompt switches typed numbers off; 'k' then ends the pick like another key.
      if (prompt && (e.Key == 'k' || e.Key == 'K')) {
        int n = 0;
        if (!PromptInt(&n, window, prompt)) {
          // Left at 1, the flag would make the next PickSurface or PickFeature forget the
          // reference surface.
          CancelFlag = 0;
          continue;
        }
        // Numbers are typed 1-based: 3 becomes index 2. With a count of 0 no number is accepted.
        if (n < 1 || n > count) return PickEventNone;
        *typed = n - 1;
        return PickEventTyped;
      }
      return PickEventNone;
    }
    if (e.Kind != LocatorPress) continue;
    if (e.Button == 3) {
      CancelFlag = 0;   // this pick consumed the right button
      return PickEventNone;
    }
    *x = e.X;
    *y = e.Y;
    return PickEventClick;
  }
  return PickEventNone;
}

// The index must already be valid, because the type is read before the hit tests check it. A curve
// of another type is never hit.
int CurveHit(int x, int y, int i) {
  switch (CurveTable[i].Type) {
    case CurveTypeArc: return HitArcCurve(x, y, i);
    case CurveTypeLine: return HitLineCurve(x, y, i);
    case CurveTypeSpline: return PickSplineCurve(x, y, i);
    default: return 0;
  }
}

int SurfaceLive(int s) { return SurfaceTable[s].Status != SurfaceStatusDeleted; }

// Occurrences of curves a and b in every boundary of surface s.
int CurveOccurrences(int s, int a, int b) {
  // Both curves are counted separately, so a surface bounded once by each gives 2. When a and b
  // are the same curve, a single occurrence also gives 2, and picking one curve twice finds a
  // surface it bounds.
  const SurfaceRecord& r = SurfaceTable[s];
  // The stored count is limited to the slots of the record so the loop cannot read past the array;
  // the curves of each loop are limited likewise.
  const int loops = r.LoopCount < SurfaceLoopSlots ? r.LoopCount : SurfaceLoopSlots;
  int n = 0;
  for (int l = 0; l < loops; ++l) {
    const int li = r.Loops[l];
    if (!LoopTable || li < 0 || li >= LoopCount) continue;
    const LoopRecord& loop = LoopTable[li];
    const int k = loop.CurveCount < LoopCurveSlots ? loop.CurveCount : LoopCurveSlots;
    for (int i = 0; i < k; ++i) {
      n += loop.Curves[i] == a;
      n += loop.Curves[i] == b;
    }
  }
  return n;
}

// A deleted surface replaced by a revolved one: the second surface of the first kind-11 volume
// that starts with it and whose sweep word is 0.
int ReplacementSurface(int s) {
  if (!VolumeTable) return -1;
  for (int v = 0; v < VolumeCount; ++v) {
    const VolumeRecord& r = VolumeTable[v];
    // At least two surfaces are required because Surfaces[1] is read below.
    if (r.Kind != VolumeKindExtruded11 || r.SurfaceCount < 2) continue;
    if (r.Surfaces[0] != s || r.SweepValue != 0.0f) continue;
    const int t = r.Surfaces[1];
    // An out-of-range second surface does not end the search; a later volume may still supply one.
    if (t >= 0 && t < SurfaceCount) return t;
  }
  return -1;
}

// Step 1 of the surface pickers: a cancel left pending forgets the reference surface.
void ForgetReferenceOnCancel() {
  // This has to run before the first curve pick, since WaitPickEvent clears CancelFlag itself on a
  // right press and the pending cancel would be lost.
  if (CancelFlag != 1) return;
  CancelFlag = 0;
  ReferenceSurface = 0;
  PrintMessage("No reference surface is set.");
}

// Draws the two picked curves again with 0 after PickCurve drew them with 6, or with 2 for a typed
// number, when the pick they belonged to finds nothing.
void RedrawBoth(int a, int b) {
  DrawCurve(a, 0);
  DrawCurve(b, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pickers
// ---------------------------------------------------------------------------------------------

int PickNode(int window) {
  SelectGraphicsWindow(window);
  int x = 0, y = 0, typed = -1;
  const int r = WaitPickEvent(window, "Enter Node Number", NodeCount, &x, &y, &typed);
  // A typed number is already checked against NodeCount and needs no hit test.
  if (r == PickEventTyped) return typed;
  if (r != PickEventClick || !NodeTable) return -1;
  for (int i = 0; i < NodeCount; ++i) {
    const float p[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
    int q[2];
    ViewToPixel(q, p);
    if (NearPoint(q[0], q[1], x, y)) return i;
  }
  return -1;
}

int PickKeyPoint(int window) {
  SelectGraphicsWindow(window);
  ShowStatus(304);
  int x = 0, y = 0, typed = -1;
  if (WaitPickEvent(window, nullptr, 0, &x, &y, &typed) != PickEventClick) return -1;
  if (!KeyPointTable) return -1;
  for (int i = 0; i < KeyPointCount; ++i) {
    int q[2];
    KeyPointPixel(i, q);
    if (NearPoint(q[0], q[1], x, y)) {
      DrawKeyPoint(i, 7);
      return i;
    }
  }
  return -1;
}

int PickCurve(int window) {
  SelectGraphicsWindow(window);
  int x = 0, y = 0, typed = -1;
  const int r = WaitPickEvent(window, "Enter Curve Number", CurveCount, &x, &y, &typed);
  if (r == PickEventTyped) {
    DrawCurve(typed, 2);
    return typed;
  }
  if (r != PickEventClick || !CurveTable) return -1;
  for (int i = 0; i < CurveCount; ++i) {
    // ReferenceCurve is 1-based, hence i + 1; its value 0 for none matches no index.
    if (i + 1 == ReferenceCurve || CurveTable[i].State == CurveStateDeleted) continue;
    if (CurveHit(x, y, i)) {
      DrawCurve(i, 6);
      return i;
    }
  }
  return -1;
}

// Two curves are needed because one edge is usually shared by neighbouring surfaces. The lowest
// surface with exactly two occurrences of the pair wins.
int PickSurface(int window) {
  ForgetReferenceOnCancel();
  const int a = PickCurve(window);
  if (a < 0) return -1;
  const int b = PickCurve(window);
  if (b < 0) return -1;
  if (SurfaceCount <= 0 || !SurfaceTable) {
    RedrawBoth(a, b);
    return -1;
  }
  for (int s = 0; s < SurfaceCount; ++s) {
    if (s + 1 == ReferenceSurface) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "The surface %d is the reference surface. Please choose "
                    "'SetReferenceSurface' to undo it.",
                    s + 1);
      PrintMessage(line);
      continue;
    }
    if (CurveOccurrences(s, a, b) != 2) continue;
    if (SurfaceLive(s)) {
      DrawSurface(s, 6);
      return s;
    }
    // A deleted match can stand for its replacement, which is returned without being drawn. If
    // there is none, the scan goes on to later surfaces.
    const int t = ReplacementSurface(s);
    if (t >= 0) return t;
    PrintMessage("Try again.");
  }
  RedrawBoth(a, b);
  return -1;
}

// A surface shared by two volumes gives the one with the lower index.
int PickVolume(int window) {
  const int s = PickSurface(window);
  if (s < 0 || !VolumeTable) return -1;
  for (int v = 0; v < VolumeCount; ++v) {
    const VolumeRecord& r = VolumeTable[v];
    const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
    for (int i = 0; i < n; ++i)
      if (r.Surfaces[i] == s) return v;
  }
  return -1;
}

int PickFeature(int window) {
  ForgetReferenceOnCancel();
  const int a = PickCurve(window);
  if (a < 0) return -1;
  PrintMessage("A feature is identified by the surface created by the feature.");
  PrintMessage("Then picking a surface of the feature is to pick the feature.");
  const int b = PickCurve(window);
  if (b < 0) return -1;
  for (int s = 0; SurfaceTable && s < SurfaceCount; ++s) {
    if (s + 1 == ReferenceSurface) continue;
    if (CurveOccurrences(s, a, b) != 2) continue;
    // Unlike PickSurface, a deleted match ends the pick here, with no search for a replacement.
    if (!SurfaceLive(s)) {
      PrintMessage("Feature is not picked. Try again.");
      RedrawBoth(a, b);
      return -1;
    }
    DrawSurface(s, 6);
    // The result is the owner's index, not the surface's. A negative owner means the surface
    // yields no feature, and the scan continues with the next match.
    const int op = SurfaceTable[s].OwnerSolid;
    if (op >= 0) {
      char line[64];
      std::snprintf(line, sizeof line, "The feature %d is picked.", op + 1);
      PrintMessage(line);
      return op;
    }
  }
  RedrawBoth(a, b);
  return -1;
}

namespace {

// Elements are hit as the straight segment between their two ends, so one whose ends fall on the
// same pixel cannot be picked. The result is an index into ElementGroupTable.
int PickElementOfKind(int window, int kind) {
  SelectGraphicsWindow(window);
  int x = 0, y = 0, typed = -1;
  if (WaitPickEvent(window, nullptr, 0, &x, &y, &typed) != PickEventClick) return -1;
  if (ElementGroupCount <= 0 || !ElementGroupTable) return -1;
  for (int i = 0; i < ElementGroupCount; ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    if (g.ElementKind != kind) continue;
    if (!NodeTable || g.Node1 < 0 || g.Node1 >= NodeCount) continue;
    const float a[3] = {NodeTable[g.Node1].X, NodeTable[g.Node1].Y, NodeTable[g.Node1].Z};
    float b[3] = {g.Point[0], g.Point[1], g.Point[2]};   // grounded: the ground point
    // A negative Node2 keeps the ground point as the second end; an index beyond the node table
    // skips the element.
    if (g.Node2 >= 0) {
      if (g.Node2 >= NodeCount) continue;
      b[0] = NodeTable[g.Node2].X, b[1] = NodeTable[g.Node2].Y, b[2] = NodeTable[g.Node2].Z;
    }
    int p[2], q[2];
    ViewToPixel(p, a);
    ViewToPixel(q, b);
    if (NearSegment(p[0], p[1], q[0], q[1], x, y)) return i;
  }
  return -1;
}

}  // namespace

int PickSpringElement(int window) { return PickElementOfKind(window, 6); }
int PickGapElement(int window) { return PickElementOfKind(window, 7); }

// The window index is read at the moment of the call. If that window is not open, WaitPickEvent
// reports no event and the result is -1.
int PickNodeHere() { return PickNode(CurrentWindowIndex); }
int PickKeyPointHere() { return PickKeyPoint(CurrentWindowIndex); }
int PickCurveHere() { return PickCurve(CurrentWindowIndex); }
int PickSurfaceHere() { return PickSurface(CurrentWindowIndex); }
int PickVolumeHere() { return PickVolume(CurrentWindowIndex); }
int PickFeatureHere() { return PickFeature(CurrentWindowIndex); }

int ExecAsurf() {
  int s = 0;
  if (!GetIntArg(&s, 0, 0, 999, "surface id", 0)) return 0;
  // The 999 passed above is a fixed limit unrelated to the table size: with 5 surfaces, id 7 gets
  // message 233 here. Ids are 0-based, unlike the numbers typed in the pickers.
  if (!SurfaceTable || s < 0 || s >= SurfaceCount) {
    ShowMessage(233);
    return 0;
  }
  SurfaceTable[s].Status = SurfaceStatusNotMeshed;
  return 1;
}
