// IGES and FEMAP neutral files opened by Qel as a user does it, headless from a script in a
// fresh program folder: File > Open IGES File and File > Open FEMAP file with their answers,
// File > Save, quit; then the logs, the echo and the saved project are checked here.
#include <fstream>

#include "e2e_fixture.h"
#include "exchange/Exchange.h"

namespace e2e {
namespace {

// Lays out one 80-column IGES record: the text padded or cut to 72 columns, the section letter in
// column 73 and the sequence number right-aligned in the last 7. Line("A bracket.", 'S', 1) gives
// 10 characters, 62 blanks, S, six blanks and 1. The line end is left to the caller.
std::string Line(const std::string& text, char section, int sequence) {
  char line[96];
  std::snprintf(line, sizeof line, "%-72.72s%c%7d", text.c_str(), section, sequence);
  return line;
}

TEST_F(ExampleRun, AnIgesFileIsLoggedBesideItsProject) {
  std::filesystem::create_directories(Path("parts"));
  std::ofstream out(Path("parts/bracket.igs"), std::ios::binary);
  out << Line("A bracket.", 'S', 1) << "\r\n"
      << Line(",,7HSENDING,11Hbracket.igs,6HNATIVE,3HV01,32,38,6,308,15,7HRECEIVE,1.,10,", 'G', 1)
      << "\r\n"
      << Line("2HCM,1,0.,15H20261217.042500,1.E-06,1000.,6HAUTHOR,3HORG,11,0;", 'G', 2) << "\r\n"
      << Line("     110       1       0       0       0       0       0       000000000", 'D', 1)
      << "\r\n"
      << Line("     110       0       0       1       0                               0", 'D', 2)
      << "\r\n"
      << Line("110,0.,0.,0.,10.,0.,0.;                                                1", 'P', 1)
      << "\r\n"
      << Line("S      1G      2D      2P      1", 'T', 1) << "\r\n";
  // Qel is a separate process, so the drawing must be flushed to disk before it starts; this
  // stream would otherwise stay open until the test ends.
  out.close();
  const std::string base = Path("parts/bracket");
  // Both answers name the same dialog and control, so only their order tells them apart: first the
  // project base, then 0.001.
  std::ofstream(Path("iges.script")) << "menu 103\n"
                                     << "file " << Path("parts/bracket.igs") << "\n"
                                     << "answer TestDlg OK 1008=" << base << "\n"
                                     << "answer TestDlg OK 1008=0.001\n"
                                     << "menu 105\n"
                                     << "quit\n";
  ASSERT_EQ(RunQel("iges.script"), 0) << record;
  EXPECT_TRUE(Recorded("list:", "The IGES file " + Path("parts/bracket.igs") +
                                    " opened, the project name " + base + ". Success"))
      << record;
  const std::vector<std::string> log = Lines(ReadFile(Path("parts/igsout.txt")));
  // A missing log reads as empty text and gives no lines, so this stops the test before front()
  // and back() touch an empty vector.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "C* IGSIN " + Path("parts/bracket.igs"));
  EXPECT_EQ(log.back(), "C* End IGSIN " + Path("parts/bracket.igs"));
  EXPECT_NE(ReadFile(Path("parts/igsout.txt")).find("C* Total Entity 110 Line"), std::string::npos);
}

TEST_F(ExampleRun, AFemapModelBecomesASavedProject) {
  std::filesystem::create_directories(Path("models"));
  std::string text = "   -1\n   100\n<NULL>\n4.41,\n   -1\n   -1\n   403\n";
  // The ids skip 13, so an index worked out by subtracting 11 would be wrong for the last two
  // nodes: id 14 is index 2 and id 15 is index 3.
  const int ids[4] = {11, 12, 14, 15};
  const char* xy[4] = {"0.,0.", "2.,0.", "2.,1.", "0.,1."};
  for (int i = 0; i < 4; ++i)
    text += std::to_string(ids[i]) + ",0,0,1,46,0,0,0,0,0,0," + xy[i] + ",0.,0,\n";
  // Closes the node block, then adds one element on the four nodes and a constraint set that fixes
  // all six directions of node 11.
  text += "   -1\n   -1\n   404\n1,124,1,17,4,1,0,0,0,\n11,12,14,15,0,0,0,0,0,0,\n"
          "0,0,0,0,0,0,0,0,0,0,\n0.,0.,0.,\n0.,0.,0.,\n0.,0.,0.,\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
          "   -1\n   -1\n   506\n1,\nFIXED\n11,1,0,1,1,1,1,1,1,0,\n-1,\n-1,\n-1,\n-1,\n-1,\n   -1\n";
  std::ofstream(Path("models/plate.neu"), std::ios::binary) << text;
  const std::string base = Path("models/plate");
  std::ofstream(Path("neu.script")) << "menu 111\n"
                                    << "file " << Path("models/plate.neu") << "\n"
                                    << "answer TestDlg OK 1008=" << base << "\n"
                                    << "menu 105\n"
                                    << "quit\n";
  ASSERT_EQ(RunQel("neu.script"), 0) << record;
  EXPECT_TRUE(Recorded("list:", "FEMAP Neutral file version  4.41")) << record;
  // The echo must equal the imported text byte for byte, which is why the file was written in
  // binary mode.
  EXPECT_EQ(ReadFile(base + ".ech"), text);

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  EXPECT_EQ(FemapLinkMode(), 1);
  EXPECT_EQ(NodeCount, 4);
  ASSERT_EQ(ElementCount, 1);
  EXPECT_EQ(ElementTable[0].TypeCode, 62);
  // The element's third node is id 14 in the file, stored as the zero-based index 2.
  EXPECT_EQ(ElementTable[0].Nodes[2], 2);
  ASSERT_NE(FemapNodeTable, nullptr);
  // Exactly six characters are taken, so the comparison does not need a terminator after them.
  EXPECT_EQ(std::string(FemapNodeTable[0].Dof, 6), "111111");
  EXPECT_EQ(NodeFlagTable[3].FemapId, 15);
}

}  // namespace
}  // namespace e2e
