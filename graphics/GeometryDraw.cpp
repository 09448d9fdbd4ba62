// Wire-frame drawing of the geometry tables and the geometry display mask.
#include "graphics/GeometryDraw.h"

#include <cstdio>

#include "geometry/History.h"
#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ViewControl.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Breaks volumes, features, surfaces and boundaries down to single curves and turns each line, arc
// or spline into 3D strokes of the device table. Surface and curve drawing works on a TableView,
// so the same code serves the live tables and the snapshot set, with a live flag passed along for
// the steps that differ. The table-wide curve and surface loops skip deleted records, while the
// single-entity drawers check the index and the table pointer. The mask below is shared state:
// menu picks and bit calls edit it, CopyMask passes it to the plot state, and GeoPlotMenu hands it
// to DrawGeometry, which draws layer by layer.
int GeometryDisplayMask = 0;

namespace {

// One geometry table set: the live tables or the second set of the operator replay.
struct TableView {
  KeyPointRecord* KeyPoints;
  CurveRecord* Curves;
  LoopRecord* Loops;
  SurfaceRecord* Surfaces;
  int KeyPointCount, CurveCount, LoopCount, SurfaceCount;
};

// Built afresh for each draw call, so it picks up the present table pointers and counts. The view
// owns nothing; do not keep one across a change of the tables.
TableView LiveTables() {
  return TableView{KeyPointTable, CurveTable, LoopTable, SurfaceTable,
                   KeyPointCount, CurveCount, LoopCount, SurfaceCount};
}

TableView SnapshotTables() {
  const GeometryTableSet& s = GeometrySnapshotTables;
  return TableView{s.KeyPointTable, s.CurveTable, s.LoopTable,   s.SurfaceTable,
                   s.KeyPointCount, s.CurveCount, s.LoopCount, s.SurfaceCount};
}

// Returns out when the point was read, or null with out untouched when the table is absent or the
// index lies outside the capacity. The test is against the capacity, not the count, so an index
// beyond the points in use still reads its slot.
const float* KeyPointXyz(const TableView& t, int k, float* out) {
  if (!t.KeyPoints || k < 0 || k >= KeyPointCapacity) return nullptr;
  out[0] = t.KeyPoints[k].X;
  out[1] = t.KeyPoints[k].Y;
  out[2] = t.KeyPoints[k].Z;
  return out;
}

int CopyMask() { return GraphicsServices.CopyMaskToPlotState(GeometryDisplayMask); }

// The colour handling around one line, arc or spline (live set: `live` 1).
struct CurveStroke {
  int Style;
  int Saved;
};

// The last DevSetColour call wins. Normally a highlighted curve ends up in ColourHighlight,
// because the foreground colour is set after the red. With ScreenOnlyFlag at 1 the inner block is
// skipped, so the highlight stays red and an unhighlighted curve keeps the colour already set.
CurveStroke BeginStroke(int style, int live) {
  CurveStroke s{style, ForegroundColourIndex};
  if (style & DrawStyleHighlight) DeviceRoutineTable.DevSetColour(ColourRed);
  if (ScreenOnlyFlag != 1) {
    if (live) RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    if (style & DrawStyleHighlight) DeviceRoutineTable.DevSetColour(ColourHighlight);
  }
  if (style & DrawStyleTrace) TraceMessage("curve");
  return s;
}

// Must follow each BeginStroke with the record it returned: Saved holds the foreground index from
// before the stroke, and the same ScreenOnlyFlag test decides on the release, so the flag must not
// change between the two calls.
void EndStroke(const CurveStroke& s) {
  if (s.Style & DrawStyleHighlight) DeviceRoutineTable.DevSetColour(s.Saved);
  if (ScreenOnlyFlag != 1) ReleaseWindowDC(DrawWindowIndex);
  ApplyColourScheme();
}

void LineStroke(const TableView& t, const CurveRecord& c, int curve, int label) {
  float a[3], b[3];
  // A missing end point drops the whole line, label included.
  if (!KeyPointXyz(t, c.FirstKeyPoint, a) || !KeyPointXyz(t, c.SecondKeyPoint, b)) return;
  DeviceRoutineTable.DevLine3D(a, b);
  if (label) {
    // The label sits at the midpoint: ends (0,0,0) and (4,2,0) put it at (2,1,0). Its number is
    // the table index plus one, so curve 0 is labelled 1.
    const float mid[3] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", curve + 1);
    DeviceRoutineTable.DevText3D(mid, text, n);
  }
}

void ArcStroke(const TableView& t, const CurveRecord& c) {
  float s[3], m[3], e[3];
  if (!KeyPointXyz(t, c.ArcFirstEnd, s) || !KeyPointXyz(t, c.ArcCentre, m) ||
      !KeyPointXyz(t, c.ArcSecondEnd, e))
    return;
  // The order is start, centre, radius, sweep, axis, end. The centre key point goes second
  // although it is read between the two ends.
  DeviceRoutineTable.DevArc3D(s, m, c.Radius, c.Angle, c.Normal, e);
}

// Approximates the spline by 14 chords through 15 evenly spaced parameters. SplinePoint looks the
// curve up by index, so the table set is chosen by the snapshot flag instead of a TableView.
void SplineStroke(int curve, int snapshot) {
  float prev[3], next[3];
  if (!GraphicsServices.SplinePoint(curve, 0.0, snapshot, prev)) return;
  for (int i = 1; i <= 14; ++i) {
    // The divisor 14.0 forces floating-point division: i = 7 gives 0.5 and i = 14 gives exactly
    // 1.0, so the last chord reaches the end. A failed point stops here and leaves the chords
    // drawn so far.
    if (!GraphicsServices.SplinePoint(curve, i / 14.0, snapshot, next)) return;
    DeviceRoutineTable.DevLine3D(prev, next);
    prev[0] = next[0], prev[1] = next[1], prev[2] = next[2];
  }
}

// Returns 1 for each index within the capacity, even when the type draws nothing. The deleted
// state is not tested here; loops such as DrawCurves filter on it before calling.
int DrawCurveOf(const TableView& t, int curve, int style, int live) {
  if (curve < 0) return 0;
  if (!t.Curves || curve >= CurveCapacity) return 0;
  const CurveRecord& c = t.Curves[curve];
  if (live) RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  switch (c.Type) {
    // The braces are needed: C++ does not allow a jump to a later case past an initialised local
    // such as s.
    case CurveTypeArc: {
      CurveStroke s = BeginStroke(style, live);
      ArcStroke(t, c);
      EndStroke(s);
      break;
    }
    case CurveTypeLine: {
      CurveStroke s = BeginStroke(style, live);
      // Number labels appear on lines of the live set only; arcs and splines ignore the label bit.
      LineStroke(t, c, curve, live && (style & DrawStyleLabel));
      EndStroke(s);
      break;
    }
    case CurveTypeSelfDrawn: {
      // Drawn by its own routine elsewhere: only the colours are set and put back.
      const int saved = ForegroundColourIndex;
      DeviceRoutineTable.DevSetColour(saved);
      ApplyColourScheme();
      break;
    }
    case CurveTypeSpline: {
      CurveStroke s = BeginStroke(style, live);
      SplineStroke(curve, live ? 0 : 1);
      EndStroke(s);
      break;
    }
    default: break;   // circles (2) and unknown types are not drawn
  }
  return 1;
}

int DrawSurfaceOf(const TableView& t, int surface, int style, int live) {
  if (surface < 0) return 0;
  if (!t.Surfaces || !t.Loops || surface >= SurfaceCapacity) return 0;
  const SurfaceRecord& s = t.Surfaces[surface];
  // The count is limited to the slots of the record, so a larger stored count cannot read past the
  // array; a zero or negative count draws nothing.
  const int loops = s.LoopCount < SurfaceLoopSlots ? s.LoopCount : SurfaceLoopSlots;
  for (int i = 0; i < loops; ++i) {
    const int l = s.Loops[i];
    if (l < 0 || l >= LoopCapacity) continue;
    const LoopRecord& loop = t.Loops[l];
    const int n = loop.CurveCount < LoopCurveSlots ? loop.CurveCount : LoopCurveSlots;
    // Masking with 3 keeps the label and highlight bits and drops trace: style 7 becomes 3. Curve
    // indices need no check here, since DrawCurveOf rejects those out of range.
    for (int k = 0; k < n; ++k) DrawCurveOf(t, loop.Curves[k], style & 3, live);
  }
  return 1;
}

int SurfaceDeleted(const SurfaceRecord& s) { return s.Status == SurfaceStatusDeleted; }
int CurveDeleted(const CurveRecord& c) { return c.State == CurveStateDeleted; }

// Makes one mask bit follow the menu and leaves the others alone: with mask 5, an unpicked item of
// bit 4 gives 1.
int PickedSet(const char* item, int bit) {
  if (GraphicsServices.IsMenuItemPicked("GEO PLOT", item))
    GeometryDisplayMask |= bit;
  else
    GeometryDisplayMask &= ~bit;
  return 1;
}

int GeoPlotAction(const char*) { return GeoPlotMenu(); }
int SaveViewAction(const char*) { return SaveView(); }

}  // namespace

int RegisterGeometryViewActions() {
  GraphicsServices.RegisterMenuAction("GEOMETRY", "Plot", GeoPlotAction);
  GraphicsServices.RegisterMenuAction("GEOMETRY", "View", SaveViewAction);
  return 1;
}

int GeoPlotMenu() {
  ViewContentMode = 1;
  ApplyColourScheme();
  GraphicsServices.ChooseInMenu("GEO PLOT");
  PickedSet("Keypoint", GeoLayerKeyPoints);
  PickedSet("Curve", GeoLayerCurves);
  PickedSet("Contour", GeoLayerContours);
  PickedSet("Surface", GeoLayerSurfaces);
  PickedSet("Feature", GeoLayerFeatures);
  // Quit is tested after five picks have been stored, so those mask changes remain; the last two
  // picks, the copy to the plot state and the drawing are skipped.
  if (GraphicsServices.IsMenuItemPicked("GEO PLOT", "Quit")) return 0;
  PickedSet("SuperSurface", GeoLayerSuperSurface);
  PickedSet("SweepAxis", GeoLayerSweepAxis);
  CopyMask();
  DrawGeometry(CurrentWindowIndex, GeometryDisplayMask);
  return 1;
}

// Layers are independent and later ones are drawn over earlier ones; mask 10 draws curves, then
// surfaces. The mask is a copy, so ShowSuperSurface clearing its bit in GeometryDisplayMask does
// not disturb the tests here.
int DrawGeometry(int window, int mask) {
  if (mask & GeoLayerKeyPoints) DrawKeyPoints(window);
  if (mask & GeoLayerCurves) {
    DrawCurves(window);
    DrawRotatingAxes();
  }
  if (mask & GeoLayerContours) DrawBoundaries(window);
  if (mask & GeoLayerSurfaces) DrawSurfacesOrWireFrame(window);
  if (mask & GeoLayerFeatures) DrawFeatures(window);
  if (mask & GeoLayerSuperSurface) ShowSuperSurface(window);
  if (mask & GeoLayerSweepAxis) DrawRotatingAxes();
  return 1;
}

int SetGeometryDisplayBit(int bits) {
  GeometryDisplayMask |= bits;
  CopyMask();
  return 1;
}

// Changes the mask only. The plot state receives it with the next CopyMask, for example at the
// start of DrawCurves.
int ClearGeometryDisplayBit(int bits) {
  GeometryDisplayMask &= ~bits;
  return 1;
}

// Ignores its argument and works in the current window. The curve layer is added to the mask, so
// the wire frame stays part of what the mask describes.
int RefreshWireFrame(int) {
  SelectGraphicsWindow(CurrentWindowIndex);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DrawCurves(CurrentWindowIndex);
  SetGeometryDisplayBit(GeoLayerCurves);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int ShowCurves(int window) {
  RefreshWindowDC();
  AcquireWindowDC(window);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  SetGeometryDisplayBit(GeoLayerCurves);
  DrawCurves(window);
  ReleaseWindowDC(window);
  return 1;
}

int DrawKeyPoints(int) {
  for (int k = 0; k < KeyPointCount; ++k) DrawKeyPoint(k, DrawStyleLabel);
  return 1;
}

int DrawType21KeyPoints(int) {
  if (!KeyPointTable) return 1;
  // Kind is read here directly, so the table must be checked first; DrawKeyPoints can leave that
  // check to DrawKeyPoint.
  for (int k = 0; k < KeyPointCount; ++k)
    if (KeyPointTable[k].Kind == KeyPointKindPoint3D) DrawKeyPoint(k, DrawStyleLabel);
  return 1;
}

int DrawCurves(int) {
  CopyMask();
  if (!CurveTable) return 1;
  for (int c = 0; c < CurveCount; ++c) {
    if (CurveDeleted(CurveTable[c])) continue;
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    DrawCurve(c, 0);
  }
  return 1;
}

// Takes only curves with at least two nodes; those with 0 or 1 are passed over.
int DrawMeshedCurves(int) {
  CopyMask();
  if (!CurveTable) return 1;
  for (int c = 0; c < CurveCount; ++c)
    if (!CurveDeleted(CurveTable[c]) && CurveTable[c].NodeCount >= 2) DrawCurve(c, 0);
  return 1;
}

int DrawCurvesWhileViewing(int) {
  CopyMask();
  if (!CurveTable) return 1;
  for (int c = 0; c < CurveCount; ++c)
    if (!CurveDeleted(CurveTable[c])) DrawCurveWhileViewing(c);
  return 1;
}

int DrawBoundaries(int) {
  for (int l = 0; l < LoopCount; ++l) DrawBoundary(l, 0);
  return 1;
}

int DrawSurfaces(int window) {
  // The wire frame replaces the surfaces only when the count is zero. If records exist but all are
  // deleted or have no nodes, nothing is drawn.
  if (SurfaceCount == 0) return RefreshWireFrame(window);
  if (!SurfaceTable) return 1;
  for (int s = 0; s < SurfaceCount; ++s)
    if (!SurfaceDeleted(SurfaceTable[s]) && SurfaceTable[s].NodeCount >= 1) DrawSurface(s, 0);
  return 1;
}

// Unlike DrawSurfaces, also draws surfaces that have no nodes yet.
int DrawSurfacesOrWireFrame(int window) {
  if (SurfaceCount == 0) return RefreshWireFrame(window);
  if (!SurfaceTable) return 1;
  for (int s = 0; s < SurfaceCount; ++s)
    if (!SurfaceDeleted(SurfaceTable[s])) DrawSurface(s, 0);
  return 1;
}

int DrawFeatures(int) {
  if (!FeatureTable) return 1;
  // A feature is shown by its first surface alone; a negative index there is refused by
  // DrawSurface, so such a feature draws nothing.
  for (int f = 0; f < FeatureCount; ++f) DrawSurface(FeatureTable[f].FirstSurface, DrawStyleHighlight);
  return 1;
}

int DrawSuperSurfaces(int) {
  const GeometryTableSet& s = GeometrySnapshotTables;
  if (!s.FeatureTable) return 1;
  for (int f = 0; f < s.FeatureCount; ++f)
    DrawSuperSurface(s.FeatureTable[f].FirstSurface, DrawStyleHighlight);
  return 1;
}

// The surfaces are drawn before the pick so that there is something on screen to choose from. A
// failed pick or a surface of another kind returns 0 and keeps the layer bit.
int ShowSuperSurface(int window) {
  SelectGraphicsWindow(window);
  DrawSurfacesOrWireFrame(window);
  ShowMessage(83);
  const int s = GraphicsServices.PickSurface();
  if (s < 0 || !SurfaceTable || s >= SurfaceCapacity) return 0;
  if (SurfaceTable[s].Kind != SurfaceKindSuper) return 0;
  DrawSurfaceMeshAndPoints(s);
  // Cleared after success, so a later DrawGeometry with this mask does not ask for a pick again.
  GeometryDisplayMask &= ~GeoLayerSuperSurface;
  return 1;
}

// Once the index and surface table pass, returns 1 even if the way to the key points (first loop,
// first curve, first key point) breaks off; the elements and outline are drawn by then.
int DrawSurfaceMeshAndPoints(int surface) {
  if (surface < 0) return 0;
  if (!SurfaceTable || surface >= SurfaceCapacity) return 0;
  GraphicsServices.DrawSurfaceElements(surface);
  DrawSurface(surface, DrawStyleHighlight);
  const SurfaceRecord& s = SurfaceTable[surface];
  if (s.LoopCount < 1 || !LoopTable || !CurveTable) return 1;
  const int l = s.Loops[0];
  if (l < 0 || l >= LoopCapacity || LoopTable[l].CurveCount < 1) return 1;
  const int c = LoopTable[l].Curves[0];
  if (c < 0 || c >= CurveCapacity) return 1;
  const int first = CurveTable[c].FirstKeyPoint;
  // Highlights up to 16 consecutive key points: a first index of 40 gives 40 to 55. A negative
  // start runs no pass, and the capacity ends the run early.
  for (int k = first; k >= 0 && k < first + 16 && k < KeyPointCapacity; ++k)
    DrawKeyPoint(k, DrawStyleHighlight);
  return 1;
}

int DrawVolume(int volume, int style) {
  if (volume < 0) return 0;
  if (!VolumeTable || volume >= VolumeCapacity) return 0;
  const VolumeRecord& v = VolumeTable[volume];
  const int n = v.SurfaceCount < VolumeSurfaceSlots ? v.SurfaceCount : VolumeSurfaceSlots;
  for (int i = 0; i < n; ++i) DrawSurface(v.Surfaces[i], style & 3);
  return 1;
}

int DrawSurface(int surface, int style) { return DrawSurfaceOf(LiveTables(), surface, style, 1); }

// With live at 0 there is no RefreshWindowDC call and no line label, and spline points come from
// the snapshot set.
int DrawSuperSurface(int surface, int style) {
  return DrawSurfaceOf(SnapshotTables(), surface, style, 0);
}

int DrawBoundary(int boundary, int style) {
  if (boundary < 0) return 0;
  if (!LoopTable || boundary >= LoopCapacity) return 0;
  const LoopRecord& loop = LoopTable[boundary];
  const int n = loop.CurveCount < LoopCurveSlots ? loop.CurveCount : LoopCurveSlots;
  for (int k = 0; k < n; ++k) DrawCurve(loop.Curves[k], style & 3);
  return 1;
}

int DrawCurve(int curve, int style) { return DrawCurveOf(LiveTables(), curve, style, 1); }

int DrawSnapshotCurve(int curve, int style) {
  return DrawCurveOf(SnapshotTables(), curve, style, 0);
}

// Acquires no DC and sets no colour, so the caller must have both ready. Types other than line,
// arc and spline draw nothing but still return 1.
int DrawCurveWhileViewing(int curve) {
  if (curve < 0) return 0;
  if (!CurveTable || curve >= CurveCapacity) return 0;
  const TableView t = LiveTables();
  const CurveRecord& c = CurveTable[curve];
  if (c.Type == CurveTypeLine) LineStroke(t, c, curve, 0);
  else if (c.Type == CurveTypeArc) ArcStroke(t, c);
  else if (c.Type == CurveTypeSpline) SplineStroke(curve, 0);
  return 1;
}

int DrawKeyPoint(int keyPoint, int style) {
  if (keyPoint < 0) return 0;
  if (!KeyPointTable || keyPoint >= KeyPointCapacity) return 0;
  const int saved = ForegroundColourIndex;
  if (style & DrawStyleHighlight) DeviceRoutineTable.DevSetColour(ColourRed);
  AcquireWindowDC(DrawWindowIndex);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  const KeyPointRecord& k = KeyPointTable[keyPoint];
  const float p[3] = {k.X, k.Y, k.Z};
  // Construction points get a cross in addition to the point mark drawn for each key point.
  if (k.NodeLink == NodeLinkConstruction) DrawCrossAtModelPoint(p);
  DeviceRoutineTable.DevPoint3D(p);
  if (style & DrawStyleHighlight) DeviceRoutineTable.DevSetColour(saved);
  ReleaseWindowDC(DrawWindowIndex);
  return 1;
}

// Leaves the given colour selected on return, so a caller that needs another must set it again.
int DrawModelLine(int colour, const float* a, const float* b) {
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(colour);
  DeviceRoutineTable.DevLine3D(a, b);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

void ResetGeometryDraw() { GeometryDisplayMask = 0; }
