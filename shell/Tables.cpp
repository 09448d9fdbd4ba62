// Model tables: storage, allocation and reset, the work arena and the list pool.
#include "shell/Tables.h"
#include "platform/os/os.h"

#include "geometry/History.h"
#include "properties/BcStore.h"

#include <cstdlib>
#include <cstring>

#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/Pending.h"
#include "shell/Settings.h"

// These pointers start null, and that is how the first allocation sees that nothing exists yet.
KeyPointRecord* KeyPointTable = nullptr;
CurveRecord* CurveTable = nullptr;
LoopRecord* LoopTable = nullptr;
SurfaceRecord* SurfaceTable = nullptr;
SolidRecord* SolidTable = nullptr;
FeatureRecord* FeatureTable = nullptr;
VolumeRecord* VolumeTable = nullptr;
int16_t KeyPointCount = 0, CurveCount = 0, LoopCount = 0, SurfaceCount = 0, SolidCount = 0,
        FeatureCount = 0, VolumeCount = 0;

MaterialRecord* MaterialTable = nullptr;
GeomPropRecord* GeomPropTable = nullptr;
int16_t MaterialCount = 0, GeomPropCount = 0;

OperatorEditRecord* OperatorEditLog = nullptr;
int16_t OperatorEditCount = 0;

GeometryTableSet GeometrySnapshotTables = {};
MeshStateBackupSet MeshStateBackupTables = {};
DeletedMarkSet DeletedMarks = {};

int32_t MaxNodes = 0, MaxElements = 0;
int32_t NodeSurplus = 0, ElementSurplus = 0;

NodeRecord* NodeTable = nullptr;
NodeFlagRecord* NodeFlagTable = nullptr;
ElementRecord* ElementTable = nullptr;
ElementGroupRecord* ElementGroupTable = nullptr;
MeshStepRecord* MeshStepLog = nullptr;
FaceListEntry* FaceList = nullptr;
int32_t* FaceListOrder = nullptr;
float* ContourLevels = nullptr;
RestartPointRecord* RestartPointTable = nullptr;
int32_t NodeCount = 0, ElementCount = 0, ElementGroupCount = 0, MeshStepCount = 0,
        FaceListCount = 0, RestartPointCount = 0;
int32_t ContourLevelCapacity = 0;

ListPoolState ListPool = {};
WorkArenaState WorkArena = {};

int32_t MeshErrorCode = 0;

int32_t TableAllocationCount = 0;
int32_t TableAllocFailAt = -1;

namespace {

// Capacities the mesh tables were allocated with, so a change of MaxNodes or MaxElements
// is noticed and a plain reset is told apart from a re-allocation.
int32_t AllocatedNodeRoom = 0;
// Room is the capacity plus its surplus. Resets clear by these recorded sizes, not by MaxNodes or
// MaxElements, which may have been changed since the allocation.
int32_t AllocatedElementRoom = 0;
int32_t AllocatedMaxNodes = 0;
int32_t AllocatedMaxElements = 0;

// Every table comes zero-filled from here. The storage holds implicit-lifetime (trivially
// copyable) records, so the returned block can be used as an array of them directly.
void* TableAlloc(std::size_t count, std::size_t size)
{
    // The forced failure disarms itself, so one setting fails one allocation. With
    // TableAllocFailAt at 2, two calls succeed, the third returns null and the value is back at
    // -1.
    if (TableAllocFailAt == 0) {
        TableAllocFailAt = -1;
        return nullptr;
    }
    if (TableAllocFailAt > 0)
        --TableAllocFailAt;
    // A zero-sized table still gets a block, so "allocated" stays a plain null test.
    void* p = std::calloc(count ? count : 1, size);
    // A failed allocation is not counted.
    if (p)
        ++TableAllocationCount;
    return p;
}

// Setting the caller's pointer to null matters twice: the "allocated" tests read it, and a
// repeated free does nothing because std::free accepts null.
template <class T>
void TableFree(T*& p)
{
    std::free(static_cast<void*>(p));
    p = nullptr;
}

// The record size is passed in instead of taken from T, so tables whose record type is merely
// declared can use the size constants of Tables.h.
template <class T>
bool TableAllocInto(T*& p, std::size_t count, std::size_t size)
{
    p = static_cast<T*>(TableAlloc(count, size));
    return p != nullptr;
}

// A fresh curve, surface or volume record holds 0xFFFF (-1, none) in its group words.
void MarkFreshGroupWords(CurveRecord* curves, SurfaceRecord* surfaces, VolumeRecord* volumes)
{
    // Runs over the whole capacity, not the count, so a record added later already says "none". A
    // zero would read as a reference to group 0.
    for (int i = 0; i < CurveCapacity; ++i) {
        curves[i].MaterialGroup = GroupNone;
        curves[i].PropertyGroup = GroupNone;
    }
    for (int i = 0; i < SurfaceCapacity; ++i) {
        surfaces[i].MaterialGroup = GroupNone;
        surfaces[i].PropertyGroup = GroupNone;
    }
    // The snapshot set passes null here, so its volume records keep the zero words.
    if (volumes)
        for (int i = 0; i < VolumeCapacity; ++i)
            volumes[i].MaterialGroup = GroupNone;
}

// All seven tables must exist, since memset gets the pointers unchecked. The group words become 0
// as well, so MarkFreshGroupWords has to come afterwards.
void ZeroGeometrySet(KeyPointRecord* k, CurveRecord* c, LoopRecord* l, SurfaceRecord* s,
                     SolidRecord* so, FeatureRecord* f, VolumeRecord* v)
{
    std::memset(static_cast<void*>(k), 0, sizeof(KeyPointRecord) * KeyPointCapacity);
    std::memset(static_cast<void*>(c), 0, sizeof(CurveRecord) * CurveCapacity);
    std::memset(static_cast<void*>(l), 0, sizeof(LoopRecord) * LoopCapacity);
    std::memset(static_cast<void*>(s), 0, sizeof(SurfaceRecord) * SurfaceCapacity);
    std::memset(static_cast<void*>(so), 0, sizeof(SolidRecord) * SolidCapacity);
    std::memset(static_cast<void*>(f), 0, sizeof(FeatureRecord) * FeatureCapacity);
    std::memset(static_cast<void*>(v), 0, sizeof(VolumeRecord) * VolumeCapacity);
}

// Also cleans up a partly allocated set, because the tables not reached are still null. The counts
// are left alone; callers clear them with ZeroModelCounts.
void FreeModelStorage()
{
    TableFree(KeyPointTable);
    TableFree(CurveTable);
    TableFree(LoopTable);
    TableFree(SurfaceTable);
    TableFree(SolidTable);
    TableFree(FeatureTable);
    TableFree(VolumeTable);
    TableFree(MaterialTable);
    TableFree(GeomPropTable);
    TableFree(OperatorEditLog);
    GeometryTableSet& s = GeometrySnapshotTables;
    TableFree(s.KeyPointTable);
    TableFree(s.CurveTable);
    TableFree(s.LoopTable);
    TableFree(s.SurfaceTable);
    TableFree(s.SolidTable);
    TableFree(s.FeatureTable);
    TableFree(s.VolumeTable);
}

// The && chain stops at the first failed table and everything obtained so far is released. The set
// is therefore complete or absent, which lets KeyPointTable alone stand for all of it.
bool AllocModelStorage()
{
    GeometryTableSet& s = GeometrySnapshotTables;
    bool ok = TableAllocInto(KeyPointTable, KeyPointCapacity, sizeof(KeyPointRecord))
        && TableAllocInto(CurveTable, CurveCapacity, sizeof(CurveRecord))
        && TableAllocInto(LoopTable, LoopCapacity, sizeof(LoopRecord))
        && TableAllocInto(SurfaceTable, SurfaceCapacity, sizeof(SurfaceRecord))
        && TableAllocInto(SolidTable, SolidCapacity, sizeof(SolidRecord))
        && TableAllocInto(FeatureTable, FeatureCapacity, sizeof(FeatureRecord))
        && TableAllocInto(VolumeTable, VolumeCapacity, sizeof(VolumeRecord))
        && TableAllocInto(MaterialTable, MaterialCapacity, sizeof(MaterialRecord))
        && TableAllocInto(GeomPropTable, GeomPropCapacity, sizeof(GeomPropRecord))
        && TableAllocInto(OperatorEditLog, OperatorEditCapacity, OperatorEditRecordSize)
        && TableAllocInto(s.KeyPointTable, KeyPointCapacity, sizeof(KeyPointRecord))
        && TableAllocInto(s.CurveTable, CurveCapacity, sizeof(CurveRecord))
        && TableAllocInto(s.LoopTable, LoopCapacity, sizeof(LoopRecord))
        && TableAllocInto(s.SurfaceTable, SurfaceCapacity, sizeof(SurfaceRecord))
        && TableAllocInto(s.SolidTable, SolidCapacity, sizeof(SolidRecord))
        && TableAllocInto(s.FeatureTable, FeatureCapacity, sizeof(FeatureRecord))
        && TableAllocInto(s.VolumeTable, VolumeCapacity, sizeof(VolumeRecord));
    if (!ok)
        FreeModelStorage(); // no half-allocated set is left behind
    return ok;
}

// Clears the live and the snapshot counts together. It also runs after a failed allocation or a
// free, so no count describes records that are gone.
void ZeroModelCounts()
{
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = SolidCount = FeatureCount =
        VolumeCount = 0;
    MaterialCount = GeomPropCount = 0;
    OperatorEditCount = 0;
    GeometryTableSet& s = GeometrySnapshotTables;
    s.KeyPointCount = s.CurveCount = s.LoopCount = s.SurfaceCount = s.SolidCount =
        s.FeatureCount = s.VolumeCount = 0;
}

// Releases all mesh tables, whole set or part of it, and clears the sizes and counts that describe
// them. MaxNodes, MaxElements, the surpluses and MeshErrorCode keep their values.
void FreeMeshStorage()
{
    TableFree(MeshStateBackupTables.KeyPointTable);
    TableFree(MeshStateBackupTables.CurveTable);
    TableFree(MeshStateBackupTables.SurfaceTable);
    TableFree(RestartPointTable);
    TableFree(NodeTable);
    TableFree(NodeFlagTable);
    TableFree(ElementTable);
    TableFree(ElementGroupTable);
    TableFree(ListPool.Base);
    TableFree(MeshStepLog);
    TableFree(FaceList);
    TableFree(FaceListOrder);
    TableFree(ContourLevels);
    TableFree(WorkArena.Base);
    // These must go to 0 with the tables, as the next allocation compares the capacities and a
    // reset uses the rooms as lengths.
    AllocatedNodeRoom = AllocatedElementRoom = 0;
    AllocatedMaxNodes = AllocatedMaxElements = 0;
    ContourLevelCapacity = 0;
    ListPool.Used = ListPool.End = 0;
    WorkArena.Top = WorkArena.Size = 0;
    NodeCount = ElementCount = ElementGroupCount = MeshStepCount = FaceListCount =
        RestartPointCount = 0;
}

// Room for the temporary beam boxes of the result plots (eight nodes and six faces a beam).
int32_t SurplusFor(int32_t capacity, int32_t minimum)
{
    // For example, a capacity of 100000 with a minimum of 8000 gives 25000 + 8000 = 33000. A
    // capacity of 0 still gives the minimum.
    return capacity / 4 + minimum;
}

// Expects MaxNodes, MaxElements and the surpluses to be bounded already, which
// AllocNodeElementTables does just before the call.
bool AllocMeshStorage()
{
    // Worked in 64 bits. With both capacities at 100000 the node room is 133000, the element room
    // 131000 and the level room 133000.
    const int64_t nodeRoom = int64_t(MaxNodes) + NodeSurplus;
    const int64_t elementRoom = int64_t(MaxElements) + ElementSurplus;
    const int64_t levelRoom = nodeRoom > elementRoom ? nodeRoom : elementRoom;
    // Pool and arena follow the plain capacities, without the surplus: at 100000 nodes and
    // elements the pool has 200000 * 12 = 2400000 bytes and the arena 6400000.
    const int64_t poolBytes = (int64_t(MaxNodes) + MaxElements) * ListPoolBytesPerEntry;
    const int64_t arenaBytes = int64_t(MaxElements) * ArenaBytesPerElement;
    MeshStateBackupSet& b = MeshStateBackupTables;
    // Same order as the tables are listed for the project: backups, restart points, nodes,
    // flags, elements, groups, pool, steps, faces and order, levels, arena.
    bool ok = TableAllocInto(b.KeyPointTable, KeyPointCapacity, sizeof(KeyPointRecord))
        && TableAllocInto(b.CurveTable, CurveCapacity, sizeof(CurveRecord))
        && TableAllocInto(b.SurfaceTable, SurfaceCapacity, sizeof(SurfaceRecord))
        && TableAllocInto(RestartPointTable, RestartPointCapacity, sizeof(RestartPointRecord))
        && TableAllocInto(NodeTable, std::size_t(nodeRoom), sizeof(NodeRecord))
        && TableAllocInto(NodeFlagTable, std::size_t(nodeRoom), sizeof(NodeFlagRecord))
        && TableAllocInto(ElementTable, std::size_t(elementRoom), sizeof(ElementRecord))
        && TableAllocInto(ElementGroupTable, ElementGroupCapacity, sizeof(ElementGroupRecord))
        && TableAllocInto(ListPool.Base, std::size_t(poolBytes), 1)
        && TableAllocInto(MeshStepLog, MeshStepCapacity, MeshStepRecordSize)
        && TableAllocInto(FaceList, std::size_t(elementRoom), sizeof(FaceListEntry))
        && TableAllocInto(FaceListOrder, std::size_t(elementRoom), sizeof(int32_t))
        && TableAllocInto(ContourLevels, std::size_t(levelRoom), sizeof(float))
        && TableAllocInto(WorkArena.Base, std::size_t(arenaBytes), 1);
    // ListPool.Base and WorkArena.Base are released here too, so a failure leaves neither a table
    // nor a stale size.
    if (!ok) {
        FreeMeshStorage();
        return false;
    }
    // Recorded only after every table exists. The narrowing fits because of the capacity limit:
    // the arena, at 9000000 elements, takes 576000000 bytes.
    AllocatedNodeRoom = int32_t(nodeRoom);
    AllocatedElementRoom = int32_t(elementRoom);
    AllocatedMaxNodes = MaxNodes;
    AllocatedMaxElements = MaxElements;
    ContourLevelCapacity = int32_t(levelRoom);
    ListPool.End = int32_t(poolBytes);
    WorkArena.Size = int32_t(arenaBytes);
    return true;
}

} // namespace

// Kinds 14, 15 and 100 belong to neither this group nor the revolved one.
int IsExtrudedVolumeKind(int kind)
{
    return kind == 1 || kind == 11 || kind == 13 || kind == 26;
}

int IsRevolvedVolumeKind(int kind)
{
    return kind == 2 || kind == 12 || kind == 27;
}

// ---------------------------------------------------------------------------------------------
// Geometry, property and snapshot tables
// ---------------------------------------------------------------------------------------------

int ModelTablesAllocated()
{
    // One pointer answers for the whole set, since AllocModelStorage leaves all of its tables or
    // none.
    return KeyPointTable != nullptr;
}

// Brings existing tables to the state of a new model. It runs after a first allocation as well,
// because zeroed memory alone lacks the -1 group words and the history and BC store set-up.
int ResetModelTables()
{
    if (!ModelTablesAllocated())
        return 0;
    TablesClearProjectName();
    TablesInitHistory();
    TablesAllocBcStore();
    ZeroGeometrySet(KeyPointTable, CurveTable, LoopTable, SurfaceTable, SolidTable,
                    FeatureTable, VolumeTable);
    // The reference is const, but the tables it points to are still writable.
    const GeometryTableSet& s = GeometrySnapshotTables;
    ZeroGeometrySet(s.KeyPointTable, s.CurveTable, s.LoopTable, s.SurfaceTable, s.SolidTable,
                    s.FeatureTable, s.VolumeTable);
    std::memset(static_cast<void*>(MaterialTable), 0, sizeof(MaterialRecord) * MaterialCapacity);
    std::memset(static_cast<void*>(GeomPropTable), 0, sizeof(GeomPropRecord) * GeomPropCapacity);
    std::memset(static_cast<void*>(OperatorEditLog), 0,
                OperatorEditRecordSize * OperatorEditCapacity);
    // The marks are a fixed object, not an allocated table, so they need their own clearing here.
    std::memset(&DeletedMarks, 0, sizeof DeletedMarks);
    // Has to follow the zeroing above, which would otherwise overwrite the -1 words with 0.
    MarkFreshGroupWords(CurveTable, SurfaceTable, VolumeTable);
    MarkFreshGroupWords(s.CurveTable, s.SurfaceTable, nullptr);
    ZeroModelCounts();
    return 1;
}

int AllocModelTables()
{
    // Allocated once for the whole run; later calls (New and Close Project) only empty them.
    if (!ModelTablesAllocated() && !AllocModelStorage()) {
        // The storage is already released at this point; the counts must agree with that.
        ZeroModelCounts();
        return 0;
    }
    return ResetModelTables();
}

// May be called repeatedly, also when nothing was ever allocated.
int FreeModelTables()
{
    // Tested before the storage goes, because FreeModelStorage sets KeyPointTable to null. A
    // second call thus skips the history.
    if (ModelTablesAllocated())
        TablesFreeHistory();
    FreeModelStorage();
    ZeroModelCounts();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Node and element tables
// ---------------------------------------------------------------------------------------------

int32_t CapacityFromNodeSetting(int32_t setting)
{
    // An out-of-range setting is replaced, not clamped: 9000001 gives 100000, while 9000000 is
    // taken as it is.
    if (setting < 1 || setting > NodeCapacityLimit)
        return DefaultNodeCapacity;
    return setting;
}

// Reads the node limit at the time of the call, so MaxNodeSetting must hold its value by then. The
// same number serves as the element capacity.
int StartupAllocate()
{
    MaxNodes = CapacityFromNodeSetting(TablesMaxNodeSetting());
    MaxElements = MaxNodes;
    return AllocNodeElementTables();
}

int NodeElementTablesAllocated()
{
    // NodeTable stands for the whole mesh set, which AllocMeshStorage completes or releases
    // entirely.
    return NodeTable != nullptr;
}

// Empties the tables at the size they were allocated with and keeps the memory blocks, so table
// pointers stay valid. Capacity changes made since then have no effect here.
int ResetNodeElementTables()
{
    if (!NodeElementTablesAllocated())
        return 0;
    const MeshStateBackupSet& b = MeshStateBackupTables;
    // The backup tables have fixed capacities and are cleared over their full length.
    std::memset(static_cast<void*>(b.KeyPointTable), 0, sizeof(KeyPointRecord) * KeyPointCapacity);
    std::memset(static_cast<void*>(b.CurveTable), 0, sizeof(CurveRecord) * CurveCapacity);
    std::memset(static_cast<void*>(b.SurfaceTable), 0, sizeof(SurfaceRecord) * SurfaceCapacity);
    std::memset(static_cast<void*>(RestartPointTable), 0,
                sizeof(RestartPointRecord) * RestartPointCapacity);
    // The tables sized by the node and element capacity are emptied without being written:
    // their memory comes back to the system and is taken again only for the records the model
    // fills, so a raised capacity costs nothing until a model uses it.
    os::ZeroMemory(NodeTable, sizeof(NodeRecord) * std::size_t(AllocatedNodeRoom));
    os::ZeroMemory(NodeFlagTable, sizeof(NodeFlagRecord) * std::size_t(AllocatedNodeRoom));
    os::ZeroMemory(ElementTable, sizeof(ElementRecord) * std::size_t(AllocatedElementRoom));
    std::memset(static_cast<void*>(ElementGroupTable), 0,
                sizeof(ElementGroupRecord) * ElementGroupCapacity);
    // End is the size in bytes and stays as it is; only Used returns to 0 below.
    os::ZeroMemory(ListPool.Base, std::size_t(ListPool.End));
    std::memset(static_cast<void*>(MeshStepLog), 0, MeshStepRecordSize * MeshStepCapacity);
    os::ZeroMemory(FaceList, sizeof(FaceListEntry) * std::size_t(AllocatedElementRoom));
    os::ZeroMemory(FaceListOrder, sizeof(int32_t) * std::size_t(AllocatedElementRoom));
    os::ZeroMemory(ContourLevels, sizeof(float) * std::size_t(ContourLevelCapacity));
    os::ZeroMemory(WorkArena.Base, std::size_t(WorkArena.Size));
    NodeCount = ElementCount = ElementGroupCount = MeshStepCount = FaceListCount =
        RestartPointCount = 0;
    // List offsets handed out earlier now point into emptied space. The live curve and surface
    // records that hold such offsets are not touched here, so their node and element lists must
    // not be read until they are generated again.
    ListPool.Used = 0;
    WorkArena.Top = 0;
    MeshErrorCode = 0;
    return 1;
}

int AllocNodeElementTables()
{
    // Bounded so that every size and byte offset of the tables fits in 32 bits.
    MaxNodes = MaxNodes < 0 ? 0 : (MaxNodes > NodeCapacityLimit ? NodeCapacityLimit : MaxNodes);
    MaxElements = MaxElements < 0 ? 0
        : (MaxElements > NodeCapacityLimit ? NodeCapacityLimit : MaxElements);
    // Computed after the bounding above, so the surplus follows the capacity really used. At the
    // limit of 9000000 nodes it is 2258000.
    NodeSurplus = SurplusFor(MaxNodes, 8000);
    ElementSurplus = SurplusFor(MaxElements, 6000);
    // Only a change of capacity allocates again; New, Close and mesh deletion just empty.
    if (NodeElementTablesAllocated()
        && (AllocatedMaxNodes != MaxNodes || AllocatedMaxElements != MaxElements))
        FreeMeshStorage();
    // Old tables are released before the new ones are requested, so two sets never exist at once.
    // If the request fails, the previous mesh is already gone.
    if (!NodeElementTablesAllocated() && !AllocMeshStorage())
        return 0;
    // Newly allocated tables pass through here too, which also clears MeshErrorCode.
    return ResetNodeElementTables();
}

// The capacities are kept, so a later AllocNodeElementTables builds the tables at the same size
// again.
int FreeNodeElementTables()
{
    FreeMeshStorage();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Work arena and list pool
// ---------------------------------------------------------------------------------------------

namespace {

// The next multiple of 4 strictly above the top.
int64_t NextArenaSlot()
{
    // Clearing the low two bits rounds down and adding 4 steps up: a top of 0 gives 4, 10 gives 12
    // and 12 gives 16. Offset 0 is therefore never handed out.
    return (int64_t(WorkArena.Top) & ~int64_t(3)) + 4;
}

} // namespace

int ReserveArenaWords(int32_t* out, int32_t n)
{
    const int64_t start = NextArenaSlot();
    // Checked before n is looked at, so a full arena reports MeshErrorArenaStart even for a
    // negative n.
    if (start >= WorkArena.Size) {
        MeshErrorCode = MeshErrorArenaStart;
        return 0;
    }
    // With a top of 10 and n of 5, the start is 12 and the end 32. The 64-bit product keeps a
    // large n from wrapping past the size test.
    const int64_t end = start + 4 * int64_t(n);
    // Ending exactly at the size is refused as well. In an arena of 64 bytes with the top at 0, 14
    // words end at 60 and fit, but 15 end at 64 and do not.
    if (n < 0 || end >= WorkArena.Size) {
        // A refused reservation takes nothing: the top stays where it was.
        MeshErrorCode = MeshErrorArenaEnd;
        return 0;
    }
    *out = int32_t(start);
    // The next reservation starts strictly above this top, so neighbouring blocks are not
    // contiguous: after an end of 32 the next start is 36. The reserved words are not cleared and
    // may hold earlier data.
    WorkArena.Top = int32_t(end);
    return 1;
}

int GetArenaTop(int32_t* out)
{
    *out = WorkArena.Top;
    return 1;
}

// Releases everything reserved above the given top at once. A top equal to the size is accepted,
// and it need not be a multiple of 4, as NextArenaSlot aligns the next start.
int SetArenaTop(int32_t top)
{
    if (top < 0 || top > WorkArena.Size)
        return 0;
    WorkArena.Top = top;
    return 1;
}

int PeekArenaSlot(int32_t* out)
{
    // Says nothing about how many words would fit; a caller that writes from this slot must check
    // its own end and then raise the top with SetArenaTop.
    const int64_t slot = NextArenaSlot();
    if (slot >= WorkArena.Size) {
        MeshErrorCode = MeshErrorArenaPeek;
        return 0;
    }
    *out = int32_t(slot);
    return 1;
}

// Unlike the arena, the pool leaves no gap and does no rounding. From an empty pool, 3 words get
// offset 0 and the next request gets 12, so offset 0 is a real list.
int ReserveListPoolWords(int32_t* out, int32_t n)
{
    // The end may not equal the pool size: in a pool of 24 bytes, 5 words fit and 6 are refused.
    const int64_t end = int64_t(ListPool.Used) + 4 * int64_t(n);
    if (n < 0 || end >= ListPool.End) {
        // Refused without taking anything, so the pool's used size stays true.
        MeshErrorCode = MeshErrorListPool;
        return 0;
    }
    *out = ListPool.Used;
    // Single lists are not given back here; the used size returns to 0 when the mesh tables are
    // reset or freed.
    ListPool.Used = int32_t(end);
    return 1;
}

// The offset is not checked. The address holds until the mesh tables are freed, for example by a
// change of capacity, so keep offsets rather than pointers across such a call.
void* WorkArenaAt(int32_t offset)
{
    return WorkArena.Base + offset;
}

// Offsets should be multiples of 4, as ReserveArenaWords returns them, so that the words are
// aligned.
int32_t* WorkArenaWords(int32_t offset)
{
    return reinterpret_cast<int32_t*>(WorkArena.Base + offset);
}

// A view of the same bytes as WorkArenaWords, with no conversion between integer and float values.
float* WorkArenaFloats(int32_t offset)
{
    return reinterpret_cast<float*>(WorkArena.Base + offset);
}

// For lists of single bytes, such as the face bytes of a surface. The offset is not checked.
uint8_t* ListPoolAt(int32_t offset)
{
    return ListPool.Base + offset;
}

// Offsets from ReserveListPoolWords stay multiples of 4, because the used size starts at 0 and
// grows by whole words.
int32_t* ListPoolWords(int32_t offset)
{
    return reinterpret_cast<int32_t*>(ListPool.Base + offset);
}

// ---------------------------------------------------------------------------------------------
// Raw access
// ---------------------------------------------------------------------------------------------

int32_t RecordWord(const void* record, int word)
{
    int32_t v;
    // Copying bytes avoids alignment and aliasing trouble with the typed records. Word 7 of a
    // CurveRecord reads bytes 28 to 31, its NodeList. The word number is not checked against the
    // record size.
    std::memcpy(&v, static_cast<const uint8_t*>(record) + 4 * word, sizeof v);
    return v;
}

void SetRecordWord(void* record, int word, int32_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + 4 * word, &value, sizeof value);
}

// Takes the stored bits as a float without converting: a word written as integer 1 does not read
// back as 1.0.
float RecordFloat(const void* record, int word)
{
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(record) + 4 * word, sizeof v);
    return v;
}

void SetRecordFloat(void* record, int word, float value)
{
    std::memcpy(static_cast<uint8_t*>(record) + 4 * word, &value, sizeof value);
}

uint8_t RecordByte(const void* record, int byte)
{
    return static_cast<const uint8_t*>(record)[byte];
}

void SetRecordByte(void* record, int byte, uint8_t value)
{
    static_cast<uint8_t*>(record)[byte] = value;
}

// The position is a byte offset, not a count of halves: 192 in a CurveRecord is MaterialGroup, and
// word k of a FeatureRecord is at byte 2k.
int16_t RecordHalf(const void* record, int byte)
{
    int16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(record) + byte, sizeof v);
    return v;
}

// The two bytes beside the half within its 32-bit word stay unchanged, whereas SetRecordWord would
// replace all four.
void SetRecordHalf(void* record, int byte, int16_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + byte, &value, sizeof value);
}

// ---------------------------------------------------------------------------------------------
// Stand-ins until the owning areas land: each is replaced by the call its comment names.
// ---------------------------------------------------------------------------------------------

int TablesClearProjectName()
{
    // Ending the string at its first character empties it; the characters after that are left in
    // the buffer.
    ProjectName[0] = '\0';
    return 1;
}

int TablesInitHistory()
{
    return InitHistory();
}

// Called from FreeModelTables while the model tables still exist.
int TablesFreeHistory()
{
    return FreeHistory();
}

int TablesAllocBcStore()
{
    return AllocBcStore();
}

// StartupAllocate passes this value through CapacityFromNodeSetting, so it is returned here
// without a range check.
int32_t TablesMaxNodeSetting()
{
    return MaxNodeSetting;
}
