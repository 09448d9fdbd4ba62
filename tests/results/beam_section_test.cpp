// Section properties, plotting grids, shear factors and section stresses of the beam section
// stress picture, against closed forms. Sources beside each case: Roark's Formulas for Stress
// and Strain (7th ed., table A.1) for areas and moments of inertia; Gere and Timoshenko,
// Mechanics of Materials (shear formula tau = V Q / (I b), sections 5.8 to 5.10) for the shear
// factors.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>

#include "results/BeamSection.h"
#include "results/ContourColour.h"
#include "results/ResultServices.h"
#include "shell/Messages.h"

namespace {

class SectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBeamStress();
        ResetResultStandins();
    }
    void TearDown() override
    {
        ResetBeamStress();
        ResetResultStandins();
    }
    // Picture 400 x 250 as the dialog's: HalfWidth 150, HalfHeight 125.
    static void Grid(int shape, float w, float h, float c = 0, float d = 0, float e = 0, float dia = 0)
    {
        SectionShape = shape;
        SectionDims = {w, h, c, d, e, dia};
        ASSERT_EQ(SectionGridForPicture(400, 250), 1);
    }
    static float P(int i, int k) { return SectionPoints[i][k]; }
    static int LastMessage()
    {
        for (int i = ResultNoticeCount - 1; i >= 0; --i)
            if (ResultNotices[i].Kind == NoticeMessage) return ResultNotices[i].Number;
        return -1;
    }
};

// Area and inertias of every shape (relative tolerance 1e-5, single precision).
TEST_F(SectionTest, PropertiesMatchClosedForms)
{
    struct Case {
        const char* name;
        int shape;
        float w, h, c, d, e, dia;
        double A, Is, It;
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {
        // Rectangle b x h: A = b h, I = b h^3 / 12 (Roark A.1 case 1).
        {"rectangle", 1, 1, 2, 0, 0, 0, 0, 2.0, 2.0 / 12.0, 8.0 / 12.0},
        // Solid circle: A = pi r^2, I = pi r^4 / 4 (Roark A.1 case 15).
        {"circle", 2, 4, 4, 0, 0, 0, 4, pi * 4.0, pi * 16.0 / 4.0, pi * 16.0 / 4.0},
        // Box 4 x 6, walls 0.5 / 1: outer minus inner rectangle.
        {"box", 3, 4, 6, 0.5f, 1, 0, 0, 24.0 - 3.0 * 4.0, (6.0 * 64 - 4.0 * 27) / 12.0, (4.0 * 216 - 3.0 * 64) / 12.0},
        // Tube d 10, wall 1: pi (r^4 - ri^4) / 4 (Roark A.1 case 16).
        {"pipe", 4, 10, 10, 1, 0, 0, 10, pi * (25.0 - 16.0), pi * (625.0 - 256.0) / 4.0, pi * (625.0 - 256.0) / 4.0},
        // Symmetric I 10 x 20, web 1, flanges 2: It = (W H^3 - (W - tw) hw^3) / 12.
        {"I", 5, 10, 20, 1, 2, 2, 0, 40.0 + 16.0, (4.0 * 1000 + 16.0 * 1) / 12.0, (10.0 * 8000 - 9.0 * 4096) / 12.0},
    };
    for (const Case& k : cases) {
        Grid(k.shape, k.w, k.h, k.c, k.d, k.e, k.dia);
        EXPECT_NEAR(SectionProps.A, k.A, 1e-5 * k.A) << k.name;
        EXPECT_NEAR(SectionProps.Is, k.Is, 1e-5 * k.Is) << k.name;
        EXPECT_NEAR(SectionProps.It, k.It, 1e-5 * k.It) << k.name;
    }
}

// T 10 wide, 12 high, web 2, flange 2: yb = (10 x 2 x 5 + 20 x 11) / 40 = 8; It by the parallel
// axis theorem = 20 x 100 / 12 + 20 x 9 + 10 x 8 / 12 + 20 x 9 = 533.33 (hand calculation).
TEST_F(SectionTest, TeeCentroidAndInertia)
{
    Grid(6, 10, 12, 2, 2);
    EXPECT_NEAR(SectionProps.A, 40.0, 1e-4);
    EXPECT_NEAR(SectionProps.CTop, 4.0, 1e-5);
    EXPECT_NEAR(SectionProps.CBottom, -8.0, 1e-5);
    EXPECT_NEAR(SectionProps.It, 2000.0 / 12 + 180 + 80.0 / 12 + 180, 1e-3);
    EXPECT_NEAR(SectionProps.Is, 1000.0 * 2 / 12 + 10.0 * 8 / 12, 1e-3);
}

TEST_F(SectionTest, SymmetricIHasItsCentroidAtMidHeight)
{
    Grid(5, 10, 20, 1, 2, 2);
    EXPECT_NEAR(SectionProps.CTop, 10.0, 1e-5);
    EXPECT_NEAR(SectionProps.CBottom, -10.0, 1e-5);
    EXPECT_NEAR(P(14, 1), 0.0f, 1e-6);   // the web points at the centroid level
    EXPECT_NEAR(P(15, 0), 0.5f, 1e-6);
}

TEST_F(SectionTest, BoxOfHeightZeroIsASquareBox)
{
    Grid(3, 4, 0, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(SectionDims.Height, 4.0f);
    EXPECT_NEAR(SectionProps.A, 16.0 - 9.0, 1e-5);
    EXPECT_NEAR(SectionProps.Is, SectionProps.It, 1e-5);
    EXPECT_EQ(SectionPointCount, 16);
    // A square picture of the section: as wide as high in pixels.
    EXPECT_EQ(SectionPixels[1][0] - SectionPixels[0][0], std::abs(SectionPixels[3][1] - SectionPixels[0][1]));
}

// Channel 6 wide, 10 high, web 1, flanges 1: A = 6 + 8 + 6 = 20; xb = (2 x 6 x 3 + 8 x 0.5) / 20 = 2.
TEST_F(SectionTest, ChannelHasItsWebBackOnTheLeft)
{
    Grid(7, 6, 10, 1, 1, 1);
    const double xb = (36.0 + 4.0) / 20.0;
    EXPECT_NEAR(-SectionProps.CLeft, xb, 1e-5);
    EXPECT_GT(-SectionProps.CLeft, 0.0f);
    EXPECT_NEAR(SectionProps.CRight, 6.0 - xb, 1e-5);
    // P12 and P13 on the two web faces at the centroid level.
    EXPECT_NEAR(P(12, 0), -xb, 1e-5);
    EXPECT_NEAR(P(13, 0), 1.0 - xb, 1e-5);
    EXPECT_NEAR(P(12, 1), 0.0, 1e-6);
    EXPECT_NEAR(P(13, 1), 0.0, 1e-6);
    // Is about the centroid (parallel axes): flanges 2 x (6^3 / 12 + 6 (3 - xb)^2), web 8 (1 / 12 + (0.5 - xb)^2).
    const double is = 2 * (216.0 / 12 + 6 * (3 - xb) * (3 - xb)) + 8 * (1.0 / 12 + (0.5 - xb) * (0.5 - xb));
    EXPECT_NEAR(SectionProps.Is, is, 1e-3);
    // The web back is the leftmost pixel of the section.
    int left = 100000;
    for (int i = 0; i < SectionPointCount; ++i) left = std::min(left, SectionPixels[i][0]);
    EXPECT_EQ(SectionPixels[0][0], left);
    EXPECT_EQ(SectionPixels[12][0], left);
}

// Equal angle 6 x 6 x 1: A = 11, xb = yb = (5 x 0.5 + 6 x 3) / 11 (from the outer faces).
TEST_F(SectionTest, AngleIsDrawnWithItsVerticalLegOnTheLeft)
{
    Grid(8, 6, 6, 1, 1);
    const double xb = (5 * 0.5 + 6 * 3.0) / 11.0;
    EXPECT_NEAR(SectionProps.A, 11.0, 1e-5);
    EXPECT_NEAR(SectionProps.CRight, xb, 1e-5);
    EXPECT_NEAR(-SectionProps.CBottom, xb, 1e-5);
    // Points P4, P5 (the top of the vertical leg) on the left, P1 (the horizontal leg's tip) right.
    EXPECT_LT(SectionPixels[5][0], SectionPixels[1][0]);
    EXPECT_LT(SectionPixels[4][0], SectionPixels[1][0]);
    EXPECT_LT(SectionPixels[5][0], SectionPixels[4][0]);   // the outer face furthest left
    // Equal legs: the principal moments are It +- |Ist|.
    float i1 = 0, i2 = 0;
    SectionPrincipalInertia(&i1, &i2);
    EXPECT_NEAR(i1 + i2, SectionProps.Is + SectionProps.It, 1e-3);
    EXPECT_NEAR(std::fabs(i1 - i2), 2 * std::fabs(SectionProps.Ist), 1e-3);
}

TEST_F(SectionTest, FittingScalesByTheNarrowerSide)
{
    Grid(1, 1, 2);
    EXPECT_EQ(SectionFrame.HalfWidth, 150);
    EXPECT_EQ(SectionFrame.HalfHeight, 125);
    EXPECT_FLOAT_EQ(SectionFrame.Scale, 1.1f * 125 / 2);   // by height: 68.75 < 165
    EXPECT_EQ(SectionFrame.CentroidX, 150);
    // Origin y = trunc(68.75 + 125) = 193; centroid y = trunc(193 - 68.75) = 124.
    EXPECT_EQ(SectionFrame.OriginY, 193);
    EXPECT_EQ(SectionFrame.CentroidY, 124);
    EXPECT_EQ(SectionPixels[0][0], 150 - 34);   // trunc(-0.5 x 68.75)
    EXPECT_EQ(SectionPixels[0][1], 125 + 68);
}

// Rectangle: tau = 1.5 V / A at the neutral axis, 0 at the top and bottom (Gere 5.8).
TEST_F(SectionTest, RectangleShearPeaksAtMidHeight)
{
    Grid(1, 1, 2);
    ASSERT_EQ(SectionShearFactors(), 1);
    EXPECT_FLOAT_EQ(SectionValues[4], 0.5f);   // H^2 / 8
    EXPECT_FLOAT_EQ(SectionValues[0], 0.0f);
    EXPECT_FLOAT_EQ(SectionValues[5], 0.0f);
    EXPECT_FLOAT_EQ(SectionValues[7], 0.0f);
    BeamLocalForces[1] = 10.0f;
    ComputeSectionShear(1);
    EXPECT_NEAR(SectionValues[4], 1.5 * 10.0 / 2.0, 1e-5);
    EXPECT_NEAR(SectionValues[6], 1.5 * 10.0 / 2.0, 1e-5);
    EXPECT_FLOAT_EQ(SectionValues[0], 0.0f);
    EXPECT_FLOAT_EQ(ContourRange.Maximum, 7.5f);
}

// Solid circle: tau max = 4 V / (3 A) = r^2 / 3 x V / I at the centre (Gere 5.9).
TEST_F(SectionTest, CircleShearMaximumAtTheCentre)
{
    Grid(2, 4, 4, 0, 0, 0, 4);
    BeamLocalForces[1] = 6.0f;
    BeamLocalForces[2] = 6.0f;
    for (int direction : {1, 2}) {
        ComputeSectionShear(direction);
        const double r = 2.0, A = 3.1415927 * r * r;
        EXPECT_NEAR(SectionValues[0], 4.0 * 6.0 / (3.0 * A), 1e-5) << direction;
        EXPECT_FLOAT_EQ(ContourRange.Maximum, SectionValues[0]) << direction;
    }
    // Direction s: the ring points at 90 and 270 degrees (the top and bottom) carry 0.
    ComputeSectionShear(1);
    EXPECT_NEAR(SectionValues[7], 0.0, 1e-6);
    EXPECT_NEAR(SectionValues[19], 0.0, 1e-6);
}

// Thin-walled tube: tau max = 2 V / A at the neutral axis (Gere 5.10, t << r).
TEST_F(SectionTest, ThinPipeShearAtTheNeutralAxis)
{
    Grid(4, 100, 100, 0.5f, 0, 0, 100);
    BeamLocalForces[1] = 1000.0f;
    ComputeSectionShear(1);
    const double tau = 2.0 * 1000.0 / SectionProps.A;
    EXPECT_NEAR(SectionValues[0], tau, 0.01 * tau);    // outer point at 0 degrees
    EXPECT_NEAR(SectionValues[24], tau, 0.01 * tau);   // inner point at 0 degrees
    EXPECT_NEAR(SectionValues[6], 0.0, 1e-6);          // outer point at 90 degrees
}

// Symmetric I: the web stress at the neutral axis from Q / b (Gere 5.10):
// Q = W tt (H - tt) / 2 + tw (hw / 2)^2 / 2; tau = V Q / (I tw).
TEST_F(SectionTest, IWebShearFromFirstMoment)
{
    Grid(5, 10, 20, 1, 2, 2);
    BeamLocalForces[1] = 100.0f;
    ComputeSectionShear(1);
    const double I = SectionProps.It, Q = 10.0 * 2 * 9 + 1.0 * 64 / 2.0;
    EXPECT_NEAR(SectionValues[14], 100.0 * Q / (I * 1.0), 1e-4);
    EXPECT_NEAR(SectionValues[15], SectionValues[14], 1e-6);
    // At the flange-web junction: the web point takes b = tw, the flange point b = W.
    EXPECT_NEAR(SectionValues[5], 100.0 * 180.0 / I, 1e-4);
    EXPECT_NEAR(SectionValues[6], 100.0 * 18.0 / I, 1e-4);
    EXPECT_FLOAT_EQ(SectionValues[7], 0.0f);   // the free top face
}

// T whose centroid lies in the flange: the centroid level takes ct^2 / 2.
TEST_F(SectionTest, TeeWithTheCentroidInTheFlange)
{
    Grid(6, 20, 6, 1, 4);
    ASSERT_LE(SectionProps.CTop, 4.0f);
    SectionShearFactors();
    const double ct = SectionProps.CTop;
    EXPECT_NEAR(SectionValues[9], ct * ct / 2.0, 1e-5);
    EXPECT_NEAR(SectionValues[10], ct * ct / 2.0, 1e-5);
}

TEST_F(SectionTest, BendingNormalAndCombined)
{
    Grid(1, 1, 2);
    BeamLocalForces[0] = 100.0f;
    BeamLocalMoments[1] = 3.0f;
    BeamLocalMoments[2] = 4.0f;
    ComputeSectionBending(1);   // Ms x / Is, Is = 1 / 6
    EXPECT_NEAR(SectionValues[1], 3.0 * 0.5 * 6.0, 1e-4);
    ComputeSectionBending(2);   // Mt y / It, It = 2 / 3
    EXPECT_NEAR(SectionValues[1], 4.0 * 1.0 * 1.5, 1e-4);
    ComputeSectionBending(3);
    EXPECT_NEAR(SectionValues[1], 9.0 + 6.0 + 50.0, 1e-4);
    EXPECT_NEAR(SectionValues[4], 50.0, 1e-4);
    // A pure axial force: one value everywhere, every level at the lowest colour.
    BeamLocalMoments[1] = BeamLocalMoments[2] = 0.0f;
    ComputeSectionBending(3);
    for (int i = 0; i < SectionPointCount; ++i) {
        EXPECT_FLOAT_EQ(SectionValues[i], 50.0f);
        EXPECT_NEAR(SectionLevels[i], 0.0f, 1e-6);
    }
}

TEST_F(SectionTest, ZeroDimensionsGiveNoNotANumber)
{
    for (int shape : {1, 2, 3, 4, 5, 6, 7, 8}) {
        Grid(shape, 0, 0, 0, 0, 0, 0);
        BeamLocalForces[0] = 10.0f;
        BeamLocalForces[1] = BeamLocalForces[2] = 5.0f;
        BeamLocalMoments[1] = BeamLocalMoments[2] = 7.0f;
        for (int k = 0; k < 5; ++k) {
            if (k < 3) ComputeSectionBending(k + 1);
            else ComputeSectionShear(k - 2);
            for (int i = 0; i < SectionPointCount; ++i) {
                EXPECT_TRUE(std::isfinite(SectionValues[i])) << shape << " " << k << " " << i;
                EXPECT_TRUE(std::isfinite(SectionLevels[i])) << shape << " " << k << " " << i;
            }
        }
        for (int i = 0; i < SectionPointCount; ++i) {
            EXPECT_GE(SectionPixels[i][0], -1000000) << shape;
        }
    }
}

TEST_F(SectionTest, ShapesWithoutDrawableDimensions)
{
    // Code 0: message 73 on the grid and the s factors, 234 on the t factors.
    Grid(0, 1, 1);
    EXPECT_EQ(LastMessage(), 73);
    EXPECT_EQ(SectionPointCount, 0);
    EXPECT_EQ(SectionShearFactors(), 0);
    EXPECT_EQ(LastMessage(), 73);
    EXPECT_EQ(SectionShearFactorsT(), 0);
    EXPECT_EQ(LastMessage(), 234);
    // Angles of the AISC tables (no dimensions loaded): message 73 and no grid.
    for (int shape : {11, 17}) {
        ResetResultStandins();
        Grid(1, 1, 2);
        Grid(shape, 1, 2);
        EXPECT_EQ(LastMessage(), 73) << shape;
        EXPECT_EQ(SectionPointCount, 0) << shape;
    }
    // Codes 9 and 10 keep the previous grid.
    Grid(1, 1, 2);
    Grid(9, 5, 5);
    EXPECT_EQ(SectionPointCount, 9);
    EXPECT_FLOAT_EQ(SectionProps.A, 2.0f);
}

} // namespace
