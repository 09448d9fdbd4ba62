// The FEMAP neutral import: the command, the FEMAP tables, the block loop with its echo file,
// and the readers of the header, material, property, node and element blocks.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "analysis/InputFile.h"
#include "exchange/Exchange.h"
#include "graphics/ViewControl.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Imports a FEMAP neutral file into a new project. ImportNeutralFile copies the text to an echo
// file and hands each line to the reader of the current block, which keeps its position in Reader
// between calls and fills the global tables. Those tables must be allocated before the first line
// is read. Node and element ids are mapped to numbers as they are read, so nodes must precede
// whatever names them. After a complete read the materials and properties are converted, the
// display is set up and the analysis input is written; CloseFemapModel undoes the import.
FemapMaterialRecord* FemapMaterialTable = nullptr;
FemapPropertyRecord* FemapPropertyTable = nullptr;
FemapNodeRecord* FemapNodeTable = nullptr;
FemapLoadRecord* FemapLoadTable = nullptr;
uint8_t* FemapGeometryTable = nullptr;
FemapFunctionRecord* FemapFunctionTable = nullptr;
// Holds 1 at the position of each node read from block 403 and 0 elsewhere.
int32_t* FemapNodeDefined = nullptr;
uint16_t FemapNodeCount = 0;
// Goes up by one for each constraint flag of 1 in block 506.
int32_t FixedDofCount = 0;
// Block 401 depends on it to find the end of a material, so the header has to be read first.
double FemapVersion = 0.0;
char FemapFileTitle[256] = "";
// At -1 no block is open, and the next line is taken as a block number.
int32_t NeutralBlockId = -1;
// The unit system from before the last import, put back when its project is closed (-1 none).
static int UnitSystemBeforeImport = -1;

namespace {

int32_t FemapTablesNodes = 0;   // node slots the node, load and defined tables were made for

// FEMAP ids to node and element numbers (from 1); the first of equal ids is kept.
std::unordered_map<int32_t, int32_t> NodeNumbers;
std::unordered_map<int32_t, int32_t> ElementNumbers;

// The position of every block reader inside the record it reads.
struct NeutralReaderState {
    int HeaderLine;
    // Each of these positions is the number of the next line within its record; 0 means that the
    // next line starts a new record.
    int MaterialLine;
    int Material601Line;
    int PropertyLine;
    int PropertyDrop;        // outline lines still to drop
    int ElementLine;
    // Read from an element's first line and kept until its node lines arrive, where the type code
    // and the node order are chosen.
    int32_t ElementType, Topology, OrientationId;
    // Filled ten at a time from two lines as FEMAP ids, then turned into node numbers in place.
    int32_t Slots[20];
};
NeutralReaderState Reader;

int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than the buffer is cut by vsnprintf, not written past its end.
int Printf(const char* format, ...)
{
    char text[MessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return PrintMessage(text);
}

using Fields = NeutralLineFields;

// A title line as read (line end included), within its field.
void CopyTitle(char* field, int size, const char* line)
{
    // Clearing the whole field first leaves no bytes of an earlier, longer title behind the
    // terminator; a title too long for the field is cut.
    std::memset(field, 0, std::size_t(size));
    std::snprintf(field, std::size_t(size), "%s", line);
}

// Returned by reference, so that ++ on the result changes the project header itself.
uint16_t& MaterialCount16() { return ProjectHeader.FemapMaterialCount; }
uint16_t& PropertyCount16() { return ProjectHeader.FemapPropertyCount; }

} // namespace

// ---- tables -------------------------------------------------------------------------------

int FemapLinkMode() { return ProjectState.FemapLinkMode; }

// Also works on a partly allocated set, because free ignores null. The pointers are cleared so
// that a second call does nothing and CloseFemapModel can tell that no tables exist.
void FreeFemapTables()
{
    std::free(FemapMaterialTable);
    std::free(FemapPropertyTable);
    std::free(FemapNodeTable);
    std::free(FemapLoadTable);
    std::free(FemapGeometryTable);
    std::free(FemapFunctionTable);
    std::free(FemapNodeDefined);
    FemapMaterialTable = nullptr;
    FemapPropertyTable = nullptr;
    FemapNodeTable = nullptr;
    FemapLoadTable = nullptr;
    FemapGeometryTable = nullptr;
    FemapFunctionTable = nullptr;
    FemapNodeDefined = nullptr;
    FemapTablesNodes = 0;
}

int AllocateFemapTables()
{
    FreeFemapTables();
    // The extra slot keeps the size above zero when MaxNodes is 0; calloc may return null for a
    // zero size, which would look like a lack of memory.
    const std::size_t nodes = std::size_t(MaxNodes > 0 ? MaxNodes : 0) + 1;
    FemapMaterialTable = static_cast<FemapMaterialRecord*>(
        std::calloc(FemapMaterialRecords, sizeof(FemapMaterialRecord)));
    FemapPropertyTable = static_cast<FemapPropertyRecord*>(
        std::calloc(FemapPropertyRecords, sizeof(FemapPropertyRecord)));
    FemapNodeTable = static_cast<FemapNodeRecord*>(std::calloc(nodes, sizeof(FemapNodeRecord)));
    FemapLoadTable = static_cast<FemapLoadRecord*>(std::calloc(nodes, sizeof(FemapLoadRecord)));
    FemapGeometryTable = static_cast<uint8_t*>(
        std::calloc(FemapGeometryRecords, FemapGeometryRecordSize));
    FemapFunctionTable = static_cast<FemapFunctionRecord*>(
        std::calloc(FemapFunctionRecords, sizeof(FemapFunctionRecord)));
    FemapNodeDefined = static_cast<int32_t*>(std::calloc(nodes, sizeof(int32_t)));
    // All tables or none: one failed allocation releases the others, so the readers need not test
    // each pointer.
    if (!FemapMaterialTable || !FemapPropertyTable || !FemapNodeTable || !FemapLoadTable
        || !FemapGeometryTable || !FemapFunctionTable || !FemapNodeDefined) {
        FreeFemapTables();
        return 0;
    }
    FemapTablesNodes = MaxNodes;
    return 1;
}

// Counts, id maps and reader positions are cleared together with the tables. An import that
// stopped in the middle of a record would otherwise make the next one resume there, with ids
// pointing to old nodes. AllocateFemapTables has to follow before a reader runs.
void ResetFemapImport()
{
    FreeFemapTables();
    ProjectState.FemapLinkMode = 0;
    ProjectHeader.FemapMaterialCount = ProjectHeader.FemapPropertyCount = 0;
    ProjectHeader.FemapLoadCount = ProjectHeader.FemapFunctionCount = 0;
    ProjectHeader.FemapConstraintCount = 0;
    FemapNodeCount = 0;
    FixedDofCount = 0;
    FemapVersion = 0.0;
    FemapFileTitle[0] = '\0';
    NeutralBlockId = -1;
    NodeNumbers.clear();
    ElementNumbers.clear();
    Reader = NeutralReaderState{};
    ResetNeutralLoadReaders();
}

int CloseFemapModel()
{
    // Tables can exist without the link mode, as when the echo file could not be opened, so both
    // are tested.
    if (ProjectState.FemapLinkMode != 1 && !FemapMaterialTable)
        return 1;
    if (UnitSystemBeforeImport >= 0)
        UnitSystem = UnitSystemBeforeImport;
    // Forgetting the saved system keeps a second close from overriding a unit system chosen since.
    UnitSystemBeforeImport = -1;
    ResetFemapImport();
    return 1;
}

// Returns 0 for an id that was not read, which cannot be confused with a result because numbers
// start at 1.
int32_t FemapNodeNumber(int32_t id)
{
    const auto it = NodeNumbers.find(id);
    return it == NodeNumbers.end() ? 0 : it->second;
}

int32_t FemapElementNumber(int32_t id)
{
    const auto it = ElementNumbers.find(id);
    return it == ElementNumbers.end() ? 0 : it->second;
}

// Works on slots first to last - 1. If ids 101 and 102 were the first two nodes read, they become
// 1 and 2. Each slot may be mapped only once, since a second pass would look up the node numbers
// as ids. An empty slot stays 0, because ReadNeutralNodes refuses ids below 1.
int MapNeutralNodeIds(int32_t* slots, int first, int last)
{
    for (int i = first; i < last; ++i) {
        const int32_t n = FemapNodeNumber(slots[i]);
        if (n > 0)
            slots[i] = n;
    }
    return 1;
}

// ---- block 100 ----------------------------------------------------------------------------

int ReadNeutralHeader(const char* line)
{
    // The block has two lines, title then version; the position returns to 0 after the version.
    if (Reader.HeaderLine == 0) {
        CopyTitle(FemapFileTitle, sizeof FemapFileTitle, line);
        Reader.HeaderLine = 1;
        return 1;
    }
    FemapVersion = std::strtod(line, nullptr);
    Printf("FEMAP Neutral file version  %g", FemapVersion);
    Reader.HeaderLine = 0;
    return 1;
}

// ---- blocks 401 and 601 -------------------------------------------------------------------

int ReadNeutralMaterials(const char* line)
{
    const int at = Reader.MaterialLine;
    Fields f(line);
    if (at == 0) {
        if (MaterialCount16() + 1 > FemapMaterialLimit)
            return -1;
        // The count is raised before it is used as the index, so the first material goes to record
        // 1, not 0. Later lines find the same record through the count. Block 601 shares both the
        // table and the count.
        const int n = ++MaterialCount16();
        FemapMaterialRecord& m = FemapMaterialTable[n];
        m.Id = f.Int();
        m.Int2 = f.Int();
        m.MaterialType = f.Int();
        m.Int4 = f.Int();
        m.LongForm = f.Int();
        Reader.MaterialLine = 1;
        return 1;
    }
    FemapMaterialRecord& m = FemapMaterialTable[MaterialCount16()];
    int ends = 0;
    // Lines without a case still advance the position, but their values are dropped.
    switch (at) {
        case 1: CopyTitle(m.Title, sizeof m.Title, line); break;
        case 2: for (double& v : m.Moduli) v = f.Real(); break;
        case 3: for (double& v : m.ShearModuli) v = f.Real(); break;
        case 4: for (double& v : m.Poisson) v = f.Real(); break;
        case 12: for (double& v : m.Line12) v = f.Real(); break;
        case 13: m.Line13 = f.Real(); break;
        case 14: for (double& v : m.Line14) v = f.Real(); break;
        case 15: m.Line15 = f.Real(); break;
        case 16: for (double& v : m.Line16) v = f.Real(); break;
        case 24: for (double& v : m.Line24) v = f.Real(); break;
        case 31: ends = FemapVersion == 4.41 && m.LongForm == 0; break;
        case 32: ends = m.LongForm == 0; break;
        case 45: for (int32_t& v : m.Line45) v = f.Int(); break;
        case 46: m.Line46 = f.Int(); break;
        case 49: return -1;   // the long form is not read
        default: break;
    }
    Reader.MaterialLine = ends ? 0 : at + 1;
    return 1;
}

int ReadNeutralMaterials601(const char* line)
{
    const int at = Reader.Material601Line;
    Fields f(line);
    if (at == 0) {
        if (MaterialCount16() + 1 > FemapMaterialLimit)
            return -1;
        const int n = ++MaterialCount16();
        FemapMaterialRecord& m = FemapMaterialTable[n];
        m.Id = f.Int();
        m.Mark601 = f.Int();
        m.Int2 = f.Int();
        m.MaterialType = f.Int();
        f.Int();   // dropped
        m.Int4 = f.Int();
        m.Refused = f.Int();
        Reader.Material601Line = 1;
        // The result 0 matters here: the import loop stops on it for block 601, while for other
        // blocks it stops only below 0.
        return m.Refused != 0 ? 0 : 1;
    }
    FemapMaterialRecord& m = FemapMaterialTable[MaterialCount16()];
    int ends = 0;
    auto ints = [&](int32_t* out, int n) {
        for (int i = 0; i < n; ++i)
            out[i] = f.Int();
    };
    if (at == 1) {
        CopyTitle(m.Title, sizeof m.Title, line);
    } else if (at == 2) {
        m.Line2 = f.Int();
    } else if (at == 3) {
        ints(m.Line3, 10);
    } else if (at == 4) {
        m.Line4 = f.Int();
    } else if (at >= 5 && at <= 7) {
        ints(m.Lines5to7 + 10 * (at - 5), at == 7 ? 5 : 10);
    } else if (at == 8) {
        m.Line8 = f.Int();
    } else if (at >= 9 && at <= 28) {
        for (int i = 0; i < 10; ++i)
            m.Values[10 * (at - 9) + i] = f.Real();
    } else if (at == 29) {
        m.Line29 = f.Int();
    } else if (at >= 30 && at <= 34) {
        ints(m.Lines30to34 + 10 * (at - 30), 10);
    } else if (at == 35) {
        m.Line35 = f.Int();
    } else if (at >= 36 && at <= 42) {
        ints(m.Lines36to42 + 10 * (at - 36), 10);
        ends = at == 42 || (at == 41 && m.Line35 != 70);
    }
    Reader.Material601Line = ends ? 0 : at + 1;
    return 1;
}

// ---- block 402 ----------------------------------------------------------------------------

int ReadNeutralProperties(const char* line)
{
    // Counts down the outline lines that follow a property. The last one dropped sets the position
    // back to 0, so the line after it starts a new property.
    if (Reader.PropertyDrop > 0) {
        if (--Reader.PropertyDrop == 0)
            Reader.PropertyLine = 0;
        return 1;
    }
    const int at = Reader.PropertyLine;
    Fields f(line);
    if (at == 0) {
        if (PropertyCount16() + 1 > FemapPropertyLimit)
            return -1;
        // Properties fill the table from record 0, unlike materials, hence the n - 1 here and the
        // count - 1 for later lines.
        const int n = ++PropertyCount16();
        FemapPropertyRecord& p = FemapPropertyTable[n - 1];
        p.Id = f.Int();
        p.Int2 = f.Int();
        p.MaterialId = f.Int();
        p.PropertyType = f.Int();
        p.Int5 = f.Int();
        p.Int6 = f.Int();
        Reader.PropertyLine = 1;
        return 1;
    }
    FemapPropertyRecord& p = FemapPropertyTable[PropertyCount16() - 1];
    int next = at + 1;
    if (at == 1) {
        CopyTitle(p.Title, sizeof p.Title, line);
    } else if (at == 2) {
        for (int32_t& v : p.Line2)
            v = f.Int();
    } else if (at == 3) {
        p.LaminateCount = f.Int();
        if (p.LaminateCount != 90) {
            char text[MessageBufferSize];
            std::snprintf(text, sizeof text, "%d Please update FEMAP. Ver %d is obsoleted",
                          int(p.LaminateCount), int(FemapVersion));
            ui::ShowMessageBox(MainWindow, "Update FEMAP", text, ui::BoxOk, ui::IconInfo);
            return 0;   // the reader stays at line 3
        }
    } else if (at >= 4 && at <= 14) {
        for (int i = 0; i < 8; ++i)
            p.Laminate[8 * (at - 4) + i] = f.Int();
    } else if (at == 15) {
        p.Laminate[88] = f.Int();
        p.Laminate[89] = f.Int();
    } else if (at == 16) {
        p.ValueCount = f.Int();
    } else if (at >= 17 && at <= 54) {
        // Thirty-eight lines of five fill 190 values, whatever ValueCount says.
        for (int i = 0; i < 5; ++i)
            p.Values[5 * (at - 17) + i] = f.Real();
    } else if (at == 55) {
        const int32_t outline = f.Int();
        // Without an outline the property ends here. With a count of 3, the next three lines are
        // dropped; the 56 is not acted on, as the countdown at the top returns first and then
        // resets it.
        next = 0;
        if (outline > 0) {
            Reader.PropertyDrop = outline;
            next = 56;
        }
    }
    Reader.PropertyLine = next;
    return 1;
}

// ---- block 403 ----------------------------------------------------------------------------

int ReadNeutralNodes(const char* line)
{
    // FemapTablesNodes is tested as well, because the FEMAP node tables were sized from MaxNodes
    // at allocation time and do not follow a later change.
    if (NodeCount + 1 > MaxNodes || NodeCount + 1 > FemapTablesNodes)
        return -1;
    Fields f(line);
    const int32_t id = f.Int();
    const int32_t system = f.Int();
    // Fields are taken in order, so these nine have to be read to reach the coordinates.
    for (int i = 0; i < 9; ++i)
        f.Int();
    const double x = f.Real(), y = f.Real(), z = f.Real();
    if (id <= 0)
        return -1;
    const int32_t n = NodeCount;
    NodeTable[n] = NodeRecord{float(x), float(y), float(z)};
    NodeFlagTable[n] = NodeFlagRecord{};
    NodeFlagTable[n].FemapId = id;
    ++NodeCount;
    FemapNodeCount = uint16_t(NodeCount);
    // Another system number leaves the 0 that calloc put there.
    if (system >= 0 && system <= 2)
        FemapNodeTable[n].CoordinateSystem = system;
    FemapNodeDefined[n] = 1;
    // The map holds n + 1, so that 0 can mean not found. A repeated id still adds a node, but
    // emplace keeps the id pointing to the first one.
    NodeNumbers.emplace(id, n + 1);
    return 1;
}

// ---- block 404 ----------------------------------------------------------------------------

namespace {

// Chooses among four codes by element type. For topology 2, type 12 gives 81, type 20 gives 69,
// type 23 gives 65 and type 17 falls through to 61.
int PlateCode(int32_t type, int a, int b, int c, int other)
{
    if (type >= 11 && type <= 16)
        return a;
    if (type == 19 || type == 20)
        return b;
    if (type == 23 || type == 24)
        return c;
    return other;
}

// Node numbers (from 1) of the used slots: each must name a node read.
int BuildElement(ElementRecord& e, const int* slots, int count)
{
    // The slots list says which of the 20 positions to take and in what order. Slots count nodes
    // from 1 and the element from 0, so node 7 is stored as 6. NodeCount is set only once every
    // slot has passed.
    for (int i = 0; i < count; ++i) {
        const int32_t v = Reader.Slots[slots[i]];
        if (v < 1 || v > NodeCount)
            return 0;
        e.Nodes[i] = v - 1;
    }
    e.NodeCount = uint8_t(count);
    return 1;
}

} // namespace

int ReadNeutralElements(const char* line)
{
    const int at = Reader.ElementLine;
    Fields f(line);
    if (at == 0) {
        if (ElementCount + 1 > MaxElements)
            return -1;
        ElementRecord& e = ElementTable[ElementCount];
        e = ElementRecord{};
        e.FemapId = f.Int();
        f.Int();
        e.FemapPropertyId = f.Int();
        Reader.ElementType = f.Int();
        Reader.Topology = f.Int();
        f.Int();
        Reader.OrientationId = f.Int();
        e.InUse = 1;
        e.Active = 1;
        e.MaterialGroup = 0xFF;
        e.PropertyGroup = 0xFF;
        // Raised on the first line, so the later lines find the element at ElementCount - 1 and
        // the map receives a number from 1.
        ++ElementCount;
        ElementNumbers.emplace(e.FemapId, ElementCount);
        std::memset(Reader.Slots, 0, sizeof Reader.Slots);
        Reader.ElementLine = 1;
        return 1;
    }
    ElementRecord& e = ElementTable[ElementCount - 1];
    int ok = 1;
    if (at == 1) {
        for (int i = 0; i < 10; ++i)
            Reader.Slots[i] = f.Int();
        MapNeutralNodeIds(Reader.Slots, 0, 10);
        const int32_t type = Reader.ElementType;
        switch (Reader.Topology) {
            // An orientation node, if named, becomes a third node after the two ends; an id of 0
            // means there is none.
            case 0: {
                static const int s[] = {0, 1};
                e.TypeCode = type == 1 ? 32 : 34;
                ok = BuildElement(e, s, 2);
                if (ok && Reader.OrientationId != 0) {
                    // The orientation node is a FEMAP id like the others.
                    const int32_t n = FemapNodeNumber(Reader.OrientationId);
                    ok = n > 0;
                    if (ok) {
                        e.Nodes[2] = n - 1;
                        e.NodeCount = 3;
                    }
                }
                break;
            }
            case 2: {
                static const int s[] = {0, 1, 2};
                e.TypeCode = PlateCode(type, 81, 69, 65, 61);
                ok = BuildElement(e, s, 3);
                break;
            }
            // Six nodes lie in slots 0 to 2 and 4 to 6; slot 3 is skipped.
            case 3: {
                static const int s[] = {0, 1, 2, 4, 5, 6};
                e.TypeCode = PlateCode(type, 83, 70, 66, 63);
                ok = BuildElement(e, s, 6);
                break;
            }
            case 4: {
                static const int s[] = {0, 1, 2, 3};
                e.TypeCode = PlateCode(type, 82, 71, 67, 62);
                ok = BuildElement(e, s, 4);
                break;
            }
            case 5: {
                static const int s[] = {0, 1, 2, 3, 4, 5, 6, 7};
                e.TypeCode = PlateCode(type, 84, 72, 68, 64);
                ok = BuildElement(e, s, 8);
                break;
            }
            case 6: {
                static const int s[] = {0, 1, 2, 4};
                e.TypeCode = 97;
                ok = BuildElement(e, s, 4);
                break;
            }
            // Six nodes are stored as eight by repeating the first of each triple: slots 1 2 3 0 5
            // 6 7 0 give nodes 1 2 3 1 5 6 7 5, before the shift to counting from 0. This gives
            // the same layout and code as the eight-node case.
            case 7:
            case 11: {
                static const int s[] = {0, 1, 2, 0, 4, 5, 6, 4};
                e.TypeCode = 98;
                ok = BuildElement(e, s, 8);
                break;
            }
            case 8:
            case 12: {
                static const int s[] = {0, 1, 2, 3, 4, 5, 6, 7};
                e.TypeCode = 98;
                ok = BuildElement(e, s, 8);
                break;
            }
            case 9: {
                static const int s[] = {0};
                e.TypeCode = 1;
                ok = BuildElement(e, s, 1);
                break;
            }
            // Four of its ten nodes are in slots 10 to 14, which arrive with the next line, so
            // nothing can be built yet.
            case 10:
                e.TypeCode = 97;   // completed by line 2
                break;
            // The message does not stop the import: the element stays counted, without nodes, and
            // its remaining lines are read as usual.
            case 13:
                ui::ShowMessageBox(MainWindow, "String_test",
                                   "Kestrom doesn't support RigidList! Please call us.", ui::BoxOk,
                                   ui::IconInfo);
                break;
            case 15:
                ui::ShowMessageBox(MainWindow, "String_test",
                                   "Kestrom doesn't support MultiList! Please call us.", ui::BoxOk,
                                   ui::IconInfo);
                break;
            default:
                break;
        }
    } else if (at == 2) {
        for (int i = 10; i < 20; ++i)
            Reader.Slots[i] = f.Int();
        MapNeutralNodeIds(Reader.Slots, 10, 20);
        if (Reader.Topology == 10) {
            static const int s[] = {0, 1, 2, 4, 8, 9, 10, 12, 13, 14};
            ok = BuildElement(e, s, 10);
        }
    }
    if (!ok) {
        // A slot that names no node read: the element cannot be built.
        e.TypeCode = 0;
        e.NodeCount = 0;
        return -1;
    }
    Reader.ElementLine = at == 6 ? 0 : at + 1;
    return 1;
}

// ---- the command --------------------------------------------------------------------------

namespace {

// Caption and Text are shown when Read stops the import. Block 100 has neither, because the loop
// ignores its result.
struct BlockReader {
    int32_t Block;
    int (*Read)(const char* line);
    const char* Caption;
    const char* Text;
};
const BlockReader BlockReaders[] = {
    {100, ReadNeutralHeader, nullptr, nullptr},
    {401, ReadNeutralMaterials, "FEMAP Limitation Check",
     "Material group number is over the limitation 401"},
    {402, ReadNeutralProperties, "FEMAP Limitation Check",
     "Geometry property group number is over the limitation 402"},
    {403, ReadNeutralNodes, "FEMAP Limitation Check", "Node number is over the limitation 403"},
    {404, ReadNeutralElements, "FEMAP Limitation Check",
     "Element number is over the limitation 404"},
    {420, ReadNeutralFunctions, "FEMAP Limitation Check",
     "Function number is over the limitation 420"},
    {506, ReadNeutralConstraints, "FEMAP Limitation Check",
     "Node number is over the limitation 506"},
    {507, ReadNeutralLoads, "FEMAP Limitation Check", "Node number is over the limitation 507"},
    {601, ReadNeutralMaterials601, "FEMAP material",
     "Material property is over the limitation 601"},
};

// Null means that the block has no reader; its lines are then copied to the echo file and
// otherwise skipped.
const BlockReader* ReaderOf(int32_t block)
{
    for (const BlockReader& r : BlockReaders)
        if (r.Block == block)
            return &r;
    return nullptr;
}

// Where long has 64 bits, a plain cast could wrap a huge number onto a known block, so it is
// clamped. Text without a number gives 0, which has no reader.
int LeadingBlockNumber(const char* line)
{
    const long v = std::strtol(line, nullptr, 10);
    return v > 2147483647L ? 2147483647 : v < -2147483647L ? -2147483647 : int(v);
}

} // namespace

int ImportNeutralFile(const char* given)
{
    if (ProjectName[0] != '\0') {
        ShowMessage(134);
        return 0;
    }
    // A given path of five characters or fewer, such as a.neu, counts as none and leads to the
    // dialog.
    std::string path = given && std::strlen(given) > 5 ? given : "";
    if (path.empty()) {
        if (FixedDataFolder[0] == '\0' || !os::FolderExists(FixedDataFolder))
            InitFixedDataFolder();
        ui::FileDialogSpec dialog;
        dialog.title = "Open FEMAP Neutral File";
        dialog.filter = "Neutral Files (*.NEU)|*.neu";
        dialog.defaultExtension = "txt";
        dialog.initialPath = LastNeutralFile[0] ? LastNeutralFile : FixedDataFolder;
        dialog.mustExist = 1;
        if (!ui::AskOpenFile(MainWindow, dialog, &path) || path.empty())
            return 0;
    }
    Printf("Processing FEMAP neutral file %s", path.c_str());
    // The file is opened before a project is created, so a bad path leaves nothing to undo. Binary
    // mode here and for the echo keeps the line ends as they are.
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in || path.size() >= sizeof LastNeutralFile) {
        if (in)
            std::fclose(in);
        PrintMessageValue("The FEMAP neutral file cannot open.", path.c_str());
        return 0;
    }
    std::snprintf(LastNeutralFile, sizeof LastNeutralFile, "%s", path.c_str());

    CreateNewProject();
    // An empty name after the call means that no project was made, so the import ends quietly.
    if (ProjectName[0] == '\0') {
        std::fclose(in);
        return 0;
    }
    // Every import starts from zero counts and fresh tables.
    ResetFemapImport();
    if (!AllocateFemapTables()) {
        std::fclose(in);
        ui::ShowMessageBox(MainWindow, "Memory Error",
                           "There is no memory for the FEMAP tables.", ui::BoxOk, ui::IconInfo);
        return 0;
    }
    char echoName[ProjectNameSize + 8];
    std::snprintf(echoName, sizeof echoName, "%s.ech", ProjectName);
    FILE* echo = std::fopen(echoName, "wb");
    if (!echo) {
        PrintMessageValue("Can not open echo neutral file.", echoName);
        std::fclose(in);
        return 0;
    }
    // Set only after ResetFemapImport, which clears it.
    ProjectState.FemapLinkMode = 1;
    // Saved before the line below overwrites it; CloseFemapModel and the exit for non-finite
    // numbers put it back.
    UnitSystemBeforeImport = UnitSystem;
    // A neutral file names no units: the user says which ones its numbers are in (a cancelled
    // choice leaves the user-defined system).
    UnitSystem = 5;
    ImportUnitSystem(-1);

    char piece[256];
    int stopped = 0, lineNumber = 1, notFinite = 0;
    // fgets returns at most 255 characters, so the line number goes up only with a piece that
    // holds the line end; a long line is thus counted once.
    for (; std::fgets(piece, sizeof piece, in); lineNumber += std::strchr(piece, '\n') ? 1 : 0) {
        // Written before the line is interpreted, so the echo also holds the line on which an
        // import stopped.
        std::fputs(piece, echo);
        if (piece[0] == '\0')
            continue;
        // The same mark opens and closes a block. Two in a row, one closing and one opening, leave
        // the state at -1, and the number after them selects the reader.
        if (std::strncmp(piece, "   -1", 5) == 0) {
            NeutralBlockId = -1;
            continue;
        }
        if (NeutralBlockId == -1) {
            NeutralBlockId = LeadingBlockNumber(piece);
            continue;
        }
        const BlockReader* r = ReaderOf(NeutralBlockId);
        if (!r)
            continue;
        // Cleared before each line and tested straight after, so the flag speaks for this line
        // alone and takes precedence over the reader's own result.
        FieldNotFinite = 0;
        const int result = r->Read(piece);
        if (FieldNotFinite) {
            notFinite = lineNumber;
            break;
        }
        if (r->Block == 100)
            continue;
        // A 0 stops the import only in block 601, for a refused material; in block 402 the reader
        // has already shown its own message and reading goes on.
        if ((r->Block == 601 && result < 1) || (r->Block != 601 && result < 0)) {
            ui::ShowMessageBox(MainWindow, r->Caption, r->Text, ui::BoxOk, ui::IconInfo);
            stopped = 1;
            break;
        }
    }
    std::fclose(in);
    std::fclose(echo);
    if (notFinite) {
        // Nothing of the file is kept: the new project goes as it came.
        char text[600];
        // Cutting the path to 400 characters leaves room in the 600 bytes for the line number and
        // the reason.
        std::snprintf(text, sizeof text,
                      "The FEMAP neutral file %.400s, line %d: a number is not finite; nothing of the file is used.",
                      path.c_str(), notFinite);
        UnitSystem = UnitSystemBeforeImport;
        CloseProjectReset();
        PrintMessage(text);
        ui::ShowMessageBox(MainWindow, "FEMAP Limitation Check", text, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    if (stopped) {
        // What was read so far stays in the project, but the conversions, the plots and the
        // analysis input below are skipped.
        PrintMessage("The FEMAP neutral import stopped; the model is incomplete.");
        return 0;
    }
    ViewIsometric();
    // Conversion waits until the whole file is read, when both tables are complete whatever the
    // order of their blocks.
    ConvertFemapMaterials();
    ConvertFemapProperties();
    // The menu services are function pointers that may be null, so each is tested before its call.
    if (NodeCount > 0 && MenuBarServices.ShowElements)
        MenuBarServices.ShowElements();
    if (FemapNodeCount > 0 && MenuBarServices.PlotConstraints)
        MenuBarServices.PlotConstraints();
    if (ProjectHeader.FemapLoadCount > 0 && MenuBarServices.PlotStructuralLoads)
        MenuBarServices.PlotStructuralLoads(0);   // every kind of load
    // Reached only when the whole file was read without a stop.
    WriteAnalysisInput();
    return 1;
}
