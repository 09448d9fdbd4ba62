// "*CONSTRAINTS" and "#MULTIPOINT" as the writer puts them into the analysis input file, for
// models built by typed lines.
#include "input_bc_fixture.h"

namespace {

using inputbctest::InputBcTest;

class ConstraintsTest : public InputBcTest {};

TEST_F(ConstraintsTest, PlaneTrussTakesTwoValuesPerNode)
{
    PlaneTruss();
    Run({"STATIC 0 0 0 0 0 0 0 0", "CNST,1,0,3,0,0", "CNST,1,1,2,0,0", "FORCE,1,2,1,1000,0"});
    ASSERT_EQ(KpNode(0), 1);
    ASSERT_EQ(KpNode(1), 2);
    int r = 0;
    EXPECT_EQ(Section(WriteConstraintsSection, &r),
              "*CONSTRAINTS\n"
              "#NODAL 0 0 1 1 1 1\n"
              "1,0,110111,1,1 0 0 0 0 0 0\n"
              "2,0,010111,2,1 0 0 0 0 0 0\n");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(DofPerNode, 2);
    EXPECT_EQ(ConstrainedDofCount, 3);   // x and y at node 1, y at node 2
}

TEST_F(ConstraintsTest, CantileverOfBeamsTakesSixValuesPerNode)
{
    Cantilever();
    Run({"CNST,1,0,63,0,0"});
    EXPECT_EQ(Section(WriteConstraintsSection),
              "*CONSTRAINTS\n"
              "#NODAL 0 0 0 0 0 0\n" +
                  std::to_string(KpNode(0)) + ",0,111111," + std::to_string(KpNode(0)) +
                  ",1 0 0 0 0 0 0\n");
    EXPECT_EQ(DofPerNode, 6);
    EXPECT_EQ(ConstrainedDofCount, 6);
}

// A constraint on a curve adds its directions to the plane element's own code on every node
// of the curve.
TEST_F(ConstraintsTest, PlateEdgeAndMaskOnTopOfTheElementCode)
{
    Plate();
    Run({"CNST,2,3,1,0,0"});
    const std::vector<int> left = CurveNodes(3);
    ASSERT_EQ(left.size(), 3u);
    std::string want = "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n";
    std::vector<int> sorted = left;
    std::sort(sorted.begin(), sorted.end());
    for (int n : sorted)
        want += std::to_string(n + 1) + ",0,101111," + std::to_string(n + 1) + ",1 0 0 0 0 0 0\n";
    EXPECT_EQ(Section(WriteConstraintsSection), want);
    EXPECT_EQ(ConstrainedDofCount, 3);
}

// A beam and a truss in one model: every live node gets a line; a node of the truss alone
// keeps its rotations fixed, a node of a beam frees them.
TEST_F(ConstraintsTest, MixedBeamAndTrussWritesEveryNode)
{
    Run({"PT,0,0,0,0", "PT,1,10,0,0", "PT,2,10,5,0", "SEG,0,0,1", "SEG,1,1,2",
         "MBEAM,4,0,2,0,0,0,5", "MTRUSS,4,1,2", "CNST,1,0,63,0,0"});
    ASSERT_EQ(NodeCount, 4);
    const int beamOnly = CurveNodes(0)[1];   // the mid node of the beam curve
    std::string want = "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n";
    for (int i = 0; i < NodeCount; ++i) {
        const char* code = i == KpNode(0) - 1 ? "111111" : i == KpNode(2) - 1 ? "000111" : "000000";
        want += std::to_string(i + 1) + ",0," + code + "," + std::to_string(i + 1) +
                ",1 0 0 0 0 0 0\n";
    }
    EXPECT_EQ(Section(WriteConstraintsSection), want);
    EXPECT_NE(beamOnly, KpNode(2) - 1);
}

// Nodes no element uses are fixed completely, deleted ones included; de-activated ones get
// nothing.
TEST_F(ConstraintsTest, UnusedNodesAreFixed)
{
    PlaneTruss();
    const float p[3] = {9, 9, 0};
    const int loose = AddNode(p);
    const int gone = AddNode(p);
    const int quiet = AddNode(p);
    NodeFlagTable[gone].Deleted = 1;
    NodeFlagTable[quiet].Deactivated = 1;
    const std::string text = Section(WriteConstraintsSection);
    auto line = [](int i) {
        return std::to_string(i + 1) + ",0,111111," + std::to_string(i + 1) + ",1 0 0 0 0 0 0\n";
    };
    EXPECT_EQ(text, "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n" + line(loose) + line(gone));
}

// The engine's reading of the "#NODAL" line decides how many values a node has: the kind of
// the model and whether it leaves its plane.
TEST_F(ConstraintsTest, NodalLineByModelKind)
{
    struct Case {
        const char* Point;
        const char* Mesh;
        const char* Nodal;
        int Dof;
    } cases[] = {
        {"PT,2,4,3,1", "MTRUSS,1,-1,2", "#NODAL 0 0 0 1 1 1\n", 3},   // out of its plane
        {"PT,2,4,3,0", "MTRUSS,1,-1,2", "#NODAL 0 0 1 1 1 1\n", 2},
        {"PT,2,4,3,0", "MBEAM,1,0,2,0,0,1,10", "#NODAL 0 0 0 0 0 0\n", 6},
    };
    for (const Case& c : cases) {
        ResetModel();
        Run({"PT,0,0,0,0", "PT,1,4,0,0", c.Point, "SEG,0,0,1", "SEG,1,1,2", c.Mesh});
        SCOPED_TRACE(c.Nodal);
        const std::string text = Section(WriteConstraintsSection);
        EXPECT_EQ(text.substr(0, std::strlen("*CONSTRAINTS\n") + std::strlen(c.Nodal)),
                  std::string("*CONSTRAINTS\n") + c.Nodal);
        EXPECT_EQ(DofPerNode, c.Dof);
    }
}

// Springs and gaps alone still open the section, with six values per node, so the node
// lines never fall into the section before.
TEST_F(ConstraintsTest, SpringsAloneGetSixValuesPerNode)
{
    Run({"PT,0,0,0,0", "PT,1,1,0,0"});
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    const int n0 = AddNode(a), n1 = AddNode(b);
    ElementGroupRecord& g = ElementGroupTable[ElementGroupCount++];
    g = ElementGroupRecord{};
    g.ElementKind = 6;
    g.SubKind = 1;
    g.Node1 = n0;
    g.Node2 = n1;
    Run({"CNST,6,0,63,0,0"});
    EXPECT_EQ(Section(WriteConstraintsSection),
              "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n1,0,111111,1,1 0 0 0 0 0 0\n");
    EXPECT_EQ(DofPerNode, 6);
}

// Prescribed displacements travel in the constraint lines, where the engine reads prescribed
// values; the later record wins for a value.
TEST_F(ConstraintsTest, PrescribedDisplacementsJoinTheNodeLines)
{
    PlaneTruss();
    Run({"CNST,1,0,3,0,0", "DISP,1,1,2,0.25", "LCASE,2", "DISP,1,1,2,0.5"});
    EXPECT_EQ(Section(WriteConstraintsSection),
              "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n"
              "1,0,110111,1,1 0 0 0 0 0 0\n"
              "2,0,010111,2,1 0 0.5 0 0 0 0\n");
}

// Six long prescribed values would pass the 90 columns the engine reads: the line keeps every
// value, with fewer digits.
TEST_F(ConstraintsTest, LongPrescribedValuesStayWithinTheEngineColumns)
{
    Cantilever();
    Run({"DISP,1,1,63,-1.23456789e-05"});
    const std::string text = Section(WriteConstraintsSection);
    const std::string n = std::to_string(KpNode(1));
    const std::string want = n + ",0,111111," + n + ",1" + " -1.2346e-05 -1.2346e-05 -1.2346e-05" +
                             " -1.2346e-05 -1.2346e-05 -1.2346e-05\n";
    EXPECT_NE(text.find(want), std::string::npos) << text;
    EXPECT_LE(want.size() - 1, 90u);
    // Short values keep the six digits of "%g".
    Run({"DISP,1,1,63,0.125"});
    EXPECT_NE(Section(WriteConstraintsSection).find(",1 0.125 0.125 0.125 0.125 0.125 0.125\n"),
              std::string::npos);
}

TEST_F(ConstraintsTest, FieldAnalysesTakeNoConstraints)
{
    PlaneTruss();
    Run({"CNST,1,0,3,0,0", "MCNST,1,1,3,1"});
    for (const char* line : {"SEEPAGE 0", "ELECTRIC 0", "THERMAL 0 0 0 0 1 20 0.5 0 0 25 1e-3"}) {
        SCOPED_TRACE(line);
        Run({line});
        int r = 1;
        EXPECT_EQ(Section(WriteConstraintsSection, &r), "");
        EXPECT_EQ(r, 0);
        EXPECT_EQ(Section(WriteMultipointSection, &r), "");
        EXPECT_EQ(r, 0);
    }
}

// A set on a curve of 8 nodes tied in x and y: a header and lines of seven numbers.
TEST_F(ConstraintsTest, MultipointSetOnACurve)
{
    Run({"PT,0,0,0,0", "PT,1,7,0,0", "SEG,0,0,1", "MBEAM,4,0,2,0,0,1,1", "MCNST,2,0,3,1",
         "MCNST,6,0,4,21", "MCNST,6,1,36,2"});
    const std::vector<int> nodes = CurveNodes(0);
    ASSERT_EQ(nodes.size(), 8u);
    std::string want = "#MULTIPOINT 1, 8, 1, 1, 0, 0, 0, 0\n";
    for (int k = 0; k < 8; ++k) {
        want += std::to_string(nodes[k] + 1) + ",";
        if (k == 6 || k == 7) want += "\n";
    }
    want += "#MULTIPOINT 2, 1, 0, 0, 1, 0, 0, 1\n2,\n";
    int r = 0;
    EXPECT_EQ(Section(WriteMultipointSection, &r), want);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(MultipointNodeCount, 1);
    // Sets above 20 would end the engine's run: left out, with a message.
    EXPECT_TRUE(HasMessage("The multiple constraint set 21 is over 20 and is not written."));
}

}  // namespace
