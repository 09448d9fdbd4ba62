// "SetSurfaceOnBase": a rectangle, circle or torus dragged over the base section seen from
// above; the base curves inside it are chained into a plane surface. The command records the
// shape as a section and appends an operator of type 33; its replay finds the curves and
// makes the surface at every regeneration. See Features.h.
#include "geometry/Features.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/GeometryCommands.h"
#include "geometry/Sketch.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewControl.h"
#include "platform/ui/ui.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/Tables.h"

namespace {

// Turns the base curves that lie inside a drawn shape into a plane surface, in two halves that
// meet in a stored section. SetSurfaceOnBase takes the kind from the dialog and the shape from the
// mouse, stores both in two key points, adds an operator record and starts a regeneration.
// ReplaySurfaceOnBase reads the key points back, picks the curves, chains them and appends the
// surface. Both halves use the live geometry tables as scratch space between SnapshotGeometry and
// RestoreGeometrySnapshot, so an exit in between must restore the snapshot and also undo a pushed
// view matrix.
GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

void PrintTwo(const char* format, int a, int b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    Svc().PrintMessage(text);
}

void PrintOne(const char* format, int a) { PrintTwo(format, a, 0); }

void RedrawWireFrame()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ExecClear();
    RefreshWireFrame(CurrentWindowIndex);
}

// A window pixel in the model plane of the base section (depth 0).
void PixelToBase(double px, double py, float* x, float* y)
{
    const float p[3] = {static_cast<float>(px), static_cast<float>(py), 0.0f};
    float q[3];
    Mat4TransformPoint(q, p, SketchInverseMatrix);
    *x = q[0];
    *y = q[1];
}

// The centre of a circle or torus: a left press in the window; 0 when the right button or a
// cancel ended the wait. The right press that cancels is raised before it is read: what is
// left of it in the window's queue is dropped, so it does not cancel the next command's wait.
int WaitCentrePress(int window, int* x, int* y)
{
    // Returns 0 itself, so a cancel branch can clear the queue and end the wait in one statement.
    // The slot is checked first because an unused one has no window to clear.
    auto cancelled = [window]() {
        if (window >= 0 && window < WindowTableSize && WindowTable[window].InUse)
            ui::ClearInput(WindowTable[window].Handle);
        return 0;
    };
    for (;;) {
        LocatorEvent e{};
        const int r = PollButtonEvent(window, LocatorPress, &e);
        if (r < 0)
            return cancelled();
        if (r == 1) {
            if (e.Button != 1)
                return cancelled();
            *x = e.X;
            *y = e.Y;
            return 1;
        }
        // Reached when the poll brought neither an event nor a failure. CancelFlag is global, so
        // it is lowered here; left up, it would cancel the next command that tests it.
        ui::PumpPaint();
        if (CancelFlag) {
            CancelFlag = 0;
            return cancelled();
        }
    }
}

// The shape from the mouse in the current window, as the two key points of the section:
// key point 0 (x, y) and key point 1 (a, b). 0 when the drag was cancelled.
int DragBaseShape(int kind, float* x1, float* y1, float* a, float* b)
{
    const int w = CurrentWindowIndex;
    if (kind == 0) {
        int px = 0, py = 0, qx = 0, qy = 0;
        if (DragTwoPoints(w, &px, &py, &qx, &qy) != 1)
            return 0;
        float ux, uy, vx, vy;
        // Corners are sorted after the transform, since the matrix may reverse an axis. A drag
        // from (5, 1) to (2, 4) in model units gives x1, y1 = 2, 1 and a, b = 5, 4, the order
        // InsideShape relies on.
        PixelToBase(px, py, &ux, &uy);
        PixelToBase(qx, qy, &vx, &vy);
        *x1 = std::min(ux, vx), *y1 = std::min(uy, vy);
        *a = std::max(ux, vx), *b = std::max(uy, vy);
        return 1;
    }
    SelectGraphicsWindow(w);
    int cx = 0, cy = 0;
    if (!WaitCentrePress(w, &cx, &cy))
        return 0;
    float mx, my;
    PixelToBase(cx, cy, &mx, &my);
    *x1 = mx, *y1 = my;
    if (kind == 1) {
        float radius = 0.0f, rim[2] = {0.0f, 0.0f};
        if (DragCircleRadiusPoint(w, cx, cy, &radius, rim) != 1)
            return 0;
        float rx, ry;
        // The radius is measured between the transformed centre and rim, which gives it in the
        // same model units as the key points it is compared with; the radius returned by the drag
        // is not used.
        PixelToBase(rim[0], rim[1], &rx, &ry);
        *a = 0.0f;
        *b = static_cast<float>(std::hypot(static_cast<double>(rx) - mx, static_cast<double>(ry) - my));
        return 1;
    }
    float p[2] = {0.0f, 0.0f}, q[2] = {0.0f, 0.0f};
    if (DragArcSector(w, cx, cy, p, q) != 1)
        return 0;
    float px, py, qx, qy;
    PixelToBase(p[0], p[1], &px, &py);
    PixelToBase(q[0], q[1], &qx, &qy);
    // Only the distances of the two picked points from the centre count, not their angles. Picked
    // at 8 and then at 3, they give a = 3 and b = 8.
    const double r1 = std::hypot(static_cast<double>(px) - mx, static_cast<double>(py) - my);
    const double r2 = std::hypot(static_cast<double>(qx) - mx, static_cast<double>(qy) - my);
    *a = static_cast<float>(std::min(r1, r2));
    *b = static_cast<float>(std::max(r1, r2));
    return 1;
}

// The rectangle includes its border, the ring does not: with a = 3 and b = 8 a point at distance 8
// is outside. A coordinate that is not a number fails the comparisons and so counts as outside.
bool InsideShape(int kind, double x1, double y1, double a, double b, const KeyPointRecord& p)
{
    if (kind == 0)
        return x1 <= p.X && p.X <= a && y1 <= p.Y && p.Y <= b;
    const double d = std::hypot(p.X - x1, p.Y - y1);
    return a < d && d < b;
}

bool ValidKeyPoint(int k) { return k >= 0 && k < KeyPointCount; }

int SurfaceOnBaseAction(const char*) { return SetSurfaceOnBase(); }

} // namespace

int BaseShapeDialog(int* kind)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Set Surface On Base");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_BASE_SF");
    // The procedure serves other templates with edits 112 to 116; this one has none.
    for (int slot = 12; slot <= 16; ++slot) {
        DialogFieldTable[slot].ControlId = 100 + slot;
        std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", "0");
    }
    // Cleared so that a result left by an earlier dialog cannot be taken for this one's choice.
    DialogFieldTable[6].ResultText[0] = '\0';
    RunBaseSurfaceDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // A result of 103 gives the circle, 104 the ring; any other number gives the rectangle.
    const int id = std::atoi(DialogFieldTable[6].ResultText);
    *kind = id == 103 ? 1 : id == 104 ? 2 : 0;
    return 1;
}

int SetSurfaceOnBase()
{
    Svc().DeleteAutoMesh();
    if (!HasSections()) {
        if (CurveCount < 1) {
            return RefuseWithoutProfile();
        }
        if (!AddSection())
            return 0;
    }
    AddBaseOperatorIfSketch(0);
    int kind = 0;
    if (!BaseShapeDialog(&kind))
        return 0;

    int baseKeyPoints = 0, baseCurves = 0;
    BaseSectionCounts(&baseKeyPoints, &baseCurves);
    Svc().PushViewMatrix();
    SnapshotGeometry();
    // Only counts are cut here; the base records stay at the front of the tables and come back
    // into use when the two counts below are raised. A base count of 12 against a snapshot of 9 is
    // held to 9.
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = 0;
    SolidCount = FeatureCount = VolumeCount = 0;
    // The base section's records are the first of the model.
    KeyPointCount = static_cast<int16_t>(std::clamp<int>(baseKeyPoints, 0, GeometrySnapshotTables.KeyPointCount));
    CurveCount = static_cast<int16_t>(std::clamp<int>(baseCurves, 0, GeometrySnapshotTables.CurveCount));
    const float up[3] = {0.0f, 0.0f, 1.0f};
    ShowCurvesInPlane(-1, up);

    float x1 = 0, y1 = 0, a = 0, b = 0;
    if (!DragBaseShape(kind, &x1, &y1, &a, &b)) {
        KeyPointCount = CurveCount = 0;
        RestoreGeometrySnapshot();
        Svc().PopViewMatrix();
        Svc().PrintMessage("The command of set surface is canceled.");
        return 0;
    }

    KeyPointCount = 2;
    CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    // The shape travels as coordinates: key point 0 holds x1, y1 and the kind in Z, key point 1
    // holds a and b. A circle of radius 3 about (1, 2) is stored as (1, 2, 1) and (0, 3).
    KeyPointTable[0] = KeyPointRecord{};
    KeyPointTable[1] = KeyPointRecord{};
    KeyPointTable[0].NodeLink = KeyPointTable[1].NodeLink = NodeLinkNone;
    KeyPointTable[0].X = x1, KeyPointTable[0].Y = y1, KeyPointTable[0].Z = static_cast<float>(kind);
    KeyPointTable[1].X = a, KeyPointTable[1].Y = b;
    // AddSection records the live tables, so it runs before the restore brings the model back. Its
    // result is tested only afterwards, so a failure also leaves model and view restored.
    const int recorded = AddSection();
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    if (!recorded)
        return 0;

    OperatorRecord r{};
    r.Word[1] = OperatorSurfaceOnBase;
    r.Word[2] = kind;
    if (!AddOperator(r)) {
        // The section just recorded has no operator to go with it, so it is taken out again to
        // keep the two lists in step.
        DropUnpairedSection();
        return 0;
    }
    RegenerateGeometry();
    return 1;
}

int ReplaySurfaceOnBase(SectionRecord* section, OperatorRecord*)
{
    SnapshotGeometry();
    if (!RestoreSection(*section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    const int shapePoints = KeyPointCount;
    const KeyPointRecord p0 = KeyPointTable[0], p1 = KeyPointTable[1];
    RestoreGeometrySnapshot();
    const double x1 = p0.X, y1 = p0.Y, a = p1.X, b = p1.Y;
    const double kindValue = p0.Z;
    // The range is checked before the cast, because converting a NaN or a value too large for int
    // is undefined. 2.0 passes as the ring, 3.0 is refused.
    if (shapePoints < 2 || !std::isfinite(kindValue) || kindValue < 0.0 || kindValue >= 3.0) {
        Svc().PrintMessage("The shape of the surface on base is unknown.");
        return 0;
    }
    const int kind = static_cast<int>(kindValue);

    // The base section's curves are the model's first ones.
    int baseKeyPoints = 0, baseCurves = 0;
    BaseSectionCounts(&baseKeyPoints, &baseCurves);
    const int nc = std::clamp(baseCurves, 0, static_cast<int>(CurveCount));
    std::vector<int> keyPointMap(KeyPointCount, -1), curveMap;
    std::vector<char> keyPointMarked(KeyPointCount, 0);
    auto inside = [&](int k) { return ValidKeyPoint(k) && InsideShape(kind, x1, y1, a, b, KeyPointTable[k]); };
    for (int c = 0; c < nc; ++c) {
        const CurveRecord& r = CurveTable[c];
        // An arc needs its middle as well as its ends inside, since it can bulge out of the shape
        // between two ends that are within it. Types other than arc and line are passed over.
        if (r.Type == CurveTypeArc) {
            if (!inside(r.ArcFirstEnd) || !inside(r.ArcSecondEnd) || !inside(r.ArcMiddle))
                continue;
            keyPointMarked[r.ArcFirstEnd] = keyPointMarked[r.ArcSecondEnd] = keyPointMarked[r.ArcMiddle] = 1;
            if (ValidKeyPoint(r.ArcCentre))
                keyPointMarked[r.ArcCentre] = 1;
            curveMap.push_back(c);
        } else if (r.Type == CurveTypeLine) {
            if (!inside(r.FirstKeyPoint) || !inside(r.SecondKeyPoint))
                continue;
            keyPointMarked[r.FirstKeyPoint] = keyPointMarked[r.SecondKeyPoint] = 1;
            curveMap.push_back(c);
        }
    }
    std::vector<int> keyPoints;
    // Marked key points are numbered closely in ascending order, and one shared by two curves
    // appears once. Marks on 1, 4 and 5 give them the new numbers 0, 1 and 2.
    for (int k = 0; k < KeyPointCount; ++k)
        if (keyPointMarked[k]) {
            keyPointMap[k] = static_cast<int>(keyPoints.size());
            keyPoints.push_back(k);
        }
    if (keyPoints.empty() || curveMap.empty()) {
        PrintTwo("This is not surface (%d %d). Try again!", static_cast<int>(keyPoints.size()),
                 static_cast<int>(curveMap.size()));
        RedrawWireFrame();
        return 0;
    }

    Svc().PushViewMatrix();
    // The whole model now sits in the snapshot m, while the live tables take just the chosen
    // curves for chaining. New records go into m, and the restore at the end makes them part of
    // the model.
    SnapshotGeometry();
    GeometryTableSet& m = GeometrySnapshotTables;
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    for (std::size_t i = 0; i < keyPoints.size(); ++i)
        KeyPointTable[i] = m.KeyPointTable[keyPoints[i]];
    auto local = [&](int32_t k) { return ValidKeyPoint(k) ? keyPointMap[k] : -1; };
    for (std::size_t i = 0; i < curveMap.size(); ++i) {
        CurveRecord c = m.CurveTable[curveMap[i]];
        if (c.Type == CurveTypeArc) {
            c.ArcFirstEnd = keyPointMap[c.ArcFirstEnd];
            c.ArcSecondEnd = keyPointMap[c.ArcSecondEnd];
            c.ArcMiddle = keyPointMap[c.ArcMiddle];
            c.ArcCentre = local(c.ArcCentre);
        } else {
            // With marks on 1, 4 and 5, a line from 4 to 5 becomes a line from 1 to 2.
            c.FirstKeyPoint = keyPointMap[c.FirstKeyPoint];
            c.SecondKeyPoint = keyPointMap[c.SecondKeyPoint];
        }
        CurveTable[i] = c;
    }
    KeyPointCount = static_cast<int16_t>(keyPoints.size());
    CurveCount = static_cast<int16_t>(curveMap.size());

    // Failure exit for the steps after the push. Nothing is written to m before the last use of
    // giveUp, so the restore returns the model as it was.
    auto giveUp = [&]() {
        KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
        RestoreGeometrySnapshot();
        Svc().PopViewMatrix();
        RedrawWireFrame();
        return 0;
    };
    if (!CheckSectionProfileClosed() || SurfaceCount < 1) {
        Svc().PrintMessage("This is not surface. Try again!");
        return giveUp();
    }
    // The chained surface, its boundaries back on the model's own curves.
    const SurfaceRecord& made = SurfaceTable[0];
    const int boundaries = made.LoopCount;
    if (boundaries < 1 || boundaries > SurfaceLoopSlots || m.SurfaceCount >= SurfaceCapacity
        || m.LoopCount + boundaries > LoopCapacity) {
        Svc().PrintMessage("This is not surface. Try again!");
        return giveUp();
    }
    std::vector<LoopRecord> loops(boundaries);
    for (int j = 0; j < boundaries; ++j) {
        const int l = made.Loops[j];
        if (l < 0 || l >= LoopCount || LoopTable[l].CurveCount < 1 || LoopTable[l].CurveCount > LoopCurveSlots) {
            Svc().PrintMessage("This is not surface. Try again!");
            return giveUp();
        }
        loops[j] = LoopTable[l];
        for (int i = 0; i < loops[j].CurveCount; ++i) {
            const int c = loops[j].Curves[i];
            if (c < 0 || c >= static_cast<int>(curveMap.size())) {
                Svc().PrintMessage("This is not surface. Try again!");
                return giveUp();
            }
            // Scratch numbers become model numbers: with curveMap {2, 3, 7} the loop curve 2 turns
            // into curve 7.
            loops[j].Curves[i] = curveMap[c];
        }
    }

    // An existing surface with the same boundaries, curve for curve.
    int existing = -1;
    for (int s = 0; s < m.SurfaceCount && existing < 0; ++s) {
        const SurfaceRecord& t = m.SurfaceTable[s];
        if (t.LoopCount != boundaries)
            continue;
        bool same = true;
        for (int j = 0; j < boundaries && same; ++j) {
            const int l = t.Loops[j];
            if (l < 0 || l >= m.LoopCount) {
                same = false;
                break;
            }
            const LoopRecord& q = m.LoopTable[l];
            // Curves must agree in order as well as content: {2, 3, 7} does not match {3, 7, 2}.
            // The counts are compared first, which keeps std::equal within both loops.
            same = q.CurveCount == loops[j].CurveCount
                   && std::equal(loops[j].Curves, loops[j].Curves + q.CurveCount, q.Curves);
        }
        if (same)
            existing = s;
    }
    if (existing >= 0) {
        PrintOne("The surface %d has existed.", existing + 1);
    } else {
        const int s = m.SurfaceCount;
        SurfaceRecord n = made;
        n.Kind = SurfaceKindPlane;
        n.Status = SurfaceStatusNotMeshed;
        // This is the number that the solid record appended after the restore will get.
        n.OwnerSolid = m.SolidCount;
        for (int j = 0; j < boundaries; ++j) {
            // With 5 loops in the model and two boundaries, the new loops are 5 and 6. The counts
            // are raised only after the records are filled.
            LoopRecord& dst = m.LoopTable[m.LoopCount + j];
            dst = LoopRecord{};
            dst.CurveCount = loops[j].CurveCount;
            std::copy(loops[j].Curves, loops[j].Curves + loops[j].CurveCount, dst.Curves);
            dst.Direction = loops[j].Direction;
            n.Loops[j] = m.LoopCount + j;
        }
        m.SurfaceTable[s] = n;
        m.LoopCount = static_cast<int16_t>(m.LoopCount + boundaries);
        m.SurfaceCount = static_cast<int16_t>(s + 1);
        PrintOne("The surface %d is defined.", m.SurfaceCount);
    }

    KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    // A solid record is appended also when the surface already existed; with the table full it is
    // left out and the replay still succeeds.
    if (SolidCount < SolidCapacity) {
        SolidTable[SolidCount] = SolidRecord{};
        SolidTable[SolidCount].Kind = OperatorSurfaceOnBase;
        SolidTable[SolidCount].Index = SolidCount;
        ++SolidCount;
    }
    return 1;
}

int RegisterSurfaceOnBaseActions()
{
    BindMenuAction("SetSurfaceOnBase", SurfaceOnBaseAction);
    RegisterReplayRoutine(OperatorSurfaceOnBase, ReplaySurfaceOnBase);
    return 1;
}
