// The property reports: the geometric property groups (truss areas, beam sections with their
// advanced options, thicknesses, layered composite shells) and the material groups, each as a
// whole-table report and as the report of one picked entity.
//
// Counts read from a record (entities, values, layers) are bounded by the record's slots before
// anything is read, so a damaged record lists less, never more than it holds.
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/InputSections.h"
#include "listings/Listings.h"
#include "listings/ReportSupport.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

using namespace listings;

// The pick is handed over in globals because the function given to OpenListReport takes no
// arguments. Kind 1 is the whole part, 2 a surface and 4 a curve; the index is the entity's
// position in its table, counted from 0. The initial kind 0 selects no group.
int32_t PickedPropertyKind = 0;
int32_t PickedPropertyIndex = 0;
// Materials have their own pair, so picking a material leaves the property pick as it was. Here
// kind 3, a volume, is valid as well.
int32_t PickedMaterialKind = 0;
int32_t PickedMaterialIndex = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// Geometric property groups

inline constexpr int AdvancedValueCount = 21;
// The highest value index the section lines read is 23, the flange of the beam shapes, which makes
// 24 values. A count of exactly 21 marks a group with advanced beam options, unless it is layered.
inline constexpr int PlainValueLimit = 24;

// Gives 0 for a missing table, so a caller that loops below this number may index the table
// without a null test of its own.
int GeomPropGroups() { return GeomPropTable ? Bounded(GeomPropCount, 0, GeomPropCapacity) : 0; }

// The title within its 40-character field.
std::string Title(const GeomPropRecord& r) { return std::string(r.Name, strnlen(r.Name, GeomPropNameSize)); }

// A whole number held in a float value (codes, group numbers); 0 outside the int range.
int WholeValue(const GeomPropRecord& r, int k)
{
    // The limits lie just inside the int range because converting a float beyond it is undefined
    // in C++. NaN fails both comparisons and so also gives 0. The fraction is cut off, not
    // rounded: 3.7 becomes 3.
    if (k < 0 || k >= GeomPropValueSlots) return 0;
    const float v = r.Values[k];
    return v > -2.0e9f && v < 2.0e9f ? static_cast<int>(v) : 0;
}

// The index is checked against the record's slots, not against its value count, so a slot past the
// count is read as it stands. An index outside the slots reads as 0, which lets callers compute
// positions such as 3n + 1 without checking them.
double Value(const GeomPropRecord& r, int k)
{
    return k >= 0 && k < GeomPropValueSlots ? D(r.Values[k]) : 0.0;
}

// A group is listed when it holds 1 to 24 values; a layered composite shell holds 3n + 2 and is
// listed whatever n is (its layer block is written only when the layers fit the record).
bool GroupListed(const GeomPropRecord& r)
{
    // The layered test must come first, since a composite soon passes the plain limit: 7 layers
    // make 23 values, but 8 make 26, and that group would be dropped.
    if (r.Layout == GeomPropLayered) return r.ValueCount >= 1;
    return r.ValueCount >= 1 && r.ValueCount <= PlainValueLimit;
}

// Layers of a composite whose 3n + 2 values lie within the record's value slots; 0 otherwise.
int CompositeLayers(const GeomPropRecord& r)
{
    // The limit is 3n + 2 <= slots solved for n, and the integer division rounds down, so the last
    // layer always fits completely. With 32 slots, for example, it would be (32 - 2) / 3 = 10
    // layers, using 3 * 10 + 2 = 32 values.
    const int n = r.LayerCount;
    if (n < 1 || n > (GeomPropValueSlots - 2) / 3) return 0;
    return n;
}

// The end release code of node I (value 5) or J (value 6) as its six-character text.
std::string ReleaseCode(int group, int value)
{
    // The buffer starts zeroed, and the later length search stops at its size, so the result is a
    // bounded string even when nothing is written into it. Value 5, the code of node I, is
    // requested as position 6.
    char code[16] = {};
    // The analysis writer counts value positions from 1.
    ConstraintCodeString(value + 1, group, code, 1);
    return std::string(code, strnlen(code, sizeof code));
}

// Each shape gives its own meaning to the same value slots. Shapes 1 to 8 keep their dimensions
// from slot 0 on. Shape 0 and the listed shapes from 11 upward keep area, Is, It, w and h in slots
// 0 to 4 and their plate sizes in slots 22 and 23. A new shape has to follow one of these layouts
// or get its own case.
void ListSectionLines(const GeomPropRecord& r)
{
    // The title is held in a local string because the pointer taken from it is used throughout the
    // switch. A temporary would be gone after the first statement.
    const std::string title = Title(r);
    const char* t = title.c_str();
    switch (r.Shape) {
        case 0:
            ListLine("Beam\t%s", t);
            ListLine("\tArea\t%g", Value(r, 0));
            ListLine("\tIs\t%g", Value(r, 1));
            ListLine("\tIt\t%g", Value(r, 2));
            ListLine("\tw\t%g", Value(r, 3));
            ListLine("\th\t%g (depth)", Value(r, 4));
            // Shape 0 shows the web and flange only when the title starts with these four
            // characters. The comparison stops after four, so the rest of the title does not
            // matter.
            if (std::strncmp(r.Name, "AISC", 4) == 0) {
                ListLine("\ta\t%g (web)", Value(r, 22));
                ListLine("\tb\t%g (flange)", Value(r, 23));
            }
            break;
        // Shapes 1 and 2 print a fixed name and leave the record's title out.
        case 1:
            ListWindowAddLine("Rectangle Beam ");
            ListLine("\tw\t%g", Value(r, 0));
            ListLine("\th\t%g ", Value(r, 1));
            break;
        case 2:
            ListWindowAddLine("Circle Beam ");
            ListLine("\td\t%g", Value(r, 0));
            break;
        case 3:
        case 6:
        case 8:
            ListLine("%s", t);
            ListLine("\tw\t%g", Value(r, 0));
            ListLine("\th\t%g", Value(r, 1));
            ListLine("\ta\t%g", Value(r, 2));
            ListLine("\tb\t%g", Value(r, 3));
            break;
        case 4:
            ListLine("%s", t);
            ListLine("\td\t%g", Value(r, 0));
            ListLine("\ta\t%g", Value(r, 1));
            ListLine("\tp\t%g", Value(r, 2));
            break;
        case 5:
        case 7:
            ListLine("%s", t);
            ListLine("\tw\t%g", Value(r, 0));
            ListLine("\th\t%g", Value(r, 1));
            ListLine("\ta\t%g", Value(r, 2));
            ListLine("\tb\t%g", Value(r, 3));
            ListLine("\tc\t%g", Value(r, 4));
            break;
        // These shapes print slots 22 and 23 whatever the title says. The gap after slot 4 is
        // there because slots 5 to 21 are the ones the advanced option blocks read.
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 17:
        case 18:
        case 20:
            ListLine("\tBeam\t%s", t);
            ListLine("\tArea\t%g", Value(r, 0));
            ListLine("\tIs\t %g", Value(r, 1));
            ListLine("\tIt\t%g", Value(r, 2));
            ListLine("\tw\t%g", Value(r, 3));
            ListLine("\th\t%g (depth)", Value(r, 4));
            ListLine("\ta\t%g (web)", Value(r, 22));
            ListLine("\tb\t%g (flange)", Value(r, 23));
            break;
        // These two have a single thickness in slot 22 in place of separate web and flange values,
        // so slot 23 is not shown.
        case 16:
        case 19:
            ListLine("Beam\t%s", t);
            ListLine("\tArea\t%g", Value(r, 0));
            ListLine("\tIs\t%g", Value(r, 1));
            ListLine("\tIt\t%g", Value(r, 2));
            ListLine("\tw\t%g", Value(r, 3));
            ListLine("\th\t%g (depth)", Value(r, 4));
            ListLine("\ta\t%g (thickness)", Value(r, 22));
            break;
        default: break;   // 9, 10 and codes above 20 have no lines
    }
}

// The lines of the element kind; `picked` selects the wordings of the picked-entity report.
void ListKindLines(const GeomPropRecord& r, bool picked)
{
    // The unit word is printed with %.40s, which stops after 40 characters even if no terminator
    // comes earlier. Truss areas are written without a unit.
    const char* length = CurrentUnitWords[CurrentWordLength];
    switch (r.ElementKind) {
        case GeomPropTruss: ListLine("Truss Cross Section Area =\t%g", Value(r, 0)); break;
        case GeomPropPlane:
            ListLine(picked ? "Plane Thickness=\t%g\t%.40s" : "Plane Thickness =\t%g\t%.40s", Value(r, 0), length);
            break;
        case GeomPropShell:
            ListLine(picked ? "Shell Thickness=\t%g\t%.40s" : "\tShell or Plane Thickness =\t%g\t%.40s", Value(r, 0),
                     length);
            break;
        case GeomPropBeam: ListSectionLines(r); break;
        default: break;   // lumped masses are listed with the elements
    }
}

// Returns either a literal or the caller's buffer, so the buffer must live as long as the result
// is used. It is written only from index 3 on, where the text becomes "The 4th layer". The longest
// text, with a ten-digit number, takes 23 characters and a terminator, so the caller's 32 are
// enough.
const char* LayerOrdinal(int i, char* buffer, int size)
{
    switch (i) {
        case 0: return "\tThe 1st layer";
        case 1: return "\tThe 2nd layer";
        case 2: return "\tThe 3rd layer";
        default: std::snprintf(buffer, static_cast<std::size_t>(size), "\tThe %dth layer", i + 1); return buffer;
    }
}

// The composite block; `blanks` adds the blank lines of the whole-table report.
void ListCompositeBlock(const GeomPropRecord& r, bool blanks)
{
    // The values are stored as three runs of n followed by two single values. For n = 3,
    // thicknesses are at 0 to 2, material groups at 3 to 5, angles at 6 to 8, the neutral surface
    // at 9 and the temperature gradient at 10, which makes 11 values. Every index below derives
    // from n, so a count that does not fit must stop here.
    const int n = CompositeLayers(r);
    if (n < 1) return;   // the layers do not fit the record: heading and geometry only
    ListWindowAddLine("\tComposite SHELL");
    ListLine("\tTotal number of Layers = %d ", n);
    ListLine("\tNeutral Surface=\t%g ", Value(r, 3 * n));
    ListLine("\tTemperature gradient=\t%g ", Value(r, 3 * n + 1));
    if (blanks) ListBlankLine();
    // The unit name is fetched once and kept in a string, which keeps its c_str() valid for every
    // layer line.
    const std::string length = UnitName(UnitSlotLength);
    for (int i = 0; i < n; ++i) {
        char ordinal[32];
        ListWindowAddLine(LayerOrdinal(i, ordinal, sizeof ordinal));
        ListLine("\tThickness\t= %g\t%s", Value(r, i), length.c_str());
        // The group number is stored as a float like its neighbours, and %d needs an int, hence
        // WholeValue instead of Value.
        ListLine("\tMaterial Group Number=\t%d", WholeValue(r, n + i));
        ListLine("\tMaterial angle=\t%g", Value(r, 2 * n + i));
        if (blanks) ListBlankLine();
    }
}

// The advanced option block of the whole-table report (value count 21).
void ListAdvancedOptions(int group)
{
    // The group index is used unchecked; the caller must take it from below GeomPropGroups(). A
    // group owned by a curve is reported under that curve and has no end release lines. Only
    // without a curve is the owner element used.
    const GeomPropRecord& r = GeomPropTable[group];
    if (r.OwnerCurve >= 1) {
        ListLine("Advanced Option On Curve: %d", r.OwnerCurve);
    } else {
        const int e = r.OwnerElement;
        ListLine("Advanced Option on the Beam %d, where I is the node 1 and J is the node 2", e);
        ListWindowAddLine("\tEnd release");
        // The element must exist before its nodes are read.
        const bool known = ElementTable && e >= 1 && e <= ElementCount && e <= MaxElements;
        // The codes are read as numbers only to learn whether an end is released; the text shown
        // comes from ReleaseCode. If both are 0, no code line is written, but the legend below
        // still is.
        const int codeI = WholeValue(r, 5), codeJ = WholeValue(r, 6);
        if (codeI != 0 || codeJ != 0) {
            // One flag selects the value, the node and the wording, so they cannot disagree. With
            // code I = 0 and a nonzero code J, the flag is false: value 6 is formatted, and the
            // node comes from Nodes[1], the element's second node.
            const bool atI = codeI != 0;
            const std::string code = ReleaseCode(group, atI ? 5 : 6);
            if (known) {
                // Element numbers count from 1 and the table from 0, hence e - 1. This is reached
                // only when the range test above has passed.
                const int32_t node = ElementTable[e - 1].Nodes[atI ? 0 : 1];
                ListLine(atI ? "\tAt the Node I (%lld) of element (%d) %s" : "\tAt the Node J (%lld) of element (%d) %s",
                         Number(node), e, code.c_str());
            } else {
                ListLine(atI ? "\tAt the Node I of element (%d) %s" : "\tAt the Node J of element (%d) %s", e,
                         code.c_str());
                ListLine("\t\tThe element %d is not in the model: its node numbers are not known.", e);
            }
        }
        ListWindowAddLine("\t\tThe code from left to right is Dis r, Dis s, Dis t, Rot r, Rot s, Rot t");
        ListWindowAddLine("\t\tWhere 1: Released, 0: No");
    }
    // The lines follow reading order, not slot order: 7 and 8, then 16 to 20, the offsets in 10 to
    // 15, and last 9 with 21. Moving a line is harmless, but its index must move with it. The
    // basic values in slots 0 to 4 are not part of this block.
    ListLine("\tShear Factor s\t%g", Value(r, 7));
    ListLine("\tShear Factor t\t%g", Value(r, 8));
    ListLine("\tMoment Inertia Ir\t%g", Value(r, 16));
    ListLine("\tCTOR (MaxShear factor)\t%g", Value(r, 17));
    ListLine("\tInertia Centroid Product\t%g", Value(r, 18));
    ListLine("\tShear Center Ds (From CG to SC) s\t%g", Value(r, 19));
    ListLine("\tShear Center Dt (From CG to SC) t\t%g", Value(r, 20));
    ListLine("\tOffset Dr<I>\t%g", Value(r, 10));
    ListLine("\tOffset Ds<I>\t%g", Value(r, 11));
    ListLine("\tOffset Dt<I>\t%g", Value(r, 12));
    ListLine("\tOffset Dr<J>\t%g", Value(r, 13));
    ListLine("\tOffset Ds<J>\t%g", Value(r, 14));
    ListLine("\tOffset Dt<J>\t%g", Value(r, 15));
    ListLine("\tTaper Ratio\t%g (%g)", Value(r, 9), Value(r, 21));
    ListBlankLine();
}

// The advanced block of the picked-entity report.
void ListPickedAdvancedOptions(int group)
{
    // Uses the same slots as the whole-table block under other labels, so a change of the value
    // layout concerns both. It differs in content too: it starts with the basic section values,
    // and it shows both release codes even when they are zero. As there, the caller must pass a
    // valid group index.
    const GeomPropRecord& r = GeomPropTable[group];
    ListWindowAddLine("Beam Basic");
    ListLine("\tArea\t%g", Value(r, 0));
    ListLine("\tIs\t%g", Value(r, 1));
    ListLine("\tIt\t%g", Value(r, 2));
    ListLine("\tw\t%g", Value(r, 3));
    ListLine("\th\t%g", Value(r, 4));
    ListWindowAddLine("Beam Advanced Options");
    ListLine("\tEnd Release CodeI\t%s", ReleaseCode(group, 5).c_str());
    ListLine("\tEnd Release CodeJ\t%s", ReleaseCode(group, 6).c_str());
    ListLine("\tShearFactor s\t%g", Value(r, 7));
    ListLine("\tShearFactor t\t%g", Value(r, 8));
    ListLine("\tMomentInertia Ir\t%g", Value(r, 16));
    ListLine("\tCTOR (MaxShear factor)\t%g", Value(r, 17));
    ListLine("\tInertiaCentroidProduct\t%g", Value(r, 18));
    ListLine("\tShearCenterToCG s\t%g", Value(r, 19));
    ListLine("\tShearCenterToCG t\t%g", Value(r, 20));
    ListLine("\tOffset Dx<I>\t%g", Value(r, 10));
    ListLine("\tOffset Dy<I>\t%g", Value(r, 11));
    ListLine("\tOffset Dz<I>\t%g", Value(r, 12));
    ListLine("\tOffset Dx<J>\t%g", Value(r, 13));
    ListLine("\tOffset Dy<J>\t%g", Value(r, 14));
    ListLine("\tOffset Dz<J>\t%g", Value(r, 15));
    ListLine("\tTaper Ratio\t%g", Value(r, 9));
}

// The property group word of the picked surface (kind 2) or curve (kind 4); -1 none.
int PickedGeomPropGroup(int kind, int index)
{
    // The picked index is checked before the table is read, so an outdated or negative pick gives
    // -1. The group word is returned as stored and compared with loop indices from 0, so -1, or a
    // word past the last group, matches none.
    if (kind == 2 && SurfaceTable && index >= 0 && index < Bounded(SurfaceCount, 0, SurfaceCapacity))
        return SurfaceTable[index].PropertyGroup;
    if (kind == 4 && CurveTable && index >= 0 && index < Bounded(CurveCount, 0, CurveCapacity))
        return CurveTable[index].PropertyGroup;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Material groups

int MaterialGroups() { return MaterialTable ? Bounded(MaterialCount, 0, MaterialCapacity) : 0; }

// The name may fill its whole field without a terminator, so the length search stops at the
// field's size.
std::string MaterialName(const MaterialRecord& r) { return std::string(r.Name, strnlen(r.Name, MaterialNameSize)); }

// One row describes one material constant: its label and the source of its unit. A row has no
// index of its own; row k belongs to Constants[k] of the record.
struct ConstantLine {
    const char* Name;
    int Unit;   // unit-name slot; -1 empty; UnitExpansion "/" and the temperature name
};
// These two markers are negative, and UnitText tests for them before it takes a number as a unit
// slot.
inline constexpr int UnitNone = -1;
inline constexpr int UnitExpansion = -2;

// The row order is the order of the stored constants: EX is constant 0, DENS 3 and YDS 9. Swapping
// two rows would put labels and units on the wrong numbers. A missing row would be filled with
// zeros, and its null label would then reach a %s.
const ConstantLine IsotropicLines[IsotropicConstantCount] = {
    {"Young's Modulus\t\tEX\t", UnitSlotStress},
    {"Poisson's Ratio\t\tNUXY\t", UnitNone},
    {"Thermal Expansion Coef.\tALP\t", UnitExpansion},
    {"Mass Density\t\tDENS\t", UnitSlotMassDensity},
    {"Thermal Conductivity\tKH\t", UnitSlotConductivity},
    {"Thermal Capacity\t\tC\t", UnitSlotSpecificHeat},
    {"Electric Conductivity\tKE\t", UnitNone},
    {"Permeability\t\tKS\t", UnitNone},
    {"Strain hardening modulus\tETAN\t", UnitNone},
    {"Yield stress\t\tYDS\t", UnitSlotStress},
};

// The same constant can have another index here than in the isotropic table: DENS is 12 instead of
// 3, and C is 16 instead of 5. A record must therefore be listed with the table of its own kind.
// The shear moduli run XY, XZ, YZ, while the Poisson's ratios run XY, YZ, ZX.
const ConstantLine OrthotropicLines[OrthotropicConstantCount] = {
    {"Young's Modulus\t\tEX\t", UnitSlotStress},
    {"Young's Modulus\t\tEY\t", UnitSlotStress},
    {"Young's Modulus\t\tEZ\t", UnitSlotStress},
    {"Poisson's Ratio\t\tNUXY\t", UnitNone},
    {"Poisson's Ratio\t\tNUYZ\t", UnitNone},
    {"Poisson's Ratio\t\tNUZX\t", UnitNone},
    {"Shear modulus\t\tGXY\t", UnitSlotStress},
    {"Shear modulus\t\tGXZ\t", UnitSlotStress},
    {"Shear modulus\t\tGYZ\t", UnitSlotStress},
    {"Thermal Expansion Coef.\tALPX\t", UnitExpansion},
    {"Thermal Expansion Coef.\tALPY\t", UnitExpansion},
    {"Thermal Expansion Coef.\tALPZ\t", UnitExpansion},
    {"Mass Density\t\tDENS\t", UnitSlotMassDensity},
    {"Thermal Conductivity\tKHX\t", UnitSlotConductivity},
    {"Thermal Conductivity\tKHY\t", UnitSlotConductivity},
    {"Thermal Conductivity\tKHZ\t", UnitSlotConductivity},
    {"Thermal Capacity\t\tC\t", UnitSlotSpecificHeat},
    {"Electric conductivity\tKEX\t", UnitNone},
    {"Electric conductivity\tKEY\t", UnitNone},
    {"Electric conductivity\tKEZ\t", UnitNone},
    {"Seepage permeability\tKSX\t", UnitNone},
    {"Seepage permeability\tKSY\t", UnitNone},
    {"Seepage permeability\tKSZ\t", UnitNone},
};

// Thermal expansion is a strain per degree, so its unit is built from the temperature name with a
// slash in front; a name of "F" gives "/F". Constants without a unit get an empty text, and their
// line ends after the tab.
std::string UnitText(int unit)
{
    if (unit == UnitNone) return std::string();
    if (unit == UnitExpansion) return "/" + UnitName(UnitSlotTemperature);
    return UnitName(unit);
}

// Shared by both material kinds, which differ only in the table and row count they pass. A group
// outside the table writes nothing and still returns 1, so the result does not tell whether
// anything was listed.
int FormatConstants(int group, const ConstantLine* lines, int count)
{
    if (group < 0 || group >= MaterialGroups()) return 1;
    // Every unit text first, from the current row.
    std::string units[MaterialConstantSlots];
    // Both limits are needed: count keeps the index within the rows, and the slot number keeps it
    // within the local array and the record.
    for (int k = 0; k < count && k < MaterialConstantSlots; ++k) units[k] = UnitText(lines[k].Unit);
    const MaterialRecord& r = MaterialTable[group];
    for (int k = 0; k < count && k < MaterialConstantSlots; ++k)
        ListLine("  %s  %e\t%s", lines[k].Name, D(r.Constants[k]), units[k].c_str());
    return 1;
}

// Reads the record before any range check, so the group must already be valid; both callers take
// it from a loop below MaterialGroups().
void ListMaterialConstants(int group)
{
    switch (MaterialTable[group].MaterialKind) {
        case MaterialIsotropic: FormatIsotropicMaterial(group); break;
        case MaterialOrthotropic: FormatOrthotropicMaterial(group); break;
        default: break;   // an unknown type has no constant lines
    }
}

// The material group word of the picked surface (2), volume (3) or curve (4); -1 none.
int PickedMaterialGroup(int kind, int index)
{
    // Works like PickedGeomPropGroup, with volumes added as kind 3. The whole part, kind 1, has no
    // single owner and falls through to -1.
    if (kind == 2 && SurfaceTable && index >= 0 && index < Bounded(SurfaceCount, 0, SurfaceCapacity))
        return SurfaceTable[index].MaterialGroup;
    if (kind == 3 && VolumeTable && index >= 0 && index < Bounded(VolumeCount, 0, VolumeCapacity))
        return VolumeTable[index].MaterialGroup;
    if (kind == 4 && CurveTable && index >= 0 && index < Bounded(CurveCount, 0, CurveCapacity))
        return CurveTable[index].MaterialGroup;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Geometric property reports

int ListGeomProperties()
{
    // Without any group the report ends after one line and returns 0, with no closing line.
    // Otherwise it returns 1, even if GroupListed rejects every group.
    ListWindowReset();
    ListWindowAddLine("Geometry Constant Properties");
    ListBlankLine();
    const int groups = GeomPropGroups();
    if (groups < 1) {
        ListWindowAddLine("No Geometry Constant Property");
        return 0;
    }
    // Set by the first layered group, so the layer block is tried once for the whole list.
    bool compositeListed = false;
    for (int g = 0; g < groups; ++g) {
        const GeomPropRecord& r = GeomPropTable[g];
        if (!GroupListed(r)) continue;
        ListLine("Geometry property Group\t%d", g + 1);
        ListBlankLine();
        // The advanced block names its owner curve or element itself, so the assignment lines are
        // skipped for these groups. Layered groups are excluded by their layout, whatever their
        // count says; with 3n + 2 values they have 20 at 6 layers and 23 at 7.
        if (r.ValueCount == AdvancedValueCount && r.Layout != GeomPropLayered) {
            ListAdvancedOptions(g);
            ListBlankLine();
            continue;
        }
        // Surfaces and curves get one line for each assigned entity, so a group on three surfaces
        // shows three lines. Assignment types other than 1, 2 and 4 write none.
        const int entities = Bounded(r.EntityCount, 0, GeomPropEntitySlots);
        switch (r.AssignmentType) {
            case 1: ListWindowAddLine("\tGeometry type :   Whole Part"); break;
            case 2:
                for (int k = 0; k < entities; ++k) ListLine("\tGeometry type:\tSurface\t%lld", Number(r.Entities[k]));
                break;
            case 4:
                for (int k = 0; k < entities; ++k) ListLine("\tGeometry type:\tCurve\t%lld", Number(r.Entities[k]));
                break;
            default: break;
        }
        if (r.Layout == GeomPropLayered) {
            if (compositeListed) continue;   // later composites: heading and geometry only
            compositeListed = true;
            ListCompositeBlock(r, true);
        } else {
            ListKindLines(r, false);
        }
        ListBlankLine();
    }
    ListWindowAddLine(" *** End of Geometry Property List ***");
    return 1;
}

int ListPickedGeomProperty()
{
    ListWindowReset();
    ListWindowAddLine("Geometry Constant Properties");
    ListBlankLine();
    // The pick is read from the globals that PickedGeomPropertyReport sets before it opens the
    // report.
    const int kind = PickedPropertyKind;
    const long long number = Number(PickedPropertyIndex);
    const int groups = GeomPropGroups();
    if (groups < 1) {
        if (kind == 2) ListLine("The Geometry Property on the surface %lld isn't defined.", number);
        if (kind == 4) ListLine("The Geometry Property on the curve %lld isn't defined.", number);
        return 0;
    }
    // The owner is looked up once, ahead of the loop. For the whole part it is -1, which does no
    // harm because the test below accepts kind 1 without comparing.
    const int owner = PickedGeomPropGroup(kind, PickedPropertyIndex);
    bool compositeListed = false, selected = false;
    for (int g = 0; g < groups; ++g) {
        const GeomPropRecord& r = GeomPropTable[g];
        if (!GroupListed(r)) continue;
        // Kind 1 takes every listed group, whatever its own assignment is. A surface or curve
        // takes the one group it refers to: a stored word of 2 matches g = 2, which is shown as
        // group 3.
        if (!(kind == 1 || ((kind == 2 || kind == 4) && g == owner))) continue;
        selected = true;
        ListLine("Geometry property Group\t%d", g + 1);
        if (kind == 1) ListWindowAddLine("\tGeometry type :   Whole Part");
        if (kind == 2) ListLine("\tGeometry type:\tSurface\t%lld", number);
        if (kind == 4) ListLine("\tGeometry type:\tCurve\t%lld", number);
        if (r.Layout == GeomPropLayered) {
            // This matters for the whole part only, because a surface or curve can match no more
            // than one group.
            if (compositeListed) continue;
            compositeListed = true;
            ListCompositeBlock(r, false);
        } else if (r.ElementKind == GeomPropBeam) {
            const bool advanced = r.ValueCount == AdvancedValueCount;
            // For shape 0 the section lines would repeat the area, Is, It, w and h that the
            // advanced block starts with, so they are left out. Other shapes keep their own lines
            // and get the advanced block after them.
            if (!(advanced && r.Shape == 0)) ListSectionLines(r);
            if (advanced) ListPickedAdvancedOptions(g);
        } else {
            ListKindLines(r, true);
        }
        ListBlankLine();
    }
    // Reached when the entity refers to no group, when its word is outside the table, and also
    // when its group exists but GroupListed rejects it.
    if (!selected) {
        if (kind == 4) ListLine("Geometry Property on Edge %lld has not been defined", number);
        if (kind == 2) ListLine("Geometry Property on the Surface %lld has not been defined", number);
        ListBlankLine();
    }
    ListWindowAddLine(" *** End of Geometry Property List ***");
    return 1;
}

// Passes the listing function itself, not its result; the text is produced when that function is
// called.
int GeomPropertyReport()
{
    OpenListReport("Geometry Constant Property Info", ListGeomProperties);
    return 1;
}

// The two globals must be set before the report is opened, since the listing reads them when it
// runs and has no other source for the pick.
int PickedGeomPropertyReport(int kind, int index)
{
    PickedPropertyKind = kind;
    PickedPropertyIndex = index;
    OpenListReport("Geometry Constant Property Info", ListPickedGeomProperty);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Material reports

int FormatIsotropicMaterial(int group) { return FormatConstants(group, IsotropicLines, IsotropicConstantCount); }

// The pair of FormatIsotropicMaterial: the rows and the count must come from the same kind, as the
// count also decides how many constants are read.
int FormatOrthotropicMaterial(int group)
{
    return FormatConstants(group, OrthotropicLines, OrthotropicConstantCount);
}

// Lists every material group in table order, without a filter like GroupListed. Each one gets its
// number, curve flags, name, assignment and constants. An empty or missing table gives one line
// and the result 0.
int ListMaterials()
{
    ListWindowReset();
    ListWindowAddLine("\t\t\tMaterial Properties");
    ListBlankLine();
    const int groups = MaterialGroups();
    if (groups < 1) {
        ListWindowAddLine("No Material Property");
        return 0;
    }
    for (int g = 0; g < groups; ++g) {
        const MaterialRecord& r = MaterialTable[g];
        ListLine("Material Group Number:\t%d", g + 1);
        // These lines tell only whether a curve exists, that is, whether it has at least two
        // pairs; the pairs themselves are listed by ListTemperatureCurves.
        ListWindowAddLine(r.ConductivityPairs >= 2 ? "\tThermal conductivity temp curve:\tYes"
                                                   : "\tThermal conductivity temp curve:\tNo");
        ListWindowAddLine(r.SpecificHeatPairs >= 2 ? "\tThermal specific heat temp curve:\tYes"
                                                   : "\tThermal specific heat temp curve:\tNo");
        ListLine("  Material Name:\t\t%s", MaterialName(r).c_str());
        const int entities = Bounded(r.EntityCount, 0, MaterialEntitySlots);
        // The format stays null for the whole part and for unknown assignment types, and that is
        // what skips the entity loop below.
        const char* format = nullptr;
        switch (r.AssignmentType) {
            case AssignWholePart: ListWindowAddLine("  Geometry type:\t\tWhole Part"); break;
            case AssignSurfaces: format = "Geometry type:\t\tSurface\t%lld"; break;
            case AssignVolumes: format = "Geometry type:\t\tVolume\t%lld"; break;
            case AssignCurves: format = "Geometry type:\t\tCurve\t%lld"; break;
            default: break;
        }
        if (format) {
            for (int k = 0; k < entities; ++k) {
                // The format is chosen at run time, so the compiler cannot check it against the
                // argument, and the warning is switched off for this one call. Each of the three
                // formats must therefore keep exactly one %lld. A text longer than the buffer is
                // cut by snprintf.
                char line[ListLineSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                std::snprintf(line, sizeof line, format, Number(r.Entities[k]));
#pragma GCC diagnostic pop
                ListWindowAddLine(line);
            }
        }
        ListBlankLine();
        // The constants are written whatever the assignment is, and the record's kind decides
        // which table labels them.
        ListMaterialConstants(g);
        ListBlankLine();
    }
    return 1;
}

int ListPickedMaterial()
{
    ListWindowReset();
    ListWindowAddLine("\t\t\tMaterial Properties");
    ListBlankLine();
    const int groups = MaterialGroups();
    if (groups < 1) {
        ListWindowAddLine("No Material Property");
        return 0;
    }
    const int kind = PickedMaterialKind;
    const long long number = Number(PickedMaterialIndex);
    // As in the property report, the owner is found once; -1 stands for the whole part, for an
    // unknown kind and for an index outside its table.
    const int owner = PickedMaterialGroup(kind, PickedMaterialIndex);
    bool selected = false;
    for (int g = 0; g < groups; ++g) {
        // The range test on the kind keeps an unknown kind from selecting anything, while kind 1
        // takes all groups. A volume whose material word is 0 selects g = 0, shown as group number
        // 1.
        if (!(kind == 1 || (kind >= 2 && kind <= 4 && g == owner))) continue;
        selected = true;
        const MaterialRecord& r = MaterialTable[g];
        ListLine("Material Group Number:\t\t%d", g + 1);
        ListLine("Material Name:\t\t%s", MaterialName(r).c_str());
        switch (kind) {
            case 1: ListWindowAddLine("Geometry type:\t\tWhole Part"); break;
            case 2: ListLine("Geometry type:\t\tSurface\t%lld", number); break;
            case 3: ListLine("Geometry type:\t\tVolume\t%lld", number); break;
            case 4: ListLine("Geometry type:\t\tCurve\t%lld", number); break;
            default: break;
        }
        ListBlankLine();
        ListMaterialConstants(g);
        ListBlankLine();
    }
    // Kind 1 needs no message, because with at least one group present it has always selected
    // something. The others come here when the entity's word is negative or past the last group.
    if (!selected) {
        if (kind == 4) ListLine("Materail Property on the Curve %lld has not been defined", number);
        if (kind == 2) ListLine("Materail Property on the Surface %lld has not been defined", number);
        if (kind == 3) ListLine("Materail Property on the Volume %lld has not been defined", number);
    }
    return 1;
}

// Needs no stored pick: ListMaterials reads the whole table by itself.
int MaterialPropertyReport()
{
    OpenListReport("Material Property Info", ListMaterials);
    return 1;
}

int PickedMaterialReport(int kind, int index)
{
    // Both values are stored before the report opens. Their order does not matter, but
    // ListPickedMaterial needs the two together, as the kind decides which table the index belongs
    // to.
    PickedMaterialIndex = index;
    PickedMaterialKind = kind;
    OpenListReport("Material Property Info", ListPickedMaterial);
    return 1;
}
