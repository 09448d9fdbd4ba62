// A drawing imported by Qel as a user does it, headless from a script in a fresh program
// folder: File > Open DXF File with the new project, the merge tolerance and the session
// question answered, File > Save, quit; then the saved project is opened here and checked.
#include <fstream>

#include "e2e_fixture.h"
#include "geometry/History.h"

namespace e2e {
namespace {

std::string Pair(int code, const std::string& value) {
  return std::to_string(code) + "\r\n" + value + "\r\n";
}

// A plate 0..20 x 0..10 drawn as three lines and a half circle of radius 5 on its right side
// (its ends meet the lines within the tolerance), and a 3D face over its square part.
std::string PlateDrawing() {
  auto line = [](const char* x1, const char* y1, const char* x2, const char* y2) {
    return Pair(0, "LINE") + Pair(8, "0") + Pair(10, x1) + Pair(20, y1) + Pair(30, "0") +
           Pair(11, x2) + Pair(21, y2) + Pair(31, "0");
  };
  std::string s = Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$ACADVER") + Pair(1, "AC1009") +
                  Pair(0, "ENDSEC") + Pair(0, "SECTION") + Pair(2, "ENTITIES");
  s += line("0", "0", "15", "0") + line("15.0004", "10", "0", "10") + line("0", "10", "0", "0");
  s += Pair(0, "ARC") + Pair(8, "0") + Pair(10, "15") + Pair(20, "5") + Pair(30, "0") +
       Pair(40, "5") + Pair(50, "270") + Pair(51, "90");
  s += Pair(0, "3DFACE") + Pair(8, "0") + Pair(10, "0") + Pair(20, "0") + Pair(30, "0") +
       Pair(11, "15") + Pair(21, "0") + Pair(31, "0") + Pair(12, "15") + Pair(22, "10") +
       Pair(32, "0") + Pair(13, "0") + Pair(23, "10") + Pair(33, "0");
  return s + Pair(0, "ENDSEC") + Pair(0, "EOF");
}

TEST_F(ExampleRun, ADxfDrawingBecomesASavedProject) {
  std::filesystem::create_directories(Path("drawings"));
  std::ofstream(Path("drawings/plate.dxf"), std::ios::binary) << PlateDrawing();
  const std::string base = Path("drawings/plate");
  std::ofstream(Path("dxf.script")) << "menu 113\n"
                                    << "file " << Path("drawings/plate.dxf") << "\n"
                                    << "answer TestDlg OK 1008=" << base << "\n"
                                    << "answer TestDlg OK 1008=0.001\n"
                                    << "answer NOTE: Yes\n"
                                    << "menu 105\n"
                                    << "quit\n";
  ASSERT_EQ(RunQel("dxf.script"), 0) << record;
  EXPECT_TRUE(Recorded("list:", "The DXF file " + Path("drawings/plate.dxf") +
                                    " opened. The project name is " + base + ". Done. Success."))
      << record;
  const std::vector<std::string> trace = Lines(ReadFile(Path("drawings/dxfout.txt")));
  ASSERT_EQ(trace.size(), 10u);
  EXPECT_EQ(trace[2], "C* AUTOCADVERSION=AC1009");
  EXPECT_EQ(trace[7].rfind("4 DXFARC,fX1=15.000000,fY1=5.000000,", 0), 0u);
  EXPECT_EQ(trace[9], "C* End DXFIN " + Path("drawings/plate.dxf"));
  EXPECT_NE(ReadFile(base + ".SES").find("@SECTION"), std::string::npos);

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  // Corners (0,0), (15,0), (15,10), (0,10), the arc's middle (20,5) and its centre.
  EXPECT_EQ(KeyPointCount, 6);
  // Three lines, the arc, and the face's one new edge (15,0)-(15,10).
  EXPECT_EQ(CurveCount, 5);
  EXPECT_EQ(SurfaceCount, 1);
  EXPECT_EQ(LoopCount, 1);
  EXPECT_EQ(LoopTable[0].CurveCount, 4);
  EXPECT_EQ(HistoryBlock.SectionCount, 1);
  EXPECT_EQ(NodeCount, 0);
}

}  // namespace
}  // namespace e2e
