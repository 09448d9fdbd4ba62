// Picking in the graphics window and the information lines of a picked entity.
//
// Every picker returns the 0-based index of what it picked, or -1 when nothing is within
// reach, the right button (or another key than 'k'/'K') was pressed, or a typed number is out
// of range. Among several entities within reach the lowest index wins. Hit tests work in window
// pixels with the reach PickTolerance (geometry/PlaneGeometry.h), square, not round.
#pragma once

#include <cstddef>

// 1-based numbers of the reference curve and surface (0 none): the pickers never return them.
extern int ReferenceCurve;
extern int ReferenceSurface;
// Surface of the second table set the current sketch lies on, -1 none.
extern int SketchBaseSurface;
// The surface and volume last described by SurfaceInfo and VolumeInfo (-1 none).
extern int LastInfoSurface;
extern int LastInfoVolume;
void ResetPicking();

// Hit tests (pixels). NearSegment works in 64-bit integers; a segment whose two ends fall on
// one pixel is never hit.
int NearPoint(int x1, int y1, int x2, int y2);
int WithinPickRange(int v, int a, int b);
int NearSegment(int x1, int y1, int x2, int y2, int x, int y);
int NearSegmentArgs(int a0, int a1, int a2, int a3, int x1, int y1, int x2, int y2, int x,
                    int y, int a10, int a11);
// Number of segments of an arc's hit polyline: max(2, |trunc(sweep x 6.366197629629074)|).
int ArcHitSegments(double sweep);
int HitLineCurve(int x, int y, int curve);
int HitArcCurve(int x, int y, int curve);
int PickSplineCurve(int x, int y, int curve);

// Pickers of the window (made current first).
int PickNode(int window);
int PickKeyPoint(int window);
int PickCurve(int window);
int PickSurface(int window);
int PickVolume(int window);
int PickFeature(int window);
int PickSpringElement(int window);
int PickGapElement(int window);
// The same in the current graphics window (the service slots).
int PickNodeHere();
int PickKeyPointHere();
int PickCurveHere();
int PickSurfaceHere();
int PickVolumeHere();
int PickFeatureHere();

// ASURF: clears the status byte of one surface.
int ExecAsurf();

// Information lines. Entity codes: 1 key point, 2 curve, 4 surface, 6 node, 18 volume.
int EntityInfo(int code, int index);
int KeyPointInfo(int keyPoint);
int NodeInfo(int node);
int CurveInfo(int curve);
int SurfaceInfo(int surface);
int VolumeInfo(int volume);
// Adds one boundary condition to `text` ("The BC on it: ..." first, ", <name>" after); the
// caller starts `counter` at -1. Kinds without a name change nothing.
int BcListText(int* counter, int record, char* text, size_t textSize);
// Name of a BC kind in the information lines; nullptr for kinds without one.
const char* BcKindListName(int kind);
// The second node of the first gap whose first node is `node`: 0 found, -1 none (partner -1).
int GapPartner(int* partner, int node);

// The PICK menus.
int PickMenu();
int PickPropMenu();
int PickMaterialPropMenu();

// Sketch pickers: a click position (pixels) against the live sketch curves (key point x, y
// truncated) and the face being sketched on (second table set, through the view matrix).
int HitSketchLine(int x, int y, int curve);
int HitSketchArc(int x, int y, int curve);
int PickLineDirection(int x, int y, float* dx, float* dy);
int PickEdgeDirection(int x, int y, float* dx, float* dy);
int PickEdgeNormal(int x, int y, float* dx, float* dy);
int PickArcCentre(int x, int y, float* cx, float* cy);
int PickArcCentreOrFacePoint(int x, int y, float* cx, float* cy);
// A sketch end point: result the curve ending there or -1. Writes the point's x, y, its key
// point, the end flag (arcs: 0 start, 1 end), the curve type and the unit direction.
int PickSketchPoint(int x, int y, float* px, float* py, int* keyPoint, int* endFlag, int* type,
                    float* dx, float* dy);
int PickFaceLine(int x, int y, float* a, float* b, int mode, int* curve);
int PickFaceArcPoint(int x, int y, float* cx, float* cy, int* curve);
int PickFaceLineOrArcPoint(int x, int y, int* curve);
int BlinkLine(int curve);
int BlinkArc(int curve);
// Blink pause in milliseconds (200; tests set 0).
extern int BlinkPauseMs;

// Binds PickMenu, PickGeomPropGroup, PickMaterialGroup and ASURF, and connects the picking
// service slots of the other areas.
int RegisterPickingActions();
