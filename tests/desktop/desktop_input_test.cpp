// How the program takes the mouse and keyboard, on both backends: clicks made while no command
// runs are not the next pick, the choice panels follow their marking rules (the force goes in
// the direction clicked last), and a number field refuses text that is not a number.
#include <algorithm>
#include <cstring>
#include <string>

#include "desktop_fixture.h"
#include "graphics/ViewMatrix.h"
#include "properties/properties.h"
#include "shell/MainWindow.h"
#include "tests/support/meshed_square.h"
#include "tests/results/result_fixture.h"
#include "analysis/ControlRecord.h"
#include "results/XyGraphs.h"

namespace {

using desktoptest::BoxOpen;
using desktoptest::ClickPanel;
using desktoptest::DesktopRun;
using desktoptest::DialogOpen;
using desktoptest::Driver;
using desktoptest::PanelLevel;

ui::WindowId Graphics() { return WindowTable[CurrentWindowIndex].Handle; }

std::string AllRecords() {
  std::string all;
  for (const std::string& l : ui::RecordLines()) all += l + "\n";
  return all;
}

class DesktopInput : public DesktopRun {
 protected:
  // Opens PROCESS > BC/Load > Load and clicks Force: the FORCE choice opens.
  static void ToForce(Driver& d) {
    d.Steps.push_back({"PROCESS panel", [] { return PanelLevel("PROCESS") >= 0; },
                       [] { ClickPanel("PROCESS", "BC/Load"); }});
    d.Steps.push_back({"BC/Load panel", [] { return PanelLevel("BC/Load") >= 0; },
                       [] { ClickPanel("BC/Load", "Load"); }});
    d.Steps.push_back({"LOAD panel", [] { return PanelLevel("LOAD") >= 0; },
                       [] { ClickPanel("LOAD", "Force"); }});
  }
};

// Two clicks in the graphics window while nothing runs, then Zoomin: the zoom waits for clicks
// of its own (here the right button, its cancel) and the view stays as it was.
TEST_F(DesktopInput, ClicksMadeWhileNothingRunsAreNotTheNextZoomRectangle) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    LineModel();
    ViewTop();
    float before[16];
    std::memcpy(before, ViewMatrix, sizeof before);
    if (!onQt) {
      ui::AddScriptText("click 40 40\nclick 200 160\npanel Viewing Zoomin\n");
      ui::RunScriptToEnd();
      EXPECT_GE(ui::FindRecord("cancel: right button"), 0) << AllRecords();
    } else {
      Driver d;
      d.Steps = {
          {"two clicks while idle", [] { return PanelLevel("PROCESS") >= 0; },
           [] {
             ui::qt::ClickClient(Graphics(), 40, 40);
             ui::qt::ClickClient(Graphics(), 200, 160);
           }},
          {"the clicks are gone from the input", [] { return ui::InputCount(Graphics()) == 0; },
           [] { ClickPanel("PROCESS", "GEOMETRY"); }},
          {"GEOMETRY panel", [] { return PanelLevel("GEOMETRY") >= 0; },
           [] { ClickPanel("GEOMETRY", "Viewing"); }},
          {"Viewing panel", [] { return PanelLevel("Viewing") >= 0; },
           [] { ClickPanel("Viewing", "Zoomin"); }},
          {"the zoom waits", [] { return ui::PumpDepth() > 1; },
           [] { ui::qt::ClickClient(Graphics(), 120, 120, ui::ButtonRight); }},
          {"the zoom ended", [] { return ui::PumpDepth() == 1; }, [] {}},
      };
      desktoptest::Run(d, 20000);
      PumpThrough(d);
    }
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(ViewMatrix[k], before[k]) << k;
    Stop();
  }
}

// In the FORCE choice the directions are marked one at a time: Z, then Y, then X clicked give
// one force in X at the node picked; a second click on a marked direction unmarks it, and the
// next opening starts from the marks of the menu file, not from the last ones.
TEST_F(DesktopInput, TheForceGoesInTheDirectionClickedLast) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    ASSERT_EQ(testsupport::MeshedSquare(), 1);
    BcLoadCount = 0;
    RepeatFlag = 0;
    static const float at[3] = {5, 5, 0};   // node 4
    int px[2];
    ViewToPixel(px, at);
    if (!onQt) {
      ui::AddScriptText(("panel PROCESS BC/Load\npanel BC/Load Load\npanel LOAD Force\n"
                         "panel FORCE Z force\npanel FORCE Y force\npanel FORCE X force\n"
                         "panel FORCE Done\nclick " +
                         std::to_string(px[0]) + " " + std::to_string(px[1]) +
                         "\nanswer TESTDLG OK 1008=50\n")
                            .c_str());
      ui::RunScriptToEnd();
    } else {
      Driver d;
      ToForce(d);
      d.Steps.push_back({"FORCE choice", [] { return PanelLevel("FORCE") >= 0; },
                         [] { ClickPanel("FORCE", "Z force"); }});
      for (const char* item : {"Y force", "X force", "Done"})
        d.Steps.push_back({item, [] { return PanelLevel("FORCE") >= 0; }, [item] { ClickPanel("FORCE", item); }});
      d.Steps.push_back({"node", [] { return std::string(MessageListLine(0)) == "Pick a node to define force on it."; },
                         [] {
                           int p[2];   // where the node is drawn now, at the window's size
                           ViewToPixel(p, at);
                           ui::qt::ClickClient(Graphics(), p[0], p[1]);
                         }});
      d.Steps.push_back({"value", [] { return DialogOpen("TestDlg"); },
                         [] {
                           ui::WindowId dlg = ui::qt::ActiveDialog();
                           ui::qt::TypeInto(dlg, 1008, "50");
                           ui::qt::ClickControl(dlg, 1);
                         }});
      d.Steps.push_back({"end of the node loop", [] { return BcLoadCount == 1 && !ui::qt::ActiveDialog(); },
                         [] { ui::qt::ClickClient(Graphics(), 2, 2, ui::ButtonRight); }});
      d.Steps.push_back({"the command ended", [] { return ui::PumpDepth() == 1; }, [] {}});
      desktoptest::Run(d, 30000);
      PumpThrough(d);
    }
    ASSERT_EQ(BcLoadCount, 1) << AllRecords();
    EXPECT_EQ(BcLoadTable[0].DirectionCode, 1);
    EXPECT_EQ(BcLoadTable[0].EntityIndex, 4);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 50.0f);
    EXPECT_EQ(IsMenuItemPicked("FORCE", "X force"), 1);
    EXPECT_EQ(IsMenuItemPicked("FORCE", "Y force"), 0);
    EXPECT_EQ(IsMenuItemPicked("FORCE", "Z force"), 0);
    Stop();
  }
}

// A second click on a marked item of a group without a default mark unmarks it; in the group
// that starts marked ("Node") one item always stays marked; a choice opens with the file's marks.
TEST_F(DesktopInput, ChoiceMarksToggleAndStartFromTheMenuFile) {
  Start(0);
  ASSERT_EQ(testsupport::MeshedSquare(), 1);
  ui::AddScriptText(
      "panel PROCESS BC/Load\npanel BC/Load Load\npanel LOAD Force\n"
      "panel FORCE X force\npanel FORCE X force\npanel FORCE Z moment\npanel FORCE Node\n"
      "panel FORCE Edge\npanel FORCE Quit\n");
  ui::RunScriptToEnd();
  EXPECT_EQ(IsMenuItemPicked("FORCE", "X force"), 0);   // clicked twice: unmarked
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Z moment"), 1);
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Node"), 0);      // Edge took the entity mark
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Edge"), 1);
  ui::ClearRecord();
  ui::AddScriptText("panel LOAD Force\npanel FORCE Node\npanel FORCE Quit\n");
  ui::RunScriptToEnd();
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Z moment"), 0) << AllRecords();   // reset at the opening
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Edge"), 0);
  EXPECT_EQ(IsMenuItemPicked("FORCE", "Node"), 1);      // the default mark, clicked again: kept
}

// Two quick clicks on the desktop come as a press and a double click: in a choice panel both
// are clicks, so a direction clicked twice quickly ends unmarked, and a quick second click on
// another item is taken too.
TEST_F(DesktopInput, QuickClicksInAChoicePanelAreEachTaken) {
  Start(1);
  ASSERT_EQ(testsupport::MeshedSquare(), 1);
  auto quickClicks = [](const char* first, const char* second) {
    const int lv = PanelLevel("FORCE");
    const int h = MenuItemHeight();
    const int a = FindMenuItem(MenuPanelStack[lv].Menu, first), b = FindMenuItem(MenuPanelStack[lv].Menu, second);
    const ui::WindowId panel = MenuPanelStack[lv].Handle;
    ui::qt::PostMouse(panel, ui::EventButtonDown, 5, a * h + h / 2, ui::ButtonLeft);
    ui::qt::PostMouse(panel, ui::EventButtonUp, 5, a * h + h / 2, ui::ButtonLeft);
    ui::qt::PostMouse(panel, ui::EventDoubleClick, 5, b * h + h / 2, ui::ButtonLeft);
    ui::qt::PostMouse(panel, ui::EventButtonUp, 5, b * h + h / 2, ui::ButtonLeft);
  };
  int twiceUnmarked = -1, otherMarked = -1;
  Driver d;
  ToForce(d);
  d.Steps.push_back({"FORCE choice", [] { return PanelLevel("FORCE") >= 0; },
                     [&] { quickClicks("Z moment", "Z moment"); }});
  d.Steps.push_back({"twice", [] { return PanelLevel("FORCE") >= 0 && ui::InputCount(MenuPanelStack[PanelLevel("FORCE")].Handle) == 0; },
                     [&] {
                       twiceUnmarked = IsMenuItemPicked("FORCE", "Z moment") == 0;
                       quickClicks("Edge", "X moment");
                     }});
  d.Steps.push_back({"two items", [] { return IsMenuItemPicked("FORCE", "X moment") == 1; },
                     [&] {
                       otherMarked = IsMenuItemPicked("FORCE", "Edge");
                       ClickPanel("FORCE", "Quit");
                     }});
  d.Steps.push_back({"quit", [] { return PanelLevel("FORCE") < 0; }, [] {}});
  desktoptest::Run(d, 20000);
  PumpThrough(d);
  EXPECT_EQ(twiceUnmarked, 1);
  EXPECT_EQ(otherMarked, 1);
  Stop();
}

// A force value typed as "abc" is refused with a message and the dialog stays open for a
// number; the command then runs with the number typed.
TEST_F(DesktopInput, ANumberFieldRefusesTextThatIsNotANumber) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    ASSERT_EQ(testsupport::MeshedSquare(), 1);
    BcLoadCount = 0;
    if (!onQt) {
      ui::AddScriptText("answer TESTDLG OK 1008=abc\n");
      EXPECT_EQ(RunCommand("FORCE,6,4,1"), 0);
      EXPECT_GE(ui::FindRecord("box: \"Input Error\" | \"\\\"abc\\\" is not a number."), 0) << AllRecords();
      EXPECT_EQ(BcLoadCount, 0);
      ui::AddScriptText("answer TESTDLG OK 1008=7\nanswer TESTDLG OK 1008=0\n");
      EXPECT_EQ(RunCommand("FORCE,6,4,1"), 1) << AllRecords();
    } else {
      Driver d;
      d.Steps = {
          {"value dialog", [] { return DialogOpen("TestDlg"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 1008, "abc");
             ui::qt::ClickControl(dlg, 1);
           }},
          {"refused", [] { return BoxOpen("Input Error"); }, [] { ui::qt::ClickMessageBoxButton("OK"); }},
          {"still open", [] { return DialogOpen("TestDlg") && !BoxOpen("Input Error"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 1008, "7");
             ui::qt::ClickControl(dlg, 1);
           }},
          {"area id", [] { return DialogOpen("TestDlg") && ui::WindowTitle(ui::qt::ActiveDialog()).rfind("Area id", 0) == 0; },
           [] { ui::qt::ClickControl(ui::qt::ActiveDialog(), 1); }},
      };
      desktoptest::Run(d, 20000);
      EXPECT_EQ(RunCommand("FORCE,6,4,1"), 1);
      EXPECT_EQ(d.Failed, 0) << d.Stuck;
      desktoptest::Active = nullptr;
    }
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 7.0f);
    Stop();
  }
}

// A dialog shown takes the keyboard: Escape pressed where the focus is closes the dialog (the
// command ends without a load) and does not ask whether to leave the program.
TEST_F(DesktopInput, EscapeInADialogClosesItAndDoesNotAskToExit) {
  Start(1);
  ASSERT_EQ(testsupport::MeshedSquare(), 1);
  BcLoadCount = 0;
  ui::WindowId focusIn = 0;
  Driver d;
  d.Steps = {
      {"value dialog with the keyboard",
       [&] {
         ui::qt::FocusedControl(&focusIn);
         return DialogOpen("TestDlg") && focusIn == ui::qt::ActiveDialog();
       },
       [] { ui::qt::KeyToFocus(ui::KeyEscape); }},
  };
  desktoptest::Run(d, 20000);
  RunCommand("FORCE,6,4,1");
  EXPECT_EQ(d.Failed, 0) << d.Stuck;
  desktoptest::Active = nullptr;
  EXPECT_FALSE(DialogOpen("TestDlg"));
  EXPECT_EQ(ui::FindRecord("Do you want to exit the program?"), -1) << AllRecords();
  EXPECT_EQ(BcLoadCount, 0);
  EXPECT_TRUE(ui::WindowExists(MainWindow));
  Stop();
}

// Command Mode: the line box has the keyboard focus, a typed line runs, and Cancel gives the
// PROCESS panels back (Edit shows "Close PROCESS" unchecked, a panel opens its sub-panel).
TEST_F(DesktopInput, CommandModeHasTheFocusAndGivesThePanelsBack) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    KeyPointCount = 0;
    int focused = -1;
    if (!onQt) {
      ui::AddScriptText("menu 218\nanswer TestDlg00 OK 102=PT,0,1,2,3\nanswer TestDlg00 Cancel\n"
                        "panel PROCESS GEOMETRY\n");
      ui::RunScriptToEnd();
    } else {
      Driver d;
      d.Steps = {
          {"Command Mode", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 218); }},
          {"line box", [] { return DialogOpen("TestDlg00") && ui::qt::WindowExposed(ui::qt::ActiveDialog()); },
           [&focused] {
             ui::WindowId in = 0;
             focused = ui::qt::FocusedControl(&in);
             if (in != ui::qt::ActiveDialog()) focused = 0;
             ui::qt::TypeIntoFocus("PT,0,1,2,3");
             ui::qt::ClickControl(ui::qt::ActiveDialog(), 1);
           }},
          {"next line box", [] { return DialogOpen("TestDlg00") && KeyPointCount == 1; },
           [] { ui::qt::ClickControl(ui::qt::ActiveDialog(), 2); }},
          {"panels back", [] { return !ui::qt::ActiveDialog() && MenuPanelState != 100 && PanelLevel("PROCESS") >= 0; },
           [] { ClickPanel("PROCESS", "GEOMETRY"); }},
          {"sub-panel", [] { return PanelLevel("GEOMETRY") >= 0; }, [] {}},
      };
      desktoptest::Run(d, 20000);
      PumpThrough(d);
      EXPECT_EQ(focused, 102);
      int checked = -1;
      EXPECT_EQ(ui::qt::MenuItemShown(MainWindow, 213, nullptr, &checked, nullptr), 1);
      EXPECT_EQ(checked, 0);
    }
    EXPECT_EQ(KeyPointCount, 1);
    EXPECT_NE(MenuPanelState, 100);
    EXPECT_GE(PanelLevel("GEOMETRY"), 0);
    Stop();
  }
}

// List > Loads shows a force's line whole, its value included, on the screen.
TEST_F(DesktopInput, TheListingWindowShowsEveryLineWhole) {
  Start(1);
  ASSERT_EQ(testsupport::MeshedSquare(), 1);
  BcLoadCount = 0;
  ASSERT_EQ(RunCommand("FORCE,6,4,1,123.5,0"), 1);
  std::string valueLine;
  int whole = 0, rows = 0;
  Driver d;
  d.Steps = {
      {"List > Loads", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 407); }},
      {"listing", [] { return DialogOpen("ListDlg_m1") && ui::ItemCount(ui::qt::ActiveDialog(), 99) > 0; },
       [&] {
         const ui::WindowId dlg = ui::qt::ActiveDialog();
         rows = ui::ItemCount(dlg, 99);
         for (int r = 0; r < rows; ++r) {
           std::string shown;
           const int w = ui::qt::ListRowWhole(dlg, 99, r, &shown);
           if (shown.find("Value=") != std::string::npos) {
             valueLine = shown;
             whole = w;
           }
         }
         ui::qt::ClickControl(dlg, 1);
       }},
      {"closed", [] { return !ui::qt::ActiveDialog(); }, [] {}},
  };
  desktoptest::Run(d, 20000);
  PumpThrough(d);
  EXPECT_GT(rows, 0);
  EXPECT_NE(valueLine.find("123.5"), std::string::npos) << valueLine;
  EXPECT_EQ(valueLine.find('\t'), std::string::npos) << valueLine;
  EXPECT_EQ(whole, 1) << valueLine;
}

// The main window is never made smaller than its least size, whether the program places it or
// the user drags its border.
TEST_F(DesktopInput, TheMainWindowKeepsItsLeastSize) {
  for (int onQt : {0, 1}) {
    SCOPED_TRACE(onQt ? "qt" : "headless");
    Start(onQt);
    const ui::ScreenMetrics m = ui::GetScreenMetrics();
    const int leastW = std::min(480, m.workWidth), leastH = std::min(360, m.workHeight);
    if (onQt) {
      ASSERT_EQ(ui::qt::ResizeAsUser(MainWindow, 240, 160), 1);
      ui::Rect frame, work;
      ASSERT_EQ(ui::qt::ShownFrame(MainWindow, &frame, &work), 1);
      // The widget itself stayed large (its frame, without a window manager, is the client's).
      EXPECT_GT(frame.width, leastW - 40);
      EXPECT_GT(frame.height, leastH - 60);
    } else {
      ui::PlaceWindow(MainWindow, 0, 0, 240, 160);
    }
    const ui::Rect place = ui::WindowPlace(MainWindow);
    EXPECT_GE(place.width, leastW);
    EXPECT_GE(place.height, leastH);
    // Placed larger again, it takes the size asked.
    ui::PlaceWindow(MainWindow, 0, 0, leastW + 40, leastH + 30);
    EXPECT_EQ(ui::WindowPlace(MainWindow).width, leastW + 40);
    Stop();
  }
}

// Dynamic time history through the panels: after the nodes are picked, the variable chosen in
// DYNA VARIABLE (Y displacement) is the one plotted, though the last pick's input came before.
TEST_F(DesktopInput, TheDynamicHistoryTakesTheVariableChosenAfterThePicks) {
  Start(0);
  NodeCount = 0;
  NodeTable[NodeCount++] = NodeRecord{0.0f, 0.0f, 0.0f};
  NodeTable[NodeCount++] = NodeRecord{10.0f, 0.0f, 0.0f};
  NodeTable[NodeCount++] = NodeRecord{10.0f, 10.0f, 0.0f};
  ViewTop();
  std::snprintf(ProjectName, sizeof ProjectName, "%s/Plate", folder.c_str());
  std::vector<std::vector<double>> steps;
  for (int s = 0; s < 2; ++s) {
    std::vector<double> v(24);
    for (int e = 0; e < 24; ++e) v[static_cast<size_t>(e)] = 10.0 * (s + 1) + e;
    steps.push_back(v);
  }
  rt::DynamicImage(3, 8, 4, 2, {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, -3, 0, 0, 0}, std::vector<double>(24, 0.0),
                   steps)
      .Save(folder + "/Plate.DYS");
  ControlRecord.DynamicSetUp = 1;
  ControlRecord.DynamicStartTime = 0.0f;
  ControlRecord.DynamicEndTime = 1.0f;
  std::string clicks;
  for (int n : {0, 1}) {
    const float p[3] = {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
    int q[2];
    ViewToPixel(q, p);
    clicks += "click " + std::to_string(q[0]) + " " + std::to_string(q[1]) + "\n";
  }
  ui::AddScriptText(("panel PROCESS RESULTS\npanel RESULTS Dynamic\npanel DYNAMIC Time History\n"
                     "answer TestDlg_xydyna OK 102=0 103=2 1012=2\n" +
                     clicks + "panel DYNA VARIABLE Y displacement\nclick 2 2 right\n")
                        .c_str());
  ui::RunScriptToEnd();
  EXPECT_EQ(XyCurveKind, 1) << AllRecords();
  EXPECT_EQ(IsMenuItemPicked("DYNA VARIABLE", "Y displacement"), 1);
}

}  // namespace
