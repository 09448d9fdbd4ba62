// The advancing front of the automatic mesher: the front's set-up and orientation, the choice of
// the node that closes a front edge into a triangle (candidates, ranking, crossing and
// containment tests, a look-ahead at the two new sides), the front update and compaction, the
// neighbour lists the candidate search runs on, the pass loop and the smoothing of the nodes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "mesh/automatic/Mesher.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Grows triangles from directed edges that divide meshed from unmeshed ground. BuildFront fills
// and orients the edge table, then AdvanceFrontPasses rebuilds the neighbour lists and runs
// AdvanceFrontStep until no live edge is left or the passes run out. For an edge, the step fills
// Candidates and then Nearby, which is picked by the first; ChooseFrontNode and UpdateFront read
// both. Edge numbers start at 1, so edge n sits at index n - 1. A record whose A is 0 is dead and
// keeps its slot until CompactFront. RegionNormal must be set before edge geometry is computed.
FrontEdgeRecord* FrontEdgeTable = nullptr;
int32_t FrontCapacity = 0;
int32_t FrontTotal = 0, FrontActive = 0;
float RegionNormal[3] = {0.0f, 0.0f, 1.0f};
float FrontSearchRadius = 0.0f, FrontSearchRadiusSquared = 0.0f;
int32_t FrontRankCapacity = FrontRankSlots;
int32_t NeighbourListCapacity = 0;

namespace {

// The candidate list and the nearby edges of the edge being worked on.
int32_t Candidates[FrontCandidateLimit];
int CandidateCount = 0;
int32_t Nearby[FrontNearbyLimit];
int NearbyCount = 0;

void Pos(int n, float* p)
{
    const MesherNodeRecord& r = MesherTables.Nodes[n];
    p[0] = r.X;
    p[1] = r.Y;
    p[2] = r.Z;
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Sub3(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

int NodeValid(int n) { return n >= 1 && n <= MesherTables.Nodes.Count; }

// The neighbour block of node n, NeighbourCount slots starting at (n - 1) * NeighbourCount and
// ended early by a 0. Null when the block would run past the allocated lists, so callers test the
// result; the product is taken in 64 bits to keep large node numbers from overflowing.
int32_t* NeighboursOf(int n)
{
    if (n < 1 || int64_t(n) * NeighbourCount > NeighbourListCapacity)
        return nullptr;
    return MesherWorkBlock.NeighbourLists + int64_t(n - 1) * NeighbourCount;
}

// An edge described by its ends and geometry: a front record or a side still to be made.
struct EdgeView {
    int32_t A, B;
    float Length;
    float Normal[3];
    float Mid[3];
};

EdgeView ViewOf(int edge)
{
    const FrontEdgeRecord& e = FrontEdgeTable[edge - 1];
    EdgeView v = {e.A, e.B, e.Length, {e.Normal[0], e.Normal[1], e.Normal[2]},
                  {e.Mid[0], e.Mid[1], e.Mid[2]}};
    return v;
}

// Gives a side that has no record in the table the same geometry a stored edge would get, so the
// look-ahead can rank and test nodes for it with the same code. The order of a and b matters:
// swapping them flips the normal and with it the side on which nodes are looked for.
EdgeView ViewOfSide(int a, int b)
{
    EdgeView v = {a, b, 0.0f, {}, {}};
    FrontEdgeGeometry(&v.Length, v.Mid, v.Normal, a, b);
    return v;
}

// The live edge from a to b, looked for among the nearby edges first (every live edge that
// touches a candidate node is there unless the list filled), else in the whole front.
int FindLiveEdge(int a, int b, const int32_t* nearby, int nearbyCount)
{
    for (int i = 0; i < nearbyCount; ++i) {
        const FrontEdgeRecord& e = FrontEdgeTable[nearby[i] - 1];
        if (e.A == a && e.B == b)
            return nearby[i];
    }
    // A list that is not full holds the nearby edges completely, so a miss there settles the
    // question. A full list may have left the edge out, and the table has to be scanned.
    if (nearbyCount < FrontNearbyLimit)
        return 0;
    for (int i = 1; i <= FrontTotal; ++i) {
        const FrontEdgeRecord& e = FrontEdgeTable[i - 1];
        if (e.A == a && e.B == b)
            return i;
    }
    return 0;
}

// Candidate nodes and nearby edges of one edge, held apart from the file-level lists so that the
// look-ahead can fill its own set without disturbing those of the edge being worked on.
struct Lists {
    int32_t Cand[FrontCandidateLimit];
    int CandCount;
    int32_t Near[FrontNearbyLimit];
    int NearCount;
};

// Builds the lists for a side that is still to be made. The ends go in first, so edges touching
// them count as nearby, and `skip` keeps out the front edge that the new triangle would use up.
void CollectFor(const EdgeView& e, int skip, Lists* l)
{
    l->Cand[0] = e.A;
    l->Cand[1] = e.B;
    l->CandCount = 2;
    const int32_t ends[2] = {e.A, e.B};
    CollectCandidateNodes(&l->CandCount, l->Cand, 2, ends, FrontCandidateLimit, e.Mid, e.Normal);
    l->NearCount = 0;
    for (int i = 1; i <= FrontTotal && l->NearCount < FrontNearbyLimit; ++i) {
        if (i == skip)
            continue;
        const FrontEdgeRecord& r = FrontEdgeTable[i - 1];
        if (r.A == 0)
            continue;
        for (int c = 0; c < l->CandCount; ++c)
            if (r.A == l->Cand[c] || r.B == l->Cand[c]) {
                l->Near[l->NearCount++] = i;
                break;
            }
    }
}

// Ranks candidates by distance from an ideal apex half an edge length from the midpoint, on the
// side away from the normal. For an edge from (0,0) to (2,0) with normal (0,-1) the apex is (1,1).
// `nodes` and `qualities` need room for FrontRankSlots entries, and the order is by distance, not
// by quality.
int RankFor(const EdgeView& e, const Lists& l, int32_t* nodes, float* qualities)
{
    float ideal[3], pa[3], pb[3];
    for (int i = 0; i < 3; ++i)
        ideal[i] = e.Mid[i] - 0.5f * e.Length * e.Normal[i];
    const float len = e.Length > 1e-30f ? e.Length : 1e-30f;
    float dist[FrontRankSlots + 1];
    const int capacity = std::clamp(int(FrontRankCapacity), 1, int(FrontRankSlots));
    int count = 0;
    const float r = FrontSearchRadius;
    for (int k = 0; k < l.CandCount; ++k) {
        // The ends of the edge are in the candidate list for the sake of the nearby-edge search
        // and cannot be an apex, so they are passed over here. A front state of 0 means the node
        // is no longer available to the front.
        const int c = l.Cand[k];
        if (c == e.A || c == e.B || !NodeValid(c) || MesherWorkBlock.NodeFrontState[c - 1] == 0)
            continue;
        float pc[3], d[3];
        Pos(c, pc);
        if (std::fabs(pc[0] - ideal[0]) > r || std::fabs(pc[1] - ideal[1]) > r
            || std::fabs(pc[2] - ideal[2]) > r)
            continue;
        Sub3(d, pc, e.Mid);
        // The apex must lie behind the edge by more than a millionth of its length; a node level
        // with the edge would give a flat triangle. `len` is kept above zero for this division.
        if (Dot3(d, e.Normal) / len > -1e-6f)
            continue;
        Sub3(d, pc, ideal);
        const float dd = std::sqrt(Dot3(d, d));
        if (count == capacity && dd > dist[count - 1])
            continue;
        count = InsertSortedCandidate(count, capacity, c, dd, nodes, dist);
    }
    Pos(e.A, pa);
    Pos(e.B, pb);
    for (int k = 0; k < count; ++k) {
        float pc[3];
        Pos(nodes[k], pc);
        TriangleQuality(&qualities[k], pa, pb, pc);
    }
    return count;
}

// Tells whether another candidate node lies in the triangle p, A, B. A point inside splits the
// triangle into three whose areas add up to its own, while a point outside gives a larger sum.
// With corners (0,0), (2,0), (0,2) the area is 2: the point (1,1) gives 1 + 0 + 1 = 2 and counts
// as inside, (1.2,1.2) gives 1.2 + 0.4 + 1.2 = 2.8 and does not.
int InsideFor(int p, const EdgeView& e, const Lists& l)
{
    float g[3], r2 = 0.0f, pa[3], pb[3], pp[3];
    TriangleCentroid(g, p, e.A, e.B);
    FarthestCornerSquared(&r2, g, p, e.A, e.B);
    Pos(p, pp);
    Pos(e.A, pa);
    Pos(e.B, pb);
    float area = 0.0f;
    TriangleArea(&area, pp, pa, pb);
    float u[3], w[3], n[3];
    Sub3(u, pa, pp);
    Sub3(w, pb, pp);
    VecCross(n, u, w);
    VecNormalise(n, n, 3);
    for (int k = 0; k < l.CandCount; ++k) {
        const int c = l.Cand[k];
        if (c == p || c == e.A || c == e.B || !NodeValid(c))
            continue;
        float pc[3], d[3];
        Pos(c, pc);
        Sub3(d, pc, g);
        // Nodes beyond the circle around the centroid through the farthest corner cannot be
        // inside, so the three area computations are spared; the 5 percent margin keeps borderline
        // nodes in the test.
        if (Dot3(d, d) > 1.05f * r2)
            continue;
        const float off = Dot3(d, n);
        // The node is dropped onto the plane of the triangle first. On a curved front its height
        // above the plane would enlarge the three areas and hide a node that lies over the
        // triangle.
        for (int i = 0; i < 3; ++i)
            pc[i] -= off * n[i];
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        TriangleArea(&a1, pc, pp, pa);
        TriangleArea(&a2, pc, pa, pb);
        TriangleArea(&a3, pc, pb, pp);
        if (a1 + a2 + a3 <= 1.001f * area)
            return 1;
    }
    return 0;
}

// Tests the sides from A and from B to p against the nearby live edges. `sp` is the place of the
// crossing along the side and `tp` along the front edge, both from 0 to 1. The side (0,0) to (2,0)
// and the edge (1,-1) to (1,1) give 0.5 for both, a crossing.
int CrossFor(int p, const EdgeView& e, const Lists& l)
{
    float pp[3];
    Pos(p, pp);
    const float tol = 1e-5f * e.Length;
    const int ends[2] = {e.A, e.B};
    for (int side = 0; side < 2; ++side) {
        float pe[3], s[3], k[3];
        Pos(ends[side], pe);
        Sub3(s, pp, pe);
        VecCross(k, s, RegionNormal);
        VecNormalise(k, k, 3);
        for (int i = 0; i < l.NearCount; ++i) {
            const FrontEdgeRecord& j = FrontEdgeTable[l.Near[i] - 1];
            // Edges that end in p meet the side there by right, and the base edge or its reverse
            // shares both ends with the triangle, so neither kind is tested.
            if (j.A == 0 || j.A == p || j.B == p)
                continue;
            if ((j.A == e.A && j.B == e.B) || (j.A == e.B && j.B == e.A))
                continue;
            float pc[3], pd[3], w[3], f[3];
            Pos(j.A, pc);
            Pos(j.B, pd);
            Sub3(w, pc, pe);
            Sub3(f, pc, pd);
            const float ns = Dot3(s, j.Normal);
            // A side nearly parallel to the front edge has no single crossing point, and the
            // division below would blow up.
            if (std::fabs(ns) < tol)
                continue;
            const float sp = Dot3(j.Normal, w) / ns;
            if (sp < -1e-5f || sp > 1.00001f)
                continue;
            const float kf = Dot3(f, k);
            if (std::fabs(kf) < tol)
                continue;
            const float tp = Dot3(k, w) / kf;
            if (tp < -1e-5f || tp > 1.00001f)
                continue;
            // Both places are within range here. If both are at an end, the two merely share a
            // corner, which is allowed; one of them strictly between its ends is enough to count,
            // so an edge end touching the middle of a side is a crossing.
            if ((sp >= 1e-5f && sp <= 0.99999f) || (tp >= 1e-5f && tp <= 0.99999f))
                return 1;
        }
    }
    return 0;
}

// Picks the apex for an edge among the ranked nodes that reach quality q, contain no other
// candidate and cross no nearby edge. Without look-ahead the first such node wins, the one nearest
// the ideal apex. With it, each new side must close on a live edge or find an apex of its own, and
// the product of the qualities decides. The inner call passes 0 for lookAhead, so the recursion is
// one level deep. Returns 0 when no node qualifies.
int ChooseFor(int* node, float* quality, const EdgeView& e, int skip, const Lists& l,
              int lookAhead, double q)
{
    int32_t nodes[FrontRankSlots];
    float qual[FrontRankSlots];
    const int count = RankFor(e, l, nodes, qual);
    int best = 0;
    float bestQ = 0.0f;
    for (int k = 0; k < count; ++k) {
        const int p = nodes[k];
        float qp = qual[k];
        if (qp < float(q) || InsideFor(p, e, l) || CrossFor(p, e, l))
            continue;
        if (!lookAhead) {
            *node = p;
            *quality = qp;
            return p;
        }
        bool rejected = false;
        // The sides run A to p and p to B, the same way round as the base edge they replace, so
        // their unmeshed side lies beyond the new triangle. An existing edge that a side closes
        // against runs the opposite way, hence the swapped ends in the search.
        const int sides[2][2] = {{e.A, p}, {p, e.B}};
        for (int s = 0; s < 2 && !rejected; ++s) {
            if (FindLiveEdge(sides[s][1], sides[s][0], l.Near, l.NearCount))
                continue; // the side closes the front there
            const EdgeView side = ViewOfSide(sides[s][0], sides[s][1]);
            Lists sl;
            CollectFor(side, skip, &sl);
            int sn = 0;
            float sq = 0.0f;
            // A side without an apex would leave the front stuck there, so the node is refused. It
            // is also refused when the side's quality is below the best product so far: after a
            // node with 0.8 * 0.5 = 0.4, one whose side reaches just 0.35 is dropped.
            if (!ChooseFor(&sn, &sq, side, skip, sl, 0, q) || (best && sq < bestQ))
                rejected = true;
            else
                qp *= sq;
        }
        if (rejected)
            continue;
        if (!best || qp > bestQ) {
            best = p;
            bestQ = qp;
        }
    }
    *node = best;
    *quality = bestQ;
    return best;
}

void Trace(const char* text) { TraceMessage(text); }

} // namespace

// The normal is the cross product of the edge direction with RegionNormal, so it depends on the
// direction of travel. Candidates are sought on the side away from it, which is why
// OrientContourEdges must settle the direction before the front advances.
int FrontEdgeGeometry(float* length, float* mid, float* normal, int a, int b)
{
    float pa[3], pb[3], d[3];
    Pos(a, pa);
    Pos(b, pb);
    Sub3(d, pb, pa);
    VecLength(length, d, 3);
    for (int i = 0; i < 3; ++i)
        mid[i] = (pa[i] + pb[i]) * 0.5f;
    VecCross(normal, d, RegionNormal);
    VecNormalise(normal, normal, 3);
    return 1;
}

// Appends the listed neighbours of the given nodes that are still available and lie behind the
// edge. `count` is read as well as written, so the caller sets it, and entries already in the list
// are kept and not repeated. Stops quietly when the limit is reached. Relies on
// BuildNeighbourLists having run for the current pass.
int CollectCandidateNodes(int* count, int32_t* list, int nodeCount, const int32_t* nodes, int limit,
                          const float* mid, const float* normal)
{
    limit = std::min(limit, int(FrontCandidateLimit));
    const float bound = -1e-8f * FrontSearchRadius;
    for (int i = 0; i < nodeCount; ++i) {
        const int32_t* nb = NeighboursOf(nodes[i]);
        if (!nb)
            continue;
        for (int k = 0; k < NeighbourCount && nb[k] != 0; ++k) {
            const int c = nb[k];
            if (*count >= limit)
                return 1;
            if (!NodeValid(c) || MesherWorkBlock.NodeFrontState[c - 1] == 0)
                continue;
            bool listed = false;
            for (int j = 0; j < *count && !listed; ++j)
                listed = list[j] == c;
            if (listed)
                continue;
            float pc[3], d[3];
            Pos(c, pc);
            Sub3(d, pc, mid);
            if (Dot3(d, normal) < bound)
                list[(*count)++] = c;
        }
    }
    return 1;
}

int CollectEdgeCandidates(int* count, int32_t* list, int edge, int limit)
{
    const EdgeView e = ViewOf(edge);
    list[0] = e.A;
    list[1] = e.B;
    *count = 2;
    const int32_t ends[2] = {e.A, e.B};
    return CollectCandidateNodes(count, list, 2, ends, limit, e.Mid, e.Normal);
}

// Lists live edges with an end among the file-level Candidates, so CollectEdgeCandidates must have
// filled those for the same edge first. `skip` is the edge itself. A result of full capacity means
// that edges may have been left out, which FindLiveEdge takes into account.
int NearbyFrontEdges(int* count, int32_t* edges, int skip, int capacity, int total)
{
    capacity = std::min(capacity, int(FrontNearbyLimit));
    *count = 0;
    for (int i = 1; i <= total && *count < capacity; ++i) {
        if (i == skip)
            continue;
        const FrontEdgeRecord& r = FrontEdgeTable[i - 1];
        if (r.A == 0)
            continue;
        for (int c = 0; c < CandidateCount; ++c)
            if (r.A == Candidates[c] || r.B == Candidates[c]) {
                edges[(*count)++] = i;
                break;
            }
    }
    return 1;
}

// Keeps the nearest `capacity` nodes in ascending order and returns the new count. With distances
// 1, 3, 5 and capacity 3, inserting 2 shifts 3 to the last place, drops 5 and leaves the count at
// 3. A node farther than a full list's last entry changes nothing.
int InsertSortedCandidate(int count, int capacity, int node, float distance, int32_t* nodes,
                          float* distances)
{
    int at = 0;
    while (at < count && distances[at] < distance)
        ++at;
    if (at >= capacity)
        return count;
    const int last = count < capacity ? count : capacity - 1;
    for (int i = last; i > at; --i) {
        nodes[i] = nodes[i - 1];
        distances[i] = distances[i - 1];
    }
    nodes[at] = node;
    distances[at] = distance;
    return count < capacity ? count + 1 : count;
}

namespace {
// A snapshot of the file-level lists, which lets the public calls below share their code with the
// look-ahead. Those calls therefore answer for the edge whose candidates were collected last.
Lists CurrentLists()
{
    Lists l;
    l.CandCount = CandidateCount;
    std::copy(Candidates, Candidates + CandidateCount, l.Cand);
    l.NearCount = NearbyCount;
    std::copy(Nearby, Nearby + NearbyCount, l.Near);
    return l;
}
} // namespace

int RankCandidates(int* count, int32_t* nodes, float* qualities, int edge)
{
    *count = RankFor(ViewOf(edge), CurrentLists(), nodes, qualities);
    return 1;
}

int NodeInsideTriangle(int p, int edge) { return InsideFor(p, ViewOf(edge), CurrentLists()); }

int SidesCrossFront(int p, int edge) { return CrossFor(p, ViewOf(edge), CurrentLists()); }

int ChooseFrontNode(int* node, float* quality, int edge, int lookAhead, double q)
{
    *node = 0;
    *quality = 0.0f;
    return ChooseFor(node, quality, ViewOf(edge), edge, CurrentLists(), lookAhead, q);
}

// Replaces the base edge by the two other sides of the new triangle. A side that meets a live edge
// running the other way cancels it; otherwise it is appended. The active count thus changes by +1,
// -1 or -3 for zero, one or two closures, while the total can just grow. `contours` receives the
// contour of the base edge and of the cancelled ones, 0 for a new side. Returns 0 when the table
// is full.
int UpdateFront(int* active, int* total, int p, int edge, int32_t* contours)
{
    FrontEdgeRecord& k = FrontEdgeTable[edge - 1];
    // The ends are copied out before the record is cleared, since k refers to the table itself.
    const int a = k.A, b = k.B;
    contours[0] = k.Contour;
    contours[1] = contours[2] = 0;
    k.A = k.B = 0;
    --*active;
    const int sides[2][2] = {{p, b}, {a, p}};
    for (int s = 0; s < 2; ++s) {
        const int from = sides[s][0], to = sides[s][1];
        const int back = FindLiveEdge(to, from, Nearby, NearbyCount);
        if (back) {
            FrontEdgeRecord& r = FrontEdgeTable[back - 1];
            contours[s + 1] = r.Contour;
            r.A = r.B = 0;
            --*active;
            continue;
        }
        if (*total >= FrontCapacity)
            return 0;
        // The new record goes to index *total, and the increment below makes *total its edge
        // number.
        FrontEdgeRecord& r = FrontEdgeTable[*total];
        r.A = from;
        r.B = to;
        r.Contour = 0;
        FrontEdgeGeometry(&r.Length, r.Mid, r.Normal, from, to);
        ++*active;
        ++*total;
        // A new edge touches p, so it is nearby for the rest of this edge's work.
        if (NearbyCount < FrontNearbyLimit)
            Nearby[NearbyCount++] = *total;
    }
    return 1;
}

// Takes nodes that no live edge uses any more out of the search. Just state 1 is reset; a node
// with another nonzero state stays available although no edge touches it.
int DropIdleFrontNodes(int listLength, int total)
{
    std::vector<uint8_t> used(std::size_t(MesherTables.Nodes.Count) + 1, 0);
    for (int i = 1; i <= total; ++i) {
        const FrontEdgeRecord& r = FrontEdgeTable[i - 1];
        if (r.A == 0)
            continue;
        if (NodeValid(r.A))
            used[std::size_t(r.A)] = 1;
        if (NodeValid(r.B))
            used[std::size_t(r.B)] = 1;
    }
    const int32_t* list = MesherWorkBlock.BoundaryNodeList;
    for (int i = 0; i < listLength; ++i) {
        const int n = list[i];
        // The state is cleared for the whole search, so this must follow a scan of the complete
        // live range, as CompactFront does after moving the records.
        if (NodeValid(n) && MesherWorkBlock.NodeFrontState[n - 1] == 1 && !used[std::size_t(n)])
            MesherWorkBlock.NodeFrontState[n - 1] = 0;
    }
    return 1;
}

// Closes the gaps left by dead records, keeping the order of the live ones, and moves the caller's
// cursor along. With the cursor at 5 and slots 2 and 5 dead, it becomes 3, the new number of old
// edge 4, so the walk goes on with old edge 6. Edge numbers held from before the call are no
// longer valid.
int CompactFront(int* position, int* total, int* active, int listLength)
{
    int dead = 0;
    for (int i = 1; i <= *position && i <= *total; ++i)
        if (FrontEdgeTable[i - 1].A == 0)
            ++dead;
    int live = 0;
    for (int i = 1; i <= *total; ++i) {
        FrontEdgeRecord& r = FrontEdgeTable[i - 1];
        if (r.A == 0)
            continue;
        if (live != i - 1) {
            FrontEdgeTable[live] = r;
            // The vacated slot is zeroed so that it reads as dead rather than as a second copy of
            // the edge.
            r = FrontEdgeRecord{};
        }
        ++live;
    }
    *position -= dead;
    if (*position < 1)
        *position = 1;
    *total = *active = live;
    DropIdleFrontNodes(listLength, live);
    return 1;
}

// Turns a contour so that its normals point away from the area to be meshed. A ray from an edge
// along its normal is followed: an even number of crossings means that it ends outside, an odd
// number that the normal points inward and the contour must be reversed. In a square, a bottom
// edge whose normal points up crosses the top edge once, so the contour is turned; pointing down
// it crosses none. The edges must already run one way round.
int OrientContourEdges(int count, const int32_t* edges, int total)
{
    if (count < 1)
        return 1;
    auto crossings = [&](int edge) {
        const FrontEdgeRecord& e = FrontEdgeTable[edge - 1];
        float pa[3], pb[3], dir[3], t[3];
        Pos(e.A, pa);
        Pos(e.B, pb);
        Sub3(dir, pb, pa);
        VecNormalise(dir, dir, 3);
        // The ray starts a little off the middle of the edge, at 42 percent from A to B, so that
        // on a symmetrical outline it does not run straight into a corner facing the midpoint.
        for (int i = 0; i < 3; ++i)
            t[i] = 0.58f * pa[i] + 0.42f * pb[i];
        int n = 0;
        for (int j = 1; j <= total; ++j) {
            if (j == edge)
                continue;
            const FrontEdgeRecord& r = FrontEdgeTable[j - 1];
            if (r.A == 0)
                continue;
            float pc[3], pd[3], d[3], m[3], qv[3], cq[3], dq[3];
            Pos(r.A, pc);
            Pos(r.B, pd);
            Sub3(d, pd, pc);
            const float l2 = Dot3(d, d);
            for (int i = 0; i < 3; ++i)
                m[i] = 0.5f * (pc[i] + pd[i]) - t[i];
            const float s = Dot3(e.Normal, m);
            // `qv` is the point on the ray level with the other edge's midpoint. The positions of
            // the edge's ends to either side of it, `fc` and `fd`, have opposite signs when the
            // ray passes between them.
            for (int i = 0; i < 3; ++i)
                qv[i] = t[i] + s * e.Normal[i];
            Sub3(cq, pc, qv);
            Sub3(dq, pd, qv);
            const float fc = Dot3(cq, dir), fd = Dot3(dq, dir);
            // An end lying on the ray is accepted at A but not at B. As a corner is the B of one
            // edge and the A of the next, a ray through it is counted once. The last condition
            // leaves out edges behind the starting point.
            if (fc * fd <= 0.0001f * l2 && std::fabs(fd) >= 0.001f * std::sqrt(l2) && s > 1e-16f)
                ++n;
        }
        return n;
    };
    // The first and the middle edge are asked, and the last one decides if they disagree, so one
    // misleading ray does not turn the contour the wrong way.
    const int first = crossings(edges[0]) & 1;
    int odd = first;
    if (count > 1) {
        const int second = crossings(edges[(count - 1) / 2]) & 1;
        if (second != first)
            odd = crossings(edges[count - 1]) & 1;
    }
    if (!odd)
        return 1;
    for (int i = 0; i < count; ++i) {
        FrontEdgeRecord& r = FrontEdgeTable[edges[i] - 1];
        // Ends and normal are reversed together, because the normal follows from the direction;
        // length and midpoint stay as they are.
        std::swap(r.A, r.B);
        for (float& v : r.Normal)
            v = -v;
    }
    return 1;
}

// Gathers the edges that share a contour number, wherever they stand in the table, and orients
// each group as a unit. Crossings are counted against the whole front, so a hole is judged with
// the outline around it taken into account.
int GroupFrontByContour(int count)
{
    std::vector<uint8_t> taken(std::size_t(count), 0);
    std::vector<int32_t> group;
    for (int i = 0; i < count; ++i) {
        if (taken[std::size_t(i)])
            continue;
        const int contour = FrontEdgeTable[i].Contour;
        group.clear();
        for (int j = i; j < count; ++j)
            if (!taken[std::size_t(j)] && FrontEdgeTable[j].Contour == contour) {
                taken[std::size_t(j)] = 1;
                group.push_back(j + 1);
            }
        OrientContourEdges(int(group.size()), group.data(), count);
    }
    return 1;
}

// Fills the table from the boundary pairs. The nO pairs stand at the start of the block and the nI
// pairs are stored backwards from its end: with a capacity of 100 nodes, the first of them is pair
// 99, at entries 198 and 199. The edge takes the contour number of its first node.
int BuildFront(int* count, int nO, int nI)
{
    const int32_t* pairs = MesherWorkBlock.BoundaryEdgePairs;
    const int64_t slots = int64_t(MesherTables.Nodes.Capacity);
    int n = 0;
    auto add = [&](int a, int b) {
        if (n >= FrontCapacity)
            return;
        FrontEdgeRecord& r = FrontEdgeTable[n++];
        r.A = a;
        r.B = b;
        r.Contour = NodeValid(a) ? MesherTables.Nodes[a].Contour : 0;
        FrontEdgeGeometry(&r.Length, r.Mid, r.Normal, a, b);
    };
    for (int i = 0; i < nO; ++i)
        add(pairs[2 * i], pairs[2 * i + 1]);
    for (int i = 0; i < nI; ++i) {
        const int64_t at = slots - 1 - i;
        add(pairs[2 * at], pairs[2 * at + 1]);
    }
    // Orientation compares an edge with the other contours, so it has to wait until both sets of
    // pairs are in the table.
    GroupFrontByContour(n);
    for (int i = 0; i < n; ++i) {
        const FrontEdgeRecord& r = FrontEdgeTable[i];
        if (NodeValid(r.A))
            MesherWorkBlock.NodeFrontState[r.A - 1] = 1;
        if (NodeValid(r.B))
            MesherWorkBlock.NodeFrontState[r.B - 1] = 1;
    }
    *count = n;
    return 1;
}

// Gives each available boundary-list node its nearest neighbours within the radius, closest first.
// Distances stay squared throughout. The lists hold NeighbourCount entries at most, so of two
// close nodes one may list the other without being listed in return.
int BuildNeighbourLists(int listLength, double radiusSquared)
{
    const double radius = std::sqrt(radiusSquared > 0.0 ? radiusSquared : 0.0);
    int32_t* order = MesherWorkBlock.NodeSearchList;
    const int room = MesherWorkBlock.SearchCapacity;
    int n = 0;
    const int32_t* list = MesherWorkBlock.BoundaryNodeList;
    for (int i = 0; i < listLength && n < room; ++i) {
        const int v = list[i];
        if (NodeValid(v) && MesherTables.Nodes[v].InUse && MesherWorkBlock.NodeFrontState[v - 1] != 0
            && NeighboursOf(v))
            order[n++] = v;
    }
    // Duplicates must go, or a node would be found as its own neighbour at distance 0. The
    // ascending order also lets the mirroring below tell by number which pairs are done.
    std::sort(order, order + n);
    n = int(std::unique(order, order + n) - order);
    for (int i = 0; i < n; ++i)
        std::fill_n(NeighboursOf(order[i]), NeighbourCount, 0);
    // `dist` runs parallel to the neighbour lists, by position in `order`, and `slot` leads from a
    // node number back to that position.
    std::vector<float> dist(std::size_t(n) * NeighbourCount, 0.0f);
    std::vector<int> slot(std::size_t(MesherTables.Nodes.Count) + 1, -1);
    for (int i = 0; i < n; ++i)
        slot[std::size_t(order[i])] = i;
    // Inserts b at distance d into the list of the node at position i, nearest first.
    auto insert = [&](int i, int b, float d) {
        int32_t* nb = NeighboursOf(order[i]);
        float* nd = &dist[std::size_t(i) * NeighbourCount];
        int len = 0;
        while (len < NeighbourCount && nb[len] != 0)
            ++len;
        // A full list takes a newcomer only if it is nearer than the last entry, which then falls
        // off the end.
        if (len == NeighbourCount && d >= nd[len - 1])
            return;
        int at = 0;
        while (at < len && nd[at] <= d)
            ++at;
        const int last = len < NeighbourCount ? len : NeighbourCount - 1;
        for (int k = last; k > at; --k) {
            nb[k] = nb[k - 1];
            nd[k] = nd[k - 1];
        }
        nb[at] = b;
        nd[at] = d;
    };
    const float r = float(radius), r2 = float(radiusSquared);
    for (int i = 0; i < n; ++i) {
        const int a = order[i];
        float pa[3];
        Pos(a, pa);
        for (int j = i + 1; j < n; ++j) {
            float pb[3];
            Pos(order[j], pb);
            const float dx = pb[0] - pa[0], dy = pb[1] - pa[1], dz = pb[2] - pa[2];
            if (std::fabs(dx) > r || std::fabs(dy) > r || std::fabs(dz) > r)
                continue;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d <= r2)
                insert(i, order[j], d);
        }
        const int32_t* nb = NeighboursOf(a);
        // The scan above looks at later nodes only, so the links kept for a are now entered in the
        // lists of those nodes. Lower-numbered neighbours are skipped, as their links were
        // mirrored when their own turn came.
        for (int k = 0; k < NeighbourCount && nb[k] != 0; ++k) {
            const int b = nb[k];
            if (b <= a)
                continue;
            insert(slot[std::size_t(b)], a, dist[std::size_t(i) * NeighbourCount + std::size_t(k)]);
        }
    }
    return 1;
}

// Walks round the front and closes edges into triangles until the front is empty or a round of
// consecutive edges finds no apex. Returns 0 when the element table or the front table is full,
// and 1 otherwise, even with edges left over; the caller reads `active` to tell the difference.
int AdvanceFrontStep(int* triangles, int* active, int* total, int listLength, int selection,
                     double q, int, int ownerType, int owner)
{
    // The cursor is advanced before use, so starting at total - 1 makes the last edge the first
    // one tried.
    int k = *total - 1;
    if (*active != *total)
        CompactFront(&k, total, active, listLength);
    int misses = 0;
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    while (*active > 0 && *total > 0) {
        // Dead records count as misses too. The counter goes back to 0 after a triangle, because
        // the changed front may give an apex to edges that failed before.
        if (misses >= std::max(*total - 1, 1))
            break;
        k = (k % *total) + 1;
        FrontEdgeRecord& e = FrontEdgeTable[k - 1];
        if (e.A == 0) {
            ++misses;
            continue;
        }
        CollectEdgeCandidates(&CandidateCount, Candidates, k, FrontCandidateLimit);
        NearbyFrontEdges(&NearbyCount, Nearby, k, FrontNearbyLimit, *total);
        int p = 0;
        float quality = 0.0f;
        ChooseFrontNode(&p, &quality, k, selection, q);
        if (!p) {
            ++misses;
            continue;
        }
        // The apex now belongs to the front, and state 1 lets DropIdleFrontNodes retire it once no
        // live edge uses it.
        MesherWorkBlock.NodeFrontState[p - 1] = 1;
        if (elements.Count >= elements.Capacity) {
            Trace("   Elements are out of range");
            AutoMeshFailure = 902;
            return 0;
        }
        // The element must be made before UpdateFront, which clears the ends of the edge that `e`
        // refers to.
        const int32_t tri[3] = {e.A, e.B, p};
        CreateMesherElement(ownerType, tri, elements.Count + 1, 3, owner);
        ++elements.Count;
        int32_t contours[3];
        if (!UpdateFront(active, total, p, k, contours)) {
            Trace("   Mesh is diverging,   Use reduced element size");
            return 0;
        }
        ++*triangles;
        if (*triangles % 1000 == 0) {
            // Regular compaction gives back the slots of dead edges, so the table needs room for
            // the live front and recent growth, not for every edge ever made.
            CompactFront(&k, total, active, listLength);
            char text[96];
            std::snprintf(text, sizeof text,
                          "   Triangular elements generated = %d Boundary edges left = %d",
                          *triangles, *active);
            Trace(text);
        }
        misses = 0;
    }
    if (*active != *total)
        CompactFront(&k, total, active, listLength);
    return 1;
}

// Repeats the step with a falling quality demand, so good triangles are placed first and poor ones
// are accepted just where the front is stuck. Returns 0 when the front closed, -1 when a step ran
// out of room, and otherwise the number of edges left.
int AdvanceFrontPasses(int* triangles, int listLength, int edgeCount, double h, int selection,
                       int ownerType, int owner)
{
    FrontSearchRadius = float(3.0 * h);
    FrontSearchRadiusSquared = float(9.0 * h * h);
    float q = 0.1f;
    int active = edgeCount, total = edgeCount;
    FrontActive = active;
    FrontTotal = total;
    for (int pass = 1; pass <= FrontPasses; ++pass) {
        // Rebuilt for each pass, because nodes have left or joined the search and the radius may
        // have grown.
        BuildNeighbourLists(listLength, FrontSearchRadiusSquared);
        const int ok = AdvanceFrontStep(triangles, &active, &total, listLength, selection, q, pass,
                                        ownerType, owner);
        FrontActive = active;
        FrontTotal = total;
        if (active == 0)
            return 0;
        if (!ok)
            return -1;
        // The demand goes 0.1, 0.05, 0.025 and so on. The radius starts at 3h and doubles after
        // passes 7 and 12: with h = 2 it is 6, then 12, then 24, and its square grows by 4 to
        // match.
        q /= 2.0f;
        if (pass == 7 || pass == 12) {
            FrontSearchRadius *= 2.0f;
            FrontSearchRadiusSquared *= 4.0f;
        }
    }
    return active;
}

// Moves the listed nodes towards the middle of the triangles around them. The nodes' own curve
// membership is not checked, so the caller lists just those that may move. Triangles before
// firstElement are ignored. Positions change in place, so later nodes already see the earlier
// moves of the same pass.
int SmoothRegionNodes(int count, const int32_t* nodes, int passes, int firstElement)
{
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    const int nodeCount = MesherTables.Nodes.Count;
    // Elements of each node, over the elements of the region.
    std::vector<int32_t> start(std::size_t(nodeCount) + 2, 0), members;
    const int first = firstElement < 1 ? 1 : firstElement;
    for (int e = first; e <= elements.Count; ++e) {
        const MesherElementRecord& r = elements[e];
        if (!r.InUse || r.NodeCount != 3)
            continue;
        // Counts go one place beyond the node's own, so that after summing, node n owns the
        // entries from start[n] up to start[n + 1]. With node 1 in two triangles and node 2 in
        // one, `start` becomes 0, 0, 2, 3.
        for (int i = 0; i < 3; ++i)
            if (NodeValid(r.Nodes[i]))
                ++start[std::size_t(r.Nodes[i]) + 1];
    }
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    members.assign(std::size_t(start.back()), 0);
    // A copy of the starts serves as write cursors, since `start` itself is still needed for
    // reading.
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int e = first; e <= elements.Count; ++e) {
        const MesherElementRecord& r = elements[e];
        if (!r.InUse || r.NodeCount != 3)
            continue;
        for (int i = 0; i < 3; ++i)
            if (NodeValid(r.Nodes[i]))
                members[std::size_t(fill[std::size_t(r.Nodes[i])]++)] = e;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < count; ++i) {
            const int n = nodes[i];
            if (!NodeValid(n))
                continue;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            int c = 0, b = 0;
            for (int32_t m = start[std::size_t(n)]; m < start[std::size_t(n) + 1]; ++m) {
                const MesherElementRecord& r = elements[members[std::size_t(m)]];
                int other[2], o = 0;
                for (int j = 0; j < 3; ++j)
                    if (r.Nodes[j] != n && o < 2)
                        other[o++] = r.Nodes[j];
                if (o != 2)
                    continue;
                float pu[3], pw[3];
                Pos(other[0], pu);
                Pos(other[1], pw);
                // The midpoint of the edge facing the node is summed. In a closed ring each
                // neighbour occurs in two triangles, so the mean of these midpoints equals the
                // mean of the neighbours.
                for (int j = 0; j < 3; ++j)
                    sum[j] += 0.5f * (pu[j] + pw[j]);
                ++c;
                b += (MesherTables.Nodes[other[0]].Curve != 0) + (MesherTables.Nodes[other[1]].Curve != 0);
            }
            // For the same reason curve neighbours are counted twice and halved here; the minimum
            // of 1 avoids a division by zero.
            int bh = b / 2;
            if (bh < 1)
                bh = 1;
            // Integer division: the node moves when it has at least twice as many triangles as
            // curve neighbours. Six triangles with three such neighbours give 2 and it moves; with
            // four they give 1 and it stays.
            if (c > 0 && c / bh > 1) {
                MesherNodeRecord& r = MesherTables.Nodes[n];
                r.X = sum[0] / float(c);
                r.Y = sum[1] / float(c);
                r.Z = sum[2] / float(c);
            }
        }
    return 1;
}
