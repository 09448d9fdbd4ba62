// Start-up order, the command-line project, the main window's controls, menu routing and the
// exit question answered Yes, No and Cancel.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "graphics/GraphicsServices.h"
#include "graphics/Picking.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshServices.h"
#include "properties/BcServices.h"
#include "properties/MaterialServices.h"
#include "results/Animation.h"
#include "results/PlotPipeline.h"
#include "results/XyGraphs.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Adds event handling and a restart to the shell fixture. Unlike the project tests it does not
// start the program in SetUp, as many tests first prepare files or arguments.
class StartupTest : public ShellTest {
 protected:
  // Handles waiting events without blocking and stops at the first call that dispatches nothing.
  // The limit of 20 keeps events that post further events from holding the test forever.
  void Pump() {
    for (int i = 0; i < 20 && ui::PumpEvents(ui::PumpNoWait) == ui::PumpDispatched; ++i) {}
  }
  // The program ended as its main loop ends it, and started again in this process.
  void Restart() {
    // The same order as in TearDown, but the temporary folder stays, so the second start finds the
    // files of the first one. Variables that ResetShell does not touch keep their values, and
    // those are what the restart tests look at.
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    ResetShell();
    ASSERT_EQ(StartProgram(""), 1);
  }
  // Posts one event to the main window and handles it before returning, so the effects can be
  // checked on the next line. Answers to boxes must be scripted beforehand, because the box opens
  // within this call.
  void Post(ui::EventKind kind, int key = 0, int button = 0) {
    ui::Event e;
    e.kind = kind;
    e.window = MainWindow;
    e.key = key;
    e.button = button;
    ui::PostEvent(e);
    Pump();
  }
};

// At namespace level so that a lambda without captures can count in it.
int StaticCalls = 0;

TEST_F(StartupTest, StepsRunInOrder) {
  ASSERT_EQ(StartProgram(""), 1);
  // The log is compared as a whole, so an added, missing or moved step fails the test; a
  // deliberate change of the start-up order has to be made here too.
  const std::vector<std::string> expected = {
      "program folder", "cmdlineFile", "window class Graphics", "main window",
      "status bar", "model tables", "display files", "session journal", "message list",
      "window classes MenuApps0-MenuApps4", "settings DEVICE", "screen layout", "tool bar",
      "node and element tables", "back buffer", "command-line project", "PROCESS panel",
      "welcome message", "welcome dialog", "message loop"};
  EXPECT_EQ(StartupLog(), expected);
  EXPECT_NE(MainWindow, 0);
  EXPECT_EQ(CurrentWindowIndex, 0);
  EXPECT_EQ(WindowTable[0].InUse, 1);
  EXPECT_STREQ(WindowTable[0].Title, "Analyzer");
  EXPECT_EQ(ui::WindowKind(MainWindow), "Graphics");
  EXPECT_STREQ(MessageListLine(0), "Welcome To QZ Analyzer!");
  EXPECT_EQ(ui::ItemText(MainWindow, MessageListBox, 0), "Welcome To QZ Analyzer!");
  EXPECT_EQ(ui::StatusText(MainWindow, 0), "Ready");
  EXPECT_TRUE(os::FileExists(Path("SYS0001.SAS")));
  EXPECT_TRUE(os::FileExists(Path("bug.dat")));
  EXPECT_EQ(ui::WindowMenu(MainWindow), ui::FindMenu("MAIN"));
  // The tables of "DEVICE" are set up.
  ResetMessageList();
  ShowMessage(116);
  EXPECT_STREQ(MessageListLine(0), "This command is not available!");
  // Closing writes out what is still buffered. The file holds both messages although the list on
  // screen was emptied in between.
  CloseLogFiles();
  EXPECT_EQ(ReadFile(dataFolder + "/Mwindow.TXT"),
            "Welcome To QZ Analyzer!\nThis command is not available!\n");
}

TEST_F(StartupTest, CommandLineProjectSkipsTheWelcomeDialog) {
  // Only the part before ".ses" becomes the project name. The argument travels through the file
  // cmdlineFile, which start-up reads and deletes, and the argument itself is empty afterwards.
  ASSERT_EQ(StartProgram("/home/u/beam.ses"), 1);
  EXPECT_STREQ(ProjectName, "/home/u/beam");
  EXPECT_FALSE(os::FileExists(Path("cmdlineFile")));   // read and deleted
  EXPECT_EQ(ui::FindRecord("welcome dialog"), -1);
  EXPECT_STREQ(CommandLineArgument, "");
}

// "a.se" with its four characters is too short and is ignored without an error, while "ab.ses" is
// written as "ab" and a line end. The start with "x.s" then behaves as if no project had been
// named and shows the welcome dialog.
TEST_F(StartupTest, ShortArgumentWritesNothing) {
  std::snprintf(CommandLineArgument, sizeof CommandLineArgument, "%s", "a.se");
  ASSERT_EQ(WriteCmdlineFile(), 1);
  EXPECT_FALSE(os::FileExists(Path("cmdlineFile")));
  std::snprintf(CommandLineArgument, sizeof CommandLineArgument, "%s", "ab.ses");
  ASSERT_EQ(WriteCmdlineFile(), 1);
  EXPECT_EQ(ReadFile(Path("cmdlineFile")), "ab\n");
  os::RemoveFile(Path("cmdlineFile"));
  ASSERT_EQ(StartProgram("x.s"), 1);
  EXPECT_NE(ui::FindRecord("welcome dialog"), -1);
}

TEST_F(StartupTest, ToolBarAndTips) {
  ASSERT_EQ(StartProgram(""), 1);
  // The width of the headless window decides which layout applies: from 750 pixels on there are 37
  // buttons and the unit box stands at 750, below that 36 buttons and 628.
  const int wide = ui::WindowPlace(MainWindow).width >= 750;
  EXPECT_EQ(ui::ToolButtonCount(MainWindow), wide ? 37 : 36);
  EXPECT_EQ(ui::ControlPlace(MainWindow, UnitComboBox).x, wide ? 750 : 628);
  EXPECT_EQ(ui::ItemCount(MainWindow, UnitComboBox), 6);
  EXPECT_EQ(ui::Selection(MainWindow, UnitComboBox), UnitSystem);
  EXPECT_STREQ(ToolTipText(718), "X Rotate");
  EXPECT_STREQ(ToolTipText(200), "Undo");
  EXPECT_STREQ(ToolTipText(948), "Set Unit System");
  EXPECT_STREQ(ToolTipText(12345), "Invalid Button Index");
  // The tips are looked up on each call, so a change of language takes effect without building the
  // tool bar again.
  LanguageVariant = 1;
  EXPECT_STREQ(ToolTipText(718), "Rotate X");
  EXPECT_STREQ(ToolTipText(706), "On Line Help");
}

TEST_F(StartupTest, NarrowWindowGetsNoLessonsButton) {
  ASSERT_EQ(StartProgram(""), 1);
  // Resizing alone is not enough for the test: the number of buttons is decided when the bar is
  // created, so it is built a second time at 700 pixels.
  ui::PlaceWindow(MainWindow, 0, 0, 700, 600);
  CreateToolBar(MainWindow);
  EXPECT_EQ(ToolBarButtonCount, 36);
  EXPECT_EQ(ui::ControlPlace(MainWindow, UnitComboBox).x, 628);
}

TEST_F(StartupTest, StoredRectangleOrTheDefaultLayout) {
  std::string all = ReadFile(Path("DEVICE"));
  std::string texts = all.substr(all.find('\n') + 1);
  // From 10 to 60 is a width of 50, too small to be used, so the window gets the standard layout.
  WriteFile(Path("DEVICE"), "10 10 60 500 210 0 0 0 0 2 0 0 1 0 0\n" + texts);   // 50 wide
  ASSERT_EQ(StartProgram(""), 1);
  ui::Rect r = ui::WindowPlace(MainWindow);
  EXPECT_EQ(r.x, ScreenLayout.WorkAreaLeft);
  EXPECT_EQ(r.width, ScreenLayout.GraphicsWidth + 3);
  EXPECT_EQ(r.height, ScreenLayout.MessageListHeight + 2 * ScreenLayout.CaptionHeight + ScreenLayout.GraphicsHeight);
  WriteFile(Path("DEVICE"), "10 20 510 420 210 0 0 0 0 2 0 0 1 0 0\n" + texts);
  // Reading the file also moves the existing window. The edges 10, 20, 510 and 420 give a size of
  // 500 by 400.
  ReadDeviceFile();
  r = ui::WindowPlace(MainWindow);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.width, 500);
  EXPECT_EQ(r.height, 400);
}

TEST_F(StartupTest, CloseBoxCancelledKeepsRunningAndAsksAgain) {
  ASSERT_EQ(StartProgram(""), 1);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("p1").c_str());
  // One or more key points make the model worth saving; with an empty model the question would not
  // be asked.
  KeyPointCount = 3;
  // A scripted answer is matched by the caption of its box, and this caption contains the project
  // name.
  const std::string caption = "answer Close Current Project: " + Path("p1");
  ui::AddScriptLine((caption + " Cancel").c_str());
  Post(ui::EventClose);
  EXPECT_EQ(EndCount, 0);
  EXPECT_EQ(ExitFlag, 0);
  // Cancel has to clear the flag again; if it stayed set, the next command could take it as its
  // own cancellation.
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_TRUE(ui::WindowExists(MainWindow));
  EXPECT_TRUE(os::FileExists(Path("SYS0001.SAS")));
  EXPECT_NE(ui::FindRecord("Do you want to save the changes?"), -1);

  // The question from the first round is removed from the record, so finding it again proves that
  // the second close asked anew.
  ui::ClearRecord();
  ui::AddScriptLine((caption + " Yes").c_str());
  RunCommand("YZEX");   // a journalled line that the save appends
  Post(ui::EventClose);
  EXPECT_NE(ui::FindRecord("Do you want to save the changes?"), -1);
  EXPECT_EQ(EndCount, 1);
  EXPECT_EQ(EndedCode, 0);
  EXPECT_EQ(ExitFlag, 1);
  EXPECT_FALSE(ui::WindowExists(MainWindow));
  // Saving moves the journalled command into the session file of the project, and the exit then
  // removes the journal SYS0001.SAS.
  EXPECT_EQ(ReadFile(Path("p1.SES")), "YZEX,\n");
  EXPECT_FALSE(os::FileExists(Path("SYS0001.SAS")));
}

TEST_F(StartupTest, ExitAnsweredNoEndsWithoutSaving) {
  ASSERT_EQ(StartProgram(""), 1);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("p2").c_str());
  KeyPointCount = 1;
  ui::AddScriptLine(("answer Close Current Project: " + Path("p2") + " No").c_str());
  // The call can return because ending the process goes to the recording hook; the window is
  // closed all the same.
  EXPECT_EQ(RunCommand("EXIT"), 1);
  EXPECT_EQ(EndCount, 1);
  EXPECT_EQ(ExitFlag, 1);
  EXPECT_FALSE(ui::WindowExists(MainWindow));
}

TEST_F(StartupTest, EmptyModelEndsAtOnce) {
  ASSERT_EQ(StartProgram(""), 1);
  // Without geometry there is nothing to lose, so the program ends without a question and needs no
  // scripted answer.
  EXPECT_EQ(ShutdownProgram(), 1);
  EXPECT_EQ(EndCount, 1);
  EXPECT_EQ(ui::FindRecord("Do you want to save the changes?"), -1);
}

TEST_F(StartupTest, EscapeAsksAndStoresTheKey) {
  ASSERT_EQ(StartProgram(""), 1);
  ui::AddScriptLine("answer Escape No");
  Post(ui::EventChar, 27);
  EXPECT_NE(ui::FindRecord("Do you want to exit the program?"), -1);
  // The key is stored even though the question was answered No, so a command waiting for a key
  // still receives the Escape, code 27.
  EXPECT_EQ(MouseState.PendingChar, 27);
  EXPECT_EQ(MouseState.KeyFlag, 1);
  EXPECT_EQ(EndCount, 0);
  Post(ui::EventChar, 'k');
  EXPECT_EQ(MouseState.PendingChar, 'k');
  ui::AddScriptLine("answer Escape Yes");
  // Two questions could follow one another here: whether to leave, and whether to save. Only the
  // first appears.
  Post(ui::EventChar, 27);
  EXPECT_EQ(EndCount, 1);   // the model is empty: no save question
}

TEST_F(StartupTest, MenuCommandsAreRoutedByRange) {
  ASSERT_EQ(StartProgram(""), 1);
  ResetMessageList();
  ResetMenuHandlers();   // the start-up bound the areas' handlers; test the unbound route
  // One number from several ranges of the menu, and at the end one that belongs to no handler and
  // gives an empty name.
  EXPECT_STREQ(MenuHandlerName(501), "StaticAnalysisDialog");
  EXPECT_STREQ(MenuHandlerName(2003), "FileMenu");
  EXPECT_STREQ(MenuHandlerName(617), "DisplayResultsCommand");
  EXPECT_STREQ(MenuHandlerName(706), "OpenLessonsTable");
  EXPECT_STREQ(MenuHandlerName(40063), "LargerBcSymbols");
  EXPECT_STREQ(MenuHandlerName(98), "");
  ui::PostCommand(MainWindow, 501, ui::CommandFromMenu);
  Pump();
  // A command whose handler is not bound is answered with a message and does no harm; once a
  // function is bound to the name, the same number calls it.
  EXPECT_STREQ(MessageListLine(0), "This command is not available.");
  StaticCalls = 0;
  ASSERT_EQ(BindMenuHandler("StaticAnalysisDialog", [](int) { return ++StaticCalls; }), 1);
  ui::PostCommand(MainWindow, 501, ui::CommandFromMenu);
  Pump();
  EXPECT_EQ(StaticCalls, 1);
  AnimationBusy = 1;
  ui::PostCommand(MainWindow, 501, ui::CommandFromMenu);
  Pump();
  AnimationBusy = 0;
  EXPECT_EQ(StaticCalls, 1);   // dropped during an animation
  ResetMessageList();
  // Returns 1 as handled, and the empty list shows that the message for unbound commands was not
  // given.
  EXPECT_EQ(RouteMenuCommand(97), 1);   // the edit accelerators do nothing
  EXPECT_EQ(MessageListCount(), 0);
  RouteMenuCommand(800);
  EXPECT_EQ(CoordinateViewerNearCursor, 1);
  EXPECT_STREQ(MessageListLine(0), "The coordinate is near the cursor");
  RouteMenuCommand(800);
  EXPECT_STREQ(MessageListLine(0), "The coordinate is on the bottom left corner.");
  RouteMenuCommand(422);
  EXPECT_NE(ui::FindRecord("Unable to activate help"), -1);
}

TEST_F(StartupTest, MouseEventsFillTheState) {
  ASSERT_EQ(StartProgram(""), 1);
  CancelFlag = 0;
  // The right button cancels as well as being recorded, with kind 3; the left one is recorded as
  // kind 1 and must leave the cancel flag alone.
  Post(ui::EventButtonDown, 0, ui::ButtonRight);
  EXPECT_EQ(CancelFlag, 1);
  EXPECT_EQ(MouseState.Kind, 3);
  CancelFlag = 0;
  Post(ui::EventButtonDown, 0, ui::ButtonLeft);
  EXPECT_EQ(MouseState.Kind, 1);
  EXPECT_EQ(CancelFlag, 0);
  // Losing the mouse capture ends a pick in progress. It sets -2 and the cancel flag, so a loop
  // waiting for a pick does not wait on.
  PickState = 0;
  Post(ui::EventCaptureLost);
  EXPECT_EQ(PickState, -2);
  EXPECT_EQ(CancelFlag, 1);
}

TEST_F(StartupTest, CloseProjectResetsTheProjectWords) {
  ASSERT_EQ(StartProgram(""), 1);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("p3").c_str());
  CoordinateViewerNearCursor = 1;
  // 0 is a real analysis type, so "none" has to be -1 and a reset to zero would be wrong.
  AnalysisType = 0;
  ASSERT_EQ(CloseProjectReset(), 1);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_EQ(CoordinateViewerNearCursor, 0);
  EXPECT_EQ(AnalysisType, -1);
  EXPECT_EQ(ui::WindowTitle(MainWindow), "QZ Analyzer");
}

// Every area's service table, copied whole to compare one start with another.
struct ServiceTables {
  // The default initialisers copy the live tables when an object is created, so each ServiceTables
  // is a snapshot of that moment.
  GraphicsServiceTable Graphics = GraphicsServices;
  MeshServiceTable Mesh = MeshServices;
  ProjectServiceTable Project = ProjectServices;
  HistoryServiceTable History = HistoryServices;
  GeometryCommandServiceTable Geometry = GeometryCommandServices;
  PlotServiceTable Plot = PlotServices;
  AnimationServiceTable Animation = AnimationServices;
  BcServiceTable Bc = BcServices;
  MaterialServiceTable Material = MaterialServices;
  MenuBarServiceTable MenuBar = MenuBarServices;
  DialogServiceTable Dialog = DialogServices;
};
// The comparison below works on raw bytes with memcmp, which makes sense only for types without
// copy logic of their own.
static_assert(std::is_trivially_copyable_v<ServiceTables>);

// A second start in one process connects the areas as the first did. The PICK loops pass an
// item that is not theirs to the loop registered before them; connected afresh, an item no area
// takes goes down the chain once to the stand-in (a chain that met itself would never end).
TEST_F(StartupTest, ASecondStartConnectsTheServicesAsTheFirst) {
  ASSERT_EQ(StartProgram(""), 1);
  const ServiceTables first;
  // Several restarts, because connections that pile up or alternate might look right after one of
  // them.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Restart();
    const ServiceTables again;
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
  }
  ResetMessageList();
  constexpr int ItemNoAreaTakes = 7;
  // Loops that run in a circle never return (the calls are tail calls): end the test process
  // with a word rather than wait for the test's time limit.
  std::signal(SIGALRM, [](int) {
    // A signal handler may use only a few functions; write and _Exit are among them, while streams
    // and normal exit are not. The text is static and its length known at compile time, less the
    // terminating zero.
    static const char word[] = "the PICK loops run in a circle\n";
    (void)!write(2, word, sizeof word - 1);
    std::_Exit(1);
  });
  // Twenty seconds are far more than a walk down the chain needs, so the alarm goes off only if
  // the call does not return.
  alarm(20);
  EXPECT_EQ(GraphicsServices.PickInfoLoop(ItemNoAreaTakes), 0);
  // The alarm is cancelled before the default handler comes back; in the reverse order, a late
  // alarm would kill the process.
  alarm(0);
  std::signal(SIGALRM, SIG_DFL);
  // Exactly one message: the item reached the end of the chain once and was not reported by each
  // loop on the way.
  EXPECT_EQ(MessageListCount(), 1);
  EXPECT_STREQ(MessageListLine(0), "This command is not available.");
}

// The words of a model that no table holds start as for the empty model at a second start,
// as they do after a closed project.
TEST_F(StartupTest, ASecondStartBeginsFromTheEmptyModelsWords) {
  // Gives every word a value that differs from its empty one, so a word that is forgotten by the
  // reset is found by name.
  const auto dirty = [] {
    FeatureModeFlag = 1;
    UserViewFlag = 1;
    CoordinateViewerNearCursor = 1;
    ReferenceSurface = 2;
    RememberedPoint3D[0] = 4.0f;
    RememberedRotationAxis[0][0] = 1.0f;
    ThroughHoleSecondSurface = 3;
    AnalysisType = 0;
    ViewContentMode = 3;   // the results were shown
    BcUnderlayMode = 4;
    XyCurveKind = 1;       // a time history was drawn
  };
  // Empty is not zero for all of them: the hole surface, the analysis type and the curve kind go
  // to -1, and the remembered axis goes back to a 1 in its second component.
  const auto expectEmpty = [](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(FeatureModeFlag, 0);
    EXPECT_EQ(UserViewFlag, 0);
    EXPECT_EQ(CoordinateViewerNearCursor, 0);
    EXPECT_EQ(ReferenceSurface, 0);
    EXPECT_EQ(RememberedPoint3D[0], 0.0f);
    EXPECT_EQ(RememberedRotationAxis[0][0], 0.0f);
    EXPECT_EQ(RememberedRotationAxis[0][1], 1.0f);
    EXPECT_EQ(ThroughHoleSecondSurface, -1);
    EXPECT_EQ(AnalysisType, -1);
    EXPECT_EQ(ViewContentMode, 0);
    EXPECT_EQ(BcUnderlayMode, 0);
    EXPECT_EQ(XyCurveKind, -1);
  };
  ASSERT_EQ(StartProgram(""), 1);
  dirty();
  Restart();
  expectEmpty("second start");
  // Set again because the restart has just cleared them; otherwise the close would be tested on
  // words that are already empty.
  dirty();
  ASSERT_EQ(CloseProjectReset(), 1);
  expectEmpty("closed project");
}

}  // namespace
}  // namespace shelltest
