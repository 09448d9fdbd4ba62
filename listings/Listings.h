// The model reports: one modal listing window ("ListDlg_m1") filled line by line by a report's
// fill routine, the dispatcher by report id, the openers, and the fill routines with their line
// writers.
//
// A report is a pair: its opener names the window and chooses the fill routine; the fill
// routine resets the line store and adds lines. Lines are tab-separated columns; a blank line is
// 14 spaces. Every fill routine also runs without a window open (the lines then go only to the
// line store), which is how tests and other areas read a report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

// ---------------------------------------------------------------------------------------------
// The listing window and its line store
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t ListLineCapacity = 2000;
// Room of one composed line: long enough for every line format with 40-character unit names,
// so lines are shown whole; anything longer is cut, never written past.
inline constexpr int ListLineSize = 256;
inline constexpr const char* ListDialogTemplate = "ListDlg_m1";
inline constexpr int ListBoxControl = 99;

// A fill routine: 1 when it listed table contents, 0 when it found nothing to list.
using ListFillFn = int (*)();

// The list box of the listing dialog that is open (Window 0: none).
struct ListBoxRef {
    ui::WindowId Window;
    int32_t Control;
};

extern int32_t ListLineCount;            // lines added since the last reset, 0 to 2000
extern ListBoxRef ListBoxHandle;
extern ListFillFn ListFillRoutine;       // the fill routine of the report being opened
extern std::string ListLines[ListLineCapacity];   // the lines, as the list box holds them
extern int32_t ListWindowOpen;           // 1 while a listing dialog is open

// Empties the line store (the list box of a new dialog is empty already). Returns 1.
int ListWindowReset();
// Adds a line after the last one: 1 done; 0 past 2000 lines ("The content is out of the
// range." to the trace and message 75, the line dropped).
int ListWindowAddLine(const char* text);
// Adds the 14-space blank line. Returns 0 (callers ignore it).
int ListBlankLine();
// Composes a line with a printf format into a bounded buffer and adds it.
int ListLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The lines of the last report, joined with '\n' (tests, traces).
std::string ListLinesText();

// Runs the listing dialog with this caption and fill routine. Returns 1 once it has closed
// (OK or Cancel); refuses (0) while another listing window is open.
int OpenListReport(const char* title, ListFillFn fill);

// ---------------------------------------------------------------------------------------------
// Report ids and the dispatcher
// ---------------------------------------------------------------------------------------------

struct ListReportEntry {
    int32_t Id;            // 201 to 215
    const char* Title;     // window caption
    ListFillFn Fill;       // null: the report is not built yet (message 249)
};
inline constexpr int ListReportCount = 15;
extern ListReportEntry ListReportTable[ListReportCount];

// Opens report 201 to 215; any other id does nothing. Returns 1 in every case.
int ShowListReport(int id);

// The openers: each opens its report and returns 1 once the window has closed.
int UnitSystemReport();
int GeometryModelingReport();
int CoordinateSystemReport();
int TimeCurveReport();
int SpectrumCurveReport();
int TemperatureCurveReport();
int StructuralLoadReport();
int StructuralConstraintReport();
int DynamicDispAccelReport();
int ThermalBcReport();
int ElectricBcReport();
int SeepageBcReport();
int InitialConditionReport();
int MaterialPropertyReport();
int GeomPropertyReport();
int ElementInfoReport();
int AnalysisStatusReport();
// The automatic settings' report ("Analysis Status Info") with the fill routine that the
// automatic modelling puts into AutoStatusFill; while that is null the report is not available
// (message 249). Returns 1.
int AutoStatusReport();
extern ListFillFn AutoStatusFill;

// The reports of one picked entity: the geometric property group of a surface (kind 2), a curve
// (4) or the whole part (1); the material group of a surface (2), a volume (3), a curve (4) or
// the whole part (1). The index is 0-based. Each stores its pick and opens; returns 1.
int PickedGeomPropertyReport(int kind, int index);
int PickedMaterialReport(int kind, int index);
extern int32_t PickedPropertyKind, PickedPropertyIndex;
extern int32_t PickedMaterialKind, PickedMaterialIndex;

// The PROJECT panel's "List": the unit system report. Returns 1.
int ProjectListItem();

// Connects the List menu of the menu bar, the PROCESS panels' List items and the report
// service slots of the property areas to the dispatcher and the openers. Returns 1.
int RegisterListingActions();

// ---------------------------------------------------------------------------------------------
// Fill routines
// ---------------------------------------------------------------------------------------------

int ListUnitSystem();
int ListGeometryModeling();
int ListCoordinateSystems();
int ListTimeCurves();
int ListSpectrumCurves();
int ListTemperatureCurves();
int ListStructuralLoads();
int ListConstraints();
int ListDynamicDispAccel();
int ListThermalBcs();
int ListElectricBcs();
int ListSeepageBcs();
int ListInitialConditions();
int ListMaterials();
int ListPickedMaterial();
int ListGeomProperties();
int ListPickedGeomProperty();
int ListElements();
int ListAnalysisStatus();   // 0 when "%s.ein" cannot be read (the report stops after the totals)

// The constant lines of a material group (0-based): 10 isotropic, 23 orthotropic, each
// "  name  value\tunit". Return 1.
int FormatIsotropicMaterial(int group);
int FormatOrthotropicMaterial(int group);
// The four option lines of the static set-up (stiffening, P-delta, thermal combination,
// printing detail). Returns 1.
int FormatAnalysisOptions();

// Listings of the QelLoadTable, for a project read from its analysis input file. The window has
// been reset already; each returns 1.
int ListLoadCaseLoads();
int ListNodeConstraints();
int ListThermalBcValues();
int ListElectricBcValues();
int ListSeepageBcValues();

// Line writers of the BC/load records (argument: the record index). Each adds its lines, or none
// for an entity type or code it does not list, or an index outside the table.
int ListForceEntity(int record);
int ListPressureEntity(int record);
int ListLoadEntity(int record);
int ListConstraintEntity(int record);
int ListForceDirection(int record);
int ListPressureDirection(int record);
int ListVaryingPressureDirection(int record);
int ListConstraintDirection(int record);
int ListMpcDirection(int record);
int ListDynamicDirection(int record);
int ListFieldValueLine(int record, const char* unitName);
int ListConvectionLines(int record);
int ListRadiationLines(int record);
int ListInitialConditionEntity(int entry);

// ---------------------------------------------------------------------------------------------
// The result list's data: unit factors, conversion, page loads, beam stress rows, extremes
// ---------------------------------------------------------------------------------------------

// Entry UnitSystem x 5 + unit index (columns "in", "cm", "m", "cm", "mm" as lengths and
// "lb/in^2", "kg/cm^2", "n/m^2", "cn/cm^2", "mn/mm^2" as stresses).
inline constexpr int ListUnitFactorCount = 25;
extern float LengthUnitFactors[ListUnitFactorCount];
extern float ForceUnitFactors[ListUnitFactorCount];
// Factors of the last LoadResultForList (1 for the user-defined system or no unit).
extern float ListLengthFactor;
extern float ListStressFactor;
// Row range of the current listing.
extern int32_t ListRowFrom, ListRowTo;
// Rows read by ReadBeamStressListing (two per beam element).
extern int32_t BeamStressRowCount;
// Critical load factors or frequencies of a page.
inline constexpr int CaseValueSlots = 50;
extern float CaseValueTable[CaseValueSlots];
// Room of one line of the engine's listing read for the beam stresses (200 characters).
inline constexpr int ListBeamLineSize = 202;

int InitListUnitFactors();
int SetListRowContext(int from, int to, int ignored);
// Converts *value in place from the model's temperature scale (UnitSystem 0 Fahrenheit,
// 1 Celsius, 2 to 4 Kelvin, 5 none) to the target (0 F, 1 C, 2 to 4 K). Returns 1.
int ConvertTemperatureUnit(int target, float* value);
// Loads one result for a page (kind as ResultKind, 11 beam stress rows; index the 0-based case,
// mode or step; source as ResultSource; unit the unit index) and converts it. 1 loaded (also
// for kinds that load nothing: 9, 10 and outside 1 to 11), 0 when the load failed.
int LoadResultForList(int kind, int index, int source, int unit);
// The beam stress rows of the 0-based load case from "%s.OUT" into slots 0 to 5 (node, element,
// P/A, MAX, MIN, Tr*CTOR/Jp). 1 with at least one row, else 0 (silent).
int ReadBeamStressListing(int index);
// The details text of a page's warning row, by list view id.
const char* ListWarningText(int listId);

// One row of an Extreme listing: the 0-based row (node) and its value.
struct ExtremeRow {
    int32_t Row;
    float Value;
};
// The rows whose key (mode 0 "min": -v, 1 "max": v, 2 "abs max" and 3 "allowable": |v|) lies
// within the top `percentage` of the key range (mode 3: reaches `allowable`), largest key first.
// Returns their count.
int SelectExtremeValues(const float* values, int32_t count, int mode, double percentage, double allowable,
                        std::vector<ExtremeRow>* rows);

// ---------------------------------------------------------------------------------------------
// The result list dialog ("TST_DLG_RESULT"): tabs of result types, one page per table
// ---------------------------------------------------------------------------------------------

inline constexpr const char* ResultListTemplate = "TST_DLG_RESULT";
inline constexpr int ResultTypeTab = 1006;          // sub-tabs 1080 + type
inline constexpr int ResultListPageCount = 16;
// Offsets of a page's controls from its base id.
enum ResultPageOffset : int {
    PageList = 2, PageCaseLabel = 3, PageCase = 4, PageUnit = 6, PageNodes = 7, PageExtreme = 8,
    PageFrom = 11, PageTo = 12, PageMode = 13, PageComponent = 14, PagePercent = 15,
    PagePercentSign = 16, PageSort = 17, PageListButton = 18, PageClear = 19,
};

// A page: its base id, tab item, sub-tab item and caption.
struct ResultListPage {
    int32_t Base;
    int32_t Tab;
    int32_t SubTab;
    const char* Caption;
};
extern const ResultListPage ResultListPages[ResultListPageCount];
// The page whose controls hold `id` (base to base + 19), or null.
const ResultListPage* ResultPageOf(int id);

extern ui::WindowId ResultListWindow;   // the open dialog, 0 none
extern ui::WindowId NodeTipWindow;      // the hover tip, 0 none
struct HotItemRecord {
    int32_t ListId;
    int32_t Row;
};
extern HotItemRecord LastHotItem;
extern int32_t ExtremeMode;             // 0 min, 1 max, 2 abs max, 3 allowable
extern float AllowableStress;
// Rows of the last Extreme listing: the node (beam stress: the row's node) and its value.
struct ExtremeListRow {
    int32_t Number;
    float Value;
};
extern std::vector<ExtremeListRow> ExtremeRows;

// List > List Results and the RESULTS panel's "List Results": opens the modeless dialog.
// Returns 0.
int ListResultsCommand();
// Menu id 419: ListResultsCommand. Returns 1.
int ListResultsMenu(int id);
int ResultListDialog(const ui::Event& event);
int FillResultTypeTabs(ui::WindowId window);
// The pages shown for the selected tab and sub-tab; the others hidden.
int ShowSelectedResultPage(ui::WindowId window);
// The base of the visible page.
int VisibleResultPage(ui::WindowId window);

// Page fillers, called once when the dialog opens.
int FillCoordinateTab(ui::WindowId window);
int FillStaticTab(ui::WindowId window);
int FillBucklingTab(ui::WindowId window);
int FillFrequencyTab(ui::WindowId window);
int FillDynamicTab(ui::WindowId window);
int FillTemperatureTab(ui::WindowId window);
int FillHeadTab(ui::WindowId window);
int FillVoltageTab(ui::WindowId window);
int FillNonlinearTab(ui::WindowId window);
// The page's columns: all (component -1) or the first and that of component k.
int SetPageColumns(ui::WindowId window, int base, int component);
// The page's List button. Returns 1.
int ListPageRows(ui::WindowId window, int base);
// Loads the page's result for the 1-based case, mode or step n in unit u. 1 loaded.
int LoadPageResult(int base, int n, int u);
// Fills ExtremeRows for the page; returns their count.
int SelectExtremeRows(int base, int n, int unit, int mode, int component, int percentage, int sort);
// The page's list view becomes the two-column warning with its row.
int ShowListWarning(ui::WindowId window, int listId);
// The checks when a page's from, to or percentage field loses the focus.
int CheckPageField(ui::WindowId window, int id);

// Copy: the visible page as tab-separated text on the clipboard (the text is also returned).
int CopyResultList(ui::WindowId window, std::string* text = nullptr);
// The table of one page as copied and printed.
struct ResultTableSnapshot {
    std::string Title;
    std::vector<std::string> Headers;
    std::vector<std::vector<std::string>> Rows;
};
int TakeResultTable(ui::WindowId window, int base, ResultTableSnapshot* table);
// The print titles and clipboard titles by list view id.
const char* ResultPrintTitle(int listId);
const char* ResultClipboardTitle(int listId);
// The printed pages of a table on a page `lines` lines high (title line and headers included).
std::vector<std::vector<std::string>> ResultTablePages(const ResultTableSnapshot& table, int pageHeight,
                                                       int lineHeight);
// Print: the print dialog, then the pages of the visible table on a thread of their own.
int PrintResultListThread(ui::WindowId window);
// New and close project, and tests.
void ResetResultList();
