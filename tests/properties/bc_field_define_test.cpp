// The seepage and electric boundary conditions: typed lines and their value prompts, and the
// SEEPAGE and ELECTRIC handlers picking entities as a user does; the INITIAL and THERMAL
// handlers, and the entity items the thermal and temperature handlers read alike.
#include <string>
#include <vector>

#include "material_fixture.h"
#include "properties/BcPlot.h"
#include "properties/properties.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

namespace materialtest {
namespace {

// Drives boundary condition commands as a user would, through typed lines and panel clicks, and
// compares the journalled lines, the printed messages and the records left in the tables. Screen
// clicks and dialog answers are queued as script lines first, and the command or panel item run
// afterwards consumes them, so the queueing has to come before it. The journal is read from
// journalStart on, and a test moves that mark forward to leave earlier lines out. The later
// fixtures derive from this one and add the state their handlers need. Entity numbers are
// zero-based in lines and tables but one-based in messages, so HEAD,6,4 concerns node 5.
class BcFieldTest : public MaterialTest {
 protected:
  void SetUp() override {
    MaterialTest::SetUp();
    StartPanels();
    ResetBcDefineState();
    ResetBcCommandDefaults();
    // With the repeat mode off, an edge or surface item of the thermal and temperature handlers
    // takes one pick; tests of repeated loops switch it on themselves.
    RepeatFlag = 0;
    // The tests index this table directly, so a missing table has to stop the fixture here.
    ASSERT_TRUE(BcLoadTable);
    BcLoadCount = 0;
    ASSERT_EQ(testsupport::MeshedSquare(), 1);
    // Taken last, so that whatever the set-up itself journals stays out of the lines a test
    // compares.
    journalStart = JournalText().size();
  }
  // Queues a click at a model position. The point lies in the plane z = 0 and is converted with
  // the view as it stands at this moment, so a change of view between queueing and picking would
  // shift the click. A failed ASSERT in these helpers leaves only the helper, not the calling
  // test.
  static void Click(float x, float y) {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    const std::string l = "click " + std::to_string(px[0]) + " " + std::to_string(px[1]);
    ASSERT_EQ(ui::AddScriptLine(l.c_str()), 1);
  }
  static void Script(const char* line) { ASSERT_EQ(ui::AddScriptLine(line), 1) << line; }
  // Marks several items of a choice that stays open between clicks; the closing click on Done is
  // what ends it, so the labels must not include Done.
  static void Mark(const char* title, std::initializer_list<const char*> labels) {
    for (const char* l : labels) ASSERT_EQ(ClickPanelItem(title, l), 1) << l;
    ASSERT_EQ(ClickPanelItem(title, "Done"), 1);
  }
  // A transient choice (DEFINE, DEFINE2) ends at its first click.
  static void MarkOne(const char* title, const char* label) {
    ASSERT_EQ(ClickPanelItem(title, label), 1) << label;
  }
  // Returns the journal lines since journalStart that begin with the prefix, in journal order. The
  // match is on leading characters only, so a prefix without its comma would also take in a longer
  // keyword that starts the same way.
  std::vector<std::string> Lines(const char* prefix) {
    std::vector<std::string> out;
    const std::string j = Journal();
    std::size_t p = 0;
    while (p < j.size()) {
      std::size_t e = j.find('\n', p);
      // A last line without a line break runs to the end of the text. For "A\nB" the second round
      // finds no break, sets e to 3 and then p to 4, which ends the loop.
      if (e == std::string::npos) e = j.size();
      const std::string l = j.substr(p, e - p);
      // Searching backwards from position 0 can match only at position 0, which makes this a
      // starts-with test.
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
      p = e + 1;
    }
    return out;
  }
  // Counts the dialogs recorded since the last ClearRecord whose line contains the caption, so a
  // test clears the record first when it wants the dialogs of one command alone.
  static int Dialogs(const char* caption) {
    int n = 0;
    for (const std::string& l : ui::RecordLines())
      if (l.rfind("dialog: ", 0) == 0 && l.find(caption) != std::string::npos) ++n;
    return n;
  }
  // Counts records of one kind. Only entries below BcLoadCount are looked at, so remains of
  // earlier records further up the table do not matter; each comparison adds 0 or 1.
  static int Kind(uint8_t kind) {
    int n = 0;
    for (int32_t i = 0; i < BcLoadCount; ++i) n += BcLoadTable[i].Kind == kind;
    return n;
  }
};

TEST_F(BcFieldTest, EveryKeywordMakesItsKindAndRemembersItsValue) {
  // The EFLOWG line at the end of this test names volume index 0, which needs a volume to exist.
  VolumeCount = 1;
  const struct {
    const char* Keyword;
    const char* Prompt;
    uint8_t Kind;
  } cases[] = {
      {"HEAD", "Input Head Value", 15},       {"NFLOW", "Input Nodal Flow Value", 16},
      {"RECHAR", "Input Recharge Value", 17}, {"EFLOWG", "Input Flow Generation Value", 18},
      {"VOLT", "Input Voltage Value", 19},    {"NCURR", "Input Nodal Current Value", 20},
      {"CURRF", "Input Current Densiity Value", 21}, {"ECURRG", "Input Current Value", 22},
  };
  // Every keyword starts from an empty table and a cleared dialog record, so the count of 1 and
  // then 2 belongs to that keyword alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keyword);
    BcLoadCount = 0;
    ui::ClearRecord();
    // Queued before the command, because the dialog opens and closes inside RunCommand.
    Script("answer TESTDLG OK 1008=2.5");
    // The line ends after the entity index with the value left empty, and this is what makes the
    // executor ask for it.
    const std::string line = std::string(c.Keyword) + ",6,3,";
    ASSERT_EQ(RunCommand(line.c_str()), 1);
    EXPECT_EQ(Dialogs(c.Prompt), 1);
    ASSERT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].Kind, c.Kind);
    EXPECT_EQ(BcLoadTable[0].EntityType, 6);
    EXPECT_EQ(BcLoadTable[0].EntityIndex, 3);
    EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 2.5f);
    // The next prompt of the same keyword offers the accepted value; OK with it keeps it.
    ui::ClearRecord();
    Script("answer TESTDLG OK");
    // Index 4 instead of 3, because the same entity would overwrite the first record and the count
    // would stay at 1.
    const std::string again = std::string(c.Keyword) + ",6,4,";
    ASSERT_EQ(RunCommand(again.c_str()), 1);
    EXPECT_GE(ui::FindRecord("2.500000"), 0);
    ASSERT_EQ(BcLoadCount, 2);
    EXPECT_FLOAT_EQ(BcLoadTable[1].Value, 2.5f);
  }
  // EFLOWG on a volume journals one line with entity type 8.
  journalStart = JournalText().size();
  // The value 7 is given, so nothing is asked. It is journalled as typed, with a closing comma,
  // whereas a value that came from the prompt of a picked entity appears with six decimals.
  ASSERT_EQ(RunCommand("EFLOWG,8,0,7"), 1);
  EXPECT_EQ(Lines("EFLOWG"), std::vector<std::string>{"EFLOWG,8,0,7,"});
}

TEST_F(BcFieldTest, HeadTwiceOverwritesAndAFullLineAsksNothing) {
  Script("answer TESTDLG OK 1008=4");
  ASSERT_EQ(RunCommand("HEAD,6,12,"), 0) << "node 13 does not exist in the square";
  EXPECT_EQ(BcLoadCount, 0);
  ui::ClearRecord();
  Script("answer TESTDLG OK 1008=4");
  // Index 8 is node 9 of the square, the entity the next line addresses again.
  ASSERT_EQ(RunCommand("HEAD,6,8,"), 1);
  EXPECT_EQ(Dialogs("Input Head Value"), 1);
  ui::ClearRecord();
  // Same keyword and same node with the value in the line: no dialog opens, and the record already
  // there changes from 4 to 9 instead of a second one being added.
  ASSERT_EQ(RunCommand("HEAD,6,8,9"), 1);
  EXPECT_EQ(ui::FindRecord("dialog"), -1);
  EXPECT_EQ(Kind(15), 1);
  EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 9.0f);
}

TEST_F(BcFieldTest, RefusedOperandsStoreNothing) {
  // The lines vary what is refused: entity type 11, index -1, a value of 1e17, and a volume in a
  // test that has not set VolumeCount.
  const char* lines[] = {"NFLOW,11,0,1", "VOLT,6,-1,1", "CURRF,6,3,1e17", "ECURRG,8,0,1"};
  for (const char* l : lines) {
    SCOPED_TRACE(l);
    // A fresh message list for each line keeps the messages of one refusal from running into the
    // next.
    ResetMessageList();
    EXPECT_EQ(RunCommand(l), 0);
    EXPECT_EQ(BcLoadCount, 0);
  }
  ResetMessageList();
  // Run once more because the loop cleared the messages of its first run; the return value was
  // already checked there.
  RunCommand("NFLOW,11,0,1");
  EXPECT_TRUE(Printed("Error: Input value is out of range!"));
  // A cancelled value prompt stores nothing and journals nothing.
  journalStart = JournalText().size();
  Script("answer TESTDLG Cancel");
  EXPECT_EQ(RunCommand("NCURR,6,1,"), 0);
  EXPECT_EQ(BcLoadCount, 0);
  EXPECT_TRUE(Lines("NCURR").empty());
}

// Three picks give two journal lines and one record: node 5 gets 1.5, node 3 is cancelled, and
// node 5 is then overwritten with 3. The journal keeps both accepted lines while the table holds
// only the last value.
TEST_F(BcFieldTest, HeadAtPickedNodesAsksEachValueAndCancelKeepsTheLoopGoing) {
  MarkOne("DEFINE", "Node");
  Script("answer TESTDLG OK 1008=1.5");
  Click(5, 5);                          // node 5
  Script("answer TESTDLG Cancel");      // nothing stored, the loop goes on
  Click(9, 1);                          // node 3
  Script("answer TESTDLG OK 1008=3");
  Click(5, 5);                          // node 5 again: overwritten
  // This click starts the handler, which works through the queued picks. No finishing click is
  // queued: the loop ends when the script has no further click to give.
  ASSERT_EQ(ClickPanelItem("SEEPAGE", "Head"), 1);
  EXPECT_EQ(Lines("HEAD"), (std::vector<std::string>{"HEAD,6,4,1.500000,", "HEAD,6,4,3.000000,"}));
  EXPECT_EQ(Kind(15), 1);
  EXPECT_FLOAT_EQ(BcLoadTable[0].Value, 3.0f);
  EXPECT_TRUE(Printed("Done. Success."));
}

// No DEFINE choice is marked beforehand, since these two items accept nodes only and go straight
// to picking. The click at (1, 1) finds node 1, index 0, and the one at (9, 9) finds node 9, index
// 8.
TEST_F(BcFieldTest, NodeOnlyHandlersPickNodesWithoutAMenu) {
  Script("answer TESTDLG OK 1008=0.5");
  Click(1, 1);
  ASSERT_EQ(ClickPanelItem("SEEPAGE", "Nodal flow"), 1);
  Script("answer TESTDLG OK 1008=-2");
  Click(9, 9);
  ASSERT_EQ(ClickPanelItem("ELECTRIC", "Nodal Current"), 1);
  EXPECT_EQ(Lines("NFLOW"), std::vector<std::string>{"NFLOW,6,0,0.500000,"});
  EXPECT_EQ(Lines("NCURR"), std::vector<std::string>{"NCURR,6,8,-2.000000,"});
  EXPECT_EQ(Kind(16), 1);
  EXPECT_EQ(Kind(20), 1);
}

TEST_F(BcFieldTest, CurrentOnPickedEdgesAndNothingMarkedDefinesNothing) {
  MarkOne("DEFINE2", "Edge");
  Script("answer TESTDLG OK 1008=6");
  Click(5, 0);   // the bottom line
  ASSERT_EQ(ClickPanelItem("ELECTRIC", "Current"), 1);
  ASSERT_EQ(Lines("CURRF").size(), 1u);
  // Only the keyword and entity type 2, an edge, are checked here; the entity items test checks
  // the edge indices.
  EXPECT_EQ(Lines("CURRF")[0].rfind("CURRF,2,", 0), 0u);
  EXPECT_EQ(Kind(21), 1);
  // Clicking Done without marking an item leaves the choice empty, so Voltage has no entity type
  // to pick.
  MarkOne("DEFINE", "Done");
  // The current defined above is still in the table, so the check is against this count and not
  // against zero.
  const int32_t before = BcLoadCount;
  ASSERT_EQ(ClickPanelItem("ELECTRIC", "Voltage"), 1);
  EXPECT_EQ(BcLoadCount, before);
}

// Edges and surfaces are picked one after the other until the right button, a volume once;
// each pick runs its line, whose executor asks the value.
TEST_F(BcFieldTest, EntityItemsPickUntilTheRightButton) {
  VolumeCount = 1;   // volume 1 holds surface 1
  VolumeTable[0].SurfaceCount = 1;
  VolumeTable[0].Surfaces[0] = 0;
  // One character more than the longest text, for the terminating zero.
  char curve[MessageTextSize + 1], surface[MessageTextSize + 1];
  // The prompts for picking a curve and a surface are fetched from the message table, so the
  // expected texts follow the wording there.
  ASSERT_EQ(MessageText(1, curve, sizeof curve), 1);
  ASSERT_EQ(MessageText(3, surface, sizeof surface), 1);
  // One row is one handler run. Lines must hold at least one entry, because the keyword to search
  // the journal for is cut from the first.
  const struct {
    const char* Panel;
    const char* Item;
    const char* Menu;
    const char* Mark;
    std::vector<std::pair<float, float>> Clicks;
    std::vector<std::string> Lines;
    std::vector<std::string> Texts;
  } cases[] = {
      {"SEEPAGE", "Head", "DEFINE", "Edge", {{5, 0}, {10, 5}},
       {"HEAD,2,0,2.000000,", "HEAD,2,1,2.000000,"},
       {curve, "Curve 1", "Curve 2", "Done. Success."}},
      {"SEEPAGE", "Recharge", "DEFINE2", "Surface", {{10, 5}, {5, 10}, {5, 0}, {0, 5}},
       {"RECHAR,4,1,2.000000,", "RECHAR,4,0,2.000000,"},
       {surface, "Surface 2", "Surface 1", "Done. Success."}},
      {"SEEPAGE", "Flow generation", "DEFINE", "Volume", {{5, 0}, {0, 5}},
       {"EFLOWG,8,0,2.000000,"}, {"Volume 1"}},
      {"ELECTRIC", "Voltage", "DEFINE", "Surface", {{5, 0}, {0, 5}}, {"VOLT,4,0,2.000000,"},
       {surface, "Surface 1", "Done. Success."}},
      {"ELECTRIC", "Current Generation", "DEFINE", "Edge", {{0, 5}}, {"ECURRG,2,3,2.000000,"},
       {curve, "Curve 4", "Done. Success."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Item) + " / " + c.Mark);
    ResetMessageList();
    journalStart = JournalText().size();
    MarkOne(c.Menu, c.Mark);
    // An edge is picked by one click, a surface or volume by two of its boundary lines. The
    // recharge row has four clicks, so its answers are queued after the second and the fourth, one
    // per surface.
    const std::size_t clicksPerPick = std::string(c.Mark) == "Edge" ? 1 : 2;
    for (std::size_t k = 0; k < c.Clicks.size(); ++k) {
      Click(c.Clicks[k].first, c.Clicks[k].second);
      if ((k + 1) % clicksPerPick == 0) Script("answer TESTDLG OK 1008=2");
    }
    ASSERT_EQ(ClickPanelItem(c.Panel, c.Item), 1);
    // Cuts the keyword with its comma: in "HEAD,2,0,2.000000," the comma is at position 4, so the
    // first five characters, "HEAD,", are taken.
    const std::string keyword = c.Lines[0].substr(0, c.Lines[0].find(',') + 1);
    EXPECT_EQ(Lines(keyword.c_str()), c.Lines);
    std::vector<std::string> said;
    for (int i = MessageListCount() - 1; i >= 0; --i) {
      const std::string l = MessageListLine(i);
      // Keeps the pick prompts and the closing text. Other messages are ignored, so a handler may
      // print more without breaking the comparison.
      if (l == curve || l == surface || l.rfind("Done", 0) == 0) said.push_back(l);
      // The information line of a picked entity, up to its number.
      for (const char* entity : {"Curve ", "Surface ", "Volume "})
        if (l.rfind(entity, 0) == 0) said.push_back(l.substr(0, l.find(',')));
    }
    EXPECT_EQ(said, c.Texts);
    // A handler has to leave no command active, whichever way its loop ended.
    EXPECT_EQ(ActiveBcCommand, 0);
  }
}

}  // namespace
}  // namespace materialtest

namespace materialtest {
namespace {

// Starts each initial condition test with an empty table and the INITIAL panel already open.
class InitialDefineTest : public BcFieldTest {
 protected:
  void SetUp() override {
    BcFieldTest::SetUp();
    ASSERT_TRUE(InitialConditionTable);
    InitialConditionCount = 0;
    // Open the INITIAL panel before any answer is queued: the way there passes other panels.
    ASSERT_EQ(ClickPanelItem("BOUNDARY", "Initial"), 1);
    // Drops what opening the panel recorded, so a search of the record finds only what the test
    // itself caused.
    ui::ClearRecord();
  }
};

TEST_F(InitialDefineTest, WholePartFirstThenOnePerPickedNode) {
  // Both items are marked in one choice: the handler first runs the line for the whole part,
  // entity type 9 with index 0, and then goes on to the node picks.
  Mark("DEFINE INIT", {"Whole part", "Node"});
  // One answer serves all three lines: the dialog is asked once, and its values 1, 2 and 3 are
  // reused for the whole part and both nodes.
  Script("answer TestDlg_v3 OK 102=1 103=2 104=3");
  Click(5, 5);
  Click(1, 1);
  ASSERT_EQ(ClickPanelItem("INITIAL", "Displacement"), 1);
  EXPECT_EQ(Lines("DINITIAL"), (std::vector<std::string>{"DINITIAL,9,0,1,2,3,",
                                                         "DINITIAL,6,4,1,2,3,",
                                                         "DINITIAL,6,0,1,2,3,"}));
  ASSERT_EQ(InitialConditionCount, 3);
  EXPECT_EQ(InitialConditionTable[0].EntityType, 9);
  // Record 1 is node 5, the first pick after the whole part, and element 2 is the third component.
  EXPECT_FLOAT_EQ(InitialConditionTable[1].Displacement[2], 3.0f);
  EXPECT_TRUE(Printed("The initial displacement is defined on whole part. Done. Success."));
  EXPECT_TRUE(Printed("The initial displacement is defined at the node 5."));
  EXPECT_TRUE(Printed("Done. Success."));
}

TEST_F(InitialDefineTest, TemperatureIsRememberedAndCancelDefinesNothing) {
  Mark("DEFINE INIT", {"Whole part"});
  Script("answer TESTDLG OK 1008=37.5");
  ASSERT_EQ(ClickPanelItem("INITIAL", "Temperature"), 1);
  // The initial temperature is journalled in short form, 37.5, unlike the six decimals of the
  // prompted load values.
  EXPECT_EQ(Lines("TINITIAL"), std::vector<std::string>{"TINITIAL,9,0,37.5,"});
  ASSERT_EQ(InitialConditionCount, 1);
  EXPECT_FLOAT_EQ(InitialConditionTable[0].Temperature, 37.5f);
  // The next dialog offers 37.5; the three-value dialogs start at 0 every time.
  ui::ClearRecord();
  Mark("DEFINE INIT", {"Whole part"});
  Script("answer TESTDLG Cancel");
  ASSERT_EQ(ClickPanelItem("INITIAL", "Temperature"), 1);
  EXPECT_GE(ui::FindRecord("37.5"), 0);
  // Still the record of the first run: the cancelled dialog neither added one nor removed one.
  EXPECT_EQ(InitialConditionCount, 1);
  Mark("DEFINE INIT", {"Whole part"});
  // Only the second of the three values is answered; the first and third keep their start value 0,
  // which gives 0,4,0 in the line.
  Script("answer TestDlg_v3 OK 103=4");
  ASSERT_EQ(ClickPanelItem("INITIAL", "Velocity"), 1);
  EXPECT_EQ(Lines("VINITIAL"), std::vector<std::string>{"VINITIAL,9,0,0,4,0,"});
  // This text differs from the displacement's: "on the whole part", and two spaces before Success.
  // The two must not be merged into one string.
  EXPECT_TRUE(Printed("The initial velocity is defined on the whole part. Done.  Success."));
}

TEST_F(InitialDefineTest, DeleteClearsTheTableAndPrintsItsTextEvenWhenEmpty) {
  // The table is empty at this point, yet the command still runs, prints its text and journals a
  // line, which is why two DELINIT lines are expected at the end.
  ASSERT_EQ(ClickPanelItem("INITIAL", "Delete"), 1);
  EXPECT_TRUE(Printed("All initial conditions are deleted. Done. Success."));
  ASSERT_EQ(RunCommand("AINITIAL,6,2,1,1,1"), 1);
  ASSERT_EQ(InitialConditionCount, 1);
  // Without this the text of the first deletion would still be in the list and satisfy the last
  // check on its own.
  ResetMessageList();
  ASSERT_EQ(ClickPanelItem("INITIAL", "Delete"), 1);
  EXPECT_EQ(InitialConditionCount, 0);
  // Deleting also resets the record itself, not just the count, so the entry that held the
  // acceleration now has kind -1.
  EXPECT_EQ(InitialConditionTable[0].Kind, -1);
  EXPECT_TRUE(Printed("All initial conditions are deleted. Done. Success."));
  EXPECT_EQ(Lines("DELINIT").size(), 2u);
}

}  // namespace
}  // namespace materialtest

namespace materialtest {
namespace {

// Adds a reset of the values the thermal handlers remember between dialogs, so that no test sees
// the entries of another.
class ThermalDefineTest : public BcFieldTest {
 protected:
  void SetUp() override {
    BcFieldTest::SetUp();
    ResetThermalDefineState();
  }
  // Two edges of a surface pick it: surface 1 by its bottom and left lines, 2 by the others.
  static void ClickSurface(int s) {
    // The argument is the zero-based surface index: 0 clicks surface 1, any other value surface 2.
    // Two clicks are queued per call.
    if (s == 0) {
      Click(5, 0);
      Click(0, 5);
    } else {
      Click(10, 5);
      Click(5, 10);
    }
  }
};

// Surface 1 keeps the ordinary element group and surface 2 gets one marked as a two-sided shell.
// The same command therefore runs without the side dialog on the first and with it on the second.
TEST_F(ThermalDefineTest, ConvectionAsksTheSideOnlyOnATwoSidedShellMesh) {
  ElementGroupCount = 2;
  // The second group starts as a copy, so the two groups differ only in the marker set on the next
  // line.
  ElementGroupTable[1] = ElementGroupTable[0];
  ElementGroupTable[1].CommandMarker = 4;
  // MeshSetting is the zero-based index of the element group a surface is meshed with; it ties
  // surface 1 to group 0 and surface 2 to the marked group 1.
  SurfaceTable[0].MeshSetting = 0;
  SurfaceTable[1].MeshSetting = 1;
  MarkOne("DEFINE2", "Surface");
  Script("answer TestDlg_Convection OK 102=20 103=5 104=0 105=0");
  ClickSurface(0);
  ASSERT_EQ(ClickPanelItem("THERMAL", "Convection"), 1);
  EXPECT_EQ(ui::FindRecord("TESTDLG_TOP_BOTTOM"), -1);
  MarkOne("DEFINE2", "Surface");
  Script("answer TestDlg_Convection OK");   // the values of the last time
  ClickSurface(1);
  // Choosing option 103 turns into 4 as the last operand of the line and in ConvectionTopBottom; a
  // surface whose side is not asked gets 0 there.
  Script("answer TESTDLG_TOP_BOTTOM OK 103=1");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Convection"), 1);
  EXPECT_EQ(Lines("CONVEC"), (std::vector<std::string>{"CONVEC,4,0,20,5,0,0,0,",
                                                       "CONVEC,4,1,20,5,0,0,4,"}));
  ASSERT_EQ(BcLoadCount, 2);
  EXPECT_EQ(BcLoadTable[1].ConvectionTopBottom, 4);
  EXPECT_TRUE(Printed("The convection boundary condition is defined on the surface 2."));
}

// A curve number other than 0 must be found among the defined curves. The other curve operands in
// these lines are 0 and raise no error, so 0 stands for no curve.
TEST_F(ThermalDefineTest, TimeCurvesOfConvectionAndRadiationMustBeDefined) {
  ResetMessageList();
  EXPECT_EQ(RunCommand("CONVEC,4,0,20,5,7,0,0"), 0);
  EXPECT_TRUE(Printed("Error: The time curve 7 is not defined."));
  EXPECT_EQ(RunCommand("RADIA,4,0,5.67e-8,0.9,300,0,12,0"), 0);
  EXPECT_TRUE(Printed("Error: The time curve 12 is not defined."));
  EXPECT_EQ(BcLoadCount, 0);
  // The entry needs its number, its mark and a count that covers it. The CONVEC line refused above
  // is then accepted unchanged, and 7 lands in AmbientTimeCurve.
  TimeCurveTable[0].Number = 7;
  TimeCurveTable[0].Mark = TimeCurveMark;
  TimeCurveCount = 1;
  EXPECT_EQ(RunCommand("CONVEC,4,0,20,5,7,0,0"), 1);
  EXPECT_EQ(BcLoadTable[0].AmbientTimeCurve, 7);
}

TEST_F(ThermalDefineTest, RadiationOffersTheConstantOfTheUnitSystem) {
  UnitSystem = 1;
  MarkOne("DEFINE2", "Edge");
  // The offered constant is overwritten with 9 to show that it is used for this line but not
  // remembered: the next dialog offers 1.35433e-12 for unit system 1 again, while the emissivity
  // 0.8 stays.
  Script("answer TestDlg_Radiation OK 102=9 103=0.8 104=300");
  Click(5, 0);
  ASSERT_EQ(ClickPanelItem("THERMAL", "Radiation"), 1);
  EXPECT_EQ(Lines("RADIA"), std::vector<std::string>{"RADIA,2,0,9,0.8,300,0,0,0,"});
  EXPECT_TRUE(Printed("The radiation boundary condition is defined on the edge 1."));
  ui::ClearRecord();
  // Cancel is enough, since only the values the dialog offers when it opens are of interest. It
  // comes before any picking, so no entity is marked or clicked.
  Script("answer TestDlg_Radiation Cancel");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Radiation"), 1);
  EXPECT_GE(ui::FindRecord("102=\"1.35433e-12\""), 0);
  EXPECT_GE(ui::FindRecord("103=\"0.8\""), 0);   // the emissivity is remembered
  EXPECT_DOUBLE_EQ(StefanBoltzmannOfUnitSystem(0), 3.3e-15);
  EXPECT_DOUBLE_EQ(StefanBoltzmannOfUnitSystem(4), 5.67e-14);
}

TEST_F(ThermalDefineTest, HeatFlowAtANodeAndHeatGenerationOnASurface) {
  MarkOne("DEFINE2", "Node");
  Script("answer TESTDLG OK 1008=3");
  Click(5, 5);
  ASSERT_EQ(ClickPanelItem("THERMAL", "Heat flow"), 1);
  ASSERT_EQ(BcLoadCount, 1);
  // Kind 13 is the heat flow record; the click at (5, 5) gives entity type 6 and index 4, node 5.
  EXPECT_EQ(BcLoadTable[0].Kind, 13);
  EXPECT_EQ(BcLoadTable[0].EntityType, 6);
  EXPECT_EQ(BcLoadTable[0].EntityIndex, 4);
  MarkOne("DEFINE", "Surface");
  ClickSurface(1);
  Script("answer TESTDLG OK 1008=8");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Heat generation"), 1);
  EXPECT_EQ(Lines("HEATG"), std::vector<std::string>{"HEATG,4,1,8.000000,"});
  EXPECT_TRUE(Printed("The heat generation boundary condition is defined on the surface 2."));
  // Nothing marked after a surface: no "geometry" prompt.
  ResetMessageList();
  // Heat generation remembers that a surface was marked last, so an empty choice falls back on it.
  // With no clicks queued the command then ends without defining anything.
  MarkOne("DEFINE", "Done");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Heat generation"), 1);
  EXPECT_FALSE(Printed("The geometry type is not defined. Please try again."));
}

TEST_F(ThermalDefineTest, PrescribedTemperatureAndNodalHeatAtPickedNodes) {
  MarkOne("DEFINE", "Node");
  // Marking Node leads to a further dialog here, which has to be answered before the picks begin;
  // the nodal heat below has its own, TestDlg_NODEOPT, and needs no DEFINE choice.
  Script("answer TestDlg_Constraint OK 211=1");
  Click(1, 1);
  Script("answer TESTDLG OK 1008=100");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Temperature"), 1);
  EXPECT_EQ(Lines("PTEMP"), std::vector<std::string>{"PTEMP,6,0,100.000000,"});
  EXPECT_TRUE(Printed("The temperature is defined at the node 1."));
  Script("answer TestDlg_NODEOPT OK 211=1");
  Click(9, 9);
  Script("answer TESTDLG OK 1008=2.5");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Nodal heat"), 1);
  // The nodal heat line is written in short form with one more operand, 0 here, while the
  // prescribed temperature uses six decimals.
  EXPECT_EQ(Lines("NHEAT"), std::vector<std::string>{"NHEAT,6,8,2.5,0,"});
  EXPECT_TRUE(Printed("The nodal heat is defined at the node 9."));
}

TEST_F(ThermalDefineTest, SurfaceRadiationNeedsTheInternationalSystem) {
  // Unit system 1 is turned away before anything is picked, so no clicks are queued; the tests
  // after this one use system 2, which is accepted.
  UnitSystem = 1;
  ASSERT_EQ(ClickPanelItem("THERMAL", "Sf-Sf Radiation"), 1);
  EXPECT_GE(ui::FindRecord("The radiation BC should use Kelvin(International) unit system"), 0);
  EXPECT_EQ(BcLoadCount, 0);
}

TEST_F(ThermalDefineTest, SurfaceRadiationShowsTheListsOfTheRecordAndRewritesThem) {
  UnitSystem = 2;
  // The two typed lines build one record in which surface index 0 receives from surface index 1.
  // The dialog shows the emitting surface one-based, as 2.
  ASSERT_EQ(RunCommand("RADSFS,1,1,0"), 1);
  ASSERT_EQ(RunCommand("RSFTOSF,0,1"), 1);
  ClickSurface(0);                       // the receiving surface
  ClickSurface(0);                       // picked again in the dialog: refused
  // Answers the message raised by the second pick of the receiving surface, which cannot radiate
  // to itself; the dialog stays in use afterwards.
  Script("answer INFO: Radiation Surface OK");
  // Only the emissivity list is changed. The surface list keeps the 2 it was opened with, so the
  // pair becomes surface 2 with 0.5.
  Script("answer TESTDLG_SFTOSFRADIATION OK 103=0.5");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Sf-Sf Radiation"), 1);
  EXPECT_GE(ui::FindRecord("102=\"2\" 4103=\"Emissivity\" 103=\"1.00\""), 0);
  EXPECT_GE(ui::FindRecord("Radiation cannot come from surface 1 itself. Try again!"), 0);
  // The existing record of the receiving surface is rewritten, so the count stays 1, while the
  // journal has a second RSFTOSF line next to the typed one.
  ASSERT_EQ(BcLoadCount, 1);
  EXPECT_EQ(BcLoadTable[0].EmittingCount, 1);
  EXPECT_EQ(BcLoadTable[0].EmittingSurfaces[0], 1);
  EXPECT_FLOAT_EQ(BcLoadTable[0].Emissivities[0], 0.5f);
  EXPECT_EQ(Lines("RSFTOSF").size(), 2u);
}

TEST_F(ThermalDefineTest, SurfaceRadiationListsAreBoundedAndPairedUp) {
  UnitSystem = 2;
  std::string many = "answer TESTDLG_SFTOSFRADIATION OK 102=2";
  std::string factors = " 103=0.1";
  // The strings already hold one entry each, so 20 more make 21, one above the limit. Both lists
  // grow alike, so the refusal comes from the count and not from a mismatch.
  for (int k = 0; k < 20; ++k) {
    many += ",2";
    factors += ",0.1";
  }
  ClickSurface(0);
  Script((many + factors).c_str());
  ASSERT_EQ(ClickPanelItem("THERMAL", "Sf-Sf Radiation"), 1);
  EXPECT_TRUE(Printed("Error: At most 20 radiation surfaces can be given."));
  EXPECT_EQ(BcLoadCount, 0);
  ClickSurface(0);
  // One surface against two emissivities: the shorter list decides, the pair 2 and 0.3 is stored
  // and 0.4 is dropped with a message.
  Script("answer TESTDLG_SFTOSFRADIATION OK 102=2 103=0.3,0.4");
  ASSERT_EQ(ClickPanelItem("THERMAL", "Sf-Sf Radiation"), 1);
  EXPECT_TRUE(Printed("The lists hold 1 surfaces and 2 emissivities: only the first 1 pairs are "
                      "taken."));
  ASSERT_EQ(BcLoadCount, 1);
  EXPECT_EQ(BcLoadTable[0].EmittingCount, 1);
  EXPECT_FLOAT_EQ(BcLoadTable[0].Emissivities[0], 0.3f);
}

// ---- The items that pick whole entities ------------------------------------------------------

// The temperature (LOAD), prescribed temperature, heat flow, convection and radiation handlers
// read their Node, Edge, Surface and Volume items the same way; this drives each one from its
// panel and checks the lines run and what it says, in order.
class EntityItemsTest : public ThermalDefineTest {
 protected:
  // Builds on the thermal set-up and adds what the item rows need: a volume that can be picked and
  // hint texts that can be recognised.
  void SetUp() override {
    ThermalDefineTest::SetUp();
    VolumeCount = 1;   // volume 1 holds surface 1
    VolumeTable[0].SurfaceCount = 1;
    VolumeTable[0].Surfaces[0] = 0;
    // The shipped file has no texts for these hints: numbered stand-ins show which ones ran.
    InitHintTable();
    HintsOff = 0;
    // The range covers all hints the rows expect, 328 to 363. Each text carries its own number, so
    // a missing hint or a changed order shows up in the comparison.
    for (int n = 300; n < 400; ++n)
      std::snprintf(HintTable[0][n], HintTextSize, "hint %d", n);
  }
  // Named by the one-based numbers of the messages; Edge1 is index 0 in the lines.
  enum Pick { Node5, Node3, Edge1, Edge2, Surface1, Surface2, Volume1 };
  static void Do(Pick p) {
    switch (p) {
    case Node5: Click(5, 5); break;
    case Node3: Click(9, 1); break;
    case Edge1: Click(5, 0); break;
    case Edge2: Click(10, 5); break;
    // Volume 1 holds surface 1, so the same two boundary lines pick either one; the item marked in
    // the menu decides which is meant.
    case Surface1: case Volume1: ClickSurface(0); break;
    case Surface2: ClickSurface(1); break;
    }
  }
  // What the handler said since the messages were cleared, oldest first: its hints, prompts
  // and success texts (the information lines of the picked entities left out).
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    // Runs from the oldest message to the newest, which has index 0.
    for (int i = MessageListCount() - 1; i >= 0; --i) {
      const std::string l = MessageListLine(i);
      // The search for "defined" takes in the success texts, which begin with "The", and also the
      // prompt about the missing geometry type.
      if (l.rfind("hint ", 0) == 0 || l.rfind("Pick ", 0) == 0 || l.rfind("Done", 0) == 0 ||
          l.find("defined") != std::string::npos)
        out.push_back(l);
    }
    return out;
  }
  // One handler run with its input and the complete output expected from it; an empty Lines or
  // Texts entry means that nothing of that sort may appear.
  struct Case {
    const char* Panel;
    const char* Item;
    const char* Menu;    // the transient choice and the item marked in it
    const char* Mark;
    int Repeat;
    const char* Dialog;  // the answers of the handler's own dialogs, in order
    std::vector<Pick> Picks;
    int AsksValue;       // the executor asks the value of each line
    std::vector<std::string> Lines;
    std::vector<std::string> Texts;
  };
  // Runs one row from a clean message list and a new journal mark, but keeps what the handlers
  // remember, so the order of the rows counts. All input is queued before the item is clicked.
  void Run(const Case& c) {
    SCOPED_TRACE(std::string(c.Item) + " / " + c.Mark + (c.Repeat ? " repeated" : ""));
    RepeatFlag = c.Repeat;
    ResetMessageList();
    journalStart = JournalText().size();
    MarkOne(c.Menu, c.Mark);
    if (*c.Dialog) {
      // Takes text of several script lines, which a row needs when the handler opens two different
      // dialogs; a row with an empty string queues nothing.
      ASSERT_EQ(ui::AddScriptText(c.Dialog), 1) << c.Dialog;
    }
    for (Pick p : c.Picks) {
      Do(p);
      // One answer per pick, because the executor asks anew for every line; convection and
      // radiation ask once in their own dialog instead.
      if (c.AsksValue) Script("answer TESTDLG OK 1008=3");
    }
    ASSERT_EQ(ClickPanelItem(c.Panel, c.Item), 1);
    std::vector<std::string> lines;
    // Collects the lines keyword by keyword, so the journal order holds only within one keyword,
    // which is enough as a row runs a single command. The match is at the line start, so "TEMP,"
    // does not take in PTEMP lines.
    for (const char* k : {"TEMP,", "PTEMP,", "HFLUX,", "CONVEC,", "RADIA,"})
      for (const std::string& l : Lines(k)) lines.push_back(l);
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(Said(), c.Texts);
    EXPECT_EQ(ActiveBcCommand, 0);
  }
};

// The prompt of the next pick of a repeated loop.
std::string Next(const char* word) {
  // Compared letter for letter with the printed prompt, so the spelling here must stay the same as
  // the program's.
  return std::string("Pick next ") + word +
         ", or click the rigth button or click the left button on the empty place to finish";
}
const char* const NoGeometry = "The geometry type is not defined. Please try again.";
const char* const Success = "Done. Success.";

// The rows of one handler run in order: the prescribed temperature and the convection remember
// the last entity type, so "Done" alone asks for the geometry only before their first item.
TEST_F(EntityItemsTest, EachItemPicksItsEntitiesAndSaysSoInOrder) {
  // No time curves are answered, which is why the convection lines end in 0,0,0.
  const char* const convection = "answer TestDlg_Convection OK 102=20 103=5";
  // The constant, field 102, is left as offered, so 5.67e-08 appears in the lines.
  const char* const radiation = "answer TestDlg_Radiation OK 103=0.8 104=300";
  // By contrast, LOAD temperature, heat flow and radiation do not remember the entity type: their
  // Done rows come after successful picks and still expect the geometry prompt. A repeating loop
  // prints the next-pick prompt after each entity and closes with the success text, while a single
  // edge or surface pick ends with its own text.
  const Case cases[] = {
      // A node item always repeats.
      {"LOAD", "Temperature", "DEFINE", "Node", 0, "", {Node5, Node3}, 1,
       {"TEMP,6,4,3.000000,", "TEMP,6,2,3.000000,"},
       {"hint 330", "hint 329", "hint 328", "Pick a node to define the temperature at it.",
        "The temperature is defined at the node 5.", Next("node"),
        "The temperature is defined at the node 3.", Next("node"), Success}},
      {"LOAD", "Temperature", "DEFINE", "Edge", 0, "", {Edge1}, 1, {"TEMP,2,0,3.000000,"},
       {"hint 330", "hint 329", "hint 328", "Pick an edge to define the temperature on it.",
        "The temperature is defined on the edge 1."}},
      {"LOAD", "Temperature", "DEFINE", "Surface", 1, "", {Surface2}, 1, {"TEMP,4,1,3.000000,"},
       {"hint 330", "hint 329", "hint 328", "Pick a surface to define the temperature on it.",
        "The temperature is defined on the surface 2.", Next("surface"), Success}},
      // A volume is picked once, repeat or not.
      {"LOAD", "Temperature", "DEFINE", "Volume", 1, "", {Volume1}, 1, {"TEMP,8,0,3.000000,"},
       {"hint 330", "hint 329", "hint 328", "Pick a volume to define the temperature on it.",
        "The temperature is defined on the volume 1."}},
      {"LOAD", "Temperature", "DEFINE", "Done", 0, "", {}, 0, {},
       {"hint 330", "hint 329", "hint 328", NoGeometry}},

      {"THERMAL", "Heat flow", "DEFINE2", "Node", 0, "", {Node5}, 1, {"HFLUX,6,4,3.000000,"},
       {"hint 354", "hint 353", "hint 352",
        "Pick a node to define the heat flow boundary condition at it.",
        "The heat flow boundary condition is defined at the node 5.", Next("node"), Success}},
      {"THERMAL", "Heat flow", "DEFINE2", "Edge", 1, "", {Edge1, Edge2}, 1,
       {"HFLUX,2,0,3.000000,", "HFLUX,2,1,3.000000,"},
       {"hint 354", "hint 353", "hint 352",
        "Pick an edge to define the heat flow boundary condition on it.",
        "The heat flow boundary condition is defined on the edge 1.", Next("edge"),
        "The heat flow boundary condition is defined on the edge 2.", Next("edge"), Success}},
      {"THERMAL", "Heat flow", "DEFINE2", "Surface", 0, "", {Surface2}, 1,
       {"HFLUX,4,1,3.000000,"},
       {"hint 354", "hint 353", "hint 352",
        "Pick a surface to define the heat flow boundary condition on it.",
        "The heat flow boundary condition is defined on the surface 2."}},
      {"THERMAL", "Heat flow", "DEFINE2", "Done", 0, "", {}, 0, {},
       {"hint 354", "hint 353", "hint 352", NoGeometry}},

      {"THERMAL", "Temperature", "DEFINE", "Done", 0, "", {}, 0, {},
       {"hint 348", "hint 347", "hint 346", NoGeometry}},
      {"THERMAL", "Temperature", "DEFINE", "Edge", 0, "", {Edge1}, 1, {"PTEMP,2,0,3.000000,"},
       {"hint 348", "hint 347", "hint 346", "Pick an edge to define the temperature on it.",
        "The temperature is defined on the edge 1."}},
      {"THERMAL", "Temperature", "DEFINE", "Surface", 1, "", {Surface2, Surface1}, 1,
       {"PTEMP,4,1,3.000000,", "PTEMP,4,0,3.000000,"},
       {"hint 348", "hint 347", "hint 346", "Pick a surface to define the temperature on it.",
        "The temperature is defined on the surface 2.", Next("surface"),
        "The temperature is defined on the surface 1.", Next("surface"), Success}},
      {"THERMAL", "Temperature", "DEFINE", "Volume", 1, "", {Volume1}, 1,
       {"PTEMP,8,0,3.000000,"},
       {"hint 348", "hint 347", "hint 346", "Pick a volume to define the temperature on it.",
        "The temperature is defined on the volume 1. Done. Success."}},
      {"THERMAL", "Temperature", "DEFINE", "Done", 0, "", {}, 0, {},
       {"hint 348", "hint 347", "hint 346"}},

      {"THERMAL", "Convection", "DEFINE2", "Done", 0, convection, {}, 0, {},
       {"hint 360", "hint 359", "hint 358", NoGeometry}},
      {"THERMAL", "Convection", "DEFINE2", "Node", 0, convection, {Node5, Node3}, 0,
       {"CONVEC,6,4,20,5,0,0,0,", "CONVEC,6,2,20,5,0,0,0,"},
       {"hint 360", "hint 359", "hint 358",
        "Pick a node to define the convection boundary condition at it.",
        "The convection boundary condition is defined at the node 5.", Next("node"),
        "The convection boundary condition is defined at the node 3.", Next("node"), Success}},
      {"THERMAL", "Convection", "DEFINE2", "Edge", 1, convection, {Edge1, Edge2}, 0,
       {"CONVEC,2,0,20,5,0,0,0,", "CONVEC,2,1,20,5,0,0,0,"},
       {"hint 360", "hint 359", "hint 358",
        "Pick a curve to define the convection boundary condition on it.",
        "The convection boundary condition is defined on the curve 1.", Next("curve"),
        "The convection boundary condition is defined on the curve 2.", Next("curve"), Success}},
      {"THERMAL", "Convection", "DEFINE2", "Done", 0, convection, {}, 0, {},
       {"hint 360", "hint 359", "hint 358"}},

      // The radiation's node item repeats only in the repeat mode.
      {"THERMAL", "Radiation", "DEFINE2", "Node", 0, radiation, {Node5}, 0,
       {"RADIA,6,4,5.67e-08,0.8,300,0,0,0,"},
       {"hint 363", "hint 362", "hint 361",
        "Pick a node to define the radiation boundary condition at it.",
        "The radiation boundary condition is defined at the node 5.", Success}},
      {"THERMAL", "Radiation", "DEFINE2", "Node", 1, radiation, {Node5, Node3}, 0,
       {"RADIA,6,4,5.67e-08,0.8,300,0,0,0,", "RADIA,6,2,5.67e-08,0.8,300,0,0,0,"},
       {"hint 363", "hint 362", "hint 361",
        "Pick a node to define the radiation boundary condition at it.",
        "The radiation boundary condition is defined at the node 5.", Next("node"),
        "The radiation boundary condition is defined at the node 3.", Next("node"), Success}},
      {"THERMAL", "Radiation", "DEFINE2", "Surface", 0, radiation, {Surface2}, 0,
       {"RADIA,4,1,5.67e-08,0.8,300,0,0,0,"},
       {"hint 363", "hint 362", "hint 361",
        "Pick a surface to define the radiation boundary condition on it.",
        "The radiation boundary condition is defined on the surface 2."}},
      {"THERMAL", "Radiation", "DEFINE2", "Done", 0, radiation, {}, 0, {},
       {"hint 363", "hint 362", "hint 361", NoGeometry}},
  };
  for (const Case& c : cases) Run(c);
}

// A cancelled value prompt ends the command with the lines run before it and no closing text;
// a cancelled side of a convection surface ends it with the closing text of the loop.
TEST_F(EntityItemsTest, ACancelInsideTheLoopEndsTheCommand) {
  ElementGroupCount = 2;   // surface 2 is a two-sided shell: its side is asked
  // As in the convection test, only surface 2 belongs to the marked group, so surface 1 goes
  // through without a question about its side.
  ElementGroupTable[1] = ElementGroupTable[0];
  ElementGroupTable[1].CommandMarker = 4;
  SurfaceTable[0].MeshSetting = 0;
  SurfaceTable[1].MeshSetting = 1;
  // Two script lines in one text: the first is for the convection dialog, the second for the side
  // dialog that surface 2 brings up.
  const char* const cancelSide =
      "answer TestDlg_Convection OK 102=20 103=5\nanswer TESTDLG_TOP_BOTTOM Cancel";
  // AsksValue is 0 in these rows because the cancelling answer is already queued through Dialog; a
  // value answer would be left over. The LOAD temperature stops at a cancelled value even in the
  // repeat mode, whereas the SEEPAGE head goes on to the next node.
  const Case cases[] = {
      {"LOAD", "Temperature", "DEFINE", "Edge", 1, "answer TESTDLG Cancel", {Edge1}, 0, {},
       {"hint 330", "hint 329", "hint 328", "Pick an edge to define the temperature on it."}},
      // Surface 1 is defined, surface 2's side is cancelled.
      {"THERMAL", "Convection", "DEFINE2", "Surface", 1, cancelSide, {Surface1, Surface2}, 0,
       {"CONVEC,4,0,20,5,0,0,0,"},
       {"hint 360", "hint 359", "hint 358",
        "Pick a surface to define the convection boundary condition on it.",
        "The convection boundary condition is defined on the surface 1.", Next("surface"),
        Success}},
      // Cancelled at the first pick: nothing was defined.
      {"THERMAL", "Convection", "DEFINE2", "Surface", 0, cancelSide, {Surface2}, 0, {},
       {"hint 360", "hint 359", "hint 358",
        "Pick a surface to define the convection boundary condition on it.",
        "Done. Nothing is defined. Done. Success."}},
  };
  for (const Case& c : cases) Run(c);
}

}  // namespace
}  // namespace materialtest
