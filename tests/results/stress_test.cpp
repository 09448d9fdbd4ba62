// The stress reader on hand-written stress and element files: averaging at shared nodes over a
// load-case combination, von Mises stress and safety factor, truss and beam values indexed by
// element, the picked beam, refusal of files that do not match the model, and the shell layer
// positions, stiffness and stresses.
#include <cmath>
#include <limits>

#include "stress_fixture.h"

using namespace rt;

namespace {

float Slot(int slot, int index) { return ResultArrays[slot][index]; }

// ---------------------------------------------------------------------------------------------
// Plane elements averaged at the nodes

// Nodes 0..4: plane elements 1 (nodes 0, 1) and 2 (nodes 1, 2), truss 3 (nodes 1, 3), node 4
// free. Node 1 also holds an entry of an element the run did not form (number 0).
class AveragingTest : public StressTest {
protected:
    void SetUp() override
    {
        StressTest::SetUp();
        SetNodes(5);
        Element({0, 1});
        Element({1, 2});
        Element({1, 3}, 21);
        WriteDisplacements(5);
        CaseEntries one(5), two(5);
        one[0] = {{1, Stress6(8)}};
        one[1] = {{1, Stress6(10, 4)}, {2, Stress6(20, 6)}, {3, Stress6(99)}, {0, Stress6(0)}};
        one[2] = {{2, Stress6(20)}};
        one[3] = {{3, Stress6(99)}};
        two = one;
        for (auto& node : two)
            for (EntrySpec& e : node)
                e.Values = Stress6(0);
        WriteStress(StressImage(5, 3, {{1, one}, {2, two}}), ElementInfoImage({3, 3, 1}));
    }
};

TEST_F(AveragingTest, SharedNodeTakesTheMeanOfItsElements)
{
    SetSingleLoadCase(0);
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 0), 8.0f);
    EXPECT_FLOAT_EQ(Slot(3, 1), 15.0f);   // (10 + 20) / 2: the truss and the empty entry do not count
    EXPECT_FLOAT_EQ(Slot(4, 1), 5.0f);
    EXPECT_FLOAT_EQ(Slot(3, 2), 20.0f);
    EXPECT_FLOAT_EQ(Slot(3, 3), 0.0f);    // only a truss there
    EXPECT_FLOAT_EQ(Slot(3, 4), 0.0f);    // no element at all: 0, not 0 / 0
    EXPECT_FALSE(std::isnan(Slot(9, 4)));
    // Translations for the deformed shape come from ".DIS".
    EXPECT_FLOAT_EQ(Slot(0, 1), 0.5f + 10.0f);
    // Volumes of the elements named by the entries.
    EXPECT_FLOAT_EQ(ElementResultValue(0), 2.5f);
    EXPECT_FLOAT_EQ(ElementResultValue(2), 7.5f);
    // Von Mises sqrt(v / 2), and the safety factor YDS / von Mises.
    const double vm1 = std::sqrt(0.5 * (15.0 * 15 + 5 * 5 + (15.0 - 5) * (15 - 5)));
    EXPECT_NEAR(Slot(9, 1), vm1, 1e-4);
    EXPECT_NEAR(Slot(10, 1), 250.0 / vm1, 1e-3);
    EXPECT_EQ(Slot(10, 4), 0.0f);
    const std::string line = LastText(NoticePrint);
    EXPECT_EQ(line.rfind("The maximum of Von Mises stress at the node 3 (x=2, y=0, z=0 [", 0), 0u) << line;
    char value[32];
    std::snprintf(value, sizeof value, "  =  %f [", static_cast<double>(static_cast<float>(std::sqrt(400.0))));
    EXPECT_NE(line.find(value), std::string::npos) << line;
}

TEST_F(AveragingTest, CombinationSumsEveryEntryAndDividesByTheLastCaseCount)
{
    const int cases[2] = {0, 1};
    const float factors[2] = {2.0f, 1.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 1), 30.0f);   // (20 + 40 + 0 + 0) / 2
    EXPECT_EQ(CurrentResultStep, 1);
}

TEST_F(AveragingTest, DeletedAndDeactivatedNodesKeepZero)
{
    NodeFlagTable[1].Deleted = 1;
    NodeFlagTable[2].Deactivated = 1;
    SetSingleLoadCase(0);
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(Slot(3, 2), 0.0f);
    EXPECT_FLOAT_EQ(Slot(3, 0), 8.0f);
}

TEST_F(AveragingTest, SafetyFactorNeedsAYieldStress)
{
    MaterialTable[0].Constants[9] = 0.0f;
    SetSingleLoadCase(0);
    // Other components load and divide silently.
    ResultComponent = 9;
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    // The safety factor plot stops with the box and leaves nothing loaded.
    ResultComponent = 10;
    EXPECT_EQ(LoadResult(ResultKindStress), 0);
    EXPECT_EQ(CountNotices(NoticeBox), 1);
    EXPECT_STREQ(ResultNotices[ResultNoticeCount - 1].Caption, "Safety Factor");
    EXPECT_STREQ(ResultNotices[ResultNoticeCount - 1].Text, "Yield Stress is not defined.");
    EXPECT_TRUE(Released());
    EXPECT_EQ(ResultKindLoaded.Stress, 0);
}

TEST_F(AveragingTest, ZeroVonMisesGivesAnInfiniteSafetyFactor)
{
    SetSingleLoadCase(1);   // every stress 0
    ResultComponent = 10;
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_EQ(Slot(10, 1), std::numeric_limits<float>::infinity());
}

TEST(VonMises, UniaxialPureShearAndHydrostaticAreExact)
{
    // The listing's value to float precision: a uniform 1.0E+05 field reads 100000, not 99984.9.
    const struct {
        float S[6];
        double Exact;
    } cases[] = {
        {{100, 0, 0, 0, 0, 0}, 100.0},
        {{0, 0, -100, 0, 0, 0}, 100.0},
        {{0, 0, 0, 50, 0, 0}, 50.0 * std::sqrt(3.0)},
        {{0, 0, 0, 0, 0, 50}, 50.0 * std::sqrt(3.0)},
        {{1e5f, 1e5f, 0, 0, 0, 0}, 1e5},   // equal biaxial: the uniform pressure block
        {{80, 80, 80, 0, 0, 0}, 0.0},   // hydrostatic
    };
    for (const auto& c : cases) {
        const double got = NodeVonMises(c.S);
        EXPECT_FLOAT_EQ(got, static_cast<float>(c.Exact));
    }
}

// ---------------------------------------------------------------------------------------------
// Trusses and beams: values by element number

TEST_F(StressTest, TrussStressesByElementNumberBeyondTheNodeCount)
{
    // Three nodes, five bars: the element-indexed array must be longer than the node count.
    SetNodes(3);
    const int32_t bars[5][2] = {{0, 1}, {1, 2}, {0, 2}, {0, 1}, {1, 2}};
    CaseEntries one(3), two(3);
    for (int e = 0; e < 5; ++e) {
        Element({bars[e][0], bars[e][1]}, 21);
        for (int end = 0; end < 2; ++end) {
            one[static_cast<std::size_t>(bars[e][end])].push_back({e + 1, Stress6(10.0 * (e + 1))});
            two[static_cast<std::size_t>(bars[e][end])].push_back({e + 1, Stress6(-(e + 1.0))});
        }
    }
    WriteDisplacements(3);
    WriteStress(StressImage(3, 5, {{1, one}, {2, two}}), ElementInfoImage({1, 1, 1, 1, 1}));
    const int cases[2] = {0, 1};
    const float factors[2] = {2.0f, 3.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ASSERT_EQ(ReadStress(StressFamilyTruss), 1);
    for (int e = 0; e < 5; ++e)
        EXPECT_FLOAT_EQ(Slot(4, e), -3.0f * (e + 1)) << e;   // the last case, times its factor
    EXPECT_EQ(ResultKindLoaded.Stress, 1);
    // A continuum read of the same files finds no plane entries: no von Mises line.
    SetSingleLoadCase(0);
    const int prints = CountNotices(NoticePrint);
    ASSERT_EQ(ReadStress(StressFamilyContinuum), 1);
    EXPECT_FLOAT_EQ(Slot(4, 0), 0.0f);
    EXPECT_EQ(CountNotices(NoticePrint), prints + 1);   // the strain energy line only
    ReleaseStressResult();
}

class BeamTest : public StressTest {
protected:
    void SetUp() override
    {
        StressTest::SetUp();
        SetNodes(3);
        Element({0, 1}, 33);
        Element({1, 2}, 33);
        ElementTable[0].Active = 1;
        CaseEntries one(3), two(3);
        auto forces = [](double base) {
            return std::array<double, 6>{base, base + 1, base + 2, base + 3, base + 4, base + 5};
        };
        one[0] = {{1, Stress6(0), forces(10)}};
        one[1] = {{1, Stress6(0), forces(20)}, {2, Stress6(0), forces(30)}};
        one[2] = {{2, Stress6(0), forces(40)}};
        two[0] = {{1, Stress6(0), forces(100)}};
        two[1] = {{1, Stress6(0), forces(200)}, {2, Stress6(0), forces(300)}};
        two[2] = {{2, Stress6(0), forces(400)}};
        WriteDisplacements(3);
        // Local axes of both beams: x along global y, y along -x (stored column by column).
        const std::array<double, 18> axes = {0, -1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        WriteStress(StressImage(3, 2, {{1, one}, {2, two}}), ElementInfoImage({2, 2}, 2.5, axes));
        const int cases[2] = {0, 1};
        const float factors[2] = {1.0f, 0.5f};
        ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    }
};

TEST_F(BeamTest, PickedBeamSumsItsEndForcesAtThePickedNode)
{
    PickedBeamElement = 1;
    PickedBeamNode = 1;
    PickedBeamForces[0] = 99.0f;   // cleared by the read
    ASSERT_EQ(ReadStress(StressFamilyPickedBeam), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(PickedBeamForces[i], (30.0f + i) + 0.5f * (300.0f + i)) << i;
    EXPECT_FLOAT_EQ(PickedBeamAxes[0][1], 1.0f);
    EXPECT_FLOAT_EQ(PickedBeamAxes[1][0], -1.0f);
    EXPECT_FLOAT_EQ(PickedBeamAxes[2][2], 1.0f);
    ReleaseStressResult();
}

TEST_F(BeamTest, EndForcesOfActiveBeamsFromTheLastCase)
{
    ASSERT_EQ(ReadBeamEndForces(), 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(Slot(i, 0), 100.0f + i);       // element 1 at its first node
        EXPECT_FLOAT_EQ(Slot(6 + i, 0), 200.0f + i);   // and at its second
        EXPECT_FLOAT_EQ(Slot(i, 1), 0.0f);             // element 2 is not active
    }
    EXPECT_FLOAT_EQ(ElementResultValue(1), 5.0f);
    ReleaseStressResult();
    std::filesystem::remove(PathOf("NDR"));
    EXPECT_EQ(ReadBeamEndForces(), 0);
    EXPECT_TRUE(MessageShown(282));
}

// ---------------------------------------------------------------------------------------------
// Files that do not match the model

TEST_F(StressTest, FilesThatDoNotMatchTheModelAreRefused)
{
    SetNodes(4);
    Element({0, 1});
    Element({1, 2});
    WriteDisplacements(4);
    CaseEntries one(4);
    one[0] = {{1, Stress6(1)}};
    one[1] = {{1, Stress6(2)}, {2, Stress6(3)}};
    one[2] = {{2, Stress6(4)}};
    one[3] = {};
    const BlockImage good = StressImage(4, 2, {{1, one}});
    const BlockImage ein = ElementInfoImage({3, 3});
    const int64_t blockAt = 4 * 4 + 245;
    struct Case {
        const char* Name;
        BlockImage Stress;
        int64_t Truncate;
        int Message;   // numbered message expected, 0: the mismatch line
    };
    std::vector<Case> cases;
    CaseEntries wide = one;
    wide.push_back({});
    cases.push_back({"more nodes than the model", StressImage(5, 2, {{1, wide}}), -1, 0});
    cases.push_back({"element numbers beyond the table", StressImage(4, 9, {{1, one}}), -1, 0});
    BlockImage overrun = good;
    overrun.Int(blockAt + 4 + 116, 1000);   // node 1's count
    cases.push_back({"a record longer than its block", overrun, -1, 0});
    BlockImage wild = good;
    wild.Int(245 + 8, 1 << 30);   // node 2's position
    cases.push_back({"a position outside the block", wild, -1, 0});
    cases.push_back({"a block cut short", good, blockAt + 100, 0});
    BlockImage index = good;
    index.Int(41, 100);   // case 1's block inside the tables
    cases.push_back({"a block inside the tables", index, -1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetResultStandins();
        c.Stress.Save(PathOf("NDR"), c.Truncate);
        ein.Save(PathOf("EIN"));
        SetSingleLoadCase(0);
        EXPECT_EQ(LoadResult(ResultKindStress), 0);
        EXPECT_EQ(LastText(NoticePrint), "The stress result does not match the model.");
        EXPECT_TRUE(Released());
        EXPECT_EQ(ResultKindLoaded.Stress, 0);
    }
    // The good file loads; without ".EIN" message 281; without the stress file nothing is said.
    good.Save(PathOf("NDR"));
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 1), 2.5f);
    std::filesystem::remove(PathOf("EIN"));
    ResetResultStandins();
    EXPECT_EQ(LoadResult(ResultKindStress), 0);
    EXPECT_TRUE(MessageShown(281));
    ein.Save(PathOf("EIN"));
    std::filesystem::remove(PathOf("NDR"));
    ResetResultStandins();
    EXPECT_EQ(LoadResult(ResultKindStress), 0);
    EXPECT_EQ(ResultNoticeCount, 0);
    EXPECT_TRUE(Released());
}

TEST_F(StressTest, NodeWithoutARecordDoesNotShiftTheOthers)
{
    SetNodes(4);
    Element({0, 1});
    Element({2, 3});
    WriteDisplacements(4);
    CaseEntries one(4);
    one[0] = {{1, Stress6(1)}};
    one[1] = {{1, Stress6(2)}};
    one[3] = {{2, Stress6(4)}};
    WriteStress(StressImage(4, 2, {{1, one}}, {2}), ElementInfoImage({3, 3}));
    SetSingleLoadCase(0);
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 1), 2.0f);
    EXPECT_FLOAT_EQ(Slot(3, 2), 0.0f);
    EXPECT_FLOAT_EQ(Slot(3, 3), 4.0f);
}

TEST_F(StressTest, AlternativeStressFileIsReadAsStored)
{
    SetNodes(3);
    std::vector<float> values(33);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i);
    BlockImage vfs;
    vfs.Put(0, values.data(), 4 * 33);
    vfs.Save(PathOf("VFS"));
    ProjectState.VfsResultFlag = 1;
    EXPECT_EQ(ReadStress(), 2);
    EXPECT_FLOAT_EQ(Slot(10, 2), 32.0f);
    ReleaseStressResult();
    vfs.Save(PathOf("VFS"), 40);   // not 11 arrays of the node count
    EXPECT_EQ(ReadStress(), 0);
    EXPECT_EQ(ResultKindLoaded.Stress, 0);
    ProjectState.VfsResultFlag = 0;
}

// ---------------------------------------------------------------------------------------------
// Shell layers

TEST_F(StressTest, LayerPositionsOfAThreeLayerShell)
{
    SetNodes(3);
    const int second = Material(70000.0f, 0.33f, 100.0f);
    const int plain = ShellProperty({{0.5f, 0, 0}});
    const int stack = ShellProperty({{1.0f, 1, 0}, {2.0f, 2, 45}, {1.0f, 0, 90}});
    const int offset = ShellProperty({{1.0f, 1, 0}, {2.0f, 1, 0}, {1.0f, 1, 0}}, 0.5f);
    const int e0 = Element({0, 1, 2}, 62, 0, plain, 1);
    const int e1 = Element({0, 1, 2}, 62, 0, stack, 3);
    const int e2 = Element({0, 1, 2}, 62, 0, offset, 3);
    ShellLayerSetup s;
    ASSERT_EQ(ShellLayerTable(e1, &s), 1);
    EXPECT_EQ(s.Layers, 3);
    const float z[4] = {-2, -1, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(s.Z[i], z[i]) << i;
    // Layer 1 lies between z(0) and z(1): bottom -2, top -1.
    EXPECT_EQ(s.Material[1], second);
    EXPECT_EQ(s.Material[2], 0);   // material number 0 counts as the first
    EXPECT_FLOAT_EQ(s.Angle[1], 45.0f);
    ASSERT_EQ(ShellLayerTable(e2, &s), 1);
    EXPECT_FLOAT_EQ(s.Z[0], -1.5f);
    EXPECT_FLOAT_EQ(s.Z[3], 2.5f);
    ASSERT_EQ(ShellLayerTable(e0, &s), 1);
    EXPECT_FLOAT_EQ(s.Z[0], -0.25f);
    EXPECT_FLOAT_EQ(s.Z[1], 0.25f);
    EXPECT_EQ(ShellLayerTable(7, &s), 0);
}

TEST_F(StressTest, ShellSurfaceStressesOfOneLayerFromMembraneAndBending)
{
    // Thickness 2: the top at z = 1, the bottom at z = -1; ex = 1e-3 + z 1e-3.
    SetNodes(3);
    const int plain = ShellProperty({{2.0f, 0, 0}});
    const int e = Element({0, 1, 2}, 62, 0, plain, 1);
    const double values[8] = {1e-3, 0, 0, 1e-3, 0, 0, 2e-4, 0};
    const double axes[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double k = 200000.0 / (1 - 0.09), G = 200000.0 * 0.5 / 1.3;
    struct Case {
        int Surface;
        double Sx, Sy;
    } cases[] = {{0, 2e-3 * k, 0.3 * 2e-3 * k}, {1, 0.0, 0.0}};
    for (const Case& c : cases) {
        ShellSurface = c.Surface;
        double s[6];
        ASSERT_EQ(ShellLayerStress(e, values, axes, s), 1);
        EXPECT_NEAR(s[0], c.Sx, 1e-3 * k * 1e-3);
        EXPECT_NEAR(s[1], c.Sy, 1e-3 * k * 1e-3);
        EXPECT_EQ(s[2], 0.0);
        EXPECT_NEAR(s[3], 0.0, 1e-9);
        // gamma1 = 2e-4 gives tzx = G gamma1 in the element axes (slot 8: zx).
        EXPECT_NEAR(s[5], G * 2e-4, 1e-6 * G);
        EXPECT_NEAR(s[4], 0.0, 1e-9);
    }
    // A shell marked by the neutral-file writer has the stresses the engine lists: its
    // modulus is not scaled.
    ElementTable[e].ShellFlag = 1;
    ShellSurface = 0;
    double s[6];
    ASSERT_EQ(ShellLayerStress(e, values, axes, s), 1);
    EXPECT_NEAR(s[0], 2e-3 * k, 1e-6 * 2e-3 * k);
    EXPECT_NEAR(s[5], G * 2e-4, 1e-6 * G);
}

TEST_F(StressTest, IsotropicLayerIsTheSameAtEveryAngle)
{
    SetNodes(3);
    const double values[8] = {1e-3, -4e-4, 3e-4, 2e-3, 1e-3, -5e-4, 1e-4, 2e-4};
    // Element axes turned 30 degrees about z against the output axes.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const double axes[18] = {c, -s, 0, s, c, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double first[6] = {};
    ShellLayerNumber = 2;
    for (float angle : {0.0f, 30.0f, 45.0f, 90.0f, 137.0f}) {
        SCOPED_TRACE(angle);
        GeomPropCount = 0;
        ElementCount = 0;
        const int p = ShellProperty({{1.0f, 1, 0}, {2.0f, 1, angle}, {1.0f, 1, 0}});
        const int e = Element({0, 1, 2}, 62, 0, p, 3);
        double out[6];
        ASSERT_EQ(ShellLayerStress(e, values, axes, out), 1);
        if (angle == 0.0f)
            std::copy(out, out + 6, first);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(out[i], first[i], 1e-9 * 200000.0) << i;
    }
    EXPECT_GT(std::fabs(first[0]), 1.0);
}

TEST_F(StressTest, OrthotropicLayerTurnedAQuarterSwapsItsModuli)
{
    SetNodes(3);
    MaterialRecord& m = MaterialTable[MaterialCount];
    m = MaterialRecord{};
    m.MaterialKind = MaterialOrthotropic;
    const float constants[9] = {150000, 10000, 10000, 0.3f, 0.3f, 0.3f, 5000, 4000, 3000};
    std::copy(constants, constants + 9, m.Constants);
    const int orth = MaterialCount++;
    const int p = ShellProperty({{1.0f, float(orth + 1), 0}, {1.0f, float(orth + 1), 90}});
    const int e = Element({0, 1, 2}, 62, 0, p, 2);
    ShellLayerSetup layers;
    ASSERT_EQ(ShellLayerTable(e, &layers), 1);
    const double D = 1 - 0.09 * 10000.0 / 150000.0;
    LayerStiffnessValues k;
    ASSERT_EQ(LayerStiffness(e, layers, 1, 1.0, 0.0, &k), 1);
    EXPECT_NEAR(k.Q[0][0], 150000 / D, 1e-3);
    EXPECT_NEAR(k.Q[1][1], 10000 / D, 1e-3);
    EXPECT_NEAR(k.Q[0][1], 0.3 * 10000 / D, 1e-3);
    EXPECT_NEAR(k.Q[2][2], 5000, 1e-3);
    EXPECT_NEAR(k.S[0][0], 3000, 1e-3);
    EXPECT_NEAR(k.S[1][1], 4000, 1e-3);
    ASSERT_EQ(LayerStiffness(e, layers, 2, 0.0, 1.0, &k), 1);
    EXPECT_NEAR(k.Q[0][0], 10000 / D, 1e-3);
    EXPECT_NEAR(k.Q[1][1], 150000 / D, 1e-3);
    EXPECT_NEAR(k.Q[0][2], 0.0, 1e-9);
    EXPECT_NEAR(k.S[0][0], 4000, 1e-3);
    // Through the layer angle: the second layer (90 degrees) stiff along y.
    ShellLayerNumber = 2;
    const double values[8] = {0, 1e-3, 0, 0, 0, 0, 0, 0};
    const double axes[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double out[6];
    ASSERT_EQ(ShellLayerStress(e, values, axes, out), 1);
    EXPECT_NEAR(out[1], 150000 / D * 1e-3, 0.05);
}

TEST(LayerTransform, ElementAxesToOutputAxes)
{
    // Element x along global y: its sx is the output axes' s22, its txy their -s12.
    const double A[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const double I[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double local[5] = {100, 20, 7, 3, 5};
    double out[6];
    TransformLayerStress(local, A, I, out);
    EXPECT_NEAR(out[0], 20, 1e-12);
    EXPECT_NEAR(out[1], 100, 1e-12);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_NEAR(out[3], -7, 1e-12);
    EXPECT_NEAR(out[4], 5, 1e-12);    // s23 = tzx of the element
    EXPECT_NEAR(out[5], -3, 1e-12);   // s31 = -tyz
}

TEST_F(StressTest, ShellEntriesReadAtTheChosenSurface)
{
    SetNodes(3);
    const int plain = ShellProperty({{2.0f, 0, 0}});
    Element({0, 1, 2}, 62, 0, plain, 1);
    WriteDisplacements(3);
    CaseEntries one(3);
    const std::array<double, 8> strains = {1e-3, 0, 0, 1e-3, 0, 0, 0, 0};
    for (auto& node : one)
        node = {{1, strains}};
    WriteStress(StressImage(3, 1, {{1, one}}), ElementInfoImage({5}));
    SetSingleLoadCase(0);
    const double k = 200000.0 / 0.91;
    ShellSurface = 0;
    ASSERT_EQ(ReadStress(), 1);
    EXPECT_NEAR(Slot(3, 2), 2e-3 * k, 1e-2);
    EXPECT_NEAR(Slot(9, 2), std::sqrt(0.5 * (1 + 0.49 + 0.09)) * 2e-3 * k, 1e-2);
    ShellSurface = 1;
    ASSERT_EQ(ReadStress(), 1);
    EXPECT_NEAR(Slot(3, 2), 0.0, 1e-6);
    ReleaseStressResult();
}

} // namespace

namespace {

TEST_F(StressTest, DynamicStressStepIsReadOnceWhateverTheCombination)
{
    SetNodes(3);
    Element({0, 1, 2});
    std::vector<int32_t> id(18, 0);
    for (int n = 0; n < 3; ++n) {
        id[static_cast<std::size_t>(6 * n)] = 2 * n + 1;
        id[static_cast<std::size_t>(6 * n + 1)] = 2 * n + 2;
    }
    std::vector<double> step(18, 0.0);
    for (int q = 0; q < 6; ++q)
        step[static_cast<std::size_t>(q)] = 0.1 * (q + 1);
    DynamicImage(3, 6, 1, 1, id, {}, {step}).Save(PathOf("DYS"));
    CaseEntries one(3);
    for (auto& node : one)
        node = {{1, Stress6(40)}};
    StressImage(3, 1, {{1, one}}).Save(PathOf("STR"));
    ElementInfoImage({3}).Save(PathOf("EIN"));
    ResultStandin.DynamicStressStep = 1;
    ResultSource = 1;
    const int cases[2] = {0, 1};
    const float factors[2] = {2.0f, 3.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ASSERT_EQ(LoadResult(ResultKindStress), 1);
    EXPECT_FLOAT_EQ(Slot(3, 2), 40.0f);
    EXPECT_FLOAT_EQ(Slot(1, 2), 0.6f);   // the step's displacement for the deformed shape
    ASSERT_GE(ResultNoticeCount, 2);
    char line[96];
    std::snprintf(line, sizeof line, "Time step 1, the maximum of Von Mises stress = %f [",
                  static_cast<double>(static_cast<float>(std::sqrt(1600.0))));
    EXPECT_EQ(std::string(ResultNotices[ResultNoticeCount - 2].Text).rfind(line, 0), 0u)
        << ResultNotices[ResultNoticeCount - 2].Text;
    EXPECT_EQ(LastText(NoticePrint), "Plot dynamic stress at time step 1");
    ResultSource = 0;
}

} // namespace
