// The analysis input file of models built by typed commands, byte for byte, and the engine
// run of each written file; the helper nodes and the writer's failure paths.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input_engine_support.h"
#include "writer_fixture.h"

namespace analysistest {
namespace {

const char* const Title = "*TITLE\n2\n*CONTROL 0 0 0 0 0 0 0 0 0 0\n*CSYS\n0\n";

// A triangle truss: (0,0), (4,0), (4,3).
const std::vector<std::string> PlaneTruss = {
    "PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
    "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5",
    "MTRUSS,1,0,2", "STATIC 0 1 1 0 0 0 0 0"};
const char* const PlaneTrussLines =
    "*NODES\n"
    "1 0 0.000000e+00 0.000000e+00 0.000000e+00\n"
    "2 0 4.000000e+00 0.000000e+00 0.000000e+00\n"
    "3 0 4.000000e+00 3.000000e+00 0.000000e+00\n"
    "*MPROP 1 0 \n"
    "** Steel \n"
    "210000 0.3 0 0 0 0 0 0 0 0 \n"
    "** \n"
    "*GPROP 1 1\n"
    "2.5,\n"
    "*ELEMENTS\n"
    "#TRUSS 1 2 1 1 0 0 0\n"   // the three curve groups share one block
    "1 1 2 \n"
    "2 2 3 \n"
    "3 1 3 \n";

// Three beams along x from the origin, oriented by the reference point (0, 1, 0).
const std::vector<std::string> BeamCantilever = {
    "PT,0,0,0,0", "PT,1,3,0,0", "SEG,0,0,1", "MPROP,1,0,200000,0.3,0,0,Steel",
    "CMPROP,1,0,0,0,0,0,0", "GBEAM,1,0,5,12,30,80,2,6", "MBEAM,4,0,3,0,1,0,1",
    "STATIC 0 1 1 0 0 0 0 0"};
const char* const BeamCantileverLines =
    "*NODES\n"
    "1 0 2.000000e+00 0.000000e+00 0.000000e+00\n"
    "2 0 1.000000e+00 0.000000e+00 0.000000e+00\n"
    "3 0 0.000000e+00 0.000000e+00 0.000000e+00\n"
    "4 0 3.000000e+00 0.000000e+00 0.000000e+00\n"
    "5 0 0.000000e+00 1.000000e+00 0.000000e+00\n"   // the reference point
    "*MPROP 1 0 \n"
    "** Steel \n"
    "200000 0.3 0 0 0 0 0 0 0 0 \n"
    "** BEAM Section Data Input\n"
    "*GPROP 1 5\n"
    "12,30,80,2,6,\n"
    "*ELEMENTS\n"
    "#BEAM 1 3 1 1 0 0 0\n"
    "1 3 2 5 \n"
    "2 2 1 5 \n"
    "3 1 4 5 \n";

// A 2 x 1 plate of two plane-stress quadrilaterals, 0.5 thick.
const std::vector<std::string> Plate = {
    "PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,1,0", "PT,3,0,1,0", "SEG,0,0,1", "SEG,1,1,2",
    "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0", "MPROP,1,0,1000,0.25,0,0,Al",
    "CMPROP,1,0,0,0,0,0,0", "GPLANE,1,0.5", "MPLATE,2,0,4,0,1", "STATIC 0 1 1 0 0 0 0 0"};
const char* const PlateLines =
    "*NODES\n"
    "1 0 1.000000e+00 0.000000e+00 0.000000e+00\n"
    "2 0 0.000000e+00 0.000000e+00 0.000000e+00\n"
    "3 0 2.000000e+00 0.000000e+00 0.000000e+00\n"
    "4 0 2.000000e+00 1.000000e+00 0.000000e+00\n"
    "5 0 1.000000e+00 1.000000e+00 0.000000e+00\n"
    "6 0 0.000000e+00 1.000000e+00 0.000000e+00\n"
    "*MPROP 1 0 \n"
    "** Al \n"
    "1000 0.25 0 0 0 0 0 0 0 0 \n"
    "** \n"
    "*GPROP 1 1\n"
    "0.5,\n"
    "*ELEMENTS\n"
    "#TWOD 1 4 1 1 0 0 0\n"
    "1 3 1 5 4 \n"
    "2 6 5 1 2 \n";

// The lines that the sections of this writer put after the title block: everything up to the
// first section of the constraint, load and curve writers.
std::string OwnSections(const std::string& file) {
  if (file.compare(0, std::strlen(Title), Title) != 0) return "no title block:\n" + file;
  std::string rest = file.substr(std::strlen(Title));
  for (const char* word : {"*CONSTRAINTS", "*LOADS", "*CURVE", "*INITIAL", "*PDISP", "*END"}) {
    const std::size_t at = rest.find(std::string("\n") + word);
    if (at != std::string::npos) rest = rest.substr(0, at + 1);
  }
  return rest;
}

struct ModelCase {
  const char* Name;
  const std::vector<std::string>* Lines;
  const char* Expected;
};
const ModelCase Models[] = {{"truss", &PlaneTruss, PlaneTrussLines},
                            {"beam", &BeamCantilever, BeamCantileverLines},
                            {"plate", &Plate, PlateLines}};

TEST_F(WriterTest, TypedModelsGiveTheirLinesByteForByte) {
  for (const ModelCase& c : Models) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(AllocModelTables(), 1);
    ASSERT_EQ(AllocNodeElementTables(), 1);
    Run(*c.Lines);
    const int32_t nodes = NodeCount;
    ASSERT_EQ(WriteAnalysisInput(), 1);
    EXPECT_EQ(HelperNodeCount, std::string(c.Name) == "beam" ? 1 : 0);
    const std::string file = Input();
    EXPECT_EQ(OwnSections(file), c.Expected);
    ASSERT_GE(file.size(), 5u);
    EXPECT_EQ(file.substr(file.size() - 5), "*END\n");
    // The helper nodes are gone again, and so is every reference to them.
    EXPECT_EQ(NodeCount, nodes);
    EXPECT_FALSE(std::filesystem::exists(folder + "/qz_ana_z.QEL.part"));
    for (int g = 0; g < ElementGroupCount; ++g) EXPECT_EQ(ElementGroupTable[g].Node1, 0);
  }
}

// Constraint and load lines of the hand-made kind, for a branch without their writers.
std::string WithBoundaryLines(const std::string& file, const std::string& lines) {
  if (file.find("\n*CONSTRAINTS") != std::string::npos) return file;
  const std::size_t end = file.rfind("*END\n");
  return file.substr(0, end) + lines + "*END\n";
}

void ExpectNear(double value, double expected, double tolerance) {
  EXPECT_NEAR(value, expected, tolerance * std::fabs(expected)) << "expected " << expected;
}

// Every written file runs in the engine to the closed-form answer.
TEST_F(WriterTest, EngineSolvesEveryWrittenModel) {
  struct RunCase {
    const char* Name;
    const std::vector<std::string>* Lines;
    std::vector<std::string> Boundary;   // typed constraints and loads
    const char* Fallback;                // the same as lines, when no writer makes them
  } cases[] = {
      {"truss", &PlaneTruss,
       {"CNST,1,0,3,0,0", "CNST,1,1,2,0,0", "FORCE,1,2,1,1000,0",
        "LCOORD,49,1,0,0,0,1,0,0,0,1,0"},   // a system the engine must take, named by nothing
       "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n1,0,110000\n2,0,010000\n"
       "*LOADS 1\n#FORCES 0,0,0,0,0,0\n3,0,1000,0,0,0,0,0,0,0\n"},
      {"beam", &BeamCantilever,
       {"CNST,1,0,63,0,0", "FORCE,1,1,2,-5,0"},
       "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n3,0,111111\n"
       "*LOADS 1\n#FORCES 0,0,0,0,0,0\n4,0,0,-5,0,0,0,0,0,0\n"},
      {"plate", &Plate,
       {"CNST,1,0,3,0,0", "CNST,1,3,1,0,0", "FORCE,1,1,1,0.25,0", "FORCE,1,2,1,0.25,0"},
       "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n2,0,110000\n6,0,100000\n"
       "*LOADS 1\n#FORCES 0,0,0,0,0,0\n3,0,0.25,0,0,0,0,0,0,0\n4,0,0.25,0,0,0,0,0,0,0\n"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(AllocModelTables(), 1);
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ASSERT_EQ(AllocBcStore(), 1);
    ResetCurrentSettings();
    Run(*c.Lines);
    Run(c.Boundary);
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string input = WithBoundaryLines(Input(), c.Fallback);
    const analysistest::EngineRunOutcome r = analysistest::RunEngineOnInput(
        folder + "/engine_" + c.Name, input, "50,50,300,40000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    if (std::string(c.Name) == "truss") {
      // Diagonal 1250 in tension, the vertical 750 in compression, the bottom chord idle.
      const double EA = 210000.0 * 2.5;
      ExpectNear(r.Displacement(1, 3, 1), -750.0 * 3 / EA, 1e-6);
      ExpectNear(r.Displacement(1, 3, 0), (1250.0 * 5 / EA + 0.6 * 750.0 * 3 / EA) / 0.8, 1e-6);
      EXPECT_NEAR(r.Displacement(1, 2, 0), 0.0, 1e-12);
    } else if (std::string(c.Name) == "beam") {
      // Bending about the local z axis (the section's It) under a tip load along y.
      ExpectNear(r.Displacement(1, 4, 1), -5.0 * 27 / (3 * 200000.0 * 80), 1e-6);
    } else {
      // Uniform tension 1 in x: the far edge moves 2 / E, the top edge contracts nu / E.
      ExpectNear(r.Displacement(1, 3, 0), 2.0 / 1000, 1e-6);
      ExpectNear(r.Displacement(1, 4, 0), 2.0 / 1000, 1e-6);
      ExpectNear(r.Displacement(1, 6, 1), -0.25 / 1000, 1e-6);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Helper nodes
// ---------------------------------------------------------------------------------------------

// A group record of the given kind written straight into the table (the spring and gap
// commands have no executors of their own here).
ElementGroupRecord& AddGroup(uint8_t kind, uint8_t type, float x, float y, float z) {
  ElementGroupRecord& r = ElementGroupTable[ElementGroupCount];
  r = ElementGroupRecord{};
  r.OwnIndex = ElementGroupCount++;
  r.ElementKind = kind;
  r.ElementType = type;
  r.Point[0] = x, r.Point[1] = y, r.Point[2] = z;
  return r;
}

TEST_F(WriterTest, HelperNodesShareOnlyTheLastDistinctReferencePoint) {
  const float p[3] = {1, 1, 1};
  AddNode(p);
  AddGroup(2, 3, 5, 0, 0);               // A
  AddGroup(2, 3, 5 + 1e-10f, 0, 0);       // equal to A as a float: shares
  AddGroup(2, 2, 9, 9, 9);               // no reference point
  AddGroup(2, 3, 0, 7, 0);               // B
  AddGroup(2, 3, 5, 0, 0);               // A again, after B: a node of its own
  ElementGroupRecord& spring = AddGroup(6, 2, 0, 0, -1);
  spring.SubKind = 0;                    // grounded
  spring.Node2 = -1;
  ElementGroupRecord& gap = AddGroup(7, 2, 0, 0, -2);
  gap.Node2 = -1;
  ElementGroupRecord& anchored = AddGroup(6, 2, 3, 3, 3);
  anchored.SubKind = 1;                  // both ends on nodes: no helper
  anchored.Node2 = 0;
  AddGroup(2, 3, 8, 8, 8).Marker = '@';  // a removed group gets nothing

  ASSERT_EQ(AddHelperNodes(), 1);
  EXPECT_EQ(SavedNodeCount, 1);
  EXPECT_EQ(HelperNodeCount, 5);
  ASSERT_EQ(NodeCount, 6);
  EXPECT_EQ(ElementGroupTable[0].Node1, 1);
  EXPECT_EQ(ElementGroupTable[1].Node1, 1);
  EXPECT_EQ(ElementGroupTable[2].Node1, 0);
  EXPECT_EQ(ElementGroupTable[3].Node1, 2);
  EXPECT_EQ(ElementGroupTable[4].Node1, 3);
  EXPECT_EQ(ElementGroupTable[6].Node2, 4);   // the gap's ground comes before the spring's
  EXPECT_EQ(ElementGroupTable[5].Node2, 5);
  EXPECT_EQ(ElementGroupTable[7].Node2, 0);
  EXPECT_EQ(NodeTable[4].Z, -2.0f);
  EXPECT_EQ(NodeTable[5].Z, -1.0f);
  const std::string nodes = Section(WriteNodesSection);   // adds them afresh
  EXPECT_EQ(NodeCount, 6);
  EXPECT_NE(nodes.find("6 0 0.000000e+00 0.000000e+00 -1.000000e+00\n"), std::string::npos);
  ASSERT_EQ(RemoveHelperNodes(), 1);
  EXPECT_EQ(NodeCount, 1);
  EXPECT_EQ(ElementGroupTable[0].Node1, 0);
  EXPECT_EQ(ElementGroupTable[5].Node2, -1);
  EXPECT_EQ(ElementGroupTable[6].Node2, -1);
  EXPECT_EQ(RemoveHelperNodes(), 1);   // a second call changes nothing
  EXPECT_EQ(NodeCount, 1);
}

// A full node table refuses the reference node: reported, no file written or spoilt, the
// model as it was.
TEST_F(WriterTest, RefusedHelperNodeLeavesNoFileAndTheModelAsItWas) {
  Run(BeamCantilever);
  const std::string before = "an earlier input file\n";
  { std::ofstream(InputPath()) << before; }
  const int32_t nodes = NodeCount;
  MaxNodes = NodeCount;
  MeshErrorCode = 0;
  EXPECT_EQ(WriteAnalysisInput(), 0);
  EXPECT_EQ(Input(), before);
  EXPECT_FALSE(std::filesystem::exists(folder + "/qz_ana_z.QEL.part"));
  EXPECT_EQ(NodeCount, nodes);
  EXPECT_EQ(ElementGroupTable[0].Node1, 0);
  EXPECT_EQ(MeshErrorCode, 0);
  EXPECT_NE(Newest().find("cannot take the reference and ground nodes"), std::string::npos);
  // With room again the same model is written.
  MaxNodes = 1000;
  EXPECT_EQ(WriteAnalysisInput(), 1);
  EXPECT_EQ(OwnSections(Input()), BeamCantileverLines);
}

TEST_F(WriterTest, UnwritableFolderIsReportedAndReturnsZero) {
  Run(PlaneTruss);
  std::filesystem::create_directory(folder + "/qz_ana_z.QEL.part");   // cannot be opened
  EXPECT_EQ(WriteAnalysisInput(), 0);
  EXPECT_EQ(Newest(), "Error: cannot open file  <qz_ana_z.QEL>.");
  EXPECT_FALSE(std::filesystem::exists(InputPath()));
}

// ---------------------------------------------------------------------------------------------
// "*NODES" and "*CSYS"
// ---------------------------------------------------------------------------------------------

TEST_F(WriterTest, NodesLeaveOutDeletedNodesAndTinyCoordinates) {
  EXPECT_EQ(Section(WriteNodesSection), "**Node is not defined!\n*NODES\n");
  RemoveHelperNodes();
  const float points[4][3] = {{5e-8f, 1, 2}, {-1e-7f, 0, 0}, {7, 7, 7}, {1.5f, -2.25f, 1e6f}};
  for (const auto& p : points) AddNode(p);
  NodeFlagTable[2].Deleted = 1;
  EXPECT_EQ(Section(WriteNodesSection),
            "*NODES\n"
            "1 0 0.000000e+00 1.000000e+00 2.000000e+00\n"
            "2 0 -1.000000e-07 0.000000e+00 0.000000e+00\n"
            "4 0 1.500000e+00 -2.250000e+00 1.000000e+06\n");
  NodeFlagTable[2].Deleted = 0;
  NodeFlagTable[0].Deactivated = 1;
  EXPECT_EQ(Section(WriteNodesSection).find("1 0 "), std::string::npos);
  RemoveHelperNodes();
}

TEST_F(WriterTest, LocalSystemsAreWrittenByTheirNumbers) {
  EXPECT_EQ(Section(WriteCsysSection), "");
  EXPECT_EQ(WriteCsysSection(nullptr), 0);
  Run({"LCOORD,3,0,0,0,0,1,0,0,0,1,0", "LCOORD,5,1,1.5,2,3,4,5,6,7,8,-9"});
  // System 5 is written although only two systems exist (an index range of 3 to count + 2
  // would write the empty entry 4 instead).
  EXPECT_EQ(Section(WriteCsysSection),
            "*CSYS\n3,0,0,0,0,1,0,0,0,1,0\n5,1,1.5,2,3,4,5,6,7,8,-9\n");
  // Long numbers are written with fewer digits so that the line keeps within 90 columns.
  Run({"LCOORD,4,2,-1.2345678e-21,-2.3456789e+22,-3.4567891e-23,-4.5678912e+24,"
       "-5.6789123e-25,-6.7891234e+26,-7.8912345e-27,-8.9123456e+28,-9.1234567e-29"});
  const std::string text = Section(WriteCsysSection);
  const std::size_t from = text.find("\n4,") + 1, to = text.find('\n', from);
  EXPECT_LE(to - from, 90u) << text;
  EXPECT_EQ(text.substr(from, 9), "4,2,-1.2e");
}

// ---------------------------------------------------------------------------------------------
// "*MPROP" and "*GPROP"
// ---------------------------------------------------------------------------------------------

TEST_F(WriterTest, MaterialBlocksByType) {
  Run({"PT,0,0,0,0", "PT,1,1,0,0", "SEG,0,0,1", "MPROP,1,0,210000,0.3,0,0,Steel",
       "CMPROP,1,0,0,0,0,0,0"});
  MaterialRecord& ortho = MaterialTable[1];
  ortho = MaterialTable[0];
  ortho.MaterialKind = MaterialOrthotropic;
  std::snprintf(ortho.Name, sizeof ortho.Name, "%s", "Wood");
  for (int i = 0; i < 23; ++i) ortho.Constants[i] = float(i + 1);
  MaterialTable[2] = MaterialTable[0];
  MaterialTable[2].MaterialKind = 2;
  // A name without its terminator stays within its field.
  MaterialTable[3] = MaterialTable[0];
  std::memset(MaterialTable[3].Name, 'N', sizeof MaterialTable[3].Name);
  for (int i = 0; i < 10; ++i) MaterialTable[3].Constants[i] = -1.2345678e-21f;
  MaterialCount = 4;
  const std::string text = Section(WriteMaterialsSection);
  const std::string expected =
      "*MPROP 1 0 \n** Steel \n210000 0.3 0 0 0 0 0 0 0 0 \n"
      "*MPROP 2 1 \n** Wood \n1 2 3 4 5 6 \n7 8 9 10 11 12 13 \n14 15 16 17 18 19 20 \n21 22 23 \n"
      "*MPROP 3 2 \n"
      "*MPROP 4 0 \n** " + std::string(103, 'N') + " \n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // Ten long constants: fewer digits, but all ten within the engine's 90 columns.
  const std::string last = text.substr(expected.size());
  EXPECT_LE(last.find_last_not_of(" \n") + 1, 90u) << last;
  EXPECT_EQ(last.substr(0, 9), "-1.2e-21 ");
}

TEST_F(WriterTest, PropertyBlocksKeepTheirGroupNumbers) {
  auto group = [](int g, const char* name, int kind, int count, int layout) -> GeomPropRecord& {
    GeomPropRecord& r = GeomPropTable[g];
    r = GeomPropRecord{};
    std::snprintf(r.Name, sizeof r.Name, "%s", name);
    r.ElementKind = kind;
    r.ValueCount = count;
    r.Layout = layout;
    for (int i = 0; i < count; ++i) r.Values[i] = float(i + 1);
    return r;
  };
  group(0, "Bar", GeomPropTruss, 1, 0);
  group(1, "Mass", GeomPropLumpedMass, 6, 0);
  group(2, "Plate", GeomPropPlane, 1, 0);
  group(3, "Beam", GeomPropBeam, 5, 0);
  GeomPropRecord& released = group(4, "Released", GeomPropBeam, 21, 0);
  released.OwnerElement = 7;
  released.OwnerCurve = -1;
  released.Values[5] = 3;   // x and y released at the first end
  released.Values[6] = 0;
  group(5, "Plain", GeomPropBeam, 7, 0);
  group(6, "Layers", GeomPropShell, 8, 1);
  GeomPropCount = 7;
  EXPECT_EQ(Section(WriteGeomPropsSection),
            "** Bar\n*GPROP 1 1\n1,\n"
            "** Plate\n*GPROP 3 1\n1,\n"
            "** Beam\n*GPROP 4 5\n1,2,3,4,5,\n"
            "** Released\n*GPROP 5 21\n1,2,3,4,5,110000,000000,\n8,9,10,11,12,13,14,\n"
            "15,16,17,18,19,20,21,\n"
            "** Plain\n*GPROP 6 7\n1,2,3,4,5,000000,000000,\n"
            "** Layers\n*GPROP 7 8\n1,2,3,4,5,6,7,\n8,\n");
  EXPECT_EQ(GeomPropSetNumber, 7);
}

// A layered shell of 40 layers has 122 values: the engine takes every one of them.
TEST_F(WriterTest, LongPropertySetsReachTheEngineWhole) {
  GeomPropRecord& r = GeomPropTable[0];
  r = GeomPropRecord{};
  r.ElementKind = GeomPropShell;
  r.Layout = GeomPropLayered;
  r.LayerCount = 40;
  r.ValueCount = 122;
  for (int i = 0; i < 122; ++i) r.Values[i] = float(i + 1);
  GeomPropCount = 1;
  Run({"STATIC 0 1 1 0 0 0 0 0"});
  const std::string props = Section(WriteGeomPropsSection);
  EXPECT_NE(props.find("\n120,121,122,\n"), std::string::npos) << props;
  const std::string input = Section(WriteTitleSection) + "*NODES\n1 0 0 0 0\n" + props + "*END\n";
  const analysistest::EngineRunOutcome run =
      analysistest::RunEngineOnInput(folder + "/engine_props", input, "5,5,30,40000,8", true);
  ASSERT_EQ(run.Status, 0) << run.Capture;
  EXPECT_NE(run.Listing.find("   0.1160E+03   0.1170E+03   0.1180E+03   0.1190E+03   0.1200E+03\n   0.1210E+03   0.1220E+03\n"), std::string::npos)
      << run.Listing;
}

// ---------------------------------------------------------------------------------------------
// "*ELEMENTS"
// ---------------------------------------------------------------------------------------------

TEST_F(WriterTest, ElementBlocksOfGroupsWithoutMaterialGapsMassesAndSprings) {
  Run({"PT,0,0,0,0", "PT,1,4,0,0", "PT,2,4,3,0", "SEG,0,0,1", "SEG,1,1,2",
       "MTGID,4,0,0", "MPROP,4,1,210000,0.3,0,0,Steel", "CMPROP,4,0,0,0,0,0,0",
       "GTRUSS,1,0,1,2.5", "MTRUSS,1,0,2", "MASS,2,1,2,3,0,0,0", "STATIC 0 1 1 0 0 0 0 0"});
  // Curve 1 has no material: its group is left out.
  ElementGroupRecord& gap = AddGroup(7, 2, 0, 0, 0);
  gap.SubKind = 1;
  gap.Node1 = 0;
  gap.Node2 = 2;
  gap.Value1 = 0.01f;
  gap.Value2 = 0.2f;
  ElementGroupRecord& spring = AddGroup(6, 2, 0, 0, 0);
  spring.SubKind = 1;
  spring.Node1 = 1;
  spring.Node2 = 2;
  spring.Value1 = 1000;
  spring.Value2 = 5;
  GeomPropSetNumber = 2;            // two property groups before these blocks
  const std::string text = Section(WriteElementsSection);
  EXPECT_EQ(text,
            "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 \n"
            "*GPROP 3,2\n0.01, 0.2\n*ELEMENTS\n#GAP 2 2 0 3 0 1\n3 1 3\n"
            "*GPROP,4,6\n1 2 3 0 0 0\n*ELEMENTS\n#MASS 3 1 0 4 0 0 0 0 0\n4 3\n"
            "*GPROP,5,2\n1000 5\n*ELEMENTS\n#SPRING 4 2 0 5 0 0 0 0 0\n5 2 3\n");
  EXPECT_EQ(GapGroupCount, 1);
  EXPECT_EQ(MassElementCount, 1);
  EXPECT_EQ(SpringElementCount, 1);
  // The engine reads these blocks as they are written: the gap's short group line and the
  // element lines without generation values.
  const std::string input = Section(WriteTitleSection) + "*NODES\n1,0,0,0,0\n2,0,4,0,0\n3,0,4,3,0\n" +
                            "*MPROP,1,0\n210000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n2.5\n" + text + "*END\n";
  const analysistest::EngineRunOutcome run =
      analysistest::RunEngineOnInput(folder + "/engine_elements", input, "5,10,30,40000,8", true);
  ASSERT_EQ(run.Status, 0) << run.Capture;
  for (const char* group : {"  2      GAP        2", "  3      MASS       1", "  4      SPRING     2"})
    EXPECT_NE(run.Listing.find(group), std::string::npos) << group << "\n" << run.Listing;
  for (const char* element : {"    3     2     1     3     0         1      3 ", "    4     3     1     4     0         3 ",
                              "    5     4     1     5     0         2      3 "})
    EXPECT_NE(run.Listing.find(element), std::string::npos) << element << "\n" << run.Listing;
  // A frequency run has no gaps: the mass takes the next element number.
  Run({"FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"});
  GeomPropSetNumber = 2;
  const std::string frequency = Section(WriteElementsSection);
  EXPECT_EQ(frequency.find("#GAP"), std::string::npos);
  EXPECT_NE(frequency.find("#MASS 2 1 0 3 0 0 0 0 0\n3 3\n"), std::string::npos);
  EXPECT_EQ(GapGroupCount, 0);
}

TEST_F(WriterTest, SurfaceElementsFillTheNodesOfTheirBlock) {
  Run(Plate);
  // The first quadrilateral made a triangle, the second a six-node triangle on an eight-node
  // surface: written with their third corner repeated.
  ElementTable[0].NodeCount = 3;
  EXPECT_NE(Section(WriteElementsSection).find("#TWOD 1 4 1 1 0 0 0\n1 3 1 5 5 \n"),
            std::string::npos);
  SurfaceTable[0].ElementType = 8;
  ElementGroupTable[0].ElementType = 8;
  ElementRecord& six = ElementTable[1];
  six.NodeCount = 6;
  for (int k = 0; k < 6; ++k) six.Nodes[k] = k;
  const std::string eight = Section(WriteElementsSection);
  EXPECT_EQ(eight.substr(0, 32), "*ELEMENTS\n#TWOD 1 8 1 1 0 0 0\n1 ");
  EXPECT_NE(eight.find("\n2 1 2 3 3 4 5 3 6 \n"), std::string::npos) << eight;
}

TEST_F(WriterTest, ShellTriangleWithAFreeCornerGoesToABlockOfItsOwn) {
  Run({"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,1,0", "PT,3,0,1,0", "SEG,0,0,1", "SEG,1,1,2",
       "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0", "MPROP,1,0,1000,0.25,0,0,Al",
       "CMPROP,1,0,0,0,0,0,0", "GSHELL,1,0,1,0.5", "MSHELL,2,0,3,1", "STATIC 0 1 1 0 0 0 0 0"});
  ASSERT_GT(ElementCount, 1);
  // Give the first triangle a corner of its own.
  const float far[3] = {9, 9, 0};
  ElementTable[0].Nodes[0] = AddNode(far);
  const std::string text = Section(WriteElementsSection);
  const std::string own = "#SHELL 2 3 1 1 0 1 0 0 0 1\n1 " + std::to_string(NodeCount) + " " +
                          std::to_string(ElementTable[0].Nodes[1] + 1) + " " +
                          std::to_string(ElementTable[0].Nodes[2] + 1) + " \n";
  const std::size_t at = text.find(own);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("#SHELL 1 3 1 1 0 1 0\n"), std::string::npos == 0 ? 1 : text.find("#SHELL 1 "));
  EXPECT_EQ(text.substr(0, at).find("\n1 "), std::string::npos) << text;   // not in block 1
}

// A beam with attributes of its own goes into a block of its property group; loose elements
// join a group's block when kind, nodes, material and property agree, else get blocks of
// their own.
TEST_F(WriterTest, BeamsWithAttributesAndLooseElementsGetBlocksOfTheirOwn) {
  Run(BeamCantilever);
  ElementTable[1].BeamAttributeMark = 1;   // end releases on the middle element
  GeomPropRecord& own = GeomPropTable[1];
  own = GeomPropTable[0];
  own.ValueCount = 21;
  own.OwnerElement = 2;
  own.OwnerCurve = -1;
  own.Values[5] = 32;   // rotation about z released at the first end
  GeomPropCount = 2;
  auto loose = [](int32_t a, int32_t b, uint8_t property, uint8_t nodes = 2) {
    ElementRecord& e = ElementTable[ElementCount++];
    e = ElementRecord{};
    e.InUse = 1;
    e.EditMark = 2;
    e.TypeCode = 2;
    e.NodeCount = nodes;
    e.MaterialGroup = 1;
    e.PropertyGroup = property;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    e.Nodes[2] = 4;
  };
  loose(3, 0, 1, 3);   // as the mesh's beams (numbers as written): joins their block
  loose(0, 2, 7);   // a property of its own
  loose(2, 1, 7);   // the same: the same block
  ASSERT_EQ(AddHelperNodes(), 1);
  // The link word switches the release codes on.
  EXPECT_NE(Section(WriteGeomPropsSection).find("*GPROP 2 21\n12,30,80,2,6,000001,000000,\n"),
            std::string::npos);
  EXPECT_EQ(Section(WriteElementsSection),
            "*ELEMENTS\n#BEAM 1 3 1 1 0 0 0\n1 3 2 5 \n3 1 4 5 \n4 4 1 5 \n"
            "#BEAM 2 3 1 2 0 0 0 0 0 0\n2 2 1 5 \n"
            "#BEAM 3 2 1 7 0 0 0\n5 1 3 \n6 3 2 \n");
  RemoveHelperNodes();
  EXPECT_EQ(ElementTable[1].Nodes[2], 0);   // the element keeps its own words
}

TEST_F(WriterTest, NoElementGroupsIsReportedAndTheSectionStillWritten) {
  EXPECT_EQ(Section(WriteElementsSection), "*ELEMENTS\n");
  EXPECT_EQ(Newest(), "Elements are not defined. Please select Mesh in PROCESS.");
}

}  // namespace
}  // namespace analysistest
