// The beam section stress command and the truss P/A picture on a small frame in the top view,
// driven by scripted clicks at node and member pixels: the beam pick in either order, the end
// forces at the first picked node turned into local forces, the listing's extreme beam stress,
// the dialog's buttons, and the truss member picks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot_fixture.h"
#include "properties/BeamSections.h"
#include "stress_fixture.h"

namespace plottest {
namespace {

class BeamStressTest : public PlotTest {
 protected:
  std::filesystem::path Folder;

  void SetUp() override {
    PlotTest::SetUp();
    if (HasFatalFailure()) return;
    char pattern[] = "/tmp/qel_beamstress_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
    std::snprintf(ProjectName, sizeof ProjectName, "%s/Frame", Folder.string().c_str());
    ResetBeamStress();
    ResetStressReader();
    ResetNodePicking();
  }
  void TearDown() override {
    ResetBeamStress();
    ResetStressReader();
    ProjectName[0] = '\0';
    PlotTest::TearDown();
    std::filesystem::remove_all(Folder);
  }
  std::string PathOf(const char* ext) const { return (Folder / (std::string("Frame.") + ext)).string(); }

  static int Line(int a, int b, int type, int property) {
    ElementRecord& e = ElementTable[ElementCount];
    e = ElementRecord{};
    e.InUse = 1;
    e.TypeCode = type;
    e.NodeCount = 2;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    e.PropertyGroup = static_cast<uint8_t>(property);
    return ElementCount++;
  }
  static void Group(int kind) {
    ElementGroupRecord& g = ElementGroupTable[ElementGroupCount++];
    g = ElementGroupRecord{};
    g.ElementKind = static_cast<uint8_t>(kind);
  }
  static int BeamProperty(int shape, std::vector<float> values) {
    GeomPropRecord& g = GeomPropTable[GeomPropCount];
    g = GeomPropRecord{};
    g.ElementKind = GeomPropBeam;
    g.Shape = shape;
    for (size_t i = 0; i < values.size(); ++i) g.Values[i] = values[i];
    return GeomPropCount++;
  }
  // Three nodes on the x axis, beams 0-1 and 1-2 of a 1 x 2 rectangle section; the first
  // beam has end forces (100, 7, 0, 0, 0, 5) at node 0 and (200, ...) at node 1 in axes equal to
  // the global ones.
  void Frame() {
    Node(0, 0);
    Node(10, 0);
    Node(20, 0);
    BeamProperty(1, {1.0f, 2.0f});
    Line(0, 1, 33, 0);
    Line(1, 2, 33, 0);
    Group(2);
    ViewTop();
    rt::CaseEntries one(3);
    one[0] = {{1, rt::Stress6(0), {100, 7, 0, 0, 0, 5}}};
    one[1] = {{1, rt::Stress6(0), {200, 8, 0, 0, 0, 6}}, {2, rt::Stress6(0), {300, 0, 0, 0, 0, 0}}};
    one[2] = {{2, rt::Stress6(0), {400, 0, 0, 0, 0, 0}}};
    rt::StressImage(3, 2, {{1, one}}).Save(PathOf("NDR"));
    rt::ElementInfoImage({2, 2}).Save(PathOf("EIN"));
    rt::CaseFileImage(3, {{1, 1.0, rt::NodeValues(3, 0.0)}}).Save(PathOf("DIS"));
    const int cases[1] = {0};
    const float factors[1] = {1.0f};
    ASSERT_EQ(SetLoadCaseCombination(1, cases, factors), 1);
  }
  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }
  static void ClickAt(float x, float y, const char* button = "") {
    const float p[3] = {x, y, 0.0f};
    int q[2];
    ViewToPixel(q, p);
    Script("click " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + button);
  }
  static void ClickNode(int node) { ClickAt(NodeTable[node].X, NodeTable[node].Y); }
  static bool Printed(const std::string& text) {
    for (int i = 0; i < ResultNoticeCount; ++i)
      if (ResultNotices[i].Kind == NoticePrint && text == ResultNotices[i].Text) return true;
    return false;
  }
  static bool MessageShown(int n) {
    for (int i = 0; i < ResultNoticeCount; ++i)
      if (ResultNotices[i].Kind == NoticeMessage && ResultNotices[i].Number == n) return true;
    return false;
  }
  static std::vector<std::string> ListLines() {
    std::vector<std::string> out;
    for (const std::string& l : ui::RecordLines())
      if (l.rfind("list: 99 |", 0) == 0) out.push_back(l);
    return out;
  }
  void Listing(const std::string& text) {
    std::ofstream f(PathOf("OUT"));
    f << text;
  }
};

TEST_F(BeamStressTest, EitherPickOrderFindsTheBeamWithForcesAtTheFirstNode) {
  Frame();
  EXPECT_EQ(FindBeamElement(1, 0), 0);
  EXPECT_EQ(PickedBeamElement, 0);
  EXPECT_EQ(FindBeamElement(2, 1), 0);
  EXPECT_EQ(PickedBeamElement, 1);
  EXPECT_EQ(FindBeamElement(0, 2), 1);
  EXPECT_EQ(FindBeamElement(-1, 0), 1);
  for (int order = 0; order < 2; ++order) {
    ResetResultStandins();
    ClickNode(order == 0 ? 1 : 0);
    ClickNode(order == 0 ? 0 : 1);
    Script("answer TESTDLG_BEAMSEC Cancel press=92");
    ASSERT_EQ(BeamSectionStress(), 1) << order;
    EXPECT_EQ(PickedBeamElement, 0) << order;
    EXPECT_EQ(PickedBeamNode, order == 0 ? 1 : 0) << order;
    // P = the axial force at the first picked node; A = 2.
    EXPECT_FLOAT_EQ(BeamLocalForces[0], order == 0 ? 200.0f : 100.0f) << order;
    EXPECT_FLOAT_EQ(BeamLocalMoments[2], order == 0 ? 6.0f : 5.0f) << order;
    EXPECT_TRUE(Printed(" Node <1>: x=0, y=0, z=0")) << order;
    const auto lines = ListLines();
    ASSERT_FALSE(lines.empty()) << order;
    EXPECT_NE(lines.back().find(order == 0 ? "\" Normal P/A = 100\"" : "\" Normal P/A = 50\""), std::string::npos)
        << lines.back();
    EXPECT_EQ(SectionShape, 1);
  }
}

// The beam attribute dialogs pick their beam by the same two node clicks.
TEST_F(BeamStressTest, AttributeDialogsPickTheBeamByItsTwoNodes) {
  Frame();
  RegisterBeamStress();
  ASSERT_NE(BeamElementPicker, nullptr);
  ClickNode(2);
  ClickNode(1);
  int element = -1, node = -1;
  EXPECT_EQ(BeamElementPicker(&element, &node), 1);
  EXPECT_EQ(element, 1);
  EXPECT_EQ(node, 2);
  // Two nodes of no beam: nothing is picked.
  ClickNode(0);
  ClickNode(2);
  EXPECT_EQ(BeamElementPicker(&element, &node), 0);
}

TEST_F(BeamStressTest, WrongPickAndSectionWithoutDetail) {
  Frame();
  ClickNode(0);
  ClickNode(2);
  EXPECT_EQ(BeamSectionStress(), 0);
  EXPECT_TRUE(MessageShown(70));
  // No beam property of a detailed section: the line and the box, nothing picked.
  GeomPropTable[0].Shape = 0;
  ResetResultStandins();
  EXPECT_EQ(BeamSectionStress(), 0);
  EXPECT_TRUE(Printed("It cannot draw stress contour without detail of section geometry."));
  bool box = false;
  for (int i = 0; i < ResultNoticeCount; ++i)
    box = box || (ResultNotices[i].Kind == NoticeBox && std::string(ResultNotices[i].Caption) == "Open Output File" &&
                  std::string(ResultNotices[i].Text).find("Click Open Output file on File") != std::string::npos);
  EXPECT_TRUE(box);
}

TEST_F(BeamStressTest, DialogButtonsDrawAndPickNeedsAContour) {
  Frame();
  ClickNode(0);
  ClickNode(1);
  Script("answer TESTDLG_BEAMSEC Cancel press=96 press=90 press=92 press=94");
  ASSERT_EQ(BeamSectionStress(), 1);
  bool first = false;
  for (int i = 0; i < MessageListCount(); ++i) first = first || std::string(MessageListLine(i)) == "Click other button first.";
  EXPECT_TRUE(first);
  // BendS, then Normal (no redraw, one list line), then ShearS: the last contour is shear s.
  EXPECT_EQ(LastSectionKind, 5);
  EXPECT_STREQ(LastColourBar.Title, "Shear S");
  // Fs = 7 at node 0: the peak 1.5 Fs / A along the mid-height.
  EXPECT_NEAR(ContourRange.Maximum, 1.5 * 7.0 / 2.0, 1e-5);
  const auto lines = ListLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\" Normal P/A = 50\""), std::string::npos);
}

TEST_F(BeamStressTest, ListingExtremeBeamStress) {
  Frame();
  // A heading followed by an empty line still reads the two rows after it; equal maxima: the
  // first row wins; a row under another heading is not a beam row.
  Listing(
      " E L E M E N T   S T R E S S\n"
      " P/A  STRmax STRmin\n"
      "\n"
      "   2  1 2 3 4 5 6  9.5 -1.5\n"
      "   3  1 2 3 4 5 6  8.0 -2.0\n"
      " other heading\n"
      "   1  1 2 3 4 5 6  99.0 -9.0\n"
      " P/A\n"
      "   1  1 2 3 4 5 6  9.5 -7.0\n"
      "   2  1 2 3 4 5 6  3.0 -1.0\n");
  ASSERT_EQ(ReadBeamNodeStress(), 1);
  char expect[200];
  std::snprintf(expect, sizeof expect, "Node 2: X = 10, Y = 0, Z = 0 (%s);  Beam Stress Max = 9.5, Min = -1.5 (%s)",
                UnitSlotWord(UnitSlotLength), UnitSlotWord(UnitSlotStress));
  EXPECT_TRUE(Printed(expect)) << expect;
  // No beam row: a plain line, no node line made from entry -1.
  ResetResultStandins();
  Listing(" S T A T I C\n no beam here\n");
  ASSERT_EQ(ReadBeamNodeStress(), 1);
  EXPECT_TRUE(Printed("The output file holds no beam stress."));
  // A missing listing: nothing printed.
  ResetResultStandins();
  std::filesystem::remove(PathOf("OUT"));
  EXPECT_EQ(ReadBeamNodeStress(), 0);
  EXPECT_EQ(ResultNoticeCount, 0);
}

// Two trusses on the same key points (one over the other) and a third apart: a click on the
// pair echoes both; a click on nothing ends the picking.
TEST_F(BeamStressTest, TrussPicksEchoEveryMemberNearTheClick) {
  Node(0, 0);
  Node(10, 0);
  Node(0, 10);
  Line(0, 1, 21, 0);
  Line(0, 1, 21, 0);
  Line(0, 2, 21, 0);
  Group(1);
  const int k0 = Kp(0, 0, 0), k1 = Kp(10, 0, 0), k2 = Kp(0, 10, 0);
  const int ends[3][2] = {{k0, k1}, {k0, k1}, {k0, k2}};
  for (int c = 0; c < 3; ++c) {
    CurveRecord& r = CurveTable[CurveCount];
    r = CurveRecord{};
    r.Type = CurveTypeLine;
    r.MeshMark = CurveMeshMarkLineElements;
    r.FirstKeyPoint = ends[c][0];
    r.SecondKeyPoint = ends[c][1];
    int32_t list = 0;
    ASSERT_EQ(ReserveListPoolWords(&list, 1), 1);
    ListPoolWords(list)[0] = c;
    r.ElementList = list;
    r.ElementCount = 1;
    ++CurveCount;
  }
  ViewTop();
  ASSERT_EQ(AllocResultBlock(ResultKindStress, 17, 3), 1);
  for (int e = 0; e < 3; ++e) ResultArrays[4][e] = 10.0f * (e + 1);
  ResultLoaded = 1;
  ClickAt(5, 0);
  ClickAt(40, 40);
  EXPECT_EQ(PickTrussStress(), 0);
  EXPECT_TRUE(Printed(" Truss <1> stress : 10"));
  EXPECT_TRUE(Printed(" Truss <2> stress : 20"));
  EXPECT_FALSE(Printed(" Truss <3> stress : 30"));
  EXPECT_TRUE(Printed("Picking truss aborted."));
  // The right button: message 2.
  ResetResultStandins();
  Script("click 2 2 right");
  PickTrussStress();
  EXPECT_TRUE(MessageShown(2));
  EXPECT_TRUE(MessageShown(2) && !Printed("Picking truss aborted."));
  // The picture: the colour bar of the element values.
  ASSERT_EQ(PlotTrussPa(), 1);
  char title[64];
  std::snprintf(title, sizeof title, "P/A  %s", UnitSlotWord(UnitSlotStress));
  EXPECT_STREQ(LastColourBar.Title, title);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 30.0f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, 10.0f);
  ReleaseStressResult();
}

}  // namespace
}  // namespace plottest
