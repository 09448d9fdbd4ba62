// Plotting the boundary conditions and loads, the redraw of what is shown, the clear handlers,
// INIUNDO and the top/bottom choice of a shell surface.
#include "properties/BcPlot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/ControlRecord.h"
#include "graphics/BcSymbols.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshDisplay.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/MaterialServices.h"
#include "graphics/GraphicsServices.h"
#include "graphics/ViewControl.h"
#include "shell/Dispatcher.h"
#include "properties/BcStore.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

// Draws the symbols of boundary conditions, loads and initial conditions, and takes them off the
// screen again. The plot routines store the requested kind in BcPlotKind, select the window and
// draw matching entries of BcLoadTable and, while InputFileMode is 2, of QelLoadTable. Panel
// handlers turn marked menu items into such a kind, and the clear handlers reset Shown flags
// before redrawing what stays. Those flags are the shared state: RedrawBcLoads rebuilds the
// picture from them alone. RegisterBcPlotActions connects all this to the panels, the keywords and
// the service tables of other areas.
int32_t& BcPlotKind = ProjectState.BcDisplay;
int32_t& AreaIdCounter = ProjectState.AreaLoadGroupCount;

namespace {

// An unset slot counts as link mode off, so the plots then skip the imported loads.
int Femap() { return BcServices.FemapLinkMode ? BcServices.FemapLinkMode() : 0; }

int DrawRecord(int i) { return BcServices.DrawBcLoad ? BcServices.DrawBcLoad(i) : 0; }
int DrawInitial(int i)
{
    return BcServices.DrawInitialCondition ? BcServices.DrawInitialCondition(i) : 0;
}

// The && reduces the menu's answer to 1 or 0, and an unset slot behaves like a menu that was quit.
int Choose(const char* title) { return BcServices.ChooseInMenu && BcServices.ChooseInMenu(title); }
int Picked(const char* title, const char* label)
{
    return BcServices.IsMenuItemPicked && BcServices.IsMenuItemPicked(title, label);
}

template <int N>
int InList(int kind, const uint8_t (&kinds)[N])
{
    for (uint8_t k : kinds)
        if (k == kind) return 1;
    return 0;
}

// The records of the listed kinds that match `kind` (99 every kind of the list), in index
// order; each record's kind is tested against the list in the list's order.
template <int N>
void DrawKinds(int kind, const uint8_t (&kinds)[N])
{
    // The table pointer is part of the loop condition, so a store that is not allocated simply
    // draws nothing.
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const int k = BcLoadTable[i].Kind;
        for (uint8_t listed : kinds)
            if (k == listed && (kind == BcKindAll || kind == listed)) {
                // One drawing per record is enough; the break ends the search through the list,
                // not the walk over the table.
                DrawRecord(i);
                break;
            }
    }
}

// The entries of the second table (InputFileMode 2) of the listed kinds that match `kind`.
template <int N>
void DrawSecondTable(int kind, const uint8_t (&kinds)[N], int anyKind)
{
    if (InputFileMode != 2 || !QelLoadTable) return;
    for (int32_t i = 0; i < QelLoadCount; ++i) {
        const int k = QelLoadTable[i].Kind;
        // A non-zero anyKind drops the comparison with the requested kind, so membership of the
        // list alone decides.
        if (InList(k, kinds) && (anyKind || kind == BcKindAll || kind == k)) DrawBcLoad2(i, 0);
    }
}

constexpr uint8_t StructuralKinds[] = {BcKindForce, BcKindPressure, BcKindVaryingPressure,
                                       BcKindStructuralTemperature};
// Varying pressure is absent here, so a plot of kind 23 draws records of BcLoadTable only.
constexpr uint8_t StructuralSecond[] = {BcKindForce, BcKindPressure, BcKindStructuralTemperature};
constexpr uint8_t ThermalKinds[] = {9, 10, 11, 12, 13, 14};
constexpr uint8_t SeepageKinds[] = {15, 17, 18, 16};
constexpr uint8_t ElectricKinds[] = {19, 20, 22, 21};
constexpr uint8_t ConstraintKind[] = {BcKindConstraint};
constexpr uint8_t MultiConstraintKind[] = {BcKindMultipleConstraint};
constexpr uint8_t DynamicKind[] = {BcKindDynamicDisplacement};

// A physics menu: the last marked kind item, or BcPlotKind as it was.
struct KindItem {
    const char* Label;
    int Kind;
};

// The last marked item in table order wins: with "Force" and "Pressure" both marked the result is
// 5. With nothing marked the kind of the previous plot stays, even one from another physics, in
// which case a kind outside the new list draws nothing.
int MarkedKind(const char* title, const KindItem* items, int n)
{
    int kind = BcPlotKind;
    for (int i = 0; i < n; ++i)
        if (Picked(title, items[i].Label)) kind = items[i].Kind;
    return kind;
}

// Quitting the menu returns before BcPlotKind is touched. The plot routine receives the kind by
// value and stores it again itself.
int PhysicsMenu(const char* title, const KindItem* items, int n, int (*plot)(int, int))
{
    if (!Choose(title)) return 0;
    BcPlotKind = MarkedKind(title, items, n);
    plot(CurrentWindowIndex, BcPlotKind);
    LoadSymbolSize = 18.0f;
    return 1;
}

const KindItem LbcItems[] = {{"Force", 4}, {"Pressure", 5}, {"Varying Pressure", 23},
                             {"Temperature", 6}, {"All", 99}};
const KindItem TbcItems[] = {{"Temperature", 9},  {"Convection", 10}, {"Radiation", 11},
                             {"Nodal heat", 12},  {"Heat Flow", 13},  {"Heat generation", 14},
                             {"All", 99}};
const KindItem SbcItems[] = {{"Head", 15}, {"Nodal flow", 16}, {"Recharge", 17},
                             {"Flow generation", 18}, {"All", 99}};
const KindItem EbcItems[] = {{"Voltage", 19}, {"Nodal current", 20}, {"Current", 21},
                             {"Current Generation", 22}, {"All", 99}};
// Expands to two arguments, the array and its length, so it works only on a real array and not on
// a pointer.
#define ITEMS(a) a, static_cast<int>(sizeof a / sizeof a[0])

// The loads of one load case, asked for by number.
int PlotLoadCase()
{
    int lc = 1;
    // The list kind applies to this one prompt. It goes back to 0 before the result is tested, so
    // a cancelled prompt does not leave it set for the next one.
    PromptListKind = 1011;
    const int ok = PromptInt(&lc, 1, " Load case number");
    PromptListKind = 0;
    if (!ok) return 0;
    DrawLoadCaseLoads(lc);
    return 1;
}

// Window preparation of the clears: the cleared window with its mesh.
void ClearAndRedrawMesh()
{
    ClearGraphicsWindow(CurrentWindowIndex);
    RedrawMeshInWindow(CurrentWindowIndex);
}

// Shown flags of the given kinds to 0; the other shown records are drawn again.
template <int N>
int ClearKinds(const uint8_t (&kinds)[N], int passSkipped)
{
    // Clearing wipes the symbols of every kind, which is why the records that stay shown have to
    // be drawn again below.
    ClearAndRedrawMesh();
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        BcLoadRecord& r = BcLoadTable[i];
        // With passSkipped set, a record marked BcRecordSkipped is left out entirely: its flag
        // keeps its value and its symbol is not redrawn.
        if (passSkipped && r.Reserved == BcRecordSkipped) continue;
        // A record of the cleared kinds never reaches the else branch, so its symbol stays off the
        // fresh picture.
        if (InList(r.Kind, kinds)) r.Shown = 0;
        else if (r.Shown == 1) DrawRecord(i);
    }
    return 1;
}

// The services of other areas: the menu bar's Display items (kind 0 there means every kind).
int AllWhenZero(int kind) { return kind == 0 ? BcKindAll : kind; }
int DisplayConstraints() { return PlotConstraints(nullptr); }
int DisplayDynamicLoads() { return PlotDynamicLoads(nullptr); }
// The menu bar passes 0 for everything while the plot routines expect 99, so 0 becomes 99 and, for
// example, 5 goes through unchanged.
int DisplayStructural(int kind) { return PlotStructuralLoads(CurrentWindowIndex, AllWhenZero(kind)); }
int DisplayThermal(int kind) { return PlotThermalBcs(CurrentWindowIndex, AllWhenZero(kind)); }
int DisplaySeepage(int kind) { return PlotSeepageBcs(CurrentWindowIndex, AllWhenZero(kind)); }
int DisplayElectric(int kind) { return PlotElectricBcs(CurrentWindowIndex, AllWhenZero(kind)); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Plot routines

int PlotStructuralLoads(int window, int kind)
{
    BcPlotKind = kind;
    // The imported loads are drawn without regard to `kind`, and before the window is selected for
    // the records.
    if (Femap() == 1) DrawImportedBcLoads();
    SelectGraphicsWindow(window);
    DrawKinds(kind, StructuralKinds);
    DrawSecondTable(kind, StructuralSecond, 0);
    LoadSymbolSize = 18.0f;
    return 1;
}

int PlotThermalBcs(int window, int kind)
{
    BcPlotKind = kind;
    SelectGraphicsWindow(window);
    DrawKinds(kind, ThermalKinds);
    DrawSecondTable(kind, ThermalKinds, 0);
    return 1;
}

int PlotSeepageBcs(int window, int kind)
{
    BcPlotKind = kind;
    // The surfaces come first so that the symbols lie over them. Selecting the window afterwards
    // makes sure the symbols go to `window`, whatever the surface drawing left selected.
    DrawSurfacesOrWireFrame(window);
    SelectGraphicsWindow(window);
    DrawKinds(kind, SeepageKinds);
    DrawSecondTable(kind, SeepageKinds, 0);
    return 1;
}

int PlotElectricBcs(int window, int kind)
{
    BcPlotKind = kind;
    DrawSurfacesOrWireFrame(window);
    SelectGraphicsWindow(window);
    DrawKinds(kind, ElectricKinds);
    DrawSecondTable(kind, ElectricKinds, 0);
    return 1;
}

int PlotConstraintKinds(int window, int kind)
{
    BcPlotKind = kind;
    SelectGraphicsWindow(window);
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const int k = BcLoadTable[i].Kind;
        // Kind 1 takes the single constraints, 2 the multiple ones and 99 both; another value
        // draws nothing from this table.
        if ((k == BcKindConstraint && (kind == 1 || kind == BcKindAll))
            || (k == BcKindMultipleConstraint && (kind == 2 || kind == BcKindAll)))
            DrawRecord(i);
    }
    // The last argument is 1, so the constraints of the second table are drawn whatever `kind` is,
    // also for a plot of multiple constraints.
    DrawSecondTable(kind, ConstraintKind, 1);
    return 1;
}

int PlotDynamicKind(int window, int kind)
{
    BcPlotKind = kind;
    SelectGraphicsWindow(window);
    // The test on `kind` is made here once; DrawKinds then gets 99 because its list holds a single
    // kind.
    if (kind == BcKindDynamicDisplacement || kind == BcKindAll) DrawKinds(BcKindAll, DynamicKind);
    DrawSecondTable(kind, DynamicKind, 1);
    return 1;
}

int RedrawBcLoads()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    // An underlay mode of 7 with elements present brings the mesh back; the same mode with
    // ElementCount 0 falls through to the surfaces.
    if (BcUnderlayMode >= 4 && BcUnderlayMode <= 10 && ElementCount > 0) {
        // The symbols were drawn over a mesh display: the mesh comes back under them.
        ViewContentMode = BcUnderlayMode;
        // The mesh is drawn according to ViewContentMode, so the underlay mode must be in place
        // during this call. The mode becomes 2 again right after it, and the window is selected
        // anew for the symbols.
        ApplyMeshPlotMode();
        ViewContentMode = 2;
        SelectGraphicsWindow(CurrentWindowIndex);
    } else {
        DrawSurfacesOrWireFrame(CurrentWindowIndex);
    }
    // The flags decide here, not BcPlotKind, so symbols from several earlier plots come back
    // together.
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i)
        if (BcLoadTable[i].Shown) DrawRecord(i);
    for (int32_t i = 0; InitialConditionTable && i < InitialConditionCount; ++i)
        if (InitialConditionTable[i].Shown) DrawInitial(i);
    DrawGridAxes(CurrentWindowIndex);
    return 1;
}

// Only the flags change; the symbols stay on the screen until something redraws it. The flags of
// the initial conditions are not touched.
int ClearAllBcShownFlags()
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) BcLoadTable[i].Shown = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Panel handlers

int PlotConstraints(const char*)
{
    // In link mode the node constraints are drawn in addition to the records, not instead of them.
    if (Femap() == 1) DrawNodeConstraints();
    PlotConstraintKinds(CurrentWindowIndex, BcKindConstraint);
    LoadSymbolSize = 18.0f;
    return 1;
}

int PlotMultiConstraints(const char*)
{
    PlotConstraintKinds(CurrentWindowIndex, BcKindMultipleConstraint);
    LoadSymbolSize = 18.0f;
    return 1;
}

int PlotDynamicLoads(const char*)
{
    if (Femap() == 1) DrawNodeConstraints();
    PlotDynamicKind(CurrentWindowIndex, BcKindDynamicDisplacement);
    return 1;
}

int PlotStructuralLoadsMenu(const char*)
{
    const char* title = "LBC PLOT";
    if (!Choose(title)) return 0;
    // The kind is stored before the other items are looked at, so a kind marked together with
    // "Load_case" is remembered for later although this call does not plot it.
    BcPlotKind = MarkedKind(title, ITEMS(LbcItems));
    // The items are tested in a fixed order and the first marked one ends the handler: load case,
    // time curve, spectrum curve, then "Quit". The result of the number prompt is dropped, so
    // cancelling it still returns 1.
    if (Picked(title, "Load_case")) {
        PlotLoadCase();
        return 1;
    }
    if (Picked(title, "Time Curve")) {
        // The curve command belongs to the menu bar's table; while its slot is unset the user gets
        // message 249.
        if (MenuBarServices.PlotTimeCurveCommand) MenuBarServices.PlotTimeCurveCommand();
        else ShowMessage(249);
        return 1;
    }
    if (Picked(title, "Spectrum_curve")) {
        if (MenuBarServices.PlotSpectrumCurveCommand) MenuBarServices.PlotSpectrumCurveCommand();
        else ShowMessage(249);
        return 1;
    }
    if (Picked(title, "Quit")) return 1;
    PlotStructuralLoads(CurrentWindowIndex, BcPlotKind);
    LoadSymbolSize = 18.0f;
    return 1;
}

int PlotThermalBcsMenu(const char*) { return PhysicsMenu("TBC PLOT", ITEMS(TbcItems), PlotThermalBcs); }
int PlotSeepageBcsMenu(const char*) { return PhysicsMenu("SBC PLOT", ITEMS(SbcItems), PlotSeepageBcs); }
int PlotElectricBcsMenu(const char*)
{
    return PhysicsMenu("EBC PLOT", ITEMS(EbcItems), PlotElectricBcs);
}

int PlotInitialConditionsMenu(const char*)
{
    const char* title = "INIT PLOT";
    if (!Choose(title)) return 0;
    static const KindItem items[] = {{"Displacement", InitialKindDisplacement},
                                     {"Velocity", InitialKindVelocity},
                                     {"Acceleration", InitialKindAcceleration},
                                     {"Temperature", InitialKindTemperature},
                                     {"All", 0}};
    // Unlike MarkedKind, every marked item makes its own pass over the table, so "Displacement"
    // and "Velocity" can be drawn together. Kind 0, not 99, stands for all entries in this list.
    for (const KindItem& it : items) {
        if (!Picked(title, it.Label)) continue;
        for (int32_t i = 0; InitialConditionTable && i < InitialConditionCount; ++i)
            if (it.Kind == 0 || InitialConditionTable[i].Kind == it.Kind) DrawInitial(i);
    }
    return 1;
}

// The three constraint and dynamic clears pass over skipped records, while the load and physics
// clears below treat them like the others.
int ClearShownConstraints(const char*) { return ClearKinds(ConstraintKind, 1); }
int ClearShownMultiConstraints(const char*) { return ClearKinds(MultiConstraintKind, 1); }
int ClearShownDynamicLoads(const char*) { return ClearKinds(DynamicKind, 1); }
int ClearShownStructuralLoads(const char*) { return ClearKinds(StructuralKinds, 0); }
int ClearShownThermalBcs(const char*) { return ClearKinds(ThermalKinds, 0); }
int ClearShownSeepageBcs(const char*)
{
    // The order differs from SeepageKinds without effect, since InList only asks for membership.
    static constexpr uint8_t kinds[] = {15, 16, 17, 18};
    return ClearKinds(kinds, 0);
}
int ClearShownElectricBcs(const char*)
{
    static constexpr uint8_t kinds[] = {19, 20, 21, 22};
    return ClearKinds(kinds, 0);
}

// Flags of BcLoadTable are neither read nor changed here and only the mesh is redrawn, so shown
// loads return with the next RedrawBcLoads.
int ClearShownInitialConditions(const char*)
{
    ClearGraphicsWindow(CurrentWindowIndex);
    for (int32_t i = 0; InitialConditionTable && i < InitialConditionCount; ++i)
        InitialConditionTable[i].Shown = 0;
    RedrawMeshInWindow(CurrentWindowIndex);
    return 1;
}

int ExecCnstclr() { return ClearShownConstraints(nullptr); }
int ExecLoadclr() { return ClearShownStructuralLoads(nullptr); }

int ExecIniundo()
{
    if (!InitialConditionTable || InitialConditionCount <= 0) return 0;
    // The entity type has to be read before the next statement blanks the record.
    const int removedType = InitialConditionTable[InitialConditionCount - 1].EntityType;
    InitialConditionTable[InitialConditionCount - 1] = InitialConditionRecord{};
    --InitialConditionCount;
    // This wipes the window and resets every remaining flag. The loop below then draws all entries
    // left, including those not shown before: of three entries, the last is removed and entries 0
    // and 1 are drawn.
    ClearShownInitialConditions(nullptr);
    if (InitialConditionCount > 0) {
        if (removedType == BcEntityNode) RedrawMesh();
        for (int32_t i = 0; i < InitialConditionCount; ++i) DrawInitial(i);
    }
    return 1;
}

int UndoInitialCondition(const char*)
{
    if (!InitialConditionTable || InitialConditionCount <= 0) return 0;
    // The undo goes through the command line, where the keyword leads to ExecIniundo. The count is
    // tested beforehand so that no command is issued for an empty table.
    RunCommand("INIUNDO");
    return 1;
}

int TopBottomDialog(int surface, int* side)
{
    // Set before the first return, so the caller finds 0 on each path that does not reach a
    // choice, including a cancelled dialog.
    if (side) *side = 0;
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return 1;
    // The surface's mesh setting is an index into ElementGroupTable and is range checked before
    // use. A surface without a valid group returns 1 with side 0, as if no choice were needed.
    const int32_t group = SurfaceTable[surface].MeshSetting;
    if (!ElementGroupTable || group < 0 || group >= ElementGroupCount
        || ElementGroupTable[group].CommandMarker != 4)
        return 1;
    ResetDialogFields();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Top/Bottom");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_TOP_BOTTOM");
    // Fields 0 and 1 stand for controls 102 and 103, and both start with "0".
    for (int f = 0; f < 2; ++f) {
        DialogFieldTable[f].ControlId = 102 + f;
        std::snprintf(DialogFieldTable[f].DefaultText, sizeof DialogFieldTable[f].DefaultText, "0");
    }
    RunTopBottomDialog();
    if (CancelFlag) {
        // The flag is shared, so it is reset here; left set, it could be taken for a cancel of a
        // later dialog.
        CancelFlag = 0;
        return 0;
    }
    // The dialog reports the chosen radio button in field 6.
    const int chosen = std::atoi(DialogFieldTable[6].ResultText);
    // A result of "102" gives 5 and "103" gives 4; other text, such as an empty result that atoi
    // reads as 0, gives side 0.
    if (side) *side = chosen == 102 ? 5 : chosen == 103 ? 4 : 0;
    return 1;
}

// Declared here because BcPlot.h does not carry it; RegisterBcPlotActions is its caller.
int RegisterBcDeleteActions();

int RegisterBcPlotActions()
{
    // The names are the keys by which the menu items find their handlers, so each must match the
    // spelling used by BcMenus exactly.
    static const struct {
        const char* Name;
        BcMenuHandler Handler;
    } handlers[] = {
        {"PlotConstraints", PlotConstraints},
        {"PlotMultiConstraints", PlotMultiConstraints},
        {"PlotDynamicLoads", PlotDynamicLoads},
        {"PlotStructuralLoadsMenu", PlotStructuralLoadsMenu},
        {"PlotThermalBcsMenu", PlotThermalBcsMenu},
        {"PlotSeepageBcsMenu", PlotSeepageBcsMenu},
        {"PlotElectricBcsMenu", PlotElectricBcsMenu},
        {"PlotInitialConditionsMenu", PlotInitialConditionsMenu},
        {"ClearShownConstraints", ClearShownConstraints},
        {"ClearShownMultiConstraints", ClearShownMultiConstraints},
        {"ClearShownDynamicLoads", ClearShownDynamicLoads},
        {"ClearShownStructuralLoads", ClearShownStructuralLoads},
        {"ClearShownThermalBcs", ClearShownThermalBcs},
        {"ClearShownSeepageBcs", ClearShownSeepageBcs},
        {"ClearShownElectricBcs", ClearShownElectricBcs},
        {"ClearShownInitialConditions", ClearShownInitialConditions},
        {"UndoInitialCondition", UndoInitialCondition},
        {"DeleteStructuralLoadsMenu", DeleteStructuralLoadsMenu},
        {"DeleteThermalBcsMenu", DeleteThermalBcsMenu},
        {"DeleteSeepageBcsMenu", DeleteSeepageBcsMenu},
        {"DeleteElectricBcsMenu", DeleteElectricBcsMenu},
        {"DeleteConstraintsMenu", DeleteConstraintsMenu},
        {"DeleteDynamicLoadsMenu", DeleteDynamicLoadsMenu},
        {"DeleteMultiConstraintsMenu", DeleteMultiConstraintsMenu},
    };
    // The result is not looked at: a name that no item uses returns 0 and goes unnoticed.
    for (const auto& h : handlers) BindBcLoadMenuHandler(h.Name, h.Handler);
    BindKeywordExecutor("CNSTCLR", ExecCnstclr);
    BindKeywordExecutor("LOADCLR", ExecLoadclr);
    BindKeywordExecutor("INIUNDO", ExecIniundo);
    RegisterBcDeleteActions();

    // Three service tables receive the same redraw, so properties, material and graphics code all
    // restore the picture in the same way.
    BcServices.RedrawBcLoads = RedrawBcLoads;
    MaterialServices.RedrawBcLoads = RedrawBcLoads;
    GraphicsServices.RedrawBcLoads = RedrawBcLoads;
    GraphicsServices.ClearBcLoadShown = ClearAllBcShownFlags;
    // The menu bar gets the Display wrappers because its slots take no label and use 0 for every
    // kind.
    MenuBarServices.PlotConstraints = DisplayConstraints;
    MenuBarServices.PlotStructuralLoads = DisplayStructural;
    MenuBarServices.PlotThermalBcs = DisplayThermal;
    MenuBarServices.PlotSeepageBcs = DisplaySeepage;
    MenuBarServices.PlotElectricBcs = DisplayElectric;
    MenuBarServices.PlotDynamicLoads = DisplayDynamicLoads;
    return 1;
}
