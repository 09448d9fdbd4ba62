// The pages of the result list: what each table holds (columns, components, units, the case,
// mode or step entries), the default table listed at opening, the List command with its range
// and Extreme listings, and the selection of the extreme rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "graphics/ScreenImage.h"
#include "listings/Listings.h"
#include "results/ResultReaders.h"
#include "results/ResultStore.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Fills, lists and searches the result tables of a dialog in which a page is known by a base id
// and its controls by that base plus an offset. PageSpecs describes each page, so the same code
// serves them all. Opening a tab (FillTab, FillPage) and the List command (ListPageRows) both load
// through LoadPageResult, and the rows are then read from the shared ResultArrays, NodeTable or
// CaseValueTable. The order is load, turn the values into text, then release or keep the result.
// Extreme listings also pass through ExtremeRows, which holds the last selection until the next
// one clears it.
std::vector<ExtremeListRow> ExtremeRows;
// Takes the mode box's entry index at each Extreme listing, so it is -1 when no mode is selected.
// The initial 1 is "max", the entry FillOptionBoxes selects.
int32_t ExtremeMode = 1;
// Set by ListPageRows from the percent field when "allowable" is chosen on page 1120 or 1420. It
// keeps that value afterwards and is handed to SelectExtremeValues in every mode.
float AllowableStress = 0.0f;

namespace {

// Tells ListPageRows a failed load from a selection that simply found no rows, since
// SelectExtremeRows returns 0 for both.
int ExtremeLoadFailed = 0;   // the last SelectExtremeRows could not load its result

enum PageKind : int { KindCoordinate, KindNodeValues, KindBeam, KindCritical, KindFrequency };
// What a page does with its loaded result after listing.
enum Keep : int { Released = 0, Kept = 1 };

// The arrays are sized for the widest page, so loops must stop at the matching count: the unused
// pointers behind it are null.
struct PageSpec {
    int Base;
    int Kind;
    const char* Columns[8];
    int ColumnCount;
    const char* Components[7];
    // Column c of a node page shows Slots[c - 1], because column 0 is the node number. The beam
    // page has two leading columns, and RowCells reads its slots directly, but the Extreme
    // selection still goes through this table.
    int Slots[7];             // of the components (and of the value columns, in order)
    int ComponentCount;
    int FirstComponent;       // selected at opening
    const char* Units[5];
    // Maps a box entry to the unit index given to the loader. The two differ where a page has
    // fewer entries: "mm/s" is entry 3 of the velocity page but unit index 4.
    int UnitIndex[5];
    int UnitCount;
    // Runs the other way from UnitIndex, from the model's unit system to a box entry. On the
    // velocity page, system 4 opens entry 3 and system 3 shares entry 1 with system 1.
    int OpenEntry[6];         // unit entry selected at opening, by UnitSystem (-1 none)
    int OwnUnit;              // 1: lists in the model's own unit whatever is chosen
    // One flag for each way of listing: the opening table, a range from List, and an Extreme
    // listing. The coordinate page and the two case-value pages never consult them.
    int KeepOpen, KeepRange, KeepExtreme;
};

// Expands to the fields from Columns to FirstComponent, so it must follow the member order of
// PageSpec. Von Mises is listed first although it lies in slot 9, after the six stress components
// in slots 3 to 8.
#define STRESS_COLUMNS {"Node", "Von Mises", "Sx", "Sy", "Sz", "Txy", "Tyz", "Tzx"}, 8, \
    {"Von Mises", "Sx", "Sy", "Sz", "Txy", "Tyz", "Tzx"}, {9, 3, 4, 5, 6, 7, 8}, 7, 0
// Dxyz leads the list but is stored in slot 6, behind the three displacements and three rotations
// in slots 0 to 5.
#define DISP_COLUMNS {"Node", "Dxyz", "Dx", "Dy", "Dz", "Rx", "Ry", "Rz"}, 8, \
    {"Dxyz", "Dx", "Dy", "Dz", "Rx", "Ry", "Rz"}, {6, 0, 1, 2, 3, 4, 5}, 7, 0
// "cm" stands twice with different unit indices, 1 and 3. A selected entry keeps them apart, while
// a typed "cm" matches the first and gives 1.
#define LENGTH_UNITS {"in", "cm", "m", "cm", "mm"}, {0, 1, 2, 3, 4}, 5, {0, 1, 2, 3, 4, -1}, 0
#define STRESS_UNITS {"lb/in^2", "kg/cm^2", "n/m^2", "cn/cm^2", "mn/mm^2"}, {0, 1, 2, 3, 4}, 5, \
    {0, 1, 2, 3, 4, -1}, 0
// The blank entries only fill the box. OwnUnit is 1, so SelectedUnit never looks at them.
#define BLANK_UNITS {" ", " ", " "}, {0, 0, 0}, 3, {0, 0, 0, 0, 0, 0}, 1

// Searched by Base, so the order is free, but each base in ResultListPages needs an entry here:
// without one FillTab skips the page and SetPageColumns and ListPageRows return 0.
const PageSpec PageSpecs[ResultListPageCount] = {
    {1100, KindCoordinate, {"Node", "X", "Y", "Z"}, 4, {"X", "Y", "Z"}, {0, 1, 2}, 3, 0, LENGTH_UNITS,
     Released, Released, Released},
    {1120, KindNodeValues, STRESS_COLUMNS, STRESS_UNITS, Released, Released, Released},
    {1140, KindNodeValues, DISP_COLUMNS, LENGTH_UNITS, Released, Released, Kept},
    {1420, KindBeam, {"Node", "Element", "P/A", "MAX", "MIN", "Tr*CTOR/Jp"}, 6,
     {"P/A", "MAX", "MIN", "Tr*CTOR/Jp"}, {2, 3, 4, 5}, 4, 1, STRESS_UNITS, Released, Released, Released},
    {1160, KindNodeValues, DISP_COLUMNS, BLANK_UNITS, Released, Released, Kept},
    {1180, KindCritical, {"Load case", "Factor"}, 2, {""}, {0}, 1, 0, {""}, {0}, 1, {0, 0, 0, 0, 0, 0}, 1,
     Released, Released, Released},
    {1200, KindNodeValues, DISP_COLUMNS, BLANK_UNITS, Released, Kept, Kept},
    {1220, KindFrequency, {"Mode Number", "Frequency"}, 2, {""}, {0}, 1, 0, {"hz"}, {0}, 1,
     {0, 0, 0, 0, 0, 0}, 1, Released, Released, Released},
    {1240, KindNodeValues, {"Node", "Dx", "Dy", "Dz"}, 4, {"Dx", "Dy", "Dz"}, {0, 1, 2}, 3, 0, LENGTH_UNITS,
     Released, Released, Kept},
    {1260, KindNodeValues, {"Node", "Vx", "Vy", "Vz"}, 4, {"Vx", "Vy", "Vz"}, {3, 4, 5}, 3, 0,
     {"in/s", "cm/s", "m/s", "mm/s"}, {0, 1, 2, 4}, 4, {0, 1, 2, 1, 3, -1}, 0, Released, Released, Kept},
    {1280, KindNodeValues, {"Node", "Ax", "Ay", "Az"}, 4, {"Ax", "Ay", "Az"}, {6, 7, 8}, 3, 0,
     {"in/s^2", "cm/s^2", "m/s^2", "mm/s^2"}, {0, 1, 2, 4}, 4, {0, 1, 2, 1, 3, -1}, 0, Released, Released,
     Kept},
    {1300, KindNodeValues, {"Node", "Temperature", "Heat Flux X", "Heat Flux Y", "Heat Flux Z"}, 5,
     {"Temp", "HFx", "HFy", "HFz"}, {0, 1, 2, 3}, 4, 0, {"F", "C", "K"}, {0, 1, 2}, 3, {0, 1, 2, 2, 2, -1}, 0,
     Released, Released, Kept},
    {1320, KindNodeValues, {"Node", "Head", "Velocity X", "Velocity Y", "Velocity Z"}, 5,
     {"Head", "Vx", "Vy", "Vz"}, {0, 1, 2, 3}, 4, 0, LENGTH_UNITS, Kept, Released, Kept},
    {1340, KindNodeValues, {"Node", "Voltage", "Current X", "Current Y", "Current Z"}, 5,
     {"Volt", "Ix", "Iy", "Iz"}, {0, 1, 2, 3}, 4, 0, {"Volt"}, {0}, 1, {0, 0, 0, 0, 0, 0}, 1, Kept, Kept, Kept},
    {1360, KindNodeValues, STRESS_COLUMNS, STRESS_UNITS, Released, Released, Kept},
    {1380, KindNodeValues, DISP_COLUMNS, LENGTH_UNITS, Released, Released, Released},
};

#undef STRESS_COLUMNS
#undef DISP_COLUMNS
#undef LENGTH_UNITS
#undef STRESS_UNITS
#undef BLANK_UNITS

const PageSpec* SpecOf(int base)
{
    for (const PageSpec& p : PageSpecs)
        if (p.Base == base) return &p;
    return nullptr;
}

int Id(int base, int offset) { return base + offset; }

// A whole number typed into a field; 0 when the text is no number (or out of range).
int ReadWhole(ui::WindowId w, int id)
{
    char text[84];
    ui::ControlTextInto(w, id, text, sizeof text);
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Text after a leading number is ignored, so "12abc" gives 12 and "abc" gives 0. A number too
    // long for strtol comes back as its limit, which lies outside this range and also gives 0.
    if (end == text || v < -1000000000L || v > 1000000000L) return 0;
    return static_cast<int>(v);
}

// Works as ReadWhole does, taking a leading number and giving 0 for other text. Infinity and NaN,
// which strtod accepts as words, also become 0.
double ReadReal(ui::WindowId w, int id)
{
    char text[84];
    ui::ControlTextInto(w, id, text, sizeof text);
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return 0.0;
    return v;
}

int SetWhole(ui::WindowId w, int id, int v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d", v);
    return ui::SetControlText(w, id, text);
}

std::string Cell(float v)
{
    char text[32];
    // The space flag holds a place for the sign and the width is at least 12, so positive and
    // negative values line up.
    std::snprintf(text, sizeof text, "% 12.4e", static_cast<double>(v));
    return text;
}

std::string WholeCell(long long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}

// The unit index of the selected unit entry (-1 none: no conversion).
int SelectedUnit(ui::WindowId w, const PageSpec& p)
{
    // Such pages have blank entries or a single label in the unit box, so the choice there carries
    // no information.
    if (p.OwnUnit) return UnitSystem;
    const int s = ui::Selection(w, Id(p.Base, PageUnit));
    if (s < 0 || s >= p.UnitCount) {
        // A typed text matching an entry counts as that entry.
        const std::string t = ui::ControlText(w, Id(p.Base, PageUnit));
        for (int k = 0; k < p.UnitCount; ++k)
            if (t == p.Units[k]) return p.UnitIndex[k];
        return -1;
    }
    return p.UnitIndex[s];
}

// Rows of the page: node count, or the beam stress rows.
int32_t PageRowCount(const PageSpec& p) { return p.Kind == KindBeam ? BeamStressRowCount : NodeCount; }

// The cells of node (row) k, 1-based. `factor` scales the coordinates.
std::vector<std::string> RowCells(const PageSpec& p, int32_t k, float factor)
{
    std::vector<std::string> r;
    // Rows are numbered from 1 for the user, while NodeTable and the result arrays start at 0.
    const int32_t i = k - 1;
    if (p.Kind == KindCoordinate) {
        r.push_back(WholeCell(k));
        r.push_back(Cell(NodeTable[i].X * factor));
        r.push_back(Cell(NodeTable[i].Y * factor));
        r.push_back(Cell(NodeTable[i].Z * factor));
        return r;
    }
    if (p.Kind == KindBeam) {
        // A slot that holds no array reads as zero, so the row keeps its full number of cells.
        auto at = [i](int slot) { return ResultArrays[slot] ? ResultArrays[slot][i] : 0.0f; };
        // The node and element numbers of a beam row are stored as floats in slots 0 and 1, and
        // are rounded back to whole numbers.
        r.push_back(WholeCell(std::llround(at(0))));
        r.push_back(WholeCell(std::llround(at(1))));
        for (int s = 2; s <= 5; ++s) r.push_back(Cell(at(s)));
        return r;
    }
    r.push_back(WholeCell(k));
    for (int c = 1; c < p.ColumnCount; ++c) {
        const int slot = p.Slots[c - 1];
        const float* v = slot >= 0 && slot < ResultSlotCount ? ResultArrays[slot] : nullptr;
        r.push_back(Cell(v ? v[i] : 0.0f));
    }
    return r;
}

// Lists nodes (rows) from..to, both 1-based and within the page's rows.
void AddRangeRows(ui::WindowId w, const PageSpec& p, int32_t from, int32_t to, float factor, int progress)
{
    const int32_t n = PageRowCount(p);
    // Both ends are clipped, so with 50 rows a request for 0 to 900 lists 1 to 50. A range wholly
    // outside ends up reversed and returns before the progress display starts.
    from = std::max<int32_t>(from, 1);
    to = std::min(to, n);
    if (to < from) return;
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<size_t>(to - from + 1));
    if (progress) ProgressStart(to - from + 1, 5);
    for (int32_t k = from; k <= to; ++k) {
        rows.push_back(RowCells(p, k, factor));
        if (progress) ProgressStep();
    }
    if (progress) ProgressEnd();
    // The rows go to the list in one call after they are all built, so from here on the listing no
    // longer depends on the result arrays.
    ui::AppendListRows(w, Id(p.Base, PageList), rows);
}

// Serves the critical load and frequency pages, which list one value per case or mode. The whole
// table is read again at each call, and no range, unit or case choice applies.
void ListCaseValues(ui::WindowId w, const PageSpec& p)
{
    const int list = Id(p.Base, PageList);
    int ok = 0;
    int rows = 0;
    // Clears values left by the other page, which shares this table. For critical loads a slot
    // that stays zero is skipped below.
    std::fill(std::begin(CaseValueTable), std::end(CaseValueTable), 0.0f);
    if (p.Kind == KindCritical) {
        ok = ReadBucklingFactors(CaseValueTable);
        rows = CaseValueSlots;
    } else {
        int count = 0;
        ok = ReadFrequencies(CaseValueTable, CaseValueSlots, &count);
        // The smallest of the values read, the eigenvalues in the control record and the table
        // size wins: 12 read with 10 in the record lists at most 10.
        rows = std::min(count, std::min<int>(ControlRecord.Eigenvalues, CaseValueSlots));
    }
    if (!ok) {
        ShowListWarning(w, list);
        return;
    }
    SetPageColumns(w, p.Base, -1);
    std::vector<std::vector<std::string>> cells;
    for (int k = 0; k < rows; ++k) {
        const float v = CaseValueTable[k];
        // A critical factor may be negative and is dropped only when it is exactly zero, while a
        // frequency must be positive, which also drops NaN. The number shown remains the slot's
        // own, so 1.5, 0, 2.0 list as cases 1 and 3.
        if (p.Kind == KindCritical ? v == 0.0f : !(v > 0.0f)) continue;
        cells.push_back({WholeCell(k + 1), Cell(v)});
    }
    ui::AppendListRows(w, list, cells);
}

// List and Clear are kept as opposites, so exactly one of them is enabled after each call.
void SetListed(ui::WindowId w, int base, int listed)
{
    ui::EnableControl(w, Id(base, PageListButton), listed ? 0 : 1);
    ui::EnableControl(w, Id(base, PageClear), listed ? 1 : 0);
}

// The case, mode or step entries of a page at opening: the texts, the one selected and
// whether the box is enabled.
void FillCaseBox(ui::WindowId w, const PageSpec& p, const int* cases, int caseCount)
{
    const int box = Id(p.Base, PageCase);
    ui::ClearItems(w, box);
    std::vector<std::string> items;
    std::string chosen = "1";
    int enabled = 1;
    // Caps the entries at 100000 and turns a negative count from the control record into an empty
    // list.
    auto count = [](int v) { return std::clamp(v, 0, 100000); };
    switch (p.Base) {
        case 1100: case 1320: case 1340:
            items = {"1"};
            enabled = 0;
            break;
        case 1120: case 1140: case 1420: case 1160:
            // The entries run from the last collected case to the first.
            for (int k = caseCount - 1; k >= 0; --k) items.push_back(WholeCell(cases[k]));
            chosen.clear();
            for (const std::string& s : items)
                if (s[0] == '1') {
                    chosen = s;
                    break;
                }
            break;
        case 1180:
            for (int k = 1; k <= caseCount; ++k) items.push_back(WholeCell(k));
            enabled = 0;
            break;
        case 1200: case 1220:
            for (int k = 1; k <= count(ControlRecord.Eigenvalues); ++k) items.push_back(WholeCell(k));
            enabled = p.Base == 1200;
            break;
        case 1240: case 1260: case 1280:
            // Offers the first and last time steps and starts on the last, which is also the step
            // FillPage loads for these three pages.
            items = {"1", WholeCell(ControlRecord.DynamicSteps)};
            chosen = items[1];
            break;
        case 1300:
            items = {"1", WholeCell(ControlRecord.HeatTimeSteps)};
            break;
        default:   // the nonlinear pages
            for (int k = 1; k <= count(ControlRecord.LoadSteps); ++k) items.push_back(WholeCell(k));
            break;
    }
    for (const std::string& s : items) ui::AddItem(w, box, s.c_str());
    // When the wanted text is not among the entries, as with a nonlinear model of 0 load steps, it
    // is written into the box directly.
    const int at = ui::FindItem(w, box, chosen.c_str());
    if (at >= 0) ui::SetSelection(w, box, at);
    else ui::SetControlText(w, box, chosen.c_str());
    ui::EnableControl(w, box, enabled);
}

void FillOptionBoxes(ui::WindowId w, const PageSpec& p)
{
    const int unit = Id(p.Base, PageUnit);
    ui::ClearItems(w, unit);
    for (int k = 0; k < p.UnitCount; ++k) ui::AddItem(w, unit, p.Units[k]);
    // OpenEntry has six places, so the unit system is checked before it is used as an index.
    // System 5 gives -1 on pages with real units: the box is left empty and SelectedUnit then
    // answers -1, no conversion.
    const int open = UnitSystem >= 0 && UnitSystem <= 5 ? p.OpenEntry[UnitSystem] : -1;
    ui::SetSelection(w, unit, open >= 0 && open < p.UnitCount ? open : -1);
    if (open < 0) ui::SetControlText(w, unit, "");
    const int mode = Id(p.Base, PageMode);
    ui::ClearItems(w, mode);
    // The order matters: the entry index is the mode number passed to SelectExtremeRows.
    for (const char* m : {"min", "max", "abs max"}) ui::AddItem(w, mode, m);
    // Becomes entry 3, the number ListPageRows tests before it reads the percent field as a
    // stress.
    if (p.Base == 1120 || p.Base == 1420) ui::AddItem(w, mode, "allowable");
    ui::SetSelection(w, mode, 1);
    const int comp = Id(p.Base, PageComponent);
    ui::ClearItems(w, comp);
    for (int k = 0; k < p.ComponentCount; ++k) ui::AddItem(w, comp, p.Components[k]);
    ui::SetSelection(w, comp, p.FirstComponent);
    ui::CheckRadio(w, Id(p.Base, PageNodes), Id(p.Base, PageExtreme), Id(p.Base, PageNodes));
}

// Fills one page at opening: boxes, the default table (or the warning), fields and states.
void FillPage(ui::WindowId w, const PageSpec& p, const int* cases, int caseCount)
{
    FillCaseBox(w, p, cases, caseCount);
    FillOptionBoxes(w, p);
    const int list = Id(p.Base, PageList);
    ui::ClearItems(w, list);
    ui::RemoveListColumns(w, list);
    if (p.Kind == KindCritical || p.Kind == KindFrequency) {
        ListCaseValues(w, p);
    } else {
        int n = 1;
        if (p.Base == 1240 || p.Base == 1260 || p.Base == 1280) n = ControlRecord.DynamicSteps;
        // The opening table is in the model's own units, which is why coordinates are listed with
        // a factor of 1. A dynamic model with no steps gives n = 0, which LoadPageResult refuses,
        // and the warning appears.
        const int loaded = p.Kind == KindCoordinate ? NodeCount > 0 : LoadPageResult(p.Base, n, UnitSystem);
        if (loaded) {
            SetPageColumns(w, p.Base, -1);
            SetListRowContext(1, NodeCount, 0);
            AddRangeRows(w, p, 1, PageRowCount(p), 1.0f, p.Kind == KindNodeValues);
            // Must come after AddRangeRows, which still reads the loaded arrays. Coordinates come
            // from NodeTable, so that page has nothing to release.
            if (p.Kind != KindCoordinate && p.KeepOpen == Released) ReleaseResult();
        } else {
            ShowListWarning(w, list);
        }
    }
    ui::SetControlText(w, Id(p.Base, PageFrom), "1");
    const int to = p.Kind == KindCritical ? 100 : (p.Kind == KindFrequency ? 50 : PageRowCount(p));
    SetWhole(w, Id(p.Base, PageTo), to);
    ui::SetControlText(w, Id(p.Base, PagePercent), "5");
    // These controls serve the Extreme listing only, and the page opens with the node range
    // chosen.
    for (int off : {PageMode, PageComponent, PagePercent, PageSort}) ui::EnableControl(w, Id(p.Base, off), 0);
    SetListed(w, p.Base, 1);
    if (p.Kind == KindCritical || p.Kind == KindFrequency) {
        // ListPageRows always lists the whole table on these two pages, so the range, Extreme and
        // case controls would have no effect.
        for (int off : {PageNodes, PageExtreme, PageFrom, PageTo}) ui::EnableControl(w, Id(p.Base, off), 0);
        ui::EnableControl(w, Id(p.Base, PageCase), 0);
        if (p.Kind == KindCritical) ui::EnableControl(w, Id(p.Base, PageUnit), 0);
    }
}

void InsertCaptions(ui::WindowId w, int tab)
{
    // The caption list of a tab has its own id, for example 1084 for tab 4.
    const int sub = 1080 + tab;
    ui::ClearItems(w, sub);
    for (const ResultListPage& page : ResultListPages)
        if (page.Tab == tab) ui::AddItem(w, sub, page.Caption);
    ui::SetSelection(w, sub, 0);
}

// Captions are filled before the cases are looked up, so they appear even when the pages stay
// empty. The case list is collected once and shared by the pages of the tab.
int FillTab(ui::WindowId w, int tab, int needCases)
{
    InsertCaptions(w, tab);
    int cases[CaseIndexSlots] = {};
    int count = 0;
    if (needCases) {
        CollectLoadCases(cases, &count);
        if (count == 0) return 1;   // no load case carries loads: the pages stay empty
    }
    for (const ResultListPage& page : ResultListPages)
        if (page.Tab == tab)
            if (const PageSpec* p = SpecOf(page.Base)) FillPage(w, *p, cases, count);
    return 1;
}

} // namespace

// The third number counts the pages of a tab from 0 and agrees with the order in which
// InsertCaptions adds them. Moving a row within its tab would break that match.
const ResultListPage ResultListPages[ResultListPageCount] = {
    {1100, 0, 0, "Coordinate"},   {1120, 1, 0, "Stress"},       {1140, 1, 1, "Displacement"},
    {1420, 1, 2, "Beam Stress"},  {1160, 2, 0, "Mode Shape"},   {1180, 2, 1, "Critical Load"},
    {1200, 3, 0, "Mode Shape"},   {1220, 3, 1, "Frequency"},    {1240, 4, 0, "Displacement"},
    {1260, 4, 1, "Velocity"},     {1280, 4, 2, "Acceleration"}, {1300, 5, 0, "Temperature"},
    {1320, 6, 0, "Pressure Head"}, {1340, 7, 0, "Voltage"},     {1360, 8, 0, "Stress"},
    {1380, 8, 1, "Displacement"},
};

const ResultListPage* ResultPageOf(int id)
{
    // A page owns 20 ids, so 1125 belongs to page 1120. The bases lie at least 20 apart, which
    // keeps the ranges from overlapping.
    for (const ResultListPage& p : ResultListPages)
        if (id >= p.Base && id <= p.Base + 19) return &p;
    return nullptr;
}

int FillCoordinateTab(ui::WindowId w) { return FillTab(w, 0, 0); }
// Only this tab and the buckling tab pass 1 for needCases, since their pages are filled from the
// collected load cases.
int FillStaticTab(ui::WindowId w) { return FillTab(w, 1, 1); }
int FillBucklingTab(ui::WindowId w) { return FillTab(w, 2, 1); }
int FillFrequencyTab(ui::WindowId w) { return FillTab(w, 3, 0); }
int FillDynamicTab(ui::WindowId w) { return FillTab(w, 4, 0); }
int FillTemperatureTab(ui::WindowId w) { return FillTab(w, 5, 0); }
int FillHeadTab(ui::WindowId w) { return FillTab(w, 6, 0); }
int FillVoltageTab(ui::WindowId w) { return FillTab(w, 7, 0); }
int FillNonlinearTab(ui::WindowId w) { return FillTab(w, 8, 0); }

// With component -1 all columns are shown; otherwise the first column and that component's column
// remain, matching the two cells of an Extreme row. An unknown base returns 0 and leaves the list
// as it was.
int SetPageColumns(ui::WindowId w, int base, int component)
{
    const PageSpec* p = SpecOf(base);
    if (!p) return 0;
    const int list = Id(base, PageList);
    ui::RemoveListColumns(w, list);
    // Steps over the leading number columns. Component 1 is column 2, "Sx", on a stress page but
    // column 3, "MAX", on the beam page, which has Node and Element in front.
    const int skip = p->Kind == KindBeam ? 2 : 1;
    for (int c = 0; c < p->ColumnCount; ++c) {
        if (component >= 0 && c != 0 && c != component + skip) continue;
        char title[84];
        std::snprintf(title, sizeof title, "%s", p->Columns[c]);
        ui::AddListColumn(w, list, title, 90);
    }
    return 1;
}

int LoadPageResult(int base, int n, int u)
{
    // A case, mode or step below 1 is none the result files can hold.
    if (n < 1) return 0;
    const int i = n - 1;
    switch (base) {
        case 1120: return LoadResultForList(2, i, 0, u);
        case 1140: return LoadResultForList(1, i, 0, u);
        case 1420: return LoadResultForList(11, i, 0, u);
        case 1160: return LoadResultForList(4, i, 0, u);
        case 1180: return ReadBucklingFactors(CaseValueTable);
        case 1200: return LoadResultForList(3, i, 0, u);
        case 1220: {
            int count = 0;
            return ReadFrequencies(CaseValueTable, CaseValueSlots, &count);
        }
        // One load serves all three pages: displacement is read from slots 0 to 2, velocity from 3
        // to 5 and acceleration from 6 to 8.
        case 1240: case 1260: case 1280: return LoadResultForList(5, i, 1, u);
        case 1300: return LoadResultForList(6, i, 0, u);
        case 1320: return LoadResultForList(7, i, 0, u);
        case 1340: return LoadResultForList(8, i, 0, u);
        // The nonlinear pages use the same first argument as the static ones and differ in the
        // third, 2 instead of 0.
        case 1360: return LoadResultForList(2, i, 2, u);
        case 1380: return LoadResultForList(1, i, 2, u);
        default: return 0;
    }
}

int ShowListWarning(ui::WindowId w, int listId)
{
    ui::RemoveListColumns(w, listId);
    ui::AddListColumn(w, listId, "Warning", 120);
    ui::AddListColumn(w, listId, "Details", 346);
    // The row is inserted first because the next call fills the second cell of row 0.
    ui::InsertItem(w, listId, 0, "Results not available");
    ui::SetListCell(w, listId, 0, 1, ListWarningText(listId));
    return 1;
}

int SelectExtremeRows(int base, int n, int unit, int mode, int component, int percentage, int)
{
    // Emptied before any check, so a refused or failed call never leaves the rows of an earlier
    // selection behind.
    ExtremeRows.clear();
    ExtremeLoadFailed = 0;
    const PageSpec* p = SpecOf(base);
    if (!p || p->Kind == KindCritical || p->Kind == KindFrequency) return 0;
    if (component < 0 || component >= p->ComponentCount || mode < 0 || mode > 3) return 0;
    float factor = 1.0f;
    if (p->Kind == KindCoordinate) {
        if (NodeCount < 1) return 0;
        // The factor table is five by five, with the model's system as row and the wanted unit as
        // column: system 1 to unit 2 is entry 7. Either one out of range gives no conversion.
        const int e = UnitSystem >= 0 && UnitSystem <= 4 && unit >= 0 && unit <= 4 ? UnitSystem * 5 + unit : -1;
        factor = e < 0 ? 1.0f : LengthUnitFactors[e];
    } else if (!LoadPageResult(base, n, unit)) {
        ExtremeLoadFailed = 1;
        return 0;
    }
    const int32_t count = PageRowCount(*p);
    // The scratch is sized by the rows of this page, nodes or beam rows, whichever it lists.
    std::vector<float> values(static_cast<size_t>(std::max<int32_t>(count, 0)));
    const int slot = p->Slots[component];
    for (int32_t i = 0; i < count; ++i) {
        if (p->Kind == KindCoordinate)
            values[static_cast<size_t>(i)] = slot == 0 ? NodeTable[i].X : (slot == 1 ? NodeTable[i].Y : NodeTable[i].Z);
        else
            values[static_cast<size_t>(i)] = ResultArrays[slot] ? ResultArrays[slot][i] : 0.0f;
    }
    std::vector<ExtremeRow> rows;
    // Selection works on the values before conversion. Only coordinates get a factor other than 1
    // afterwards, since the other results were already loaded with the chosen unit.
    SelectExtremeValues(values.data(), count, mode, percentage, AllowableStress, &rows);
    ExtremeRows.reserve(rows.size());
    for (const ExtremeRow& r : rows) {
        int32_t number = r.Row + 1;
        // A beam row is not a node, so its number is taken from slot 0. The result must therefore
        // stay loaded until this loop ends, and the release is left to the caller.
        if (p->Kind == KindBeam && ResultArrays[0]) number = static_cast<int32_t>(std::lround(ResultArrays[0][r.Row]));
        ExtremeRows.push_back({number, r.Value * factor});
    }
    return static_cast<int>(ExtremeRows.size());
}

int ListPageRows(ui::WindowId w, int base)
{
    const PageSpec* p = SpecOf(base);
    if (!p) return 0;
    const int list = Id(base, PageList);
    if (p->Kind == KindCritical || p->Kind == KindFrequency) {
        // Returns before the buttons are touched, so List stays as it was.
        if (p->Kind == KindFrequency && ControlRecord.Eigenvalues < 1) return 1;
        ListCaseValues(w, *p);
        SetListed(w, base, 1);
        return 1;
    }
    // A case box without a number gives 0, which LoadPageResult refuses, so the user sees the
    // warning.
    const int n = p->Kind == KindCoordinate ? 1 : ReadWhole(w, Id(base, PageCase));
    const int u = SelectedUnit(w, *p);
    if (ui::ControlChecked(w, Id(base, PageExtreme))) {
        const int mode = ui::Selection(w, Id(base, PageMode));
        const int component = ui::Selection(w, Id(base, PageComponent));
        const int sort = ui::ControlChecked(w, Id(base, PageSort));
        int percentage = 0;
        if ((base == 1120 || base == 1420) && mode == 3) {
            // In this mode the field holds a stress rather than a percentage, so it is read as a
            // real number.
            AllowableStress = static_cast<float>(ReadReal(w, Id(base, PagePercent)));
            percentage = 1000;
        } else {
            percentage = ReadWhole(w, Id(base, PagePercent));
        }
        ExtremeMode = mode;
        // With no component selected the columns of the first are shown, but the selection below
        // is skipped and the table stays empty.
        SetPageColumns(w, base, std::max(component, 0));
        int count = 0;
        if (mode >= 0 && component >= 0) {
            count = SelectExtremeRows(base, n, u, mode, component, percentage, sort);
            if (ExtremeLoadFailed) {
                // The result could not be loaded: the page's warning instead of an empty table.
                ShowListWarning(w, list);
            }
        }
        SetListRowContext(0, count, 0);
        std::vector<std::vector<std::string>> rows;
        rows.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            rows.push_back({WholeCell(ExtremeRows[static_cast<size_t>(i)].Number),
                            Cell(ExtremeRows[static_cast<size_t>(i)].Value)});
        ui::AppendListRows(w, list, rows);
        // The values are already copied into ExtremeRows and the list by now, so dropping the
        // arrays loses nothing shown.
        if (p->Kind != KindCoordinate && p->KeepExtreme == Released) ReleaseResult();
    } else {
        const int from = ReadWhole(w, Id(base, PageFrom));
        const int to = ReadWhole(w, Id(base, PageTo));
        if (from > to) return 1;   // nothing listed; List stays enabled
        float factor = 1.0f;
        int loaded = 0;
        if (p->Kind == KindCoordinate) {
            loaded = NodeCount > 0;
            const int e = UnitSystem >= 0 && UnitSystem <= 4 && u >= 0 && u <= 4 ? UnitSystem * 5 + u : -1;
            // NodeTable is in the model's units, so coordinates are converted while listing. Other
            // pages keep a factor of 1, as the loader receives the unit.
            factor = e < 0 ? 1.0f : LengthUnitFactors[e];
        } else {
            loaded = LoadPageResult(base, n, u);
        }
        if (!loaded) {
            ShowListWarning(w, list);
        } else {
            SetPageColumns(w, base, -1);
            SetListRowContext(from, to, 0);
            AddRangeRows(w, *p, from, to, factor, p->Kind == KindNodeValues);
            if (p->Kind != KindCoordinate && p->KeepRange == Released) ReleaseResult();
        }
    }
    SetListed(w, base, 1);
    return 1;
}

// Corrects a typed field in place and returns 1 whether or not it changed; 0 means the id belongs
// to no page. Text that is no number reads as 0 and so falls to the default.
int CheckPageField(ui::WindowId w, int id)
{
    const ResultListPage* page = ResultPageOf(id);
    if (!page) return 0;
    const int base = page->Base, off = id - base;
    const int v = ReadWhole(w, id);
    if (off == PageFrom) {
        const int modePage = base == 1160 || base == 1180 || base == 1200 || base == 1220;
        // Only the mode, critical load and frequency pages have an upper limit here. Elsewhere a
        // large start is left alone and AddRangeRows lists nothing.
        if (v < 1 || (modePage && v > 100)) SetWhole(w, id, 1);
    } else if (off == PageTo) {
        const int32_t limit = base == 1420 ? BeamStressRowCount : NodeCount;
        // Falls back to the last row, so with 50 nodes both 0 and 80 become 50.
        if (v < 1 || v > limit) SetWhole(w, id, limit);
    } else if (off == PagePercent) {
        // The Stress and Beam Stress fields also take the allowable value: left as typed.
        if (base == 1120 || base == 1420) return 1;
        if (v < 1 || v > 100) SetWhole(w, id, 5);
    }
    return 1;
}
