// What the IGES import builds of each entity: transformation matrices, lines, circular arcs
// and rational B-spline curves become key points and curves (and entries of the automatic
// mesher's tables); rational B-spline surfaces go into the spline pool and the surface table;
// composite curves, curves on surfaces and trimmed surfaces become loops and surfaces; and at
// the end the model is rebuilt from its trimmed surfaces.
//
// Every count read from a file is checked against the data that follow it, the tables and the
// pool before anything is written; an entity whose data are short or out of range builds
// nothing and says so in the log, and reading goes on with the next entity.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exchange/Exchange.h"
#include "geometry/geometry.h"
#include "mesh/automatic/Mesher.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Reads the parameter data of the current IGES entity and appends what it describes to the model
// tables, mirroring it in the mesher's tables. Each reader checks and collects its fields, then
// hands plain arrays to a builder. Curve builders take a mark first and roll back to it on
// failure. Entities refer to each other by entity number and are looked up among those already
// stored, so a referenced entity has to be read first. IgesBeginEntities must run before the
// readers and IgesEndEntities after them, which rebuilds the model and reloads the mesher.
float IgesCurrentMatrix[12] = {};
int32_t IgesMatrixFlag = 0;
IgesRefusalFlags IgesRefusals = {};

namespace {

// Applied to each axis separately. Float coordinates above 16 are at least 1.9e-6 apart, so from
// there on only identical values merge.
constexpr double IgesMergeTolerance = 1e-6;
// An arc whose start and end lie closer than this is taken as a whole circle, in IgesArcMidPoint
// and IgesArcCurve alike; the two have to agree.
constexpr double FullCircleGap = 0.00005;
constexpr double DegreesToRadiansIges = 0.01745329277777778;
constexpr double TwoPi = 6.283185307179586;
// No count of a file asks for more values than the whole pool holds.
constexpr int64_t PoolFloatLimit = SplinePoolBytes / 4;
// The mesher evaluates its basis functions by their recursion, whose work doubles with every
// degree: higher degrees are refused rather than left to run for hours.
constexpr int32_t DegreeLimit = IgesSplineDegreeLimit;

// ---- log and messages -----------------------------------------------------------------------

int EntityNumber() { return IgesEntry.Field[10]; }

void LogEntity(const char* what)
{
    ImportTrace("C* Entity %d (type %d): %s\n", int(EntityNumber()), int(IgesEntry.Field[1]), what);
}

// A full table: logged for every entity, told once per import in the message list.
int TableFull(int32_t* told, const char* text)
{
    LogEntity(text);
    // The flags live in IgesRefusals, which IgesBeginEntities clears, so each import tells the
    // user anew. The result is always 0, so that callers can return this call directly as their
    // refusal.
    if (!*told) {
        *told = 1;
        PrintMessage(text);
    }
    return 0;
}

// ---- fields ---------------------------------------------------------------------------------

// 1 when the entity's record has ended: every further field would be empty.
int RecordEnded()
{
    const IgesFieldCursorState& c = IgesCursor;
    if (c.Ended)
        return 1;
    // A ";" under the cursor is looked at but not consumed. The column is checked against the 72
    // data columns of the card before the text is indexed.
    return c.Loaded && c.Column >= 0 && c.Column < 72 && c.Text[c.Column] == ';';
}

// The next field as an integer (leading-integer conversion, an empty field 0, held at the
// 32-bit range). 0 when the record has ended.
int NextInt(int32_t* value)
{
    *value = 0;
    if (RecordEnded())
        return 0;
    IgesNextField();
    // Conversion stops at the first character that is no digit, so "3.7" gives 3 and an empty
    // field gives 0. Values beyond the range are held at 2147483647 or -2147483647 instead of
    // wrapping.
    const long long v = std::strtoll(IgesField, nullptr, 10);
    *value = v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : int32_t(v);
    return 1;
}

// The next field as a real (decimal conversion, the IGES exponent letter "D" read as "E", an
// empty field 0). 1 read; 0 the record has ended; -1 the number is not finite or does not fit
// a single-precision float.
int NextReal(double* value)
{
    *value = 0.0;
    if (RecordEnded())
        return 0;
    IgesNextField();
    char text[FieldBufferSize];
    std::snprintf(text, sizeof text, "%s", IgesField);
    // strtod does not know the exponent letter D: "1.5D3" would stop at 1.5, but as "1.5E3" it
    // gives 1500.
    for (char* p = text; *p; ++p)
        if (*p == 'D' || *p == 'd')
            *p = 'E';
    const double v = std::strtod(text, nullptr);
    // Refusing everything above FLT_MAX here lets the builders narrow these values to float
    // without overflow.
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return -1;
    *value = v;
    return 1;
}

// Reads n integers; 0 (logged) when the data end first.
int ReadInts(int n, int32_t* out)
{
    for (int i = 0; i < n; ++i)
        if (!NextInt(&out[i])) {
            LogEntity("its parameter data end early; nothing is built.");
            return 0;
        }
    return 1;
}

// Reads n reals into out (grown as they come, so a count larger than the data asks for no
// more memory than the data hold); 0 (logged) when the data end first or a number is bad.
int ReadReals(int64_t n, std::vector<double>* out)
{
    out->clear();
    for (int64_t i = 0; i < n; ++i) {
        double v;
        const int r = NextReal(&v);
        if (r == 0) {
            LogEntity("its parameter data end early; nothing is built.");
            return 0;
        }
        if (r < 0) {
            LogEntity("a number is not finite or out of range; nothing is built.");
            return 0;
        }
        out->push_back(v);
    }
    return 1;
}

// The first field: the entity's own type number.
int ExpectType(int type)
{
    // This takes the first field off the record, so each reader calls it once and before reading
    // anything else.
    int32_t v = 0;
    if (!NextInt(&v) || v != type) {
        LogEntity("its parameter data do not start with its type number; nothing is built.");
        return 0;
    }
    return 1;
}

// ---- small vector helpers -------------------------------------------------------------------

void Sub3(float* out, const float* a, const float* b)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

void Cross3(float* out, const float* a, const float* b)
{
    // The three components are computed before out is written, so out may be the same array as a
    // or b.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

// Unit vector of v into out; 0 (out unchanged) for a vector of no length.
int Unit3(float* out, const float* v)
{
    // Squares are summed in double, because the square of a large float, such as 1e30, does not
    // fit a float.
    const double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (l < 1e-30)
        return 0;
    for (int i = 0; i < 3; ++i)
        out[i] = float(v[i] / l);
    return 1;
}

void KeyPointXyz(int k, float* out)
{
    out[0] = KeyPointTable[k].X;
    out[1] = KeyPointTable[k].Y;
    out[2] = KeyPointTable[k].Z;
}

// ---- records --------------------------------------------------------------------------------

CurveRecord FreshCurve(uint8_t type, int entity, int typeValue)
{
    // The record starts zeroed. Word 1 holds the entity number, which FindCurveByEntity searches,
    // and word 2 the IGES type; curves made in the rebuild get 0 in both.
    CurveRecord c{};
    c.Type = type;
    c.State = CurveStateNormal;
    c.MaterialGroup = GroupNone;
    c.PropertyGroup = GroupNone;
    SetRecordWord(&c, 1, entity);
    SetRecordWord(&c, 2, typeValue);
    return c;
}

void ClearSurface(SurfaceRecord* s)
{
    // The whole record is zeroed first, so LoopCount starts at 0 and callers can append loops
    // directly; the two groups are set afterwards because they have their own value for none.
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->MaterialGroup = GroupNone;
    s->PropertyGroup = GroupNone;
}

// The two end key points of a curve (-1 when it has none).
void CurveEndKeyPoints(const CurveRecord& c, int* a, int* b)
{
    *a = *b = -1;
    if (c.Type == CurveTypeLine) {
        *a = c.FirstKeyPoint, *b = c.SecondKeyPoint;
    } else if (c.Type == CurveTypeArc) {
        *a = c.ArcFirstEnd, *b = c.ArcSecondEnd;
    } else if (c.Type == CurveTypeSpline) {
        *a = RecordWord(&c, 19), *b = RecordWord(&c, 20);
    }
}

// Byte 1056: 1 when the end of the first curve is an end of the second.
void SetLoopDirection(LoopRecord* l, const CurveRecord* curves, int curveCount)
{
    l->Direction = 0;
    if (l->CurveCount < 2)
        return;
    const int c0 = l->Curves[0], c1 = l->Curves[1];
    if (c0 < 0 || c1 < 0 || c0 >= curveCount || c1 >= curveCount)
        return;
    int a0, b0, a1, b1;
    CurveEndKeyPoints(curves[c0], &a0, &b0);
    CurveEndKeyPoints(curves[c1], &a1, &b1);
    // Only the first two curves are looked at. If curve 0 runs from key point 3 to 7 and curve 1
    // from 7 to 9, then b0 = 7 equals a1 and the direction is 1; if curve 0 is stored from 7 to 3,
    // it is 0.
    l->Direction = b0 >= 0 && (b0 == a1 || b0 == b1) ? 1 : 0;
}

// ---- the mesher's tables while the file is read ---------------------------------------------

// The mesher's key point table follows the model's, entry by entry, while it has room.
void MesherAddKeyPoint(int index)
{
    MesherTable<MesherKeyPointRecord>& t = MesherTables.KeyPoints;
    // An entry is added only while both tables have the same length. Once the mesher's table has
    // fallen behind, later key points are skipped, so an entry never stands for a different key
    // point than its position says.
    if (!t.Records || t.Count != index || t.Count >= t.Capacity)
        return;
    MesherKeyPointRecord& r = t.Records[t.Count++];
    r.Number = index + 1;
    r.X = KeyPointTable[index].X;
    r.Y = KeyPointTable[index].Y;
    r.Z = KeyPointTable[index].Z;
}

// Enters model curve `curve` with its geometry; the new mesher curve count, 0 when the mesher's
// table is not there or not in step.
int MesherAddCurve(int curve, int kind, int start, int end, const MesherCurveGeometry& g)
{
    MesherTable<MesherCurveRecord>& t = MesherTables.Curves;
    if (!t.Records || !MesherTables.CurveGeometry || t.Count != curve || t.Count >= t.Capacity)
        return 0;
    // The geometry sits at the same index as the record and the record points to it, so Count may
    // only be raised after this address is taken. Numbers and key points in the record are
    // 1-based, which is why 1 is added to each.
    MesherCurveGeometry* at = &MesherTables.CurveGeometry[t.Count];
    *at = g;
    MesherCurveRecord& r = t.Records[t.Count++];
    r.Number = curve + 1;
    r.Kind = kind;
    r.StartKeyPoint = start + 1;
    r.EndKeyPoint = end + 1;
    r.Geometry = at;
    return t.Count;
}

int AppendKeyPoint(const float* p, int32_t nodeLink)
{
    // TableFull returns 0, so subtracting 1 gives the -1 that callers test for; 0 itself would be
    // a valid key point index.
    if (!KeyPointTable || KeyPointCount >= KeyPointCapacity)
        return TableFull(&IgesRefusals.KeyPoints,
                         "The key point table is full (2000 key points); an IGES entity is left out.")
               - 1;
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    // The slot is reset before use because Rollback only lowers the count and leaves old contents
    // in place.
    k = KeyPointRecord{};
    k.NodeLink = nodeLink;
    k.X = p[0];
    k.Y = p[1];
    k.Z = p[2];
    const int index = KeyPointCount++;
    MesherAddKeyPoint(index);
    return index;
}

// What an entity built so far, so that a refusal halfway takes it all back.
struct BuildMark {
    // Counts alone are enough to undo a build, because builders append at the end of these tables
    // and do not change earlier entries.
    int16_t KeyPoints, Curves, Loops, Surfaces;
    int32_t MesherKeyPoints, MesherCurves, Pool;
};

BuildMark Mark()
{
    return {KeyPointCount, CurveCount, LoopCount, SurfaceCount, MesherTables.KeyPoints.Count,
            MesherTables.Curves.Count, SplinePool.Used};
}

void Rollback(const BuildMark& m)
{
    KeyPointCount = m.KeyPoints;
    CurveCount = m.Curves;
    LoopCount = m.Loops;
    SurfaceCount = m.Surfaces;
    // The mesher's counts are only ever lowered. They may be below the mark's model counts when
    // the mesher ran out of room, and must not be raised over unfilled entries.
    if (MesherTables.KeyPoints.Records && MesherTables.KeyPoints.Count > m.MesherKeyPoints)
        MesherTables.KeyPoints.Count = m.MesherKeyPoints;
    if (MesherTables.Curves.Records && MesherTables.Curves.Count > m.MesherCurves)
        MesherTables.Curves.Count = m.MesherCurves;
    if (SplinePool.Base && SplinePool.Used > m.Pool) {
        // The released part of the pool is zeroed as well, so that the next reservation starts
        // from clean bytes.
        std::memset(SplinePool.Base + m.Pool, 0, std::size_t(SplinePool.Used - m.Pool));
        SplinePool.Used = m.Pool;
    }
}

int RoomForCurve()
{
    if (CurveTable && CurveCount < CurveCapacity)
        return 1;
    return TableFull(&IgesRefusals.Curves,
                     "The curve table is full (2000 curves); an IGES entity is left out.");
}

// Reserves `bytes` (a multiple of 4) in the spline pool: the offset, or -1 when it does not fit.
int32_t PoolReserve(int64_t bytes)
{
    // Whole multiples of 4 keep every offset aligned for floats. The sum is formed in 64 bits, so
    // a huge request is refused instead of wrapping round to a small number.
    if (!SplinePool.Base || bytes < 0 || bytes % 4 != 0
        || int64_t(SplinePool.Used) + bytes > int64_t(SplinePool.Capacity))
        return -1;
    const int32_t at = SplinePool.Used;
    SplinePool.Used = int32_t(at + bytes);
    return at;
}

// The pointer is for use at once or in the mesher's geometry; model records store the offset
// instead.
float* PoolFloatsAt(int32_t offset) { return reinterpret_cast<float*>(SplinePool.Base + offset); }

// The end points and chord of model curve `curve` from its geometry (floats 32 to 46); the end
// points are merged into key points as every end point is.
int StoreCurveEnds(int curve, const MesherCurveGeometry* g)
{
    float p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0};
    // Parameters 0 and 1 are the two ends of the curve, whatever its kind. A key point added below
    // before a failure is taken back by the Rollback of the calling builder.
    if (!g || !EvalMesherCurve(g, 1, 0.0, p0, nullptr, 0) || !EvalMesherCurve(g, 1, 1.0, p1, nullptr, 0))
        return 0;
    if (FindOrAddKeyPoint(p0) < 0 || FindOrAddKeyPoint(p1) < 0)
        return 0;
    CurveRecord& c = CurveTable[curve];
    for (int i = 0; i < 3; ++i) {
        // Start in floats 32 to 34, end in 36 to 38, chord in 40 to 42 and again in 44 to 46; the
        // fourth float of each group is left alone. CopyIgesCurve carries the same words over.
        SetRecordFloat(&c, 32 + i, p0[i]);
        SetRecordFloat(&c, 36 + i, p1[i]);
        SetRecordFloat(&c, 40 + i, p1[i] - p0[i]);
        SetRecordFloat(&c, 44 + i, p1[i] - p0[i]);
    }
    return 1;
}

// Enters the newest curve in the mesher's table and stores its ends.
int FinishCurve(int curve, int kind, int start, int end, const MesherCurveGeometry& g)
{
    // The model curve must already be in CurveTable, since its record is filled in afterwards.
    // When the mesher's table has no room, the ends are computed from g itself, so the model curve
    // is still complete.
    const int n = MesherAddCurve(curve, kind, start, end, g);
    if (n > 0)
        return IgesCurveEnds(n);
    return StoreCurveEnds(curve, &g);
}

// ---- entity builders that take the transformation -------------------------------------------

void TransformIfAny(float* p)
{
    if (IgesMatrixFlag)
        IgesTransformPoint(p);
}

void LookUpMatrix()
{
    // Cleared first so that the matrix of an earlier entity does not move this one. If the entity
    // names a matrix that was not stored, the flag stays 0 and the coordinates are used as read.
    IgesMatrixFlag = 0;
    const int32_t t = IgesEntry.Field[7];
    if (t > 0)
        IgesFindTransformation(t);
}

} // namespace

// ---- transformations ------------------------------------------------------------------------

int IgesReadTransformation()
{
    if (!ExpectType(124))
        return 0;
    std::vector<double> v;
    if (!ReadReals(12, &v))
        return 0;
    if (!IgesTransformTable || IgesTransformCount >= IgesTransformCapacity)
        return TableFull(&IgesRefusals.Transforms, "The transformation table is full (2000 "
                                                   "matrices); an IGES matrix is left out.");
    // Stored row by row, three rows of four, with the translation at 3, 7 and 11. The slot is
    // taken only after all twelve numbers were read, so a short record leaves no half matrix
    // behind.
    IgesTransformRecord& r = IgesTransformTable[IgesTransformCount++];
    for (int i = 0; i < 12; ++i)
        r.Matrix[i] = float(v[std::size_t(i)]);
    r.EntityNumber = EntityNumber();
    return 0;
}

int IgesFindTransformation(int entity)
{
    IgesMatrixFlag = 0;
    if (!IgesTransformTable)
        return 0;
    for (int i = 0; i < IgesTransformCount; ++i)
        if (IgesTransformTable[i].EntityNumber == entity) {
            // A copy is made into the current matrix, which stays in force until the next lookup.
            // If two records carry the same entity number, the first one is used.
            std::memcpy(IgesCurrentMatrix, IgesTransformTable[i].Matrix, sizeof IgesCurrentMatrix);
            IgesMatrixFlag = 1;
            return 1;
        }
    return 0;
}

int IgesTransformPoint(float* p)
{
    const float* m = IgesCurrentMatrix;
    // The coordinates are saved first because p is overwritten row by row. With a first row of 0,
    // -1, 0, 5 the point (1, 2, 3) gets x = -2 + 5 = 3, and the second row must still see the old
    // x of 1.
    const double x = p[0], y = p[1], z = p[2];
    p[0] = float(m[0] * x + m[1] * y + m[2] * z + m[3]);
    p[1] = float(m[4] * x + m[5] * y + m[6] * z + m[7]);
    p[2] = float(m[8] * x + m[9] * y + m[10] * z + m[11]);
    return 1;
}

// ---- key points -----------------------------------------------------------------------------

int FindOrAddKeyPoint(const float* p)
{
    if (!KeyPointTable)
        return -1;
    // A linear search in table order, so of several key points within the tolerance the one with
    // the lowest index is used. Sharing these indices is what joins neighbouring curves.
    for (int i = 0; i < KeyPointCount; ++i) {
        const KeyPointRecord& k = KeyPointTable[i];
        if (k.NodeLink == NodeLinkConstruction)
            continue;   // arc centres and middles belong to their arc alone
        if (std::fabs(double(k.X) - p[0]) < IgesMergeTolerance
            && std::fabs(double(k.Y) - p[1]) < IgesMergeTolerance
            && std::fabs(double(k.Z) - p[2]) < IgesMergeTolerance)
            return i;
    }
    // Not found: the point becomes an ordinary key point that later searches can match. A full
    // table gives -1, which the callers treat as a failure of the whole entity.
    return AppendKeyPoint(p, NodeLinkNone);
}

int IgesPointDistance(float* distance, const float* a, const float* b)
{
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
    *distance = float(std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}

int FindCurveByEntity(int entity)
{
    // The first match is returned. It finds curves only while they carry their entity number, that
    // is before the rebuild, which stores 0 there.
    for (int i = 0; i < CurveCount; ++i)
        if (RecordWord(&CurveTable[i], 1) == entity)
            return i;
    return -1;
}

// ---- lines ----------------------------------------------------------------------------------

int IgesReadLineEntity()
{
    if (!ExpectType(110))
        return 0;
    std::vector<double> v;
    if (!ReadReals(6, &v))
        return 0;
    LookUpMatrix();
    const float start[3] = {float(v[0]), float(v[1]), float(v[2])};
    const float end[3] = {float(v[3]), float(v[4]), float(v[5])};
    IgesMakeLine(start, end);
    return 0;
}

int IgesMakeLine(const float* start, const float* end)
{
    const BuildMark mark = Mark();
    if (!RoomForCurve())
        return 0;
    // Copies are transformed, so the caller's points keep their definition coordinates.
    float s[3] = {start[0], start[1], start[2]}, e[3] = {end[0], end[1], end[2]};
    TransformIfAny(s);
    TransformIfAny(e);
    const int a = FindOrAddKeyPoint(s);
    const int b = a < 0 ? -1 : FindOrAddKeyPoint(e);
    // If the start was added and the end found no room, the rollback removes the start again,
    // leaving no stray key point.
    if (b < 0) {
        Rollback(mark);
        return 0;
    }
    const int curve = CurveCount;
    CurveRecord c = FreshCurve(CurveTypeLine, EntityNumber(), 110);
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    CurveTable[CurveCount++] = c;
    MesherCurveGeometry g{};
    g.Kind = MesherCurveLine;
    // Taken from the key points and not from s and e: a merged end may differ slightly from the
    // one read, and mesher and model have to use the same coordinates.
    KeyPointXyz(a, g.Start);
    KeyPointXyz(b, g.End);
    IgesPointDistance(&g.Length, g.Start, g.End);
    if (!FinishCurve(curve, MesherCurveLine, a, b, g)) {
        Rollback(mark);
        return 0;
    }
    return 1;
}

// ---- circular arcs --------------------------------------------------------------------------

int IgesReadCircularArc()
{
    if (!ExpectType(100))
        return 0;
    std::vector<double> v;
    if (!ReadReals(7, &v))
        return 0;
    // The matrix is looked up here but applied only in IgesArcCurve, because the sweep and the
    // middle point have to be worked out in the definition plane.
    LookUpMatrix();
    float values[7];
    for (int i = 0; i < 7; ++i)
        values[i] = float(v[std::size_t(i)]);
    IgesMakeArc(7, values);
    return 0;
}

int IgesArcMidPoint(float* middle, const float* centre, const float* start, const float* end)
{
    const double ux = double(start[0]) - centre[0], uy = double(start[1]) - centre[1];
    const double r = std::sqrt(ux * ux + uy * uy);
    double a = TwoPi;   // start and end together: a whole circle
    float gap;
    IgesPointDistance(&gap, start, end);
    if (gap >= FullCircleGap && r > 0.0) {
        // The counter-clockwise angle from the start to the end, in the frame whose x axis
        // points from the centre to the start.
        const double ex = double(end[0]) - centre[0], ey = double(end[1]) - centre[1];
        // The end seen from the centre, along the start direction and a quarter turn ahead of it.
        // For centre (0,0), start (1,0) and end (0,1) this gives (0,1), a quarter turn, and the
        // middle becomes (0.707, 0.707).
        const float fx = float((ex * ux + ey * uy) / r), fy = float((-ex * uy + ey * ux) / r);
        float angle;
        DirectionAngle2D(fx, fy, &angle);
        a = angle;
    }
    // Half the angle turns the start vector to the middle. For a whole circle the half angle is
    // pi, so the middle falls opposite the start: (-1, 0) for a start at (1, 0) about the origin.
    const double c = std::cos(a / 2.0), s = std::sin(a / 2.0);
    if (r > 0.0) {
        middle[0] = float(centre[0] + c * ux - s * uy);
        middle[1] = float(centre[1] + s * ux + c * uy);
    } else {
        middle[0] = start[0];
        middle[1] = start[1];
    }
    middle[2] = start[2];
    return 1;
}

int IgesMakeArc(int count, const float* values)
{
    if (count < 7)
        return 0;
    // The seven values are the plane's z, then x and y of the centre, the start and the end. All
    // points share that z.
    const float zt = values[0];
    const float centre[3] = {values[1], values[2], zt};
    const float start[3] = {values[3], values[4], zt};
    const float end[3] = {values[5], values[6], zt};
    float radius;
    IgesPointDistance(&radius, centre, start);
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(radius > 0.0f)) {
        LogEntity("the arc has no radius; nothing is built.");
        return 0;
    }
    float middle[3];
    IgesArcMidPoint(middle, centre, start, end);
    return IgesArcCurve(centre, start, middle, end);
}

int IgesArcCurve(const float* centre, const float* start, const float* middle, const float* end)
{
    const BuildMark mark = Mark();
    if (!RoomForCurve())
        return 0;
    // The sweep, counter-clockwise from the start to the end in the definition plane.
    float gap;
    IgesPointDistance(&gap, start, end);
    const int whole = gap < FullCircleGap;
    float sweepDegrees = 360.0f;
    float u[3], w[3];
    Sub3(u, start, centre);
    Sub3(w, end, centre);
    if (!whole) {
        // This angle carries no direction, so the side vector, a quarter turn counter-clockwise
        // from the start, decides which way round. Start (1,0) and end (0,-1) give 90 degrees, but
        // the end lies 180 degrees from the side vector (0,1), so the sweep becomes 270. A half
        // circle has a side angle of 90 and stays at 180.
        VecAngle(&sweepDegrees, u, w, 3);
        const float z[3] = {0.0f, 0.0f, 1.0f};
        float side[3], sideAngle;
        Cross3(side, z, u);
        VecAngle(&sideAngle, side, w, 3);
        if (sideAngle > 90.0f)
            sweepDegrees = 360.0f - sweepDegrees;
    }
    const float sweep = float(sweepDegrees * DegreesToRadiansIges);
    // Start angle and signed sweep of the arc through the three untransformed points.
    float cx, cy, r3, startAngle, signedSweep;
    if (!ArcThroughThreePoints(start, middle, end, &cx, &cy, &r3, &startAngle, &signedSweep)) {
        // A whole circle: its three points are not three points. The sweep turns about the
        // plane normal stored below.
        startAngle = float(std::atan2(double(centre[1]) - start[1], double(start[0]) - centre[0]));
        signedSweep = sweep;
    }
    // The in-plane axes before the transformation: to the start, and a quarter turn on.
    float first[3], quarter[3];
    if (!Unit3(first, u))
        return 0;
    // A quarter turn in the plane maps (x, y) to (-y, x). The z component of u is 0 here because
    // centre and start share their z.
    quarter[0] = -first[1], quarter[1] = first[0], quarter[2] = 0.0f;

    float s[3], e[3], m[3], c[3], top[3], q[3];
    std::memcpy(s, start, sizeof s);
    std::memcpy(e, end, sizeof e);
    std::memcpy(m, middle, sizeof m);
    std::memcpy(c, centre, sizeof c);
    // Axes are carried through the matrix as points one unit from the centre, since
    // IgesTransformPoint adds the translation. Subtracting the transformed centre afterwards
    // cancels it and leaves the direction.
    const float lift[3] = {centre[0], centre[1], centre[2] + 1.0f};
    const float turn[3] = {centre[0] + quarter[0], centre[1] + quarter[1], centre[2]};
    std::memcpy(top, lift, sizeof top);
    std::memcpy(q, turn, sizeof q);
    TransformIfAny(s);
    TransformIfAny(e);
    TransformIfAny(m);
    TransformIfAny(c);
    TransformIfAny(top);
    TransformIfAny(q);

    float planeNormal[3], firstAxis[3], secondAxis[3], d[3];
    Sub3(d, top, c);
    if (!Unit3(planeNormal, d))
        planeNormal[0] = 0.0f, planeNormal[1] = 0.0f, planeNormal[2] = 1.0f;
    // Leaving here or at the second axis needs no rollback, because no key point has been added
    // yet.
    Sub3(d, s, c);
    if (!Unit3(firstAxis, d))
        return 0;
    // The second axis is where the quarter turn went: the plane normal crossed with the first
    // axis under any rotation, and the right sense under a mirror too.
    Sub3(d, q, c);
    if (!Unit3(secondAxis, d))
        return 0;

    const int ks = FindOrAddKeyPoint(s);
    const int ke = ks < 0 ? -1 : FindOrAddKeyPoint(e);
    // The middle gets its own key point without a search, marked as construction so that
    // FindOrAddKeyPoint does not join other curves to it.
    const int km = ke < 0 ? -1 : AppendKeyPoint(m, NodeLinkConstruction);
    if (km < 0) {
        Rollback(mark);
        return 0;
    }
    float ps[3], pe[3];
    KeyPointXyz(ks, ps);
    KeyPointXyz(ke, pe);
    float rad;
    // Measured after the transformation, so a matrix that scales also scales the stored radius.
    IgesPointDistance(&rad, c, s);
    const int curve = CurveCount;
    CurveRecord r = FreshCurve(CurveTypeArc, EntityNumber(), 100);
    r.ArcFirstEnd = ks;
    r.ArcSecondEnd = ke;
    r.ArcMiddle = km;
    // The normal of the plane through the start, end and middle key points; a whole circle's
    // two ends are one point, so it takes the definition plane's.
    float a1[3], a2[3], n[3];
    Sub3(a1, pe, ps);
    Sub3(a2, m, ps);
    Cross3(n, a1, a2);
    float normal[3];
    if (whole || !Unit3(normal, n))
        std::memcpy(normal, planeNormal, sizeof normal);
    for (int i = 0; i < 3; ++i) {
        r.Normal[i] = normal[i];
        SetRecordFloat(&r, 20 + i, firstAxis[i]);
        SetRecordFloat(&r, 24 + i, secondAxis[i]);
    }
    // Float 28 holds the positive counter-clockwise sweep that the mesher uses, while Angle holds
    // the signed sweep from the three-point fit; they are not interchangeable.
    SetRecordFloat(&r, 28, sweep);
    r.Angle = signedSweep;
    r.Radius = rad;
    r.StartAngle = startAngle;
    // The centre is added before the curve record is stored, so a full key point table ends the
    // build without a curve that lacks its centre.
    const int kc = AppendKeyPoint(c, NodeLinkConstruction);
    if (kc < 0) {
        Rollback(mark);
        return 0;
    }
    r.ArcCentre = kc;
    CurveTable[CurveCount++] = r;

    MesherCurveGeometry g{};
    g.Kind = MesherCurveArc;
    float toStart[3];
    Sub3(toStart, ps, c);
    if (!Unit3(g.FirstAxis, toStart))
        std::memcpy(g.FirstAxis, firstAxis, sizeof g.FirstAxis);
    std::memcpy(g.SecondAxis, secondAxis, sizeof g.SecondAxis);
    std::memcpy(g.Centre, c, sizeof g.Centre);
    // The first axis already points at the start, so the mesher's arc begins at angle 0 and ends
    // at the sweep. StartAngle of the model record is measured in the definition plane instead.
    g.StartAngle = 0.0f;
    g.EndAngle = sweep;
    g.Radius = rad;
    // A quarter circle of radius 2 has a sweep of about 1.5708 and so a length of about 3.1416.
    g.Length = std::fabs(sweep * rad);
    if (!FinishCurve(curve, MesherCurveArc, ks, ke, g)) {
        Rollback(mark);
        return 0;
    }
    return 1;
}

// ---- rational B-spline curves ---------------------------------------------------------------

int IgesReadBSplineCurve()
{
    if (!ExpectType(126))
        return 0;
    int32_t ints[6];
    if (!ReadInts(6, ints))
        return 0;
    const int32_t k = ints[0], m = ints[1];
    // The range is checked before the count below is formed from it. Every control point takes
    // four floats in the pool, hence the limit divided by 4.
    if (m < 1 || m > DegreeLimit || k < m || int64_t(k) + 1 > PoolFloatLimit / 4) {
        LogEntity("its degree or number of control points is out of range; nothing is built.");
        return 0;
    }
    std::vector<double> v;
    // k + m + 2 knots, k + 1 weights, 3(k + 1) coordinates and five closing numbers. With k = 3
    // and m = 3 that is 8 + 4 + 12 + 5 = 29, the same as 5 * 3 + 3 + 11.
    if (!ReadReals(5 * int64_t(k) + m + 11, &v))
        return 0;
    IgesMakeBSplineCurve(int(v.size()), ints, v.data());
    return 0;
}

int IgesMakeBSplineCurve(int count, const int32_t* ints, const double* values)
{
    const int32_t k = ints[0], m = ints[1];
    // The limits are tested again because values is indexed by them below; count must cover all
    // the numbers they imply.
    if (m < 1 || m > DegreeLimit || k < m || int64_t(k) + 1 > PoolFloatLimit / 4
        || int64_t(count) < 5 * int64_t(k) + m + 11)
        return 0;
    const int n = k + 1;            // control points
    const int knots = k + m + 2;
    const int spans = n;            // room for the k - m + 2 cumulative lengths and more
    if (!RoomForCurve())
        return 0;
    // Taken before the pool is reserved, so that a rollback also gives the pool space back.
    const BuildMark mark = Mark();
    const int64_t bytes = 4 * (int64_t(knots) + spans + 4 * int64_t(n));
    const int32_t at = PoolReserve(bytes);
    if (at < 0) {
        LogEntity("the B-spline curve does not fit into the spline pool; it is left out.");
        char text[160];
        std::snprintf(text, sizeof text,
                      "The IGES file is over the limitation: the B-Spline curve of entity %d "
                      "does not fit and is left out.",
                      int(EntityNumber()));
        ui::ShowMessageBox(MainWindow, "IGES Note", text, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    // Knots, span lengths and points lie one after another. With k = 3 and m = 3 there are 8 + 4 +
    // 16 = 28 floats, 112 bytes, with the lengths at offset 32 and the points at 48.
    const int32_t knotsAt = at, spansAt = at + 4 * knots, pointsAt = spansAt + 4 * spans;
    float* kv = PoolFloatsAt(knotsAt);
    float* pts = PoolFloatsAt(pointsAt);
    const double* weights = values + knots;
    const double* xyz = weights + n;
    for (int i = 0; i < knots; ++i)
        kv[i] = float(values[i]);
    // The data list all weights first and then all coordinates; the pool keeps x, y, z and weight
    // together for each point. The coordinates are stored as read, not multiplied by the weight.
    for (int i = 0; i < n; ++i) {
        pts[4 * i] = float(xyz[3 * i]);
        pts[4 * i + 1] = float(xyz[3 * i + 1]);
        pts[4 * i + 2] = float(xyz[3 * i + 2]);
        pts[4 * i + 3] = float(weights[i]);
    }
    MesherCurveGeometry g{};
    g.Kind = MesherCurveSpline;
    g.Degree = m;
    g.Rational = 1;   // a polynomial curve's equal weights give the same points
    g.ControlCount = n;
    g.Knots = kv;
    g.Points = pts;
    g.SpanLengths = PoolFloatsAt(spansAt);
    ComputeSpanLengths(&g);
    // The lengths are cumulative, so the last one is the whole curve. For k = 3 and m = 3 there is
    // one span, and entry n - m = 1 holds its end.
    g.Length = g.SpanLengths[n - m];
    if (!std::isfinite(g.Length)) {
        LogEntity("the B-spline curve has no finite length; nothing is built.");
        Rollback(mark);
        return 0;
    }
    // The ends are evaluated from the curve and not taken from the outer control points, so they
    // are right even where the curve does not pass through those.
    float p0[3], p1[3];
    EvalMesherCurve(&g, 1, 0.0, p0, nullptr, 0);
    EvalMesherCurve(&g, 1, 1.0, p1, nullptr, 0);
    const int a = FindOrAddKeyPoint(p0);
    const int b = a < 0 ? -1 : FindOrAddKeyPoint(p1);
    if (b < 0) {
        Rollback(mark);
        return 0;
    }
    const int curve = CurveCount;
    CurveRecord c = FreshCurve(CurveTypeSpline, EntityNumber(), 126);
    SetRecordWord(&c, 10, MesherCurveSpline);
    SetRecordWord(&c, 11, m);
    SetRecordWord(&c, 12, ints[4]);
    SetRecordWord(&c, 13, n);
    // Offsets into the pool are stored, not addresses. Words 19 and 20 are the end key points that
    // CurveEndKeyPoints and CopyIgesCurve read back.
    SetRecordWord(&c, 14, knotsAt);
    SetRecordWord(&c, 15, pointsAt);
    SetRecordWord(&c, 16, spansAt);
    SetRecordFloat(&c, 17, g.Length);
    SetRecordWord(&c, 18, 0);
    SetRecordWord(&c, 19, a);
    SetRecordWord(&c, 20, b);
    CurveTable[CurveCount++] = c;
    if (!FinishCurve(curve, MesherCurveSpline, a, b, g)) {
        Rollback(mark);
        return 0;
    }
    ++ProjectHeader.IgesCurveCount;
    return 1;
}

int IgesSplineCurve(const MesherCurveGeometry* descriptor)
{
    // The ends go to the newest curve in CurveTable, so the curve has to be appended before this
    // is called.
    if (CurveCount < 1 || !descriptor)
        return 0;
    return StoreCurveEnds(CurveCount - 1, descriptor);
}

int IgesCurveEnds(int meshCurveCount)
{
    if (CurveCount < 1 || meshCurveCount < 1 || meshCurveCount > MesherTables.Curves.Count
        || !MesherTables.Curves.Records)
        return 0;
    return StoreCurveEnds(CurveCount - 1, MesherTables.Curves[meshCurveCount].Geometry);
}

// ---- rational B-spline surfaces -------------------------------------------------------------

int IgesReadBSplineSurface()
{
    if (!ExpectType(128))
        return 0;
    int32_t ints[9];
    if (!ReadInts(9, ints))
        return 0;
    const int64_t k1 = ints[0], k2 = ints[1], m1 = ints[2], m2 = ints[3];
    if (m1 < 1 || m2 < 1 || m1 > DegreeLimit || m2 > DegreeLimit || k1 < m1 || k2 < m2
        || k1 + 1 > PoolFloatLimit
        || k2 + 1 > PoolFloatLimit || (k1 + 1) * (k2 + 1) > PoolFloatLimit / 4) {
        LogEntity("its degrees or numbers of control points are out of range; nothing is built.");
        return 0;
    }
    std::vector<double> v;
    // Two knot vectors with k1 + m1 + 2 and k2 + m2 + 2 entries, one weight and three coordinates
    // per control point, and four closing range values, which makes the constant 8.
    if (!ReadReals(k1 + k2 + m1 + m2 + 4 * (k1 + 1) * (k2 + 1) + 8, &v))
        return 0;
    // A lack of pool space is the one failure handed on, as -1; every other refusal only skips the
    // surface and returns 0.
    return IgesMakeBSplineSurface(int(v.size()), ints, v.data()) < 0 ? -1 : 0;
}

int IgesMakeBSplineSurface(int count, const int32_t* ints, const double* values)
{
    const int64_t k1 = ints[0], k2 = ints[1], m1 = ints[2], m2 = ints[3];
    if (m1 < 1 || m2 < 1 || m1 > DegreeLimit || m2 > DegreeLimit || k1 < m1 || k2 < m2
        || k1 + 1 > PoolFloatLimit || k2 + 1 > PoolFloatLimit
        || (k1 + 1) * (k2 + 1) > PoolFloatLimit / 4 || int64_t(count) < k1 + k2 + m1 + m2 + 4 * (k1 + 1) * (k2 + 1) + 8)
        return 0;
    // The table is checked here, before IgesStoreSurface, which appends its entry without a check
    // of its own.
    if (!IgesSurfaceTable || IgesSurfaceCount >= IgesSurfaceCapacity)
        return TableFull(&IgesRefusals.IgesSurfaces, "The IGES surface table is full (1000 "
                                                     "surfaces); a B-spline surface is left out.");
    const int nu = int(k1 + 1), nv = int(k2 + 1);
    const int knotsU = int(k1 + m1 + 2), knotsV = int(k2 + m2 + 2);
    const double* ku = values;
    const double* kv = ku + knotsU;
    const double* w = kv + knotsV;
    const double* xyz = w + int64_t(nu) * nv;
    IgesSurfaceBlock block{};
    block.Kind = MesherSurfaceBSpline;
    block.ClosedU = ints[4];
    block.ClosedV = ints[5];
    // The range is taken from the second and the next-to-last knot: for 0, 0, 0, 0, 1, 1, 1, 1
    // that gives 0 to 1.
    block.UMin = float(ku[1]);
    block.VMin = float(kv[1]);
    block.UMax = float(ku[knotsU - 2]);
    block.VMax = float(kv[knotsV - 2]);
    IgesSurfaceData data{};
    data.DegreeU = int32_t(m1);
    data.DegreeV = int32_t(m2);
    data.Rational = ints[6];
    data.CountU = nu;
    data.CountV = nv;
    std::vector<float> net(std::size_t(4) * std::size_t(nu) * std::size_t(nv));
    // As with curves, separate weights and coordinates become four floats per control point. The
    // order of the points stays that of the file.
    for (std::size_t i = 0; i < std::size_t(nu) * std::size_t(nv); ++i) {
        net[4 * i] = float(xyz[3 * i]);
        net[4 * i + 1] = float(xyz[3 * i + 1]);
        net[4 * i + 2] = float(xyz[3 * i + 2]);
        net[4 * i + 3] = float(w[i]);
    }
    std::vector<float> knots(std::size_t(knotsU + knotsV));
    // Both knot vectors lie next to each other at the start of values, so one loop copies them as
    // a single run with the U knots first.
    for (int i = 0; i < knotsU + knotsV; ++i)
        knots[std::size_t(i)] = float(values[i]);
    if (!IgesStoreSurface(&block, &data, knots.data(), knotsU, knotsV, net.data())) {
        LogEntity("the B-spline surface does not fit into the spline pool; the import stops.");
        ui::ShowMessageBox(MainWindow, "MM", "Memory is not enough for B-Spline Surface",
                           ui::BoxOk, ui::IconInfo);
        return -1;
    }
    return 1;
}

int IgesStoreSurface(IgesSurfaceBlock* block, IgesSurfaceData* data, const float* knots,
                     int knotsU, int knotsV, const float* net)
{
    // Everything goes into one reservation: block, data, U knots, V knots, then the control net.
    // Either all of it fits or nothing is written and no table entry is made.
    const int64_t netFloats = 4 * int64_t(data->CountU) * data->CountV;
    const int64_t bytes = int64_t(sizeof *block) + int64_t(sizeof *data)
                          + 4 * (int64_t(knotsU) + knotsV + netFloats);
    const int32_t at = PoolReserve(bytes);
    if (at < 0)
        return 0;
    const int32_t dataAt = at + int32_t(sizeof *block);
    const int32_t knotsAt = dataAt + int32_t(sizeof *data);
    // The offsets are filled in before the two records are copied into the pool, because the
    // copies there are what the table entry leads to. The caller's records are changed as well.
    data->KnotsU = knotsAt;
    data->KnotsV = knotsAt + 4 * knotsU;
    data->Points = data->KnotsV + 4 * knotsV;
    block->Data = dataAt;
    std::memcpy(SplinePool.Base + at, block, sizeof *block);
    std::memcpy(SplinePool.Base + dataAt, data, sizeof *data);
    std::memcpy(SplinePool.Base + knotsAt, knots, 4 * std::size_t(knotsU + knotsV));
    std::memcpy(SplinePool.Base + data->Points, net, 4 * std::size_t(netFloats));
    IgesSurfaceEntry& e = IgesSurfaceTable[IgesSurfaceCount++];
    e = IgesSurfaceEntry{};
    e.Word[1] = EntityNumber();
    e.Word[2] = MesherSurfaceBSpline;
    // Word 10 is the way back to the pool block, and word 1 is the number that IgesSurfaceEntryOf
    // searches.
    e.Word[10] = at;
    // The mesher's surface table takes the surface as it is read.
    MesherTable<MesherSurfaceRecord>& t = MesherTables.Surfaces;
    // The entry has just been added, so a mesher table in step is one shorter. If it is not, the
    // surface is kept in the IGES table and only the mesher's copy is omitted.
    if (t.Records && MesherTables.SurfaceGeometry && t.Count == IgesSurfaceCount - 1
        && t.Count < t.Capacity) {
        MesherSurfaceGeometry& g = MesherTables.SurfaceGeometry[t.Count];
        g = MesherSurfaceGeometry{};
        g.Kind = MesherSurfaceBSpline;
        g.ClosedU = block->ClosedU;
        g.ClosedV = block->ClosedV;
        g.UMin = block->UMin, g.VMin = block->VMin, g.UMax = block->UMax, g.VMax = block->VMax;
        g.DegreeU = data->DegreeU, g.DegreeV = data->DegreeV;
        g.CountU = data->CountU, g.CountV = data->CountV;
        // Set whatever the file's flag says, because each stored point carries its weight; the
        // pool data keep the flag as read.
        g.Rational = 1;
        g.KnotsU = PoolFloatsAt(data->KnotsU);
        g.KnotsV = PoolFloatsAt(data->KnotsV);
        g.Points = PoolFloatsAt(data->Points);
        MesherSurfaceRecord& r = t.Records[t.Count++];
        r.Number = t.Count;
        r.Kind = MesherSurfaceBSpline;
        r.Geometry = &g;
    }
    // The same counter is raised by IgesMakeBSplineCurve, so it counts spline curves and surfaces
    // together.
    ++ProjectHeader.IgesCurveCount;
    return 1;
}

// ---- composite curves, curves on surfaces, trimmed surfaces ---------------------------------

namespace {

// The 1-based IGES surface entry of an entity number, 0 when none.
int32_t IgesSurfaceEntryOf(int entity)
{
    if (!IgesSurfaceTable)
        return 0;
    // The result is 1-based because callers store it in a zeroed record, where 0 has to mean that
    // there is no surface.
    for (int i = 0; i < IgesSurfaceCount; ++i)
        if (IgesSurfaceTable[i].Word[1] == entity)
            return i + 1;
    return 0;
}

int RoomForLoopAndSurface()
{
    // Both tables are tested before either is written, so a loop is never added without the
    // surface that owns it.
    if (!LoopTable || LoopCount >= LoopCapacity)
        return TableFull(&IgesRefusals.Loops,
                         "The loop table is full (1000 loops); an IGES surface is left out.");
    if (!SurfaceTable || SurfaceCount >= SurfaceCapacity)
        return TableFull(&IgesRefusals.Surfaces,
                         "The surface table is full (1000 surfaces); an IGES surface is left out.");
    return 1;
}

// Reads a count and that many entity numbers; 0 when the count is out of range or the data end.
int ReadCountedNumbers(int32_t count, int limit, std::vector<int32_t>* out)
{
    // The count is checked before memory is sized from it. Zero members is valid and reads
    // nothing.
    if (count < 0 || count > limit) {
        LogEntity("its number of members is out of range; nothing is built.");
        return 0;
    }
    out->assign(std::size_t(count), 0);
    return count == 0 || ReadInts(count, out->data());
}

} // namespace

int IgesReadCompositeCurve()
{
    if (!ExpectType(102))
        return 0;
    int32_t n = 0;
    if (!ReadInts(1, &n))
        return 0;
    std::vector<int32_t> members;
    if (!ReadCountedNumbers(n, LoopCurveSlots, &members))
        return 0;
    IgesMakeCompositeCurve(n, members.data());
    return 0;
}

int IgesMakeCompositeCurve(int count, const int32_t* entities)
{
    // Composite curves wait in the snapshot tables, apart from the model, until a curve on a
    // surface asks for one. Their loops hold indices into the live CurveTable, so they are usable
    // only until the rebuild.
    GeometryTableSet& s = GeometrySnapshotTables;
    if (!s.LoopTable || !s.SurfaceTable || s.LoopCount >= LoopCapacity
        || s.SurfaceCount >= SurfaceCapacity)
        return TableFull(&IgesRefusals.Snapshot, "The tables of composite curves are full (1000); "
                                                 "an IGES composite curve is left out.");
    const int loop = s.LoopCount;
    LoopRecord& l = s.LoopTable[loop];
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    for (int i = 0; i < count && l.CurveCount < LoopCurveSlots; ++i) {
        // Members that built no curve are passed over without a message, so the loop may hold
        // fewer curves than the entity names.
        const int c = FindCurveByEntity(entities[i]);
        if (c >= 0)
            l.Curves[l.CurveCount++] = c;
    }
    SetLoopDirection(&l, CurveTable, CurveCount);
    SurfaceRecord& r = s.SurfaceTable[s.SurfaceCount];
    ClearSurface(&r);
    r.Kind = IgesCompositeKind;
    SetRecordWord(&r, 2, EntityNumber());
    SetRecordWord(&r, 3, 102);
    r.LoopCount = 1;
    r.Loops[0] = loop;
    // Both counts are raised only once the two records are complete.
    ++s.LoopCount;
    ++s.SurfaceCount;
    return 1;
}

int IgesReadCurveOnSurface()
{
    if (!ExpectType(142))
        return 0;
    int32_t ints[5];
    if (!ReadInts(5, ints))
        return 0;
    IgesMakeCurveOnSurface(ints);
    return 0;
}

int IgesMakeCurveOnSurface(const int32_t* ints)
{
    const int32_t modelCurve = ints[3];
    if (modelCurve == 0) {
        LogEntity("the curve on a surface has no model-space curve; nothing is built.");
        return 0;
    }
    const GeometryTableSet& s = GeometrySnapshotTables;
    int composite = -1;
    // The composite is found by its entity number and its kind. A model curve that is a single
    // line or spline is not found here and the entity is left out.
    for (int i = 0; s.SurfaceTable && i < s.SurfaceCount; ++i)
        if (s.SurfaceTable[i].Kind == IgesCompositeKind
            && RecordWord(&s.SurfaceTable[i], 2) == modelCurve) {
            composite = i;
            break;
        }
    if (composite < 0) {
        LogEntity("its model-space curve is not a composite curve read before; it is left out.");
        return 1;
    }
    if (!RoomForLoopAndSurface())
        return 1;
    const int from = s.SurfaceTable[composite].Loops[0];
    if (from < 0 || from >= s.LoopCount)
        return 1;
    const int loop = LoopCount;
    // The loop is copied because it moves into the live table; its curve indices already refer to
    // CurveTable and stay valid. Word 1 then gets the loop's new position.
    LoopTable[loop] = s.LoopTable[from];
    SetRecordWord(&LoopTable[loop], 1, loop);
    SurfaceRecord& r = SurfaceTable[SurfaceCount];
    ClearSurface(&r);
    SetRecordWord(&r, 2, EntityNumber());
    SetRecordWord(&r, 3, 142);
    r.LoopCount = 1;
    r.Loops[0] = loop;
    // Links to the underlying spline surface, 0 when that surface is not in the IGES table.
    r.Reserved2072 = uint32_t(IgesSurfaceEntryOf(ints[1]));
    ++LoopCount;
    ++SurfaceCount;
    return 1;
}

int IgesReadTrimmedSurface()
{
    if (!ExpectType(144))
        return 0;
    int32_t ints[4];
    if (!ReadInts(4, ints))
        return 0;
    std::vector<int32_t> inner;
    // One loop slot is kept back for the outer boundary, so the inner ones may fill the rest.
    if (!ReadCountedNumbers(ints[2], SurfaceLoopSlots - 1, &inner))
        return 0;
    IgesMakeTrimmedSurface(ints[2], ints, inner.data());
    return 0;
}

int IgesMakeTrimmedSurface(int count, const int32_t* ints, const int32_t* entities)
{
    int outer = -1;
    for (int i = 0; i < SurfaceCount; ++i)
        if (RecordWord(&SurfaceTable[i], 2) == ints[3] && SurfaceTable[i].LoopCount > 0) {
            outer = i;
            break;
        }
    if (outer < 0) {
        LogEntity("its outer boundary names no surface read before; it is left out.");
        return 1;
    }
    if (!SurfaceTable || SurfaceCount >= SurfaceCapacity)
        return TableFull(&IgesRefusals.Surfaces,
                         "The surface table is full (1000 surfaces); an IGES surface is left out.");
    // Built as a local record and appended last. The loops are shared with the type 142 surfaces
    // by index; the rebuild later makes separate copies.
    SurfaceRecord r;
    ClearSurface(&r);
    r.Kind = SurfaceKindImported;
    SetRecordWord(&r, 2, EntityNumber());
    SetRecordWord(&r, 3, 144);
    r.Reserved2072 = uint32_t(IgesSurfaceEntryOf(ints[0]));
    r.LoopCount = 1;
    // The outer boundary always takes the first slot, and the inner ones follow in the order the
    // entity names them.
    r.Loops[0] = SurfaceTable[outer].Loops[0];
    for (int k = 0; k < count && r.LoopCount < SurfaceLoopSlots; ++k)
        for (int i = 0; i < SurfaceCount; ++i)
            if (RecordWord(&SurfaceTable[i], 2) == entities[k]
                && RecordWord(&SurfaceTable[i], 3) == 142 && SurfaceTable[i].LoopCount > 0) {
                r.Loops[r.LoopCount++] = SurfaceTable[i].Loops[0];
                break;
            }
    SurfaceTable[SurfaceCount++] = r;
    return 1;
}

// ---- entities that build nothing ------------------------------------------------------------

int IgesReadConicArc()
{
    if (!ExpectType(104))
        return 0;
    std::vector<double> v;
    // The eleven numbers are read and dropped. Reading them still logs a record that ends early or
    // holds a bad number.
    ReadReals(11, &v);
    return 0;
}

int IgesReadParametricSpline()
{
    if (!ExpectType(112))
        return 0;
    int32_t ints[4];
    if (!ReadInts(4, ints))
        return 0;
    const int64_t n = ints[3];
    if (n < 0 || 13 * (n + 1) > PoolFloatLimit) {
        LogEntity("its number of segments is out of range.");
        return 0;
    }
    std::vector<double> v;
    // 13 numbers for each segment and 13 more: with two segments that is 3 break points, 24
    // coefficients and 12 end values, 39 in all. They are checked and dropped.
    ReadReals(13 * (n + 1), &v);
    return 0;
}

// ---- the rebuild from the trimmed surfaces --------------------------------------------------

int CopyIgesCurve(int snapshotCurve, int* newIndex)
{
    GeometryTableSet& s = GeometrySnapshotTables;
    *newIndex = -1;
    if (snapshotCurve < 0 || snapshotCurve >= s.CurveCount)
        return 0;
    CurveRecord& from = s.CurveTable[snapshotCurve];
    const int32_t entity = RecordWord(&from, 1);
    // Word 6 remembers where a curve went. If snapshot curve 5 became model curve 2, the next loop
    // naming that entity gets 2 again, so neighbouring surfaces share one edge instead of two
    // equal ones.
    for (int i = 0; i < s.CurveCount; ++i)
        if (RecordWord(&s.CurveTable[i], 1) == entity && RecordWord(&s.CurveTable[i], 6) != -1) {
            *newIndex = RecordWord(&s.CurveTable[i], 6);
            return 1;
        }
    if (!RoomForCurve())
        return 0;
    const BuildMark mark = Mark();
    CurveRecord c = FreshCurve(from.Type, 0, 0);
    auto keyPoint = [&](int k, int32_t* out) {
        if (k < 0 || k >= s.KeyPointCount)
            return 0;
        // Key points are carried over by position and not by index, since the model's table starts
        // empty again. Ends that coincide are merged in the process.
        const KeyPointRecord& p = s.KeyPointTable[k];
        const float xyz[3] = {p.X, p.Y, p.Z};
        *out = FindOrAddKeyPoint(xyz);
        return *out >= 0 ? 1 : 0;
    };
    int ok = 1;
    if (from.Type == CurveTypeArc) {
        ok = keyPoint(from.ArcFirstEnd, &c.ArcFirstEnd) && keyPoint(from.ArcSecondEnd, &c.ArcSecondEnd)
             && keyPoint(from.ArcMiddle, &c.ArcMiddle) && keyPoint(from.ArcCentre, &c.ArcCentre);
        // Words are copied unchanged, so floats keep their exact bits whatever the word holds.
        for (int w : {17, 18, 19, 20, 21, 22, 24, 25, 26, 28, 29, 30, 31})
            SetRecordWord(&c, w, RecordWord(&from, w));
    } else if (from.Type == CurveTypeLine) {
        ok = keyPoint(from.FirstKeyPoint, &c.FirstKeyPoint)
             && keyPoint(from.SecondKeyPoint, &c.SecondKeyPoint);
    } else if (from.Type == CurveTypeSpline) {
        int32_t a = -1, b = -1;
        ok = keyPoint(RecordWord(&from, 19), &a) && keyPoint(RecordWord(&from, 20), &b);
        // Words 14 to 16 are pool offsets, so the copy uses the same knots and points as the
        // original. The spline pool must therefore stay as it is during the rebuild.
        for (int w = 10; w <= 18; ++w)
            SetRecordWord(&c, w, RecordWord(&from, w));
        SetRecordWord(&c, 19, a);
        SetRecordWord(&c, 20, b);
    }
    if (!ok) {
        Rollback(mark);
        return 0;
    }
    // The end points and chord stay with the curve.
    for (int w = 32; w <= 46; ++w)
        SetRecordWord(&c, w, RecordWord(&from, w));
    *newIndex = CurveCount;
    CurveTable[CurveCount++] = c;
    // Noted in the snapshot record and only after success, so a refused curve is tried again when
    // another loop names it.
    SetRecordWord(&from, 6, *newIndex);
    return 1;
}

int IgesBuildTrimmedModel()
{
    int trimmed = 0;
    for (int i = 0; i < SurfaceCount; ++i)
        trimmed += RecordWord(&SurfaceTable[i], 3) == 144 ? 1 : 0;
    // Without a trimmed surface the model stays as read.
    if (SurfaceCount == 0 || LoopCount == 0 || trimmed == 0)
        return 0;
    // -1 means not copied yet, because 0 is a valid curve index. It has to be set before the
    // snapshot, whose records CopyIgesCurve tests.
    for (int i = 0; i < CurveCount; ++i)
        SetRecordWord(&CurveTable[i], 6, -1);
    if (!SnapshotGeometry())
        return 0;
    // The model is emptied and refilled from the snapshot. Only curves and key points used by a
    // trimmed surface return; everything else read from the file is dropped.
    KeyPointCount = CurveCount = LoopCount = SurfaceCount = 0;
    SolidCount = FeatureCount = VolumeCount = 0;
    if (MesherTables.KeyPoints.Records)
        MesherTables.KeyPoints.Count = 0;
    if (MesherTables.Curves.Records)
        MesherTables.Curves.Count = 0;
    const GeometryTableSet& s = GeometrySnapshotTables;
    for (int i = 0; i < s.SurfaceCount; ++i) {
        const SurfaceRecord& from = s.SurfaceTable[i];
        if (RecordWord(&from, 3) != 144)
            continue;
        // Room for all loops of the surface is checked at once, so a surface is left out whole
        // instead of losing some of its boundaries.
        if (LoopCount + from.LoopCount > LoopCapacity) {
            TableFull(&IgesRefusals.Loops,
                      "The loop table is full (1000 loops); an IGES surface is left out.");
            continue;
        }
        SurfaceRecord r;
        ClearSurface(&r);
        const int loops = from.LoopCount < SurfaceLoopSlots ? from.LoopCount : SurfaceLoopSlots;
        for (int j = 0; j < loops; ++j) {
            const int l = from.Loops[j];
            if (l < 0 || l >= s.LoopCount)
                continue;
            const LoopRecord& src = s.LoopTable[l];
            LoopRecord loop;
            std::memset(static_cast<void*>(&loop), 0, sizeof loop);
            for (int k = 0; k < src.CurveCount && k < LoopCurveSlots; ++k) {
                int c = -1;
                // A curve that cannot be copied is left out of the loop, and the rest keep their
                // order.
                if (CopyIgesCurve(src.Curves[k], &c) && c >= 0)
                    loop.Curves[loop.CurveCount++] = c;
            }
            SetRecordWord(&loop, 1, LoopCount);
            // Worked out anew, because the curve indices and possibly the key points have changed.
            SetLoopDirection(&loop, CurveTable, CurveCount);
            r.Loops[r.LoopCount++] = LoopCount;
            LoopTable[LoopCount++] = loop;
        }
        SetRecordWord(&r, 2, RecordWord(&from, 2));
        r.Kind = from.Kind;
        r.Reserved2072 = from.Reserved2072;
        SurfaceTable[SurfaceCount++] = r;
    }
    return 1;
}

// ---- the import's steps ---------------------------------------------------------------------

int IgesBeginEntities()
{
    // Clears what the last import left behind. The snapshot counts matter too, because composite
    // curves are appended to those tables while the file is read.
    IgesRefusals = IgesRefusalFlags{};
    IgesMatrixFlag = 0;
    IgesTransformCount = 0;
    IgesSurfaceCount = 0;
    GeometryTableSet& s = GeometrySnapshotTables;
    s.KeyPointCount = s.CurveCount = s.LoopCount = s.SurfaceCount = 0;
    s.SolidCount = s.FeatureCount = s.VolumeCount = 0;
    // The mesher's key point, curve and surface tables take the entities as they are read.
    MesherFree();
    MesherAllocate();
    return 1;
}

int IgesEndEntities()
{
    // The rebuild renumbers curves and key points, so the mesher's tables filled during reading no
    // longer match. They are freed, allocated again and loaded from the finished model, and this
    // has to come after the rebuild.
    IgesBuildTrimmedModel();
    // The composite curves and the model before the rebuild are not kept.
    GeometryTableSet& s = GeometrySnapshotTables;
    s.KeyPointCount = s.CurveCount = s.LoopCount = s.SurfaceCount = 0;
    s.SolidCount = s.FeatureCount = s.VolumeCount = 0;
    MesherFree();
    MesherAllocate();
    LoadMesherTables();
    return 1;
}
