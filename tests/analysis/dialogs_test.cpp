// The analysis dialogs: the check before and after each, their defaults, the command lines
// they compose, their own refusals, and the restart points of the nonlinear runs.
#include <strings.h>

#include <fstream>
#include <string>
#include <vector>

#include "check_fixture.h"

namespace analysistest {
namespace {

// The engine starts the tests saw, in place of starting the program.
int EngineStarts = 0;
long CountingStarter(const std::vector<std::string>&, const std::string&) {
  ++EngineStarts;
  return 0;   // no process to wait for
}
int FixedDiskSpace(const std::string&, int64_t* freeBytes, int64_t* totalBytes) {
  *freeBytes = int64_t(4) << 30;
  *totalBytes = int64_t(16) << 30;
  return 1;
}

class AnalysisDialogTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", folder + "/MENU.TXT");
    std::snprintf(ProjectName, sizeof ProjectName, "%s/proj", folder.c_str());
    ResetEngineStart();
    EngineStarter = CountingStarter;
    DiskSpaceQuery = FixedDiskSpace;
    EngineMemorySetting = 1;
    EngineStarts = 0;
  }
  void TearDown() override {
    ResetEngineStart();
    EngineMemorySetting = 0;
    ProjectName[0] = '\0';
    CheckTest::TearDown();
  }
  // A truss with its properties, a constraint and a load, and the field conditions of the
  // thermal, electric and seepage analyses: every check passes.
  static void CompleteModel() {
    MeshedTruss();
    MaterialTable[0].Constants[6] = 1.0f;
    MaterialTable[0].Constants[7] = 1.0f;
    Supported();
    Loaded();
    AddBc(BcKindConvection);
    AddBc(BcKindVoltage);
    AddBc(BcKindSeepageHead);
  }
  // The journal's lines written since the test began: those that every engine start moved
  // into the project's session file, then the current ones.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::string j = ReadFile(std::string(ProjectName) + ".SES") + Journal();
    std::size_t p = 0;
    while (p < j.size()) {
      std::size_t e = j.find('\n', p);
      if (e == std::string::npos) e = j.size();
      if (j[p] != '#') out.push_back(j.substr(p, e - p));
      p = e + 1;
    }
    return out;
  }
  std::string LastLine() {
    std::vector<std::string> l = Lines();
    return l.empty() ? std::string() : l.back();
  }
  // A field "id=value" in a dialog's record line: check boxes as they are, texts in quotes.
  static bool FieldShown(const std::string& line, const std::string& field) {
    const std::size_t eq = field.find('=');
    const std::string quoted = field.substr(0, eq + 1) + "\"" + field.substr(eq + 1) + "\"";
    for (const std::string& f : {field, quoted}) {
      std::size_t at = line.find(" " + f);
      if (at != std::string::npos) {
        std::size_t end = at + 1 + f.size();
        if (end == line.size() || line[end] == ' ') return true;
      }
    }
    return false;
  }
  // The record line of the dialog last opened with this template.
  static std::string DialogLine(const char* templateName) {
    std::string found;
    const std::string want = std::string("dialog: ") + templateName + " ";
    for (const std::string& line : ui::RecordLines())
      if (strncasecmp(line.c_str(), want.c_str(), want.size()) == 0) found = line;
    return found;
  }
};

TEST_F(AnalysisDialogTest, EmptyProjectAskedForStaticShowsTheGeometryHint) {
  // From the menu bar and from the ANALYSIS panel alike.
  EXPECT_EQ(RouteMenuCommand(501), 0);
  EXPECT_EQ(AnalysisMenuAction("Static"), 0);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& b : boxes) EXPECT_NE(b.find("Hints of Modeling\" | \"Next define Geometry,"), std::string::npos);
  EXPECT_FALSE(DialogOpened("TestDlg_static"));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(AnalysisType, AnalysisNone);
}

static int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}

// Analysis > Static from the menu bar, then from the ANALYSIS panel: each reaches the engine
// start once, with the hand-off files written.
TEST_F(AnalysisDialogTest, CompleteModelReachesTheEngineStartOnce) {
  CompleteModel();
  ui::AddScriptLine("answer TestDlg_static OK");
  EXPECT_EQ(RouteMenuCommand(501), 1);
  EXPECT_EQ(EngineStarts, 1);
  EXPECT_EQ(Count(ui::RecordLines(), "note: engine-start qzana"), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(os::FileExists(folder + "/ANINP"));
  EXPECT_TRUE(os::FileExists(folder + "/qz_ana_z.qel") || os::FileExists(folder + "/qz_ana_z.QEL"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"STATIC,0,1,1,0,0,0,0,1e-09,"});

  ui::ClearRecord();
  ui::AddScriptLine("answer TestDlg_static OK");
  EXPECT_EQ(AnalysisMenuAction("Static"), 1);
  EXPECT_EQ(EngineStarts, 2);
  EXPECT_EQ(Count(ui::RecordLines(), "note: engine-start qzana"), 1);
  EXPECT_EQ(ModelCheckStage, 0);
  EXPECT_EQ(SoftSpringChosen, 0);
}

TEST_F(AnalysisDialogTest, MeshedTrussWithoutConstraintsShowsTheConstraintHintAfterTheDialog) {
  MeshedTruss();
  Loaded();
  ui::AddScriptLine("answer TestDlg_static OK");
  EXPECT_EQ(StaticAnalysisDialog(), 0);
  EXPECT_TRUE(DialogOpened("TestDlg_static"));   // the first pass needs no constraints
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(BoxShown("Hints of Modeling", "Next Define Constraint,\n\n1."));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ModelCheckStage, 0);

  // A soft spring stands in for the constraints; an empty value is sent as 1.0e-9.
  ui::ClearRecord();
  ui::AddScriptLine("answer TestDlg_static OK 107=1 108=");
  EXPECT_EQ(StaticAnalysisDialog(), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(LastLine(), "STATIC,0,1,1,0,0,0,1,1e-09,");
  EXPECT_EQ(ControlWord(195), 1);
  EXPECT_FLOAT_EQ(ControlWordFloat(196), 1e-9f);
}

TEST_F(AnalysisDialogTest, ThermalStepIsSentTwiceAndSkipsTheSecondCheck) {
  MeshedTruss();   // neither constraints nor loads
  ui::AddScriptLine("answer TestDlg_static OK 106=3 102=0");
  EXPECT_EQ(StaticAnalysisDialog(), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(LastLine(), "STATIC,3,0,1,0,0,3,0,1e-09,");
  EXPECT_EQ(ControlWord(193), 3);
  EXPECT_EQ(ControlWord(192), 3);
}

TEST_F(AnalysisDialogTest, FrequencyWithoutConstraintsInMetricUnitsAsksForTheShift) {
  MeshedTruss();
  UnitSystem = 1;
  ui::AddScriptLine("answer TestDlg_freq OK");
  ui::AddScriptLine("answer NOTE: Yes");
  EXPECT_EQ(FrequencyAnalysisDialog(), 1);
  EXPECT_TRUE(BoxShown("NOTE:", "Constraint is not defined.\nDo you want to turn on the flag"));
  EXPECT_EQ(LastLine(), "FREQUENCY,1,0,0,0,5,15,0.0001,1,-1000,1,0,");
  EXPECT_EQ(ControlWord(215), 1);
  EXPECT_FLOAT_EQ(ControlWordFloat(216), -1000.0f);
  EXPECT_EQ(AnalysisType, AnalysisFrequency);

  // The dialog now opens with the shift on; turned off and answered No: the constraint hint,
  // and nothing runs.
  ui::ClearRecord();
  ui::AddScriptLine("answer TestDlg_freq OK 105=0 106=0");
  ui::AddScriptLine("answer NOTE: No");
  EXPECT_EQ(FrequencyAnalysisDialog(), 0);
  EXPECT_TRUE(BoxShown("Hints of Modeling", "Next Define Constraint,"));
  EXPECT_EQ(Lines().size(), 1u);

  // More than 200 modes is refused after both checks.
  ui::ClearRecord();
  ui::AddScriptLine("answer TestDlg_freq OK 102=201 105=0 106=0");
  ui::AddScriptLine("answer NOTE: Yes");
  EXPECT_EQ(FrequencyAnalysisDialog(), 0);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("box: \"NOTE:\"", 0), 0u);
  EXPECT_EQ(boxes[1], BoxLine("Frequency Analysis",
                              "Number of eigenvalues is over the limitation <200>") + " | OK");
  EXPECT_EQ(Lines().size(), 1u);
}

// Each dialog's line from its answers: the order of the fields in the command.
TEST_F(AnalysisDialogTest, DialogsComposeTheirCommandLines) {
  CompleteModel();
  const struct {
    int (*Handler)();
    const char* Answer;
    const char* Line;
  } cases[] = {
      {StaticAnalysisDialog, "answer TestDlg_static OK 102=0 103=1 104=1 105=0 107=1 108=0.5",
       "STATIC,0,0,0,1,1,0,1,0.5,"},
      {NonlinearAnalysisDialog,
       "answer TestDlg_nstatic OK 107=1 108=1 109=10 110=2 111=30 112=1e-6 113=-2 114=0.8",
       "NSTATIC,1,1,10,2,30,1e-06,0,0.8,"},
      {BucklingAnalysisDialog, "answer TestDlg_buck OK 102=20 103=0.001 104=0 105=1 106=1 107=0 108=2",
       "BUCKLING,2,0,0,1,1,2,20,0.001,0,"},
      {DynamicAnalysisDialog,
       "answer TestDlg_dyna OK 102=0.5 103=2.5 104=100 105=0.1 106=0.02 107=1 108=0 109=0",
       "DYNAMIC,0,0,0,1,0.5,2.5,100,0.1,0.02,"},
      {SpectrumAnalysisDialog,
       "answer TestDlg_spec OK 102=12 103=0.05 104=1 105=0.5 106=0.25 107=0 108=1 109=0 110=1 "
       "1009=Velocity 112=3",
       "SPEC,0,1,0,1,1,12,0.05,1,0.5,0.25,3,"},
      // Typed text that is none of the three motions is an acceleration; the other fields
      // open with the spectrum's own words now (the stress box with word 188).
      {SpectrumAnalysisDialog, "answer TestDlg_spec OK 1009=Sideways",
       "SPEC,1,1,0,1,0,12,0.05,1,0.5,0.25,0,"},
      {ThermalAnalysisDialog,
       "answer TestDlg_ther OK 102=20 103=0.5 104=1 105=0 106=1 107=25 108=0.001 109=1",
       "THERMAL,0,0,0,5,1,20,0.5,1,1,25,0.001,"},
      // No time increment: a steady run of one step.
      {ThermalAnalysisDialog, "answer TestDlg_ther OK 102=20 103=0",
       "THERMAL,0,0,0,5,0,1,0,1,1,25,0.001,"},
      {SeepageAnalysisDialog, "answer Seepage Analysis Yes", "SEEPAGE,1,"},
      {ElectricAnalysisDialog, "answer Electrical Analysis No", "ELECTRIC,0,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    ui::ClearRecord();
    ASSERT_EQ(ui::AddScriptLine(c.Answer), 1);
    EXPECT_EQ(c.Handler(), 1);
    EXPECT_EQ(LastLine(), c.Line);
    EXPECT_TRUE(Boxes().empty() || Boxes()[0].find("Analysis\"") != std::string::npos);
  }
  EXPECT_EQ(ControlWord(229), 0);
}

// Fixed defaults for a new analysis; the record's own words once the analysis was set up.
TEST_F(AnalysisDialogTest, DefaultsComeFromTheRecordOfTheSameAnalysis) {
  CompleteModel();
  const struct {
    int (*Handler)();
    const char* Template;
    const char* Typed;   // sets the analysis up
    std::vector<std::string> Fixed, Own;
  } cases[] = {
      {StaticAnalysisDialog, "TestDlg_static", "STATIC 2 0 0 1 1 2 1 0.5",
       {"102=1", "103=0", "104=0", "105=1", "106=0", "107=0", "108=0"},
       {"102=0", "103=1", "104=1", "105=0", "106=2", "107=1", "108=0.5"}},
      {NonlinearAnalysisDialog, "TestDlg_nstatic", "NSTATIC 1 0 8 1 20 0.001 0 2",
       {"107=0", "109=4", "111=15", "112=1.e-7", "113=0.0", "114=1.0"},
       {"107=1", "109=8", "111=20", "112=0.001", "113=0.0", "114=1.0"}},
      {FrequencyAnalysisDialog, "TestDlg_freq", "FREQUENCY 0 1 1 0 7 30 0.001 1 -5 0 0",
       {"102=5", "103=15", "104=0.0001", "105=0", "106=0.0", "107=1", "110=1"},
       {"102=7", "103=30", "104=0.001", "105=1", "106=-5", "107=0", "110=0"}},
      {BucklingAnalysisDialog, "TestDlg_buck", "BUCKLING 0 0 0 0 1 4 25 0.01 0",
       {"102=15", "103=0.0001", "104=1", "105=0", "108=0"},
       {"102=25", "103=0.01", "104=0", "105=1", "108=4"}},
      {DynamicAnalysisDialog, "TestDlg_dyna", "DYNAMIC 0 0 0 0 0.5 3 60 0.2 0.01",
       {"102=0.0", "103=0.0", "104=1", "105=0.0", "109=1"},
       {"102=0.5", "103=3", "104=60", "105=0.2", "109=0"}},
      {SpectrumAnalysisDialog, "TestDlg_spec", "SPEC 0 0 0 0 2 6 0.02 0.5 0.5 1 0",
       {"102=10", "104=1.0", "106=0.0", "1009=Acceleration", "112=0"},
       {"102=6", "104=0.5", "106=1", "1009=Displacement", "112=0"}},
      {ThermalAnalysisDialog, "TestDlg_ther", "THERMAL 0 0 0 5 0 12 0.25 1 0 40 0.01",
       {"102=1", "103=0.0", "104=0", "107=15", "108=0.0001", "109=0"},
       {"102=12", "103=0.25", "104=1", "107=40", "108=0.01", "109=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Template);
    RunCommand("SEEPAGE 0");   // some other analysis
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        ASSERT_EQ(RunCommand(c.Typed), 1);
      }
      ui::ClearRecord();
      ui::AddScriptLine((std::string("answer ") + c.Template + " Cancel").c_str());
      EXPECT_EQ(c.Handler(), 0);
      std::string line = DialogLine(c.Template);
      ASSERT_FALSE(line.empty());
      for (const std::string& field : pass == 0 ? c.Fixed : c.Own) {
        EXPECT_TRUE(FieldShown(line, field)) << field << " in " << line;
      }
    }
  }
}

// A line its executor refuses starts nothing and leaves the analysis as it was.
TEST_F(AnalysisDialogTest, RefusedCommandLineStartsNothing) {
  CompleteModel();
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  const std::size_t lines = Lines().size();
  ui::AddScriptLine("answer TestDlg_dyna OK 104=0");   // no time steps: out of range
  EXPECT_EQ(DynamicAnalysisDialog(), 0);
  EXPECT_EQ(Newest(), "Error: Input value is out of range!");
  EXPECT_EQ(AnalysisType, AnalysisStatic);
  EXPECT_EQ(Lines().size(), lines);
  EXPECT_EQ(EngineStarts, 0);
  // Cancel and the seepage question's Cancel stop as well.
  ui::AddScriptLine("answer TestDlg_buck Cancel");
  EXPECT_EQ(BucklingAnalysisDialog(), 0);
  ui::AddScriptLine("answer Seepage Analysis Cancel");
  EXPECT_EQ(SeepageAnalysisDialog(), 0);
  EXPECT_EQ(Lines().size(), lines);
}

TEST_F(AnalysisDialogTest, BucklingWithoutThermalStepNeedsTheStaticLoads) {
  MeshedTruss();
  Supported();
  ui::AddScriptLine("answer TestDlg_buck OK");
  EXPECT_EQ(BucklingAnalysisDialog(), 0);
  EXPECT_TRUE(BoxShown("Hints of Modeling", "Next Define Load,"));
  ui::AddScriptLine("answer TestDlg_buck OK 108=1");
  EXPECT_EQ(BucklingAnalysisDialog(), 1);
  EXPECT_EQ(LastLine(), "BUCKLING,1,0,1,0,0,1,15,0.0001,1,");
}

TEST_F(AnalysisDialogTest, DynaStressNeedsNodesAndAStepOfTheDynamicRun) {
  EXPECT_EQ(DynaStressDialog(), 0);
  EXPECT_EQ(Newest(), "The modelling is not complete!");
  EXPECT_FALSE(DialogOpened("TestDlg_stress"));

  AddNodes(3);   // no model check: nodes are enough
  ui::AddScriptLine("answer TestDlg_stress OK 102=1");
  EXPECT_EQ(DynaStressDialog(), 0);
  EXPECT_TRUE(BoxShown("DynaStress", "Time step 1 is out of the range <0> for DynaStress"));
  ui::AddScriptLine("answer TestDlg_stress OK");
  EXPECT_EQ(DynaStressDialog(), 1);
  EXPECT_EQ(LastLine(), "STRESS,0,");

  ASSERT_EQ(RunCommand("DYNAMIC 0 0 0 0 0 1 20 0 0"), 1);
  ui::AddScriptLine("answer TestDlg_stress OK 102=20");
  EXPECT_EQ(DynaStressDialog(), 1);
  EXPECT_EQ(ControlWord(223), 20);
}

class RestartTest : public AnalysisDialogTest {
 protected:
  void SetUp() override {
    AnalysisDialogTest::SetUp();
    CompleteModel();
    std::snprintf(ProjectName, sizeof ProjectName, "%s/beam", folder.c_str());
  }
  void Database(int number, const std::string& content) {
    std::ofstream(folder + "/beam.T" + std::to_string(number)) << content;
  }
  static void Point(float start, float end, int steps) {
    RestartPointRecord& r = RestartPointTable[RestartPointCount];
    r = {start, end, steps, RestartPointCount};
    ++RestartPointCount;
  }
  static void ExpectPoint(int i, float start, float end, int steps) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RestartPointTable[i].StartLevel, start);
    EXPECT_EQ(RestartPointTable[i].EndLevel, end);
    EXPECT_EQ(RestartPointTable[i].LoadSteps, steps);
    EXPECT_EQ(RestartPointTable[i].OwnIndex, i);
  }
};

TEST_F(RestartTest, ChoosingARestartPointDropsTheLaterOnes) {
  Point(0.0f, 0.25f, 4);
  Point(0.25f, 0.5f, 4);
  Point(0.5f, 1.0f, 4);
  for (int i = 1; i <= 3; ++i) Database(i, "state " + std::to_string(i));
  // The combo box offers every ending level.
  ui::AddScriptLine("answer TestDlg_nstatic OK 113=0.25 114=0.75 109=6");
  EXPECT_EQ(NonlinearAnalysisDialog(), 1);
  EXPECT_EQ(ReadFile(folder + "/TMP.NRD"), "state 1");
  EXPECT_EQ(RestartPointCount, 2);
  ExpectPoint(0, 0.0f, 0.25f, 4);
  ExpectPoint(1, 0.25f, 0.75f, 6);
  EXPECT_EQ(LastLine(), "NSTATIC,0,0,6,0,15,1e-07,0.25,0.75,");

  // Starting from 0.0 begins a new chain (the steps open with the last run's 6).
  ui::AddScriptLine("answer TestDlg_nstatic OK 114=0.5");
  EXPECT_EQ(NonlinearAnalysisDialog(), 1);
  EXPECT_EQ(RestartPointCount, 1);
  ExpectPoint(0, 0.0f, 0.5f, 6);
}

TEST_F(RestartTest, SecondOfThreePointsBecomesTheThirdRun) {
  Point(0.0f, 0.25f, 4);
  Point(0.25f, 0.5f, 4);
  Point(0.5f, 1.0f, 4);
  Database(2, "second");
  EXPECT_EQ(NonlinearRestart(0.5, 2.0), 2);
  EXPECT_EQ(ReadFile(folder + "/TMP.NRD"), "second");
  ui::AddScriptLine("answer TestDlg_nstatic OK 113=0.5 114=2");
  EXPECT_EQ(NonlinearAnalysisDialog(), 1);
  EXPECT_EQ(RestartPointCount, 3);
  ExpectPoint(2, 0.5f, 2.0f, 4);
  // The run leaves its state as the third restart database.
  std::string aninp = ReadFile(folder + "/ANINP");
  EXPECT_NE(aninp.find("\n3\n"), std::string::npos) << aninp;
  EXPECT_EQ(EngineStarts, 1);
}

TEST_F(RestartTest, MissingOrUnknownRestartPointStartsNothing) {
  Point(0.0f, 0.5f, 4);
  ui::AddScriptLine("answer TestDlg_nstatic OK 113=0.5");   // no "beam.T1" on disk
  EXPECT_EQ(NonlinearAnalysisDialog(), 0);
  const char* text = "The restarting database does not exist. Please run nonlinear from 0.0";
  EXPECT_TRUE(BoxShown("Nonlinear", text));
  ui::AddScriptLine("answer TestDlg_nstatic OK 113=0.3");
  EXPECT_EQ(NonlinearAnalysisDialog(), 0);
  EXPECT_TRUE(BoxShown("Nonlinear Restart Info", text));
  EXPECT_EQ(RestartPointCount, 1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(os::FileExists(folder + "/TMP.NRD"));
}

// The table holds 99 points: continuing from the last of a full table is refused, not
// written past the table's end.
TEST_F(RestartTest, FullRestartTableIsNotOverrun) {
  for (int i = 0; i < RestartPointCapacity; ++i) Point(0.01f * i, 0.01f * (i + 1), 1);
  Database(RestartPointCapacity, "last");
  const float last = RestartPointTable[RestartPointCapacity - 1].EndLevel;
  char answer[96];
  std::snprintf(answer, sizeof answer, "answer TestDlg_nstatic OK 113=%.9g 114=2", static_cast<double>(last));
  ui::AddScriptLine(answer);
  EXPECT_EQ(NonlinearAnalysisDialog(), 0);
  EXPECT_TRUE(BoxShown("Nonlinear Restart Info", "The restart table is full (99 points)."));
  EXPECT_EQ(RestartPointCount, RestartPointCapacity);
  EXPECT_TRUE(Lines().empty());
  // The point before it still continues.
  Database(RestartPointCapacity - 1, "before");
  std::snprintf(answer, sizeof answer, "answer TestDlg_nstatic OK 113=%.9g 114=2",
                static_cast<double>(RestartPointTable[RestartPointCapacity - 2].EndLevel));
  ui::AddScriptLine(answer);
  EXPECT_EQ(NonlinearAnalysisDialog(), 1);
  EXPECT_EQ(RestartPointCount, RestartPointCapacity);
}

}  // namespace
}  // namespace analysistest
