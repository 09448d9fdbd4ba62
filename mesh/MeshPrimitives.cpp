// Node and element primitives, strip and grid builders, loop rings, element faces and edges.
#include "mesh/MeshPrimitives.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "graphics/VectorMath.h"
#include "mesh/CurveMesh.h"

float MeshLength = 1.0f;
// With MeshLength at 1 a square cell has a squared diagonal of 2, so 4.5 still accepts moderately
// stretched or skewed cells as quadrilaterals. The value is compared with squared distances, so it
// must scale with the square of the element size.
float QuadDiagonalLimit = 4.5f;

// Corners run so that the right-hand normal points out of the element when node 3 lies on the
// positive side of triangle 0, 1, 2. FaceNormal takes its direction from this order, so swapping
// two entries turns a face inside out.
const int TetraFaceTable[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
const int BrickFaceTable[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
// Same four faces in the same order as TetraFaceTable, with the midside node between each pair of
// corners: node 4 lies on 0-1, 5 on 1-2, 6 on 2-0, 7 on 0-3, 8 on 1-3 and 9 on 2-3.
const int Tetra10FaceTable[4][6] = {
    {0, 6, 2, 5, 1, 4}, {0, 4, 1, 8, 3, 7}, {0, 7, 3, 9, 2, 6}, {1, 5, 2, 9, 3, 8}};
const int TriEdgeTable[3][2] = {{0, 1}, {1, 2}, {2, 0}};
// Edge k starts at corner k and the last edge closes back to corner 0. ElementEdgeNumber computes
// its numbers from this rule without reading the tables, so the two must change together.
const int QuadEdgeTable[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

int IsLineElementType(int32_t code)
{
    return code >= ElementTypeTruss && code <= ElementTypeBeam3;
}

int IsSolidElementType(int32_t code)
{
    return code >= ElementTypeTetra && code <= ElementTypeSolid10;
}

int ResetMeshSettings()
{
    MeshLength = 1.0f;
    QuadDiagonalLimit = 4.5f;
    return 1;
}

int32_t RoundUpToMultiple(int32_t v, int32_t m)
{
    // A zero or negative m returns v untouched, which also keeps the division away from zero.
    if (m <= 0)
        return v;
    // With m = 4, 10 becomes 12, 12 becomes 16 and 0 becomes 4, so the result is strictly greater
    // than any v that is not negative.
    return (v / m + 1) * m;
}

// ---------------------------------------------------------------------------------------------
// Adders
// ---------------------------------------------------------------------------------------------

int AddNode(const float* point)
{
    // The table, the count and the capacity are tested before anything is written, so a failed
    // call leaves the model as it was apart from the error code.
    if (!NodeTable || NodeCount < 0 || NodeCount >= MaxNodes) {
        MeshErrorCode = MeshErrorNodeTable;
        return -1;
    }
    NodeRecord& n = NodeTable[NodeCount];
    n.X = point[0];
    n.Y = point[1];
    n.Z = point[2];
    // The index returned is the count before the increment, that is, the slot just filled.
    return NodeCount++;
}

int AddNodeRecord(const float* point)
{
    AddNode(point);
    return 1;
}

namespace {

// The next element record, zeroed and marked in use, or null with 902 when the table is full.
ElementRecord* NextElement(int nodeCount)
{
    // Only the slot is handed out here; ElementCount is left alone, so a caller that does not
    // raise it gets the same slot again next time.
    if (!ElementTable || ElementCount < 0 || ElementCount >= MaxElements) {
        MeshErrorCode = MeshErrorElementTable;
        return nullptr;
    }
    ElementRecord& e = ElementTable[ElementCount];
    // A slot freed by an undo may hold an old element; none of its words must survive.
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.InUse = 1;
    e.NodeCount = uint8_t(nodeCount);
    return &e;
}

// Shared tail of the element adders. The node indices are copied without being checked, and n must
// fit the record's node slots.
int AddElementNodes(int32_t typeCode, int n, const int* nodes)
{
    ElementRecord* e = NextElement(n);
    if (!e)
        return 0;
    e->TypeCode = typeCode;
    for (int k = 0; k < n; ++k)
        e->Nodes[k] = nodes[k];
    // The count goes up last, so the element joins the table only once its type and nodes are in
    // place.
    ++ElementCount;
    return 1;
}

} // namespace

int AddTriElement(int a, int b, int c)
{
    const int n[3] = {a, b, c};
    return AddElementNodes(0, 3, n);
}

int AddQuadElement(int a, int b, int c, int d)
{
    const int n[4] = {a, b, c, d};
    return AddElementNodes(0, 4, n);
}

int AddTetraElement(const int* nodes)
{
    return AddElementNodes(ElementTypeTetra, 4, nodes);
}

int AddTetra10Element(const int* nodes)
{
    // Shares its type code with the four-node tetrahedron. FaceNodes and FaceNormal serve both
    // because they read only the four corners, which come first in the list.
    return AddElementNodes(ElementTypeTetra, 10, nodes);
}

int AddBrickElement(const int* nodes)
{
    return AddElementNodes(ElementTypeBrick, 8, nodes);
}

// ---------------------------------------------------------------------------------------------
// Strip and grid builders
// ---------------------------------------------------------------------------------------------

int MeshStrip(int n, const int* rowA, const int* rowB, int kind)
{
    // A row of fewer than two nodes spans no cell, which counts as success with nothing added.
    if (n < 2)
        return 1;
    if (kind == 4) {
        for (int i = 1; i < n; ++i) {
            // Running forward along rowA and back along rowB keeps the corners in cyclic order;
            // taking both rows forward would give a crossed quadrilateral.
            AddQuadElement(rowA[i - 1], rowA[i], rowB[i], rowB[i - 1]);
            // This reads the shared error word, not the adder's result, so a code left over from
            // an earlier step also stops the strip, after its first element.
            if (MeshErrorCode != 0)
                return 0;
        }
    } else if (kind == 3) {
        // Every quadrilateral is split along the same diagonal, rowA[i] to rowB[i+1].
        for (int i = 0; i + 1 < n; ++i) {
            AddTriElement(rowA[i], rowA[i + 1], rowB[i + 1]);
            AddTriElement(rowA[i], rowB[i + 1], rowB[i]);
        }
    }
    return 1;
}

// Walks both rows at once, with i and j marking the last joined node on each. Each step adds a
// triangle that advances one row or a quadrilateral that advances both, so rows of 3 and 2 nodes
// take three triangles, or one quadrilateral and one triangle.
int MeshGrid(int nA, const int* rowA, int nB, const int* rowB, int kind)
{
    if ((kind != 3 && kind != 4) || nA < 1 || nB < 1)
        return 1;
    int i = 0, j = 0;
    while (i < nA - 1 || j < nB - 1) {
        if (MeshErrorCode != 0)
            return 0;
        // The huge start value stands for a row that has run out: its diagonal loses the
        // comparison below, so the other row advances, and with an ordinary limit it also rules
        // out a quadrilateral.
        float dB = 1e30f, dA = 1e30f;
        if (j < nB - 1)
            NodeDistanceSquared(&dB, rowA[i], rowB[j + 1]);
        if (i < nA - 1)
            NodeDistanceSquared(&dA, rowB[j], rowA[i + 1]);
        // Both diagonals must be under the limit. With the limit at 4.5, squared diagonals of 2
        // and 2 make a quadrilateral, while 2 and 5 fall through to a triangle on the shorter one.
        if (kind == 4 && dB < QuadDiagonalLimit && dA < QuadDiagonalLimit) {
            if (!AddQuadElement(rowA[i], rowA[i + 1], rowB[j + 1], rowB[j]))
                return 0;
            ++i;
            ++j;
            continue;
        }
        // The shorter diagonal is kept; a tie advances along rowA.
        if (dB >= dA) {
            // Both triangle forms turn the same way round as the quadrilateral above, so the
            // normals of a mixed grid agree.
            AddTriElement(rowA[i], rowA[i + 1], rowB[j]);
            ++i;
        } else {
            AddTriElement(rowA[i], rowB[j + 1], rowB[j]);
            ++j;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Nodes, loops and surfaces
// ---------------------------------------------------------------------------------------------

namespace {

const float* NodePoint(int i)
{
    // Relies on X, Y and Z lying one after another in the record, so that the address of X serves
    // as a three-float point. The index is not checked.
    return &NodeTable[i].X;
}

int ValidLoop(int loop)
{
    // Besides the index, the stored curve count is checked against the slots, so loops over Curves
    // stay inside the array.
    return LoopTable && loop >= 0 && loop < LoopCount && LoopTable[loop].CurveCount >= 0
        && LoopTable[loop].CurveCount <= LoopCurveSlots;
}

int ValidSurface(int surface)
{
    return SurfaceTable && surface >= 0 && surface < SurfaceCount
        && SurfaceTable[surface].LoopCount >= 0
        && SurfaceTable[surface].LoopCount <= SurfaceLoopSlots;
}

int CurveCountOf(int curve)
{
    int n = 0;
    return CurveNodeList(curve, &n) ? n : 0;
}

} // namespace

int NodeDistanceSquared(float* out, int i, int j)
{
    FltDistanceSquared(out, NodePoint(i), NodePoint(j), 3);
    return 1;
}

int LoopNodeCount(int loop)
{
    if (!ValidLoop(loop))
        return 0;
    const LoopRecord& l = LoopTable[loop];
    if (l.CurveCount == 0)
        return 0;
    // A single curve has no neighbour to share an end node with, so its list counts in full.
    if (l.CurveCount == 1)
        return CurveCountOf(l.Curves[0]);
    int sum = 0;
    for (int k = 0; k < l.CurveCount; ++k) {
        const int n = CurveCountOf(l.Curves[k]);
        // Each curve gives up one end node because the next curve repeats it: four curves of 5
        // nodes make a ring of 16. Curves without nodes add nothing.
        if (n > 0)
            sum += n - 1;
    }
    return sum;
}

// Chains the curves by matching end nodes. With curves {1,2,3}, {1,6,5} and {3,4,5}, the second
// goes to the front list as 6, 5 and the third extends the tail to 1,2,3,4,5. Reading the front
// list backwards then skips the repeated 5 and adds 6, giving the ring 1 to 6.
int LoopNodes(int* out, int loop)
{
    if (!ValidLoop(loop) || LoopTable[loop].CurveCount == 0)
        return 0;
    const LoopRecord& l = LoopTable[loop];
    int n0 = 0;
    const int32_t* first = CurveNodeList(l.Curves[0], &n0);
    if (!first || n0 < 1)
        return 0;
    // The chain is built head..tail; curves met at the head go in front of it.
    std::vector<int> chain(static_cast<std::size_t>(n0));
    // Direction matters for the first curve alone and fixes which way the ring runs; later curves
    // are turned to fit the ends they meet.
    for (int k = 0; k < n0; ++k)
        chain[std::size_t(k)] = l.Direction == 1 ? first[k] : first[n0 - 1 - k];
    if (l.CurveCount == 1) {
        std::memcpy(out, chain.data(), sizeof(int) * std::size_t(n0));
        return n0;
    }
    std::vector<int> front; // nodes put before the head, nearest to the head last
    // Each curve is tried once, in the loop's order, so it has to touch an end of what is already
    // chained when its turn comes. The tail is tested before the head, so a curve that closes the
    // ring is added at the tail.
    for (int c = 1; c < l.CurveCount; ++c) {
        int n = 0;
        const int32_t* list = CurveNodeList(l.Curves[c], &n);
        if (!list || n < 1)
            continue;
        const int head = front.empty() ? chain.front() : front.back();
        const int tail = chain.back();
        if (list[0] == tail) {
            for (int k = 1; k < n; ++k)
                chain.push_back(list[k]);
        } else if (list[n - 1] == tail) {
            for (int k = n - 2; k >= 0; --k)
                chain.push_back(list[k]);
        } else if (list[0] == head) {
            for (int k = 1; k < n; ++k)
                front.push_back(list[k]);
        } else if (list[n - 1] == head) {
            for (int k = n - 2; k >= 0; --k)
                front.push_back(list[k]);
        }
        // A curve that meets neither end is left out.
    }
    // Read cyclically: the nodes put in front follow the tail, farthest from the head first.
    // When the tail has run into the nodes put in front, the meeting node is kept once.
    for (auto it = front.rbegin(); it != front.rend(); ++it)
        if (!(it == front.rbegin() && *it == chain.back()))
            chain.push_back(*it);
    int count = int(chain.size());
    if (count > 1 && chain.back() == chain.front())
        --count; // the closing node is the head itself
    std::memcpy(out, chain.data(), sizeof(int) * std::size_t(count));
    out[count] = out[0];
    return count;
}

int SurfaceBoundaryNodeCount(int surface)
{
    if (!ValidSurface(surface))
        return 0;
    int sum = 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    for (int k = 0; k < s.LoopCount; ++k)
        sum += LoopNodeCount(s.Loops[k]);
    return sum;
}

int SurfaceBoundaryNodes(int* out, int surface)
{
    if (!ValidSurface(surface))
        return 0;
    int written = 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    // The offset grows by the ring length alone, so the next loop overwrites the closing repeat of
    // the one before. That is why one spare word is enough for the whole surface.
    for (int k = 0; k < s.LoopCount; ++k)
        written += LoopNodes(out + written, s.Loops[k]);
    return written;
}

int CurveJoinKind(int c0, int c1)
{
    int n0 = 0, n1 = 0;
    const int32_t* a = CurveNodeList(c0, &n0);
    const int32_t* b = CurveNodeList(c1, &n1);
    if (!a || !b || n0 < 1 || n1 < 1)
        return 0;
    // The first match wins. Two curves that share both ends, such as 1..5 and 5..1, report 2
    // although their other ends meet as well.
    if (a[0] == b[0])
        return 1;
    if (a[0] == b[n1 - 1])
        return 2;
    if (a[n0 - 1] == b[0])
        return 3;
    if (a[n0 - 1] == b[n1 - 1])
        return 4;
    return 0;
}

int ElementCentroid(int e)
{
    ElementRecord& r = ElementTable[e];
    // Words 18-20 are node slots 10-12, which no element with a centroid uses.
    const int n = r.NodeCount > 10 ? 10 : r.NodeCount;
    double c[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const float* p = NodePoint(r.Nodes[k]);
        for (int d = 0; d < 3; ++d)
            c[d] += p[d];
    }
    // An element without nodes gets a zero centroid, which avoids a division by zero.
    for (int d = 0; d < 3; ++d)
        SetRecordFloat(&r, 18 + d, n > 0 ? float(c[d] / n) : 0.0f);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Faces and edges
// ---------------------------------------------------------------------------------------------

namespace {

// Corners of a surface element: a six-node element has 3, an eight-node one 4.
int CornerCount(const ElementRecord& r)
{
    if (r.NodeCount == 6)
        return 3;
    if (r.NodeCount == 8)
        return 4;
    return r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
}

} // namespace

int FaceNodes(int* out, int e, int face)
{
    const ElementRecord& r = ElementTable[e];
    if (r.TypeCode == ElementTypeTetra) {
        if (face < 0 || face > 3)
            return 0;
        for (int k = 0; k < 3; ++k)
            out[k] = r.Nodes[TetraFaceTable[face][k]];
        return 3;
    }
    if (r.TypeCode == ElementTypeBrick) {
        if (face < 0 || face > 5)
            return 0;
        for (int k = 0; k < 4; ++k)
            out[k] = r.Nodes[BrickFaceTable[face][k]];
        // A collapsed face keeps its three distinct corners in their running order (so its
        // orientation): the duplicate gives way to the fourth corner.
        if (out[0] == out[1]) {
            // Nodes 7,7,8,9 become 7,8,9. The three cases differ only in which entry is dropped,
            // and the fourth word of out then holds no meaningful corner.
            out[1] = out[2];
            out[2] = out[3];
            return 3;
        }
        if (out[0] == out[2]) {
            out[2] = out[3];
            return 3;
        }
        if (out[1] == out[2]) {
            out[2] = out[3];
            return 3;
        }
        return 4;
    }
    const int n = CornerCount(r);
    for (int k = 0; k < n; ++k)
        out[k] = r.Nodes[k];
    return n;
}

int EdgeNodes(int* out, int e, int edge)
{
    const ElementRecord& r = ElementTable[e];
    const int n = CornerCount(r);
    // Number 4 lies past the last edge of a quadrilateral, so it is free to ask for the whole
    // outline, whatever the number of corners.
    if (edge == 4) {
        for (int k = 0; k < n; ++k)
            out[k] = r.Nodes[k];
        return n;
    }
    if (n == 3) {
        if (edge < 0 || edge > 2)
            return 0;
        out[0] = r.Nodes[TriEdgeTable[edge][0]];
        out[1] = r.Nodes[TriEdgeTable[edge][1]];
    } else if (n == 4) {
        if (edge < 0 || edge > 3)
            return 0;
        out[0] = r.Nodes[QuadEdgeTable[edge][0]];
        out[1] = r.Nodes[QuadEdgeTable[edge][1]];
    }
    return 2;
}

// Neighbouring positions give the lower one: 1 and 2 are edge 1. The closing side joins the first
// and last corners and gives the higher: 0 and 3 make edge 3 of a quadrilateral, 0 and 2 edge 2 of
// a triangle. The nodes must be adjacent corners, as no check is made for a diagonal.
int ElementEdgeNumber(int e, int nodeA, int nodeB)
{
    const int i = NodePositionInElement(nodeA, e) - 1;
    const int j = NodePositionInElement(nodeB, e) - 1;
    if (i < 0 || j < 0)
        return -1;
    const int d = i > j ? i - j : j - i;
    if (d == 1)
        return i < j ? i : j;
    return i > j ? i : j;
}

int FaceNormal(float* out, int e, int face)
{
    ElementRecord& r = ElementTable[e];
    if (r.TypeCode == ElementTypeTetra) {
        // Cleared first, so a face number out of range yields a zero vector. The return value is 0
        // either way and does not tell the two cases apart.
        out[0] = out[1] = out[2] = 0.0f;
        if (face < 0 || face > 3)
            return 0;
        const int* t = TetraFaceTable[face];
        FltPlaneNormal(out, NodePoint(r.Nodes[t[0]]), NodePoint(r.Nodes[t[1]]),
                       NodePoint(r.Nodes[t[2]]));
        return 0;
    }
    if (r.TypeCode == ElementTypeBrick) {
        out[0] = out[1] = out[2] = 0.0f;
        if (face < 0 || face > 5)
            return 0;
        int c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = r.Nodes[BrickFaceTable[face][k]];
        // Three distinct corners in the face's running order, so a collapsed face keeps
        // its outward normal.
        const int a = c[0];
        int b = c[1], d = c[2];
        // Face nodes 7,7,8,9 give the triangle 7,8,9, and 7,8,8,9 gives the same. A repeat in the
        // fourth place needs no handling, since the first three are then distinct.
        if (b == a) {
            b = c[2];
            d = c[3];
        } else if (d == a || d == b) {
            d = c[3];
        }
        FltPlaneNormal(out, NodePoint(a), NodePoint(b), NodePoint(d));
        return 0;
    }
    // A degenerate quadrilateral stored with a repeated corner: its three distinct corners
    // are moved to the front, in their running order, so the normal keeps its direction.
    if (CornerCount(r) == 4) {
        // This edits the stored element: 4,4,5,6 becomes 4,5,6,6 while NodeCount stays 4. A second
        // call finds nothing to move, but positions and edge numbers taken before the first one
        // may no longer hold.
        int* n = r.Nodes;
        if (n[0] == n[1]) {
            n[1] = n[2];
            n[2] = n[3];
        } else if (n[0] == n[2]) {
            n[2] = n[3];
        }
        if (n[1] == n[2])
            n[2] = n[3];
    }
    FltPlaneNormal(out, NodePoint(r.Nodes[0]), NodePoint(r.Nodes[1]), NodePoint(r.Nodes[2]));
    return 1;
}

int FaceNormalOfElement(float* out, int e, int face)
{
    FaceNormal(out, e, face);
    return 1;
}

int FaceCentre(float* out, int e, int face)
{
    int nodes[ElementNodeSlots];
    // Going through FaceNodes means a corner it drops from a collapsed face is not weighted twice:
    // 7,7,8,9 averages three points. A face that does not exist gives the origin.
    const int n = FaceNodes(nodes, e, face);
    double c[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k)
        for (int d = 0; d < 3; ++d)
            c[d] += NodePoint(nodes[k])[d];
    for (int d = 0; d < 3; ++d)
        out[d] = n > 0 ? float(c[d] / n) : 0.0f;
    return 1;
}

int NodePositionInElement(int node, int e)
{
    const ElementRecord& r = ElementTable[e];
    const int n = r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
    for (int k = 0; k < n; ++k)
        if (r.Nodes[k] == node)
            return k + 1;
    return 0;
}

int IsQuadraticKind(int kind)
{
    return kind == 6 || kind == 8;
}

int MeshViewTransformPoint(float* out, const float* point)
{
    out[0] = point[0];
    out[1] = point[1];
    out[2] = point[2];
    return 1;
}

int ProjectElementNodes(int* xs, int* ys, int e)
{
    const ElementRecord& r = ElementTable[e];
    const int n = r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
    for (int k = 0; k < n; ++k) {
        float p[3];
        MeshViewTransformPoint(p, NodePoint(r.Nodes[k]));
        // Pixels far outside the window are clamped before the conversion, which would
        // otherwise be undefined for them.
        const double x = std::fmax(-2e9, std::fmin(2e9, double(p[0])));
        const double y = std::fmax(-2e9, std::fmin(2e9, double(p[1])));
        xs[k] = int(x);
        ys[k] = int(y);
    }
    return 1;
}

int Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
