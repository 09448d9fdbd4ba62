// The mesh report and the analysis status report, compared whole; the status report reads
// result files written in the engine's layouts into the test's project folder.
#include <cstring>

#include "../results/result_fixture.h"
#include "analysis/ControlRecord.h"
#include "listing_fixture.h"
#include "properties/GeomProp.h"
#include "results/results.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/ProjectFiles.h"

namespace listingtest {
namespace {

using Text = std::vector<std::string>;

// The spacer line of the status report, nine blanks and not an empty string. It is compared
// exactly, so a report that wrote another width would fail.
const std::string Nine = "         ";

// Fixture for both reports. The tables, the control record and the project name are globals, so
// SetUp puts them into a known state and TearDown clears what the next test could see. The helpers
// append records straight to the tables and write the result files beside the project name.
class StatusReportTest : public ListingTest {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so the counts assigned below win over what it leaves.
        // NodeCount is not assigned here: tests that build no mesh of their own expect the report
        // to show 20 nodes.
        ListingTest::SetUp();
        ElementGroupCount = 0;
        ElementCount = 0;
        GeomPropCount = 0;
        // These counts bound the zero-based entity indexes that the groups use: curves 0 to 3,
        // surfaces 0 to 2 and volume 0.
        CurveCount = 4;
        SurfaceCount = 3;
        VolumeCount = 1;
        MaterialCount = 0;
        // The mesh counts decide whether a group on the curve or surface is listed, so a leftover
        // value would add lines to the report.
        for (int c = 0; c < CurveCount; ++c) CurveTable[c].NodeCount = CurveTable[c].ElementCount = 0;
        for (int s = 0; s < SurfaceCount; ++s) SurfaceTable[s].NodeCount = SurfaceTable[s].ElementCount = 0;
        ResetControlRecord();
        ResetResultStore();
        ResetResultStandins();
        AutoMeshMode = 0;
        ProjectState.DxfMeshModel = 0;
        AutoElementNode = 4;
        AutoMeshLength = 1.0f;
        AutoSectionKind = 0;
        // The project name is a path stem without extension. Result() builds its file names on the
        // same "Model", so the files a test writes are the ones the report finds.
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Model", folder.c_str());
        UnitLabels();
    }
    void TearDown() override
    {
        ResetResultStore();
        ResetControlRecord();
        AutoMeshMode = 0;
        ElementGroupCount = 0;
        ProjectName[0] = '\0';
        // The system goes back to 0 before the labels are rebuilt. In the other order the empty
        // unit words of system 5 would stay for the next test.
        UnitSystem = 0;
        UnitLabels();
        ListingTest::TearDown();
    }
    // Takes the extension without its dot: "EIN" gives Model.EIN in the test's folder.
    std::string Result(const char* extension) const { return Path((std::string("Model.") + extension).c_str()); }

    // Appends a group record and returns a reference to it, so that the caller can fill in the
    // fields of its kind. Callers keep the reference while adding more groups, which needs a table
    // whose records do not move. The entity is a zero-based index, while the report prints it one
    // higher.
    static ElementGroupRecord& Group(int kind, int nodes, int entity)
    {
        ElementGroupRecord& r = ElementGroupTable[ElementGroupCount];
        r = ElementGroupRecord{};
        // The old count becomes the record's own index and the increment makes the record part of
        // the table: the first group gets index 0 and leaves a count of 1.
        r.OwnIndex = ElementGroupCount++;
        r.ElementKind = static_cast<uint8_t>(kind);
        r.ElementType = static_cast<uint8_t>(nodes);
        r.EntityIndex = entity;
        return r;
    }
    // Appends an element in use, with type code 32, which the mesh report heads as "Truss". Nodes
    // and material are zero-based, so material 1 is printed as group number 2. The node count
    // comes from the length of the list, which has to fit the record's node array.
    static ElementRecord& Element(std::initializer_list<int32_t> nodes, int material)
    {
        ElementRecord& e = ElementTable[ElementCount++];
        e = ElementRecord{};
        e.InUse = 1;
        e.TypeCode = 32;
        int k = 0;
        for (int32_t n : nodes) e.Nodes[k++] = n;
        e.NodeCount = static_cast<uint8_t>(k);
        e.MaterialGroup = static_cast<uint8_t>(material);
        return e;
    }

    // Two bars of volume 2 of a material of density 3, centred at x = 0 and x = 4, y = 1, and
    // their ".EIN" records.
    void TwoBars()
    {
        // Bar 1 runs from (-1, 0) to (1, 2) and bar 2 from (3, 0) to (5, 2). The midpoints are (0,
        // 1) and (4, 1), which gives the centre that the status report has to find.
        NodeCount = 4;
        NodeTable[0] = {-1.0f, 0.0f, 0.0f};
        NodeTable[1] = {1.0f, 2.0f, 0.0f};
        NodeTable[2] = {3.0f, 0.0f, 0.0f};
        NodeTable[3] = {5.0f, 2.0f, 0.0f};
        MaterialRecord& m = MaterialTable[MaterialCount++];
        std::memset(&m, 0, sizeof m);
        m.MaterialKind = MaterialIsotropic;
        // Constant 3 is the density: the report turns to its "No Density" text when a test sets it
        // to 0.
        m.Constants[3] = 3.0f;
        Element({0, 1}, 0);
        Element({2, 3}, 0);
        rt::BlockImage ein;
        for (int i = 0; i < 2; ++i) {
            // The volume is taken from this record and not from the geometry: each bar is about
            // 2.83 long, yet counts with volume 2. Element numbers in the file start at 1, while
            // the record for number 1 lies at offset 0.
            ElementInfoRecord r = {};
            r.Element = i + 1;
            r.Family = 1;
            r.Volume = 2.0;
            ein.Put(static_cast<int64_t>(sizeof r) * i, &r, sizeof r);
        }
        ein.Save(Result("EIN"));
    }
    // A result file of only its ten-word header (the availability tests read no further).
    void Header(const char* extension, std::initializer_list<int32_t> words) const
    {
        rt::BlockImage img;
        // Zero-filled, so the words a caller leaves out are written as 0. The list may hold at
        // most ten values, since the loop below does not check.
        int32_t w[10] = {};
        int k = 0;
        for (int32_t v : words) w[k++] = v;
        // The words go in at position 1, unlike the ".EIN" records, which start at 0.
        img.Put(1, w, sizeof w);
        img.Save(Result(extension));
    }
};

// ---------------------------------------------------------------------------------------------
// Mesh report

TEST_F(StatusReportTest, ElementReportOfEveryGroupKind)
{
    NodeCount = 0;
    int result = -1;
    // Without groups or masses, the blank line after the totals and the one that comes before the
    // masses stand together at the end.
    EXPECT_EQ(Run(ListElements, &result), (Text{"          Element Information", Blank, "Total nodes=\t0",
                                                "Total elements=\t0", Blank, Blank}));
    EXPECT_EQ(result, 1);

    // Indexes 0 to 5 are valid nodes. Only 2 and 5 get coordinates here, because they are the two
    // ends of the first gap element, whose line prints them.
    NodeCount = 6;
    NodeTable[2] = {1.0f, 2.0f, 3.0f};
    NodeTable[5] = {4.0f, 5.5f, 6.0f};
    CurveTable[0].NodeCount = 5;
    CurveTable[0].ElementCount = 2;
    CurveTable[1].NodeCount = 3;
    CurveTable[1].ElementCount = 1;
    SurfaceTable[1].NodeCount = 9;
    SurfaceTable[1].ElementCount = 4;
    VolumeTable[0].Reserved48[0] = 27;   // words 12 and 14
    VolumeTable[0].Reserved48[2] = 8;
    // Kind 2 with three nodes: the point is printed as the reference node. Entity 0 appears as
    // curve 1, and the curve's own counts supply the line with 5 nodes and 2 elements.
    ElementGroupRecord& beam = Group(2, 3, 0);
    beam.MeshLength = 0.5f;
    beam.Point[0] = 1.0f;
    beam.Point[1] = 2.0f;
    beam.Point[2] = 3.0f;
    Group(1, 2, 1);
    Group(1, 2, 2);                       // its curve has no elements: not listed
    ElementGroupRecord& plane = Group(3, 4, 1);
    // The sub-kind picks the wording of the mesh-length line, here "Axisymmetric".
    plane.SubKind = 2;
    plane.MeshLength = 0.25f;
    ElementGroupRecord& odd = Group(3, 4, 1);
    odd.SubKind = 7;                      // no mesh-length line
    Group(5, 4, 2);                       // no elements on surface 3: not listed
    Group(4, 8, 0).MeshLength = 2.0f;
    // Springs and gaps are numbered separately, each from 1 in table order. The groups below
    // alternate, spring, gap, spring, gap, so one shared counter would print 1 to 4 instead of 1,
    // 1, 2, 2.
    ElementGroupRecord& s1 = Group(6, 0, 0);
    s1.Node1 = 0;
    s1.Node2 = 3;
    // Sub-kind 1 means that the second end is a node, so index 3 is printed as node 4. With
    // sub-kind 0 the second end is the free point in Point.
    s1.SubKind = 1;
    s1.Value1 = 100.0f;
    s1.Value2 = 5.0f;
    ElementGroupRecord& gap = Group(7, 0, 0);
    gap.Node1 = 2;
    gap.Node2 = 5;
    gap.SubKind = 1;
    gap.Value1 = 0.1f;
    gap.Value2 = 0.3f;
    ElementGroupRecord& s2 = Group(6, 0, 0);
    s2.Node1 = 4;
    s2.SubKind = 0;
    s2.Point[0] = 7.0f;
    s2.Point[1] = 8.0f;
    s2.Point[2] = 9.0f;
    // The sub-kind stays 0 from the cleared record, so the second end is the point (1.5, 0, 0).
    // The two values stay 0 as well and are still listed.
    ElementGroupRecord& g2 = Group(7, 0, 0);
    g2.Node1 = 99;                        // outside the node table: coordinates 0
    g2.Point[0] = 1.5f;
    Group(9, 0, 0);                       // unknown kind: nothing
    GeomPropRecord& mass = GeomPropTable[GeomPropCount++];
    std::memset(&mass, 0, sizeof mass);
    mass.ElementKind = GeomPropLumpedMass;
    mass.ValueCount = 6;
    mass.MassNode = 3;
    // Values 3 to 8 hold the six masses, translations first and then rotations. The numbers 1 to 6
    // make a swapped direction show up in the comparison.
    for (int k = 0; k < 6; ++k) mass.Values[3 + k] = static_cast<float>(k + 1);
    Element({0, 1}, 1).EditMark = 2;      // truss added by AELEM
    ElementRecord& plate = Element({0, 1, 2}, 2);
    plate.TypeCode = 61;                  // no heading, its group line all the same
    plate.EditMark = 2;
    plate.PropertyGroup = 4;
    Element({0, 1}, 0);                   // meshed: nothing
    // Mark 1 keeps this element out of the list of single elements, but not out of the total: the
    // report counts 4 elements, which is the whole table.
    ElementRecord& removed = Element({0, 1}, 0);
    removed.EditMark = 1;
    // The expected order is groups in table order, then masses, then the elements with edit mark
    // 2. The plate has no heading of its own, so its group line follows directly on the truss's.
    EXPECT_EQ(Run(ListElements),
              (Text{"          Element Information", Blank, "Total nodes=\t6", "Total elements=\t4", Blank,
                    "Beam:\tCurve\t1,\tNode\t3", "\tMesh Length:\t0.5\tinch", "\tNodes:\t5,\tElements:\t2",
                    "\tReference Node:\tx=1,\ty=2,\tz=3",
                    "Truss:\tCurve\t2",
                    "TWOD:\tSurface\t2,\tNodes\t4", "\t\tAxisymmetric Mesh Length:\t0.25\tinch",
                    "\tNodes:\t9,\tElements:\t4",
                    "TWOD:\tSurface\t2,\tNodes\t4", "\tNodes:\t9,\tElements:\t4",
                    "Solid:\tVolume\t1,\tNode\t8", "\tMesh Length:\t2\tinch", "\tNodes:\t27,\tElements:\t8",
                    "Spring Element\t 1", "\tSpring element Node1\t=\t1", "\tSpring element Node2\t=\t4",
                    "\tSpring Axial Stiffness\t=\t100", "\tSpring Torsional Stiffness\t=\t5",
                    "Gap Element\t 1", "\tGap direction from Node 1:\t3 (1, 2, 3)", "\tThe Node2\t=\t6 (4, 5.5, 6)",
                    "\tThe distance from the Node 1 to contact surface =\t0.1", "\tStatic friction coefficient=\t0.3",
                    "Spring Element\t 2", "\tSpring element Node1\t=\t5", "\tThe node 2 at\t=\t(7, 8, 9)",
                    "\tSpring Axial Stiffness\t=\t0", "\tSpring Torsional Stiffness\t=\t0",
                    "Gap Element\t 2", "\tGap direction from Node 1:\t100 (0, 0, 0)", "\tTo the Node 2 at:\t(1.5, 0, 0)",
                    "\tThe distance from the Node 1 to contact surface =\t0", "\tStatic friction coefficient=\t0",
                    Blank, "Mass element:\tnode\t4", "\tX Translational Mass\t1", "\tY Translational Mass\t2",
                    "\tZ Translational Mass\t3", "\tX Rotational Mass\t4", "\tY Rotational Mass\t5",
                    "\tZ Rotational Mass\t6", Blank,
                    "Element 1: Truss:", "\t Material group number: 2; Geometry group number: 1",
                    "\t Material group number: 3; Geometry group number: 5"}));

    // A two-node beam has no reference node line; the user-defined system empties the length
    // words of the beam, plane and solid lines.
    beam.ElementType = 2;
    UnitSystem = 5;
    UnitLabels();
    // Five heading lines come first, so the beam starts at index 5. Without its reference line it
    // takes three lines, which puts the truss at 8, the plane at 9 to 11, the second plane at 12
    // and 13, and the solid at 14.
    const Text t = Run(ListElements);
    EXPECT_EQ(t[5], "Beam:\tCurve\t1,\tNode\t2");
    EXPECT_EQ(t[6], "\tMesh Length:\t0.5\t");
    EXPECT_EQ(t[8], "Truss:\tCurve\t2");
    EXPECT_EQ(t[10], "\t\tAxisymmetric Mesh Length:\t0.25\t");
    EXPECT_EQ(t[15], "\tMesh Length:\t2\t");
}

// ---------------------------------------------------------------------------------------------
// Analysis status

TEST_F(StatusReportTest, WithoutElementFileTheReportStopsAfterTheTotals)
{
    // No result file has been written, so the report ends after the element total and returns 0.
    // With the element file the other tests get 1.
    int result = -1;
    EXPECT_EQ(Run(ListAnalysisStatus, &result),
              (Text{"  Analysis Status", Nine, "No Automatic", " Total Nodes\t= 20", " Total Elements\t= 0"}));
    EXPECT_EQ(result, 0);
}

TEST_F(StatusReportTest, StaticRunWithTwoLoadCases)
{
    TwoBars();
    Header("NDR", {4, 1, 2, 51});
    // The case numbers 1 and 2 stored in this file are the ones listed under "Active Load Case".
    rt::CaseFileImage(4, {{1, 0.0, rt::NodeValues(4, 1.0)}, {2, 0.0, rt::NodeValues(4, 2.0)}}).Save(Result("DIS"));
    ControlRecord.StressFlag = 1;
    ControlRecord.HeatStep = 4;   // without the coupling flag the step is not shown
    int result = -1;
    // Volume is 2 + 2 = 4 and mass 4 * 3 = 12. The centre is weighted by volume: x = (0 * 2 + 4 *
    // 2) / 4 = 2, and y = 1 for both bars.
    EXPECT_EQ(Run(ListAnalysisStatus, &result),
              (Text{"  Analysis Status", Nine, "No Automatic", " Total Nodes\t= 4", " Total Elements\t= 2",
                    " Total Volume\t= 4 (inch^3)", " Total Mass\t= 12 (lb*s*s/in)", " The Gravity Center (CG)",
                    " \t\tCGx = 2.000000 (inch)", " \t\tCGy = 1.000000 (inch)", " \t\tCGz = 0.000000 (inch)", Nine,
                    "\t\tAnalysis Status ", "\tStatic\t\tYes\t", "\t\tNumber of load cases:\t 2",
                    "\t\tStress Calculation\t\tYes", "\t\tThe stiffening Effects:\tNo", "\t\tThe P_Delta Efects:\tNo",
                    "\t\tThermal Combination:\tNo", "\t\tPrinting Detail in Output file:\tNo", "\t\tSoft Spring:\t\tNo",
                    "\tFrequency\tNo", "\tBuckling\t\tNo", "\tDynamic\t\tNo", "\tThermal\t\tNo", "\tSpectrum\tNo",
                    "\tNonlinear Static\tNo", "\tSeepage\t\tNo", "\tElectric\t\tNo", Nine, "\t\tActive Load Case:",
                    "\tLoad case number\t 1 ", "\tLoad case number\t 2 "}));
    EXPECT_EQ(result, 1);

    // No density: the mass is unknown, the volume and the centre are listed all the same; in the
    // user-defined system the brackets are empty.
    MaterialTable[0].Constants[3] = 0.0f;
    // UnitLabels() is not called here, unlike in the mesh report's test, so the empty brackets
    // also show that the labels are renewed in the course of the run.
    UnitSystem = 5;
    const Text t = Run(ListAnalysisStatus);
    EXPECT_EQ(t[5], " Total Volume\t= 4 (^3)");
    EXPECT_EQ(t[6], " Total Mass\t= Unkwon (! No Density)");
    EXPECT_EQ(t[8], " \t\tCGx = 2.000000 ()");

    // A model without elements: mass 0 and a centre of 0.
    ElementCount = 0;
    // Only the element count was cleared. The two ".EIN" records are still on disk, so the volume
    // of 0 shows that the sum follows the count and not the length of the file. The density is
    // still 0 from the step above.
    const Text none = Run(ListAnalysisStatus);
    EXPECT_EQ(none[5], " Total Volume\t= 0 (^3)");
    EXPECT_EQ(none[6], " Total Mass\t= Unkwon (! No Density)");
    EXPECT_EQ(none[8], " \t\tCGx = 0.000000 ()");
}

TEST_F(StatusReportTest, EveryAnalysisWithItsSetUp)
{
    TwoBars();
    // The third word is the number of load cases that the static part reports. It is 1 here
    // although the displacement file below holds two cases, so the count and the list of active
    // cases come from different places.
    Header("NDR", {4, 1, 1, 51});
    rt::CaseFileImage(4, {{3, 0.0, rt::NodeValues(4, 1.0)}, {51, 0.0, rt::NodeValues(4, 2.0)}}).Save(Result("DIS"));
    Header("EIG", {4, 1, 24, 5, 5});
    Header("BUK", {4, 1, 1, 51});
    Header("DYS", {4, 1, 0, 20000});
    Header("NLS", {4});
    // A small field result: the integers 2 and 3, then 2 * 3 = 6 doubles, 48 bytes from offset 8.
    // The second integer is the number printed after "Yes" for seepage and electric. The thermal
    // heading shows no number.
    rt::BlockImage field;
    field.Int(0, 2);
    field.Int(4, 3);
    field.Put(8, std::vector<double>(6, 0.0).data(), 48);
    field.Save(Result("SEE"));
    field.Save(Result("ELC"));
    field.Save(Result("TEM"));
    // A reference, so the changes made after the first run act on the record that the second run
    // reads.
    ControlRecordData& c = ControlRecord;
    c.StressFlag = 0;
    c.PDeltaFlag = 1;
    c.StiffeningFlag = 1;
    c.HeatCoupling = 1;
    // Printed as the value of "Thermal Combination", because the coupling flag above is set.
    // Without it that line reads "No".
    c.HeatStep = 3;
    c.PrintFlag = 1;
    c.SoftSpring = 1;
    c.SoftSpringValue = 0.001f;
    c.Eigenvalues = 5;
    c.EigenIterations = 30;
    c.EigenTolerance = 1e-5f;
    c.ShiftFlag = 1;
    c.ShiftValue = 2.5f;
    c.ModePrint = 0;
    c.DynamicStartTime = 0.0f;
    c.DynamicEndTime = 2.0f;
    c.DynamicSteps = 200;
    c.DampingAlpha = 0.1f;
    c.DampingBeta = 0.02f;
    c.StressStep = 7;
    c.HeatTimeSteps = 10;
    c.HeatTimeIncrement = 0.5f;
    c.TemperatureCurve = 1;   // word 207, the thermal iteration flag
    c.HeatIterations = 4;
    c.HeatTolerance = 0.001f;
    c.VoltageCombine = 1;
    c.SpectrumModes = 3;
    c.BaseMotionType = 1;
    c.ModalDamping = 0.05f;
    c.BaseFactorX = 1.0f;
    // The geometric counterpart is left alone and has to appear as "No". This relies on the
    // control record having been reset in SetUp, as do the base motion factors for Y and Z.
    c.MaterialNonlinear = 1;
    c.LoadSteps = 10;
    c.Refinements = 2;
    c.NonlinearIterations = 20;
    c.NonlinearTolerance = 0.01f;
    // These four lines are repeated after the static, frequency, buckling, dynamic and spectrum
    // parts. The thermal and nonlinear parts do not have them.
    const Text options = {"\t\tThe Stiffening Effects:\tYes", "\t\tThe P_Delta Efects:\tYes",
                          "\t\tThermal Combination:\t3", "\t\tPrinting Detail in Output file:\tYes"};
    Text expected = {"\tStatic\t\tYes\t", "\t\tNumber of load cases:\t 1", "\t\tStress Calculation:\t\tNo"};
    auto add = [&expected](const Text& lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
    add(options);
    add({"\t\tSoft Spring:\t\tYes", "\t\tSoft Spring Pparameter:\t0.001"});
    add({"\tFrequency\tYes", "\t\tNumber of eigenvalues:\t 5", "\t\tThe max number of iterations:\t 30",
         "\t\tTolerance of convergence\t 1e-05", "\t\tFrequency shift value  2.5", "\t\tPrint mode shape in output file"});
    add(options);
    // Buckling shows the same iteration limit and tolerance as the frequency part, but neither the
    // number of eigenvalues nor the shift.
    add({"\tBuckling\t\tYes", "\t\tThe max number of iterations:\t 30", "\t\tTolerance of convergence\t 1e-05",
         "\t\tPrint mode shape in output file"});
    add(options);
    add({"\tDynamic\t\tYes", "\t\tStarting time:\t\t 0", "\t\tEnding time:\t\t 2", "\t\tNumber of time steps:\t 200",
         "\t\tRayleigh damping Alpha:\t 0.1", "\t\tRayleigh damping Beta:\t 0.02",
         "\t\tStress Calculation at Time Step:\t7"});
    add(options);
    add({"\tThermal\t\tYes", "\t\tNumber of time steps:\t 10", "\t\tTime increment:\t\t 0.5",
         "\t\tThe Iteration Times:\t\t4", "\t\tThe Converge Tolerance:\t0.001000", "\t\tCombined with Electric:\tYes"});
    add({"\tSpectrum\t\tYes", "\t\tNumber of modes of response spectrum:\t 3", "\t\tBase Motion Type:\t Velocity",
         "\t\tStructural Damping factor:\t 0.05", "\t\tBase Motion X:\t 1", "\t\tBase Motion Y:\t 0",
         "\t\tBase Motion Z:\t 0"});
    add(options);
    add({"\tNonlinear Static\tYes", "\t\tMaterial Nonlinear\t\tYes", "\t\tGeometry Nonlinear\t\tNo",
         "\t\tNumber of Time steps=\t10", "\t\tNumber of Refinements=\t2", "\t\tNumber of Iterations=\t20",
         "\t\tTolerance of Convergency=\t0.01"});
    add({"\tSeepage\t\tYes\t3", "\tElectric\t\tYes\t3", Nine, "\t\tActive Load Case:", "\tLoad case number\t 3 ",
         "\tLoad case number\t 51 "});
    const Text t = Run(ListAnalysisStatus);
    // The first 13 lines, from the title to the "Analysis Status" heading, are covered by the
    // static test. The assertion stops the test before the iterator below could pass the end.
    ASSERT_GE(t.size(), 13u);
    EXPECT_EQ(Text(t.begin() + 13, t.end()), expected);

    // Without the iteration flag and the shift, their lines go; an unknown base motion type
    // writes no type line.
    c.TemperatureCurve = 0;
    c.ShiftFlag = 0;
    c.ModePrint = 1;
    c.BaseMotionType = 5;
    const Text u = Run(ListAnalysisStatus);
    // Two thermal iteration lines go, two "Print mode shape" lines (frequency and buckling), the
    // shift line and the base motion type: six in all. ModePrint works in reverse, as 0 writes the
    // line and 1 leaves it out.
    EXPECT_EQ(u.size(), t.size() - 2u - 2u - 1u - 1u);
    for (const std::string& line : u) {
        EXPECT_EQ(line.find("Iteration Times"), std::string::npos);
        EXPECT_EQ(line.find("Base Motion Type"), std::string::npos);
        EXPECT_EQ(line.find("Print mode shape"), std::string::npos);
    }
}

TEST_F(StatusReportTest, AutomaticModellingLines)
{
    // An empty Lines means that nothing at all is written between the spacer and the totals, not
    // even "No Automatic". Mode 6 is decided by the section: 9 is listed as a truss without a
    // length, 17 as an AISC beam, while 10 and 21 give no line.
    const struct {
        int Mode, Nodes, Section;
        Text Lines;
    } cases[] = {
        {1, 4, 0, {"Automatic Solid:", "\tElement\tTetra4", "\tMesh length\t1.500000"}},
        {1, 8, 0, {"Automatic Solid:", "\tElement\tBrick8", "\tMesh length\t1.500000"}},
        {2, 3, 0, {"Automatic Shell:", "\tElement\tShell3", "\tMesh length\t1.500000"}},
        {3, 4, 0, {"Automatic Plane Stress:", "\tElement 4 Node", "\tMesh length\t1.500000"}},
        {4, 8, 0, {"Automatic Plane Strain:", "\tElement 8 Node", "\tMesh length\t1.500000"}},
        {5, 4, 0, {"Automatic Axisymmetric:", "\tElement 4 Node 4", "\tMesh length\t1.500000"}},
        {5, 5, 0, {"Automatic Axisymmetric:", "\tMesh length\t1.500000"}},
        {6, 2, 0, {"\tAutomatic:\t Beam Section data input", "\tMesh length\t1.500000"}},
        {6, 2, 9, {"\tAutomatic:\t Truss"}},
        {6, 2, 10, {}},
        {6, 2, 17, {"\tAutomatic AISC Beam:  RANGLE BEAM", "\tMesh length\t1.500000"}},
        {6, 2, 21, {}},
        {7, 2, 0, {"Automatic Truss:"}},
        {8, 2, 0, {}},
    };
    AutoMeshLength = 1.5f;
    for (const auto& c : cases) {
        // Mode 6 with section 17 shows as 617. The node count is not included, so the two solid
        // cases both show as 100.
        SCOPED_TRACE(c.Mode * 100 + c.Section);
        AutoMeshMode = c.Mode;
        AutoElementNode = c.Nodes;
        AutoSectionKind = c.Section;
        const Text t = Run(ListAnalysisStatus);
        // Four lines surround the automatic ones: title and spacer before, the two totals after.
        // There is no element file, so nothing follows the totals.
        ASSERT_EQ(t.size(), 4u + c.Lines.size());
        EXPECT_EQ(Text(t.begin() + 2, t.end() - 2), c.Lines);
    }
}

// ---------------------------------------------------------------------------------------------
// The ways in: Analysis > 500, the Status items, the Automatic menu 691

TEST_F(StatusReportTest, StatusItemsOpenTheReport)
{
    RegisterMenuBarActions();
    RegisterListingActions();
    ResetMenuActions();
    ResultsMenu();
    // Cleared before each way in, so that the dialog found afterwards is the one just opened and
    // not an earlier one.
    ui::ClearRecord();
    EXPECT_EQ(RouteMenuCommand(500), 1);
    EXPECT_GE(ui::FindRecord("dialog: LISTDLG_M1 | \"Analysis Status Info\""), 0);
    EXPECT_EQ(ListBoxLines(), (Text{"  Analysis Status", Nine, "No Automatic", " Total Nodes\t= 20",
                                    " Total Elements\t= 0"}));
    for (const char* menu : {"ANALYSIS", "RESULTS"}) {
        SCOPED_TRACE(menu);
        ui::ClearRecord();
        InvokeMenuAction(menu, "Status", 1);
        EXPECT_GE(ui::FindRecord("dialog: LISTDLG_M1 | \"Analysis Status Info\""), 0);
    }
    // The automatic settings' report waits for its fill routine: Auto Status is bound once the
    // automatic modelling has given it.
    ResetMenuHandlers();
    // Registered while AutoStatusFill is still null, so command 691 gets no handler: routing
    // returns 0 and leaves a message.
    RegisterListingActions();
    ui::ClearRecord();
    ResetMessageList();
    EXPECT_EQ(RouteMenuCommand(691), 0);
    EXPECT_EQ(ui::FindRecord("LISTDLG_M1"), -1);
    EXPECT_STREQ(MessageListLine(0), "This command is not available.");
    // Called directly, the report returns 1 even though it opens no window without a fill routine.
    // The return value does not tell whether a list was shown.
    EXPECT_EQ(AutoStatusReport(), 1);
    EXPECT_EQ(ui::FindRecord("LISTDLG_M1"), -1);
    AutoStatusFill = [] {
        ListWindowReset();
        ListWindowAddLine("\tCurrent Automatic Status");
        return 1;
    };
    // A second registration is needed, because the handler for 691 is bound at this point and only
    // when the fill routine is present. Setting the pointer alone would leave the command
    // unavailable.
    RegisterListingActions();
    ui::ClearRecord();
    EXPECT_EQ(RouteMenuCommand(691), 1);
    EXPECT_GE(ui::FindRecord("dialog: LISTDLG_M1 | \"Analysis Status Info\""), 0);
    EXPECT_EQ(ListBoxLines(), (Text{"\tCurrent Automatic Status"}));
    ResetMenuHandlers();
    // The pointer is global. Left set, it would make the automatic status available to tests that
    // run later.
    AutoStatusFill = nullptr;
}

} // namespace
} // namespace listingtest
