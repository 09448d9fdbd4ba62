// Mid-side nodes of quadratic surface meshes: curve mid-side nodes, the edge table that links
// element edges to their mid-side nodes, and the conversion of linear elements.
#include "mesh/MidNodes.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/VectorMath.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "shell/Tables.h"

// Gives a linearly meshed surface its mid-side nodes, in steps that share the edge table in the
// work arena and the saved curve lists in the list pool. The boundary curves first get lists that
// alternate corner and mid-side node, and those triples are entered in the edge table.
// Registration has to come before the curve lists are reduced to corners, because it reads the
// mid-side nodes out of the full lists. Conversion then walks the elements, taking boundary
// mid-side nodes from the table and making interior ones as it meets new edges. Restoring the full
// lists comes last and relies on the offsets noted during the reduction.
MidNodeEdgeTableState MidNodeEdgeTable = {0, 0, 0};
MidNodeSavedListState MidNodeSavedLists = {-1, 0};

// Only the bookkeeping is cleared: the arena top and the list pool keep their fill, so space the
// tables took is not handed back here.
int ResetMidNodeTables()
{
    MidNodeEdgeTable = {0, 0, 0};
    MidNodeSavedLists = {-1, 0};
    return 1;
}

// The index is not checked, and AppendEdge passes Count itself to reach the slot it is about to
// fill. Don't hold the pointer across a call that may append, because growth can move the whole
// table.
MidNodeEdge* MidNodeEdgeAt(int index)
{
    return reinterpret_cast<MidNodeEdge*>(
        WorkArenaAt(MidNodeEdgeTable.Offset + 20 * index));
}

namespace {

// Every distinct curve of the surface's loops, in loop and curve order (a curve met twice is
// handled once, so its list is never reduced or extended twice).
std::vector<int> SurfaceCurves(int surface)
{
    std::vector<int> curves;
    if (!SurfaceTable || !LoopTable || surface < 0 || surface >= SurfaceCount)
        return curves;
    const SurfaceRecord& s = SurfaceTable[surface];
    // Loop and curve counts are clamped to the slots of their record, so a bad count reads as an
    // empty or a full list and not past the array.
    const int nl = s.LoopCount < 0 ? 0 : (s.LoopCount > SurfaceLoopSlots ? SurfaceLoopSlots : s.LoopCount);
    for (int k = 0; k < nl; ++k) {
        const int loop = s.Loops[k];
        if (loop < 0 || loop >= LoopCount)
            continue;
        const LoopRecord& l = LoopTable[loop];
        const int nc = l.CurveCount < 0 ? 0 : (l.CurveCount > LoopCurveSlots ? LoopCurveSlots : l.CurveCount);
        for (int c = 0; c < nc; ++c) {
            const int curve = l.Curves[c];
            if (curve < 0 || curve >= CurveCount)
                continue;
            bool seen = false;
            for (int v : curves)
                seen = seen || v == curve;
            if (!seen)
                curves.push_back(curve);
        }
    }
    return curves;
}

// The lower corner fills the high 32 bits, so (3, 7) gives 0x0000000300000007 and (7, 3) a
// different key; callers must sort the pair first. The step through uint32_t keeps a negative
// number from spreading its sign bits over the other half.
uint64_t EdgeKey(int lower, int higher)
{
    return (uint64_t(uint32_t(lower)) << 32) | uint32_t(higher);
}

// Room for one more record: the table grows in place when it ends at the arena top, else it
// moves above the top. 508 when the arena cannot hold the larger table.
int EnsureEdgeRoom()
{
    MidNodeEdgeTableState& t = MidNodeEdgeTable;
    if (t.Count < t.Capacity)
        return 1;
    // Capacity goes 0, 16, 48, 112 and so on. The sizes are worked out in 64 bits, so the
    // comparison with the arena size is made before anything is narrowed to 32 bits.
    const int64_t capacity = int64_t(t.Capacity) * 2 + 16;
    const int64_t end = int64_t(t.Offset) + 20 * int64_t(t.Capacity);
    int64_t start = t.Offset;
    if (end != WorkArena.Top)
        start = RoundUpToMultiple(WorkArena.Top, 20);
    // Nothing has changed yet at this point, so a refusal leaves the table usable at its old size.
    // A table that would end exactly at the arena's size is refused as well.
    if (start + 20 * capacity >= WorkArena.Size) {
        MeshErrorCode = MeshErrorEdgeTableEnd;
        return 0;
    }
    // Only the records in use are copied. After a move the old place stays below the new top and
    // is not reused by this table.
    if (start != t.Offset && t.Count > 0)
        std::memmove(WorkArenaAt(int32_t(start)), WorkArenaAt(t.Offset),
                     20 * std::size_t(t.Count));
    t.Offset = int32_t(start);
    t.Capacity = int32_t(capacity);
    WorkArena.Top = int32_t(start + 20 * capacity);
    return 1;
}

using EdgeIndex = std::unordered_map<uint64_t, int32_t>;

int AppendEdge(int lower, int higher, int count, int midNode, int curve, EdgeIndex* index)
{
    if (!EnsureEdgeRoom())
        return 0;
    // The slot address is taken after the room check, since that check may have moved the table.
    // No test for a duplicate pair is made here; FindOrMake looks the pair up before it appends.
    MidNodeEdge* r = MidNodeEdgeAt(MidNodeEdgeTable.Count);
    *r = {lower, higher, midNode, count, curve};
    if (index)
        index->emplace(EdgeKey(lower, higher), MidNodeEdgeTable.Count);
    ++MidNodeEdgeTable.Count;
    return 1;
}

// Returns the record's position or -1. With an index this is one hash lookup, without one a scan
// of the whole table; both need the pair sorted lower first, as the records are stored.
int FindEdge(int lower, int higher, const EdgeIndex* index)
{
    if (index) {
        auto it = index->find(EdgeKey(lower, higher));
        return it == index->end() ? -1 : it->second;
    }
    for (int k = 0; k < MidNodeEdgeTable.Count; ++k) {
        const MidNodeEdge* r = MidNodeEdgeAt(k);
        if (r->Lower == lower && r->Higher == higher)
            return k;
    }
    return -1;
}

// The last record moves into the removed one's place.
void RemoveEdge(int k, EdgeIndex* index)
{
    MidNodeEdgeTableState& t = MidNodeEdgeTable;
    // A copy is taken because the slot is overwritten below while its key is still needed for the
    // index. With five records, removing number 1 moves record 4 into slot 1, points that record's
    // key at 1 and leaves a count of 4. Positions held from before the call may therefore name
    // another record.
    const MidNodeEdge removed = *MidNodeEdgeAt(k);
    const int last = t.Count - 1;
    if (index)
        index->erase(EdgeKey(removed.Lower, removed.Higher));
    if (k != last) {
        *MidNodeEdgeAt(k) = *MidNodeEdgeAt(last);
        if (index)
            (*index)[EdgeKey(MidNodeEdgeAt(k)->Lower, MidNodeEdgeAt(k)->Higher)] = k;
    }
    t.Count = last;
}

int FindOrMake(MidNodeEdge* edge, int a, int b, EdgeIndex* index)
{
    // Sorting the corners lets two neighbours that run along the edge in opposite directions find
    // the same record: (9, 4) and (4, 9) both become 4, 9.
    edge->Lower = a < b ? a : b;
    edge->Higher = a < b ? b : a;
    const int k = FindEdge(edge->Lower, edge->Higher, index);
    if (k >= 0) {
        // The values are copied out before the removal, as the slot may then hold another edge.
        // Boundary edges were registered beforehand, so their first element already takes them,
        // while an interior edge is entered by one element and taken by the next. The table thus
        // holds just the edges still waiting for an element.
        const MidNodeEdge* r = MidNodeEdgeAt(k);
        edge->MidNode = r->MidNode;
        edge->UseCount = r->UseCount;
        edge->Curve = r->Curve;
        RemoveEdge(k, index); // an edge is met by at most two elements
        return 1;
    }
    // The record's room is made before the node, so a refusal adds nothing.
    if (!EnsureEdgeRoom())
        return 0;
    const int mid = AddMidNode(a, b);
    if (mid < 0)
        return 0;
    edge->MidNode = mid;
    edge->UseCount = 1;
    edge->Curve = -1;
    return AppendEdge(edge->Lower, edge->Higher, 1, mid, -1, index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Node creators
// ---------------------------------------------------------------------------------------------

int AddMidNode(int a, int b)
{
    const NodeRecord& p = NodeTable[a];
    const NodeRecord& q = NodeTable[b];
    // The sum is formed in double, so rounding to float happens once, at the end.
    const float m[3] = {float((double(p.X) + q.X) / 2), float((double(p.Y) + q.Y) / 2),
                        float((double(p.Z) + q.Z) / 2)};
    return AddNode(m);
}

int AddArcMidNode(int a, int b, const float* centre, double radius)
{
    const NodeRecord& p = NodeTable[a];
    const NodeRecord& q = NodeTable[b];
    // The chord midpoint is moved along the ray from the centre until it lies at the radius. For
    // centre 0, radius 1 and nodes (1,0,0) and (0,1,0), the midpoint (0.5,0.5,0) at distance 0.707
    // becomes (0.707,0.707,0). The result lies on the shorter of the two arcs between the nodes.
    double m[3] = {(double(p.X) + q.X) / 2, (double(p.Y) + q.Y) / 2, (double(p.Z) + q.Z) / 2};
    const double d[3] = {m[0] - centre[0], m[1] - centre[1], m[2] - centre[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A chord through the centre has no direction to push along: its midpoint stays.
    if (len > 1e-12)
        for (int k = 0; k < 3; ++k)
            m[k] = centre[k] + d[k] * radius / len;
    const float f[3] = {float(m[0]), float(m[1]), float(m[2])};
    return AddNode(f);
}

int MeshCurveNodes(int curve)
{
    if (!CurveTable || curve < 0 || curve >= CurveCount)
        return 0;
    CurveRecord& c = CurveTable[curve];
    const uint8_t oldState = c.State;
    int have = 0;
    // A full list has an odd length: m corners and m - 1 mid-side nodes make 2m - 1. An even
    // length is not accepted as finished and ends in the refusal below.
    if (oldState == (CurveMeshNodes | CurveMeshMidNodes) && CurveNodeList(curve, &have)
        && (have & 1) == 1)
        return 1; // meshed with a neighbouring surface: its mid-side nodes are shared
    if (oldState & CurveMeshMidNodes)
        return 0; // among others a deleted curve ('d')

    // What the curve will take is tested first, so a refusal leaves it as it was.
    const int n = CurveMeshPointCount(curve, MeshLength);
    if (n > 0) {
        // The final list is counted, not just the corners: five corners need nine words, or 36
        // bytes of pool.
        const int64_t words = 2 * int64_t(n) - 1;
        if (int64_t(ListPool.Used) + 4 * words >= ListPool.End) {
            MeshErrorCode = MeshErrorCurveMidPool;
            return 0;
        }
        int kp[2] = {-1, -1};
        int missing = 0;
        if (c.Type == CurveTypeArc) {
            kp[0] = c.ArcFirstEnd;
            kp[1] = c.ArcSecondEnd;
        } else if (c.Type == CurveTypeLine) {
            kp[0] = c.FirstKeyPoint;
            kp[1] = c.SecondKeyPoint;
        }
        // An end key point without a node link is counted as a node still to be made. A closed
        // curve whose two ends are the same key point counts it once.
        for (int k = 0; k < 2; ++k)
            if (kp[k] >= 0 && kp[k] < KeyPointCount && KeyPointTable[kp[k]].NodeLink < 0
                && (k == 0 || kp[1] != kp[0]))
                ++missing;
        // For five points with both ends missing this gives 3 + 2 = 5 corner nodes, plus four
        // mid-side nodes. The refusal here covers the case where the corners fit but the mid-side
        // nodes do not; if the corners alone are too many, GenerateCurveNodes is left to deal with
        // it.
        const int64_t corners = (n > 2 ? n - 2 : 0) + missing;
        if (int64_t(NodeCount) + corners <= MaxNodes
            && int64_t(NodeCount) + corners + (n - 1) > MaxNodes) {
            MeshErrorCode = MeshErrorNodeTable;
            return 0;
        }
    }

    c.State = uint8_t(oldState | CurveMeshMidNodes);
    if (!GenerateCurveNodes(curve)) {
        c.State = oldState;
        return 0;
    }
    int count = 0;
    int32_t* l = CurveNodeListForWriting(curve, &count);
    if (!l || count < 1) {
        c.State = oldState;
        return 0;
    }
    // The list was just made at the pool's top, so it grows in place into the free part.
    if (c.NodeList + 4 * count != ListPool.Used
        || int64_t(ListPool.Used) + 4 * int64_t(count - 1) >= ListPool.End) {
        MeshErrorCode = MeshErrorCurveMidPool;
        return 0;
    }
    if (c.Type != CurveTypeArc && c.Type != CurveTypeLine) {
        c.NodeCount = 1; // no mid-side nodes for other curve types: the first node alone
        c.State = CurveMeshNodes | CurveMeshMidNodes;
        return 1;
    }
    // The new nodes are collected outside the list, so the corner list stays intact until the last
    // of them exists.
    std::vector<int> mids(std::size_t(count > 1 ? count - 1 : 0));
    float centre[3] = {0, 0, 0};
    if (c.Type == CurveTypeArc && c.ArcCentre >= 0 && c.ArcCentre < KeyPointCount) {
        centre[0] = KeyPointTable[c.ArcCentre].X;
        centre[1] = KeyPointTable[c.ArcCentre].Y;
        centre[2] = KeyPointTable[c.ArcCentre].Z;
    }
    for (int k = 1; k < count; ++k) {
        const int m = c.Type == CurveTypeArc ? AddArcMidNode(l[k - 1], l[k], centre, c.Radius)
                                             : AddMidNode(l[k - 1], l[k]);
        if (m < 0)
            return 0;
        mids[std::size_t(k - 1)] = m;
    }
    // Spread from the end, so every corner is read before its slot is written.
    for (int k = count - 1; k >= 1; --k) {
        // With corners A, B, C and mid-side nodes m, n, the first turn writes C to slot 4 and n to
        // slot 3, the next B to slot 2 and m to slot 1, giving A m B n C. Going upwards would
        // overwrite B before it was read.
        l[2 * k] = l[k];
        l[2 * k - 1] = mids[std::size_t(k - 1)];
    }
    ListPool.Used += 4 * (count - 1);
    c.NodeCount = 2 * count - 1;
    c.State = CurveMeshNodes | CurveMeshMidNodes;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The steps of a quadratic surface mesh
// ---------------------------------------------------------------------------------------------

int GenerateSurfaceMidNodes(int surface)
{
    // A refusal stops the loop, and curves finished before it keep their mid-side nodes. A later
    // run passes over those through the early return in MeshCurveNodes.
    for (int curve : SurfaceCurves(surface))
        if (!MeshCurveNodes(curve))
            return 0;
    return 1;
}

int AllocateMidNodeEdgeTable(int surface)
{
    MidNodeEdgeTable.Count = 0;
    const int64_t start = RoundUpToMultiple(WorkArena.Top, 20);
    if (start >= WorkArena.Size) {
        MeshErrorCode = MeshErrorEdgeTableStart;
        return 0;
    }
    // The first size is taken from the boundary; interior edges may need more, which
    // EnsureEdgeRoom adds. While the table still ends at the arena top, that growth needs no
    // copying.
    const int capacity = SurfaceBoundaryNodeCount(surface);
    const int64_t end = start + 20 * int64_t(capacity);
    if (end >= WorkArena.Size) {
        MeshErrorCode = MeshErrorEdgeTableEnd;
        return 0;
    }
    MidNodeEdgeTable.Offset = int32_t(start);
    MidNodeEdgeTable.Capacity = capacity;
    WorkArena.Top = int32_t(end);
    return 1;
}

int AddMidNodeEdge(int lower, int higher, int count, int midNode, int curve)
{
    return AppendEdge(lower, higher, count, midNode, curve, nullptr);
}

int RegisterCurveEdges(int curve)
{
    int n = 0;
    const int32_t* l = CurveNodeList(curve, &n);
    // The step of two visits the mid-side slots: A m B n C enters edge A-B with m and edge B-C
    // with n. The list must still be the full one, since in a reduced list every second corner
    // would pass for a mid-side node.
    for (int k = 1; k + 1 < n; k += 2) {
        const int a = l[k - 1], b = l[k + 1];
        if (!AddMidNodeEdge(a < b ? a : b, a < b ? b : a, 1, l[k], curve))
            return 0;
    }
    return 1;
}

int RegisterCurveMidNodes(int surface)
{
    for (int curve : SurfaceCurves(surface))
        if (!RegisterCurveEdges(curve))
            return 0;
    return 1;
}

int ReduceCurvesToCorners(int surface)
{
    const std::vector<int> curves = SurfaceCurves(surface);
    int32_t saved = 0;
    if (!ReserveListPoolWords(&saved, 3 * int32_t(curves.size())))
        return 0;
    // Every full list is noted before any is reduced, so the restore is right even when a
    // reduction below is refused.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const CurveRecord& c = CurveTable[curves[i]];
        int32_t* s = ListPoolWords(saved + 12 * int32_t(i));
        s[0] = curves[i];
        s[1] = c.NodeList;
        s[2] = c.NodeCount;
    }
    MidNodeSavedLists = {saved, int32_t(curves.size())};
    for (int curve : curves) {
        int count = 0;
        const int32_t* full = CurveNodeList(curve, &count);
        if (!full)
            continue;
        // Five nodes give three corners, read from slots 0, 2 and 4. For an even count such as 4
        // the last read is clamped to slot 3, so the end node is kept. The full list itself stays
        // untouched in the pool; only the curve's record is pointed at the copy.
        const int n = count / 2 + 1;
        int32_t list = 0;
        if (!ReserveListPoolWords(&list, n))
            return 0;
        // Both pointers are taken after the reservation, so neither depends on the pool staying in
        // place during it.
        full = ListPoolWords(CurveTable[curve].NodeList);
        int32_t* corners = ListPoolWords(list);
        for (int k = 0; k < n; ++k)
            corners[k] = full[2 * k < count ? 2 * k : count - 1];
        CurveTable[curve].NodeList = list;
        CurveTable[curve].NodeCount = n;
    }
    return 1;
}

int ConvertElementsToQuadratic(int surface)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount)
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.ElementCount == 0)
        return 1;
    if (s.ElementCount < 0 || s.ElementList < 0 || (s.ElementList & 3) != 0
        || int64_t(s.ElementList) + 4 * int64_t(s.ElementCount) > ListPool.Used) {
        MeshErrorCode = MeshErrorSurfaceListOverrun;
        return 0;
    }
    // The index mirrors the table for the length of this call: append, removal and the move of the
    // last record all update both. Without it each edge lookup would scan the table.
    EdgeIndex index;
    index.reserve(std::size_t(MidNodeEdgeTable.Count) * 2 + 16);
    for (int k = 0; k < MidNodeEdgeTable.Count; ++k) {
        const MidNodeEdge* r = MidNodeEdgeAt(k);
        index.emplace(EdgeKey(r->Lower, r->Higher), k);
    }
    const int32_t* list = ListPoolWords(s.ElementList);
    for (int i = 0; i < s.ElementCount; ++i) {
        const int e = list[i];
        if (e < 0 || e >= ElementCount) {
            MeshErrorCode = MeshErrorSurfaceListOverrun;
            return 0;
        }
        ElementRecord& r = ElementTable[e];
        const int corners = r.NodeCount;
        if (corners != 3 && corners != 4)
            continue; // already quadratic, or no surface element
        int mids[4];
        for (int k = 0; k < corners; ++k) {
            // The edge order decides the slot: the node found for edge k ends up at position
            // corners + k in the element.
            const int* edge = corners == 3 ? TriEdgeTable[k] : QuadEdgeTable[k];
            MidNodeEdge found{};
            if (!FindOrMake(&found, r.Nodes[edge[0]], r.Nodes[edge[1]], &index))
                return 0;
            mids[k] = found.MidNode;
        }
        // The element changes only once all its mid-side nodes exist.
        WriteMidNodes(e, mids);
    }
    return 1;
}

int WriteMidNodes(int e, const int* mids)
{
    ElementRecord& r = ElementTable[e];
    const int corners = r.NodeCount;
    if (corners != 3 && corners != 4)
        return 0;
    // A triangle fills slots 3 to 5 and ends with six nodes, a quadrilateral slots 4 to 7 and ends
    // with eight. A second call then finds neither 3 nor 4 and changes nothing.
    for (int k = 0; k < corners; ++k)
        r.Nodes[corners + k] = mids[k];
    r.NodeCount = uint8_t(2 * corners);
    return 1;
}

int RestoreCurveNodeLists(int)
{
    const MidNodeSavedListState& saved = MidNodeSavedLists;
    // An offset of -1 means nothing is saved, so a second restore in a row returns 0. The surface
    // argument goes unused because the saved array itself names the curves.
    if (saved.Offset < 0 || int64_t(saved.Offset) + 12 * int64_t(saved.Count) > ListPool.Used)
        return 0;
    for (int i = 0; i < saved.Count; ++i) {
        const int32_t* s = ListPoolWords(saved.Offset + 12 * i);
        if (s[0] < 0 || s[0] >= CurveCount)
            continue;
        CurveTable[s[0]].NodeList = s[1];
        CurveTable[s[0]].NodeCount = s[2];
    }
    MidNodeSavedLists = {-1, 0};
    return 1;
}

int FindOrMakeMidNode(MidNodeEdge* edge, int a, int b)
{
    // The hash index exists only inside ConvertElementsToQuadratic, so calls from outside go
    // without it and search the table record by record.
    return FindOrMake(edge, a, b, nullptr);
}
