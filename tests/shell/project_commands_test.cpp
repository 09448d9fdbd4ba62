// Project commands on the headless backend: New, Open, Save, Save As, Close and Delete through
// the File menu ids, PSAVE and PREAD, the start-up project, the welcome dialog, the project
// dialogs, and the recent lists with their order, length and file.
#include <filesystem>
#include <string>
#include <vector>

#include "project_fixture.h"

namespace shelltest {
namespace {

using ProjectCommands = ProjectTest;

void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }

std::vector<std::string> Recent() {
  std::vector<std::string> v;
  for (int i = 0; i < RecentProjectList.Count; ++i) v.push_back(RecentProjectList.Entries[i]);
  return v;
}

void Record(const std::string& name) {
  std::snprintf(ProjectName, ProjectNameSize, "%s", name.c_str());
  ASSERT_EQ(WriteRecentLists(), 1);
}

TEST_F(ProjectCommands, RecentProjectsKeepTheirOrderAndLength) {
  for (const char* n : {"/w/p1", "/w/p2", "/w/p3", "/w/p4", "/w/p5", "/w/p6"}) Record(n);
  EXPECT_EQ(Recent(), (std::vector<std::string>{"/w/p6", "/w/p5", "/w/p4", "/w/p3", "/w/p2"}));
  // A project already at entry 2 (named in another letter case) trades places with entry 0.
  Record("/W/P4");
  EXPECT_EQ(Recent(), (std::vector<std::string>{"/W/P4", "/w/p5", "/w/p6", "/w/p3", "/w/p2"}));
  Record("/W/P4");
  EXPECT_EQ(RecentProjectList.Count, 5);
  // A relative name is recorded with the current folder in front of it.
  Record("rel");
  EXPECT_EQ(Recent()[0], Path("rel"));
  EXPECT_EQ(ReadFile(Path("fileDat0")),
            "0\n5\n" + Path("rel") + "\n/W/P4\n/w/p5\n/w/p6\n/w/p3\n");
  // Nothing is recorded for a model rebuilt from an input file, or without a project.
  InputFileMode = 2;
  EXPECT_EQ(WriteRecentLists(), 0);
  InputFileMode = 0;
  ProjectName[0] = '\0';
  EXPECT_EQ(WriteRecentLists(), 0);
}

TEST_F(ProjectCommands, RecentListsAreReadPastBlankLinesAndOversizedCounts) {
  // The File menu numbers the projects after the FEMAP files, ahead of Exit.
  WriteFile(Path("fileDat0"), "2\n1\n/n/a.neu\n/n/b.neu\n/w/beam\n");
  ASSERT_EQ(ReadRecentLists(), 1);
  ui::MenuId file = ui::SubMenu(ui::WindowMenu(MainWindow), 0);
  EXPECT_EQ(ui::MenuText(file, 2005, ui::ById), "&1 /n/a.neu");
  EXPECT_EQ(ui::MenuText(file, 2006, ui::ById), "&2 /n/b.neu");
  EXPECT_EQ(ui::MenuText(file, 2000, ui::ById), "&3 /w/beam");
  int exitAt = -1, projectAt = -1;
  for (int p = 0; p < ui::MenuItemCount(file); ++p) {
    if (ui::MenuItemId(file, p) == 109) exitAt = p;
    if (ui::MenuItemId(file, p) == 2000) projectAt = p;
  }
  EXPECT_EQ(projectAt + 2, exitAt);   // the item, its separator, then Exit
  EXPECT_EQ(BuildRecentMenu(), 0);    // built once
  ResetProjectCommands();
  std::string text = "6\n7\n";
  for (int i = 1; i <= 6; ++i) text += "/n/f" + std::to_string(i) + ".neu\n\n";
  for (int i = 1; i <= 7; ++i) text += "\n/w/p" + std::to_string(i) + "\n";
  WriteFile(Path("fileDat0"), text);
  ASSERT_EQ(ReadRecentLists(), 1);
  ASSERT_EQ(RecentFemapList.Count, 4);
  EXPECT_STREQ(RecentFemapList.Entries[3], "/n/f4.neu");
  EXPECT_EQ(Recent(), (std::vector<std::string>{"/w/p1", "/w/p2", "/w/p3", "/w/p4", "/w/p5"}));

}

TEST_F(ProjectCommands, NewSaveCloseOpenAndSaveAsThroughTheFileMenu) {
  const std::string job = Base("job");
  Script("answer TESTDLG_NEW OK 102=" + job);
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), job);
  EXPECT_NE(ui::WindowTitle(MainWindow).find(job), std::string::npos);
  RouteMenuCommand(100);
  EXPECT_EQ(std::string(MessageListLine(0)),
            "Please close the current project " + job + ", then open a new project.");

  FillModel();
  const std::string model = Image();
  RouteMenuCommand(105);
  EXPECT_TRUE(os::FileExists(job + ".PRT"));
  EXPECT_TRUE(os::FileExists(job + ".SES"));
  EXPECT_TRUE(os::FileExists(job + ".SS0"));

  // Just saved: closing asks nothing.
  ui::ClearRecord();
  RouteMenuCommand(104);
  EXPECT_EQ(ui::FindRecord("box: \"Close Project\""), -1);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_EQ(KeyPointCount, 0);
  RouteMenuCommand(105);
  EXPECT_STREQ(MessageListLine(0), "No project is running");

  Script("file " + job + ".PRT");
  RouteMenuCommand(101);
  EXPECT_EQ(std::string(ProjectName), job);
  EXPECT_EQ(Image(), model);
  EXPECT_EQ(std::string(MessageListLine(0)), "The project " + job + " opened. Done. Success.");

  // Save As to a name that begins with the current one makes the copy and works on in it.
  Script("file " + job + "2.PRT");
  ASSERT_EQ(FileMenu(40034), 1);
  EXPECT_EQ(std::string(ProjectName), job + "2");
  EXPECT_EQ(SetFiles(job + "2"), SetFiles(job));
  EXPECT_EQ(Recent(), (std::vector<std::string>{job + "2", job}));
  // The same name copies nothing.
  Script("file " + job + "2.prt");
  EXPECT_EQ(FileMenu(40034), 0);
  EXPECT_EQ(std::string(ProjectName), job + "2");

  // Close answered Yes saves first.
  KeyPointTable[0].X = 42.0f;
  Script("answer Close Project Yes");
  EXPECT_EQ(CloseProject(), 1);
  EXPECT_STREQ(ProjectName, "");
  ASSERT_EQ(RetrieveProject((job + "2").c_str()), 11);
  EXPECT_EQ(KeyPointTable[0].X, 42.0f);
}

// The journal goes on for every project of the session: a project closed without saving, a new
// one named, its lines saved into its own session file byte for byte, and a replay of that file
// through Open Metafile rebuilding the same model and journalling what follows it.
TEST_F(ProjectCommands, JournalOutlivesCloseProjectAndReplaysIntoTheSameModel) {
  ASSERT_EQ(OpenSessionJournal(), 1);
  const std::string first = Base("first"), second = Base("second");
  Script("answer TESTDLG_NEW OK 102=" + first);
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), first);
  ASSERT_EQ(RunCommand("UNSYS,4"), 1);
  ASSERT_EQ(RunCommand("PT,0,0,0,0"), 1);
  Script("answer Close Project No");
  RouteMenuCommand(104);
  ASSERT_STREQ(ProjectName, "");
  EXPECT_EQ(ReadFile(first + ".SES"), "UNSYS,4,\nPT,0,0,0,0,\n");

  Script("answer TESTDLG_NEW OK 102=" + second);
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), second);
  const char* const lines[] = {"UNSYS,4,", "PT,0,0,0,0,", "PT,1,100,0,0,", "PT 2 100 50 0",
                               "SEG,0,0,1,", "SEG,1,1,2,"};
  for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
  const std::string journal =
      "UNSYS,4,\nPT,0,0,0,0,\nPT,1,100,0,0,\nPT,2,100,50,0,\nSEG,0,0,1,\nSEG,1,1,2,\n";
  RouteMenuCommand(105);
  EXPECT_EQ(ui::FindRecord("The session file cannot open"), -1);
  EXPECT_EQ(ReadFile(second + ".SES"), journal);
  ASSERT_EQ(KeyPointCount, 3);
  ASSERT_EQ(CurveCount, 2);
  const std::string model = Image();

  RouteMenuCommand(104);   // just saved: closed without a question
  ASSERT_EQ(KeyPointCount, 0);
  Script("file " + second + ".SES");
  RouteMenuCommand(102);
  ASSERT_EQ(std::string(ProjectName), second);
  EXPECT_EQ(Image(), model);
  ASSERT_EQ(RunCommand("PT,3,0,50,0"), 1);
  RouteMenuCommand(105);
  const std::string after = ReadFile(second + ".SES");
  ASSERT_EQ(after.compare(0, journal.size(), journal), 0);
  const std::string added = after.substr(journal.size());
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(added[0], '#');   // the replay's header line, then the new line
  EXPECT_EQ(added.substr(added.find('\n') + 1), "PT,3,0,50,0,\n");
  EXPECT_EQ(ReadFile(first + ".SES"), "UNSYS,4,\nPT,0,0,0,0,\n");

  // Closed again and opened as a project: what follows goes on in the same session file.
  RouteMenuCommand(104);
  Script("file " + second + ".PRT");
  RouteMenuCommand(101);
  ASSERT_EQ(std::string(ProjectName), second);
  ASSERT_EQ(KeyPointCount, 4);
  ASSERT_EQ(RunCommand("SEG,2,2,3"), 1);
  RouteMenuCommand(105);
  EXPECT_EQ(ReadFile(second + ".SES"), after + "SEG,2,2,3,\n");
}

// A save that cannot append the journal keeps its lines for the next save, once each.
TEST_F(ProjectCommands, JournalLinesSurviveAFailedSave) {
  ASSERT_EQ(OpenSessionJournal(), 1);
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("missing/job").c_str());
  ASSERT_EQ(RunCommand("UNSYS,4"), 1);
  InitMessageTable();
  EXPECT_EQ(SaveSessionJournal(), 0);
  EXPECT_STREQ(MessageListLine(0), "The session file cannot open");
  ASSERT_EQ(OpenSessionJournal(), 1);
  ASSERT_EQ(RunCommand("PT,0,1,2,3"), 1);
  std::filesystem::create_directory(Path("missing"));
  ASSERT_EQ(SaveSessionJournal(), 1);
  EXPECT_EQ(ReadFile(Path("missing/job.SES")), "UNSYS,4,\nPT,0,1,2,3,\n");
}

TEST_F(ProjectCommands, SaveAsReplacesEveryFileOfTheTarget) {
  FillModel();
  const std::string a = SaveModel("a");
  // An older project under the target name, with a mesh the copy does not have.
  NodeCount = ElementCount = 0;
  const std::string other = Base("other");
  WriteFile(other + ".NOD", "old nodes");
  WriteFile(other + ".DIS", "old results");
  NodeCount = 0;
  ElementCount = 0;
  ElementGroupCount = 0;
  ListPool.Used = 0;
  for (int i = 0; i < CurveCount; ++i) CurveTable[i].NodeCount = CurveTable[i].ElementCount = 0;
  SurfaceTable[0].NodeCount = 0;
  Script("file " + other + ".PRT");
  ASSERT_EQ(SaveProjectAsCommand(), 1);
  EXPECT_FALSE(os::FileExists(other + ".NOD"));
  EXPECT_FALSE(os::FileExists(other + ".DIS"));
  const std::string before = Image();
  CloseProjectReset();
  EXPECT_EQ(RetrieveProject(other.c_str()), 7);
  EXPECT_EQ(Image(), before);
}

// A new project's folder is checked before anything is written: a missing one is made only
// when the user says so; Save As and PSAVE check theirs the same way.
TEST_F(ProjectCommands, ProjectFoldersAreCheckedBeforeAnythingIsWritten) {
  const std::string job = Path("new/deeper/job");
  Script("answer TESTDLG_NEW OK 102=" + job);
  Script("answer New Project No");
  RouteMenuCommand(100);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_FALSE(os::FileExists(Path("new")));
  EXPECT_EQ(std::string(MessageListLine(1)),
            "The folder " + Path("new/deeper") + " does not exist. The project is not set.");
  EXPECT_EQ(std::string(MessageListLine(0)), "No project is running");
  Script("answer TESTDLG_NEW OK 102=" + job);
  Script("answer New Project Yes");
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), job);
  EXPECT_TRUE(std::filesystem::is_directory(Path("new/deeper")));
  FillModel();
  RouteMenuCommand(105);
  EXPECT_TRUE(os::FileExists(job + ".PRT"));
  EXPECT_TRUE(os::FileExists(job + ".SES"));
  EXPECT_EQ(ui::FindRecord("cannot be written"), -1);

  // A file where the folder should be.
  WriteFile(Path("plain"), "x");
  ui::ClearRecord();
  Script("file " + Path("plain/copy.PRT"));
  EXPECT_EQ(FileMenu(40034), 0);
  EXPECT_EQ(std::string(ProjectName), job);
  EXPECT_EQ(ui::FindRecord("Saving to a new project"), -1);
  EXPECT_EQ(std::string(MessageListLine(0)),
            "Error: " + Path("plain") + " is not a folder. The project is not set.");
  // Save As into a missing folder, refused: nothing copied, no success reported.
  ui::ClearRecord();
  Script("file " + Path("elsewhere/copy.PRT"));
  Script("answer New Project No");
  EXPECT_EQ(FileMenu(40034), 0);
  EXPECT_FALSE(os::FileExists(Path("elsewhere")));
  EXPECT_EQ(std::string(ProjectName), job);
  // PSAVE into a missing folder, refused: the program goes on.
  Script("answer New Project No");
  EXPECT_EQ(RunCommand(("PSAVE," + Path("nowhere/p")).c_str()), 0);
  EXPECT_EQ(EndCount, 0);
  EXPECT_EQ(std::string(ProjectName), job);
}

// "Do you want to save the changes?" only when the model differs from its saved state.
TEST_F(ProjectCommands, TheSaveQuestionComesOnlyAfterAChange) {
  ASSERT_EQ(OpenSessionJournal(), 1);
  const std::string job = Base("asked");
  Script("answer TESTDLG_NEW OK 102=" + job);
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), job);
  EXPECT_EQ(ProjectChangedSinceSave(), 0);   // a new project has nothing to save
  ui::ClearRecord();
  RouteMenuCommand(104);
  EXPECT_EQ(ui::FindRecord("box: \"Close Project\""), -1);
  EXPECT_STREQ(ProjectName, "");

  const std::string second = Base("asked2");
  Script("answer TESTDLG_NEW OK 102=" + second);
  RouteMenuCommand(100);
  ASSERT_EQ(std::string(ProjectName), second);
  ASSERT_EQ(RunCommand("PT,0,1,2,3"), 1);
  EXPECT_EQ(ProjectChangedSinceSave(), 1);
  RouteMenuCommand(105);
  EXPECT_EQ(ProjectChangedSinceSave(), 0);
  // A changed view or grid (the state file) is no change of the model; a new point is.
  ProjectState.GridPixels += 3;
  EXPECT_EQ(ProjectChangedSinceSave(), 0);
  ASSERT_EQ(RunCommand("PT,1,4,5,6"), 1);
  ui::ClearRecord();
  Script("answer Close Project Cancel");
  EXPECT_EQ(CloseProject(), 1);
  EXPECT_GE(ui::FindRecord("box: \"Close Project\""), 0);
  EXPECT_EQ(std::string(ProjectName), second);
  RouteMenuCommand(105);

  // Opened and left as it was: neither Close nor Exit asks.
  RouteMenuCommand(104);
  EXPECT_STREQ(ProjectName, "");
  ui::ClearRecord();
  Script("file " + second + ".PRT");
  RouteMenuCommand(101);
  ASSERT_EQ(KeyPointCount, 2);
  EXPECT_EQ(ProjectChangedSinceSave(), 0);
  ui::ClearRecord();
  RouteMenuCommand(109);
  EXPECT_EQ(ui::FindRecord("Do you want to save the changes?"), -1);
  EXPECT_EQ(EndCount, 1);
}

TEST_F(ProjectCommands, DeleteRemovesOnlyThatProject) {
  FillModel();
  const std::string p1 = SaveModel("p1");
  const std::string p10 = SaveModel("p10");
  Record(p1);
  Record(p10);
  // The running project cannot be deleted.
  Script("file " + p10 + ".PRT");
  EXPECT_EQ(DeleteProject(), 0);
  EXPECT_EQ(std::string(MessageListLine(0)), "The project " + p10 + " is running, cannot delete.");
  ProjectName[0] = '\0';
  Script("file " + p1 + ".PRT");
  Script("answer NOTE: Yes");
  ASSERT_EQ(DeleteProject(), 1);
  EXPECT_TRUE(SetFiles(p1).empty());
  EXPECT_FALSE(os::FileExists(p1 + ".SES"));
  EXPECT_EQ(SetFiles(p10).size(), 11u);
  EXPECT_EQ(Recent(), (std::vector<std::string>{p10}));
  EXPECT_EQ(ReadFile(Path("fileDat0")), "0\n1\n" + p10 + "\n");
  // Answered No, nothing goes.
  Script("file " + p10 + ".PRT");
  Script("answer NOTE: No");
  EXPECT_EQ(DeleteProject(), 0);
  EXPECT_EQ(SetFiles(p10).size(), 11u);
}

TEST_F(ProjectCommands, PsaveAndPread) {
  // Without key points PSAVE is refused and the program goes on.
  EXPECT_EQ(RunCommand("PSAVE,empty"), 0);
  EXPECT_EQ(EndCount, 0);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_STREQ(MessageListLine(0), "The model has no key points, the project is not saved.");

  FillModel();
  const std::string model = Image();
  Script("answer Close Current Project: " + Path("psaved") + " Yes");
  EXPECT_EQ(RunCommand("PSAVE,psaved"), 1);
  EXPECT_EQ(EndCount, 0);
  EXPECT_EQ(std::string(ProjectName), Path("psaved"));
  EXPECT_EQ(SetFiles(Path("psaved")).size(), 11u);

  CloseProjectReset();
  EXPECT_EQ(RunCommand("PREAD,psaved"), 1);
  EXPECT_EQ(Image(), model);
  // A damaged project is refused: the command fails and the model stays.
  std::string prt = ReadFile(Path("psaved.PRT"));
  prt.resize(100);
  WriteFile(Path("broken.PRT"), prt);
  EXPECT_EQ(RunCommand("PREAD,broken"), 0);
  EXPECT_EQ(RunCommand("PREAD,../broken"), 0);
  EXPECT_EQ(Image(), model);
  EXPECT_EQ(std::string(ProjectName), Path("psaved"));
}

TEST_F(ProjectCommands, NewProjectNamesComeFromTheDataFolderAndExistingOnesAreAsked) {
  Script("answer TESTDLG_NEW OK");
  ASSERT_EQ(NewProject(), 1);
  EXPECT_EQ(std::string(ProjectName), dataFolder + "/Part1");
  EXPECT_EQ(ProjectCounter, 2);
  ProjectName[0] = '\0';

  // The typed name exists: not overridden, the next default name is offered instead.
  const std::string taken = Base("taken");
  WriteFile(taken + ".ses", "PT,1,1,1,\n");
  Script("answer TESTDLG_NEW OK 102=" + taken);
  Script("answer NOTE: No");
  Script("answer TESTDLG OK 1008=" + Base("fresh"));
  ASSERT_EQ(NewProject(), 1);
  EXPECT_EQ(std::string(ProjectName), Base("fresh"));
  EXPECT_TRUE(os::FileExists(taken + ".ses"));
  EXPECT_EQ(std::string(DialogFieldTable[1].DefaultText), dataFolder + "/Part3");
  ProjectName[0] = '\0';

  // Yes overrides: the older files go.
  Script("answer TESTDLG_NEW OK 102=" + taken);
  Script("answer NOTE: Yes");
  ASSERT_EQ(NewProject(), 1);
  EXPECT_EQ(std::string(ProjectName), taken);
  EXPECT_FALSE(os::FileExists(taken + ".ses"));
  ProjectName[0] = '\0';

  // A name that does not fit is refused, not cut.
  Script("answer TESTDLG_NEW OK 102=" + std::string(150, 'n') + "/" + std::string(60, 'm'));
  EXPECT_EQ(NewProject(), 0);
  EXPECT_STREQ(ProjectName, "");
  // Browse: the new-project file dialog.
  Script("answer TESTDLG_NEW OK press=103");
  Script("file " + Base("browsed"));
  ASSERT_EQ(NewProject(), 1);
  EXPECT_EQ(std::string(ProjectName), Base("browsed"));
}

TEST_F(ProjectCommands, ProjectDialogBaseNamesAndInputMode) {
  Script("file " + Base("noext"));
  ASSERT_EQ(ProjectDialog(0), 1);
  EXPECT_EQ(std::string(ChosenProjectBase), Base("noext"));
  EXPECT_EQ(std::string(DialogFieldTable[1].ResultText), Base("noext") + ".txt");
  EXPECT_EQ(InputFileMode, 0);
  Script("file " + Base("model.qel"));
  ASSERT_EQ(ProjectDialog(1), 1);
  EXPECT_EQ(std::string(ChosenProjectBase), Base("model"));
  EXPECT_EQ(InputFileMode, 1);
  Script("file cancel");
  EXPECT_EQ(ProjectDialog(0), 0);
  Script("file " + folder + "/" + std::string(190, 'z') + ".PRT");
  EXPECT_EQ(ProjectDialog(0), 0);
  InputFileMode = 0;
}

TEST_F(ProjectCommands, StartupProjectAndWelcomeDialog) {
  FillModel();
  const std::string model = Image();
  const std::string base = SaveModel("start");
  CloseProjectReset();
  WriteFile(Path("cmdlineFile"), base + "\n");
  EXPECT_EQ(StartupProject(), 1);
  EXPECT_FALSE(os::FileExists(Path("cmdlineFile")));
  EXPECT_EQ(Image(), model);
  CloseProjectReset();
  // A line longer than a project name is refused.
  WriteFile(Path("cmdlineFile"), std::string(250, 'q') + "\n");
  EXPECT_EQ(StartupProject(), 0);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_FALSE(os::FileExists(Path("cmdlineFile")));
  EXPECT_EQ(StartupProject(), 0);   // no file

  // The welcome dialog opens an existing project through File > Open Project.
  Script("answer TESTDLG_WELCOME OK 103=1");
  Script("file " + base + ".PRT");
  EXPECT_EQ(WelcomeDialog(), 1);
  EXPECT_EQ(Image(), model);
  Script("answer TESTDLG_WELCOME Cancel");
  EXPECT_EQ(WelcomeDialog(), 0);
  EXPECT_EQ(CancelFlag, 0);

  // A new project from it asks for the unit system.
  CloseProjectReset();
  Script("answer TESTDLG_WELCOME OK 102=1");
  Script("answer TESTDLG_NEW OK 102=" + Base("welcomed"));
  Script("answer TESTDLG_UNITSYST OK 106=1");
  EXPECT_EQ(WelcomeDialog(), 1);
  EXPECT_EQ(std::string(ProjectName), Base("welcomed"));
  EXPECT_EQ(UnitSystem, 4);
  EXPECT_NE(ui::FindRecord("The MM Standard unit system is defined. Next set the grids for sketch."), -1);
  EXPECT_NE(ui::FindRecord("Please click Automatic on the top menu"), -1);
}

TEST_F(ProjectCommands, ProjectListGetsEachProjectOnce) {
  WriteFile(Path("fileData"), "");
  std::snprintf(ProjectName, ProjectNameSize, "%s", Base("listed").c_str());
  EXPECT_EQ(AddToProjectList(), 1);
  std::snprintf(ProjectName, ProjectNameSize, "%s", (folder + "/LISTED").c_str());
  EXPECT_EQ(AddToProjectList(), 0);   // the same project in another letter case
  EXPECT_EQ(ReadFile(Path("fileData")), Base("listed") + "\n");
  os::RemoveFile(Path("fileData"));
  EXPECT_EQ(AddToProjectList(), 0);   // never created
  EXPECT_FALSE(os::FileExists(Path("fileData")));
}

TEST_F(ProjectCommands, ExitAsksWithTheProjectNameAndSavesOnYes) {
  FillModel();
  std::snprintf(ProjectName, ProjectNameSize, "%s", Base("leaving").c_str());
  Script("answer Close Current Project: " + Base("leaving") + " Yes");
  WriteFile(Path("aninp"), "x");
  RouteMenuCommand(109);
  EXPECT_EQ(EndCount, 1);
  EXPECT_TRUE(os::FileExists(Base("leaving") + ".PRT"));
  EXPECT_TRUE(os::FileExists(Path("aninp")));   // kept on a saving exit
  EXPECT_EQ(ReadFile(Path("fileDat0")), "0\n1\n" + Base("leaving") + "\n");
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A declined override, a cancelled name or a name the prompt cannot hold leaves no project:
// the user is told, the welcome flow goes no further and nothing is saved or written.
TEST_F(ProjectCommands, NoProjectAfterADeclinedOverrideOrANameThatDoesNotFit) {
  const std::string taken = Base("taken");
  WriteFile(taken + ".SES", "PT,1,1,1,\n");
  Script("answer TESTDLG_WELCOME OK 102=1");
  Script("answer TESTDLG_NEW OK 102=" + taken);
  Script("answer NOTE: No");
  Script("answer TESTDLG Cancel");   // the next name is not given
  ui::ClearRecord();
  EXPECT_EQ(WelcomeDialog(), 0);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_STREQ(MessageListLine(0), "No project is running");
  EXPECT_EQ(ui::FindRecord("Set Unit System"), -1);
  EXPECT_EQ(ui::FindRecord("Please click Automatic on the top menu"), -1);
  EXPECT_EQ(ReadFile(taken + ".SES"), "PT,1,1,1,\n");
  EXPECT_EQ(FileMenu(105), 0);
  EXPECT_STREQ(MessageListLine(0), "No project is running");

  // The name prompt of the imports holds fewer characters than a project name: a longer
  // typed name is refused whole, never taken cut.
  std::string longName = Base("x");
  longName += std::string(190 - longName.size(), 'y');
  ASSERT_LT(longName.size(), static_cast<std::size_t>(ProjectNameSize));
  Script("answer TESTDLG OK 1008=" + longName);
  EXPECT_EQ(CreateNewProject(), 1);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_NE(std::string(MessageListLine(1)).find("is too long; it is not taken."), std::string::npos)
      << MessageListLine(1);
  EXPECT_STREQ(MessageListLine(0), "No project is running");
}

// PREAD of a name without project files leaves the open project's name, so the next save
// writes where the model came from.
TEST_F(ProjectCommands, PreadOfANameWithoutFilesKeepsTheOpenProject) {
  FillModel();
  const std::string base = SaveModel("kept");
  const std::string model = Image();
  EXPECT_EQ(RunCommand("PREAD,nothing"), 0);
  EXPECT_EQ(std::string(ProjectName), base);
  EXPECT_EQ(Image(), model);
  EXPECT_NE(std::string(MessageListLine(0)).find("has no project files"), std::string::npos) << MessageListLine(0);
  EXPECT_FALSE(os::FileExists(Path("nothing.PRT")));
  // With no project open the name is taken, and the user is told the project is new.
  CloseProjectReset();
  EXPECT_EQ(RunCommand("PREAD,fresh"), 1);
  EXPECT_EQ(std::string(ProjectName), Path("fresh"));
  EXPECT_NE(std::string(MessageListLine(0)).find("has no files yet"), std::string::npos) << MessageListLine(0);
}

}  // namespace
}  // namespace shelltest
