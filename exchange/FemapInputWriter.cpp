// The analysis input file of a model read from a neutral file: written from the FEMAP tables
// (not from the program's property, element group and load stores), after the title block
// that WriteAnalysisInput has written already; then the run control file "SYS0001.000".
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/EngineStart.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "exchange/Exchange.h"
#include "platform/os/os.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

namespace {

// Memory sizes written when the machine does not tell its own.
constexpr int DefaultTotalMB = 800;

// A missing table or an index outside the node range counts as not defined, so callers can pass
// any index. Undefined nodes are left out of the node list, the constraint lines and the plane
// test, but they keep their number.
int NodeDefined(int32_t n)
{
    return FemapNodeDefined && n >= 0 && n < NodeCount && FemapNodeDefined[n] == 1;
}

// Every pass over the elements in this file filters with this; both fields must be exactly 1.
int ActiveElement(const ElementRecord& e) { return e.InUse == 1 && e.Active == 1; }

// Ten nodes make a solid whatever the type code. These are the same cases that the three solid
// passes of WriteFemapElements pick out, so a change here belongs there too.
int IsSolid(const ElementRecord& e)
{
    return e.NodeCount == 10 || (e.TypeCode == 97 && e.NodeCount == 4) || e.TypeCode == 98;
}

// The header's count is cut to the table's limit, which keeps every loop over FemapPropertyTable
// inside the table.
int PropertyCount()
{
    int n = ProjectHeader.FemapPropertyCount;
    return n > FemapPropertyLimit ? FemapPropertyLimit : n;
}

// A title field written as "** %s**"; the stored title keeps the neutral file's line end.
void WriteTitleComment(FILE* f, const char* title, std::size_t size)
{
    // strnlen stops at the field's size, so a title that fills its field without a terminator is
    // not read past its end. With the line end kept, "Steel" puts the closing ** on the next line.
    std::fprintf(f, "** %.*s**\n", int(strnlen(title, size)), title);
}

int WriteFemapNodes(FILE* f)
{
    std::fprintf(f, "*NODES\n");
    for (int32_t n = 0; n < NodeCount; ++n) {
        if (!NodeDefined(n))
            continue;
        const NodeRecord& p = NodeTable[n];
        // The number written is the table index plus one, so skipped nodes leave gaps. The element
        // lines add one to their node indices in the same way, and the two must stay in step.
        std::fprintf(f, "%d 0 %g %g %g\n", n + 1, double(p.X), double(p.Y), double(p.Z));
    }
    return 1;
}

int WriteFemapMaterials(FILE* f)
{
    if (!FemapMaterialTable)
        return 1;
    int count = ProjectHeader.FemapMaterialCount;
    if (count > FemapMaterialLimit)
        count = FemapMaterialLimit;
    // Materials are kept at positions 1 .. count; the number written is that position.
    for (int i = 1; i <= count; ++i) {
        const FemapMaterialRecord& m = FemapMaterialTable[i];
        // An empty position or a type outside 0 to 2 is skipped without renumbering the materials
        // after it.
        if (m.Id <= 0 || m.MaterialType < 0 || m.MaterialType > 2)
            continue;
        std::fprintf(f, "*MPROP %d %d \n", i, m.MaterialType);
        WriteTitleComment(f, m.Title, sizeof m.Title);
        // Type 0 needs one line of eight values, taken from the first entry of the direction
        // arrays. Types 1 and 2 take four lines of 6, 7, 7 and 3 values.
        if (m.MaterialType == 0) {
            std::fprintf(f, "%g %g %g %g %g %g 0 0\n", m.Moduli[0], m.Poisson[0], m.Line12[0],
                         m.Line16[1], m.Line14[0], m.Line16[0]);
        } else {
            std::fprintf(f, "%g %g %g %g %g %g\n", m.Moduli[0], m.Moduli[1], m.Moduli[2],
                         m.Poisson[0], m.Poisson[1], m.Poisson[2]);
            std::fprintf(f, "%g %g %g %g %g %g %g\n", m.ShearModuli[0], m.ShearModuli[1],
                         m.ShearModuli[2], m.Line12[0], m.Line12[1], m.Line12[2], m.Line16[1]);
            // One stored value, Line14[0], serves all three directions here.
            std::fprintf(f, "%g %g %g %g 0 0 0\n", m.Line14[0], m.Line14[0], m.Line14[0],
                         m.Line16[0]);
            std::fprintf(f, "0 0 0\n");
        }
    }
    return 1;
}

// A zero divisor gives 0 instead of an infinity or a NaN, which would otherwise be printed into
// the input file as text.
double Quotient(double a, double b) { return b != 0.0 ? a / b : 0.0; }
// Zero, negative and NaN inputs all fail the test and give 0, so no NaN reaches the file.
double Root(double a) { return a > 0.0 ? std::sqrt(a) : 0.0; }

// Besides writing the section, this sets GeomPropCount and fills GeomPropTable for types 11 to 16.
// The number written is the position plus one, the same number WriteFemapElements puts in its
// group headers.
int WriteFemapProperties(FILE* f)
{
    const int count = PropertyCount();
    if (!FemapPropertyTable)
        return 1;
    // The count is cut to the program's own table, which may be smaller than the FEMAP one; the
    // loop below still runs over the full FEMAP count.
    GeomPropCount = int16_t(count < GeomPropCapacity ? count : GeomPropCapacity);
    for (int p = 0; p < count; ++p) {
        const FemapPropertyRecord& r = FemapPropertyTable[p];
        if (r.Id < 1 || r.Id > 199)
            continue;
        const double* v = r.Values;
        const int t = r.PropertyType;
        // The number of values announced in the header. The 21 of types 5 and 8 is the sum of the
        // three lines of seven written for them below.
        int values = 1;
        if (t == 2 || (t >= 11 && t <= 16) || t == 1 || t == 17 || t == 18 || t == 27)
            values = t == 2 ? 5 : 1;
        else if (t == 3 || t == 6 || t == 7)
            values = 2;
        else if (t == 5 || t == 8)
            values = 21;
        std::fprintf(f, "*GPROP %d %d\n", p + 1, values);
        WriteTitleComment(f, r.Title, sizeof r.Title);
        // Null when the program has no property table or this position lies beyond its capacity;
        // both users below test it.
        GeomPropRecord* g = GeomPropTable && p < GeomPropCapacity ? &GeomPropTable[p] : nullptr;
        if (t == 1 || t == 17 || t == 18) {
            std::fprintf(f, "%g\n", v[0]);
        } else if (t == 2) {
            // The last two values are the square root of the first, the side of a square of that
            // size: v[0] = 4 writes 2 and 2.
            std::fprintf(f, "%g, %g, %g, %g, %g\n", v[0], v[1], v[2], Root(v[0]), Root(v[0]));
        } else if (t == 3) {
            // The second value is half the difference of the two stored ones: 10 and 8 write 10
            // and 1.
            std::fprintf(f, "%g, %g\n", v[0], (v[0] - v[1]) * 0.5);
        } else if (t == 5 || t == 8) {
            std::fprintf(f, "%g %g %g %g %g %d %d\n", v[0], v[1], v[2], Root(v[0]), Root(v[0]), 0, 0);
            // Two stored values are written as ratios to the first: v[5] = 5 with v[0] = 6 gives
            // 0.833333. Quotient turns the ratio into 0 when v[0] is 0.
            std::fprintf(f, "%g %g %g %g %g %g %g\n", Quotient(v[5], v[0]), Quotient(v[6], v[0]),
                         1.0, 0.0, 0.0, 0.0, 0.0);
            std::fprintf(f, "%g %g %g %g %g %g %g\n", 0.0, 0.0, v[4], 0.0, 0.0, 0.0, 0.0);
        } else if (t == 6 || t == 7) {
            std::fprintf(f, "%g, %g\n", v[0], v[1]);
        } else if (t >= 11 && t <= 16) {
            std::fprintf(f, "%g\n", v[0]);
            // The value is also copied to the program's own property record, as a float, so both
            // stores agree after the write.
            if (g) {
                g->ValueCount = 1;
                g->Values[0] = float(v[0]);
            }
        } else if (t == 27) {
            // The six values come from the program's own property record, not from the FEMAP one,
            // and stay zero when there is no such record.
            float mass[6] = {};
            if (g)
                std::memcpy(mass, g->Values, sizeof mass);
            std::fprintf(f, "%g, %g, %g, %g, %g, %g\n", double(mass[0]), double(mass[1]),
                         double(mass[2]), double(mass[3]), double(mass[4]), double(mass[5]));
        }
    }
    return 1;
}

// One row sends the elements of a type code to an engine keyword. The rows are tried in order for
// each property, so their order also fixes the order of the group numbers.
struct GroupSpec {
    int32_t TypeCode;
    const char* Keyword;
    int Option;          // -1: 4 for a property of type 3, else 0
    int ShellByte;       // 0 none, 1 shell, 2 the laminate count
};

constexpr GroupSpec PropertyGroups[] = {
    {1, "#MASS", 0, 0},    {32, "#TRUSS", -1, 0}, {33, "#BEAM", -1, 0}, {34, "#BEAM", -1, 0},
    {61, "#SHELL", 1, 1},  {63, "#TWOD", 0, 0},   {62, "#SHELL", 1, 1}, {64, "#TWOD", 0, 0},
    {81, "#SHELL", 1, 1},  {82, "#SHELL", 1, 2},
};
// The order sets the order of the plane groups. Codes 65 to 68 are written with option 2 and 69 to
// 72 with option 1.
constexpr int32_t PlaneCodes[] = {69, 65, 70, 66, 71, 67, 72, 68};

// One writer is shared by all passes of WriteFemapElements, so group numbers run on from the
// property groups through the plane groups to the solids.
struct GroupWriter {
    FILE* File;
    int Number = 0;
};

// The element keeps the zero-based numbers in one byte each: material 3 is stored as 2. Numbers
// from 1 to 256 fit.
void MarkElement(ElementRecord& e, int material, int property)
{
    e.MaterialGroup = uint8_t(material - 1);
    e.PropertyGroup = uint8_t(property - 1);
}

// One group of the selected elements (0-based indices, table order).
void WriteGroup(GroupWriter& w, const char* keyword, const std::vector<int32_t>& list,
                int material, int property, int option)
{
    // Leaving before the number is raised keeps the group numbers without gaps, and it makes
    // list.back() below valid.
    if (list.empty())
        return;
    // The header has room for one node count per group, and it is taken from the last element; the
    // callers therefore collect elements of one kind.
    const int nodes = ElementTable[list.back()].NodeCount;
    ++w.Number;
    std::fprintf(w.File, "%s %d %d %d %d 0 %d %d %d %d\n", keyword, w.Number, nodes, material,
                 property, option, 0, 0, 0);
    for (int32_t i : list) {
        ElementRecord& e = ElementTable[i];
        MarkElement(e, material, property);
        // A mass group gets a line of its own form: element, its single node, three masses and
        // three inertias.
        if (std::strcmp(keyword, "#MASS") == 0) {
            const double* v = property >= 1 && property <= PropertyCount() && FemapPropertyTable
                                  ? FemapPropertyTable[property - 1].Values
                                  : nullptr;
            // Twelve zeros cover the highest index used below, 11, so a property number outside
            // the table writes a mass of zero.
            const double z[12] = {};
            if (!v)
                v = z;
            // The inertias come from the offsets v[7], v[8], v[9] by the parallel axis rule: each
            // is the sum of offset squared times mass over the two other axes. With all three
            // masses 2, v[7] = 3 and no other offset, they are 0, 18 and 18.
            std::fprintf(w.File, "%d %d %g %g %g %g %g %g\n", i + 1, e.Nodes[0] + 1, v[6], v[10],
                         v[11], v[9] * v[9] * v[10] + v[8] * v[8] * v[11],
                         v[9] * v[9] * v[6] + v[7] * v[7] * v[11],
                         v[8] * v[8] * v[6] + v[7] * v[7] * v[10]);
            continue;
        }
        std::fprintf(w.File, "%d ", i + 1);
        // The second bound keeps the loop inside the element's node array when the group's count
        // is larger.
        for (int k = 0; k < nodes && k < ElementNodeSlots; ++k)
            std::fprintf(w.File, "%d ", e.Nodes[k] + 1);
        std::fprintf(w.File, "\n");
    }
}

// After a shell group the group table holds one group of the shell kind.
void OneShellGroup()
{
    // Without the table there is nothing to reset, and the count is left alone as well.
    if (!ElementGroupTable)
        return;
    // The whole record is cleared before the kind is set, so nothing of an earlier group remains.
    // Repeating this for each shell group gives the same result.
    ElementGroupTable[0] = ElementGroupRecord{};
    ElementGroupTable[0].ElementKind = 5;
    ElementGroupCount = 1;
}

// Groups are written in three passes: by property and type code, then the plane codes, then the
// solids. Each written element also gets its material and property bytes through WriteGroup, so
// this changes ElementTable as well as the file.
int WriteFemapElements(FILE* f)
{
    std::fprintf(f, "*ELEMENTS\n");
    GroupWriter w{f};
    // These outlive the loop: the plane and solid passes reuse the position and material of the
    // last property that had a positive id.
    int lastP = 0, lastM = 0;
    const int count = PropertyCount();
    for (int p = 0; FemapPropertyTable && p < count; ++p) {
        const FemapPropertyRecord& r = FemapPropertyTable[p];
        if (r.Id <= 0)
            continue;
        // The group header takes the property's position plus one, while the elements are matched
        // by the property's FEMAP id; the two numbers can differ.
        const int P = p + 1, M = r.MaterialId;
        lastP = P;
        lastM = M;
        for (const GroupSpec& g : PropertyGroups) {
            std::vector<int32_t> list;
            for (int32_t i = 0; i < ElementCount; ++i) {
                const ElementRecord& e = ElementTable[i];
                if (ActiveElement(e) && e.TypeCode == g.TypeCode && e.FemapPropertyId == r.Id)
                    list.push_back(i);
            }
            if (list.empty())
                continue;
            // Option -1 in the row means that the property decides: type 3 gives 4, any other type
            // 0.
            const int option = g.Option >= 0 ? g.Option : (r.PropertyType == 3 ? 4 : 0);
            WriteGroup(w, g.Keyword, list, M, P, option);
            // Shell elements also carry a flag byte: 1 for a plain shell, the low byte of the
            // laminate count for type code 82.
            if (g.ShellByte) {
                for (int32_t i : list)
                    ElementTable[i].ShellFlag =
                        g.ShellByte == 1 ? 1 : uint8_t(r.LaminateCount & 0xFF);
                OneShellGroup();
            }
        }
    }
    // The plane groups and the solids take the last property.
    const int32_t lastId =
        lastP > 0 && FemapPropertyTable ? FemapPropertyTable[lastP - 1].Id : 0;
    for (int32_t code : PlaneCodes) {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < ElementCount; ++i) {
            const ElementRecord& e = ElementTable[i];
            if (ActiveElement(e) && e.TypeCode == code && e.FemapPropertyId == lastId)
                list.push_back(i);
        }
        // No test for an empty list is needed, since WriteGroup writes nothing and uses no number
        // then.
        WriteGroup(w, "#TWOD", list, lastM, lastP, code <= 68 ? 2 : 1);
    }
    // The solids go out in three groups, ten-node elements, four-node tetrahedra and type 98,
    // because a group header holds only one node count.
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < ElementCount; ++i) {
            const ElementRecord& e = ElementTable[i];
            if (!ActiveElement(e))
                continue;
            // The last case excludes ten nodes because the first pass has taken those already;
            // without that, a type 98 element with ten nodes would be written twice.
            const int take = kind == 0 ? e.NodeCount == 10
                           : kind == 1 ? (e.TypeCode == 97 && e.NodeCount == 4)
                                       : (e.TypeCode == 98 && e.NodeCount != 10);
            if (take)
                list.push_back(i);
        }
        WriteGroup(w, "#SOLID", list, lastM, lastP, 0);
    }
    return 1;
}

// These are the codes written as #TWOD groups: 63 and 64 from PropertyGroups, 65 to 72 from
// PlaneCodes.
int IsPlaneCode(int32_t c) { return c == 63 || c == 64 || (c >= 65 && c <= 72); }

// The default mask and DofPerNode from the element families of the model.
void DefaultMask(int mask[6])
{
    // In the mask 1 means fixed and 0 free. All six directions start fixed, and each element
    // family found below frees the ones it needs.
    for (int k = 0; k < 6; ++k)
        mask[k] = 1;
    // DofPerNode is rebuilt from nothing here. WriteRunControl multiplies it by the node count, so
    // the constraint section has to be written before the run control file.
    DofPerNode = 0;
    const int count = PropertyCount();
    for (int p = 0; FemapPropertyTable && p < count; ++p) {
        const int32_t id = FemapPropertyTable[p].Id;
        if (id < 1)
            continue;
        int truss = 0, beamShell = 0, plane = 0;
        for (int32_t i = 0; i < ElementCount; ++i) {
            const ElementRecord& e = ElementTable[i];
            if (!ActiveElement(e) || e.FemapPropertyId != id)
                continue;
            truss |= e.TypeCode == 32;
            beamShell |= e.TypeCode == 33 || e.TypeCode == 34 || e.TypeCode == 61 ||
                         e.TypeCode == 62 || e.TypeCode == 81 || e.TypeCode == 82;
            plane |= IsPlaneCode(e.TypeCode);
        }
        // Trusses have no rotations, so only translations are freed, the third one just in a space
        // model. The count is raised to the dimension but not lowered.
        if (truss) {
            const int d = ModelSpaceDimension();
            mask[0] = mask[1] = 0;
            if (d == 3)
                mask[2] = 0;
            if (DofPerNode < d)
                DofPerNode = d;
        }
        // Beams and shells carry rotations, so all six directions become free and the count goes
        // to 6.
        if (beamShell) {
            for (int k = 0; k < 6; ++k)
                mask[k] = 0;
            DofPerNode = 6;
        }
        if (plane) {
            // All three flags start true, and a single defined node off a plane clears that
            // plane's flag. The test is exact: a flat model at Z = 5 does not count as lying in
            // the XY plane.
            int allX = 1, allY = 1, allZ = 1;
            for (int32_t n = 0; n < NodeCount; ++n) {
                if (!NodeDefined(n))
                    continue;
                allX &= NodeTable[n].X == 0.0f;
                allY &= NodeTable[n].Y == 0.0f;
                allZ &= NodeTable[n].Z == 0.0f;
            }
            static const int yz[6] = {1, 0, 0, 1, 1, 1}, xz[6] = {0, 1, 0, 1, 1, 1},
                             xy[6] = {0, 0, 1, 1, 1, 1};
            // A model that fits several planes takes XY first, then XZ, then YZ. With none
            // matching, m is null and the mask stays as it was.
            const int* m = allZ ? xy : allY ? xz : allX ? yz : nullptr;
            if (m)
                std::memcpy(mask, m, sizeof(int) * 6);
            if (DofPerNode < 2)
                DofPerNode = 2;
        }
    }
    for (int32_t i = 0; i < ElementCount; ++i) {
        const ElementRecord& e = ElementTable[i];
        if (!ActiveElement(e) || !IsSolid(e))
            continue;
        // One active solid is enough to free the translations, hence the break at the end of the
        // loop.
        mask[0] = mask[1] = mask[2] = 0;
        // Three unknowns per node suffice only while the rotations are still fixed; beams or
        // shells have freed them and need their 6.
        if (mask[3] == 1 && mask[4] == 1 && mask[5] == 1)
            DofPerNode = 3;
        break;
    }
    if (DofPerNode < 2)   // no element family named a count
        DofPerNode = 6;
}

// Nodes used by active beams and shells (no default line) and by bricks and tetrahedra.
void NodeUse(std::vector<uint8_t>& structural, std::vector<uint8_t>& solid)
{
    structural.assign(std::size_t(NodeCount), 0);
    solid.assign(std::size_t(NodeCount), 0);
    for (int32_t i = 0; i < ElementCount; ++i) {
        const ElementRecord& e = ElementTable[i];
        if (!ActiveElement(e))
            continue;
        // Zero corners means the element marks nothing, which is the case for trusses, masses and
        // plane elements.
        int corners = 0;
        std::vector<uint8_t>* into = &structural;
        switch (e.TypeCode) {
            case 33: case 34: corners = 2; break;
            case 61: case 81: corners = 3; break;
            case 62: case 82: corners = 4; break;
            case 98: corners = 8; into = &solid; break;
            case 97:
                if (e.NodeCount == 4 || e.NodeCount == 10) {
                    corners = e.NodeCount;
                    into = &solid;
                }
                break;
            default: break;
        }
        // Only corner nodes are marked: a type 62 element with eight nodes marks its first four.
        // The second bound covers elements that hold fewer nodes than their code suggests.
        for (int k = 0; k < corners && k < e.NodeCount; ++k) {
            const int32_t n = e.Nodes[k];
            if (n >= 0 && n < NodeCount)
                (*into)[std::size_t(n)] = 1;
        }
    }
}

} // namespace

// The program's own node constraints OR-ed into the FEMAP constraint flags.
int MergeModelConstraints()
{
    // With either table absent there is nothing to merge, and that counts as success.
    if (!BcLoadTable || !FemapNodeTable)
        return 1;
    for (int32_t r = 0; r < BcLoadCount; ++r) {
        const BcLoadRecord& rec = BcLoadTable[r];
        // Only constraint records set on entity type 6 name a node index; the other records in the
        // table are passed over.
        if (rec.Kind != BcKindConstraint || rec.EntityType != 6)
            continue;
        const int32_t n = rec.EntityIndex;
        if (n < 0 || n >= NodeCount)
            continue;
        char code[8] = {};
        DofMaskToString(rec.DirectionCode, code);
        char* dof = FemapNodeTable[n].Dof;
        // Flags are only added: 100000 merged with 010000 gives 110000, and merging again changes
        // nothing. Any character other than '1' becomes '0'. The result stays in FemapNodeTable,
        // so a later save of that table carries it.
        for (int k = 0; k < 6; ++k)
            dof[k] = (dof[k] == '1' || code[k] == '1') ? '1' : '0';
    }
    return 1;
}

namespace {

int WriteFemapConstraints(FILE* f)
{
    int mask[6];
    // This must come first: it gives the mask for the default line, decides below whether
    // rotations need fixing, and sets DofPerNode.
    DefaultMask(mask);
    std::fprintf(f, "*CONSTRAINTS\n#NODAL ");
    for (int k = 0; k < 6; ++k)
        std::fprintf(f, "%d ", mask[k]);
    std::fprintf(f, "\n");
    // The merge has to precede the loop, which reads its flags from FemapNodeTable.
    MergeModelConstraints();
    std::vector<uint8_t> structural, solid;
    NodeUse(structural, solid);
    const int rotationsFixed = mask[3] == 1 && mask[4] == 1 && mask[5] == 1;
    for (int32_t n = 0; n < NodeCount; ++n) {
        if (!NodeDefined(n))
            continue;
        char flags[7] = "000000";
        int any = 0;
        if (FemapNodeTable) {
            for (int k = 0; k < 6; ++k) {
                flags[k] = FemapNodeTable[n].Dof[k] == '1' ? '1' : '0';
                any |= flags[k] == '1';
            }
        }
        // A node with any flag set gets a line of its own flags; the added rotation line below is
        // for nodes without one.
        if (any) {
            std::fprintf(f, "%d,0,%s,%d,1,0,0,0,0,0,0\n", n + 1, flags, n + 1);
        } else if (!rotationsFixed && !structural[std::size_t(n)] && solid[std::size_t(n)]) {
            // Solids give a node no rotational stiffness. Where the default leaves rotations free,
            // a node used by solids alone would make the equations singular, so its three
            // rotations are fixed.
            std::fprintf(f, "%d,0,000111,%d,1,0,0,0,0,0,0\n", n + 1, n + 1);
        }
    }
    return 1;
}

// Node and element numbers of the FEMAP ids a load names (0: names nothing, left out).
int32_t LoadNode(int32_t id) { return FemapNodeNumber(id); }
int32_t LoadElement(int32_t id) { return FemapElementNumber(id); }

int NonZero(const double* v) { return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0; }

// Every scan runs from the set's first record to the end of the table and filters by set, because
// the records of one set need not stand together.
void WriteFemapSet(FILE* f, int32_t set, int32_t first, int32_t count)
{
    const FemapLoadRecord* t = FemapLoadTable;
    auto inSet = [&](int32_t r) { return t[r].SetId == set; };
    // Forces and moments, one line per node in the order of its first record.
    std::vector<int32_t> nodes;
    for (int32_t r = first; r < count; ++r) {
        if (!inSet(r) || (t[r].LoadType != 1 && t[r].LoadType != 2))
            continue;
        const int32_t n = LoadNode(t[r].EntityId);
        if (n < 1)
            continue;
        // Each node is listed once, however many records name it, since it gets a single line with
        // all six components.
        int seen = 0;
        for (int32_t m : nodes)
            seen |= m == n;
        if (!seen)
            nodes.push_back(n);
    }
    // Collects a node's force and moment from all its records. Zeros are skipped, so (5, 0, 0) and
    // (0, 3, 0) give 5, 3, 0; a later nonzero value replaces an earlier one in the same component
    // and is not added to it.
    auto gather = [&](int32_t n, double* values, int32_t* functions) {
        for (int32_t r = first; r < count; ++r) {
            if (!inSet(r) || (t[r].LoadType != 1 && t[r].LoadType != 2) || LoadNode(t[r].EntityId) != n)
                continue;
            const int base = t[r].LoadType == 1 ? 0 : 3;
            for (int k = 0; k < 3; ++k) {
                if (t[r].Values[k] == 0.0)
                    continue;
                values[base + k] = t[r].Values[k];
                functions[base + k] = t[r].Functions[0];
            }
        }
    };
    if (!nodes.empty()) {
        double values[6] = {};
        int32_t functions[6] = {};
        // The block header has one function number per component for all nodes, and it is taken
        // from the first node.
        gather(nodes[0], values, functions);
        std::fprintf(f, "#FORCES");
        for (int k = 0; k < 6; ++k)
            std::fprintf(f, " %d", functions[k]);
        std::fprintf(f, "\n");
        for (int32_t n : nodes) {
            double v[6] = {};
            int32_t unused[6] = {};
            gather(n, v, unused);
            std::fprintf(f, "%d 0 ", n);
            for (int k = 0; k < 6; ++k)
                std::fprintf(f, "%g ", v[k]);
            std::fprintf(f, "\n");
        }
    }
    int header = 0;
    for (int32_t r = first; r < count; ++r) {
        if (!inSet(r) || t[r].LoadType != 42)
            continue;
        const int32_t e = LoadElement(t[r].EntityId);
        if (e < 1)
            continue;
        // The header waits for the first record whose element is known, so a set without pressures
        // gets no empty block, and that record's function stands for the block.
        if (!header)
            std::fprintf(f, "#PRESSURE 0 %d\n", t[r].Functions[0]);
        header = 1;
        // The stored face counts from 0 and is written from 1.
        std::fprintf(f, "%d %d 0 %d 1 %g\n", e, t[r].Line2[0] + 1, e, t[r].Values[0]);
    }
    for (int32_t r = first; r < count; ++r) {
        if (inSet(r) && NonZero(t[r].Gravity)) {
            std::fprintf(f, "#GRAVITY %g %g %g \n", t[r].Gravity[0], t[r].Gravity[1], t[r].Gravity[2]);
            // A set gets one gravity line, from its first record with a nonzero vector; the
            // rotation below works the same way.
            break;
        }
    }
    for (int32_t r = first; r < count; ++r) {
        if (inSet(r) && NonZero(t[r].Rotation)) {
            std::fprintf(f, "#CENTRIFUGAL %g %g %g \n", t[r].Rotation[0], t[r].Rotation[1],
                         t[r].Rotation[2]);
            break;
        }
    }
    // Loads that differ only in keyword, in naming an element or a node, and in having a face
    // column share one loop, driven by this table.
    struct ValueBlock {
        int32_t Type;
        const char* Keyword;
        int Element;   // 1 element id, 0 node id
        int Face;
    };
    static const ValueBlock blocks[] = {
        {999, "#PTEMPERATURE", 0, 0}, {10, "#NHFLUX", 0, 0},  {44, "#EHFLUX", 1, 1},
        {45, "#CONVECTION", 1, 1},    {47, "#HEAT GENERATION", 1, 0},
    };
    for (const ValueBlock& b : blocks) {
        int opened = 0;
        for (int32_t r = first; r < count; ++r) {
            if (!inSet(r) || t[r].LoadType != b.Type)
                continue;
            const int32_t id = b.Element ? LoadElement(t[r].EntityId) : LoadNode(t[r].EntityId);
            if (id < 1)
                continue;
            // The keyword is written only once a record with a known id turns up, which avoids
            // empty blocks.
            if (!opened)
                std::fprintf(f, "%s\n", b.Keyword);
            opened = 1;
            if (b.Face)
                std::fprintf(f, "%d %d %g\n", id, t[r].Line2[0] + 1, t[r].Values[0]);
            else
                std::fprintf(f, "%d %g\n", id, t[r].Values[0]);
        }
    }
}

int WriteFemapLoads(FILE* f)
{
    const int32_t count = FemapLoadTable ? ProjectHeader.FemapLoadCount : 0;
    // Without FEMAP loads the program's own load cases are all there is, and the second argument
    // is 1; after the FEMAP sets it is 0.
    if (count <= 0) {
        WriteModelLoadCases(f, 1);
        return 1;
    }
    for (int32_t r = 0; r < count; ++r) {
        const int32_t set = FemapLoadTable[r].SetId;
        // A quick way past records that continue the same set; the search below handles a set that
        // returns later.
        if (r > 0 && FemapLoadTable[r - 1].SetId == set)
            continue;
        // A set that comes back later was written with its first record.
        int written = 0;
        // For the sets 1, 1, 2, 1, the first record writes set 1, the third writes set 2, and the
        // fourth finds set 1 written already.
        for (int32_t q = 0; q < r; ++q)
            written |= FemapLoadTable[q].SetId == set;
        if (written)
            continue;
        std::fprintf(f, "*LOADS %d\n", set);
        WriteFemapSet(f, set, r, count);
    }
    WriteModelLoadCases(f, 0);
    return 1;
}

// A curve the engine cannot number is named and left out; the loads that name it then run
// without it.
void CurveNotWritten(const char* what, int id, int limit)
{
    char text[128];
    std::snprintf(text, sizeof text, "The %s %d is over %d and is not written.", what, id, limit);
    PrintMessage(text);
}

int WriteFemapCurves(FILE* f)
{
    std::fprintf(f, "*CURVE\n");
    int count = FemapFunctionTable ? ProjectHeader.FemapFunctionCount : 0;
    // The header's count is cut to the table's size before it is used as a bound.
    if (count > FemapFunctionRecords)
        count = FemapFunctionRecords;
    // The engine's limits of the three kinds (temperature curves go by the material number).
    constexpr int TemperatureCurveLimit = 99;
    constexpr int SpectrumPointLimit = 20;
    for (int i = 0; i < count; ++i) {
        const FemapFunctionRecord& fn = FemapFunctionTable[i];
        // Points are stored from index 1, as the loop below reads them, so the arrays hold one
        // point less than FemapPointLimit.
        const int n = fn.PointCount < FemapPointLimit ? fn.PointCount : FemapPointLimit - 1;
        if (n < 1)
            continue;
        // The header carries the curve's number (the function id the loads name) and its point
        // count, as the engine reads every curve block; a function of another type has no
        // curve block, and its points are not written (they would join the curve before it).
        const int id = fn.Index + 1;
        if (fn.FunctionType == 1) {
            if (id < 1 || id > EngineTimeCurveLimit) {
                CurveNotWritten("time curve", id, EngineTimeCurveLimit);
                continue;
            }
            std::fprintf(f, "#TIME %d 0 %d\n", id, n);
        } else if (fn.FunctionType == 2) {
            if (id < 1 || id > TemperatureCurveLimit) {
                CurveNotWritten("temperature curve", id, TemperatureCurveLimit);
                continue;
            }
            std::fprintf(f, "#TEMPH %d %d\n", id, n);
        } else if (fn.FunctionType == 3) {
            if (id < 1 || id > EngineSpectrumLimit) {
                CurveNotWritten("spectrum curve", id, EngineSpectrumLimit);
                continue;
            }
            std::fprintf(f, "#SPECTRUM %d %d 0\n", id, n < SpectrumPointLimit ? n : SpectrumPointLimit);
        } else {
            continue;
        }
        for (int k = 1; k <= n; ++k) {
            std::fprintf(f, "%g %g ", fn.X[k], fn.Y[k]);
            // Three pairs go on a line, and the last point closes a line that is not full.
            if (k % 3 == 0 || k == n)
                std::fprintf(f, "\n");
        }
        // An empty line follows when the last line is full, so a block takes n / 3 + 1 lines for
        // every n: 3 lines for both 6 and 7 points.
        if (n % 3 == 0)
            std::fprintf(f, "\n");
    }
    return 1;
}

} // namespace

// Writes the sections in order into the open file and leaves closing it to the caller.
// WriteFemapConstraints sets DofPerNode on the way, which WriteRunControl needs afterwards.
int WriteFemapAnalysisInput(FILE* file)
{
    if (!file)
        return 0;
    WriteFemapNodes(file);
    WriteFemapMaterials(file);
    WriteFemapProperties(file);
    WriteFemapElements(file);
    WriteFemapConstraints(file);
    WriteFemapLoads(file);
    WriteFemapCurves(file);
    std::fprintf(file, "*END\n");
    // The stream's error flag stays set once a write fails, so this one test covers all sections
    // above. Data still in the buffer can fail later, when the file is closed.
    return std::ferror(file) ? 0 : 1;
}

// Writes to a scratch file and renames it at the end, so that a half-written control file never
// stands under the real name.
int WriteRunControl()
{
    const std::string folder = HandOffFolder();
    const std::string path = os::JoinPath(folder, "SYS0001.000");
    const std::string scratch = path + ".part";
    const int64_t bytes = os::PhysicalMemoryBytes();
    // Bytes become megabytes by a shift of 20: 17179869184 gives 16384. The cap keeps the value in
    // an int, and an unknown size falls back to the default.
    const int totalMB = bytes > 0 ? int(bytes >> 20 > 0x7fffffff ? 0x7fffffff : bytes >> 20)
                                  : DefaultTotalMB;
    const int32_t nodes = NodeCount;
    // The product is formed in 64 bits so that a large model does not overflow. It counts every
    // node slot, including undefined ones.
    const int64_t equations = int64_t(DofPerNode) * nodes;
    FILE* f = std::fopen(scratch.c_str(), "w");
    int ok = 0;
    if (f) {
        ok = std::fprintf(f, "%d %d %lld %d %d\n%s\n%s\n%s\n", nodes, int(ElementCount),
                          static_cast<long long>(equations), totalMB, totalMB / 3,
                          "qz_ana_z.QEL", "qz_ana_z", ProjectName) > 0;
        // A full disk may show only when the buffer is flushed on closing, so the result of fclose
        // counts. It stands first in the expression so that the file is closed even after a failed
        // write.
        ok = (std::fclose(f) == 0) && ok;
        ok = ok && std::rename(scratch.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        // The error_code forms do not throw, so a failing cleanup cannot hide the message below.
        std::error_code ec;
        if (std::filesystem::is_regular_file(scratch, ec))
            std::filesystem::remove(scratch, ec);
        // The engine must not run on an older model's sizes.
        if (std::filesystem::is_regular_file(path, ec))
            std::filesystem::remove(path, ec);
        ShowMessage(241);
        return 0;
    }
    return 1;
}
