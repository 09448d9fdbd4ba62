// Boundary-condition and load symbols in the headless raster: constraint wedges and their
// size, axes that point at the viewer, force arrows by sign, kinds without a symbol, field
// symbols, pressures on shared edges and faces, coordinate-varying loads, the faces of solids
// on a surface, the rebuilt and imported models' tables, and the no-mesh refusal.
#include <array>
#include <cmath>
#include <cstring>

#include "analysis/InputBc.h"
#include "mesh_fixture.h"
#include "properties/BcServices.h"

namespace graphicstest {
namespace {

class DrawBcTest : public MeshViewTest {
 protected:
  void TearDown() override {
    LoadSymbolSize = 18.0f;
    QelLoadTable = nullptr;
    QelLoadCount = 0;
    NeutralConstraintTable = nullptr;
    NeutralConstraintCount = 0;
    NeutralLoadTable = nullptr;
    NeutralLoadCount = 0;
    MeshViewTest::TearDown();
  }
  // Two quadrilaterals side by side: x 0..10 and 10..20, y 0..10.
  void TwoQuads() {
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}}) Node(x, y);
    Element(ElementTypeQuad4, {0, 1, 4, 3});
    Element(ElementTypeQuad4, {1, 2, 5, 4});
  }
  static int Kind(int k) { return BcLoadColourTable[k]; }
};

TEST_F(DrawBcTest, ConstraintWedgesFollowTheAxisAndTheSymbolSize) {
  const int n = Node(10, 10);
  const int x = Bc(BcKindConstraint, BcEntityNode, n, DofX);
  EXPECT_EQ(DrawBcLoad(x, 0), 1);
  EXPECT_EQ(BcLoadTable[x].Shown, 1);
  EXPECT_EQ(ViewContentMode, 2);
  const auto small = Box(Picture(), Kind(1));
  ASSERT_GE(small[0], 0);
  int p[2];
  Px(10, 10, p);
  // The wedge opens from the node along +x (the screen's right), 18 pixels deep.
  EXPECT_EQ(small[0], p[0]);
  EXPECT_NEAR(small[2] - small[0], 18 * 0.94, 1.5);
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));

  // "Larger  BC Symbol" from the View menu (as a user picks it) doubles it.
  ClearGraphicsWindow(0);
  ASSERT_EQ(ui::AddScriptLine("menu 40063"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(LoadSymbolSize, 36.0f);
  DrawBcLoad(x, 0);
  const auto large = Box(Picture(), Kind(1));
  EXPECT_NEAR(large[2] - large[0], 2 * (small[2] - small[0]), 2);
  EXPECT_NEAR(large[3] - large[1], 2 * (small[3] - small[1]), 2);
}

TEST_F(DrawBcTest, AnAxisPointingAtTheViewerDrawsNothingForThatDof) {
  const int n = Node(10, 10);
  const raster::Image empty = Picture();
  const int z = Bc(BcKindConstraint, BcEntityNode, n, DofZ | DofRotZ);
  EXPECT_EQ(DrawBcLoad(z, 0), 1);
  EXPECT_EQ(BcLoadTable[z].Shown, 1);
  EXPECT_TRUE(SamePixels(Picture(), empty));
  // Rotations about y are a filled triangle pointing up the screen.
  const int ry = Bc(BcKindConstraint, BcEntityNode, n, DofRotY);
  DrawBcLoad(ry, 0);
  const auto b = Box(Picture(), Kind(1));
  int p[2];
  Px(10, 10, p);
  EXPECT_NEAR(b[3], p[1], 2);   // the filler leaves the bottom row to the next polygon
  EXPECT_NEAR(p[1] - b[1], 9 * 0.94, 1.5);
}

TEST_F(DrawBcTest, ForceArrowsKeepTheirLengthAndTurnWithTheSign) {
  const int n = Node(10, 10);
  int p[2];
  Px(10, 10, p);
  std::array<int, 4> boxes[2];
  int headNearNode[2];
  const float values[2] = {-5.0f, 1000.0f};
  for (int k = 0; k < 2; ++k) {
    ClearGraphicsWindow(0);
    const int r = Bc(BcKindForce, BcEntityNode, n, DofX, values[k]);
    DrawBcLoad(r, 0);
    boxes[k] = Box(Picture(), Kind(4));
    // A barb leaves the shaft a few pixels off the axis near the head.
    headNearNode[k] = At(p[0] + 3, p[1] - 2) == Kind(4) || At(p[0] + 3, p[1] + 2) == Kind(4);
  }
  // Both shafts run from the node 18 pixels along +x (a line leaves its end pixel to the
  // next stroke, so the shaft without a head there is a pixel shorter).
  for (const auto& b : boxes) {
    EXPECT_EQ(b[0], p[0]);
    EXPECT_NEAR(b[2], p[0] + 18, 1);
  }
  EXPECT_TRUE(headNearNode[0]);    // -5: the arrow points into the node
  EXPECT_FALSE(headNearNode[1]);   // +1000: the head at the far end
}

TEST_F(DrawBcTest, KindsWithoutASymbolAreMarkedShownOnly) {
  TwoQuads();
  const raster::Image empty = Picture();
  std::vector<int> kinds = {7, 8};
  for (int k = 24; k <= 38; ++k) kinds.push_back(k);
  for (int k : kinds) {
    const int r = Bc(k, BcEntityWholePart, 0, DofAll);
    EXPECT_EQ(DrawBcLoad(r, 0), 1) << k;
    EXPECT_EQ(BcLoadTable[r].Shown, 1) << k;
    EXPECT_TRUE(SamePixels(Picture(), empty)) << k;
  }
}

TEST_F(DrawBcTest, FieldKindsDrawTheirShapesAtEveryNode) {
  const int n = Node(10, 10);
  int p[2];
  Px(10, 10, p);
  struct Case {
    int Kind;
    int Top, Bottom;   // rows of the shape's extent from the node's row
  };
  // L = 18: squares and circles 0.2 L about the node; triangles from 0.4 L above to 0.2 L
  // below it, diamonds 0.4 L above and below.
  const Case cases[] = {{BcKindThermalTemperature, -4, 3}, {BcKindVoltage, -4, 3},
                        {BcKindConvection, -3, 3},         {BcKindCurrent, -3, 3},
                        {BcKindRadiation, -7, 3},          {BcKindNodalFlow, -7, 3},
                        {BcKindHeatGeneration, -7, 7},     {BcKindCurrentGeneration, -7, 7}};
  for (const Case& c : cases) {
    ClearGraphicsWindow(0);
    const int r = Bc(c.Kind, BcEntityNode, n, 0);
    DrawBcLoad(r, 0);
    const auto b = Box(Picture(), Kind(c.Kind));
    EXPECT_NEAR(b[1] - p[1], c.Top, 1) << c.Kind;
    EXPECT_NEAR(b[3] - p[1], c.Bottom, 1) << c.Kind;
    EXPECT_NEAR((b[0] + b[2]) / 2.0, p[0], 1) << c.Kind;
    EXPECT_EQ(At(p[0], p[1]), ColourWhite) << c.Kind;
  }
  // A corrupt colour table entry is bounded before it reaches the device.
  BcLoadColourTable[BcKindVoltage] = 4000;
  ClearGraphicsWindow(0);
  DrawBcLoad(Bc(BcKindVoltage, BcEntityNode, n, 0), 0);
  EXPECT_EQ(Box(Picture(), 255)[0], p[0] - 4);
}

TEST_F(DrawBcTest, WithoutNodesMessage76AndNothingDrawn) {
  const int r = Bc(BcKindConstraint, BcEntityNode, 0, DofX);
  EXPECT_EQ(DrawBcLoad(r, 0), 0);
  EXPECT_EQ(BcLoadTable[r].Shown, 0);
  EXPECT_STREQ(MessageListLine(0), "BC/Load is not drawn, because there are no mesh.");
  InitialConditionTable[0] = InitialConditionRecord{};
  InitialConditionTable[0].Kind = InitialKindTemperature;
  InitialConditionCount = 1;
  ResetMessageList();
  EXPECT_EQ(DrawInitialCondition(0), 0);
  EXPECT_STREQ(MessageListLine(0), "BC/Load is not drawn, because there are no mesh.");
  // Out-of-range records are refused whatever the model holds.
  Node(0, 0);
  EXPECT_EQ(DrawBcLoad(BcLoadCount, 0), 0);
  EXPECT_EQ(DrawBcLoad(-1, 0), 0);
  EXPECT_EQ(DrawInitialCondition(7), 0);
}

TEST_F(DrawBcTest, ACommandDrawsItsRecordAtOnce) {
  for (int i = 0; i < 3; ++i) Node(10 * i, 0);
  ASSERT_EQ(RunCommand("CNST,6,1,1,0,0"), 1);
  ASSERT_EQ(BcLoadCount, 1);
  EXPECT_EQ(BcLoadTable[0].Shown, 1);
  int p[2];
  Px(10, 0, p);
  const auto b = Box(Picture(), Kind(1));
  EXPECT_EQ(b[0], p[0]);
  ASSERT_EQ(RunCommand("DINITIAL,6,2,1,0,0"), 1);
  EXPECT_EQ(InitialConditionTable[0].Shown, 1);
  EXPECT_GT(Count(Picture(), ColourGreen), 0);
}

TEST_F(DrawBcTest, InitialConditionsPickTheirDofAndColour) {
  const int n = Node(10, 10);
  InitialConditionRecord& ic = InitialConditionTable[InitialConditionCount++];
  ic = InitialConditionRecord{};
  ic.Kind = InitialKindAcceleration;
  ic.EntityType = BcEntityNode;
  ic.EntityIndex = n;
  const raster::Image empty = Picture();
  EXPECT_EQ(DrawInitialCondition(0), 1);   // all zero: nothing
  EXPECT_EQ(ic.Shown, 1);
  EXPECT_TRUE(SamePixels(Picture(), empty));
  ic.Acceleration[0] = -2.0f;
  DrawInitialCondition(0);
  const auto b = Box(Picture(), ColourBlue);
  int p[2];
  Px(10, 10, p);
  EXPECT_EQ(b[0], p[0]);
  EXPECT_NEAR(b[2], p[0] + 18, 1);
  EXPECT_NE(At(p[0] + 3, p[1] - 2) == ColourBlue || At(p[0] + 3, p[1] + 2) == ColourBlue, 0)
      << "-2: the head at the node";
  ClearGraphicsWindow(0);
  ic.Kind = InitialKindVelocity;
  ic.Velocity[1] = 3.0f;   // y: a filled rotation triangle of DOF 5 (y mod 3 = 1, up)
  DrawInitialCondition(0);
  EXPECT_GT(Count(Picture(), ColourGreen), 0);
  ClearGraphicsWindow(0);
  ic.Kind = InitialKindTemperature;
  DrawInitialCondition(0);
  EXPECT_EQ(Box(Picture(), 6)[0], p[0] - 4);
}

TEST_F(DrawBcTest, PressureOnAnEdgeOfTwoMeshedSurfacesAsksAndUsesTheFirst) {
  TwoQuads();
  // Curve 0 is the shared edge x = 10 (nodes 1 and 4), in the loops of both surfaces.
  CurveCount = 1;
  CurveTable[0].Type = CurveTypeLine;
  CurveTable[0].NodeCount = 2;
  CurveTable[0].NodeList = PoolList({1, 4});
  LoopCount = 2;
  for (int s = 0; s < 2; ++s) {
    LoopTable[s].CurveCount = 1;
    LoopTable[s].Curves[0] = 0;
    SurfaceTable[s].LoopCount = 1;
    SurfaceTable[s].Loops[0] = s;
  }
  MeshedSurface(0, {0}, {0, 1, 4, 3});
  MeshedSurface(1, {1}, {1, 2, 5, 4});
  const int r = Bc(BcKindPressure, BcEntityCurve, 0, 0, 5.0f);
  ui::ClearRecord();
  EXPECT_EQ(DrawBcLoad(r, 0), 1);
  EXPECT_GE(ui::FindRecord("box: \"The pressure cannot be defined.\" | \"The edge belongs two surfaces.\""), 0);
  const raster::Image shared = Picture();
  EXPECT_GT(Count(shared, Kind(5)), 0);
  // The same as the edge of the first surface alone (no box then).
  SurfaceTable[1].ElementCount = 0;
  ClearGraphicsWindow(0);
  ui::ClearRecord();
  DrawBcLoad(r, 0);
  EXPECT_LT(ui::FindRecord("box: "), 0);
  EXPECT_TRUE(SamePixels(Picture(), shared));
  // The first element's edge runs from node 1 up to node 4: the arrow stands outside it
  // along edge x normal (+x), its head on the edge midpoint and the bar across its tail.
  const auto b = Box(shared, Kind(5));
  int m[2];
  Px(10, 5, m);
  EXPECT_EQ(b[0], m[0]);
  EXPECT_NEAR(b[2] - m[0], 18, 1);
  EXPECT_NEAR(b[3] - b[1], 2 * 0.2 * 18, 1.5);   // the bar
  // The second surface's element runs the edge the other way: another picture.
  SurfaceTable[0].ElementCount = 0;
  SurfaceTable[1].ElementCount = 1;
  ClearGraphicsWindow(0);
  DrawBcLoad(r, 0);
  EXPECT_FALSE(SamePixels(Picture(), shared));
  SurfaceTable[0].ElementCount = 1;

  // A varying pressure on the same edge names the box without a full stop.
  SurfaceTable[1].ElementCount = 1;
  BcLoadRecord& v = BcLoadTable[Bc(BcKindVaryingPressure, BcEntityCurve, 0, 2, 0.0f)];
  v.Values[0] = v.Values[1] = 2.0f;
  ui::ClearRecord();
  DrawBcLoad(BcLoadCount - 1, 0);
  EXPECT_GE(ui::FindRecord("box: \"The pressure cannot be defined\" | \"The edge belongs two surfaces.\""), 0);
}

TEST_F(DrawBcTest, UniformVaryingPressureDrawsEveryArrowAtFullLength) {
  TwoQuads();
  MeshedSurface(0, {0, 1}, {0, 1, 2, 3, 4, 5});
  const int uniform = Bc(BcKindPressure, BcEntitySurface, 0, 0, 3.0f);
  BcLoadTable[uniform].PressureDirection = 1;   // along global x
  DrawBcLoad(uniform, 0);
  const raster::Image full = Picture();
  EXPECT_GT(Count(full, ColourRed), 0);
  struct Case {
    int Vary;
    float A, B;
    bool Same;
  };
  // Equal end values, or a range of one value (z on a plane at z = 0): every arrow is full.
  for (const Case& c : {Case{1, 3.0f, 3.0f, true}, Case{4, 1.0f, 3.0f, true},
                        Case{1, 1.0f, 3.0f, false}}) {
    ClearGraphicsWindow(0);
    const int r = Bc(BcKindVaryingPressure, BcEntitySurface, 0, c.Vary, 0.0f);
    BcLoadTable[r].PressureDirection = 1;
    BcLoadTable[r].Values[0] = c.A;
    BcLoadTable[r].Values[1] = c.B;
    DrawBcLoad(r, 0);
    EXPECT_EQ(SamePixels(Picture(), full), c.Same) << c.Vary << " " << c.A;
  }
  // Varying along x from 1 to 3: the left element's arrow is shorter than the right's.
  EXPECT_LT(Count(Picture(), ColourRed), Count(full, ColourRed));
}

TEST_F(DrawBcTest, VaryingLoadMeasuresByVariationKind) {
  const int r = Bc(BcKindVaryingPressure, BcEntitySurface, 0, 0);
  BcLoadTable[r].Values[3] = 1, BcLoadTable[r].Values[4] = 2, BcLoadTable[r].Values[5] = 3;
  const float p[3] = {4, 6, 15};   // dx 3, dy 4, dz 12
  struct Case {
    int Kind;
    float Measure;
  };
  const Case cases[] = {{1, 3.0f}, {2, 4.0f}, {3, 5.0f}, {4, 12.0f}, {5, std::sqrt(153.0f)},
                        {6, std::sqrt(160.0f)}, {7, 13.0f}, {0, -7.0f}, {8, -7.0f}};
  for (const Case& c : cases) {
    BcLoadTable[r].DirectionCode = static_cast<uint8_t>(c.Kind);
    float m = -7.0f;   // another kind leaves it as it was
    EXPECT_EQ(VaryingLoadValue(r, p, &m), 1);
    EXPECT_NEAR(m, c.Measure, 1e-5f) << c.Kind;
  }
}

TEST_F(DrawBcTest, SolidFacesOnASurfaceByTheCornersLeftOff) {
  for (int i = 0; i < 8; ++i) Node(i % 2, (i / 2) % 2, i / 4);
  const int tet = Element(ElementTypeTetra, {0, 1, 2, 4});
  // Each corner left off the surface in turn gives the face opposite it.
  struct Case {
    std::initializer_list<int> Nodes;
    int Face;
  };
  const Case cases[] = {{{1, 2, 4}, 3}, {{0, 2, 4}, 2}, {{0, 1, 4}, 1}, {{0, 1, 2}, 0},
                        {{0, 1, 2, 4}, 0}};
  int s = 0;
  for (const Case& c : cases) {
    MeshedSurface(s, {tet}, c.Nodes);
    int face = -1;
    EXPECT_EQ(TetFaceOnSurface(&face, s, tet), 1);
    EXPECT_EQ(face, c.Face) << s;
    ++s;
  }
  // Its corners are exactly the table's face nodes.
  int face = -1;
  TetFaceOnSurface(&face, 0, tet);
  for (int k = 0; k < 3; ++k) EXPECT_NE(ElementTable[tet].Nodes[TetraFaceTable[face][k]], 0);

  const int hex = Element(ElementTypeBrick, {0, 1, 3, 2, 4, 5, 7, 6});
  MeshedSurface(s, {hex}, {4, 5, 7, 6});
  face = -1;
  EXPECT_EQ(HexFaceOnSurface(&face, s, hex), 0);
  EXPECT_EQ(face, 1);   // (4, 5, 6, 7)
  MeshedSurface(s + 1, {hex}, {0, 1, 4});
  face = -1;
  HexFaceOnSurface(&face, s + 1, hex);
  EXPECT_EQ(face, -1);   // no face: left as it was
  // The surface pressure on the solid draws one arrow on that face.
  const int r = Bc(BcKindPressure, BcEntitySurface, s, 0, 1.0f);
  ClearGraphicsWindow(0);
  const raster::Image empty = Picture();
  DrawBcLoad(r, 0);   // the face normal is z, at the viewer: nothing to see in this view
  EXPECT_TRUE(SamePixels(Picture(), empty));
  EXPECT_EQ(BcLoadTable[r].Shown, 1);
}

TEST_F(DrawBcTest, LoadCaseLoadsLeaveTheShownFlags) {
  const int n = Node(10, 10);
  const int f = Bc(BcKindForce, BcEntityNode, n, DofY, 2.0f);
  const int other = Bc(BcKindConstraint, BcEntityNode, n, DofX);
  BcLoadTable[other].LoadCase = 1;
  const int later = Bc(BcKindForce, BcEntityNode, n, DofX, 2.0f);
  BcLoadTable[later].LoadCase = 2;
  EXPECT_EQ(DrawLoadCaseLoads(1), 1);
  EXPECT_EQ(BcLoadTable[f].Shown, 0);
  EXPECT_GT(Count(Picture(), Kind(4)), 0);
  EXPECT_EQ(Count(Picture(), Kind(1)), 0);   // a constraint is not a load
  int p[2];
  Px(10, 10, p);
  EXPECT_EQ(At(p[0] + 10, p[1]), ColourWhite);   // case 2 is not drawn
  EXPECT_EQ(At(p[0], p[1] - 10), Kind(4));
}

TEST_F(DrawBcTest, RebuiltAndImportedModelsDrawFromTheirOwnTables) {
  TwoQuads();
  QelLoadRecord q[3] = {};
  q[0].Kind = BcKindConstraint;
  q[0].NodeIndex = 1;
  std::memcpy(q[0].DofCode, "100000", 6);
  q[1].Kind = BcKindForce;
  q[1].NodeIndex = 2;
  q[1].Values[1] = -4.0f;
  q[2].Kind = BcKindDisplacement;   // its own DOF characters, nothing of the BC table
  q[2].NodeIndex = 3;
  std::memcpy(q[2].DofCode, "010000", 6);
  QelLoadTable = q;
  QelLoadCount = 3;
  for (int r = 0; r < 3; ++r) EXPECT_EQ(DrawBcLoad2(r, 0), 1);
  EXPECT_EQ(DrawBcLoad2(3, 0), 1);   // past the table: nothing
  int p[2];
  Px(10, 0, p);
  EXPECT_EQ(Box(Picture(), Kind(1))[0], p[0]);
  EXPECT_GT(Count(Picture(), Kind(4)), 0);
  EXPECT_GT(Count(Picture(), Kind(3)), 0);

  ClearGraphicsWindow(0);
  NeutralConstraintRecord c[6] = {};
  for (auto& r : c) std::memcpy(r.Dofs, "000000", 6);
  std::memcpy(c[5].Dofs, "110000", 6);
  NeutralConstraintTable = c;
  NeutralConstraintCount = 6;
  EXPECT_EQ(DrawNodeConstraints(), 1);
  Px(20, 10, p);
  const auto b = Box(Picture(), Kind(1));
  EXPECT_NEAR(b[2], p[0] + 18 * 0.94, 1.5);   // x: the wedge to the right of node 5
  EXPECT_NEAR(b[1], p[1] - 18 * 0.94, 1.5);   // y: the wedge above it
  ClearGraphicsWindow(0);
  NeutralLoadRecord l[3] = {};
  l[0].Target = 1, l[0].Kind = 1, l[0].Components[0] = 3.0;
  l[1].Target = 2, l[1].Kind = 44, l[1].Face = 0;
  l[2].Target = 999, l[2].Kind = 42;   // no such element: left out
  NeutralLoadTable = l;
  NeutralLoadCount = 3;
  EXPECT_EQ(DrawImportedBcLoads(), 1);
  EXPECT_GT(Count(Picture(), Kind(4)), 0);
  EXPECT_GT(Count(Picture(), Kind(12)), 0);
}

}  // namespace
}  // namespace graphicstest
