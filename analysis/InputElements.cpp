// "*ELEMENTS" of the analysis input file: the element groups of the mesh as blocks (groups
// with equal attributes share one), then the beams with attributes of their own, the shell
// triangles set apart, the loose elements, and the gap, mass and spring blocks, each of the
// last three with a "*GPROP" set of its own.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "properties/GeomProp.h"
#include "properties/LoadCases.h"
#include "properties/Material.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// Writes the elements of the mesh as numbered blocks, each a header line with shared attributes
// followed by one line per element. Ordinary groups go first; on the way they set aside beams with
// attributes of their own and some shell triangles, and the later passes write these and the loose
// elements. Gaps, masses and springs come last and take element numbers above the mesh's. A
// running block number passes through all the passes, and the block recorded for each mesh element
// keeps it from being written twice. The per-group and per-element state is rebuilt at the start
// of each run.
int32_t GapGroupCount = 0;
// Grows by one per mass written, so the section resets it before each run.
int32_t MassElementCount = 0;
int32_t SpringElementCount = 0;

namespace {

constexpr uint8_t KindTruss = 1;
constexpr uint8_t KindBeam = 2;
constexpr uint8_t KindPlane = 3;
constexpr uint8_t KindSolid = 4;
constexpr uint8_t KindShell = 5;
constexpr uint8_t KindSpring = 6;
constexpr uint8_t KindGap = 7;
constexpr uint8_t RemovedGroup = '@';
constexpr uint8_t EntityCurve = 2;
constexpr uint8_t EntitySurface = 4;
constexpr uint8_t EntityVolume = 8;
constexpr uint8_t ElementDeleted = 1;
constexpr uint8_t ElementLoose = 2;
constexpr int VolumeElementCountWord = 14;
constexpr int VolumeElementListWord = 15;

// What the section works out for one group and one element while it is written; kept here
// rather than in the records, so writing the file leaves the model's records as they were
// (but for the material and property bytes of the elements, which the result display reads).
struct GroupState {
    // 0-based indices into the material and property tables, -1 when the carrying entity names no
    // defined one.
    int Material = -1, Property = -1, Option = 0;
    // Set once the group has opened a block, joined one or been passed over for lack of a
    // material, so the main loop visits it once.
    bool Written = false;
};
struct ElementState {
    // -1 means not written yet. Every pass over mesh elements tests this before writing, so an
    // element listed by two groups goes only into the first block that takes it.
    int32_t WrittenUnder = -1;   // block the element went into
    // Left here by the group pass and read later by the beam and loose-element passes, which no
    // longer know the group.
    int Option = 0;
    int Op2 = 0;
    int NodeCount = 0;           // for a beam with attributes of its own
    int32_t ThirdNode = -1;      // its orientation node
};
// A triangle taken out of its group's block. The header text is kept as a string so that equal
// attributes can be found by comparing text.
struct DeferredShell {
    std::string Header;   // nodes, material, property, IEC, OP1, OP2 as written
    int32_t Element;
};

// Entry g belongs to group g of ElementGroupTable, as entry e of Elements belongs to element e.
// Both must be resized when the tables change, which the section does on each run.
std::vector<GroupState> Groups;
std::vector<ElementState> Elements;
std::vector<DeferredShell> DeferredShellList;
int ElementCsys = 0;

bool GroupLive(int g) { return ElementGroupTable[g].Marker != RemovedGroup; }

bool Deleted(int32_t e) { return ElementTable[e].EditMark == ElementDeleted; }

// A list of the pool, or null when it does not lie inside the used part.
const int32_t* PoolList(int32_t offset, int32_t count)
{
    // The sum is formed in 64 bits so that a huge count cannot wrap past the test. For example,
    // offset 8 with count 3 needs at least 20 used bytes.
    if (!ListPool.Base || count < 1 || offset < 0 || (offset & 3) != 0
        || int64_t(offset) + 4 * int64_t(count) > ListPool.Used)
        return nullptr;
    return ListPoolWords(offset);
}

// The element list of a group's carrying entity.
const int32_t* EntityElements(const ElementGroupRecord& r, int32_t* count)
{
    *count = 0;
    const int32_t i = r.EntityIndex;
    // An unknown entity kind or an index out of range keeps these values, and PoolList then
    // answers null.
    int32_t offset = -1, n = 0;
    if (r.EntityKind == EntityCurve && i >= 0 && i < CurveCount) {
        offset = CurveTable[i].ElementList;
        n = CurveTable[i].ElementCount;
    } else if (r.EntityKind == EntitySurface && i >= 0 && i < SurfaceCount) {
        offset = SurfaceTable[i].ElementList;
        n = SurfaceTable[i].ElementCount;
    } else if (r.EntityKind == EntityVolume && i >= 0 && i < VolumeCount) {
        const uint8_t kind = VolumeTable[i].Kind;
        // Volumes of these two kinds give no list, so their groups write no element lines.
        if (kind == VolumeKindExtruded13 || kind == VolumeKindNotBrick14)
            return nullptr;
        n = RecordWord(&VolumeTable[i], VolumeElementCountWord);
        offset = RecordWord(&VolumeTable[i], VolumeElementListWord);
    }
    // The count is passed back only with a valid list, so a caller never gets a positive count
    // with a null pointer.
    const int32_t* list = PoolList(offset, n);
    if (list)
        *count = n;
    return list;
}

bool ValidElement(int32_t e) { return e >= 0 && e < ElementCount; }

// Passes a defined 0-based index through and turns anything else into -1, including a table slot
// whose ModelKind is 0.
int MaterialDefined(int m)
{
    return m >= 0 && m < MaterialCount && MaterialTable[m].ModelKind != 0 ? m : -1;
}

int PropertyDefined(int p)
{
    return p >= 0 && p < GeomPropCount && GeomPropTable[p].ElementKind != 0 ? p : -1;
}

const char* GroupWord(int kind)
{
    switch (kind) {
    case KindTruss: return "#TRUSS";
    case KindBeam: return "#BEAM";
    case KindPlane: return "#TWOD";
    case KindSolid: return "#SOLID";
    case KindShell: return "#SHELL";
    default: return "";
    }
}

void WriteNumbers(FILE* file, const int32_t* numbers, int count)
{
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "%d ", numbers[i]);
    std::fprintf(file, "\n");
}

// The line of an element: its number and its nodes (numbers as in "*NODES").
void WriteElementLine(FILE* file, int32_t e, const int32_t* nodes, int count)
{
    // One place more than the node slots, for the element number in front.
    int32_t numbers[ElementNodeSlots + 1];
    numbers[0] = e + 1;
    for (int i = 0; i < count && i < ElementNodeSlots; ++i)
        numbers[i + 1] = nodes[i] + 1;
    WriteNumbers(file, numbers, 1 + (count < ElementNodeSlots ? count : ElementNodeSlots));
}

// Bounds the stored node count to the slots of the record, so loops over Nodes stay inside the
// array.
int NodesOf(int32_t e)
{
    const int n = ElementTable[e].NodeCount;
    return n > ElementNodeSlots ? ElementNodeSlots : n;
}

// Elements whose first three nodes hold the node, over every element not deleted.
std::vector<int32_t> CornerUse()
{
    std::vector<int32_t> use(std::size_t(NodeCount > 0 ? NodeCount : 0), 0);
    for (int32_t e = 0; e < ElementCount; ++e) {
        if (Deleted(e))
            continue;
        const ElementRecord& r = ElementTable[e];
        const int n = NodesOf(e) < 3 ? NodesOf(e) : 3;
        for (int k = 0; k < n; ++k) {
            const int32_t v = r.Nodes[k];
            bool again = false;
            for (int j = 0; j < k; ++j)
                again = again || r.Nodes[j] == v;
            if (!again && v >= 0 && v < NodeCount)
                ++use[std::size_t(v)];
        }
    }
    return use;
}

// The attributes of an open block, handed to each group that joins it so that all its elements get
// the same values.
struct Block {
    int Number;
    int Kind;
    int Nodes;        // nodes per element of the header
    int Material;     // 0-based
    int Property;     // 0-based
    int Op1, Op2;
};

std::string HeaderNumbers(int nodes, int material, int property, int iec, int op1, int op2)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", nodes, material, property, iec, op1, op2);
    return text;
}

// Writes the elements of one group into block b, or sets them aside for a later pass. It is called
// for the group that opened the block and again for every group merged into it; cornerUse is
// filled on first need and then shared by all calls.
void WriteGroupElements(FILE* file, int g, const Block& b, std::vector<int32_t>& cornerUse,
                        bool& cornersCounted)
{
    const ElementGroupRecord& r = ElementGroupTable[g];
    int32_t count = 0;
    const int32_t* list = EntityElements(r, &count);
    if (!list)
        return;
    const int kind = r.ElementKind;
    const int surfaceKind = r.EntityKind == EntitySurface ? SurfaceTable[r.EntityIndex].ElementType : 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t e = list[k];
        if (!ValidElement(e) || Deleted(e) || Elements[std::size_t(e)].WrittenUnder >= 0)
            continue;
        ElementRecord& er = ElementTable[e];
        ElementState& es = Elements[std::size_t(e)];
        // Set even for elements that are set aside, because the beam pass reads the material back
        // from here. An undefined property is stored as 255.
        er.MaterialGroup = uint8_t(b.Material);
        er.PropertyGroup = uint8_t(b.Property);
        es.Option = b.Op1;
        // Only a beam group of type 3 has a third node, the orientation node held in the group's
        // Node1.
        const bool referenced = kind == KindBeam && r.ElementType == 3;
        if (kind == KindTruss || kind == KindBeam) {
            if (er.BeamAttributeMark != 0) {
                // Written with its own property group in the beam blocks.
                es.NodeCount = r.ElementType;
                es.ThirdNode = referenced ? r.Node1 : -1;
                // WrittenUnder stays -1 here, which is what lets the beam pass pick the element
                // up.
                continue;
            }
            int32_t nodes[3] = {er.Nodes[0], er.Nodes[1], r.Node1};
            WriteElementLine(file, e, nodes, referenced ? 3 : 2);
        } else if (kind == KindPlane || kind == KindShell) {
            es.Op2 = b.Op2;
            const int n = NodesOf(e);
            if (kind == KindShell && surfaceKind == 3) {
                // The count walks the whole element table, so it is made once and only when a
                // shell surface of type 3 turns up.
                if (!cornersCounted) {
                    cornerUse = CornerUse();
                    cornersCounted = true;
                }
                bool lonely = false;
                for (int c = 0; c < 3 && c < n; ++c) {
                    const int32_t v = er.Nodes[c];
                    // A corner used by no other element marks the triangle as lonely, and one such
                    // corner is enough to move it to the deferred list.
                    lonely = lonely || (v >= 0 && v < NodeCount && cornerUse[std::size_t(v)] <= 1);
                }
                if (lonely) {
                    // Numbers are turned to 1-based here because the text goes into the later
                    // header as it stands.
                    DeferredShellList.push_back(
                        {HeaderNumbers(3, b.Material + 1, b.Property + 1, 0, b.Op1, es.Op2), e});
                    continue;
                }
            }
            // A triangle in a four-node block repeats its last corner: nodes 5, 6, 7 are written
            // as 5, 6, 7, 7.
            if (surfaceKind == 4 && n == 3) {
                const int32_t nodes[4] = {er.Nodes[0], er.Nodes[1], er.Nodes[2], er.Nodes[2]};
                WriteElementLine(file, e, nodes, 4);
            } else if (surfaceKind == 8 && n < 8) {
                const int32_t* v = er.Nodes;
                // A six-node triangle fills eight places by folding one side onto its third
                // corner. Corners become v0, v1, v2, v2 and midside nodes v3, v4, v2, v5, so the
                // midside node of the folded side is the corner itself.
                const int32_t nodes[8] = {v[0], v[1], v[2], v[2], v[3], v[4], v[2], v[5]};
                WriteElementLine(file, e, nodes, 8);
            } else {
                WriteElementLine(file, e, er.Nodes, n);
            }
        } else if (kind == KindSolid) {
            WriteElementLine(file, e, er.Nodes, NodesOf(e));
        } else {
            continue;
        }
        es.WrittenUnder = b.Number;
    }
}

// The group kind that a loose element's type word stands for (0 none).
int LooseKind(int32_t type)
{
    switch (type) {
    case 1: return KindTruss;
    case 2: return KindBeam;
    case 4: return KindShell;
    case 5: return KindSolid;
    default: return 0;
    }
}

// Loose elements of the block's kind, node count, material and property (their numbers
// compared as written in the header) join the block.
void WriteFreeElements(FILE* file, const Block& b)
{
    for (int32_t e = 0; e < ElementCount; ++e) {
        const ElementRecord& er = ElementTable[e];
        ElementState& es = Elements[std::size_t(e)];
        // A loose element stores its material and property 1-based while the block holds them
        // 0-based, so material 3 of the element matches b.Material 2.
        if (er.EditMark != ElementLoose || es.WrittenUnder >= 0 || LooseKind(er.TypeCode) != b.Kind
            || er.NodeCount != b.Nodes || er.MaterialGroup != b.Material + 1
            || er.PropertyGroup != b.Property + 1)
            continue;
        WriteElementLine(file, e, er.Nodes, NodesOf(e));
        es.WrittenUnder = b.Number;
    }
}

// Besides comparing, this marks group b as written when it matches, so a caller that gets true
// must write b's elements at once or they are lost from the groups.
bool SameElementGroup(int a, int b)
{
    const ElementGroupRecord& x = ElementGroupTable[a];
    const ElementGroupRecord& y = ElementGroupTable[b];
    if (x.ElementKind != y.ElementKind || x.ElementType != y.ElementType
        || Groups[std::size_t(a)].Material != Groups[std::size_t(b)].Material
        || Groups[std::size_t(a)].Property != Groups[std::size_t(b)].Property
        || Groups[std::size_t(a)].Option != Groups[std::size_t(b)].Option)
        return false;
    Groups[std::size_t(b)].Written = true;
    return true;
}

// The line of a beam with attributes of its own: its nodes and, with a reference point, the
// orientation node of its group.
void WriteBeamLine(FILE* file, int32_t e)
{
    const ElementRecord& er = ElementTable[e];
    const ElementState& es = Elements[std::size_t(e)];
    const int32_t nodes[3] = {er.Nodes[0], er.Nodes[1], es.ThirdNode};
    // The third node is added only when the group pass recorded both a node count of 3 and a valid
    // orientation node.
    WriteElementLine(file, e, nodes, es.NodeCount == 3 && es.ThirdNode >= 0 ? 3 : 2);
}

// Tells whether a beam with its own attributes still waits for a block. It is tested again before
// each line because the blocks written so far may already have taken the element.
bool BeamBlockElement(int32_t e)
{
    return ValidElement(e) && !Deleted(e) && ElementTable[e].BeamAttributeMark != 0
           && Elements[std::size_t(e)].WrittenUnder < 0;
}

// Opens one block for each property group that has an owner element still waiting. It must run
// after the group pass, which supplies the material, option and orientation node of these beams.
void WriteBeamBlocks(FILE* file, int& block)
{
    for (int g = 0; GeomPropTable && g < GeomPropCount; ++g) {
        const GeomPropRecord& p = GeomPropTable[g];
        // OwnerElement and OwnerCurve are 1-based, so 0 or less means no owner.
        if (p.OwnerElement <= 0)
            continue;
        const int32_t first = p.OwnerElement - 1;
        if (!BeamBlockElement(first))
            continue;
        const ElementRecord& er = ElementTable[first];
        const ElementState& es = Elements[std::size_t(first)];
        // The recorded count is 0 when no group pass reached this beam; the element's own node
        // count then serves for the header.
        const int nodes = es.NodeCount > 0 ? es.NodeCount : er.NodeCount;
        std::fprintf(file, "#BEAM %d %d %d %d %d %d %d 0 0 0\n", block, nodes, er.MaterialGroup + 1,
                     g + 1, 0, es.Option, 0);
        if (p.OwnerCurve > 0 && p.OwnerCurve <= CurveCount) {
            const CurveRecord& c = CurveTable[p.OwnerCurve - 1];
            const int32_t* list = PoolList(c.ElementList, c.ElementCount);
            for (int32_t k = 0; list && k < c.ElementCount; ++k) {
                const int32_t e = list[k];
                // On a property group owned by a curve, the beams of that curve share the block,
                // except those that have a property group to themselves.
                if (!BeamBlockElement(e) || !GeomPropLinkFree(e))
                    continue;
                WriteBeamLine(file, e);
                Elements[std::size_t(e)].WrittenUnder = block;
            }
        }
        // Writes the owner itself when the curve loop did not, either because there is no owner
        // curve or because the loop passed over it.
        if (BeamBlockElement(first)) {
            WriteBeamLine(file, first);
            Elements[std::size_t(first)].WrittenUnder = block;
        }
        ++block;
    }
}

// Neighbouring entries with the same header text share a block; equal headers further apart open
// separate ones. Starting at block 5, headers A, A, B give A block 5 and B block 6, and leave
// block at 7 for the next pass.
void WriteShellBlocks(FILE* file, int& block)
{
    const std::string* previous = nullptr;
    for (const DeferredShell& d : DeferredShellList) {
        if (!previous || *previous != d.Header) {
            if (previous)
                ++block;
            std::fprintf(file, "#SHELL %d %s 0 0 1\n", block, d.Header.c_str());
            // Points into the list, which must not grow while this loop runs.
            previous = &d.Header;
        }
        const ElementRecord& er = ElementTable[d.Element];
        WriteElementLine(file, d.Element, er.Nodes, 3);
        Elements[std::size_t(d.Element)].WrittenUnder = block;
    }
    if (previous)
        ++block;
}

// Takes the loose elements that no group block absorbed. The first one left opens a block with its
// own attributes and the inner loop draws in every later one that matches.
void WriteFreeElementGroups(FILE* file, int& block)
{
    // Indexed by the type word, not by the group kind; the null entries have no block form.
    static const char* const Words[6] = {nullptr, "#TRUSS", "#BEAM", nullptr, "#SHELL", "#SOLID"};
    for (int32_t e = 0; e < ElementCount; ++e) {
        const ElementRecord& er = ElementTable[e];
        if (er.EditMark != ElementLoose || Elements[std::size_t(e)].WrittenUnder >= 0)
            continue;
        // A loose element of no known type has no block to go into.
        if (er.TypeCode < 1 || er.TypeCode > 5 || !Words[er.TypeCode])
            continue;
        const int option = Elements[std::size_t(e)].Option;
        // Material and property are written without adding 1, since loose elements already hold
        // 1-based numbers.
        std::fprintf(file, "%s %d %d %d %d %d %d %d\n", Words[er.TypeCode], block, er.NodeCount,
                     er.MaterialGroup, er.PropertyGroup, 0, option, 0);
        // Starting at e itself puts the opening element in its own block and marks it, so the
        // outer loop does not open another block for it.
        for (int32_t f = e; f < ElementCount; ++f) {
            const ElementRecord& fr = ElementTable[f];
            ElementState& fs = Elements[std::size_t(f)];
            if (fr.EditMark != ElementLoose || fs.WrittenUnder >= 0 || fr.TypeCode != er.TypeCode
                || fr.NodeCount != er.NodeCount || fr.MaterialGroup != er.MaterialGroup
                || fr.PropertyGroup != er.PropertyGroup || fs.Option != option)
                continue;
            WriteElementLine(file, f, fr.Nodes, NodesOf(f));
            fs.WrittenUnder = block;
        }
        ++block;
    }
}

// Every gap gets a property set, a block and an element number of its own. The set number
// continues from GeomPropSetNumber, so each header must be written before that counter moves on.
void WriteGapElements(FILE* file, int& block, int32_t& element)
{
    for (int g = 0; g < ElementGroupCount; ++g) {
        const ElementGroupRecord& r = ElementGroupTable[g];
        if (!GroupLive(g) || r.ElementKind != KindGap)
            continue;
        std::fprintf(file, "*GPROP %d,2\n", GeomPropSetNumber + 1);
        std::fprintf(file, "%g, %g\n", double(r.Value1), double(r.Value2));
        std::fprintf(file, "*ELEMENTS\n");
        std::fprintf(file, "#GAP %d 2 0", block);
        // SubKind 2 is written as 0, the other values as they are.
        std::fprintf(file, " %d %d %d\n", GeomPropSetNumber + 1, ElementCsys,
                     r.SubKind == 2 ? 0 : int(r.SubKind));
        std::fprintf(file, "%d %d %d\n", element, r.Node1 + 1, r.Node2 + 1);
        ++GeomPropSetNumber;
        ++block;
        ++element;
    }
}

void WriteMassElements(FILE* file, int& block, int32_t& element)
{
    for (int g = 0; GeomPropTable && g < GeomPropCount; ++g) {
        const GeomPropRecord& p = GeomPropTable[g];
        if (p.ElementKind != GeomPropLumpedMass)
            continue;
        std::fprintf(file, "*GPROP,%d,%d\n", GeomPropSetNumber + 1, int(p.ValueCount));
        // The six mass values are entries 3 to 8 of the property group.
        std::fprintf(file, "%g %g %g %g %g %g\n", double(p.Values[3]), double(p.Values[4]),
                     double(p.Values[5]), double(p.Values[6]), double(p.Values[7]),
                     double(p.Values[8]));
        std::fprintf(file, "*ELEMENTS\n");
        std::fprintf(file, "#MASS %d", block);
        std::fprintf(file, " 1 0 %d %d 0 0 0 0\n", GeomPropSetNumber + 1, ElementCsys);
        // The element line holds a single node, the one the mass sits on.
        std::fprintf(file, "%d %d\n", element, p.MassNode + 1);
        ++GeomPropSetNumber;
        ++block;
        ++element;
        ++MassElementCount;
    }
}

// Same pattern as the gaps, with one property set and one block per live spring group, and both
// values of the group written to its set.
void WriteSpringElements(FILE* file, int& block, int32_t& element)
{
    int springs = 0;
    for (int g = 0; g < ElementGroupCount; ++g) {
        const ElementGroupRecord& r = ElementGroupTable[g];
        if (!GroupLive(g) || r.ElementKind != KindSpring)
            continue;
        std::fprintf(file, "*GPROP,%d,2\n", GeomPropSetNumber + 1);
        std::fprintf(file, "%g %g\n", double(r.Value1), double(r.Value2));
        std::fprintf(file, "*ELEMENTS\n");
        std::fprintf(file, "#SPRING %d", block);
        std::fprintf(file, " 2 0 %d %d 0 0 0 0\n", GeomPropSetNumber + 1, ElementCsys);
        std::fprintf(file, "%d %d %d\n", element, r.Node1 + 1, r.Node2 + 1);
        ++GeomPropSetNumber;
        ++block;
        ++element;
        ++springs;
    }
    SpringElementCount = springs;
}

} // namespace

// Gaps count only in static and nonlinear analyses. For other types the count stays 0, and the
// section then leaves out the gap blocks altogether.
int CountGapGroups()
{
    GapGroupCount = 0;
    const int type = ControlRecord.AnalysisWord;
    if (type != AnalysisStatic && type != AnalysisNonlinear)
        return 0;
    for (int g = 0; ElementGroupTable && g < ElementGroupCount; ++g)
        if (GroupLive(g) && ElementGroupTable[g].ElementKind == KindGap)
            ++GapGroupCount;
    return GapGroupCount;
}

// Looks up the attributes on the curve, surface or volume that carries the group. The outputs get
// their "none" values first, so they are usable even on a bad index; the result is 1 for any valid
// group, even one whose entity was not found.
int GroupEntityProps(int group, int* material, int* property, int* option)
{
    *material = -1;
    *property = -1;
    *option = 0;
    if (!ElementGroupTable || group < 0 || group >= ElementGroupCount)
        return 0;
    const ElementGroupRecord& r = ElementGroupTable[group];
    const int32_t i = r.EntityIndex;
    if (r.EntityKind == EntityCurve && CurveTable && i >= 0 && i < CurveCount) {
        *material = MaterialDefined(CurveTable[i].MaterialGroup);
        *property = PropertyDefined(CurveTable[i].PropertyGroup);
        // For curves the option is the shape of the property group, with shapes above 10 written
        // as 0.
        const int shape = *property >= 0 ? GeomPropTable[*property].Shape : 0;
        *option = shape > 10 ? 0 : shape;
    } else if (r.EntityKind == EntitySurface && SurfaceTable && i >= 0 && i < SurfaceCount) {
        *material = MaterialDefined(SurfaceTable[i].MaterialGroup);
        *property = PropertyDefined(SurfaceTable[i].PropertyGroup);
        *option = r.SubKind;
        // A layered property replaces the surface option with its number of layers, so a group
        // with SubKind 2 and five layers gets option 5.
        if (*property >= 0 && GeomPropTable[*property].Layout == GeomPropLayered)
            *option = GeomPropTable[*property].LayerCount;
    } else if (r.EntityKind == EntityVolume && VolumeTable && i >= 0 && i < VolumeCount) {
        *material = MaterialDefined(VolumeTable[i].MaterialGroup);
    }
    return 1;
}

// Works out the attributes of all groups and clears their Written marks, so it must run before any
// block is written. Having no groups brings up a message but does not stop the run.
int CheckElementsDefined()
{
    if (ElementGroupCount <= 0)
        ShowMessage(244);
    Groups.assign(std::size_t(ElementGroupCount > 0 ? ElementGroupCount : 0), GroupState{});
    for (int g = 0; g < ElementGroupCount; ++g) {
        GroupState& s = Groups[std::size_t(g)];
        GroupEntityProps(g, &s.Material, &s.Property, &s.Option);
    }
    return 1;
}

// Answers 0 when a property group belongs to this element alone, shown by an owner curve of -1,
// and 1 otherwise. The beam pass uses it to keep such beams out of their curve's block.
int GeomPropLinkFree(int element)
{
    for (int g = 0; GeomPropTable && g < GeomPropCount; ++g)
        if (GeomPropTable[g].OwnerElement == element + 1 && GeomPropTable[g].OwnerCurve == -1)
            return 0;
    return 1;
}

// The order of passes matters: the group pass fills the state that the beam and shell passes use,
// and the loose-element pass must come after the group blocks had their chance to absorb elements.
// Block numbers start at 1 and run on through every pass.
int WriteElementsSection(FILE* file)
{
    if (!file)
        return 0;
    const int32_t groupCount = ElementGroupTable ? ElementGroupCount : 0;
    CountGapGroups();
    CheckElementsDefined();
    DeferredShellList.clear();
    Elements.assign(std::size_t(ElementTable && ElementCount > 0 ? ElementCount : 0), ElementState{});
    MassElementCount = 0;
    SpringElementCount = 0;
    ElementCsys = ElementCoordinateSystem;
    std::vector<int32_t> cornerUse;
    bool cornersCounted = false;
    int block = 1;
    std::fprintf(file, "*ELEMENTS\n");
    for (int i = 0; i < groupCount; ++i) {
        const ElementGroupRecord& r = ElementGroupTable[i];
        GroupState& s = Groups[std::size_t(i)];
        if (!GroupLive(i) || r.ElementKind < KindTruss || r.ElementKind > KindShell || s.Written)
            continue;
        // Marked before the material test, so a group without a material counts as dealt with and
        // is not offered for merging.
        s.Written = true;
        if (s.Material < 0)
            continue;   // no material on the carrying entity: nothing to analyse
        const int kind = r.ElementKind;
        const bool solid = kind == KindSolid;
        // Shells and solids always carry 0 here; trusses, beams and plane elements carry the
        // coordinate system of the section.
        const int iec = kind == KindShell || solid ? 0 : ElementCsys;
        const int op1 = solid ? 0 : s.Option;
        const int op2 = solid ? 0 : r.ShearFlag;
        // An undefined property is held as 255 and so appears as 256 in the header. Solids ignore
        // it and always write 1.
        const int property = s.Property < 0 ? 255 : s.Property;
        std::fprintf(file, "%s %d ", GroupWord(kind), block);
        std::fprintf(file, "%d %d %d %d %d %d\n", int(r.ElementType), s.Material + 1,
                     solid ? 1 : property + 1, iec, op1, op2);
        const Block b{block, kind, r.ElementType, s.Material, property, op1, op2};
        WriteGroupElements(file, i, b, cornerUse, cornersCounted);
        WriteFreeElements(file, b);
        // Groups before i are already marked, so in effect only later ones can join. The kind test
        // comes first because a match marks the group as written.
        for (int j = 0; j < groupCount; ++j) {
            if (j == i || !GroupLive(j) || Groups[std::size_t(j)].Written)
                continue;
            const int k = ElementGroupTable[j].ElementKind;
            if (k < KindTruss || k > KindShell)
                continue;
            if (SameElementGroup(i, j))
                WriteGroupElements(file, j, b, cornerUse, cornersCounted);
        }
        ++block;
    }
    WriteBeamBlocks(file, block);
    if (!DeferredShellList.empty())
        WriteShellBlocks(file, block);
    WriteFreeElementGroups(file, block);
    // Gaps, masses and springs share this counter. With 200 mesh elements, two gaps take 201 and
    // 202 and the first mass takes 203, so no number meets a mesh element's.
    int32_t element = ElementCount + 1;
    if (GapGroupCount > 0)
        WriteGapElements(file, block, element);
    WriteMassElements(file, block, element);
    WriteSpringElements(file, block, element);
    std::fflush(file);
    return std::ferror(file) ? 0 : 1;
}
