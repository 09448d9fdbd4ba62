// The mesh report (element groups, springs and gaps, lumped masses, elements added one by one)
// and the analysis status report (automatic modelling, totals, volume, mass and centre of
// gravity, which analyses have results with the set-up they were made with, active load cases).
#include <cmath>
#include <cstdio>

#include "analysis/ControlRecord.h"
#include "listings/Listings.h"
#include "listings/ReportSupport.h"
#include "mesh/MeshServices.h"
#include "properties/GeomProp.h"
#include "results/FieldResults.h"
#include "results/ResultStore.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

using namespace listings;

// Two list-window reports are filled here line by line from the global tables, the control record
// and the result store, none of which this code writes to itself. ListElements walks the element
// groups, then the geometry properties for lumped masses, then the elements carrying the added
// mark. ListAnalysisStatus prints the automatic settings, the totals and one block for each kind
// of analysis; a block first asks the result store whether results exist and prints "No" if they
// do not. The fill functions clear the window before writing, so they can run again.
// AutoStatusFill stays null until RegisterAutoModelling supplies the third fill function.
ListFillFn AutoStatusFill = nullptr;

namespace {

// Node and element counts of the entity that a group meshed (0 and 0 when it is not there).
struct MeshCounts {
    int32_t Nodes;
    int32_t Elements;
};

// Gives zero counts instead of failing when the group points at no existing curve, so the caller
// can treat a stale index and an unmeshed curve alike.
MeshCounts CurveCounts(int32_t curve)
{
    // The count is bounded by the table's capacity before the comparison, so a wrong count cannot
    // lead past the array. With 5 curves the indexes 0 to 4 pass and 5 gives {0, 0}.
    if (!CurveTable || curve < 0 || curve >= Bounded(CurveCount, 0, CurveCapacity)) return {0, 0};
    return {CurveTable[curve].NodeCount, CurveTable[curve].ElementCount};
}

MeshCounts SurfaceCounts(int32_t surface)
{
    // Same guard as for curves: table present, index not negative, index below the bounded count.
    if (!SurfaceTable || surface < 0 || surface >= Bounded(SurfaceCount, 0, SurfaceCapacity)) return {0, 0};
    return {SurfaceTable[surface].NodeCount, SurfaceTable[surface].ElementCount};
}

MeshCounts VolumeCounts(int32_t volume)
{
    if (!VolumeTable || volume < 0 || volume >= Bounded(VolumeCount, 0, VolumeCapacity)) return {0, 0};
    // Words 12 and 14 of the record: the node and element counts of the volume's mesh.
    const VolumeRecord& v = VolumeTable[volume];
    // Reserved48[0] is word 12, so Reserved48[2] is word 14; the word between them is not read
    // here.
    return {static_cast<int32_t>(v.Reserved48[0]), static_cast<int32_t>(v.Reserved48[2])};
}

// The coordinates of a node (0, 0, 0 for an index outside the node table).
NodeRecord NodeAt(int32_t node)
{
    // Returned by value, so a gap whose node index is out of range still gets its line, with zeros
    // for the coordinates.
    if (!NodeTable || node < 0 || node >= NodeCount) return {0.0f, 0.0f, 0.0f};
    return NodeTable[node];
}

// Headings of the elements added with AELEM, by type code; other codes have none.
struct AddedElementHeading {
    // Compared with the TypeCode of the element record; a new element type needs a row here to get
    // a heading.
    int32_t TypeCode;
    const char* Format;
};
// The text is used as a printf format, so a row must hold exactly one %lld and no other
// conversion.
const AddedElementHeading AddedElementHeadings[] = {
    {32, "Element %lld: Truss:"},         {33, "Element %lld: 2 node Beam:"},
    {34, "Element %lld: 3 node Beam:"},   {81, "Element %lld: 3 node Shell:"},
    {82, "Element %lld: 4 node Shell:"},  {97, "Element %lld: Tetra 4 Solid:"},
    {98, "Element %lld: Brick 8 Solid:"}, {99, "Element %lld: Tetra 10 Solid:"},
};

// Searches the table for the element's type code and prints the first match. A code without a row
// prints nothing here, and ListElements still adds the line with the group numbers. The caller
// must pass an index inside ElementTable, since it is not checked again.
void ListAddedElementHeading(int32_t element)
{
    for (const AddedElementHeading& h : AddedElementHeadings) {
        if (h.TypeCode != ElementTable[element].TypeCode) continue;
        char line[ListLineSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format comes from a table instead of a literal, hence the warning switched off
        // around this call. Number has to supply the long long that %lld reads.
        std::snprintf(line, sizeof line, h.Format, Number(element));
#pragma GCC diagnostic pop
        ListWindowAddLine(line);
        return;
    }
}

// Prints one element group according to its kind. The spring and gap numbers are counters owned by
// the caller, because they run across the whole table while this method sees a single record.
void ListGroupLines(const ElementGroupRecord& r, int* springs, int* gaps)
{
    const long long e = Number(r.EntityIndex);
    const int n = r.ElementType;
    // Kept in a named string for the whole call, because the lines below pass its c_str() to the
    // formatter.
    const std::string length = UnitName(UnitSlotLength);
    switch (r.ElementKind) {
        case 1:
            // A group whose curve carries no elements is left out, so groups remaining after a
            // mesh was deleted do not appear. The beam, plane and shell cases follow the same
            // rule.
            if (CurveCounts(r.EntityIndex).Elements != 0) ListLine("Truss:\tCurve\t%lld", e);
            break;
        case 2: {
            const MeshCounts c = CurveCounts(r.EntityIndex);
            if (c.Elements == 0) break;
            ListLine("Beam:\tCurve\t%lld,\tNode\t%d", e, n);
            ListLine("\tMesh Length:\t%g\t%s", D(r.MeshLength), length.c_str());
            ListLine("\tNodes:\t%d,\tElements:\t%d", c.Nodes, c.Elements);
            // Three nodes mean that the beam has a reference node besides its two ends, and its
            // position is stored in Point.
            if (n == 3)
                ListLine("\tReference Node:\tx=%g,\ty=%g,\tz=%g", D(r.Point[0]), D(r.Point[1]), D(r.Point[2]));
            break;
        }
        case 3: {
            const MeshCounts c = SurfaceCounts(r.EntityIndex);
            if (c.Elements == 0) break;
            ListLine("TWOD:\tSurface\t%lld,\tNodes\t%d", e, n);
            // SubKind picks the wording of the mesh length line: 0 plane stress, 1 plane strain, 2
            // axisymmetric. Another value drops that line, but the counts below are still printed.
            switch (r.SubKind) {
                case 0: ListLine("\t\tPlane Stress Mesh Length:\t%g\t%s", D(r.MeshLength), length.c_str()); break;
                case 1: ListLine("\t\tPlane Strain Mesh Length:\t%g\t%s", D(r.MeshLength), length.c_str()); break;
                case 2: ListLine("\t\tAxisymmetric Mesh Length:\t%g\t%s", D(r.MeshLength), length.c_str()); break;
                default: break;
            }
            ListLine("\tNodes:\t%d,\tElements:\t%d", c.Nodes, c.Elements);
            break;
        }
        case 4: {
            // No test for zero elements here, so a solid group is listed even when its counts are
            // 0.
            const MeshCounts c = VolumeCounts(r.EntityIndex);
            ListLine("Solid:\tVolume\t%lld,\tNode\t%d", e, n);
            ListLine("\tMesh Length:\t%g\t%s", D(r.MeshLength), length.c_str());
            ListLine("\tNodes:\t%d,\tElements:\t%d", c.Nodes, c.Elements);
            break;
        }
        case 5: {
            const MeshCounts c = SurfaceCounts(r.EntityIndex);
            if (c.Elements == 0) break;
            ListLine("Shell:\tSurface\t%lld,\tNodes\t%d", e, n);
            // The unit word comes straight from the table of current words, and the precision of
            // 40 limits how much of it is read.
            ListLine("\tMesh Length:\t%g\t%.40s", D(r.MeshLength), CurrentUnitWords[CurrentWordLength]);
            ListLine("\tNodes:\t%d,\tElements:\t%d", c.Nodes, c.Elements);
            break;
        }
        case 6:
            // Incremented before printing, so the first spring is number 1. The number is the
            // order in the group table, not an element index.
            ListLine("Spring Element\t %d", ++*springs);
            ListLine("\tSpring element Node1\t=\t%lld", Number(r.Node1));
            // A nonzero SubKind says that the second end is a node of the model; with 0 it is a
            // free point whose coordinates are held in Point. Gaps use the same convention.
            if (r.SubKind != 0) ListLine("\tSpring element Node2\t=\t%lld", Number(r.Node2));
            else ListLine("\tThe node 2 at\t=\t(%g, %g, %g)", D(r.Point[0]), D(r.Point[1]), D(r.Point[2]));
            ListLine("\tSpring Axial Stiffness\t=\t%g", D(r.Value1));
            ListLine("\tSpring Torsional Stiffness\t=\t%g", D(r.Value2));
            break;
        case 7: {
            // Gaps have their own counter, so a spring between two gaps does not disturb their
            // numbering.
            ListLine("Gap Element\t %d", ++*gaps);
            const NodeRecord a = NodeAt(r.Node1);
            ListLine("\tGap direction from Node 1:\t%lld (%g, %g, %g)", Number(r.Node1), D(a.X), D(a.Y), D(a.Z));
            if (r.SubKind != 0) {
                const NodeRecord b = NodeAt(r.Node2);
                ListLine("\tThe Node2\t=\t%lld (%g, %g, %g)", Number(r.Node2), D(b.X), D(b.Y), D(b.Z));
            } else {
                ListLine("\tTo the Node 2 at:\t(%g, %g, %g)", D(r.Point[0]), D(r.Point[1]), D(r.Point[2]));
            }
            // Value1 and Value2 change meaning with the kind: here contact distance and friction
            // coefficient, for a spring the axial and torsional stiffness.
            ListLine("\tThe distance from the Node 1 to contact surface =\t%g", D(r.Value1));
            ListLine("\tStatic friction coefficient=\t%g", D(r.Value2));
            break;
        }
        // A kind outside 1 to 7 adds no line and leaves the counters alone.
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Analysis status

void ListMeshLength(double length) { ListLine("\tMesh length\t%f", length); }

// Prints the line for a plane element by its node count; counts other than 3, 4, 6 and 8 print
// nothing. The flag changes the text of the 4 node line alone.
void ListNodeLine(int nodes, bool axisymmetric)
{
    switch (nodes) {
        case 3: ListWindowAddLine("\tElement 3 Node"); break;
        case 4: ListWindowAddLine(axisymmetric ? "\tElement 4 Node 4" : "\tElement 4 Node"); break;
        case 6: ListWindowAddLine("\tElement 6 Node"); break;
        case 8: ListWindowAddLine("\tElement 8 Node"); break;
        default: break;
    }
}

// Turns a section kind into its line, or null when there is none to show. The kind is the array
// index: 0 to 8 are the general sections, 9 is the truss, 10 is an unused gap and 11 to 20 are the
// AISC families. The order must therefore agree with the numbers that ChoiceOf in the automatic
// dialogs hands out.
const char* BeamSectionLine(int section)
{
    static const char* const Lines[21] = {
        "\tAutomatic:\t Beam Section data input",    "\tAutomatic:\tRectangle Beam Section",
        "\tAutomatic:\tCircle Beam Section",         "\tAutomatic:\tBox Beam Section",
        "\tAutomatic:\t Pipe Beam Section",          "\tAutomatic:\tI Shape Beam Section",
        "\tAutomatic:\t T Shape Beam Section",       "\tAutomatic:\t C Shape Beam Section",
        "\tAutomatic:\t L Shape Beam Section",       "\tAutomatic:\t Truss",
        nullptr,                                     "\tAutomatic AISC Beam: ANGLE",
        "\tAutomatic AISC Beam: CBEAM",              "\tAutomatic AISC Beam: HPBEAM",
        "\tAutomatic AISC Beam: MBEAM",              "\tAutomatic AISC Beam: MCBEAM",
        "\tAutomatic AISC Beam: PIPEBEAM",           "\tAutomatic AISC Beam:  RANGLE BEAM",
        "\tAutomatic AISC Beam: SBEAM",              "\tAutomatic AISC Beam: STUBE BEAM",
        "\tAutomatic AISC Beam: WBEAM",
    };
    return section >= 0 && section <= 20 ? Lines[section] : nullptr;
}

// Describes the current automatic settings by mode number: 1 solid, 2 shell, 3 to 5 the plane
// kinds, 6 beam, 7 truss. The mode and the other settings are globals that the AUTO commands
// write, so the text shows their state at the moment of filling.
void ListAutomaticModelling()
{
    const int nodes = AutoElementNode;
    const double length = AutoMeshLength;
    switch (AutoMeshMode) {
        case 0: ListWindowAddLine("No Automatic"); break;
        case 1:
            ListWindowAddLine("Automatic Solid:");
            ListWindowAddLine(nodes == 4 ? "\tElement\tTetra4" : "\tElement\tBrick8");
            ListMeshLength(length);
            break;
        case 2:
            ListWindowAddLine("Automatic Shell:");
            ListWindowAddLine(nodes == 4 ? "\tElement\tShell4" : "\tElement\tShell3");
            ListMeshLength(length);
            break;
        case 3:
        case 4:
        case 5: {
            static const char* const Headings[3] = {"Automatic Plane Stress:", "Automatic Plane Strain:",
                                                    "Automatic Axisymmetric:"};
            // Modes 3, 4 and 5 map to headings 0, 1 and 2; mode 4, for instance, gives "Automatic
            // Plane Strain:".
            ListWindowAddLine(Headings[AutoMeshMode - 3]);
            ListNodeLine(nodes, AutoMeshMode == 5);
            ListMeshLength(length);
            break;
        }
        case 6: {
            const int section = AutoSectionKind;
            const char* line = BeamSectionLine(section);
            // Without a section line the mesh length is skipped too, since it would stand under no
            // heading.
            if (!line) break;
            ListWindowAddLine(line);
            // Section 9 is the truss line, which carries no mesh length.
            if (section != 9) ListMeshLength(length);
            break;
        }
        case 7: ListWindowAddLine("Automatic Truss:"); break;
        default: break;
    }
}

// Asks for the nodal stress file first and prints settings from the control record when it is
// there. The count that comes back with the answer is the number of load cases.
void ListStaticBlock()
{
    int presence = 0, count = 0;
    ResultFileExists(&presence, &count, ResultFileNodalStress);
    // The answer is compared with exactly 1. ListNonlinearBlock makes the same call for another
    // file and waits for 14, so the two tests cannot be exchanged.
    if (presence != 1) {
        ListWindowAddLine("\t Static\t\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tStatic\t\tYes\t");
    ListLine("\t\tNumber of load cases:\t %d", count);
    ListWindowAddLine(c.StressFlag == 0 ? "\t\tStress Calculation:\t\tNo" : "\t\tStress Calculation\t\tYes");
    // Adds the shared option lines at this point, so they stand between the stress line and the
    // soft spring lines.
    FormatAnalysisOptions();
    if (c.SoftSpring == 0) {
        ListWindowAddLine("\t\tSoft Spring:\t\tNo");
    } else {
        ListWindowAddLine("\t\tSoft Spring:\t\tYes");
        ListLine("\t\tSoft Spring Pparameter:\t%g", D(c.SoftSpringValue));
    }
}

// The mode count from the result store serves as the existence test; the number printed is the
// eigenvalue count of the control record.
void ListFrequencyBlock()
{
    int found = 0, count = 0;
    ReadModeCount(&found, &count);
    if (found != 1) {
        ListWindowAddLine("\tFrequency\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tFrequency\tYes");
    ListLine("\t\tNumber of eigenvalues:\t %d", c.Eigenvalues);
    ListLine("\t\tThe max number of iterations:\t %d", c.EigenIterations);
    ListLine("\t\tTolerance of convergence\t %g", D(c.EigenTolerance));
    // The shift value has a meaning only while its flag is 1, so the line is left out otherwise.
    if (c.ShiftFlag == 1) ListLine("\t\tFrequency shift value  %g", D(c.ShiftValue));
    // The flag works in reverse: 0 means that the mode shapes are printed, and other values add no
    // line.
    if (c.ModePrint == 0) ListWindowAddLine("\t\tPrint mode shape in output file");
    FormatAnalysisOptions();
}

// The iteration limit, the tolerance and the mode print flag are the same control record fields
// that the frequency block shows, so a change to one of them appears in both blocks.
void ListBucklingBlock()
{
    int found = 0;
    HasBucklingResult(&found);
    if (found != 1) {
        ListWindowAddLine("\tBuckling\t\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tBuckling\t\tYes");
    ListLine("\t\tThe max number of iterations:\t %d", c.EigenIterations);
    ListLine("\t\tTolerance of convergence\t %g", D(c.EigenTolerance));
    if (c.ModePrint == 0) ListWindowAddLine("\t\tPrint mode shape in output file");
    FormatAnalysisOptions();
}

// The step count found in the results is used as a test only; times, steps and damping come from
// the control record.
void ListDynamicBlock()
{
    int found = 0, count = 0;
    ReadDynamicStepCount(&found, &count);
    if (found != 1) {
        ListWindowAddLine("\tDynamic\t\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tDynamic\t\tYes");
    ListLine("\t\tStarting time:\t\t %g", D(c.DynamicStartTime));
    ListLine("\t\tEnding time:\t\t %g", D(c.DynamicEndTime));
    ListLine("\t\tNumber of time steps:\t %d", c.DynamicSteps);
    ListLine("\t\tRayleigh damping Alpha:\t %g", D(c.DampingAlpha));
    ListLine("\t\tRayleigh damping Beta:\t %g", D(c.DampingBeta));
    ListLine("\t\tStress Calculation at Time Step:\t%d", c.StressStep);
    FormatAnalysisOptions();
}

// Unlike the static, frequency, buckling, dynamic and spectrum blocks, this one ends without the
// shared option lines.
void ListThermalBlock()
{
    int found = 0, count = 0;
    ReadThermalStepCount(&found, &count);
    if (found != 1) {
        ListWindowAddLine("\tThermal\t\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tThermal\t\tYes");
    ListLine("\t\tNumber of time steps:\t %d", c.HeatTimeSteps);
    ListLine("\t\tTime increment:\t\t %g", D(c.HeatTimeIncrement));
    // Word 207: the thermal iteration flag.
    if (ControlWord(207) >= 1) {
        ListLine("\t\tThe Iteration Times:\t\t%d", c.HeatIterations);
        ListLine("\t\tThe Converge Tolerance:\t%f", D(c.HeatTolerance));
    }
    ListWindowAddLine(c.VoltageCombine == 1 ? "\t\tCombined with Electric:\tYes" : "\t\tCombined with Electric:\tNo");
}

void ListSpectrumBlock()
{
    int has = 0;
    HasSpectrumResult(&has);
    if (has != 1) {
        ListWindowAddLine("\tSpectrum\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tSpectrum\t\tYes");
    ListLine("\t\tNumber of modes of response spectrum:\t %d", c.SpectrumModes);
    // A motion type outside 0 to 2 drops this line and leaves the rest of the block intact.
    switch (c.BaseMotionType) {
        case 0: ListWindowAddLine("\t\tBase Motion Type:\t Acceleration"); break;
        case 1: ListWindowAddLine("\t\tBase Motion Type:\t Velocity"); break;
        case 2: ListWindowAddLine("\t\tBase Motion Type:\t Displacement"); break;
        default: break;
    }
    ListLine("\t\tStructural Damping factor:\t %g", D(c.ModalDamping));
    ListLine("\t\tBase Motion X:\t %g", D(c.BaseFactorX));
    ListLine("\t\tBase Motion Y:\t %g", D(c.BaseFactorY));
    ListLine("\t\tBase Motion Z:\t %g", D(c.BaseFactorZ));
    FormatAnalysisOptions();
}

void ListNonlinearBlock()
{
    int presence = 0, count = 0;
    ResultFileExists(&presence, &count, ResultFileNonlinearStress);
    // For the nonlinear stress file the answer that means "present" is 14, not 1.
    if (presence != 14) {
        ListWindowAddLine("\tNonlinear Static\tNo");
        return;
    }
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine("\tNonlinear Static\tYes");
    ListWindowAddLine(c.MaterialNonlinear == 1 ? "\t\tMaterial Nonlinear\t\tYes" : "\t\tMaterial Nonlinear\t\tNo");
    ListWindowAddLine(c.GeometricNonlinear == 1 ? "\t\tGeometry Nonlinear\t\tYes" : "\t\tGeometry Nonlinear\t\tNo");
    ListLine("\t\tNumber of Time steps=\t%d", c.LoadSteps);
    ListLine("\t\tNumber of Refinements=\t%d", c.Refinements);
    ListLine("\t\tNumber of Iterations=\t%d", c.NonlinearIterations);
    ListLine("\t\tTolerance of Convergency=\t%g", D(c.NonlinearTolerance));
}

// Has no settings to show, so the step count found in the results goes on the "Yes" line itself.
// The electric block has the same form.
void ListSeepageBlock()
{
    int found = 0, count = 0;
    ReadSeepageStepCount(&found, &count);
    if (found == 1) ListLine("\tSeepage\t\tYes\t%d", count);
    else ListWindowAddLine("\tSeepage\t\tNo");
}

void ListElectricBlock()
{
    int found = 0, count = 0;
    ReadElectricStepCount(&found, &count);
    if (found == 1) ListLine("\tElectric\t\tYes\t%d", count);
    else ListWindowAddLine("\tElectric\t\tNo");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Mesh report

int ListElements()
{
    // Clears the window first, as the lines below are only ever appended.
    ListWindowReset();
    ListWindowAddLine("          Element Information");
    ListBlankLine();
    ListLine("Total nodes=\t%d", NodeCount);
    ListLine("Total elements=\t%d", ElementCount);
    ListBlankLine();
    // A missing table gives 0 groups, so the loop is skipped and the table is not touched.
    const int groups = ElementGroupTable ? Bounded(ElementGroupCount, 0, ElementGroupCapacity) : 0;
    // Local counters, so the numbering of springs and gaps starts again at 1 whenever the report
    // is refilled.
    int springs = 0, gaps = 0;
    for (int g = 0; g < groups; ++g) ListGroupLines(ElementGroupTable[g], &springs, &gaps);
    const int props = GeomPropTable ? Bounded(GeomPropCount, 0, GeomPropCapacity) : 0;
    for (int g = 0; g < props; ++g) {
        const GeomPropRecord& m = GeomPropTable[g];
        // Lumped masses are kept as geometry properties, not as element groups, which is why this
        // second table is searched and its other kinds are passed over.
        if (m.ElementKind != GeomPropLumpedMass) continue;
        ListBlankLine();
        ListLine("Mass element:\tnode\t%lld", Number(m.MassNode));
        // Values 3 to 5 hold the translational masses and 6 to 8 the rotational ones, in the order
        // X, Y, Z.
        ListLine("\tX Translational Mass\t%g", D(m.Values[3]));
        ListLine("\tY Translational Mass\t%g", D(m.Values[4]));
        ListLine("\tZ Translational Mass\t%g", D(m.Values[5]));
        ListLine("\tX Rotational Mass\t%g", D(m.Values[6]));
        ListLine("\tY Rotational Mass\t%g", D(m.Values[7]));
        ListLine("\tZ Rotational Mass\t%g", D(m.Values[8]));
    }
    ListBlankLine();
    // Clamps the count to 0..MaxElements before the table is walked: -1 gives 0, and MaxElements +
    // 1 gives MaxElements. The total printed above is the unclamped count.
    const int32_t elements = ElementTable ? (ElementCount < 0 ? 0 : (ElementCount > MaxElements ? MaxElements : ElementCount)) : 0;
    for (int32_t e = 0; e < elements; ++e) {
        const ElementRecord& r = ElementTable[e];
        // EditMark 2 singles out the elements added one by one; the others are covered by their
        // group lines above.
        if (r.EditMark != 2) continue;
        ListAddedElementHeading(e);
        // The records store group indexes from 0, the user sees numbers from 1: index 0 is listed
        // as group 1.
        ListLine("\t Material group number: %d; Geometry group number: %d", r.MaterialGroup + 1, r.PropertyGroup + 1);
    }
    return 1;
}

int ElementInfoReport()
{
    OpenListReport("Element Info", ListElements);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Analysis status report

int FormatAnalysisOptions()
{
    // Lines common to five analysis blocks. It appends at the current end of the window, so the
    // caller decides where they appear.
    const ControlRecordData& c = ControlRecord;
    ListWindowAddLine(c.StiffeningFlag == 1 ? "\t\tThe Stiffening Effects:\tYes" : "\t\tThe stiffening Effects:\tNo");
    ListWindowAddLine(c.PDeltaFlag == 1 ? "\t\tThe P_Delta Efects:\tYes" : "\t\tThe P_Delta Efects:\tNo");
    // From 1 upwards the coupling is on and the line shows the heat step that is combined, instead
    // of a plain "Yes".
    if (c.HeatCoupling >= 1) ListLine("\t\tThermal Combination:\t%d", c.HeatStep);
    else ListWindowAddLine("\t\tThermal Combination:\tNo");
    ListWindowAddLine(c.PrintFlag == 0 ? "\t\tPrinting Detail in Output file:\tNo"
                                       : "\t\tPrinting Detail in Output file:\tYes");
    return 1;
}

// Order matters, since lines can only be appended: automatic settings, totals, volume and mass,
// the analysis blocks, then the load cases. Failing to get the volumes ends the report early with
// 0, after the totals have already been written.
int ListAnalysisStatus()
{
    static const char* const Separator = "         ";
    ListWindowReset();
    ListWindowAddLine("  Analysis Status");
    ListWindowAddLine(Separator);
    ListAutomaticModelling();
    ListLine(" Total Nodes\t= %d", NodeCount);
    ListLine(" Total Elements\t= %d", ElementCount);
    double volume = 0.0, mass = 0.0, centre[3] = {0.0, 0.0, 0.0};
    if (!ReadElementVolumes(&volume, &mass, centre)) return 0;
    const std::string length = UnitName(UnitSlotLength);
    // Points into the string above, which must stay alive and unchanged until the last line that
    // prints a length unit.
    const char* l = length.c_str();
    ListLine(" Total Volume\t= %g (%s^3)", volume, l);
    // A mass of exactly 0 is taken to mean that no density was given, so a text replaces the
    // number.
    if (mass == 0.0) ListWindowAddLine(" Total Mass\t= Unkwon (! No Density)");
    else ListLine(" Total Mass\t= %g (%s)", mass, UnitName(UnitSlotMass).c_str());
    ListWindowAddLine(" The Gravity Center (CG)");
    ListLine(" \t\tCGx = %f (%s)", centre[0], l);
    ListLine(" \t\tCGy = %f (%s)", centre[1], l);
    ListLine(" \t\tCGz = %f (%s)", centre[2], l);
    ListWindowAddLine(Separator);
    ListWindowAddLine("\t\tAnalysis Status ");
    ListStaticBlock();
    ListFrequencyBlock();
    ListBucklingBlock();
    ListDynamicBlock();
    ListThermalBlock();
    ListSpectrumBlock();
    ListNonlinearBlock();
    ListSeepageBlock();
    ListElectricBlock();
    ListWindowAddLine(Separator);
    ListWindowAddLine("\t\tActive Load Case:");
    // Counts from 1 because c is the number shown to the user, while the result store is asked
    // with the index c - 1. Case 1 is looked up as index 0, and cases without results are skipped.
    for (int c = 1; c <= CaseIndexSlots; ++c) {
        int has = 0;
        HasLoadCaseResult(2, c - 1, &has);
        if (has) ListLine("\tLoad case number\t %d ", c);
    }
    return 1;
}

int AnalysisStatusReport()
{
    OpenListReport("Analysis Status Info", ListAnalysisStatus);
    return 1;
}

// The fill function belongs to the automatic modelling code and reaches this one through the
// pointer. While the pointer is null, a message takes the place of the window, and the return
// value is 1 in either case.
int AutoStatusReport()
{
    if (!AutoStatusFill) {
        ShowMessage(249);
        return 1;
    }
    OpenListReport("Analysis Status Info", AutoStatusFill);
    return 1;
}
