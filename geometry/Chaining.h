// Closed-loop chaining: walks the line and arc curves of a sketched section profile through
// their shared end key points, makes the boundaries (loops) and the surface they bound, and
// decides each boundary's running direction. Curves meet only by key point identity; no
// coordinate tolerance is used for joining. Failures return 0 without a message: the
// callers report them.
#pragma once

// The surface of the current section profile, chained from its leftmost curve; 1 and the
// surface index when the profile is closed, else 0 (*surface = -1).
int IsSectionProfileClosed(int* surface);
// The outer boundary chained from the start curves, the boundaries of the curves inside it
// as holes, and the surface of them all. *surface = -1 on failure.
int BuildSectionSurface(int* surface, int count, const int* curves);
// One closed boundary from the listed curves (a closed curve alone is one); 1 with the new
// boundary, 0 when no loop closes (nothing is added then).
int ChainClosedLoop(int* boundary, int count, const int* curves);
// Closed boundaries from the connected curves of the list until every one is used; the
// number made, 0 when some curves do not close.
int ChainInnerLoops(int* boundaries, int count, const int* curves);
// 1 with the curve when exactly one curve (other than `excluded`, closed curves skipped) ends
// at the key point; 0 when none or several do.
int SoleCurveAtKeyPoint(int* curve, int keyPoint, int excluded);
// A new boundary of the curves with its direction flag, ordered so that its list runs the
// way the flag says. Returns its index, -1 when the table (or the curve list) is full.
int AddBoundary(int count, const int* curves, int kind);
// A new surface of the boundaries (the first the outer one; the others are flipped to run
// the other way); an existing surface of the same boundaries is returned instead and the
// count stays. Returns the surface index, -1 when the table is full.
int AddSurfaceFromBoundaries(int count, const int* boundaries, int kind);
// Toggles the direction flag and reverses the curves after the first.
int FlipBoundary(int boundary);
// 1 when the boundary's sketch polygon turns counter-clockwise at its leftmost point.
int BoundaryDirectionFlag(int boundary);
// Sketch sample points (x, y): 2 for a line, 9 for an arc or closed curve; returns the count
// (0 for a curve without geometry of its own).
int SketchCurvePoints(float* out, int curve);
