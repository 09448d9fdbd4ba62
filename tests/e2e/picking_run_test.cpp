// The PICK menus of the PROCESS panels in the program started in this process: the clicks of
// the script reach the pickers through the window's input queue, as a user's do.
#include <cstdio>
#include <cstring>
#include <string>

#include "e2e_fixture.h"
#include "geometry/History.h"
#include "graphics/graphics.h"
#include "listings/Listings.h"
#include "results/NodePicking.h"
#include "shell/UnitSystems.h"

namespace e2e {
namespace {

class PickingRun : public ExampleRun {
 protected:
  static void TypeSquare() { TypeSquareSketch(1.0f); }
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

TEST_F(PickingRun, PickQuitEndsWithDone) {
  StartInProcess();
  TypeSquare();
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


// PICK KeyPoint marks each clicked key point and echoes it; the right button ends the loop.
TEST_F(PickingRun, PickKeyPointEchoesTheClickedKeyPoint) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);
  Script("panel PICK KeyPoint\npanel GEOMETRY Pick\n" + ClickAt(1.0f, 1.0f) + "click 1 1 right\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  char line[200];
  std::snprintf(line, sizeof line,
                "Keypoint <3> x=1, y=1,  z=0 [%s]. (Pick next point or click the right button to finish.)",
                UnitSlotWord(UnitSlotLength));
  EXPECT_TRUE(Printed(line)) << line;
  EXPECT_EQ(LastMarkedKeyPoint, 3);
  EXPECT_EQ(std::string(MessageListLine(0)), "Done. Success.");
  // A click away from every key point ends the loop silently.
  ResetMessageList();
  Script("panel PICK KeyPoint\npanel GEOMETRY Pick\nclick 3 3\n");
  EXPECT_FALSE(Printed(line));
  EXPECT_TRUE(Printed("Done. Success."));   // the PICK menu's own end
}

// PICK Curve describes every picked curve until the right button.
TEST_F(PickingRun, PickCurveDescribesEachPick) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);
  Script("panel PICK Curve\npanel GEOMETRY Pick\n" + ClickAt(0.5f, 0.0f) + ClickAt(1.0f, 0.5f) +
         "click 1 1 right\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  int curves = 0;
  for (int i = 0; i < MessageListCount(); ++i)
    curves += std::strncmp(MessageListLine(i), "Curve ", 6) == 0;
  EXPECT_EQ(curves, 2);
  EXPECT_TRUE(Printed("Done. Success."));
}

// The same surface picked twice is left drawn plain: highlighted first, then drawn plain as
// the pick before it.
TEST_F(PickingRun, PickSurfaceTwiceLeavesItPlain) {
  StartInProcess();
  TypeSquare();
  ASSERT_GE(SurfaceCount, 1);
  RouteMenuCommand(715);
  // The script moves on while a click's events still wait in the window's queue: a picture
  // saved after a few moves (ignored by the pickers) shows the clicks before it taken.
  std::string settle;
  for (int i = 0; i < 12; ++i) settle += "move 1 1\n";
  const std::string twoEdges = ClickAt(0.5f, 0.0f) + ClickAt(1.0f, 0.5f) + settle;
  Script("panel PICK Surface\npanel GEOMETRY Pick\n" + settle + "save-picture start.bmp\n" +
         twoEdges + "save-picture once.bmp\n" + twoEdges +
         "save-picture twice.bmp\nclick 1 1 right\n");
  EXPECT_EQ(ui::FindRecord("This command is not available."), -1);
  EXPECT_TRUE(Printed("A surface is identified by two edges of the surface."));
  raster::Image start, once, twice;
  ASSERT_EQ(raster::ReadBmp("start.bmp", start), 1);
  ASSERT_EQ(raster::ReadBmp("once.bmp", once), 1);
  ASSERT_EQ(raster::ReadBmp("twice.bmp", twice), 1);
  const float edge[3] = {0.0f, 0.5f, 0.0f};   // an edge not clicked
  int px[2];
  ViewToPixel(px, edge);
  const int plain = raster::GetPixel(start, px[0], px[1]);
  EXPECT_NE(raster::GetPixel(once, px[0], px[1]), plain);
  EXPECT_EQ(raster::GetPixel(twice, px[0], px[1]), plain);
}

// PICK Volume: nothing at all in a plane model; "Volume is not defined." in a model in space
// without a volume; PICK Node without nodes: message 232.
TEST_F(PickingRun, PickVolumeAndNodeOnModelsWithoutThem) {
  StartInProcess();
  TypeSquare();
  ResetMessageList();
  Script("panel PICK Volume\npanel GEOMETRY Pick\n");
  EXPECT_FALSE(Printed("Volume is not defined."));
  EXPECT_FALSE(Printed("Click the right button to finish."));
  EXPECT_TRUE(Printed("Done. Success."));
  KeyPointTable[0].Z = 2.0f;   // the model leaves its plane
  ResetMessageList();
  Script("panel PICK Volume\npanel GEOMETRY Pick\n");
  EXPECT_TRUE(Printed("Volume is not defined."));
  ResetMessageList();
  Script("panel PICK Node\npanel GEOMETRY Pick\n");
  EXPECT_TRUE(Printed("This is not a node."));
}

// PICK Node on a mesh: the clicked node's information ends with its echo line; the right
// button erases the marker.
TEST_F(PickingRun, PickNodeDescribesTheClickedNode) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);
  NodeTable[0] = NodeRecord{0.0f, 0.0f, 0.0f};
  NodeTable[1] = NodeRecord{1.0f, 1.0f, 0.0f};
  NodeCount = 2;
  Script("panel PICK Node\npanel GEOMETRY Pick\n" + ClickAt(1.0f, 1.0f) + "click 1 1 right\n");
  char line[200];
  std::snprintf(line, sizeof line,
                "Node <2> x=1, y=1, z=0 [%s]. (Pick next node or click the right button to finish.)",
                UnitSlotWord(UnitSlotLength));
  EXPECT_TRUE(Printed(line)) << line;
  EXPECT_TRUE(Printed("There is not BC defined at the node."));
  EXPECT_TRUE(Printed("This node is not on the contact element."));
  EXPECT_EQ(LastMarkedNode, 0);
  EXPECT_EQ(std::string(MessageListLine(0)), "Done. Success.");
  NodeCount = 0;
}

TEST_F(PickingRun, ForceDeletePicksTheNodeAndRunsItsLine) {
  StartInProcess();
  TypeSquare();
  RouteMenuCommand(715);
  NodeTable[0] = NodeRecord{0.0f, 0.0f, 0.0f};
  NodeTable[1] = NodeRecord{1.0f, 1.0f, 0.0f};
  NodeCount = 2;
  ASSERT_EQ(RunCommand("FORCE,6,1,1,250,0"), 1);
  ASSERT_EQ(BcLoadCount, 1);
  ASSERT_EQ(ClickPanelItem("LBC DEL", "Force"), 1);
  ASSERT_EQ(ClickPanelItem("LBC DEL", "Done"), 1);
  ASSERT_EQ(ClickPanelItem("FORCE DEL", "X force"), 1);
  ASSERT_EQ(ClickPanelItem("FORCE DEL", "Node"), 1);
  ASSERT_EQ(ClickPanelItem("FORCE DEL", "Done"), 1);
  // The node with the force, then the same node again: nothing left there, message 20.
  ui::AddScriptText((ClickAt(1.0f, 1.0f) + ClickAt(1.0f, 1.0f)).c_str());
  InvokeMenuAction("LOAD", "Delete", 1);
  EXPECT_EQ(BcLoadCount, 0);
  EXPECT_TRUE(Printed("It doesn't exist"));
  EXPECT_STREQ(MessageListLine(0), "Done. Success.");
  NodeCount = 0;
}

}  // namespace
}  // namespace e2e
