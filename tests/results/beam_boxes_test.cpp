// Beam boxes: the box of one beam (corners, sides, node levels, face records), the half width
// from the section, the boxes of beam curves and hand-entered beams with the counts put back,
// the refusal when the room is missing, and contour pictures of a beam cantilever and a truss
// that show the ramp's colours on the members.
#include <cmath>
#include <set>

#include "mesh/mesh.h"
#include "plot_fixture.h"
#include "properties/GeomProp.h"

namespace plottest {
namespace {

class BeamBoxTest : public PlotTest {
 protected:
  // A property group of the given kind with its first value and shape code.
  static int Prop(int kind, float first, int shape) {
    GeomPropRecord& g = GeomPropTable[GeomPropCount];
    g = GeomPropRecord{};
    g.ElementKind = kind;
    g.Values[0] = first;
    g.Shape = shape;
    return GeomPropCount++;
  }
  static int Line(int a, int b, int type) {
    ElementRecord& e = ElementTable[ElementCount];
    e = ElementRecord{};
    e.InUse = 1;
    e.TypeCode = type;
    e.NodeCount = 2;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    return ElementCount++;
  }
  // A beam curve listing the given elements, with a property group.
  static int BeamCurve(const std::vector<int>& elements, int property) {
    CurveRecord& c = CurveTable[CurveCount];
    c = CurveRecord{};
    c.MeshMark = CurveMeshMarkLineElements;
    c.PropertyGroup = static_cast<int16_t>(property);
    c.MaterialGroup = 0;
    c.ElementCount = static_cast<int32_t>(elements.size());
    int32_t list = 0;
    EXPECT_EQ(ReserveListPoolWords(&list, c.ElementCount), 1);
    for (size_t k = 0; k < elements.size(); ++k) ListPoolWords(list)[k] = elements[k];
    c.ElementList = list;
    return CurveCount++;
  }
  // A cantilever of n beams along x over 0..length, on one curve.
  static int Cantilever(int n, double length, int property) {
    std::vector<int> beams;
    const int first = NodeCount;
    for (int i = 0; i <= n; ++i) Node(length * i / n, 0.0);
    Kp(0, 0);   // the view fits the key points
    Kp(length, 0);
    for (int i = 0; i < n; ++i) beams.push_back(Line(first + i, first + i + 1, ElementTypeBeam));
    return BeamCurve(beams, property);
  }
  static double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
  static int RampColour(int p) { return p >= ContourRampFirst && p < ContourRampFirst + 60; }
  // Ramp colours at the pixels of the segment between two model points (z = 0).
  static std::set<int> ColoursAlong(double x0, double y0, double x1, double y1) {
    std::set<int> out;
    for (int k = 1; k < 40; ++k) {
      const double t = k / 40.0;
      const float p[3] = {float(x0 + t * (x1 - x0)), float(y0 + t * (y1 - y0)), 0.0f};
      int q[2];
      ViewToPixel(q, p);
      const int c = At(q[0], q[1]);
      if (RampColour(c)) out.insert(c);
    }
    return out;
  }
};

TEST_F(BeamBoxTest, BoxSurroundsTheBeamWithTheLevelsOfItsEnds) {
  const struct {
    const char* what;
    double b[3];
  } cases[] = {{"along x", {10, 0, 0}}, {"oblique", {3, 4, 12}}, {"along z", {0, 0, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeCount = ElementCount = 0;
    const int a = Node(1, 2, 3);
    const int b = Node(1 + c.b[0], 2 + c.b[1], 3 + c.b[2]);
    ContourLevels[a] = 7.0f;
    ContourLevels[b] = 42.0f;
    ASSERT_EQ(BeamBox(a, b, 0.5f), 6);
    ASSERT_EQ(NodeCount, 10);
    ASSERT_EQ(ElementCount, 6);
    const double len = std::sqrt(Dot(c.b, c.b));
    for (int k = 0; k < 8; ++k) {
      const NodeRecord& end = NodeTable[k < 4 ? a : b];
      const NodeRecord& p = NodeTable[2 + k];
      const double off[3] = {double(p.X) - end.X, double(p.Y) - end.Y, double(p.Z) - end.Z};
      EXPECT_NEAR(Dot(off, c.b) / len, 0.0, 1e-5);                // square to the beam
      EXPECT_NEAR(std::sqrt(Dot(off, off)), 0.5 * std::sqrt(2.0), 1e-5);
      EXPECT_FLOAT_EQ(ContourLevels[2 + k], k < 4 ? 7.0f : 42.0f);
      if (c.b[0] == 0 && c.b[1] == 0) {
        // A beam along the third axis: sides parallel to the first two axes.
        EXPECT_NEAR(std::fabs(off[0]), 0.5, 1e-6);
        EXPECT_NEAR(std::fabs(off[1]), 0.5, 1e-6);
      }
    }
    // The corners turn round the beam: opposite corners are opposite.
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(NodeTable[2 + k].X + NodeTable[4 + k].X, 2 * NodeTable[a].X, 1e-5);
      EXPECT_NEAR(NodeTable[2 + k].Y + NodeTable[4 + k].Y, 2 * NodeTable[a].Y, 1e-5);
    }
    for (int f = 0; f < 6; ++f) {
      const ElementRecord& r = ElementTable[f];
      EXPECT_EQ(r.InUse, 1);
      EXPECT_EQ(r.TypeCode, BeamBoxFaceType);
      EXPECT_EQ(r.NodeCount, 4);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(r.Nodes[k], 2 + BeamBoxFaceTable[f][k]);
    }
  }
  // No room for the eight nodes: nothing is appended.
  NodeCount = MaxNodes + NodeSurplus - 7;
  ElementCount = 0;
  EXPECT_EQ(BeamBox(0, 1, 1.0f), 0);
  EXPECT_EQ(NodeCount, MaxNodes + NodeSurplus - 7);
  EXPECT_EQ(ElementCount, 0);
}

TEST_F(BeamBoxTest, HalfWidthFollowsTheSectionOrTheGrid) {
  const int area = Prop(GeomPropTruss, 400.0f, 0);     // a section by its constants
  const int shaped = Prop(GeomPropBeam, 30.0f, 2);     // a section by its shape
  const int empty = Prop(GeomPropBeam, 0.0f, 0);
  const float grid = ProjectState.GridUnits;
  ProjectState.GridUnits = 8.0f;
  const struct {
    int property;
    float factor, half;
  } cases[] = {{area, 1.0f, 5.0f},  {area, 2.0f, 10.0f}, {shaped, 1.0f, 7.5f},
               {empty, 1.0f, 2.0f}, {empty, 0.5f, 1.0f}, {-1, 1.0f, 2.0f}};
  for (const auto& c : cases) {
    BeamTrussFactor = c.factor;
    float half = -1.0f;
    EXPECT_EQ(BeamBoxHalfSize(&half, c.property), 1);
    EXPECT_FLOAT_EQ(half, c.half) << "property " << c.property << " factor " << c.factor;
  }
  // Without a grid step the model's size sets it: a twentieth of 400, a quarter of that.
  BeamTrussFactor = 1.0f;
  ProjectState.GridUnits = 0.0f;
  Node(0, 0);
  Node(400, 100);
  float half = 0.0f;
  BeamBoxHalfSize(&half, empty);
  EXPECT_FLOAT_EQ(half, 5.0f);
  ProjectState.GridUnits = grid;
}

TEST_F(BeamBoxTest, BoxesOfCurvesAndHandBeamsLeaveTheCountsAsTheyWere) {
  const int p = Prop(GeomPropBeam, 16.0f, 0);
  const int c0 = Cantilever(4, 100.0, p);
  const int c1 = Cantilever(2, 50.0, p);
  const int hand = Line(0, 2, ElementTypeTruss);
  ElementTable[hand].EditMark = 2;
  const int nodes = NodeCount, elements = ElementCount;
  FaceListCount = 0;
  ASSERT_EQ(BeamContourSetup(-1), 1);
  EXPECT_EQ(NodeCount, nodes);
  EXPECT_EQ(ElementCount, elements);
  ASSERT_EQ(FaceListCount, 6 * (4 + 2 + 1));
  // The faces are the box elements beyond the count, the last one of each box first; each
  // box node carries the level of its beam's end.
  EXPECT_EQ(FaceList[0].Element, elements + 5);
  EXPECT_EQ(FaceList[5].Element, elements);
  for (int i = 0; i < FaceListCount; ++i) {
    EXPECT_GE(FaceList[i].Element, elements);
    EXPECT_EQ(ElementTable[FaceList[i].Element].TypeCode, BeamBoxFaceType);
  }
  EXPECT_FLOAT_EQ(std::fabs(NodeTable[nodes].Y), 1.0f);   // half width sqrt(16) / 4 around (0, 0)
  // One curve alone; a de-activated curve is left out of the whole picture.
  FaceListCount = 0;
  ASSERT_EQ(BeamContourSetup(c1), 1);
  EXPECT_EQ(FaceListCount, 6 * 2);
  CurveTable[c0].State = CurveStateDeactivated;
  FaceListCount = 0;
  ASSERT_EQ(BeamContourSetup(-1), 1);
  EXPECT_EQ(FaceListCount, 6 * (2 + 1));
  // A project opened from its input file boxes every beam element once, in table order.
  InputFileMode = 2;
  FaceListCount = 0;
  ASSERT_EQ(BeamContourSetup(-1), 1);
  EXPECT_EQ(FaceListCount, 6 * (4 + 2 + 1));
  InputFileMode = 0;
  EXPECT_EQ(NodeCount, nodes);
  EXPECT_EQ(ElementCount, elements);
}

TEST_F(BeamBoxTest, MissingRoomRefusesOnceAndTheRestIsStillDrawn) {
  Plate(2, 1, 20.0, 10.0);
  Cantilever(10, 100.0, -1);
  const int nodes = NodeCount, elements = ElementCount;
  const int32_t surplus = NodeSurplus, maxNodes = MaxNodes;
  NodeSurplus = 0;
  MaxNodes = NodeCount + 8 * 10 - 1;   // one node short
  ResultKind = ResultKindDisplacement;
  ui::ClearRecord();
  EXPECT_EQ(BuildFaceList(), 1);       // the plate's faces are listed and sorted
  EXPECT_EQ(FaceListCount, 2);
  EXPECT_EQ(NodeCount, nodes);
  EXPECT_EQ(ElementCount, elements);
  const int first = ui::FindRecord("Please set Maximum Node to higher in Edit menu.");
  EXPECT_GE(first, 0);
  EXPECT_LT(ui::FindRecord("Please set Maximum Node to higher in Edit menu.", first + 1), 0);
  EXPECT_LT(ui::FindRecord("Plot is not completed"), 0);
  // A single curve asked for refuses the same way.
  ui::ClearRecord();
  EXPECT_EQ(BeamBoxFaceList(0), 1);
  EXPECT_GE(ui::FindRecord("LIMITATION Report"), 0);
  NodeSurplus = surplus;
  MaxNodes = maxNodes;
}

TEST_F(BeamBoxTest, ContourPicturesShowTheRampOnBeamsAndTrusses) {
  const struct {
    const char* what;
    int truss;
  } cases[] = {{"cantilever", 0}, {"truss", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeCount = ElementCount = CurveCount = GeomPropCount = KeyPointCount = 0;
    ListPool.Used = 0;
    ResetResultStore();
    if (!c.truss) {
      // Ten beams over 0..1000, a section of area 2500: boxes 25 wide.
      Cantilever(10, 1000.0, Prop(GeomPropBeam, 2500.0f, 0));
    } else {
      // A two-bar truss to an apex, trusses of area 2500.
      Node(-300, 0);
      Node(300, 0);
      Node(0, -400);
      Kp(-300, 0);
      Kp(300, 0);
      Kp(0, -400);
      BeamCurve({Line(0, 2, ElementTypeTruss), Line(1, 2, ElementTypeTruss)},
                Prop(GeomPropTruss, 2500.0f, 0));
    }
    const int nodes = NodeCount, elements = ElementCount;
    // A displacement result: the Y displacement grows with the distance from the support.
    LoadNodeValues(ResultKindDisplacement, 1, 7, [](int i) {
      return -std::fabs(NodeTable[i].X) - std::fabs(NodeTable[i].Y);
    });
    ViewTop();
    ASSERT_EQ(RenderPlot(PlotModeContour), 1);
    EXPECT_EQ(NodeCount, nodes);
    EXPECT_EQ(ElementCount, elements);
    ASSERT_GT(LastColourBar.Count, 0);
    // Along the members the picture runs through the ramp, not just the legend.
    std::set<int> along;
    if (!c.truss) {
      along = ColoursAlong(0, 0, 1000, 0);
    } else {
      along = ColoursAlong(-300, 0, 0, -400);
      for (int p : ColoursAlong(300, 0, 0, -400)) along.insert(p);
    }
    EXPECT_GE(int(along.size()), 10) << "contour colours on the members";
  }
}

}  // namespace
}  // namespace plottest
