// Meshing of surfaces on a base surface: unroll into a flat model, mesh it, wrap it back.
#include "mesh/BaseSurfaceMesh.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "geometry/PlaneGeometry.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/SurfaceMesh.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

int32_t BaseSurfaceMeshed = 0;
int32_t BaseSurfaceMeshCount = 0;

namespace {

constexpr uint16_t FeaturePipe = 15;
constexpr double Pi = 3.1415927;
constexpr double TwoPi = 6.2831854;

// Snapshot key points already unrolled and the flat key points that stand for them.
struct UnrolledKeyPoint {
    int32_t Snapshot;
    int32_t Flat;
};
UnrolledKeyPoint UnrolledKeyPoints[KeyPointCapacity];
int UnrolledKeyPointCount = 0;

// For each real key point and curve (by its index in the snapshot), the flat one that stands
// for it, -1 none. Sized by the real counts; only alive while a flat model exists.
std::vector<int32_t> KeyPointMap;
std::vector<int32_t> CurveMap;

// The live tables seen as a table set, so the same readers serve live and snapshot geometry.
GeometryTableSet LiveTables()
{
    return GeometryTableSet{KeyPointTable, CurveTable,  LoopTable,    SurfaceTable, SolidTable,
                            FeatureTable,  VolumeTable, KeyPointCount, CurveCount,   LoopCount,
                            SurfaceCount,  SolidCount,  FeatureCount,  VolumeCount};
}

bool HasKeyPoint(const GeometryTableSet& g, int k)
{
    return g.KeyPointTable && k >= 0 && k < g.KeyPointCount;
}

bool HasCurve(const GeometryTableSet& g, int c)
{
    return g.CurveTable && c >= 0 && c < g.CurveCount;
}

bool HasSurface(const GeometryTableSet& g, int s)
{
    return g.SurfaceTable && s >= 0 && s < g.SurfaceCount;
}

bool HasLoop(const GeometryTableSet& g, int l)
{
    return g.LoopTable && l >= 0 && l < g.LoopCount && g.LoopTable[l].CurveCount >= 0
        && g.LoopTable[l].CurveCount <= LoopCurveSlots;
}

// The outer loop of the surface when it is four curves of the table set, the first and the
// third arcs (the shape both unrolled outlines need); -1 otherwise.
int FourSidedArcLoop(const GeometryTableSet& g, int surface)
{
    if (!HasSurface(g, surface) || g.SurfaceTable[surface].LoopCount < 1)
        return -1;
    const int loop = g.SurfaceTable[surface].Loops[0];
    if (!HasLoop(g, loop) || g.LoopTable[loop].CurveCount != 4)
        return -1;
    for (int k = 0; k < 4; ++k)
        if (!HasCurve(g, g.LoopTable[loop].Curves[k]))
            return -1;
    const CurveRecord& first = g.CurveTable[g.LoopTable[loop].Curves[0]];
    const CurveRecord& third = g.CurveTable[g.LoopTable[loop].Curves[2]];
    if (first.Type != CurveTypeArc || third.Type != CurveTypeArc)
        return -1;
    return loop;
}

// The first volume whose list holds the surface among its sides (from the third entry on),
// and the position there; -1 when none does.
int VolumeOfSide(const GeometryTableSet& g, int surface, int* position)
{
    for (int v = 0; g.VolumeTable && v < g.VolumeCount; ++v) {
        const VolumeRecord& r = g.VolumeTable[v];
        const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
        for (int j = 2; j < n; ++j)
            if (r.Surfaces[j] == surface) {
                if (position)
                    *position = j;
                return v;
            }
    }
    return -1;
}

bool PipePlacedOn(const GeometryTableSet& g, int surface)
{
    for (int f = 0; g.FeatureTable && f < g.FeatureCount; ++f)
        if (g.FeatureTable[f].Kind == FeaturePipe && g.FeatureTable[f].PickedSurface == surface)
            return true;
    return false;
}

int SidesFromArc(const GeometryTableSet& g, int loop, int arc, int* sideA, int* opposite,
                 int* sideB, int* keyA, int* keyB)
{
    if (!HasLoop(g, loop) || g.LoopTable[loop].CurveCount < 4 || !HasCurve(g, arc))
        return 0;
    const LoopRecord& l = g.LoopTable[loop];
    const int c1 = l.Curves[1], c2 = l.Curves[2], c3 = l.Curves[3];
    if (!HasCurve(g, c1) || !HasCurve(g, c2) || !HasCurve(g, c3))
        return 0;
    const bool c1First = g.CurveTable[c1].FirstKeyPoint == g.CurveTable[arc].ArcFirstEnd;
    const int b = c1First ? c1 : c3;
    const int a = c1First ? c3 : c1;
    *opposite = c2;
    *sideB = b;
    *sideA = a;
    *keyA = g.CurveTable[b].SecondKeyPoint;
    *keyB = g.CurveTable[a].SecondKeyPoint;
    return 1;
}

int Slant(const GeometryTableSet& g, int surface, int slantCase, double a, double b, double c,
          double e, double* out1, double* out2, double* out3)
{
    if (slantCase < 0 || slantCase > 3 || !HasSurface(g, surface))
        return 0;
    const int solid = g.SurfaceTable[surface].OwnerSolid;
    if (!g.SolidTable || solid < 0 || solid >= g.SolidCount)
        return 0;
    const double angle = g.SolidTable[solid].Value;
    const double s = std::sin(angle);
    if (!(std::fabs(s) > 1e-12))
        return 0;
    const double k = std::cos(angle) / s;
    switch (slantCase) {
    case 0:
        *out1 = *out2 = b / s + k * e;
        *out3 = k * a;
        break;
    case 1:
        *out1 = b / s + k * e;
        *out2 = b / s - k * e;
        *out3 = c / s;
        break;
    case 2:
        *out1 = *out2 = b / s - k * e;
        *out3 = -k * a;
        break;
    default:
        *out1 = b / s - k * e;
        *out2 = b / s + k * e;
        *out3 = c / s;
        break;
    }
    return 1;
}

// ---- The flat model ---------------------------------------------------------------------------

int AddFlatKeyPoint(double x, double y)
{
    if (KeyPointCount >= KeyPointCapacity)
        return -1;
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    std::memset(&k, 0, sizeof k);
    k.NodeLink = NodeLinkNone;
    k.X = float(x);
    k.Y = float(y);
    k.Z = 0.0f;
    return KeyPointCount++;
}

CurveRecord* NewFlatCurve(int* index)
{
    if (CurveCount >= CurveCapacity)
        return nullptr;
    CurveRecord& c = CurveTable[CurveCount];
    std::memset(&c, 0, sizeof c);
    c.MaterialGroup = GroupNone;
    c.PropertyGroup = GroupNone;
    *index = CurveCount++;
    return &c;
}

int AddFlatLine(int a, int b)
{
    int index = -1;
    CurveRecord* c = NewFlatCurve(&index);
    if (!c || a < 0 || b < 0)
        return -1;
    c->Type = CurveTypeLine;
    c->FirstKeyPoint = a;
    c->SecondKeyPoint = b;
    return index;
}

// A flat arc from a through m to b (key points of the flat model) about the centre key point.
int AddFlatArc(int a, int m, int b, int centre, double radius, double sweep, double start)
{
    int index = -1;
    CurveRecord* c = NewFlatCurve(&index);
    if (!c || a < 0 || m < 0 || b < 0 || centre < 0)
        return -1;
    c->Type = CurveTypeArc;
    c->ArcFirstEnd = a;
    c->ArcSecondEnd = b;
    c->ArcMiddle = m;
    c->ArcCentre = centre;
    c->Radius = float(radius);
    c->Angle = float(sweep);
    c->StartAngle = float(start);
    c->Normal[0] = 0.0f;
    c->Normal[1] = 0.0f;
    c->Normal[2] = 1.0f;
    return index;
}

// The map entries are written only for real indices inside the maps.
int MapKeyPoint(int real, int flat)
{
    if (real < 0 || real >= int(KeyPointMap.size()) || flat < 0)
        return 0;
    KeyPointMap[std::size_t(real)] = flat;
    return 1;
}

int MapCurve(int real, int flat)
{
    if (real < 0 || real >= int(CurveMap.size()) || flat < 0)
        return 0;
    CurveMap[std::size_t(real)] = flat;
    return 1;
}

void FreeMaps()
{
    std::vector<int32_t>().swap(KeyPointMap);
    std::vector<int32_t>().swap(CurveMap);
}

// The flat arcs of the volumes made from the surface (the pipes on it), taken from the first
// entry of each face list (the swept ring that lies on the surface): the outlines of the holes
// the flat mesh goes round.
int UnrollPipeOutlines(int surface)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    for (int v = 0; g.VolumeTable && v < g.VolumeCount; ++v) {
        const VolumeRecord& vr = g.VolumeTable[v];
        if (vr.BaseSurface != surface || vr.SurfaceCount < 1)
            continue;
        const int face = vr.Surfaces[0];
        if (!HasSurface(g, face) || g.SurfaceTable[face].LoopCount < 1)
            continue;
        const int loop = g.SurfaceTable[face].Loops[0];
        if (!HasLoop(g, loop))
            return 0;
        const LoopRecord& l = g.LoopTable[loop];
        for (int i = 0; i < l.CurveCount; ++i) {
            const int real = l.Curves[i];
            if (!HasCurve(g, real))
                return 0;
            const CurveRecord& rc = g.CurveTable[real];
            const bool arc = rc.Type == CurveTypeArc;
            const int a = UnrollKeyPoint(arc ? rc.ArcFirstEnd : rc.FirstKeyPoint);
            const int b = UnrollKeyPoint(arc ? rc.ArcSecondEnd : rc.SecondKeyPoint);
            if (a < 0 || b < 0)
                return 0;
            int flat = -1;
            float cx = 0, cy = 0, radius = 0, start = 0, sweep = 0;
            const int m = arc ? UnrollKeyPoint(rc.ArcMiddle) : -1;
            if (arc && m < 0)
                return 0;
            if (arc && ArcThroughThreePoints(&KeyPointTable[a].X, &KeyPointTable[m].X,
                                             &KeyPointTable[b].X, &cx, &cy, &radius, &start,
                                             &sweep)) {
                double turn = sweep;
                if (turn < -Pi)
                    turn += TwoPi;
                const int centre = AddFlatKeyPoint(cx, cy);
                flat = AddFlatArc(a, m, b, centre, radius, -turn, start);
                MapKeyPoint(rc.ArcCentre, centre);
                MapKeyPoint(rc.ArcMiddle, m);
            } else {
                // A straight curve, or an arc that unrolls into a straight segment.
                flat = AddFlatLine(a, b);
            }
            if (flat < 0)
                return 0;
            MapKeyPoint(arc ? rc.ArcFirstEnd : rc.FirstKeyPoint, a);
            MapKeyPoint(arc ? rc.ArcSecondEnd : rc.SecondKeyPoint, b);
            MapCurve(real, flat);
        }
    }
    return 1;
}

// Puts the real geometry and the node table back as they were before the call.
struct CallState {
    int32_t Nodes = 0;
    int32_t Elements = 0;
    int32_t PoolUsed = 0;
    NodeRecord* Coordinates = nullptr;
};

void PutBack(CallState& st, bool cutTables)
{
    if (cutTables) {
        NodeCount = st.Nodes;
        ElementCount = st.Elements;
        ListPool.Used = st.PoolUsed;
    }
    RestoreGeometrySnapshot();
    if (st.Coordinates && st.Nodes > 0)
        std::memcpy(NodeTable, st.Coordinates, sizeof(NodeRecord) * std::size_t(st.Nodes));
    delete[] st.Coordinates;
    st.Coordinates = nullptr;
    FreeMaps();
    ResetUnrolledKeyPoints();
}

void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Unit(double* v)
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 1e-12) || !std::isfinite(len))
        return false;
    for (int d = 0; d < 3; ++d)
        v[d] /= len;
    return true;
}

// The wrapping frame of the surface: origin O, axes r, t and N, radius R (snapshot geometry).
struct WrapFrame {
    double O[3], r[3], t[3], N[3];
    double R;
};

int FrameOf(int surface, WrapFrame* f)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    const int loop = FourSidedArcLoop(g, surface);
    const int v = VolumeOfSide(g, surface, nullptr);
    if (loop < 0 || v < 0)
        return 0;
    const VolumeRecord& vr = g.VolumeTable[v];
    const int base = vr.Surfaces[1];
    const CurveRecord& arc = g.CurveTable[g.LoopTable[loop].Curves[0]];
    const CurveRecord& third = g.CurveTable[g.LoopTable[loop].Curves[2]];
    if (!HasSurface(g, base) || !HasKeyPoint(g, third.ArcCentre) || !HasKeyPoint(g, arc.ArcFirstEnd))
        return 0;
    const KeyPointRecord& C = g.KeyPointTable[third.ArcCentre];
    const KeyPointRecord& S = g.KeyPointTable[arc.ArcFirstEnd];
    for (int d = 0; d < 3; ++d)
        f->N[d] = g.SurfaceTable[base].Normal[d];
    if (!Unit(f->N))
        return 0;
    const double length = vr.SweepValue;
    const double c[3] = {C.X, C.Y, C.Z};
    const double s[3] = {S.X, S.Y, S.Z};
    double d[3];
    for (int k = 0; k < 3; ++k) {
        f->O[k] = c[k] - length * f->N[k];
        d[k] = s[k] - f->O[k];
    }
    Cross(f->N, d, f->t);
    if (!Unit(f->t))
        return 0;
    Cross(f->t, f->N, f->r);
    if (!Unit(f->r))
        return 0;
    f->R = third.Radius;
    return std::fabs(f->R) > 1e-12 ? 1 : 0;
}

// The surface's node list in the pool, or null when it is not inside the used part.
const int32_t* SurfaceNodes(const SurfaceRecord& s, int* count)
{
    *count = 0;
    if (s.NodeCount < 1 || s.NodeList < 0 || (s.NodeList & 3) != 0
        || int64_t(s.NodeList) + 4 * int64_t(s.NodeCount) > ListPool.Used)
        return nullptr;
    *count = s.NodeCount;
    return ListPoolWords(s.NodeList);
}

const int32_t* PoolList(int32_t offset, int32_t n)
{
    if (n < 1 || offset < 0 || (offset & 3) != 0 || int64_t(offset) + 4 * int64_t(n) > ListPool.Used)
        return nullptr;
    return ListPoolWords(offset);
}

// Nodes made before the call keep their places whatever the wrapping does.
int32_t NodesBeforeCall = 0;

} // namespace

// ---- Services ---------------------------------------------------------------------------------

int ResetBaseSurfaceMesh()
{
    BaseSurfaceMeshed = 0;
    BaseSurfaceMeshCount = 0;
    ResetUnrolledKeyPoints();
    FreeMaps();
    return 1;
}

int ResetUnrolledKeyPoints()
{
    UnrolledKeyPointCount = 0;
    return 1;
}

int BaseSurfaceMode(int surface, int* mode)
{
    const GeometryTableSet g = LiveTables();
    bool anyPipe = false;
    for (int f = 0; g.FeatureTable && f < g.FeatureCount && !anyPipe; ++f)
        anyPipe = g.FeatureTable[f].Kind == FeaturePipe;
    if (!anyPipe || !HasSurface(g, surface))
        return 0;
    const SurfaceRecord& s = g.SurfaceTable[surface];
    if (s.Kind == SurfaceKindCylinderEnd) {
        *mode = 2;
        return 1;
    }
    if (PipePlacedOn(g, surface)) {
        *mode = 0;
        return 1;
    }
    if (s.Kind != SurfaceKindExtrusionSide || s.LoopCount < 1 || !HasLoop(g, s.Loops[0])
        || g.LoopTable[s.Loops[0]].CurveCount < 1)
        return 0;
    const int first = g.LoopTable[s.Loops[0]].Curves[0];
    if (!HasCurve(g, first) || g.CurveTable[first].Type != CurveTypeArc)
        return 0;
    // A side of a volume one of whose sides carries a pipe is unrolled as that side is.
    const int v = VolumeOfSide(g, surface, nullptr);
    if (v < 0)
        return 0;
    const VolumeRecord& r = g.VolumeTable[v];
    const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
    for (int j = 2; j < n; ++j)
        if (PipePlacedOn(g, r.Surfaces[j])) {
            *mode = 0;
            return 1;
        }
    return 0;
}

int UnrollKeyPoint(int k)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    for (int i = 0; i < UnrolledKeyPointCount; ++i)
        if (UnrolledKeyPoints[i].Snapshot == k)
            return UnrolledKeyPoints[i].Flat;
    if (!HasKeyPoint(g, k) || !KeyPointTable || UnrolledKeyPointCount >= KeyPointCapacity)
        return -1;
    const KeyPointRecord& p = g.KeyPointTable[k];
    const int flat = AddFlatKeyPoint(double(p.PipeAngle) * double(p.PipeRadius), p.PipeHeight);
    if (flat < 0)
        return -1;
    UnrolledKeyPoints[UnrolledKeyPointCount++] = UnrolledKeyPoint{k, flat};
    return flat;
}

int LoopSidesFromArc(int loop, int arc, int* sideA, int* opposite, int* sideB, int* keyA,
                     int* keyB)
{
    return SidesFromArc(LiveTables(), loop, arc, sideA, opposite, sideB, keyA, keyB);
}

int SlantOffsets(int surface, int slantCase, double a, double b, double c, double, double e,
                 double* out1, double* out2, double* out3)
{
    return Slant(LiveTables(), surface, slantCase, a, b, c, e, out1, out2, out3);
}

// ---- The route ----------------------------------------------------------------------------------

namespace {

// The two end key points of a line or an arc (unchecked); 0 for other curves.
int CurveEnds(const CurveRecord& c, int* first, int* second)
{
    if (c.Type == CurveTypeArc) {
        *first = c.ArcFirstEnd;
        *second = c.ArcSecondEnd;
        return 1;
    }
    if (c.Type == CurveTypeLine) {
        *first = c.FirstKeyPoint;
        *second = c.SecondKeyPoint;
        return 1;
    }
    return 0;
}

// Flat position at fraction f (0 at the flat curve's first end, 1 at its second) along a flat
// line or arc of the unrolled model (z = 0).
void FlatPointAt(const CurveRecord& c, int first, int second, double f, float* out)
{
    const KeyPointRecord& a = KeyPointTable[first];
    const KeyPointRecord& b = KeyPointTable[second];
    out[2] = 0.0f;
    if (c.Type == CurveTypeArc && c.ArcCentre >= 0 && c.ArcCentre < KeyPointCount
        && c.ArcMiddle >= 0 && c.ArcMiddle < KeyPointCount) {
        const KeyPointRecord& o = KeyPointTable[c.ArcCentre];
        const KeyPointRecord& m = KeyPointTable[c.ArcMiddle];
        const double a0 = std::atan2(double(a.Y) - o.Y, double(a.X) - o.X);
        const double a1 = std::atan2(double(b.Y) - o.Y, double(b.X) - o.X);
        const double am = std::atan2(double(m.Y) - o.Y, double(m.X) - o.X);
        // The sweep that passes the middle point: counter-clockwise when the middle lies
        // between the ends that way, else clockwise.
        auto ccw = [](double from, double to) {
            double d = to - from;
            while (d < 0)
                d += 2 * M_PI;
            while (d >= 2 * M_PI)
                d -= 2 * M_PI;
            return d;
        };
        const double sweepCcw = ccw(a0, a1);
        const double sweep = ccw(a0, am) <= sweepCcw ? sweepCcw : sweepCcw - 2 * M_PI;
        const double r = std::hypot(double(a.X) - o.X, double(a.Y) - o.Y);
        const double t = a0 + f * sweep;
        out[0] = float(o.X + r * std::cos(t));
        out[1] = float(o.Y + r * std::sin(t));
        return;
    }
    out[0] = float(a.X + f * (double(b.X) - a.X));
    out[1] = float(a.Y + f * (double(b.Y) - a.Y));
}

// The real curves of the flat model that are meshed already lend it their nodes: the flat
// curve takes the real node list (in its own direction) and its end key points the real end
// nodes, and for the flat meshing those nodes stand at their places on the flat curve (by
// their share of the real curve's length). The flat mesh then meets the surfaces meshed before
// it on their own nodes; the old coordinates come back afterwards, to the bit.
int AdoptMeshedEdges(const NodeRecord* original)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    for (std::size_t rc = 0; rc < CurveMap.size(); ++rc) {
        const int fc = CurveMap[rc];
        if (fc < 0 || fc >= CurveCount)
            continue;
        const CurveRecord& real = g.CurveTable[rc];
        const uint8_t meshed = CurveMeshNodes | CurveMeshMidNodes;
        if (!(real.State & CurveMeshNodes) || (real.State & ~meshed) || real.NodeCount < 2)
            continue;
        const int32_t* list = PoolList(real.NodeList, real.NodeCount);
        int ra = 0, rb = 0, fa = 0, fb = 0;
        if (!list || !CurveEnds(real, &ra, &rb) || !CurveEnds(CurveTable[fc], &fa, &fb))
            continue;
        if (ra < 0 || rb < 0 || std::size_t(ra) >= KeyPointMap.size() || std::size_t(rb) >= KeyPointMap.size()
            || fa < 0 || fb < 0 || fa >= KeyPointCount || fb >= KeyPointCount)
            continue;
        const bool same = KeyPointMap[std::size_t(ra)] == fa && KeyPointMap[std::size_t(rb)] == fb;
        const bool swapped = KeyPointMap[std::size_t(ra)] == fb && KeyPointMap[std::size_t(rb)] == fa;
        if (!same && !swapped)
            continue; // the flat curve's ends do not stand for the real ones: new nodes
        // A list handed over by an earlier unrolled mesh may run from either end: its first
        // node tells which (the end key point it lies on).
        auto gap = [&](int node, int k) {
            const NodeRecord& p = original[node];
            const KeyPointRecord& q = g.KeyPointTable[k];
            return std::hypot(double(p.X) - q.X, double(p.Y) - q.Y, double(p.Z) - q.Z);
        };
        if (list[0] < 0 || list[0] >= NodesBeforeCall)
            continue;
        const bool fromA = gap(list[0], ra) <= gap(list[0], rb);
        const bool reversed = same ? !fromA : fromA;
        const int n = real.NodeCount;
        bool valid = true;
        for (int i = 0; i < n && valid; ++i)
            valid = list[i] >= 0 && list[i] < NodesBeforeCall;
        if (!valid)
            continue;
        int32_t at = 0;
        if (!ReserveListPoolWords(&at, n))
            return 0;
        list = PoolList(real.NodeList, real.NodeCount); // the pool may have moved
        int32_t* mine = ListPoolWords(at);
        for (int i = 0; i < n; ++i)
            mine[i] = list[reversed ? n - 1 - i : i];
        // The share of the real curve's length up to each node, in the flat direction.
        std::vector<double> along(std::size_t(n), 0.0);
        for (int i = 1; i < n; ++i) {
            const NodeRecord& p = original[mine[i - 1]];
            const NodeRecord& q = original[mine[i]];
            along[std::size_t(i)] = along[std::size_t(i - 1)]
                + std::sqrt(double(q.X - p.X) * (q.X - p.X) + double(q.Y - p.Y) * (q.Y - p.Y)
                            + double(q.Z - p.Z) * (q.Z - p.Z));
        }
        const double total = along[std::size_t(n - 1)];
        if (!(total > 0.0))
            continue;
        // An end that another borrowed edge gave a different node keeps the flat mesh's own
        // nodes on this edge (the corner would hold two nodes).
        const int32_t la = KeyPointTable[fa].NodeLink, lb = KeyPointTable[fb].NodeLink;
        if ((la >= 0 && la != mine[0]) || (lb >= 0 && lb != mine[n - 1])) {
            ListPool.Used = at;
            continue;
        }
        CurveRecord& flat = CurveTable[fc];
        for (int i = 0; i < n; ++i) {
            float q[3];
            FlatPointAt(flat, fa, fb, i == n - 1 ? 1.0 : along[std::size_t(i)] / total, q);
            NodeTable[mine[i]] = NodeRecord{q[0], q[1], q[2]};
        }
        KeyPointTable[fa].NodeLink = mine[0];
        KeyPointTable[fb].NodeLink = mine[n - 1];
        flat.State = real.State;
        flat.NodeCount = n;
        flat.NodeList = at;
    }
    // A real key point with a node of its own (a corner met by a mesh before) lends it too.
    for (std::size_t k = 0; k < KeyPointMap.size(); ++k) {
        const int fk = KeyPointMap[k];
        const int node = g.KeyPointTable[k].NodeLink;
        if (fk < 0 || fk >= KeyPointCount || node < 0 || node >= NodesBeforeCall
            || KeyPointTable[fk].NodeLink >= 0)
            continue;
        KeyPointTable[fk].NodeLink = node;
        NodeTable[node] = NodeRecord{KeyPointTable[fk].X, KeyPointTable[fk].Y, KeyPointTable[fk].Z};
    }
    return 1;
}

} // namespace

int MeshOnBaseSurface(int surface, int kind)
{
    int mode = 0;
    if (!BaseSurfaceMode(surface, &mode))
        return 0;
    // Only the shapes the flat outlines are made for take the route; the rest go on to the
    // ordinary driver untouched.
    const GeometryTableSet live = LiveTables();
    if (FourSidedArcLoop(live, surface) < 0 || VolumeOfSide(live, surface, nullptr) < 0)
        return 0;

    CallState st;
    st.Nodes = NodeCount;
    st.Elements = ElementCount;
    st.PoolUsed = ListPool.Used;
    if (st.Nodes > 0) {
        st.Coordinates = new (std::nothrow) NodeRecord[std::size_t(st.Nodes)];
        if (!st.Coordinates)
            return 0;
        std::memcpy(st.Coordinates, NodeTable, sizeof(NodeRecord) * std::size_t(st.Nodes));
    }
    if (!SnapshotGeometry()) {
        delete[] st.Coordinates;
        return 0;
    }
    BaseSurfaceMeshed = 1;
    NodesBeforeCall = st.Nodes;

    if (!BuildUnrolledModel(surface, mode) || !CheckSectionProfileClosed() || SurfaceCount < 1) {
        PutBack(st, true);
        return 1; // handled, without elements
    }
    SurfaceTable[0].Status = SurfaceStatusNotMeshed;
    if (st.Coordinates && !AdoptMeshedEdges(st.Coordinates)) {
        PutBack(st, true);
        return 0;
    }
    const int meshed = IsQuadraticKind(kind) ? MeshSurfaceQuadratic(0, kind / 2)
                                             : MeshSurfaceLinear(0, kind);
    if (!meshed || MeshErrorCode != 0 || !WrapMeshBack(surface)) {
        PutBack(st, true);
        return 0;
    }
    if (HasSurface(GeometrySnapshotTables, surface))
        GeometrySnapshotTables.SurfaceTable[surface].Status |= SurfaceStatusMeshedBit;
    PutBack(st, false);
    ++BaseSurfaceMeshCount;
    return 1;
}

int BuildUnrolledModel(int surface, int mode)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    if (!HasSurface(g, surface) || !KeyPointTable || !CurveTable)
        return 0;
    FreeMaps();
    try {
        KeyPointMap.assign(std::size_t(g.KeyPointCount), -1);
        CurveMap.assign(std::size_t(g.CurveCount), -1);
    } catch (const std::bad_alloc&) {
        FreeMaps();
        return 0;
    }
    ResetUnrolledKeyPoints();
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = 0;
    SolidCount = FeatureCount = VolumeCount = 0;

    const int outline = mode == 2 ? UnrollRevolvedSide(surface) : UnrollExtrudedSide(surface);
    if (!outline || !UnrollPipeOutlines(surface)) {
        FreeMaps();
        return 0;
    }
    for (int k = 0; k < KeyPointCount; ++k)
        KeyPointTable[k].NodeLink = NodeLinkNone;
    for (int c = 0; c < CurveCount; ++c)
        CurveTable[c].State = CurveStateNormal;
    return 1;
}

int UnrollExtrudedSide(int surface)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    const int loop = FourSidedArcLoop(g, surface);
    if (loop < 0)
        return 0;
    const int arc = g.LoopTable[loop].Curves[0];
    int sideA, opposite, sideB, keyA, keyB;
    if (!SidesFromArc(g, loop, arc, &sideA, &opposite, &sideB, &keyA, &keyB))
        return 0;
    const CurveRecord& third = g.CurveTable[opposite];
    const int solid = g.SurfaceTable[surface].OwnerSolid;
    if (!g.SolidTable || solid < 0 || solid >= g.SolidCount)
        return 0;
    const double width = double(third.Radius) * double(third.Angle);
    const double h = g.SolidTable[solid].Value;
    const int k0 = AddFlatKeyPoint(0.0, 0.0);
    const int k1 = AddFlatKeyPoint(width, 0.0);
    const int k2 = AddFlatKeyPoint(width, h);
    const int k3 = AddFlatKeyPoint(0.0, h);
    const int l0 = AddFlatLine(k0, k1);
    const int l1 = AddFlatLine(k1, k2);
    const int l2 = AddFlatLine(k2, k3);
    const int l3 = AddFlatLine(k3, k0);
    if (l0 < 0 || l1 < 0 || l2 < 0 || l3 < 0)
        return 0;
    MapKeyPoint(g.CurveTable[arc].ArcFirstEnd, k0);
    MapKeyPoint(g.CurveTable[arc].ArcSecondEnd, k1);
    MapKeyPoint(keyB, k2);
    MapKeyPoint(keyA, k3);
    MapCurve(arc, l0);
    MapCurve(sideA, l1);
    MapCurve(opposite, l2);
    MapCurve(sideB, l3);
    return 1;
}

int UnrollRevolvedSide(int surface)
{
    const GeometryTableSet& g = GeometrySnapshotTables;
    const int loop = FourSidedArcLoop(g, surface);
    int position = -1;
    const int v = VolumeOfSide(g, surface, &position);
    if (loop < 0 || v < 0)
        return 0;
    const int base = g.VolumeTable[v].BaseSurface;
    if (!HasSurface(g, base))
        return 0;
    if (g.SurfaceTable[base].NodeCount <= 0) {
        ui::ShowMessageBox(MainWindow, "Mesh Info", "Please mesh the base surface first.", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    const int baseLoop = FourSidedArcLoop(g, base);
    if (baseLoop < 0)
        return 0;
    const CurveRecord& third = g.CurveTable[g.LoopTable[loop].Curves[2]];
    const double R = third.Radius;
    const double theta = third.Angle;
    const double A = g.CurveTable[g.LoopTable[baseLoop].Curves[2]].Radius;
    const double h = g.VolumeTable[v].SweepValue;

    float b = 0, c = 0, d75 = 0, e = 0, o75 = 0, a45 = 0, a90 = 0, a75 = 0;
    if (!CylinderSagittas(A, R, theta, &b, &c, &d75, &e, &o75, &a45, &a90, &a75))
        return 0;
    double o1 = 0, o2 = 0, o3 = 0;
    if (!Slant(g, surface, position - 2, R, b, c, e, &o1, &o2, &o3))
        return 0;
    const int arc = g.LoopTable[loop].Curves[0];
    int sideA, opposite, sideB, keyA, keyB;
    if (!SidesFromArc(g, loop, arc, &sideA, &opposite, &sideB, &keyA, &keyB))
        return 0;

    const float p0[2] = {0.0f, float(-o1)};
    const float p1[2] = {float(R * theta), float(-o2)};
    const float p2[2] = {float(R * theta / 2.0), float(-o3)};
    float cx = 0, cy = 0, radius = 0, start = 0, sweep = 0;
    if (!ArcThroughThreePoints(p0, p2, p1, &cx, &cy, &radius, &start, &sweep))
        return 0;
    const int k0 = AddFlatKeyPoint(p0[0], p0[1]);
    const int k1 = AddFlatKeyPoint(p1[0], p1[1]);
    const int k2 = AddFlatKeyPoint(p2[0], p2[1]);
    const int k3 = AddFlatKeyPoint(cx, cy);
    const int k4 = AddFlatKeyPoint(R * theta, h);
    const int k5 = AddFlatKeyPoint(0.0, h);
    double phi = sweep;
    if (std::fabs(phi) >= Pi)
        phi = phi > 0.0 ? TwoPi - phi : -(phi + TwoPi);
    else
        phi = -phi;
    const int l0 = AddFlatArc(k0, k2, k1, k3, radius, phi, start);
    const int l1 = AddFlatLine(k1, k4);
    const int l2 = AddFlatLine(k4, k5);
    const int l3 = AddFlatLine(k5, k0);
    if (k5 < 0 || l0 < 0 || l1 < 0 || l2 < 0 || l3 < 0)
        return 0;
    const CurveRecord& ra = g.CurveTable[arc];
    MapKeyPoint(ra.ArcFirstEnd, k0);
    MapKeyPoint(ra.ArcSecondEnd, k1);
    MapKeyPoint(ra.ArcMiddle, k2);
    MapKeyPoint(ra.ArcCentre, k3);
    MapKeyPoint(keyB, k4);
    MapKeyPoint(keyA, k5);
    MapCurve(arc, l0);
    MapCurve(sideA, l1);
    MapCurve(opposite, l2);
    MapCurve(sideB, l3);
    return 1;
}

int WrapMeshBack(int surface)
{
    GeometryTableSet& g = GeometrySnapshotTables;
    WrapFrame f;
    if (!HasSurface(g, surface) || SurfaceCount < 1 || !FrameOf(surface, &f)) {
        FreeMaps();
        return 0;
    }
    const SurfaceRecord& flat = SurfaceTable[0];
    int n = 0;
    const int32_t* nodes = SurfaceNodes(flat, &n);
    for (int i = 0; i < n; ++i) {
        const int node = nodes[i];
        if (node < NodesBeforeCall || node >= NodeCount)
            continue;
        NodeRecord& p = NodeTable[node];
        const double a = double(p.X) / f.R;
        const double ca = f.R * std::cos(a), sa = f.R * std::sin(a), y = p.Y;
        p.X = float(f.O[0] + ca * f.r[0] + sa * f.t[0] + y * f.N[0]);
        p.Y = float(f.O[1] + ca * f.r[1] + sa * f.t[1] + y * f.N[1]);
        p.Z = float(f.O[2] + ca * f.r[2] + sa * f.t[2] + y * f.N[2]);
    }

    // A pipe side meets its base on the base's own curve: that edge takes the real nodes' places.
    if (g.SurfaceTable[surface].Kind == SurfaceKindCylinderEnd && CurveCount > 0) {
        const int realArc = g.LoopTable[g.SurfaceTable[surface].Loops[0]].Curves[0];
        const CurveRecord& rc = g.CurveTable[realArc];
        const CurveRecord& fc = CurveTable[0];
        const int32_t* real = PoolList(rc.NodeList, rc.NodeCount);
        const int32_t* mine = PoolList(fc.NodeList, fc.NodeCount);
        if (real && mine) {
            auto take = [&](int to, int from) {
                if (to >= NodesBeforeCall && to < NodeCount && from >= 0 && from < NodeCount)
                    NodeTable[to] = NodeTable[from];
            };
            const int m = rc.NodeCount < fc.NodeCount ? rc.NodeCount : fc.NodeCount;
            for (int i = 0; i < m; ++i)
                take(mine[i], real[i]);
            take(mine[fc.NodeCount - 1], real[rc.NodeCount - 1]);
        }
    }

    for (std::size_t k = 0; k < KeyPointMap.size(); ++k) {
        const int fk = KeyPointMap[k];
        if (fk >= 0 && fk < KeyPointCount && KeyPointTable[fk].NodeLink >= 0)
            g.KeyPointTable[k].NodeLink = KeyPointTable[fk].NodeLink;
    }
    for (std::size_t c = 0; c < CurveMap.size(); ++c) {
        const int fc = CurveMap[c];
        CurveRecord& rc = g.CurveTable[c];
        if (fc < 0 || fc >= CurveCount || (rc.State & CurveMeshNodes))
            continue;
        const CurveRecord& src = CurveTable[fc];
        rc.State = uint8_t(rc.State | CurveMeshNodes | (src.State & CurveMeshMidNodes));
        rc.NodeCount = src.NodeCount;
        rc.NodeList = src.NodeList;
        rc.ElementCount = src.ElementCount;
        rc.ElementList = src.ElementList;
    }
    SurfaceRecord& rs = g.SurfaceTable[surface];
    rs.Status = flat.Status;
    rs.NodeCount = flat.NodeCount;
    rs.NodeList = flat.NodeList;
    rs.ElementCount = flat.ElementCount;
    rs.ElementList = flat.ElementList;
    rs.MeshSetting2 = flat.MeshSetting2;
    FreeMaps();
    return 1;
}
