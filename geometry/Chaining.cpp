// Closed-loop chaining of section profiles. See Chaining.h.
#include "geometry/Chaining.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "shell/Tables.h"

namespace {

// Joins sketch curves into closed loops through the end key points they share, and stores the
// loops and the surface they bound in the global tables. The path runs from the leftmost curve:
// the outer loop is chained from it, the curves lying inside that loop are chained into holes, and
// the loops are recorded together as one surface. Growing a chain only gathers curves; a second
// pass puts them in running order, which the direction test and the stored curve lists depend on.
// Curves, loops and surfaces are referred to by table index throughout.
constexpr int kSketchSteps = 8;
constexpr int kLoopKindByte = 0;  // the boundary's kind sits in the first reserved byte

bool ValidCurve(int c) { return c >= 0 && c < CurveCount; }

bool InList(int c, const std::vector<int>& list) {
  for (int x : list)
    if (x == c) return true;
  return false;
}

// The end of the curve that is not `k` (the curve's start when k is neither end).
int OtherEnd(int curve, int k) {
  int s = -1, e = -1;
  CurveEndKeyPoints(curve, &s, &e);
  return k == s ? e : s;
}

// Orders the chained curves into one running loop; false when they do not close.
bool OrderLoopCurves(const std::vector<int>& chain, std::vector<int>& ordered) {
  ordered.clear();
  if (chain.empty()) return false;
  std::vector<int> rest(chain.begin() + 1, chain.end());
  int start = -1, run = -1;
  CurveEndKeyPoints(chain[0], &start, &run);
  ordered.push_back(chain[0]);
  // `run` is the free end of the loop so far. With curves 1-2, 3-1, 2-3 the walk starts at key
  // point 1 with run 2, takes 2-3 (run 3), then 3-1 (run 1), which closes it. Curves still in
  // `rest` at that moment are left out of the loop.
  while (run != start) {
    size_t j = 0;
    while (j < rest.size() && !CurveHasEndPoint(run, rest[j])) j++;
    if (j == rest.size()) return false;  // no remaining curve fits, or none is left
    const int c = rest[j];
    ordered.push_back(c);
    run = OtherEnd(c, run);
    rest[j] = rest.back();  // the last remaining curve takes its place
    rest.pop_back();
  }
  return true;
}

// Reverses the way round while the first curve stays first: A B C D becomes A D C B. Two curves
// read the same both ways, so nothing is done below three.
void ReverseAfterFirst(LoopRecord& loop) {
  int n = loop.CurveCount;
  if (n > LoopCurveSlots) n = LoopCurveSlots;
  if (n > 2) IntReverse(n - 1, &loop.Curves[1]);
}

// The list runs from the first curve's end when the flag is 1, from its start when 0.
void AlignBoundaryStart(int b) {
  LoopRecord& loop = LoopTable[b];
  if (loop.CurveCount < 2) return;
  int s = -1, e = -1;
  CurveEndKeyPoints(loop.Curves[0], &s, &e);
  const int key = loop.Direction == 1 ? e : s;
  // The second curve has to touch the end that the first one runs to. With flag 1 and a first
  // curve 1-2, the list 1-2, 3-1, 2-3 fails this at key point 2 and becomes 1-2, 2-3, 3-1.
  if (!CurveHasEndPoint(key, loop.Curves[1])) ReverseAfterFirst(loop);
}

}  // namespace

int SketchCurvePoints(float* out, int curve) {
  if (!ValidCurve(curve)) return 0;
  if (CurveTable[curve].Type == CurveTypeLine) return TopologyCurvePoints2D(1, out, curve) ? 2 : 0;
  // Eight steps give nine points, so `out` needs room for 18 floats.
  return TopologyCurvePoints2D(kSketchSteps, out, curve) ? kSketchSteps + 1 : 0;
}

int SoleCurveAtKeyPoint(int* curve, int keyPoint, int excluded) {
  int found = -1, count = 0;
  for (int c = 0; c < CurveCount; c++) {
    if (c == excluded || CurveTable[c].Type == CurveTypeCircle) continue;
    if (CurveHasEndPoint(keyPoint, c)) {
      // A second match means that the profile branches here, and the walk cannot tell which way to
      // go.
      if (++count > 1) return 0;
      found = c;
    }
  }
  if (count != 1) return 0;
  *curve = found;
  return 1;
}

int BoundaryDirectionFlag(int boundary) {
  if (boundary < 0 || boundary >= LoopCount) return 0;
  const LoopRecord& loop = LoopTable[boundary];
  int n = loop.CurveCount;
  if (n > LoopCurveSlots) n = LoopCurveSlots;
  std::vector<float> poly;
  float pts[2 * (kSketchSteps + 1)];
  for (int i = 0; i < n; i++) {
    const int k = SketchCurvePoints(pts, loop.Curves[i]);
    if (k < 1) continue;
    if (poly.empty()) {
      poly.assign(pts, pts + 2 * k);
      continue;
    }
    const float lx = poly[poly.size() - 2], ly = poly[poly.size() - 1];
    // The first curve is taken from start to end, so each later one should begin or end at the
    // last point. If it begins there, its points follow forward without the shared first one;
    // otherwise they follow backward from the last but one.
    if (std::fabs(pts[0] - lx) <= 1e-12 && std::fabs(pts[1] - ly) <= 1e-12) {
      poly.insert(poly.end(), pts + 2, pts + 2 * k);
    } else {
      for (int j = k - 2; j >= 0; j--) poly.insert(poly.end(), pts + 2 * j, pts + 2 * j + 2);
    }
  }
  int m = static_cast<int>(poly.size() / 2);
  // The closing point repeats the first; a lone closed curve repeats it too.
  if (m > 1 && (n > 1 || (poly[0] == poly[2 * m - 2] && poly[1] == poly[2 * m - 1]))) m--;
  if (m < 3) return 0;
  int left = 0;
  // The leftmost vertex of a simple polygon is convex, so the turn there gives the running
  // direction of the whole loop even when other corners bend inward.
  for (int i = 1; i < m; i++)
    if (poly[2 * i] < poly[2 * left]) left = i;
  const int prev = (left + m - 1) % m, next = (left + 1) % m;
  return Pt2Orientation(&poly[2 * prev], &poly[2 * left], &poly[2 * next]);
}

int AddBoundary(int count, const int* curves, int kind) {
  if (count < 1 || count > LoopCurveSlots || LoopCount >= LoopCapacity) return -1;
  const int b = LoopCount;
  LoopRecord& loop = LoopTable[b];
  std::memset(&loop, 0, sizeof loop);
  SetRecordByte(&loop, kLoopKindByte, static_cast<uint8_t>(kind));
  loop.CurveCount = count;
  IntCopy(loop.Curves, curves, count);
  LoopCount++;  // counted first, so the direction test sees the new boundary
  loop.Direction = static_cast<uint8_t>(BoundaryDirectionFlag(b));
  // Must follow the direction test, because it reads the flag to decide which end of the first
  // curve the list leaves from.
  AlignBoundaryStart(b);
  return b;
}

int FlipBoundary(int boundary) {
  if (boundary < 0 || boundary >= LoopCount) return 0;
  LoopRecord& loop = LoopTable[boundary];
  loop.Direction = static_cast<uint8_t>(1 - loop.Direction);
  // Flag and order change together, which keeps the rule set by AlignBoundaryStart.
  ReverseAfterFirst(loop);
  return 1;
}

int AddSurfaceFromBoundaries(int count, const int* boundaries, int kind) {
  if (count < 1 || count > SurfaceLoopSlots || SurfaceCount >= SurfaceCapacity) return -1;
  const int s = SurfaceCount;
  SurfaceRecord& surf = SurfaceTable[s];
  std::memset(&surf, 0, sizeof surf);
  surf.MaterialGroup = GroupNone;
  surf.PropertyGroup = GroupNone;
  surf.LoopCount = count;
  surf.Status = SurfaceStatusNotMeshed;
  surf.Kind = static_cast<uint8_t>(kind);
  IntCopy(surf.Loops, boundaries, count);
  for (int i = 1; i < count; i++) FlipBoundary(boundaries[i]);  // holes run the other way
  SurfaceCount++;
  // SameBoundaries compares by table index, so the new record is filled and counted first; on a
  // match, lowering the count gives its slot back.
  for (int t = 0; t < s; t++) {
    if (SameBoundaries(t, s)) {
      SurfaceCount--;  // the profile has its surface already
      return t;
    }
  }
  return s;
}

int ChainClosedLoop(int* boundary, int count, const int* curves) {
  for (int i = 0; i < count; i++) {
    // A circle is closed by itself, so the first one in the list is returned at once, before any
    // chaining.
    if (ValidCurve(curves[i]) && CurveTable[curves[i]].Type == CurveTypeCircle) {
      const int b = AddBoundary(1, &curves[i], 1);
      if (b < 0) return 0;
      *boundary = b;
      return 1;
    }
  }
  std::vector<int> chain;
  bool closed = false;
  for (int i = 0; i < count && !closed; i++) {
    const int c = curves[i];
    int ends[2];
    if (InList(c, chain) || CurveEndPoints(ends, c) != 2) continue;
    const size_t first = chain.size();
    chain.push_back(c);
    int a = ends[0], b = ends[1];
    // Forward from the running end while exactly one curve goes on.
    int last = c, f = -1;
    while (!closed && SoleCurveAtKeyPoint(&f, b, last)) {
      if (InList(f, chain)) break;  // would walk back into the chain
      chain.push_back(f);
      last = f;
      b = OtherEnd(f, b);
      closed = b == a;
    }
    // Then backward from the loop's start.
    while (!closed) {
      if (!SoleCurveAtKeyPoint(&f, a, chain[first]) || InList(f, chain)) break;
      // Slot `first` holds the curve at the backward end, and the curve it replaces moves to the
      // back: A becomes B A, then C A B. The chain is therefore not in running order.
      chain.push_back(chain[first]);
      chain[first] = f;
      a = OtherEnd(f, a);
      closed = a == b;
    }
  }
  std::vector<int> ordered;
  // The `closed` flag is not tested here. Walks from several start curves may have stopped at a
  // branch and still join up, so OrderLoopCurves makes the decision, starting from chain[0].
  if (!OrderLoopCurves(chain, ordered)) return 0;
  const int b = AddBoundary(static_cast<int>(ordered.size()), ordered.data(), 1);
  if (b < 0) return 0;
  *boundary = b;
  return 1;
}

int ChainInnerLoops(int* boundaries, int count, const int* curves) {
  std::vector<int> rest;
  for (int i = 0; i < count; i++)
    if (CurveEndsConnected(curves[i])) rest.push_back(curves[i]);
  if (rest.empty()) return 0;
  int made = 0;
  while (!rest.empty()) {
    int b;
    if (!ChainClosedLoop(&b, static_cast<int>(rest.size()), rest.data())) break;
    boundaries[made++] = b;
    // Curves used by the new loop leave the list, so the next pass starts from one that is still
    // unused.
    std::vector<int> keep;
    for (int c : rest)
      if (!BoundaryHasCurve(c, b)) keep.push_back(c);
    rest.swap(keep);
  }
  return rest.empty() ? made : 0;
}

int BuildSectionSurface(int* surface, int count, const int* curves) {
  *surface = -1;
  int outer;
  if (!ChainClosedLoop(&outer, count, curves)) return 0;
  std::vector<int> inside(CurveCount > 0 ? CurveCount : 1);
  const int m = CurvesInsideBoundary(inside.data(), outer);
  // The outer loop must stay first: AddSurfaceFromBoundaries flips those after it.
  std::vector<int> loops(1, outer);
  if (m > 0) {
    std::vector<int> inner(m);
    const int k = ChainInnerLoops(inner.data(), m, inside.data());
    if (k == 0) return 0;
    loops.insert(loops.end(), inner.begin(), inner.begin() + k);
  }
  const int s = AddSurfaceFromBoundaries(static_cast<int>(loops.size()), loops.data(), 1);
  if (s < 0) return 0;
  *surface = s;
  return 1;
}

int IsSectionProfileClosed(int* surface) {
  *surface = -1;
  const int start = LeftmostCurve();
  if (start < 0) return 0;
  return BuildSectionSurface(surface, 1, &start);
}
