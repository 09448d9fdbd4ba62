// Curve node generation, line elements on curves and the snapping of fresh curve nodes.
#include "mesh/CurveMesh.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/MeshDraw.h"
#include "graphics/VectorMath.h"
#include "mesh/MeshPrimitives.h"
#include "shell/Tables.h"

namespace {

// Loop slots hand their curve numbers here unchecked, so a missing table, a negative number and
// one past the count are all refused in this one place.
int ValidCurve(int curve)
{
    return CurveTable && curve >= 0 && curve < CurveCount;
}

int ValidKeyPoint(int k)
{
    return KeyPointTable && k >= 0 && k < KeyPointCount;
}

// Relies on X, Y and Z lying next to each other as floats. There is no range check, so k must have
// passed ValidKeyPoint, and the pointer is good only while the table stays where it is.
const float* KeyPointXYZ(int k)
{
    return &KeyPointTable[k].X;
}

// Start and end key points of an arc or a straight line; 0 for other curve types.
int EndKeyPoints(const CurveRecord& c, int* first, int* second)
{
    if (c.Type == CurveTypeArc) {
        *first = c.ArcFirstEnd;
        *second = c.ArcSecondEnd;
    } else if (c.Type == CurveTypeLine) {
        *first = c.FirstKeyPoint;
        *second = c.SecondKeyPoint;
    } else {
        return 0;
    }
    // Both ends are checked here, so after a result of 1 callers index KeyPointTable with them
    // directly. After a 0 the two numbers must not be used, even if they were filled in.
    return ValidKeyPoint(*first) && ValidKeyPoint(*second);
}

// Smallest segment count of an arc, as the arc subdivision has it.
int ArcMinimumSegments(double angle)
{
    const double a = std::fabs(angle);
    // The angle is in radians. The steps lie at 234 and 126 degrees: a quarter turn (1.57) gets 2
    // segments, a half turn (3.14) gets 3 and a three-quarter turn (4.71) gets 4. The sign only
    // gives the direction, hence the absolute value.
    if (a >= 4.08407051)
        return 4;
    if (a >= 2.19911489)
        return 3;
    return 2;
}

// Unit normal of an arc; false when the record holds none.
bool ArcAxis(const CurveRecord& c, float* axis)
{
    // The copy is normalized, so the normal in the record stays as stored. Components that are not
    // finite are refused too, as they would spread into every point turned about this axis.
    FltCopy(axis, c.Normal, 3);
    return FltNormalize(axis, 3) != 0 && std::isfinite(axis[0]) && std::isfinite(axis[1])
        && std::isfinite(axis[2]);
}

// Room a list may take: no curve gets more points than a node table could ever hold.
constexpr double PointCountLimit = double(NodeCapacityLimit) + 2.0;

} // namespace

const int32_t* CurveNodeList(int curve, int* count)
{
    return CurveNodeListForWriting(curve, count);
}

// The pointer leads straight into the list pool, so a write changes the curve at once. On refusal
// *count is 0, which lets callers loop over the result without testing for null.
int32_t* CurveNodeListForWriting(int curve, int* count)
{
    *count = 0;
    if (!ValidCurve(curve) || !ListPool.Base)
        return nullptr;
    const CurveRecord& c = CurveTable[curve];
    // NodeList is a byte offset and each entry takes 4 bytes: offset 16 with 5 nodes needs
    // ListPool.Used to be at least 36. The sum is made in 64 bits so that a damaged count cannot
    // wrap round and pass.
    if (c.NodeCount < 1 || c.NodeList < 0 || (c.NodeList & 3) != 0
        || int64_t(c.NodeList) + 4 * int64_t(c.NodeCount) > ListPool.Used)
        return nullptr;
    *count = c.NodeCount;
    return ListPoolWords(c.NodeList);
}

int CurveHasNodes(int curve)
{
    if (!ValidCurve(curve))
        return 0;
    // The whole byte is compared instead of testing one bit, because the same byte also holds the
    // deletion mark.
    const uint8_t s = CurveTable[curve].State;
    return s == CurveMeshNodes || s == (CurveMeshNodes | CurveMeshMidNodes);
}

// Curves that meet at a key point share one node: the first call makes it and stores it in
// NodeLink, later calls return the stored number. The result is -1 when the key point is invalid
// or the node table is full.
int AddKeyPointNode(int keyPoint)
{
    if (!ValidKeyPoint(keyPoint))
        return -1;
    KeyPointRecord& k = KeyPointTable[keyPoint];
    if (k.NodeLink < 0) {
        if (NodeCount >= MaxNodes) {
            MeshErrorCode = MeshErrorCapacity;
            return -1;
        }
        k.NodeLink = AddNode(KeyPointXYZ(keyPoint));
    }
    return k.NodeLink;
}

// The result is 1 in every case and says nothing about success. For a curve without two valid end
// key points out is left untouched, so callers preset it; an entry can also be -1 when its node
// could not be made.
int CurveEndNodes(int* out, int curve)
{
    if (!ValidCurve(curve))
        return 1;
    int a = 0, b = 0;
    if (EndKeyPoints(CurveTable[curve], &a, &b)) {
        out[0] = AddKeyPointNode(a);
        out[1] = AddKeyPointNode(b);
    }
    return 1;
}

// Predicts the number of points, one more than the segments, before any are made, so that buffers
// and table space can be checked first. 0 means the curve cannot be divided, -1 that the count is
// beyond what a node table could hold.
int CurveMeshPointCount(int curve, double h)
{
    if (!ValidCurve(curve))
        return 0;
    const CurveRecord& c = CurveTable[curve];
    int a = 0, b = 0;
    if (!EndKeyPoints(c, &a, &b))
        return 0;
    if (c.Type == CurveTypeLine) {
        float dist = 0;
        FltDistance(&dist, KeyPointXYZ(a), KeyPointXYZ(b), 3);
        // Rounds to the nearest whole number of segments: length 10 with h 3 gives 3.83, so 3
        // segments and 4 points. Length 1 gives 0.83, which is raised to 1 segment.
        const double kd = double(dist) / h + 0.5;
        // Written as a negated comparison so that NaN, from a zero length over a zero h, is caught
        // along with infinity. Converting either to int would be undefined.
        if (!(kd < PointCountLimit))
            return -1;
        const int k = int(kd);
        return (k < 1 ? 1 : k) + 1;
    }
    if (!ValidKeyPoint(c.ArcCentre))
        return 0;
    // An arc shrunk onto its centre has no length to divide and counts as a single point.
    if (std::fabs(double(c.Radius)) < 1e-6)
        return 1;
    const int m = ArcMinimumSegments(c.Angle);
    // Arcs add 1.5 where lines add 0.5, so they get one segment more than rounding would give. A
    // quarter turn of radius 10 with h 3 is 15.71 long: 5.24 + 1.5 = 6.74, so 6 segments and 7
    // points. An h of 0 or less falls back to the minimum.
    const double kd = h > 0.0 ? std::fabs(double(c.Angle)) * c.Radius / h + 1.5 : 0.0;
    if (!(kd <= m) && !(kd < PointCountLimit))
        return -1;
    const int k = kd > m ? int(kd) : m;
    return k + 1;
}

int CurvePointsForMesh(float* out, int curve, double h)
{
    const int count = CurveMeshPointCount(curve, h);
    if (count <= 0)
        return 0;
    const CurveRecord& c = CurveTable[curve];
    int a = 0, b = 0;
    // The result needs no test: a positive count already means that both end key points are valid.
    EndKeyPoints(c, &a, &b);
    if (c.Type == CurveTypeLine)
        return SubdivideLine(out, KeyPointXYZ(a), KeyPointXYZ(b), h);
    float axis[3];
    if (!ArcAxis(c, axis))
        return 0;
    return SubdivideArc(out, c.Radius, KeyPointXYZ(c.ArcCentre), axis, KeyPointXYZ(a), c.Angle,
                        h);
}

// Makes the nodes in a fixed order: count, compute the points, check the room, reserve the list,
// add the nodes, and write the curve record last. A curve whose room runs out therefore never
// looks meshed to CurveHasNodes.
int GenerateCurveNodes(int curve)
{
    if (!ValidCurve(curve) || !NodeTable)
        return 0;
    CurveRecord& c = CurveTable[curve];
    const double h = MeshLength;
    const int count = CurveMeshPointCount(curve, h);
    if (count < 0) {
        MeshErrorCode = MeshErrorCapacity;
        return 0;
    }
    if (count == 0)
        return 0;
    // Leaves room for one point beyond the predicted count; the number returned by the subdivision
    // is held against the same bound.
    std::vector<float> points(3 * std::size_t(count + 1));
    const int n = CurvePointsForMesh(points.data(), curve, h);
    if (n < 1 || n > count + 1)
        return 0;

    // Everything the curve takes is counted first, so a refusal leaves the model as it was.
    const bool circle = c.Type == CurveTypeCircle;
    int first = 0, second = 0;
    const bool ends = !circle && EndKeyPoints(c, &first, &second);
    int missing = 0;
    if (ends) {
        // Only ends without a node yet cost a new one, and a curve that closes on one key point
        // counts it once. With 7 points and one end already meshed, 5 interior nodes and 1 end
        // node are needed.
        missing += KeyPointTable[first].NodeLink < 0;
        missing += second != first && KeyPointTable[second].NodeLink < 0;
    }
    const int interior = circle ? n : (n > 2 ? n - 2 : 0);
    if (int64_t(NodeCount) + interior + missing > MaxNodes) {
        MeshErrorCode = MeshErrorCapacity;
        return 0;
    }
    int32_t list = 0;
    // Comes before the first AddNode, so a full pool leaves no stray nodes that no curve lists.
    if (!ReserveListPoolWords(&list, n))
        return 0;
    int32_t* l = ListPoolWords(list);
    if (circle) {
        for (int k = 0; k < n; ++k)
            l[k] = AddNode(&points[3 * std::size_t(k)]);
    } else {
        // The point last but one goes first, then the others in order: the n - 2 interior
        // nodes are contiguous in the node table.
        if (n > 2) {
            // With n = 5 the slots are filled in the order 3, 1, 2, so node numbers do not rise
            // steadily along the curve. Code that needs the order along the curve must read the
            // list.
            l[n - 2] = AddNode(&points[3 * std::size_t(n - 2)]);
            for (int k = 1; k <= n - 3; ++k)
                l[k] = AddNode(&points[3 * std::size_t(k)]);
        }
        // The end nodes come from the key points, not from the computed points, so neighbouring
        // curves join in the same node.
        int endNodes[2] = {-1, -1};
        CurveEndNodes(endNodes, curve);
        l[0] = endNodes[0];
        if (n > 1)
            l[n - 1] = endNodes[1];
    }
    c.State = CurveMeshNodes;
    c.NodeCount = n;
    c.NodeList = list;
    return 1;
}

// Can be called again without harm: a curve that has nodes keeps them, so an edge shared by two
// surfaces is divided once and both use the same nodes.
int MeshCurve(int curve)
{
    if (!ValidCurve(curve))
        return 0;
    CurveRecord& c = CurveTable[curve];
    if (CurveHasNodes(curve))
        return 1;
    // A deleted curve is never meshed: its state byte is its deletion mark.
    if (c.State == CurveStateDeleted)
        return 0;
    return GenerateCurveNodes(curve);
}

int MeshLoopCurves(int loop)
{
    if (!LoopTable || loop < 0 || loop >= LoopCount)
        return 0;
    const LoopRecord& l = LoopTable[loop];
    // The stored count is held within the slots of the record, so a damaged count cannot lead the
    // loop past the array.
    const int n = l.CurveCount < 0 ? 0 : (l.CurveCount > LoopCurveSlots ? LoopCurveSlots : l.CurveCount);
    // The first curve that fails ends the walk. Curves meshed before it keep their nodes, so a
    // result of 0 can leave the loop partly meshed.
    for (int k = 0; k < n; ++k)
        if (!MeshCurve(l.Curves[k]))
            return 0;
    return 1;
}

int MeshSurfaceCurves(int surface)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount)
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    const int n = s.LoopCount < 0 ? 0 : (s.LoopCount > SurfaceLoopSlots ? SurfaceLoopSlots : s.LoopCount);
    for (int k = 0; k < n; ++k)
        if (!MeshLoopCurves(s.Loops[k]))
            return 0;
    return 1;
}

// Divides the curve into n segments without touching any table. out needs room for 3 * (n + 1)
// floats, and at least 6, because an n below 1 is taken as 1.
int CurvePoints3D(int n, float* out, int curve)
{
    if (!ValidCurve(curve))
        return 0;
    const CurveRecord& c = CurveTable[curve];
    int a = 0, b = 0;
    if (!EndKeyPoints(c, &a, &b))
        return 0;
    if (n < 1)
        n = 1;
    if (c.Type == CurveTypeLine) {
        SubdivideLineN(n, out, KeyPointXYZ(a), KeyPointXYZ(b));
    } else {
        float axis[3];
        if (!ValidKeyPoint(c.ArcCentre) || !ArcAxis(c, axis))
            return 0;
        ArcPoints(n, out, KeyPointXYZ(c.ArcCentre), axis, KeyPointXYZ(a), c.Angle);
    }
    // The end exactly, free of the stepping error.
    FltCopy(&out[3 * n], KeyPointXYZ(b), 3);
    return 1;
}

// The flat counterpart of CurvePoints3D: the z of the key points is ignored and out takes 2 * (n +
// 1) floats.
int CurvePoints2D(int n, float* out, int curve)
{
    if (!ValidCurve(curve))
        return 0;
    const CurveRecord& c = CurveTable[curve];
    int a = 0, b = 0;
    if (!EndKeyPoints(c, &a, &b))
        return 0;
    if (n < 1)
        n = 1;
    if (c.Type == CurveTypeLine) {
        SubdivideLine2D(n, out, KeyPointXYZ(a), KeyPointXYZ(b));
    } else {
        // Just the sign of the normal's z is used below, so the normal is not normalized here as
        // it is in CurvePoints3D.
        if (!ValidKeyPoint(c.ArcCentre))
            return 0;
        // Turned in the x-y plane, the way the arc turns seen from +z.
        const double angle = c.Normal[2] < 0.0f ? -double(c.Angle) : double(c.Angle);
        ArcPoints2D(n, out, KeyPointXYZ(c.ArcCentre), KeyPointXYZ(a), angle);
    }
    out[2 * n] = KeyPointTable[b].X;
    out[2 * n + 1] = KeyPointTable[b].Y;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Line elements
// ---------------------------------------------------------------------------------------------

int AddBeamElement(int a, int b, int nodesPerElement)
{
    if (!ElementTable || ElementCount < 0 || ElementCount >= MaxElements) {
        MeshErrorCode = MeshErrorElementTable;
        return -1;
    }
    // Any value other than 3 gives a two-node beam.
    const int p = nodesPerElement == 3 ? 3 : 2;
    ElementRecord& e = ElementTable[ElementCount];
    // The slot may hold remains of an earlier element, so it is cleared before the few fields in
    // use are set.
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.InUse = 1;
    e.TypeCode = p == 3 ? ElementTypeBeam3 : ElementTypeBeam;
    e.NodeCount = uint8_t(p);
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    // NodeCount is 3 all the same, so code that walks Nodes by NodeCount meets a value here that
    // is not a node number.
    if (p == 3)
        e.Nodes[2] = ElementGroupCount; // the group carries the orientation point
    return ElementCount++;
}

int AddTrussElement(int a, int b)
{
    if (!ElementTable || ElementCount < 0 || ElementCount >= MaxElements) {
        MeshErrorCode = MeshErrorElementTable;
        return -1;
    }
    if (NodeCount >= MaxNodes) {
        MeshErrorCode = MeshErrorCapacity;
        return -1;
    }
    ElementRecord& e = ElementTable[ElementCount];
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.InUse = 1;
    e.TypeCode = ElementTypeTruss;
    e.NodeCount = 2;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    return ElementCount++;
}

namespace {

// 1 when an end key point of the curve is marked as never carrying a line element.
int EndRefusesLineElements(int curve)
{
    // An invalid curve counts as refusing, so the callers stop before they index CurveTable with
    // it.
    if (!ValidCurve(curve))
        return 1;
    int a = 0, b = 0;
    if (!EndKeyPoints(CurveTable[curve], &a, &b))
        return 0;
    return KeyPointTable[a].NodeLink == NodeLinkConstruction
        || KeyPointTable[b].NodeLink == NodeLinkConstruction;
}

// Reserves the curve's element list for count elements (414 when the pool cannot hold it).
int ReserveCurveElementList(int curve, int count)
{
    // Lists start at multiples of 4, as CurveNodeListForWriting demands of node lists: with Used
    // at 37 and 5 elements the list runs from 40 to 60.
    const int64_t start = RoundUpToMultiple(ListPool.Used, 4);
    const int64_t end = start + 4 * int64_t(count);
    if (end >= ListPool.End) {
        MeshErrorCode = MeshErrorCurveElementList;
        return 0;
    }
    // Space is taken only after the whole list is known to fit, so a refusal changes neither the
    // pool nor the curve.
    ListPool.Used = int32_t(end);
    CurveRecord& c = CurveTable[curve];
    c.MeshMark = CurveMeshMarkLineElements;
    c.ElementCount = count;
    c.ElementList = int32_t(start);
    return 1;
}

// Elements from node k to node k + 1 along the curve, listed in its element list.
int AddCurveLineElements(int curve, int nodesPerElement, bool truss)
{
    int n = 0;
    const int32_t* nodes = CurveNodeList(curve, &n);
    // Each element needs two neighbouring nodes, so n nodes give n - 1 elements and a curve with
    // one node gives none.
    if (!nodes || n < 2)
        return 0;
    // The nodes pointer stays valid across this call, since the reservation only moves
    // ListPool.Used forward and does not relocate the pool.
    if (!ReserveCurveElementList(curve, n - 1))
        return 0;
    CurveRecord& c = CurveTable[curve];
    int32_t* list = ListPoolWords(c.ElementList);
    for (int k = 0; k + 1 < n; ++k) {
        const int e = truss ? AddTrussElement(nodes[k], nodes[k + 1])
                            : AddBeamElement(nodes[k], nodes[k + 1], nodesPerElement);
        if (e < 0) {
            c.ElementCount = k; // the list names only the elements that exist
            return 0;
        }
        list[k] = e;
    }
    MeshDrawCurveNodes(curve);
    return 1;
}

} // namespace

int MeshBeamCurveElements(int curve, int nodesPerElement)
{
    // Asked before MeshCurve, because meshing gives a node to an end key point with a negative
    // link and so changes the very field tested here.
    if (EndRefusesLineElements(curve))
        return 0;
    if (!MeshCurve(curve))
        return 0;
    CurveTable[curve].MeshAttribute = uint8_t(nodesPerElement);
    return AddCurveLineElements(curve, nodesPerElement, false);
}

int MeshTrussCurve(int curve, int nodesPerElement)
{
    if (EndRefusesLineElements(curve))
        return 0;
    if (!MeshCurve(curve))
        return 0;
    // For trusses nodesPerElement is only stored in the curve; the elements themselves have two
    // nodes whatever its value.
    CurveTable[curve].MeshAttribute = uint8_t(nodesPerElement);
    return AddCurveLineElements(curve, nodesPerElement, true);
}

// ---------------------------------------------------------------------------------------------
// Snapping fresh curve nodes to older coincident ones
// ---------------------------------------------------------------------------------------------

namespace {

// For every node from firstNew on, the first older node within the tolerance in x, y and z
// (-1 none). Older nodes are bucketed by cells of the tolerance, so a match lies in one of
// the 27 cells around a node.
std::vector<int> CoincidentOlderNodes(int firstNew)
{
    const int count = NodeCount;
    std::vector<int> target(std::size_t(count > firstNew ? count - firstNew : 0), -1);
    // With firstNew at 0 or below there are no older nodes, so each new node keeps its -1.
    if (target.empty() || firstNew <= 0)
        return target;
    // The tolerance follows the mesh size: a length of 20 gives 0.005. With a length of 0 the
    // cells fall back to size 1 and the tolerance is 0, so only equal coordinates match.
    const double t = double(MeshLength) / 4000.0;
    const double cell = (t > 0.0 && std::isfinite(t)) ? t : 1.0;
    auto cellOf = [cell](float v) -> int64_t {
        const double q = std::floor(double(v) / cell);
        // Bounds the quotient before the conversion, which would be undefined for huge values. NaN
        // fails the comparison and lands in the lowest cell, where the coordinate test later
        // rejects it.
        if (!(q > -1e15))
            return -int64_t(1e15);
        if (!(q < 1e15))
            return int64_t(1e15);
        return int64_t(q);
    };
    auto key = [](int64_t x, int64_t y, int64_t z) -> uint64_t {
        // Different cells may share a key. That costs time but gives no false match, since the
        // coordinates themselves are compared afterwards. The unsigned arithmetic makes wrapping
        // well defined, also for negative cells.
        return uint64_t(x) * 73856093u ^ uint64_t(y) * 19349663u ^ uint64_t(z) * 83492791u;
    };
    std::unordered_map<uint64_t, std::vector<int>> buckets;
    const int older = firstNew < count ? firstNew : count;
    for (int j = 0; j < older; ++j) {
        const NodeRecord& p = NodeTable[j];
        buckets[key(cellOf(p.X), cellOf(p.Y), cellOf(p.Z))].push_back(j);
    }
    const double tol = t > 0.0 ? t : 0.0;
    for (int i = firstNew; i < count; ++i) {
        const NodeRecord& p = NodeTable[i];
        const int64_t cx = cellOf(p.X), cy = cellOf(p.Y), cz = cellOf(p.Z);
        int best = -1;
        // Two close nodes can fall on either side of a cell border: with cells of 0.005, x =
        // 0.0099 lies in cell 1 and 0.0101 in cell 2, though they are only 0.0002 apart.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = buckets.find(key(cx + dx, cy + dy, cz + dz));
                    if (it == buckets.end())
                        continue;
                    for (int j : it->second) {
                        // Keeps the lowest matching number over all 27 cells, so the outcome does
                        // not depend on the order in which they are visited.
                        if (best >= 0 && j >= best)
                            break; // buckets are in increasing order
                        const NodeRecord& q = NodeTable[j];
                        // Each axis is tested on its own, so the region is a cube and not a
                        // sphere: a node off by the full tolerance in x, y and z still matches.
                        if (std::fabs(double(p.X) - q.X) <= tol
                            && std::fabs(double(p.Y) - q.Y) <= tol
                            && std::fabs(double(p.Z) - q.Z) <= tol)
                            best = j;
                    }
                }
        target[std::size_t(i - firstNew)] = best;
    }
    return target;
}

void ReplaceInCurve(int curve, int firstNew, const std::vector<int>& target)
{
    int n = 0;
    int32_t* l = CurveNodeListForWriting(curve, &n);
    for (int k = 0; k < n; ++k) {
        // Turns a node number into an index into target: with firstNew 100, entry 103 reads
        // target[3]. Older nodes come out negative and stay. Replacements are always older nodes,
        // so a second pass over the same curve changes nothing.
        const int64_t i = int64_t(l[k]) - firstNew;
        if (i >= 0 && i < int64_t(target.size()) && target[std::size_t(i)] >= 0)
            l[k] = target[std::size_t(i)];
    }
}

// Calls f for each curve slot, so a curve listed twice is visited twice; f must bear repetition
// and check the curve number itself. Invalid loops are skipped here, whereas MeshSurfaceCurves
// fails on them.
template <typename F>
void ForSurfaceCurves(int surface, F f)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount || !LoopTable)
        return;
    const SurfaceRecord& s = SurfaceTable[surface];
    const int nl = s.LoopCount < 0 ? 0 : (s.LoopCount > SurfaceLoopSlots ? SurfaceLoopSlots : s.LoopCount);
    for (int k = 0; k < nl; ++k) {
        const int loop = s.Loops[k];
        if (loop < 0 || loop >= LoopCount)
            continue;
        const LoopRecord& l = LoopTable[loop];
        const int nc = l.CurveCount < 0 ? 0 : (l.CurveCount > LoopCurveSlots ? LoopCurveSlots : l.CurveCount);
        for (int c = 0; c < nc; ++c)
            f(l.Curves[c]);
    }
}

// The ring of a one-loop surface into the caller's list, as it is before any replacement.
void OneLoopRing(int surface, int* outCount, int* outList)
{
    // Nothing is written for a surface with several loops or without output pointers, so the
    // caller must set *outCount beforehand.
    if (SurfaceTable && surface >= 0 && surface < SurfaceCount
        && SurfaceTable[surface].LoopCount == 1 && outCount && outList)
        *outCount = LoopNodes(outList, SurfaceTable[surface].Loops[0]);
}

} // namespace

// The new node comes first in the arguments. Only the curve node lists are rewritten; elements and
// key point links keep the old number.
int ReplaceNodeInAllCurves(int newNode, int oldNode)
{
    for (int c = 0; c < CurveCount; ++c) {
        int n = 0;
        int32_t* l = CurveNodeListForWriting(c, &n);
        for (int k = 0; k < n; ++k)
            if (l[k] == oldNode)
                l[k] = newNode;
    }
    return 1;
}

// A curve shared with a neighbouring surface has a single list, so the change shows in that
// neighbour as well.
int ReplaceNodeInSurfaceCurves(int surface, int newNode, int oldNode)
{
    ForSurfaceCurves(surface, [&](int c) {
        int n = 0;
        int32_t* l = CurveNodeListForWriting(c, &n);
        for (int k = 0; k < n; ++k)
            if (l[k] == oldNode)
                l[k] = newNode;
    });
    return 1;
}

int SnapNewCurveNodes(int firstNew)
{
    // The matches are worked out once for all curves, and the node table keeps its length here;
    // the callers that drop the new nodes do so themselves.
    const std::vector<int> target = CoincidentOlderNodes(firstNew);
    for (int c = 0; c < CurveCount; ++c)
        ReplaceInCurve(c, firstNew, target);
    return 1;
}

int SnapAllCurveNodes(int firstNew)
{
    // The first curve that cannot be meshed stops everything before any snapping, and the nodes
    // made up to then remain.
    for (int c = 0; c < CurveCount; ++c)
        if (CurveTable[c].State != CurveStateDeleted && !MeshCurve(c))
            return 0;
    SnapNewCurveNodes(firstNew);
    // Must follow the snapping: CoincidentOlderNodes reads NodeCount and would find no new nodes
    // once the count is cut back.
    if (firstNew >= 0 && firstNew < NodeCount)
        NodeCount = firstNew;
    return 1;
}

int SnapSurfaceCurveNodes(int surface, int firstNew, int* outCount, int* outList)
{
    const int meshed = MeshSurfaceCurves(surface);
    // Taken between meshing and replacement, so the caller's ring holds the fresh node numbers
    // while the curves go on to name the older ones.
    OneLoopRing(surface, outCount, outList);
    const std::vector<int> target = CoincidentOlderNodes(firstNew);
    ForSurfaceCurves(surface, [&](int c) { ReplaceInCurve(c, firstNew, target); });
    if (firstNew >= 0 && firstNew < NodeCount)
        NodeCount = firstNew;
    // A failure while meshing does not stop the steps above; it is only reported here at the end.
    return meshed;
}

// Follows SnapSurfaceCurveNodes but leaves out the matching: the curve lists and the ring both
// keep the fresh numbers while NodeCount goes back to firstNew.
int ResetSurfaceCurveNodes(int surface, int firstNew, int* outCount, int* outList)
{
    const int meshed = MeshSurfaceCurves(surface);
    OneLoopRing(surface, outCount, outList);
    if (firstNew >= 0 && firstNew < NodeCount)
        NodeCount = firstNew;
    return meshed;
}

int FreeMeshTables()
{
    return FreeNodeElementTables();
}

int MeshDrawCurveNodes(int curve)
{
    return DrawCurveMeshNodes(curve);
}
