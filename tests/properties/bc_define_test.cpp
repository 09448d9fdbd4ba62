// Defining constraints and loads from the BC/Load panels as a user does: panel clicks, the
// marked items of the choice menus, dialog answers and clicks in the graphics window; the
// journal shows the lines the handlers ran. Also the loads over a dragged area and the heat
// tables of "NHeatByFile" and "PlotFlashArea".
#include <string>
#include <vector>

#include "material_fixture.h"
#include "properties/BcPlot.h"
#include "properties/properties.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

namespace materialtest {
namespace {

// Plays panel commands from a queue of prepared input. A test first marks menu items and queues
// dialog answers and mouse clicks, in the order in which the handler will ask for them, and then
// clicks the panel item that starts the handler. The handler builds command lines, and the checks
// read those from the journal next to the printed messages, the recorded dialogs and BcLoadTable.
// The meshed square has nine nodes at x and y of 1, 5 and 9, numbered along x first, so node 4
// lies in the middle; journal lines count entities from 0, messages from 1.
class BcDefineTest : public MaterialTest {
 protected:
  // The base set-up runs first, then the panels start and the globals are put back to known
  // values, because they outlive a single test. The square is meshed last, just before the journal
  // position is taken.
  void SetUp() override {
    MaterialTest::SetUp();
    StartPanels();
    ResetBcDefineState();
    RepeatFlag = 0;
    CurrentCoordinateSystem = 0;
    CurrentTimeCurve = 0;
    AreaIdCounter = 0;
    ASSERT_TRUE(BcLoadTable);
    BcLoadCount = 0;
    ASSERT_EQ(testsupport::MeshedSquare(), 1);
    // This is a length in the journal text. Tests move it forward to leave earlier lines out of
    // later checks.
    journalStart = JournalText().size();
  }

  // Turns a model point in the plane z = 0 into a click line. The pixel is worked out when the
  // line is queued, so the view must not change before the click is used.
  static std::string ClickAt(float x, float y) {
    const float p[3] = {x, y, 0.0f};
    int px[2];
    ViewToPixel(px, p);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]);
  }
  // Queues the click; nothing is picked until a handler asks for a point. A fatal failure in these
  // helpers leaves only the helper, and the test goes on.
  static void Click(float x, float y) { ASSERT_EQ(ui::AddScriptLine(ClickAt(x, y).c_str()), 1); }
  static void Script(const char* line) { ASSERT_EQ(ui::AddScriptLine(line), 1) << line; }
  // Marks the items of a choice menu for its next opening, then "Done".
  static void Mark(const char* title, std::initializer_list<const char*> labels) {
    for (const char* l : labels) ASSERT_EQ(ClickPanelItem(title, l), 1) << l;
    ASSERT_EQ(ClickPanelItem(title, "Done"), 1);
  }
  // A transient choice ends at its first click.
  static void MarkOne(const char* title, const char* label) {
    ASSERT_EQ(ClickPanelItem(title, label), 1) << label;
  }
  // The journal lines since the set-up that start with `prefix`.
  std::vector<std::string> Lines(const char* prefix) {
    std::vector<std::string> out;
    const std::string j = Journal();
    std::size_t p = 0;
    while (p < j.size()) {
      std::size_t e = j.find('\n', p);
      // A last line without a line end is still taken: for "A\nB" the second search finds nothing,
      // e becomes 3, "B" is kept and p = 4 ends the loop.
      if (e == std::string::npos) e = j.size();
      const std::string l = j.substr(p, e - p);
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
      p = e + 1;
    }
    return out;
  }
  static int Dialogs(const char* templ) {
    int n = 0;
    // The bar after the name keeps "TESTDLG" from also counting dialogs such as
    // "TESTDLG_AREACNST".
    const std::string want = std::string("dialog: ") + templ + " |";
    for (const std::string& l : ui::RecordLines())
      if (l.rfind(want, 0) == 0) ++n;
    return n;
  }
  // Returns the full path, which the caller puts into a "file" script line as the answer to the
  // file choice.
  std::string WriteTable(const char* name, const std::string& text) {
    const std::string p = Path(name);
    WriteFile(p, text);
    return p;
  }
};

// ---- Loads over an area ----------------------------------------------------------------------

TEST_F(BcDefineTest, ForceOnRectangleSharesTheForceAndOneUndoRemovesTheArea) {
  struct Case {
    const char* Each;
    // The dialog gives 100 in both cases. With 0 it is the total, shared by four nodes as 100 / 4
    // = 25; with 1 each node gets the full 100.
    const char* Value;
  } cases[] = {{"0", "25"}, {"1", "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Each);
    // The second case starts from an empty table and counter again, so both cases expect the same
    // record and area numbers.
    BcLoadCount = 0;
    AreaIdCounter = 0;
    journalStart = JournalText().size();
    Mark("FORCE", {"X force", "On Area"});
    Script("answer TESTDLG OK 1008=1");   // two surfaces: the number is asked
    const std::string dialog =
        std::string("answer TESTDLG_AREAFORCE OK 102=1 108=") + c.Each + " 112=100";
    Script(dialog.c_str());
    Click(3, 3);    // the rectangle holds the nodes at 5 and 9: 4, 5, 7, 8
    Click(10, 10);
    // Everything above was only queued. This click runs the handler, which uses it up in order:
    // menu marks, surface number, area dialog and the two corners.
    ASSERT_EQ(ClickPanelItem("LOAD", "Force"), 1);
    const std::vector<std::string> lines = Lines("FORCE,");
    ASSERT_EQ(lines.size(), 4u) << Journal();
    const int nodes[4] = {4, 5, 7, 8};
    for (int k = 0; k < 4; ++k) {
      const std::string want = "FORCE,6," + std::to_string(nodes[k]) + ",1," + c.Value + ",1,";
      EXPECT_EQ(lines[k], want);
    }
    ASSERT_EQ(BcLoadCount, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(BcLoadTable[k].AreaId, 1);
    // The counter holds the next area number: the first area took 1 and left 2.
    EXPECT_EQ(AreaIdCounter, 2);
    const std::string done = std::string("4 forces (") + c.Value +
                             ") in the area are defined. Done. Success.";
    EXPECT_TRUE(Printed(done.c_str()));

    // One undo takes back all four records, not just the last, and hands the area number back as
    // well.
    ASSERT_EQ(ClickPanelItem("BC/Load", "Undo"), 1);
    EXPECT_EQ(BcLoadCount, 0);
    EXPECT_EQ(AreaIdCounter, 1);
  }
}

TEST_F(BcDefineTest, AreaConstraintCircleRepeatsUntilCancelledAndRefusesAnUnmeshedSurface) {
  // With the flag set the area dialog comes again after each area, until it is cancelled.
  RepeatFlag = 1;
  // Unmeshed surface 2: refused before any dialog.
  Mark("CNST DEFINE", {"Pin joint", "Node"});
  Script("answer TestDlg_NODEOPT OK 214=1");
  Script("answer TESTDLG OK 1008=2");
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  EXPECT_TRUE(Printed("The surface 2 is not meshed. Tray again."));
  // The order of the checks matters to the user: the surface is refused before the shape of the
  // area is asked.
  EXPECT_EQ(Dialogs("TESTDLG_AREACNST"), 0);
  EXPECT_TRUE(Lines("CNST,").empty());

  // Surface 1: a circle about the middle node, then a second one; the third is cancelled.
  Mark("CNST DEFINE", {"Pin joint", "Node"});
  Script("answer TestDlg_NODEOPT OK 214=1");
  Script("answer TESTDLG OK 1008=1");
  Script("answer TESTDLG_AREACNST OK 103=1");
  Click(5, 5);
  // The first click is the centre and the second a point on the circle. The nearest other nodes
  // are 4 units away, so radius 1 holds the centre node alone.
  Click(6, 5);        // radius of one unit: only node 4
  Script("answer TESTDLG_AREACNST OK 103=1");
  Click(3, 1);
  // The centre (3, 1) and this point give radius 2.5. Nodes 0 and 1 are 2 units away and node 3
  // about 4.5, so two nodes are inside.
  Click(5.5f, 1);    // nodes 0 and 1
  Script("answer TESTDLG_AREACNST Cancel");
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  const std::vector<std::string> lines = Lines("CNST,");
  ASSERT_EQ(lines.size(), 3u) << Journal();
  // The last operand is the area number: 1 for the first circle and 2 for both nodes of the
  // second. Pin joint gives the direction code 7.
  EXPECT_EQ(lines[0], "CNST,6,4,7,0,1,");
  EXPECT_EQ(lines[1], "CNST,6,0,7,0,2,");
  EXPECT_EQ(lines[2], "CNST,6,1,7,0,2,");
  // Two areas were finished, so 3 is next; the cancelled third one has used no number.
  EXPECT_EQ(AreaIdCounter, 3);
  EXPECT_TRUE(Printed("1 constraints in the area are defined."));
  EXPECT_TRUE(Printed("2 constraints in the area are defined."));
}

TEST_F(BcDefineTest, CancelledDragEndsTheAreaWithItsText) {
  Mark("FORCE", {"Y force", "On Area"});
  Script("answer TESTDLG OK 1008=1");
  // The dialog is accepted but no clicks are queued for the drag, so the command ends before any
  // node is chosen.
  Script("answer TESTDLG_AREAFORCE OK 104=1 112=10");   // a ring; no clicks: cancelled
  ASSERT_EQ(ClickPanelItem("LOAD", "Force"), 1);
  EXPECT_TRUE(Printed("The command of force in the area is canceled."));
  EXPECT_TRUE(Lines("FORCE,").empty());
  EXPECT_EQ(BcLoadCount, 0);
}

// ---- Constraints ---------------------------------------------------------------------------------

TEST_F(BcDefineTest, ConstraintMaskIsTheLastMarkedKindWithTheValueTyped) {
  Mark("CNST DEFINE", {"X displacement", "Rigid joint", "Whole part"});
  Script("answer TESTDLG OK 1008=0.5");
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  // The rigid joint gives 63, the whole part gives type 9 with index 0, and the 0.5 typed for the
  // displacement stays in the line.
  EXPECT_EQ(Lines("CNST,"), std::vector<std::string>{"CNST,9,0,63,0.5,0,"});
  EXPECT_TRUE(Printed("The constraint is defined. Success."));
}

// With a local system current the displacement asks no value.
TEST_F(BcDefineTest, ConstraintInALocalSystemAsksNoDisplacement) {
  CurrentCoordinateSystem = 1;
  Mark("CNST DEFINE", {"Y displacement", "Whole part"});
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  // Direction 2 is the Y displacement, and the value is written as 0 because nothing was asked.
  EXPECT_EQ(Lines("CNST,"), std::vector<std::string>{"CNST,9,0,2,0,0,"});
  EXPECT_EQ(Dialogs("TESTDLG"), 0);
}

TEST_F(BcDefineTest, ConstraintWithoutAKindDefinesNothing) {
  // A place is marked but no kind, so the handler stops with a message before it builds a line.
  Mark("CNST DEFINE", {"Whole part"});
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  EXPECT_TRUE(Printed("The constraint type is not defined. Please try again."));
  EXPECT_TRUE(Lines("CNST,").empty());
}

TEST_F(BcDefineTest, ConstraintAtPickedNodesRepeatsUntilTheRightButton) {
  Mark("CNST DEFINE", {"Z displacement", "Node"});
  // The value is asked once, before the picking starts, and then serves both nodes.
  Script("answer TESTDLG OK 1008=0.25");
  Script("answer TestDlg_NODEOPT OK 211=1");
  Click(5, 5);
  // No further click is queued after this one, which ends the picking in the same way as the right
  // button.
  Click(9, 1);
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  EXPECT_EQ(Lines("CNST,"), (std::vector<std::string>{"CNST,6,4,4,0.25,0,", "CNST,6,2,4,0.25,0,"}));
  EXPECT_TRUE(Printed("The constraint is defined at the node 5 (x=5, y=5, z=0)."));
  EXPECT_TRUE(Printed("Done. Success."));
  // A cancelled value dialog defines nothing.
  journalStart = JournalText().size();
  Mark("CNST DEFINE", {"X displacement", "Node"});
  Script("answer TESTDLG Cancel");
  ASSERT_EQ(ClickPanelItem("CONSTRAINT", "Define"), 1);
  EXPECT_TRUE(Lines("CNST,").empty());
}

TEST_F(BcDefineTest, MultipleConstraintAtNodesCarriesTheCurrentSet) {
  CurrentMultiConstraintSet = 3;
  Mark("MULT DEFINE", {"Y rotation", "Node"});
  Click(1, 5);
  ASSERT_EQ(ClickPanelItem("MULT CNST", "Define"), 1);
  // The two 3s are different things: the first is the index of the picked node, the last is the
  // current constraint set. Between them, 16 stands for the Y rotation.
  EXPECT_EQ(Lines("MCNST,"), std::vector<std::string>{"MCNST,6,3,16,3,"});
  EXPECT_TRUE(Printed("The multiple constraint is defined at the node 4."));
}

TEST_F(BcDefineTest, MultipleConstraintWithoutAKindShowsTheErrorBox) {
  Mark("MULT DEFINE", {"Node"});
  ASSERT_EQ(ClickPanelItem("MULT CNST", "Define"), 1);
  // FindRecord gives the position of a matching record or -1, so 0 or more means that the box was
  // shown.
  EXPECT_GE(ui::FindRecord("box: \"FORCE ERROR\" | \"Multiple Constraint type is not defined.\""), 0);
}

// ---- Dynamic displacements -------------------------------------------------------------------

TEST_F(BcDefineTest, DynamicDisplacementNeedsACurrentTimeCurve) {
  // The box comes before the choice: nothing is marked.
  ASSERT_EQ(ClickPanelItem("DYNALOAD", "Define"), 1);
  EXPECT_GE(ui::FindRecord("box: \"DynaDisp Time Curve\" | \"Please set/define a time curve.\""), 0);
  EXPECT_TRUE(Lines("DYDISP").empty());
  EXPECT_EQ(BcLoadCount, 0);
  // The handler called directly is refused as well, since the time curve is still 0.
  EXPECT_EQ(DefineDynamicDisplacement(""), 0);

  // With a time curve: nodes picked until the right button; the executor asks each value.
  CurrentTimeCurve = 1;
  Mark("DynaDEFINE", {"Y Acceleration", "Node"});
  Click(5, 5);
  Script("answer TESTDLG OK 1008=2");
  ASSERT_EQ(ClickPanelItem("DYNALOAD", "Define"), 1);
  // The six decimals show that the executor asked for the value. Values asked by a handler go into
  // its line in short form, like the 7 of the key point force.
  EXPECT_EQ(Lines("DYDISP,"), std::vector<std::string>{"DYDISP,6,4,16,2.000000,"});
  EXPECT_TRUE(Printed("The displacement is defined at the node 5. "));
  ASSERT_EQ(BcLoadCount, 1);
  EXPECT_EQ(BcLoadTable[0].Kind, BcKindDynamicDisplacement);
}

// ---- Forces and pressures --------------------------------------------------------------------

TEST_F(BcDefineTest, ForceAtAKeyPointIsOneLineAndEndsTheCommand) {
  Mark("FORCE", {"Z force", "Key Point"});
  Click(10, 10);   // key point 3
  Script("answer TESTDLG OK 1008=7");
  // This click would define a second force if the command repeated. One journal line and one
  // dialog show that it did not.
  Click(0, 0);     // not taken: the command has ended
  ASSERT_EQ(ClickPanelItem("LOAD", "Force"), 1);
  EXPECT_EQ(Lines("FORCE,"), std::vector<std::string>{"FORCE,1,2,4,7,0,"});
  EXPECT_EQ(Dialogs("TESTDLG"), 1);
  EXPECT_TRUE(Printed("The force is defined at the key point 3. Done. Success."));
  // The force is kept after the command and becomes the default of the next force dialog.
  EXPECT_FLOAT_EQ(MenuForceValue, 7.0f);
}

TEST_F(BcDefineTest, ForcesAtNodesOfAPickedCurveOfferTheLastForce) {
  Mark("FORCE", {"X moment", "Edge"});
  ClickCurve(0);                   // the bottom line: nodes 0, 1, 2 when meshed
  int32_t at = 0;
  // The pool hands out an offset and not a pointer. The curve stores that offset, and
  // ListPoolWords turns it into an address whenever the list is read.
  ASSERT_EQ(ReserveListPoolWords(&at, 3), 1);
  for (int k = 0; k < 3; ++k) ListPoolWords(at)[k] = k;
  CurveTable[0].NodeList = at;
  CurveTable[0].NodeCount = 3;
  Click(5, 1);
  Script("answer TESTDLG OK 1008=12");
  Click(9, 1);
  // The answer names no field, so the default of the dialog is accepted. That is how node 2 gets
  // the 12 typed for node 1.
  Script("answer TESTDLG OK");     // the remembered 12
  ASSERT_EQ(ClickPanelItem("LOAD", "Force"), 1);
  EXPECT_EQ(Lines("FORCE,"), (std::vector<std::string>{"FORCE,6,1,8,12,0,", "FORCE,6,2,8,12,0,"}));
}

TEST_F(BcDefineTest, PressureOnACurveOfASolidMeshIsRefused) {
  // The kind of the element group decides: 8, a solid mesh, refuses pressure on an edge, and 4, a
  // shell mesh, allows it.
  ElementGroupTable[0].EntityKind = 8;
  MarkOne("PRESSURE", "Edge");
  ClickCurve(0);
  ASSERT_EQ(ClickPanelItem("LOAD", "Pressure"), 1);
  EXPECT_TRUE(Printed("Cannot assign pressure on an edge of solid element."));
  EXPECT_TRUE(Lines("PRESS").empty());
  // A shell mesh takes it; the executor asks the pressure.
  ElementGroupTable[0].EntityKind = 4;
  // The refused run has used up its mark and curve click, so both are queued again.
  MarkOne("PRESSURE", "Edge");
  ClickCurve(0);
  Script("answer TESTDLG OK 1008=3");
  ASSERT_EQ(ClickPanelItem("LOAD", "Pressure"), 1);
  EXPECT_EQ(Lines("PRESS,"), std::vector<std::string>{"PRESS,2,0,0,0,3.000000,"});
  EXPECT_TRUE(Printed("The pressure is defined on the curve 1."));
}

TEST_F(BcDefineTest, VaryingPressureDirectionSumsTheTickedBoxes) {
  MarkOne("PRESSURE", "Edge");
  ClickCurve(1);
  // The ticked boxes 102 and 104 add up to direction 1 + 4 = 5. Fields 105 and 106 are the two
  // pressures, and 107 is the first of the three numbers that follow them.
  Script("answer TestDlg_VaryPress OK 102=1 104=1 105=10 106=20 107=1");
  ASSERT_EQ(ClickPanelItem("LOAD", "Varying Pressure"), 1);
  EXPECT_EQ(Lines("VPRESS,"), std::vector<std::string>{"VPRESS,2,1,0,5,10,20,1,0,0,0,"});
  EXPECT_TRUE(Printed("The varying pressure is defined on the curve 2."));
  ASSERT_EQ(BcLoadCount, 1);
  EXPECT_EQ(BcLoadTable[0].Kind, BcKindVaryingPressure);
}

// ---- Gravity, centrifugal and temperature loads -------------------------------------------------

TEST_F(BcDefineTest, GravityCentrifugalAndTemperatureLines) {
  Script("answer TestDlg_v3 OK 102=0 103=-9.81 104=0");
  ASSERT_EQ(ClickPanelItem("LOAD", "Gravity"), 1);
  Script("answer TestDlg_centrif OK 104=50 107=2");
  // Fields left out of the answer count as 0, so only the third and the sixth number of the CENT
  // line are set.
  ASSERT_EQ(ClickPanelItem("LOAD", "Centrifugal"), 1);
  EXPECT_EQ(Lines("GRAVITY,"), std::vector<std::string>{"GRAVITY,0,-9.81,0,"});
  EXPECT_EQ(Lines("CENT,"), std::vector<std::string>{"CENT,0,0,50,0,0,2,"});
  EXPECT_TRUE(Printed("The gravity load is defined. Done. Success."));
  EXPECT_TRUE(Printed("The centrifugal load is defined. Done. Success."));
  // A cancelled dialog runs nothing.
  Script("answer TestDlg_v3 Cancel");
  ASSERT_EQ(ClickPanelItem("LOAD", "Gravity"), 1);
  // The count is still 1 from the first gravity command, so the cancelled dialog has added no
  // line.
  EXPECT_EQ(Lines("GRAVITY,").size(), 1u);

  // Temperatures at nodes: the executor asks each one.
  MarkOne("DEFINE", "Node");
  Click(9, 9);
  Script("answer TESTDLG OK 1008=80");
  ASSERT_EQ(ClickPanelItem("LOAD", "Temperature"), 1);
  EXPECT_EQ(Lines("TEMP,"), std::vector<std::string>{"TEMP,6,8,80.000000,"});
  EXPECT_TRUE(Printed("The temperature is defined at the node 9."));
}

// ---- Heat tables ---------------------------------------------------------------------------------

TEST_F(BcDefineTest, HeatRowNearTwoNodesGivesEachHalf) {
  // Shifted by X = 1: row A holds nodes 3 and 4 inside; row B (6 to 8) holds none, but nodes 1
  // and 2 lie within half the mesh length (1) of it; row C is far from every node.
  const std::string table = WriteTable("heat.txt",
                                       "# shifts, surface, rows\n"
                                       "1 0\n"
                                       "1\n"
                                       "A 0 4 5 6 8 0 0 0\n"
                                       "B 5 0.5 7 1.5 10 0 0 0\n"
                                       "C 20 20 30 30 1 0 0 0\n");
  const std::string file = "file " + table;
  Script(file.c_str());
  ASSERT_EQ(ClickPanelItem("THERMAL", "NHeatByFile"), 1);
  // The shift moves row A to x from 1 to 6, with node 3 right on its edge, which counts as inside.
  // Its heat of 8 is halved to 4 for each node, and the 10 of row B becomes 5 for each of its two
  // nodes.
  EXPECT_EQ(Lines("NHEAT,"),
            (std::vector<std::string>{"NHEAT,6,3,4,0,", "NHEAT,6,4,4,0,", "NHEAT,6,1,5,0,",
                                      "NHEAT,6,2,5,0,"}));
  EXPECT_TRUE(Printed("The surface 1 is inputted from the file"));
  EXPECT_TRUE(Printed("Heat 2 is done."));
  // A row without nodes in reach is reported and skipped, and the command still ends with success.
  EXPECT_TRUE(Printed("Heat 3 doesn't set. Please try by hand."));
  EXPECT_TRUE(Printed("The nodal heat is defined. Done.Success."));
  const std::string box = "box: \"" + table + "\" | \"Heat is on the surface 1\\nCoordinate shift\\n\\tX=1.000000\\n\\tY=0.000000\"";
  EXPECT_GE(ui::FindRecord(box.c_str()), 0) << box;
  // Half of this length is the distance within which row B found its nodes.
  EXPECT_FLOAT_EQ(MeshLength, 2.0f);
}

TEST_F(BcDefineTest, HeatTableWithSurfaceZeroAsksForAPick) {
  const std::string table = WriteTable("pick.txt", "0 0\n0\nA 4 4 6 6 3 0 0 0\n");
  const std::string file = "file " + table;
  // No pick: nothing is defined.
  Script(file.c_str());
  ASSERT_EQ(ClickPanelItem("THERMAL", "NHeatByFile"), 1);
  EXPECT_TRUE(Printed("Please pick a surface to define nodal heat on it."));
  EXPECT_TRUE(Lines("NHEAT").empty());
  // Surface 1 picked by two of its lines.
  Script(file.c_str());
  ClickCurve(0);
  ClickCurve(3);
  ASSERT_EQ(ClickPanelItem("THERMAL", "NHeatByFile"), 1);
  // The row covers 4 to 6 in both directions and holds node 4 alone, so the heat of 3 is not
  // divided.
  EXPECT_EQ(Lines("NHEAT,"), std::vector<std::string>{"NHEAT,6,4,3,0,"});
}

TEST_F(BcDefineTest, HeatTableRefusalsAndTheRowLimit) {
  struct Case {
    const char* Text;
    const char* Message;
  } refused[] = {
      {"x 0\n1\nA 0 0 1 1 1 0 0 0\n", "does not hold the X and Y shifts."},
      {"0 0\n2\nA 0 0 1 1 1 0 0 0\n", "The surface 2 is not meshed. Tray again."},
      {"0 0\n7\nA 0 0 1 1 1 0 0 0\n", "The surface 7 is not defined. Tray again."},
      {"0 0\n1\nA 0 0 1 1\n", "is not a heat row (label, x1, y1, x2, y2, heat)."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Text);
    // Without this reset a message from an earlier case could satisfy the search below.
    ResetMessageList();
    const std::string file = "file " + WriteTable("bad.txt", c.Text);
    Script(file.c_str());
    ASSERT_EQ(ClickPanelItem("THERMAL", "NHeatByFile"), 1);
    int said = 0;
    // The whole list is searched, so the refusal does not have to be the newest message.
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strstr(MessageListLine(i), c.Message)) said = 1;
    EXPECT_EQ(said, 1) << Newest();
    EXPECT_TRUE(Lines("NHEAT").empty());
    EXPECT_EQ(BcLoadCount, 0);
  }

  // 60 rows: the first 50 are read and said so; each puts its heat on node 4.
  std::string text = "0 0\n1\n";
  for (int k = 0; k < 60; ++k) text += "R 4 4 6 6 1 0 0 0\n";
  const std::string file = "file " + WriteTable("many.txt", text);
  Script(file.c_str());
  ASSERT_EQ(ClickPanelItem("THERMAL", "NHeatByFile"), 1);
  // All rows cover the same node, and still each row read gives a line of its own.
  EXPECT_EQ(Lines("NHEAT,").size(), 50u);
  EXPECT_TRUE(Printed("Only the first 50 heat rows are read; the other 10 rows are not read."));
  EXPECT_TRUE(Printed("Heat 50 is done."));
  EXPECT_FALSE(Printed("Heat 51 is done."));

  // PlotFlashArea draws and defines nothing.
  journalStart = JournalText().size();
  Script(file.c_str());
  ASSERT_EQ(ClickPanelItem("THERMAL", "PlotFlashArea"), 1);
  EXPECT_TRUE(Lines("NHEAT").empty());
  int found = 0;
  // The record shows a line break inside a box as a backslash and an n, so the search text
  // contains these two characters. The total is 50, so the row limit holds for the plot too.
  for (const std::string& l : ui::RecordLines())
    if (l.find("\\nTotal 50 points\"") != std::string::npos) found = 1;
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace materialtest
