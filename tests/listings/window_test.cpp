// The listing window: the line store and its limit, the dialog that shows a report, the
// dispatcher by report id, and the List menu and PROCESS panel items that reach the reports.
#include <cstring>

#include "listing_fixture.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"

namespace listingtest {
namespace {

int FillCount = 0;   // lines the test fill routine adds

// Stands in for a report. A fill routine takes no arguments, hence the global count. It resets the
// store first, as otherwise a second call would append to the lines of the first.
int FillLines()
{
    ListWindowReset();
    for (int i = 0; i < FillCount; ++i) ListLine("line %d", i + 1);
    return 1;
}

TEST_F(ListingTest, LineLimitKeepsTheFirst2000Lines)
{
    // The limit itself has to fit without a message, and each line beyond it is refused with one
    // message: 2003 lines leave 2000 shown and 3 refusals.
    const struct {
        int Lines, Shown, Refusals;
    } cases[] = {{2000, 2000, 0}, {2001, 2000, 1}, {2003, 2000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        // The messages of the previous case would otherwise be counted again.
        ResetMessageList();
        FillCount = c.Lines;
        FillLines();
        EXPECT_EQ(ListLineCount, c.Shown);
        EXPECT_EQ(ListLines[1999], "line 2000");
        EXPECT_EQ(CountMessage("It is out of the limitation."), c.Refusals);
    }
    // Past the limit a line is refused and the count stays.
    EXPECT_EQ(ListWindowAddLine("more"), 0);
    EXPECT_EQ(ListLineCount, 2000);
    // A reset starts the next report from nothing.
    FillCount = 2;
    FillLines();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"line 1", "line 2"}));
    // The 0 does not mean a refusal here, as it does for ListWindowAddLine above: the blank line
    // is stored at index 2, as the next check shows.
    EXPECT_EQ(ListBlankLine(), 0);
    EXPECT_EQ(ListLines[2], Blank);
}

TEST_F(ListingTest, OverLongLinesAreCutInsideTheirBuffer)
{
    ListWindowReset();
    // The formatted text is 600 + 1 + 600 = 1201 characters. What is kept is one less than the
    // buffer size, which leaves room for the terminating zero.
    const std::string wide(600, 'w');
    ListLine("%s|%s", wide.c_str(), wide.c_str());
    ASSERT_EQ(ListLineCount, 1);
    EXPECT_EQ(ListLines[0].size(), static_cast<std::size_t>(ListLineSize - 1));
    // A six-value row with long values and the longest unit names is shown whole.
    ListLine("%d\t%s\t%g %g %g %g %g %g", 2147483647, "111111", -1.23457e+38, -1.23457e+38, -1.23457e+38,
             -1.23457e+38, -1.23457e+38, -1.23457e-38);
    // Only the last of the six values ends in e-38, so finding it in the final 12 characters
    // proves that the end of the row was not cut off.
    EXPECT_EQ(ListLines[1].substr(ListLines[1].size() - 12), "-1.23457e-38");
}

TEST_F(ListingTest, DialogShowsTheReportUnderItsTitle)
{
    FillCount = 3;
    ui::ClearRecord();
    // This answer serves the first opening only. The record is cleared and no new answer is given
    // before the second, which therefore ends as cancelled.
    ui::AddScriptLine("answer ListDlg_m1 OK");
    // The return value is 1 for OK and for Cancel alike; CancelFlag tells them apart.
    EXPECT_EQ(OpenListReport("Test Report", FillLines), 1);
    EXPECT_EQ(CancelFlag, 0);
    EXPECT_GE(ui::FindRecord("dialog: LISTDLG_M1 | \"Test Report\""), 0);
    EXPECT_EQ(ListBoxLines(), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    // The handle is valid only while the dialog is open. Code that needs the list control has to
    // use it from within the fill routine, as the layout test does.
    EXPECT_EQ(ListBoxHandle.Window, 0u);
    EXPECT_EQ(ListWindowOpen, 0);

    // Opened again, the list starts empty: nothing of the first opening remains.
    FillCount = 1;
    ui::ClearRecord();
    EXPECT_EQ(OpenListReport("Test Report", FillLines), 1);   // no answer: cancelled
    EXPECT_EQ(CancelFlag, 1);
    EXPECT_EQ(ListBoxLines(), (std::vector<std::string>{"line 1"}));
    EXPECT_GE(ui::FindRecord("dialog-end: LISTDLG_M1 | 0"), 0);
}

TEST_F(ListingTest, ListingWindowLayout)
{
    // Static, because the fill routine is a lambda without captures and can hand its findings back
    // only this way.
    static ui::Rect list, ok, cancel;
    static int kind = -1;
    // The fill routine runs while the dialog exists, which is the moment to measure its controls.
    // It adds no lines, as only the places matter.
    OpenListReport("Layout", [] {
        const ui::WindowId d = ListBoxHandle.Window;
        kind = ui::ControlKindOf(d, ListBoxControl);
        list = ui::ControlPlace(d, ListBoxControl);
        ok = ui::ControlPlace(d, 1);
        cancel = ui::ControlPlace(d, 2);
        return 1;
    });
    EXPECT_EQ(kind, ui::ControlList);
    // 9,10 of 277 x 141 dialog units; OK at 56,156 and Cancel at 167,156, 72 x 14 each.
    int x = 9, y = 10, w = 277, h = 141;
    // The conversion overwrites its arguments, so position and size are converted as two separate
    // pairs.
    ui::DialogUnitsToPixels(&x, &y);
    ui::DialogUnitsToPixels(&w, &h);
    EXPECT_EQ(list.x, x);
    EXPECT_EQ(list.y, y);
    EXPECT_EQ(list.width, w);
    EXPECT_EQ(list.height, h);
    int ox = 56, oy = 156, cx = 167, cy = 156;
    ui::DialogUnitsToPixels(&ox, &oy);
    ui::DialogUnitsToPixels(&cx, &cy);
    EXPECT_EQ(ok.x, ox);
    EXPECT_EQ(ok.y, oy);
    EXPECT_EQ(cancel.x, cx);
    EXPECT_EQ(cancel.y, cy);
}

TEST_F(ListingTest, OnlyOneListingWindowAtATime)
{
    // Starts at -1, so that the 0 expected below can only come from the refused opening and not
    // from a fill routine that never ran.
    static int inner = -1;
    ListFillFn nested = [] {
        ListWindowReset();
        ListWindowAddLine("outer");
        // The refusal has to come before FillLines is called. That routine resets the line store
        // and would wipe out "outer", which the last check looks for.
        inner = OpenListReport("Inner", FillLines);
        return 1;
    };
    ui::ClearRecord();
    OpenListReport("Outer", nested);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(ui::FindRecord("\"Inner\""), -1);
    EXPECT_EQ(ListBoxLines(), (std::vector<std::string>{"outer"}));
}

TEST_F(ListingTest, DispatcherOpensReportsByIdAndIgnoresOthers)
{
    // 200 and 216 lie just outside the valid range of 201 to 215. The dispatcher returns 1 for
    // them too, so only the missing dialog record shows that nothing was opened.
    for (int id : {200, 216, 0, -5}) {
        ui::ClearRecord();
        EXPECT_EQ(ShowListReport(id), 1);
        EXPECT_EQ(ui::FindRecord("LISTDLG_M1"), -1) << id;
    }
    // The first lines are those of a model without the data in question. They are compared
    // character by character, so the spelling and the leading tabs or blanks here have to match
    // the reports.
    const struct {
        int Id;
        const char* Title;
        const char* FirstLine;
    } reports[] = {
        {203, "Structural Load Info", "No Load"},
        {204, "Thermal Boundary Condition Info", "No Thermal boundary condition"},
        {205, "Electric Boundary Condition Info", "No Electric boundary condition"},
        {206, "Seepage Boundary Condition Info", "No Seepage boundary condition"},
        {207, "Structural Constraint Info", "No Constraint"},
        {208, "Initial Condition Info", "No Initial condition"},
        {209, "Coordinate System Info", "No Local coordinate."},
        {210, "Time Curve Info", "No Time curve"},
        {211, "Response Spectrum Curve Info", "No Response Specrum curve."},
        {212, "Temperature Curve Info", "No Temperature Curve exist."},
        {201, "Material Property Info", "\t\t\tMaterial Properties"},
        {202, "Geometry Constant Property Info", "Geometry Constant Properties"},
        {213, "Element Info", "          Element Information"},
        {214, "List Unit System", "\t\t Unit System :"},
        {215, "Dynamic Disp and Accel Info", "No Dynamic Displacement/Acceleration"},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.Id);
        ui::ClearRecord();
        EXPECT_EQ(ShowListReport(r.Id), 1);
        EXPECT_GE(ui::FindRecord((std::string("dialog: LISTDLG_M1 | \"") + r.Title + "\"").c_str()), 0);
        // Guards the access to the first line, which would be out of range for an empty list.
        ASSERT_FALSE(ListBoxLines().empty());
        EXPECT_EQ(ListBoxLines()[0], r.FirstLine);
    }
}

TEST_F(ListingTest, ListMenuReachesEveryReport)
{
    RegisterMenuBarActions();
    RegisterListingActions();
    const struct {
        int Id;
        const char* Title;
    } items[] = {
        {401, "List Unit System"},
        {402, "Geometry Modeling Info"},
        {403, "Element Info"},
        {404, "Material Property Info"},
        {405, "Geometry Constant Property Info"},
        {406, "Structural Constraint Info"},
        {407, "Structural Load Info"},
        {408, "Thermal Boundary Condition Info"},
        {409, "Seepage Boundary Condition Info"},
        {410, "Electric Boundary Condition Info"},
        {411, "Time Curve Info"},
        {412, "Response Spectrum Curve Info"},
        {413, "Temperature Curve Info"},
        {414, "Initial Condition Info"},
        {415, "Dynamic Disp and Accel Info"},
        {416, "Coordinate System Info"},
    };
    for (const auto& it : items) {
        SCOPED_TRACE(it.Id);
        ui::ClearRecord();
        ResetMessageList();
        RouteMenuCommand(it.Id);
        // Only the title is checked, since the dispatcher's test already compares what the reports
        // write.
        EXPECT_GE(ui::FindRecord((std::string("dialog: LISTDLG_M1 | \"") + it.Title + "\"").c_str()), 0);
    }
}

TEST_F(ListingTest, PanelListItemsReachTheirReports)
{
    ResetMenuActions();
    RegisterBcLoadActions();
    RegisterMaterialActions();
    RegisterListingActions();
    RegisterBuiltinActions();
    // CONSTRAINT and MULT CNST share one report. MATERIAL has two items, "List" for the properties
    // and "ListCurve" for the temperature curves, so the item's name has to be matched as well as
    // the menu's.
    const struct {
        const char* Menu;
        const char* Item;
        const char* Title;
    } items[] = {
        {"LOAD", "List", "Structural Load Info"},
        {"CONSTRAINT", "List", "Structural Constraint Info"},
        {"MULT CNST", "List", "Structural Constraint Info"},
        {"DYNALOAD", "List", "Dynamic Disp and Accel Info"},
        {"THERMAL", "List", "Thermal Boundary Condition Info"},
        {"SEEPAGE", "List", "Seepage Boundary Condition Info"},
        {"ELECTRIC", "List", "Electric Boundary Condition Info"},
        {"INITIAL", "List", "Initial Condition Info"},
        {"MATERIAL", "ListCurve", "Temperature Curve Info"},
        {"PROJECT", "List", "List Unit System"},
        {"MESH", "List", "Element Info"},
        {"MATERIAL", "List", "Material Property Info"},
        {"GPROP", "List", "Geometry Constant Property Info"},
    };
    for (const auto& it : items) {
        SCOPED_TRACE(std::string(it.Menu) + " / " + it.Item);
        ui::ClearRecord();
        InvokeMenuAction(it.Menu, it.Item, 1);
        EXPECT_GE(ui::FindRecord((std::string("dialog: LISTDLG_M1 | \"") + it.Title + "\"").c_str()), 0);
    }
}

TEST_F(ListingTest, AdvancedOptionChoicesListCurvesAndSystems)
{
    ResetMenuActions();
    RegisterBcLoadActions();
    RegisterListingActions();
    RegisterBuiltinActions();
    // The labels that the simulated user has picked, as a list ended by a null pointer. It is
    // static so that the two hooks below, which capture nothing, can read it.
    static const char* const* Marked = nullptr;
    // Takes the place of the user's choice in the menu: it reports a choice whenever labels are
    // marked, and none otherwise.
    BcServices.ChooseInMenu = [](const char*) { return Marked ? 1 : 0; };
    BcServices.IsMenuItemPicked = [](const char*, const char* label) {
        for (const char* const* m = Marked; m && *m; ++m)
            if (std::strcmp(*m, label) == 0) return 1;
        return 0;
    };
    const struct {
        const char* Choice;
        const char* Title;
    } choices[] = {
        {"List Time Curve", "Time Curve Info"},
        {"List Spectrum Curve", "Response Spectrum Curve Info"},
        {"List Coord", "Coordinate System Info"},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.Choice);
        // Lives for one pass of the loop only, so Marked is set anew in each pass and cleared
        // after the last.
        const char* picked[] = {c.Choice, nullptr};
        Marked = picked;
        ui::ClearRecord();
        InvokeMenuAction("BC/Load", "AdvancedOpt", 1);
        EXPECT_GE(ui::FindRecord((std::string("dialog: LISTDLG_M1 | \"") + c.Title + "\"").c_str()), 0);
    }
    // The hooks stay installed in BcServices. With the pointer null they answer 0 and no longer
    // refer to the array of the last pass.
    Marked = nullptr;
}

} // namespace
} // namespace listingtest
