// The mapped meshers of curved (kind 29) and super (kind 25) surfaces. See MappedMesh.h.
#include "mesh/MappedMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "shell/Tables.h"

// Meshes a four-sided surface by laying a regular grid over the parameter square and mapping its
// points through a blend of the surface's key points. MapMesh drives the work: a gather step fills
// the shared point set and finds the four side curves, the grid counts come from edge lengths
// measured through the same mapping, and then nodes, quadrilaterals and side lists are written.
// The point sets are globals, so a surface must be gathered before it is counted or mapped, and
// the next gather of that size replaces it. Room in the tables and the list pool is checked before
// the first node is added.
MappedPointSet8 MappedPoints8 = {};
MappedPointSet16 MappedPoints16 = {};

// The corners are entries 0, 3, 6 and 9. EdgeCorners in GatherMappedPoints16 and the weights of
// BlendWeights16 both rely on this order, so it cannot be changed here alone.
const float MappedPositions16[16][2] = {
    {1, 1},         {1.f / 3, 1},       {-1.f / 3, 1},       {-1, 1},
    {-1, 1.f / 3},  {-1, -1.f / 3},     {-1, -1},            {-1.f / 3, -1},
    {1.f / 3, -1},  {1, -1},            {1, -1.f / 3},       {1, 1.f / 3},
    {1.f / 3, 1.f / 3}, {1.f / 3, -1.f / 3}, {-1.f / 3, -1.f / 3}, {-1.f / 3, 1.f / 3},
};

namespace {

// Tied to the step of 0.1 in EdgeLength: twenty steps cover the range from -1 to 1. Change both
// together.
constexpr int ChordCount = 20;

bool ValidKeyPoint(int k) { return k >= 0 && k < KeyPointCount; }
bool ValidCurve(int c) { return c >= 0 && c < CurveCount; }

bool IsArc(int c) { return CurveTable[c].Type == CurveTypeArc; }
bool IsLine(int c) { return CurveTable[c].Type == CurveTypeLine; }

// An arc keeps its ends in fields of its own, so the end tests go through StartKey and EndKey
// instead of reading the record directly.
int StartKey(int c) { return IsArc(c) ? CurveTable[c].ArcFirstEnd : CurveTable[c].FirstKeyPoint; }
int EndKey(int c) { return IsArc(c) ? CurveTable[c].ArcSecondEnd : CurveTable[c].SecondKeyPoint; }
bool HasEnd(int c, int k) { return StartKey(c) == k || EndKey(c) == k; }
// Gives -1 when the curve does not touch k, which is how a side that does not join its neighbour
// is noticed.
int OtherEnd(int c, int k) { return StartKey(c) == k ? EndKey(c) : (EndKey(c) == k ? StartKey(c) : -1); }

void CopyKey(float* out, int k)
{
    // An index outside the table leaves the output as it was; after a gather's memset that means
    // the origin.
    if (!ValidKeyPoint(k))
        return;
    out[0] = KeyPointTable[k].X;
    out[1] = KeyPointTable[k].Y;
    out[2] = KeyPointTable[k].Z;
}

// A side's mid-point: the arc's middle key point, or none for a straight line.
void SideMiddle(int c, int slot)
{
    if (IsArc(c) && ValidKeyPoint(CurveTable[c].ArcMiddle)) {
        CopyKey(MappedPoints8.Points[slot], CurveTable[c].ArcMiddle);
    } else {
        // An arc without a valid middle key point also ends here. With the flag at 0 BlendWeights8
        // gives the slot no weight, so the side is mapped as a straight line.
        MappedPoints8.Flags[slot] = 0;
    }
}

// The mapped point at (s, t) of the 8- or 16-point set.
void MapPoint8(double s, double t, float* out)
{
    float w[8];
    BlendWeights8(s, t, w, MappedPoints8.Flags, 8);
    double p[3] = {0, 0, 0};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j)
            p[j] += double(w[k]) * MappedPoints8.Points[k][j];
    for (int j = 0; j < 3; ++j)
        out[j] = float(p[j]);
}

void MapPoint16(double s, double t, float* out)
{
    float w[16];
    BlendWeights16(s, t, w);
    double p[3] = {0, 0, 0};
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 3; ++j)
            p[j] += double(w[k]) * MappedPoints16.Points[k][j];
    for (int j = 0; j < 3; ++j)
        out[j] = float(p[j]);
}

using MapFunction = void (*)(double, double, float*);

// Sums straight chords along the grid edge where the other parameter is held at `fixed`. A curved
// edge therefore measures slightly short, never long.
double EdgeLength(MapFunction map, bool alongS, double fixed)
{
    double sum = 0.0;
    float a[3], b[3];
    for (int k = 0; k < ChordCount; ++k) {
        const double u0 = -1.0 + 0.1 * k, u1 = -1.0 + 0.1 * (k + 1);
        if (alongS) {
            map(u0, fixed, a);
            map(u1, fixed, b);
        } else {
            map(fixed, u0, a);
            map(fixed, u1, b);
        }
        sum += std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1])
                         + double(a[2] - b[2]) * (a[2] - b[2]));
    }
    return sum;
}

// Rounds to the nearest whole number of cells: with h = 2 a longer side of 5 gives floor((1 + 5) /
// 2) = 3, and one of 0.5 gives floor(0.75) = 0, raised to 1. The cap of 1000000 keeps the
// conversion to int and the later 64-bit products in range.
int GridCounts(MapFunction map, int* ns, int* nt)
{
    const double h = MeshLength > 0.0f ? double(MeshLength) : 1.0;
    const double l1 = EdgeLength(map, true, -1.0), l2 = EdgeLength(map, true, 1.0);
    const double l3 = EdgeLength(map, false, -1.0), l4 = EdgeLength(map, false, 1.0);
    const double a = std::fmax(l1, l2), b = std::fmax(l3, l4);
    // A side shorter than half the mesh length still gets one division.
    const double ca = std::floor((0.5 * h + a) / h), cb = std::floor((0.5 * h + b) / h);
    *ns = ca < 1.0 || !std::isfinite(ca) ? 1 : (ca > 1e6 ? 1000000 : int(ca));
    *nt = cb < 1.0 || !std::isfinite(cb) ? 1 : (cb > 1e6 ? 1000000 : int(cb));
    return 1;
}

// Narrows to 32 bits, so MapMesh tests the node and element counts against their tables before it
// asks for PoolEnd.
int64_t Aligned(int64_t used) { return RoundUpToMultiple(int32_t(used), 4); }

// Pool bytes the grid's lists take from `used` on, with the alignment of each list.
int64_t PoolEnd(int64_t used, int ns, int nt, const MappedSides& sides)
{
    // Must follow the same layout as MapMesh, BuildMappedElements and WriteSideList. For ns = 3
    // and nt = 2 from an empty pool: 12 nodes take 48 bytes, 6 elements 24, their flags 8, and the
    // sides 16 + 12 + 16 + 12, together 136.
    const int64_t nodes = int64_t(ns + 1) * (nt + 1), elements = int64_t(ns) * nt;
    int64_t p = Aligned(used) + 4 * nodes;
    p = Aligned(p) + 4 * elements + (elements / 4) * 4 + 4;
    if (sides.Curves[0] != -1)
        for (int k = 0; k < 4; ++k)
            p = Aligned(p) + 4 * int64_t(k % 2 == 0 ? ns + 1 : nt + 1);
    return p;
}

// Node (i, j) of the grid.
int32_t GridNode(int32_t first, int nt, int i, int j) { return first + i * (nt + 1) + j; }

// The side curve's list from the grid edge, running from the curve's own start key point.
int WriteSideList(int curve, const int32_t* edge, int count)
{
    // A side without a curve is skipped and counts as done. PoolEnd still allowed for its list, so
    // the estimate can be too large but not too small.
    if (!ValidCurve(curve))
        return 1;
    const int32_t at = Aligned(ListPool.Used);
    int32_t* list = ListPoolWords(at);
    const int start = StartKey(curve);
    bool reverse = false;
    if (ValidKeyPoint(start)) {
        const KeyPointRecord& k = KeyPointTable[start];
        auto d2 = [&](int32_t n) {
            const NodeRecord& p = NodeTable[n];
            return double(p.X - k.X) * (p.X - k.X) + double(p.Y - k.Y) * (p.Y - k.Y)
                   + double(p.Z - k.Z) * (p.Z - k.Z);
        };
        // Compares the two edge ends with the curve's start key point. If the edge runs from x = 0
        // to x = 10 and the curve starts at x = 10, the squared distances are 100 and 0, so the
        // list is copied backwards. Equal distances keep the grid's direction.
        reverse = d2(edge[count - 1]) < d2(edge[0]);
    }
    for (int i = 0; i < count; ++i)
        list[i] = reverse ? edge[count - 1 - i] : edge[i];
    ListPool.Used = at + 4 * count;
    CurveRecord& c = CurveTable[curve];
    c.NodeCount = count;
    c.NodeList = at;
    c.State = uint8_t(c.State | CurveMeshNodes);
    return 1;
}

int MapMesh(int surface, bool sixteen)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount)
        return 0;
    SurfaceRecord& s = SurfaceTable[surface];
    // MapMesh only tests this bit and does not set it; MappedCommand sets it once its mapper has
    // succeeded.
    if (s.Status & SurfaceStatusMeshedBit)
        return 0;
    MappedSides sides{{-1, -1, -1, -1}};
    if (!(sixteen ? GatherMappedPoints16(surface, &sides) : GatherMappedPoints8(surface, &sides)))
        return 0;
    int ns = 1, nt = 1;
    if (sixteen)
        MappedGridCounts16(&ns, &nt);
    else
        MappedGridCounts8(&ns, &nt);
    // Everything the grid takes is checked first, so a refusal adds nothing.
    const int64_t nodes = int64_t(ns + 1) * (nt + 1), elements = int64_t(ns) * nt;
    if (!NodeTable || NodeCount + nodes > MaxNodes) {
        MeshErrorCode = MeshErrorNodeTable;
        return 0;
    }
    if (!ElementTable || ElementCount + elements > MaxElements) {
        MeshErrorCode = MeshErrorElementTable;
        return 0;
    }
    if (!ListPool.Base || PoolEnd(ListPool.Used, ns, nt, sides) >= ListPool.End) {
        MeshErrorCode = MeshErrorListPool;
        return 0;
    }
    const int32_t m0 = NodeCount, e0 = ElementCount;
    const int32_t at = Aligned(ListPool.Used);
    int32_t* list = ListPoolWords(at);
    int k = 0;
    for (int i = 0; i <= ns; ++i) {
        // Spreads the grid evenly: ns = 4 gives -1, -0.5, 0, 0.5 and 1.
        const double u = i * (2.0 / ns) - 1.0;
        for (int j = 0; j <= nt; ++j) {
            const double v = j * (2.0 / nt) - 1.0;
            float p[3];
            if (sixteen)
                MapPoint16(u, v, p);
            else
                MapPoint8(u, v, p);
            list[k++] = NodeCount;
            if (AddNode(p) < 0)
                return 0;
        }
    }
    // The top must move before BuildMappedElements runs, because that starts the element list at
    // the pool's top and would otherwise write over the node list.
    ListPool.Used = at + 4 * k;
    s.NodeList = at;
    s.NodeCount = k;
    return BuildMappedElements(surface, ns, nt, m0, e0, sides);
}

} // namespace

int GatherMappedPoints8(int surface, MappedSides* sides)
{
    std::memset(&MappedPoints8, 0, sizeof MappedPoints8);
    // Each side starts as curved, and SideMiddle clears the flags of those without a middle point.
    for (int32_t& f : MappedPoints8.Flags)
        f = 1;
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount < 1 || s.Loops[0] < 0 || s.Loops[0] >= LoopCount)
        return 0;
    const LoopRecord& l = LoopTable[s.Loops[0]];
    if (l.CurveCount != 4)
        return 0;
    int c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = l.Curves[i];
        if (!ValidCurve(c[i]) || !(IsArc(c[i]) || IsLine(c[i])))
            return 0;
    }
    // Side t = -1 from P0 to P1.
    CopyKey(MappedPoints8.Points[0], StartKey(c[0]));
    CopyKey(MappedPoints8.Points[1], EndKey(c[0]));
    SideMiddle(c[0], 4);
    int corner = EndKey(c[0]);
    // The second side is the one that touches c0's end.
    if (!HasEnd(c[1], corner) && HasEnd(c[3], corner)) {
        const int t = c[1];
        c[1] = c[3];
        c[3] = t;
    }
    const int p2 = OtherEnd(c[1], corner);
    CopyKey(MappedPoints8.Points[2], p2);
    SideMiddle(c[1], 5);
    corner = p2;
    const int p3 = OtherEnd(c[2], corner);
    if (p3 >= 0) {
        CopyKey(MappedPoints8.Points[3], p3);
        SideMiddle(c[2], 6);
    } else if (!IsArc(c[2])) {
        MappedPoints8.Flags[6] = 0;
    }
    SideMiddle(c[3], 7);
    // Edge order of the node lists: t = -1, s = 1, t = 1, s = -1.
    sides->Curves[0] = c[0];
    sides->Curves[1] = c[1];
    sides->Curves[2] = c[2];
    sides->Curves[3] = c[3];
    return 1;
}

int GatherMappedPoints16(int surface, MappedSides* sides)
{
    std::memset(&MappedPoints16, 0, sizeof MappedPoints16);
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount < 1 || s.Loops[0] < 0 || s.Loops[0] >= LoopCount)
        return 0;
    const LoopRecord& l = LoopTable[s.Loops[0]];
    if (l.CurveCount < 1 || !ValidCurve(l.Curves[0]))
        return 0;
    // The sixteen points are taken as consecutive key point indices from this one, so they must
    // have been created together and in the order of MappedPositions16.
    const int k0 = StartKey(l.Curves[0]);
    if (!ValidKeyPoint(k0) || k0 + 15 >= KeyPointCount)
        return 0;
    for (int i = 0; i < 16; ++i)
        CopyKey(MappedPoints16.Points[i], k0 + i);
    // Each grid edge goes to the loop curve that joins its two corners.
    static const int EdgeCorners[4][2] = {{6, 9}, {9, 0}, {0, 3}, {3, 6}};
    for (int e = 0; e < 4; ++e) {
        sides->Curves[e] = -1;
        const int a = k0 + EdgeCorners[e][0], b = k0 + EdgeCorners[e][1];
        for (int i = 0; i < l.CurveCount && i < LoopCurveSlots; ++i) {
            const int c = l.Curves[i];
            // Only the pair of ends matters, not the curve's direction; WriteSideList turns the
            // node list round where needed.
            if (ValidCurve(c) && HasEnd(c, a) && HasEnd(c, b)) {
                sides->Curves[e] = c;
                break;
            }
        }
    }
    // A loop whose first edge has no curve writes no side lists.
    return 1;
}

int BlendWeights8(double s, double t, float* out, const int32_t* flags, int pointCount)
{
    // Each corner gives up half the weight of its two neighbouring mid-points, so the weights sum
    // to 1 with or without flags. At s = 0, t = -1 with flag 4 set, n[4] is 1 and both near
    // corners drop from 0.5 to 0, so P4 is met exactly; with the flag clear the corners keep 0.5
    // each.
    double n[8];
    n[0] = (1 - s) * (1 - t) / 4;
    n[1] = (1 + s) * (1 - t) / 4;
    n[2] = (1 + s) * (1 + t) / 4;
    n[3] = (1 - s) * (1 + t) / 4;
    n[4] = flags[4] ? (1 - s * s) * (1 - t) / 2 : 0.0;
    n[5] = flags[5] ? (1 - t * t) * (1 + s) / 2 : 0.0;
    n[6] = flags[6] ? (1 - s * s) * (1 + t) / 2 : 0.0;
    n[7] = flags[7] ? (1 - t * t) * (1 - s) / 2 : 0.0;
    n[0] -= (n[4] + n[7]) / 2;
    n[1] -= (n[4] + n[5]) / 2;
    n[2] -= (n[5] + n[6]) / 2;
    n[3] -= (n[6] + n[7]) / 2;
    for (int k = 0; k < pointCount && k < 8; ++k)
        out[k] = float(n[k]);
    return 1;
}

int BlendWeights16(double s, double t, float* out)
{
    // Products of two cubic Lagrange polynomials: weight k is 1 at key point k and 0 at the other
    // fifteen, so the mapped surface passes through its key points.
    static const double Nodes[4] = {-1.0, -1.0 / 3, 1.0 / 3, 1.0};
    auto lagrange = [](double x, int which) {
        double v = 1.0;
        for (int m = 0; m < 4; ++m)
            if (m != which)
                v *= (x - Nodes[m]) / (Nodes[which] - Nodes[m]);
        return v;
    };
    // Picks the nearest node because the float 1.f / 3 in the table is not equal to the double 1.0
    // / 3 here.
    auto position = [](float p) {
        int best = 0;
        for (int m = 1; m < 4; ++m)
            if (std::fabs(p - Nodes[m]) < std::fabs(p - Nodes[best]))
                best = m;
        return best;
    };
    for (int k = 0; k < 16; ++k)
        out[k] = float(lagrange(s, position(MappedPositions16[k][0]))
                       * lagrange(t, position(MappedPositions16[k][1])));
    return 1;
}

int MappedGridCounts8(int* ns, int* nt) { return GridCounts(MapPoint8, ns, nt); }
int MappedGridCounts16(int* ns, int* nt) { return GridCounts(MapPoint16, ns, nt); }

int BuildMappedElements(int surface, int ns, int nt, int32_t firstNode, int32_t firstElement,
                        const MappedSides& sides)
{
    SurfaceRecord& s = SurfaceTable[surface];
    const int32_t at = Aligned(ListPool.Used);
    int32_t* list = ListPoolWords(at);
    int count = 0;
    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < nt; ++j) {
            // The corners go round the cell counterclockwise in (s, t), which gives the elements
            // one common orientation.
            if (!AddQuadElement(GridNode(firstNode, nt, i, j), GridNode(firstNode, nt, i + 1, j),
                                GridNode(firstNode, nt, i + 1, j + 1), GridNode(firstNode, nt, i, j + 1)))
                return 0;
            list[count++] = ElementCount - 1;
            ElementCentroid(ElementCount - 1);
        }
    (void)firstElement;
    const int32_t flags = at + 4 * count;
    // Rounds up to whole words with at least one byte more than the elements: 6 elements take 8
    // bytes and 8 take 12. PoolEnd uses the same formula.
    const int32_t flagBytes = (count / 4) * 4 + 4;
    std::memset(ListPoolAt(flags), 0, std::size_t(flagBytes));
    ListPool.Used = flags + flagBytes;
    s.ElementList = at;
    s.ElementCount = count;
    s.MeshSetting2 = flags;
    if (sides.Curves[0] == -1)
        return 1;
    std::vector<int32_t> row;
    for (int k = 0; k < 4; ++k) {
        row.clear();
        // With ns = 3, nt = 2 and first node 10, edge 0 is 10, 13, 16, 19, edge 1 is 19, 20, 21,
        // edge 2 is 12, 15, 18, 21 and edge 3 is 10, 11, 12. Neighbouring edges share their corner
        // node.
        if (k == 0 || k == 2) {
            for (int i = 0; i <= ns; ++i)
                row.push_back(GridNode(firstNode, nt, i, k == 0 ? 0 : nt));
        } else {
            for (int j = 0; j <= nt; ++j)
                row.push_back(GridNode(firstNode, nt, k == 1 ? ns : 0, j));
        }
        WriteSideList(sides.Curves[k], row.data(), int(row.size()));
    }
    return 1;
}

// The second parameter is there for the two-int signature through which MappedCommand calls a
// mapper.
int MapMeshSurface8(int surface, int)
{
    return MapMesh(surface, false);
}

int MapMeshSurface16(int surface, int)
{
    return MapMesh(surface, true);
}
