// The view matrix: one 4x4 float matrix (row vectors) that maps model points straight to
// window pixels with a depth beside them, the viewing direction and model box it is built
// from, zoom and shift, point transforms, and a stack of ten saved views.
//
// pixel x = x m0 + y m4 + z m8 + m12, pixel y = x m1 + y m5 + z m9 + m13 (downward),
// depth = x m2 + y m6 + z m10 + m14; integer pixels are truncated toward zero.
#pragma once

extern float ViewMatrix[16];
extern float ViewDirection[3];   // from the model toward the viewer for SetViewDirection
extern float ModelBox[6];        // xmin, xmax, ymin, ymax, zmin, zmax
extern float ModelBoxCentre[3];
extern float ViewScale;          // pixels per model unit of the last SetupViewMatrix

constexpr int ViewStackCapacity = 10;
struct ViewStackEntry {
  float Matrix[16];
  float Direction[3];
};
struct ViewMatrixStackRecord {
  ViewStackEntry Entries[ViewStackCapacity];
  int Depth;   // 0 to 10
};
extern ViewMatrixStackRecord ViewMatrixStack;

constexpr double DepthScaleNumerator = 600000.0;
constexpr float ShiftStepVertical = 30.0f;
constexpr float ShiftStepHorizontal = 40.0f;

int SetViewDirection(int window, const float* direction);
int BuildViewMatrix(int window, float* m, const float* direction, const float* origin);
int SetupViewMatrix(int window, float* m, float* inverse, const float* eye, const float* target);
int SetModelBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
// 0 (nothing changed) for a factor that is not a positive finite number.
int ZoomViewAt(int window, int px, int py, double factor);
int ShiftViewUp();
int ShiftViewDown();
int ShiftViewLeft();
int ShiftViewRight();
int ViewTransformPoint(float* out, const float* p);
int ViewToPixel(int* out, const float* p);
int ViewToScreenFloat(float* out, const float* p);
int GetViewMatrix(float* out);
int SetViewMatrix(const float* m);
int GetViewDirection(float* out);
int SetViewDirectionVector(const float* v);
int PushViewMatrix();   // 0 with message 217 when full
int PopViewMatrix();    // 0 with message 290 when empty

// The box diagonal the builders scale by; a box of zero size counts as 1 model unit, so a
// model of one point is centred without a division by zero.
double ModelBoxDiagonal();

void ResetViewMatrix();
