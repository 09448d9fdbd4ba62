// The whole program started in this process on either backend: headless (answers from script
// lines) or the Qt desktop backend on Qt's offscreen platform, driven through its real widgets
// by synthesized mouse and key events. A flow is run on both, so the two cannot drift apart.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/qt/qt.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "tests/support/program_folder.h"
#include "tests/support/shell_reset.h"

namespace desktoptest {

// Steps run one after the other from Qt's event loop, whatever loop is running then (a choice,
// a dialog, a message box): each waits until its precondition holds, then acts. Every wait is
// bounded; past the bound the run fails and whatever modal loop is open is ended.
struct Step {
  const char* What;
  std::function<int()> Ready;
  std::function<void()> Act;
};

struct Driver {
  std::vector<Step> Steps;
  size_t Next = 0;
  int Failed = 0;
  long long Deadline = 0;
  std::string Stuck;
  int Done() const { return Failed || Next >= Steps.size(); }
};

inline Driver* Active = nullptr;

inline void Tick() {
  Driver* d = Active;
  if (!d) return;
  if (os::MonotonicMillis() > d->Deadline) {
    if (!d->Done()) {
      d->Failed = 1;
      d->Stuck = std::string(d->Steps[d->Next].What) + " (pump depth " + std::to_string(ui::PumpDepth()) + ")";
      // Unblock: end any modal loop.
      if (ui::WindowId dlg = ui::qt::ActiveDialog()) ui::FinishDialog(dlg, 0);
      std::vector<std::string> buttons;
      if (ui::qt::ActiveMessageBox(nullptr, nullptr, &buttons) && !buttons.empty())
        ui::qt::ClickMessageBoxButton(buttons.back().c_str());
    }
    // Then quit the program's loops: one still waiting past the deadline (its steps ran out
    // before it began) ends as a quit ends it, and the test goes on instead of hanging.
    ui::RequestQuit(0);
    return;
  }
  if (!d->Done()) {
    Step& s = d->Steps[d->Next];
    if (s.Ready()) {
      ++d->Next;
      s.Act();
    }
  }
  ui::qt::After(15, Tick);
}

inline void Run(Driver& d, int millis = 60000) {
  d.Deadline = os::MonotonicMillis() + millis;
  Active = &d;
  ui::qt::After(15, Tick);
}

// The open panel showing the menu titled `title`, -1 none.
inline int PanelLevel(const char* title) {
  const int menu = FindMenuByTitle(title);
  for (int lv = MenuPanelDepth - 1; lv >= 0; --lv)
    if (MenuPanelStack[lv].Menu == menu && ui::WindowExists(MenuPanelStack[lv].Handle)) return lv;
  return -1;
}

// A real left click on the item of an open panel.
inline int ClickPanel(const char* title, const char* label) {
  const int lv = PanelLevel(title);
  if (lv < 0) return 0;
  const int item = FindMenuItem(MenuPanelStack[lv].Menu, label);
  if (item < 0) return 0;
  return ui::qt::ClickClient(MenuPanelStack[lv].Handle, 5,
                             item * MenuItemHeight() + MenuItemHeight() / 2);
}

inline int DialogOpen(const char* templateName) {
  ui::WindowId d = ui::qt::ActiveDialog();
  return d && strcasecmp(ui::DialogTemplateOf(d).c_str(), templateName) == 0;
}

inline int BoxOpen(const char* caption) {
  std::string c;
  return ui::qt::ActiveMessageBox(&c, nullptr, nullptr) && c == caption;
}

inline int CountRecords(const char* fragment) {
  int n = 0;
  for (int at = ui::FindRecord(fragment); at >= 0; at = ui::FindRecord(fragment, at + 1)) ++n;
  return n;
}

class DesktopRun : public ::testing::Test {
 protected:
  std::string folder;
  std::string oldCwd;
  int qt = 0;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_desktop_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    // The data files of the program folder (the programs themselves are not needed).
    ASSERT_EQ(testsupport::LayOutProgramFolder(folder, testsupport::ProgramFiles::Left), 1);
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    unsetenv("ANALYZER");
  }

  void TearDown() override {
    Stop();
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Starts the program on the headless backend (qt 0) or on the Qt backend (qt 1); the
  // welcome dialog is cancelled either way.
  void Start(int onQt) {
    qt = onQt;
    os::SetCurrentFolder(folder);
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
    ui::ResetUi();
    ui::StartOptions o;
    if (qt) {
      // Offscreen, or the real X server of a run under xvfb-run.
      setenv("QT_QPA_PLATFORM", os::GetEnv("QEL_QT_XVFB_CHILD").empty() ? "offscreen" : "xcb", 1);
      if (os::GetEnv("DISPLAY").empty() && os::GetEnv("WAYLAND_DISPLAY").empty())
        setenv("DISPLAY", ":offscreen", 1);
      ui::UseQtBackend();
    } else {
      o.headless = 1;
    }
    ASSERT_TRUE(ui::StartUi(o));
    ASSERT_EQ(ui::IsHeadless(), qt ? 0 : 1);
    // Under xvfb-run the mark file tells the parent that the X server answered and Qt runs on
    // it (no mark: the parent skips, there was no X server to test on).
    const std::string mark = os::GetEnv("QEL_QT_XVFB_CHILD");
    if (qt && !mark.empty() && ui::qt::PlatformName() == "xcb") {
      std::FILE* f = std::fopen(mark.c_str(), "w");
      if (f) std::fclose(f);
    }
    testsupport::ResetShellServices();
    ResetMouseInput();
    ResetProjectCommands();
    ResetProjectFileSet();
    ResetProjectFileState();
    ProjectName[0] = '\0';
    MainWindow = 0;
    ExitFlag = 0;
    InputFileMode = 0;
    KeyPointCount = 0;
    CurveCount = 0;
    ProcessEndHook = [](int) {};
    Driver welcome;
    if (qt) {
      welcome.Steps.push_back({"welcome dialog", [] { return DialogOpen("TESTDLG_WELCOME"); },
                               [] { ui::qt::ClickControl(ui::qt::ActiveDialog(), 2); }});
      desktoptest::Run(welcome);
    }
    ASSERT_EQ(StartProgram(""), 1);
    if (qt) {
      EXPECT_EQ(welcome.Failed, 0) << welcome.Stuck;
    }
    Active = nullptr;
  }

  void Stop() {
    Active = nullptr;
    if (!MainWindow && !ui::IsHeadless()) {
      ui::StopUi();
      ui::ResetUi();
      return;
    }
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
  }

  // Pumps as the main loop does until the driver is through (or has failed).
  void PumpThrough(Driver& d) {
    for (int i = 0; i < 4000 && !d.Done(); ++i) ui::PumpMainLoop(ui::PumpWait);
    EXPECT_EQ(d.Failed, 0) << "stuck at: " << d.Stuck;
    EXPECT_TRUE(d.Done());
    Active = nullptr;
  }

  // A curve from (0,0,0) to (1000,0,0), typed as commands.
  static void LineModel() {
    ASSERT_EQ(RunCommand("PT,0,0,0,0,"), 1);
    ASSERT_EQ(RunCommand("PT,1,1000,0,0,"), 1);
    ASSERT_EQ(RunCommand("SEG,0,0,1,"), 1);
    ASSERT_GE(CurveCount, 1);
  }
};

}  // namespace desktoptest
