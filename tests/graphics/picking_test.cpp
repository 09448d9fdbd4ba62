// Picking in the graphics window: the pixel hit tests, the curve, surface, key point and
// feature pickers driven by scripted clicks and keys on pictures drawn by the real drawing
// routines, ASURF, and the information lines with their boundary-condition texts.
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "geometry/PlaneGeometry.h"
#include "properties/BcStore.h"
#include "properties/MaterialServices.h"
#include "shell/UnitSystems.h"
#include "view_fixture.h"

namespace graphicstest {
namespace {

class PickingTest : public ViewTest {
 protected:
  void ResetArea() override {
    ResetPicking();
    PickTolerance = 5;
    BlinkPauseMs = 0;
  }

  // Pixel of the model point at fraction t on the segment between key points a and b.
  static void Between(int a, int b, double t, int* out) {
    const KeyPointRecord& p = KeyPointTable[a];
    const KeyPointRecord& q = KeyPointTable[b];
    const float m[3] = {static_cast<float>(p.X + (q.X - p.X) * t),
                        static_cast<float>(p.Y + (q.Y - p.Y) * t),
                        static_cast<float>(p.Z + (q.Z - p.Z) * t)};
    ViewToPixel(out, m);
  }
  static void Click(const int* px) {
    const std::string line = "click " + std::to_string(px[0]) + " " + std::to_string(px[1]);
    ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1);
  }
  // A click on the middle of the line from key point a to b.
  static void ClickLine(int a, int b) {
    int px[2];
    Between(a, b, 0.5, px);
    Click(px);
  }
  static int Loop(std::initializer_list<int> curves) {
    LoopRecord& l = LoopTable[LoopCount];
    l.CurveCount = 0;
    for (int c : curves) l.Curves[l.CurveCount++] = c;
    return LoopCount++;
  }
  static int Surface(std::initializer_list<int> loops, uint8_t status = 0) {
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    std::memset(&s, 0, sizeof s);
    for (int l : loops) s.Loops[s.LoopCount++] = l;
    s.Status = status;
    s.OwnerSolid = -1;
    s.MaterialGroup = GroupNone;
    s.PropertyGroup = GroupNone;
    return SurfaceCount++;
  }
  static int CountLines(const char* text) {
    int n = 0;
    for (int i = 0; i < MessageListCount(); ++i) n += std::strcmp(MessageListLine(i), text) == 0;
    return n;
  }
  static std::string Newest(int i = 0) {
    return i < MessageListCount() ? MessageListLine(i) : std::string("<none>");
  }
  // A BC record of a kind on an entity.
  static void Bc(int kind, int entityType, int index) {
    BcLoadRecord& r = BcLoadTable[BcLoadCount];
    std::memset(&r, 0, sizeof r);
    r.OwnIndex = BcLoadCount;
    r.Kind = static_cast<uint8_t>(kind);
    r.EntityType = static_cast<uint8_t>(entityType);
    r.EntityIndex = index;
    ++BcLoadCount;
  }
};

TEST(PickHitTests, NearPointSegmentAndRange) {
  PickTolerance = 5;
  struct PointCase {
    int x1, y1, x2, y2, hit;
  } points[] = {
      {100, 100, 105, 105, 1},   // the corner of the square is in
      {100, 100, 95, 95, 1},     {100, 100, 106, 100, 0},   {100, 100, 100, 94, 0},
      {100, 100, 106, 106, 0},   {0, 0, 0, 0, 1},
  };
  for (const PointCase& c : points)
    EXPECT_EQ(NearPoint(c.x1, c.y1, c.x2, c.y2), c.hit) << c.x2 << "," << c.y2;

  // Strict: the ends of the widened range are out.
  EXPECT_EQ(WithinPickRange(5, 10, 20), 0);
  EXPECT_EQ(WithinPickRange(6, 10, 20), 1);
  EXPECT_EQ(WithinPickRange(24, 20, 10), 1);
  EXPECT_EQ(WithinPickRange(25, 20, 10), 0);

  struct SegmentCase {
    int x1, y1, x2, y2, x, y, hit;
  } segments[] = {
      {0, 0, 100, 0, 50, 4, 1},     // |c| = 400 < 100 x 5
      {0, 0, 100, 0, 50, 5, 0},     // |c| = 500 is not less
      {0, 0, 100, 0, -4, 0, 1},     // beyond the end, inside the widened range
      {0, 0, 100, 0, -5, 0, 0},     // on the range's edge
      {0, 0, 100, 100, 50, 53, 1},  // diagonal: |c| = 300 < 500
      {0, 0, 100, 100, 50, 56, 0},  // |c| = 600
      {40, 40, 40, 40, 40, 40, 0},  // both ends on one pixel: never hit
      // Ends far outside the window: 64-bit cross values do not overflow.
      {-2000000000, 0, 2000000000, 1, 0, 0, 1},
      {-2000000000, -2000000000, 2000000000, 2000000000, 0, 3, 1},
      {-2000000000, -2000000000, 2000000000, 2000000000, 0, 1000, 0},
  };
  for (const SegmentCase& c : segments)
    EXPECT_EQ(NearSegment(c.x1, c.y1, c.x2, c.y2, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(NearSegmentArgs(9, 9, 9, 9, 0, 0, 100, 0, 50, 4, 9, 9), 1);

  // Segments of the arc polyline: max(2, |trunc(sweep x 6.366197629629074)|).
  EXPECT_EQ(ArcHitSegments(0.1), 2);
  EXPECT_EQ(ArcHitSegments(0.5), 3);
  EXPECT_EQ(ArcHitSegments(-3.0), 19);
  // A full turn gives 39: the factor is a hair below 40 / (2 pi).
  EXPECT_EQ(ArcHitSegments(2 * 3.14159265358979), 39);
  EXPECT_EQ(ArcHitSegments(0.0), 2);
}

TEST_F(PickingTest, CurveByClickLowestIndexWinsAndSkipsReferenceAndDeleted) {
  Square(10.0);
  const int twin = Line(0, 1);   // curve 4 lies on curve 0
  ViewTop();
  ClickLine(0, 1);
  EXPECT_EQ(PickCurve(0), 0);   // both within reach: the lower index
  ReferenceCurve = 1;
  ClickLine(0, 1);
  EXPECT_EQ(PickCurve(0), twin);
  CurveTable[twin].State = CurveStateDeleted;
  ClickLine(0, 1);
  EXPECT_EQ(PickCurve(0), -1);
  ReferenceCurve = 0;

  // An empty place, the right button and another key give -1.
  int far[2];
  Between(0, 2, 0.5, far);   // centre of the square
  Click(far);
  EXPECT_EQ(PickCurve(0), -1);
  ASSERT_EQ(ui::AddScriptLine("click 10 10 right"), 1);
  EXPECT_EQ(PickCurve(0), -1);
  ASSERT_EQ(ui::AddScriptLine("key x"), 1);
  EXPECT_EQ(PickCurve(0), -1);
  // No input left: the synthesized right button ends the pick.
  EXPECT_EQ(PickCurve(0), -1);
}

TEST_F(PickingTest, CurveTypesTheMouseCannotHitArePickedByNumber) {
  Square(10.0);
  ViewTop();
  CurveTable[1].Type = CurveTypeCircle;
  CurveTable[2].Type = CurveTypeSelfDrawn;
  ClickLine(1, 2);
  EXPECT_EQ(PickCurve(0), -1);
  ClickLine(2, 3);
  EXPECT_EQ(PickCurve(0), -1);
  struct Typed {
    const char* answer;
    int result;
  } cases[] = {
      {"1008=2", 1}, {"1008=3", 2}, {"1008=4", 3},
      {"1008=0", -1},       // below the range
      {"1008=5", -1},       // above the count
      {"1008=\"\"", -1},    // the offered default, the window index 0: out of range
  };
  for (const Typed& c : cases) {
    ASSERT_EQ(ui::AddScriptLine("key k"), 1);
    ASSERT_EQ(ui::AddScriptLine((std::string("answer TestDlg OK ") + c.answer).c_str()), 1);
    EXPECT_EQ(PickCurve(0), c.result) << c.answer;
  }
  // A deleted curve or the reference curve can still be typed.
  CurveTable[3].State = CurveStateDeleted;
  ReferenceCurve = 4;
  ASSERT_EQ(ui::AddScriptLine("key K"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer TestDlg OK 1008=4"), 1);
  EXPECT_EQ(PickCurve(0), 3);
  // A cancelled prompt waits again; the next click picks.
  ASSERT_EQ(ui::AddScriptLine("key k"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer TestDlg Cancel"), 1);
  ClickLine(0, 1);
  EXPECT_EQ(PickCurve(0), 0);
}

TEST_F(PickingTest, ArcIsHitAlongItsPolyline) {
  // A quarter arc of radius 10 about the origin from (10, 0) to (0, 10), normal +z.
  const int s = Kp(10, 0), e = Kp(0, 10), m = Kp(10 / std::sqrt(2.0), 10 / std::sqrt(2.0));
  const int c = Kp(0, 0);
  KeyPointTable[c].NodeLink = NodeLinkConstruction;
  CurveRecord& a = CurveTable[CurveCount++];
  a.Type = CurveTypeArc;
  a.ArcFirstEnd = s, a.ArcSecondEnd = e, a.ArcMiddle = m, a.ArcCentre = c;
  a.Normal[2] = 1.0f;
  a.Angle = static_cast<float>(3.14159265358979 / 2);
  a.Radius = 10.0f;
  Line(s, c);
  ViewTop();
  int px[2];
  ViewToPixel(px, &KeyPointTable[m].X);
  EXPECT_EQ(HitArcCurve(px[0], px[1], 0), 1);
  Click(px);
  EXPECT_EQ(PickCurve(0), 0);
  // The chord's middle lies well inside the arc: no hit.
  Between(s, e, 0.5, px);
  EXPECT_EQ(HitArcCurve(px[0], px[1], 0), 0);
}

// A spline stand-in: the straight segment from (0, 20) to (10, 20) at parameter t.
int FlatSpline(int, double t, int, float* out) {
  out[0] = static_cast<float>(10.0 * t);
  out[1] = 20.0f;
  out[2] = 0.0f;
  return 1;
}

TEST_F(PickingTest, SplineIsHitThroughItsSamplePoints) {
  Square(10.0);
  const int sp = Line(0, 1);
  CurveTable[sp].Type = CurveTypeSpline;
  GraphicsServices.SplinePoint = FlatSpline;
  ViewTop();
  const float on[3] = {3.0f, 20.0f, 0.0f};
  int px[2];
  ViewToPixel(px, on);
  Click(px);
  EXPECT_EQ(PickCurve(0), sp);
  // Its key points' segment is not what is tested: the line 0 -> 1 lies elsewhere.
  EXPECT_EQ(PickSplineCurve(px[0], px[1] + 40, sp), 0);
  EXPECT_EQ(PickSplineCurve(px[0], px[1], 0), 0);   // not a spline
}

TEST_F(PickingTest, SurfaceByTwoCurvesCountsEveryOccurrence) {
  Square(10.0);
  const int inner = Loop({0, 1, 2, 3});
  const int again = Loop({0, 1, 2, 3});
  Surface({inner, again});   // surface 1: its boundaries hold curve 0 twice
  Surface({inner});          // surface 2: once
  ViewTop();
  // The same curve twice: two occurrences match surface 2 only.
  ClickLine(0, 1);
  ClickLine(0, 1);
  EXPECT_EQ(PickSurface(0), 1);
  // Two different curves of the square: surface 1 counts 4, surface 2 counts 2.
  ClickLine(1, 2);
  ClickLine(2, 3);
  EXPECT_EQ(PickSurface(0), 1);
  // The service slots the other areas call pick in the current window.
  ClickLine(1, 2);
  ClickLine(2, 3);
  EXPECT_EQ(MaterialServices.PickSurface(), 1);
  ClickLine(1, 2);
  ClickLine(2, 3);
  EXPECT_EQ(GraphicsServices.PickSurface(), 1);
  // A miss on the second curve gives -1.
  ClickLine(1, 2);
  EXPECT_EQ(PickSurface(0), -1);
}

TEST_F(PickingTest, ReferenceSurfaceLineOnEveryScanAndPendingCancelForgetsIt) {
  Square(10.0);
  const int l = Loop({0, 1, 2, 3});
  Surface({l});
  Surface({l});
  ViewTop();
  ReferenceSurface = 1;
  const char* line =
      "The surface 1 is the reference surface. Please choose 'SetReferenceSurface' to undo it.";
  for (int round = 1; round <= 2; ++round) {
    ClickLine(0, 1);
    ClickLine(1, 2);
    EXPECT_EQ(PickSurface(0), 1);
    EXPECT_EQ(CountLines(line), round);
  }
  // A cancel left pending: the reference surface is forgotten before the pick.
  CancelFlag = 1;
  ClickLine(0, 1);
  ClickLine(1, 2);
  EXPECT_EQ(PickSurface(0), 0);
  EXPECT_EQ(ReferenceSurface, 0);
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(CountLines("No reference surface is set."), 1);
  EXPECT_EQ(CountLines(line), 2);
}

TEST_F(PickingTest, DeletedSurfaceResolvesThroughItsKind11Volume) {
  Square(10.0);
  const int l = Loop({0, 1, 2, 3});
  Surface({l}, SurfaceStatusDeleted);
  const int other = Loop({0, 1});
  Surface({other});
  ViewTop();
  // No volume yet: "Try again." and no result (surface 1 holds only curves 0 and 1).
  ClickLine(1, 2);
  ClickLine(2, 3);
  EXPECT_EQ(PickSurface(0), -1);
  EXPECT_EQ(Newest(), "Try again.");
  VolumeRecord& v = VolumeTable[VolumeCount++];
  v.Kind = VolumeKindExtruded11;
  v.SurfaceCount = 2;
  v.Surfaces[0] = 0;
  v.Surfaces[1] = 1;
  v.SweepValue = 0.0f;
  ClickLine(1, 2);
  ClickLine(2, 3);
  EXPECT_EQ(PickSurface(0), 1);
  // The volume picker gives the first volume that lists the surface.
  ClickLine(0, 1);
  ClickLine(1, 2);
  EXPECT_EQ(PickVolume(0), 0);
}

TEST_F(PickingTest, FeatureIsTheOperatorOfThePickedSurface) {
  Square(10.0);
  const int l = Loop({0, 1, 2, 3});
  Surface({l});
  Surface({l});
  SurfaceTable[1].OwnerSolid = 4;
  ViewTop();
  // Surface 1 has no operator: the scan goes on to surface 2.
  ClickLine(0, 1);
  ClickLine(1, 2);
  EXPECT_EQ(PickFeature(0), 4);
  EXPECT_EQ(Newest(), "The feature 5 is picked.");
  EXPECT_EQ(CountLines("A feature is identified by the surface created by the feature."), 1);
  SurfaceTable[0].Status = SurfaceStatusDeleted;
  ClickLine(0, 1);
  ClickLine(1, 2);
  EXPECT_EQ(GeometryCommandServices.PickFeature(), -1);
  EXPECT_EQ(Newest(), "Feature is not picked. Try again.");
}

TEST_F(PickingTest, KeyPointAndNodePicks) {
  Square(10.0);
  ViewTop();
  int px[2];
  ViewToPixel(px, &KeyPointTable[2].X);
  const int at[2] = {px[0] + 5, px[1] - 5};   // the corner of the reach
  Click(at);
  EXPECT_EQ(GeometryCommandServices.PickKeyPoint(), 2);
  const int off[2] = {px[0] + 6, px[1]};
  Click(off);
  EXPECT_EQ(PickKeyPoint(0), -1);
  EXPECT_EQ(PickKeyPoint(0), -1);   // no input: the right button
  EXPECT_EQ(PickKeyPoint(7), -1);   // a window that is not open

  // Nodes: a click near the second, and a typed number.
  ASSERT_TRUE(NodeTable);
  NodeTable[0] = {0, 0, 0};
  NodeTable[1] = {10, 10, 0};
  NodeCount = 2;
  float q[3] = {10, 10, 0};
  ViewToPixel(px, q);
  Click(px);
  EXPECT_EQ(PickNode(0), 1);
  ASSERT_EQ(ui::AddScriptLine("key k"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer TestDlg OK 1008=1"), 1);
  EXPECT_EQ(PickNode(0), 0);
  NodeCount = 0;
}

TEST_F(PickingTest, AsurfClearsTheStatusAndRefusesAnIndexPastTheCount) {
  Square(10.0);
  const int l = Loop({0, 1, 2, 3});
  Surface({l}, SurfaceStatusDeleted);
  Surface({l}, SurfaceStatusMeshedBit);
  ASSERT_EQ(RunCommand("ASURF,1"), 1);
  EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusNotMeshed);
  EXPECT_EQ(SurfaceTable[0].Status, SurfaceStatusDeleted);
  SurfaceTable[1].Status = SurfaceStatusDeactivated;
  RunCommand("ASURF,2");
  EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusDeactivated);
  EXPECT_EQ(SurfaceCount, 2);
}

TEST_F(PickingTest, BcListTextOverTheKindTable) {
  ASSERT_TRUE(BcLoadTable);
  for (int kind = 0; kind <= 30; ++kind) Bc(kind, BcEntityCurve, 0);
  char text[512] = "";
  int counter = -1;
  std::string expected;
  int names = 0;
  for (int kind = 0; kind <= 30; ++kind) {
    BcListText(&counter, kind, text, sizeof text);
    const bool ignored = kind == 0 || kind == 7 || kind == 8 || kind == 11 || kind >= 24;
    EXPECT_EQ(BcKindListName(kind) == nullptr, ignored) << kind;
    if (ignored) continue;
    const std::string name = BcKindListName(kind);
    if (names == 0) expected = "The BC on it: " + name;
    else if (kind == 3) expected += ", Prescribed Displacement, ";
    else expected += ", " + name;
    ++names;
    EXPECT_EQ(counter, names - 1);
    EXPECT_EQ(std::string(text), expected) << kind;
  }
  EXPECT_EQ(names, 20);
  EXPECT_NE(std::string(text).find("Constraint, Multiple Constraint, Prescribed Displacement, , "
                                   "Force"),
            std::string::npos);
  // A second constraint on one entity appends like every other kind.
  char two[128] = "";
  counter = -1;
  BcListText(&counter, 1, two, sizeof two);
  BcListText(&counter, 1, two, sizeof two);
  EXPECT_STREQ(two, "The BC on it: Constraint, Constraint");
  // A small buffer truncates, never overruns.
  char tiny[20];
  std::memset(tiny, 'x', sizeof tiny);
  counter = -1;
  for (int k = 1; k <= 6; ++k) BcListText(&counter, k, tiny, sizeof tiny);
  EXPECT_EQ(std::strlen(tiny), sizeof tiny - 1);
  EXPECT_EQ(BcListText(&counter, 999, tiny, sizeof tiny), 0);
}

TEST_F(PickingTest, CurveInformationLinesOfALineAnArcAndASpline) {
  std::snprintf(CurrentUnitWords[CurrentWordLength], UnitWordSize, "%s", "mm");
  const int a = Kp(0, 0), b = Kp(3, 4);
  Line(a, b);
  CurveTable[0].MaterialGroup = 1;
  CurveTable[0].PropertyGroup = GroupNone;
  CurveInfo(0);
  EXPECT_EQ(Newest(0), "Curve 1,  LINE, Length= 5 mm, Material group= 2, Geo group= 0, No BC");
  EXPECT_EQ(Newest(1), "From KP1=1: x= 0,  y= 0,  z= 0");
  EXPECT_EQ(Newest(2), "To    KP2=2: x= 3,  y= 4,  z= 0");
  Bc(BcKindForce, BcEntityCurve, 0);
  Bc(BcKindPressure, BcEntityCurve, 0);
  Bc(BcKindForce, BcEntitySurface, 0);   // another entity type: not listed
  CurveInfo(0);
  EXPECT_EQ(Newest(0),
            "Curve 1,  LINE, Length= 5 mm, Material group= 2, Geo group= 0, The BC on it: "
            "Force, Pressure");

  const int s = Kp(2, 0), e = Kp(0, 2), m = Kp(1.5, 1.5), c = Kp(0, 0);
  CurveRecord& arc = CurveTable[CurveCount++];
  arc.Type = CurveTypeArc;
  arc.ArcFirstEnd = s, arc.ArcSecondEnd = e, arc.ArcMiddle = m, arc.ArcCentre = c;
  arc.Radius = 2.0f;
  arc.MaterialGroup = GroupNone;
  arc.PropertyGroup = 2;
  CurveInfo(1);
  EXPECT_EQ(Newest(0), "Curve 2, ARC, R = 2, M-group= 0, G-group= 3, No BC");
  EXPECT_EQ(Newest(1), "From KP1=3: x= 2,  y= 0,  z= 0");
  EXPECT_EQ(Newest(2), "To    KP2=4: x= 0,  y= 2,  z= 0");
  EXPECT_EQ(Newest(3), "Midle=5: x= 1.5,  y= 1.5,  z= 0");

  const int sp = Line(a, e);
  CurveTable[sp].Type = CurveTypeSpline;
  CurveInfo(sp);
  EXPECT_EQ(Newest(0), "Curve 3, B-SPLINE");
  EXPECT_EQ(Newest(1), "From KP1=1: x= 0,  y= 0,  z= 0");

  // Out of the table: nothing.
  const int before = MessageListCount();
  CurveInfo(-1);
  CurveInfo(CurveCount);
  EntityInfo(3, 0);
  EXPECT_EQ(MessageListCount(), before);
}

TEST_F(PickingTest, SurfaceAndVolumeInformationLines) {
  Square(10.0);
  const int l = Loop({0, 1, 2, 3});
  Surface({l});
  SurfaceTable[0].NodeCount = 12;
  SurfaceTable[0].ElementCount = 6;
  SurfaceTable[0].OwnerSolid = 0;
  SurfaceTable[0].MaterialGroup = 0;
  SurfaceTable[0].PropertyGroup = 3;
  ViewTop();
  EntityInfo(4, 0);
  EXPECT_EQ(Newest(0), "Surface 1,  Node = 12,  Element = 6,  Operator = 1");
  EXPECT_EQ(Newest(1),
            "Material property group number = 1,  Geometry property group number = 3");
  EXPECT_EQ(Newest(2), "There is not BC on it. ");
  EXPECT_EQ(LastInfoSurface, 0);
  Bc(BcKindConstraint, BcEntitySurface, 0);
  Bc(BcKindDisplacement, BcEntitySurface, 0);
  SurfaceInfo(0);
  EXPECT_EQ(Newest(2), "The BC on it: Constraint, Prescribed Displacement, .");

  char m233[200];
  ASSERT_EQ(MessageText(233, m233, sizeof m233), 1);
  SurfaceInfo(1);
  EXPECT_EQ(Newest(0), m233);
  SurfaceInfo(-3);
  EXPECT_EQ(Newest(0), m233);
  EXPECT_EQ(LastInfoSurface, 0);

  VolumeRecord& v = VolumeTable[VolumeCount++];
  v.SurfaceCount = 1;
  v.Surfaces[0] = 0;
  v.OwnerSolid = 2;
  v.MaterialGroup = 1;
  SetRecordWord(&v, 12, 27);
  SetRecordWord(&v, 14, 8);
  EntityInfo(18, 0);
  EXPECT_EQ(Newest(0), "Volume 1,  Node = 27,  Element = 8,  Operator = 3");
  EXPECT_EQ(Newest(1), "The material group number = 2");
  EXPECT_EQ(LastInfoVolume, 0);
  VolumeInfo(1);
  EXPECT_EQ(Newest(0), "Volume is not picked. Please try again.");
}

TEST_F(PickingTest, NodeInformationWithItsContactPartner) {
  ASSERT_TRUE(NodeTable && ElementGroupTable);
  NodeTable[0] = {0, 0, 0};
  NodeTable[1] = {1, 0, 0};
  NodeTable[2] = {2, 0, 0};
  NodeCount = 3;
  ElementGroupRecord& g = ElementGroupTable[ElementGroupCount++];
  g.ElementKind = 7;
  g.Node1 = 1;
  g.Node2 = 2;
  int partner = 0;
  EXPECT_EQ(GapPartner(&partner, 1), 0);
  EXPECT_EQ(partner, 2);
  EXPECT_EQ(GapPartner(&partner, 2), -1);
  EXPECT_EQ(partner, -1);
  // The node's echo line ends the information (newest on top).
  const std::string unit = UnitSlotWord(UnitSlotLength);
  EntityInfo(6, 1);
  EXPECT_EQ(Newest(0), "Node <2> x=1, y=0, z=0 [" + unit +
                           "]. (Pick next node or click the right button to finish.)");
  EXPECT_EQ(Newest(1), "This node and the node 3 are the contact element.");
  EXPECT_EQ(Newest(2), "There is not BC defined at the node.");
  Bc(BcKindForce, BcEntityNode, 0);
  NodeInfo(0);
  EXPECT_EQ(Newest(0).rfind("Node <1> x=0, y=0, z=0 [", 0), 0u);
  EXPECT_EQ(Newest(1), "This node is not on the contact element.");
  EXPECT_EQ(Newest(2), "The BC on it: Force.");
  const int before = MessageListCount();
  NodeInfo(3);
  EXPECT_EQ(MessageListCount(), before);
  ElementGroupCount = 0;
  NodeCount = 0;
}

TEST_F(PickingTest, GapAndSpringPickedBySegment) {
  ASSERT_TRUE(NodeTable && ElementGroupTable);
  NodeTable[0] = {0, 0, 0};
  NodeTable[1] = {10, 0, 0};
  NodeTable[2] = {0, 10, 0};
  NodeCount = 3;
  Square(10.0);
  ViewTop();
  ElementGroupRecord& gap = ElementGroupTable[ElementGroupCount++];
  gap.ElementKind = 7;
  gap.Node1 = 0;
  gap.Node2 = 1;
  ElementGroupRecord& spring = ElementGroupTable[ElementGroupCount++];
  spring.ElementKind = 6;
  spring.Node1 = 0;
  spring.Node2 = -1;   // grounded: to its ground point
  spring.Point[1] = 10.0f;
  ClickLine(0, 1);
  EXPECT_EQ(PickGapElement(0), 0);
  ClickLine(0, 1);
  EXPECT_EQ(PickSpringElement(0), -1);
  ClickLine(0, 3);
  EXPECT_EQ(PickSpringElement(0), 1);
  ElementGroupCount = 0;
  NodeCount = 0;
}

TEST_F(PickingTest, SketchPointGivesTheEndDirectionOfItsCurve) {
  // Sketch coordinates are pixels: a line from (100, 100) to (200, 100) and an arc about
  // (300, 100) of radius 50 from (350, 100) to (300, 50).
  const int a = Kp(100, 100), b = Kp(200, 100);
  Line(a, b);
  const int s = Kp(350, 100), e = Kp(300, 50), m = Kp(335, 65), c = Kp(300, 100);
  CurveRecord& arc = CurveTable[CurveCount++];
  arc.Type = CurveTypeArc;
  arc.ArcFirstEnd = s, arc.ArcSecondEnd = e, arc.ArcMiddle = m, arc.ArcCentre = c;
  arc.Radius = 50.0f;
  arc.Angle = static_cast<float>(3.14159265358979 / 2);
  arc.StartAngle = 0.0f;
  float px = 0, py = 0, dx = 0, dy = 0;
  int k = -1, end = -1, type = 0;
  EXPECT_EQ(PickSketchPoint(202, 98, &px, &py, &k, &end, &type, &dx, &dy), 0);
  EXPECT_EQ(k, b);
  EXPECT_EQ(type, CurveTypeLine);
  EXPECT_FLOAT_EQ(dx, 1.0f);   // from the other end toward this one
  EXPECT_FLOAT_EQ(dy, 0.0f);
  EXPECT_EQ(PickSketchPoint(351, 101, &px, &py, &k, &end, &type, &dx, &dy), 1);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(type, CurveTypeArc);
  // Positive sweep at the start: s = -1, (py - cy, cx - px) x s / R = (0, 1).
  EXPECT_NEAR(dx, 0.0f, 1e-6);
  EXPECT_NEAR(dy, 1.0f, 1e-6);
  arc.Angle = 0.0f;   // no sweep: the tangent of the start
  EXPECT_EQ(PickSketchPoint(350, 100, &px, &py, &k, &end, &type, &dx, &dy), 1);
  EXPECT_NEAR(dy, 1.0f, 1e-6);
  EXPECT_TRUE(std::isfinite(dx));
  EXPECT_EQ(PickSketchPoint(500, 500, &px, &py, &k, &end, &type, &dx, &dy), -1);

  // Line direction and normal; arc centre by a point on the arc.
  EXPECT_EQ(PickLineDirection(150, 102, &dx, &dy), 0);
  EXPECT_FLOAT_EQ(dx, 1.0f);
  EXPECT_EQ(PickEdgeNormal(150, 102, &dx, &dy), 0);
  EXPECT_FLOAT_EQ(dx, 0.0f);
  EXPECT_FLOAT_EQ(dy, 1.0f);
  arc.Angle = static_cast<float>(3.14159265358979 / 2);
  float cx = 0, cy = 0;
  // (300 + 50 cos 30deg, 100 - 50 sin 30deg) lies on the walk of the arc.
  EXPECT_EQ(PickArcCentre(343, 75, &cx, &cy), 1);
  EXPECT_FLOAT_EQ(cx, 300.0f);
  EXPECT_FLOAT_EQ(cy, 100.0f);
  EXPECT_EQ(PickArcCentre(300, 300, &cx, &cy), -1);
  // No face being sketched on: the face pickers find nothing.
  int face = 0;
  EXPECT_EQ(PickFaceLineOrArcPoint(150, 100, &face), -1);
  EXPECT_EQ(face, -1);
}

TEST_F(PickingTest, SectionViewLooksAlongTheNormalAtItsKeyPointsOnly) {
  Square(10.0);
  const int centre = Kp(100, 100, 5);   // a construction point: not part of the box
  KeyPointTable[centre].NodeLink = NodeLinkConstruction;
  ASSERT_EQ(AddSection(), 1);
  SectionRecord s = HistoryBlock.SectionTable[HistoryBlock.SectionCount - 1];
  s.Normal[0] = 1.0f, s.Normal[1] = 0.0f, s.Normal[2] = 0.0f;
  ASSERT_EQ(GeometryCommandServices.ShowSectionView(&s), 1);
  const float box[6] = {0, 10, 0, 10, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(ModelBox[i], box[i]) << i;
  float d[3];
  GetViewDirection(d);
  EXPECT_NEAR(d[0], 1.0f, 1e-6);
  EXPECT_NEAR(d[1], 0.0f, 1e-6);
  EXPECT_NEAR(d[2], 0.0f, 1e-6);
  // Looking along x, the square's x = 0 and x = 10 edges project onto one pixel column.
  int a[2], b[2];
  ViewToPixel(a, &KeyPointTable[0].X);
  ViewToPixel(b, &KeyPointTable[1].X);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
  EXPECT_GT(Count(Picture(), ForegroundColourIndex), 0);
}

}  // namespace
}  // namespace graphicstest
