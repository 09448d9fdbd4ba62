// Beam attributes: the attribute groups of BERLS, BSHEAR, BOFFS and TAPER with their element
// marks and owner words, B2SHEAR on the section group, the refusals, the input file's release
// digits, and the "BEAM ADV" dialogs.
#include <cstdio>
#include <string>

#include "analysis/InputFile.h"
#include "material_fixture.h"
#include "properties/BeamSections.h"

namespace materialtest {
namespace {

class BeamAttributeTest : public MaterialTest {
 protected:
  // `curves` curves of `m` two-node elements each: element c*m + k joins the nodes
  // c*(m+1) + k and c*(m+1) + k + 1. Every curve gets the section group 0.
  void Beams(int curves, int m) {
    Model(curves, 0);
    for (int c = 0; c < curves; ++c) {
      int32_t at = 0;
      ASSERT_EQ(ReserveListPoolWords(&at, m), 1);
      CurveTable[c].ElementList = at;
      CurveTable[c].ElementCount = m;
      for (int k = 0; k < m; ++k) {
        const int e = c * m + k;
        ListPoolWords(at)[k] = e;
        ElementTable[e].InUse = 1;
        ElementTable[e].NodeCount = 2;
        ElementTable[e].Nodes[0] = c * (m + 1) + k;
        ElementTable[e].Nodes[1] = c * (m + 1) + k + 1;
      }
    }
    ElementCount = curves * m;
    NodeCount = curves * (m + 1);
    ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  }
  static std::string GpropSection() {
    FILE* f = std::tmpfile();
    WriteGeomPropsSection(f);
    std::rewind(f);
    std::string s;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    std::fclose(f);
    return s;
  }
};

TEST_F(BeamAttributeTest, EndReleasesGoToTheNodesEndAndTheInputFile) {
  Beams(2, 4);
  // Element 7 (index 6) joins nodes 7 and 8: X and Z rotation (8 + 32) free at node 8.
  ASSERT_EQ(RunCommand("BERLS 6 8 40"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  const GeomPropRecord& r = GeomPropTable[1];
  EXPECT_FLOAT_EQ(r.Values[6], 40.0f);
  EXPECT_FLOAT_EQ(r.Values[5], 0.0f);
  EXPECT_EQ(r.ValueCount, 21);
  EXPECT_EQ(r.OwnerElement, 7);
  EXPECT_EQ(r.OwnerCurve, -1);
  // The copy keeps the section's words.
  EXPECT_EQ(r.Shape, 1);
  EXPECT_FLOAT_EQ(r.Values[0], 2.0f);
  EXPECT_EQ(ElementTable[6].BeamAttributeMark, 1);
  EXPECT_EQ(ElementTable[5].BeamAttributeMark, 0);
  EXPECT_TRUE(Printed("The end release at the node 9 (Element 7) is done. Success"));
  EXPECT_NE(GpropSection().find("2,3,0,0,0,000000,000101,"), std::string::npos) << GpropSection();

  // A second release on the same element changes its group (rule c): both ends hold codes.
  ASSERT_EQ(RunCommand("BERLS,6,7,3"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[5], 3.0f);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[6], 40.0f);
  EXPECT_NE(Journal().find("BERLS,6,8,40,"), std::string::npos);
}

TEST_F(BeamAttributeTest, TaperInvertsAtTheFirstNodeAndSpreadsOverTheCurve) {
  Beams(2, 4);
  // Element 2 (index 1) has first node 1.
  ASSERT_EQ(RunCommand("TAPER 1,1,2,0"), 1);
  const GeomPropRecord& one = GeomPropTable[1];
  EXPECT_FLOAT_EQ(one.Values[9], 0.5f);
  EXPECT_FLOAT_EQ(one.Values[21], 2.0f);
  EXPECT_EQ(ElementTable[1].BeamAttributeMark, 2);
  EXPECT_TRUE(Printed("The taper ratio is defined on the element 2. The geometry group 2 is "
                      "modified."));
  // On the curve of 4 elements: (0.5 - 1) / 4 + 1. The element's own group is changed.
  ASSERT_EQ(RunCommand("TAPER 1,1,2,1"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[9], 0.875f);
  EXPECT_EQ(GeomPropTable[1].OwnerCurve, 1);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(ElementTable[e].BeamAttributeMark, 8) << e;
  EXPECT_EQ(ElementTable[4].BeamAttributeMark, 0);
  EXPECT_TRUE(Printed("The taper ratio is defined on the curve 1. The geometry group 2 modified."));
  // At the second node the ratio is kept; another element of that curve finds the curve's
  // group (rule b) instead of making one.
  ASSERT_EQ(RunCommand("TAPER 3,4,3,1"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[9], 1.5f);
}

TEST_F(BeamAttributeTest, OffsetsAtBothEndsAndShearDataOnTheSectionGroup) {
  Beams(2, 3);
  ASSERT_EQ(RunCommand("BOFFS 4 5 0.5 -1 2 0"), 1);
  const GeomPropRecord& r = GeomPropTable[1];
  const float d[3] = {0.5f, -1.0f, 2.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r.Values[10 + i], d[i]);
    EXPECT_FLOAT_EQ(r.Values[13 + i], d[i]);
  }
  EXPECT_EQ(ElementTable[4].BeamAttributeMark, 8);
  EXPECT_TRUE(Printed("The beam offset is defined at the node 6 of beam 5. The geometry group 2 "
                      "is modified."));

  ASSERT_EQ(RunCommand("BSHEAR 0 0 1.2 1.3 4 5 6 7 8 1"), 1);
  ASSERT_EQ(GeomPropCount, 3);
  const GeomPropRecord& s = GeomPropTable[2];
  const int slots[7] = {7, 8, 16, 17, 18, 19, 20};
  const float v[7] = {1.2f, 1.3f, 4, 5, 6, 7, 8};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(s.Values[slots[i]], v[i]) << slots[i];
  EXPECT_EQ(s.OwnerCurve, 1);
  for (int e = 0; e < 3; ++e) EXPECT_EQ(ElementTable[e].BeamAttributeMark, 4) << e;

  // B2SHEAR writes the section group that every element sees, and makes no group.
  ASSERT_EQ(RunCommand("B2SHEAR 5 7 0.25 0.5 0.75"), 1);
  ASSERT_EQ(GeomPropCount, 3);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[18], 0.25f);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[19], 0.5f);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[20], 0.75f);
  EXPECT_EQ(CurveTable[0].PropertyGroup, 0);
  EXPECT_EQ(CurveTable[1].PropertyGroup, 0);
  EXPECT_TRUE(Printed("The shear attribute is defined at the node 8 of beam 6 in the Geometry "
                      "group 1."));
}

TEST_F(BeamAttributeTest, RefusalsChangeNothing) {
  Beams(2, 2);
  struct Case {
    const char* Line;
    const char* Why;
  };
  const Case cases[] = {
      {"TAPER 0,0,0,0", "a taper ratio of 0"},
      {"BERLS 0 2 1", "a node that is no end of the element"},
      {"BERLS 0 0 64", "a release code with bits above the six freedoms"},
      {"BERLS 0 0 129", "a release code out of range"},
      {"BOFFS 9 0 1 1 1 0", "an element that does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(RunCommand(c.Line), 0);
    EXPECT_EQ(GeomPropCount, 1);
    EXPECT_EQ(ElementTable[0].BeamAttributeMark, 0);
  }
  // An element on no curve, and a curve without a section group.
  CurveTable[1].ElementCount = 0;
  EXPECT_EQ(RunCommand("BERLS 2 3 1"), 0);
  EXPECT_STREQ(Newest().c_str(), "Beam element is not defined");
  CurveTable[0].PropertyGroup = -1;
  EXPECT_EQ(RunCommand("B2SHEAR 0 0 1 1 1"), 0);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(Journal().find("BERLS"), std::string::npos);

  // A full table has no room for a new attribute group.
  CurveTable[0].PropertyGroup = 0;
  GeomPropCount = GeomPropCapacity;
  EXPECT_EQ(RunCommand("BERLS 0 0 1"), 0);
  EXPECT_EQ(ElementTable[0].BeamAttributeMark, 0);
}

TEST_F(BeamAttributeTest, ModelWithoutCurvesUsesTheCurveRecordOfTheElement) {
  Beams(1, 2);
  CurveCount = 0;   // the elements stay; record 1 holds no group, record 0 group 0
  ASSERT_EQ(RunCommand("BERLS 0 1 2"), 1);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[6], 2.0f);
  EXPECT_EQ(RunCommand("BERLS 1 1 2"), 0);
}

// The path of a user: "BEAM ADV" and its dialogs, each composing its line.
TEST_F(BeamAttributeTest, AdvancedMenuDialogsComposeTheirLines) {
  StartPanels();
  Beams(1, 3);
  // The program's picker clicks two nodes; this test answers for it. Without one the dialogs
  // say to type the command.
  ASSERT_NE(BeamElementPicker, nullptr);
  struct Restore {
    int (*Kept)(int*, int*) = BeamElementPicker;
    ~Restore() { BeamElementPicker = Kept; }
  } restore;
  BeamElementPicker = nullptr;
  auto item = [](const char* name) {
    ASSERT_EQ(ClickPanelItem("BEAM TYPE", "AdvancedOpt"), 1);
    ASSERT_EQ(ClickPanelItem("BEAM ADV", name), 1);
  };
  item("EndRelease");
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  EXPECT_EQ(GeomPropCount, 1);   // no picker: nothing is asked
  EXPECT_TRUE(Printed("The beam element cannot be picked here. Type BERLS, BSHEAR, BOFFS or "
                      "TAPER with the element and node numbers."));

  BeamElementPicker = [](int* element, int* node) {
    *element = 1;
    *node = 2;
    return 1;
  };
  struct Case {
    const char* Item;
    const char* Answer;
    const char* Line;
  };
  const Case cases[] = {
      {"EndRelease", "answer TESTDLG_END_RELEASE OK 105=1 107=1", "BERLS,1,2,40,"},
      {"ShearAttr", "answer TESTDLG_BEAM_ATTR OK 102=1.5 108=2", "BSHEAR,1,2,1.5,0,0,0,0,0,2,0,"},
      {"Offset", "answer TESTDLG_BEAM_OFFSET OK 103=4 109=1", "BOFFS,1,2,0,4,0,1,"},
      {"TaperRatio", "answer TESTDLG_BEAM_TAPER_RATIO OK 102=3", "TAPER,1,2,3,0,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    item(c.Item);
    ASSERT_EQ(ui::AddScriptLine(c.Answer), 1);
    ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
    EXPECT_NE(Journal().find(c.Line), std::string::npos) << Journal();
  }
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[6], 40.0f);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[11], 4.0f);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[9], 3.0f);
  // Cancel runs nothing.
  const std::string before = Journal();
  ASSERT_EQ(ClickPanelItem("BEAM ADV", "TaperRatio"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer TESTDLG_BEAM_TAPER_RATIO Cancel"), 1);
  EXPECT_EQ(BeamAdvancedMenu(), 1);
  EXPECT_EQ(Journal(), before);
  BeamElementPicker = nullptr;
}

}  // namespace
}  // namespace materialtest
