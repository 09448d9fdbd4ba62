// Numeric helpers used all over the pre-processor: single-precision vectors, 4x4 transforms
// in the row-vector convention of the view matrix, integer array utilities, an indirect sort
// on float keys, upper-casing and the point generators that divide lines, arcs and circles.
//
// Every function works on caller-owned arrays and keeps no state (the sort keeps its two array
// pointers in file globals while it runs, so it is not re-entrant). Element arithmetic is done
// in double precision and stored back as float. Functions return 1 unless stated otherwise.
#pragma once

// Tolerances shared by the helpers.
constexpr double kFltZeroTolerance = 1e-12;       // zero and equality tests
constexpr double kFltNormalizeMinLength = 1e-31;  // shorter vectors are not normalised
constexpr double kFltSnapToZero = 3e-7;           // normalised components below this become 0
constexpr double kFltAxisZLimit = 0.999;          // z component that picks the other frame
constexpr double kDegreesToRadians = 0.01745329277777778;  // pi taken as 3.1415927
constexpr float kFullTurn = 6.2831854f;

// ---- float vectors of n components -------------------------------------------------------
int FltCopy(float* dst, const float* src, int n);
int FltZero(float* v, int n);
int FltNegate(float* v, int n);
int FltScale(float* v, double s, int n);                       // s taken as float first
int FltAdd(float* c, const float* a, const float* b, int n);   // c = a + b
int FltSub(float* c, const float* a, const float* b, int n);   // c = a - b
int FltAddScaled(float* c, const float* a, const float* b, double s, int n);  // c = a + s b
int FltLinComb(float* c, const float* a, const float* b, double s, double t, int n);
int FltLinComb3(float* c, const float* a, const float* b, const float* d, double s, double t,
                double u, int n);
int FltDot(float* out, const float* a, const float* b, int n);  // running sum in float
int FltLength(float* out, const float* v, int n);
int FltDistance(float* out, const float* a, const float* b, int n);
int FltDistanceSquared(float* out, const float* a, const float* b, int n);
int FltManhattanDistance(float* out, const float* a, const float* b, int n);
// 0 (v unchanged) when the length is below 1e-31; tiny components snap to exactly 0.
int FltNormalize(float* v, int n);
int FltIsZero(const float* v, int n);                     // every |v_i| <= 1e-12
int FltIsZeroVector(const float* v, int k);               // the two components other than k
int FltEqual(const float* a, const float* b, int n);      // every |a_i - b_i| <= 1e-12
int FltRangeUpdate(double x, float* range);               // range = {min, max}
int FltRangesOverlap(const float* a, const float* b);     // touching ranges do not overlap
int FltUnitZ(float* v);

// ---- 3-vectors and plane vectors ---------------------------------------------------------
int FltCross(float* out, const float* a, const float* b);
int FltPlaneNormal(float* out, const float* p0, const float* p1, const float* p2);
int FltPerpendicular(float* out, const float* v);
int Pt2Orientation(const float* p0, const float* p1, const float* p2);  // 1 counter-clockwise
int Vec2RotateCw30(float* out, const float* v);
int Vec2RotateCcw30(float* out, const float* v);
int Vec2Perpendicular(float* out, const float* v);

// ---- 4x4 matrices (16 floats, row vectors: p' = p M) -----------------------------------
int Mat4Zero(float* m);
int Mat4Identity(float* m);
int Mat4Copy(float* dst, const float* src);
int Mat4Transpose(float* m);
int Mat4Multiply(float* c, const float* a, const float* b);  // C = A then B; may alias
int Mat4TransformVector(float* out, const float* v, const float* m);
int Mat4TransformPoint(float* out, const float* p, const float* m);
int Mat4FromColumns(float* m, const float* a, const float* b, const float* c);
int Mat4FromAxis(float* m, const float* w);             // 0 (identity) when w.z > 0.999
int Mat4Rotation(float* m, float* axis, double degrees);  // axis normalised in place
int Mat4RotationAboutLine(float* m, const float* p1, const float* p2, double degrees);
int Mat4RotationBetween(float* m, const float* a, const float* b);  // 0 when a equals b

// ---- integer arrays, sorting and text ----------------------------------------------------
int FindInt(int value, int n, const int* array);        // 1-based position, 0 when absent
int IntSameSet(int countA, const int* a, int countB, const int* b);
int IntReverse(int n, int* array);
int IntCopy(int* dst, const int* src, int n);
int IntCopyReversed(int* dst, const int* src, int n);
void SwapWords(int* a, int* b);
void SwapFloats(float* a, float* b);
void SwapDoubles(double* a, double* b);
// Reorders index[0..n-1] so that keys[index[i]] runs from largest to smallest.
int SortArray(int n, const float* keys, int* index);
int StrUpper(char* text);

// ---- point generators (3-D points unless stated) -----------------------------------------
// Result: the point count, or 0 with MeshErrorCode 999 when the node table would overflow.
int SubdivideLine(float* out, const float* p0, const float* p1, double size);
int SubdivideLineN(int n, float* out, const float* p0, const float* p1);
int SubdivideLine2D(int n, float* out, const float* p0, const float* p1);
int SubdivideArc(float* out, double radius, const float* centre, const float* axis,
                 const float* start, double angle, double size);
// Result: the point count, or 0 (nothing written) when used + count would exceed the limit.
int SubdivideArcBounded(float* out, double radius, const float* centre, const float* axis,
                        const float* start, double angle, double size, int used, int limit);
int ArcPoints(int n, float* out, const float* centre, const float* axis, const float* start,
              double angle);
int CirclePoints(int n, float* out, const float* centre, double radius, const float* axis);
int ArcPoints2D(int n, float* out, const float* centre, const float* start, double angle);
