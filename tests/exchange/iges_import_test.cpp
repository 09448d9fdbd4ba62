// The IGES import through File > "Open IGES File" on the headless backend: the field parsers,
// the Global section, the sections and their log, the directory entries and their passes, the
// Parameter Data field cursor and the refusals, on small IGES files written here.
#include <filesystem>
#include <string>
#include <vector>

#include "iges_fixture.h"

namespace igestest {
namespace {

using IgesImport = IgesTest;

// ---- the field parsers -----------------------------------------------------------------------

TEST(IgesFields, IntegerFloatAndRealFields) {
  struct Case {
    const char* Text;
    int Result;
    int32_t Value;
    int Advance;
  };
  const Case ints[] = {
      {"  42;", 1, 42, 5},         // blanks, digits, the delimiter
      {";", -1, 0, 0},             // the record ends: no advance
      {",", 0, 0, 1},              // an empty field
      {"7,8;", 1, 7, 2},
      {"   ", -2, 0, 0},           // all blank
      {"12", -2, 0, 0},            // no delimiter
      {"12345678901234567890,", -2, 0, 0},   // 20 characters: longer than the field room
      {"1234567890123456789,", 1, 2147483647, 20},   // 19 characters: read, held at the range
  };
  for (const Case& c : ints) {
    int32_t v = -5;
    int pos = 10;
    EXPECT_EQ(ParseIntField(c.Text, &v, &pos), c.Result) << c.Text;
    if (c.Result >= 0) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
    EXPECT_EQ(pos, 10 + c.Advance) << c.Text;
  }
  float f = 0;
  int pos = 0;
  EXPECT_EQ(ParseFloatField(" 2.5E1,", &f, &pos), 1);
  EXPECT_FLOAT_EQ(f, 25.0f);
  EXPECT_EQ(pos, 7);
  // The double-precision exponent letter of IGES reals.
  pos = 0;
  EXPECT_EQ(ParseFloatField("1.5D-2;", &f, &pos), 1);
  EXPECT_FLOAT_EQ(f, 0.015f);
  double d = 0;
  pos = 0;
  EXPECT_EQ(ParseRealField("  -0.125,next", &d, &pos), 1);
  EXPECT_DOUBLE_EQ(d, -0.125);
  EXPECT_EQ(pos, 9);
  pos = 0;
  EXPECT_EQ(ParseRealField("1.00000000000000000000000E+00,", &d, &pos), 1);
  EXPECT_DOUBLE_EQ(d, 1.0);
  pos = 3;
  EXPECT_EQ(ParseRealField(",", &d, &pos), 0);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ParseRealField(";", &d, &pos), -1);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ParseRealField("1.0", &d, &pos), -2);
  // A delimiter beyond column 72 is not found.
  int32_t i = 0;
  EXPECT_EQ(ParseIntField((std::string(72, ' ') + "5,").c_str(), &i, &pos), -2);
}

TEST(IgesFields, HollerithStrings) {
  char s[FieldBufferSize];
  int pos = 0;
  EXPECT_EQ(IgesParseHollerith("12HABCDEFGHIJKL,next", s, &pos), 2);
  EXPECT_STREQ(s, "ABCDEFGHIJKL");
  EXPECT_EQ(pos, 16);   // two digits, H, twelve characters, the delimiter
  pos = 0;
  EXPECT_EQ(IgesParseHollerith("  3Ha,b;", s, &pos), 1);
  EXPECT_STREQ(s, "a,b");   // a delimiter inside the string is part of it
  EXPECT_EQ(pos, 8);
  pos = 0;
  EXPECT_EQ(IgesParseHollerith("123HABC,", s, &pos), -2);   // three count digits
  EXPECT_EQ(IgesParseHollerith("9HABC,", s, &pos), -2);     // the count runs past the text
  EXPECT_EQ(IgesParseHollerith("ABC,", s, &pos), -2);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(IgesParseHollerith(",", s, &pos), 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(IgesParseHollerith(";", s, &pos), -1);
  EXPECT_EQ(pos, 1);
  EXPECT_STREQ(s, "");
}

// ---- the Global section ----------------------------------------------------------------------

TEST_F(IgesImport, GlobalParametersAndTheUnitFlag) {
  // Two commas: the default delimiters, the next parameter from column 3.
  ASSERT_EQ(IgesParseGlobal(GlobalWithUnit("2").c_str()), 1);
  EXPECT_EQ(IgesGlobal.ParameterDelimiter, ',');
  EXPECT_EQ(IgesGlobal.RecordDelimiter, ';');
  EXPECT_STREQ(IgesGlobal.SendingProduct, "SENDING");
  EXPECT_STREQ(IgesGlobal.FileName, "part.igs");
  EXPECT_EQ(IgesGlobal.IntegerBits, 32);
  EXPECT_EQ(IgesGlobal.DoubleSignificance, 15);
  EXPECT_STREQ(IgesGlobal.ReceivingProduct, "RECEIVE");
  EXPECT_FLOAT_EQ(IgesGlobal.ModelScale, 1.0f);
  EXPECT_EQ(IgesGlobal.UnitFlag, 2);
  EXPECT_STREQ(IgesGlobal.UnitName, "MM");
  EXPECT_STREQ(IgesGlobal.FileDate, "20261217.042500");
  EXPECT_FLOAT_EQ(IgesGlobal.MinResolution, 1e-6f);
  EXPECT_FLOAT_EQ(IgesGlobal.MaxCoordinate, 1000.0f);
  EXPECT_STREQ(IgesGlobal.Author, "AUTHOR");
  EXPECT_STREQ(IgesGlobal.Organisation, "ORG");
  EXPECT_EQ(IgesGlobal.IgesVersion, 11);
  EXPECT_STREQ(IgesGlobal.ModelDate, "20261217.042500");
  EXPECT_EQ(UnitSystem, 5);   // millimetres: user defined
  EXPECT_FLOAT_EQ(ProjectState.GridUnits, 1.0f);
  EXPECT_TRUE(PrintedPart("User defined unit system"));

  // Unit flag -> unit system.
  const std::pair<const char*, int> units[] = {{"1", 0}, {"6", 2}, {"10", 1}, {"4", 5}};
  for (const auto& u : units) {
    UnitSystem = 3;
    IgesParseGlobal(GlobalWithUnit(u.first).c_str());
    EXPECT_EQ(UnitSystem, u.second) << u.first;
  }
  EXPECT_EQ(std::string(UnitSystemName(1)).find("Metric") != std::string::npos, true);

  // An empty unit flag keeps the system and the grid, and still shows it.
  UnitSystem = 3;
  ProjectState.GridUnits = 4.0f;
  ResetMessageList();
  IgesParseGlobal(GlobalWithUnit("").c_str());
  EXPECT_EQ(UnitSystem, 3);
  EXPECT_FLOAT_EQ(ProjectState.GridUnits, 4.0f);
  EXPECT_TRUE(Printed("CM Standard unit system is selected. Done. Success."));
}

TEST_F(IgesImport, GlobalDelimitersStringsCutAndAnEarlyEnd) {
  // Delimiters given; the fields are read with "," and ";" as before.
  IgesParseGlobal("1H,,1H;,4HSEND,,,,32;");
  EXPECT_EQ(IgesGlobal.ParameterDelimiter, ',');
  EXPECT_EQ(IgesGlobal.RecordDelimiter, ';');
  EXPECT_STREQ(IgesGlobal.SendingProduct, "SEND");
  EXPECT_EQ(IgesGlobal.IntegerBits, 32);
  // The record delimiter alone, after a default parameter delimiter.
  IgesParseGlobal(",1H:,4HSEND;");
  EXPECT_EQ(IgesGlobal.RecordDelimiter, ':');
  EXPECT_STREQ(IgesGlobal.SendingProduct, "SEND");
  // The record ends early: later parameters keep their defaults, the unit is still shown.
  UnitSystem = 2;
  ResetMessageList();
  IgesParseGlobal(",,4HSEND;4HFILE,");
  EXPECT_STREQ(IgesGlobal.FileName, "");
  EXPECT_EQ(UnitSystem, 2);
  EXPECT_FALSE(MessageListCount() == 0);
  // A unit name longer than its 8-byte slot is cut, with a message.
  ResetMessageList();
  IgesParseGlobal(",,,,,,,,,,,,,1,10HMILLIMETRE,;");
  EXPECT_STREQ(IgesGlobal.UnitName, "MILLIME");
  EXPECT_EQ(UnitSystem, 0);
  EXPECT_TRUE(PrintedPart("\"units name\" is longer than 7 characters; it is cut."));
  // Nothing at all, and garbage.
  EXPECT_EQ(IgesParseGlobal(""), 1);
  EXPECT_EQ(IgesParseGlobal("\x01\xff garbage without delimiters"), 1);
  EXPECT_EQ(IgesParseGlobal("1H"), 1);
}

// ---- the whole import ------------------------------------------------------------------------

std::vector<Entity> LineAndArc() {
  return {{110, "110,0.,0.,0.,10.,0.,0.;"}, {100, "100,0.,0.,0.,1.,0.,0.,1.;"}};
}

TEST_F(IgesImport, AFileBecomesAProjectWithItsLog) {
  const std::string path = WriteDrawing("part.igs", File(LineAndArc()));
  ImportIgesFile(path, Answers{});
  EXPECT_EQ(std::string(ProjectName), Path("job"));
  EXPECT_FLOAT_EQ(MergeTolerance, 0.001f);
  EXPECT_EQ(UnitSystem, 5);
  const std::vector<std::string> log = LogLines();
  // One Start line of 81 bytes, three Global lines, four directory lines, two parameter lines.
  const std::vector<std::string> expected = {
      "C* IGSIN " + path,
      "C*",
      "C* Preprocess",
      "C*",
      "C* Section     Offset     Lines",
      "C*",
      "C* Start            0         1",
      "C* Global          81         3",
      "C* Directory      324         4",
      "C* Parameter      648         2",
      "C* Terminate      810         1",
      "C*",
      "C* Total IGES Entities: 2",
      "C*",
      "C* Total Entity 100 Circular Arc                   =     1",
      "C* Total Entity 110 Line                           =     1",
      "C*",
      "C* Total IGES Entities translated                  =     2",
      "C*",
      "C* End IGSIN " + path,
  };
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(Printed("The IGES file " + path + " opened, the project name " + Path("job") +
                      ". Success"));
  // The line and the arc are built; the work areas stay, the transformation table goes.
  EXPECT_EQ(CurveCount, 2);
  EXPECT_NE(SplinePool.Base, nullptr);
  EXPECT_EQ(SplinePool.Capacity, SplinePoolBytes);
  EXPECT_EQ(SplinePool.Used, 0);
  EXPECT_NE(IgesSurfaceTable, nullptr);
  EXPECT_EQ(IgesTransformTable, nullptr);
  EXPECT_EQ(IgesFile, nullptr);
  EXPECT_EQ(ImportTraceFile, nullptr);
}

TEST_F(IgesImport, EveryKnownTypeIsCountedButPointsAndParametricCurvesAreNot) {
  std::vector<Entity> e;
  for (int type : {104, 106, 108, 112, 114, 116, 118, 120, 122, 141, 143, 124, 126, 128, 144})
    e.push_back({type, std::to_string(type) + ",1.;"});
  e.push_back({126, "126,1.;", "00000500"});   // a parameter-space curve: not read
  e.push_back({102, "102,0;", "00000500"});    // composite and curve on surface: read
  e.push_back({142, "142,0;", "00000500"});
  e.push_back({999, "999;"});                  // unknown: skipped
  ImportIgesText(File(e));
  const std::vector<std::string> counts = Logged("C* Total Entity ");
  std::vector<std::string> types;
  for (const std::string& l : counts) {
    types.push_back(l.substr(16, 3));
    EXPECT_EQ(l.substr(l.size() - 5), "    1") << l;
  }
  const std::vector<std::string> expected = {"102", "104", "106", "108", "112", "114",
                                             "118", "120", "122", "124", "126", "128",
                                             "141", "142", "143", "144"};
  EXPECT_EQ(types, expected);
  EXPECT_EQ(Logged("C* Total IGES Entities: ")[0], "C* Total IGES Entities: 19");
  EXPECT_EQ(Logged("C* Total IGES Entities translated")[0],
            "C* Total IGES Entities translated                  =    16");
}

// A reader that keeps the fields of its entity as IgesNextField gives them.
std::vector<std::vector<std::string>> FieldsRead;
std::vector<int> PassOfRead;
int RecordFields() {
  std::vector<std::string> f;
  for (int i = 0; i < 8; ++i) {
    IgesNextField();
    f.push_back(IgesField);
  }
  FieldsRead.push_back(f);
  PassOfRead.push_back(IgesFilterMode);
  return 0;
}

int RowOf(int type) {
  for (int r = 0; r < IgesEntityTypeCount; ++r)
    if (IgesEntityTable[r].Type == type) return r;
  return -1;
}

TEST_F(IgesImport, FieldsOfTheParameterData) {
  FieldsRead.clear();
  PassOfRead.clear();
  IgesEntityTable[RowOf(110)].Reader = RecordFields;
  IgesEntityTable[RowOf(124)].Reader = RecordFields;
  // A blank after a delimiter ends the line's fields; a ";" leaves every later field empty;
  // the back pointer of columns 65 to 72 is never a field.
  Entity line{110};
  line.Texts = {"110,1., ignored", "2.5,3.;"};
  const std::string text = File({line, {124, "124,9.;"}});
  ImportIgesText(text);
  ASSERT_EQ(FieldsRead.size(), 2u);
  // The transformation matrices are read first (pass 1), the curves in pass 3.
  EXPECT_EQ(PassOfRead, (std::vector<int>{1, 3}));
  EXPECT_EQ(FieldsRead[0], (std::vector<std::string>{"124", "9.", "", "", "", "", "", ""}));
  EXPECT_EQ(FieldsRead[1], (std::vector<std::string>{"110", "1.", "2.5", "3.", "", "", "", ""}));
}

TEST_F(IgesImport, FieldsRunOutAtTheEndOfTheSectionAndAtABadPointer) {
  FieldsRead.clear();
  IgesEntityTable[RowOf(110)].Reader = RecordFields;
  // No ";": the fields go on to the end of the Parameter Data and stay empty after it. A
  // pointer beyond the section gives only empty fields, and the entity is still counted.
  std::string text = File({{110, "110,1.,"}, {110, "110,2.;"}});
  const std::size_t d = text.find(igestest::Line("     110       2", 'D', 3).substr(0, 16));
  ASSERT_NE(d, std::string::npos);
  text.replace(d, 16, "     110     999");
  ImportIgesText(text);
  ASSERT_EQ(FieldsRead.size(), 2u);
  EXPECT_EQ(FieldsRead[0], (std::vector<std::string>{"110", "1.", "110", "2.", "", "", "", ""}));
  EXPECT_EQ(FieldsRead[1], (std::vector<std::string>(8, "")));
  EXPECT_EQ(Logged("C* Total Entity 110")[0].substr(51), "=     2");
}

TEST_F(IgesImport, CrLfAndLfFilesGiveTheSameLog) {
  const std::vector<Entity> e = LineAndArc();
  ImportIgesText(File(e, GlobalWithUnit("10"), "\n"));
  std::vector<std::string> lf = LogLines();
  EXPECT_EQ(UnitSystem, 1);
  EXPECT_STREQ(ProjectName, Path("job").c_str());
  ClearProject();
  ImportIgesText(File(e, GlobalWithUnit("10"), "\r\n"));
  std::vector<std::string> crlf = LogLines();
  EXPECT_STREQ(ProjectName, Path("job").c_str());
  ASSERT_EQ(lf.size(), crlf.size());
  // The offsets differ by one byte per line before the section; the counts do not.
  EXPECT_EQ(crlf[7], "C* Global          82         3");
  EXPECT_EQ(crlf[10], "C* Terminate      820         1");
  for (std::size_t i = 0; i < lf.size(); ++i) {
    if (i >= 6 && i <= 10) {
      EXPECT_EQ(lf[i].substr(0, 12), crlf[i].substr(0, 12));
      EXPECT_EQ(lf[i].substr(lf[i].size() - 8), crlf[i].substr(crlf[i].size() - 8));
    } else {
      EXPECT_EQ(lf[i], crlf[i]);
    }
  }
  EXPECT_EQ(UnitSystem, 1);
}

TEST_F(IgesImport, LongAndShortLinesAreEachOneLine) {
  // A Start line of 200 columns is one line, not three; short Start lines are lines too.
  FieldsRead.clear();
  IgesEntityTable[RowOf(110)].Reader = RecordFields;
  std::string text = File({{110, "110,4.;"}});
  text = std::string(200, 'x') + "\n\n" + text;
  ImportIgesText(text);
  EXPECT_EQ(Logged("C* Start")[0], "C* Start            0         3");
  ASSERT_EQ(FieldsRead.size(), 1u);
  EXPECT_EQ(FieldsRead[0][1], "4.");
}

TEST_F(IgesImport, SeekingLinesOfASection) {
  const std::string path = WriteDrawing("part.igs", File(LineAndArc()));
  IgesFile = std::fopen(path.c_str(), "rb");
  ASSERT_NE(IgesFile, nullptr);
  IgesPreprocess();
  EXPECT_EQ(IgesSectionTable[IgesSectionDirectory].Lines, 4);
  EXPECT_EQ(IgesSeekSection(IgesSectionDirectory, 3), 3);
  EXPECT_EQ(IgesReadLine(), IgesSectionDirectory);
  EXPECT_EQ(std::string(IgesLine).substr(72), "D      3");
  EXPECT_EQ(IgesReadLine(), IgesSectionDirectory);
  EXPECT_EQ(IgesReadLine(), 0);   // the section ends
  EXPECT_EQ(IgesSeekSection(IgesSectionParameter, 5), 2);
  EXPECT_EQ(IgesReadLine(), 0);
  EXPECT_EQ(IgesSeekSection(0, 1), 0);
  EXPECT_EQ(IgesSeekSection(6, 1), 0);
  EXPECT_EQ(IgesSeekSection(IgesSectionParameter, 0), 0);
  EXPECT_EQ(IgesSeekSection(IgesSectionParameter, 2), 2);
  EXPECT_EQ(IgesReadLine(), IgesSectionParameter);
  EXPECT_EQ(std::string(IgesLine).substr(0, 4), "100,");
  // The directory fields: sequence numbers written as a letter and digits.
  EXPECT_EQ(IgesReadDirectoryEntry(2), 0);   // no pass enabled: skipped
  EXPECT_EQ(IgesEntry.Field[1], 100);
  EXPECT_EQ(IgesEntry.Field[2], 2);
  EXPECT_EQ(IgesEntry.Field[10], 3);
  EXPECT_EQ(IgesEntry.Field[11], 100);
  EXPECT_EQ(IgesEntry.Field[14], 1);
  EXPECT_EQ(IgesEntry.Field[20], 4);
  EXPECT_STREQ(IgesEntry.Text[9], "00000000");
  ResetIgesImport();
}

// ---- refusals and failures -------------------------------------------------------------------

TEST_F(IgesImport, RefusalsLeaveEverythingAsItWas) {
  // A project open: the File menu prints and does nothing.
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("open").c_str());
  Script("menu 103");
  ui::RunScriptToEnd();
  EXPECT_TRUE(Printed("Please close current project " + Path("open") + ", then open IGES file."));
  EXPECT_EQ(ImportIges(), 0);
  ProjectName[0] = '\0';

  // A missing file, a cancelled dialog, a cancelled project name.
  Script("menu 103");
  Script("file " + Path("missing.igs"));
  ui::RunScriptToEnd();
  EXPECT_TRUE(BoxShown("IGSIN Error|File " + Path("missing.igs") + " is not found."));
  Script("menu 103");
  Script("file cancel");
  ui::RunScriptToEnd();
  Answers none;
  none.Project = "";
  ImportIgesText(File(LineAndArc()), none);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_FALSE(std::filesystem::exists(Path("igsout.txt")));
  EXPECT_EQ(IgesFile, nullptr);

  // The log cannot be written: no project is left open.
  std::filesystem::create_directories(Path("ro/igsout.txt"));
  Answers ro;
  ro.Project = "ro/job";
  ImportIgesText(File(LineAndArc()), ro);
  EXPECT_TRUE(BoxShown("IGSIN Error|Can not create file igsout.txt."));
  EXPECT_STREQ(ProjectName, "");
  EXPECT_EQ(IgesFile, nullptr);
}

TEST_F(IgesImport, AnEmptyDirectoryEndsAfterTheSectionTable) {
  ImportIgesText(File({}));
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(log[8], "C* Directory        0         0");
  EXPECT_EQ(log[10], "C* Terminate      324         1");
  EXPECT_TRUE(PrintedPart("has no directory entries"));
  EXPECT_EQ(SplinePool.Base, nullptr);
  EXPECT_EQ(IgesFile, nullptr);
  EXPECT_EQ(ImportTraceFile, nullptr);
}

int StopReading() { return -1; }

TEST_F(IgesImport, AReadingFailureAbandonsTheImportNotTheProgram) {
  IgesEntityTable[RowOf(110)].Reader = StopReading;
  ImportIgesText(File(LineAndArc()));
  EXPECT_TRUE(BoxShown("IGES|It cannot read the IGES file!"));
  EXPECT_STREQ(ProjectName, "");
  EXPECT_NE(MainWindow, 0);
  EXPECT_EQ(SplinePool.Base, nullptr);
  EXPECT_EQ(IgesTransformTable, nullptr);
  EXPECT_EQ(IgesFile, nullptr);
  EXPECT_EQ(ImportTraceFile, nullptr);
  // The program goes on: the next import runs from zero counts.
  IgesEntityTable[RowOf(110)].Reader = ReturnZero;
  ImportIgesText(File(LineAndArc()));
  EXPECT_EQ(Logged("C* Total Entity 110")[0].substr(51), "=     1");
  EXPECT_STREQ(ProjectName, Path("job").c_str());
}

TEST_F(IgesImport, AnyBytesEndWithAMessageOrAProject) {
  const std::string cases[] = {
      std::string("\x00\x01\x02\xff\n\n\n", 7),
      "",
      std::string(5000, 'D'),
      // Directory lines without numbers and a Global section without delimiters.
      igestest::Line("garbage", 'G', 1) + "\n" + igestest::Line("xx", 'D', 1) + "\n" + igestest::Line("yy", 'D', 2) + "\n",
      // Hollerith counts beyond the Global text.
      igestest::Line("1H,,1H;,99HSHORT", 'G', 1) + "\n",
  };
  for (const std::string& c : cases) {
    ImportIgesText(c);
    EXPECT_EQ(IgesFile, nullptr);
    EXPECT_EQ(ImportTraceFile, nullptr);
    EXPECT_FALSE(LogLines().empty());
    EXPECT_STREQ(ProjectName, Path("job").c_str());
    ClearProject();
  }
}

}  // namespace
}  // namespace igestest
