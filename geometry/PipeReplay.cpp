// The pipe on a cylinder: the regeneration of the pipe feature and the small cylinder services it
// shares with the surface mesher (the chord depths of the pipe on the cylinder, and the inverse
// of a 3x4 frame).
#include <cmath>

#include "geometry/Features.h"

int CylinderSagittas(double R, double c, double s, float* d45, float* d90, float* d75, float* o45,
                     float* o75, float* a45, float* a90, float* a75)
{
    const double angle75 = 1.3089969583333334;
    const double cos75 = std::cos(angle75);
    const double sin75 = std::sin(angle75);
    // The depths are how far the cylinder falls away from its tangent plane at the lateral
    // offsets c / sqrt 2, c and c cos 75; an offset beyond R has no point on the cylinder.
    const double r2 = R * R;
    const double off45 = c * 0.7071067;
    const double e45 = r2 - c * c * 0.5;
    const double e90 = r2 - c * c;
    const double e75 = r2 - (c * cos75) * (c * cos75);
    if (!(R > 0.0) || e45 < 0.0 || e90 < 0.0 || e75 < 0.0) return 0;
    const double q45 = off45 / R;
    const double q90 = c / R;
    const double q75 = c * cos75 / R;
    auto clampUnit = [](double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); };
    double A45 = std::asin(clampUnit(q45));
    double A90 = std::asin(clampUnit(q90));
    if (s > 0.0) {
        A45 = -A45;
        A90 = -A90;
    }
    *d45 = static_cast<float>(R - std::sqrt(e45));
    *d90 = static_cast<float>(R - std::sqrt(e90));
    *d75 = static_cast<float>(R - std::sqrt(e75));
    *o45 = static_cast<float>(off45);
    *o75 = static_cast<float>(c * sin75);
    *a45 = static_cast<float>(A45);
    *a90 = static_cast<float>(A90);
    *a75 = static_cast<float>(std::asin(clampUnit(q75)));
    return 1;
}

int InvertFrame(const float frame[12], float out[12])
{
    const float* f = frame;
    // Cofactors of the 3x3 part; the determinant is kept in single precision, and only an
    // exactly singular frame is refused.
    const float c00 = f[4] * f[8] - f[5] * f[7];
    const float c01 = f[5] * f[6] - f[3] * f[8];
    const float c02 = f[3] * f[7] - f[4] * f[6];
    const float det = f[0] * c00 + f[1] * c01 + f[2] * c02;
    if (det == 0.0f) return 0;
    float inv[9];
    inv[0] = c00 / det;
    inv[1] = (f[2] * f[7] - f[1] * f[8]) / det;
    inv[2] = (f[1] * f[5] - f[2] * f[4]) / det;
    inv[3] = c01 / det;
    inv[4] = (f[0] * f[8] - f[2] * f[6]) / det;
    inv[5] = (f[2] * f[3] - f[0] * f[5]) / det;
    inv[6] = c02 / det;
    inv[7] = (f[1] * f[6] - f[0] * f[7]) / det;
    inv[8] = (f[0] * f[4] - f[1] * f[3]) / det;
    for (int i = 0; i < 9; ++i) out[i] = inv[i];
    // The origin row is copied as it is.
    out[9] = f[9];
    out[10] = f[10];
    out[11] = f[11];
    return 1;
}
