// The sweeps of the brick mesher: the base mesh of one volume, a node column above every base
// node, the solid elements between the columns (the base elements removed), and the nodes and
// element faces of the side faces, the top face and the curves of the volume.
#include "mesh/brick/Brick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Topology.h"
#include "graphics/ViewControl.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MeshServices.h"
#include "mesh/SurfaceMesh.h"
#include "shell/Tables.h"

namespace {

constexpr double AxisTolerance = 0.00001;   // a base node this close to the axis is on it
constexpr double OnAxisRadius = 0.000001;   // a column of this radius gets no new node
constexpr int ProgressUnits = 4;            // column or element builds per bar step

// The lists of the sweep in progress.
struct SweepLists {
    std::vector<int32_t> BaseNodes;
    std::vector<int32_t> BaseElements;
    std::vector<NodeColumn> Columns;
    std::vector<int32_t> ColumnIndex; // by node: entry in Columns, -1 none
    std::vector<uint8_t> InBase;      // by node: 1 once in BaseNodes
    int32_t FirstElement = 0;         // element count when the sweep began
    int32_t TopStart = 0;             // first TopNodeList entry of this sweep
    int Progress = 0;
};
SweepLists Sweep;

int Overflowed()
{
    BrickOverflow = 1;
    return 0;
}

void SweepStart()
{
    Sweep.BaseNodes.clear();
    Sweep.BaseElements.clear();
    Sweep.Columns.clear();
    Sweep.ColumnIndex.assign(std::size_t(MaxNodes > 0 ? MaxNodes : 0), -1);
    Sweep.InBase.assign(Sweep.ColumnIndex.size(), 0);
    Sweep.FirstElement = ElementCount;
    Sweep.TopStart = TopNodeCount;
    Sweep.Progress = 0;
}

void SweepEnd()
{
    Sweep.BaseNodes.clear();
    Sweep.BaseElements.clear();
    Sweep.Columns.clear();
    Sweep.Columns.shrink_to_fit();
}

void ProgressTick()
{
    if (++Sweep.Progress % ProgressUnits == 0)
        MeshServices.ProgressStep();
}

bool ValidSurfaceIndex(int s) { return s >= 0 && s < SurfaceCount; }
bool ValidCurveIndex(int c) { return c >= 0 && c < CurveCount; }

int VolumeFace(int volume, int word) { return BrickVolumeFace(volume, word); }

int AddBaseNode(int32_t node)
{
    if (node < 0 || node >= NodeCount)
        return 1;
    if (Sweep.InBase[std::size_t(node)])
        return 1;
    if (int64_t(Sweep.BaseNodes.size()) >= MaxNodes / 2)
        return Overflowed();
    Sweep.InBase[std::size_t(node)] = 1;
    Sweep.BaseNodes.push_back(node);
    return 1;
}

int AddBaseElement(int32_t element)
{
    if (int64_t(Sweep.BaseElements.size()) >= MaxElements)
        return Overflowed();
    Sweep.BaseElements.push_back(element);
    return 1;
}

// The surface's node and element lists as base nodes and base elements.
int TakeSurfaceLists(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.NodeCount > 0) {
        if (s.NodeList < 0 || int64_t(s.NodeList) + 4 * int64_t(s.NodeCount) > ListPool.Used)
            return Overflowed();
        const int32_t* nodes = ListPoolWords(s.NodeList);
        for (int i = 0; i < s.NodeCount; ++i)
            if (!AddBaseNode(nodes[i]))
                return 0;
    }
    if (s.ElementCount > 0) {
        if (s.ElementList < 0 || int64_t(s.ElementList) + 4 * int64_t(s.ElementCount) > ListPool.Used)
            return Overflowed();
        const int32_t* elements = ListPoolWords(s.ElementList);
        for (int i = 0; i < s.ElementCount; ++i)
            if (!AddBaseElement(elements[i]))
                return 0;
    }
    return 1;
}

// A two-dimensional element of 3, 4, 6 or 8 nodes from a swept top face.
int AddFaceElement(int count, const int32_t* nodes)
{
    int ok = 0;
    if (count == 3 || count == 6)
        ok = AddTriElement(nodes[0], nodes[1], nodes[2]);
    else if (count == 4 || count == 8)
        ok = AddQuadElement(nodes[0], nodes[1], nodes[2], nodes[3]);
    if (!ok)
        return 0;
    ElementRecord& e = ElementTable[ElementCount - 1];
    for (int i = 0; i < count && i < ElementNodeSlots; ++i)
        e.Nodes[i] = nodes[i];
    e.NodeCount = uint8_t(count);
    return AddBaseElement(ElementCount - 1);
}

// The base mesh from the pieces that swept volumes left on the surface.
int TakeBasePieces(int surface)
{
    const SurfaceSweepRecord& r = SurfaceSweepRecords[surface];
    for (int p = 0; p < r.BasePieceCount; ++p) {
        const BrickBasePiece& b = r.BasePieces[p];
        for (int i = 0; i < b.NodeCount; ++i)
            if (b.TopStart + i < TopNodeCount && !AddBaseNode(TopNodeList[b.TopStart + i]))
                return 0;
        for (int i = 0; i < b.ElementCount; ++i) {
            if (b.SweptStart + i >= SweptElementCount)
                break;
            const int32_t* rec = SweptElementTable + std::size_t(b.SweptStart + i) * BrickSweptWords;
            if (!AddFaceElement(rec[0], rec + 1))
                return 0;
        }
    }
    return 1;
}

// Meshes the surface as a base face and takes its lists.
int MeshBaseSurface(int surface, int corners, bool clearCurves)
{
    SurfaceRecord& s = SurfaceTable[surface];
    if (clearCurves && !(s.Status & SurfaceStatusMeshedBit) && s.LoopCount <= 1 && s.LoopCount > 0) {
        const int l = s.Loops[0];
        if (l >= 0 && l < LoopCount)
            for (int j = 0; j < LoopTable[l].CurveCount && j < LoopCurveSlots; ++j) {
                const int c = LoopTable[l].Curves[j];
                // A curve that a sweep of this run gave nodes is shared with a volume already
                // meshed: dividing it again would leave two nodes at every place on it.
                int n = 0;
                const int32_t* list = CurveNodeList(c, &n);
                if (c >= 0 && c < CurveCount && CurveHasNodes(c) && !(list && n > 0 && list[0] >= BrickRunFirstNode))
                    CurveTable[c].State = uint8_t(CurveTable[c].State & ~CurveMeshNodes);
            }
    }
    s.Status = uint8_t(s.Status & ~SurfaceStatusMeshedBit);
    if (!MeshSurfaceOther(surface, corners)) {
        if (MeshErrorCode == 0)
            MeshErrorCode = MeshErrorBrick;
        return 0;
    }
    return TakeSurfaceLists(surface);
}

int RecordBasePiece(int surface, int sweptFlag, int32_t sweptStart)
{
    if (!ValidSurfaceIndex(surface))
        return 1;
    SurfaceSweepRecord& r = SurfaceSweepRecords[surface];
    if (r.BasePieceCount >= BrickHoleSlots)
        return Overflowed();
    BrickBasePiece& b = r.BasePieces[r.BasePieceCount++];
    b.NodeCount = int32_t(Sweep.BaseNodes.size());
    b.ElementCount = int32_t(Sweep.BaseElements.size());
    b.TopStart = TopNodeCount;
    b.SweptStart = sweptStart;
    b.Surface = surface;
    r.SweptFlag = sweptFlag;
    return 1;
}

int AddColumn(int32_t node, int32_t first, int32_t last)
{
    const int32_t top = last >= first ? last : node;
    if (TopNodeCount >= MaxNodes)
        return Overflowed();
    if (RunColumns && last >= first && RunColumns[2 * std::size_t(node)] < 0) {
        RunColumns[2 * std::size_t(node)] = first;
        RunColumns[2 * std::size_t(node) + 1] = last;
    }
    Sweep.ColumnIndex[std::size_t(node)] = int32_t(Sweep.Columns.size());
    Sweep.Columns.push_back({node, first, last});
    TopNodeMap[node] = top;
    TopNodeList[TopNodeCount++] = top;
    return 1;
}

int ColumnLength(const NodeColumn& c)
{
    return c.Last >= c.First ? c.Last - c.First + 1 : 0;
}

// Node of the column at level k (0 the base node), held at the column's top past its end.
int32_t ColumnNode(const NodeColumn& c, int k)
{
    const int len = ColumnLength(c);
    if (k > len)
        k = len;
    return k == 0 ? c.Base : c.First + k - 1;
}

int StraightColumn(int32_t node, const float* step, int n)
{
    if (Sweep.ColumnIndex[std::size_t(node)] >= 0)
        return 1;
    if (RunColumns && RunColumns[2 * std::size_t(node)] >= 0) {
        // A column made earlier in the run goes on from this node: taken when it runs the
        // same way in as many steps.
        const int32_t first = RunColumns[2 * std::size_t(node)], last = RunColumns[2 * std::size_t(node) + 1];
        const NodeRecord& p = NodeTable[node];
        const NodeRecord& q = NodeTable[first];
        const double d[3] = {double(q.X) - p.X - step[0], double(q.Y) - p.Y - step[1], double(q.Z) - p.Z - step[2]};
        const double len = std::sqrt(double(step[0]) * step[0] + double(step[1]) * step[1] + double(step[2]) * step[2]);
        if (last - first + 1 == n && std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= 1e-3 * len) {
            ProgressTick();
            return AddColumn(node, first, last);
        }
    }
    const NodeRecord base = NodeTable[node];
    const int32_t first = NodeCount;
    for (int k = 1; k <= n; ++k) {
        const float p[3] = {float(double(base.X) + k * double(step[0])),
                            float(double(base.Y) + k * double(step[1])),
                            float(double(base.Z) + k * double(step[2]))};
        if (AddNode(p) < 0)
            return 0;
    }
    ProgressTick();
    return AddColumn(node, first, first + n - 1);
}

// Six times the signed volume of the tetrahedron of four nodes.
double SignedTetVolume(const int* n)
{
    const NodeRecord& a = NodeTable[n[0]];
    const double u[3] = {double(NodeTable[n[1]].X) - a.X, double(NodeTable[n[1]].Y) - a.Y, double(NodeTable[n[1]].Z) - a.Z};
    const double v[3] = {double(NodeTable[n[2]].X) - a.X, double(NodeTable[n[2]].Y) - a.Y, double(NodeTable[n[2]].Z) - a.Z};
    const double w[3] = {double(NodeTable[n[3]].X) - a.X, double(NodeTable[n[3]].Y) - a.Y, double(NodeTable[n[3]].Z) - a.Z};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// The solids of one layer between the bottom level and the top level of the columns.
int StraightLayer(int corners, int count, const NodeColumn* const* c, int layer)
{
    if (count == 4 && corners == 4) {
        int B[4], T[4];
        for (int i = 0; i < 4; ++i) {
            B[i] = ColumnNode(*c[i], layer);
            T[i] = ColumnNode(*c[i], layer + 1);
        }
        const int n[8] = {B[0], B[3], B[2], B[1], T[0], T[3], T[2], T[1]};
        return AddBrickElement(n);
    }
    if (count == 3 && corners == 4) {
        int B[3], T[3];
        for (int i = 0; i < 3; ++i) {
            B[i] = ColumnNode(*c[i], layer);
            T[i] = ColumnNode(*c[i], layer + 1);
        }
        const int n[8] = {B[0], B[2], B[2], B[1], T[0], T[2], T[2], T[1]};
        return AddBrickElement(n);
    }
    if (count == 3 && corners == 3) {
        int B[3], T[3];
        for (int i = 0; i < 3; ++i) {
            B[i] = ColumnNode(*c[i], layer);
            T[i] = ColumnNode(*c[i], layer + 1);
        }
        // The three tetrahedra of the prism cut each of its side faces from the bottom node of
        // the earlier-made column to the top node of the other. The cut then depends only on
        // the two columns of the face, so the prism beside it, in this volume or another that
        // goes on along the same columns, cuts the face the same way: the tetrahedra meet face
        // to face.
        int o[3] = {0, 1, 2};
        std::sort(o, o + 3, [&](int a, int b) { return c[a]->First < c[b]->First; });
        int tets[3][4] = {{B[o[0]], B[o[1]], B[o[2]], T[o[2]]},
                          {B[o[0]], B[o[1]], T[o[1]], T[o[2]]},
                          {B[o[0]], T[o[0]], T[o[1]], T[o[2]]}};
        int ok = 1;
        for (int* t : tets) {
            if (SignedTetVolume(t) < 0.0)
                std::swap(t[1], t[2]);
            ok = AddTetraElement(t);
        }
        return ok;
    }
    if (count == 6 && corners == 6) {
        // Corners a, b, c; mid-side d on a-b, e on b-c, f on c-a; node levels B, M, T.
        int B[6], M[6], T[6];
        for (int i = 0; i < 6; ++i) {
            B[i] = ColumnNode(*c[i], 2 * layer);
            M[i] = ColumnNode(*c[i], 2 * layer + 1);
            T[i] = ColumnNode(*c[i], 2 * layer + 2);
        }
        enum { a, b, cc, d, e, f };
        const int t1[10] = {B[a], B[cc], B[b], T[cc], B[f], B[e], B[d], M[f], M[cc], M[e]};
        const int t2[10] = {B[a], T[cc], B[b], T[a], M[f], M[e], B[d], M[a], T[f], M[d]};
        const int t3[10] = {T[a], T[cc], B[b], T[b], T[f], M[e], M[d], T[d], T[e], M[b]};
        AddTetra10Element(t1);
        AddTetra10Element(t2);
        return AddTetra10Element(t3);
    }
    return 1; // an element the base mesh should not hold: no solid
}

// Appends the top face of the base element (its nodes through TopNodeMap).
int RecordSweptElement(int count, const int32_t* nodes)
{
    if (SweptElementCount >= MaxElements || count > BrickSweptWords - 1)
        return Overflowed();
    int32_t* rec = SweptElementTable + std::size_t(SweptElementCount) * BrickSweptWords;
    rec[0] = count;
    for (int i = 0; i < count; ++i)
        rec[1 + i] = TopNodeMap[nodes[i]];
    ++SweptElementCount;
    return 1;
}

// The solid in the base element's slot, and the last element moved into the solid's slot.
void ReplaceBaseElement(int32_t base, int32_t firstSolid)
{
    if (ElementCount <= firstSolid)
        return;
    ElementTable[base] = ElementTable[firstSolid];
    ElementTable[firstSolid] = ElementTable[ElementCount - 1];
    --ElementCount;
}

// The element's columns; 0 when a node has none.
int ElementColumns(const NodeColumn** out, int count, const int32_t* nodes)
{
    for (int i = 0; i < count; ++i) {
        const NodeColumn* c = NodeColumnOf(nodes[i]);
        if (!c)
            return 0;
        out[i] = c;
    }
    return 1;
}

int StraightElements(int corners)
{
    for (const int32_t e : Sweep.BaseElements) {
        ProgressTick();
        if (e < 0 || e >= ElementCount)
            continue;
        int32_t nodes[ElementNodeSlots];
        const int count = ElementTable[e].NodeCount > ElementNodeSlots ? ElementNodeSlots : ElementTable[e].NodeCount;
        std::memcpy(nodes, ElementTable[e].Nodes, sizeof nodes);
        const NodeColumn* c[ElementNodeSlots];
        if (count < 3 || !ElementColumns(c, count, nodes))
            continue;
        if (!RecordSweptElement(count, nodes))
            return 0;
        const int len = ColumnLength(*c[0]);
        const int layers = corners == 6 ? (len - 1) / 2 + 1 : len;
        const int32_t first = ElementCount;
        for (int layer = 0; layer < layers; ++layer)
            StraightLayer(corners, count, c, layer);
        ReplaceBaseElement(e, first);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Face registration
// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> NodeMark;

int CopyToPool(BrickList* out, const int32_t* words, int32_t count)
{
    const int32_t at = BrickPoolReserve(count);
    if (at < 0)
        return 0;
    if (count > 0)
        std::memcpy(BrickListPool + at, words, 4 * std::size_t(count));
    out->Count = count;
    out->Offset = at;
    return 1;
}

// The element faces lying on the node list into the piece (its nodes included).
int RegisterFaces(BrickFacePiece* piece, const std::vector<int32_t>& nodes, int corners)
{
    NodeMark.assign(std::size_t(NodeCount), 0);
    for (const int32_t n : nodes)
        if (n >= 0 && n < NodeCount)
            NodeMark[std::size_t(n)] = 1;
    std::vector<int32_t> elements;
    std::vector<uint8_t> faces;
    if (corners == 4) {
        for (int32_t e = Sweep.FirstElement; e < ElementCount; ++e) {
            if (ElementTable[e].TypeCode != ElementTypeBrick)
                continue;
            for (int f = 0; f < 6; ++f) {
                int face[4];
                const int k = BrickFaceNodes(face, e, f);
                int on = 0;
                for (int i = 0; i < k; ++i)
                    on += face[i] >= 0 && face[i] < NodeCount && NodeMark[std::size_t(face[i])];
                if (k > 2 && on > 2) {
                    elements.push_back(e);
                    faces.push_back(uint8_t(f));
                }
            }
        }
    } else {
        for (int32_t e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            if (r.TypeCode != ElementTypeTetra)
                continue;
            int missing = -1, off = 0;
            for (int i = 0; i < 4; ++i) {
                const int n = r.Nodes[i];
                if (n < 0 || n >= NodeCount || !NodeMark[std::size_t(n)]) {
                    missing = i;
                    ++off;
                }
            }
            if (off == 0 || off == 1) {
                elements.push_back(e);
                faces.push_back(uint8_t(off == 0 ? 0 : 3 - missing));
            }
        }
    }
    if (!CopyToPool(&piece->Nodes, nodes.data(), int32_t(nodes.size()))
        || !CopyToPool(&piece->Elements, elements.data(), int32_t(elements.size())))
        return 0;
    const int32_t words = int32_t(faces.size() / 4 + 1);
    const int32_t at = BrickPoolReserve(words);
    if (at < 0)
        return 0;
    std::memset(BrickListPool + at, 0, 4 * std::size_t(words));
    if (!faces.empty())
        std::memcpy(BrickListPool + at, faces.data(), faces.size());
    piece->Faces = at;
    return 1;
}

BrickFacePiece* NewPiece(int surface)
{
    if (!ValidSurfaceIndex(surface))
        return nullptr;
    SurfaceSweepRecord& r = SurfaceSweepRecords[surface];
    if (r.PieceCount >= BrickHoleSlots) {
        Overflowed();
        return nullptr;
    }
    BrickFacePiece* p = &r.Pieces[r.PieceCount++];
    *p = {{0, -1}, {0, -1}, -1};
    return p;
}

// The base-loop curve that bounds the side surface: the one in the same position when it
// does, else the first that does.
int SideCurve(const BrickMeshRecord& r, int position)
{
    const int side = r.Sides[position];
    if (position < r.BaseCurveCount && SurfaceHasCurve(r.BaseCurves[position], side))
        return r.BaseCurves[position];
    for (int i = 0; i < r.BaseCurveCount; ++i)
        if (SurfaceHasCurve(r.BaseCurves[i], side))
            return r.BaseCurves[i];
    return position < r.BaseCurveCount ? r.BaseCurves[position] : -1;
}

// Nodes of the column above each node of the curve: the base node, then its new nodes.
std::vector<int32_t> ColumnsOfCurve(int curve)
{
    std::vector<int32_t> out;
    int n = 0;
    const int32_t* list = CurveNodeList(curve, &n);
    for (int i = 0; list && i < n; ++i) {
        const NodeColumn* c = NodeColumnOf(list[i]);
        if (!c)
            continue;
        out.push_back(c->Base);
        for (int32_t k = c->First; k <= c->Last; ++k)
            out.push_back(k);
    }
    return out;
}

int RegisterSides(const BrickMeshRecord& r, int corners)
{
    for (int i = 0; i < r.SideCount; ++i) {
        ProgressTick();
        const int side = r.Sides[i];
        const int curve = SideCurve(r, i);
        if (!ValidSurfaceIndex(side) || curve < 0)
            continue;
        BrickFacePiece* p = NewPiece(side);
        if (!p || !RegisterFaces(p, ColumnsOfCurve(curve), corners))
            return 0;
        SurfaceTable[side].Status |= SurfaceStatusMeshedBit;
    }
    return 1;
}

int RegisterTop(int top, int corners)
{
    if (!ValidSurfaceIndex(top))
        return 1;
    std::vector<int32_t> nodes(TopNodeList + Sweep.TopStart, TopNodeList + TopNodeCount);
    SurfaceSweepRecord& r = SurfaceSweepRecords[top];
    BrickFacePiece* p = nullptr;
    if (r.TopFlag == 0) {
        p = NewPiece(top);
        if (!p)
            return 0;
    } else {
        p = &r.TargetLists;
    }
    return RegisterFaces(p, nodes, corners);
}

// ---------------------------------------------------------------------------------------------
// Curves of the top face and the side edges
// ---------------------------------------------------------------------------------------------

bool SamePlace(const NodeRecord& n, const KeyPointRecord& k, double tol)
{
    return std::fabs(double(n.X) - k.X) < tol && std::fabs(double(n.Y) - k.Y) < tol
           && std::fabs(double(n.Z) - k.Z) < tol;
}

// The middle node of the list lies where the curve's middle point is.
bool MiddleMatches(int curve, const std::vector<int32_t>& list, double tol)
{
    const int m = int(list.size()) - 1;
    if (m < 2)
        return true;
    std::vector<float> pts(3 * std::size_t(m + 1) + 3);
    if (!CurvePoints3D(m, pts.data(), curve))
        return true;
    const NodeRecord& n = NodeTable[list[std::size_t(m / 2)]];
    const float* p = &pts[3 * std::size_t(m / 2)];
    return std::fabs(double(n.X) - p[0]) < tol && std::fabs(double(n.Y) - p[1]) < tol
           && std::fabs(double(n.Z) - p[2]) < tol;
}

int GiveCurveNodes(int curve, const std::vector<int32_t>& list, int k1, int k2)
{
    int32_t at = 0;
    if (!ReserveListPoolWords(&at, int32_t(list.size())))
        return 0;
    std::memcpy(ListPoolWords(at), list.data(), 4 * list.size());
    CurveRecord& c = CurveTable[curve];
    c.NodeCount = int32_t(list.size());
    c.NodeList = at;
    c.State = CurveMeshNodes;
    if (k1 >= 0 && k1 < KeyPointCount)
        KeyPointTable[k1].NodeLink = list.front();
    if (k2 >= 0 && k2 < KeyPointCount)
        KeyPointTable[k2].NodeLink = list.back();
    return 1;
}

// The nodes of the list become the curve's when they run from one end key point of it to the
// other through its middle (either way round). 1 when they did, 0 not, -1 on a full pool.
int GiveIfOnCurve(int curve, std::vector<int32_t> list)
{
    if (curve < 0 || curve >= CurveCount || CurveHasNodes(curve) || CurveTable[curve].State == CurveStateDeleted
        || list.size() < 2)
        return 0;
    int k1 = -1, k2 = -1;
    CurveEndKeyPoints(curve, &k1, &k2);
    if (k1 < 0 || k2 < 0 || k1 >= KeyPointCount || k2 >= KeyPointCount)
        return 0;
    const double tol = 1e-3 * (MeshLength > 0.0f ? double(MeshLength) : 1.0);
    const KeyPointRecord& p1 = KeyPointTable[k1];
    const KeyPointRecord& p2 = KeyPointTable[k2];
    for (int dir = 0; dir < 2; ++dir) {
        if (SamePlace(NodeTable[list.front()], p1, tol) && SamePlace(NodeTable[list.back()], p2, tol)
            && MiddleMatches(curve, list, tol))
            return GiveCurveNodes(curve, list, k1, k2) ? 1 : -1;
        std::vector<int32_t> rev(list.rbegin(), list.rend());
        list.swap(rev);
    }
    return 0;
}

// A curve without nodes on a face of the volume takes the top nodes of a base-loop curve
// (a top curve) or one column of an end node of one (a side edge), whichever lies on it.
int AssignCurve(const BrickMeshRecord& r, int curve)
{
    if (curve < 0 || curve >= CurveCount || CurveHasNodes(curve)
        || CurveTable[curve].State == CurveStateDeleted)
        return 1;
    for (int i = 0; i < r.BaseCurveCount; ++i) {
        int n = 0;
        const int32_t* list = CurveNodeList(r.BaseCurves[i], &n);
        if (!list || n < 2)
            continue;
        // Top curve.
        std::vector<int32_t> tops;
        for (int j = 0; j < n; ++j) {
            const NodeColumn* c = NodeColumnOf(list[j]);
            if (!c)
                break;
            tops.push_back(ColumnNode(*c, ColumnLength(*c)));
        }
        if (int(tops.size()) == n && tops.front() != list[0]) {
            const int given = GiveIfOnCurve(curve, tops);
            if (given != 0)
                return given > 0;
        }
        // Side edges above the two end nodes.
        for (int end = 0; end < 2; ++end) {
            const NodeColumn* c = NodeColumnOf(list[end == 0 ? 0 : n - 1]);
            if (!c || ColumnLength(*c) == 0)
                continue;
            std::vector<int32_t> col;
            col.push_back(c->Base);
            for (int32_t k = c->First; k <= c->Last; ++k)
                col.push_back(k);
            const int given = GiveIfOnCurve(curve, col);
            if (given != 0)
                return given > 0;
        }
    }
    return 1;
}

int AssignFaceCurves(const BrickMeshRecord& r, int surface)
{
    for (int32_t c : BrickSurfaceCurves(surface, false))
        if (!AssignCurve(r, c))
            return 0;
    return 1;
}

// The curves of the surface a blend stands on take the top nodes of the columns over their
// partners on the base side (MatchTopCurve), in the partner's node order.
int MatchSourceCurves(int volume)
{
    for (const int32_t curve : BrickSurfaceCurves(VolumeTable[volume].BaseSurface, false)) {
        int have = 0;
        const int32_t* own = CurveNodeList(curve, &have);
        if (!ValidCurveIndex(curve) || (CurveHasNodes(curve) && own && have > 0 && own[0] >= BrickRunFirstNode))
            continue; // nodes a volume of this run already put there stay
        const int partner = MatchTopCurve(volume, curve);
        int n = 0;
        const int32_t* list = partner >= 0 ? CurveNodeList(partner, &n) : nullptr;
        std::vector<int32_t> tops;
        for (int m = 0; list && m < n; ++m) {
            const NodeColumn* c = NodeColumnOf(list[m]);
            if (!c)
                break;
            tops.push_back(ColumnNode(*c, ColumnLength(*c)));
        }
        if (!list || int(tops.size()) != n)
            continue;
        CurveTable[curve].State = uint8_t(CurveTable[curve].State & ~CurveMeshNodes);
        if (GiveIfOnCurve(curve, tops) < 0)
            return 0;
    }
    return 1;
}

int AssignVolumeCurves(const BrickMeshRecord& r, int top)
{
    if (!AssignFaceCurves(r, top))
        return 0;
    for (int i = 0; i < r.SideCount; ++i)
        if (!AssignFaceCurves(r, r.Sides[i]))
            return 0;
    return 1;
}

// The walls of a through hole are never swept themselves: a wall standing on a curve whose
// nodes all have columns in this sweep takes those columns, and its curves take their nodes.
int RegisterThroughHoleWalls(const BrickMeshRecord& r, int corners)
{
    for (int w = 0; w < VolumeCount; ++w) {
        const VolumeRecord& v = VolumeTable[w];
        if (v.Kind != VolumeKindNotBrick14 || v.Flag == 100)
            continue;
        for (int i = 2; i < v.SurfaceCount && i < VolumeSurfaceSlots; ++i) {
            const int wall = v.Surfaces[i];
            if (!ValidSurfaceIndex(wall))
                continue;
            bool side = false;
            for (int k = 0; k < r.SideCount; ++k)
                side = side || r.Sides[k] == wall;
            if (side)
                continue;
            const SurfaceRecord& s = SurfaceTable[wall];
            int base = -1;
            for (int k = 0; k < s.LoopCount && k < SurfaceLoopSlots && base < 0; ++k) {
                const int l = s.Loops[k];
                if (l < 0 || l >= LoopCount)
                    continue;
                for (int j = 0; j < LoopTable[l].CurveCount && j < LoopCurveSlots && base < 0; ++j) {
                    const int c = LoopTable[l].Curves[j];
                    int n = 0;
                    const int32_t* list = CurveNodeList(c, &n);
                    bool all = list && n >= 2;
                    for (int m = 0; all && m < n; ++m) {
                        const NodeColumn* col = NodeColumnOf(list[m]);
                        all = col && ColumnLength(*col) > 0;
                    }
                    if (all)
                        base = c;
                }
            }
            if (base < 0)
                continue;
            BrickFacePiece* p = NewPiece(wall);
            if (!p || !RegisterFaces(p, ColumnsOfCurve(base), corners))
                return 0;
            SurfaceTable[wall].Status |= SurfaceStatusMeshedBit;
            if (!AssignFaceCurves(r, wall))
                return 0;
        }
    }
    return 1;
}

// A column of n1 steps of s1, then n2 steps of s2. With n2 > 0 the node after n1 steps lies on
// a hole bottom: the hole volume swept later continues from it down this column.
int SplitColumn(int32_t node, const float* s1, int n1, const float* s2, int n2)
{
    if (Sweep.ColumnIndex[std::size_t(node)] >= 0)
        return 1;
    const NodeRecord base = NodeTable[node];
    const int32_t first = NodeCount;
    for (int k = 1; k <= n1 + n2; ++k) {
        const int a = k < n1 ? k : n1, b = k > n1 ? k - n1 : 0;
        const float p[3] = {float(double(base.X) + a * double(s1[0]) + b * double(s2[0])),
                            float(double(base.Y) + a * double(s1[1]) + b * double(s2[1])),
                            float(double(base.Z) + a * double(s1[2]) + b * double(s2[2]))};
        if (AddNode(p) < 0)
            return 0;
    }
    ProgressTick();
    if (n1 >= 1 && n2 > 0 && RunColumns) {
        RunColumns[2 * std::size_t(first + n1 - 1)] = first + n1;
        RunColumns[2 * std::size_t(first + n1 - 1) + 1] = first + n1 + n2 - 1;
    }
    return AddColumn(node, first, first + n1 + n2 - 1);
}

// The hole entry of the volume's record for a hole volume, or null.
const BrickHoleEntry* HoleEntryOf(const BrickMeshRecord& r, int hole)
{
    for (int k = 0; k < r.HoleCount; ++k)
        if (r.Holes[k].Volume == hole)
            return &r.Holes[k];
    return nullptr;
}

// The hole volumes standing on the surface.
std::vector<int> HolesOn(int surface)
{
    std::vector<int> out;
    const SurfaceSweepRecord& b = SurfaceSweepRecords[surface];
    for (int k = 0; k < b.HoleCount; ++k)
        if (b.Holes[k] >= 0 && b.Holes[k] < VolumeCount)
            out.push_back(b.Holes[k]);
    return out;
}

// The holes standing on the base surface keep the nodes of their base-loop curves, so that the
// volumes of a stack continue from the same nodes.
void NoteHoleCurves(int base)
{
    for (const int hole : HolesOn(base)) {
        const BrickMeshRecord& h = BrickMeshRecords[hole];
        for (int i = 0; i < h.BaseCurveCount; ++i) {
            const int c = h.BaseCurves[i];
            if (!ValidCurveIndex(c))
                continue;
            CurveSweepRecord& rec = CurveSweepRecords[c];
            if (rec.Count > 0)
                break;
            int n = 0;
            const int32_t* list = CurveNodeList(c, &n);
            for (int m = 0; list && m < n && rec.Count < BrickCurveNodeSlots; ++m)
                rec.Nodes[rec.Count++] = list[m];
        }
    }
}

// Columns of the nodes on the boundaries of the holes of the volume: inside a hole's depth
// with the step of the depth, below its bottom with the step of the rest.
int HoleColumns(const BrickMeshRecord& r)
{
    for (int k = 0; k < r.HoleCount; ++k) {
        const BrickHoleEntry& e = r.Holes[k];
        if (e.Volume < 0 || e.Volume >= VolumeCount)
            continue;
        const BrickMeshRecord& h = BrickMeshRecords[e.Volume];
        const int below = r.Layers - e.DepthLayers;
        for (int i = 0; i < h.BaseCurveCount; ++i) {
            if (!ValidCurveIndex(h.BaseCurves[i]))
                continue;
            const CurveSweepRecord& c = CurveSweepRecords[h.BaseCurves[i]];
            for (int m = 0; m < c.Count; ++m) {
                const int32_t node = c.Nodes[m];
                if (node < 0 || node >= NodeCount || !Sweep.InBase[std::size_t(node)])
                    continue;
                if (!SplitColumn(node, e.DepthStep, e.DepthLayers, e.BelowStep, below > 0 ? below : 0))
                    return 0;
            }
        }
    }
    return 1;
}

// The column above a node to `levels` levels (the base node first).
std::vector<int32_t> ColumnTo(int32_t node, int levels)
{
    std::vector<int32_t> out;
    const NodeColumn* c = NodeColumnOf(node);
    if (!c)
        return out;
    const int len = ColumnLength(*c) < levels ? ColumnLength(*c) : levels;
    for (int k = 0; k <= len; ++k)
        out.push_back(ColumnNode(*c, k));
    return out;
}

// The sides of the holes standing on the base surface: each side, paired with the hole's
// base-loop curve that bounds it, gets the element faces over that curve's nodes, up to the
// hole bottom where the hole ends in this volume (below it the faces lie inside the solid).
// Its bottom curve and its edges take the columns' nodes; the curves' records then hold the
// nodes where this volume ends, for the next volume of the stack.
int RegisterHoleSides(const BrickMeshRecord& r, int base, int corners)
{
    for (const int hole : HolesOn(base)) {
        const BrickMeshRecord& h = BrickMeshRecords[hole];
        const BrickHoleEntry* e = HoleEntryOf(r, hole);
        const int levels = e ? e->DepthLayers : r.Layers;
        for (int i = 0; i < h.SideCount; ++i) {
            ProgressTick();
            const int side = h.Sides[i];
            const int curve = SideCurve(h, i);
            if (!ValidSurfaceIndex(side) || !ValidCurveIndex(curve))
                continue;
            const CurveSweepRecord& c = CurveSweepRecords[curve];
            std::vector<int32_t> nodes, bottom;
            for (int m = 0; m < c.Count; ++m) {
                const std::vector<int32_t> col = ColumnTo(c.Nodes[m], levels);
                if (col.empty())
                    continue;
                nodes.insert(nodes.end(), col.begin(), col.end());
                bottom.push_back(col.back());
            }
            if (bottom.size() < 2)
                continue;
            BrickFacePiece* p = NewPiece(side);
            if (!p || !RegisterFaces(p, nodes, corners))
                return 0;
            SurfaceTable[side].Status |= SurfaceStatusMeshedBit;
            const std::vector<int32_t> lists[3] = {bottom, ColumnTo(c.Nodes[0], levels),
                                                   ColumnTo(c.Nodes[c.Count - 1], levels)};
            for (const int32_t edge : BrickSurfaceCurves(side, false))
                for (const std::vector<int32_t>& list : lists)
                    if (GiveIfOnCurve(edge, list) < 0)
                        return 0;
        }
        for (int i = 0; i < h.BaseCurveCount; ++i) {
            if (!ValidCurveIndex(h.BaseCurves[i]))
                continue;
            CurveSweepRecord& c = CurveSweepRecords[h.BaseCurves[i]];
            for (int m = 0; m < c.Count; ++m) {
                const NodeColumn* col = NodeColumnOf(c.Nodes[m]);
                if (col)
                    c.Nodes[m] = ColumnNode(*col, ColumnLength(*col));
            }
        }
    }
    return 1;
}

// A face of a base surface that features stand on: the part around the features is meshed
// with it, unless the features cover the whole face.
bool FeaturesLeaveRing(int surface)
{
    float box[6];
    if (!SurfaceExtents(surface, box))
        return false;
    const double tol = 1e-4 * (MeshLength > 0.0f ? double(MeshLength) : 1.0);
    for (int f = 0; FeatureTable && f < FeatureCount; ++f) {
        const FeatureRecord& r = FeatureTable[f];
        if (r.PickedSurface != surface || r.Kind < 11 || r.Kind > 15)
            continue;
        if (r.Volume < VolumeCount && VolumeTable[r.Volume].Flag == 100)
            continue;
        float own[6];
        if (r.FirstSurface >= SurfaceCount || !SurfaceExtents(r.FirstSurface, own))
            continue;
        for (int j = 0; j < 6; ++j)
            if (std::fabs(double(own[j]) - box[j]) > tol)
                return true;
    }
    return false;
}

// A curve of a base face without nodes takes those of a curve with nodes between the same two
// places (the edge of a feature's profile lying on it).
int BorrowCoincidentCurve(int curve)
{
    if (!ValidCurveIndex(curve) || CurveHasNodes(curve))
        return 1;
    int a1 = -1, a2 = -1;
    CurveEndKeyPoints(curve, &a1, &a2);
    if (a1 < 0 || a2 < 0 || a1 >= KeyPointCount || a2 >= KeyPointCount)
        return 1;
    for (int c = 0; c < CurveCount; ++c) {
        if (c == curve || !CurveHasNodes(c) || CurveTable[c].Type != CurveTable[curve].Type)
            continue;
        int n = 0;
        const int32_t* list = CurveNodeList(c, &n);
        if (!list || n < 2 || list[0] < BrickRunFirstNode)
            continue;
        const int given = GiveIfOnCurve(curve, std::vector<int32_t>(list, list + n));
        if (given != 0)
            return given > 0;
    }
    return 1;
}

// Second and third nodes of the elements swapped (triangles turned over).
void TurnOver(std::size_t from)
{
    for (std::size_t i = from; i < Sweep.BaseElements.size(); ++i) {
        ElementRecord& e = ElementTable[Sweep.BaseElements[i]];
        const int32_t t = e.Nodes[1];
        e.Nodes[1] = e.Nodes[2];
        e.Nodes[2] = t;
    }
}

int FailSweep()
{
    SweepEnd();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Revolution
// ---------------------------------------------------------------------------------------------

struct Axis {
    double Point[3];     // B
    double Direction[3]; // normalise(A - B)
};

double Radius(const Axis& a, int32_t node, double foot[3], double radial[3])
{
    const NodeRecord& n = NodeTable[node];
    const double r[3] = {n.X - a.Point[0], n.Y - a.Point[1], n.Z - a.Point[2]};
    const double d = r[0] * a.Direction[0] + r[1] * a.Direction[1] + r[2] * a.Direction[2];
    double len2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        foot[j] = a.Point[j] + d * a.Direction[j];
        radial[j] = (j == 0 ? n.X : (j == 1 ? n.Y : n.Z)) - foot[j];
        len2 += radial[j] * radial[j];
    }
    return std::sqrt(len2);
}

int RevolveColumn(const Axis& a, int32_t node, double angle, int divisions)
{
    if (Sweep.ColumnIndex[std::size_t(node)] >= 0)
        return 1;
    double foot[3], radial[3];
    const double R = Radius(a, node, foot, radial);
    ProgressTick();
    if (R < OnAxisRadius)
        return AddColumn(node, NodeCount, node);
    const int n = divisions > 0 ? divisions : RevolveDivisions(angle, R);
    const double step = -angle / n; // sense -1
    const double* u = a.Direction;
    const double cross[3] = {u[1] * radial[2] - u[2] * radial[1], u[2] * radial[0] - u[0] * radial[2],
                             u[0] * radial[1] - u[1] * radial[0]};
    const int32_t first = NodeCount;
    for (int k = 1; k <= n; ++k) {
        const double c = std::cos(k * step), s = std::sin(k * step);
        const float p[3] = {float(foot[0] + c * radial[0] + s * cross[0]),
                            float(foot[1] + c * radial[1] + s * cross[1]),
                            float(foot[2] + c * radial[2] + s * cross[2])};
        if (AddNode(p) < 0)
            return 0;
    }
    return AddColumn(node, first, first + n - 1);
}

double Distance(int32_t i, int32_t j)
{
    const NodeRecord& p = NodeTable[i];
    const NodeRecord& q = NodeTable[j];
    return std::sqrt(double(p.X - q.X) * (p.X - q.X) + double(p.Y - q.Y) * (p.Y - q.Y)
                     + double(p.Z - q.Z) * (p.Z - q.Z));
}

// The solids about the axis above one base element.
void RevolveElement(const Axis& a, int corners, int count, const NodeColumn* const* c)
{
    if (corners == 4) {
        int layers = 0;
        for (int i = 0; i < count; ++i)
            layers = ColumnLength(*c[i]) > layers ? ColumnLength(*c[i]) : layers;
        for (int layer = 0; layer < layers; ++layer)
            StraightLayer(4, count, c, layer);
        return;
    }
    // Tetrahedra advancing column by column from the base triangle.
    int32_t tri[3];
    int at[3] = {0, 0, 0};
    bool open[3];
    for (int i = 0; i < 3; ++i) {
        tri[i] = c[i]->Base;
        double foot[3], radial[3];
        open[i] = ColumnLength(*c[i]) > 0 && Radius(a, c[i]->Base, foot, radial) >= AxisTolerance;
    }
    for (;;) {
        int best = -1;
        double bestSum = 0.0;
        for (int i = 0; i < 3; ++i) {
            if (!open[i])
                continue;
            const int32_t next = ColumnNode(*c[i], at[i] + 1);
            const double sum = Distance(next, tri[0]) + Distance(next, tri[1]) + Distance(next, tri[2]);
            if (best < 0 || sum < bestSum) {
                best = i;
                bestSum = sum;
            }
        }
        if (best < 0)
            break;
        const int32_t next = ColumnNode(*c[best], at[best] + 1);
        const int t[4] = {tri[0], tri[1], tri[2], next};
        AddTetraElement(t);
        tri[best] = next;
        if (++at[best] >= ColumnLength(*c[best]))
            open[best] = false;
    }
}

// The kind of a later blend volume based on face 18 of the volume, else -1.
int LaterBlendOf(int volume)
{
    const int base = VolumeFace(volume, 18);
    for (int w = volume + 1; w < VolumeCount; ++w)
        if (VolumeTable[w].Kind == VolumeKindExtruded26 && VolumeTable[w].BaseSurface == base)
            return VolumeTable[w].Kind;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public pieces
// ---------------------------------------------------------------------------------------------

const NodeColumn* NodeColumnOf(int node)
{
    if (node < 0 || std::size_t(node) >= Sweep.ColumnIndex.size())
        return nullptr;
    const int32_t i = Sweep.ColumnIndex[std::size_t(node)];
    return i >= 0 ? &Sweep.Columns[std::size_t(i)] : nullptr;
}

namespace {

// Key points that lie at one place (each coordinate within 0.00005, as stored).
bool KeyPointsCoincide(int a, int b)
{
    if (a < 0 || b < 0 || a >= KeyPointCount || b >= KeyPointCount)
        return false;
    constexpr float tol = 0.00005f;
    const KeyPointRecord& p = KeyPointTable[a];
    const KeyPointRecord& q = KeyPointTable[b];
    return std::fabs(p.X - q.X) < tol && std::fabs(p.Y - q.Y) < tol && std::fabs(p.Z - q.Z) < tol;
}

// Curves of one type between the same places: arcs by their middle key point, lines by their
// two ends in either order; other types never match.
bool CurvesMatch(int a, int b)
{
    if (!ValidCurveIndex(a) || !ValidCurveIndex(b) || CurveTable[a].Type != CurveTable[b].Type)
        return false;
    const CurveRecord& p = CurveTable[a];
    const CurveRecord& q = CurveTable[b];
    if (p.Type == CurveTypeArc)
        return KeyPointsCoincide(p.ArcMiddle, q.ArcMiddle);
    if (p.Type == CurveTypeLine)
        return (KeyPointsCoincide(p.FirstKeyPoint, q.FirstKeyPoint) && KeyPointsCoincide(p.SecondKeyPoint, q.SecondKeyPoint))
               || (KeyPointsCoincide(p.FirstKeyPoint, q.SecondKeyPoint)
                   && KeyPointsCoincide(p.SecondKeyPoint, q.FirstKeyPoint));
    return false;
}

} // namespace

int MatchTopCurve(int volume, int curve)
{
    if (volume < 0 || volume >= VolumeCount)
        return -1;
    const VolumeRecord& v = VolumeTable[volume];
    for (int i = 2; i < v.SurfaceCount && i < VolumeSurfaceSlots; ++i) {
        const int f = v.Surfaces[i];
        if (!ValidSurfaceIndex(f) || SurfaceTable[f].LoopCount < 1)
            continue;
        const int l = SurfaceTable[f].Loops[0];
        if (l < 0 || l >= LoopCount || LoopTable[l].CurveCount < 3)
            continue;
        if (CurvesMatch(LoopTable[l].Curves[0], curve))
            return LoopTable[l].Curves[2];
    }
    const BrickMeshRecord& r = BrickMeshRecords[volume];
    // Not on a side: the base-loop curve in the same place of the source surface's loops.
    const std::vector<int32_t> curves = BrickSurfaceCurves(v.BaseSurface, false);
    for (std::size_t position = 0; position < curves.size(); ++position)
        if (curves[position] == curve)
            return int(position) < r.BaseCurveCount ? r.BaseCurves[position] : -1;
    return -1;
}

int RevolveDivisions(double angle, double radius)
{
    const double phi = std::fabs(angle);
    const int minimum = phi < 2.1991148 ? 2 : (phi < 4.0840705 ? 3 : 4);
    const double h = MeshLength > 0.0f ? double(MeshLength) : 1.0;
    const int n = int(phi * radius / h + 1.5);
    return n > minimum ? n : minimum;
}

int BrickFaceNodes(int* out, int element, int face)
{
    if (element < 0 || element >= ElementCount || face < 0 || face > 5)
        return 0;
    const ElementRecord& e = ElementTable[element];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        const int n = e.Nodes[BrickFaceTable[face][i]];
        bool seen = false;
        for (int j = 0; j < k; ++j)
            seen = seen || out[j] == n;
        if (!seen)
            out[k++] = n;
    }
    return k;
}

int CollapsedQuadCorner(int element)
{
    if (element < 0 || element >= ElementCount)
        return -1;
    const int32_t* n = ElementTable[element].Nodes;
    int r = -1;
    if (n[0] == n[1])
        r = 2;
    if (n[1] == n[2])
        r = 3;
    if (n[2] == n[3])
        r = 4;
    if (n[3] == n[0])
        r = 5;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Sweeps
// ---------------------------------------------------------------------------------------------

int SweepExtrudedVolume(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    SweepStart();
    const int corners = BaseCornerCount(elementType);
    const int base = r.BaseSurface;
    if (!ValidSurfaceIndex(base) || corners == 0)
        return FailSweep();
    // A face that swept volumes left pieces on is taken from them and not meshed again
    // (meshing it too would put a second, unconnected mesh on the shared face), but for the
    // part of it that features standing on it leave around themselves.
    const int kind = VolumeTable[volume].Kind;
    const SurfaceSweepRecord& b = SurfaceSweepRecords[base];
    const bool pieces = r.RebasedFlag == 0 && b.BasePieceCount > 0;
    if (pieces && !TakeBasePieces(base))
        return FailSweep();
    bool ring = false;
    if (b.SweptFlag == 0) {
        ring = pieces && FeaturesLeaveRing(base);
        if (!pieces || ring) {
            // The bottom of a hole keeps the nodes its host's columns gave its curves.
            if (!MeshBaseSurface(base, corners, kind != VolumeKindExtruded13))
                return FailSweep();
        } else {
            for (int i = 0; i < r.BaseCurveCount; ++i)
                if (!BorrowCoincidentCurve(r.BaseCurves[i]))
                    return FailSweep();
        }
        for (int i = 0; i < b.SubSurfaceCount; ++i)
            if (ValidSurfaceIndex(b.SubSurfaces[i]) && !MeshBaseSurface(b.SubSurfaces[i], corners, false))
                return FailSweep();
    }
    NoteHoleCurves(base);
    // A hole leaves its top where its host ends, on the host's source surface.
    int source = BrickSourceSurface(volume);
    if (kind == VolumeKindExtruded13 && r.HostLink > 0)
        source = BrickSourceSurface(r.HostLink - 1);
    if (!RecordBasePiece(source, r.BlendFlag, SweptElementCount))
        return FailSweep();
    MeshServices.ProgressStart(int(Sweep.BaseNodes.size() + Sweep.BaseElements.size()), 0);
    if (!HoleColumns(r))
        return FailSweep();
    for (const int32_t node : Sweep.BaseNodes)
        if (!StraightColumn(node, r.Step, r.Layers))
            return FailSweep();
    if (!StraightElements(corners))
        return FailSweep();
    if (ring) {
        // The face lists the pieces of the volumes on it; the ring around them is this one's.
        BrickFacePiece* p = NewPiece(base);
        if (!p || !RegisterFaces(p, Sweep.BaseNodes, corners))
            return FailSweep();
    }
    if (kind != VolumeKindExtruded13 && !RegisterSides(r, corners))
        return FailSweep();
    if (!RegisterHoleSides(r, base, corners))
        return FailSweep();
    if (!RegisterThroughHoleWalls(r, corners))
        return FailSweep();
    // A feature's block ends on its profile, which the feature took out of the model: its
    // faces there lie on the surface the feature stands on.
    int topFace = r.TopSurface;
    if (kind != VolumeKindExtruded13 && ValidSurfaceIndex(topFace)
        && SurfaceTable[topFace].Status == SurfaceStatusDeleted && SurfaceSweepRecords[topFace].TopFlag == 0) {
        const int s = BrickSourceSurface(volume);
        if (ValidSurfaceIndex(s))
            topFace = s;
    }
    if (!RegisterTop(topFace, corners))
        return FailSweep();
    if (r.BlendFlag == 1 && !MatchSourceCurves(volume))
        return FailSweep();
    if (!AssignVolumeCurves(r, r.TopSurface))
        return FailSweep();
    MeshServices.ProgressEnd();
    SweepEnd();
    return 1;
}

int SweepRevolvedVolume(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    const VolumeRecord& v = VolumeTable[volume];
    SweepStart();
    int corners = BaseCornerCount(elementType);
    if (corners == 6)
        corners = 3;
    if (corners == 8)
        return FailSweep();
    r.Kind = v.Kind;
    r.BaseSurface = v.BaseSurface;
    r.TopSurface = VolumeFace(volume, 17);
    r.Solid = v.OwnerSolid;
    const int face18 = VolumeFace(volume, 18);
    if (face18 < 0 || r.Solid < 0 || r.Solid >= SolidCount)
        return FailSweep();
    const int laterBlend = LaterBlendOf(volume);
    const SurfaceSweepRecord& b = SurfaceSweepRecords[face18];
    if (b.BasePieceCount > 0) {
        if (!TakeBasePieces(face18))
            return FailSweep();
    } else if (b.SweptFlag == 0) {
        const std::size_t from = Sweep.BaseElements.size();
        if (!MeshBaseSurface(face18, corners, false))
            return FailSweep();
        if (corners == 3 && laterBlend < 0)
            TurnOver(from);
    }
    if (!RecordBasePiece(r.BaseSurface, v.Kind == VolumeKindRevolved27 ? 1 : 0, SweptElementCount))
        return FailSweep();
    {
        BrickMeshRecord& rec = r;
        rec.BaseCurveCount = 0;
        const SurfaceRecord& s = SurfaceTable[face18];
        for (int k = 0; k < s.LoopCount && k < SurfaceLoopSlots; ++k) {
            const int l = s.Loops[k];
            if (l < 0 || l >= LoopCount)
                continue;
            for (int j = 0; j < LoopTable[l].CurveCount && j < LoopCurveSlots; ++j) {
                if (rec.BaseCurveCount >= BrickLoopCurveSlots) {
                    Overflowed();
                    return FailSweep();
                }
                rec.BaseCurves[rec.BaseCurveCount++] = LoopTable[l].Curves[j];
            }
        }
        rec.SideCount = 0;
        for (int i = 2; i < v.SurfaceCount && i < VolumeSurfaceSlots; ++i) {
            if (rec.SideCount >= BrickLoopCurveSlots) {
                Overflowed();
                return FailSweep();
            }
            rec.Sides[rec.SideCount++] = v.Surfaces[i];
        }
    }
    const SolidRecord& solid = SolidTable[r.Solid];
    Axis axis;
    double len = 0.0;
    for (int j = 0; j < 3; ++j) {
        axis.Point[j] = solid.Vector[j];
        axis.Direction[j] = double(solid.Point[j]) - solid.Vector[j];
        len += axis.Direction[j] * axis.Direction[j];
    }
    len = std::sqrt(len);
    if (len < 1e-12)
        return FailSweep();
    for (double& d : axis.Direction)
        d /= len;
    const double angle = v.SweepValue;
    // Bricks need every column of the volume to turn in the same steps, or the layers of
    // neighbouring columns would not meet: they all take the largest division count.
    int divisions = 0;
    if (corners == 4)
        for (const int32_t node : Sweep.BaseNodes) {
            double foot[3], radial[3];
            const double R = Radius(axis, node, foot, radial);
            if (R >= OnAxisRadius) {
                const int n = RevolveDivisions(angle, R);
                divisions = n > divisions ? n : divisions;
            }
        }
    MeshServices.ProgressStart(int(Sweep.BaseNodes.size() + Sweep.BaseElements.size()), 0);
    for (const int32_t node : Sweep.BaseNodes)
        if (!RevolveColumn(axis, node, angle, divisions))
            return FailSweep();
    if (corners == 3 && laterBlend == VolumeKindExtruded26 && v.Kind == VolumeKindRevolved27)
        TurnOver(0);
    for (const int32_t e : Sweep.BaseElements) {
        ProgressTick();
        if (e < 0 || e >= ElementCount)
            continue;
        int32_t nodes[ElementNodeSlots];
        const int count = ElementTable[e].NodeCount > 4 ? 4 : ElementTable[e].NodeCount;
        std::memcpy(nodes, ElementTable[e].Nodes, sizeof nodes);
        const NodeColumn* c[ElementNodeSlots];
        if (count < 3 || !ElementColumns(c, count, nodes))
            continue;
        if (!RecordSweptElement(count, nodes))
            return FailSweep();
        const int32_t first = ElementCount;
        RevolveElement(axis, corners, count, c);
        ReplaceBaseElement(e, first);
    }
    if (!RegisterSides(r, corners))
        return FailSweep();
    {
        // The end face always takes its own lists.
        if (r.TopSurface >= 0) {
            BrickFacePiece* p = NewPiece(r.TopSurface);
            std::vector<int32_t> nodes(TopNodeList + Sweep.TopStart, TopNodeList + TopNodeCount);
            if (!p || !RegisterFaces(p, nodes, corners))
                return FailSweep();
        }
    }
    if (v.Kind == VolumeKindRevolved27 && !MatchSourceCurves(volume))
        return FailSweep();
    if (!AssignVolumeCurves(r, r.TopSurface))
        return FailSweep();
    if (corners == 3 && v.Kind == VolumeKindRevolved27) {
        bool earlier = false;
        for (int w = 0; w < volume; ++w)
            earlier = earlier || (VolumeTable[w].Kind == VolumeKindRevolved27 && VolumeFace(w, 18) == r.BaseSurface);
        if (!earlier && ValidSurfaceIndex(r.BaseSurface)) {
            const SurfaceSweepRecord& s = SurfaceSweepRecords[r.BaseSurface];
            for (int p = 0; p < s.BasePieceCount; ++p)
                for (int i = 0; i < s.BasePieces[p].ElementCount; ++i) {
                    const int32_t k = s.BasePieces[p].SweptStart + i;
                    if (k >= SweptElementCount)
                        break;
                    int32_t* rec2 = SweptElementTable + std::size_t(k) * BrickSweptWords;
                    const int32_t t = rec2[2];
                    rec2[2] = rec2[3];
                    rec2[3] = t;
                }
        }
    }
    MeshServices.ProgressEnd();
    SweepEnd();
    return 1;
}
