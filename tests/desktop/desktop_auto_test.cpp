// Automatic > Plane Stress chosen with the mouse, its dialog typed into and its element choice
// clicked: the same setting and whole-part mesh on the headless and the Qt backend.
#include <string>

#include "desktop_fixture.h"
#include "mesh/mesh.h"

namespace {

using desktoptest::DesktopRun;
using desktoptest::DialogOpen;
using desktoptest::Driver;

// What one run leaves in the mesher's globals, copied out so that both runs can be compared after
// each has stopped.
struct AutoOutcome {
  int Mode = -1;
  int Nodes = -1;
  int Elements = 0;
  float Thickness = 0.0f;
};

class DesktopAuto : public DesktopRun {
 protected:
  // A 10 x 10 square surface typed as commands, in a named project.
  void SquareModel() {
    // The order matters, since later commands name earlier numbers: points 0 to 3 are the corners,
    // segment i joins point i to the next, and segment 3 closes the loop back to point 0.
    const char* const lines[] = {"PT,0,0,0,0,", "PT,1,10,0,0,", "PT,2,10,10,0,", "PT,3,0,10,0,",
                                 "SEG,0,0,1,",  "SEG,1,1,2,",   "SEG,2,2,3,",    "SEG,3,3,0,",
                                 "BD,0,4,0,1,2,3,", "SF,0,1,0,"};
    for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
    std::snprintf(ProjectName, sizeof ProjectName, "%s/Job", folder.c_str());
  }

  AutoOutcome PlaneStress(int onQt) {
    Start(onQt);
    SquareModel();
    if (!onQt) {
      // The answer line stands ahead of the menu line whose dialog it fills. Its values for 103,
      // 104 and 106 match what the Qt steps type and click.
      ui::AddScriptText("answer TESTDLG_GPLANESTRESS OK 102=0 103=2 104=0.5 106=1\nmenu 680\n");
      ui::RunScriptToEnd();
    } else {
      Driver d;
      d.Steps = {
          {"menu item", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 680); }},
          {"plane stress dialog", [] { return DialogOpen("TESTDLG_GPLANESTRESS"); },
           [] {
             ui::WindowId dlg = ui::qt::ActiveDialog();
             ui::qt::TypeInto(dlg, 103, "2");
             ui::qt::TypeInto(dlg, 104, "0.5");
             ui::qt::ClickControl(dlg, 106);
             // Control 1 comes last, because it accepts the dialog with the values entered above.
             ui::qt::ClickControl(dlg, 1);
           }},
          {"the mesh", [] { return AutoMeshMode == 3 && ElementCount > 0; }, [] {}},
      };
      desktoptest::Run(d);
      PumpThrough(d);
    }
    // The globals are read before Stop(), while the run that set them is still open.
    AutoOutcome o;
    o.Mode = AutoMeshMode;
    o.Nodes = AutoElementNode;
    o.Elements = ElementCount;
    o.Thickness = AutoThickness;
    Stop();
    return o;
  }
};

TEST_F(DesktopAuto, PlaneStressDialogMeshesTheWholePartOnBothBackends) {
  const AutoOutcome headless = PlaneStress(0);
  const AutoOutcome desktop = PlaneStress(1);
  for (const AutoOutcome* o : {&headless, &desktop}) {
    SCOPED_TRACE(o == &headless ? "headless" : "qt");
    EXPECT_EQ(o->Mode, 3);
    EXPECT_EQ(o->Nodes, 4);
    EXPECT_FLOAT_EQ(o->Thickness, 0.5f);
    EXPECT_GT(o->Elements, 0);
  }
  // No fixed element count is expected, only that the two backends agree; the check above rules
  // out agreement on zero.
  EXPECT_EQ(headless.Elements, desktop.Elements);
}

}  // namespace
