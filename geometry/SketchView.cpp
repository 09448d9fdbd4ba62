// The sketch view: the frame of the default sketch plane, the grid with its rulers, the axes,
// the rotation-axis mark, the cursor read-out, and the input conversions between sketch pixels
// and typed model values. See Sketch.h.
#include "geometry/Sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/History.h"
#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "platform/ui/ui.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/Settings.h"

// The sign carries the meaning in ShowSketchCursor: below zero it takes the box off the picture
// and draws nothing. BeginCoordinateViewer sets 1 and EndCoordinateViewer sets 0.
int ViewerState = 0;
int SketchShowCoordinates = 1;
// Kept in model units. AskFilletRadius offers it as the default and stores an accepted answer
// back, so the next prompt starts from the last radius.
float FilletRadius = 1.0f;

namespace {

float CircleRadiusValue = 1.0f;
constexpr int GridColourIndex = 252;

// The cursor read-out's box and the picture under it.
struct ViewerBox {
  // A size of zero or less means that no picture is held, and RestoreBox then does nothing.
  int X = 0, Y = 0, Width = -100, Height = -100;
  // One byte per pixel, row after row, Width * Height in all.
  std::vector<uint8_t> Saved;
  // Calls since the last reset. Zero forces the next ShowSketchCursor to go on even if the pointer
  // has not moved.
  int Polls = 0;
  int ShownX = -1, ShownY = -1;   // the pointer position the read-out shows
};
ViewerBox Viewer;
ViewerBox Readout;   // the picture under the read-out line at the window's foot

int Trunc(double v) { return TruncPixel(v); }

void ToPixel(const float* model, float* out) { Mat4TransformPoint(out, model, SketchMatrix); }

// Returns the number of characters, which the rulers use to place the label.
int Label(double value, char* text, int size) { return std::snprintf(text, static_cast<size_t>(size), "%g", value); }

void Text(int x, int y, const char* text) {
  DeviceRoutineTable.DevText(x, y, text, static_cast<int>(std::strlen(text)));
}

// Keeps the merge box as wide as one snap step in pixels, but at least 4. With a step of 0.5 and a
// scale of 30 it is 15; with 0.1 it would be 3, so 4 is used. A NaN or a huge product fails the
// test and also gives 4, which keeps the cast to int in range.
void MergeBoxFromSnap() {
  const double m = static_cast<double>(SnapStep) * ViewScale;
  MergeBoxSize = m >= 4.0 && m < 1e6 ? static_cast<int>(m) : 4;
}

// Puts the saved pixels back and leaves the box as it is, so a second call paints the same picture
// again.
void RestoreBox(ViewerBox& b) {
  raster::Image* p = WindowSurface();
  if (!p || b.Width <= 0 || b.Height <= 0) return;
  // The stored picture must match the box's size, or the indexing below would run past its end.
  if (b.Saved.size() != static_cast<size_t>(b.Width) * b.Height) return;
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      const int px = b.X + x, py = b.Y + y;
      if (px < 0 || py < 0 || px >= p->width || py >= p->height) continue;
      p->pixels[static_cast<size_t>(py) * p->width + px] = b.Saved[static_cast<size_t>(y) * b.Width + x];
    }
}

// Records the box before anything is drawn over it. Pixels outside the surface stay 0 in the copy;
// RestoreBox skips the same positions, so those zeros are not painted.
void SaveBox(ViewerBox& b, int x, int y, int width, int height) {
  raster::Image* p = WindowSurface();
  b.X = x, b.Y = y, b.Width = width, b.Height = height;
  b.Saved.assign(static_cast<size_t>(b.Width) * b.Height, 0);
  if (!p) return;
  for (int j = 0; j < b.Height; ++j)
    for (int i = 0; i < b.Width; ++i) {
      const int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= p->width || py >= p->height) continue;
      b.Saved[static_cast<size_t>(j) * b.Width + i] = p->pixels[static_cast<size_t>(py) * p->width + px];
    }
}

void RestoreViewerBox() { RestoreBox(Viewer); }

// Only these 106 by 26 pixels are put back later, so the read-out near the pointer has to fit
// inside them.
void SaveViewerBox(int x, int y) {
  SaveBox(Viewer, x, y, 106, 26);
}

}  // namespace

// ---- Conversions ----------------------------------------------------------------------------

int SnapPixelToGrid(int x, int y, float* outX, float* outY) {
  const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
  float m[3], q[3];
  Mat4TransformPoint(m, p, SketchInverseMatrix);
  SnapToGrid(m, 3);
  Mat4TransformPoint(q, m, SketchMatrix);
  *outX = q[0];
  *outY = q[1];
  return 1;
}

// The plain inverse mapping, without the snap that SnapPixelToGrid applies.
int PixelToModelXY(const float* pixel, float* x, float* y) {
  float q[3];
  Mat4TransformPoint(q, pixel, SketchInverseMatrix);
  *x = q[0];
  *y = q[1];
  return 1;
}

int ModelToPixelXY(const float* model, float* x, float* y) {
  float q[3];
  ToPixel(model, q);
  *x = q[0];
  *y = q[1];
  return 1;
}

// Scales in place and adds no origin, so it suits lengths and not positions. Calling it twice
// scales twice.
int LengthToPixels(float* length) {
  *length = *length * ViewScale;
  return 1;
}

namespace {

// The remembered value stays in model units while the caller gets pixels: at a scale of 20, an
// answer of 1.5 is remembered as 1.5 and returned as 30. A cancelled prompt returns 0 and changes
// neither.
int AskRadius(float* remembered, const char* label, float* radius) {
  PromptUnitIndex = 0;
  float v = 0.0f;
  const int ok = GetFloatArg(&v, *remembered, -1e30, 1e30, label, 1);
  // Reset before the result is tested, so a cancelled prompt does not leave the unit index set.
  PromptUnitIndex = -1;
  if (!ok) return 0;
  *remembered = v;
  *radius = v * ViewScale;
  SelectGraphicsWindow(CurrentWindowIndex);
  return 1;
}

// The default is the origin each time; no earlier answer is kept. All three typed coordinates go
// through the matrix, and the pixel depth is then dropped. On cancel the outputs are untouched.
int AskPoint(const char* label, float* x, float* y) {
  const float def[3] = {0.0f, 0.0f, 0.0f};
  float p[3] = {0.0f, 0.0f, 0.0f};
  if (!PromptTriple(p, def, label)) return 0;
  float q[3];
  ToPixel(p, q);
  *x = q[0];
  *y = q[1];
  SelectGraphicsWindow(CurrentWindowIndex);
  return 1;
}

}  // namespace

int AskFilletRadius(float* radius) { return AskRadius(&FilletRadius, "Input Fillet Radius", radius); }
int AskCircleRadius(float* radius) { return AskRadius(&CircleRadiusValue, " Radius  = ", radius); }
int AskKeyPointPixels(float* x, float* y) { return AskPoint("Keypoint", x, y); }
int AskCircleCentrePixels(float* x, float* y) { return AskPoint("Circle_center", x, y); }

// ---- The frame and the grid ---------------------------------------------------------------

int SetupSketchFrame() {
  MergeBoxFromSnap();
  const double units = GridUnits > 0.0f ? GridUnits : 1.0;
  // Both grid settings fall back to 1 when they are not positive, which avoids a division by zero
  // and an empty range.
  const int pixels = GridPixels > 0 ? GridPixels : 1;
  const double x0 = -GridOriginX;
  const double x1 = (ScreenLayout.GraphicsWidth / pixels) * units - GridOriginX;
  const double y0 = -GridOriginY;
  const double y1 = ((ScreenLayout.GraphicsHeight - 120) * units) / pixels - GridOriginY;
  // The bounds are sorted because the y range turns over when the graphics area is less than 120
  // pixels high.
  SetModelBox(std::min(x0, x1), std::min(y0, y1), 0.0, std::max(x0, x1), std::max(y0, y1), 0.0);
  const float eye[3] = {0.0f, 0.0f, 1.0f}, target[3] = {0.0f, 0.0f, 0.0f};
  // Fills the two sketch matrices that ToPixel and the pixel-to-model conversions read, so the
  // frame has to be set up before any of them is used.
  SetupViewMatrix(CurrentWindowIndex, SketchMatrix, SketchInverseMatrix, eye, target);
  const float normal[3] = {0.0f, 0.0f, 1.0f}, axis[3] = {1.0f, 0.0f, 0.0f};
  const float origin[3] = {static_cast<float>((x0 + x1) * 0.5), static_cast<float>((y0 + y1) * 0.5), 0.0f};
  SetSectionPlane(-1, normal, origin, -1, axis);
  return 1;
}

// The frame comes before the grid because the grid finds its extent through the inverse matrix.
// Resetting the base surface also allows the read-out near the pointer, which needs a negative
// value.
int RepaintSketchView() {
  SketchBaseSurface = -1;
  ClearGraphicsWindow(CurrentWindowIndex);
  SetupSketchFrame();
  return DrawGridWithRulers();
}

// Maps two opposite window corners to model space, turns them into whole cell numbers, trims these
// to leave room for the rulers, and then draws and labels each line by its number.
int DrawGridWithRulers() {
  const int w = GraphicsWindowWidth(CurrentWindowIndex);
  const int h = GraphicsWindowHeight(CurrentWindowIndex);
  // Cells of 30 pixels or less get a label on every second line only, so that the numbers do not
  // crowd.
  const int step = GridPixels > 30 ? 1 : 2;
  const double units = GridUnits > 0.0f ? GridUnits : 1.0;
  // Pixel y grows downwards, so c1 is the lower left corner and c2 the upper right one.
  const float c1[3] = {0.0f, static_cast<float>(h), 0.0f}, c2[3] = {static_cast<float>(w), 0.0f, 0.0f};
  float m1[3], m2[3];
  Mat4TransformPoint(m1, c1, SketchInverseMatrix);
  Mat4TransformPoint(m2, c2, SketchInverseMatrix);
  // Cell number of a model coordinate, cut towards zero. Values out of range, NaN included, give 0
  // so that the cast is defined.
  auto index = [&](double v) {
    const double q = v / units;
    return q > -1e6 && q < 1e6 ? static_cast<int>(q) : 0;
  };
  const int a = index(m1[0]), b = index(m2[0]), c = index(m1[1]), d = index(m2[1]);
  // With cells 0 to 25 across, colLo is 1 and colHi is 24; both loops step in by one more, so the
  // grid spans columns 2 to 23.
  int colLo = a + 1, colHi = b - 1, rowLo = c + (w >= 1000 ? 2 : 3), rowHi = d - 2;
  if (ScreenLayout.WorkAreaWidth == 640) colLo = a, colHi = b, rowLo = c + 2, rowHi = d - 1;
  else if (ScreenLayout.WorkAreaWidth == 800) colLo = a, colHi = b, rowLo = c + 1, rowHi = d - 1;
  // Applies only with a step of 1, so it never combines with the trimming for a step of 2 below.
  if (GridPixels >= 50) --colLo, ++colHi, ++rowHi;
  if (step == 2) ++colLo, colHi -= 2, rowLo += 3, rowHi -= 2;
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(SchemeColourIndex);
  char text[32];
  for (int i = rowLo; i <= rowHi; ++i) {
    // The ends match the first and last column of the second loop, so the horizontal lines stop on
    // the outer vertical ones.
    const float p[3] = {static_cast<float>((colLo + 1) * units), static_cast<float>(i * units), 0.0f};
    const float q[3] = {static_cast<float>((colHi - 1) * units), static_cast<float>(i * units), 0.0f};
    DeviceRoutineTable.DevLine3D(p, q);
    // The remainder of a negative odd number is -1, so testing against zero also works left of and
    // below the origin.
    if (i % step != 0) continue;
    const int n = Label(i * units, text, sizeof text);
    float pq[3];
    ToPixel(q, pq);
    const int y = Trunc(pq[1]) - 7;
    DeviceRoutineTable.DevSetColour(GridColourIndex);
    // Lines up the right edges at six pixels a character: 24 + 6, 18 + 12, 12 + 18 and 6 + 24 all
    // end at 30. Longer labels start at 6 and run further right.
    Text(n <= 1 ? 24 : n == 2 ? 18 : n == 3 ? 12 : 6, y, text);
    Text(n > 3 ? w - 45 : w - 40, y, text);
    DeviceRoutineTable.DevSetColour(SchemeColourIndex);
  }
  for (int j = colLo + 1; j <= colHi - 1; ++j) {
    const float p[3] = {static_cast<float>(j * units), static_cast<float>(rowLo * units), 0.0f};
    const float q[3] = {static_cast<float>(j * units), static_cast<float>(rowHi * units), 0.0f};
    DeviceRoutineTable.DevLine3D(p, q);
    if (j % step != 0) continue;
    const int n = Label(j * units, text, sizeof text);
    float pq[3];
    ToPixel(q, pq);
    const int x = Trunc(pq[0]) - (n == 1 ? 6 : 10);
    DeviceRoutineTable.DevSetColour(GridColourIndex);
    Text(x, h - 60, text);
    Text(x, Trunc(pq[1]) - 20, text);
    DeviceRoutineTable.DevSetColour(SchemeColourIndex);
  }
  // Released first, because DrawSketchAxes acquires and releases the context itself. The capture
  // comes last so that the back buffer holds the axes as well.
  ReleaseWindowDC(CurrentWindowIndex);
  DrawSketchAxes();
  CaptureToBackBuffer();
  return 1;
}

int ClearAndDrawGridLines() {
  ClearGraphicsWindow(CurrentWindowIndex);
  return DrawGridLines();
}

// Works outwards from the model origin's pixel, so grid lines pass through it wherever it lies.
// With the origin at x = 100, cells of 40 and a width of 1000, nx is 2 and kw is 25, and the
// vertical lines run from x = 20 to 1020.
int DrawGridLines() {
  const double cell = static_cast<double>(GridUnits) * ViewScale;
  MergeBoxFromSnap();
  // Written as a negated test so that NaN is caught too. Cells under one pixel would fill the
  // window with lines.
  if (!(cell >= 1.0) || !std::isfinite(cell)) return DrawSketchAxes();   // no grid to draw
  const float o[3] = {0.0f, 0.0f, 0.0f};
  float po[3];
  ToPixel(o, po);
  const int ox = Trunc(po[0]), oy = Trunc(po[1]);
  const int nx = Trunc(ox / cell), ny = Trunc(oy / cell);
  const int w = GraphicsWindowWidth(CurrentWindowIndex), h = ScreenLayout.GraphicsHeight;
  const int kw = Trunc(w / cell), kh = Trunc(h / cell);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(SchemeColourIndex);
  for (int k = -ny; k <= kh - ny; ++k)
    DeviceRoutineTable.DevLine(Trunc(ox - nx * cell), Trunc(oy + k * cell), Trunc(ox + (kw - nx) * cell),
                               Trunc(oy + k * cell));
  for (int k = -nx; k <= kw - nx; ++k)
    DeviceRoutineTable.DevLine(Trunc(ox + k * cell), Trunc(oy - ny * cell), Trunc(ox + k * cell),
                               Trunc(oy + (kh - ny) * cell));
  ReleaseWindowDC(CurrentWindowIndex);
  DrawSketchAxes();
  CaptureToBackBuffer();
  return 1;
}

// Acquires the window context itself, unlike DrawPointMarker and DrawRotationAxis, which draw on
// whatever target the caller has set.
int DrawSketchAxes() {
  // Four small cells or two larger ones keep the axes at a readable length: 4 cells of 20 pixels
  // and 2 cells of 40 both give 80 pixels.
  const float l = (GridPixels < 30 ? 4.0f : 2.0f) * GridUnits;
  const float o[3] = {0.0f, 0.0f, 0.0f}, x[3] = {l, 0.0f, 0.0f}, y[3] = {0.0f, l, 0.0f}, z[3] = {0.0f, 0.0f, l};
  float px[3], py[3], pz[3];
  ToPixel(x, px);
  ToPixel(y, py);
  ToPixel(z, pz);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(4);
  DeviceRoutineTable.DevLine3D(o, x);
  DeviceRoutineTable.DevLine3D(o, y);
  DeviceRoutineTable.DevSetColour(2);
  DeviceRoutineTable.DevLine3D(o, y);
  DeviceRoutineTable.DevLine3D(o, z);
  DeviceRoutineTable.DevSetColour(4);
  Text(Trunc(px[0]) - 3, Trunc(px[1]) + 2, "x");
  DeviceRoutineTable.DevSetColour(2);
  Text(Trunc(py[0]) - 12, Trunc(py[1]), "y");
  DeviceRoutineTable.DevSetColour(1);
  Text(Trunc(pz[0]) - 12, Trunc(pz[1]), "z");
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

// The labels are placed in model space by the device, so no pixel conversion is needed here. With
// ScreenOnlyFlag at 1 nothing is drawn and the call still succeeds.
int DrawPointMarker() {
  if (ScreenOnlyFlag == 1) return 1;
  const float l = (GridPixels < 30 ? 4.0f : 2.0f) * GridUnits;
  const float o[3] = {0.0f, 0.0f, 0.0f};
  const float ends[3][3] = {{l, 0.0f, 0.0f}, {0.0f, l, 0.0f}, {0.0f, 0.0f, l}};
  const int colours[3] = {4, 2, 1};
  const char* names[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    DeviceRoutineTable.DevSetColour(colours[i]);
    DeviceRoutineTable.DevLine3D(o, ends[i]);
    DeviceRoutineTable.DevText3D(ends[i], names[i], 1);
  }
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  return 1;
}

int DrawRotationAxis() {
  if (!AxisShown) return 1;
  DeviceRoutineTable.DevSetColour(4);
  DeviceRoutineTable.DevLine3D(RotationAxis[0], RotationAxis[1]);
  // The arrow head at the end: two short strokes back along the axis, in pixels.
  float a[3], b[3];
  ViewToScreenFloat(a, RotationAxis[0]);
  ViewToScreenFloat(b, RotationAxis[1]);
  const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1];
  const double len = std::sqrt(dx * dx + dy * dy);
  // An axis that shrinks to a point on the screen has no direction; skipping the head avoids
  // dividing by zero.
  if (len > 1e-6) {
    const double ux = dx / len, uy = dy / len;
    // Each stroke goes 10 pixels back and 5 to one side. For an axis pointing right and ending at
    // (200, 100), they end at (190, 105) and (190, 95).
    for (int s : {-1, 1})
      DeviceRoutineTable.DevLine(Trunc(b[0]), Trunc(b[1]), Trunc(b[0] - 10.0 * ux + s * 5.0 * uy),
                                 Trunc(b[1] - 10.0 * uy - s * 5.0 * ux));
  }
  DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
  return 1;
}

// ---- Cursor read-out --------------------------------------------------------------------

int SketchCursorText(int x, int y, char* out, int size) {
  const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
  float m[3];
  Mat4TransformPoint(m, p, SketchInverseMatrix);
  SnapToGrid(m, 3);
  std::snprintf(out, static_cast<size_t>(size), "%g   %g   %g          ", static_cast<double>(m[0]),
                static_cast<double>(m[1]), static_cast<double>(m[2]));
  return 1;
}

// Draws either a small box beside the pointer or a line at the window's foot, straight into the
// window surface. Each way puts back the picture under its old text before saving the new one.
void ShowSketchCursor(int x, int y) {
  if (SketchMode != 1 || !SketchShowCoordinates) return;
  if (ViewerState < 0) {
    RestoreViewerBox();
    // Marks the box as empty and clears the count, so that the read-out returns at once when the
    // state is no longer negative, even with the pointer at rest.
    Viewer.Width = Viewer.Height = -100;
    Viewer.Polls = 0;
    return;
  }
  // Shown anew whenever the pointer has moved (the loops wait for input, so readings are few).
  if (Viewer.Polls++ > 0 && x == Viewer.ShownX && y == Viewer.ShownY) return;
  Viewer.ShownX = x, Viewer.ShownY = y;
  if (PickState == 18 || PickState == 22 || PickState == 23 || PickState == 26 || PickState == 30) return;
  if (PickState == -2 && DrawingInProgress <= 0) return;
  char text[96];
  SketchCursorText(x, y, text, sizeof text);
  raster::Image* p = WindowSurface();
  if (CoordinateViewerNearCursor && SketchBaseSurface < 0 && p) {
    // Must come before SaveViewerBox; otherwise the old digits would be saved as background and
    // painted back later.
    RestoreViewerBox();
    int bx = x, by = y;
    static const int kinds[] = {1, 2, 4, 5, 6, 8, 9, 10, 13};
    if (std::find(std::begin(kinds), std::end(kinds), RubberBandScratch[0]) != std::end(kinds)) {
      // Moves the box away from the side where the rubber band's point lies. With the pointer at
      // (300, 200) and that point at (350, 180), 350 > 310 moves it to x = 200 and 180 > 165 moves
      // it to y = 120.
      if (RubberBandScratch[1] > x + 10) bx -= 100;
      if (RubberBandScratch[2] > y - 35) by -= 80;
    }
    if (bx < 0 || by < 0) return;
    SaveViewerBox(bx, by);
    float q[3];
    const float pt[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    Mat4TransformPoint(q, pt, SketchInverseMatrix);
    SnapToGrid(q, 2);
    char box[64];
    std::snprintf(box, sizeof box, "%g  %g", static_cast<double>(q[0]), static_cast<double>(q[1]));
    raster::DrawText(*p, raster::MakeState(static_cast<uint8_t>(CurrentColourIndex)), raster::DefaultGuiFont(),
                     bx, by, box, static_cast<int>(std::strlen(box)));
    ShowWindowSurface();
    return;
  }
  const int h = GraphicsWindowHeight(CurrentWindowIndex);
  if (p) {
    // The last line's picture comes back first, so the digits of two readings never mix.
    const int ty = h - (3 * ScreenLayout.CaptionHeight + 3);
    RestoreBox(Readout);
    const raster::Font font = raster::DefaultGuiFont();
    const int n = static_cast<int>(std::strlen(text));
    int tw = 0, th = 0;
    raster::GetTextExtent(font, text, n, &tw, &th);
    // Sized from the measured text plus two pixels, so a reading of any length is fully covered
    // when it is put back.
    SaveBox(Readout, 20, ty, tw + 2, th + 2);
    raster::DrawText(*p, raster::MakeState(static_cast<uint8_t>(CurrentColourIndex)), font, 20, ty, text, n);
  }
  ShowWindowSurface();
}

// Does nothing when the viewer is already on, so a repeated call keeps the picture under the
// current box. Otherwise old pictures are dropped without being painted.
int BeginCoordinateViewer() {
  if (ViewerState != 1) {
    Viewer.Width = Viewer.Height = -100;
    Viewer.Saved.clear();
    Viewer.Polls = 0;
    Readout = ViewerBox();
    ViewerState = 1;
  }
  return 0;
}

int EndCoordinateViewer() {
  if (ViewerState == 0) return 0;
  // In the negative state the box is not painted here; ShowSketchCursor puts it back when it sees
  // that state.
  if (ViewerState >= 0) RestoreViewerBox();
  Viewer.Saved.clear();
  Viewer.Width = Viewer.Height = -100;
  Readout = ViewerBox();
  ViewerState = 0;
  return 0;
}

int SetSketchShowCoordinates(int on) {
  SketchShowCoordinates = on ? 1 : 0;
  return 1;
}
