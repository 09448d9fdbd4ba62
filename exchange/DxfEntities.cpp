// DXF entities into the model: the entity readers (group codes and defaults), the merge of
// points into key points and nodes, the duplicate test of straight edges, and the builders of
// lines, arcs, 3D faces, solids and polygon-mesh faces with their trace lines.
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "exchange/Exchange.h"
#include "mesh/MeshPrimitives.h"
#include "shell/shell.h"

namespace {

// Turns DXF entities into key points, curves, surfaces, nodes and elements of the model. A reader
// gathers the group pairs of one entity into locals preset with defaults, then hands them to a
// builder, which merges points into the shared tables, adds the geometry and writes a trace line.
// The pair that opens the next entity is pushed back, so whoever reads next still sees it. Records
// refer to each other by table index, and a full table ends in DxfStop; the polyline code tests
// DxfImportStopped before it builds more.
constexpr double DegreesToRadians = 0.01745329277777778;
// Half the factor above, so the sum of two angles in degrees times this value is their mean in
// radians.
constexpr double HalfDegreesToRadians = 0.00872664638888889;
// A grid bigger than this is read as lines: its faces could never fit the mesh tables.
constexpr int64_t DxfGridVertexLimit = int64_t(1) << 20;

void Trace(const char* format, ...)
{
    if (!ImportTraceFile)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(ImportTraceFile, format, args);
    va_end(args);
    // Flushing after each call keeps the file complete up to the latest entity even if the program
    // ends abnormally.
    std::fflush(ImportTraceFile);
}

int Printf(const char* format, ...)
{
    char text[MessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return PrintMessage(text);
}

// Reads the pairs of one entity up to the group-0 pair of the next, which is pushed back.
template <class Store>
void ReadGroups(Store store)
{
    while (DxfReadPair()) {
        if (DxfPair.Code == 0) {
            // Without the push-back the name of the next entity would be consumed here and that
            // entity would be lost to the caller.
            DxfPair.PushedBack = 1;
            return;
        }
        // Only the code is passed; the callback fetches the value of the current pair itself with
        // DxfPairReal or DxfPairInt, whichever suits the code.
        store(DxfPair.Code);
    }
}

// Stores groups base, base+10, base+20 (x, y, z) of a point; 1 when the code was one of them.
int StorePoint(int code, int base, double* point)
{
    if (code == base || code == base + 10 || code == base + 20) {
        // With base 11, code 31 gives (31 - 11) / 10 = 2, the z slot.
        point[(code - base) / 10] = DxfPairReal();
        return 1;
    }
    return 0;
}

int StoreExtrusion(int code, double* extrusion) { return StorePoint(code, 210, extrusion); }

// Coordinates are stored single precision; a sum of two large values (a block placed far out,
// a huge radius) stays at the largest float instead of overflowing the conversion.
float ToFloat(double v)
{
    // Only NaN differs from itself. It becomes 0, because a NaN coordinate would fail every
    // comparison in Within and never merge.
    if (!(v == v))
        return 0.0f;
    if (v > double(FLT_MAX))
        return FLT_MAX;
    if (v < -double(FLT_MAX))
        return -FLT_MAX;
    return float(v);
}

// Each axis is tested alone and strictly, so the merge region is a box around the point, and
// values exactly MergeTolerance apart stay distinct.
int Within(float a, float b) { return std::fabs(double(a) - double(b)) < double(MergeTolerance); }

CurveRecord FreshCurve(uint8_t type)
{
    // Words the callers do not set start at zero. The groups need GroupNone explicitly, and the
    // current block count is stamped on the curve as its block number.
    CurveRecord c{};
    c.Type = type;
    c.State = CurveStateNormal;
    c.MaterialGroup = GroupNone;
    c.PropertyGroup = GroupNone;
    SetRecordWord(&c, BlockNumberWord, DxfBlockCount);
    return c;
}

// Adds a key point without looking for a match, and returns its index, or -1 after stopping the
// import. Callers must test for -1 before using the result as an index.
int AppendKeyPoint(float x, float y, float z, int32_t nodeLink)
{
    if (!KeyPointTable || KeyPointCount >= KeyPointCapacity) {
        DxfStop("The key point table is full (2000 key points); the DXF import stops here.");
        return -1;
    }
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k = KeyPointRecord{};
    k.NodeLink = nodeLink;
    k.X = x;
    k.Y = y;
    k.Z = z;
    return KeyPointCount++;
}

int RoomForCurve()
{
    if (CurveTable && CurveCount < CurveCapacity)
        return 1;
    // Callers test this result for zero, so DxfStop has to return 0 for the failure to be noticed.
    return DxfStop("The curve table is full (2000 curves); the DXF import stops here.");
}

// New straight curve between key points a and b: its index, the duplicate's index, -1 when a
// equals b, -2 when a key point is missing or the curve table is full.
int LineBetween(int a, int b)
{
    // This test must precede the equality test: two failed lookups, both -1, would otherwise look
    // like a collapsed edge.
    if (a < 0 || b < 0)
        return -2;
    if (a == b)
        return -1;
    int existing = -1;
    // Duplicates are looked up before room is checked, so an edge that already exists is still
    // found when the curve table is full.
    if (!DxfDuplicateLine(a, b, &existing))
        return existing;
    if (!RoomForCurve())
        return -2;
    CurveRecord c = FreshCurve(CurveTypeLine);
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    CurveTable[CurveCount] = c;
    return CurveCount++;
}

// The four corners of a face or solid merged into key points; 0 when the import stopped.
int CornerKeyPoints(const double* corners, int* k)
{
    // Corner i occupies three values from corners[3 * i]. Key points made for earlier corners stay
    // in the table if a later one fails.
    for (int i = 0; i < 4; ++i)
        if ((k[i] = DxfFindKeyPoint(corners + 3 * i)) < 0)
            return 0;
    return 1;
}

// The four corners merged into nodes; 0 when the node table is full (the import stops).
int CornerNodes(const double* corners, int* n)
{
    for (int i = 0; i < 4; ++i) {
        if ((n[i] = DxfFindNode(corners + 3 * i)) < 0) {
            // The stop is issued here because DxfFindNode, unlike DxfFindKeyPoint, does not call
            // DxfStop itself.
            DxfStop("The node table is full; the DXF import stops here.");
            return 0;
        }
    }
    return 1;
}

// The element just added gets the words of an element built from a drawing.
void MarkDrawingElement(int32_t typeCode)
{
    // Works on the last table entry, so it must follow directly after a successful AddTetraElement
    // or AddQuadElement; with an empty table the index would be -1.
    ElementRecord& e = ElementTable[ElementCount - 1];
    e.TypeCode = typeCode;
    e.Active = 1;
    e.LayerCount = 1;
    e.MaterialGroup = 0;
    e.PropertyGroup = 0;
    ProjectState.DxfMeshModel = 1;
}

int ElementTableFull()
{
    return DxfStop("The element table is full; the DXF import stops here.");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Merges and the duplicate test
// ---------------------------------------------------------------------------------------------

int DxfFindKeyPoint(const double* point)
{
    // Converting before the search compares the point at the precision in which it is stored. The
    // first match in table order wins, even when a later key point is nearer.
    const float x = ToFloat(point[0]), y = ToFloat(point[1]), z = ToFloat(point[2]);
    for (int i = 0; i < KeyPointCount; ++i) {
        const KeyPointRecord& k = KeyPointTable[i];
        if (Within(k.X, x) && Within(k.Y, y) && Within(k.Z, z))
            return i;
    }
    return AppendKeyPoint(x, y, z, NodeLinkNone);
}

int DxfFindNode(const double* point)
{
    const float p[3] = {ToFloat(point[0]), ToFloat(point[1]), ToFloat(point[2])};
    for (int32_t i = 0; i < NodeCount; ++i) {
        const NodeRecord& n = NodeTable[i];
        if (Within(n.X, p[0]) && Within(n.Y, p[1]) && Within(n.Z, p[2]))
            return i;
    }
    // The result is passed on as it is; callers take a negative index as a full node table.
    return AddNode(p);
}

// Mind the sense of the result: 0 means a duplicate was found and *index names it, 1 means there
// is none and *index is -1. Direction does not matter, so a line from 5 to 3 duplicates one from 3
// to 5.
int DxfDuplicateLine(int a, int b, int* index)
{
    for (int i = 0; i < CurveCount; ++i) {
        const CurveRecord& c = CurveTable[i];
        // An arc may share both ends with a straight line without being the same edge, so other
        // curve types are passed over.
        if (c.Type != CurveTypeLine)
            continue;
        if ((c.FirstKeyPoint == a && c.SecondKeyPoint == b)
            || (c.FirstKeyPoint == b && c.SecondKeyPoint == a)) {
            *index = i;
            return 0;
        }
    }
    *index = -1;
    return 1;
}

int DxfStraightCurve(const double* start, const double* end)
{
    const int a = DxfFindKeyPoint(start);
    if (a < 0)
        return -2;
    const int b = DxfFindKeyPoint(end);
    if (b < 0)
        return -2;
    return LineBetween(a, b);
}

// ---------------------------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------------------------

int EmitDxfLine(const double* p, const double* q, double thickness, const double* e)
{
    Trace("DXFLINE,fX1=%f,fY1=%f,fZ1=%f,fX2=%f,fY2=%f,fZ2=%f,fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n",
          p[0], p[1], p[2], q[0], q[1], q[2], thickness, e[0], e[1], e[2]);
    // The result is dropped on purpose of the return contract: a repeated or zero-length line adds
    // no curve, and the caller gets 1 either way.
    DxfStraightCurve(p, q);
    return 1;
}

int EmitDxfPoint(const double* p, double thickness, const double* e)
{
    // A point entity yields just a merged key point; thickness and extrusion go to the trace line
    // alone.
    if (DxfFindKeyPoint(p) < 0)
        return 1;
    Trace("DXFPOINT,fX1=%f,fY1=%f,fZ1=%f,fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n", p[0], p[1],
          p[2], thickness, e[0], e[1], e[2]);
    return 1;
}

int EmitDxfCircle(const double* c, double radius, double thickness, const double* e)
{
    // The circle is built as two half arcs with middles at 90 and 270 degrees. A single arc from 0
    // to 360 would put both of its ends on the same point.
    EmitDxfArc(c, radius, 0.0, 180.0, thickness, e);
    EmitDxfArc(c, radius, 180.0, 360.0, thickness, e);
    Trace("DXFCIRCLE,fX1=%f,fY1=%f,fZ1=%f,fR=%f,fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n", c[0],
          c[1], c[2], radius, thickness, e[0], e[1], e[2]);
    return 1;
}

int EmitDxfEllipse(const double* c, const double* m, double ratio, double startParam,
                   double endParam, double thickness, const double* e)
{
    Trace("DXFELLIPSE,fXC=%f,fYC=%f,fZC=%f,fXM=%f,fYM=%f,fZM=%f,fRatio=%f,fAngleS=%f,fAngleE=%f,"
          "fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n",
          c[0], c[1], c[2], m[0], m[1], m[2], ratio, startParam, endParam, thickness, e[0], e[1],
          e[2]);
    return 1;
}

int EmitDxfArc(const double* c, double radius, double startAngle, double endAngle,
               double thickness, const double* e)
{
    // This matters when the end is 360 too: 360 to 360 becomes 0 to 360, a full turn instead of an
    // empty one.
    if (startAngle == 360.0)
        startAngle = 0.0;
    // An arc from 350 to 10 becomes -10 to 10, so the sweep is 20 degrees and the middle lies at 0
    // rather than at 180.
    if (startAngle > endAngle)
        startAngle -= 360.0;
    const double s = startAngle * DegreesToRadians;
    const double t = endAngle * DegreesToRadians;
    const double m = (startAngle + endAngle) * HalfDegreesToRadians;
    // Room is checked before any key point is added, so a full curve table leaves no stray points
    // behind.
    if (!RoomForCurve())
        return 1;
    // Points are placed at the height of the centre, in a plane of constant z, which agrees with
    // the normal (0, 0, 1) stored in the curve.
    auto at = [&](double angle, double* out) {
        out[0] = c[0] + radius * std::cos(angle);
        out[1] = c[1] + radius * std::sin(angle);
        out[2] = c[2];
    };
    double ps[3], pe[3], pm[3];
    at(s, ps);
    at(t, pe);
    at(m, pm);
    const int ks = DxfFindKeyPoint(ps);
    // Each lookup runs only if the one before it succeeded, so the single test of km covers all
    // three.
    const int ke = ks < 0 ? -1 : DxfFindKeyPoint(pe);
    const int km = ke < 0 ? -1 : DxfFindKeyPoint(pm);
    if (km < 0)
        return 1;
    // The centre is a construction point of this arc alone: never merged.
    const int kc = AppendKeyPoint(ToFloat(c[0]), ToFloat(c[1]), ToFloat(c[2]), NodeLinkConstruction);
    if (kc < 0)
        return 1;
    CurveRecord r = FreshCurve(CurveTypeArc);
    r.ArcFirstEnd = ks;
    r.ArcSecondEnd = ke;
    r.ArcMiddle = km;
    r.ArcCentre = kc;
    r.Normal[0] = 0.0f;
    r.Normal[1] = 0.0f;
    r.Normal[2] = 1.0f;
    SetRecordFloat(&r, DxfArcStartWord, ToFloat(startAngle));
    SetRecordFloat(&r, DxfArcEndWord, ToFloat(endAngle));
    // The start and end words hold degrees, while Angle holds the sweep in radians: 350 to 10
    // stores -10 and 10, and an Angle of about 0.349.
    r.Angle = ToFloat((endAngle - startAngle) * DegreesToRadians);
    r.Radius = ToFloat(radius);
    SetRecordWord(&r, 31, 0);
    CurveTable[CurveCount++] = r;
    // The number printed is the curve count after the addition, one more than the index of the
    // arc.
    Trace("%d DXFARC,fX1=%f,fY1=%f,fZ1=%f,fR=%f,fAngleS=%f,fAngleE=%f,fThick=%f,fExtX=%f,"
          "fExtY=%f,fExtZ=%f;\n",
          int(CurveCount), c[0], c[1], c[2], radius, startAngle, endAngle, thickness, e[0], e[1],
          e[2]);
    return 1;
}

int EmitDxf3dFace(const double* p)
{
    int k[4];
    if (!CornerKeyPoints(p, k))
        return 0;
    int edge[4];
    int missing = 0;
    for (int i = 0; i < 4; ++i) {
        // Edge i joins corner i to the next, and the last edge returns to corner 0. A face of
        // three corners repeats the third as the fourth, so edge 2 comes back as -1 and three real
        // edges remain.
        edge[i] = LineBetween(k[i], k[(i + 1) % 4]);
        if (edge[i] == -2)
            return 0;
        missing += edge[i] == -1;
    }
    // With two or more collapsed edges at most two sides are left, which cannot bound a face.
    // Lines added for the other edges stay in the curve table.
    if (missing >= 2)
        return 0;
    if (!LoopTable || LoopCount >= LoopCapacity)
        return DxfStop("The loop table is full (1000 loops); the DXF import stops here.");
    if (!SurfaceTable || SurfaceCount >= SurfaceCapacity)
        return DxfStop("The surface table is full (1000 surfaces); the DXF import stops here.");
    const int loop = LoopCount;
    LoopRecord& l = LoopTable[loop];
    // Clearing the whole record also sets CurveCount to zero, which the loop below uses as its
    // write position.
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    SetRecordWord(&l, 1, loop);
    for (int i = 0; i < 4; ++i)
        if (edge[i] >= 0)
            l.Curves[l.CurveCount++] = edge[i];
    const CurveRecord& first = CurveTable[l.Curves[0]];
    const CurveRecord& second = CurveTable[l.Curves[1]];
    // Direction is 1 when the second end of the first curve is where the second curve continues. A
    // reused edge may be stored either way round, so this is tested: curves 7-3 and 3-9 give 1,
    // while 3-7 and 3-9 give 0.
    l.Direction = first.SecondKeyPoint == second.FirstKeyPoint
                          || first.SecondKeyPoint == second.SecondKeyPoint
                      ? 1
                      : 0;
    const int surface = SurfaceCount;
    SurfaceRecord& s = SurfaceTable[surface];
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    SetRecordWord(&s, 2, surface);
    s.Kind = SurfaceKindPlane;
    s.LoopCount = 1;
    s.Loops[0] = loop;
    s.MaterialGroup = GroupNone;
    s.PropertyGroup = GroupNone;
    // Both counts rise after their records are filled, and both capacity tests came earlier, so a
    // loop is never left without its surface.
    ++LoopCount;
    ++SurfaceCount;
    Trace("DXF3DFACE,fX1=%f,fY1=%f,fZ1=%f,fX2=%f,fY2=%f,fZ2=%f,fX3=%f,fY3=%f,fZ3=%f,fX4=%f,"
          "fY4=%f,fZ4=%f;\n",
          p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    return 1;
}

int EmitDxfSolid(const double* p, double thickness, const double* e)
{
    int k[4];
    if (!CornerKeyPoints(p, k))
        return 1;
    // The six edges of a tetrahedron: triangle 0-1-2, then corner 3 joined to each of its corners.
    // A collapsed edge gives -1 and is passed over; only -2 ends the build.
    static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto& edge : edges)
        if (LineBetween(k[edge[0]], k[edge[1]]) == -2)
            return 1;
    int n[4];
    if (!CornerNodes(p, n))
        return 1;
    // A zero result is taken as a full element table. The edges and nodes made so far remain in
    // the model.
    if (!AddTetraElement(n))
        return ElementTableFull(), 1;
    MarkDrawingElement(DxfSolidElementType);
    Trace("DXFSOLID,fX1=%f,fY1=%f,fZ1=%f,fX2=%f,fY2=%f,fZ2=%f,fX3=%f,fY3=%f,fZ3=%f,fX4=%f,"
          "fY4=%f,fZ4=%f,fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n",
          p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], thickness,
          e[0], e[1], e[2]);
    return 1;
}

int EmitDxfPolySegment(const double* p, const double* q, double bulge, double thickness,
                       const double* e)
{
    // A zero-length segment gives -1 and is still traced; only a missing key point or a full curve
    // table skips the trace.
    if (DxfStraightCurve(p, q) == -2)
        return 1;
    Trace("DXFPOLYSEG,fX1=%f,fY1=%f,fZ1=%f,fX2=%f,fY2=%f,fZ2=%f,fBulge=%f,fThick=%f,fExtX=%f,"
          "fExtY=%f,fExtZ=%f;\n",
          p[0], p[1], p[2], q[0], q[1], q[2], bulge, thickness, e[0], e[1], e[2]);
    return 1;
}

int EmitDxfPolyfaceFace(const double* p, double bulge, double thickness, const double* e)
{
    int k[4];
    if (!CornerKeyPoints(p, k))
        return 1;
    // The outline is added as lines besides the element made below. Neighbouring faces share their
    // common edge, since LineBetween returns the existing curve for it.
    for (int i = 0; i < 4; ++i)
        if (LineBetween(k[i], k[(i + 1) % 4]) == -2)
            return 1;
    int n[4];
    if (!CornerNodes(p, n))
        return 1;
    if (!AddQuadElement(n[0], n[1], n[2], n[3]))
        return ElementTableFull(), 1;
    MarkDrawingElement(DxfMeshFaceElementType);
    Trace("DXFPMFACE,fX1=%f,fY1=%f,fZ1=%f,&\n          fX2=%f,fY2=%f,fZ2=%f,&\n"
          "          fX3=%f,fY3=%f,fZ3=%f,&\n          fX4=%f,fY4=%f,fZ4=%f,&\n"
          "          fBulge=%f,fThick=%f,fExtX=%f,fExtY=%f,fExtZ=%f;\n",
          p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], bulge,
          thickness, e[0], e[1], e[2]);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

int DxfLine()
{
    // These defaults hold for groups the entity omits: points at the origin and extrusion along
    // +z.
    double p[3] = {0, 0, 0}, q[3] = {0, 0, 0}, e[3] = {0, 0, 1}, thickness = 0;
    ReadGroups([&](int code) {
        // The chain ends at the first taker. The code sets do not overlap: 10, 20, 30 for the
        // start, 11, 21, 31 for the end and 210, 220, 230 for the extrusion.
        if (StorePoint(code, 10, p) || StorePoint(code, 11, q) || StoreExtrusion(code, e))
            return;
        if (code == 39)
            thickness = DxfPairReal();
    });
    return EmitDxfLine(p, q, thickness, e);
}

int DxfPoint()
{
    double p[3] = {0, 0, 0}, e[3] = {0, 0, 1}, thickness = 0;
    ReadGroups([&](int code) {
        if (StorePoint(code, 10, p) || StoreExtrusion(code, e))
            return;
        if (code == 39)
            thickness = DxfPairReal();
    });
    return EmitDxfPoint(p, thickness, e);
}

int DxfCircle()
{
    double c[3] = {0, 0, 0}, e[3] = {0, 0, 1}, radius = 1, thickness = 0;
    ReadGroups([&](int code) {
        if (StorePoint(code, 10, c) || StoreExtrusion(code, e))
            return;
        if (code == 40)
            radius = DxfPairReal();
        else if (code == 39)
            thickness = DxfPairReal();
    });
    return EmitDxfCircle(c, radius, thickness, e);
}

int DxfEllipse()
{
    double c[3] = {0, 0, 0}, m[3] = {0, 0, 0}, e[3] = {0, 0, 1};
    // The default range of 0 to about two pi is a full turn in radians, so an ellipse without
    // groups 41 and 42 counts as closed.
    double ratio = 1, startParam = 0, endParam = 6.2831854, thickness = 0;
    ReadGroups([&](int code) {
        if (StorePoint(code, 10, c) || StorePoint(code, 11, m) || StoreExtrusion(code, e))
            return;
        switch (code) {
            case 40: ratio = DxfPairReal(); break;
            case 41: startParam = DxfPairReal(); break;
            case 42: endParam = DxfPairReal(); break;
            case 39: thickness = DxfPairReal(); break;
            default: break;
        }
    });
    return EmitDxfEllipse(c, m, ratio, startParam, endParam, thickness, e);
}

int DxfArc()
{
    // DXF gives arc angles in degrees, which is the unit EmitDxfArc expects.
    double c[3] = {0, 0, 0}, e[3] = {0, 0, 1}, radius = 1, startAngle = 0, endAngle = 0;
    ReadGroups([&](int code) {
        if (StorePoint(code, 10, c) || StoreExtrusion(code, e))
            return;
        switch (code) {
            case 40: radius = DxfPairReal(); break;
            case 50: startAngle = DxfPairReal(); break;
            case 51: endAngle = DxfPairReal(); break;
            default: break;
        }
    });
    return EmitDxfArc(c, radius, startAngle, endAngle, 0.0, e);
}

namespace {

// Corners of a 3DFACE or SOLID: groups 10-13 (x), 20-23 (y), 30-33 (z); corner 3 is also
// copied to corner 4, so a face of three corners closes on itself.
int StoreCorners(int code, double* p)
{
    for (int axis = 0; axis < 3; ++axis) {
        const int base = 10 * (axis + 1);
        if (code < base || code > base + 3)
            continue;
        // Code 22 has base 20 on axis 1, so it is corner 2: the value goes to p[7] and is copied
        // to p[10].
        const int corner = code - base;
        const double v = DxfPairReal();
        p[3 * corner + axis] = v;
        // Groups 13, 23 and 33 overwrite this copy when they follow, so it lasts only if corner 4
        // is absent. That relies on corner 3 being read before corner 4.
        if (corner == 2)
            p[9 + axis] = v;
        return 1;
    }
    return 0;
}

} // namespace

int Dxf3dFace()
{
    double p[12] = {};
    ReadGroups([&](int code) { StoreCorners(code, p); });
    // A zero from the builder may just mean a collapsed face, so it is not passed on as the result
    // of the reader.
    EmitDxf3dFace(p);
    return 1;
}

int DxfSolid()
{
    double p[12] = {}, e[3] = {0, 0, 1}, thickness = 0;
    ReadGroups([&](int code) {
        if (StoreExtrusion(code, e) || StoreCorners(code, p))
            return;
        if (code == 39)
            thickness = DxfPairReal();
    });
    return EmitDxfSolid(p, thickness, e);
}

int DxfPolyline()
{
    int flags = 0, m = 0, n = 0;
    double e[3] = {0, 0, 1}, thickness = 0;
    ReadGroups([&](int code) {
        if (StoreExtrusion(code, e))
            return;
        switch (code) {
            case 70: flags = DxfPairInt(); break;
            case 71: m = DxfPairInt(); break;
            case 72: n = DxfPairInt(); break;
            case 39: thickness = DxfPairReal(); break;
            default: break;   // 10, 20, 30, 40, 41, 73, 74, 75: read, not used
        }
    });

    std::vector<double> grid;
    // Widened before multiplying, because the product of two 32-bit counts from the file can
    // exceed 32 bits.
    const int64_t cells = int64_t(m) * int64_t(n);
    // In DXF, bit 16 marks a polygon mesh and bit 64 a polyface mesh. Without positive counts in
    // both directions the vertices are joined by lines instead.
    int gridMode = m > 0 && n > 0 && (flags & (16 | 64)) != 0;
    if (gridMode && cells > DxfGridVertexLimit) {
        Printf("The polygon mesh of %d x %d vertices is too large; it is read as lines.", m, n);
        gridMode = 0;
    }
    if (gridMode) {
        try {
            // Three coordinates are kept for each vertex. If memory runs out, the polyline falls
            // back to lines instead of failing the import.
            grid.resize(std::size_t(cells) * 3);
        } catch (const std::bad_alloc&) {
            gridMode = 0;
        }
    }

    int64_t count = 0;
    double first[3] = {0, 0, 0}, previous[3] = {0, 0, 0};
    for (;;) {
        if (!DxfNextEntity()) {
            // The end of the section also ends the entity loop that called us.
            if (!DxfPair.Ended && DxfPairIs(0, "ENDSEC"))
                DxfPair.PushedBack = 1;
            break;
        }
        if (DxfPairIs(0, "SEQEND"))
            break;
        if (!DxfPairIs(0, "VERTEX"))
            continue;
        double v[3] = {0, 0, 0};
        ReadGroups([&](int code) { StorePoint(code, 10, v); });   // 40-42, 50, 70 not used
        if (gridMode) {
            // Surplus vertices are counted but not stored, so nothing is written past the grid and
            // the count test after the loop still notices them.
            if (count < cells)
                std::memcpy(&grid[std::size_t(count) * 3], v, sizeof v);
        } else if (count == 0) {
            std::memcpy(first, v, sizeof v);
        } else {
            EmitDxfPolySegment(previous, v, 0.0, thickness, e);
        }
        // Must come after the segment is built, which needs the old value as its start.
        std::memcpy(previous, v, sizeof v);
        ++count;
    }

    if (!gridMode) {
        // Bit 1 marks a closed polyline, so the last vertex is joined to the first. With a single
        // vertex both ends are the same point and LineBetween adds no curve.
        if ((flags & 1) && count > 0 && !DxfImportStopped)
            EmitDxfPolySegment(previous, first, 0.0, thickness, e);
        return 1;
    }
    // Faces are found by row and column, so the grid must be filled exactly; a wrong count would
    // shift rows or leave vertices at zero.
    if (count != cells) {
        Printf("The polygon mesh has %lld vertices, not %d x %d; its faces are not built.",
               static_cast<long long>(count), m, n);
        return 1;
    }
    auto face = [&](int r0, int c0, int r1, int c1, int r2, int c2, int r3, int c3) {
        // The import can stop in the middle of a row, while the outer loop tests for that only
        // between rows.
        if (DxfImportStopped)
            return;
        double p[12];
        // A row holds m vertices: with m = 4, row 2 and column 1 give vertex 9. The vertex limit
        // checked earlier keeps these products within int.
        const int at[4] = {r0 * m + c0, r1 * m + c1, r2 * m + c2, r3 * m + c3};
        for (int i = 0; i < 4; ++i)
            std::memcpy(p + 3 * i, &grid[std::size_t(at[i]) * 3], 3 * sizeof(double));
        EmitDxfPolyfaceFace(p, 0.0, thickness, e);
    };
    // Each pair of adjacent rows gives m - 1 faces, so 3 columns and 2 rows make 2 faces.
    for (int r = 0; r + 1 < n && !DxfImportStopped; ++r) {
        Trace("\n");
        for (int c = 0; c + 1 < m; ++c)
            face(r, c, r, c + 1, r + 1, c + 1, r + 1, c);
        // Bit 1 closes the mesh across its columns: one more face per row pair joins the last
        // column to column 0.
        if (flags & 1)
            face(r, m - 1, r, 0, r + 1, 0, r + 1, m - 1);
    }
    // Bit 32 closes the mesh the other way, joining the last row to row 0. With m = 4, n = 3 and
    // both bits set, the rows give 8 faces and this step 4 more, 12 in all.
    if ((flags & 32) && !DxfImportStopped) {
        Trace("\n");
        for (int c = 0; c + 1 < m; ++c)
            face(n - 1, c, n - 1, c + 1, 0, c + 1, 0, c);
        if (flags & 1)
            face(n - 1, m - 1, n - 1, 0, 0, 0, 0, m - 1);
        Trace("\n");
    }
    return 1;
}
