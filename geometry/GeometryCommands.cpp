// Keyboard geometry commands, the key point merge, the closed-profile check, and the modify
// commands with the MODIFY menu and its undo log. See GeometryCommands.h.
#include "geometry/GeometryCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/Chaining.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/Profile.h"
#include "graphics/VectorMath.h"
#include "platform/ui/ui.h"
#include "shell/CommandLine.h"
#include "shell/DialogStandin.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

int32_t ModifyUndoMode = 0;
int32_t FeatureModeFlag = 0;
// Shared between SectionModify and ExecSecmodify: 1 means the pick loop has pushed a view that is
// still on the stack. Whoever pops that view must clear the flag, or it would be popped twice.
int32_t SectionModifyViewPushed = 0;

namespace {

constexpr double kValueLimit = 1e30;      // bounds of the free float arguments
constexpr float kMergeTolerance = 1e-5f;  // coincident key points (each coordinate)
constexpr int kMaxListArgs = 100;         // curves of a BD line, boundaries of an SF line

// ---- stand-ins of the services --------------------------------------------------------------

int StandinMessageBox(const char* caption, const char* text, int buttons, int icon)
{
    return ui::ShowMessageBox(MainWindow, caption, text, buttons, icon);
}

// Choice menus until the PROCESS panels are wired: a pop-up menu of the items this area asks
// for, one pick. The picked label is kept for IsMenuItemPicked.
struct ChoiceMenu {
    const char* Title;
    const char* Items[8];
    int Count;
};
constexpr ChoiceMenu ChoiceMenus[] = {
    {"MODIFY", {"Undo", "Merge KPTS", "Point3D", "SuperSurface", "Section", "Operator", "Quit"}, 7},
    {"FT_type", {"Shell", "Solid"}, 2},
    {"Shell attr", {"With bottom", "With top"}, 2},
};
// The last pick, kept as title and label; both are empty when the last menu was left without a
// choice.
char PickedTitle[48];
char PickedItem[48];

int StandinChooseInMenu(const char* title)
{
    // Cleared before the menu opens, so a dismissed menu cannot leave an earlier pick to be
    // matched.
    PickedTitle[0] = PickedItem[0] = '\0';
    for (const ChoiceMenu& m : ChoiceMenus) {
        if (std::strcmp(m.Title, title) != 0)
            continue;
        std::vector<ui::MenuItemSpec> items;
        // Item ids start at 1, which leaves 0 to mean that nothing was chosen; the label is found
        // again as Items[id - 1].
        for (int i = 0; i < m.Count; ++i)
            items.push_back({0, 1 + i, m.Items[i], 0});
        const ui::MenuId menu = ui::DefineMenu(title, items.data(), m.Count);
        const int id = menu ? ui::ShowPopupMenu(MainWindow, menu, 0, 0) : 0;
        if (menu)
            ui::DeleteMenu(menu);
        // "Quit" is treated like closing the menu, so callers need no case for it.
        if (id < 1 || id > m.Count || std::strcmp(m.Items[id - 1], "Quit") == 0)
            return 0;
        std::snprintf(PickedTitle, sizeof PickedTitle, "%s", title);
        std::snprintf(PickedItem, sizeof PickedItem, "%s", m.Items[id - 1]);
        return 1;
    }
    return 0;
}

int StandinIsMenuItemPicked(const char* title, const char* item)
{
    // The title is compared too, so a label picked in one menu does not answer for another menu.
    return std::strcmp(PickedTitle, title) == 0 && std::strcmp(PickedItem, item) == 0 ? 1 : 0;
}

int StandinNoPick() { return -1; }
int StandinDone() { return 1; }
int StandinSectionView(const SectionRecord*) { return 1; }
// Leaves both coordinates as they are: without a grid the snapped point equals the given one.
int StandinSnap(float*, float*) { return 1; }
int StandinArrow(int) { return 1; }
float StandinGridUnits() { return 1.0f; }
const char* StandinLengthUnit() { return "m"; }
int StandinSecondSurface() { return -1; }

int StandinKeyPointInfo(int k)
{
    if (k < 0 || k >= KeyPointCount)
        return 0;
    const KeyPointRecord& p = KeyPointTable[k];
    char text[160];
    std::snprintf(text, sizeof text, "Key point %d: X = %g, Y = %g, Z = %g", k + 1,
                  static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.Z));
    return GeometryCommandServices.PrintMessage(text);
}

// The entries are positional and must follow the member order of GeometryCommandServiceTable.
// Several share one signature, so a swapped pair would still compile. The table is constant so
// that ResetGeometryCommandServices can copy it back.
const GeometryCommandServiceTable DefaultServices = {
    ShowMessage,        PrintMessage,        ShowHint,
    StandinMessageBox,  RunCommand,          StandinChooseInMenu,
    StandinIsMenuItemPicked, StandinNoPick,  StandinNoPick,
    StandinNoPick,      StandinDone,         StandinDone,
    StandinSectionView, StandinDone,         StandinDone,
    StandinDone,        StandinDone,         StandinSnap,
    StandinKeyPointInfo, StandinDone,        StandinDone,
    StandinArrow,       StandinGridUnits,    StandinLengthUnit,
    StandinSecondSurface,
};

// ---- helpers --------------------------------------------------------------------------------

GeometryCommandServiceTable& Svc()
{
    return GeometryCommandServices;
}

// The format must contain a single %d; longer text is cut at 159 characters.
int Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    return Svc().PrintMessage(text);
}

bool MeshPresent()
{
    return NodeCount > 0 || ElementCount > 0;
}

// The record number of a keyboard command: an existing record or the next free one. A number
// beyond that would leave records the count does not cover, so it is refused.
int GetRecordNumber(int* out, int count, int capacity, const char* label, const char* what)
{
    // The next free number is offered as default. With 5 records 0 to 4 overwrite one, 5 appends,
    // and 6 is refused as a gap.
    if (!GetIntArg(out, count, 0, capacity - 1, label, 0))
        return 0;
    if (*out > count) {
        char text[160];
        std::snprintf(text, sizeof text, "Error: %s %d would leave a gap; the next one is %d.",
                      what, *out, count);
        Svc().PrintMessage(text);
        return 0;
    }
    return 1;
}

// An index argument that must name an existing record.
int GetExistingIndex(int* out, int def, int count, const char* label, const char* what)
{
    if (!GetIntArg(out, def, 0, KeyPointCapacity - 1, label, 0))
        return 0;
    // The range given above is the key point capacity even for curves and boundaries; this
    // comparison with the table's own count is what makes the index valid.
    if (*out >= count) {
        char text[160];
        std::snprintf(text, sizeof text, "Error: %s %d does not exist.", what, *out);
        Svc().PrintMessage(text);
        return 0;
    }
    return 1;
}

// Overwriting a record leaves the count alone; it grows when n is the slot just behind the last
// record.
void RaiseCount(int16_t& count, int n)
{
    if (n == count)
        ++count;
}

// Starting from a zeroed record keeps fields of an overwritten curve from leaking into the new
// one.
CurveRecord FreshCurve()
{
    CurveRecord c{};
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    return c;
}

// ---- the plane of a section -----------------------------------------------------------------

struct PlaneFrame {
    float Origin[3], X[3], Y[3], N[3];
};

// Builds the frame from the stored normal, X axis and origin, and repairs what is missing or
// skewed, so that the two-way conversion between space and plane works for any section.
PlaneFrame SectionFrame(const SectionRecord& s)
{
    PlaneFrame f{};
    FltCopy(f.N, s.Normal, 3);
    FltCopy(f.X, s.XAxis, 3);
    FltCopy(f.Origin, s.Origin, 3);
    if (!FltNormalize(f.N, 3)) {
        // A base section sketched on the standard plane carries no plane.
        FltUnitZ(f.N);
        FltZero(f.Origin, 3);
    }
    float y[3];
    // If the X axis is zero or parallel to the normal, the product vanishes and any perpendicular
    // direction is taken as X instead.
    FltCross(y, f.N, f.X);
    if (!FltNormalize(y, 3)) {
        FltPerpendicular(f.X, f.N);
        FltNormalize(f.X, 3);
        FltCross(y, f.N, f.X);
        FltNormalize(y, 3);
    }
    FltCopy(f.Y, y, 3);
    // X is rebuilt from Y and N to make it square to both. With N = (0, 0, 1) and a stored X of
    // (1, 0, 1), Y becomes (0, 1, 0) and X becomes (1, 0, 0).
    FltCross(f.X, f.Y, f.N);
    return f;
}

// The part of the offset along N is dropped, so a point off the plane gets the coordinates of its
// projection.
void ToPlane(const PlaneFrame& f, const float* p, float* uv)
{
    float d[3];
    FltSub(d, p, f.Origin, 3);
    FltDot(&uv[0], d, f.X, 3);
    FltDot(&uv[1], d, f.Y, 3);
}

void FromPlane(const PlaneFrame& f, double u, double v, float* p)
{
    FltLinComb3(p, f.Origin, f.X, f.Y, 1.0, u, v, 3);
}

void KeyPointUv(const PlaneFrame& f, const KeyPointRecord& k, float* uv)
{
    const float p[3] = {k.X, k.Y, k.Z};
    ToPlane(f, p, uv);
}

// Writes a position in the plane; together with KeyPointUv it flattens a point onto the plane.
void SetKeyPointUv(const PlaneFrame& f, KeyPointRecord& k, double u, double v)
{
    float p[3];
    FromPlane(f, u, v, p);
    k.X = p[0], k.Y = p[1], k.Z = p[2];
}

bool ValidSectionIndex(int i, int count)
{
    return i >= 0 && i < count;
}

// ---- the modification commands --------------------------------------------------------------

bool IsExtrusionType(int type, bool deleting)
{
    return type == OperatorProfileExtrusion || type == OperatorExtrusion
        || type == OperatorSurfaceExtrusion || (!deleting && type == OperatorPipe);
}

bool IsRevolutionType(int type)
{
    return type == OperatorProfileRevolution || type == OperatorRotation
        || type == OperatorSurfaceRevolution;
}

// OPMODIFY and OPDELETE: the operator's values asked and changed, the change logged, the model
// regenerated. OPDELETE never removes an operator; it says so, and it fails when it changed
// nothing.
int ModifyOperator(bool deleting)
{
    int op = 0;
    if (!GetIntArg(&op, 0, 0, OperatorCapacity - 1, "The operator number", 0))
        return 0;
    // The reference points into the history itself, so the SetOperatorFloat calls below change
    // what the next regeneration builds.
    OperatorRecord& r = HistoryBlock.OperatorList[op];
    const int type = r.Word[1];
    OperatorEditRecord log{};
    log.Kind = EditKindOperatorValue;
    log.Number = op;
    float v1 = 0.0f, v2 = 0.0f;
    int asked = 0;
    // The word to change depends on the type: 6 holds an extrusion length, hole depth or step
    // height, 7 a revolution angle, 11 a blend ratio. The old value is logged and offered as the
    // default.
    if (IsExtrusionType(type, deleting)) {
        log.OldValue[0] = OperatorFloat(r, 6);
        if (!GetFloatArg(&v1, log.OldValue[0], -kValueLimit, kValueLimit, "Extrusion Length", 0))
            return 0;
        asked = 1;
    } else if (IsRevolutionType(type)) {
        log.OldValue[0] = OperatorFloat(r, 7);
        if (!GetFloatArg(&v1, log.OldValue[0], -kValueLimit, kValueLimit,
                         "Revolve Angle In Degrees", 0))
            return 0;
        asked = 1;
    } else if (type == OperatorBlendExtrusion) {
        log.OldValue[0] = OperatorFloat(r, 11);
        log.OldValue[1] = OperatorFloat(r, 6);
        log.OldValue[2] = static_cast<float>(r.Word[12]);
        // A zero in either word marks the varying blend that the message names, which has no
        // single value to ask for.
        if (!deleting && (OperatorFloat(r, 6) == 0.0f || OperatorFloat(r, 11) == 0.0f)) {
            Svc().PrintMessage(
                "The blend extrusion with varying step height or ratio cannot be modified.");
            Svc().RedrawSurfaces();
            return 0;
        }
        if (!GetFloatArg(&v1, log.OldValue[0], -kValueLimit, kValueLimit, "Blend ratio", 0))
            return 0;
        if (!GetFloatArg(&v2, log.OldValue[1], -kValueLimit, kValueLimit, "Step height", 0))
            return 0;
        asked = 2;
    } else if (type == OperatorBlindHole) {
        log.OldValue[0] = OperatorFloat(r, 6);
        if (!GetFloatArg(&v1, log.OldValue[0], -kValueLimit, kValueLimit, "Deep of Hole", 0))
            return 0;
        asked = 1;
    }
    // Two answers count for a blend. With ratio 0.5 and height 2, answering 0.5 and 3 is a change,
    // because v2 differs although v1 does not.
    const bool unchanged = asked == 0 || (v1 == log.OldValue[0] && (asked < 2 || v2 == log.OldValue[1]));
    if (deleting && unchanged) {
        Print("OPDELETE deletes no operator; operator %d is unchanged.", op + 1);
        return 0;
    }
    // Nothing is written until the questions have been answered, so a cancelled command leaves the
    // operator as it was.
    if (IsExtrusionType(type, deleting) || type == OperatorBlindHole)
        SetOperatorFloat(r, 6, v1);
    else if (IsRevolutionType(type))
        SetOperatorFloat(r, 7, v1);
    else if (type == OperatorBlendExtrusion) {
        SetOperatorFloat(r, 11, v1);
        SetOperatorFloat(r, 6, v2);
    }
    // During an undo the old values are being put back; logging that would make the next undo
    // swing forward again.
    if (!ModifyUndoMode)
        AppendOperatorEdit(log);
    RegenerateGeometry();
    if (deleting)
        Print("Operator %d is modified; OPDELETE deletes no operator.", op + 1);
    return 1;
}

// MODIFY "Point3D": pick Point3D key points and move them until nothing is picked.
int ModifyPoint3D()
{
    Svc().ClearScreen();
    Svc().RedrawPoint3DKeyPoints();
    Svc().ShowHint(157);
    Svc().ShowHint(156);
    Svc().ShowHint(155);
    // Without a single Point3D key point the loop below could not accept any pick, so the command
    // stops with a message.
    bool any = false;
    for (int k = 0; k < KeyPointCount && !any; ++k)
        any = KeyPointTable[k].Kind == KeyPointKindPoint3D;
    if (!any) {
        Svc().ShowMessage(105);
        return 0;
    }
    int issued = 0;
    for (;;) {
        const int k = Svc().PickPoint3D();
        if (k < 0 || k >= KeyPointCount)
            return issued;
        const KeyPointRecord& p = KeyPointTable[k];
        if (p.Kind != KeyPointKindPoint3D) {
            Svc().ShowMessage(106);
            continue;
        }
        const int op = p.Owner;
        // A node link of 0 or above means the point already has a mesh node, which would be left
        // behind if the point moved.
        if (p.NodeLink >= 0) {
            Print("The key point %d is meshed. Cannot modify.", op + 1);
            continue;
        }
        if (op < 0 || op >= OperatorCapacity)
            continue;
        const OperatorRecord& r = HistoryBlock.OperatorList[op];
        // The prompt offers the position stored in words 8 to 10 of the owning operator, the same
        // words that KEYMODIFY rewrites.
        const float old[3] = {OperatorFloat(r, 8), OperatorFloat(r, 9), OperatorFloat(r, 10)};
        // Must be cleared before the line runs, since after an undo it is still 1 and the move
        // would not be logged.
        ModifyUndoMode = 0;
        float pos[3];
        if (!PromptTriple(pos, old, "Keypoint coordinates")) {
            // Cancelling ends the loop; the flag is cleared here so that it does not stay set
            // after the command.
            CancelFlag = 0;
            return issued;
        }
        if (HistoryBlock.OperatorCount >= 1) {
            char line[128];
            std::snprintf(line, sizeof line, "KEYMODIFY,%d,%g,%g,%g", op,
                          static_cast<double>(pos[0]), static_cast<double>(pos[1]),
                          static_cast<double>(pos[2]));
            Svc().RunCommand(line);
            Svc().RedrawPoint3DKeyPoints();
            Print("The key point %d is modified.", op + 1);
            issued = 1;
        }
    }
}

// The arc through its two ends and middle, recomputed in the plane after one of them moved.
void RefitArc(const PlaneFrame& f, KeyPointRecord* kp, int count, CurveRecord& arc)
{
    const int e1 = arc.ArcFirstEnd, e2 = arc.ArcSecondEnd, m = arc.ArcMiddle, c = arc.ArcCentre;
    // The indices count from the start of the section, as kp does, not from the start of the pool.
    if (!ValidSectionIndex(e1, count) || !ValidSectionIndex(e2, count)
        || !ValidSectionIndex(m, count) || !ValidSectionIndex(c, count))
        return;
    float a[2], b[2], d[2];
    KeyPointUv(f, kp[e1], a);
    KeyPointUv(f, kp[m], b);
    KeyPointUv(f, kp[e2], d);
    float cx, cy, r, start, sweep;
    // Points that define no circle leave the function before the first write, so centre, radius
    // and angle remain as they were.
    if (!ArcThroughThreePoints(a, b, d, &cx, &cy, &r, &start, &sweep))
        return;
    SetKeyPointUv(f, kp[c], cx, cy);
    // Measured to the first end, which lies on the fitted circle like the other two points.
    arc.Radius = static_cast<float>(Distance2D(cx, cy, a[0], a[1]));
    // The helper measures its sweep with y reversed: in the plane's own turning sense (about
    // its normal) the sweep is the other way. An arc whose normal opposes the plane's keeps
    // its sweep measured about its own normal.
    float dot;
    FltDot(&dot, arc.Normal, f.N, 3);
    // A helper sweep of -1.5 is stored as 1.5 when the arc's normal agrees with the plane's, and
    // stays -1.5 when the normals oppose.
    arc.Angle = dot < 0.0f ? sweep : -sweep;
}

} // namespace

// Mutable on purpose: the commands call through this table, so replacing an entry redirects them
// without touching their code.
GeometryCommandServiceTable GeometryCommandServices = DefaultServices;

void ResetGeometryCommandServices()
{
    GeometryCommandServices = DefaultServices;
    PickedTitle[0] = PickedItem[0] = '\0';
}

// ---------------------------------------------------------------------------------------------
// The modification log
// ---------------------------------------------------------------------------------------------

void ResetOperatorEditLog()
{
    OperatorEditCount = 0;
    ModifyUndoMode = 0;
    SectionModifyViewPushed = 0;
}

// Returns 1 when the record was stored and 0 when there is no log. SectionModify needs the answer
// to know whether there is an entry to take back.
int AppendOperatorEdit(const OperatorEditRecord& record)
{
    if (!OperatorEditLog)
        return 0;
    if (OperatorEditCount < 0)
        OperatorEditCount = 0;
    if (OperatorEditCount >= OperatorEditCapacity) {
        // A full log gives up its oldest entry. With room for three, {A, B, C} plus D becomes {B,
        // C, D}; undo reads from the end, so the latest edits stay available.
        std::memmove(static_cast<void*>(OperatorEditLog), OperatorEditLog + 1,
                     sizeof(OperatorEditRecord) * (OperatorEditCapacity - 1));
        OperatorEditCount = OperatorEditCapacity - 1;
    }
    OperatorEditLog[OperatorEditCount++] = record;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Keyboard geometry commands
// ---------------------------------------------------------------------------------------------

int ExecPt()
{
    int n = 0;
    if (!GetRecordNumber(&n, KeyPointCount, KeyPointCapacity, "Keypoint", "Keypoint"))
        return 0;
    const float def[3] = {0.0f, 0.0f, 0.0f};
    float p[3];
    if (!GetTripleArg(p, def, "Keypoint", 1))
        return 0;
    KeyPointRecord k{};
    // A zeroed link would look like a mesh node, because ModifyPoint3D takes values from 0 up as
    // meshed.
    k.NodeLink = NodeLinkNone;
    k.X = p[0], k.Y = p[1], k.Z = p[2];
    // The record is stored once its arguments are read, so a failed argument leaves the old key
    // point in place.
    KeyPointTable[n] = k;
    RaiseCount(KeyPointCount, n);
    return 1;
}

int ExecSeg()
{
    int n = 0, a = 0, b = 0;
    if (!GetRecordNumber(&n, CurveCount, CurveCapacity, "Curve id", "Curve"))
        return 0;
    if (!GetExistingIndex(&a, 0, KeyPointCount, "First keypoint", "Keypoint"))
        return 0;
    if (!GetExistingIndex(&b, 1, KeyPointCount, "Second keypoint", "Keypoint"))
        return 0;
    CurveRecord c = FreshCurve();
    c.Type = CurveTypeLine;
    c.State = CurveStateNormal;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    CurveTable[n] = c;
    RaiseCount(CurveCount, n);
    return 1;
}

int ExecArc()
{
    int n = 0, centre = 0, first = 0, second = 0, middle = 0;
    if (!GetRecordNumber(&n, CurveCount, CurveCapacity, "Curve id", "Curve"))
        return 0;
    if (!GetExistingIndex(&centre, 1, KeyPointCount, "Center point", "Keypoint")
        || !GetExistingIndex(&first, 0, KeyPointCount, "First end point", "Keypoint")
        || !GetExistingIndex(&second, 1, KeyPointCount, "Second end point", "Keypoint")
        || !GetExistingIndex(&middle, 1, KeyPointCount, "Middle point", "Keypoint"))
        return 0;
    float angle = 0.0f, radius = 0.0f;
    if (!GetFloatArg(&angle, 1.0, -kValueLimit, kValueLimit, "Angle", 0)
        || !GetFloatArg(&radius, 1.0, -kValueLimit, kValueLimit, "Radius", 0))
        return 0;
    const float def[3] = {0.0f, 0.0f, 1.0f};
    float normal[3];
    if (!GetTripleArg(normal, def, "Normal", 1))
        return 0;
    // The mesher trusts the radius to be the distance of the ends from the centre: a radius that
    // contradicts the key points would lay the arc's nodes anywhere.
    const KeyPointRecord& k0 = KeyPointTable[centre];
    for (int end : {first, second}) {
        const KeyPointRecord& k1 = KeyPointTable[end];
        // Widening to double before subtracting keeps the difference of two close coordinates from
        // being rounded in float.
        const double dx = double(k1.X) - k0.X, dy = double(k1.Y) - k0.Y, dz = double(k1.Z) - k0.Z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The sign of the radius is ignored here, since only its size can be compared with a
        // distance.
        const double r = std::fabs(double(radius));
        // The tolerance is a thousandth of the larger value plus 1e-5. For a distance of 2, a
        // radius of 2.001 passes with 0.001 against about 0.00201, and 2.01 fails. The negated
        // test also refuses NaN.
        if (!(std::fabs(d - r) <= 1e-3 * std::max(d, r) + 1e-5)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Error: Radius %g of curve %d does not match its key points (%g).",
                          double(radius), n, d);
            Svc().PrintMessage(text);
            return 0;
        }
    }
    CurveRecord c = FreshCurve();
    c.Type = CurveTypeArc;
    c.State = CurveStateNormal;
    c.ArcCentre = centre;
    c.ArcFirstEnd = first;
    c.ArcSecondEnd = second;
    c.ArcMiddle = middle;
    c.Angle = angle;
    c.Radius = radius;
    FltCopy(c.Normal, normal, 3);
    CurveTable[n] = c;
    RaiseCount(CurveCount, n);
    return 1;
}

int ExecBd()
{
    int n = 0, count = 0;
    if (!GetRecordNumber(&n, LoopCount, LoopCapacity, "Boundary id", "Boundary"))
        return 0;
    if (!GetIntArg(&count, 1, 1, kMaxListArgs, "Number of curves", 0))
        return 0;
    // Curve numbers are collected here first, so a wrong one ends the command with the old
    // boundary still intact.
    int curves[kMaxListArgs];
    for (int i = 0; i < count; ++i)
        if (!GetExistingIndex(&curves[i], 1, CurveCount, "Curve", "Curve"))
            return 0;
    LoopRecord& l = LoopTable[n];
    // Clears the whole record, so curves of a longer boundary stored here before do not linger
    // behind the new ones.
    l = LoopRecord{};
    l.CurveCount = count;
    for (int i = 0; i < count; ++i)
        l.Curves[i] = curves[i];
    RaiseCount(LoopCount, n);
    return 1;
}

int ExecSf()
{
    int n = 0, count = 0;
    if (!GetRecordNumber(&n, SurfaceCount, SurfaceCapacity, "Surface id", "Surface"))
        return 0;
    if (!GetIntArg(&count, 1, 1, kMaxListArgs, "Number of boundaries", 0))
        return 0;
    // As with a boundary, the list is checked completely before the surface record is touched.
    int loops[kMaxListArgs];
    for (int i = 0; i < count; ++i)
        if (!GetExistingIndex(&loops[i], 1, LoopCount, "Boundary", "Boundary"))
            return 0;
    SurfaceRecord& s = SurfaceTable[n];
    s = SurfaceRecord{};
    // A surface of boundaries is a plane surface, as the profile closure makes it; kind 0 is a
    // kind the surface mesher passes over, so a typed or replayed SF could never be meshed.
    s.Kind = SurfaceKindPlane;
    s.MaterialGroup = s.PropertyGroup = GroupNone;
    s.LoopCount = count;
    for (int i = 0; i < count; ++i)
        s.Loops[i] = loops[i];
    RaiseCount(SurfaceCount, n);
    return 1;
}

// Joins curves that meet at separate but coincident key points by redirecting their ends to one of
// them. No key point is removed and no number changes, so other references stay valid.
int ExecMkpts()
{
    const int kps = KeyPointCount;
    const int curves = CurveCount;
    // Marks points that serve as middle or centre of an arc. They are passed over as merge
    // targets, because line ends would otherwise be hung on a point that belongs to an arc's
    // shape.
    std::vector<char> arcPoint(static_cast<std::size_t>(kps > 0 ? kps : 0), 0);
    for (int c = 0; c < curves; ++c) {
        const CurveRecord& r = CurveTable[c];
        if (r.Type != CurveTypeArc)
            continue;
        if (r.ArcMiddle >= 0 && r.ArcMiddle < kps)
            arcPoint[r.ArcMiddle] = 1;
        if (r.ArcCentre >= 0 && r.ArcCentre < kps)
            arcPoint[r.ArcCentre] = 1;
    }
    int merged = 0;
    for (int k = kps - 1; k >= 1; --k) {
        if (arcPoint[k])
            continue;
        const KeyPointRecord& p = KeyPointTable[k];
        int j = 0;
        for (; j < k; ++j) {
            const KeyPointRecord& q = KeyPointTable[j];
            // Each coordinate is compared on its own, so the tolerance is a small box, not a
            // sphere.
            if (std::fabs(q.X - p.X) <= kMergeTolerance && std::fabs(q.Y - p.Y) <= kMergeTolerance
                && std::fabs(q.Z - p.Z) <= kMergeTolerance)
                break;
        }
        if (j == k)
            continue;
        // References move from the lower number to the higher one. If points 2 and 7 coincide, k =
        // 7 finds j = 2, and lines or arcs ending at 2 now end at 7.
        for (int c = 0; c < curves; ++c) {
            CurveRecord& r = CurveTable[c];
            if (r.Type == CurveTypeLine) {
                if (r.FirstKeyPoint == j)
                    r.FirstKeyPoint = k;
                if (r.SecondKeyPoint == j)
                    r.SecondKeyPoint = k;
            } else if (r.Type == CurveTypeArc) {
                if (r.ArcFirstEnd == j)
                    r.ArcFirstEnd = k;
                if (r.ArcSecondEnd == j)
                    r.ArcSecondEnd = k;
            }
        }
        // Counts coincident pairs found, whether or not a curve had to be redirected.
        ++merged;
    }
    return Print("%d key points merged.Success.", merged);
}

int MergeKeyPointsMenu()
{
    Svc().RunCommand("MKPTS");
    return 1;
}

int CheckSectionProfileClosed()
{
    int surface = -1;
    if (IsSectionProfileClosed(&surface))
        return 1;
    Svc().ShowMessage(80);
    return 0;
}

int ShiftKeyPoints()
{
    const float def[3] = {0.0f, 0.0f, 0.0f};
    float v[3];
    if (!PromptTriple(v, def, "Shift key point"))
        return 0;
    // A pure translation keeps arc radii, angles and normals valid, so the curves need no update.
    // The stored sections and operators are not changed.
    for (int k = 0; k < KeyPointCount; ++k) {
        KeyPointTable[k].X += v[0];
        KeyPointTable[k].Y += v[1];
        KeyPointTable[k].Z += v[2];
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Modify commands
// ---------------------------------------------------------------------------------------------

int ExecKeymodify()
{
    if (SolidCount <= 0) {
        Svc().ShowMessage(247);
        return 0;
    }
    int op = 0;
    float p[3];
    if (!GetIntArg(&op, 0, 0, OperatorCapacity - 1, "The operator number", 0)
        || !GetFloatArg(&p[0], 0.0, -kValueLimit, kValueLimit, "Keypoint x =", 0)
        || !GetFloatArg(&p[1], 0.0, -kValueLimit, kValueLimit, "Keypoint y =", 0)
        || !GetFloatArg(&p[2], 0.0, -kValueLimit, kValueLimit, "Keypoint z =", 0))
        return 0;
    OperatorRecord& r = HistoryBlock.OperatorList[op];
    OperatorEditRecord log{};
    log.Kind = EditKindPoint3D;
    log.Number = op;
    for (int i = 0; i < 3; ++i) {
        // Old and new value share one loop, so each word has to be read before it is overwritten.
        log.OldValue[i] = OperatorFloat(r, 8 + i);
        SetOperatorFloat(r, 8 + i, p[i]);
    }
    // The executor logs the old position itself, so a typed line can be undone as well.
    if (!ModifyUndoMode)
        AppendOperatorEdit(log);
    // The operator holds the new position, but the live key point gets it from the regeneration,
    // so redrawing has to follow it.
    RegenerateGeometry();
    Svc().RedrawPoint3DKeyPoints();
    return 1;
}

int ExecOpmodify()
{
    return ModifyOperator(false);
}

int ExecOpdelete()
{
    return ModifyOperator(true);
}

// Moves one key point of a stored section and adapts the arcs that use it. Returns 0 when the
// section or key point is invalid and 1 otherwise, even for a refused move; *refused tells the two
// apart. The live tables are not touched, so the caller must regenerate.
int MoveSectionPoint(int section, int keyPoint, const float position[3], int* changed,
                     int* refused)
{
    *changed = 0;
    *refused = 0;
    if (section < 0 || section >= HistoryBlock.SectionCount || section >= SectionCapacity
        || !SectionKeyPointPool || !SectionCurvePool)
        return 0;
    const SectionRecord& s = HistoryBlock.SectionTable[section];
    const int kc = s.KeyPointCount, cc = s.CurveCount;
    // The section is a slice of the shared pools. Its whole range is checked once here, which lets
    // the code below index from the start of the slice.
    if (keyPoint < 0 || keyPoint >= kc || s.FirstKeyPoint < 0 || s.FirstCurve < 0
        || s.FirstKeyPoint + kc > SectionKeyPointPoolCount
        || s.FirstCurve + cc > SectionCurvePoolCount)
        return 0;
    KeyPointRecord* kp = SectionKeyPointPool + s.FirstKeyPoint;
    CurveRecord* cv = SectionCurvePool + s.FirstCurve;
    // A refusal puts the whole section back as it was.
    const std::vector<KeyPointRecord> keepPoints(kp, kp + kc);
    const std::vector<CurveRecord> keepCurves(cv, cv + cc);
    const PlaneFrame f = SectionFrame(s);

    float uv[2];
    // The requested position is projected onto the section's plane and snapped there in plane
    // coordinates, so the point cannot leave the plane.
    ToPlane(f, position, uv);
    Svc().SnapToGrid(&uv[0], &uv[1]);
    float old[3] = {kp[keyPoint].X, kp[keyPoint].Y, kp[keyPoint].Z};
    SetKeyPointUv(f, kp[keyPoint], uv[0], uv[1]);
    // The section's points all lie in its plane.
    for (int i = 0; i < kc; ++i) {
        float q[2];
        KeyPointUv(f, kp[i], q);
        SetKeyPointUv(f, kp[i], q[0], q[1]);
    }
    float moved[3] = {kp[keyPoint].X, kp[keyPoint].Y, kp[keyPoint].Z};
    float shift[3];
    // Taken from the final position, after snapping and projection, so dependent points follow the
    // real move and not the requested one.
    FltSub(shift, moved, old, 3);

    // Notes arcs already carried along with another arc of the same centre, so that their points
    // are not shifted a second time.
    std::vector<char> partnerDone(static_cast<std::size_t>(cc), 0);
    const int p = keyPoint;
    for (int i = 0; i < cc; ++i) {
        CurveRecord& c = cv[i];
        if (c.Type == CurveTypeLine) {
            if (c.FirstKeyPoint == p || c.SecondKeyPoint == p)
                *changed = 1;
            // A line refers to its key points by number and stores no shape of its own, so it
            // follows without an update.
            continue;
        }
        if (c.Type != CurveTypeArc)
            continue;
        const int e1 = c.ArcFirstEnd, e2 = c.ArcSecondEnd, m = c.ArcMiddle, ctr = c.ArcCentre;
        if (p != e1 && p != e2 && p != m && p != ctr)
            continue;
        *changed = 1;
        if (!ValidSectionIndex(ctr, kc))
            continue;
        // The circle layout is centre, then four quarter points directly behind it. With the
        // centre at 0, p from 1 to 4 takes this branch if point 4 exists.
        if (ctr < e2 && ctr < p && p <= ctr + 4 && ctr + 4 < kc) {
            // A circle of four arcs: its quarter points follow its centre; moving one sets
            // the radius of the whole circle.
            float cuv[2], puv[2];
            KeyPointUv(f, kp[ctr], cuv);
            KeyPointUv(f, kp[p], puv);
            float r = static_cast<float>(Distance2D(cuv[0], cuv[1], puv[0], puv[1]));
            float zero = 0.0f;
            // The radius is snapped as if it were an x coordinate; the zero is a dummy partner for
            // the call.
            Svc().SnapToGrid(&r, &zero);
            kp[ctr].NodeLink = NodeLinkConstruction;
            // For a radius of 3 the points behind the centre become (-3, 0), (3, 0), (0, -3) and
            // (0, 3) relative to it.
            const double du[4] = {-r, r, 0.0, 0.0};
            const double dv[4] = {0.0, 0.0, -r, r};
            for (int q = 0; q < 4; ++q)
                SetKeyPointUv(f, kp[ctr + 1 + q], cuv[0] + du[q], cuv[1] + dv[q]);
            float first[3] = {kp[ctr + 1].X, kp[ctr + 1].Y, kp[ctr + 1].Z};
            float centre[3] = {kp[ctr].X, kp[ctr].Y, kp[ctr].Z};
            FltDistance(&c.Radius, centre, first, 3);
        } else if (p == e1 || p == e2 || p == m) {
            // When an end or the middle moves, the other two stay and the centre, radius and angle
            // are fitted anew.
            RefitArc(f, kp, kc, c);
        } else if (partnerDone[i]) {
            // Moved with the arc it completes into a circle.
        } else if (ctr < e2) {
            auto move = [&](int k) {
                // The dragged point has its new position already and must not be shifted twice.
                if (ValidSectionIndex(k, kc) && k != p) {
                    kp[k].X += shift[0];
                    kp[k].Y += shift[1];
                    kp[k].Z += shift[2];
                }
            };
            move(e1);
            move(e2);
            move(m);
            // Moving a centre carries the arc's ends and middle along. A later arc around the same
            // centre completes the circle and shares those ends, so just its middle still has to
            // follow.
            for (int j = i + 1; j < cc; ++j) {
                if (cv[j].Type == CurveTypeArc && cv[j].ArcCentre == ctr) {
                    move(cv[j].ArcMiddle);
                    partnerDone[j] = 1;
                    break;
                }
            }
        } else {
            // An arc whose centre is not stored before its second end cannot be dragged by that
            // centre. Arcs earlier in the loop may have been changed by then, hence the copy of
            // the whole section.
            std::copy(keepPoints.begin(), keepPoints.end(), kp);
            std::copy(keepCurves.begin(), keepCurves.end(), cv);
            Svc().ShowMessage(114);
            *refused = 1;
            *changed = 0;
            return 1;
        }
    }
    return 1;
}

int ExecSecmodify()
{
    const int sections = HistoryBlock.SectionCount < SectionCapacity ? HistoryBlock.SectionCount
                                                                      : SectionCapacity;
    int section = 0, keyPoint = 0;
    float p[3];
    int ok = GetIntArg(&section, 0, 0, sections - 1, "Section id", 0);
    if (ok) {
        // The valid key point range depends on the section, so the section number has to be read
        // first.
        const int kc = HistoryBlock.SectionTable[section].KeyPointCount;
        ok = GetIntArg(&keyPoint, 0, 0, kc - 1, "Keypoint id", 0)
            && GetFloatArg(&p[0], 0.0, -kValueLimit, kValueLimit, "X ", 0)
            && GetFloatArg(&p[1], 0.0, -kValueLimit, kValueLimit, "Y ", 0)
            && GetFloatArg(&p[2], 0.0, -kValueLimit, kValueLimit, "Z ", 0);
    }
    if (!ok) {
        // The view that the MODIFY "Section" pick pushed still comes off.
        if (SectionModifyViewPushed) {
            Svc().PopViewMatrix();
            SectionModifyViewPushed = 0;
        }
        return 0;
    }
    Svc().PushViewMatrix();
    Svc().ShowSectionView(&HistoryBlock.SectionTable[section]);
    int changed = 0, refused = 0;
    MoveSectionPoint(section, keyPoint, p, &changed, &refused);
    Svc().PopViewMatrix();
    // A typed line pops only its own view; from the MODIFY "Section" loop it also pops the
    // view pushed before the pick.
    if (SectionModifyViewPushed) {
        Svc().PopViewMatrix();
        SectionModifyViewPushed = 0;
    }
    // Runs after a refusal as well: when the line came from the pick loop, the live tables hold
    // the bare section and the model has to be built again.
    RegenerateGeometry();
    if (refused)
        return 0;
    Svc().KeyPointInfo(keyPoint);
    return 1;
}

// Lets the user move key points of section 0 until nothing valid is picked. Each pass loads the
// section into the live tables, so the picked number is also its index within the section, and
// then has SECMODIFY do the move.
int SectionModify()
{
    for (;;) {
        Svc().PushViewMatrix();
        SectionModifyViewPushed = 1;
        const SectionRecord s0 = HistoryBlock.SectionTable[0];
        RestoreSection(s0);
        Svc().ShowSectionView(&s0);
        Svc().ShowMessage(112);
        Svc().ShowMessage(113);
        const int k = Svc().PickKeyPoint();
        if (k < 0 || k >= s0.KeyPointCount)
            break;
        const KeyPointRecord& cur = SectionKeyPointPool[s0.FirstKeyPoint + k];
        const float old[3] = {cur.X, cur.Y, cur.Z};
        bool logged = false;
        // ExecSecmodify writes no log entry, unlike the operator and Point3D executors, so the old
        // position is recorded here before the move.
        if (!ModifyUndoMode) {
            OperatorEditRecord log{};
            log.Kind = EditKindSectionKeyPoint;
            log.Number = 0;
            log.KeyPoint = k;
            FltCopy(log.OldValue, old, 3);
            logged = AppendOperatorEdit(log) != 0;
        }
        float pos[3];
        if (!PromptTriple(pos, old, "Key Point Coordinates")) {
            // The entry was added before the prompt; a cancelled prompt moved nothing, so it comes
            // off again.
            if (logged && OperatorEditCount > 0)
                --OperatorEditCount;
            CancelFlag = 0;
            Svc().PopViewMatrix();
            SectionModifyViewPushed = 0;
            // The live tables hold the bare section since the pick: rebuild the model.
            RegenerateGeometry();
            return 0;
        }
        char line[128];
        std::snprintf(line, sizeof line, "SECMODIFY,%d,%d,%g,%g,%g ", 0, k,
                      static_cast<double>(pos[0]), static_cast<double>(pos[1]),
                      static_cast<double>(pos[2]));
        if (!Svc().RunCommand(line) && logged && OperatorEditCount > 0)
            --OperatorEditCount; // refused: nothing to undo
        // ExecSecmodify normally pops this view and clears the flag. A flag that is still set
        // means it did not get that far, and the view is removed here.
        if (SectionModifyViewPushed) {
            Svc().PopViewMatrix();
            SectionModifyViewPushed = 0;
        }
    }
    Svc().PopViewMatrix();
    SectionModifyViewPushed = 0;
    RegenerateGeometry();
    return 1;
}

int UndoModification()
{
    if (!OperatorEditLog || OperatorEditCount <= 0)
        return 1;
    // Set before the line runs, because the executors check it to decide whether to log.
    ModifyUndoMode = 1;
    // The entry is taken off before the command runs, so it is used up even if that command fails.
    const OperatorEditRecord r = OperatorEditLog[--OperatorEditCount];
    const double a = r.OldValue[0], b = r.OldValue[1], c = r.OldValue[2];
    char line[160];
    line[0] = '\0';
    // Each kind is undone by the command that made the change, given the old values. An extrusion
    // of operator 3 changed from 5 to 8 logged 5, so the line is OPMODIFY,3,5,0 and 5 is read as
    // the length. For a blend the two values are ratio and height, in the order the executor asks
    // for them.
    if (r.Kind == EditKindSectionKeyPoint)
        std::snprintf(line, sizeof line, "SECMODIFY,%d,%d,%g,%g,%g ", r.Number, r.KeyPoint, a, b,
                      c);
    else if (r.Kind == EditKindOperatorValue)
        std::snprintf(line, sizeof line, "OPMODIFY,%d,%g,%g", r.Number, a, b);
    else if (r.Kind == EditKindPoint3D)
        std::snprintf(line, sizeof line, "KEYMODIFY,%d,%g,%g,%g", r.Number, a, b, c);
    if (line[0])
        Svc().RunCommand(line);
    return 1;
}

// Returns 0 when nothing was chosen or the model is not in a state to be modified, and otherwise
// the result of the chosen action.
int ModifyMenu()
{
    const char* title = "MODIFY";
    if (!Svc().ChooseInMenu(title))
        return 0;
    if (Svc().IsMenuItemPicked(title, "Undo")) {
        // Undo is blocked while elements exist, since replaying the old value would regenerate the
        // geometry under them.
        if (ElementCount > 0) {
            Svc().ShowMessage(104);
            return 0;
        }
        if (OperatorEditCount <= 0)
            return 0;
        ModifyUndoMode = 1;
        return UndoModification();
    }
    if (Svc().IsMenuItemPicked(title, "Merge KPTS"))
        return MergeKeyPointsMenu();
    if (Svc().IsMenuItemPicked(title, "Point3D"))
        return ModifyPoint3D();
    if (Svc().IsMenuItemPicked(title, "SuperSurface"))
        return Svc().SuperSurfaceModify();
    if (Svc().IsMenuItemPicked(title, "Section")) {
        if (SolidCount <= 0) {
            Svc().MessageBox("Sketch Info", "Please select Sketch in GEOMETRY to modify it",
                             ui::BoxOk, ui::IconInfo);
            return 0;
        }
        Svc().ClearWindow();
        Svc().ShowHint(148);
        Svc().ShowHint(147);
        Svc().ShowHint(146);
        if (MeshPresent()) {
            Svc().ShowMessage(107);
            return 0;
        }
        // Editing by hand starts a fresh change, so logging is switched on again after a possible
        // undo.
        ModifyUndoMode = 0;
        return SectionModify();
    }
    if (Svc().IsMenuItemPicked(title, "Operator")) {
        Svc().ClearScreen();
        Svc().ShowHint(151);
        Svc().ShowHint(150);
        Svc().ShowHint(149);
        if (MeshPresent()) {
            Svc().ShowMessage(108);
            return 0;
        }
        if (SolidCount <= 0) {
            Svc().ShowMessage(109);
            return 0;
        }
        Svc().ShowMessage(111);
        if (HistoryBlock.OperatorCount <= 0)
            return 0;
        const int op = Svc().PickFeature();
        if (op < 0)
            return 0;
        ModifyUndoMode = 0;
        char line[48];
        // The line carries the operator number alone; ModifyOperator gets the new values through
        // its own arguments, with the present ones as defaults.
        std::snprintf(line, sizeof line, "OPMODIFY,%d", op);
        Svc().RunCommand(line);
        return 1;
    }
    return 0;
}

// The names must stay equal to the words at the start of the lines composed above, such as
// KEYMODIFY or SECMODIFY; a renamed keyword would break both the menu and the undo.
int RegisterGeometryCommandActions()
{
    BindKeywordExecutor("PT", ExecPt);
    BindKeywordExecutor("SEG", ExecSeg);
    BindKeywordExecutor("ARC", ExecArc);
    BindKeywordExecutor("BD", ExecBd);
    BindKeywordExecutor("SF", ExecSf);
    BindKeywordExecutor("MKPTS", ExecMkpts);
    BindKeywordExecutor("KEYMODIFY", ExecKeymodify);
    BindKeywordExecutor("OPMODIFY", ExecOpmodify);
    BindKeywordExecutor("OPDELETE", ExecOpdelete);
    BindKeywordExecutor("SECMODIFY", ExecSecmodify);
    RegisterProfileActions();
    return 1;
}
