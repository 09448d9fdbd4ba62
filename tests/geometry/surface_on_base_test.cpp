// Surfaces on the base section: the shapes that take a base curve or leave it, the replay's
// messages at every regeneration, and "SetSurfaceOnBase" clicked on its panel with the shape
// dialog and the drag in the window.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "feature_fixture.h"

namespace featuretest {
namespace {

struct Curve {
  uint8_t Type;
  int A, B, Middle, Centre;   // line: A to B; arc: ends A and B, its middle and centre
};

class SurfaceOnBaseTest : public FeatureRun {
 protected:
  // Section 0 of the listed key points and curves, then the base operator.
  void Base(const std::vector<std::array<float, 3>>& points, const std::vector<Curve>& curves) {
    Start();
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      KeyPointRecord& p = KeyPointTable[k];
      p = KeyPointRecord{};
      p.NodeLink = NodeLinkNone;
      p.X = points[k][0], p.Y = points[k][1], p.Z = points[k][2];
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
      CurveRecord& c = CurveTable[i];
      c = CurveRecord{};
      c.Type = curves[i].Type;
      c.MaterialGroup = c.PropertyGroup = GroupNone;
      if (c.Type == CurveTypeLine) {
        c.FirstKeyPoint = curves[i].A, c.SecondKeyPoint = curves[i].B;
      } else {
        c.ArcFirstEnd = curves[i].A, c.ArcSecondEnd = curves[i].B;
        c.ArcMiddle = curves[i].Middle, c.ArcCentre = curves[i].Centre;
        KeyPointTable[c.ArcCentre].NodeLink = NodeLinkConstruction;
        c.Normal[2] = 1.0f;
        c.Angle = 180.0f;
        c.Radius = 5.0f;
      }
    }
    KeyPointCount = static_cast<int16_t>(points.size());
    CurveCount = static_cast<int16_t>(curves.size());
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(AddBaseOperatorIfSketch(0), 1);
  }
  // A shape as the command records it (section and operator), then the regeneration.
  static void Shape(int kind, float x1, float y1, float a, float b) {
    ASSERT_EQ(SnapshotGeometry(), 1);
    KeyPointCount = 2;
    CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    KeyPointTable[0] = KeyPointRecord{};
    KeyPointTable[1] = KeyPointRecord{};
    KeyPointTable[0].X = x1, KeyPointTable[0].Y = y1, KeyPointTable[0].Z = static_cast<float>(kind);
    KeyPointTable[1].X = a, KeyPointTable[1].Y = b;
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(RestoreGeometrySnapshot(), 1);
    OperatorRecord r{};
    r.Word[1] = OperatorSurfaceOnBase;
    r.Word[2] = kind;
    ASSERT_EQ(AddOperator(r), 1);
    ResetMessageList();
    ASSERT_EQ(RegenerateGeometry(), 1);
  }
  // Three profiles side by side: the square A (0..10), whose profile surface the base
  // operator makes; the square B, its corners 5 from (25, 5); the half disc C, the line from
  // (40, 0) to (50, 0) closed by the arc through (45, 5) about (45, 0).
  void ThreeProfiles() {
    Base({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
          {22, 1, 0}, {28, 1, 0}, {28, 9, 0}, {22, 9, 0},
          {40, 0, 0}, {50, 0, 0}, {45, 5, 0}, {45, 0, 0}},
         {{CurveTypeLine, 0, 1, 0, 0}, {CurveTypeLine, 1, 2, 0, 0}, {CurveTypeLine, 2, 3, 0, 0}, {CurveTypeLine, 3, 0, 0, 0},
          {CurveTypeLine, 4, 5, 0, 0}, {CurveTypeLine, 5, 6, 0, 0}, {CurveTypeLine, 6, 7, 0, 0}, {CurveTypeLine, 7, 4, 0, 0},
          {CurveTypeLine, 8, 9, 0, 0}, {CurveTypeArc, 9, 8, 10, 11}});
    ASSERT_EQ(SurfaceCount, 1);
  }
  // The view the command sets up: the base section fitted, seen along z.
  static void BaseFrame(float* m) {
    PushViewMatrix();
    SnapshotGeometry();
    int k = 0, c = 0;
    BaseSectionCounts(&k, &c);
    KeyPointCount = static_cast<int16_t>(k);
    CurveCount = static_cast<int16_t>(c);
    LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    const float up[3] = {0, 0, 1};
    ShowCurvesInPlane(-1, up);
    std::memcpy(m, SketchMatrix, 16 * sizeof(float));
    RestoreGeometrySnapshot();
    PopViewMatrix();
  }
  // The curves of the boundaries of surface s, in order.
  static std::vector<int> SurfaceCurves(int s) {
    std::vector<int> out;
    const SurfaceRecord& r = SurfaceTable[s];
    for (int j = 0; j < r.LoopCount; ++j) {
      const LoopRecord& l = LoopTable[r.Loops[j]];
      out.insert(out.end(), l.Curves, l.Curves + l.CurveCount);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Which base curves a shape takes: a rectangle's bounds are inclusive, a circle's and a
// torus's strict; an arc goes only with its two ends and its middle inside, whatever its centre.
TEST_F(SurfaceOnBaseTest, TheShapeDecidesWhichBaseCurvesMakeTheSurface) {
  struct Case {
    const char* Name;
    int Kind;
    float X1, Y1, A, B;
    const char* Printed;        // the replay's line
    std::vector<int> Curves;    // of the new surface, when one is made
  };
  const Case cases[] = {
      {"rectangle on B's corners", 0, 22, 1, 28, 9, "The surface 2 is defined.", {4, 5, 6, 7}},
      {"rectangle short of B's right side", 0, 22, 1, 27.99f, 9, "This is not surface. Try again!", {}},
      {"rectangle beside every profile", 0, 60, 60, 70, 70, "This is not surface (0 0). Try again!", {}},
      {"circle whose rim runs through B's corners", 1, 25, 5, 0, 5, "This is not surface (0 0). Try again!", {}},
      {"circle just round B", 1, 25, 5, 0, 5.01f, "The surface 2 is defined.", {4, 5, 6, 7}},
      {"torus round B", 2, 25, 5, 1, 5.01f, "The surface 2 is defined.", {4, 5, 6, 7}},
      {"torus inside B's corners", 2, 25, 5, 0.5f, 4.99f, "This is not surface (0 0). Try again!", {}},
      {"rectangle reaching the arc's middle", 0, 40, 0, 50, 5, "The surface 2 is defined.", {8, 9}},
      {"rectangle below the arc's middle", 0, 40, 0, 50, 4.99f, "This is not surface. Try again!", {}},
      {"torus with the arc's centre in its hole", 2, 45, 0, 1, 5.01f, "The surface 2 is defined.", {8, 9}},
      {"rectangle on A", 0, 0, 0, 10, 10, "The surface 1 has existed.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ThreeProfiles();
    const int loops = LoopCount;
    Shape(c.Kind, c.X1, c.Y1, c.A, c.B);
    EXPECT_TRUE(Printed(c.Printed));
    ASSERT_EQ(SurfaceCount, c.Curves.empty() ? 1 : 2);
    EXPECT_EQ(SurfaceTable[0].Kind, SurfaceKindPlane);
    if (c.Curves.empty()) {
      EXPECT_EQ(LoopCount, loops);
      continue;
    }
    EXPECT_EQ(SurfaceTable[1].Kind, SurfaceKindPlane);
    EXPECT_EQ(SurfaceTable[1].LoopCount, 1);
    EXPECT_EQ(SurfaceCurves(1), c.Curves);
    // The new surface uses the base curves themselves: no key point or curve is added.
    EXPECT_EQ(CurveCount, 10);
    EXPECT_EQ(KeyPointCount, 12);
  }
}

// The same shape twice: the second replay finds the surface of the first and adds only its
// solid record; every regeneration prints the lines again.
TEST_F(SurfaceOnBaseTest, ASecondReplayOfTheSameShapeFindsTheSurface) {
  ThreeProfiles();
  Shape(0, 22, 1, 28, 9);
  ASSERT_EQ(SurfaceCount, 2);
  EXPECT_EQ(SolidCount, 2);
  EXPECT_EQ(SolidTable[1].Kind, OperatorSurfaceOnBase);
  EXPECT_EQ(SolidTable[1].Index, 1);
  const int loops = LoopCount;
  Shape(0, 22, 1, 28, 9);
  EXPECT_TRUE(Printed("The surface 2 is defined."));
  EXPECT_TRUE(Printed("The surface 2 has existed."));
  EXPECT_EQ(SurfaceCount, 2);
  EXPECT_EQ(LoopCount, loops);
  ASSERT_EQ(SolidCount, 3);
  EXPECT_EQ(SolidTable[2].Kind, OperatorSurfaceOnBase);
  EXPECT_EQ(SolidTable[2].Index, 2);
  ResetMessageList();
  ASSERT_EQ(RegenerateGeometry(), 1);
  EXPECT_TRUE(Printed("The surface 2 is defined."));
  EXPECT_TRUE(Printed("The surface 2 has existed."));
  EXPECT_EQ(SurfaceCount, 2);
}

// A section whose shape kind is not one of the three (a damaged history) makes nothing and
// says so; the regeneration goes on.
TEST_F(SurfaceOnBaseTest, AnUnknownShapeKindMakesNothing) {
  ThreeProfiles();
  for (float kind : {3.0f, -1.0f, NAN}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(SnapshotGeometry(), 1);
    KeyPointCount = 2;
    CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    KeyPointTable[0] = KeyPointRecord{};
    KeyPointTable[1] = KeyPointRecord{};
    KeyPointTable[0].X = 22, KeyPointTable[0].Y = 1, KeyPointTable[0].Z = kind;
    KeyPointTable[1].X = 28, KeyPointTable[1].Y = 9;
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(RestoreGeometrySnapshot(), 1);
    SectionRecord s{};
    ASSERT_EQ(LoadSectionRecord(&s, HistoryBlock.SectionCount - 1), 1);
    OperatorRecord r{};
    r.Word[1] = OperatorSurfaceOnBase;
    ResetMessageList();
    EXPECT_EQ(ReplaySurfaceOnBase(&s, &r), 0);
    EXPECT_TRUE(Printed("The shape of the surface on base is unknown."));
    EXPECT_EQ(SurfaceCount, 1);
    EXPECT_EQ(KeyPointCount, 12);
    EXPECT_EQ(CurveCount, 10);
    DropUnpairedSection();
  }
}

// The command on its panel: the dialog's choice, the drag over the base section seen from
// above, the section of two key points and the operator; the choice is remembered; a right
// click cancels and leaves the history as it was.
TEST_F(SurfaceOnBaseTest, SetSurfaceOnBaseFromThePanel) {
  Start();
  BaseSketch(0, 0, 10, 10);
  auto frame = BaseFrame;
  float m[16];
  frame(m);
  ResetMessageList();
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 102=1\n" + Pixel("click", m, -1, -1) +
         Pixel("click", m, 11, 11));
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(Op(1).Word[1], OperatorSurfaceOnBase);
  EXPECT_EQ(Op(1).Word[2], 0);
  ASSERT_EQ(HistoryBlock.SectionCount, 2);
  const SectionRecord& s = HistoryBlock.SectionTable[1];
  ASSERT_EQ(s.KeyPointCount, 2);
  EXPECT_EQ(s.CurveCount, 0);
  const KeyPointRecord* p = SectionKeyPointPool + s.FirstKeyPoint;
  EXPECT_NEAR(p[0].X, -1, 0.2);
  EXPECT_NEAR(p[0].Y, -1, 0.2);
  EXPECT_EQ(p[0].Z, 0.0f);
  EXPECT_NEAR(p[1].X, 11, 0.2);
  EXPECT_NEAR(p[1].Y, 11, 0.2);
  EXPECT_TRUE(Printed("The surface 1 has existed."));
  EXPECT_EQ(SurfaceCount, 1);
  EXPECT_EQ(SolidCount, 2);

  // A circle about the middle with a rim past the corners.
  frame(m);
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 103=1\n" + Pixel("click", m, 5, 5) +
         Pixel("click", m, 13, 5));
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(Op(2).Word[2], 1);
  const SectionRecord& c = HistoryBlock.SectionTable[2];
  const KeyPointRecord* q = SectionKeyPointPool + c.FirstKeyPoint;
  EXPECT_NEAR(q[0].X, 5, 0.2);
  EXPECT_NEAR(q[0].Y, 5, 0.2);
  EXPECT_EQ(q[0].Z, 1.0f);
  EXPECT_EQ(q[1].X, 0.0f);
  EXPECT_NEAR(q[1].Y, 8, 0.3);

  // The circle is offered again; the right button ends the wait for its centre.
  frame(m);
  ResetMessageList();
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK\nclick 10 10 right\n");
  EXPECT_EQ(HistoryBlock.OperatorCount, 3);
  EXPECT_EQ(HistoryBlock.SectionCount, 3);
  EXPECT_EQ(SolidCount, 3);
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_TRUE(Printed("The command of set surface is canceled."));
  // A cancelled dialog says nothing and records nothing.
  ResetMessageList();
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF Cancel\n");
  EXPECT_EQ(HistoryBlock.SectionCount, 3);
  EXPECT_FALSE(Printed("The command of set surface is canceled."));

  // A torus, right after the cancel: the two drag points give the inner and the outer radius,
  // the smaller first, whichever comes first.
  frame(m);
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 104=1\n" + Pixel("click", m, 5, 5) +
         Pixel("click", m, 5, 9) + Pixel("click", m, 6, 5));
  ASSERT_EQ(HistoryBlock.OperatorCount, 4);
  EXPECT_EQ(Op(3).Word[2], 2);
  const SectionRecord& t = HistoryBlock.SectionTable[3];
  const KeyPointRecord* r = SectionKeyPointPool + t.FirstKeyPoint;
  EXPECT_EQ(r[0].Z, 2.0f);
  EXPECT_NEAR(r[1].X, 1, 0.3);
  EXPECT_NEAR(r[1].Y, 4, 0.3);
  EXPECT_EQ(SurfaceCount, 1);
}

// The journal of surfaces set on the base, a rectangle over the sketch and a torus inside it,
// rebuilds the same model.
TEST_F(SurfaceOnBaseTest, TheJournalRebuildsTheSurfacesOnTheBase) {
  Start();
  BaseSketch(0, 0, 10, 10);
  float m[16];
  BaseFrame(m);
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 102=1\n" + Pixel("click", m, -1, -1) +
         Pixel("click", m, 11, 11));
  BaseFrame(m);
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 104=1\n" + Pixel("click", m, 5, 5) +
         Pixel("click", m, 5, 9) + Pixel("click", m, 6, 5));
  ASSERT_EQ(HistoryBlock.OperatorCount, 3);
  ASSERT_EQ(Op(2).Word[1], OperatorSurfaceOnBase);
  ExpectJournalRebuildsTheModel();
}

// Curves typed without a sketch become the base section when the command starts; with no
// curve at all the command asks for a profile and records nothing.
TEST_F(SurfaceOnBaseTest, TypedCurvesBecomeTheBaseSection) {
  Start();
  ResetMessageList();
  EXPECT_EQ(SetSurfaceOnBase(), 0);   // the panels grey the item without curves
  EXPECT_TRUE(PrintedPart("Please define 2D profile."));
  EXPECT_EQ(HistoryBlock.SectionCount, 0);
  const char* lines[] = {"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,4,0", "PT,3,0,4,0",
                         "SEG,0,0,1", "SEG,1,1,2", "SEG,2,2,3", "SEG,3,3,0"};
  for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
  ASSERT_FALSE(HasSections());
  float m[16];
  ASSERT_EQ(AddSection(), 1);   // the frame is that of the section the command will record
  BaseFrame(m);
  ResetSections();
  ResetMessageList();
  Script("panel GEOMETRY SetSurfaceOnBase\nanswer TESTDLG_BASE_SF OK 102=1\n" + Pixel("click", m, -1, -1) +
         Pixel("click", m, 5, 5));
  ASSERT_EQ(HistoryBlock.SectionCount, 2);
  EXPECT_EQ(HistoryBlock.SectionTable[0].CurveCount, 4);
  ASSERT_EQ(HistoryBlock.OperatorCount, 2);
  EXPECT_EQ(Op(0).Word[1], OperatorBaseSection);
  EXPECT_EQ(Op(1).Word[1], OperatorSurfaceOnBase);
  EXPECT_TRUE(Printed("The surface 1 has existed."));
}

}  // namespace
}  // namespace featuretest
