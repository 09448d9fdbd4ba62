// The reports' texts, compared whole (tabs and the 14-space blank lines included).
#include <cstring>

#include "listing_fixture.h"

namespace listingtest {
namespace {

using Text = std::vector<std::string>;

// Closes the load report when it is built from the BcLoad records. The notice for an empty table
// and the input file mode end with the same words but different leading white space, so those
// tests spell out their own end line.
const std::string LoadEnd = "           *** End of Load List ***";
// The same holds for constraints: input file mode drops the nine leading spaces, and an empty
// table gives its notice with no end line at all.
const std::string ConstraintEnd = "         *** End of Constraint List ***";

// ---------------------------------------------------------------------------------------------
// Unit system, geometry, coordinate systems

TEST_F(ListingTest, UnitSystemReportByUnitSystem)
{
    // These grid values stay in force for the whole test. Run leaves them alone, so later steps
    // change only UnitSystem and still expect 2.5 in the grid line.
    ProjectState.GridUnits = 2.5f;
    ProjectState.GridPixels = 30;
    SnapStep = 0.5f;
    UnitSystem = 1;
    EXPECT_EQ(Run(ListUnitSystem), (Text{"\t\t Unit System :", "               ", "Metric Unit System:",
                                          "\t CM - s - Kgf - (Centigrade - Kgf/CM/CM - Calorie)", "\t ",
                                          "Grid Information of Screen:", "\t Units by Grid=\t 2.5\t CM",
                                          "\t Pixels by Grid=\t 30\t PIXEL", "\t Snap error=\t 0.5\t CM", "\t ",
                                          "\t *** End of Unit System List ***"}));
    UnitSystem = 0;
    Text us = Run(ListUnitSystem);
    EXPECT_EQ(us[2], "American Standard Unit System:");
    EXPECT_EQ(us[6], "\t Units by Grid=\t 2.5\t INCH");
    // The MM system has no heading lines; its grid is in its length unit.
    UnitSystem = 4;
    Text mm = Run(ListUnitSystem);
    ASSERT_EQ(mm.size(), 9u);
    EXPECT_EQ(mm[2], "\t ");
    EXPECT_EQ(mm[4], "\t Units by Grid=\t 2.5\t mm");
    UnitSystem = 5;
    // System 5 has no name for its length unit, so the line stops after the tab and space that
    // would precede it. Index 4 shows that it lacks the heading lines too.
    EXPECT_EQ(Run(ListUnitSystem)[4], "\t Units by Grid=\t 2.5\t ");
}

TEST_F(ListingTest, GeometryReportOfAnEmptyAndASmallModel)
{
    // An empty model still prints its five totals as zeros. Unlike many other reports here, it has
    // no separate notice for having nothing to list.
    EXPECT_EQ(Run(ListGeometryModeling),
              (Text{"Geometry Modeling Information", "               ", " Total key points:\t 0",
                    " Total curves:\t 0", " Total surfaces:\t 0", " Total features:\t 0", " Total volumes:\t 0",
                    "    *** End of Geometry Modeling List ***"}));
    // Surface 1 of the loops 1 (4 curves) and 2 (3 curves); surface 2 names a loop beyond the
    // loop table, which has no curve count to show.
    LoopCount = 2;
    // The two loops get different curve counts, so a contour line that reads the wrong loop shows
    // up as a wrong number.
    LoopTable[0].CurveCount = 4;
    LoopTable[1].CurveCount = 3;
    SurfaceCount = 2;
    SurfaceTable[0].LoopCount = 2;
    SurfaceTable[0].Loops[0] = 0;
    SurfaceTable[0].Loops[1] = 1;
    SurfaceTable[1].LoopCount = 1;
    // The surface line still says one contour, because that count comes from the surface record.
    // Only the contour line, which would need the loop's curve count, is left out.
    SurfaceTable[1].Loops[0] = 700;
    KeyPointCount = 7;
    Text t = Run(ListGeometryModeling);
    EXPECT_EQ(t, (Text{"Geometry Modeling Information", "               ", " Total key points:\t 7",
                       " Total curves:\t 0", " Total surfaces:\t 2", "  Surface= 1 (2 contour(s))",
                       "\tContour = 1 (4 curves)", "\tContour = 2 (3 curves)", "  Surface= 2 (1 contour(s))",
                       " Total features:\t 0", " Total volumes:\t 0", "    *** End of Geometry Modeling List ***"}));
}

TEST_F(ListingTest, CoordinateSystemReport)
{
    // Starting from -1 makes the later check for 0 meaningful: the 0 must have been stored during
    // Run.
    int result = -1;
    EXPECT_EQ(Run(ListCoordinateSystems, &result),
              (Text{"No Local coordinate.", "    *** End of Coordinate system List ***"}));
    EXPECT_EQ(result, 0);
    // The empty case speaks twice, with one text in the listing and a differently worded one in
    // the message list.
    EXPECT_STREQ(MessageListLine(0), "The local coordinate is not defined.");

    // Entry 0 counts as defined but is never listed.
    LocalCoordinateTable[0] = {0, 'Q', 0, 0, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    LocalCoordinateCount = 1;
    EXPECT_EQ(Run(ListCoordinateSystems),
              (Text{"The Local Coordinate System", Blank, " *** End of Coordinate system List ***"}));

    // The defined entries are 0, 3 and 7, so the count of 3 is how many there are and not the
    // highest index. A loop that stopped at index 3 would miss entry 7.
    LocalCoordinateTable[3] = {3, 'Q', 1, 0, {0, 0, 0}, {1.5f, 0, 0}, {0, 2, -1}};
    // Type 9 has no name, so a line of nine spaces stands where the ID and type line would be. The
    // three points are listed all the same, which is why the expected text has two such lines in a
    // row.
    LocalCoordinateTable[7] = {7, 'Q', 9, 0, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};   // unknown type
    LocalCoordinateCount = 3;
    EXPECT_EQ(Run(ListCoordinateSystems),
              (Text{"The Local Coordinate System", "         ", " ID:\t 3,\tType:\tCylindrical",
                    " KP1:\tx= 0,\ty= 0,\tz= 0", " KP2:\tx= 1.5,\ty= 0,\tz= 0", " KP3:\tx= 0,\ty= 2,\tz= -1",
                    "         ", "         ", " KP1:\tx= 1,\ty= 1,\tz= 1", " KP2:\tx= 2,\ty= 2,\tz= 2",
                    " KP3:\tx= 3,\ty= 3,\tz= 3", Blank, " *** End of Coordinate system List ***"}));
}

// ---------------------------------------------------------------------------------------------
// Curves

TEST_F(ListingTest, TimeCurveReport)
{
    // With no curves the end line has a leading tab. With curves it has none, as the last check of
    // this test shows.
    EXPECT_EQ(Run(ListTimeCurves), (Text{"No Time curve", "\t*** End of Time Curve List ***"}));

    LoadCurveRecord& a = TimeCurveTable[0];
    a.Number = 1;
    a.Type = 0;
    a.PairCount = 3;
    const float x[] = {0, 0.5f, 1}, y[] = {0, 10, 2.25f};
    for (int k = 0; k < 3; ++k) a.X[k] = x[k], a.Y[k] = y[k];
    // Type 1 is the harmonic curve. Its seven terms are read from X in the order As, Ws, Ps, Ac,
    // Wc, Pc, Ec, and the values 1 to 7 reveal any swapped pair.
    LoadCurveRecord& b = TimeCurveTable[1];
    b.Number = 2;
    b.Type = 1;
    const float terms[] = {1, 2, 3, 4, 5, 6, 7};
    for (int k = 0; k < 7; ++k) b.X[k] = terms[k];
    // Type 2 carries the harmonic heading as well but lists no terms, so just a blank line follows
    // the heading's own blank line.
    LoadCurveRecord& c = TimeCurveTable[2];
    c.Number = 3;
    c.Type = 2;
    LoadCurveRecord& d = TimeCurveTable[3];   // a pair count beyond the room lists the room only
    d.Number = 4;
    d.PairCount = 100000;
    TimeCurveCount = 4;
    Text t = Run(ListTimeCurves);
    // The title and its blank line make 2, curve 1 has 8 lines, curve 2 has 7 and curve 3 has 4.
    // Curve 4 has 4 heading lines, 300 pairs and a blank line, and the end line makes 327 in
    // total. Curve 4 therefore starts at index 2 + 8 + 7 + 4 = 21.
    ASSERT_EQ(t.size(), 2u + 8u + 7u + 4u + (4u + 300u + 1u) + 1u);
    EXPECT_EQ(Text(t.begin(), t.begin() + 10),
              (Text{"Time Curves", Blank, "Curve\t1", "Type:\tData Pair (3)", Blank, "\tTime\tValue", "\t0,\t0",
                    "\t0.5,\t10", "\t1,\t2.25", Blank}));
    EXPECT_EQ(Text(t.begin() + 10, t.begin() + 21),
              (Text{"Curve\t2", "Type:\tHarmonic", Blank, "Sin\tAs=\t1,\tWs=\t2,\tPs=\t3", "Cos\tAc=\t4,\tWc=\t5,\tPc=\t6",
                    "Exp\tEc= 7", Blank, "Curve\t3", "Type:\tHarmonic", Blank, Blank}));
    EXPECT_EQ(t[21], "Curve\t4");
    // The heading repeats the stored pair count unchanged. Only the listing of the pairs is held
    // to the 300 that fit.
    EXPECT_EQ(t[22], "Type:\tData Pair (100000)");
    EXPECT_EQ(t.back(), "*** End of Time Curve List ***");
}

TEST_F(ListingTest, SpectrumAndTemperatureCurveReports)
{
    EXPECT_EQ(Run(ListSpectrumCurves),
              (Text{"No Response Specrum curve.", "*** End of Response Spectrum Curve List ***"}));
    SpectrumCurveTable[0].Number = 1;
    SpectrumCurveTable[0].Damping = 0.05f;
    // A curve without pairs keeps its damping line and column headings; the closing blank line
    // then follows directly.
    SpectrumCurveTable[0].PairCount = 0;
    SpectrumCurveCount = 1;
    EXPECT_EQ(Run(ListSpectrumCurves), (Text{"Response Spectrum Curves", Blank, "Curve\t1", "Damping Factor:\t0.05",
                                              Blank, "\tFreq\tValue", Blank,
                                              "*** End of Response Spectrum Curve List ***"}));

    EXPECT_EQ(Run(ListTemperatureCurves),
              (Text{"No Temperature Curve exist.", "*** End of Temperature Curve List ***"}));
    // Group 1: conductivity of 2 pairs, specific heat of 1 (not listed); group 2: no
    // conductivity, a specific heat of 5 (nothing listed); group 3: both.
    MaterialCount = 3;
    // Conductivity decides whether a group appears, so group 2 is dropped despite its 5 specific
    // heat pairs. In a group that does appear, 2 specific heat pairs are listed and a single one
    // is not.
    MaterialRecord* m = MaterialTable;
    m[0].ConductivityPairs = 2;
    m[0].ConductivityTemperatures[0] = 0, m[0].Conductivities[0] = 50;
    m[0].ConductivityTemperatures[1] = 100, m[0].Conductivities[1] = 45;
    m[0].SpecificHeatPairs = 1;
    m[1].SpecificHeatPairs = 5;
    // The conductivity values of this group are never set, so its two rows read 0 and 0. The
    // expected text relies on the material table starting out zeroed.
    m[2].ConductivityPairs = 2;
    m[2].SpecificHeatPairs = 2;
    m[2].SpecificHeatTemperatures[1] = 20, m[2].SpecificHeats[1] = 0.5f;
    Text t = Run(ListTemperatureCurves);
    EXPECT_EQ(t, (Text{"Material Group Number\t1", Blank, "Thermal Conductivity Temperature Curve", Blank,
                       "\tTemp\tValue", "\t0\t50", "\t100\t45", Blank, "Material Group Number\t3", Blank,
                       "Thermal Conductivity Temperature Curve", Blank, "\tTemp\tValue", "\t0\t0", "\t0\t0", Blank,
                       "Thermal Specific Heat Temperature Curve", Blank, "\tTemp\tValue", "\t0\t0", "\t20\t0.5",
                       Blank, "*** End of Temperature Curve List ***"}));
}

// ---------------------------------------------------------------------------------------------
// Loads and constraints

TEST_F(ListingTest, EmptyTablesGiveTheirNotices)
{
    int result = -1;
    // The load report adds an end line to its notice, while the other reports in this test return
    // the notice alone. An empty table also counts as success, with a result of 0.
    EXPECT_EQ(Run(ListStructuralLoads, &result), (Text{"No Load", "\t\t*** End of Load List ***"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Run(ListConstraints, &result), (Text{"No Constraint"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Run(ListDynamicDispAccel), (Text{"No Dynamic Displacement/Acceleration"}));
    EXPECT_EQ(Run(ListThermalBcs), (Text{"No Thermal boundary condition"}));
    EXPECT_EQ(Run(ListElectricBcs), (Text{"No Electric boundary condition"}));
    EXPECT_EQ(Run(ListSeepageBcs), (Text{"No Seepage boundary condition"}));
    EXPECT_EQ(Run(ListInitialConditions), (Text{"No Initial condition"}));
}

TEST_F(ListingTest, MomentAndPressureInOneLoadCase)
{
    // Add takes the kind, the entity type, a zero-based entity index and the load case. Index 1 is
    // therefore printed as key point 2.
    BcLoadRecord& m = Add(BcKindForce, BcEntityKeyPoint, 1, 4);
    // A rotation direction turns the force into a moment. The line still says z, but the unit
    // becomes lb-inch, where a DofX force gets lb.
    m.DirectionCode = DofRotZ;
    m.Value = 25;
    BcLoadRecord& p = Add(BcKindPressure, BcEntitySurface, 2, 4);
    // Side 5 prints as top and side 0, checked further down, as surface. Direction 0 prints as
    // Normal.
    p.PressureTopBottom = 5;
    p.PressureDirection = 0;
    p.Value = 1.5f;
    p.TimeCurve = 2;
    // Of the two blank lines at the end, the first closes the pressure group and the second comes
    // before the end line.
    EXPECT_EQ(Run(ListStructuralLoads),
              (Text{"Load Case\t4", "\tForce or Moment", "\tKey Point:\t2,\tCoord Sys:0,\tTime Curve:0",
                    "\tDirection:\tz,\tValue=\t25\tlb-inch", Blank, "\tPressure",
                    "\tSurface:\t3,\tTime curve:2\ttop", "\tDirection:\tNormal,\tValue=\t1.5\tpsi", Blank, Blank,
                    LoadEnd}));
    p.PressureTopBottom = 0;
    EXPECT_EQ(Run(ListStructuralLoads)[6], "\tSurface:\t3,\tTime curve:2\tsurface");
    // The user-defined system has no unit names: the value lines end with a tab.
    UnitSystem = 5;
    Text user = Run(ListStructuralLoads);
    EXPECT_EQ(user[3], "\tDirection:\tz,\tValue=\t25\t");
    EXPECT_EQ(user[7], "\tDirection:\tNormal,\tValue=\t1.5\t");
}

// The order of the table doesn't matter. Cases come out in ascending number, and within a case the
// kinds have a fixed order, so varying pressure precedes gravity although it was added later.
TEST_F(ListingTest, LoadCasesAreListedInOrderWithTheirGroups)
{
    // Case 5 first in the table, then case 2; a case 60 record and a skip-marked force.
    BcLoadRecord& t = Add(BcKindStructuralTemperature, BcEntityNode, 6, 5);
    t.Value = 70;
    BcLoadRecord& f = Add(BcKindForce, BcEntityNode, 6, 2);
    f.DirectionCode = DofX;
    f.Value = 100;
    f.CoordinateSystem = 3;
    f.TimeCurve = 1;
    BcLoadRecord& g = Add(BcKindGravity, 0, 0, 2);   // whole part: no entity line
    g.Values[0] = 0, g.Values[1] = -386.4f, g.Values[2] = 0;
    BcLoadRecord& v = Add(BcKindVaryingPressure, BcEntityCurve, 0, 2);
    // Value 2 gives the y in the direction line. DirectionCode 3 combines the x and y bits and
    // gives the line about variation in x and y.
    v.PressureDirection = 2;
    v.DirectionCode = 3;
    v.Values[0] = 1, v.Values[1] = 2;
    BcLoadRecord& v7 = Add(BcKindVaryingPressure, BcEntityNode, 1, 2);
    v7.PressureDirection = 7;   // neither a direction line nor a variation line
    BcLoadRecord& c = Add(BcKindCentrifugal, 0, 0, 2);
    // The first three values are the angular velocity and the last three the angular acceleration,
    // each in x, y, z order.
    for (int k = 0; k < 6; ++k) c.Values[k] = static_cast<float>(k + 1);
    BcLoadRecord& t2 = Add(BcKindStructuralTemperature, BcEntityVolume, 0, 2);
    t2.Value = 10;
    Add(BcKindConstraint, BcEntityNode, 0, 3);   // case 3 carried only by a constraint
    // Case 60 lies beyond the cases the report goes through, so neither its heading nor its force
    // is expected.
    Add(BcKindForce, BcEntityNode, 0, 60).DirectionCode = DofX;
    // Case 5 still has its heading because of the temperature record. The marked force adds
    // nothing, not even a force heading.
    Add(BcKindForce, BcEntityNode, 0, 5).Reserved = BcRecordSkipped;
    // A temperature group writes no blank line of its own. Case 3 therefore follows case 2
    // directly, and one blank line, not two, stands before the end line.
    EXPECT_EQ(Run(ListStructuralLoads),
              (Text{"Load Case\t2",
                    "\tForce or Moment",
                    "\tNode:\t7,\tCoord Sys:3,\tTime Curve:1",
                    "\tDirection:\tx,\tValue=\t100\tlb",
                    Blank,
                    "\tVarying Pressure",
                    "\tCurve:\t1,\tTime curve:0",
                    "\tDirection:\ty,\tfrom\t1\tto2\tpsi",
                    "\tVarying in x and y direction",
                    "\tNode:\t2,\tTime curve:0",
                    Blank,
                    "\tGravity",
                    "\t<x>0,\t<y>-386.4,\t<z>0",
                    Blank,
                    "\tCentrifugal",
                    "\tAngular velocity ",
                    "\tAngular velocity X:\t\t1",
                    "\tAngular velocity Y:\t\t2",
                    "\tAngular velocity Z:\t\t3",
                    "\tAngular acceleration ",
                    "\tAngular acceleration X:\t4",
                    "\tAngular acceleration Y:\t5",
                    "\tAngular acceleration Z:\t6",
                    Blank,
                    "\tTemperature",
                    "\tVolume :\t1",
                    "\tTemperature\t10\tFahrenheit",
                    "Load Case\t3",
                    "Load Case\t5",
                    "\tTemperature",
                    "\tNode :\t7",
                    "\tTemperature\t70\tFahrenheit",
                    Blank,
                    LoadEnd}));
}

TEST_F(ListingTest, ConstraintCodesAndMultipleConstraints)
{
    // The codes are sums of direction bits: 1, 2, 4 for displacement in x, y, z and 8, 16, 32 for
    // rotation. So 3 = 1 + 2 fixes x and y, 56 = 8 + 16 + 32 is every rotation and 63 is all six.
    // Sums with no wording of their own, such as 7 and 9, give no direction line.
    const struct {
        int Code;
        const char* Line;   // null: no direction line
    } codes[] = {
        {1, "\tDirection:\tx,\tDisplacement=\t0.25\tinch"},
        {4, "\tDirection:\tz,\tDisplacement=\t0.25\tinch"},
        {16, "\tDirection:\ty,\tRotation=\t0.25"},
        {3, "\tDirection:\tFixed x,y displacements"},
        {5, "\tDirection:\tFixed x,z displacements"},
        {6, "\tDirection:\tFixed y,z displacements"},
        {56, "\tDirection:\tall,\tRotation"},
        {63, "\tDirection: all fixed"},
        {7, nullptr},
        {9, nullptr},
    };
    for (const auto& c : codes) {
        // A failing comparison reports the code it was working on, which the shared line below
        // would not reveal.
        SCOPED_TRACE(c.Code);
        // Emptying the table first keeps the records of earlier codes out of this listing.
        BcLoadCount = 0;
        BcLoadRecord& r = Add(BcKindConstraint, BcEntityNode, 4);
        r.DirectionCode = static_cast<uint8_t>(c.Code);
        r.Value = 0.25f;
        Text want = {"Constraints", "\tNode:\t5,\tCoord Sys:0"};
        if (c.Line) want.push_back(c.Line);
        want.push_back(ConstraintEnd);
        EXPECT_EQ(Run(ListConstraints), want);
    }
    // Entity lines of every type; the surface and volume lines have no leading tab.
    BcLoadCount = 0;
    // The whole part type is included because it writes no line: five records give four entity
    // lines. No direction is set, so no direction lines come between them.
    const int types[] = {BcEntityKeyPoint, BcEntityCurve, BcEntitySurface, BcEntityVolume, BcEntityWholePart};
    for (int type : types) Add(BcKindConstraint, type, 1).CoordinateSystem = 2;
    // Multiple constraints word the codes differently. Code 7, which gives no line for a single
    // constraint, reads here as all Displacement.
    Add(BcKindMultipleConstraint, BcEntityNode, 8).DirectionCode = 7;
    Add(BcKindMultipleConstraint, BcEntitySurface, 0).DirectionCode = 32;
    Add(BcKindConstraint, BcEntityNode, 0).Reserved = BcRecordSkipped;
    EXPECT_EQ(Run(ListConstraints),
              (Text{"Constraints", "\tKey Point:\t2,\tCoord Sys:2", "\tCurve:\t2,\tCoord Sys:2",
                    "Surface:\t2,\tCoord Sys:2", "Volume:\t2,\tCoord Sys:2", "Multiple Point Constraints",
                    "\tNode :\t9", "\tDirection:\tall Displacement", "\tSurface :\t1", "\tDirection:\tz Rotation",
                    ConstraintEnd}));
    // A skip-marked constraint alone leaves only the end line.
    BcLoadCount = 0;
    Add(BcKindConstraint, BcEntityNode, 0).Reserved = BcRecordSkipped;
    // A marked record is not listed, yet its presence is enough to suppress the No Constraint
    // notice.
    EXPECT_EQ(Run(ListConstraints), (Text{ConstraintEnd}));
}

TEST_F(ListingTest, DynamicDisplacementsAndAccelerations)
{
    BcLoadRecord& d = Add(BcKindDynamicDisplacement, BcEntityCurve, 2);
    d.DirectionCode = DofY;
    d.Value = 0.1f;
    d.TimeCurve = 3;
    BcLoadRecord& a = Add(BcKindDynamicDisplacement, BcEntityNode, 0);
    // One record kind serves both quantities, and the direction tells them apart: DofY gives a
    // displacement, DofRotX an acceleration along x.
    a.DirectionCode = DofRotX;
    a.Value = 9.8f;
    // This must come before the comparison, because the expected text asks UnitSlotWord for the
    // acceleration unit while system 2 is in force.
    UnitSystem = 2;
    EXPECT_EQ(Run(ListDynamicDispAccel),
              (Text{"Dynamic Disp and Accel", "\tCurve:\t3,\tCoord Sys:0,\tTime Curve:3",
                    "\tDirection:\ty,\tDisplacement=\t0.1\tMeter", "\tNode:\t1,\tCoord Sys:0,\tTime Curve:0",
                    std::string("\tDirection:\tx,\tAcceleration=\t9.8\t") + UnitSlotWord(UnitSlotAcceleration),
                    "         *** End of Dynamic List ***"}));
}

TEST_F(ListingTest, WritersRefuseRecordsOutsideTheTable)
{
    // The writers are called directly here, not through Run, so the listing has to be emptied by
    // hand before its lines are counted.
    ListWindowReset();
    // The table holds no records at this point, so even index 0 is out of range. Each writer must
    // return 0 and leave the line count untouched.
    for (int index : {-1, 0, 5000, 1 << 30}) {
        EXPECT_EQ(ListForceEntity(index), 0);
        EXPECT_EQ(ListConstraintDirection(index), 0);
        EXPECT_EQ(ListFieldValueLine(index, "x"), 0);
        EXPECT_EQ(ListInitialConditionEntity(index), 0);
    }
    EXPECT_EQ(ListLineCount, 0);
    // The largest entity index still prints its number.
    Add(BcKindForce, BcEntityNode, 2147483647).DirectionCode = DofX;
    ListForceEntity(0);
    // Entity numbers are printed as index + 1. For 2147483647 that sum doesn't fit a 32-bit signed
    // int, so the writer has to add in a wider or unsigned type to print 2147483648.
    EXPECT_EQ(ListLines[0], "\tNode:\t2147483648,\tCoord Sys:0,\tTime Curve:0");
}

// ---------------------------------------------------------------------------------------------
// Field boundary conditions and initial conditions

TEST_F(ListingTest, ThermalReportListsEveryKindInOrder)
{
    // This record is added first but listed last, since the report goes by kind. The two
    // convections, being of one kind, keep their table order.
    BcLoadRecord& s2s = Add(BcKindSurfaceRadiation, BcEntitySurface, 4);
    s2s.ReceivingSurface = 4;
    s2s.EmittingCount = 3;
    // Emitting surfaces are zero-based as well, so 0, 2, 6 print as 1, 3, 7. Their emissivities
    // appear with six decimals, unlike the shortened numbers elsewhere in the report.
    const int emit[] = {0, 2, 6};
    const float e[] = {0.9f, 0.5f, 1.0f};
    for (int k = 0; k < 3; ++k) s2s.EmittingSurfaces[k] = emit[k], s2s.Emissivities[k] = e[k];
    BcLoadRecord& conv = Add(BcKindConvection, BcEntitySurface, 1);
    conv.Values[0] = 20, conv.Values[1] = 0.01f;
    conv.AmbientTimeCurve = 1, conv.CoefficientTimeCurve = 2;
    conv.ConvectionTopBottom = 4;
    // A convection at a node uses other labels and lays out its time curves differently from one
    // on a surface, so both forms are needed.
    BcLoadRecord& cn = Add(BcKindConvection, BcEntityNode, 3);
    cn.Values[0] = 30, cn.Values[1] = 0.02f;
    BcLoadRecord& rad = Add(BcKindRadiation, BcEntitySurface, 1);
    // The values are stored as constant, emissivity, ambient temperature, but the temperature is
    // printed before the emissivity.
    rad.Values[0] = 5.67e-8f, rad.Values[1] = 0.8f, rad.Values[2] = 300;
    rad.AmbientTimeCurve = 4, rad.EmissivityTimeCurve = 5;
    BcLoadRecord& temp = Add(BcKindThermalTemperature, BcEntityNode, 3, 7);   // any load case
    temp.Value = 100;
    temp.TimeCurve = 2;
    BcLoadRecord& gen = Add(BcKindHeatGeneration, BcEntityVolume, 0);
    gen.Value = 4;
    Add(BcKindNodalHeat, BcEntityNode, 0).Reserved = BcRecordSkipped;
    EXPECT_EQ(Run(ListThermalBcs),
              (Text{"Temperature\tTimeCurve 2",
                    "\tNode:\t4,\t100\tFahrenheit",
                    "Heat Generation\tTimeCurve 0",
                    "\tVolume:\t1,\t4\tBTU/in^3/s",
                    "Convection",
                    "\tSurface:\t2\tbottom",
                    "\tAmbi Temperature\t20\t(TimeCurve 1)\tFahrenheit",
                    "\tFilm Coefficient\t0.01\t(TimeCurve 2)\tBTU/in^2/s/F",
                    "Convection",
                    "\tNode:\t4",
                    "\tTemperature\t30\tTimeCurve 0\tFahrenheit",
                    "\tFilm Coef\t\t0.02\tTimeCurve 0\tBTU/in^2/s/F",
                    "Radiation",
                    "\tSurface:\t2\t  ",
                    "\tStefan-Boltzmann Constant=\t5.67e-08\tBTU/in^2/s/K^4",
                    "\tEmbient Temperature=\t300\tTimeCurve 4\tFahrenheit",
                    "\tEmissivity Factor=\t\t0.8\tTimeCurve 5",
                    Blank,
                    "Surface to Surface Radiation",
                    "\tSurface\t5\treceives radiation from",
                    "\t\tSurface\tEmissivity",
                    "\t\t1\t0.900000",
                    "\t\t3\t0.500000",
                    "\t\t7\t1.000000",
                    Blank,
                    "\t*** End of Thermal BC List ***"}));
    // A convection with side flag 0 shows one space; an emitting count past the room lists 20.
    conv.ConvectionTopBottom = 0;
    // The references from Add are still used after later calls to Add, so the table behind them
    // must not move.
    s2s.EmittingCount = 99;
    Text t = Run(ListThermalBcs);
    EXPECT_EQ(t[5], "\tSurface:\t2\t ");
    // The first listing had 26 lines with 3 emitting surfaces. Showing 20 adds 17, which makes 43.
    EXPECT_EQ(t.size(), 26u + 17u);
    // Only skip-marked records: a blank line and the end line.
    BcLoadCount = 0;
    Add(BcKindThermalTemperature, BcEntityNode, 0).Reserved = BcRecordSkipped;
    EXPECT_EQ(Run(ListThermalBcs), (Text{Blank, "\t*** End of Thermal BC List ***"}));
}

TEST_F(ListingTest, ElectricAndSeepageReports)
{
    // Both reports run on the same four records, and each must pick out its own two kinds. Current
    // and flow generation have no unit name, so their lines end with a tab.
    Add(BcKindVoltage, BcEntityNode, 0).Value = 12;
    Add(BcKindCurrent, BcEntitySurface, 1).Value = 0.5f;
    Add(BcKindSeepageHead, BcEntityCurve, 2).Value = 3;
    Add(BcKindFlowGeneration, BcEntityVolume, 0).Value = 1;
    EXPECT_EQ(Run(ListElectricBcs), (Text{Blank, "  Voltage", "\tNode:\t1,\t12\tVolt", Blank, "  Current",
                                           "\tSurface:\t2,\t0.5\t", "    *** End of Electric BC List ***"}));
    EXPECT_EQ(Run(ListSeepageBcs), (Text{Blank, "  Seepage Pressure Head", "\tCurve:\t3,\t3\tpsi", Blank,
                                          "  Flow Generation", "\tVolume:\t1,\t1\t",
                                          "         *** End of Seepage BC List ***"}));
}

TEST_F(ListingTest, InitialConditionReport)
{
    // A whole part record prints its label without a number. The key point record below prints no
    // entity line, just its values.
    InitialConditionRecord& w = AddInitial(InitialKindVelocity, BcEntityWholePart, 0);
    w.Velocity[0] = 1, w.Velocity[1] = 0, w.Velocity[2] = -2;
    AddInitial(InitialKindTemperature, BcEntityNode, 2).Temperature = 68;
    InitialConditionRecord& k = AddInitial(InitialKindDisplacement, BcEntityKeyPoint, 0);   // no entity line
    k.Displacement[2] = 0.5f;
    AddInitial(InitialKindTemperature, BcEntitySurface, 0).Temperature = 20;
    // In the next test this mode makes the other reports read the Qel table. Here the records must
    // still come from the initial condition table.
    InputFileMode = 2;   // listed whatever the mode
    EXPECT_EQ(Run(ListInitialConditions),
              (Text{"Initial Displacement", "  <x>0, <y>0, <z>0.5", "Initial Velocity", " Whole Part:  ",
                    "  <x>1, <y>0, <z>-2", "Initial Temperature", "   Node :  3", "  Temperature  68 Fahrenheit",
                    " Surface:  1", "  Temperature  20 Fahrenheit",
                    "           *** End of Initial Conditon List ***"}));
}

// ---------------------------------------------------------------------------------------------
// A project read from its analysis input file

TEST_F(ListingTest, InputFileModeListsTheQelLoadTable)
{
    // Zeroing the array matters for the expected text, because values that are never set print as
    // 0.
    QelLoadRecord table[8] = {};
    // Node, element and face are passed as zero-based indices and come out one higher: element 8
    // with face 2 prints as 9 and 3.
    auto set = [&](int i, int lc, int kind, uint32_t node, uint32_t element, int face, float v0, float v1) {
        table[i].LoadCase = lc;
        table[i].Kind = static_cast<uint8_t>(kind);
        table[i].NodeIndex = node;
        table[i].ElementIndex = element;
        table[i].FaceIndex = static_cast<uint8_t>(face);
        table[i].Values[0] = v0;
        table[i].Values[1] = v1;
    };
    set(0, 1, BcKindForce, 4, 0, 0, 10, 0);
    table[0].Values[5] = 3;
    set(1, 1, BcKindPressure, 0, 8, 2, 2.5f, 0);
    set(2, 1, BcKindConstraint, 2, 0, 0, 0, 0);
    // Just the six characters are copied, without the closing null of the literal.
    std::memcpy(table[2].DofCode, "111000", 6);
    set(3, 2, BcKindGravity, 0, 0, 0, 0, -9.8f);
    set(4, 2, BcKindCentrifugal, 0, 0, 0, 1, 2);
    table[4].Values[3] = 4;
    set(5, 1, BcKindStructuralTemperature, 9, 0, 0, 50, 0);   // a second run of case 1
    set(6, 0, BcKindNodalCurrent, 3, 0, 0, 0.25f, 0);
    set(7, 0, BcKindConvection, 0, 4, 1, 20, 0.5f);
    // The global now refers to this local array, so the reports may read it only while this test
    // is running.
    QelLoadTable = table;
    QelLoadCount = 8;
    InputFileMode = 2;
    // This text appears twice in the result. Case headings follow the runs of equal case numbers,
    // here 1, 2, 1, 0, but each heading collects matching records from the whole table. Both case
    // 1 sections therefore hold the force, the pressure and the temperature of entry 5. The
    // constraint of entry 2 belongs to another report.
    const Text case1 = {"** The Load Case 1", Blank, "** The Force At the Nodes", Blank, "Node\tForce And Moment",
                        "5\t10 0 0 0 0 3", Blank, "** The Pressure At the Elements", Blank, "Element\tFace\tPressure",
                        "9\t3\t2.5", Blank, "** The Temperature", Blank, "Node\tTemperature", "10\t50", Blank};
    Text want = case1;
    for (const std::string& s : Text{"** The Load Case 2", Blank, "** The Gravity Load in x, y and z direction",
                                     "0\t-9.8\t0", Blank, "** The Centrifugal Load",
                                     "** Angular Velocity in x, y and z direction", "1\t2\t0", Blank,
                                     "** Angular Acceleration in x, y and z direction", "4\t0\t0", Blank})
        want.push_back(s);
    want.insert(want.end(), case1.begin(), case1.end());
    // Case 0 has just a nodal current and a convection, neither of them a structural load, so only
    // its heading and a blank line remain.
    for (const std::string& s : Text{"** The Load Case 0", Blank, "*** End of Load List ***"}) want.push_back(s);
    Run(ListStructuralLoads);
    std::string wantText;
    // The line break goes in front of every line but the first, which leaves none at the end of
    // the joined text.
    for (std::size_t i = 0; i < want.size(); ++i) wantText += (i ? "\n" : "") + want[i];
    EXPECT_EQ(ListLinesText(), wantText);

    const Text constraints = {"** The Constraint At the Nodes", Blank, "Node\tCode\tPrescribed Value",
                              "3\t111000\t0 0 0 0 0 0", Blank, "*** End of Constraint List ***"};
    EXPECT_EQ(Run(ListConstraints), constraints);
    // In this mode the dynamic report gives the constraint listing, word for word.
    EXPECT_EQ(Run(ListDynamicDispAccel), constraints);
    // Electric, thermal and seepage reports share one end line in this mode, so the thermal
    // wording is expected in all three.
    EXPECT_EQ(Run(ListElectricBcs), (Text{"** Electric Boundary Condition", Blank, "** Nodal Current", Blank,
                                           "Node\tHeat", "4\t0.25", Blank, "\t*** End of Thermal BC List ***"}));
    EXPECT_EQ(Run(ListThermalBcs), (Text{"** Thermal Boundary Condition", Blank, "** Convection", Blank,
                                          "Element\tFace\tTemperature\tConvection Coef", "5\t2\t20\t\t0.5", Blank,
                                          "\t*** End of Thermal BC List ***"}));
    EXPECT_EQ(Run(ListSeepageBcs),
              (Text{"** Seepage Boundary Condition", Blank, "\t*** End of Thermal BC List ***"}));
    // An empty table lists no case.
    QelLoadCount = 0;
    // Setting the count to 0 is enough, though the table is still assigned. Input file mode then
    // gives the bare end line without the No Load notice.
    EXPECT_EQ(Run(ListStructuralLoads), (Text{"*** End of Load List ***"}));
}

} // namespace
} // namespace listingtest
