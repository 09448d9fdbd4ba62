// The listing window: its line store with the 2000-line limit, the openers, the dispatcher by
// report id and the connections of the List menu and the PROCESS panels' List items.
#include "listings/Listings.h"

#include <cstdarg>
#include <cstdio>

#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"

// Keeps the lines of a report in a store and shows them in a modal list dialog. OpenById finds a
// report's title and fill routine, and OpenListReport hands them to the dialog. When the dialog
// starts, StartListDialog records its list box and runs the fill routine, whose lines go to both
// store and box. A fill routine may also run without a window, in which case only the store
// receives the text. Each fill should begin with ListWindowReset, since lines are otherwise
// appended.
int32_t ListLineCount = 0;
// A Window of 0 means that no dialog is up and lines go to the store alone.
ListBoxRef ListBoxHandle = {0, 0};
ListFillFn ListFillRoutine = nullptr;
std::string ListLines[ListLineCapacity];
// Set only while RunListDialog is running; it refuses a second report.
int32_t ListWindowOpen = 0;

// Reports are found by Id, not by position. A null fill routine is allowed and leads to message
// 249.
ListReportEntry ListReportTable[ListReportCount] = {
    {201, "Material Property Info", ListMaterials},
    {202, "Geometry Constant Property Info", ListGeomProperties},
    {203, "Structural Load Info", ListStructuralLoads},
    {204, "Thermal Boundary Condition Info", ListThermalBcs},
    {205, "Electric Boundary Condition Info", ListElectricBcs},
    {206, "Seepage Boundary Condition Info", ListSeepageBcs},
    {207, "Structural Constraint Info", ListConstraints},
    {208, "Initial Condition Info", ListInitialConditions},
    {209, "Coordinate System Info", ListCoordinateSystems},
    {210, "Time Curve Info", ListTimeCurves},
    {211, "Response Spectrum Curve Info", ListSpectrumCurves},
    {212, "Temperature Curve Info", ListTemperatureCurves},
    {213, "Element Info", ListElements},
    {214, "List Unit System", ListUnitSystem},
    {215, "Dynamic Disp and Accel Info", ListDynamicDispAccel},
};

// Clears the used strings and the count but not the list box, which each dialog fills once.
int ListWindowReset()
{
    for (int32_t i = 0; i < ListLineCount && i < ListLineCapacity; ++i) ListLines[i].clear();
    ListLineCount = 0;
    return 1;
}

int ListWindowAddLine(const char* text)
{
    if (ListLineCount < 0) ListLineCount = 0;
    // A full store refuses the line and returns 0, leaving the lines already held as they are.
    if (ListLineCount >= ListLineCapacity) {
        TraceMessage("The content is out of the range.");
        ShowMessage(75);
        return 0;
    }
    const char* t = text ? text : "";
    // The text is copied into the store, so callers may pass a local buffer, as ListLine does.
    ListLines[ListLineCount] = t;
    // The count is still the index of the new line here, so box rows and store entries share
    // numbers. It is raised only afterwards.
    if (ListBoxHandle.Window) ui::InsertItem(ListBoxHandle.Window, ListBoxHandle.Control, ListLineCount, t);
    ++ListLineCount;
    return 1;
}

// Returns 0 whether or not the line was added, so the result says nothing about success.
int ListBlankLine()
{
    ListWindowAddLine("              ");
    return 0;
}

// Text longer than the buffer is cut to ListLineSize - 1 characters. The arguments must match the
// format, as with printf.
int ListLine(const char* format, ...)
{
    char line[ListLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return ListWindowAddLine(line);
}

std::string ListLinesText()
{
    std::string out;
    for (int32_t i = 0; i < ListLineCount && i < ListLineCapacity; ++i) {
        // The newline goes before every line but the first, so three lines give two newlines and
        // none at the end.
        if (i) out += '\n';
        out += ListLines[i];
    }
    return out;
}

namespace {

// The dialog has started: the list box is known, the report fills it once.
int StartListDialog(ui::WindowId dialog)
{
    // Must come before the fill routine runs, or its lines would miss the box.
    ListBoxHandle = {dialog, ListBoxControl};
    if (ListFillRoutine) ListFillRoutine();
    return 1;
}

} // namespace

// Returns 0 if a listing is already open and 1 once the dialog has closed. Everything the dialog
// reads at its start is set before RunListDialog.
int OpenListReport(const char* title, ListFillFn fill)
{
    // The window is modal; a report opened from inside another one would mix two stores.
    if (ListWindowOpen) return 0;
    // The title is passed as an argument to %s, so a percent sign in it is printed as it stands. A
    // null title becomes empty.
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title ? title : "");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", ListDialogTemplate);
    ListFillRoutine = fill;
    // The callback is shared with other dialogs, so the previous one is kept and put back after
    // this one closes.
    const DialogCallbackFn saved = DialogCallback;
    DialogCallback = StartListDialog;
    ListWindowOpen = 1;
    RunListDialog();
    ListWindowOpen = 0;
    DialogCallback = saved;
    // The dialog is gone; later lines (a fill routine run without a window) go to the store only.
    ListBoxHandle = {0, 0};
    return 1;
}

namespace {

const ListReportEntry* ReportOf(int id)
{
    for (const ListReportEntry& e : ListReportTable)
        if (e.Id == id) return &e;
    return nullptr;
}

// Returns 1 in every case, so callers cannot tell an unknown id or a refused dialog from a report
// that was shown.
int OpenById(int id)
{
    const ListReportEntry* e = ReportOf(id);
    if (!e) return 1;
    if (!e->Fill) {
        ShowMessage(249);
        return 1;
    }
    OpenListReport(e->Title, e->Fill);
    return 1;
}

} // namespace

int ShowListReport(int id)
{
    if (id < 201 || id > 215) return 1;
    return OpenById(id);
}

int UnitSystemReport() { return OpenById(214); }
// This report has no id in the table, so it passes its title and fill routine directly.
int GeometryModelingReport()
{
    OpenListReport("Geometry Modeling Info", ListGeometryModeling);
    return 1;
}
int CoordinateSystemReport() { return OpenById(209); }
int TimeCurveReport() { return OpenById(210); }
int SpectrumCurveReport() { return OpenById(211); }
int TemperatureCurveReport() { return OpenById(212); }
int StructuralLoadReport() { return OpenById(203); }
int StructuralConstraintReport() { return OpenById(207); }
int DynamicDispAccelReport() { return OpenById(215); }
int ThermalBcReport() { return OpenById(204); }
int ElectricBcReport() { return OpenById(205); }
int SeepageBcReport() { return OpenById(206); }
int InitialConditionReport() { return OpenById(208); }

int ProjectListItem()
{
    ShowListReport(214);
    return 1;
}

namespace {

int ProjectListAction(const char*) { return ProjectListItem(); }
int AnalysisStatusMenu(int) { return AnalysisStatusReport(); }
int AutoStatusMenu(int) { return AutoStatusReport(); }
// Returns 0 after showing the report, unlike the project item, which returns 1.
int ElementListAction(const char*)
{
    ShowListReport(213);
    return 0;
}

} // namespace

int ListResultsMenu(int)
{
    ListResultsCommand();
    return 1;
}

int RegisterListingActions()
{
    // List menu ids 401 to 416, in order.
    int (*const menu[16])() = {
        UnitSystemReport,       GeometryModelingReport,     ElementInfoReport,
        MaterialPropertyReport, GeomPropertyReport,         StructuralConstraintReport,
        StructuralLoadReport,   ThermalBcReport,            SeepageBcReport,
        ElectricBcReport,       TimeCurveReport,            SpectrumCurveReport,
        TemperatureCurveReport, InitialConditionReport,     DynamicDispAccelReport,
        CoordinateSystemReport,
    };
    // The position sets the menu id: index 7, the thermal report, serves item 408. This order
    // differs from the 201 to 215 order of the report table.
    for (int i = 0; i < 16; ++i) MenuBarServices.ListReports[i] = menu[i];
    BindMenuAction("MiscListItem", ProjectListAction);
    BindMenuAction("ListElementInfo", ElementListAction);
    BindMenuHandler("AnalysisStatusReport", AnalysisStatusMenu);
    BindMenuHandler("ListResultsCommand", ListResultsMenu);
    // Automatic > Auto Status lists what the automatic modelling gives as its fill routine; it
    // stays unbound (not available) until that area has set AutoStatusFill.
    if (AutoStatusFill) BindMenuHandler("AutoStatusReport", AutoStatusMenu);
    return 1;
}
