// Editing the mesh by hand: node and element commands, springs, gaps, masses, element
// direction, de-activation and the node, element and gap text files.
#include <cstdio>
#include <fstream>

#include "commands_fixture.h"

namespace {

using meshtest::MeshCommandTest;

// Shared setup and helpers for the editing tests. Commands go in as text through RunCommand, which
// gives 1 for done and 0 for refused, and the tests then read the global tables directly.
class MeshEditTest : public MeshCommandTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the values set below are the ones each test starts from.
        // These counters are globals and would otherwise carry over from the test before.
        MeshCommandTest::SetUp();
        GapCount = 0;
        GapElementFlag = 0;
        MeshModifiedFlag = 0;
        ResetMeshEditState();
    }
    void Write(const char* name, const char* text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a command opens it.
        std::ofstream(Path(name)) << text;
    }
    // Returns a copy of the used node slots, so a list taken before a command can be compared with
    // the record after it.
    static std::vector<int> Nodes(int e)
    {
        const ElementRecord& r = ElementTable[e];
        return std::vector<int>(r.Nodes, r.Nodes + r.NodeCount);
    }
    // ElementList is an offset into the list pool. The word at position k of that list is an index
    // into ElementTable.
    static int SurfaceElement(int s, int k) { return ListPoolWords(SurfaceTable[s].ElementList)[k]; }
};

TEST_F(MeshEditTest, NodeCommandsRefuseIndicesOutsideTheMesh)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    const int n = NodeCount;
    ASSERT_GT(n, 4);
    EXPECT_EQ(RunCommand("MNODE 0 1.5 2.5 3.5"), 1);
    EXPECT_FLOAT_EQ(NodeTable[0].Z, 3.5f);
    EXPECT_EQ(MeshModifiedFlag, 1);
    char line[64];
    // Indices count from 0, so n is the smallest index outside the mesh. A bound check that is off
    // by one would let it through.
    std::snprintf(line, sizeof line, "MNODE %d 1 1 1", n);
    EXPECT_EQ(RunCommand(line), 0);
    std::snprintf(line, sizeof line, "MSNODE %d 1 1 1", n);
    EXPECT_EQ(RunCommand(line), 0);
    std::snprintf(line, sizeof line, "DNODE %d", n);
    EXPECT_EQ(RunCommand(line), 0);
    EXPECT_EQ(NodeCount, n);
    EXPECT_EQ(RunCommand("ANODE 9 8 7"), 1);
    EXPECT_EQ(NodeCount, n + 1);
    // ANODE appends, so the new node takes the old count n as its index and the existing indices
    // do not move.
    EXPECT_FLOAT_EQ(NodeTable[n].X, 9.0f);
}

TEST_F(MeshEditTest, DnodeMarksTheNodeAndEveryElementUsingIt)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    const int n = NodeCount, e = ElementCount;
    // Taking the node from element 0 guarantees that at least one element uses it.
    const int node = ElementTable[0].Nodes[1];
    ASSERT_EQ(RunCommand(("DNODE " + std::to_string(node)).c_str()), 1);
    // Deletion only marks. The counts stay as they were, so node indices held by other elements
    // still point at the same records.
    EXPECT_EQ(NodeCount, n);
    EXPECT_EQ(ElementCount, e);
    EXPECT_EQ(NodeFlagTable[node].Deleted, 1);
    int marked = 0;
    for (int k = 0; k < ElementCount; ++k) {
        const std::vector<int> v = Nodes(k);
        const bool uses = std::find(v.begin(), v.end(), node) != v.end();
        // Checks both directions: an element using the node must carry mark 1, and one that does
        // not use it must not.
        EXPECT_EQ(ElementTable[k].EditMark == 1, uses) << "element " << k;
        marked += uses;
    }
    EXPECT_GE(marked, 1);
}

TEST_F(MeshEditTest, DelemDeletesOnlyTheFirstMatchAndFindsLineElements)
{
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(RunCommand(("ANODE " + std::to_string(k) + " 0 0").c_str()), 1);
    // Two triangles over the same three nodes, then a truss between nodes 2 and 3.
    ASSERT_EQ(RunCommand("AELEM 3 61 0 0 0 1 2"), 1);
    // Same nodes in the opposite order, so DELEM 0 1 2 has two candidates and must take the
    // earlier one.
    ASSERT_EQ(RunCommand("AELEM 3 61 0 0 2 1 0"), 1);
    ASSERT_EQ(RunCommand("AELEM 2 32 0 0 2 3"), 1);
    // EditMark is 2 on an element added by hand and becomes 1 once it is deleted.
    EXPECT_EQ(ElementTable[0].EditMark, 2);
    ASSERT_EQ(RunCommand("DELEM 0 1 2"), 1);
    EXPECT_EQ(ElementTable[0].EditMark, 1);
    EXPECT_EQ(ElementTable[1].EditMark, 2);
    // Messages number elements from 1, so index 0 is reported as element 1.
    EXPECT_TRUE(HasMessage("Elemennt 1 is deleted."));
    // The truss was entered as 2 3. It is found from its two nodes in reverse order, although the
    // third number, 0, is not one of its nodes.
    ASSERT_EQ(RunCommand("DELEM 3 2 0"), 1);
    EXPECT_EQ(ElementTable[2].EditMark, 1);
    // Nothing matches: done, nothing changed.
    ASSERT_EQ(RunCommand("DELEM 3 3 3"), 1);
    EXPECT_EQ(ElementTable[1].EditMark, 2);
}

TEST_F(MeshEditTest, AelemRefusesWhatTheRecordCannotHold)
{
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    // The fields are node count, type code, material group, geometry group and then the nodes,
    // with groups and nodes counted from 0. Three nodes exist, so index 3 is the first one
    // missing.
    const char* refused[] = {
        "AELEM 15 81 0 0 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2", // more nodes than the record's slots
        "AELEM 2 32 99 0 0 1",                           // material group beyond a byte's 1..99
        "AELEM 2 32 0 120 0 1",                          // geometry group likewise
        "AELEM 2 32 0 0 0 3",                            // node not in the mesh
    };
    for (const char* line : refused)
        EXPECT_EQ(RunCommand(line), 0) << line;
    EXPECT_EQ(ElementCount, 0);
    // With room for one element, the first valid line fills the table. The second is just as valid
    // and can fail only for lack of space.
    MaxElements = 1;
    EXPECT_EQ(RunCommand("AELEM 2 32 0 0 0 1"), 1);
    EXPECT_EQ(RunCommand("AELEM 2 32 0 0 1 2"), 0);
    EXPECT_EQ(ElementCount, 1);
    const ElementRecord& r = ElementTable[0];
    EXPECT_EQ(r.TypeCode, 32);
    EXPECT_EQ(r.NodeCount, 2);
    EXPECT_EQ(r.InUse, 1);
    EXPECT_EQ(r.FemapId, -1);
}

TEST_F(MeshEditTest, CelemReversesQuadsAndTrianglesOfAWholePartShell)
{
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    const int e = SurfaceElement(0, 0);
    const std::vector<int> before = Nodes(e);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(RunCommand("CELEM,0"), 1);
    // Reversal keeps the first node and turns the rest round: a, b, c, d becomes a, d, c, b. This
    // flips the element's direction, and a second reversal restores the original order.
    EXPECT_EQ(Nodes(e), (std::vector<int>{before[0], before[3], before[2], before[1]}));
    ASSERT_EQ(RunCommand("CELEM,0"), 1);
    EXPECT_EQ(Nodes(e), before);
    EXPECT_EQ(RunCommand("CELEM,5"), 0);
    EXPECT_EQ(RunCommand("REVERSURF,5"), 0);
}

TEST_F(MeshEditTest, CelemRefusesASurfaceMeshedAlone)
{
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    // The leading 2 meshes surface 0 by itself, where the 1 in the test above meshes the whole
    // part. CELEM accepts only the latter and must leave these nodes alone.
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const std::vector<int> before = Nodes(SurfaceElement(0, 0));
    EXPECT_EQ(RunCommand("CELEM,0"), 0);
    EXPECT_TRUE(HasMessage("It is not shell element."));
    EXPECT_EQ(Nodes(SurfaceElement(0, 0)), before);
}

TEST_F(MeshEditTest, GapsReplaceByNodePairAndStopAfterThreeHundredAdded)
{
    for (int k = 0; k < 30; ++k)
        ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    ASSERT_EQ(RunCommand("GAP,1,0,1,0.5,0.2,0,0,0"), 1);
    EXPECT_EQ(GapElementFlag, 1);
    EXPECT_EQ(GapCount, 1);
    // Same node pair as the gap before, so its group is overwritten in place: the group count and
    // GapCount both stay at 1 while Value1 goes from 0.5 to 0.7.
    ASSERT_EQ(RunCommand("GAP,2,0,1,0.7,0.3,0,0,0"), 1);
    EXPECT_TRUE(HasMessage("The gap element 1 is replaced. OK"));
    EXPECT_EQ(ElementGroupCount, 1);
    EXPECT_FLOAT_EQ(ElementGroupTable[0].Value1, 0.7f);
    // The replacing line is journalled, so a replay ends with the replaced values.
    const auto lines = JournalLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GAP,2,0,1,0.7,0.3,0,0,0,"), lines.end())
        << "the replacing line is journalled";
    EXPECT_EQ(GapCount, 1);
    ASSERT_EQ(RunCommand("DGAP,0"), 1);
    // Removing the last gap group also clears the flag that says the model has gaps.
    EXPECT_EQ(GapElementFlag, 0);
    for (int k = 1; k < GapLimit; ++k) {
        char line[64];
        // Each k gives a different ordered pair; k = 31, for example, gives nodes 1 and 2.
        // Deleting group 0 after odd k keeps the group table well below the number of gaps added.
        std::snprintf(line, sizeof line, "GAP,1,%d,%d,0,0,0,0,0", k % 30, k / 30 + 1);
        RunCommand(line);
        if (ElementGroupCount > 0 && k % 2)
            RunCommand("DGAP,0");
    }
    // GapCount counts gaps added, not gaps present: one from the start and GapLimit - 1 from the
    // loop, with nothing taken off by DGAP.
    EXPECT_EQ(GapCount, GapLimit);
    // With a limit of three hundred the loop's second node never passes 10, so 3 and 29 are a new
    // pair. The refusal therefore comes from the limit and is not a replacement.
    EXPECT_EQ(RunCommand("GAP,1,3,29,0,0,0,0,0"), 0);
}

TEST_F(MeshEditTest, DspringOfAMiddleGroupKeepsOtherReferencesValid)
{
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    ASSERT_EQ(RunCommand("SPRING,2,0,1,10,1,0,0,0"), 0) << "no nodes yet";
    // The rectangle owns curves 0 to 3, so this separate line is curve 4.
    Line(Kp(0, 5), Kp(4, 5));
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    ASSERT_EQ(RunCommand("SPRING,2,0,1,10,1,0,0,0"), 1);
    ASSERT_EQ(RunCommand("SPRING,2,1,2,20,2,0,0,0"), 1);
    ASSERT_EQ(RunCommand("MTRUSS,4,4,2"), 1);
    // The groups now stand as shell 0, springs 1 and 2, then the truss group of curve 4. Both
    // references are saved because the deletion below shifts the groups after it.
    const int surfaceGroup = SurfaceTable[0].MeshSetting;
    const int curveGroup = CurveTable[4].MeshSetting;
    ASSERT_EQ(ElementGroupTable[curveGroup].ElementKind, 1);
    EXPECT_EQ(RunCommand("DSPRING,0"), 0) << "a shell group is not a spring";
    EXPECT_EQ(RunCommand("DGAP,1"), 0) << "a spring group is not a gap";
    ASSERT_EQ(RunCommand("DSPRING,1"), 1);
    EXPECT_EQ(SurfaceTable[0].MeshSetting, surfaceGroup);
    // Group 1 is gone, so references above it drop by one while the surface's reference, below it,
    // stays. Without this shift the curve would point at the wrong group.
    EXPECT_EQ(CurveTable[4].MeshSetting, curveGroup - 1);
    EXPECT_EQ(ElementGroupTable[CurveTable[4].MeshSetting].ElementKind, 1);
    EXPECT_EQ(ElementGroupTable[1].ElementKind, 6);
    // The second spring, with value 20, has moved down into slot 1.
    EXPECT_FLOAT_EQ(ElementGroupTable[1].Value1, 20.0f);
}

TEST_F(MeshEditTest, DeactivationKeepsSharedAndBeamNodesActive)
{
    TwoSquaresSharingACurve(); // curve 1 is the shared edge
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    // A beam along the bottom edge of the first square.
    ASSERT_EQ(RunCommand("MBEAM,4,0,2,0,0,1,1"), 1);
    ASSERT_EQ(CurveTable[0].MeshMark, CurveMeshMarkLineElements);
    ASSERT_EQ(RunCommand("DEACT,3,0,"), 1);
    ASSERT_EQ(RunCommand("DEACT,4,0,"), 1);
    // The character '@' marks a de-activated surface in Status and its group in Marker. REACT puts
    // them back to 1 and 0.
    EXPECT_EQ(SurfaceTable[0].Status, '@');
    EXPECT_EQ(ElementGroupTable[SurfaceTable[0].MeshSetting].Marker, '@');
    // These nodes also belong to the second square, which is still active, so they must not be
    // switched off with the first.
    for (int n : CurveNodes(1))
        EXPECT_EQ(NodeFlagTable[n].Deactivated, 0) << "shared edge node " << n;
    for (int n : CurveNodes(0))
        EXPECT_EQ(NodeFlagTable[n].Deactivated, 0) << "beam node " << n;
    int marked = 0;
    // Curve 3 is not the shared edge and carries no beam. An end node may still lie on the beam,
    // so only some of its nodes are required to be marked.
    for (int n : CurveNodes(3))
        marked += NodeFlagTable[n].Deactivated;
    EXPECT_GT(marked, 0);
    // Every element of the surface is marked, including those touching nodes that stay active.
    for (int k = 0; k < SurfaceTable[0].ElementCount; ++k)
        EXPECT_EQ(ElementTable[SurfaceElement(0, k)].DeactivatedMark, 1);
    EXPECT_EQ(RunCommand("DEACT,4,9,"), 0);
    ASSERT_EQ(RunCommand("REACT,4,0,"), 1);
    EXPECT_EQ(SurfaceTable[0].Status, 1);
    EXPECT_EQ(ElementGroupTable[SurfaceTable[0].MeshSetting].Marker, 0);
    for (int n : CurveNodes(3))
        EXPECT_EQ(NodeFlagTable[n].Deactivated, 0);
}

TEST_F(MeshEditTest, ElementAndGapFiles)
{
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    Write("elems.txt", "# elements\n3, TRUSS, 2, 1, 1, 0, 5, 6\n1 BEAM 2 1 1 0 1 2\nx\n"
                       "TWOD\n7 TRUSS 2 1 1 0 1 2\n");
    // The queued script line answers the file prompt, so it has to be added before the handler is
    // called.
    ui::AddScriptLine(("file " + Path("elems.txt")).c_str());
    EXPECT_EQ(AddElementsByFile(), 0) << "the TWOD line ends the reading";
    ASSERT_EQ(ElementCount, 2);
    EXPECT_EQ(ElementTable[0].TypeCode, 32);
    EXPECT_EQ(Nodes(0), (std::vector<int>{4, 5}));
    EXPECT_EQ(ElementTable[0].MaterialGroup, 0);
    EXPECT_EQ(ElementTable[1].TypeCode, 33);
    const auto lines = JournalLines();
    // An element read from a file is journalled as an AELEM command with its numbers already taken
    // down to count from 0: nodes 5 and 6 become 4 and 5.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AELEM,2,32,0,0,4,5,"),
              lines.end());

    // Node 0 is invalid where numbering starts at 1. Reading stops there: the gap before it is
    // kept, and the valid third line is not reached.
    Write("gaps.txt", "1 1 2 0 0.25 0 0 0\n1 0 3 0 0 0 0 0\n1 3 4 0 0 0 0 0\n");
    ui::AddScriptLine(("file " + Path("gaps.txt")).c_str());
    EXPECT_EQ(AddGapsByFile(), 0);
    EXPECT_TRUE(HasMessage("1 0 3 0 0 0 0 0\nInput in this line is not right."));
    ASSERT_EQ(ElementGroupCount, 1);
    EXPECT_EQ(ElementGroupTable[0].Node1, 0);
    EXPECT_EQ(ElementGroupTable[0].Node2, 1);
    EXPECT_FLOAT_EQ(ElementGroupTable[0].Value2, 0.25f);
}

TEST_F(MeshEditTest, NodeFilesRoundTripAndBadLinesAreReported)
{
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const int n = NodeCount;
    Write("comments.txt", "# only\n#comments\n\n");
    ui::AddScriptLine(("file " + Path("comments.txt")).c_str());
    const std::string before(reinterpret_cast<const char*>(NodeTable), sizeof(NodeRecord) * n);
    // A file with nothing but comments and blank lines is a success with zero nodes, and the table
    // must stay the same byte for byte.
    EXPECT_EQ(ModifyNodesByFile(), 1);
    EXPECT_TRUE(HasMessage("Done. Total 0 nodes are modiified by the file comments.txt."));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(NodeTable), sizeof(NodeRecord) * n), before);

    // A saver's header is skipped on reading; numbers outside 1..NodeCount are reported.
    char text[256];
    // n + 1 and 0 lie just outside the valid range on either side. Such lines do not fail the
    // command: node 1 is still changed and the result is 1.
    std::snprintf(text, sizeof text, "#\n#The nodes in the project x saved.\n#\n1 5 6 7\n%d 1 1 1\n0 1 1 1\n",
                  n + 1);
    Write("nodes.txt", text);
    ui::AddScriptLine(("file " + Path("nodes.txt")).c_str());
    EXPECT_EQ(ModifyNodesByFile(), 1);
    EXPECT_TRUE(HasMessage("Done. Total 1 nodes are modiified by the file nodes.txt."));
    EXPECT_FLOAT_EQ(NodeTable[0].Z, 7.0f);
    EXPECT_EQ(NodeCount, n);

    // No path follows the word, so there is no file to open.
    ui::AddScriptLine("file");
    EXPECT_EQ(ModifyNodesByFile(), 0);
    EXPECT_TRUE(HasMessage("File is not founf. Try again."));
}

// Numbers at the ends of the 32-bit range are held there (taking one off a material, property
// or node number never overflows) and refused by the element command; a value that is not finite
// refuses the whole node, element or gap file, named with its line, and nothing of it is used.
TEST_F(MeshEditTest, FileNumbersOutOfRangeOrNotFiniteAreRefused)
{
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    // Each line puts one extreme number in a different place: the material, the geometry group,
    // then the first node at the low and the high end.
    Write("far.txt", "1 TRUSS 2 -2147483648 1 0 1 2\n2 TRUSS 2 1 2147483648 0 1 2\n"
                     "3 TRUSS 2 1 1 0 -2147483648 2\n4 TRUSS 2 1 1 0 99999999999 2\n");
    ui::AddScriptLine(("file " + Path("far.txt")).c_str());
    AddElementsByFile();
    EXPECT_EQ(ElementCount, 0);

    // Most bad values follow a valid record, which shows that the earlier record is dropped too.
    // Comment lines count in the reported line number, and 1e39 is refused because it exceeds the
    // range of a float.
    struct Case {
        const char* text;
        int (*handler)();
        const char* message;
    } cases[] = {
        {"#\n1 5 6 7\n2 nan 0 0\n", ModifyNodesByFile, "line 3: \"nan\""},
        {"1 1 1 1\n2 0 -inf 0\n", AddNodesByFile, "line 2: \"-inf\""},
        {"1 0 0 1e39\n", AddNodesByFile, "line 1: \"1e39\""},
        {"1 1 2 0 infinity 0 0 0\n", AddGapsByFile, "line 1: \"infinity\""},
        {"1 TRUSS 2 1 1 0 1 2\n2 TRUSS 2 1 1 NaN 2 3\n", AddElementsByFile, "line 2: \"NaN\""},
    };
    const std::string nodes(reinterpret_cast<const char*>(NodeTable), sizeof(NodeRecord) * 3);
    for (const Case& c : cases) {
        Write("bad.txt", c.text);
        ui::AddScriptLine(("file " + Path("bad.txt")).c_str());
        EXPECT_EQ(c.handler(), 0) << c.text;
        EXPECT_TRUE(HasMessage(std::string("The file bad.txt, ") + c.message +
                               " is not a finite number; nothing of the file is used."))
            << c.text;
        // The byte comparison covers just the first three nodes, so the counts are needed to catch
        // anything appended.
        EXPECT_EQ(NodeCount, 3);
        EXPECT_EQ(ElementCount, 0);
        EXPECT_EQ(ElementGroupCount, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(NodeTable), sizeof(NodeRecord) * 3), nodes);
    }
}

TEST_F(MeshEditTest, EditingCommandsRefuseAFemapLinkedModel)
{
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    // Set only after the nodes exist, because ANODE itself is refused while the link is on.
    ProjectState.FemapLinkMode = 1;
    const char* lines[] = {"MNODE 0 1 1 1", "MSNODE 0 1 1 1", "DNODE 0", "ANODE 1 1 1",
                           "DELEM 0 1 2", "AELEM 2 32 0 0 0 1", "SPRING,2,0,1,1,1,0,0,0",
                           "GAP,2,0,1,0,0,0,0,0", "DEACT,4,0,"};
    for (const char* line : lines)
        EXPECT_EQ(RunCommand(line), 0) << line;
    ProjectState.FemapLinkMode = 0;
    EXPECT_EQ(NodeCount, 3);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
    EXPECT_FLOAT_EQ(NodeTable[0].X, 0.0f);
}

TEST_F(MeshEditTest, DmassRemovesOnlyLumpedMassGroupsAndRenumbers)
{
    ASSERT_EQ(RunCommand("ANODE 0 0 0"), 1);
    // The table is filled directly, with the mass between two shell groups, so that its removal
    // has a later group to renumber.
    GeomPropCount = 3;
    GeomPropTable[0].ElementKind = GeomPropShell;
    GeomPropTable[1].ElementKind = GeomPropLumpedMass;
    GeomPropTable[1].MassNode = 0;
    GeomPropTable[2].ElementKind = GeomPropShell;
    Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
    SurfaceTable[0].PropertyGroup = 2;
    EXPECT_EQ(RunCommand("DMASS,0,"), 0) << "a shell group is not a mass";
    EXPECT_EQ(RunCommand("DMASS,7,"), 0);
    ASSERT_EQ(RunCommand("DMASS,1,"), 1);
    EXPECT_EQ(GeomPropCount, 2);
    // The surface pointed at group 2, which became group 1 when the mass before it was removed.
    EXPECT_EQ(SurfaceTable[0].PropertyGroup, 1);
}

} // namespace
