// Keyboard geometry commands: the records PT, SEG, ARC, BD and SF write, the table counts they
// keep, their journal and its replay; the key point merge; the closed-profile check.
#include "commands_fixture.h"

namespace geomcmdtest {
namespace {

using KeyboardTest = CommandTest;

TEST_F(KeyboardTest, TypedProfileBuildsItsRecordsAndTheJournalReplaysThem)
{
    TypeSquare(2.0f, 3.0f);
    ASSERT_EQ(Run("BD,0,4,0,1,2,3"), 1);
    ASSERT_EQ(Run("SF,0,1,0"), 1);
    ASSERT_EQ(Run("ARC,4,1,0,2,3,1.5,3,0,0,1"), 1);

    ASSERT_EQ(KeyPointCount, 4);
    EXPECT_FLOAT_EQ(KeyPointTable[2].X, 5.0f);
    EXPECT_FLOAT_EQ(KeyPointTable[2].Y, 3.0f);
    EXPECT_EQ(KeyPointTable[2].NodeLink, NodeLinkNone);
    ASSERT_EQ(CurveCount, 5);
    const CurveRecord& side = CurveTable[3];
    EXPECT_EQ(side.Type, CurveTypeLine);
    EXPECT_EQ(side.State, CurveStateNormal);
    EXPECT_EQ(side.FirstKeyPoint, 3);
    EXPECT_EQ(side.SecondKeyPoint, 0);
    EXPECT_EQ(side.MaterialGroup, GroupNone);
    EXPECT_EQ(side.PropertyGroup, GroupNone);
    const CurveRecord& arc = CurveTable[4];
    EXPECT_EQ(arc.Type, CurveTypeArc);
    EXPECT_EQ(arc.ArcCentre, 1);
    EXPECT_EQ(arc.ArcFirstEnd, 0);
    EXPECT_EQ(arc.ArcSecondEnd, 2);
    EXPECT_EQ(arc.ArcMiddle, 3);
    EXPECT_FLOAT_EQ(arc.Angle, 1.5f);
    EXPECT_FLOAT_EQ(arc.Radius, 3.0f);
    EXPECT_FLOAT_EQ(arc.Normal[2], 1.0f);
    ASSERT_EQ(LoopCount, 1);
    EXPECT_EQ(LoopTable[0].CurveCount, 4);
    EXPECT_EQ(LoopTable[0].Curves[3], 3);
    ASSERT_EQ(SurfaceCount, 1);
    EXPECT_EQ(SurfaceTable[0].LoopCount, 1);
    EXPECT_EQ(SurfaceTable[0].Loops[0], 0);
    EXPECT_EQ(SurfaceTable[0].MaterialGroup, GroupNone);
    // A plane surface, which the surface mesher meshes (kind 0 it would pass over).
    EXPECT_EQ(SurfaceTable[0].Kind, SurfaceKindPlane);

    const std::string journal = Journal();
    EXPECT_NE(journal.find("PT,2,5,3,0,\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find("BD,0,4,0,1,2,3,\n"), std::string::npos);
    const TableImage typed = TableImage::Take();
    ReplayJournal();
    ExpectSameTables(TableImage::Take(), typed);
}

TEST_F(KeyboardTest, PromptedArgumentsAreWrittenIntoTheJournal)
{
    ui::AddScriptLine("answer TESTDLG OK 1008=");
    ui::AddScriptLine("answer TESTDLG_V3 OK 102=1.5 103=-2 104=4");
    ASSERT_EQ(Run("PT"), 1);
    ASSERT_EQ(KeyPointCount, 1);
    EXPECT_FLOAT_EQ(KeyPointTable[0].Y, -2.0f);
    EXPECT_NE(Journal().find("PT,0,1.500000,-2.000000,4.000000,\n"), std::string::npos) << Journal();
}

// A record number beyond the next free one would leave records that the count does not hold
// (or hold records never written); such lines are refused and change nothing.
TEST_F(KeyboardTest, NumbersBeyondTheNextRecordAndMissingReferencesAreRefused)
{
    struct Case {
        const char* Line;
        int KeyPoints, Curves, Loops, Surfaces;
    };
    const Case cases[] = {
        {"PT,5,1,2,3", 0, 0, 0, 0},
        {"SEG,3,0,1", 0, 0, 0, 0},
        {"ARC,2,0,0,0,0,1,1,0,0,1", 0, 0, 0, 0},
        {"BD,2,1,0", 0, 0, 0, 0},
        {"SF,4,1,0", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Rec.Prints.clear();
        EXPECT_EQ(Run(c.Line), 0) << c.Line;
        EXPECT_TRUE(Rec.Printed("would leave a gap")) << c.Line;
        EXPECT_EQ(KeyPointCount, c.KeyPoints);
        EXPECT_EQ(CurveCount, c.Curves);
        EXPECT_EQ(LoopCount, c.Loops);
        EXPECT_EQ(SurfaceCount, c.Surfaces);
    }
    // References to records that do not exist.
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    const char* missing[] = {"SEG,0,0,2", "ARC,0,5,0,1,1,1,1,0,0,1", "BD,0,1,0", "SF,0,1,0"};
    for (const char* line : missing) {
        Rec.Prints.clear();
        EXPECT_EQ(Run(line), 0) << line;
        EXPECT_TRUE(Rec.Printed("does not exist")) << line;
    }
    EXPECT_EQ(CurveCount, 0);
    EXPECT_EQ(Run("BD,0,0"), 0); // no curves: out of range
    EXPECT_EQ(LoopCount, 0);
    EXPECT_EQ(Journal().find("SEG"), std::string::npos);
}

TEST_F(KeyboardTest, RewritingARecordKeepsTheCount)
{
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,0,7,8,9"), 1);
    EXPECT_EQ(KeyPointCount, 2);
    EXPECT_FLOAT_EQ(KeyPointTable[0].Z, 9.0f);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(Run("SEG,0,1,0"), 1);
    EXPECT_EQ(CurveCount, 1);
    EXPECT_EQ(CurveTable[0].FirstKeyPoint, 1);
    // The default number is the next free one.
    ASSERT_EQ(Run("PT,,3,3,3"), 1);
    EXPECT_EQ(KeyPointCount, 3);
    EXPECT_FLOAT_EQ(KeyPointTable[2].X, 3.0f);
}

TEST_F(KeyboardTest, FullTableTakesNoMoreRecords)
{
    KeyPointCount = KeyPointCapacity;
    EXPECT_EQ(Run("PT,,1,1,1"), 0); // the default, 2000, is out of range
    EXPECT_EQ(KeyPointCount, KeyPointCapacity);
    EXPECT_EQ(Run("PT,1999,1,1,1"), 1);
    EXPECT_EQ(KeyPointCount, KeyPointCapacity);
}

TEST_F(KeyboardTest, MergeMovesLineEndsToTheLaterCoincidentPoint)
{
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,0,0,0.000005"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(Run("MKPTS"), 1);
    EXPECT_EQ(CurveTable[0].FirstKeyPoint, 2);
    EXPECT_EQ(CurveTable[0].SecondKeyPoint, 1);
    EXPECT_EQ(KeyPointCount, 3);
    EXPECT_TRUE(Rec.Printed("1 key points merged.Success."));
    EXPECT_NE(Journal().find("MKPTS,\n"), std::string::npos);
}

// An arc's radius is the distance of both its ends from its centre; one that says otherwise
// (as a damaged journal may) is refused, and nothing is stored.
TEST_F(KeyboardTest, ArcsWhoseRadiusContradictsTheirKeyPointsAreRefused)
{
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);   // centre
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,-1,0,0"), 1);
    ASSERT_EQ(Run("PT,3,0,1,0"), 1);
    ASSERT_EQ(Run("PT,4,0,2,0"), 1);   // twice as far as the others
    const char* refused[] = {
        "ARC,0,0,1,2,3,3.14159265,1000,0,0,1",   // far larger than the key points
        "ARC,0,0,1,2,3,3.14159265,0.5,0,0,1",
        "ARC,0,0,1,2,3,3.14159265,0,0,0,1",
        "ARC,0,0,1,4,3,1.5708,1,0,0,1",          // ends at different distances
    };
    for (const char* line : refused) {
        Rec.Prints.clear();
        EXPECT_EQ(Run(line), 0) << line;
        EXPECT_TRUE(Rec.Printed("does not match its key points")) << line;
        EXPECT_EQ(CurveCount, 0) << line;
    }
    EXPECT_EQ(Run("ARC,0,0,1,2,3,3.14159265,1.000001,0,0,1"), 1);   // as a journal writes it
    EXPECT_EQ(Run("ARC,1,0,1,2,3,3.14159265,-1,0,0,1"), 1);
    EXPECT_EQ(CurveCount, 2);
}

TEST_F(KeyboardTest, MergeSkipsArcCentresAndMiddles)
{
    // An arc whose centre (3) lies on key point 0, and a line from 0.
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,-1,0,0"), 1);
    ASSERT_EQ(Run("PT,3,0,0,0"), 1);
    ASSERT_EQ(Run("PT,4,0,1,0"), 1);
    ASSERT_EQ(Run("ARC,0,3,1,2,4,3.14159,1,0,0,1"), 1);
    ASSERT_EQ(Run("SEG,1,0,1"), 1);
    ASSERT_EQ(Run("MKPTS"), 1);
    EXPECT_EQ(CurveTable[1].FirstKeyPoint, 0);
    EXPECT_EQ(CurveTable[0].ArcCentre, 3);
    EXPECT_TRUE(Rec.Printed("0 key points merged.Success."));
}

TEST_F(KeyboardTest, ClosedProfileCheck)
{
    TypeSquare();
    EXPECT_EQ(CheckSectionProfileClosed(), 1);
    EXPECT_EQ(SurfaceCount, 1);
    EXPECT_FALSE(Rec.Shown(80));

    ASSERT_EQ(ResetModelTables(), 1);
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,1,1,0"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(Run("SEG,1,1,2"), 1);
    EXPECT_EQ(CheckSectionProfileClosed(), 0);
    EXPECT_TRUE(Rec.Shown(80));
}

TEST_F(KeyboardTest, ShiftKeyPointsMovesEveryLivePoint)
{
    TypeSquare();
    ui::AddScriptLine("answer TESTDLG_V3 OK 102=1 103=2 104=3");
    ASSERT_EQ(ShiftKeyPoints(), 1);
    EXPECT_FLOAT_EQ(KeyPointTable[2].X, 2.0f);
    EXPECT_FLOAT_EQ(KeyPointTable[2].Z, 3.0f);
    ui::AddScriptLine("answer TESTDLG_V3 Cancel");
    EXPECT_EQ(ShiftKeyPoints(), 0);
    EXPECT_FLOAT_EQ(KeyPointTable[2].X, 2.0f);
}

} // namespace
} // namespace geomcmdtest
