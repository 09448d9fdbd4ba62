// Section grids and properties of the beam section stress picture, and the shear factors
// q = Q / b of every section point.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "results/BeamSection.h"
#include "results/ResultServices.h"

// Builds the points, cells, properties and pixels that a stress contour of the current section
// shape needs, and later the shear factors of the points. SectionGridForPicture sets the scale and
// calls one builder, which fills SectionProps and the centroid-based SectionPoints and, for a
// drawable shape, ends in FinishFrame to map them to pixels. The shear routines run afterwards,
// since they depend on the point count, and several on the fibre distances, of that build. They
// address points by fixed numbers, so renumbering a builder's points means changing its cell table
// and its shear routines too.
SectionPropsRecord SectionProps = {};
float SectionPoints[SectionPointLimit][2] = {};
int32_t SectionPointCount = 0;
int32_t SectionPixels[SectionPointLimit][2] = {};
// Corner numbers into SectionPoints, in order round the cell; a triangle repeats its last corner.
int32_t SectionCells[SectionCellLimit][4] = {};
int32_t SectionCellCount = 0;
int32_t SectionCellCorners = 4;
// Holds shear factors first and stresses afterwards, as the stress routines overwrite it in place.
float SectionValues[SectionPointLimit] = {};
SectionFrameRecord SectionFrame = {};

namespace {

constexpr float Pi = 3.1415927f;
constexpr float QuarterPi = 0.7853982f;
constexpr double Tiny = 1e-12;

// a / b, or 0 when b is (nearly) zero.
double Div(double a, double b) { return std::fabs(b) > Tiny ? a / b : 0.0; }

// Rounds toward zero, so -2.7 gives -2. NaN gives 0 and large values are held at 1e9, because
// converting a double outside the int range is undefined.
int Trunc(double v)
{
    if (!(v == v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

enum PixelRule { RuleRect, RuleCircle, RuleIT, RuleC, RuleL };

void SetPoint(int i, double x, double y)
{
    if (i < 0 || i >= SectionPointLimit) return;
    SectionPoints[i][0] = static_cast<float>(x);
    SectionPoints[i][1] = static_cast<float>(y);
}

void SetCells(const int (*cells)[4], int count, int corners)
{
    if (count > SectionCellLimit) count = SectionCellLimit;
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < 4; ++j) SectionCells[k][j] = cells[k][j];
    SectionCellCount = count;
    SectionCellCorners = corners;
}

// Signed distances from the centroid to the outermost fibres. The bottom one is negative, which is
// why the shear routines take its absolute value.
void SetFibres(double top, double bottom, double right, double left)
{
    SectionProps.CTop = static_cast<float>(top);
    SectionProps.CBottom = static_cast<float>(bottom);
    SectionProps.CRight = static_cast<float>(right);
    SectionProps.CLeft = static_cast<float>(left);
}

// Origin by the fitting rule, pixels of every point and the centroid pixel.
void FinishFrame(int rule)
{
    const double W = SectionDims.Width, H = SectionDims.Height, S = SectionFrame.Scale;
    const int hw = SectionFrame.HalfWidth, hh = SectionFrame.HalfHeight;
    // The origin is the lower left corner of the section's bounding box. Pixel rows grow
    // downwards, so half the height is added to the centre row.
    SectionFrame.OriginX = hw - Trunc(W * S / 2.0);
    SectionFrame.OriginY = Trunc(H * S / 2.0 + hh);
    const double cb = SectionProps.CBottom, cl = SectionProps.CLeft, cr = SectionProps.CRight;
    for (int i = 0; i < SectionPointCount && i < SectionPointLimit; ++i) {
        const double x = SectionPoints[i][0], y = SectionPoints[i][1];
        double px = S * x, py = S * y;
        switch (rule) {
        case RuleCircle: py = -S * y; break;
        // y - cb is the height above the bottom edge. With H = 10, S = 20 and cb = -4 the top
        // fibre y = 6 gives 100 - 200 = -100, that is 100 pixels above the drawing centre.
        case RuleIT: py = S * H / 2.0 - S * (y - cb); break;
        case RuleC: px = -S * W / 2.0 + S * (x - cl); py = S * H / 2.0 - S * (y - cb); break;
        // x is positive towards the picture's left for this shape, so the fibre at x = CRight
        // lands on the left side of the frame.
        case RuleL: px = -S * W / 2.0 + S * (cr - x); py = S * H / 2.0 - S * (y - cb); break;
        default: break;
        }
        SectionPixels[i][0] = hw + Trunc(px);
        SectionPixels[i][1] = hh + Trunc(py);
    }
    if (rule == RuleCircle) {
        SectionFrame.CentroidX = hw;
        SectionFrame.CentroidY = hh;
    } else {
        SectionFrame.CentroidX = Trunc(SectionFrame.OriginX + S * std::fabs(cl));
        // The centroid lies |cb| above the bottom edge: OriginY = 200, S = 20 and cb = -4 give row
        // 120.
        SectionFrame.CentroidY = Trunc(SectionFrame.OriginY - S * std::fabs(cb));
    }
}

// Table values replace the computed area and inertias only; Ist, fibres and points still follow
// the dimensions. A builder calls this after setting its own values, which would otherwise
// overwrite the table's.
void UseAisc()
{
    if (AiscSectionFlag != 1) return;
    SectionProps.A = AiscSectionProps.Area;
    SectionProps.Is = AiscSectionProps.Is;
    SectionProps.It = AiscSectionProps.It;
}

// Centroid height above the bottom of an I or C section (and its parts).
struct Flanged {
    // Thicknesses and areas of the web, the top flange and the bottom flange, with both flanges W
    // wide. yb is measured up from the bottom edge.
    double W, H, tw, tt, tb, hw, At, Aw, Ab, A, yb;
};
Flanged FlangedOf()
{
    Flanged f = {};
    f.W = SectionDims.Width;
    f.H = SectionDims.Height;
    f.tw = SectionDims.C;
    f.tt = SectionDims.D;
    f.tb = SectionDims.E;
    f.hw = f.H - f.tt - f.tb;
    f.At = f.W * f.tt;
    f.Aw = f.tw * f.hw;
    f.Ab = f.W * f.tb;
    f.A = f.At + f.Aw + f.Ab;
    // Area moments about the bottom edge over the total area. W = 10, H = 13, tw = 1, tt = 1 and
    // tb = 2 give (20 + 70 + 125) / 40 = 5.375. A section without area gives 0.
    f.yb = Div(f.Ab * f.tb / 2.0 + f.Aw * (f.tb + f.hw / 2.0) + f.At * (f.H - f.tt / 2.0), f.A);
    return f;
}
double FlangedIt(const Flanged& f)
{
    const double a = f.H - f.tt / 2.0 - f.yb, b = f.tb + f.hw / 2.0 - f.yb, c = f.tb / 2.0 - f.yb;
    return f.W * (f.tt * f.tt * f.tt + f.tb * f.tb * f.tb) / 12.0 + f.tw * f.hw * f.hw * f.hw / 12.0 +
           f.At * a * a + f.Aw * b * b + f.Ab * c * c;
}

void ZeroValues() { std::memset(SectionValues, 0, sizeof SectionValues); }
void Put(int i, double v)
{
    // Points beyond the current count are ignored, so the grid has to exist before factors are
    // written. NaN becomes 0.
    if (i >= 0 && i < SectionPointLimit && i < SectionPointCount) SectionValues[i] = v == v ? static_cast<float>(v) : 0.0f;
}

} // namespace

// These are the shapes for which SectionGridForPicture builds a real grid and ShearDispatch has a
// routine; the three lists have to agree.
int SectionShapeDrawable(int shape)
{
    return (shape >= 1 && shape <= 8) || shape == 12 || shape == 13 || shape == 14 || shape == 15 ||
           shape == 16 || shape == 18 || shape == 19 || shape == 20;
}

// ---------------------------------------------------------------------------------------------
// Builders

int PlainSectionGrid()
{
    // Nothing to draw: no point and no cell, the properties zero.
    SectionProps = SectionPropsRecord{};
    // The arrays keep their old contents; the zero counts alone stop the loops from using them.
    SectionPointCount = 0;
    SectionCellCount = 0;
    return 1;
}

int RectSectionGrid()
{
    const double W = SectionDims.Width, H = SectionDims.Height;
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(W * H);
    // Is goes with x, so the width is cubed; It goes with y and cubes the height. The bending
    // stresses use the same pairing.
    SectionProps.Is = static_cast<float>(H * W * W * W / 12.0);
    SectionProps.It = static_cast<float>(W * H * H * H / 12.0);
    SetFibres(H / 2, -H / 2, W / 2, -W / 2);
    // Corners, centre and edge middles. Corners alone would not do, because the shear factor is
    // largest on the centre lines. The count must be set before FinishFrame, which loops over it.
    SectionPointCount = 9;
    SetPoint(0, -W / 2, H / 2);
    SetPoint(1, W / 2, H / 2);
    SetPoint(2, W / 2, -H / 2);
    SetPoint(3, -W / 2, -H / 2);
    SetPoint(4, 0, 0);
    SetPoint(5, 0, H / 2);
    SetPoint(6, W / 2, 0);
    SetPoint(7, 0, -H / 2);
    SetPoint(8, -W / 2, 0);
    static const int Cells[4][4] = {{0, 5, 4, 8}, {5, 1, 6, 4}, {4, 6, 2, 7}, {4, 7, 3, 8}};
    SetCells(Cells, 4, 4);
    FinishFrame(RuleRect);
    return 1;
}

int CircleSectionGrid()
{
    const double r = SectionDims.Diameter / 2.0;
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(Pi * r * r);
    SectionProps.Is = SectionProps.It = static_cast<float>(QuarterPi * r * r * r * r);
    SetFibres(r, -r, r, -r);
    SectionPointCount = 25;
    SetPoint(0, 0, 0);
    for (int k = 0; k < 24; ++k) {
        // Points stand 15 degrees apart from the positive x axis, so k = 6 is the top of the rim.
        const double a = k * 15.0 * Pi / 180.0;
        SetPoint(k + 1, r * std::cos(a), r * std::sin(a));
    }
    int cells[24][4];
    for (int k = 0; k < 24; ++k) {
        cells[k][0] = 0;
        cells[k][1] = k + 1;
        // The last triangle closes the ring at point 1, as point 0 is the centre.
        cells[k][2] = k == 23 ? 1 : k + 2;
        cells[k][3] = cells[k][2];
    }
    SetCells(cells, 24, 3);
    FinishFrame(RuleCircle);
    return 1;
}

int BoxSectionGrid()
{
    // A missing height means a square box. It is written back to SectionDims so that the shear
    // routine later works with the same height.
    if (!(SectionDims.Height > Tiny)) SectionDims.Height = SectionDims.Width;
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C;
    // A missing flange thickness falls back to the side wall's. BoxShearFactors repeats this rule
    // and must agree with it.
    const double th = SectionDims.D > Tiny ? SectionDims.D : tv;
    const double Wi = W - 2 * tv, Hi = H - 2 * th;
    SectionProps = SectionPropsRecord{};
    // Outer rectangle minus the hollow. A 10 by 10 box with walls of 1 has A = 100 - 64 = 36 and
    // Is = (10000 - 4096) / 12 = 492.
    SectionProps.A = static_cast<float>(W * H - Wi * Hi);
    SectionProps.Is = static_cast<float>((H * W * W * W - Hi * Wi * Wi * Wi) / 12.0);
    SectionProps.It = static_cast<float>((W * H * H * H - Wi * Hi * Hi * Hi) / 12.0);
    UseAisc();
    SetFibres(H / 2, -H / 2, W / 2, -W / 2);
    // Points 0 to 3 are the outer corners, 4 to 7 the inner ones, 8 to 11 the outer side middles
    // and 12 to 15 the inner ones. The shear routine picks points by these ranges.
    SectionPointCount = 16;
    SetPoint(0, -W / 2, H / 2);
    SetPoint(1, W / 2, H / 2);
    SetPoint(2, W / 2, -H / 2);
    SetPoint(3, -W / 2, -H / 2);
    SetPoint(4, tv - W / 2, H / 2 - th);
    SetPoint(5, W / 2 - tv, H / 2 - th);
    SetPoint(6, W / 2 - tv, th - H / 2);
    SetPoint(7, tv - W / 2, th - H / 2);
    SetPoint(8, 0, H / 2);
    SetPoint(9, W / 2, 0);
    SetPoint(10, 0, -H / 2);
    SetPoint(11, -W / 2, 0);
    SetPoint(12, 0, H / 2 - th);
    SetPoint(13, W / 2 - tv, 0);
    SetPoint(14, 0, th - H / 2);
    SetPoint(15, tv - W / 2, 0);
    static const int Cells[8][4] = {{0, 8, 12, 4},   {1, 5, 12, 8},  {1, 9, 13, 5},  {13, 9, 2, 6},
                                    {14, 6, 2, 10}, {14, 10, 3, 7}, {15, 7, 3, 11}, {0, 4, 15, 11}};
    SetCells(Cells, 8, 4);
    FinishFrame(RuleRect);
    return 1;
}

int PipeSectionGrid()
{
    const double r = SectionDims.Diameter / 2.0, ri = r - SectionDims.C;
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(Pi * (r * r - ri * ri));
    SectionProps.Is = SectionProps.It = static_cast<float>(Pi * (r * r * r * r - ri * ri * ri * ri) / 4.0);
    UseAisc();
    SetFibres(r, -r, r, -r);
    SectionPointCount = 48;
    for (int k = 0; k < 24; ++k) {
        const double a = k * 15.0 * Pi / 180.0;
        SetPoint(k, r * std::cos(a), r * std::sin(a));
        // Inner point 24 + k has the same angle as outer point k, so a cell joins two neighbouring
        // outer points with their inner partners.
        SetPoint(24 + k, ri * std::cos(a), ri * std::sin(a));
    }
    int cells[24][4];
    for (int k = 0; k < 24; ++k) {
        if (k == 23) {
            // Closes the ring. The general rule would take point 24, an inner one, as the next
            // outer point, and point 48, which does not exist.
            const int last[4] = {23, 0, 24, 47};
            std::memcpy(cells[k], last, sizeof last);
        } else {
            cells[k][0] = k;
            cells[k][1] = k + 1;
            cells[k][2] = 25 + k;
            cells[k][3] = 24 + k;
        }
    }
    SetCells(cells, 24, 4);
    FinishFrame(RuleCircle);
    return 1;
}

int ISectionGrid()
{
    const Flanged f = FlangedOf();
    const double W = f.W, H = f.H, tw = f.tw, tt = f.tt, tb = f.tb, yb = f.yb;
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(f.A);
    // The section is symmetric about its vertical axis, so the parts need no shift term here,
    // unlike in It.
    SectionProps.Is = static_cast<float>((tt + tb) * W * W * W / 12.0 + f.hw * tw * tw * tw / 12.0);
    SectionProps.It = static_cast<float>(FlangedIt(f));
    UseAisc();
    SetFibres(H - yb, -yb, W / 2, -W / 2);
    SectionPointCount = 16;
    SetPoint(0, -W / 2, -yb);
    SetPoint(1, 0, -yb);
    SetPoint(2, W / 2, -yb);
    SetPoint(3, W / 2, tb - yb);
    SetPoint(4, tw / 2, tb - yb);
    SetPoint(5, tw / 2, H - tt - yb);
    SetPoint(6, W / 2, H - tt - yb);
    SetPoint(7, W / 2, H - yb);
    SetPoint(8, 0, H - yb);
    SetPoint(9, -W / 2, H - yb);
    SetPoint(10, -W / 2, H - tt - yb);
    SetPoint(11, -tw / 2, H - tt - yb);
    SetPoint(12, -tw / 2, tb - yb);
    SetPoint(13, -W / 2, tb - yb);
    // Points 14 and 15 lie at the height of the centroid, where the first moment Q for direction 1
    // is largest.
    SetPoint(14, -tw / 2, 0);
    SetPoint(15, tw / 2, 0);
    // {1, 4, 12, 12} and {5, 8, 11, 11} are triangles written as quads. They fill the wedge
    // between a flange's outer middle and the web, which the slanted flange quads leave open.
    static const int Cells[8][4] = {{0, 1, 12, 13}, {2, 3, 4, 1},   {4, 15, 14, 12}, {5, 6, 7, 8},
                                    {11, 8, 9, 10}, {1, 4, 12, 12}, {5, 8, 11, 11},  {15, 5, 11, 14}};
    SetCells(Cells, 8, 4);
    FinishFrame(RuleIT);
    return 1;
}

int TSectionGrid()
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C, th = SectionDims.D;
    const double hw = H - th;
    const double A = hw * tv + W * th;
    // The web reaches from the bottom edge up to H - th. W = 10, H = 11 and thicknesses of 1 give
    // (50 + 105) / 20 = 7.75.
    const double yb = Div(hw * hw * tv / 2.0 + (H - th / 2.0) * W * th, A);
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(A);
    SectionProps.Is = static_cast<float>(W * W * W * th / 12.0 + hw * tv * tv * tv / 12.0);
    const double a = H - th / 2.0 - yb, b = hw / 2.0 - yb;
    SectionProps.It = static_cast<float>(hw * hw * hw * tv / 12.0 + W * th * th * th / 12.0 + W * th * a * a + hw * tv * b * b);
    UseAisc();
    SetFibres(H - yb, -yb, W / 2, -W / 2);
    SectionPointCount = 11;
    SetPoint(0, -tv / 2, -yb);
    SetPoint(1, tv / 2, -yb);
    SetPoint(2, tv / 2, H - th - yb);
    SetPoint(3, W / 2, H - th - yb);
    SetPoint(4, W / 2, H - yb);
    SetPoint(5, 0, H - yb);
    SetPoint(6, -W / 2, H - yb);
    SetPoint(7, -W / 2, H - th - yb);
    SetPoint(8, -tv / 2, H - th - yb);
    SetPoint(9, -tv / 2, 0);
    SetPoint(10, tv / 2, 0);
    static const int Cells[5][4] = {{0, 1, 10, 9}, {2, 3, 4, 5}, {8, 5, 6, 7}, {2, 5, 8, 8}, {9, 10, 2, 8}};
    SetCells(Cells, 5, 4);
    FinishFrame(RuleIT);
    return 1;
}

int CSectionGrid()
{
    const Flanged f = FlangedOf();
    const double W = f.W, H = f.H, tw = f.tw, tt = f.tt, tb = f.tb, yb = f.yb, hw = f.hw;
    // Distance of the centroid from the outer web face. W = 5, H = 12 and thicknesses of 1 give
    // (25 + 5) / 20 = 1.5.
    const double xb = Div((tt + tb) * W * W / 2.0 + tw * hw * tw / 2.0, f.A);
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(f.A);
    // Flanges and web have different centres across the width, so Is needs a shift term for both.
    const double df = W / 2.0 - xb, dw = tw / 2.0 - xb;
    SectionProps.Is = static_cast<float>((tt + tb) * W * W * W / 12.0 + hw * tw * tw * tw / 12.0 + df * df * (tt + tb) * W +
                                         dw * dw * tw * hw);
    SectionProps.It = static_cast<float>(FlangedIt(f));
    // Product of inertia, the sum of each area times both of its centre distances. With equal
    // flanges the flange terms cancel and the web term is zero, so it counts only for unequal
    // ones.
    SectionProps.Ist = static_cast<float>(((H - yb - tt / 2.0) * W * tt + (tb / 2.0 - yb) * W * tb) * df +
                                          (tb + hw / 2.0 - yb) * tw * hw * dw);
    UseAisc();
    SetFibres(H - yb, -yb, W - xb, -xb);
    SectionPointCount = 14;
    SetPoint(0, -xb, -yb);
    SetPoint(1, W - xb, -yb);
    SetPoint(2, W - xb, tb - yb);
    SetPoint(3, tw - xb, tb - yb);
    SetPoint(4, tw - xb, H - tt - yb);
    SetPoint(5, W - xb, H - tt - yb);
    SetPoint(6, W - xb, H - yb);
    SetPoint(7, -xb, H - yb);
    // Points 8 to 11 lie on the vertical line through the centroid, 12 and 13 on the horizontal
    // one, so the shear factors can be given at both cuts.
    SetPoint(8, 0, -yb);
    SetPoint(9, 0, tb - yb);
    SetPoint(10, 0, H - tt - yb);
    SetPoint(11, 0, H - yb);
    SetPoint(12, -xb, 0);
    SetPoint(13, tw - xb, 0);
    static const int Cells[6][4] = {{0, 8, 9, 3}, {8, 1, 2, 9}, {10, 5, 6, 11}, {10, 11, 7, 4}, {13, 4, 7, 12}, {0, 3, 13, 12}};
    SetCells(Cells, 6, 4);
    FinishFrame(RuleC);
    return 1;
}

int LSectionGrid()
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C, th = SectionDims.D;
    // Only the part of the vertical leg above the horizontal one counts, so the corner is not
    // taken twice. W = 4, H = 5 and thicknesses of 1 give A = 8, xb = (2 + 8) / 8 = 1.25 and yb =
    // (12 + 2) / 8 = 1.75.
    const double hv = H - th;
    const double A = hv * tv + W * th;
    const double xb = Div(hv * tv * tv / 2.0 + W * W * th / 2.0, A);
    const double yb = Div((th + hv / 2.0) * hv * tv + th / 2.0 * W * th, A);
    SectionProps = SectionPropsRecord{};
    SectionProps.A = static_cast<float>(A);
    const double a = W / 2.0 - xb, b = xb - tv / 2.0, c = th / 2.0 - yb, d = th + hv / 2.0 - yb;
    SectionProps.Is = static_cast<float>((W * W * W * th + hv * tv * tv * tv) / 12.0 + W * th * a * a + hv * tv * b * b);
    SectionProps.It = static_cast<float>((hv * hv * hv * tv + W * th * th * th) / 12.0 + c * c * W * th + d * d * hv * tv);
    SectionProps.Ist = static_cast<float>((H - hv / 2.0 - yb) * (tv / 2.0 - xb) * hv * tv + (th / 2.0 - yb) * W * th * (W / 2.0 - xb));
    UseAisc();
    // x is positive towards the vertical leg, so that leg's outer face is the right fibre at xb
    // and the tip of the other leg the left one at xb - W. RuleL turns this round for the picture.
    SetFibres(H - yb, -yb, xb, xb - W);
    SectionPointCount = 10;
    SetPoint(0, xb, -yb);
    SetPoint(1, xb - W, -yb);
    SetPoint(2, xb - W, th - yb);
    SetPoint(3, xb - tv, th - yb);
    SetPoint(4, xb - tv, H - yb);
    SetPoint(5, xb, H - yb);
    SetPoint(6, 0, -yb);
    SetPoint(7, 0, th - yb);
    SetPoint(8, xb - tv, 0);
    SetPoint(9, xb, 0);
    static const int Cells[4][4] = {{0, 6, 7, 3}, {1, 2, 7, 6}, {4, 5, 9, 8}, {3, 8, 9, 0}};
    SetCells(Cells, 4, 4);
    FinishFrame(RuleL);
    return 1;
}

int SectionGridForPicture(int width, int height)
{
    // HalfWidth serves as the centre column and as half the usable width, so taking off 50 moves
    // the section left and leaves a strip of 100 pixels free on the right.
    SectionFrame.HalfWidth = width / 2 - 50;
    SectionFrame.HalfHeight = height / 2;
    const int shape = SectionShape;
    // Done before the fit, which would otherwise see no height for a square box.
    if ((shape == 3 || shape == 19) && !(SectionDims.Height > Tiny)) SectionDims.Height = SectionDims.Width;
    const double W = SectionDims.Width, H = SectionDims.Height;
    // The factor 1.1 on a half size lets the section fill 55 percent of the limiting side. A
    // picture of 400 by 300 has both halves at 150, so W = 10 and H = 20 give sh = 8.25 and sw =
    // 16.5; the smaller one keeps both directions inside.
    const double sh = Div(1.1 * SectionFrame.HalfHeight, H), sw = Div(1.1 * SectionFrame.HalfWidth, W);
    double S = sh < sw ? sh : sw;
    // A missing dimension gives 0 from Div. The other one then sets the scale, and with neither it
    // is 1.
    if (!(S > 0.0)) S = sh > 0.0 ? sh : sw > 0.0 ? sw : 1.0;
    SectionFrame.Scale = static_cast<float>(S);
    // FinishFrame works the origin out again; it is set here as well for the cases that never
    // reach it.
    SectionFrame.OriginX = SectionFrame.HalfWidth - Trunc(W * S / 2.0);
    SectionFrame.OriginY = Trunc(H * S / 2.0 + SectionFrame.HalfHeight);
    switch (shape) {
    case 0: ResultMessage(73); return PlainSectionGrid();
    case 1: return RectSectionGrid();
    case 2: return CircleSectionGrid();
    case 3: case 19: return BoxSectionGrid();
    case 4: case 16: return PipeSectionGrid();
    case 5: case 13: case 14: case 18: case 20: return ISectionGrid();
    case 6: return TSectionGrid();
    case 7: case 12: case 15: return CSectionGrid();
    case 8: return LSectionGrid();
    case 11: case 17:
        // Angle dimensions are not loaded: nothing that could be drawn.
        ResultMessage(73);
        return PlainSectionGrid();
    default: return 1;   // 9, 10: the grid of the previous drawing stays
    }
}

int SectionPrincipalInertia(float* i1, float* i2)
{
    const double a = SectionProps.Is, b = SectionProps.It, p = SectionProps.Ist;
    double I1 = a, I2 = b;
    // Only these two shapes are turned to principal axes. Shapes 12 and 15 keep Is and It,
    // although the C builder sets Ist for them too.
    if (SectionShape == 7 || SectionShape == 8) {
        // The tangent of twice the angle is 2p / (b - a). With a = 4, b = 10 and p = 4 its cosine
        // is 0.6 and its sine 0.8, so I1 = 7 - 1.8 - 3.2 = 2. Equal inertias would divide by zero,
        // and their angle is 45 degrees.
        const double theta = std::fabs(b - a) > Tiny ? std::atan(2.0 * p / (b - a)) / 2.0 : QuarterPi;
        I1 = (a + b) / 2.0 + (a - b) / 2.0 * std::cos(2.0 * theta) - p * std::sin(2.0 * theta);
        // Turning the axes does not change the sum of the inertias, so I2 follows from I1: 14 - 2
        // = 12 in the same example.
        I2 = a + b - I1;
    }
    if (i1) *i1 = static_cast<float>(I1);
    if (i2) *i2 = static_cast<float>(I2);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Shear factors

namespace {

void RectShearFactorsS()
{
    const double H = SectionDims.Height;
    // Half the section, W * H / 2 with its centre at H / 4, over the width W. H = 4 gives 2. The
    // top and bottom points stay at the zero written by ShearDispatch.
    for (int i : {4, 6, 8}) Put(i, H * H / 8.0);
}
void RectShearFactorsT()
{
    const double W = SectionDims.Width;
    for (int i : {4, 5, 7}) Put(i, W * W / 8.0);
}

void CircleShearFactors(int direction)
{
    const double r = SectionDims.Diameter / 2.0;
    Put(0, r * r / 3.0);
    const int n = SectionPointCount;
    for (int k = 0; k + 1 < n; ++k) {
        // The step comes from the point count, and 25 points give the builder's 15 degrees. A
        // chord at height y has Q / b = (r * r - y * y) / 3, which at the rim is the squared
        // cosine form below; direction 2 uses the sine because its cuts are vertical.
        const double a = k * 360.0 / (n - 1) * Pi / 180.0;
        const double c = direction == 1 ? std::cos(a) : std::sin(a);
        Put(k + 1, r * r * c * c / 3.0);
    }
}

void BoxShearFactors(int direction)
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C;
    const double th = SectionDims.D > Tiny ? SectionDims.D : tv;
    if (direction == 1) {
        // Flange moment W * th * (H - th) / 2 over the two webs, 2 * tv. A 10 by 10 box with walls
        // of 1 gives 22.5, and the half webs add 4 * 4 / 2 = 8 at mid-height.
        const double corner = Div(W * th * (H - th), 4.0 * tv);
        for (int i : {4, 5, 6, 7}) Put(i, corner);
        const double h = H / 2.0 - th;
        for (int i : {9, 11, 13, 15}) Put(i, h * h / 2.0 + corner);
        // The cut at the flange's inner face still has the full width W here, so the same box
        // gives 4.5 and not the 22.5 of the corners.
        for (int i : {12, 14}) Put(i, th * (H - th) / 2.0);
    } else {
        const double corner = Div((W - tv) * tv * H, 4.0 * th);
        for (int i : {4, 5, 6, 7}) Put(i, corner);
        const double w = W / 2.0 - tv;
        for (int i : {8, 10, 12, 14}) Put(i, w * w / 2.0 + corner);
        for (int i : {13, 15}) Put(i, tv * (W - tv) / 2.0);
    }
}

// s factor of the pipe at a first-quadrant angle (radians) of an outer or inner point.
double PipeS(double a, int inner)
{
    const double r = SectionDims.Diameter / 2.0, ri = r - SectionDims.C;
    if (!(r > Tiny)) return 0.0;
    const double s = std::sin(a), c = std::cos(a);
    const double ratio = ri > 0.0 ? (ri / r < 1.0 ? ri / r : 1.0) : 0.0;
    // At this angle an outer point is level with the top of the bore. With r = 5 and ri = 3 it is
    // about 37 degrees; the clamp above keeps the argument valid for asin.
    const double limit = std::asin(ratio);
    auto annulus = [](double xo, double xi) {
        // Q / b for a level that cuts the wall in two strips from xi to xo. At angle 0, r = 5 and
        // ri = 3 give (125 - 27) / 6 = 16.3. As the strip width goes to zero the quotient tends to
        // xo * xo, which replaces the division there.
        return std::fabs(xo - xi) > Tiny ? (xo * xo * xo - xi * xi * xi) / (3.0 * (xo - xi)) : xo * xo;
    };
    if (!inner) {
        if (a < limit) {
            const double q = ri * ri - r * r * s * s;
            return annulus(r * c, std::sqrt(q > 0.0 ? q : 0.0));
        }
        return r * c * r * c / 3.0;
    }
    if (a < Pi / 2.0 - 1e-6) {
        // An inner point fixes the level at ri * sin(a); the outer end of the strip follows from
        // the circle of radius r at that height.
        const double q = r * r - ri * ri * s * s;
        return annulus(std::sqrt(q > 0.0 ? q : 0.0), ri * c);
    }
    // At the top of the bore the chord is no longer split, so the solid circle's formula holds for
    // that level.
    const double cl = std::cos(limit);
    return r * r * cl * cl / 3.0;
}

void PipeShearFactors(int direction)
{
    for (int k = 0; k < 24; ++k) {
        // The reference angle of the first quadrant.
        const int deg = k * 15;
        int ref = deg % 180;
        // Symmetry folds the circle into 0 to 90 degrees: k = 16 is 240 degrees and becomes 60.
        // Direction 2 counts from the other axis, which makes it 30.
        if (ref > 90) ref = 180 - ref;
        if (direction == 2) ref = 90 - ref;
        const double a = ref * Pi / 180.0;
        Put(k, PipeS(a, 0));
        Put(24 + k, PipeS(a, 1));
    }
}

void IShearFactorsS()
{
    const Flanged f = FlangedOf();
    const double W = f.W, tw = f.tw, tt = f.tt, tb = f.tb, hw = f.hw;
    const double ct = SectionProps.CTop, cb = std::fabs(SectionProps.CBottom);
    // First moment of a flange divided by its own width, so W drops out.
    const double bottom = tb * (cb - tb / 2.0), top = tt * (ct - tt / 2.0);
    // The centroid lies in the top flange, so Q is summed from the bottom through the whole web
    // instead of from both ends.
    if (ct < tt) {
        Put(3, bottom); Put(13, bottom);
        Put(4, Div(W * bottom, tw)); Put(12, Div(W * bottom, tw));
        const double q5 = hw * (cb - tb - hw / 2.0) + Div(W * bottom, tw);
        Put(5, q5); Put(11, q5);
        const double q6 = Div(hw * (cb - tb - hw / 2.0) * tw, W) + bottom;
        Put(6, q6); Put(10, q6);
        Put(14, ct * ct / 2.0); Put(15, ct * ct / 2.0);
        return;
    }
    if (cb < tb) {
        const double q3 = Div(hw * (ct - tt - hw / 2.0) * tw, W) + top;
        Put(3, q3); Put(13, q3);
        const double q4 = hw * (ct - tt - hw / 2.0) + Div(W * top, tw);
        Put(4, q4); Put(12, q4);
        Put(5, Div(W * top, tw)); Put(11, Div(W * top, tw));
        Put(6, top); Put(10, top);
        Put(14, cb * cb / 2.0); Put(15, cb * cb / 2.0);
        return;
    }
    Put(3, bottom); Put(13, bottom);
    // Q is unchanged at the junction but the width drops from W to tw, so the factor jumps by W /
    // tw. The web corners take the web value and the flange tips the flange value.
    Put(4, Div(W * bottom, tw)); Put(12, Div(W * bottom, tw));
    Put(5, Div(W * top, tw)); Put(11, Div(W * top, tw));
    Put(6, top); Put(10, top);
    // Flange plus the part of the web above the centroid. W = 10, H = 12 and thicknesses of 1 give
    // top = 5.5, 55 at the web end and 12.5 + 55 = 67.5 here.
    const double mid = (ct - tt) * (ct - tt) / 2.0 + Div(W * top, tw);
    Put(14, mid); Put(15, mid);
}

void IShearFactorsT()
{
    const Flanged f = FlangedOf();
    const double W = f.W, H = f.H, tw = f.tw, tt = f.tt, tb = f.tb, hw = f.hw;
    // Half the section beside the vertical centre line, with web and flanges each adding thickness
    // times width squared over 8, divided by the full height of the cut.
    const double q1 = Div(hw * tw * tw / 8.0 + (tb + tt) * W * W / 8.0, H);
    Put(1, q1); Put(8, q1);
    const double q4 = (W - tw) * (W - tw) / 8.0;
    for (int i : {4, 5, 11, 12}) Put(i, q4);
    const double q14 = Div((W - tw) * (W - tw) * (tb + tt), 8.0 * H);
    Put(14, q14); Put(15, q14);
}

void TShearFactorsS()
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C, th = SectionDims.D;
    const double ct = SectionProps.CTop, cb = std::fabs(SectionProps.CBottom);
    if (ct > th) {
        const double flange = th * (ct - th / 2.0);
        Put(2, Div(W * flange, tv)); Put(8, Div(W * flange, tv));
        Put(3, flange); Put(7, flange);
        // Taken from the free end of the web, where no flange is involved. W = 10, H = 11 and
        // thicknesses of 1 give 7.75 * 7.75 / 2 = 30.03, the same as 27.5 from the flange side
        // plus 2.25 * 2.25 / 2.
        Put(9, cb * cb / 2.0); Put(10, cb * cb / 2.0);
    } else {
        // With the centroid in the flange, the whole web lies below it and gives Q at the
        // junction, which the flange points then spread over W.
        const double web = (H - th) * (cb - (H - th) / 2.0);
        Put(2, web); Put(8, web);
        Put(3, Div(web * tv, W)); Put(7, Div(web * tv, W));
        Put(9, ct * ct / 2.0); Put(10, ct * ct / 2.0);
    }
}

void TShearFactorsT()
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C, th = SectionDims.D;
    // One flange overhang, its mean arm from the centre line times its length: W = 10 and tv = 1
    // give 2.75 * 4.5 = 12.375. A cut just inside the web runs over the full height, so the web
    // points take this times th / H.
    const double f = (W / 2.0 + tv / 2.0) / 2.0 * (W / 2.0 - tv / 2.0);
    for (int i : {0, 1, 9, 10}) Put(i, Div(f * th, H));
    Put(2, f); Put(8, f);
    Put(5, tv * tv / 8.0 + Div(f * th, H));
}

void CShearFactorsS()
{
    const Flanged f = FlangedOf();
    const double W = f.W, tw = f.tw, tt = f.tt, tb = f.tb, hw = f.hw;
    const double ct = SectionProps.CTop, cb = std::fabs(SectionProps.CBottom);
    // Q at the flange faces is the same whichever side it is taken from.
    const double bottom = std::fabs(tb * (cb - tb / 2.0)), top = std::fabs(tt * (ct - tt / 2.0));
    Put(2, bottom); Put(9, bottom);
    Put(3, Div(W * bottom, tw));
    Put(4, Div(W * top, tw));
    Put(5, top); Put(10, top);
    double mid;
    if (ct <= tt) mid = ct * ct / 2.0;          // the centroid level in the top flange (b = W)
    else if (cb <= tb) mid = cb * cb / 2.0;     // in the bottom flange
    else mid = (ct - tt) * (ct - tt) / 2.0 + Div(W * top, tw);
    (void)hw;
    Put(12, mid); Put(13, mid);
}

void CShearFactorsT()
{
    const Flanged f = FlangedOf();
    const double W = f.W, H = f.H, tw = f.tw, tt = f.tt, tb = f.tb;
    // CLeft is stored negative, so this is again the distance of the centroid from the outer web
    // face.
    const double xb = -SectionProps.CLeft;
    if (xb > tw) {
        const double q3 = Div(H * tw * xb, 2.0 * (tb + tt));
        Put(3, q3); Put(4, q3);
        // The cut at x = 0 runs through both flanges: the flanges beyond it toward their tips.
        for (int i : {8, 9, 10, 11}) Put(i, (W - xb) * (W - xb) / 2.0);
        Put(13, tw * xb / 2.0);
    } else {
        const double q3 = (W - tw) * (xb - (W - tw) / 2.0);
        Put(3, q3); Put(4, q3);
        for (int i : {8, 9, 10}) Put(i, (W - xb) * (W - xb) / 2.0);
        Put(12, Div(q3 * (tb + tt), H));
    }
}

void LShearFactorsS()
{
    const double W = SectionDims.Width, tv = SectionDims.C, th = SectionDims.D;
    const double ct = SectionProps.CTop, cb = std::fabs(SectionProps.CBottom);
    const double leg = std::fabs(th * (cb - th / 2.0));
    Put(2, leg); Put(7, leg);
    Put(3, Div(W * leg, tv));
    // With the centroid above the horizontal leg, only the vertical leg lies beyond the cut. W =
    // 4, H = 5 and thicknesses of 1 give 3.25 * 3.25 / 2 = 5.28. Otherwise the strip below the
    // centroid has one width and is the simple side.
    const double mid = cb > th ? ct * ct / 2.0 : cb * cb / 2.0;
    Put(8, mid); Put(9, mid);
}

void LShearFactorsT()
{
    const double W = SectionDims.Width, H = SectionDims.Height, tv = SectionDims.C, th = SectionDims.D;
    const double xb = SectionProps.CRight;
    const double leg = std::fabs(tv * (xb - tv / 2.0));
    // The moment of the vertical leg passes into the horizontal leg's thickness. The same angle
    // has leg = 0.75 and so 5 * 0.75 / 1 = 3.75 at the inner corner.
    Put(3, Div(H * leg, th));
    Put(4, leg); Put(8, leg);
    const double mid = xb > tv ? (W - xb) * (W - xb) / 2.0 : xb * xb / 2.0;
    Put(6, mid); Put(7, mid);
}

int ShearDispatch(int direction)
{
    const int shape = SectionShape;
    if (shape == 0) {
        ResultMessage(direction == 1 ? 73 : 234);
        return 0;
    }
    if (!SectionShapeDrawable(shape)) return 1;   // 9, 10 and the angles without dimensions
    // The routines write only some of the points. The free faces rely on this zero, as stresses of
    // the previous plot would otherwise remain there.
    ZeroValues();
    const int s = direction == 1;
    switch (shape) {
    case 1: s ? RectShearFactorsS() : RectShearFactorsT(); break;
    case 2: CircleShearFactors(direction); break;
    case 3: case 19: BoxShearFactors(direction); break;
    case 4: case 16: PipeShearFactors(direction); break;
    case 5: case 13: case 14: case 18: case 20: s ? IShearFactorsS() : IShearFactorsT(); break;
    case 6: s ? TShearFactorsS() : TShearFactorsT(); break;
    case 7: case 12: case 15: s ? CShearFactorsS() : CShearFactorsT(); break;
    case 8: s ? LShearFactorsS() : LShearFactorsT(); break;
    default: break;
    }
    return 1;
}

} // namespace

int SectionShearFactors() { return ShearDispatch(1); }
int SectionShearFactorsT() { return ShearDispatch(2); }
// A direction other than 1 or 2 leaves SectionValues as it is. The result is 1 in each case, so it
// does not tell whether factors were written.
int SectionShearFactorsByDirection(int direction)
{
    if (direction == 1) SectionShearFactors();
    else if (direction == 2) SectionShearFactorsT();
    return 1;
}
