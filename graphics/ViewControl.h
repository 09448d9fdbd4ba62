// The view commands (standard views, view point, zoom, shift, save and restore, rotation
// steps, dynamic trackball viewing), the fit of the view to the model, the redraw every view
// change ends with, the CLEAR and VIEWMAT commands, and curve and surface bounding boxes.
#pragma once

extern float FitBox[6];          // xmin, xmax, ymin, ymax, zmin, zmax of the last fit, padded
extern float ModelCentre[3];     // centre of FitBox; (0, 0, 0) before the first fit
extern int UserViewFlag;         // 1 after a user view change, 0 after a standard view
extern float ViewPointVector[3]; // direction of the last standard view or typed view point
extern float SavedView[16];
// What RedrawView draws: 1 geometry, 2 loads, 3 results, 4 to 10 mesh displays, 342 material
// groups, 343 one material group.
extern int ViewContentMode;
// The mesh display (4 to 10) that boundary-condition symbols were drawn over, 0 none: a redraw of
// the symbols (ViewContentMode 2) puts that mesh back under them.
extern int BcUnderlayMode;
// ViewContentMode 2 for a picture of symbols drawn over what the window shows.
void EnterBcPicture();

// The zoom factors of Enlarge and Reduce (single precision).
constexpr float EnlargeFactor = 1.2f;
constexpr float ReduceFactor = 0.8f;
// Tangent of the rotation step (about 5 degrees).
constexpr float RotationStepTangent = 0.08726647f;

// Menu and command handlers.
int ViewTop();
int ViewFront();
int ViewSide();
int ViewIsometric();
int SetViewPoint();
int ViewZoomBox();
int ViewEnlarge();
int ViewReduce();
int SaveView();
int RestoreSavedView();
int ViewRotateSteps(int n);
int ViewShiftUp();
int ViewShiftDown();
int ViewShiftLeft();
int ViewShiftRight();
int DynamicViewing();
int ExecClear();
int ClearWindowAndDisplay();
int ExecViewmat();

// Routines used by other areas.
int FitView();
int FitStandardView(int window, int isometric);
// A model built while no view was set (a session replayed into a program that has shown
// nothing yet) would be drawn onto one pixel: when the view matrix maps nothing, the view is
// fitted to the model as the standard view (isometric when a key point lies off z = 0).
// 1 when it fitted, 0 when a view was set already or there is no model.
int FitViewWhenUnset(int window);
int RedrawView();
int ZoomToRectangle();
int ZoomAboutCentre(double factor);
int RotateView(int n);
int CurveExtents(int curve, float* box);
int SurfaceExtents(int surface, float* box);
int SurfaceCentre(int surface, float* centre);
int BoxAddPoint(float* box, const float* p);
int DrawAxisTriad(int window);
// The x, y and z axes (DrawAxisTriad) drawn into the current graphics window between a taking
// and a release of its context: the axes of the boundary-condition pictures. Returns 1.
int DrawGridAxes(int window);

// Trackball helpers of dynamic viewing: the sphere point of pixel (mx, my) about the pixel
// centre (cx, cy) with radius r, and the rotation that turns a into b (3x3 part used).
int LiftToTrackball(float* out, int mx, int my, int cx, int cy, int r);
int TrackballRotation(float* m, float* a, float* b);

void ResetViewControl();
