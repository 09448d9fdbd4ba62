// The AISC section tables: reading a table (format, limits, the program folder only), the
// section command a row composes, the shipped tables against the published dimensions, the
// "Select AISC" path of a user, and AISCBEAM / AISCEXT.
#include <filesystem>
#include <string>

#include "material_fixture.h"
#include "properties/BeamSections.h"

namespace materialtest {
namespace {

const char* const Tables[] = {"angle.ais", "cbeam.ais", "hpbeam.ais", "mbeam.ais", "mcbeam.ais",
                              "pipe.ais",  "rangle.ais", "sbeam.ais",  "stube.ais", "wbeam.ais"};

class AiscTest : public MaterialTest {
 protected:
  void SetUp() override {
    MaterialTest::SetUp();
    for (const char* t : Tables)
      std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/" + t, Path(t),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    ResetAiscState();
    MaterialTest::TearDown();
  }
  // Reads the table of `family` into fresh rows, as the list dialog's fill routine does.
  static int Read(int family) {
    ResetAiscState();
    AiscFamily = family;
    AiscRowTable = static_cast<AiscRow*>(std::calloc(AiscRowLimit, sizeof(AiscRow)));
    return ReadAiscTable(0);
  }
  static int Row(const char* designation) {
    for (int r = 0; r < AiscRowCount; ++r)
      if (std::string(AiscRowTable[r].Designation) == designation) return r;
    return -1;
  }
  static std::string Compose(const char* designation, int mode = 1, int count = 1) {
    char line[256] = "";
    const int r = Row(designation);
    if (r < 0 || !ComposeAiscCommand(r, mode, count, line, sizeof line)) return "";
    return line;
  }
};

TEST_F(AiscTest, LinesGiveTheirTokensAndTheIFamiliesTheirDimensions) {
  WriteFile(Path("wbeam.ais"), "W9X1, 10 ,2.5,0.3 0.2,,9, 4,8.5\n"
                               "\n"
                               " , ,,\n"
                               "W9X2 11 2.6 0.31 0.21 9 4.1 8.6\r\n");
  ASSERT_EQ(Read(20), 1);
  ASSERT_EQ(AiscRowCount, 2);
  EXPECT_STREQ(AiscRowTable[0].Designation, "W9X1");
  EXPECT_STREQ(AiscRowTable[0].Fields[0], "10");
  EXPECT_STREQ(AiscRowTable[0].Fields[6], "8.5");
  EXPECT_STREQ(AiscRowTable[1].Fields[6], "8.6");
  EXPECT_EQ(MessageListCount(), 0);   // nothing was cut
  // w token 7, h token 8, a token 5, both flanges token 4.
  EXPECT_EQ(Compose("W9X1"), "GIBEAM 5 5 1 1 4 8.5 0.2 0.3 0.3 AISC-WBEAM-W9X1");

  // Every family's command and title.
  struct Case {
    int Family;
    const char* Expected;
  };
  const Case cases[] = {
      {11, "GLBEAM 8 4 1 1 4 8.5 0.2 0.3 AISC-ANGLE-W9X1"},
      {17, "GLBEAM 8 4 1 1 4 8.5 0.2 0.3 AISC-RANGLE-W9X1"},
      {12, "GCBEAM 7 5 1 1 4 8.5 0.2 0.3 0.3 AISC-CBEAM-W9X1"},
      {15, "GCBEAM 7 5 1 1 4 8.5 0.2 0.3 0.3 AISC-MCBEAM-W9X1"},
      {13, "GIBEAM 5 5 1 1 4 8.5 0.2 0.3 0.3 AISC-HPBEAM-W9X1"},
      // A pipe has pressure 0; pipe and tube titles longer than a token go as two tokens.
      {16, "G4BEAM 4 3 1 1 4 0.2 0 AISC-PipePIPE-W9X1"},
      {19, "GBOXBEAM 3 4 1 1 4 8.5 0.2 0.3 AISC-STUBESTUBE-W9X 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Family);
    AiscTableFamily = c.Family;
    EXPECT_EQ(Compose("W9X1"), c.Expected);
  }
}

TEST_F(AiscTest, ReadingStopsAtTheLimitsAndSaysSo) {
  std::string text;
  for (int i = 0; i < 205; ++i) text += "S" + std::to_string(i) + " 1 2 3 4 5 6 7\n";
  WriteFile(Path("sbeam.ais"), text);
  ASSERT_EQ(Read(18), 1);
  EXPECT_EQ(AiscRowCount, 200);
  EXPECT_STREQ(AiscRowTable[199].Designation, "S199");
  EXPECT_TRUE(Printed("The table sbeam.ais holds more than 200 sections: the first ones are "
                      "listed."));

  std::string many = "M1";
  for (int i = 2; i <= 25; ++i) many += " " + std::to_string(i);
  WriteFile(Path("mbeam.ais"), many + "\n" + std::string(45, 'A') + " 1 2 3 4 5 6 7\n");
  ResetMessageList();
  ASSERT_EQ(Read(14), 1);
  ASSERT_EQ(AiscRowCount, 2);
  EXPECT_STREQ(AiscRowTable[0].Fields[18], "20");
  EXPECT_STREQ(AiscRowTable[0].Fields[19], "");
  EXPECT_EQ(std::string(AiscRowTable[1].Designation), std::string(39, 'A'));
  EXPECT_TRUE(Printed("The table mbeam.ais has lines of more than 20 tokens: the rest is not "
                      "read."));
  EXPECT_TRUE(Printed("The table mbeam.ais has tokens of more than 39 characters: they are "
                      "cut."));
  // Its title would be cut: refused.
  AiscTableFamily = 14;
  EXPECT_EQ(Compose(std::string(39, 'A').c_str()), "");
}

// A section value that is not finite refuses the whole table, named with its line: no row of
// it can become a section.
TEST_F(AiscTest, ANonFiniteValueRefusesTheTable) {
  WriteFile(Path("wbeam.ais"), "W9X1 10 2.5 0.3 0.2 9 4 8.5\nW9X2 11 2.6 nan 0.21 9 4.1 8.6\n");
  EXPECT_EQ(Read(20), 0);
  EXPECT_EQ(AiscRowCount, 0);
  EXPECT_TRUE(Printed("The file wbeam.ais, line 2: \"nan\" is not a finite number; nothing of the file is used."));
  EXPECT_EQ(Compose("W9X1"), "");
  WriteFile(Path("wbeam.ais"), "W9X1 10 2.5 0.3 0.2 9 4 1e39\n");
  EXPECT_EQ(Read(20), 0);
  EXPECT_TRUE(Printed("The file wbeam.ais, line 1: \"1e39\" is not a finite number; nothing of the file is used."));
}

TEST_F(AiscTest, TablesComeFromTheProgramFolderOnly) {
  const std::string other = Path("work");
  std::filesystem::create_directory(other);
  WriteFile(other + "/cbeam.ais", "PLANTED 1 2 3 4 5 6 7\n");
  os::SetCurrentFolder(other);
  ASSERT_EQ(Read(12), 1);
  EXPECT_EQ(Row("PLANTED"), -1);
  EXPECT_GE(Row("C15X40"), 0);
  // A missing table: message 240 and no rows.
  std::filesystem::remove(Path("cbeam.ais"));
  EXPECT_EQ(Read(12), 0);
  EXPECT_EQ(AiscRowCount, 0);
  EXPECT_EQ(Newest(), "AISC file cannot opened.");
  os::SetCurrentFolder(folder);
}

// Published dimensions (AISC shapes database, inches): three shapes a family, and every
// shipped table reads whole.
TEST_F(AiscTest, ShippedTablesHoldThePublishedDimensions) {
  struct Spot {
    int Family;
    const char* Designation;
    double T4, T5, T7, T8;   // flange, web, width, depth
  };
  const Spot spots[] = {
      {20, "W14X90", 0.71, 0.44, 14.5, 14},       {20, "W8X10", 0.205, 0.17, 3.94, 7.89},
      {20, "W44X335", 1.77, 1.03, 15.9, 44},      {18, "S24X121", 1.09, 0.8, 8.05, 24.5},
      {18, "S24X106", 1.09, 0.62, 7.87, 24.5},    {14, "M12.5X12.4", 0.228, 0.155, 3.75, 12.5},
      {14, "M12X11.8", 0.225, 0.177, 3.07, 12},   {13, "HP18X204", 1.13, 1.13, 18.1, 18.3},
      {13, "HP18X181", 1, 1, 18, 18},             {12, "C15X40", 0.65, 0.52, 3.52, 15},
      {12, "C15X33.9", 0.65, 0.4, 3.4, 15},       {15, "MC18X58", 0.625, 0.7, 4.2, 18},
      {15, "MC18X51.9", 0.625, 0.6, 4.1, 18},     {11, "L12X12X1-1/4", 1.25, 1.25, 12, 12},
      {11, "L12X12X1-3/8", 1.38, 1.38, 12, 12},   {17, "L8X6X1", 1, 1, 6, 8},
      {17, "L8X4X3/4", 0.75, 0.75, 4, 8},         {16, "Pipe24STD", 0.349, 0.349, 24, 24},
      {16, "Pipe12STD", 0.349, 0.349, 12.75, 12.75}, {16, "Pipe8XXS", 0.816, 0.816, 8.625, 8.625},
      {19, "HSS24X12X1/2", 0.465, 0.465, 12, 24}, {19, "HSS6X6X1/4", 0.233, 0.233, 6, 6},
      {19, "HSS8X4X1/4", 0.233, 0.233, 4, 8},
  };
  int counts[21] = {};
  for (int family = AiscFamilyFirst; family <= AiscFamilyLast; ++family) {
    SCOPED_TRACE(AiscTableFile(family));
    ResetMessageList();
    ASSERT_EQ(Read(family), 1);
    EXPECT_EQ(MessageListCount(), 0) << Newest();
    EXPECT_GT(AiscRowCount, 10);
    counts[family] = AiscRowCount;
    for (const Spot& s : spots) {
      if (s.Family != family) continue;
      SCOPED_TRACE(s.Designation);
      const int r = Row(s.Designation);
      ASSERT_GE(r, 0);
      const AiscRow& row = AiscRowTable[r];
      EXPECT_NEAR(std::atof(row.Fields[2]), s.T4, 1e-9);
      EXPECT_NEAR(std::atof(row.Fields[3]), s.T5, 1e-9);
      EXPECT_NEAR(std::atof(row.Fields[5]), s.T7, 1e-9);
      EXPECT_NEAR(std::atof(row.Fields[6]), s.T8, 1e-9);
    }
  }
  EXPECT_EQ(counts[20], 200);   // W ships a representative 200 of its 283
  EXPECT_EQ(counts[19], 200);
  EXPECT_EQ(counts[16], 51);
}

// The path of a user: GPROP "Beam Section", "Select AISC", the family, the row and the targets.
TEST_F(AiscTest, SelectAiscAssignsTheChosenSectionWholeTitle) {
  StartPanels();
  SquareModel();
  auto choose = [](const char* family, const char* answer, const char* target) {
    ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Select AISC"), 1);
    ASSERT_EQ(ClickPanelItem("AISC BEAM", family), 1);
    ASSERT_EQ(ui::AddScriptLine(answer), 1);
    if (target) {
      ASSERT_EQ(ClickPanelItem("G BEAM", target), 1);
    }
  };
  // Only in the American Standard units.
  UnitSystem = 2;
  ASSERT_EQ(ClickPanelItem("BEAM TYPE", "Select AISC"), 1);
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  EXPECT_EQ(GeomPropCount, 0);
  EXPECT_TRUE(Printed("The AISC code is the unit of American Standard only."));

  UnitSystem = 0;
  choose("WBEAM", "answer LISTDLG_M1 OK 99=W14X90", "Whole part");
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  ASSERT_EQ(GeomPropCount, 1);
  const GeomPropRecord& r = GeomPropTable[0];
  EXPECT_STREQ(r.Name, "AISC-WBEAM-W14X90");
  EXPECT_EQ(r.Shape, BeamShapeI);
  const float v[5] = {14.5f, 14, 0.44f, 0.71f, 0.71f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r.Values[i], v[i]) << i;
  EXPECT_TRUE(Printed("The WBEAM beam section W14X90 is selected, and assign to geometry."));
  EXPECT_EQ(AiscRowTable, nullptr);   // the rows are freed

  // The tube's long title reaches the group whole, and replays from the journal.
  choose("STUBE", "answer LISTDLG_M1 OK 99=HSS24X12X1/2", "Whole part");
  ASSERT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "AISC-STUBESTUBE-HSS24X12X1/2");
  EXPECT_EQ(GeomPropTable[0].Shape, BeamShapeBox);
  const std::string journal = Journal();
  EXPECT_NE(journal.find("GBOXBEAM,3,4,1,1,12,24,0.465,0.465,AISC-STUBESTUBE-HSS,24X12X1/2,"),
            std::string::npos)
      << journal;
  GeomPropTable[0].Name[0] = '\0';
  ASSERT_EQ(RunCommand("GBOXBEAM,3,4,1,1,12,24,0.465,0.465,AISC-STUBESTUBE-HSS,24X12X1/2,"), 1);
  EXPECT_STREQ(GeomPropTable[0].Name, "AISC-STUBESTUBE-HSS24X12X1/2");

  // OK with no row chosen, and Cancel, assign nothing.
  const std::string before = Journal();
  choose("PIPE", "answer LISTDLG_M1 OK", nullptr);
  EXPECT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  choose("PIPE", "answer LISTDLG_M1 Cancel", nullptr);
  EXPECT_EQ(ClickPanelItem("GPROP", "Beam Section"), 1);
  EXPECT_EQ(Journal(), before);
  EXPECT_STREQ(GeomPropTable[0].Name, "AISC-STUBESTUBE-HSS24X12X1/2");
}

TEST_F(AiscTest, AutomaticOptionKeepsTheLineInGbm) {
  Model(2, 0);
  ASSERT_EQ(Read(16), 1);
  AiscFamilyWord[0] = '\0';
  ListSelection = Row("Pipe8XXS");
  ASSERT_GE(ListSelection, 0);
  ASSERT_EQ(AiscSectionCommand(), 1);
  EXPECT_EQ(ReadFile(Path("g_bm")), "G4BEAM 4 3 1 1 8.625 0.816 0 AISC-PipePIPE-Pipe8 XXS\n");
  EXPECT_STREQ(GeomPropTable[0].Name, "AISC-PipePIPE-Pipe8XXS");
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[2], 0.0f);   // no pressure
}

TEST_F(AiscTest, SectionsByTheirProperties) {
  // No curves: message 147.
  EXPECT_EQ(RunCommand("AISCBEAM W8X10 20 1 1 5 2.96 30.8 2.09 3.94 7.89"), 0);
  EXPECT_EQ(Newest(), "No gemetry.");
  // AISCEXT with no group has nothing to write to.
  EXPECT_EQ(RunCommand("AISCEXT W8X10 1 1 5 0.17 0.205 0.205"), 0);
  Model(3, 0);
  ASSERT_EQ(RunCommand("AISCBEAM W8X10 20 1 1 5 2.96 30.8 2.09 3.94 7.89"), 1);
  ASSERT_EQ(GeomPropCount, 1);
  const GeomPropRecord& r = GeomPropTable[0];
  EXPECT_STREQ(r.Name, "AISC W8X10");
  EXPECT_EQ(r.Shape, BeamShapeData);
  EXPECT_EQ(r.ElementKind, GeomPropBeam);
  EXPECT_EQ(r.ValueCount, 5);
  EXPECT_EQ(r.LayerCount, 1);
  EXPECT_EQ(r.LayerIndex, 0);
  const float v[5] = {2.96f, 30.8f, 2.09f, 3.94f, 7.89f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r.Values[i], v[i]) << i;
  EXPECT_EQ(CurveTable[2].PropertyGroup, 0);
  ASSERT_EQ(RunCommand("AISCEXT W8X10 1 1 5 0.17 0.205 0.21"), 1);
  EXPECT_FLOAT_EQ(r.Values[22], 0.17f);
  EXPECT_FLOAT_EQ(r.Values[23], 0.205f);
  EXPECT_FLOAT_EQ(r.Values[24], 0.21f);
  // More values than a group holds.
  EXPECT_EQ(RunCommand("AISCBEAM W8X10 20 1 1 153 1 1 1 1 1"), 0);
  EXPECT_EQ(GeomPropTable[0].ValueCount, 5);
}

}  // namespace
}  // namespace materialtest
