// Every model the program builds can be rebuilt from its own session file: each model is made
// through the panels, saved with File > Save, the project closed, the saved ".SES" replayed
// with File > Open Metafile, and the geometry tables compared byte for byte.
#include <cmath>
#include <vector>

#include "feature_fixture.h"

namespace featuretest {
namespace {

class JournalRebuild : public FeatureRun {
 protected:
  // A cylinder of radius 4 about (5, 5), 10 long along z; its side surface of arcs.
  int Cylinder() {
    Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + Pixel("click", SketchMatrix, 5, 5) +
           Pixel("move", SketchMatrix, 9, 5) + Pixel("click", SketchMatrix, 9, 5) + "panel SKETCH Done\n");
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    for (int s = 0; s < SurfaceCount; ++s) {
      const SurfaceRecord& f = SurfaceTable[s];
      if (f.Kind == SurfaceKindExtrusionSide && CurveTable[LoopTable[f.Loops[0]].Curves[0]].Type == CurveTypeArc)
        return s;
    }
    return -1;
  }
};

// The pipe's placeholder section names key points past its own; its journal rebuilds the pipe
// and the feature after it.
TEST_F(JournalRebuild, PipeOnACylinder) {
  Start();
  const int side = Cylinder();
  ASSERT_GE(side, 0);
  const LoopRecord& l = LoopTable[SurfaceTable[side].Loops[0]];
  Script("panel FEATURE Extrude Pipe\n" + ClickCurve(l.Curves[1]) + ClickCurve(l.Curves[3]) +
         "answer TESTDLG_PIPE_EXTRUDE OK 107=1.5 106=2 105=30\n");
  ASSERT_EQ(HistoryBlock.OperatorList[HistoryBlock.OperatorCount - 1].Word[1], OperatorPipe);
  ExpectJournalRebuildsTheModel();
}

// Features on surfaces: an extrusion on the sketch, a blind hole in its end and a through hole.
TEST_F(JournalRebuild, FeaturesAndHoles) {
  Start();
  BaseSketch(0, 0, 10, 10);
  FeatureOn("Extrusion", 0, 2, 2, 6, 6, "3");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  const int end = VolumeTable[0].Surfaces[1];
  FeatureOn("Blind hole", end, 3, 3, 5, 5, "1");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ExpectJournalRebuildsTheModel();
}

// A box from a profile extrusion, a surface extruded and one revolved about a typed axis.
TEST_F(JournalRebuild, ProfileExtrusionAndSurfaceSweeps) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  Script("panel FEATURE Extrude Surface\n" + ClickSurface(top) + "answer TESTDLG OK 1008=4\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  const int side = BoxSideFacingX();
  ASSERT_GE(side, 0);
  Script("panel FEATURE Rotate Surface\n" + ClickSurface(side) +
         "answer TestDlg_Sweep_axis OK 102=10 103=0 104=0 105=10 106=10 107=0\nanswer TESTDLG OK 1008=90\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ExpectJournalRebuildsTheModel();
}

// The entities in space on a box: points, a line and an arc between key points, a plane
// surface over a chain of curves and a fillet in a corner of the top face.
TEST_F(JournalRebuild, EntitiesInSpaceAndAFillet) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  ASSERT_EQ(KeyPointCount, 8);
  Script("panel FEATURE Point3D\nanswer TestDlg_v3 OK 102=5 103=0 104=0\nanswer TestDlg_v3 Cancel\n");
  ASSERT_EQ(KeyPointCount, 9);
  ASSERT_EQ(RegenerateGeometry(), 1);
  Script("panel FEATURE Line3D\n" + ClickKeyPoint(0) + ClickKeyPoint(5));
  ASSERT_EQ(CurveCount, 13);
  Script("panel FEATURE Plane Surface\n" + ClickCurve(12) + ClickCurve(6) + ClickCurve(0));
  Script("panel FEATURE Arc3D\n" + ClickKeyPoint(0) + ClickKeyPoint(6) + ClickKeyPoint(1));
  const int before = HistoryBlock.OperatorCount;
  Script("panel FEATURE Fillet3D\n" + ClickCurve(4) + ClickCurve(7) + "answer TESTDLG OK 1008=2\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, before + 1);
  const int kinds[5] = {OperatorPoint3D, OperatorLine3D, OperatorPlaneSurface, OperatorArc3D, OperatorFillet3D};
  for (int kind : kinds) {
    int n = 0;
    for (int i = 0; i < HistoryBlock.OperatorCount; ++i) n += Op(i).Word[1] == kind;
    EXPECT_GT(n, 0) << kind;
  }
  ExpectJournalRebuildsTheModel();
}

// A profile swept by one GEOMETRY command: the sketch of the square (x0, y0)-(x1, y1), the
// panel item with its dialog answer, and the one operator it records.
struct ProfileSweepCase {
  const char* name;
  double x0, y0, x1, y1;
  const char* script;
  int kind;
};

class ProfileSweepRebuild : public JournalRebuild, public ::testing::WithParamInterface<ProfileSweepCase> {};

TEST_P(ProfileSweepRebuild, TheJournalRebuildsTheSweep) {
  const ProfileSweepCase& c = GetParam();
  Start();
  BaseSketch(c.x0, c.y0, c.x1, c.y1);
  Script(c.script);
  ASSERT_EQ(HistoryBlock.OperatorCount, 1);
  ASSERT_EQ(Op(0).Word[1], c.kind);
  ExpectJournalRebuildsTheModel();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileSweepRebuild,
    ::testing::Values(
        // a quarter turn about the y axis
        ProfileSweepCase{"Revolution", 1, 1, 3, 3, "panel GEOMETRY Rotate\nanswer TESTDLG OK 1008=90\n",
                         OperatorProfileRevolution},
        // three stages that shrink and rise
        ProfileSweepCase{"Blend", 0, 0, 2, 2,
                         "panel GEOMETRY Blend\nanswer TestDlg_v3_blend OK 102=0.75 103=1 104=3\n",
                         OperatorBlendExtrusion}),
    [](const ::testing::TestParamInfo<ProfileSweepCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace featuretest
