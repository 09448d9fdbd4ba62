// The result list dialog: a modeless window of result tables, one tab per result type and one
// page per table. This file builds the dialog's template, opens and closes it, switches the
// pages, keeps the controls placed when the window is sized, shows the node tip over the rows
// and dispatches the buttons; the pages themselves are in ResultListPages.cpp, copying and
// printing in ResultListPrint.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "listings/Listings.h"
#include "platform/raster/raster.h"
#include "shell/Dialogs.h"
#include "shell/HelpPrograms.h"
#include "shell/MainWindow.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

// Builds one fixed set of controls for all result pages and shows a single page at a time by
// switching their visibility. ListResultsCommand defines the template, opens the window and hands
// over to ResultListDialog, which fills the tabs on the init event and afterwards routes commands,
// sizing and closing. The control table built for the template is kept, because each sizing works
// out the new places from it. ResultListWindow and NodeTipWindow hold the open windows, 0 meaning
// none, and each way of closing has to clear both and give the menu panels back.
ui::WindowId ResultListWindow = 0;
ui::WindowId NodeTipWindow = 0;
// Row -1 matches no real row, so the first hover after a reset is always taken as new.
HotItemRecord LastHotItem = {0, -1};

namespace {

constexpr int TemplateWidth = 355, TemplateHeight = 273;

// The controls of the template, in dialog units (x, y, width, height); tabs first so that the
// pages lie above them.
std::vector<ui::ControlSpec> TemplateControls;
std::vector<std::string> ControlTexts;   // storage of the texts the specs point to

// Takes the edges of a control and stores its width and height, so 21, 102, 334, 236 becomes 313
// by 134. The text pointer stays empty here: ControlTexts may still grow and move its strings, so
// BuildTemplate sets the pointers once all controls are in.
void Add(ui::ControlKind kind, int id, const char* text, int l, int t, int r, int b, int flags = 0)
{
    ControlTexts.emplace_back(text);
    ui::ControlSpec c;
    c.kind = kind;
    c.id = id;
    c.text = "";
    c.x = l;
    c.y = t;
    c.width = r - l;
    c.height = b - t;
    c.flags = flags;
    TemplateControls.push_back(c);
}

// Tells which list views show the node tip. The lists 1102, 1182 and 1222 are left out: the first
// shows the node coordinates already, and the other two hold critical loads and frequencies, not
// rows of nodes.
int HasTrackedList(int id)
{
    static const int tracked[] = {1122, 1142, 1162, 1202, 1242, 1262, 1282, 1302, 1322, 1342, 1362, 1382, 1422};
    for (int t : tracked)
        if (t == id) return 1;
    return 0;
}

void BuildTemplate()
{
    // The table is built once per run; a second pass would add every id again.
    if (!TemplateControls.empty()) return;
    ControlTexts.reserve(400);
    Add(ui::ControlTab, ResultTypeTab, "", 7, 7, 348, 250);
    // Sub-tab 1080 + k belongs to entry k of the type tab. ShowSelectedResultPage and
    // VisibleResultPage rely on this numbering, and OnCommand on the range 1080 to 1088.
    for (int k = 0; k < 9; ++k) Add(ui::ControlTab, 1080 + k, "", 14, 31, 341, 243, ui::ControlHidden);
    Add(ui::ControlGroup, 1094, "Option", 21, 48, 334, 96);
    Add(ui::ControlLabel, 1095, "Unit", 28, 76, 44, 84);
    Add(ui::ControlLabel, 1096, "from", 163, 58, 181, 66);
    Add(ui::ControlLabel, 1097, "to", 221, 58, 231, 66);
    Add(ui::ControlLabel, 1098, "%", 269, 76, 276, 84);
    for (const ResultListPage& page : ResultListPages) {
        const int b = page.Base;
        // These two pages get a percent field 42 units wide instead of 16, with a % sign of its
        // own behind it, which takes the room of the Sort box.
        const int wide = b == 1120 || b == 1420;
        // Tab counts from 0 in the order of FillResultTypeTabs: 3 is Frequency, 4 and above are
        // the analyses listed by time step, and the rest, Buckling included, choose a load case.
        const char* label = page.Tab == 3 ? "Mode Number" : (page.Tab >= 4 ? "Time Step" : "Load Case");
        Add(ui::ControlListView, b + PageList, "", 21, 102, 334, 236, ui::ControlHidden);
        Add(ui::ControlLabel, b + PageCaseLabel, label, 28, 58, 72, 66, ui::ControlHidden);
        Add(ui::ControlCombo, b + PageCase, "", 74, 56, 114, 116, ui::ControlHidden | ui::ControlScrollBar);
        Add(ui::ControlCombo, b + PageUnit, "", 74, 74, 114, 134, ui::ControlHidden);
        Add(ui::ControlRadio, b + PageNodes, "Nodes", 120, 58, 158, 68, ui::ControlHidden | ui::ControlNewGroup);
        Add(ui::ControlRadio, b + PageExtreme, "Extreme", 120, 76, 158, 86, ui::ControlHidden);
        Add(ui::ControlEdit, b + PageFrom, "", 183, 56, 215, 68, ui::ControlHidden);
        Add(ui::ControlEdit, b + PageTo, "", 233, 56, 265, 68, ui::ControlHidden);
        Add(ui::ControlCombo, b + PageMode, "", 163, 74, 203, 134, ui::ControlHidden);
        Add(ui::ControlCombo, b + PageComponent, "", 206, 74, 250, 134, ui::ControlHidden);
        Add(ui::ControlEdit, b + PagePercent, "", 252, 74, wide ? 294 : 268, 86, ui::ControlHidden);
        if (wide) Add(ui::ControlLabel, b + PagePercentSign, "%", 296, 76, 303, 84, ui::ControlHidden);
        else Add(ui::ControlCheck, b + PageSort, "Sort", 278, 74, 304, 86, ui::ControlHidden);
        Add(ui::ControlButton, b + PageListButton, "List", 306, 60, 329, 72, ui::ControlHidden);
        Add(ui::ControlButton, b + PageClear, "Clear", 306, 76, 329, 88, ui::ControlHidden);
    }
    Add(ui::ControlButton, 1091, "Copy", 74, 255, 118, 269);
    Add(ui::ControlButton, 1092, "Print", 128, 255, 172, 269);
    Add(ui::ControlButton, 1093, "Help", 182, 255, 226, 269);
    Add(ui::ControlButton, 1, "Close", 236, 255, 280, 269, ui::ControlDefaultButton);
    // No Cancel button: Escape closes the dialog as Close does.
    Add(ui::ControlButton, 2, "", 0, 0, 0, 0, ui::ControlHidden);
    // Texts and controls were added in pairs, so index i is the same control in both vectors. From
    // here on neither vector may change, as the specs point into ControlTexts.
    for (size_t i = 0; i < TemplateControls.size(); ++i) TemplateControls[i].text = ControlTexts[i].c_str();
}

int DefineResultListTemplate()
{
    BuildTemplate();
    ui::DialogTemplate t;
    t.name = ResultListTemplate;
    t.width = TemplateWidth;
    t.height = TemplateHeight;
    t.caption = "List Analysis Results";
    t.controls = TemplateControls.data();
    t.controlCount = static_cast<int>(TemplateControls.size());
    return ui::DefineDialogTemplate(t) >= 0;
}

// Gives the place a control has in the unsized template, in pixels, or an empty rectangle for an
// unknown id. Sizing starts from this place and not from the current one, so rounding does not add
// up over many size events.
ui::Rect TemplatePixels(int id)
{
    for (const ui::ControlSpec& c : TemplateControls) {
        if (c.id != id) continue;
        int x = c.x, y = c.y, w = c.width, h = c.height;
        ui::DialogUnitsToPixels(&x, &y);
        ui::DialogUnitsToPixels(&w, &h);
        return {x, y, w, h};
    }
    return {};
}

// The smallest frame: the template's client area in pixels plus the frame's border and caption.
void MinimumFrame(ui::WindowId dialog, int* width, int* height)
{
    int w = TemplateWidth, h = TemplateHeight;
    ui::DialogUnitsToPixels(&w, &h);
    // The frame's share is the window size less the client size: a window 400 wide with a client
    // area of 384 adds 16 to the template's width.
    const ui::Rect r = ui::WindowPlace(dialog);
    int cw = 0, ch = 0;
    ui::ClientSize(dialog, &cw, &ch);
    *width = w + std::max(0, r.width - cw);
    *height = h + std::max(0, r.height - ch);
    // On a screen smaller than the template the minimum is the screen's work area.
    const ui::ScreenMetrics m = ui::GetScreenMetrics();
    // A work area of 0 counts as unknown and sets no limit.
    if (m.workWidth > 0) *width = std::min(*width, m.workWidth);
    if (m.workHeight > 0) *height = std::min(*height, m.workHeight);
}

// Every sizing rule of the dialog from the new client size.
void PlaceControls(ui::WindowId w, int clientWidth, int clientHeight)
{
    int tw = TemplateWidth, th = TemplateHeight;
    ui::DialogUnitsToPixels(&tw, &th);
    // Both differences may be negative when the work area is smaller than the template; the
    // stretched sizes are therefore held at 0 or more.
    const int dw = clientWidth - tw, dh = clientHeight - th;
    auto stretch = [w, dw, dh](int id, int grow) {
        const ui::Rect r = TemplatePixels(id);
        ui::PlaceControl(w, id, r.x, r.y, std::max(0, r.width + dw), grow ? std::max(0, r.height + dh) : r.height);
    };
    stretch(ResultTypeTab, 1);
    for (int k = 0; k < 9; ++k) stretch(1080 + k, 1);
    stretch(1094, 0);
    for (const ResultListPage& page : ResultListPages) {
        stretch(page.Base + PageList, 1);
        // These buttons keep their size and their distance from the right edge, so they stay
        // beside the list as it widens.
        for (int off : {PageListButton, PageClear}) {
            const ui::Rect r = TemplatePixels(page.Base + off);
            ui::PlaceControl(w, page.Base + off, r.x + dw, r.y, r.width, r.height);
        }
    }
    // The bottom row moves down by the full growth and right by half of it, which keeps it
    // centred: a client area 100 pixels wider shifts each button by 50.
    for (int id : {1091, 1092, 1093, 1}) {
        const ui::Rect r = TemplatePixels(id);
        ui::PlaceControl(w, id, r.x + dw / 2, r.y + dh, r.width, r.height);
    }
}

// Only hides the window, for reuse by the next hover. LastHotItem is kept, so the same row does
// not bring the tip back until another row has been hovered.
void HideTip()
{
    if (NodeTipWindow && ui::WindowExists(NodeTipWindow)) ui::SetWindowVisible(NodeTipWindow, 0, 0);
}

void DestroyTip()
{
    if (NodeTipWindow && ui::WindowExists(NodeTipWindow)) ui::DisposeWindow(NodeTipWindow);
    NodeTipWindow = 0;
    LastHotItem = {0, -1};
}

int TipHandler(const ui::Event&) { return 0; }

// The node tip over a hovered row of a node page.
void ShowNodeTip(ui::WindowId dialog, int listId, int row)
{
    // Hovering reports the same row repeatedly; without this test the tip would be redrawn each
    // time.
    if (LastHotItem.ListId == listId && LastHotItem.Row == row) return;
    LastHotItem = {listId, row};
    char first[84];
    std::snprintf(first, sizeof first, "%s", ui::ListCell(dialog, listId, row, 0).c_str());
    char* end = nullptr;
    const long n = std::strtol(first, &end, 10);
    // The first cell must start with a node number that lies in the table. Numbers count from 1,
    // so node 1 is NodeTable[0].
    if (end == first || n < 1 || n > NodeCount) return;
    const NodeRecord& node = NodeTable[n - 1];
    char text[160];
    // The coordinates are shown in the length unit of the last loaded list, as LoadResultForList
    // sets the factor. With a factor of 25.4 an X of 2 reads 5.0800e+01.
    std::snprintf(text, sizeof text, "Node %ld:  x =% 12.4e  y =% 12.4e  z =% 12.4e", n,
                  static_cast<double>(node.X * ListLengthFactor), static_cast<double>(node.Y * ListLengthFactor),
                  static_cast<double>(node.Z * ListLengthFactor));
    const raster::Font font = raster::DefaultGuiFont();
    int tw = 0, th = 0;
    // If the text can't be measured, 7 pixels a character and a height of 13 stand in for its
    // size.
    if (!raster::GetTextExtent(font, text, static_cast<int>(std::strlen(text)), &tw, &th)) {
        tw = 7 * static_cast<int>(std::strlen(text));
        th = 13;
    }
    // Below the row: the list view's place on the screen, a header line and the rows above.
    const ui::Rect d = ui::WindowPlace(dialog);
    int ox = 0, oy = 0;
    ui::ClientOffset(dialog, &ox, &oy);
    const ui::Rect lv = ui::ControlPlace(dialog, listId);
    const int rowHeight = th + 4;
    const int x = d.x + ox + lv.x + 40;
    // With a text height of 13 a row counts as 17 pixels, so row 2 puts the tip 17 + 34 + 14 = 65
    // pixels below the top of the list.
    const int y = d.y + oy + lv.y + rowHeight + std::max(0, row) * rowHeight + 14;
    if (!NodeTipWindow || !ui::WindowExists(NodeTipWindow)) {
        ui::WindowSpec tip;
        tip.kind = "NodeTip";
        tip.title = "";
        tip.x = x;
        tip.y = y;
        tip.width = tw + 5;
        tip.height = th + 3;
        // The tip must not take the activation from the dialog, whose EventActivate handler would
        // hide it again.
        tip.style = ui::StyleNoActivate;
        tip.handler = TipHandler;
        tip.background = 15;
        NodeTipWindow = ui::OpenWindow(tip);
        if (!NodeTipWindow) return;
    }
    // A reused tip needs its place and size set anew, since the width follows the text.
    ui::PlaceWindow(NodeTipWindow, x, y, tw + 5, th + 3);
    ui::SetWindowTitle(NodeTipWindow, text);
    if (raster::Image* pic = ui::WindowPicture(NodeTipWindow)) {
        raster::ClearImage(*pic, 15);
        // A pale yellow behind the text.
        const uint8_t back = static_cast<uint8_t>(raster::NearestPaletteIndex(pic->palette, {255, 255, 223}));
        raster::DrawState fill = raster::MakeState(back);
        raster::FillRect(*pic, fill, raster::MakeRect(1, 0, tw, th));
        raster::DrawState ink = raster::MakeState(0);
        raster::DrawText(*pic, ink, font, 1, 0, text, static_cast<int>(std::strlen(text)));
    }
    ui::SetWindowVisible(NodeTipWindow, 1, 0);
    ui::ShowPicture(NodeTipWindow);
}

// The window variable is cleared before the dialog is finished, so a destroy event for it finds
// nothing left to do. Enabling the panels undoes DisableMenuPanels from ListResultsCommand.
void CloseResultList(ui::WindowId w)
{
    DestroyTip();
    ResultListWindow = 0;
    ui::FinishDialog(w, 1);
    EnableMenuPanels();
}

// Returns 1 for a command it has dealt with and 0 for an id that belongs to no page. The fixed ids
// come first; what remains is split into a page base and an offset, so one switch serves all
// pages.
int OnCommand(const ui::Event& e)
{
    const ui::WindowId w = e.window;
    const int id = e.id;
    if (id == ResultTypeTab || (id >= 1080 && id <= 1088)) {
        if (e.code == ui::NotifySelection) ShowSelectedResultPage(w);
        return 1;
    }
    // Has to come before the page part below, which drops every code except a lost focus and a
    // click.
    if (e.code == ui::NotifyHotTrack) {
        if (HasTrackedList(id)) ShowNodeTip(w, id, static_cast<int>(e.param1));
        return 1;
    }
    switch (id) {
        case 1:
        case 2:
            CloseResultList(w);
            return 1;
        case 1091:
            CopyResultList(w);
            return 1;
        case 1092:
            PrintResultListThread(w);
            return 1;
        case 1093:
            ListResultsHelp();
            return 1;
        default: break;
    }
    const ResultListPage* page = ResultPageOf(id);
    if (!page) return 0;
    const int b = page->Base, off = id - b;
    if (e.code == ui::NotifyFocusLost) {
        // The fields are checked when the user leaves them, not at each key, so a half-typed
        // number raises no complaint.
        if (off == PageFrom || off == PageTo || off == PagePercent) CheckPageField(w, id);
        return 1;
    }
    if (e.code != ui::NotifyClicked) return 1;
    switch (off) {
        case PageListButton:
            // A click that arrives while the button is disabled must not list the rows again;
            // Clear enables it once the list is empty.
            if (ui::ControlEnabled(w, id)) ListPageRows(w, b);
            return 1;
        case PageClear:
            ui::ClearItems(w, b + PageList);
            ui::EnableControl(w, b + PageListButton, 1);
            ui::EnableControl(w, b + PageClear, 0);
            return 1;
        case PageNodes:
        case PageExtreme: {
            // The row range and the extreme-value fields exclude each other, so each choice
            // enables its own group and disables the other.
            const int extreme = off == PageExtreme;
            ui::CheckRadio(w, b + PageNodes, b + PageExtreme, id);
            ui::EnableControl(w, b + PageFrom, !extreme);
            ui::EnableControl(w, b + PageTo, !extreme);
            for (int o : {PageMode, PageComponent, PagePercent, PageSort}) ui::EnableControl(w, b + o, extreme);
            return 1;
        }
        default: return 1;
    }
}

} // namespace

// The order of these texts is the meaning of ResultListPage::Tab and of the 1080 + k ids; a new
// type has to be added in all three places.
int FillResultTypeTabs(ui::WindowId w)
{
    ui::ClearItems(w, ResultTypeTab);
    for (const char* t : {"Nodes", "Static", "Buckling", "Frequency", "Dynamic", "Thermal", "Seepage", "Electric",
                          "Nonlinear"})
        ui::AddItem(w, ResultTypeTab, t);
    return 1;
}

// Makes the controls of one page visible and hides those of the others. With no type selected, all
// sub-tabs and pages are hidden.
int ShowSelectedResultPage(ui::WindowId w)
{
    const int t = ui::Selection(w, ResultTypeTab);
    for (int k = 0; k < 9; ++k) ui::ShowControl(w, 1080 + k, k == t);
    // A sub-tab without a selection shows its first page.
    if (t >= 0 && ui::Selection(w, 1080 + t) < 0) ui::SetSelection(w, 1080 + t, 0);
    for (const ResultListPage& page : ResultListPages) {
        const int shown = page.Tab == t && page.SubTab == ui::Selection(w, 1080 + t);
        // The pages' ids lie 20 apart, as in 1102, 1122 and 1142, so offsets 1 to 19 cover one
        // page without touching the next. Not every offset has a control, hence the HasControl
        // test.
        for (int off = 1; off <= 19; ++off)
            if (ui::HasControl(w, page.Base + off)) ui::ShowControl(w, page.Base + off, shown);
    }
    HideTip();
    return 1;
}

// Returns the base id of the page on view, or 0 if none matches. A sub-tab without a selection
// counts as its first page, in step with ShowSelectedResultPage.
int VisibleResultPage(ui::WindowId w)
{
    const int t = ui::Selection(w, ResultTypeTab);
    const int sub = t >= 0 ? ui::Selection(w, 1080 + t) : -1;
    for (const ResultListPage& page : ResultListPages)
        if (page.Tab == t && page.SubTab == std::max(sub, 0)) return page.Base;
    return 0;
}

int ResultListDialog(const ui::Event& e)
{
    switch (e.kind) {
        case ui::EventInit: {
            const ui::WindowId w = e.window;
            ResultListWindow = w;
            CenterDialog(w);
            FillResultTypeTabs(w);
            // The dialog opens on the Static tab.
            ui::SetSelection(w, ResultTypeTab, 1);
            FillCoordinateTab(w);
            FillStaticTab(w);
            FillBucklingTab(w);
            FillFrequencyTab(w);
            FillDynamicTab(w);
            FillTemperatureTab(w);
            FillHeadTab(w);
            FillVoltageTab(w);
            FillNonlinearTab(w);
            for (const ResultListPage& page : ResultListPages)
                if (HasTrackedList(page.Base + PageList)) ui::SetListHoverTracking(w, page.Base + PageList, 1, 500);
            // Comes last, because the template creates every page control hidden and the choice
            // needs the filled sub-tabs.
            ShowSelectedResultPage(w);
            return 1;
        }
        case ui::EventCommand: return OnCommand(e);
        case ui::EventSize: {
            int minW = 0, minH = 0;
            MinimumFrame(e.window, &minW, &minH);
            const ui::Rect r = ui::WindowPlace(e.window);
            // The controls are not placed for a size that is being corrected.
            if (r.width < minW || r.height < minH) {
                // Below the minimum: back to it, from the window's own left and top edges.
                ui::PlaceWindow(e.window, r.x, r.y, std::max(r.width, minW), std::max(r.height, minH));
                return 1;
            }
            PlaceControls(e.window, e.width, e.height);
            return 1;
        }
        case ui::EventMouseMove: HideTip(); return 0;
        case ui::EventActivate:
            if (!e.id) HideTip();
            return 0;
        case ui::EventClose:   // Escape and the window's close box: as Close
            CloseResultList(e.window);
            return 1;
        case ui::EventDestroy:
            // Covers a window destroyed without CloseResultList, as ResetResultList does; after a
            // normal close the variable is already 0.
            if (ResultListWindow == e.window) {
                DestroyTip();
                ResultListWindow = 0;
            }
            return 0;
        default: return 0;
    }
}

// Opens the modeless dialog and returns 0 in every case, so the result tells a caller nothing
// about success.
int ListResultsCommand()
{
    InitListUnitFactors();
    if (ResultListWindow && ui::WindowExists(ResultListWindow)) {
        // One dialog at a time: the open one comes to the front.
        ui::BringToTop(ResultListWindow);
        return 0;
    }
    DefineResultListTemplate();
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", ResultListTemplate);
    // Both flags are put back after the opening, so changes made to them while the tabs are filled
    // do not outlast it.
    const int femap = ProjectState.FemapLinkMode, dxf = ProjectState.DxfMeshModel;
    DisableMenuPanels();
    const ui::WindowId w = ui::OpenDialog(MainWindow, ResultListTemplate, ResultListDialog);
    ProjectState.FemapLinkMode = femap;
    ProjectState.DxfMeshModel = dxf;
    if (!w) {
        ui::ShowMessageBox(MainWindow, "List Results", "CreateDialog failed.", ui::BoxOk);
        return 0;
    }
    return 0;
}

// Drops the dialog and the settings kept between listings. It disposes of the window directly, so
// the steps of CloseResultList are repeated here.
void ResetResultList()
{
    if (ResultListWindow && ui::WindowExists(ResultListWindow)) {
        ui::DisposeWindow(ResultListWindow);
        EnableMenuPanels();   // the panels were closed for the dialog
    }
    // Runs even without a dialog, so a tip left over from an earlier one goes too.
    DestroyTip();
    ResultListWindow = 0;
    ExtremeRows.clear();
    ExtremeMode = 1;
    AllowableStress = 0.0f;
}
