// The pipe on a cylinder: the regeneration of the pipe feature and the small cylinder services it
// shares with the surface mesher (the chord depths of the pipe on the cylinder, and the inverse
// of a 3x4 frame).
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/Profile.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "graphics/ViewMatrix.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

int CylinderSagittas(double R, double c, double s, float* d45, float* d90, float* d75, float* o45,
                     float* o75, float* a45, float* a90, float* a75)
{
    const double angle75 = 1.3089969583333334;
    const double cos75 = std::cos(angle75);
    const double sin75 = std::sin(angle75);
    // The depths are how far the cylinder falls away from its tangent plane at the lateral
    // offsets c / sqrt 2, c and c cos 75; an offset beyond R has no point on the cylinder.
    const double r2 = R * R;
    const double off45 = c * 0.7071067;
    const double e45 = r2 - c * c * 0.5;
    const double e90 = r2 - c * c;
    const double e75 = r2 - (c * cos75) * (c * cos75);
    if (!(R > 0.0) || e45 < 0.0 || e90 < 0.0 || e75 < 0.0) return 0;
    const double q45 = off45 / R;
    const double q90 = c / R;
    const double q75 = c * cos75 / R;
    auto clampUnit = [](double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); };
    double A45 = std::asin(clampUnit(q45));
    double A90 = std::asin(clampUnit(q90));
    if (s > 0.0) {
        A45 = -A45;
        A90 = -A90;
    }
    *d45 = static_cast<float>(R - std::sqrt(e45));
    *d90 = static_cast<float>(R - std::sqrt(e90));
    *d75 = static_cast<float>(R - std::sqrt(e75));
    *o45 = static_cast<float>(off45);
    *o75 = static_cast<float>(c * sin75);
    *a45 = static_cast<float>(A45);
    *a90 = static_cast<float>(A90);
    *a75 = static_cast<float>(std::asin(clampUnit(q75)));
    return 1;
}

int InvertFrame(const float frame[12], float out[12])
{
    const float* f = frame;
    // Cofactors of the 3x3 part; the determinant is kept in single precision, and only an
    // exactly singular frame is refused.
    const float c00 = f[4] * f[8] - f[5] * f[7];
    const float c01 = f[5] * f[6] - f[3] * f[8];
    const float c02 = f[3] * f[7] - f[4] * f[6];
    const float det = f[0] * c00 + f[1] * c01 + f[2] * c02;
    if (det == 0.0f) return 0;
    float inv[9];
    inv[0] = c00 / det;
    inv[1] = (f[2] * f[7] - f[1] * f[8]) / det;
    inv[2] = (f[1] * f[5] - f[2] * f[4]) / det;
    inv[3] = c01 / det;
    inv[4] = (f[0] * f[8] - f[2] * f[6]) / det;
    inv[5] = (f[2] * f[3] - f[0] * f[5]) / det;
    inv[6] = c02 / det;
    inv[7] = (f[1] * f[6] - f[0] * f[7]) / det;
    inv[8] = (f[0] * f[4] - f[1] * f[3]) / det;
    for (int i = 0; i < 9; ++i) out[i] = inv[i];
    // The origin row is copied as it is.
    out[9] = f[9];
    out[10] = f[10];
    out[11] = f[11];
    return 1;
}

namespace {

void Print(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    GeometryCommandServices.PrintMessage(text);
}

bool TableKeyPoint(const GeometryTableSet& t, int k)
{
    return t.KeyPointTable && k >= 0 && k < t.KeyPointCount;
}

bool TableCurve(const GeometryTableSet& t, int c)
{
    return t.CurveTable && c >= 0 && c < t.CurveCount;
}

void Position(const KeyPointRecord& k, float* p)
{
    p[0] = k.X, p[1] = k.Y, p[2] = k.Z;
}

// The live tables seen as a table set (for the checks shared with the snapshot).
GeometryTableSet LiveSet()
{
    GeometryTableSet t{};
    t.KeyPointTable = KeyPointTable;
    t.CurveTable = CurveTable;
    t.LoopTable = LoopTable;
    t.SurfaceTable = SurfaceTable;
    t.VolumeTable = VolumeTable;
    t.KeyPointCount = KeyPointCount;
    t.CurveCount = CurveCount;
    t.LoopCount = LoopCount;
    t.SurfaceCount = SurfaceCount;
    t.VolumeCount = VolumeCount;
    return t;
}

// Curve i of the first boundary of surface s, -1 when there is none.
int BoundaryCurve(const GeometryTableSet& t, int s, int i)
{
    if (!t.SurfaceTable || s < 0 || s >= t.SurfaceCount)
        return -1;
    const SurfaceRecord& f = t.SurfaceTable[s];
    if (f.LoopCount < 1 || f.Loops[0] < 0 || f.Loops[0] >= t.LoopCount || !t.LoopTable)
        return -1;
    const LoopRecord& l = t.LoopTable[f.Loops[0]];
    if (i >= l.CurveCount || i >= LoopCurveSlots)
        return -1;
    return TableCurve(t, l.Curves[i]) ? l.Curves[i] : -1;
}

// An arc whose ends, middle and centre are in the table.
bool WholeArc(const GeometryTableSet& t, int c)
{
    if (!TableCurve(t, c) || t.CurveTable[c].Type != CurveTypeArc)
        return false;
    const CurveRecord& r = t.CurveTable[c];
    return TableKeyPoint(t, r.ArcFirstEnd) && TableKeyPoint(t, r.ArcSecondEnd)
           && TableKeyPoint(t, r.ArcMiddle) && TableKeyPoint(t, r.ArcCentre);
}

// A line's first end or an arc's first end; -1 when it is not in the table.
int FirstEnd(const GeometryTableSet& t, int c)
{
    if (!TableCurve(t, c))
        return -1;
    const CurveRecord& r = t.CurveTable[c];
    const int k = r.Type == CurveTypeArc ? r.ArcFirstEnd
                                         : (r.Type == CurveTypeLine ? r.FirstKeyPoint : -1);
    return TableKeyPoint(t, k) ? k : -1;
}

// out = the 3x3 part of an inverted frame times v (a local vector into model axes).
void FrameVector(const float inv[12], const double v[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = inv[3 * i] * v[0] + inv[3 * i + 1] * v[1] + inv[3 * i + 2] * v[2];
}

void SetRow(float* frame, int row, const float* v)
{
    frame[3 * row] = v[0];
    frame[3 * row + 1] = v[1];
    frame[3 * row + 2] = v[2];
}

// Scales v to unit length; one of no length is left at zero, and the frame it goes into is then
// singular and refused.
void UnitOrZero(float v[3])
{
    if (!FltNormalize(v, 3))
        FltZero(v, 3);
}

// The inverse of the frame whose rows are the axes x, y, z and the origin o; 0 when singular.
int InvertedFrame(const float x[3], const float y[3], const float z[3], const float o[3],
                  float inv[12])
{
    float frame[12];
    SetRow(frame, 0, x);
    SetRow(frame, 1, y);
    SetRow(frame, 2, z);
    SetRow(frame, 3, o);
    return InvertFrame(frame, inv);
}

} // namespace

int PipeAxisDirection(int surface, float Z, float theta, float tilt, float out[3])
{
    (void)Z; // the height moves both points alike
    const GeometryTableSet t = LiveSet();
    const int e0 = BoundaryCurve(t, surface, 0);
    const int e2 = BoundaryCurve(t, surface, 2);
    if (e0 < 0 || !WholeArc(t, e2))
        return 0;
    const int b = FirstEnd(t, e0);
    if (b < 0)
        return 0;
    // A pipe along the cylinder (no tilt) never meets its side.
    const double tanTilt = std::tan(static_cast<double>(tilt));
    if (!(std::fabs(tanTilt) > 1e-12))
        return 0;
    const CurveRecord& top = t.CurveTable[e2];
    float A[3], B[3], C[3];
    Position(t.KeyPointTable[top.ArcFirstEnd], A);
    Position(t.KeyPointTable[b], B);
    Position(t.KeyPointTable[top.ArcCentre], C);
    const double R = top.Radius;
    float zAxis[3], xAxis[3], yAxis[3];
    FltSub(zAxis, A, B, 3);
    FltSub(xAxis, A, C, 3);
    // A degenerate cylinder leaves an axis at zero: the frame is singular and refused below.
    UnitOrZero(zAxis);
    UnitOrZero(xAxis);
    FltCross(yAxis, zAxis, xAxis);
    UnitOrZero(yAxis);
    float inv[12];
    if (!InvertedFrame(xAxis, yAxis, zAxis, C, inv))
        return 0;
    // P1 on the surface at angle theta, P2 on the axis where the tilted pipe axis meets it.
    const double th = theta;
    const double v[3] = {R * std::cos(th), R * std::sin(th), R / tanTilt};
    double w[3];
    FrameVector(inv, v, w);
    float d[3] = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    if (!FltNormalize(d, 3))
        return 0;
    FltCopy(out, d, 3);
    return 1;
}

int AddPipePoint(int a, int b, float z, float theta, float L, const float n[3])
{
    const GeometryTableSet& t = GeometrySnapshotTables;
    if (!WholeArc(t, b) || KeyPointCount < 0 || KeyPointCount >= KeyPointCapacity)
        return 0;
    const int pk = FirstEnd(t, a);
    if (pk < 0)
        return 0;
    const CurveRecord& top = t.CurveTable[b];
    const double Rb = top.Radius;
    float centre[3], P[3], Q[3], r[3], e1[3], e2[3];
    Position(t.KeyPointTable[top.ArcCentre], centre);
    Position(t.KeyPointTable[pk], P);
    FltAddScaled(Q, centre, n, -static_cast<double>(L), 3);
    FltSub(r, P, Q, 3);
    FltCross(e1, n, r);
    UnitOrZero(e1);
    FltCross(e2, e1, n);
    UnitOrZero(e2);
    float inv[12];
    if (!InvertedFrame(e2, e1, n, Q, inv))
        return 0;
    const double th = theta;
    const double local[3] = {Rb * std::cos(th), Rb * std::sin(th), static_cast<double>(z)};
    double w[3];
    FrameVector(inv, local, w);
    KeyPointRecord k{};
    k.NodeLink = NodeLinkNone;
    k.PipeRadius = static_cast<float>(Rb);
    k.PipeHeight = z;
    k.PipeAngle = theta;
    k.X = static_cast<float>(inv[9] + w[0]);
    k.Y = static_cast<float>(inv[10] + w[1]);
    k.Z = static_cast<float>(inv[11] + w[2]);
    KeyPointTable[KeyPointCount] = k;
    KeyPointCount = static_cast<int16_t>(KeyPointCount + 1);
    return 1;
}

int FillArcThroughKeyPoints(int curve, int start, int end, int middle)
{
    if (curve < 0 || curve >= CurveCount || KeyPointCount >= KeyPointCapacity)
        return 0;
    for (int k : {start, end, middle})
        if (k < 0 || k >= KeyPointCount)
            return 0;
    float ps[3], pe[3], pm[3];
    Position(KeyPointTable[start], ps);
    Position(KeyPointTable[end], pe);
    Position(KeyPointTable[middle], pm);
    float eye[3];
    FltPlaneNormal(eye, ps, pe, pm);
    if (!FltNormalize(eye, 3))
        return 0;
    PushViewMatrix();
    double lo[3] = {1e6, 1e6, 1e6}, hi[3] = {-1e6, -1e6, -1e6};
    for (const float* p : {ps, pe, pm})
        for (int j = 0; j < 3; ++j) {
            lo[j] = std::fmin(lo[j], p[j]);
            hi[j] = std::fmax(hi[j], p[j]);
        }
    SetModelBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    float m[16], inverse[16];
    const float target[3] = {0.0f, 0.0f, 0.0f};
    SetupViewMatrix(CurrentWindowIndex, m, inverse, eye, target);
    float qs[3], qe[3], qm[3];
    Mat4TransformPoint(qs, ps, m);
    Mat4TransformPoint(qe, pe, m);
    Mat4TransformPoint(qm, pm, m);
    float cx = 0, cy = 0, radius = 0, startAngle = 0, sweep = 0;
    if (!ArcThroughThreePoints(qs, qm, qe, &cx, &cy, &radius, &startAngle, &sweep)) {
        PopViewMatrix();
        return 0;
    }
    // The centre is taken back at the depth of the three points (they share it, the view
    // looking along their plane's normal), so that it lies in the arc's plane.
    const float qc[3] = {cx, cy, qs[2]};
    float centre[3];
    Mat4TransformPoint(centre, qc, inverse);
    PopViewMatrix();
    const int ck = KeyPointCount;
    KeyPointRecord kc{};
    kc.NodeLink = NodeLinkConstruction;
    kc.X = centre[0], kc.Y = centre[1], kc.Z = centre[2];
    KeyPointTable[ck] = kc;
    KeyPointCount = static_cast<int16_t>(KeyPointCount + 1);
    CurveRecord c{};
    c.Type = CurveTypeArc;
    c.State = CurveStateNormal;
    c.ArcFirstEnd = start;
    c.ArcSecondEnd = end;
    c.ArcMiddle = middle;
    c.ArcCentre = ck;
    c.Angle = sweep;
    c.StartAngle = startAngle;
    float rr = 0.0f;
    FltDistance(&rr, centre, ps, 3);
    c.Radius = rr;
    float normal[3];
    FltPlaneNormal(normal, ps, pm, pe);
    FltNormalize(normal, 3);
    if (sweep < 0.0f)
        FltNegate(normal, 3);
    FltCopy(c.Normal, normal, 3);
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    CurveTable[curve] = c;
    return 1;
}

int AddArcThroughKeyPoints(int start, int end, int middle)
{
    if (CurveCount < 0 || CurveCount >= CurveCapacity)
        return 0;
    const int c = CurveCount;
    CurveCount = static_cast<int16_t>(CurveCount + 1);
    if (!FillArcThroughKeyPoints(c, start, end, middle)) {
        CurveCount = static_cast<int16_t>(c);
        return 0;
    }
    return 1;
}

int BuildPipeSection(const OperatorRecord& op, const float direction[3], float* d45, float* d90,
                     float* d75, float* o45)
{
    (void)direction; // the section lies on the cylinder; the direction is the generator's
    const GeometryTableSet& t = GeometrySnapshotTables;
    const int v = op.Word[3];
    const int s = op.Word[4];
    if (!t.VolumeTable || v < 0 || v >= t.VolumeCount || t.VolumeTable[v].SurfaceCount < 2)
        return 0;
    const int e = t.VolumeTable[v].Surfaces[1];
    if (e < 0 || e >= t.SurfaceCount || e >= SurfaceCount)
        return 0;
    const float L = t.VolumeTable[v].SweepValue;
    float n[3];
    SurfaceNormal(e, n);
    if (!FltNormalize(n, 3))
        return 0;
    const int a = BoundaryCurve(t, s, 0);
    const int b = BoundaryCurve(t, s, 2);
    if (!WholeArc(t, a) || !WholeArc(t, b))
        return 0;
    const double R = t.CurveTable[a].Radius;
    const double c = OperatorFloat(op, 18);
    if (!(c > 0.0) || !(c < R))
        return 0;
    float D45 = 0, D90 = 0, D75 = 0, O45 = 0, o75 = 0, a45 = 0, a90 = 0, a75 = 0;
    if (!CylinderSagittas(R, c, t.CurveTable[b].Angle, &D45, &D90, &D75, &O45, &o75, &a45, &a90,
                          &a75))
        return 0;
    const double k = std::sin(static_cast<double>(OperatorFloat(op, 7)));
    if (!(std::fabs(k) > 1e-6))
        return 0;
    // The end surface's normal field holds the axis the pipe points are measured along.
    FltCopy(SurfaceTable[e].Normal, n, 3);
    FltCopy(t.SurfaceTable[e].Normal, n, 3);

    KeyPointCount = CurveCount = LoopCount = SurfaceCount = 0;
    SolidCount = FeatureCount = VolumeCount = 0;
    const double Z = OperatorFloat(op, 16);
    const double th = OperatorFloat(op, 17);
    const double zs[8] = {Z - c / k, Z, Z + c / k, Z, Z - O45 / k, Z + O45 / k, Z + O45 / k, Z - O45 / k};
    const double ts[8] = {th, th + a90, th, th - a90, th + a45, th + a45, th - a45, th - a45};
    for (int i = 0; i < 8; ++i)
        if (!AddPipePoint(a, b, static_cast<float>(zs[i]), static_cast<float>(ts[i]), L, n))
            return 0;
    const int arcs[4][3] = {{7, 4, 0}, {4, 5, 1}, {5, 6, 2}, {6, 7, 3}}; // start, end, middle
    for (const auto& r : arcs)
        if (!AddArcThroughKeyPoints(r[0], r[1], r[2]))
            return 0;
    LoopRecord l{};
    l.CurveCount = 4;
    for (int i = 0; i < 4; ++i)
        l.Curves[i] = i;
    l.Direction = 1; // the run starts at the first arc's first end
    LoopTable[0] = l;
    SurfaceRecord f{};
    f.Kind = SurfaceKindCylinderEnd;
    f.Status = SurfaceStatusNotMeshed;
    f.LoopCount = 1;
    f.Loops[0] = 0;
    f.MaterialGroup = f.PropertyGroup = GroupNone;
    SurfaceTable[0] = f;
    VolumeRecord vr{};
    vr.Pipe[0] = static_cast<float>(c);
    vr.Pipe[1] = static_cast<float>(Z);
    vr.Pipe[2] = static_cast<float>(th);
    VolumeTable[0] = vr;
    SurfaceCount = 1;
    LoopCount = 1;
    *d45 = D45;
    *d90 = D90;
    *d75 = D75;
    *o45 = O45;
    return 1;
}

int ReplayPipe(SectionRecord*, OperatorRecord* op)
{
    const int s = op->Word[4];
    float d[3];
    if (!PipeAxisDirection(s, OperatorFloat(*op, 16), OperatorFloat(*op, 17), OperatorFloat(*op, 7), d)) {
        Print("The pipe of feature %d has no cylinder to stand on.", op->Word[0] + 1);
        return 0;
    }
    GeometryCommandServices.PushViewMatrix();
    SnapshotGeometry();
    float d45 = 0, d90 = 0, d75 = 0, o45 = 0;
    int built = BuildPipeSection(*op, d, &d45, &d90, &d75, &o45);
    if (built)
        built = ExtrudeTaperedQuad(0, s, d, OperatorFloat(*op, 6), OperatorFloat(*op, 18), d45,
                                   d90, d75, o45, OperatorFloat(*op, 7));
    GeometryTableSet& t = GeometrySnapshotTables;
    if (built) {
        const int features = t.FeatureCount;
        RecordFeature(*op, OperatorPipe);
        if (!AppendToSnapshot()) {
            t.FeatureCount = static_cast<int16_t>(features);
            built = 0;
        }
    }
    RestoreGeometrySnapshot();
    GeometryCommandServices.PopViewMatrix();
    if (!built) {
        Print("The pipe of feature %d is not built.", op->Word[0] + 1);
        return 0;
    }
    const VolumeRecord& v = VolumeTable[VolumeCount - 1];
    if (v.SurfaceCount >= 2 && v.Surfaces[1] >= 0 && v.Surfaces[1] < SurfaceCount)
        FltCopy(SurfaceTable[v.Surfaces[1]].Normal, d, 3);
    return 1;
}

int RegisterPipeReplay()
{
    RegisterReplayRoutine(OperatorPipe, ReplayPipe);
    return 1;
}
