// The entities added in space between key points and curves of a 10 x 10 x 10 box: "Line3D",
// "Arc3D", "Plane Surface" and "Fillet3D" through the panels, the clicks and the dialog answers
// of the program started in this process, and their replays when the history regenerates.
#include <cmath>

#include "feature_fixture.h"

namespace featuretest {
namespace {

// The box of Box(): key points 0-3 at z = 0 (0: origin, 1: x = 10, 2: y = 10, 3: both), 4-7
// above them at z = 10 in the order 4 (0, 0), 5 (10, 0), 6 (10, 10), 7 (0, 10). The top face
// is surface 1 with the lines 4 (4-5), 7 (5-6), 9 (6-7) and 11 (7-4); the front face
// (y = 0) is surface 2 with lines 0 (0-1), 6 (1-5), 4 and 5 (0-4).
class Entities3DRun : public FeatureRun {
 protected:
  void BoxModel() {
    int top = -1, bottom = -1;
    Box(&top, &bottom);
    ASSERT_EQ(KeyPointCount, 8);
    ASSERT_EQ(CurveCount, 12);
    ASSERT_EQ(top, 1);
    ui::ClearRecord();
    ResetMessageList();
  }
  static void Point(int k, float* p) {
    p[0] = KeyPointTable[k].X, p[1] = KeyPointTable[k].Y, p[2] = KeyPointTable[k].Z;
  }
  static double Distance(const float* a, const float* b) {
    return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1]) +
                     double(a[2] - b[2]) * (a[2] - b[2]));
  }
  // The arc as it is drawn: its first end turned about its normal through its sweep. Checks
  // that the turn ends on the second end and passes through the middle.
  static void ExpectArcTraced(int c) {
    const CurveRecord& a = CurveTable[c];
    ASSERT_EQ(a.Type, CurveTypeArc);
    float s[3], e[3], m[3], centre[3];
    Point(a.ArcFirstEnd, s), Point(a.ArcSecondEnd, e), Point(a.ArcMiddle, m), Point(a.ArcCentre, centre);
    float pts[3 * 401];
    ArcPoints(400, pts, centre, a.Normal, s, a.Angle);
    EXPECT_LT(Distance(&pts[3 * 400], e), 1e-3 * a.Radius);
    double nearest = 1e30;
    for (int i = 0; i <= 400; ++i) nearest = std::fmin(nearest, Distance(&pts[3 * i], m));
    EXPECT_LT(nearest, 0.01 * a.Radius);
    EXPECT_NEAR(Distance(centre, s), a.Radius, 1e-4 * a.Radius);
  }
  struct Counts {
    int KeyPoints, Curves, Loops, Surfaces, Solids, Sections, Operators;
  };
  static Counts Now() {
    return {KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, HistoryBlock.SectionCount,
            HistoryBlock.OperatorCount};
  }
  static void ExpectCounts(const Counts& c) {
    EXPECT_EQ(KeyPointCount, c.KeyPoints);
    EXPECT_EQ(CurveCount, c.Curves);
    EXPECT_EQ(LoopCount, c.Loops);
    EXPECT_EQ(SurfaceCount, c.Surfaces);
    EXPECT_EQ(SolidCount, c.Solids);
    EXPECT_EQ(HistoryBlock.SectionCount, c.Sections);
    EXPECT_EQ(HistoryBlock.OperatorCount, c.Operators);
  }
  // The section of operator i as the replay reads it.
  static SectionRecord& SectionOf(int i) { return HistoryBlock.SectionTable[i]; }
};

// Two Line3Ds in a row (3 to 7, then 7 to 9) append two operators of type 22; the replay adds
// both lines at the end of the curve table, each with its own solid record, and a second
// regeneration builds the same model.
TEST_F(Entities3DRun, TwoLine3DsInARow) {
  Start();
  BoxModel();
  Script("panel FEATURE Point3D\nanswer TestDlg_v3 OK 102=5 103=5 104=20\n"
         "answer TestDlg_v3 OK 102=20 103=5 104=5\nanswer TestDlg_v3 Cancel\n");
  ASSERT_EQ(KeyPointCount, 10);
  // The view fitted to the new points, as every Line3D leaves it: the clicks aim at it.
  ASSERT_EQ(RegenerateGeometry(), 1);
  ResetMessageList();
  const Counts before = Now();
  Script("panel FEATURE Line3D\n" + ClickKeyPoint(3) + ClickKeyPoint(7) + ClickKeyPoint(7) + ClickKeyPoint(9));
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 2);
  EXPECT_EQ(HistoryBlock.SectionCount, before.Sections + 2);
  for (int i = 0; i < 2; ++i) {
    const OperatorRecord& op = Op(before.Operators + i);
    EXPECT_EQ(op.Word[1], OperatorLine3D);
    EXPECT_EQ(op.Word[2], i == 0 ? 3 : 7);
    EXPECT_EQ(op.Word[3], i == 0 ? 7 : 9);
  }
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(CurveCount, before.Curves + 2) << pass;
    EXPECT_EQ(KeyPointCount, before.KeyPoints);
    for (int i = 0; i < 2; ++i) {
      const CurveRecord& c = CurveTable[before.Curves + i];
      EXPECT_EQ(c.Type, CurveTypeLine);
      EXPECT_EQ(c.State, CurveStateNormal);
      EXPECT_EQ(c.FirstKeyPoint, i == 0 ? 3 : 7);
      EXPECT_EQ(c.SecondKeyPoint, i == 0 ? 7 : 9);
      EXPECT_EQ(c.MaterialGroup, GroupNone);
      EXPECT_EQ(c.PropertyGroup, GroupNone);
    }
    ASSERT_EQ(SolidCount, before.Solids + 2);
    EXPECT_EQ(SolidTable[SolidCount - 2].Kind, OperatorLine3D);
    EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorLine3D);
    EXPECT_EQ(SolidTable[SolidCount - 1].Index, SolidCount - 1);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }
  EXPECT_TRUE(Printed("1 line segment defined."));
  EXPECT_TRUE(Printed("2 line segment defined."));
  EXPECT_TRUE(Printed("2 Line3Ds are defined. Done. Success."));
  EXPECT_TRUE(PrintedPart("Keypoint <8>"));   // the echo of the picked key point 7
}

// A Line3D or Arc3D whose key points vanished from the history names nothing: the replay
// refuses it and adds nothing; the same for a plane surface whose section names a missing curve.
TEST_F(Entities3DRun, SectionCodesAreChecked) {
  Start();
  BoxModel();
  const Counts before = Now();
  SectionRecord section = SectionOf(0);
  OperatorRecord line{};
  line.Word[1] = OperatorLine3D;
  line.Word[2] = 3;
  line.Word[3] = 9;   // only 8 key points
  EXPECT_EQ(ReplayLine3D(&section, &line), 0);
  // A section whose single key point holds the codes 0, 6 and 2000 for an Arc3D.
  ASSERT_EQ(SnapshotGeometry(), 1);
  KeyPointCount = 1;
  CurveCount = 0;
  KeyPointTable[0] = KeyPointRecord{};
  KeyPointTable[0].X = 0, KeyPointTable[0].Y = 6, KeyPointTable[0].Z = 2000;
  ASSERT_EQ(AddSection(), 1);
  ASSERT_EQ(RestoreGeometrySnapshot(), 1);
  section = SectionOf(HistoryBlock.SectionCount - 1);
  OperatorRecord arc{};
  arc.Word[1] = OperatorArc3D;
  EXPECT_EQ(ReplayArc3D(&section, &arc), 0);
  // A plane surface section of two boundary key points and one curve numbered 500.
  ASSERT_EQ(SnapshotGeometry(), 1);
  KeyPointCount = 2;
  CurveCount = 1;
  for (int i = 0; i < 2; ++i) {
    KeyPointTable[i] = KeyPointRecord{};
    KeyPointTable[i].X = static_cast<float>(i), KeyPointTable[i].Y = 2;
  }
  CurveTable[0] = CurveRecord{};
  CurveTable[0].Type = CurveTypeLine;
  CurveTable[0].FirstKeyPoint = 500;
  CurveTable[0].SecondKeyPoint = 1;
  ASSERT_EQ(AddSection(), 1);
  ASSERT_EQ(RestoreGeometrySnapshot(), 1);
  section = SectionOf(HistoryBlock.SectionCount - 1);
  OperatorRecord plane{};
  plane.Word[1] = OperatorPlaneSurface;
  EXPECT_EQ(ReplayPlaneSurface(&section, &plane), 0);
  EXPECT_EQ(ReplaySurfaceByCurves(&section, &plane), 0);
  Counts after = before;
  after.Sections += 2;
  ExpectCounts(after);
  EXPECT_TRUE(PrintedPart("names a key point that does not exist."));
  EXPECT_TRUE(PrintedPart("names a curve or key point that does not exist."));
}

// "Arc3D" through the corners 0, 6 (the ends) and 1 (the middle): the arc is replayed on the
// model's own key points with a new centre, and turning its first end about its normal
// through its sweep passes the middle and ends on the second end. Three key points on one
// line make no arc: refused with a message, nothing appended.
TEST_F(Entities3DRun, Arc3DThroughThreeKeyPoints) {
  Start();
  BoxModel();
  Script("panel FEATURE Point3D\nanswer TestDlg_v3 OK 102=5 103=0 104=0\nanswer TestDlg_v3 Cancel\n");
  ASSERT_EQ(KeyPointCount, 9);
  ResetMessageList();
  const Counts before = Now();
  Script("panel FEATURE Arc3D\n" + ClickKeyPoint(0) + ClickKeyPoint(6) + ClickKeyPoint(1));
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 1);
  const OperatorRecord& op = Op(before.Operators);
  EXPECT_EQ(op.Word[1], OperatorArc3D);
  EXPECT_EQ(op.Word[2], 0);
  EXPECT_EQ(op.Word[3], 6);
  EXPECT_EQ(op.Word[4], 1);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(CurveCount, before.Curves + 1);
    ASSERT_EQ(KeyPointCount, before.KeyPoints + 1);
    const CurveRecord& a = CurveTable[CurveCount - 1];
    EXPECT_EQ(a.ArcFirstEnd, 0);
    EXPECT_EQ(a.ArcSecondEnd, 6);
    EXPECT_EQ(a.ArcMiddle, 1);
    EXPECT_EQ(a.ArcCentre, KeyPointCount - 1);
    EXPECT_EQ(KeyPointTable[a.ArcCentre].NodeLink, NodeLinkConstruction);
    float c[3], p[3];
    Point(a.ArcCentre, c);
    for (int k : {0, 1, 6}) EXPECT_NEAR(Distance(c, (Point(k, p), p)), a.Radius, 1e-3) << k;
    ExpectArcTraced(CurveCount - 1);
    EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorArc3D);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }
  char text[64];
  std::snprintf(text, sizeof text, "The arc %d is defined. Done. Success.", before.Curves + 1);
  EXPECT_TRUE(Printed(text));

  const Counts arc = Now();
  Script("panel FEATURE Arc3D\n" + ClickKeyPoint(0) + ClickKeyPoint(1) + ClickKeyPoint(8));
  EXPECT_TRUE(Printed("The three key points are on one line. No arc is defined."));
  ExpectCounts(arc);
}

// A chain of picked lines that already bounds a surface (the top face) says so and leaves the
// surface and solid counts; a line picked on the way that does not continue the chain is
// ignored with a message and is not in the section.
TEST_F(Entities3DRun, PlaneSurfaceOverAnExistingSurface) {
  Start();
  BoxModel();
  const Counts before = Now();
  Script("panel FEATURE Plane Surface\n" + ClickCurve(4) + ClickCurve(7) + ClickCurve(0) + ClickCurve(9) +
         ClickCurve(11));
  EXPECT_TRUE(Printed("The curve 1 does not continue the chain. It is ignored."));
  EXPECT_TRUE(Printed("This is the existing surface 2."));
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 1);
  EXPECT_EQ(Op(before.Operators).Word[1], OperatorPlaneSurface);
  EXPECT_EQ(SurfaceCount, before.Surfaces);
  EXPECT_EQ(LoopCount, before.Loops);
  EXPECT_EQ(SolidCount, before.Solids);
  // The section: one line per kept curve (the curve's number in its first end, the count in
  // the first line's second end), one key point per boundary key point.
  const SectionRecord& s = SectionOf(before.Sections);
  ASSERT_EQ(s.CurveCount, 4);
  const int curves[4] = {4, 7, 9, 11};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(SectionCurvePool[s.FirstCurve + j].FirstKeyPoint, curves[j]);
  EXPECT_EQ(SectionCurvePool[s.FirstCurve].SecondKeyPoint, 4);
  ASSERT_EQ(s.KeyPointCount, 4);
  const float points[4] = {4, 5, 6, 7};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SectionKeyPointPool[s.FirstKeyPoint + i].X, points[i]);
    EXPECT_EQ(SectionKeyPointPool[s.FirstKeyPoint + i].Y, 4.0f);
  }

  // The same chain over a surface deleted since revives it, and still adds no surface.
  ResetMessageList();
  SurfaceTable[1].Status = SurfaceStatusDeleted;
  SectionRecord section = s;
  OperatorRecord op = Op(before.Operators);
  EXPECT_EQ(ReplayPlaneSurface(&section, &op), 1);
  EXPECT_EQ(SurfaceTable[1].Status, 0);
  EXPECT_TRUE(Printed("The surface 2 is defined."));
  EXPECT_EQ(SurfaceCount, before.Surfaces);
  EXPECT_EQ(LoopCount, before.Loops);
  EXPECT_EQ(SolidCount, before.Solids);
}

// A triangle of a Line3D and two box edges is a new plane surface of the model's own curves:
// kind 1, its boundary in pick order running from the first line's start, its normal set.
// The never-meshed variant (type 29) makes the same surface with kind 29.
TEST_F(Entities3DRun, PlaneSurfaceOverANewChain) {
  Start();
  BoxModel();
  Script("panel FEATURE Line3D\n" + ClickKeyPoint(0) + ClickKeyPoint(5));
  ASSERT_EQ(CurveCount, 13);
  ResetMessageList();
  const Counts before = Now();
  Script("panel FEATURE Plane Surface\n" + ClickCurve(12) + ClickCurve(6) + ClickCurve(0));
  ASSERT_EQ(SurfaceCount, before.Surfaces + 1);
  EXPECT_TRUE(Printed("The surface 7 is defined."));
  EXPECT_TRUE(Printed("The plane suurface 7 is defined. Done. Success."));
  const SurfaceRecord& f = SurfaceTable[SurfaceCount - 1];
  EXPECT_EQ(f.Kind, SurfaceKindPlane);
  EXPECT_EQ(f.OwnerSolid, SolidCount - 1);
  EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorPlaneSurface);
  const LoopRecord& l = LoopTable[f.Loops[0]];
  ASSERT_EQ(l.CurveCount, 3);
  EXPECT_EQ(l.Curves[0], 12);
  EXPECT_EQ(l.Curves[1], 6);
  EXPECT_EQ(l.Curves[2], 0);
  EXPECT_EQ(l.Direction, 1);
  EXPECT_NEAR(std::fabs(f.Normal[1]), 1.0f, 1e-5f);

  SectionRecord section = SectionOf(HistoryBlock.SectionCount - 1);
  OperatorRecord op = Op(HistoryBlock.OperatorCount - 1);
  op.Word[1] = OperatorSurfaceByCurves;
  ASSERT_EQ(ReplaySurfaceByCurves(&section, &op), 1);
  EXPECT_EQ(SurfaceCount, before.Surfaces + 2);
  EXPECT_EQ(SurfaceTable[SurfaceCount - 1].Kind, SurfaceKindNeverMeshed);
  EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorPlaneSurface);
}

// "Fillet3D" on two lines without a common end shows "No common vertex!" and message 309 and
// appends nothing; a radius that does not fit in the corner takes its operator back.
TEST_F(Entities3DRun, Fillet3DRefusals) {
  Start();
  BoxModel();
  const Counts before = Now();
  Script("panel FEATURE Fillet3D\n" + ClickCurve(0) + ClickCurve(9));
  EXPECT_GE(ui::FindRecord("box: \"NOTE of Fillet\" | \"No common vertex!\""), 0);
  EXPECT_TRUE(Printed("No common vertex!"));
  ExpectCounts(before);

  ResetMessageList();
  ui::ClearRecord();
  Script("panel FEATURE Fillet3D\n" + ClickCurve(4) + ClickCurve(7) + "answer TESTDLG OK 1008=20\n");
  EXPECT_GE(ui::FindRecord("box: \"NOTICE of Fillet\""), 0);
  EXPECT_TRUE(Printed("Undoing geometry feature is done. Success."));
  EXPECT_EQ(HistoryBlock.OperatorCount, before.Operators);
  EXPECT_EQ(HistoryBlock.SectionCount, before.Sections);
  EXPECT_EQ(KeyPointCount, before.KeyPoints);
  EXPECT_EQ(CurveCount, before.Curves);
  EXPECT_EQ(CurveTable[4].SecondKeyPoint, 5);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

// The fillet of the top face's corner 5 (lines 4 and 7, radius 2): both lines are trimmed at
// the tangent points, the arc goes into the top face's boundary between them, and the side
// faces at the vertex (a third line ends there) are deleted. When the lines no longer share a
// vertex, the replay shows message 309 and the model is as the operators before it built it.
TEST_F(Entities3DRun, FilletReplayTrimsAndInsertsTheArc) {
  Start();
  BoxModel();
  const Counts before = Now();
  FilletRadius = 1.0f;
  Script("panel FEATURE Fillet3D\n" + ClickCurve(4) + ClickCurve(7) + "answer TESTDLG OK 1008=2\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 1);
  EXPECT_FLOAT_EQ(FilletRadius, 2.0f);
  const OperatorRecord& op = Op(before.Operators);
  EXPECT_EQ(op.Word[1], OperatorFillet3D);
  EXPECT_EQ(op.Word[2], 4);
  EXPECT_EQ(op.Word[3], 7);
  const SectionRecord& s = SectionOf(before.Sections);
  ASSERT_EQ(s.KeyPointCount, 2);
  EXPECT_EQ(SectionKeyPointPool[s.FirstKeyPoint].Z, 2.0f);
  EXPECT_EQ(SectionKeyPointPool[s.FirstKeyPoint + 1].X, 1.0f);   // line 6 ends at the vertex too

  const int K = before.KeyPoints;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(KeyPointCount, K + 4);
    ASSERT_EQ(CurveCount, before.Curves + 1);
    const int arc = CurveCount - 1;
    const CurveRecord& a = CurveTable[arc];
    EXPECT_EQ(a.ArcMiddle, K);
    EXPECT_EQ(a.ArcSecondEnd, K + 1);
    EXPECT_EQ(a.ArcFirstEnd, K + 2);
    EXPECT_EQ(a.ArcCentre, K + 3);
    EXPECT_NEAR(a.Radius, 2.0f * GridUnits, 1e-3);
    ExpectArcTraced(arc);
    const float t1[3] = {10 - 2 * GridUnits, 0, 10}, t2[3] = {10, 2 * GridUnits, 10};
    float p[3];
    EXPECT_LT(Distance((Point(K + 1, p), p), t1), 1e-3);
    EXPECT_LT(Distance((Point(K + 2, p), p), t2), 1e-3);
    EXPECT_EQ(CurveTable[4].FirstKeyPoint, 4);
    EXPECT_EQ(CurveTable[4].SecondKeyPoint, K + 1);
    EXPECT_EQ(CurveTable[7].FirstKeyPoint, K + 2);
    EXPECT_EQ(CurveTable[7].SecondKeyPoint, 6);
    const LoopRecord& top = LoopTable[SurfaceTable[1].Loops[0]];
    ASSERT_EQ(top.CurveCount, 5);
    const int order[5] = {4, arc, 7, 9, 11};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(top.Curves[j], order[j]) << j;
    EXPECT_EQ(top.Direction, 1);
    EXPECT_EQ(SurfaceTable[1].Status, 0);
    EXPECT_EQ(SurfaceTable[2].Status, SurfaceStatusDeleted);
    EXPECT_EQ(SurfaceTable[3].Status, SurfaceStatusDeleted);
    EXPECT_EQ(SurfaceTable[0].Status, 0);
    EXPECT_EQ(SolidTable[SolidCount - 1].Kind, OperatorFillet3D);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }

  // The section now names lines 0 and 9, which share no end.
  ResetMessageList();
  SectionKeyPointPool[s.FirstKeyPoint].X = 0.0f;
  SectionKeyPointPool[s.FirstKeyPoint].Y = 9.0f;
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_TRUE(Printed("No common vertex!"));
  EXPECT_EQ(KeyPointCount, before.KeyPoints);
  EXPECT_EQ(CurveCount, before.Curves);
  EXPECT_EQ(SurfaceCount, before.Surfaces);
  EXPECT_EQ(LoopCount, before.Loops);
  EXPECT_EQ(CurveTable[4].SecondKeyPoint, 5);
  EXPECT_EQ(LoopTable[SurfaceTable[1].Loops[0]].CurveCount, 4);
  for (int f = 0; f < SurfaceCount; ++f) EXPECT_EQ(SurfaceTable[f].Status, 0) << f;
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

}  // namespace
}  // namespace featuretest

namespace featuretest {
namespace {

// On a plane sketch without operators, "Line3D" and "Arc3D" send the user back to the sketch
// with the "SKETCH" box; nothing is appended.
TEST_F(Entities3DRun, PlaneSketchGoesBackToTheSketch) {
  Start();
  BaseSketch(0, 0, 10, 10);
  for (const char* item : {"Line3D", "Arc3D"}) {
    ui::ClearRecord();
    ResetMessageList();
    Script(std::string("panel FEATURE ") + item + "\npanel SKETCH Done\n");
    EXPECT_GE(ui::FindRecord("box: \"SKETCH\""), 0) << item;
    EXPECT_TRUE(PrintedPart("All points are on the x-y plane. Please use sketch to define")) << item;
    EXPECT_EQ(HistoryBlock.OperatorCount, 0) << item;
  }
}

// A fillet earlier in the history that no longer fits (its radius grew) is left out with a
// message; the later operator stays and the model is built without the fillet.
TEST_F(Entities3DRun, EarlierFilletThatNoLongerFitsIsLeftOut) {
  Start();
  BoxModel();
  const Counts before = Now();
  Script("panel FEATURE Fillet3D\n" + ClickCurve(4) + ClickCurve(7) + "answer TESTDLG OK 1008=2\n");
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 1);
  ASSERT_EQ(RegenerateGeometry(), 1);
  Script("panel FEATURE Line3D\n" + ClickKeyPoint(0) + ClickKeyPoint(6));
  ASSERT_EQ(HistoryBlock.OperatorCount, before.Operators + 2);
  ResetMessageList();
  const SectionRecord& s = SectionOf(before.Sections);
  SectionKeyPointPool[s.FirstKeyPoint].Z = 20.0f;
  ASSERT_EQ(RegenerateGeometry(), 1);
  char text[80];
  std::snprintf(text, sizeof text, "The fillet of operator %d does not fit: it is left out.", before.Operators + 1);
  EXPECT_TRUE(Printed(text));
  EXPECT_EQ(HistoryBlock.OperatorCount, before.Operators + 2);
  EXPECT_EQ(KeyPointCount, before.KeyPoints);
  ASSERT_EQ(CurveCount, before.Curves + 1);
  EXPECT_EQ(CurveTable[CurveCount - 1].FirstKeyPoint, 0);
  EXPECT_EQ(CurveTable[CurveCount - 1].SecondKeyPoint, 6);
  EXPECT_EQ(CurveTable[4].SecondKeyPoint, 5);
  EXPECT_EQ(ViewMatrixStack.Depth, 0);
}

}  // namespace
}  // namespace featuretest

namespace featuretest {
namespace {

// On a model without surfaces whose curves close, "Plane Surface" first makes the profile the
// reference surface (number 1) through REFSF; the chain over the same curves then makes a
// surface of its own, since the reference surface is no duplicate.
TEST_F(Entities3DRun, PlaneSurfaceSetsTheProfileAsReference) {
  Start();
  const double xs[4] = {0, 4, 4, 0}, ys[4] = {0, 0, 4, 4};
  char line[64];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(line, sizeof line, "PT,%d,%g,%g,0", i, xs[i], ys[i]);
    ASSERT_EQ(RunCommand(line), 1);
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, (i + 1) % 4);
    ASSERT_EQ(RunCommand(line), 1);
  }
  FitStandardView(CurrentWindowIndex, 0);
  ASSERT_EQ(SurfaceCount, 0);
  Script("panel FEATURE Plane Surface\n" + ClickCurve(0) + ClickCurve(1) + ClickCurve(2) + ClickCurve(3));
  EXPECT_EQ(ReferenceSurface, 1);
  EXPECT_NE(e2e::ReadFile(Path("SYS0001.SAS")).find("REFSF"), std::string::npos);
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(Op(1).Word[1], OperatorPlaneSurface);
  EXPECT_EQ(SurfaceCount, 2);
  EXPECT_TRUE(Printed("The plane suurface 2 is defined. Done. Success."));
}

}  // namespace
}  // namespace featuretest

namespace featuretest {
namespace {

// The features (live table) and the super surfaces (snapshot feature table) are redrawn only
// when one of them lies on the surface asked for.
TEST_F(Entities3DRun, RedrawOfWhatLiesOnASurface) {
  Start();
  BoxModel();
  raster::Image* p = WindowSurface();
  ASSERT_NE(p, nullptr);
  // The model in the second table set, as while a face is sketched on.
  ASSERT_EQ(SnapshotGeometry(), 1);
  const int keepLive = FeatureCount, keepSnapshot = GeometrySnapshotTables.FeatureCount;
  FeatureTable[0] = FeatureRecord{};
  FeatureTable[0].FirstSurface = 1;
  FeatureCount = 1;
  GeometrySnapshotTables.FeatureTable[0] = FeatureRecord{};
  GeometrySnapshotTables.FeatureTable[0].FirstSurface = 1;
  GeometrySnapshotTables.FeatureCount = 1;
  for (int which = 0; which < 2; ++which)
    for (int surface : {3, 1}) {
      ClearGraphicsWindow(CurrentWindowIndex);
      const std::vector<uint8_t> before = p->pixels;
      EXPECT_EQ(which == 0 ? RedrawFeaturesOnSurface(surface) : RedrawSuperSurfacesOnSurface(surface), 1);
      EXPECT_EQ(p->pixels == before, surface == 3) << which << " " << surface;
    }
  FeatureCount = static_cast<int16_t>(keepLive);
  GeometrySnapshotTables.FeatureCount = static_cast<int16_t>(keepSnapshot);
}

}  // namespace
}  // namespace featuretest
