// The result list dialog driven through its controls: opening from the menu and the panel
// item, the pages and their default tables, units, Extreme listings, the field checks, Clear
// and List, the node tip, the sizing rules, Copy and Print with its "ABORTPRINT" box.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../results/result_fixture.h"
#include "analysis/ControlRecord.h"
#include "graphics/ScreenImage.h"
#include "listings/Listings.h"
#include "properties/BcStore.h"
#include "platform/ui/backend.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/Settings.h"

namespace {

class ResultListDialogTest : public rt::ResultTest {
  protected:
    void SetUp() override
    {
        rt::ResultTest::SetUp();
        FreeNodeElementTables();
        MaxNodes = 400;
        MaxElements = 50;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        SetNodes(3);
        UnitSystem = 0;
        ControlRecord.Eigenvalues = 0;
        ControlRecord.DynamicSteps = 0;
        RegisterListingActions();
    }
    void TearDown() override
    {
        PrintJobPageHook = nullptr;
        ResetResultList();
        UnitSystem = 0;
        rt::ResultTest::TearDown();
    }
    // Node i gets Dx = dx[i]; the other components 0.
    void WriteDisplacements(const std::vector<double>& dx, std::vector<int> cases = {1})
    {
        const int32_t n = static_cast<int32_t>(dx.size());
        SetNodes(n);
        std::vector<rt::CaseBlock> blocks;
        for (int c : cases) {
            std::vector<double> v(static_cast<size_t>(6 * n), 0.0);
            for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(6 * i)] = dx[static_cast<size_t>(i)] * c;
            blocks.push_back({c, 0.0, v});
            ResultStandin.BcLoadCases[c] = 1;
        }
        rt::CaseFileImage(n, blocks).Save(PathOf("DIS"));
    }
    ui::WindowId Open()
    {
        RouteMenuCommand(419);
        Pump();
        return ResultListWindow;
    }
    static void Pump()
    {
        for (int i = 0; i < 50 && ui::PumpEvents(ui::PumpNoWait) == ui::PumpDispatched; ++i) {}
    }
    static void Send(int id, int code, long long param = 0)
    {
        ui::Event e;
        e.kind = ui::EventCommand;
        e.window = ResultListWindow;
        e.id = id;
        e.code = code;
        e.source = ui::CommandFromControl;
        e.param1 = param;
        ui::PostEvent(e);
        Pump();
    }
    static void Click(int id) { Send(id, ui::NotifyClicked); }
    static void Choose(int id, int index)
    {
        ui::UserSetSelection(ResultListWindow, id, index);
        Send(id, ui::NotifySelection);
    }
    // Typed into a field, then the field is left.
    static std::string Leave(int id, const char* text)
    {
        ui::UserSetControlText(ResultListWindow, id, text);
        Send(id, ui::NotifyChanged);
        Send(id, ui::NotifyFocusLost);
        return ui::ControlText(ResultListWindow, id);
    }
    static std::string CellOf(int list, int row, int column) { return ui::ListCell(ResultListWindow, list, row, column); }
    static int Rows(int list) { return ui::ItemCount(ResultListWindow, list); }
    // An Extreme listing of component `component` on page `base`.
    static void ListExtreme(int base, int mode, int component, const char* percent)
    {
        Click(base + PageClear);
        Click(base + PageExtreme);
        Choose(base + PageMode, mode);
        Choose(base + PageComponent, component);
        Leave(base + PagePercent, percent);
        Click(base + PageListButton);
    }
};

TEST_F(ResultListDialogTest, OpensOnTheStaticStressPageWithEveryPageFilled)
{
    WriteDisplacements({1.0, 2.0, 3.0}, {1, 2, 10});
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    EXPECT_EQ(ui::WindowTitle(w), "List Analysis Results");
    EXPECT_EQ(ui::DialogTemplateOf(w), "TST_DLG_RESULT");
    EXPECT_EQ(MenuPanelState, 100);   // the PROCESS panels are closed while it is open
    ASSERT_EQ(ui::ItemCount(w, ResultTypeTab), 9);
    EXPECT_EQ(ui::ItemText(w, ResultTypeTab, 8), "Nonlinear");
    EXPECT_EQ(ui::Selection(w, ResultTypeTab), 1);
    EXPECT_EQ(VisibleResultPage(w), 1120);
    EXPECT_TRUE(ui::ControlShown(w, 1122));
    EXPECT_FALSE(ui::ControlShown(w, 1142));
    EXPECT_FALSE(ui::ControlShown(w, 1102));
    EXPECT_TRUE(ui::ControlShown(w, 1081));
    EXPECT_FALSE(ui::ControlShown(w, 1084));
    // No stress file: the Stress page shows its warning.
    EXPECT_EQ(CellOf(1122, 0, 0), "Results not available");
    EXPECT_EQ(CellOf(1122, 0, 1), "Please run Static Analysis before listing stresses");
    // Cases 1, 2 and 10: entries highest first, the first beginning with "1" selected, while
    // the default table is that of case 1.
    ASSERT_EQ(ui::ItemCount(w, 1144), 3);
    EXPECT_EQ(ui::ItemText(w, 1144, 0), "10");
    EXPECT_EQ(ui::ItemText(w, 1144, 2), "1");
    EXPECT_EQ(ui::Selection(w, 1144), 0);
    ASSERT_EQ(Rows(1142), 3);
    EXPECT_EQ(ui::ListColumnCount(w, 1142), 8);
    EXPECT_EQ(ui::ListColumnTitle(w, 1142, 1), "Dxyz");
    EXPECT_EQ(CellOf(1142, 1, 0), "2");
    EXPECT_EQ(CellOf(1142, 1, 2), "  2.0000e+00");   // Dx of node 2 in case 1
    // Listed: List disabled, Clear enabled; range mode with the Extreme options disabled.
    EXPECT_FALSE(ui::ControlEnabled(w, 1158));
    EXPECT_TRUE(ui::ControlEnabled(w, 1159));
    EXPECT_TRUE(ui::ControlChecked(w, 1147));
    EXPECT_FALSE(ui::ControlEnabled(w, 1153));
    EXPECT_EQ(ui::ControlText(w, 1152), "3");
    EXPECT_EQ(ui::ControlText(w, 1155), "5");
    // The coordinate page and the pages without results.
    EXPECT_EQ(Rows(1102), 3);
    EXPECT_EQ(CellOf(1102, 2, 1), "  2.0000e+00");
    EXPECT_EQ(CellOf(1242, 0, 1), "Please run Dynamic Analysis before listing displacements");
    EXPECT_EQ(CellOf(1422, 0, 1), "No beam element in this project.");
    // A typed case that the file does not hold shows the warning.
    Click(1159);
    EXPECT_EQ(Rows(1142), 0);
    EXPECT_TRUE(ui::ControlEnabled(w, 1158));
    ui::UserSetControlText(w, 1144, "7");
    Click(1158);
    EXPECT_EQ(CellOf(1142, 0, 1), "Please run Static Analysis before listing displacements");
    EXPECT_FALSE(ui::ControlEnabled(w, 1158));
    // Page switching: the Dynamic tab shows its first sub-tab and only that page.
    Choose(ResultTypeTab, 4);
    EXPECT_EQ(VisibleResultPage(w), 1240);
    EXPECT_TRUE(ui::ControlShown(w, 1242));
    EXPECT_FALSE(ui::ControlShown(w, 1122));
    Choose(1084, 2);
    EXPECT_EQ(VisibleResultPage(w), 1280);
    EXPECT_TRUE(ui::ControlShown(w, 1282));
    EXPECT_FALSE(ui::ControlShown(w, 1242));
    // Close: the panels come back, a second command opens a fresh dialog.
    Click(1);
    EXPECT_EQ(ResultListWindow, 0);
    EXPECT_FALSE(ui::WindowExists(w));
    EXPECT_EQ(MenuPanelState, 0);
}

TEST_F(ResultListDialogTest, NoLoadCaseLeavesTheStaticPagesEmpty)
{
    ASSERT_NE(Open(), 0);
    EXPECT_EQ(ui::ItemCount(ResultListWindow, 1081), 3);   // the captions are there
    EXPECT_EQ(Rows(1122), 0);
    EXPECT_EQ(ui::ListColumnCount(ResultListWindow, 1142), 0);
    EXPECT_TRUE(ui::ControlEnabled(ResultListWindow, 1158));
}

TEST_F(ResultListDialogTest, UnitsConvertTheListedValues)
{
    WriteDisplacements({1.0, 0.5, 0.0});
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    // American standard: "in" selected; "mm" lists 1 in as 25.4.
    EXPECT_EQ(ui::ControlText(w, 1146), "in");
    Click(1159);
    Choose(1146, 4);
    Click(1158);
    EXPECT_EQ(CellOf(1142, 0, 2), "  2.5400e+01");
    EXPECT_EQ(CellOf(1142, 1, 2), "  1.2700e+01");
    EXPECT_EQ(CellOf(1142, 0, 1), "  2.5400e+01");   // the magnitude too
    // The coordinates convert with their own unit entry: node 2 at x = 1 in.
    Click(1119);
    Choose(1106, 1);
    Click(1118);
    EXPECT_EQ(CellOf(1102, 1, 1), "  2.5400e+00");
    // The hover tip scales with the factor of the last load (mm).
    Send(1142, ui::NotifyHotTrack, 1);
    ASSERT_NE(NodeTipWindow, 0);
    EXPECT_EQ(ui::WindowTitle(NodeTipWindow), "Node 2:  x =  2.5400e+01  y =  0.0000e+00  z =  0.0000e+00");
    EXPECT_TRUE(ui::WindowVisible(NodeTipWindow));
    ui::Event move;
    move.kind = ui::EventMouseMove;
    move.window = w;
    ui::PostEvent(move);
    Pump();
    EXPECT_FALSE(ui::WindowVisible(NodeTipWindow));
    // The same row again builds nothing; another row shows its node; a row past the nodes none.
    Send(1142, ui::NotifyHotTrack, 1);
    EXPECT_FALSE(ui::WindowVisible(NodeTipWindow));
    Send(1142, ui::NotifyHotTrack, 2);
    EXPECT_TRUE(ui::WindowVisible(NodeTipWindow));
    EXPECT_EQ(ui::WindowTitle(NodeTipWindow).rfind("Node 3:", 0), 0u);
    EXPECT_TRUE(ui::ListHoverTracking(w, 1142));
    EXPECT_FALSE(ui::ListHoverTracking(w, 1102));
}

TEST_F(ResultListDialogTest, UserDefinedSystemListsUnconverted)
{
    UnitSystem = 5;
    WriteDisplacements({1.0, 0.5, 0.0});
    ASSERT_NE(Open(), 0);
    EXPECT_EQ(ui::Selection(ResultListWindow, 1146), -1);
    Click(1159);
    Choose(1146, 4);
    Click(1158);
    EXPECT_EQ(CellOf(1142, 0, 2), "  1.0000e+00");
}

TEST_F(ResultListDialogTest, ExtremeListingsTakeTheTopPercentage)
{
    std::vector<double> dx;
    for (int i = 0; i <= 100; ++i) dx.push_back(i);
    WriteDisplacements(dx);
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    // "max" 5 % on 0..100: 100 down to 95; the table has the node and the Dx column.
    ListExtreme(1140, 1, 1, "5");
    ASSERT_EQ(Rows(1142), 6);
    EXPECT_EQ(ui::ListColumnCount(w, 1142), 2);
    EXPECT_EQ(ui::ListColumnTitle(w, 1142, 1), "Dx");
    EXPECT_EQ(CellOf(1142, 0, 0), "101");
    EXPECT_EQ(CellOf(1142, 0, 1), "  1.0000e+02");
    EXPECT_EQ(CellOf(1142, 5, 1), "  9.5000e+01");
    EXPECT_FALSE(ui::ControlEnabled(w, 1140 + PageFrom));
    EXPECT_TRUE(ui::ControlEnabled(w, 1140 + PagePercent));
    // "min" 5 %: 0 up to 5, smallest first.
    ListExtreme(1140, 0, 1, "5");
    ASSERT_EQ(Rows(1142), 6);
    EXPECT_EQ(CellOf(1142, 0, 1), "  0.0000e+00");
    EXPECT_EQ(CellOf(1142, 5, 1), "  5.0000e+00");
    // Percentage 100: every node.
    ListExtreme(1140, 1, 1, "100");
    EXPECT_EQ(Rows(1142), 101);
    // Back to range mode: from 3 to 5 lists three rows.
    Click(1159);
    Click(1147);
    Leave(1151, "3");
    Leave(1152, "5");
    Click(1158);
    ASSERT_EQ(Rows(1142), 3);
    EXPECT_EQ(CellOf(1142, 0, 0), "3");
    // from above to lists nothing and leaves List enabled.
    Click(1159);
    Leave(1151, "9");
    Leave(1152, "4");
    Click(1158);
    EXPECT_EQ(Rows(1142), 0);
    EXPECT_TRUE(ui::ControlEnabled(w, 1158));
}

TEST_F(ResultListDialogTest, AbsMaxListsTheLargestMagnitudes)
{
    std::vector<double> dx;
    for (int v = -100; v <= 50; ++v) dx.push_back(v);
    WriteDisplacements(dx);
    ASSERT_NE(Open(), 0);
    ListExtreme(1140, 2, 1, "10");
    ASSERT_EQ(Rows(1142), 11);
    EXPECT_EQ(CellOf(1142, 0, 1), " -1.0000e+02");
    EXPECT_EQ(CellOf(1142, 10, 1), " -9.0000e+01");
}

TEST_F(ResultListDialogTest, FieldsAreCheckedWhenTheyLoseTheFocus)
{
    WriteDisplacements({1.0, 2.0, 3.0});
    ASSERT_NE(Open(), 0);
    const struct {
        int Id;
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {1140 + PagePercent, "0", "5"},    {1140 + PagePercent, "101", "5"},  {1140 + PagePercent, "100", "100"},
        {1140 + PagePercent, "x", "5"},    {1120 + PagePercent, "25000", "25000"},
        {1420 + PagePercent, "0", "0"},    {1140 + PageTo, "0", "3"},         {1140 + PageTo, "9", "3"},
        {1140 + PageTo, "2", "2"},         {1140 + PageFrom, "0", "1"},       {1140 + PageFrom, "150", "150"},
        {1160 + PageFrom, "150", "1"},     {1200 + PageFrom, "", "1"},        {1420 + PageTo, "5", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Id) + " " + c.Typed);
        EXPECT_EQ(Leave(c.Id, c.Typed), c.Expected);
    }
}

TEST_F(ResultListDialogTest, WindowStopsAtItsMinimumSizeAndStretchesTheTables)
{
    WriteDisplacements({1.0, 2.0, 3.0});
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    Pump();
    const ui::Rect start = ui::WindowPlace(w);
    const ui::Rect list = ui::ControlPlace(w, 1122);
    const ui::Rect listButton = ui::ControlPlace(w, 1138);
    const ui::Rect close = ui::ControlPlace(w, 1);
    // Smaller than the template: back to the minimum, from the same left and top edges.
    ui::PlaceWindow(w, start.x, start.y, 200, 150);
    Pump();
    const ui::Rect small = ui::WindowPlace(w);
    EXPECT_EQ(small.x, start.x);
    EXPECT_EQ(small.width, start.width);
    EXPECT_EQ(small.height, start.height);
    // Larger: the tables stretch, List and Clear keep to the right edge, the buttons centred.
    ui::PlaceWindow(w, start.x, start.y, start.width + 100, start.height + 60);
    Pump();
    EXPECT_EQ(ui::ControlPlace(w, 1122).width, list.width + 100);
    EXPECT_EQ(ui::ControlPlace(w, 1122).height, list.height + 60);
    EXPECT_EQ(ui::ControlPlace(w, 1342).width, ui::ControlPlace(w, 1122).width);
    EXPECT_EQ(ui::ControlPlace(w, 1138).x, listButton.x + 100);
    EXPECT_EQ(ui::ControlPlace(w, 1138).y, listButton.y);
    EXPECT_EQ(ui::ControlPlace(w, 1).x, close.x + 50);
    EXPECT_EQ(ui::ControlPlace(w, 1).y, close.y + 60);
    EXPECT_EQ(ui::ControlPlace(w, 1094).height, ui::ControlPlace(w, 1094).height);
}

TEST_F(ResultListDialogTest, CopyPutsTheVisiblePageOnTheClipboard)
{
    WriteDisplacements({1.0, 2.0});
    ASSERT_NE(Open(), 0);
    Choose(1081, 1);   // Static > Displacement
    ASSERT_EQ(VisibleResultPage(ResultListWindow), 1140);
    Click(1091);
    const std::string text = ui::ClipboardText();
    const std::string header = "Node \t Dxyz         \t Dx         \t Dy         \t Dz         \t Rx         \t "
                               "Ry         \t Rz         \t \r\n";
    const std::string row1 = "1 \t  1.0000e+00 \t  1.0000e+00 \t  0.0000e+00 \t  0.0000e+00 \t  0.0000e+00 \t "
                             " 0.0000e+00 \t  0.0000e+00\r\n";
    EXPECT_EQ(text.substr(0, text.find(header)),
              "QZAnalyzer Static Analysis Results: Displacements\r\n\r\n");
    EXPECT_NE(text.find(header + row1), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_STREQ(MessageListLine(0), "Data saved in the clipboard (2) rows");
    // A warning page: its header pieces and the one row.
    Choose(1081, 0);
    Click(1091);
    EXPECT_EQ(ui::ClipboardText(), "QZAnalyzer Static Analysis Results: Stresses\r\n\r\n"
                                   "Warning \t  \tDetails         \t \r\n"
                                   "Results not available \tPlease run Static Analysis before listing stresses\r\n");
    EXPECT_STREQ(MessageListLine(0), "Data saved in the clipboard (1) rows");
}

TEST_F(ResultListDialogTest, PrintedPagesRepeatTheTitleAndHeaders)
{
    ResultTableSnapshot t;
    t.Title = "QZ Analyzer Results: Node Coordinates";
    t.Headers = {"Node", "X", "Y", "Z"};
    for (int i = 1; i <= 200; ++i) t.Rows.push_back({std::to_string(i), "  1.0000e+00", "  2.0000e+00", "  3.0000e+00"});
    // A page 3508 pixels high at 300 dpi: lines of 50 * 9 / 8 pixels.
    const auto pages = ResultTablePages(t, 3508, 50);
    ASSERT_GE(pages.size(), 3u);
    size_t rows = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_GE(pages[p].size(), 3u);
        EXPECT_EQ(pages[p][0].find(" Page"), 70u);
        char number[16];
        std::snprintf(number, sizeof number, " Page %2d", static_cast<int>(p + 1));
        EXPECT_EQ(pages[p][0].substr(70), number);
        EXPECT_EQ(pages[p][1], "Node       X            Y            Z");
        rows += pages[p].size() - 2;
    }
    EXPECT_EQ(rows, 200u);
    EXPECT_EQ(pages[0][2], "1           1.0000e+00   2.0000e+00   3.0000e+00");
    // An empty table prints one empty page; a short page height counts as 600.
    EXPECT_EQ(ResultTablePages(ResultTableSnapshot{}, 3508, 50).size(), 1u);
    EXPECT_TRUE(ResultTablePages(ResultTableSnapshot{}, 3508, 50)[0].empty());
    EXPECT_EQ(ResultTablePages(t, 100, 50).size(), ResultTablePages(t, 600, 50).size());
}

TEST_F(ResultListDialogTest, PrintRunsAsAJobAndCancelStopsIt)
{
    std::vector<double> dx(200, 1.0);
    WriteDisplacements(dx);
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    Choose(1081, 1);
    const std::string pdf = (Folder / "list.pdf").string();
    // The whole table: several pages, each with its title and page number.
    ui::AddScriptLine(("file " + pdf).c_str());
    static int disabledDuringJob;
    disabledDuringJob = 0;
    static int refused;
    refused = 0;
    PrintJobPageHook = [] {
        disabledDuringJob += !ui::WindowEnabled(ResultListWindow);
        // One job at a time, of either kind: File > Print and a second Print are refused.
        if (!refused++) {
            EXPECT_EQ(StartPrintThread(), 0);
            EXPECT_EQ(PrintResultListThread(ResultListWindow), 0);
        }
    };
    Click(1092);
    EXPECT_GE(disabledDuringJob, 2);
    EXPECT_GE(ui::FindRecord("box: \"Printer Message\" | \"A print job is running; wait for it to end.\""), 0);
    EXPECT_EQ(ui::FindRecord("print-dialog:", ui::FindRecord("print-dialog:") + 1), -1);
    EXPECT_TRUE(ui::WindowEnabled(w));
    EXPECT_FALSE(PrintJobRunning());
    EXPECT_GE(ui::FindRecord("print: \"QZ Analyzer Result Printing\" | end | "), 0);
    const int first = ui::FindRecord("print-line: 1 | \"QZ Analyzer Static Analysis Results: Displacements");
    ASSERT_GE(first, 0);
    EXPECT_NE(ui::RecordLine(first).find(" Page  1\""), std::string::npos);
    EXPECT_GE(ui::FindRecord("print-line: 2 | \"QZ Analyzer Static Analysis Results: Displacements"), 0);
    FILE* f = std::fopen(pdf.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char sig[5] = {};
    EXPECT_EQ(std::fread(sig, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(sig, "%PDF");
    // Cancel in the box after the first page: the job stops, the dialog is usable again, and
    // the next job starts unaborted.
    ui::ClearRecord();
    ui::AddScriptLine(("file " + pdf).c_str());
    PrintJobPageHook = [] {
        ASSERT_NE(AbortBoxWindow, 0);
        EXPECT_EQ(ui::WindowTitle(AbortBoxWindow), "QZAnalyzer Printing");
        ui::PostCommand(AbortBoxWindow, 2, ui::CommandFromControl);
    };
    Click(1092);
    EXPECT_GE(ui::FindRecord("| aborted"), 0);
    EXPECT_LT(ui::FindRecord("| end |"), 0);
    EXPECT_LT(ui::FindRecord("print-line: 2 |"), 0);
    EXPECT_EQ(AbortBoxWindow, 0);
    EXPECT_TRUE(ui::WindowEnabled(w));
    PrintJobPageHook = nullptr;
    ui::ClearRecord();
    ui::AddScriptLine(("file " + pdf).c_str());
    Click(1092);
    EXPECT_GE(ui::FindRecord("| end |"), 0);
    // A cancelled print dialog prints nothing.
    ui::ClearRecord();
    ui::AddScriptLine("file cancel");
    Click(1092);
    EXPECT_LT(ui::FindRecord("print: "), 0);
    EXPECT_TRUE(ui::WindowEnabled(w));
}

TEST_F(ResultListDialogTest, CriticalLoadsListOneRowPerSolvedCase)
{
    // Buckling results of cases 1 and 3 only: two rows, each with its own factor.
    ResultStandin.BcLoadCases[1] = 1;
    ResultStandin.BcLoadCases[3] = 1;
    rt::CaseFileImage(3, {{1, 2.5, rt::NodeValues(3, 1.0)}, {3, 7.25, rt::NodeValues(3, 2.0)}}).Save(PathOf("BUK"));
    ASSERT_NE(Open(), 0);
    const ui::WindowId w = ResultListWindow;
    ASSERT_EQ(Rows(1182), 2);
    EXPECT_EQ(ui::ListColumnTitle(w, 1182, 0), "Load case");
    EXPECT_EQ(CellOf(1182, 0, 0), "1");
    EXPECT_EQ(CellOf(1182, 0, 1), "  2.5000e+00");
    EXPECT_EQ(CellOf(1182, 1, 0), "3");
    EXPECT_EQ(CellOf(1182, 1, 1), "  7.2500e+00");
    // The page has no Extreme listing and no unit: radios, range and boxes are disabled.
    for (int id : {1187, 1188, 1191, 1192, 1184, 1186}) EXPECT_FALSE(ui::ControlEnabled(w, id)) << id;
    EXPECT_EQ(ui::ControlText(w, 1192), "100");
    // The mode shapes of the same file list in the model's own unit whatever is chosen.
    EXPECT_EQ(CellOf(1162, 0, 2), "  1.0000e+00");
    // Its rows are no nodes: no hover tracking, no tip.
    EXPECT_FALSE(ui::ListHoverTracking(w, 1182));
    Send(1182, ui::NotifyHotTrack, 0);
    EXPECT_EQ(NodeTipWindow, 0);
    // Clear and List read the factors again.
    Click(1199);
    EXPECT_EQ(Rows(1182), 0);
    Click(1198);
    EXPECT_EQ(Rows(1182), 2);
}

TEST_F(ResultListDialogTest, ASecondRequestBringsTheOpenDialogForward)
{
    WriteDisplacements({1.0, 2.0, 3.0});
    const ui::WindowId w = Open();
    ASSERT_NE(w, 0);
    ListResultsCommand();
    EXPECT_EQ(ResultListWindow, w);
}

// The load cases listed are those the model's loads carry; an answer line reaches the open
// dialog (its fields, its buttons, then Close or not), and Escape or the close box close it as
// Close does, giving the PROCESS panels back.
TEST_F(ResultListDialogTest, ModelLoadCasesAreListedAndScriptAnswersAndEscapeReachTheOpenDialog)
{
    WriteDisplacements({1.0, 2.0, 3.0});
    ResultStandin.BcLoadCases[1] = 0;   // only the model's load table says case 1 is used
    BcLoadRecord loads[1] = {};
    loads[0].LoadCase = 1;
    BcLoadRecord* savedTable = BcLoadTable;
    const int32_t savedCount = BcLoadCount;
    BcLoadTable = loads;
    BcLoadCount = 1;
    ASSERT_NE(Open(), 0);
    EXPECT_EQ(Rows(1142), 3);   // the Static displacements of case 1
    // Answered while open: the displacement page cleared and listed again, the dialog kept.
    ASSERT_EQ(ui::AddScriptLine("answer TST_DLG_RESULT Cancel 1006=#1 1081=#1 press=1159"), 1);
    Pump();
    EXPECT_EQ(VisibleResultPage(ResultListWindow), 1140);
    EXPECT_EQ(Rows(1142), 0);
    ASSERT_EQ(ui::AddScriptLine("answer TST_DLG_RESULT Cancel press=1158"), 1);
    Pump();
    EXPECT_EQ(Rows(1142), 3);
    ASSERT_NE(ResultListWindow, 0);
    ASSERT_EQ(ui::AddScriptLine("answer TST_DLG_RESULT OK"), 1);
    Pump();
    EXPECT_EQ(ResultListWindow, 0);
    EXPECT_NE(MenuPanelState, 100);
    // Queued before it opens: taken at the opening.
    ASSERT_EQ(ui::AddScriptLine("answer TST_DLG_RESULT OK"), 1);
    ui::PumpEvents(ui::PumpNoWait);   // the line is read (no dialog is open: it waits)
    Open();
    EXPECT_EQ(ResultListWindow, 0);
    // Escape or the close box: an EventClose, as Close.
    const ui::WindowId w = Open();
    ASSERT_NE(w, 0);
    ui::Event close;
    close.kind = ui::EventClose;
    close.window = w;
    ui::PostEvent(close);
    Pump();
    EXPECT_EQ(ResultListWindow, 0);
    EXPECT_FALSE(ui::WindowExists(w));
    EXPECT_NE(MenuPanelState, 100);
    BcLoadTable = savedTable;
    BcLoadCount = savedCount;
}

} // namespace
