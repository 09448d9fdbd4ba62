// Flows a user takes, run on the headless backend from script lines and on the Qt backend by
// clicking its real widgets: PROCESS panel items, a choice panel to its end, a dialog OK, a
// message box, a menu-bar item, and the Escape key in a pick loop. Each must reach the program
// the same way on both (the same model tables and the same record of what was shown).
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "desktop_fixture.h"
#include "properties/Material.h"

namespace {

using desktoptest::BoxOpen;
using desktoptest::ClickPanel;
using desktoptest::CountRecords;
using desktoptest::DesktopRun;
using desktoptest::DialogOpen;
using desktoptest::Driver;
using desktoptest::PanelLevel;

const char* const MaterialFields[][2] = {
    {"100", "Steel"}, {"102", "2e11"}, {"103", "0.3"}, {"104", "1.2e-5"}, {"105", "7850"},
    {"106", "50"},    {"107", "460"},  {"108", "0"},   {"109", "0"},      {"110", "0"},
    {"111", "2.5e8"},
};

// PROCESS > PROPERTY > Material Property > Define, the "M TYPE" choice, the material dialog,
// the library question and the "M ASSIGN" choice: one material group on the whole part.
struct MaterialOutcome {
  int Groups = -1;
  std::string Name;
  int AssignShown = 0;
  int Enabled = 0;
};

MaterialOutcome Seen(const char* name) {
  MaterialOutcome o;
  o.Groups = MaterialCount;
  o.Name = MaterialCount > 0 ? MaterialTable[0].Name : "";
  o.AssignShown = ui::FindRecord("box: \"Material Library\"") >= 0;
  o.Enabled = ui::WindowEnabled(MainWindow);
  if (o.Groups != 1) {
    std::string all;
    for (const std::string& l : ui::RecordLines()) all += l + "\n";
    ADD_FAILURE() << name << " record:\n" << all;
  }
  return o;
}

class DesktopFlows : public DesktopRun {
 protected:
  MaterialOutcome MaterialFlow(int onQt) {
    Start(onQt);
    LineModel();
    if (!onQt) {
      std::string answer = "answer TestDlg_m2 OK";
      for (const auto& f : MaterialFields) answer += std::string(" ") + f[0] + "=" + f[1];
      ui::AddScriptText(("panel M TYPE Isotropic\npanel M ASSIGN Whole part\n" + answer +
                         "\nanswer \"Material Library\" No\npanel PROCESS PROPERTY\n"
                         "panel PROPERTY Material Property\npanel MATERIAL Define\n")
                            .c_str());
      ui::RunScriptToEnd();
      return Seen("headless");
    }
    Driver d;
    d.Steps = {
        {"PROCESS panel", [] { return PanelLevel("PROCESS") >= 0; },
         [] { ClickPanel("PROCESS", "PROPERTY"); }},
        {"PROPERTY panel", [] { return PanelLevel("PROPERTY") >= 0; },
         [] { ClickPanel("PROPERTY", "Material Property"); }},
        {"MATERIAL panel", [] { return PanelLevel("MATERIAL") >= 0; },
         [] { ClickPanel("MATERIAL", "Define"); }},
        {"M TYPE choice", [] { return PanelLevel("M TYPE") >= 0; },
         [] {
           // The main window is disabled for the choice; its panel is not.
           EXPECT_EQ(ui::WindowEnabled(MainWindow), 0);
           ClickPanel("M TYPE", "Isotropic");
         }},
        {"material dialog", [] { return DialogOpen("TestDlg_m2"); },
         [] {
           ui::WindowId dlg = ui::qt::ActiveDialog();
           for (const auto& f : MaterialFields) ui::qt::TypeInto(dlg, std::stoi(f[0]), f[1]);
           ui::qt::ClickControl(dlg, 1);
         }},
        {"M ASSIGN choice", [] { return PanelLevel("M ASSIGN") >= 0; },
         [] { ClickPanel("M ASSIGN", "Whole part"); }},
        {"library question", [] { return BoxOpen("Material Library"); },
         [] { ui::qt::ClickMessageBoxButton("No"); }},
        {"the group", [] { return MaterialCount == 1 && PanelLevel("M ASSIGN") < 0; }, [] {}},
    };
    desktoptest::Run(d);
    PumpThrough(d);
    // Nothing left spinning: the pump is idle again and the window takes input.
    for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
    return Seen("qt");
  }
};

TEST_F(DesktopFlows, AChoicePanelFlowEndsWithTheSameGroupOnBothBackends) {
  MaterialOutcome headless = MaterialFlow(0);
  Stop();
  MaterialOutcome desktop = MaterialFlow(1);
  for (const MaterialOutcome* o : {&headless, &desktop}) {
    SCOPED_TRACE(o == &headless ? "headless" : "qt");
    EXPECT_EQ(o->Groups, 1);
    EXPECT_EQ(o->Name, "Steel");
    EXPECT_EQ(o->AssignShown, 1);
    EXPECT_EQ(o->Enabled, 1);   // enabled again after the choice
  }
  EXPECT_STREQ(MessageListLine(0), "The material group 1 (isotropic) is defined. Done. Success.");
}

// The right button in a choice panel abandons the choice, on both backends.
TEST_F(DesktopFlows, TheRightButtonInAChoicePanelQuitsTheChoice) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    int result = -1;
    if (!onQt) {
      result = ChooseInMenu("LBC PLOT");   // no script input: its cancel is the right button
    } else {
      Driver d;
      d.Steps = {{"LBC PLOT choice", [] { return PanelLevel("LBC PLOT") >= 0; },
                  [] {
                    const int lv = PanelLevel("LBC PLOT");
                    ui::qt::ClickClient(MenuPanelStack[lv].Handle, 5, MenuItemHeight() / 2,
                                        ui::ButtonRight);
                  }}};
      desktoptest::Run(d);
      result = ChooseInMenu("LBC PLOT");
      EXPECT_EQ(d.Failed, 0) << d.Stuck;
      desktoptest::Active = nullptr;
    }
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(MessageListLine(0), "Quit");
    EXPECT_EQ(PanelLevel("LBC PLOT"), -1);
    EXPECT_EQ(ui::WindowEnabled(MainWindow), 1);
    Stop();
  }
}

// A menu-bar item chosen with the mouse (View > Status Bar), and the Escape key in a pick loop: the question is
// asked, and after No the pick loop gets the key (65307) and goes on to its end.
TEST_F(DesktopFlows, AMenuItemAndEscapeInAPickLoopReachTheProgram) {
  struct Outcome {
    int Toggled = -1;
    int EscapeBoxes = 0;
  } seen[2];
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    LineModel();
    if (!onQt) {
      ui::AddScriptText("menu 711\npanel PICK PROP Edge\npanel MATERIAL Pick\nkey Escape\n");
      ui::RunScriptToEnd();
    } else {
      Driver d;
      d.Steps = {
          {"menu item", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 711); }},
          {"toggled", [] { return ui::StatusBarVisible(MainWindow) == 0; },
           [] { ClickPanel("PROCESS", "PROPERTY"); }},
          {"PROPERTY panel", [] { return PanelLevel("PROPERTY") >= 0; },
           [] { ClickPanel("PROPERTY", "Material Property"); }},
          {"MATERIAL panel", [] { return PanelLevel("MATERIAL") >= 0; },
           [] { ClickPanel("MATERIAL", "Pick"); }},
          {"PICK PROP choice", [] { return PanelLevel("PICK PROP") >= 0; },
           [] { ClickPanel("PICK PROP", "Edge"); }},
          {"pick loop", [] { return PanelLevel("PICK PROP") < 0; },
           [] { ui::qt::PostKey(MainWindow, ui::KeyEscape, 0, "\x1b"); }},
          {"exit question", [] { return BoxOpen("Escape"); },
           [] { ui::qt::ClickMessageBoxButton("No"); }},
          {"quit question", [] { return BoxOpen("Escape"); },
           [] { ui::qt::ClickMessageBoxButton("No"); }},
          // After the key the pick ends and the report waits for the right button, as the
          // script's cancels give it; a tick in the outermost pump with no box open means the
          // command has returned.
          {"pick ended",
           [] {
             static int ticks = 0;
             if (ui::PumpDepth() <= 1 && !BoxOpen("Escape")) return 1;
             if (++ticks % 10 == 0 && !BoxOpen("Escape")) {
               int cw = 0, ch = 0;
               ui::ClientSize(MainWindow, &cw, &ch);
               ui::qt::ClickClient(MainWindow, cw / 2, ch / 2, ui::ButtonRight);
             }
             return 0;
           },
           [] {}},
      };
      desktoptest::Run(d);
      PumpThrough(d);
      for (int i = 0; i < 20; ++i) ui::PumpEvents(ui::PumpNoWait);
    }
    Outcome& o = seen[onQt];
    o.Toggled = ui::StatusBarVisible(MainWindow) == 0;
    o.EscapeBoxes = CountRecords("box: \"Escape\"");
    if (o.EscapeBoxes != 2) {
      std::string all;
      for (const std::string& l : ui::RecordLines()) all += l + "\n";
      ADD_FAILURE() << all;
    }
    Stop();
  }
  for (const Outcome& o : seen) {
    EXPECT_EQ(o.Toggled, 1);
    EXPECT_EQ(o.EscapeBoxes, 2);   // the window's question, then the pick loop's
  }
}

// A declined override locks the model on both backends: the project name typed in the real
// New Project dialog, No in the real question box and Cancel in the next name's prompt; then a
// line typed in Command Mode, the MESH panel's Generate and Analysis > Static are refused with
// "No project is running", and a view from the menu bar still runs.
TEST_F(DesktopFlows, AfterADeclinedOverrideTheDesktopRefusesWhatChangesTheModel) {
  struct Outcome {
    int Refusals = -1;
    int KeyPoints = -1;
    int Nodes = -1;
    int StaticShown = -1;
    std::string Project = "?";
  } seen[2];
  static std::string taken;
  taken = folder + "/taken";
  std::FILE* f = std::fopen((taken + ".SES").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("PT,1,1,1,\n", f);
  std::fclose(f);
  static auto refusals = [] {
    int n = 0;
    for (int i = 0; i < MessageListCount(); ++i) n += std::string(MessageListLine(i)) == "No project is running";
    return n;
  };
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    LineModel();
    ResetMessageList();
    if (!onQt) {
      ui::AddScriptText(("answer TESTDLG_NEW OK 102=" + taken +
                         "\nanswer NOTE: No\nanswer TESTDLG Cancel\nmenu 100\n"
                         "answer TestDlg00 OK 102=PT,4,9,9,0\nanswer TestDlg00 Cancel\nmenu 218\n"
                         "panel PROCESS MESH\npanel MESH Generate\nmenu 501\nmenu 714\n")
                            .c_str());
      ui::RunScriptToEnd();
    } else {
      Driver d;
      d.Steps = {
          {"menu item", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 100); }},
          {"New Project dialog", [] { return DialogOpen("TESTDLG_NEW"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 102, taken);
             ui::qt::ClickControl(dlg, 1);
           }},
          {"override question", [] { return BoxOpen("NOTE:"); },
           [] { ui::qt::ClickMessageBoxButton("No"); }},
          {"next name", [] { return DialogOpen("TESTDLG"); },
           [] { ui::qt::ClickControl(ui::qt::ActiveDialog(), 2); }},
          {"command mode", [] { return !ui::qt::ActiveDialog() && refusals() == 1; },
           [] { ui::qt::ChooseMenuItem(MainWindow, 218); }},
          {"typed line", [] { return DialogOpen("TestDlg00"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 102, "PT,4,9,9,0");
             ui::qt::ClickControl(dlg, 1);
           }},
          {"next line", [] { return DialogOpen("TestDlg00") && refusals() == 2; },
           [] { ui::qt::ClickControl(ui::qt::ActiveDialog(), 2); }},
          {"PROCESS panel", [] { return !ui::qt::ActiveDialog() && PanelLevel("PROCESS") >= 0; },
           [] { ClickPanel("PROCESS", "MESH"); }},
          {"MESH panel", [] { return PanelLevel("MESH") >= 0; }, [] { ClickPanel("MESH", "Generate"); }},
          {"analysis", [] { return refusals() == 3; }, [] { ui::qt::ChooseMenuItem(MainWindow, 501); }},
          {"view", [] { return refusals() == 4; }, [] { ui::qt::ChooseMenuItem(MainWindow, 714); }},
          {"idle", [] { return ui::PumpDepth() <= 1 && !ui::qt::ActiveDialog(); }, [] {}},
      };
      desktoptest::Run(d);
      PumpThrough(d);
      for (int i = 0; i < 20; ++i) ui::PumpEvents(ui::PumpNoWait);
    }
    Outcome& o = seen[onQt];
    o.Refusals = refusals();
    o.KeyPoints = KeyPointCount;
    o.Nodes = NodeCount;
    o.StaticShown = ui::FindRecord("dialog: TESTDLG_STATIC") >= 0;
    o.Project = ProjectName;
    Stop();
  }
  for (const Outcome& o : seen) {
    EXPECT_EQ(o.Refusals, 4);   // the override, the typed line, Generate and Static
    EXPECT_EQ(o.KeyPoints, 2);
    EXPECT_EQ(o.Nodes, 0);
    EXPECT_EQ(o.StaticShown, 0);
    EXPECT_EQ(o.Project, "");
  }
}

std::string FindOnPath(const char* name) {
  std::string path = os::GetEnv("PATH");
  size_t at = 0;
  while (at <= path.size()) {
    size_t colon = path.find(':', at);
    std::string dir = path.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  return "";
}

// The choice flow once more on a real X server: this program runs itself under xvfb-run with
// only that test, on Qt's xcb platform. Skipped when no X server can be started; never waits
// past its bound.
TEST(DesktopOnX11, TheChoicePanelFlowPassesOnARealXServer) {
  if (!os::GetEnv("QEL_QT_XVFB_CHILD").empty()) GTEST_SKIP() << "inside the X server run";
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  char folder[] = "/tmp/qel_desktop_x_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string mark = std::string(folder) + "/started";
  setenv("QEL_QT_XVFB_CHILD", mark.c_str(), 1);
  long pid = os::StartProgram({xvfb, "-a", "-s", "-screen 0 1280x1024x24", self,
                               "--gtest_filter=DesktopFlows.AChoicePanelFlow*"});
  unsetenv("QEL_QT_XVFB_CHILD");
  ASSERT_GT(pid, 0);
  int status = -1;
  const long long until = os::MonotonicMillis() + 60000;
  while (os::PollProgram(pid, &status)) {
    if (os::MonotonicMillis() > until) {
      kill(static_cast<pid_t>(pid), SIGKILL);
      os::WaitProgram(pid);
      FAIL() << "the run under the X server did not end within a minute";
    }
    os::SleepMillis(50);
  }
  const int ran = os::FileExists(mark);
  os::RemoveFile(mark);
  rmdir(folder);
  if (!ran) GTEST_SKIP() << "no X server could be started (xvfb-run ended with " << status << ")";
  EXPECT_EQ(status, 0) << "the flow failed under the X server";
}

}  // namespace
