// The brick mesher's driver: the work area, the set-up of every volume's base face, side faces
// and layer step, the sweep of the volumes from the last to the first, and the gathering of
// the swept pieces into the surface, volume and curve lists.
#include "mesh/brick/Brick.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/MeshDraw.h"
#include "graphics/Topology.h"
#include "mesh/CurveMesh.h"
#include "mesh/FreeTriangulation.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MeshServices.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Turns volumes into solid elements. BrickMesh takes the work area, lets PrepareBaseFaces fill one
// record per volume, stops if a volume is refused, then sweeps. Sweeps append to the global node
// and element tables and leave piece lists in BrickListPool; BrickFinish copies these to the
// permanent list pool, which has to happen before BrickFree drops the work area. The arrays below
// are shared with the sweeps and indexed by node, surface, volume or curve number. Functions that
// can fail return 0, and BrickOverflow also records a full list or failed set-up.
int32_t BrickAllocated = 0;
// The top node of every column in the order the columns are made, running on through all sweeps. A
// sweep's own part starts at the count it found.
int32_t* TopNodeList = nullptr;
int32_t TopNodeCount = 0;
// Indexed by base node: the top node of the column above it. A base element becomes its top face
// by looking up its nodes here.
int32_t* TopNodeMap = nullptr;
// Rows of BrickSweptWords words: the node count first, then the nodes of one top face. A later
// volume standing on that face rebuilds its base elements from these rows.
int32_t* SweptElementTable = nullptr;
int32_t SweptElementCount = 0;
SurfaceSweepRecord* SurfaceSweepRecords = nullptr;
BrickMeshRecord* BrickMeshRecords = nullptr;
CurveSweepRecord* CurveSweepRecords = nullptr;
int32_t* BrickListPool = nullptr;
// Counted in bytes, while BrickListPoolWords and the offsets handed out count words.
int32_t BrickListPoolUsed = 0;
int32_t BrickListPoolWords = 0;
// Makes a chosen allocation fail; -1 turns it off. With 2, two calls of AllocZeroed succeed, the
// third returns null and the value goes back to -1.
int32_t BrickAllocFailAt = -1;
// Stays raised until the next BrickMesh clears it, so a failure is noticed even where a return
// value is not looked at.
int32_t BrickOverflow = 0;
// Two words per node: the first and last node of a column that goes on from it, or -1. It outlives
// a single sweep, so a volume stacked on another can take the same column instead of making a
// second set of nodes.
int32_t* RunColumns = nullptr;
// Node count when the sweeps begin. A curve whose first node is at or above it was given nodes in
// this run, and is not divided again because a meshed volume already uses them.
int32_t BrickRunFirstNode = 0;

namespace {

constexpr int32_t VolumeStatusDeleted = 100;
constexpr uint8_t ElementKindSolid = 4;
constexpr uint8_t EntityKindVolume = 8;
constexpr uint8_t SolidGroupMarker = 5;

// Volume record words the brick mesher writes.
constexpr int VolumeWordElementType = 2;
constexpr int VolumeWordGroup = 3;
constexpr int VolumeWordNodeCount = 12;
// The two list words hold byte offsets into the list pool, not indexes.
constexpr int VolumeWordNodeList = 13;
constexpr int VolumeWordElementCount = 14;
constexpr int VolumeWordElementList = 15;

// A count of zero still allocates one entry, because BrickAllocate reads null as failure. The
// memory is cleared bytewise, so T has to be a type for which all-zero bytes are a usable state.
template <typename T>
T* AllocZeroed(std::size_t n)
{
    if (BrickAllocFailAt == 0) {
        BrickAllocFailAt = -1;
        return nullptr;
    }
    if (BrickAllocFailAt > 0)
        --BrickAllocFailAt;
    T* p = new (std::nothrow) T[n > 0 ? n : 1];
    if (p)
        std::memset(static_cast<void*>(p), 0, sizeof(T) * (n > 0 ? n : 1));
    return p;
}

int VolumeFace(int volume, int word) { return BrickVolumeFace(volume, word); }

bool ValidSurfaceIndex(int s) { return s >= 0 && s < SurfaceCount; }

// Every curve of every loop of the surface, in loop order, into the record's list.
int CollectBaseLoopCurves(BrickMeshRecord& r, int surface)
{
    r.BaseCurveCount = 0;
    // An invalid surface gives an empty list and success; 0 is kept for a list that overflows.
    if (!ValidSurfaceIndex(surface))
        return 1;
    const SurfaceRecord& s = SurfaceTable[surface];
    // Counts are held to the slots of the record, so a larger stored count cannot lead past the
    // end of the array.
    const int loops = s.LoopCount < 0 ? 0 : (s.LoopCount > SurfaceLoopSlots ? SurfaceLoopSlots : s.LoopCount);
    for (int k = 0; k < loops; ++k) {
        const int l = s.Loops[k];
        if (l < 0 || l >= LoopCount)
            continue;
        const LoopRecord& loop = LoopTable[l];
        const int n = loop.CurveCount < 0 ? 0 : (loop.CurveCount > LoopCurveSlots ? LoopCurveSlots : loop.CurveCount);
        for (int j = 0; j < n; ++j) {
            if (r.BaseCurveCount >= BrickLoopCurveSlots)
                return 0;
            r.BaseCurves[r.BaseCurveCount++] = loop.Curves[j];
        }
    }
    return 1;
}

// Keeps the order of the volume's surfaces, since the sweep first pairs a side with the base curve
// in the same position. Returns 0 when the record's list is full.
int CollectSideSurfaces(BrickMeshRecord& r, int volume)
{
    r.SideCount = 0;
    const VolumeRecord& v = VolumeTable[volume];
    const int n = v.SurfaceCount > VolumeSurfaceSlots ? VolumeSurfaceSlots : v.SurfaceCount;
    // Sides start at entry 2: a volume with 6 surfaces gives the 4 sides in entries 2 to 5.
    for (int i = 2; i < n; ++i) {
        if (r.SideCount >= BrickLoopCurveSlots)
            return 0;
        r.Sides[r.SideCount++] = v.Surfaces[i];
    }
    return 1;
}

// The distance between the two key points of the first curve of the surface's first loop.
float FirstCurveLength(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount < 1 || s.Loops[0] < 0 || s.Loops[0] >= LoopCount || LoopTable[s.Loops[0]].CurveCount < 1)
        return 0.0f;
    // Starting from -1 lets the range check below catch a curve whose ends were not filled in.
    int a = -1, b = -1;
    CurveEndKeyPoints(LoopTable[s.Loops[0]].Curves[0], &a, &b);
    if (a < 0 || b < 0 || a >= KeyPointCount || b >= KeyPointCount)
        return 0.0f;
    const KeyPointRecord& p = KeyPointTable[a];
    const KeyPointRecord& q = KeyPointTable[b];
    return float(std::sqrt(double(p.X - q.X) * (p.X - q.X) + double(p.Y - q.Y) * (p.Y - q.Y)
                           + double(p.Z - q.Z) * (p.Z - q.Z)));
}

// A later kind-26 volume takes the base face of `volume` as its source surface.
bool HasLaterBlendOnBase(int volume)
{
    // Volumes are swept from the last to the first, so a later blend has already left its end mesh
    // on this base when the volume itself is swept.
    const int base = VolumeFace(volume, 18);
    for (int w = volume + 1; w < VolumeCount; ++w)
        if (VolumeTable[w].Kind == VolumeKindExtruded26 && VolumeTable[w].BaseSurface == base)
            return true;
    return false;
}

// Raises the overflow flag for a failed set-up of any cause, not just a full list, and gives
// callers their 0 in one step.
int Fail()
{
    BrickOverflow = 1;
    return 0;
}

// The pieces (nodes, elements, face bytes) into one set of surface lists.
int GatherPieces(int surface, const BrickFacePiece* pieces, int count)
{
    // Summed in 64 bits so that the size check below sees the true total.
    int64_t nodes = 0, elements = 0;
    for (int i = 0; i < count; ++i) {
        nodes += pieces[i].Nodes.Count;
        elements += pieces[i].Elements.Count;
    }
    // One byte per element, in whole words with at least one byte spare: 10 elements take 3 words,
    // and so do 8.
    const int64_t faceWords = elements / 4 + 1;
    const int64_t need = nodes + elements + faceWords;
    int32_t at = 0;
    if (need > 0x3fffffff || !ReserveListPoolWords(&at, int32_t(need)))
        return 0;
    int32_t* out = ListPoolWords(at);
    int32_t* nodeOut = out;
    int32_t* elementOut = out + nodes;
    uint8_t* faceOut = reinterpret_cast<uint8_t*>(out + nodes + elements);
    // Zero is also the face number left for a piece that brings no face bytes, besides filling the
    // unused end of the last word.
    std::memset(faceOut, 0, std::size_t(faceWords) * 4);
    int64_t pn = 0, pe = 0;
    // Pieces are joined as they stand, so a node on the border of two pieces appears twice in the
    // surface's node list.
    for (int i = 0; i < count; ++i) {
        const BrickFacePiece& p = pieces[i];
        if (p.Nodes.Count > 0)
            std::memcpy(nodeOut + pn, BrickListPool + p.Nodes.Offset, 4 * std::size_t(p.Nodes.Count));
        if (p.Elements.Count > 0) {
            std::memcpy(elementOut + pe, BrickListPool + p.Elements.Offset,
                        4 * std::size_t(p.Elements.Count));
            if (p.Faces >= 0)
                std::memcpy(faceOut + pe, BrickListPool + p.Faces, std::size_t(p.Elements.Count));
        }
        pn += p.Nodes.Count;
        pe += p.Elements.Count;
    }
    // The three lists lie in one block and are addressed in bytes. With the block at 1000, 10
    // nodes and 6 elements, the elements start at 1040 and the face bytes at 1064. Lists the
    // surface had before are replaced.
    SurfaceRecord& s = SurfaceTable[surface];
    s.NodeCount = int32_t(nodes);
    s.NodeList = at;
    s.ElementCount = int32_t(elements);
    s.ElementList = at + int32_t(4 * nodes);
    s.MeshSetting2 = at + int32_t(4 * (nodes + elements));
    s.Status |= SurfaceStatusMeshedBit;
    return 1;
}

// The group of volumes a host gathers: itself and the holes linked to it.
int CollectVolumeLists(int volume)
{
    // Counts first, then copies. Both passes have to pick the same volumes, or the copy would not
    // fit the reserved block.
    int64_t nodes = 0, elements = 0;
    for (int w = 0; w < VolumeCount; ++w) {
        const BrickMeshRecord& r = BrickMeshRecords[w];
        // HostLink holds the host's index plus one, so that 0 can mean no host: holes of volume 4
        // carry 5.
        if (w == volume || r.HostLink == volume + 1) {
            nodes += r.NewNodes.Count;
            elements += r.NewElements.Count;
        }
    }
    int32_t at = 0;
    if (nodes + elements > 0x3fffffff || !ReserveListPoolWords(&at, int32_t(nodes + elements)))
        return 0;
    int32_t* out = ListPoolWords(at);
    // Elements go behind all the nodes, so their position starts at the node total.
    int64_t pn = 0, pe = nodes;
    for (int w = 0; w < VolumeCount; ++w) {
        BrickMeshRecord& r = BrickMeshRecords[w];
        if (w != volume && r.HostLink != volume + 1)
            continue;
        if (r.NewNodes.Count > 0)
            std::memcpy(out + pn, BrickListPool + r.NewNodes.Offset, 4 * std::size_t(r.NewNodes.Count));
        if (r.NewElements.Count > 0)
            std::memcpy(out + pe, BrickListPool + r.NewElements.Offset,
                        4 * std::size_t(r.NewElements.Count));
        pn += r.NewNodes.Count;
        pe += r.NewElements.Count;
        // Without this mark BrickFinish would gather a hole numbered above its host a second time,
        // because its link is cleared just below.
        r.Collected = 1;
        if (w != volume)
            r.HostLink = -1;
    }
    VolumeRecord& v = VolumeTable[volume];
    SetRecordWord(&v, VolumeWordNodeCount, int32_t(nodes));
    SetRecordWord(&v, VolumeWordNodeList, at);
    SetRecordWord(&v, VolumeWordElementCount, int32_t(elements));
    SetRecordWord(&v, VolumeWordElementList, at + int32_t(4 * nodes));
    return 1;
}

// A consecutive run of numbers [from, to) as a list in the work pool.
int RecordRun(BrickList* out, int32_t from, int32_t to)
{
    // An empty or reversed range gives a list of no entries with a valid offset, not a failure.
    // Nodes that a volume shares with one swept earlier fall outside its run and stay listed with
    // the volume that made them.
    const int32_t n = to > from ? to - from : 0;
    const int32_t at = BrickPoolReserve(n);
    if (at < 0)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        BrickListPool[at + i] = from + i;
    out->Count = n;
    out->Offset = at;
    return 1;
}

// The common way out of a run that fails before the gathering. It ends the progress display
// because a failing sweep returns without doing so, and sets MeshErrorBrick over any code already
// there. Nodes and elements made so far stay in their tables.
int StopRun()
{
    BrickFree();
    MeshErrorCode = MeshErrorBrick;
    MeshServices.ProgressEnd();
    return 0;
}

// Why a volume cannot be meshed, as the user reads it.
void ReportUnmeshable(int v)
{
    // The user counts volumes from 1, hence v + 1, while HostLink already includes the one and is
    // printed as it is. Index 3 with HostLink 2 reads as hole volume 4 and volume 2.
    const BrickMeshRecord& r = BrickMeshRecords[v];
    char text[200];
    if (r.Status == HoleStatusOnSide)
        std::snprintf(text, sizeof text,
                      "The hole volume %d stands on a side of volume %d and cannot be meshed as a solid.",
                      v + 1, r.HostLink > 0 ? r.HostLink : 0);
    else if (r.Status == HoleStatusOnEnd)
        std::snprintf(text, sizeof text,
                      "The hole volume %d enters volume %d through the face its mesh is swept to, and "
                      "cannot be meshed as a solid.",
                      v + 1, r.HostLink > 0 ? r.HostLink : 0);
    else if (r.Status == HoleStatusNoHost)
        std::snprintf(text, sizeof text, "The hole volume %d stands on no extruded volume and cannot be meshed as a solid.",
                      v + 1);
    else
        std::snprintf(text, sizeof text, "The volume %d cannot be meshed as a solid.", v + 1);
    PrintMessage(text);
}

// Tells the sweep loop which volumes make no elements of their own: deleted ones, through holes,
// holes of zero depth and those with a negative status. Once BrickMesh has passed its refusal
// check, HoleStatusThrough is the one negative status a live volume can still have.
bool VolumeSkipped(int v)
{
    const VolumeRecord& vr = VolumeTable[v];
    if (vr.Flag == VolumeStatusDeleted || vr.Kind == VolumeKindNotBrick14)
        return true;
    if (vr.Kind == VolumeKindExtruded13 && vr.SweepValue == 0.0f)
        return true;
    return BrickMeshRecords[v].Status < 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Work area
// ---------------------------------------------------------------------------------------------

int BrickAllocate()
{
    // Frees first, so a repeated call neither leaks nor keeps old records.
    BrickFree();
    const std::size_t nodes = std::size_t(MaxNodes > 0 ? MaxNodes : 0);
    const std::size_t elements = std::size_t(MaxElements > 0 ? MaxElements : 0);
    // The record arrays are sized by the counts at this moment; a surface, volume or curve added
    // during the run would have no record.
    const std::size_t surfaces = std::size_t(SurfaceCount > 0 ? SurfaceCount : 0);
    const std::size_t volumes = std::size_t(VolumeCount > 0 ? VolumeCount : 0);
    const std::size_t curves = std::size_t(CurveCount > 0 ? CurveCount : 0);
    // Three words for each possible node and element: 1000 nodes and 2000 elements give 9000
    // words.
    const std::size_t poolWords = (nodes + elements) * 3;
    // Each allocation is tried when the one before it succeeded, so the single test of RunColumns
    // at the end covers them all.
    TopNodeList = AllocZeroed<int32_t>(nodes);
    TopNodeMap = TopNodeList ? AllocZeroed<int32_t>(nodes) : nullptr;
    SweptElementTable = TopNodeMap ? AllocZeroed<int32_t>(elements * BrickSweptWords) : nullptr;
    SurfaceSweepRecords = SweptElementTable ? AllocZeroed<SurfaceSweepRecord>(surfaces) : nullptr;
    BrickMeshRecords = SurfaceSweepRecords ? AllocZeroed<BrickMeshRecord>(volumes) : nullptr;
    CurveSweepRecords = BrickMeshRecords ? AllocZeroed<CurveSweepRecord>(curves) : nullptr;
    BrickListPool = CurveSweepRecords && poolWords < 0x7fffffff ? AllocZeroed<int32_t>(poolWords) : nullptr;
    RunColumns = BrickListPool ? AllocZeroed<int32_t>(2 * nodes) : nullptr;
    if (!RunColumns) {
        BrickFree();
        return 0;
    }
    BrickListPoolWords = int32_t(poolWords);
    // Node 0 is a real node, so cleared memory cannot stand for "no column".
    for (std::size_t n = 0; n < 2 * nodes; ++n)
        RunColumns[n] = -1;
    // Surface 0 could be a real target, so "none" has to be -1. BrickFinish compares Target with
    // every surface index.
    for (std::size_t s = 0; s < surfaces; ++s) {
        SurfaceSweepRecords[s].Target = -1;
        SurfaceSweepRecords[s].TargetLists = {{0, -1}, {0, -1}, -1};
    }
    // HostLink needs no such start value: its cleared 0 already means no host.
    for (std::size_t v = 0; v < volumes; ++v) {
        BrickMeshRecords[v].RebasedBase = -1;
        BrickMeshRecords[v].Partner = -1;
        BrickMeshRecords[v].NewNodes.Offset = -1;
        BrickMeshRecords[v].NewElements.Offset = -1;
    }
    BrickAllocated = 1;
    return 1;
}

// Works on a half-filled work area and when called twice, as delete[] ignores null and the
// pointers are reset. Lists still in BrickListPool are lost.
int BrickFree()
{
    delete[] TopNodeList;
    delete[] TopNodeMap;
    delete[] SweptElementTable;
    delete[] SurfaceSweepRecords;
    delete[] BrickMeshRecords;
    delete[] CurveSweepRecords;
    delete[] BrickListPool;
    delete[] RunColumns;
    TopNodeList = TopNodeMap = SweptElementTable = BrickListPool = RunColumns = nullptr;
    SurfaceSweepRecords = nullptr;
    BrickMeshRecords = nullptr;
    CurveSweepRecords = nullptr;
    TopNodeCount = 0;
    SweptElementCount = 0;
    BrickListPoolUsed = 0;
    BrickListPoolWords = 0;
    BrickAllocated = 0;
    return 1;
}

// Returns a word index into BrickListPool, or -1 with BrickOverflow raised. With 40 bytes used, a
// request for 5 words returns 10 and leaves 60 used. A request for 0 words returns a valid index
// and takes nothing. Space is not given back one list at a time.
int32_t BrickPoolReserve(int32_t words)
{
    const int32_t used = BrickListPoolUsed / 4;
    if (words < 0 || !BrickListPool || int64_t(used) + words > BrickListPoolWords) {
        BrickOverflow = 1;
        return -1;
    }
    BrickListPoolUsed += 4 * words;
    return used;
}

// ---------------------------------------------------------------------------------------------
// Element types and the notice
// ---------------------------------------------------------------------------------------------

int BaseCornerCount(int elementType)
{
    // The result is the node count of the flat elements that mesh the base face: triangles of 3 or
    // 6 nodes under tetrahedra, quadrilaterals of 4 or 8 under bricks. 0 marks an unknown type.
    switch (elementType) {
    case 4: return 3;
    case 8: return 4;
    case 10: return 6;
    case 20: return 8;
    default: return 0;
    }
}

int IsQuadraticSolid(int elementType)
{
    return elementType == 10 || elementType == 20;
}

// Tetrahedra pass without a look at the volumes. For other types the first revolved volume turning
// further than the limit shows the message and gives 0; the element type is not changed here, so
// the caller has to act on the result.
int CheckBrickMeshable(int elementType)
{
    if (elementType == 4 || elementType == 10)
        return 1;
    for (int v = 0; VolumeTable && v < VolumeCount; ++v) {
        const VolumeRecord& r = VolumeTable[v];
        if (IsRevolvedVolumeKind(r.Kind) && r.SweepValue > BrickRightAngleLimit) {
            ui::ShowMessageBox(MainWindow, "SOLID Mesh",
                               "It cannot be meshed as BRICK element, now it's Tetra4.", ui::BoxOk,
                               ui::IconInfo);
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Base faces
// ---------------------------------------------------------------------------------------------

int SetupExtrudedBase(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    const VolumeRecord& v = VolumeTable[volume];
    r.BaseSurface = VolumeFace(volume, 18);
    r.TopSurface = VolumeFace(volume, 17);
    r.Solid = v.OwnerSolid;
    if (!ValidSurfaceIndex(r.BaseSurface) || r.Solid < 0 || r.Solid >= SolidCount)
        return Fail();
    // The sweep length comes from the solid's Value, whereas a blend uses the SweepValue of its
    // own volume.
    BrickStraightStep(r, SolidTable[r.Solid].Value, 0, elementType);
    // 0 lets the sweep mesh this face itself when no earlier sweep has left pieces on it.
    SurfaceSweepRecords[r.BaseSurface].SweptFlag = 0;
    if (!CollectBaseLoopCurves(r, r.BaseSurface) || !CollectSideSurfaces(r, volume))
        return Fail();
    return 1;
}

// Handles two cases. A source surface that is the side of an extrusion sends the volume through
// RebaseBlendVolume with a partner; any other source gives a straight sweep from the volume's own
// base face.
int SetupBlendBase(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    const VolumeRecord& v = VolumeTable[volume];
    const int source = v.BaseSurface;
    if (ValidSurfaceIndex(source) && SurfaceTable[source].Kind == SurfaceKindExtrusionSide) {
        // A blend standing on the side of another volume: its layers run along the partner's,
        // from one of its own sides.
        int partner = -1;
        // Takes the nearest lower-numbered volume that has the source among its sides: for blend 5
        // with the surface in volumes 3 and 1, the partner is 3.
        for (int w = volume - 1; w >= 0 && partner < 0; --w) {
            const VolumeRecord& pw = VolumeTable[w];
            for (int i = 2; i < pw.SurfaceCount && i < VolumeSurfaceSlots && partner < 0; ++i)
                if (pw.Flag != VolumeStatusDeleted && pw.Surfaces[i] == source)
                    partner = w;
        }
        if (partner < 0) {
            // Set-up still reports success here; the status is what the check in BrickMesh reads
            // before the first sweep.
            r.Status = VolumeStatusRefused;
            return 1;
        }
        r.Solid = v.OwnerSolid;
        r.BlendFlag = 0;
        r.OwnLength = v.SweepValue;
        // Read from VolumeTable, because set-up runs downward and the partner's own record has not
        // been filled yet.
        r.PartnerLength = VolumeTable[partner].SweepValue;
        r.KeyPointDistance = FirstCurveLength(source);
        r.Partner = partner;
        if (!RebaseBlendVolume(volume, elementType))
            return Fail();
        // Turns smoothing off when the partner is swept, provided the partner is itself a blend of
        // kind 26.
        BrickMeshRecords[partner].StackedFlag = 1;
        return 1;
    }
    r.BaseSurface = VolumeFace(volume, 18);
    r.TopSurface = VolumeFace(volume, 17);
    r.Solid = v.OwnerSolid;
    if (!ValidSurfaceIndex(r.BaseSurface))
        return Fail();
    BrickStraightStep(r, v.SweepValue, 0, elementType);
    // Makes the sweep mark its source surface as already swept and hand top nodes to that
    // surface's curves.
    r.BlendFlag = 1;
    SurfaceSweepRecord& b = SurfaceSweepRecords[r.BaseSurface];
    // With 1 the sweep takes this face from the later blend's pieces and does not mesh it again,
    // which would leave two unconnected meshes on it.
    b.SweptFlag = HasLaterBlendOnBase(volume) ? 1 : 0;
    if (!CollectBaseLoopCurves(r, r.BaseSurface) || !CollectSideSurfaces(r, volume))
        return Fail();
    b.LoopCurveCount = 0;
    // The surface's copy stops at BrickSurfaceListSlots; the volume's record keeps the full list.
    for (int i = 0; i < r.BaseCurveCount && b.LoopCurveCount < BrickSurfaceListSlots; ++i)
        b.LoopCurves[b.LoopCurveCount++] = r.BaseCurves[i];
    b.SideCount = 0;
    for (int i = 0; i < r.SideCount && b.SideCount < BrickSurfaceListSlots; ++i)
        b.Sides[b.SideCount++] = r.Sides[i];
    return 1;
}

int PrepareBaseFaces(int elementType)
{
    for (int v = VolumeCount - 1; v >= 0; --v) {
        BrickMeshRecord& r = BrickMeshRecords[v];
        r.Kind = VolumeTable[v].Kind;
        r.RebasedBase = -1;
        if (VolumeTable[v].Flag == VolumeStatusDeleted)
            continue;
        // Revolved kinds match no branch and count as done, because their sweep fills its own
        // record.
        int ok = 1;
        if (r.Kind == VolumeKindExtruded || r.Kind == VolumeKindExtruded11)
            ok = SetupExtrudedBase(v, elementType);
        else if (r.Kind == VolumeKindExtruded26)
            ok = SetupBlendBase(v, elementType);
        if (!ok)
            return 0;
    }
    // Second pass: the holes, whose hosts have their layers by now.
    for (int v = VolumeCount - 1; v >= 0; --v) {
        BrickMeshRecord& r = BrickMeshRecords[v];
        r.Kind = VolumeTable[v].Kind;
        r.RebasedBase = -1;
        if (VolumeTable[v].Flag == VolumeStatusDeleted)
            continue;
        if (r.Kind == VolumeKindExtruded13 && VolumeTable[v].SweepValue != 0.0f) {
            // The result is the next volume the hole reaches, or a negative number at the end. The
            // guard allows at most VolumeCount further links, so a chain that came back on itself
            // would still stop.
            int next = SetupHoleBase(v, elementType);
            for (int guard = 0; next >= 0 && guard < VolumeCount; ++guard)
                next = SetupHoleChain(v, next, elementType);
        } else if (r.Kind == VolumeKindNotBrick14) {
            int next = SetupThroughHoleBase(v, elementType);
            for (int guard = 0; next >= 0 && guard < VolumeCount; ++guard)
                next = SetupThroughHoleChain(v, next);
        }
        // The hole functions return volume numbers, so a failure inside them shows through this
        // flag alone.
        if (BrickOverflow)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Driver
// ---------------------------------------------------------------------------------------------

int SweepOneVolume(int volume, int elementType)
{
    // A kind without a sweep counts as success with nothing made.
    int r = 1;
    switch (VolumeTable[volume].Kind) {
    case VolumeKindExtruded:
    case VolumeKindExtruded11:
    case VolumeKindExtruded13:
    case VolumeKindExtruded26:
        r = SweepExtrudedVolume(volume, elementType);
        break;
    case VolumeKindRevolved:
    case VolumeKindRevolved12:
    case VolumeKindRevolved27:
        r = SweepRevolvedVolume(volume, elementType);
        break;
    default:
        break;
    }
    // The sweeps do not test the result of every element they add, so a full table is also looked
    // for in the error code.
    if (MeshErrorCode == MeshErrorElementTable || MeshErrorCode == MeshErrorNodeTable)
        return 0;
    return r;
}

int BrickMesh(int elementType)
{
    // Returns before the work area is taken and leaves MeshErrorCode as it was.
    if (BaseCornerCount(elementType) == 0 || elementType == 20) {
        // No solid element is made of eight-node quadrilaterals; nothing is meshed.
        char text[120];
        std::snprintf(text, sizeof text, "There is no solid element of type %d. Nothing is meshed.",
                      elementType);
        PrintMessage(text);
        return 0;
    }
    // A work area the caller has already taken is used as it is; every way out after this point
    // frees it.
    if (!BrickAllocated && !BrickAllocate()) {
        MeshErrorCode = MeshErrorBrick;
        return 0;
    }
    BrickOverflow = 0;
    if (!PrepareBaseFaces(elementType) || BrickOverflow)
        return StopRun();
    // A volume that cannot be meshed refuses the whole run before anything is made.
    for (int v = VolumeCount - 1; v >= 0; --v) {
        // A through hole is let pass although it gets no sweep: its walls take the columns of the
        // volumes around it.
        const BrickMeshRecord& r = BrickMeshRecords[v];
        if (VolumeTable[v].Flag == VolumeStatusDeleted || r.Status >= 0 || r.Status == HoleStatusThrough)
            continue;
        ReportUnmeshable(v);
        return StopRun();
    }
    // Sweeps one volume, notes what it made and enters its element group. Returning 0 stops the
    // whole run.
    auto sweep = [&](int v) {
        BrickMeshRecord& r = BrickMeshRecords[v];
        NoSmoothingFlag = VolumeTable[v].Kind == VolumeKindExtruded26 ? r.StackedFlag : 0;
        const int32_t n0 = NodeCount, e0 = ElementCount;
        if (!SweepOneVolume(v, elementType) || BrickOverflow)
            return 0;
        // Has to follow the sweep directly: the run is read from the counts before and after, and
        // anything added in between would be credited to this volume.
        if (!RecordRun(&r.NewNodes, n0, NodeCount) || !RecordRun(&r.NewElements, e0, ElementCount))
            return 0;
        DrawElementOutlines(0);
        if (ElementGroupCount >= ElementGroupCapacity)
            return 0;
        VolumeRecord& vr = VolumeTable[v];
        // BrickFinish gathers just the volumes with this flag at 1.
        vr.Flag = 1;
        SetRecordWord(&vr, VolumeWordElementType, elementType);
        // Stored before the count goes up, so the volume's word, OwnIndex and the table position
        // agree: with 7 groups present all three are 7, and the count becomes 8.
        SetRecordWord(&vr, VolumeWordGroup, ElementGroupCount);
        ElementGroupRecord g{};
        g.OwnIndex = ElementGroupCount;
        g.ElementKind = ElementKindSolid;
        g.ElementType = uint8_t(elementType);
        g.EntityKind = EntityKindVolume;
        g.CommandMarker = SolidGroupMarker;
        g.EntityIndex = v;
        g.WrittenFlag = 0;
        g.MeshLength = MeshLength;
        ElementGroupTable[ElementGroupCount++] = g;
        // A table filled to its last entry counts as full, so a run that reaches exactly MaxNodes
        // or MaxElements stops.
        return NodeCount < MaxNodes && ElementCount < MaxElements ? 1 : 0;
    };
    // A hole with a depth is swept right after the host it ends in: its bottom face then takes
    // the host's nodes at the hole bottom, and its columns go on down the host's columns.
    BrickRunFirstNode = NodeCount;
    // With volume 3 a hole ending in volume 2, the order is 2, 3, 1, 0: the hole is passed over at
    // its own turn and swept from the inner loop after its host.
    for (int v = VolumeCount - 1; v >= 0; --v) {
        if (VolumeSkipped(v) || (VolumeTable[v].Kind == VolumeKindExtruded13 && BrickMeshRecords[v].HostLink > 0))
            continue;
        if (!sweep(v))
            return StopRun();
        for (int w = VolumeCount - 1; w > v; --w)
            if (VolumeTable[w].Kind == VolumeKindExtruded13 && BrickMeshRecords[w].HostLink == v + 1
                && !VolumeSkipped(w) && !sweep(w))
                return StopRun();
    }
    NoSmoothingFlag = 0;
    if (!BrickFinish()) {
        BrickFree();
        return 0;
    }
    // A blend or blended revolution hands the lists of its end face to its source surface.
    int32_t copied[VolumeCapacity][2] = {};
    int copies = 0;
    for (int v = 0; v < VolumeCount; ++v) {
        const VolumeRecord& vr = VolumeTable[v];
        // Flag 1 limits this to volumes swept with success.
        if ((vr.Kind == VolumeKindExtruded26 || vr.Kind == VolumeKindRevolved27) && vr.Flag == 1) {
            const int end = VolumeFace(v, 17);
            if (end >= 0 && ValidSurfaceIndex(vr.BaseSurface) && copies < VolumeCapacity) {
                copied[copies][0] = end;
                copied[copies][1] = vr.BaseSurface;
                ++copies;
            }
        }
    }
    BrickFree();
    // Offsets are copied, not lists, so both surfaces refer to the same words in the list pool and
    // a change made in place shows on both. Where two volumes share a source surface, the
    // higher-numbered one sets its lists.
    for (int i = 0; i < copies; ++i) {
        const SurfaceRecord& from = SurfaceTable[copied[i][0]];
        SurfaceRecord& to = SurfaceTable[copied[i][1]];
        to.NodeCount = from.NodeCount;
        to.NodeList = from.NodeList;
        to.ElementCount = from.ElementCount;
        to.ElementList = from.ElementList;
        to.MeshSetting2 = from.MeshSetting2;
    }
    return 1;
}

// Surfaces come first, then volumes, then curves. Everything read here still lies in the work
// area, so the caller frees it afterwards.
int BrickFinish()
{
    for (int s = 0; s < SurfaceCount; ++s) {
        const SurfaceSweepRecord& r = SurfaceSweepRecords[s];
        // A surface without pieces keeps the lists it has.
        if (r.PieceCount > 0 && !GatherPieces(s, r.Pieces, r.PieceCount))
            return 0;
    }
    // Collects the lists of all surfaces that name t as their target. Running after the first
    // loop, it replaces what that loop gave the same surface.
    for (int t = 0; t < SurfaceCount; ++t) {
        BrickFacePiece pieces[BrickHoleSlots];
        int count = 0;
        for (int s = 0; s < SurfaceCount; ++s) {
            SurfaceSweepRecord& r = SurfaceSweepRecords[s];
            if (r.Target != t)
                continue;
            if (count < BrickHoleSlots)
                pieces[count++] = r.TargetLists;
            r.Target = -1;
        }
        if (count > 0 && !GatherPieces(t, pieces, count))
            return 0;
    }
    for (int v = 0; v < VolumeCount; ++v) {
        const BrickMeshRecord& r = BrickMeshRecords[v];
        // Collected is tested before the host link because gathering a host clears the links of
        // its holes.
        if (VolumeTable[v].Kind == VolumeKindNotBrick14 || r.Collected || VolumeTable[v].Flag != 1)
            continue;
        if (r.HostLink > 0)
            continue; // gathered with its host
        if (!CollectVolumeLists(v))
            return 0;
    }
    // The curves of the meshed volumes took the nodes of the base faces and the columns
    // during the sweeps. MeshCurve runs for those (it keeps their lists); a curve that still
    // has no nodes lies on no meshed face, and nodes made for it would belong to no element.
    for (int c = 0; c < CurveCount; ++c)
        if (CurveHasNodes(c) && !MeshCurve(c))
            return 0;
    return 1;
}
