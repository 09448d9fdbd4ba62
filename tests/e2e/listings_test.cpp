// The List reports of a whole headless session: the cantilever's journal is replayed, then the
// List menu and the PROJECT panel open their reports in the listing window.
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(ExampleRun, CantileverLoadsAndConstraintsAreListed)
{
    CopyExample("cantilever");
    std::ofstream(Path("list.script")) << "menu 102\n"
                                          "file examples/cantilever/cantilever.SES\n"
                                          "menu 407\n"
                                          "answer ListDlg_m1 OK\n"
                                          "menu 406\n"
                                          "answer ListDlg_m1 OK\n"
                                          "menu 401\n"
                                          "quit\n";
    ASSERT_EQ(RunQel("list.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Structural Load Info\"")) << record;
    // The tip load: 10 down on key point 2 in load case 1, in the MM system of the journal.
    EXPECT_TRUE(Recorded("list: 99 | top", "\"Load Case\\t1\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"\\tKey Point:\\t2,\\tCoord Sys:0,\\tTime Curve:0\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"\\tDirection:\\ty,\\tValue=\\t-10\\tKg-mm/s^2\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"           *** End of Load List ***\"")) << record;
    // The fixed end.
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Structural Constraint Info\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"\\tKey Point:\\t1,\\tCoord Sys:0\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"\\tDirection: all fixed\"")) << record;
    // The unit system report, left by Cancel (no answer).
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"List Unit System\"")) << record;
    EXPECT_TRUE(Recorded("dialog-end: LISTDLG_M1 | 0", "")) << record;
}

TEST_F(ExampleRun, CantileverMeshPropertiesAndStatusAreListed)
{
    CopyExample("cantilever");
    std::ofstream(Path("list.script")) << "menu 102\n"
                                          "file examples/cantilever/cantilever.SES\n"
                                          "menu 403\n"
                                          "answer ListDlg_m1 OK\n"
                                          "menu 404\n"
                                          "answer ListDlg_m1 OK\n"
                                          "menu 405\n"
                                          "answer ListDlg_m1 OK\n"
                                          "menu 500\n"
                                          "answer ListDlg_m1 OK\n"
                                          "quit\n";
    ASSERT_EQ(RunQel("list.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    // The beam mesh of curve 1 in the MM system of the journal.
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Element Info\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"Beam:\\tCurve\\t1,\\tNode\\t2\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"\\tMesh Length:\\t100\\tmm\"")) << record;
    // The steel of the whole part.
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Material Property Info\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"  Material Name:\\t\\tSteel_A36\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"  Young's Modulus\\t\\tEX\\t  2.000000e+05\\tmNewton/mm^2 (KPa)\"")) << record;
    // The beam section.
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Geometry Constant Property Info\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\"Geometry property Group\\t1\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\" *** End of Geometry Property List ***\"")) << record;
    // No analysis has run: the status stops after the totals.
    EXPECT_TRUE(Recorded("dialog: LISTDLG_M1", "\"Analysis Status Info\"")) << record;
    EXPECT_TRUE(Recorded("list: 99 | end", "\" Total Elements\\t= 10\"")) << record;
    EXPECT_FALSE(Recorded("list: 99 | end", "Total Volume")) << record;
}

} // namespace
} // namespace e2e
