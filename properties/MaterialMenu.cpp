// The MATERIAL and GPROP panels: registration, the interactive material flows, the library
// dialog, and the services of the automatic option; the registration of the property keywords.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/Settings.h"

// Connects the MATERIAL and GPROP menus and the property keywords to their handlers, and runs the
// interactive flows behind them. A defining flow goes from dialog or library row to
// AssignMaterialMenu, which collects the target, and then to the define step. The steps hand data
// on through globals such as DialogFieldTable, ListSelection, MaterialSource, CancelFlag and the
// pending entity fields, so their order matters. A flow that loads the library releases it before
// it returns. The automatic services skip entity picking and write group 1 directly.
char MaterialLibraryPath[MaterialLibraryPathSize];

namespace {

// A guard that shows the notice itself: on 1 the calling flow only has to return. It is asked
// before any menu or dialog opens.
int FemapRefuses()
{
    if (MaterialServices.FemapLinkMode() != 1) return 0;
    MaterialServices.FemapModeNotice();
    return 1;
}

void Hints(int a, int b, int c)
{
    ShowHint(a);
    ShowHint(b);
    ShowHint(c);
}

// The slot is not checked against the table, so callers must keep to valid slots; a long text is
// cut to DialogTextSize.
void SetField(int slot, int id, const char* text)
{
    DialogFieldTable[slot].ControlId = id;
    std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
}

// Slot 1 has control 100 and slot s from 2 on has control 100 + s, so 101 is not used here.
// Resetting all 24 keeps values of an earlier dialog from showing up.
void DefaultMaterialFields()
{
    SetField(1, 100, "Material Name");
    for (int slot = 2; slot <= 24; ++slot) SetField(slot, 100 + slot, "0.0");
}

// Constant i goes to slot 2 + i and control 102 + i, the same pairing as the defaults. Only the
// constants of the record's kind are written, so the fields must be reset first.
void OfferGroup(const MaterialRecord& r)
{
    SetField(1, 100, r.Name);
    const int n = r.MaterialKind == MaterialOrthotropic ? OrthotropicConstantCount
                                                        : IsotropicConstantCount;
    for (int i = 0; i < n; ++i) {
        char text[32];
        // %g keeps six significant digits: a stored 0.1234567 is offered as 0.123457.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(r.Constants[i]));
        SetField(2 + i, 102 + i, text);
    }
}

// The library list dialog with its title; 1 when a row was chosen with OK.
int RunLibraryDialog(const char* title)
{
    // The library must be loaded by now, since the callback fills the list from the table.
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "ListDlg_material");
    DialogCallback = FillMaterialList;
    // Starts at no row, so an OK without a choice is reported as 0.
    ListSelection = -1;
    RunMaterialDialog();
    // Taken back at once so that a later dialog does not call the library filler.
    DialogCallback = nullptr;
    // The cancel is used up here; left set, it could be taken for a cancel of the next dialog.
    if (CancelFlag) {
        CancelFlag = 0;
        ListSelection = -1;
        return 0;
    }
    // The range check lets callers index MaterialLibrary.Entries with ListSelection directly.
    return ListSelection >= 0 && ListSelection < MaterialLibrary.Count;
}

// Library services of the material dialog (valid while a flow has the library loaded).
int LibraryCount() { return MaterialLibrary.Entries ? MaterialLibrary.Count : 0; }
// The text belongs to the table and is gone after ReleaseMaterialLibrary, so a caller that needs
// it longer must copy it.
const char* LibraryName(int index)
{
    if (!MaterialLibrary.Entries || index < 0 || index >= MaterialLibrary.Count) return "";
    return MaterialLibrary.Entries[index].Name;
}
// The result of the look-up is not passed on: a missing property and a stored zero both give 0.
double LibraryValue(int index, const char* symbol, int unitSystem)
{
    float v = 0.0f;
    GetLibraryPropertyIn(&v, index, symbol, unitSystem);
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog preparation

int PrepareMaterialDialog(int kind)
{
    DefaultMaterialFields();
    // Offers the last group as a starting point only when it is of the same kind, because the two
    // kinds have different sets of constants. The upper bound keeps the index inside the table.
    if (MaterialCount > 0 && MaterialCount <= MaterialCapacity &&
        MaterialTable[MaterialCount - 1].MaterialKind == kind)
        OfferGroup(MaterialTable[MaterialCount - 1]);
    return 1;
}

// Group numbers start at 1, so group 3 is MaterialTable[2]. A number outside the table returns 0
// but has already reset the fields to their defaults.
int FillMaterialDialogFromGroup(int number)
{
    DefaultMaterialFields();
    if (number < 1 || number > MaterialCount) return 0;
    OfferGroup(MaterialTable[number - 1]);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Flows

int AssignMaterialMenu()
{
    // Forgets the entities of an earlier flow. The result of this function is left in
    // PendingEntityKind and PendingEntityCount; the return value only says whether to go on.
    PendingEntityCount = 0;
    CancelFlag = 0;
    if (!ChooseInMenu("M ASSIGN")) return 0;
    if (CurveCount == 0) {
        ShowMessage(147);
        return 0;
    }
    if (IsMenuItemPicked("M ASSIGN", "Quit")) return 0;
    struct Target {
        const char* Label;
        int Kind;
        int (*Pick)();
        int (*Info)(int);
    };
    // Built on each call, so it takes the pick and info functions that MaterialServices holds at
    // that moment.
    const Target targets[] = {
        {"Volume", AssignVolumes, MaterialServices.PickVolume, MaterialServices.VolumeInfo},
        {"Surface", AssignSurfaces, MaterialServices.PickSurface, MaterialServices.SurfaceInfo},
        {"Curve", AssignCurves, MaterialServices.PickCurve, MaterialServices.CurveInfo},
    };
    // The whole part counts as one pending entity and needs neither picking nor an MTGID command.
    if (IsMenuItemPicked("M ASSIGN", "Whole part")) {
        PendingEntityKind = AssignWholePart;
        PendingEntityCount = 1;
        MaterialServices.CaptureToBackBuffer();
        return 1;
    }
    for (const Target& t : targets) {
        if (!IsMenuItemPicked("M ASSIGN", t.Label)) continue;
        MaterialServices.RedrawBcLoads();
        if (t.Kind != AssignCurves) MaterialServices.DrawCurves();
        if (t.Kind == AssignSurfaces) ShowMessage(110);
        if (t.Kind == AssignCurves) {
            ShowStatus(1);
            ShowMessage(1);
        }
        PendingEntityKind = t.Kind;
        for (;;) {
            // A group lists at most MaterialEntitySlots entities.
            if (PendingEntityCount >= MaterialEntitySlots) {
                char text[96];
                std::snprintf(text, sizeof text, "At most %d entities can be picked for one group.",
                              MaterialEntitySlots);
                PrintMessage(text);
                break;
            }
            int e = t.Pick();
            // A negative number ends the picking. The function still returns 1 afterwards, even
            // when nothing was picked.
            if (e < 0) break;
            t.Info(e);
            char line[64];
            // The command carries the kind, the zero-based position and the entity: the first pick
            // has position 0. The count goes up only after the command succeeded, so a failed one
            // leaves no gap.
            std::snprintf(line, sizeof line, "MTGID,%d,%d,%d", t.Kind, PendingEntityCount, e);
            if (!RunCommand(line)) break;
            ++PendingEntityCount;
        }
        return 1;
    }
    MaterialServices.CaptureToBackBuffer();
    return 1;
}

// Runs type menu, dialog, assignment and define step in that order, and returns 0 without defining
// a group as soon as one is left or fails. The argument is unused and is there for the handler
// signature.
int DefineMaterialType(const char*)
{
    MaterialServices.ClearScreen();
    Hints(255, 254, 253);
    if (FemapRefuses()) return 0;
    if (!ChooseInMenu("M TYPE")) return 0;
    if (IsMenuItemPicked("M TYPE", "Quit")) return 0;
    const int iso = IsMenuItemPicked("M TYPE", "Isotropic");
    const int ortho = IsMenuItemPicked("M TYPE", "Orthotropic");
    if (!iso && !ortho) return 1;
    char text[96];
    if (ortho) {
        std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Orthotropic Material");
        std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_m3");
        // Must come after the type is known and before the dialog runs, since it fills the fields
        // the dialog starts from.
        PrepareMaterialDialog(MaterialOrthotropic);
        RunTwentyFourValueDialog();
        if (CancelFlag) {
            CancelFlag = 0;
            return 0;
        }
        if (!AssignMaterialMenu()) return 0;
        if (!DefineOrthotropicMaterial()) return 0;
        std::snprintf(text, sizeof text,
                      "The material group %d (orthotropic) is defined. Done. Success.",
                      MaterialCount);
        PrintMessage(text);
        return 1;
    }
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Isotropic Material");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_m2");
    PrepareMaterialDialog(MaterialIsotropic);
    RunElevenValueDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    if (!AssignMaterialMenu()) return 0;
    // Marks the constants as coming from the dialog, where SelectMaterial sets -1 for the library.
    // Clearing ListSelection as well makes sure no library row stays selected for the define step.
    MaterialSource = 1;
    ListSelection = -1;
    if (!DefineIsotropicMaterial()) return 0;
    std::snprintf(text, sizeof text, "The material group %d (isotropic) is defined. Done. Success.",
                  MaterialCount);
    PrintMessage(text);
    return 1;
}

// The choice is only a row number, so the library has to stay loaded until DefineIsotropicMaterial
// has run; each exit after the load releases it.
int SelectMaterial(const char*)
{
    MaterialServices.ClearScreen();
    Hints(252, 251, 250);
    if (FemapRefuses()) return 0;
    // System 5 lies outside the library's columns 0 to 4, so each look-up would give 0.
    if (UnitSystem == 5) {
        ui::ShowMessageBox(MainWindow, "User defined unit system",
                           "No material library for the user defined unit system.\nPlease Using "
                           "Define command to define it.",
                           ui::BoxOk, ui::IconInfo);
        return 0;
    }
    ListSelection = -1;
    if (!LoadMaterialLibrary()) return 0;
    if (!RunLibraryDialog("Select Material")) {
        ReleaseMaterialLibrary();
        return 0;
    }
    MaterialSource = -1;
    // Kept aside because ListSelection is shared and may change during the assignment; it is put
    // back just before the define step.
    const int chosen = ListSelection;
    if (!AssignMaterialMenu()) {
        ReleaseMaterialLibrary();
        return 0;
    }
    ListSelection = chosen;
    // The result is held so that the library is released on success and on failure alike.
    int ok = DefineIsotropicMaterial();
    ReleaseMaterialLibrary();
    if (!ok) return 0;
    char text[80];
    std::snprintf(text, sizeof text, "The material group %d is selected. Done. Success.",
                  MaterialCount);
    PrintMessage(text);
    return 1;
}

// The row only supplies a name. Removal goes by that name, so other blocks that bear it disappear
// too.
int RemoveLibraryMaterialItem(const char*)
{
    MaterialServices.ClearScreen();
    if (!LoadMaterialLibrary()) return 0;
    if (!RunLibraryDialog("Remove Material")) {
        ReleaseMaterialLibrary();
        return 0;
    }
    char name[LibraryNameSize];
    // Copied out first, because the release below frees the entry that holds it.
    std::snprintf(name, sizeof name, "%s", MaterialLibrary.Entries[ListSelection].Name);
    ReleaseMaterialLibrary();
    return RemoveLibraryMaterial(name);
}

int TemperatureCurveItem(const char*)
{
    MaterialServices.ClearScreen();
    Hints(264, 263, 262);
    if (FemapRefuses()) return 0;
    DefineTemperatureCurve();
    return 1;
}

// Replaces the whole library with a copy of material.org, so materials added since then are lost
// and removed ones return.
int RestoreMaterialLibrary(const char*)
{
    MaterialServices.ClearScreen();
    Hints(261, 260, 259);
    std::string original = os::FindFileNoCase(ProgramFolder, "material.org");
    std::string library = MaterialLibraryPath[0]
                              ? std::string(MaterialLibraryPath)
                              : os::JoinPath(ProgramFolder, "MATERIAL.LIB");
    // Looks up the real spelling, so that the rename replaces the existing file on a
    // case-sensitive system.
    std::size_t slash = library.find_last_of('/');
    if (slash != std::string::npos)
        library = os::FindFileNoCase(library.substr(0, slash), library.substr(slash + 1));
    // Through a scratch copy, so a failed copy leaves the library whole.
    std::string scratch = os::JoinPath(ProgramFolder, "save_material.lib");
    // The steps run from left to right and stop at the first failure, so the library is touched
    // only by the final rename, after a complete copy.
    if (!os::FileExists(original) || !os::CopyFile(original, scratch) ||
        !os::RenameFile(scratch, library)) {
        os::RemoveFile(scratch);
        PrintMessage("The material library cannot be restored: \"material.org\" is missing.");
        return 0;
    }
    PrintMessage("The material library is restored. Success.");
    return 1;
}

// With no group there is nothing to undo and no command is sent. Otherwise the work is done by the
// executor bound to MTUNDO.
int UndoMaterial(const char*)
{
    if (MaterialCount <= 0) return 0;
    RunCommand("MTUNDO");
    return 1;
}

int UndoGeomProp(const char*)
{
    if (GeomPropCount <= 0) return 0;
    RunCommand("GPUNDO");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Services of the automatic option

int LoadMaterialLibrary() { return ReadMaterialLibrary(); }

// Takes a number from 1 and reads the whole file for each call. Do not call it while a flow has
// the library loaded: reading replaces that table and the release here leaves none.
int GetLibraryMaterialName(int n, char* out, int outSize)
{
    if (!out || outSize <= 0) return 0;
    if (!LoadMaterialLibrary()) return 0;
    if (n < 1 || n > MaterialLibrary.Count) {
        ReleaseMaterialLibrary();
        return 0;
    }
    // A side effect for the caller: the row of this material stays selected.
    ListSelection = n - 1;
    std::snprintf(out, static_cast<std::size_t>(outSize), "%s", MaterialLibrary.Entries[n - 1].Name);
    ReleaseMaterialLibrary();
    return 1;
}

// Stores the choice as a number from 1, so row 0 becomes 1; ApplyAutoMaterial subtracts it again.
// After a cancel the earlier number stays.
int ChooseAutoMaterial()
{
    ListSelection = -1;
    if (!LoadMaterialLibrary()) return 0;
    int result = 0;
    if (RunLibraryDialog("Select Material")) {
        MaterialServices.SetAutoMaterialId(ListSelection + 1);
        result = 1;
    }
    ReleaseMaterialLibrary();
    return result;
}

// Reduces the material table to one isotropic group for the whole part. The library and the number
// are checked before anything is changed, so a refusal leaves the present groups alone.
int ApplyAutoMaterial()
{
    if (AutoMeshMode == 0) return 0;
    if (!LoadMaterialLibrary()) return 0;
    const int id = MaterialServices.GetAutoMaterialId();
    // The number is a position in the file. AppendLibraryMaterial writes at the front, so after an
    // addition number 3 stands for what was number 2.
    if (id < 1 || id > MaterialLibrary.Count) {
        ReleaseMaterialLibrary();
        return 0;
    }
    // The table is emptied: references beyond the new group 1 would point at nothing.
    ClearMaterialRefs(-1, 1);
    for (int g = 1; g < MaterialCount && g < MaterialCapacity; ++g)
        std::memset(&MaterialTable[g], 0, sizeof(MaterialRecord));
    // Reset only now, because the loop above still needs the old count as its bound.
    MaterialCount = 0;
    MaterialRecord& r = MaterialTable[0];
    const char* name = MaterialLibrary.Entries[id - 1].Name;   // at most 103 characters
    std::size_t len = strnlen(name, sizeof r.Name - 1);
    std::memcpy(r.Name, name, len);
    r.Name[len] = '\0';
    BlanksToUnderscores(r.Name);
    r.AssignmentType = AssignWholePart;
    r.MaterialKind = MaterialIsotropic;
    // The order is that of Constants, and the spelling must match the property names in the
    // library exactly.
    static const char* const Names[10] = {"EX", "NUXY", "ALPX", "DENS", "KX",
                                          "C(Cp)", "KE", "KS", "ETAN", "YDS"};
    // A property the entry lacks sets its constant to 0, so no value of the former group 1
    // survives in these ten.
    for (int i = 0; i < 10; ++i) GetLibraryProperty(&r.Constants[i], id - 1, Names[i]);
    MaterialCount = 1;
    ReleaseMaterialLibrary();
    return 1;
}

// The counterpart for geometry: one shell group for the whole part, with the automatic thickness
// as its single value. No file is involved, so only AutoMeshMode 0 refuses.
int ApplyAutoGeomProp()
{
    if (AutoMeshMode == 0) return 0;
    ClearGeomPropRefs(-1, 1);
    for (int g = 1; g < GeomPropCount && g < GeomPropCapacity; ++g)
        std::memset(&GeomPropTable[g], 0, sizeof(GeomPropRecord));
    GeomPropCount = 0;
    GeomPropRecord& r = GeomPropTable[0];
    r.AssignmentType = AssignWholePart;
    r.ElementKind = GeomPropShell;
    r.ValueCount = 1;
    r.Layout = GeomPropPlainLayout;
    r.LayerCount = 1;
    r.LayerIndex = 0;
    r.Shape = 1;
    r.Values[0] = MaterialServices.GetAutoThickness();
    GeomPropCount = 1;
    return 1;
}

// Lists the numbers, from 1, of groups with at least two conductivity pairs. It stops at max, so a
// result equal to max may mean there are more; a null table or output gives 0.
int TemperatureCurveGroups(int* out, int max)
{
    int n = 0;
    for (int i = 0; MaterialTable && out && i < MaterialCount && n < max; ++i)
        if (MaterialTable[i].ConductivityPairs > 1) out[n++] = i + 1;
    return n;
}

// Does more than show hints: it also opens the temperature curve plot, and the PlotCurve item
// relies on that.
int ShowPropertyHints()
{
    MaterialServices.ClearScreen();
    Hints(267, 266, 265);
    MaterialServices.PlotTemperatureCurveDialog();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

int MaterialListItem(const char*)
{
    MaterialServices.ShowListReport(201);
    PrintMessage("The meterial properties listed. Done. Success.");
    return 1;
}
int GeomPropListItem(const char*)
{
    MaterialServices.ShowListReport(202);
    PrintMessage("The geometry properties listed. Done. Success.");
    return 1;
}
// Returns 0 where the list handlers return 1, whatever the plot menu did.
int MaterialPlotItem(const char*)
{
    MaterialServices.GeoPlotMenu();
    return 0;
}
// These one-line handlers fit the services to the handler signature. They look the service up when
// the item is picked, so one that is set after registration still takes effect.
int KeepViewItem(const char*) { return MaterialServices.KeepView(); }
int ClearItem(const char*) { return MaterialServices.ClearElementDisplay(); }
int QuitItem(const char*) { return 0; }
int TemperatureCurveListItem(const char*)
{
    MaterialServices.ShowListReport(212);
    return 1;
}
int PlotTemperatureCurveItem(const char*) { return ShowPropertyHints(); }
int ReferenceSurfaceItem(const char*) { return MaterialServices.SetReferenceSurface(); }
int ReferenceCurveItem(const char*) { return MaterialServices.SetReferenceCurve(); }
int ThicknessItemHandler(const char*) { return MaterialServices.ThicknessItem(); }
int TrussAreaItemHandler(const char*) { return MaterialServices.TrussAreaItem(); }
int BeamSectionItemHandler(const char*) { return MaterialServices.BeamSectionItem(); }
int CompositeItemHandler(const char*) { return MaterialServices.CompositeItem(); }

// Menu and Item together are the key under which the handler is registered.
struct PanelEntry {
    const char* Menu;
    const char* Item;
    MenuActionHandler Handler;
};

// The GPROP panel shares the handlers for Plot, Clear, View, Quit and the two reference items with
// MATERIAL, so a change to one of them shows in both.
const PanelEntry PanelEntries[] = {
    {"MATERIAL", "Define", DefineMaterialType},
    {"MATERIAL", "Select", SelectMaterial},
    {"MATERIAL", "Remove", RemoveLibraryMaterialItem},
    {"MATERIAL", "List", MaterialListItem},
    {"MATERIAL", "Modify", ModifyMaterial},
    {"MATERIAL", "Plot", MaterialPlotItem},
    {"MATERIAL", "Delete", RemoveMaterialAssignment},
    {"MATERIAL", "View", KeepViewItem},
    {"MATERIAL", "Purge", MaterialPurgeItem},
    {"MATERIAL", "Clear", ClearItem},
    {"MATERIAL", "Quit", QuitItem},
    {"MATERIAL", "TempCurve", TemperatureCurveItem},
    {"MATERIAL", "ListCurve", TemperatureCurveListItem},
    {"MATERIAL", "PlotCurve", PlotTemperatureCurveItem},
    {"MATERIAL", "Restore Library", RestoreMaterialLibrary},
    {"MATERIAL", "Undo", UndoMaterial},
    {"MATERIAL", "SetReferenceSurface", ReferenceSurfaceItem},
    {"MATERIAL", "SetReferenceCurve", ReferenceCurveItem},
    {"GPROP", "Thickness", ThicknessItemHandler},
    {"GPROP", "Truss Area", TrussAreaItemHandler},
    {"GPROP", "Beam Section", BeamSectionItemHandler},
    {"GPROP", "Composite", CompositeItemHandler},
    {"GPROP", "List", GeomPropListItem},
    {"GPROP", "Purge", GeomPropPurgeItem},
    {"GPROP", "Plot", MaterialPlotItem},
    {"GPROP", "Clear", ClearItem},
    {"GPROP", "View", KeepViewItem},
    {"GPROP", "Quit", QuitItem},
    {"GPROP", "Undo", UndoGeomProp},
    {"GPROP", "SetReferenceSurface", ReferenceSurfaceItem},
    {"GPROP", "SetReferenceCurve", ReferenceCurveItem},
};

}  // namespace

// Sets the library path as well as the items. LanguageVariant is read at this moment, so after a
// language change the path follows only when this runs again.
int BuildMaterialMenu()
{
    for (const PanelEntry& e : PanelEntries) RegisterMenuAction(e.Menu, e.Item, e.Handler);
    std::snprintf(MaterialLibraryPath, sizeof MaterialLibraryPath, "%s/%s", ProgramFolder,
                  LanguageVariant == 1 ? "MATER2.LIB" : "MATERIAL.LIB");
    return 1;
}

int RegisterMaterialActions()
{
    // The flows above send MTGID, MTUNDO and GPUNDO through RunCommand, so these keywords must be
    // bound here for picking and undo to work.
    static const struct {
        const char* Keyword;
        CommandExecutor Executor;
    } executors[] = {
        {"MTGID", ExecMtgid},       {"MPROP", ExecMprop},       {"CMPROP", ExecCmprop},
        {"MMPROP", ExecMmprop},     {"MCMPROP", ExecMcmprop},   {"MC1PROP", ExecMc1prop},
        {"MC2PROP", ExecMc2prop},   {"MC3PROP", ExecMc3prop},   {"MC4PROP", ExecMc4prop},
        {"MMC1PROP", ExecMmc1prop}, {"MMC2PROP", ExecMmc2prop}, {"MMC3PROP", ExecMmc3prop},
        {"MMC4PROP", ExecMmc4prop}, {"TKCURVE", ExecTkcurve},   {"TCCURVE", ExecTccurve},
        {"DMPROP", ExecDmprop},     {"MTUNDO", ExecMtundo},     {"GPUNDO", ExecGpundo},
        {"MPURGE", PurgeMaterials}, {"GPURGE", PurgeGeomProps}, {"GPLANE", ExecGplane},
        {"GSHELL", ExecGshell},     {"CGSHELL", ExecCgshell},   {"MASS", ExecMass},
        {"GTRUSS", ExecGtruss},     {"GBEAM", ExecGbeam},       {"DGPLANE", ExecDgplane},
        {"DGSHELL", ExecDgshell},   {"DGTRUSS", ExecDgtruss},   {"DGBEAM", ExecDgbeam},
    };
    for (const auto& x : executors) BindKeywordExecutor(x.Keyword, x.Executor);
    RegisterBeamSectionActions();
    // Bound by name and not called here: the panel items and the library path appear only once the
    // registrar runs.
    BindMenuRegistrar("BuildMaterialMenu", BuildMaterialMenu);
    // The dialog reaches the library through these three functions. With nothing loaded they give
    // 0, an empty name and 0, so it need not test for a table.
    DialogServices.MaterialCount = LibraryCount;
    DialogServices.MaterialName = LibraryName;
    DialogServices.MaterialValue = LibraryValue;
    return 1;
}
