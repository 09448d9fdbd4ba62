// Starting the engine: the hand-off files, the project save and journal split, the reuse of a
// project's own input file, the sizing figures, the disk-space question, and the start itself
// (recorded by a test starter; the test then runs the engine and finds the results under the
// project's name).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_reset.h"
#include "analysis/analysis.h"
#include "engine_run_support.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "results/ResultServices.h"
#include "shell/shell.h"

namespace analysistest {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// What the test starter saw.
struct StartCall {
  std::vector<std::string> argv;
  std::string folder;
};
std::vector<StartCall> Starts;
long NextPid = 0;
long RecordingStarter(const std::vector<std::string>& argv, const std::string& folder) {
  Starts.push_back({argv, folder});
  return NextPid;
}

int64_t DiskFree = 0, DiskTotal = 0;
int DiskQueryOk = 1;
int FixedDisk(const std::string&, int64_t* freeBytes, int64_t* totalBytes) {
  if (!DiskQueryOk) return 0;
  *freeBytes = DiskFree;
  *totalBytes = DiskTotal;
  return 1;
}

// Two bars from the supports (-3, 0) and (3, 0) to the apex (0, -4), a downward force at the
// apex: the project's own input file.
const char* const TwoBarInput =
    "*TITLE\nTwo-bar truss\n*CONTROL,0,0,0,0,0,0,5,0,0,0\n"
    "*NODES\n1,0,-3,0,0\n2,0,3,0,0\n3,0,0,-4,0\n"
    "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    "*MPROP,1,0\n200000,0.3,1.2e-5,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n"
    "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3,0,0,0\n2,2,3,0,0,0\n"
    "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,0,-1000,0,0,0,0,0,0\n*END\n";

class EngineStartTest : public ::testing::Test {
 protected:
  std::string folder, project, oldCwd;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_enginestart_XXXXXX";
    folder = mkdtemp(tmpl);
    for (const char* f : {"DEVICE", "MENU.TXT"})
      fs::copy_file(std::string(QEL_PROGRAM_DIR) + "/" + f, folder + "/" + f);
    fs::create_directories(folder + "/project");
    project = folder + "/project/demo";
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    os::SetCurrentFolder(folder);
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    testsupport::ResetShellServices();
    ResetProjectCommands();
    ResetProjectFileSet();
    ResetProjectFileState();
    ProcessEndHook = [](int) {};
    ASSERT_EQ(StartProgram(""), 1);
    ResetEngineStart();
    Starts.clear();
    NextPid = 424242;
    EngineStarter = RecordingStarter;
    DiskFree = (int64_t(5) << 30) + (int64_t(3) << 20) + 12345;   // 5123 MB and a bit
    DiskTotal = int64_t(20) << 30;
    DiskQueryOk = 1;
    DiskSpaceQuery = FixedDisk;
    EngineMemorySetting = 1;   // the fixed figures 800 and 400
    InputFileMode = 0;
    RestartPointCount = 0;
    DofPerNode = ConstrainedDofCount = 0;
    SpringElementCount = MassElementCount = GapGroupCount = 0;
    HelperNodeCount = 0;
    std::snprintf(ProjectName, sizeof ProjectName, "%s", project.c_str());
    // A model of three nodes and two bars.
    NodeCount = 3;
    NodeTable[0] = NodeRecord{-3, 0, 0};
    NodeTable[1] = NodeRecord{3, 0, 0};
    NodeTable[2] = NodeRecord{0, -4, 0};
    ElementCount = 2;
    for (int e = 0; e < 2; ++e) {
      ElementTable[e] = ElementRecord{};
      ElementTable[e].InUse = 1;
      ElementTable[e].NodeCount = 2;
    }
    int32_t at = 0;   // a mesh keeps its node lists in the pool
    ASSERT_EQ(ReserveListPoolWords(&at, 3), 1);
    ui::ClearRecord();
  }

  void TearDown() override {
    ResetEngineStart();
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
    InputFileMode = 0;
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  std::string At(const char* name) const { return folder + "/" + name; }
  static int Boxes(const char* caption) {
    int n = 0;
    std::string key = std::string("box: \"") + caption + "\"";
    for (const std::string& l : ui::RecordLines())
      if (l.rfind(key, 0) == 0) ++n;
    return n;
  }
  // A static analysis stored and the project's own input file ready to be reused.
  void ReuseSetUp() {
    ASSERT_EQ(RunCommand("STATIC,0,0,0,0,0,0,0,0"), 1);
    WriteText(project + ".qel", TwoBarInput);
    InputFileMode = 2;
  }
};

// The whole road: the project's input file is reused, the hand-off files are written, the
// project and its journal are saved, the engine is started once, and its results arrive under
// the project's name.
TEST_F(EngineStartTest, ReusedInputFileRunsAndResultsArriveUnderTheProjectName) {
  ReuseSetUp();
  RestartPointCount = 2;
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);

  EXPECT_EQ(ReadText(At("ANINP")), "qz_ana_z.qel\nqz_ana_z\n" + project + "\n2\n");
  EXPECT_EQ(ReadText(At("qz_ana_z.QEL")), TwoBarInput);
  EXPECT_EQ(ReadText(At("SYS0001.000")),
            "3 2 24 800 400\nqz_ana_z.QEL\nqz_ana_z\n" + project + "\n");
  EXPECT_EQ(ReadText(At("dspace.dat")), "5123,20480\n");
  // Saved: the tables, and the journal split into the project's session file.
  EXPECT_TRUE(os::FileExists(project + ".NOD"));
  EXPECT_TRUE(os::FileExists(project + ".ELE"));
  EXPECT_TRUE(os::FileExists(project + ".ANA"));
  EXPECT_EQ(ui::FindRecord("cannot be written"), -1);
  EXPECT_GE(ui::FindRecord("\"Done. Success.\""), 0);
  EXPECT_NE(ReadText(project + ".SES").find("STATIC,0,0,0,0,0,0,0,0,"), std::string::npos);
  ASSERT_NE(SessionJournal, nullptr);
  EXPECT_EQ(ReadText(At("SYS0001.SAS")).find("STATIC"), std::string::npos);

  ASSERT_EQ(Starts.size(), 1u);
  ASSERT_GE(Starts[0].argv.size(), 1u);
  EXPECT_EQ(Starts[0].argv[0], folder + "/qzana");   // absolute, an argument vector
  // A session without a screen starts an engine without one.
  EXPECT_EQ(Starts[0].argv, (std::vector<std::string>{folder + "/qzana", "--headless"}));
  EXPECT_EQ(Starts[0].folder, folder);
  EXPECT_EQ(LastEnginePid, 424242);
  EXPECT_GE(ui::FindRecord("note: engine-start qzana"), 0);
  EXPECT_EQ(InputFileMode, 2);

  std::string capture;
  EXPECT_EQ(RunEngineInFolder(folder, &capture), 0) << capture;
  EXPECT_TRUE(os::FileExists(project + ".OUT"));
  EXPECT_TRUE(os::FileExists(project + ".DIS"));
  EXPECT_FALSE(os::FileExists(At("qz_ana_z.OUT")));
  EXPECT_NE(ReadText(project + ".OUT").find("D I S P L A C E M E N T S"), std::string::npos)
      << ReadText(project + ".OUT");
}

// File > Open on the ".QEL" file of a project that is nothing but that file: the model is
// rebuilt and shown; another analysis only names the file's own; Analysis > Static runs the
// engine on a copy of the file, which stays as it was, and the results arrive.
TEST_F(EngineStartTest, ProjectOpenedByItsQelFileIsRebuiltAndRunAgain) {
  WriteText(project + ".QEL", TwoBarInput);
  ASSERT_EQ(ui::AddScriptLine(("file " + project + ".QEL").c_str()), 1);
  ProjectName[0] = '\0';   // no project open
  RouteMenuCommand(101);
  EXPECT_EQ(std::string(ProjectName), project);
  EXPECT_EQ(InputFileMode, 2);
  EXPECT_EQ(NodeCount, 3);
  EXPECT_EQ(ElementCount, 2);
  EXPECT_FLOAT_EQ(NodeTable[2].Y, -4.0f);
  EXPECT_EQ(ElementTable[1].Nodes[1], 2);
  EXPECT_EQ(AnalysisType, AnalysisStatic);
  EXPECT_EQ(QelLoadCount, 3);
  EXPECT_EQ(ResultHighestQelLoadCase(), 1);

  ASSERT_EQ(CheckRerun(AnalysisFrequency), 1);
  EXPECT_GE(ui::FindRecord("box: \"NOTE:\" | \"Please run Static Analysis.\""), 0);
  EXPECT_TRUE(Starts.empty());

  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  ASSERT_EQ(Starts.size(), 1u);
  EXPECT_EQ(ReadText(At("qz_ana_z.QEL")), TwoBarInput);
  EXPECT_EQ(ReadText(project + ".QEL"), TwoBarInput);
  EXPECT_EQ(ReadText(At("SYS0001.000")).substr(0, 7), "3 2 24 ");   // from the rebuilt model
  // Saved with the run: the rebuilt nodes and elements are in the project's table files.
  EXPECT_TRUE(os::FileExists(project + ".NOD"));
  EXPECT_TRUE(os::FileExists(project + ".ELE"));
  std::string capture;
  EXPECT_EQ(RunEngineInFolder(folder, &capture), 0) << capture;
  EXPECT_TRUE(os::FileExists(project + ".DIS"));
  FreeQelLoadTable();
}

// Asked again for another analysis type, or with a file of the project's own.
TEST_F(EngineStartTest, RerunChoices) {
  ReuseSetUp();
  // Kept file, other type: the note names the project's analysis and nothing starts.
  ASSERT_EQ(CheckRerun(AnalysisFrequency), 1);
  EXPECT_GE(ui::FindRecord("box: \"NOTE:\" | \"Please run Static Analysis.\""), 0);
  EXPECT_EQ(InputFileMode, 2);
  EXPECT_TRUE(Starts.empty());
  EXPECT_FALSE(os::FileExists(At("ANINP")));

  // A file of the project's own, other type: a new file will be written.
  InputFileMode = 1;
  ASSERT_EQ(CheckRerun(AnalysisFrequency), 1);
  EXPECT_EQ(InputFileMode, 0);
  // Same type, Yes: a new file will be written; nothing starts here.
  InputFileMode = 1;
  ASSERT_EQ(ui::AddScriptLine("answer NOTE: Yes"), 1);
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_EQ(InputFileMode, 0);
  EXPECT_TRUE(Starts.empty());
  // Same type, No: the project's file is used from now on, and the run starts on it.
  InputFileMode = 1;
  ASSERT_EQ(ui::AddScriptLine("answer NOTE: No"), 1);
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_EQ(InputFileMode, 2);
  EXPECT_EQ(Starts.size(), 1u);
  EXPECT_EQ(ReadText(At("qz_ana_z.QEL")), TwoBarInput);
  EXPECT_EQ(Boxes("NOTE:"), 3);
}

// A project whose own input file is missing starts nothing on an older file.
TEST_F(EngineStartTest, MissingProjectInputFileStartsNothing) {
  ReuseSetUp();
  fs::remove(project + ".qel");
  WriteText(At("qz_ana_z.QEL"), "older\n");
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_TRUE(Starts.empty());
  EXPECT_EQ(ReadText(At("qz_ana_z.QEL")), "older\n");
  EXPECT_NE(std::string(MessageListLine(0)).find("Error: cannot open file"), std::string::npos);
}

// A failed disk query asks for "dspace.dat" by hand and abandons the start; the next start
// uses the user's file as it is. Closing the project forgets the question.
TEST_F(EngineStartTest, FailedDiskQueryAbandonsTheFirstStart) {
  ReuseSetUp();
  DiskQueryOk = 0;
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  const std::string text =
      "box: \"Disk Space Test\" | \"The disk space is not enough.\\nPlease open DSPACE.DAT file "
      "then\\nwrite two figures in it (one line only)\\n\\n 1. Total Available Disk Space in "
      "MB\\n 2. Total Disp Space in MB\\n\\nThank you!\" | OK";
  EXPECT_GE(ui::FindRecord(text.c_str()), 0);
  EXPECT_TRUE(Starts.empty());
  EXPECT_FALSE(os::FileExists(At("ANINP")));
  EXPECT_FALSE(os::FileExists(At("dspace.dat")));
  EXPECT_FALSE(os::FileExists(project + ".NOD"));   // the project was not saved
  EXPECT_EQ(DiskSpaceByHand, 1);
  EXPECT_EQ(ProjectHeader.DiskQueryFailed, 1);

  WriteText(At("dspace.dat"), "7,9\n");
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_EQ(Starts.size(), 1u);
  EXPECT_EQ(ReadText(At("dspace.dat")), "7,9\n");
  EXPECT_TRUE(os::FileExists(At("SYS0001.000")));
  EXPECT_EQ(Boxes("Disk Space Test"), 1);

  CloseProjectReset();
  EXPECT_EQ(DiskSpaceByHand, 0);
}

// The figures of line 1 of "SYS0001.000" and of "dspace.dat".
TEST_F(EngineStartTest, SizingFigures) {
  struct Case {
    const char* command;
    int nodes, elements, helpers, springs, masses, gaps, fixed, dof;
    const char* line;
    int dofAfter;
  } cases[] = {
      {"STATIC,0,0,0,0,0,0,0,0", 3, 2, 0, 0, 0, 0, 0, 0, "3 2 24 800 400", 6},
      {"STATIC,0,0,0,0,0,0,0,0", 10, 4, 2, 1, 2, 3, 5, 3, "12 10 31 800 400", 3},
      // Thermal runs have two degrees of freedom per node, whatever the constraints said.
      {"THERMAL,0,0,0,5,0,0,1.0,0,0,15,1e-4", 10, 4, 0, 0, 0, 0, 1, 6, "10 4 25 800 400", 2},
      {"SEEPAGE,0", 7, 1, 0, 0, 0, 0, 0, 1, "7 1 48 800 400", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(RunCommand(c.command), 1);
    NodeCount = c.nodes;
    ElementCount = c.elements;
    HelperNodeCount = c.helpers;
    SpringElementCount = c.springs;
    MassElementCount = c.masses;
    GapGroupCount = c.gaps;
    ConstrainedDofCount = c.fixed;
    DofPerNode = c.dof;
    ASSERT_EQ(WriteSizingFiles(), 1);
    std::string text = ReadText(At("SYS0001.000"));
    EXPECT_EQ(text.substr(0, text.find('\n')), c.line);
    EXPECT_EQ(DofPerNode, c.dofAfter);
  }
  // A project without a name leaves line 4 empty.
  ProjectName[0] = '\0';
  ASSERT_EQ(WriteSizingFiles(), 1);
  EXPECT_EQ(ReadText(At("SYS0001.000")), "7 1 48 800 400\nqz_ana_z.QEL\nqz_ana_z\n\n");
  // The machine's own memory: total, then what is available of it.
  EngineMemorySetting = 0;
  ASSERT_EQ(WriteSizingFiles(), 1);
  std::istringstream line(ReadText(At("SYS0001.000")));
  int n, e, q, total = 0, available = 0;
  line >> n >> e >> q >> total >> available;
  EXPECT_GT(total, 0);
  EXPECT_GT(available, 0);
  EXPECT_LE(available, total);
  // The real disk of the folder: free no more than the total.
  ResetEngineStart();
  EngineStarter = RecordingStarter;
  ASSERT_EQ(WriteSizingFiles(), 1);
  int freeMB = -1, totalMB = -1;
  ASSERT_EQ(std::sscanf(ReadText(At("dspace.dat")).c_str(), "%d,%d", &freeMB, &totalMB), 2);
  EXPECT_GE(freeMB, 0);
  EXPECT_GT(totalMB, 0);
  EXPECT_LE(freeMB, totalMB);
}

// Refusals before anything is written or started.
TEST_F(EngineStartTest, RefusalsStartNothing) {
  ASSERT_EQ(RunCommand("STATIC,0,1,1,0,0,0,0,0"), 1);
  const std::string before(ControlRecord.ControlText);
  WriteText(At("qz_ana_z.QEL"), TwoBarInput);
  WriteText(project + ".qel", TwoBarInput);
  InputFileMode = 2;
  // A refused analysis line does not run the engine on the control line stored before it.
  EXPECT_EQ(RunAnalysisCommand("STATIC,0,0,0,0,0,0,10,0"), 0);
  EXPECT_EQ(std::string(ControlRecord.ControlText), before);
  EXPECT_TRUE(Starts.empty());
  EXPECT_FALSE(os::FileExists(At("ANINP")));

  // "ANINP" cannot be created: the box, nothing saved, nothing started.
  fs::create_directory(At("ANINP"));
  EXPECT_EQ(StartAnalysis(), 0);
  EXPECT_GE(ui::FindRecord("box: \"ANALYSIS Note\" | \"Input file is used by another "
                           "program.\\nClose current project and try again.\""),
            0);
  EXPECT_TRUE(Starts.empty());
  fs::remove(At("ANINP"));

  // "SYS0001.000" cannot be created: the "Memory_test" box and no start.
  fs::create_directory(At("SYS0001.000"));
  EXPECT_EQ(WriteSizingFiles(), 0);
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_EQ(Boxes("Memory_test"), 2);
  EXPECT_TRUE(Starts.empty());
  EXPECT_FALSE(os::FileExists(At("ANINP")));
  fs::remove(At("SYS0001.000"));

  // No analysis chosen.
  AnalysisType = AnalysisNone;
  EXPECT_EQ(StartAnalysis(), 0);
  EXPECT_TRUE(Starts.empty());
  EXPECT_FALSE(os::FileExists(At("ANINP")));
  EXPECT_FALSE(os::FileExists(project + ".NOD"));   // no refusal saved the project

  // The line in range starts the run.
  EXPECT_EQ(RunAnalysisCommand("STATIC,0,0,0,0,0,0,1,0.5"), 1);
  EXPECT_EQ(Starts.size(), 1u);
  EXPECT_TRUE(os::FileExists(project + ".NOD"));
}

// The engine program that cannot be started is reported, not taken for a started run.
TEST_F(EngineStartTest, EngineThatCannotStartIsReported) {
  ReuseSetUp();
  WriteText(At("qz_ana_z.QEL"), TwoBarInput);
  // The real starter: there is no qzana in this program folder.
  EngineStarter = DefaultEngineStarter;
  EXPECT_EQ(StartAnalysis(), 0);
  const std::string box = "box: \"ANALYSIS Note\" | \"The analysis program cannot be "
                          "started:\\n" + folder + "/qzana\"";
  EXPECT_GE(ui::FindRecord(box.c_str()), 0);
  EXPECT_EQ(LastEnginePid, 0);
  EXPECT_EQ(ui::FindRecord("engine-start"), -1);
}

// An engine that is still running is waited for by "wait-engine", and no second run is
// started over its files meanwhile.
TEST_F(EngineStartTest, WaitEngineAndNoSecondRunMeanwhile) {
  // A child of ours that runs until the test lets it end.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[1]);
    char c;
    while (read(pipeFds[0], &c, 1) > 0) {}
    _exit(0);
  }
  close(pipeFds[0]);
  NextPid = child;
  ReuseSetUp();
  WriteText(At("qz_ana_z.QEL"), TwoBarInput);
  ASSERT_EQ(StartAnalysis(), 1);
  EXPECT_EQ(LastEnginePid, child);
  EXPECT_EQ(StartAnalysis(), 0);
  EXPECT_GE(ui::FindRecord("box: \"ANALYSIS Note\" | \"The analysis program is still "
                           "running.\\nWait until it ends and try again.\""),
            0);
  EXPECT_EQ(Starts.size(), 1u);

  close(pipeFds[1]);   // the child ends
  ASSERT_EQ(ui::AddScriptLine("wait-engine"), 1);
  ui::RunScriptToEnd();
  EXPECT_GE(ui::FindRecord("note: engine-end qzana"), 0);
  EXPECT_EQ(ui::FindRecord("script-failed"), -1);
  EXPECT_EQ(LastEnginePid, 0);
  // Nothing running: the line returns at once.
  EXPECT_EQ(WaitForEngine(), 1);
  NextPid = 4242;
  EXPECT_EQ(StartAnalysis(), 1);
  EXPECT_EQ(Starts.size(), 2u);
}

// The real start: qzana beside the program, started by its path in the program folder, runs
// on the hand-off files and leaves its results under the project's name.
TEST_F(EngineStartTest, RealEngineProgramRuns) {
  const std::string engine = std::string(QEL_PROGRAM_DIR) + "/qzana";
  ASSERT_TRUE(os::FileExists(engine));
  fs::create_symlink(engine, At("qzana"));
  ReuseSetUp();
  EngineStarter = DefaultEngineStarter;
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  ASSERT_GT(LastEnginePid, 0);
  ASSERT_EQ(WaitForEngine(), 1);
  EXPECT_GE(ui::FindRecord("note: engine-end qzana"), 0);
  EXPECT_TRUE(os::FileExists(project + ".DIS"));
  EXPECT_NE(ReadText(project + ".OUT").find("D I S P L A C E M E N T S"), std::string::npos);
}

// How a run ended is told when the engine has ended: a good run, then a run the engine stops,
// which leaves the good run's listing and results as they were.
TEST_F(EngineStartTest, TheEndOfEveryRunIsReportedAndAStopKeepsTheGoodResults) {
  const std::string engine = std::string(QEL_PROGRAM_DIR) + "/qzana";
  fs::create_symlink(engine, At("qzana"));
  ReuseSetUp();
  EngineStarter = DefaultEngineStarter;
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  EXPECT_STREQ(MessageListLine(0), "The analysis program is running. Waiting for its end . . .");
  ASSERT_EQ(WaitForEngine(), 1);
  EXPECT_STREQ(MessageListLine(0),
               "The analysis has ended: ANALYSIS Success. The results are in the project's files.");
  const std::string listing = ReadText(project + ".OUT"), dis = ReadText(project + ".DIS");
  ASSERT_NE(listing.find("D I S P L A C E M E N T S"), std::string::npos);

  // The same model with a line the engine refuses: the run stops.
  std::string stopped = TwoBarInput;
  stopped.insert(stopped.find("*LOADS"), "#AXSHEL 2,2,1,1,0,0,0,0,0\n3,1,2\n");
  WriteText(project + ".qel", stopped);
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  ASSERT_GT(LastEnginePid, 0);
  ASSERT_EQ(WaitForEngine(), 1);
  EXPECT_STREQ(MessageListLine(0),
               "Error: The analysis has stopped (ANALYSIS Error). The results of the last good run are "
               "kept; the listing of this run is qz_ana_z.OUT in the program folder.");
  EXPECT_EQ(ReadText(project + ".OUT"), listing);
  EXPECT_EQ(ReadText(project + ".DIS"), dis);
  EXPECT_NE(ReadText(At("qz_ana_z.OUT")).find(" STOP - "), std::string::npos);
  // The main window's timer tells the same without a script line.
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  for (int i = 0; i < 500 && LastEnginePid > 0; ++i) {
    ui::Event e;
    e.kind = ui::EventTimer;
    e.window = MainWindow;
    e.id = EngineWatchTimer;
    MainWndProc(e);
    os::SleepMillis(10);
  }
  EXPECT_EQ(LastEnginePid, 0);
  EXPECT_EQ(std::string(MessageListLine(0)).rfind("Error: The analysis has stopped", 0), 0u);
}

// A new input file: written from the model with its helper nodes, which leave the node table
// again on every way out of the sizing files.
TEST_F(EngineStartTest, NewInputFileAndItsHelperNodes) {
  ASSERT_EQ(RunCommand("STATIC,0,0,0,0,0,0,0,0"), 1);
  // A spring to the ground: its second end is a helper node at the ground point.
  ElementGroupRecord& spring = ElementGroupTable[0];
  spring = ElementGroupRecord{};
  spring.ElementKind = 6;
  spring.SubKind = 0;
  spring.Node2 = -1;
  spring.Point[2] = -1.0f;
  ElementGroupCount = 1;

  ASSERT_EQ(StartAnalysis(), 1);
  EXPECT_EQ(NodeCount, 3);
  EXPECT_EQ(HelperNodeCount, 1);
  EXPECT_EQ(ElementGroupTable[0].Node2, -1);
  EXPECT_EQ(ReadText(At("ANINP")), "qz_ana_z.qel\nqz_ana_z\n" + project + "\n0\n");
  EXPECT_EQ(ReadText(At("qz_ana_z.QEL")).rfind("*TITLE\n", 0), 0u);
  std::string sizing = ReadText(At("SYS0001.000"));
  EXPECT_EQ(sizing.substr(0, sizing.find(' ')), "5");   // four nodes written, one of them a helper
  EXPECT_EQ(ReadText(At("dspace.dat")), "5123,20480\n");
  EXPECT_TRUE(os::FileExists(project + ".NOD"));
  EXPECT_EQ(Starts.size(), 1u);

  // The sizing file cannot be written: no start, and the helper node is gone all the same.
  Starts.clear();
  fs::remove(At("SYS0001.000"));
  fs::create_directory(At("SYS0001.000"));
  EXPECT_EQ(StartAnalysis(), 0);
  EXPECT_EQ(NodeCount, 3);
  EXPECT_EQ(ElementGroupTable[0].Node2, -1);
  EXPECT_TRUE(Starts.empty());
  EXPECT_EQ(Boxes("Memory_test"), 1);
}

}  // namespace
}  // namespace analysistest

namespace analysistest {
namespace {

// Without a project no analysis starts: no hand-off file, no input file, no engine, and the
// user is told there is no project (the results would have nowhere to go).
TEST_F(EngineStartTest, NoProjectStartsNoAnalysis) {
  ASSERT_EQ(RunCommand("STATIC,0,0,0,0,0,0,0,0"), 1);
  ProjectName[0] = '\0';
  EXPECT_EQ(StartAnalysis(), 0);
  EXPECT_TRUE(Starts.empty());
  EXPECT_EQ(LastEnginePid, 0);
  for (const char* f : {"ANINP", "qz_ana_z.qel", "qz_ana_z.QEL", "SYS0001.000", "dspace.dat"})
    EXPECT_FALSE(os::FileExists(At(f))) << f;
  EXPECT_STREQ(MessageListLine(0), "No project is running");
}

// Environment settings for one test, put back as they were at its end.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) ::setenv(it->name.c_str(), it->value.c_str(), 1);
      else ::unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

// With QZANA_SOLVER=mumps and QZANA_PROCESSES, the Analysis menu starts the engine under mpirun
// with that count (and the host file); wrong settings are refused with a message and start
// nothing.
TEST_F(EngineStartTest, DistributedSettingStartsTheEngineUnderMpirun) {
  const std::string mpirun = os::FindProgram("mpirun");
  const std::string hosts = At("hosts.txt");
  WriteText(hosts, "localhost slots=4\n");
  struct Case {
    const char *solver, *processes, *hostfile;
    bool starts;
    std::vector<std::string> argv;  // after the program's path: the arguments before it
    const char* refusal;
  } cases[] = {
      {nullptr, "4", nullptr, true, {}, nullptr},
      {"sparse", "4", nullptr, true, {}, nullptr},
      {"mumps", nullptr, nullptr, true, {}, nullptr},
      {"mumps", "1", nullptr, true, {}, nullptr},
      {"MUMPS", "3", nullptr, true, {mpirun, "-np", "3"}, nullptr},
      {"mumps", "2", hosts.c_str(), true, {mpirun, "-np", "2", "--hostfile", hosts}, nullptr},
      {"mumps", "two", nullptr, false, {}, "QZANA_PROCESSES must be a number of processes from 1 to 4096."},
      {"mumps", "0", nullptr, false, {}, "QZANA_PROCESSES must be a number of processes from 1 to 4096."},
      {"mumps", "2", "/no/such/hosts", false, {}, "The host file QZANA_HOSTFILE is not found:\\n/no/such/hosts"},
  };
  for (const Case& c : cases) {
    if (mpirun.empty() && c.argv.size() > 0) continue;
    SCOPED_TRACE(std::string(c.solver ? c.solver : "(unset)") + " " + (c.processes ? c.processes : "(unset)"));
    ScopedEnvironment env;
    env.Set("QZANA_SOLVER", c.solver);
    env.Set("QZANA_PROCESSES", c.processes);
    env.Set("QZANA_HOSTFILE", c.hostfile);
    ReuseSetUp();
    Starts.clear();
    ResetEngineStart();
    EngineStarter = RecordingStarter;
    DiskSpaceQuery = FixedDisk;
    CheckRerun(AnalysisStatic);
    if (!c.starts) {
      EXPECT_TRUE(Starts.empty());
      EXPECT_GE(ui::FindRecord((std::string("box: \"ANALYSIS Note\" | \"") + c.refusal + "\"").c_str()), 0);
      continue;
    }
    ASSERT_EQ(Starts.size(), 1u);
    std::vector<std::string> expected = c.argv;
    expected.push_back(folder + "/qzana");
    expected.push_back("--headless");
    EXPECT_EQ(Starts[0].argv, expected);
  }
}

// The real start over two processes: the results arrive under the project's name as on one.
TEST_F(EngineStartTest, RealEngineProgramRunsOnTwoProcesses) {
  const std::string engine = std::string(QEL_PROGRAM_DIR) + "/qzana";
  if (os::FindProgram("mpirun").empty()) GTEST_SKIP() << "no mpirun";
  ScopedEnvironment env;
  env.Set("QZANA_SOLVER", "mumps");
  env.Set("QZANA_PROCESSES", "2");
  env.Set("OMPI_ALLOW_RUN_AS_ROOT", "1");
  env.Set("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1");
  env.Set("OMPI_MCA_rmaps_base_oversubscribe", "1");
  env.Set("ASAN_OPTIONS", "detect_leaks=0");  // the MPI library keeps its buffers to the end
  fs::create_symlink(engine, At("qzana"));
  ReuseSetUp();
  EngineStarter = DefaultEngineStarter;
  ASSERT_EQ(CheckRerun(AnalysisStatic), 1);
  ASSERT_GT(LastEnginePid, 0);
  ASSERT_EQ(WaitForEngine(), 1);
  EXPECT_STREQ(MessageListLine(0),
               "The analysis has ended: ANALYSIS Success. The results are in the project's files.");
  const std::string listing = ReadText(project + ".OUT");
  EXPECT_NE(listing.find("EQUATION SOLVER . . . . . . . . . . . . . . . . . =    MUMPS"), std::string::npos) << listing;
  EXPECT_NE(listing.find("D I S P L A C E M E N T S"), std::string::npos);
}

}  // namespace
}  // namespace analysistest
