// Session journal lines byte for byte, saving into the project's session file, and replay.
#include <cstring>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace shelltest {
namespace {

// A small model the test executors build, so a replay can be compared with the session.
struct Point {
  float x, y, z;
  // Exact comparison suits the replay test: values such as 0.5 and -4 survive the six decimals of
  // a written-back answer unchanged.
  bool operator==(const Point& o) const { return x == o.x && y == o.y && z == o.z; }
};
// What the executors below leave behind. These vectors outlive a single test, so SetUp empties
// them.
std::vector<Point> Points;
std::vector<std::string> Lines;

// A cancelled prompt returns 0 before a point is stored, and that 0 also keeps the command out of
// the journal.
int PtExecutor() {
  const float def[3] = {0, 0, 0};
  float p[3];
  if (!GetKeyPointArg(p, def)) return 0;
  Points.push_back({p[0], p[1], p[2]});
  return 1;
}

// The five reads must follow the order of the line, since each getter takes the next token. The
// kind and direction are read to reach the value behind them and are not recorded.
int CnstExecutor() {
  int node = 0, kind = 0, dir = 0, cs = 0;
  float value = 0;
  if (!GetIntArg(&node, 0, 0, 100000, "Node", 0)) return 0;
  if (!GetIntArg(&kind, 0, 0, 10, "Kind", 0)) return 0;
  if (!GetIntArg(&dir, 0, 0, 6, "Direction", 0)) return 0;
  if (!GetFloatArg(&value, 0.0, -1e30, 1e30, "Value", 0)) return 0;
  if (!GetIntArg(&cs, 0, 0, 50, "Coordinate system", 0)) return 0;
  Lines.push_back("CNST " + std::to_string(node) + " " + std::to_string(value) + " " + std::to_string(cs));
  return 1;
}

int NameExecutor() {
  char s[20];
  if (!GetStringArg(s, "none", "Title", 0)) return 0;
  Lines.push_back(std::string("TITLE ") + s);
  return 1;
}

class JournalTest : public ShellTest {
 protected:
  // The executors are bound and the journal opened after the base has set up the shell. Commands
  // run without a journal too, but then leave no line to compare.
  void SetUp() override {
    ShellTest::SetUp();
    Points.clear();
    Lines.clear();
    BindKeywordExecutor("PT", PtExecutor);
    BindKeywordExecutor("CNST", CnstExecutor);
    BindKeywordExecutor("TITLE", NameExecutor);
    ASSERT_EQ(OpenSessionJournal(), 1);
  }
  std::string Journal() {
    // Lines may still sit in the stream's buffer, and ReadFile reads the file itself. After a
    // close the pointer is null and there is nothing to flush.
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }
};

TEST_F(JournalTest, LinesOfTypedAndComposedCommandsByteForByte) {
  char composed[200];
  std::snprintf(composed, sizeof composed, "CNST,%d,%d,%d,%g,%d", 12, 1, 3, 0.25, 0);
  ASSERT_EQ(RunCommand(composed), 1);
  // Blanks separate like commas, the keyword is raised to capitals and the comment is dropped, so
  // the journal gets CNST,4,1,2,-1.5e3,0, with the number as typed.
  ASSERT_EQ(RunCommand("  cnst 4  1 2 -1.5e3 0 ; comment"), 1);
  ASSERT_EQ(RunCommand("PT 1.5 2 -3"), 1);
  // The answers are journalled in place of the missing tokens, and the empty field 104 as its
  // default 0.000000. A replay then has nothing to ask.
  ui::AddScriptLine("answer TESTDLG_V3 OK 102=7 103=8.5 104=");
  ASSERT_EQ(RunCommand("PT"), 1);
  // Answers the integer coordinate system, the token missing after the last comma. 2.5 is read as
  // 2, so the journalled line ends in 2.
  ui::AddScriptLine("answer TESTDLG OK 1008=2.5");
  ASSERT_EQ(RunCommand("CNST,5,1,2,,"), 1);   // the empty value stays empty; the missing one is asked
  // The executor reads one argument, so the unread x is left out of the journalled line. The empty
  // title stays empty, although the executor used "none".
  ASSERT_EQ(RunCommand("TITLE,,x"), 1);
  EXPECT_EQ(Journal(),
            "CNST,12,1,3,0.25,0,\n"
            "CNST,4,1,2,-1.5e3,0,\n"
            "PT,1.5,2,-3,\n"
            "PT,7.000000,8.500000,0.000000,\n"
            "CNST,5,1,2,,2,\n"
            "TITLE,,\n");
}

TEST_F(JournalTest, TextHeaderAndClosedJournal) {
  WriteJournalText("@SECTION 1");
  WriteJournalHeader(0);   // writes nothing
  WriteJournalHeader(3);
  std::string j = Journal();
  // The header starts with #, which makes a replay pass over it.
  ASSERT_EQ(j.rfind("@SECTION 1\n#", 0), 0u);
  EXPECT_NE(j.find("("), std::string::npos);
  EXPECT_EQ(j.substr(j.size() - 5), " (3)\n");
  bool dayFound = false;
  for (const char* d : {"/Sun(0)", "/Mon(1)", "/Tue(2)", "/Wed(3)", "/Thu(4)", "/Fri(5)", "/Sat(6)"})
    dayFound = dayFound || j.find(d) != std::string::npos;
  EXPECT_TRUE(dayFound);
  CloseSessionJournal();
  EXPECT_EQ(RunCommand("PT,1,2,3"), 1);   // runs, not journalled
  EXPECT_EQ(Points.size(), 1u);
}

TEST_F(JournalTest, SavingAppendsToTheProjectSessionFile) {
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("part1").c_str());
  RunCommand("PT,1,1,1");
  // Saving appends the scratch journal to the session file named after the project, removes the
  // scratch file and leaves the journal closed. It has to be opened again before further commands
  // are kept.
  ASSERT_EQ(SaveSessionJournal(), 1);
  EXPECT_FALSE(os::FileExists(Path("SYS0001.SAS")));
  EXPECT_EQ(SessionJournal, nullptr);
  RunCommand("PT,2,2,2");   // journal closed: not kept
  ASSERT_EQ(OpenSessionJournal(), 1);
  RunCommand("PT,3,3,3");
  ASSERT_EQ(SaveSessionJournal(), 1);
  EXPECT_EQ(ReadFile(Path("part1.SES")), "PT,1,1,1,\nPT,3,3,3,\n");

  // No project: the scratch journal is dropped.
  ProjectName[0] = '\0';
  ASSERT_EQ(OpenSessionJournal(), 1);
  RunCommand("PT,4,4,4");
  // Having no project is not a failure: the call returns 1 although nothing was saved.
  ASSERT_EQ(SaveSessionJournal(), 1);
  EXPECT_FALSE(os::FileExists(Path("SYS0001.SAS")));

  // The scratch journal cannot be read back: message 263 and 0.
  InitMessageTable();
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("part1").c_str());
  ASSERT_EQ(OpenSessionJournal(), 1);
  CloseSessionJournal();
  os::RemoveFile(Path("SYS0001.SAS"));
  EXPECT_EQ(SaveSessionJournal(), 0);
  EXPECT_STREQ(MessageListLine(0), "The session file cannot open");
}

TEST_F(JournalTest, ReplayReproducesTheSession) {
  // The original session, with typed lines, prompted values and a refused line.
  RunCommand("PT 1 2 3");
  ui::AddScriptLine("answer TESTDLG_V3 OK 102=-4 103=0.5 104=9");
  RunCommand("PT");
  // The empty first token takes the default 0, which gives the point 0, 5, 6.
  RunCommand("PT,,5,6");
  ui::AddScriptLine("answer TESTDLG_V3 Cancel");
  RunCommand("PT");
  RunCommand("CNST,3,1,2,100,0");
  std::vector<Point> original = Points;
  std::vector<std::string> originalLines = Lines;
  // Four PT commands ran, but the cancelled one stored no point.
  ASSERT_EQ(original.size(), 3u);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("beam").c_str());
  ASSERT_EQ(SaveSessionJournal(), 1);

  // A fresh start replays it.
  Points.clear();
  Lines.clear();
  ProjectName[0] = '\0';
  ASSERT_EQ(OpenSessionJournal(), 1);
  ui::ClearRecord();
  // Answers the file dialog that SESREAD opens. The replay takes the project name from this path
  // without its ending.
  ui::AddScriptLine(("file " + Path("beam.SES")).c_str());
  ASSERT_EQ(RunCommand("SESREAD"), 1);
  EXPECT_EQ(Points, original);
  EXPECT_EQ(Lines, originalLines);
  EXPECT_EQ(std::string(ProjectName), Path("beam"));
  EXPECT_EQ(ui::FindRecord("TESTDLG_V3"), -1);   // nothing was asked again
  // Only the header line is journalled: replayed lines and SESREAD itself are not.
  std::string j = Journal();
  EXPECT_EQ(j[0], '#');
  // The first line break is also the last character, so the journal holds exactly one line.
  EXPECT_EQ(j.find('\n'), j.size() - 1);
  EXPECT_STREQ(MessageListLine(0), "CNST,3,1,2,100,0,");   // replayed lines are echoed
}

TEST_F(JournalTest, ReplaySkipsCommentsAndShortLinesAndKeepsAnUnterminatedLastLine) {
  // The last line has no line break and ends in 23. Cutting off its final character as if it were
  // one would give coordinate system 2.
  WriteFile(Path("s.SES"), "#01/02/2024/Tue(2) 10:00:00 (1)\n\nx\nCNST,1,1,1,5,0,\n#PT,9,9,9\nCNST,2,1,1,5,23");
  // The path is given without its ending, and the replay adds .SES.
  ui::AddScriptLine(("file " + Path("s")).c_str());
  ASSERT_EQ(ReplaySession(), 1);
  EXPECT_EQ(Lines, (std::vector<std::string>{"CNST 1 5.000000 0", "CNST 2 5.000000 23"}));
  EXPECT_TRUE(Points.empty());
}

TEST_F(JournalTest, ReplayRefusals) {
  InitMessageTable();
  // Any project name counts as an open project, and the refusal comes before the file dialog.
  std::snprintf(ProjectName, ProjectNameSize, "%s", "open");
  EXPECT_EQ(ReplaySession(), 0);   // a project is open: nothing happens
  EXPECT_EQ(ui::FindRecord("file"), -1);
  ProjectName[0] = '\0';
  ui::AddScriptLine("file cancel");
  EXPECT_EQ(ReplaySession(), 0);
  ui::AddScriptLine(("file " + Path("absent")).c_str());
  EXPECT_EQ(ReplaySession(), 0);
  EXPECT_EQ(std::string(MessageListLine(0)), "Can not find the meta file <" + Path("absent") + ".SES>.");
  // A failed replay leaves the name empty; otherwise the next attempt would be refused as if a
  // project were open.
  EXPECT_STREQ(ProjectName, "");
}

TEST_F(JournalTest, TitleShowsTheProgramFolderForABareName) {
  // A name without a folder is shown with the program folder before it, while a name with a path
  // is shown as it stands.
  ProjectName[0] = '\0';
  std::snprintf(ProjectName, ProjectNameSize, "%s", "bare");
  ui::WindowSpec desc;
  desc.title = "Analyzer";
  MainWindow = ui::OpenWindow(desc);
  SetMainTitle();
  EXPECT_EQ(ui::WindowTitle(MainWindow), "QZ Analyzer Project: " + folder + "/bare");
  std::snprintf(ProjectName, ProjectNameSize, "%s", "/work/p/beam");
  SetMainTitle();
  EXPECT_EQ(ui::WindowTitle(MainWindow), "QZ Analyzer  Project: /work/p/beam");
  // Mode 1 adds /qel to the title. It is set back below because the variable is shared with other
  // tests.
  InputFileMode = 1;
  SetMainTitle();
  EXPECT_EQ(ui::WindowTitle(MainWindow), "QZ Analyzer  Project: /work/p/beam/qel");
  InputFileMode = 0;
}

}  // namespace
}  // namespace shelltest
