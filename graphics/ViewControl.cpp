// The view commands, the fit of the view to the model, the redraw by content, CLEAR and
// VIEWMAT, dynamic viewing and the bounding boxes of curves and surfaces.
#include "graphics/ViewControl.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "shell/CommandLine.h"
#include "shell/DialogStandin.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

// Fits the model into the view, turns, zooms and shifts that view, and redraws whatever content is
// current. FitView measures the model and leaves FitBox and ModelCentre behind; the zoom and
// rotation commands use that centre as their fixed point. Most commands then follow one path:
// change the view matrix or direction, then call RedrawView, which clears the window and picks the
// drawing routine from ViewContentMode. UserViewFlag records whether the user chose the view, so
// that FitStandardView knows whether it may replace it. Dynamic viewing runs its own event loop
// and draws in XOR instead of redrawing in full.
float FitBox[6];
float ModelCentre[3];
// Direction handed to SetViewDirection. Its x and y have the opposite sign to what SetViewPoint
// shows and reads.
float ViewPointVector[3] = {0.0f, 0.0f, 1.0f};
float SavedView[16];
// Selects the picture in RedrawView: 1 wire frame, 2 loads, 3 results, 4 to 10 mesh plots, 342 and
// 343 material groups. 0 means nothing has been chosen, and the next redraw turns it into 1 if
// there are curves.
int ViewContentMode = 0;
// Mesh plot mode (4 to 10) that was showing when the loads picture was entered, or 0 when it was
// something else.
int BcUnderlayMode = 0;

// Entering again while mode 2 is already showing matches neither branch, so the remembered
// underlay survives repeated calls. From mode 5 the underlay becomes 5; from mode 1 it becomes 0.
void EnterBcPicture() {
  if (ViewContentMode >= 4 && ViewContentMode <= 10)
    BcUnderlayMode = ViewContentMode;
  else if (ViewContentMode != 2)
    BcUnderlayMode = 0;
  // Has to come last, because the tests above need the mode that was showing before.
  ViewContentMode = 2;
}
// 0 lets FitStandardView refit and reorient the view; 1 makes it keep the present one.
int UserViewFlag = 0;

namespace {

// Boxes are stored as {min x, max x, min y, max y, min z, max z}. Passing lo greater than hi gives
// an inverted, empty box that the first point added can fill.
void BoxStart(float* box, double lo, double hi) {
  box[0] = box[2] = box[4] = static_cast<float>(lo);
  box[1] = box[3] = box[5] = static_cast<float>(hi);
}

// Tests against the table's capacity, not KeyPointCount, so it guards the memory access and does
// not tell whether the key point is in use.
int ValidKeyPoint(int k) { return KeyPointTable && k >= 0 && k < KeyPointCapacity; }

// An index outside the table is ignored, which lets callers pass curve references without testing
// them first.
void AddKeyPoint(float* box, int k) {
  if (!ValidKeyPoint(k)) return;
  const KeyPointRecord& p = KeyPointTable[k];
  const float q[3] = {p.X, p.Y, p.Z};
  BoxAddPoint(box, q);
}

// The three standard-view steps: a standard view is not a user view.
int StandardView(float x, float y, float z) {
  UserViewFlag = 0;
  FitView();
  ViewPointVector[0] = x;
  ViewPointVector[1] = y;
  ViewPointVector[2] = z;
  SetViewDirection(CurrentWindowIndex, ViewPointVector);
  RedrawView();
  return 1;
}

int WindowHeightHalf() { return GraphicsWindowHeight(CurrentWindowIndex) / 2; }

// Keeps ModelCentre fixed under the rotation part of m: row 4 = c - c R.
void FixCentre(float* m) {
  // With row vectors a point maps to p R + t, so t = c - c R returns c to itself. For c = (10, 0,
  // 0) and a quarter turn taking x to y, c R = (0, 10, 0) and t = (10, -10, 0), which add up to
  // (10, 0, 0).
  float cr[3];
  Mat4TransformVector(cr, ModelCentre, m);
  m[12] = ModelCentre[0] - cr[0];
  m[13] = ModelCentre[1] - cr[1];
  m[14] = ModelCentre[2] - cr[2];
}

// Expects the window DC to be held already. In XOR mode a second call with an unchanged view
// removes what the first one drew.
void DrawViewingPicture() {
  DrawAxisTriad(CurrentWindowIndex);
  DrawCurvesWhileViewing(CurrentWindowIndex);
  ShowWindowSurface();
}

}  // namespace

// ---- Fitting ----------------------------------------------------------------------------

int FitView() {
  // There are two ways to measure: in link mode 1 the box spans the nodes of active elements
  // without a margin, otherwise it spans the key points, plus the nodes when InputFileMode is 2,
  // and is then widened. Both end by setting ModelCentre and passing the box on.
  float box[6];
  if (GraphicsServices.FemapLinkMode() == 1) {
    BoxStart(box, 1e18, -1e18);
    if (ElementTable && NodeTable) {
      for (int32_t e = 0; e < ElementCount; ++e) {
        const ElementRecord& r = ElementTable[e];
        if (r.Active != 1) continue;
        // The stored count is capped at the slots of the record, so the loop cannot run past
        // Nodes.
        const int n = r.NodeCount < ElementNodeSlots ? r.NodeCount : ElementNodeSlots;
        for (int k = 0; k < n; ++k) {
          const int32_t node = r.Nodes[k];
          if (node < 0 || node >= NodeCount) continue;
          const float q[3] = {NodeTable[node].X, NodeTable[node].Y, NodeTable[node].Z};
          BoxAddPoint(box, q);
        }
      }
    }
    FltCopy(FitBox, box, 6);
  } else {
    // Starting from a real point keeps the origin out of the box. Without key point 0 the box
    // starts at the origin, which then stays part of it.
    if (ValidKeyPoint(0)) {
      const KeyPointRecord& p = KeyPointTable[0];
      box[0] = box[1] = p.X;
      box[2] = box[3] = p.Y;
      box[4] = box[5] = p.Z;
    } else {
      BoxStart(box, 0.0, 0.0);
    }
    for (int k = 0; k < KeyPointCount; ++k) AddKeyPoint(box, k);
    if (InputFileMode == 2 && NodeTable) {
      for (int32_t n = 0; n < NodeCount; ++n) {
        const float q[3] = {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
        BoxAddPoint(box, q);
      }
    }
    const float dy = box[3] - box[2];
    const float dz = box[5] - box[4];
    FitBox[0] = box[0];
    FitBox[1] = box[1];
    // The margins are uneven: x gets none, y gets 12% below and 10% above, z a twelfth on both
    // sides. A y range of 0 to 100 becomes -12 to 110, so the centre computed below is 49, not 50.
    FitBox[2] = box[2] - 0.12f * dy;
    FitBox[3] = box[3] + 0.1f * dy;
    FitBox[4] = box[4] - dz / 12.0f;
    FitBox[5] = box[5] + dz / 12.0f;
  }
  ModelCentre[0] = (FitBox[0] + FitBox[1]) * 0.5f;
  ModelCentre[1] = (FitBox[2] + FitBox[3]) * 0.5f;
  ModelCentre[2] = (FitBox[4] + FitBox[5]) * 0.5f;
  // The box is stored in min/max pairs but passed as the three minima followed by the three
  // maxima.
  SetModelBox(FitBox[0], FitBox[2], FitBox[4], FitBox[1], FitBox[3], FitBox[5]);
  return 1;
}

int FitStandardView(int window, int isometric) {
  int raised = 0;
  if (KeyPointTable)
    for (int k = 0; k < KeyPointCount; ++k)
      if (KeyPointTable[k].Z != 0.0f) ++raised;
  // A model whose key points all have Z = 0 is shown from the top even when the isometric view was
  // asked for.
  if (raised == 0) isometric = 0;
  // A view set by the user is kept; the window is still cleared and redrawn below.
  if (UserViewFlag == 0) {
    FitView();
    SetModelBox(FitBox[0], FitBox[2], FitBox[4], FitBox[1], FitBox[3], FitBox[5]);
    const float iso[3] = {-1.0f, -1.0f, 1.0f};
    const float top[3] = {0.0f, 0.0f, 1.0f};
    SetViewDirection(window, isometric ? iso : top);
  }
  ClearGraphicsWindow(window);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  RefreshWireFrame(window);
  GraphicsServices.DrawPointMarker();
  ReleaseWindowDC(CurrentWindowIndex);
  if (AutoMeshMode > 0) GraphicsServices.RunAutoMesh();
  return 1;
}

int FitViewWhenUnset(int window) {
  // Twelve zeros in the first three rows mean that no view has been set yet. The fourth row, which
  // holds the translation, is not examined.
  for (int i = 0; i < 12; ++i)
    if (ViewMatrix[i] != 0.0f) return 0;
  if (CurveCount < 1 && KeyPointCount < 1 && NodeCount < 1) return 0;
  int raised = 0;
  if (KeyPointTable)
    for (int k = 0; k < KeyPointCount; ++k)
      if (KeyPointTable[k].Z != 0.0f) ++raised;
  UserViewFlag = 0;
  FitView();
  const float iso[3] = {-1.0f, -1.0f, 1.0f};
  const float top[3] = {0.0f, 0.0f, 1.0f};
  FltCopy(ViewPointVector, raised ? iso : top, 3);
  SetViewDirection(window, ViewPointVector);
  return 1;
}

// ---- Redraw -----------------------------------------------------------------------------

int RedrawView() {
  ClearGraphicsWindow(CurrentWindowIndex);
  int m = ViewContentMode;
  // Modes outside 1 to 10 need at least one curve; without any, the window stays cleared. With
  // curves, 342 and 343 are kept and other values fall back to the wire frame, which is also
  // stored as the new mode.
  if (m < 1 || m > 10) {
    if (CurveCount < 1) return 0;
    if (m != 342 && m != 343) {
      m = 1;
      ViewContentMode = 1;
    }
  }
  switch (m) {
    case 1:
      if (CurveCount >= 1) {
        RefreshWindowDC();
        AcquireWindowDC(CurrentWindowIndex);
        DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
        RefreshWireFrame(CurrentWindowIndex);
        if (GraphicsServices.FemapLinkMode() == 1) GraphicsServices.ShowElements();
        GraphicsServices.DrawPointMarker();
        ReleaseWindowDC(CurrentWindowIndex);
      }
      return 0;
    case 2: GraphicsServices.RedrawBcLoads(); return 0;
    case 3:
      RefreshWindowDC();
      AcquireWindowDC(CurrentWindowIndex);
      if (GraphicsServices.ResultComponent() < 43) {
        GraphicsServices.PlotResult();
        ReleaseWindowDC(CurrentWindowIndex);
      } else {
        GraphicsServices.RedrawMesh();
      }
      return 0;
    case 342: GraphicsServices.MaterialGroupPlot(); return 0;
    case 343: GraphicsServices.DrawMaterialGroup(); return 0;
    default:
      GraphicsServices.ApplyMeshPlotMode();
      GraphicsServices.DrawPointMarker();
      return 1;
  }
}

// ---- Standard views and view point ------------------------------------------------------

int ViewTop() { return StandardView(0.0f, 0.0f, 1.0f); }
int ViewFront() { return StandardView(-1.0f, 0.0f, 0.0f); }
int ViewSide() { return StandardView(0.0f, -1.0f, 0.0f); }
int ViewIsometric() { return StandardView(-1.0f, -1.0f, 1.0f); }

int SetViewPoint() {
  GraphicsServices.ClearScreen();
  ShowHint(166);
  ShowHint(165);
  ShowHint(164);
  UserViewFlag = 1;
  FitView();
  // The default is the stored vector in the user's signs: a stored (-1, -1, 1) is offered as (1,
  // 1, 1). The answer is converted back the same way below.
  const float def[3] = {-ViewPointVector[0], -ViewPointVector[1], ViewPointVector[2]};
  float answer[3];
  const int ok = GetViewPointArg(answer, def);
  if (!ok || CancelFlag == 1) {
    CancelFlag = 0;
    return 0;
  }
  ViewPointVector[0] = -answer[0];
  ViewPointVector[1] = -answer[1];
  ViewPointVector[2] = answer[2];
  SetViewDirection(CurrentWindowIndex, ViewPointVector);
  RedrawView();
  return 1;
}

// ---- Zoom, shift, save and restore ------------------------------------------------------

int ZoomToRectangle() {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (GraphicsServices.DragTwoPoints(&x0, &y0, &x1, &y1) == 2) return 1;
  // The sum is formed in 64 bits so that adding two large int coordinates cannot overflow.
  const int cx = static_cast<int>((static_cast<long long>(x0) + x1) / 2);
  const int cy = static_cast<int>((static_cast<long long>(y0) + y1) / 2);
  const double w = static_cast<float>(GraphicsWindowWidth(CurrentWindowIndex));
  const double h = static_cast<float>(GraphicsWindowHeight(CurrentWindowIndex));
  const double dx = std::fabs(static_cast<double>(x0) - x1);
  const double dy = std::fabs(static_cast<double>(y0) - y1);
  // A box without width or height measures nothing in that direction; one without either is
  // no zoom at all.
  double f;
  if (dx > 0.0 && dy > 0.0) {
    // The smaller ratio keeps the whole rectangle visible. A 200 by 100 rectangle in an 800 by 600
    // window gives 4 and 6, so the factor is 4.
    f = w / dx < h / dy ? w / dx : h / dy;
  } else if (dx > 0.0) {
    f = w / dx;
  } else if (dy > 0.0) {
    f = h / dy;
  } else {
    return 1;
  }
  ZoomViewAt(CurrentWindowIndex, cx, cy, f);
  return 1;
}

int ZoomAboutCentre(double factor) {
  // A centre of exactly zero is taken as not yet computed. A model really centred on the origin is
  // simply fitted again, with the same result.
  if (ModelCentre[0] == 0.0f && ModelCentre[1] == 0.0f && ModelCentre[2] == 0.0f) FitView();
  float q[3];
  // ZoomViewAt works on pixels, so the model centre is first taken through the current view.
  ViewTransformPoint(q, ModelCentre);
  ZoomViewAt(CurrentWindowIndex, TruncPixel(q[0]), TruncPixel(q[1]), factor);
  return 1;
}

int ViewZoomBox() {
  GraphicsServices.ClearScreen();
  ShowHint(169);
  ShowHint(168);
  ShowHint(167);
  // Marks the view as the user's, so a later FitStandardView does not undo the zoom.
  UserViewFlag = 1;
  ZoomToRectangle();
  RedrawView();
  return 1;
}

int ViewEnlarge() {
  UserViewFlag = 1;
  ZoomAboutCentre(EnlargeFactor);
  RedrawView();
  return 1;
}

int ViewReduce() {
  GraphicsServices.ClearScreen();
  ShowHint(172);
  ShowHint(171);
  ShowHint(170);
  UserViewFlag = 1;
  ZoomAboutCentre(ReduceFactor);
  RedrawView();
  return 1;
}

// There is a single slot; a new save replaces the one before.
int SaveView() {
  Mat4Copy(SavedView, ViewMatrix);
  return 1;
}

int RestoreSavedView() {
  UserViewFlag = 1;
  SetViewMatrix(SavedView);
  RedrawView();
  return 1;
}

int ViewShiftUp() {
  ShiftViewUp();
  RedrawView();
  return 1;
}

int ViewShiftDown() {
  ShiftViewDown();
  RedrawView();
  return 1;
}

int ViewShiftLeft() {
  ShiftViewLeft();
  RedrawView();
  return 1;
}

int ViewShiftRight() {
  ShiftViewRight();
  RedrawView();
  return 1;
}

// ---- Rotation ---------------------------------------------------------------------------

int RotateView(int n) {
  // The size of n picks the axis (1 x, 2 y, 3 z) and its sign the sense of the turn; other values
  // return 0 and leave the view alone.
  const int axis = n < 0 ? -n : n;
  if (axis < 1 || axis > 3) return 0;
  // The step is given as a tangent: a is a unit vector and b the same vector with t added at right
  // angles, so the angle between them has tangent t. For axis 3, a = (1, 0, 0) and b = (1, t, 0),
  // a turn about z.
  const float t = n < 0 ? -RotationStepTangent : RotationStepTangent;
  float a[3] = {1.0f, 0.0f, 0.0f}, b[3] = {1.0f, 0.0f, 0.0f};
  if (axis == 1) {
    a[0] = 0.0f, a[1] = 1.0f;
    b[0] = 0.0f, b[1] = 1.0f, b[2] = t;
  } else if (axis == 2) {
    b[2] = t;
  } else {
    b[1] = t;
  }
  FltNormalize(a, 3);
  FltNormalize(b, 3);
  float m[16];
  Mat4RotationBetween(m, a, b);
  // The diagonal element belonging to the rotation axis is set to exactly 1, so coordinates along
  // that axis are not scaled by rounding.
  m[axis == 1 ? 0 : axis == 2 ? 5 : 10] = 1.0f;
  // Must precede FixCentre, which reads the ModelCentre computed here.
  FitView();
  FixCentre(m);
  // The turn goes on the left because row vectors meet it first: the model rotates about its
  // centre, then the old view applies. Mat4Multiply allows the output to alias an input.
  Mat4Multiply(ViewMatrix, m, ViewMatrix);
  // The viewing direction turns with the model: times the transposed 3x3 part.
  float rt[16];
  Mat4Copy(rt, m);
  // Transposing a rotation inverts it. The model is turned by m ahead of the view, so the
  // direction expressed in model coordinates turns the opposite way.
  Mat4Transpose(rt);
  float d[3];
  Mat4TransformVector(d, ViewDirection, rt);
  FltNormalize(d, 3);
  FltCopy(ViewDirection, d, 3);
  return 1;
}

int ViewRotateSteps(int n) {
  RotateView(n);
  RedrawView();
  return 1;
}

// ---- Dynamic viewing --------------------------------------------------------------------

int LiftToTrackball(float* out, int mx, int my, int cx, int cy, int r) {
  const double vx = static_cast<double>(mx) - cx;
  const double vy = static_cast<double>(cy) - my;
  const double x = vx - r;
  const double y = WindowHeightHalf() - vy;
  // Computed in double so that squaring a large int radius cannot overflow. With r = 5, x = 3 and
  // y = 0, q is 16 and the height 4; with x = 6, q is -11 and the point is put at height 0.
  const double q = static_cast<double>(r) * r - x * x - y * y;
  out[0] = static_cast<float>(x);
  out[1] = static_cast<float>(y);
  out[2] = static_cast<float>(q >= 0.0 ? std::sqrt(q) : 0.0);
  return 1;
}

int TrackballRotation(float* m, float* a, float* b) {
  // Both vectors are normalised in the caller's arrays. DynamicViewing relies on nothing but their
  // direction, so reusing them for the next step is fine.
  FltNormalize(a, 3);
  FltNormalize(b, 3);
  Mat4RotationBetween(m, a, b);
  FixCentre(m);
  return 1;
}

int DrawAxisTriad(int) {
  const double g = GraphicsServices.GridStep();
  // When grid steps are narrower than 30 pixels the arms span four steps instead of two, to stay
  // readable: 20 pixels per step gives 80 pixels rather than 40.
  const double l = GraphicsServices.GridPixelsPerStep() < 30.0 ? g * 4.0 : g * 2.0;
  const float len = static_cast<float>(l);
  const float o[3] = {0.0f, 0.0f, 0.0f};
  const float ends[3][3] = {{len, 0.0f, 0.0f}, {0.0f, len, 0.0f}, {0.0f, 0.0f, len}};
  const int colours[3] = {ColourRed, ColourGreen, ColourBlue};
  const char* const names[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    DeviceRoutineTable.DevSetColour(colours[i]);
    DeviceRoutineTable.DevLine3D(o, ends[i]);
    // The labels are left out while ScreenOnlyFlag is 1, as it is during dynamic viewing.
    if (ScreenOnlyFlag != 1) DeviceRoutineTable.DevText3D(ends[i], names[i], 1);
  }
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  return 1;
}

int DrawGridAxes(int window) {
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DrawAxisTriad(window);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int DynamicViewing() {
  GraphicsServices.ClearScreen();
  ShowHint(163);
  ShowHint(162);
  ShowHint(161);
  GraphicsServices.EnableMenuBar(0);
  UserViewFlag = 1;
  ScreenOnlyFlag = 1;
  FitView();
  // The centre pixel and radius are taken once, after the fit, and serve for the whole drag.
  float c[3];
  ViewTransformPoint(c, ModelCentre);
  const int cx = TruncPixel(c[0]), cy = TruncPixel(c[1]);
  const int r = GraphicsWindowWidth(CurrentWindowIndex) / 2;
  GraphicsLocator e;
  if (!GraphicsServices.WaitButton(CurrentWindowIndex, 1, &e)) {
    // Cancelled before it started: nothing was drawn in XOR.
    ScreenOnlyFlag = 0;
    CancelFlag = 0;
    GraphicsServices.EnableMenuBar(1);
    GraphicsServices.DrawPointMarker();
    return 0;
  }
  SelectGraphicsWindow(CurrentWindowIndex);
  ClearGraphicsWindow(CurrentWindowIndex);
  float s0[3], s1[3];
  LiftToTrackball(s0, e.X, e.Y, cx, cy, r);
  AcquireWindowDC(CurrentWindowIndex);
  SetDrawMode(6);
  // The triad is drawn with the curves from the start, so that every later XOR pass erases
  // exactly what the pass before drew.
  DrawViewingPicture();
  int lastX = e.X, lastY = e.Y;
  for (;;) {
    const int got = GraphicsServices.WaitLocatorEvent(&e);
    if (got && e.Kind == GraphicsLocatorMove) {
      // The comparison is with the last position handled, not the last event, so slow small moves
      // add up until they leave the box.
      if (WithinPixelBox(e.X, e.Y, lastX, lastY, 10)) continue;
      LiftToTrackball(s1, e.X, e.Y, cx, cy, r);
      float m[16];
      TrackballRotation(m, s0, s1);
      // Has to run before SetViewDirection, since XOR erases only if the same lines are drawn
      // through the same view.
      DrawViewingPicture();   // erases the picture of the last view
      float d[3];
      Mat4TransformVector(d, ViewDirection, m);
      FltNormalize(d, 3);
      FltCopy(ViewDirection, d, 3);
      SetViewDirection(CurrentWindowIndex, ViewDirection);
      DrawViewingPicture();
      // The current point becomes the next start, so each step turns by the movement since the
      // last handled one.
      FltCopy(s0, s1, 3);
      lastX = e.X;
      lastY = e.Y;
      continue;
    }
    // Escape ends without a redraw, while a button press below redraws in full.
    if (got && e.Kind == GraphicsLocatorKey && e.Key == GraphicsEscapeKey) {
      SetDrawMode(3);
      ReleaseWindowDC(CurrentWindowIndex);
      ScreenOnlyFlag = 0;
      GraphicsServices.EnableMenuBar(1);
      GraphicsServices.DrawPointMarker();
      return 0;
    }
    // A button press ends the viewing; so does the end of input (the cancel of the loop).
    if (!got || e.Kind == GraphicsLocatorPress) {
      ScreenOnlyFlag = 0;
      SetDrawMode(3);
      // The DC is given back first because RedrawView acquires its own for several of its
      // pictures.
      ReleaseWindowDC(CurrentWindowIndex);
      RedrawView();
      CancelFlag = 0;
      GraphicsServices.EnableMenuBar(1);
      GraphicsServices.DrawPointMarker();
      return 0;
    }
  }
}

// ---- CLEAR and VIEWMAT ------------------------------------------------------------------

int ExecClear() {
  ClearGraphicsWindow(CurrentWindowIndex);
  GraphicsServices.ResetDisplayState();
  // Forgetting the mode makes the next redraw fall back to the wire frame; ClearWindowAndDisplay
  // leaves the mode alone.
  ViewContentMode = 0;
  BcUnderlayMode = 0;
  ClearBcLoadShownMarks();
  return 1;
}

int ClearWindowAndDisplay() {
  ClearGraphicsWindow(CurrentWindowIndex);
  GraphicsServices.ResetDisplayState();
  return 1;
}

int ExecViewmat() {
  // All sixteen values are collected here first, so an argument that fails leaves the current view
  // untouched. The present matrix elements serve as defaults.
  float m[16];
  for (int i = 0; i < 16; ++i)
    if (!GetFloatArg(&m[i], ViewMatrix[i], -1e16, 1e16, "Matrix", 0)) return 0;
  SetViewMatrix(m);
  return 1;
}

// ---- Boxes ------------------------------------------------------------------------------

int BoxAddPoint(float* box, const float* p) {
  for (int a = 0; a < 3; ++a) {
    // The two tests are independent, not an else pair, because the first point put into an
    // inverted box must set both ends: 5 replaces both 1e6 and -1e6.
    if (p[a] < box[2 * a]) box[2 * a] = p[a];
    if (p[a] > box[2 * a + 1]) box[2 * a + 1] = p[a];
  }
  return 1;
}

int CurveExtents(int curve, float* box) {
  // For an index outside the table the box stays inverted and the result is still 1, so callers
  // must look at the box: min greater than max means nothing was added.
  BoxStart(box, 1e6, -1e6);
  if (!CurveTable || curve < 0 || curve >= CurveCapacity) return 1;
  const CurveRecord& c = CurveTable[curve];
  AddKeyPoint(box, c.ArcFirstEnd);
  AddKeyPoint(box, c.ArcSecondEnd);
  AddKeyPoint(box, c.ArcMiddle);
  return 1;
}

int SurfaceExtents(int surface, float* box) {
  BoxStart(box, 1e6, -1e6);
  if (!SurfaceTable || !LoopTable || !CurveTable || surface < 0 || surface >= SurfaceCapacity)
    return 1;
  const SurfaceRecord& s = SurfaceTable[surface];
  // Loop and curve counts are capped at the slots of their records, and bad loop or curve indices
  // are skipped, so a partly valid surface still yields the box of its valid curves.
  const int loops = s.LoopCount < SurfaceLoopSlots ? s.LoopCount : SurfaceLoopSlots;
  for (int i = 0; i < loops; ++i) {
    const int l = s.Loops[i];
    if (l < 0 || l >= LoopCapacity) continue;
    const LoopRecord& loop = LoopTable[l];
    const int n = loop.CurveCount < LoopCurveSlots ? loop.CurveCount : LoopCurveSlots;
    for (int k = 0; k < n; ++k) {
      const int ci = loop.Curves[k];
      if (ci < 0 || ci >= CurveCapacity) continue;
      const CurveRecord& c = CurveTable[ci];
      // Arcs and lines keep their key points in different fields; curves of other types add
      // nothing.
      if (c.Type == CurveTypeArc) {
        AddKeyPoint(box, c.ArcFirstEnd);
        AddKeyPoint(box, c.ArcSecondEnd);
        AddKeyPoint(box, c.ArcMiddle);
      } else if (c.Type == CurveTypeLine) {
        AddKeyPoint(box, c.FirstKeyPoint);
        AddKeyPoint(box, c.SecondKeyPoint);
      }
    }
  }
  return 1;
}

int SurfaceCentre(int surface, float* centre) {
  float box[6];
  SurfaceExtents(surface, box);
  // If no point was found, the ends 1e6 and -1e6 cancel and the centre comes out as the origin.
  centre[0] = (box[0] + box[1]) * 0.5f;
  centre[1] = (box[2] + box[3]) * 0.5f;
  centre[2] = (box[4] + box[5]) * 0.5f;
  return 1;
}

// Puts the variables of this module back to their starting values. ViewMatrix and ViewDirection
// are not touched here.
void ResetViewControl() {
  std::memset(FitBox, 0, sizeof FitBox);
  std::memset(ModelCentre, 0, sizeof ModelCentre);
  std::memset(SavedView, 0, sizeof SavedView);
  ViewPointVector[0] = 0.0f;
  ViewPointVector[1] = 0.0f;
  ViewPointVector[2] = 1.0f;
  UserViewFlag = 0;
  ViewContentMode = 0;
  BcUnderlayMode = 0;
}
