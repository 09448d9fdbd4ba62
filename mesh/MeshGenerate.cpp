// MESH "Generate": the element-type menus, the element menus that turn a choice of element and
// region into journalled mesh command lines, and the final check that either reports the totals
// or deletes an incomplete mesh whole.
#include <cstdio>

#include "geometry/GeometryCommands.h"
#include "platform/ui/ui.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "properties/BeamSections.h"
#include "results/ResultStore.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

namespace {

// A service hook that is not set counts as no link, so the test of the pointer has to come before
// the call.
int FemapModel() { return ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1; }

// Formats one command line and hands it to the dispatcher, returning the dispatcher's result. The
// values go through C varargs, so their types must match the format exactly. A line longer than
// 159 characters would be cut.
int Run(const char* format, auto... values)
{
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return RunCommand(line);
}

// The format must hold exactly one %d. Callers pass index + 1 for curves and surfaces, because
// tables and command lines count from 0 while messages count from 1.
void PrintNumbered(const char* format, int number)
{
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, format, number);
    PrintMessage(text);
}

void AskBox(const char* caption, const char* text, int icon)
{
    ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, icon);
}

// A missing table or a count that is not positive gives 0, so loops and range checks built on this
// never touch a null table. Deleted records keep their place and are still counted, which is why
// callers test them separately.
int LiveSurfaceCount() { return SurfaceTable && SurfaceCount > 0 ? SurfaceCount : 0; }
int LiveCurveCount() { return CurveTable && CurveCount > 0 ? CurveCount : 0; }

// Does no range check: the index must come from PickSurfaceIndex or a loop below LiveSurfaceCount.
int SurfaceDeleted(int s) { return SurfaceTable[s].Status == SurfaceStatusDeleted; }
int SurfaceMeshed(int s)
{
    // The deleted status is ruled out separately because the bit test alone could also match it.
    return (SurfaceTable[s].Status & SurfaceStatusMeshedBit) != 0 && !SurfaceDeleted(s);
}
int CurveMeshed(int c) { return (CurveTable[c].State & CurveStateBeamOrTruss) != 0; }
int CurveDeleted(int c) { return CurveTable[c].State == CurveStateDeleted; }

// Folds an ended pick and an index outside the table into -1, so callers need a single test before
// they index SurfaceTable.
int PickSurfaceIndex()
{
    const int s = PickSurface(CurrentWindowIndex);
    return s >= 0 && s < LiveSurfaceCount() ? s : -1;
}

int PickCurveIndex()
{
    const int c = PickCurve(CurrentWindowIndex);
    return c >= 0 && c < LiveCurveCount() ? c : -1;
}

// Draws the curves at once, so they are on screen before the pick loop starts. The device context
// acquired here must be released for the same window.
void DrawCurvesNow()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DrawCurves(CurrentWindowIndex);
    ReleaseWindowDC(CurrentWindowIndex);
}

void RedrawWindow()
{
    ClearGraphicsWindow(CurrentWindowIndex);
    RefreshWireFrame(CurrentWindowIndex);
}

// The default of the mesh length prompts: the last length, else the grid unit.
double LengthDefault()
{
    return LastMeshLength > 0.0f ? double(LastMeshLength) : MeshServices.GridUnit();
}

int AskMeshLength(float* h, const char* label)
{
    if (!PromptFloat(h, LengthDefault(), label))
        return 0;
    // Stored after an accepted prompt, so a cancelled one leaves the default as it was. The next
    // truss-free menu, beam, plate or shell, then offers this length.
    LastMeshLength = *h;
    return 1;
}

// One more entry of the exclusion list through its journalled line; 0 when the list is full.
int ExcludeEntity(int kind, int entity)
{
    if (MeshExclusionList.Count >= MeshExclusionCapacity) {
        PrintNumbered("No more than %d entities can be left out of the mesh.", MeshExclusionCapacity);
        return 0;
    }
    // The last number is the one-based place in the list: with an empty list, leaving out curve
    // index 7 sends "MBID,2,7,1". Kind 2 stands for curves and 4 for surfaces, as in
    // EmptyExclusions.
    return Run("MBID,%d,%d,%d", kind, entity, MeshExclusionList.Count + 1);
}

// Empties the exclusion list before a whole-part mesh. A list left from an earlier command is
// emptied through its journalled line too, so a replayed journal meshes the same entities.
void EmptyExclusions(int kind)
{
    if (MeshExclusionList.Count != 0)
        Run("MBID,%d,%d,%d", kind, 0, 0);
    // Set directly as well, so the list is empty whatever the command above returned.
    MeshExclusionList.Count = 0;
}

// Curves picked one after another for the exclusion list, until the pick ends or a meshed or
// deleted curve is picked.
void ExcludeCurves()
{
    EmptyExclusions(2);
    for (;;) {
        const int c = PickCurveIndex();
        // The deciding pick is not added to the list. The curves listed before it stay listed, and
        // the caller goes on to mesh the rest.
        if (c < 0 || CurveMeshed(c) || CurveDeleted(c))
            break;
        if (!ExcludeEntity(2, c))
            break;
    }
}

// Returns 0 when the menu is cancelled or no region is chosen, and 1 once the region branch has
// run, even if a mesh command failed. Failure is read later from MeshErrorCode.
int TrussMenu()
{
    GraphicsServices.ClearScreen();
    ShowHint(208);
    ShowHint(207);
    ShowHint(206);
    if (!ChooseInMenu("Truss ELEM"))
        return 0;
    auto picked = [](const char* item) { return IsMenuItemPicked("Truss ELEM", item); };
    if (picked("Curve")) {
        ShowMessage(1);
        DrawCurvesNow();
        for (;;) {
            const int c = PickCurveIndex();
            if (c < 0) {
                ShowMessage(2);
                break;
            }
            if (CurveMeshed(c))
                PrintNumbered("The edge %d is meshed.", c + 1);
            else
                Run("MTRUSS,%d,%d,%d,", 4, c, 2);
            // MeshMenu clears this code before the menus, so a positive value here comes from this
            // run and ends the picking.
            if (MeshErrorCode > 0)
                break;
        }
    } else if (picked("Whole part")) {
        EmptyExclusions(2);
        Run("MTRUSS,%d,%d,%d,", 1, -1, 2);
    } else if (picked("Excluding")) {
        ExcludeCurves();
        // The same line as for the whole part. What differs is the exclusion list, which
        // ExcludeCurves has just filled.
        Run("MTRUSS,%d,%d,%d,", 1, -1, 2);
    } else {
        AskBox("Mesh Area", "Mesh typess is not defined. Please try again.", ui::IconQuestion);
        return 0;
    }
    return 1;
}

// The reference point of three-node beams: 1 with the point, 0 cancelled.
int BeamReferencePoint(float* point)
{
    const int answer = ui::ShowMessageBox(MainWindow, "NOTE: Pick Node 3",
                                          "Do you want to pick a node as the Node 3 ?",
                                          ui::BoxYesNoCancel, ui::IconQuestion);
    if (answer == ui::AnswerCancel)
        return 0;
    if (answer == ui::AnswerYes) {
        // With fewer than two nodes there is hardly a mesh to pick from, so a geometry key point
        // supplies the coordinates instead.
        if (NodeCount < 2) {
            ShowMessage(127);
            const int k = PickKeyPoint(CurrentWindowIndex);
            // An ended pick and an index outside the table both cancel the beam menu, since the
            // caller takes 0 as a cancel.
            if (k < 0 || !KeyPointTable || k >= KeyPointCount)
                return 0;
            point[0] = KeyPointTable[k].X;
            point[1] = KeyPointTable[k].Y;
            point[2] = KeyPointTable[k].Z;
            return 1;
        }
        ShowMessage(126);
        const int n = PickNode(CurrentWindowIndex);
        if (n < 0 || !NodeTable || n >= NodeCount)
            return 0;
        point[0] = NodeTable[n].X;
        point[1] = NodeTable[n].Y;
        point[2] = NodeTable[n].Z;
        return 1;
    }
    ShowMessage(125);
    // The default is copied first because the prompt writes its answer into the same array.
    // BeamMenu passes zeros, so the offered default is the origin.
    const float def[3] = {point[0], point[1], point[2]};
    return PromptTriple(point, def, "Node 3");
}

int BeamMenu()
{
    GraphicsServices.ClearScreen();
    ShowHint(205);
    ShowHint(204);
    ShowHint(203);
    if (!ChooseInMenu("Beam ELEM"))
        return 0;
    auto picked = [](const char* item) { return IsMenuItemPicked("Beam ELEM", item); };
    // Node count and region are separate items of one menu, so both are read from a single choice.
    // Without a node item the beam has two nodes.
    int nodes = 2;
    if (picked("2 Node")) {
        ShowMessage(123);
        nodes = 2;
    }
    if (picked("3 Node")) {
        ShowMessage(124);
        nodes = 3;
    }
    // Two-node beams send these zeros too, which keeps the number of fields in the MBEAM line
    // fixed.
    float p[3] = {0.0f, 0.0f, 0.0f};
    if (nodes == 3 && !BeamReferencePoint(p))
        return 0;
    float h = 0.0f;
    if (!AskMeshLength(&h, "Mesh length"))
        return 0;
    // Fields are region, curve, nodes, the three coordinates and the length. Curve 3 with two
    // nodes and length 0.5 gives "MBEAM,4,3,2,0,0,0,0.5". %g keeps six significant digits, so
    // 12.34567 is sent as 12.3457.
    const char* line = "MBEAM,%d,%d,%d,%g,%g,%g,%g";
    if (picked("Curve")) {
        ShowMessage(1);
        DrawCurvesNow();
        for (;;) {
            PrintMessage("Pick a curve to mesh.");
            const int c = PickCurveIndex();
            if (c < 0)
                break;
            Run(line, 4, c, nodes, double(p[0]), double(p[1]), double(p[2]), double(h));
            PrintNumbered("The curve %d is meshed.", c + 1);
            if (MeshErrorCode > 0)
                break;
        }
    } else if (picked("Whole part")) {
        EmptyExclusions(2);
        Run(line, 1, -1, nodes, double(p[0]), double(p[1]), double(p[2]), double(h));
    } else if (picked("Excluding")) {
        ExcludeCurves();
        Run(line, 1, -1, nodes, double(p[0]), double(p[1]), double(p[2]), double(h));
    } else {
        AskBox("Mesh Area", "Mesh type of beam is not defined. Please try again.", ui::IconQuestion);
        return 0;
    }
    return 1;
}

// The texts and lines that tell the plate menu from the shell menu.
struct SurfaceMenuForm {
    // Both the title that opens the menu and the key under which its picked items are looked up,
    // so the two uses must stay the same string.
    const char* Menu;
    const char* NoSurface;
    const char* Meshed;        // after a picked surface is meshed
    const char* NotToMesh;     // prompt of the exclusion picks
    const char* WillNotMesh;
    const char* NoRegion;
    int Plate;                 // 1 MPLATE (with PlaneType), 0 MSHELL
};

constexpr SurfaceMenuForm PlateForm = {
    "Plate ELEM",
    "There is not surface.",
    "The surface %d is meshed.",
    "Pick a surface, not to mesh",
    "The surface %d will not mesh.",
    "Mesh region (Whole part, or Surface . . .) in the Plate ELEM menu is not defined. Please try again.",
    1,
};
constexpr SurfaceMenuForm ShellForm = {
    "Shell ELEM",
    "There is not surface to mesh.",
    "The surface %d meshed. ",
    "Pick a surface, not to mesh.",
    "The surface %d will not mesh",
    "Mesh region (Whole part, or Surface . . ) in the Shell ELEM menu is not defined. Please try again.",
    0,
};

// Plate lines carry PlaneType before the length, shell lines leave it out. Surface 0 with Quad4,
// plane strain and length 0.5 gives "MPLATE,2,0,4,1,0.5"; the shell form gives "MSHELL,2,0,4,0.5".
int RunSurfaceLine(const SurfaceMenuForm& f, int type, int surface, int kind, float h)
{
    if (f.Plate)
        return Run("MPLATE,%d,%d,%d,%d,%g", type, surface, kind, int(PlaneType), double(h));
    return Run("MSHELL,%d,%d,%d,%g", type, surface, kind, double(h));
}

// Shared by plates and shells. It settles in turn whether there is something to mesh, the menu
// choice, the length, the element kind and the region, then runs the command lines. A cancel at
// the menu or the length prompt leaves before any mesh command is run.
int SurfaceElementMenu(const SurfaceMenuForm& f)
{
    // An empty surface table is accepted if the section profile is closed, because that profile
    // can be meshed directly further down.
    if (LiveSurfaceCount() == 0 && !CheckSectionProfileClosed()) {
        ShowMessage(101);
        AskBox("MESH", f.NoSurface, ui::IconInfo);
        return 0;
    }
    RedrawWindow();
    if (!ChooseInMenu(f.Menu))
        return 0;
    float h = 0.0f;
    if (!AskMeshLength(&h, "Mesh length "))
        return 0;
    auto picked = [&f](const char* item) { return IsMenuItemPicked(f.Menu, item); };
    // The kind is the number of nodes per element, 4 unless an item says otherwise. The tests are
    // independent, so the last match wins.
    int kind = 4;
    if (picked("Triang3"))
        kind = 3;
    if (picked("Triang6"))
        kind = 6;
    if (picked("Quad4"))
        kind = 4;
    if (picked("Quad8"))
        kind = 8;
    if (LiveSurfaceCount() == 0) {
        // The closed profile becomes the surface the command meshes.
        RunSurfaceLine(f, 0, 0, kind, h);
        // The region items are not consulted in this case. The 0 does not mark a failure: MeshMenu
        // ignores menu results and FinishGenerate judges by the counts and codes.
        return 0;
    }
    if (picked("Surface")) {
        ShowMessage(110);
        for (;;) {
            PrintMessage("Pick a surface to mesh.");
            const int s = PickSurfaceIndex();
            if (s < 0)
                break;
            if (SurfaceMeshed(s)) {
                PrintNumbered("The surface %d is meshed.", s + 1);
                // A meshed surface is reported and picking goes on, so a wrong pick does not end
                // the command.
                continue;
            }
            RunSurfaceLine(f, 2, s, kind, h);
            // Tested before the message, so a surface whose mesh failed is not announced as
            // meshed.
            if (MeshErrorCode > 0)
                break;
            PrintNumbered(f.Meshed, s + 1);
        }
    } else if (picked("Whole part")) {
        EmptyExclusions(4);
        RunSurfaceLine(f, 1, 0, kind, h);
    } else if (picked("Excluding")) {
        EmptyExclusions(4);
        for (;;) {
            PrintMessage(f.NotToMesh);
            const int s = PickSurfaceIndex();
            if (s < 0)
                break;
            // Meshed and deleted surfaces are passed over without using up a place in the list.
            if (SurfaceMeshed(s) || SurfaceDeleted(s))
                continue;
            // A full list ends the picking, but the mesh below still runs with the entries
            // gathered so far.
            if (!ExcludeEntity(4, s))
                break;
            PrintNumbered(f.WillNotMesh, s + 1);
        }
        RunSurfaceLine(f, 1, 0, kind, h);
    } else {
        AskBox("Mesh Area", f.NoRegion, ui::IconQuestion);
        return 0;
    }
    ShowMessage(2);
    return 1;
}

int PlateMenu() { return SurfaceElementMenu(PlateForm); }

int ShellMenu()
{
    ShowHint(202);
    ShowHint(201);
    ShowHint(200);
    return SurfaceElementMenu(ShellForm);
}

// The curved-surface (MWSHELL) and super-surface (MSUPER) menus of surface models.
int MappedSurfaceMenu(int super)
{
    if (!ChooseInMenu("Shell ELEM"))
        return 0;
    if (IsMenuItemPicked("Shell ELEM", "Surface")) {
        const int s = PickSurfaceIndex();
        if (s < 0)
            return 0;
        if (SurfaceMeshed(s)) {
            PrintNumbered(super ? "The surface<%d> is meshed." : "The surface %d is meshed.", s + 1);
            return 0;
        }
        // Region 2 is a single surface, as in RunSurfaceLine, and the last number is always 4
        // because these menus offer no choice of element kind.
        return super ? Run("MSUPER,%d,%d,%d", 2, s, 4) : Run("MWSHELL,%d,%d,%d,", 2, s, 4);
    }
    if (IsMenuItemPicked("Shell ELEM", "Whole part"))
        return super ? Run("MSUPER,%d,%d", 1, 4) : Run("MWSHELL,%d,%d,%d", 1, -1, 4);
    return 0;
}

int SolidMenu()
{
    if (!VolumeTable || VolumeCount <= 0) {
        PrintMessage("There is no volume meshed as solid element. ");
        return 0;
    }
    if (!ChooseInMenu("Solid ELEM"))
        return 0;
    // As with surfaces, the number is the node count of the element, and four-node tetrahedra are
    // used when no item is picked.
    int kind = 4;
    if (IsMenuItemPicked("Solid ELEM", "Tetra4"))
        kind = 4;
    if (IsMenuItemPicked("Solid ELEM", "Tetra10"))
        kind = 10;
    if (IsMenuItemPicked("Solid ELEM", "Brick8"))
        kind = 8;
    return Run("MSOLID,%d,", kind);
}

// The items every element-type menu shares; 1 when `item` was one of them (its action run).
int CommonTypeItem(const char* menu)
{
    auto picked = [menu](const char* item) { return IsMenuItemPicked(menu, item); };
    // The comma operator runs the menu, drops its result and returns 1: the item was recognised,
    // whether or not its menu was cancelled.
    if (picked("Truss"))
        return TrussMenu(), 1;
    if (picked("Beam"))
        return BeamMenu(), 1;
    if (picked("Shell"))
        return ShellMenu(), 1;
    if (picked("Shear Element")) {
        // Must be set before the shell menu runs its commands, since the MSHELL line itself does
        // not mention shear. MeshMenu clears it at the start, so the choice does not carry over to
        // the next command.
        ShearElementFlag = 1;
        return ShellMenu(), 1;
    }
    // Gaps, springs and lumped masses are defined by their own commands.
    if (picked("Mass"))
        return DefineLumpedMass(), 1;
    if (picked("Gap/Contact"))
        return DefineGapMenu(), 1;
    if (picked("SurfaceGap"))
        return DefineSurfaceGapMenu(), 1;
    if (picked("Spring"))
        return DefineSpringMenu(), 1;
    return 0;
}

int PlaneModelMenu()
{
    if (!ChooseInMenu("MESH Plate"))
        return 0;
    auto picked = [](const char* item) { return IsMenuItemPicked("MESH Plate", item); };
    if (picked("Plane Stress")) {
        ShowMessage(119);
        GraphicsServices.ClearScreen();
        ShowHint(223);
        ShowHint(222);
        ShowHint(221);
        // Set before PlateMenu because RunSurfaceLine writes it into the MPLATE line: 0 plane
        // stress, 1 plane strain, 2 axisymmetric.
        PlaneType = 0;
        return PlateMenu();
    }
    if (picked("Plane Strain")) {
        GraphicsServices.ClearScreen();
        ShowHint(226);
        ShowHint(225);
        ShowHint(224);
        ShowMessage(120);
        PlaneType = 1;
        return PlateMenu();
    }
    if (picked("Axisymmetric")) {
        GraphicsServices.ClearScreen();
        ShowHint(229);
        ShowHint(228);
        ShowHint(227);
        PlaneType = 2;
        return PlateMenu();
    }
    return CommonTypeItem("MESH Plate");
}

int SolidModelMenu()
{
    if (!ChooseInMenu("MESH Type"))
        return 0;
    if (IsMenuItemPicked("MESH Type", "Solid"))
        return SolidMenu();
    return CommonTypeItem("MESH Type");
}

// Opens the same "MESH Type" title as SolidModelMenu but looks for the two mapped surface items
// before falling back to the shared ones.
int SurfaceModelMenu()
{
    if (!ChooseInMenu("MESH Type"))
        return 0;
    if (IsMenuItemPicked("MESH Type", "CurveSurface"))
        return MappedSurfaceMenu(0);
    if (IsMenuItemPicked("MESH Type", "SuperSurface"))
        return MappedSurfaceMenu(1);
    return CommonTypeItem("MESH Type");
}

// The check after the menus: the totals of a good mesh, else the report and the mesh deleted.
int FinishGenerate()
{
    DeformMode = 0;
    // Copied before anything is deleted, so the tests and the reports all use the values the menus
    // left behind.
    const int32_t n = NodeCount, e = ElementCount, g = ElementGroupCount;
    const int32_t c = MeshErrorCode, p = MeshProgressCode;
    // A cancelled menu on an unmeshed model ends here without a message. If an earlier mesh is
    // still counted, the same cancel reaches the success branch and prints its totals again.
    if (n == 0 && e == 0 && p == 0) {
        DeleteMesh();
        return 0;
    }
    // The capacity tests come before the success test, so a mesh that has reached a limit is
    // deleted even when no error code was set.
    if (g >= MeshGroupLimit || c == 901) {
        ShowMessage(251);
        DeleteMesh();
        return 0;
    }
    if (e >= MaxElements || c == 902) {
        ShowMessage(252);
        DeleteMesh();
        return 0;
    }
    if (n >= MaxNodes || c == 999) {
        // A mesh command that passed the capacity has shown the report already.
        if (!NodeLimitReported)
            ShowNodeLimitReport("Over the Limitation", c);
        DeleteMesh();
        return 0;
    }
    // Success needs no error, at least one element and no positive progress code. Nodes without
    // elements, or an unfinished step, fall through to the incomplete report.
    if (c == 0 && e > 0 && p <= 0) {
        PrintMessageNumber("The total number of nodes   : ", n);
        PrintMessageNumber("The total number of elements: ", e);
        PrintMessage("Mesh is done. Done. Success.");
        return 1;
    }
    ShowMessage(254);
    char text[120];
    // The pair in brackets is the error code and the progress code: 120 nodes, no elements and
    // progress 3 give "NODE = 120,  ELEM = 0  (0 3)".
    std::snprintf(text, sizeof text, "NODE = %d,  ELEM = %d  (%d %d)", n, e, c, p);
    ui::ShowMessageBox(MainWindow, "MESH is incomplete", text, ui::BoxOk, ui::IconInfo);
    DeleteMesh();
    return 0;
}

// A surface model: a live curved or super surface and no volume.
int SurfaceModel()
{
    // One volume is enough to make it a solid model, whatever surfaces it has.
    if (VolumeTable && VolumeCount > 0)
        return 0;
    for (int s = 0; s < LiveSurfaceCount(); ++s) {
        const SurfaceRecord& r = SurfaceTable[s];
        if (r.Status != SurfaceStatusDeleted
            && (r.Kind == SurfaceKindSuper || r.Kind == SurfaceKindNeverMeshed))
            return 1;
    }
    return 0;
}

} // namespace

// Entry point of the command: it refuses linked models and models without curves, resets the run
// state, picks the menu by model dimension and leaves the verdict to FinishGenerate.
int MeshMenu()
{
    if (FemapModel()) {
        ShowMessage(117);
        return 0;
    }
    if (LiveCurveCount() == 0) {
        ShowMessage(147);
        return 0;
    }
    // Must be cleared before the menus: the pick loops stop on a positive error code, and
    // FinishGenerate would delete a good mesh over a code left from an earlier run.
    MeshErrorCode = 0;
    MeshProgressCode = 0;
    NodeLimitReported = 0;
    BaseSurfaceMeshed = 0;
    // Has to run before the surface model test, which overrides its result with 5.
    ClassifyModelDimension();
    // The geometry says 3 or 4; a model of curved or super surfaces is a surface model.
    if (SurfaceModel())
        ModelDimension = 5;
    ShearElementFlag = 0;
    AutoMeshMode = 0;
    ThicknessNotNeeded = 0;
    // Dimensions 1 to 3 share the plane menu. A value outside 1 to 5 opens no menu and goes
    // straight to the final check.
    if (ModelDimension >= 1 && ModelDimension <= 3)
        PlaneModelMenu();
    else if (ModelDimension == 4)
        SolidModelMenu();
    else if (ModelDimension == 5)
        SurfaceModelMenu();
    return FinishGenerate();
}
