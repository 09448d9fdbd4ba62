// The curve tables in a saved and reopened project: the LCR and SCR files of the set.
#include "../shell/project_fixture.h"

#include <cstring>

#include "properties/properties.h"
#include "shell/Dispatcher.h"
#include "shell/ProjectFiles.h"

namespace shelltest {
namespace {

using CurveProjectTest = ProjectTest;

// Turns curve records into raw byte strings and uses them to check that curves survive a save, a
// reset and a reopen. Two time curves and one spectrum curve are entered by command lines, then
// both tables are captured at full capacity, so rows beyond the counts are compared too. The files
// are read before the second save under the same name, which must reproduce them exactly.
std::string CurveBytes(const LoadCurveRecord* table, int count)
{
    return std::string(reinterpret_cast<const char*>(table),
                       sizeof(LoadCurveRecord) * static_cast<std::size_t>(count));
}

TEST_F(CurveProjectTest, SavedAndReopenedCurvesAreByteIdentical)
{
    FillModel();
    for (const char* line : {"LCURVE 7 0 0 2 0 0 1", "LCURVE 7 0 0 2 1 1.5 -2",
                             "LCURVE, 3, 0, 1, 6, 0.25", "SCURVE 2 1 0.05 2 0 1 3",
                             "SCURVE 2 1 0.05 2 1 4 5"})
        ASSERT_EQ(RunCommand(line), 1) << line;
    ASSERT_EQ(TimeCurveCount, 2);
    ASSERT_EQ(SpectrumCurveCount, 1);
    const std::string times = CurveBytes(TimeCurveTable, TimeCurveCapacity);
    const std::string spectra = CurveBytes(SpectrumCurveTable, SpectrumCurveCapacity);
    const std::string base = SaveModel("curves");
    const std::string lcr = ReadFile(base + ".LCR");
    const std::string scr = ReadFile(base + ".SCR");
    ASSERT_EQ(lcr.size(), 4u + 50 * sizeof(LoadCurveRecord));
    ASSERT_EQ(scr.size(), 4u + 5 * sizeof(LoadCurveRecord));

    CloseProjectReset();
    EXPECT_EQ(TimeCurveCount, 0);
    ASSERT_GT(RetrieveProject(base.c_str()), 0);
    EXPECT_EQ(TimeCurveCount, 2);
    EXPECT_EQ(SpectrumCurveCount, 1);
    EXPECT_TRUE(CurveBytes(TimeCurveTable, TimeCurveCapacity) == times);
    EXPECT_TRUE(CurveBytes(SpectrumCurveTable, SpectrumCurveCapacity) == spectra);
    SaveModel("curves");
    EXPECT_TRUE(ReadFile(base + ".LCR") == lcr);
    EXPECT_TRUE(ReadFile(base + ".SCR") == scr);

    // A count above the table refuses the project; nothing of it is loaded.
    std::string bad = scr;
    // The file starts with a four-byte count, here 1. Writing 6 to its first byte asks for one
    // record more than the five the table holds.
    bad[0] = 6;
    WriteFile(base + ".SCR", bad);
    CloseProjectReset();
    EXPECT_EQ(RetrieveProject(base.c_str()), -1);
    // The time-curve file is still intact, so a count of 0 shows that one bad curve file stops the
    // other from being loaded.
    EXPECT_EQ(TimeCurveCount, 0);
    EXPECT_NE(std::string(MessageListLine(0)).find("the curve count is outside the table"),
              std::string::npos)
        << MessageListLine(0);
}

}  // namespace
}  // namespace shelltest
