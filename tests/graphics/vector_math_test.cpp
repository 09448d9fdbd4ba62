// Vector, matrix, array and point-generator helpers against hand values.
#include "graphics/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shell/Tables.h"

namespace {

// Arc angles here are given in radians, while the Mat4Rotation calls take degrees, so kPi belongs
// only with the arc helpers and their expected cosines.
constexpr double kPi = std::numbers::pi;

// Compares three consecutive floats, so passing &out[3 * k] checks point k of a packed list. A tol
// of 0 demands exact equality. The checks are non-fatal, and a failure is reported at the line in
// here, not at the caller's.
void ExpectPoint(const float* p, double x, double y, double z, double tol = 1e-5) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

TEST(VectorMath, NormalizeSnapsTinyComponentsAndRefusesZero) {
  // The length is 1 to float precision, so plain division would leave 1e-8 in y. The exact zero
  // expected below shows that the snap is a separate step.
  float v[3] = {1.0f, 1e-8f, 0.0f};
  EXPECT_EQ(FltNormalize(v, 3), 1);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 0.0f);  // exactly
  EXPECT_EQ(v[2], 0.0f);

  float z[3] = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(FltNormalize(z, 3), 0);
  EXPECT_EQ(z[0], 0.0f);

  float w[2] = {3.0f, 4.0f};
  EXPECT_EQ(FltNormalize(w, 2), 1);
  EXPECT_FLOAT_EQ(w[0], 0.6f);
  EXPECT_FLOAT_EQ(w[1], 0.8f);
}

TEST(VectorMath, ZeroAndEqualityTestsUseOneEMinus12) {
  const float tiny[3] = {1e-13f, -1e-13f, 0.0f};
  const float small[3] = {1e-11f, 0.0f, 0.0f};
  EXPECT_EQ(FltIsZero(tiny, 3), 1);
  EXPECT_EQ(FltIsZero(small, 3), 0);
  const float a[3] = {1.0f, 2.0f, 3.0f};
  float b[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(FltEqual(a, b, 3), 1);
  // The next float above 3 is about 2.4e-7 away, far over the 1e-12 limit, so at this magnitude
  // even the smallest possible difference counts as unequal.
  b[2] = std::nextafter(3.0f, 4.0f);
  EXPECT_EQ(FltEqual(a, b, 3), 0);
  // Only the components other than k are tested.
  const float zAxis[3] = {0.0f, 1e-13f, 5.0f};
  // Index 2 leaves x = 0 and y = 1e-13 to test, both under the limit. Index 0 leaves z = 5 in the
  // test, so the answer turns to 0.
  EXPECT_EQ(FltIsZeroVector(zAxis, 2), 1);
  EXPECT_EQ(FltIsZeroVector(zAxis, 0), 0);
}

TEST(VectorMath, ArithmeticAndDistances) {
  const float a[3] = {1, 2, 3}, b[3] = {4, 6, 3}, d[3] = {1, 0, 0};
  float c[3], out;
  FltAdd(c, a, b, 3);
  ExpectPoint(c, 5, 8, 6);
  FltSub(c, b, a, 3);
  ExpectPoint(c, 3, 4, 0);
  FltAddScaled(c, a, b, 0.5, 3);
  ExpectPoint(c, 3, 5, 4.5);
  // 2a - b gives (2 - 4, 4 - 6, 6 - 3). The three-vector form below adds 10 to x alone, since d is
  // the x axis.
  FltLinComb(c, a, b, 2.0, -1.0, 3);
  ExpectPoint(c, -2, -2, 3);
  FltLinComb3(c, a, b, d, 1.0, 1.0, 10.0, 3);
  ExpectPoint(c, 15, 8, 6);
  FltCopy(c, a, 3);
  FltScale(c, 2.0, 3);
  FltNegate(c, 3);
  ExpectPoint(c, -2, -4, -6);
  FltDot(&out, a, b, 3);
  EXPECT_FLOAT_EQ(out, 4 + 12 + 9);
  FltDistance(&out, a, b, 3);
  EXPECT_FLOAT_EQ(out, 5.0f);
  FltDistanceSquared(&out, a, b, 3);
  EXPECT_FLOAT_EQ(out, 25.0f);
  FltManhattanDistance(&out, a, b, 3);
  EXPECT_FLOAT_EQ(out, 7.0f);
  // A count of 2 leaves z out: 4 * 4 + 6 * 6 = 52. With all three components it would be 61.
  FltLength(&out, b, 2);
  EXPECT_FLOAT_EQ(out, std::sqrt(52.0f));
  FltZero(c, 3);
  ExpectPoint(c, 0, 0, 0, 0);
  FltUnitZ(c);
  ExpectPoint(c, 0, 0, 1, 0);
}

TEST(VectorMath, Ranges) {
  float r[2] = {0.0f, 1.0f};
  // The range is held as low, high and only ever widens: -2 moves the low end, 0.5 already lies
  // inside and changes nothing, and 3 moves the high end.
  FltRangeUpdate(-2.0, r);
  FltRangeUpdate(0.5, r);
  FltRangeUpdate(3.0, r);
  EXPECT_EQ(r[0], -2.0f);
  EXPECT_EQ(r[1], 3.0f);
  const float a[2] = {0, 1}, b[2] = {1, 2}, c[2] = {0.5f, 2};
  EXPECT_EQ(FltRangesOverlap(a, b), 0);  // touching is not overlapping
  EXPECT_EQ(FltRangesOverlap(a, c), 1);
  EXPECT_EQ(FltRangesOverlap(c, a), 1);
}

TEST(VectorMath, CrossPerpendicularAndPlaneTurns) {
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  float out[3];
  FltCross(out, x, y);
  ExpectPoint(out, 0, 0, 1, 0);
  const float p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {0, 3, 0};
  // The normal is the plain cross product (2, 0, 0) x (0, 3, 0), not a unit vector; its length 6
  // is twice the triangle's area. Callers needing a direction must normalise it.
  FltPlaneNormal(out, p0, p1, p2);
  ExpectPoint(out, 0, 0, 6, 0);

  const float v[3] = {3, 4, 0.5f};
  // The result is (y, -x, 0) over the length of the xy part, here (4, -3) / 5, so z has no
  // influence. A vector along z has no xy part and needs the separate answer tested next.
  FltPerpendicular(out, v);
  ExpectPoint(out, 0.8, -0.6, 0);
  const float down[3] = {0, 0, -1};
  FltPerpendicular(out, down);
  ExpectPoint(out, 1, 0, 0, 0);

  const float a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {1, 1}, d[2] = {2, 0};
  EXPECT_EQ(Pt2Orientation(a, b, c), 1);
  // Clockwise and collinear points both give 0, so a 0 alone does not tell a right turn from a
  // straight line.
  EXPECT_EQ(Pt2Orientation(a, c, b), 0);
  EXPECT_EQ(Pt2Orientation(a, b, d), 0);  // collinear

  const float e[2] = {1, 0};
  float r[2];
  Vec2RotateCcw30(r, e);
  // The cosine is expected as the rounded 0.866. The exact value, about 0.866025, would fail this
  // comparison, and repeated turns shrink the vector slightly.
  EXPECT_FLOAT_EQ(r[0], 0.866f);
  EXPECT_FLOAT_EQ(r[1], 0.5f);
  Vec2RotateCw30(r, e);
  EXPECT_FLOAT_EQ(r[0], 0.866f);
  EXPECT_FLOAT_EQ(r[1], -0.5f);
  Vec2Perpendicular(r, e);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(r[1], -1.0f);
}

TEST(VectorMath, MatrixFromAxis) {
  float m[16], p[3];
  const float up[3] = {0, 0, 1};
  // A return of 0 means that the axis is already z and the matrix is the identity. It is not a
  // failure: the matrix is filled in and usable.
  EXPECT_EQ(Mat4FromAxis(m, up), 0);
  float id[16];
  Mat4Identity(id);
  for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], id[i]);

  const float down[3] = {0, 0, -1};
  // The opposite axis gives a half turn about x. Flipping y along with z keeps the frame
  // right-handed; flipping z alone would mirror the model.
  EXPECT_EQ(Mat4FromAxis(m, down), 1);
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  Mat4TransformPoint(p, x, m);
  ExpectPoint(p, 1, 0, 0);
  Mat4TransformPoint(p, y, m);
  ExpectPoint(p, 0, -1, 0);
  Mat4TransformPoint(p, z, m);
  ExpectPoint(p, 0, 0, -1);

  // A general axis: the frame maps the axis itself onto z.
  float w[3] = {1, 2, 2};
  FltNormalize(w, 3);
  Mat4FromAxis(m, w);
  Mat4TransformVector(p, w, m);
  ExpectPoint(p, 0, 0, 1);
}

TEST(VectorMath, RotationsTurnCounterClockwiseAboutTheAxis) {
  float m[16], p[3];
  float axis[3] = {0, 0, 2};  // normalised in place
  Mat4Rotation(m, axis, 90.0);
  EXPECT_FLOAT_EQ(axis[2], 1.0f);
  const float x[3] = {1, 0, 0};
  Mat4TransformPoint(p, x, m);
  ExpectPoint(p, 0, 1, 0);

  // About the line through (1, 1, 0) parallel to z: that line stays fixed.
  const float a[3] = {1, 1, 5}, b[3] = {1, 1, 0};
  // Relative to the line, q is offset by (1, 0); the half turn makes that (-1, 0), which lands on
  // (0, 1) with z kept. Transforming b afterwards checks the translation part too.
  Mat4RotationAboutLine(m, a, b, 180.0);
  const float q[3] = {2, 1, 3};
  Mat4TransformPoint(p, q, m);
  ExpectPoint(p, 0, 1, 3);
  Mat4TransformPoint(p, b, m);
  ExpectPoint(p, 1, 1, 0);

  // Between two unit vectors: a maps onto b.
  const float u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  EXPECT_EQ(Mat4RotationBetween(m, u, v), 1);
  Mat4TransformVector(p, u, m);
  ExpectPoint(p, 0, 1, 0);
  // Equal vectors leave no turning axis, so the call returns 0 and still delivers the identity.
  EXPECT_EQ(Mat4RotationBetween(m, u, u), 0);
  float id[16];
  Mat4Identity(id);
  for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], id[i]);
}

TEST(VectorMath, MultiplyComposesAThenB) {
  float rot[16], shift[16], c[16], p[3];
  Mat4Zero(c);
  c[3] = c[7] = c[11] = 42.0f;  // the fourth column is neither read nor written
  float axis[3] = {0, 0, 1};
  Mat4Rotation(rot, axis, 90.0);
  Mat4Identity(shift);
  // Elements 12 to 14 hold the translation, which means points multiply the matrix from the left
  // as rows.
  shift[12] = 10.0f;
  const float x[3] = {1, 0, 0};

  Mat4Multiply(c, rot, shift);  // turn, then shift
  Mat4TransformPoint(p, x, c);
  ExpectPoint(p, 10, 1, 0);
  Mat4Multiply(c, shift, rot);  // shift, then turn
  Mat4TransformPoint(p, x, c);
  ExpectPoint(p, 0, 11, 0);
  EXPECT_EQ(c[15], 1.0f);
  EXPECT_EQ(c[3], 42.0f);
  EXPECT_EQ(c[11], 42.0f);

  // The product may be written over one of its factors.
  float a[16];
  Mat4Copy(a, shift);
  // The expected product shift * rot is still in c from above. Writing the result straight into a
  // while reading it would spoil later elements, so this catches a missing temporary.
  Mat4Multiply(a, a, rot);
  for (int i = 0; i < 15; i++) {
    // The fourth column must be skipped: c still carries the 42 markers there, while a has what it
    // copied from shift.
    if (i % 4 != 3) {
      EXPECT_NEAR(a[i], c[i], 1e-6) << i;
    }
  }

  float t[16];
  for (int i = 0; i < 16; i++) t[i] = static_cast<float>(i);
  Mat4Transpose(t);
  EXPECT_EQ(t[1], 4.0f);
  EXPECT_EQ(t[4], 1.0f);
  EXPECT_EQ(t[3], 12.0f);
  EXPECT_EQ(t[15], 15.0f);

  const float ca[3] = {1, 2, 3}, cb[3] = {4, 5, 6}, cc[3] = {7, 8, 9};
  // The three vectors fill the columns, so transforming a point yields its dot products with ca,
  // cb and cc. For the x axis these are their first components 1, 4 and 7.
  Mat4FromColumns(t, ca, cb, cc);
  Mat4TransformPoint(p, x, t);
  ExpectPoint(p, 1, 4, 7, 0);
  EXPECT_EQ(t[15], 0.0f);
}

TEST(VectorMath, IntegerArrays) {
  const int a[4] = {5, 7, 9, 7};
  EXPECT_EQ(FindInt(5, 4, a), 1);
  // The result is a position counted from 1, and the first match wins: 7 stands at 2 and 4. That
  // leaves 0 free to mean absent, also for an empty array.
  EXPECT_EQ(FindInt(7, 4, a), 2);
  EXPECT_EQ(FindInt(8, 4, a), 0);
  EXPECT_EQ(FindInt(5, 0, a), 0);

  const int b[4] = {9, 7, 5, 7};
  EXPECT_EQ(IntSameSet(4, a, 4, b), 1);
  EXPECT_EQ(IntSameSet(3, a, 4, b), 0);
  EXPECT_EQ(IntSameSet(0, a, 0, b), 1);
  const int c[2] = {5, 6};
  EXPECT_EQ(IntSameSet(2, a, 2, c), 0);

  int r[4];
  IntCopyReversed(r, a, 4);
  EXPECT_EQ(r[0], 7);
  EXPECT_EQ(r[3], 5);
  IntReverse(4, r);
  for (int i = 0; i < 4; i++) EXPECT_EQ(r[i], a[i]);
  IntReverse(3, r);
  EXPECT_EQ(r[0], 9);
  EXPECT_EQ(r[2], 5);

  int x = 1, y = 2;
  SwapWords(&x, &y);
  EXPECT_EQ(x, 2);
  double dx = 1.5, dy = 2.5;
  SwapDoubles(&dx, &dy);
  EXPECT_EQ(dx, 2.5);

  char text[] = "kp 12, arc";
  StrUpper(text);
  EXPECT_STREQ(text, "KP 12, ARC");
}

TEST(VectorMath, SortArrayOrdersTheIndexByDescendingKeys) {
  const float keys[3] = {3, 1, 2};
  int index[3] = {0, 1, 2};
  // Only the index is permuted; the keys stay put and are read through it. Keys 3, 1, 2 therefore
  // give the order 0, 2, 1.
  SortArray(3, keys, index);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[1], 2);
  EXPECT_EQ(index[2], 1);

  // Many keys with repeats: the result is a permutation in descending key order.
  std::vector<float> many;
  for (int i = 0; i < 200; i++) many.push_back(static_cast<float>((i * 37) % 23));
  std::vector<int> idx(many.size());
  for (size_t i = 0; i < idx.size(); i++) idx[i] = static_cast<int>(i);
  SortArray(static_cast<int>(idx.size()), many.data(), idx.data());
  // Descending order alone would also hold if one index were repeated and another lost, so each
  // index is counted and must appear exactly once.
  std::vector<int> seen(many.size(), 0);
  for (size_t i = 0; i < idx.size(); i++) {
    seen[idx[i]]++;
    if (i > 0) {
      EXPECT_GE(many[idx[i - 1]], many[idx[i]]);
    }
  }
  for (int s : seen) EXPECT_EQ(s, 1);

  const float same[4] = {1, 1, 1, 1};
  int keep[4] = {3, 2, 1, 0};
  SortArray(4, same, keep);  // all equal: nothing to do
  EXPECT_EQ(keep[0], 3);
  int one[1] = {0};
  SortArray(1, keys, one);
  EXPECT_EQ(one[0], 0);

  // Keys that do not compare must not run the scans off the array.
  const float odd[5] = {NAN, 2, NAN, 1, 3};
  int oi[5] = {0, 1, 2, 3, 4};
  // Every ordering comparison with NAN is false, so no order can be expected here; only the
  // permutation is checked.
  SortArray(5, odd, oi);
  std::vector<int> oseen(5, 0);
  for (int i : oi) oseen[i]++;
  for (int s : oseen) EXPECT_EQ(s, 1);
}

TEST(VectorMath, LineSubdivision) {
  // These are globals shared with other tests in the process, so they are put back below. The
  // checks in between are non-fatal, so a failed one does not skip the restore.
  const int savedMax = MaxNodes, savedCount = NodeCount, savedCode = MeshErrorCode;
  MaxNodes = 100;
  NodeCount = 0;
  MeshErrorCode = 0;
  const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  float out[3 * 16];
  // k = trunc(1 / 0.3 + 0.5) = 3 segments, 4 points, the last exactly p1.
  EXPECT_EQ(SubdivideLine(out, p0, p1, 0.3), 4);
  ExpectPoint(&out[3], 1.0 / 3, 0, 0);
  EXPECT_EQ(out[9], 1.0f);
  // A line shorter than half a size still gets one segment.
  EXPECT_EQ(SubdivideLine(out, p0, p1, 10.0), 2);
  // The node table would overflow: refused with 999.
  NodeCount = 97;
  // The 97 nodes in use plus 4 new points make 101, over the limit of 100.
  EXPECT_EQ(SubdivideLine(out, p0, p1, 0.3), 0);
  EXPECT_EQ(MeshErrorCode, 999);
  // Without this reset the next check for 999 would pass on the old code.
  MeshErrorCode = 0;
  NodeCount = 0;
  EXPECT_EQ(SubdivideLine(out, p0, p1, 0.0), 0);  // a zero size is an overflow, not a hang
  EXPECT_EQ(MeshErrorCode, 999);
  MaxNodes = savedMax;
  NodeCount = savedCount;
  MeshErrorCode = savedCode;

  SubdivideLineN(4, out, p0, p1);
  ExpectPoint(&out[6], 0.5, 0, 0);
  EXPECT_EQ(out[12], 1.0f);
  const float a[2] = {0, 0}, b[2] = {2, 4};
  // Points are packed two floats apart here, so the middle is at out[2] and the end at out[4].
  SubdivideLine2D(2, out, a, b);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 2.0f);
  EXPECT_EQ(out[5], 4.0f);
}

TEST(VectorMath, ArcSubdivisionCounts) {
  const float c[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, start[3] = {1, 0, 0};
  float out[3 * 64];
  // Quarter circle of radius 1, size 1: trunc(1.5708 + 1.5) = 3 segments.
  EXPECT_EQ(SubdivideArc(out, 1.0, c, axis, start, 1.5707963, 1.0), 4);
  ExpectPoint(&out[0], 1, 0, 0);
  ExpectPoint(&out[3], std::cos(kPi / 6), std::sin(kPi / 6), 0);
  ExpectPoint(&out[9], 0, 1, 0);
  // A short arc keeps the minimum of 2 segments; longer ones 3 and 4.
  EXPECT_EQ(SubdivideArc(out, 1.0, c, axis, start, 0.1, 1.0), 3);
  EXPECT_EQ(SubdivideArc(out, 0.1, c, axis, start, 2.2, 10.0), 4);
  EXPECT_EQ(SubdivideArc(out, 0.1, c, axis, start, -4.1, 10.0), 5);
  // A point-sized arc is its start alone.
  EXPECT_EQ(SubdivideArc(out, 1e-7, c, axis, start, 1.0, 1.0), 1);

  // The bounded form gives one point fewer and respects the limit.
  EXPECT_EQ(SubdivideArcBounded(out, 1.0, c, axis, start, 1.5707963, 1.0, 0, 100), 3);
  ExpectPoint(&out[3], std::cos(kPi / 4), std::sin(kPi / 4), 0);
  ExpectPoint(&out[6], 0, 1, 0);
  out[0] = -7.0f;
  // 98 points in use plus the 3 needed exceed 100. The marker in out[0] shows that the limit is
  // tested before the first write.
  EXPECT_EQ(SubdivideArcBounded(out, 1.0, c, axis, start, 1.5707963, 1.0, 98, 100), 0);
  EXPECT_EQ(out[0], -7.0f);  // nothing written
  EXPECT_EQ(SubdivideArcBounded(out, 1.0, c, axis, start, 1.5707963, 1e-30, 0, 100), 0);

  ArcPoints(4, out, c, axis, start, kPi);
  ExpectPoint(&out[6], 0, 1, 0);
  ExpectPoint(&out[12], -1, 0, 0);

  const float centre[3] = {1, 1, 0};
  // Four segments give five points, the last repeating the start to close the circle. A quarter
  // turn takes the offset (-2, 0) to (0, -2), hence (1, -1).
  CirclePoints(4, out, centre, 2.0, axis);
  // Start = centre + 2 * perpendicular(z) = centre + 2 (-1, 0, 0).
  ExpectPoint(&out[0], -1, 1, 0);
  ExpectPoint(&out[3], 1, -1, 0, 1e-4);
  ExpectPoint(&out[12], -1, 1, 0, 1e-4);

  const float c2[2] = {1, 0}, s2[2] = {2, 0};
  ArcPoints2D(2, out, c2, s2, kPi);
  EXPECT_NEAR(out[2], 1.0, 1e-6);
  EXPECT_NEAR(out[3], 1.0, 1e-6);
  EXPECT_NEAR(out[4], 0.0, 1e-6);
  EXPECT_NEAR(out[5], 0.0, 1e-6);
}

}  // namespace
