// Node merging and ten-node tetrahedra.
#include "mesh/NodeMerge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "mesh/MeshPrimitives.h"
#include "mesh/MeshServices.h"
#include "properties/BcStore.h"
#include "shell/CommandLine.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

namespace {

// Merges nodes that lie within a tolerance of one another and turns four-node tetrahedra into
// ten-node ones. A merge flags the nodes held by surface lists, copies the node tables, picks a
// target for each node to be dropped, then renumbers the references and closes the gaps. The merge
// entry points differ in which nodes may move, which may receive them and in which direction the
// search runs. All of them work on the global node table, so node numbers held elsewhere from
// before a merge may be stale after it.
constexpr int PropKindWord = 212;     // byte 848 of a geometric property group: element kind
constexpr int PropSubTypeWord = 213;  // byte 852
constexpr int PropNodeWord = 221;     // byte 884: node of a lumped mass
constexpr int VolumeNodeCountWord = 12;
constexpr int VolumeNodeListWord = 13;

// Null stands for a list that is empty, misaligned or reaches beyond the used part of the pool,
// and callers then skip it. The end is computed in 64 bits, so a huge count cannot wrap round and
// pass the test.
int32_t* PoolList(int32_t offset, int32_t count)
{
    if (!ListPool.Base || count < 1 || offset < 0 || (offset & 3) != 0
        || int64_t(offset) + 4 * int64_t(count) > ListPool.Used)
        return nullptr;
    return ListPoolWords(offset);
}

// Calls fn(word) for every word that names a node.
template <typename Fn>
void ForEachNodeReference(Fn fn)
{
    // The callback gets a reference and may rewrite the word in place. A new table that stores
    // node numbers has to be added here, or merging would leave its numbers behind. A word must be
    // handed over once per pass: with a map of 5 to 3 and 3 to 2, a second visit would turn 5 into
    // 2.
    if (ElementTable)
        for (int e = 0; e < ElementCount; ++e) {
            ElementRecord& r = ElementTable[e];
            int n = r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
            // A three-node beam's third word is its group's index, not a node.
            if (r.TypeCode == ElementTypeBeam3 && n > 2)
                n = 2;
            for (int k = 0; k < n; ++k)
                fn(r.Nodes[k]);
        }
    const int keyPoints = KeyPointTable && KeyPointCount > 0 ? KeyPointCount : 0;
    for (int k = 0; k < keyPoints; ++k) {
        if (KeyPointTable[k].NodeLink >= 0)
            fn(KeyPointTable[k].NodeLink);
        // The backup key points are renumbered along with the live ones, so that their node links
        // keep up with the merged numbering.
        if (MeshStateBackupTables.KeyPointTable
            && MeshStateBackupTables.KeyPointTable[k].NodeLink >= 0)
            fn(MeshStateBackupTables.KeyPointTable[k].NodeLink);
    }
    const int curves = CurveTable && CurveCount > 0 ? CurveCount : 0;
    for (int c = 0; c < curves; ++c)
        if (int32_t* l = PoolList(CurveTable[c].NodeList, CurveTable[c].NodeCount))
            for (int k = 0; k < CurveTable[c].NodeCount; ++k)
                fn(l[k]);
    const int surfaces = SurfaceTable && SurfaceCount > 0 ? SurfaceCount : 0;
    for (int s = 0; s < surfaces; ++s)
        if (int32_t* l = PoolList(SurfaceTable[s].NodeList, SurfaceTable[s].NodeCount))
            for (int k = 0; k < SurfaceTable[s].NodeCount; ++k)
                fn(l[k]);
    const int volumes = VolumeTable && VolumeCount > 0 ? VolumeCount : 0;
    for (int v = 0; v < volumes; ++v) {
        VolumeRecord& r = VolumeTable[v];
        if (r.Kind == VolumeKindExtruded13 || r.Kind == VolumeKindNotBrick14)
            continue;
        const int32_t count = RecordWord(&r, VolumeNodeCountWord);
        if (int32_t* l = PoolList(RecordWord(&r, VolumeNodeListWord), count))
            for (int k = 0; k < count; ++k)
                fn(l[k]);
    }
    // Boundary conditions, initial conditions, springs, gaps and masses name nodes too; the
    // analysis input would otherwise put them on the wrong node after a merge.
    if (BcLoadTable)
        for (int i = 0; i < BcLoadCount; ++i)
            if (BcLoadTable[i].EntityType == BcEntityNode)
                fn(BcLoadTable[i].EntityIndex);
    if (InitialConditionTable)
        for (int i = 0; i < InitialConditionCount; ++i)
            if (InitialConditionTable[i].EntityType == BcEntityNode)
                fn(InitialConditionTable[i].EntityIndex);
    if (ElementGroupTable)
        for (int g = 0; g < ElementGroupCount; ++g) {
            ElementGroupRecord& r = ElementGroupTable[g];
            if (r.ElementKind < 6 || r.ElementKind > 8)
                continue;
            if (r.Node1 >= 0)
                fn(r.Node1);
            if (r.Node2 >= 0)
                fn(r.Node2);
        }
    if (GeomPropTable)
        for (int g = 0; g < GeomPropCount && g < GeomPropCapacity; ++g) {
            uint8_t* r = reinterpret_cast<uint8_t*>(GeomPropTable) + std::size_t(g) * GeomPropRecordSize;
            // Either mark is enough: the record is skipped only when its kind is not 8 and its
            // subtype is not 21.
            if (RecordWord(r, PropKindWord) != 8 && RecordWord(r, PropSubTypeWord) != 21)
                continue;
            // The record is reached as raw words, so the callback works on a local copy that is
            // written back afterwards.
            int32_t node = RecordWord(r, PropNodeWord);
            if (node < 0)
                continue;
            fn(node);
            SetRecordWord(r, PropNodeWord, node);
        }
}

// One flag per node: 1 when a surface's node list holds it.
bool SurfaceNodeFlags(std::vector<uint8_t>& flags)
{
    // Running out of memory is reported as false before any node or reference has changed, so
    // callers can simply give up.
    try {
        flags.assign(std::size_t(NodeCount), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int surfaces = SurfaceTable && SurfaceCount > 0 ? SurfaceCount : 0;
    for (int s = 0; s < surfaces; ++s)
        if (const int32_t* l = PoolList(SurfaceTable[s].NodeList, SurfaceTable[s].NodeCount))
            for (int k = 0; k < SurfaceTable[s].NodeCount; ++k)
                if (l[k] >= 0 && l[k] < NodeCount)
                    flags[std::size_t(l[k])] = 1;
    return true;
}

bool Within(const NodeRecord& a, const NodeRecord& b, float t)
{
    // This compares axis by axis, so the reach is a box and not a sphere, with its faces included.
    // Two nodes that differ by t on all three axes are about 1.73 t apart and still match.
    return std::fabs(a.X - b.X) <= t && std::fabs(a.Y - b.Y) <= t && std::fabs(a.Z - b.Z) <= t;
}

// The node tables as they stood before a merge, with room for where each node goes (target)
// and its new number (map).
struct MergeState {
    std::vector<NodeRecord> copy;
    std::vector<NodeFlagRecord> flagCopy;
    std::vector<int32_t> target, map;
    bool Take()
    {
        // Has to succeed before Keep is called. Each node starts as its own target, which means it
        // stays; a merge only changes the entries of nodes to be dropped.
        const int32_t n = NodeCount;
        try {
            copy.assign(NodeTable, NodeTable + n);
            if (NodeFlagTable)
                flagCopy.assign(NodeFlagTable, NodeFlagTable + n);
            target.resize(std::size_t(n));
            map.resize(std::size_t(n));
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int32_t i = 0; i < n; ++i)
            target[i] = i;
        return true;
    }
    // Every node goes to its (resolved) target: the kept nodes move down in order and every
    // reference is renumbered.
    void Keep(bool progress)
    {
        const int32_t n = int32_t(copy.size());
        int32_t kept = 0;
        // Kept nodes are numbered in their old order. With four nodes and targets 0, 3, 2, 3,
        // nodes 0, 2 and 3 become 0, 1 and 2.
        for (int32_t i = 0; i < n; ++i) {
            if (target[i] == i)
                map[i] = kept++;
            if (progress)
                MeshServices.ProgressStep();
        }
        // A separate pass is needed because a target may lie later in the table and have no new
        // number until the first pass is over. In the example node 1 takes the new number of node
        // 3, which is 2. One lookup is enough only because targets are already resolved to kept
        // nodes.
        for (int32_t i = 0; i < n; ++i)
            if (target[i] != i)
                map[i] = map[target[i]];
        // This must come before NodeCount is lowered: the remap leaves references at or above
        // NodeCount alone, so old high numbers would otherwise stay as they were.
        RemapNodeReferences(map.data());
        for (int32_t i = 0; i < n; ++i) {
            if (target[i] == i) {
                NodeTable[map[i]] = copy[i];
                if (NodeFlagTable)
                    NodeFlagTable[map[i]] = flagCopy[i];
            }
            if (progress)
                MeshServices.ProgressStep();
        }
        if (kept < n) {
            // The slots freed at the end are zeroed, so no old coordinates or flags remain behind
            // the new count.
            std::memset(static_cast<void*>(NodeTable + kept), 0, sizeof(NodeRecord) * std::size_t(n - kept));
            if (NodeFlagTable)
                std::memset(static_cast<void*>(NodeFlagTable + kept), 0,
                            sizeof(NodeFlagRecord) * std::size_t(n - kept));
        }
        NodeCount = kept;
    }
};

// The merge passes: each candidate node i (candidate[i]) goes to the first later node j that
// may take it (partner[j]) within t; chains are followed, the kept nodes are moved down in
// order and every reference renumbered.
int MergePasses(const std::vector<uint8_t>& candidate, const std::vector<uint8_t>& partner,
                bool partnerIsFlagged, float t)
{
    const int32_t n = NodeCount;
    MergeState m;
    if (!m.Take())
        return 0;
    MeshServices.ProgressStart(n, 0);
    for (int32_t i = 0; i < n; ++i) {
        if (candidate[i]) {
            // The first match by number wins, not the nearest one. Looking only at later nodes
            // rules out cycles, and the time grows with the square of the node count.
            for (int32_t j = i + 1; j < n; ++j) {
                // The flag sets the sense of the test: true wants partners that are marked, false
                // wants those that are not.
                if (bool(partner[j]) != partnerIsFlagged)
                    continue;
                if (Within(m.copy[i], m.copy[j], t)) {
                    m.target[i] = j;
                    break;
                }
            }
        }
        MeshServices.ProgressStep();
    }
    // A node always goes to a later one, so a pass from the top resolves every chain.
    for (int32_t i = n - 1; i >= 0; --i) {
        // With 0 going to 1 and 1 to 2, node 1 is settled first and node 0 then jumps straight to
        // 2. Nodes 0 and 2 may be further apart than t, since only neighbours in the chain were
        // compared.
        if (m.target[i] != i)
            m.target[i] = m.target[m.target[i]];
        MeshServices.ProgressStep();
    }
    m.Keep(true);
    MeshServices.ProgressEnd();
    return 1;
}

} // namespace

// The map needs one entry for each of the current NodeCount nodes. References outside that range,
// such as negative ones, are left alone.
int RemapNodeReferences(const int32_t* map)
{
    const int32_t n = NodeCount;
    ForEachNodeReference([map, n](int32_t& ref) {
        if (ref >= 0 && ref < n)
            ref = map[ref];
    });
    return 1;
}

// Only references change; the node table is not touched, and words that already named the new node
// can no longer be told from the renamed ones.
int RenumberNodeReferences(int32_t oldNode, int32_t newNode)
{
    ForEachNodeReference([oldNode, newNode](int32_t& ref) {
        if (ref == oldNode)
            ref = newNode;
    });
    return 1;
}

// The answer is 1 or -1, and both count as true in a plain condition, so compare with zero.
int NodeInSurfaceLists(int32_t node)
{
    const int surfaces = SurfaceTable && SurfaceCount > 0 ? SurfaceCount : 0;
    for (int s = 0; s < surfaces; ++s)
        if (const int32_t* l = PoolList(SurfaceTable[s].NodeList, SurfaceTable[s].NodeCount))
            for (int k = 0; k < SurfaceTable[s].NodeCount; ++k)
                if (l[k] == node)
                    return 1;
    return -1;
}

int MergeSurfaceNodes()
{
    if (!NodeTable || NodeCount <= 1)
        return 1;
    std::vector<uint8_t> surfaceNode, any;
    if (!SurfaceNodeFlags(surfaceNode))
        return 0;
    try {
        any.assign(std::size_t(NodeCount), 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Surface nodes are the candidates and any later node may receive them. The tolerance follows
    // the mesh size: a MeshLength of 20 gives 0.005.
    return MergePasses(surfaceNode, any, true, float(MeshLength / 4000.0));
}

int MergeNewSurfaceNodes(int32_t firstNew)
{
    if (!NodeTable || NodeCount <= 1 || firstNew >= NodeCount)
        return 1;
    if (firstNew < 0)
        firstNew = 0;
    std::vector<uint8_t> surfaceNode;
    MergeState m;
    if (!SurfaceNodeFlags(surfaceNode) || !m.Take())
        return 0;
    const int32_t n = NodeCount;
    const float t = float(MeshLength / 4000.0);
    // A new node goes to an earlier kept one, so every target is already final.
    for (int32_t i = firstNew; i < n; ++i) {
        if (!surfaceNode[i])
            continue;
        // The search runs backwards compared with MergePasses: the earlier node survives, and both
        // must be surface nodes. Requiring that j still be its own target prevents chains. Nodes
        // below firstNew keep their numbers; with firstNew 10, a match of 12 with 4 drops 12 and
        // moves 13 down to 12.
        for (int32_t j = 0; j < i; ++j)
            if (surfaceNode[j] && m.target[j] == j && Within(m.copy[i], m.copy[j], t)) {
                m.target[i] = j;
                break;
            }
    }
    m.Keep(false);
    return 1;
}

int MergeAllNodes(double tolerance)
{
    if (!NodeTable || NodeCount <= 1)
        return 1;
    std::vector<uint8_t> surfaceNode, every;
    if (!SurfaceNodeFlags(surfaceNode))
        return 0;
    try {
        every.assign(std::size_t(NodeCount), 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Every node is a candidate; its partner must not be a surface node.
    return MergePasses(every, surfaceNode, false, float(tolerance));
}

int MergeNodes()
{
    float t = 0.001f;
    // A non-zero AutoMeshMode skips the prompt and keeps the default tolerance of 0.001.
    if (AutoMeshMode == 0 && !GetFloatArg(&t, 0.001, 0.0, 1e30, "Tolerance of Merging Node", 0))
        return 0;
    // The count is taken before both passes, so the message reports their sum: 100 nodes down to
    // 92 reads as 8 merged.
    const int32_t before = NodeCount;
    MergeSurfaceNodes();
    // The surface flags are built anew inside this call, which is needed because the first pass
    // may have renumbered the nodes.
    MergeAllNodes(t);
    char text[160];
    std::snprintf(text, sizeof text,
                  "Initially %d nodes. %d nodes have been merged. The new total nodes = %d.",
                  before, before - NodeCount, NodeCount);
    PrintMessage(text);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Ten-node tetrahedra
// ---------------------------------------------------------------------------------------------

int FindOrAddEdgeMidNode(int32_t* out, int32_t a, int32_t b, int32_t firstNewNode)
{
    const NodeRecord& p = NodeTable[a];
    const NodeRecord& q = NodeTable[b];
    const float m[3] = {float((double(p.X) + q.X) / 2.0), float((double(p.Y) + q.Y) / 2.0),
                        float((double(p.Z) + q.Z) / 2.0)};
    const float t = float(MeshLength / 4000.0);
    // Shared edges are recognised by position: a second element computes the same midpoint and
    // finds the node made for the first. Starting at firstNewNode keeps a midpoint from snapping
    // to a node that was there before the conversion. The comparison is strict, so a MeshLength of
    // 0 would match nothing.
    for (int32_t i = firstNewNode < 0 ? 0 : firstNewNode; i < NodeCount; ++i) {
        const NodeRecord& r = NodeTable[i];
        if (std::fabs(r.X - m[0]) < t && std::fabs(r.Y - m[1]) < t && std::fabs(r.Z - m[2]) < t) {
            *out = i;
            return 0;
        }
    }
    const int node = AddNode(m);
    *out = node;
    // The result is 1 for a new node, 0 for one found above and -1 on failure, when the negative
    // index is also left in the output.
    return node < 0 ? -1 : 1;
}

int ConvertTetraTo10()
{
    // The row order fixes the slots: the node between corners 0 and 1 goes to slot 4, then 1-2 to
    // 5, 2-0 to 6, 0-3 to 7, 1-3 to 8 and 2-3 to 9.
    static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    // Taken before any node is added, so the searches below cover just the nodes made by this run.
    const int32_t first = NodeCount;
    int ok = 1;
    for (int e = 0; e < ElementCount && ok; ++e) {
        ElementRecord& r = ElementTable[e];
        // Tetrahedra that already have ten nodes are passed over, so running the conversion again
        // does not add to them.
        if (r.TypeCode != ElementTypeTetra || r.NodeCount != 4)
            continue;
        // The six nodes are gathered here first, so a failure partway leaves this element
        // unchanged; elements converted earlier stay at ten nodes.
        int32_t mids[6];
        for (int k = 0; k < 6; ++k)
            if (FindOrAddEdgeMidNode(&mids[k], r.Nodes[edges[k][0]], r.Nodes[edges[k][1]], first) < 0) {
                ok = 0;
                break;
            }
        if (!ok)
            break; // the element keeps its four nodes
        for (int k = 0; k < 6; ++k)
            r.Nodes[4 + k] = mids[k];
        r.NodeCount = 10;
    }
    for (int g = 0; g < ElementGroupCount; ++g)
        if (ElementGroupTable[g].ElementKind == 4)
            ElementGroupTable[g].ElementType = 10;
    return ok;
}
