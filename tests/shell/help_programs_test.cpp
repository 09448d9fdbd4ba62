// Help documents, lessons and outside programs: the candidate lists, the listing editor, the
// lessons and their lines, the menu help of the status bar.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/HelpPrograms.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellTest;
using shelltest::WriteFile;

// The record's quoted form of an argument.
std::string Q(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

class HelpProgramsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetOutsidePrograms();
    HelpFormat = 0;
  }
  void TearDown() override {
    ResetOutsidePrograms();
    HelpFormat = 0;
    LanguageVariant = 0;
    ShellTest::TearDown();
  }
  void Start() {
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", folder + "/MENU.TXT",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(StartProgram(""), 1);
    ResetMessageList();
    ui::ClearRecord();
  }
  // The program starts the record holds, one line each: `start "argv0" "argv1" ...`.
  static std::vector<std::string> Starts() {
    std::vector<std::string> out;
    for (const std::string& l : ui::RecordLines())
      if (l.rfind("note: start ", 0) == 0) out.push_back(l.substr(12));
    return out;
  }
  static int Printed(const std::string& text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (text == MessageListLine(i)) return 1;
    return 0;
  }
  void CopyHelp() {
    std::filesystem::copy(std::string(QEL_PROGRAM_DIR) + "/Help", folder + "/Help",
                          std::filesystem::copy_options::recursive);
  }
};

TEST_F(HelpProgramsTest, TheFirstInstalledCandidateStartsWithTheFileAsOneArgument) {
  Start();
  const std::string file = folder + "/a name with \"quotes\" and blanks.out";
  // A candidate that is not installed is passed over; the first installed one ends the search.
  const std::vector<ProgramCommand> list = {
      {"/nonexistent/editor", "%s"}, {"no-such-program-here", "%s"}, {"/bin/true", "-x", "%s"}, {"/bin/false"}};
  EXPECT_EQ(StartFirstProgram(list, file), 1);
  const std::vector<std::string> starts = Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], "\"/bin/true\" \"-x\" " + Q(file));
  // A name without a slash is looked up along PATH.
  ui::ClearRecord();
  EXPECT_EQ(StartFirstProgram({{"sh", "-c", "%s"}}, "exit 0"), 1);
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Starts()[0].rfind("\"/", 0), 0u) << Starts()[0];
  // None installed: nothing starts.
  ui::ClearRecord();
  EXPECT_EQ(StartFirstProgram({{"/nonexistent/a"}, {"/nonexistent/b"}}, ""), 0);
  EXPECT_TRUE(Starts().empty());
}

TEST_F(HelpProgramsTest, CheckOutputFileNeedsAProjectAndItsListing) {
  Start();
  OutsidePrograms.Editors = {{"/nonexistent/first", "%s"}, {"/bin/true", "%s"}};
  // No project: message 171 and the box.
  EXPECT_EQ(RouteMenuCommand(206), 0);
  EXPECT_GE(ui::FindRecord("box: \"Open Output File\" | \"No Project\""), 0);
  EXPECT_TRUE(Starts().empty());
  // A project without its listing.
  std::snprintf(ProjectName, sizeof ProjectName, "%s/job", folder.c_str());
  ResetMessageList();
  EXPECT_EQ(RouteMenuCommand(206), 0);
  EXPECT_TRUE(Printed("No Output file, please run analysis."));
  EXPECT_TRUE(Starts().empty());
  // The listing the engine wrote, whatever its letter case, goes to the first editor found.
  WriteFile(folder + "/job.OUT", "listing\n");
  EXPECT_EQ(ClickPanelItem("PROJECT", "Edit"), 1);
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Starts()[0], "\"/bin/true\" " + Q(folder + "/job.OUT"));
  // The calculator and the paint program from the menu and the panel.
  ui::ClearRecord();
  OutsidePrograms.Calculators = {{"/bin/true"}};
  OutsidePrograms.PaintPrograms = {{"/nonexistent/paint"}, {"/bin/echo"}};
  EXPECT_EQ(RouteMenuCommand(207), 1);
  EXPECT_EQ(ClickPanelItem("PROJECT", "Calculator"), 1);
  EXPECT_EQ(RouteMenuCommand(208), 1);
  EXPECT_EQ(Starts(), (std::vector<std::string>{"\"/bin/true\"", "\"/bin/true\"", "\"/bin/echo\""}));
}

TEST_F(HelpProgramsTest, LessonsOpenTheirTopicAndPrintTheirLine) {
  CopyHelp();
  Start();
  OutsidePrograms.HelpViewers = {{"/bin/true", "%s"}};
  EXPECT_EQ(RouteMenuCommand(425), 1);
  EXPECT_TRUE(Printed("The lesson 1 shows Modeling 1-2-3-4"));
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_NE(Starts()[0].find("/Help/topics/modeling-for-lesson-1.html"), std::string::npos) << Starts()[0];
  EXPECT_EQ(RememberedLesson, 425);
  ResetMessageList();
  EXPECT_EQ(RouteMenuCommand(436), 1);
  EXPECT_TRUE(Printed("Accuracy Test 2"));
  EXPECT_EQ(RememberedLesson, 0);
  // The table of lessons from the Help menu and the tool bar id.
  ResetMessageList();
  ui::ClearRecord();
  EXPECT_EQ(RouteMenuCommand(706), 1);
  EXPECT_TRUE(Printed("The table of online lessons is opened. Click an icon to prompt to the lesson."));
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_NE(Starts()[0].find("table-of-contents.html"), std::string::npos);
  // With the lesson-viewer setting 1 every lesson opens the table of lessons.
  HelpFormat = 1;
  ResetMessageList();
  ui::ClearRecord();
  EXPECT_EQ(ShowLesson(425), 0);
  EXPECT_TRUE(Printed("The table of online lessons is opened. Click an icon to prompt to the lesson."));
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_NE(Starts()[0].find("/Help/qzhelp2.html"), std::string::npos);
  // Language variant 2 leaves lessons 1 to 3 alone.
  HelpFormat = 0;
  LanguageVariant = 1;
  ResetMessageList();
  ui::ClearRecord();
  EXPECT_EQ(ShowLesson(426), 1);
  EXPECT_EQ(MessageListCount(), 0);
  EXPECT_TRUE(Starts().empty());
  // A topic that cannot be shown.
  LanguageVariant = 0;
  std::filesystem::remove_all(folder + "/Help");
  ui::ClearRecord();
  ShowLesson(428);
  EXPECT_GE(ui::FindRecord("\"Unable to activate help\""), 0);
  // The message list says where the pages should be, so they can be read without the viewer.
  EXPECT_GE(ui::FindRecord("is missing; the help pages are in"), 0);
}

TEST_F(HelpProgramsTest, HelpWindowPlaceAndMenuHelpTexts) {
  EXPECT_EQ(HelpWindowPlace(1280).Width, 216);
  EXPECT_EQ(HelpWindowPlace(1024).Width, 246);
  int r[4];
  MainWindowBesideHelp(1280, 1024, 100, 0, r);
  EXPECT_EQ(r[0], 216 * 1280 / 1024 + 4 * 1280 / 1024);
  EXPECT_EQ(r[1], 42);
  EXPECT_EQ(r[2], 1280 - 100 - r[0]);
  EXPECT_EQ(r[3], 860);
  Start();
  MenuSelectHelp(105);
  EXPECT_GE(ui::FindRecord("\"Saves the current project into database\""), 0);
  EXPECT_STREQ(MenuHelpText(9999), "");
  EXPECT_STREQ(MenuHelpText(71), "Clear, save screen");
  // The program's exit code is its own, 0.
  ProcessEndHook = shelltest::RecordEnd;
  shelltest::EndedCode = -1;
  ExitProcessHelpNotice();
  EXPECT_EQ(shelltest::EndedCode, 0);
}

}  // namespace
