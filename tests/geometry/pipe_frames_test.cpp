// The cylinder services of the pipe: chord depths and angles, and the inverse of a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Features.h"

namespace {

struct Sag {
    float d45, d90, d75, o45, o75, a45, a90, a75;
};

int Call(double R, double c, double s, Sag* r)
{
    return CylinderSagittas(R, c, s, &r->d45, &r->d90, &r->d75, &r->o45, &r->o75, &r->a45, &r->a90,
                            &r->a75);
}

TEST(CylinderSagittas, DepthsOffsetsAndSignedAngles)
{
    Sag r{};
    ASSERT_EQ(Call(10, 2, 1, &r), 1);
    EXPECT_NEAR(r.d45, 0.1005051, 1e-6);
    EXPECT_NEAR(r.d90, 0.2020410, 1e-6);
    EXPECT_NEAR(r.o45, 1.4142134, 1e-6);
    EXPECT_NEAR(r.a45, -0.1418970, 1e-6);
    EXPECT_NEAR(r.a90, -0.2013579, 1e-6);
    const double c75 = 2 * std::cos(1.3089969583333334);
    EXPECT_NEAR(r.d75, 10 - std::sqrt(100 - c75 * c75), 1e-6);
    EXPECT_NEAR(r.o75, 2 * std::sin(1.3089969583333334), 1e-6);
    EXPECT_NEAR(r.a75, std::asin(c75 / 10), 1e-6);
    for (double s : {-1.0, 0.0}) {
        Sag q{};
        ASSERT_EQ(Call(10, 2, s, &q), 1);
        EXPECT_NEAR(q.a45, 0.1418970, 1e-6) << s;
        EXPECT_NEAR(q.a90, 0.2013579, 1e-6) << s;
    }
}

TEST(CylinderSagittas, PipeAsWideAsTheCylinderAndWider)
{
    Sag r{};
    ASSERT_EQ(Call(5, 5, 1, &r), 1);
    EXPECT_FLOAT_EQ(r.d90, 5.0f);
    EXPECT_NEAR(r.a90, -M_PI / 2, 1e-6);
    // No real intersection: refused, the outputs untouched.
    Sag q{};
    q.d45 = 123.0f;
    EXPECT_EQ(Call(5, 5.5, 1, &q), 0);
    EXPECT_EQ(q.d45, 123.0f);
    EXPECT_EQ(Call(0, 1, 1, &q), 0);
}

TEST(InvertFrame, RotationWithOriginAndSingularFrame)
{
    // A rotation of 30 degrees about z, with an origin: the inverse of a rotation is its
    // transpose, and the origin row is copied.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    const float f[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 3, -2, 7};
    float out[12] = {};
    ASSERT_EQ(InvertFrame(f, out), 1);
    const float expect[12] = {c, -s, 0, s, c, 0, 0, 0, 1, 3, -2, 7};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], expect[i], 1e-6) << i;
    // A scaled frame: the inverse times the frame is the identity.
    const float g[12] = {2, 1, 0, 0, 3, 1, 1, 0, 4, 0, 0, 0};
    ASSERT_EQ(InvertFrame(g, out), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float v = 0;
            for (int k = 0; k < 3; ++k) v += out[i * 3 + k] * g[k * 3 + j];
            EXPECT_NEAR(v, i == j ? 1.0f : 0.0f, 1e-6) << i << j;
        }
    // Two equal rows: refused, nothing written.
    const float h[12] = {1, 2, 3, 1, 2, 3, 0, 0, 1, 5, 5, 5};
    float keep[12];
    for (float& v : keep) v = -9.0f;
    EXPECT_EQ(InvertFrame(h, keep), 0);
    for (float v : keep) EXPECT_EQ(v, -9.0f);
}

}  // namespace
