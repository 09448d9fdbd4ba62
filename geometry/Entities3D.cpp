// Entities added in space between existing key points and curves: the straight line "Line3D"
// (type 22), the arc through three key points "Arc3D" (type 23), the plane surface bounded by a
// picked chain of lines and arcs "Plane Surface" (type 24, and its never-meshed variant 29) and
// the command of the 3D fillet "Fillet3D" (type 20, replayed in FilletReplay.cpp). The sections
// of these operators hold numbers, not geometry: key point and curve indices of the model kept
// in the coordinates and end fields of their records. See Features.h.
#include "geometry/Features.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/GeometryCommands.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/Sketch.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "platform/ui/ui.h"
#include "results/NodePicking.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Tables.h"

namespace {

GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

void Print(const char* text) { Svc().PrintMessage(text); }

void Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    Svc().PrintMessage(text);
}

void RedrawWireFrame()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    // The window is selected first, so the clear and the wire frame reach the current one.
    ExecClear();
    RefreshWireFrame(CurrentWindowIndex);
}

// A number kept as a float in a section record, as an index below `count`; -1 when it is not
// one (a section written by hand or for another model).
int IndexCode(float value, int count)
{
    // The range is tested as a float before the cast, because casting an infinite or oversized
    // float to int is undefined. With count 5, 4.0 gives 4, 2.7 gives 2, and 5.0 or -1.0 gives -1.
    // The second test covers a large count that was rounded up as a float. Floats hold whole
    // numbers exactly up to 16777216, which bounds the indices that can be stored this way.
    if (!std::isfinite(value) || value < 0.0f || value >= static_cast<float>(count))
        return -1;
    const int i = static_cast<int>(value);
    return i < count ? i : -1;
}

// The same rule for codes kept as integers, in operator words and in the end fields of curves.
int IndexCode(int32_t value, int count) { return value >= 0 && value < count ? value : -1; }

void Position(const KeyPointRecord& k, float* p) { p[0] = k.X, p[1] = k.Y, p[2] = k.Z; }

// Serves two purposes: a real line between key points a and b, and a carrier for two code numbers
// in a section. The other fields start at zero and both groups at none.
CurveRecord StraightLine(int a, int b)
{
    CurveRecord c{};
    c.Type = CurveTypeLine;
    c.State = CurveStateNormal;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    return c;
}

int AppendSolidRecord(int kind)
{
    // The record's Index is its own place in the table, so it is set before the count grows.
    // Callers that need the curve or surface and its solid to stay together test the capacity
    // beforehand.
    if (!SolidTable || SolidCount >= SolidCapacity)
        return 0;
    SolidTable[SolidCount] = SolidRecord{};
    SolidTable[SolidCount].Kind = static_cast<uint8_t>(kind);
    SolidTable[SolidCount].Index = SolidCount;
    ++SolidCount;
    return 1;
}

// 1 when the three points do not span a plane: two of them coincide or all lie on one line.
int PointsOnOneLine(const float* a, const float* b, const float* c)
{
    // The length of the cross product is |u||v| times the sine of the angle at a, so the test is
    // on that sine and does not depend on the model's size. For u = (10,0,0) and v =
    // (20,0.00001,0) it is 0.0001 against a limit of 0.0002: one line. With 0.001 in place of
    // 0.00001 it is 0.01, and the points span a plane. When b and c coincide the product is zero,
    // which is caught too.
    double u[3], v[3];
    for (int i = 0; i < 3; ++i)
        u[i] = double(b[i]) - a[i], v[i] = double(c[i]) - a[i];
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    return !(lu > 0.0) || !(lv > 0.0) || lw <= 1e-6 * lu * lv ? 1 : 0;
}

// The start shared by "Line3D" and "Arc3D"; 1 when the picks may begin.
int Start3DEntity(const char* printed, const char* boxed)
{
    Svc().DeleteAutoMesh();
    // With no operators and all points in the x-y plane the model is still a flat sketch, so the
    // user is sent to sketch mode and the command ends. The two texts say the same; the boxed one
    // has a line break.
    if (GetOperatorCount() == 0 && AllKeyPointsOnXYPlane()) {
        Print(printed);
        Svc().MessageBox("SKETCH", boxed, ui::BoxOk, ui::IconInfo);
        EnterSketchMode();
        return 0;
    }
    Svc().ClearScreen();
    Svc().ShowHint(133);
    Svc().ShowHint(132);
    Svc().ShowHint(131);
    if (!HasSections()) {
        return RefuseWithoutProfile();
    }
    // Without a solid, but with curves, the base operator is added before the new entity's own, so
    // the replay builds the sketch first and the indices stored later have something to refer to.
    if (SolidCount < 1 && CurveCount > 0)
        AddBaseOperatorIfSketch(0);
    RedrawWireFrame();
    DrawKeyPoints(CurrentWindowIndex);
    return 1;
}

// A key point pick of Line3D and Arc3D, marked and echoed; its index or -1.
int PickMarkedKeyPoint()
{
    // Both an empty pick and an index beyond the table give -1, which the commands read as the end
    // of picking.
    const int k = PickKeyPoint(CurrentWindowIndex);
    if (k < 0 || k >= KeyPointCount)
        return -1;
    MarkPickedKeyPoint(k, 0);
    KeyPointEcho(k);
    return k;
}

// Records the live code records (set up by `write` between the snapshot and its restore) as
// the next section and appends the operator. 1 when both were stored.
template <class F>
int RecordCodedOperator(F write, const OperatorRecord& op)
{
    // The live tables serve as scratch space for the codes, so the model is put aside first. The
    // callback must set the counts it needs, as both start at 0 here, and it may not rely on model
    // records, which it overwrites.
    SnapshotGeometry();
    KeyPointCount = 0;
    CurveCount = 0;
    write();
    const int recorded = AddSection();
    // The model comes back before the result is looked at, so a refused section does not leave the
    // codes in the live tables.
    RestoreGeometrySnapshot();
    if (!recorded)
        return 0;
    // A refused operator takes its section along, which keeps section i and operator i paired.
    if (!AddOperator(op)) {
        DropUnpairedSection();
        return 0;
    }
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Line3D
// ---------------------------------------------------------------------------------------------

int DefineLine3D()
{
    if (!Start3DEntity("All points are on the x-y plane. Please use sketch to define lines.",
                       "All points are on the x-y plane.\nPlease use sketch to define lines."))
        return 0;
    // Each round picks two key points and defines one line. An empty first pick ends the loop; an
    // empty second pick ends the command with 0. Lines from earlier rounds stay in all cases.
    int lines = 0;
    for (;;) {
        Print("Please pick the starting point of Line3D");
        // The flag is tested once a round, before the pick, and cleared so that it does not cancel
        // the next command.
        if (CancelFlag == 1) {
            CancelFlag = 0;
            Print("The command is canceled");
            return 0;
        }
        const int a = PickMarkedKeyPoint();
        if (a < 0)
            break;
        Svc().ShowMessage(93);
        const int b = PickMarkedKeyPoint();
        if (b < 0) {
            Print("This is not a key point");
            UserViewFlag = 0;
            Print("Done. Success.");
            return 0;
        }
        // A line of no length would only trouble the meshers.
        if (a == b) {
            Print("The two ends are the same key point. No line is defined.");
            continue;
        }
        // The two indices are stored twice, in the operator's words and in the section's one
        // curve. The replay reads the words; the section is there to keep the pairing.
        OperatorRecord r{};
        r.Word[1] = OperatorLine3D;
        r.Word[2] = a;
        r.Word[3] = b;
        const auto codes = [&] {
            CurveTable[0] = StraightLine(a, b);
            CurveCount = 1;
        };
        if (!RecordCodedOperator(codes, r))
            return 0;
        // The model is rebuilt after each line, so the next pick already works on a model that
        // contains it.
        RegenerateGeometry();
        DrawCurves(CurrentWindowIndex);
        ++lines;
        Print("%d line segment defined.", lines);
        Print("Click the left button of mouse on the empty place to finish");
    }
    Print("This is not a key point");
    UserViewFlag = 0;
    if (lines == 0) {
        Print("None Line3D is defined. Try again.");
        return 0;
    }
    // The result is 1 from the second line on; a single line ends with its own message and 0.
    if (lines == 1) {
        Print("One Line3D is defined. Done. Success.");
        return 0;
    }
    Print("%d Line3Ds are defined. Done. Success.", lines);
    return 1;
}

int ReplayLine3D(SectionRecord*, OperatorRecord* op)
{
    const int a = IndexCode(op->Word[2], KeyPointCount);
    const int b = IndexCode(op->Word[3], KeyPointCount);
    // The free places for the curve and for its solid are tested together before anything is
    // written, so a refusal leaves the tables as they were. The operator's number in the message
    // counts from 1.
    if (a < 0 || b < 0 || CurveCount >= CurveCapacity || SolidCount >= SolidCapacity) {
        Print("The Line3D of operator %d names a key point that does not exist.", op->Word[0] + 1);
        return 0;
    }
    // The line refers to the model's key points by index and makes no copies, so it shares its
    // ends with the curves that already meet there.
    CurveTable[CurveCount] = StraightLine(a, b);
    ++CurveCount;
    AppendSolidRecord(OperatorLine3D);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Arc3D
// ---------------------------------------------------------------------------------------------

int Arc3DFromPoints(int curve, const int k[3], const float normal[3])
{
    // The three indices are start, middle and end, in that order. Slot 3 of the key point table is
    // reserved for the centre, hence the demand for four places; the caller keeps its own three
    // points in slots 0 to 2.
    if (curve < 0 || curve >= CurveCapacity || KeyPointCapacity < 4)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (k[i] < 0 || k[i] >= KeyPointCount)
            return 0;
    float p[3][3];
    for (int i = 0; i < 3; ++i)
        Position(KeyPointTable[k[i]], p[i]);
    // Points on one line have no circle through them, so this is refused before the box, the view
    // or a record is touched.
    if (PointsOnOneLine(p[0], p[1], p[2]))
        return 0;
    float lo[3], hi[3];
    for (int j = 0; j < 3; ++j) {
        lo[j] = std::fmin(p[0][j], std::fmin(p[1][j], p[2][j]));
        hi[j] = std::fmax(p[0][j], std::fmax(p[1][j], p[2][j]));
    }
    // Both this and the view matrix below change shared view state; the caller wraps the call in a
    // push and pop of the view.
    SetModelBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    float m[16], inverse[16];
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // The view along the normal turns the task into a flat one: the three points are seen face on,
    // the circle is found in x and y, and the inverse matrix takes the centre back to the model.
    SetupViewMatrix(CurrentWindowIndex, m, inverse, normal, origin);
    float q[3][3];
    for (int i = 0; i < 3; ++i)
        Mat4TransformPoint(q[i], p[i], m);
    float cx, cy, radius, start, sweep;
    if (!ArcThroughThreePoints(q[0], q[1], q[2], &cx, &cy, &radius, &start, &sweep))
        return 0;
    // The centre lies in the plane of the three points: at their depth.
    const float pc[3] = {cx, cy, q[0][2]};
    float centre[3];
    Mat4TransformPoint(centre, pc, inverse);
    KeyPointRecord& kc = KeyPointTable[3];
    kc = KeyPointRecord{};
    // The centre is marked as a construction point, unlike the copied ends, which carry
    // NodeLinkNone.
    kc.NodeLink = NodeLinkConstruction;
    kc.X = centre[0], kc.Y = centre[1], kc.Z = centre[2];
    if (KeyPointCount < 4)
        KeyPointCount = 4;
    float n[3];
    FltPlaneNormal(n, p[0], p[1], p[2]);
    FltNormalize(n, 3);
    // A negative sweep means the arc runs the other way round the normal, so the normal is
    // reversed. The signed sweep itself is stored unchanged in Angle.
    if (sweep < 0.0f)
        for (float& v : n)
            v = -v;
    CurveRecord& c = CurveTable[curve];
    c = CurveRecord{};
    c.Type = CurveTypeArc;
    c.State = CurveStateNormal;
    c.ArcFirstEnd = k[0];
    c.ArcMiddle = k[1];
    c.ArcSecondEnd = k[2];
    c.ArcCentre = 3;
    c.Angle = sweep;
    c.StartAngle = start;
    float d[3];
    // The radius is measured again in the model, from the first point to the centre, because the
    // one found above is in view units. For points (1,0,0), (0,1,0) and (-1,0,0) the centre is the
    // origin and the radius 1.
    FltSub(d, centre, p[0], 3);
    c.Radius = static_cast<float>(std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1]
                                            + double(d[2]) * d[2]));
    for (int i = 0; i < 3; ++i)
        c.Normal[i] = n[i];
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    // The count grows only when the curve lies beyond the present end, so writing over an existing
    // curve does not drop those after it.
    if (CurveCount <= curve)
        CurveCount = int16_t(curve + 1);
    return 1;
}

int DefineArc3D()
{
    if (!Start3DEntity("All points are on the x-y plane. Please use sketch to define arcs.",
                       "All points are on the x-y plane.\nPlease use sketch to define arcs."))
        return 0;
    Print("Please pick the starting key point of Arc3D");
    const int a = PickMarkedKeyPoint();
    // Nothing has been recorded until all three picks have passed, so each of these exits can
    // simply return.
    if (a < 0) {
        Print("This is not a key point");
        return 0;
    }
    Print("Please pick the ending key point of Arc3D");
    const int b = PickMarkedKeyPoint();
    if (b < 0) {
        Print("This is not a key point");
        Print("Done.");
        return 0;
    }
    Svc().ShowMessage(97);
    const int m = PickMarkedKeyPoint();
    if (m < 0) {
        Print("This is not a key point");
        return 0;
    }
    float pa[3], pb[3], pm[3];
    Position(KeyPointTable[a], pa);
    Position(KeyPointTable[b], pb);
    Position(KeyPointTable[m], pm);
    // Tested here so that the user learns at once; the replay tests again, since the key points
    // may have moved by then.
    if (PointsOnOneLine(pa, pm, pb)) {
        Print("The three key points are on one line. No arc is defined.");
        return 0;
    }
    // The order is start, end, middle, both in words 2 to 4 and in the code point's x, y and z.
    // The replay reads the code point, so a change of order has to be made there as well.
    OperatorRecord r{};
    r.Word[1] = OperatorArc3D;
    r.Word[2] = a;
    r.Word[3] = b;
    r.Word[4] = m;
    const auto codes = [&] {
        KeyPointTable[0] = KeyPointRecord{};
        KeyPointTable[0].NodeLink = NodeLinkNone;
        KeyPointTable[0].X = static_cast<float>(a);
        KeyPointTable[0].Y = static_cast<float>(b);
        KeyPointTable[0].Z = static_cast<float>(m);
        KeyPointCount = 1;
    };
    if (!RecordCodedOperator(codes, r))
        return 0;
    // UserViewFlag is up just for the regeneration and must be lowered straight after it.
    UserViewFlag = 1;
    RegenerateGeometry();
    UserViewFlag = 0;
    DrawKeyPoints(CurrentWindowIndex);
    Print("The arc %d is defined. Done. Success.", CurveCount);
    Svc().ShowMessage(2);
    return 1;
}

int ReplayArc3D(SectionRecord* section, OperatorRecord* op)
{
    // From here the model lives in the snapshot and the section's codes in the live tables. Each
    // exit below has to restore the snapshot, or the codes would stay behind as geometry.
    SnapshotGeometry();
    if (!RestoreSection(*section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    const GeometryTableSet& s = GeometrySnapshotTables;
    int k[3] = {-1, -1, -1};
    if (KeyPointCount >= 1) {
        // The codes are checked against the snapshot's count, because they name key points of the
        // model and not of the section, which holds just one.
        k[0] = IndexCode(KeyPointTable[0].X, s.KeyPointCount);
        k[1] = IndexCode(KeyPointTable[0].Y, s.KeyPointCount);
        k[2] = IndexCode(KeyPointTable[0].Z, s.KeyPointCount);
    }
    if (k[0] < 0 || k[1] < 0 || k[2] < 0) {
        RestoreGeometrySnapshot();
        Print("The Arc3D of operator %d names a key point that does not exist.", op->Word[0] + 1);
        return 0;
    }
    // All three codes are already in k, so slot 0 can be overwritten. The slots now hold copies of
    // the start, end and middle positions.
    for (int i = 0; i < 3; ++i) {
        KeyPointTable[i] = KeyPointRecord{};
        KeyPointTable[i].NodeLink = NodeLinkNone;
        KeyPointTable[i].X = s.KeyPointTable[k[i]].X;
        KeyPointTable[i].Y = s.KeyPointTable[k[i]].Y;
        KeyPointTable[i].Z = s.KeyPointTable[k[i]].Z;
    }
    KeyPointCount = 3;
    CurveCount = 0;
    float p[3][3], n[3];
    for (int i = 0; i < 3; ++i)
        Position(KeyPointTable[i], p[i]);
    FltPlaneNormal(n, p[0], p[1], p[2]);
    FltNormalize(n, 3);
    Svc().PushViewMatrix();
    // The slots hold start, end, middle, while Arc3DFromPoints wants start, middle, end. With
    // codes 7, 9 and 8 the slots hold points 7, 9, 8, and this order hands them over as 7, 8, 9.
    const int order[3] = {0, 2, 1};
    const int built = !PointsOnOneLine(p[0], p[1], p[2]) && Arc3DFromPoints(0, order, n);
    Svc().PopViewMatrix();
    if (!built) {
        RestoreGeometrySnapshot();
        Print("The key points of the Arc3D of operator %d are on one line: no arc is made.",
              op->Word[0] + 1);
        return 0;
    }
    // Of the four scratch points only the centre is new to the model. It moves to slot 0 and the
    // count drops to 1, so the append adds one key point and one curve and does not double the
    // picked points.
    KeyPointTable[0] = KeyPointTable[3];
    KeyPointCount = 1;
    CurveCount = 1;
    if (!AppendToSnapshot()) {
        RestoreGeometrySnapshot();
        return 0;
    }
    RestoreGeometrySnapshot();
    // After the restore the new curve is the last one, but its ends still carry scratch slot
    // numbers. They are pointed at the model's own key points, and the centre at the key point
    // just appended, the last in the table.
    CurveRecord& arc = CurveTable[CurveCount - 1];
    arc.ArcFirstEnd = k[0];
    arc.ArcSecondEnd = k[1];
    arc.ArcMiddle = k[2];
    arc.ArcCentre = KeyPointCount - 1;
    AppendSolidRecord(OperatorArc3D);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Plane Surface
// ---------------------------------------------------------------------------------------------

namespace {

int IsLineOrArc(int c)
{
    // The chain accepts these two types because Ends can name their end points; other curves are
    // ignored by the pickers.
    return c >= 0 && c < CurveCount
        && (CurveTable[c].Type == CurveTypeLine || CurveTable[c].Type == CurveTypeArc);
}

// Gives the ends in the curve's stored direction, which need not be the direction of the chain;
// callers compare both. The index must be valid, and a type other than arc is read as a line.
void Ends(int c, int* a, int* b)
{
    const CurveRecord& r = CurveTable[c];
    if (r.Type == CurveTypeArc)
        *a = r.ArcFirstEnd, *b = r.ArcSecondEnd;
    else
        *a = r.FirstKeyPoint, *b = r.SecondKeyPoint;
}

// The arc's middle and centre after the vertex it reaches.
void AddArcPoints(std::vector<int>& points, int c)
{
    // Lines add nothing. The centre travels along with the boundary points although it does not
    // lie on the curve.
    if (CurveTable[c].Type != CurveTypeArc)
        return;
    points.push_back(CurveTable[c].ArcMiddle);
    points.push_back(CurveTable[c].ArcCentre);
}

int PickChainCurve()
{
    const int c = PickCurve(CurrentWindowIndex);
    // An empty pick gives -1, which makes the chain picker give up without recording anything.
    if (c < 0 || c >= CurveCount)
        return -1;
    EntityInfo(2, c);
    return c;
}

void IgnoredCurve(int c)
{
    Print("The curve %d does not continue the chain. It is ignored.", c + 1);
}

// Keeps a curve from entering the chain twice, which would let it run back along itself. The list
// stays short, so a plain search is enough.
int Listed(const std::vector<int>& curves, int c)
{
    for (int x : curves)
        if (x == c)
            return 1;
    return 0;
}

} // namespace

int PickPlaneSurfaceChain()
{
    // When no section exists yet, the profile in the live tables is recorded as the first one, so
    // the chain's section comes after the geometry its indices refer to.
    if (!HasSections()) {
        if (CurveCount <= 0) {
            return RefuseWithoutProfile();
        }
        if (!AddSection())
            return 0;
    }
    if (SolidCount < 1 && CurveCount > 0)
        AddBaseOperatorIfSketch(0);
    CancelFlag = 0;
    RedrawWireFrame();
    std::vector<int> curves, points;
    int first = -1;
    // Curves of other types are reported and the pick is repeated; an empty pick ends the command.
    for (;;) {
        first = PickChainCurve();
        if (first < 0)
            return 0;
        if (IsLineOrArc(first))
            break;
        IgnoredCurve(first);
    }
    int a0, a1;
    Ends(first, &a0, &a1);
    curves.push_back(first);
    int start = -1, current = -1, closed = 0;
    // The first curve alone has no running direction; the second one fixes it. Curves that share
    // no end are ignored and the loop goes on.
    while (current < 0 && !closed) {
        const int c = PickChainCurve();
        if (c < 0)
            return 0;
        int b0, b1;
        if (c == first || !IsLineOrArc(c)) {
            IgnoredCurve(c);
            continue;
        }
        Ends(c, &b0, &b1);
        if ((a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0)) {
            // Two curves on the same two ends close at once.
            points.push_back(a0);
            points.push_back(a1);
            AddArcPoints(points, first);
            AddArcPoints(points, c);
            closed = 1;
        } else if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) {
            // The shared end is the joint, and the far ends become start and current. With a first
            // curve 3-5 and a second 5-8, the joint is 5, start 3 and current 8, and the points
            // are 3, 5, 8. The stored direction of either curve does not matter.
            const int joint = (a0 == b0 || a0 == b1) ? a0 : a1;
            start = joint == a0 ? a1 : a0;
            current = joint == b0 ? b1 : b0;
            // The first curve's points in running order: its far end, the joint, then an
            // arc's middle and centre.
            points.push_back(start);
            points.push_back(joint);
            AddArcPoints(points, first);
            points.push_back(current);
            AddArcPoints(points, c);
        } else {
            IgnoredCurve(c);
            continue;
        }
        curves.push_back(c);
    }
    while (!closed) {
        const int c = PickChainCurve();
        if (c < 0)
            return 0;
        if (!IsLineOrArc(c) || Listed(curves, c)) {
            IgnoredCurve(c);
            continue;
        }
        int b0, b1;
        Ends(c, &b0, &b1);
        if ((b0 == current && b1 == start) || (b1 == current && b0 == start)) {
            AddArcPoints(points, c);
            closed = 1;
        } else if (b0 == current || b1 == current) {
            // The chain moves on to the curve's other end: from 8, a curve 8-9 or 9-8 makes 9 the
            // running end.
            current = b0 == current ? b1 : b0;
            points.push_back(current);
            AddArcPoints(points, c);
        } else {
            IgnoredCurve(c);
            continue;
        }
        curves.push_back(c);
        // A closed chain may fill the last slot, but an open one of that size still needs a
        // closing curve and cannot fit.
        if (!closed && static_cast<int>(curves.size()) >= LoopCurveSlots) {
            Print("The chain has more curves than a boundary can hold.");
            return 0;
        }
    }
    const int n = static_cast<int>(points.size());
    const int m = static_cast<int>(curves.size());
    SnapshotGeometry();
    KeyPointCount = 0;
    CurveCount = 0;
    // Each arc adds two points, so there can be more points than curves; both tables are tested
    // before they are written.
    const int fits = n <= KeyPointCapacity && m <= CurveCapacity;
    if (fits) {
        for (int i = 0; i < n; ++i) {
            KeyPointTable[i] = KeyPointRecord{};
            KeyPointTable[i].NodeLink = NodeLinkNone;
            // The key point index goes to x, and y repeats the number of points in each record. A
            // chain over 3, 5 and 8 is stored as (3,3), (5,3) and (8,3).
            KeyPointTable[i].X = static_cast<float>(points[i]);
            KeyPointTable[i].Y = static_cast<float>(n);
        }
        // The curve index sits in the first end field. The second is 0, except in slot 0, where it
        // is set to the number of curves afterwards; ReadChainCodes takes both totals from slot 0.
        for (int j = 0; j < m; ++j)
            CurveTable[j] = StraightLine(curves[j], 0);
        CurveTable[0].SecondKeyPoint = m;
        KeyPointCount = int16_t(n);
        CurveCount = int16_t(m);
    }
    const int recorded = fits && AddSection();
    KeyPointCount = 0;
    CurveCount = 0;
    RestoreGeometrySnapshot();
    return recorded;
}

int DefinePlaneSurface()
{
    Svc().DeleteAutoMesh();
    // Without a surface the closed profile, if there is one, becomes the reference.
    // ReferenceSurface counts from 1, and 0 means none; the replay subtracts 1 before it compares.
    if (SurfaceCount <= 0) {
        if (!CheckSectionProfileClosed()) {
            Svc().ShowMessage(101);
            ReferenceSurface = 0;
            Print("No reference surface is set.");
        } else {
            // The profile surface (number 1, index 0) is the reference: the pickers skip it.
            ReferenceSurface = 1;
            Svc().RunCommand("REFSF 0");
        }
    }
    Svc().ShowMessage(98);
    Svc().ClearScreen();
    Svc().ShowHint(127);
    Svc().ShowHint(126);
    Svc().ShowHint(125);
    // A failed or abandoned chain has recorded no chain section, so there is nothing to drop here,
    // unlike after a refused operator below.
    if (!PickPlaneSurfaceChain()) {
        Svc().ShowMessage(130);
        return 0;
    }
    // Only the type is set: the whole chain is in the section, and the replay needs nothing else
    // from the operator but its number.
    OperatorRecord r{};
    r.Word[1] = OperatorPlaneSurface;
    if (!AddOperator(r)) {
        DropUnpairedSection();
        return 0;
    }
    UserViewFlag = 1;
    RegenerateGeometry();
    UserViewFlag = 0;
    // The arrow and highlight go to the last surface in the table, after the regeneration has
    // rebuilt it.
    if (SurfaceCount > 0) {
        DrawSurface(SurfaceCount - 1, DrawStyleHighlight);
        DrawFeatureArrow(SurfaceCount - 1);
    }
    Print("The plane suurface %d is defined. Done. Success.", SurfaceCount);
    return 1;
}

namespace {

// The chain of a plane surface section, checked against the model: the boundary key points
// and the curves in pick order. 0 with a message when a code names nothing of the model.
int ReadChainCodes(const SectionRecord& section, int operatorIndex, std::vector<int>& points,
                   std::vector<int>& curves)
{
    // The section is loaded into the live tables while the model waits in the snapshot, and the
    // codes are checked against the snapshot's counts. When the result is 0 the two lists may be
    // partly filled and must not be used.
    SnapshotGeometry();
    if (!RestoreSection(section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    const GeometryTableSet& s = GeometrySnapshotTables;
    int ok = KeyPointCount >= 1 && CurveCount >= 1;
    // These are totals, not indices, so a value equal to the count must pass: with three records
    // the limit is 4, which lets 3 through. The limit also keeps the loops below from reading past
    // the section's own records.
    const int n = ok ? IndexCode(KeyPointTable[0].Y, KeyPointCount + 1) : -1;
    const int m = ok ? IndexCode(CurveTable[0].SecondKeyPoint, CurveCount + 1) : -1;
    // The curves are copied into a loop record of fixed size later, hence the upper limit on m.
    ok = ok && n >= 1 && m >= 1 && m <= LoopCurveSlots;
    for (int i = 0; ok && i < n; ++i) {
        const int k = IndexCode(KeyPointTable[i].X, s.KeyPointCount);
        ok = k >= 0;
        points.push_back(k);
    }
    for (int j = 0; ok && j < m; ++j) {
        const int c = IndexCode(CurveTable[j].FirstKeyPoint, s.CurveCount);
        // The index alone is not enough: a curve that exists but is neither line nor arc is
        // refused too, as its ends could not be read.
        ok = c >= 0
            && (s.CurveTable[c].Type == CurveTypeLine || s.CurveTable[c].Type == CurveTypeArc);
        curves.push_back(c);
    }
    RestoreGeometrySnapshot();
    if (!ok)
        Print("The plane surface of operator %d names a curve or key point that does not exist.",
              operatorIndex + 1);
    return ok;
}

// The surface of the chain appended to the model (kind 1, one boundary of the model's own
// curves); its index, -1 when the tables are full.
int AppendChainSurface(const std::vector<int>& points, const std::vector<int>& curves)
{
    // All three tables are tested at once, the solid's too, although the caller appends it: this
    // way a surface is not left without its solid.
    if (LoopCount >= LoopCapacity || SurfaceCount >= SurfaceCapacity
        || SolidCount >= SolidCapacity) {
        Print("The tables cannot hold another surface.");
        return -1;
    }
    LoopRecord& l = LoopTable[LoopCount];
    l = LoopRecord{};
    l.CurveCount = static_cast<int32_t>(curves.size());
    for (std::size_t j = 0; j < curves.size(); ++j)
        l.Curves[j] = curves[j];
    // Direction tells whether the first curve runs the way of the chain. For a chain starting at
    // key point 3, a curve stored as 3-5 gives 1 and one stored as 5-3 gives 0. An empty list is
    // not allowed here; ReadChainCodes ensures at least one point and one curve.
    int first = -1, second = -1;
    Ends(curves[0], &first, &second);
    l.Direction = first == points[0] ? 1 : 0;
    SurfaceRecord& f = SurfaceTable[SurfaceCount];
    f = SurfaceRecord{};
    f.Kind = SurfaceKindPlane;
    f.LoopCount = 1;
    f.Loops[0] = LoopCount;
    // This is the index the next solid will get, so the caller has to append that solid right
    // after this function and before any other.
    f.OwnerSolid = SolidCount;
    f.MaterialGroup = f.PropertyGroup = GroupNone;
    ++LoopCount;
    // The loop and surface are counted before the normal is asked for, so s is a live surface when
    // SurfaceNormal reads it.
    const int s = SurfaceCount++;
    float n[3];
    SurfaceNormal(s, n);
    for (int i = 0; i < 3; ++i)
        SurfaceTable[s].Normal[i] = n[i];
    return s;
}

} // namespace

int ReplayPlaneSurface(SectionRecord* section, OperatorRecord* op)
{
    std::vector<int> points, curves;
    if (!ReadChainCodes(*section, op->Word[0], points, curves))
        return 0;
    const int s = AppendChainSurface(points, curves);
    if (s < 0)
        return 0;
    AppendSolidRecord(OperatorPlaneSurface);
    // The new surface is compared by its first two boundary curves: a surface that has both is
    // taken to be the same one. For a loop of one curve that curve is tested twice.
    const LoopRecord& mine = LoopTable[SurfaceTable[s].Loops[0]];
    const int a = mine.Curves[0];
    const int b = mine.CurveCount > 1 ? mine.Curves[1] : a;
    for (int d = 0; d < SurfaceCount; ++d) {
        // The surface itself would match at once, and the reference surface does not count as a
        // match even if it shares the two curves.
        if (d == s || d == ReferenceSurface - 1 || !SurfaceHasCurve(a, d) || !SurfaceHasCurve(b, d))
            continue;
        // The chain bounds a surface already: the new surface, its boundary and its solid go.
        --SurfaceCount;
        // The new records are the last in their tables, so lowering the three counts removes them.
        // The key points and curves belong to the model and stay.
        --LoopCount;
        --SolidCount;
        // A deleted surface with this boundary is brought back under its old number; one that is
        // still there is just drawn and named. Both count as success, so the operator stays.
        if (SurfaceTable[d].Status == SurfaceStatusDeleted) {
            SurfaceTable[d].Status = 0;
            Print("The surface %d is defined.", d + 1);
        } else {
            DrawSurface(d, 6);
            Print("This is the existing surface %d.", d + 1);
        }
        return 1;
    }
    Print("The surface %d is defined.", s + 1);
    return 1;
}

int ReplaySurfaceByCurves(SectionRecord* section, OperatorRecord* op)
{
    std::vector<int> points, curves;
    if (!ReadChainCodes(*section, op->Word[0], points, curves))
        return 0;
    const int s = AppendChainSurface(points, curves);
    if (s < 0)
        return 0;
    // The kind is changed after the surface is complete, so its normal was worked out as for a
    // plane one. No search for an existing surface is made here, so the same boundary may carry
    // both.
    SurfaceTable[s].Kind = SurfaceKindNeverMeshed;
    AppendSolidRecord(OperatorPlaneSurface);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Fillet3D
// ---------------------------------------------------------------------------------------------

int Fillet3D()
{
    if (GetOperatorCount() == 0) {
        Print("All points are on the x-y plane. Please use sketch to fillet.");
        Svc().MessageBox("SKETCH", "All points are on the x-y plane.\nPlease use sketch to fillet.",
                         ui::BoxOk, ui::IconInfo);
        return 0;
    }
    Svc().ClearScreen();
    Svc().ShowHint(139);
    Svc().ShowHint(138);
    Svc().ShowHint(137);
    CancelFlag = 0;
    RedrawWireFrame();
    if (!HasSections()) {
        Print("Please use 2D sketch to fillet curves.");
        return 0;
    }
    // The flag stays up during the picks and the prompt. Each return below goes through done,
    // which lowers it; a plain return would leave it set.
    UserViewFlag = 1;
    const auto done = [](int result) {
        UserViewFlag = 0;
        return result;
    };
    const int c1 = PickChainCurve();
    if (c1 < 0)
        return done(0);
    if (CurveTable[c1].Type != CurveTypeLine) {
        Print("The type of curve is not support in this version");
        return done(0);
    }
    const int c2 = PickChainCurve();
    if (c2 < 0)
        return done(0);
    if (CurveTable[c2].Type != CurveTypeLine) {
        Print("This curve type is not support in this version");
        return done(0);
    }
    const CurveRecord& l1 = CurveTable[c1];
    const CurveRecord& l2 = CurveTable[c2];
    int v = -1;
    // The same line twice has no corner to round.
    if (c1 != c2) {
        if (l1.FirstKeyPoint == l2.FirstKeyPoint || l1.FirstKeyPoint == l2.SecondKeyPoint)
            v = l1.FirstKeyPoint;
        else if (l1.SecondKeyPoint == l2.FirstKeyPoint || l1.SecondKeyPoint == l2.SecondKeyPoint)
            v = l1.SecondKeyPoint;
    }
    if (v < 0) {
        Svc().MessageBox("NOTE of Fillet", "No common vertex!", ui::BoxOk, ui::IconQuestion);
        Svc().ShowMessage(309);
        return done(0);
    }
    // Becomes 1 when a further curve touches the corner, and the search stops there. The value is
    // stored with the section, so the replay does not depend on a new search.
    int third = 0;
    for (int c = 0; c < CurveCount && !third; ++c) {
        if (c == c1 || c == c2)
            continue;
        const CurveRecord& r = CurveTable[c];
        if (r.Type == CurveTypeArc)
            third = r.ArcFirstEnd == v || r.ArcSecondEnd == v || r.ArcMiddle == v;
        else if (r.Type == CurveTypeLine && r.State != CurveStateDeleted)
            third = r.FirstKeyPoint == v || r.SecondKeyPoint == v;
    }
    PromptUnitIndex = 0;
    // The last accepted radius is the default. The range given to the prompt is nearly unlimited,
    // so the sign is tested separately, and FilletRadius changes only after that test.
    float radius = FilletRadius;
    const int answered = GetFloatArg(&radius, FilletRadius, -1e30, 1e30, "Input Fillet Radius", 1);
    PromptUnitIndex = -1;
    if (!answered)
        return done(0);
    // A radius of no length rounds nothing, and a negative one has no circle.
    if (!(radius > 0.0f)) {
        Print("The fillet radius must be above 0.");
        return done(0);
    }
    FilletRadius = radius;
    OperatorRecord r{};
    r.Word[1] = OperatorFillet3D;
    r.Word[2] = c1;
    r.Word[3] = c2;
    // Two code points hold the fillet: the first has both line indices and the radius in x, y and
    // z, the second the flag for a further curve in x. The radius is not in the operator's words.
    const auto codes = [&] {
        KeyPointTable[0] = KeyPointRecord{};
        KeyPointTable[0].NodeLink = NodeLinkNone;
        KeyPointTable[0].X = static_cast<float>(c1);
        KeyPointTable[0].Y = static_cast<float>(c2);
        KeyPointTable[0].Z = radius;
        KeyPointTable[1] = KeyPointRecord{};
        KeyPointTable[1].NodeLink = NodeLinkNone;
        KeyPointTable[1].X = static_cast<float>(third);
        KeyPointCount = 2;
    };
    if (!RecordCodedOperator(codes, r))
        return done(0);
    // Counted after the new operator was added, so a smaller number after the regeneration means
    // that it has been taken back and the command failed.
    const int operators = GetOperatorCount();
    RegenerateGeometry();
    // A fillet that did not fit took its operator back.
    if (GetOperatorCount() < operators)
        return done(0);
    Svc().ShowMessage(2);
    return done(1);
}

// ---------------------------------------------------------------------------------------------
// Redraw of what lies on a surface
// ---------------------------------------------------------------------------------------------

namespace {

// A surface can be tied to a feature through any of three fields, so all are compared.
int FeatureOn(const FeatureRecord& f, int surface)
{
    return f.FirstSurface == surface || f.PickedSurface == surface
        || f.SecondPickedSurface == surface;
}

} // namespace

int RedrawFeaturesOnSurface(int surface)
{
    // A negative surface or a missing table is not an error: there is nothing to redraw and the
    // result is still 1.
    if (surface < 0 || !FeatureTable)
        return 1;
    for (int f = 0; f < FeatureCount; ++f)
        if (FeatureOn(FeatureTable[f], surface)) {
            // DrawFeatures redraws for the whole window, so the first match is enough and further
            // ones would only repeat the work.
            DrawFeatures(CurrentWindowIndex);
            break;
        }
    return 1;
}

int RedrawSuperSurfacesOnSurface(int surface)
{
    // Reads the features of the snapshot and not the live ones, so it depends on the last
    // SnapshotGeometry; otherwise it works like the function above.
    const GeometryTableSet& s = GeometrySnapshotTables;
    if (surface < 0 || !s.FeatureTable)
        return 1;
    for (int f = 0; f < s.FeatureCount; ++f)
        if (FeatureOn(s.FeatureTable[f], surface)) {
            DrawSuperSurfaces(CurrentWindowIndex);
            break;
        }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

namespace {

// These wrappers give the commands the signature that the menu table expects; the text argument is
// not used.
int Line3DAction(const char*) { return DefineLine3D(); }
int Arc3DAction(const char*) { return DefineArc3D(); }
int PlaneSurfaceAction(const char*) { return DefinePlaneSurface(); }
int Fillet3DAction(const char*) { return Fillet3D(); }

} // namespace

int RegisterEntities3DActions()
{
    BindMenuAction("Line3D", Line3DAction);
    BindMenuAction("Arc3D", Arc3DAction);
    BindMenuAction("PlaneSurface", PlaneSurfaceAction);
    BindMenuAction("Fillet3D", Fillet3DAction);
    // An operator type needs its replay routine registered before the first regeneration that
    // meets it. The fillet's routine is defined outside this part, and the surface by curves has a
    // replay here but no menu action.
    RegisterReplayRoutine(OperatorFillet3D, ReplayFillet3D);
    RegisterReplayRoutine(OperatorLine3D, ReplayLine3D);
    RegisterReplayRoutine(OperatorArc3D, ReplayArc3D);
    RegisterReplayRoutine(OperatorPlaneSurface, ReplayPlaneSurface);
    RegisterReplayRoutine(OperatorSurfaceByCurves, ReplaySurfaceByCurves);
    return 1;
}
