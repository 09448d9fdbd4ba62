// The PICK menus of the PROCESS panels in the program started in this process: the clicks of
// the script reach the pickers through the window's input queue, as a user's do.
#include <cstdio>
#include <cstring>
#include <string>

#include "e2e_fixture.h"
#include "geometry/History.h"
#include "graphics/graphics.h"
#include "listings/Listings.h"
#include "shell/UnitSystems.h"

namespace e2e {
namespace {

class PickingRun : public ExampleRun {
 protected:
  static void TypeSquare() {
    const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
    char line[64];
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "PT,%d,%g,%g,0", i, xs[i], ys[i]);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, (i + 1) % 4);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }
  static void Script(const std::string& text) {
    ui::AddScriptText(text.c_str());
    ui::RunScriptToEnd();
  }
  // The click line on the model point (x, y, 0) of the current view.
  static std::string ClickAt(float x, float y) {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) + "\n";
  }
  static int Printed(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strcmp(MessageListLine(i), text) == 0) return 1;
    return 0;
  }
};

TEST_F(PickingRun, PickMenuItemsWhoseLoopsAreNotBuiltSayNotAvailable) {
  StartInProcess();
  TypeSquare();
  ui::ClearRecord();
  Script("panel PICK Curve\npanel GEOMETRY Pick\n");
  EXPECT_GE(ui::FindRecord("This command is not available."), 0);
  ResetMessageList();
  ui::ClearRecord();
  Script("panel PICK Quit\npanel GEOMETRY Pick\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_TRUE(Printed("Done. Success."));
}

TEST_F(PickingRun, MaterialPickShowsTheClickedEdgeUntilTheRightButton) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);   // the top view
  ResetMessageList();
  ui::ClearRecord();
  Script("panel PICK PROP Edge\npanel MATERIAL Pick\n" + ClickAt(0.5f, 0.0f));
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_EQ(PickedMaterialKind, 4);
  EXPECT_EQ(PickedMaterialIndex, 0);
  char line[160];
  std::snprintf(line, sizeof line,
                "Curve 1,  LINE, Length= 1 %s, Material group= 0, Geo group= 0, No BC",
                CurrentUnitWords[0]);
  EXPECT_TRUE(Printed(line)) << line;
  EXPECT_TRUE(Printed("Done. Success."));
}

TEST_F(PickingRun, PropertyPickShowsTheClickedEdgeAndItsGroupReport) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);
  ResetMessageList();
  ui::ClearRecord();
  Script("panel PICK PROP Edge\npanel GPROP Pick\n" + ClickAt(1.0f, 0.5f));
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_EQ(PickedPropertyKind, 4);
  EXPECT_EQ(PickedPropertyIndex, 1);
  EXPECT_TRUE(Printed("Pick an edge, the geometry property on it is shown."));
  EXPECT_TRUE(Printed("Done. Success."));
}

// "Pick" of INITIAL opens its choice inside the "OPTIONS" choice that opened INITIAL; the right
// button that ends the inner choice must still be seen after the outer one took one.
TEST_F(PickingRun, NestedPickChoiceEndsOnTheRightButton) {
  StartInProcess();
  TypeSquare();
  // INITIAL is offered once the model has elements.
  ASSERT_EQ(RunCommand("MSHELL,1,0,4,0.5"), 1);
  ASSERT_GT(ElementCount, 0);
  ResetMessageList();
  ui::ClearRecord();
  Script("panel INITIAL Pick\n");
  EXPECT_EQ(ui::FindRecord("watchdog"), -1);
  EXPECT_TRUE(Printed("Done. Success."));
}

}  // namespace
}  // namespace e2e
