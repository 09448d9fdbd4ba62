// Picking at nodes on a small plate in the top view, driven by scripted clicks at the pixels of
// chosen nodes: the XOR markers (one marker per pick, erased by the right button, in the window
// and the back buffer alike), the result lines of every kind, the undeformed coordinates of a
// deformed picture, the loop over one surface's nodes with a corrupt list, and the echo lines.
#include <cstring>
#include <string>
#include <vector>

#include "plot_fixture.h"

namespace plottest {
namespace {

class NodePickingTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    if (HasFatalFailure()) return;
    ResetNodePicking();
  }
  void ResetArea() override {
    PlotTest::ResetArea();
    ResetNodePicking();
  }

  // The 2 x 2 plate over 20 x 20 (nodes 0..8, node (i, j) = 3 j + i), the top view, and a
  // displacement result: slot k at node n holds 10 k + n.
  void PlateWithResult(int kind = ResultKindDisplacement, int component = 43) {
    Plate(2, 2, 20.0, 20.0);
    ViewTop();
    ASSERT_EQ(AllocResultBlock(kind, ResultSlotCount, NodeCount), 1);
    ResultKind = kind;
    ResultComponent = component;
    ResultLoaded = 1;
    for (int k = 0; k < ResultSlotCount; ++k)
      for (int n = 0; n < NodeCount; ++n) ResultArrays[k][n] = static_cast<float>(10 * k + n);
  }
  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }
  static void ClickNode(int node, const char* button = "") {
    const float p[3] = {NodeTable[node].X, NodeTable[node].Y, NodeTable[node].Z};
    int q[2];
    ViewToPixel(q, p);
    Script("click " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + button);
  }
  static void RightClick() { Script("click 2 2 right"); }
  // A picture saved once the loop has taken the click before it: the script moves on while the
  // click's events still wait in the window's queue, so a few moves (ignored by the loop) come
  // first.
  static void SaveAfterClick(const char* name) {
    for (int i = 0; i < 6; ++i) Script("move 1 1");
    Script(std::string("save-picture ") + name);
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> v;
    for (int i = 0; i < MessageListCount(); ++i) v.push_back(MessageListLine(i));
    return v;
  }
  static std::string Top() { return MessageListCount() > 0 ? MessageListLine(0) : ""; }
  static std::string Unit(int slot) { return UnitSlotWord(slot); }
  raster::Image Saved(const char* name) {
    raster::Image img;
    EXPECT_EQ(raster::ReadBmp(Path(name).c_str(), img), 1) << name;
    return img;
  }
};

TEST_F(NodePickingTest, RightClickBeforeAnyPickDrawsNoMarker) {
  PlateWithResult();
  CaptureToBackBuffer();
  const raster::Image before = Picture();
  RightClick();
  EXPECT_EQ(PickNodeResults(43), 0);
  EXPECT_EQ(Top(), "Done. Success.");
  EXPECT_TRUE(SamePixels(before, Picture()));
  EXPECT_EQ(LastMarkedNode, 0);
  RightClick();
  EXPECT_EQ(PickSurfaceNodeResults(43, 0), 0);
  EXPECT_EQ(Top(), "Done. Nothing is defined. Done. Success.");
  EXPECT_TRUE(SamePixels(before, Picture()));
}

TEST_F(NodePickingTest, OneMarkerPerPickErasedByTheRightButton) {
  PlateWithResult();
  CaptureToBackBuffer();
  const raster::Image before = Picture();
  ClickNode(4);
  SaveAfterClick("once.bmp");
  ClickNode(4);
  SaveAfterClick("twice.bmp");
  ClickNode(8);
  SaveAfterClick("moved.bmp");
  RightClick();
  EXPECT_EQ(PickNodeResults(43), 0);
  const raster::Image once = Saved("once.bmp"), twice = Saved("twice.bmp"), moved = Saved("moved.bmp");
  ASSERT_EQ(once.pixels.size(), before.pixels.size());
  EXPECT_FALSE(SamePixels(before, once));   // a marker is drawn
  EXPECT_EQ(once.pixels, twice.pixels);     // the same node again: still one marker
  // The marker moved: the pixels the move changed lie around nodes 4 and 8 only.
  int nx = 0, ny = 0, mx = 0, my = 0;
  NodePixel(4, &mx, &my);
  NodePixel(8, &nx, &ny);
  int changed = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      const size_t i = static_cast<size_t>(y) * before.width + x;
      if (moved.pixels[i] == twice.pixels[i]) continue;
      ++changed;
      const bool near4 = std::abs(x - mx) <= 3 && std::abs(y - my) <= 3;
      const bool near8 = std::abs(x - nx) <= 3 && std::abs(y - ny) <= 3;
      EXPECT_TRUE(near4 || near8) << x << "," << y;
    }
  EXPECT_GT(changed, 0);
  // The right button erased it in the window and the back buffer.
  EXPECT_TRUE(SamePixels(before, Picture()));
  EXPECT_EQ(BackBuffer.Image.pixels, before.pixels);
  EXPECT_EQ(LastMarkedNode, 0);
  EXPECT_EQ(Top(), "Done. Success.");
}

TEST_F(NodePickingTest, LowerIndexWinsAndAMissEndsLeavingTheMarker) {
  PlateWithResult();
  // Node 9 lies two pixels from node 4: a click on it takes node 4.
  int a[2], b[2];
  const float p4[3] = {10.0f, 10.0f, 0.0f}, p5[3] = {11.0f, 10.0f, 0.0f};
  ViewToPixel(a, p4);
  ViewToPixel(b, p5);
  ASSERT_GT(b[0] - a[0], 0);
  Node(10.0 + 2.0 / (b[0] - a[0]), 10.0);
  ClickNode(9);
  Script("click 1 1");   // away from every node
  EXPECT_EQ(PickNodeResults(46), 0);
  EXPECT_EQ(Top(), "Done. Success.");
  EXPECT_EQ(LastMarkedNode, 5);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("Node <5> x =10, y =10, z =0 [", 0), 0u) << lines[1];
  // The marker stays remembered: the next pick erases it at node 4 first.
  ClickNode(0);
  RightClick();
  PickNodeResults(99);
  EXPECT_EQ(LastMarkedNode, 0);
  // A miss with nothing shown: message 0.
  Script("click 1 1");
  PickNodeResults(43);
  EXPECT_EQ(Top(), "Done. Nothing is defined. Done. Success.");
}

TEST_F(NodePickingTest, ResultLinesOfEveryKind) {
  const std::string len = Unit(UnitSlotLength), force = Unit(UnitSlotForce);
  const std::string node1 = "Node <2> x=10, y=0, z=0 [" + len +
                            "]. (Pick next node or click the right button to finish.)";
  const std::string reaction = "Reaction Force: Fx =111, Fy =121, Fz =131 [" + force +
                               "]; Moment Mx=141, My=151, Mz=161 [" + force + "-" + len + "]";
  const struct {
    int Kind, Code;
    std::vector<std::string> Lines;   // newest first, the end message left out
  } cases[] = {
      {ResultKindDisplacement, 43,
       {node1, "Displacements: Dx=1, Dy=11, Dz=21 [" + len + "]; Rotation: Rx=31, Ry=41, Rz=51",
        reaction}},
      // A dynamic displacement is not a static case: no reaction line.
      {ResultKindDynamic, 43,
       {node1, "Displacements: Dx=1, Dy=11, Dz=21 [" + len + "]; Rotation: Rx=31, Ry=41, Rz=51"}},
      {ResultKindMode, 49, {node1, "          Dx=1, Dy=11, Dz=21"}},
      {ResultKindBuckling, 50, {node1, "          Dx=1, Dy=11, Dz=21"}},
      {ResultKindStress, 44,
       {"Node <2> x =10, y =0, z =0  [" + len + "]. (Pick next node or click the right button to finish.)",
        "Stress:  Sx =31, Sy =41, Sz =51, Txy=61, Tyz=71, Tzx=81, VMs=91 [" + Unit(UnitSlotStress) + "]",
        reaction}},
      {ResultKindThermal, 45,
       {node1,
        "Temp = 1 [" + Unit(UnitSlotTemperature) + "], Heat Flux HFx = 11, HFy = 21, HFz = 31 [" +
            Unit(UnitSlotHeatFlux) + "], P2U/2 = 41",
        "       "}},
      {ResultKindDynamic, 46,
       {"Node <2> x =10, y =0, z =0 [" + len + "]. (Pick next node or click the right button to finish.)",
        "          Dx =1, Dy =11, Dz =21 [" + len + "]",
        "          Vx =31, Vy =41, Vz =51 [" + Unit(UnitSlotVelocity) + "]",
        "          Ax=61,  Ay=71,  Az=81 [" + Unit(UnitSlotAcceleration) + "]"}},
      {ResultKindSeepage, 47,
       {node1, "          Head = 1 [" + len + "], Velocity Vx = 11 Vy = 21  Vz = 31 [" +
                   Unit(UnitSlotVelocity) + "]"}},
      {ResultKindElectric, 48,
       {node1, "          Voltage = 1 [" + Unit(UnitSlotVoltage) + "], Current X = 11 Y = 21  Z = 31"}},
      // Codes outside 43..50 mark the node and print nothing.
      {ResultKindDisplacement, 42, {}},
      {ResultKindDisplacement, 51, {}},
  };
  PlateWithResult();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    ResultKind = c.Kind;
    ResultComponent = c.Code;
    ResetMessageList();
    ClickNode(1);
    RightClick();
    EXPECT_EQ(PickNodeResults(c.Code), 0);
    std::vector<std::string> expected = {"Done. Success."};
    expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
    EXPECT_EQ(Lines(), expected);
  }
}

TEST_F(NodePickingTest, DeformedPictureShowsUndeformedCoordinates) {
  PlateWithResult();
  for (int n = 0; n < NodeCount; ++n)
    for (int k = 0; k < 3; ++k) ResultArrays[k][n] = k == 1 ? 0.5f : 0.0f;
  DeformMode = 1;   // the adjusted shape: scaled to a fifteenth of the model
  ASSERT_EQ(ShowDeformed(), 1);
  ASSERT_GT(NodeTable[4].Y, 10.5f);
  ClickNode(4);
  RightClick();
  PickNodeResults(43);
  EXPECT_EQ(MessageListLine(1), "Node <5> x=10, y=10, z=0 [" + Unit(UnitSlotLength) +
                                    "]. (Pick next node or click the right button to finish.)");
  // A field result's node line gives the node table as it stands.
  ResultKind = ResultKindThermal;
  ResetMessageList();
  ClickNode(4);
  RightClick();
  PickNodeResults(45);
  char line[200];
  std::snprintf(line, sizeof line, "Node <5> x=10, y=%g, z=0 [%s]. (Pick next node or click the right button to finish.)",
                static_cast<double>(NodeTable[4].Y), UnitSlotWord(UnitSlotLength));
  EXPECT_EQ(MessageListLine(1), std::string(line));
  ReloadNodes();
  DeformMode = 0;
}

TEST_F(NodePickingTest, SurfaceNodesOnlyAndACorruptListEndsLikeAMiss) {
  PlateWithResult();
  // The surface lists nodes 0, 1 and 2 (its bottom row).
  int32_t list = 0;
  ASSERT_EQ(ReserveListPoolWords(&list, 3), 1);
  for (int k = 0; k < 3; ++k) ListPoolWords(list)[k] = k;
  SurfaceTable[0].NodeList = list;
  SurfaceTable[0].NodeCount = 3;
  ClickNode(1);
  ClickNode(4);   // not on the surface: ends the loop
  EXPECT_EQ(PickSurfaceNodeResults(43, 0), 0);
  EXPECT_EQ(Top(), "Done. Success.");
  EXPECT_EQ(LastMarkedNode, 2);
  EXPECT_EQ(DeformMode, 0);
  // A list entry outside the node table ends the search before anything is drawn or written.
  ListPoolWords(list)[0] = NodeCount + 5;
  ResetMessageList();
  const raster::Image before = Picture();
  ClickNode(1);
  EXPECT_EQ(PickSurfaceNodeResults(43, 0), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Done. Nothing is defined. Done. Success."});
  EXPECT_TRUE(SamePixels(before, Picture()));
  // A surface outside the table holds no node.
  ClickNode(1);
  EXPECT_EQ(PickSurfaceNodeResults(43, SurfaceCount + 3), 0);
  EXPECT_EQ(Top(), "Done. Nothing is defined. Done. Success.");
}

TEST_F(NodePickingTest, MarkersAreForgottenWhereThePictureNoLongerHoldsThem) {
  PlateWithResult();
  CaptureToBackBuffer();
  const raster::Image plain = Picture();
  ASSERT_EQ(MarkPickedNode(4, 0), 1);
  EXPECT_EQ(LastMarkedNode, 5);
  // Cleared and redrawn: the next marker does not draw the old one back.
  ClearGraphicsWindow(CurrentWindowIndex);
  const raster::Image cleared = Picture();
  MarkPickedNode(4, 0);
  MarkPickedNode(4, 1);
  EXPECT_TRUE(SamePixels(cleared, Picture()));
  // A node the table no longer holds is not drawn, and an index outside the table moves nothing.
  MarkPickedNode(8, 0);
  NodeCount = 5;
  const raster::Image shrunk = Picture();
  EXPECT_EQ(MarkPickedNode(20, 0), 1);
  EXPECT_EQ(LastMarkedNode, 9);
  MarkPickedNode(0, 1);
  EXPECT_TRUE(SamePixels(shrunk, Picture()));
  EXPECT_EQ(LastMarkedNode, 0);
  // Key points alike.
  MarkPickedKeyPoint(1, 0);
  EXPECT_EQ(LastMarkedKeyPoint, 2);
  EXPECT_FALSE(SamePixels(shrunk, Picture()));
  MarkPickedKeyPoint(0, 1);
  EXPECT_TRUE(SamePixels(shrunk, Picture()));
  (void)plain;
}

TEST_F(NodePickingTest, EchoLines) {
  Kp(1.5, -2, 3);
  Node(4, 5.25, -6);
  ResetMessageList();
  EXPECT_EQ(KeyPointEcho(0), 1);
  EXPECT_EQ(NodeEcho(0), 1);
  EXPECT_EQ(NodeEcho(7), 1);    // outside the table: nothing
  EXPECT_EQ(KeyPointEcho(-1), 1);
  const std::string len = UnitSlotWord(UnitSlotLength);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Node <1> x=4, y=5.25, z=-6 [" + len +
                             "]. (Pick next node or click the right button to finish.)",
                         "Keypoint <1> x=1.5, y=-2,  z=3 [" + len +
                             "]. (Pick next point or click the right button to finish.)"}));
  // The information writers end with them through the graphics services.
  ResetMessageList();
  EntityInfo(1, 0);
  EXPECT_EQ(Top().rfind("Keypoint <1>", 0), 0u);
  EntityInfo(6, 0);
  EXPECT_EQ(Top().rfind("Node <1>", 0), 0u);
}

TEST_F(NodePickingTest, PickedVolumeIsTheFirstThatListsTheSurface) {
  ASSERT_NE(VolumeTable, nullptr);
  // Volume 1 lists surfaces 4 and 5, volume 2 surfaces 5 and 6.
  const int lists[2][2] = {{4, 5}, {5, 6}};
  for (int v = 0; v < 2; ++v) {
    VolumeTable[v] = VolumeRecord{};
    VolumeTable[v].SurfaceCount = 2;
    VolumeTable[v].Surfaces[0] = lists[v][0];
    VolumeTable[v].Surfaces[1] = lists[v][1];
  }
  VolumeCount = 2;
  ResetMessageList();
  EXPECT_EQ(ShowPickedVolume(9), 0);   // no volume lists it: nothing shown
  EXPECT_EQ(ShowPickedVolume(-1), 0);
  EXPECT_EQ(MessageListCount(), 0);
  EXPECT_EQ(LastPickedVolume, -1);
  EXPECT_EQ(ShowPickedVolume(5), 1);
  EXPECT_EQ(Top(), "The volume 1 is picked.");
  EXPECT_EQ(ShowPickedVolume(6), 1);
  EXPECT_EQ(Top(), "The volume 2 is picked.");
  EXPECT_EQ(LastPickedVolume, 1);
  // Remembered across loops; a shrunk table is not drawn from.
  VolumeCount = 1;
  EXPECT_EQ(ShowPickedVolume(4), 1);
  EXPECT_EQ(LastPickedVolume, 0);
  VolumeCount = 0;
}

}  // namespace
}  // namespace plottest
