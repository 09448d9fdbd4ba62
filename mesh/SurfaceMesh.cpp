// The surface mesh driver: method by kind, planar rotation, ruled and revolved rows, feature
// holes, the surface's node and element lists, and the pairing of triangles into quads.
#include "mesh/SurfaceMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/CurveMesh.h"
#include "mesh/FreeTriangulation.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MidNodes.h"
#include "shell/Tables.h"

// Turns one surface of the model into nodes and elements and stores both lists with the surface.
// MeshSurface takes the linear or the quadratic path; each prepares the curves, runs one method
// (planar, ruled or revolved) and then records what was added to the tables. A planar mesh turns
// the boundary into the XY plane, triangulates there and turns back, sharing PlaneRotation and
// Saved between those steps. Work arrays come from an arena whose top is noted first and put back
// at the end. Failures travel through both the return value and MeshErrorCode, so that code must
// be zero before a run.
int32_t SingleSurfaceMeshFlag = 1;
// Holds the turn into the plane until RotateSurfaceNodesBack transposes it in place; from then
// until the next ComputePlaneRotation it is the inverse.
float PlaneRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Zero when the surface already faces +z or has no usable normal; the nodes are then triangulated
// where they lie.
int32_t PlaneRotationNeeded = 0;

namespace {

// Feature kinds the driver tells apart.
constexpr uint16_t FeatureBlindHole = 13;
constexpr uint16_t FeatureThroughHole = 14;
constexpr uint16_t FeatureSurfaceExtrusion = 26;
constexpr uint16_t FeatureSurfaceRevolution = 27;
// A feature whose volume carries this flag leaves no hole when loops are collected for a solid.
constexpr int32_t VolumeFlagSkipped = 100;
// Sizes the stack arrays in PlanarWithLoops; CollectLoops clamps its room to the same number, so
// the two must change together.
constexpr int FeatureLoopLimit = 500;

// Coordinates of the nodes turned into the plane, kept to be put back exactly.
struct RotationSave {
    // -1 means nothing is saved, and the turn back then restores no old nodes.
    int32_t Offset = -1; // arena byte offset of the records (node, x, y, z)
    int32_t Count = 0;
};
// There is a single set of records, so turns cannot be nested, and the arena must not be lowered
// below them before the turn back.
RotationSave Saved;

// Checks the loop count as well as the index, so callers may walk Loops up to LoopCount without a
// bound test of their own.
int ValidSurface(int surface)
{
    return SurfaceTable && surface >= 0 && surface < SurfaceCount
        && SurfaceTable[surface].LoopCount >= 0
        && SurfaceTable[surface].LoopCount <= SurfaceLoopSlots;
}

int ValidLoop(int loop)
{
    return LoopTable && loop >= 0 && loop < LoopCount && LoopTable[loop].CurveCount >= 0
        && LoopTable[loop].CurveCount <= LoopCurveSlots;
}

int ValidNode(int node)
{
    return node >= 0 && node < NodeCount;
}

// Slot 0 of a surface's loops is its outer boundary and later slots are holes. Gives -1 when there
// is no such loop or it is out of range.
int OuterLoop(int surface)
{
    if (!ValidSurface(surface) || SurfaceTable[surface].LoopCount < 1)
        return -1;
    const int loop = SurfaceTable[surface].Loops[0];
    return ValidLoop(loop) ? loop : -1;
}

int OuterLoopHasArc(int surface)
{
    const int loop = OuterLoop(surface);
    if (loop < 0)
        return 0;
    const LoopRecord& l = LoopTable[loop];
    for (int k = 0; k < l.CurveCount; ++k) {
        const int c = l.Curves[k];
        if (c >= 0 && c < CurveCount && CurveTable[c].Type == CurveTypeArc)
            return 1;
    }
    return 0;
}

// Newell's normal of the outer loop's node ring, for rings whose sampled normal is degenerate.
int RingNormal(float* normal, int surface)
{
    // A failed call leaves a zero vector, which ComputePlaneRotation reads as "no turn".
    FltZero(normal, 3);
    const int loop = OuterLoop(surface);
    if (loop < 0)
        return 0;
    // The spare entries take the extra word that the ring writers put after their last node.
    std::vector<int> ring(std::size_t(LoopNodeCount(loop)) + 2);
    const int n = LoopNodes(ring.data(), loop);
    double s[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const NodeRecord& p = NodeTable[ring[std::size_t(k)]];
        const NodeRecord& q = NodeTable[ring[std::size_t((k + 1) % n)]];
        // Each edge adds its share of twice the projected area. The unit square (0,0), (1,0),
        // (1,1), (0,1) gives s = (0, 0, 2), so a counter-clockwise ring has its normal along +z.
        // Concave rings work too, because the shares carry signs.
        s[0] += (double(p.Y) - q.Y) * (double(p.Z) + q.Z);
        s[1] += (double(p.Z) - q.Z) * (double(p.X) + q.X);
        s[2] += (double(p.X) - q.X) * (double(p.Y) + q.Y);
    }
    const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // Written as a negated test so that a NaN length is refused together with a zero one.
    if (!(len > 1e-30))
        return 0;
    for (int d = 0; d < 3; ++d)
        normal[d] = float(s[d] / len);
    return 1;
}

// Tells whether a feature was placed on this surface or reaches it as its second picked surface.
// MeshSurfaceByKind then meshes the surface as planar with the features' loops as holes.
int FeatureNamesPlacedOrFurther(int surface)
{
    for (int f = 0; f < FeatureCount; ++f)
        if (FeatureTable[f].PickedSurface == surface
            || FeatureTable[f].SecondPickedSurface == surface)
            return 1;
    return 0;
}

// Tells whether a feature created this surface. The second surface number counts for through holes
// only, since other kinds do not use it that way here.
int FeatureOwnsSurface(int surface)
{
    for (int f = 0; f < FeatureCount; ++f) {
        const FeatureRecord& r = FeatureTable[f];
        if (r.FirstSurface == surface
            || (r.FirstSurfacePlusOne == surface && r.Kind == FeatureThroughHole))
            return 1;
    }
    return 0;
}

// Takes n words from the top of the arena, or gives null when they do not fit. Nothing frees them
// singly: the caller notes the top beforehand and sets it back.
int32_t* ArenaWords(int n)
{
    int32_t at = 0;
    if (!ReserveArenaWords(&at, n))
        return nullptr;
    return WorkArenaWords(at);
}

// Walks the feature table and writes the loops that features cut into the surface, returning how
// many were stored. A feature adds the outer loop of its first surface on the picked side, and a
// through hole also adds that of its second surface on the far side. One through hole can
// therefore give two loops if both sides are the same surface.
int CollectLoops(int* out, int room, int surface, bool forSolid)
{
    int n = 0;
    room = std::min(room, FeatureLoopLimit);
    auto add = [&](int loop) {
        if (n < room)
            out[n++] = loop;
        else
            DebugTrace("feature loops beyond the surface's loop slots are left out");
    };
    // Gives the raw loop number from slot 0; the callers below test it with ValidLoop before use.
    auto outerOf = [](int s) {
        return ValidSurface(s) && SurfaceTable[s].LoopCount > 0 ? SurfaceTable[s].Loops[0] : -1;
    };
    for (int f = 0; f < FeatureCount; ++f) {
        const FeatureRecord& r = FeatureTable[f];
        if (r.PickedSurface == surface) {
            bool skip;
            if (forSolid)
                skip = r.Volume < VolumeCount && VolumeTable[r.Volume].Flag == VolumeFlagSkipped;
            else
                skip = r.Kind == FeatureSurfaceExtrusion || r.Kind == FeatureSurfaceRevolution;
            const int loop = outerOf(r.FirstSurface);
            if (!skip && ValidLoop(loop)) {
                if (r.Kind == FeatureBlindHole || r.Kind == FeatureThroughHole) {
                    // A reversed copy uses up a slot of the loop table, so it is made only when
                    // there is room to store it. Otherwise add() just leaves the trace message.
                    if (n < room)
                        add(ReversedLoopCopy(loop));
                    else
                        add(loop);
                } else {
                    add(loop);
                }
            }
        }
        // The loop on the far side is taken as it stands, without a reversed copy.
        if (r.Kind == FeatureThroughHole && r.SecondPickedSurface == surface) {
            const int loop = outerOf(r.FirstSurfacePlusOne);
            if (ValidLoop(loop))
                add(loop);
        }
    }
    return n;
}

// Adds the feature loops to the surface as holes, meshes it as planar, and takes them away.
int PlanarWithLoops(int surface, int kind, bool forSolid)
{
    if (!ValidSurface(surface))
        return 0;
    SurfaceRecord& s = SurfaceTable[surface];
    const int16_t loopTableCount = LoopCount;
    const int32_t loopsBefore = s.LoopCount;
    int loops[FeatureLoopLimit];
    // Feature loops go into the free slots behind the surface's own, so the room is what those
    // leave over. With one loop of its own and two feature loops, slots 1 and 2 are filled and
    // LoopCount becomes 3.
    const int room = SurfaceLoopSlots - loopsBefore;
    const int n = forSolid ? CollectFeatureLoopsForSolid(loops, room, surface)
                           : CollectFeatureLoops(loops, room, surface);
    int32_t kept[FeatureLoopLimit];
    for (int k = 0; k < n; ++k) {
        kept[k] = s.Loops[loopsBefore + k];
        s.Loops[loopsBefore + k] = loops[k];
    }
    // Must run on every way out once the slots are overwritten; otherwise the surface would keep
    // holes that refer to loop slots already given back.
    auto putBack = [&]() {
        for (int k = 0; k < n; ++k)
            s.Loops[loopsBefore + k] = kept[k];
        s.LoopCount = loopsBefore;
        LoopCount = loopTableCount; // the reversed copies live only while the surface is meshed
    };
    s.LoopCount = loopsBefore + n;
    // The caller prepared the surface's curves before these loops were added, so the holes' own
    // curves need their nodes now, ahead of the triangulation.
    for (int k = 0; k < n; ++k)
        if (!MeshLoopCurves(loops[k])) {
            putBack();
            return 0;
        }
    const uint8_t kindByte = s.Kind;
    // The surface passes as a plane during the call, whatever its real kind, and gets its kind
    // back straight afterwards.
    s.Kind = SurfaceKindPlane;
    const int r = MeshPlanarSurface(surface, kind);
    s.Kind = kindByte;
    putBack();
    return r;
}

// Shared steps of the linear meshes: curves, the method, the surface's lists.
int LinearMesh(int surface, int kind, int (*method)(int, int))
{
    int32_t top = 0;
    GetArenaTop(&top);
    if (!MeshSurfaceCurves(surface)) {
        SetArenaTop(top);
        return 0;
    }
    // Counted after the curves are meshed, so curve nodes do not count as new ones; they enter the
    // surface's node list through its boundary instead.
    const int firstNode = NodeCount, firstElement = ElementCount;
    const int r = method(surface, kind);
    // Both recorders return without writing when MeshErrorCode is set, so a method that failed
    // with an error leaves the surface's old lists alone.
    RecordSurfaceElements(firstElement, surface);
    RecordSurfaceNodes(firstNode, surface);
    SetArenaTop(top);
    return r && MeshErrorCode == 0;
}

int QuadraticMesh(int surface, int kind, int (*method)(int, int))
{
    if (MeshErrorCode != 0)
        return 0;
    int32_t top = 0;
    GetArenaTop(&top);
    auto stop = [&]() {
        SetArenaTop(top);
        return 0;
    };
    // The order matters: each step runs only if the one before it succeeded, and the curve lists
    // are not yet cut, so stopping here needs no restore.
    if (!GenerateSurfaceMidNodes(surface) || !AllocateMidNodeEdgeTable(surface)
        || !RegisterCurveMidNodes(surface))
        return stop();
    // The method must see corner nodes only, because it makes linear elements; the mid-edge nodes
    // come in afterwards. A failure may have cut some of the lists, so they are restored before
    // leaving.
    if (!ReduceCurvesToCorners(surface)) {
        RestoreCurveNodeLists(surface);
        return stop();
    }
    const int firstElement = ElementCount, firstNode = NodeCount;
    const int r = method(surface, kind);
    // Comes before the conversion, which is told only the surface and not the range of new
    // elements.
    RecordSurfaceElements(firstElement, surface);
    if (r && MeshErrorCode == 0)
        ConvertElementsToQuadratic(surface);
    // The curves get their full lists back whatever happened, so they stay usable.
    RestoreCurveNodeLists(surface);
    // firstNode dates from before the method ran, so nodes added by the method and by the
    // conversion both count as new.
    RecordSurfaceNodes(firstNode, surface);
    SetArenaTop(top);
    return r && MeshErrorCode == 0;
}

// Twice the signed area of the triangle x, u, v: positive when they run counter-clockwise. With x
// = (0,0), u = (1,0), v = (0,1) it gives 1. The differences are taken in double to keep the sign
// reliable for close points.
inline float Cross2(const float* u, const float* v, const float* x)
{
    return float((double(u[0]) - x[0]) * (double(v[1]) - x[1])
                 - (double(u[1]) - x[1]) * (double(v[0]) - x[0]));
}

// Reads X and Y of the first three nodes only, so it fits triangles lying in the XY plane.
void Centroid2(float* c, const ElementRecord& r)
{
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
        x += NodeTable[r.Nodes[k]].X;
        y += NodeTable[r.Nodes[k]].Y;
    }
    c[0] = float(x / 3.0);
    c[1] = float(y / 3.0);
}

} // namespace

// Forgets saved coordinates without putting them back, so it must not be called between a turn and
// its turn back.
int ResetSurfaceMeshState()
{
    SingleSurfaceMeshFlag = 1;
    Mat4Identity(PlaneRotation);
    PlaneRotationNeeded = 0;
    Saved = RotationSave{};
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

int MeshSurface(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    // -1 lets the caller tell "already meshed" from 0, a failure.
    if (SurfaceTable[surface].Status & SurfaceStatusMeshedBit)
        return -1;
    // A surface handled by its base surface is finished here; the status bit below is not set on
    // this way out.
    if (MeshOnBaseSurface(surface, kind))
        return 1;
    int r;
    if (IsQuadraticKind(kind)) {
        if (MeshErrorCode != 0)
            return 0;
        // The method makes linear elements first, so the quadratic kind is halved to get the
        // linear kind it is given.
        r = MeshSurfaceQuadratic(surface, kind / 2);
    } else {
        r = MeshSurfaceLinear(surface, kind);
    }
    if (!r)
        return 0;
    // Set on success only, so a failed surface can be meshed again.
    SurfaceTable[surface].Status |= SurfaceStatusMeshedBit;
    return 1;
}

// Meshes a surface as a flat base face. Unlike MeshSurface it answers 0 for a surface already
// meshed and does not set the meshed bit itself.
int MeshSurfaceOther(int surface, int kind)
{
    if (!ValidSurface(surface) || (SurfaceTable[surface].Status & SurfaceStatusMeshedBit))
        return 0;
    const int r = IsQuadraticKind(kind) ? MeshBaseFaceQuadratic(surface, kind / 2)
                                        : MeshBaseFaceLinear(surface, kind);
    return r && MeshErrorCode == 0;
}

int MeshSurfaceLinear(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    return LinearMesh(surface, kind, MeshSurfaceByKind);
}

int MeshBaseFaceLinear(int surface, int kind)
{
    if (!ValidSurface(surface) || (SurfaceTable[surface].Status & SurfaceStatusMeshedBit))
        return 0;
    return LinearMesh(surface, kind, MeshPlanarWithSolidFeatureLoops);
}

int MeshSurfaceQuadratic(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    return QuadraticMesh(surface, kind, MeshSurfaceByKind);
}

int MeshBaseFaceQuadratic(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    return QuadraticMesh(surface, kind, MeshPlanarWithFeatureLoops);
}

int MeshSurfaceByKind(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    // The sizes follow MeshLength, so they are refreshed for each surface before a method reads
    // them.
    SetTriangulationSizes();
    SurfaceRecord& s = SurfaceTable[surface];
    int r;
    // The tests run in order and the first match decides. For a single surface, an outline without
    // arcs, or any plane, goes to the planar mesher; an outline with an arc on another kind falls
    // through to the feature and geometry tests.
    if (SingleSurfaceMeshFlag == 1 && (!OuterLoopHasArc(surface) || s.Kind == SurfaceKindPlane)) {
        r = MeshPlanarWithFeatureLoops(surface, kind);
    } else if (FeatureNamesPlacedOrFurther(surface)) {
        r = MeshPlanarWithFeatureLoops(surface, kind);
    } else if (FeatureOwnsSurface(surface)) {
        // The wall of a feature: meshed with nothing of its own.
        s.Status |= SurfaceStatusMeshedBit;
        s.NodeCount = 0;
        s.ElementCount = 0;
        r = 1;
    } else {
        r = MeshSurfaceByGeometry(surface, kind);
    }
    return r && MeshErrorCode == 0;
}

int MeshSurfaceByGeometry(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    SurfaceRecord& s = SurfaceTable[surface];
    switch (s.Kind) {
    case SurfaceKindPlane:
        return MeshPlanarSurface(surface, kind);
    case SurfaceKindExtrusionSide:
        return MeshRuledSurface(surface, kind);
    case SurfaceKindRevolutionSide:
        return MeshRevolvedSurface(surface, kind);
    case SurfaceKindExtrusionEnd:
    case SurfaceKindRevolutionEnd: {
        const uint8_t kindByte = s.Kind;
        // End faces are flat, so they borrow the plane kind for the call and get their own back
        // after it.
        s.Kind = SurfaceKindPlane;
        const int r = MeshPlanarSurface(surface, kind);
        s.Kind = kindByte;
        return r;
    }
    default:
        // Counts as success with no elements made, so one such surface does not stop a run.
        return 1; // kinds this driver does not mesh
    }
}

// ---------------------------------------------------------------------------------------------
// Planar surfaces
// ---------------------------------------------------------------------------------------------

int ComputePlaneRotation(int surface)
{
    float n[3] = {0, 0, 0};
    SurfaceNormal(surface, n);
    float len = 0.0f;
    FltLength(&len, n, 3);
    // A usable sampled normal has length about 1. A short or non-finite one is replaced by the
    // ring normal, which is either of unit length or zero.
    if (!(len > 0.5f) || !std::isfinite(len))
        RingNormal(n, surface);
    Mat4Identity(PlaneRotation);
    PlaneRotationNeeded = 0;
    FltLength(&len, n, 3);
    // No turn when the normal is still zero or lies within about 2.6 degrees of +z (cosine 0.999).
    // A normal along -z is turned, so the triangulator sees the surface from its front.
    if (!(len > 0.5f) || n[2] > 0.999f)
        return 1;
    Mat4FromAxis(PlaneRotation, n);
    PlaneRotationNeeded = 1;
    return 1;
}

int RotateSurfaceNodes(int surface)
{
    // Cleared first, so an early return cannot leave records of an earlier surface to be put back.
    Saved = RotationSave{};
    if (!ValidSurface(surface))
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    // Every node that is turned: the key points' nodes of the model and every node of the
    // surface's curves (ends included, so a curve whose ends were replaced by a merge, or a
    // closed curve without key points, turns whole). Each is turned once.
    int64_t room = KeyPointCount;
    // First pass: an upper bound of the list's length, counting shared nodes as often as they
    // occur.
    for (int k = 0; k < s.LoopCount; ++k) {
        const int loop = s.Loops[k];
        if (!ValidLoop(loop))
            continue;
        for (int c = 0; c < LoopTable[loop].CurveCount; ++c) {
            int n = 0;
            CurveNodeList(LoopTable[loop].Curves[c], &n);
            room += n;
        }
    }
    // Each node's record takes 16 bytes, so this bound keeps the later byte sizes within 32 bits.
    if (room > INT32_MAX / 16) {
        MeshErrorCode = MeshErrorArenaEnd;
        return 0;
    }
    int32_t* nodes = ArenaWords(int32_t(room) + 1);
    if (!nodes)
        return 0;
    int count = 0;
    for (int k = 0; k < KeyPointCount; ++k)
        if (ValidNode(KeyPointTable[k].NodeLink))
            nodes[count++] = KeyPointTable[k].NodeLink;
    for (int k = 0; k < s.LoopCount; ++k) {
        const int loop = s.Loops[k];
        if (!ValidLoop(loop))
            continue;
        for (int c = 0; c < LoopTable[loop].CurveCount; ++c) {
            int n = 0;
            const int32_t* list = CurveNodeList(LoopTable[loop].Curves[c], &n);
            for (int i = 0; i < n; ++i)
                if (ValidNode(list[i]))
                    nodes[count++] = list[i];
        }
    }
    // A corner node is listed by both its curves and perhaps by a key point. Without this it would
    // be turned twice, and the second record would save coordinates already turned.
    std::sort(nodes, nodes + count);
    count = int(std::unique(nodes, nodes + count) - nodes);
    int32_t at = 0;
    // The last step that can fail comes before the first node is changed, so a return of 0 leaves
    // the coordinates as they were.
    if (!ReserveArenaWords(&at, 4 * count))
        return 0;
    int32_t* rec = WorkArenaWords(at);
    for (int i = 0; i < count; ++i) {
        NodeRecord& p = NodeTable[nodes[i]];
        rec[4 * i] = nodes[i];
        // The three coordinates are copied bit for bit into words 1 to 3 of the record; this
        // relies on NodeRecord being exactly three 4-byte values.
        std::memcpy(&rec[4 * i + 1], &p, sizeof p);
        float out[3];
        Mat4TransformPoint(out, &p.X, PlaneRotation);
        p.X = out[0];
        p.Y = out[1];
        p.Z = out[2];
    }
    Saved = {at, count};
    return 1;
}

int RotateSurfaceNodesBack(int, int firstNewNode)
{
    // The transpose of a pure rotation is its inverse. It is made in place, so this may run just
    // once for each ComputePlaneRotation.
    Mat4Transpose(PlaneRotation);
    if (Saved.Offset >= 0) {
        const int32_t* rec = WorkArenaWords(Saved.Offset);
        // Old nodes get their saved bits rather than an inverse turn, so nodes shared with
        // neighbouring surfaces do not drift by rounding.
        for (int i = 0; i < Saved.Count; ++i)
            std::memcpy(&NodeTable[rec[4 * i]], &rec[4 * i + 1], sizeof(NodeRecord));
    }
    Saved = RotationSave{};
    // New nodes have no saved position and are turned back by calculation.
    for (int i = std::max(firstNewNode, 0); i < NodeCount; ++i) {
        float out[3];
        Mat4TransformPoint(out, &NodeTable[i].X, PlaneRotation);
        NodeTable[i].X = out[0];
        NodeTable[i].Y = out[1];
        NodeTable[i].Z = out[2];
    }
    return 1;
}

int MeshPlanarSurface(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    int32_t top = 0;
    GetArenaTop(&top);
    ComputePlaneRotation(surface);
    if (PlaneRotationNeeded && !RotateSurfaceNodes(surface)) {
        SetArenaTop(top);
        return 0;
    }
    const int firstNew = NodeCount;
    const int r = TriangulatePlane(surface, kind);
    // Runs even when the triangulation failed, or the model's key point and curve nodes would stay
    // in the turned plane. It must come before the arena top is reset, since the records lie above
    // it.
    if (PlaneRotationNeeded)
        RotateSurfaceNodesBack(surface, firstNew);
    SetArenaTop(top);
    return r;
}

int MeshPlanarWithFeatureLoops(int surface, int kind)
{
    return PlanarWithLoops(surface, kind, false);
}

int MeshPlanarWithSolidFeatureLoops(int surface, int kind)
{
    return PlanarWithLoops(surface, kind, true);
}

int CollectFeatureLoops(int* out, int room, int surface)
{
    return CollectLoops(out, room, surface, false);
}

int CollectFeatureLoopsForSolid(int* out, int room, int surface)
{
    return CollectLoops(out, room, surface, true);
}

int ReversedLoopCopy(int loop)
{
    if (!ValidLoop(loop) || LoopCount >= LoopCapacity)
        return loop; // the triangulator reads a hole either way round
    const LoopRecord& l = LoopTable[loop];
    LoopRecord copy = l;
    // The first curve stays first and the rest run backwards: curves 5, 6, 7, 8 become 5, 8, 7, 6.
    for (int k = 1; k < l.CurveCount; ++k)
        copy.Curves[k] = l.Curves[l.CurveCount - k];
    copy.Direction = uint8_t(1 - l.Direction);
    // The copy goes at the end of the table, so PlanarWithLoops can drop it by setting LoopCount
    // back.
    const int slot = LoopCount++;
    LoopTable[slot] = copy;
    return slot;
}

// ---------------------------------------------------------------------------------------------
// Ruled and revolved surfaces
// ---------------------------------------------------------------------------------------------

int GatherSurfaceSides(SurfaceSides* out, int surface)
{
    *out = SurfaceSides{};
    // Arranges the four sides so that rows can be laid from C to D. A starts where C starts, D
    // starts at A's end, and B runs from C's end to D's end, so B[k] faces A[k]. With corners 1,
    // 2, 3, 4 in ring order: A 1-2, B 4-3, C 1-4, D 2-3.
    const int loop = OuterLoop(surface);
    if (loop < 0 || LoopTable[loop].CurveCount != 4)
        return 0;
    const int32_t* c = LoopTable[loop].Curves;
    int p = 0;
    // Puts the surface's source curve in the place of A; if no side matches, the loop's first
    // curve serves. For curves 4, 7, 9, 2 with source 9: A is 9, C is 2, B is 4 and D is 7.
    for (int k = 0; k < 4; ++k)
        if (c[k] == SurfaceTable[surface].Source)
            p = k;
    const int ca = c[p], cc = c[(p + 1) % 4], cb = c[(p + 2) % 4], cd = c[(p + 3) % 4];
    int nA = 0, nB = 0, nC = 0, nD = 0;
    const int32_t* la = CurveNodeList(ca, &nA);
    const int32_t* lb = CurveNodeList(cb, &nB);
    const int32_t* lc = CurveNodeList(cc, &nC);
    const int32_t* ld = CurveNodeList(cd, &nD);
    if (!la || !lb || !lc || !ld)
        return 0;
    // The sides are copied because some get reversed, and the curves' own lists must keep their
    // order.
    int32_t* A = ArenaWords(nA);
    int32_t* B = ArenaWords(nB);
    int32_t* C = ArenaWords(nC);
    int32_t* D = ArenaWords(nD);
    if (!A || !B || !C || !D)
        return 0;
    // A's direction is settled first, from how it joins C, because C and D are then aligned to A's
    // two ends and B to C's end.
    const int join = CurveJoinKind(ca, cc);
    if (join == 1 || join == 2)
        IntCopy(A, la, nA);
    else
        IntCopyReversed(A, la, nA);
    if (lc[0] == A[0])
        IntCopy(C, lc, nC);
    else
        IntCopyReversed(C, lc, nC);
    if (ld[0] == A[nA - 1])
        IntCopy(D, ld, nD);
    else
        IntCopyReversed(D, ld, nD);
    if (lb[0] == C[nC - 1])
        IntCopy(B, lb, nB);
    else
        IntCopyReversed(B, lb, nB);
    *out = {A, B, C, D, nA, nB, nC, nD};
    return 1;
}

int MeshRuledSurface(int surface, int kind)
{
    int32_t top = 0;
    GetArenaTop(&top);
    SurfaceSides sd{};
    int r = 0;
    if (GatherSurfaceSides(&sd, surface)) {
        // Rows join A[k] to B[k], and each has as many nodes as C and D, so both pairs of opposite
        // sides must agree in count.
        if (sd.nA == sd.nB && sd.nC == sd.nD && sd.nA >= 2 && sd.nC >= 2)
            r = MeshRuledRows(sd.nC, sd.C, sd.D, sd.nA, sd.A, sd.B, kind);
        else
            DebugTrace("ruled surface: opposite sides differ in node count");
    }
    SetArenaTop(top);
    return r;
}

int MeshRuledRows(int nC, const int32_t* C, const int32_t* D, int nA, const int32_t* A,
                  const int32_t* B, int kind)
{
    if (nC < 2 || nA < 2)
        return 1;
    // Two row buffers just above the top (the top stays).
    const int64_t at = RoundUpToMultiple(WorkArena.Top, 4);
    // Two rows of nC four-byte words need 8 * nC bytes.
    if (at + 8 * int64_t(nC) >= WorkArena.Size) {
        MeshErrorCode = MeshErrorRuledRows;
        return 0;
    }
    // This space is used without being reserved, so nothing called in the loop below may take
    // arena room while the rows are in use.
    int32_t* rows[2] = {WorkArenaWords(int32_t(at)), WorkArenaWords(int32_t(at + 4 * int64_t(nC)))};
    const int32_t* previous = C;
    // C and D are themselves the first and last rows. With nA = 4 two inner rows are made and
    // three strips are meshed.
    for (int k = 1; k <= nA - 2; ++k) {
        // The two buffers alternate, so the previous row stays intact while the new one is filled.
        int32_t* row = rows[k & 1];
        row[0] = A[k];
        row[nC - 1] = B[k];
        const float* pa = &NodeTable[A[k]].X;
        const float* pb = &NodeTable[B[k]].X;
        float step[3];
        FltSub(step, pb, pa, 3);
        // Nodes are spaced evenly on the straight line from A[k] to B[k]: ends at x = 0 and x = 3
        // with nC = 4 give a step of 1 and new nodes at 1 and 2.
        FltScale(step, 1.0 / double(nC - 1), 3);
        for (int j = 1; j <= nC - 2; ++j) {
            float point[3];
            FltAddScaled(point, &NodeTable[A[k]].X, step, double(j), 3);
            row[j] = AddNode(point);
            if (MeshErrorCode != 0)
                return 0;
        }
        MeshStrip(nC, previous, row, kind);
        if (MeshErrorCode != 0)
            return 0;
        previous = row;
    }
    MeshStrip(nC, previous, D, kind);
    return MeshErrorCode == 0;
}

int MeshRevolvedSurface(int surface, int kind)
{
    if (!ValidSurface(surface))
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    // Nothing is meshed when the source curve is a full circle, and this counts as success.
    if (s.Source >= 0 && s.Source < CurveCount && CurveTable[s.Source].Type == CurveTypeCircle)
        return 1;
    if (!SolidTable || s.OwnerSolid < 0 || s.OwnerSolid >= SolidCount)
        return 0;
    const SolidRecord& solid = SolidTable[s.OwnerSolid];
    int32_t top = 0;
    GetArenaTop(&top);
    SurfaceSides sd{};
    int r = 0;
    if (GatherSurfaceSides(&sd, surface)) {
        // Only the two generating sides must match. C and D may differ in count, since each row's
        // length follows its radius and MeshGrid joins rows of unequal length.
        if (sd.nA == sd.nB && sd.nA >= 2 && sd.nC >= 1 && sd.nD >= 1)
            r = MeshRevolvedRows(sd.nC, sd.C, sd.nD, sd.D, sd.nA, sd.A, sd.B, solid.Value,
                                 solid.Point, solid.Vector, kind);
        else
            DebugTrace("revolved surface: generating sides differ in node count");
    }
    SetArenaTop(top);
    return r;
}

int MeshRevolvedRows(int nC, const int32_t* C, int nD, const int32_t* D, int nA, const int32_t* A,
                     const int32_t* B, double angle, const float* axisFirst,
                     const float* axisSecond, int kind)
{
    float axis[3];
    FltSub(axis, axisFirst, axisSecond, 3);
    // Two equal axis points give no direction, so no row can be turned.
    if (!FltNormalize(axis, 3))
        return 0;
    int32_t top = 0;
    GetArenaTop(&top);
    int capacity = std::max(std::max(nC, nD), 2) + 2;
    int32_t* rows[2] = {ArenaWords(capacity), ArenaWords(capacity)};
    if (!rows[0] || !rows[1]) {
        SetArenaTop(top);
        return 0;
    }
    const int32_t* previous = C;
    int previousCount = nC;
    int r = 1;
    for (int k = 1; k <= nA - 2 && r; ++k) {
        const float* p = &NodeTable[A[k]].X;
        float rel[3], foot[3], dot = 0.0f;
        FltSub(rel, p, axisSecond, 3);
        FltDot(&dot, rel, axis, 3);
        // The foot is the point of the axis nearest to p. With the z axis through the origin and p
        // = (3, 4, 5), the foot is (0, 0, 5) and the radius is 5.
        FltAddScaled(foot, axisSecond, axis, dot, 3);
        float radius = 0.0f;
        FltDistance(&radius, p, foot, 3);
        // The arc's points go to the free end of the node table; the bounded subdivision
        // keeps them inside the capacity.
        const int base = NodeCount;
        // The points lie beyond NodeCount until it is raised below, so the table does not count
        // them as nodes if this row is abandoned.
        float* out = &NodeTable[base].X;
        const int count = SubdivideArcBounded(out, radius, foot, axis, p, angle, MeshLength,
                                              NodeCount, MaxNodes);
        if (count < 1) {
            MeshErrorCode = MeshErrorCapacity;
            r = 0;
            break;
        }
        // A single point means no arc was divided. The row then has one node if both sides meet
        // there, otherwise the two end nodes.
        const int length = count >= 2 ? count : (A[k] == B[k] ? 1 : 2);
        // The old buffers are left in place, because the previous row may still be in one of them;
        // all go together when the top is reset.
        if (length > capacity) {
            capacity = 2 * length;
            int32_t* grown[2] = {ArenaWords(capacity), ArenaWords(capacity)};
            if (!grown[0] || !grown[1]) {
                r = 0;
                break;
            }
            rows[0] = grown[0];
            rows[1] = grown[1];
        }
        // Takes the buffer that does not hold the previous row, which MeshGrid still needs. Plain
        // alternation is not enough once the buffers have been replaced.
        int32_t* row = rows[k & 1] == previous ? rows[(k + 1) & 1] : rows[k & 1];
        row[0] = A[k];
        row[length - 1] = B[k];
        // The first and last arc points repeat A[k] and B[k], which already exist, so only the
        // interior points become nodes.
        if (count > 2) {
            // The last interior point moves into the first free slot (over the dropped start),
            // so the new nodes are contiguous.
            NodeTable[base] = NodeTable[base + count - 2];
            // With base 100 and count 5, the interior points are 101, 102 and 103. Point 103 moves
            // to 100, the row reads A[k], 101, 102, 100, B[k], and NodeCount becomes 103.
            for (int i = 1; i <= count - 3; ++i)
                row[i] = base + i;
            row[count - 2] = base;
            NodeCount = base + count - 2;
        }
        if (!MeshGrid(previousCount, previous, length, row, kind) || MeshErrorCode != 0) {
            r = 0;
            break;
        }
        previous = row;
        previousCount = length;
    }
    if (r && MeshErrorCode == 0)
        r = MeshGrid(previousCount, previous, nD, D, kind) && MeshErrorCode == 0;
    SetArenaTop(top);
    return r && MeshErrorCode == 0;
}

// ---------------------------------------------------------------------------------------------
// The surface's lists
// ---------------------------------------------------------------------------------------------

int RecordSurfaceElements(int firstElement, int surface)
{
    if (MeshErrorCode != 0 || !ValidSurface(surface))
        return 0;
    SurfaceRecord& s = SurfaceTable[surface];
    const int count = ElementCount - firstElement;
    if (count < 0 || firstElement < 0)
        return 0;
    const int64_t start = RoundUpToMultiple(ListPool.Used, 4);
    // One flag byte per element, rounded up to whole words with at least one to spare: 5 elements
    // give 8 bytes, 8 elements give 12.
    const int64_t flagBytes = int64_t(count / 4) * 4 + 4;
    const int64_t end = start + 4 * int64_t(count) + flagBytes;
    // Tested before anything is written, so a failure leaves the pool and the surface's record
    // unchanged.
    if (end >= ListPool.End) {
        MeshErrorCode = MeshErrorSurfaceListOverrun;
        return 0;
    }
    int32_t* list = ListPoolWords(int32_t(start));
    for (int i = 0; i < count; ++i)
        list[i] = firstElement + i;
    std::memset(ListPoolAt(int32_t(start + 4 * int64_t(count))), 0, std::size_t(flagBytes));
    s.ElementList = int32_t(start);
    s.ElementCount = count;
    // This field holds the pool offset of the zeroed flag bytes, right behind the element list.
    s.MeshSetting2 = int32_t(start + 4 * int64_t(count));
    ListPool.Used = int32_t(end);
    for (int i = 0; i < count; ++i)
        ElementCentroid(firstElement + i);
    return 1;
}

int RecordSurfaceNodes(int firstNode, int surface)
{
    if (MeshErrorCode != 0 || !ValidSurface(surface))
        return 0;
    SurfaceRecord& s = SurfaceTable[surface];
    const int64_t start = RoundUpToMultiple(ListPool.Used, 4);
    if (start >= ListPool.End) {
        MeshErrorCode = MeshErrorSurfaceNodeRoom;
        return 0;
    }
    const int fresh = NodeCount - firstNode;
    if (fresh < 0 || firstNode < 0)
        return 0;
    const int boundary = SurfaceBoundaryNodeCount(surface);
    // Tested before anything is written: the rings write one word past their count.
    if (start + 4 * (int64_t(boundary) + fresh + 1) >= ListPool.End) {
        MeshErrorCode = MeshErrorSurfaceListOverrun;
        return 0;
    }
    int32_t* list = ListPoolWords(int32_t(start));
    const int written = SurfaceBoundaryNodes(list, surface);
    // Boundary nodes come first, then the new ones, which are consecutive numbers. With 12
    // boundary and 5 new nodes the new ones fill places 12 to 16.
    for (int i = 0; i < fresh; ++i)
        list[written + i] = firstNode + i;
    s.NodeList = int32_t(start);
    s.NodeCount = written + fresh;
    // Only the words in use are claimed; the spare word allowed for above is free for the next
    // list.
    ListPool.Used = int32_t(start + 4 * int64_t(written + fresh));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Services of the planar triangulator
// ---------------------------------------------------------------------------------------------

int SetTriangulationSizes()
{
    const float h = MeshLength;
    Triangulation.RowSpacing = h;
    Triangulation.ColumnSpacing = h;
    Triangulation.ElementSize = h;
    // An area, to be compared with squared lengths: h = 2 gives 18, the square of about 2.12 h.
    Triangulation.DiagonalLimit = 4.5f * h * h;
    QuadDiagonalLimit = 4.5f * h * h;
    Triangulation.SizeTolerance = 0.01f * h;
    return 1;
}

// Takes one boundary node's Z as the height of the whole surface, which holds once the surface
// lies parallel to the XY plane. When no node is found the result is 0 and the height is set to 0.
int SurfacePlaneHeight(float* out, int surface)
{
    *out = 0.0f;
    const int loop = OuterLoop(surface);
    if (loop < 0 || LoopTable[loop].CurveCount < 1)
        return 0;
    const int c = LoopTable[loop].Curves[0];
    if (c < 0 || c >= CurveCount)
        return 0;
    const CurveRecord& r = CurveTable[c];
    int kp = -1;
    if (r.Type == CurveTypeArc)
        kp = r.ArcFirstEnd;
    else if (r.Type == CurveTypeLine)
        kp = r.FirstKeyPoint;
    if (kp >= 0 && kp < KeyPointCount && ValidNode(KeyPointTable[kp].NodeLink)) {
        *out = NodeTable[KeyPointTable[kp].NodeLink].Z;
        return 1;
    }
    // A closed curve has no key point: its first node stands for it.
    int n = 0;
    const int32_t* list = CurveNodeList(c, &n);
    if (n > 0 && ValidNode(list[0])) {
        *out = NodeTable[list[0]].Z;
        return 1;
    }
    return 0;
}

// Joins each new triangle with its best later neighbour into a quad, in table order. The consumed
// triangle's place is filled by the last element, so the table stays without gaps and the element
// count drops by one for each pair.
int PairTrianglesIntoQuads()
{
    const int first = Triangulation.FirstNewElement;
    if (first < 0 || first >= ElementCount)
        return 1;
    const int count = ElementCount - first;
    int32_t top = 0;
    GetArenaTop(&top);
    // Triangles around each node, so the neighbours of a triangle are found at once. Entries
    // follow an element when it moves; a consumed element's entries die.
    int32_t* head = ArenaWords(NodeCount);
    int32_t* entryElement = ArenaWords(3 * count);
    int32_t* entryNext = ArenaWords(3 * count);
    // Tells where an element's three entries start. It begins as 3 * i and changes when another
    // element moves into the place.
    int32_t* base = ArenaWords(count);
    if (!head || !entryElement || !entryNext || !base) {
        SetArenaTop(top);
        return 0;
    }
    std::fill(head, head + NodeCount, -1);
    for (int i = 0; i < count; ++i) {
        const ElementRecord& r = ElementTable[first + i];
        base[i] = 3 * i;
        for (int k = 0; k < 3; ++k) {
            const int entry = 3 * i + k;
            const int node = r.Nodes[k];
            // Elements that are not triangles get dead entries, so they are not offered as
            // partners.
            entryElement[entry] = r.NodeCount == 3 ? first + i : -1;
            entryNext[entry] = -1;
            if (r.NodeCount == 3 && ValidNode(node)) {
                entryNext[entry] = head[node];
                head[node] = entry;
            }
        }
    }
    const float h = MeshLength;
    for (int e = first; e < ElementCount; ++e) {
        ElementRecord& r = ElementTable[e];
        if (r.NodeCount != 3)
            continue;
        float ce[2];
        Centroid2(ce, r);
        int bestF = -1, bestP = -1, bestA = -1, bestB = -1, bestQ = -1;
        float bestD = 0.0f;
        for (int k = 0; k < 3; ++k) {
            if (!ValidNode(r.Nodes[k]))
                continue;
            for (int entry = head[r.Nodes[k]]; entry >= 0; entry = entryNext[entry]) {
                const int f = entryElement[entry];
                // Earlier triangles have had their turn, so each pair is looked at from its lower
                // number. Dead entries, being -1, are dropped here as well.
                if (f <= e || ElementTable[f].NodeCount != 3)
                    continue;
                const ElementRecord& g = ElementTable[f];
                float cf[2];
                Centroid2(cf, g);
                // A cheap filter before the exact tests: the centroids must lie less than one mesh
                // length apart in both X and Y.
                if (!(std::fabs(cf[0] - ce[0]) < h && std::fabs(cf[1] - ce[1]) < h))
                    continue;
                int shared = 0, pAt = -1;
                for (int i = 0; i < 3; ++i) {
                    const bool in = g.Nodes[0] == r.Nodes[i] || g.Nodes[1] == r.Nodes[i]
                        || g.Nodes[2] == r.Nodes[i];
                    shared += in;
                    if (!in)
                        pAt = i;
                }
                // Exactly two common nodes mean a common edge; p is then the corner of this
                // triangle off that edge and q the corner of the neighbour off it.
                if (shared != 2 || pAt < 0)
                    continue;
                int q = -1;
                for (int i = 0; i < 3; ++i)
                    if (g.Nodes[i] != r.Nodes[0] && g.Nodes[i] != r.Nodes[1]
                        && g.Nodes[i] != r.Nodes[2])
                        q = g.Nodes[i];
                const int p = r.Nodes[pAt], a = r.Nodes[(pAt + 1) % 3], b = r.Nodes[(pAt + 2) % 3];
                // The diagonals p-q and a-b must cross, tested on points drawn in from the ends.
                const float* xa = &NodeTable[a].X;
                const float* xb = &NodeTable[b].X;
                const float* xp = &NodeTable[p].X;
                const float* xq = &NodeTable[q].X;
                float P[2], Q[2], R[2], S[2];
                FltLinComb(P, xa, xb, 0.13, 0.87, 2);
                FltLinComb(Q, xa, xb, 0.87, 0.13, 2);
                FltLinComb(R, xp, xq, 0.13, 0.87, 2);
                FltLinComb(S, xp, xq, 0.87, 0.13, 2);
                const bool c1 = Cross2(xp, xq, P) > 0.0f, c2 = Cross2(xp, xq, Q) > 0.0f;
                const bool c3 = Cross2(P, Q, R) > 0.0f, c4 = Cross2(P, Q, S) > 0.0f;
                // P and Q must lie on opposite sides of p-q, and R and S on opposite sides of P-Q.
                // As these points are drawn in by 13 percent, a four-sided figure that is concave
                // or nearly flat at a corner is refused.
                if (c1 == c2 || c3 == c4)
                    continue;
                const float dx = xq[0] - xp[0], dy = xq[1] - xp[1];
                const float d = dx * dx + dy * dy;
                // The shortest new diagonal p-q wins, and a tie goes to the lower element number,
                // so the result does not depend on the order of the lists. A neighbour met through
                // both shared nodes changes nothing the second time.
                if (bestF < 0 || d < bestD || (d == bestD && f < bestF)) {
                    bestF = f;
                    bestD = d;
                    bestP = p;
                    bestA = a;
                    bestB = b;
                    bestQ = q;
                }
            }
        }
        if (bestF < 0)
            continue;
        // The former common edge a-b becomes a diagonal. Triangles 1, 2, 3 and 2, 4, 3 give p = 1,
        // a = 2, b = 3, q = 4 and the quad 1, 2, 4, 3, in the direction of the first triangle.
        r.Nodes[0] = bestP;
        r.Nodes[1] = bestA;
        r.Nodes[2] = bestQ;
        r.Nodes[3] = bestB;
        r.NodeCount = 4;
        for (int k = 0; k < 3; ++k)
            entryElement[base[bestF - first] + k] = -1;
        const int last = ElementCount - 1;
        if (bestF != last) {
            // The partner always comes after e, so the current element is not moved, and the one
            // moved in is still reached by the loop.
            ElementTable[bestF] = ElementTable[last];
            base[bestF - first] = base[last - first];
            for (int k = 0; k < 3; ++k)
                if (entryElement[base[bestF - first] + k] >= 0)
                    entryElement[base[bestF - first] + k] = bestF;
        }
        --ElementCount;
        TriangulationProgressStep();
    }
    SetArenaTop(top);
    return 1;
}
