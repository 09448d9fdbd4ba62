// The reference curve and surface that the pickers skip (REFCR, REFSF and their menu items),
// the deletion of edges as operators ("Delete Edge", type 32), of one curve (DCRV) and of the
// surfaces (DSFS1), the free key points of "Point3D" (type 21) and the replay of the base
// operator (type 99). See Features.h.
#include "geometry/Features.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/Chaining.h"
#include "geometry/GeometryCommands.h"
#include "geometry/Sketch.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/Topology.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshSteps.h"
#include "platform/ui/ui.h"
#include "results/NodePicking.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

// Sets, clears and deletes entities either through text commands or as steps of the model history.
// The reference menu functions toggle: a second call clears the reference, otherwise the picked
// zero-based index goes out as a command whose handler stores index + 1. Edge deletion and free
// points instead append a section and an operator as a pair, then regenerate, and the matching
// replay function applies the record to the tables. DCRV and DSFS1 change the live tables
// directly. The live tables also serve as scratch space, so SnapshotGeometry and
// RestoreGeometrySnapshot must bracket such use on every exit.
float RememberedPoint3D[3] = {0.0f, 0.0f, 0.0f};

namespace {

GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

// The format must hold exactly one int conversion; text beyond 159 characters is cut off.
void Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    Svc().PrintMessage(text);
}

int RunWithNumber(const char* format, int value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    return Svc().RunCommand(line);
}

void RedrawWireFrame()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ExecClear();
    RefreshWireFrame(CurrentWindowIndex);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reference curve and surface
// ---------------------------------------------------------------------------------------------

int SetReferenceCurveMenu()
{
    // A reference that is already set is removed without a pick. The curve is redrawn before the
    // command runs, while ReferenceCurve still names it.
    if (ReferenceCurve > 0) {
        Print("The flag of reference curve %d is removed. Done. Success.", ReferenceCurve);
        // The stored number can outlast its curve: with ReferenceCurve 5 and only 3 curves left, 4
        // < 3 fails and nothing is drawn.
        if (ReferenceCurve - 1 < CurveCount)
            DrawCurve(ReferenceCurve - 1, 0);
        RunWithNumber("REFCR %d", -1);
        return 1;
    }
    const int c = PickCurve(CurrentWindowIndex);
    if (c < 0 || c >= CurveCount) {
        Svc().PrintMessage("Curve is not picked.");
        RunWithNumber("REFCR %d", -1);
        return 1;
    }
    // The command takes the zero-based index: picking index 4 sends "REFCR 4", which is stored and
    // reported as curve 5.
    RunWithNumber("REFCR %d", c);
    return 1;
}

namespace {

// The number argument of REFCR and REFSF into the reference (index + 1, 0 none); the index, or
// -2 when the getter refused it.
int ReadReference(int* reference, int max, const char* label, const char* done)
{
    int v = -1;
    // -1 is valid input and clears the reference, since -1 + 1 is 0. That is why a refusal needs
    // its own code, -2, and it leaves the old reference untouched.
    if (!GetIntArg(&v, -1, -1, max, label, 0))
        return -2;
    *reference = v + 1;
    if (v >= 0)
        Print(done, v + 1);
    return v;
}

} // namespace

int ExecRefcr()
{
    const int v = ReadReference(&ReferenceCurve, 1999, "Reference Curve No. =",
                                "The curve %d is set as the reference curve. Done. Success.");
    if (v == -2)
        return 0;
    if (v >= 0 && v < CurveCount)
        DrawCurve(v, DrawStyleHighlight);
    return 1;
}

int SetReferenceSurfaceMenu()
{
    if (SurfaceCount > 0 && ReferenceSurface > 0) {
        Print("The flag of reference surface %d is removed. Done. Success.", ReferenceSurface);
        if (ReferenceSurface - 1 < SurfaceCount)
            DrawSurface(ReferenceSurface - 1, 0);
        RunWithNumber("REFSF %d", -1);
        return 1;
    }
    // With no surfaces left, an old reference is dropped here, because the removal branch above
    // requires at least one surface.
    if (SurfaceCount <= 0)
        ReferenceSurface = 0;
    int s = PickSurface(CurrentWindowIndex);
    if (s < 0 || s >= SurfaceCount) {
        int profile = -1;
        // A closed sketch profile stands in for a failed pick. Only the yes or no answer counts
        // here; the index used is 0, the surface that the base section's profile becomes.
        if (IsSectionProfileClosed(&profile)) {
            s = 0;
        } else {
            Svc().ShowMessage(101);
            ReferenceSurface = 0;
            Svc().PrintMessage("No reference surface is set.");
            return 0;
        }
    }
    RunWithNumber("REFSF %d", s);
    return 1;
}

int ExecRefsf()
{
    const int v = ReadReference(&ReferenceSurface, 999, "Reference Surface No. =",
                                "The surface %d is set as the reference surface. Done. Success.");
    if (v == -2)
        return 0;
    if (v >= 0 && v < SurfaceCount)
        DrawSurface(v, 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------------

int AllKeyPointsOnXYPlane()
{
    // The comparison with zero is exact, with no tolerance. A missing or empty table counts as
    // lying in the plane.
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
        if (KeyPointTable[k].Z != 0.0f)
            return 0;
    return 1;
}

// Picks and deletes edges one after another until a pick fails, the user cancels or recording
// fails; these exits return 0. Only the return to the sketch gives 1.
int DeleteEdge()
{
    if (SolidCount < 1) {
        if (AllKeyPointsOnXYPlane()) {
            const int answer = Svc().MessageBox("Back to Sketch?", "Do you want to go back to sketch?",
                                                ui::BoxYesNo, ui::IconQuestion);
            if (answer == ui::AnswerYes) {
                EnterSketchMode();
                return 1;
            }
        }
        AddBaseOperatorIfSketch(0);
    }
    CancelFlag = 0;
    RedrawWireFrame();
    Svc().ShowMessage(84);
    UserViewFlag = 1;
    for (;;) {
        const int c = PickCurve(CurrentWindowIndex);
        if (c < 0 || c >= CurveCount) {
            UserViewFlag = 0;
            Svc().PrintMessage("Done. Success.");
            return 0;
        }
        EntityInfo(2, c);
        if (CancelFlag == 1) {
            CancelFlag = 0;
            RedrawWireFrame();
            return 0;
        }
        // The operator needs a section to pair with, but an edge deletion has no geometry of its
        // own. The counts are therefore zeroed so that AddSection records an empty section, and
        // the real tables come back before the result is checked, so a failure leaves the model
        // intact.
        SnapshotGeometry();
        KeyPointCount = 0;
        CurveCount = 0;
        const int recorded = AddSection();
        RestoreGeometrySnapshot();
        if (!recorded)
            return 0;
        OperatorRecord r{};
        r.Word[1] = OperatorDeleteEdge;
        // ReplayDeleteEdge reads this zero-based index back from the same word. It refers to the
        // curve numbering at this point in the history, so earlier steps must rebuild the curves
        // in the same order.
        r.Word[2] = c;
        if (!AddOperator(r)) {
            // Sections and operators go in pairs, so the section just added must not stay behind
            // without its operator.
            DropUnpairedSection();
            return 0;
        }
        RegenerateGeometry();
        Print("The curve %d is deleted. Success", c + 1);
    }
}

int ReplayDeleteEdge(SectionRecord* section, OperatorRecord* op)
{
    SnapshotGeometry();
    if (!RestoreSection(*section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    AppendToSnapshot();
    RestoreGeometrySnapshot();
    // The deletion takes a solid entry of its own, whose Index equals its slot. When the table is
    // full the entry is left out and the edge is still processed.
    if (SolidCount < SolidCapacity) {
        SolidTable[SolidCount] = SolidRecord{};
        SolidTable[SolidCount].Kind = OperatorDeleteEdge;
        SolidTable[SolidCount].Index = SolidCount;
        ++SolidCount;
    }
    const int e = op->Word[2];
    // An index outside the rebuilt curves marks nothing, yet the replay counts as successful.
    if (e < 0 || e >= CurveCount)
        return 1;
    CurveTable[e].State = CurveStateDeleted;
    // Every surface on the edge, however many there are.
    std::vector<char> marked(static_cast<std::size_t>(SurfaceCount > 0 ? SurfaceCount : 0), 0);
    for (int s = 0; s < SurfaceCount; ++s)
        if (SurfaceHasCurve(e, s)) {
            SurfaceTable[s].Status = SurfaceStatusDeleted;
            marked[static_cast<std::size_t>(s)] = 1;
        }
    // A volume is flagged once one of its surfaces was marked. If the edge lies on surfaces 1 and
    // 2 of 3, marked is {0, 1, 1}, and a volume listing surfaces 0 and 2 is flagged at its second
    // entry.
    for (int v = 0; v < VolumeCount; ++v) {
        VolumeRecord& r = VolumeTable[v];
        // The stored count may exceed the slots of the record, so the scan is limited to the
        // array.
        const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
        for (int i = 0; i < n; ++i) {
            const int s = r.Surfaces[i];
            if (s >= 0 && s < SurfaceCount && marked[static_cast<std::size_t>(s)]) {
                r.Flag = 100;
                break;
            }
        }
    }
    return 1;
}

// Marks one curve in the live tables without adding an operator, unlike DeleteEdge.
int ExecDcrv()
{
    int v = 0;
    if (!GetIntArg(&v, CurveCount, 0, 1999, "Segment id", 0))
        return 0;
    // The prompt offers the count, one past the last curve: no curve is there to delete.
    if (v >= CurveCount) {
        Svc().PrintMessage("Error: Input value is out of range!");
        return 0;
    }
    CurveRecord& c = CurveTable[v];
    // A curve whose lowest State bit is set is refused. The assignment below replaces the whole
    // State, so its other bits are not kept.
    if (c.State & 1) {
        Svc().ShowMessage(85);
        return 0;
    }
    c.State = CurveStateDeleted;
    DeletedMarks.Curves[v] = DeletedMark;
    ClearElementDisplay();
    DrawCurves(CurrentWindowIndex);
    return 1;
}

int DeleteSurfaceOneMenu()
{
    Svc().RunCommand("DSFS1");
    return 1;
}

int ExecDsfs1()
{
    if (SurfaceTable) {
        SurfaceTable[0].Status = 0;
        SurfaceTable[0].LoopCount = 0;
    }
    // Zero counts empty the surface and loop tables as a whole, not just entry 0, which is reset
    // above.
    SurfaceCount = 0;
    LoopCount = 0;
    DeleteMesh();
    DrawCurves(CurrentWindowIndex);
    Svc().PrintMessage("The surface 1 is deleted.");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Point3D
// ---------------------------------------------------------------------------------------------

int DefinePoint3D()
{
    Svc().DeleteAutoMesh();
    RememberedPoint3D[0] = RememberedPoint3D[1] = RememberedPoint3D[2] = 0.0f;
    Svc().ShowMessage(88);
    Svc().ClearScreen();
    Svc().ShowHint(130);
    Svc().ShowHint(129);
    Svc().ShowHint(128);
    if (!HasSections()) {
        return RefuseWithoutProfile();
    }
    AddBaseOperatorIfSketch(0);
    RedrawWireFrame();
    DrawKeyPoints(CurrentWindowIndex);
    DrawPointMarker();
    for (;;) {
        Svc().ShowMessage(89);
        char label[64];
        // The label shows the number the new point will get: with 8 key points present it reads 9.
        std::snprintf(label, sizeof label, "Point3D Coordinates (%d)", KeyPointCount + 1);
        float p[3];
        if (!PromptTriple(p, RememberedPoint3D, label) || CancelFlag == 1) {
            CancelFlag = 0;
            Svc().PrintMessage("Done.");
            return 0;
        }
        // The live tables are cut down to this single point so that AddSection records nothing
        // else, then the full model is restored.
        SnapshotGeometry();
        KeyPointTable[0] = KeyPointRecord{};
        KeyPointTable[0].Kind = KeyPointKindPoint3D;
        KeyPointTable[0].NodeLink = NodeLinkNone;
        KeyPointTable[0].X = p[0], KeyPointTable[0].Y = p[1], KeyPointTable[0].Z = p[2];
        KeyPointCount = 1;
        CurveCount = 0;
        const int recorded = AddSection();
        RestoreGeometrySnapshot();
        if (!recorded)
            return 0;
        OperatorRecord r{};
        r.Word[1] = OperatorPoint3D;
        // The coordinates travel in operator float slots 8 to 10, and ReplayPoint3D must read the
        // same slots.
        for (int i = 0; i < 3; ++i)
            SetOperatorFloat(r, 8 + i, p[i]);
        if (!AddOperator(r)) {
            DropUnpairedSection();
            return 0;
        }
        // Updated only once the operator is accepted, so the next prompt is given the last point
        // actually defined.
        for (int i = 0; i < 3; ++i)
            RememberedPoint3D[i] = p[i];
        UserViewFlag = 1;
        RegenerateGeometry();
        DrawKeyPoints(CurrentWindowIndex);
        Print("The key point %d is defined. Done. Success.", KeyPointCount);
        UserViewFlag = 0;
        Svc().ShowMessage(2);
    }
}

int ShowPoint3Ds()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
        if (KeyPointTable[k].Kind == KeyPointKindPoint3D)
            DrawKeyPoint(k, DrawStyleHighlight);
    return 1;
}

// Returns the owner index of the picked point, -1 when nothing usable was picked and -3 for a key
// point of another kind. Owner 0 also gives -1, as index 0 belongs to the base section.
int PickPoint3DOperator()
{
    const int k = PickKeyPoint(CurrentWindowIndex);
    if (k < 0 || k >= KeyPointCount)
        return -1;
    KeyPointEcho(k);
    const KeyPointRecord& p = KeyPointTable[k];
    if (p.Kind != KeyPointKindPoint3D)
        return -3;
    return p.Owner >= 1 ? p.Owner : -1;
}

int ReplayPoint3D(SectionRecord* section, OperatorRecord* op)
{
    SnapshotGeometry();
    if (!RestoreSection(*section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    // The snapshot's count is the index the new solid will take, so it must be read before
    // AppendToSnapshot. With 3 solids there, the point's Owner and the solid's Index both become
    // 3, which links them.
    const int owner = GeometrySnapshotTables.SolidCount;
    float p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = OperatorFloat(*op, 8 + i);
    // Key point 0 from the restored section is overwritten: the operator's coordinates decide
    // where the point lies.
    KeyPointTable[0] = KeyPointRecord{};
    KeyPointTable[0].Kind = KeyPointKindPoint3D;
    KeyPointTable[0].Owner = static_cast<int16_t>(owner);
    KeyPointTable[0].NodeLink = NodeLinkNone;
    KeyPointTable[0].X = p[0], KeyPointTable[0].Y = p[1], KeyPointTable[0].Z = p[2];
    KeyPointCount = 1;
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Kind = OperatorPoint3D;
    SolidTable[0].Index = owner;
    for (int i = 0; i < 3; ++i)
        SolidTable[0].Vector[i] = p[i];
    SolidCount = 1;
    // The live tables hold only the new point and solid, so they are appended to the saved model,
    // and the restore then makes the combined model live.
    AppendToSnapshot();
    RestoreGeometrySnapshot();
    return 1;
}

// The base sketch as the start of the history; its closed profile is surface 0.
int ReplayBaseSection(SectionRecord* section, OperatorRecord*)
{
    // As the start of the history, the section goes straight into the live tables, with no
    // snapshot to merge into.
    if (!RestoreSection(*section))
        return 0;
    int profile = -1;
    if (IsSectionProfileClosed(&profile) && profile >= 0 && profile < SurfaceCount)
        SurfaceNormal(profile, SurfaceTable[profile].Normal);
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Kind = SolidKindBaseSection;
    SolidTable[0].Index = 0;
    // The base section takes solid index 0, so the operators replayed after it are numbered from
    // 1.
    SolidCount = 1;
    ModelStage = 5;
    return 1;
}
