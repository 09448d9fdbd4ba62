// Sketch mode: entering and leaving, the sketch loop over the SKETCH panel, the menu filter,
// the grid settings with SUNITS, and finishing the sketch into a section. See Sketch.h.
#include "geometry/Sketch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "geometry/PlaneGeometry.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/Device.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "mesh/MeshSteps.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/LoadCases.h"
#include "results/Animation.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

float GridUnits = 1.0f;
// With the defaults one grid is 1 unit wide and covers 40 pixels.
int GridPixels = 40;
float GridOriginX = 0.0f;
float GridOriginY = 0.0f;
int SnapEnabled = 1;

float SketchMatrix[16];
float SketchInverseMatrix[16];
int SketchOnSurfaceFlag = 0;
int SketchStartKeyPoints = 0, SketchStartCurves = 0;
// Key points, loops and curves, in that order: the counts that ResetSketchTables cuts the tables
// back to.
int SketchBaseCounts[3] = {0, 0, 0};
// Set by SaveSketchBaseCounts when there is geometry to return to. Quit then restores and finishes
// that geometry instead of throwing the sketch away.
int SketchRebased = 0;
// The model y axis, end first: the order the rotation replays have always read.
float RotationAxis[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
int AxisShown = 0;
int TerminateRequest = 0;
int DrawingInProgress = 0;
int SketchUndoGuard = 0;
int RubberBandScratch[5] = {0, 0, 0, 0, 0};

int SketchMode = 0;
// The code of the active tool in SketchTools, or -2 for none. The loop runs the tool again on each
// turn until this goes back to -2.
int PickState = -2;

// Null outside the sketch loop, which is why the log functions test it before they touch a record.
SketchLogRecord* SketchLog = nullptr;
int SketchLogCount = 0;

namespace {

// The unit line is written once in a program run, not once for each sketch.
int UnitsWritten = 0;   // WriteUnitSystemLine ran in this program run

// Input of the active panels not read yet.
int PanelInputPending() {
  for (int lv = FirstActivePanel; lv < MenuPanelDepth; ++lv)
    if (MenuPanelStack[lv].Handle && ui::InputCount(MenuPanelStack[lv].Handle) > 0) return 1;
  return 0;
}

// Input of the graphics window not read yet: the clicks before a panel line come first.
int GraphicsInputPending() {
  const int w = CurrentWindowIndex;
  // A window that is not open counts as having no input, so the loop goes on to the panels.
  if (w < 0 || w >= WindowTableSize || !WindowTable[w].InUse || !WindowTable[w].Handle) return 0;
  return ui::InputCount(WindowTable[w].Handle) > 0 ? 1 : 0;
}

// A tool that ended lets its item go, as the pointer's next move over the panel would.
void ReleaseEndedToolItem() {
  if (PickState != -2 || CurrentPanel < 0 || CurrentPanel >= MenuPanelDepth) return;
  const int menu = MenuPanelStack[CurrentPanel].Menu;
  if (menu < 0 || menu >= MenuTable.MenuCount) return;
  const MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i)
    if (m.ItemStates[i] == ItemPicked) {
      ReleasePickedItem(menu, i);
      DrawMenuItem(menu, i, 0);
    }
}

// Allocated at the first sketch and used again by later ones. It is zeroed only then, so a slot
// handed out later can still hold values of an earlier record.
SketchLogRecord* LogBlock() {
  static SketchLogRecord* block = nullptr;
  if (!block) block = new SketchLogRecord[SketchLogCapacity]();
  return block;
}

// These are model coordinates; ResetSketchTables follows with TransformAxis to bring them into
// sketch pixels.
void DefaultRotationAxis() {
  const float a[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  std::memcpy(RotationAxis, a, sizeof RotationAxis);
}

void TransformAxis(const float* m) {
  for (auto& p : RotationAxis) {
    float q[3];
    Mat4TransformPoint(q, p, m);
    p[0] = q[0], p[1] = q[1], p[2] = q[2];
  }
}

// Rows are copied in table order and in the frame the axis is in now, so the default axis gives
// start (0, 1, 0) and end (0, 0, 0).
int ReadAxis(float start[3], float end[3]) {
  for (int j = 0; j < 3; ++j) start[j] = RotationAxis[0][j], end[j] = RotationAxis[1][j];
  return 1;
}

// The grid of the project's state file (read with the project), when it holds one.
void TakeProjectGrid() {
  const ProjectStateRecord& p = ProjectState;
  // Written as !(x > 0) so that a NaN is refused too. Units and pixels are taken together or not
  // at all; an origin value that is not finite just leaves the current one in place.
  if (!(p.GridUnits > 0.0f) || !std::isfinite(p.GridUnits) || p.GridPixels < 1 || p.GridPixels > 2000) return;
  GridUnits = p.GridUnits;
  GridPixels = p.GridPixels;
  if (std::isfinite(p.GridOriginX)) GridOriginX = p.GridOriginX;
  if (std::isfinite(p.GridOriginY)) GridOriginY = p.GridOriginY;
}

// The grid goes into the state record, so the project's state file keeps it.
void KeepProjectGrid() {
  ProjectState.GridUnits = GridUnits;
  ProjectState.GridPixels = GridPixels;
  ProjectState.GridOriginX = GridOriginX;
  ProjectState.GridOriginY = GridOriginY;
}

// A curve that is neither a line nor an arc names no key point, so PurgeOrphanKeyPoints treats
// points used only by such a curve as orphans.
int CurveNames(const CurveRecord& c, int k) {
  if (c.Type == CurveTypeLine) return c.FirstKeyPoint == k || c.SecondKeyPoint == k;
  if (c.Type == CurveTypeArc)
    return c.ArcFirstEnd == k || c.ArcSecondEnd == k || c.ArcMiddle == k || c.ArcCentre == k;
  return 0;
}

int ValidKp(int k) { return k >= 0 && k < KeyPointCount; }

// There is no range check here: callers test the index with ValidKp first.
void KpPoint(int k, float* p) {
  p[0] = KeyPointTable[k].X, p[1] = KeyPointTable[k].Y, p[2] = KeyPointTable[k].Z;
}

// The arc's sweep, radius and normal from its points, in the frame the points are in now.
void ArcFromPoints(CurveRecord& c, int model) {
  // An arc with an index out of range keeps the values it has.
  if (!ValidKp(c.ArcFirstEnd) || !ValidKp(c.ArcSecondEnd) || !ValidKp(c.ArcMiddle) || !ValidKp(c.ArcCentre))
    return;
  float s[3], m[3], e[3], o[3];
  KpPoint(c.ArcFirstEnd, s);
  KpPoint(c.ArcMiddle, m);
  KpPoint(c.ArcSecondEnd, e);
  KpPoint(c.ArcCentre, o);
  float ps[3], pm[3], pe[3];
  // Model points are projected to the screen first, so the sign of the sweep is measured in the
  // same view in both frames.
  if (model) {
    ViewToScreenFloat(ps, s);
    ViewToScreenFloat(pm, m);
    ViewToScreenFloat(pe, e);
  } else {
    std::memcpy(ps, s, sizeof ps);
    std::memcpy(pm, m, sizeof pm);
    std::memcpy(pe, e, sizeof pe);
  }
  float cx, cy, r, a0, sweep;
  // When no circle fits the three points, as when they lie on one line, the old sweep is kept.
  if (ArcThroughThreePoints(ps, pm, pe, &cx, &cy, &r, &a0, &sweep)) {
    c.Angle = sweep;
    // The start angle is a pixel-frame value, so the conversion to the model leaves it as it was.
    if (!model) c.StartAngle = a0;
  }
  // The radius is the distance from the centre to the first end. In pixels x and y are enough; in
  // the model the plane may be tilted, so z is added below: 3 in the plane and 4 in z give 5.
  c.Radius = static_cast<float>(Distance2D(o[0], o[1], s[0], s[1]));
  if (model) {
    const double dz = static_cast<double>(o[2]) - s[2];
    c.Radius = static_cast<float>(std::sqrt(static_cast<double>(c.Radius) * c.Radius + dz * dz));
  }
  float n[3] = {0.0f, 0.0f, 1.0f};
  // Three points alone do not tell the turning sense, so a negative sweep flips the normal.
  if (FltPlaneNormal(n, s, m, e) && c.Angle < 0.0f) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
  // In the model the normal is a unit vector: the 3-D drawing and picking turn about it.
  if (model && !FltNormalize(n, 3)) n[0] = 0.0f, n[1] = 0.0f, n[2] = 1.0f;
  // Pixels have y downward: the turning sense on the screen is the same as in the model, and
  // the normal is written as the pixel frame gives it, which keeps it pointing the same way.
  std::memcpy(c.Normal, n, sizeof n);
}

// Without a project name there is no session file to set aside. Otherwise the old file is removed
// only after its copy succeeded, so a failed copy loses nothing. Either way the journal is opened
// again.
int CopyAsideSessionFile() {
  if (!ProjectName[0]) return ReopenSessionJournal();
  const std::string ses = std::string(ProjectName) + ".SES";
  std::string found;
  if (os::FileExists(ses)) found = ses;
  else if (os::FileExists(std::string(ProjectName) + ".ses")) found = std::string(ProjectName) + ".ses";
  if (!found.empty()) {
    // The old session goes to the backup; the new history starts with this sketch.
    if (os::CopyFile(found, std::string(ProjectName) + ".SS0")) os::RemoveFile(found);
  }
  return ReopenSessionJournal();
}

// Undoes what SketchCommand set up: the menu bar works again and the log pointer goes back to
// null. The block itself stays allocated in LogBlock for the next sketch.
int ReleaseLoop() {
  SketchLogCount = 0;
  SketchLog = nullptr;
  PickState = -2;
  EnableMenuBar(1);
  ClearSelection();
  std::memset(RubberBandScratch, 0, sizeof RubberBandScratch);
  return 1;
}

}  // namespace

// ---- Log ------------------------------------------------------------------------------------

SketchLogRecord* NextSketchLogRecord() {
  // Logging takes two steps: the tool fills this slot, then AppendSketchLogRecord counts it. A
  // tool that gives up in between leaves the log as it was. Null means no sketch is running or the
  // log is full.
  if (!SketchLog || SketchLogCount < 0 || SketchLogCount >= SketchLogCapacity) return nullptr;
  return &SketchLog[SketchLogCount];
}

int AppendSketchLogRecord() {
  // The sketch loop empties a full log at the start of its next turn, after which records are
  // accepted again.
  if (!SketchLog || SketchLogCount >= SketchLogCapacity) return 0;
  ++SketchLogCount;
  return 1;
}

// ---- Grid -----------------------------------------------------------------------------------

int SnapToGrid(float* values, int count) {
  // The global itself is corrected, not just a local copy, because the values are divided by it
  // below.
  if (!(SnapStep > 0.0f)) SnapStep = 1e-6f;
  const double s = SnapStep;
  for (int i = 0; i < count; ++i) {
    const double v = values[i] / s;
    // Halves round away from zero on both sides. With a step of 0.5, 1.25 becomes 2.5 steps,
    // rounds to 3 and gives 1.5; -1.25 gives -1.5.
    const double r = v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    values[i] = static_cast<float>(r * s);
  }
  return 1;
}

// Matrix products leave small residues where a coordinate should be 0; SketchToModel clears them
// here so that points on an axis lie exactly on it.
int ZeroTinyValues(float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (std::fabs(values[i]) < 1e-6f) values[i] = 0.0f;
  return 1;
}

// The five values are read into locals first, so a failed argument or a refused unit size leaves
// the present grid untouched.
int ExecSunits() {
  float units = 0.0f, snap = 0.0f, ox = 0.0f, oy = 0.0f;
  int pixels = 0;
  if (!GetFloatArg(&units, GridUnits, -1e30, 1e30, "The units by a grid =", 0)) return 0;
  if (!GetIntArg(&pixels, GridPixels, 1, 2000, "The pixels by a grid =", 0)) return 0;
  if (!GetFloatArg(&snap, SnapStep, -1e30, 1e30, "The snap error =", 0)) return 0;
  if (!GetFloatArg(&ox, GridOriginX, -1e30, 1e30, "Origin X =", 0)) return 0;
  if (!GetFloatArg(&oy, GridOriginY, -1e30, 1e30, "Origin Y =", 0)) return 0;
  if (!(units > 0.0f)) {
    // A grid of no size divides every frame by zero.
    PrintMessage("The units by a grid must be greater than 0.");
    return 0;
  }
  GridUnits = units;
  GridPixels = pixels;
  GridOriginX = ox;
  GridOriginY = oy;
  KeepProjectGrid();
  GridTolerance = units * 0.001f;
  // The snap value is also a switch. -1 turns snapping off with a pick tolerance of 1, 0 keeps it
  // on with a tolerance of 3, and other values give 5.
  if (snap == -1.0f) {
    SnapEnabled = 0;
    PickTolerance = 1;
  } else if (snap == 0.0f) {
    SnapEnabled = 1;
    PickTolerance = 3;
  } else {
    SnapEnabled = 1;
    PickTolerance = 5;
  }
  // A step that is not positive becomes 1e-5, so SnapToGrid always has something to divide by: 0.5
  // stays 0.5, while 0 and -1 both give 1e-5.
  SnapStep = snap > 0.0f ? snap : 1e-5f;
  // KeepProjectGrid does not cover the step, so it is stored separately.
  ProjectState.SnapStep = SnapStep;
  return 1;
}

namespace {

// The five fields of the grid dialog; 0 when cancelled.
int GridDialog(const char* title, float* units, int* pixels, float* snap, float* ox, float* oy) {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_grid");
  // The generic slots of the grid dialog: slot k is control 100 + k.
  for (int k = 2; k <= 6; ++k) {
    // Clearing the result texts keeps an earlier dialog's answers from being read back as new
    // ones.
    DialogFieldTable[k].ControlId = 100 + k;
    DialogFieldTable[k].ResultText[0] = '\0';
  }
  std::snprintf(DialogFieldTable[2].DefaultText, DialogTextSize, "%f", static_cast<double>(GridUnits));
  std::snprintf(DialogFieldTable[3].DefaultText, DialogTextSize, "%d", GridPixels);
  std::snprintf(DialogFieldTable[4].DefaultText, DialogTextSize, "%f", static_cast<double>(SnapStep));
  std::snprintf(DialogFieldTable[5].DefaultText, DialogTextSize, "%f", static_cast<double>(GridOriginX));
  std::snprintf(DialogFieldTable[6].DefaultText, DialogTextSize, "%f", static_cast<double>(GridOriginY));
  RunGridDialog();
  // The flag is used up here, because the sketch loop also watches it and would end the active
  // tool.
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  *units = std::strtof(DialogFieldTable[2].ResultText, nullptr);
  *pixels = static_cast<int>(std::strtol(DialogFieldTable[3].ResultText, nullptr, 10));
  *snap = std::strtof(DialogFieldTable[4].ResultText, nullptr);
  *ox = std::strtof(DialogFieldTable[5].ResultText, nullptr);
  *oy = std::strtof(DialogFieldTable[6].ResultText, nullptr);
  // Text that is not a number has been read as 0. The callers rely on later checks for that:
  // ExecSunits and SetGridInfo both refuse units of 0.
  return 1;
}

}  // namespace

// The dialog's answers are turned into a SUNITS line and run as a command, so ExecSunits does the
// checking and sets the tolerances.
int SetSketchGrid() {
  float units, snap, ox, oy;
  int pixels;
  if (!GridDialog("Set Reference Grids For Sketch", &units, &pixels, &snap, &ox, &oy)) return 0;
  char line[160];
  std::snprintf(line, sizeof line, "SUNITS,%g,%d,%g,%g,%g", static_cast<double>(units), pixels,
                static_cast<double>(snap), static_cast<double>(ox), static_cast<double>(oy));
  const int done = RunCommand(line);
  // The key points are in pixels of the old frame. ExecSunits changes the settings but not the
  // matrices, so the sketch can still go back to the model with the old ones; the repaint then
  // sets up the new frame and the points return to pixels in it.
  if (SketchMode == 1 && SketchBaseSurface < 0) {
    SketchToModel();
    RepaintSketchView();
    ModelToSketch();
    RedrawSketch();
  } else if (SketchMode == 1) {
    RefreshSketch();
  }
  return done;
}

int SketchGridMenu(int) { return SetSketchGrid(); }

// Sets the values directly rather than through SUNITS, so the pick tolerance and SnapEnabled do
// not change. On the default plane it repaints, so a caller with a live sketch has to hold it in
// model coordinates meanwhile, as SketchSetGrids does.
int SetGridInfo() {
  float units, snap, ox, oy;
  int pixels;
  if (!GridDialog("Set Grid Info", &units, &pixels, &snap, &ox, &oy)) return 0;
  // Values that would break the frame are refused; the dialog's others are taken as typed.
  if (!(units > 0.0f) || pixels < 1 || pixels > 2000 || !std::isfinite(ox) || !std::isfinite(oy)) {
    PrintMessage("The grid is not changed: the units and pixels by a grid must be greater than 0.");
    return 0;
  }
  GridUnits = units;
  GridPixels = pixels;
  SnapStep = snap;
  GridOriginX = ox;
  GridOriginY = oy;
  KeepProjectGrid();
  if (SketchBaseSurface < 0) RepaintSketchView();
  return 1;
}

// Only the globals are set: SnapStep and the project's state record keep their values.
int ResetSketchGrid() {
  GridUnits = 1.0f;
  GridPixels = 40;
  GridOriginX = GridOriginY = 0.0f;
  SnapEnabled = 1;
  GridTolerance = 0.001f;
  PickTolerance = 5;
  MergeBoxSize = 4;
  return 1;
}

// ---- Counts, purge ----------------------------------------------------------------------

int SaveSketchBaseCounts() {
  SketchBaseCounts[0] = KeyPointCount;
  SketchBaseCounts[1] = LoopCount;
  SketchBaseCounts[2] = CurveCount;
  if (SurfaceTable) SurfaceTable[0].Status = 0;
  SketchRebased = 1;
  return 1;
}

// Records past the restored counts are not erased; they are just no longer counted, and new ones
// will overwrite them.
int RestoreSketchBaseCounts() {
  KeyPointCount = static_cast<int16_t>(SketchBaseCounts[0]);
  LoopCount = static_cast<int16_t>(SketchBaseCounts[1]);
  CurveCount = static_cast<int16_t>(SketchBaseCounts[2]);
  if (SurfaceTable) SurfaceTable[0].Status = 0;
  SketchRebased = 0;
  return 1;
}

// Needs SketchMatrix to be set up already, because the default axis is a model line and is stored
// here in pixels. Surfaces, solids and features go to 0 whatever the base counts are.
int ResetSketchTables() {
  KeyPointCount = static_cast<int16_t>(SketchBaseCounts[0]);
  LoopCount = static_cast<int16_t>(SketchBaseCounts[1]);
  CurveCount = static_cast<int16_t>(SketchBaseCounts[2]);
  SurfaceCount = SolidCount = FeatureCount = 0;
  DefaultRotationAxis();
  TransformAxis(SketchMatrix);
  return 1;
}

// No curve may still name this point: indices above it move down by one, but an index equal to it
// is left alone. Deleting point 3 of 6 turns references to 4 and 5 into 3 and 4.
int DeleteSketchKeyPoint(int index) {
  if (!ValidKp(index)) return 0;
  for (int i = 0; i < CurveCount; ++i) {
    CurveRecord& c = CurveTable[i];
    int32_t* refs[4];
    int n = 0;
    if (c.Type == CurveTypeLine) refs[n++] = &c.FirstKeyPoint, refs[n++] = &c.SecondKeyPoint;
    if (c.Type == CurveTypeArc)
      refs[n++] = &c.ArcFirstEnd, refs[n++] = &c.ArcSecondEnd, refs[n++] = &c.ArcMiddle, refs[n++] = &c.ArcCentre;
    for (int j = 0; j < n; ++j)
      if (*refs[j] > index) --*refs[j];
  }
  for (int k = index; k + 1 < KeyPointCount; ++k) KeyPointTable[k] = KeyPointTable[k + 1];
  --KeyPointCount;
  // The base count may not exceed the live count, or a reset would bring back slots past the end.
  SketchBaseCounts[0] = KeyPointCount < SketchBaseCounts[0] ? KeyPointCount : SketchBaseCounts[0];
  return 1;
}

// After a deletion k does not advance, because the next point has moved into the same slot and
// needs its own test.
int PurgeOrphanKeyPoints() {
  int k = 0;
  while (k < KeyPointCount) {
    int used = 0;
    for (int i = 0; i < CurveCount && !used; ++i) used = CurveNames(CurveTable[i], k);
    if (used) {
      ++k;
      continue;
    }
    DeleteSketchKeyPoint(k);
    // The removed point was part of the sketch's starting set, so that set shrinks with it.
    if (k < SketchStartKeyPoints) --SketchStartKeyPoints;
  }
  return 1;
}

// ---- Drawing ----------------------------------------------------------------------------------

int RedrawSketch() {
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  for (int i = 0; i < CurveCount; ++i) {
    const CurveRecord& c = CurveTable[i];
    if (c.Type == CurveTypeLine && ValidKp(c.FirstKeyPoint) && ValidKp(c.SecondKeyPoint)) {
      const KeyPointRecord &a = KeyPointTable[c.FirstKeyPoint], &b = KeyPointTable[c.SecondKeyPoint];
      DeviceRoutineTable.DevLine(TruncPixel(a.X), TruncPixel(a.Y), TruncPixel(b.X), TruncPixel(b.Y));
    } else if (c.Type == CurveTypeArc && ValidKp(c.ArcFirstEnd) && ValidKp(c.ArcMiddle) && ValidKp(c.ArcSecondEnd)) {
      const KeyPointRecord &s = KeyPointTable[c.ArcFirstEnd], &m = KeyPointTable[c.ArcMiddle],
                           &e = KeyPointTable[c.ArcSecondEnd];
      DeviceRoutineTable.DevArc3Points(TruncPixel(s.X), TruncPixel(s.Y), TruncPixel(m.X), TruncPixel(m.Y),
                                       TruncPixel(e.X), TruncPixel(e.Y));
    }
  }
  if (AxisShown == 1) {
    DeviceRoutineTable.DevSetColour(4);
    DeviceRoutineTable.DevLine(TruncPixel(RotationAxis[0][0]), TruncPixel(RotationAxis[0][1]),
                               TruncPixel(RotationAxis[1][0]), TruncPixel(RotationAxis[1][1]));
    // The device keeps the last colour set, so the foreground colour is put back after the axis.
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  }
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int RefreshSketch() {
  if (SketchBaseSurface < 0) {
    RepaintSketchView();
    return RedrawSketch();
  }
  // On a face the picture is built from the back: grid lines, the face, what it carries, then the
  // sketch on top.
  ClearAndDrawGridLines();
  DrawSuperSurface(SketchBaseSurface, 2);
  // What the face already carries stays in the picture.
  RedrawFeaturesOnSurface(SketchBaseSurface);
  RedrawSuperSurfacesOnSurface(SketchBaseSurface);
  return RedrawSketch();
}

// Refresh is run as a tool, so it has to set PickState to -2 itself; otherwise the loop would
// repeat it on the next turn.
int SketchRefresh() {
  CaptureToBackBuffer();
  RefreshSketch();
  PickState = -2;
  return 1;
}

// ---- Frame conversions --------------------------------------------------------------------

int SketchToModel() {
  // With no key points nothing is converted, the rotation axis included.
  if (KeyPointCount <= 0) return 1;
  if (SketchBaseSurface >= 0 && CurveCount <= 0) return 0;
  // Orphans go first, since the removal renumbers the points that the loops below walk through.
  PurgeOrphanKeyPoints();
  TransformAxis(SketchInverseMatrix);
  for (int k = 0; k < KeyPointCount; ++k) {
    KeyPointRecord& p = KeyPointTable[k];
    float a[3] = {p.X, p.Y, p.Z}, q[3];
    Mat4TransformPoint(q, a, SketchInverseMatrix);
    ZeroTinyValues(q, 3);
    p.X = q[0], p.Y = q[1], p.Z = q[2];
  }
  // Arcs come after the points: ArcFromPoints reads the converted key points, not the old ones.
  for (int i = 0; i < CurveCount; ++i)
    if (CurveTable[i].Type == CurveTypeArc) ArcFromPoints(CurveTable[i], 1);
  return 1;
}

// Uses SketchMatrix as it stands, so a change of grid has to set up the new frame between
// SketchToModel and this call.
int ModelToSketch() {
  if (KeyPointCount <= 0) return 1;
  if (SketchBaseSurface >= 0 && CurveCount <= 0) return 0;
  PurgeOrphanKeyPoints();
  for (int k = 0; k < KeyPointCount; ++k) {
    KeyPointRecord& p = KeyPointTable[k];
    float a[3] = {p.X, p.Y, p.Z}, q[3];
    Mat4TransformPoint(q, a, SketchMatrix);
    p.X = q[0], p.Y = q[1], p.Z = q[2];
  }
  TransformAxis(SketchMatrix);
  // The sweep comes from the pixel points again, so each arc keeps its turning sense.
  for (int i = 0; i < CurveCount; ++i)
    if (CurveTable[i].Type == CurveTypeArc) ArcFromPoints(CurveTable[i], 0);
  return 1;
}

// Does the conversion of SketchToModel, but without clearing tiny values and without returning
// early when there are no key points, then hands the result to AddSection.
int FinishSketchSection() {
  if (SketchBaseSurface >= 0 && CurveCount <= 0) return 0;
  PurgeOrphanKeyPoints();
  TransformAxis(SketchInverseMatrix);
  for (int k = 0; k < KeyPointCount; ++k) {
    KeyPointRecord& p = KeyPointTable[k];
    float a[3] = {p.X, p.Y, p.Z}, q[3];
    Mat4TransformPoint(q, a, SketchInverseMatrix);
    p.X = q[0], p.Y = q[1], p.Z = q[2];
  }
  for (int i = 0; i < CurveCount; ++i)
    if (CurveTable[i].Type == CurveTypeArc) ArcFromPoints(CurveTable[i], 1);
  return AddSection();
}

// ---- Entering ---------------------------------------------------------------------------------

namespace {

// The lines that open a sketch on a model: journalled, so a replay sets the same grid.
int RunOpeningLines() {
  char line[160];
  std::snprintf(line, sizeof line, "SUNITS,%g,%d,%g,%g,%g", static_cast<double>(GridUnits), GridPixels,
                static_cast<double>(SnapStep), static_cast<double>(GridOriginX),
                static_cast<double>(GridOriginY));
  RunCommand(line);
  std::snprintf(line, sizeof line, "UNSYS,%d,", UnitSystem);
  RunCommand(line);
  std::snprintf(line, sizeof line, "ECSYS %d", static_cast<int>(ElementCoordinateSystem));
  RunCommand(line);
  // Without solids, what is already drawn becomes the base. EnterSketchMode depends on this:
  // SketchCommand resets the tables to the base counts and would otherwise drop the existing
  // curves.
  if (SolidCount == 0) SaveSketchBaseCounts();
  return 1;
}

}  // namespace

// If the mesh is kept, it returns before a line is run, so the grid and the units stay as they
// were.
int StartSketchOnModel() {
  if (!AskDeleteMesh()) return 0;
  return RunOpeningLines();
}

int EnterSketchMode() {
  if (SketchMode == 1) return 0;
  TakeProjectGrid();
  SketchBaseSurface = -1;
  if (KeyPointCount > 0) {
    // Imported curves and finished solids cannot be reopened as a plane sketch, so the tables are
    // left alone.
    if (ProjectHeader.IgesCurveCount > 0 || SolidCount > 0) return 0;
    // The mesh question comes first: a kept mesh leaves the session file and journal alone.
    if (!AskDeleteMesh()) return 0;
    CopyAsideSessionFile();
    RunOpeningLines();
    ResetSections();
    // The repaint comes before the conversion because the points below are moved with the
    // SketchMatrix it leaves.
    RepaintSketchView();
    for (int k = 0; k < KeyPointCount; ++k) {
      KeyPointRecord& p = KeyPointTable[k];
      float a[3] = {p.X, p.Y, p.Z}, q[3];
      Mat4TransformPoint(q, a, SketchMatrix);
      p.X = q[0], p.Y = q[1], p.Z = q[2];
    }
    for (int i = 0; i < CurveCount; ++i) {
      CurveRecord& c = CurveTable[i];
      if (c.Type != CurveTypeArc) continue;
      if (!ValidKp(c.ArcFirstEnd) || !ValidKp(c.ArcMiddle) || !ValidKp(c.ArcSecondEnd) || !ValidKp(c.ArcCentre))
        continue;
      float s[2] = {KeyPointTable[c.ArcFirstEnd].X, KeyPointTable[c.ArcFirstEnd].Y};
      float m[2] = {KeyPointTable[c.ArcMiddle].X, KeyPointTable[c.ArcMiddle].Y};
      float e[2] = {KeyPointTable[c.ArcSecondEnd].X, KeyPointTable[c.ArcSecondEnd].Y};
      float cx, cy, r, a0, sweep;
      // The circle is fitted again to the pixel points, and the centre point is moved onto it so
      // that centre, radius and angles agree. Three points on one line have no such circle, and
      // the arc is left as it is.
      if (!ArcThroughThreePoints(s, m, e, &cx, &cy, &r, &a0, &sweep)) continue;
      KeyPointTable[c.ArcCentre].X = cx;
      KeyPointTable[c.ArcCentre].Y = cy;
      KeyPointTable[c.ArcCentre].Z = 0.0f;
      c.Radius = r, c.StartAngle = a0, c.Angle = sweep;
      c.Type = CurveTypeArc;
      c.State = 0;
    }
    SketchStartKeyPoints = KeyPointCount;
    SketchStartCurves = CurveCount;
    RedrawSketch();
    // This runs the whole sketch and returns only when the user has left it, so the model stage is
    // set afterwards.
    SketchCommand(0);
    ModelStage = 3;
    return 1;
  }
  // CreateNewProject gives 0 once a name is set; without one there is no project to sketch in.
  if (!ProjectName[0] && CreateNewProject() != 0) return 0;
  if (!ProjectName[0]) return 0;
  SketchStartKeyPoints = SketchStartCurves = 0;
  SketchRebased = 0;
  // With all base counts at 0, the reset in SketchCommand starts the sketch with empty tables.
  SketchBaseCounts[0] = SketchBaseCounts[1] = SketchBaseCounts[2] = 0;
  RepaintSketchView();
  SketchCommand(0);
  ModelStage = 3;
  return 1;
}

// The face is shown along its normal, its plane is recorded, and then the ordinary sketch loop
// runs on it. SketchBaseSurface marks the face for that time and goes back to -1 at the end.
int SketchOnSurface(int surface, const float normal[3]) {
  if (surface < 0 || surface >= SurfaceCount) return 0;
  SketchOnSurfaceFlag = 1;
  SketchUndoGuard = 1;
  SketchBaseSurface = surface;
  SketchBaseCounts[0] = SketchBaseCounts[1] = SketchBaseCounts[2] = 0;
  SketchRebased = 0;
  float box[6];
  // SurfaceExtents gives a pair for each axis, while SetModelBox takes the first value of each
  // pair and then the second, hence the order 0, 2, 4, 1, 3, 5.
  if (SurfaceExtents(surface, box)) SetModelBox(box[0], box[2], box[4], box[1], box[3], box[5]);
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  SetupViewMatrix(CurrentWindowIndex, SketchMatrix, SketchInverseMatrix, normal, origin);
  ClearGraphicsWindow(CurrentWindowIndex);
  SelectGraphicsWindow(CurrentWindowIndex);
  DrawSuperSurface(surface, 0);
  float n[3] = {normal[0], normal[1], normal[2]};
  FltNormalize(n, 3);
  float centre[3] = {(box[0] + box[1]) * 0.5f, (box[2] + box[3]) * 0.5f, (box[4] + box[5]) * 0.5f};
  int first = -1;
  float axis[3] = {1.0f, 0.0f, 0.0f};
  // The plane's in-face direction points from the centre of the box to the face's first key point:
  // centre (2, 2, 0) and point (4, 2, 0) give (1, 0, 0). Without a valid point it stays along x.
  if (SurfaceFirstKeyPoint(&first, surface) && ValidKp(first)) {
    float p[3];
    KpPoint(first, p);
    FltSub(axis, p, centre, 3);
    FltNormalize(axis, 3);
  }
  // Must come before SketchCommand, whose reset cuts the key points to the zeroed base counts and
  // so drops the point used for the axis.
  SetSectionPlane(surface, n, centre, first, axis);
  ClearAndDrawGridLines();
  DrawSuperSurface(surface, 2);
  SketchStartKeyPoints = SketchStartCurves = 0;
  const int r = SketchCommand(0);
  SketchBaseSurface = -1;
  return r;
}

int ShowCurvesInPlane(int surface, const float eye[3]) {
  if (surface < 0) FitView();
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  SetupViewMatrix(CurrentWindowIndex, SketchMatrix, SketchInverseMatrix, eye, origin);
  ClearGraphicsWindow(CurrentWindowIndex);
  SelectGraphicsWindow(CurrentWindowIndex);
  DrawCurves(CurrentWindowIndex);
  return 1;
}

// ---- The loop -------------------------------------------------------------------------------

int EndSketch(int keep) {
  // A cancel still pending from the sketch must not reach the command that follows.
  CancelFlag = 0;
  if (keep) {
    ActivateAllPanels();
    SelectGraphicsWindow(CurrentWindowIndex);
    SetDrawMode(3);
    FinishSketchSection();
    ClearGraphicsWindow(CurrentWindowIndex);
    if (SketchOnSurfaceFlag == 1) ShowCurves(CurrentWindowIndex);
    else FitStandardView(CurrentWindow(), 0);
  } else {
    ResetSketchTables();
    ActivateAllPanels();
    ClearGraphicsWindow(CurrentWindowIndex);
  }
  CaptureToBackBuffer();
  PrintMessage("");
  PrintMessage("");
  PrintMessage("Ready.");
  return 1;
}

// The Escape path: it discards the sketch and releases the loop by itself, so SketchCommand notes
// the escape and skips its own ending.
int LeaveSketchMode() {
  EndSketch(0);
  SketchMode = 0;
  ReleaseLoop();
  CloseMenuPanels(CurrentPanel);
  ClearScreen();
  PrintMessage("Ready. Done. Success.");
  return 1;
}

// Runs until Done, Quit, Escape or the end of the input. Callers set up the frame and the base
// counts first, because the tables are reset to those counts before the panel opens.
int SketchCommand(int clear) {
  EnableMenuBar(0);
  if (clear) ClearGraphicsWindow(CurrentWindowIndex);
  if (!UnitsWritten) {
    UnitsWritten = 1;
    WriteUnitSystemLine();
  }
  SketchLog = LogBlock();
  SketchLogCount = 0;
  // The reset comes first so that the undo base is a copy of the tables the user will start from.
  ResetSketchTables();
  NoteSketchUndoBase();
  OpenMenuByTitle("SKETCH");
  LimitToLastPanel();
  std::memset(RubberBandScratch, 0, sizeof RubberBandScratch);
  BeginCoordinateViewer();
  SketchMode = 1;
  PickState = -2;
  int escaped = 0;
  int pumped = ui::PumpEvents(ui::PumpNoWait);
  for (;;) {
    // Input comes in the order it was given: the panels first (a tool item, Done, Quit), then
    // the active tool reads the graphics window, then the queue is pumped for what comes next.
    if (SketchLogCount >= SketchLogCapacity) {
      // The history restarts from the sketch as it stands.
      SketchLogCount = 0;
      NoteSketchUndoBase();
    }
    LocatorEvent ev;
    // Without a tool a click in the graphics window does nothing: it is not kept for later.
    if (PickState == -2 && DrawingInProgress <= 0 && GraphicsInputPending())
      ui::ClearInput(WindowTable[CurrentWindowIndex].Handle);
    // Read once per turn, before the panel is polled, so that the end-of-script test further down
    // judges the same state.
    const int pending = GraphicsInputPending();
    if ((!pending || PanelInputPending()) && PollMenuPanelEvent(&ev)) {
      if (ev.Key == LocatorEscapeKey) {
        LeaveSketchMode();
        escaped = 1;
        MenuQuitFlag = 1;
      } else if (ev.Kind == LocatorPress && ev.Button == 3 && ui::ScriptInputExhausted()) {
        // A script with nothing left for the sketch: it ends as Quit does.
        MenuQuitFlag = 1;
      } else {
        SketchMenuClick(ev);
      }
    }
    // Done is tested before Quit, and a quit raised in the same turn is cleared, so the finished
    // sketch is kept.
    if (TakeDoneFlag()) {
      MenuQuitFlag = 0;
      SketchMode = 0;
      EndSketch(1);
      ReleaseLoop();
      EndCoordinateViewer();
      return 1;
    }
    // A script that has run out ends the sketch once the panels hold nothing more of it.
    if (pumped == ui::PumpQuit ||
        (pumped == ui::PumpNoInput && ui::ScriptLinesLeft() == 0 && !pending && !PanelInputPending()) ||
        MenuPanelDepth == 0)
      MenuQuitFlag = 1;
    if (TakeQuitFlag()) break;
    // A right press the tool has not read yet is the tool's own to read.
    if (CancelFlag == 1 && !GraphicsInputPending()) {
      CancelFlag = 0;
      PickState = -2;
    }
    ReleaseEndedToolItem();
    // One turn calls the active tool once; a code of -2 does nothing.
    RunSketchTool(PickState);
    // A tool that ends at once lets its item go before the next panel line comes.
    ReleaseEndedToolItem();
    pumped = ui::PumpEvents(ui::PumpNoWait);
    // Nothing came and nothing waits to be read: sleep in the pump until input comes (the
    // desktop wakes on the next event), rather than polling.
    if (pumped == ui::PumpIdle && !GraphicsInputPending() && !PanelInputPending())
      pumped = ui::PumpEvents(ui::PumpWait);
  }
  SketchMode = 0;
  EndCoordinateViewer();
  // LeaveSketchMode has already ended the sketch and released the log; doing it again would reset
  // the tables twice.
  if (escaped) return 1;
  // A new sketch is simply dropped. One opened on existing geometry is cut back and finished: if 8
  // curves were there and 4 were added, the 8 return to model coordinates as a section.
  if (SketchRebased == 0) {
    EndSketch(0);
  } else {
    RestoreSketchBaseCounts();
    EndSketch(1);
  }
  ReleaseLoop();
  return 1;
}

// ---- Menu commands during a sketch -----------------------------------------------------------

int SketchCommandFilter(int id) {
  if (PickState != -2 || DrawingInProgress > 0) {
    const char* name = SketchToolName(PickState);
    if (!name[0] && DrawingInProgress > 0) name = "Polyline";
    if (!name[0]) name = "tool";
    char text[512];
    std::snprintf(text, sizeof text,
                  "Please click the RIGHT button of mouse on the graphics window to terminate the %s.\n"
                  "'The %s is terminated.' will appear on the screen. Otherwise, click the RIGHT "
                  "button again.\nNOTE: Please do NOT click the left button of mouse.",
                  name, name);
    ui::ShowMessageBox(MainWindow, "SKETCH", text, ui::BoxOk, ui::IconInfo);
    const int window = CurrentWindowIndex;
    // The number of polls is bounded, so this cannot hold the program for ever.
    for (int polls = 0; polls < 100000; ++polls) {
      LocatorEvent ev;
      const int r = PollButtonEvent(window, LocatorPress, &ev);
      // A right click, or a poll result of -1, asks the tool to stop through TerminateRequest. The
      // menu command itself is not run and has to be chosen again.
      if (r == -1 || (r == 1 && ev.Button == 3)) {
        TerminateRequest = 1;
        os::SleepMillis(20);
        return 0;
      }
      if (r == 1 && ev.Button == 1) {
        ui::ShowMessageBox(MainWindow, "SKETCH",
                           "Now you clicked the LEFT button of mouse.\n\nPlease click the RIGHT button of mouse again.",
                           ui::BoxOk, ui::IconInfo);
        return 0;
      }
      if (r == 0 && ui::PumpEvents(ui::PumpWait) == ui::PumpQuit) return 0;
    }
    return 0;
  }
  // Saved because the switch changes the grid before the test for a face, which then has to put
  // the values back.
  const float units = GridUnits, ox = GridOriginX, oy = GridOriginY;
  const int pixels = GridPixels;
  switch (id) {
    // Panning moves the origin by two grids, so at 0.5 units a grid the step is 1 unit.
    case 722: GridOriginY += 2.0f * GridUnits; break;
    case 723: GridOriginY -= 2.0f * GridUnits; break;
    case 724: GridOriginX -= 2.0f * GridUnits; break;
    case 725: GridOriginX += 2.0f * GridUnits; break;
    case 729: GridPixels += 5; break;
    case 730:
      // The test comes before the step: 15 goes to 10 and stays there, while 12 goes to 7.
      if (GridPixels > 10) GridPixels -= 5;
      break;
    default:
      ui::ShowMessageBox(MainWindow, "SKETCH", "In sketch, it doesn't support this feature.", ui::BoxOk,
                         ui::IconInfo);
      return 0;
  }
  if (SketchBaseSurface >= 0) {
    GridUnits = units, GridPixels = pixels, GridOriginX = ox, GridOriginY = oy;
    ui::ShowMessageBox(MainWindow, "SKETCH", "In sketch, it doesn't support this feature.", ui::BoxOk,
                       ui::IconInfo);
    return 0;
  }
  KeepProjectGrid();
  // Back to the model with the matrices of the old grid, before the repaint sets up the new frame.
  SketchToModel();
  RepaintSketchView();
  ModelToSketch();
  RedrawSketch();
  // The records were in pixels of the old frame, so the log starts afresh here and undo does not
  // reach past this change of view. The base is taken after ModelToSketch so that it is in the new
  // pixels.
  NoteSketchUndoBase();
  SketchLogCount = 0;
  return 1;
}

// ---- Tools ------------------------------------------------------------------------------------

namespace {

// Label is the panel text and Code the value PickState takes. The codes use the same numbers as
// the record kinds in ReplaySketchLogRecord, such as 22 for a fillet and 30 for a delete, so they
// cannot be renumbered on one side only.
struct SketchToolEntry {
  const char* Label;
  int Code;
  int (*Routine)();
};

// The SKETCH items by label; a null routine is a tool this program does not have yet.
const SketchToolEntry SketchTools[] = {
    {"Polyline", 1, SketchPolyline},
    {"Circle", 2, SketchCircle},
    {"Arc", 3, SketchArc},
    {"Regular Polygon", 4, SketchRegularPolygon},
    {"Parallel Line", 5, SketchParallelLine},
    {"Perpendicular Line", 6, SketchPerpendicularLine},
    {"Concentric Arc", 7, SketchConcentricArc},
    {"Concentric Circle", 8, SketchConcentricCircle},
    {"Tangent Line", 9, SketchTangentLine},
    {"Tangent Arc", 10, SketchTangentArc},
    {"Axis_line", 13, SketchAxisLine},
    {"Rectangle", 14, SketchRectangle},
    {"Intersect", 18, SketchIntersect},
    {"Undo", 19, SketchUndo},
    {"Circular Pattern", 20, SketchCirclePattern},
    {"Line Pattern", 21, SketchLinePattern},
    {"Fillet", 22, SketchFilletCommand},
    {"Modify KPT", 23, SketchModifyKeyPoint},
    {"Set Grids", 24, SketchSetGrids},
    {"PickBoundary", 25, SketchPickBoundary},
    {"Merge KPT", 26, SketchMergeKeyPoints},
    {"Line", 27, SketchLine},
    {"Refresh", 28, SketchRefresh},
    {"Delete", 30, SketchDelete},
};
constexpr int SketchToolCount = static_cast<int>(sizeof SketchTools / sizeof SketchTools[0]);

}  // namespace

// An unknown label gives -1, which differs from the -2 that stands for no tool.
int SketchToolCode(const char* label) {
  if (!label) return -1;
  for (const SketchToolEntry& t : SketchTools)
    if (std::strcmp(t.Label, label) == 0) return t.Code;
  return -1;
}

// The result is never null; an unknown code gives an empty string, which SketchCommandFilter tests
// to pick another word.
const char* SketchToolName(int code) {
  for (const SketchToolEntry& t : SketchTools)
    if (t.Code == code) return t.Label;
  return "";
}

// Nothing is run from here. Choosing a tool sets PickState, and the closing items raise a flag;
// the sketch loop acts on either in its own turn. The result is 0 only when a tool was chosen.
int SketchToolMenu(const char* label) {
  if (label && (std::strcmp(label, "Quit") == 0 || std::strcmp(label, "Return") == 0)) {
    CloseMenuPanels(CurrentPanel);
    MenuQuitFlag = 1;
    return 1;
  }
  if (label && (std::strcmp(label, "Done") == 0 || std::strcmp(label, "Accept") == 0 ||
                std::strcmp(label, "Continue") == 0)) {
    CloseMenuPanels(CurrentPanel);
    MenuDoneFlag = 1;
    return 1;
  }
  for (int i = 0; i < SketchToolCount; ++i) {
    if (!label || std::strcmp(SketchTools[i].Label, label) != 0) continue;
    if (!SketchTools[i].Routine) {
      ShowMessage(249);
      return 1;
    }
    PickState = SketchTools[i].Code;
    return 0;
  }
  return 1;
}

int RunSketchTool(int code) {
  if (code == -2) return 0;
  for (const SketchToolEntry& t : SketchTools)
    if (t.Code == code && t.Routine) return t.Routine();
  return 0;
}

int SketchSetGrids() {
  if (SketchBaseSurface >= 0) {
    // A face keeps the frame it is sketched in: only the grid changes.
    SetGridInfo();
    RefreshSketch();
    PickState = -2;
    return 1;
  }
  // The log goes through model coordinates with the sketch, so undo replays in the new frame.
  SketchLogToModel();
  // Log and sketch both have to reach model coordinates before SetGridInfo repaints, and both
  // return after it. A point 80 pixels out at 40 pixels a unit is held as 2 units and comes back
  // at 90 when the grid becomes 45. If the dialog is cancelled, the round trip uses the same
  // frame.
  SketchToModel();
  SetGridInfo();
  ModelToSketch();
  SketchLogToPixels();
  RefreshSketch();
  PickState = -2;
  return 1;
}

// ---- Scripts ----------------------------------------------------------------------------------

int PanelLineForModalLoop(const char* line) {
  if (SketchMode != 1 && !ChoiceMenuOpen()) return 0;
  if (GraphicsInputPending()) return 0;
  std::vector<std::string> w = ui::SplitScriptWords(line);
  if (w.size() < 3 || w[0] != "panel") return 0;
  // A title may have several words, so longer and longer ones are tried, with at least one word
  // left for the item. For "panel SKETCH Regular Polygon" the titles tried are "SKETCH" and, if
  // that is not open, "SKETCH Regular".
  for (size_t k = 2; k < w.size(); ++k) {
    std::string title;
    for (size_t i = 1; i < k; ++i) title += (i > 1 ? " " : "") + w[i];
    const int menu = FindMenuByTitle(title.c_str());
    for (int lv = FirstActivePanel; menu >= 0 && lv < MenuPanelDepth; ++lv)
      if (MenuPanelStack[lv].Menu == menu) return 1;
  }
  return 0;
}

// Puts the sketch state back as at program start, but leaves the grid and snap settings alone. The
// log block stays allocated; only the pointer to it is cleared.
void ResetSketchState() {
  SketchMode = 0;
  PickState = -2;
  SketchOnSurfaceFlag = 0;
  SketchStartKeyPoints = SketchStartCurves = 0;
  SketchBaseCounts[0] = SketchBaseCounts[1] = SketchBaseCounts[2] = 0;
  SketchRebased = 0;
  DefaultRotationAxis();
  AxisShown = 0;
  TerminateRequest = 0;
  DrawingInProgress = 0;
  SketchUndoGuard = 0;
  SketchLog = nullptr;
  SketchLogCount = 0;
  ResetSketchUndo();
  ResetCurveIntersection();
  std::memset(RubberBandScratch, 0, sizeof RubberBandScratch);
  // Both matrices become the identity: elements 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) SketchMatrix[i] = SketchInverseMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// ---- Connections ------------------------------------------------------------------------------

namespace {

int EnterSketchAction(const char*) { return EnterSketchMode(); }
int SketchToolAction(const char* label) { return SketchToolMenu(label); }
int GridSettingsAction(const char*) { return SetSketchGrid(); }
// The service passes two separate values, while SnapToGrid works on an array, so they are copied
// in and out.
int SnapTwo(float* a, float* b) {
  float v[2] = {*a, *b};
  SnapToGrid(v, 2);
  *a = v[0], *b = v[1];
  return 1;
}
float CurrentGridUnits() { return GridUnits; }
double GridStepService() { return GridUnits; }
double GridPixelsService() { return GridPixels; }
int ClearSketchOnSurfaceFlag() {
  SketchOnSurfaceFlag = 0;
  return 1;
}

}  // namespace

// Connects the sketch to the menus, the commands and the service tables by name or by function, so
// those callers reach it through their bindings.
int RegisterSketchActions() {
  BindMenuAction("EnterSketchMode", EnterSketchAction);
  BindMenuAction("SketchToolMenu", SketchToolAction);
  BindMenuAction("SketchGridSettings", GridSettingsAction);
  BindMenuHandler("SetSketchGrid", SketchGridMenu);
  BindExecutorByName("ExecSunits", ExecSunits);
  GeometryCommandServices.SnapToGrid = SnapTwo;
  GeometryCommandServices.GridUnits = CurrentGridUnits;
  GraphicsServices.GridStep = GridStepService;
  GraphicsServices.GridPixelsPerStep = GridPixelsService;
  GraphicsServices.DrawPointMarker = DrawPointMarker;
  // The window index is read when the service is called, not when it is registered, so a drag uses
  // the window current at that time.
  GraphicsServices.DragTwoPoints = [](int* x1, int* y1, int* x2, int* y2) {
    return DragTwoPoints(CurrentWindowIndex, x1, y1, x2, y2);
  };
  // Outside a sketch this reports success without painting, since there is no sketch frame to
  // restore.
  MenuBarServices.RepaintSketchView = [] { return SketchMode == 1 ? RepaintSketchView() : 1; };
  MenuBarServices.SetSketchShowCoordinates = SetSketchShowCoordinates;
  HistoryServices.GetRotationAxis = ReadAxis;
  ProjectServices.ClearSketchOnSurface = ClearSketchOnSurfaceFlag;
  ShowSketchCursorCoordinates = ShowSketchCursor;
  ui::SetPanelLineFilter(PanelLineForModalLoop);
  BindMenuAction("ImageDrawLine", [](const char*) { return ScreenDrawLine(); });
  return 1;
}
