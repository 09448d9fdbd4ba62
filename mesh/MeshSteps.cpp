// Mesh steps, mesh undo and mesh deletion.
#include "mesh/MeshSteps.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "geometry/History.h"
#include "graphics/MeshDraw.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshServices.h"
#include "mesh/MidNodes.h"
#include "mesh/SurfaceMesh.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "results/ResultStore.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/ProjectFiles.h"

int32_t MeshModifiedFlag = 0;

namespace {

bool Deleted(const CurveRecord& c) { return c.State == CurveStateDeleted; }
bool Deleted(const SurfaceRecord& s) { return s.Status == SurfaceStatusDeleted; }

int LiveCurveCount() { return CurveTable ? (CurveCount < 0 ? 0 : CurveCount) : 0; }
int LiveSurfaceCount() { return SurfaceTable ? (SurfaceCount < 0 ? 0 : SurfaceCount) : 0; }
int LiveKeyPointCount() { return KeyPointTable ? (KeyPointCount < 0 ? 0 : KeyPointCount) : 0; }

bool BackupsExist()
{
    const MeshStateBackupSet& b = MeshStateBackupTables;
    return b.KeyPointTable && b.CurveTable && b.SurfaceTable;
}

// The node words of a curve, when its list lies in the used part of the pool.
const int32_t* RawCurveNodes(const CurveRecord& c, int* count)
{
    *count = 0;
    if (!ListPool.Base || c.NodeCount < 1 || c.NodeList < 0 || (c.NodeList & 3) != 0
        || int64_t(c.NodeList) + 4 * int64_t(c.NodeCount) > ListPool.Used)
        return nullptr;
    *count = c.NodeCount;
    return ListPoolWords(c.NodeList);
}

void ClearCurveNodes(CurveRecord& c)
{
    if (Deleted(c))
        return;
    c.State = 0;
    c.NodeCount = 0;
    c.NodeList = 0;
}

void ClearCurveElements(CurveRecord& c)
{
    if (Deleted(c))
        return;
    c.MeshMark = 0;
    c.ElementCount = 0;
    c.ElementList = 0;
    c.MeshSetting = 0;   // the group index of its line elements
    c.MeshAttribute = 0; // their nodes per element
}

// A curve reset: its mesh state and words 6 to 9, in the live and the backup table.
void ResetCurve(int curve)
{
    ClearCurveNodes(CurveTable[curve]);
    ClearCurveElements(CurveTable[curve]);
    if (BackupsExist()) {
        CurveRecord& b = MeshStateBackupTables.CurveTable[curve];
        ClearCurveNodes(b);
        ClearCurveElements(b);
    }
}

void ClearSurfaceMesh(SurfaceRecord& s)
{
    if (Deleted(s))
        return;
    s.Status = SurfaceStatusNotMeshed;
    s.ElementType = 0;
    s.MeshSetting = 0; // the group index of its mesh
    s.NodeCount = 0;
    s.NodeList = 0;
    s.ElementCount = 0;
    s.ElementList = 0;
    s.MeshSetting2 = 0;
}

void ClearSurface(int surface)
{
    ClearSurfaceMesh(SurfaceTable[surface]);
    if (BackupsExist())
        ClearSurfaceMesh(MeshStateBackupTables.SurfaceTable[surface]);
}

// Whether a curve's nodes were made by the step: its list was reserved after the step
// began, or it names a node the step made (an end key point without a node counts too, for
// a curve of fewer than 3 nodes).
bool CurveNodesFromStep(int curve, const MeshStepRecord& step)
{
    const CurveRecord& c = CurveTable[curve];
    if (c.NodeCount > 0 && c.NodeList >= step.PoolUsed)
        return true;
    int n = 0;
    const int32_t* list = RawCurveNodes(c, &n);
    if (n >= 3) {
        for (int k = 0; k < n; ++k)
            if (list[k] >= step.NodeCount)
                return true;
        return false;
    }
    int ends[2] = {-1, -1};
    if (c.Type == CurveTypeLine)
        ends[0] = c.FirstKeyPoint, ends[1] = c.SecondKeyPoint;
    else if (c.Type == CurveTypeArc)
        ends[0] = c.ArcFirstEnd, ends[1] = c.ArcSecondEnd;
    else
        return n > 0 && list && (list[0] >= step.NodeCount || list[n - 1] >= step.NodeCount);
    for (int e : ends) {
        if (e < 0 || e >= LiveKeyPointCount())
            continue;
        const int32_t node = KeyPointTable[e].NodeLink;
        if (node == NodeLinkNone || node >= step.NodeCount)
            return true;
    }
    return false;
}

// Surface-step reset of one curve: curves with line elements of their own keep their mesh,
// and so do curves shared with surfaces meshed before the step.
void ResetCurveOfSurfaceStep(int curve, const MeshStepRecord& step)
{
    if (curve < 0 || curve >= LiveCurveCount())
        return;
    const CurveRecord& c = CurveTable[curve];
    // De-activated curves belong to a mesh made before any step that is still undoable.
    if (Deleted(c) || c.State == CurveStateDeactivated || c.MeshMark == CurveMeshMarkLineElements)
        return;
    if (CurveNodesFromStep(curve, step))
        ResetCurve(curve);
}

void ResetLoopCurves(int loop, const MeshStepRecord& step)
{
    if (loop < 0 || loop >= LoopCapacity)
        return;
    const LoopRecord& l = LoopTable[loop];
    const int n = l.CurveCount < 0 ? 0 : (l.CurveCount > LoopCurveSlots ? LoopCurveSlots : l.CurveCount);
    for (int k = 0; k < n; ++k)
        ResetCurveOfSurfaceStep(l.Curves[k], step);
}

// Curve-step reset: the element list made by the step goes, and the nodes too when the step
// made them (a curve a surface meshed before keeps its nodes).
void ResetCurveOfCurveStep(int curve, const MeshStepRecord& step)
{
    CurveRecord& c = CurveTable[curve];
    if (Deleted(c) || c.State == CurveStateDeactivated)
        return;
    const bool elements = c.MeshMark == CurveMeshMarkLineElements
                          && (c.ElementCount <= 0 || c.ElementList >= step.PoolUsed);
    const bool nodes = CurveNodesFromStep(curve, step);
    if (elements) {
        ClearCurveElements(c);
        if (BackupsExist())
            ClearCurveElements(MeshStateBackupTables.CurveTable[curve]);
    }
    if (nodes) {
        ClearCurveNodes(c);
        if (BackupsExist())
            ClearCurveNodes(MeshStateBackupTables.CurveTable[curve]);
    }
}

// Whether a surface's mesh belongs to the step (its lists were reserved after it began, or
// it is marked meshed without lists, as a failed run leaves it).
bool SurfaceMeshFromStep(const SurfaceRecord& s, const MeshStepRecord& step)
{
    if (Deleted(s) || s.Status == SurfaceStatusDeactivated)
        return false;
    if (s.NodeCount > 0)
        return s.NodeList >= step.PoolUsed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Geometric property groups tied to the mesh (raw words of the property records)
// ---------------------------------------------------------------------------------------------

constexpr int PropKindWord = 212;     // byte 848: element kind
constexpr int PropSubTypeWord = 213;  // byte 852
constexpr int PropOwnerWord = 219;    // byte 876: owner element
constexpr int PropNodeWord = 221;     // byte 884: node of a lumped mass
constexpr int PropKindMass = 8;
constexpr int PropSubTypeNodeTied = 21;

uint8_t* PropRecord(int g)
{
    return reinterpret_cast<uint8_t*>(GeomPropTable) + std::size_t(g) * GeomPropRecordSize;
}

// Every reference to property group a becomes b: curves and surfaces not deleted (the first
// surface slot when there is no surface), and the elements' property bytes.
void RenumberPropertyReferences(int a, int b)
{
    for (int c = 0; c < LiveCurveCount(); ++c)
        if (!Deleted(CurveTable[c]) && CurveTable[c].PropertyGroup == a)
            CurveTable[c].PropertyGroup = int16_t(b);
    const int surfaces = LiveSurfaceCount();
    if (SurfaceTable && surfaces == 0) {
        if (SurfaceTable[0].PropertyGroup == a)
            SurfaceTable[0].PropertyGroup = int16_t(b);
    }
    for (int s = 0; s < surfaces; ++s)
        if (!Deleted(SurfaceTable[s]) && SurfaceTable[s].PropertyGroup == a)
            SurfaceTable[s].PropertyGroup = int16_t(b);
    if (ElementTable)
        for (int e = 0; e < ElementCount; ++e)
            if (ElementTable[e].PropertyGroup == a)
                ElementTable[e].PropertyGroup = uint8_t(b);
}

template <typename Drop>
int RemovePropertyGroups(Drop drop)
{
    if (!GeomPropTable)
        return 1;
    const int count = GeomPropCount < 0 ? 0 : (GeomPropCount > GeomPropCapacity ? GeomPropCapacity : GeomPropCount);
    int b = 0;
    for (int a = 0; a < count; ++a) {
        if (drop(PropRecord(a)))
            continue;
        if (a != b) {
            std::memcpy(PropRecord(b), PropRecord(a), GeomPropRecordSize);
            RenumberPropertyReferences(a, b);
        }
        ++b;
    }
    for (int g = b; g < count; ++g)
        std::memset(PropRecord(g), 0, GeomPropRecordSize);
    GeomPropCount = int16_t(b);
    return 1;
}

// Zeroes records [from, to) of a table of `size`-byte records.
void ZeroRecords(void* table, std::size_t size, int32_t from, int32_t to)
{
    if (!table || to <= from)
        return;
    std::memset(static_cast<uint8_t*>(table) + std::size_t(from) * size, 0,
                std::size_t(to - from) * size);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

int RemoveNodeTiedPropertyGroups(int32_t firstNode)
{
    return RemovePropertyGroups([firstNode](const uint8_t* r) {
        const bool tied = RecordWord(r, PropKindWord) == PropKindMass
                          || RecordWord(r, PropSubTypeWord) == PropSubTypeNodeTied;
        return tied && RecordWord(r, PropNodeWord) >= firstNode;
    });
}

int RemoveElementOwnedPropertyGroups()
{
    return RemovePropertyGroups([](const uint8_t* r) { return RecordWord(r, PropOwnerWord) > 0; });
}

// ---------------------------------------------------------------------------------------------
// The step log
// ---------------------------------------------------------------------------------------------

MeshStepRecord* MeshStepAt(int index)
{
    if (!MeshStepLog || index < 0 || index >= MeshStepCapacity)
        return nullptr;
    return MeshStepLog + index;
}

int LogMeshStepRecord(const MeshStepRecord& record)
{
    if (!MeshStepLog)
        return 0;
    if (MeshStepCount < 0)
        MeshStepCount = 0;
    if (MeshStepCount >= MeshStepCapacity) {
        // Full: the oldest step can no longer be undone on its own.
        std::memmove(MeshStepLog, MeshStepLog + 1, sizeof(MeshStepRecord) * (MeshStepCapacity - 1));
        MeshStepCount = MeshStepCapacity - 1;
    }
    MeshStepLog[MeshStepCount] = record;
    return 1;
}

int LogMeshStep(int32_t kind, int32_t region, int32_t entity)
{
    const MeshStepRecord r{kind, region, ListPool.Used, NodeCount, ElementCount, ElementGroupCount,
                           entity};
    return LogMeshStepRecord(r);
}

int CountMeshStep()
{
    if (MeshStepCount < MeshStepCapacity)
        ++MeshStepCount;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Undo
// ---------------------------------------------------------------------------------------------

int ResetCurvesOfUndoneStep(int region, int surface, const MeshStepRecord& step)
{
    if (!CurveTable)
        return 1;
    if (region == MeshRegionWhole) {
        for (int c = 0; c < LiveCurveCount(); ++c)
            ResetCurveOfSurfaceStep(c, step);
        return 1;
    }
    if (surface < 0 || surface >= LiveSurfaceCount())
        return 1;
    const SurfaceRecord& s = SurfaceTable[surface];
    const int loops = Clamp(s.LoopCount, 0, SurfaceLoopSlots);
    for (int k = 0; k < loops; ++k)
        ResetLoopCurves(s.Loops[k], step);
    return 1;
}

namespace {

// The surface's own loops and, unless it is a cylinder end, the outer loops of the features
// placed on it (the driver meshed those curves with the surface).
void ResetSurfaceStepCurves(int surface, const MeshStepRecord& step)
{
    ResetCurvesOfUndoneStep(MeshRegionSurface, surface, step);
    if (SurfaceTable[surface].Kind == SurfaceKindCylinderEnd)
        return;
    const int16_t loops = LoopCount;
    int collected[500];
    const int n = CollectFeatureLoops(collected, 500, surface);
    for (int k = 0; k < n; ++k)
        ResetLoopCurves(collected[k], step);
    LoopCount = loops; // loop copies made by the collection live only while it runs
}

void RedrawAfterUndo()
{
    MeshServices.ClearElementDisplay();
    MeshServices.DrawMesh();
}

} // namespace

int MeshUndo()
{
    if (!MeshStepLog || MeshStepCount <= 0)
        return 0;
    if (MeshStepCount > MeshStepCapacity)
        MeshStepCount = MeshStepCapacity;
    const MeshStepRecord step = MeshStepLog[MeshStepCount - 1];
    switch (step.Kind) {
    case MeshStepSurface:
        if (step.Region == MeshRegionSurface) {
            const int s = step.Entity;
            if (s >= 0 && s < LiveSurfaceCount() && !Deleted(SurfaceTable[s])) {
                ResetSurfaceStepCurves(s, step);
                ClearSurface(s);
            }
        } else if (step.Region == MeshRegionWhole) {
            // Curves first: they are told apart by the nodes the step made.
            ResetCurvesOfUndoneStep(MeshRegionWhole, -1, step);
            for (int s = 0; s < LiveSurfaceCount(); ++s)
                if (SurfaceMeshFromStep(SurfaceTable[s], step))
                    ClearSurface(s);
        }
        break;
    case MeshStepCurve:
        if (step.Region == MeshRegionCurve) {
            if (step.Entity >= 0 && step.Entity < LiveCurveCount())
                ResetCurveOfCurveStep(step.Entity, step);
        } else if (step.Region == MeshRegionWhole) {
            for (int c = 0; c < LiveCurveCount(); ++c)
                ResetCurveOfCurveStep(c, step);
        }
        break;
    case MeshStepSolid:
        --MeshStepCount;
        DeleteMesh();
        return 1;
    case MeshStepSpring:
    case MeshStepGap:
        --MeshStepCount;
        if (ElementGroupCount > 0) {
            --ElementGroupCount;
            ZeroRecords(ElementGroupTable, sizeof(ElementGroupRecord), ElementGroupCount,
                        ElementGroupCount + 1);
        }
        MeshServices.ClearElementDisplay();
        MeshServices.DrawMesh();
        if (step.Kind == MeshStepSpring)
            MeshServices.DrawSprings();
        else
            MeshServices.DrawGaps();
        return 1;
    case MeshStepMass: {
        --MeshStepCount;
        char line[40];
        std::snprintf(line, sizeof line, "DMASS,%d,", step.Entity);
        RunCommand(line);
        return 1;
    }
    default:
        break;
    }

    // Meshes made after the step without a step of their own (the mapped meshers) go with it:
    // their surfaces and side curves would otherwise name lists past the cut.
    for (int s = 0; s < LiveSurfaceCount(); ++s) {
        const SurfaceRecord& r = SurfaceTable[s];
        if (!Deleted(r) && r.Status != SurfaceStatusDeactivated && r.NodeCount > 0
            && r.NodeList >= step.PoolUsed) {
            ResetSurfaceStepCurves(s, step);
            ClearSurface(s);
        }
    }

    const int32_t m0 = Clamp(step.NodeCount, 0, NodeCount);
    const int32_t e0 = Clamp(step.ElementCount, 0, ElementCount);
    const int32_t g0 = Clamp(step.GroupCount, 0, ElementGroupCount);
    const int32_t p0 = Clamp(step.PoolUsed, 0, ListPool.Used);

    // Key points whose node goes with the step.
    for (int k = 0; k < LiveKeyPointCount(); ++k) {
        int32_t& link = KeyPointTable[k].NodeLink;
        if (link != NodeLinkConstruction && link >= m0)
            link = NodeLinkNone;
        if (BackupsExist()) {
            int32_t& b = MeshStateBackupTables.KeyPointTable[k].NodeLink;
            if (b != NodeLinkConstruction && b >= m0)
                b = NodeLinkNone;
        }
    }

    // Boundary conditions and property groups on the removed nodes (the BC store reads the
    // step's first node from the last record, so this runs before the log shrinks).
    RemoveMeshPartBcRecords();
    RemoveNodeTiedPropertyGroups(m0);

    ZeroRecords(ElementTable, sizeof(ElementRecord), e0, ElementCount);
    ZeroRecords(NodeTable, sizeof(NodeRecord), m0, NodeCount);
    ZeroRecords(NodeFlagTable, sizeof(NodeFlagRecord), m0, NodeCount);
    ZeroRecords(ElementGroupTable, sizeof(ElementGroupRecord), g0, ElementGroupCount);
    if (ListPool.Base && ListPool.Used > p0)
        std::memset(ListPool.Base + p0, 0, std::size_t(ListPool.Used - p0));
    ElementCount = e0;
    NodeCount = m0;
    ElementGroupCount = g0;
    ListPool.Used = p0;
    --MeshStepCount;

    RedrawAfterUndo();
    return 1;
}

int MeshUndoMenu(const char*)
{
    if (NodeCount <= 0 || MeshStepCount <= 0)
        return 0;
    RunCommand("MESHUNDO");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------------

namespace {

void ClearKeyPointLink(KeyPointRecord& k)
{
    if (k.NodeLink != NodeLinkConstruction)
        k.NodeLink = NodeLinkNone;
}

// The geometry's links to the mesh, live and backup: a backup that still said "meshed" would
// bring lists of the deleted mesh back at the next regeneration.
void ClearGeometryLinksToMesh()
{
    const bool backups = BackupsExist();
    for (int k = 0; k < LiveKeyPointCount(); ++k) {
        ClearKeyPointLink(KeyPointTable[k]);
        if (backups)
            ClearKeyPointLink(MeshStateBackupTables.KeyPointTable[k]);
    }
    for (int c = 0; c < LiveCurveCount(); ++c) {
        ClearCurveNodes(CurveTable[c]);
        ClearCurveElements(CurveTable[c]);
        if (backups) {
            ClearCurveNodes(MeshStateBackupTables.CurveTable[c]);
            ClearCurveElements(MeshStateBackupTables.CurveTable[c]);
        }
    }
    for (int s = 0; s < LiveSurfaceCount(); ++s) {
        ClearSurfaceMesh(SurfaceTable[s]);
        if (backups)
            ClearSurfaceMesh(MeshStateBackupTables.SurfaceTable[s]);
    }
}

} // namespace

int DeleteMesh()
{
    MeshModifiedFlag = 0;
    BaseSurfaceMeshed = 0;
    ClearGeometryLinksToMesh();
    ClearGeometryMeshLinks();
    int ok = AllocNodeElementTables();
    if (!ok)
        ui::ShowMessageBox(MainWindow, "Memory Error", "The node and element tables cannot be allocated.",
                           ui::BoxOk, ui::IconStop);
    RestartPointCount = 0;
    NodeCount = ElementCount = ElementGroupCount = 0;
    FaceListCount = 0;
    MeshStepCount = 0;
    ListPool.Used = 0;
    WorkArena.Top = 0;
    MeshProgressCode = 0;
    MeshErrorCode = 0;
    ResetMidNodeTables();

    RemoveNodeBcRecords();
    RemoveNodeTiedPropertyGroups(INT32_MIN); // every one, whatever its node word holds
    RemoveElementOwnedPropertyGroups();

    MeshServices.RefreshWireFrame();
    ElementGroupCount = 0;
    MeshStepCount = 0;
    DeformMode = 0;
    ProjectState.DxfMeshModel = 0;
    ProjectState.VfdResultFlag = 0;
    ProjectState.VfsResultFlag = 0;
    if (MeshServices.IgesCurveCount() > 0)
        MeshServices.ReloadMesherTables();
    MeshServices.ResetMesherState();
    return ok;
}

int ExecDmesh()
{
    DeleteMesh();
    return 1;
}

int DeleteAllMeshItem(const char*)
{
    RunCommand("DMESH");
    return 1;
}

int AskDeleteMesh()
{
    if (AutoMeshMode > 0) {
        DeleteMesh();
    } else if (ElementCount > 0) {
        const int answer = ui::ShowMessageBox(MainWindow, "NOTE:", "Do you want to delete the mesh?",
                                              ui::BoxYesNo, ui::IconQuestion);
        if (answer != ui::AnswerYes)
            return 0;
        DeleteMesh();
    }
    FreeBcRecords();
    return 1;
}
