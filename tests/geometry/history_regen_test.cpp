// Regeneration: the replay loop and its dispatch, the snapshot append, the limit check, the
// mesh-state backup, and the section recorder's bounds.
#include "history_support.h"

using namespace historytest;

namespace {

class RegenTest : public HistoryTest {};

TEST_F(RegenTest, OperatorIReplaysOnSectionI)
{
    AddStep(OperatorBaseSection, 0, 10);
    AddStep(OperatorExtrusion, 20, 5);
    AddStep(OperatorExtrusion, 40, 2);
    Rec.Replays.clear();
    Rec.Fits.clear();
    ASSERT_EQ(RegenerateGeometry(), 1);
    EXPECT_EQ(Rec.Replays, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(Rec.Fits, (std::vector<int>{1}));
    // One solid record per operator; entities carry the offsets of what came before them.
    EXPECT_EQ(SolidCount, 3);
    EXPECT_EQ(KeyPointCount, 12);
    EXPECT_EQ(CurveCount, 12);
    EXPECT_EQ(SurfaceCount, 2);
    EXPECT_EQ(CurveTable[8].FirstKeyPoint, 8);
    EXPECT_EQ(LoopTable[1].Curves[0], 8);
    EXPECT_EQ(SurfaceTable[1].Loops[0], 1);
    EXPECT_EQ(KeyPointTable[8].X, 40.0f);

    // A section recorded by a command that was then cancelled: the replay stops at the last
    // operator and leaves the view alone.
    SketchSquare(0, 1);
    ASSERT_EQ(AddSection(), 1);
    HistoryBlock.OperatorCount = 1;
    Rec.Replays.clear();
    Rec.Fits.clear();
    ASSERT_EQ(RegenerateGeometry(), 1);
    EXPECT_EQ(Rec.Replays, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(Rec.Fits.empty());
}

TEST_F(RegenTest, TypesWithoutARoutineAreReported)
{
    AddStep(OperatorBaseSection, 0, 10);
    for (int type : {40, 0, -5, 1234, OperatorPipe}) {
        SketchSquare(0, 1);
        ASSERT_EQ(AddSection(), 1);
        ASSERT_EQ(AddOperator(Operator(type)), 1);
    }
    Rec.Prints.clear();
    ASSERT_EQ(RegenerateGeometry(), 1);
    ASSERT_EQ(Rec.Prints.size(), 5u);
    EXPECT_EQ(Rec.Prints[0], "Operator 2 of type 40 cannot be replayed.");
    EXPECT_EQ(Rec.Prints[3], "Operator 5 of type 1234 cannot be replayed.");
    // Registered later, the routine is used.
    RegisterReplayRoutine(OperatorPipe, ReplaySurfaceFeature);
    EXPECT_EQ(RegisterReplayRoutine(100, ReplaySurfaceFeature), 0);
    EXPECT_EQ(RegisterReplayRoutine(-1, ReplaySurfaceFeature), 0);
    Rec.Prints.clear();
    RegenerateGeometry();
    EXPECT_EQ(Rec.Prints.size(), 4u);
}

TEST_F(RegenTest, AppendShiftsEveryIndex)
{
    GeometryTableSet& s = GeometrySnapshotTables;
    s.KeyPointCount = 10, s.CurveCount = 5, s.LoopCount = 2, s.SurfaceCount = 3;
    s.SolidCount = 4, s.FeatureCount = 1, s.VolumeCount = 1;
    KeyPointCount = 4;
    CurveTable[0] = Line(0, 1);
    CurveRecord arc = FreshCurve();
    arc.Type = CurveTypeArc;
    arc.ArcFirstEnd = 1, arc.ArcSecondEnd = 2, arc.ArcMiddle = 3, arc.ArcCentre = 0;
    CurveTable[1] = arc;
    CurveCount = 2;
    LoopTable[0] = LoopRecord{};
    LoopTable[0].CurveCount = 2;
    LoopTable[0].Curves[0] = 0, LoopTable[0].Curves[1] = 1;
    LoopCount = 1;
    const uint8_t kinds[] = {SurfaceKindExtrusionSide, SurfaceKindExtrusionEnd,
                             SurfaceKindSuper, SurfaceKindPlane};
    for (int i = 0; i < 4; ++i) {
        SurfaceTable[i] = SurfaceRecord{};
        SurfaceTable[i].Kind = kinds[i];
        SurfaceTable[i].LoopCount = 1;
        SurfaceTable[i].Source = 1;
        SurfaceTable[i].OwnerSolid = 0;
    }
    SurfaceCount = 4;
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Index = 7;
    SolidCount = 1;
    FeatureCount = 2;
    VolumeTable[0] = VolumeRecord{};
    VolumeTable[0].SurfaceCount = 2;
    VolumeTable[0].Surfaces[0] = 0, VolumeTable[0].Surfaces[1] = 3;
    VolumeTable[0].OwnerSolid = 0;
    VolumeCount = 1;

    ASSERT_EQ(AppendToSnapshot(), 1);
    EXPECT_EQ(s.CurveTable[5].FirstKeyPoint, 10);
    EXPECT_EQ(s.CurveTable[5].SecondKeyPoint, 11);
    EXPECT_EQ(s.CurveTable[6].ArcFirstEnd, 11);
    EXPECT_EQ(s.CurveTable[6].ArcCentre, 10);
    EXPECT_EQ(s.CurveTable[6].ArcMiddle, 13);
    EXPECT_EQ(s.LoopTable[2].Curves[1], 6);
    EXPECT_EQ(s.SurfaceTable[3].Loops[0], 2);
    // Sources: a side surface's curve, an end surface's surface; a super surface and a plain
    // one keep theirs. Owners move for every kind but the plain one.
    EXPECT_EQ(s.SurfaceTable[3].Source, 1 + 5);
    EXPECT_EQ(s.SurfaceTable[4].Source, 1 + 3);
    EXPECT_EQ(s.SurfaceTable[5].Source, 1);
    EXPECT_EQ(s.SurfaceTable[6].Source, 1);
    EXPECT_EQ(s.SurfaceTable[3].OwnerSolid, 4);
    EXPECT_EQ(s.SurfaceTable[4].OwnerSolid, 4);
    EXPECT_EQ(s.SurfaceTable[5].OwnerSolid, 4);
    EXPECT_EQ(s.SurfaceTable[6].OwnerSolid, 0);
    EXPECT_EQ(s.SolidTable[4].Index, 7);
    EXPECT_EQ(s.VolumeTable[1].Surfaces[0], 3);
    EXPECT_EQ(s.VolumeTable[1].Surfaces[1], 6);
    EXPECT_EQ(s.VolumeTable[1].OwnerSolid, 4);
    EXPECT_EQ(s.KeyPointCount, 14);
    EXPECT_EQ(s.CurveCount, 7);
    EXPECT_EQ(s.LoopCount, 3);
    EXPECT_EQ(s.SurfaceCount, 7);
    EXPECT_EQ(s.SolidCount, 5);
    EXPECT_EQ(s.FeatureCount, 3);
    EXPECT_EQ(s.VolumeCount, 2);

    // What does not fit is not appended at all.
    s.KeyPointCount = KeyPointCapacity - 2;
    const int16_t curves = s.CurveCount;
    EXPECT_EQ(AppendToSnapshot(), 0);
    EXPECT_EQ(SnapshotOverflow, 1);
    EXPECT_EQ(s.KeyPointCount, KeyPointCapacity - 2);
    EXPECT_EQ(s.CurveCount, curves);
}

int FillKeyPoints(SectionRecord* s, OperatorRecord* op)
{
    RestoreSection(*s);
    KeyPointCount = int16_t(op->Word[2]);
    return 1;
}

TEST_F(RegenTest, LimitationCheck)
{
    RegisterReplayRoutine(50, FillKeyPoints);
    SketchSquare(0, 1);
    ASSERT_EQ(AddSection(), 1);
    for (int keyPoints : {KeyPointCapacity - 1, KeyPointCapacity}) {
        SCOPED_TRACE(keyPoints);
        OperatorRecord r = Operator(50);
        r.Word[2] = keyPoints;
        HistoryBlock.OperatorCount = 0;
        ASSERT_EQ(AddOperator(r), 1);
        Rec.Boxes.clear();
        Rec.Fits.clear();
        ASSERT_EQ(RegenerateGeometry(), 1);
        if (keyPoints == KeyPointCapacity) {
            ASSERT_EQ(Rec.Boxes.size(), 1u);
            EXPECT_EQ(Rec.Boxes[0].first, "GEOMETRY Limitation Check");
            EXPECT_EQ(Rec.Boxes[0].second, "It is over the limitation of Geometry modeling!");
        } else {
            EXPECT_TRUE(Rec.Boxes.empty());
        }
        EXPECT_EQ(Rec.Fits, (std::vector<int>{1}));
    }
}

class MeshStateTest : public HistoryTest {
protected:
    // Base sketch and one feature: the feature's surface 0 bounded by curves 4 to 7.
    void SetUp() override
    {
        HistoryTest::SetUp();
        AddStep(OperatorBaseSection, 0, 10);
        AddStep(OperatorExtrusion, 20, 5);
        ASSERT_EQ(SurfaceCount, 1);
        ASSERT_EQ(LoopTable[SurfaceTable[0].Loops[0]].Curves[0], 4);
    }
    // What a surface mesher leaves behind, then its backup.
    void MeshSurface0()
    {
        SurfaceRecord& f = SurfaceTable[0];
        f.Status = SurfaceStatusMeshedBit;
        f.ElementType = 4;
        f.NodeCount = 9, f.NodeList = 40, f.ElementCount = 4, f.ElementList = 80;
        f.MaterialGroup = 2;
        for (int c = 4; c < 8; ++c) {
            CurveTable[c].NodeCount = 3;
            CurveTable[c].NodeList = 200 + c;
            CurveTable[c].State = CurveStateNodesGenerated;
        }
        KeyPointTable[4].NodeLink = 17;
        ASSERT_EQ(BackupSurfaceMeshState(0), 1);
    }
};

TEST_F(MeshStateTest, MeshedSurfaceGetsItsListsBack)
{
    MeshSurface0();
    RegenerateGeometry();
    const SurfaceRecord& f = SurfaceTable[0];
    EXPECT_EQ(f.Status, SurfaceStatusMeshedBit);
    EXPECT_EQ(f.NodeCount, 9);
    EXPECT_EQ(f.ElementList, 80);
    EXPECT_EQ(f.ElementType, 4);
    EXPECT_EQ(f.MaterialGroup, 2);
    EXPECT_EQ(f.LoopCount, 1); // geometry is the regenerated one
    EXPECT_EQ(CurveTable[5].NodeList, 205);
    EXPECT_EQ(CurveTable[5].State, CurveStateNodesGenerated);
    EXPECT_EQ(CurveTable[5].FirstKeyPoint, 5);
    EXPECT_EQ(KeyPointTable[4].NodeLink, 17);
    EXPECT_EQ(CurveTable[0].NodeCount, 0); // curves of no meshed surface stay as rebuilt
}

TEST_F(MeshStateTest, DeletedSurfacesAreNotRestored)
{
    MeshSurface0();
    // Deleted in the backup: nothing comes back.
    MeshStateBackupTables.SurfaceTable[0].Status = SurfaceStatusDeleted;
    RegenerateGeometry();
    EXPECT_EQ(SurfaceTable[0].NodeCount, 0);
    EXPECT_EQ(CurveTable[5].NodeCount, 0);

    // Deleted by a later operator: it stays deleted and gets no lists.
    MeshSurface0();
    DeletedMarks.Surfaces[0] = DeletedMark;
    DeletedMarks.Curves[5] = DeletedMark;
    RegenerateGeometry();
    EXPECT_EQ(SurfaceTable[0].Status, SurfaceStatusDeleted);
    EXPECT_EQ(SurfaceTable[0].NodeCount, 0);
    EXPECT_EQ(CurveTable[5].State, CurveStateDeleted);
    EXPECT_EQ(CurveTable[5].NodeCount, 0);
    EXPECT_EQ(CurveTable[6].NodeCount, 0); // nor do the curves of its loops
}

TEST_F(MeshStateTest, LineElementCurvesComeBack)
{
    CurveRecord& c = CurveTable[1];
    c.MeshMark = CurveMeshMarkLineElements;
    c.State = CurveStateBeamOrTruss;
    c.ElementCount = 6, c.ElementList = 12;
    c.MaterialGroup = 1, c.PropertyGroup = 3;
    KeyPointTable[1].NodeLink = 8;
    KeyPointTable[2].NodeLink = 9;
    ASSERT_EQ(BackupCurveMeshState(1), 1);
    RegenerateGeometry();
    EXPECT_EQ(CurveTable[1].ElementCount, 6);
    EXPECT_EQ(CurveTable[1].MeshMark, CurveMeshMarkLineElements);
    EXPECT_EQ(CurveTable[1].PropertyGroup, 3);
    EXPECT_EQ(KeyPointTable[1].NodeLink, 8);
    EXPECT_EQ(KeyPointTable[2].NodeLink, 9);
    EXPECT_EQ(BackupCurveMeshState(CurveCapacity), 0);
    EXPECT_EQ(BackupSurfaceMeshState(-1), 0);
}

TEST_F(RegenTest, SectionRecorderBounds)
{
    // The plane set before recording is kept; the axis comes with the section.
    const float n[3] = {0, 0, 1}, o[3] = {1, 2, 3}, x[3] = {1, 0, 0};
    ASSERT_EQ(SetSectionPlane(4, n, o, 9, x), 1);
    Rec.Axis[3] = 7.0f;
    SketchSquare(0, 1);
    ASSERT_EQ(AddSection(), 1);
    const SectionRecord& s = HistoryBlock.SectionTable[0];
    EXPECT_EQ(s.Surface, 4);
    EXPECT_EQ(s.SurfaceFirstKeyPoint, 9);
    EXPECT_EQ(s.Origin[2], 3.0f);
    EXPECT_EQ(s.AxisEnd[0], 7.0f);
    int k = 0, c = 0;
    BaseSectionCounts(&k, &c);
    EXPECT_EQ(k, 4);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(HasSections(), 1);

    // A section that does not fit in the pools is not recorded, nor journalled.
    SectionKeyPointPoolCount = SectionKeyPointPoolCapacity - 3;
    const std::string journal = Rec.Journal;
    const std::string before = HistoryBytes();
    EXPECT_EQ(AddSection(), 0);
    EXPECT_TRUE(HistoryBytes() == before);
    EXPECT_EQ(Rec.Journal, journal);
    EXPECT_EQ(Rec.Prints.size(), 1u);

    HistoryBlock.SectionCount = SectionCapacity;
    SectionKeyPointPoolCount = 4;
    EXPECT_EQ(AddSection(), 0);
    EXPECT_EQ(SetSectionPlane(4, n, o, 9, x), 0);
    SectionRecord r{};
    EXPECT_EQ(StoreSectionRecord(r, SectionCapacity), 0);
    EXPECT_EQ(LoadSectionRecord(&r, -1), 0);
    EXPECT_EQ(LoadSectionRecord(&r, 0), 1);
    EXPECT_EQ(r.KeyPointCount, 4);

    // A record pointing outside the filled pools is not restored.
    r.FirstKeyPoint = 3;
    EXPECT_EQ(RestoreSection(r), 0);
    r.FirstKeyPoint = 0;
    EXPECT_EQ(RestoreSection(r), 1);
    ResetSections();
    EXPECT_EQ(HasSections(), 0);
    EXPECT_EQ(SectionKeyPointPoolCount, 0);
}

TEST_F(RegenTest, FemapModeKeepsTheHistory)
{
    AddStep(OperatorBaseSection, 0, 10);
    const std::string before = HistoryBytes();
    Rec.Femap = 1;
    EXPECT_EQ(InitHistory(), 0);
    EXPECT_EQ(Rec.Notices, 1);
    EXPECT_TRUE(HistoryBytes() == before);
    // Without pools, they are made (empty) even in that mode, so sections can be recorded.
    FreeHistory();
    EXPECT_EQ(InitHistory(), 0);
    ASSERT_NE(SectionKeyPointPool, nullptr);
    EXPECT_EQ(HistoryBlock.SectionCount, 0);
    EXPECT_EQ(HistoryBlock.OperatorCount, 0);
    Rec.Femap = 0;
    SketchSquare(0, 1);
    EXPECT_EQ(AddSection(), 1);
}

} // namespace
