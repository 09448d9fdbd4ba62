// The mesher's vector routines, triangle measures, transforms and the descending quicksort.
#include <algorithm>
#include <random>

#include "MeshFixture.h"
#include "mesher_fixture.h"

namespace {

// Degenerate input gets a defined answer: an angle with a zero vector is 0 degrees, and zero
// lengths and distances come back as tiny positive numbers. A caller can divide by them, but must
// not test them against 0.
TEST(MesherVectors, ToleranceRules)
{
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, mx[3] = {-1, 0, 0}, zero[3] = {0, 0, 0};
    const float skew[3] = {1, 1, 0};
    struct Case {
        const float *u, *w;
        // Parallel and opposite vectors have tolerance 0: rounding must not push the cosine past 1
        // or -1 and spoil the arc cosine.
        float angle, tol;
    } cases[] = {{x, y, 90.0f, 1e-4f}, {x, x, 0.0f, 0.0f}, {x, mx, 180.0f, 0.0f},
                 {zero, x, 0.0f, 0.0f}, {x, zero, 0.0f, 0.0f}, {x, skew, 45.0f, 1e-4f}};
    for (const Case& c : cases) {
        float a = -1.0f;
        VecAngle(&a, c.u, c.w, 3);
        EXPECT_NEAR(a, c.angle, c.tol);
    }
    float a;
    VecAngle(&a, x, mx, 3);
    EXPECT_EQ(a, 180.0f); // exactly

    float len, d, out[3] = {5, 5, 5};
    VecLength(&len, zero, 3);
    EXPECT_EQ(len, 1e-33f);
    // Dividing zero components by the tiny length gives 0, not NaN. The output starts at 5 to show
    // that it is written.
    VecNormalise(out, zero, 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    VecDistance(&d, skew, skew, 3);
    EXPECT_EQ(d, 1e-16f);
    VecDistance(&d, x, y, 3);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-6);
    VecCombine(out, x, y, 2.0, -3.0, 3);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], -3.0f);
    VecCross(out, x, y);
    EXPECT_EQ(out[2], 1.0f);
    VecDot(&d, skew, x, 3);
    EXPECT_EQ(d, 1.0f);
}

// Quality runs from exactly 0 for corners on one line to 1 for an equilateral triangle. With side
// 2 and height sqrt(3), the area is 2 * sqrt(3) / 2 = sqrt(3).
TEST(MesherVectors, TriangleMeasures)
{
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {1, float(std::sqrt(3.0)), 0};
    const float on[3] = {4, 0, 0};
    float q, area;
    TriangleQuality(&q, a, b, c);
    EXPECT_NEAR(q, 1.0, 1e-5); // equilateral
    TriangleQuality(&q, a, b, on);
    EXPECT_EQ(q, 0.0f); // collinear
    TriangleArea(&area, a, b, c);
    EXPECT_NEAR(area, std::sqrt(3.0), 1e-6);

    int32_t digits = 0;
    // Bits become decimal digits: 5 is binary 101 and is written as the number 101. Ten digits are
    // the limit, as 1111111111 still fits 32 bits and an eleventh digit would not.
    MaskDigits(5, &digits);
    EXPECT_EQ(digits, 101);
    MaskDigits(0x3FF, &digits);
    EXPECT_EQ(digits, 1111111111);
    MaskDigits(0x400 | 2, &digits); // bits above 9 are not written
    EXPECT_EQ(digits, 10);

    float h[4];
    for (double t : {0.0, 0.3, 1.0}) {
        HermiteBasis(h, t);
        // The first two weights belong to the end points and must add up to 1, or the curve would
        // shift with its position. At 0.3 they are 0.784 and 0.216.
        EXPECT_NEAR(h[0] + h[1], 1.0, 1e-7);
    }
    HermiteBasis(h, 0.0);
    EXPECT_EQ(h[0], 1.0f);
    EXPECT_EQ(h[2], 0.0f);
    HermiteBasis(h, 1.0);
    EXPECT_EQ(h[1], 1.0f);
    EXPECT_EQ(h[3], 0.0f);
}

TEST(MesherVectors, RigidTransformAndItsInverse)
{
    const double c = std::cos(0.7), s = std::sin(0.7);
    // The translation sits in the fourth row, while the rotation's rows multiply the point as a
    // column: x becomes c * 1.5 - s * 2 + 3. Transposing the matrix would break both parts.
    double m[4][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {3, -2, 5, 1}};
    const float p[3] = {1.5f, 2.0f, -1.0f};
    float q[3], r[3];
    TransformPoint(q, p, m);
    EXPECT_NEAR(q[0], c * 1.5 - s * 2.0 + 3, 1e-6);
    EXPECT_NEAR(q[2], 4.0, 1e-6);
    // The inverse overwrites m, so q has to be computed first.
    InvertRigidTransform(m);
    TransformPoint(r, q, m);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(r[i], p[i], 1e-5);
}

class MesherSortTest : public MeshFixture {
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        MesherFree();
        // One curve is enough, but it is needed: without any, MesherAllocate returns 0 and there
        // is no work block to sort in.
        Line(Kp(0, 0), Kp(1, 0));
        ASSERT_EQ(MesherAllocate(), 1);
    }
    void TearDown() override
    {
        MesherFree();
        MeshFixture::TearDown();
    }
    // Item records the one-based starting place, so keys[Item - 1] finds an entry's original key
    // after sorting. The number of keys is not checked against the array's capacity.
    static void Fill(const std::vector<float>& keys)
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            MesherWorkBlock.MesherSortArray[i] = {int32_t(i + 1), {0, 0}, keys[i]};
    }
};

TEST_F(MesherSortTest, DescendingWithTheItemsMovingWithTheirKeys)
{
    Fill({3, 1, 2, 2});
    MesherQuickSort(4);
    const MesherSortEntry* a = MesherWorkBlock.MesherSortArray;
    EXPECT_EQ(a[0].Key, 3.0f);
    // The items of the two equal keys are not checked, since their order among themselves is not
    // promised.
    EXPECT_EQ(a[1].Key, 2.0f);
    EXPECT_EQ(a[2].Key, 2.0f);
    EXPECT_EQ(a[3].Key, 1.0f);
    EXPECT_EQ(a[0].Item, 1);
    EXPECT_EQ(a[3].Item, 2);

    std::mt19937 rng(7);
    // The sizes include the empty and the single-entry array, where there is nothing to partition.
    for (int n : {0, 1, 2, 5, 37, 250}) {
        std::vector<float> keys(static_cast<std::size_t>(n));
        for (float& k : keys)
            k = float(rng() % 20); // many equal keys
        Fill(keys);
        MesherQuickSort(n);
        std::vector<float> want = keys;
        std::sort(want.begin(), want.end(), std::greater<float>());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(a[i].Key, want[std::size_t(i)]) << n << " " << i;
            ASSERT_EQ(keys[std::size_t(a[i].Item - 1)], a[i].Key);
        }
    }
    Fill({5, 5, 5});
    MesherQuickSort(3);
    EXPECT_EQ(a[0].Item, 1); // all equal: left as it is
    EXPECT_EQ(a[2].Item, 3);
}

TEST_F(MesherSortTest, CentroidAndFarthestCornerOfMesherNodes)
{
    const float p1[3] = {0, 0, 0}, p2[3] = {3, 0, 0}, p3[3] = {0, 6, 3};
    CreateMesherNode(p1, 1, 0, 0, 0, 0, 0, 1);
    CreateMesherNode(p2, 2, 0, 0, 0, 0, 0, 1);
    CreateMesherNode(p3, 3, 0, 0, 0, 0, 0, 1);
    float g[3] = {9, 9, 9};
    // Node 0 does not exist, so the call returns 0 and leaves g alone.
    EXPECT_EQ(TriangleCentroid(g, 1, 2, 0), 0);
    EXPECT_EQ(g[0], 9.0f); // nothing written for a missing node
    ASSERT_EQ(TriangleCentroid(g, 1, 2, 3), 1);
    EXPECT_NEAR(g[0], 1.0, 1e-6);
    EXPECT_NEAR(g[1], 2.0, 1e-6);
    float r;
    FarthestCornerSquared(&r, g, 1, 2, 3);
    // Squared distances from (1, 2, 1) are 6, 9 and 21; the largest is returned without a square
    // root.
    EXPECT_NEAR(r, 1.0 + 16.0 + 4.0, 1e-5);
}

TEST_F(MesherSortTest, ElementEdgesOnCurves)
{
    // Triangle 1-2-3 and a node 4 inside: side 1-2 on curve 1 (both nodes), sides 2-3 and 3-1
    // by node 3 standing at curve 1's end key point; triangle 1-2-4 has sides off the curve.
    ASSERT_EQ(LoadMesherTables(), 1);
    // The nodes share one position because the edges are classified by the nodes' curve and key
    // point numbers, not by coordinates.
    const float p[3] = {0, 0, 0};
    CreateMesherNode(p, 1, 0, 1, 0, 0, 1, 1);
    CreateMesherNode(p, 2, 0, 1, 0, 0, 1, 1);
    CreateMesherNode(p, 3, 2, 0, 0, 0, 0, 1);
    const int32_t nodes[3] = {1, 2, 3};
    CreateMesherElement(MesherRegions, nodes, 1, 3, 4);
    int32_t out[6];
    // The first three outputs give the curve under each side, the fourth is 0 for a triangle, and
    // the fifth holds the owner.
    ASSERT_EQ(ElementEdgeCurves(1, out), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], -4); // owner negated for a region
    EXPECT_EQ(out[5], 0);
    CreateMesherNode(p, 4, 0, 0, 0, 0, 0, 1);
    const int32_t inner[3] = {1, 2, 4};
    CreateMesherElement(MesherSurfaces, inner, 2, 3, 4);
    ASSERT_EQ(ElementEdgeCurves(2, out), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], 4);
}

} // namespace
