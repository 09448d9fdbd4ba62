// The project file set: the order of the files, the writers and readers of the tables this
// container knows, the staged load and the save.
#include "shell/ProjectFiles.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "geometry/History.h"
#include "platform/os/os.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectCommands.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// The last header written or read. WritePrtFile starts from this copy, so a header field that
// neither a counter nor a hook sets is carried from load to save unchanged.
ProjectHeaderRecord ProjectHeader;
// The last state record written or read, and the starting point of WriteStaFile in the same way.
// DefaultFemapLinkMode reads it too, so the link mode of a loaded project decides whether the next
// save writes a PRT file without key points.
ProjectStateRecord ProjectState;
int KeepPoolsAfterSave = 1;
// Calls that other modules supply. An entry may be null, so each use below tests it first and goes
// on without the service.
ProjectServiceTable ProjectServices;
// The FEMAP node identifiers that follow the state record in link mode, kept as loaded until
// the FEMAP tables take them.
std::vector<int32_t> FemapNodeIds;

namespace {

constexpr int HookSlots = 16;
// Save and load hooks are kept as pairs: slot i of both arrays comes from one registration, and
// either half may be null. One counter serves both arrays, so they must be filled together.
ProjectHeaderHook HeaderSaveHooks[HookSlots], HeaderLoadHooks[HookSlots];
ProjectStateHook StateSaveHooks[HookSlots], StateLoadHooks[HookSlots];
int HeaderHookCount = 0, StateHookCount = 0;

int DefaultFemapLinkMode()
{
    return ProjectState.FemapLinkMode;
}

int LinkMode()
{
    // Without a service the mode counts as 0, which means no link: PrtCondition then depends on
    // the key points alone.
    return ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode() : 0;
}

uint16_t Low16(uint32_t field)
{
    // Wide count fields take 4 bytes in the file but only the low half holds the count. A field of
    // 0x00070003 gives 3; the upper half is ignored.
    return static_cast<uint16_t>(field & 0xFFFFu);
}

// ---- raw file helpers --------------------------------------------------------------------

bool Put(FILE* f, const void* data, std::size_t bytes)
{
    // Zero bytes count as success without calling fwrite, so empty tables may pass any pointer,
    // also a null one.
    return bytes == 0 || std::fwrite(data, 1, bytes, f) == bytes;
}

bool Get(FILE* f, void* data, std::size_t bytes)
{
    return bytes == 0 || std::fread(data, 1, bytes, f) == bytes;
}

// Writes the value's memory as it stands, in the machine's byte order and with its padding. It
// suits only plain records, and changing the layout of such a record changes the file format.
template <class T>
bool PutValue(FILE* f, const T& v)
{
    return Put(f, &v, sizeof v);
}

template <class T>
bool GetValue(FILE* f, T* v)
{
    return Get(f, v, sizeof *v);
}

template <class T>
T At(const uint8_t* data, std::size_t offset)
{
    // Copied with memcpy because a record in a staged file can start at any byte, for instance
    // behind an odd number of marks. The caller must have checked that offset plus the size of T
    // lies inside the data.
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

int Refuse(ProjectLoadContext* c, const char* ext, const char* why)
{
    // The precisions keep the text inside the reason buffer. The result 0 lets a check refuse in a
    // single return statement; RetrieveProject then shows the reason through RefuseProject.
    std::snprintf(c->Reason, sizeof c->Reason, "%.3s file: %.120s", ext, why);
    return 0;
}

// ---- PRT ---------------------------------------------------------------------------------

struct GeometryBlock {
    // Size of one record in bytes, the same in memory and in the file, so a block is copied in one
    // piece.
    std::size_t RecordSize;
    int Capacity;
};
// Key points, curves, loops, surfaces, solids, features, volumes: the order of the blocks.
const GeometryBlock GeometryBlocks[7] = {
    {sizeof(KeyPointRecord), KeyPointCapacity}, {sizeof(CurveRecord), CurveCapacity},
    {sizeof(LoopRecord), LoopCapacity},         {sizeof(SurfaceRecord), SurfaceCapacity},
    {sizeof(SolidRecord), SolidCapacity},       {sizeof(FeatureRecord), FeatureCapacity},
    {sizeof(VolumeRecord), VolumeCapacity},
};

// Puts the header's counts into the order of GeometryBlocks and LiveTable. These three orders and
// the order of the blocks in the file must stay the same, or records would land in the wrong
// table.
void HeaderCounts(const ProjectHeaderRecord& h, int counts[7])
{
    counts[0] = h.KeyPointCount;
    counts[1] = h.CurveCount;
    counts[2] = h.LoopCount;
    counts[3] = h.SurfaceCount;
    counts[4] = h.SolidCount;
    counts[5] = h.FeatureCount;
    counts[6] = h.VolumeCount;
}

void* LiveTable(int block)
{
    // The default case serves block 6, the volumes; callers pass 0 to 6.
    switch (block) {
    case 0: return KeyPointTable;
    case 1: return CurveTable;
    case 2: return LoopTable;
    case 3: return SurfaceTable;
    case 4: return SolidTable;
    case 5: return FeatureTable;
    default: return VolumeTable;
    }
}

// Byte offset of a block's records in the PRT file.
std::size_t BlockOffset(const int counts[7], int block)
{
    // Adds up the header and the blocks in front of the wanted one. With 2 key points and 3
    // curves, block 2 (the loops) starts at the header size plus 2 key point records plus 3 curve
    // records. Block 7 does not exist, so asking for it gives the size of the whole file.
    std::size_t at = sizeof(ProjectHeaderRecord);
    for (int b = 0; b < block; ++b)
        at += GeometryBlocks[b].RecordSize * std::size_t(counts[b]);
    return at;
}

int PrtCondition()
{
    // In link mode 1 the file is written even without geometry, because its header carries the
    // FEMAP counts.
    return KeyPointCount > 0 || LinkMode() == 1;
}

// Checks the staged PRT bytes without touching the live tables. The header comes first, then the
// capacities, then the exact file size; only after that are the records themselves read, since the
// size test is what proves that they are there. On success the header and a pointer to the bytes
// are left in the context for CheckKcr and CheckWholeSet.
int CheckPrt(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < sizeof(ProjectHeaderRecord))
        return Refuse(c, "PRT", "shorter than its header");
    ProjectHeaderRecord h;
    std::memcpy(&h, data, sizeof h);
    int counts[7];
    HeaderCounts(h, counts);
    for (int b = 0; b < 7; ++b)
        if (counts[b] > GeometryBlocks[b].Capacity)
            return Refuse(c, "PRT", "a geometry count exceeds its table");
    if (h.SplineSurfaceCount > 1000 || h.FemapMaterialCount > 198 || h.FemapPropertyCount > 198
        || h.FemapConstraintCount > MaxNodes || h.FemapLoadCount > MaxNodes
        || h.FemapOutputCount > 4000 || h.FemapFunctionCount > 150)
        return Refuse(c, "PRT", "a count exceeds its table");
    // An exact match is asked for, so both a cut-off file and one with extra bytes are refused.
    if (BlockOffset(counts, 7) != size)
        return Refuse(c, "PRT", "its size does not match its counts");
    // Counts kept inside the records bound the index arrays that follow them.
    const std::size_t loops = BlockOffset(counts, 2);
    // The cast to unsigned covers both ends with one comparison: a stored count of -1 becomes
    // 4294967295 and exceeds the slots as well.
    for (int i = 0; i < counts[2]; ++i)
        if (uint32_t(At<int32_t>(data, loops + i * sizeof(LoopRecord) + offsetof(LoopRecord, CurveCount)))
            > uint32_t(LoopCurveSlots))
            return Refuse(c, "PRT", "a loop holds too many curves");
    const std::size_t surfaces = BlockOffset(counts, 3);
    for (int i = 0; i < counts[3]; ++i) {
        const std::size_t r = surfaces + i * sizeof(SurfaceRecord);
        // The loop count is bounded by the slots inside the record. The node and element counts
        // refer to lists in the pool, so only their sign is tested here; CheckWholeSet tests their
        // extent once the pool file is known.
        if (uint32_t(At<int32_t>(data, r + offsetof(SurfaceRecord, LoopCount))) > uint32_t(SurfaceLoopSlots)
            || At<int32_t>(data, r + offsetof(SurfaceRecord, NodeCount)) < 0
            || At<int32_t>(data, r + offsetof(SurfaceRecord, ElementCount)) < 0)
            return Refuse(c, "PRT", "a surface record is damaged");
    }
    const std::size_t curves = BlockOffset(counts, 1);
    for (int i = 0; i < counts[1]; ++i) {
        const std::size_t r = curves + i * sizeof(CurveRecord);
        if (At<int32_t>(data, r + offsetof(CurveRecord, NodeCount)) < 0
            || At<int32_t>(data, r + offsetof(CurveRecord, ElementCount)) < 0)
            return Refuse(c, "PRT", "a curve record is damaged");
    }
    const std::size_t volumes = BlockOffset(counts, 6);
    for (int i = 0; i < counts[6]; ++i)
        if (uint32_t(At<int32_t>(data, volumes + i * sizeof(VolumeRecord) + offsetof(VolumeRecord, SurfaceCount)))
            > uint32_t(VolumeSurfaceSlots))
            return Refuse(c, "PRT", "a volume holds too many surfaces");
    c->HavePrt = 1;
    c->Header = h;
    // This points into the caller's staged bytes and is no copy. They must stay in place until
    // CheckWholeSet is done.
    c->PrtData = data;
    c->PrtSize = size;
    return 1;
}

// ---- tables of fixed records behind a count ------------------------------------------------

struct CountedTable {
    const char* Extension;
    // Also decides how the count is judged: a wide field drops its upper half, any other field is
    // a signed 32-bit number that may turn out negative and is then refused.
    int Wide;             // 4-byte field, 16-bit count
    std::size_t RecordSize;
    int Capacity;
};

// Shared check of the files that hold a count and then equal records. The number found goes to
// `records`, where CheckWholeSet compares it with the count in the state file. An empty table is
// valid: its file is just the 4 bytes of the count.
int CheckCounted(const CountedTable& t, const uint8_t* data, std::size_t size,
                 ProjectLoadContext* c, int32_t* records)
{
    if (size < 4)
        return Refuse(c, t.Extension, "shorter than its count");
    const uint32_t field = At<uint32_t>(data, 0);
    const int64_t n = t.Wide ? int64_t(Low16(field)) : int64_t(int32_t(field));
    if (n < 0 || n > t.Capacity)
        return Refuse(c, t.Extension, "its count exceeds its table");
    // The count was bounded just before, so the product stays small. With records of 100 bytes,
    // for example, a count of 3 asks for a file of exactly 304 bytes.
    if (std::size_t(4 + n * int64_t(t.RecordSize)) != size)
        return Refuse(c, t.Extension, "its size does not match its count");
    *records = int32_t(n);
    return 1;
}

int WriteCounted(FILE* f, int wide, int32_t count, const void* records, std::size_t recordSize)
{
    // The wide form clears the upper half of the field, so the same table gives the same bytes on
    // each save, which the digest needs.
    bool ok = wide ? PutValue(f, uint32_t(uint16_t(count))) : PutValue(f, count);
    if (ok && count > 0)
        ok = Put(f, records, recordSize * std::size_t(count));
    return ok ? 1 : 0;
}

// Reads a count and its records into `table` (staged, so a short file changes nothing).
// 1 read, 0 refused.
int ReadCounted(FILE* f, int wide, std::size_t recordSize, int capacity, void* table, int32_t* count)
{
    uint32_t field = 0;
    if (!GetValue(f, &field))
        return 0;
    // The count is tested again although the check has seen it, because a reader works on any
    // stream and `table` has room for `capacity` records only.
    const int64_t n = wide ? int64_t(Low16(field)) : int64_t(int32_t(field));
    if (n < 0 || n > capacity)
        return 0;
    std::vector<uint8_t> staged(recordSize * std::size_t(n));
    if (!Get(f, staged.data(), staged.size()))
        return 0;
    if (n > 0)
        std::memcpy(table, staged.data(), staged.size());
    *count = int32_t(n);
    return 1;
}

// The second value is the count form: GPR and MPR use the wide one, EGR a plain signed count. It
// must agree with the form that the writer and the reader of the same extension pass.
const CountedTable GprTable = {"GPR", 1, GeomPropRecordSize, GeomPropCapacity};
const CountedTable MprTable = {"MPR", 1, MaterialRecordSize, MaterialCapacity};
const CountedTable EgrTable = {"EGR", 0, sizeof(ElementGroupRecord), ElementGroupCapacity};

int GprCondition() { return GeomPropCount > 0; }
int MprCondition() { return MaterialCount > 0; }
int EgrCondition() { return ElementGroupCount > 0; }
int KcrCondition() { return CurveCount > 0; }
int NodCondition() { return NodeCount > 0; }
int EleCondition() { return ElementCount > 0; }
int BufCondition() { return NodeCount > 0; }
// The number of spline surfaces comes from the header as last loaded or saved. PRT stands before
// PAR in the set, so within one save WritePrtFile and its hooks have already refreshed it.
int ParCondition() { return KeyPointCount >= 1 && ProjectHeader.SplineSurfaceCount == 0; }

int CheckGpr(const uint8_t* d, std::size_t s, ProjectLoadContext* c)
{
    return CheckCounted(GprTable, d, s, c, &c->GeomPropRecords);
}

// The state file carries the counts of the element groups, so it goes with them as with the
// geometry: a mesh without key points still keeps its groups.
int StaCondition()
{
    return PrtCondition() || EgrCondition();
}

int CheckMpr(const uint8_t* d, std::size_t s, ProjectLoadContext* c)
{
    return CheckCounted(MprTable, d, s, c, &c->MaterialRecords);
}

int CheckEgr(const uint8_t* d, std::size_t s, ProjectLoadContext* c)
{
    return CheckCounted(EgrTable, d, s, c, &c->ElementGroupRecords);
}

// ---- KCR ---------------------------------------------------------------------------------

int CheckKcr(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    // The layout is a curve count, one mark byte for each curve, a surface count and one mark byte
    // for each surface. With 3 curves and 2 surfaces the file has 4 + 3 + 4 + 2 = 13 bytes.
    if (size < 4)
        return Refuse(c, "KCR", "shorter than its count");
    const int curves = Low16(At<uint32_t>(data, 0));
    // Room for the second count must be proven before it is read, since its place depends on the
    // first one.
    if (4 + std::size_t(curves) + 4 > size)
        return Refuse(c, "KCR", "shorter than its counts");
    const int surfaces = Low16(At<uint32_t>(data, 4 + std::size_t(curves)));
    if (8 + std::size_t(curves) + std::size_t(surfaces) != size)
        return Refuse(c, "KCR", "its size does not match its counts");
    // The marks set the curve and surface counts again: never beyond the records read.
    const int readCurves = c->HavePrt ? c->Header.CurveCount : 0;
    const int readSurfaces = c->HavePrt ? c->Header.SurfaceCount : 0;
    if (curves > CurveCapacity || surfaces > SurfaceCapacity || curves > readCurves
        || surfaces > readSurfaces)
        return Refuse(c, "KCR", "its counts exceed the geometry");
    return 1;
}

// ---- NOD and ELE -------------------------------------------------------------------------

int NodeLimitBox()
{
    ui::ShowMessageBox(MainWindow, "Version test", "It exceeds the limitation.", ui::BoxOk,
                       ui::IconInfo);
    return 0;
}

// Checks the node file and notes how many nodes it holds. A count above the limit gets its own
// message box besides the refusal; it is tested before the size so that a too large model is
// reported as that and not as a damaged file.
int CheckNod(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "NOD", "shorter than its count");
    const int32_t n = At<int32_t>(data, 0);
    if (n > MaxNodes) {
        NodeLimitBox();
        return Refuse(c, "NOD", "it holds more nodes than the node limit");
    }
    const int64_t records = n > 0 ? n : 0;
    // Each node takes 20 bytes, its node record and its flag record together, although
    // WriteNodeFile stores them as two separate blocks. Three nodes make 4 + 3 * 20 = 64 bytes.
    if (n < 0 || std::size_t(4 + records * 20) != size)
        return Refuse(c, "NOD", "its size does not match its count");
    c->NodeRecords = int32_t(records);
    return 1;
}

// Notes the number of element records for the comparison with the state file. A file with a count
// of 0 is valid and has 4 bytes.
int CheckEle(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "ELE", "shorter than its count");
    const int32_t n = At<int32_t>(data, 0);
    if (n < 0 || n > MaxElements)
        return Refuse(c, "ELE", "its count exceeds the element limit");
    if (std::size_t(4 + int64_t(n) * int64_t(sizeof(ElementRecord))) != size)
        return Refuse(c, "ELE", "its size does not match its count");
    c->ElementRecords = n;
    return 1;
}

// ---- BUF ---------------------------------------------------------------------------------

int CheckBuf(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "BUF", "shorter than its size word");
    const int32_t used = At<int32_t>(data, 0);
    // WritePoolFile writes only the size word for an empty pool, so exactly 4 bytes are accepted.
    // HaveListPool then stays 0.
    if (used < 1)
        return size == 4 ? 1 : Refuse(c, "BUF", "it holds data behind an empty pool");
    // A filled pool has two words in front, the used size and the base address, and then the used
    // bytes: 40 used bytes make a file of 48. ListPool.End is the room in the live pool that
    // ReadPoolFile copies into.
    if (size < 8 || used > ListPool.End || std::size_t(used) + 8 != size)
        return Refuse(c, "BUF", "its size does not match the pool");
    c->HaveListPool = 1;
    c->ListPoolUsed = used;
    c->ListPoolBase = At<uint32_t>(data, 4);
    return 1;
}

// A list of `count` words at a stored pointer lies inside the pool once relocated.
bool ListInPool(int32_t field, int32_t count, const ProjectLoadContext* c)
{
    // A count of 0 means there is no list, so the pointer field may hold anything.
    if (count <= 0)
        return true;
    // The stored base is subtracted with 32-bit wrap, as ReadPoolFile does. With a base of 0x1000
    // a field of 0x1010 gives offset 16; a list of 5 words then ends at 16 + 5 * 4 = 36, which
    // must not exceed the used bytes. The comparison itself runs in 64 bits, so a huge count
    // cannot wrap round.
    const int64_t offset = c->HaveListPool ? int64_t(int32_t(uint32_t(field) - c->ListPoolBase))
                                           : int64_t(field);
    const int64_t limit = c->HaveListPool ? c->ListPoolUsed : ListPool.End;
    return offset >= 0 && offset + 4 * int64_t(count) <= limit;
}

// ---- STA ---------------------------------------------------------------------------------

// No screen is wider or taller than this: a stored coordinate past it is damage.
constexpr int32_t WindowCoordinateLimit = 32767;

// The stored window is taken only when it is of a usable size and lies on the screen that the
// program laid out (as the DEVICE file's): a rectangle from a larger screen keeps the window.
bool StateWindowFits(const ScreenRect& r)
{
    // Width and height are taken in 64 bits, so extreme coordinates cannot overflow. A window from
    // 100 to 200 is 100 wide and is just too small, as 101 is the least accepted.
    const int64_t width = int64_t(r.Right) - r.Left, height = int64_t(r.Bottom) - r.Top;
    const ScreenLayoutRecord& s = ScreenLayout;
    return width >= 101 && height >= 101 && r.Left >= s.WorkAreaLeft && r.Top >= s.WorkAreaTop
        && r.Right <= s.GraphicsWidth
        && int64_t(r.Bottom) <= int64_t(s.MessageListHeight) + 2 * int64_t(s.CaptionHeight) + s.GraphicsHeight;
}

// Checks the counts of the state record against their tables and keeps the record for the later
// checks. CheckAna and CheckWholeSet rely on HaveSta and State, so the state file has to be
// checked before them.
int CheckSta(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < sizeof(ProjectStateRecord))
        return Refuse(c, "STA", "shorter than its record");
    ProjectStateRecord s;
    std::memcpy(&s, data, sizeof s);
    if (s.NodeCount < 0 || s.NodeCount > MaxNodes || s.ElementCount < 0
        || s.ElementCount > MaxElements || Low16(s.MaterialCountField) > MaterialCapacity
        || Low16(s.GeomPropCountField) > GeomPropCapacity || s.BcLoadCount < 0
        || s.BcLoadCount > 5000 || s.InitialConditionCount < 0 || s.InitialConditionCount > 500
        || s.TimeCurveCount < 0 || s.TimeCurveCount > 50 || s.SpectrumCurveCount < 0
        || s.SpectrumCurveCount > 5 || s.ElementGroupCount < 0
        || s.ElementGroupCount > ElementGroupCapacity || s.RestartPointCount < 0
        || s.RestartPointCount > RestartPointCapacity)
        return Refuse(c, "STA", "a count exceeds its table");
    for (int32_t v : s.WindowRect)
        if (v < -WindowCoordinateLimit || v > WindowCoordinateLimit)
            return Refuse(c, "STA", "its window rectangle is out of range");
    // In link mode 1 one 4-byte FEMAP identifier for each node follows the record. With 10 nodes
    // the file is 40 bytes longer than the record.
    const std::size_t ids = s.FemapLinkMode == 1 ? std::size_t(s.NodeCount) * 4 : 0;
    if (sizeof s + ids != size)
        return Refuse(c, "STA", "its size does not match its counts");
    c->HaveSta = 1;
    c->State = s;
    return 1;
}

// ---- PAR (the history's own reader and writer; the check mirrors its layout) --------------

int CheckPar(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "PAR", "shorter than its counts");
    // The two counts are signed 16-bit numbers and a negative one counts as 0, so the size
    // computed below cannot drop under the fixed parts.
    const int n = std::max<int>(0, At<int16_t>(data, 0));
    const int m = std::max<int>(0, At<int16_t>(data, 2));
    if (n > SectionKeyPointPoolCapacity || m > SectionCurvePoolCapacity)
        return Refuse(c, "PAR", "its counts exceed the section pools");
    // Counts, section key points and section curves come first; the history block follows directly
    // behind them and closes the file.
    const std::size_t block = 4 + std::size_t(n) * sizeof(KeyPointRecord)
        + std::size_t(m) * sizeof(CurveRecord);
    if (block + sizeof(HistoryBlockRecord) != size)
        return Refuse(c, "PAR", "its size does not match its counts");
    const int32_t sections = At<int32_t>(data, block + offsetof(HistoryBlockRecord, SectionCount));
    const int32_t operators = At<int32_t>(data, block + offsetof(HistoryBlockRecord, OperatorCount));
    if (sections < 0 || sections > SectionCapacity || operators < 0 || operators > OperatorCapacity)
        return Refuse(c, "PAR", "its history counts exceed the history");
    for (int i = 0; i < sections; ++i) {
        // The section records lie at the very start of the history block, so no further offset is
        // added.
        const std::size_t r = block + i * sizeof(SectionRecord);
        const int64_t k0 = At<int32_t>(data, r + offsetof(SectionRecord, FirstKeyPoint));
        const int64_t kn = At<int32_t>(data, r + offsetof(SectionRecord, KeyPointCount));
        const int64_t c0 = At<int32_t>(data, r + offsetof(SectionRecord, FirstCurve));
        const int64_t cn = At<int32_t>(data, r + offsetof(SectionRecord, CurveCount));
        // First index and number are kept in 64 bits, so their sum cannot wrap. With n = 10, a
        // section from 8 with 2 key points passes (8 + 2 = 10), one with 3 is refused.
        if (k0 < 0 || kn < 0 || k0 + kn > n || c0 < 0 || cn < 0 || c0 + cn > m)
            return Refuse(c, "PAR", "a section lies outside the section pools");
    }
    return 1;
}

// ---- ANA -----------------------------------------------------------------------------------

int AnaCondition() { return AnalysisType > -1; }

// The restart block is optional. It must be there when the state file counts restart points, for
// ReadAnaFile then reads it. If the file has one without the state file asking for it, the block
// is still checked for its size, but the reader leaves it alone.
int CheckAna(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    const std::size_t record = sizeof(ControlRecordData);
    if (size < record)
        return Refuse(c, "ANA", "shorter than the analysis record");
    // This uses the state record, so STA has to stand before ANA in the set.
    const bool restarts = c->HaveSta && c->State.RestartPointCount >= 1;
    if (size == record && !restarts)
        return 1;
    if (size < record + 4)
        return Refuse(c, "ANA", "its restart block is missing");
    const int32_t n = At<int32_t>(data, record);
    if (n < 0 || n > RestartPointCapacity)
        return Refuse(c, "ANA", "its restart count exceeds its table");
    if (record + 4 + std::size_t(n) * sizeof(RestartPointRecord) != size)
        return Refuse(c, "ANA", "its size does not match its restart count");
    return 1;
}

// ---- after every file was checked ------------------------------------------------------------

int EntryIs(const char* ext, ProjectFileCheck check)
{
    // Tells whether a file is still checked by the given function of this container. Another
    // module can replace an entry through RegisterProjectFile, and its check need not fill the
    // context fields used here, so the cross-file checks are made only for entries that kept
    // theirs.
    const int i = ProjectFileIndex(ext);
    return i >= 0 && ProjectFileSet[i].Check == check;
}

// Cross-file checks: the counts of the state file never exceed the records that the table files
// hold, and every list of a curve or surface lies inside the list pool.
bool FilePresent(const ProjectLoadContext* c, const char* ext)
{
    const int i = ProjectFileIndex(ext);
    // Bit i of PresentFiles belongs to entry i of the set, as RetrieveProject sets it. One 32-bit
    // word is enough for the 24 entries.
    return i >= 0 && (c->PresentFiles >> i & 1u) != 0;
}

// A curve or surface of the staged geometry holds a node or element list in the pool.
bool GeometryHoldsLists(const ProjectLoadContext* c)
{
    // Without PRT bytes there are no records to look at, and PrtData is still null.
    if (!c->HavePrt)
        return false;
    int counts[7];
    HeaderCounts(c->Header, counts);
    const std::size_t curves = BlockOffset(counts, 1);
    for (int i = 0; i < counts[1]; ++i) {
        const uint8_t* r = c->PrtData + curves + i * sizeof(CurveRecord);
        if (At<int32_t>(r, offsetof(CurveRecord, NodeCount)) > 0
            || At<int32_t>(r, offsetof(CurveRecord, ElementCount)) > 0)
            return true;
    }
    const std::size_t surfaces = BlockOffset(counts, 3);
    for (int i = 0; i < counts[3]; ++i) {
        const uint8_t* r = c->PrtData + surfaces + i * sizeof(SurfaceRecord);
        if (At<int32_t>(r, offsetof(SurfaceRecord, NodeCount)) > 0
            || At<int32_t>(r, offsetof(SurfaceRecord, ElementCount)) > 0)
            return true;
    }
    return false;
}

// Runs once after each present file has passed its own check, and still before any live table is
// changed. It finds what a single file cannot show: a missing companion, counts that disagree, and
// lists outside the pool. A project without any files passes, and RetrieveProject deals with that
// case itself.
int CheckWholeSet(ProjectLoadContext* c)
{
    // A file that the others depend on must be there: without the state file the counts of the
    // groups are lost (and the next save would remove their file); without the pool the lists
    // of the curves and surfaces point at nothing.
    if (EntryIs("STA", CheckSta) && !FilePresent(c, "STA")
        && (FilePresent(c, "PRT") || FilePresent(c, "EGR")))
        return Refuse(c, "STA", "it is missing");
    // Nodes alone already ask for a pool file, since BufCondition writes one for every mesh that
    // has nodes, even if it holds only the size word.
    if (EntryIs("BUF", CheckBuf) && !FilePresent(c, "BUF")
        && (c->NodeRecords > 0 || GeometryHoldsLists(c)))
        return Refuse(c, "BUF", "it is missing");
    if (c->HaveSta) {
        const ProjectStateRecord& s = c->State;
        // Only the larger count is refused. The state file may name fewer records than a table
        // file holds: with 120 node records and a state count of 100, ReadStaFile leaves 100 nodes
        // in use.
        if ((EntryIs("NOD", CheckNod) && s.NodeCount > c->NodeRecords)
            || (EntryIs("ELE", CheckEle) && s.ElementCount > c->ElementRecords)
            || (EntryIs("MPR", CheckMpr) && Low16(s.MaterialCountField) > c->MaterialRecords)
            || (EntryIs("GPR", CheckGpr) && Low16(s.GeomPropCountField) > c->GeomPropRecords)
            || (EntryIs("EGR", CheckEgr) && s.ElementGroupCount > c->ElementGroupRecords))
            return Refuse(c, "STA", "its counts exceed the records of the table files");
    }
    // This has to wait until both files were checked, because PRT comes before BUF in the set and
    // the pool's base and size are unknown while PRT is checked.
    if (c->HavePrt && EntryIs("BUF", CheckBuf)) {
        int counts[7];
        HeaderCounts(c->Header, counts);
        const std::size_t curves = BlockOffset(counts, 1);
        for (int i = 0; i < counts[1]; ++i) {
            const uint8_t* r = c->PrtData + curves + i * sizeof(CurveRecord);
            if (!ListInPool(At<int32_t>(r, offsetof(CurveRecord, NodeList)),
                            At<int32_t>(r, offsetof(CurveRecord, NodeCount)), c)
                || !ListInPool(At<int32_t>(r, offsetof(CurveRecord, ElementList)),
                               At<int32_t>(r, offsetof(CurveRecord, ElementCount)), c))
                return Refuse(c, "BUF", "a curve's list lies outside the list pool");
        }
        const std::size_t surfaces = BlockOffset(counts, 3);
        for (int i = 0; i < counts[3]; ++i) {
            const uint8_t* r = c->PrtData + surfaces + i * sizeof(SurfaceRecord);
            if (!ListInPool(At<int32_t>(r, offsetof(SurfaceRecord, NodeList)),
                            At<int32_t>(r, offsetof(SurfaceRecord, NodeCount)), c)
                || !ListInPool(At<int32_t>(r, offsetof(SurfaceRecord, ElementList)),
                               At<int32_t>(r, offsetof(SurfaceRecord, ElementCount)), c))
                return Refuse(c, "BUF", "a surface's list lies outside the list pool");
        }
    }
    return 1;
}

// ---- the table of the set ------------------------------------------------------------------

const ProjectFileEntry DefaultFileSet[ProjectFileCount] = {
    {"PRT", PrtCondition, WritePrtFile, CheckPrt, ReadPrtFile},
    {"LBC", nullptr, nullptr, nullptr, nullptr},
    {"GPR", GprCondition, WriteGprFile, CheckGpr, ReadGprFile},
    {"MPR", MprCondition, WriteMprFile, CheckMpr, ReadMprFile},
    {"LCS", nullptr, nullptr, nullptr, nullptr},
    {"KCR", KcrCondition, WriteKcrFile, CheckKcr, ReadKcrFile},
    {"NOD", NodCondition, WriteNodeFile, CheckNod, ReadNodeFile},
    {"ELE", EleCondition, WriteElementFile, CheckEle, ReadElementFile},
    {"BUF", BufCondition, WritePoolFile, CheckBuf, ReadPoolFile},
    {"STA", StaCondition, WriteStaFile, CheckSta, ReadStaFile},
    {"PAR", ParCondition, WriteSectionHistory, CheckPar, ReadSectionHistory},
    {"INI", nullptr, nullptr, nullptr, nullptr},
    {"EGR", EgrCondition, WriteEgrFile, CheckEgr, ReadEgrFile},
    {"LCR", nullptr, nullptr, nullptr, nullptr},
    {"SCR", nullptr, nullptr, nullptr, nullptr},
    {"ANA", AnaCondition, WriteAnaFile, CheckAna, ReadAnaFile},
    {"KUV", nullptr, nullptr, nullptr, nullptr},
    {"BCS", nullptr, nullptr, nullptr, nullptr},
    {"FMT", nullptr, nullptr, nullptr, nullptr},
    {"FGP", nullptr, nullptr, nullptr, nullptr},
    {"FCN", nullptr, nullptr, nullptr, nullptr},
    {"FLO", nullptr, nullptr, nullptr, nullptr},
    {"FGE", nullptr, nullptr, nullptr, nullptr},
    {"FFU", nullptr, nullptr, nullptr, nullptr},
};

// Splits a base path into its folder and file-name part.
void SplitBase(const std::string& base, std::string* folder, std::string* name)
{
    // "/home/Part1" gives "/home" and "Part1"; "/Part1" gives "/" and "Part1", as cutting at
    // position 0 would leave an empty folder. A name without a slash belongs to the current
    // folder.
    const std::size_t slash = base.find_last_of('/');
    if (slash == std::string::npos) {
        *folder = os::CurrentFolder();
        *name = base;
    } else {
        *folder = slash == 0 ? "/" : base.substr(0, slash);
        *name = base.substr(slash + 1);
    }
}

// The canonical name of a file of the set and, when it exists under another letter case, that
// spelling.
std::string CanonicalPath(const std::string& base, const char* ext)
{
    // Saves go to this spelling, with the extension in the capitals of the table.
    return base + "." + ext;
}

std::string ExistingPath(const std::string& base, const char* ext)
{
    std::string folder, name;
    SplitBase(base, &folder, &name);
    return os::FindFileNoCase(folder, name + "." + ext);
}

// Writes one file through a scratch file beside it and renames that only after a complete write.
// When the writer, the closing or the renaming fails, the scratch file is removed and the previous
// file of the project stays as it was.
int WriteOneFile(const std::string& base, const ProjectFileEntry& e)
{
    const std::string path = CanonicalPath(base, e.Extension);
    // Looked up before the rename, while a file in another letter case is still the one that the
    // search finds.
    const std::string other = ExistingPath(base, e.Extension);
    const std::string scratch = path + ".new";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f)
        return 0;
    int ok = e.Writer(f);
    // The file is closed first in this expression, so that happens after a failed writer too.
    // Buffered bytes may reach the disk only on closing, so a full disk can show up just here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || !os::RenameFile(scratch, path)) {
        os::RemoveFile(scratch);
        return 0;
    }
    if (other != path)
        os::RemoveFile(other); // one spelling only, so a later look-up finds this file
    return 1;
}

void RemoveSetFile(const std::string& base, const char* ext)
{
    // The limit also ends the loop when a file cannot be removed and the look-up keeps finding it.
    for (int i = 0; i < 4; ++i) { // every spelling that a look-up could find
        const std::string p = ExistingPath(base, ext);
        if (!os::FileExists(p))
            break;
        os::RemoveFile(p);
    }
}

// Reads a file into memory as a whole, or gives 0. The size is bounded before the buffer is made,
// so a huge file does not claim the memory.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>* out)
{
    const int64_t size = os::FileSize(path);
    if (size < 0 || size > ProjectFileSizeLimit)
        return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    out->resize(std::size_t(size));
    // The read at the end must meet the end of the file: a file that grew after its size was taken
    // is not accepted in part.
    const bool ok = Get(f, out->data(), out->size()) && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok ? 1 : 0;
}

// An open stream over staged bytes, for the readers.
FILE* OpenStaged(std::vector<uint8_t>& bytes)
{
    // fmemopen may refuse a size of 0, so an empty file gets an empty temporary stream instead.
    if (bytes.empty())
        return std::tmpfile();
    return fmemopen(bytes.data(), bytes.size(), "rb");
}

// Reports a refused project and gives -1, which RetrieveProject passes on. The message says that
// nothing was read, so this may only be used before the live tables are reset.
int RefuseProject(const char* base, const char* reason)
{
    char line[MessageBufferSize];
    std::snprintf(line, sizeof line, "Error: The project %.200s cannot be opened, %.160s. Nothing was read.",
                  base, reason);
    PrintMessage(line);
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ResetProjectServices()
{
    // Clears each service and then puts back the one with a default, the link mode from the state
    // record.
    ProjectServices = ProjectServiceTable{};
    ProjectServices.FemapLinkMode = DefaultFemapLinkMode;
}

int ResetProjectFileState()
{
    // Brings both records to the values of a project without files. They are zeroed as a whole
    // first, so the reserved fields are zero too, and the few fields whose neutral value is not 0
    // are set afterwards.
    std::memset(&ProjectHeader, 0, sizeof ProjectHeader);
    std::memset(&ProjectState, 0, sizeof ProjectState);
    ProjectHeader.AnalysisType = -1;
    ProjectState.ModelStage = -1;
    ProjectState.AutoElementNodes = 4;
    ProjectState.AutoMaterial = 1;
    ProjectState.AutoMeshLength = 1.0f;
    ProjectState.AutoThickness = 1.0f;
    FemapNodeIds.clear();
    return 1;
}

// Adds a pair of hooks that see the PRT header: the save hook before it is written, the load hook
// after it was read. They run in the order of registration. 0 when the 16 slots are used;
// ResetProjectFileSet drops the pairs.
int RegisterProjectHeaderHooks(ProjectHeaderHook save, ProjectHeaderHook load)
{
    if (HeaderHookCount >= HookSlots)
        return 0;
    HeaderSaveHooks[HeaderHookCount] = save;
    HeaderLoadHooks[HeaderHookCount] = load;
    ++HeaderHookCount;
    return 1;
}

// The same for the state record. Its save hooks may still change the record before it goes to the
// file, and the counts they leave there decide how many FEMAP identifiers follow.
int RegisterProjectStateHooks(ProjectStateHook save, ProjectStateHook load)
{
    if (StateHookCount >= HookSlots)
        return 0;
    StateSaveHooks[StateHookCount] = save;
    StateLoadHooks[StateHookCount] = load;
    ++StateHookCount;
    return 1;
}

// The live set, filled from DefaultFileSet and changed by RegisterProjectFile. The order of its
// entries is the order of saving, checking and reading, and later files depend on earlier ones:
// KCR on PRT, BUF on PRT and KCR, EGR and ANA on STA.
ProjectFileEntry ProjectFileSet[ProjectFileCount];

void ResetProjectFileSet()
{
    // Puts back the entries of this container and drops every hook and service, so other modules
    // have to register again after this call.
    std::memcpy(static_cast<void*>(ProjectFileSet), DefaultFileSet, sizeof ProjectFileSet);
    HeaderHookCount = StateHookCount = 0;
    ResetProjectServices();
}

namespace {
// The set is usable before anything registers (tests, early calls).
struct InitFileSet {
    // Objects of one source file are set up in the order of their definition. This one must
    // therefore stay below DefaultFileSet, ProjectFileSet and ProjectServices, or their own set-up
    // could come after it and undo it.
    InitFileSet() { ResetProjectFileSet(); }
} InitFileSetOnce;
} // namespace

int ProjectFileIndex(const char* extension)
{
    if (!extension)
        return -1;
    // Letter case is ignored, so "prt" finds entry 0. The search uses the constant table, because
    // registering changes the functions of an entry but not its extension.
    for (int i = 0; i < ProjectFileCount; ++i)
        if (strcasecmp(DefaultFileSet[i].Extension, extension) == 0)
            return i;
    return -1;
}

int RegisterProjectFile(const char* extension, ProjectFileCondition condition,
                        ProjectFileWriter writer, ProjectFileCheck check, ProjectFileReader reader)
{
    const int i = ProjectFileIndex(extension);
    // A reader needs a check because RetrieveProject calls the check of any present file that has
    // a reader; a writer needs a condition because SaveProject calls it without testing for null.
    // Passing null for all four is allowed and takes the file out of saving and loading.
    if (i < 0 || (reader && !check) || (writer && !condition))
        return 0;
    ProjectFileEntry& e = ProjectFileSet[i];
    e.Condition = condition;
    e.Writer = writer;
    e.Check = check;
    e.Reader = reader;
    return 1;
}

int ProjectFilePath(const char* base, const char* extension, char* out, int size)
{
    if (!base || !*base || !extension || !out || size <= 0)
        return 0;
    const std::string p = ExistingPath(base, extension);
    // The length must be smaller than the buffer to leave a byte for the closing zero. A path that
    // does not fit is refused rather than cut, since a shortened path could name another file.
    if (p.size() >= std::size_t(size))
        return 0;
    std::memcpy(out, p.c_str(), p.size() + 1);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Writers and readers
// ---------------------------------------------------------------------------------------------

int WritePrtFile(FILE* file)
{
    // Starts from the last header, so fields owned by other modules survive. The counters of this
    // container go over it, and then the save hooks get their turn.
    ProjectHeaderRecord h = ProjectHeader;
    h.KeyPointCount = uint16_t(KeyPointCount);
    h.CurveCount = uint16_t(CurveCount);
    h.LoopCount = uint16_t(LoopCount);
    h.SurfaceCount = uint16_t(SurfaceCount);
    h.SolidCount = uint16_t(SolidCount);
    h.FeatureCount = uint16_t(FeatureCount);
    h.VolumeCount = uint16_t(VolumeCount);
    h.AnalysisType = AnalysisType;
    h.UserViewFlag = uint16_t(UserViewFlag);
    h.CoordinateViewerNearCursor = CoordinateViewerNearCursor;
    for (int i = 0; i < HeaderHookCount; ++i)
        if (HeaderSaveHooks[i])
            HeaderSaveHooks[i](&h);
    ProjectHeader = h;
    if (!PutValue(file, h))
        return 0;
    // The counts are taken from the header after the hooks have run, so the blocks written are
    // exactly those that the header in the file announces.
    int counts[7];
    HeaderCounts(h, counts);
    for (int b = 0; b < 7; ++b)
        if (counts[b] > 0 && !Put(file, LiveTable(b), GeometryBlocks[b].RecordSize * std::size_t(counts[b])))
            return 0;
    return 1;
}

// Reads the header and the seven blocks into memory first and copies them to the live tables only
// when the last block is complete, so a short stream leaves the model as it was.
int ReadPrtFile(FILE* file)
{
    ProjectHeaderRecord h;
    if (!GetValue(file, &h))
        return 0;
    int counts[7];
    HeaderCounts(h, counts);
    std::vector<uint8_t> blocks[7];
    for (int b = 0; b < 7; ++b) {
        if (counts[b] > GeometryBlocks[b].Capacity)
            return 0;
        blocks[b].resize(GeometryBlocks[b].RecordSize * std::size_t(counts[b]));
        if (!Get(file, blocks[b].data(), blocks[b].size()))
            return 0;
    }
    for (int b = 0; b < 7; ++b)
        if (!blocks[b].empty())
            std::memcpy(LiveTable(b), blocks[b].data(), blocks[b].size());
    KeyPointCount = int16_t(counts[0]);
    CurveCount = int16_t(counts[1]);
    LoopCount = int16_t(counts[2]);
    SurfaceCount = int16_t(counts[3]);
    SolidCount = int16_t(counts[4]);
    FeatureCount = int16_t(counts[5]);
    VolumeCount = int16_t(counts[6]);
    AnalysisType = h.AnalysisType;
    UserViewFlag = h.UserViewFlag;
    CoordinateViewerNearCursor = h.CoordinateViewerNearCursor;
    ProjectHeader = h;
    // The load hooks run last, when the tables and ProjectHeader already hold the new project.
    // They get the local copy: a change they make to it does not reach ProjectHeader.
    for (int i = 0; i < HeaderHookCount; ++i)
        if (HeaderLoadHooks[i])
            HeaderLoadHooks[i](&h);
    return 1;
}

int WriteGprFile(FILE* file)
{
    return WriteCounted(file, 1, GeomPropCount, GeomPropTable, GeomPropRecordSize);
}

int ReadGprFile(FILE* file)
{
    int32_t n = 0;
    if (!ReadCounted(file, 1, GeomPropRecordSize, GeomPropCapacity, GeomPropTable, &n))
        return 0;
    GeomPropCount = int16_t(n);
    return 1;
}

int WriteMprFile(FILE* file)
{
    return WriteCounted(file, 1, MaterialCount, MaterialTable, MaterialRecordSize);
}

int ReadMprFile(FILE* file)
{
    int32_t n = 0;
    if (!ReadCounted(file, 1, MaterialRecordSize, MaterialCapacity, MaterialTable, &n))
        return 0;
    MaterialCount = int16_t(n);
    return 1;
}

int WriteEgrFile(FILE* file)
{
    return WriteCounted(file, 0, ElementGroupCount, ElementGroupTable, sizeof(ElementGroupRecord));
}

int ReadEgrFile(FILE* file)
{
    // This count was set by ReadStaFile a moment before, as STA stands ahead of EGR. If EGR were
    // read first, the count would still be 0 from the reset and the groups would be lost.
    if (ElementGroupCount == 0)
        return 0; // the state file says the table is empty: a leftover file is not read
    int32_t n = 0;
    if (!ReadCounted(file, 0, sizeof(ElementGroupRecord), ElementGroupCapacity, ElementGroupTable, &n))
        return 0;
    ElementGroupCount = n;
    return 1;
}

int WriteKcrFile(FILE* file)
{
    // The 16-bit counts are widened so that each fills a 4-byte field with a clear upper half, the
    // form that CheckKcr and ReadKcrFile take apart again.
    const uint32_t curves = uint16_t(CurveCount), surfaces = uint16_t(SurfaceCount);
    const bool ok = PutValue(file, curves) && Put(file, DeletedMarks.Curves, curves)
        && PutValue(file, surfaces) && Put(file, DeletedMarks.Surfaces, surfaces);
    return ok ? 1 : 0;
}

int ReadKcrFile(FILE* file)
{
    uint32_t field = 0;
    if (!GetValue(file, &field))
        return 0;
    const int curves = Low16(field);
    if (curves > CurveCapacity)
        return 0;
    // The marks go to local buffers of full capacity first, and both counts were bounded before
    // reading. Only when the two lists are complete are the live marks and counts changed
    // together.
    uint8_t curveMarks[CurveCapacity];
    if (!Get(file, curveMarks, std::size_t(curves)) || !GetValue(file, &field))
        return 0;
    const int surfaces = Low16(field);
    if (surfaces > SurfaceCapacity)
        return 0;
    uint8_t surfaceMarks[SurfaceCapacity];
    if (!Get(file, surfaceMarks, std::size_t(surfaces)))
        return 0;
    std::memcpy(DeletedMarks.Curves, curveMarks, std::size_t(curves));
    std::memcpy(DeletedMarks.Surfaces, surfaceMarks, std::size_t(surfaces));
    // These counts replace the ones from the PRT file. CheckKcr has made sure that they are not
    // larger, so no curve or surface without a record comes into use.
    CurveCount = int16_t(curves);
    SurfaceCount = int16_t(surfaces);
    return 1;
}

int WriteNodeFile(FILE* file)
{
    // The layout is the count, the block of node records and then the block of flag records. With
    // no nodes only the count is written.
    const bool ok = PutValue(file, NodeCount)
        && (NodeCount <= 0
            || (Put(file, NodeTable, sizeof(NodeRecord) * std::size_t(NodeCount))
                && Put(file, NodeFlagTable, sizeof(NodeFlagRecord) * std::size_t(NodeCount))));
    return ok ? 1 : 0;
}

int ReadNodeFile(FILE* file)
{
    int32_t n = 0;
    if (!GetValue(file, &n))
        return 0;
    if (n > MaxNodes)
        return NodeLimitBox();
    // An empty file is a success and leaves NodeCount alone, which the reset before loading has
    // dealt with.
    if (n < 1)
        return 1;
    std::vector<NodeRecord> nodes(static_cast<std::size_t>(n));
    std::vector<NodeFlagRecord> flags(static_cast<std::size_t>(n));
    if (!Get(file, nodes.data(), sizeof(NodeRecord) * nodes.size())
        || !Get(file, flags.data(), sizeof(NodeFlagRecord) * flags.size()))
        return 0;
    std::memcpy(static_cast<void*>(NodeTable), nodes.data(), sizeof(NodeRecord) * nodes.size());
    std::memcpy(static_cast<void*>(NodeFlagTable), flags.data(), sizeof(NodeFlagRecord) * flags.size());
    NodeCount = n;
    return 1;
}

int WriteElementFile(FILE* file)
{
    const bool ok = PutValue(file, ElementCount)
        && (ElementCount <= 0
            || Put(file, ElementTable, sizeof(ElementRecord) * std::size_t(ElementCount)));
    return ok ? 1 : 0;
}

int ReadElementFile(FILE* file)
{
    // The node count is tested before anything is read from the stream, so a model over the limit
    // shows the message box here as well.
    if (NodeCount > MaxNodes)
        return NodeLimitBox();
    int32_t n = 0;
    if (!GetValue(file, &n) || n < 0 || n > MaxElements)
        return 0;
    std::vector<ElementRecord> records(static_cast<std::size_t>(n));
    if (!Get(file, records.data(), sizeof(ElementRecord) * records.size()))
        return 0;
    if (n > 0)
        std::memcpy(static_cast<void*>(ElementTable), records.data(), sizeof(ElementRecord) * records.size());
    ElementCount = n;
    return 1;
}

// Pool references are byte offsets in memory, so the pool is written with a base of 0: a stored
// field minus the stored base is always the offset, as the format asks.
int WritePoolFile(FILE* file)
{
    // A pool that was not allocated is written like an empty one.
    const int32_t used = ListPool.Base ? ListPool.Used : 0;
    if (!PutValue(file, used))
        return 0;
    // A mesh without lists (nodes and elements read from a drawing) keeps only the size word.
    if (used < 1)
        return 1;
    const uint32_t base = 0;
    return PutValue(file, base) && Put(file, ListPool.Base, std::size_t(used)) ? 1 : 0;
}

// Loads the list pool and turns the stored pointers of curves and surfaces into offsets in it. It
// changes CurveTable and SurfaceTable in place, so it must run after the PRT and KCR files and
// only once for each load: a second run would move the pointers again.
int ReadPoolFile(FILE* file)
{
    int32_t used = 0;
    if (!GetValue(file, &used))
        return 0;
    // Result 0 stands here for an empty pool as well. The used size is cleared, but the pointer
    // fields of the geometry stay as they were read.
    if (used < 1) {
        ListPool.Used = 0;
        return 0;
    }
    uint32_t savedBase = 0;
    if (used > ListPool.End || !GetValue(file, &savedBase))
        return 0;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(used));
    if (!Get(file, bytes.data(), bytes.size()))
        return 0;
    std::memcpy(ListPool.Base, bytes.data(), bytes.size());
    ListPool.Used = used;
    // The current base is offset 0: every stored pointer moves by -savedBase (32-bit wrap).
    const uint32_t delta = 0u - savedBase;
    // With a saved base of 0x1000 the delta is 0xFFFFF000, and a field of 0x1010 becomes 0x10. For
    // files of WritePoolFile the base is 0 and nothing moves. The sum is made in unsigned numbers,
    // where the wrap is defined.
    auto move = [delta](int32_t& field) { field = int32_t(uint32_t(field) + delta); };
    for (int i = 0; i < CurveCount; ++i) {
        move(CurveTable[i].NodeList);
        move(CurveTable[i].ElementList);
    }
    for (int i = 0; i < SurfaceCount; ++i) {
        move(SurfaceTable[i].NodeList);
        move(SurfaceTable[i].ElementList);
        // This field is a pool reference too and has to move with the two lists.
        move(SurfaceTable[i].MeshSetting2);
    }
    return 1;
}

int WriteStaFile(FILE* file)
{
    // Starts from the last state record, as WritePrtFile does with the header, and puts the live
    // counters and settings over it.
    ProjectStateRecord s = ProjectState;
    s.NodeCount = NodeCount;
    s.ElementCount = ElementCount;
    s.MaterialCountField = uint16_t(MaterialCount);
    s.GeomPropCountField = uint16_t(GeomPropCount);
    s.ElementGroupCount = ElementGroupCount;
    s.RestartPointCount = RestartPointCount;
    s.ModelStage = ModelStage;
    s.UnitSystem = UnitSystem;
    s.SnapStep = SnapStep;
    s.UserColoursFlag = UserColoursFlag;
    s.HintsOff = HintsOff;
    s.SchemeColourIndex = SchemeColourIndex;
    s.AutoMeshMode = AutoMeshMode;
    s.AutoElementNodes = AutoElementNode;
    s.AutoMaterial = AutoMaterialId;
    s.AutoBeamSection = AutoSectionKind;
    s.AutoMeshLength = AutoMeshLength;
    s.AutoThickness = AutoThickness;
    // The reserved fields are cleared, so bytes that came with a loaded file are not handed on.
    s.Reserved36 = 0;
    std::memset(s.Reserved121, 0, sizeof s.Reserved121);
    if (ProjectServices.GetViewMatrix)
        ProjectServices.GetViewMatrix(s.ViewMatrix, s.ViewDirection);
    // The rectangle starts with the stored one, so a save without a main window keeps the place
    // that was loaded.
    ScreenRect rect{s.WindowRect[0], s.WindowRect[1], s.WindowRect[2], s.WindowRect[3]};
    if (MainWindow) {
        MainWindowRect(&rect);
        s.WindowRect[0] = rect.Left;
        s.WindowRect[1] = rect.Top;
        s.WindowRect[2] = rect.Right;
        s.WindowRect[3] = rect.Bottom;
    }
    for (int i = 0; i < StateHookCount; ++i)
        if (StateSaveHooks[i])
            StateSaveHooks[i](&s);
    ProjectState = s;
    bool ok = PutValue(file, s);
    if (ok && s.FemapLinkMode == 1) {
        for (int32_t i = 0; ok && i < s.NodeCount; ++i) {
            // The identifiers loaded with the project are used while their number still equals the
            // node count. Once nodes were added or removed they no longer match by position, and
            // the identifier in each node's flag record is taken. The test against NodeCount
            // covers a count that a save hook has raised.
            const int32_t id = std::size_t(s.NodeCount) == FemapNodeIds.size()
                ? FemapNodeIds[std::size_t(i)]
                : (i < NodeCount ? NodeFlagTable[i].FemapId : 0);
            ok = PutValue(file, id);
        }
    }
    if (ok && MainWindow)
        WriteDeviceFile(rect);
    return ok ? 1 : 0;
}

// Takes the counts and settings of the state file. It runs after the table files, so its counts
// replace the ones they set, and before EGR and ANA, which look at the group and restart counts
// found here.
int ReadStaFile(FILE* file)
{
    ProjectStateRecord s;
    if (!GetValue(file, &s))
        return 0;
    if (s.NodeCount < 0 || s.NodeCount > MaxNodes || s.ElementCount < 0 || s.ElementCount > MaxElements
        || Low16(s.MaterialCountField) > MaterialCapacity || Low16(s.GeomPropCountField) > GeomPropCapacity
        || s.ElementGroupCount < 0 || s.ElementGroupCount > ElementGroupCapacity
        || s.RestartPointCount < 0 || s.RestartPointCount > RestartPointCapacity)
        return 0;
    std::vector<int32_t> ids;
    // The identifiers are read before the first global changes, so a short list leaves the
    // counters and settings untouched.
    if (s.FemapLinkMode == 1) {
        ids.resize(std::size_t(s.NodeCount));
        if (!Get(file, ids.data(), ids.size() * sizeof(int32_t)))
            return 0;
    }
    NodeCount = s.NodeCount;
    ElementCount = s.ElementCount;
    MaterialCount = int16_t(Low16(s.MaterialCountField));
    GeomPropCount = int16_t(Low16(s.GeomPropCountField));
    ElementGroupCount = s.ElementGroupCount;
    RestartPointCount = s.RestartPointCount;
    ModelStage = s.ModelStage;
    UnitSystem = s.UnitSystem;
    SnapStep = s.SnapStep;
    UserColoursFlag = s.UserColoursFlag;
    HintsOff = s.HintsOff;
    SchemeColourIndex = s.SchemeColourIndex;
    AutoMeshMode = s.AutoMeshMode;
    AutoElementNode = s.AutoElementNodes;
    AutoMaterialId = s.AutoMaterial;
    AutoSectionKind = s.AutoBeamSection;
    AutoMeshLength = s.AutoMeshLength;
    AutoThickness = s.AutoThickness;
    if (ProjectServices.SetViewMatrix)
        ProjectServices.SetViewMatrix(s.ViewMatrix, s.ViewDirection);
    FemapNodeIds = std::move(ids);
    ProjectState = s;
    for (int i = 0; i < StateHookCount; ++i)
        if (StateLoadHooks[i])
            StateLoadHooks[i](&s);
    const ScreenRect r{s.WindowRect[0], s.WindowRect[1], s.WindowRect[2], s.WindowRect[3]};
    // An unfit rectangle is passed over without a message and the window stays where it is; the
    // rest of the state is taken all the same.
    if (StateWindowFits(r))
        MoveMainWindowTo(r);
    return 1;
}

int WriteAnaFile(FILE* file)
{
    bool ok = PutValue(file, ControlRecord);
    // The restart block, with its own count, is written only when there are restart points.
    // Without them the file is just the analysis record, which CheckAna accepts as complete.
    if (ok && RestartPointCount >= 1)
        ok = PutValue(file, RestartPointCount)
            && Put(file, RestartPointTable, sizeof(RestartPointRecord) * std::size_t(RestartPointCount));
    return ok ? 1 : 0;
}

int ReadAnaFile(FILE* file)
{
    ControlRecordData record;
    if (!GetValue(file, &record))
        return 0;
    int32_t n = 0;
    std::vector<RestartPointRecord> restarts;
    if (RestartPointCount >= 1) {
        // The state file said there are restart points: their block follows.
        if (!GetValue(file, &n) || n < 0 || n > RestartPointCapacity)
            return 0;
        restarts.resize(std::size_t(n));
        if (!Get(file, restarts.data(), sizeof(RestartPointRecord) * restarts.size()))
            return 0;
    }
    ControlRecord = record;
    // The count in this file has the last word: if the state file said 3 and the block holds 2, 2
    // stay in use.
    if (RestartPointCount >= 1) {
        if (n > 0)
            std::memcpy(static_cast<void*>(RestartPointTable), restarts.data(),
                        sizeof(RestartPointRecord) * restarts.size());
        RestartPointCount = n;
    }
    return 1;
}

// Carries the marks of the KCR file over to the records, which makes the marked curves and
// surfaces deleted. It needs the geometry, the marks and the unit system in place, so
// RetrieveProject calls it right after the position of the state file.
int MarkDeletedAfterLoad()
{
    if (ProjectServices.UnitLabels)
        ProjectServices.UnitLabels();
    for (int i = 0; i < CurveCount && i < CurveCapacity; ++i)
        if (DeletedMarks.Curves[i] != 0)
            CurveTable[i].State = CurveStateDeleted;
    for (int i = 0; i < SurfaceCount && i < SurfaceCapacity; ++i)
        if (DeletedMarks.Surfaces[i] != 0)
            SurfaceTable[i].Status = SurfaceStatusDeleted;
    ShowUnitSystemName();
    return 1;
}

int ResetDisplayState()
{
    ProjectState.GeometryDisplay = 0;
    ProjectState.BcDisplay = 0;
    ProjectState.MeshDisplay = 0;
    return 1;
}

int RebuildViewAfterLoad()
{
    // With curves loaded the model is there and nothing is rebuilt. Otherwise the input mode goes
    // from 1 to 2 before the analysis input file is read.
    if (CurveCount > 0)
        return 1;
    InputFileMode = 2;
    if (ProjectServices.ReadQelFile)
        ProjectServices.ReadQelFile();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Save and load
// ---------------------------------------------------------------------------------------------

namespace {

// The mark of the last save or load: the digest, the project name it belongs to, and whether one
// was taken yet. ProjectChangedSinceSave trusts the digest only while the name is the current one.
uint64_t SavedDigest = 0;
std::string SavedDigestName;
int SavedDigestSet = 0;

void DigestBytes(uint64_t* h, const void* data, std::size_t n)
{
    // This is the 64-bit FNV-1a hash: each byte is put in with exclusive or, then the sum is
    // multiplied by the prime. The running value is passed in and out, so several pieces can be
    // joined to one digest.
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        *h ^= p[i];
        *h *= 1099511628211ull;
    }
}

constexpr uint64_t DigestStart = 14695981039346656037ull;

// One file of the set in the digest: its extension, its size and its bytes.
void DigestFile(uint64_t* h, const char* extension, const void* data, std::size_t size)
{
    // The extension and the size separate the files. Without them, bytes moving from the end of
    // one file to the start of the next would give the same digest.
    DigestBytes(h, extension, 3);
    DigestBytes(h, &size, sizeof size);
    DigestBytes(h, data, size);
}

// Whether a file of the set goes into the digest: the state file also keeps the window's place
// and the view, and moving them is no change of the model (its unit system is taken apart).
int InDigest(int i)
{
    const ProjectFileEntry& e = ProjectFileSet[i];
    // The condition is part of the answer: a table that became empty drops out of the digest,
    // which changes the result just as an edit does.
    return i != ProjectFileIndex("STA") && e.Writer && e.Condition();
}

// The digest of the set as the files of `base` hold it.
uint64_t SavedFilesDigest(const std::string& base)
{
    // Must go through the same files in the same order as ProjectDigest, and end with the unit
    // system too, or a project just saved would count as changed.
    uint64_t h = DigestStart;
    for (int i = 0; i < ProjectFileCount; ++i) {
        if (!InDigest(i))
            continue;
        std::vector<uint8_t> bytes;
        // With a file that cannot be read back the mark becomes 0, which a real digest practically
        // never equals, so the project goes on counting as changed.
        if (!ReadWholeFile(ExistingPath(base, ProjectFileSet[i].Extension), &bytes))
            return 0;
        DigestFile(&h, ProjectFileSet[i].Extension, bytes.data(), bytes.size());
    }
    DigestBytes(&h, &UnitSystem, sizeof UnitSystem);
    return h;
}

} // namespace

int SaveProject()
{
    if (ProjectName[0] == '\0' || !ModelTablesAllocated() || !NodeElementTablesAllocated()) {
        ShowMessage(255);
        return 0;
    }
    PrintMessage("Saving project files. Waiting . . .");
    // Done before the first writer runs, because WriteNodeFile stores the node table as it finds
    // it.
    if (ProjectServices.ReloadNodesIfDeformed)
        ProjectServices.ReloadNodesIfDeformed();
    const std::string base = ProjectName;
    int ok = 1;
    // Goes through the whole set even after a file could not be written, so the others are still
    // saved. The result is then 0 and the mark of the last save is not renewed, so
    // ProjectChangedSinceSave does not take the project for saved.
    for (const ProjectFileEntry& e : ProjectFileSet) {
        if (!e.Writer)
            continue; // its table has not joined the set: its file is left as it is
        if (e.Condition()) {
            if (!WriteOneFile(base, e)) {
                char line[MessageBufferSize];
                std::snprintf(line, sizeof line, "Error: The project file %.200s.%.3s cannot be written.",
                              base.c_str(), e.Extension);
                PrintMessage(line);
                ok = 0;
            }
        } else {
            // The table is empty now: an older file of it must not come back on loading.
            RemoveSetFile(base, e.Extension);
        }
    }
    if (ok) {
        PrintMessage("Done. Success.");
        // The mark is taken from the files just written, so no writer runs twice for one save.
        SavedDigest = SavedFilesDigest(base);
        SavedDigestName = ProjectName;
        SavedDigestSet = 1;
    }
    return ok;
}


// Digest of the model in memory: the writers run into memory streams and their bytes are hashed as
// if they were files. It costs about as much as a save without the disk. The writers also do their
// side work, such as WritePrtFile refreshing ProjectHeader. Without allocated tables the plain
// start value is returned.
uint64_t ProjectDigest()
{
    uint64_t h = DigestStart;
    if (!ModelTablesAllocated() || !NodeElementTablesAllocated())
        return h;
    // Set to 1 while the writers run and then put back, so that taking a digest is not treated as
    // a save that may give up the pools.
    const int keep = KeepPoolsAfterSave;
    KeepPoolsAfterSave = 1;
    for (int i = 0; i < ProjectFileCount; ++i) {
        if (!InDigest(i))
            continue;
        char* buffer = nullptr;
        std::size_t size = 0;
        FILE* f = open_memstream(&buffer, &size);
        if (!f)
            continue;
        ProjectFileSet[i].Writer(f);
        // The buffer and its size are valid only after the stream is closed, and the buffer then
        // belongs to the caller, who frees it below.
        std::fclose(f);
        DigestFile(&h, ProjectFileSet[i].Extension, buffer, size);
        std::free(buffer);
    }
    DigestBytes(&h, &UnitSystem, sizeof UnitSystem);
    KeepPoolsAfterSave = keep;
    return h;
}

// Makes the model in memory the state that later changes are measured against. RetrieveProject
// calls it at the end of a load.
int MarkProjectSaved()
{
    SavedDigest = ProjectDigest();
    SavedDigestName = ProjectName;
    SavedDigestSet = 1;
    return 1;
}

// Moves the mark to the current project name. With `always` the model as it stands becomes the new
// mark; otherwise the name moves only if the model still equals the old mark. A changed model
// keeps its old mark and so goes on counting as changed.
int CarryProjectBaseline(int always)
{
    if (always || (SavedDigestSet && ProjectDigest() == SavedDigest)) {
        if (always) SavedDigest = ProjectDigest();
        SavedDigestName = ProjectName;
        SavedDigestSet = 1;
    }
    return 1;
}

int ProjectChangedSinceSave()
{
    // Without a mark, or with one for another name, the answer is 1 at once and the costly digest
    // is not made.
    if (!SavedDigestSet || SavedDigestName != ProjectName)
        return 1;
    return ProjectDigest() != SavedDigest ? 1 : 0;
}

// Loads a project in two stages: first all its files are read and checked in memory, then the
// tables are reset and filled. A refusal in the first stage gives -1 and leaves the open model as
// it was. 0 means that there was nothing to read and the name was taken; otherwise the result is
// the number of files read, or 1 for a model rebuilt from its input file.
int RetrieveProject(const char* base)
{
    char reason[160];
    if (!CheckProjectName(base, reason, sizeof reason))
        return RefuseProject(base ? base : "", reason);
    if (!ModelTablesAllocated() || !NodeElementTablesAllocated())
        return RefuseProject(base, "the model tables are not allocated");
    // A copy of its own, because `base` may be ProjectName itself, which is written again below.
    const std::string name = base;

    // 1. Every file of the set is read and checked before anything changes.
    std::vector<uint8_t> staged[ProjectFileCount];
    bool present[ProjectFileCount] = {};
    ProjectLoadContext context;
    // The checks rely on zeros for what was not found: a missing file means 0 records, no header
    // and no pool.
    std::memset(&context, 0, sizeof context);
    for (int i = 0; i < ProjectFileCount; ++i) {
        const ProjectFileEntry& e = ProjectFileSet[i];
        if (!e.Reader)
            continue;
        // Each file is looked up without regard to letter case, so a set named "part1.prt" is
        // found as well.
        const std::string path = ExistingPath(name, e.Extension);
        if (!os::FileExists(path))
            continue;
        if (!ReadWholeFile(path, &staged[i])) {
            std::snprintf(context.Reason, sizeof context.Reason, "%.3s file: it cannot be read",
                          e.Extension);
            return RefuseProject(base, context.Reason);
        }
        present[i] = true;
        context.PresentFiles |= 1u << i;
        // Cleared before each check, so a check that refuses without giving a reason is reported
        // by its extension and not by an older text.
        context.Reason[0] = '\0';
        if (!e.Check(staged[i].data(), staged[i].size(), &context))
            return RefuseProject(base, context.Reason[0] ? context.Reason : e.Extension);
    }
    if (!CheckWholeSet(&context))
        return RefuseProject(base, context.Reason);

    int any = 0;
    for (bool p : present)
        any = any || p;
    // QEL is no member of the set, so its presence does not count in `any`; the name is looked up
    // here by itself.
    if (!any && InputFileMode == 1 && os::FileExists(ExistingPath(name, "QEL"))) {
        // A project that is nothing but its analysis input file: rebuilt from it.
        ResetModelTables();
        ResetNodeElementTables();
        ResetProjectFileState();
        std::snprintf(ProjectName, ProjectNameSize, "%s", name.c_str());
        SetMainTitle();
        RebuildViewAfterLoad();
        MarkProjectSaved();
        return 1;
    }
    if (!any) {
        // Nothing to read. An open project keeps its name: taking the new one would write the
        // model under a name the user only meant to read.
        if (ProjectName[0] != '\0' && name != ProjectName)
            return RefuseProject(base, "it has no project files (the open project keeps its name)");
        // With no project open the name is taken, the model stays as it is, and the user is told.
        std::snprintf(ProjectName, ProjectNameSize, "%s", name.c_str());
        SetMainTitle();
        char line[MessageBufferSize];
        std::snprintf(line, sizeof line, "The project %.200s has no files yet; it is started as it stands.",
                      name.c_str());
        PrintMessage(line);
        return 0;
    }

    // 2. The tables are emptied and the files read into them, in order.
    ResetModelTables();
    ResetNodeElementTables();
    // From here on the old model is gone. A table whose file is missing stays as these resets
    // leave it.
    ResetProjectFileState();
    std::snprintf(ProjectName, ProjectNameSize, "%s", name.c_str());
    int files = 0;
    const int sta = ProjectFileIndex("STA");
    for (int i = 0; i < ProjectFileCount; ++i) {
        // The position is tested before missing files are passed over, so the step runs once in
        // each load, even if the state file or the file behind it is not there.
        if (i == sta + 1)
            MarkDeletedAfterLoad();
        if (!present[i])
            continue;
        FILE* f = OpenStaged(staged[i]);
        if (!f)
            continue;
        ProjectFileSet[i].Reader(f);
        std::fclose(f);
        ++files;
    }
    // The number of IGES curves comes from the header just read, so this has to wait until the
    // files are in.
    if (ProjectHeader.IgesCurveCount > 0 && ProjectServices.LoadMesherTables)
        ProjectServices.LoadMesherTables();
    SetMainTitle();
    if (CurveCount > 0)
        RedrawView();
    if (InputFileMode == 1)
        RebuildViewAfterLoad();
    // Taken last, after the hooks, the marks and the rebuilding have changed the tables, so a
    // project just opened does not count as changed.
    MarkProjectSaved();
    return files;
}
