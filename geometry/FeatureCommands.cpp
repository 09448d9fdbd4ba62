// The FEATURE commands that sketch a profile on a picked plane surface ("Extrusion",
// "Rotation", "Blind hole", "Through hole"), their replays of types 11 to 14, the frame that
// carries a section onto its surface as the surface stands now, the feature records, the
// direction arrows and Edit "Show feat". See Features.h.
#include "geometry/Features.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/GeometryCommands.h"
#include "geometry/Profile.h"
#include "geometry/Sketch.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Mouse.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Runs the profile-based feature commands in two halves. A command picks a plane surface, has a
// profile sketched on it inside a geometry snapshot, adds an operator record and then regenerates
// the model. The replay takes the stored section and operator, carries the section onto the
// surface as it lies now, sweeps it in the live tables and appends the result to the snapshot,
// which then becomes the model again. Snapshot and view push must be matched by one restore and
// one pop on each way out. The rest records the features and draws the arrows and highlights.
int32_t ThroughHoleSecondSurface = -1;

namespace {

constexpr double kValueLimit = 1e16;
// Turns degrees into radians for the revolve generators; an angle of 90 becomes about 1.5708.
constexpr double kDegreeFactor = 0.01745329277777778;
constexpr int kArrowPixels = 40;
constexpr int kBoundaryListCapacity = 2000;

GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

bool LiveSurface(int s) { return SurfaceTable && s >= 0 && s < SurfaceCount; }

void Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    Svc().PrintMessage(text);
}

void KeyPointPosition(int k, float* p)
{
    const KeyPointRecord& r = KeyPointTable[k];
    p[0] = r.X, p[1] = r.Y, p[2] = r.Z;
}

bool ValidKeyPoint(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }

// The end surface of the last volume (the second entry of its surface list), -1 none.
int LastVolumeEndSurface()
{
    if (!VolumeTable || VolumeCount <= 0)
        return -1;
    const VolumeRecord& v = VolumeTable[VolumeCount - 1];
    return v.SurfaceCount >= 2 ? v.Surfaces[1] : -1;
}

// Message of a picked surface that carries a mesh; 1 when it is free for a feature.
int SurfaceFreeForFeature(int s, const char* nodesText)
{
    // The node count is tested here and the status bit in SurfaceMeshedBit; a picked surface has
    // to pass both. Table indices start at 0 and the numbers shown to the user at 1, hence s + 1.
    if (SurfaceTable[s].NodeCount > 0) {
        Print(nodesText, s + 1);
        return 0;
    }
    return 1;
}

int SurfaceMeshedBit(int s) { return (SurfaceTable[s].Status & 1) != 0 ? 1 : 0; }

// The sketch of a profile on surface s: the live tables change only between the snapshot and
// its restore; the sketch leaves its section behind. 1 when a section was recorded.
int SketchProfileOn(int s, float normal[3])
{
    Svc().PushViewMatrix();
    SnapshotGeometry();
    SurfaceNormal(s, normal);
    const int sections = HistoryBlock.SectionCount;
    // The picks took the presses of their clicks, not the releases: the button is let go, so
    // the sketch's first panel press counts as a press.
    LastLocatorEvent.Button = 0;
    const int sketched = SketchOnSurface(s, normal);
    // A sketch counts only if the history gained a section, so one that ends normally without
    // recording anything is treated as cancelled.
    const int ok = sketched && HistoryBlock.SectionCount > sections ? 1 : 0;
    if (!ok)
        Svc().ShowMessage(246);
    RestoreGeometrySnapshot();
    DrawSurface(s, 0);
    Svc().PopViewMatrix();
    if (!ok)
        RegenerateGeometry();
    return ok;
}

// Steps shared by the three single-surface features up to the operator.
int SketchedFeature(int type, int hint, const char* label, int unitIndex, double def,
                    int valueWord)
{
    FeatureModeFlag = 1;
    Svc().DeleteAutoMesh();
    Svc().ClearScreen();
    Svc().ShowHint(hint + 2);
    Svc().ShowHint(hint + 1);
    Svc().ShowHint(hint);
    // A model that is still a bare sketch is first turned into a base section, so that there is a
    // surface to pick. The result is not checked, because 0 also means that there was nothing to
    // convert.
    AddBaseOperatorIfSketch(1);
    int s = -1;
    float n[3];
    if (!PickFeatureSurface(&s, n))
        return 0;
    OperatorRecord r{};
    r.Word[1] = type;
    r.Word[2] = 2;
    r.Word[3] = 0;
    r.Word[4] = s;
    if (SurfaceCount == 0 && !CheckSectionProfileClosed()) {
        DropUnpairedSection();
        return 0;
    }
    float value = 0.0f;
    if (!AskFeatureValue(&value, def, unitIndex, label)) {
        DropUnpairedSection();
        return 0;
    }
    SetOperatorFloat(r, valueWord, value);
    if (!AddOperator(r)) {
        DropUnpairedSection();
        return 0;
    }
    RegenerateGeometry();
    return 1;
}

// The arrow from pixel p0 along the screen vector v, in colour 4.
int ScreenArrow(const float* p0, double vx, double vy)
{
    const double len = std::sqrt(vx * vx + vy * vy);
    // Written as a negated test so that a NaN length is rejected along with zero, before the
    // divisions.
    if (!(len > 0.0))
        return 0;
    const double ux = vx / len, uy = vy / len;
    const int x0 = static_cast<int>(p0[0]), y0 = static_cast<int>(p0[1]);
    const int x1 = static_cast<int>(p0[0] + kArrowPixels * ux);
    const int y1 = static_cast<int>(p0[1] + kArrowPixels * uy);
    DeviceRoutineTable.DevLine(x0, y0, x1, y1);
    // Both barbs run from the tip 10 pixels back along the shaft and 5 pixels to the side. With p0
    // = (100, 100) and v = (3, 0) the shaft ends at (140, 100) and the barbs at (130, 105) and
    // (130, 95).
    for (int side : {-1, 1})
        DeviceRoutineTable.DevLine(x1, y1, static_cast<int>(x1 - 10.0 * ux + side * 5.0 * uy),
                                   static_cast<int>(y1 - 10.0 * uy - side * 5.0 * ux));
    return 1;
}

// Projects the centre and the centre plus the normal, and uses just the direction between the two
// screen points; ScreenArrow fixes the length in pixels. A nonzero into reverses that direction,
// while the arrow still starts at the centre.
int SurfaceArrow(int s, int into)
{
    if (!LiveSurface(s))
        return 0;
    float n[3], c[3], tip[3], p0[3], p1[3];
    SurfaceNormal(s, n);
    SurfaceKeyPointCentre(c, s);
    FltAdd(tip, c, n, 3);
    ViewTransformPoint(p0, c);
    ViewTransformPoint(p1, tip);
    const double dx = static_cast<double>(p1[0]) - p0[0], dy = static_cast<double>(p1[1]) - p0[1];
    // A normal pointing straight along the line of sight projects to a single point and gives no
    // direction to draw. The test comes before the device context is acquired, so nothing has to
    // be released.
    if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12)
        return 0;
    const int w = CurrentWindowIndex;
    SelectGraphicsWindow(w);
    AcquireWindowDC(w);
    DeviceRoutineTable.DevSetColour(4);
    ScreenArrow(p0, into ? -dx : dx, into ? -dy : dy);
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    ReleaseWindowDC(w);
    return 1;
}

// Without a usable key point p is set to zero and 0 is returned, so p holds defined numbers even
// for a caller that ignores the result.
int SurfaceFirstPosition(int s, float* p)
{
    int k = -1;
    SurfaceFirstKeyPoint(&k, s);
    if (!ValidKeyPoint(k)) {
        FltZero(p, 3);
        return 0;
    }
    KeyPointPosition(k, p);
    return 1;
}

// A replay that cannot go on: the model as it stood before the replay, the view it pushed
// popped, so the live tables never keep the section's records.
int AbandonReplay()
{
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    return 0;
}

// Common replay of the four sketched features. What depends on the model (normal, through-hole
// depth, frame) is read first, because after RestoreSection the live tables hold the section and
// surface 0 is the profile, no longer a model surface.
int ReplaySketchedFeature(SectionRecord* section, OperatorRecord* op)
{
    const int type = op->Word[1];
    const int s = op->Word[4];
    if (!LiveSurface(s) || (type == OperatorThroughHole && !LiveSurface(op->Word[5]))) {
        Print("The surface of feature %d is not in the model.", op->Word[0] + 1);
        return 0;
    }
    // The surfaces appended by this replay start at this index once the snapshot is back, which
    // lets the zero-depth case below find them.
    const int noted = SurfaceCount;
    float n[3];
    SurfaceNormal(s, n);
    // The depth of a through hole is not asked for but measured at each replay, so it follows the
    // model. The vector between a point of each surface is projected on the unit normal: points
    // (1, 1, 10) and (4, 0, 0) with normal (0, 0, 1) give 10. It is stored in word 6, where
    // GenerateExtrudedFeature expects the distance.
    if (type == OperatorThroughHole) {
        float u[3], p4[3], p5[3], d[3], dot;
        FltCopy(u, n, 3);
        FltNormalize(u, 3);
        SurfaceFirstPosition(s, p4);
        SurfaceFirstPosition(op->Word[5], p5);
        FltSub(d, p4, p5, 3);
        FltDot(&dot, u, d, 3);
        SetOperatorFloat(*op, 6, std::fabs(dot));
    }
    float m[16];
    BuildFeatureFrame(m, *section, *op);
    Svc().PushViewMatrix();
    SnapshotGeometry();
    if (!RestoreSection(*section))
        return AbandonReplay();
    TransformSectionGeometry(m);
    // On failure OrientFeatureProfile has already restored the snapshot and popped the view.
    // Calling AbandonReplay here as well would do both a second time.
    if (!OrientFeatureProfile(n, op->Word[0], type))
        return 0;
    int built = 0;
    switch (type) {
    case OperatorExtrusion:
        built = GenerateExtrudedFeature(*op, n, GeneratorExtrusionFeature);
        break;
    case OperatorBlindHole:
        built = GenerateExtrudedFeature(*op, n, GeneratorBlindHole);
        break;
    case OperatorThroughHole:
        ThroughHoleSecondSurface = op->Word[5];
        built = GenerateExtrudedFeature(*op, n, GeneratorThroughHole);
        if (built)
            ReverseSurfaceLoops(1);
        break;
    case OperatorRotation: {
        // The axis is stored in the section's coordinates, so it needs the same matrix as the key
        // points to stay in place relative to the profile.
        float a[3] = {section->AxisStart[0], section->AxisStart[1], section->AxisStart[2]};
        float b[3] = {section->AxisEnd[0], section->AxisEnd[1], section->AxisEnd[2]};
        float p1[3], p2[3];
        Mat4TransformPoint(p1, a, m);
        Mat4TransformPoint(p2, b, m);
        built = GenerateRevolvedFeature(*op, p1, p2, GeneratorRotationFeature);
        break;
    }
    default:
        break;
    }
    if (!built)
        return AbandonReplay();
    // Stage 5 goes with the shell form and 4 with the solid form. It has to be set before
    // RecordFeature, which reads it for through holes.
    ModelStage = op->Word[2] == 1 ? 5 : 4;
    // The order matters: RecordFeature uses the snapshot's counts as the base for the new indices
    // and marks statuses in the live tables, so it must run before those tables are appended. The
    // restore then makes the extended snapshot the live model.
    RecordFeature(*op, type);
    AppendToSnapshot();
    RestoreGeometrySnapshot();
    // A blind hole of practically zero depth keeps its records, but the surfaces it added are
    // marked deleted.
    if (type == OperatorBlindHole && std::fabs(OperatorFloat(*op, 6)) < 1e-8f)
        for (int i = noted; i < SurfaceCount; ++i)
            SurfaceTable[i].Status = SurfaceStatusDeleted;
    Svc().PopViewMatrix();
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

int AskFeatureValue(float* value, double def, int unitIndex, const char* label)
{
    PromptUnitIndex = unitIndex;
    float v = static_cast<float>(def);
    if (!GetFloatArg(&v, def, -kValueLimit, kValueLimit, label, 1))
        return 0;
    *value = v;
    return 1;
}

// Acts only when there is no solid yet but at least one curve. A return of 0 therefore means
// either that no conversion was needed or that the operator could not be added.
int AddBaseOperatorIfSketch(int setCounts)
{
    if (SolidCount >= 1 || CurveCount < 1)
        return 0;
    OperatorRecord r{};
    r.Word[1] = OperatorBaseSection;
    if (!AddOperator(r))
        return 0;
    // The flag is raised just for this regeneration and cleared straight after it.
    UserViewFlag = 1;
    RegenerateGeometry();
    UserViewFlag = 0;
    // Record 0 is the sketch's profile surface; an open sketch has none to offer.
    if (setCounts) {
        SolidCount = 1;
        if (SurfaceCount > 0)
            SurfaceCount = 1;
    }
    return 1;
}

// Relies on sections and operators being added in pairs, so more sections than operators means
// that the newest section has lost its partner. If the counts match nothing is removed, which
// makes the call harmless when no section was recorded.
int DropUnpairedSection()
{
    HistoryBlockRecord& h = HistoryBlock;
    if (h.SectionCount <= h.OperatorCount || h.SectionCount <= 0)
        return 0;
    const SectionRecord& r = h.SectionTable[h.SectionCount - 1];
    // The newest section's records are the last of both pools.
    if (r.FirstKeyPoint + r.KeyPointCount == SectionKeyPointPoolCount)
        SectionKeyPointPoolCount = static_cast<int16_t>(r.FirstKeyPoint);
    if (r.FirstCurve + r.CurveCount == SectionCurvePoolCount)
        SectionCurvePoolCount = static_cast<int16_t>(r.FirstCurve);
    --h.SectionCount;
    return 1;
}

int ExtrusionFeature()
{
    if (!SketchedFeature(OperatorExtrusion, 110, "Extrusion distance", 0, Svc().GridUnits(), 6))
        return 0;
    // The arrow is only a display aid: when the last volume has no second surface it is skipped
    // and the command still succeeds.
    const int e = LastVolumeEndSurface();
    if (e >= 0)
        DrawFeatureArrow(e);
    Svc().PrintMessage("Extrusion is done. Success.");
    return 1;
}

int RotationFeature()
{
    if (!SketchedFeature(OperatorRotation, 113, "Sweep angle in degrees", 2, 0.0, 7))
        return 0;
    const int e = LastVolumeEndSurface();
    if (e >= 0)
        DrawFeatureArrow(e);
    Svc().PrintMessage("Rotation is done. Success.");
    return 1;
}

int BlindHoleFeature()
{
    if (!SketchedFeature(OperatorBlindHole, 116, "Hole depth", 0, 0.0, 6))
        return 0;
    const int e = LastVolumeEndSurface();
    // Drawn against the surface normal, unlike the arrows of extrusion and rotation.
    if (e >= 0)
        DrawHoleArrow(e);
    Svc().PrintMessage("Blind hole id done. Success.");
    return 1;
}

// Differs from SketchedFeature in picking two surfaces and asking for no value, since the replay
// works out the depth from the distance between them.
int ThroughHoleFeature()
{
    FeatureModeFlag = 1;
    Svc().DeleteAutoMesh();
    Svc().ClearScreen();
    Svc().ShowHint(121);
    Svc().ShowHint(120);
    Svc().ShowHint(119);
    int first = -1, second = -1;
    float n[3];
    if (!PickThroughHoleSurfaces(&first, &second, n))
        return 0;
    OperatorRecord r{};
    r.Word[1] = OperatorThroughHole;
    r.Word[2] = 2;
    r.Word[3] = 0;
    r.Word[4] = first;
    r.Word[5] = second;
    if ((SurfaceCount == 0 && !CheckSectionProfileClosed()) || !AddOperator(r)) {
        DropUnpairedSection();
        return 0;
    }
    RegenerateGeometry();
    Svc().PrintMessage("Through hole is done. Success.");
    return 1;
}

int ShowFeatures()
{
    if (!FeatureTable)
        return 1;
    SelectGraphicsWindow(CurrentWindowIndex);
    // Bounded by the capacity as well as the count, so a count beyond the table cannot lead to a
    // read past its end.
    for (int i = 0; i < FeatureCount && i < FeatureCapacity; ++i)
        DrawSurface(FeatureTable[i].FirstSurface, DrawStyleHighlight);
    return 1;
}

// Writes the surface index only once the sketch has recorded a section. Before that a refusal
// leaves the history as it was, so the caller may simply return.
int PickFeatureSurface(int* surface, float normal[3])
{
    Svc().ShowMessage(3);
    Svc().PrintMessage("Please pick a surface");
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    const int s = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(s)) {
        Svc().ShowMessage(81);
        return 0;
    }
    if (!SurfaceFreeForFeature(s, "The surface %d is meshed. Cannot add new feature"))
        return 0;
    SurfaceInfo(s);
    if (SurfaceMeshedBit(s)) {
        Svc().ShowMessage(99);
        return 0;
    }
    if (!SketchProfileOn(s, normal))
        return 0;
    *surface = s;
    return 1;
}

int PickThroughHoleSurfaces(int* first, int* second, float normal[3])
{
    ShowStatus(296);
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    const int a = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(a))
        return 0;
    SurfaceInfo(a);
    float na[3], nb[3];
    SurfaceNormal(a, na);
    if (SurfaceMeshedBit(a)) {
        Svc().ShowMessage(99);
        return 0;
    }
    if (!SurfaceFreeForFeature(a, "The surface %d is meshed, cannot add new feature on it."))
        return 0;
    Print("The surface %d is picked for the through hole.", a + 1);
    Svc().PrintMessage("Pick second surface . . .");
    const int b = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(b))
        return 0;
    SurfaceInfo(b);
    if (SurfaceMeshedBit(b)) {
        Svc().ShowMessage(99);
        return 0;
    }
    SurfaceNormal(b, nb);
    FltNormalize(na, 3);
    FltNormalize(nb, 3);
    float dot;
    FltDot(&dot, na, nb, 3);
    // The faces must be parallel, but their normals may point the same way or opposite ways: a dot
    // product of 1 or -1 passes. The tolerance allows a tilt of about 0.08 degrees, so a tilt of
    // 0.1 degrees is refused.
    if (std::fabs(std::fabs(dot) - 1.0f) > 1e-6f) {
        Svc().ShowMessage(245);
        return 0;
    }
    Print("The surface %d is picked for the through hole.", b + 1);
    // The sketch comes after both picks have been accepted, so a refused second surface leaves no
    // section behind. The profile lies on the first surface, and the returned normal is that
    // surface's.
    if (!SketchProfileOn(a, normal))
        return 0;
    *first = a;
    *second = b;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The pieces of the replays
// ---------------------------------------------------------------------------------------------

int BuildFeatureFrame(float m[16], const SectionRecord& section, const OperatorRecord& op)
{
    const int s = op.Word[4];
    // These defaults stand for the world axes at the origin and remain in use when the surface is
    // not live.
    float n[3] = {0, 0, 1}, c[3] = {0, 0, 0}, u[3] = {1, 0, 0};
    if (LiveSurface(s)) {
        SurfaceNormal(s, n);
        float box[6];
        // The extents hold a pair of limits per axis, so the origin is the middle of the bounding
        // box. The x axis then runs from there to the first key point, which ties the frame to the
        // surface when it moves or turns.
        if (SurfaceExtents(s, box))
            for (int j = 0; j < 3; ++j)
                c[j] = (box[2 * j] + box[2 * j + 1]) * 0.5f;
        float p[3];
        if (SurfaceFirstPosition(s, p)) {
            FltSub(u, p, c, 3);
            FltNormalize(u, 3);
        }
    }
    float v[3];
    FltCross(v, n, u);
    float surf[16];
    Mat4Identity(surf);
    // Points are row vectors here: the axes fill the first three rows and the translation sits in
    // elements 12 to 14.
    for (int j = 0; j < 3; ++j) {
        surf[j] = u[j];
        surf[4 + j] = v[j];
        surf[8 + j] = n[j];
        surf[12 + j] = c[j];
    }
    const float* N = section.Normal;
    const float* X = section.XAxis;
    const float* O = section.Origin;
    float Y[3];
    FltCross(Y, N, X);
    float inv[16];
    Mat4Identity(inv);
    // The inverse of a frame with perpendicular unit axes is its transpose, so the axes go into
    // the columns. The translation is the origin's projection on each axis, negated, which sends
    // the section's origin to zero.
    for (int i = 0; i < 3; ++i) {
        inv[4 * i + 0] = X[i];
        inv[4 * i + 1] = Y[i];
        inv[4 * i + 2] = N[i];
    }
    float xo, yo, no;
    FltDot(&xo, X, O, 3);
    FltDot(&yo, Y, O, 3);
    FltDot(&no, N, O, 3);
    inv[12] = -xo, inv[13] = -yo, inv[14] = -no;
    // With row vectors the left factor is applied first: into the section's local frame, then out
    // onto the surface.
    Mat4Multiply(m, inv, surf);
    return 1;
}

int TransformSectionGeometry(const float m[16])
{
    for (auto& p : RotationAxis) {
        float q[3];
        Mat4TransformPoint(q, p, m);
        FltCopy(p, q, 3);
    }
    for (int k = 0; k < KeyPointCount; ++k) {
        KeyPointRecord& r = KeyPointTable[k];
        const float p[3] = {r.X, r.Y, r.Z};
        float q[3];
        Mat4TransformPoint(q, p, m);
        r.X = q[0], r.Y = q[1], r.Z = q[2];
    }
    // An arc's radius and normal are derived again from its key points, so this loop must follow
    // the one that moves them. Arcs with an invalid key point keep their old values.
    for (int i = 0; i < CurveCount; ++i) {
        CurveRecord& c = CurveTable[i];
        if (c.Type != CurveTypeArc || !ValidKeyPoint(c.ArcCentre) || !ValidKeyPoint(c.ArcFirstEnd)
            || !ValidKeyPoint(c.ArcMiddle) || !ValidKeyPoint(c.ArcSecondEnd))
            continue;
        float a[3], b[3], e[3], o[3];
        KeyPointPosition(c.ArcFirstEnd, a);
        KeyPointPosition(c.ArcMiddle, b);
        KeyPointPosition(c.ArcSecondEnd, e);
        KeyPointPosition(c.ArcCentre, o);
        FltDistance(&c.Radius, o, a, 3);
        float n[3];
        FltPlaneNormal(n, a, b, e);
        FltNormalize(n, 3);
        // The three points alone do not carry the sign of the sweep; a negative angle is expressed
        // by turning the normal round.
        if (c.Angle < 0.0f)
            FltNegate(n, 3);
        FltCopy(c.Normal, n, 3);
    }
    return 1;
}

// Expects the transformed section in the live tables with the profile as surface 0, and the
// caller's snapshot and view push still open. On failure it closes both itself. The normal passed
// in is that of the picked surface, taken before the section replaced the model.
int OrientFeatureProfile(const float normal[3], int operatorIndex, int type)
{
    int profile = -1;
    if (!PlaneSurfaceNormal(&profile) || profile != 0) {
        RestoreGeometrySnapshot();
        Svc().PopViewMatrix();
        RefreshWireFrame(CurrentWindowIndex);
        // The undo regenerates the whole history: only the newest feature can be taken back
        // from inside the regeneration that replays it.
        if (operatorIndex == HistoryBlock.OperatorCount - 1)
            UndoFeature();
        return 0;
    }
    float m[3], d;
    SurfaceNormal(0, m);
    FltDot(&d, normal, m, 3);
    // Extrusion and rotation need the profile to face the same way as the picked surface, holes
    // the opposite way. For an extrusion with a dot product of -1 the loops are reversed; for a
    // hole the same value is left as it is.
    const bool outward = type == OperatorExtrusion || type == OperatorRotation;
    if ((outward && d < 0.0f) || (!outward && d > 0.0f))
        ReverseSurfaceLoops(0);
    return 1;
}

namespace {

void ClearSurfaceStatuses()
{
    // Clears by capacity rather than by count, so slots that the sweep is about to fill also start
    // at zero, up to 100 of them.
    const int n = SurfaceCapacity < 100 ? SurfaceCapacity : 100;
    for (int i = 0; i < n; ++i)
        SurfaceTable[i].Status = 0;
}

} // namespace

// The swept profile of a feature is surface 0 of the restored section; a sweep of a model
// surface in place (mode 7) takes the operator's surface.
// The model's own surfaces keep their statuses (a deleted profile stays deleted).
int GenerateExtrudedFeature(const OperatorRecord& op, const float normal[3], int mode)
{
    const float d = OperatorFloat(op, 6);
    // Returns before the statuses are cleared, because in this mode the live tables hold the model
    // itself.
    if (mode == GeneratorSurfaceExtrusion)
        return ExtrudeSurfaceVolume(op.Word[4], normal, d, mode);
    ClearSurfaceStatuses();
    if (op.Word[2] == 1)
        return ExtrudeShell(0, normal, d, op.Word[3]);
    // Word 2 selects the form, 1 for a shell and 2 for a solid. Another value yields 0, which
    // makes the replay abandon the feature.
    if (op.Word[2] == 2)
        return ExtrudeSolid(0, normal, d, mode);
    return 0;
}

int GenerateRevolvedFeature(const OperatorRecord& op, const float p1[3], const float p2[3],
                            int mode)
{
    const float a = static_cast<float>(OperatorFloat(op, 7) * kDegreeFactor);
    if (mode == GeneratorSurfaceRevolution)
        return RevolveSurfaceVolume(op.Word[4], p2, p1, a, mode);
    ClearSurfaceStatuses();
    if (op.Word[2] == 1)
        return RevolveShell(0, p2, p1, a, op.Word[3]);
    if (op.Word[2] == 2)
        return RevolveSolid(0, p2, p1, a, mode);
    return 0;
}

// Writes into the snapshot's feature table while the swept surfaces are still in the live tables.
// Live surface j will become surface first + j once appended: with 6 surfaces in the snapshot and
// 5 swept, FirstSurface is 6 and the further surfaces are 7 to 10.
int RecordFeature(const OperatorRecord& op, int type)
{
    GeometryTableSet& t = GeometrySnapshotTables;
    if (!t.FeatureTable || t.FeatureCount < 0 || t.FeatureCount >= FeatureCapacity)
        return 0;
    FeatureRecord& f = t.FeatureTable[t.FeatureCount];
    f = FeatureRecord{};
    const int c = SurfaceCount;
    const int first = t.SurfaceCount;
    const int furtherLimit = static_cast<int>(sizeof f.FurtherSurfaces / sizeof f.FurtherSurfaces[0]);
    f.Kind = static_cast<uint16_t>(type);
    f.FirstSurface = static_cast<uint16_t>(first);
    f.PickedSurface = static_cast<uint16_t>(op.Word[4]);
    f.Volume = static_cast<uint16_t>(t.VolumeCount);
    // The profile served just to generate the sweep. Its status is set in the live table, so the
    // mark travels with the surface when it is appended.
    if (c > 0)
        SurfaceTable[0].Status = SurfaceStatusDeleted;
    if (type == OperatorThroughHole) {
        if (c > 1)
            SurfaceTable[1].Status = SurfaceStatusDeleted;
        f.FirstSurfacePlusOne = static_cast<uint16_t>(first + 1);
        f.SecondPickedSurface = static_cast<uint16_t>(op.Word[5]);
        f.FurtherSurfaceCount = 0;
        if (ModelStage == 4 && c >= 2) {
            f.FurtherSurfaceCount = static_cast<uint16_t>(c - 2);
            for (int j = 2; j < c && j - 1 < furtherLimit; ++j)
                f.FurtherSurfaces[j - 1] = static_cast<uint16_t>(first + j);
        }
    } else {
        f.FurtherSurfaceCount = static_cast<uint16_t>(c > 0 ? c - 1 : 0);
        for (int j = 1; j < c && j - 1 < furtherLimit; ++j)
            f.FurtherSurfaces[j - 1] = static_cast<uint16_t>(first + j);
    }
    ++t.FeatureCount;
    return 1;
}

int ReplayExtrusion(SectionRecord* section, OperatorRecord* op)
{
    return ReplaySketchedFeature(section, op);
}

int ReplayRotation(SectionRecord* section, OperatorRecord* op)
{
    return ReplaySketchedFeature(section, op);
}

int ReplayBlindHole(SectionRecord* section, OperatorRecord* op)
{
    return ReplaySketchedFeature(section, op);
}

int ReplayThroughHole(SectionRecord* section, OperatorRecord* op)
{
    return ReplaySketchedFeature(section, op);
}

// ---------------------------------------------------------------------------------------------
// Arrows
// ---------------------------------------------------------------------------------------------

int ListBoundaryKeyPoints(int* list, int capacity, int surface)
{
    if (!LiveSurface(surface) || SurfaceTable[surface].LoopCount < 1)
        return 0;
    const int l = SurfaceTable[surface].Loops[0];
    if (!LoopTable || l < 0 || l >= LoopCount)
        return 0;
    const LoopRecord& loop = LoopTable[l];
    int n = 0;
    auto add = [&](int k) {
        if (n < capacity)
            list[n++] = k;
    };
    for (int i = 0; i < loop.CurveCount && i < LoopCurveSlots; ++i) {
        const int ci = loop.Curves[i];
        if (ci < 0 || ci >= CurveCount)
            continue;
        const CurveRecord& c = CurveTable[ci];
        if (c.Type == CurveTypeLine) {
            add(c.FirstKeyPoint);
            add(c.SecondKeyPoint);
        } else if (c.Type == CurveTypeArc) {
            add(c.ArcFirstEnd);
            add(c.ArcSecondEnd);
            add(c.ArcMiddle);
        }
    }
    return n;
}

int SurfaceKeyPointCentre(float out[3], int surface)
{
    // Static to keep the large buffer off the stack, so the function must not be entered again
    // while it is running.
    static int list[kBoundaryListCapacity];
    const int n = ListBoundaryKeyPoints(list, kBoundaryListCapacity, surface);
    FltZero(out, 3);
    int used = 0;
    for (int i = 0; i < n; ++i) {
        if (!ValidKeyPoint(list[i]))
            continue;
        float p[3];
        KeyPointPosition(list[i], p);
        FltAdd(out, out, p, 3);
        ++used;
    }
    // Divides by the points actually summed, not by the list length. Doubled corners cancel out
    // for a polygon: (0, 0), (3, 0) and (0, 3), listed twice, sum to (6, 6) over 6 points and give
    // (1, 1). Without a valid point the result stays zero.
    if (used > 0)
        FltScale(out, 1.0 / used, 3);
    return 1;
}

int DrawFeatureArrow(int surface) { return SurfaceArrow(surface, 0); }

int DrawHoleArrow(int surface) { return SurfaceArrow(surface, 1); }

// Starts at q and points away from p. Unlike SurfaceArrow it selects no window and sets no colour,
// so both are taken as the caller left them.
int DrawDirectionArrow(const float p[3], const float q[3])
{
    float d[3], tip[3], a[3], b[3];
    FltSub(d, q, p, 3);
    FltNormalize(d, 3);
    FltAdd(tip, q, d, 3);
    ViewTransformPoint(a, q);
    ViewTransformPoint(b, tip);
    const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1];
    if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12)
        return 0;
    return ScreenArrow(a, dx, dy);
}
