// The view matrix, its builders, zoom and shift, point transforms and the view stack.
#include "graphics/ViewMatrix.h"

#include <cmath>
#include <cstring>

#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/VectorMath.h"
#include "shell/Messages.h"

// Builds one 4x4 matrix that takes model points to window pixels, then edits it in place for zoom
// and shift. The model box has to be set first, because both builders take their scale from its
// diagonal and their centring from its centre. SetViewDirection and SetupViewMatrix replace the
// shared view, later zooms and shifts alter it, and the point transforms read whatever it holds at
// that moment. The stack saves the matrix and viewing direction together, but neither the box nor
// ViewScale.
float ViewMatrix[16];
float ViewDirection[3];
float ModelBox[6];
float ModelBoxCentre[3];
float ViewScale = 0.0f;
ViewMatrixStackRecord ViewMatrixStack;

namespace {

void AreaSize(int window, float* w, float* h) {
  *w = static_cast<float>(GraphicsWindowWidth(window));
  *h = static_cast<float>(GraphicsWindowHeight(window));
}

// Pixels per model unit: the smaller of W / D and H / D.
double AreaScale(double w, double h, double d) {
  // The smaller ratio keeps the whole diagonal inside the window at any rotation: 800 by 600
  // pixels and a diagonal of 10 give 80 and 60, so 60 is used.
  const double sx = w / d, sy = h / d;
  return sx < sy ? sx : sy;
}

}  // namespace

// The differences are taken in double, so wide float limits do not overflow. A box of 3 by 4 by 12
// gives 13. The negated comparison also catches a NaN diagonal, which then counts as 1.
double ModelBoxDiagonal() {
  const double dx = static_cast<double>(ModelBox[1]) - ModelBox[0];
  const double dy = static_cast<double>(ModelBox[3]) - ModelBox[2];
  const double dz = static_cast<double>(ModelBox[5]) - ModelBox[4];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // An empty box (one point, or no model yet) would give no usable scale.
  if (!(d > 1e-30) || !std::isfinite(d)) return 1.0;
  return d;
}

// Stores the direction as given, without normalizing it, because BuildViewMatrix fills only the
// matrix passed to it. ViewScale keeps its earlier value.
int SetViewDirection(int window, const float* direction) {
  FltCopy(ViewDirection, direction, 3);
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  return BuildViewMatrix(window, ViewMatrix, ViewDirection, origin);
}

int BuildViewMatrix(int window, float* m, const float* direction, const float* origin) {
  float a[3];
  FltSub(a, origin, direction, 3);
  FltNormalize(a, 3);
  Mat4FromAxis(m, a);
  float w, h;
  AreaSize(window, &w, &h);
  const double d = ModelBoxDiagonal();
  const double s = AreaScale(w, h, d);
  // Depth has its own scale, so the box diagonal spans 600000 depth units whatever the model size:
  // a diagonal of 10 gives 60000 per model unit.
  const double depth = DepthScaleNumerator / d;
  for (int i = 0; i < 3; ++i) {
    m[4 * i] = static_cast<float>(m[4 * i] * s);
    m[4 * i + 1] = static_cast<float>(m[4 * i + 1] * s);
    m[4 * i + 2] = static_cast<float>(m[4 * i + 2] * depth);
  }
  // The box centre goes through the already scaled axes, so the offsets below are in pixels. In an
  // 800 by 600 window it lands on (400, 300) with depth 0.
  float c[3];
  Mat4TransformVector(c, ModelBoxCentre, m);
  m[12] = static_cast<float>(w * 0.5 - c[0]);
  m[13] = static_cast<float>(h * 0.5 - c[1]);
  m[14] = -c[2];
  return 1;
}

// Fills a matrix and its inverse, and also replaces the global view and direction even when m is
// the caller's own array. Depth stays in model units here, unlike in BuildViewMatrix. The inverse
// needs an array separate from m.
int SetupViewMatrix(int window, float* m, float* inverse, const float* eye, const float* target) {
  float d[3];
  FltSub(d, eye, target, 3);
  FltNormalize(d, 3);
  Mat4FromAxis(m, d);
  // The transpose inverts only a pure rotation, so it must be taken before scale and translation
  // enter m.
  Mat4Copy(inverse, m);
  Mat4Transpose(inverse);
  float w, h;
  AreaSize(window, &w, &h);
  const double s = AreaScale(w, h, ModelBoxDiagonal());
  ViewScale = static_cast<float>(s);
  const float* c = ModelBoxCentre;
  for (int j = 0; j < 3; ++j)
    m[12 + j] = static_cast<float>(
        -(static_cast<double>(c[0]) * m[j] + static_cast<double>(c[1]) * m[4 + j] +
          static_cast<double>(c[2]) * m[8 + j]));
  // Running to row 3 scales the translation as well, which is why the half window is added only
  // afterwards. The minus sign turns y to count downward.
  for (int i = 0; i < 4; ++i) {
    m[4 * i] = static_cast<float>(s * m[4 * i]);
    m[4 * i + 1] = static_cast<float>(-s * m[4 * i + 1]);
  }
  m[12] = static_cast<float>(m[12] + w * 0.5);
  m[13] = static_cast<float>(m[13] + h * 0.5);
  for (int i = 0; i < 4; ++i) {
    inverse[i] = static_cast<float>(inverse[i] / s);
    inverse[4 + i] = static_cast<float>(-inverse[4 + i] / s);
  }
  // Chosen so that the window's middle pixel at depth 0 maps back to the box centre. It uses the
  // rows already divided by the scale.
  for (int j = 0; j < 3; ++j)
    inverse[12 + j] = static_cast<float>(
        c[j] - (static_cast<double>(w) * inverse[j] + static_cast<double>(h) * inverse[4 + j]) *
                   0.5);
  FltCopy(ViewDirection, d, 3);
  if (m != ViewMatrix) Mat4Copy(ViewMatrix, m);
  return 1;
}

// The arguments come as three minima and then three maxima, while ModelBox stores them in pairs
// per axis. The current matrix does not change until a builder runs again.
int SetModelBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  ModelBox[0] = static_cast<float>(xmin);
  ModelBox[1] = static_cast<float>(xmax);
  ModelBox[2] = static_cast<float>(ymin);
  ModelBox[3] = static_cast<float>(ymax);
  ModelBox[4] = static_cast<float>(zmin);
  ModelBox[5] = static_cast<float>(zmax);
  ModelBoxCentre[0] = static_cast<float>((xmin + xmax) * 0.5);
  ModelBoxCentre[1] = static_cast<float>((ymin + ymax) * 0.5);
  ModelBoxCentre[2] = static_cast<float>((zmin + zmax) * 0.5);
  return 1;
}

// Brings pixel (px, py) to the window centre while scaling. With width 800, factor 2 and px 300,
// w2 is 400, the shift is 100, and pixel 300 moves to 200 and then doubles to 400.
int ZoomViewAt(int window, int px, int py, double factor) {
  // A factor of zero, below zero or unbounded (a zoom box without width or height) would
  // wipe out the view.
  if (!(factor > 0.0) || !std::isfinite(factor)) return 0;
  float w, h;
  AreaSize(window, &w, &h);
  const double qw = w / factor, qh = h / factor;
  // The visible size is cut to whole pixels. Above 2e9, reached with tiny factors, the double is
  // kept so the integer conversion cannot overflow.
  const double w2 = std::fabs(qw) < 2e9 ? static_cast<double>(static_cast<long long>(qw)) : qw;
  const double h2 = std::fabs(qh) < 2e9 ? static_cast<double>(static_cast<long long>(qh)) : qh;
  float* m = ViewMatrix;
  m[12] = static_cast<float>(m[12] - (px - w2 * 0.5));
  m[13] = static_cast<float>(m[13] - (py - h2 * 0.5));
  for (int i = 0; i < 4; ++i) {
    m[4 * i] = static_cast<float>(m[4 * i] * factor);
    m[4 * i + 1] = static_cast<float>(m[4 * i + 1] * factor);
  }
  return 1;
}

// Pixel y grows downward, so moving up subtracts. The step is added after scaling and therefore
// stays 30 pixels at any zoom.
int ShiftViewUp() {
  ViewMatrix[13] -= ShiftStepVertical;
  return 1;
}

int ShiftViewDown() {
  ViewMatrix[13] += ShiftStepVertical;
  return 1;
}

int ShiftViewLeft() {
  ViewMatrix[12] -= ShiftStepHorizontal;
  return 1;
}

int ShiftViewRight() {
  ViewMatrix[12] += ShiftStepHorizontal;
  return 1;
}

int ViewTransformPoint(float* out, const float* p) { return Mat4TransformPoint(out, p, ViewMatrix); }

int ViewToPixel(int* out, const float* p) {
  float q[3];
  Mat4TransformPoint(q, p, ViewMatrix);
  out[0] = TruncPixel(q[0]);
  out[1] = TruncPixel(q[1]);
  return 1;
}

int ViewToScreenFloat(float* out, const float* p) {
  float q[3];
  Mat4TransformPoint(q, p, ViewMatrix);
  out[0] = q[0];
  out[1] = q[1];
  return 1;
}

int GetViewMatrix(float* out) { return Mat4Copy(out, ViewMatrix); }
int SetViewMatrix(const float* m) { return Mat4Copy(ViewMatrix, m); }

int GetViewDirection(float* out) { return FltCopy(out, ViewDirection, 3); }
int SetViewDirectionVector(const float* v) { return FltCopy(ViewDirection, v, 3); }

// Depth is the index of the next free entry. After a refused push the caller must not pop, or it
// would restore an earlier view.
int PushViewMatrix() {
  if (ViewMatrixStack.Depth >= ViewStackCapacity) {
    ShowMessage(217);
    return 0;
  }
  ViewStackEntry& e = ViewMatrixStack.Entries[ViewMatrixStack.Depth];
  Mat4Copy(e.Matrix, ViewMatrix);
  FltCopy(e.Direction, ViewDirection, 3);
  ++ViewMatrixStack.Depth;
  return 1;
}

int PopViewMatrix() {
  if (ViewMatrixStack.Depth <= 0) {
    ShowMessage(290);
    return 0;
  }
  // Depth points one past the newest entry, so it is lowered before the entry is read.
  --ViewMatrixStack.Depth;
  const ViewStackEntry& e = ViewMatrixStack.Entries[ViewMatrixStack.Depth];
  Mat4Copy(ViewMatrix, e.Matrix);
  FltCopy(ViewDirection, e.Direction, 3);
  return 1;
}

// The zeroed matrix sends every point to the origin until a view is built or set. Saved views are
// dropped too.
void ResetViewMatrix() {
  std::memset(ViewMatrix, 0, sizeof ViewMatrix);
  std::memset(ViewDirection, 0, sizeof ViewDirection);
  std::memset(ModelBox, 0, sizeof ModelBox);
  std::memset(ModelBoxCentre, 0, sizeof ModelBoxCentre);
  ViewScale = 0.0f;
  std::memset(&ViewMatrixStack, 0, sizeof ViewMatrixStack);
}
