// The mesher's vector routines (single-precision vectors of n components, with tolerances of
// their own), the triangle measures, the small transforms and the sort of the MesherSortArray.
#include <cmath>
#include <utility>

#include "mesh/automatic/Mesher.h"

namespace {

int StandinFindOrAddKeyPoint(const float*) { return -1; }

// Node numbers start at 1 and run up to Capacity inclusive, so 0 and negative numbers give
// nullptr. Only the range is tested here, not whether the record is in use.
const MesherNodeRecord* NodeOf(int n)
{
    if (n < 1 || n > MesherTables.Nodes.Capacity)
        return nullptr;
    return &MesherTables.Nodes[n];
}

// Quicksort by Key into descending order, on the inclusive range lo to hi. Entries with equal keys
// may change their relative order.
void SortRange(MesherSortEntry* a, int lo, int hi)
{
    while (lo < hi) {
        // Looks for the first key that differs from a[lo]. A range without one is already sorted,
        // and no pivot could split it.
        int k = lo + 1;
        while (k <= hi && a[k].Key == a[lo].Key)
            ++k;
        if (k > hi)
            return; // every key of the range is equal
        // Taking the smaller of two different keys guarantees one key above the pivot and one not
        // above it, so neither part is empty and the loop makes progress. Keys 5, 5, 3 give pivot
        // 3 and the parts 5, 5 and 3.
        const float pivot = a[k].Key < a[lo].Key ? a[k].Key : a[lo].Key;
        int l = lo, r = hi;
        do {
            std::swap(a[l], a[r]);
            while (l <= hi && a[l].Key > pivot)
                ++l;
            while (r >= lo && a[r].Key <= pivot)
                --r;
        } while (l <= r);
        // a[lo .. l-1] hold the keys above the pivot, a[l .. hi] the others; both are non-empty.
        if (l - 1 - lo < hi - l) {
            // Recursing into the shorter part and looping on the longer one keeps the stack depth
            // logarithmic, even for badly split input.
            SortRange(a, lo, l - 1);
            lo = l;
        } else {
            SortRange(a, l, hi);
            hi = l - 1;
        }
    }
}

} // namespace

// Replaceable hook. Until another function is assigned it yields -1, which KeyPointOfPoint reports
// as failure.
int (*MesherFindOrAddKeyPoint)(const float* point) = StandinFindOrAddKeyPoint;

int VecFill(float* out, double value, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = float(value);
    return 1;
}

int VecCopy(float* out, const float* in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
    return 1;
}

int VecScale(float* out, const float* in, double s, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = float(s * in[i]);
    return 1;
}

// Each component is read before it is written, so out may be the same array as u or w.
int VecCombine(float* out, const float* u, const float* w, double a, double b, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = float(a * u[i] + b * w[i]);
    return 1;
}

int VecDot(float* out, const float* u, const float* w, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += double(u[i]) * w[i];
    *out = float(s);
    return 1;
}

int VecCross(float* out, const float* u, const float* w)
{
    // All three components are computed before the first store, so out may also be one of the
    // inputs.
    const double x = double(u[1]) * w[2] - double(u[2]) * w[1];
    const double y = double(u[2]) * w[0] - double(u[0]) * w[2];
    const double z = double(u[0]) * w[1] - double(u[1]) * w[0];
    out[0] = float(x);
    out[1] = float(y);
    out[2] = float(z);
    return 1;
}

// The result has a floor of 1e-33 instead of zero. The test is on the squared sum, so lengths
// below about 3e-17 also get the floor value.
int VecLength(float* out, const float* u, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += double(u[i]) * u[i];
    *out = s > 1e-33 ? float(std::sqrt(s)) : 1e-33f;
    return 1;
}

int VecNormalise(float* out, const float* in, int n)
{
    float len;
    VecLength(&len, in, n);
    // The limit lies above the floor of VecLength, so a null vector lands in the other branch and
    // comes out as zeros instead of being scaled up.
    if (len > 1e-32f) {
        const double k = 1.0 / len;
        for (int i = 0; i < n; ++i)
            out[i] = float(in[i] * k);
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = 0.0f;
    }
    return 1;
}

int VecDistanceSquared(float* out, const float* p, const float* q, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += (double(p[i]) - q[i]) * (double(p[i]) - q[i]);
    *out = float(s);
    return 1;
}

// Coincident points give 1e-16, not 0, so a caller must not test the result for zero;
// VecDistanceSquared does return 0 for them.
int VecDistance(float* out, const float* p, const float* q, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += (double(p[i]) - q[i]) * (double(p[i]) - q[i]);
    *out = s > 0.0 ? float(std::sqrt(s)) : 1e-16f;
    return 1;
}

// Angle in degrees, 0 to 180. A vector of practically no length gives 0, the same answer as
// parallel vectors.
int VecAngle(float* out, const float* u, const float* w, int n)
{
    double uu = 0.0, ww = 0.0, uw = 0.0;
    for (int i = 0; i < n; ++i) {
        uu += double(u[i]) * u[i];
        ww += double(w[i]) * w[i];
        uw += double(u[i]) * w[i];
    }
    const double lu = std::sqrt(uu), lw = std::sqrt(ww);
    if (lu <= 1e-16 || lw <= 1e-16) {
        *out = 0.0f;
        return 1;
    }
    // Rounding can push the cosine slightly beyond 1 or -1, where acos has no value. The cut-offs
    // prevent that and also snap angles within about 0.08 degrees of 0 or 180.
    const double c = uw / (lu * lw);
    if (c > 0.999999)
        *out = 0.0f;
    else if (c < -0.999999)
        *out = 180.0f;
    else
        *out = float(std::acos(c) * 57.29577866666166);
    return 1;
}

// Writes the low ten bits as decimal digits, so mask 5 becomes 101. The largest result,
// 1111111111, still fits in 32 bits; higher bits are ignored.
int MaskDigits(uint16_t mask, int32_t* out)
{
    int32_t v = 0;
    for (int bit = 9; bit >= 0; --bit)
        v = v * 10 + ((mask >> bit) & 1);
    *out = v;
    return 1;
}

int TriangleArea(float* out, const float* p1, const float* p2, const float* p3)
{
    float a[3], b[3], c[3], len;
    VecCombine(a, p2, p1, 1.0, -1.0, 3);
    VecCombine(b, p3, p1, 1.0, -1.0, 3);
    VecCross(c, a, b);
    VecLength(&len, c, 3);
    *out = float(0.5 * len);
    // VecLength does not return zero, so a degenerate triangle would otherwise keep a tiny
    // positive area.
    if (*out < 1e-30f)
        *out = 0.0f;
    return 1;
}

// Area over the sum of the squared sides, scaled so that an equilateral triangle scores 1: side 1
// gives 6.9282 * 0.4330 / 3. A right triangle with legs of 1 scores 0.866, a collapsed one 0.
int TriangleQuality(float* out, const float* p1, const float* p2, const float* p3)
{
    float area, d1, d2, d3;
    TriangleArea(&area, p1, p2, p3);
    VecDistanceSquared(&d1, p1, p2, 3);
    VecDistanceSquared(&d2, p2, p3, 3);
    VecDistanceSquared(&d3, p3, p1, 3);
    const double sum = double(d1) + d2 + d3;
    *out = sum > 0.0 ? float(6.9282 * area / sum) : 0.0f;
    return 1;
}

int TriangleCentroid(float* out, int a, int b, int c)
{
    const MesherNodeRecord *na = NodeOf(a), *nb = NodeOf(b), *nc = NodeOf(c);
    if (!na || !nb || !nc)
        return 0;
    const float third = 0.33333334f;
    out[0] = na->X * third + nb->X * third + nc->X * third;
    out[1] = na->Y * third + nb->Y * third + nc->Y * third;
    out[2] = na->Z * third + nb->Z * third + nc->Z * third;
    return 1;
}

// Corners without a valid node number are skipped; if none is left the result is 0 and the return
// value is still 1.
int FarthestCornerSquared(float* out, const float* point, int a, int b, int c)
{
    float best = 0.0f;
    for (int n : {a, b, c}) {
        const MesherNodeRecord* r = NodeOf(n);
        if (!r)
            continue;
        const float q[3] = {r->X, r->Y, r->Z};
        float d;
        VecDistanceSquared(&d, point, q, 3);
        if (d > best)
            best = d;
    }
    *out = best;
    return 1;
}

// Weights in the order start point, end point, start tangent, end tangent; HermitePoint expects
// its rows in that order. At t = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
int HermiteBasis(float* out, double t)
{
    const double h = (2.0 * t - 3.0) * t * t + 1.0;
    out[0] = float(h);
    out[1] = float(1.0 - h);
    out[2] = float((t * t - 2.0 * t + 1.0) * t);
    out[3] = float((t - 1.0) * t * t);
    return 1;
}

int HermitePoint(float* out, const float* weights, const float rows[4][4])
{
    for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += double(weights[k]) * rows[k][i];
        out[i] = float(s);
    }
    return 1;
}

int PatchPoint(float* out, const float* a, const float net[4][4][4], const float* b, int n)
{
    if (n > 4)
        n = 4;
    double s[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < 3; ++k)
                s[k] += double(a[i]) * b[j] * net[i][j][k];
    for (int k = 0; k < 3; ++k)
        out[k] = float(s[k]);
    return 1;
}

// The translation sits in row 3, while the rotation is applied row by row. The temporary r lets
// out and point be the same array.
int TransformPoint(float* out, const float* point, const double m[4][4])
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * point[0] + m[i][1] * point[1] + m[i][2] * point[2] + m[3][i];
    for (int i = 0; i < 3; ++i)
        out[i] = float(r[i]);
    return 1;
}

// Valid only for a rotation plus translation, because the transpose serves as the inverse; a
// scaled matrix would come out wrong.
int InvertRigidTransform(double m[4][4])
{
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            std::swap(m[i][j], m[j][i]);
    // The block is now R^T; t' = -R^T t.
    const double t[3] = {m[3][0], m[3][1], m[3][2]};
    for (int i = 0; i < 3; ++i)
        m[3][i] = -(m[i][0] * t[0] + m[i][1] * t[1] + m[i][2] * t[2]);
    return 1;
}

int FillDoubles(double* out, double value, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = value;
    return 1;
}

// Slots 0 to 3 receive the curve under each edge, 0 where none is found; slot 4 receives the
// owner, negative for a region, and slot 5 stays 0.
int ElementEdgeCurves(int element, int32_t* out)
{
    for (int i = 0; i < 6; ++i)
        out[i] = 0;
    if (element < 1 || element > MesherTables.Elements.Capacity)
        return 0;
    const MesherElementRecord& e = MesherTables.Elements[element];
    const MesherTable<MesherCurveRecord>& curves = MesherTables.Curves;
    const int corners = e.CornerCount < 4 ? e.CornerCount : 4;
    // The curve whose start or end key point is the given key point.
    auto ends = [&](int curve, int key) {
        // A key below 1 means the node has no key point, and must not match a curve end that is
        // also unset.
        if (!MesherEntityExists(MesherCurves, curve) || key < 1)
            return false;
        const MesherCurveRecord& c = curves.Records[curve - 1];
        return c.StartKeyPoint == key || c.EndKeyPoint == key;
    };
    for (int k = 0; k < corners; ++k) {
        const MesherNodeRecord* a = NodeOf(e.Nodes[k]);
        // The modulo closes the loop: with three corners, edge 2 runs from corner 2 back to corner
        // 0.
        const MesherNodeRecord* b = NodeOf(e.Nodes[(k + 1) % corners]);
        if (!a || !b)
            continue;
        // An edge lies on a curve if both nodes carry it, or if one carries it and the other sits
        // on a key point ending it.
        if (a->Curve != 0 && a->Curve == b->Curve)
            out[k] = a->Curve;
        else if (a->Curve != 0 && ends(a->Curve, b->KeyPoint))
            out[k] = a->Curve;
        else if (b->Curve != 0 && ends(b->Curve, a->KeyPoint))
            out[k] = b->Curve;
    }
    out[4] = e.OwnerType == MesherRegions ? -e.Owner : e.Owner;
    return 1;
}

// Zero counts as success; on failure the negative value is still stored in out.
int KeyPointOfPoint(int32_t* out, int, int, const float* point)
{
    *out = MesherFindOrAddKeyPoint(point);
    return *out >= 0 ? 1 : 0;
}

int MesherQuickSort(int count)
{
    // Keeps the sort inside the allocated array; entries beyond SortCapacity are ignored without
    // an error.
    if (count > MesherWorkBlock.SortCapacity)
        count = MesherWorkBlock.SortCapacity;
    if (count < 2 || !MesherWorkBlock.MesherSortArray)
        return 1;
    SortRange(MesherWorkBlock.MesherSortArray, 0, count - 1);
    return 1;
}
