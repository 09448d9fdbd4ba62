// The log of sketch operations and its undo. Undo does not reverse an operation: it puts the
// sketch back as it was when the log began and replays every record but the last through the
// builders the tools use. The log follows the sketch frame when "Set Grids" changes it. Points
// and lengths are sketch pixels, except the pattern records, which keep model units so that
// they rebuild in whatever frame is current. See Sketch.h.
#include <cstdio>
#include <cstring>

#include "geometry/Sketch.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "platform/ui/ui.h"
#include "results/Animation.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

namespace {

// The tables as the log began: undo rebuilds from here. Counts -1 while none is noted.
KeyPointRecord BaseKeyPoints[KeyPointCapacity];
CurveRecord BaseCurves[CurveCapacity];
// The copies stay in sketch pixels like the live tables, so TransformBase has to move them
// whenever the log is moved.
int BaseKeyPointCount = -1, BaseCurveCount = -1;

// A record keeps x and y only, so z goes in as 0 and the z that comes out is dropped.
void TransformPoint(float* xy, const float* m) {
  const float p[3] = {xy[0], xy[1], 0.0f};
  float q[3];
  Mat4TransformPoint(q, p, m);
  xy[0] = q[0], xy[1] = q[1];
}

// The count comes out of a record, so limit holds it to the size of the array; a zero or negative
// count moves nothing.
void TransformPoints(float (*pts)[2], int n, int limit, const float* m) {
  if (n > limit) n = limit;
  for (int i = 0; i < n; ++i) TransformPoint(pts[i], m);
}

// Undo copies these tables back as they are, so they must be in the same frame as the log. Key
// points keep their z, and of the curve fields only an arc's radius is scaled. With the counts at
// -1 neither loop runs.
void TransformBase(const float* m, double scale) {
  for (int k = 0; k < BaseKeyPointCount; ++k) {
    KeyPointRecord& p = BaseKeyPoints[k];
    const float a[3] = {p.X, p.Y, p.Z};
    float q[3];
    Mat4TransformPoint(q, a, m);
    p.X = q[0], p.Y = q[1], p.Z = q[2];
  }
  for (int c = 0; c < BaseCurveCount; ++c)
    if (BaseCurves[c].Type == CurveTypeArc) BaseCurves[c].Radius = static_cast<float>(BaseCurves[c].Radius * scale);
}

// Returns 0 so that a replay case can return it directly; SketchUndo ignores the result and goes
// on with the next record.
int Skipped(const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "Undo: a %s record names a curve or key point that no longer exists; it is skipped.",
                what);
  PrintMessage(text);
  return 0;
}

// The test uses the live CurveCount, which changes as the replay goes on, so an index is judged
// against the curves that exist when its own record is reached.
int ValidCurve(int c) { return c >= 0 && c < CurveCount; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// Taking a new base requires an empty log: records already in the copied tables would otherwise be
// built a second time by the next undo.
int NoteSketchUndoBase() {
  SketchStartKeyPoints = KeyPointCount;
  SketchStartCurves = CurveCount;
  BaseKeyPointCount = Clamp(KeyPointCount, 0, KeyPointCapacity);
  BaseCurveCount = Clamp(CurveCount, 0, CurveCapacity);
  if (KeyPointTable && BaseKeyPointCount > 0)
    std::memcpy(BaseKeyPoints, KeyPointTable, sizeof(KeyPointRecord) * static_cast<size_t>(BaseKeyPointCount));
  if (CurveTable && BaseCurveCount > 0)
    std::memcpy(BaseCurves, CurveTable, sizeof(CurveRecord) * static_cast<size_t>(BaseCurveCount));
  return 1;
}

// Positions go through the matrix and bare lengths are multiplied by scale. Going to the model at
// a ViewScale of 40, scale is 1/40, so a circle radius of 80 pixels becomes 2 units.
int TransformSketchLog(const float* m, double scale) {
  if (!SketchLog) return 1;
  const int count = Clamp(SketchLogCount, 0, SketchLogCapacity);
  for (int i = 0; i < count; ++i) {
    SketchLogRecord& r = SketchLog[i];
    switch (r.Kind) {
      case 1:
        // ArcStarts is left alone: it holds vertex numbers, which are the same in any frame.
        TransformPoints(r.Points, r.PointCount, SketchPolylineLimit, m);
        TransformPoints(r.ArcMiddles, r.ArcCount, SketchPolylineLimit, m);
        break;
      case 2:
      case 8:
        TransformPoint(r.Circle, m);
        // TransformPoint changed the centre in Circle[0] and Circle[1] only; the third value is
        // the radius, a length.
        r.Circle[2] = static_cast<float>(r.Circle[2] * scale);
        break;
      case 3:
      case 7:
        TransformPoints(r.Arc, 3, 3, m);
        break;
      case 4:
        TransformPoints(r.Corners, r.CornerCount, SketchPolygonLimit, m);
        break;
      case 5:
      case 6:
      case 9:
      case 25:
        TransformPoints(r.Points, 2, 2, m);
        break;
      case 14:
        TransformPoint(&r.Rectangle[0], m);
        TransformPoint(&r.Rectangle[2], m);
        break;
      case 22:
        r.FilletRadius = static_cast<float>(r.FilletRadius * scale);
        break;
      case 23:
        TransformPoint(r.Points[0], m);
        r.Circle[2] = static_cast<float>(r.Circle[2] * scale);
        break;
      default:   // patterns keep model units; the others hold indices only
        break;
    }
  }
  return 1;
}

// Must run while the matrix and ViewScale still belong to the old frame. The base is moved even
// when the log is empty, because later records will be replayed on top of it.
int SketchLogToModel() {
  const double scale = ViewScale > 0.0f ? 1.0 / ViewScale : 1.0;
  TransformBase(SketchInverseMatrix, scale);
  if (SketchLogCount <= 0) return 0;
  return TransformSketchLog(SketchInverseMatrix, scale);
}

// The counterpart of SketchLogToModel, to be called once the new frame is set up, since it reads
// SketchMatrix and ViewScale as they are now.
int SketchLogToPixels() {
  const double scale = ViewScale > 0.0f ? ViewScale : 1.0;
  TransformBase(SketchMatrix, scale);
  if (SketchLogCount <= 0) return 0;
  return TransformSketchLog(SketchMatrix, scale);
}

int ReplaySketchLogRecord(const SketchLogRecord& r) {
  switch (r.Kind) {
    case 1: {
      const int n = Clamp(r.PointCount, 0, SketchPolylineLimit), m = Clamp(r.ArcCount, 0, SketchPolylineLimit);
      return AddPolylineProfile(n, m, r.Points, r.ArcStarts, r.ArcMiddles) != 0;
    }
    case 2:
    case 8:
      return AddCircle(r.Circle[0], r.Circle[1], r.Circle[2]);
    case 3:
    case 7:
      return AddArc3Points(r.Arc[0], r.Arc[2], r.Arc[1]);
    case 4:
      return AddClosedPolygon(Clamp(r.CornerCount, 0, SketchPolygonLimit), r.Corners);
    case 5:
    case 6:
    case 9:
    case 25:
      return AddPolylineProfile(2, 0, r.Points, nullptr, nullptr) != 0;
    case 14:
      return AddRectangle(r.Rectangle[0], r.Rectangle[1], r.Rectangle[2], r.Rectangle[3]);
    case 18:
      if (!ValidCurve(r.CurveIndex) || !ValidCurve(r.SecondIndex)) return Skipped("intersection");
      return IntersectCurves(r.CurveIndex, r.SecondIndex);
    case 20: {
      // A positive PatternLengths[3] takes the place of a drawn profile: both counts go in as 0,
      // so a record with 12 points and a length of 2.5 passes n = 0 and m = 0.
      const int sub = r.PatternLengths[3] > 0.0f;
      const int n = sub ? 0 : Clamp(r.PointCount, 0, SketchPolylineLimit);
      const int m = sub ? 0 : Clamp(r.ArcCount, 0, SketchPolylineLimit);
      return AddCirclePattern(n, m, r.Points, r.ArcStarts, r.ArcMiddles, r.PatternCentre[0], r.PatternCentre[1],
                              r.PatternLengths[0], r.PatternLengths[1], r.PatternLengths[2], r.PatternCount,
                              r.PatternLengths[3]);
    }
    case 21: {
      const int sub = r.PatternLengths[3] > 0.0f;
      const int n = sub ? 0 : Clamp(r.PointCount, 0, SketchPolylineLimit);
      const int m = sub ? 0 : Clamp(r.ArcCount, 0, SketchPolylineLimit);
      return AddLinePattern(n, m, r.Points, r.ArcStarts, r.ArcMiddles, r.PatternLine[0], r.PatternLine[2],
                            r.PatternLine[1], r.PatternLine[3], r.PatternCount, r.PatternLengths[3]);
    }
    case 22:
      if (!ValidCurve(r.FilletCurves[0]) || !ValidCurve(r.FilletCurves[1])) return Skipped("fillet");
      return FilletCurves(r.FilletCurves[0], r.FilletCurves[1], r.FilletRadius);
    case 23:
      // This kind uses the shared fields differently: CurveIndex is a key point, and SecondIndex
      // is checked as a curve only when CornerCount is not 0.
      if (r.CurveIndex < 0 || r.CurveIndex >= KeyPointCount || (r.CornerCount != 0 && !ValidCurve(r.SecondIndex)))
        return Skipped("key point");
      return SetKeyPointOrCircle(r.CurveIndex, r.Points[0][0], r.Points[0][1], r.SecondIndex, r.CornerCount,
                                 r.Circle[2]);
    case 30:
      if (!ValidCurve(r.CurveIndex)) return Skipped("delete");
      return DeleteSketchCurve(r.CurveIndex);
    default:
      return 0;
  }
}

int SketchUndo() {
  if (SketchLogCount <= 0 || !SketchLog) {
    PrintMessage("No more undo");
    PickState = -2;
    return 0;
  }
  if (CurveCount <= 0) {
    PickState = -2;
    ui::ShowMessageBox(MainWindow, "UNDO", "No curve to undo!", ui::BoxOk, ui::IconInfo);
    return 1;
  }
  ClearScreen();
  if (SketchUndoGuard) {
    SketchUndoGuard = 0;
    PickState = -2;
    return 0;
  }
  // The rotating axis is not part of the log: it stays as it was drawn.
  float axis[2][3];
  // ResetSketchTables puts the default axis back, so the drawn one is saved across the call.
  std::memcpy(axis, RotationAxis, sizeof axis);
  ResetSketchTables();
  std::memcpy(RotationAxis, axis, sizeof axis);
  if (BaseKeyPointCount >= 0 && BaseCurveCount >= 0) {
    if (BaseKeyPointCount > 0)
      std::memcpy(KeyPointTable, BaseKeyPoints, sizeof(KeyPointRecord) * static_cast<size_t>(BaseKeyPointCount));
    if (BaseCurveCount > 0)
      std::memcpy(CurveTable, BaseCurves, sizeof(CurveRecord) * static_cast<size_t>(BaseCurveCount));
    KeyPointCount = static_cast<int16_t>(BaseKeyPointCount);
    CurveCount = static_cast<int16_t>(BaseCurveCount);
    SketchStartKeyPoints = BaseKeyPointCount;
    SketchStartCurves = BaseCurveCount;
  } else {
    // With no base copied, only the counts can be cut back; they never rise above what the reset
    // has just left.
    KeyPointCount = static_cast<int16_t>(Clamp(SketchStartKeyPoints, 0, KeyPointCount));
    CurveCount = static_cast<int16_t>(Clamp(SketchStartCurves, 0, CurveCount));
  }
  // The default plane gets its frame and grid again; a face keeps the frame it was sketched in.
  if (SketchBaseSurface < 0) RepaintSketchView();
  // The log was found not empty above, so count is at least 1 and count - 1 is a valid index.
  const int count = Clamp(SketchLogCount, 0, SketchLogCapacity);
  SketchLogRecord& last = SketchLog[count - 1];
  int keep = 0;
  if (last.Kind == 1) {
    // A polyline loses its last vertex only, and an arc segment that ended there.
    last.PointCount = Clamp(last.PointCount - 1, 0, SketchPolylineLimit);
    // An arc runs from vertex ArcStarts to the next one, so both must remain. With 4 vertices cut
    // to 3, an arc starting at vertex 2 gives 2 + 1 >= 3 and goes, while one starting at 0 stays.
    int m = Clamp(last.ArcCount, 0, SketchPolylineLimit);
    while (m > 0 && last.ArcStarts[m - 1] + 1 >= last.PointCount) --m;
    last.ArcCount = m;
    // A single vertex draws nothing, so the record is dropped whole once fewer than two are left.
    keep = last.PointCount >= 2;
  }
  const int replayed = keep ? count : count - 1;
  for (int i = 0; i < replayed; ++i) ReplaySketchLogRecord(SketchLog[i]);
  SketchLogCount = replayed;
  CaptureToBackBuffer();
  if (SketchBaseSurface < 0) RedrawSketch();
  else RefreshSketch();
  PickState = -2;
  PrintMessage("Undo is done.");
  return 1;
}

// Until NoteSketchUndoBase runs again, an undo falls back to the start counts instead of copied
// tables.
void ResetSketchUndo() {
  BaseKeyPointCount = BaseCurveCount = -1;
}
