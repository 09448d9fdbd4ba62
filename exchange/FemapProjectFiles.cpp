// The FEMAP tables in the project's file set: "%s.FMT", "%s.FGP", "%s.FCN", "%s.FLO",
// "%s.FGE" and "%s.FFU", each a 4-byte count field and the raw records ("%s.FGP" carries
// DofPerNode after its count).
#include <cstdio>
#include <cstring>

#include "analysis/InputBc.h"
#include "exchange/Exchange.h"
#include "shell/shell.h"

namespace {

// A block of zero bytes succeeds without touching the pointer; a short write counts as failure.
int Put(FILE* f, const void* data, std::size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, f) == bytes;
}
// A file that ends too early gives 0, though part of the data may have been stored by then.
int Get(FILE* f, void* data, std::size_t bytes)
{
    return bytes == 0 || std::fread(data, 1, bytes, f) == bytes;
}
uint32_t CountOf(const uint8_t* data)
{
    // Copied byte by byte because the buffer need not be aligned for a 32-bit read.
    uint32_t v = 0;
    std::memcpy(&v, data, sizeof v);
    return v;
}
// Returns 0 so that a check can store its reason and fail in one statement; a text too long for
// the field is cut.
int Refuse(ProjectLoadContext* c, const char* text)
{
    std::snprintf(c->Reason, sizeof c->Reason, "%s", text);
    return 0;
}
// Only the material table is tested, and the writers use the other tables on the strength of it,
// so the tables have to be allocated together.
int Ready() { return ProjectState.FemapLinkMode == 1 && FemapMaterialTable != nullptr; }

// "%s.FMT": materials at positions 1 .. count.
int FmtCondition() { return Ready() && ProjectHeader.FemapMaterialCount > 0; }
int WriteFmt(FILE* f)
{
    const uint32_t n = ProjectHeader.FemapMaterialCount;
    // Position 0 holds no material, so the records start one further on; ReadFmt puts them back at
    // the same place.
    return Put(f, &n, 4) && Put(f, FemapMaterialTable + 1, n * sizeof(FemapMaterialRecord));
}
int CheckFmt(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The FEMAP material file is too short.");
    // The header's counts have 16 bits, so only the low half of the 4-byte field is used, here and
    // in the reader alike.
    const uint32_t n = CountOf(data) & 0xFFFF;
    // The size must match exactly: n records after the 4 bytes of the count, no more and no less.
    if (n > uint32_t(FemapMaterialLimit) || size != 4 + n * sizeof(FemapMaterialRecord))
        return Refuse(c, "The FEMAP material file does not hold its count of records.");
    return 1;
}
int ReadFmt(FILE* f)
{
    uint32_t n = 0;
    if (!FemapMaterialTable || !Get(f, &n, 4))
        return 0;
    n &= 0xFFFF;
    if (!Get(f, FemapMaterialTable + 1, n * sizeof(FemapMaterialRecord)))
        return 0;
    // The count is set only after all records have arrived, so a failed read leaves the old one.
    // The limit on n is tested in CheckFmt, which has to pass first.
    ProjectHeader.FemapMaterialCount = uint16_t(n);
    return 1;
}

// "%s.FGP": properties at positions 0 .. count - 1, after DofPerNode.
int FgpCondition() { return Ready() && ProjectHeader.FemapPropertyCount > 0; }
int WriteFgp(FILE* f)
{
    const uint32_t n = ProjectHeader.FemapPropertyCount;
    // Saved with the properties because it is derived from their elements; it takes the 4 bytes
    // that make this file's header 8 long.
    const int32_t dofs = DofPerNode;
    return Put(f, &n, 4) && Put(f, &dofs, 4)
        && Put(f, FemapPropertyTable, n * sizeof(FemapPropertyRecord));
}
int CheckFgp(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 8)
        return Refuse(c, "The FEMAP property file is too short.");
    const uint32_t n = CountOf(data) & 0xFFFF;
    if (n > uint32_t(FemapPropertyLimit) || size != 8 + n * sizeof(FemapPropertyRecord))
        return Refuse(c, "The FEMAP property file does not hold its count of records.");
    return 1;
}
int ReadFgp(FILE* f)
{
    uint32_t n = 0;
    int32_t dofs = 0;
    if (!FemapPropertyTable || !Get(f, &n, 4) || !Get(f, &dofs, 4))
        return 0;
    n &= 0xFFFF;
    if (!Get(f, FemapPropertyTable, n * sizeof(FemapPropertyRecord)))
        return 0;
    ProjectHeader.FemapPropertyCount = uint16_t(n);
    // Restored together with the count, and only after the records were read in full.
    DofPerNode = dofs;
    return 1;
}

// "%s.FCN": one node record per node, after the int32 node count.
int FcnCondition() { return Ready() && NodeCount > 0; }
int WriteFcn(FILE* f)
{
    // Node counts can pass 16 bits, so this count is a full int32 and is not masked when read.
    const int32_t n = NodeCount;
    return Put(f, &n, 4) && Put(f, FemapNodeTable, std::size_t(n) * sizeof(FemapNodeRecord));
}
int CheckFcn(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The FEMAP constraint file is too short.");
    int32_t n = 0;
    std::memcpy(&n, data, 4);
    // The negative test comes before the cast, which would turn a negative count into a huge size.
    if (n < 0 || n > MaxNodes || size != 4 + std::size_t(n) * sizeof(FemapNodeRecord))
        return Refuse(c, "The FEMAP constraint file does not hold its count of records.");
    return 1;
}
int ReadFcn(FILE* f)
{
    int32_t n = 0;
    if (!FemapNodeTable || !Get(f, &n, 4) || n < 0 || n > MaxNodes)
        return 0;
    // NodeCount is not set from this file; the records simply fill the table from position 0.
    return Get(f, FemapNodeTable, std::size_t(n) * sizeof(FemapNodeRecord));
}

// "%s.FLO": the load records.
int FloCondition() { return Ready() && ProjectHeader.FemapLoadCount > 0; }
int WriteFlo(FILE* f)
{
    const uint32_t n = ProjectHeader.FemapLoadCount;
    return Put(f, &n, 4) && Put(f, FemapLoadTable, n * sizeof(FemapLoadRecord));
}
int CheckFlo(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The FEMAP load file is too short.");
    const uint32_t n = CountOf(data) & 0xFFFF;
    // This table may hold one record more than MaxNodes; the sum is done in 64 bits. ReadFlo
    // repeats the test.
    if (int64_t(n) > int64_t(MaxNodes) + 1 || size != 4 + n * sizeof(FemapLoadRecord))
        return Refuse(c, "The FEMAP load file does not hold its count of records.");
    return 1;
}
int ReadFlo(FILE* f)
{
    uint32_t n = 0;
    if (!FemapLoadTable || !Get(f, &n, 4))
        return 0;
    n &= 0xFFFF;
    if (int64_t(n) > int64_t(MaxNodes) + 1 || !Get(f, FemapLoadTable, n * sizeof(FemapLoadRecord)))
        return 0;
    ProjectHeader.FemapLoadCount = uint16_t(n);
    return 1;
}

// "%s.FGE": the geometry table, which the import never fills.
int FgeCondition() { return 0; }
// The condition above is always 0, and the file is registered without a check or a reader. The
// writer would store just a count of zero.
int WriteFge(FILE* f)
{
    const uint32_t n = 0;
    return Put(f, &n, 4);
}

// "%s.FFU": functions at positions 0 .. count - 1.
int FfuCondition() { return Ready() && ProjectHeader.FemapFunctionCount > 0; }
int WriteFfu(FILE* f)
{
    const uint32_t n = ProjectHeader.FemapFunctionCount;
    return Put(f, &n, 4) && Put(f, FemapFunctionTable, n * sizeof(FemapFunctionRecord));
}
int CheckFfu(const uint8_t* data, std::size_t size, ProjectLoadContext* c)
{
    if (size < 4)
        return Refuse(c, "The FEMAP function file is too short.");
    const uint32_t n = CountOf(data) & 0xFFFF;
    if (n > uint32_t(FemapFunctionRecords) || size != 4 + n * sizeof(FemapFunctionRecord))
        return Refuse(c, "The FEMAP function file does not hold its count of records.");
    return 1;
}
int ReadFfu(FILE* f)
{
    uint32_t n = 0;
    if (!FemapFunctionTable || !Get(f, &n, 4))
        return 0;
    n &= 0xFFFF;
    // The limit is tested again before reading, so the records cannot run past the table even if
    // the count is wrong.
    if (n > uint32_t(FemapFunctionRecords) || !Get(f, FemapFunctionTable, n * sizeof(FemapFunctionRecord)))
        return 0;
    ProjectHeader.FemapFunctionCount = uint16_t(n);
    return 1;
}

// A FEMAP project being opened: fresh tables before its FEMAP files are read, and the nodes
// the neutral file defined marked again from their kept ids.
void AfterStateLoaded(ProjectStateRecord* s)
{
    // A project without the FEMAP link must not keep the tables of one opened earlier.
    if (s->FemapLinkMode != 1) {
        FreeFemapTables();
        return;
    }
    if (!AllocateFemapTables())
        return;
    const int32_t n = NodeCount;
    for (int32_t i = 0; i < n; ++i) {
        // The kept list is used only when it has exactly one id per node; otherwise each node's
        // own stored id serves. The chosen id is written back, so both sources agree afterwards.
        const int32_t id = std::size_t(n) == FemapNodeIds.size() ? FemapNodeIds[std::size_t(i)]
                                                                 : NodeFlagTable[i].FemapId;
        NodeFlagTable[i].FemapId = id;
        // A positive id marks a node that came from the neutral file; NodeDefined in the input
        // writer relies on this mark.
        FemapNodeDefined[i] = id > 0 ? 1 : 0;
    }
    FemapNodeCount = uint16_t(n);
}

} // namespace

int RegisterFemapProjectFiles()
{
    // The results are joined with &= and not &&, so every file is still registered after one
    // fails, and the return value reports whether all succeeded.
    int ok = RegisterProjectFile("FMT", FmtCondition, WriteFmt, CheckFmt, ReadFmt);
    ok &= RegisterProjectFile("FGP", FgpCondition, WriteFgp, CheckFgp, ReadFgp);
    ok &= RegisterProjectFile("FCN", FcnCondition, WriteFcn, CheckFcn, ReadFcn);
    ok &= RegisterProjectFile("FLO", FloCondition, WriteFlo, CheckFlo, ReadFlo);
    ok &= RegisterProjectFile("FGE", FgeCondition, WriteFge, nullptr, nullptr);
    ok &= RegisterProjectFile("FFU", FfuCondition, WriteFfu, CheckFfu, ReadFfu);
    ok &= RegisterProjectStateHooks(nullptr, AfterStateLoaded);
    return ok;
}
