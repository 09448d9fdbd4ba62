// The beam section stress dialog: bending, normal, combined and shear stresses of the picked
// beam end over its section, drawn as interpolated contours in the dialog's picture with the
// centroid cross and a small legend, and the stresses at a picked section point.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ShadedDraw.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "results/BeamSection.h"
#include "results/StressReader.h"
#include "results/ContourColour.h"
#include "results/Legend.h"
#include "results/ResultServices.h"
#include "shell/Dialogs.h"
#include "shell/Mouse.h"

// Turns the end forces and moments of the picked beam into stresses at the section grid points and
// shows them in the dialog. A button binds the dialog, and DrawSectionStress rebuilds the grid for
// the control's current size before DispatchSectionPlot chooses the contour, the text line or the
// point pick. The Compute functions overwrite the shared SectionValues and renew SectionLevels and
// ContourRange, so the last one called decides what a contour shows. RegisterBeamStress puts the
// handlers into the service tables, and ForgetSectionDialog drops the window id.
float SectionLevels[SectionPointLimit] = {};
// Kind of the latest contour request, redrawn after a point pick. Kinds 3 and 7 do not change it,
// since neither chooses a new contour.
int32_t LastSectionKind = 0;
int32_t SectionContourShown = 0;

namespace {

constexpr int PictureControl = 100;
constexpr int ListControl = 99;
constexpr double InertiaTiny = 1e-26;
constexpr double AreaTiny = 1e-12;
constexpr int PickReach = 10;

// The open beam section dialog (0 none).
ui::WindowId SectionDialog = 0;

raster::Image* SectionPicture()
{
    if (!SectionDialog || !ui::WindowExists(SectionDialog)) return nullptr;
    raster::Image* p = ui::ControlImage(SectionDialog, PictureControl);
    return p && p->width > 0 && p->height > 0 ? p : nullptr;
}

int Count() { return SectionPointCount < 0 ? 0 : SectionPointCount > SectionPointLimit ? SectionPointLimit : SectionPointCount; }

// Range and levels of SectionValues.
void RangeAndLevels()
{
    const int n = Count();
    float maximum = n > 0 ? SectionValues[0] : 0.0f, minimum = maximum;
    for (int i = 1; i < n; ++i) {
        if (SectionValues[i] > maximum) maximum = SectionValues[i];
        if (SectionValues[i] < minimum) minimum = SectionValues[i];
    }
    ContourRange.Maximum = maximum;
    ContourRange.Minimum = minimum;
    double d = static_cast<double>(maximum) - minimum;
    // Equal values would give a zero span; the huge divisor puts them at level 0 instead. The
    // negated test also catches NaN.
    if (!(d > 1e-12)) d = 1e20;
    const int levels = ContourLevelCount;
    // With values from -10 to 30 and 8 levels, a value of 10 gives 20 * 8 / 40 = level 4.
    for (int i = 0; i < n; ++i) SectionLevels[i] = static_cast<float>((SectionValues[i] - minimum) * levels / d + 1e-12);
}

double Area() { return SectionProps.A; }
double NormalStress() { return std::fabs(Area()) >= AreaTiny ? BeamLocalForces[0] / Area() : 0.0; }

// NaN, infinity and values near the end of the float range become 0, so one bad point cannot spoil
// the range of the whole contour.
float Finite(double v) { return v == v && std::fabs(v) < 3e38 ? static_cast<float>(v) : 0.0f; }

int PlotContour(int kind)
{
    if (!SectionShapeDrawable(SectionShape)) {
        // Without a detailed section nothing is computed (the grid step gave message 73).
        if (SectionShape != 0) ResultMessage(73);
        return 1;
    }
    PrepareContourRamp();
    // Kind 4 is the combined stress, mode 3 of the bending routine. Kind 3 has no contour and
    // leaves here, before any drawing state is opened.
    switch (kind) {
    case 1: ComputeSectionBending(1); break;
    case 2: ComputeSectionBending(2); break;
    case 4: ComputeSectionBending(3); break;
    case 5: ComputeSectionShear(1); break;
    case 6: ComputeSectionShear(2); break;
    default: return 1;
    }
    raster::Image* picture = SectionPicture();
    if (!picture) return 1;
    EnableShadedFill();
    BeginBeamSectionShading();
    const int held = AcquirePictureDC(picture);
    const int n = Count();
    const int corners = SectionCellCorners == 3 ? 3 : 4;
    for (int c = 0; c < SectionCellCount && c < SectionCellLimit; ++c) {
        int xs[4], ys[4];
        float lv[4];
        bool ok = true;
        for (int k = 0; k < corners; ++k) {
            const int p = SectionCells[c][k];
            // One corner outside the computed points drops the whole cell, since it has no valid
            // pixel or level.
            if (p < 0 || p >= n) {
                ok = false;
                break;
            }
            xs[k] = SectionPixels[p][0];
            ys[k] = SectionPixels[p][1];
            lv[k] = SectionLevels[p];
        }
        if (ok) FillQuadByLevels(corners, xs, ys, lv);
    }
    SetColour(ColourBlack);
    DrawCrossMarker(SectionFrame.CentroidX, SectionFrame.CentroidY);
    // Indexed by kind, so kinds 4, 5 and 6 give codes 3, 4 and 5. Slots 0 and 3 are fillers: the
    // switch above has already returned for them.
    static const int LegendCode[7] = {0, 1, 2, 0, 3, 4, 5};
    BeamStressLegend(LegendCode[kind]);
    if (held) ReleasePictureDC();
    EndBeamSectionShading();
    ui::RepaintControl(SectionDialog, PictureControl);
    return 1;
}

int MarkSectionPoint(raster::Image* picture)
{
    if (!picture) return 0;
    const raster::DrawState st = raster::MakeState(ColourWhite);
    for (int i = 0; i < Count(); ++i) {
        const int x = SectionPixels[i][0], y = SectionPixels[i][1];
        raster::DrawEllipse(*picture, st, raster::Rect{x - 2, y - 2, x + 3, y + 3});
    }
    ui::RepaintControl(SectionDialog, PictureControl);
    return 1;
}

// P/A is the same over the whole section, so it becomes a list line and not a contour.
int PlotNormal()
{
    char line[64];
    std::snprintf(line, sizeof line, " Normal P/A = %g", NormalStress());
    return SectionListAddLine(line);
}

// Run first by each button, because the drawing and list functions reach the window through these
// globals and not through an argument.
int Bind(ui::WindowId dialog)
{
    SectionDialog = dialog;
    DialogPictureWindow = dialog;
    DialogPictureControl = PictureControl;
    return 1;
}

// The buttons 90 to 96 (the dialog prints their lines and keeps the Pick state).
int ButtonBendS(ui::WindowId d) { Bind(d); ClearSectionPicture(); SectionContourShown = 1; return DrawSectionStress(1); }
int ButtonBendT(ui::WindowId d) { Bind(d); ClearSectionPicture(); SectionContourShown = 1; return DrawSectionStress(2); }
int ButtonNormal(ui::WindowId d) { Bind(d); return DrawSectionStress(3); }
int ButtonCombine(ui::WindowId d) { Bind(d); ClearSectionPicture(); SectionContourShown = 1; return DrawSectionStress(4); }
int ButtonShearS(ui::WindowId d) { Bind(d); ClearSectionPicture(); SectionContourShown = 1; return DrawSectionStress(5); }
int ButtonShearT(ui::WindowId d) { Bind(d); ClearSectionPicture(); SectionContourShown = 1; return DrawSectionStress(6); }
int ButtonPick(ui::WindowId d)
{
    Bind(d);
    // A pick needs the grid points of an earlier plot, as kind 7 does not build them itself.
    if (!SectionContourShown) {
        ResultPrint("Click other button first.");
        return 1;
    }
    return DrawSectionStress(7);
}

raster::Image* ServiceSectionPicture() { return SectionPicture(); }

} // namespace

int ComputeSectionBending(int mode)
{
    float i1 = 0.0f, i2 = 0.0f;
    SectionPrincipalInertia(&i1, &i2);
    const double Ms = BeamLocalMoments[1], Mt = BeamLocalMoments[2];
    const bool s = std::fabs(i1) >= InertiaTiny, t = std::fabs(i2) >= InertiaTiny;
    const double pa = NormalStress();
    for (int i = 0; i < Count(); ++i) {
        const double x = SectionPoints[i][0], y = SectionPoints[i][1];
        // Moment over inertia times distance from the centroid: Ms = 1000, i1 = 50 and x = 2 give
        // 40. An inertia below InertiaTiny gives no share instead of a division by zero.
        const double bs = s ? Ms / i1 * x : 0.0, bt = t ? Mt / i2 * y : 0.0;
        double v = 0.0;
        if (mode == 1) v = bs;
        else if (mode == 2) v = bt;
        else if (mode == 3) v = bs + bt + pa;
        SectionValues[i] = Finite(v);
    }
    RangeAndLevels();
    return 1;
}

int ComputeSectionShear(int direction)
{
    // Fills SectionValues with q = Q / b, which the loop below scales in place to V * q / I. The
    // factors must be fresh on each call, or the scale would be applied twice. A rectangle 2 wide
    // and 4 high has q = 2 and I = 10.67 at mid-height, so V = 10 gives 1.875, which is 1.5 V / A.
    SectionShearFactorsByDirection(direction);
    const double inertia = direction == 1 ? SectionProps.It : SectionProps.Is;
    const double force = direction == 1 ? BeamLocalForces[1] : BeamLocalForces[2];
    const double ratio = std::fabs(inertia) >= InertiaTiny ? force / inertia : 0.0;
    for (int i = 0; i < Count(); ++i) SectionValues[i] = Finite(SectionValues[i] * ratio);
    RangeAndLevels();
    return 1;
}

int ClearSectionPicture()
{
    if (!SectionDialog) return 1;
    DialogPictureWindow = SectionDialog;
    DialogPictureControl = PictureControl;
    ClearDialogPicture();
    return 1;
}

int SectionListAddLine(const char* text)
{
    if (SectionDialog && ui::WindowExists(SectionDialog)) ui::AddItem(SectionDialog, ListControl, text ? text : "");
    return 1;
}

int DrawSectionStress(int kind)
{
    if (kind != 3 && kind != 7) LastSectionKind = kind;
    if (kind == 7) {
        // The pick works on the grid of the picture it marks.
        return DispatchSectionPlot(kind);
    }
    SectionPlotGrid();
    return DispatchSectionPlot(kind);
}

// Both flags hold for the length of the plot, including the contour that a pick redraws inside it,
// and end at 0 whatever they were before.
int DispatchSectionPlot(int kind)
{
    ScreenOnlyFlag = 1;
    ShadeToScreenFlag = 1;
    switch (kind) {
    case 1: case 2: case 4: case 5: case 6: PlotContour(kind); break;
    case 3: PlotNormal(); break;
    case 7: PickSectionStressPoint(); break;
    default: break;
    }
    ScreenOnlyFlag = 0;
    ShadeToScreenFlag = 0;
    return 1;
}

int SectionPlotGrid()
{
    int w = 0, h = 0;
    if (SectionDialog && ui::WindowExists(SectionDialog) && ui::HasControl(SectionDialog, PictureControl)) {
        const ui::Rect r = ui::ControlPlace(SectionDialog, PictureControl);
        w = r.width;
        h = r.height;
    }
    // Without the control both sizes are 0, and the grid falls back to a scale of 1.
    return SectionGridForPicture(w, h);
}

int ShowSectionPointStress(int x, int y)
{
    int point = -1;
    // The first hit in grid order wins, not the nearest, when several points lie within reach.
    for (int i = 0; i < Count() && point < 0; ++i)
        if (std::abs(SectionPixels[i][0] - x) <= PickReach && std::abs(SectionPixels[i][1] - y) <= PickReach) point = i;
    if (point < 0) return 0;
    float v[4];
    // Each call overwrites SectionValues, so the value is copied out before the next one.
    ComputeSectionShear(1);
    v[0] = SectionValues[point];
    ComputeSectionShear(2);
    v[1] = SectionValues[point];
    ComputeSectionBending(1);
    v[2] = SectionValues[point];
    ComputeSectionBending(2);
    v[3] = SectionValues[point];
    char line[160];
    std::snprintf(line, sizeof line, "Shear   S = %g, T = %g", v[0], v[1]);
    SectionListAddLine(line);
    std::snprintf(line, sizeof line, "Bending S = %g, T = %g; Normal = %g", v[2], v[3], NormalStress());
    SectionListAddLine(line);
    SectionListAddLine("  *** Beam Section Stress at a Node ***");
    ClearSectionPicture();
    SectionPlotGrid();
    // Brings back the contour without the point marks, and SectionValues with it, which the calls
    // above had left at bending T.
    if (LastSectionKind >= 1 && LastSectionKind <= 6 && LastSectionKind != 3) PlotContour(LastSectionKind);
    return 1;
}

int PickSectionStressPoint()
{
    // The dialog has printed the instruction line.
    MarkSectionPoint(SectionPicture());
    int left = 0;
    // Other events are passed over; the bound keeps a stream of them from holding the loop
    // forever.
    for (int guard = 0; guard < 100000; ++guard) {
        LocatorEvent e;
        WaitPictureEvent(&e);
        if (e.Kind == LocatorPress && (e.Button == 1 || e.Button == 3)) {
            // Button 1 reads a stress and button 3 just ends the pick. The result is 1 for button
            // 1 even when the click hit no point.
            left = e.Button == 1;
            if (left) ShowSectionPointStress(e.X, e.Y);
            break;
        }
        if (CancelFlag || e.Kind == LocatorNothing) {
            // Cleared so that this cancel ends the pick and does not linger for later code that
            // tests the flag.
            CancelFlag = 0;
            break;
        }
    }
    ResultMessage(2);
    return left;
}

namespace {

// The beam attribute dialogs pick their beam as the section stress command does: by its two
// nodes, the element and the first node picked (0-based).
int PickBeamForAttributes(int* element, int* node)
{
    if (!PickBeamElement())
        return 0;
    *element = PickedBeamElement;
    *node = PickedBeamNode;
    return 1;
}

}  // namespace

// Slot n runs plot kind n + 1, so the order of the entries matters.
int RegisterBeamStress()
{
    BeamElementPicker = PickBeamForAttributes;
    DialogServices.BeamSectionDisplay[0] = ButtonBendS;
    DialogServices.BeamSectionDisplay[1] = ButtonBendT;
    DialogServices.BeamSectionDisplay[2] = ButtonNormal;
    DialogServices.BeamSectionDisplay[3] = ButtonCombine;
    DialogServices.BeamSectionDisplay[4] = ButtonShearS;
    DialogServices.BeamSectionDisplay[5] = ButtonShearT;
    DialogServices.BeamSectionDisplay[6] = ButtonPick;
    GraphicsServices.BeamSectionPicture = ServiceSectionPicture;
    return 1;
}

// With the id at 0 the picture lookup gives null, and clearing and list lines do nothing. The
// window itself is not closed here.
int ForgetSectionDialog()
{
    SectionDialog = 0;
    return 1;
}
