// The main window on the Qt backend: tool bar images, the layout following the window's size,
// the end of an engine run noticed, and the close box asking before unsaved work is lost.
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "analysis/EngineStart.h"
#include "engine/Window.h"
#include "desktop_fixture.h"

namespace {

using desktoptest::BoxOpen;
using desktoptest::CountRecords;
using desktoptest::DesktopRun;
using desktoptest::Driver;

class DesktopWindow : public DesktopRun {};

TEST_F(DesktopWindow, ToolBarButtonsShowThemeImagesOrOurOwn) {
  Start(1);
  const int buttons = ui::ToolButtonCount(MainWindow);
  ASSERT_GE(buttons, 36);
  int shown = 0, themed = 0;
  for (int i = 0; i < buttons; ++i) {
    if (ui::qt::ToolButtonTip(MainWindow, i).empty()) continue;   // a separator
    const std::string icon = ui::qt::ToolButtonIconShown(MainWindow, i);
    EXPECT_FALSE(icon.empty()) << "button " << i << " has no image";
    shown += !icon.empty();
    themed += !icon.empty() && icon != "own";
  }
  EXPECT_GE(shown, 29);
  // With an icon theme installed the file buttons take its images by name.
  if (themed > 0) {
    EXPECT_EQ(ui::qt::ToolButtonIconShown(MainWindow, 1), "document-open");
  }
  EXPECT_EQ(ui::qt::ToolButtonIconShown(MainWindow, 6), "own");   // "Plot wireframe"
}

TEST_F(DesktopWindow, TheLayoutFollowsANewWindowSize) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    LineModel();
    RouteMenuCommand(715);   // the top view
    for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
    struct Size {
      int Width, Buttons;
    };
    for (Size s : {Size{700, 36}, Size{1000, 37}}) {
      SCOPED_TRACE(s.Width);
      const ui::Rect r = ui::WindowPlace(MainWindow);
      ui::PlaceWindow(MainWindow, r.x, r.y, s.Width, 600);
      for (int i = 0; i < 10; ++i) ui::PumpEvents(ui::PumpNoWait);
      int cw = 0, ch = 0;
      ui::ClientSize(MainWindow, &cw, &ch);
      EXPECT_EQ(ui::WindowPicture(MainWindow)->width, cw);
      EXPECT_EQ(ui::ToolButtonCount(MainWindow), s.Buttons);
      // The combo box moves to its place for the width.
      EXPECT_EQ(ui::ControlPlace(MainWindow, UnitComboBox).x, s.Width >= 750 ? 750 : 628);
      // The picture was fitted to the new area: it is the picture the top view draws there.
      const raster::Image fitted = *ui::WindowPicture(MainWindow);
      RouteMenuCommand(715);
      for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
      EXPECT_TRUE(fitted.pixels == ui::WindowPicture(MainWindow)->pixels);
      int drawn = 0;
      for (uint8_t px : fitted.pixels) drawn += px != fitted.pixels[0];
      EXPECT_GT(drawn, cw / 3);   // the line is there
      // A click in the new area reaches the main window.
      const int x = cw - 40, y = ch / 2;
      if (onQt) {
        ui::qt::ClickClient(MainWindow, x, y);
      } else {
        ui::Event e;
        e.window = MainWindow;
        e.x = x;
        e.y = y;
        e.button = ui::ButtonLeft;
        e.kind = ui::EventButtonDown;
        ui::PostEvent(e);
        e.kind = ui::EventButtonUp;
        ui::PostEvent(e);
      }
      for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
      EXPECT_EQ(MouseState.X, x);
      EXPECT_EQ(MouseState.Y, y);
    }
    Stop();
  }
}

// The engine's end is noticed by the main window's watch: the child is reaped, the status bar
// clears and the message list says how the run ended.
TEST_F(DesktopWindow, TheEndOfAnEngineRunIsNoticed) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    SetStatusText("Waiting 3  . . . ");
    for (int code : {0, 1}) {
      SCOPED_TRACE(code);
      ResetMessageList();
      // The engine's stand-in: a program that ends at once with the code.
      LastEnginePid = os::StartProgram({code ? "/bin/false" : "/bin/true"});
      ASSERT_GT(LastEnginePid, 0);
      const long pid = LastEnginePid;
      ui::StartTimer(MainWindow, EngineWatchTimer, 50);
      const long long until = os::MonotonicMillis() + 5000;
      while (LastEnginePid && os::MonotonicMillis() < until) {
        ui::PumpEvents(onQt ? ui::PumpWait : ui::PumpNoWait);
        if (!onQt) os::SleepMillis(5);   // headless has no timer wait of its own
      }
      EXPECT_EQ(LastEnginePid, 0);
      int status = 0;
      EXPECT_EQ(waitpid(static_cast<pid_t>(pid), &status, WNOHANG), -1);   // reaped: no zombie
      EXPECT_EQ(errno, ECHILD);
      EXPECT_EQ(ui::StatusText(MainWindow, 0), "Ready");
      const char* newest = MessageListLine(0);
      const std::string line = newest ? newest : "";
      EXPECT_NE(line.find(code ? "ANALYSIS Error" : "ANALYSIS Success"), std::string::npos) << line;
    }
    Stop();
  }
}

// The close box asks before a changed model is lost, also when it has no key points yet.
TEST_F(DesktopWindow, TheCloseBoxAsksWhenTheModelHasChanged) {
  Start(1);
  // A material group typed in: no key points, but work the user would lose.
  ASSERT_EQ(RunCommand("MPROP,1,1,2e+08,0.3,1.2e-05,7.85e-06,Steel,"), 1);
  if (!ProjectChangedSinceSave()) {
    ASSERT_EQ(RunCommand(UnitSystem == 4 ? "UNSYS,1," : "UNSYS,4,"), 1);
  }
  ASSERT_EQ(KeyPointCount, 0);
  ASSERT_EQ(ProjectChangedSinceSave(), 1);
  Driver d;
  const std::string caption = std::string("Close Current Project: ") + ProjectName;
  d.Steps = {{"close box", [] { return 1; }, [] { ui::qt::CloseAsUser(MainWindow); }},
             {"save question", [caption] { return BoxOpen(caption.c_str()); },
              [] { ui::qt::ClickMessageBoxButton("Cancel"); }},
             {"asked", [] { return 1; }, [] {}}};
  desktoptest::Run(d);
  PumpThrough(d);
  for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
  EXPECT_EQ(CountRecords("Do you want to save the changes?"), 1);
  EXPECT_NE(MainWindow, 0);
  EXPECT_EQ(ui::WindowExists(MainWindow), 1);   // cancelled: the program goes on
  EXPECT_EQ(ExitFlag, 0);
}

}  // namespace

namespace {

// The Qt backend on the offscreen platform, as the engine window's tests use it.
int StartOffscreenQt() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (os::GetEnv("DISPLAY").empty() && os::GetEnv("WAYLAND_DISPLAY").empty()) setenv("DISPLAY", ":offscreen", 1);
  ui::UseQtBackend();
  ui::ResetUi();
  return ui::StartUi(ui::StartOptions());
}

// The engine's window on the Qt backend shows the picture it draws: not black, the title's text
// on it, placed away from the screen's corner, the status list inside the client area.
TEST(DesktopEngineWindow, TheDesktopShowsWhatTheEngineWindowDraws) {
  ASSERT_EQ(StartOffscreenQt(), 1);
  ASSERT_STREQ(ui::BackendName(), "qt");
  ResetEngineWindow();
  ASSERT_EQ(OpenEngineWindow(), 1);
  const ui::WindowId w = EngineWindow();
  EngineEvent e;
  e.Kind = EventTitle;
  e.Text = "STATIC ANALYSIS";
  ASSERT_EQ(ShowEngineEvent(e, nullptr), 1);
  for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
  const ui::Rect r = ui::WindowPlace(w);
  EXPECT_GT(r.x, 0);
  EXPECT_GT(r.y, 0);
  int cw = 0, ch = 0;
  ui::ClientSize(w, &cw, &ch);
  const ui::Rect list = ui::ControlPlace(w, 1);
  EXPECT_LE(list.y + list.height, ch);
  int gw = 0, gh = 0;
  std::vector<unsigned> pixels;
  ASSERT_EQ(ui::qt::GrabClient(w, &gw, &gh, &pixels), 1);
  int black = 0, face = 0;
  for (unsigned p : pixels) {
    black += p == 0x000000u;
    face += p == 0xF0F0F0u;
  }
  EXPECT_GT(face, gw * gh / 2);   // the button face, not a black client area
  int titleInk = 0;
  for (int y = 46; y < 62 && y < gh; ++y)
    for (int x = 117; x < 300 && x < gw; ++x) titleInk += pixels[static_cast<size_t>(y) * gw + x] == 0x000000u;
  EXPECT_GT(titleInk, 30);
  EXPECT_LT(black, gw * gh / 10);
  e.Kind = EventFinished;
  e.Value = 0;
  EXPECT_EQ(ShowEngineEvent(e, nullptr), 0);
  ui::StopUi();
  ui::ResetUi();
}

// A run spread over several processes names their count in the frame's caption; one process
// keeps the plain caption.
TEST(DesktopEngineWindow, TheCaptionNamesTheProcessCountOfADistributedRun) {
  ASSERT_EQ(StartOffscreenQt(), 1);
  int (*const saved)() = EngineProcessCount;
  struct Case {
    int (*count)();
    const char* caption;
  } cases[] = {{[] { return 1; }, "Analyzer..."},
               {[] { return 2; }, "Analyzer... (2 processes)"},
               {[] { return 16; }, "Analyzer... (16 processes)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EngineProcessCount = c.count;
    ResetEngineWindow();
    ASSERT_EQ(OpenEngineWindow(), 1);
    const ui::WindowId w = EngineWindow();
    for (int i = 0; i < 3; ++i) ui::PumpEvents(ui::PumpNoWait);
    EXPECT_EQ(ui::qt::ShownTitle(w), c.caption);
    EngineEvent e;
    e.Kind = EventFinished;
    e.Value = 0;
    EXPECT_EQ(ShowEngineEvent(e, nullptr), 0);
    for (int i = 0; i < 3; ++i) ui::PumpEvents(ui::PumpNoWait);
  }
  EngineProcessCount = saved;
  ui::StopUi();
  ui::ResetUi();
}

}  // namespace
