// Allocation, reset, the work arena and the list pool of the model tables.
#include "shell/Tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Compares byte by byte, so reserved fields and any padding must be zero too, not just the named
// members. A length of zero returns true without reading p.
bool AllZero(const void* p, std::size_t bytes)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Small capacities keep the tables cheap: arena 50 x 64 bytes, pool (100 + 50) x 12 bytes.
class TablesTest : public ::testing::Test {
protected:
    // Both capacities must be set before AllocNodeElementTables, which sizes the node, element,
    // arena and pool blocks from them. TableAllocFailAt at -1 turns the forced failure off, so a
    // value left by an earlier test cannot make set-up fail.
    void SetUp() override
    {
        TableAllocFailAt = -1;
        ASSERT_EQ(AllocModelTables(), 1);
        MaxNodes = 100;
        MaxElements = 50;
        ASSERT_EQ(AllocNodeElementTables(), 1);
    }
    // Runs after a failed assertion as well, so the next test finds nothing allocated. The globals
    // outlive the fixture object, which is why they are released here by hand.
    void TearDown() override
    {
        TableAllocFailAt = -1;
        FreeNodeElementTables();
        FreeModelTables();
    }
};

// Checks the live geometry tables together with their snapshot copies. An ASSERT that fails in
// here leaves this helper only; the calling test carries on.
void ExpectModelTablesEmpty()
{
    EXPECT_EQ(KeyPointCount, 0);
    EXPECT_EQ(CurveCount, 0);
    EXPECT_EQ(LoopCount, 0);
    EXPECT_EQ(SurfaceCount, 0);
    EXPECT_EQ(SolidCount, 0);
    EXPECT_EQ(FeatureCount, 0);
    EXPECT_EQ(VolumeCount, 0);
    EXPECT_EQ(MaterialCount, 0);
    EXPECT_EQ(GeomPropCount, 0);
    EXPECT_EQ(OperatorEditCount, 0);
    const GeometryTableSet& s = GeometrySnapshotTables;
    EXPECT_EQ(s.KeyPointCount + s.CurveCount + s.LoopCount + s.SurfaceCount + s.SolidCount
                  + s.FeatureCount + s.VolumeCount,
              0);
    // Walks the full capacity rather than CurveCount, so a stale record beyond the counted ones is
    // found as well.
    for (int i = 0; i < CurveCapacity; ++i) {
        for (const CurveRecord* t : {CurveTable, s.CurveTable}) {
            // An empty curve is not all zero: both group fields hold GroupNone. Zero there counts
            // as leftover data, which is why DirtyEverything writes 0 into a MaterialGroup and
            // expects it to be replaced.
            CurveRecord fresh{};
            fresh.MaterialGroup = fresh.PropertyGroup = GroupNone;
            ASSERT_EQ(std::memcmp(&t[i], &fresh, sizeof fresh), 0) << "curve " << i;
        }
    }
    for (int i = 0; i < SurfaceCapacity; ++i) {
        for (const SurfaceRecord* t : {SurfaceTable, s.SurfaceTable}) {
            SurfaceRecord fresh{};
            fresh.MaterialGroup = fresh.PropertyGroup = GroupNone;
            ASSERT_EQ(std::memcmp(&t[i], &fresh, sizeof fresh), 0) << "surface " << i;
        }
    }
    // Only the live volume table is compared with GroupNone here; the snapshot volumes follow a
    // different rule further down.
    for (int i = 0; i < VolumeCapacity; ++i) {
        VolumeRecord fresh{};
        fresh.MaterialGroup = GroupNone;
        ASSERT_EQ(std::memcmp(&VolumeTable[i], &fresh, sizeof fresh), 0) << "volume " << i;
    }
    EXPECT_TRUE(AllZero(KeyPointTable, sizeof(KeyPointRecord) * KeyPointCapacity));
    EXPECT_TRUE(AllZero(LoopTable, sizeof(LoopRecord) * LoopCapacity));
    EXPECT_TRUE(AllZero(SolidTable, sizeof(SolidRecord) * SolidCapacity));
    EXPECT_TRUE(AllZero(FeatureTable, sizeof(FeatureRecord) * FeatureCapacity));
    EXPECT_TRUE(AllZero(s.KeyPointTable, sizeof(KeyPointRecord) * KeyPointCapacity));
    EXPECT_TRUE(AllZero(s.LoopTable, sizeof(LoopRecord) * LoopCapacity));
    EXPECT_TRUE(AllZero(s.SolidTable, sizeof(SolidRecord) * SolidCapacity));
    EXPECT_TRUE(AllZero(s.FeatureTable, sizeof(FeatureRecord) * FeatureCapacity));
    // Snapshot volumes are empty when fully zero, MaterialGroup included, unlike the snapshot
    // curves and surfaces, which carry GroupNone. A shared clearing routine for live and snapshot
    // tables would have to keep this difference.
    EXPECT_TRUE(AllZero(s.VolumeTable, sizeof(VolumeRecord) * VolumeCapacity));
    // Materials, geometry properties and operator edits are sized by record-size constants, so
    // their extent is computed as record bytes times capacity.
    EXPECT_TRUE(AllZero(MaterialTable, MaterialRecordSize * MaterialCapacity));
    EXPECT_TRUE(AllZero(GeomPropTable, GeomPropRecordSize * GeomPropCapacity));
    EXPECT_TRUE(AllZero(OperatorEditLog, OperatorEditRecordSize * OperatorEditCapacity));
    EXPECT_TRUE(AllZero(&DeletedMarks, sizeof DeletedMarks));
}

// Uses MaxNodes and MaxElements as they stand at the call, so it may run only while the tables are
// allocated for those values. Changing a capacity without allocating again would make it read the
// wrong extent.
void ExpectMeshTablesEmpty()
{
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_EQ(ElementGroupCount, 0);
    EXPECT_EQ(MeshStepCount, 0);
    EXPECT_EQ(FaceListCount, 0);
    EXPECT_EQ(RestartPointCount, 0);
    EXPECT_EQ(ListPool.Used, 0);
    EXPECT_EQ(WorkArena.Top, 0);
    EXPECT_EQ(MeshErrorCode, 0);
    // The surplus slots past the nominal capacity belong to the table and must be cleared with the
    // rest.
    const int32_t nodeRoom = MaxNodes + NodeSurplus;
    const int32_t elementRoom = MaxElements + ElementSurplus;
    EXPECT_TRUE(AllZero(NodeTable, sizeof(NodeRecord) * nodeRoom));
    EXPECT_TRUE(AllZero(NodeFlagTable, sizeof(NodeFlagRecord) * nodeRoom));
    EXPECT_TRUE(AllZero(ElementTable, sizeof(ElementRecord) * elementRoom));
    EXPECT_TRUE(AllZero(ElementGroupTable, sizeof(ElementGroupRecord) * ElementGroupCapacity));
    EXPECT_TRUE(AllZero(MeshStepLog, MeshStepRecordSize * MeshStepCapacity));
    EXPECT_TRUE(AllZero(FaceList, sizeof(FaceListEntry) * elementRoom));
    EXPECT_TRUE(AllZero(FaceListOrder, sizeof(int32_t) * elementRoom));
    EXPECT_TRUE(AllZero(ContourLevels, sizeof(float) * ContourLevelCapacity));
    EXPECT_TRUE(AllZero(RestartPointTable, sizeof(RestartPointRecord) * RestartPointCapacity));
    // Covers the pool up to End and not just the used part, so resetting Used alone would not
    // pass. The arena is held to the same rule through Size.
    EXPECT_TRUE(AllZero(ListPool.Base, ListPool.End));
    EXPECT_TRUE(AllZero(WorkArena.Base, WorkArena.Size));
    // The backup curves and surfaces are empty when all zero, with no GroupNone in their group
    // fields, unlike the live tables.
    const MeshStateBackupSet& b = MeshStateBackupTables;
    EXPECT_TRUE(AllZero(b.KeyPointTable, sizeof(KeyPointRecord) * KeyPointCapacity));
    EXPECT_TRUE(AllZero(b.CurveTable, sizeof(CurveRecord) * CurveCapacity));
    EXPECT_TRUE(AllZero(b.SurfaceTable, sizeof(SurfaceRecord) * SurfaceCapacity));
}

// Leaves something in every table, count and pool, as a session would.
void DirtyEverything()
{
    // The counts are arbitrary and need not match the records written below. They only have to
    // differ from zero so that a count missed by the reset shows up.
    KeyPointCount = 5;
    CurveCount = 4;
    LoopCount = 3;
    SurfaceCount = 2;
    SolidCount = 2;
    FeatureCount = 1;
    VolumeCount = 1;
    MaterialCount = 2;
    GeomPropCount = 1;
    OperatorEditCount = 7;
    GeometrySnapshotTables.CurveCount = 9;
    GeometrySnapshotTables.VolumeCount = 1;
    KeyPointTable[1].X = 3.0f;
    CurveTable[0].MaterialGroup = 0;
    // Lies far beyond the four curves counted above, so a reset that cleared just the counted
    // records would leave it behind. The high indexes in the other tables serve the same end.
    CurveTable[1999].Type = CurveTypeArc;
    LoopTable[999].Direction = 1;
    SurfaceTable[0].Status = SurfaceStatusMeshedBit;
    SolidTable[3].Kind = SolidKindBaseSection;
    FeatureTable[0].Volume = 4;
    VolumeTable[199].MaterialGroup = 5;
    GeometrySnapshotTables.SurfaceTable[10].PropertyGroup = 2;
    GeometrySnapshotTables.VolumeTable[0].Kind = VolumeKindRevolved;
    // With records of 5424 bytes, offset 5423 is the last byte of record 98, at byte 536975 of the
    // table. A clear that stops one byte short of that record's end is caught.
    reinterpret_cast<uint8_t*>(MaterialTable)[MaterialRecordSize * 98 + 5423] = 1;
    reinterpret_cast<uint8_t*>(GeomPropTable)[17] = 1;
    reinterpret_cast<uint8_t*>(OperatorEditLog)[100] = 1;
    DeletedMarks.Curves[3] = DeletedMark;
    DeletedMarks.Surfaces[999] = DeletedMark;

    NodeCount = 20;
    ElementCount = 10;
    ElementGroupCount = 2;
    MeshStepCount = 1;
    FaceListCount = 3;
    RestartPointCount = 1;
    // The very last surplus slot, which a clear based on MaxNodes alone would miss.
    NodeTable[MaxNodes + NodeSurplus - 1].Z = 1.0f;
    NodeFlagTable[0].Deleted = 1;
    ElementTable[MaxElements + ElementSurplus - 1].InUse = 1;
    ElementGroupTable[2999].ElementKind = 2;
    reinterpret_cast<uint8_t*>(MeshStepLog)[0] = 2;
    FaceList[0].Face = 3;
    FaceListOrder[1] = 1;
    ContourLevels[ContourLevelCapacity - 1] = 0.5f;
    RestartPointTable[98].EndLevel = 1.0f;
    MeshStateBackupTables.CurveTable[5].NodeCount = 3;
    int32_t at = 0;
    // On an empty pool the four words start at offset 0 and end at 16, so index 3 is the last
    // reserved word. A failed ASSERT returns from this helper only.
    ASSERT_EQ(ReserveListPoolWords(&at, 4), 1);
    ListPoolWords(at)[3] = 42;
    // From a top of 0 the two words start at byte 4, and the top moves to 12. Index 1 therefore
    // writes bytes 8 to 11.
    ASSERT_EQ(ReserveArenaWords(&at, 2), 1);
    WorkArenaWords(at)[1] = 42;
    // Comes last because the arena and pool calls above can set the code themselves. Any nonzero
    // value would do, since the emptiness check expects 0.
    MeshErrorCode = 903;
}

TEST_F(TablesTest, StartUpLeavesEveryTableEmpty)
{
    ExpectModelTablesEmpty();
    ExpectMeshTablesEmpty();
    // For the fixture's capacities this is 150 entries of 12 bytes, or 1800 bytes; the arena below
    // is 50 times 64, or 3200.
    EXPECT_EQ(ListPool.End, (100 + 50) * ListPoolBytesPerEntry);
    EXPECT_EQ(WorkArena.Size, 50 * ArenaBytesPerElement);
    // Both surpluses must be positive, because other tests write to the slot at capacity plus
    // surplus minus one and count on it lying past the nominal range.
    EXPECT_GT(NodeSurplus, 0);
    EXPECT_GT(ElementSurplus, 0);
    // The contour level array has a fixed capacity of its own, so it must be at least as long as
    // the node and element tables with their surplus.
    EXPECT_GE(ContourLevelCapacity, MaxNodes + NodeSurplus);
    EXPECT_GE(ContourLevelCapacity, MaxElements + ElementSurplus);
}

// New and Close Project empty the tables in place, however often they run.
TEST_F(TablesTest, ResetEmptiesEverythingWithoutAllocating)
{
    // Taken after set-up has allocated everything. The count and the three addresses together show
    // that later calls reuse the same blocks.
    const int32_t allocations = TableAllocationCount;
    KeyPointRecord* keyPoints = KeyPointTable;
    NodeRecord* nodes = NodeTable;
    uint8_t* pool = ListPool.Base;
    // Calling the Alloc functions on live tables with unchanged capacities acts as a reset.
    // Several rounds show that the outcome does not depend on which call came before.
    for (int round = 0; round < 3; ++round) {
        DirtyEverything();
        ASSERT_EQ(AllocModelTables(), 1);
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ExpectModelTablesEmpty();
        ExpectMeshTablesEmpty();
    }
    EXPECT_EQ(TableAllocationCount, allocations);
    EXPECT_EQ(KeyPointTable, keyPoints);
    EXPECT_EQ(NodeTable, nodes);
    EXPECT_EQ(ListPool.Base, pool);

    // The explicit Reset functions must reach the same empty state as the Alloc calls above, again
    // without a new allocation.
    DirtyEverything();
    EXPECT_EQ(ResetModelTables(), 1);
    EXPECT_EQ(ResetNodeElementTables(), 1);
    ExpectModelTablesEmpty();
    ExpectMeshTablesEmpty();
    EXPECT_EQ(TableAllocationCount, allocations);
}

// Freeing and allocating again (the exit path, or a caller that still frees) also ends empty
// and allocates the same number of tables each time.
TEST_F(TablesTest, FreeThenAllocateGivesTheSameEmptyTables)
{
    // Taken before the first free, so the difference computed below covers one complete free and
    // allocate cycle.
    int32_t before = TableAllocationCount;
    DirtyEverything();
    ASSERT_EQ(FreeModelTables(), 1);
    ASSERT_EQ(FreeNodeElementTables(), 1);
    EXPECT_EQ(ModelTablesAllocated(), 0);
    EXPECT_EQ(NodeElementTablesAllocated(), 0);
    // Freeing also clears counts and extents, so code that looks at NodeCount or ListPool.End
    // afterwards sees nothing to use instead of sizes of released memory.
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ListPool.Used, 0);
    EXPECT_EQ(ListPool.End, 0);
    EXPECT_EQ(WorkArena.Size, 0);
    // With no tables allocated a reset has nothing to clear, so it reports 0 and does not allocate
    // on its own.
    EXPECT_EQ(ResetModelTables(), 0);
    EXPECT_EQ(ResetNodeElementTables(), 0);
    ASSERT_EQ(AllocModelTables(), 1);
    ASSERT_EQ(AllocNodeElementTables(), 1);
    const int32_t perCycle = TableAllocationCount - before;
    ExpectModelTablesEmpty();
    ExpectMeshTablesEmpty();
    // Later cycles must cost exactly as many allocations as the first. A difference would mean
    // that a table was skipped on freeing or allocated twice.
    for (int round = 0; round < 2; ++round) {
        before = TableAllocationCount;
        FreeModelTables();
        FreeNodeElementTables();
        ASSERT_EQ(AllocModelTables(), 1);
        ASSERT_EQ(AllocNodeElementTables(), 1);
        EXPECT_EQ(TableAllocationCount - before, perCycle);
    }
}

TEST_F(TablesTest, CapacityChangeReallocatesWithNewSizes)
{
    // The changed capacities are what make AllocNodeElementTables replace its blocks; with
    // unchanged ones it empties them in place. The new pool takes 500 times 12, or 6000 bytes, and
    // the arena 200 times 64, or 12800.
    MaxNodes = 300;
    MaxElements = 200;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    EXPECT_EQ(ListPool.End, (300 + 200) * ListPoolBytesPerEntry);
    EXPECT_EQ(WorkArena.Size, 200 * ArenaBytesPerElement);
    // The surplus room is real storage: the last slot of each table can be written.
    NodeTable[MaxNodes + NodeSurplus - 1].X = 1.0f;
    NodeFlagTable[MaxNodes + NodeSurplus - 1].Deactivated = 1;
    ElementTable[MaxElements + ElementSurplus - 1].NodeCount = 4;
    FaceList[MaxElements + ElementSurplus - 1].Face = 1;
    FaceListOrder[MaxElements + ElementSurplus - 1] = 7;
    ContourLevels[ContourLevelCapacity - 1] = 1.0f;
    // Same capacities as the call before, so this one resets in place and must also wipe the
    // values just written to the last slots.
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ExpectMeshTablesEmpty();

    // Capacities out of bounds are brought into range rather than overflowing the sizes.
    MaxNodes = -3;
    // The allocator writes the corrected values back to the globals, so both read 0 afterwards and
    // later size calculations use what was really allocated.
    MaxElements = -1;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    EXPECT_EQ(MaxNodes, 0);
    EXPECT_EQ(MaxElements, 0);
    EXPECT_EQ(WorkArena.Size, 0);
    int32_t at = 0;
    // Even zero words need a start position below Size. From top 0 the start is 4, which is not
    // below 0, so the code is 401 for the start and not 402 for the length.
    EXPECT_EQ(ReserveArenaWords(&at, 0), 0);
    EXPECT_EQ(MeshErrorCode, 401);
    // The pool would start and end at 0 with End also 0. A reservation must end strictly below
    // End, so even an empty one is refused.
    EXPECT_EQ(ReserveListPoolWords(&at, 0), 0);
    EXPECT_EQ(MeshErrorCode, 405);
}

// Settings from 1 to 9000000 are taken as they are. Anything outside falls back to the default
// rather than to the nearest bound, so 9000001 does not become 9000000.
TEST(TablesStartup, CapacityFromTheNodeSetting)
{
    const struct {
        int32_t setting, capacity;
    } cases[] = {
        {0, DefaultNodeCapacity},     {-5, DefaultNodeCapacity}, {1, 1},
        {25000, 25000},               {9000000, 9000000},        {9000001, DefaultNodeCapacity},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapacityFromNodeSetting(c.setting), c.capacity) << c.setting;
}

TEST(TablesStartup, StartupAllocateSetsBothCapacities)
{
    // Values that StartupAllocate must overwrite, so the checks below cannot pass on capacities
    // that were there before.
    MaxNodes = MaxElements = 7;
    ASSERT_EQ(StartupAllocate(), 1);
    EXPECT_EQ(MaxNodes, DefaultNodeCapacity);
    EXPECT_EQ(MaxElements, DefaultNodeCapacity);
    EXPECT_EQ(NodeElementTablesAllocated(), 1);
    EXPECT_EQ(WorkArena.Size, DefaultNodeCapacity * ArenaBytesPerElement);
    // The pool counts nodes and elements together. Both capacities equal the default here, hence
    // the factor of two.
    EXPECT_EQ(ListPool.End, 2 * DefaultNodeCapacity * ListPoolBytesPerEntry);
    // This test has no fixture to clean up after it, and blocks of the default size would
    // otherwise stay allocated for the tests that follow.
    FreeNodeElementTables();
}

// Whichever allocation fails, nothing of that set is left allocated (and nothing leaks), and
// a later allocation works.
TEST(TablesStartup, FailedAllocationLeavesNothingHalfMade)
{
    // Nothing may be allocated at this point. If tables for these capacities already existed, the
    // call would empty them in place and there would be no allocation to fail.
    MaxNodes = 40;
    MaxElements = 30;
    // Each round makes a different allocation fail. The pointers and sizes checked are spread over
    // the set, so blocks obtained before the failure must have been released and their fields
    // cleared again.
    for (int k = 0; k < 14; ++k) {
        TableAllocFailAt = k;
        EXPECT_EQ(AllocNodeElementTables(), 0) << k;
        EXPECT_EQ(NodeElementTablesAllocated(), 0) << k;
        EXPECT_EQ(MeshStateBackupTables.KeyPointTable, nullptr) << k;
        EXPECT_EQ(ListPool.Base, nullptr) << k;
        EXPECT_EQ(WorkArena.Base, nullptr) << k;
        EXPECT_EQ(WorkArena.Size, 0) << k;
        EXPECT_EQ(ListPool.End, 0) << k;
    }
    // The forced failure stays on until it is cleared, so this must come before the allocation
    // that is meant to succeed.
    TableAllocFailAt = -1;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ExpectMeshTablesEmpty();
    FreeNodeElementTables();

    // The model tables get the same treatment. The geometry snapshot belongs to this set, so its
    // pointers must be null as well after a failure.
    for (int k = 0; k < 17; ++k) {
        TableAllocFailAt = k;
        EXPECT_EQ(AllocModelTables(), 0) << k;
        EXPECT_EQ(ModelTablesAllocated(), 0) << k;
        EXPECT_EQ(CurveTable, nullptr) << k;
        EXPECT_EQ(GeometrySnapshotTables.VolumeTable, nullptr) << k;
    }
    TableAllocFailAt = -1;
    ASSERT_EQ(AllocModelTables(), 1);
    ExpectModelTablesEmpty();
    FreeModelTables();
}

// ---------------------------------------------------------------------------------------------
// Work arena
// ---------------------------------------------------------------------------------------------

TEST_F(TablesTest, ArenaReservationStartsAboveTheTop)
{
    // From top 0 the start is 4, and three words of 4 bytes bring the top to 16. Byte 0 is not
    // handed out, because a start lies strictly above the top.
    int32_t at = -1;
    ASSERT_EQ(ReserveArenaWords(&at, 3), 1);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(WorkArena.Top, 16);
    // A peek gives the start that the next reservation would get, here 20, but leaves the top
    // alone, so two peeks in a row would give the same answer.
    ASSERT_EQ(PeekArenaSlot(&at), 1);
    EXPECT_EQ(at, 20);
    EXPECT_EQ(WorkArena.Top, 16);

    // Tops on and off a multiple of 4 both start at the next multiple strictly above.
    const struct {
        int32_t top, start;
    } rounding[] = {{0, 4}, {8, 12}, {9, 12}, {10, 12}, {11, 12}, {12, 16}};
    // Peek and reserve must agree on the start. For top 9 both give 12, and reserving one word
    // then moves the top to 16.
    for (const auto& r : rounding) {
        ASSERT_EQ(SetArenaTop(r.top), 1);
        ASSERT_EQ(PeekArenaSlot(&at), 1);
        EXPECT_EQ(at, r.start) << r.top;
        ASSERT_EQ(ReserveArenaWords(&at, 1), 1);
        EXPECT_EQ(at, r.start) << r.top;
        EXPECT_EQ(WorkArena.Top, r.start + 4) << r.top;
    }
    EXPECT_EQ(MeshErrorCode, 0);
}

// The stack protocol: note the top, reserve, put the top back.
TEST_F(TablesTest, ArenaTopIsPutBack)
{
    // Five words from byte 4 put the top at 24, which is saved. The next ten start at 28 and end
    // at 68; with the top back at 24, the third reservation starts at 28 again and reuses that
    // space.
    int32_t saved = -1, a = 0, b = 0;
    ASSERT_EQ(ReserveArenaWords(&a, 5), 1);
    ASSERT_EQ(GetArenaTop(&saved), 1);
    ASSERT_EQ(ReserveArenaWords(&b, 10), 1);
    EXPECT_GT(b, a);
    for (int i = 0; i < 10; ++i)
        WorkArenaWords(b)[i] = i; // the reservation is usable storage
    // The word, float and raw views share the same bytes and take byte offsets, so this replaces
    // the integer stored at index 0.
    WorkArenaFloats(b)[0] = 1.5f;
    EXPECT_EQ(*static_cast<float*>(WorkArenaAt(b)), 1.5f);
    ASSERT_EQ(SetArenaTop(saved), 1);
    int32_t c = 0;
    ASSERT_EQ(ReserveArenaWords(&c, 1), 1);
    EXPECT_EQ(c, b);
    // A top below 0 or above Size is refused and the old one kept. Size itself is accepted,
    // although no reservation fits above it.
    EXPECT_EQ(SetArenaTop(-1), 0);
    EXPECT_EQ(SetArenaTop(WorkArena.Size + 1), 0);
    EXPECT_EQ(WorkArena.Top, c + 4);
    EXPECT_EQ(SetArenaTop(WorkArena.Size), 1);
}

// Refusals set their code and take nothing: the top and the caller's position stay.
TEST_F(TablesTest, ArenaRefusalsKeepTheTop)
{
    const int32_t size = WorkArena.Size; // 3200
    // The start is checked first and gives 401 when it is not below Size; then the end is checked
    // and gives 402. For 3200 bytes, 798 words from byte 4 end at 3196 and fit, while 799 would
    // end at 3200 and are refused.
    const struct {
        int32_t top, words, result, code;
    } cases[] = {
        {0, (size - 8) / 4, 1, 0},          // ends 4 bytes short of the size
        {0, (size - 4) / 4, 0, 402},        // would end exactly at the size
        {0, size, 0, 402},                  // far past it
        {0, -1, 0, 402},                    // a negative count
        {size - 8, 0, 1, 0},                // start size - 4, nothing more
        {size - 8, 1, 0, 402},
        {size - 4, 0, 0, 401},              // the start itself reaches the size
        {size - 1, 1, 0, 401},
        {size, 1, 0, 401},
        {0, 0x7fffffff, 0, 402},            // no overflow of the end position
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetArenaTop(c.top), 1);
        MeshErrorCode = 0;
        // A value no reservation can return, so an output written on refusal is noticed.
        int32_t at = -7;
        EXPECT_EQ(ReserveArenaWords(&at, c.words), c.result) << c.top << " " << c.words;
        EXPECT_EQ(MeshErrorCode, c.code) << c.top << " " << c.words;
        if (c.result == 0) {
            EXPECT_EQ(WorkArena.Top, c.top) << c.top << " " << c.words;
            EXPECT_EQ(at, -7);
        } else {
            EXPECT_EQ(WorkArena.Top, at + 4 * c.words);
        }
    }
}

TEST_F(TablesTest, ArenaPeekRefusedAtTheEnd)
{
    const int32_t size = WorkArena.Size;
    const struct {
        int32_t top, result;
    } cases[] = {{size - 9, 1}, {size - 8, 1}, {size - 5, 1}, {size - 4, 0}, {size, 0}};
    // Top 3195 still gives start 3196, but 3196 gives 3200, which is the size and is refused. Peek
    // reports this as 412, where a reservation from the same top reports 401.
    for (const auto& c : cases) {
        ASSERT_EQ(SetArenaTop(c.top), 1);
        MeshErrorCode = 0;
        int32_t at = -7;
        EXPECT_EQ(PeekArenaSlot(&at), c.result) << c.top;
        EXPECT_EQ(MeshErrorCode, c.result ? 0 : 412) << c.top;
        EXPECT_EQ(WorkArena.Top, c.top);
        if (!c.result) {
            EXPECT_EQ(at, -7);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// List pool
// ---------------------------------------------------------------------------------------------

TEST_F(TablesTest, ListPoolReservationsAndRefusals)
{
    // Unlike the arena, the pool leaves no gap: the first list starts at offset 0 and the next
    // directly at Used. An empty list is allowed and shares its offset with whatever is reserved
    // after it.
    const int32_t end = ListPool.End; // 1800
    int32_t a = -1, b = -1;
    ASSERT_EQ(ReserveListPoolWords(&a, 3), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(ListPool.Used, 12);
    ASSERT_EQ(ReserveListPoolWords(&b, 0), 1);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(ListPool.Used, 12);

    // Ending exactly at the pool's end is refused; one word less fits.
    int32_t at = -7;
    // With 12 of 1800 bytes used this is 447 words, which would end exactly at 1800. The 446 words
    // reserved later end at 1796.
    const int32_t left = (end - ListPool.Used) / 4;
    EXPECT_EQ(ReserveListPoolWords(&at, left), 0);
    EXPECT_EQ(MeshErrorCode, 405);
    EXPECT_EQ(ListPool.Used, 12);
    EXPECT_EQ(at, -7);
    MeshErrorCode = 0;
    EXPECT_EQ(ReserveListPoolWords(&at, -1), 0);
    EXPECT_EQ(MeshErrorCode, 405);
    // Four times this count does not fit in 32 bits, so a check on a wrapped product could let it
    // through. Used must not move.
    EXPECT_EQ(ReserveListPoolWords(&at, 0x7fffffff), 0);
    EXPECT_EQ(ListPool.Used, 12);
    MeshErrorCode = 0;
    ASSERT_EQ(ReserveListPoolWords(&at, left - 1), 1);
    EXPECT_EQ(at, 12);
    EXPECT_EQ(ListPool.Used, end - 4);
    EXPECT_EQ(MeshErrorCode, 0);
    // Index 445 from offset 12 is byte 1792, the same place as end - 8. The last word of the pool
    // stays unused.
    ListPoolWords(at)[left - 2] = 5; // the last reserved word is inside the pool
    EXPECT_EQ(ListPoolAt(end - 8)[0], 5);
}

// Records refer to their lists by pool offset, so a record and the pool bytes copied out
// (as a project file holds them) and read into tables at another address still agree.
TEST_F(TablesTest, PoolOffsetsSurviveACopyToOtherStorage)
{
    int32_t at = 0;
    ASSERT_EQ(ReserveListPoolWords(&at, 2), 1); // something before the list
    ASSERT_EQ(ReserveListPoolWords(&at, 3), 1);
    const int32_t list[3] = {11, 12, 13};
    std::memcpy(ListPoolWords(at), list, sizeof list);
    CurveTable[0].NodeCount = 3;
    // The list starts at 8 because two words were reserved before it. A nonzero offset would show
    // up if it were dropped or applied twice.
    CurveTable[0].NodeList = at;

    // Everything has to be copied out before the allocations below, since they release the old
    // pool and empty the curve table.
    std::vector<uint8_t> poolBytes(ListPool.Base, ListPool.Base + ListPool.Used);
    CurveRecord saved;
    std::memcpy(&saved, &CurveTable[0], sizeof saved);
    const int32_t used = ListPool.Used;

    // Other capacities give the pool a new block.
    MaxNodes = 1000;
    MaxElements = 900;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    // The curve table keeps its block but loses its contents, so the saved record has to be put
    // back by hand.
    ASSERT_EQ(AllocModelTables(), 1);
    std::memcpy(ListPool.Base, poolBytes.data(), poolBytes.size());
    // The allocation set Used to 0. Without restoring it, the next reservation would start at
    // offset 0 and overlap the list just copied in.
    ListPool.Used = used;
    std::memcpy(&CurveTable[0], &saved, sizeof saved);

    const int32_t* back = ListPoolWords(CurveTable[0].NodeList);
    EXPECT_EQ(back[0], 11);
    EXPECT_EQ(back[1], 12);
    EXPECT_EQ(back[2], 13);
}

} // namespace
