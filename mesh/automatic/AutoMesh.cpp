// The automatic surface mesher's driver for one region: curve divisions, the boundary nodes along
// the region's contours, the region's frame, the interior nodes on scan lines, the flattening of
// a region that lies on an imported surface into a scaled copy of its parameter plane, the merge
// of coincident nodes, and the rollback of a region that could not be meshed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "mesh/automatic/Mesher.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Fills one region with triangles: AutoMeshSurface places nodes along the contours, makes a front
// of the boundary edges, adds interior nodes and lets the front advance over them. The steps hand
// their work on through MesherTables and MesherWorkBlock, where BoundaryNodeList holds the outer
// nodes first, then the hole nodes, then the interior ones. A region on a surface is meshed in a
// flat copy and lifted back to space at the end. A full node table is reported through
// AutoMeshFailure, which is cleared at the start of a run and makes the driver discard the items
// that the run appended.
int32_t AutoMeshFailure = 0;

namespace {

// The value AutoMeshFailure takes when a node no longer fits; FreeMeshSurface passes it on as
// MeshErrorCode.
constexpr int32_t NodesFull = 903;

// The boundary nodes' points on their curves before a region is flattened.
std::vector<float> BoundaryPoints;

// Node numbers count from 1 here, so 0 is free to mean "no node"; arrays such as NodeFrontState
// are indexed with n - 1 instead.
void Pos(int n, float* p)
{
    const MesherNodeRecord& r = MesherTables.Nodes[n];
    p[0] = r.X;
    p[1] = r.Y;
    p[2] = r.Z;
}

void SetPos(int n, const float* p)
{
    MesherNodeRecord& r = MesherTables.Nodes[n];
    r.X = p[0];
    r.Y = p[1];
    r.Z = p[2];
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// CreateMesherNode is given the number Count + 1, so this has to be asked before each node is
// made.
int NodeRoom() { return MesherTables.Nodes.Count < MesherTables.Nodes.Capacity; }

// The geometry of mesher curve k (null when it has none).
const MesherCurveGeometry* CurveGeometry(int k)
{
    if (k < 1 || k > MesherTables.Curves.Count)
        return nullptr;
    const MesherCurveGeometry* g = MesherTables.Curves[k].Geometry;
    // Only these three kinds count as usable geometry; a null here makes PlaceBoundaryNodes skip
    // the curve.
    if (!g || (g->Kind != MesherCurveLine && g->Kind != MesherCurveArc && g->Kind != MesherCurveSpline))
        return nullptr;
    return g;
}

// Boundary edges 0 .. nO - 1 from the front of the pairs, then nI hole edges from the back.
void BoundaryEdge(int i, int nO, int* a, int* b)
{
    // With room for 1000 nodes and nO = 4, edge 3 is pair 3, edge 4 is pair 999 and edge 5 is pair
    // 998. PlaceBoundaryNodes writes the same layout, so the two must change together.
    const int32_t* pairs = MesherWorkBlock.BoundaryEdgePairs;
    int64_t at = i;
    if (i >= nO)
        at = int64_t(MesherTables.Nodes.Capacity) - 1 - (i - nO);
    *a = pairs[2 * at];
    *b = pairs[2 * at + 1];
}

// Gives the region's surface number, or 0 when the region or its surface does not exist, so the
// result also serves as a yes/no test for flattening.
int RegionSurface(int region)
{
    if (region < 1 || region > MesherTables.Regions.Count)
        return 0;
    const int s = MesherTables.Regions[region].Surface;
    return MesherSurfaceOf(s) ? s : 0;
}

// Sums one term for each edge of the closed outer polygon, which needs no choice of corner and
// copes with collinear nodes. The unit square (0,0), (1,0), (1,1), (0,1) sums to (0, 0, 2), twice
// its area, and gives +z for this counterclockwise order.
void Newell(int nO, float* normal)
{
    const int32_t* list = MesherWorkBlock.BoundaryNodeList;
    float n[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < nO; ++i) {
        float p[3], q[3];
        Pos(list[i], p);
        Pos(list[(i + 1) % nO], q);
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    VecNormalise(normal, n, 3);
}

} // namespace

// Finds how many pieces of about the given size each curve is cut into. The caller stores the
// result as the curve's ElementCount, from which PlaceBoundaryNodes works.
int CurveDivisions(int count, const int32_t* curves, int, int, double size, int32_t* divisions)
{
    for (int i = 0; i < count; ++i) {
        const int k = curves[i];
        // An unknown curve number still gets an entry, so divisions stays parallel to curves.
        if (k < 1 || k > MesherTables.Curves.Capacity || k > MesherTables.Curves.Count) {
            divisions[i] = 1;
            continue;
        }
        float length = 0.0f;
        MesherCurveLength(&length, MesherTables.Curves[k].Geometry);
        int32_t n = 0;
        if (size >= 1e-10) {
            // Rounds up, but forgives a remainder below about 5% of the size. With size 3, a
            // length of 10 gives 4.28 and so 4 pieces, while 9.1 gives 3.98 and so 3 pieces, each
            // slightly longer than asked. Values that do not fit an int become 0 and are settled
            // below.
            const double v = (double(length) - 0.05 * size) / size + 1.00001;
            n = v > 0.0 && v < 2e9 ? int32_t(v) : 0;
        }
        // A short curve keeps one piece: with size 3, a length of 0.1 gives 0.98, truncated to 0,
        // and is raised to 1. Only a curve of at most a thousandth of the size stays at 0, and
        // PlaceBoundaryNodes then leaves it out.
        if (n == 0 && length > 0.001 * size)
            n = 1;
        divisions[i] = n;
    }
    return 1;
}

// Walks the contours curve by curve, placing nodes at equal arc lengths and closing each contour
// into a ring of edges. The first contour is the outer one; its edges fill the pairs from the
// front, those of the later contours from the back. nO and nI return the node counts of the two
// groups.
int PlaceBoundaryNodes(int* nO, int* nI, int region, int contourCount, const int32_t* contours,
                       double)
{
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    int32_t* list = MesherWorkBlock.BoundaryNodeList;
    int32_t* pairs = MesherWorkBlock.BoundaryEdgePairs;
    const int64_t capacity = nodes.Capacity;
    int placed = 0, holeEdges = 0;
    *nO = *nI = 0;
    for (int ci = 0; ci < contourCount; ++ci) {
        const int c = contours[ci];
        if (c < 1 || c > MesherTables.Contours.Count)
            continue;
        const MesherContourRecord& contour = MesherTables.Contours[c];
        const int start = placed;
        // The count is held to the slots the record has, so a larger stored count cannot read past
        // the array.
        const int curveCount = std::min(int(contour.CurveCount), MesherContourCurveSlots);
        for (int i = 0; i < curveCount; ++i) {
            const int k = contour.Curves[i];
            const MesherCurveGeometry* g = CurveGeometry(k);
            if (!g || k > CurveCount)
                continue;
            // CurveTable counts from 0 and the mesher's curves from 1, hence k - 1.
            const int m = CurveTable[k - 1].ElementCount;
            if (m <= 0)
                continue;
            // p counts the points on the curve including its end, so one division means p = 2. The
            // turning angle then raises coarse divisions, because one or two chords follow a
            // strongly bent curve badly.
            int p = m + 1;
            float angle = 0.0f;
            CurveTurningAngle(&angle, g);
            if (p == 3) {
                // Two divisions become three above 46.5 degrees and four above 76.5; a flatter
                // curve keeps its two.
                if (angle > 46.5f && angle <= 76.5f)
                    p = 4;
                else if (angle > 76.5f)
                    p = 5;
            } else if (p == 2) {
                // A single chord is kept up to 31.5 degrees. A curve that turns 60 degrees gets p
                // = 4, three divisions, and one that turns 90 degrees gets p = 5, four divisions.
                if (angle > 31.5f && angle <= 46.5f)
                    p = 3;
                else if (angle > 46.5f && angle <= 76.5f)
                    p = 4;
                else if (angle > 76.5f)
                    p = 5;
            }
            // A curve of about half a turn or more gets an even number of divisions, which puts a
            // node at its middle: three divisions, p = 4, become four.
            if (std::fabs(angle) > 178.5f && p % 2 == 0)
                ++p;
            // Only d nodes are placed. The curve's end point is left to the next curve, whose
            // first node lies there, so the curves must follow one another head to tail.
            const int d = p - 1;
            float length = 0.0f;
            MesherCurveLength(&length, g);
            const double ds = double(length) / d;
            for (int j = 0; j < d; ++j) {
                // The break leaves this curve only, but each later curve meets the same test.
                // AutoMeshSurface sees AutoMeshFailure and throws the partial boundary away.
                if (!NodeRoom()) {
                    AutoMeshFailure = NodesFull;
                    break;
                }
                float t = 0.0f, point[3];
                // Turns an arc length into the curve's parameter, since equal parameter steps need
                // not be equally long on the curve.
                ParamAtLength(&t, j * ds, g);
                EvalMesherCurve(g, 1, t, point, nullptr, 0);
                const int n = nodes.Count + 1;
                // Only the curve's first node carries a key point. The curve number k is kept on
                // each node, and FreeMeshSurface later collects a curve's nodes by it.
                CreateMesherNode(point, n, j == 0 ? MesherTables.Curves[k].StartKeyPoint : 0, k, 0,
                                 0, c, region);
                nodes.Count = n;
                list[placed++] = n;
                MesherWorkBlock.NodeFrontState[n - 1] = -1;
            }
        }
        const int q = placed - start;
        // The remainder by q joins the last node to the first: four nodes give the edges 0-1, 1-2,
        // 2-3 and 3-0.
        if (ci == 0) {
            *nO = q;
            for (int i = 0; i < q; ++i) {
                pairs[2 * i] = list[start + i];
                pairs[2 * i + 1] = list[start + (i + 1) % q];
            }
        } else {
            // holeEdges carries on from contour to contour, so the holes do not overwrite each
            // other. With a capacity of 1000, a first hole of four edges takes pairs 999 to 996
            // and the next hole starts at 995.
            for (int i = 0; i < q; ++i) {
                const int64_t at = capacity - 1 - holeEdges - i;
                pairs[2 * at] = list[start + i];
                pairs[2 * at + 1] = list[start + (i + 1) % q];
            }
            holeEdges += q;
        }
    }
    *nI = placed - *nO;
    return 1;
}

// Places the boundary nodes and, for a region on a surface, flattens them. The order matters: the
// curves are chained before nodes are placed on them, and the points in space are saved before
// MapMeshRegion replaces the coordinates.
int PrepareRegionBoundary(int* nO, int* nI, int, int region, double size)
{
    *nO = *nI = 0;
    if (region < 1 || region > MesherTables.Regions.Count)
        return 1;
    ChainRegionContours(region);
    const MesherRegionRecord& r = MesherTables.Regions[region];
    PlaceBoundaryNodes(nO, nI, region, std::min(int(r.ContourCount), MesherRegionContourSlots),
                       r.Contours, size);
    const int s = RegionSurface(region);
    // Cleared for regions without a surface too, so that no points of an earlier region remain.
    // Entry i belongs to node i of BoundaryNodeList, and AutoMeshSurface relies on that order when
    // it puts the points back.
    BoundaryPoints.clear();
    for (int i = 0; s && i < *nO + *nI; ++i) {
        float p[3];
        Pos(MesherWorkBlock.BoundaryNodeList[i], p);
        BoundaryPoints.insert(BoundaryPoints.end(), {p[0], p[1], p[2]});
    }
    if (s && *nO + *nI > 0)
        MapMeshRegion(1, *nO + *nI, *nO + *nI, MesherWorkBlock.BoundaryNodeList, size,
                      MesherSurfaceOf(s));
    return 1;
}

// Derives the region's unit normal, two perpendicular axes in its plane and an origin on its outer
// contour. Both axes are as long as the diagonal of the bounding box, so that the scan lines built
// on them reach across the region. At least one outer node must exist.
int RegionFrame(int nO, int nI, float* normal, float* axis1, float* axis2, float* origin)
{
    const int32_t* list = MesherWorkBlock.BoundaryNodeList;
    const int nB = nO + nI;
    float lo[3], hi[3];
    // These hold positions in BoundaryNodeList, not node numbers, so that the loops below can step
    // along the contour from them.
    int minNode[3] = {0, 0, 0}, maxNode[3] = {0, 0, 0};
    Pos(list[0], lo);
    Pos(list[0], hi);
    float minOuter[3], maxOuter[3];
    Pos(list[0], minOuter);
    Pos(list[0], maxOuter);
    for (int i = 0; i < nB; ++i) {
        float p[3];
        Pos(list[i], p);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
            // Extremes are taken from the outer contour alone, while lo and hi cover the holes as
            // well.
            if (i < nO && p[k] < minOuter[k]) {
                minOuter[k] = p[k];
                minNode[k] = i;
            }
            if (i < nO && p[k] > maxOuter[k]) {
                maxOuter[k] = p[k];
                maxNode[k] = i;
            }
        }
    }
    float diag = 0.0f;
    VecDistance(&diag, lo, hi, 3);
    float extent[3];
    for (int k = 0; k < 3; ++k)
        extent[k] = maxOuter[k] - minOuter[k];
    int main = 0;
    // Picks the coordinate with the largest extent; on a tie the later one wins.
    for (int k = 0; k < 3; ++k)
        if (extent[k] >= extent[0] && extent[k] >= extent[1] && extent[k] >= extent[2])
            main = k;
    int middle = main == 0 ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
        if (k == main)
            continue;
        // The three indices add up to 3, so o is the remaining one. For extents 10, 4 and 0, main
        // is 0 and the test of k = 1 against o = 2 makes middle 1.
        const int o = 3 - k - main;
        if (extent[k] >= extent[o])
            middle = k;
    }
    const int a = minNode[main];
    float pa[3];
    Pos(list[a], pa);
    // Counts how often an extreme node of the main direction is also one of the middle direction.
    // Below two, there are enough separate extreme nodes to span the plane; otherwise the
    // neighbours of node a are used.
    const int coincide = (a == minNode[middle]) + (a == maxNode[middle])
                         + (maxNode[main] == minNode[middle]) + (maxNode[main] == maxNode[middle]);
    float u[3] = {0, 0, 0}, w[3] = {0, 0, 0};
    int found = 0;
    if (coincide < 2) {
        // Walks the contour from node a and takes vectors to the other extreme nodes. In the
        // rectangle (0,0), (10,0), (10,4), (0,4) they are (10,0) and (10,4), about 22 degrees
        // apart. Taking them in contour order gives their cross product the contour's sense, here
        // +z.
        for (int s = 1; s < nO && found < 2; ++s) {
            const int i = (a + s) % nO;
            if (i == a || (i != minNode[middle] && i != maxNode[main] && i != maxNode[middle]))
                continue;
            float p[3], v[3];
            Pos(list[i], p);
            VecCombine(v, p, pa, 1.0, -1.0, 3);
            if (found == 0) {
                VecCopy(u, v, 3);
                found = 1;
            } else {
                float ang = 0.0f;
                VecAngle(&ang, u, v, 3);
                // Vectors almost in line would give a cross product too short to trust for a
                // direction, so the walk goes on to the next extreme node.
                if (ang >= 1.0f && ang <= 179.0f) {
                    VecCopy(w, v, 3);
                    found = 2;
                }
            }
        }
    } else {
        // Steps away from node a both ways at once until the two vectors no longer lie in one
        // line. The limit keeps the two nodes apart: with eight nodes k stops at 3, since at 4
        // both would be the same node.
        for (int k = 1; k <= (nO - 1) / 2; ++k) {
            float p[3], q[3];
            Pos(list[(a + k) % nO], p);
            Pos(list[((a - k) % nO + nO) % nO], q);
            VecCombine(u, p, pa, 1.0, -1.0, 3);
            VecCombine(w, q, pa, 1.0, -1.0, 3);
            float ang = 0.0f;
            VecAngle(&ang, u, w, 3);
            if (std::fabs(ang - 180.0f) > 2.0f && ang > 0.0f) {
                found = 2;
                break;
            }
        }
    }
    float n[3] = {0, 0, 0};
    if (found == 2) {
        VecCross(n, u, w);
        VecNormalise(n, n, 3);
    }
    // A normalised vector has a squared length of 1 and a missing one 0, so 0.5 tells them apart.
    // If the polygon's own normal fails as well, z is used.
    if (Dot3(n, n) < 0.5f)
        Newell(nO, n); // no two usable vectors: the polygon's own normal
    if (Dot3(n, n) < 0.5f) {
        n[0] = n[1] = 0.0f;
        n[2] = 1.0f;
    }
    VecCopy(normal, n, 3);
    float p0[3], first[3] = {0, 0, 0};
    Pos(list[0], p0);
    for (int i = 1; i < nO; ++i) {
        float p[3], d = 0.0f;
        Pos(list[i], p);
        VecDistance(&d, p, p0, 3);
        // Nodes on top of the first one give no direction, so the first node at a distance is
        // taken.
        if (d > 1e-8f) {
            VecCombine(first, p, p0, 1.0, -1.0, 3);
            break;
        }
    }
    VecNormalise(first, first, 3);
    float second[3];
    // The normal crossed with the first axis lies in the plane at a right angle to it, which makes
    // a right-handed frame.
    VecCross(second, n, first);
    VecNormalise(second, second, 3);
    VecScale(axis1, first, diag, 3);
    VecScale(axis2, second, diag, 3);
    // The origin is the node at the low end of the main direction, not the first node of the list.
    VecCopy(origin, pa, 3);
    return 1;
}

int RegionFrontCapacity(int boundaryNodes)
{
    // The room grows with the square of the boundary count, in 64 bits so that the square cannot
    // overflow. For 100 nodes, 96 * 96 / 16 + 2000 gives 2576 edges, unless twice MaxElements is
    // less. The limit can be 0, and the caller then still allocates one record.
    const int64_t b = boundaryNodes - 4;
    const int64_t c = b * b / 16 + 2000;
    const int64_t limit = 2 * int64_t(MaxElements > 0 ? MaxElements : 0);
    return int(std::min(c, limit));
}

// Joins nodes that lie within the tolerance in x, y and z each, which is a box and not a sphere.
// The lower number survives, so a boundary node, made earlier, outlasts an interior one. Front
// edges that name a merged node are redirected and the node is marked unused, but Count stays as
// it is.
int MergeRegionNodes(int first, int last, double tolerance, int edgeCount)
{
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    if (first < 1)
        first = 1;
    last = std::min(last, int(nodes.Count));
    if (last <= first)
        return 0;
    // Nodes in order of x: a match of j lies within the tolerance of its x.
    std::vector<int32_t> byX;
    for (int i = first; i <= last; ++i)
        if (nodes[i].InUse)
            byX.push_back(i);
    std::sort(byX.begin(), byX.end(), [&](int a, int b) {
        // Equal x values are ordered by number, so the order is fully determined.
        return nodes[a].X < nodes[b].X || (nodes[a].X == nodes[b].X && a < b);
    });
    std::vector<int32_t> into(std::size_t(last - first + 1), 0);
    const float tol = float(tolerance);
    for (std::size_t s = 0; s < byX.size(); ++s) {
        const int j = byX[s];
        const MesherNodeRecord& pj = nodes[j];
        int best = 0;
        auto look = [&](std::size_t t) {
            const int i = byX[t];
            const MesherNodeRecord& pi = nodes[i];
            // Among the matches the lowest number is kept, whatever order the search meets them
            // in.
            if (i < j && (!best || i < best) && std::fabs(pi.Y - pj.Y) <= tol
                && std::fabs(pi.Z - pj.Z) <= tol)
                best = i;
        };
        // Sorting by x lets both searches stop at the first node beyond the tolerance instead of
        // comparing all pairs.
        for (std::size_t t = s; t-- > 0 && pj.X - nodes[byX[t]].X <= tol;)
            look(t);
        for (std::size_t t = s + 1; t < byX.size() && nodes[byX[t]].X - pj.X <= tol; ++t)
            look(t);
        into[std::size_t(j - first)] = best;
    }
    // From the last node down, as the nodes would be merged one after the other.
    for (int j = last; j >= first; --j) {
        // Going downwards lets chains settle. With tolerance 0.1 and nodes 1, 2, 3 at x = 0, 0.08
        // and 0.16, an edge at 3 moves to 2 and then, when 2 is merged, to 1. Upwards it would be
        // left at node 2, already unused.
        const int i = into[std::size_t(j - first)];
        if (!i || !nodes[j].InUse)
            continue;
        for (int e = 0; e < edgeCount; ++e) {
            FrontEdgeRecord& r = FrontEdgeTable[e];
            bool moved = false;
            if (r.A == j) {
                r.A = i;
                moved = true;
            }
            if (r.B == j) {
                r.B = i;
                moved = true;
            }
            // Length, midpoint and normal depend on the end nodes. An edge whose ends have met has
            // no direction and is cleared below.
            if (moved && r.A != r.B)
                FrontEdgeGeometry(&r.Length, r.Mid, r.Normal, r.A, r.B);
        }
        MesherWorkBlock.NodeFrontState[j - 1] = 0;
        nodes[j].InUse = 0;
    }
    for (int e = 0; e < edgeCount; ++e) {
        FrontEdgeRecord& r = FrontEdgeTable[e];
        // Zero ends mark the edge as empty, as no node has the number 0.
        if (r.A != 0 && r.A == r.B)
            r.A = r.B = 0;
    }
    return 0;
}

// Marks as unused the nodes of the range that no element of the given range names. Trailing unused
// nodes are cut off by lowering Count; gaps further down remain and are closed by CompactNewNodes.
int DropOrphanNodes(int firstNode, int lastNode, int firstElement, int lastElement)
{
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    if (firstNode < 1)
        firstNode = 1;
    lastNode = std::min(lastNode, int(nodes.Count));
    if (lastNode < firstNode)
        return 1;
    std::vector<uint8_t> used(std::size_t(lastNode - firstNode + 1), 0);
    for (int e = std::max(firstElement, 1); e <= lastElement && e <= MesherTables.Elements.Count;
         ++e) {
        const MesherElementRecord& r = MesherTables.Elements[e];
        const int k = std::min(int(r.NodeCount), MesherElementNodeSlots);
        for (int i = 0; i < k; ++i)
            if (r.Nodes[i] >= firstNode && r.Nodes[i] <= lastNode)
                used[std::size_t(r.Nodes[i] - firstNode)] = 1;
    }
    for (int n = firstNode; n <= lastNode; ++n)
        if (nodes[n].InUse && !used[std::size_t(n - firstNode)])
            nodes[n].InUse = 0;
    // Stops at firstNode - 1 at the latest, so nodes from before the run are not touched.
    while (nodes.Count >= firstNode && !nodes[nodes.Count].InUse)
        --nodes.Count;
    return 1;
}

// Lays parallel lines across the region along axis2, finds where they cross the boundary and fills
// every inside stretch with nodes about h apart. Candidates too near an edge or an earlier
// interior node are dropped. Accepted nodes follow the nB boundary nodes in BoundaryNodeList.
int ScanLineNodes(int* count, int region, int nB, int nO, int, double h, const float* axis1,
                  const float* axis2, const float* origin)
{
    *count = 0;
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    int32_t* list = MesherWorkBlock.BoundaryNodeList;
    MesherSortEntry* sorted = MesherWorkBlock.MesherSortArray;
    const int sortRoom = MesherWorkBlock.SortCapacity;
    const int listRoom = nodes.Capacity;
    float big = 0.0f;
    VecLength(&big, axis1, 3);
    const double D = big;
    // Written as a negation so that a NaN size is refused too. No nodes are placed then, which is
    // not an error.
    if (!(h > 0.0) || D <= 1e-6)
        return 1;
    float a1[3], a2[3];
    VecScale(a1, axis1, 1.0 / D, 3);
    VecNormalise(a2, axis2, 3);
    // Chooses a line spacing d of at most h, unless the cap on N applies. For D = 10 and h = 3, N
    // is 4 and d is 2.5. Subtracting 1e-6 keeps an exact multiple from gaining a line: D = 9 gives
    // N = 3 and d = 3.
    const double lines = (D - 1e-6) / h + 1.0;
    const int N = lines < 1.0 ? 1 : lines > 1e6 ? 1000000 : int(lines);
    const double d = D / N;
    // Boundary edges, cached once.
    std::vector<float> ea(std::size_t(nB) * 3), eb(std::size_t(nB) * 3);
    for (int i = 0; i < nB; ++i) {
        int a = 0, b = 0;
        BoundaryEdge(i, nO, &a, &b);
        Pos(a, &ea[std::size_t(i) * 3]);
        Pos(b, &eb[std::size_t(i) * 3]);
    }
    std::vector<float> placed; // interior nodes of this region, x y z
    const float hf = float(h);
    for (int sweep = 0; sweep < 2; ++sweep) {
        const int steps = sweep == 0 ? N - 1 : N - 1;
        // The first sweep goes from the origin along axis1, starting one step away; the second
        // goes the other way and includes the line through the origin.
        for (int l = sweep == 0 ? 1 : 0; sweep == 0 ? l <= steps : l < steps; ++l) {
            const double o = sweep == 0 ? l * d : -l * d;
            float s[3];
            for (int k = 0; k < 3; ++k)
                s[k] = float(origin[k] + o * a1[k] - axis2[k]);
            // The line starts at s, a full axis length before the region, so distances from s can
            // serve as positions along the line.
            int crossings = 0;
            for (int i = 0; i < nB && crossings < sortRoom; ++i) {
                const float* A = &ea[std::size_t(i) * 3];
                const float* B = &eb[std::size_t(i) * 3];
                float e[3], sa[3];
                VecCombine(e, B, A, 1.0, -1.0, 3);
                float el = 0.0f;
                VecLength(&el, e, 3);
                if (el < 1e-8f)
                    continue;
                const float ea1 = Dot3(e, a1);
                // An edge parallel to the scan line has no single crossing point, and the division
                // below would blow up.
                if (std::fabs(ea1) < 1e-8f)
                    continue;
                VecCombine(sa, s, A, 1.0, -1.0, 3);
                // t is the place on the edge, 0 at A and 1 at B. The small margin keeps a line
                // through a corner from slipping between two edges.
                const float t = Dot3(sa, a1) / ea1;
                if (t < -0.001f || t > 1.001f)
                    continue;
                float x[3];
                VecCombine(x, A, e, 1.0, t, 3);
                float r = 0.0f;
                VecDistance(&r, x, s, 3);
                bool twice = false;
                // A corner can be found by both of its edges. Counting it once keeps the
                // in-and-out pairing of the crossings in step.
                for (int c = 0; c < crossings && !twice; ++c)
                    twice = std::fabs(sorted[c].Key - r) < 1e-6f;
                if (twice)
                    continue;
                sorted[crossings] = MesherSortEntry{crossings + 1, {i, 0}, r};
                ++crossings;
            }
            // A line without crossings is taken to lie past the region, so the sweep ends; a
            // single crossing only touches it and bounds no stretch.
            if (crossings == 0)
                break;
            if (crossings == 1)
                continue;
            MesherQuickSort(crossings);
            // The sort has to put the largest distance first, since each pair is read as far, then
            // near. Going through the pairs backwards starts with the stretch nearest to s, and an
            // unpaired crossing at the end is ignored.
            for (int pr = (crossings / 2) - 1; pr >= 0; --pr) {
                const double rf = sorted[2 * pr].Key, rn = sorted[2 * pr + 1].Key;
                const double g = rf - rn;
                // Rounds to the nearest number of pieces: a stretch of 10 with h = 3 gives n = 3
                // and c = 3.33, so nodes at i = 1 and 2. The ends are boundary points and get
                // none.
                const double nd = g / h + 0.5;
                const int n = nd < 1.0 ? 0 : nd > 1e6 ? 1000000 : int(nd);
                if (n == 0)
                    continue;
                const double c = g / n;
                const double m = std::min(c, d);
                // Compared with squared distances, so nodes must be more than about 0.63 of the
                // smaller spacing apart.
                const float keep = float(0.4 * m * m);
                for (int i = 1; i < n; ++i) {
                    float x[3];
                    for (int k = 0; k < 3; ++k)
                        x[k] = float(s[k] + (rn + i * c) * a2[k]);
                    bool rejected = false;
                    for (int e = 0; e < nB && !rejected; ++e) {
                        const float* A = &ea[std::size_t(e) * 3];
                        const float* B = &eb[std::size_t(e) * 3];
                        float dA = 0.0f, dB = 0.0f, dAB = 0.0f;
                        VecDistanceSquared(&dA, x, A, 3);
                        VecDistanceSquared(&dB, x, B, 3);
                        VecDistanceSquared(&dAB, A, B, 3);
                        const float mm = std::min(dA, dB);
                        // An edge matters only if the nearer end is within 0.6 of its length, 0.36
                        // being that squared. The candidate is then dropped if it is within h / 2
                        // of the edge's line or within 0.3 of the length from an end. For edge and
                        // h of 3 these are 1.8, 1.5 and 0.9.
                        if (mm > 0.36f * dAB)
                            continue;
                        float area = 0.0f;
                        TriangleArea(&area, x, A, B);
                        // Twice the triangle's area divided by its base is the height of x above
                        // the edge.
                        const float lineDistance = dAB > 0.0f ? 2.0f * area / std::sqrt(dAB) : 0.0f;
                        if (lineDistance <= 0.5f * hf || mm <= 0.09f * dAB)
                            rejected = true;
                    }
                    for (std::size_t q = 0; q < placed.size() && !rejected; q += 3) {
                        const float dx = x[0] - placed[q], dy = x[1] - placed[q + 1],
                                    dz = x[2] - placed[q + 2];
                        rejected = dx * dx + dy * dy + dz * dz <= keep;
                    }
                    if (rejected)
                        continue;
                    if (!NodeRoom() || nB + *count >= listRoom) {
                        AutoMeshFailure = NodesFull;
                        break; // the rest of the segment is skipped
                    }
                    const int nn = nodes.Count + 1;
                    CreateMesherNode(x, nn, 0, 0, 0, 0, 0, region);
                    nodes.Count = nn;
                    list[nB + *count] = nn;
                    MesherWorkBlock.NodeFrontState[nn - 1] = -1;
                    ++*count;
                    placed.insert(placed.end(), {x[0], x[1], x[2]});
                }
            }
        }
    }
    return 1;
}

int PlaceInteriorNodes(int* count, int nO, int nI, int, int region, double h, int,
                       const float* axis1, const float* axis2, const float* origin)
{
    return ScanLineNodes(count, region, nO + nI, nO, 0, h, axis1, axis2, origin);
}

// Scales the parameter plane so that its sides have about the lengths the surface has in space.
// Phase 1 saves the parameters and scales; the other phase goes back and therefore needs phase 1
// first. For u from 0 to 2 and opposite sides of 9 and 11, ku is 5 and u = 1 becomes x = 5.
int FlattenUniform(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                   const MesherSurfaceGeometry* s)
{
    if (!s)
        return 0;
    const double du = double(s->UMax) - s->UMin, dv = double(s->VMax) - s->VMin;
    // A parameter range of zero width keeps the factor 1, so neither direction divides by zero.
    const double ku = std::fabs(du) <= 1e-16 ? 1.0 : ((lengths[0] + lengths[2]) / 2.0) / du;
    const double kv = std::fabs(dv) <= 1e-16 ? 1.0 : ((lengths[1] + lengths[3]) / 2.0) / dv;
    float* saved = MesherWorkBlock.NodeSurfaceParams;
    for (int i = 0; i < count; ++i) {
        const int n = nodes[i];
        if (n < 1 || n > MesherTables.Nodes.Count || !MesherTables.Nodes[n].InUse)
            continue;
        MesherNodeRecord& r = MesherTables.Nodes[n];
        // Indexed by node number, not by place in the list, so the saved values are found again
        // whatever list is passed.
        float* uv = saved + 2 * int64_t(n - 1);
        if (phase == 1) {
            uv[0] = r.X;
            uv[1] = r.Y;
            r.X = float((r.X - s->UMin) * ku);
            r.Y = float((r.Y - s->VMin) * kv);
        } else if (i < nB) {
            // Boundary nodes take back their saved parameters exactly. Interior nodes were made in
            // the flat copy and have none saved, so theirs are computed by reversing the scaling.
            r.X = uv[0];
            r.Y = uv[1];
        } else {
            r.X = float(r.X / ku + s->UMin);
            r.Y = float(r.Y / kv + s->VMin);
        }
        r.Z = 0.0f;
    }
    return 1;
}

// Like FlattenUniform, but the scale varies over the patch, for surfaces whose opposite sides
// differ in length. The first four lengths belong to the sides and the last two to the middle
// lines. The flat copy is centred on the middle of the parameter range.
int FlattenDistorted(int phase, int nB, int count, const int32_t* nodes, const double* lengths,
                     const MesherSurfaceGeometry* s)
{
    if (!s)
        return 0;
    const double umin = s->UMin, umax = s->UMax, vmin = s->VMin, vmax = s->VMax;
    const double du = umax - umin, dv = vmax - vmin, uc = (umin + umax) / 2.0,
                 vc = (vmin + vmax) / 2.0;
    const double s0 = lengths[0], s1 = lengths[1], s2 = lengths[2], s3 = lengths[3],
                 s4 = lengths[4], s5 = lengths[5];
    const double wmax = std::max({s4, s0, s2}), hmax = std::max({s5, s1, s3});
    float* saved = MesherWorkBlock.NodeSurfaceParams;
    for (int i = 0; i < count; ++i) {
        const int n = nodes[i];
        if (n < 1 || n > MesherTables.Nodes.Count || !MesherTables.Nodes[n].InUse)
            continue;
        MesherNodeRecord& r = MesherTables.Nodes[n];
        float* uv = saved + 2 * int64_t(n - 1);
        if (phase == 1) {
            const double u = r.X, v = r.Y;
            uv[0] = r.X;
            uv[1] = r.Y;
            // W is half the width at this v, blended from side to middle line. With lengths 4 at
            // vmin and 6 at the middle, it runs from 2 to 3. For du = 2 the outermost node at
            // vmin, one unit from the centre, lands at x = 2, half of 4.
            const double W = v < vc ? ((v - vmin) * s4 + (vc - v) * s0) / dv
                                    : ((vmax - v) * s4 + (v - vc) * s2) / dv;
            const double H = u < uc ? ((u - umin) * s5 + (uc - u) * s3) / du
                                    : ((umax - u) * s5 + (u - uc) * s1) / du;
            r.X = std::fabs(du) <= 1e-32 ? 0.0f : float((u - uc) * std::fabs(2.0 * W / du));
            r.Y = std::fabs(dv) <= 1e-32 ? 0.0f : float((v - vc) * std::fabs(2.0 * H / dv));
        } else if (i < nB) {
            r.X = uv[0];
            r.Y = uv[1];
        } else {
            const double x = r.X, y = r.Y;
            // Going back, v is not known yet, so the width is blended over y and the largest
            // height instead.
            const double W = hmax <= 1e-32 ? 0.0
                             : y < 0.0     ? ((hmax / 2.0 + y) * s4 - y * s0) / hmax
                                           : (y * s2 + (hmax / 2.0 - y) * s4) / hmax;
            const double H = wmax <= 1e-32 ? 0.0
                             : x < 0.0     ? ((wmax / 2.0 + x) * s5 - x * s3) / wmax
                                           : (x * s1 + (wmax / 2.0 - x) * s5) / wmax;
            r.X = std::fabs(W) <= 1e-32 ? 0.0f : float(x * std::fabs((du / 2.0) / W) + uc);
            r.Y = std::fabs(H) <= 1e-32 ? 0.0f : float(y * std::fabs((dv / 2.0) / H) + vc);
        }
        r.Z = 0.0f;
    }
    return 1;
}

// Meshes one region and returns 1 on success. On 0 or -1 the nodes and elements appended so far
// have been discarded, so the tables end where they began. AutoMeshFailure tells a full node table
// from other failures.
int AutoMeshSurface(int ownerType, int region, double h, int smoothing, int, int, double, int kind,
                    double, int, double tolerance)
{
    AutoMeshFailure = 0;
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    if (ownerType != MesherRegions || kind != 3 || !MesherWorkBlock.Block || !(h > 0.0))
        return 0;
    // The first node and element number of this run; all later clean-up works from these to the
    // current counts.
    const int F = nodes.Count + 1, G = elements.Count + 1;
    FrontRankCapacity = FrontRankSlots;
    auto discard = [&] { DiscardMesherItems(F, nodes.Count, G, elements.Count); };
    int nO = 0, nI = 0;
    PrepareRegionBoundary(&nO, &nI, ownerType, region, h);
    if (nO < 3 || AutoMeshFailure) {
        discard();
        return 0;
    }
    const int nB = nO + nI;
    const int surface = RegionSurface(region);
    // Only boundary nodes have been added by now, so this count sizes the front.
    const int B = nodes.Count - F + 1;
    FrontCapacity = RegionFrontCapacity(B);
    std::vector<FrontEdgeRecord> front;
    try {
        front.assign(std::size_t(FrontCapacity > 0 ? FrontCapacity : 1), FrontEdgeRecord{});
    } catch (...) {
        TraceMessage("  Can not allocate memory");
        discard();
        return 0;
    }
    FrontEdgeTable = front.data();
    // FrontEdgeTable points into a local vector, so every return after this point has to go
    // through finish, or the global would outlive its storage.
    auto finish = [&](int result) {
        FrontEdgeTable = nullptr;
        FrontTotal = FrontActive = 0;
        return result;
    };
    float axis1[3], axis2[3], origin[3];
    RegionFrame(nO, nI, RegionNormal, axis1, axis2, origin);
    int edges = 0;
    BuildFront(&edges, nO, nI);
    int nX = 0;
    if (PlaceInteriorNodes(&nX, nO, nI, ownerType, region, h, edges, axis1, axis2, origin) == -1
        || AutoMeshFailure) {
        discard();
        return finish(AutoMeshFailure ? 0 : -1);
    }
    const int nT = nB + nX;
    // Comes after the front is built, because the merge has to redirect edges that name a node it
    // removes.
    MergeRegionNodes(F, nodes.Count, tolerance, edges);
    int triangles = 0;
    const int left = AdvanceFrontPasses(&triangles, nT, edges, h, 1, ownerType, region);
    if (left == -1) {
        discard();
        return finish(-1);
    }
    // Edges left on the front mean the region was not closed, so a partial mesh is not kept.
    if (left > 0 || triangles == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "   Convergence  not achieved for region  %d", region);
        TraceMessage(text);
        discard();
        return finish(0);
    }
    const int32_t* list = MesherWorkBlock.BoundaryNodeList;
    if (surface) {
        const MesherSurfaceGeometry* s = MesherSurfaceOf(surface);
        // Smoothing is done while the region is still flat; the next steps turn the flat
        // coordinates into parameters and these into points in space, and moving nodes after that
        // could pull them off the surface.
        SmoothRegionNodes(nX, list + nB, smoothing, G);
        MapMeshRegion(0, nB, nT, list, h, s);
        for (int n = F; n <= nodes.Count; ++n) {
            MesherNodeRecord& r = nodes[n];
            if (!r.InUse)
                continue;
            float p[3];
            EvalMesherSurface(s, 0, r.X, r.Y, p, nullptr, nullptr, nullptr, nullptr, nullptr);
            SetPos(n, p);
        }
        // The boundary nodes go back to their points on the curves, so that neighbouring
        // surfaces meet there exactly rather than within the projection's tolerance.
        for (int i = 0; i < nB && std::size_t(3 * i + 2) < BoundaryPoints.size(); ++i) {
            const int n = list[i];
            if (n >= F && n <= nodes.Count && nodes[n].InUse)
                SetPos(n, &BoundaryPoints[std::size_t(3 * i)]);
        }
    }
    // Runs after the boundary points are restored and before the smoothing of a region without a
    // surface, which then works on the nodes that elements use.
    DropOrphanNodes(F, nodes.Count, G, elements.Count);
    if (!surface)
        SmoothRegionNodes(nX, list + nB, smoothing, G);
    return finish(1);
}
