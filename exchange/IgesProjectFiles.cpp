// The spline pool and the IGES surface table of an imported model, and their files in the
// project's set: "%s.KUV" (32-bit count, then 44-byte entries) and "%s.BCS" (used size, saved
// base, the used bytes).
//
// Curve records, surface entries and the surface blocks in the pool hold byte offsets into the
// pool; the file's base word is 0, so a stored field minus the base is the offset. A file whose
// base is not 0 has its fields moved by minus the base when it is read. Every offset is checked
// against the pool's used size before the project is opened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exchange/Exchange.h"
#include "mesh/automatic/Mesher.h"
#include "shell/shell.h"

SplinePoolArea SplinePool = {nullptr, 0, 0};
IgesSurfaceEntry* IgesSurfaceTable = nullptr;
int32_t IgesSurfaceCount = 0;

int FreeIgesModel()
{
    // The mesher's geometry points into the pool: it goes with it.
    MesherFree();
    std::free(SplinePool.Base);
    SplinePool = {nullptr, 0, 0};
    std::free(IgesSurfaceTable);
    IgesSurfaceTable = nullptr;
    IgesSurfaceCount = 0;
    return 1;
}

namespace {

int Put(FILE* f, const void* data, std::size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, f) == bytes;
}
int Get(FILE* f, void* data, std::size_t bytes)
{
    return bytes == 0 || std::fread(data, 1, bytes, f) == bytes;
}
template <class T> T At(const uint8_t* data, std::size_t offset)
{
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}
int Refuse(ProjectLoadContext* c, const char* text)
{
    std::snprintf(c->Reason, sizeof c->Reason, "%s", text);
    return 0;
}

// A range of `bytes` at stored field `field` lies inside a pool of `used` bytes saved at `base`.
bool Inside(int32_t field, uint32_t base, int64_t bytes, int64_t used, int64_t* offset = nullptr)
{
    const int64_t at = int64_t(int32_t(uint32_t(field) - base));
    if (offset)
        *offset = at;
    return at >= 0 && at % 4 == 0 && bytes >= 0 && at + bytes <= used;
}

// The arrays of a spline curve record (words 11, 13, 14 to 16) inside the pool.
bool SplineCurveInside(const uint8_t* record, uint32_t base, int64_t used)
{
    const int64_t p = At<int32_t>(record, 44), n = At<int32_t>(record, 52);
    if (p < 1 || n < p + 1 || n > used / 16)
        return false;
    return Inside(At<int32_t>(record, 56), base, 4 * (n + p + 1), used)
           && Inside(At<int32_t>(record, 60), base, 16 * n, used)
           && Inside(At<int32_t>(record, 64), base, 4 * (n - p + 1), used);
}

// A surface entry's block, its second block and their arrays inside the pool.
bool SurfaceInside(const uint8_t* entry, const uint8_t* pool, uint32_t base, int64_t used)
{
    int64_t at = 0;
    if (!Inside(At<int32_t>(entry, 40), base, int64_t(sizeof(IgesSurfaceBlock)), used, &at))
        return false;
    IgesSurfaceBlock b;
    std::memcpy(&b, pool + at, sizeof b);
    if (!Inside(b.Data, base, int64_t(sizeof(IgesSurfaceData)), used, &at))
        return false;
    IgesSurfaceData d;
    std::memcpy(&d, pool + at, sizeof d);
    const int64_t nu = d.CountU, nv = d.CountV;
    if (d.DegreeU < 1 || d.DegreeV < 1 || nu < d.DegreeU + 1 || nv < d.DegreeV + 1 || nu > used
        || nv > used || nu * nv > used / 16)
        return false;
    return Inside(d.KnotsU, base, 4 * (nu + d.DegreeU + 1), used)
           && Inside(d.KnotsV, base, 4 * (nv + d.DegreeV + 1), used)
           && Inside(d.Points, base, 16 * nu * nv, used);
}

// ---- "%s.KUV" -------------------------------------------------------------------------------

int KuvCondition() { return IgesSurfaceTable && IgesSurfaceCount > 0; }

int WriteKuv(FILE* f)
{
    const int32_t n = IgesSurfaceTable ? IgesSurfaceCount : 0;
    return Put(f, &n, 4) && Put(f, IgesSurfaceTable, std::size_t(n) * sizeof(IgesSurfaceEntry));
}

int CheckKuv(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The IGES surface file is too short.");
    const int32_t n = At<int32_t>(data, 0);
    if (n < 1)
        return size == 4 ? 1 : Refuse(c, "The IGES surface file holds data behind no count.");
    if (n > IgesSurfaceCapacity || size != 4 + std::size_t(n) * sizeof(IgesSurfaceEntry))
        return Refuse(c, "The IGES surface file does not hold its count of records.");
    c->KuvData = data;
    c->KuvSize = size;
    return 1;
}

int ReadKuv(FILE* f)
{
    int32_t n = 0;
    if (!Get(f, &n, 4) || n < 1 || n > IgesSurfaceCapacity)
        return 0;
    auto* table = static_cast<IgesSurfaceEntry*>(
        std::calloc(IgesSurfaceCapacity, sizeof(IgesSurfaceEntry)));
    if (!table)
        return 0;
    if (!Get(f, table, std::size_t(n) * sizeof(IgesSurfaceEntry))) {
        std::free(table);
        return 0;
    }
    std::free(IgesSurfaceTable);
    IgesSurfaceTable = table;
    IgesSurfaceCount = n;
    return 1;
}

// ---- "%s.BCS" -------------------------------------------------------------------------------

int BcsCondition() { return ProjectHeader.IgesCurveCount > 0 && SplinePool.Base != nullptr; }

int WriteBcs(FILE* f)
{
    const int32_t used = SplinePool.Base ? SplinePool.Used : 0;
    if (!Put(f, &used, 4))
        return 0;
    if (used < 1)
        return 1;
    const uint32_t base = 0;
    return Put(f, &base, 4) && Put(f, SplinePool.Base, std::size_t(used));
}

int CheckBcs(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The spline pool file is too short.");
    const int32_t used = At<int32_t>(data, 0);
    if (used < 1)
        return size == 4 ? 1 : Refuse(c, "The spline pool file holds data behind an empty pool.");
    if (used > SplinePoolBytes || size < 8 || size != std::size_t(used) + 8)
        return Refuse(c, "The spline pool file does not match its size.");
    const uint32_t base = At<uint32_t>(data, 4);
    const uint8_t* pool = data + 8;
    if (c->HavePrt && c->PrtData) {
        const std::size_t curves = sizeof(ProjectHeaderRecord)
                                   + std::size_t(c->Header.KeyPointCount) * sizeof(KeyPointRecord);
        for (int i = 0; i < c->Header.CurveCount; ++i) {
            const std::size_t r = curves + std::size_t(i) * sizeof(CurveRecord);
            if (r + sizeof(CurveRecord) > c->PrtSize)
                return Refuse(c, "The project file is shorter than its curves.");
            const uint8_t* record = c->PrtData + r;
            if (record[offsetof(CurveRecord, Type)] == CurveTypeSpline
                && !SplineCurveInside(record, base, used))
                return Refuse(c, "A B-spline curve's data lie outside the spline pool.");
        }
    }
    if (c->KuvData) {
        const int32_t n = At<int32_t>(c->KuvData, 0);
        for (int i = 0; i < n; ++i)
            if (!SurfaceInside(c->KuvData + 4 + std::size_t(i) * sizeof(IgesSurfaceEntry), pool,
                               base, used))
                return Refuse(c, "A B-spline surface's data lie outside the spline pool.");
    }
    return 1;
}

int ReadBcs(FILE* f)
{
    if (ProjectHeader.IgesCurveCount < 1)
        return 0;
    int32_t used = 0;
    uint32_t base = 0;
    if (!Get(f, &used, 4) || used < 1 || used > SplinePoolBytes || !Get(f, &base, 4))
        return 0;
    auto* bytes = static_cast<uint8_t*>(std::calloc(std::size_t(SplinePoolBytes), 1));
    if (!bytes)
        return 0;
    if (!Get(f, bytes, std::size_t(used))) {
        std::free(bytes);
        return 0;
    }
    MesherFree();
    std::free(SplinePool.Base);
    SplinePool = {bytes, used, SplinePoolBytes};
    // Stored fields minus the saved base are the offsets.
    const uint32_t delta = 0u - base;
    auto move = [delta](int32_t* field) { *field = int32_t(uint32_t(*field) + delta); };
    if (delta == 0)
        return 1;
    for (int i = 0; i < CurveCount; ++i) {
        CurveRecord& c = CurveTable[i];
        if (c.Type != CurveTypeSpline)
            continue;
        for (int w : {14, 15, 16}) {
            int32_t v = RecordWord(&c, w);
            move(&v);
            SetRecordWord(&c, w, v);
        }
    }
    for (int i = 0; IgesSurfaceTable && i < IgesSurfaceCount; ++i) {
        int32_t* word = IgesSurfaceTable[i].Word;
        int64_t at = 0;
        const bool inside = Inside(word[10], base, int64_t(sizeof(IgesSurfaceBlock)), used, &at);
        move(&word[10]);
        if (!inside)
            continue;
        IgesSurfaceBlock b;
        std::memcpy(&b, bytes + at, sizeof b);
        const bool dataInside = Inside(b.Data, base, int64_t(sizeof(IgesSurfaceData)), used, &at);
        move(&b.Data);
        std::memcpy(bytes + (word[10]), &b, sizeof b);
        if (!dataInside)
            continue;
        IgesSurfaceData d;
        std::memcpy(&d, bytes + at, sizeof d);
        move(&d.KnotsU);
        move(&d.KnotsV);
        move(&d.Points);
        std::memcpy(bytes + at, &d, sizeof d);
    }
    return 1;
}

// The header carries the surface count; a project being opened starts without the pool and
// the table of the one before (its own files bring them).
void HeaderSave(ProjectHeaderRecord* h)
{
    h->SplineSurfaceCount = uint16_t(IgesSurfaceTable ? IgesSurfaceCount : 0);
}
void HeaderLoaded(ProjectHeaderRecord*) { FreeIgesModel(); }

// The mesher's view of the pool and the surface table.
uint8_t* PoolBase() { return SplinePool.Base; }
int32_t PoolUsed() { return SplinePool.Base ? SplinePool.Used : 0; }
int32_t IgesSurfacesHeld() { return IgesSurfaceTable ? IgesSurfaceCount : 0; }
const int32_t* SurfaceWords(int i)
{
    if (!IgesSurfaceTable || i < 0 || i >= IgesSurfaceCount)
        return nullptr;
    return IgesSurfaceTable[i].Word;
}

} // namespace

int RegisterIgesProjectFiles()
{
    int ok = RegisterProjectFile("KUV", KuvCondition, WriteKuv, CheckKuv, ReadKuv);
    ok &= RegisterProjectFile("BCS", BcsCondition, WriteBcs, CheckBcs, ReadBcs);
    ok &= RegisterProjectHeaderHooks(HeaderSave, HeaderLoaded);
    MesherSources = {PoolBase, PoolUsed, IgesSurfacesHeld, SurfaceWords};
    MesherFindOrAddKeyPoint = FindOrAddKeyPoint;
    return ok;
}
