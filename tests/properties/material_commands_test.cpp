// The material commands and their composers: record layout, assignment, defaults, limits,
// undo, and the menu flows that build the lines.
#include <cstring>
#include <string>

#include "material_fixture.h"
#include "results/XyGraphs.h"

namespace materialtest {
namespace {

// Reads a float at a byte offset, so the tests check where a value sits in the record and not just
// that a member holds it. The memcpy avoids alignment and aliasing trouble with a raw pointer.
float FloatAt(const void* record, std::size_t offset) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
// The same for 32-bit integers; the one-byte fields are read straight from the byte pointer
// instead.
int32_t IntAt(const void* record, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

// A group takes two lines: MPROP fills constants 0 to 3 and the name in the record at index
// MaterialCount, then CMPROP fills constants 4 to 9 and raises the count. Anything that changes
// MaterialCount between the two would make them write to different records.
TEST_F(MaterialTest, MpropAndCmpropWriteTheRecordBytes) {
  Model(3, 2, 1);
  MaterialStandin.ModelDimension = 4;
  ASSERT_EQ(RunCommand("MPROP,1,0,2e11,0.3,1.2e-5,7850,Steel"), 1);
  EXPECT_EQ(MaterialCount, 0);   // the group is counted by the second line only
  ASSERT_EQ(RunCommand("CMPROP,1,50,460,0,0,0,2.5e8"), 1);
  EXPECT_EQ(MaterialCount, 1);
  EXPECT_EQ(Newest(), "The material property group 1 is defined.");

  // The offsets are literal on purpose: reordering or resizing a member of MaterialRecord fails
  // here even where the code still compiles. Constant i sits at 524 + 4 * i, so the last one
  // checked, constant 9, is at byte 560.
  const auto* r = reinterpret_cast<const uint8_t*>(&MaterialTable[0]);
  EXPECT_EQ(IntAt(r, 0), 0);              // entity count
  EXPECT_EQ(r[404], 1);                   // whole part
  EXPECT_EQ(r[405], 4);                   // model kind
  EXPECT_EQ(r[406], 0);                   // isotropic
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 409), "Steel");
  EXPECT_EQ(IntAt(r, 512), 0);            // constant count: not set for isotropic groups
  const float expected[10] = {2e11f, 0.3f, 1.2e-5f, 7850.0f, 50.0f, 460.0f, 0, 0, 0, 2.5e8f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(FloatAt(r, 524 + 4 * i), expected[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CurveTable[i].MaterialGroup, 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(SurfaceTable[i].MaterialGroup, 0);
  EXPECT_EQ(VolumeTable[0].MaterialGroup, 0);
  EXPECT_EQ(CurveTable[3].MaterialGroup, GroupNone);   // beyond the model
  // Accepted lines are journaled with a closing comma, even though the commands were given without
  // one.
  EXPECT_EQ(Journal(), "MPROP,1,0,2e11,0.3,1.2e-5,7850,Steel,\nCMPROP,1,50,460,0,0,0,2.5e8,\n");
}

TEST_F(MaterialTest, TargetsOfSurfacesVolumesAndCurves) {
  Model(4, 5, 2);
  // A volume gives its material to every surface of its list.
  ASSERT_EQ(RunCommand("MTGID,3,0,1"), 1);
  // MTGID,kind,slot,index has put volume 1 into slot 0. The second field of MPROP says how many
  // slots to take, so it must match the number of MTGID lines sent before it.
  ASSERT_EQ(RunCommand("MPROP,3,1,1,0.2,0,1,A"), 1);
  ASSERT_EQ(RunCommand("CMPROP,3"), 0);   // prompts are cancelled: nothing counted
  EXPECT_EQ(MaterialCount, 0);
  // Empty fields between commas take defaults, while missing fields prompt. The failed CMPROP left
  // the record of MPROP at index 0, so this line completes it without a second MPROP.
  ASSERT_EQ(RunCommand("CMPROP,3,,,,,,,"), 1);
  EXPECT_EQ(VolumeTable[1].MaterialGroup, 0);
  EXPECT_EQ(SurfaceTable[2].MaterialGroup, 0);
  EXPECT_EQ(SurfaceTable[3].MaterialGroup, 0);
  EXPECT_EQ(SurfaceTable[0].MaterialGroup, GroupNone);
  EXPECT_EQ(VolumeTable[0].MaterialGroup, GroupNone);
  EXPECT_EQ(MaterialTable[0].EntityCount, 1);
  EXPECT_EQ(MaterialTable[0].Entities[0], 1);
  EXPECT_EQ(MaterialTable[0].AssignmentType, 3);
  // CMPROP's defaults.
  EXPECT_FLOAT_EQ(MaterialTable[0].Constants[5], 0.3f);
  EXPECT_FLOAT_EQ(MaterialTable[0].Constants[6], 0.3f);

  // Two slots filled in descending order, 4 and then 0. Only the listed surfaces move to group 1;
  // surface 2 keeps the group 0 it got through its volume.
  ASSERT_EQ(RunCommand("MTGID,2,0,4"), 1);
  ASSERT_EQ(RunCommand("MTGID,2,1,0"), 1);
  ASSERT_EQ(RunCommand("MPROP,2,2,1,0.2,0,1,B"), 1);
  ASSERT_EQ(RunCommand("CMPROP,2,,,,,,,"), 1);
  EXPECT_EQ(SurfaceTable[4].MaterialGroup, 1);
  EXPECT_EQ(SurfaceTable[0].MaterialGroup, 1);
  EXPECT_EQ(SurfaceTable[2].MaterialGroup, 0);

  ASSERT_EQ(RunCommand("MTGID,4,0,3"), 1);
  ASSERT_EQ(RunCommand("MPROP,4,1,1,0.2,0,1,C"), 1);
  ASSERT_EQ(RunCommand("CMPROP,4,,,,,,,"), 1);
  EXPECT_EQ(CurveTable[3].MaterialGroup, 2);
  EXPECT_EQ(CurveTable[0].MaterialGroup, GroupNone);
  EXPECT_EQ(PendingEntityKind, 4);
}

// Each refusal must return 0, leave its reason as the newest message and stay out of the journal.
TEST_F(MaterialTest, RefusalsLeaveTheTablesAsTheyWere) {
  Model(2, 2, 0);
  struct Case {
    const char* Line;
    const char* Message;   // newest line after the refusal
  };
  // Group numbers on a line count from 1, but entity and pair indexes count from 0. So DMPROP,2,7
  // is reported as surface 8, and pair index 300 is already one past the end.
  const Case cases[] = {
      {"MTGID,2,101,0", "Error: Input value is out of range!"},
      {"MPROP,11,0,1,0,0,0,x", "Error: Input value is out of range!"},
      {"MPROP,1,101,1,0,0,0,x", "Error: Input value is out of range!"},
      {"TKCURVE,1,2,300,0,0", "Error: Input value is out of range!"},
      {"TKCURVE,0,2,0,0,0", "Error: Input value is out of range!"},
      {"MMPROP,100,1,1,1,1", "Error: Input value is out of range!"},
      {"DMPROP,2,7,", "Error: The surface 8 does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(RunCommand(c.Line), 0);
    EXPECT_EQ(Newest(), c.Message);
  }
  // A surface that is not in the model: nothing written.
  ASSERT_EQ(RunCommand("MTGID,2,0,9"), 1);
  // MTGID accepted and journaled index 9 with only two surfaces in the model; existence is checked
  // when MPROP uses the list. The empty name below shows that this check comes before the record
  // is written.
  EXPECT_EQ(RunCommand("MPROP,2,1,1,0,0,0,x"), 0);
  EXPECT_EQ(Newest(), "Error: The surface 10 does not exist.");
  EXPECT_EQ(MaterialTable[0].Name[0], '\0');
  EXPECT_EQ(Journal(), "MTGID,2,0,9,\n");

  // A full table.
  MaterialCount = MaterialCapacity;
  // Setting the count alone is enough to make the table look full. The message list is reset for
  // each line because all four give the same text, and a message left by the line before would
  // satisfy the check.
  for (const char* line : {"MPROP,1,0,1,0,0,0,x", "CMPROP,1,0,0,0,0,0,0", "MC1PROP,1,0,1,1,1,0,0,0",
                           "MC4PROP,1,0,0,0,0,0,0,x"}) {
    SCOPED_TRACE(line);
    ResetMessageList();
    EXPECT_EQ(RunCommand(line), 0);
    EXPECT_EQ(Newest(), "The material property group number over the limitation");
    EXPECT_EQ(MaterialCount, MaterialCapacity);
  }
  EXPECT_EQ(CurveTable[0].MaterialGroup, GroupNone);
  // The last pair of a curve is 299.
  MaterialCount = 1;
  // The fields are group, pair count, pair index, temperature and value. A single line stores the
  // total of 300 as well as its own pair, whether or not the other pairs have been sent.
  EXPECT_EQ(RunCommand("TKCURVE,1,300,299,20,45"), 1);
  EXPECT_EQ(MaterialTable[0].ConductivityPairs, 300);
  EXPECT_FLOAT_EQ(MaterialTable[0].Conductivities[299], 45.0f);
  EXPECT_EQ(RunCommand("TCCURVE,1,2,1,100,500"), 1);
  EXPECT_FLOAT_EQ(MaterialTable[0].SpecificHeatTemperatures[1], 100.0f);
}

// The four lines fill 23 constants in sequence: MC1PROP slots 0 to 5, MC2PROP 6 to 11, MC3PROP 12
// to 16 and MC4PROP 17 to 22. A blank second or third value of a direction triple copies the
// first, so one modulus of 2e11 fills slots 0 to 2.
TEST_F(MaterialTest, OrthotropicDefaultsAndModifyCommands) {
  Model(1, 1);
  // MC1PROP has no name field, so the name has to be pending before it runs; the last field of
  // MC4PROP replaces it later.
  std::snprintf(PendingMaterialName, sizeof PendingMaterialName, "%s", "Ply");
  ASSERT_EQ(RunCommand("MC1PROP,1,0,2e11,,,,,,"), 1);
  const MaterialRecord& r = MaterialTable[0];
  EXPECT_EQ(r.MaterialKind, 1);
  EXPECT_EQ(r.ConstantCount, 23);
  EXPECT_STREQ(r.Name, "Ply");
  const float first[6] = {2e11f, 2e11f, 2e11f, 0.3f, 0.3f, 0.3f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(r.Constants[i], first[i]) << i;
  ASSERT_EQ(RunCommand("MC2PROP,1,1,2,3,1e-5,,,"), 1);
  ASSERT_EQ(RunCommand("MC3PROP,1,,4,,,9"), 1);
  ASSERT_EQ(RunCommand("MC4PROP,1,5,,,6,,,Ply2"), 1);
  EXPECT_EQ(MaterialCount, 1);
  EXPECT_EQ(Newest(), "The material property of the group 1 is defined.");
  // Slot 12, left blank, gets a density of 1. In MC3PROP the 4 spreads over slots 13 to 15 and the
  // 9 goes to slot 16.
  const float rest[17] = {1, 2, 3, 1e-5f, 1e-5f, 1e-5f, 1.0f, 4, 4, 4, 9, 5, 5, 5, 6, 6, 6};
  for (int i = 0; i < 17; ++i) EXPECT_FLOAT_EQ(r.Constants[6 + i], rest[i]) << 6 + i;
  EXPECT_STREQ(r.Name, "Ply2");
  // The modify form of MC3PROP defaults the density to 0, and never touches the name.
  ASSERT_EQ(RunCommand("MMC3PROP,1,,7,,,8"), 1);
  EXPECT_FLOAT_EQ(r.Constants[12], 0.0f);
  EXPECT_FLOAT_EQ(r.Constants[15], 7.0f);
  ASSERT_EQ(RunCommand("MMC4PROP,1,1,2,3,4,5,6"), 1);
  EXPECT_FLOAT_EQ(r.Constants[22], 6.0f);
  EXPECT_STREQ(r.Name, "Ply2");
  // The isotropic modify commands also run on this orthotropic group. They overwrite slots 0 to 3
  // and 4 to 9 and leave the material kind at 1.
  ASSERT_EQ(RunCommand("MMPROP,1,7,0.25,1e-6,2"), 1);
  ASSERT_EQ(RunCommand("MCMPROP,1,1,2,3,4,5,6"), 1);
  EXPECT_FLOAT_EQ(r.Constants[1], 0.25f);
  EXPECT_FLOAT_EQ(r.Constants[9], 6.0f);
  EXPECT_EQ(r.MaterialKind, 1);
}

TEST_F(MaterialTest, UndoDropsTheLastGroupAndItsReferences) {
  Model(2, 1, 1);
  // With no group to remove, MTUNDO fails silently: no message and no journal line.
  EXPECT_EQ(RunCommand("MTUNDO"), 0);
  EXPECT_EQ(MessageListCount(), 0);
  EXPECT_EQ(Journal(), "");
  ASSERT_EQ(RunCommand("MPROP,1,0,1,0,0,0,a"), 1);
  ASSERT_EQ(RunCommand("CMPROP,1,0,0,0,0,0,0"), 1);
  ASSERT_EQ(RunCommand("MTUNDO"), 1);
  EXPECT_EQ(MaterialCount, 0);
  EXPECT_EQ(MessageListLine(1), std::string("The material group 1 is removed."));
  EXPECT_EQ(Newest(), "The material property is not defined. Try again!");
  // Nothing points at the index that the next group takes.
  EXPECT_EQ(CurveTable[0].MaterialGroup, GroupNone);
  EXPECT_EQ(SurfaceTable[0].MaterialGroup, GroupNone);
  EXPECT_EQ(VolumeTable[0].MaterialGroup, GroupNone);
  // The next group starts fresh: no curve of the dropped group survives in it.
  MaterialCount = 1;
  // The count is raised so that TKCURVE can address group 1, then lowered so that MPROP reuses the
  // same record. MPROP has to clear the pair count itself, or the new material would inherit the
  // old curve.
  ASSERT_EQ(RunCommand("TKCURVE,1,3,0,20,45"), 1);
  MaterialCount = 0;
  ASSERT_EQ(RunCommand("MPROP,4,0,1,0,0,0,b"), 1);
  EXPECT_EQ(MaterialTable[0].ConductivityPairs, 0);
}

TEST_F(MaterialTest, NamesAreMadeSafeOrRefused) {
  Model(1, 1);
  PendingEntityKind = 1;
  PendingEntityCount = 1;
  MaterialSource = 1;
  struct Case {
    const char* Typed;
    const char* OnLine;   // null: refused
  };
  // Blanks, commas, semicolons and tabs become underscores, since the name travels as one field of
  // a comma-separated line. The last two cases sit on the length limit: 19 characters pass, 20 are
  // refused.
  const Case cases[] = {
      {"Mild steel", "Mild_steel"},
      {"a,b;c\td", "a_b_c_d"},
      {"Nineteen characters", "Nineteen_characters"},
      {"Twenty characters xx", nullptr},
  };
  int groups = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Field 1 is the name and fields 2 to 11 are the ten constants, written as if the dialog had
    // been filled in.
    std::snprintf(DialogFieldTable[1].ResultText, DialogTextSize, "%s", c.Typed);
    for (int i = 2; i <= 11; ++i) std::snprintf(DialogFieldTable[i].ResultText, DialogTextSize, "1");
    int ok = DefineIsotropicMaterial();
    if (!c.OnLine) {
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(MaterialCount, groups);
      EXPECT_NE(Newest().find("too long"), std::string::npos);
      // Refused before the library is offered anything.
      EXPECT_EQ(ui::FindRecord("box: \"Material Library\"", 0), groups > 0 ? 0 : -1);
      continue;
    }
    ASSERT_EQ(ok, 1);
    ++groups;
    EXPECT_STREQ(MaterialTable[groups - 1].Name, c.OnLine);
    EXPECT_NE(Journal().find(std::string(",1,") + c.OnLine + ",\n"), std::string::npos);
  }
}

TEST_F(MaterialTest, DefineFlowBuildsTheLinesAndOffersTheLibrary) {
  StartPanels();
  Model(2, 1);
  const std::string before = ReadFile(Path("MATERIAL.LIB"));
  ASSERT_EQ(ClickPanelItem("M TYPE", "Isotropic"), 1);
  // Answers are queued first because the dialogs open and close inside the calls below. Control
  // 100 is the name, 102 to 105 end up on the MPROP line and 106 to 111 on the CMPROP line.
  ui::AddScriptLine("answer TestDlg_m2 OK 100=\"My steel\" 102=2e11 103=0.3 104=1.2e-5 105=7850 "
                    "106=50 107=460 108=0 109=0 110=0 111=2.5e8");
  ui::AddScriptLine("answer \"Material Library\" No");
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Whole part"), 1);
  ASSERT_EQ(DefineMaterialType("Define"), 1);
  EXPECT_EQ(Newest(), "The material group 1 (isotropic) is defined. Done. Success.");
  EXPECT_EQ(Journal(), "MPROP,1,1,2e+11,0.3,1.2e-05,7850,My_steel,\n"
                       "CMPROP,1,50,460,0,0,0,2.5e+08,\n");
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), before);   // declined
  // The next isotropic dialog offers the last group's values.
  PrepareMaterialDialog(MaterialIsotropic);
  EXPECT_STREQ(DialogFieldTable[1].DefaultText, "My_steel");
  EXPECT_STREQ(DialogFieldTable[2].DefaultText, "2e+11");
  EXPECT_EQ(DialogFieldTable[11].ControlId, 111);
  // An orthotropic dialog does not.
  PrepareMaterialDialog(MaterialOrthotropic);
  EXPECT_STREQ(DialogFieldTable[1].DefaultText, "Material Name");
  // Field 24 is the last orthotropic one: the name in field 1, then 23 constants.
  EXPECT_STREQ(DialogFieldTable[24].DefaultText, "0.0");

  // Orthotropic with a zero modulus: no line.
  ResetMessageList();
  ASSERT_EQ(ClickPanelItem("M TYPE", "Orthotropic"), 1);
  ui::AddScriptLine("answer TestDlg_m3 OK 100=Ply 102=1 103=0 104=1");
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Whole part"), 1);
  EXPECT_EQ(DefineMaterialType("Define"), 0);
  EXPECT_TRUE(Printed("Young's modulus cannot be zero. Please try again."));
  EXPECT_EQ(MaterialCount, 1);
}

TEST_F(MaterialTest, SelectTakesALibraryMaterialInTheCurrentUnits) {
  StartPanels();
  Model(2, 1);
  UnitSystem = 4;   // MM
  ui::AddScriptLine("answer ListDlg_material OK 99=#6");
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Whole part"), 1);
  ASSERT_EQ(SelectMaterial("Select"), 1);
  EXPECT_EQ(Newest(), "The material group 1 is selected. Done. Success.");
  const MaterialRecord& r = MaterialTable[0];
  EXPECT_STREQ(r.Name, "Aluminium_6061-T6");
  // The expected values are the SI ones converted: 6.89e10 Pa / 1000 = 6.89e7, and 2700 kg/m^3 /
  // 1e9 = 2.7e-6. A float near 6.89e7 moves in steps of 8, so the tolerance of 10 is little more
  // than one step.
  EXPECT_NEAR(r.Constants[0], 6.89e7f, 10.0f);      // mN/mm^2 (kPa)
  EXPECT_NEAR(r.Constants[1], 0.33f, 1e-6f);
  EXPECT_NEAR(r.Constants[3], 2.7e-6f, 1e-9f);      // kg/mm^3
  EXPECT_NEAR(r.Constants[9], 276000.0f, 0.1f);     // yield, kPa
  EXPECT_EQ(MaterialLibrary.Entries, nullptr);      // released
  EXPECT_NE(Journal().find("MPROP,1,1,6.89e+07,0.33,2.36e-05,2.7e-06,Aluminium_6061-T6,"),
            std::string::npos);

  // The user-defined unit system has no library.
  UnitSystem = 5;
  EXPECT_EQ(SelectMaterial("Select"), 0);
  EXPECT_GE(ui::FindRecord("box: \"User defined unit system\""), 0);
  // Cancel in the list.
  UnitSystem = 2;
  EXPECT_EQ(SelectMaterial("Select"), 0);
  // The flag must be down again after a cancelled list, or the next command could take it for its
  // own cancel.
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(MaterialCount, 1);
}

TEST_F(MaterialTest, DeleteRunsDmpropAndAssignMenuNeedsGeometry) {
  StartPanels();
  SquareModel();
  ASSERT_EQ(RunCommand("MPROP,1,0,1,0,0,0,a"), 1);
  ASSERT_EQ(RunCommand("CMPROP,1,0,0,0,0,0,0"), 1);
  ClickCurve(1);   // surface 2 is picked by two of its curves
  ClickCurve(2);
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Surface"), 1);
  ASSERT_EQ(RemoveMaterialAssignment("Delete"), 1);
  EXPECT_EQ(SurfaceTable[1].MaterialGroup, GroupNone);
  EXPECT_EQ(SurfaceTable[0].MaterialGroup, 0);
  EXPECT_NE(Journal().find("DMPROP,2,1,\n"), std::string::npos);
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Whole part"), 1);
  ASSERT_EQ(RemoveMaterialAssignment("Delete"), 1);
  EXPECT_EQ(CurveTable[2].MaterialGroup, GroupNone);

  // Picking curves for a define: one MTGID line per pick.
  ClickCurve(2);
  ClickCurve(0);
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Curve"), 1);
  // Each pick gets the next slot in click order, so curve 2 is in slot 0 and curve 0 in slot 1.
  ASSERT_EQ(AssignMaterialMenu(), 1);
  EXPECT_EQ(PendingEntityCount, 2);
  EXPECT_EQ(PendingEntityKind, 4);
  EXPECT_NE(Journal().find("MTGID,4,0,2,\nMTGID,4,1,0,\n"), std::string::npos);

  // Without curves there is nothing to assign to.
  CurveCount = 0;
  // The surfaces stay in the model; having no curves is enough for the menu to refuse.
  ResetMessageList();
  ASSERT_EQ(ClickPanelItem("M ASSIGN", "Whole part"), 1);
  EXPECT_EQ(AssignMaterialMenu(), 0);
  EXPECT_EQ(Newest(), "No gemetry.");
}

TEST_F(MaterialTest, TemperatureCurveDialogRunsOneLinePerPair) {
  Model(1, 1);
  MaterialCount = 1;
  // 12 conductivity pairs in two rows (10 and 2); the specific heat is not checked.
  ui::AddScriptLine("answer TestDlg_tcurve OK 102=1 103=12 104=0 105=1 106=0");
  std::string row1 = "answer TestDlg_lc4 OK";
  // One row dialog holds ten pairs, temperature at 102 + 2 * i and value at 103 + 2 * i. Pair 9
  // therefore uses controls 120 and 121 with 90 and 10. The second row starts at 102 again for
  // pairs 10 and 11.
  for (int i = 0; i < 10; ++i)
    row1 += " " + std::to_string(102 + 2 * i) + "=" + std::to_string(10 * i) + " " +
            std::to_string(103 + 2 * i) + "=" + std::to_string(i + 1);
  ui::AddScriptLine(row1.c_str());
  ui::AddScriptLine("answer TestDlg_lc4 OK 102=100 103=11 104=110 105=12");
  ASSERT_EQ(DefineTemperatureCurve(), 1);
  const MaterialRecord& r = MaterialTable[0];
  EXPECT_EQ(r.ConductivityPairs, 12);
  EXPECT_FLOAT_EQ(r.ConductivityTemperatures[9], 90.0f);
  EXPECT_FLOAT_EQ(r.Conductivities[11], 12.0f);
  EXPECT_EQ(r.SpecificHeatPairs, 0);
  EXPECT_EQ(XyCurveKind, 37);   // the new conductivity curve is plotted
  std::string j = Journal();
  EXPECT_NE(j.find("TKCURVE,1,12,0,0,1,\n"), std::string::npos);
  EXPECT_NE(j.find("TKCURVE,1,12,11,110,12,\n"), std::string::npos);
  // The unchecked specific heat still sends one line, with a pair count of 0.
  EXPECT_NE(j.find("TCCURVE,1,0,0,0,0,\n"), std::string::npos);

  // Over the limit: refused before any line.
  const std::size_t lines = Journal().size();
  // The conductivity count of 2 is valid and only the specific heat count of 301 is not. The
  // unchanged journal shows that both are checked before the first pair is sent.
  ui::AddScriptLine("answer TestDlg_tcurve OK 102=1 103=2 104=301 105=1 106=1");
  EXPECT_EQ(DefineTemperatureCurve(), 0);
  EXPECT_EQ(Newest(), "The data pair is over the limitation");
  EXPECT_EQ(Journal().size(), lines);
  // A group that does not exist.
  ui::AddScriptLine("answer TestDlg_tcurve OK 102=0 103=2 104=0 105=1 106=0");
  EXPECT_EQ(DefineTemperatureCurve(), 0);
  EXPECT_GE(ui::FindRecord("The material group 0 doesn't exist. Try again"), 0);
}

TEST_F(MaterialTest, MenusRegisterEveryItemOfTheMenuFile) {
  ResetMenuActions();
  ASSERT_EQ(BuildMaterialMenu(), 1);
  // The total has to change with every item added to or removed from the menu. The loop then looks
  // up each registered title and label, so a misspelt one fails by name.
  EXPECT_EQ(MenuActionRegistry.Count, 31);
  for (int i = 0; i < MenuActionRegistry.Count; ++i) {
    const MenuActionRecord& r = MenuActionRegistry.Records[i];
    int m = FindMenuByTitle(r.MenuTitle);
    ASSERT_GE(m, 0) << r.MenuTitle;
    EXPECT_GE(FindMenuItem(m, r.ItemLabel), 0) << r.MenuTitle << " / " << r.ItemLabel;
  }
  EXPECT_EQ(std::string(MaterialLibraryPath), folder + "/MATERIAL.LIB");
  // The undo items run only with a group to undo.
  EXPECT_EQ(InvokeMenuAction("MATERIAL", "Undo", 0), 0);
  EXPECT_EQ(InvokeMenuAction("MATERIAL", "Purge", 0), 0);
  EXPECT_EQ(Newest(), "The material property is not defined");
}

}  // namespace
}  // namespace materialtest
