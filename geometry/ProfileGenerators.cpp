// The sweep generators: a profile surface, loose curves or one curve swept by extrusion,
// revolution or blend stages into key points, curves, loops, surfaces, a solid record and a
// volume, appended to the live tables. See Profile.h.
#include "geometry/Profile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/PlaneGeometry.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "platform/ui/ui.h"

namespace {

constexpr double kParallelLimit = 1e-8;   // |n . d| below this: extrusion along the plane
constexpr double kZeroLength = 1e-12;
constexpr float kTinyComponent = 5e-5f;

enum class Sweep { Extrude, Revolve, Blend };

// What one generator call needs to know to copy a key point and join it to its copy.
struct SweepContext {
    Sweep Kind = Sweep::Extrude;
    int Solid = 0;            // owner solid of the new surfaces
    // Extrusion: k + Length * Direction.
    float Direction[3] = {0, 0, 0};
    float Length = 0.0f;
    // Revolution about the line through A and B (axis A - B) by Angle radians.
    float A[3] = {0, 0, 0}, B[3] = {0, 0, 0};
    float AxisUnit[3] = {0, 0, 1};
    float Angle = 0.0f;
    float Full[16] = {}, Half[16] = {};
    // Blend stage: Centre + Ratio (k - Centre) + Height * Normal.
    float Centre[3] = {0, 0, 0}, Normal[3] = {0, 0, 1};
    float Ratio = 1.0f, Height = 0.0f;
    // Key point -> its copy and the side curve that joins them (-1: not made yet).
    std::vector<int> Copy, Side;
};

void StartMap(SweepContext& x, int size)
{
    x.Copy.assign(static_cast<std::size_t>(size > 0 ? size : 0), -1);
    x.Side.assign(x.Copy.size(), -1);
}

bool ValidKeyPoint(int k)
{
    return k >= 0 && k < KeyPointCount;
}

bool ValidCurve(int c)
{
    return c >= 0 && c < CurveCount;
}

bool ValidSurface(int s)
{
    return s >= 0 && s < SurfaceCount;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void KeyPointXYZ(int k, float* p)
{
    p[0] = KeyPointTable[k].X;
    p[1] = KeyPointTable[k].Y;
    p[2] = KeyPointTable[k].Z;
}

int NewKeyPoint(const float* p, int32_t nodeLink)
{
    const int k = KeyPointCount++;
    KeyPointRecord r{};
    r.NodeLink = nodeLink;
    r.X = p[0], r.Y = p[1], r.Z = p[2];
    KeyPointTable[k] = r;
    return k;
}

CurveRecord FreshCurve(uint8_t type)
{
    CurveRecord c{};
    c.Type = type;
    c.State = CurveStateNormal;
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    return c;
}

int NewLine(int a, int b)
{
    const int c = CurveCount++;
    CurveRecord r = FreshCurve(CurveTypeLine);
    r.FirstKeyPoint = a;
    r.SecondKeyPoint = b;
    CurveTable[c] = r;
    return c;
}

SurfaceRecord FreshSurface(uint8_t kind, int owner, int source)
{
    SurfaceRecord s{};
    s.Kind = kind;
    s.OwnerSolid = static_cast<int16_t>(owner);
    s.Source = static_cast<int16_t>(source);
    s.MaterialGroup = s.PropertyGroup = GroupNone;
    return s;
}

// The key points a curve sweeps: a line's two ends; an arc's centre, ends and middle.
int SweptKeyPoints(int c, int* out)
{
    const CurveRecord& r = CurveTable[c];
    if (r.Type == CurveTypeLine) {
        out[0] = r.FirstKeyPoint;
        out[1] = r.SecondKeyPoint;
        return 2;
    }
    if (r.Type == CurveTypeArc) {
        out[0] = r.ArcCentre;
        out[1] = r.ArcFirstEnd;
        out[2] = r.ArcSecondEnd;
        out[3] = r.ArcMiddle;
        return 4;
    }
    return 0;
}

// ---- what a sweep will add, checked before anything is written ------------------------------

struct Needs {
    long KeyPoints = 0, Curves = 0, Loops = 0, Surfaces = 0, Solids = 0, Volumes = 0;
    bool Bad = false;          // a curve that cannot be swept or names a missing key point
    bool SlotsFull = false;    // a loop or volume list longer than its record holds
};

// Adds the needs of sweeping the curves (each into a copy, a side loop and a side surface).
// `seen` marks key points already copied in this call.
void AddCurveNeeds(Needs& n, const int* curves, int count, std::vector<char>& seen,
                   int keyPointsPerCopy, bool sideLoops)
{
    for (int i = 0; i < count; ++i) {
        const int c = curves[i];
        int k[4];
        const int m = ValidCurve(c) ? SweptKeyPoints(c, k) : 0;
        if (m == 0) {
            n.Bad = true;
            continue;
        }
        for (int j = 0; j < m; ++j) {
            if (!ValidKeyPoint(k[j])) {
                n.Bad = true;
                continue;
            }
            if (!seen[static_cast<std::size_t>(k[j])]) {
                seen[static_cast<std::size_t>(k[j])] = 1;
                n.KeyPoints += keyPointsPerCopy;
                n.Curves += 1;
            }
        }
        n.Curves += 1;
        if (sideLoops)
            n.Loops += 1;
        n.Surfaces += 1;
    }
}

// The curves of every loop of a surface, in order.
std::vector<int> SurfaceCurves(int s)
{
    std::vector<int> out;
    const SurfaceRecord& f = SurfaceTable[s];
    const int loops = Clamp(f.LoopCount, 0, SurfaceLoopSlots);
    for (int i = 0; i < loops; ++i) {
        const int l = f.Loops[i];
        if (l < 0 || l >= LoopCount)
            continue;
        const int n = Clamp(LoopTable[l].CurveCount, 0, LoopCurveSlots);
        out.insert(out.end(), LoopTable[l].Curves, LoopTable[l].Curves + n);
    }
    return out;
}

bool SurfaceLoopsValid(int s)
{
    const SurfaceRecord& f = SurfaceTable[s];
    if (f.LoopCount < 1 || f.LoopCount > SurfaceLoopSlots)
        return false;
    for (int i = 0; i < f.LoopCount; ++i)
        if (f.Loops[i] < 0 || f.Loops[i] >= LoopCount)
            return false;
    return true;
}

// Needs of sweeping a surface: an end surface with a copy of each loop, the side geometry,
// one solid record, and a volume when asked. `stages` repeats the whole (blend).
Needs SurfaceSweepNeeds(int s, int keyPointsPerCopy, bool volume, int stages)
{
    Needs n;
    if (!ValidSurface(s) || !SurfaceLoopsValid(s)) {
        n.Bad = true;
        return n;
    }
    const std::vector<int> curves = SurfaceCurves(s);
    std::vector<char> seen(static_cast<std::size_t>(KeyPointCount > 0 ? KeyPointCount : 0), 0);
    AddCurveNeeds(n, curves.data(), static_cast<int>(curves.size()), seen, keyPointsPerCopy,
                  true);
    n.Loops += SurfaceTable[s].LoopCount;
    n.Surfaces += 1;
    n.KeyPoints *= stages;
    n.Curves *= stages;
    n.Loops *= stages;
    n.Surfaces *= stages;
    n.Solids = 1;
    n.Volumes = volume ? 1 : 0;
    // The volume lists the base, the end and every side surface.
    if (volume && static_cast<long>(curves.size()) + 2 > VolumeSurfaceSlots)
        n.SlotsFull = true;
    return n;
}

// 1 when the needs fit in the tables; else the limitation box (or the bad-profile note) and 0.
int NeedsFit(const Needs& n)
{
    if (n.Bad) {
        GeometryCommandServices.PrintMessage(
            "The profile holds a curve that cannot be swept; nothing is built.");
        return 0;
    }
    if (n.SlotsFull || KeyPointCount + n.KeyPoints > KeyPointCapacity
        || CurveCount + n.Curves > CurveCapacity || LoopCount + n.Loops > LoopCapacity
        || SurfaceCount + n.Surfaces > SurfaceCapacity || SolidCount + n.Solids > SolidCapacity
        || VolumeCount + n.Volumes > VolumeCapacity) {
        GeometryCommandServices.MessageBox(LimitationBoxCaption, LimitationBoxText, ui::BoxOk,
                                           ui::IconInfo);
        return 0;
    }
    return 1;
}

// ---- copying key points and curves ----------------------------------------------------------

int SweepKeyPoint(SweepContext& x, int k)
{
    if (x.Copy[static_cast<std::size_t>(k)] >= 0)
        return x.Copy[static_cast<std::size_t>(k)];
    float p[3], q[3];
    KeyPointXYZ(k, p);
    int copy = -1, side = -1;
    if (x.Kind == Sweep::Extrude) {
        FltAddScaled(q, p, x.Direction, x.Length, 3);
        copy = NewKeyPoint(q, KeyPointTable[k].NodeLink);
        side = NewLine(k, copy);
    } else if (x.Kind == Sweep::Blend) {
        float d[3];
        FltSub(d, p, x.Centre, 3);
        FltLinComb3(q, x.Centre, d, x.Normal, 1.0, x.Ratio, x.Height, 3);
        copy = NewKeyPoint(q, NodeLinkNone);
        side = NewLine(k, copy);
    } else {
        float m[3], foot[3], radius = 0.0f;
        Mat4TransformPoint(q, p, x.Full);
        Mat4TransformPoint(m, p, x.Half);
        ProjectOntoAxis(x.A, x.B, p, foot, &radius);
        copy = NewKeyPoint(q, KeyPointTable[k].NodeLink);
        const int middle = NewKeyPoint(m, NodeLinkNone);
        const int centre = NewKeyPoint(foot, NodeLinkNone);
        side = CurveCount++;
        CurveRecord arc = FreshCurve(CurveTypeArc);
        arc.ArcFirstEnd = k;
        arc.ArcSecondEnd = copy;
        arc.ArcMiddle = middle;
        arc.ArcCentre = centre;
        arc.Radius = radius;
        arc.Angle = x.Angle;
        FltCopy(arc.Normal, x.AxisUnit, 3);
        CurveTable[side] = arc;
    }
    x.Copy[static_cast<std::size_t>(k)] = copy;
    x.Side[static_cast<std::size_t>(k)] = side;
    return copy;
}

// Builds curve `copy` from curve `c` and the side surface between them. `loop` is the loop of
// c whose running order the side loop follows, -1 for c's own order.
void SweepCurve(SweepContext& x, int copy, int c, int loop)
{
    const CurveRecord src = CurveTable[c];
    CurveRecord r = FreshCurve(src.Type);
    if (src.Type == CurveTypeLine) {
        r.FirstKeyPoint = SweepKeyPoint(x, src.FirstKeyPoint);
        r.SecondKeyPoint = SweepKeyPoint(x, src.SecondKeyPoint);
    } else {
        const int before = KeyPointCount;
        r.ArcCentre = SweepKeyPoint(x, src.ArcCentre);
        r.ArcFirstEnd = SweepKeyPoint(x, src.ArcFirstEnd);
        r.ArcSecondEnd = SweepKeyPoint(x, src.ArcSecondEnd);
        r.ArcMiddle = SweepKeyPoint(x, src.ArcMiddle);
        // The centre's copy stays a construction point; so does the middle's copy when it is
        // the key point this curve made last (never an end, which other curves share).
        KeyPointTable[r.ArcCentre].NodeLink = NodeLinkConstruction;
        if (x.Kind == Sweep::Extrude && KeyPointCount > before
            && r.ArcMiddle == KeyPointCount - 1)
            KeyPointTable[KeyPointCount - 1].NodeLink = NodeLinkConstruction;
        r.Radius = src.Radius;
        r.Angle = src.Angle;
        r.StartAngle = src.StartAngle;
        FltCopy(r.Normal, src.Normal, 3);
        if (x.Kind == Sweep::Blend) {
            r.Radius = src.Radius * x.Ratio;
        } else if (x.Kind == Sweep::Revolve) {
            float e1[3], m[3], e2[3], n[3];
            KeyPointXYZ(r.ArcFirstEnd, e1);
            KeyPointXYZ(r.ArcMiddle, m);
            KeyPointXYZ(r.ArcSecondEnd, e2);
            FltPlaneNormal(n, e1, m, e2);
            FltNormalize(n, 3);
            if (src.Angle < 0.0f)
                FltNegate(n, 3);
            FltCopy(r.Normal, n, 3);
        }
    }
    CurveTable[copy] = r;

    // The side loop runs along c in the loop's order, up the side at c's second end, back
    // along the copy and down the side at its first end.
    int s = -1, e = -1;
    CurveEndKeyPoints(c, &s, &e);
    int first = s, second = e;
    CurveEndsInLoopOrder(c, loop, &first, &second);
    const int sideLoop = LoopCount++;
    LoopRecord l{};
    l.CurveCount = 4;
    l.Curves[0] = c;
    l.Curves[1] = x.Side[static_cast<std::size_t>(second)];
    l.Curves[2] = copy;
    l.Curves[3] = x.Side[static_cast<std::size_t>(first)];
    l.Direction = first == s ? 1 : 0;
    LoopTable[sideLoop] = l;

    uint8_t kind = SurfaceKindExtrusionSide;
    if (x.Kind == Sweep::Revolve)
        kind = SurfaceKindRevolutionSide;
    else if (x.Kind == Sweep::Blend)
        kind = src.Type == CurveTypeArc ? SurfaceKindRevolutionSide : SurfaceKindPlane;
    const int side = SurfaceCount++;
    SurfaceRecord f = FreshSurface(kind, x.Solid, c);
    if (x.Kind == Sweep::Extrude && x.Length == 0.0f)
        f.Status = SurfaceStatusDeleted;
    f.LoopCount = 1;
    f.Loops[0] = sideLoop;
    SurfaceTable[side] = f;
}

// The end surface: a copy of every loop of s (same curve count and direction), each curve
// swept with its side surface. Returns the end surface.
int SweepSurface(SweepContext& x, int s, uint8_t endKind, int endSource)
{
    const int e = SurfaceCount++;
    SurfaceRecord end = FreshSurface(endKind, x.Solid, endSource);
    const int loops = Clamp(SurfaceTable[s].LoopCount, 0, SurfaceLoopSlots);
    end.LoopCount = loops;
    SurfaceTable[e] = end;
    for (int i = 0; i < loops; ++i) {
        const int l = SurfaceTable[s].Loops[i];
        const int nl = LoopCount++;
        SurfaceTable[e].Loops[i] = nl;
        const int n = Clamp(LoopTable[l].CurveCount, 0, LoopCurveSlots);
        LoopRecord copy{};
        copy.CurveCount = n;
        copy.Direction = LoopTable[l].Direction;
        LoopTable[nl] = copy;
        for (int j = 0; j < n; ++j) {
            const int c = LoopTable[l].Curves[j];
            const int cp = CurveCount++;
            LoopTable[nl].Curves[j] = cp;
            SweepCurve(x, cp, c, l);
        }
    }
    return e;
}

uint8_t SolidKindOfMode(int mode)
{
    switch (mode) {
    case GeneratorBlindHole: return 13;
    case GeneratorThroughHole: return 14;
    case GeneratorExtrusionFeature: return 11;
    case GeneratorRotationFeature: return 12;
    case GeneratorProfileRevolution: return 2;
    case GeneratorProfileExtrusion: return 1;
    case GeneratorSurfaceExtrusion: return 26;
    case GeneratorSurfaceRevolution: return 27;
    case GeneratorTaperedExtrusion: return 15;
    default: return 0;
    }
}

void NewSolid(uint8_t kind, float value, const float* point, const float* vector)
{
    SolidRecord r{};
    r.Kind = kind;
    r.Index = SolidCount;
    r.Value = value;
    if (point)
        FltCopy(r.Point, point, 3);
    if (vector)
        FltCopy(r.Vector, vector, 3);
    SolidTable[SolidCount] = r;
}

// Extrusion set-up: d flipped to the side the profile normal points to, and normalised.
// 0 when d lies in the profile's plane and `refuseParallel` is set.
int ExtrusionContext(SweepContext& x, int s, const float* d, float length, bool refuseParallel)
{
    float n[3];
    SurfaceNormal(s, n);
    float dir[3];
    FltCopy(dir, d, 3);
    float dot;
    FltDot(&dot, n, dir, 3);
    if (refuseParallel && std::fabs(dot) < kParallelLimit) {
        GeometryCommandServices.ShowMessage(78);
        return 0;
    }
    if (dot < 0.0f)
        FltNegate(dir, 3);
    FltNormalize(dir, 3);
    x.Kind = Sweep::Extrude;
    FltCopy(x.Direction, dir, 3);
    x.Length = length;
    StartMap(x, KeyPointCount);
    return 1;
}

// Revolution set-up; the angle is turned so that the solid grows on the side the profile
// normal points to, judged at the profile's own centre.
void RevolutionContext(SweepContext& x, int s, const float* a, const float* b, float angle)
{
    x.Kind = Sweep::Revolve;
    FltCopy(x.A, a, 3);
    FltCopy(x.B, b, 3);
    SnapTinyComponents(x.A);
    SnapTinyComponents(x.B);
    if (s >= 0) {
        float centre[3], n[3], u[3], w[3], uw[3], dot;
        ProfileSurfaceCentre(s, centre);
        SnapTinyComponents(centre);
        SurfaceNormal(s, n);
        FltSub(u, x.A, x.B, 3);
        FltSub(w, centre, x.B, 3);
        FltCross(uw, u, w);
        FltDot(&dot, n, uw, 3);
        if (dot < 0.0f)
            angle = -angle;
    }
    x.Angle = angle;
    FltSub(x.AxisUnit, x.A, x.B, 3);
    if (!FltNormalize(x.AxisUnit, 3))
        FltUnitZ(x.AxisUnit);
    const double degrees = angle / kDegreesToRadians;
    Mat4RotationAboutLine(x.Full, x.A, x.B, degrees);
    Mat4RotationAboutLine(x.Half, x.A, x.B, degrees / 2.0);
    StartMap(x, KeyPointCount);
}

bool FullTurn(float angle)
{
    return std::fabs(std::fabs(angle) - 2.0 * 3.14159265358979) < 1e-4;
}

// Blind holes face into the hole: every surface from e on is turned.
void ReverseFrom(int e)
{
    for (int i = e; i < SurfaceCount; ++i)
        if (SurfaceTable[i].Status != SurfaceStatusDeleted)
            ReverseSurfaceLoops(i);
}

// The common body of the surface sweeps. `volumeMode` 0 builds no volume (shells).
int SweepSurfaceBody(SweepContext& x, int s, uint8_t solidKind, uint8_t endKind, int endSource,
                     float value, int volumeMode, bool mergeSeam)
{
    x.Solid = SolidCount;
    if (x.Kind == Sweep::Extrude)
        NewSolid(solidKind, value, nullptr, x.Direction);
    else
        NewSolid(solidKind, value, x.A, x.B);
    const int e = SweepSurface(x, s, endKind, endSource);
    if (mergeSeam)
        SurfaceTable[e].Status = SurfaceStatusDeleted;
    ++SolidCount;
    ReverseSurfaceLoops(s);
    if (volumeMode)
        BuildVolume(s, e, x.Solid, value, volumeMode);
    return e;
}

// Needs of sweeping `count` curves without loops, `stages` times, into one solid record.
Needs CurveSweepNeeds(const int* curves, int count, int keyPointsPerCopy, int stages)
{
    Needs n;
    std::vector<char> seen(static_cast<std::size_t>(KeyPointCount > 0 ? KeyPointCount : 0), 0);
    AddCurveNeeds(n, curves, count, seen, keyPointsPerCopy, true);
    n.KeyPoints *= stages;
    n.Curves *= stages;
    n.Loops *= stages;
    n.Surfaces *= stages;
    n.Solids = 1;
    return n;
}

std::vector<int> AllCurves()
{
    std::vector<int> out;
    for (int c = 0; c < CurveCount; ++c)
        out.push_back(c);
    return out;
}

int SweepCurveList(SweepContext& x, const std::vector<int>& curves, uint8_t solidKind,
                   float value)
{
    x.Solid = SolidCount;
    if (x.Kind == Sweep::Extrude)
        NewSolid(solidKind, value, nullptr, x.Direction);
    else
        NewSolid(solidKind, value, x.A, x.B);
    for (int c : curves) {
        const int cp = CurveCount++;
        SweepCurve(x, cp, c, -1);
    }
    ++SolidCount;
    return 1;
}

void PlainExtrusionContext(SweepContext& x, const float* d, float length)
{
    x.Kind = Sweep::Extrude;
    FltCopy(x.Direction, d, 3);
    FltNormalize(x.Direction, 3);
    x.Length = length;
    StartMap(x, KeyPointCount);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Small pieces
// ---------------------------------------------------------------------------------------------

int SnapTinyComponents(float* v)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) < kTinyComponent)
            v[i] = 0.0f;
    return 1;
}

int ReverseLoop(int loop)
{
    if (loop < 0 || loop >= LoopCount)
        return 0;
    LoopRecord& l = LoopTable[loop];
    const int n = Clamp(l.CurveCount, 0, LoopCurveSlots);
    // Where the run starts: the first curve's start when the flag is set, else its end. The
    // last curve ends there, so in the reversed run it leaves from there: forward exactly when
    // its own start is that point. (Toggling the flag alone is right only when the first and
    // last curves happen to be oriented alike.)
    int flag = l.Direction ? 0 : 1;
    if (n >= 2) {
        int s0 = -1, e0 = -1, sl = -1, el = -1;
        CurveEndKeyPoints(l.Curves[0], &s0, &e0);
        CurveEndKeyPoints(l.Curves[n - 1], &sl, &el);
        const int start = l.Direction ? s0 : e0;
        if (sl == start && el != start)
            flag = 1;
        else if (el == start && sl != start)
            flag = 0;
    }
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const int t = l.Curves[i];
        l.Curves[i] = l.Curves[j];
        l.Curves[j] = t;
    }
    l.Direction = static_cast<uint8_t>(flag);
    return 0;
}

int ReverseSurfaceLoops(int surface)
{
    if (!ValidSurface(surface))
        return 0;
    const int n = Clamp(SurfaceTable[surface].LoopCount, 0, SurfaceLoopSlots);
    for (int i = 0; i < n; ++i)
        ReverseLoop(SurfaceTable[surface].Loops[i]);
    return 0;
}

int ProfileSurfaceCentre(int surface, float centre[3])
{
    FltZero(centre, 3);
    if (!ValidSurface(surface))
        return 0;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    float pts[3 * 16];
    for (int c : SurfaceCurves(surface)) {
        if (!ValidCurve(c))
            continue;
        const int n = CurveSamplePoints(pts, c);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < 3; ++j) {
                const float v = pts[3 * i + j];
                if (!any || v < lo[j])
                    lo[j] = v;
                if (!any || v > hi[j])
                    hi[j] = v;
            }
            any = true;
        }
    }
    if (!any)
        return 0;
    for (int j = 0; j < 3; ++j)
        centre[j] = 0.5f * (lo[j] + hi[j]);
    return 1;
}

int BuildVolume(int base, int endSurface, int solid, float value, int mode)
{
    if (VolumeCount >= VolumeCapacity)
        return 0;
    VolumeRecord v{};
    v.Kind = SolidKindOfMode(mode);
    v.Flag = 0;
    if (mode == GeneratorThroughHole)
        v.SecondSurface = GeometryCommandServices.ThroughHoleSecondSurface();
    v.BaseSurface = base;
    v.SweepValue = value;
    // The base surface, then the end surface and the sides made after it.
    const int n = Clamp(SurfaceCount - endSurface + 1, 1, VolumeSurfaceSlots);
    v.SurfaceCount = n;
    v.Surfaces[0] = base;
    for (int i = 1; i < n; ++i)
        v.Surfaces[i] = endSurface + i - 1;
    v.OwnerSolid = solid;
    v.ZeroWord = 0;
    v.MaterialGroup = GroupNone;
    VolumeTable[VolumeCount++] = v;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Solids, shells and volumes from a surface
// ---------------------------------------------------------------------------------------------

int ExtrudeSolid(int surface, const float direction[3], float length, int mode)
{
    if (!ValidSurface(surface)) {
        GeometryCommandServices.ShowMessage(78);
        return 0;
    }
    SweepContext x;
    if (!ExtrusionContext(x, surface, direction, length, true))
        return 0;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 1, true, 1)))
        return 0;
    const int e = SweepSurfaceBody(x, surface, SolidKindOfMode(mode), SurfaceKindExtrusionEnd, 0,
                                   length, mode, false);
    if (mode == GeneratorBlindHole)
        ReverseFrom(e);
    return 1;
}

int RevolveSolid(int surface, const float axisA[3], const float axisB[3], float angle, int mode)
{
    if (!ValidSurface(surface))
        return 0;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 3, true, 1)))
        return 0;
    SweepContext x;
    RevolutionContext(x, surface, axisA, axisB, angle);
    const bool merge = SeamMergeFlag == 1 && FullTurn(angle);
    const int e = SweepSurfaceBody(x, surface, SolidKindOfMode(mode), SurfaceKindRevolutionEnd,
                                   0, x.Angle, mode, merge);
    if (mode == GeneratorBlindHole)
        ReverseFrom(e);
    return 1;
}

namespace {

void MarkShellEnds(int s, int e, int attribute)
{
    if (!(attribute & ShellWithBottom))
        SurfaceTable[s].Status = SurfaceStatusDeleted;
    if (!(attribute & ShellWithTop))
        SurfaceTable[e].Status = SurfaceStatusDeleted;
}

} // namespace

int ExtrudeShell(int surface, const float direction[3], float length, int attribute)
{
    if (attribute == ShellOpenCurves)
        return ExtrudeCurvesOnly(direction, length);
    if (!ValidSurface(surface))
        return 0;
    SweepContext x;
    ExtrusionContext(x, surface, direction, length, false);
    if (!NeedsFit(SurfaceSweepNeeds(surface, 1, false, 1)))
        return 0;
    const int e = SweepSurfaceBody(x, surface, 1, SurfaceKindExtrusionEnd, 0, length, 0, false);
    MarkShellEnds(surface, e, attribute);
    if (surface == 0 && std::fabs(length) < kZeroLength)
        for (int i = 1; i < SurfaceCount; ++i)
            SurfaceTable[i].Status = SurfaceStatusDeleted;
    return 1;
}

int RevolveShell(int surface, const float axisA[3], const float axisB[3], float angle,
                 int attribute)
{
    if (attribute == ShellOpenCurves)
        return RevolveCurvesOnly(axisA, axisB, angle);
    if (!ValidSurface(surface))
        return 0;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 3, false, 1)))
        return 0;
    SweepContext x;
    RevolutionContext(x, surface, axisA, axisB, angle);
    const bool merge = SeamMergeFlag == 1 && FullTurn(angle);
    const int e =
        SweepSurfaceBody(x, surface, 2, SurfaceKindRevolutionEnd, 0, x.Angle, 0, merge);
    MarkShellEnds(surface, e, attribute);
    return 1;
}

int ExtrudeSurfaceVolume(int surface, const float direction[3], float length, int mode)
{
    if (!ValidSurface(surface)) {
        GeometryCommandServices.ShowMessage(78);
        return 0;
    }
    SweepContext x;
    if (!ExtrusionContext(x, surface, direction, length, true))
        return 0;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 1, true, 1)))
        return 0;
    SweepSurfaceBody(x, surface, SolidKindOfMode(mode), SurfaceKindExtrusionEnd, surface, length,
                     mode, false);
    return 1;
}

int RevolveSurfaceVolume(int surface, const float axisA[3], const float axisB[3], float angle,
                         int mode)
{
    if (!ValidSurface(surface))
        return 0;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 3, true, 1)))
        return 0;
    SweepContext x;
    RevolutionContext(x, surface, axisA, axisB, angle);
    const bool merge = SeamMergeFlag == 1 && FullTurn(angle);
    SweepSurfaceBody(x, surface, SolidKindOfMode(mode), SurfaceKindRevolutionEnd, surface,
                     x.Angle, mode, merge);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Loose curves
// ---------------------------------------------------------------------------------------------

int ExtrudeCurvesOnly(const float direction[3], float length)
{
    const std::vector<int> curves = AllCurves();
    if (!NeedsFit(CurveSweepNeeds(curves.data(), static_cast<int>(curves.size()), 1, 1)))
        return 0;
    SweepContext x;
    PlainExtrusionContext(x, direction, length);
    return SweepCurveList(x, curves, 1, length);
}

int RevolveCurvesOnly(const float axisA[3], const float axisB[3], float angle)
{
    const std::vector<int> curves = AllCurves();
    if (!NeedsFit(CurveSweepNeeds(curves.data(), static_cast<int>(curves.size()), 3, 1)))
        return 0;
    SweepContext x;
    RevolutionContext(x, -1, axisA, axisB, angle);
    return SweepCurveList(x, curves, 2, x.Angle);
}

int ExtrudeOneCurve(int curve, const float direction[3], float length)
{
    if (!NeedsFit(CurveSweepNeeds(&curve, 1, 1, 1)))
        return 0;
    SweepContext x;
    PlainExtrusionContext(x, direction, length);
    return SweepCurveList(x, {curve}, 1, length);
}

namespace {

int RevolveOneCurve(int curve, const float* a, const float* b, float angle, uint8_t kind,
                    uint8_t type)
{
    if (!ValidCurve(curve) || CurveTable[curve].Type != type) {
        GeometryCommandServices.PrintMessage("The curve cannot be rotated this way.");
        return 0;
    }
    if (!NeedsFit(CurveSweepNeeds(&curve, 1, 3, 1)))
        return 0;
    SweepContext x;
    RevolutionContext(x, -1, a, b, angle);
    return SweepCurveList(x, {curve}, kind, x.Angle);
}

} // namespace

int RevolveOneLine(int curve, const float axisA[3], const float axisB[3], float angle)
{
    return RevolveOneCurve(curve, axisA, axisB, angle, 36, CurveTypeLine);
}

int RevolveOneArc(int curve, const float axisA[3], const float axisB[3], float angle)
{
    return RevolveOneCurve(curve, axisA, axisB, angle, 37, CurveTypeArc);
}

// ---------------------------------------------------------------------------------------------
// Blend stages
// ---------------------------------------------------------------------------------------------

int BlendSurfaceCopy(int surface, float height, float ratio)
{
    if (!ValidSurface(surface))
        return -1;
    if (!NeedsFit(SurfaceSweepNeeds(surface, 1, false, 1)))
        return -1;
    SweepContext x;
    x.Kind = Sweep::Blend;
    x.Height = height;
    x.Ratio = ratio;
    SurfaceNormal(surface, x.Normal);
    ProfileSurfaceCentre(surface, x.Centre);
    StartMap(x, KeyPointCount);
    // The stages together count as one solid; the caller counts it.
    x.Solid = SolidCount;
    const int e = SweepSurface(x, surface, SurfaceKindPlane, surface);
    ReverseSurfaceLoops(surface);
    return e;
}

int BlendCurves(const float direction[3], int stages)
{
    stages = Clamp(stages, 0, BlendStageCapacity);
    std::vector<int> stage = AllCurves();
    if (!NeedsFit(CurveSweepNeeds(stage.data(), static_cast<int>(stage.size()), 1, stages)))
        return 0;
    SweepContext x;
    x.Kind = Sweep::Extrude;
    FltCopy(x.Direction, direction, 3);
    FltNormalize(x.Direction, 3);
    x.Solid = SolidCount;
    NewSolid(3, 0.0f, nullptr, x.Direction);
    // One map for all stages: every stage's key points are new ones.
    StartMap(x, KeyPointCapacity);
    for (int i = 0; i < stages; ++i) {
        x.Length = BlendStageHeights[i];
        std::vector<int> next;
        for (int c : stage) {
            const int cp = CurveCount++;
            SweepCurve(x, cp, c, -1);
            next.push_back(cp);
        }
        stage.swap(next);
    }
    ++SolidCount;
    return 1;
}

// Room for every stage of a blend of surface s, checked before the first stage is built.
int BlendStagesFit(int surface, int stages)
{
    return NeedsFit(SurfaceSweepNeeds(surface, 1, false, stages));
}

// ---------------------------------------------------------------------------------------------
// The pipe's tapered extrusion
// ---------------------------------------------------------------------------------------------

int ExtrudeTaperedQuad(int surface, int baseSurface, const float direction[3], float length,
                       float c, float d45, float d90, float /*d75*/, float o45, float tilt)
{
    if (!ValidSurface(surface) || !SurfaceLoopsValid(surface) || SurfaceTable[surface].LoopCount != 1)
        return 0;
    const int loop = SurfaceTable[surface].Loops[0];
    if (LoopTable[loop].CurveCount != 4)
        return 0;
    for (int j = 0; j < 4; ++j) {
        const int ci = LoopTable[loop].Curves[j];
        if (!ValidCurve(ci) || CurveTable[ci].Type != CurveTypeArc)
            return 0;
        const CurveRecord& r = CurveTable[ci];
        if (!ValidKeyPoint(r.ArcFirstEnd) || !ValidKeyPoint(r.ArcSecondEnd) || !ValidKeyPoint(r.ArcMiddle))
            return 0;
    }
    float d[3] = {direction[0], direction[1], direction[2]};
    const double s = std::sin(static_cast<double>(tilt));
    if (!FltNormalize(d, 3) || std::fabs(s) < 1e-6)
        return 0;
    Needs n;
    n.KeyPoints = 8 + 4; // every arc end and middle lifted once, four end-arc centres
    n.Curves = 8 + 4;
    n.Loops = 1 + 4;
    n.Surfaces = 1 + 4;
    n.Solids = 1;
    n.Volumes = 1;
    if (!NeedsFit(n))
        return 0;

    // The ring sits on the cylinder below the plane tangent at the pipe centre; each point is
    // lifted by its depth under that plane (over sin tilt) and by the tilt's slant over its
    // offset along the cylinder axis, so that the end lies in one plane across the direction.
    // Curve j: start, end and middle offsets (the mesher unrolls the sides with the same ones).
    const double k = std::cos(static_cast<double>(tilt)) / s;
    const double plus = d45 / s + k * o45, minus = d45 / s - k * o45;
    const double offsets[4][3] = {{plus, plus, k * c},
                                  {plus, minus, d90 / s},
                                  {minus, minus, -k * c},
                                  {minus, plus, d90 / s}};

    std::vector<int> copy(static_cast<std::size_t>(KeyPointCount), -1);
    std::vector<int> side(copy.size(), -1);
    auto lift = [&](int kp, double offset) {
        const std::size_t i = static_cast<std::size_t>(kp);
        if (copy[i] >= 0)
            return copy[i];
        float p[3], q[3];
        KeyPointXYZ(kp, p);
        FltAddScaled(q, p, d, static_cast<double>(length) + offset, 3);
        copy[i] = NewKeyPoint(q, KeyPointTable[kp].NodeLink);
        side[i] = NewLine(kp, copy[i]);
        return copy[i];
    };

    const int solid = SolidCount;
    NewSolid(SolidKindOfMode(GeneratorTaperedExtrusion), tilt, nullptr, d);
    SolidTable[solid].SecondValue = length;
    const int e = SurfaceCount++;
    SurfaceRecord end = FreshSurface(SurfaceKindExtrusionEnd, solid, surface);
    end.LoopCount = 1;
    const int endLoop = LoopCount++;
    end.Loops[0] = endLoop;
    SurfaceTable[e] = end;
    LoopRecord el{};
    el.CurveCount = 4;
    el.Direction = LoopTable[loop].Direction;
    LoopTable[endLoop] = el;
    for (int j = 0; j < 4; ++j) {
        const int ci = LoopTable[loop].Curves[j];
        const CurveRecord src = CurveTable[ci];
        const int cp = CurveCount++;
        LoopTable[endLoop].Curves[j] = cp;
        const int a = lift(src.ArcFirstEnd, offsets[j][0]);
        const int b = lift(src.ArcSecondEnd, offsets[j][1]);
        const int m = lift(src.ArcMiddle, offsets[j][2]);
        CurveTable[cp] = FreshCurve(CurveTypeArc);
        if (!FillArcThroughKeyPoints(cp, a, b, m))
            return 0;
        int first = src.ArcFirstEnd, second = src.ArcSecondEnd;
        CurveEndsInLoopOrder(ci, loop, &first, &second);
        if (first < 0 || second < 0 || first >= static_cast<int>(side.size())
            || second >= static_cast<int>(side.size()))
            return 0;
        const int sideLoop = LoopCount++;
        LoopRecord l{};
        l.CurveCount = 4;
        l.Curves[0] = ci;
        l.Curves[1] = side[static_cast<std::size_t>(second)];
        l.Curves[2] = cp;
        l.Curves[3] = side[static_cast<std::size_t>(first)];
        l.Direction = first == src.ArcFirstEnd ? 1 : 0;
        LoopTable[sideLoop] = l;
        SurfaceRecord f = FreshSurface(SurfaceKindCylinderEnd, solid, surface);
        f.LoopCount = 1;
        f.Loops[0] = sideLoop;
        SurfaceTable[SurfaceCount++] = f;
    }
    ++SolidCount;
    // The end faces along the direction, the ring against it (out of the pipe's volume).
    float ne[3], nr[3], dot = 0.0f;
    SurfaceNormal(e, ne);
    FltDot(&dot, ne, d, 3);
    if (dot < 0.0f)
        ReverseSurfaceLoops(e);
    SurfaceNormal(surface, nr);
    FltDot(&dot, nr, d, 3);
    if (dot > 0.0f)
        ReverseSurfaceLoops(surface);
    // The pipe values set up for this volume survive the record being written.
    float pipe[3] = {0, 0, 0};
    if (VolumeCount < VolumeCapacity)
        FltCopy(pipe, VolumeTable[VolumeCount].Pipe, 3);
    BuildVolume(surface, e, solid, length, GeneratorTaperedExtrusion);
    VolumeRecord& v = VolumeTable[VolumeCount - 1];
    FltCopy(v.Pipe, pipe, 3);
    v.BaseSurface = baseSurface;
    return 1;
}
