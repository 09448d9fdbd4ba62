// The geometric property and material reports, compared whole (tabs and the 14-space blank
// lines included).
#include <cstring>

#include "listing_fixture.h"
#include "properties/GeomProp.h"

namespace listingtest {
namespace {

using Text = std::vector<std::string>;

// Closes a geometry report once the table holds a group; the reports on an empty table stop
// without it.
const std::string GeomEnd = " *** End of Geometry Property List ***";

// Fills the property and material tables by hand and compares the report lines. The builders store
// numbers that reveal their slot, so a value printed from the wrong slot fails the comparison.
class PropertyReportTest : public ListingTest {
  protected:
    void SetUp() override
    {
        // Has to run first, because the base sets the curve, surface and volume counts to 0 and
        // would undo the ones below.
        ListingTest::SetUp();
        GeomPropCount = 0;
        MaterialCount = 0;
        // Just the counts are raised; no geometry is built. Tests that follow a link from a curve,
        // surface or volume must set that link themselves.
        CurveCount = 4;
        SurfaceCount = 3;
        VolumeCount = 1;
        ElementCount = 0;
        UnitLabels();
    }
    void TearDown() override
    {
        GeomPropCount = 0;
        MaterialCount = 0;
        // The unit words are shared state, so they are rebuilt for system 0 before the base class
        // cleans up.
        UnitSystem = 0;
        UnitLabels();
        ListingTest::TearDown();
    }
    static void InUnits(int system)
    {
        // Setting UnitSystem is not enough: the words printed in the reports change when
        // UnitLabels runs, so the two belong together.
        UnitSystem = system;
        UnitLabels();
    }
    // valueCount is stored as given and not derived from the list, so a test can claim 0 or 25
    // values while supplying one. The list itself must fit into Values.
    static GeomPropRecord& Group(int kind, int valueCount, std::initializer_list<float> values = {})
    {
        GeomPropRecord& r = GeomPropTable[GeomPropCount++];
        // Clears what an earlier test or case left in the slot, since resetting GeomPropCount does
        // not erase records.
        std::memset(&r, 0, sizeof r);
        r.ElementKind = kind;
        r.ValueCount = valueCount;
        r.AssignmentType = 1;
        int k = 0;
        for (float v : values) r.Values[k++] = v;
        return r;
    }
    static GeomPropRecord& Beam(int shape, const char* title)
    {
        GeomPropRecord& r = Group(GeomPropBeam, 24);
        r.Shape = shape;
        std::snprintf(r.Name, sizeof r.Name, "%s", title);
        // Slot k holds k + 1, so a printed number names its slot: "a 23" in a section line comes
        // from Values[22].
        for (int k = 0; k < 24; ++k) r.Values[k] = static_cast<float>(k + 1);
        return r;
    }
    // Lays the values out in blocks: thicknesses, then material groups, then angles, then the
    // neutral surface and the temperature gradient. With 2 layers these are slots 0-1, 2-3, 4-5, 6
    // and 7.
    static GeomPropRecord& Composite(int layers)
    {
        GeomPropRecord& r = Group(GeomPropShell, 3 * layers + 2);
        r.Layout = GeomPropLayered;
        r.LayerCount = layers;
        // A layer count too large for the record keeps its counts but gets no values, so the
        // builder does not write past the array.
        if (3 * layers + 2 <= GeomPropValueSlots) {
            for (int i = 0; i < layers; ++i) {
                r.Values[i] = 0.5f;
                r.Values[layers + i] = 2.0f;
                r.Values[2 * layers + i] = 45.0f;
            }
            r.Values[3 * layers] = 1.0f;
            r.Values[3 * layers + 1] = 7.0f;
        }
        return r;
    }
    static MaterialRecord& Material(int type, float first)
    {
        MaterialRecord& r = MaterialTable[MaterialCount++];
        std::memset(&r, 0, sizeof r);
        r.MaterialKind = static_cast<uint8_t>(type);
        r.AssignmentType = AssignWholePart;
        std::snprintf(r.Name, sizeof r.Name, "%s", "Steel");
        // Constant k is first + k. With first = 1 the printed value is the constant's position
        // counted from 1; with first = 0 it is the slot index.
        for (int k = 0; k < MaterialConstantSlots; ++k) r.Constants[k] = first + static_cast<float>(k);
        return r;
    }
    // The lines of a report between its first `skip` lines and its last `trim` lines.
    static Text Slice(const Text& t, std::size_t skip, std::size_t trim = 0)
    {
        // skip + trim must not exceed the number of lines, or the two iterators would cross.
        return Text(t.begin() + static_cast<std::ptrdiff_t>(skip), t.end() - static_cast<std::ptrdiff_t>(trim));
    }
};

// ---------------------------------------------------------------------------------------------
// Geometric property groups

TEST_F(PropertyReportTest, GeomPropertyTableWithEveryPlainKind)
{
    // Starts at a value that neither expected outcome uses, so the checks for 0 and 1 show what
    // the routine returned.
    int result = -1;
    EXPECT_EQ(Run(ListGeomProperties, &result), (Text{"Geometry Constant Properties", Blank,
                                                      "No Geometry Constant Property"}));
    EXPECT_EQ(result, 0);

    Group(GeomPropTruss, 1, {2.5f});
    Group(GeomPropTruss, 0, {9.0f});    // no values: left out
    // Entities are stored from 0 and printed from 1: indices 0 and 2 appear as surfaces 1 and 3,
    // one line apiece.
    GeomPropRecord& shell = Group(GeomPropShell, 1, {0.25f});
    shell.AssignmentType = 2;
    shell.EntityCount = 2;
    shell.Entities[0] = 0;
    shell.Entities[1] = 2;
    GeomPropRecord& plane = Group(GeomPropPlane, 1, {3.0f});
    plane.AssignmentType = 4;
    plane.EntityCount = 1;
    // Printed as curve 7 although CurveCount is 4: this line comes from the record and is not
    // checked against the curve table.
    plane.Entities[0] = 6;
    Group(GeomPropTruss, 25, {9.0f});   // more than 24 values: left out
    GeomPropRecord& mass = Group(GeomPropLumpedMass, 6, {0, 0, 0, 1, 2, 3, 4, 5, 6});
    mass.AssignmentType = 9;            // no geometry line for an unknown type
    // Group numbers are table positions plus 1, so the two groups left out leave gaps and the
    // report shows 1, 3, 4 and 6. The lumped mass group prints no values, hence its two blank
    // lines in a row.
    EXPECT_EQ(Run(ListGeomProperties, &result),
              (Text{"Geometry Constant Properties", Blank,
                    "Geometry property Group\t1", Blank, "\tGeometry type :   Whole Part",
                    "Truss Cross Section Area =\t2.5", Blank,
                    "Geometry property Group\t3", Blank, "\tGeometry type:\tSurface\t1", "\tGeometry type:\tSurface\t3",
                    "\tShell or Plane Thickness =\t0.25\tinch", Blank,
                    "Geometry property Group\t4", Blank, "\tGeometry type:\tCurve\t7", "Plane Thickness =\t3\tinch",
                    Blank,
                    "Geometry property Group\t6", Blank, Blank,
                    GeomEnd}));
    EXPECT_EQ(result, 1);
    // The thickness lines carry the current length word: empty in the user-defined system.
    InUnits(5);
    EXPECT_EQ(Run(ListGeomProperties)[11], "\tShell or Plane Thickness =\t0.25\t");
}

TEST_F(PropertyReportTest, BeamSectionLinesByShapeCode)
{
    // Shape 0 appears twice with the same values; the title alone decides whether the web and
    // flange lines follow. Shapes 9 and 21 have no section lines, which leaves a report of exactly
    // seven lines.
    const struct {
        int Shape;
        const char* Title;
        Text Lines;   // the section lines, after the geometry line
    } cases[] = {
        {0, "AISC W8X31", {"Beam\tAISC W8X31", "\tArea\t1", "\tIs\t2", "\tIt\t3", "\tw\t4", "\th\t5 (depth)",
                           "\ta\t23 (web)", "\tb\t24 (flange)"}},
        {0, "General", {"Beam\tGeneral", "\tArea\t1", "\tIs\t2", "\tIt\t3", "\tw\t4", "\th\t5 (depth)"}},
        {1, "Rect", {"Rectangle Beam ", "\tw\t1", "\th\t2 "}},
        {2, "Round", {"Circle Beam ", "\td\t1"}},
        {3, "BoxBeam", {"BoxBeam", "\tw\t1", "\th\t2", "\ta\t3", "\tb\t4"}},
        {4, "Pipe", {"Pipe", "\td\t1", "\ta\t2", "\tp\t3"}},
        {5, "IBeam", {"IBeam", "\tw\t1", "\th\t2", "\ta\t3", "\tb\t4", "\tc\t5"}},
        {12, "AISC C10X30", {"\tBeam\tAISC C10X30", "\tArea\t1", "\tIs\t 2", "\tIt\t3", "\tw\t4", "\th\t5 (depth)",
                             "\ta\t23 (web)", "\tb\t24 (flange)"}},
        {16, "AISC P4", {"Beam\tAISC P4", "\tArea\t1", "\tIs\t2", "\tIt\t3", "\tw\t4", "\th\t5 (depth)",
                         "\ta\t23 (thickness)"}},
        {19, "AISC TS4X4", {"Beam\tAISC TS4X4", "\tArea\t1", "\tIs\t2", "\tIt\t3", "\tw\t4", "\th\t5 (depth)",
                            "\ta\t23 (thickness)"}},
        {9, "None", {}},
        {21, "None", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shape);
        GeomPropCount = 0;
        Beam(c.Shape, c.Title);
        const Text t = Run(ListGeomProperties);
        // Title, blank, heading, blank, geometry line ... closing blank, end line.
        ASSERT_GE(t.size(), 7u);
        // Cuts off the five lines before the section and the two after it; the size check above
        // keeps this cut within the report.
        EXPECT_EQ(Slice(t, 5, 2), c.Lines);
        EXPECT_EQ(t[t.size() - 2], Blank);
    }
    // A title that fills its 40 characters is read within its field.
    GeomPropCount = 0;
    // Shape 3 prints the title alone on its first section line, so the whole field can be
    // compared. The memset leaves no terminating zero, so reading must stop at the end of the
    // field.
    GeomPropRecord& full = Beam(3, "");
    std::memset(full.Name, 'T', sizeof full.Name);
    EXPECT_EQ(Run(ListGeomProperties)[5], std::string(40, 'T'));
}

TEST_F(PropertyReportTest, AdvancedBeamOptionsAndTheirEndRelease)
{
    ElementCount = 2;
    // Node indices are stored from 0, so 4 and 8 are reported as nodes 5 and 9.
    ElementTable[0].Nodes[0] = 4;
    ElementTable[0].Nodes[1] = 8;
    // The numbers again are slot + 1: the shear factors come from Values[7] and Values[8], and the
    // taper line shows Values[9] with Values[21] in brackets.
    const Text options = {"\tShear Factor s\t8", "\tShear Factor t\t9", "\tMoment Inertia Ir\t17",
                          "\tCTOR (MaxShear factor)\t18", "\tInertia Centroid Product\t19",
                          "\tShear Center Ds (From CG to SC) s\t20", "\tShear Center Dt (From CG to SC) t\t21",
                          "\tOffset Dr<I>\t11", "\tOffset Ds<I>\t12", "\tOffset Dt<I>\t13", "\tOffset Dr<J>\t14",
                          "\tOffset Ds<J>\t15", "\tOffset Dt<J>\t16", "\tTaper Ratio\t10 (22)", Blank, Blank};
    // Builds an advanced option record. element and curve count from 1, and a curve of -1 makes
    // the record belong to the element. The two codes replace the numbers that Beam put in slots 5
    // and 6.
    auto advanced = [](int element, int curve, float codeI, float codeJ) -> GeomPropRecord& {
        GeomPropRecord& r = Beam(0, "");
        r.ValueCount = 21;
        r.ElementKind = 21;
        r.OwnerElement = element;
        r.OwnerCurve = curve;
        // A release code is a sum of bits printed lowest first, in the order Dis r to Rot t: 5 = 1
        // + 4 gives 101000, and 6 = 2 + 4 gives 011000.
        r.Values[5] = codeI;
        r.Values[6] = codeJ;
        return r;
    };
    // Both ends released: the report names node I only.
    advanced(1, -1, 5.0f, 63.0f);
    Text expected = {"Geometry Constant Properties", Blank, "Geometry property Group\t1", Blank,
                     "Advanced Option on the Beam 1, where I is the node 1 and J is the node 2", "\tEnd release",
                     "\tAt the Node I (5) of element (1) 101000,",
                     "\t\tThe code from left to right is Dis r, Dis s, Dis t, Rot r, Rot s, Rot t",
                     "\t\tWhere 1: Released, 0: No"};
    expected.insert(expected.end(), options.begin(), options.end());
    expected.push_back(GeomEnd);
    EXPECT_EQ(Run(ListGeomProperties), expected);

    // Node J only; then no release at all.
    GeomPropCount = 0;
    advanced(1, -1, 0.0f, 6.0f);
    EXPECT_EQ(Run(ListGeomProperties)[6], "\tAt the Node J (9) of element (1) 011000,");
    GeomPropCount = 0;
    advanced(1, -1, 0.0f, 0.0f);
    EXPECT_EQ(Run(ListGeomProperties)[6], "\t\tThe code from left to right is Dis r, Dis s, Dis t, Rot r, Rot s, Rot t");

    // A record made for curve 7: no end-release lines.
    GeomPropCount = 0;
    advanced(0, 7, 5.0f, 0.0f);
    Text onCurve = Run(ListGeomProperties);
    // The owner curve is already counted from 1 and is printed unchanged, unlike the zero-based
    // entity lists.
    EXPECT_EQ(onCurve[4], "Advanced Option On Curve: 7");
    EXPECT_EQ(Slice(onCurve, 5, 1), options);

    // An element number that names no element: no node numbers, and the line says why.
    for (int element : {0, 3, 1000000}) {
        SCOPED_TRACE(element);
        GeomPropCount = 0;
        // The numbers tried lie below the first element, one past the ElementCount of 2, and far
        // beyond it. The release code 1 is still printed as 100000, without a node number in
        // brackets.
        advanced(element, -1, 1.0f, 0.0f);
        Text t = Run(ListGeomProperties);
        EXPECT_EQ(t[6], "\tAt the Node I of element (" + std::to_string(element) + ") 100000,");
        EXPECT_EQ(t[7], "\t\tThe element " + std::to_string(element) + " is not in the model: its node numbers are not known.");
    }
}

TEST_F(PropertyReportTest, CompositeShellLayers)
{
    // 22 layers use 3 * 22 + 2 = 68 value slots and reach past 20, where the number endings are
    // checked.
    GeomPropRecord& first = Composite(22);
    first.AssignmentType = 2;
    first.EntityCount = 1;
    first.Entities[0] = 1;
    Text t = Run(ListGeomProperties);
    // Title 2, heading 2, geometry 1, head block 4 + blank, 22 layers of 5, closing blank, end.
    ASSERT_EQ(t.size(), 2u + 2u + 1u + 5u + 22u * 5u + 1u + 1u);
    EXPECT_EQ(Slice(t, 4, t.size() - 10),
              (Text{"\tGeometry type:\tSurface\t2", "\tComposite SHELL", "\tTotal number of Layers = 22 ",
                    "\tNeutral Surface=\t1 ", "\tTemperature gradient=\t7 ", Blank}));
    EXPECT_EQ(Slice(t, 10, t.size() - 20),
              (Text{"\tThe 1st layer", "\tThickness\t= 0.5\tinch", "\tMaterial Group Number=\t2",
                    "\tMaterial angle=\t45", Blank, "\tThe 2nd layer", "\tThickness\t= 0.5\tinch",
                    "\tMaterial Group Number=\t2", "\tMaterial angle=\t45", Blank}));
    EXPECT_EQ(t[20], "\tThe 3rd layer");
    EXPECT_EQ(t[25], "\tThe 4th layer");
    EXPECT_EQ(t[110], "\tThe 21th layer");
    EXPECT_EQ(t[115], "\tThe 22th layer");

    // A second composite lists its heading and geometry only; the next heading follows at once.
    Composite(2);
    // The plain group after the second composite shows that the composite adds no closing blank of
    // its own.
    Group(GeomPropTruss, 1, {1.0f});
    t = Run(ListGeomProperties);
    EXPECT_EQ(Slice(t, t.size() - 9),
              (Text{"Geometry property Group\t2", Blank, "\tGeometry type :   Whole Part",
                    "Geometry property Group\t3", Blank, "\tGeometry type :   Whole Part",
                    "Truss Cross Section Area =\t1", Blank, GeomEnd}));

    // Layers whose values would pass the record's slots: no layer block is read.
    GeomPropCount = 0;
    // 51 layers would need 3 * 51 + 2 = 155 values. Composite leaves them at zero, and the report
    // goes straight from the geometry line to the closing blank.
    Composite(51);
    EXPECT_EQ(Run(ListGeomProperties), (Text{"Geometry Constant Properties", Blank, "Geometry property Group\t1",
                                             Blank, "\tGeometry type :   Whole Part", Blank, GeomEnd}));
    // In the user-defined system the layer thickness has an empty unit.
    GeomPropCount = 0;
    Composite(1);
    InUnits(5);
    EXPECT_EQ(Run(ListGeomProperties)[11], "\tThickness\t= 0.5\t");
}

TEST_F(PropertyReportTest, PickedGeomProperty)
{
    // The pick is passed through two globals that must be set before the run. Kind 1 is the whole
    // part, 2 a surface and 4 a curve; the index counts from 0 and is printed plus 1.
    auto picked = [](int kind, int index) {
        PickedPropertyKind = kind;
        PickedPropertyIndex = index;
        return Run(ListPickedGeomProperty);
    };
    int result = -1;
    PickedPropertyKind = 2;
    PickedPropertyIndex = 1;
    EXPECT_EQ(Run(ListPickedGeomProperty, &result),
              (Text{"Geometry Constant Properties", Blank, "The Geometry Property on the surface 2 isn't defined."}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(picked(4, 0), (Text{"Geometry Constant Properties", Blank,
                                  "The Geometry Property on the curve 1 isn't defined."}));
    // With an empty table, a pick of the whole part gives the title lines and no message.
    EXPECT_EQ(picked(1, 0), (Text{"Geometry Constant Properties", Blank}));

    GeomPropRecord& shell = Group(GeomPropShell, 1, {0.25f});
    // The entity list stays empty on purpose: the report below names surface 2 from the pick, not
    // from the record.
    shell.AssignmentType = 2;
    Group(GeomPropPlane, 1, {2.0f});
    GeomPropRecord& beam = Beam(5, "IBeam");
    // With 21 values this beam is reported with the basic and advanced lines as well as its
    // section lines.
    beam.ValueCount = 21;
    beam.Values[5] = 3.0f;
    beam.Values[6] = 0.0f;
    // -1 means no group, while 0 would point at the first one. SetUp does not set these links, so
    // they are cleared before three of them are connected.
    for (int s = 0; s < SurfaceCount; ++s) SurfaceTable[s].PropertyGroup = -1;
    for (int c = 0; c < CurveCount; ++c) CurveTable[c].PropertyGroup = -1;
    SurfaceTable[1].PropertyGroup = 0;
    SurfaceTable[2].PropertyGroup = 1;
    CurveTable[0].PropertyGroup = 2;
    EXPECT_EQ(picked(2, 1), (Text{"Geometry Constant Properties", Blank, "Geometry property Group\t1",
                                  "\tGeometry type:\tSurface\t2", "Shell Thickness=\t0.25\tinch", Blank, GeomEnd}));
    EXPECT_EQ(picked(2, 2)[4], "Plane Thickness=\t2\tinch");
    // The table now holds groups, so the message for an unlinked curve is worded differently and
    // the report closes with the end line.
    EXPECT_EQ(picked(4, 1), (Text{"Geometry Constant Properties", Blank,
                                  "Geometry Property on Edge 2 has not been defined", Blank, GeomEnd}));
    EXPECT_EQ(picked(2, 0)[2], "Geometry Property on the Surface 1 has not been defined");
    // A surface number beyond the table selects nothing.
    EXPECT_EQ(picked(2, 5000)[2], "Geometry Property on the Surface 5001 has not been defined");
    // The beam with advanced options: its section lines, then the basic and advanced lines,
    // both code lines whatever the codes.
    Text b = picked(4, 0);
    // The 35 lines are title 2, heading and geometry 2, section 6, basic and advanced 23, closing
    // blank and end line. The 23 are 6 basic lines, a heading, 2 code lines and 14 options.
    ASSERT_EQ(b.size(), 2u + 2u + 6u + 23u + 1u + 1u);
    EXPECT_EQ(Slice(b, 2, 25), (Text{"Geometry property Group\t3", "\tGeometry type:\tCurve\t1", "IBeam", "\tw\t1",
                                     "\th\t2", "\ta\t3", "\tb\t4", "\tc\t5"}));
    // Code 3 = 1 + 2 prints as 110000. Here the code 0 gets a line too, unlike in the full list,
    // which leaves out an end without release.
    EXPECT_EQ(Slice(b, 10, 16), (Text{"Beam Basic", "\tArea\t1", "\tIs\t2", "\tIt\t3", "\tw\t4", "\th\t5",
                                      "Beam Advanced Options", "\tEnd Release CodeI\t110000,",
                                      "\tEnd Release CodeJ\t000000,"}));
    EXPECT_EQ(b[b.size() - 3], "\tTaper Ratio\t10");
    // A general section with advanced options shows no section lines.
    beam.Shape = 0;
    EXPECT_EQ(picked(4, 0)[4], "Beam Basic");
    // The whole part lists every group, each with the whole-part line.
    Text whole = picked(1, 0);
    // The first group is assigned to surfaces, yet it gets the whole-part line because the pick
    // decides the geometry text.
    EXPECT_EQ(whole[3], "\tGeometry type :   Whole Part");
    EXPECT_EQ(whole[6], "Geometry property Group\t2");
}

// ---------------------------------------------------------------------------------------------
// Material groups

TEST_F(PropertyReportTest, MaterialReportOfBothTypes)
{
    int result = -1;
    EXPECT_EQ(Run(ListMaterials, &result), (Text{"\t\t\tMaterial Properties", Blank, "No Material Property"}));
    EXPECT_EQ(result, 0);

    MaterialRecord& iso = Material(MaterialIsotropic, 0.0f);
    iso.Constants[0] = 3e7f;
    iso.Constants[1] = 0.3f;
    // One pair is reported as no temperature curve and two pairs as a curve, so these two values
    // stand on either side of the limit.
    iso.ConductivityPairs = 1;
    iso.SpecificHeatPairs = 2;
    EXPECT_EQ(Run(ListMaterials, &result),
              (Text{"\t\t\tMaterial Properties", Blank, "Material Group Number:\t1",
                    "\tThermal conductivity temp curve:\tNo", "\tThermal specific heat temp curve:\tYes",
                    "  Material Name:\t\tSteel", "  Geometry type:\t\tWhole Part", Blank,
                    "  Young's Modulus\t\tEX\t  3.000000e+07\tpsi", "  Poisson's Ratio\t\tNUXY\t  3.000000e-01\t",
                    "  Thermal Expansion Coef.\tALP\t  2.000000e+00\t/Fahrenheit",
                    "  Mass Density\t\tDENS\t  3.000000e+00\tlb*s*s/in^4",
                    "  Thermal Conductivity\tKH\t  4.000000e+00\tBTU/inch/s/F",
                    "  Thermal Capacity\t\tC\t  5.000000e+00\tBTU*inch/lb/s^2/F",
                    "  Electric Conductivity\tKE\t  6.000000e+00\t", "  Permeability\t\tKS\t  7.000000e+00\t",
                    "  Strain hardening modulus\tETAN\t  8.000000e+00\t", "  Yield stress\t\tYDS\t  9.000000e+00\tpsi",
                    Blank}));
    EXPECT_EQ(result, 1);

    // An orthotropic group in the Metric system: 23 constant lines.
    MaterialCount = 0;
    // Starting at 1 numbers the constants 1 to 23, so the expected lines also prove the order in
    // which the slots are read.
    MaterialRecord& ortho = Material(MaterialOrthotropic, 1.0f);
    ortho.AssignmentType = AssignVolumes;
    ortho.EntityCount = 1;
    ortho.Entities[0] = 0;
    InUnits(1);
    Text t = Run(ListMaterials);
    ASSERT_EQ(t.size(), 2u + 5u + 1u + 23u + 1u);
    EXPECT_EQ(t[6], "Geometry type:\t\tVolume\t1");
    // Skips title 2, group heading 5 and a blank, and drops the closing blank, leaving the 23
    // constant lines.
    const Text constants = Slice(t, 8, 1);
    EXPECT_EQ(constants,
              (Text{"  Young's Modulus\t\tEX\t  1.000000e+00\tKgf/Cm^2", "  Young's Modulus\t\tEY\t  2.000000e+00\tKgf/Cm^2",
                    "  Young's Modulus\t\tEZ\t  3.000000e+00\tKgf/Cm^2", "  Poisson's Ratio\t\tNUXY\t  4.000000e+00\t",
                    "  Poisson's Ratio\t\tNUYZ\t  5.000000e+00\t", "  Poisson's Ratio\t\tNUZX\t  6.000000e+00\t",
                    "  Shear modulus\t\tGXY\t  7.000000e+00\tKgf/Cm^2", "  Shear modulus\t\tGXZ\t  8.000000e+00\tKgf/Cm^2",
                    "  Shear modulus\t\tGYZ\t  9.000000e+00\tKgf/Cm^2",
                    "  Thermal Expansion Coef.\tALPX\t  1.000000e+01\t/Centigrade",
                    "  Thermal Expansion Coef.\tALPY\t  1.100000e+01\t/Centigrade",
                    "  Thermal Expansion Coef.\tALPZ\t  1.200000e+01\t/Centigrade",
                    "  Mass Density\t\tDENS\t  1.300000e+01\tKgf*s*s/Cm^4",
                    "  Thermal Conductivity\tKHX\t  1.400000e+01\tCal/Cm/s/C",
                    "  Thermal Conductivity\tKHY\t  1.500000e+01\tCal/Cm/s/C",
                    "  Thermal Conductivity\tKHZ\t  1.600000e+01\tCal/Cm/s/C",
                    "  Thermal Capacity\t\tC\t  1.700000e+01\tCal*Cm/Kgf/s^2/C",
                    "  Electric conductivity\tKEX\t  1.800000e+01\t", "  Electric conductivity\tKEY\t  1.900000e+01\t",
                    "  Electric conductivity\tKEZ\t  2.000000e+01\t", "  Seepage permeability\tKSX\t  2.100000e+01\t",
                    "  Seepage permeability\tKSY\t  2.200000e+01\t", "  Seepage permeability\tKSZ\t  2.300000e+01\t"}));
    // The user-defined system: every unit text empty, the expansion a bare "/".
    InUnits(5);
    t = Run(ListMaterials);
    EXPECT_EQ(t[8], "  Young's Modulus\t\tEX\t  1.000000e+00\t");
    EXPECT_EQ(t[17], "  Thermal Expansion Coef.\tALPX\t  1.000000e+01\t/");
    EXPECT_EQ(t[20], "  Mass Density\t\tDENS\t  1.300000e+01\t");

    // An unknown material type keeps its heading and both blank lines, without constants; a
    // group on three surfaces lists three surface lines.
    MaterialCount = 0;
    MaterialRecord& odd = Material(7, 0.0f);
    odd.AssignmentType = AssignSurfaces;
    odd.EntityCount = 3;
    odd.Entities[0] = 0;
    odd.Entities[1] = 1;
    odd.Entities[2] = 2;
    EXPECT_EQ(Slice(Run(ListMaterials), 5),
              (Text{"  Material Name:\t\tSteel", "Geometry type:\t\tSurface\t1", "Geometry type:\t\tSurface\t2",
                    "Geometry type:\t\tSurface\t3", Blank, Blank}));
    // An entity count beyond the record's slots lists the slots only.
    odd.EntityCount = 100000;
    // Six lines come before the geometry lines, then one for each of the 100 slots, then two
    // blanks. The count of 100000 must not drive the loop past the array.
    EXPECT_EQ(Run(ListMaterials).size(), 6u + 100u + 2u);
}

TEST_F(PropertyReportTest, PickedMaterial)
{
    // Uses the material pick globals, which are separate from those of the geometry report. Here
    // kind 3 is a volume as well; 1, 2 and 4 mean the same as there.
    auto picked = [](int kind, int index) {
        PickedMaterialKind = kind;
        PickedMaterialIndex = index;
        return Run(ListPickedMaterial);
    };
    EXPECT_EQ(picked(2, 0), (Text{"\t\t\tMaterial Properties", Blank, "No Material Property"}));
    MaterialRecord& m = Material(MaterialIsotropic, 1.0f);
    m.AssignmentType = AssignSurfaces;
    m.EntityCount = 3;
    Material(MaterialIsotropic, 2.0f);
    // The links are cleared first because 0 would mean the first material group. Then surface 2 is
    // linked to group 1 and curve 4 to group 2.
    for (int s = 0; s < SurfaceCount; ++s) SurfaceTable[s].MaterialGroup = -1;
    for (int c = 0; c < CurveCount; ++c) CurveTable[c].MaterialGroup = -1;
    VolumeTable[0].MaterialGroup = -1;
    SurfaceTable[1].MaterialGroup = 0;
    CurveTable[3].MaterialGroup = 1;
    Text s = picked(2, 1);
    // Title 2, heading 3, a blank, ten isotropic constants and a closing blank make 17 lines; the
    // temperature curve lines of the full list do not appear.
    ASSERT_EQ(s.size(), 2u + 3u + 1u + 10u + 1u);
    EXPECT_EQ(Slice(s, 0, 12), (Text{"\t\t\tMaterial Properties", Blank, "Material Group Number:\t\t1",
                                     "Material Name:\t\tSteel", "Geometry type:\t\tSurface\t2"}));
    EXPECT_EQ(s[6], "  Young's Modulus\t\tEX\t  1.000000e+00\tpsi");
    EXPECT_EQ(picked(4, 3)[2], "Material Group Number:\t\t2");
    // Group 2 is assigned to the whole part, but the geometry line names the picked curve.
    EXPECT_EQ(picked(4, 3)[4], "Geometry type:\t\tCurve\t4");
    EXPECT_EQ(picked(3, 0), (Text{"\t\t\tMaterial Properties", Blank,
                                  "Materail Property on the Volume 1 has not been defined"}));
    EXPECT_EQ(picked(2, 0)[2], "Materail Property on the Surface 1 has not been defined");
    EXPECT_EQ(picked(4, 0)[2], "Materail Property on the Curve 1 has not been defined");
    // A kind that the report does not know leaves the title lines alone, without a message.
    EXPECT_EQ(picked(9, 0), (Text{"\t\t\tMaterial Properties", Blank}));
    Text whole = picked(1, 0);
    EXPECT_EQ(whole[4], "Geometry type:\t\tWhole Part");
    EXPECT_EQ(whole[17], "Material Group Number:\t\t2");
}

} // namespace
} // namespace listingtest
