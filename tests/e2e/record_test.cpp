// The record of a headless session says what the program could not do: a script line it
// refused is a "script-failed" line, and a question that found no answer in the script is
// followed by a note that it was cancelled.
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(ExampleRun, RefusedLinesAndUnansweredQuestionsAreRecorded)
{
    std::ofstream(Path("record.script")) << "command ANODE 1 2 3\n"
                                            "command MNODE 7 1 1 1\n"
                                            "menu 102\n"
                                            "menu 401\n"
                                            "quit\n";
    ASSERT_EQ(RunQel("record.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "ANODE")) << record;
    EXPECT_TRUE(Recorded("script-failed: \"command MNODE 7 1 1 1\"", "")) << record;
    const std::vector<std::string> lines = Lines(record);
    auto after = [&](const std::string& prefix) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return lines[i + 1];
        return std::string();
    };
    // The file dialog of Open Metafile and the unit system report, both without an answer.
    EXPECT_EQ(after("file-open: "), "note: no answer: the file dialog is cancelled") << record;
    EXPECT_TRUE(Recorded("note: no answer: the dialog LISTDLG_M1 is cancelled", "")) << record;
    EXPECT_TRUE(Recorded("dialog-end: LISTDLG_M1 | 0", "")) << record;
}

} // namespace
} // namespace e2e
