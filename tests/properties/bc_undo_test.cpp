// Deleting every boundary condition and load, and undoing the last definition: the journalled
// command lines of the BC/Load items, what each removes and what it says.
#include "bc_fixture.h"

namespace bctest {
namespace {

class BcUndoTest : public BcTest {
  protected:
    void SetUp() override
    {
        BcTest::SetUp();
        RegisterBcUndoActions();
    }
};

TEST_F(BcUndoTest, UndoTakesTheLastDefinitionWithItsWholeArea)
{
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,1,1,250,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,2,1,250,0"), 1);
    ASSERT_EQ(BcLoadCount, 3);
    // The two forces were made over one picked area.
    BcLoadTable[1].AreaId = BcLoadTable[2].AreaId = 4;

    ASSERT_EQ(UndoBcLoads(), 1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_STREQ(MessageListLine(0), "2 Force at nodes in the area removed.");
    ASSERT_EQ(UndoBcLoads(), 1);
    EXPECT_EQ(BcLoadCount, 0);
    EXPECT_STREQ(MessageListLine(0), "Constraint at the node 1 has been removed");
    // Nothing left: refused, and no line is journalled.
    EXPECT_EQ(UndoBcLoads(), 0);
    EXPECT_EQ(RunCommand("BCUNDO,1"), 0);

    const auto lines = JournalLines();
    int undos = 0;
    for (const std::string& l : lines)
        if (l.rfind("BCUNDO", 0) == 0) ++undos;
    EXPECT_EQ(undos, 2);
    EXPECT_NE(Journal().find("BCUNDO,2,"), std::string::npos);
    EXPECT_NE(Journal().find("BCUNDO,1,"), std::string::npos);
}

TEST_F(BcUndoTest, UndoAndDeleteAllAreThePanelItems)
{
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,1,1,250,0"), 1);
    RegisterBuiltinActions();
    InvokeMenuAction("BC/Load", "Undo", 1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_STREQ(MessageListLine(0), "Force at the node 2 has been removed");
    InvokeMenuAction("BC/Load", "DeleteAll", 1);
    EXPECT_EQ(BcLoadCount, 0);
    EXPECT_STREQ(MessageListLine(0), "All boundary conditions and loads are deleted. Done");
    EXPECT_NE(Journal().find("DALLBC,"), std::string::npos);
    // The table is empty all through, not only counted down.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(BcLoadTable[i].Kind, 0);
}

} // namespace
} // namespace bctest
