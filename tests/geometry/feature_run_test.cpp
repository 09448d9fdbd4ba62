// Features on picked surfaces in the program started in this process: the FEATURE items clicked
// on their panels, and the replays of extrusions, rotations and holes on sections sketched on a
// surface, rebuilt at every regeneration.
#include <cmath>

#include "feature_fixture.h"

namespace featuretest {
namespace {

// The first extrusion on a plain sketch appends the base operator before it picks; an
// extrusion's block stands on the side the picked surface faces, its profile turned to face
// the same way; a second extrusion appends one operator.
TEST_F(FeatureRun, ExtrusionOnASketchThenOnItsTop) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel FEATURE Extrusion\nclick 1 1 right\n");
  EXPECT_TRUE(Printed("No Profile Surface."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 1);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(FeatureModeFlag, 1);
  ASSERT_EQ(SurfaceCount, 1);
  float n0[3];
  SurfaceNormal(0, n0);
  SketchedSection(0, 0, 1, 2, 2, 6, 6);
  AddFeature(OperatorExtrusion, 0, 3.0f);
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  ASSERT_EQ(VolumeCount, 1);
  EXPECT_EQ(VolumeTable[0].Kind, VolumeKindExtruded11);
  ASSERT_EQ(FeatureCount, 1);
  EXPECT_EQ(FeatureTable[0].Kind, OperatorExtrusion);
  EXPECT_EQ(FeatureTable[0].PickedSurface, 0);
  EXPECT_EQ(FeatureTable[0].FirstSurface, 1);   // the surfaces the model had before
  EXPECT_EQ(FeatureTable[0].FurtherSurfaceCount, SurfaceCount - 2);
  EXPECT_EQ(FeatureTable[0].FurtherSurfaces[0], 2);
  EXPECT_EQ(FeatureTable[0].Volume, 0);
  // The profile (the feature's first surface) is marked deleted; the end surface faces the way
  // of the picked surface, 3 from it.
  EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusDeleted);
  const int end = VolumeTable[0].Surfaces[1];
  float ne[3];
  SurfaceNormal(end, ne);
  EXPECT_GT(ne[0] * n0[0] + ne[1] * n0[1] + ne[2] * n0[2], 0.99f);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(n0[2] > 0 ? hi : -lo, 3.0f, 1e-4);
  EXPECT_NEAR(n0[2] > 0 ? lo : -hi, 0.0f, 1e-4);
  EXPECT_EQ(DrawFeatureArrow(end), 1);
  EXPECT_EQ(ShowFeatures(), 1);

  // The second extrusion, on the block's end surface: one operator more, 2 further out.
  SketchedSection(end, 0, 1, 3, 3, 5, 5);
  AddFeature(OperatorExtrusion, end, 2.0f);
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(VolumeCount, 2);
  EXPECT_EQ(FeatureCount, 2);
  ZRange(&lo, &hi);
  EXPECT_NEAR(n0[2] > 0 ? hi : -lo, 5.0f, 1e-4);
}

// A feature follows its surface: the block on a box's top moves up with the top when the box
// is made taller, and a blind hole cuts into the face it stands on.
TEST_F(FeatureRun, FeaturesFollowTheirSurfaceAndHolesGoIn) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  AddFeature(OperatorExtrusion, top, 3.0f);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 13.0f, 1e-4);
  SketchedSection(top, 0, 1, 6, 6, 8, 8);
  AddFeature(OperatorBlindHole, top, 4.0f);
  ASSERT_EQ(VolumeCount, 3);
  EXPECT_EQ(VolumeTable[2].Kind, VolumeKindExtruded13);
  // The hole's key points lie between 6 and 10: inside the box.
  float holeLo = 1e30f;
  for (int k = 0; k < KeyPointCount; ++k)
    if (InHole(k))
      holeLo = std::fmin(holeLo, KeyPointTable[k].Z);
  EXPECT_NEAR(holeLo, 6.0f, 1e-4);
  // Its bottom faces out of the hole's solid, that is up into the hole.
  const int holeEnd = VolumeTable[2].Surfaces[1];
  float n[3];
  SurfaceNormal(holeEnd, n);
  EXPECT_GT(n[2], 0.99f);
  EXPECT_EQ(DrawHoleArrow(holeEnd), 1);

  // A taller box: both features are rebuilt on the top as it stands now.
  SetOperatorFloat(HistoryBlock.OperatorList[0], 6, 20.0f);
  ASSERT_EQ(RegenerateGeometry(), 1);
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 23.0f, 1e-3);
  holeLo = 1e30f;
  for (int k = 0; k < KeyPointCount; ++k)
    if (InHole(k))
      holeLo = std::fmin(holeLo, KeyPointTable[k].Z);
  EXPECT_NEAR(holeLo, 16.0f, 1e-3);
}

// A blind hole of depth 0 regenerates and leaves no surface of its own; a through hole takes its
// length from its two surfaces at every regeneration while its operator keeps 0.
TEST_F(FeatureRun, ZeroDepthBlindHoleAndThroughHoleLength) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const int before = SurfaceCount;
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  AddFeature(OperatorBlindHole, top, 0.0f);
  ASSERT_GT(SurfaceCount, before);
  for (int f = before; f < SurfaceCount; ++f) EXPECT_EQ(SurfaceTable[f].Status, SurfaceStatusDeleted) << f;

  SketchedSection(top, 0, 1, 6, 6, 8, 8);
  AddFeature(OperatorThroughHole, top, 0.0f, bottom);
  const int h = HistoryBlock.OperatorCount - 1;
  EXPECT_EQ(OperatorFloat(Op(h), 6), 0.0f);
  ASSERT_GE(VolumeCount, 2);
  const VolumeRecord& v = VolumeTable[VolumeCount - 1];
  EXPECT_EQ(v.Kind, VolumeKindNotBrick14);
  EXPECT_EQ(v.SecondSurface, bottom);
  EXPECT_NEAR(v.SweepValue, 10.0f, 1e-4);
  const FeatureRecord& f = FeatureTable[FeatureCount - 1];
  EXPECT_EQ(f.Kind, OperatorThroughHole);
  EXPECT_EQ(f.FirstSurfacePlusOne, f.FirstSurface + 1);
  EXPECT_EQ(f.SecondPickedSurface, bottom);
  EXPECT_EQ(SurfaceTable[f.FirstSurface].Status, SurfaceStatusDeleted);
  EXPECT_EQ(SurfaceTable[f.FirstSurface + 1].Status, SurfaceStatusDeleted);

  SetOperatorFloat(HistoryBlock.OperatorList[0], 6, 20.0f);
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_NEAR(VolumeTable[VolumeCount - 1].SweepValue, 20.0f, 1e-3);
  EXPECT_EQ(OperatorFloat(Op(h), 6), 0.0f);
}

// A profile that no longer closes takes the newest feature back out of the history; the model
// keeps none of the section's records.
TEST_F(FeatureRun, ReplayOfAnOpenProfileUndoesTheFeature) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const int surfaces = SurfaceCount, operators = HistoryBlock.OperatorCount;
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  // One side of the rectangle goes missing.
  HistoryBlock.SectionTable[HistoryBlock.SectionCount - 1].CurveCount = 3;
  AddFeature(OperatorExtrusion, top, 3.0f);
  EXPECT_EQ(HistoryBlock.OperatorCount, operators);
  EXPECT_EQ(SurfaceCount, surfaces);
  EXPECT_EQ(VolumeCount, 1);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

// The whole command as a user gives it: the surface picked by two edges, the profile drawn
// with the SKETCH tools on it, the value typed. A value prompt cancelled after the sketch takes
// the sketched section back; a blind hole on the block's end goes into the block.
TEST_F(FeatureRun, FeatureCommandsThroughThePanels) {
  Start();
  BaseSketch(0, 0, 10, 10);
  FeatureOn("Extrusion", 0, 2, 2, 6, 6, "3");
  EXPECT_TRUE(Printed("The rectangle is done."));
  EXPECT_TRUE(Printed("Extrusion is done. Success."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(Op(1).Word[1], OperatorExtrusion);
  EXPECT_EQ(Op(1).Word[4], 0);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 6), 3.0f);
  EXPECT_EQ(HistoryBlock.SectionCount, 2);
  ASSERT_EQ(VolumeCount, 1);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
  const int end = VolumeTable[0].Surfaces[1];

  FeatureOn("Extrusion", end, 3, 3, 5, 5, nullptr);
  EXPECT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(HistoryBlock.SectionCount, 2);
  EXPECT_EQ(VolumeCount, 1);

  float n[3];
  SurfaceNormal(end, n);
  FeatureOn("Blind hole", end, 3, 3, 5, 5, "1");
  EXPECT_TRUE(Printed("Blind hole id done. Success."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(Op(2).Word[1], OperatorBlindHole);
  ASSERT_EQ(VolumeCount, 2);
  EXPECT_EQ(VolumeTable[1].Kind, VolumeKindExtruded13);
  // The hole's bottom lies 1 inside the block, 2 from the sketch.
  float box[6];
  SurfaceExtents(VolumeTable[1].Surfaces[1], box);
  EXPECT_NEAR(std::fabs(n[2] > 0 ? box[4] : box[5]), 2.0f, 1e-4);
}

// "Trajectory" sketches its profile like "Extrusion" and asks shell or solid before the
// distance; it records type 11 with the choice.
TEST_F(FeatureRun, TrajectoryAsksShellOrSolid) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const std::string pick = ClickSurface(top);
  float m[16];
  SurfaceSketchFrame(top, m);
  Script("panel FEATURE Trajectory\n" + pick + Rectangle(m, 2, 2, 4, 4, 10) + "panel FT_type Solid\n" +
         "answer TESTDLG OK 1008=2\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(1).Word[1], OperatorExtrusion);
  EXPECT_EQ(Op(1).Word[2], 2);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 6), 2.0f);
  EXPECT_EQ(VolumeCount, 2);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 12.0f, 1e-4);
}

// An edge deleted by its operator takes every surface on it, and every volume holding one of
// them is marked; a section left without its operator is taken back, pools included.
TEST_F(FeatureRun, DeletedEdgeMarksItsSurfacesAndVolumes) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  const int edge = LoopTable[SurfaceTable[top].Loops[0]].Curves[0];
  ASSERT_EQ(SnapshotGeometry(), 1);
  KeyPointCount = 0;
  CurveCount = 0;
  ASSERT_EQ(AddSection(), 1);
  ASSERT_EQ(RestoreGeometrySnapshot(), 1);
  OperatorRecord r{};
  r.Word[1] = OperatorDeleteEdge;
  r.Word[2] = edge;
  ASSERT_EQ(AddOperator(r), 1);
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_EQ(CurveTable[edge].State, CurveStateDeleted);
  int marked = 0;
  for (int f = 0; f < SurfaceCount; ++f)
    if (SurfaceHasCurve(edge, f)) {
      EXPECT_EQ(SurfaceTable[f].Status, SurfaceStatusDeleted) << f;
      ++marked;
    }
  EXPECT_EQ(marked, 2);   // the top and one side
  EXPECT_EQ(VolumeTable[0].Flag, 100);

  const int sections = HistoryBlock.SectionCount, keyPoints = SectionKeyPointPoolCount;
  SketchedSection(top, 0, 1, 2, 2, 4, 4);
  ASSERT_EQ(HistoryBlock.SectionCount, sections + 1);
  EXPECT_EQ(DropUnpairedSection(), 1);
  EXPECT_EQ(HistoryBlock.SectionCount, sections);
  EXPECT_EQ(SectionKeyPointPoolCount, keyPoints);
  EXPECT_EQ(DropUnpairedSection(), 0);   // every section has its operator
}

}  // namespace
}  // namespace featuretest
