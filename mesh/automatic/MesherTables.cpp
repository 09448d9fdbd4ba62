// The mesher's tables: their allocation (once per run), the work block, the reset, the loading
// of the model into them, and the node and element primitives.
#include "mesh/automatic/Mesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "shell/Tables.h"

// Static tables filled in a fixed order: MesherAllocate makes them, LoadMesherTables copies the
// model in, and MesherFree drops everything. Records are numbered from 1, while the model's own
// tables count from 0.
MesherTableSet MesherTables = {};
MesherWorkBlockArrays MesherWorkBlock = {};
// Set only once every table and the work block exist; LoadMesherTables refuses to run before that.
int32_t MesherAllocated = 0;
int32_t MesherEqualArcSpacing = 1;
// A countdown for forcing an allocation failure: set to 3, the third Take returns null and the
// countdown switches itself off. Zero or a negative value leaves allocation alone.
int32_t MesherAllocFailAt = -1;

namespace {

// The mesher's copies of the spline arrays of the model's type-16 curves, rebuilt by every load.
std::vector<float> SplineStore;

void* Take(std::size_t count, std::size_t size)
{
    if (MesherAllocFailAt > 0 && --MesherAllocFailAt == 0) {
        MesherAllocFailAt = -1;
        return nullptr;
    }
    // A count of zero still asks for one element, so that null means only that memory ran out and
    // an empty table is not taken for a failure.
    return std::calloc(count ? count : 1, size);
}

// Replaces a table with a zeroed one of the given capacity. The old records are freed only after
// the new ones exist, so a failure leaves the table as it was; on success its contents are not
// carried over.
template <class R> int TakeTable(MesherTable<R>* t, int capacity)
{
    R* r = static_cast<R*>(Take(std::size_t(capacity), sizeof(R)));
    if (!r)
        return 0;
    std::free(t->Records);
    t->Records = r;
    t->Capacity = capacity;
    t->Count = 0;
    return 1;
}

template <class R> void FreeTable(MesherTable<R>* t)
{
    std::free(t->Records);
    t->Records = nullptr;
    t->Capacity = 0;
    t->Count = 0;
}

// The curve and surface geometry arrays follow their tables' capacities.
int TakeGeometry()
{
    // Must run after the curve and surface tables have their capacities, since both sizes are read
    // from them.
    auto* c = static_cast<MesherCurveGeometry*>(
        Take(std::size_t(MesherTables.Curves.Capacity), sizeof(MesherCurveGeometry)));
    auto* s = static_cast<MesherSurfaceGeometry*>(
        Take(std::size_t(MesherTables.Surfaces.Capacity), sizeof(MesherSurfaceGeometry)));
    // Both arrays are replaced or neither, so they cannot disagree with each other; freeing the
    // null one is harmless.
    if (!c || !s) {
        std::free(c);
        std::free(s);
        return 0;
    }
    std::free(MesherTables.CurveGeometry);
    std::free(MesherTables.SurfaceGeometry);
    MesherTables.CurveGeometry = c;
    MesherTables.SurfaceGeometry = s;
    return 1;
}

// These four stand for a model without surfaces or pool. The null base makes PoolFloats and
// PoolRecord refuse every offset.
int32_t DefaultSurfaceCount() { return 0; }
uint8_t* DefaultPoolBase() { return nullptr; }
int32_t DefaultPoolUsed() { return 0; }
const int32_t* DefaultSurfaceWords(int) { return nullptr; }

constexpr MesherSourceTable DefaultSources = {DefaultPoolBase, DefaultPoolUsed,
                                              DefaultSurfaceCount, DefaultSurfaceWords};

// Reads the record as numbered 32-bit words, for fields whose meaning depends on the curve type.
// The memcpy avoids reading a field through a pointer of another type.
uint32_t Word(const CurveRecord& c, int w)
{
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&c) + 4 * w, 4);
    return v;
}

float FloatWord(const CurveRecord& c, int w)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&c) + 4 * w, 4);
    return v;
}

int KeyPointValid(int k) { return k >= 0 && k < KeyPointCount; }

// The index is not checked here; callers test it with KeyPointValid first.
void KeyPointXYZ(int k, float* out)
{
    out[0] = KeyPointTable[k].X;
    out[1] = KeyPointTable[k].Y;
    out[2] = KeyPointTable[k].Z;
}

// A range of f32 values at a byte offset of the pool, or null when it lies outside the used bytes.
const float* PoolFloats(int32_t offset, int64_t count)
{
    uint8_t* base = MesherSources.PoolBase();
    const int64_t used = MesherSources.PoolUsed();
    // The offset must be a multiple of 4 and the whole range must end within the used bytes:
    // offset 8 with 10 values needs at least 48. The 64-bit count keeps the sum from overflowing.
    if (!base || offset < 0 || count <= 0 || offset % 4 != 0 || offset + 4 * count > used)
        return nullptr;
    // The result points into the pool itself and is valid only as long as the pool keeps its data
    // in place.
    return reinterpret_cast<const float*>(base + offset);
}

// Copies the record out, so its offset needs no particular alignment.
template <class T> int PoolRecord(int32_t offset, T* out)
{
    uint8_t* base = MesherSources.PoolBase();
    const int64_t used = MesherSources.PoolUsed();
    if (!base || offset < 0 || int64_t(offset) + int64_t(sizeof(T)) > used)
        return 0;
    std::memcpy(out, base + offset, sizeof(T));
    return 1;
}

// The bytes a spline's arrays take in the store (0 when it cannot be copied).
int64_t SplineFloats(const CurveRecord& c)
{
    const int p = int(Word(c, 11)), n = int(Word(c, 13));
    if (p < 1 || n < p + 1 || n > 100000)
        return 0;
    // Counted in floats: n + p + 1 knots, four floats for each control point and n - p + 1 span
    // lengths. Degree 3 with 7 points takes 11 + 28 + 5 = 44.
    return int64_t(n + p + 1) + 4 * int64_t(n) + int64_t(n - p + 1);
}

// Surface n's geometry from its pool blocks; kind 0 when a block is missing or out of range.
void LoadSurfaceGeometry(MesherSurfaceGeometry* g, const int32_t* words)
{
    *g = {};
    IgesSurfaceBlock b;
    IgesSurfaceData d;
    // The data is reached in two steps: word 10 is the offset of the surface block, whose Data
    // field is the offset of the record with degrees, counts and array offsets. The order of the
    // tests ensures each step is read only after the one before it succeeded.
    if (!words || words[2] != MesherSurfaceBSpline || !PoolRecord(words[10], &b)
        || b.Kind != MesherSurfaceBSpline || !PoolRecord(b.Data, &d))
        return;
    if (d.DegreeU < 1 || d.DegreeV < 1 || d.CountU < d.DegreeU + 1 || d.CountV < d.DegreeV + 1
        || d.CountU > 10000 || d.CountV > 10000)
        return;
    const float* ku = PoolFloats(d.KnotsU, d.CountU + d.DegreeU + 1);
    const float* kv = PoolFloats(d.KnotsV, d.CountV + d.DegreeV + 1);
    const float* pts = PoolFloats(d.Points, 4 * int64_t(d.CountU) * d.CountV);
    if (!ku || !kv || !pts)
        return;
    // Set only after every check has passed, so an early return leaves kind 0 and the surface
    // routines refuse it. The knots and points below stay in the pool and are not copied.
    g->Kind = MesherSurfaceBSpline;
    g->ClosedU = b.ClosedU;
    g->ClosedV = b.ClosedV;
    g->UMin = b.UMin;
    g->VMin = b.VMin;
    g->UMax = b.UMax;
    g->VMax = b.VMax;
    g->DegreeU = d.DegreeU;
    g->DegreeV = d.DegreeV;
    g->CountU = d.CountU;
    g->CountV = d.CountV;
    // The weights of a polynomial surface are equal, so the rational form is exact for both.
    g->Rational = 1;
    g->KnotsU = ku;
    g->KnotsV = kv;
    g->Points = pts;
}

// Grows the model-sized tables when the model has more records than they hold. 0 when memory
// runs out (the tables are then as they were).
int FitModel(int surfaces)
{
    MesherTableSet& m = MesherTables;
    // Growing discards the old records, which is acceptable because LoadMesherTables fills them
    // again right afterwards.
    if (KeyPointCount > m.KeyPoints.Capacity && !TakeTable(&m.KeyPoints, KeyPointCount))
        return 0;
    if (LoopCount > m.Contours.Capacity && !TakeTable(&m.Contours, LoopCount))
        return 0;
    if (SurfaceCount > m.Regions.Capacity && !TakeTable(&m.Regions, SurfaceCount))
        return 0;
    // Curves and surfaces grow together because one TakeGeometry call sizes both geometry arrays.
    // Whichever table was large enough keeps its capacity.
    if (CurveCount > m.Curves.Capacity || surfaces > m.Surfaces.Capacity) {
        MesherTable<MesherCurveRecord> curves = {};
        MesherTable<MesherSurfaceRecord> surf = {};
        if (!TakeTable(&curves, CurveCount > m.Curves.Capacity ? CurveCount : m.Curves.Capacity))
            return 0;
        if (!TakeTable(&surf, surfaces > m.Surfaces.Capacity ? surfaces : m.Surfaces.Capacity)) {
            FreeTable(&curves);
            return 0;
        }
        // The new tables are swapped in first because TakeGeometry reads the capacities from
        // MesherTables.
        std::swap(curves, m.Curves);
        std::swap(surf, m.Surfaces);
        if (!TakeGeometry()) {
            // Swapping back puts the old tables next to their old geometry, which TakeGeometry
            // left untouched; the new ones are then freed.
            std::swap(curves, m.Curves);
            std::swap(surf, m.Surfaces);
            FreeTable(&curves);
            FreeTable(&surf);
            return 0;
        }
        // After the swap these locals hold the old tables.
        FreeTable(&curves);
        FreeTable(&surf);
    }
    return 1;
}

} // namespace

// The loader reaches the pool and the surface words only through this table, so it can be pointed
// at another source.
MesherSourceTable MesherSources = DefaultSources;

void ResetMesherSources()
{
    MesherSources = DefaultSources;
}

// Lays the work arrays out one after another and returns the total size. With a null block it only
// measures, so the size asked for and the layout come from the same code.
int64_t MesherPartition(uint8_t* block, MesherWorkBlockArrays* out)
{
    const int64_t e = MaxElements > 0 ? MaxElements : 0;
    const int64_t n = MaxNodes > 0 ? MaxNodes : 0;
    int64_t at = 0;
    auto place = [&](int64_t bytes) {
        uint8_t* p = block ? block + at : nullptr;
        // Each array is rounded up to 16 bytes so the next starts aligned. With 100 elements and
        // 101 nodes the sizes are 1600, three times 416 and twice 816, 4480 in all.
        at += (bytes + 15) / 16 * 16;
        return p;
    };
    MesherWorkBlockArrays w = {};
    w.MesherSortArray = reinterpret_cast<MesherSortEntry*>(place(e * 16));
    w.NodeSearchList = reinterpret_cast<int32_t*>(place(n * 4));
    w.BoundaryNodeList = reinterpret_cast<int32_t*>(place(n * 4));
    w.NodeFrontState = reinterpret_cast<int32_t*>(place(n * 4));
    w.NodeSurfaceParams = reinterpret_cast<float*>(place(n * 8));
    w.BoundaryEdgePairs = reinterpret_cast<int32_t*>(place(n * 8));
    w.SortCapacity = int32_t(e);
    w.SearchCapacity = int32_t(n);
    if (out) {
        w.Block = block;
        w.Bytes = at;
        // The neighbour lists are a separate allocation kept in the same struct, so their pointer
        // is carried over before the struct is overwritten.
        w.NeighbourLists = out->NeighbourLists;
        *out = w;
    }
    return at;
}

// Only the counts return to zero and the spacing flag to its default; memory and old records stay,
// including their numbers and in-use marks.
void MesherReset()
{
    MesherTableSet& m = MesherTables;
    m.KeyPoints.Count = 0;
    m.Curves.Count = 0;
    m.Surfaces.Count = 0;
    m.Contours.Count = 0;
    m.Regions.Count = 0;
    m.Nodes.Count = 0;
    m.Elements.Count = 0;
    m.Reserved9.Count = 0;
    m.Reserved10.Count = 0;
    m.VolumeCount = 0;
    m.SuperElementCount = 0;
    MesherEqualArcSpacing = 1;
}

namespace {

// Works from any partly built state, since freeing null does nothing, which lets MesherAllocate
// use it to undo a failure. Clearing the structs afterwards makes a second call harmless.
void FreeAll()
{
    MesherTableSet& m = MesherTables;
    FreeTable(&m.KeyPoints);
    FreeTable(&m.Curves);
    FreeTable(&m.Surfaces);
    FreeTable(&m.Contours);
    FreeTable(&m.Regions);
    FreeTable(&m.Nodes);
    FreeTable(&m.Elements);
    FreeTable(&m.Reserved9);
    FreeTable(&m.Reserved10);
    std::free(m.CurveGeometry);
    std::free(m.SurfaceGeometry);
    std::free(MesherWorkBlock.Block);
    std::free(MesherWorkBlock.NeighbourLists);
    m = {};
    MesherWorkBlock = {};
    NeighbourListCapacity = 0;
    MesherAllocated = 0;
    // No curve geometry refers to the store any more, because the arrays holding those pointers
    // were freed above.
    SplineStore.clear();
    SplineStore.shrink_to_fit();
    MesherReset();
}

} // namespace

void MesherFree()
{
    FreeAll();
}

// Returns at once when the full set exists, even if the model has grown since; LoadMesherTables
// enlarges the model-sized tables, while nodes and elements keep their capacity.
int MesherAllocate()
{
    if (MesherAllocated)
        return 1;
    MesherTableSet& m = MesherTables;
    if (CurveCount <= 0) {
        // Without curves only the default key point, curve and surface tables are made; a
        // later call, once curves exist, makes the full set.
        if (!TakeTable(&m.KeyPoints, 2000) || !TakeTable(&m.Curves, 2000)
            || !TakeTable(&m.Surfaces, 1000) || !TakeGeometry())
            return 0;
        // Zero although the default tables were made, so OpenMesherTables does not go on to load.
        return 0;
    }
    const int surfaces = MesherSources.SurfaceCount();
    // Drops default tables left by an earlier call without curves before the full set is made.
    FreeAll();
    auto fail = [] {
        FreeAll();
        return 0;
    };
    // TakeGeometry comes last because it needs the curve and surface capacities. Counts that may
    // be zero or negative become empty tables.
    if (!TakeTable(&m.KeyPoints, KeyPointCount) || !TakeTable(&m.Curves, CurveCount)
        || !TakeTable(&m.Surfaces, surfaces > 0 ? surfaces : 0)
        || !TakeTable(&m.Regions, SurfaceCount > 0 ? SurfaceCount : 0)
        || !TakeTable(&m.Contours, LoopCount > 0 ? LoopCount : 0) || !TakeTable(&m.Reserved9, 50)
        || !TakeTable(&m.Reserved10, 10) || !TakeGeometry())
        return fail();
    // At least the documented 6,400,000 bytes, and room for every node the table can hold.
    const int64_t listWords = std::max<int64_t>(NeighbourListBytes / 4,
                                                int64_t(MaxNodes > 0 ? MaxNodes : 0) * NeighbourCount);
    MesherWorkBlock.NeighbourLists = static_cast<int32_t*>(Take(std::size_t(listWords), 4));
    if (!MesherWorkBlock.NeighbourLists)
        return fail();
    NeighbourListCapacity = int32_t(listWords);
    if (!TakeTable(&m.Nodes, MaxNodes > 0 ? MaxNodes : 0)
        || !TakeTable(&m.Elements, MaxElements > 0 ? MaxElements : 0))
        return fail();
    // The work arrays' layout is known from the capacities: one exact, zero-filled block.
    const int64_t bytes = MesherPartition(nullptr, nullptr);
    uint8_t* block = static_cast<uint8_t*>(Take(std::size_t(bytes), 1));
    if (!block)
        return fail();
    // The second call uses the same capacities as the measuring one, so the arrays fill the block
    // exactly.
    MesherPartition(block, &MesherWorkBlock);
    MesherReset();
    // Set last, so that a failure on the way leaves the next call free to start over.
    MesherAllocated = 1;
    return 1;
}

// The index counts from 0. The geometry is cleared first, so an invalid end point leaves kind 0
// instead of data from an earlier load.
int LoadLineCurve(int curve)
{
    if (curve < 0 || curve >= MesherTables.Curves.Capacity)
        return 0;
    const CurveRecord& c = CurveTable[curve];
    MesherCurveGeometry& g = MesherTables.CurveGeometry[curve];
    g = {};
    if (!KeyPointValid(c.FirstKeyPoint) || !KeyPointValid(c.SecondKeyPoint))
        return 0;
    g.Kind = MesherCurveLine;
    KeyPointXYZ(c.FirstKeyPoint, g.Start);
    KeyPointXYZ(c.SecondKeyPoint, g.End);
    VecDistance(&g.Length, g.Start, g.End, 3);
    // Coincident end points give exactly zero, so later code can recognise a line without length.
    if (g.Length <= 1e-16f)
        g.Length = 0.0f;
    return 1;
}

int LoadArcCurve(int curve)
{
    if (curve < 0 || curve >= MesherTables.Curves.Capacity)
        return 0;
    const CurveRecord& c = CurveTable[curve];
    MesherCurveGeometry& g = MesherTables.CurveGeometry[curve];
    g = {};
    if (!KeyPointValid(c.ArcCentre) || !KeyPointValid(c.ArcFirstEnd))
        return 0;
    g.Kind = MesherCurveArc;
    KeyPointXYZ(c.ArcCentre, g.Centre);
    for (int i = 0; i < 3; ++i) {
        // Words 20 to 22 hold the first axis and 24 to 26 the second.
        g.FirstAxis[i] = FloatWord(c, 20 + i);
        g.SecondAxis[i] = FloatWord(c, 24 + i);
    }
    float len1, len2;
    VecLength(&len1, g.FirstAxis, 3);
    VecLength(&len2, g.SecondAxis, 3);
    // An arc that keeps its in-plane axes (an imported one) keeps the counter-clockwise sweep
    // that goes with them in float 28; word 29 is then the sweep as the sketcher measures it.
    const int axesStored = len1 >= 1e-6f && len2 >= 1e-6f;
    if (!axesStored) {
        // A sketched arc keeps no in-plane axes: the first points at its start, the second is
        // the plane normal crossed with it (the normal from the two ends when none is stored).
        float s[3], e[3], n[3];
        KeyPointXYZ(c.ArcFirstEnd, s);
        VecCombine(s, s, g.Centre, 1.0, -1.0, 3);
        VecNormalise(g.FirstAxis, s, 3);
        VecNormalise(n, c.Normal, 3);
        float nl;
        VecLength(&nl, n, 3);
        // A normalised vector has length 1, so anything below 0.5 means no usable normal was
        // stored.
        if (nl < 0.5f && KeyPointValid(c.ArcSecondEnd)) {
            KeyPointXYZ(c.ArcSecondEnd, e);
            VecCombine(e, e, g.Centre, 1.0, -1.0, 3);
            // Start arm crossed with end arm gives the normal about which the shorter turn from
            // start to end is counter-clockwise.
            VecCross(n, s, e);
            VecNormalise(n, n, 3);
        }
        // Normal crossed with first axis gives the direction of increasing angle: with the normal
        // along z and the first axis along x, the result is y. The start arm in s is no longer
        // needed and is reused.
        VecCross(s, n, g.FirstAxis);
        VecNormalise(g.SecondAxis, s, 3);
    }
    // Float 28 wins when the axes are stored, because it matches their sense of rotation.
    // Otherwise Angle is used, and float 28 again only when Angle is practically zero.
    const float sweep = axesStored && std::fabs(FloatWord(c, 28)) > 1e-12f
                            ? FloatWord(c, 28)
                            : std::fabs(c.Angle) > 1e-12f ? c.Angle : FloatWord(c, 28);
    // Angles are measured from the first axis, which is where the arc begins, so the end angle is
    // the signed sweep itself.
    g.StartAngle = 0.0f;
    g.EndAngle = sweep;
    g.Radius = c.Radius;
    // The sweep is in radians: radius 2 and sweep -1.5 give a length of 3.
    g.Length = std::fabs(c.Radius * sweep);
    return 1;
}

// Needs SplineStore reserved by LoadMesherTables and the surface count already set. A curve that
// cannot be copied keeps kind 0.
int LoadSplineCurve(int curve)
{
    if (curve < 0 || curve >= MesherTables.Curves.Capacity)
        return 0;
    const CurveRecord& c = CurveTable[curve];
    MesherCurveGeometry& g = MesherTables.CurveGeometry[curve];
    g = {};
    const int p = int(Word(c, 11)), n = int(Word(c, 13));
    const int64_t floats = SplineFloats(c);
    if (!floats)
        return 0;
    const float* knots = PoolFloats(int32_t(Word(c, 14)), n + p + 1);
    const float* points = PoolFloats(int32_t(Word(c, 15)), 4 * int64_t(n));
    // Growing past the reserved capacity would move the store and leave the pointers of the curves
    // loaded before dangling, so the curve is refused instead.
    if (!knots || !points || SplineStore.size() + std::size_t(floats) > SplineStore.capacity())
        return 0;
    // Copies, so that the mesher may reverse the curve without touching the model's data.
    float* at = SplineStore.data() + SplineStore.size();
    SplineStore.insert(SplineStore.end(), knots, knots + (n + p + 1));
    SplineStore.insert(SplineStore.end(), points, points + 4 * n);
    // Zeroed room for the span lengths, which ComputeSpanLengths is given below through
    // g.SpanLengths.
    SplineStore.resize(SplineStore.size() + std::size_t(n - p + 1), 0.0f);
    g.Kind = MesherCurveSpline;
    g.Degree = p;
    // The weights of a polynomial curve are equal, so the rational form is exact for both.
    g.Rational = 1;
    g.ControlCount = n;
    g.Knots = at;
    // The three arrays lie back to back: with degree 3 and 7 points the knots start at 0, the
    // points at 11 and the span lengths at 39.
    g.Points = at + (n + p + 1);
    g.SpanLengths = g.Points + 4 * n;
    const int32_t surface = int32_t(Word(c, 18));
    // Surface numbers start at 1; a number outside the loaded surfaces becomes 0, meaning none.
    g.Surface = surface > 0 && surface <= MesherTables.Surfaces.Count ? surface : 0;
    ComputeSpanLengths(&g);
    return 1;
}

// Copies the whole model into the mesher's tables and replaces the previous load. The reset comes
// before the first check, so a failed load leaves the counts at zero rather than showing the old
// model.
int LoadMesherTables()
{
    MesherReset();
    if (!MesherAllocated)
        return 0;
    MesherTableSet& m = MesherTables;
    const int surfaces = MesherSources.SurfaceCount();
    if (!FitModel(surfaces > 0 ? surfaces : 0))
        return 0;
    // The spline copies are sized before any is made, so their pointers stay put.
    int64_t floats = 0;
    for (int i = 0; i < CurveCount; ++i)
        if (CurveTable[i].Type == CurveTypeSpline)
            floats += SplineFloats(CurveTable[i]);
    // Emptied before reserving, so the full reserved capacity is available to this load. The curve
    // geometry of the last load is cleared and rebuilt below.
    SplineStore.clear();
    try {
        SplineStore.reserve(std::size_t(floats));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int i = 0; i < KeyPointCount; ++i) {
        MesherKeyPointRecord& k = m.KeyPoints.Records[i];
        // Record i carries number i + 1; MesherEntityExists relies on each number matching its
        // position.
        k.Number = i + 1;
        k.X = KeyPointTable[i].X;
        k.Y = KeyPointTable[i].Y;
        k.Z = KeyPointTable[i].Z;
    }
    m.KeyPoints.Count = KeyPointCount;
    // Surfaces before curves: a spline names the surface it lies on.
    for (int i = 0; i < surfaces; ++i) {
        const int32_t* w = MesherSources.SurfaceWords(i);
        MesherSurfaceRecord& s = m.Surfaces.Records[i];
        s.Number = i + 1;
        // Taken from the source words even when the geometry fails to load, so only Geometry->Kind
        // shows whether the surface can be evaluated.
        s.Kind = w ? w[2] : 0;
        s.Geometry = &m.SurfaceGeometry[i];
        LoadSurfaceGeometry(s.Geometry, w);
    }
    // Set before the curves are loaded, because LoadSplineCurve checks its surface number against
    // it.
    m.Surfaces.Count = surfaces > 0 ? surfaces : 0;
    for (int i = 0; i < CurveCount; ++i) {
        const CurveRecord& c = CurveTable[i];
        MesherCurveRecord& r = m.Curves.Records[i];
        r = {};
        r.Number = i + 1;
        r.Geometry = &m.CurveGeometry[i];
        *r.Geometry = {};
        switch (c.Type) {
        case CurveTypeArc:
            r.Kind = MesherCurveArc;
            LoadArcCurve(i);
            // Adding 1 converts to the mesher's numbering, and a stored -1 becomes 0, which means
            // no key point.
            r.StartKeyPoint = c.ArcFirstEnd + 1;
            r.EndKeyPoint = c.ArcSecondEnd + 1;
            break;
        case CurveTypeLine:
            r.Kind = MesherCurveLine;
            LoadLineCurve(i);
            r.StartKeyPoint = c.FirstKeyPoint + 1;
            r.EndKeyPoint = c.SecondKeyPoint + 1;
            break;
        case CurveTypeSpline:
            r.Kind = MesherCurveSpline;
            LoadSplineCurve(i);
            // Splines keep their end key points in words 19 and 20.
            r.StartKeyPoint = int32_t(Word(c, 19)) + 1;
            r.EndKeyPoint = int32_t(Word(c, 20)) + 1;
            break;
        default: break; // no kind: every routine leaves it alone
        }
        // A reference outside the model becomes 0 rather than a number with no record behind it.
        if (r.StartKeyPoint < 0 || r.StartKeyPoint > KeyPointCount)
            r.StartKeyPoint = 0;
        if (r.EndKeyPoint < 0 || r.EndKeyPoint > KeyPointCount)
            r.EndKeyPoint = 0;
    }
    m.Curves.Count = CurveCount;
    for (int i = 0; i < LoopCount; ++i) {
        const LoopRecord& l = LoopTable[i];
        MesherContourRecord& r = m.Contours.Records[i];
        r.Number = i + 1;
        int n = l.CurveCount < 0 ? 0 : l.CurveCount;
        // The curve count is limited by the slots of both records, because the copy below reads
        // one and writes the other.
        if (n > MesherContourCurveSlots)
            n = MesherContourCurveSlots;
        if (n > LoopCurveSlots)
            n = LoopCurveSlots;
        r.CurveCount = n;
        for (int k = 0; k < n; ++k)
            r.Curves[k] = l.Curves[k] + 1;
    }
    m.Contours.Count = LoopCount;
    for (int i = 0; i < SurfaceCount; ++i) {
        const SurfaceRecord& s = SurfaceTable[i];
        MesherRegionRecord& r = m.Regions.Records[i];
        r.Number = i + 1;
        int n = s.LoopCount < 0 ? 0 : s.LoopCount;
        if (n > MesherRegionContourSlots)
            n = MesherRegionContourSlots;
        r.ContourCount = n;
        for (int k = 0; k < n; ++k)
            r.Contours[k] = s.Loops[k] + 1;
        const int32_t on = int32_t(s.Reserved2072); // word 518: the IGES surface it lies on
        // A region naming an unknown surface is loaded as lying on none.
        r.Surface = on > 0 && on <= m.Surfaces.Count ? on : 0;
    }
    m.Regions.Count = SurfaceCount;
    // Records of a larger earlier model no longer exist.
    for (int i = KeyPointCount; i < m.KeyPoints.Capacity; ++i)
        m.KeyPoints.Records[i].Number = 0;
    // Curves are cleared together with their geometry, since old spline pointers would refer to a
    // store that has been refilled.
    for (int i = CurveCount; i < m.Curves.Capacity; ++i) {
        m.Curves.Records[i] = {};
        m.CurveGeometry[i] = {};
    }
    for (int i = m.Surfaces.Count; i < m.Surfaces.Capacity; ++i) {
        m.Surfaces.Records[i] = {};
        m.SurfaceGeometry[i] = {};
    }
    for (int i = LoopCount; i < m.Contours.Capacity; ++i)
        m.Contours.Records[i].Number = 0;
    for (int i = SurfaceCount; i < m.Regions.Capacity; ++i)
        m.Regions.Records[i].Number = 0;
    return 1;
}

// Writes the singular name and its beginning and ending forms, each cut to size characters
// including the terminator. An unknown type is called Entity.
int MesherEntityName(int type, char* name, char* beginning, char* ending, int size)
{
    const char* word = "Entity";
    switch (type) {
    // Null marks the key point, whose name is written as one word alone but as two in the longer
    // forms.
    case MesherKeyPoints: word = nullptr; break;
    case MesherCurves: word = "Curve"; break;
    case MesherSurfaces: word = "Surface"; break;
    case MesherVolumes: word = "Volume"; break;
    case MesherNodes: word = "Node"; break;
    case MesherElements: word = "Element"; break;
    case MesherContours: word = "Contour"; break;
    case MesherRegions: word = "Region"; break;
    case MesherSuperElements: word = "Super Element"; break;
    default: break;
    }
    // Without room for even a terminator nothing is written, and the three buffers are not
    // touched.
    if (size <= 0)
        return 0;
    if (!word) {
        std::snprintf(name, std::size_t(size), "Keypoint");
        std::snprintf(beginning, std::size_t(size), "Beginning Key point");
        std::snprintf(ending, std::size_t(size), "Ending Key point");
        return 1;
    }
    std::snprintf(name, std::size_t(size), "%s", word);
    std::snprintf(beginning, std::size_t(size), "Beginning %s", word);
    std::snprintf(ending, std::size_t(size), "Ending %s", word);
    return 1;
}

// Either pointer may be null. An unknown type reports zero for both and still returns 1.
int MesherEntityCount(int type, int* count, int* capacity)
{
    const MesherTableSet& m = MesherTables;
    int c = 0, k = 0;
    switch (type) {
    case MesherKeyPoints: c = m.KeyPoints.Count, k = m.KeyPoints.Capacity; break;
    case MesherCurves: c = m.Curves.Count, k = m.Curves.Capacity; break;
    case MesherSurfaces: c = m.Surfaces.Count, k = m.Surfaces.Capacity; break;
    case MesherVolumes: c = m.VolumeCount, k = MesherVolumeCapacity; break;
    case MesherNodes: c = m.Nodes.Count, k = m.Nodes.Capacity; break;
    case MesherElements: c = m.Elements.Count, k = m.Elements.Capacity; break;
    case MesherContours: c = m.Contours.Count, k = m.Contours.Capacity; break;
    case MesherRegions: c = m.Regions.Count, k = m.Regions.Capacity; break;
    case MesherReserved9: c = m.Reserved9.Count, k = 50; break;
    case MesherReserved10: c = m.Reserved10.Count, k = 10; break;
    case MesherSuperElements: c = m.SuperElementCount, k = MesherSuperElementCapacity; break;
    default: break;
    }
    if (count)
        *count = c;
    if (capacity)
        *capacity = k;
    return 1;
}

// Tests against the capacity, not the count, so a node or element counts as existing as soon as it
// is marked in use, even before its table's count is raised.
int MesherEntityExists(int type, int n)
{
    MesherTableSet& m = MesherTables;
    int capacity = 0;
    if (type < 1 || type > 10)
        return 0;
    MesherEntityCount(type, nullptr, &capacity);
    if (n < 1 || n > capacity)
        return 0;
    switch (type) {
    // The stored number must match the position; the loader zeroes the numbers of leftover
    // records, so those fail here.
    case MesherKeyPoints: return m.KeyPoints[n].Number == n;
    case MesherCurves: return m.Curves[n].Number == n;
    case MesherSurfaces: return m.Surfaces[n].Number == n;
    case MesherContours: return m.Contours[n].Number == n;
    case MesherRegions: return m.Regions[n].Number == n;
    case MesherNodes: return m.Nodes[n].InUse ? 1 : 0;
    case MesherElements: return m.Elements[n].InUse ? 1 : 0;
    default: return 0; // volumes have no table; the reserved tables are never filled
    }
}

// The caller chooses the number, and a node already there is overwritten. Nodes.Count is not
// changed, so the caller keeps it up to date.
int CreateMesherNode(const float* point, int n, int keyPoint, int curve, int surface, int volume,
                     int contour, int region)
{
    if (n < 1 || n > MesherTables.Nodes.Capacity)
        return 0;
    MesherNodeRecord& r = MesherTables.Nodes[n];
    r.InUse = 1;
    // The owners are kept in 16 bits, so numbers up to 32767 fit.
    r.KeyPoint = int16_t(keyPoint);
    r.Curve = int16_t(curve);
    r.Surface = int16_t(surface);
    r.Volume = int16_t(volume);
    r.Contour = int16_t(contour);
    r.Region = int16_t(region);
    r.X = point[0];
    r.Y = point[1];
    r.Z = point[2];
    return 1;
}

int CreateMesherElement(int ownerType, const int32_t* nodes, int n, int nodeCount, int owner)
{
    if (n < 1 || n > MesherTables.Elements.Capacity || nodeCount < 0)
        return 0;
    MesherElementRecord& r = MesherTables.Elements[n];
    int corners = nodeCount;
    // Corner nodes are worked out from the owner: a curve element has at most 2; a surface or
    // region element with more than 4 nodes has half of them, so 6 gives 3 and 8 gives 4; a volume
    // element gives 8 for 20 nodes and 4 for 10.
    if (ownerType == MesherCurves)
        corners = nodeCount < 2 ? nodeCount : 2;
    else if (ownerType == MesherSurfaces || ownerType == MesherRegions)
        corners = nodeCount > 4 ? nodeCount / 2 : nodeCount;
    else if (ownerType == MesherVolumes)
        corners = (nodeCount == 8 || nodeCount == 20) ? 8 : nodeCount == 10 ? 4 : nodeCount;
    r.InUse = 1;
    r.OwnerType = uint8_t(ownerType);
    r.CornerCount = uint8_t(corners);
    r.NodeCount = uint8_t(nodeCount);
    r.Owner = owner;
    // The copy stops at the record's node slots, so a longer list cannot write past the array.
    const int k = nodeCount < MesherElementNodeSlots ? nodeCount : MesherElementNodeSlots;
    for (int i = 0; i < k; ++i)
        r.Nodes[i] = nodes[i];
    return 1;
}

// Releases both ranges and sets the counts to just before their first numbers: discarding nodes 11
// to 20 leaves a count of 10. The ranges should therefore reach the end of what is in use.
int DiscardMesherItems(int firstNode, int lastNode, int firstElement, int lastElement)
{
    MesherTableSet& m = MesherTables;
    // The range is trimmed to the table, so bounds below 1 or beyond the capacity are accepted.
    for (int i = firstNode < 1 ? 1 : firstNode; i <= lastNode && i <= m.Nodes.Capacity; ++i)
        m.Nodes[i].InUse = 0;
    for (int i = firstElement < 1 ? 1 : firstElement; i <= lastElement && i <= m.Elements.Capacity;
         ++i)
        m.Elements[i].InUse = 0;
    m.Nodes.Count = firstNode - 1 < 0 ? 0 : firstNode - 1;
    m.Elements.Count = firstElement - 1 < 0 ? 0 : firstElement - 1;
    return 1;
}

// Allocation has to come first because loading refuses to run without it. A model without curves
// returns 0 here, as nothing is loaded.
int OpenMesherTables()
{
    if (!MesherAllocate())
        return 0;
    return LoadMesherTables();
}
