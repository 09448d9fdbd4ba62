// Operator history: sections, operators, regeneration, the replay protocol, the mesh-state
// backup, undo and redo.
#include "geometry/History.h"

#include <cstdlib>
#include <cstring>

// Keeps the model as a list of sketched sections, paired by index with operators, and rebuilds the
// live geometry tables by replaying those pairs in order. A section record holds positions into
// two shared pools, where AddSection appends copies of the live key points and curves and
// RestoreSection copies them back. Undo and redo move the section and operator counts and
// regenerate, so records beyond the counts must stay intact until a new section or operator ends
// the run. After a replayed step, deletion marks and backed-up mesh states are put back by table
// index. InitHistory must have made the pools before anything is recorded.
HistoryBlockRecord HistoryBlock = {};
KeyPointRecord* SectionKeyPointPool = nullptr;
CurveRecord* SectionCurvePool = nullptr;
// Filled lengths in records, not bytes. Undo does not lower them, so the pool records of undone
// sections remain in place and a new section is appended behind them.
int16_t SectionKeyPointPoolCount = 0, SectionCurvePoolCount = 0;

// Number of undone steps that redo can still bring back. It returns to 0 as soon as a section or
// operator is added, because the new record overwrites the slot a redo would have used.
int32_t UndoDepth = 0;
// Operator count at the first undo of a run. When UndoDepth equals it, the whole history has been
// undone, which RedoFeature treats as a case of its own.
int32_t UndoBaseCount = 0;
int32_t SeamMergeFlag = 0;
int32_t ModelStage = -1;
// Set when AppendToSnapshot refuses a part that does not fit. The refusal leaves the table counts
// as they were, so without this flag the capacity check could miss the overflow.
int32_t SnapshotOverflow = 0;

// Indexed by the operator type in Word[1]. A null entry means that type has no routine, and
// ReplayOperator then prints a message instead of calling it.
ReplayRoutine ReplayRoutineTable[ReplayRoutineSlots] = {};

float OperatorFloat(const OperatorRecord& op, int word)
{
    return RecordFloat(&op, word);
}

void SetOperatorFloat(OperatorRecord& op, int word, float value)
{
    SetRecordFloat(&op, word, value);
}

namespace {

constexpr const char* LimitationCaption = "GEOMETRY Limitation Check";
constexpr const char* LimitationText = "It is over the limitation of Geometry modeling!";

// Used on counts before they bound a loop or a copy, so a negative or oversized value cannot run
// past a table: with limits 0 and 10, -3 gives 0 and 14 gives 10.
int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Writes through both pool pointers over their full capacity without testing them, so the pools
// must already be allocated.
void EmptyHistory()
{
    std::memset(&HistoryBlock, 0, sizeof HistoryBlock);
    std::memset(static_cast<void*>(SectionKeyPointPool), 0,
                sizeof(KeyPointRecord) * SectionKeyPointPoolCapacity);
    std::memset(static_cast<void*>(SectionCurvePool), 0,
                sizeof(CurveRecord) * SectionCurvePoolCapacity);
    SectionKeyPointPoolCount = SectionCurvePoolCount = 0;
    UndoDepth = UndoBaseCount = 0;
    SeamMergeFlag = 0;
    SnapshotOverflow = 0;
    ModelStage = -1;
}

// The pools, allocated zeroed when missing. *fresh tells whether they were just made (then the
// history that referred to the old pools is meaningless and must be emptied).
bool EnsurePools(bool* fresh)
{
    *fresh = false;
    // Both pools or neither: a single remaining pool is freed and made again with the other,
    // because section records index the two together.
    if (SectionKeyPointPool && SectionCurvePool)
        return true;
    FreeHistory();
    SectionKeyPointPool = static_cast<KeyPointRecord*>(
        std::calloc(SectionKeyPointPoolCapacity, sizeof(KeyPointRecord)));
    SectionCurvePool =
        static_cast<CurveRecord*>(std::calloc(SectionCurvePoolCapacity, sizeof(CurveRecord)));
    // If one allocation fails, the one that succeeded is released as well, so PoolsReady never
    // sees half a pair.
    if (!SectionKeyPointPool || !SectionCurvePool) {
        FreeHistory();
        return false;
    }
    *fresh = true;
    return true;
}

bool PoolsReady()
{
    return SectionKeyPointPool && SectionCurvePool;
}

int LiveKeyPoints()
{
    return Clamp(KeyPointCount, 0, KeyPointCapacity);
}

int LiveCurves()
{
    return Clamp(CurveCount, 0, CurveCapacity);
}

// True when the section's records lie inside the filled part of the pools.
bool SectionFitsPools(const SectionRecord& s)
{
    // The counts are also held to the live table capacities, since RestoreSection copies the
    // records there. The sums are taken in 64 bits so that a large start position cannot wrap
    // round and pass: start 100 with 20 records needs a filled length of at least 120.
    return s.KeyPointCount >= 0 && s.CurveCount >= 0 && s.FirstKeyPoint >= 0
        && s.FirstCurve >= 0 && s.KeyPointCount <= KeyPointCapacity
        && s.CurveCount <= CurveCapacity
        && int64_t(s.FirstKeyPoint) + s.KeyPointCount <= SectionKeyPointPoolCount
        && int64_t(s.FirstCurve) + s.CurveCount <= SectionCurvePoolCount;
}

// The first filled pool position at or after `from` that a section other than section 0 uses
// (also the undone ones, which a redo brings back), or the pool's capacity.
int NextUsedKeyPoint(int from)
{
    // Starting from the capacity means that, with no other section behind `from`, section 0 may
    // grow to the end of the pool. Empty sections and positions beyond the filled length do not
    // limit it.
    int next = SectionKeyPointPoolCapacity;
    for (int i = 1; i < SectionCapacity; ++i) {
        const SectionRecord& s = HistoryBlock.SectionTable[i];
        if (s.KeyPointCount > 0 && s.FirstKeyPoint >= from && s.FirstKeyPoint < next
            && s.FirstKeyPoint < SectionKeyPointPoolCount)
            next = s.FirstKeyPoint;
    }
    return next;
}

int NextUsedCurve(int from)
{
    int next = SectionCurvePoolCapacity;
    for (int i = 1; i < SectionCapacity; ++i) {
        const SectionRecord& s = HistoryBlock.SectionTable[i];
        if (s.CurveCount > 0 && s.FirstCurve >= from && s.FirstCurve < next
            && s.FirstCurve < SectionCurvePoolCount)
            next = s.FirstCurve;
    }
    return next;
}

// A sketch with no operator: section 0 becomes the live model, gets its profile surface, and
// takes back what the closure test left in the key point and curve tables.
int RefreshBaseSection()
{
    SectionRecord& s0 = HistoryBlock.SectionTable[0];
    // Restoring comes first because it clears the loops and surfaces; the profile surface is then
    // built on the bare sketch.
    if (!RestoreSection(s0))
        return 0;
    int surface = 0;
    HistoryServices.PlaneSurfaceNormal(&surface);
    // Counted only after the surface call, so that key points or curves it added or removed are
    // included. If they no longer fit in front of the next section, the function returns 0 with
    // the live model changed but the stored section as it was.
    const int k = LiveKeyPoints();
    const int c = LiveCurves();
    // Section 0 may grow only into pool records that no other section uses.
    if (s0.FirstKeyPoint + k > NextUsedKeyPoint(s0.FirstKeyPoint)
        || s0.FirstCurve + c > NextUsedCurve(s0.FirstCurve))
        return 0;
    std::memcpy(static_cast<void*>(SectionKeyPointPool + s0.FirstKeyPoint), KeyPointTable,
                sizeof(KeyPointRecord) * std::size_t(k));
    std::memcpy(static_cast<void*>(SectionCurvePool + s0.FirstCurve), CurveTable,
                sizeof(CurveRecord) * std::size_t(c));
    // The filled length follows section 0 when the section grows past it or was the last in the
    // pool. With start 0, 4 old points and length 4, 5 points give length 5 and 3 points give 3;
    // with another section behind it the length stays. The test needs the old KeyPointCount, so
    // that field is updated only further down.
    if (s0.FirstKeyPoint + k > SectionKeyPointPoolCount
        || s0.FirstKeyPoint + s0.KeyPointCount == SectionKeyPointPoolCount)
        SectionKeyPointPoolCount = int16_t(s0.FirstKeyPoint + k);
    if (s0.FirstCurve + c > SectionCurvePoolCount
        || s0.FirstCurve + s0.CurveCount == SectionCurvePoolCount)
        SectionCurvePoolCount = int16_t(s0.FirstCurve + c);
    HistoryServices.GetRotationAxis(s0.AxisStart, s0.AxisEnd);
    s0.KeyPointCount = k;
    s0.CurveCount = c;
    s0.Index = 0;
    return 1;
}

bool GeometryOverCapacity()
{
    // A table that is exactly full already counts as over the limit, because the test is "at or
    // above capacity".
    return SnapshotOverflow || KeyPointCount >= KeyPointCapacity || CurveCount >= CurveCapacity
        || LoopCount >= LoopCapacity || SurfaceCount >= SurfaceCapacity
        || SolidCount >= SolidCapacity || FeatureCount >= FeatureCapacity
        || VolumeCount >= VolumeCapacity;
}

bool SnapshotReady()
{
    // One live table is tested on behalf of all live ones, while each snapshot table is tested
    // separately.
    const GeometryTableSet& s = GeometrySnapshotTables;
    return KeyPointTable && s.KeyPointTable && s.CurveTable && s.LoopTable && s.SurfaceTable
        && s.SolidTable && s.FeatureTable && s.VolumeTable;
}

// Copies raw bytes, so T must be trivially copyable and the ranges must not overlap. The caller
// checks that `count` records fit; zero or a negative count copies nothing.
template <class T>
void CopyRecords(T* to, const T* from, int count)
{
    if (count > 0)
        std::memcpy(static_cast<void*>(to), from, sizeof(T) * std::size_t(count));
}

bool BackupReady()
{
    const MeshStateBackupSet& b = MeshStateBackupTables;
    return CurveTable && b.KeyPointTable && b.CurveTable && b.SurfaceTable;
}

bool ValidKeyPoint(int k)
{
    return k >= 0 && k < KeyPointCapacity;
}

// The end key points of a curve whose mesh links are kept: a line's two ends, an arc's two.
int CurveEnds(const CurveRecord& c, int ends[2])
{
    // An arc's middle and centre points are left out. Any other curve type gives 0 ends, and
    // `ends` is then not written.
    if (c.Type == CurveTypeLine) {
        ends[0] = c.FirstKeyPoint;
        ends[1] = c.SecondKeyPoint;
        return 2;
    }
    if (c.Type == CurveTypeArc) {
        ends[0] = c.ArcFirstEnd;
        ends[1] = c.ArcSecondEnd;
        return 2;
    }
    return 0;
}

// Coordinates are left out on purpose: the replay may have moved the point, and only its links to
// the mesh are to survive.
void CopyKeyPointMeshState(KeyPointRecord& to, const KeyPointRecord& from)
{
    to.Kind = from.Kind;
    to.Owner = from.Owner;
    to.NodeLink = from.NodeLink;
}

// The key point indices are not copied, so the curve keeps the ends that the replay gave it. Type
// is copied, so after a restore it is the backed-up type that decides how those ends are read.
void CopyCurveMeshState(CurveRecord& to, const CurveRecord& from)
{
    to.MeshSetting = from.MeshSetting;
    to.MeshAttribute = from.MeshAttribute;
    to.Type = from.Type;
    to.MeshMark = from.MeshMark;
    to.State = from.State;
    to.NodeCount = from.NodeCount;
    to.NodeList = from.NodeList;
    to.ElementCount = from.ElementCount;
    to.ElementList = from.ElementList;
    to.MaterialGroup = from.MaterialGroup;
    to.PropertyGroup = from.PropertyGroup;
}

// Loops, Source and OwnerSolid are not copied; they describe the geometry and stay as the replay
// built them.
void CopySurfaceMeshState(SurfaceRecord& to, const SurfaceRecord& from)
{
    to.MeshSetting = from.MeshSetting;
    to.Kind = from.Kind;
    to.Status = from.Status;
    to.ElementType = from.ElementType;
    to.NodeCount = from.NodeCount;
    to.NodeList = from.NodeList;
    to.ElementCount = from.ElementCount;
    to.ElementList = from.ElementList;
    to.MeshSetting2 = from.MeshSetting2;
    to.MaterialGroup = from.MaterialGroup;
    to.PropertyGroup = from.PropertyGroup;
}

// Calls f(curve) for every curve of every loop of live surface s.
template <class F>
void ForEachSurfaceCurve(int s, F f)
{
    // Loop and curve indices outside their tables are skipped rather than ending the walk. A curve
    // that occurs in two loops is visited twice, so f must tolerate repeats.
    const SurfaceRecord& surf = SurfaceTable[s];
    const int loops = Clamp(surf.LoopCount, 0, SurfaceLoopSlots);
    for (int i = 0; i < loops; ++i) {
        const int l = surf.Loops[i];
        if (l < 0 || l >= LoopCapacity)
            continue;
        const LoopRecord& loop = LoopTable[l];
        const int curves = Clamp(loop.CurveCount, 0, LoopCurveSlots);
        for (int j = 0; j < curves; ++j) {
            const int c = loop.Curves[j];
            if (c >= 0 && c < CurveCapacity)
                f(c);
        }
    }
}

bool MeshPresent()
{
    return NodeCount > 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// History, sections and operators
// ---------------------------------------------------------------------------------------------

int InitHistory()
{
    // Fresh pools force the history to be emptied even when link mode then refuses the call, since
    // the old section positions would point at zeroed records. With existing pools a refusal
    // leaves the history untouched.
    bool fresh = false;
    if (!EnsurePools(&fresh))
        return 0;
    if (fresh)
        EmptyHistory(); // the old history pointed into pools that no longer exist
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    EmptyHistory();
    return 1;
}

// Clearing the pointers lets EnsurePools see that the pools are gone, and makes a repeated call
// harmless because free ignores null. The section table is not cleared here, so its positions are
// meaningless until the history is emptied.
int FreeHistory()
{
    std::free(static_cast<void*>(SectionKeyPointPool));
    std::free(static_cast<void*>(SectionCurvePool));
    SectionKeyPointPool = nullptr;
    SectionCurvePool = nullptr;
    SectionKeyPointPoolCount = SectionCurvePoolCount = 0;
    return 1;
}

int ResetSections()
{
    HistoryBlock.SectionCount = 0;
    SectionKeyPointPoolCount = SectionCurvePoolCount = 0;
    // The pools start again, so undone sections can no longer be redone.
    UndoDepth = UndoBaseCount = 0;
    return 1;
}

int HasSections()
{
    return HistoryBlock.SectionCount != 0 ? 1 : 0;
}

int GetOperatorCount()
{
    return HistoryBlock.OperatorCount;
}

// Reads record 0 without looking at SectionCount: after EmptyHistory both results are 0, while
// after ResetSections they are still the old counts.
int BaseSectionCounts(int* keyPointCount, int* curveCount)
{
    *keyPointCount = HistoryBlock.SectionTable[0].KeyPointCount;
    *curveCount = HistoryBlock.SectionTable[0].CurveCount;
    return 1;
}

// Fills the plane fields of the next free record without raising SectionCount. It therefore has to
// run before AddSection, which completes the same record and raises the count; called afterwards,
// it would describe the following section.
int SetSectionPlane(int surface, const float normal[3], const float origin[3],
                    int firstKeyPoint, const float xAxis[3])
{
    const int n = HistoryBlock.SectionCount;
    if (n < 0 || n >= SectionCapacity)
        return 0;
    SectionRecord& r = HistoryBlock.SectionTable[n];
    r.Surface = surface;
    r.SurfaceFirstKeyPoint = firstKeyPoint;
    for (int i = 0; i < 3; ++i) {
        r.Normal[i] = normal[i];
        r.XAxis[i] = xAxis[i];
        r.Origin[i] = origin[i];
    }
    return 1;
}

int AddSection()
{
    const int n = HistoryBlock.SectionCount;
    const int k = LiveKeyPoints();
    const int c = LiveCurves();
    const int kp = SectionKeyPointPoolCount;
    const int cv = SectionCurvePoolCount;
    // Everything is checked before anything is written, so a refused section leaves the pools, the
    // record's pool positions and the undo state unchanged.
    if (!PoolsReady() || n < 0 || n >= SectionCapacity
        || kp + k > SectionKeyPointPoolCapacity || cv + c > SectionCurvePoolCapacity) {
        HistoryServices.PrintMessage("The section history is full; the section is not recorded.");
        return 0;
    }
    SectionRecord& r = HistoryBlock.SectionTable[n];
    r.FirstKeyPoint = kp;
    r.FirstCurve = cv;
    // The same start positions in bytes. They must change together with FirstKeyPoint and
    // FirstCurve; the code here reads only the record positions.
    r.KeyPointOffset = kp * int32_t(sizeof(KeyPointRecord));
    r.CurveOffset = cv * int32_t(sizeof(CurveRecord));
    CopyRecords(SectionKeyPointPool + kp, KeyPointTable, k);
    CopyRecords(SectionCurvePool + cv, CurveTable, c);
    SectionKeyPointPoolCount = int16_t(kp + k);
    SectionCurvePoolCount = int16_t(cv + c);
    HistoryServices.GetRotationAxis(r.AxisStart, r.AxisEnd);
    r.KeyPointCount = k;
    r.CurveCount = c;
    r.Index = n;
    HistoryBlock.SectionCount = n + 1;
    // The record a redo would have brought back is gone.
    UndoDepth = UndoBaseCount = 0;
    // Called once the record is complete and SectionCount includes it.
    WriteSectionBlock(n);
    return 1;
}

int RestoreSection(const SectionRecord& section)
{
    // A section that fails the check leaves the live model as it was, because no count is cleared
    // before this point.
    if (!PoolsReady() || !KeyPointTable || !SectionFitsPools(section))
        return 0;
    // The pools hold only key points and curves. Loops, surfaces, solids, features and volumes of
    // the previous model would refer to replaced records, so their counts drop to 0 and they have
    // to be built again.
    LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    CopyRecords(KeyPointTable, SectionKeyPointPool + section.FirstKeyPoint,
                section.KeyPointCount);
    CopyRecords(CurveTable, SectionCurvePool + section.FirstCurve, section.CurveCount);
    KeyPointCount = int16_t(section.KeyPointCount);
    CurveCount = int16_t(section.CurveCount);
    return 1;
}

// The index is limited by the capacity, not by SectionCount, so undone records can be reached too.
// Storing does not change the count.
int StoreSectionRecord(const SectionRecord& record, int index)
{
    if (index < 0 || index >= SectionCapacity)
        return 0;
    HistoryBlock.SectionTable[index] = record;
    return 1;
}

int LoadSectionRecord(SectionRecord* record, int index)
{
    if (index < 0 || index >= SectionCapacity)
        return 0;
    *record = HistoryBlock.SectionTable[index];
    return 1;
}

// The record is taken by value, so numbering it in Word[0] does not alter the caller's copy. The
// section belonging to it must end up at the same index, because the replay pairs section i with
// operator i.
int AddOperator(OperatorRecord record)
{
    const int n = HistoryBlock.OperatorCount;
    if (n < 0 || n >= OperatorCapacity) {
        HistoryServices.ShowMessage(103);
        return 0;
    }
    // The last free slot gives a warning but is still filled. Only the next call, with the list
    // full, is refused.
    if (n == OperatorCapacity - 1) {
        HistoryServices.ShowMessage(103);
        char text[64];
        std::snprintf(text, sizeof text, "This is the last operator, %d!", OperatorCapacity);
        HistoryServices.MessageBox("The Limitation of Operator", text);
    }
    record.Word[0] = n;
    HistoryBlock.OperatorList[n] = record;
    HistoryBlock.OperatorCount = n + 1;
    // A new step ends the run of undos: what was undone cannot come back over it.
    UndoDepth = UndoBaseCount = 0;
    WriteOperatorBlock(n);
    // The solid count follows the operator count, one solid for each recorded operator.
    SolidCount = int16_t(HistoryBlock.OperatorCount);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Regeneration
// ---------------------------------------------------------------------------------------------

int RegisterReplayRoutine(int operatorType, ReplayRoutine routine)
{
    // A later registration replaces the earlier one, and passing null makes the type unreplayable
    // again.
    if (operatorType < 0 || operatorType >= ReplayRoutineSlots)
        return 0;
    ReplayRoutineTable[operatorType] = routine;
    return 1;
}

void ResetReplayRoutines()
{
    for (ReplayRoutine& r : ReplayRoutineTable)
        r = nullptr;
}

int RegenerateGeometry()
{
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    // Cleared before the replay so that the overflow test after the loop reports on this run
    // alone.
    SolidCount = 0;
    SnapshotOverflow = 0;
    const int sections = Clamp(HistoryBlock.SectionCount, 0, SectionCapacity);
    const int operators = Clamp(HistoryBlock.OperatorCount, 0, OperatorCapacity);
    // A single sketch without an operator has nothing to replay, so it is restored directly and
    // does not pass through the capacity check below.
    if (sections == 1 && operators == 0) {
        RefreshBaseSection();
        ModelStage = 3;
        HistoryServices.FitStandardView(0);
        return 1;
    }
    // Order matters, since a later operator builds on the geometry left by earlier ones. Operators
    // beyond the section count are not replayed: 2 sections and 3 operators replay operators 0 and
    // 1.
    for (int i = 0; i < sections; ++i) {
        if (i == operators)
            return 1; // a section without its operator: the replay ends at the last operator
        ReplayOperator(i, i);
    }
    if (GeometryOverCapacity())
        HistoryServices.MessageBox(LimitationCaption, LimitationText);
    HistoryServices.FitStandardView(1);
    return 1;
}

int ReplayOperator(int sectionIndex, int operatorIndex)
{
    if (sectionIndex < 0 || sectionIndex >= SectionCapacity || operatorIndex < 0
        || operatorIndex >= OperatorCapacity || !CurveTable)
        return 0;
    // The routine receives local copies, so nothing it writes through these pointers reaches the
    // stored history.
    SectionRecord section = HistoryBlock.SectionTable[sectionIndex];
    OperatorRecord op = HistoryBlock.OperatorList[operatorIndex];
    const int type = op.Word[1];
    const ReplayRoutine routine =
        type >= 0 && type < ReplayRoutineSlots ? ReplayRoutineTable[type] : nullptr;
    if (routine) {
        routine(&section, &op);
    } else {
        char text[96];
        std::snprintf(text, sizeof text, "Operator %d of type %d cannot be replayed.",
                      operatorIndex + 1, type);
        HistoryServices.PrintMessage(text);
    }
    // The marks are kept by table index and applied after the routine, which rebuilds the records
    // without them. They must be set before RestoreMeshStates, which passes over deleted curves
    // and surfaces; in the other order a deleted surface could get its mesh state back.
    const int curves = LiveCurves();
    for (int i = 0; i < curves; ++i)
        if (DeletedMarks.Curves[i])
            CurveTable[i].State = CurveStateDeleted;
    const int surfaces = Clamp(SurfaceCount, 0, SurfaceCapacity);
    for (int i = 0; i < surfaces; ++i)
        if (DeletedMarks.Surfaces[i])
            SurfaceTable[i].Status = SurfaceStatusDeleted;
    RestoreMeshStates();
    return 1;
}

// Replaces the snapshot with the live model. RestoreGeometrySnapshot is the reverse copy, and
// AppendToSnapshot adds the live model behind what is already there.
int SnapshotGeometry()
{
    if (!SnapshotReady())
        return 0;
    GeometryTableSet& s = GeometrySnapshotTables;
    s.KeyPointCount = int16_t(Clamp(KeyPointCount, 0, KeyPointCapacity));
    s.CurveCount = int16_t(Clamp(CurveCount, 0, CurveCapacity));
    s.LoopCount = int16_t(Clamp(LoopCount, 0, LoopCapacity));
    s.SurfaceCount = int16_t(Clamp(SurfaceCount, 0, SurfaceCapacity));
    s.SolidCount = int16_t(Clamp(SolidCount, 0, SolidCapacity));
    s.FeatureCount = int16_t(Clamp(FeatureCount, 0, FeatureCapacity));
    s.VolumeCount = int16_t(Clamp(VolumeCount, 0, VolumeCapacity));
    CopyRecords(s.KeyPointTable, KeyPointTable, s.KeyPointCount);
    CopyRecords(s.CurveTable, CurveTable, s.CurveCount);
    CopyRecords(s.LoopTable, LoopTable, s.LoopCount);
    CopyRecords(s.SurfaceTable, SurfaceTable, s.SurfaceCount);
    CopyRecords(s.SolidTable, SolidTable, s.SolidCount);
    CopyRecords(s.FeatureTable, FeatureTable, s.FeatureCount);
    CopyRecords(s.VolumeTable, VolumeTable, s.VolumeCount);
    return 1;
}

int RestoreGeometrySnapshot()
{
    if (!SnapshotReady())
        return 0;
    const GeometryTableSet& s = GeometrySnapshotTables;
    // The stored counts are clamped before they size the copies, and the clamped values become the
    // live counts, so a count and its copied records agree.
    KeyPointCount = int16_t(Clamp(s.KeyPointCount, 0, KeyPointCapacity));
    CurveCount = int16_t(Clamp(s.CurveCount, 0, CurveCapacity));
    LoopCount = int16_t(Clamp(s.LoopCount, 0, LoopCapacity));
    SurfaceCount = int16_t(Clamp(s.SurfaceCount, 0, SurfaceCapacity));
    SolidCount = int16_t(Clamp(s.SolidCount, 0, SolidCapacity));
    FeatureCount = int16_t(Clamp(s.FeatureCount, 0, FeatureCapacity));
    VolumeCount = int16_t(Clamp(s.VolumeCount, 0, VolumeCapacity));
    CopyRecords(KeyPointTable, s.KeyPointTable, KeyPointCount);
    CopyRecords(CurveTable, s.CurveTable, CurveCount);
    CopyRecords(LoopTable, s.LoopTable, LoopCount);
    CopyRecords(SurfaceTable, s.SurfaceTable, SurfaceCount);
    CopyRecords(SolidTable, s.SolidTable, SolidCount);
    CopyRecords(FeatureTable, s.FeatureTable, FeatureCount);
    CopyRecords(VolumeTable, s.VolumeTable, VolumeCount);
    return 1;
}

int AppendToSnapshot()
{
    if (!SnapshotReady())
        return 0;
    GeometryTableSet& s = GeometrySnapshotTables;
    // The old snapshot counts are where the new records start, and so also the amounts by which
    // their indices are shifted. They are read once here because the counts change at the end.
    const int kp = Clamp(s.KeyPointCount, 0, KeyPointCapacity);
    const int cv = Clamp(s.CurveCount, 0, CurveCapacity);
    const int lp = Clamp(s.LoopCount, 0, LoopCapacity);
    const int sf = Clamp(s.SurfaceCount, 0, SurfaceCapacity);
    const int so = Clamp(s.SolidCount, 0, SolidCapacity);
    const int fe = Clamp(s.FeatureCount, 0, FeatureCapacity);
    const int vo = Clamp(s.VolumeCount, 0, VolumeCapacity);
    const int nk = LiveKeyPoints();
    const int nc = LiveCurves();
    const int nl = Clamp(LoopCount, 0, LoopCapacity);
    const int ns = Clamp(SurfaceCount, 0, SurfaceCapacity);
    const int nso = Clamp(SolidCount, 0, SolidCapacity);
    const int nf = Clamp(FeatureCount, 0, FeatureCapacity);
    const int nv = Clamp(VolumeCount, 0, VolumeCapacity);
    // All or nothing: a partial append would leave indices pointing past the tables.
    if (kp + nk > KeyPointCapacity || cv + nc > CurveCapacity || lp + nl > LoopCapacity
        || sf + ns > SurfaceCapacity || so + nso > SolidCapacity || fe + nf > FeatureCapacity
        || vo + nv > VolumeCapacity) {
        SnapshotOverflow = 1;
        return 0;
    }
    CopyRecords(s.KeyPointTable + kp, KeyPointTable, nk);
    // Key point indices count from the start of the live table and have to be moved behind the
    // snapshot's points. With 8 points already there, a live line from 0 to 1 becomes 8 to 9.
    // Curves of other types are copied unchanged.
    for (int i = 0; i < nc; ++i) {
        CurveRecord& c = s.CurveTable[cv + i];
        c = CurveTable[i];
        if (c.Type == CurveTypeLine) {
            c.FirstKeyPoint += kp;
            c.SecondKeyPoint += kp;
        } else if (c.Type == CurveTypeArc) {
            c.ArcFirstEnd += kp;
            c.ArcSecondEnd += kp;
            c.ArcMiddle += kp;
            c.ArcCentre += kp;
        }
    }
    for (int i = 0; i < nl; ++i) {
        LoopRecord& l = s.LoopTable[lp + i];
        l = LoopTable[i];
        const int n = Clamp(l.CurveCount, 0, LoopCurveSlots);
        for (int j = 0; j < n; ++j)
            l.Curves[j] += cv;
    }
    for (int i = 0; i < ns; ++i) {
        SurfaceRecord& f = s.SurfaceTable[sf + i];
        f = SurfaceTable[i];
        const int n = Clamp(f.LoopCount, 0, SurfaceLoopSlots);
        for (int j = 0; j < n; ++j)
            f.Loops[j] += lp;
        // What Source refers to depends on the kind: a side surface comes from a curve and shifts
        // by the curve start, an end surface comes from another surface and shifts by the surface
        // start. A super surface shifts only its owner, and the remaining kinds keep both values.
        switch (f.Kind) {
        case SurfaceKindExtrusionSide:
        case SurfaceKindRevolutionSide:
            f.Source = int16_t(f.Source + cv);
            f.OwnerSolid = int16_t(f.OwnerSolid + so);
            break;
        case SurfaceKindExtrusionEnd:
        case SurfaceKindRevolutionEnd:
        case SurfaceKindBlendEnd:
        case SurfaceKindCylinderEnd:
            f.Source = int16_t(f.Source + sf);
            f.OwnerSolid = int16_t(f.OwnerSolid + so);
            break;
        case SurfaceKindSuper:
            f.OwnerSolid = int16_t(f.OwnerSolid + so);
            break;
        default:
            break;
        }
    }
    CopyRecords(s.SolidTable + so, SolidTable, nso);
    // Volumes refer to surfaces and to a solid, so these indices are shifted as well. Solid
    // records, copied just above, are taken over as they are.
    for (int i = 0; i < nv; ++i) {
        VolumeRecord& v = s.VolumeTable[vo + i];
        v = VolumeTable[i];
        const int n = Clamp(v.SurfaceCount, 0, VolumeSurfaceSlots);
        for (int j = 0; j < n; ++j)
            v.Surfaces[j] += sf;
        v.OwnerSolid += so;
    }
    // Features were recorded straight into the snapshot set; only their count moves.
    s.KeyPointCount = int16_t(kp + nk);
    // The counts are raised last, after all records are in place. The capacity test above keeps
    // each sum within its table.
    s.CurveCount = int16_t(cv + nc);
    s.LoopCount = int16_t(lp + nl);
    s.SurfaceCount = int16_t(sf + ns);
    s.SolidCount = int16_t(so + nso);
    s.FeatureCount = int16_t(fe + nf);
    s.VolumeCount = int16_t(vo + nv);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Mesh state backup
// ---------------------------------------------------------------------------------------------

int BackupCurveMeshState(int curve)
{
    if (!BackupReady() || curve < 0 || curve >= CurveCapacity)
        return 0;
    const CurveRecord& live = CurveTable[curve];
    // The backup uses the live table's index. It fits a later restore only if the replay puts the
    // same curve at the same index.
    CopyCurveMeshState(MeshStateBackupTables.CurveTable[curve], live);
    int ends[2];
    const int n = CurveEnds(live, ends);
    for (int i = 0; i < n; ++i)
        if (ValidKeyPoint(ends[i]))
            CopyKeyPointMeshState(MeshStateBackupTables.KeyPointTable[ends[i]],
                                  KeyPointTable[ends[i]]);
    return 1;
}

int BackupSurfaceMeshState(int surface)
{
    if (!BackupReady() || surface < 0 || surface >= SurfaceCapacity)
        return 0;
    CopySurfaceMeshState(MeshStateBackupTables.SurfaceTable[surface], SurfaceTable[surface]);
    // The boundary curves, and through them their end points, are saved along with the surface,
    // since RestoreMeshStates brings all three back together.
    ForEachSurfaceCurve(surface, [](int c) { BackupCurveMeshState(c); });
    return 1;
}

int RestoreCurveMeshState(int curve)
{
    if (!BackupReady() || curve < 0 || curve >= CurveCapacity)
        return 0;
    CurveRecord& live = CurveTable[curve];
    // A curve that a later operator deleted stays deleted.
    if (live.State == CurveStateDeleted)
        return 1;
    CopyCurveMeshState(live, MeshStateBackupTables.CurveTable[curve]);
    int ends[2];
    const int n = CurveEnds(live, ends);
    for (int i = 0; i < n; ++i)
        if (ValidKeyPoint(ends[i]))
            CopyKeyPointMeshState(KeyPointTable[ends[i]],
                                  MeshStateBackupTables.KeyPointTable[ends[i]]);
    return 1;
}

int RestoreMeshStates()
{
    if (!BackupReady())
        return 0;
    const int surfaces = Clamp(SurfaceCount, 0, SurfaceCapacity);
    for (int s = 0; s < surfaces; ++s) {
        const SurfaceRecord& b = MeshStateBackupTables.SurfaceTable[s];
        // A backup that was not meshed or was deleted has no mesh state to give back, and the two
        // excluded kinds are left as the replay made them. Their curves can still be restored by
        // the second loop.
        if (b.Status == SurfaceStatusNotMeshed || b.Status == SurfaceStatusDeleted
            || b.Kind == SurfaceKindSuper || b.Kind == SurfaceKindNeverMeshed)
            continue;
        // The regenerated surface of that index was deleted by a later operator.
        if (SurfaceTable[s].Status == SurfaceStatusDeleted)
            continue;
        CopySurfaceMeshState(SurfaceTable[s], b);
        ForEachSurfaceCurve(s, [](int c) { RestoreCurveMeshState(c); });
    }
    // Curves with line elements of their own; the rebuilt record no longer carries the mark,
    // so the backup tells which they are.
    const int curves = LiveCurves();
    for (int c = 0; c < curves; ++c)
        if (MeshStateBackupTables.CurveTable[c].MeshMark == CurveMeshMarkLineElements)
            RestoreCurveMeshState(c);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------------------------

int UndoFeatureMenu()
{
    if (HistoryBlock.OperatorCount <= 0) {
        HistoryServices.PrintMessage("None of the operators exist");
        return 0;
    }
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    // An automatic mesh is removed without asking. Nodes that remain after that block the undo
    // with message 104, because the mesh refers to the geometry about to be rebuilt.
    if (HistoryServices.AutoMeshMode() > 0)
        HistoryServices.DeleteMesh();
    if (MeshPresent()) {
        HistoryServices.ShowMessage(104);
        return 0;
    }
    if (HistoryBlock.SectionCount <= 0)
        return 0;
    // The menu item only checks and then issues the command line; UndoFeature repeats the checks
    // itself, so it can also be called without the menu.
    HistoryServices.RunCommand("UNDOFEAT");
    return 1;
}

int UndoFeature()
{
    HistoryBlockRecord& h = HistoryBlock;
    if (h.SectionCount <= 0 || h.OperatorCount <= 0)
        return 0;
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    if (HistoryServices.AutoMeshMode() > 0)
        HistoryServices.DeleteMesh();
    if (MeshPresent()) {
        HistoryServices.ShowMessage(104);
        return 0;
    }
    // The first undo of a run notes where redo has to stop.
    if (UndoDepth == 0)
        UndoBaseCount = h.OperatorCount;
    // Only the counts go down; the records stay for redo. With 3 sections and 3 operators, three
    // undos give 2 and 2, then 1 and 1, then 1 section with 0 operators, since the base sketch
    // itself is never removed.
    if (h.SectionCount > 1) {
        --h.SectionCount;
        --h.OperatorCount;
    } else {
        h.OperatorCount = 0; // the base sketch alone
        HistoryServices.ClearFeatureMode();
    }
    ++UndoDepth;
    RegenerateGeometry();
    HistoryServices.ShowMessage(102);
    return 1;
}

int RedoFeatureMenu()
{
    if (UndoDepth <= 0) {
        HistoryServices.PrintMessage("None of the undoes exist");
        return 0;
    }
    if (HistoryServices.AutoMeshMode() > 0)
        HistoryServices.DeleteMesh();
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    // With no operator left there is only the base sketch, so the node test is skipped, as it is
    // in RedoFeature.
    if (HistoryBlock.OperatorCount == 0) {
        HistoryServices.RunCommand("REDOFEAT");
        return 1;
    }
    if (MeshPresent()) {
        HistoryServices.ShowMessage(104);
        return 0;
    }
    if (HistoryBlock.SectionCount <= 0 || HistoryBlock.OperatorCount <= 0)
        return 0;
    HistoryServices.RunCommand("REDOFEAT");
    return 1;
}

int RedoFeature()
{
    HistoryBlockRecord& h = HistoryBlock;
    if (UndoDepth <= 0)
        return 0;
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    if (HistoryServices.AutoMeshMode() > 0)
        HistoryServices.DeleteMesh();
    if (h.OperatorCount <= 0) {
        h.OperatorCount = 1; // everything undone: the base operator comes back first
    } else if (MeshPresent()) {
        HistoryServices.ShowMessage(104);
        return 0;
    }
    // After three undos from 3 and 3, depth and base count are both 3, so the first redo sets 1
    // and 1: the base sketch was still there and only its operator returns. At depth 2 and then 1
    // both counts rise by one, giving 2 and 2, then 3 and 3.
    if (UndoDepth != UndoBaseCount) {
        h.SectionCount = Clamp(h.SectionCount + 1, 0, SectionCapacity);
        h.OperatorCount = Clamp(h.OperatorCount + 1, 0, OperatorCapacity);
    } else {
        h.SectionCount = 1; // back from the base sketch alone
        h.OperatorCount = 1;
    }
    RegenerateGeometry();
    --UndoDepth;
    HistoryServices.ShowMessage(102);
    return 1;
}

int ExchangeYzAxis()
{
    if (HistoryServices.FemapLinkMode()) {
        HistoryServices.FemapModeNotice();
        return 0;
    }
    // Refused without a message when there is no key point to turn or when nodes exist.
    if (KeyPointCount <= 0 || MeshPresent())
        return 0;
    HistoryServices.RunCommand("YZEX");
    return 1;
}

int DrawRotatingAxes()
{
    // The lower limit of 1 means record 0 is drawn even when no section has been recorded.
    const int n = Clamp(HistoryBlock.SectionCount, 1, SectionCapacity);
    for (int i = 0; i < n; ++i) {
        const SectionRecord& s = HistoryBlock.SectionTable[i];
        HistoryServices.DrawModelLine(4, s.AxisStart, s.AxisEnd);
    }
    return 1;
}
