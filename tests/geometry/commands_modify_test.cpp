// The modify commands: operator values (OPMODIFY, OPDELETE), Point3D positions (KEYMODIFY) and
// base section key points (SECMODIFY, MODIFY "Section"), their log and the MODIFY "Undo".
#include <cmath>

#include "commands_fixture.h"

namespace geomcmdtest {
namespace {

// A stand-in replay for every operator type the tests use: the section becomes the model and
// one solid record keeps the operator's type and values, so a regeneration shows what the
// history holds.
int RecordingReplay(SectionRecord* s, OperatorRecord* op)
{
    // Without its section the replay stops at 0 and leaves the solid table as it was.
    if (!RestoreSection(*s))
        return 0;
    // Fields not set below stay zero, so the record depends on the operator alone and two replays
    // of the same history can be compared.
    SolidRecord r{};
    r.Kind = static_cast<uint8_t>(op->Word[1]);
    r.Value = OperatorFloat(*op, 6);
    r.SecondValue = OperatorFloat(*op, 7);
    r.Point[0] = OperatorFloat(*op, 8);
    r.Point[1] = OperatorFloat(*op, 9);
    r.Point[2] = OperatorFloat(*op, 10);
    // Slot 0 is overwritten on each call, so after a regeneration with several operators the last
    // one shows. A count of 1 is also what makes the model have a solid.
    SolidTable[0] = r;
    SolidCount = 1;
    return 1;
}

class ModifyTest : public CommandTest {
protected:
    void SetUp() override
    {
        // The base comes first: it resets the replay routines, and would wipe the ones registered
        // below.
        CommandTest::SetUp();
        for (int type : {1, 2, 3, 13, 21, 99})
            RegisterReplayRoutine(type, RecordingReplay);
    }

    // A typed square recorded as the base section, and one operator on it.
    static void SquareWithOperator(int type, float word6 = 0.0f, float word11 = 0.0f)
    {
        // Needs empty tables, so a test that calls this a second time resets the model first;
        // section and operator are then number 0 again.
        TypeSquare();
        ASSERT_EQ(AddSection(), 1);
        OperatorRecord r{};
        r.Word[1] = type;
        // Values are stored as floats inside the operator's words, so they go through
        // SetOperatorFloat and not through Word directly.
        SetOperatorFloat(r, 6, word6);
        SetOperatorFloat(r, 11, word11);
        r.Word[12] = 3;
        ASSERT_EQ(AddOperator(r), 1);
        // Brings the solid into the model before the test's first command.
        ASSERT_EQ(RegenerateGeometry(), 1);
    }

    // A reference into the live history, not a snapshot; tests that compare before with after take
    // a copy.
    static const OperatorRecord& Op(int i) { return HistoryBlock.OperatorList[i]; }
    static const KeyPointRecord& SectionPoint(int k)
    {
        // A section's key points lie together in the pool, so k counts from the section's first
        // point.
        return SectionKeyPointPool[HistoryBlock.SectionTable[0].FirstKeyPoint + k];
    }
};

TEST_F(ModifyTest, OperatorValueChangeIsLoggedAndUndoneFromTheMenu)
{
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    ASSERT_EQ(Run("OPMODIFY,0,20"), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 20.0f);
    // The history held 20 already; the solid shows it because the command also ran
    // RecordingReplay.
    EXPECT_FLOAT_EQ(SolidTable[0].Value, 20.0f); // regenerated
    ASSERT_EQ(OperatorEditCount, 1);
    EXPECT_EQ(OperatorEditLog[0].Kind, EditKindOperatorValue);
    EXPECT_FLOAT_EQ(OperatorEditLog[0].OldValue[0], 10.0f);

    Rec.Picks = {"Undo"};
    ASSERT_EQ(ModifyMenu(), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 10.0f);
    EXPECT_FLOAT_EQ(SolidTable[0].Value, 10.0f);
    // Undo takes the log record away and adds none of its own, so a second undo would not swing
    // back to 20.
    EXPECT_EQ(OperatorEditCount, 0);
    const std::string journal = Journal();
    EXPECT_NE(journal.find("OPMODIFY,0,20,\n"), std::string::npos) << journal;
    // The undo is written as an ordinary OPMODIFY with the old value, which lets a replay follow
    // it without an edit log.
    EXPECT_NE(journal.find("OPMODIFY,0,10,\n"), std::string::npos) << journal;

    // Undo with a mesh present is refused.
    ASSERT_EQ(Run("OPMODIFY,0,30"), 1);
    // One element by hand is enough to count as a mesh. The refusal must leave the value at 30.
    ElementCount = 1;
    Rec.Picks = {"Undo"};
    EXPECT_EQ(ModifyMenu(), 0);
    EXPECT_TRUE(Rec.Shown(104));
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 30.0f);
    ElementCount = 0;
}

TEST_F(ModifyTest, JournalOfBlocksAndModificationsReplaysToTheSameModel)
{
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    ASSERT_EQ(Run("OPMODIFY,0,25"), 1);
    ASSERT_EQ(Run("SECMODIFY,0,2,1.5,1.25,0"), 1);
    const TableImage built = TableImage::Take();
    // A copy, because the replay empties the history block that Op(0) refers to.
    const OperatorRecord op = Op(0);
    // The section and operator were added by direct calls, not typed lines, so this also shows
    // that those calls write themselves into the journal. The replay routines stay registered
    // throughout.
    ReplayJournal();
    EXPECT_EQ(HistoryBlock.SectionCount, 1);
    ASSERT_EQ(HistoryBlock.OperatorCount, 1);
    EXPECT_EQ(std::memcmp(&op, &Op(0), sizeof op), 0);
    EXPECT_FLOAT_EQ(SectionPoint(2).Y, 1.25f);
    ExpectSameTables(TableImage::Take(), built);
}

TEST_F(ModifyTest, RevolutionAndBlendValues)
{
    SquareWithOperator(OperatorProfileRevolution);
    ASSERT_EQ(Run("OPMODIFY,0,45"), 1);
    // A revolution keeps the modified value in word 7, where the extrusion above uses word 6.
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 7), 45.0f);

    ResetModelTables();
    SquareWithOperator(OperatorBlendExtrusion, 1.0f, 0.75f);
    // For a blend the first value goes to word 11 and the second to word 6: 0.5 replaces 0.75 and
    // 2 replaces 1. The log keeps the old values in that typed order.
    ASSERT_EQ(Run("OPMODIFY,0,0.5,2"), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 11), 0.5f);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 2.0f);
    EXPECT_FLOAT_EQ(OperatorEditLog[0].OldValue[0], 0.75f);
    EXPECT_FLOAT_EQ(OperatorEditLog[0].OldValue[1], 1.0f);
    EXPECT_FLOAT_EQ(OperatorEditLog[0].OldValue[2], 3.0f);
    UndoModification();
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 11), 0.75f);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 1.0f);
}

TEST_F(ModifyTest, BlendWithDifferingStagesCannotBeModified)
{
    // Word 6 is 0 here and 1 in the blend accepted above; type, word 11 and the typed line are the
    // same, so the zero alone brings the refusal.
    SquareWithOperator(OperatorBlendExtrusion, 0.0f, 0.75f);
    const OperatorRecord before = Op(0);
    const std::string journal = Journal();
    EXPECT_EQ(Run("OPMODIFY,0,0.5,2"), 0);
    EXPECT_TRUE(Rec.Printed("varying step height or ratio cannot be modified"));
    EXPECT_EQ(std::memcmp(&before, &Op(0), sizeof before), 0);
    EXPECT_EQ(OperatorEditCount, 0);
    // The whole text is compared, so a refused line may not leave even a partial entry.
    EXPECT_EQ(Journal(), journal);
}

TEST_F(ModifyTest, OpdeleteNeverReportsADeletion)
{
    SquareWithOperator(OperatorBaseSection);
    const std::string journal = Journal();
    EXPECT_EQ(Run("OPDELETE,0"), 0);
    // Messages count operators from 1, commands from 0: operator 0 is printed as 1.
    EXPECT_TRUE(Rec.Printed("OPDELETE deletes no operator; operator 1 is unchanged."));
    EXPECT_EQ(Journal(), journal);

    ResetModelTables();
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    Rec.Prints.clear();
    // Typing the value already held returns 0 and logs nothing, so there is no empty step to undo.
    EXPECT_EQ(Run("OPDELETE,0,10"), 0); // same value: nothing changed
    EXPECT_EQ(OperatorEditCount, 0);
    EXPECT_EQ(Run("OPDELETE,0,15"), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 15.0f);
    EXPECT_TRUE(Rec.Printed("Operator 1 is modified; OPDELETE deletes no operator."));
    EXPECT_EQ(GetOperatorCount(), 1);
}

TEST_F(ModifyTest, KeymodifyMovesAPoint3DAndIsUndone)
{
    // There is no operator yet, so number 0 refers to nothing.
    EXPECT_EQ(Run("KEYMODIFY,0,1,2,3"), 0);
    EXPECT_TRUE(Rec.Shown(247));

    SquareWithOperator(OperatorPoint3D);
    ASSERT_EQ(Run("KEYMODIFY,0,1,2,3"), 1);
    // The position fills words 8, 9 and 10, so the typed 2 is found in word 9 and the 3 reaches
    // Point[2] through word 10.
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 9), 2.0f);
    EXPECT_FLOAT_EQ(SolidTable[0].Point[2], 3.0f);
    ASSERT_EQ(OperatorEditCount, 1);
    EXPECT_EQ(OperatorEditLog[0].Kind, EditKindPoint3D);
    ASSERT_EQ(UndoModification(), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 9), 0.0f);
    EXPECT_EQ(OperatorEditCount, 0);
    EXPECT_NE(Journal().find("KEYMODIFY,0,0,0,0,\n"), std::string::npos) << Journal();
}

TEST_F(ModifyTest, TypedSecmodifyMovesTheSectionPointAndPopsItsOwnView)
{
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    // The trailing blank belongs to the test: the last number must still be read as 0.
    ASSERT_EQ(Run("SECMODIFY,0,2,1.5,1.5,0 "), 1);
    EXPECT_FLOAT_EQ(SectionPoint(2).X, 1.5f);
    EXPECT_FLOAT_EQ(SectionPoint(2).Y, 1.5f);
    EXPECT_FLOAT_EQ(KeyPointTable[2].X, 1.5f); // regenerated from the section
    EXPECT_EQ(Rec.Pushes, 1);
    EXPECT_EQ(Rec.Pops, 1);
    EXPECT_TRUE(Rec.Printed("Key point 3:"));
    EXPECT_EQ(OperatorEditCount, 0); // a typed line is not logged

    // The square has points 0 to 3. The counts stay at 1, so the number is checked before the view
    // is pushed.
    EXPECT_EQ(Run("SECMODIFY,0,4,0,0,0"), 0); // no key point 4
    EXPECT_EQ(Rec.Pushes, 1);
    EXPECT_EQ(Rec.Pops, 1);
}

TEST_F(ModifyTest, SectionItemMovesPickedPointsWithBalancedViewsAndUndo)
{
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    Rec.Picks = {"Section"};
    // One pick, then the empty queue answers -1, which ends the picking loop.
    Rec.KeyPointPicks = {1};
    ui::AddScriptLine("answer TESTDLG_V3 OK 102=2 103=0 104=0");
    ASSERT_EQ(ModifyMenu(), 1);
    EXPECT_FLOAT_EQ(SectionPoint(1).X, 2.0f);
    // Whatever the path through the loop, pushes and pops must match, or the view stack would keep
    // a matrix after the command.
    EXPECT_EQ(Rec.Pushes, Rec.Pops);
    EXPECT_EQ(Rec.Pushes, 3);
    ASSERT_EQ(OperatorEditCount, 1);
    EXPECT_EQ(OperatorEditLog[0].Kind, EditKindSectionKeyPoint);
    EXPECT_EQ(OperatorEditLog[0].KeyPoint, 1);
    EXPECT_EQ(SolidCount, 1); // the model was regenerated after the loop

    Rec.Picks = {"Undo"};
    ASSERT_EQ(ModifyMenu(), 1);
    // Back to the square's corner (1, 0).
    EXPECT_FLOAT_EQ(SectionPoint(1).X, 1.0f);
    EXPECT_EQ(OperatorEditCount, 0);
    EXPECT_EQ(Rec.Pushes, Rec.Pops);

    // A cancelled position takes its log record back.
    Rec.Picks = {"Section"};
    Rec.KeyPointPicks = {1};
    ui::AddScriptLine("answer TESTDLG_V3 Cancel");
    EXPECT_EQ(ModifyMenu(), 0);
    // Nothing moved, so a leftover record would make the next undo act on a change that never
    // happened.
    EXPECT_EQ(OperatorEditCount, 0);
    EXPECT_EQ(Rec.Pushes, Rec.Pops);
    EXPECT_EQ(SolidCount, 1);
}

TEST_F(ModifyTest, SectionItemNeedsASolidAndNoMesh)
{
    // A section without an operator: nothing was regenerated, so there is no solid and the user is
    // sent to the sketch.
    TypeSquare();
    ASSERT_EQ(AddSection(), 1);
    Rec.Picks = {"Section"};
    EXPECT_EQ(ModifyMenu(), 0);
    ASSERT_EQ(Rec.Boxes.size(), 1u);
    EXPECT_EQ(Rec.Boxes[0].first, "Sketch Info");
    EXPECT_EQ(Rec.Boxes[0].second, "Please select Sketch in GEOMETRY to modify it");

    ResetModelTables();
    SquareWithOperator(OperatorProfileExtrusion, 10.0f);
    // Nodes alone count as a mesh, without elements. Each menu item has its own refusal: 107 for
    // the section, 108 for the operator.
    NodeCount = 4;
    Rec.Picks = {"Section"};
    EXPECT_EQ(ModifyMenu(), 0);
    EXPECT_TRUE(Rec.Shown(107));
    Rec.Picks = {"Operator"};
    EXPECT_EQ(ModifyMenu(), 0);
    EXPECT_TRUE(Rec.Shown(108));
    NodeCount = 0;
    // The same choice goes through once the nodes are gone, so the mesh was the reason for the
    // refusal.
    Rec.Picks = {"Operator"};
    Rec.KeyPointPicks = {0};
    ui::AddScriptLine("answer TESTDLG OK 1008=12");
    EXPECT_EQ(ModifyMenu(), 1);
    EXPECT_FLOAT_EQ(OperatorFloat(Op(0), 6), 12.0f);
    EXPECT_EQ(OperatorEditCount, 1);
}

// A half circle over the x axis: key points 0 (1, 0), 1 (-1, 0), 2 the middle (0, 1), 3 the
// centre (0, 0), after the arc's second end; and the diameter.
void HalfDisc()
{
    ASSERT_EQ(RunCommand("PT,0,1,0,0"), 1);
    ASSERT_EQ(RunCommand("PT,1,-1,0,0"), 1);
    ASSERT_EQ(RunCommand("PT,2,0,1,0"), 1);
    ASSERT_EQ(RunCommand("PT,3,0,0,0"), 1);
    // After the arc's number come centre 3, ends 0 and 1, middle 2, then the angle, the radius and
    // the normal.
    ASSERT_EQ(RunCommand("ARC,0,3,0,1,2,3.14159265,1,0,0,1"), 1);
    ASSERT_EQ(RunCommand("SEG,1,1,0"), 1);
    // PT writes NodeLinkNone, so the construction mark is set by hand, after the points and before
    // a caller records the section.
    KeyPointTable[3].NodeLink = NodeLinkConstruction;
}

TEST_F(ModifyTest, MovingAnArcMiddleRefitsTheArc)
{
    HalfDisc();
    ASSERT_EQ(AddSection(), 1);
    int changed = 0, refused = 0;
    const float to[3] = {0.0f, 2.0f, 0.0f};
    ASSERT_EQ(MoveSectionPoint(0, 2, to, &changed, &refused), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(refused, 0);
    const CurveRecord& arc = SectionCurvePool[HistoryBlock.SectionTable[0].FirstCurve];
    // The circle through (1, 0), (-1, 0) and (0, 2) has its centre at (0, c) with 1 + c*c = (2 -
    // c)*(2 - c), so c = 0.75 and the radius is 2 - 0.75 = 1.25.
    EXPECT_NEAR(SectionPoint(3).Y, 0.75f, 1e-5);
    EXPECT_NEAR(arc.Radius, 1.25f, 1e-5);
    // Counter-clockwise about +z from (1, 0) over the top to (-1, 0).
    EXPECT_NEAR(arc.Angle, 2.0 * M_PI - 2.0 * std::atan2(1.0, 0.75), 1e-4);
}

TEST_F(ModifyTest, ArcCentreAfterItsSecondEndCannotMove)
{
    HalfDisc();
    ASSERT_EQ(AddSection(), 1);
    OperatorRecord r{};
    r.Word[1] = OperatorProfileExtrusion;
    ASSERT_EQ(AddOperator(r), 1);
    const std::vector<KeyPointRecord> before(&SectionPoint(0), &SectionPoint(0) + 4);
    EXPECT_EQ(Run("SECMODIFY,0,3,0.5,0.5,0"), 0);
    EXPECT_TRUE(Rec.Shown(114));
    // Points are compared as whole records, so a move begun and then refused must be fully taken
    // back.
    EXPECT_EQ(std::memcmp(before.data(), &SectionPoint(0), 4 * sizeof(KeyPointRecord)), 0);
    EXPECT_EQ(Rec.Pushes, Rec.Pops);
}

TEST_F(ModifyTest, MovingTheCentreOfATwoArcCircleMovesTheWholeCircle)
{
    // Centre 0 first, then the ends 1 (1, 0) and 2 (-1, 0) and the middles 3 (0, 1), 4 (0, -1).
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,-1,0,0"), 1);
    ASSERT_EQ(Run("PT,3,0,1,0"), 1);
    ASSERT_EQ(Run("PT,4,0,-1,0"), 1);
    ASSERT_EQ(Run("ARC,0,0,1,2,3,3.14159265,1,0,0,1"), 1);
    // The ends are swapped against the first arc and the middle lies below, so both halves turn
    // counter-clockwise and together make one full turn.
    ASSERT_EQ(Run("ARC,1,0,2,1,4,3.14159265,1,0,0,1"), 1);
    ASSERT_EQ(AddSection(), 1);
    int changed = 0, refused = 0;
    const float to[3] = {2.0f, 3.0f, 0.0f};
    ASSERT_EQ(MoveSectionPoint(0, 0, to, &changed, &refused), 1);
    EXPECT_EQ(refused, 0);
    // The old positions plus (2, 3), the step of the centre: the middle (0, -1) goes to (2, 2).
    // Ends and middles of both arcs must move once, though the arcs share their ends.
    const float expected[5][2] = {{2, 3}, {3, 3}, {1, 3}, {2, 4}, {2, 2}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(SectionPoint(k).X, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(SectionPoint(k).Y, expected[k][1]) << k;
    }
}

} // namespace
} // namespace geomcmdtest
