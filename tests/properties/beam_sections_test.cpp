// Beam sections: the section commands and their group words, the section dialogs with their
// zero checks and picking, and the GPROP flows that lead to them.
#include <string>
#include <vector>

#include "graphics/GraphicsWindow.h"
#include "material_fixture.h"
#include "properties/BeamSections.h"

namespace materialtest {
namespace {

// Counts the curves whose PropertyGroup is g, adding each comparison as 0 or 1. The loop stops at
// CurveCount, so after a test sets that to 0 the result is 0 whatever the records hold.
int CurvesOn(int g)
{
    int n = 0;
    for (int i = 0; i < CurveCount; ++i) n += CurveTable[i].PropertyGroup == g;
    return n;
}

// Every command with its shape word, name and dimension slots, on the whole part.
TEST_F(MaterialTest, SectionCommandsWriteTheirShapeNameAndDimensions) {
  Model(3, 0);
  // Shape and ValueCount are compared with the first two numbers of the line. Dimensions says how
  // many leading entries of Values are real; the slots from there to 24 must be zero.
  struct Case {
    const char* Line;
    int Shape, ValueCount;
    const char* Name;
    int Dimensions;
    float Values[5];
  };
  // The numbers after the command are shape, value count, assignment type, entity count and then
  // the dimensions. GTBEAM takes its name from the shape code: 6 gives "T Beam", 3 "Box Beam" and
  // 8 "L Beam", and the typed "Any" is dropped. GBOXBEAM and GLBEAM keep the typed title for the
  // same codes 3 and 8.
  const Case cases[] = {
      {"G1BEAM 1 2 1 1 2 3 Title", 1, 2, "Rectangle Beam", 2, {2, 3}},
      {"G2BEAM 2 1 1 1 4 Title", 2, 1, "Circle Beam", 1, {4}},
      {"GBOXBEAM 3 4 1 1 6 8 0.5 0.25 MyBox", 3, 4, "MyBox", 4, {6, 8, 0.5f, 0.25f}},
      {"GTBEAM 6 4 1 1 6 8 0.5 0.25 Any", 6, 4, "T Beam", 4, {6, 8, 0.5f, 0.25f}},
      {"GTBEAM 3 4 1 1 6 8 0.5 0.25 Any", 3, 4, "Box Beam", 4, {6, 8, 0.5f, 0.25f}},
      {"GTBEAM 8 4 1 1 6 8 0.5 0.25 Any", 8, 4, "L Beam", 4, {6, 8, 0.5f, 0.25f}},
      {"GLBEAM 8 4 1 1 4 3 0.5 0.25 Angle", 8, 4, "Angle", 4, {4, 3, 0.5f, 0.25f}},
      {"G4BEAM 4 3 1 1 10 0.5 0 Pipe10", 4, 3, "Pipe10", 3, {10, 0.5f, 0}},
      {"GIBEAM 5 5 1 1 6 12 0.5 1 1 W12", 5, 5, "W12", 5, {6, 12, 0.5f, 1, 1}},
      {"GCBEAM 7 5 1 1 3 9 0.4 0.6 0.7 C9", 7, 5, "C9", 5, {3, 9, 0.4f, 0.6f, 0.7f}},
      // A negative dimension is kept as typed.
      {"G1BEAM 1 2 1 1 -2 3 Title", 1, 2, "Rectangle Beam", 2, {-2, 3}},
  };
  // The lines run one after another on the same model, so each starts with the previous section
  // still in group 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    ASSERT_EQ(RunCommand(c.Line), 1);
    // A whole-part section replaces the beam group before it.
    ASSERT_EQ(GeomPropCount, 1);
    const GeomPropRecord& r = GeomPropTable[0];
    EXPECT_STREQ(r.Name, c.Name);
    EXPECT_EQ(r.ElementKind, GeomPropBeam);
    EXPECT_EQ(r.AssignmentType, 1);
    EXPECT_EQ(r.Shape, c.Shape);
    EXPECT_EQ(r.ValueCount, c.ValueCount);
    EXPECT_EQ(r.Layout, GeomPropPlainLayout);
    for (int i = 0; i < c.Dimensions; ++i) EXPECT_FLOAT_EQ(r.Values[i], c.Values[i]) << i;
    // Order matters for this check. GCBEAM leaves 0.4, 0.6 and 0.7 in slots 2 to 4, and the
    // two-dimension G1BEAM after it must show zeros there, so a record that is reused without
    // being cleared fails.
    for (int i = c.Dimensions; i < 25; ++i) EXPECT_EQ(r.Values[i], 0.0f) << i;
    EXPECT_EQ(CurvesOn(0), 3);
    EXPECT_EQ(WholePartPropFamily, 4);
  }
  // The journal holds each line as it ran, so a replay makes the same groups.
  EXPECT_NE(Journal().find("GIBEAM,5,5,1,1,6,12,0.5,1,1,W12"), std::string::npos);
}

// The shell group is made first and holds index 0. The whole-part beam is appended at index 1, and
// later line sections must replace that group without moving or dropping the shell.
TEST_F(MaterialTest, WholePartSectionKeepsOtherFamiliesAndReplacesBeams) {
  Model(3, 2);
  ASSERT_EQ(RunCommand("GSHELL,1,1,1,0.5"), 1);
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropShell);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  EXPECT_EQ(GeomPropTable[1].ElementKind, GeomPropBeam);
  EXPECT_EQ(CurvesOn(1), 3);
  // A second whole-part section (and a truss before it) leave one line group.
  ASSERT_EQ(RunCommand("GTRUSS,1,0,1,2"), 1);
  // The truss line has already taken the place of the rectangle, and this line takes the place of
  // the truss. The count therefore stays at 2 and the circle stands at index 1 again.
  ASSERT_EQ(RunCommand("G2BEAM 2 1 1 1 4 T"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_STREQ(GeomPropTable[1].Name, "Circle Beam");
  EXPECT_EQ(CurvesOn(1), 3);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropShell);
}

// Follows group indices through assignment and purging. Curves store a group's index, so when an
// empty group is removed, the curves on the groups behind it must be renumbered too.
TEST_F(MaterialTest, SectionOnListedCurvesAndTheModesThatStoreNothing) {
  Model(4, 0);
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);   // group 0 on every curve
  // Listed curves 1 and 3 (curve 3 twice, as a double pick leaves it).
  ASSERT_EQ(RunCommand("MTGID,4,0,1"), 1);
  // MTGID fills one slot of the pending list: entity type 4 for curves, then the slot, then the
  // curve's index from 0. The section command that follows reads as many slots as its count says,
  // so these lines have to run first.
  ASSERT_EQ(RunCommand("MTGID,4,1,3"), 1);
  ASSERT_EQ(RunCommand("MTGID,4,2,3"), 1);
  ASSERT_EQ(RunCommand("GIBEAM 5 5 4 3 6 12 0.5 1 1 Ib"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  const GeomPropRecord& r = GeomPropTable[1];
  EXPECT_EQ(r.AssignmentType, 4);
  // The repeated curve is not merged: the list stays 1, 3, 3 and the count is 3, though two
  // different curves were assigned.
  EXPECT_EQ(r.EntityCount, 3);
  EXPECT_EQ(r.Entities[0], 1);
  EXPECT_EQ(r.Entities[1], 3);
  EXPECT_EQ(r.Entities[2], 3);
  EXPECT_EQ(CurveTable[1].PropertyGroup, 1);
  EXPECT_EQ(CurveTable[3].PropertyGroup, 1);
  EXPECT_EQ(CurveTable[0].PropertyGroup, 0);
  // The old group loses its last curves and is purged; the new one moves down.
  ASSERT_EQ(RunCommand("MTGID,4,0,0"), 1);
  ASSERT_EQ(RunCommand("MTGID,4,1,2"), 1);
  // Curves 0 and 2 were the last two on the rectangle, group 0. They move to the new circle at
  // index 2, the rectangle is purged, "Ib" moves from 1 to 0 and the circle from 2 to 1. Curves 0
  // and 1 then read 1 and 0.
  ASSERT_EQ(RunCommand("G2BEAM 2 1 4 2 5 T"), 1);
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_STREQ(GeomPropTable[0].Name, "Ib");
  EXPECT_STREQ(GeomPropTable[1].Name, "Circle Beam");
  EXPECT_EQ(CurveTable[0].PropertyGroup, 1);
  EXPECT_EQ(CurveTable[1].PropertyGroup, 0);

  // "Gprop type" 2 (the prompt's curve number) stores nothing but runs.
  ASSERT_EQ(RunCommand("G1BEAM 1 2 2 1 2 3 T"), 1);
  // The command still returns 1 for this type, so its return value alone does not show that a
  // group was made.
  EXPECT_EQ(GeomPropCount, 2);
  // Mode 4 with no curve: a group that the purge drops again.
  ASSERT_EQ(RunCommand("G1BEAM 1 2 4 0 2 3 T"), 1);
  EXPECT_EQ(GeomPropCount, 2);
}

// Runs lines that must be refused and checks that the journal, the group count and the stored
// group stay as they were. A refused line in the journal would be run again on replay.
TEST_F(MaterialTest, SectionRefusalsChangeNothing) {
  Model(2, 0);
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  // A full copy of the record, compared byte by byte after each refusal, so a change in a word
  // that no field check looks at still shows.
  GeomPropRecord saved = GeomPropTable[0];
  struct Case {
    const char* Line;
    const char* Message;
  };
  // The curve count is limited to 0 to 100, so both 101 and -1 fail. The next lines break one
  // number each: shape 11, value count 11, value count 1 for a rectangle that has two dimensions,
  // and a width of 2e17.
  const Case cases[] = {
      {"G1BEAM 1 2 4 101 2 3 T", "Error: A beam section lists 0 to 100 curves, not 101."},
      {"G1BEAM 1 2 4 -1 2 3 T", "Error: A beam section lists 0 to 100 curves, not -1."},
      {"G1BEAM 11 2 1 1 2 3 T", "Error: Input value is out of range!"},
      {"G1BEAM 1 11 1 1 2 3 T", "Error: Input value is out of range!"},
      {"G1BEAM 1 1 1 1 2 3 T", "Error: Input value is out of range!"},
      {"G1BEAM 1 2 1 1 2e17 3 T", "Error: Input value is out of range!"},
      {"GIBEAM 5 5 4 1 6 12 0.5 1 1 T", "Error: The curve 6 does not exist."},
  };
  // Written straight into the list, without MTGID, so that the GIBEAM case meets a curve the
  // two-curve model lacks. Index 5 is reported as curve 6 because messages count from 1.
  PendingEntityList[0] = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string before = Journal();
    EXPECT_EQ(RunCommand(c.Line), 0);
    EXPECT_EQ(Newest(), c.Message);
    EXPECT_EQ(Journal(), before);
    EXPECT_EQ(GeomPropCount, 1);
    EXPECT_EQ(std::memcmp(&GeomPropTable[0], &saved, sizeof saved), 0);
  }
  // A prompted title: the default's blank is kept as '_' in the group and the journal; a comma
  // is refused.
  ui::AddScriptLine("answer TESTDLG OK");
  // The line ends before the title, so the command asks for it, and the queued OK accepts the
  // default. Blanks separate fields in a typed line just as commas do, so a title with a blank
  // would not come back whole on replay.
  ASSERT_EQ(RunCommand("GBOXBEAM 3 4 1 1 6 8 0.5 0.25"), 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "Beam_Title");
  EXPECT_TRUE(Printed("The beam title is written as \"Beam_Title\"."));
  EXPECT_NE(Journal().find("GBOXBEAM,3,4,1,1,6,8,0.5,0.25,Beam_Title,\n"), std::string::npos);
  for (const char* answer : {"answer TESTDLG OK 1008=a,b", "answer TESTDLG OK 1008=a;b"}) {
    // The answer has to be queued before the command runs, because the prompt takes it from the
    // script.
    ui::AddScriptLine(answer);
    EXPECT_EQ(RunCommand("GBOXBEAM 3 4 1 1 6 8 0.5 0.25"), 0);
    EXPECT_EQ(Newest(), "Error: A beam title cannot hold commas or semicolons.");
  }
  // Puts the plain rectangle back in group 0, since the accepted GBOXBEAM line replaced it.
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  saved = GeomPropTable[0];
  // A full table: message 273 (a whole part frees its beam group first, listed curves not).
  GeomPropCount = GeomPropCapacity;
  // Marks the remaining records as shell groups, so the table is full of groups that are not
  // beams.
  for (int g = 1; g < GeomPropCapacity; ++g) GeomPropTable[g].ElementKind = GeomPropShell;
  for (int g = 1; g < GeomPropCapacity; ++g) SurfaceTable[0].PropertyGroup = 1;
  // Slot 0 still holds the missing curve 5. With an existing curve there, the refusal below can
  // come from the full table and not from the curve check.
  PendingEntityList[0] = 0;
  EXPECT_EQ(RunCommand("G1BEAM 1 2 4 1 2 3 T"), 0);
  EXPECT_EQ(Newest(), "The geometry property group number over the limitation");
  EXPECT_EQ(GeomPropCount, GeomPropCapacity);
  // Leaves room in the table again, so that the next refusal is due to the missing curves.
  GeomPropCount = 1;
  // No curves: message 235.
  CurveCount = 0;
  EXPECT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 0);
  EXPECT_EQ(Newest(), "Geometry is not defined");
}

// Making a group must clear the whole record, not just write the section's own words. Records
// beyond GeomPropCount can still hold data from a group that once stood there.
TEST_F(MaterialTest, NewSectionGroupStartsFromAClearedRecord) {
  Model(2, 0);
  // Words of an earlier group linger in the record beyond the count (an attribute group's).
  GeomPropRecord& stale = GeomPropTable[0];
  // Owner words as an attribute group leaves them: the element counted from 1, and -1 for no
  // curve. A plain section has 0 in both.
  stale.OwnerElement = 7;
  stale.OwnerCurve = -1;
  stale.Values[5] = 3.0f;
  stale.Values[16] = 9.0f;
  std::snprintf(stale.Name, sizeof stale.Name, "%s", "Old");
  // Shape 5 is not one of the codes 3, 6 and 8 for which GTBEAM sets its own name, so the typed
  // "Tee" is stored. The four dimensions fill slots 0 to 3, which means slots 5 and 16 can become
  // zero only by clearing.
  ASSERT_EQ(RunCommand("GTBEAM 5 4 1 1 6 8 0.5 0.25 Tee"), 1);
  const GeomPropRecord& r = GeomPropTable[0];
  EXPECT_EQ(r.OwnerElement, 0);
  EXPECT_EQ(r.OwnerCurve, 0);
  EXPECT_EQ(r.Values[5], 0.0f);
  EXPECT_EQ(r.Values[16], 0.0f);
  // Another shape code takes the title.
  EXPECT_STREQ(r.Name, "Tee");
}

// ---- The dialogs --------------------------------------------------------------------------

TEST_F(MaterialTest, IBeamDialogOnTheWholePartJournalsItsLine) {
  StartPanels();
  SquareModel();
  // The menu choice waits until the item asks for it. The choices and the dialog answer are
  // therefore all queued before BeamSectionItem runs.
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "I_Beam"), 1);
  ui::AddScriptLine("answer TestDlg_i_beam OK 102=6 103=12 104=0.5 105=1 106=1");
  ASSERT_EQ(ClickPanelItem("G BEAM", "Whole part"), 1);
  ASSERT_EQ(BeamSectionItem(), 1);
  // The five answers 6, 12, 0.5, 1 and 1 appear in field order after the shape, value count,
  // assignment type and entity count. The title is the dialog's own, as no answer sets one.
  EXPECT_NE(Journal().find("GIBEAM,5,5,1,1,6,12,0.5,1,1,IBeam"), std::string::npos);
  EXPECT_EQ(GeomPropTable[0].Shape, BeamShapeI);
  EXPECT_EQ(CurvesOn(0), 4);
  EXPECT_EQ(Newest(), "The beam cross section 1 is defined.");
  EXPECT_TRUE(Printed("I-BEAM cross section is defined."));
  // FindRecord gives the index of the matching record line, so 0 is already a match and the test
  // is for a result that is not negative.
  EXPECT_GE(ui::FindRecord("dialog: TESTDLG_I_BEAM | \"Input I-Beam Parameters\""), 0);
}

TEST_F(MaterialTest, EachShapeDialogComposesItsLine) {
  StartPanels();
  SquareModel();
  struct Case {
    const char* Item;
    const char* Template;
    const char* Fields;
    const char* Line;
    const char* Message;
  };
  const Case cases[] = {
      {"Rectangle", "TestDlg_b_rect", "102=2 103=-3", "G1BEAM,1,2,1,1,2,-3,BeamRectangle",
       "The rectangular beam cross section is defined. Success."},
      {"Circle", "TestDlg_b_circ", "102=4", "G2BEAM,2,1,1,1,4,BeamCircle",
       "The circular beam cross section is defined. Success."},
      {"Box", "TestDlg_b_box", "102=6 103=8 104=0.5 105=0.25",
       "GBOXBEAM,3,4,1,1,6,8,0.5,0.25,BoxBeam", "The box beam cross section is defined. Success."},
      {"Pipe", "TestDlg_b_pipe", "102=10 103=0.5 104=0", "G4BEAM,4,3,1,1,10,0.5,0,PipeBeam",
       "The pipe beam cross section is defined. Success."},
      {"T_Beam", "TestDlg_b_box", "102=6 103=8 104=0.5 105=0.25", "GTBEAM,6,4,1,1,6,8,0.5,0.25,TBeam",
       "T-BEAM cross section is defined."},
      {"C_Beam", "TestDlg_i_beam", "102=3 103=9 104=0.4 105=0.6 106=0.7",
       "GCBEAM,7,5,1,1,3,9,0.4,0.6,0.7,CBeam", "C-BEAM cross section is defined."},
      {"L_Beam", "TestDlg_b_box", "102=4 103=3 104=0.5 105=0.25", "GLBEAM,8,4,1,1,4,3,0.5,0.25,LBeam",
       "L-BEAM cross section is defined."},
      {"Data input", "TestDlg_b_data", "102=2 103=3 104=4 105=1 106=2", "GBEAM,1,1,5,2,3,4,1,2",
       "The beam cross section is defined. Success."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    // Empties the message list so that Printed below cannot be satisfied by a message from an
    // earlier case.
    ResetMessageList();
    ASSERT_EQ(ClickPanelItem("BEAM TYPE", c.Item), 1);
    ui::AddScriptLine((std::string("answer ") + c.Template + " OK " + c.Fields).c_str());
    ASSERT_EQ(ClickPanelItem("G BEAM", "Whole part"), 1);
    ASSERT_EQ(DefineBeamType(), 1);
    // A journal line ends with a comma and a line break. Including them in the search fixes the
    // end of the last field, so a final 2 does not also match 25.
    EXPECT_NE(Journal().find(std::string(c.Line) + ",\n"), std::string::npos) << Journal();
    EXPECT_TRUE(Printed(c.Message));
    // Whole-part sections replace one another, so the count is still 1 after all eight shapes.
    EXPECT_EQ(GeomPropCount, 1);
  }
  // The pipe's pressure may be zero and a negative height passes: both stored unchanged.
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 -3 T"), 1);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[1], -3.0f);
}

// Covers the ways a section dialog can end without a command: a zero field, Cancel, Quit in the "G
// BEAM" menu, no choice there, and a model without curves. The group and journal made beforehand
// show that nothing was changed.
TEST_F(MaterialTest, ZeroFieldCancelAndQuitChangeNothing) {
  StartPanels();
  SquareModel();
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  const std::string before = Journal();
  struct Case {
    int (*Dialog)();
    const char* Answer;
    const char* Box;   // the zero message, or "" when none is shown
  };
  // Each zero row expects the box that names the zero field, and 0.0 counts as zero too. In the
  // pipe row both 103 and 104 are 0, yet the message is about a, since a zero in 104 is accepted.
  const Case cases[] = {
      {RectBeamDialog, "answer TestDlg_b_rect OK 102=0 103=3",
       "The W of the rectangular beam is zero. Please try again."},
      {RectBeamDialog, "answer TestDlg_b_rect OK 102=2 103=0",
       "The H of the rectangular beam is zero. Please try again."},
      {CircleBeamDialog, "answer TestDlg_b_circ OK 102=0.0",
       "The d of the circular beam is zero. Please try again."},
      {BoxBeamDialog, "answer TestDlg_b_box OK 102=1 103=1 104=1 105=0",
       "The b of the box beam is zero. Please try again."},
      {TBeamDialog, "answer TestDlg_b_box OK 102=1 103=0 104=1 105=1",
       "The h of the T beam is zero. Please try again."},
      {LBeamDialog, "answer TestDlg_b_box OK 102=1 103=1 104=0 105=1",
       "The a of the L beam is zero. Please try again."},
      {PipeBeamDialog, "answer TestDlg_b_pipe OK 102=1 103=0 104=0",
       "The a of the pipe beam is zero. Please try again."},
      {IBeamDialog, "answer TestDlg_i_beam OK 102=1 103=1 104=1 105=0 106=1",
       "The b of the I beam is zero. Please try again."},
      {CBeamDialog, "answer TestDlg_i_beam OK 102=1 103=1 104=1 105=1 106=0",
       "The c of the C beam is zero. Please try again."},
      {IBeamDialog, "answer TestDlg_i_beam Cancel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    // Forgets the boxes of earlier rows, so the one found below was shown by this row's dialog.
    ui::ClearRecord();
    ui::AddScriptLine(c.Answer);
    EXPECT_EQ(c.Dialog(), 0);
    // A dialog that was cancelled must not leave the flag raised, or whatever looks at it next
    // would take the cancel as its own.
    EXPECT_EQ(CancelFlag, 0);
    if (c.Box[0]) {
      EXPECT_GE(ui::FindRecord((std::string("box: \"Beam Section\" | \"") + c.Box).c_str()), 0);
    }
  }
  // Quit in "G BEAM", and no item there.
  ui::AddScriptLine("answer TestDlg_b_circ OK 102=4");
  ASSERT_EQ(ClickPanelItem("G BEAM", "Quit"), 1);
  // The dimensions were accepted, so the return of 0 comes from the Quit choice made after the
  // dialog.
  EXPECT_EQ(CircleBeamDialog(), 0);
  ui::AddScriptLine("answer TestDlg_b_circ OK 102=4");
  EXPECT_EQ(CircleBeamDialog(), 0);
  EXPECT_EQ(Journal(), before);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "Rectangle Beam");
  // A model without curves: message 235 after the menu.
  CurveCount = 0;
  ui::AddScriptLine("answer TestDlg_b_circ OK 102=4");
  ASSERT_EQ(ClickPanelItem("G BEAM", "Whole part"), 1);
  EXPECT_EQ(CircleBeamDialog(), 0);
  EXPECT_EQ(Newest(), "Geometry is not defined");
}

// A dialog section on picked curves writes one MTGID line for each pick and then the section
// command with the number of picks. The order matters, because the command takes its curves from
// the list those lines fill.
TEST_F(MaterialTest, DialogPicksCurvesWithOneMtgidLineEach) {
  StartPanels();
  SquareModel();
  // The same curve picked twice stands twice in the list.
  ui::AddScriptLine("answer TestDlg_b_rect OK 102=2 103=3");
  ClickCurve(2);
  ClickCurve(2);
  ClickCurve(0);
  ASSERT_EQ(ClickPanelItem("G BEAM", "Curve"), 1);
  ASSERT_EQ(RectBeamDialog(), 1);
  // The picks 2, 2 and 0 go to slots 0, 1 and 2 as they were made, and the command follows with
  // type 4 and count 3.
  EXPECT_NE(Journal().find("MTGID,4,0,2,\nMTGID,4,1,2,\nMTGID,4,2,0,\n"
                           "G1BEAM,1,2,4,3,2,3,BeamRectangle,\n"),
            std::string::npos)
      << Journal();
  const GeomPropRecord& r = GeomPropTable[0];
  EXPECT_EQ(r.EntityCount, 3);
  EXPECT_EQ(r.Entities[0], 2);
  EXPECT_EQ(r.Entities[1], 2);
  EXPECT_EQ(r.Entities[2], 0);
  EXPECT_EQ(CurveTable[2].PropertyGroup, 0);
  // Curve 1 was never picked, so it must stay without a group.
  EXPECT_EQ(CurveTable[1].PropertyGroup, GroupNone);
  // No pick: nothing is composed.
  const std::string before = Journal();
  ui::AddScriptLine("answer TestDlg_b_rect OK 102=2 103=3");
  ASSERT_EQ(ClickPanelItem("G BEAM", "Curve"), 1);
  // The dialog itself stops when nothing is picked. The typed command with type 4 and count 0
  // would run and be journalled, although its empty group is purged.
  EXPECT_EQ(RectBeamDialog(), 0);
  EXPECT_EQ(Journal(), before);
}

// The path of a user: the GPROP panel item, the "BEAM TYPE" and "G BEAM" choices, the dialog
// and the picks; the journal then rebuilds the same groups on its own.
TEST_F(MaterialTest, PanelItemMakesTheSectionAndItsJournalReplaysIt) {
  StartPanels();
  SquareModel();
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "C_Beam"), 1);
  ASSERT_EQ(ClickPanelItem("G BEAM", "Curve"), 1);
  ui::AddScriptLine("answer TestDlg_i_beam OK 102=3 103=9 104=0.4 105=0.6 106=0.7");
  ClickCurve(1);
  ClickCurve(3);
  // This click runs the item at once, so the menu choices, the dialog answer and the curve picks
  // must already be queued.
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  ASSERT_EQ(GeomPropCount, 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "CBeam");
  EXPECT_EQ(CurveTable[1].PropertyGroup, 0);
  EXPECT_EQ(CurveTable[3].PropertyGroup, 0);
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Rectangle"), 1);
  ASSERT_EQ(ClickPanelItem("G BEAM", "Whole part"), 1);
  ui::AddScriptLine("answer TestDlg_b_rect OK 102=2 103=3");
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  ASSERT_EQ(GeomPropCount, 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "Rectangle Beam");
  // Both copies are taken before the replay: the record is about to be wiped, and RunCommand
  // writes to the journal while the loop reads the text.
  const GeomPropRecord made = GeomPropTable[0];
  const std::string journal = Journal();
  EXPECT_NE(journal.find("MTGID,4,0,1,\nMTGID,4,1,3,\nGCBEAM,7,5,4,2,3,9,0.4,0.6,0.7,CBeam,\n"
                         "G1BEAM,1,2,1,1,2,3,BeamRectangle,\n"),
            std::string::npos)
      << journal;

  // Replay on the bare model.
  std::memset(static_cast<void*>(GeomPropTable), 0, sizeof(GeomPropRecord) * GeomPropCapacity);
  // With the records zeroed, the count at 0 and no curve on a group, whatever is found after the
  // loop was made by the replayed lines.
  GeomPropCount = 0;
  for (int c = 0; c < CurveCount; ++c) CurveTable[c].PropertyGroup = GroupNone;
  size_t at = 0;
  while (at < journal.size()) {
    const size_t end = journal.find('\n', at);
    const std::string line = journal.substr(at, end - at);
    // If the text has no final line break, find returns npos and the position is set to the end,
    // which stops the loop after that last line.
    at = end == std::string::npos ? journal.size() : end + 1;
    // Replays just the list lines and the section commands. MTGID must stand at the start of the
    // line, while BEAM may stand anywhere, as in GCBEAM and G1BEAM.
    if (line.rfind("MTGID", 0) == 0 || line.find("BEAM") != std::string::npos) {
      ASSERT_EQ(RunCommand(line.c_str()), 1) << line;
    }
  }
  ASSERT_EQ(GeomPropCount, 1);
  // The replay goes through the C beam on curves 1 and 3 before the rectangle replaces it, and
  // must still end with the same bytes in the record.
  EXPECT_EQ(std::memcmp(&GeomPropTable[0], &made, sizeof made), 0);
  EXPECT_EQ(CurvesOn(0), 4);
}

TEST_F(MaterialTest, BeamTypeMenuRefusalsAndTheItemsStillToCome) {
  StartPanels();
  SquareModel();
  // Select AISC is refused under this unit system before any section is defined.
  UnitSystem = 2;
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Select AISC"), 1);
  EXPECT_EQ(DefineBeamType(), 0);
  EXPECT_EQ(Newest(), "The AISC code is the unit of American Standard only.");
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Quit"), 1);
  EXPECT_EQ(DefineBeamType(), 0);
  EXPECT_EQ(DefineBeamType(), 0);   // nothing chosen
  CurveCount = 0;
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Rectangle"), 1);
  // Without curves a shape choice is refused by the menu itself, so no dialog answer has to be
  // queued.
  EXPECT_EQ(DefineBeamType(), 0);
  EXPECT_EQ(Newest(), "No gemetry.");
  EXPECT_EQ(GeomPropCount, 0);
}

// ---- The GPROP flows ----------------------------------------------------------------------

TEST_F(MaterialTest, ThicknessAndTrussItemsRunTheirLines) {
  StartPanels();
  SquareModel();
  // Whole-part thickness from the prompt.
  ui::AddScriptLine("answer TESTDLG OK 1008=0.25");
  ASSERT_EQ(ClickPanelItem("G SHELL", "Whole part"), 1);
  ASSERT_EQ(ThicknessItem(), 1);
  // The typed 0.25 is journalled as a GSHELL line of type 1, the whole part.
  EXPECT_NE(Journal().find("GSHELL,1,1,1,0.25,\n"), std::string::npos) << Journal();
  EXPECT_EQ(Newest(), "The geometry property group 1 (thickness) is defined.");
  EXPECT_TRUE(Printed("The shell thickness is defined."));
  EXPECT_FLOAT_EQ(LastShellThickness, 0.25f);
  // Surfaces picked: surface 2 by two of its curves.
  ui::AddScriptLine("answer TESTDLG OK 1008=0.5");
  // The two clicks together pick one surface, not two curves: the journal gets a single MTGID line
  // of entity type 2 with surface index 1.
  ClickCurve(1);
  ClickCurve(2);
  ASSERT_EQ(ClickPanelItem("G SHELL", "Surface"), 1);
  ASSERT_EQ(ThicknessItem(), 1);
  EXPECT_NE(Journal().find("MTGID,2,0,1,\nGSHELL,2,1,1,0.5,\n"), std::string::npos) << Journal();
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 1);
  // The picked surface moves to the new group 1, while surface 0 keeps the whole-part thickness in
  // group 0.
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  // Cancelled thickness prompt: nothing.
  const std::string before = Journal();
  ASSERT_EQ(ClickPanelItem("G SHELL", "Whole part"), 1);
  // No answer was queued for the prompt, which ends it as a cancel after the menu choice has been
  // taken.
  EXPECT_EQ(ThicknessItem(), 0);
  EXPECT_EQ(Journal(), before);

  // Truss area on the whole part, then on one picked curve.
  ui::AddScriptLine("answer TESTDLG OK 1008=3.5");
  ASSERT_EQ(ClickPanelItem("G TRUSS", "Whole part"), 1);
  ASSERT_EQ(TrussAreaItem(), 1);
  EXPECT_NE(Journal().find("GTRUSS,1,0,1,3.5,\n"), std::string::npos);
  EXPECT_TRUE(Printed("The area of truss cross section is defined for whole part. Success."));
  // The two thickness groups hold indices 0 and 1, so the truss gets index 2, which the message
  // reports as 3.
  EXPECT_EQ(Newest(), "The geometry property group 3 (the area of truss cross section) is defined.");
  ui::AddScriptLine("answer TESTDLG OK 1008=1.5");
  ClickCurve(3);
  ASSERT_EQ(ClickPanelItem("G TRUSS", "Curve"), 1);
  ASSERT_EQ(TrussAreaItem(), 1);
  EXPECT_NE(Journal().find("MTGID,4,0,3,\nGTRUSS,4,1,1,1.5,\n"), std::string::npos);
  // Reads each area through the curve's own group index, so the check holds wherever the two truss
  // groups stand in the table.
  EXPECT_FLOAT_EQ(GeomPropTable[CurveTable[3].PropertyGroup].Values[0], 1.5f);
  EXPECT_FLOAT_EQ(GeomPropTable[CurveTable[0].PropertyGroup].Values[0], 3.5f);
}

// The layer dialogs are all answered before the first CGSHELL line runs. Storing a layer as soon
// as it was entered would leave half a composite, and the beam group gone, when a later layer is
// cancelled.
TEST_F(MaterialTest, CompositeAsksEveryLayerBeforeItChangesTheModel) {
  StartPanels();
  SquareModel();
  ASSERT_EQ(RunCommand("G1BEAM 1 2 1 1 2 3 T"), 1);
  // A cancelled second layer: nothing changes (the beam group stays).
  const std::string before = Journal();
  ui::AddScriptLine("answer CompDlg_0 OK 102=2 103=0.1 104=5");
  ui::AddScriptLine("answer CompDlg_i OK 102=1 103=1 104=0");
  ui::AddScriptLine("answer CompDlg_i Cancel");
  ASSERT_EQ(ClickPanelItem("G SHELL", "Whole part"), 1);
  EXPECT_EQ(CompositeItem(), 0);
  EXPECT_EQ(Journal(), before);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(CurvesOn(0), 4);

  // Three layers on the whole part: the titles count the layers; the table holds the one group.
  ui::AddScriptLine("answer CompDlg_0 OK 102=3 103=0.1 104=5");
  ui::AddScriptLine("answer CompDlg_i OK 102=1 103=1 104=0");
  ui::AddScriptLine("answer CompDlg_i OK 102=2 103=1 104=45");
  ui::AddScriptLine("answer CompDlg_i OK 102=3 103=1 104=90");
  ASSERT_EQ(ClickPanelItem("G SHELL", "Whole part"), 1);
  ASSERT_EQ(CompositeItem(), 1);
  EXPECT_EQ(Newest(), "The geometry property group 1 (the composite shell) is defined.");
  // One line per layer: the total, the layer's index from 0, the assignment, the two common values
  // 0.1 and 5, and then the layer's three answers. The second layer, for example, gives
  // 3,1,1,0,0.1,5,2,1,45.
  EXPECT_NE(Journal().find("CGSHELL,3,0,1,0,0.1,5,1,1,0,\nCGSHELL,3,1,1,0,0.1,5,2,1,45,\n"
                           "CGSHELL,3,2,1,0,0.1,5,3,1,90,\n"),
            std::string::npos)
      << Journal();
  EXPECT_GE(ui::FindRecord("dialog: COMPDLG_I | \"Define 3rd Layer Parameter\""), 0);
  ASSERT_EQ(GeomPropCount, 1);
  // The three lines fill one group, which holds all the layers.
  EXPECT_EQ(GeomPropTable[0].LayerCount, 3);
  // Index 0 is now the composite shell. A curve that still pointed at 0 would take the shell for
  // its beam section.
  EXPECT_EQ(CurvesOn(0), 0);   // the beam group went with the table
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);

  // The next composite dialogs offer the stored layers.
  ui::AddScriptLine("answer CompDlg_0 Cancel");
  ASSERT_EQ(ClickPanelItem("G SHELL", "Whole part"), 1);
  EXPECT_EQ(CompositeItem(), 0);
  EXPECT_GE(ui::FindRecord("dialog: COMPDLG_0 | \"Define Composite Parameters\" | 4102=\"Total Number of Layers\" 102=\"3\""), 0);
}

TEST_F(MaterialTest, LumpedMassDialogOffersTheLastMassAtTheNode) {
  StartPanels();
  SquareModel();
  ASSERT_TRUE(NodeTable);
  NodeTable[0] = {0, 0, 0};
  NodeTable[1] = {10, 10, 0};
  NodeCount = 2;
  float q[3] = {10, 10, 0};
  int px[2];
  // Projects the position of node 1 into window pixels, so that the scripted click lands on that
  // node in the current view.
  ViewToPixel(px, q);
  const std::string click = "click " + std::to_string(px[0]) + " " + std::to_string(px[1]);
  ui::AddScriptLine(click.c_str());
  ui::AddScriptLine("answer TestDlg_g1 OK 102=1 103=2 104=3 105=0 106=0 107=0");
  ui::AddScriptLine(click.c_str());
  ui::AddScriptLine("answer TestDlg_g1 OK 102=4 103=5 104=6 105=7 106=8 107=9");
  ui::AddScriptLine(click.c_str());
  ui::AddScriptLine("answer TestDlg_g1 Cancel");
  // The definition repeats, a node click and then a dialog, until the Cancel. It returns 0
  // although two masses were stored, so the result does not tell whether anything was made.
  EXPECT_EQ(DefineLumpedMass(), 0);
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_NE(Journal().find("MASS,1,1,2,3,0,0,0,\nMASS,1,4,5,6,7,8,9,\n"), std::string::npos)
      << Journal();
  // The second mass on the same node is added as a new group and does not overwrite the first.
  ASSERT_EQ(GeomPropCount, 2);
  EXPECT_EQ(GeomPropTable[1].MassNode, 1);
  // The third dialog opened with the second mass.
  std::vector<std::string> opened;
  for (const std::string& l : ui::RecordLines())
    if (l.rfind("dialog: TESTDLG_G1 | \"Define Lumped Mass Element\"", 0) == 0) opened.push_back(l);
  // One dialog for each click, including the cancelled one. The checks below index the first and
  // the third, so the count must be right before they run.
  ASSERT_EQ(opened.size(), 3u);
  // No mass exists when the first dialog opens, so its field starts at 0.0.
  EXPECT_NE(opened[0].find("102=\"0.0\""), std::string::npos);
  EXPECT_NE(opened[2].find("102=\"4\" 4103=\"Y Translational Mass\" 103=\"5\""), std::string::npos)
      << opened[2];
  // Without a mesh there is nothing to put a mass on.
  NodeCount = 0;
  EXPECT_EQ(DefineLumpedMass(), 0);
  EXPECT_GE(ui::FindRecord("box: \"MESH Report\" | \"Please mesh element first, then generate "
                           "mass element!\""),
            0);
}

// A plane thickness reaches all the surfaces of the part, and deleting its group must take each of
// them back to GroupNone so that no index to a missing group is left.
TEST_F(MaterialTest, PlaneThicknessOfThreeSurfaces) {
  Model(4, 3);
  ASSERT_EQ(RunCommand("GPLANE,1,0.5"), 1);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(SurfaceTable[s].PropertyGroup, 0) << s;
  ASSERT_EQ(RunCommand("DGPLANE,0"), 1);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(SurfaceTable[s].PropertyGroup, GroupNone) << s;
}

}  // namespace
}  // namespace materialtest

namespace materialtest {
namespace {

// ---- The pictures -------------------------------------------------------------------------

raster::Image Captured;
int CapturedCalls = 0;
// The painter that CapturePainter and PaintHandler call. It has to be set before the dialog runs,
// because neither checks it for null.
DialogCallbackFn CapturedPainter = nullptr;

// Stands in for a section painter: it runs the real one, counts the call and copies the picture of
// control 100. The copy is what the test reads after the dialog has closed.
int CapturePainter(ui::WindowId dialog)
{
  CapturedPainter(dialog);
  ++CapturedCalls;
  if (raster::Image* p = ui::ControlImage(dialog, 100)) Captured = *p;
  return 1;
}

int RepaintSame = 0;

// Paints, spoils the picture (another window over it) and paints again: the same picture.
int PaintHandler(const ui::Event& e)
{
  if (e.kind == ui::EventPaint && e.id == 100) {
    CapturePainter(e.window);
    raster::Image* p = ui::ControlImage(e.window, 100);
    if (!p) return 1;
    // A copy and not a reference, because the fill and the second painting change the same image.
    const raster::Image first = *p;
    raster::FillRect(*p, raster::MakeState(7), raster::ImageRect(*p));
    // Calls the painter directly, so this repeat is not counted in CapturedCalls. A painter that
    // drew only part of its picture would leave some of the colour 7 fill and the comparison would
    // fail.
    CapturedPainter(e.window);
    RepaintSame = p->pixels == first.pixels;
    return 1;
  }
  return 0;
}

// Gives the palette index of a pixel, stored row by row with one byte each. It does not check its
// range, so the test first asserts a picture of at least 125 by 120; the furthest points read are
// x 111 and y 115.
uint8_t At(int x, int y) { return Captured.pixels[static_cast<size_t>(y) * Captured.width + x]; }

// Each picture fills its section in colour 14, shows the hollow parts in the dialog face and
// draws its dimension lines in colour 0; the graphics window's back buffer is left alone.
TEST_F(MaterialTest, SectionPicturesAreDrawnOnTheDialog) {
  StartPanels();
  SquareModel();
  ASSERT_TRUE(BackBuffer.Exists);
  // Copied before any painting and compared after the nine pictures, so a painter that draws into
  // the graphics window instead of the dialog is noticed.
  const std::vector<uint8_t> backBefore = BackBuffer.Image.pixels;
  ASSERT_EQ(EnsureDialogTemplates(), 1);
  struct Case {
    DialogCallbackFn Painter;
    const char* Template;
    int AreaX, AreaY;         // inside the section
    int LineX, LineY;         // on a dimension line
    int HollowX, HollowY;     // in a hollow part (-1 none)
  };
  const Case cases[] = {
      {DrawRectangleSection, "TestDlg_b_rect", 50, 30, 40, 64, -1, -1},
      {DrawCircleSection, "TestDlg_b_circ", 40, 40, 80, 40, -1, -1},
      {DrawPipeSection, "TestDlg_b_pipe", 65, 22, 111, 60, 60, 60},
      {DrawBoxSection, "TestDlg_b_box", 35, 70, 50, 95, 60, 70},
      {DrawTSection, "TestDlg_b_box", 60, 80, 45, 20, -1, -1},
      {DrawLSection, "TestDlg_b_box", 60, 40, 75, 115, -1, -1},
      {DrawISection, "TestDlg_i_beam", 60, 90, 40, 114, -1, -1},
      {DrawCSection, "TestDlg_i_beam", 60, 35, 30, 60, -1, -1},
      {DrawDataSection, "TestDlg_b_data", 40, 35, 60, 50, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Template);
    CapturedCalls = 0;
    // Drops the previous picture. If the painter delivers no image, the width is 0 and the size
    // check fails, and the last case's pixels are not tested again.
    Captured = raster::Image();
    CapturedPainter = c.Painter;
    ui::AddScriptLine((std::string("answer ") + c.Template + " Cancel").c_str());
    RepaintSame = 0;
    // The dialog is run directly with the test's own handler, so all nine painters go through the
    // same paint, spoil and repaint steps whatever their dialog functions do.
    ui::RunDialog(MainWindow, c.Template, PaintHandler);
    ASSERT_GE(CapturedCalls, 1);
    EXPECT_EQ(RepaintSame, 1);
    ASSERT_GE(Captured.width, 125);
    ASSERT_GE(Captured.height, 120);
    EXPECT_EQ(At(c.AreaX, c.AreaY), 14);
    EXPECT_EQ(At(c.LineX, c.LineY), 0);
    if (c.HollowX >= 0) {
      EXPECT_EQ(At(c.HollowX, c.HollowY), 250);
    }
    EXPECT_EQ(At(2, 2), 250);   // the dialog face around the section
    EXPECT_EQ(Captured.palette[250].r, 192);
  }
  EXPECT_EQ(BackBuffer.Image.pixels, backBefore);

  // The rectangle, circle and pipe dialogs paint through their own slots.
  struct Own {
    int (*Dialog)();
    DialogCallbackFn* Slot;
    DialogCallbackFn Painter;
    const char* Template;
  };
  const Own own[] = {
      {RectBeamDialog, &DialogServices.PaintRectSection, DrawRectangleSection, "TestDlg_b_rect"},
      {CircleBeamDialog, &DialogServices.PaintCircleSection, DrawCircleSection, "TestDlg_b_circ"},
      {PipeBeamDialog, &DialogServices.PaintPipeSection, DrawPipeSection, "TestDlg_b_pipe"},
  };
  for (const Own& o : own) {
    SCOPED_TRACE(o.Template);
    // The slot must hold the real painter before it is swapped for CapturePainter, since the same
    // painter is written back after the dialog.
    ASSERT_EQ(*o.Slot, o.Painter);
    CapturedCalls = 0;
    CapturedPainter = o.Painter;
    *o.Slot = CapturePainter;
    ui::AddScriptLine((std::string("answer ") + o.Template + " Cancel").c_str());
    // The queued Cancel closes the dialog, so no section is made, but it has been painted through
    // the slot by then.
    EXPECT_EQ(o.Dialog(), 0);
    *o.Slot = o.Painter;
    EXPECT_GE(CapturedCalls, 1);
  }
  // The dialogs must leave no callback behind, or a later dialog could be painted with this one's
  // picture.
  EXPECT_EQ(DialogCallback, nullptr);
}

}  // namespace
}  // namespace materialtest
