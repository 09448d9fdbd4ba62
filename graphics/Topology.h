// Read-only questions about how the geometry records hang together: curve ends, curves at a
// key point, surfaces of a curve, curves inside a boundary, boundary and surface normals, the
// feature that made a surface. Curves, boundaries (loops), surfaces, features and key points
// are 0-based table indices. Only PlaneSurfaceNormal changes the model (it stores a normal).
#pragma once

// Height by which the point-in-boundary test lifts its point, so that a point level with a
// boundary vertex never counts that vertex twice (0.001 at start; the sketch units command
// sets it to 0.001 times the grid value).
extern float GridTolerance;

// Number of the last message the topology queries asked to show (0 none). Stands in for the
// message list until it is wired: PlaneSurfaceNormal reports message 101 here.
extern int TopologyLastMessage;

int CurveIsCircle(int curve);
// The two end key points (arc: start, end; line: first, second) into out[0], out[1];
// returns 2, or 0 (nothing written) for other curve types.
int CurveEndPoints(int* out, int curve);
int CurveEndKeyPoints(int curve, int* first, int* second);
// Coordinates of the arc's start or the line's first key point (closed curves: their
// first end). 0 and nothing written for other types.
int CurveStartPoint(float* out, int curve);
int CurveHasEndPoint(int keyPoint, int curve);
int KeyPointJoinsTwoCurves(int keyPoint);
int CurveEndsConnected(int curve);
int BoundaryHasCurve(int curve, int boundary);
int SurfaceHasCurve(int curve, int surface);
// Surfaces not deleted that hold the curve, in index order; returns their count.
int SurfacesOfCurve(int* out, int curve);
// Curves not in the boundary whose start point lies inside it, in index order.
int CurvesInsideBoundary(int* out, int boundary);
// 1 when the curve's start point lies inside the boundary (parity of crossings).
int PointInBoundary(int curve, int boundary);
// Crossings of the line y = Y by one curve (0, 1 or 2), their x values into xs.
int CurveCrossingsAtY(double y, int curve, double* xs);
int SameBoundaries(int surfaceA, int surfaceB);
// Index of the curve that holds the leftmost sketch sample point; -1 with no curves.
int LeftmostCurve();
// Unit normal of the boundary polygon; 0 (normal zero) when the polygon has no extent.
int BoundaryNormal(float* normal, int boundary);
int SurfaceNormal(int surface, float* normal);
// Makes the surface of the current section profile, stores its normal and writes its index
// to *surface. 0 (message 101) when the profile is not a closed plane.
int PlaneSurfaceNormal(int* surface);
// The curve's end key points in the running order of the boundary (-1: the curve's own).
int CurveEndsInLoopOrder(int curve, int boundary, int* first, int* second);
int SurfacePlaneDistance(float* distance, int surfaceA, int surfaceB);
int SurfaceFirstPoint(float* out, int surface);
int SurfaceFirstKeyPoint(int* out, int surface);
// 1-based feature numbers, 0 when none.
int FeatureOfSurface(int surface);
int FeatureOfSurfaceKind14(int surface);
int FeatureIsKind13or14(int feature);
int SurfaceCurveCount(int surface);

// Sample points of a curve (3-D): a line gives its 2 end points, an arc or closed curve 9
// points at equal steps. Returns the count; 0 for curves without geometry of their own.
int CurveSamplePoints(float* out, int curve);
// Points of an arc or line at n equal steps (n + 1 points, the last exactly the end key
// point); other curve types write nothing. The topology's own copy of the mesher's curve
// points, in 3-D and in the plane.
int TopologyCurvePoints3D(int n, float* out, int curve);
int TopologyCurvePoints2D(int n, float* out, int curve);
