// Frequency and buckling mode shapes, dynamic steps and node histories.
#include <cmath>

#include "result_fixture.h"

using namespace rt;

namespace {

// Equation table of 3 nodes: node 1 fully fixed, node 2 equations 1..6, node 3 x and y only
// (7, 8) with z prescribed (negative entry).
std::vector<int32_t> ThreeNodeEquations() { return {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, -3, 0, 0, 0}; }

// Builds a rising vector in which entry e holds base + e. Equation numbers start at 1 and entries
// at 0, so equation n reads base + n - 1: with base 101, equation 7 gives 107.
std::vector<double> Vector(int neq, double base)
{
    std::vector<double> v(static_cast<std::size_t>(neq));
    for (int i = 0; i < neq; ++i)
        v[static_cast<std::size_t>(i)] = base + i;
    return v;
}

using ModeTest = ResultTest;

TEST_F(ModeTest, FrequencyModeShapeByEquationNumbers)
{
    // The header says two modes although three roots are passed. The extra 99.0 is there so that
    // the request for a third mode below can't succeed just because a value exists.
    EigenImage(3, 8, 2, {6.2831853 * 2, 6.2831853 * 5, 99.0}, ThreeNodeEquations(), {Vector(8, 1.0), Vector(8, 101.0)})
        .Save(PathOf("EIG"));
    // Steps count from 0 while messages count from 1, so this selects mode 2, whose vector starts
    // at 101.
    CurrentResultStep = 1;
    ASSERT_EQ(LoadResult(ResultKindMode), 1);
    // Slots 0 to 5 are the six nodal components and slot 6 is the length of the translation.
    for (int k = 0; k < 7; ++k)
        EXPECT_FLOAT_EQ(ResultArrays[k][0], 0.0f) << k; // fully fixed node
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(ResultArrays[k][1], 101.0f + k);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 107.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][2], 108.0f);
    EXPECT_FLOAT_EQ(ResultArrays[2][2], 0.0f); // prescribed: no equation
    // The prescribed z contributes 0, so x and y alone make up the length.
    EXPECT_FLOAT_EQ(ResultArrays[6][2], static_cast<float>(std::hypot(107.0, 108.0)));
    // ModeValue keeps the angular root as stored. Only the notice divides by two pi, turning
    // 31.4159265 into 5 Hz.
    EXPECT_FLOAT_EQ(ModeValue, static_cast<float>(6.2831853 * 5));
    EXPECT_EQ(LastText(NoticePrint), "The natural frequency of mode 2  = 5  Hz ");
    EXPECT_EQ(PromptUnitIndex, -1);

    // Only NROOT modes are modes, whatever NC holds.
    CurrentResultStep = 2;
    EXPECT_EQ(LoadResult(ResultKindMode), 0);
    EXPECT_EQ(LastText(NoticeBox), "The mode 3 doesn't exist!");
    EXPECT_TRUE(Released());

    int found = 0, count = 0;
    ASSERT_EQ(ReadModeCount(&found, &count), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(count, 2);
}

TEST_F(ModeTest, FrequenciesInHertz)
{
    std::vector<std::vector<double>> modes(4, Vector(8, 1.0));
    EigenImage(3, 8, 4, std::vector<double>(4, 6.2831853), ThreeNodeEquations(), modes).Save(PathOf("EIG"));
    float values[8] = {};
    int count = 0;
    ASSERT_EQ(ReadFrequencies(values, 8, &count), 1);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i], 1.0f, 1e-6f);
    // Reading the list moves the shared step to the last mode read, index 3 of four, so a caller
    // that still needs its own selection must set it again.
    EXPECT_EQ(CurrentResultStep, 3);
    ASSERT_EQ(ReadFrequencies(values, 2, &count), 1); // never more than the caller's room
    EXPECT_EQ(count, 2);
}

TEST_F(ModeTest, BadEigenFilesAreRefused)
{
    std::vector<int32_t> id = ThreeNodeEquations();
    // Each node has six entries, so index 7 is the second component of node 2. With 8 equations,
    // number 9 would read one entry past the end of the vector.
    id[7] = 9; // an equation beyond NEQ
    EigenImage(3, 8, 1, {1.0}, id, {Vector(8, 1.0)}).Save(PathOf("EIG"));
    CurrentResultStep = 0;
    EXPECT_EQ(LoadResult(ResultKindMode), 0);
    EXPECT_TRUE(MessageShown(277));
    EXPECT_TRUE(Released());

    const BlockImage img = EigenImage(3, 8, 1, {1.0}, ThreeNodeEquations(), {Vector(8, 1.0)});
    // The second argument limits the bytes written, here leaving the last double one byte short.
    img.Save(PathOf("EIG"), static_cast<int64_t>(img.Bytes.size()) - 1); // vector cut short
    EXPECT_EQ(LoadResult(ResultKindMode), 0);
    EXPECT_TRUE(Released());

    // The image agrees with itself, 4 nodes with 24 equation entries, so the refusal has to come
    // from comparing it with the loaded model.
    EigenImage(4, 8, 1, {1.0}, std::vector<int32_t>(24, 0), {Vector(8, 1.0)}).Save(PathOf("EIG"));
    EXPECT_EQ(LoadResult(ResultKindMode), 0); // another model's file
    EXPECT_TRUE(Released());

    // A wild equation count in a small file sizes no buffer: refused before allocating.
    BlockImage wild = EigenImage(3, 8, 1, {1.0}, ThreeNodeEquations(), {Vector(8, 1.0)});
    // This many 8-byte values take 8 GiB, a product that wraps to 0 in 32 bits, so the size check
    // needs wider arithmetic.
    wild.Int(9, 0x40000000);
    wild.Save(PathOf("EIG"));
    const int allocations = ResultBlockAllocations;
    EXPECT_EQ(LoadResult(ResultKindMode), 0);
    EXPECT_EQ(ResultBlockAllocations, allocations);
    EXPECT_TRUE(Released());
}

TEST_F(ModeTest, BucklingCaseAndFactors)
{
    // The case numbers have gaps on purpose: cases are found by their stored number, not by their
    // position in the file.
    CaseFileImage(3, {{2, 4.5, NodeValues(3, 1.0)}, {5, -2.0, NodeValues(3, 7.0)}}).Save(PathOf("BUK"));
    // A deactivated node must show zero whatever the file holds for it.
    NodeFlagTable[0].Deactivated = 1;
    CurrentResultStep = 4;
    ASSERT_EQ(LoadResult(ResultKindBuckling), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[5][2], 32.0f);
    EXPECT_EQ(LastText(NoticePrint), "The critical load factor of load case 5 = -2");

    // Step 0 asks for case 1. The file's first record is case 2, which must not be taken in its
    // place.
    CurrentResultStep = 0;
    EXPECT_EQ(LoadResult(ResultKindBuckling), 0);
    EXPECT_EQ(LastText(NoticeBox), "The load case 1 doesn't exist!");
    EXPECT_TRUE(Released());

    // Left uninitialised, so the reader itself has to write zeros for the cases that are absent.
    // Case n goes to index n - 1.
    float factors[50];
    ASSERT_EQ(ReadBucklingFactors(factors), 1);
    for (int c = 0; c < 50; ++c)
        EXPECT_FLOAT_EQ(factors[c], c == 1 ? 4.5f : (c == 4 ? -2.0f : 0.0f)) << c;
    EXPECT_EQ(CurrentResultStep, 4);
}

// Writes a dynamic file whose values reveal their stored step, quantity and equation, so a wrong
// offset shows up as a wrong number.
class DynamicTest : public ResultTest {
protected:
    // Two stored steps with storing interval 2 of NSTEP 4; step s: displacement 10 s + e,
    // velocity 100 + .., acceleration 1000 + ... The initial state: -e.
    void WriteDynamic(int32_t nstep = 4, int32_t interval = 2)
    {
        std::vector<std::vector<double>> steps;
        // Rounds up, so a last partial interval still gets a stored step: 4 steps at interval 2
        // give 2, and 5 at interval 2 would give 3.
        for (int s = 0; s < (nstep + interval - 1) / interval; ++s) {
            // One stored step is three runs of 8 equations: displacement from entry 0, velocity
            // from 8 and acceleration from 16.
            std::vector<double> v(24);
            for (int e = 0; e < 8; ++e) {
                v[static_cast<std::size_t>(e)] = 10.0 * (s + 1) + e;
                v[static_cast<std::size_t>(8 + e)] = 100.0 * (s + 1) + e;
                v[static_cast<std::size_t>(16 + e)] = 1000.0 * (s + 1) + e;
            }
            steps.push_back(v);
        }
        std::vector<double> initial(24);
        for (int e = 0; e < 24; ++e)
            initial[static_cast<std::size_t>(e)] = -1.0 - e;
        DynamicImage(3, 8, nstep, interval, ThreeNodeEquations(), initial, steps).Save(PathOf("DYS"));
    }
};

TEST_F(DynamicTest, StepDisplacementVelocityAcceleration)
{
    WriteDynamic();
    CurrentResultStep = 1;
    ResultComponent = 4;
    ASSERT_EQ(LoadResult(ResultKindDynamic), 1);
    EXPECT_EQ(PromptUnitIndex, 8);
    // Node 2: equations 1, 2, 3 for the translations.
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 20.0f);
    // Slots 0 to 2 hold displacement, 3 to 5 velocity and 6 to 8 acceleration. Slot 4 at node 2 is
    // equation 2 of the second stored step, 200 + 1.
    EXPECT_FLOAT_EQ(ResultArrays[4][1], 201.0f);
    EXPECT_FLOAT_EQ(ResultArrays[8][1], 2002.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][2], 27.0f); // node 3, equation 8
    EXPECT_FLOAT_EQ(ResultArrays[2][2], 0.0f);  // prescribed component
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f);  // fixed node
    EXPECT_EQ(ResultArrays[9], nullptr);

    // Word 3 counts the time steps (4), the file holds 2 stored steps: step 3 is refused.
    int found = 0, count = 0;
    ASSERT_EQ(ReadDynamicStepCount(&found, &count), 1);
    EXPECT_EQ(count, 2);
    CurrentResultStep = 2;
    EXPECT_EQ(LoadResult(ResultKindDynamic), 0);
    EXPECT_EQ(LastText(NoticeBox), "The time step 3 doesn't exist!");
    EXPECT_TRUE(Released());

    // A wild equation count: no step fits the file.
    BlockImage wild = DynamicImage(3, 8, 1, 1, ThreeNodeEquations(), {}, {std::vector<double>(24, 1.0)});
    // The equation count sits in word 21 here, not in word 9 as in the eigen file.
    wild.Int(21, 0x40000000);
    wild.Save(PathOf("DYS"));
    CurrentResultStep = 0;
    const int allocations = ResultBlockAllocations;
    EXPECT_EQ(LoadResult(ResultKindDynamic), 0);
    EXPECT_EQ(ResultBlockAllocations, allocations);
    EXPECT_TRUE(Released());

    int presence = 0;
    count = 0;
    ASSERT_EQ(ResultFileExists(&presence, &count, ResultFileDynamic), 1);
    EXPECT_EQ(presence, 4);
    EXPECT_EQ(count, 5);
}

TEST_F(DynamicTest, FramesAndTheStressStep)
{
    WriteDynamic(3, 1);
    CurrentResultStep = 2;
    ASSERT_EQ(ReadDynamicFrames(), 1);
    // Frames carry displacements only, hence three slots. Equation 3 of the third step gives 30 +
    // 2.
    EXPECT_FLOAT_EQ(ResultArrays[2][1], 32.0f);
    EXPECT_EQ(ResultArrays[3], nullptr);
    EXPECT_EQ(ResultKindLoaded.Dynamic, 1);
    ReleaseDynamicResult();

    // The displacements of the stress step go into a block that is already allocated, so the
    // stress block has to exist before the read.
    ASSERT_EQ(AllocResultBlock(ResultKindStress, 12, NodeCount), 1);
    // This step number counts from 1, so 1 sets CurrentResultStep to 0 and reads the values
    // starting at 10.
    ResultStandin.DynamicStressStep = 1;
    ASSERT_EQ(ReadDynamicStepDisplacement(), 1);
    EXPECT_EQ(CurrentResultStep, 0);
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 10.0f);
    ResultStandin.DynamicStressStep = 9;
    EXPECT_EQ(ReadDynamicStepDisplacement(), 0);
    // The test allocated this block, so it frees it here; otherwise the Released() check at the
    // end would fail.
    ReleaseStressResult();

    std::filesystem::remove(PathOf("DYS"));
    EXPECT_EQ(ReadDynamicFrames(), 0);
    EXPECT_TRUE(MessageShown(218));
    EXPECT_TRUE(Released());
}

TEST_F(DynamicTest, NodeHistories)
{
    WriteDynamic(5, 1);
    const int32_t nodes[2] = {1, 2};
    // Velocity Y (variable 4): node 2 equation 2, node 3 equation 8.
    ASSERT_EQ(ReadDynamicNodeHistory(3, 6, 2, nodes, 4, 0.5f), 1);
    // The range is 3 up to but not including 6, and the indices before its start are filled with
    // zeros.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(HistoryArrays[0][i], 0.0f);
        EXPECT_FLOAT_EQ(HistoryArrays[5][i], 0.0f);
    }
    for (int i = 3; i < 6; ++i) {
        // Array 5 holds the time, index times the 0.5 step, which leaves arrays 0 to 4 for at most
        // five nodes.
        EXPECT_FLOAT_EQ(HistoryArrays[5][i], 0.5f * i);
        EXPECT_FLOAT_EQ(HistoryArrays[0][i], 100.0f * i + 1.0f); // step i - 1 is time step i
        EXPECT_FLOAT_EQ(HistoryArrays[1][i], 100.0f * i + 7.0f);
    }
    EXPECT_EQ(ResultKindLoaded.DynamicHistory, 1);

    // From the start, with initial conditions: index 0 from the initial velocity vector.
    ResultStandin.InitialConditionCount = 1;
    ASSERT_EQ(ReadDynamicNodeHistory(0, 3, 2, nodes, 4, 0.5f), 1);
    EXPECT_FLOAT_EQ(HistoryArrays[0][0], -10.0f); // velocity part, equation 2 -> entry 9
    EXPECT_FLOAT_EQ(HistoryArrays[0][1], 101.0f);
    EXPECT_FLOAT_EQ(HistoryArrays[5][2], 1.0f);

    // More steps than stored, a bad node, a bad variable: refused, history released.
    EXPECT_EQ(ReadDynamicNodeHistory(0, 7, 2, nodes, 4, 0.5f), 0);
    // Node indices count from 0, so 3 is the first one outside this three-node model.
    const int32_t bad[1] = {3};
    EXPECT_EQ(ReadDynamicNodeHistory(0, 3, 1, bad, 4, 0.5f), 0);
    EXPECT_TRUE(MessageShown(232));
    // Variables run from 0 to 8, three quantities of three components, so 9 is the first invalid
    // one.
    EXPECT_EQ(ReadDynamicNodeHistory(0, 3, 1, nodes, 9, 0.5f), 0);
    // A sixth node would need array 5, which holds the times.
    EXPECT_EQ(ReadDynamicNodeHistory(0, 3, 6, nodes, 0, 0.5f), 0);
    // The refusals have already released the history. Releasing it again must free nothing twice,
    // or the allocation and free counts below would differ.
    ReleaseDynamicHistory();
    EXPECT_EQ(HistoryArrays[0], nullptr);
    EXPECT_EQ(ResultBlockAllocations, ResultBlockFrees);
}

} // namespace
