// A model rebuilt from an analysis input file: the section readers on small files, and the
// round trip of typed models (write the file, read it back in an emptied program, compare).
#include <cmath>
#include <fstream>
#include <sstream>

#include "input_engine_support.h"
#include "input_bc_fixture.h"
#include "platform/ui/ui.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "results/ResultServices.h"
#include "shell/Messages.h"

namespace {

using inputbctest::InputBcTest;

class QelReaderTest : public InputBcTest {
 protected:
  void SetUp() override {
    InputBcTest::SetUp();
    ResetMaterialServices();
    ResetMaterialStandins();
    ResetMaterialState();
    ResetGeomPropState();
    RegisterMaterialActions();
    ResetQelReader();
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
  }
  void TearDown() override {
    FreeQelLoadTable();
    InputFileMode = 0;
    InputBcTest::TearDown();
  }
  // Writes the text as the project's input file (the given spelling) and reads it back.
  int ReadText(const std::string& text, const char* file = "RT.QEL") {
    std::ofstream(Path(file), std::ios::binary) << text;
    std::snprintf(ProjectName, ProjectNameSize, "%s", Path("RT").c_str());
    return ReadQelFile();
  }
  // The program emptied as a fresh start would leave it.
  static void FreshState() {
    ResetModelTables();
    ResetNodeElementTables();
    ResetControlRecord();
    BcLoadCount = 0;
  }
  // The sizing file without its memory figures (the last two words of its first line, which
  // follow the machine): the node, degree and equation sizes and the names.
  static std::string ProblemSizeWords(const std::string& sizing) {
    std::istringstream in(sizing);
    std::string a, b, c, rest, line;
    in >> a >> b >> c;
    std::getline(in, line);
    std::getline(in, rest, '\0');
    return a + " " + b + " " + c + "\n" + rest;
  }
  // Lines of the message list that hold the fragment.
  static int CountMessages(const char* fragment) {
    int n = 0;
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::string(MessageListLine(i)).find(fragment) != std::string::npos) ++n;
    return n;
  }
  static std::vector<const QelLoadRecord*> Records(int kind) {
    std::vector<const QelLoadRecord*> out;
    for (int i = 0; i < QelLoadCount; ++i)
      if (QelLoadTable[i].Kind == kind) out.push_back(&QelLoadTable[i]);
    return out;
  }
};

// Control line and its continuation: a nonlinear file (MODEX 0 with a geometric flag) is
// nonlinear static, and the stress and print flags come back as the user set them.
TEST_F(QelReaderTest, ControlLinesGiveTheAnalysis) {
  ASSERT_EQ(ReadText("*TITLE\nA title\n*CONTROL 0 0 0 1 0 0 0 0 1 2.5\n0 1 10 2 30 0.001 0 1\n"
                     "*END\n"),
            1);
  EXPECT_EQ(AnalysisType, AnalysisNonlinear);
  EXPECT_EQ(ControlWord(187), 13);
  EXPECT_EQ(ControlWord(177), 1);
  EXPECT_EQ(ControlWord(188), 1);   // 0 in the file: stresses wanted
  EXPECT_EQ(ControlWord(189), 0);   // 1 in the file: no printing
  EXPECT_EQ(ControlWord(195), 1);
  EXPECT_FLOAT_EQ(ControlWordFloat(196), 2.5f);
  EXPECT_EQ(ControlWord(198), 1);
  EXPECT_EQ(ControlWord(199), 10);
  EXPECT_EQ(ControlWord(201), 30);
  EXPECT_FLOAT_EQ(ControlWordFloat(202), 0.001f);
  EXPECT_FLOAT_EQ(ControlWordFloat(204), 1.0f);

  // A linear static continuation keeps the type and marks the static set-up.
  ResetControlRecord();
  ASSERT_EQ(ReadText("*CONTROL 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n*END\n"), 1);
  EXPECT_EQ(AnalysisType, AnalysisStatic);
  EXPECT_EQ(ControlWord(176), 1);
  EXPECT_EQ(ControlWord(177), 0);

  // Frequency: its words from the continuation.
  ResetControlRecord();
  ASSERT_EQ(ReadText("*CONTROL 1 0 0 0 0 0 0 0 0\n4 16 1e-05 1 2.5 1\n*END\n"), 1);
  EXPECT_EQ(AnalysisType, AnalysisFrequency);
  EXPECT_EQ(ControlWord(179), 1);
  EXPECT_EQ(ControlWord(212), 4);
  EXPECT_EQ(ControlWord(213), 16);
  EXPECT_FLOAT_EQ(ControlWordFloat(214), 1e-5f);
  EXPECT_FLOAT_EQ(ControlWordFloat(216), 2.5f);
}

// Nodes: coordinate kinds, generation both ways, lines outside the table; comments and short
// lines skipped.
TEST_F(QelReaderTest, NodesAndTheirGeneration) {
  ASSERT_EQ(ReadText("*NODES\n"
                     "**\n"
                     "** Steel\n"
                     "x\n"
                     "1 0 1 2 3\n"
                     "2 1 2 90 5\n"
                     "3 2 1 0 90\n"
                     "10 0 10 0 0 4 -3 -1 1 0\n"
                     "20 0 1 1 1 26 3\n"
                     "0 0 9 9 9\n"
                     "*END\n"),
            1);
  EXPECT_EQ(NodeCount, 26);
  EXPECT_FLOAT_EQ(NodeTable[0].X, 1.0f);
  EXPECT_FLOAT_EQ(NodeTable[0].Z, 3.0f);
  EXPECT_NEAR(NodeTable[1].X, 0.0, 1e-6);   // c = 1, a = 2, b = 90: (0, 2, d)
  EXPECT_FLOAT_EQ(NodeTable[1].Y, 2.0f);
  EXPECT_FLOAT_EQ(NodeTable[1].Z, 5.0f);
  EXPECT_NEAR(NodeTable[2].X, 0.0, 1e-6);   // spherical, 90 degrees up
  EXPECT_FLOAT_EQ(NodeTable[2].Z, 1.0f);
  // 10 down to 4 by -3: nodes 7 and 4 with the increments added.
  EXPECT_FLOAT_EQ(NodeTable[6].X, 9.0f);
  EXPECT_FLOAT_EQ(NodeTable[6].Y, 1.0f);
  EXPECT_FLOAT_EQ(NodeTable[3].X, 8.0f);
  EXPECT_FLOAT_EQ(NodeTable[3].Y, 2.0f);
  // 20 towards 26 by 3: 23 and 26 are generated, and the count follows them.
  EXPECT_FLOAT_EQ(NodeTable[22].X, 1.0f);
  EXPECT_FLOAT_EQ(NodeTable[25].Z, 1.0f);
}

TEST_F(QelReaderTest, NodeGenerationStopsWhereTheSeriesDoes) {
  ASSERT_EQ(ReadText("*NODES\n10 0 10 0 0 4 3 1 0 0\n*END\n"), 1);
  EXPECT_EQ(NodeCount, 10);   // the increment leads away from the end: nothing added
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0 7 3 1 0 0\n*END\n"), 1);
  EXPECT_EQ(NodeCount, 7);
  EXPECT_FLOAT_EQ(NodeTable[6].X, 2.0f);
}

// A full node table stops the reading of nodes with its message and box.
TEST_F(QelReaderTest, FullNodeTableIsReported) {
  char line[64];
  std::snprintf(line, sizeof line, "*NODES\n1 0 0 0 0\n%d 0 1 1 1\n%d 0 2 2 2\n*END\n", MaxNodes,
                MaxNodes + 1);
  ASSERT_EQ(ReadText(line), 1);
  EXPECT_EQ(NodeCount, MaxNodes);
  EXPECT_GE(ui::FindRecord("The NODE is over limitation."), 0);
  EXPECT_GE(ui::FindRecord("box: \"Over Limitation\""), 0);
}

// A generation towards a far end node stops at the table's end at once (it used to step
// through every number up to the end), with its message; the nodes inside are kept.
TEST_F(QelReaderTest, GenerationBeyondTheTableEndsThere) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0 1999999999 1 1 0 0\n*END\n"), 1);
  EXPECT_EQ(NodeCount, MaxNodes);
  EXPECT_FLOAT_EQ(NodeTable[MaxNodes - 1].X, float(MaxNodes - 1));
  const std::string message = "The node series of the QEL file passes the node table at " +
                              std::to_string(MaxNodes + 1) + "; the rest of the series is left out.";
  EXPECT_EQ(CountMessages(message.c_str()), 1);
}

// A value that is not finite, anywhere but in the title, refuses the whole file: the model
// read before stays as it was and the message names the file and the line.
TEST_F(QelReaderTest, NonFiniteValuesRefuseTheFile) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n2 0 1 0 0\n*END\n"), 1);
  const char* bad[][2] = {
      {"*TITLE\nnan inf\n*NODES\n1 0 0 0 0\n2 0 nan 0 0\n*END\n", "line 5: \"nan\""},
      {"*NODES\n1 0 0 0 0\n2 0 1 inf 0\n*END\n", "line 3: \"inf\""},
      {"*NODES\n1 0 0 0 0\n*MPROP 1 0\n2e8 0.3 1e39\n*END\n", "line 4: \"1e39\""},
      {"*NODES\n1 0 0 0 0\n*LOADS 1\n#FORCES\n1 -INF 0 0 0 0 0 0 0\n*END\n", "line 5: \"-INF\""},
  };
  for (const auto& b : bad) {
    ResetMessageList();
    EXPECT_EQ(ReadText(b[0]), 0) << b[0];
    EXPECT_EQ(CountMessages((std::string("The file RT.QEL, ") + b[1] + " is not a finite number").c_str()), 1)
        << b[0];
    EXPECT_EQ(NodeCount, 2);
    EXPECT_FLOAT_EQ(NodeTable[1].X, 1.0f);
  }
}

// Loads beyond 12 a node are left out with one message, however many lines ask for them.
TEST_F(QelReaderTest, LoadsBeyondTwelveANodeAreLeftOut) {
  std::string text = "*NODES\n1 0 0 0 0\n2 0 1 0 0\n*LOADS 1\n#FORCES\n";
  for (int i = 0; i < 20; ++i) text += "1 0 0 -5 0 0 0 0 2 1\n";
  ASSERT_EQ(ReadText(text + "*END\n"), 1);
  EXPECT_EQ(QelLoadCount, 24);
  EXPECT_EQ(CountMessages("Error: The QEL file has more loads than 12 a node; the rest are left out."), 1);
}

// Element groups: the words on their lengths, the type codes, generation, bad numbers.
TEST_F(QelReaderTest, ElementGroupsAndGeneration) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0 9 1 1 0 0\n"
                     "*MPROP 1 0\n1000 0.3\n*GPROP 1 2\n2.5 0\n"
                     "*ELEMENTS\n"
                     "#TRUSS 1 2 1 1 0 0 0\n1 1 2 3 1 1\n4 1 9\n5 1 99\n"
                     "#TWODX 2 4 1 1 0 0 0\n6 1 2 5 4 8 1 1\n"
                     "#GAPS 3 2 0 1 0 0 0\n9 3 4\n"
                     "#SHELL 4 3 1 1 0 0 0\n10 1 2 3 12 -1 1\n"
                     "#SOLID 5 8 1 0 0 0 0\n11 1 2 3 4 5 6 7 8\n"
                     "*END\n"),
            1);
  EXPECT_EQ(ElementCount, 11);
  EXPECT_EQ(ElementTable[0].TypeCode, ElementTypeTruss);
  EXPECT_EQ(ElementTable[2].Nodes[0], 2);   // element 3 = element 1 with the nodes + 2
  EXPECT_EQ(ElementTable[2].Nodes[1], 3);
  EXPECT_EQ(ElementTable[4].InUse, 0);      // node 99 is outside: the line is left out
  EXPECT_EQ(ElementTable[5].TypeCode, ElementTypeQuad4);
  EXPECT_EQ(ElementTable[7].Nodes[3], 5);   // element 8: node 4 raised twice by 1, 0-based
  EXPECT_EQ(ElementTable[8].TypeCode, 7);   // "#GAP" on four characters
  EXPECT_EQ(ElementTable[9].TypeCode, ElementTypeTri3);
  EXPECT_EQ(ElementTable[9].ShellFlag, 1);
  EXPECT_EQ(ElementTable[11].InUse, 0);     // a negative increment generates nothing
  EXPECT_EQ(ElementTable[10].TypeCode, ElementTypeBrick);
  EXPECT_EQ(ElementTable[10].PropertyGroup, 255);
  EXPECT_EQ(MaterialCount, 1);
  EXPECT_FLOAT_EQ(MaterialTable[0].Constants[0], 1000.0f);
  EXPECT_EQ(GeomPropTable[0].ElementKind, 5);   // the last group on the property: a shell

  struct Case {
    int kind, nodes, code;
  } cases[] = {{1, 2, 32}, {2, 2, 34}, {3, 3, 61}, {3, 4, 62}, {3, 6, 63}, {3, 8, 64},
               {4, 4, 97}, {4, 8, 98}, {4, 10, 99}, {5, 3, 61}, {5, 4, 62}, {6, 2, 6},
               {7, 2, 7},  {8, 1, 1},  {5, 8, 0}};
  for (const Case& c : cases) EXPECT_EQ(QelElementTypeCode(c.kind, c.nodes), c.code) << c.kind;
}

// Beam properties: release codes become masks; an element-specific section is linked to the
// section's own property group.
TEST_F(QelReaderTest, BeamReleasesAndOwnSections) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n2 0 1 0 0\n"
                     "*GPROP 1 7\n1 2 3 4 5 110000 000011\n"
                     "*GPROP,2,21\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20 21\n"
                     "*ELEMENTS\n#BEAM 1 2 0 2 0 0 0\n1 1 2\n*END\n"),
            1);
  EXPECT_EQ(GeomPropCount, 2);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[5], 3.0f);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[6], 48.0f);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[20], 21.0f);
  EXPECT_EQ(GeomPropTable[1].OwnerElement, 1);
  EXPECT_EQ(GeomPropTable[0].OwnerElement, 0);
  EXPECT_EQ(ElementTable[0].TypeCode, ElementTypeBeam3);
}

// Constraints and loads into the QelLoadTable: every kind's layout, generation, blocks without
// a kind skipped with one message, numbers outside the tables left out.
TEST_F(QelReaderTest, LoadsFillTheTable) {
  std::string text = "*NODES\n";
  for (int n = 1; n <= 6; ++n) text += std::to_string(n) + " 0 " + std::to_string(n) + " 0 0\n";
  text += "*ELEMENTS\n#TWOD 1 4 1 1 0 0 0\n1 1 2 3 4\n2 3 4 5 6\n"
          "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n1,0,110111,1,1 0 0 0 0 0 0\n"
          "2,1,010111,6,2 0.5 0 0 0 0 0\n"
          "#MULTIPOINT 1, 2, 1, 1, 0, 0, 0, 0\n1,2,\n3,4,\n"
          "*LOADS 1 \n#FORCES,0,0,0,0,0,0\n3,0,1000,0,0,0,0,0\n"
          "#PRESSURE 0 4\n1,2,1,2,1,-2\n"
          "#GRAVITY 0,-9.81,0\n"
          "#DISPLACEMENT\n5,1\n"
          "#TEMPERATURE\n4,20\n9,30\n"
          "*LOADS 2 \n#DYDISP\n6,1,2,3,4,5,6,0\n#PTEMPERATURE\n1,100,3,-1\n"
          "#CONVECTION\n2,3,10,20\n#HEATGEN\n1,5\n#CURRGEN\n2,7\n"
          "*END\n";
  ASSERT_EQ(ReadText(text), 1);
  auto c = Records(BcKindConstraint);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0]->LoadCase, 0);
  EXPECT_EQ(std::string(c[0]->DofCode, 6), "110111");
  EXPECT_EQ(std::string(c[0]->DefaultDofCode, 6), "001111");
  EXPECT_EQ(c[0]->DofMask, 0x3B);
  EXPECT_EQ(c[1]->NodeIndex, 1u);
  EXPECT_EQ(c[1]->CoordinateSystem, 1);
  EXPECT_FLOAT_EQ(c[1]->Values[0], 0.5f);
  EXPECT_EQ(c[2]->NodeIndex, 3u);   // generated: nodes 4 and 6
  EXPECT_EQ(c[3]->NodeIndex, 5u);
  EXPECT_EQ(std::string(c[3]->DofCode, 6), "010111");
  auto f = Records(BcKindForce);
  ASSERT_EQ(f.size(), 2u);   // "#DYDISP" lines are force lines
  EXPECT_EQ(f[0]->LoadCase, 1);
  EXPECT_EQ(f[0]->NodeIndex, 2u);
  // node, coordinate system, six values: the layout the force writer writes
  EXPECT_FLOAT_EQ(f[0]->Values[0], 1000.0f);
  EXPECT_EQ(f[0]->CoordinateSystem, 0);
  EXPECT_EQ(f[0]->Direction, 0);
  EXPECT_EQ(f[1]->LoadCase, 2);
  EXPECT_EQ(f[1]->CoordinateSystem, 1);
  EXPECT_EQ(f[1]->Direction, 1);   // from a "#DYDISP" block
  EXPECT_FLOAT_EQ(f[1]->Values[4], 6.0f);
  auto p = Records(BcKindPressure);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]->ElementIndex, 0u);
  EXPECT_EQ(p[1]->ElementIndex, 1u);
  EXPECT_EQ(p[0]->FaceIndex, 1);
  EXPECT_EQ(p[0]->Direction, 1);
  EXPECT_EQ(p[0]->PressureHeader, 4);
  EXPECT_FLOAT_EQ(p[0]->Values[0], -2.0f);
  auto g = Records(BcKindGravity);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_FLOAT_EQ(g[0]->Values[1], -9.81f);
  auto t = Records(BcKindStructuralTemperature);
  ASSERT_EQ(t.size(), 1u);   // node 9 is outside the node table
  EXPECT_FLOAT_EQ(t[0]->Values[0], 20.0f);
  auto pt = Records(BcKindThermalTemperature);
  ASSERT_EQ(pt.size(), 1u);   // a negative increment generates nothing
  EXPECT_FLOAT_EQ(pt[0]->Values[0], 100.0f);
  auto cv = Records(BcKindConvection);
  ASSERT_EQ(cv.size(), 1u);
  EXPECT_EQ(cv[0]->ElementIndex, 1u);
  EXPECT_EQ(cv[0]->FaceIndex, 2);
  EXPECT_FLOAT_EQ(cv[0]->Values[1], 20.0f);
  EXPECT_EQ(Records(BcKindHeatGeneration).size(), 1u);
  EXPECT_EQ(Records(BcKindCurrentGeneration).size(), 1u);
  EXPECT_EQ(Records(BcKindMultipleConstraint).size(), 4u);   // set 1: nodes 1 to 4
  EXPECT_EQ(QelLoadCount, 18);
  EXPECT_EQ(CountMessages("#MULTIPOINT blocks of the QEL file are not read back"), 0);
  EXPECT_EQ(CountMessages("#DISPLACEMENT blocks of the QEL file are not read back"), 1);
  // The result display's load-case tests read the table.
  EXPECT_EQ(ResultQelLoadCaseUsed(1), 1);
  EXPECT_EQ(ResultQelLoadCaseUsed(3), 0);
  EXPECT_EQ(ResultHighestQelLoadCase(), 2);

  // Another project opened in the same session starts from an empty table.
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n*LOADS 1\n#FORCES\n1,5\n*END\n"), 1);
  EXPECT_EQ(QelLoadCount, 1);
}

// Initial conditions: one entry per node and kind; curves: pairs by line length, harmonic terms,
// spectra and the temperature curves of a material.
TEST_F(QelReaderTest, InitialConditionsAndCurves) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n2 0 1 0 0\n*MPROP 1 0\n1 2\n"
                     "*INITIAL\n#VELOCITY\n1,1,2,3\n2,4,5,6\n1,7,8,9\n#TEMPERATURE\n2,50\n"
                     "*CURVE\n#TIME 1 0 5\n0,0,1,1,2,4,\n3,9,4,16,\n5,25\n1,2,3\n"
                     "#TIME 2 1 0\n1, 2, 3, 4, 5, 6, 7, \n"
                     "#SPECTRUM 1 2 0.05\n0.1,1,0.2,2,\n"
                     "#TEMPH 1 2\n0 10 100 20\n#TEMPC 1 1\n0 5\n*END\n"),
            1);
  ASSERT_EQ(InitialConditionCount, 3);
  EXPECT_EQ(InitialConditionTable[0].Kind, InitialKindVelocity);
  EXPECT_FLOAT_EQ(InitialConditionTable[0].Velocity[0], 7.0f);   // the later line for node 1
  EXPECT_EQ(InitialConditionTable[1].EntityIndex, 1);
  EXPECT_EQ(InitialConditionTable[2].Kind, InitialKindTemperature);
  EXPECT_FLOAT_EQ(InitialConditionTable[2].Temperature, 50.0f);
  EXPECT_EQ(InitialConditionTable[2].EntityType, BcEntityNode);
  ASSERT_EQ(TimeCurveCount, 2);
  const LoadCurveRecord& c1 = TimeCurveTable[0];
  EXPECT_EQ(c1.Mark, TimeCurveMark);
  EXPECT_EQ(c1.PairCount, 6);   // 3 + 2 + 1 pairs; the three-value line is ignored
  EXPECT_FLOAT_EQ(c1.X[4], 4.0f);
  EXPECT_FLOAT_EQ(c1.Y[5], 25.0f);
  EXPECT_EQ(TimeCurveTable[1].Type, 1);
  EXPECT_FLOAT_EQ(TimeCurveTable[1].X[6], 7.0f);
  ASSERT_EQ(SpectrumCurveCount, 1);
  EXPECT_EQ(SpectrumCurveTable[0].Mark, SpectrumCurveMark);
  EXPECT_FLOAT_EQ(SpectrumCurveTable[0].Damping, 0.05f);
  EXPECT_EQ(SpectrumCurveTable[0].PairCount, 2);
  EXPECT_EQ(MaterialTable[0].ConductivityPairs, 2);
  EXPECT_FLOAT_EQ(MaterialTable[0].Conductivities[1], 20.0f);
  EXPECT_EQ(MaterialTable[0].SpecificHeatPairs, 1);
}

// A missing file: the message with the name, 0, the model untouched. The letter case of the
// file's name does not matter.
TEST_F(QelReaderTest, MissingFileAndLetterCase) {
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n2 0 1 0 0\n*END\n", "RT.qel"), 1);
  EXPECT_EQ(NodeCount, 2);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("NONE").c_str());
  EXPECT_EQ(ReadQelFile(), 0);
  ASSERT_GE(MessageListCount(), 1);
  EXPECT_EQ(std::string(MessageListLine(0)), "Can not find the QEL file <" + Path("NONE.QEL") + ">.");
  EXPECT_EQ(NodeCount, 2);
}

// Typed models written and read back in an emptied program: the same nodes, elements,
// materials, properties, constraints and loads, and the same sizing files.
TEST_F(QelReaderTest, RoundTripOfTypedModels) {
  struct Model {
    const char* name;
    std::vector<const char*> lines;
    int constraints, forces, pressures;
  } models[] = {
      {"truss",
       {"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
        "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5",
        "MTRUSS,1,0,2", "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0",
        "FORCE,1,2,1,1000,0", "LCASE,2", "FORCE,1,2,2,-600,0"},
       2, 2, 0},
      {"cantilever",
       {"PT,0,0,0,0", "PT,1,3,0,0", "SEG,0,0,1", "MPROP,1,0,200000,0.3,0,0,Steel",
        "CMPROP,1,0,0,0,0,0,0", "GBEAM,1,0,5,12,30,80,2,6", "MBEAM,4,0,3,0,1,0,1",
        "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,63,0,0", "FORCE,1,1,2,-5,0", "LCASE,2",
        "PRESS,2,0,0,0,-2"},
       2, 1, 3},   // the orientation node is held fully
      {"plate",
       {"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,1,0", "PT,3,0,1,0", "SEG,0,0,1", "SEG,1,1,2",
        "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0", "MPROP,1,0,1000,0.25,0,0,Al",
        "CMPROP,1,0,0,0,0,0,0", "GPLANE,1,0.5", "MPLATE,2,0,4,0,1", "STATIC 0 1 1 0 0 0 0 0",
        "CNST,2,3,1,0,0", "CNST,1,0,2,0,0", "PRESS,2,1,0,0,2"},
       -1, 0, 1},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    FreshState();
    ResetQelReader();
    for (const char* line : m.lines) ASSERT_EQ(RunCommand(line), 1) << line;
    std::snprintf(ProjectName, ProjectNameSize, "%s", Path("RT").c_str());
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string file = shelltest::ReadFile(Path("qz_ana_z.QEL"));
    const std::string sizing = shelltest::ReadFile(Path("SYS0001.000"));
    const std::vector<NodeRecord> nodes(NodeTable, NodeTable + NodeCount);
    const std::vector<ElementRecord> elements(ElementTable, ElementTable + ElementCount);
    const float e0 = MaterialTable[0].Constants[0], nu0 = MaterialTable[0].Constants[1];
    const int valueCount = GeomPropTable[0].ValueCount;
    const std::vector<float> values(GeomPropTable[0].Values, GeomPropTable[0].Values + valueCount);
    const int16_t type = AnalysisType;

    FreshState();
    ASSERT_EQ(ReadText(file), 1);
    EXPECT_EQ(AnalysisType, type);
    ASSERT_GE(NodeCount, int(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_NEAR(NodeTable[i].X, nodes[i].X, 1e-5) << i;
      EXPECT_NEAR(NodeTable[i].Y, nodes[i].Y, 1e-5) << i;
      EXPECT_NEAR(NodeTable[i].Z, nodes[i].Z, 1e-5) << i;
    }
    ASSERT_EQ(ElementCount, int(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const ElementRecord& a = elements[i];
      const ElementRecord& b = ElementTable[i];
      EXPECT_EQ(b.NodeCount, a.NodeCount) << i;
      EXPECT_EQ(b.MaterialGroup, a.MaterialGroup) << i;
      EXPECT_EQ(b.PropertyGroup, a.PropertyGroup) << i;
      // A beam's third node is its orientation node, a node of its own in the file.
      const int ends = IsLineElementType(a.TypeCode) ? 2 : a.NodeCount;
      for (int k = 0; k < ends; ++k) EXPECT_EQ(b.Nodes[k], a.Nodes[k]) << i;
      EXPECT_EQ(IsLineElementType(b.TypeCode), IsLineElementType(a.TypeCode)) << i;
    }
    EXPECT_FLOAT_EQ(MaterialTable[0].Constants[0], e0);
    EXPECT_FLOAT_EQ(MaterialTable[0].Constants[1], nu0);
    ASSERT_EQ(GeomPropTable[0].ValueCount, valueCount);
    for (int k = 0; k < valueCount; ++k) EXPECT_FLOAT_EQ(GeomPropTable[0].Values[k], values[std::size_t(k)]) << k;
    if (m.constraints >= 0) EXPECT_EQ(int(Records(BcKindConstraint).size()), m.constraints);
    else EXPECT_GE(Records(BcKindConstraint).size(), 2u);
    EXPECT_EQ(int(Records(BcKindForce).size()), m.forces);
    EXPECT_EQ(int(Records(BcKindPressure).size()), m.pressures);
    // The sizing files of a re-run come from the rebuilt model.
    ASSERT_EQ(WriteSizingFiles(), 1);
    EXPECT_EQ(ProblemSizeWords(shelltest::ReadFile(Path("SYS0001.000"))), ProblemSizeWords(sizing));
  }
}

// The multiple constraints of a typed model come back from its file, one record a node of
// the set, with the set's number and directions; a section the model keeps no table for here
// is named in the message list, never dropped in silence.
TEST_F(QelReaderTest, MultipointSetsComeBackAndUnreadSectionsAreNamed) {
  FreshState();
  for (const char* line :
       {"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
        "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5", "MTRUSS,1,0,2",
        "STATIC 0 1 1 0 0 0 0 0", "CNST,1,0,3,0,0", "MCNST,1,1,3,1", "MCNST,1,2,3,1",
        "FORCE,1,2,1,1000,0"})
    ASSERT_EQ(RunCommand(line), 1) << line;
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("RT").c_str());
  ASSERT_EQ(WriteAnalysisInput(), 1);
  const std::string file = shelltest::ReadFile(Path("qz_ana_z.QEL"));
  ASSERT_NE(file.find("#MULTIPOINT 1,"), std::string::npos) << file;
  FreshState();
  ASSERT_EQ(ReadText(file), 1);
  const auto sets = Records(BcKindMultipleConstraint);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->NodeIndex, 1u);
  EXPECT_EQ(sets[1]->NodeIndex, 2u);
  for (const QelLoadRecord* r : sets) {
    EXPECT_FLOAT_EQ(r->Values[0], 1.0f);
    EXPECT_EQ(r->DofMask, 3);
  }
  // The constraint before the block keeps its own record; the force after it is a force.
  EXPECT_EQ(Records(BcKindConstraint).size(), 1u);
  EXPECT_EQ(Records(BcKindForce).size(), 1u);
  EXPECT_EQ(CountMessages("not read back"), 0);

  // The local systems come back into their table; print sets and prescribed displacements
  // have no table here: each is named.
  FreshState();
  ASSERT_EQ(ReadText("*CONTROL,0,0,0,0,0,0,5,0,0,0\n*CSYS\n0\n*NODES\n1,0,0,0,0\n2,0,1,0,0\n"
                     "*CSYS\n3,0,0,0,0,1,0,0,0,1,0\n*PRINT\n1,2\n*PDISP \n1,0,0,0\n*END\n"),
            1);
  EXPECT_EQ(NodeCount, 2);
  EXPECT_EQ(CountMessages("The *CSYS blocks of the QEL file are not read back."), 0);
  ASSERT_EQ(LocalCoordinateCount, 1);
  EXPECT_EQ(LocalCoordinateTable[3].Number, 3);
  EXPECT_FLOAT_EQ(LocalCoordinateTable[3].KeyPoint2[0], 1.0f);
  EXPECT_FLOAT_EQ(LocalCoordinateTable[3].KeyPoint3[1], 1.0f);
  EXPECT_EQ(CountMessages("The *PRINT blocks of the QEL file are not read back."), 1);
  EXPECT_EQ(CountMessages("The *PDISP blocks of the QEL file are not read back."), 1);
  // Such a model does not hold its whole file: the input file is not written from it (a
  // re-run takes the file as it was read), and the message says so.
  InputFileMode = 2;
  EXPECT_EQ(QelModelRewritable(), 0);
  std::remove(Path("qz_ana_z.QEL").c_str());
  EXPECT_EQ(WriteAnalysisInput(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("qz_ana_z.QEL")));
  EXPECT_EQ(CountMessages("does not hold every block of it"), 1);
  InputFileMode = 0;

  // A set of more nodes than a byte holds comes back whole and writable; an element number
  // the next file leaves out is no element of the model read from it.
  std::string text = "*TITLE\n0\n*CONTROL 0 0 0 0 0 0 0 0 0 0\n*CSYS\n0\n*NODES\n";
  for (int n = 1; n <= 300; ++n) text += std::to_string(n) + " 0 " + std::to_string(n) + " 0 0\n";
  text += "*ELEMENTS\n#TRUSS 1 2 0 0 0 0 0\n1 1 2 \n2 2 3 \n3 3 4 \n*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n"
          "#MULTIPOINT 1, 300, 1, 1, 0, 0, 0, 0\n";
  for (int n = 1; n <= 300; ++n) text += std::to_string(n) + (n % 7 == 0 || n == 300 ? ",\n" : ",");
  FreshState();
  InputFileMode = 2;
  ASSERT_EQ(ReadText(text + "*CURVE\n*END\n"), 1);
  EXPECT_EQ(Records(BcKindMultipleConstraint).size(), 300u);
  EXPECT_EQ(QelModelRewritable(), 1);
  ASSERT_EQ(ReadText("*NODES\n1 0 0 0 0\n2 0 1 0 0\n3 0 2 0 0\n4 0 3 0 0\n*ELEMENTS\n"
                     "#TRUSS 1 2 0 0 0 0 0\n1 1 2 \n3 3 4 \n*END\n"),
            1);
  EXPECT_EQ(ElementCount, 3);
  EXPECT_EQ(ElementTable[1].InUse, 0);
  InputFileMode = 0;
}

// Typed models that carry every constraint, load, curve and initial-condition kind the writer
// has (each under the analysis that takes it), written, read back as a project of nothing but
// its ".QEL" and written again from the rebuilt tables: the same file, byte for byte. The
// static one is solved on both files with the same answer.
TEST_F(QelReaderTest, EveryKindIsWrittenAgainTheSame) {
  auto curves = [] {
    LoadCurveRecord& t = TimeCurveTable[0];
    t = LoadCurveRecord{};
    t.Number = 1, t.Mark = TimeCurveMark, t.Type = 0, t.PairCount = 4;
    const float xs[4] = {0, 0.5f, 1.25f, 2}, ys[4] = {0, 1, 0.75f, -0.125f};
    for (int k = 0; k < 4; ++k) t.X[k] = xs[k], t.Y[k] = ys[k];
    LoadCurveRecord& h = TimeCurveTable[1];
    h = LoadCurveRecord{};
    h.Number = 2, h.Mark = TimeCurveMark, h.Type = 1, h.PairCount = 0;
    for (int k = 0; k < 7; ++k) h.X[k] = 0.5f * float(k + 1);
    TimeCurveCount = 2;
    LoadCurveRecord& s = SpectrumCurveTable[0];
    s = LoadCurveRecord{};
    s.Number = 1, s.Mark = SpectrumCurveMark, s.PairCount = 3, s.Damping = 0.05f;
    for (int k = 0; k < 3; ++k) s.X[k] = float(k + 1), s.Y[k] = 2.5f / float(k + 1);
    SpectrumCurveCount = 1;
  };
  auto temperatureCurves = [] {
    MaterialRecord& m = MaterialTable[0];
    m.ConductivityPairs = 4, m.SpecificHeatPairs = 2;
    for (int k = 0; k < 4; ++k) m.ConductivityTemperatures[k] = 100.0f * float(k), m.Conductivities[k] = float(k + 1);
    m.SpecificHeatTemperatures[0] = 0, m.SpecificHeatTemperatures[1] = 10;
    m.SpecificHeats[0] = m.SpecificHeats[1] = 0.5f;
    EXPECT_EQ(ControlRecord.TemperatureCurve, 1);   // the thermal line asked for them
  };
  const char* const plate[] = {"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,2,0", "PT,3,0,2,0", "SEG,0,0,1",
                               "SEG,1,1,2", "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0",
                               "MPROP,1,0,1000,0.25,1.2e-5,7.8e-9,0,0,Al", "CMPROP,1,0,0,0,0,0,0",
                               "GPLANE,1,0.5"};
  struct Model {
    const char* name;
    std::vector<const char*> lines;
    std::vector<const char*> blocks;   // the words the written file must hold
    void (*tables)();
    bool solve;
  };
  const Model models[] = {
      {"static",
       {"MPLATE,2,0,4,0,1", "STATIC 0 1 1 0 0 0 0 0", "LCOORD,3,0,0,0,0,1,0,0,0,1,0",
        "LCOORD,4,1,1.5,2,3,4,5,6,7,8,-9", "CNST,2,3,1,0,0", "CNST,1,0,2,0,0", "MCNST,1,1,3,1",
        "MCNST,1,2,3,1", "FORCE,1,2,1,1000,0", "PRESS,2,1,0,0,2", "TEMP,6,1,30", "GRAVITY,0,-9.81,0",
        "CENT,1,2,3,0.5,0,0", "LCASE,2", "FORCE,1,2,2,-600,0", "PRESS,2,1,0,0,-1.5"},
       {"#NODAL", "#MULTIPOINT", "*LOADS 2", "#FORCES", "#PRESSURE", "#TEMPERATURE", "#GRAVITY",
        "#CENTRIFUGAL", "*CSYS\n3,"},
       nullptr, true},
      {"dynamic",
       {"MPLATE,2,0,4,0,1", "DYNAMIC 0 0 0 0 0 1 10 0 0", "CNST,2,3,1,0,0", "FORCE,1,2,1,1000,1",
        "DYDISP,6,1,2,0.02", "DINITIAL,6,1,0.5,0,0", "VINITIAL,6,2,1,2,3", "AINITIAL,6,3,0,0.25,0",
        "TINITIAL,6,0,300"},
       {"#FORCES", "#DYDISP", "#TIME 1", "#TIME 2", "#SPECTRUM", "#DISPLACEMENT", "#VELOCITY",
        "#ACCELERATION", "*INITIAL"},
       nullptr, false},
      {"thermal",
       {"MSHELL,2,0,4,1", "THERMAL 0, 0, 1, 5, 0, 10, 2, 0, 1, 15, 0.0001", "PTEMP,6,0,100",
        "CONVEC,4,0,20,5,0,0,0", "RADIA,4,0,5.67e-8,0.9,300,0,0,0", "NHEAT,6,2,3,0", "HFLUX,4,0,2.5",
        "HEATG,4,0,7", "TINITIAL,6,3,20"},
       {"#PTEMPERATURE", "#CONVECTION", "#RADIATION", "#NHFLUX", "#EHFLUX", "#HEATGEN", "#TEMPH",
        "#TEMPC"},
       nullptr, false},
      {"seepage",
       {"MPLATE,2,0,4,0,1", "SEEPAGE 0", "HEAD,6,0,10", "NFLOW,6,1,0.5", "RECHAR,4,0,2",
        "EFLOWG,4,0,1.5"},
       {"#HEAD", "#NFLOW", "#RECHARGE", "#FLOWGEN"},
       nullptr, false},
      {"electric",
       {"MPLATE,2,0,4,0,1", "ELECTRIC 0", "VOLT,6,0,12", "NCURR,6,1,-2", "CURRF,4,0,2",
        "ECURRG,4,0,3"},
       {"#VOLTAGE", "#NCURREN", "#ECURREN", "#CURRGEN"},
       nullptr, false},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    FreshState();
    ResetQelReader();
    for (const char* line : plate) ASSERT_EQ(RunCommand(line), 1) << line;
    SurfaceTable[0].Kind = SurfaceKindPlane;
    for (const char* line : m.lines) {
      ASSERT_EQ(RunCommand(line), 1) << line;
      // A prescribed motion follows a time curve (the engine tells it from a force so).
      if (std::string(line).rfind("DYDISP", 0) == 0) BcLoadTable[BcLoadCount - 1].TimeCurve = 1;
    }
    curves();
    if (std::string(m.name) == "thermal") temperatureCurves();
    std::snprintf(ProjectName, ProjectNameSize, "%s", Path("RT").c_str());
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string first = shelltest::ReadFile(Path("qz_ana_z.QEL"));
    for (const char* word : m.blocks) EXPECT_NE(first.find(word), std::string::npos) << word << "\n" << first;

    // A project of nothing but its ".QEL", as the project opening rebuilds it.
    FreshState();
    InputFileMode = 2;
    ASSERT_EQ(ReadText(first), 1);
    ASSERT_EQ(QelModelRewritable(), 1);
    std::remove(Path("qz_ana_z.QEL").c_str());
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string again = shelltest::ReadFile(Path("qz_ana_z.QEL"));
    EXPECT_EQ(again, first);
    InputFileMode = 0;
    if (m.solve && again == first) {
      const std::string dir = Path("engine");
      std::filesystem::create_directories(dir);
      const auto a = analysistest::RunEngineOnInput(dir, first, "50,50,300,40000,8");
      const auto b = analysistest::RunEngineOnInput(dir, again, "50,50,300,40000,8");
      EXPECT_EQ(a.Status, 0) << a.Listing;
      EXPECT_FALSE(a.Dis.empty());
      EXPECT_TRUE(a.Dis == b.Dis);
    }
  }
}

}  // namespace
