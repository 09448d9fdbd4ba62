// Start-up, the main window, the menu-bar routing and the end of the program.
#include "shell/MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/EngineStart.h"
#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "graphics/GraphicsWindow.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/MeshSteps.h"
#include "graphics/Picking.h"
#include "graphics/ScreenImage.h"
#include "graphics/ViewMatrix.h"
#include "graphics/ViewControl.h"
#include "platform/raster/raster.h"
#include "platform/os/os.h"
#include "properties/BcStore.h"
#include "properties/Materials.h"
#include "results/NodePicking.h"
#include "results/XyGraphs.h"
#include "shell/Dialogs.h"
#include "shell/HelpPrograms.h"
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/StartupLog.h"
#include "shell/Tables.h"
#include "shell/Registration.h"

// Brings the program up, routes the events of the main window and its panels, and ends the
// process. StartProgram finds the program folder, opens the main window through CreateAppWindow
// and sets up tables and tool bar; RunMessageLoop then pumps events, which reach MainWndProc or,
// for panels, PanelProc. A menu id goes through OnCommand to RouteMenuCommand, which looks up its
// handler in MenuRouteTable. ScreenLayout, WindowTable and MainWindow are shared by nearly all of
// this, so the layout must be computed before controls are placed. ShutdownProgram and
// ExitWithoutSave release the tables, close the window and finish in EndProcess.
WindowRecord WindowTable[WindowTableSize];
int CurrentWindowIndex = 0;
ui::WindowId MainWindow = 0;
// CreateAppWindow reads this name and WindowStyle instead of taking them as arguments, so a caller
// must set both before it opens a window. The name also picks the event handler.
char WindowClassName[64];
uint32_t WindowStyle = 0;
char ProgramFolder[ProgramFolderSize];
char CommandLineArgument[ProgramFolderSize];
ScreenLayoutRecord ScreenLayout;
// Counts separators as well as buttons: 37 on a wide window, 36 on a narrow one.
// FollowToolBarWidth compares it with the count the present width calls for.
int ToolBarButtonCount = 0;

// 0 while the program runs, -1 while ShutdownProgram asks about saving, 1 once the end is decided.
// The destroy event drops the back buffer at 1 and at no other value.
int ExitFlag = 0;
int AnimationBusy = 0;
int ActiveBcCommand = 0;
// The unit menu item that carries the check mark now; UnitSystemCommand needs it to take the old
// mark away.
int CheckedUnitMenuId = 702;
int CoordinateViewerNearCursor = 0;
// Number of coming move or size events of the main window that skip the repaint and the placing of
// the message list; each such event lowers it by one.
int ListRelayoutSkip = 0;

// When set, EndProcess calls this in place of writing the record file, closing the logs and
// leaving the process, so control comes back to the caller.
ProcessEndHandler ProcessEndHook = nullptr;

namespace {

// Makes EndProcess work once per start; StartProgram clears it, so a second start in the same
// process can end again.
int ProcessEnded = 0;
std::string RecordFilePath;   // the record file named at start (written when the process ends)

// The main frame's least outer size: the colour legend at the left (about 200 pixels) and a
// panel at the right (15 characters) side by side, and below the menu and tool bar the height a
// panel needs to open (240) above the message list.
constexpr int MainMinWidth = 480, MainMinHeight = 360;
const uint32_t MainFrameStyle = ui::StyleFrame | ui::StyleCaption | ui::StyleSizing |
                                ui::StyleMinimiseBox | ui::StyleVisible | ui::StyleMaximised;

// Tool-bar buttons in order; command id 0 is a separator. Each button names the icon-theme
// image the desktop shows ("" where themes have no fit) and the mark of our own image.
struct ToolButton {
  int CommandId;
  // Slot in the image strip, independent of the button's place in the bar: the button for 714 uses
  // slot 17 though it stands after the one that uses slot 28.
  int Image;
  const char* Icon;
  const char* Mark;
};
// A narrow window gets the first 36 entries, so the last entry, 706, is the one left out. A button
// that must show at every width has to stand before it.
const ToolButton ToolButtons[] = {
    {100, 0, "document-new", "N"},     {101, 1, "document-open", "O"},
    {105, 2, "document-save", "S"},    {108, 3, "document-print", "P"},
    {0, 0, "", ""},                    {201, 4, "edit-clear", "C"},
    {311, 5, "", "W"},                 {313, 6, "", "E"},
    {314, 7, "", "Sh"},                {0, 0, "", ""},
    {316, 8, "", "Cn"},                {317, 9, "", "L"},
    {318, 10, "", "T"},                {0, 0, "", ""},
    {729, 11, "zoom-in", "+"},         {730, 12, "zoom-out", "-"},
    {0, 0, "", ""},                    {724, 13, "go-previous", "<"},
    {725, 14, "go-next", ">"},         {722, 15, "go-up", "^"},
    {723, 16, "go-down", "v"},         {0, 0, "", ""},
    {718, 18, "", "X"},                {719, 19, "", "Y"},
    {720, 24, "", "Z"},                {721, 28, "object-flip-horizontal", "R"},
    {0, 0, "", ""},                    {714, 17, "", "Is"},
    {715, 27, "", "Tp"},               {716, 26, "", "Fr"},
    {717, 25, "", "Sd"},               {0, 0, "", ""},
    {616, 20, "", "VM"},               {626, 21, "", "Fq"},
    {636, 22, "", "Bk"},               {660, 23, "", "Tm"},
    {706, 31, "help-contents", "?"},
};
// Image indexes run from 0 to 31, so the strip is 32 * 16 = 512 pixels wide. A button with a
// higher index gets no drawing of its own until the slot count grows.
constexpr int ToolImageWidth = 16, ToolImageHeight = 15, ToolImageSlots = 32;
constexpr int ToolButtonEntries = static_cast<int>(sizeof ToolButtons / sizeof ToolButtons[0]);
// The literals 37 and 36 in CreateToolBar and FollowToolBarWidth rest on this count. Adding an
// entry stops the build here until they are changed too.
static_assert(ToolButtonEntries == 37, "30 buttons and 7 separators");

// Tip texts per language variant, in the order of this command-id list.
const int TipIds[] = {100, 101, 105, 108, 201, 311, 313, 314, 316, 317, 318,
                      729, 730, 724, 725, 722, 723, 718, 719, 720, 721, 714,
                      715, 716, 717, 616, 626, 636, 660, 706, 200};
constexpr int TipCount = static_cast<int>(sizeof TipIds / sizeof TipIds[0]);
// The row is the value of CurrentVariant and the column is the position of the id in TipIds, so a
// new id needs a text at the same position in both rows.
const char* const TipTexts[2][TipCount] = {
    {"Open new project", "Open existing project", "Save current project", "Print screen",
     "Clear screen", "Plot wireframe", "Plot elements", "Plot shaded elements",
     "Plot constraints", "Plot loads", "Plot thermal boundary conditions", "Enlarge", "Reduce",
     "Left", "Right", "Up", "Down", "X Rotate", "Y Rotate", "Z Rotate",
     "Change Rotating Direction", "Isometric view", "Top view", "Front view", "Side view",
     "Von Mises stress contour plot", "Frequency mode shape contour plot",
     "Buckling mode shape contour plot", "Temperature contour plot", "Table of Lessons", "Undo"},
    {"Open new project", "Open existing project", "Save current project", "Print screen",
     "Clear screen", "Plot wireframe", "Plot elements", "Plot shaded elements",
     "Plot constraints", "Plot loads", "Plot thermal boundary conditions", "Enlarge", "Reduce",
     "Left", "Right", "Up", "Down", "Rotate X", "Rotate Y", "Rotate Z", "Rotating Direction",
     "Isometric view", "Top view", "Front view", "Side view", "Von Mises stress contour plot",
     "Frequency mode shape contour plot", "Buckling mode shape contour plot",
     "Temperature contour plot", "On Line Help", "Undo"},
};

// The position is the value of UnitSystem, 0 to 5; FillUnitComboBox adds the names in this order
// and selects by that number.
const char* const UnitSystemNames[6] = {"American Standard", "Metric Units",
                                        "International Units", "CM Standard", "MM Standard",
                                        "User Defined Units"};

// Without a window the width is 0, so the callers that compare it with 750 choose the narrow
// layout.
int MainWindowWidth() {
  if (!MainWindow) return 0;
  return ui::WindowPlace(MainWindow).width;
}

// The unit combo box: at x 750 in a window of 750 pixels or more, else at 628.
int UnitComboX() { return MainWindowWidth() >= 750 ? 750 : 628; }

// Our own tool bar images, one slot per image index: the button's mark in a framed tile. The
// desktop shows them where the icon theme has no image of the button's name.
void DrawToolImages(raster::Image& strip) {
  // The image uses palette indexes: 0 is the ground, 1 the tile, 2 the text and 3 the frame. The
  // numbers given to MakeState below are these indexes.
  raster::InitImage(strip, ToolImageWidth * ToolImageSlots, ToolImageHeight, 0);
  strip.palette[0] = {240, 240, 240};
  strip.palette[1] = {0, 84, 166};
  strip.palette[2] = {255, 255, 255};
  strip.palette[3] = {90, 90, 90};
  const raster::Font font = raster::MakeFont("Sans", -9, 700);
  for (const ToolButton& b : ToolButtons) {
    // Separators have no tile, and an index outside the strip would draw past its last slot.
    if (!b.CommandId || b.Image < 0 || b.Image >= ToolImageSlots) continue;
    // Slot 28, for instance, starts at x = 448 and its tile covers 449 to 462, which leaves one
    // pixel free on each side.
    const int x0 = b.Image * ToolImageWidth;
    raster::FillRect(strip, raster::MakeState(1), raster::MakeRect(x0 + 1, 1, ToolImageWidth - 2, ToolImageHeight - 2));
    raster::DrawRect(strip, raster::MakeState(3), raster::MakeRect(x0 + 1, 1, ToolImageWidth - 2, ToolImageHeight - 2));
    const int n = static_cast<int>(std::strlen(b.Mark));
    int w = 0, h = 0;
    // The measured size centres the mark: a text 10 wide and 11 high in a 16 by 15 slot starts 3
    // pixels from the left and 2 from the top.
    raster::GetTextExtent(font, b.Mark, n, &w, &h);
    raster::DrawText(strip, raster::MakeState(2), font, x0 + (ToolImageWidth - w) / 2,
                     (ToolImageHeight - h) / 2, b.Mark, n);
  }
}

// The tool bar and its combo box follow the window's width: the button count changes at 750
// pixels, the combo box moves.
void FollowToolBarWidth() {
  // Before the tool bar exists there is nothing to follow, which covers size events that arrive
  // during start-up.
  if (!MainWindow || !ui::ToolButtonCount(MainWindow)) return;
  const int count = MainWindowWidth() >= 750 ? 37 : 36;
  if (count != ToolBarButtonCount) {
    // CreateToolBar also puts the combo box at its new x, so the moving below is needed just when
    // the count stays the same.
    CreateToolBar(MainWindow);
    return;
  }
  if (!ui::HasControl(MainWindow, UnitComboBox)) return;
  ui::Rect r = ui::ControlPlace(MainWindow, UnitComboBox);
  const int x = UnitComboX();
  if (x != r.x) ui::PlaceControl(MainWindow, UnitComboBox, x, r.y, r.width, r.height);
}

// The graphics area follows a new client size: the model's picture is fitted to it again, so
// what is drawn and what a click picks are in the new area.
int FittedWidth = 0, FittedHeight = 0;
// Works once per real change of size: an event with the same client size ends at the comparison.
// The first size after a start is noted and the tool bar adjusted, but no picture is fitted, and a
// model without curves has none to fit.
void FollowClientSize() {
  int w = 0, h = 0;
  if (!MainWindow || !ui::ClientSize(MainWindow, &w, &h)) return;
  if (w == FittedWidth && h == FittedHeight) return;
  const int first = FittedWidth == 0 && FittedHeight == 0;
  FittedWidth = w;
  FittedHeight = h;
  FollowToolBarWidth();
  if (first || CurveCount < 1) return;
  // The view as it is looked at, set up again for the new area: fitted when the user has not
  // set a view of his own.
  if (UserViewFlag == 0) FitView();
  // The direction is copied first, so that SetViewDirection is not handed the global array itself.
  float direction[3] = {ViewDirection[0], ViewDirection[1], ViewDirection[2]};
  SetViewDirection(CurrentWindowIndex, direction);
  RedrawView();
  CaptureToBackBuffer();   // the repaint that follows the size change shows this picture
}

// Puts the list one list height plus 4 pixels above the window's lower edge. In a window 700 high
// with a list of 60, y is 700 - 124 = 576 and the list ends at 636.
void RelayoutMessageList() {
  ui::Rect r = ui::WindowPlace(MainWindow);
  ui::PlaceControl(MainWindow, MessageListBox, 0, r.height - (2 * ScreenLayout.MessageListHeight + 4),
                   r.width - 6, ScreenLayout.MessageListHeight);
}

// WM_CREATE of the main window.
int CreateMainWindow(ui::WindowId window) {
  // Set here because the creation event comes while CreateAppWindow is still opening the window;
  // StartProgram stores the handle again only after that call returns.
  MainWindow = window;
  std::snprintf(ProjectDialogFolder, sizeof ProjectDialogFolder, "%s", ProgramFolder);
  LogStartupStep("status bar");
  CreateStatusBar(window);
  // The list placed at the end of this function takes its position and size from this layout.
  ComputeScreenLayout();
  LogStartupStep("model tables");
  AllocModelTables();
  LogStartupStep("display files");
  InitDisplayFiles();
  CreateLogicalPalette();
  LogStartupStep("session journal");
  OpenSessionJournal();
  SetOperationMode(1);
  LogStartupStep("message list");
  const ScreenLayoutRecord& s = ScreenLayout;
  ui::ControlSpec list;
  list.kind = ui::ControlList;
  list.id = MessageListBox;
  list.x = 0;
  list.y = s.CaptionHeight - s.MessageListHeight + s.GraphicsHeight - 6;
  list.width = s.GraphicsWidth - 6;
  list.height = s.MessageListHeight;
  list.flags = ui::ControlScrollBar;
  ui::AddControl(window, list);
  return 0;
}

// Keeps just the latest state, which a later event overwrites. The kinds passed in are 0 for a
// move, 1 for a left press and 3 for a right press.
void StoreMouse(const ui::Event& e, int kind) {
  MouseState.X = e.x;
  MouseState.Y = e.y;
  MouseState.Kind = kind;
}

// Holds one key at a time, cut to its low byte; a second key before the first is read replaces it.
void StoreKey(int key) {
  MouseState.PendingChar = key & 0xff;
  MouseState.KeyFlag = 1;
}

// The menu-bar commands, in the order the main window takes them.
int OnCommand(int id) {
  // During an animation the command is dropped, not queued, and reported as handled. The short
  // sleep keeps repeated commands from spinning.
  if (AnimationBusy == 1) {
    os::SleepMillis(10);
    return 1;
  }
  // Sketch mode takes every command id before routing, so MenuRouteTable is not looked at here
  // until SketchMode leaves 1.
  if (SketchMode == 1) return SketchCommandFilter(id);
  if (ActiveBcCommand > 0) Pause(100);
  return RouteMenuCommand(id);
}

// The window-table record of a panel window; the class level stands in for it while the
// panel is not on the stack yet (its creation).
int PanelRecord(ui::WindowId window, int level) {
  // Searches the panel stack by window handle, since the record's index in WindowTable need not
  // equal the level.
  for (int lv = 0; lv < MenuPanelDepth; ++lv)
    if (MenuPanelStack[lv].Handle == window) return MenuPanelStack[lv].Record;
  return level;
}

// A click or move the panel's procedure took itself leaves the panel's input, so that no loop
// reading input later (an animation's stop click, a pick) takes it again. While a loop reads
// the panels, the input stays for it.
void ConsumePanelInput(const ui::Event& e) {
  if (PanelsReadByLoop(e.window) || ui::InputCount(e.window) == 0) return;
  // Only the front event is looked at, and it is taken only if kind, position and button match the
  // one being handled. An event that differs stays in the queue for its own turn.
  ui::Event front;
  if (ui::PeekInput(e.window, &front) && front.kind == e.kind && front.x == e.x && front.y == e.y &&
      front.button == e.button)
    ui::TakeInput(e.window, &front);
}

// Common procedure of the five panel classes; level is 1 for MenuApps0 up to 5 for MenuApps4. It
// returns 1 for an event it has dealt with and 0 for the rest, including a button release, which
// it just removes from the input.
int PanelProc(const ui::Event& e, int level) {
  switch (e.kind) {
    case ui::EventChar:
      if (e.key == 27) {
        int a = ui::ShowMessageBox(MainWindow, "Escape", "Do you want to escape the program?",
                                   ui::BoxYesNo | ui::BoxDefaultNo, ui::IconQuestion);
        // The key is stored after the question and whatever the answer, so code that reads
        // MouseState also sees the Escape.
        StoreKey(e.key);
        if (a == ui::AnswerYes) ShutdownProgram();
        return 1;
      }
      StoreKey(e.key);
      return 1;
    case ui::EventButtonDown:
    case ui::EventDoubleClick:   // the second press of two quick clicks is a click too
      // Taken before the item runs: a command it starts must not read this press again.
      ConsumePanelInput(e);
      // The third argument tells MenuPanelClick what happened: 4 for a left press here, 6 for a
      // move below.
      if (e.button == ui::ButtonLeft) MenuPanelClick(e.x, e.y, 4, PanelRecord(e.window, level));
      return 1;   // a right button down is swallowed
    case ui::EventButtonUp:
      ConsumePanelInput(e);
      return 0;
    case ui::EventMouseMove:
      ConsumePanelInput(e);
      MenuPanelClick(e.x, e.y, 6, PanelRecord(e.window, level));
      return 1;
    case ui::EventCommand:
      if ((level == 2 || level == 3) && e.param1 != 0) ui::SetWindowVisible(e.window, 1, 0);
      return 0;
    case ui::EventProgram:
      // The two levels answer to different program events, 2 to 3001 and 3 to 3002, so an event
      // meant for one does not show the other.
      if ((level == 2 && e.id == 3001) || (level == 3 && e.id == 3002)) {
        ui::SetWindowVisible(e.window, 1, 0);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Handlers the main window itself carries.
int HelpSearch(int) {
  std::string help = os::JoinPath(ProgramFolder, "Help/QZHelp.hlp");
  // The viewer is tried only when the file exists; a missing file and a viewer that fails give the
  // same message.
  if (!os::FileExists(help) || !os::OpenWithViewer(help))
    ui::ShowMessageBox(MainWindow, WindowClassName, "Unable to activate help", ui::BoxOk,
                       ui::IconStop);
  return 1;
}

int HelpOnHelp(int) {
  ui::ShowMessageBox(MainWindow, WindowClassName, "Unable to activate help", ui::BoxOk,
                     ui::IconStop);
  return 1;
}

// Once the model has curves the choice is not applied here: the call goes to ShowUnitSystem, and
// the check mark and CheckedUnitMenuId stay as they are.
int UnitSystemCommand(int id) {
  if (CurveCount > 0) return ShowUnitSystem();
  ui::MenuId bar = ui::WindowMenu(MainWindow);
  if (bar) {
    // The old mark goes before the new one is set. In the other order, choosing the item already
    // checked would leave it without a mark.
    ui::SetMenuCheck(bar, CheckedUnitMenuId, ui::ById, 0);
    ui::SetMenuCheck(bar, id, ui::ById, 1);
  }
  CheckedUnitMenuId = id;
  return UnitSystemMenu(id);
}

int ScreenReset(int) {
  // Set before anything is resized, because the size event that RecreateToolBar posts is one of
  // those that count it down in MainWndProc.
  ListRelayoutSkip = 2;
  ResetScreenLayout();
  RecreateToolBar(MainWindow, 1);
  LayoutMenuPanels();
  RedrawView();
  return 1;
}

int BackgroundCommand(int id) { return SetBackgroundColour(id); }

int CoordinateViewerToggle(int) {
  CoordinateViewerNearCursor = !CoordinateViewerNearCursor;
  PrintMessage(CoordinateViewerNearCursor ? "The coordinate is near the cursor"
                                          : "The coordinate is on the bottom left corner.");
  return 1;
}

// Handlers of the main window that survive a reset of the bindings.
int IsOwnHandler(const char* name) {
  // These are the names in MenuRouteTable, not the C++ names: BackgroundCommand stands under
  // "SetBackgroundColour". A row that gets its handler in the table itself must be listed here, or
  // ResetMenuHandlers clears it.
  static const char* const own[] = {"HelpSearch", "HelpOnHelp", "UnitSystemCommand",
                                    "ScreenReset", "SetBackgroundColour",
                                    "CoordinateViewerToggle"};
  for (const char* o : own)
    if (std::strcmp(o, name) == 0) return 1;
  return 0;
}

// Runs one script line and returns 0 for a line it does not know. The prefixes include the blank:
// from "command 311" RunCommand gets "311", while "panel" lines are passed on whole.
int ShellScriptHook(const char* line) {
  // A command the program refused (or a prompt of it cancelled) is a line it could not carry
  // out: the layer records it as "script-failed".
  if (std::strncmp(line, "command ", 8) == 0) return RunCommand(line + 8) ? 1 : 0;
  if (std::strncmp(line, "panel ", 6) == 0) return RunPanelScriptLine(line);
  std::vector<std::string> words = ui::SplitScriptWords(line);
  if (words.size() == 1 && words[0] == "wait-engine") return WaitForEngine();
  return 0;
}

}  // namespace

// First and Last are both inside the range, and no id lies in two rows, so the order of the rows
// does not matter. A null handler waits for BindMenuHandler, which finds the row by its name; an
// id such as 620 falls in the row 610 to 626.
MenuRoute MenuRouteTable[] = {
    {100, 105, "FileMenu", nullptr},
    {107, 113, "FileMenu", nullptr},
    {2000, 2008, "FileMenu", nullptr},
    {40034, 40034, "FileMenu", nullptr},
    {201, 208, "EditMenu", nullptr},
    {213, 218, "EditMenu", nullptr},
    {219, 219, "ToggleProcessMenu", nullptr},
    {300, 301, "DisplayMenu", nullptr},
    {311, 343, "DisplayMenu", nullptr},
    {345, 347, "DisplayMenu", nullptr},
    {401, 416, "ListMenu", nullptr},
    {419, 419, "ListResultsCommand", nullptr},
    {421, 421, "OpenHelpFile", nullptr},
    {422, 422, "HelpSearch", HelpSearch},
    {423, 423, "HelpOnHelp", HelpOnHelp},
    {425, 453, "ShowLesson", nullptr},
    {470, 470, "OpenLessonsTable", nullptr},
    {706, 706, "OpenLessonsTable", nullptr},
    {471, 471, "SupportHelpCommand", nullptr},
    {500, 500, "AnalysisStatusReport", nullptr},
    {501, 501, "StaticAnalysisDialog", nullptr},
    {502, 502, "NonlinearAnalysisDialog", nullptr},
    {503, 503, "FrequencyAnalysisDialog", nullptr},
    {504, 504, "BucklingAnalysisDialog", nullptr},
    {505, 505, "DynamicAnalysisDialog", nullptr},
    {506, 506, "DynaStressDialog", nullptr},
    {507, 507, "SpectrumAnalysisDialog", nullptr},
    {508, 508, "ThermalAnalysisDialog", nullptr},
    {509, 509, "SeepageAnalysisDialog", nullptr},
    {510, 510, "ElectricAnalysisDialog", nullptr},
    {600, 607, "DisplayResultsCommand", nullptr},
    {610, 626, "DisplayResultsCommand", nullptr},
    {630, 636, "DisplayResultsCommand", nullptr},
    {640, 655, "DisplayResultsCommand", nullptr},
    {664, 664, "DisplayResultsCommand", nullptr},
    {660, 663, "FieldResultsCommand", nullptr},
    {680, 680, "AutoPlaneStressDialog", nullptr},
    {681, 681, "AutoPlaneStrainDialog", nullptr},
    {682, 682, "AutoAxisymmetricDialog", nullptr},
    {683, 683, "AutoShellDialog", nullptr},
    {684, 684, "AutoSolidDialog", nullptr},
    {686, 686, "AutoTrussMenu", nullptr},
    {688, 688, "SaveAutoParameters", nullptr},
    {689, 689, "OpenAutoParameters", nullptr},
    {690, 690, "CancelAutoMeshMenu", nullptr},
    {691, 691, "AutoStatusReport", nullptr},
    {696, 696, "AutoBeamMenu", nullptr},
    {697, 697, "AutoAiscBeamMenu", nullptr},
    {698, 698, "AutoPlane2DDialog", nullptr},
    {699, 699, "AutoShellSolidDialog", nullptr},
    {700, 703, "UnitSystemCommand", UnitSystemCommand},
    {801, 802, "UnitSystemCommand", UnitSystemCommand},
    {704, 704, "SetSketchGrid", nullptr},
    {705, 705, "ScreenReset", ScreenReset},
    {710, 710, "ToggleToolBar", nullptr},
    {711, 711, "ToggleStatusBar", nullptr},
    {713, 725, "ViewMenu", nullptr},
    {729, 730, "ViewMenu", nullptr},
    {4004, 4006, "ViewMenu", nullptr},
    {40052, 40052, "ViewMenu", nullptr},
    {726, 728, "SetBackgroundColour", BackgroundCommand},
    {731, 735, "ShadingColourMenu", nullptr},
    {736, 743, "ForegroundColourMenu", nullptr},
    {750, 757, "ElementColourMenu", nullptr},
    {758, 758, "CoordinateViewerMenu", nullptr},
    {800, 800, "CoordinateViewerToggle", CoordinateViewerToggle},
    {40063, 40063, "LargerBcSymbols", nullptr},
};
const int MenuRouteCount = static_cast<int>(sizeof MenuRouteTable / sizeof MenuRouteTable[0]);

// Sets the handler in every row of that name and returns how many there were: "DisplayMenu" gives
// 3. A result of 0 means that the name is null or stands in no row, and a null handler unbinds the
// rows.
int BindMenuHandler(const char* handlerName, MenuHandler handler) {
  if (!handlerName) return 0;
  int n = 0;
  for (auto& r : MenuRouteTable) {
    if (std::strcmp(r.HandlerName, handlerName) == 0) {
      r.Handler = handler;
      ++n;
    }
  }
  return n;
}

void ResetMenuHandlers() {
  for (auto& r : MenuRouteTable)
    if (!IsOwnHandler(r.HandlerName)) r.Handler = nullptr;
}

// Tells which handler a command belongs to whether or not one is bound; an id outside all rows
// gives an empty text, not null.
const char* MenuHandlerName(int id) {
  for (const auto& r : MenuRouteTable)
    if (id >= r.First && id <= r.Last) return r.HandlerName;
  return "";
}

int RouteMenuCommand(int id) {
  // Asked before the table is searched, so a command that may not run ends with 0 even if no row
  // holds its id.
  if (!MenuCommandMayRun(id)) return 0;
  for (const auto& r : MenuRouteTable) {
    if (id < r.First || id > r.Last) continue;
    if (!r.Handler) {
      // The command's area has not landed: say so instead of pretending.
      ShowMessage(249);
      return 0;
    }
    return r.Handler(id);
  }
  return 1;   // ids no handler takes (the edit accelerators 95 to 99) do nothing
}

// ---------------------------------------------------------------------------------------------

void EndProcess(int code) {
  // The flag is set before the wait for the print job, so a call that comes in meanwhile returns
  // at once and does not close the files twice.
  if (ProcessEnded) return;
  ProcessEnded = 1;
  WaitForPrintJob();   // a print job running now ends before the program does
  if (ProcessEndHook) {
    ProcessEndHook(code);
    return;
  }
  if (!RecordFilePath.empty()) ui::WriteRecordFile(RecordFilePath);
  CloseLogFiles();
  CloseSessionJournal();
  // std::_Exit runs no destructors or exit handlers and need not flush open streams, so whatever
  // must reach the disk is written here. The run folder is removed after the logs and the journal
  // are closed.
  std::fflush(nullptr);
  RemoveRunFolder();
  // The layer's windows are being torn down around us; the process ends here.
  std::_Exit(code);
}

std::string ProgramFolderPath() {
  if (ProgramFolder[0]) return ProgramFolder;
  return os::CurrentFolder();
}

// QEL_PROGRAM_FOLDER wins and skips the check for an installed layout. Otherwise the executable's
// folder is used, unless InstalledDataFolder finds data for it; then SetUpInstalledFolders does
// the rest. Returns 0 after a message when no usable folder is found.
int LocateProgramFolder() {
  // The installed program's folder: where this executable lies, unless the build or the
  // installation names another one.
  std::string folder = os::GetEnv("QEL_PROGRAM_FOLDER");
  RunFolder[0] = EngineProgramFolder[0] = '\0';
  InstalledLayout = 0;
  if (folder.empty()) {
    folder = os::ProgramFolder();
    // Installed: the data files lie in PREFIX/share/qel, and nothing is written there.
    const std::string data = InstalledDataFolder(folder);
    if (!data.empty()) {
      if (SetUpInstalledFolders(data, folder)) return 1;
      ui::ShowMessageBox(0, "OPEN Executable File",
                         "The user's folders (~/.config/qel and a run folder) cannot be made.",
                         ui::BoxOk, ui::IconInfo);
      return 0;
    }
  }
  // A folder whose length equals ProgramFolderSize is refused as well, because the copy below
  // needs one more byte for the closing zero.
  if (folder.empty() || folder.size() >= ProgramFolderSize || !os::FolderExists(folder)) {
    ui::ShowMessageBox(0, "OPEN Executable File", "Executable File is not found.", ui::BoxOk,
                       ui::IconInfo);
    return 0;
  }
  std::memcpy(ProgramFolder, folder.c_str(), folder.size() + 1);
  // Files named from the current folder now land here; WriteCmdlineFile relies on it in this case
  // and so has to run later.
  os::SetCurrentFolder(folder);
  return 1;
}

// Cuts the last four characters, whatever they are, and writes the rest: "BEAM.PRT" becomes
// "BEAM". An argument under five characters writes nothing and still counts as success. The
// argument is emptied in every case, so it is used once.
int WriteCmdlineFile() {
  std::size_t n = std::strlen(CommandLineArgument);
  int result = 1;
  if (n >= 5) {
    std::string name(CommandLineArgument, n - 4);
    FILE* f = std::fopen(os::JoinPath(os::CurrentFolder(), "cmdlineFile").c_str(), "w");
    if (f) {
      std::fprintf(f, "%s\n", name.c_str());
      std::fclose(f);
    } else {
      result = 0;
    }
  }
  CommandLineArgument[0] = '\0';
  return result;
}

// Returns the index of the new record in WindowTable, or -1 when the table is full or the window
// does not open. Record 0 is filled first and belongs to the main window; the others become
// children of MainWindow.
int CreateAppWindow(int x, int y, int width, int height, int border, int tag, const char* title) {
  int index = -1;
  if (!WindowTable[0].InUse) {
    index = 0;
  } else {
    for (int i = 1; i < WindowTableSize; ++i)
      if (!WindowTable[i].InUse) {
        index = i;
        break;
      }
  }
  if (index < 0) return -1;
  WindowRecord& r = WindowTable[index];
  std::memset(&r, 0, sizeof r);
  // Marked before the window opens, so that a call made from its creation event would take another
  // record.
  r.InUse = 1;
  r.X = x;
  r.Y = y;
  r.Width = width;
  r.Height = height;
  r.Tag = tag;
  r.Border = border;
  std::snprintf(r.Title, sizeof r.Title, "%s", title ? title : "");
  r.InnerX = x + border;
  // The inner area starts below the caption only if there is a title. With y = 10, border 1 and a
  // caption of 22 it starts at 33, without a title at 11.
  r.InnerY = y + border + (r.Title[0] ? ScreenLayout.CaptionHeight : 0);

  ui::WindowSpec desc;
  desc.kind = WindowClassName;
  desc.title = r.Title;
  desc.x = x;
  desc.y = y;
  desc.width = width;
  desc.height = height;
  desc.parent = index == 0 ? 0 : MainWindow;
  desc.style = static_cast<int>(WindowStyle);
  // A class name that matches none of these leaves the handler as the WindowSpec had it, so a new
  // class needs a branch here.
  if (std::strcmp(WindowClassName, "Graphics") == 0) {
    desc.handler = MainWndProc;
    desc.menu = "MAIN";
    // Never larger than the screen's work area.
    const ui::ScreenMetrics m = ui::GetScreenMetrics();
    // On a screen whose work area is 400 wide the least width becomes 400 instead of 480.
    desc.minWidth = std::min(MainMinWidth, m.workWidth);
    desc.minHeight = std::min(MainMinHeight, m.workHeight);
  } else if (std::strcmp(WindowClassName, "MenuApps0") == 0) {
    desc.handler = MenuAppsWndProc;
  } else if (std::strcmp(WindowClassName, "MenuApps1") == 0) {
    desc.handler = MenuApps1WndProc;
  } else if (std::strcmp(WindowClassName, "MenuApps2") == 0) {
    desc.handler = MenuApps2WndProc;
  } else if (std::strcmp(WindowClassName, "MenuApps3") == 0) {
    desc.handler = MenuApps3WndProc;
  } else if (std::strcmp(WindowClassName, "MenuApps4") == 0) {
    desc.handler = MenuApps4WndProc;
  }
  r.Handle = ui::OpenWindow(desc);
  if (!r.Handle) {
    // The record is given back, so a failed opening does not use up a place in the table.
    r.InUse = 0;
    return -1;
  }
  return index;
}

// Brings the record's size and inner origin up to date; the window on the screen is not moved.
// MainWndProc calls it after each move or size event of the main window. An index outside the
// table returns 0.
int MoveAppWindow(int index, int x, int y, int width, int height) {
  if (index < 0 || index >= WindowTableSize) return 0;
  WindowRecord& r = WindowTable[index];
  r.Width = width;
  r.Height = height;
  r.InnerX = x + r.Border;
  r.InnerY = y + r.Border + (r.Title[0] ? ScreenLayout.CaptionHeight : 0);
  return 1;
}

int CurrentWindow() { return CurrentWindowIndex; }

// Each value builds on those above it, so the order of the lines matters. It needs no window and
// may be called again when the screen metrics have changed.
int ComputeScreenLayout() {
  ui::ScreenMetrics m = ui::GetScreenMetrics();
  ScreenLayoutRecord& s = ScreenLayout;
  s.WorkAreaLeft = m.workLeft;
  s.WorkAreaTop = m.workTop;
  s.WorkAreaWidth = m.workWidth;
  s.WorkAreaHeight = m.workHeight;
  s.FrameWidth = m.frameWidth;
  s.CaptionHeight = m.captionHeight;
  s.MinTrackWidth = m.minTrackWidth;
  s.CharHeight = m.charHeight;
  s.CharWidth = m.charWidth;
  s.PanelWidth = 15 * s.CharWidth;
  if (s.PanelWidth < s.MinTrackWidth - 2 * s.FrameWidth) s.PanelWidth = s.MinTrackWidth - s.FrameWidth;
  s.GraphicsWidth = s.WorkAreaWidth - 2 * s.FrameWidth - s.PanelWidth;
  // A line is the character height plus a quarter, in whole pixels: 16 gives 20. With a frame of 4
  // the message list is then 2 * 4 + 3 * 20 = 68 high.
  s.LineHeight = s.CharHeight + s.CharHeight / 4;
  s.MessageListHeight = 2 * s.FrameWidth + 3 * s.LineHeight;
  // Work area less caption, frame, message list and one line: 1000 - 30 - 4 - 68 - 20 = 878.
  s.GraphicsHeight = (s.WorkAreaHeight - s.CaptionHeight - s.FrameWidth) - s.MessageListHeight -
                     s.LineHeight;
  return 1;
}

int ResetScreenLayout() {
  ComputeScreenLayout();
  const ScreenLayoutRecord& s = ScreenLayout;
  // Without a main window the new layout is still computed; just the placing is left out.
  if (!MainWindow) return 1;
  ui::PlaceWindow(MainWindow, s.WorkAreaLeft, s.WorkAreaTop, s.GraphicsWidth + 3,
                  s.MessageListHeight + 2 * s.CaptionHeight + s.GraphicsHeight);
  RelayoutMessageList();
  return 1;
}

// The texts are static, so the pointer stays valid and must not be freed. An id missing from
// TipIds gets the fallback text, never null.
const char* ToolTipText(int commandId) {
  if (commandId == UnitComboBox) return "Set Unit System";
  // Used as a row of TipTexts, which has two, so it has to be 0 or 1.
  const int v = CurrentVariant();
  for (int i = 0; i < TipCount; ++i)
    if (TipIds[i] == commandId) return TipTexts[v][i];
  return "Invalid Button Index";
}

int CreateToolBar(ui::WindowId window) {
  const int wide = MainWindowWidth() >= 750;
  ToolBarButtonCount = wide ? 37 : 36;
  // Sized for all entries; on a narrow window the last one is not filled and not passed on.
  ui::ToolButtonSpec specs[ToolButtonEntries];
  for (int i = 0; i < ToolBarButtonCount; ++i) {
    specs[i].commandId = ToolButtons[i].CommandId;
    specs[i].image = ToolButtons[i].Image;
    specs[i].tip = ToolButtons[i].CommandId ? ToolTipText(ToolButtons[i].CommandId) : "";
    specs[i].icon = ToolButtons[i].Icon;
  }
  raster::Image strip;
  DrawToolImages(strip);
  ui::SetToolBar(window, specs, ToolBarButtonCount, &strip, ToolImageWidth, ToolImageHeight);
  // The combo box takes its y from the first button, so the bar has to be set before this.
  ui::Rect first = ui::ToolButtonPlace(window, 0);
  ui::ControlSpec combo;
  combo.kind = ui::ControlCombo;
  combo.id = UnitComboBox;
  combo.x = UnitComboX();
  combo.y = first.y;
  combo.width = 130;
  combo.height = 140;
  combo.flags = ui::ControlOnToolBar;
  // Taken away first, because this function runs again when the width crosses 750 or the screen is
  // reset, and a second control with the same id would be added.
  ui::RemoveControl(window, UnitComboBox);
  ui::AddControl(window, combo);
  ui::SetToolTip(window, UnitComboBox, "Set Unit System");
  // Must follow AddControl: FillUnitComboBox does nothing while the combo box does not exist.
  FillUnitComboBox();
  return 1;
}

// Posts a size event with the present client size, so MainWndProc goes through its layout steps
// later, from the event loop. The second argument is not used.
int RecreateToolBar(ui::WindowId window, int) {
  CreateToolBar(window);
  int w = 0, h = 0;
  ui::ClientSize(window, &w, &h);
  ui::Event e;
  e.kind = ui::EventSize;
  e.window = window;
  e.width = w;
  e.height = h;
  ui::PostEvent(e);
  return 1;
}

int CreateStatusBar(ui::WindowId window) {
  ui::SetStatusBar(window, 1);
  ui::SetStatusText(window, 0, "Ready");
  return 1;
}

int EnableMenuPanels() {
  MenuPanelState = 0;
  return 1;
}

// MenuPanelState is 100 while the panels are disabled and 0 when EnableMenuPanels allows them
// again. It is a plain value, not a count, so one enable undoes several disables.
int DisableMenuPanels() {
  MenuPanelState = 100;
  return 1;
}

int DeleteGdiTable() { return DeletePenTable(); }

int SetFlagBits(int32_t* word, int32_t bits) {
  if (word) *word |= bits;
  return 1;
}

// Clears the given bits and leaves the others: 7 with bits 4 gives 3. As in SetFlagBits, a null
// pointer changes nothing and the result is still 1.
int ClearFlagBits(int32_t* word, int32_t bits) {
  if (word) *word &= ~bits;
  return 1;
}

namespace {

void ReleaseEverything() {
  CloseTraceFiles();
  FreeModelTables();
  FreeBcRecords();
  FreeMeshTables();
}

}  // namespace

// Leaves the project unsaved but still saves the session journal, and does so before the tables
// are freed.
int ExitWithoutSave() {
  SaveSessionJournal();
  ReleaseEverything();
  // Must be 1 before the window is disposed of, since the destroy event tests it to decide whether
  // the back buffer goes too.
  ExitFlag = 1;
  if (MainWindow) ui::DisposeWindow(MainWindow);
  EndProcess(0);
  // Reached when ProcessEndHook has taken over the end, or when the process was already marked as
  // ended; otherwise EndProcess does not return.
  return 1;
}

// Returns 0 when the user cancels, with the program running on, and 1 when it ends. Callers must
// not take a call as the end of the program.
int ShutdownProgram() {
  ExitFlag = -1;
  if (InputFileMode == 2) FreeQelLoadTable();
  int answer = AskSaveOnExit();
  // ExitWithoutSave, which sets this value, has released the tables already, so going on would
  // release them a second time.
  if (ExitFlag == 1) return 1;   // the program has ended without a save
  if (answer) SaveSessionJournal();
  if (!answer) {
    // The cancelled question must leave no trace: a CancelFlag still set could stop the next
    // operation, and ExitFlag goes back to its running value.
    CancelFlag = 0;
    ExitFlag = 0;
    return 0;
  }
  ReleaseEverything();
  ExitFlag = 1;
  if (MainWindow) ui::DisposeWindow(MainWindow);
  EndProcess(0);
  return 1;
}

// Returns the session to an empty model without ending it. The journal is saved while ProjectName
// still holds the old project, and the tables are freed before new ones are allocated. The title
// is built after the name is cleared, and ResetModelWords comes last, when the new tables are
// there.
int CloseProjectReset() {
  if (ProjectServices.CloseImportedModel) ProjectServices.CloseImportedModel();
  SaveSessionJournal();
  // The next project of this session is journalled from its first line.
  OpenSessionJournal();
  FreeModelTables();
  FreeNodeElementTables();
  FreeBcStore();
  AllocModelTables();
  AllocNodeElementTables();
  ExecClear();
  ProjectName[0] = '\0';
  NoProjectLeft = 0;   // the fresh model of no project is the one of a plain start
  char title[64];
  GetProductTitle(title, sizeof title);
  SetMainWindowTitle(title);
  ResetModelWords();
  return 1;
}

// Sets the flags and module states that freeing the tables does not touch. Both callers,
// StartProgram and CloseProjectReset, run it after the tables are allocated. State that belongs to
// one project should be reset here, or it carries over into the next one.
int ResetModelWords() {
  ResetAutoModelling();
  ResetProjectFileState();
  MeshModifiedFlag = 0;
  ResetBaseSurfaceMesh();
  FeatureModeFlag = 0;
  ResetFeatureState();   // the remembered axis and point of the sweeps
  UserViewFlag = 0;
  ViewContentMode = 0;   // a redraw draws no loads, results or mesh of the closed model
  BcUnderlayMode = 0;
  CoordinateViewerNearCursor = 0;
  ResetControlRecord();   // a fresh record with the new BC store; AnalysisType -1
  ResetMaterialState();
  ResetGeomPropState();
  MarkProjectSaved();   // the empty model of no project
  ResetPicking();
  ResetNodePicking();   // no marker of the closed model is left to erase
  ResetXyGraphs();   // no graph of the closed model's results stays the current picture
  ResetSketchState();
  return 1;
}

// ---------------------------------------------------------------------------------------------

int MainWndProc(const ui::Event& e) {
  switch (e.kind) {
    case ui::EventCreate:
      // CreateMainWindow reports success as 0, while an event handler reports it as 1; the
      // comparison turns one into the other.
      return CreateMainWindow(e.window) == 0;
    case ui::EventClose:
      ShutdownProgram();
      return 1;   // cancelled: the window stays
    case ui::EventDestroy:
      if (ExitFlag == 1) {
        DeleteBackBuffer();
        ExitProcessHelpNotice();
      }
      return 1;
    case ui::EventMove:
    case ui::EventSize:
      // Also turns away events that come before MainWindow is set.
      if (e.window != MainWindow) return 0;
      MoveAppWindow(CurrentWindowIndex, ScreenLayout.WorkAreaLeft, ScreenLayout.WorkAreaTop,
                    ScreenLayout.GraphicsWidth, ScreenLayout.CaptionHeight + ScreenLayout.GraphicsHeight);
      if (ListRelayoutSkip > 0) {
        --ListRelayoutSkip;
      } else {
        PaintFromBackBuffer();
        RelayoutMessageList();
      }
      // Outside the skip count on purpose of order: even an event that skipped the list still fits
      // the view to a new size. A plain move changes no size and is left out.
      if (e.kind == ui::EventSize) FollowClientSize();
      return 1;
    case ui::EventPaint:
      PaintFromBackBuffer();
      ShowMessageList();
      return 1;
    case ui::EventChar:
      if (e.key == 27) {
        int a = ui::ShowMessageBox(MainWindow, "Escape", "Do you want to exit the program?",
                                   ui::BoxYesNo | ui::BoxDefaultNo, ui::IconQuestion);
        StoreKey(e.key);
        if (a == ui::AnswerYes) ShutdownProgram();
        return 1;
      }
      StoreKey(e.key);
      return 1;
    case ui::EventCommand:
      if (e.source == ui::CommandFromControl) {
        // Choices in a control are ignored during an animation, just as OnCommand drops menu
        // commands.
        if (AnimationBusy == 1) return 1;
        // The combo's choice is read back first, so the line written carries it.
        ShowUnitSystemName();
        // The unit line is written only while the model has no curves, the same condition under
        // which UnitSystemCommand changes the system.
        if (e.id == UnitComboBox && CurveCount == 0 && MenuCommandMayRun(e.id)) WriteUnitSystemLine();
        PaintFromBackBuffer();
        return 1;
      }
      OnCommand(e.id);
      return 1;
    case ui::EventMenuOpen:
    case ui::EventMenuHighlight:
      MenuSelectHelp(e.id);
      return 1;
    case ui::EventMouseMove:
      StoreMouse(e, 0);
      return 1;
    case ui::EventButtonDown:
      if (e.button == ui::ButtonLeft) StoreMouse(e, 1);
      if (e.button == ui::ButtonRight) {
        StoreMouse(e, 3);
        // A right press is stored like any other and also asks the running operation to stop.
        CancelFlag = 1;
      }
      return 1;
    case ui::EventDoubleClick:
      PickState = -2;
      return 1;
    // Losing the mouse capture counts as a cancel and ends a pick with the same PickState as a
    // double click.
    case ui::EventCaptureLost:
      CancelFlag = 1;
      PickState = -2;
      return 1;
    case ui::EventTimer:
      // Other timers return 0, so they are not taken for the engine watch.
      if (e.id != EngineWatchTimer) return 0;
      CheckEngineEnd();
      return 1;
    default:
      return 0;
  }
}

// The level is one more than the number in the class name; PanelProc uses it as the record until
// the panel is on the stack.
int MenuAppsWndProc(const ui::Event& e) { return PanelProc(e, 1); }
int MenuApps1WndProc(const ui::Event& e) { return PanelProc(e, 2); }
int MenuApps2WndProc(const ui::Event& e) { return PanelProc(e, 3); }
int MenuApps3WndProc(const ui::Event& e) { return PanelProc(e, 4); }
int MenuApps4WndProc(const ui::Event& e) { return PanelProc(e, 5); }

// ---------------------------------------------------------------------------------------------

int AddMessageListLine(const char* text) {
  if (!MainWindow) return 0;
  // Inserted at position 0, so the newest message stands at the top.
  ui::InsertItem(MainWindow, MessageListBox, 0, text);
  ShowMessageList();
  return 1;
}

int ShowMessageList() {
  // The message area blanked before a command shows its lines again.
  if (!MainWindow || !ui::HasControl(MainWindow, MessageListBox)) return 0;
  if (!ui::ControlShown(MainWindow, MessageListBox)) ui::ShowControl(MainWindow, MessageListBox, 1);
  return 1;
}

int SetStatusBarText(const char* text) {
  if (!MainWindow) return 0;
  ui::SetStatusText(MainWindow, 0, text);
  return 1;
}

// Takes edges, not sizes: Left 100 and Right 580 give a width of 480. MainWindowRect builds its
// rectangle the same way, so its result can be passed back here to restore a place.
int MoveMainWindowTo(const ScreenRect& r) {
  if (!MainWindow) return 0;
  ui::PlaceWindow(MainWindow, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return 1;
}

int MainWindowRect(ScreenRect* r) {
  ui::Rect p = ui::WindowPlace(MainWindow);
  *r = ScreenRect{p.x, p.y, p.x + p.width, p.y + p.height};
  return 1;
}

int SetMainWindowTitle(const char* title) {
  if (!MainWindow) return 0;
  ui::SetWindowTitle(MainWindow, title);
  return 1;
}

int SetMainMenu(const char* menuName) {
  if (!MainWindow) return 0;
  // The menus are defined before the lookup by name, so this can be called at any time once the
  // window exists. The result is 0 if the name is not found.
  DefineMainMenus();
  ui::MenuId menu = ui::FindMenu(menuName);
  ui::SetWindowMenu(MainWindow, menu);
  ui::RedrawMenuBar(MainWindow);
  return menu != 0;
}

int FillUnitComboBox() {
  if (!MainWindow || !ui::HasControl(MainWindow, UnitComboBox)) return 0;
  ui::ClearItems(MainWindow, UnitComboBox);
  for (const char* n : UnitSystemNames) ui::AddItem(MainWindow, UnitComboBox, n);
  // A UnitSystem outside 0 to 5 selects nothing, which leaves the list filled but without a choice
  // made here.
  if (UnitSystem >= 0 && UnitSystem < 6) ui::SetSelection(MainWindow, UnitComboBox, UnitSystem);
  return 1;
}

int SetBackgroundMenuChecks(int item) {
  ui::MenuId bar = MainWindow ? ui::WindowMenu(MainWindow) : 0;
  if (!bar) return 0;
  static const int ids[3] = {726, 727, 728};
  // Items count from 1: item 2 checks 727 and clears 726 and 728. Any value outside 1 to 3 clears
  // all three.
  for (int i = 0; i < 3; ++i) ui::SetMenuCheck(bar, ids[i], ui::ById, item == i + 1);
  return 1;
}

// ---------------------------------------------------------------------------------------------

int StartProgram(const char* commandLine) {
  // Returns 1 when the message loop may run and 0 when the window or the tables could not be made.
  // The log, the fitted size and the end flags are reset first, so the program can be started
  // again in one process.
  ResetStartupLog();
  FittedWidth = FittedHeight = 0;
  ProcessEnded = 0;
  ExitFlag = 0;
  LogStartupStep("program folder");
  LocateProgramFolder();
  InitFixedDataFolder();
  std::snprintf(CommandLineArgument, sizeof CommandLineArgument, "%s", commandLine ? commandLine : "");
  LogStartupStep("cmdlineFile");
  // Comes after the folder search, which sets the current folder the file is written to, and
  // before StartupProject.
  WriteCmdlineFile();
  LogStartupStep("window class Graphics");
  DefineMainMenus();
  // An empty table makes the main window record 0, which CreateAppWindow opens without a parent.
  std::memset(WindowTable, 0, sizeof WindowTable);
  std::snprintf(WindowClassName, sizeof WindowClassName, "%s", "Graphics");
  WindowStyle = MainFrameStyle;
  LogStartupStep("main window");
  // The creation event runs CreateMainWindow inside this call, so the status bar, model tables,
  // journal and message list exist before the next line.
  int index = CreateAppWindow(0, 0, 0, 0, 1, 0, "Analyzer");
  if (index < 0) return 0;
  CurrentWindowIndex = index;
  MainWindow = WindowTable[index].Handle;
  ui::SetCurrentGraphicsWindow(MainWindow);
  LogStartupStep("window classes MenuApps0-MenuApps4");
  LogStartupStep("settings DEVICE");
  ReadDeviceFile();
  LogStartupStep("screen layout");
  ComputeScreenLayout();
  ReadRecentLists();
  LogStartupStep("tool bar");
  // Needs the window for its width, which decides between 36 and 37 entries.
  CreateToolBar(MainWindow);
  LogStartupStep("node and element tables");
  if (!StartupAllocate()) {
    // The tables leave the reporting to us; the maker's support number is not ours to give.
    ui::ShowMessageBox(MainWindow, "Memory Error", "The memory is WRONG. Please call Kestrom",
                       ui::BoxOk, ui::IconStop);
    return 0;
  }
  LogStartupStep("back buffer");
  CreateBackBuffer();
  RegisterProgramActions();
  ResetModelWords();   // the empty model the program starts with, also at a second start
  LogStartupStep("command-line project");
  int named = StartupProject();
  LogStartupStep("PROCESS panel");
  OpenProcessMenu();
  PrintMessage("Welcome To QZ Analyzer!");
  LogStartupStep("welcome message");
  // With a project opened from the command line the welcome dialog is left out.
  if (!named) {
    LogStartupStep("welcome dialog");
    WelcomeDialog();
  }
  // F1 sends 421, which MenuRouteTable gives to OpenHelpFile. The ids 95 to 99 have no row there,
  // so RouteMenuCommand takes them without effect.
  static const ui::AcceleratorSpec keys[] = {
      {ui::KeyF1, 0, 421},
      {'Z', ui::ModCtrl, 99},        {ui::KeyBackspace, ui::ModAlt, 99},
      {'X', ui::ModCtrl, 97},        {ui::KeyDelete, ui::ModShift, 97},
      {'C', ui::ModCtrl, 96},        {ui::KeyInsert, ui::ModCtrl, 96},
      {'V', ui::ModCtrl, 95},        {ui::KeyInsert, ui::ModShift, 95},
      {ui::KeyDelete, 0, 98},
  };
  ui::DefineAccelerators("text", keys, static_cast<int>(sizeof keys / sizeof keys[0]));
  ui::UseAccelerators(MainWindow, "text");
  ui::SetScriptHook(ShellScriptHook);
  LogStartupStep("message loop");
  return 1;
}

// Returns the exit code once the layer reports a quit or has no more input, as at the end of a
// script.
int RunMessageLoop() {
  for (;;) {
    int r = ui::PumpMainLoop(ui::PumpWait);
    if (r == ui::PumpQuit || r == ui::PumpNoInput) break;
  }
  return ui::QuitCode();
}

namespace {

const char QelUsage[] =
    "usage: Qel [--headless] [--script FILE] [--record FILE] [PROJECT]\n"
    "\n"
    "Qel, the pre- and post-processor of the finite-element package (the engine is qzana).\n"
    "\n"
    "  PROJECT          a project file (NAME.PRT) to open at start\n"
    "  --headless       run without a screen: questions are answered from the script,\n"
    "                   everything shown is recorded (chosen by itself without a display)\n"
    "  --script FILE    run the lines of FILE as a user's session (implies --headless)\n"
    "  --record FILE    write what the program showed to FILE, one line each\n"
    "  --help           print this text\n"
    "  --version        print the version\n"
    "\n"
    "With DISPLAY or WAYLAND_DISPLAY set, Qel opens its windows (Qt 6). README.md describes the\n"
    "script lines and the first steps on the desktop.\n";

// --help and --version are answered before anything else starts; 1 when one was.
int AnswerInfoOption(int argc, char** argv, int* code) {
  // Starts at 1 to pass over the program name. The first of these options decides: "--version
  // --help" prints the version only.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(QelUsage, stdout);
      *code = 0;
      return 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Qel %s\n", os::ProgramVersion());
      *code = 0;
      return 1;
    }
  }
  return 0;
}

// Asked for a window (a display is set, no --headless, no script) but running headless. A
// build without the desktop says so and how to run instead, and ends (1); a display that could
// not be opened is noted and the session goes on without a screen (0).
int ReportNoDesktop(const ui::StartOptions& options, const std::string& error) {
  if (options.headless || !options.scriptPath.empty() || !ui::IsHeadless()) return 0;
  if (os::GetEnv("DISPLAY").empty() && os::GetEnv("WAYLAND_DISPLAY").empty()) return 0;
  // With a desktop backend in the build, a display that fails is only a warning; without one the
  // function goes on to the message that ends the program.
  if (ui::HasDesktopBackend()) {
    std::fprintf(stderr, "Qel: the display could not be opened%s%s; running without a screen.\n",
                 error.empty() ? "" : ": ", error.c_str());
    return 0;
  }
  std::fprintf(stderr,
               "Qel: this Qel was built without the desktop backend (Qt 6 was not found when it "
               "was built), so it opens no window.\n"
               "Run a session without a screen: ./Qel --headless --script FILE --record FILE "
               "(README.md, \"Driving a session from a script\"),\n"
               "or install Qt 6 (scripts/install-deps.sh) and build again.\n");
  return 1;
}

}  // namespace

// Exit codes: 2 for wrong options or a layer that does not start, 1 for a build without a desktop,
// 0 for an information option or a start that failed, otherwise the code of the message loop.
int WinMain(int argc, char** argv) {
  int infoCode = 0;
  if (AnswerInfoOption(argc, argv, &infoCode)) return infoCode;
  ui::StartOptions options;
  std::string error;
  if (!ui::ParseUiOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "Qel: %s\n", error.c_str());
    return 2;
  }
  if (!ui::StartUi(options, &error)) {
    std::fprintf(stderr, "Qel: %s\n", error.c_str());
    return 2;
  }
  if (ReportNoDesktop(options, error)) {
    ui::StopUi();
    return 1;
  }
  // Kept for EndProcess, which leaves without coming back to the StopUi call below.
  RecordFilePath = options.recordPath;
  // Without an argument the text is empty, and WriteCmdlineFile then writes no file.
  const char* project = argc > 1 ? argv[1] : "";
  if (!StartProgram(project)) {
    ui::StopUi();
    return 0;
  }
  int code = RunMessageLoop();
  // Runs when the loop ends by itself; an end through EndProcess does the same closing and does
  // not return here unless a hook is set. The run folder goes last, after the files are closed.
  CloseSessionJournal();
  CloseLogFiles();
  ui::StopUi();
  RemoveRunFolder();
  return code;
}
