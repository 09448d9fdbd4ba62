// Mesh steps, MESHUNDO and mesh deletion: undo restores the tables of the step before, the
// geometry the step meshed is unmeshed (shared curves keep their nodes), the boundary
// conditions on removed nodes go, DMESH empties the mesh and AskDeleteMesh asks first.
#include "commands_fixture.h"

namespace {

using meshtest::MeshCommandTest;
using meshtest::TableImage;

class MeshStepsTest : public MeshCommandTest {};

TEST_F(MeshStepsTest, UndoAfterTwoStepsRestoresTheTablesOfTheFirst)
{
    struct Case {
        const char* First;
        const char* Second;
    } cases[] = {
        {"MSHELL,2,0,4,0.5", "MSHELL,2,1,3,0.5"},       // the second shares a curve
        {"MSHELL,2,0,8,0.5", "MSHELL,2,1,6,0.5"},       // with mid-side nodes
        {"MSHELL,2,0,4,0.5", "MSHELL,1,0,4,0.5"},       // whole part after one surface
        {"MPLATE,2,1,4,2,0.5", "MTRUSS,1,-1,2"},        // trusses on meshed curves
        {"MTRUSS,4,0,2", "MBEAM,1,0,2,0,0,0,0.5"},      // beams on the other curves
        {"MSHELL,1,0,3,0.5", "MBEAM,4,7,3,0,0,1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.First) + " / " + c.Second);
        ResetModel();
        TwoSquaresSharingACurve();
        Line(Kp(0, 4), Kp(10, 4));
        const TableImage empty = TableImage::Take();
        ASSERT_EQ(RunCommand(c.First), 1);
        const TableImage first = TableImage::Take();
        ASSERT_EQ(RunCommand(c.Second), 1);
        ASSERT_EQ(MeshStepCount, 2);
        ASSERT_GT(NodeCount + ElementCount, first.Nodes_ + first.Elements_);
        ASSERT_EQ(RunCommand("MESHUNDO"), 1);
        meshtest::ExpectSameTables(first, TableImage::Take());
        ExpectValidReferences();
        ASSERT_EQ(RunCommand("MESHUNDO"), 1);
        meshtest::ExpectSameTables(empty, TableImage::Take());
        EXPECT_EQ(RunCommand("MESHUNDO"), 0); // nothing left to undo
    }
}

TEST_F(MeshStepsTest, UndoOfOneSurfaceKeepsTheCurvesOfSurfacesMeshedBefore)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,0.5"), 1);
    const int32_t m0 = NodeCount, e0 = ElementCount;
    const std::vector<int> shared = CurveNodes(1);
    ASSERT_EQ(RunCommand("MSHELL,2,1,4,0.5"), 1);
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    EXPECT_EQ(NodeCount, m0);
    EXPECT_EQ(ElementCount, e0);
    EXPECT_EQ(SurfaceTable[1].Status, 0);
    EXPECT_EQ(SurfaceTable[1].NodeCount, 0);
    EXPECT_EQ(SurfaceTable[1].ElementCount, 0);
    EXPECT_EQ(CurveNodes(1), shared);         // shared with surface 0
    for (int c : {4, 5, 6}) {                  // made by the undone step
        EXPECT_EQ(CurveTable[c].NodeCount, 0) << c;
        EXPECT_EQ(CurveTable[c].State, 0) << c;
    }
    EXPECT_EQ(KeyPointTable[4].NodeLink, NodeLinkNone);
    EXPECT_EQ(KeyPointTable[5].NodeLink, NodeLinkNone);
    EXPECT_GE(KeyPointTable[1].NodeLink, 0);
    // The backup copies are cleared too, so a regeneration does not bring the mesh back.
    EXPECT_EQ(MeshStateBackupTables.SurfaceTable[1].NodeCount, 0);
    EXPECT_EQ(MeshStateBackupTables.CurveTable[4].NodeCount, 0);
    EXPECT_GT(MeshStateBackupTables.SurfaceTable[0].NodeCount, 0);
    // The surface can be meshed again.
    ASSERT_EQ(RunCommand("MSHELL,2,1,4,0.5"), 1);
    ExpectValidReferences();
}

TEST_F(MeshStepsTest, UndoOfAWholePartTrussUnmeshesEveryCurve)
{
    Line(Kp(0, 0), Kp(3, 0));
    Line(Kp(0, 1), Kp(3, 1));
    const TableImage before = TableImage::Take();
    ASSERT_EQ(RunCommand("MTRUSS,1,-1,2"), 1);
    EXPECT_EQ(CurveTable[1].MeshMark, CurveMeshMarkLineElements);
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(CurveTable[c].MeshMark, 0);
        EXPECT_EQ(CurveTable[c].NodeCount, 0);
    }
    meshtest::ExpectSameTables(before, TableImage::Take());
}

TEST_F(MeshStepsTest, UndoRemovesOnlyTheBoundaryConditionsOnRemovedNodes)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const int32_t m0 = NodeCount;
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("MSHELL,2,1,4,1"), 1);
    char line[64];
    std::snprintf(line, sizeof line, "FORCE,6,%d,1,250,0", m0);
    ASSERT_EQ(RunCommand(line), 1);
    ASSERT_EQ(RunCommand("CNST,2,4,7,0,0"), 1); // on a curve: not a node record
    ASSERT_EQ(BcLoadCount, 3);
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    ASSERT_EQ(BcLoadCount, 2);
    for (int i = 0; i < BcLoadCount; ++i)
        EXPECT_FALSE(BcLoadTable[i].EntityType == BcEntityNode && BcLoadTable[i].EntityIndex >= m0);
}

// Raw words of a geometric property group: element kind (212), owner element (219), node (221).
uint8_t* PropertyGroup(int g)
{
    return reinterpret_cast<uint8_t*>(GeomPropTable) + std::size_t(g) * GeomPropRecordSize;
}

TEST_F(MeshStepsTest, MassGroupsOnRemovedNodesGoAndTheOthersCloseUp)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const int32_t m0 = NodeCount;
    ASSERT_EQ(RunCommand("MSHELL,2,1,4,1"), 1);
    // Shell group, mass on an old node, mass on a new node, shell group used by surface 1.
    const int kinds[4] = {5, 8, 8, 5};
    const int nodes[4] = {0, 0, m0 + 1, 0};
    for (int g = 0; g < 4; ++g) {
        SetRecordWord(PropertyGroup(g), 212, kinds[g]);
        SetRecordWord(PropertyGroup(g), 221, nodes[g]);
    }
    GeomPropCount = 4;
    SurfaceTable[1].PropertyGroup = 3;
    CurveTable[0].PropertyGroup = 1;
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    ASSERT_EQ(GeomPropCount, 3);
    EXPECT_EQ(RecordWord(PropertyGroup(1), 212), 8);
    EXPECT_EQ(RecordWord(PropertyGroup(1), 221), 0);
    EXPECT_EQ(RecordWord(PropertyGroup(2), 212), 5);
    EXPECT_EQ(RecordWord(PropertyGroup(3), 212), 0); // zeroed behind the count
    EXPECT_EQ(SurfaceTable[1].PropertyGroup, 2);
    EXPECT_EQ(CurveTable[0].PropertyGroup, 1);
    // Deleting the mesh takes every mass group and the groups owned by an element.
    SetRecordWord(PropertyGroup(0), 219, 5);
    ASSERT_EQ(RunCommand("DMESH"), 1);
    ASSERT_EQ(GeomPropCount, 1);
    EXPECT_EQ(RecordWord(PropertyGroup(0), 212), 5);
    EXPECT_EQ(RecordWord(PropertyGroup(0), 219), 0);
    EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
}

TEST_F(MeshStepsTest, DmeshRemovesTheMeshAndTheNodalBoundaryConditions)
{
    EXPECT_EQ(RunCommand("DMESH"), 1); // an empty model
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    ASSERT_EQ(RunCommand("MTRUSS,4,1,2"), 1); // trusses on the nodes of the shared curve
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,3,1,250,0"), 1);
    ASSERT_EQ(RunCommand("CNST,1,0,7,0,0"), 1); // on a key point: stays
    MeshErrorCode = 405;
    MeshProgressCode = 2005;
    ASSERT_EQ(RunCommand("DMESH"), 1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
    EXPECT_EQ(MeshStepCount, 0);
    EXPECT_EQ(ListPool.Used, 0);
    EXPECT_EQ(MeshErrorCode, 0);
    EXPECT_EQ(MeshProgressCode, 0);
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].EntityType, BcEntityKeyPoint);
    for (int k = 0; k < KeyPointCount; ++k)
        EXPECT_EQ(KeyPointTable[k].NodeLink, NodeLinkNone);
    for (int c = 0; c < CurveCount; ++c) {
        EXPECT_EQ(CurveTable[c].NodeCount, 0);
        EXPECT_EQ(MeshStateBackupTables.CurveTable[c].NodeCount, 0);
    }
    for (int s = 0; s < SurfaceCount; ++s) {
        EXPECT_EQ(SurfaceTable[s].Status, 0);
        EXPECT_EQ(MeshStateBackupTables.SurfaceTable[s].Status, 0);
    }
    EXPECT_EQ(JournalLines().back(), "DMESH,");
    // The model meshes again from scratch.
    ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
    ExpectValidReferences();
}

TEST_F(MeshStepsTest, DeletionKeepsDeletedGeometryDeleted)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    CurveTable[6].State = CurveStateDeleted;
    SurfaceTable[1].Status = SurfaceStatusDeleted;
    ASSERT_EQ(RunCommand("DMESH"), 1);
    EXPECT_EQ(CurveTable[6].State, CurveStateDeleted);
    EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusDeleted);
    EXPECT_EQ(CurveTable[0].State, 0);
}

TEST_F(MeshStepsTest, AskDeleteMeshAsksWhenThereAreElements)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("CNST,1,0,7,0,0"), 1);
    const TableImage before = TableImage::Take();
    ASSERT_EQ(ui::AddScriptLine("answer NOTE: No"), 1);
    EXPECT_EQ(AskDeleteMesh(), 0);
    meshtest::ExpectSameTables(before, TableImage::Take());
    ASSERT_EQ(ui::AddScriptLine("answer NOTE: Yes"), 1);
    EXPECT_EQ(AskDeleteMesh(), 1);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(BcLoadCount, 0); // every record goes, not only the nodal ones
    // With an automatic mode nothing is asked.
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    AutoMeshMode = 2;
    const int boxes = ui::RecordCount();
    EXPECT_EQ(AskDeleteMesh(), 1);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_LT(ui::FindRecord("NOTE:", boxes), 0);
}

TEST_F(MeshStepsTest, SpringStepUndoDropsItsGroup)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    const TableImage before = TableImage::Take();
    // A spring group and its step as the spring command writes them.
    ElementGroupRecord& g = ElementGroupTable[ElementGroupCount++];
    g.ElementKind = 6;
    g.Node1 = 0;
    g.Node2 = 1;
    ASSERT_EQ(LogMeshStepRecord({MeshStepSpring, MeshStepSpring, ListPool.Used, NodeCount, ElementCount,
                                 ElementGroupCount, 0}),
              1);
    CountMeshStep();
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    meshtest::ExpectSameTables(before, TableImage::Take());
}

TEST_F(MeshStepsTest, SolidStepUndoDeletesTheWholeMesh)
{
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    ASSERT_EQ(LogMeshStep(MeshStepSolid, MeshRegionSolid, 0), 1);
    CountMeshStep();
    ASSERT_EQ(RunCommand("MESHUNDO"), 1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(MeshStepCount, 0);
}

TEST_F(MeshStepsTest, AFullLogDropsItsOldestStep)
{
    for (int i = 0; i < MeshStepCapacity; ++i) {
        ASSERT_EQ(LogMeshStep(MeshStepCurve, MeshRegionCurve, i), 1);
        CountMeshStep();
    }
    ASSERT_EQ(MeshStepCount, MeshStepCapacity);
    ASSERT_EQ(LogMeshStep(MeshStepCurve, MeshRegionCurve, 5000), 1);
    CountMeshStep();
    EXPECT_EQ(MeshStepCount, MeshStepCapacity);
    EXPECT_EQ(MeshStepLog[0].Entity, 1);
    EXPECT_EQ(MeshStepLog[MeshStepCapacity - 1].Entity, 5000);
}

TEST_F(MeshStepsTest, MenuItemsRunTheirCommands)
{
    EXPECT_EQ(MeshUndoMenu("Undo"), 0); // no nodes
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    EXPECT_EQ(MeshUndoMenu("Undo"), 1);
    EXPECT_EQ(NodeCount, 0);
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    EXPECT_EQ(DeleteAllMeshItem("DeleteAll"), 1);
    EXPECT_EQ(NodeCount, 0);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "MESHUNDO,");
    EXPECT_EQ(lines.back(), "DMESH,");
}

TEST_F(MeshStepsTest, MergeAndDeleteItemsOfThePanel)
{
    // Nothing meshed: the deletion choice is not even offered.
    EXPECT_EQ(DeleteMeshMenu(), 0);
    TwoSquaresSharingACurve();
    ASSERT_EQ(RunCommand("MSHELL,2,0,4,1"), 1);
    // "Merge" asks the tolerance and journals the line with it.
    ui::AddScriptLine("answer TESTDLG OK 1008=0.001");
    EXPECT_EQ(MergeNodesMenu(), 1);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("MERGE,", 0), 0u) << lines.back();
}

TEST_F(MeshStepsTest, ModelDimensionFollowsTheGeometry)
{
    TwoSquaresSharingACurve();
    EXPECT_EQ(CurrentModelDimension(), 3);
    KeyPointTable[0].Z = 0.5f;   // a point off the plane
    EXPECT_EQ(CurrentModelDimension(), 4);
    EXPECT_EQ(ModelDimension, 4);
    KeyPointTable[0].Z = 0.0f;
    EXPECT_EQ(CurrentModelDimension(), 3);
    ModelDimension = 5;          // a surface model, as its mesh said
    EXPECT_EQ(CurrentModelDimension(), 5);
    ModelDimension = 3;
}

} // namespace
