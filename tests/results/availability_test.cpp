// Availability tests: which result files exist and which cases, modes or steps they hold.
#include "result_fixture.h"
#include "properties/BcStore.h"

using namespace rt;

namespace {

using AvailabilityTest = ResultTest;

// A ".NDR" header whose word 3 says how many cases are stored.
void WriteStressHeader(const std::string& path, int32_t cases)
{
    // The ten header words fill bytes 1 to 40, which is why the next value goes to offset 41.
    BlockImage img;
    const int32_t header[10] = {3, 2, cases, 51, 0, 18, 10, 41, 245, 0};
    img.Put(1, header, 40);
    img.Int(41, 257);
    img.Save(path);
}

TEST_F(AvailabilityTest, ResultFileExistsByKind)
{
    // Starting from -1 shows that the call itself writes the 0 when the file is missing.
    int presence = -1, count = -1;
    EXPECT_EQ(ResultFileExists(&presence, &count, ResultFileNodalStress), 0);
    EXPECT_EQ(presence, 0);

    WriteStressHeader(PathOf("NDR"), 2);
    ASSERT_EQ(ResultFileExists(&presence, &count, ResultFileNodalStress), 1);
    EXPECT_EQ(presence, 1);
    EXPECT_EQ(count, 2);
    // An implausible count does not make the file count as absent: the call still returns 1, but
    // 900 comes back as 51.
    WriteStressHeader(PathOf("NDR"), 900); // not a case count
    ASSERT_EQ(ResultFileExists(&presence, &count, ResultFileNodalStress), 1);
    EXPECT_EQ(count, 51);

    // The stored cases are numbered 1 and 4, so the expected 2 is how many are held, not the
    // highest case number.
    CaseFileImage(3, {{1, 1.0, NodeValues(3, 1.0)}, {4, 1.0, NodeValues(3, 1.0)}}).Save(PathOf("BUK"));
    ASSERT_EQ(ResultFileExists(&presence, &count, ResultFileBuckling), 1);
    EXPECT_EQ(presence, 3);
    EXPECT_EQ(count, 2);

    const struct {
        int kind;
        const char* ext;
        int presence;
    } plain[] = {{ResultFileEigen, "EIG", 2}, {ResultFileThermal, "TEM", 6}, {ResultFileElectric, "ELC", 7},
                 {ResultFileSeepage, "SEE", 8}, {ResultFileNonlinearStress, "NLS", 14}};
    for (const auto& p : plain) {
        BlockImage img;
        img.Int(0, 3);
        img.Save(PathOf(p.ext));
        // Both values are reset on each pass, so a presence left by the previous kind cannot pass
        // for this one, and a count still at -1 proves it was not written.
        presence = count = -1;
        ASSERT_EQ(ResultFileExists(&presence, &count, p.kind), 1) << p.ext;
        EXPECT_EQ(presence, p.presence) << p.ext;
        EXPECT_EQ(count, -1) << p.ext; // no count for these kinds
    }
    // No earlier check yields -7, so finding it afterwards shows nothing was stored. A return of 1
    // for these kinds therefore does not mean that a file exists.
    presence = count = -7;
    EXPECT_EQ(ResultFileExists(&presence, &count, 4), 1); // kinds without a file: untouched
    EXPECT_EQ(ResultFileExists(&presence, &count, 20), 1);
    EXPECT_EQ(presence, -7);
}

TEST_F(AvailabilityTest, FieldStepCountsAreBoundedByTheFile)
{
    BlockImage img;
    img.Int(0, 3);
    img.Int(4, 4); // four steps claimed
    // Three nodes make a block of 3 x 8 = 24 bytes. Six values from offset 8 end the file at 56,
    // and (56 - 8) / 24 = 2 blocks, which overrides the claimed four.
    for (int b = 0; b < 2 * 3; ++b)
        img.Real(8 + 8 * b, 1.0); // two blocks held
    img.Save(PathOf("TEM"));
    int found = 0, count = 0;
    ASSERT_EQ(ReadThermalStepCount(&found, &count), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(count, 2);
    // found still holds 1 from the thermal file, so the 0 after this call shows that a missing
    // file clears it.
    EXPECT_EQ(ReadSeepageStepCount(&found, &count), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ReadElectricStepCount(&found, &count), 0);
    EXPECT_EQ(HasBucklingResult(&found), 0);
}

TEST_F(AvailabilityTest, LoadCaseQuestions)
{
    // Cases are stored by number from 1 but asked for by index from 0: index 2 finds case 3, while
    // index 1 means case 2, which is not held.
    CaseFileImage(3, {{1, 1.0, NodeValues(3, 1.0)}, {3, 1.0, NodeValues(3, 1.0)}}).Save(PathOf("DIS"));
    int has = -1;
    ASSERT_EQ(HasLoadCaseResult(1, 2, &has), 1);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(HasLoadCaseResult(2, 1, &has), 1);
    EXPECT_EQ(has, 0);
    // The return value tells whether the question could be answered, and has carries the answer.
    // An index out of range is answered with no, whereas a missing file returns 0.
    ASSERT_EQ(HasLoadCaseResult(1, 60, &has), 1); // outside the index
    EXPECT_EQ(has, 0);
    EXPECT_EQ(HasLoadCaseResult(4, 0, &has), 0); // no ".buk"
    EXPECT_EQ(has, 0);
    EXPECT_EQ(HasLoadCaseResult(3, 0, &has), 0); // only kinds 1, 2 and 4 are asked
    EXPECT_EQ(CountLoadCaseResults(1), 2);
    ASSERT_EQ(HasSpectrumResult(&has), 1);
    EXPECT_EQ(has, 0);

    // Counting with no file gives 0 and also prints which analysis to run; the text depends on the
    // kind asked.
    EXPECT_EQ(CountLoadCaseResults(4), 0);
    EXPECT_EQ(LastText(NoticePrint), "No results, please run buckling analysis.");
    std::filesystem::remove(PathOf("DIS"));
    EXPECT_EQ(CountLoadCaseResults(2), 0);
    EXPECT_EQ(LastText(NoticePrint), "No results, please run static analysis.");

    // A DXF mesh model has every case; a dynamic source asks for the ".dys" file.
    ProjectState.DxfMeshModel = 1;
    // The ".dis" file was removed above, so this yes can come only from the mesh flag.
    ASSERT_EQ(HasLoadCaseResult(1, 40, &has), 1);
    EXPECT_EQ(has, 1);
    ProjectState.DxfMeshModel = 0;
    ResultSource = 1;
    EXPECT_EQ(HasLoadCaseResult(1, 0, &has), 0);
    DynamicImage(3, 1, 1, 1, std::vector<int32_t>(18, 0), {}, {std::vector<double>(3, 0.0)}).Save(PathOf("DYS"));
    ASSERT_EQ(HasLoadCaseResult(1, 0, &has), 1);
    EXPECT_EQ(has, 1);
    ResultSource = 0;

    // A project opened from its analysis input file answers from its load table.
    InputFileMode = 2;
    QelLoadRecord table[3] = {};
    table[0].LoadCase = 0;   // a constraint
    table[1].LoadCase = 2;
    table[2].LoadCase = 4;
    QelLoadTable = table;
    QelLoadCount = 3;
    // Index 1 stands for load case 2, which has a record in the table. Index 0 stands for case 1,
    // which has none; the constraint's case 0 does not count for it.
    ASSERT_EQ(HasLoadCaseResult(1, 1, &has), 1);
    EXPECT_EQ(has, 1);
    ASSERT_EQ(HasLoadCaseResult(1, 0, &has), 1);
    EXPECT_EQ(has, 0);
    // The records name cases 0, 2 and 4, and the result is the highest number, 4, not the number
    // of different cases. With AnalysisType 4 the same table gives 2.
    EXPECT_EQ(CountLoadCaseResults(1), 4);
    AnalysisType = 4;
    EXPECT_EQ(CountLoadCaseResults(1), 2);
    // The table is a local array, so the global pointer must be cleared before the test returns or
    // it would dangle.
    QelLoadTable = nullptr;
    QelLoadCount = 0;
}

TEST_F(AvailabilityTest, CollectLoadCasesWithSpectrum)
{
    // These slots are indexed by the case number itself, unlike the zero-based index of
    // HasLoadCaseResult. They are set out of order, yet the collected list must come out
    // ascending.
    ResultStandin.BcLoadCases[3] = 1;
    ResultStandin.BcLoadCases[1] = 1;
    int has = -1;
    // The return value is the case number when the case has loads and 0 when it has none, not a
    // plain success flag.
    EXPECT_EQ(LoadCaseHasLoads(3, &has), 3);
    EXPECT_EQ(LoadCaseHasLoads(2, &has), 0);
    int list[CaseIndexSlots], count = 0;
    EXPECT_EQ(CollectLoadCases(list, &count), 2);

    // Case 51 has no loads of its own; its stored result alone adds it, after the loaded cases 1
    // and 3.
    CaseFileImage(3, {{51, 1.0, NodeValues(3, 1.0)}}).Save(PathOf("DIS"));
    ASSERT_EQ(CollectLoadCases(list, &count), 3);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(list[2], 51);

    // In this mode the loaded cases and the stored case 51 no longer contribute, and the list
    // shrinks to case 1 alone.
    InputFileMode = 2;
    ASSERT_EQ(CollectLoadCases(list, &count), 1);
    EXPECT_EQ(list[0], 1);
}

TEST_F(AvailabilityTest, FileNamesIgnoreLetterCase)
{
    CaseFileImage(3, {{1, 1.0, NodeValues(3, 1.0)}}).Save((Folder / "TRUSS.dis").string());
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 1);
    char path[512];
    ASSERT_EQ(ResultFilePath("DIS", path, sizeof path), 1);
    // The path comes back in the spelling found on disk, not with the upper-case extension that
    // was asked for.
    EXPECT_EQ(std::string(path), (Folder / "TRUSS.dis").string());
    // The file is still in the folder, so both failures below come from the missing project name.
    ProjectName[0] = '\0';
    EXPECT_EQ(ResultFilePath("DIS", path, sizeof path), 0);
    EXPECT_EQ(LoadResult(ResultKindDisplacement), 0);
}

TEST_F(AvailabilityTest, UnknownKindsAndReleases)
{
    EXPECT_EQ(LoadResult(9), 0);
    // The requested kind is recorded even though the load fails, so ResultKind alone does not show
    // that a result is present.
    EXPECT_EQ(ResultKind, 9);
    EXPECT_EQ(ReleaseResult(), 1);
    EXPECT_EQ(LoadResult(ResultKindStress), 0); // the stress reader is not built yet
    EXPECT_EQ(PromptUnitIndex, 4);
    EXPECT_TRUE(Released());
    // A release with no block frees nothing.
    const int frees = ResultBlockFrees;
    ReleaseDisplacementResult();
    ReleaseTemperatureHistory();
    // An unchanged counter shows that neither release reached the block free, so calling them with
    // nothing loaded is harmless.
    EXPECT_EQ(ResultBlockFrees, frees);
}

} // namespace
