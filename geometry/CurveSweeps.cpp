// The FEATURE commands that sweep an entity of the model: a picked surface extruded or turned
// in place, a line or arc extruded or turned into a surface, a sketched profile extruded as a
// shell or solid ("Trajectory"), and the pipe on a cylindrical volume. Each records the outline
// (or a placeholder) as its section, so section i and operator i stay paired, and appends its
// operator; the replays of types 26, 27 and 34 to 37 build the geometry. See Features.h.
#include "geometry/Features.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "mesh/MeshSteps.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

// Turns a picked surface or curve into a recorded sweep and later replays that record to build
// geometry. A command runs a pick, which checks the entity, asks for the axis, angle or distance
// and records an outline section; the command then fills an operator and regenerates the model.
// The outline code reads the snapshot tables while it rebuilds the live ones, so it has to run
// between SnapshotGeometry and RestoreGeometrySnapshot. RotationAxis is shared state: the axis
// dialog sets it, the section takes it in sketch coordinates, and the operator keeps it in model
// coordinates. This array keeps the last accepted axis as the dialog's next default.
float RememberedRotationAxis[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
// Counts openings of the axis dialog, cancelled ones included. At zero the dialog puts the default
// axis back before it shows the remembered one.
int32_t RotationAxisDialogCalls = 0;

namespace {

// Radians per degree, 3.1415927 / 180, so 90 becomes about 1.5707964. Operators of the line and
// arc revolutions keep degrees, and the replay multiplies by this; the pipe angle is converted
// before it is stored.
constexpr double kDegreeFactor = 0.01745329277777778;
constexpr const char* AxisTemplate = "TestDlg_Sweep_axis";
constexpr const char* PipeTemplate = "TESTDLG_PIPE_EXTRUDE";

GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

// Indices are zero-based here, while messages print the index plus one. The table pointer is
// tested as well, so a model without tables refuses each index.
bool LiveSurface(int s) { return SurfaceTable && s >= 0 && s < SurfaceCount; }
bool LiveCurve(int c) { return CurveTable && c >= 0 && c < CurveCount; }

// The format must hold exactly one %d. Text beyond 159 characters is cut, not overrun.
void Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    Svc().PrintMessage(text);
}

// The default axis runs from (0,1,0) to the origin, along y. Commands that ask for no axis call
// this first, because FinishOutline records whatever RotationAxis holds and would otherwise keep
// the axis of an earlier revolution.
void ResetAxis()
{
    const float a[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    std::memcpy(RotationAxis, a, sizeof RotationAxis);
}

// Words 16 to 18 take the first axis point and 19 to 21 the second; OperatorAxis reads the same
// places, so the two must change together. A pipe operator uses words 16 to 18 for other values,
// so the type in word 1 decides how they are read.
void AxisWords(OperatorRecord& r)
{
    for (int i = 0; i < 3; ++i) {
        SetOperatorFloat(r, 16 + i, RotationAxis[0][i]);
        SetOperatorFloat(r, 19 + i, RotationAxis[1][i]);
    }
}

void ShowAxis()
{
    // AxisShown is up just for this draw. The window is selected before its device context is
    // taken, and the context is given back before the flag drops.
    AxisShown = 1;
    SelectGraphicsWindow(CurrentWindowIndex);
    AcquireWindowDC(CurrentWindowIndex);
    DrawRotationAxis();
    ReleaseWindowDC(CurrentWindowIndex);
    AxisShown = 0;
}

void ArrowOnLastVolume()
{
    if (!VolumeTable || VolumeCount <= 0)
        return;
    // The newest volume is the last table entry, so this belongs after the regeneration that built
    // it. Slot 1 is read, hence the test for at least two surfaces.
    const VolumeRecord& v = VolumeTable[VolumeCount - 1];
    if (v.SurfaceCount >= 2)
        DrawFeatureArrow(v.Surfaces[1]);
}


// The axis and angle of a revolution, or the distance of an extrusion.
int AskSweepValue(int type, float* value)
{
    // A revolution needs two answers, and the axis comes first: when its dialog is cancelled the
    // angle is not asked. The angle is stored in degrees. A surface extrusion offers the grid unit
    // as default distance, the curve extrusions offer 0.
    if (type == OperatorSurfaceRevolution || type == OperatorLineRevolution
        || type == OperatorArcRevolution) {
        if (!DefineRotatingAxis())
            return 0;
        return AskFeatureValue(value, 0.0, 2, "Sweep angle in degrees");
    }
    return AskFeatureValue(value, type == OperatorSurfaceExtrusion ? Svc().GridUnits() : 0.0, 0,
                    "Extrusion distance");
}

// Appends the operator that pairs with the section just recorded, and regenerates. A refused
// operator takes its section back.
int AppendAndRegenerate(const OperatorRecord& r)
{
    // The section was recorded by the pick, so sections are one ahead of operators at this point.
    // Either the operator is added and the pair is complete, or the section goes; leaving it would
    // shift each later pair by one.
    if (!AddOperator(r)) {
        DropUnpairedSection();
        return 0;
    }
    RegenerateGeometry();
    return 1;
}

// No range check is made here: k must have passed SnapshotKeyPoint, or the equivalent test, for
// the same table set.
void KeyPointPosition(const GeometryTableSet& t, int k, float* p)
{
    const KeyPointRecord& r = t.KeyPointTable[k];
    p[0] = r.X, p[1] = r.Y, p[2] = r.Z;
}

// Curve records carry key point indices that may be unset or stale, so each is tested against the
// snapshot's count, not the live one, which is zero while an outline is being drawn.
bool SnapshotKeyPoint(int k) { return k >= 0 && k < GeometrySnapshotTables.KeyPointCount; }

// Only x and y are kept: the outline is flat in the sketch view, so depth is dropped. SketchMatrix
// must already be the one set by OutlineView.
void ToSketch(const GeometryTableSet& t, int k, float* pixel)
{
    float p[3], q[3];
    KeyPointPosition(t, k, p);
    Mat4TransformPoint(q, p, SketchMatrix);
    pixel[0] = q[0], pixel[1] = q[1];
}

// The sketch view looking along n at the box, and the plane of the next section.
void OutlineView(const float box[6], int entity, const float normal[3], int firstKeyPoint,
                 const float* first)
{
    // The box holds low and high by axis, while SetModelBox wants the three lows and then the
    // three highs. A box of {0,10,0,4,2,2} passes (0,0,2) and (10,4,2), and its centre (5,2,2)
    // becomes the section origin below.
    SetModelBox(box[0], box[2], box[4], box[1], box[3], box[5]);
    const float target[3] = {0.0f, 0.0f, 0.0f};
    // Works on a copy so that the caller's normal keeps its length. A normal of no length cannot
    // be a view direction, so z takes its place.
    float n[3] = {normal[0], normal[1], normal[2]};
    if (!FltNormalize(n, 3))
        FltUnitZ(n);
    SetupViewMatrix(CurrentWindowIndex, SketchMatrix, SketchInverseMatrix, n, target);
    const float origin[3] = {(box[0] + box[1]) * 0.5f, (box[2] + box[3]) * 0.5f,
                             (box[4] + box[5]) * 0.5f};
    float x[3] = {1.0f, 0.0f, 0.0f};
    // The section's x direction points from the box centre to the entity's first key point, which
    // ties the section frame to the geometry. With centre (5,2,0) and first point (0,2,0) it is
    // (-1,0,0). Without a key point the model's x is used.
    if (first) {
        FltSub(x, first, origin, 3);
        FltNormalize(x, 3);
    }
    SetSectionPlane(entity, n, origin, firstKeyPoint, x);
}

// The point p that the sketch's conversion back to the model (p times SketchInverseMatrix)
// turns into the model point q: the axis keeps its place, depth included.
void ToSketchExactly(const float* q, float* p)
{
    // With row vectors the conversion back is q = p * M + t, M being the upper 3x3 and t elements
    // 12 to 14, so p = (q - t) * inverse(M). With M a scale of 0.5 and t = (1,0,0), q = (2,0,0)
    // gives p = (2,0,0), and 2 * 0.5 + 1 is 2 again. The work is in doubles to keep the round trip
    // close.
    const float* m = SketchInverseMatrix;
    const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
                 k = m[10];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    const double r[3] = {static_cast<double>(q[0]) - m[12], static_cast<double>(q[1]) - m[13],
                         static_cast<double>(q[2]) - m[14]};
    // A uniform scale s has determinant s cubed, so this limit is reached at about s = 1e-10.
    // Dividing by such a value would swamp the result, so the forward matrix is used as an
    // approximation.
    if (std::fabs(det) < 1e-30) {
        Mat4TransformPoint(p, q, SketchMatrix);
        return;
    }
    // Row vector r times the inverse of the 3x3 part.
    const double inv[9] = {(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det,
                           (f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det,
                           (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    for (int j = 0; j < 3; ++j)
        p[j] = static_cast<float>(r[0] * inv[j] + r[1] * inv[3 + j] + r[2] * inv[6 + j]);
}

// The rotation axis in sketch pixels, then the sketch recorded as the next section; the axis
// comes back to the model where it was.
int FinishOutline()
{
    float world[2][3];
    // The model axis is kept as a copy and copied back afterwards, also when the section fails.
    // Converting it back by matrix would add a little rounding with each command.
    std::memcpy(world, RotationAxis, sizeof world);
    for (auto& p : RotationAxis) {
        float q[3];
        ToSketchExactly(p, q);
        FltCopy(p, q, 3);
    }
    const int ok = FinishSketchSection();
    std::memcpy(RotationAxis, world, sizeof world);
    return ok;
}

// A curve outline recorded between a snapshot and its restore, the view kept.
int RecordCurveOutline(int curve, const float normal[3], int arc)
{
    // The outline functions empty the live tables and read the curve from the snapshot, so the
    // snapshot must come first. The restore and the view pop run on success and failure alike, in
    // reverse order of the saves.
    Svc().PushViewMatrix();
    SnapshotGeometry();
    const int ok = arc ? SketchArcOutline(curve, normal) : SketchLineOutline(curve, normal);
    if (!ok)
        Svc().ShowMessage(246);
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    return ok;
}

// Reads the leading number and ignores what follows: "12mm" gives 12. Text without a number, an
// empty text, and values that are infinite or not a number, such as "1e999", give 0, so callers
// need no error path but cannot tell these from a typed 0.
double ReadNumber(const char* text)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    return end != text && std::isfinite(v) ? v : 0.0;
}

// Clearing ResultText matters: Result takes a non-empty one as the answer, so a leftover from an
// earlier dialog would hide this default.
void Field(int slot, int id, const char* text)
{
    DialogFieldTable[slot].ControlId = id;
    std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
    DialogFieldTable[slot].ResultText[0] = '\0';
}

// A field whose result is empty counts as its default, so clearing a box in the dialog does not
// mean zero.
const char* Result(int slot)
{
    const DialogField& f = DialogFieldTable[slot];
    return f.ResultText[0] ? f.ResultText : f.DefaultText;
}

} // namespace

// Puts back the values that commands remember between calls. The dialog counter returns to 0, so
// the next axis dialog starts from the default axis, and -1 stands for no second surface of a
// through hole.
void ResetFeatureState()
{
    const float a[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    std::memcpy(RememberedRotationAxis, a, sizeof RememberedRotationAxis);
    RotationAxisDialogCalls = 0;
    RememberedPoint3D[0] = RememberedPoint3D[1] = RememberedPoint3D[2] = 0.0f;
    ThroughHoleSecondSurface = -1;
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

int ExtrudeSurface()
{
    // The automatic mesh goes before the pick, because PickSweepSurface refuses a surface that
    // still owns nodes.
    FeatureModeFlag = 1;
    Svc().DeleteAutoMesh();
    ResetAxis();
    int s = -1;
    float n[3], value = 0.0f;
    // Success means that a section has been recorded as well, so from here on the command must add
    // an operator or drop that section.
    if (!PickSweepSurface(&s, n, OperatorSurfaceExtrusion, &value))
        return 0;
    // The record starts as zeros, so words not set here read as 0. Word 4 is the zero-based
    // surface and word 6 the distance, as in the curve extrusions.
    OperatorRecord r{};
    r.Word[1] = OperatorSurfaceExtrusion;
    r.Word[2] = 2;
    r.Word[4] = s;
    SetOperatorFloat(r, 6, value);
    PromptUnitIndex = 0;
    if (!AppendAndRegenerate(r))
        return 0;
    ArrowOnLastVolume();
    Svc().PrintMessage("Extruding surface is done. Success.");
    return 1;
}

int RotateSurface()
{
    // No axis reset is needed here: the pick calls DefineRotatingAxis, which fills RotationAxis
    // before the outline is recorded.
    FeatureModeFlag = 1;
    Svc().DeleteAutoMesh();
    int s = -1;
    float n[3], value = 0.0f;
    if (!PickSweepSurface(&s, n, OperatorSurfaceRevolution, &value))
        return 0;
    OperatorRecord r{};
    r.Word[1] = OperatorSurfaceRevolution;
    r.Word[2] = 2;
    r.Word[4] = s;
    // The angle goes to word 7 in degrees and word 6 stays 0. The axis words keep the model
    // coordinates, since FinishOutline has already put RotationAxis back.
    SetOperatorFloat(r, 7, value);
    AxisWords(r);
    if (SurfaceCount == 0 && !CheckSectionProfileClosed()) {
        DropUnpairedSection();
        return 0;
    }
    PromptUnitIndex = 2;
    if (!AppendAndRegenerate(r))
        return 0;
    ArrowOnLastVolume();
    ShowAxis();
    Svc().PrintMessage("Rotating surface is done. Success.");
    return 1;
}

namespace {

// The four curve sweeps: the pick asks the values, the operator records them.
int CurveSweep(int type)
{
    // These two flags split the four types: turn decides between angle and distance, arc between
    // the two pick functions. A new type has to be added to both tests or it is treated as a line
    // extrusion.
    const bool turn = type == OperatorLineRevolution || type == OperatorArcRevolution;
    const bool arc = type == OperatorArcExtrusion || type == OperatorArcRevolution;
    AddBaseOperatorIfSketch(0);
    // With automatic meshing on, the mesh is removed here, and PickUnmeshedCurve accordingly tests
    // for nodes just when AutoMeshMode is 0.
    if (AutoMeshMode > 0)
        DeleteMesh();
    FeatureModeFlag = 1;
    ResetAxis();
    int c = -1;
    float d[3] = {0.0f, 0.0f, 1.0f}, value = 0.0f;
    // "Rotate Line" asks the axis and the angle as for an arc; the operator is the line's.
    const int asked = type == OperatorLineRevolution ? OperatorArcRevolution : type;
    if (!(arc ? PickArcForFeature(&c, d, asked, &value) : PickSweepCurve(&c, d, asked, &value)))
        return 0;
    OperatorRecord r{};
    r.Word[1] = type;
    r.Word[2] = 1;
    r.Word[4] = c;
    SetOperatorFloat(r, turn ? 7 : 6, value);
    if (turn)
        AxisWords(r);
    // Just the line extrusion needs its direction in words 8 to 10. An arc is extruded along the
    // Normal of its own curve record, and the revolutions use the axis words.
    if (type == OperatorLineExtrusion)
        for (int i = 0; i < 3; ++i)
            SetOperatorFloat(r, 8 + i, d[i]);
    PromptUnitIndex = turn ? 2 : 0;
    if (!AppendAndRegenerate(r))
        return 0;
    // The axis is drawn after the regeneration so that the redraw does not wipe it out.
    if (turn)
        ShowAxis();
    Svc().PrintMessage(turn  ? "Rotating surface is done. Success."
                       : arc ? "Extruding arc is done. Success."
                             : "Extruding line is done. Success.");
    return 1;
}

} // namespace

int ExtrudeLine() { return CurveSweep(OperatorLineExtrusion); }

int ExtrudeArc() { return CurveSweep(OperatorArcExtrusion); }

int RotateLine() { return CurveSweep(OperatorLineRevolution); }

int RotateArc() { return CurveSweep(OperatorArcRevolution); }

// Works like ExtrudeSurface, but the kind and attribute from a menu go to words 2 and 3. The
// surface pick comes first, so a refusal in either later question has to drop the unpaired section
// before it returns.
int TrajectoryExtrude()
{
    FeatureModeFlag = 1;
    int s = -1;
    float n[3];
    if (!PickFeatureSurface(&s, n))
        return 0;
    int kind = -1, attribute = 0;
    // The menu can return success without a choice, in which case kind keeps its starting value
    // -1; that counts as a cancel.
    if (!ShellAttributeMenu(&kind, &attribute) || kind < 0) {
        DropUnpairedSection();
        return 0;
    }
    float value = 0.0f;
    if (!AskFeatureValue(&value, Svc().GridUnits(), 0, "Extrusion distance")) {
        DropUnpairedSection();
        return 0;
    }
    OperatorRecord r{};
    r.Word[1] = OperatorExtrusion;
    r.Word[2] = kind;
    r.Word[3] = attribute;
    r.Word[4] = s;
    SetOperatorFloat(r, 6, value);
    return AppendAndRegenerate(r);
}

// Picks the face, which records a placeholder section, then asks for the pipe's numbers and stores
// them in one operator. Each exit between the pick and AppendAndRegenerate drops the section
// again.
int ExtrudePipe()
{
    Svc().DeleteAutoMesh();
    FeatureModeFlag = 1;
    if (SolidCount < 1)
        return 0;
    int s = -1;
    if (!PickPipeBaseSurface(&s))
        return 0;
    if (SurfaceCount == 0 && !CheckSectionProfileClosed()) {
        DropUnpairedSection();
        return 0;
    }
    PromptUnitIndex = 0;
    float height = 0, angle = 0, distance = 0, radius = 0, tilt = 0;
    int volume = -1;
    if (!PipeExtrusionDialog(s, &height, &volume, &angle, &distance, &radius, &tilt)) {
        DropUnpairedSection();
        return 0;
    }
    // Word 3 is the zero-based volume that owns the face in word 4. The distance and tilt use
    // words 6 and 7, while height, angle and radius take 16 to 18, the places that hold an axis
    // point in a revolution. Angle and tilt are in radians here.
    OperatorRecord r{};
    r.Word[1] = OperatorPipe;
    r.Word[2] = 2;
    r.Word[3] = volume;
    r.Word[4] = s;
    SetOperatorFloat(r, 6, distance);
    SetOperatorFloat(r, 7, tilt);
    SetOperatorFloat(r, 16, height);
    SetOperatorFloat(r, 17, angle);
    SetOperatorFloat(r, 18, radius);
    return AppendAndRegenerate(r);
}

// ---------------------------------------------------------------------------------------------
// Picks and dialogs
// ---------------------------------------------------------------------------------------------

int PickSweepSurface(int* surface, float normal[3], int type, float* value)
{
    Svc().ShowMessage(3);
    Svc().PrintMessage("Please pick a surface");
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    const int s = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(s)) {
        Svc().ShowMessage(81);
        return 0;
    }
    // The refusals come before any question or snapshot, so a refused surface leaves tables, view
    // and sections as they were. The message prints the surface number counted from 1.
    if (SurfaceTable[s].NodeCount > 0) {
        Print("The surface %d is meshed. Cannot add feature on it.", s + 1);
        return 0;
    }
    SurfaceInfo(s);
    if (SurfaceTable[s].Status & 1) {
        Svc().ShowMessage(99);
        return 0;
    }
    // The value is asked before the section is recorded, so a cancel here needs nothing undone.
    // For a revolution this step also sets RotationAxis, which the outline below stores in the
    // section.
    if (!AskSweepValue(type, value))
        return 0;
    Svc().PushViewMatrix();
    SnapshotGeometry();
    // The normal has to be taken before SketchSurfaceOutline empties the live counts.
    SurfaceNormal(s, normal);
    const int ok = SketchSurfaceOutline(s, normal);
    if (!ok)
        Svc().ShowMessage(246);
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    // The outline failed, so there is no section to drop; the model is rebuilt from the operators
    // it already has.
    if (!ok) {
        RegenerateGeometry();
        return 0;
    }
    *surface = s;
    return 1;
}

namespace {

// Picks a curve of `curveType` for a feature: a meshed one is refused unless the mesh is the
// automatic one, made again afterwards. -1 when none is picked or the picked one is refused
// (with its reason).
int PickUnmeshedCurve(int curveType, const char* notOfType)
{
    // The caller passes the message for a wrong type as a format with one %d, filled with the
    // curve number counted from 1. The type is tested last, so the user sees the data of the
    // picked curve before the refusal.
    Svc().PrintMessage("Please pick a curve");
    DrawCurves(CurrentWindowIndex);
    const int c = PickCurve(CurrentWindowIndex);
    if (!LiveCurve(c))
        return -1;
    if (AutoMeshMode == 0 && CurveTable[c].NodeCount > 0) {
        Print("The arc %d is meshed. Cannot add feature on it.", c + 1);
        return -1;
    }
    CurveInfo(c);
    if (CurveTable[c].Type != curveType) {
        Print(notOfType, c + 1);
        return -1;
    }
    return c;
}

} // namespace

int PickSweepCurve(int* curve, float direction[3], int type, float* value)
{
    const int c = PickUnmeshedCurve(CurveTypeLine, "The curve %d is not a line.");
    if (c < 0)
        return 0;
    // An extrusion asks for direction and distance, both before anything is recorded. Otherwise
    // the axis and angle are asked, and the direction becomes the axis itself, second point minus
    // first: the default axis gives (0,-1,0).
    if (type == OperatorLineExtrusion) {
        if (!LineExtrudeDirection(direction))
            return 0;
        if (!AskFeatureValue(value, 0.0, 0, "Extrusion distance"))
            return 0;
    } else if (!AskSweepValue(OperatorLineRevolution, value)) {
        return 0;
    } else {
        FltSub(direction, RotationAxis[1], RotationAxis[0], 3);
    }
    // Only the copy is brought to unit length for the sketch view; for a revolution the caller's
    // direction keeps the axis length.
    float n[3];
    FltCopy(n, direction, 3);
    if (!FltNormalize(n, 3))
        FltUnitZ(n);
    RecordCurveOutline(c, n, 0);
    *curve = c;
    return 1;
}

int PickArcForFeature(int* curve, float normal[3], int type, float* value)
{
    const int c = PickUnmeshedCurve(CurveTypeArc, "The curve %d is not an arc.");
    if (c < 0)
        return 0;
    // The arrow is on screen before the distance is asked, so the user can see the arc's normal
    // while choosing a value.
    DrawArcNormalArrow(c);
    PromptUnitIndex = 0;
    // Any type except the arc revolution is asked as an arc extrusion, so the question is for an
    // angle with its axis or for a plain distance.
    if (!AskSweepValue(type == OperatorArcRevolution ? OperatorArcRevolution : OperatorArcExtrusion,
                       value))
        return 0;
    ArcPlaneNormal(c, normal);
    RecordCurveOutline(c, normal, 1);
    *curve = c;
    return 1;
}

int DefineRotatingAxis()
{
    // The first opening starts from the default axis whatever the remembered array holds; later
    // ones offer the last accepted axis.
    if (RotationAxisDialogCalls == 0) {
        const float a[2][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        std::memcpy(RememberedRotationAxis, a, sizeof RememberedRotationAxis);
    }
    ++RotationAxisDialogCalls;
    Field(1, 100, "0.0");
    // Slots 2 to 4 with controls 102 to 104 take the first point, slots 5 to 7 with 105 to 107 the
    // second. The loop that reads the answers uses the same slots. %f keeps six decimals, so a
    // remembered 0.12345678 is offered, and accepted unchanged, as 0.123457.
    for (int i = 0; i < 3; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(RememberedRotationAxis[0][i]));
        Field(2 + i, 102 + i, text);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(RememberedRotationAxis[1][i]));
        Field(5 + i, 105 + i, text);
    }
    Svc().PrintMessage("Define rotating axis");
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Rotating Axis");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", AxisTemplate);
    RunElevenValueDialog();
    // The flag is cleared here so that the next command does not find it set. RotationAxis and the
    // remembered axis are both untouched by a cancel.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        RotationAxis[0][i] = static_cast<float>(ReadNumber(Result(2 + i)));
        RotationAxis[1][i] = static_cast<float>(ReadNumber(Result(5 + i)));
    }
    std::memcpy(RememberedRotationAxis, RotationAxis, sizeof RememberedRotationAxis);
    return 1;
}

int PickPipeBaseSurface(int* surface)
{
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    const int s = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(s)) {
        Svc().ShowMessage(81);
        return 0;
    }
    if (SurfaceTable[s].NodeCount > 0) {
        Print("The surface %d has been meshed. Can not add feature on it.", s + 1);
        return 0;
    }
    SurfaceInfo(s);
    if (SurfaceTable[s].Status & 1) {
        Svc().PrintMessage("It has been Meshed. Can not add feature on it.");
        return 0;
    }
    // A placeholder section: the model's first key point and first curve.
    Svc().PushViewMatrix();
    SnapshotGeometry();
    // Cutting the counts is enough: the records stay in place and AddSection sees at most one key
    // point and one curve. An empty model keeps 0. The snapshot brings the real counts back
    // afterwards.
    KeyPointCount = static_cast<int16_t>(KeyPointCount > 0 ? 1 : 0);
    CurveCount = static_cast<int16_t>(CurveCount > 0 ? 1 : 0);
    const int recorded = AddSection();
    RestoreGeometrySnapshot();
    Svc().PopViewMatrix();
    RegenerateGeometry();
    // The result is tested after the restore, the view pop and the regeneration, so those also run
    // when the section was refused.
    if (!recorded)
        return 0;
    *surface = s;
    return 1;
}

int PipeExtrusionDialog(int surface, float* height, int* volume, float* angle, float* distance,
                        float* radius, float* tilt)
{
    if (!LiveSurface(surface) || !VolumeTable)
        return 0;
    // Looks for the first volume that lists the face; its index goes into the operator. The count
    // is limited to the size of the Surfaces array, so a larger count in a record cannot lead past
    // its end.
    int v = -1;
    for (int i = 0; i < VolumeCount && v < 0; ++i) {
        const VolumeRecord& r = VolumeTable[i];
        const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
        for (int j = 0; j < n; ++j)
            if (r.Surfaces[j] == surface) {
                v = i;
                break;
            }
    }
    if (v < 0)
        return 0;
    // The cylinder's angle and radius are read from the first curve of the face's first boundary.
    // When that curve cannot be reached both stay 0, and then no radius passes the test below.
    float arcAngle = 0.0f, arcRadius = 0.0f;
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount >= 1 && LoopTable && s.Loops[0] >= 0 && s.Loops[0] < LoopCount
        && LoopTable[s.Loops[0]].CurveCount >= 1) {
        const int a = LoopTable[s.Loops[0]].Curves[0];
        if (LiveCurve(a)) {
            arcAngle = CurveTable[a].Angle;
            arcRadius = CurveTable[a].Radius;
        }
    }
    // The defaults derive from the cylinder: half its sweep height, half its arc angle in degrees
    // and half its radius. An arc of 1.5707964 radians and radius 10 offers 45 and 5.
    const double h = VolumeTable[v].SweepValue;
    char text[64];
    std::snprintf(text, sizeof text, "%d", surface + 1);
    Field(1, 100, text);
    std::snprintf(text, sizeof text, "%g", h * 0.5);
    Field(2, 102, text);
    Field(3, 103, "");
    Field(4, 104, "90.0");
    std::snprintf(text, sizeof text, "%g", arcAngle * 0.5 * 57.29577866666166);
    Field(5, 105, text);
    Field(6, 106, "1.0");
    std::snprintf(text, sizeof text, "%g", arcRadius * 0.5);
    Field(7, 107, text);
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Pipe Extrusion");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", PipeTemplate);
    RunElevenValueDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    *height = static_cast<float>(ReadNumber(Result(2)));
    *angle = static_cast<float>(ReadNumber(Result(5)) * kDegreeFactor);
    *distance = static_cast<float>(ReadNumber(Result(6)));
    // The results are written through the pointers once the radius has passed, the others just
    // before it. On a refusal the caller drops its section and uses none of them.
    const double r = ReadNumber(Result(7));
    // A pipe as wide as the cylinder or wider has no intersection with it to stand on.
    if (!(r > 0.0) || !(r < arcRadius)) {
        char note[96];
        std::snprintf(note, sizeof note,
                      "The pipe radius must be above 0 and below the cylinder radius %g.",
                      static_cast<double>(arcRadius));
        Svc().PrintMessage(note);
        return 0;
    }
    *radius = static_cast<float>(r);
    *tilt = 1.5707964f;
    *volume = v;
    return 1;
}

int PickConnectedSurface()
{
    Svc().ShowMessage(3);
    ExecClear();
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    const int s = PickSurface(CurrentWindowIndex);
    if (!LiveSurface(s)) {
        Svc().ShowMessage(81);
        return 0;
    }
    // The first argument selects the entity kind: 4 goes with surfaces here, as 2 goes with curves
    // in the chain picks of the plane surface.
    EntityInfo(4, s);
    DrawFeatureArrow(s);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Outline sections
// ---------------------------------------------------------------------------------------------

int SketchSurfaceOutline(int surface, const float normal[3])
{
    // Must be called after SnapshotGeometry: the boundary is read from the snapshot while the live
    // tables are refilled with its flat image. The extents and the view are worked out first,
    // because the conversion to sketch coordinates needs the matrix OutlineView sets.
    const GeometryTableSet& t = GeometrySnapshotTables;
    if (surface < 0 || surface >= t.SurfaceCount)
        return 0;
    float box[6];
    if (!SurfaceExtents(surface, box))
        return 0;
    int k = -1;
    SurfaceFirstKeyPoint(&k, surface);
    float first[3];
    const bool hasFirst = SnapshotKeyPoint(k);
    if (hasFirst)
        KeyPointPosition(t, k, first);
    OutlineView(box, surface, normal, k, hasFirst ? first : nullptr);
    // Emptying the live counts makes the sketch hold just the outline, so the section does not
    // take in the rest of the model.
    KeyPointCount = 0;
    CurveCount = 0;
    LoopCount = 0;
    const SurfaceRecord& s = t.SurfaceTable[surface];
    // Loop and curve numbers are limited by the array sizes as well as by the counts, and an index
    // that names nothing in the snapshot is skipped. The rest of the boundary is still drawn.
    for (int b = 0; b < s.LoopCount && b < SurfaceLoopSlots; ++b) {
        const int l = s.Loops[b];
        if (l < 0 || l >= t.LoopCount)
            continue;
        const LoopRecord& loop = t.LoopTable[l];
        for (int i = 0; i < loop.CurveCount && i < LoopCurveSlots; ++i) {
            const int ci = loop.Curves[i];
            if (ci < 0 || ci >= t.CurveCount)
                continue;
            const CurveRecord& c = t.CurveTable[ci];
            if (c.Type == CurveTypeLine && SnapshotKeyPoint(c.FirstKeyPoint)
                && SnapshotKeyPoint(c.SecondKeyPoint)) {
                float p[2][2];
                ToSketch(t, c.FirstKeyPoint, p[0]);
                ToSketch(t, c.SecondKeyPoint, p[1]);
                AddPolylineProfile(2, 0, p, nullptr, nullptr);
            } else if (c.Type == CurveTypeArc && SnapshotKeyPoint(c.ArcFirstEnd)
                       && SnapshotKeyPoint(c.ArcMiddle) && SnapshotKeyPoint(c.ArcSecondEnd)) {
                // An arc is rebuilt from its first end, middle and second end, in that order;
                // passing the middle is what picks the right one of the two arcs between the ends.
                float a[2], m[2], e[2];
                ToSketch(t, c.ArcFirstEnd, a);
                ToSketch(t, c.ArcMiddle, m);
                ToSketch(t, c.ArcSecondEnd, e);
                AddArc3Points(a, m, e);
            }
        }
    }
    return FinishOutline();
}

namespace {

int CurveOutline(int curve, const float normal[3], int arc)
{
    const GeometryTableSet& t = GeometrySnapshotTables;
    if (curve < 0 || curve >= t.CurveCount)
        return 0;
    float box[6];
    if (!CurveExtents(curve, box))
        return 0;
    int k = -1;
    CurveFirstKeyPoint(&k, curve);
    float first[3];
    const bool hasFirst = SnapshotKeyPoint(k);
    if (hasFirst)
        KeyPointPosition(t, k, first);
    OutlineView(box, curve, normal, k, hasFirst ? first : nullptr);
    const CurveRecord c = t.CurveTable[curve];
    KeyPointCount = 0;
    CurveCount = 0;
    LoopCount = 0;
    // Only an arc is drawn. For a line no profile is added, so FinishOutline runs on empty tables
    // and the operator's curve index is what later names the line.
    if (arc && c.Type == CurveTypeArc && SnapshotKeyPoint(c.ArcFirstEnd)
        && SnapshotKeyPoint(c.ArcMiddle) && SnapshotKeyPoint(c.ArcSecondEnd)) {
        float a[2], m[2], e[2];
        ToSketch(t, c.ArcFirstEnd, a);
        ToSketch(t, c.ArcMiddle, m);
        ToSketch(t, c.ArcSecondEnd, e);
        AddArc3Points(a, m, e);
    }
    return FinishOutline();
}

} // namespace

int SketchArcOutline(int curve, const float normal[3]) { return CurveOutline(curve, normal, 1); }

int SketchLineOutline(int curve, const float normal[3]) { return CurveOutline(curve, normal, 0); }

int LineExtrudeDirection(float direction[3])
{
    const float def[3] = {0.0f, 0.0f, 1.0f};
    float d[3];
    if (!PromptTriple(d, def, "Line Extrude Direction"))
        return 0;
    // A typed (0,0,5) becomes (0,0,1), so the length of the vector does not scale the distance
    // asked next. A zero vector falls back to z. The caller's array is written just on success.
    if (!FltNormalize(d, 3))
        FltUnitZ(d);
    FltCopy(direction, d, 3);
    return 1;
}

int ArcPlaneNormal(int curve, float normal[3])
{
    // The z axis is set first and replaced when three valid key points span a plane, so each early
    // return leaves a usable unit normal and the result is 1 in all cases.
    FltUnitZ(normal);
    if (!LiveCurve(curve))
        return 1;
    const CurveRecord& c = CurveTable[curve];
    // The order first end, second end, middle decides the sign of the normal. Exchanging two of
    // them would turn the extrusion of a newly picked arc's outline view around.
    const int ks[3] = {c.ArcFirstEnd, c.ArcSecondEnd, c.ArcMiddle};
    float p[3][3];
    for (int i = 0; i < 3; ++i) {
        if (ks[i] < 0 || ks[i] >= KeyPointCount)
            return 1;
        const KeyPointRecord& r = KeyPointTable[ks[i]];
        p[i][0] = r.X, p[i][1] = r.Y, p[i][2] = r.Z;
    }
    float n[3];
    FltPlaneNormal(n, p[0], p[1], p[2]);
    if (FltNormalize(n, 3))
        FltCopy(normal, n, 3);
    return 1;
}

int DrawArcNormalArrow(int curve)
{
    if (!LiveCurve(curve))
        return 0;
    const int k = CurveTable[curve].ArcCentre;
    if (k < 0 || k >= KeyPointCount)
        return 0;
    float n[3], c[3], back[3];
    ArcPlaneNormal(curve, n);
    c[0] = KeyPointTable[k].X, c[1] = KeyPointTable[k].Y, c[2] = KeyPointTable[k].Z;
    // The arrow runs from one unit behind the centre up to the centre, since n has unit length:
    // its size is fixed in model units, not scaled to the arc.
    FltSub(back, c, n, 3);
    SelectGraphicsWindow(CurrentWindowIndex);
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(4);
    const int drawn = DrawDirectionArrow(back, c);
    // The foreground colour is put back while the device context is still held, so later drawing
    // does not inherit the arrow's colour.
    DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
    ReleaseWindowDC(CurrentWindowIndex);
    return drawn;
}

int CurveFirstKeyPoint(int* keyPoint, int curve)
{
    int k = 0;
    // The index is tested against the table's capacity and not its count, so a record can be read
    // even when the live count has been reset. A curve of another type, or a bad index, gives key
    // point 0.
    if (CurveTable && curve >= 0 && curve < CurveCapacity) {
        const CurveRecord& c = CurveTable[curve];
        if (c.Type == CurveTypeArc)
            k = c.ArcFirstEnd;
        else if (c.Type == CurveTypeLine)
            k = c.FirstKeyPoint;
    }
    *keyPoint = k;
    return k;
}

// ---------------------------------------------------------------------------------------------
// Replays
// ---------------------------------------------------------------------------------------------

int ReplaySurfaceExtrusion(SectionRecord*, OperatorRecord* op)
{
    // The picked surface may not exist when the operators run again, so the index is checked anew.
    // The direction is also taken anew from the surface as it is at this point of the replay.
    if (!LiveSurface(op->Word[4]))
        return 0;
    float n[3];
    SurfaceNormal(op->Word[4], n);
    return GenerateExtrudedFeature(*op, n, GeneratorSurfaceExtrusion);
}

int ReplaySurfaceRevolution(SectionRecord* section, OperatorRecord* op)
{
    if (!LiveSurface(op->Word[4]))
        return 0;
    float m[16];
    // The axis comes from the section here, not from the operator's words: the frame matrix
    // carries both section points into the model before the sweep.
    BuildFeatureFrame(m, *section, *op);
    float p1[3], p2[3];
    Mat4TransformPoint(p1, section->AxisStart, m);
    Mat4TransformPoint(p2, section->AxisEnd, m);
    return GenerateRevolvedFeature(*op, p1, p2, GeneratorSurfaceRevolution);
}

int ReplayLineExtrusion(SectionRecord*, OperatorRecord* op)
{
    const int c = op->Word[4];
    if (!LiveCurve(c))
        return 0;
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = OperatorFloat(*op, 8 + i);
    // The stored words are normalised once more, so a hand-written operator with (0,0,2) moves by
    // its distance and not twice that; three zeros mean z.
    if (!FltNormalize(d, 3))
        FltUnitZ(d);
    if (!ExtrudeOneCurve(c, d, OperatorFloat(*op, 6)))
        return 0;
    // The sweep appends its surface at the end of the table, so the last entry is the one to mark.
    if (SurfaceCount > 0)
        SurfaceTable[SurfaceCount - 1].Kind = 1;
    return 1;
}

int ReplayArcExtrusion(SectionRecord*, OperatorRecord* op)
{
    const int c = op->Word[4];
    if (!LiveCurve(c))
        return 0;
    float d[3];
    // The curve's own Normal gives the direction, which is why the operator stores none for an
    // arc.
    FltCopy(d, CurveTable[c].Normal, 3);
    if (!FltNormalize(d, 3))
        FltUnitZ(d);
    return ExtrudeOneCurve(c, d, OperatorFloat(*op, 6));
}

namespace {

void OperatorAxis(const OperatorRecord& op, float* a, float* b)
{
    for (int i = 0; i < 3; ++i) {
        a[i] = OperatorFloat(op, 16 + i);
        b[i] = OperatorFloat(op, 19 + i);
    }
}

} // namespace

int ReplayLineRevolution(SectionRecord* section, OperatorRecord* op)
{
    if (!LiveCurve(op->Word[4]))
        return 0;
    // RotationAxis is loaded from the section as shared state, while the revolution itself uses
    // the operator's axis words. The stored degrees turn into radians in the call: 180 becomes
    // 3.1415927.
    FltCopy(RotationAxis[0], section->AxisStart, 3);
    FltCopy(RotationAxis[1], section->AxisEnd, 3);
    float a[3], b[3];
    OperatorAxis(*op, a, b);
    return RevolveOneLine(op->Word[4], a, b,
                          static_cast<float>(OperatorFloat(*op, 7) * kDegreeFactor));
}

int ReplayArcRevolution(SectionRecord*, OperatorRecord* op)
{
    if (!LiveCurve(op->Word[4]))
        return 0;
    float a[3], b[3];
    OperatorAxis(*op, a, b);
    // Takes both axis points from the operator words and leaves RotationAxis alone. The angle is
    // converted from degrees at this point, since the operator keeps the number the user typed.
    return RevolveOneArc(op->Word[4], a, b,
                         static_cast<float>(OperatorFloat(*op, 7) * kDegreeFactor));
}
