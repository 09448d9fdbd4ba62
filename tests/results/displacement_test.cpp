// Static and nonlinear displacement results: reading, combinations, refusals, clamping.
#include <cmath>

#include "result_fixture.h"

using namespace rt;

namespace {

// Small displacement result files are written into the test's folder, loaded through the result
// store, and checked by value, notice and release state. ResultArrays[k][n] holds slot k of node
// index n: translations in 0 to 2, rotations in 3 to 5, the translation magnitude in 6. The load
// case selection, component, node flags and clamp flag are globals read by the load, so they are
// set before it and carry over to later loads in the same test. Selections count cases from 0,
// while files and messages count from 1.
class DisplacementTest : public ResultTest {
protected:
    // Cases 1 and 2 of a 3-node model; case 2 is twice case 1 plus 1.
    void WriteTwoCases()
    {
        // NodeValues gives freedom k of node index n the value start + 10 n + k, so the two cases
        // differ by 2 in each value.
        std::vector<double> b = NodeValues(3, 1.0), c = NodeValues(3, 3.0);
        CaseFileImage(3, {{1, 12.5, b}, {2, 7.25, c}}).Save(PathOf("DIS"));
    }
};

TEST_F(DisplacementTest, StaticCaseReadsBackWithMagnitudeAndStrainEnergy)
{
    WriteTwoCases();
    // Index 1 selects case number 2, whose values start at 3 and whose strain energy is 7.25.
    ASSERT_EQ(SetSingleLoadCase(1), 1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_EQ(ResultLoaded, 1);
    EXPECT_EQ(CurrentResultStep, 1);
    for (int n = 0; n < 3; ++n) {
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(ResultArrays[k][n], 3.0f + 10.0f * n + k) << n << "," << k;
        // The magnitude takes the three translations and leaves out the rotations: for the first
        // node sqrt(9 + 16 + 25), about 7.07.
        const double x = 3 + 10 * n, y = x + 1, z = x + 2;
        EXPECT_FLOAT_EQ(ResultArrays[6][n], static_cast<float>(std::sqrt(x * x + y * y + z * z)));
    }
    EXPECT_EQ(ResultArrays[7], nullptr); // 7 slots only
    EXPECT_EQ(LastText(NoticePrint), "The total strain energy  =  7.25");
    EXPECT_EQ(PromptUnitIndex, 0);
    EXPECT_EQ(LastResultRequest.Kind, ResultKindDisplacement);
}

TEST_F(DisplacementTest, FactorsOneAndMinusOneGiveTheDifference)
{
    WriteTwoCases();
    const int cases[2] = {0, 1};
    // For node index n and freedom k the sum is (1 + 10 n + k) - (3 + 10 n + k) = -2. The
    // magnitude comes from the combined components, sqrt(3 x 4), not from combining the magnitudes
    // of the cases, which would be negative here.
    const float factors[2] = {1.0f, -1.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    ResultComponent = 0;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    for (int n = 0; n < 3; ++n) {
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(ResultArrays[k][n], -2.0f);
        EXPECT_FLOAT_EQ(ResultArrays[6][n], static_cast<float>(std::sqrt(12.0)));
    }
    EXPECT_EQ(CurrentResultStep, 1); // the last entry's case
    EXPECT_EQ(CountNotices(NoticePrint), 0); // no strain energy line for a combination
}

TEST_F(DisplacementTest, CombinationLimits)
{
    // A combination holds 1 to 10 entries with case indices 0 to 50. The zero-filled arrays keep
    // the indices valid, so the first two refusals come from the count alone.
    int cases[11] = {};
    float factors[11] = {};
    EXPECT_EQ(SetLoadCaseCombination(11, cases, factors), 0);
    EXPECT_EQ(SetLoadCaseCombination(0, cases, factors), 0);
    cases[0] = 51; // case number 52
    EXPECT_EQ(SetLoadCaseCombination(1, cases, factors), 0);
    cases[0] = -1;
    EXPECT_EQ(SetLoadCaseCombination(1, cases, factors), 0);
    EXPECT_EQ(LoadCaseCombination.Count, 1); // unchanged
    cases[0] = 50;
    EXPECT_EQ(SetLoadCaseCombination(10, cases, factors), 1);

    // A record filled by hand beyond the limits is refused by the reader too.
    WriteTwoCases();
    // Writing the record directly bypasses the setter's checks, so this reaches the reader's own
    // limit on the count.
    LoadCaseCombination.Count = 11;
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_TRUE(MessageShown(75));
    EXPECT_TRUE(Released());
    LoadCaseCombination = {1, {51}, {1.0f}};
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_EQ(LastText(NoticeBox), "The load case 52 doesn't exist!");
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, MissingCaseShowsTheBoxAndReleases)
{
    WriteTwoCases();
    // The first entry's case is in the file and the second is not; one missing case refuses the
    // whole combination, and nothing summed so far may remain loaded.
    const int cases[2] = {0, 2};
    const float factors[2] = {1.0f, 1.0f};
    ASSERT_EQ(SetLoadCaseCombination(2, cases, factors), 1);
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    ASSERT_EQ(CountNotices(NoticeBox), 1);
    EXPECT_STREQ(ResultNotices[ResultNoticeCount - 1].Caption, "ERROR message");
    EXPECT_EQ(LastText(NoticeBox), "The load case 3 doesn't exist!");
    EXPECT_GE(ui::FindRecord("The load case 3 doesn't exist!"), 0); // the real box was shown
    EXPECT_EQ(ResultKind, ResultKindDisplacement); // names the request even when it failed
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, MessagesReachTheMessageList)
{
    // Gives message 277 a text, so that the list line can be compared word for word.
    ASSERT_EQ(StoreTextLine("M 277 1 \"No Results, please check Stiffness in output file.\""), 1);
    // With every displacement zero the load is refused as having no results, yet the strain energy
    // line is still posted.
    std::vector<double> zero(18, 0.0);
    CaseFileImage(3, {{1, 1.0, zero}}).Save(PathOf("DIS"));
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    ASSERT_GE(MessageListCount(), 2);
    EXPECT_STREQ(MessageListLine(0), "No Results, please check Stiffness in output file.");
    EXPECT_STREQ(MessageListLine(1), "The total strain energy  =  1");
    ResetMessageTables();
}

TEST_F(DisplacementTest, MissingFileIsSilent)
{
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_EQ(ResultNoticeCount, 0);
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, TruncatedFilesAreRefusedAndReleased)
{
    WriteTwoCases();
    // The same content as WriteTwoCases, kept in memory so that it can be saved cut short. The
    // values of a case take 48 bytes per node, six doubles, so 144 for three nodes. The cuts in
    // the header and index are tried with the first case; the cuts near the end ask for the
    // second, because the first case's data is still whole there.
    const BlockImage img = CaseFileImage(3, {{1, 12.5, NodeValues(3, 1.0)}, {2, 7.25, NodeValues(3, 3.0)}});
    const int64_t full = static_cast<int64_t>(img.Bytes.size());
    struct Cut {
        int64_t size;
        int loadCase;
        const char* why;
    } cuts[] = {
        {20, 0, "inside the header"},
        {41 + 12 + 100, 0, "inside the case index"},
        {full - 8, 1, "inside the last block"},
        {full - 48 * 3 - 1, 1, "at the start of the last block"},
    };
    for (const Cut& c : cuts) {
        img.Save(PathOf("DIS"), c.size);
        // Clears the notices of the previous cut, which could otherwise satisfy the message check
        // below. The project name and load case are then set anew for this round.
        ResetResultStandins();
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss",
                      Folder.string().c_str());
        SetSingleLoadCase(c.loadCase);
        EXPECT_EQ(LoadResult(ResultKindDisplacement), 0) << c.why;
        EXPECT_TRUE(MessageShown(277) || CountNotices(NoticeBox) == 1) << c.why;
        EXPECT_TRUE(Released()) << c.why;
    }
    // The whole file reads again.
    img.Save(PathOf("DIS"));
    SetSingleLoadCase(1);
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 1);
}

TEST_F(DisplacementTest, NodeCountMustFitTheModel)
{
    CaseFileImage(4, {{1, 1.0, NodeValues(4, 1.0)}}).Save(PathOf("DIS"));
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0); // the file has more nodes than the model
    EXPECT_TRUE(MessageShown(277));
    EXPECT_TRUE(Released());

    CaseFileImage(2, {{1, 1.0, NodeValues(2, 1.0)}}).Save(PathOf("DIS"));
    ResetResultStandins();
    std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss", Folder.string().c_str());
    // A shorter file is accepted only if the model's nodes beyond its end are deleted; otherwise
    // its values could belong to a different model.
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0); // fewer, and node 3 is not deleted
    EXPECT_TRUE(MessageShown(277));
    EXPECT_TRUE(Released());

    // The same two-node file now loads, and the deleted third node reads as 0.
    NodeFlagTable[2].Deleted = 1; // a deleted last node is not written by the analysis input
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 11.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 0.0f);
}

TEST_F(DisplacementTest, AbsentDeletedAndDeactivatedNodes)
{
    // Node 2 absent from the engine's model (not written); node 3 de-activated in the model.
    std::vector<double> v = NodeValues(3, 1.0);
    // The -1 marks node 2 as absent from the file. Node 3 is present there with 21 to 26, so its
    // zeros below come from the de-activated flag and not from missing data.
    CaseFileImage(3, {{1, 2.0, v}}, {1, -1, 1}).Save(PathOf("DIS"));
    NodeFlagTable[1].Deleted = 1;
    NodeFlagTable[2].Deactivated = 1;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(ResultArrays[k][1], 0.0f);
        EXPECT_FLOAT_EQ(ResultArrays[k][2], 0.0f);
    }
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 1.0f);
}

TEST_F(DisplacementTest, ZeroRuleAndNoResults)
{
    std::vector<double> v(18, 0.0);
    v[0] = 1e-21; // stored as 0
    // This tiny translation is the one nonzero value left after the zero rule, and it is enough
    // for the case to count as having results.
    v[1] = 1e-19; // kept
    CaseFileImage(3, {{1, 1e-21, v}}).Save(PathOf("DIS"));
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[1][0], 1e-19f);
    // The strain energy follows the same zero rule: 1e-21 is printed as 0.
    EXPECT_EQ(LastText(NoticePrint), "The total strain energy  =  0");

    std::vector<double> zero(18, 0.0);
    zero[3] = 5.0; // a rotation alone is no result
    CaseFileImage(3, {{1, 1.0, zero}}).Save(PathOf("DIS"));
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_TRUE(MessageShown(277));
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, SpectrumCaseAloneShowsOnlyTheSpectrumLine)
{
    // Case number 51 is index 50. Its strain energy of 99 must not be printed, hence the exact
    // count of one notice.
    CaseFileImage(3, {{51, 99.0, NodeValues(3, 1.0)}}).Save(PathOf("DIS"));
    ASSERT_EQ(SetSingleLoadCase(50), 1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_EQ(CountNotices(NoticePrint), 1);
    EXPECT_EQ(LastText(NoticePrint), "The result of response spectrum analysis is saved in the load case 51.");
}

TEST_F(DisplacementTest, LoadingTwiceFreesTheFirstBlockAndReleaseFreesOnce)
{
    WriteTwoCases();
    // The counters run on across loads, so the checks compare differences. Two loads make two
    // blocks and free one; the first release frees the second block and the repeated release frees
    // nothing.
    const int allocs = ResultBlockAllocations, frees = ResultBlockFrees;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_EQ(ResultBlockAllocations - allocs, 2);
    EXPECT_EQ(ResultBlockFrees - frees, 1);
    ReleaseResult();
    ReleaseResult();
    EXPECT_EQ(ResultBlockFrees - frees, 2);
    EXPECT_TRUE(Released());

    // A failed allocation loads nothing and leaks nothing.
    ResultAllocFailAt = 0;
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, AtNodeAllocatesSeventeenSlots)
{
    WriteTwoCases();
    // This component makes the load allocate 17 slots instead of 7.
    ResultComponent = ComponentAtNodeDisplacement;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    for (int k = 0; k < ResultSlotCount; ++k)
        ASSERT_NE(ResultArrays[k], nullptr) << k;
    // The slots lie one after another in a single block, three floats each for three nodes, so the
    // last slot starts 48 floats after the first.
    EXPECT_EQ(ResultArrays[16] - ResultArrays[0], 16 * 3);
    // There is no listing file in the folder to take reactions from, so the extra slots stay 0.
    for (int k = 7; k < 17; ++k)
        EXPECT_FLOAT_EQ(ResultArrays[k][2], 0.0f);
}

TEST_F(DisplacementTest, ClampToTheRangeOnceThenNot)
{
    std::vector<double> v(18, 0.0);
    // Values are stored six per node, so entries 0, 6 and 12 are the x displacements of the three
    // nodes.
    v[0] = 15.0;
    v[6] = 5.0;
    v[12] = -1.0;
    CaseFileImage(3, {{1, 1.0, v}}).Save(PathOf("DIS"));
    ResultComponent = 0;
    // The maximum comes first: 15 is cut to 10, 5 stays, and -1 is raised to 2.
    ContourClampRange = {10.0f, 2.0f};
    // The flag serves one load, which clears it; the next load returns the file's own values.
    RangeClampPending = 1;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 10.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][1], 5.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 2.0f);
    EXPECT_EQ(RangeClampPending, 0);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 15.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], -1.0f);

    // A de-activated node keeps its value: the reader leaves it 0, the clamp below 2 skips it.
    NodeFlagTable[2].Deactivated = 1;
    // Set again because the earlier load used it up. Without the skip, the node's 0 would be
    // raised to 2.
    RangeClampPending = 1;
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][2], 0.0f);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 10.0f);
}

TEST_F(DisplacementTest, NonlinearStepsByIndexAndAsHistory)
{
    // Three steps, step 2 refined once into sub-steps: blocks 0 (step 1), 1..2 (sub-steps,
    // the last ending step 2), 3 (step 3); a fourth step slot was never reached.
    std::vector<CaseBlock> blocks;
    // Values starting at 100, 200, 300 and 400 and factors from 0.25 to 1 show which block was
    // read.
    for (int j = 0; j < 4; ++j)
        blocks.push_back({0, 0.25 * (j + 1), NodeValues(3, 100.0 * (j + 1))});
    // The list gives the last block of each step reached, out of four step slots. Step 2 ends at
    // block 2, so selecting index 1 must give 300 and the factor 0.75.
    NonlinearImage(3, 4, blocks, {0, 2, 3}).Save(PathOf("NLU"));
    ResultSource = 2;
    SetSingleLoadCase(1);
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 300.0f);
    EXPECT_EQ(LastText(NoticePrint), "The load factor of the time step 2 = 0.75");

    // Index 3 is the fourth slot, which has no end block, so it is refused although the file holds
    // four blocks.
    SetSingleLoadCase(3);
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_EQ(LastText(NoticeBox), "The time step 4 doesn't exist!");
    EXPECT_TRUE(Released());

    int steps = 0;
    // In a history the second index of ResultArrays is the stored block instead of the node,
    // sub-steps included, so four points come back for three steps. Slot 7 holds the load factor;
    // slot 1 is the y displacement of node index 1, which adds 10 + 1 to the block's start.
    ASSERT_EQ(ReadNonlinearDisplacementSteps(1, &steps), 1);
    ASSERT_EQ(steps, 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_FLOAT_EQ(ResultArrays[7][s], 0.25f * (s + 1));
        EXPECT_FLOAT_EQ(ResultArrays[1][s], 100.0f * (s + 1) + 11.0f);
    }
    EXPECT_EQ(ResultKindLoaded.Displacement, 1);
    // Node index 3 is one past the last of the three nodes.
    EXPECT_EQ(ReadNonlinearDisplacementSteps(3, &steps), 0);
    EXPECT_TRUE(MessageShown(232));
    ReleaseDisplacementResult();

    std::filesystem::remove(PathOf("NLU"));
    // Unlike a missing static file, which is silent, a missing nonlinear file gives a message
    // here.
    EXPECT_EQ(ReadNonlinearDisplacementSteps(0, &steps), 0);
    EXPECT_TRUE(MessageShown(278));
    EXPECT_TRUE(Released());
}

TEST_F(DisplacementTest, AlternativeDisplacementFile)
{
    // With this flag set, the displacement load reads the alternative file.
    ProjectState.VfdResultFlag = 1;
    // Seven slots of three floats, slot after slot and without a header: slot 6 of node index 2 is
    // entry 20, which holds 10.
    std::vector<float> arrays(21);
    for (int i = 0; i < 21; ++i)
        arrays[static_cast<std::size_t>(i)] = 0.5f * i;
    BlockImage img;
    img.Put(0, arrays.data(), 84);
    img.Save(PathOf("VFD"));
    ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
    EXPECT_FLOAT_EQ(ResultArrays[6][2], 10.0f);
    // 80 of the 84 bytes leaves out the last float, and the load is refused.
    img.Save(PathOf("VFD"), 80);
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
    EXPECT_TRUE(Released());
    // The flag is global and would redirect later displacement loads.
    ProjectState.VfdResultFlag = 0;
}

TEST_F(DisplacementTest, DisplacementForStressSumsIntoTheStressArrays)
{
    WriteTwoCases();
    // No stress arrays: nothing to fill.
    EXPECT_EQ(ReadDisplacementForStress(), 0);
    // The function adds into stress arrays that already exist, so the caller must allocate them
    // first.
    ASSERT_EQ(AllocResultBlock(ResultKindStress, 12, NodeCount), 1);
    NodeFlagTable[0].Deleted = 1;
    SetSingleLoadCase(0);
    ASSERT_EQ(ReadDisplacementForStress(), 1);
    EXPECT_FLOAT_EQ(ResultArrays[0][0], 0.0f); // deleted node skipped
    // Case 1, node index 1, z: 1 + 10 + 2 = 13.
    EXPECT_FLOAT_EQ(ResultArrays[2][1], 13.0f);
    EXPECT_FLOAT_EQ(ResultArrays[3][1], 0.0f); // rotations are not summed
    EXPECT_EQ(LastText(NoticePrint), "The total strain energy  =  12.5");
    ReleaseStressResult();
    std::filesystem::remove(PathOf("DIS"));
    // Allocated again so that the refusal below comes from the missing file and not from missing
    // arrays.
    ASSERT_EQ(AllocResultBlock(ResultKindStress, 12, NodeCount), 1);
    EXPECT_EQ(ReadDisplacementForStress(), 0);
    EXPECT_TRUE(MessageShown(279));
}

} // namespace
