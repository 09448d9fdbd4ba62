// Vector, matrix and array helpers. See VectorMath.h for the conventions.
#include "graphics/VectorMath.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "shell/Tables.h"

// ---- float vectors -----------------------------------------------------------------------

int FltCopy(float* dst, const float* src, int n) {
  // Copies upward one element at a time, so overlapping arrays are handled only when dst lies
  // below src.
  for (int i = 0; i < n; i++) dst[i] = src[i];
  return 1;
}

int FltZero(float* v, int n) {
  for (int i = 0; i < n; i++) v[i] = 0.0f;
  return 1;
}

int FltNegate(float* v, int n) {
  for (int i = 0; i < n; i++) v[i] = -v[i];
  return 1;
}

int FltScale(float* v, double s, int n) {
  // The factor is first rounded to single precision, while the products are formed in double;
  // passing 0.1 therefore scales by the float nearest to 0.1.
  const double sf = static_cast<float>(s);
  for (int i = 0; i < n; i++) v[i] = static_cast<float>(sf * v[i]);
  return 1;
}

int FltAdd(float* c, const float* a, const float* b, int n) {
  // Each element is read before it is written, so c may be a or b. The sum is formed in double and
  // rounded once.
  for (int i = 0; i < n; i++) c[i] = static_cast<float>(static_cast<double>(a[i]) + b[i]);
  return 1;
}

int FltSub(float* c, const float* a, const float* b, int n) {
  for (int i = 0; i < n; i++) c[i] = static_cast<float>(static_cast<double>(a[i]) - b[i]);
  return 1;
}

int FltAddScaled(float* c, const float* a, const float* b, double s, int n) {
  // The output may be one of the inputs; CirclePoints relies on this when it passes start as both.
  for (int i = 0; i < n; i++) c[i] = static_cast<float>(a[i] + s * b[i]);
  return 1;
}

int FltLinComb(float* c, const float* a, const float* b, double s, double t, int n) {
  // May work in place, since each element depends only on the same element of the inputs;
  // TurnPoints updates its radius vector this way.
  for (int i = 0; i < n; i++) c[i] = static_cast<float>(s * a[i] + t * b[i]);
  return 1;
}

int FltLinComb3(float* c, const float* a, const float* b, const float* d, double s, double t,
                double u, int n) {
  for (int i = 0; i < n; i++) c[i] = static_cast<float>(s * a[i] + t * b[i] + u * d[i]);
  return 1;
}

int FltDot(float* out, const float* a, const float* b, int n) {
  float sum = 0.0f;  // the running sum stays single precision
  for (int i = 0; i < n; i++) sum = static_cast<float>(sum + static_cast<double>(a[i]) * b[i]);
  *out = sum;
  return 1;
}

int FltLength(float* out, const float* v, int n) {
  float d;
  FltDot(&d, v, v, n);
  *out = static_cast<float>(std::sqrt(static_cast<double>(d)));
  return 1;
}

int FltDistanceSquared(float* out, const float* a, const float* b, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  *out = static_cast<float>(sum);
  return 1;
}

int FltDistance(float* out, const float* a, const float* b, int n) {
  float d2;
  // The square is rounded to float before the root is taken, so results can differ in the last
  // digits from a computation wholly in double.
  FltDistanceSquared(&d2, a, b, n);
  *out = static_cast<float>(std::sqrt(static_cast<double>(d2)));
  return 1;
}

int FltManhattanDistance(float* out, const float* a, const float* b, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += std::fabs(static_cast<double>(a[i]) - b[i]);
  *out = static_cast<float>(sum);
  return 1;
}

int FltNormalize(float* v, int n) {
  float len;
  FltLength(&len, v, n);
  // A refused vector is left as it was, so callers that need a direction must look at the result,
  // as TopologyCurvePoints3D does to fall back to the z axis.
  if (!(len >= kFltNormalizeMinLength)) return 0;  // also refuses a NaN length
  for (int i = 0; i < n; i++) {
    v[i] = static_cast<float>(v[i] / static_cast<double>(len));
    // Snapping keeps axis-aligned directions exact for the later zero tests.
    if (std::fabs(v[i]) < kFltSnapToZero) v[i] = 0.0f;
  }
  return 1;
}

int FltIsZero(const float* v, int n) {
  // Written as a negated comparison so that a NaN element counts as not zero.
  for (int i = 0; i < n; i++)
    if (!(std::fabs(v[i]) <= kFltZeroTolerance)) return 0;
  return 1;
}

int FltIsZeroVector(const float* v, int k) {
  for (int i = 0; i < 3; i++) {
    // Component k is left out of the test, which asks whether the vector has nothing but its k
    // part. A k outside 0 to 2 tests the whole vector.
    if (i == k) continue;
    if (!(std::fabs(v[i]) <= kFltZeroTolerance)) return 0;
  }
  return 1;
}

int FltEqual(const float* a, const float* b, int n) {
  for (int i = 0; i < n; i++)
    if (!(std::fabs(static_cast<double>(a[i]) - b[i]) <= kFltZeroTolerance)) return 0;
  return 1;
}

int FltRangeUpdate(double x, float* range) {
  const float xf = static_cast<float>(x);
  // The two tests are independent, so a range seeded with a huge minimum and a hugely negative
  // maximum takes both limits from its first value. A NaN changes neither.
  if (xf < range[0]) range[0] = xf;
  if (xf > range[1]) range[1] = xf;
  return 1;
}

int FltRangesOverlap(const float* a, const float* b) {
  // Ranges that only touch do not overlap: 0 to 1 and 1 to 2 give 0.
  return (a[1] > b[0] && b[1] > a[0]) ? 1 : 0;
}

int FltUnitZ(float* v) {
  v[0] = 0.0f;
  v[1] = 0.0f;
  v[2] = 1.0f;
  return 1;
}

// ---- 3-vectors and plane vectors ---------------------------------------------------------

int FltCross(float* out, const float* a, const float* b) {
  // All three results are computed before the first is stored, so out may be a or b.
  const double x = static_cast<double>(a[1]) * b[2] - static_cast<double>(a[2]) * b[1];
  const double y = static_cast<double>(a[2]) * b[0] - static_cast<double>(a[0]) * b[2];
  const double z = static_cast<double>(a[0]) * b[1] - static_cast<double>(a[1]) * b[0];
  out[0] = static_cast<float>(x);
  out[1] = static_cast<float>(y);
  out[2] = static_cast<float>(z);
  return 1;
}

int FltPlaneNormal(float* out, const float* p0, const float* p1, const float* p2) {
  // The result is not normalised: its length is twice the area of the triangle, and zero for
  // points in line. It points to the side from which p0, p1, p2 run counterclockwise, so (0,0,0),
  // (1,0,0), (0,1,0) give (0,0,1).
  float a[3], b[3];
  FltSub(a, p1, p0, 3);
  FltSub(b, p2, p0, 3);
  return FltCross(out, a, b);
}

int FltPerpendicular(float* out, const float* v) {
  const double x = v[0], y = v[1], z = v[2];
  // Meant for unit vectors, since z is compared with a fixed limit. Away from the z axis the
  // answer is the x-y part turned by a quarter and scaled to length 1: (1,0,0) gives (0,-1,0).
  if (std::fabs(z) <= kFltAxisZLimit) {
    const double len = std::sqrt(x * x + y * y);
    if (len > 0.0) {
      out[0] = static_cast<float>(y / len);
      out[1] = static_cast<float>(-x / len);
      out[2] = 0.0f;
      return 1;
    }
    // A vector with no x-y part (only a short z) falls through to the z-axis form
    // instead of dividing by zero.
  }
  // Close to the z axis the x-y part is too short to give a steady direction, so the x axis is
  // used with the sign opposite to z: (0,0,1) gives (-1,0,0).
  out[0] = static_cast<float>(-z);
  out[1] = 0.0f;
  out[2] = 0.0f;
  return 1;
}

int Pt2Orientation(const float* p0, const float* p1, const float* p2) {
  // Twice the signed area of the triangle. Only a strict counterclockwise turn gives 1; points in
  // line give 0, just as a clockwise turn does.
  const double c = (static_cast<double>(p1[0]) - p0[0]) * (static_cast<double>(p2[1]) - p0[1]) -
                   (static_cast<double>(p1[1]) - p0[1]) * (static_cast<double>(p2[0]) - p0[0]);
  return c > 0.0 ? 1 : 0;
}

// The symbols are drawn with the single-precision 0.866, not with sqrt(3) / 2.
static const double kCos30 = 0.866f;

int Vec2RotateCw30(float* out, const float* v) {
  const double x = v[0], y = v[1];
  out[0] = static_cast<float>(kCos30 * x + 0.5 * y);
  out[1] = static_cast<float>(kCos30 * y - 0.5 * x);
  return 1;
}

int Vec2RotateCcw30(float* out, const float* v) {
  const double x = v[0], y = v[1];
  out[0] = static_cast<float>(kCos30 * x - 0.5 * y);
  out[1] = static_cast<float>(kCos30 * y + 0.5 * x);
  return 1;
}

int Vec2Perpendicular(float* out, const float* v) {
  // A quarter turn clockwise with y upward: (0,1) becomes (1,0). Both values are read first, so
  // out may be v.
  const float x = v[0], y = v[1];
  out[0] = y;
  out[1] = -x;
  return 1;
}

// ---- matrices ----------------------------------------------------------------------------

int Mat4Zero(float* m) { return FltZero(m, 16); }

int Mat4Identity(float* m) {
  FltZero(m, 16);
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  return 1;
}

int Mat4Copy(float* dst, const float* src) { return FltCopy(dst, src, 16); }

int Mat4Transpose(float* m) {
  for (int i = 0; i < 4; i++)
    for (int j = i + 1; j < 4; j++) SwapFloats(&m[4 * i + j], &m[4 * j + i]);
  return 1;
}

int Mat4Multiply(float* c, const float* a, const float* b) {
  float r[12];  // results first, so that C may be A or B
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      // Points are row vectors here, so the product applies A first and then B.
      double s = 0.0;
      for (int k = 0; k < 3; k++) s += static_cast<double>(a[4 * i + k]) * b[4 * k + j];
      r[4 * i + j] = static_cast<float>(s);
    }
  float t[3];
  // The translation of A is carried through B like any point, which adds B's own translation. This
  // has to happen before C is written, because C may share storage with A or B.
  Mat4TransformPoint(t, &a[12], b);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) c[4 * i + j] = r[4 * i + j];
  // Only the rotation part, the translation and element 15 are written; elements 3, 7 and 11 of C
  // keep what they held.
  c[12] = t[0];
  c[13] = t[1];
  c[14] = t[2];
  c[15] = 1.0f;
  return 1;
}

int Mat4TransformVector(float* out, const float* v, const float* m) {
  // Directions take no translation, so elements 12 to 14 are not read. The local result allows out
  // and v to be the same array.
  double r[3];
  for (int j = 0; j < 3; j++) {
    double s = 0.0;
    for (int i = 0; i < 3; i++) s += static_cast<double>(v[i]) * m[4 * i + j];
    r[j] = s;
  }
  for (int j = 0; j < 3; j++) out[j] = static_cast<float>(r[j]);
  return 1;
}

int Mat4TransformPoint(float* out, const float* p, const float* m) {
  double r[3];
  for (int j = 0; j < 3; j++) {
    // Starting from the translation is the one difference from Mat4TransformVector. There is no
    // division by a fourth coordinate.
    double s = m[12 + j];
    for (int i = 0; i < 3; i++) s += static_cast<double>(p[i]) * m[4 * i + j];
    r[j] = s;
  }
  for (int j = 0; j < 3; j++) out[j] = static_cast<float>(r[j]);
  return 1;
}

int Mat4FromColumns(float* m, const float* a, const float* b, const float* c) {
  float t[9] = {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};  // a, b, c may be in m
  Mat4Zero(m);
  for (int k = 0; k < 3; k++) {
    // With row vectors, a vector times this matrix yields its dot products with a, b and c, which
    // are its coordinates along those three directions.
    m[4 * k] = t[k];
    m[4 * k + 1] = t[3 + k];
    m[4 * k + 2] = t[6 + k];
  }
  return 1;
}

int Mat4FromAxis(float* m, const float* w) {
  Mat4Identity(m);
  // An axis already along +z needs no turn: the identity stays in place and the result is 0. An
  // axis along -z passes this test and gets a frame of its own.
  if (w[2] > kFltAxisZLimit) return 0;
  float u[3], v[3];
  // Given a unit w, the frame u, v, w is right-handed, and the matrix turns w onto +z.
  FltPerpendicular(u, w);
  FltCross(v, w, u);
  return Mat4FromColumns(m, u, v, w);
}

// Fills the rotation part from a unit axis and the cosine and sine of the angle.
static void FillRotation(float* m, const float* axis, double c, double s) {
  // The axis must have length 1. The signs suit row vectors: for the z axis with c = 0 and s = 1,
  // element 1 is 1 and element 4 is -1, so (1,0,0) goes to (0,1,0).
  const double x = axis[0], y = axis[1], z = axis[2];
  const double t = 1.0 - c;
  Mat4Identity(m);
  m[0] = static_cast<float>(t * x * x + c);
  m[1] = static_cast<float>(t * x * y + z * s);
  m[2] = static_cast<float>(t * x * z - y * s);
  m[4] = static_cast<float>(t * x * y - z * s);
  m[5] = static_cast<float>(t * y * y + c);
  m[6] = static_cast<float>(t * y * z + x * s);
  m[8] = static_cast<float>(t * x * z + y * s);
  m[9] = static_cast<float>(t * y * z - x * s);
  m[10] = static_cast<float>(t * z * z + c);
}

int Mat4Rotation(float* m, float* axis, double degrees) {
  // This changes the caller's axis array to unit length.
  FltNormalize(axis, 3);
  const double rad = degrees * kDegreesToRadians;
  const double c = static_cast<float>(std::cos(rad));
  const double s = static_cast<float>(std::sin(rad));
  FillRotation(m, axis, c, s);
  return 1;
}

int Mat4RotationAboutLine(float* m, const float* p1, const float* p2, double degrees) {
  float axis[3];
  // The axis runs from p2 to p1, so exchanging the two points reverses the sense of the turn.
  FltSub(axis, p1, p2, 3);
  Mat4Rotation(m, axis, degrees);
  // The translation keeps p2 (and so the whole line) where it is.
  for (int j = 0; j < 3; j++) {
    // Finds where the rotation alone would send p2 and shifts by the difference. For p2 = (1,0,0),
    // p1 = (1,0,1) and 90 degrees, p2 would go to (0,1,0), so the translation is (1,-1,0).
    double s = 0.0;
    for (int i = 0; i < 3; i++) s += static_cast<double>(p2[i]) * m[4 * i + j];
    m[12 + j] = static_cast<float>(p2[j] - s);
  }
  return 1;
}

int Mat4RotationBetween(float* m, const float* a, const float* b) {
  if (FltEqual(a, b, 3)) {
    Mat4Identity(m);
    return 0;
  }
  float axis[3];
  FltCross(axis, a, b);
  float s;
  // For unit vectors the length of the cross product is the sine of the angle, so it has to be
  // measured before the axis is normalised.
  FltLength(&s, axis, 3);
  FltNormalize(axis, 3);
  double c2 = 1.0 - static_cast<double>(s) * s;
  if (c2 < 0.0) c2 = 0.0;
  FillRotation(m, axis, std::sqrt(c2), s);
  return 1;
}

// ---- integer arrays, sorting and text ----------------------------------------------------

int FindInt(int value, int n, const int* array) {
  // Positions count from 1 so that 0 can mean not found; an index into the array is the result
  // minus 1.
  for (int i = 0; i < n; i++)
    if (array[i] == value) return i + 1;
  return 0;
}

int IntSameSet(int countA, const int* a, int countB, const int* b) {
  if (countA != countB) return 0;
  if (countA < 1) return 1;
  // Looks up the values of a in b, not the reverse. Equal counts make this a full comparison only
  // when a holds no value twice: {1,1} against {1,2} also gives 1.
  for (int i = 0; i < countA; i++)
    if (!FindInt(a[i], countB, b)) return 0;
  return 1;
}

int IntReverse(int n, int* array) {
  for (int i = 0, j = n - 1; i < j; i++, j--) SwapWords(&array[i], &array[j]);
  return 1;
}

int IntCopy(int* dst, const int* src, int n) {
  for (int i = 0; i < n; i++) dst[i] = src[i];
  return 1;
}

int IntCopyReversed(int* dst, const int* src, int n) {
  // The arrays must not overlap. In place, 1, 2, 3 would become 3, 2, 3, because the first element
  // is overwritten before it is read; IntReverse is the one for that.
  for (int i = 0; i < n; i++) dst[i] = src[n - 1 - i];
  return 1;
}

void SwapWords(int* a, int* b) {
  const int t = *a;
  *a = *b;
  *b = t;
}

void SwapFloats(float* a, float* b) {
  const float t = *a;
  *a = *b;
  *b = t;
}

void SwapDoubles(double* a, double* b) {
  const double t = *a;
  *a = *b;
  *b = t;
}

// The arrays of the running sort (the sort is not re-entrant).
static const float* SortKeys = nullptr;
static int* SortIndex = nullptr;

// A key that does not compare (NaN) sorts as the smallest, so every comparison is a total
// order and the partition scans always move.
static float SortKey(int i) {
  const float k = SortKeys[SortIndex[i]];
  return std::isnan(k) ? -std::numeric_limits<float>::infinity() : k;
}

static void SortRange(int lo, int hi) {
  while (lo < hi) {
    // Sorts the index so that the keys fall. The pivot is the smaller of the first two differing
    // keys, so at least one key is above it and one is not, and both sides of the split get
    // something.
    const float first = SortKey(lo);
    int p = lo + 1;
    while (p <= hi && SortKey(p) == first) p++;
    if (p > hi) return;  // every key of the range is equal
    const float other = SortKey(p);
    const float pivot = other < first ? other : first;
    int l = lo, r = hi;
    do {
      // The swap comes before the scans, and a needless first swap does no harm, since the scans
      // then look at both elements again. For keys 3, 1, 2 the pivot is 1; the passes leave 2, 3
      // on the left and 1 on the right.
      SwapWords(&SortIndex[l], &SortIndex[r]);
      // Bounded scans, so that no key can run them off the range.
      while (l < hi && SortKey(l) > pivot) l++;
      while (r > lo && SortKey(r) <= pivot) r--;
    } while (l <= r);
    if (l <= lo) l = lo + 1;  // never loop on the same range
    // Recursion handles the left part with the larger keys, and the loop carries on with the right
    // part.
    SortRange(lo, l - 1);
    lo = l;
  }
}

int SortArray(int n, const float* keys, int* index) {
  // The index array must already hold the numbers of the keys to be sorted; only it is rearranged
  // and the keys stay put. Keys 3, 1, 2 with index 0, 1, 2 end as 0, 2, 1.
  if (n < 2) return 1;
  SortKeys = keys;
  SortIndex = index;
  SortRange(0, n - 1);
  SortKeys = nullptr;
  SortIndex = nullptr;
  return 1;
}

int StrUpper(char* text) {
  for (char* p = text; *p; p++)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return 1;
}

// ---- point generators --------------------------------------------------------------------

int SubdivideLine(float* out, const float* p0, const float* p1, double size) {
  float dist;
  FltDistance(&dist, p0, p1, 3);
  const double room = static_cast<double>(MaxNodes) - static_cast<double>(NodeCount);
  // Adding a half rounds the cast below to the nearest count: length 10 and size 3 give 3.83, so 3
  // segments and 4 points.
  const double kd = dist / size + 0.5;
  // A size of zero or a huge division is refused like any other overflow of the node table.
  if (!(kd < room)) {
    MeshErrorCode = 999;
    return 0;
  }
  int k = static_cast<int>(kd);
  if (k < 1) k = 1;
  // k segments need k + 1 points, so k itself must stay below the free room. The test is repeated
  // because the minimum of 1 may have raised k.
  if (NodeCount + k >= MaxNodes) {
    MeshErrorCode = 999;
    return 0;
  }
  for (int i = 0; i < k; i++) {
    const double f = static_cast<double>(i) / k;
    for (int j = 0; j < 3; j++)
      out[3 * i + j] = static_cast<float>(p0[j] + f * (static_cast<double>(p1[j]) - p0[j]));
  }
  // The end is copied, not interpolated, so neighbouring lines meet in exactly the same
  // coordinates.
  FltCopy(&out[3 * k], p1, 3);
  return k + 1;
}

static void EvenPoints(int n, int dim, float* out, const float* p0, const float* p1) {
  // Without a segment a single point is written, which also avoids dividing by zero.
  if (n < 1) {
    FltCopy(out, p0, dim);
    return;
  }
  for (int i = 0; i < n; i++) {
    const double f = static_cast<double>(i) / n;
    for (int j = 0; j < dim; j++)
      out[dim * i + j] = static_cast<float>(p0[j] + f * (static_cast<double>(p1[j]) - p0[j]));
  }
  FltCopy(&out[dim * n], p1, dim);
}

int SubdivideLineN(int n, float* out, const float* p0, const float* p1) {
  EvenPoints(n, 3, out, p0, p1);
  return 1;
}

int SubdivideLine2D(int n, float* out, const float* p0, const float* p1) {
  EvenPoints(n, 2, out, p0, p1);
  return 1;
}

// Smallest segment count of an arc, so that long arcs never collapse to a chord or two.
static int ArcMinimumSegments(double angle) {
  // The sign of the angle only tells the sense of the turn. In radians, 1.57 gives 2 segments,
  // 3.14 gives 3 and 6.28 gives 4.
  const double a = std::fabs(angle);
  if (a >= 4.08407051) return 4;
  if (a >= 2.1991148899999997) return 3;
  return 2;
}

// Segment count from the arc length and the element size; a size that is not positive gives
// no length-based count (the minimum applies).
static double ArcLengthSegments(double radius, double angle, double size) {
  if (!(size > 0.0)) return 0.0;
  // Left as a double so that callers can check the range before casting. Radius 10, angle 1.5708
  // and size 4 give 3.927 + 1.5 = 5.427, which is cut to 5.
  return std::fabs(angle) * radius / size + 1.5;
}

// Writes `count` points from the start, turning by `step` about the axis through the centre.
static void TurnPoints(int count, float* out, const float* centre, const float* axis,
                       const float* start, double step) {
  if (count < 1) return;
  FltCopy(out, start, 3);
  float r[3];
  // The radius vector is turned again and again, which is correct only for a unit axis at right
  // angles to it. Rounding adds up from step to step, so a caller that needs an exact end point
  // must overwrite the last one.
  FltSub(r, start, centre, 3);
  const double c = static_cast<float>(std::cos(step));
  const double s = static_cast<float>(std::sin(step));
  for (int i = 1; i < count; i++) {
    float q[3];
    // The cross product is the radius vector a quarter turn on, and mixing the two by cosine and
    // sine gives the next radius. About z, (1,0,0) has the quarter turn (0,1,0). It must be taken
    // before r changes.
    FltCross(q, axis, r);
    FltLinComb(r, r, q, c, s, 3);
    FltAdd(&out[3 * i], centre, r, 3);
  }
}

int SubdivideArc(float* out, double radius, const float* centre, const float* axis,
                 const float* start, double angle, double size) {
  // An arc of no radius collapses to its start, and the count returned is 1.
  if (std::fabs(radius) < 1e-6) {
    FltCopy(out, start, 3);
    return 1;
  }
  const int m = ArcMinimumSegments(angle);
  const double kd = ArcLengthSegments(radius, angle, size);
  int k = m;
  if (kd > m) {
    if (!(kd < 1e8)) return 0;  // an absurd count would overrun any caller's buffer
    k = static_cast<int>(kd);
  }
  // k segments need k + 1 points, and that count is returned; the buffer must have room for them.
  TurnPoints(k + 1, out, centre, axis, start, angle / k);
  return k + 1;
}

int SubdivideArcBounded(float* out, double radius, const float* centre, const float* axis,
                        const float* start, double angle, double size, int used, int limit) {
  if (std::fabs(radius) < 1e-6) {
    FltCopy(out, start, 3);
    return 1;
  }
  const int m = ArcMinimumSegments(angle);
  const double kt = std::trunc(ArcLengthSegments(radius, angle, size));
  const double kk = kt > m ? kt : m;  // one point fewer than SubdivideArc gives
  // Compared as doubles, so that a tiny size cannot overflow the count.
  if (kk + used > limit) return 0;
  const int k = static_cast<int>(kk);
  // Here k counts points, so there are k - 1 steps; the minimum of 2 keeps the divisor above zero.
  // Where SubdivideArc makes 6 points from 5.427, this gives 5 points in 4 steps.
  TurnPoints(k, out, centre, axis, start, angle / (k - 1));
  return k;
}

int ArcPoints(int n, float* out, const float* centre, const float* axis, const float* start,
              double angle) {
  if (n < 1) {
    FltCopy(out, start, 3);
    return 1;
  }
  // Writes n + 1 points but returns 1 as a plain success, unlike the arc subdivisions, which
  // return their point count.
  TurnPoints(n + 1, out, centre, axis, start, angle / n);
  return 1;
}

int CirclePoints(int n, float* out, const float* centre, double radius, const float* axis) {
  float start[3];
  // The axis should have unit length, so that the perpendicular does too and the radius scales it
  // correctly. After a full turn the last of the n + 1 points falls on the first again, apart from
  // rounding.
  FltPerpendicular(start, axis);
  FltAddScaled(start, centre, start, radius, 3);
  return ArcPoints(n, out, centre, axis, start, kFullTurn);
}

int ArcPoints2D(int n, float* out, const float* centre, const float* start, double angle) {
  out[0] = start[0];
  out[1] = start[1];
  if (n < 1) return 1;
  const double step = angle / n;
  // Cosine, sine and the running radius stay in double here, so less error builds up than in
  // TurnPoints. A positive angle turns counterclockwise with y upward.
  const double c = std::cos(step), s = std::sin(step);
  double rx = static_cast<double>(start[0]) - centre[0];
  double ry = static_cast<double>(start[1]) - centre[1];
  for (int i = 1; i <= n; i++) {
    // Both new components need the old pair, so rx may not be replaced before y is known.
    const double x = rx * c - ry * s;
    const double y = rx * s + ry * c;
    rx = x;
    ry = y;
    out[2 * i] = static_cast<float>(centre[0] + rx);
    out[2 * i + 1] = static_cast<float>(centre[1] + ry);
  }
  return 1;
}
