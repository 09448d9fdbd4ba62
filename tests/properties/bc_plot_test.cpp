// Plotting, clearing and deleting boundary conditions and loads: which records each plot draws,
// what a clear leaves on the screen, the delete keywords and what they refuse, BCUNDO of an area,
// INIUNDO and the top/bottom choice.
#include <algorithm>
#include <filesystem>

#include "bc_fixture.h"
#include "shell/Dialogs.h"
#include "shell/ProjectFiles.h"

namespace bctest {
namespace {

// Checks plotting, clearing, deleting and undoing by looking at the record table, the messages and
// the journal instead of a screen. Records are written straight into the table, and the drawing
// service is replaced by a function that notes each index in Drawn, so a plot is judged by which
// records it asks for and in what order. Menu choices are read from Marked, which a test fills
// before calling a menu function. Both lists are globals that the fixture empties before each
// test, and a test empties Drawn again between steps to see one step alone.
std::vector<int> Drawn;
// Marks the record shown as well as noting it, because the tests of the clear commands read that
// flag afterwards.
int RecordDraw(int r)
{
    Drawn.push_back(r);
    BcLoadTable[r].Shown = 1;
    return 1;
}

// The choices of a kind menu, as the user marks them.
std::vector<std::string> Marked;
int ChooseDone(const char*) { return 1; }
// The menu title is ignored, so a marked label counts in whichever menu asks about it.
int IsMarked(const char*, const char* label)
{
    return std::find(Marked.begin(), Marked.end(), label) != Marked.end();
}

class BcPlotTest : public BcTest {
  protected:
    void SetUp() override
    {
        BcTest::SetUp();
        RegisterBcUndoActions();
        RegisterBcPlotActions();
        BcServices.DrawBcLoad = RecordDraw;
        BcServices.ChooseInMenu = ChooseDone;
        BcServices.IsMenuItemPicked = IsMarked;
        Drawn.clear();
        Marked.clear();
        BcPlotKind = 0;
        AreaIdCounter = 0;
        CurrentLoadCase = 1;
    }
    void TearDown() override
    {
        ResetBcServices();
        BcTest::TearDown();
    }
    // Appends a record without running a command, so nothing is checked or journalled, and returns
    // its index. OwnIndex must equal the position in the table, a rule that the deletes have to
    // keep when they move records. There is no bounds check, so callers add only a handful.
    static int Add(int kind, int type, int index, int loadCase = 1, int dir = 0)
    {
        BcLoadRecord& r = BcLoadTable[BcLoadCount];
        r = BcLoadRecord{};
        r.OwnIndex = BcLoadCount;
        r.Kind = static_cast<uint8_t>(kind);
        r.EntityType = static_cast<uint8_t>(type);
        r.EntityIndex = index;
        r.LoadCase = loadCase;
        r.DirectionCode = static_cast<uint8_t>(dir);
        return BcLoadCount++;
    }
    static std::vector<int> Kinds()
    {
        std::vector<int> k;
        for (int i = 0; i < BcLoadCount; ++i) k.push_back(BcLoadTable[i].Kind);
        return k;
    }
    // Looks through the whole list, since a command may print further messages after the one
    // wanted.
    static int Printed(const char* text)
    {
        for (int i = 0; i < MessageListCount(); ++i)
            if (std::strcmp(MessageListLine(i), text) == 0) return 1;
        return 0;
    }
    // rfind with position 0 matches only at the start of a line. The match is a prefix, so "DGRAV"
    // finds that line with or without operands.
    int Journalled(const char* prefix)
    {
        for (const std::string& l : JournalLines())
            if (l.rfind(prefix, 0) == 0) return 1;
        return 0;
    }
};

TEST_F(BcPlotTest, EachPlotDrawsItsKindsInTableOrder)
{
    Add(BcKindConstraint, BcEntityNode, 0);        // 0
    Add(BcKindPressure, BcEntityCurve, 1);         // 1
    Add(BcKindForce, BcEntityNode, 2);             // 2
    Add(BcKindMultipleConstraint, BcEntityNode, 3); // 3
    Add(BcKindRadiation, BcEntityCurve, 0);        // 4
    Add(BcKindRecharge, BcEntityCurve, 1);         // 5
    Add(BcKindCurrent, BcEntityCurve, 2);          // 6
    Add(BcKindDynamicDisplacement, BcEntityNode, 4); // 7
    Add(BcKindVaryingPressure, BcEntityCurve, 3);  // 8
    // Kind 99 asks for each kind the plot covers. With the nine records above, the structural plot
    // takes the pressure, force and varying pressure at 1, 2 and 8 and leaves constraints,
    // thermal, seepage, electric and dynamic records to the other plots. A kind that is absent,
    // such as 9, draws nothing but still succeeds.
    struct Case {
        int (*Plot)(int, int);
        int Kind;
        std::vector<int> Records;
    } cases[] = {
        {PlotStructuralLoads, 99, {1, 2, 8}}, {PlotStructuralLoads, 5, {1}},
        {PlotStructuralLoads, 9, {}},         {PlotThermalBcs, 99, {4}},
        {PlotSeepageBcs, 99, {5}},            {PlotElectricBcs, 21, {6}},
        {PlotConstraintKinds, 99, {0, 3}},    {PlotConstraintKinds, 2, {3}},
        {PlotDynamicKind, 39, {7}},           {PlotDynamicKind, 1, {}},
    };
    for (const Case& c : cases) {
        Drawn.clear();
        EXPECT_EQ(c.Plot(0, c.Kind), 1);
        EXPECT_EQ(Drawn, c.Records) << "kind " << c.Kind;
        // The kind is remembered even when nothing was drawn; the menus fall back on it when no
        // item is marked.
        EXPECT_EQ(BcPlotKind, c.Kind);
    }
}

TEST_F(BcPlotTest, TheLastMarkedKindOfThePlotMenuWins)
{
    Add(BcKindForce, BcEntityNode, 0);
    Add(BcKindPressure, BcEntityCurve, 1);
    Marked = {"Force", "Pressure"};
    LoadSymbolSize = 36.0f;
    ASSERT_EQ(PlotStructuralLoadsMenu(nullptr), 1);
    // Both labels are marked, but only one kind can be stored, and Pressure, kind 5, replaces
    // Force. The force at index 0 is therefore not drawn.
    EXPECT_EQ(Drawn, std::vector<int>{1});
    EXPECT_EQ(BcPlotKind, 5);
    EXPECT_FLOAT_EQ(LoadSymbolSize, 18.0f);
    // Nothing marked in the thermal menu: the previous kind is plotted again (nothing thermal).
    Drawn.clear();
    Marked.clear();
    ASSERT_EQ(PlotThermalBcsMenu(nullptr), 1);
    EXPECT_TRUE(Drawn.empty());
    EXPECT_EQ(BcPlotKind, 5);
    // Quit of the menu draws nothing.
    BcServices.ChooseInMenu = [](const char*) { return 0; };
    EXPECT_EQ(PlotStructuralLoadsMenu(nullptr), 0);
    EXPECT_TRUE(Drawn.empty());
}

TEST_F(BcPlotTest, ClearingConstraintsLeavesTheForcesShown)
{
    Add(BcKindConstraint, BcEntityNode, 0);
    Add(BcKindForce, BcEntityNode, 1);
    Add(BcKindConstraint, BcEntityNode, 2);
    // Kind 1 is the constraints and kind 4 the forces. Plotting one after the other leaves all
    // three records shown, the state that the clear starts from.
    PlotConstraintKinds(0, 1);
    PlotStructuralLoads(0, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BcLoadTable[i].Shown, 1);
    Drawn.clear();
    ASSERT_EQ(RunCommand("CNSTCLR"), 1);
    EXPECT_EQ(BcLoadTable[0].Shown, 0);
    EXPECT_EQ(BcLoadTable[2].Shown, 0);
    EXPECT_EQ(Drawn, std::vector<int>{1});   // the forces drawn again
    Drawn.clear();
    ASSERT_EQ(RedrawBcLoads(), 1);
    EXPECT_EQ(Drawn, std::vector<int>{1});
    // LOADCLR takes the forces off too; the redraw then shows nothing.
    ASSERT_EQ(RunCommand("LOADCLR"), 1);
    Drawn.clear();
    RedrawBcLoads();
    EXPECT_TRUE(Drawn.empty());
    EXPECT_EQ(BcLoadCount, 3);   // clearing deletes nothing
}

TEST_F(BcPlotTest, RemovingARecordMovesTheLastIntoItsPlace)
{
    // The nodes are 10 to 14. Removing index 2 puts the last record, node 14, in its place with
    // OwnIndex changed to 2, while node 13 stays at 3. This avoids shifting the table but changes
    // the order, so indexes held from before a removal may be stale.
    for (int i = 0; i < 5; ++i) Add(BcKindForce, BcEntityNode, 10 + i);
    RemoveBcRecordAndRedraw(2);
    ASSERT_EQ(BcLoadCount, 4);
    EXPECT_EQ(BcLoadTable[2].EntityIndex, 14);
    EXPECT_EQ(BcLoadTable[2].OwnIndex, 2);
    EXPECT_EQ(BcLoadTable[3].EntityIndex, 13);
    FreeBcRecords();
    Add(BcKindForce, BcEntityNode, 3);
    // Here the removed record is also the last, so there is nothing to move.
    RemoveBcRecord(0);
    EXPECT_EQ(BcLoadCount, 0);
}

TEST_F(BcPlotTest, DeleteLoadCaseKeepsTheOrderOfWhatStays)
{
    Add(BcKindForce, BcEntityNode, 0, 3);
    Add(BcKindForce, BcEntityNode, 1, 1);
    Add(BcKindForce, BcEntityNode, 2, 3);
    // The records at 2 and 3 both go. A scan that steps on after closing the gap would pass over
    // the second of two such neighbours.
    Add(BcKindForce, BcEntityNode, 3, 3);
    ASSERT_EQ(RunCommand("DLCASE,3"), 1);
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].EntityIndex, 1);
    EXPECT_EQ(BcLoadTable[0].OwnIndex, 0);

    // Mixed kinds: varying pressure, centrifugal and dynamic loads of the case stay, in order.
    FreeBcRecords();
    Add(BcKindGravity, BcEntityWholePart, 0, 2);
    Add(BcKindConstraint, BcEntityNode, 5, 2);
    Add(BcKindVaryingPressure, BcEntityCurve, 1, 2);
    Add(BcKindPressure, BcEntityCurve, 1, 2);
    Add(BcKindCentrifugal, BcEntityWholePart, 0, 2);
    Add(BcKindStructuralTemperature, BcEntityNode, 1, 2);
    Add(BcKindDynamicDisplacement, BcEntityNode, 7, 2);
    ASSERT_EQ(RunCommand("DLCASE,2"), 1);
    // Gravity, pressure and structural temperature are removed. What stays is the constraint (1),
    // varying pressure (23), centrifugal (8) and dynamic (39), in the order they were added; the
    // loop below checks that each was renumbered.
    EXPECT_EQ(Kinds(), (std::vector<int>{1, 23, 8, 39}));
    for (int i = 0; i < BcLoadCount; ++i) EXPECT_EQ(BcLoadTable[i].OwnIndex, i);
    EXPECT_EQ(RunCommand("DLCASE,52"), 0);   // outside 0 to 51
}

TEST_F(BcPlotTest, DynamicGravityAndCentrifugalDeletes)
{
    Add(BcKindForce, BcEntityNode, 0);
    Add(BcKindDynamicDisplacement, BcEntityNode, 1);
    Add(BcKindGravity, BcEntityWholePart, 0);
    Add(BcKindDynamicDisplacement, BcEntityNode, 2);
    // Two dynamic records end the table, so a delete that filled a gap with the last record could
    // bring in another one that must go too.
    Add(BcKindDynamicDisplacement, BcEntityNode, 3);
    ASSERT_EQ(RunCommand("DDYNA"), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{4, 7}));
    ASSERT_EQ(RunCommand("DGRAV"), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{4}));
    ResetMessageList();
    ASSERT_EQ(RunCommand("DCENT"), 1);   // nothing to remove: the message, the line journalled
    EXPECT_TRUE(Printed("The centrifugal load is not deleted."));
    EXPECT_TRUE(Journalled("DCENT"));
}

TEST_F(BcPlotTest, DeleteKeywordsCheckTheirOperands)
{
    // The two forces differ only in load case, so a delete that ignored the case could take the
    // wrong one. All the records here sit at nodes below the model's 20.
    Add(BcKindForce, BcEntityNode, 4, 1, 2);
    Add(BcKindForce, BcEntityNode, 4, 2, 2);   // another load case
    Add(BcKindConstraint, BcEntityNode, 6, 1, 7);
    Add(BcKindThermalTemperature, BcEntityNode, 8);
    const std::string before = TableBytes();
    // Each line breaks one operand rule and must leave the table bytes untouched. Node 50 passes
    // the limit of 100 but not the count of 20 nodes actually present.
    struct Refused {
        const char* Line;
    } refused[] = {
        {"DFORCE,6,101,2"},  // above MaxNodes
        {"DFORCE,6,50,2"},   // below MaxNodes but no such node
        {"DFORCE,7,4,2"},    // no table of entity type 7
        {"DDISP,6,6,0"},     // direction below 1
        {"DPRESS,4,2001,0"}, // index above 2000
        {"MDDISP,6,6,7,0"},  // set below 1
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(RunCommand(r.Line), 0) << r.Line;
        EXPECT_EQ(TableBytes(), before) << r.Line;
    }
    // None of the refused lines may reach the journal, where replaying it would repeat them.
    for (const std::string& l : JournalLines()) EXPECT_EQ(l.rfind("D", 0), std::string::npos) << l;

    // Found: the record of the current load case with that direction goes.
    ASSERT_EQ(RunCommand("DFORCE,6,4,2"), 1);
    ASSERT_EQ(BcLoadCount, 3);
    EXPECT_EQ(BcLoadTable[0].Kind, BcKindThermalTemperature);   // the last moved in
    EXPECT_EQ(BcLoadTable[1].LoadCase, 2);
    ResetMessageList();
    // A delete with valid operands that finds nothing returns 1 with a message; only bad operands
    // return 0.
    ASSERT_EQ(RunCommand("DFORCE,6,4,2"), 1);   // the case-2 force is not found in case 1
    EXPECT_TRUE(Printed("The force is not deleted."));
    EXPECT_EQ(BcLoadCount, 3);

    // A prescribed temperature missing at a node: message 20, still a journalled line.
    ResetMessageList();
    EXPECT_EQ(RunCommand("DPTEMP,6,3"), 1);
    EXPECT_TRUE(Printed("It doesn't exist"));
    EXPECT_TRUE(Journalled("DPTEMP,6,3"));
    EXPECT_EQ(RunCommand("DPTEMP,6,8"), 1);
    // Before this delete the order was temperature, case-2 force, constraint. Removing slot 0
    // moves the constraint there, giving kinds 1 and 4; deleting the constraint then leaves the
    // force alone.
    EXPECT_EQ(Kinds(), (std::vector<int>{1, 4}));   // the constraint moved into slot 0
    EXPECT_EQ(RunCommand("DDISP,6,6,7"), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{4}));
}

TEST_F(BcPlotTest, UndoOfAnAreaTakesItsRecordsTogether)
{
    Add(BcKindForce, BcEntityNode, 0);
    // Equal area numbers tie the three constraints together, and the counter is set to the same
    // number as the latest area used.
    for (int i = 0; i < 3; ++i) BcLoadTable[Add(BcKindConstraint, BcEntityNode, 1 + i)].AreaId = 7;
    AreaIdCounter = 7;
    ResetMessageList();
    ASSERT_EQ(UndoBcLoads(), 1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_EQ(AreaIdCounter, 6);
    EXPECT_TRUE(Printed("3 Constraints at the nodes in the area removed."));
    // The journal gets the number of records removed, not the single undo, so the line stands for
    // all three.
    EXPECT_TRUE(Journalled("BCUNDO,3"));

    // More than the table holds: refused, nothing removed, nothing journalled.
    EXPECT_EQ(RunCommand("BCUNDO,2"), 0);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_FALSE(Journalled("BCUNDO,2"));
    // A kind without a name in the list says what went.
    Add(BcKindDynamicDisplacement, BcEntityNode, 11);
    ResetMessageList();
    ASSERT_EQ(RunCommand("BCUNDO,1"), 1);
    EXPECT_TRUE(Printed("Dynamic load at the node 12 has been removed"));
    ResetMessageList();
    ASSERT_EQ(RunCommand("BCUNDO,1"), 1);
    EXPECT_TRUE(Printed("Force at the node 1 has been removed"));
    EXPECT_EQ(BcLoadCount, 0);
    EXPECT_EQ(RunCommand("BCUNDO,1"), 0);
}

TEST_F(BcPlotTest, IniundoTakesTheLastInitialCondition)
{
    // With an empty table both the menu function and the keyword return 0, and neither is
    // journalled: the count at the end is 2, for the two undos that removed something.
    EXPECT_EQ(UndoInitialCondition(nullptr), 0);
    EXPECT_EQ(RunCommand("INIUNDO"), 0);
    for (int i = 0; i < 2; ++i) {
        InitialConditionRecord& r = InitialConditionTable[InitialConditionCount++];
        r = InitialConditionRecord{};
        r.Kind = InitialKindTemperature;
        r.EntityType = BcEntityNode;
        r.EntityIndex = i;
        r.Shown = 1;
    }
    ASSERT_EQ(UndoInitialCondition(nullptr), 1);
    EXPECT_EQ(InitialConditionCount, 1);
    ASSERT_EQ(UndoInitialCondition(nullptr), 1);
    EXPECT_EQ(InitialConditionCount, 0);
    int undos = 0;
    for (const std::string& l : JournalLines()) undos += l.rfind("INIUNDO", 0) == 0;
    EXPECT_EQ(undos, 2);
}

TEST_F(BcPlotTest, TopBottomAsksOnlyForAWholePartShellMesh)
{
    ElementGroupCount = 2;
    // The two groups are given different markers, 1 and 4, and each surface refers to the group of
    // its own index. Only the second case leads to a question.
    ElementGroupTable[0].CommandMarker = 1;
    ElementGroupTable[1].CommandMarker = 4;
    SurfaceTable[0].MeshSetting = 0;
    SurfaceTable[1].MeshSetting = 1;
    int side = -1;
    ui::ClearRecord();
    ASSERT_EQ(TopBottomDialog(0, &side), 1);
    EXPECT_EQ(side, 0);
    // No answer was queued, and the search confirms that no dialog was opened: the side is simply
    // 0.
    EXPECT_EQ(ui::FindRecord("TESTDLG_TOP_BOTTOM", 0), -1);

    ui::AddScriptLine("answer TESTDLG_TOP_BOTTOM OK 103=1");
    ASSERT_EQ(TopBottomDialog(1, &side), 1);
    // The results run against the control numbers: 103 gives 4 and 102 gives 5.
    EXPECT_EQ(side, 4);
    ui::AddScriptLine("answer TESTDLG_TOP_BOTTOM OK 102=1");
    ASSERT_EQ(TopBottomDialog(1, &side), 1);
    EXPECT_EQ(side, 5);
    ui::AddScriptLine("answer TESTDLG_TOP_BOTTOM Cancel");
    EXPECT_EQ(TopBottomDialog(1, &side), 0);
    EXPECT_EQ(CancelFlag, 0);
    // The group table is shared, so the count is put back for whatever runs next.
    ElementGroupCount = 0;
}


TEST_F(BcPlotTest, KindMenuRunsEveryMarkedDelete)
{
    Add(BcKindGravity, BcEntityWholePart, 0);
    Add(BcKindPressure, BcEntityCurve, 1);
    // Gravity applies to the whole part and is deleted without picking. Force would need a pick,
    // but the table has none, so the menu reports that and still ends with its success message.
    Marked = {"Gravity", "Force"};
    ResetMessageList();
    ASSERT_EQ(DeleteStructuralLoadsMenu(nullptr), 1);
    EXPECT_EQ(Kinds(), std::vector<int>{5});
    EXPECT_TRUE(Journalled("DGRAV"));
    // No force to pick: said, and nothing asked.
    EXPECT_TRUE(Printed("This type of BC/Load doesn't exist"));
    EXPECT_STREQ(MessageListLine(0), "Done. Success.");
    // Gravity again: none left, message 20, no line.
    ResetMessageList();
    Marked = {"Gravity", "Return"};
    ASSERT_EQ(DeleteStructuralLoadsMenu(nullptr), 1);
    EXPECT_TRUE(Printed("It doesn't exist"));
    // The count stays at 1 because the second run found no gravity and wrote no line.
    int lines = 0;
    for (const std::string& l : JournalLines()) lines += l.rfind("DGRAV", 0) == 0;
    EXPECT_EQ(lines, 1);
}

// The user's path: the kind items clicked in the "LBC PLOT" panel, then LOAD > Plot.
TEST_F(BcPlotTest, PanelClicksChooseWhatThePlotShows)
{
    // The menu file has to be in the program folder before StartProgram, which loads the menus
    // from it.
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(StartProgram(""), 1);
    ASSERT_EQ(MenusLoaded, 1);
    if (!BcStoreAllocated()) {
        ASSERT_EQ(AllocBcStore(), 1);
    }
    ResetBcServices();   // the program's own menu choice
    BcServices.DrawBcLoad = RecordDraw;
    FreeBcRecords();
    Add(BcKindForce, BcEntityNode, 0);
    Add(BcKindPressure, BcEntityCurve, 1);
    Add(BcKindConstraint, BcEntityNode, 2);
    ASSERT_EQ(ClickPanelItem("LBC PLOT", "Force"), 1);
    ASSERT_EQ(ClickPanelItem("LBC PLOT", "Pressure"), 1);
    ASSERT_EQ(ClickPanelItem("LBC PLOT", "Done"), 1);
    InvokeMenuAction("LOAD", "Plot", 1);
    EXPECT_EQ(Drawn, std::vector<int>{1});
    EXPECT_EQ(BcPlotKind, 5);
    // CONSTRAINT > Plot, then CONSTRAINT > Clear: the pressure stays shown.
    InvokeMenuAction("CONSTRAINT", "Plot", 1);
    EXPECT_EQ(BcLoadTable[2].Shown, 1);
    Drawn.clear();
    InvokeMenuAction("CONSTRAINT", "Clear", 1);
    EXPECT_EQ(BcLoadTable[2].Shown, 0);
    EXPECT_EQ(Drawn, std::vector<int>{1});
}

} // namespace
} // namespace bctest
