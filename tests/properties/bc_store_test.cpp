// The store itself: allocation, colours, bulk removal; the adders' overwrite keys and limits.
#include "bc_fixture.h"

namespace bctest {
namespace {

class BcStoreTest : public BcTest {};

bool AllZero(const void* p, std::size_t bytes)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i]) return false;
    return true;
}

BcLoadRecord& Append(uint8_t kind, uint8_t type, int32_t entity)
{
    BcLoadRecord& r = BcLoadTable[BcLoadCount];
    std::memset(&r, 0, sizeof r);
    r.OwnIndex = BcLoadCount++;
    r.Kind = kind;
    r.EntityType = type;
    r.EntityIndex = entity;
    return r;
}

TEST_F(BcStoreTest, AllocationGivesEmptyTablesAndTheColours)
{
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("TINITIAL,6,0,1"), 1);
    ASSERT_EQ(RunCommand("LCOORD 4,0,0,0,0,1,0,0,0,1,0"), 1);
    const int32_t allocations = BcStoreAllocationCount;
    ASSERT_EQ(AllocBcStore(), 1); // existing tables are emptied in place
    EXPECT_EQ(BcStoreAllocationCount, allocations);
    ASSERT_EQ(FreeBcStore(), 1);
    EXPECT_EQ(BcStoreAllocated(), 0);
    ASSERT_EQ(AllocBcStore(), 1);
    EXPECT_EQ(BcStoreAllocationCount, allocations + 6);
    EXPECT_EQ(TimeCurveCount + SpectrumCurveCount + BcLoadCount + LocalCoordinateCount
                  + InitialConditionCount,
              0);
    EXPECT_TRUE(AllZero(TimeCurveTable, sizeof(LoadCurveRecord) * TimeCurveCapacity));
    EXPECT_TRUE(AllZero(SpectrumCurveTable, sizeof(LoadCurveRecord) * SpectrumCurveCapacity));
    EXPECT_TRUE(AllZero(BcLoadTable, sizeof(BcLoadRecord) * BcLoadCapacity));
    EXPECT_TRUE(
        AllZero(LocalCoordinateTable, sizeof(LocalCoordinateRecord) * LocalCoordinateCapacity));
    EXPECT_TRUE(AllZero(PlotSelectionRecord, sizeof(PlotSelectionBlock)));
    EXPECT_TRUE(
        AllZero(InitialConditionTable, sizeof(InitialConditionRecord) * InitialConditionCapacity));
    EXPECT_EQ(BcLoadColourTable[1], 230);
    EXPECT_EQ(BcLoadColourTable[22], 251);
    EXPECT_EQ(BcLoadColourTable[23], 234);
    EXPECT_EQ(BcLoadColourTable[24], 253);
    EXPECT_EQ(BcLoadColourTable[39], 12);

    // A failed allocation stops at once; the tables allocated before it stay.
    FreeBcStore();
    BcStoreAllocFailAt = 2; // the BC/load table
    EXPECT_EQ(AllocBcStore(), 0);
    EXPECT_NE(TimeCurveTable, nullptr);
    EXPECT_NE(SpectrumCurveTable, nullptr);
    EXPECT_EQ(BcLoadTable, nullptr);
    EXPECT_EQ(InitialConditionTable, nullptr);
    EXPECT_EQ(AllocBcStore(), 1);
}

TEST_F(BcStoreTest, ClosingAProjectGivesAnEmptyStore)
{
    ASSERT_EQ(RunCommand("FORCE,6,0,1,5,0"), 1);
    ASSERT_EQ(CloseProjectReset(), 1);
    ASSERT_EQ(BcStoreAllocated(), 1);
    EXPECT_EQ(BcLoadCount, 0);
    EXPECT_TRUE(AllZero(BcLoadTable, sizeof(BcLoadRecord)));
}

TEST_F(BcStoreTest, FreeBcRecordsEmptiesButKeepsTheStorage)
{
    EXPECT_EQ(FreeBcRecords(), 0);
    EXPECT_EQ(BcLoadCount, 0);
    ASSERT_EQ(RunCommand("FORCE,6,0,1,5,0"), 1);
    EXPECT_EQ(FreeBcRecords(), 1);
    EXPECT_EQ(BcLoadCount, 0);
    ASSERT_EQ(RunCommand("FORCE,6,0,1,5,0"), 1);
    EXPECT_EQ(BcLoadCount, 1);
}

TEST_F(BcStoreTest, RemovingNodeRecordsFillsEachHoleWithTheLastRecord)
{
    // 0 node, 1 key point, 2 node, 3 node, 4 curve, 5 node, 6 surface
    Append(4, BcEntityNode, 1);
    Append(4, BcEntityKeyPoint, 0);
    Append(4, BcEntityNode, 2);
    Append(4, BcEntityNode, 3);
    Append(4, BcEntityCurve, 1);
    Append(4, BcEntityNode, 4);
    Append(4, BcEntitySurface, 2);
    ASSERT_EQ(RemoveNodeBcRecords(), 1);
    // Hole 0 takes the surface, hole 2 the curve (after the node at 5 left), hole 3 is the end.
    ASSERT_EQ(BcLoadCount, 3);
    EXPECT_EQ(BcLoadTable[0].EntityType, BcEntitySurface);
    EXPECT_EQ(BcLoadTable[1].EntityType, BcEntityKeyPoint);
    EXPECT_EQ(BcLoadTable[2].EntityType, BcEntityCurve);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BcLoadTable[i].OwnIndex, i);
    FreeBcRecords();
    EXPECT_EQ(RemoveNodeBcRecords(), 1); // empty table
}

TEST_F(BcStoreTest, MeshUndoRemovesTheRecordsOnTheStepsNodes)
{
    // The last mesh step began at node 10; the node count still holds its nodes (10 to 19).
    MeshStepCount = 2;
    uint8_t* log = reinterpret_cast<uint8_t*>(MeshStepLog);
    SetRecordWord(log, 3, 0);
    SetRecordWord(log + MeshStepRecordSize, 3, 10);
    Append(4, BcEntityNode, 12);
    Append(4, BcEntityNode, 13); // moved into the first hole and examined again
    Append(4, BcEntityNode, 9); // below the step: stays
    Append(1, BcEntityCurve, 15); // geometry: stays
    Append(4, BcEntityNode, 19);
    Append(4, BcEntityNode, 11);
    ASSERT_EQ(RemoveMeshPartBcRecords(), 1);
    // 12 goes, 11 and then 19 fill its hole and go, the curve fills it; 13 goes, 9 fills it.
    ASSERT_EQ(BcLoadCount, 2);
    EXPECT_EQ(BcLoadTable[0].EntityType, BcEntityCurve);
    EXPECT_EQ(BcLoadTable[1].EntityIndex, 9);
    MeshStepCount = 0;
    EXPECT_EQ(RemoveMeshPartBcRecords(), 1); // no step: nothing to remove
    EXPECT_EQ(BcLoadCount, 2);
}

TEST_F(BcStoreTest, RemoveBcRecordOutsideTheTableChangesNothing)
{
    Append(4, BcEntityNode, 1);
    Append(4, BcEntityNode, 2);
    EXPECT_EQ(RemoveBcRecord(5), 0);
    EXPECT_EQ(RemoveBcRecord(-1), 0);
    EXPECT_EQ(BcLoadCount, 2);
    RemoveBcRecord(1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].EntityIndex, 1);
}

TEST_F(BcStoreTest, DofCodeStringWritesBitZeroFirst)
{
    char s[7];
    DofCodeString(7, s);
    EXPECT_STREQ(s, "111000");
    DofCodeString(56, s);
    EXPECT_STREQ(s, "000111");
    DofCodeString(10, s);
    EXPECT_STREQ(s, "010100");
}

// ---------------------------------------------------------------------------------------------
// Overwrite keys

TEST_F(BcStoreTest, SameKeyOverwritesAnotherLoadCaseAdds)
{
    CurrentTimeCurve = 1;
    ASSERT_EQ(RunCommand("FORCE,6,5,1,10,0"), 1);
    CurrentTimeCurve = 4;
    ASSERT_EQ(RunCommand("FORCE,6,5,1,20,0"), 1);
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 20.0f);
    EXPECT_EQ(BcLoadTable[0].TimeCurve, 4);
    ASSERT_EQ(RunCommand("LCASE 2"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,5,1,30,0"), 1);
    ASSERT_EQ(BcLoadCount, 2);
    EXPECT_EQ(BcLoadTable[1].LoadCase, 2);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 20.0f);

    // A constraint keeps its first time curve, coordinate system and area id.
    CurrentTimeCurve = 1;
    CurrentCoordinateSystem = 3;
    ASSERT_EQ(RunCommand("CNST,6,2,7,0,4"), 1);
    CurrentTimeCurve = 2;
    CurrentCoordinateSystem = 0;
    ASSERT_EQ(RunCommand("CNST,6,2,7,0.5,0"), 1);
    ASSERT_EQ(BcLoadCount, 3);
    EXPECT_FLOAT_EQ(BcLoadTable[2].Value, 0.5f);
    EXPECT_EQ(BcLoadTable[2].TimeCurve, 1);
    EXPECT_EQ(BcLoadTable[2].CoordinateSystem, 3);
    EXPECT_EQ(BcLoadTable[2].AreaId, 4);
    ASSERT_EQ(RunCommand("CNST,6,2,56,0,0"), 1); // another mask: a second record
    ASSERT_EQ(BcLoadCount, 4);
    ASSERT_EQ(RunCommand("LCASE 7"), 1); // constraints are not per load case
    ASSERT_EQ(RunCommand("CNST,6,2,56,1,0"), 1);
    EXPECT_EQ(BcLoadCount, 4);
}

TEST_F(BcStoreTest, OverwriteKeysOfTheOtherKinds)
{
    DefineTimeCurves(6);
    ASSERT_EQ(RunCommand("GRAVITY,0,0,-9.8"), 1);
    ASSERT_EQ(RunCommand("GRAVITY,1,2,3"), 1);
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Values[0], 1.0f);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Values[2], 3.0f);

    // Pressures: another direction adds, the same direction with another flag overwrites.
    ASSERT_EQ(RunCommand("PRESS,2,1,0,0,5"), 1);
    ASSERT_EQ(RunCommand("PRESS,2,1,1,0,6"), 1);
    ASSERT_EQ(BcLoadCount, 3);
    ASSERT_EQ(RunCommand("PRESS,2,1,1,4,7"), 1);
    ASSERT_EQ(BcLoadCount, 3);
    EXPECT_FLOAT_EQ(BcLoadTable[2].Value, 7.0f);
    EXPECT_EQ(BcLoadTable[2].PressureTopBottom, 0);

    // Convection: the top/bottom flag is part of the key.
    ASSERT_EQ(RunCommand("CONVEC,4,0,20,5,0,0,0"), 1);
    ASSERT_EQ(RunCommand("CONVEC,4,0,25,6,0,0,1"), 1);
    ASSERT_EQ(BcLoadCount, 5);
    ASSERT_EQ(RunCommand("CONVEC,4,0,30,7,3,4,1"), 1);
    ASSERT_EQ(BcLoadCount, 5);
    EXPECT_FLOAT_EQ(BcLoadTable[4].Values[0], 30.0f);
    EXPECT_EQ(BcLoadTable[4].AmbientTimeCurve, 3);
    EXPECT_EQ(BcLoadTable[4].CoefficientTimeCurve, 4);

    // Multiple constraints always append.
    ASSERT_EQ(RunCommand("MCNST,6,1,7,2"), 1);
    ASSERT_EQ(RunCommand("MCNST,6,1,7,2"), 1);
    EXPECT_EQ(BcLoadCount, 7);

    // Structural and thermal temperatures are different kinds on the same node.
    ASSERT_EQ(RunCommand("TEMP,6,3,10"), 1);
    ASSERT_EQ(RunCommand("PTEMP,6,3,20"), 1);
    ASSERT_EQ(BcLoadCount, 9);
    EXPECT_EQ(BcLoadTable[7].Kind, BcKindStructuralTemperature);
    EXPECT_EQ(BcLoadTable[8].Kind, BcKindThermalTemperature);
}

// ---------------------------------------------------------------------------------------------
// Limits

TEST_F(BcStoreTest, FullTablesRefuseNewRecordsButAcceptChanges)
{
    for (int32_t i = 0; i < BcLoadCapacity; ++i) {
        BcLoadRecord& r = Append(BcKindForce, BcEntityNode, i % ModelNodes);
        r.LoadCase = CurrentLoadCase;
        r.DirectionCode = static_cast<uint8_t>(1 + i / ModelNodes);
    }
    ASSERT_EQ(BcLoadCount, 5000);
    EXPECT_EQ(AddForceRecord(6, 50, 1, 99.0), 5000 + 1);
    EXPECT_TRUE(BoxShown("NOTE: Limitation", "The BC/Load is over the limitation 5000."));
    ui::ClearRecord();
    // A typed line: the adder's box, then message 270; the line is still complete.
    EXPECT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    EXPECT_TRUE(BoxShown("NOTE: Limitation", "The BC/Load is over the limitation 5000."));
    EXPECT_STREQ(MessageListLine(0), "The number of loads exceeded the limitation");
    EXPECT_EQ(BcLoadCount, 5000);
    // The value of an existing record still changes.
    ASSERT_EQ(RunCommand("FORCE,6,3,1,42,0"), 1);
    EXPECT_FLOAT_EQ(BcLoadTable[3].Value, 42.0f);
    EXPECT_EQ(BcLoadCount, 5000);
    // The initial conditions have their own limit, whatever the BC/load count.
    ui::ClearRecord();
    FreeBcRecords();
    for (int32_t i = 0; i < InitialConditionCapacity; ++i)
        ASSERT_EQ(AddInitialTemperature(6, i, 1.0), i);
    EXPECT_EQ(AddInitialTemperature(6, 600, 1.0), 5000 + 1);
    EXPECT_TRUE(BoxShown("NOTE: Limitation", "The BC/Load is over the limitation 500."));
    EXPECT_EQ(AddInitialTemperature(6, 7, 5.0), 7); // overwriting still works
    EXPECT_EQ(InitialConditionCount, 500);
}

} // namespace
} // namespace bctest
