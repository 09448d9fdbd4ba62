// Wire-frame drawing of the geometry tables (key points, curves, boundaries, surfaces,
// volumes, features and the second table set) through the device routines, and the geometry
// display mask with its "GEO PLOT" menu.
//
// Single-entity drawers take style bits: 1 label, 2 highlight, 4 trace (no visible effect).
// All return 1 when done and 0 for a negative index.
#pragma once

// Layers of GeometryDisplayMask.
constexpr int GeoLayerKeyPoints = 1;
constexpr int GeoLayerCurves = 2;
constexpr int GeoLayerContours = 4;
constexpr int GeoLayerSurfaces = 8;
constexpr int GeoLayerFeatures = 16;
constexpr int GeoLayerSuperSurface = 32;
constexpr int GeoLayerSweepAxis = 64;

constexpr int DrawStyleLabel = 1;
constexpr int DrawStyleHighlight = 2;
constexpr int DrawStyleTrace = 4;

extern int GeometryDisplayMask;

int RegisterGeometryViewActions();
int GeoPlotMenu();
int DrawGeometry(int window, int mask);
int SetGeometryDisplayBit(int bits);
int ClearGeometryDisplayBit(int bits);
int RefreshWireFrame(int window);
int ShowCurves(int window);
int DrawKeyPoints(int window);
int DrawType21KeyPoints(int window);
int DrawCurves(int window);
int DrawMeshedCurves(int window);
int DrawCurvesWhileViewing(int window);
int DrawBoundaries(int window);
int DrawSurfaces(int window);
int DrawSurfacesOrWireFrame(int window);
int DrawFeatures(int window);
int DrawSuperSurfaces(int window);
int ShowSuperSurface(int window);
int DrawSurfaceMeshAndPoints(int surface);
int DrawVolume(int volume, int style);
int DrawSurface(int surface, int style);
int DrawSuperSurface(int surface, int style);
int DrawBoundary(int boundary, int style);
int DrawCurve(int curve, int style);
int DrawSnapshotCurve(int curve, int style);
int DrawCurveWhileViewing(int curve);
int DrawKeyPoint(int keyPoint, int style);

// A line between two model points in a colour, in the current window (the history's
// DrawModelLine service).
int DrawModelLine(int colour, const float* a, const float* b);

void ResetGeometryDraw();
