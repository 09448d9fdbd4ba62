// The boundary-condition and load store: allocation, release and bulk removal.
#include "properties/BcStore.h"
#include "properties/Curves.h"

#include <cstdlib>
#include <cstring>

#include "analysis/ControlRecord.h"
#include "shell/Tables.h"

// Owns the tables of curves, loads, local coordinates and initial conditions, together with their
// counts. AllocBcStore must succeed before the tables are used, and FreeBcStore returns them to
// null. Entries from 0 up to the count are live, and removal fills a gap with the last record, so
// an index is valid only until the next removal. The bulk removals rely on that same single-record
// removal.
LoadCurveRecord* TimeCurveTable = nullptr;
LoadCurveRecord* SpectrumCurveTable = nullptr;
BcLoadRecord* BcLoadTable = nullptr;
LocalCoordinateRecord* LocalCoordinateTable = nullptr;
PlotSelectionBlock* PlotSelectionRecord = nullptr;
InitialConditionRecord* InitialConditionTable = nullptr;
int32_t TimeCurveCount = 0, SpectrumCurveCount = 0, BcLoadCount = 0, LocalCoordinateCount = 0,
        InitialConditionCount = 0;

QelLoadRecord* QelLoadTable = nullptr;
int32_t QelLoadCount = 0;
int32_t BcLoadColourTable[BcLoadColourSlots];

int32_t BcStoreAllocationCount = 0;
// Number of allocations that still succeed before one is made to fail; -1 turns this off. With 2,
// two blocks are allocated, the third request fails and the value returns to -1.
int32_t BcStoreAllocFailAt = -1;

namespace {

// A zero-filled block of n records; an existing block is zeroed in place.
template <typename T> int AllocZeroed(T*& table, int32_t n)
{
    // Reusing the block keeps pointers to the table valid and does not count as an allocation.
    if (table) {
        std::memset(static_cast<void*>(table), 0, sizeof(T) * static_cast<std::size_t>(n));
        return 1;
    }
    if (BcStoreAllocFailAt == 0) {
        BcStoreAllocFailAt = -1;
        return 0;
    }
    if (BcStoreAllocFailAt > 0) --BcStoreAllocFailAt;
    table = static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (!table) return 0;
    ++BcStoreAllocationCount;
    return 1;
}

template <typename T> void FreeTable(T*& table)
{
    std::free(table);
    table = nullptr;
}

void SetBcLoadColours()
{
    std::memset(BcLoadColourTable, 0, sizeof BcLoadColourTable);
    // Kinds 1 to 24 get colours 230 to 253. The two assignments after the loop must stay there,
    // since they replace loop values: varying pressure, kind 23, changes from 252 to the 234 of
    // pressure.
    for (int k = 1; k <= 24; ++k) BcLoadColourTable[k] = 229 + k;
    BcLoadColourTable[BcKindVaryingPressure] = BcLoadColourTable[BcKindPressure];
    BcLoadColourTable[BcKindDynamicDisplacement] = 12;
}

// Removes every node record for which `removes` holds; a record moved into a hole is
// examined again.
template <typename Pred> void RemoveNodeRecordsWhere(Pred removes)
{
    if (!BcLoadTable) return;
    int32_t i = 0;
    while (i < BcLoadCount) {
        const BcLoadRecord& r = BcLoadTable[i];
        if (r.EntityType == BcEntityNode && removes(r))
            RemoveBcRecord(i);
        else
            ++i;
    }
}

} // namespace

// On a failure the tables allocated so far stay in place and 0 is returned. FreeBcStore releases
// them, and another call would zero and reuse them.
int AllocBcStore()
{
    TimeCurveCount = 0;
    SpectrumCurveCount = 0;
    BcLoadCount = 0;
    LocalCoordinateCount = 0;
    InitialConditionCount = 0;
    SetBcLoadColours();
    if (!AllocZeroed(TimeCurveTable, TimeCurveCapacity)) return 0;
    if (!AllocZeroed(SpectrumCurveTable, SpectrumCurveCapacity)) return 0;
    ResetCurveTables();   // the spare staging records of full tables
    if (!AllocZeroed(BcLoadTable, BcLoadCapacity)) return 0;
    if (!AllocZeroed(LocalCoordinateTable, LocalCoordinateCapacity)) return 0;
    // The analysis control record belongs to the store's allocation: a new project starts
    // with it zero-filled.
    std::memset(static_cast<void*>(&ControlRecord), 0, sizeof ControlRecord);
    if (!AllocZeroed(PlotSelectionRecord, 1)) return 0;
    if (!AllocZeroed(InitialConditionTable, InitialConditionCapacity)) return 0;
    return 1;
}

int FreeBcStore()
{
    FreeTable(TimeCurveTable);
    FreeTable(SpectrumCurveTable);
    FreeTable(BcLoadTable);
    FreeTable(LocalCoordinateTable);
    FreeTable(PlotSelectionRecord);
    FreeTable(InitialConditionTable);
    TimeCurveCount = 0;
    SpectrumCurveCount = 0;
    BcLoadCount = 0;
    LocalCoordinateCount = 0;
    InitialConditionCount = 0;
    return 1;
}

int BcStoreAllocated()
{
    return TimeCurveTable && SpectrumCurveTable && BcLoadTable && LocalCoordinateTable
           && PlotSelectionRecord && InitialConditionTable;
}

// Empties the table by its count alone; memory and old contents remain. Returns 0 when there was
// nothing to drop.
int FreeBcRecords()
{
    if (BcLoadCount <= 0) return 0;
    BcLoadCount = 0;
    return 1;
}

int RemoveBcRecord(int32_t index)
{
    if (!BcLoadTable || index < 0 || index >= BcLoadCount) return 0;
    const int32_t last = BcLoadCount - 1;
    if (index != last) {
        // Removing index 1 of 5 copies record 4 into slot 1, sets its OwnIndex to 1 and leaves 4
        // records. The order of the records is not kept.
        BcLoadTable[index] = BcLoadTable[last];
        BcLoadTable[index].OwnIndex = index;
    }
    BcLoadCount = last;
    return 0;
}

int RemoveNodeBcRecords()
{
    RemoveNodeRecordsWhere([](const BcLoadRecord&) { return true; });
    return 1;
}

int RemoveMeshPartBcRecords()
{
    if (!MeshStepLog || MeshStepCount <= 0 || MeshStepCount > MeshStepCapacity) return 1;
    // Word 3 of the last step: the node count before the step, i.e. the step's first node.
    const uint8_t* last = reinterpret_cast<const uint8_t*>(MeshStepLog)
                          + static_cast<std::size_t>(MeshStepCount - 1) * MeshStepRecordSize;
    const int32_t first = RecordWord(last, 3);
    // The step's nodes run from `first` up to NodeCount, so this has to be called while NodeCount
    // still includes them. With 40 nodes before the step and 55 now, records on nodes 40 to 54 go.
    const int32_t end = NodeCount;
    RemoveNodeRecordsWhere([first, end](const BcLoadRecord& r) {
        return r.EntityIndex >= first && r.EntityIndex < end;
    });
    return 1;
}

int DofCodeString(int mask, char* out)
{
    // Bit 0 comes first, so mask 5 gives "101000". `out` needs room for seven characters, and bits
    // above the sixth are ignored.
    for (int i = 0; i < 6; ++i) out[i] = (mask >> i) & 1 ? '1' : '0';
    out[6] = '\0';
    return 1;
}
