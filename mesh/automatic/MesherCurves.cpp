// Mesher curves: B-spline basis functions, the point of a line, arc or rational B-spline curve
// (carried onto a surface when it lies on one), lengths by 4-point Gauss-Legendre quadrature,
// the parameter at an arc length, the turning angle, chaining and reversal.
#include <cmath>
#include <utility>

#include "mesh/automatic/Mesher.h"

namespace {

// Abscissae and weights for the interval -1 to 1. The weights add up to 2, so the integrators
// below scale each sample by half the interval width.
constexpr double GaussPoints[4] = {-0.8611363115, -0.3399810435, 0.3399810435, 0.8611363115};
constexpr double GaussWeights[4] = {0.3478548451, 0.6521451548, 0.6521451548, 0.3478548451};

// N(i, k)(u) with the order-1 function non-zero only on span j; value, first and second
// derivative by differentiating the recursion.
double Basis(int i, int k, double u, const float* t, int j)
{
    // The order-1 function is chosen by span index, not by comparing u with the knots. At a knot
    // shared by two spans the caller's j therefore decides which side is evaluated, and the end of
    // the last span still gets non-zero values.
    if (k <= 1)
        return i == j ? 1.0 : 0.0;
    double s = 0.0;
    // k is the order (degree + 1), so N(i, k) spans knots t[i] to t[i + k]. With repeated knots a
    // difference becomes zero; its term is then dropped, the usual 0/0 = 0 convention.
    const double d1 = double(t[i + k - 1]) - t[i];
    const double d2 = double(t[i + k]) - t[i + 1];
    if (std::fabs(d1) >= 1e-16)
        s += (u - t[i]) / d1 * Basis(i, k - 1, u, t, j);
    if (std::fabs(d2) >= 1e-16)
        s += (double(t[i + k]) - u) / d2 * Basis(i + 1, k - 1, u, t, j);
    return s;
}

// Product rule on the recursion in Basis: the factor (u - t[i]) / d1 contributes N / d1 plus the
// factor times N'. The falling factor of the second term has slope -1 / d2, hence the minus sign.
double BasisD1(int i, int k, double u, const float* t, int j)
{
    if (k <= 1)
        return 0.0;
    double s = 0.0;
    const double d1 = double(t[i + k - 1]) - t[i];
    const double d2 = double(t[i + k]) - t[i + 1];
    if (std::fabs(d1) >= 1e-16)
        s += (Basis(i, k - 1, u, t, j) + (u - t[i]) * BasisD1(i, k - 1, u, t, j)) / d1;
    if (std::fabs(d2) >= 1e-16)
        s += (-Basis(i + 1, k - 1, u, t, j) + (double(t[i + k]) - u) * BasisD1(i + 1, k - 1, u, t, j))
             / d2;
    return s;
}

// Differentiates BasisD1 once more, which doubles the first-derivative term. Orders 1 and 2 are
// constant or linear in u, so their second derivative is zero and the recursion can stop there.
double BasisD2(int i, int k, double u, const float* t, int j)
{
    if (k <= 2)
        return 0.0;
    double s = 0.0;
    const double d1 = double(t[i + k - 1]) - t[i];
    const double d2 = double(t[i + k]) - t[i + 1];
    if (std::fabs(d1) >= 1e-16)
        s += (2.0 * BasisD1(i, k - 1, u, t, j) + (u - t[i]) * BasisD2(i, k - 1, u, t, j)) / d1;
    if (std::fabs(d2) >= 1e-16)
        s += (-2.0 * BasisD1(i + 1, k - 1, u, t, j)
              + (double(t[i + k]) - u) * BasisD2(i + 1, k - 1, u, t, j))
             / d2;
    return s;
}

// Gate for every spline routine here: at least one span and both arrays present. SpanLengths is
// not covered, so ComputeSpanLengths and ParamAtLength test it themselves.
int SplineUsable(const MesherCurveGeometry* g)
{
    return g && g->Kind == MesherCurveSpline && g->Degree >= 1 && g->ControlCount > g->Degree
           && g->Knots && g->Points;
}

double Magnitude(const float* v)
{
    return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}

// Carries a point of a surface's parameter plane (and its derivative) onto the surface.
void OntoSurface(int surface, float* p, float* d)
{
    // p[0] and p[1] are read as the surface's u and v. Without a B-spline surface, p and d stay as
    // they were.
    const MesherSurfaceGeometry* s = MesherSurfaceOf(surface);
    if (!s || s->Kind != MesherSurfaceBSpline)
        return;
    float q[3], su[3], sv[3];
    EvalMesherSurface(s, 0, p[0], p[1], q, d ? su : nullptr, d ? sv : nullptr, nullptr, nullptr,
                      nullptr);
    // Chain rule: the space tangent is du times the surface's u derivative plus dv times its v
    // derivative. The two components are saved first because d is overwritten in the loop.
    if (d) {
        const double dx = d[0], dy = d[1];
        for (int i = 0; i < 3; ++i)
            d[i] = float(dx * su[i] + dy * sv[i]);
    }
    for (int i = 0; i < 3; ++i)
        p[i] = q[i];
}

// The angle rule of the span lengths: trunc(angle / 9 + 0.5) intervals, at least 1; on a
// B-spline surface at least its span counts, then at most 20.
int IntervalCount(const float* a, const float* m, const float* b, int surface)
{
    // The angle between the chords a-m and m-b measures how strongly the piece bends. An angle of
    // 40 gives trunc(4.94) = 4 intervals; a straight piece gives 0, raised to 1.
    float c1[3], c2[3], angle;
    VecCombine(c1, m, a, 1.0, -1.0, 3);
    VecCombine(c2, b, m, 1.0, -1.0, 3);
    VecAngle(&angle, c1, c2, 3);
    int n = int(angle / 9.0 + 0.5);
    if (n < 1)
        n = 1;
    const MesherSurfaceGeometry* s = surface > 0 ? MesherSurfaceOf(surface) : nullptr;
    // A curve that looks straight from three points may still cross many surface spans. With
    // CountU 12 and DegreeU 3, n is raised to at least 9.
    if (s && s->Kind == MesherSurfaceBSpline) {
        if (n < s->CountU - s->DegreeU)
            n = s->CountU - s->DegreeU;
        if (n < s->CountV - s->DegreeV)
            n = s->CountV - s->DegreeV;
        if (n > 20)
            n = 20;
    }
    return n;
}

// Counts zero-width spans from repeated interior knots too: 7 control points of degree 3 give 4
// spans.
int SpanCount(const MesherCurveGeometry* g) { return g->ControlCount - g->Degree; }

// The span (0-based) of own parameter u: the first whose upper knot is not below u.
int SpanOf(const MesherCurveGeometry* g, double u)
{
    // At an interior knot the span on its left is taken, and zero-width spans after it are passed
    // over. A u beyond the last knot falls back to the last span.
    const int spans = SpanCount(g);
    for (int j = 0; j < spans; ++j)
        if (double(g->Knots[g->Degree + 1 + j]) >= u)
            return j;
    return spans - 1;
}

} // namespace

// Adds c times the basis value to *sum without clearing it, so the caller must start the sum at
// zero. `first` shifts the function index and `offset` the span index; k is the order.
int SplineBasis(double* sum, int i, int k, double c, double u, const float* knots, int first,
                int j, int offset)
{
    *sum += c * Basis(i + first, k, u, knots, j + offset);
    return 1;
}

int SplineBasisDerivative(double* sum, int i, int k, double c, double u, const float* knots,
                          int first, int j, int offset)
{
    *sum += c * BasisD1(i + first, k, u, knots, j + offset);
    return 1;
}

int SplineBasisSecondDerivative(double* sum, int i, int k, double c, double u,
                                const float* knots, int first, int j, int offset)
{
    *sum += c * BasisD2(i + first, k, u, knots, j + offset);
    return 1;
}

// t is a knot value here, not a fraction, and span is 0-based. The caller names the span, so a
// value at a span's end is taken from that span. Each of p, d1 and d2 may be null.
int EvalNurbsCurve(const MesherCurveGeometry* g, int mode, double t, int span, float* p, float* d1,
                   float* d2)
{
    if (!SplineUsable(g))
        return 0;
    const int deg = g->Degree;
    // Out-of-range spans are clamped so that the control point index span + a stays below
    // ControlCount.
    if (span < 0)
        span = 0;
    if (span > SpanCount(g) - 1)
        span = SpanCount(g) - 1;
    double pw[3] = {0, 0, 0}, pw1[3] = {0, 0, 0}, pw2[3] = {0, 0, 0}, w = 0, w1 = 0, w2 = 0;
    // Only the Degree + 1 functions starting at index `span` are non-zero on this span, so only
    // those control points are visited.
    for (int a = 0; a <= deg; ++a) {
        const int idx = span + a;
        const float* cp = g->Points + 4 * idx;
        // Control points are stored unweighted, so the weight is multiplied in here. For a
        // polynomial curve it is 1 and the stored w is ignored.
        const double wt = g->Rational ? cp[3] : 1.0;
        double n0 = 0, n1 = 0, n2 = 0;
        SplineBasis(&n0, idx, deg + 1, 1.0, t, g->Knots, 0, deg + span, 0);
        SplineBasisDerivative(&n1, idx, deg + 1, 1.0, t, g->Knots, 0, deg + span, 0);
        if (d2)
            SplineBasisSecondDerivative(&n2, idx, deg + 1, 1.0, t, g->Knots, 0, deg + span, 0);
        for (int c = 0; c < 3; ++c) {
            pw[c] += n0 * wt * cp[c];
            pw1[c] += n1 * wt * cp[c];
            pw2[c] += n2 * wt * cp[c];
        }
        w += n0 * wt;
        w1 += n1 * wt;
        w2 += n2 * wt;
    }
    double q[3], q1[3], q2[3];
    for (int c = 0; c < 3; ++c) {
        q[c] = pw[c], q1[c] = pw1[c], q2[c] = pw2[c];
        // Quotient rule for C = P / w: C' = (P' - w'C) / w and C'' = (P'' - 2w'C' - w''C) / w.
        // Each line uses the result of the one before, so their order matters. A weight sum near
        // zero leaves the undivided sums.
        if (g->Rational && std::fabs(w) >= 1e-16) {
            q[c] = pw[c] / w;
            q1[c] = (pw1[c] - w1 * q[c]) / w;
            q2[c] = (pw2[c] - 2.0 * w1 * q1[c] - w2 * q[c]) / w;
        }
    }
    float pf[3], df[3];
    for (int c = 0; c < 3; ++c) {
        pf[c] = float(q[c]);
        df[c] = float(q1[c]);
    }
    // A negative mode asks for the curve in its own coordinates, without the step onto the
    // surface.
    if (g->Surface > 0 && mode >= 0)
        OntoSurface(g->Surface, pf, df);
    if (p)
        VecCopy(p, pf, 3);
    if (d1)
        VecCopy(d1, df, 3);
    if (d2)
        for (int c = 0; c < 3; ++c)
            d2[c] = float(q2[c]);
    return 1;
}

// With a non-zero mode t is a fraction from 0 to 1; with mode 0 it is an arc's angle or a spline's
// knot value. A line takes a fraction in either case. The tangent is written only for a line on a
// B-spline surface.
int EvalMesherCurve(const MesherCurveGeometry* g, int mode, double t, float* p, float* tangent,
                    int)
{
    if (!g)
        return 0;
    switch (g->Kind) {
    case MesherCurveLine: {
        float q[3];
        VecCombine(q, g->Start, g->End, 1.0 - t, t, 3);
        const MesherSurfaceGeometry* s = g->Surface > 0 ? MesherSurfaceOf(g->Surface) : nullptr;
        if (s && mode >= 0 && s->Kind == MesherSurfaceBSpline) {
            float d[3];
            // In the parameter plane the line's derivative is constant, End - Start; OntoSurface
            // turns it into the space tangent at q.
            VecCombine(d, g->End, g->Start, 1.0, -1.0, 3);
            OntoSurface(g->Surface, q, tangent ? d : nullptr);
            if (tangent)
                VecCopy(tangent, d, 3);
        }
        VecCopy(p, q, 3);
        return 1;
    }
    case MesherCurveArc: {
        const double a = mode != 0 ? (1.0 - t) * g->StartAngle + t * g->EndAngle : t;
        const double c = std::cos(a), s = std::sin(a);
        for (int i = 0; i < 3; ++i)
            p[i] = float(g->Centre[i] + g->Radius * (c * g->FirstAxis[i] + s * g->SecondAxis[i]));
        return 1;
    }
    case MesherCurveSpline: {
        if (!SplineUsable(g))
            return 0;
        const double u = mode != 0 ? (1.0 - t) * g->Knots[g->Degree] + t * g->Knots[g->ControlCount]
                                   : t;
        return EvalNurbsCurve(g, mode, u, SpanOf(g, u), p, nullptr, nullptr);
    }
    default: return 0; // a curve without a kind is left alone
    }
}

// Span is 1-based here, while t0 and t1 are knot values. They may be given in either order, since
// the sum's absolute value is returned.
int SplineSpanLength(float* length, int span, double t0, double t1, const MesherCurveGeometry* g)
{
    *length = 0.0f;
    if (!SplineUsable(g) || span < 1 || span > SpanCount(g))
        return 0;
    // Every sample is evaluated with this fixed span, so values at t0 and t1 never come from a
    // neighbouring span.
    const int j = span - 1;
    float a[3], b[3], m[3];
    EvalNurbsCurve(g, 1, t0, j, a, nullptr, nullptr);
    EvalNurbsCurve(g, 1, t1, j, b, nullptr, nullptr);
    EvalNurbsCurve(g, 1, 0.5 * (t0 + t1), j, m, nullptr, nullptr);
    const int n = IntervalCount(a, m, b, g->Surface);
    // The speed is integrated over n equal intervals; a sample lies at the interval's middle plus
    // half its width times the Gauss abscissa.
    const double h = (t1 - t0) / n;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const double mid = t0 + (k + 0.5) * h;
        for (int q = 0; q < 4; ++q) {
            float d[3];
            EvalNurbsCurve(g, 1, mid + 0.5 * h * GaussPoints[q], j, nullptr, d, nullptr);
            sum += 0.5 * h * GaussWeights[q] * Magnitude(d);
        }
    }
    *length = float(std::fabs(sum));
    return 1;
}

int LineSegmentLength(float* length, double t0, double t1, const MesherCurveGeometry* g)
{
    *length = 0.0f;
    if (!g || g->Kind == 0)
        return 0;
    float a[3], b[3];
    const MesherSurfaceGeometry* s = g->Surface > 0 ? MesherSurfaceOf(g->Surface) : nullptr;
    // Apart from a line on a B-spline surface, the distance between the two end points is taken as
    // the length. The quadrature below needs the tangent that EvalMesherCurve supplies just for
    // that remaining case.
    if (g->Kind != MesherCurveLine || !s || s->Kind != MesherSurfaceBSpline) {
        EvalMesherCurve(g, 1, t0, a, nullptr, 0);
        EvalMesherCurve(g, 1, t1, b, nullptr, 0);
        VecDistance(length, a, b, 3);
        if (*length <= 1e-16f)
            *length = 0.0f;
        return 1;
    }
    float m[3], d[3];
    EvalMesherCurve(g, 1, t0, a, d, 0);
    EvalMesherCurve(g, 1, t1, b, d, 0);
    EvalMesherCurve(g, 1, 0.5 * (t0 + t1), m, d, 0);
    const int n = IntervalCount(a, m, b, g->Surface);
    const double h = (t1 - t0) / n;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const double mid = t0 + (k + 0.5) * h;
        for (int q = 0; q < 4; ++q) {
            EvalMesherCurve(g, 1, mid + 0.5 * h * GaussPoints[q], m, d, 0);
            sum += 0.5 * h * GaussWeights[q] * Magnitude(d);
        }
    }
    *length = float(std::fabs(sum));
    return 1;
}

// Lines and splines return their stored Length, so it must be up to date; an arc's is computed
// from radius and angles. Null or another kind gives 0, still with return value 1.
int MesherCurveLength(float* length, const MesherCurveGeometry* g)
{
    *length = 0.0f;
    if (!g)
        return 1;
    if (g->Kind == MesherCurveLine || g->Kind == MesherCurveSpline)
        *length = g->Length;
    else if (g->Kind == MesherCurveArc)
        *length = std::fabs(g->Radius * (g->EndAngle - g->StartAngle));
    return 1;
}

int FullSpanLength(float* length, int span, const MesherCurveGeometry* g)
{
    *length = 0.0f;
    if (!SplineUsable(g) || span < 1 || span > SpanCount(g))
        return 1;
    // Span 1 starts at Knots[Degree]: for degree 3 it runs from Knots[3] to Knots[4].
    const int p = g->Degree;
    SplineSpanLength(length, span, g->Knots[p + span - 1], g->Knots[p + span], g);
    return 1;
}

// SpanLengths needs one entry more than there are spans. Knots, points and Surface must be set
// beforehand, because the lengths are measured on the surface when the curve lies on one.
int ComputeSpanLengths(MesherCurveGeometry* g)
{
    if (!SplineUsable(g) || !g->SpanLengths)
        return 0;
    const int spans = SpanCount(g);
    g->SpanLengths[0] = 0.0f;
    for (int i = 1; i <= spans; ++i) {
        float l;
        FullSpanLength(&l, i, g);
        g->SpanLengths[i] = g->SpanLengths[i - 1] + l;
    }
    g->Length = g->SpanLengths[spans];
    return 1;
}

// Looks for the u whose length from u0 equals target, starting from the caller's estimate in *u.
// It stops within 1e-5 of the total length or after ten steps, and returns 1 either way.
int RefineSplineParam(float* u, int span, double target, double u0, double u1, double total,
                      const MesherCurveGeometry* g)
{
    const double lo = u0 < u1 ? u0 : u1, hi = u0 < u1 ? u1 : u0;
    for (int it = 0; it < 10; ++it) {
        float len;
        SplineSpanLength(&len, span, u0, *u, g);
        if (std::fabs(len - target) <= 1e-5 * total)
            break;
        float d[3];
        EvalNurbsCurve(g, 1, *u, span - 1, nullptr, d, nullptr);
        const double m = Magnitude(d);
        if (m <= 1e-32)
            break;
        // Half a Newton step, as the speed m is the derivative of length by u. With *u = 0.8, a
        // length 1 too long and m = 2, the next value is 0.8 - 0.25 = 0.55.
        double next = *u - 0.5 * (len - target) / m;
        // The step stays inside the span it refines.
        next = next < lo ? lo : next > hi ? hi : next;
        *u = float(next);
    }
    return 1;
}

// Same damped iteration as RefineSplineParam, but on the fraction t measured from the line's start
// and kept within 0 to 1.
int RefineLineParam(float* t, double target, double total, const MesherCurveGeometry* g)
{
    for (int it = 0; it < 10; ++it) {
        float len;
        LineSegmentLength(&len, 0.0, *t, g);
        if (std::fabs(len - target) <= 1e-5 * total)
            break;
        // d starts at zero because EvalMesherCurve may leave the tangent unwritten; the magnitude
        // test then ends the loop with *t unchanged.
        float p[3], d[3] = {0, 0, 0};
        EvalMesherCurve(g, 1, *t, p, d, 0);
        const double m = Magnitude(d);
        if (m <= 1e-32)
            break;
        double next = *t - 0.5 * (len - target) / m;
        next = next < 0.0 ? 0.0 : next > 1.0 ? 1.0 : next;
        *t = float(next);
    }
    return 1;
}

// Returns a fraction from 0 to 1 of the parameter range for lengths within the curve, ready for
// EvalMesherCurve with a non-zero mode. A length of about zero gives t = 0 with return value 0, so
// that result alone does not mean an unusable curve.
int ParamAtLength(float* t, double s, const MesherCurveGeometry* g)
{
    *t = 0.0f;
    if (std::fabs(s) < 1e-16 || !g)
        return 0;
    switch (g->Kind) {
    case MesherCurveLine:
        if (g->Length > 0.0f)
            *t = float(s / g->Length);
        // On a curved surface equal steps of t do not give equal lengths, so the proportional
        // value serves only as the first estimate.
        if (g->Surface > 0 && MesherSurfaceOf(g->Surface))
            RefineLineParam(t, s, g->Length, g);
        return 1;
    case MesherCurveArc: {
        float len;
        MesherCurveLength(&len, g);
        if (len > 0.0f)
            *t = float(s / len);
        return 1;
    }
    case MesherCurveSpline: {
        if (!SplineUsable(g) || !g->SpanLengths)
            return 0;
        const int p = g->Degree, spans = SpanCount(g);
        const float* L = g->SpanLengths;
        // Takes the first span whose cumulative length reaches s; a length beyond the total uses
        // the last span.
        int i = spans;
        for (int k = 1; k <= spans; ++k)
            if (double(L[k]) >= s) {
                i = k;
                break;
            }
        const double k0 = g->Knots[p + i - 1], k1 = g->Knots[p + i];
        const double dl = double(L[i]) - L[i - 1];
        double u = k0;
        // Linear interpolation within the span: for cumulative lengths 0, 4, 10 and s = 7, span 2
        // is chosen and u is midway between its knots. A span without length keeps its lower knot.
        if (std::fabs(dl) > 1e-30)
            u = (s - L[i - 1]) / dl * k1 + (L[i] - s) / dl * k0;
        float uf = float(u);
        // The target is the length inside this span only, while the tolerance is relative to the
        // whole curve.
        RefineSplineParam(&uf, i, s - L[i - 1], k0, k1, L[spans], g);
        const double a = g->Knots[p], b = g->Knots[g->ControlCount];
        *t = std::fabs(b - a) > 1e-30 ? float((uf - a) / (b - a)) : 0.0f;
        return 1;
    }
    default: return 0;
    }
}

// Compares the chords of the two halves of the parameter range, so it is an estimate: a straight
// line gives 0, a semicircle a right angle.
int CurveTurningAngle(float* angle, const MesherCurveGeometry* g)
{
    *angle = 0.0f;
    float a[3], m[3], b[3];
    if (!EvalMesherCurve(g, 1, 0.0, a, nullptr, 0) || !EvalMesherCurve(g, 1, 0.5, m, nullptr, 0)
        || !EvalMesherCurve(g, 1, 1.0, b, nullptr, 0))
        return 0;
    float c1[3], c2[3];
    VecCombine(c1, m, a, 1.0, -1.0, 3);
    VecCombine(c2, b, m, 1.0, -1.0, 3);
    VecAngle(angle, c1, c2, 3);
    return 1;
}

int ReverseCurveGeometry(MesherCurveGeometry* g)
{
    if (!g)
        return 1;
    switch (g->Kind) {
    case MesherCurveLine:
        for (int i = 0; i < 3; ++i)
            std::swap(g->Start[i], g->End[i]);
        break;
    // Swapping the angles is enough: the same points are run through backwards, and axes, radius
    // and length stay valid.
    case MesherCurveArc: std::swap(g->StartAngle, g->EndAngle); break;
    case MesherCurveSpline: {
        if (!SplineUsable(g))
            break;
        const int n = g->ControlCount, knots = n + g->Degree + 1;
        // Mirrors the knots and then restores ascending order: 0 0 1 3 3 becomes 3 3 2 0 0 and,
        // after the swap, 0 0 2 3 3. The spacing is reversed along with the control points, so the
        // shape is kept.
        const float span = g->Knots[knots - 1] - g->Knots[0];
        for (int i = 0; i < knots; ++i)
            g->Knots[i] = span - g->Knots[i];
        for (int i = 0, k = knots - 1; i < k; ++i, --k)
            std::swap(g->Knots[i], g->Knots[k]);
        // All four components move together, so each weight stays with its point.
        for (int i = 0, k = n - 1; i < k; ++i, --k)
            for (int c = 0; c < 4; ++c)
                std::swap(g->Points[4 * i + c], g->Points[4 * k + c]);
        // The cumulative lengths now run from the other end and must be rebuilt, or ParamAtLength
        // would search the old order.
        ComputeSpanLengths(g);
        break;
    }
    default: break;
    }
    return 1;
}

int ReverseMesherCurves(int first, int last, int step)
{
    // A step below 1 would keep the loops from ending.
    if (step < 1)
        step = 1;
    // Every curve is checked before any is changed, so -1 means nothing was reversed. Success is 0
    // here, unlike the 1 of the other routines.
    for (int c = first; c <= last; c += step)
        if (!MesherEntityExists(MesherCurves, c))
            return -1;
    for (int c = first; c <= last; c += step) {
        MesherCurveRecord& r = MesherTables.Curves[c];
        if (r.StartKeyPoint == r.EndKeyPoint)
            continue; // a closed curve keeps its sense
        // Key points and geometry must be turned together, so that fraction 0 of the geometry
        // stays at StartKeyPoint.
        std::swap(r.StartKeyPoint, r.EndKeyPoint);
        if (r.Kind > 10)
            ReverseCurveGeometry(r.Geometry);
    }
    return 0;
}

namespace {

const float* KeyPointAt(int n)
{
    if (!MesherEntityExists(MesherKeyPoints, n))
        return nullptr;
    // Callers read three floats from here, which relies on X, Y and Z being adjacent in the
    // record.
    return &MesherTables.KeyPoints[n].X;
}

double Squared(int a, int b)
{
    const float *p = KeyPointAt(a), *q = KeyPointAt(b);
    // A missing key point counts as very far away, so it loses against any real distance in the
    // comparisons of ChainContourCurves.
    if (!p || !q)
        return 1e30;
    float d;
    VecDistanceSquared(&d, p, q, 3);
    return d;
}

} // namespace

// Turns curves so that each one's end is nearest the next one's start. Only their sense changes;
// the order in the list must already follow the contour.
int ChainContourCurves(int count, const int32_t* curves)
{
    if (count < 2)
        return 1;
    // Returns a pointer into the table itself, so a reversal is seen by later comparisons.
    auto rec = [&](int i) -> MesherCurveRecord* {
        const int c = curves[i];
        if (!MesherEntityExists(MesherCurves, c))
            return nullptr;
        return &MesherTables.Curves[c];
    };
    MesherCurveRecord *c0 = rec(0), *c1 = rec(1);
    if (c0 && c1) {
        const double a = Squared(c0->StartKeyPoint, c1->StartKeyPoint);
        const double b = Squared(c0->StartKeyPoint, c1->EndKeyPoint);
        const double c = Squared(c0->EndKeyPoint, c1->StartKeyPoint);
        const double d = Squared(c0->EndKeyPoint, c1->EndKeyPoint);
        // The first curve is turned when its start is nearer to the second curve than its end. On
        // a tie, such as two curves that share both end points, it keeps its sense.
        if ((a < b ? a : b) < (c < d ? c : d))
            ReverseMesherCurves(curves[0], curves[0], 1);
    }
    // Goes forward because each curve is matched to the final sense of its predecessor; the first
    // curve must be settled before this loop. Missing curves are skipped.
    for (int i = 1; i < count; ++i) {
        MesherCurveRecord *prev = rec(i - 1), *cur = rec(i);
        if (!prev || !cur)
            continue;
        if (Squared(prev->EndKeyPoint, cur->EndKeyPoint)
            < Squared(prev->EndKeyPoint, cur->StartKeyPoint))
            ReverseMesherCurves(curves[i], curves[i], 1);
    }
    return 1;
}

int ChainRegionContours(int region)
{
    if (!MesherEntityExists(MesherRegions, region))
        return 0;
    const MesherRegionRecord& r = MesherTables.Regions[region];
    // Each contour is chained on its own, and numbers without a contour are skipped. The slot
    // limit keeps the index inside the Contours array.
    for (int k = 0; k < r.ContourCount && k < MesherRegionContourSlots; ++k) {
        const int c = r.Contours[k];
        if (!MesherEntityExists(MesherContours, c))
            continue;
        const MesherContourRecord& contour = MesherTables.Contours[c];
        ChainContourCurves(contour.CurveCount, contour.Curves);
    }
    return 1;
}
