// An animated result in a whole headless session: the plate's journal is replayed, the engine
// solves it, then the RESULTS panel's DISPLACEMENT pop-up animates the displacement until the
// script's click, and the picture saved afterwards is the last frame of the series.
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(ExampleRun, PlateDisplacementIsAnimatedUntilTheClick)
{
    CopyExample("plate");
    std::ofstream(Path("anim.script")) << "menu 102\n"
                                          "file examples/plate/plate.SES\n"
                                          "menu 105\n"
                                          "menu 715\n"
                                          "menu 501\n"
                                          "answer TestDlg_static OK 102=1\n"
                                          "wait-engine\n"
                                          "panel DISPLACEMENT Animate\n"
                                          "panel DISP PLOT DispXYZ\n"
                                          "panel DISP PLOT Done\n"
                                          "panel RESULTS Displacement\n"
                                          "click 200 200\n"
                                          "save-picture anim.bmp\n"
                                          "quit\n";
    ASSERT_EQ(RunQel("anim.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    EXPECT_FALSE(Recorded("watchdog", "")) << record;
    EXPECT_TRUE(Recorded("list: 1 | top", "\"Generating the animation frames, please wait ...\"")) << record;
    EXPECT_TRUE(Recorded("status: 0", "\"Click the left button to stop the animation\"")) << record;
    EXPECT_TRUE(Recorded("list: 1 | top", "\"The animation is done. Done. Success.\"")) << record;
    EXPECT_TRUE(os::FileExists(Path("anim.bmp")));
}

} // namespace
} // namespace e2e
