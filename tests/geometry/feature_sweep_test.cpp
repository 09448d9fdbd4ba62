// Sweeps of picked curves and surfaces, the rotation axis and pipe dialogs, the through hole's
// parallel test, the reference curve and surface, the deletions and Point3D, all reached through
// the panels, the clicks and the dialog answers of the program started in this process.
#include <cmath>

#include "feature_fixture.h"

namespace featuretest {
namespace {

class SweepRun : public FeatureRun {
 protected:
  std::string Journal() const { return e2e::ReadFile(Path("SYS0001.SAS")); }
  // Two unit squares typed with the keyboard commands: the first on the x-y plane, the second
  // beside it, tilted about the x axis by the slope s (z = s y).
  static void TwoSquares(double s) {
    const double xs[8] = {0, 1, 1, 0, 2, 3, 3, 2}, ys[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    char line[96];
    for (int i = 0; i < 8; ++i) {
      std::snprintf(line, sizeof line, "PT,%d,%g,%g,%.9g", i, xs[i], ys[i], i >= 4 ? s * ys[i] : 0.0);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (int i = 0; i < 8; ++i) {
      const int base = i < 4 ? 0 : 4;
      std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, base + (i - base + 1) % 4);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (const char* l : {"BD,0,4,0,1,2,3", "BD,1,4,4,5,6,7", "SF,0,1,0", "SF,1,1,1"}) ASSERT_EQ(RunCommand(l), 1) << l;
    FitStandardView(CurrentWindowIndex, 0);
  }
  static int CountPrinted(const char* text) {
    int n = 0;
    for (int i = 0; i < MessageListCount(); ++i) n += std::strcmp(MessageListLine(i), text) == 0;
    return n;
  }
};

// Two surfaces whose unit normals give 0.99999 are not parallel for a through hole; a pair
// parallel within the single-precision test goes on to the sketch of the hole (which, given up
// here, reports message 246 and appends nothing).
TEST_F(SweepRun, ThroughHoleNeedsParallelSurfaces) {
  Start();
  TwoSquares(std::sqrt(1.0 / (0.99999 * 0.99999) - 1.0));
  float a[3], b[3];
  SurfaceNormal(0, a);
  SurfaceNormal(1, b);
  ASSERT_NEAR(std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]), 0.99999, 2e-7);
  Script("panel FEATURE Through hole\n" + ClickSurface(0) + ClickSurface(1));
  EXPECT_TRUE(Printed("This feature can only apply on the parallel surfaces"));
  EXPECT_TRUE(Printed("The surface 1 is picked for the through hole."));
  EXPECT_EQ(HistoryBlock.OperatorCount, 0);
  EXPECT_EQ(HistoryBlock.SectionCount, 0);
  EXPECT_EQ(FeatureModeFlag, 1);

  ResetMessageList();
  for (int k = 4; k < 8; ++k) KeyPointTable[k].Z = 0.0f;   // now parallel
  Script("panel FEATURE Through hole\n" + ClickSurface(0) + ClickSurface(1));
  EXPECT_FALSE(Printed("This feature can only apply on the parallel surfaces"));
  EXPECT_TRUE(Printed("The surface 2 is picked for the through hole."));
  EXPECT_TRUE(Printed("This is not a surface."));   // the sketch was given up
  EXPECT_EQ(HistoryBlock.OperatorCount, 0);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

// "Rotate Line" records type 36 (its pick asks as for an arc); the axis dialog opens with
// (0, 1, 0) and (0, 0, 0), then with the axis last accepted; a cancelled dialog appends nothing.
TEST_F(SweepRun, RotateLineAndTheRememberedAxis) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel FEATURE Rotate Line\n" + ClickCurve(0) + "answer TestDlg_Sweep_axis OK\nanswer TESTDLG OK 1008=90\n");
  const char* first[6] = {"0.000000", "1.000000", "0.000000", "0.000000", "0.000000", "0.000000"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(DialogFieldTable[2 + i].DefaultText, first[i]) << i;
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(Op(1).Word[1], OperatorLineRevolution);
  EXPECT_EQ(Op(1).Word[2], 1);
  EXPECT_EQ(Op(1).Word[4], 0);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 7), 90.0f);
  const float axis[6] = {0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 16 + i), axis[i]) << i;
  EXPECT_EQ(HistoryBlock.SectionCount, 2);   // the placeholder section pairs with it
  EXPECT_TRUE(Printed("Rotating surface is done. Success."));
  const int surfaces = SurfaceCount;
  EXPECT_GT(surfaces, 1);   // the swept side surface

  Script("panel FEATURE Rotate Line\n" + ClickCurve(1) +
         "answer TestDlg_Sweep_axis OK 102=1 103=2 104=3 105=4 106=5 107=6\nanswer TESTDLG OK 1008=45\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(OperatorFloat(Op(2), 16 + i), i + 1.0f) << i;
  // Each command starts from the model's y axis; the dialog remembers its own.
  EXPECT_EQ(RotationAxisDialogCalls, 2);
  Script("panel FEATURE Rotate Line\n" + ClickCurve(2) + "answer TestDlg_Sweep_axis Cancel\n");
  EXPECT_STREQ(DialogFieldTable[2].DefaultText, "1.000000");
  EXPECT_STREQ(DialogFieldTable[7].DefaultText, "6.000000");
  EXPECT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(HistoryBlock.SectionCount, 3);
}

// The four curve sweeps take an unmeshed curve of their own type only: a meshed one or one of
// the other type is refused with its number before any dialog, and nothing is recorded.
TEST_F(SweepRun, CurveSweepsRefuseAMeshedCurveOrOneOfTheOtherType) {
  const struct {
    const char* Item;
    int Arc;   // takes an arc; else a line
  } sweeps[] = {{"Extrude Line", 0}, {"Rotate Line", 0}, {"Extrude Arc", 1}, {"Rotate Arc", 1}};
  for (const auto& c : sweeps) {
    for (int meshed : {0, 1}) {
      SCOPED_TRACE(std::string(c.Item) + (meshed ? ", meshed" : ", other type"));
      Start();
      // A circle (two arcs) for the line sweeps, a rectangle for the arc sweeps; the meshed
      // case picks a curve of the right type.
      const int circle = c.Arc == meshed;
      if (circle)
        Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + Pixel("click", SketchMatrix, 5, 5) +
               Pixel("move", SketchMatrix, 9, 5) + Pixel("click", SketchMatrix, 9, 5) + "panel SKETCH Done\n");
      else
        BaseSketch(0, 0, 10, 10);
      const int curve = 1;
      ASSERT_EQ(CurveTable[curve].Type, circle ? CurveTypeArc : CurveTypeLine);
      if (meshed) {
        // The base of the features made first (the sweep would rebuild the curves from it),
        // then a mesh on the curve.
        ASSERT_EQ(AddBaseOperatorIfSketch(1), 1);
        CurveTable[curve].NodeCount = 3;
      }
      ResetMessageList();
      ui::ClearRecord();
      const CurveRecord& r = CurveTable[curve];
      const float on[3] = {KeyPointTable[circle ? r.ArcMiddle : r.FirstKeyPoint].X,
                           KeyPointTable[circle ? r.ArcMiddle : r.FirstKeyPoint].Y, 0.0f};
      const std::string click = circle ? Pixel("click", ViewMatrix, on[0], on[1]) : ClickCurve(curve);
      Script(std::string("panel FEATURE ") + c.Item + "\n" + click);
      std::vector<std::string> said;
      for (int i = MessageListCount() - 1; i >= 0; --i) {
        const std::string l = MessageListLine(i);
        if (l.rfind("Please", 0) == 0 || l.rfind("The ", 0) == 0) said.push_back(l);
        if (l.rfind("Curve ", 0) == 0) said.push_back(l.substr(0, l.find(',')));
      }
      const char* refusal = meshed ? "The arc 2 is meshed. Cannot add feature on it."
                                   : (c.Arc ? "The curve 2 is not an arc." : "The curve 2 is not a line.");
      std::vector<std::string> want = {"Please pick a curve"};
      if (!meshed) want.push_back("Curve 2");
      want.push_back(refusal);
      EXPECT_EQ(said, want);
      EXPECT_EQ(ui::FindRecord("dialog:"), -1);
      for (int i = 0; i < HistoryBlock.OperatorCount; ++i) EXPECT_EQ(Op(i).Word[1], OperatorBaseSection);
    }
  }
}

// "Extrude Line" asks the direction and the distance and records them; its replay sweeps the
// line into one surface of kind 1.
TEST_F(SweepRun, ExtrudeLineRecordsItsDirection) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel FEATURE Extrude Line\n" + ClickCurve(0) +
         "answer TestDlg_v3 OK 102=0 103=0 104=2\nanswer TESTDLG OK 1008=5\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(1).Word[1], OperatorLineExtrusion);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 6), 5.0f);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(1), 10), 1.0f);   // normalised
  EXPECT_TRUE(Printed("Extruding line is done. Success."));
  ASSERT_GT(SurfaceCount, 1);
  EXPECT_EQ(SurfaceTable[SurfaceCount - 1].Kind, 1);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 5.0f, 1e-4);
}

// "Extrude Surface" sweeps a picked face in place; "Rotate Surface" turns one about the axis of
// its dialog, which the section keeps where it was typed.
TEST_F(SweepRun, SurfaceSweepsInPlace) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  Script("panel FEATURE Extrude Surface\n" + ClickSurface(top) + "answer TESTDLG OK 1008=4\n");
  EXPECT_TRUE(Printed("Extruding surface is done. Success."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(1).Word[1], OperatorSurfaceExtrusion);
  EXPECT_EQ(Op(1).Word[4], top);
  EXPECT_EQ(HistoryBlock.SectionCount, 2);
  ASSERT_EQ(VolumeCount, 2);
  EXPECT_EQ(VolumeTable[1].Kind, VolumeKindExtruded26);
  float lo, hi;
  ZRange(&lo, &hi);
  EXPECT_NEAR(hi, 14.0f, 1e-4);

  const int side = BoxSideFacingX();
  ASSERT_GE(side, 0);
  Script("panel FEATURE Rotate Surface\n" + ClickSurface(side) +
         "answer TestDlg_Sweep_axis OK 102=10 103=0 104=0 105=10 106=10 107=0\nanswer TESTDLG OK 1008=90\n");
  EXPECT_TRUE(Printed("Rotating surface is done. Success."));
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(Op(2).Word[1], OperatorSurfaceRevolution);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(2), 16), 10.0f);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(2), 20), 10.0f);
  const SectionRecord& r = HistoryBlock.SectionTable[2];
  EXPECT_NEAR(r.AxisStart[0], 10.0f, 1e-4);
  EXPECT_NEAR(r.AxisStart[2], 0.0f, 1e-4);
  EXPECT_NEAR(r.AxisEnd[1], 10.0f, 1e-4);
  ASSERT_EQ(VolumeCount, 3);
  EXPECT_EQ(VolumeTable[2].Kind, VolumeKindRevolved27);
  float xmax = -1e30f;
  for (int k = 0; k < KeyPointCount; ++k)
    if (KeyPointTable[k].NodeLink != NodeLinkConstruction) xmax = std::fmax(xmax, KeyPointTable[k].X);
  EXPECT_NEAR(xmax, 20.0f, 1e-3);
}

// The pipe dialog takes its defaults from the picked surface: half the volume's length, half the
// sweep of its first boundary arc in degrees, distance 1.0 and half the arc's radius.
TEST_F(SweepRun, PipeDialogDefaultsFromTheSurface) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  // The side of a cylinder: its first boundary curve an arc of sweep pi and radius 2.
  const int side = VolumeTable[0].Surfaces[2];
  CurveRecord& a = CurveTable[LoopTable[SurfaceTable[side].Loops[0]].Curves[0]];
  a.Type = CurveTypeArc;
  a.Angle = 3.14159265f;
  a.Radius = 2.0f;
  float h = 0, angle = 0, distance = 0, radius = 0, tilt = 0;
  int volume = -1;
  ui::AddScriptLine("answer TESTDLG_PIPE_EXTRUDE Cancel");
  EXPECT_EQ(PipeExtrusionDialog(side, &h, &volume, &angle, &distance, &radius, &tilt), 0);
  EXPECT_STREQ(DialogFieldTable[2].DefaultText, "5");
  EXPECT_STREQ(DialogFieldTable[5].DefaultText, "90");
  EXPECT_STREQ(DialogFieldTable[6].DefaultText, "1.0");
  EXPECT_STREQ(DialogFieldTable[7].DefaultText, "1");
  EXPECT_EQ(CancelFlag, 0);
  ui::AddScriptLine("answer TESTDLG_PIPE_EXTRUDE OK");
  ASSERT_EQ(PipeExtrusionDialog(side, &h, &volume, &angle, &distance, &radius, &tilt), 1);
  EXPECT_EQ(volume, 0);
  EXPECT_FLOAT_EQ(h, 5.0f);
  EXPECT_NEAR(angle, 1.5707964f, 1e-6);
  EXPECT_FLOAT_EQ(distance, 1.0f);
  EXPECT_FLOAT_EQ(radius, 1.0f);
  EXPECT_FLOAT_EQ(tilt, 1.5707964f);
  // A surface no volume holds: refused without a dialog.
  EXPECT_EQ(PipeExtrusionDialog(0, &h, &volume, &angle, &distance, &radius, &tilt), 0);
}

// "SetReferenceCurve" twice sets the picked curve through a journalled REFCR, then removes it
// without a pick; REFSF -1 sets none silently; arguments out of range are refused and not
// journalled; DCRV deletes a curve but not past the table nor a meshed one.
TEST_F(SweepRun, ReferenceEntitiesAndCurveDeletion) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel GEOMETRY SetReferenceCurve\n" + ClickCurve(1));
  EXPECT_EQ(ReferenceCurve, 2);
  EXPECT_TRUE(Printed("The curve 2 is set as the reference curve. Done. Success."));
  Script("panel GEOMETRY SetReferenceCurve\n");
  EXPECT_EQ(ReferenceCurve, 0);
  EXPECT_TRUE(Printed("The flag of reference curve 2 is removed. Done. Success."));
  std::string j = Journal();
  EXPECT_NE(j.find("REFCR,1,"), std::string::npos) << j;
  EXPECT_NE(j.find("REFCR,-1,"), std::string::npos) << j;

  const int lines = MessageListCount();
  EXPECT_EQ(RunCommand("REFSF -1"), 1);
  EXPECT_EQ(ReferenceSurface, 0);
  EXPECT_EQ(MessageListCount(), lines);
  EXPECT_EQ(RunCommand("REFSF 0"), 1);
  EXPECT_EQ(ReferenceSurface, 1);
  EXPECT_TRUE(Printed("The surface 1 is set as the reference surface. Done. Success."));
  for (const char* bad : {"REFCR,2000", "REFSF,1000", "DCRV,2000", "DCRV,4"}) {
    EXPECT_EQ(RunCommand(bad), 0) << bad;
    EXPECT_EQ(Journal().find(bad), std::string::npos) << bad;
  }
  EXPECT_TRUE(Printed("Error: Input value is out of range!"));

  EXPECT_EQ(RunCommand("DCRV 1"), 1);
  EXPECT_EQ(CurveTable[1].State, CurveStateDeleted);
  EXPECT_EQ(DeletedMarks.Curves[1], DeletedMark);
  CurveTable[2].State = 1;   // meshed
  EXPECT_EQ(RunCommand("DCRV 2"), 0);
  EXPECT_TRUE(Printed("The curve meshed, can not delete."));
  EXPECT_EQ(CurveTable[2].State, 1);
}

// "DeleteSurface One" runs DSFS1, which drops every surface and still names surface 1.
TEST_F(SweepRun, DeleteSurfaceOneDropsThemAll) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  ASSERT_GT(SurfaceCount, 1);
  Script("panel GEOMETRY DeleteSurface One\n");
  EXPECT_EQ(SurfaceCount, 0);
  EXPECT_EQ(LoopCount, 0);
  EXPECT_TRUE(Printed("The surface 1 is deleted."));
  EXPECT_NE(Journal().find("DSFS1"), std::string::npos);
}

// "Point3D" adds one section and one operator for every accepted point until Cancel; each
// point is a key point of kind 21 owned by its operator, found again by the Point3D pick.
TEST_F(SweepRun, Point3DUntilCancel) {
  Start();
  BaseSketch(0, 0, 10, 10);
  Script("panel FEATURE Point3D\nanswer TestDlg_v3 OK 102=1 103=2 104=3\n"
         "answer TestDlg_v3 OK 102=4 103=5 104=6\nanswer TestDlg_v3 Cancel\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(HistoryBlock.SectionCount, 3);
  EXPECT_EQ(Op(1).Word[1], OperatorPoint3D);
  EXPECT_FLOAT_EQ(OperatorFloat(Op(2), 10), 6.0f);
  EXPECT_TRUE(Printed("Done."));
  EXPECT_TRUE(PrintedPart("is defined. Done. Success."));
  EXPECT_FLOAT_EQ(RememberedPoint3D[0], 4.0f);
  int points = 0, second = -1;
  for (int k = 0; k < KeyPointCount; ++k)
    if (KeyPointTable[k].Kind == KeyPointKindPoint3D) {
      ++points;
      if (KeyPointTable[k].Z == 6.0f) second = k;
    }
  EXPECT_EQ(points, 2);
  ASSERT_GE(second, 0);
  EXPECT_EQ(KeyPointTable[second].Owner, 2);
  EXPECT_EQ(KeyPointTable[second].NodeLink, NodeLinkNone);
  EXPECT_EQ(ShowPoint3Ds(), 1);
  const KeyPointRecord& p = KeyPointTable[second];
  const float q[3] = {p.X, p.Y, p.Z};
  int px[2];
  ViewToPixel(px, q);
  ui::AddScriptLine(("click " + std::to_string(px[0]) + " " + std::to_string(px[1])).c_str());
  EXPECT_EQ(PickPoint3DOperator(), 2);
}

// "Delete Edge" on a model that is still a plane sketch first offers the sketch; declined, the
// picked curve is deleted as an operator of type 32 with the surface on it.
TEST_F(SweepRun, DeleteEdgeOnAPlaneSketch) {
  Start();
  BaseSketch(0, 0, 10, 10);
  ui::ClearRecord();
  Script("panel FEATURE Delete Edge\nanswer Back to Sketch? No\n" + ClickCurve(0));
  EXPECT_GE(ui::FindRecord("Back to Sketch?"), 0);
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(1).Word[1], OperatorDeleteEdge);
  EXPECT_EQ(Op(1).Word[2], 0);
  EXPECT_EQ(CurveTable[0].State, CurveStateDeleted);
  EXPECT_EQ(SurfaceTable[0].Status, SurfaceStatusDeleted);
  EXPECT_TRUE(Printed("The curve 1 is deleted. Success"));
  EXPECT_TRUE(Printed("Done. Success."));
  EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorDeleteEdge);
}

// PICK "SurfaceNorm" shows the picked surface's information and its direction arrow.
TEST_F(SweepRun, PickSurfaceNorm) {
  Start();
  int top = -1, bottom = -1;
  Box(&top, &bottom);
  ResetMessageList();
  Script("panel PICK SurfaceNorm\npanel GEOMETRY Pick\n" + ClickSurface(top));
  char line[64];
  std::snprintf(line, sizeof line, "Surface %d,", top + 1);
  EXPECT_TRUE(PrintedPart(line));
  EXPECT_TRUE(Printed("Done. Success."));
  EXPECT_FALSE(Printed("No Profile Surface."));
}

}  // namespace
}  // namespace featuretest
