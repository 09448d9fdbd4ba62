// The replay of the 3D fillet (type 20): two lines of the model that meet at a vertex are
// trimmed at the tangent points of an arc of the given radius, and the arc goes into the
// boundary of the surface that holds both lines. The arc itself is made by the sketch's fillet
// primitive in the pixels of a view that looks along the plane of the two lines. See
// Features.h.
#include "geometry/Features.h"

#include <cmath>
#include <cstdio>

#include "geometry/GeometryCommands.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/Sketch.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

namespace {

// Rebuilds a 3D fillet when the history of the model is replayed. ReplayFillet3D sets the model
// aside as a snapshot, reads two line numbers, a radius and a flag from the section's key points,
// and reuses the live tables as a workbench for that one corner. BuildFilletArc turns the corner
// into four key points and an arc, which are appended to the snapshot before the model comes back.
// The arc must enter the surface boundary before the lines are trimmed, because the search for its
// place still relies on the shared vertex.
GeometryCommandServiceTable& Svc() { return GeometryCommandServices; }

void Print(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    Svc().PrintMessage(text);
}

// Curve numbers travel as float coordinates of a key point. With count 12, 11.0 gives 11, while
// 12.0, a negative value or NaN gives -1.
int CurveCode(float value, int count)
{
    // The range is tested before the cast, because converting a float that does not fit an int is
    // undefined behaviour.
    if (!std::isfinite(value) || value < 0.0f || value >= static_cast<float>(count))
        return -1;
    return static_cast<int>(value);
}

// Calls f(loop record) for every boundary of surface `surface` of a table set.
template <class F>
void ForEachBoundary(const SurfaceRecord& surface, LoopRecord* loops, int loopCount, F f)
{
    // A stored count above the slot array is cut to the slots; a negative one makes the loop body
    // run zero times.
    const int n = surface.LoopCount < SurfaceLoopSlots ? surface.LoopCount : SurfaceLoopSlots;
    for (int i = 0; i < n; ++i) {
        const int l = surface.Loops[i];
        if (l >= 0 && l < loopCount)
            f(loops[l]);
    }
}

// Clamps the stored count to 0..LoopCurveSlots, so callers can index Curves and use the result as
// a modulus once they have checked that it is above 1.
int BoundaryCurveCount(const LoopRecord& l)
{
    return l.CurveCount < 0 ? 0 : (l.CurveCount < LoopCurveSlots ? l.CurveCount : LoopCurveSlots);
}

int HasLineEnd(const CurveRecord& c, int v) { return c.FirstKeyPoint == v || c.SecondKeyPoint == v; }

// The ends of a curve as the boundary direction reads them: first and last key point.
void DirectionEnds(const CurveRecord& c, int otherwise, int* first, int* last)
{
    // A curve that is neither line nor arc has no ends to read here: the caller's fallback becomes
    // its last end, e1 for the first curve of a boundary and -1 for the second.
    if (c.Type == CurveTypeArc)
        *first = c.ArcFirstEnd, *last = c.ArcSecondEnd;
    else if (c.Type == CurveTypeLine)
        *first = c.FirstKeyPoint, *last = c.SecondKeyPoint;
    else
        *first = -1, *last = otherwise;
}

// The first boundary of surface s runs from the end of its first curve into its second.
void SetFirstBoundaryDirection(int s, int e1)
{
    const SurfaceRecord& f = SurfaceTable[s];
    if (f.LoopCount < 1 || f.Loops[0] < 0 || f.Loops[0] >= LoopCount)
        return;
    LoopRecord& l = LoopTable[f.Loops[0]];
    if (BoundaryCurveCount(l) < 2)
        return;
    const int a = l.Curves[0], b = l.Curves[1];
    if (a < 0 || a >= CurveCount || b < 0 || b >= CurveCount)
        return;
    int unused, last, b0, b1;
    DirectionEnds(CurveTable[a], e1, &unused, &last);
    DirectionEnds(CurveTable[b], -1, &b0, &b1);
    // Boundary {c1, arc, c2}: trimmed c1 ends at K + 1, which is an end of the arc, so the
    // direction is 1. In {c2, arc, c1} the line c2 ends at e2, which the arc does not touch,
    // giving 0.
    l.Direction = (last >= 0 && (last == b0 || last == b1)) ? 1 : 0;
}

} // namespace

// Works on the snapshot in two passes: surfaces with a curve ending at v are marked deleted, then
// those where c1 and c2 are neighbours are reinstated. It has to run before the snapshot is
// restored, so that FindSurfaceWithCurves skips the marked ones.
int MarkFilletCornerSurfaces(int v, int c1, int c2)
{
    GeometryTableSet& s = GeometrySnapshotTables;
    if (!s.SurfaceTable || !s.LoopTable || !s.CurveTable)
        return 1;
    for (int i = 0; i < s.SurfaceCount; ++i) {
        int touches = 0;
        ForEachBoundary(s.SurfaceTable[i], s.LoopTable, s.LoopCount, [&](const LoopRecord& l) {
            for (int j = 0; j < BoundaryCurveCount(l); ++j) {
                const int c = l.Curves[j];
                if (c >= 0 && c < s.CurveCount && HasLineEnd(s.CurveTable[c], v))
                    touches = 1;
            }
        });
        if (touches)
            s.SurfaceTable[i].Status = SurfaceStatusDeleted;
    }
    for (int i = 0; i < s.SurfaceCount; ++i) {
        int neighbours = 0;
        ForEachBoundary(s.SurfaceTable[i], s.LoopTable, s.LoopCount, [&](const LoopRecord& l) {
            const int n = BoundaryCurveCount(l);
            for (int j = 0; j < n && n > 1; ++j) {
                // The modulo closes the boundary: with n = 4 the curve in slot 3 is also compared
                // with the one in slot 0.
                const int a = l.Curves[j], b = l.Curves[(j + 1) % n];
                if ((a == c1 && b == c2) || (a == c2 && b == c1))
                    neighbours = 1;
            }
        });
        if (neighbours)
            s.SurfaceTable[i].Status = 0;
    }
    return 1;
}

// Expects the vertex in t[0], the other line ends in t[1] and t[2], and the lines a and b in the
// live curve table. On success key points 0 to 3 hold middle, second end, first end and centre,
// and curve 0 holds the arc; on failure the live tables are left half converted, so the caller
// must restore them.
int BuildFilletArc(const int t[3], float normal[3], int a, int b, double r)
{
    for (int i = 0; i < 3; ++i)
        if (t[i] < 0 || t[i] >= KeyPointCount)
            return 0;
    double lo[3] = {1e6, 1e6, 1e6}, hi[3] = {-1e6, -1e6, -1e6};
    for (int i = 0; i < 3; ++i) {
        const KeyPointRecord& k = KeyPointTable[t[i]];
        const double p[3] = {k.X, k.Y, k.Z};
        for (int j = 0; j < 3; ++j)
            lo[j] = std::fmin(lo[j], p[j]), hi[j] = std::fmax(hi[j], p[j]);
    }
    SetModelBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    float m[16], inverse[16];
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    SetupViewMatrix(CurrentWindowIndex, m, inverse, normal, origin);
    const double pixels = double(GridUnits) * ViewScale * r;
    // SketchFillet reads its lines from the live tables, so the corner points are overwritten with
    // view coordinates for the call.
    for (int i = 0; i < 3; ++i) {
        KeyPointRecord& k = KeyPointTable[t[i]];
        const float p[3] = {k.X, k.Y, k.Z};
        float q[3];
        Mat4TransformPoint(q, p, m);
        k.X = q[0], k.Y = q[1], k.Z = q[2];
    }
    // Every point of the fillet lies in the plane of the lines: at the vertex's depth.
    const float depth = KeyPointTable[t[0]].Z;
    const int firstNew = KeyPointCount;
    const int arc = CurveCount;
    // The fillet has to deliver at least four new key points and one curve; anything less counts
    // as not fitting.
    if (!SketchFillet(a, b, pixels) || KeyPointCount < firstNew + 4 || CurveCount <= arc)
        return 0;
    // With three corner points the new ones sit at 3 to 6 and move down to 0 to 3. Each source is
    // read before its slot is overwritten, as 3 is copied to 0 before 6 lands on 3.
    for (int i = 0; i < 4; ++i) {
        KeyPointRecord k = KeyPointTable[firstNew + i];
        const float q[3] = {k.X, k.Y, depth};
        float p[3];
        Mat4TransformPoint(p, q, inverse);
        k.X = p[0], k.Y = p[1], k.Z = p[2];
        KeyPointTable[i] = k;
    }
    CurveRecord c = CurveTable[arc];
    if (c.Type == CurveTypeArc) {
        c.ArcFirstEnd = 2;
        c.ArcSecondEnd = 1;
        c.ArcMiddle = 0;
        c.ArcCentre = 3;
        float s[3], mid[3], e[3], centre[3];
        const KeyPointRecord* k = KeyPointTable;
        s[0] = k[2].X, s[1] = k[2].Y, s[2] = k[2].Z;
        mid[0] = k[0].X, mid[1] = k[0].Y, mid[2] = k[0].Z;
        e[0] = k[1].X, e[1] = k[1].Y, e[2] = k[1].Z;
        centre[0] = k[3].X, centre[1] = k[3].Y, centre[2] = k[3].Z;
        float ps[2], pm[2], pe[2], cx, cy, radius, start, sweep = c.Angle;
        ViewToScreenFloat(ps, s);
        ViewToScreenFloat(pm, mid);
        ViewToScreenFloat(pe, e);
        // If no circle passes through the three screen points, the angle that SketchFillet stored
        // stays in place.
        if (ArcThroughThreePoints(ps, pm, pe, &cx, &cy, &radius, &start, &sweep))
            c.Angle = sweep;
        float d[3];
        FltSub(d, centre, s, 3);
        // The sketch worked in pixels, so the radius is measured again in model units, from the
        // first end to the centre.
        c.Radius = static_cast<float>(
            std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]));
        float n[3];
        FltPlaneNormal(n, s, mid, e);
        FltNormalize(n, 3);
        // Normal and angle must agree in sign: a negative sweep flips the normal computed from
        // first end, middle and second end.
        if (c.Angle < 0.0f)
            for (float& x : n)
                x = -x;
        for (int i = 0; i < 3; ++i)
            c.Normal[i] = normal[i] = n[i];
    }
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    CurveTable[0] = c;
    return 1;
}

// Takes the lowest numbered surface that is not deleted and names both curves. They may stand in
// different boundaries of that surface, since the flags are gathered over all of its boundaries.
int FindSurfaceWithCurves(int* surface, int a, int b)
{
    *surface = -1;
    for (int s = 0; s < SurfaceCount; ++s) {
        if (SurfaceTable[s].Status == SurfaceStatusDeleted)
            continue;
        int hasA = 0, hasB = 0;
        ForEachBoundary(SurfaceTable[s], LoopTable, LoopCount, [&](const LoopRecord& l) {
            for (int j = 0; j < BoundaryCurveCount(l); ++j) {
                hasA |= l.Curves[j] == a;
                hasB |= l.Curves[j] == b;
            }
        });
        if (hasA && hasB) {
            *surface = s;
            return s;
        }
    }
    return -1;
}

// Returns the surface that took the arc, or -1. The arc must be the last live curve, and the lines
// must still end at v, since both the corner line and its neighbour are recognised by that vertex.
int InsertFilletArcIntoSurface(int v, int c1, int c2, int e1, int)
{
    int s = -1;
    if (FindSurfaceWithCurves(&s, c1, c2) < 0 || CurveCount < 1)
        return -1;
    SurfaceTable[s].Kind = SurfaceKindPlane;
    const int arc = CurveCount - 1;
    const auto touches = [&](int c) {
        return c >= 0 && c < CurveCount && HasLineEnd(CurveTable[c], v);
    };
    const auto isCorner = [&](int c) {
        if (c < 0 || c >= CurveCount || CurveTable[c].Type != CurveTypeLine)
            return false;
        const CurveRecord& l = CurveTable[c];
        return (l.FirstKeyPoint == v && l.SecondKeyPoint == e1)
            || (l.FirstKeyPoint == e1 && l.SecondKeyPoint == v);
    };
    const SurfaceRecord& f = SurfaceTable[s];
    const int loops = f.LoopCount < SurfaceLoopSlots ? f.LoopCount : SurfaceLoopSlots;
    for (int i = 0; i < loops; ++i) {
        const int b = f.Loops[i];
        if (b < 0 || b >= LoopCount)
            continue;
        LoopRecord& l = LoopTable[b];
        const int n = BoundaryCurveCount(l);
        if (n < 2)
            continue;
        int at = -1;
        for (int j = 0; j < n && at < 0; ++j) {
            if (!isCorner(l.Curves[j]))
                continue;
            // The arc goes between the corner line and the neighbour that also ends at v. In {x,
            // c1, c2, y} c1 is at 1 and c2 touches v, so at = 2 gives {x, c1, arc, c2, y}. In {c1,
            // x, y, c2} the neighbour is the last slot, so the arc is appended at 4.
            if (j == 0)
                at = touches(l.Curves[1]) ? 1 : (touches(l.Curves[n - 1]) ? n : -1);
            else if (j == n - 1)
                at = touches(l.Curves[0]) ? n : (touches(l.Curves[n - 2]) ? n - 1 : -1);
            else
                at = touches(l.Curves[j - 1]) ? j : (touches(l.Curves[j + 1]) ? j + 1 : -1);
        }
        if (at < 0)
            continue;
        if (n >= LoopCurveSlots) {
            Print("The boundary of the surface %d cannot hold the fillet arc.", s + 1);
            return -1;
        }
        // Shifting runs from the back, so no curve is overwritten before it has been copied.
        for (int j = n; j > at; --j)
            l.Curves[j] = l.Curves[j - 1];
        l.Curves[at] = arc;
        l.CurveCount = n + 1;
        return s;
    }
    return -1;
}

int ReplayFillet3D(SectionRecord* section, OperatorRecord* op)
{
    SnapshotGeometry();
    if (!RestoreSection(*section)) {
        RestoreGeometrySnapshot();
        return 0;
    }
    const GeometryTableSet& s = GeometrySnapshotTables;
    const int K = s.KeyPointCount;
    int c1 = -1, c2 = -1, flag = 0;
    double r = 0.0;
    // Key point 0 carries the line numbers in X and Y and the radius in Z; X of key point 1 is the
    // flag. With fewer points c1 stays -1 and the replay is refused below.
    if (KeyPointCount >= 2) {
        c1 = CurveCode(KeyPointTable[0].X, s.CurveCount);
        c2 = CurveCode(KeyPointTable[0].Y, s.CurveCount);
        r = KeyPointTable[0].Z;
        flag = KeyPointTable[1].X == 1.0f ? 1 : 0;
    }
    const auto usable = [&](int c) {
        if (c < 0 || s.CurveTable[c].Type != CurveTypeLine)
            return false;
        const CurveRecord& l = s.CurveTable[c];
        return l.FirstKeyPoint >= 0 && l.FirstKeyPoint < K && l.SecondKeyPoint >= 0
            && l.SecondKeyPoint < K;
    };
    // Writing !(r > 0.0) also refuses a NaN radius, which r <= 0.0 would let through.
    if (!usable(c1) || !usable(c2) || c1 == c2 || !(r > 0.0) || !std::isfinite(r)) {
        RestoreGeometrySnapshot();
        Print("The fillet of operator %d names lines that do not exist.", op->Word[0] + 1);
        return 0;
    }
    CurveTable[0] = s.CurveTable[c1];
    CurveTable[1] = s.CurveTable[c2];
    const CurveRecord& l1 = s.CurveTable[c1];
    const CurveRecord& l2 = s.CurveTable[c2];
    int v = -1, e1 = -1;
    if (l1.FirstKeyPoint == l2.FirstKeyPoint || l1.FirstKeyPoint == l2.SecondKeyPoint)
        v = l1.FirstKeyPoint, e1 = l1.SecondKeyPoint;
    else if (l1.SecondKeyPoint == l2.FirstKeyPoint || l1.SecondKeyPoint == l2.SecondKeyPoint)
        v = l1.SecondKeyPoint, e1 = l1.FirstKeyPoint;
    if (v < 0) {
        // The lines were moved apart since: the model stays as the earlier operators built it.
        Svc().ShowMessage(309);
        RestoreGeometrySnapshot();
        return 0;
    }
    // e1 and e2 are the far ends of the two lines, the ones that survive the trimming.
    const int e2 = l2.FirstKeyPoint == v ? l2.SecondKeyPoint : l2.FirstKeyPoint;
    const int ends[3] = {v, e1, e2};
    for (int i = 0; i < 3; ++i)
        KeyPointTable[i] = s.KeyPointTable[ends[i]];
    // The corner is renumbered locally: 0 is the vertex, 1 the far end of the first line, 2 that
    // of the second.
    CurveTable[0].FirstKeyPoint = 0, CurveTable[0].SecondKeyPoint = 1;
    CurveTable[1].FirstKeyPoint = 0, CurveTable[1].SecondKeyPoint = 2;
    float p[3][3], n[3];
    for (int i = 0; i < 3; ++i)
        p[i][0] = KeyPointTable[i].X, p[i][1] = KeyPointTable[i].Y, p[i][2] = KeyPointTable[i].Z;
    FltPlaneNormal(n, p[0], p[1], p[2]);
    FltNormalize(n, 3);
    Svc().PushViewMatrix();
    CurveCount = 2;
    KeyPointCount = 3;
    LoopCount = SurfaceCount = SolidCount = FeatureCount = VolumeCount = 0;
    const int t[3] = {0, 2, 1};
    // Lines in one straight run span no plane; their zero normal is refused before a view is built
    // from it.
    const int built = (n[0] != 0.0f || n[1] != 0.0f || n[2] != 0.0f) && BuildFilletArc(t, n, 0, 1, r);
    Svc().PopViewMatrix();
    if (!built) {
        RestoreGeometrySnapshot();
        // The fillet the command has just appended goes again; an earlier one that no longer
        // fits is left out, since undoing would take a later operator instead of it.
        if (op->Word[0] == HistoryBlock.OperatorCount - 1)
            UndoFeature();
        else
            Print("The fillet of operator %d does not fit: it is left out.", op->Word[0] + 1);
        return 0;
    }
    if (flag == 1)
        MarkFilletCornerSurfaces(v, c1, c2);
    // The counts decide what is appended: the four fillet points and the arc, without the
    // leftovers of the sketch fillet behind them.
    KeyPointCount = 4;
    CurveCount = 1;
    if (!AppendToSnapshot()) {
        RestoreGeometrySnapshot();
        return 0;
    }
    RestoreGeometrySnapshot();
    const int surface = InsertFilletArcIntoSurface(v, c1, c2, e1, e2);
    // The appended points start at K, so K + 1 is the tangent point on the first line and K + 2
    // the one on the second. The vertex v keeps its record but no longer ends either line.
    CurveTable[c1].FirstKeyPoint = e1;
    CurveTable[c1].SecondKeyPoint = K + 1;
    CurveTable[c2].FirstKeyPoint = K + 2;
    CurveTable[c2].SecondKeyPoint = e2;
    // The boundary direction is read from the trimmed lines.
    if (surface >= 0)
        SetFirstBoundaryDirection(surface, e1);
    if (SolidCount < SolidCapacity) {
        SolidTable[SolidCount] = SolidRecord{};
        SolidTable[SolidCount].Kind = OperatorFillet3D;
        SolidTable[SolidCount].Index = SolidCount;
        ++SolidCount;
    }
    return 1;
}
