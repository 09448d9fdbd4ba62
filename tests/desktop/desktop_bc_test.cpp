// A force over a rectangle dragged on a meshed surface, run from script lines on the headless
// backend and by clicking the real widgets of the Qt backend: the BC/Load panels, the FORCE
// choice, the surface-number prompt, the area dialog and two clicks in the graphics window.
#include <string>

#include "desktop_fixture.h"
#include "graphics/ViewMatrix.h"
#include "properties/properties.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "tests/support/meshed_square.h"

namespace {

using desktoptest::ClickPanel;
using desktoptest::DesktopRun;
using desktoptest::DialogOpen;
using desktoptest::Driver;
using desktoptest::PanelLevel;

// What one run produced. SameArea and Said are 0 or 1 flags, and Value comes from the first record
// only.
struct AreaOutcome {
  int Records = -1;
  float Value = 0.0f;
  int SameArea = 0;
  int Said = 0;
};

class DesktopBc : public DesktopRun {
 protected:
  // Window pixels of the two opposite corners, x then y. Model() fills them, and both the script
  // clicks and the Qt clicks read them.
  int corner[2][2] = {};

  // Both runs share the program's globals, so the load count and area counter go back to zero
  // here; the checks in Flow() then expect the new area to be number 1.
  void Model() {
    ASSERT_EQ(testsupport::MeshedSquare(), 1);
    BcLoadCount = 0;
    AreaIdCounter = 0;
    RepeatFlag = 0;
    // The rectangle from (3, 3) to (10, 10) holds the nodes at 5 and 9.
    const float a[3] = {3, 3, 0}, b[3] = {10, 10, 0};
    // The pixels are worked out again in each run, because they depend on the view that is current
    // after the model is built.
    ViewToPixel(corner[0], a);
    ViewToPixel(corner[1], b);
  }

  // Gives one script line for corner k. The closing newline lets two calls be joined into
  // consecutive lines.
  std::string Click(int k) const {
    return "click " + std::to_string(corner[k][0]) + " " + std::to_string(corner[k][1]) + "\n";
  }

  // Start() and Model() must come first, since the script text and the Qt steps both need the
  // pixel corners.
  AreaOutcome Flow(int onQt) {
    Start(onQt);
    Model();
    if (!onQt) {
      // The three FORCE choices are listed ahead of the panel lines that lead to that menu, while
      // the Qt steps click them once it is showing.
      ui::AddScriptText(("panel FORCE X force\npanel FORCE On Area\npanel FORCE Done\n"
                         "panel PROCESS BC/Load\npanel BC/Load Load\npanel LOAD Force\n"
                         "answer TESTDLG OK 1008=1\n"
                         "answer TESTDLG_AREAFORCE OK 102=1 108=0 112=100\n" +
                         Click(0) + Click(1))
                            .c_str());
      ui::RunScriptToEnd();
    } else {
      // A lambda cannot capture a member array by name, so the steps capture this pointer. It
      // refers to the fixture's own array, not a copy.
      const int (*c)[2] = corner;
      Driver d;
      d.Steps = {
          {"PROCESS panel", [] { return PanelLevel("PROCESS") >= 0; },
           [] { ClickPanel("PROCESS", "BC/Load"); }},
          {"BC/Load panel", [] { return PanelLevel("BC/Load") >= 0; },
           [] { ClickPanel("BC/Load", "Load"); }},
          {"LOAD panel", [] { return PanelLevel("LOAD") >= 0; },
           [] { ClickPanel("LOAD", "Force"); }},
          {"FORCE choice", [] { return PanelLevel("FORCE") >= 0; },
           [] { ClickPanel("FORCE", "X force"); }},
          {"On Area", [] { return PanelLevel("FORCE") >= 0; },
           [] { ClickPanel("FORCE", "On Area"); }},
          {"Done", [] { return PanelLevel("FORCE") >= 0; }, [] { ClickPanel("FORCE", "Done"); }},
          {"surface number", [] { return DialogOpen("TestDlg"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 1008, "1");
             ui::qt::ClickControl(dlg, 1);
           }},
          {"area dialog", [] { return DialogOpen("TESTDLG_AREAFORCE"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::ClickControl(dlg, 102);
             // The total for the area: 2 x 2 nodes lie inside the rectangle, so each gets 100 / 4
             // = 25.
             ui::qt::TypeInto(dlg, 112, "100");
             ui::qt::ClickControl(dlg, 1);
           }},
          {"first corner", [] { return ui::qt::ActiveDialog() == 0; },
           [c] { ui::qt::ClickClient(WindowTable[CurrentWindowIndex].Handle, c[0][0], c[0][1]); }},
          {"second corner", [] { return 1; },
           [c] { ui::qt::ClickClient(WindowTable[CurrentWindowIndex].Handle, c[1][0], c[1][1]); }},
          {"the forces", [] { return BcLoadCount == 4; }, [] {}},
      };
      desktoptest::Run(d);
      PumpThrough(d);
      // The last step waits only for the record count, so a few more passes let pending events run
      // before the message list is read.
      for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
    }
    AreaOutcome o;
    o.Records = BcLoadCount;
    if (BcLoadCount > 0) o.Value = BcLoadTable[0].Value;
    o.SameArea = 1;
    // With no records the flag stays 1, so it means something only together with the record count.
    for (int i = 0; i < BcLoadCount; ++i)
      if (BcLoadTable[i].AreaId != 1 || BcLoadTable[i].Kind != BcKindForce) o.SameArea = 0;
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::string(MessageListLine(i)) == "4 forces (25) in the area are defined. Done. Success.")
        o.Said = 1;
    // A wrong count prints the recorded lines to show how far the run got. The failure is not
    // fatal, so the outcome is still returned.
    if (o.Records != 4) {
      std::string all;
      for (const std::string& l : ui::RecordLines()) all += l + "\n";
      ADD_FAILURE() << (onQt ? "qt" : "headless") << " record:\n" << all;
    }
    return o;
  }
};

TEST_F(DesktopBc, AForceOverADraggedRectangleIsSharedByItsNodesOnBothBackends) {
  const AreaOutcome headless = Flow(0);
  // Flow() leaves its run open, so the headless one is stopped here before the Qt one starts.
  Stop();
  const AreaOutcome desktop = Flow(1);
  for (const AreaOutcome* o : {&headless, &desktop}) {
    SCOPED_TRACE(o == &headless ? "headless" : "qt");
    EXPECT_EQ(o->Records, 4);
    EXPECT_FLOAT_EQ(o->Value, 25.0f);
    EXPECT_EQ(o->SameArea, 1);
    EXPECT_EQ(o->Said, 1);
  }
}

}  // namespace
