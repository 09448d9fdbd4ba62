// The FEMAP neutral import through File > "Open FEMAP file" on the headless backend: the block
// loop and its echo, the header, material, property, node, element, constraint, load and
// function blocks, on small neutral files written here.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "neutral_fixture.h"
#include "geometry/History.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"

namespace neutraltest {
namespace {

TEST_F(NeutralImport, BlocksOpenCloseAndAreEchoedByteForByte) {
  // A dropped block 413, a data line of the node block that begins with "   -1" and closes it
  // early (the next node line is then taken as a block number and dropped).
  const std::string text = Header("4.41,") + Block(413, {"1,2,3,", "anything"}) +
                           "   -1\n   403\n" + Node(1, 0, 0, 0) + "\n   -1,0,0,\n" +
                           Node(2, 1, 0, 0) + "\n   -1\n";
  const std::string path = Import(text);
  EXPECT_STREQ(ProjectName, Path("model").c_str());
  EXPECT_TRUE(PrintedPart("FEMAP Neutral file version  4.41"));
  EXPECT_TRUE(Printed("Processing FEMAP neutral file " + path));
  EXPECT_DOUBLE_EQ(FemapVersion, 4.41);
  EXPECT_STREQ(FemapFileTitle, "<NULL>\n");
  // Node 1 is stored before the early close and node 2 comes after it, so one node is left of the
  // two written.
  EXPECT_EQ(NodeCount, 1);
  EXPECT_EQ(FemapLinkMode(), 1);
  // No answer to the unit dialog is scripted here, and the import then ends with system 5, the
  // user defined one.
  EXPECT_EQ(UnitSystem, 5);
  // The echo holds the dropped block and the dropped node line too, so it has to be written from
  // the lines as they are read and not from what the blocks keep.
  EXPECT_EQ(graphicstest::ReadFile(Path("model.ech")), text);
  EXPECT_EQ(std::string(LastNeutralFile), path);
}

TEST_F(NeutralImport, TheUserChoosesTheUnitSystemOfTheModel) {
  // A neutral file names no units: the import asks as a new project does.
  const std::string path = WriteDrawing("model.neu", Header("4.41,") + "   403\n" + Node(1, 0, 0, 0) + "\n   -1\n");
  // The steps are queued in the order in which the dialogs come up: menu, file, project name,
  // units. The helper Import cannot be used, because it runs its script to the end right after the
  // project name.
  Script("menu 111");
  Script("file " + path);
  Script("answer TestDlg OK 1008=" + Path("model"));
  Script("answer TESTDLG_UNITSYST OK 104=1");   // International
  ui::RunScriptToEnd();
  EXPECT_EQ(FemapLinkMode(), 1);
  EXPECT_EQ(UnitSystem, 2);
  // The unit words have to follow the chosen system as well as its number; a stale word table
  // would label the imported values wrongly.
  EXPECT_STREQ(UnitSlotWord(UnitSlotStress), "Pascal");
  EXPECT_TRUE(Printed("The unit system of the imported model: International Units."));
}

TEST_F(NeutralImport, MaterialRecordLengthsFollowTheVersion) {
  // Two short records of 32 lines each in version 4.41, of 33 lines in 4.4.
  for (const auto& [version, lines] : {std::pair<const char*, int>{"4.41,", 32}, {"4.4,", 33}}) {
    // Two records are needed to test the length: a reader that takes one line too many or too few
    // still gets the first record right but starts the second on the wrong line. The checks on
    // entry 2 are therefore the ones that matter.
    std::vector<std::string> body = Material401(1, 2.0e5, 0.3, lines);
    Append(&body, Material401(2, 7.0e4, 0.33, lines));
    Import(Header(version) + Block(401, body));
    // Materials fill the table from entry 1, so the second one is at index 2. Properties and loads
    // start at entry 0.
    ASSERT_EQ(ProjectHeader.FemapMaterialCount, 2) << version;
    EXPECT_EQ(FemapMaterialTable[2].Id, 2);
    EXPECT_DOUBLE_EQ(FemapMaterialTable[2].Moduli[0], 7.0e4);
    EXPECT_DOUBLE_EQ(FemapMaterialTable[2].Poisson[0], 0.33);
    EXPECT_DOUBLE_EQ(FemapMaterialTable[1].Line16[1], 7.85e-9);
    EXPECT_STREQ(FemapMaterialTable[1].Title, "STEEL\n");
    // An import is refused while a project is open, so the name and the model are cleared before
    // the next version is read.
    ProjectName[0] = '\0';
    CloseProjectReset();
  }
}

// Both limits stop the import at the record that no longer fits and keep what was read before it:
// 99 of 100 materials, then 98 of 99 properties. The model stays usable but is reported as
// incomplete, unlike a file with a number that is not finite, of which nothing is kept.
TEST_F(NeutralImport, TheHundredthMaterialAndTheNinetyNinthPropertyStop) {
  std::vector<std::string> materials;
  for (int i = 1; i <= 100; ++i) Append(&materials, Material401(i, 1.0, 0.3, 32));
  Import(Header() + Block(401, materials));
  EXPECT_TRUE(BoxShown("FEMAP Limitation Check|Material group number is over the limitation 401"));
  EXPECT_EQ(ProjectHeader.FemapMaterialCount, 99);
  EXPECT_TRUE(PrintedPart("the model is incomplete"));
  ProjectName[0] = '\0';
  CloseProjectReset();

  std::vector<std::string> properties;
  for (int i = 1; i <= 99; ++i) Append(&properties, Property(i, 1, 17, {0.5}));
  Import(Header() + Block(402, properties));
  EXPECT_TRUE(BoxShown(
      "FEMAP Limitation Check|Geometry property group number is over the limitation 402"));
  EXPECT_EQ(ProjectHeader.FemapPropertyCount, 98);
}

TEST_F(NeutralImport, PropertyOutlineLinesAreDropped) {
  // The last argument gives property 7 outline lines behind its values. Property 8 follows so that
  // an outline line left unread would be taken as the start of the next record and spoil its id
  // and value.
  std::vector<std::string> body = Property(7, 1, 2, {4.0, 1.5, 2.5, 0, 0, 8.0, 12.0}, 30);
  Append(&body, Property(8, 1, 17, {0.25}));
  Import(Header() + Block(402, body));
  ASSERT_EQ(ProjectHeader.FemapPropertyCount, 2);
  EXPECT_EQ(FemapPropertyTable[0].Id, 7);
  EXPECT_EQ(FemapPropertyTable[0].PropertyType, 2);
  EXPECT_EQ(FemapPropertyTable[0].LaminateCount, 90);
  EXPECT_EQ(FemapPropertyTable[0].ValueCount, 190);
  EXPECT_DOUBLE_EQ(FemapPropertyTable[0].Values[6], 12.0);
  EXPECT_EQ(FemapPropertyTable[1].Id, 8);
  EXPECT_DOUBLE_EQ(FemapPropertyTable[1].Values[0], 0.25);
  EXPECT_EQ(FemapLinkMode(), 1);
}

TEST_F(NeutralImport, MaterialsAndPropertiesBecomeGroups) {
  // KE and KS of the group stay as they were.
  MaterialTable[0].Constants[6] = 77.0f;
  // Constants 6 and 7 get marker values before the import and are expected back as 77 and 88
  // below, which shows that the conversion writes around them.
  MaterialTable[0].Constants[7] = 88.0f;
  std::vector<std::string> materials = Material401(1, 2.0e5, 0.3, 32);
  // Three lines of the record are replaced to trace where their numbers go: 1.2E-5 ends in
  // constant 2, 45 in constant 4, and 1000 and 250 in constants 8 and 9.
  materials[12] = "1.2E-5,0.,0.,0.,0.,";
  materials[14] = "45.,0.,0.,0.,0.,";
  materials[24] = "1000.,250.,0.,";
  std::vector<std::string> properties = Property(1, 1, 2, {4.0, 1.5, 2.5, 0, 0, 8.0, 12.0});
  Append(&properties, Property(2, 1, 17, {0.75}));
  Append(&properties, Property(3, 0, 3, {6.0, 2.0}));   // no material: no group is touched
  Import(Header() + Block(401, materials) + Block(402, properties));
  ASSERT_EQ(MaterialCount, 1);
  const MaterialRecord& m = MaterialTable[0];
  // The FEMAP table keeps the title with its line feed, "STEEL\n"; the group name must come
  // without it.
  EXPECT_STREQ(m.Name, "STEEL");
  EXPECT_EQ(m.MaterialKind, 0);
  // The count stays at 6 although constants 8 and 9 are filled too, so it does not tell how far
  // the array holds data.
  EXPECT_EQ(m.ConstantCount, 6);
  const float expected[10] = {2.0e5f, 0.3f, 1.2e-5f, 7.85e-9f, 45.0f, 450.0f, 77.0f, 88.0f, 1000.0f, 250.0f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(m.Constants[i], expected[i]) << i;
  // Property 3 names no material but still gets its geometry group, so the groups keep the order
  // and the number of the properties.
  ASSERT_EQ(GeomPropCount, 3);
  // A bar: p0 = 4 gives 4, p1, p2, 2, 2, 0, 0, p5 / 4, p6 / 4 and 5 values.
  const GeomPropRecord& bar = GeomPropTable[0];
  EXPECT_EQ(bar.ElementKind, 0);
  // Five values count, yet the loop compares nine: the last two are 8 / 4 = 2 and 12 / 4 = 3,
  // stored beyond the count.
  EXPECT_EQ(bar.ValueCount, 5);
  const float values[9] = {4.0f, 1.5f, 2.5f, 2.0f, 2.0f, 0.0f, 0.0f, 2.0f, 3.0f};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(bar.Values[i], values[i]) << i;
  EXPECT_EQ(GeomPropTable[1].Shape, 1);
  EXPECT_EQ(GeomPropTable[1].ValueCount, 1);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[0], 0.75f);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 1);
  EXPECT_EQ(GeomPropTable[2].ElementKind, 4);
  EXPECT_FLOAT_EQ(GeomPropTable[2].Values[1], 2.0f);
}

TEST_F(NeutralImport, AnOldLaminateLayoutAsksForAnUpdate) {
  std::vector<std::string> body = Property(1, 1, 17, {0.5});
  // The line overwritten with 80 is what raises the notice, and the box repeats that number. The
  // property is counted all the same.
  body[3] = "80,";
  Import(Header("4.4,") + Block(402, body));
  EXPECT_TRUE(BoxShown("Update FEMAP|80 Please update FEMAP. Ver 4 is obsoleted"));
  EXPECT_EQ(ProjectHeader.FemapPropertyCount, 1);
}

// Neutral files number nodes freely, while the tables use consecutive indexes. Ids 10 to 80 become
// 0 to 7 here, so an untranslated id in an element shows at once as a number beyond the node
// table.
TEST_F(NeutralImport, NodeIdsWithGapsAreTranslatedInElements) {
  std::vector<std::string> nodes;
  const int ids[] = {10, 20, 30, 40, 50, 60, 70, 80};
  // The first node alone gets coordinate system 1, to show that the field is stored per node. Node
  // 60 is at index 5 and has X = 5.
  for (int i = 0; i < 8; ++i) nodes.push_back(Node(ids[i], i, i % 2, i / 4, i == 0 ? 1 : 0));
  std::vector<std::string> elements;
  Append(&elements, Element(100, 1, 25, 7, {10, 20, 30, 0, 50, 60, 70}));          // wedge
  Append(&elements, Element(101, 1, 2, 0, {10, 20}, 80));                            // beam + orientation
  Append(&elements, Element(102, 1, 2, 0, {30, 40}));                                // beam
  Append(&elements, Element(103, 1, 11, 4, {10, 20, 30, 40}));                       // plate quad
  Append(&elements, Element(104, 1, 25, 6, {10, 20, 30, 0, 50}));                    // tetrahedron
  Append(&elements, Element(105, 1, 29, 13, {10, 20}));                              // rigid list
  Append(&elements, Element(106, 1, 29, 15, {10, 20}));                              // multi list
  Import(Header() + Block(403, nodes) + Block(404, elements));
  ASSERT_EQ(NodeCount, 8);
  // The way back from index to id: index 2 holds node 30. It has to agree with the translation
  // used for the elements.
  EXPECT_EQ(NodeFlagTable[2].FemapId, 30);
  EXPECT_EQ(FemapNodeDefined[7], 1);
  EXPECT_EQ(FemapNodeTable[0].CoordinateSystem, 1);
  EXPECT_FLOAT_EQ(NodeTable[5].X, 5.0f);
  EXPECT_EQ(FemapNodeCount, 8);
  // The rigid and the multi list are counted along with the five supported elements, so each
  // record of the block keeps its place in the table.
  ASSERT_EQ(ElementCount, 7);
  EXPECT_TRUE(BoxShown("String_test|Kestrom doesn't support RigidList! Please call us."));
  EXPECT_TRUE(BoxShown("String_test|Kestrom doesn't support MultiList! Please call us."));
  EXPECT_EQ(ElementTable[5].TypeCode, 0);   // counted, without type and nodes
  EXPECT_EQ(ElementTable[6].NodeCount, 0);
  const ElementRecord& wedge = ElementTable[0];
  EXPECT_EQ(wedge.TypeCode, 98);
  ASSERT_EQ(wedge.NodeCount, 8);
  // The wedge becomes a brick of eight nodes with a collapsed edge on each end: the empty fourth
  // slot repeats node 10 (index 0), and the eighth repeats node 50 (index 4).
  const int32_t brick[8] = {0, 1, 2, 0, 4, 5, 6, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(wedge.Nodes[i], brick[i]) << i;
  EXPECT_EQ(wedge.FemapId, 100);
  EXPECT_EQ(wedge.Active, 1);
  EXPECT_EQ(ElementTable[1].TypeCode, 34);
  ASSERT_EQ(ElementTable[1].NodeCount, 3);
  // The orientation node 80 is appended as a third node, index 7. The next beam names none and
  // keeps two nodes.
  EXPECT_EQ(ElementTable[1].Nodes[2], 7);
  EXPECT_EQ(ElementTable[2].NodeCount, 2);
  EXPECT_EQ(ElementTable[2].Nodes[1], 3);
  EXPECT_EQ(ElementTable[3].TypeCode, 82);
  EXPECT_EQ(ElementTable[4].TypeCode, 97);
  // The tetrahedron leaves its fourth slot empty and names node 50 in the fifth. The gap is
  // closed, so the apex is the fourth node, index 4.
  EXPECT_EQ(ElementTable[4].Nodes[3], 4);
  // Element numbers count from 1: id 103 is at index 3 and gives 4.
  EXPECT_EQ(FemapElementNumber(103), 4);
}

TEST_F(NeutralImport, AnElementNamingNoNodeStopsTheImport) {
  Import(Header() + Block(403, {Node(1, 0, 0, 0), Node(2, 1, 0, 0)}) +
         Block(404, Element(1, 1, 2, 0, {1, 9})));
  EXPECT_TRUE(BoxShown("FEMAP Limitation Check|Element number is over the limitation 404"));
  EXPECT_TRUE(PrintedPart("the model is incomplete"));
  // Node 1 exists and could be translated, but the failure at node 9 leaves the element without
  // nodes, so nobody finds a half-filled list.
  EXPECT_EQ(ElementTable[0].NodeCount, 0);
}


// A small model with one use of each block that refers to another. Nodes 101 to 108 get indexes 0
// to 7, element 7 is a brick and element 9 a tetrahedron. The nodes come first because elements
// and constraints look up their ids in the table of nodes already read.
std::string FullModel() {
  std::vector<std::string> nodes;
  for (int i = 1; i <= 8; ++i) nodes.push_back(Node(100 + i, i, 0, 0));
  std::vector<std::string> elements;
  Append(&elements, Element(7, 1, 25, 8, {101, 102, 103, 104, 105, 106, 107, 108}));
  Append(&elements, Element(9, 1, 25, 6, {101, 102, 103, 0, 104}));
  // Set 3 fixes 1, 1, 1, 0, 0, 0 at node 102; an empty set only closes its lists.
  std::string constraints = Block(506, ConstraintSet(3, {"102,1,0,1,1,1,0,0,0,0,"}));
  constraints += Block(506, ConstraintSet(4, {}));
  // A set with gravity only, then a set with two face pressures and a temperature.
  auto setHead = [](int id, int gravity) {
    // Both sets carry the same gravity vector in their heads, but only set 1 switches it on
    // through the flag in the line before.
    std::vector<std::string> h(21, "0,0,0,");
    h[0] = std::to_string(id) + ",";
    h[1] = "LOADS";
    h[2] = "0,0.,0," + std::to_string(gravity) + ",0,";
    h[3] = "0.,0.,-9.81,";
    return h;
  };
  std::vector<std::string> loads = setHead(1, 1);
  // A set ends with four lists, each closed by a -1 line. Set 1 has nothing in them, so the four
  // closing lines follow each other directly.
  for (int i = 0; i < 4; ++i) loads.push_back("-1,0,0,0,0,0,0,");
  std::vector<std::string> second = setHead(2, 0);
  for (int element : {7, 9}) {
    // Seven lines make one pressure: the element and load type 42, then the face in the second
    // line, the value 5 in the third and function 2 in the fourth.
    Append(&second, std::vector<std::string>{std::to_string(element) + ",42,0,0,0,0,0,", "1,0,0,",
                                             "5.,0.,0.,0.,0.,", "2,0,0,0,0,", "0,0,0,", "0,0,0,",
                                             "0.,0.,0.,"});
  }
  second.push_back("-1,0,0,0,0,0,0,");
  // This closes the second list, which is empty, so that the line for node 104 falls into the
  // third list, where it is read as a temperature.
  second.push_back("-1,0,0,0,0,0,0,");
  second.push_back("104,0,0,75.5,0.,0,0,");
  second.push_back("-1,0,0,0,0,0,0,");
  second.push_back("-1,0,0,0,0,0,0,");
  Append(&loads, second);
  const std::string functions =
      Block(420, {"2,1,", "RAMP", "1,0.,0.,", "2,1.,10.,", "3,2.,20.,", "-1,0.,0.,"});
  return Header() + Block(403, nodes) + Block(404, elements) + constraints +
                           Block(507, loads) + functions;
}

TEST_F(NeutralImport, ConstraintsLoadsAndFunctions) {
  const std::string text = FullModel();
  Import(text);
  // Node 102 is index 1. The six flags have no terminator of their own, so Flags takes exactly six
  // characters.
  EXPECT_EQ(Flags(1), "111000");
  EXPECT_EQ(FemapNodeTable[1].ConstraintSet, 3);
  // The three ones of node 102 make three fixed degrees of freedom; the empty set adds none.
  EXPECT_EQ(FixedDofCount, 3);
  EXPECT_EQ(FemapNodeTable[0].Dof[0], '\0');   // not named by any constraint
  // Two pressures and one temperature; the temperature is stored as a load of type 999 with the
  // node id as its entity.
  ASSERT_EQ(ProjectHeader.FemapLoadCount, 3);
  const FemapLoadRecord& brick = FemapLoadTable[0];
  EXPECT_EQ(brick.SetId, 2);
  EXPECT_EQ(brick.EntityId, 7);
  EXPECT_EQ(brick.LoadType, 42);
  // The face number is renumbered by element shape: face 1 becomes 4 on the brick and 3 on the
  // tetrahedron. The elements must therefore be known before the loads are read.
  EXPECT_EQ(brick.Line2[0], 4);   // face 1 of a brick
  EXPECT_DOUBLE_EQ(brick.Values[0], 5.0);
  EXPECT_EQ(brick.Functions[0], 2);
  // The gravity-only set added no record: its vector waits in the first record.
  EXPECT_DOUBLE_EQ(brick.Gravity[2], -9.81);
  EXPECT_EQ(FemapLoadTable[1].Line2[0], 3);   // face 1 of a tetrahedron
  EXPECT_EQ(FemapLoadTable[2].LoadType, 999);
  EXPECT_EQ(FemapLoadTable[2].EntityId, 104);
  EXPECT_DOUBLE_EQ(FemapLoadTable[2].Values[0], 75.5);
  // The file has one function, but its id is 2: it takes slot 1, and the count covers the slots up
  // to it. Its points, in contrast, are stored from index 1, so point 3 is X[3].
  EXPECT_EQ(ProjectHeader.FemapFunctionCount, 2);
  const FemapFunctionRecord& ramp = FemapFunctionTable[1];
  EXPECT_EQ(ramp.Index, 1);
  EXPECT_EQ(ramp.FunctionType, 1);
  EXPECT_EQ(ramp.PointCount, 3);
  EXPECT_DOUBLE_EQ(ramp.X[3], 2.0);
  EXPECT_DOUBLE_EQ(ramp.Y[2], 10.0);
  EXPECT_EQ(graphicstest::ReadFile(Path("model.ech")), text);
}

TEST_F(NeutralImport, TheFemapTablesAreSavedAndOpenedWithTheProject) {
  std::vector<std::string> properties = Property(1, 1, 2, {4.0, 1.5, 2.5});
  // Materials and properties stand before the header here, so the version is not known yet when
  // they are read. The material record therefore has the 33 lines of the older layout.
  Import(Block(401, Material401(1, 2.0e5, 0.3, 33)) + Block(402, properties) + FullModel());
  ASSERT_EQ(ProjectHeader.FemapLoadCount, 3);
  // The records are copied out before the project closes, since the tables are released then and
  // the pointers would no longer hold.
  const std::vector<uint8_t> material(reinterpret_cast<uint8_t*>(FemapMaterialTable + 1),
                                      reinterpret_cast<uint8_t*>(FemapMaterialTable + 2));
  const FemapPropertyRecord property = FemapPropertyTable[0];
  const FemapFunctionRecord function = FemapFunctionTable[1];
  const FemapLoadRecord load = FemapLoadTable[2];
  ASSERT_EQ(SaveProject(), 1);
  for (const char* ext : {"FMT", "FGP", "FCN", "FLO", "FFU"})
    EXPECT_TRUE(std::filesystem::exists(Path((std::string("model.") + ext).c_str()))) << ext;
  EXPECT_FALSE(std::filesystem::exists(Path("model.FGE")));
  // A count of four bytes comes first, then one record for each of the eight nodes.
  EXPECT_EQ(std::filesystem::file_size(Path("model.FCN")), 4u + 8u * sizeof(FemapNodeRecord));
  CloseProjectReset();
  ResetFemapImport();
  // Both resets must have emptied the import state; otherwise the comparisons below could pass on
  // data left in memory instead of data read from the files.
  EXPECT_EQ(FemapLinkMode(), 0);
  ASSERT_GE(RetrieveProject(Path("model").c_str()), 0);
  EXPECT_EQ(FemapLinkMode(), 1);
  ASSERT_NE(FemapMaterialTable, nullptr);
  EXPECT_EQ(ProjectHeader.FemapMaterialCount, 1);
  // Whole records are compared byte for byte, so a field that is not saved or is converted on the
  // way makes the test fail.
  EXPECT_EQ(std::memcmp(material.data(), FemapMaterialTable + 1, material.size()), 0);
  EXPECT_EQ(ProjectHeader.FemapPropertyCount, 1);
  EXPECT_EQ(std::memcmp(&property, FemapPropertyTable, sizeof property), 0);
  EXPECT_EQ(ProjectHeader.FemapFunctionCount, 2);
  EXPECT_EQ(std::memcmp(&function, FemapFunctionTable + 1, sizeof function), 0);
  EXPECT_EQ(std::memcmp(&load, FemapLoadTable + 2, sizeof load), 0);
  EXPECT_EQ(Flags(1), "111000");
  // The nodes the neutral file defined are known again to the result readers.
  EXPECT_EQ(FemapNodeDefined[7], 1);
  EXPECT_EQ(NodeFlagTable[7].FemapId, 108);
}

TEST_F(NeutralImport, EditingAFemapModelAnswersWithTheNotice) {
  // A system other than 5 is set first, so that the change made by the import and the return to 3
  // after closing can both be seen.
  UnitSystem = 3;
  const int unitBefore = UnitSystem;
  Import(Header() + Block(403, {Node(1, 0, 0, 0), Node(2, 1, 0, 0)}));
  ASSERT_EQ(FemapLinkMode(), 1);
  EXPECT_EQ(UnitSystem, 5);
  ui::ClearRecord();
  RegenerateGeometry();
  EXPECT_TRUE(BoxShown("FEMAP Information|This function should be done in FEMAP, thank you!"));
  // The three notices have the same text. Without clearing the record, the box of the call before
  // would satisfy the next check.
  ui::ClearRecord();
  RemoveMaterialAssignment("");
  EXPECT_TRUE(BoxShown("FEMAP Information|This function should be done in FEMAP, thank you!"));
  ui::ClearRecord();
  Script("menu 409");
  ui::RunScriptToEnd();
  EXPECT_TRUE(BoxShown("FEMAP Information|This function should be done in FEMAP, thank you!"));
  // A closed project is no FEMAP model any more: its tables, counts and unit system go.
  ProjectName[0] = '\0';
  CloseProjectReset();
  EXPECT_EQ(FemapLinkMode(), 0);
  EXPECT_EQ(FemapMaterialTable, nullptr);
  EXPECT_EQ(FemapNodeCount, 0);
  EXPECT_EQ(UnitSystem, unitBefore);
}

TEST_F(NeutralImport, IdsThatNameNothingStopWithTheBlockMessage) {
  // Node 5 is the one node defined, so a constraint on node 6 names nothing.
  const std::string nodes = Block(403, {Node(5, 0, 0, 0)});
  struct Case {
    std::string Body;
    const char* Box;
  } cases[] = {
      {Block(506, ConstraintSet(1, {"6,1,0,1,1,1,0,0,0,0,"})),
       "FEMAP Limitation Check|Node number is over the limitation 506"},
      {Block(420, {"151,1,", "F"}), "FEMAP Limitation Check|Function number is over the limitation 420"},
      {Block(420, {"1,1,", "F", "300,0.,0.,"}),
       "FEMAP Limitation Check|Function number is over the limitation 420"},
      {Block(403, {"0,0,0,1,46,0,0,0,0,0,0,0.,0.,0.,0,"}),
       "FEMAP Limitation Check|Node number is over the limitation 403"},
      {Block(601, {"1,-601,0,0,0,0,1,"}), "FEMAP material|Material property is over the limitation 601"},
  };
  for (const Case& c : cases) {
    // The two function cases expect the same box, so the record is emptied before each import to
    // make every case show its own.
    ui::ClearRecord();
    Import(Header() + nodes + c.Body);
    EXPECT_TRUE(BoxShown(c.Box)) << c.Body;
    ProjectName[0] = '\0';
    CloseProjectReset();
  }
}

// A number that is not finite, in a field or as the last value of a line, stops the import
// with the file and its line named, and nothing of the file is kept: no project, no model.
TEST_F(NeutralImport, NonFiniteNumbersRefuseTheWholeFile) {
  const std::string cases[][2] = {
      {Header() + Block(403, {Node(1, 0, 0, 0), "2,0,0,1,46,0,0,0,0,0,0,1.,0.,nan"}), "line 9"},
      {Header() + Block(403, {Node(1, 0, 0, 0), "2,0,0,1,46,0,0,0,0,0,0,1.,inf,0.,0,"}), "line 9"},
      {Header() + Block(403, {Node(1, 1e39, 0, 0)}), "line 8"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case has its own project name, and there is no reset in the loop: the next import can
    // start because the refusal itself leaves the project name empty.
    const std::string path = Import(c[0], "model" + std::to_string(++n));
    EXPECT_TRUE(PrintedPart("The FEMAP neutral file " + path + ", " + c[1] +
                            ": a number is not finite; nothing of the file is used."))
        << c[0];
    EXPECT_STREQ(ProjectName, "");
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(FemapNodeCount, 0);
    EXPECT_EQ(FemapLinkMode(), 0);
  }
}

TEST_F(NeutralImport, RefusalsLeaveEverythingAsItWas) {
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("open").c_str());
  // No dialog answer is scripted, so the open project has to be noticed before a file is asked
  // for.
  EXPECT_EQ(ImportNeutralFile(""), 0);   // message 134
  EXPECT_EQ(FemapLinkMode(), 0);
  ProjectName[0] = '\0';
  // A file that cannot be opened must be found before a project is created, or an empty project
  // would stay open under its name.
  EXPECT_EQ(ImportNeutralFile(Path("missing.neu").c_str()), 0);
  EXPECT_TRUE(PrintedPart("The FEMAP neutral file cannot open."));
  EXPECT_STREQ(ProjectName, "");
  EXPECT_EQ(FemapLinkMode(), 0);
  // A recent entry of five characters or fewer falls back to the dialog (cancelled here).
  Script("file cancel");
  EXPECT_EQ(ImportNeutralFile("a.neu"), 0);
  EXPECT_STREQ(ProjectName, "");
}

}  // namespace
}  // namespace neutraltest
