// The BC/Load branch of the PROCESS panels, the OPTIONS menu and the shared prompts.
#include "properties/BcMenus.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/ui.h"
#include "properties/LoadCases.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

namespace {

// The report's result is passed back, and 0 is returned when the ShowListReport service has not
// been set, so a List item chosen without it does nothing.
int ShowReport(int id) { return BcServices.ShowListReport ? BcServices.ShowListReport(id) : 0; }

// The result of ShowReport is dropped on purpose of a uniform return: a List item reports 0 to its
// menu whether or not the report opened.
int ListReport(int id)
{
    ShowReport(id);
    return 0;
}

// The List items open their report and return 0; only the load list first lets one waiting
// paint message through, so the window is whole before the list covers it.
int ListStructuralLoads(const char*)
{
    // The paint message has to go through before ShowReport is called; in the other order the list
    // would already cover the unpainted part of the window.
    if (BcServices.DispatchPaintMessage) BcServices.DispatchPaintMessage();
    ShowReport(203);
    return 0;
}
// These wrappers differ only in the report number they pass. The unnamed parameter receives the
// item's label and is ignored; it is there so that each function fits BcMenuHandler and can stand
// in the tables below.
int ListThermalBcs(const char*) { return ListReport(204); }
int ListElectricBcs(const char*) { return ListReport(205); }
int ListSeepageBcs(const char*) { return ListReport(206); }
int ListConstraints(const char*) { return ListReport(207); }
int ListInitialConditions(const char*) { return ListReport(208); }
int ListCoordinateSystems(const char*) { return ListReport(209); }
int ListTimeCurves(const char*) { return ListReport(210); }
int ListSpectrumCurves(const char*) { return ListReport(211); }
int ListDynamicLoads(const char*) { return ListReport(215); }

// An item whose handler has not been bound by its area yet.
int HandlerNotBuilt(const char*)
{
    // Choosing an unbound item ends in this message and a normal return of 0, so the menu never
    // has to call a null pointer.
    ShowMessage(249);
    return 0;
}

// One row of a menu table. HandlerName is the key by which binding and reset find the row, and it
// need not be unique: ListConstraints stands under both CONSTRAINT and MULT CNST. The strings are
// held as plain pointers, so they must outlive the table, as literals do. Only Handler changes at
// run time.
struct MenuItem {
    const char* Title;
    const char* Label;
    const char* HandlerName;
    BcMenuHandler Handler; // built here, or bound by name; null: not bound yet
};

// The branch, in the order of registration. Handlers of this area are filled in; the others
// are bound by their areas through BindBcLoadMenuHandler.
MenuItem Items[] = {
    {"BC/Load", "AdvancedOpt", "BcLoadOptionsMenu", BcLoadOptionsMenu},
    {"LOAD", "Set Load Case", "SetLoadCase", SetLoadCase},
    {"LOAD", "Force", "DefineForce", nullptr},
    {"LOAD", "Varying Pressure", "DefineVaryingPressure", nullptr},
    {"LOAD", "Pressure", "DefinePressure", nullptr},
    {"LOAD", "List", "ListStructuralLoads", ListStructuralLoads},
    {"LOAD", "Clear", "ClearShownStructuralLoads", nullptr},
    {"LOAD", "Gravity", "DefineGravity", nullptr},
    {"LOAD", "Centrifugal", "DefineCentrifugal", nullptr},
    {"LOAD", "Temperature", "DefineTemperatureLoad", nullptr},
    {"BOUNDARY", "Clear", "ClearShownStructuralLoads", nullptr},
    {"LOAD", "Delete", "DeleteStructuralLoadsMenu", nullptr},
    {"THERMAL", "Delete", "DeleteThermalBcsMenu", nullptr},
    {"SEEPAGE", "Delete", "DeleteSeepageBcsMenu", nullptr},
    {"ELECTRIC", "Delete", "DeleteElectricBcsMenu", nullptr},
    {"LOAD", "Plot", "PlotStructuralLoadsMenu", nullptr},
    {"THERMAL", "Plot", "PlotThermalBcsMenu", nullptr},
    {"SEEPAGE", "Plot", "PlotSeepageBcsMenu", nullptr},
    {"ELECTRIC", "Plot", "PlotElectricBcsMenu", nullptr},
    {"THERMAL", "Clear", "ClearShownThermalBcs", nullptr},
    {"SEEPAGE", "Clear", "ClearShownSeepageBcs", nullptr},
    {"ELECTRIC", "Clear", "ClearShownElectricBcs", nullptr},
    {"Load", "Save", "SaveBcLoadFile", SaveBcLoadFile},
    {"Load", "Retrieve", "RetrieveBcLoadFile", RetrieveBcLoadFile},
    {"CONSTRAINT", "Define", "DefineConstraint", nullptr},
    {"CONSTRAINT", "Delete", "DeleteConstraintsMenu", nullptr},
    {"CONSTRAINT", "List", "ListConstraints", ListConstraints},
    {"CONSTRAINT", "Clear", "ClearShownConstraints", nullptr},
    {"CONSTRAINT", "Plot", "PlotConstraints", nullptr},
    {"DYNALOAD", "Define", "DefineDynamicDisplacement", nullptr},
    {"DYNALOAD", "Plot", "PlotDynamicLoads", nullptr},
    {"DYNALOAD", "Pick", "PickMenu", nullptr},
    {"DYNALOAD", "List", "ListDynamicLoads", ListDynamicLoads},
    {"DYNALOAD", "Clear", "ClearShownDynamicLoads", nullptr},
    {"DYNALOAD", "Delete", "DeleteDynamicLoadsMenu", nullptr},
    {"MULT CNST", "Mult_Set", "SetMultiConstraintSet", SetMultiConstraintSet},
    {"MULT CNST", "Define", "DefineMultipleConstraint", nullptr},
    {"MULT CNST", "Clear", "ClearShownMultiConstraints", nullptr},
    {"MULT CNST", "Plot", "PlotMultiConstraints", nullptr},
    {"MULT CNST", "Delete", "DeleteMultiConstraintsMenu", nullptr},
    {"MULT CNST", "List", "ListConstraints", ListConstraints},
    {"THERMAL", "Temperature", "DefinePrescribedTemperature", nullptr},
    {"THERMAL", "Nodal heat", "DefineNodalHeat", nullptr},
    {"THERMAL", "NHeatByFile", "NodalHeatFromFile", nullptr},
    {"THERMAL", "PlotFlashArea", "PlotFlashArea", nullptr},
    {"THERMAL", "Convection", "DefineConvection", nullptr},
    {"THERMAL", "Radiation", "DefineRadiation", nullptr},
    {"THERMAL", "Sf-Sf Radiation", "DefineSurfaceRadiation", nullptr},
    {"THERMAL", "Heat flow", "DefineHeatFlow", nullptr},
    {"THERMAL", "Heat generation", "DefineHeatGeneration", nullptr},
    {"THERMAL", "List", "ListThermalBcs", ListThermalBcs},
    {"SEEPAGE", "Head", "DefineHead", nullptr},
    {"SEEPAGE", "Nodal flow", "DefineNodalFlow", nullptr},
    {"SEEPAGE", "Recharge", "DefineRecharge", nullptr},
    {"SEEPAGE", "Flow generation", "DefineFlowGeneration", nullptr},
    {"SEEPAGE", "List", "ListSeepageBcs", ListSeepageBcs},
    {"ELECTRIC", "Voltage", "DefineVoltage", nullptr},
    {"ELECTRIC", "Nodal Current", "DefineNodalCurrent", nullptr},
    {"ELECTRIC", "Current", "DefineCurrent", nullptr},
    {"ELECTRIC", "Current Generation", "DefineCurrentGeneration", nullptr},
    {"ELECTRIC", "List", "ListElectricBcs", ListElectricBcs},
    {"INITIAL", "Displacement", "DefineInitialDisplacement", nullptr},
    {"INITIAL", "Velocity", "DefineInitialVelocity", nullptr},
    {"INITIAL", "Acceleration", "DefineInitialAcceleration", nullptr},
    {"INITIAL", "Temperature", "DefineInitialTemperature", nullptr},
    {"INITIAL", "Plot", "PlotInitialConditionsMenu", nullptr},
    {"INITIAL", "Clear", "ClearShownInitialConditions", nullptr},
    {"INITIAL", "List", "ListInitialConditions", ListInitialConditions},
    {"INITIAL", "Delete", "DeleteInitialConditions", nullptr},
    {"INITIAL", "Undo", "UndoInitialCondition", nullptr},
};
// Counts the rows of Items alone; the OPTIONS rows are not part of it. It is also the upper bound
// for the index in BcLoadMenuItem.
constexpr int ItemCount = static_cast<int>(sizeof Items / sizeof Items[0]);
// Adding or removing a row stops the build until this number is changed too, so the branch cannot
// grow or shrink unnoticed.
static_assert(ItemCount == 70);

// The OPTIONS menu, in the order its marked items run.
MenuItem OptionItems[] = {
    {"OPTIONS", "Local Coord", "DefineLocalCoordinate", DefineLocalCoordinate},
    {"OPTIONS", "Pressure Direction", "SetPressureDirection", SetPressureDirection},
    {"OPTIONS", "Time Curve", "DefineTimeCurve", nullptr},
    {"OPTIONS", "Spectrum Curve", "DefineSpectrumCurve", nullptr},
    {"OPTIONS", "List Time Curve", "ListTimeCurves", ListTimeCurves},
    {"OPTIONS", "List Spectrum Curve", "ListSpectrumCurves", ListSpectrumCurves},
    {"OPTIONS", "List Coord", "ListCoordinateSystems", ListCoordinateSystems},
    {"OPTIONS", "Set Time Curve", "SetCurrentTimeCurve", SetCurrentTimeCurve},
    {"OPTIONS", "Set Spectrum Curve", "SetCurrentSpectrumCurve", SetCurrentSpectrumCurve},
    {"OPTIONS", "Set Coord", "SetCurrentCoordinateSystem", SetCurrentCoordinateSystem},
};

// Names whose handlers are built here (kept through a reset of the bindings).
int IsOwnHandler(const char* name)
{
    // This list must match the rows that are filled in above. A built-in handler whose name is
    // left out here could be replaced by a binding, and a reset would turn its row to null.
    static const char* const own[] = {"BcLoadOptionsMenu",       "SetLoadCase",
                                      "ListStructuralLoads",     "SaveBcLoadFile",
                                      "RetrieveBcLoadFile",      "ListConstraints",
                                      "ListDynamicLoads",        "SetMultiConstraintSet",
                                      "ListThermalBcs",          "ListSeepageBcs",
                                      "ListElectricBcs",         "ListInitialConditions",
                                      "DefineLocalCoordinate",   "SetPressureDirection",
                                      "ListTimeCurves",          "ListSpectrumCurves",
                                      "ListCoordinateSystems",   "SetCurrentTimeCurve",
                                      "SetCurrentSpectrumCurve", "SetCurrentCoordinateSystem"};
    // The names are compared exactly, including case, and the name must not be null.
    // BindBcLoadMenuHandler tests for null before it calls this.
    for (const char* o : own)
        if (std::strcmp(o, name) == 0) return 1;
    return 0;
}

// Both users of the tables fetch handlers through this function, so a null entry becomes
// HandlerNotBuilt at the moment of use while the table itself still shows the row as unbound.
BcMenuHandler HandlerOf(const MenuItem& m) { return m.Handler ? m.Handler : HandlerNotBuilt; }

} // namespace

// Registers the rows of Items in table order and returns 0 in either case. The handler is passed
// as it is at this moment, so a binding made afterwards changes the table but not the pointer
// already handed over; areas should bind before this runs.
int BuildBcLoadMenu()
{
    if (!BcServices.RegisterMenuAction) return 0;
    for (const MenuItem& m : Items) BcServices.RegisterMenuAction(m.Title, m.Label, HandlerOf(m));
    return 0;
}

// Returns 0 if the menu could not be opened or ChooseInMenu gave zero, and otherwise 1, even when
// no item was marked. Unlike the registered items, these rows look up their handler on each run,
// so a later binding takes effect the next time the menu is used.
int BcLoadOptionsMenu(const char*)
{
    if (!BcServices.ChooseInMenu || !BcServices.ChooseInMenu("OPTIONS")) return 0;
    for (const MenuItem& m : OptionItems) {
        // Several items may be marked at once, and each is tested by its label. With "Set Coord"
        // and "Local Coord" both marked, Local Coord runs first because its row comes first, so
        // the system can be defined before it is made current.
        if (!BcServices.IsMenuItemPicked || !BcServices.IsMenuItemPicked("OPTIONS", m.Label))
            continue;
        // Lets one waiting paint message through before each marked item, so what the menu or the
        // previous item uncovered can be redrawn before the next handler starts.
        if (BcServices.DispatchPaintMessage) BcServices.DispatchPaintMessage();
        // The handler's result is ignored: an item that returns 0 does not stop the marked items
        // after it.
        HandlerOf(m)(m.Label);
    }
    return 1;
}

int TypeNotDefinedPrompt(const char* word)
{
    // The text is built in the shared MessageBuffer, replacing what was there, and is cut to its
    // size if the word is too long. The word must not itself point into MessageBuffer, because
    // snprintf does not allow source and target to overlap. A null word prints as empty text.
    std::snprintf(MessageBuffer, sizeof MessageBuffer,
                  "The %s type is not defined. Please try again.", word ? word : "");
    PrintMessage(MessageBuffer);
    return 1;
}

int PickNextPrompt(const char* word)
{
    std::snprintf(MessageBuffer, sizeof MessageBuffer,
                  "Pick next %s, or click the rigth button or click the left button on the empty "
                  "place to finish",
                  word ? word : "");
    PrintMessage(MessageBuffer);
    return 1;
}

int FemapModeNotice()
{
    ShowMessage(140);
    ui::ShowMessageBox(MainWindow, "FEMAP Information",
                       "This function should be done in FEMAP, thank you!", ui::BoxOk,
                       ui::IconInfo);
    return 1;
}

// Sets the handler in every row of both tables that carries this name and returns 1 if at least
// one matched. "ClearShownStructuralLoads" fills two rows, LOAD Clear and BOUNDARY Clear, in one
// call. A null name, an unknown name or one built here gives 0 and changes nothing. A null handler
// is accepted and makes the rows unbound again.
int BindBcLoadMenuHandler(const char* handlerName, BcMenuHandler handler)
{
    if (!handlerName || IsOwnHandler(handlerName)) return 0;
    int n = 0;
    auto bind = [&](MenuItem& m) {
        if (std::strcmp(m.HandlerName, handlerName) != 0) return;
        m.Handler = handler;
        ++n;
    };
    // Both tables are searched to the end rather than up to the first match, since a name may
    // occur more than once.
    for (MenuItem& m : Items) bind(m);
    for (MenuItem& m : OptionItems) bind(m);
    return n > 0;
}

// Returns the tables to their starting state: rows bound by other areas become null and answer
// with HandlerNotBuilt again, while the built-in ones stay. Pointers already given to
// RegisterMenuAction are not touched.
void ResetBcLoadMenuHandlers()
{
    for (MenuItem& m : Items)
        if (!IsOwnHandler(m.HandlerName)) m.Handler = nullptr;
    for (MenuItem& m : OptionItems)
        if (!IsOwnHandler(m.HandlerName)) m.Handler = nullptr;
}

int BcLoadMenuItemCount() { return ItemCount; }

// Reads one row of Items by its zero-based index, 0 to 69; for 70 or a negative index it returns 0
// and leaves the outputs as they were. Each output pointer may be null if that text is not wanted.
// The strings belong to the table and must not be freed.
int BcLoadMenuItem(int i, const char** title, const char** label, const char** handlerName)
{
    if (i < 0 || i >= ItemCount) return 0;
    if (title) *title = Items[i].Title;
    if (label) *label = Items[i].Label;
    if (handlerName) *handlerName = Items[i].HandlerName;
    return 1;
}
