// The automatic modelling option: its settings, the AUTO3D/AUTO2D/AUTOBM, REMESH and CAUTO
// commands, the whole-part mesh that follows the geometry, and the ten dialogs of the
// Automatic menu.
#include "mesh/AutoModel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "listings/Listings.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "mesh/NodeMerge.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Keeps the settings of the automatic mesh in globals and rebuilds the mesh of the whole part from
// them. A dialog writes its answers to these globals, checks them and sends an AUTO command line;
// ExecAuto reads that line, stores the settings again, applies material and thickness and calls
// RunAutoMesh. Typed commands and lines from the saved file take the same path through ExecAuto.
// RunAutoMesh deletes the old mesh, runs the executor for the current mode and puts the result in
// group 0. Registration has to come first, as it binds commands and menus and gives other modules
// their entry points.
int AutoMeshMode = 0;
int32_t AutoElementNode = 4;
float AutoMeshLength = 1.0f;
int32_t AutoMaterialId = 1;
float AutoThickness = 1.0f;
// Has meaning for beam and truss modes. It uses the numbering of the status report's section
// lines, with -1 for no choice yet.
int32_t AutoSectionKind = 0;
// Remembers the material choice of each dialog, 0 or 1, and offers it as the default when that
// dialog is opened again.
int32_t AutoLibraryChoice[AutoDialogCount] = {};

// Restores the same values that the definitions above give at start. The remembered dialog choices
// are kept, and an existing mesh is not touched.
int ResetAutoModelling()
{
    AutoMeshMode = AutoModeOff;
    AutoSectionKind = 0;
    AutoElementNode = 4;
    AutoMeshLength = 1.0f;
    AutoMaterialId = 1;
    AutoThickness = 1.0f;
    return 1;
}

namespace {

// Used with both signs as the limits of an operand, so zero and negative lengths pass the range
// test of the commands.
constexpr double AnyFloat = std::numeric_limits<float>::max();
constexpr const char* NotSetText = "AutoMesh is not set!";
constexpr const char* UserUnitsText = "It doesn't support the User defined unit system.";
// Unit systems below 5 are the predefined ones; 5 and above are refused by the automatic mesh.
constexpr int UserDefinedUnits = 5;

// Returns 1 when the work must stop, the reverse of the usual success value, so callers leave when
// it is true.
int RefuseUserUnits()
{
    if (UnitSystem < UserDefinedUnits) return 0;
    PrintMessage(UserUnitsText);
    return 1;
}

// A failed automatic mesh: the node-limit report, and no part of the mesh is kept.
int AutoMeshFailed()
{
    // Runs before the deletion, while the nodes it has to judge are still there.
    NodeLimitCheck();
    DeleteMesh();
    return 0;
}

// Runs one mesh executor in automatic mode (it reads no operands then).
int AutoMeshWith(int (*executor)())
{
    // The old mesh goes first, otherwise the executor would add its elements to those already
    // present.
    DeleteMesh();
    // Success needs three things: the executor's own result, no error code left behind, and a node
    // count within the limit. The tests run from left to right, and the first failure discards the
    // mesh.
    if (!executor() || MeshErrorCode != 0 || !NodeLimitCheck()) return AutoMeshFailed();
    return 1;
}

} // namespace

// Rebuilds the mesh for the current mode. It returns 0 when there is nothing to mesh or meshing
// failed. Group numbers are assigned after the executor has finished, so a failed run does not
// reach them.
int RunAutoMesh()
{
    if (RefuseUserUnits()) return 0;
    if (CurveCount <= 0 || AutoMeshMode == AutoModeOff) return 0;
    switch (AutoMeshMode) {
    case AutoModeSolid:
        // A part still without solids is no error: the wire frame is refreshed and no message
        // appears.
        if (SolidCount <= 0) {
            MeshServices.RefreshWireFrame();
            return 0;
        }
        if (!AutoMeshWith(ExecMsolid)) return 0;
        // Index 0 is the first material group, listed to the user as number 1. The whole part has
        // one material in automatic mode.
        for (int v = 0; v < VolumeCount; ++v) VolumeTable[v].MaterialGroup = 0;
        MergeNodes();
        return 1;
    case AutoModeShell:
    case AutoModePlaneStress:
    case AutoModePlaneStrain:
    case AutoModeAxisymmetric:
        // Without surfaces a closed section profile is enough to go on. The profile check is not
        // called when surfaces exist.
        if (SurfaceCount <= 0 && !CheckSectionProfileClosed()) {
            ShowMessage(101);
            return 0;
        }
        if (!AutoMeshWith(AutoMeshMode == AutoModeShell ? ExecMshell : ExecMplate)) return 0;
        for (int s = 0; s < SurfaceCount; ++s) {
            SurfaceTable[s].MaterialGroup = 0;
            SurfaceTable[s].PropertyGroup = 0;
        }
        return 1;
    case AutoModeBeam:
    case AutoModeTruss:
        if (!AutoMeshWith(AutoMeshMode == AutoModeBeam ? ExecMbeam : ExecMtruss)) return 0;
        for (int c = 0; c < CurveCount; ++c) {
            CurveTable[c].MaterialGroup = 0;
            CurveTable[c].PropertyGroup = 0;
        }
        return 1;
    // ExecAuto accepts mode numbers up to 100, so an unknown one can arrive here; it meshes
    // nothing and counts as success.
    default:
        return 1;
    }
}

// Does nothing while automatic modelling is off, so a mesh made by hand survives the geometry and
// history operations that call this.
int DeleteAutoMesh()
{
    if (AutoMeshMode >= 1) DeleteMesh();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

int ExecAuto()
{
    // Operands go to locals first, so a missing or refused one returns 0 with the settings
    // unchanged.
    int mode = 0, second = 0, material = 0;
    float length = 1.0f, thickness = 1.0f;
    if (!GetIntArg(&mode, 0, 0, 100, "Automatic mesh type", 0)
        || !GetIntArg(&second, 0, 0, 20, "Element node", 0)
        || !GetIntArg(&material, 0, 0, 2000, "Material ID", 0)
        || !GetFloatArg(&length, 1.0, -AnyFloat, AnyFloat, "Mesh Length", 0)
        || !GetFloatArg(&thickness, 1.0, -AnyFloat, AnyFloat, "Thickness", 0))
        return 0;
    AutoMeshMode = mode;
    AutoMaterialId = material;
    AutoThickness = thickness;
    AutoMeshLength = length;
    // Material and properties are applied before the mesh is made. A material number of 0 means
    // that none is applied.
    if (AutoMaterialId > 0) ApplyAutoMaterial();
    // The keyword does not restrict the mode: the mode number decides.
    if (mode >= AutoModeBeam) {
        // The second operand has two meanings: from beam mode upwards it is the section kind and
        // the node count is fixed at 2, below that it is the node count.
        AutoElementNode = 2;
        AutoSectionKind = second;
    } else {
        AutoElementNode = second;
        if (AutoThickness > 0.0f) ApplyAutoGeomProp();
    }
    // The result is ignored on purpose of the command's outcome: the settings stay valid and it
    // returns 1 even if there is no geometry to mesh yet.
    RunAutoMesh();
    return 1;
}

int ExecRemesh()
{
    float h = AutoMeshLength;
    // The current length is the default, so the command without an operand repeats the mesh at the
    // same size.
    if (!GetFloatArg(&h, AutoMeshLength, -AnyFloat, AnyFloat, "Mesh Length", 0)) return 0;
    AutoMeshLength = h;
    RunAutoMesh();
    return 1;
}

int ExecCauto()
{
    AutoMeshMode = AutoModeOff;
    return 1;
}

int RemeshMenu()
{
    float h = AutoMeshLength;
    // Stricter than the command itself, which accepts zero and negative values. Written as !(h >
    // 0) so that a NaN is refused as well.
    if (!PromptFloat(&h, AutoMeshLength, "Mesh Length") || !(h > 0.0f)) return 0;
    char line[64];
    // Passes the value through the command line instead of setting it here, so menu and typed
    // command share one path. A length of 2.5 becomes "REMESH,2.500000".
    std::snprintf(line, sizeof line, "REMESH,%f", h);
    return RunCommand(line);
}

// Turns the mode off and also sends CAUTO, whose executor does the same. That executor does not
// delete the existing mesh.
int CancelAutoMeshMenu()
{
    AutoMeshMode = AutoModeOff;
    RunCommand("CAUTO");
    PrintMessage("The automatic mesh is canceled. Done. Success.");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The automatic dialogs
// ---------------------------------------------------------------------------------------------

namespace {

enum AutoDialogFamily { FamilySpace, FamilyPlane, FamilyBeam, FamilyTruss, FamilyAisc };

struct AutoDialogForm {
    // Must equal the row's position in AutoDialogs, because the dialogs pick their row by this
    // enum. It also selects the dialog's slot in AutoLibraryChoice.
    AutoDialogIndex Index;
    AutoDialogFamily Family;
    const char* Template;
    const char* Caption;
    const char* Keyword;
    // Text of the box shown when the mesh length is missing; NoType is its counterpart for a
    // missing element choice.
    const char* NoLength;
    const char* NoType;
};

// One row per dialog, in the order of AutoDialogIndex. The family decides which dialog procedure
// runs and how ChoiceOf reads the radio number, so a row needs both to agree with its template.
const AutoDialogForm AutoDialogs[AutoDialogCount] = {
    {AutoDialogShell, FamilySpace, "TESTDLG_GSHELL", "Auto Shell", "AUTO3D",
     "No mesh length\nAuto Shell is not set!", "No element type\nAuto Shell is not set!"},
    {AutoDialogSolid, FamilySpace, "TESTDLG_GSOLID", "Auto Solid", "AUTO3D",
     "No mesh length\nAuto Shell is not set!", "No element type\nAuto Shell is not set!"},
    {AutoDialogShellSolid, FamilySpace, "TESTDLG_GLOBAL3D", "Auto Shell and Solid", "AUTO3D",
     "No mesh length\nAuto Shell And Solid is not set!",
     "No element type\nAuto Shell and Solid is not set!"},
    {AutoDialogPlaneStress, FamilyPlane, "TESTDLG_GPLANESTRESS", "Auto Plane Stress", "AUTO2D",
     "No mesh length\nAuto Plane Stress is not set!",
     "No element type\nAuto Plane Stress is not set!"},
    {AutoDialogPlaneStrain, FamilyPlane, "TESTDLG_GPLANESTRAIN", "Auto Plane Strain", "AUTO2D",
     "No mesh length\nAuto Plane Strain is not set!",
     "No element type\nAuto Plane strain is not set!"},
    {AutoDialogAxisymmetric, FamilyPlane, "TESTDLG_GAXISYMMETRIC", "Auto Axisymmetric", "AUTO2D",
     "No mesh length\nAuto Axisymmetric is not set!",
     "No element type\nAuto Axisymmetric is not set!"},
    {AutoDialogPlane2D, FamilyPlane, "TESTDLG_GLOBAL2D", "Auto Plane2D", "AUTO2D",
     "No mesh length\nAuto Plane2D is not set!", "No element type\nAuto Plane2D is not set!"},
    {AutoDialogBeam, FamilyBeam, "TESTDLG_GBEAM", "Auto Beam", "AUTOBM",
     "No mesh length\nAuto Beam is not set!", "No element type\nAuto Beam is not set!"},
    {AutoDialogTruss, FamilyTruss, "TESTDLG_GTRUSS", "Auto Truss", "AUTOBM",
     "No mesh length\nAuto Truss is not set!", "No element type\nAuto Truss is not set!"},
    {AutoDialogAiscBeam, FamilyAisc, "TESTDLG_GLOBALBEAM_AISC", "Auto AISC Beam", "AUTOBM",
     "No mesh length\nAuto AISC Beam is not set!",
     "No element type\nAuto AISC Beam is not set!"},
};

struct AutoChoice {
    int Mode, Nodes, Section;   // Mode 0: no valid choice
};

// The radio choice of a dialog as mode, nodes per element and section kind.
AutoChoice ChoiceOf(AutoDialogFamily family, int radio)
{
    static const int PlaneNodes[4] = {3, 4, 6, 8};
    switch (family) {
    case FamilySpace:
        // Radio numbers 105 and 106 are shells with 3 and 4 nodes, 107 to 109 solids with 4, 8 and
        // 10. The section of -1 tells the caller to leave AutoSectionKind alone.
        switch (radio) {
        case 105: return {AutoModeShell, 3, -1};
        case 106: return {AutoModeShell, 4, -1};
        case 107: return {AutoModeSolid, 4, -1};
        case 108: return {AutoModeSolid, 8, -1};
        case 109: return {AutoModeSolid, 10, -1};
        default: return {0, 0, -1};
        }
    case FamilyPlane:
        if (radio < 105 || radio > 116) return {0, 0, -1};
        // The twelve choices form three groups of four: the quotient gives the analysis kind, the
        // remainder the node count. Radio 111 gives 6, so 6 / 4 = 1 is plane strain and 6 % 4 = 2
        // picks 6 nodes.
        return {AutoModePlaneStress + (radio - 105) / 4, PlaneNodes[(radio - 105) % 4], -1};
    case FamilyBeam:
    case FamilyTruss: {
        // The truss dialog has one possible outcome, so its radio number is replaced by the truss
        // entry of the beam dialog.
        if (family == FamilyTruss) radio = 114;
        static const int Sections[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
        // The table follows the order of the radio buttons: 105 is section 1, and the last one,
        // 113, is section 0 for directly entered section data.
        if (radio >= 105 && radio <= 113) return {AutoModeBeam, 2, Sections[radio - 105]};
        if (radio == 114) return {AutoModeTruss, 2, AutoSectionTruss};
        return {0, 0, -1};
    }
    case FamilyAisc: {
        // The buttons are not in the order of the section kinds, hence the table. Radio 107 gives
        // kind 15, which the status report lists as MCBEAM.
        static const int Families[9] = {11, 12, 15, 14, 18, 20, 13, 16, 19};
        if (radio >= 105 && radio <= 113) return {AutoModeBeam, 2, Families[radio - 105]};
        return {0, 0, -1};
    }
    }
    return {0, 0, -1};
}

// Returns 0 so that a failed check can show its box and leave in one statement.
int NotSetBox(const char* text)
{
    ui::ShowMessageBox(MainWindow, "AutoMESH", text, ui::BoxOk, ui::IconInfo);
    return 0;
}

// Tests the name again after NewProject, because that call may end without a project having been
// named.
int EnsureProject()
{
    if (ProjectName[0] == '\0') NewProject();
    return ProjectName[0] != '\0';
}

// Shows one dialog, checks its answers and runs the matching AUTO command. The return value is 1
// only if the command reports it, and a cancelled or incomplete dialog leaves automatic modelling
// off.
int RunAutoDialog(const AutoDialogForm& d)
{
    if (RefuseUserUnits()) return 0;
    const bool space = d.Family == FamilySpace, plane = d.Family == FamilyPlane;
    // Shell, solid and plane dialogs make sure of a project here; for beam, truss and AISC menu
    // items RunAutoLineMenu has done it before the call.
    if ((space || plane) && !EnsureProject()) {
        AutoMeshMode = AutoModeOff;
        return 0;
    }
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", d.Caption);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", d.Template);
    char grid[32];
    std::snprintf(grid, sizeof grid, "%g", MeshServices.GridUnit());
    for (int s = 1; s <= 4; ++s) {
        // Slots 1 to 4 belong to controls 101 to 104: choice, library material, mesh length and
        // thickness. Old results are cleared so that an unanswered field does not repeat the
        // previous dialog.
        DialogFieldTable[s].ControlId = 100 + s;
        DialogFieldTable[s].ResultText[0] = '\0';
    }
    std::snprintf(DialogFieldTable[2].DefaultText, DialogTextSize, "%d", AutoLibraryChoice[d.Index]);
    std::snprintf(DialogFieldTable[3].DefaultText, DialogTextSize, "%s", grid);
    std::snprintf(DialogFieldTable[4].DefaultText, DialogTextSize, "%s", grid);
    // The shell dialogs start with the first shell choice; the solid dialog has none of it.
    if (space && d.Index != AutoDialogSolid)
        std::snprintf(DialogFieldTable[1].ResultText, DialogTextSize, "%d", 105);
    if (space) RunAutoMesh3dDialog();
    else RunAutoMesh2dDialog();
    // The flag is shared by the dialogs and must be cleared here, or the next operation that looks
    // at it would appear cancelled.
    if (CancelFlag) {
        CancelFlag = 0;
        AutoMeshMode = AutoModeOff;
        return 0;
    }
    // atof gives 0 for empty or unreadable text, which the next test treats as no length.
    AutoMeshLength = static_cast<float>(std::atof(DialogFieldTable[3].ResultText));
    if ((space || plane) && !(AutoMeshLength > 0.0f)) {
        AutoMeshMode = AutoModeOff;
        PrintMessage(NotSetText);
        return NotSetBox(d.NoLength);
    }
    AutoThickness = static_cast<float>(std::atof(DialogFieldTable[4].ResultText));
    // Reduced to 0 or 1: any nonzero number in the field asks for the library material.
    AutoMaterialId = std::atoi(DialogFieldTable[2].ResultText) != 0 ? 1 : 0;
    AutoLibraryChoice[d.Index] = AutoMaterialId;
    // Off during the remaining checks, so a return from one of them leaves no half-set mode.
    // ExecAuto sets the new mode when the command runs.
    AutoMeshMode = AutoModeOff;
    const bool beam = d.Family == FamilyBeam || d.Family == FamilyTruss || d.Family == FamilyAisc;
    if (beam) AutoSectionKind = -1;
    const AutoChoice c = ChoiceOf(d.Family, std::atoi(DialogFieldTable[1].ResultText));
    if (c.Mode == 0) {
        PrintMessage(plane ? "Auto Plane2D is not set!" : NotSetText);
        return NotSetBox(d.NoType);
    }
    // Shell, plane stress and truss cannot do without the fourth field; solid, plane strain,
    // axisymmetric and beam go on without it.
    const bool needsThickness = c.Mode == AutoModeShell || c.Mode == AutoModePlaneStress
                                || c.Mode == AutoModeTruss;
    if (needsThickness && !(AutoThickness > 0.0f)) {
        PrintMessage(NotSetText);
        return 0;
    }
    AutoElementNode = c.Nodes;
    if (c.Section >= 0) AutoSectionKind = c.Section;
    // Reached only by the line families, whose length was not tested above. A truss is exempt, as
    // its mesh length is not required.
    if (!space && !plane && c.Mode != AutoModeTruss && AutoMeshLength == 0.0f) {
        PrintMessage(NotSetText);
        return NotSetBox(d.NoLength);
    }
    // Comes before the command because ExecAuto applies the material as soon as it runs.
    if (AutoMaterialId == 1) ChooseAutoMaterial();
    char line[128];
    // Uses the operand order of ExecAuto. Shell choice 106 with length 2, thickness 0.5 and no
    // library material gives "AUTO3D,2,4,0,2.000000,0.500000".
    std::snprintf(line, sizeof line, "%s,%d,%d,%d,%f,%f", d.Keyword, c.Mode,
                  beam ? AutoSectionKind : AutoElementNode, AutoMaterialId,
                  static_cast<double>(AutoMeshLength), static_cast<double>(AutoThickness));
    return RunCommand(line);
}

// The beam, truss and AISC items: the dialog, then the section of the whole part.
int RunAutoLineMenu(const AutoDialogForm& d)
{
    // Unit system 0 is American Standard, the one these section tables are offered in.
    if (d.Family == FamilyAisc && UnitSystem != 0) {
        ui::ShowMessageBox(MainWindow, "User defined unit system",
                           "AISC supports American Standard Unit System only\nPlease change the "
                           "unit system.\nThank You!",
                           ui::BoxOk, ui::IconInfo);
        return 0;
    }
    if (!EnsureProject() || !RunAutoDialog(d)) {
        AutoMeshMode = AutoModeOff;
        return 0;
    }
    // The mode tested here is the one the dialog's command has just set, so this must follow
    // RunAutoDialog. A truss takes its section from the thickness field.
    if (AutoMeshMode == AutoModeBeam) ApplyAutoBeamSection();
    else if (AutoMeshMode == AutoModeTruss && AutoThickness > 0.0f) ApplyAutoTrussSection();
    // Meshes again although the command has already tried to, because the section was applied
    // after that run.
    if (CurveCount > 0) RunAutoMesh();
    return 1;
}

} // namespace

// These wrappers give the dialogs names without parameters, as menu binding needs. The three Menu
// variants further down also apply the section.
int AutoShellDialog() { return RunAutoDialog(AutoDialogs[AutoDialogShell]); }
int AutoSolidDialog() { return RunAutoDialog(AutoDialogs[AutoDialogSolid]); }
int AutoShellSolidDialog() { return RunAutoDialog(AutoDialogs[AutoDialogShellSolid]); }
int AutoPlaneStressDialog() { return RunAutoDialog(AutoDialogs[AutoDialogPlaneStress]); }
int AutoPlaneStrainDialog() { return RunAutoDialog(AutoDialogs[AutoDialogPlaneStrain]); }
int AutoAxisymmetricDialog() { return RunAutoDialog(AutoDialogs[AutoDialogAxisymmetric]); }
int AutoPlane2DDialog() { return RunAutoDialog(AutoDialogs[AutoDialogPlane2D]); }
int AutoBeamDialog() { return RunAutoDialog(AutoDialogs[AutoDialogBeam]); }
int AutoTrussDialog() { return RunAutoDialog(AutoDialogs[AutoDialogTruss]); }
int AutoAiscBeamDialog() { return RunAutoDialog(AutoDialogs[AutoDialogAiscBeam]); }
int AutoBeamMenu() { return RunAutoLineMenu(AutoDialogs[AutoDialogBeam]); }
int AutoTrussMenu() { return RunAutoLineMenu(AutoDialogs[AutoDialogTruss]); }
int AutoAiscBeamMenu() { return RunAutoLineMenu(AutoDialogs[AutoDialogAiscBeam]); }

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

namespace {

// Adapts a function without parameters to the handler form with one int. The target is a template
// argument, so each one yields its own plain function pointer.
template <int (*F)()> int Menu(int) { return F(); }
int AutoStatusMenu(int) { return AutoStatusReport(); }
int ReadAutoMaterialId() { return AutoMaterialId; }
// Stores the number as given; applying the material is left to the next AUTO command.
int WriteAutoMaterialId(int id)
{
    AutoMaterialId = id;
    return 1;
}
float ReadAutoThickness() { return AutoThickness; }

} // namespace

// Connects this module to the shell and to the modules that call it through pointers. It must run
// before the first menu item or command that needs automatic modelling.
int RegisterAutoModelling()
{
    BindExecutorByName("ExecAuto", ExecAuto);
    BindKeywordExecutor("REMESH", ExecRemesh);
    BindKeywordExecutor("CAUTO", ExecCauto);
    BindMenuHandler("AutoPlaneStressDialog", Menu<AutoPlaneStressDialog>);
    BindMenuHandler("AutoPlaneStrainDialog", Menu<AutoPlaneStrainDialog>);
    BindMenuHandler("AutoAxisymmetricDialog", Menu<AutoAxisymmetricDialog>);
    BindMenuHandler("AutoShellDialog", Menu<AutoShellDialog>);
    BindMenuHandler("AutoSolidDialog", Menu<AutoSolidDialog>);
    BindMenuHandler("AutoPlane2DDialog", Menu<AutoPlane2DDialog>);
    BindMenuHandler("AutoShellSolidDialog", Menu<AutoShellSolidDialog>);
    BindMenuHandler("AutoBeamMenu", Menu<AutoBeamMenu>);
    BindMenuHandler("AutoTrussMenu", Menu<AutoTrussMenu>);
    BindMenuHandler("AutoAiscBeamMenu", Menu<AutoAiscBeamMenu>);
    BindMenuHandler("SaveAutoParameters", Menu<SaveAutoParameters>);
    BindMenuHandler("OpenAutoParameters", Menu<OpenAutoParameters>);
    BindMenuHandler("CancelAutoMeshMenu", Menu<CancelAutoMeshMenu>);
    // Gives the report code its fill function; until then AutoStatusReport answers with a message.
    AutoStatusFill = ListAutoStatus;
    BindMenuHandler("AutoStatusReport", AutoStatusMenu);
    GraphicsServices.RunAutoMesh = RunAutoMesh;
    // Geometry and history get the guarded deletion, not DeleteMesh itself, so that they remove a
    // mesh only in automatic mode.
    GeometryCommandServices.DeleteAutoMesh = DeleteAutoMesh;
    HistoryServices.DeleteMesh = DeleteAutoMesh;
    // The material code reads and writes the settings through these functions and needs no direct
    // access to the globals.
    MaterialServices.GetAutoMaterialId = ReadAutoMaterialId;
    MaterialServices.SetAutoMaterialId = WriteAutoMaterialId;
    MaterialServices.GetAutoThickness = ReadAutoThickness;
    return 1;
}
