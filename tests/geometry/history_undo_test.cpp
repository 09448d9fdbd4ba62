// Undo and redo of features, and the operator list's limit.
#include "history_support.h"

using namespace historytest;

namespace {

struct Counts {
    int Sections, Operators, Depth;
    bool operator==(const Counts&) const = default;
};

Counts Now()
{
    return {HistoryBlock.SectionCount, HistoryBlock.OperatorCount, UndoDepth};
}

std::ostream& operator<<(std::ostream& os, const Counts& c)
{
    return os << "(" << c.Sections << ", " << c.Operators << ", depth " << c.Depth << ")";
}

class UndoTest : public HistoryTest {
protected:
    // A sketch, its base operator and two more features: 3 sections, 3 operators.
    void BuildThree()
    {
        AddStep(OperatorBaseSection, 0, 10);
        AddStep(OperatorExtrusion, 20, 5);
        AddStep(OperatorExtrusion, 40, 2);
        ASSERT_EQ(Now(), (Counts{3, 3, 0}));
    }
};

TEST_F(UndoTest, UndoAndRedoMoveOnlyTheCounts)
{
    BuildThree();
    const std::string before(reinterpret_cast<const char*>(HistoryBlock.OperatorList),
                             sizeof HistoryBlock.OperatorList);
    struct Step {
        int (*Menu)();
        Counts After;
    } steps[] = {
        {UndoFeatureMenu, {2, 2, 1}}, {UndoFeatureMenu, {1, 1, 2}}, {UndoFeatureMenu, {1, 0, 3}},
        {RedoFeatureMenu, {1, 1, 2}}, {RedoFeatureMenu, {2, 2, 1}}, {RedoFeatureMenu, {3, 3, 0}},
    };
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(s.Menu(), 1) << "step " << i;
        EXPECT_EQ(Now(), s.After) << "step " << i;
        ++i;
    }
    // The records themselves never moved.
    EXPECT_EQ(std::memcmp(before.data(), HistoryBlock.OperatorList, before.size()), 0);
    EXPECT_EQ(Rec.FeatureModeClears, 1);
    EXPECT_EQ(std::count(Rec.Messages.begin(), Rec.Messages.end(), 102), 6);
    // Every issued line was journalled as the dispatcher would.
    EXPECT_NE(Rec.Journal.find("UNDOFEAT,\nUNDOFEAT,\nUNDOFEAT,\nREDOFEAT,\nREDOFEAT,\nREDOFEAT,\n"),
              std::string::npos);
    // After the full redo, regeneration replays all three operators again.
    Rec.Replays.clear();
    RegenerateGeometry();
    EXPECT_EQ(Rec.Replays.size(), 3u);
    EXPECT_EQ(SolidCount, 3);
}

TEST_F(UndoTest, UndoOfTheOnlyFeatureLeavesTheSketch)
{
    AddStep(OperatorBaseSection, 0, 10);
    ASSERT_EQ(Now(), (Counts{1, 1, 0}));
    Rec.Fits.clear();
    Rec.SurfaceNormal = [](int* s) {
        // The closure test makes the profile surface.
        SurfaceTable[0] = SurfaceRecord{};
        SurfaceTable[0].Kind = SurfaceKindPlane;
        SurfaceCount = 1;
        *s = 0;
        return 1;
    };
    ASSERT_EQ(UndoFeatureMenu(), 1);
    EXPECT_EQ(Now(), (Counts{1, 0, 1}));
    EXPECT_EQ(Rec.FeatureModeClears, 1);
    EXPECT_EQ(ModelStage, 3);
    EXPECT_EQ(SurfaceCount, 1);
    EXPECT_EQ(KeyPointCount, 4);
    ASSERT_EQ(Rec.Fits.size(), 1u);
    EXPECT_EQ(Rec.Fits[0], 0); // the sketch alone is fitted without the isometric turn
    ASSERT_EQ(RedoFeatureMenu(), 1);
    EXPECT_EQ(Now(), (Counts{1, 1, 0}));
}

TEST_F(UndoTest, RefusalsChangeNothing)
{
    // Nothing to undo, nothing undone.
    EXPECT_EQ(UndoFeatureMenu(), 0);
    EXPECT_EQ(UndoFeature(), 0);
    BuildThree();
    EXPECT_EQ(RedoFeatureMenu(), 0);
    EXPECT_EQ(RedoFeature(), 0);
    ASSERT_EQ(Rec.Prints.size(), 2u);
    EXPECT_EQ(Rec.Prints[0], "None of the operators exist");
    EXPECT_EQ(Rec.Prints[1], "None of the undoes exist");
    EXPECT_EQ(Now(), (Counts{3, 3, 0}));

    // A mesh: message 104, from the menu and from a typed line alike.
    NodeCount = 5;
    Rec.Messages.clear();
    EXPECT_EQ(UndoFeatureMenu(), 0);
    EXPECT_EQ(UndoFeature(), 0);
    EXPECT_EQ(Rec.Messages, (std::vector<int>{104, 104}));
    EXPECT_EQ(Now(), (Counts{3, 3, 0}));

    // FEMAP link mode: the notice, nothing else.
    NodeCount = 0;
    Rec.Femap = 1;
    EXPECT_EQ(UndoFeatureMenu(), 0);
    EXPECT_EQ(UndoFeature(), 0);
    EXPECT_EQ(RegenerateGeometry(), 0);
    EXPECT_EQ(Rec.Notices, 3);
    EXPECT_EQ(Now(), (Counts{3, 3, 0}));
    EXPECT_TRUE(Rec.Commands.empty());
}

TEST_F(UndoTest, AutomaticMeshIsDeletedSoTheUndoProceeds)
{
    BuildThree();
    NodeCount = 5;
    Rec.AutoMesh = 1;
    EXPECT_EQ(UndoFeatureMenu(), 1);
    EXPECT_GE(Rec.MeshDeletes, 1);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(Now(), (Counts{2, 2, 1}));
}

TEST_F(UndoTest, NewOperatorAfterUndoEndsTheRedo)
{
    BuildThree();
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(Now(), (Counts{1, 1, 2}));
    AddStep(OperatorExtrusion, 60, 3); // overwrites section 1 and operator 1
    EXPECT_EQ(Now(), (Counts{2, 2, 0}));
    EXPECT_EQ(RedoFeatureMenu(), 0);
    EXPECT_EQ(Now(), (Counts{2, 2, 0}));
    // A later run of undos takes its own base: two undos, two redos, same place.
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(UndoFeatureMenu(), 1);
    EXPECT_EQ(Now(), (Counts{1, 0, 2}));
    EXPECT_EQ(UndoBaseCount, 2);
    ASSERT_EQ(RedoFeatureMenu(), 1);
    ASSERT_EQ(RedoFeatureMenu(), 1);
    EXPECT_EQ(Now(), (Counts{2, 2, 0}));
}

TEST_F(UndoTest, TypedLinesKeepTheirOwnUndoBase)
{
    // The executors alone (as a replayed journal runs them) walk the same sequence as the menu.
    BuildThree();
    EXPECT_EQ(UndoFeature(), 1);
    EXPECT_EQ(UndoFeature(), 1);
    EXPECT_EQ(UndoFeature(), 1);
    EXPECT_EQ(Now(), (Counts{1, 0, 3}));
    EXPECT_EQ(UndoFeature(), 0); // nothing left to undo
    EXPECT_EQ(RedoFeature(), 1);
    EXPECT_EQ(Now(), (Counts{1, 1, 2}));
    EXPECT_EQ(RedoFeature(), 1);
    EXPECT_EQ(RedoFeature(), 1);
    EXPECT_EQ(Now(), (Counts{3, 3, 0}));
    EXPECT_EQ(RedoFeature(), 0);
}

TEST_F(UndoTest, FiveHundredthOperatorIsTheLast)
{
    for (int i = 0; i < OperatorCapacity - 1; ++i)
        ASSERT_EQ(AddOperator(Operator(OperatorExtrusion)), 1);
    EXPECT_TRUE(Rec.Messages.empty());
    EXPECT_TRUE(Rec.Boxes.empty());
    EXPECT_EQ(AddOperator(Operator(OperatorExtrusion)), 1);
    EXPECT_EQ(HistoryBlock.OperatorCount, 500);
    EXPECT_EQ(HistoryBlock.OperatorList[499].Word[0], 499);
    EXPECT_EQ(SolidCount, 500);
    EXPECT_EQ(Rec.Messages, (std::vector<int>{103}));
    ASSERT_EQ(Rec.Boxes.size(), 1u);
    EXPECT_EQ(Rec.Boxes[0].first, "The Limitation of Operator");
    EXPECT_EQ(Rec.Boxes[0].second, "This is the last operator, 500!");
    const std::string journal = Rec.Journal;
    EXPECT_EQ(AddOperator(Operator(OperatorExtrusion)), 0);
    EXPECT_EQ(HistoryBlock.OperatorCount, 500);
    EXPECT_EQ(Rec.Messages, (std::vector<int>{103, 103}));
    EXPECT_EQ(Rec.Journal, journal); // a refused operator writes no block
}

TEST_F(UndoTest, YzExchangeAndRotatingAxes)
{
    EXPECT_EQ(ExchangeYzAxis(), 0); // no key point
    EXPECT_EQ(DrawRotatingAxes(), 1);
    EXPECT_EQ(Rec.Lines, 1); // section 0 even when there is none
    BuildThree();
    Rec.Commands.clear();
    EXPECT_EQ(ExchangeYzAxis(), 1);
    EXPECT_EQ(Rec.Commands, (std::vector<std::string>{"YZEX"}));
    NodeCount = 1;
    EXPECT_EQ(ExchangeYzAxis(), 0);
    Rec.Lines = 0;
    DrawRotatingAxes();
    EXPECT_EQ(Rec.Lines, 3);
}

} // namespace
