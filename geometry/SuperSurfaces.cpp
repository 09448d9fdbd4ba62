// Super surfaces: surfaces of kind 25 bounded by four lines through control points 1, 4, 7
// and 10 of their 16 control key points, meshed by the 16-point mapped mesher. The history
// operators that make (type 25) and change (type 30) them, MODIFY "SuperSurface" with its
// 49-field dialog, and the preparation of that key point dialog, which the local coordinate
// dialog shares. See Features.h.
#include "geometry/Features.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/GeometryCommands.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshSteps.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

namespace {

GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

// The mesh size is followed by three runs of 16 fields: X in 101 to 116, Y in 117 to 132 and Z in
// 133 to 148, 49 fields in all.
constexpr int kMeshSizeField = 100;
constexpr int kFirstXField = 101;
constexpr int kFirstYField = 117;
constexpr int kFirstZField = 133;

// Slot k of the dialog fields carries control 100 + k, except that slot 0 carries 101 and
// slot 1 carries 100.
int SlotOf(int id) { return id == 100 ? 1 : id == 101 ? 0 : id - 100; }

// The id is not checked; it must lie between 100 and 148.
DialogField& Field(int id) { return DialogFieldTable[SlotOf(id)]; }

// A field's number; text that is not a number (or is not finite) reads as 0.
double FieldNumber(int id)
{
    const char* text = Field(id).ResultText;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!*text)
        return 0.0;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    const double v = std::strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(v))
        return 0.0;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Only blanks may follow the number: "1.5 " reads as 1.5, but "1.5mm" reads as 0.
    return *end ? 0.0 : v;
}

} // namespace

// Binds each slot to its control id and gives it a neutral default. It runs before
// FillSuperSurfaceDefaults, which replaces the texts but does not set the ids.
int FillKeyPointFieldIds()
{
    for (int id = kMeshSizeField; id <= kFirstZField + 15; ++id) {
        DialogField& f = Field(id);
        f.ControlId = id;
        std::snprintf(f.DefaultText, DialogTextSize, "%s", id == kMeshSizeField ? "1.0" : "0.0");
    }
    return 1;
}

// Follows the surface to its first loop, that loop's first curve and the curve's first end. The
// other fifteen control points are taken to follow it directly in KeyPointTable. Any index out of
// range on the way gives -1.
int SuperSurfaceFirstControlPoint(int surface)
{
    if (surface < 0 || surface >= SurfaceCount)
        return -1;
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount < 1)
        return -1;
    const int l = s.Loops[0];
    if (l < 0 || l >= LoopCount || LoopTable[l].CurveCount < 1)
        return -1;
    const int c = LoopTable[l].Curves[0];
    if (c < 0 || c >= CurveCount)
        return -1;
    const CurveRecord& r = CurveTable[c];
    const int k = r.Type == CurveTypeArc ? r.ArcFirstEnd : r.FirstKeyPoint;
    // All sixteen control points must be key points of the model.
    if (k < 0 || k + SuperSurfaceControlPoints > KeyPointCount)
        return -1;
    return k;
}

// Returns 0 and leaves the fields untouched if the control points can't be found. The %g format
// keeps six significant digits, so 1234.567 appears as 1234.57.
int FillSuperSurfaceDefaults(int surface)
{
    const int k = SuperSurfaceFirstControlPoint(surface);
    if (k < 0)
        return 0;
    std::snprintf(Field(kMeshSizeField).DefaultText, DialogTextSize, "%s", "1.0");
    for (int i = 0; i < SuperSurfaceControlPoints; ++i) {
        const KeyPointRecord& p = KeyPointTable[k + i];
        std::snprintf(Field(kFirstXField + i).DefaultText, DialogTextSize, "%g", static_cast<double>(p.X));
        std::snprintf(Field(kFirstYField + i).DefaultText, DialogTextSize, "%g", static_cast<double>(p.Y));
        std::snprintf(Field(kFirstZField + i).DefaultText, DialogTextSize, "%g", static_cast<double>(p.Z));
    }
    return 1;
}

// Reads what the dialog returned, not the defaults, into fresh records without a node link. The
// array must have room for 16 points.
int ReadKeyPointFields(KeyPointRecord* points)
{
    for (int i = 0; i < SuperSurfaceControlPoints; ++i) {
        points[i] = KeyPointRecord{};
        points[i].NodeLink = NodeLinkNone;
        points[i].X = static_cast<float>(FieldNumber(kFirstXField + i));
        points[i].Y = static_cast<float>(FieldNumber(kFirstYField + i));
        points[i].Z = static_cast<float>(FieldNumber(kFirstZField + i));
    }
    return 1;
}

float SuperSurfaceMeshSize() { return static_cast<float>(FieldNumber(kMeshSizeField)); }

// Records the dialog's points as a section followed by its operator. The live tables serve as a
// workspace for the section, so the model is set aside first and brought back afterwards. Mode 0
// records a new surface, other modes a change to the given one.
int DefineSuperSurfaceSection(int surface, int mode)
{
    AddBaseOperatorIfSketch(0);
    const float size = SuperSurfaceMeshSize();
    KeyPointRecord points[SuperSurfaceControlPoints];
    ReadKeyPointFields(points);

    SnapshotGeometry();
    // Must follow the snapshot. Zero counts keep the existing model out of the section, which then
    // holds only 16 points and four lines.
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    for (int i = 0; i < SuperSurfaceControlPoints; ++i)
        KeyPointTable[i] = points[i];
    // The boundary: lines through control points 0, 3, 6 and 9.
    for (int c = 0; c < 4; ++c) {
        CurveRecord& r = CurveTable[c];
        r = CurveRecord{};
        r.Type = CurveTypeLine;
        r.State = CurveStateNormal;
        r.FirstKeyPoint = 3 * c;
        // The remainder closes the loop: the lines run 0 to 3, 3 to 6, 6 to 9, and 9 to 12 % 12 =
        // 0.
        r.SecondKeyPoint = (3 * c + 3) % 12;
        r.MaterialGroup = r.PropertyGroup = GroupNone;
    }
    KeyPointCount = SuperSurfaceControlPoints;
    CurveCount = 4;
    const int recorded = AddSection();
    // Restored before the result is tested, so the model comes back even if the section was not
    // recorded.
    RestoreGeometrySnapshot();
    if (!recorded)
        return 0;

    // Word 5 holds the surface and word 6 the mesh size as a float; ReplaySuperSurfaceModify reads
    // the surface from word 5.
    OperatorRecord r{};
    r.Word[1] = mode == 0 ? OperatorSuperSurface : OperatorSuperSurfaceModify;
    r.Word[5] = surface;
    SetOperatorFloat(r, 6, size);
    if (!AddOperator(r)) {
        // Sections and operators go in pairs, so a section whose operator was not added is taken
        // out again.
        DropUnpairedSection();
        return 0;
    }
    return 1;
}

// Picks a super surface, offers its control points for editing, records the change in the history,
// and regenerates the model from there before meshing the surface anew. A wrong pick or a
// cancelled dialog ends it before anything is recorded.
int ModifySuperSurface()
{
    if (!HasSections()) {
        return RefuseWithoutProfile();
    }
    // Cleared so that an earlier cancel is not taken for one in this dialog.
    CancelFlag = 0;
    SelectGraphicsWindow(CurrentWindowIndex);
    ExecClear();
    DrawSurfacesOrWireFrame(CurrentWindowIndex);
    Svc().ShowMessage(83);
    const int s = PickSurface(CurrentWindowIndex);
    if (s < 0 || s >= SurfaceCount || SurfaceTable[s].Kind != SurfaceKindSuper)
        return 0;

    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Modify Key Points of Super Surface");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_super16");
    FillKeyPointFieldIds();
    if (!FillSuperSurfaceDefaults(s)) {
        Svc().PrintMessage("The control points of the super surface are not in the model.");
        return 0;
    }
    RunSuperSurfaceDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    const float size = SuperSurfaceMeshSize();
    if (!DefineSuperSurfaceSection(s, 1))
        return 0;
    // DefineSuperSurfaceSection has put the old model back, so the new coordinates reach it only
    // through regeneration. The mesh is deleted after that because its nodes belong to the old
    // shape.
    RegenerateGeometry();
    if (NodeCount > 0)
        DeleteMesh();

    char line[96];
    std::snprintf(line, sizeof line, "MSUPER,%d,%d,%d,%g", 2, s, 4, static_cast<double>(size));
    Svc().RunCommand(line);
    DrawSurfaceMeshAndPoints(s);
    return 1;
}

int ReplaySuperSurfaceModify(SectionRecord* section, OperatorRecord* op)
{
    // The control points of the surface as the earlier operators built it.
    const int surface = op->Word[5];
    // Looked up before the section is loaded, since RestoreSection overwrites the live tables that
    // the search walks through.
    const int k = SuperSurfaceFirstControlPoint(surface);
    if (k < 0 || SurfaceTable[surface].Kind != SurfaceKindSuper) {
        Svc().PrintMessage("The control points of the super surface are not in the model.");
        return 0;
    }
    SnapshotGeometry();
    if (!RestoreSection(*section) || KeyPointCount < SuperSurfaceControlPoints) {
        RestoreGeometrySnapshot();
        return 0;
    }
    for (int i = 0; i < SuperSurfaceControlPoints; ++i)
        GeometrySnapshotTables.KeyPointTable[k + i] = KeyPointTable[i];
    RestoreGeometrySnapshot();
    if (ElementCount > 0)
        DeleteMesh();
    return 1;
}

// Builds a small model of one surface, one loop and one solid around the section's points and
// lines, then adds it to the model held in the snapshot. Each failure restores that model
// unchanged.
int ReplaySuperSurface(SectionRecord* section, OperatorRecord*)
{
    SnapshotGeometry();
    if (!RestoreSection(*section) || KeyPointCount < SuperSurfaceControlPoints || CurveCount < 4) {
        RestoreGeometrySnapshot();
        return 0;
    }
    // The four boundary lines must name control points of the section.
    for (int c = 0; c < 4; ++c) {
        const CurveRecord& r = CurveTable[c];
        if (r.FirstKeyPoint < 0 || r.FirstKeyPoint >= KeyPointCount || r.SecondKeyPoint < 0
            || r.SecondKeyPoint >= KeyPointCount) {
            RestoreGeometrySnapshot();
            return 0;
        }
    }
    ModelStage = 5;
    SurfaceRecord& s = SurfaceTable[0];
    s = SurfaceRecord{};
    s.Kind = SurfaceKindSuper;
    s.Status = SurfaceStatusNotMeshed;
    s.OwnerSolid = 0;
    s.LoopCount = 1;
    // Loop and curve numbers here are local to the small model, so they start at 0 whatever the
    // full model contains.
    s.Loops[0] = 0;
    s.MaterialGroup = s.PropertyGroup = GroupNone;
    LoopRecord& l = LoopTable[0];
    l = LoopRecord{};
    l.CurveCount = 4;
    for (int c = 0; c < 4; ++c)
        l.Curves[c] = c;
    SurfaceCount = LoopCount = 1;
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Kind = OperatorSuperSurface;
    // The place the solid will take in the full model: with two solids already there, it gets
    // index 2.
    SolidTable[0].Index = GeometrySnapshotTables.SolidCount;
    SolidCount = 1;
    // Appending must precede the restore, which replaces the small model in the live tables with
    // the enlarged snapshot.
    AppendToSnapshot();
    RestoreGeometrySnapshot();
    return 1;
}

// Has to run before a history with these two operator types is replayed, and before the modify
// command is called through the service table.
int RegisterSuperSurfaceActions()
{
    GeometryCommandServices.SuperSurfaceModify = ModifySuperSurface;
    RegisterReplayRoutine(OperatorSuperSurface, ReplaySuperSurface);
    RegisterReplayRoutine(OperatorSuperSurfaceModify, ReplaySuperSurfaceModify);
    return 1;
}
