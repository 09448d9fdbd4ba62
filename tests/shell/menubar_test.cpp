// The menu bar on the headless backend: the two bars, the routing of every id, the menus'
// preconditions and check marks, the colour menus, the small commands the bar carries, and
// projects made, saved and opened through the File menu.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "menubar_fixture.h"
#include "graphics/BcSymbols.h"
#include "listings/Listings.h"
#include "results/ResultCommands.h"

namespace shelltest {
namespace {

using MenuBar = MenuBarTest;

// The service calls in the order they were made, filled by Record and emptied by the test that
// uses it.
std::vector<std::string> Calls;
// Returns 1 so that a service lambda can note its call and report success in one expression.
int Record(const char* what) {
  Calls.emplace_back(what);
  return 1;
}

TEST_F(MenuBar, BothBarsHoldTheSameMenusItemsAndIds) {
  ui::MenuId main = ui::FindMenu("MAIN"), main2 = ui::FindMenu("MAIN2");
  ASSERT_NE(main, 0);
  ASSERT_NE(main2, 0);
  EXPECT_EQ(BarMenu(), main);
  // The order matters: menus are reached by position through constants such as MenuBarEdit, so
  // moving a title would send check marks to another menu.
  const char* const titles[] = {"&File", "&Edit", "&View", "&Unit System", "Automatic",
                                "&Display", "&Analysis", "&List", "&Help"};
  ASSERT_EQ(ui::MenuItemCount(main), 9);
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(ui::MenuText(main, p, ui::ByPosition), titles[p]);
    EXPECT_EQ(ui::MenuText(main2, p, ui::ByPosition), titles[p]);
  }
  std::vector<int> a, b;
  CollectIds(main, &a);
  CollectIds(main2, &b);
  // The recent lists were added to the bar in use only; the definitions are the same.
  std::erase_if(a, [](int id) { return id >= 2000 && id <= 2008; });
  EXPECT_EQ(a, b);
  // Goes through the ids of b, because the recent files in the first bar have no counterpart in
  // the second.
  for (int id : b) EXPECT_EQ(ui::MenuText(main, id, ui::ById), ui::MenuText(main2, id, ui::ById));

  // Items by the positions the menus' code relies on.
  EXPECT_EQ(ui::MenuItemId(Pop(MenuBarFile), 18), 109);
  EXPECT_EQ(ui::MenuItemId(Pop(MenuBarEdit), EditClosePosition), 213);
  EXPECT_EQ(ui::MenuItemId(Pop(MenuBarEdit), EditOpenPosition), 214);
  EXPECT_EQ(ui::MenuItemId(Pop(MenuBarEdit), EditRepeatPosition), 216);
  EXPECT_EQ(ui::MenuItemId(Pop(MenuBarEdit), EditHintsPosition), 215);
  ui::MenuId background = ui::SubMenu(Pop(MenuBarView), ViewBackgroundPosition);
  ASSERT_NE(background, 0);
  EXPECT_EQ(ui::MenuItemId(background, 0), 726);
  EXPECT_EQ(ui::MenuItemId(background, 2), 728);
  // The order on the menu is not numeric: 703 comes after 801 and 802. A position can therefore
  // not be worked out by subtracting 700 from the id.
  const int units[] = {700, 701, 702, 801, 802, 703};
  for (int p = 0; p < 6; ++p) EXPECT_EQ(ui::MenuItemId(Pop(MenuBarUnitSystem), p), units[p]);

  // A sample of items and their texts, one or more from every menu.
  const struct {
    int Id;
    const char* Text;
  } items[] = {
      {100, "Open &New Project"}, {102, "Open &Metafile"},  {113, "Open DXF Fi&le"},
      {40034, "Save As..."},      {108, "&Print..."},       {202, "&Save screen to bmp"},
      {208, "MS &Paint"},         {218, "Command Mode"},    {723, "To &Dowen"},
      {735, "In&verse"},          {739, "Bl&ue"},           {757, "&White"},
      {40063, "Larger  BC Symbol"}, {4004, "&Language"},    {40052, "Set Factor of Beam/Truss"},
      {802, "MM Standard"},       {697, "AISC Beam"},       {312, "Sur&face"},
      {345, "Show Elem/Node Number"}, {337, "Current &generation"}, {340, "&Temperature curve"},
      {502, "&Nonlinear Static"}, {409, "Seep&age BC"},     {419, "List &Results"},
      {442, "&Table of Lessons"}, {437, "Accuracy &3"},
  };
  // The lookup by id on the bar also finds items inside sub-menus. The id is printed on failure to
  // show which entry differs.
  for (const auto& i : items) EXPECT_EQ(ui::MenuText(main, i.Id, ui::ById), i.Text) << i.Id;
}

TEST_F(MenuBar, EveryIdOfTheBarReachesItsHandler) {
  std::vector<int> ids;
  CollectIds(BarMenu(), &ids);
  // An empty name means that no route covers the id, so an item added to the menu without a route
  // fails here.
  for (int id : ids) EXPECT_STRNE(MenuHandlerName(id), "") << id;

  // Walks the route table and returns the handler of the first range that holds the id, both ends
  // included, or null when none does.
  auto handlerOf = [](int id) -> MenuHandler {
    for (int i = 0; i < MenuRouteCount; ++i)
      if (id >= MenuRouteTable[i].First && id <= MenuRouteTable[i].Last) return MenuRouteTable[i].Handler;
    return nullptr;
  };
  // Ids from within the ranges as well as single ones. The name is a label kept in the table and
  // can differ from the function: 419 is labelled ListResultsCommand but runs ListResultsMenu.
  const struct {
    int Id;
    const char* Name;
    MenuHandler Handler;   // null: its area has not landed, the route answers 249
  } routes[] = {
      {100, "FileMenu", FileMenu},          {2003, "FileMenu", FileMenu},
      {40034, "FileMenu", FileMenu},        {201, "EditMenu", EditMenu},
      {206, "EditMenu", EditMenu},          {218, "EditMenu", EditMenu},
      {219, "ToggleProcessMenu", ToggleProcessMenu},
      {300, "DisplayMenu", DisplayMenu},    {343, "DisplayMenu", DisplayMenu},
      {347, "DisplayMenu", DisplayMenu},    {401, "ListMenu", ListMenu},
      {416, "ListMenu", ListMenu},          {713, "ViewMenu", ViewMenu},
      {721, "ViewMenu", ViewMenu},          {730, "ViewMenu", ViewMenu},
      {4004, "ViewMenu", ViewMenu},         {40052, "ViewMenu", ViewMenu},
      {731, "ShadingColourMenu", ShadingColourMenu},
      {743, "ForegroundColourMenu", ForegroundColourMenu},
      {750, "ElementColourMenu", ElementColourMenu},
      {758, "CoordinateViewerMenu", CoordinateViewerMenu},
      {710, "ToggleToolBar", ToggleToolBar}, {711, "ToggleStatusBar", ToggleStatusBar},
      {419, "ListResultsCommand", ListResultsMenu}, {616, "DisplayResultsCommand", DisplayResultsCommand},
      {704, "SetSketchGrid", SketchGridMenu},      {40063, "LargerBcSymbols", LargerBcSymbolsMenu},
  };
  // The automatic modelling binds the Automatic menu, Auto Status among it.
  EXPECT_STREQ(MenuHandlerName(691), "AutoStatusReport");
  EXPECT_NE(handlerOf(691), nullptr);
  // The lessons are bound by the help area.
  EXPECT_STREQ(MenuHandlerName(428), "ShowLesson");
  EXPECT_NE(handlerOf(428), nullptr);
  for (const auto& r : routes) {
    EXPECT_STREQ(MenuHandlerName(r.Id), r.Name) << r.Id;
    EXPECT_EQ(handlerOf(r.Id), r.Handler) << r.Id;
    if (!r.Handler) {
      EXPECT_EQ(RouteMenuCommand(r.Id), 0);
      EXPECT_EQ(TopLine(), "This command is not available.");
    }
  }
  // An id of the bar chosen as a user would: through the script's menu line and the window.
  Script("menu 345");
  // The queued menu line takes effect while the script runs, so the results can be checked after
  // this call.
  ui::RunScriptToEnd();
  EXPECT_EQ(TopLine(), "The flag of show element/node number is on.");
  // The fixture starts each test with mode 0, so the 1 comes from the command.
  EXPECT_EQ(ViewContentMode, 1);
  // The tool bar's rotation ids reach the view commands.
  const int steps = RotationStepCount;
  EXPECT_EQ(RouteMenuCommand(721), 1);
  // Id 721 reverses the sign of the step count, so the second call below restores it.
  EXPECT_EQ(RotationStepCount, -steps);
  RouteMenuCommand(721);
}

TEST_F(MenuBar, CommandsOfLaterAreasAnswerUntilBoundAndThenRun) {
  // A node count is enough for the display commands below to get past their check for an empty
  // model; no elements need to be built.
  NodeCount = 3;
  // The spectrum curve plot is bound now: without curves it refuses, but never as unbuilt.
  ui::ClearRecord();
  RouteMenuCommand(338);
  EXPECT_NE(TopLine(), "This command is not available.");
  // Static, so that the lambdas can set it without a capture.
  static int lastKind = -1;
  Calls.clear();
  // Commands reach other areas through these service slots. Filling a slot shows that the route
  // leads there, without the real plot or report.
  MenuBarServices.ShowElements = [] { return Record("elements"); };
  MenuBarServices.PlotThermalBcs = [](int kind) {
    lastKind = kind;
    return Record("thermal");
  };
  MenuBarServices.PlotElectricBcs = [](int kind) {
    lastKind = kind;
    return Record("electric");
  };
  MenuBarServices.ListReports[15] = [] { return Record("coordinate systems"); };
  EXPECT_EQ(RouteMenuCommand(313), 1);
  EXPECT_EQ(RouteMenuCommand(326), 1);
  // The menu id is turned into a kind before the service is called: 326 gives thermal kind 10, and
  // 336 gives electric kind 21.
  EXPECT_EQ(lastKind, 10);
  EXPECT_EQ(RouteMenuCommand(336), 1);
  EXPECT_EQ(lastKind, 21);
  EXPECT_EQ(RouteMenuCommand(416), 1);
  // The full list in order shows that the four commands each reached their own service once.
  EXPECT_EQ(Calls, (std::vector<std::string>{"elements", "thermal", "electric", "coordinate systems"}));
}

TEST_F(MenuBar, DisplayRefusesWhatTheModelLacks) {
  const struct {
    int Id;
    const char* Line;   // "" for a refusal that shows nothing
  } cases[] = {
      {300, "No key point."},        {301, ""},
      {311, ""},                     {312, ""},
      {313, "No element."},          {346, "No element."},
      {316, "Constraint is not defined."}, {317, "Load is not defined."},
      {347, "Constraint is not defined."}, {318, "Thermal load is not defined."},
  };
  for (const auto& c : cases) {
    // Puts a known line on top of the message list. If it is still there after the refusal, the
    // command printed nothing; an old message could not be mistaken for a new one.
    PrintMessage("-");
    EXPECT_EQ(DisplayMenu(c.Id), 0) << c.Id;
    EXPECT_EQ(TopLine(), *c.Line ? c.Line : "-") << c.Id;
  }
  // With key points and curves the geometry is drawn.
  FillModel();
  EXPECT_EQ(DisplayMenu(300), 1);
  EXPECT_EQ(DisplayMenu(311), 1);
  EXPECT_EQ(DisplayMenu(312), 1);
  // A model read with its analysis input file plots its loads without BC records.
  NodeCount = 0;
  // Mode 2 lets the constraint plot through although there are no nodes and no BC records.
  InputFileMode = 2;
  static int plotted = 0;
  // A static is initialised once per process, so it is set again in case the test is repeated.
  plotted = 0;
  MenuBarServices.PlotConstraints = [] { return ++plotted, 1; };
  // A size of 0 stands for not yet set, and the plot command replaces it with 18.
  LoadSymbolSize = 0.0f;
  EXPECT_EQ(DisplayMenu(316), 1);
  EXPECT_EQ(plotted, 1);
  EXPECT_EQ(LoadSymbolSize, 18.0f);
  // Back to 0, so that the next plot gets through on the BC record count alone.
  InputFileMode = 0;
  // BC records counted by their store.
  BcLoadCount = 2;
  EXPECT_EQ(DisplayMenu(316), 1);
  EXPECT_EQ(plotted, 2);
  BcLoadCount = 0;
}

TEST_F(MenuBar, FemapModeRefusesGeometryAndSomeBcPlots) {
  // The model is filled first, so that the refusals come from the FEMAP mode and not from missing
  // key points or curves.
  FillModel();
  ProjectServices.FemapLinkMode = [] { return 1; };
  for (int id : {300, 301, 311, 312, 329, 337}) {
    // Cleared for each id, so that a notice left by the one before cannot satisfy the check.
    ui::ClearRecord();
    EXPECT_EQ(DisplayMenu(id), 0) << id;
    EXPECT_GE(ui::FindRecord("FEMAP Information"), 0) << id;
  }
  EXPECT_EQ(ListMenu(409), 0);
  EXPECT_EQ(ListMenu(410), 0);
  // Clear Element refuses without a notice.
  ui::ClearRecord();
  EXPECT_EQ(DisplayMenu(315), 0);
  EXPECT_EQ(ui::FindRecord("FEMAP Information"), -1);
  // Constraints are plotted in FEMAP mode even without BC records.
  MenuBarServices.PlotConstraints = [] { return 1; };
  EXPECT_EQ(DisplayMenu(316), 1);
}

TEST_F(MenuBar, EditRepeatHintsAndProcessChecks) {
  // At start: Open PROCESS checked, hints shown, repeat off.
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditOpenPosition), 1);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditClosePosition), 0);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditHintsPosition), 1);
  const int first = RepeatFlag;
  // The flag may start at a value other than 1. Switching on gives 1 and switching off gives -1,
  // not 0, so code must not test it as a plain true or false.
  ASSERT_NE(first, 1);
  EXPECT_EQ(RouteMenuCommand(216), 1);
  EXPECT_EQ(RepeatFlag, 1);
  EXPECT_EQ(TopLine(), "The flag of repeat is on.");
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditRepeatPosition), 1);
  DeviceLine d;
  ASSERT_EQ(ReadDeviceLine(&d), 1);
  // Field 8 of the device line follows the flag after each change, so the choice is stored at once
  // and not when the program ends.
  EXPECT_EQ(d.Fields[8], 1);
  EXPECT_EQ(RouteMenuCommand(216), 1);
  EXPECT_EQ(RepeatFlag, -1);
  EXPECT_EQ(TopLine(), "The flag of repeat is off.");
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditRepeatPosition), 0);
  ASSERT_EQ(ReadDeviceLine(&d), 1);
  EXPECT_EQ(d.Fields[8], -1);

  EXPECT_EQ(RouteMenuCommand(215), 1);
  // The flag is the reverse of the check mark: 1 hides the hints and removes the mark.
  EXPECT_EQ(HintsOff, 1);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditHintsPosition), 0);
  RouteMenuCommand(215);
  EXPECT_EQ(HintsOff, 0);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditHintsPosition), 1);

  // Close and Open PROCESS move the mark and the panels' closed state; 219 toggles them.
  EXPECT_EQ(RouteMenuCommand(213), 1);
  // 100 is the closed state and 0 the open one. The two PROCESS marks exclude each other, so both
  // are checked after a change.
  EXPECT_EQ(MenuPanelState, 100);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditClosePosition), 1);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditOpenPosition), 0);
  EXPECT_EQ(RouteMenuCommand(214), 1);
  EXPECT_EQ(MenuPanelState, 0);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditOpenPosition), 1);
  // Goes from open to closed, and the second call goes back. The panels therefore end as they
  // began, with the toggle at 1.
  RouteMenuCommand(219);
  EXPECT_EQ(MenuPanelState, 100);
  RouteMenuCommand(219);
  EXPECT_EQ(MenuPanelState, 0);
  EXPECT_EQ(ProcessPanelToggle, 1);
}

TEST_F(MenuBar, ShadingForegroundAndElementColours) {
  EXPECT_EQ(RouteMenuCommand(732), 1);
  // The scheme numbers do not follow the ids: 732 selects 212, and 733 further down selects 211.
  EXPECT_EQ(ShadingScheme, 212);
  EXPECT_EQ(Checked(732), 1);
  EXPECT_EQ(Checked(734), 0);
  EXPECT_EQ(ViewContentMode, 1);
  const int16_t inverse = ShadeInverseFlag;
  // The inverse is a switch apart from the scheme. After two calls the flag is back, and scheme
  // 212 has kept its mark.
  RouteMenuCommand(735);
  EXPECT_NE(ShadeInverseFlag, inverse);
  RouteMenuCommand(735);
  EXPECT_EQ(ShadeInverseFlag, inverse);
  EXPECT_EQ(ShadingScheme, 212);
  EXPECT_EQ(Checked(732), 1);
  EXPECT_EQ(Checked(735), 0);
  static int applied = 0;
  applied = 0;
  // Counts the calls, to show that choosing a scheme applies it once and at once.
  MenuBarServices.ApplyShadingColour = [] { return ++applied, 1; };
  RouteMenuCommand(733);
  EXPECT_EQ(ShadingScheme, 211);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Checked(732), 0);

  // Colour index for each menu position, the same for both menus. It is not the position itself:
  // the second item, 737 or 751, gives index 4.
  const int palette[8] = {0, 4, 2, 1, 11, 5, 14, 15};
  for (int i = 0; i < 8; ++i) {
    // Cleared on every pass, so that the 1 below is known to come from this foreground choice.
    UserColoursFlag = 0;
    EXPECT_EQ(RouteMenuCommand(736 + i), 1);
    EXPECT_EQ(ForegroundColourIndex, palette[i]);
    EXPECT_EQ(UserColoursFlag, 1);
    RouteMenuCommand(750 + i);
    EXPECT_EQ(ElementColourIndex, palette[i]);
    // One mark per menu: item i is checked and the other seven are not, so the mark of the pass
    // before must have been removed.
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(Checked(736 + j), i == j);
      EXPECT_EQ(Checked(750 + j), i == j);
    }
  }
}

TEST_F(MenuBar, LanguageSwitchesTheBarAndKeepsItsMarks) {
  // A recent list with one project, read again after the reset below. It gives the bar an item
  // that is not part of the menu definition.
  WriteFile(Path("fileDat0"), "0\n1\n/w/beam\n");
  ResetProjectCommands();
  ASSERT_EQ(ReadRecentLists(), 1);
  UnitSystem = 2;
  // UnitSystem was set directly, without its menu command, so the mark has to be brought into line
  // by hand.
  CheckUnitSystemMenu();
  RouteMenuCommand(213);
  RouteMenuCommand(737);
  // The other language is a separate menu with marks of its own. The unit system, PROCESS and
  // colour marks and the recent files must therefore be carried over, or the new bar would show
  // its initial state.
  EXPECT_EQ(RouteMenuCommand(4004), 1);
  EXPECT_EQ(LanguageVariant, 1);
  EXPECT_EQ(BarMenu(), ui::FindMenu("MAIN2"));
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, 2), 1);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditClosePosition), 1);
  EXPECT_EQ(CheckedAt(MenuBarEdit, EditOpenPosition), 0);
  EXPECT_EQ(Checked(737), 1);
  EXPECT_EQ(ui::MenuText(BarMenu(), 2000, ui::ById), "&1 /w/beam");
  RouteMenuCommand(4004);
  EXPECT_EQ(LanguageVariant, 0);
  EXPECT_EQ(BarMenu(), ui::FindMenu("MAIN"));
}

TEST_F(MenuBar, MenuBarGreysAndBarsToggle) {
  EXPECT_EQ(EnableMenuBar(0), 1);
  // Positions 0 to 7 are greyed. Help, at position 8, stays usable.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(ui::MenuGreyed(BarMenu(), p, ui::ByPosition), 1) << p;
  EXPECT_EQ(ui::MenuGreyed(BarMenu(), MenuBarHelp, ui::ByPosition), 0);
  EnableMenuBar(1);
  for (int p = 0; p < 9; ++p) EXPECT_EQ(ui::MenuGreyed(BarMenu(), p, ui::ByPosition), 0) << p;

  // The first state is remembered because the commands toggle: one call must differ from it, and
  // two must return to it.
  const int tool = ui::ToolBarVisible(MainWindow), status = ui::StatusBarVisible(MainWindow);
  RouteMenuCommand(710);
  RouteMenuCommand(711);
  EXPECT_NE(ui::ToolBarVisible(MainWindow), tool);
  EXPECT_NE(ui::StatusBarVisible(MainWindow), status);
  RouteMenuCommand(710);
  RouteMenuCommand(711);
  EXPECT_EQ(ui::ToolBarVisible(MainWindow), tool);
  EXPECT_EQ(ui::StatusBarVisible(MainWindow), status);
}

TEST_F(MenuBar, SetMaximumNodeAsksWritesAndEnds) {
  const int before = MaxNodeSetting;
  Script("answer TestDlg Cancel");
  EXPECT_EQ(RouteMenuCommand(217), 0);
  // A cancel must neither change the setting nor end the program.
  EXPECT_EQ(MaxNodeSetting, before);
  EXPECT_EQ(EndCount, 0);
  // Out of range is refused by the getter.
  Script("answer TestDlg OK 1008=9000001");
  EXPECT_EQ(SetMaximumNode(), 0);
  EXPECT_EQ(MaxNodeSetting, before);
  EXPECT_EQ(EndCount, 0);

  Script("answer TestDlg OK 1008=250000");
  // The accepted number is stored in memory and in field 14 of the device line before the program
  // ends, since it is the next start that works with it.
  EXPECT_EQ(RouteMenuCommand(217), 1);
  EXPECT_EQ(MaxNodeSetting, 250000);
  DeviceLine d;
  ASSERT_EQ(ReadDeviceLine(&d), 1);
  EXPECT_EQ(d.Fields[14], 250000);
  EXPECT_GE(ui::FindRecord("LIMITATION Report"), 0);
  EXPECT_GE(ui::FindRecord("Please close the program, and open again."), 0);
  // The end of the program is recorded by the fixture instead of carried out, so the test can go
  // on and check the code.
  EXPECT_EQ(EndCount, 1);
  EXPECT_EQ(EndedCode, 0);
}

TEST_F(MenuBar, BeamTrussFactorAndCoordinateViewer) {
  Script("answer TestDlg00 OK 102=2.5");
  EXPECT_EQ(RouteMenuCommand(40052), 1);
  EXPECT_FLOAT_EQ(BeamTrussFactor, 2.5f);
  EXPECT_EQ(TopLine(), "The beam/truss factor 2.500000 is set for shaded plot. Done. Success.");
  Script("answer TestDlg00 OK 102=wide");
  // Text that is not a number is refused here and the factor 2.5 is kept, unlike the integer
  // getter, which reports success for such a token.
  EXPECT_EQ(BeamTrussFactorCommand(), 0);
  EXPECT_FLOAT_EQ(BeamTrussFactor, 2.5f);
  Script("answer TestDlg00 Cancel");
  EXPECT_EQ(BeamTrussFactorCommand(), 0);
  EXPECT_EQ(CancelFlag, 0);

  static int copied = -1;
  // Stores the value passed and returns 1 through the comma operator. It shows that the sketch is
  // given the same setting as the project header.
  MenuBarServices.SetSketchShowCoordinates = [](int on) { return copied = on, 1; };
  // Fields 103 and 116 set to 1 turn both viewer flags on. The answer further down, with 102 set
  // and 116 at 0, turns both off.
  Script("answer TESTDLG_COORD_SKETCH OK 103=1 116=1");
  EXPECT_EQ(RouteMenuCommand(758), 1);
  EXPECT_EQ(ProjectHeader.ShowCoordinates, 1);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(CoordinateViewerNearCursor, 1);
  EXPECT_EQ(TopLine(), "The Viewer box is near the cursor. OK");
  EXPECT_EQ(std::string(MessageListLine(1)), "The navigation coordinates show in the message window. OK");
  Script("answer TESTDLG_COORD_SKETCH OK 102=1 116=0");
  EXPECT_EQ(CoordinateViewerMenu(), 1);
  EXPECT_EQ(ProjectHeader.ShowCoordinates, 0);
  EXPECT_EQ(CoordinateViewerNearCursor, 0);
  EXPECT_EQ(TopLine(), "The Viewer box is at the bottom left corner. OK");
  Script("answer TESTDLG_COORD_SKETCH Cancel");
  EXPECT_EQ(CoordinateViewerMenu(), 0);
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(MenuBar, PrintWritesTheLoanTableWhenItsInputExists) {
  // Without the input file the print runs (the print dialog, cancelled here).
  EXPECT_EQ(RouteMenuCommand(108), 1);
  EXPECT_GE(ui::FindRecord("print-dialog: \"Print\" | cancel"), 0);
  static int printed = 0;
  MenuBarServices.StartPrintThread = [] { return ++printed, 1; };
  EXPECT_EQ(RouteMenuCommand(108), 1);
  EXPECT_EQ(printed, 1);

  // With an empty folder name the two paths below would point to the root of the file system.
  ASSERT_NE(FixedDataFolder[0], '\0');
  const std::string in = std::string(FixedDataFolder) + "/Hratein.txt";
  const std::string out = std::string(FixedDataFolder) + "/Hrateout.txt";
  // The input alone does not turn the print into the loan table: that needs the setting.
  WriteFile(in, "100000\n0.06\n360\n0\n0\n");
  EXPECT_EQ(RouteMenuCommand(108), 1);
  EXPECT_EQ(printed, 2);
  EXPECT_FALSE(os::FileExists(out));
  LoanTableOnPrint = 1;
  // Set to a known count, so that 2 afterwards means the print ran exactly once more.
  printed = 1;
  // A zero rate is no table: the print goes ahead.
  WriteFile(in, "100000\n0\n360\n0\n0\n");
  EXPECT_EQ(RouteMenuCommand(108), 1);
  EXPECT_EQ(printed, 2);
  EXPECT_FALSE(os::FileExists(out));

  WriteFile(in, "100000\n0.06\n360\n0\n0\n");
  ui::ClearRecord();
  EXPECT_EQ(RouteMenuCommand(108), 1);
  // Still 2: when the table is written it takes the place of the print.
  EXPECT_EQ(printed, 2);
  EXPECT_GE(ui::FindRecord("MM"), 0);
  std::string text = ReadFile(out);
  // The rate is per year and charged monthly: 0.06 / 12 is 0.005, and 100000 * 0.005 / (1 -
  // 1.005^-360) gives 599.55.
  EXPECT_EQ(text.rfind("The Total Capital\t100000.000000\nRate\t0.060000\nTotal Months\t360\n\n"
                       "Monthly Payment\t599.55",
                       0),
            0u);
  // Despite its label, this second line holds the number of tables written so far.
  EXPECT_NE(text.find("Total Months\t1\n\n"), std::string::npos);
  EXPECT_NE(text.find("Month\t\tMCapital\tMInterest\tCapital\n1\t"), std::string::npos);
  // The payment pays the capital off: the last month leaves nothing.
  std::istringstream lines(text);
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  ASSERT_EQ(last.rfind("360\t", 0), 0u);
  // The last column is the capital still owed. It is compared with a tolerance, as 360 rounded
  // steps need not end at exactly zero.
  const double remaining = std::atof(last.substr(last.rfind('\t') + 1).c_str());
  EXPECT_LT(std::fabs(remaining), 0.01);
  // The count of runs goes on.
  RouteMenuCommand(108);
  EXPECT_NE(ReadFile(out).find("Total Months\t2\n\n"), std::string::npos);
}

TEST_F(MenuBar, NewSaveAndOpenThroughTheMenuBar) {
  const std::string job = Base("job");
  // The answer is queued ahead of the menu line, so that it is ready when the command opens its
  // dialog.
  Script("answer TESTDLG_NEW OK 102=" + job);
  Script("menu 100");
  ui::RunScriptToEnd();
  ASSERT_EQ(std::string(ProjectName), job);

  FillModel();
  // A copy of the model taken before saving, to compare with what is read back.
  const std::string model = Image();
  Script("menu 105");
  ui::RunScriptToEnd();
  EXPECT_EQ(SetFiles(job).size(), 11u);
  EXPECT_TRUE(os::FileExists(job + ".SES"));
  EXPECT_TRUE(os::FileExists(job + ".SS0"));

  // The whole close and open sequence is queued before the script runs, so its order counts: the
  // answer or file comes before the menu line that asks for it. No is harmless, because the model
  // has just been saved.
  Script("answer Close Project No");
  Script("menu 104");
  Script("file " + job + ".PRT");
  Script("menu 101");
  ui::RunScriptToEnd();
  EXPECT_EQ(std::string(ProjectName), job);
  EXPECT_EQ(Image(), model);
  // Open Project while one is open is refused with the project's name.
  Script("menu 101");
  ui::RunScriptToEnd();
  // No file answer is queued for this attempt. The refusal names the open project, which stays as
  // it is.
  EXPECT_EQ(TopLine(), "Please close current project " + job + ", then open.");
}

}  // namespace
}  // namespace shelltest
