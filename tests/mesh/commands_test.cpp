// The mesh command executors: typed and replayed lines, refusals that leave the model as it
// was, element groups, type codes, the exclusion list and the node-limit check.
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "commands_fixture.h"

namespace {

using meshtest::MeshCommandTest;
using meshtest::TableImage;

class MeshCommandsTest : public MeshCommandTest {
protected:
    // The two squares sharing a curve and a free line beside them.
    static void Model()
    {
        TwoSquaresSharingACurve();
        Line(Kp(0, 4), Kp(10, 4));
    }
};

TEST_F(MeshCommandsTest, TypedAndReplayedLinesGiveTheSameTables)
{
    Model();
    const char* lines[] = {"MSHELL,2,0,4,0.5", "MSHELL,2,1,3,0.5", "MBID,2,7,1",
                           "MTRUSS,1,-1,2",    "MESHUNDO",         "MBEAM,4,7,3,1,2,3,2.5",
                           "MPLATE,2,0,8,2,1"};
    // The plate line is refused (surface 0 is meshed already) and not journalled.
    const int expected[] = {1, 1, 1, 1, 1, 1, 0};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        ASSERT_EQ(RunCommand(lines[i]), expected[i]) << lines[i];
    const TableImage typed = TableImage::Take();
    ASSERT_GT(typed.Elements_, 0);
    EXPECT_EQ(JournalLines().size(), 6u);
    const std::string journal = Journal();

    CloseSessionJournal();
    ResetModel();
    Model();
    shelltest::WriteFile(Path("replay.ses"), journal);
    FILE* f = std::fopen(Path("replay.ses").c_str(), "r");
    ASSERT_NE(f, nullptr);
    ReplaySessionFile(f);
    std::fclose(f);
    meshtest::ExpectSameTables(typed, TableImage::Take());
}

TEST_F(MeshCommandsTest, RefusedLinesChangeNothingAndAreNotJournalled)
{
    Model();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const TableImage before = TableImage::Take();
    const std::size_t journalled = JournalLines().size();
    const char* refused[] = {
        "MSHELL,2,0,4,0",        // mesh size not positive
        "MSHELL,2,2,4,1",        // no surface 2 (the range bound is not the table's size)
        "MSHELL,2,1,5,1",        // no mesher makes five-node elements
        "MSHELL,2,0,4,1",        // surface 0 is meshed already
        "MPLATE,2,1,4,3,1",      // plane types are 0 to 2
        "MTRUSS,4,8,2",          // no curve 8
        "MTRUSS,4,-1,2",
        "MBEAM,4,7,4,0,0,0,1",   // beams have 2 or 3 nodes
        "MBEAM,4,7,2,0,0,0,0",   // mesh size
        "MBID,2,8,1",            // no curve 8
        "MBID,4,2,1",            // no surface 2
        "MBID,2,0,101",          // the exclusion list holds 100
        "MWSHELL,2,0,4,1",       // surface 0 is not a curved surface (kind 29)
        "MWSHELL,2,5,4,1",       // no surface 5
        "MSUPER,2,0,4,1",        // nor a super surface (kind 25)
        "MSOLID,4,0",            // mesh size
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunCommand(line), 0);
        meshtest::ExpectSameTables(before, TableImage::Take());
    }
    EXPECT_EQ(JournalLines().size(), journalled);
    EXPECT_EQ(MeshExclusionList.Count, 0);
    EXPECT_GE(ui::FindRecord("Mesh Size"), 0);
    EXPECT_NE(MeshLength, 0.0f); // a refused size is not kept
}

TEST_F(MeshCommandsTest, ShellGroupsAndTypeCodes)
{
    Model();
    ShearElementFlag = 1;
    ASSERT_EQ(RunCommand("MSHELL,2,1,4,0.5"), 1);
    ASSERT_EQ(ElementGroupCount, 1);
    const ElementGroupRecord& g = ElementGroupTable[0];
    EXPECT_EQ(g.OwnIndex, 0);
    EXPECT_EQ(g.ElementKind, 5);
    EXPECT_EQ(g.ElementType, 4);
    EXPECT_EQ(g.EntityKind, 4);
    EXPECT_EQ(g.EntityIndex, 1);
    EXPECT_EQ(g.SubKind, 1);
    EXPECT_EQ(g.ShearFlag, 1);
    EXPECT_EQ(g.CommandMarker, 1);
    EXPECT_FLOAT_EQ(g.MeshLength, 0.5f);
    EXPECT_EQ(SurfaceTable[1].MeshSetting, 0);
    EXPECT_EQ(SurfaceTable[1].ElementType, 4);
    EXPECT_EQ(MeshStepCount, 1);
    EXPECT_FLOAT_EQ(LastMeshLength, 0.5f);
    for (int e = 0; e < ElementCount; ++e)
        EXPECT_EQ(ElementTable[e].TypeCode, ElementTypeQuad4);
    ExpectValidReferences();
}

// Type codes by command, element kind and plane type (kind 6 and 8 shells get the codes of
// their shapes).
TEST_F(MeshCommandsTest, TypeCodesFollowKindAndPlaneType)
{
    struct Case {
        const char* Line;
        int Code, Nodes;
    } cases[] = {
        {"MPLATE,2,0,4,2,1", 67, 4}, {"MPLATE,2,0,6,0,1", 63, 6}, {"MPLATE,2,0,8,1,1", 64, 8},
        {"MPLATE,2,0,3,2,1", 65, 3}, {"MPLATE,2,0,6,2,1", 66, 6}, {"MPLATE,2,0,8,2,1", 68, 8},
        {"MPLATE,2,0,3,1,1", 61, 3}, {"MSHELL,2,0,3,1", 61, 3},   {"MSHELL,2,0,6,1", 63, 6},
        {"MSHELL,2,0,8,1", 64, 8},   {"SMPLATE,8,1", 64, 8},      {"SMPLATE,4,1", 62, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        ResetModel();
        Rectangle(Kp(0, 0), Kp(3, 0), Kp(3, 2), Kp(0, 2));
        ASSERT_EQ(RunCommand(c.Line), 1);
        ASSERT_GT(ElementCount, 0);
        for (int e = 0; e < ElementCount; ++e) {
            EXPECT_EQ(ElementTable[e].TypeCode, c.Code);
            EXPECT_EQ(ElementTable[e].NodeCount, c.Nodes);
        }
        EXPECT_EQ(ElementGroupTable[0].ElementType, c.Nodes);
        ExpectValidReferences();
    }
}

TEST_F(MeshCommandsTest, PlateMeshesOnlySurfacesInThePlaneZ0)
{
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    Rectangle(Kp(0, 0, 1), Kp(2, 0, 1), Kp(2, 2, 1), Kp(0, 2, 1));
    EXPECT_EQ(RunCommand("MPLATE,2,1,4,0,1"), 0);
    EXPECT_EQ(ElementCount, 0);
    ASSERT_EQ(RunCommand("MPLATE,1,0,4,0,1"), 1);
    EXPECT_EQ(ElementGroupCount, 1);
    EXPECT_EQ(ElementGroupTable[0].EntityIndex, 0);
    EXPECT_EQ(ElementGroupTable[0].ElementKind, 3);
    EXPECT_EQ(ElementGroupTable[0].CommandMarker, 3);
    EXPECT_EQ(SurfaceTable[1].NodeCount, 0);
    EXPECT_TRUE(HasMessage("The surface 1 meshed(Plane2D)."));
    EXPECT_EQ(ThicknessNotNeeded, 0);
    // Plane strain and axisymmetry need no thickness.
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    ASSERT_EQ(RunCommand("MPLATE,2,0,4,1,1"), 1);
    EXPECT_EQ(ThicknessNotNeeded, 1);
    EXPECT_EQ(ElementGroupTable[0].SubKind, 1);
}

TEST_F(MeshCommandsTest, WholePartShellSkipsExcludedSurfaces)
{
    Rectangle(Kp(0, 0), Kp(1, 0), Kp(1, 1), Kp(0, 1));
    Rectangle(Kp(2, 0), Kp(3, 0), Kp(3, 1), Kp(2, 1));
    Rectangle(Kp(4, 0), Kp(5, 0), Kp(5, 1), Kp(4, 1));
    ASSERT_EQ(RunCommand("MBID,4,1,1"), 1);
    EXPECT_EQ(MeshExclusionList.Count, 1);
    EXPECT_EQ(MeshExclusionList.Entities[0], 1);
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1.0"), 1);
    EXPECT_GT(SurfaceTable[0].ElementCount, 0);
    EXPECT_EQ(SurfaceTable[1].ElementCount, 0);
    EXPECT_EQ(SurfaceTable[1].Status, 0);
    EXPECT_GT(SurfaceTable[2].ElementCount, 0);
    ASSERT_EQ(ElementGroupCount, 2);
    EXPECT_EQ(ElementGroupTable[0].CommandMarker, 4);
    EXPECT_EQ(ElementGroupTable[1].EntityIndex, 2);
    EXPECT_EQ(MeshStepCount, 1);
    EXPECT_TRUE(HasMessage("The surface 3 meshed(Shell)."));
    EXPECT_FALSE(HasMessage("The surface 2 meshed(Shell)."));
    // Position 0 empties the list.
    ASSERT_EQ(RunCommand("MBID,4,0,0"), 1);
    EXPECT_EQ(MeshExclusionList.Count, 0);
}

TEST_F(MeshCommandsTest, TrussAndBeamCurves)
{
    const int c = Line(Kp(0, 0), Kp(10, 0));
    const int beam = Line(Kp(0, 3), Kp(5, 3));
    ASSERT_EQ(RunCommand("MTRUSS,4,0,2"), 1);
    ASSERT_EQ(ElementCount, 1); // a straight curve of any length is one truss
    EXPECT_EQ(ElementTable[0].TypeCode, ElementTypeTruss);
    const ElementGroupRecord& g = ElementGroupTable[0];
    EXPECT_EQ(g.ElementKind, 1);
    EXPECT_EQ(g.ElementType, 2);
    EXPECT_EQ(g.EntityKind, 2);
    EXPECT_EQ(g.EntityIndex, c);
    EXPECT_EQ(g.CommandMarker, 1);
    EXPECT_EQ(CurveTable[c].MeshSetting, 0);
    EXPECT_EQ(CurveTable[c].MeshMark, CurveMeshMarkLineElements);
    // The same curve again would double its elements.
    EXPECT_EQ(RunCommand("MTRUSS,4,0,2"), 0);
    EXPECT_EQ(ElementCount, 1);

    ASSERT_EQ(RunCommand("MBEAM,4,1,3,1,2,3,1"), 1);
    ASSERT_EQ(ElementGroupCount, 2);
    const ElementGroupRecord& b = ElementGroupTable[1];
    EXPECT_EQ(b.ElementKind, 2);
    EXPECT_EQ(b.ElementType, 3);
    EXPECT_EQ(b.CommandMarker, 2);
    EXPECT_EQ(b.EntityIndex, beam);
    EXPECT_FLOAT_EQ(b.Point[0], 1.0f);
    EXPECT_FLOAT_EQ(b.Point[2], 3.0f);
    EXPECT_FLOAT_EQ(b.MeshLength, 1.0f);
    EXPECT_EQ(ElementCount, 1 + 5);
    for (int e = 1; e < ElementCount; ++e) {
        EXPECT_EQ(ElementTable[e].TypeCode, ElementTypeBeam3);
        EXPECT_EQ(ElementTable[e].Nodes[2], 1); // the group carrying the reference point
    }
    EXPECT_EQ(MeshStepCount, 2);
    ExpectValidReferences();
}

TEST_F(MeshCommandsTest, WholePartTrussSkipsConstructionLines)
{
    Line(Kp(0, 0), Kp(1, 0));
    const int a = Kp(0, 1), b = Kp(1, 1);
    KeyPointTable[a].NodeLink = NodeLinkConstruction;
    KeyPointTable[b].NodeLink = NodeLinkConstruction;
    Line(a, b);
    Line(Kp(0, 2), Kp(1, 2));
    ASSERT_EQ(RunCommand("MTRUSS,1,-1,2"), 1);
    EXPECT_EQ(ElementGroupCount, 2);
    EXPECT_EQ(ElementCount, 2);
    EXPECT_EQ(CurveTable[1].NodeCount, 0);
    EXPECT_TRUE(HasMessage("The Curve 3 meshed(Truss)."));
    EXPECT_EQ(CurveCanCarryLineElements(1), 0);
    EXPECT_EQ(CurveCanCarryLineElements(0), 1);
    EXPECT_EQ(CurveCanCarryLineElements(5), 0);
}

TEST_F(MeshCommandsTest, AutomaticShellModeMeshesTheWholePartWithoutOperands)
{
    Model();
    AutoMeshMode = 2;
    AutoElementNode = 3;
    AutoMeshLength = 1.0f;
    ASSERT_EQ(RunCommand("MSHELL"), 1);
    EXPECT_EQ(ElementGroupCount, 2);
    EXPECT_EQ(ElementTable[0].TypeCode, ElementTypeTri3);
    EXPECT_EQ(JournalLines().front(), "MSHELL,");
}

TEST_F(MeshCommandsTest, NodeLimitCheckDeletesTheMeshAtTheLimit)
{
    Model();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    EXPECT_EQ(NodeLimitCheck(), 1);
    MaxNodes = NodeCount;
    EXPECT_EQ(NodeLimitCheck(), 0);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_GE(ui::FindRecord("Node Limitation"), 0);
}

TEST_F(MeshCommandsTest, FullNodeTableStopsTheMeshWithItsCode)
{
    Model();
    MaxNodes = 12;
    EXPECT_EQ(RunCommand("MSHELL,1,0,4,0.25"), 0);
    EXPECT_NE(MeshErrorCode, 0);
    EXPECT_EQ(MeshStepCount, 0);
    // The code stays until the mesh is deleted.
    EXPECT_EQ(RunCommand("MSHELL,2,1,4,1"), 0);
    ASSERT_EQ(RunCommand("DMESH"), 1);
    EXPECT_EQ(MeshErrorCode, 0);
    MaxNodes = 3000;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    EXPECT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
}

// A mesh command that would pass the node or the element capacity keeps no part of its mesh:
// the tables are as they were before it, the node-limit report tells the capacity and how far
// the command got, and the line is not journalled. The mesh made before it stays.
TEST_F(MeshCommandsTest, AMeshPastTheCapacityKeepsNothingAndIsReported)
{
    Model();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const int nodes = NodeCount, elements = ElementCount;
    const TableImage before = TableImage::Take();
    std::size_t journalled = JournalLines().size();
    struct Case {
        const char* line;
        int maxNodes, maxElements;
    } cases[] = {
        {"MSHELL,2,1,4,0.1", nodes + 20, 6000},       // nodes run out
        {"MSHELL,2,1,4,0.1", 3000, elements + 20},    // elements run out
        {"MPLATE,2,1,4,0,0.1", nodes + 20, 6000},
        {"MSHELL,1,0,3,0.1", 3000, elements + 30},    // the whole part
        {"MBEAM,4,7,3,1,2,3,0.01", nodes + 5, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MaxNodes = c.maxNodes;
        MaxElements = c.maxElements;
        ui::ClearRecord();
        ResetMessageList();
        EXPECT_EQ(RunCommand(c.line), 0);
        meshtest::ExpectSameTables(before, TableImage::Take());
        EXPECT_EQ(NodeCount, nodes);
        EXPECT_EQ(ElementCount, elements);
        EXPECT_EQ(JournalLines().size(), journalled);
        const int box = ui::FindRecord("box: \"Over the Limitation\"");
        ASSERT_GE(box, 0);
        char limit[64];
        std::snprintf(limit, sizeof limit, "The Node Limitation is %d (", c.maxNodes);
        EXPECT_NE(ui::RecordLine(box).find(limit), std::string::npos) << ui::RecordLine(box);
        EXPECT_NE(ui::RecordLine(box).find("Click Set Maximum Node"), std::string::npos);
        ASSERT_GE(MessageListCount(), 1);
        const std::string said = MessageListLine(0);
        const std::string word = std::string(c.line).substr(0, std::string(c.line).find(','));
        EXPECT_NE(said.find("The mesh of " + word + " needs more than the capacity of " + std::to_string(c.maxNodes)),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("nothing of it is kept."), std::string::npos) << said;
        MaxNodes = 3000;
        MaxElements = 6000;
        ASSERT_EQ(RunCommand("DMESH"), 1);   // the code stays until the mesh is deleted
        ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
        journalled = JournalLines().size();
    }
    // With room enough the same line meshes.
    EXPECT_EQ(RunCommand("MSHELL,2,1,4,0.1"), 1);
    EXPECT_GT(NodeCount, nodes + 20);
}

} // namespace

// A surface meshed beside one meshed first at a much longer length keeps the coarse division
// of the curve they share: the shell mesh of both is still one conforming cover of the two
// squares (each inner edge between two triangles, each free edge on the outline).
TEST_F(MeshCommandsTest, ASurfaceBesideOneMeshedCoarserCoversItsPart)
{
    struct Case {
        const char* First;
        const char* Second;
    };
    const Case cases[] = {
        {"MSHELL,2,0,3,1", "MSHELL,2,1,3,0.25"}, // shared curve at 4 h
        {"MSHELL,2,0,3,2", "MSHELL,2,1,3,0.5"},  // one segment, 4 h
        {"MSHELL,2,0,3,2", "MSHELL,2,1,3,0.2"},  // one segment, 10 h
        {"MSHELL,2,1,3,1", "MSHELL,2,0,3,0.3"},  // the other way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Second);
        ResetModel();
        TwoSquaresSharingACurve();
        ASSERT_EQ(RunCommand(c.First), 1);
        ASSERT_EQ(RunCommand(c.Second), 1);
        ASSERT_EQ(MeshErrorCode, 0);
        std::map<std::pair<int, int>, int> directed;
        std::set<int> used;
        double area = 0.0;
        for (int e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            ASSERT_EQ(r.NodeCount, 3);
            const NodeRecord& p = NodeTable[r.Nodes[0]];
            const NodeRecord& q = NodeTable[r.Nodes[1]];
            const NodeRecord& s = NodeTable[r.Nodes[2]];
            const double a = 0.5
                * ((double(q.X) - p.X) * (double(s.Y) - p.Y)
                   - (double(q.Y) - p.Y) * (double(s.X) - p.X));
            EXPECT_GT(a, 0.0) << "element " << e;
            area += a;
            for (int k = 0; k < 3; ++k) {
                ++directed[{r.Nodes[k], r.Nodes[(k + 1) % 3]}];
                used.insert(r.Nodes[k]);
            }
        }
        EXPECT_NEAR(area, 8.0, 1e-5);
        EXPECT_EQ(int(used.size()), NodeCount);
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1);
            if (directed.count({edge.second, edge.first}))
                continue;
            const NodeRecord &p = NodeTable[edge.first], &q = NodeTable[edge.second];
            // A free edge runs along one side of the 4 x 2 outline.
            auto at = [](float v, float w) { return std::fabs(v - w) < 1e-5f; };
            const bool sameSide = (at(p.X, q.X) && (at(p.X, 0.0f) || at(p.X, 4.0f)))
                || (at(p.Y, q.Y) && (at(p.Y, 0.0f) || at(p.Y, 2.0f)));
            EXPECT_TRUE(sameSide)
                << "free edge " << edge.first << "-" << edge.second << " inside the part";
        }
    }
}
