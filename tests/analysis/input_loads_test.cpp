// The structural load blocks of "*LOADS" for models built by typed lines.
#include <set>

#include "input_bc_fixture.h"

namespace {

using inputbctest::InputBcTest;

class LoadsTest : public InputBcTest {
 protected:
  static std::string N(int node) { return std::to_string(node); }
};

TEST_F(LoadsTest, PlaneTrussForce)
{
    PlaneTruss();
    Run({"STATIC 0 0 0 0 0 0 0 0", "CNST,1,0,3,0,0", "FORCE,1,2,1,1000,0", "FORCE,1,2,2,-500,0"});
    int r = 0;
    EXPECT_EQ(Section(WriteLoadsSection, &r),
              "*LOADS 1 \n#FORCES,0,0,0,0,0,0\n" + N(KpNode(2)) + ",0,1000,-500,0,0,0,0\n");
    EXPECT_EQ(r, 1);
}

// Records of one node merge into one line whose header carries each component's curve; a
// node with the same curves shares the header, other curves open a new one.
TEST_F(LoadsTest, ForcesMergeByNodeUnderTheirCurves)
{
    PlaneTruss();
    Run({"LCSET,2", "FORCE,6,0,1,10,0", "LCSET,0", "FORCE,6,0,4,30,0", "LCSET,2",
         "FORCE,6,1,1,5,0", "LCSET,3", "FORCE,6,2,32,7,0"});
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n"
              "#FORCES,2,0,0,0,0,0\n"
              "1,0,10,0,30,0,0,0\n"
              "2,0,5,0,0,0,0,0\n"
              "#FORCES,0,0,0,0,0,3\n"
              "3,0,0,0,0,0,0,7\n");
}

TEST_F(LoadsTest, LoadCasesAndTheEmptyCases)
{
    PlaneTruss();
    int r = 1;
    // No records at all: message 243, no section.
    EXPECT_EQ(Section(WriteLoadsSection, &r), "");
    EXPECT_EQ(r, 0);
    char text[MessageTextSize + 1] = {};
    ASSERT_EQ(MessageText(243, text, sizeof text), 1);
    EXPECT_TRUE(HasMessage(text));
    // Constraints alone: the single empty case.
    Run({"CNST,1,0,3,0,0"});
    EXPECT_EQ(Section(WriteLoadsSection, &r), "*LOADS 1 \n");
    EXPECT_EQ(r, 0);
    // Loads only in case 3: one header, with 3.
    Run({"LCASE,3", "FORCE,6,2,2,-1,0"});
    EXPECT_EQ(Section(WriteLoadsSection, &r), "*LOADS 3 \n#FORCES,0,0,0,0,0,0\n3,0,0,-1,0,0,0,0\n");
    EXPECT_EQ(r, 1);
}

// Each case starts without a current sub-block: a temperature in case 1 and one in case 2
// both get their header, and one after a body load gets a new one.
TEST_F(LoadsTest, TemperaturesGravityAndCentrifugal)
{
    PlaneTruss();
    Run({"STATIC 0 0 0 0 0 0 0 0", "TEMP,6,0,20", "TEMP,6,1,30", "GRAVITY,0,-9.81,0",
         "TEMP,6,2,40", "LCASE,2", "TEMP,2,0,50", "CENT,1,2,3,0.5,0,0"});
    const std::vector<int> c0 = CurveNodes(0);
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#TEMPERATURE\n1,20\n2,30\n#GRAVITY 0,-9.81,0\n#TEMPERATURE\n3,40\n"
              "*LOADS 2 \n#TEMPERATURE\n" +
                  N(c0[0] + 1) + ",50\n" + N(c0[1] + 1) + ",50\n#CENTRIFUGAL 1,2,3,0.5,0,0\n");
}

// Beam line loads: one element per line, the load direction as the face.
TEST_F(LoadsTest, CantileverForceGravityAndLineLoad)
{
    Cantilever();
    Run({"CNST,1,0,63,0,0", "FORCE,1,1,2,-100,0", "LCASE,2", "GRAVITY,0,-9.81,0", "PSDIR,0,1",
         "PRESS,2,0,2,0,-5"});
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#FORCES,0,0,0,0,0,0\n" + N(KpNode(1)) +
                  ",0,0,-100,0,0,0,0\n"
                  "*LOADS 2 \n#GRAVITY 0,-9.81,0\n#PRESSURE 0 0\n"
                  "1,2,2,1,1,-5\n2,2,2,2,1,-5\n3,2,2,3,1,-5\n4,2,2,4,1,-5\n");
}

// An edge pressure on a plate: each element with two consecutive curve nodes, its edge
// number as the face.
TEST_F(LoadsTest, PlateEdgePressure)
{
    Plate();
    Run({"LCSET,4", "PRESS,2,1,0,0,10"});
    const std::vector<int> right = CurveNodes(1);
    std::string want = "*LOADS 1 \n#PRESSURE 0 4\n";
    for (std::size_t k = 0; k + 1 < right.size(); ++k)
        for (int e = 0; e < ElementCount; ++e) {
            const int edge = ElementEdgeNumber(e, right[k], right[k + 1]);
            if (edge >= 0) want += N(e + 1) + "," + N(edge + 1) + ",0," + N(e + 1) + ",1,10\n";
        }
    EXPECT_EQ(std::count(want.begin(), want.end(), '\n'), 4);   // two elements on the edge
    EXPECT_EQ(Section(WriteLoadsSection), want);
}

// A pressure on a surface of shells: face 5, or the top/bottom word when it is 4 or 5, + 1.
TEST_F(LoadsTest, ShellSurfacePressureFace)
{
    Run({"PT,0,0,0,0", "PT,1,2,0,0", "PT,2,2,2,0", "PT,3,0,2,0", "SEG,0,0,1", "SEG,1,1,2",
         "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"});
    SurfaceTable[0].Kind = SurfaceKindPlane;
    Run({"MSHELL,2,0,4,1"});
    ASSERT_EQ(ElementCount, 4);
    for (int tb : {4, 0, 5}) {
        SCOPED_TRACE(tb);
        FreeBcRecords();
        char line[64];
        std::snprintf(line, sizeof line, "PRESS,4,0,0,%d,2.5", tb);
        Run({line});
        const std::string face = tb == 5 ? "6" : "5";
        std::string want = "*LOADS 1 \n#PRESSURE 0 0\n";
        for (int e = 1; e <= 4; ++e) want += N(e) + "," + face + ",0," + N(e) + ",1,2.5\n";
        EXPECT_EQ(Section(WriteLoadsSection), want);
    }
}

// A pressure varying in x along the bottom edge of the plate: each edge takes the value at its
// centre.
TEST_F(LoadsTest, VaryingPressureAlongAnEdge)
{
    Plate();
    Run({"VPRESS,2,0,0,1,0,10,0,0,0,0"});
    const std::string text = Section(WriteLoadsSection);
    EXPECT_NE(text.find(",1,2.5\n"), std::string::npos) << text;   // centre x 0.5
    EXPECT_NE(text.find(",1,7.5\n"), std::string::npos) << text;   // centre x 1.5
}

TEST_F(LoadsTest, DynamicDisplacementsOnlyInADynamicRun)
{
    PlaneTruss();
    Run({"LCSET,1", "DYDISP,6,0,1,0.01", "DYDISP,6,0,8,2.5", "FORCE,6,2,1,1,0"});
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#FORCES,1,0,0,0,0,0\n3,0,1,0,0,0,0,0\n");
    Run({"DYNAMIC 0 0 0 0 0 1 10 0 0"});
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#FORCES,1,0,0,0,0,0\n3,0,1,0,0,0,0,0\n"
              "#DYDISP,1,0,0,1,0,0\n1,0,0.01,0,0,2.5,0,0\n");
    // Without a time curve the engine would take the motion for a force.
    Run({"LCSET,0", "DYDISP,6,1,2,0.02"});
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#FORCES,1,0,0,0,0,0\n3,0,1,0,0,0,0,0\n"
              "#DYDISP,1,0,0,1,0,0\n1,0,0.01,0,0,2.5,0,0\n");
    EXPECT_TRUE(HasMessage("The dynamic displacement 4 has no time curve and is not written."));
}

// Field runs carry no structural blocks; prescribed displacements are not written here
// (they travel in the constraint lines).
TEST_F(LoadsTest, FieldRunsAndPrescribedDisplacementsWriteNoBlocks)
{
    PlaneTruss();
    Run({"DISP,6,0,1,0.1", "FORCE,6,2,1,1,0", "TEMP,6,1,20", "SEEPAGE 0"});
    EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n");
}

// The outside temperature file goes into every case of a static run.
TEST_F(LoadsTest, OutsideTemperatureFile)
{
    PlaneTruss();
    Run({"STATIC 0 0 0 0 0 0 0 0", "TEMP,6,0,20", "LCASE,2", "FORCE,6,2,1,1,0"});
    std::snprintf(FixedDataFolder, sizeof FixedDataFolder, "%s", folder.c_str());
    shelltest::WriteFile(Path("TEMPIN.TMP"), "! node and temperature\n2  35.5\n3  -4\n");
    EXPECT_EQ(Section(WriteLoadsSection),
              "*LOADS 1 \n#TEMPERATURE\n1,20\n2,35.5\n3,-4\n"
              "*LOADS 2 \n#FORCES,0,0,0,0,0,0\n3,0,1,0,0,0,0,0\n#TEMPERATURE\n2,35.5\n3,-4\n");
}

}  // namespace

namespace {

// A pressure on a surface of solids: the face of each element that lies in the surface, in the
// engine's face order.
TEST_F(LoadsTest, SolidFacesOnASurfaceInTheEngineOrder)
{
    const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& p : corners) ASSERT_GE(AddNode(p), 0);
    const int brick[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int tetra[4] = {0, 1, 3, 4};
    ASSERT_EQ(AddBrickElement(brick), 1);
    ASSERT_EQ(AddTetraElement(tetra), 1);
    // The engine's faces, by the places of their corners in the element's node list.
    const std::vector<std::set<int>> brickFaces = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7},
                                                   {4, 1, 5, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<std::set<int>> tetraFaces = {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}, {1, 2, 3}};
    struct Case {
        int Element, OwnFace, Expected;
    };
    std::vector<Case> cases;
    for (int element : {0, 1}) {
        const auto& faces = element == 0 ? brickFaces : tetraFaces;
        for (int f = 0; f < int(faces.size()); ++f) {
            int nodes[4] = {};
            const int n = FaceNodes(nodes, element, f);
            std::set<int> places;
            for (int k = 0; k < n; ++k) places.insert(NodePositionInElement(nodes[k], element));
            int expected = 0;
            for (int g = 0; g < int(faces.size()); ++g)
                if (faces[g] == places) expected = g + 1;
            cases.push_back({element, f, expected});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Element) + " face " + std::to_string(c.OwnFace));
        FreeBcRecords();
        SurfaceCount = 0;
        SurfaceRecord& s = SurfaceTable[SurfaceCount++];
        s = SurfaceRecord{};
        int nodes[4] = {};
        const int n = FaceNodes(nodes, c.Element, c.OwnFace);
        int32_t at = 0;
        ASSERT_EQ(ReserveListPoolWords(&at, n + 1), 1);
        for (int k = 0; k < n; ++k) ListPoolWords(at)[k] = nodes[k];
        ListPoolWords(at)[n] = c.Element;
        s.NodeCount = n;
        s.NodeList = at;
        s.ElementCount = 1;
        s.ElementList = at + 4 * n;
        Run({"PRESS,4,0,0,0,3"});
        const std::string e = std::to_string(c.Element + 1);
        EXPECT_EQ(Section(WriteLoadsSection), "*LOADS 1 \n#PRESSURE 0 0\n" + e + "," +
                                                  std::to_string(c.Expected) + ",0," + e + ",1,3\n");
    }
}

}  // namespace
