// Mesher surfaces: the point and derivatives of a rational B-spline surface, its parameter
// normalisation, the projection of boundary nodes into its parameters, and the choice of the
// flattening that carries a region into the plane where it is meshed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/automatic/Mesher.h"

namespace {

// Kept apart from the live table so that ResetMesherFlatten can restore both entries after a
// caller has replaced them.
constexpr MesherFlattenTable DefaultFlatten = {FlattenUniform, FlattenDistorted};

// The gate for every routine that reads the knots or points. Requiring more control points than
// the degree guarantees at least one knot span, so SpanIn never returns a negative index.
int SurfaceUsable(const MesherSurfaceGeometry* s)
{
    return s && s->Kind == MesherSurfaceBSpline && s->DegreeU >= 1 && s->DegreeV >= 1
           && s->CountU > s->DegreeU && s->CountV > s->DegreeV && s->KnotsU && s->KnotsV
           && s->Points;
}

int SpanIn(const float* knots, int degree, int count, double u)
{
    const int spans = count - degree;
    for (int j = 0; j < spans; ++j)
        if (double(knots[degree + 1 + j]) >= u)
            return j;
    // A u past the last knot is evaluated in the last span instead of running off the array.
    return spans - 1;
}

double Dot(const float* a, const float* b)
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

// One point of the search grid, used as a starting guess for NewtonTry. N has to pass through
// NormalizeSurfaceParams before it can serve as own parameters.
struct Sample {
    float P[3];
    float N[2]; // normalized parameters
};

// One Newton try from own parameters (u, v) toward the point x: 1 when it succeeds. On
// failure the parameters go back to the start when the distance grew, else stay where it ended.
int NewtonTry(const MesherSurfaceGeometry* s, const float* x, double bound, float* uv)
{
    const float start[2] = {uv[0], uv[1]};
    double first = -1.0, d = 0.0;
    // Eight evaluations but at most seven moves: the eighth only tests the distance, so uv and d
    // describe the same point when the loop is left.
    for (int step = 1; step <= 8; ++step) {
        float p[3], pu[3], pv[3], puv[3], puu[3], pvv[3];
        EvalMesherSurface(s, 0, uv[0], uv[1], p, pu, pv, puv, puu, pvv);
        float r[3];
        VecCombine(r, p, x, 1.0, -1.0, 3);
        d = Dot(r, r);
        if (step == 1)
            first = d;
        // Both d and bound are squared distances. The last evaluation accepts 1000 times the
        // bound, which is about 32 times the distance.
        if (d < bound || (step == 8 && d < 1000.0 * bound))
            return 1;
        if (step == 8)
            break;
        const double gu = Dot(r, pu), gv = Dot(r, pv);
        // With half the squared distance as the function to minimise, gu and gv are its gradient
        // and huu, hvv, huv its full Hessian, including the curvature terms from the second
        // derivatives.
        const double huu = Dot(pu, pu) + Dot(r, puu), hvv = Dot(pv, pv) + Dot(r, pvv);
        const double huv = Dot(pu, pv) + Dot(r, puv);
        const double det = huu * hvv - huv * huv;
        // A nearly singular Hessian gives no usable step, so the try ends before the division.
        if (std::fabs(det) < 1e-16)
            break;
        // Cramer's rule for the 2 by 2 system, subtracted because the step goes against the
        // gradient.
        double u = uv[0] - (hvv * gu - huv * gv) / det;
        double v = uv[1] - (huu * gv - huv * gu) / det;
        // Steps are held inside the surface's bounds. The min and max are needed because
        // std::clamp requires its limits in ascending order.
        u = std::clamp(u, double(std::min(s->UMin, s->UMax)), double(std::max(s->UMin, s->UMax)));
        v = std::clamp(v, double(std::min(s->VMin, s->VMax)), double(std::max(s->VMin, s->VMax)));
        uv[0] = float(u);
        uv[1] = float(v);
    }
    if (d > first) {
        uv[0] = start[0];
        uv[1] = start[1];
    }
    return 0;
}

// The samples ordered by squared distance to x, nearest first.
void Nearest(const std::vector<Sample>& samples, const float* x, std::vector<int>* order)
{
    std::vector<float> dist(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        VecDistanceSquared(&dist[i], samples[i].P, x, 3);
    order->resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        (*order)[i] = int(i);
    // The stable sort keeps grid order among equal distances, so the same node always tries its
    // samples in the same order.
    std::stable_sort(order->begin(), order->end(), [&](int a, int b) { return dist[a] < dist[b]; });
}

int Sheet(const MesherSurfaceGeometry* s, const float* a, const float* b)
{
    if (s->ClosedU && std::fabs(a[0] - b[0]) > 0.4f)
        return 0;
    if (s->ClosedV && std::fabs(a[1] - b[1]) > 0.4f)
        return 0;
    return 1;
}

} // namespace

// MapMeshRegion calls the flattenings through this table, so replacing an entry redirects that
// step.
MesherFlattenTable MesherFlatten = DefaultFlatten;

void ResetMesherFlatten()
{
    MesherFlatten = DefaultFlatten;
}

// Surface numbers start at 1. A non-null result can still have kind 0, when its data failed to
// load, so users must still test the geometry.
const MesherSurfaceGeometry* MesherSurfaceOf(int n)
{
    if (!MesherEntityExists(MesherSurfaces, n))
        return nullptr;
    return MesherTables.Surfaces[n].Geometry;
}

// Evaluates the point and its derivatives up to second order; any output may be null. An unusable
// surface leaves the outputs unwritten and the result is 1 either way, so callers check the
// surface beforehand.
int EvalMesherSurface(const MesherSurfaceGeometry* s, int normalized, double u, double v, float* p,
                      float* pu, float* pv, float* puv, float* puu, float* pvv)
{
    if (!SurfaceUsable(s))
        return 1;
    const int dp = s->DegreeU, dq = s->DegreeV, nu = s->CountU;
    if (normalized) {
        // The valid domain of a B-spline runs from knot[degree] to knot[count], so 0 and 1 map to
        // those two knots.
        u = (1.0 - u) * s->KnotsU[dp] + u * s->KnotsU[s->CountU];
        v = (1.0 - v) * s->KnotsV[dq] + v * s->KnotsV[s->CountV];
    }
    const int j = SpanIn(s->KnotsU, dp, s->CountU, u);
    const int k = SpanIn(s->KnotsV, dq, s->CountV, v);
    // Rows are the basis values, first and second derivatives; 16 columns hold the functions of a
    // degree up to 15, and pa and qa keep the loops inside them.
    double bu[3][16] = {}, bv[3][16] = {};
    const int pa = dp < 15 ? dp : 15, qa = dq < 15 ? dq : 15;
    for (int a = 0; a <= pa; ++a) {
        // Only the dp + 1 functions j to j + dp are nonzero on span j, so nothing else needs
        // evaluating.
        SplineBasis(&bu[0][a], j + a, dp + 1, 1.0, u, s->KnotsU, 0, dp + j, 0);
        SplineBasisDerivative(&bu[1][a], j + a, dp + 1, 1.0, u, s->KnotsU, 0, dp + j, 0);
        SplineBasisSecondDerivative(&bu[2][a], j + a, dp + 1, 1.0, u, s->KnotsU, 0, dp + j, 0);
    }
    for (int b = 0; b <= qa; ++b) {
        SplineBasis(&bv[0][b], k + b, dq + 1, 1.0, v, s->KnotsV, 0, dq + k, 0);
        SplineBasisDerivative(&bv[1][b], k + b, dq + 1, 1.0, v, s->KnotsV, 0, dq + k, 0);
        SplineBasisSecondDerivative(&bv[2][b], k + b, dq + 1, 1.0, v, s->KnotsV, 0, dq + k, 0);
    }
    // Weighted sums: 0 point, 1 d/du, 2 d/dv, 3 d2/dudv, 4 d2/du2, 5 d2/dv2; [3] the weight.
    double sum[6][4] = {};
    // Derivative order in u and v of each of the six sums; they pick the rows of bu and bv.
    const int du[6] = {0, 1, 0, 1, 2, 0}, dv[6] = {0, 0, 1, 1, 0, 2};
    for (int a = 0; a <= pa; ++a)
        for (int b = 0; b <= qa; ++b) {
            // Control points take four floats each, with the u index running fastest. With nu = 5,
            // u index 2 and v index 1, the point starts at float 4 * (2 + 5) = 28.
            const float* cp = s->Points + 4 * ((j + a) + (k + b) * nu);
            // Coordinates are stored without their weight, so it is multiplied in here.
            const double w = s->Rational ? cp[3] : 1.0;
            for (int m = 0; m < 6; ++m) {
                const double f = bu[du[m]][a] * bv[dv[m]][b];
                for (int c = 0; c < 3; ++c)
                    sum[m][c] += f * w * cp[c];
                sum[m][3] += f * w;
            }
        }
    double r[6][3];
    const double W = sum[0][3];
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 6; ++m)
            r[m][c] = sum[m][c];
    // With a vanishing total weight the division is skipped and the plain sums are returned.
    if (std::fabs(W) >= 1e-16) {
        const double Wu = sum[1][3], Wv = sum[2][3], Wuv = sum[3][3], Wuu = sum[4][3],
                     Wvv = sum[5][3];
        for (int c = 0; c < 3; ++c) {
            // Quotient rule on S = A / W: each derivative of A has the terms with lower
            // derivatives of S removed before dividing. P, Pu and Pv must therefore come before
            // the second derivatives that use them.
            const double P = sum[0][c] / W;
            const double Pu = (sum[1][c] - Wu * P) / W;
            const double Pv = (sum[2][c] - Wv * P) / W;
            r[0][c] = P;
            r[1][c] = Pu;
            r[2][c] = Pv;
            r[3][c] = (sum[3][c] - Wuv * P - Wv * Pu - Wu * Pv) / W;
            r[4][c] = (sum[4][c] - Wuu * P - 2.0 * Wu * Pu) / W;
            r[5][c] = (sum[5][c] - Wvv * P - 2.0 * Wv * Pv) / W;
        }
    }
    float* outs[6] = {p, pu, pv, puv, puu, pvv};
    for (int m = 0; m < 6; ++m)
        if (outs[m])
            for (int c = 0; c < 3; ++c)
                outs[m][c] = float(r[m][c]);
    return 1;
}

// Direction 1 turns normalized parameters into own ones over the knot domain; any other direction
// divides by the UMin to UMax and VMin to VMax bounds. The two undo each other when those ranges
// agree. Both inputs are read before writing, so in and out may be the same array.
int NormalizeSurfaceParams(float* out, const float* in, int direction, const MesherSurfaceGeometry* s)
{
    if (!SurfaceUsable(s))
        return 0;
    if (direction == 1) {
        const double u = in[0], v = in[1];
        out[0] = float((1.0 - u) * s->KnotsU[s->DegreeU] + u * s->KnotsU[s->CountU]);
        out[1] = float((1.0 - v) * s->KnotsV[s->DegreeV] + v * s->KnotsV[s->CountV]);
        return 1;
    }
    double du = double(s->UMax) - s->UMin, dv = double(s->VMax) - s->VMin;
    // A range of zero width is divided by 1 instead, which keeps the result finite.
    if (std::fabs(du) < 1e-16)
        du = 1.0;
    if (std::fabs(dv) < 1e-16)
        dv = 1.0;
    const float u = in[0], v = in[1];
    out[0] = float((u - s->UMin) / du);
    out[1] = float((v - s->VMin) / dv);
    return 1;
}

// Lengths 0 to 3 are the edges taken round the parameter square; 4 is the middle line along u and
// 5 the one along v. Each is the sum of 40 chords, so it slightly underestimates a curved line.
int SurfaceLineLengths(double* lengths, const MesherSurfaceGeometry* s)
{
    for (int i = 0; i < 6; ++i)
        lengths[i] = 0.0;
    if (!SurfaceUsable(s))
        return 0;
    const double from[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}, {0.5, 0}};
    const double dir[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int l = 0; l < 6; ++l) {
        float prev[3], next[3], d;
        EvalMesherSurface(s, 1, from[l][0], from[l][1], prev, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
        double sum = 0.0;
        for (int k = 1; k <= 40; ++k) {
            // Computed from k rather than accumulated, so rounding does not build up along the
            // line.
            const double f = 0.025 * k;
            EvalMesherSurface(s, 1, from[l][0] + f * dir[l][0], from[l][1] + f * dir[l][1], next,
                              nullptr, nullptr, nullptr, nullptr, nullptr);
            VecDistanceSquared(&d, prev, next, 3);
            sum += std::sqrt(double(d));
            VecCopy(prev, next, 3);
        }
        lengths[l] = sum;
    }
    return 1;
}

// Compares each edge with the middle line in the same direction: edges 0 and 2 with length 4,
// edges 1 and 3 with length 5. An edge of 1 against a middle of 5 gives 0.2 and asks for the
// distorted flattening, as does an edge collapsed to a point.
int NeedsDistortedFlattening(const double* lengths)
{
    for (int k = 0; k < 4; ++k) {
        const double mid = lengths[4 + k % 2];
        if (mid <= 1e-30)
            return 1;
        const double ratio = lengths[k] / mid;
        if (ratio < 0.25 || ratio > 4.0)
            return 1;
    }
    return 0;
}

// Replaces X and Y of each listed node with its own surface parameters and leaves Z alone. The
// space position is overwritten, so a second call on the same nodes would read parameters as
// coordinates.
int ProjectNodesToSurface(int count, const int32_t* nodes, double size, const MesherSurfaceGeometry* s)
{
    if (!SurfaceUsable(s) || count <= 0 || !nodes)
        return 1;
    // Samples sit at the centres of a 20 by 20 grid, 0.025 to 0.975, so no starting guess lies on
    // an edge or seam.
    std::vector<Sample> samples(400);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            Sample& m = samples[std::size_t(i * 20 + j)];
            m.N[0] = float(0.025 + 0.05 * i);
            m.N[1] = float(0.025 + 0.05 * j);
            EvalMesherSurface(s, 1, m.N[0], m.N[1], m.P, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    const double bound = (0.002 * size) * (0.002 * size);
    auto node = [&](int i) -> MesherNodeRecord* {
        const int n = nodes[i];
        if (n < 1 || n > MesherTables.Nodes.Capacity || !MesherTables.Nodes[n].InUse)
            return nullptr;
        return &MesherTables.Nodes[n];
    };
    // Normalized parameters given to each list entry.
    std::vector<float> given(std::size_t(2 * count), 0.0f);
    std::vector<int> order;
    int previous = -1; // list position of the previous in-use node
    for (int i = 0; i < count; ++i) {
        MesherNodeRecord* r = node(i);
        if (!r)
            continue;
        const float x[3] = {r->X, r->Y, r->Z};
        Nearest(samples, x, &order);
        float accepted[2], lastOk[2];
        int haveAccepted = 0, haveOk = 0;
        // Further samples are tried when Newton fails or lands across the seam from the previous
        // node. The first node has no neighbour and takes the first success.
        for (int t = 0; t < 8 && !haveAccepted; ++t) {
            float uv[2];
            NormalizeSurfaceParams(uv, samples[std::size_t(order[std::size_t(t)])].N, 1, s);
            if (!NewtonTry(s, x, bound, uv))
                continue;
            VecCopy(lastOk, uv, 2);
            haveOk = 1;
            float n[2] = {0.0f, 0.0f};
            NormalizeSurfaceParams(n, uv, 0, s);
            if (previous < 0 || Sheet(s, n, &given[std::size_t(2 * previous)])) {
                VecCopy(accepted, uv, 2);
                haveAccepted = 1;
            }
        }
        // Without a match on the previous node's sheet, the last converged result is used; without
        // any convergence, the nearest sample itself.
        if (!haveAccepted) {
            if (haveOk)
                VecCopy(accepted, lastOk, 2);
            else
                NormalizeSurfaceParams(accepted, samples[std::size_t(order[0])].N, 1, s);
        }
        r->X = accepted[0];
        r->Y = accepted[1];
        NormalizeSurfaceParams(&given[std::size_t(2 * i)], accepted, 0, s);
        previous = i;
    }
    // Sheet can only fail in a closed direction, so an open surface has nothing to correct.
    if (!s->ClosedU && !s->ClosedV)
        return 1;
    // Second pass: the nodes before the first change of contour are checked backwards against
    // the node that follows them, so that a contour's head lies on the sheet of its followers.
    int head = -1, j = count;
    for (int i = 0; i < count; ++i) {
        if (!node(i))
            continue;
        if (head < 0) {
            head = i;
            continue;
        }
        const MesherNodeRecord* before = i > 0 ? node(i - 1) : nullptr;
        if (before && node(i)->Contour != before->Contour) {
            j = i;
            break;
        }
    }
    // Starts one before the last node of the first contour, whose follower would belong to the
    // next contour. With contours 1 1 1 2, j is 3 and the pass visits entries 1 and 0.
    for (int i = j - 2; i >= 0; --i) {
        MesherNodeRecord* r = node(i);
        if (!r)
            continue;
        int follower = -1;
        for (int k = i + 1; k < count; ++k)
            if (node(k)) {
                follower = k;
                break;
            }
        if (follower < 0 || Sheet(s, &given[std::size_t(2 * i)], &given[std::size_t(2 * follower)]))
            continue;
        float x[3];
        // The node now holds parameters, so its space point is recovered from the surface before
        // searching again.
        EvalMesherSurface(s, 0, r->X, r->Y, x, nullptr, nullptr, nullptr, nullptr, nullptr);
        Nearest(samples, x, &order);
        float uv[2] = {r->X, r->Y};
        int taken = 0;
        for (int t = 0; t < 8 && !taken; ++t) {
            NormalizeSurfaceParams(uv, samples[std::size_t(order[std::size_t(t)])].N, 1, s);
            if (!NewtonTry(s, x, bound, uv))
                continue;
            float n[2] = {0.0f, 0.0f};
            NormalizeSurfaceParams(n, uv, 0, s);
            if (Sheet(s, n, &given[std::size_t(2 * follower)]))
                taken = 1;
        }
        r->X = uv[0];
        r->Y = uv[1];
        // Updated at once, because the node before this one is compared with the corrected value.
        NormalizeSurfaceParams(&given[std::size_t(2 * i)], uv, 0, s);
    }
    return 1;
}

// The lengths depend on the surface alone, so every phase of a region picks the same flattening.
int MapMeshRegion(int phase, int region, int count, const int32_t* nodes, double size,
                  const MesherSurfaceGeometry* s)
{
    if (!SurfaceUsable(s))
        return 0;
    double lengths[6];
    SurfaceLineLengths(lengths, s);
    // Projection comes before the flattening, which then finds surface parameters in the nodes' X
    // and Y.
    if (phase == 1)
        ProjectNodesToSurface(count, nodes, size, s);
    if (NeedsDistortedFlattening(lengths))
        return MesherFlatten.Distorted(phase, region, count, nodes, lengths, s);
    return MesherFlatten.Uniform(phase, region, count, nodes, lengths, s);
}
