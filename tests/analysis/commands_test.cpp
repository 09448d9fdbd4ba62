// Typed analysis lines: the words and control texts they store, byte for byte, the journal,
// the range refusals (which change nothing), prompts, keyword matching and replay.
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis_fixture.h"

namespace analysistest {
namespace {

// Words read through ControlWordFloat; every other number goes through ControlWord as an integer.
// A real-valued word left out of this set would be compared by the wrong reading of its storage.
const std::set<int> FloatWords = {196, 202, 203, 204, 210, 211, 214, 216,
                                  218, 219, 221, 222, 225, 226, 227, 228};

// A float word is widened to double before it is compared for exact equality. The expected value
// must therefore be the same float: 1e-4f matches a stored 1e-4, while the plain double 1e-4 would
// not. Values such as 0.5 or 2.5 are exact in both types and need no suffix.
double Word(int n) {
  return FloatWords.count(n) ? static_cast<double>(ControlWordFloat(n)) : ControlWord(n);
}

// One typed line and what the record must hold after it, starting from an empty record. The two
// nullptr texts mean "expected empty", which is true only because the test resets the record
// before each case.
struct TypedCase {
  const char* Line;
  int Type;
  const char* Control;        // bytes 0-199
  const char* Continuation;   // bytes 200-399 (nullptr: left untouched, stays empty)
  const char* Spectrum;       // bytes 500-699 (nullptr: stays empty)
  // Word number and expected value. Only the words listed are compared, so a case can name just
  // those its line is there to show.
  std::vector<std::pair<int, double>> Words;
};

// The flags for stresses and printing are inverted in the text but not in the words. In "STATIC 3
// 0 0 1 1 2 1 0.5" the typed 0 0 give words 188 and 189 as 0 and the third and fourth numbers of
// the text as 1 1. The typed 3, the heat step, goes to word 193 and comes after the coupling 2 in
// the text. Reals are written in their shortest form, so 1e-9 becomes 1e-09 and 1e-4 becomes
// 0.0001.
const std::vector<TypedCase>& TypedCases() {
  static const std::vector<TypedCase> cases = {
      // Stresses and printing wanted are written as 0: the engine's "yes".
      {"STATIC 0 1 1 0 0 0 0 0", 0, "*CONTROL 0 0 0 0 0 0 0 0 0 0", nullptr, nullptr,
       {{176, 1}, {187, 0}, {188, 1}, {189, 1}, {190, 0}, {191, 0}, {192, 0}, {193, 0},
        {194, 0}, {195, 0}, {196, 0.0}}},
      {"STATIC 3 0 0 1 1 2 1 0.5", 0, "*CONTROL 0 0 1 1 1 1 2 3 1 0.5", nullptr, nullptr,
       {{176, 1}, {188, 0}, {189, 0}, {190, 1}, {191, 1}, {192, 2}, {193, 3}, {195, 1},
        {196, 0.5}}},
      {"STATIC -10 1 0 0 0 999999 9 1e-9", 0, "*CONTROL 0 0 0 1 0 0 999999 -10 9 1e-09",
       nullptr, nullptr, {{193, -10}, {192, 999999}, {195, 9}, {196, 1e-9f}}},
      // No soft spring: its value is kept as 0 whatever was typed.
      {"STATIC 0 1 1 0 0 0 0 7.5", 0, "*CONTROL 0 0 0 0 0 0 0 0 0 0", nullptr, nullptr,
       {{195, 0}, {196, 0.0}}},
      {"NSTATIC 1 0 10 2 30 0.001 0 2.5", 13, "*CONTROL 0 0 0 0 0 0 ", " 1 0 10 2 30 0.001 0 2.5",
       nullptr,
       {{177, 1}, {187, 13}, {188, 1}, {189, 1}, {190, 0}, {191, 0}, {192, 0}, {193, 0},
        {194, 0}, {197, 1}, {198, 0}, {199, 10}, {200, 2}, {201, 30}, {202, 0.001f},
        {203, 0.0}, {204, 2.5}}},
      {"NSTATIC 0 1 5 0 20 1e-5 0 1", 13, "*CONTROL 0 0 0 0 0 0 ", " 0 1 5 0 20 1e-05 0 1",
       nullptr, {{197, 0}, {198, 1}, {202, 1e-5f}, {204, 1.0}}},
      {"STRESS 12", 8, "*CONTROL 8 0 0 0 0 0 0", nullptr, nullptr,
       {{181, 1}, {187, 8}, {223, 12}}},
      {"FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1", 1, "*CONTROL 1 0 0 0 0 1 0 0 1",
       " 10 200 0.0001 1 -3 0", nullptr,
       {{179, 1}, {187, 1}, {189, 1}, {190, 0}, {191, 1}, {192, 0}, {193, 0}, {195, 1},
        {212, 10}, {213, 200}, {214, 1e-4f}, {215, 1}, {216, -3.0}, {217, 1}}},
      {"FREQUENCY 0 1 0 5 1 1 0.01 0 5 0 0", 1, "*CONTROL 1 0 0 1 1 0 0 5 0",
       " 1 1 0.01 0 5 1", nullptr, {{192, 5}, {212, 1}, {215, 0}, {216, 5.0}, {217, 0}}},
      // The buckling line carries the unit system as its fourth value.
      {"BUCKLING 2 1 1 1 0 3 15 1e-4 1", 2, "*CONTROL 2 0 0 0 1 0 0 3", " 15 0.0001 0 2",
       nullptr,
       {{178, 1}, {187, 2}, {188, 0}, {189, 1}, {190, 1}, {191, 0}, {192, 3}, {193, 2},
        {194, 0}, {213, 15}, {214, 1e-4f}, {217, 1}}},
      {"DYNAMIC 1 1 0 0 0 2.5 100 0.1 0.02", 3, "*CONTROL 3 0 0 0 0 0 0 0",
       " 0 2.5 100 0.1 0.02", nullptr,
       {{180, 1}, {187, 3}, {188, 0}, {189, 1}, {192, 0}, {193, 0}, {218, 0.0}, {219, 2.5},
        {220, 100}, {221, 0.1f}, {222, 0.02f}}},
      // The spectrum's stress argument reaches the line only, not word 188.
      {"SPEC 1 1 0 1 2 10 0.05 1 1 0 3", 4, "*CONTROL 4 0 0 0 0 1 0", nullptr,
       " 10 0.05 1 1 0 2 3",
       {{182, 1}, {187, 4}, {188, 0}, {189, 1}, {191, 1}, {193, 0}, {224, 10},
        {225, 0.05f}, {226, 1.0}, {227, 1.0}, {228, 0.0}, {229, 2}}},
      // Thermal: heat coupling 5 whatever was typed; the unit system ends the line.
      {"THERMAL 4 1 1 0 1 20 0.5 1 1 25 1e-3", 5, "*CONTROL 5 0 0 0 0 0 5 0 0 0",
       "20 0.5 1 1 25 0.001 2", nullptr,
       {{183, 1}, {187, 5}, {188, 0}, {189, 1}, {192, 5}, {193, 0}, {205, 20}, {206, 1},
        {207, 1}, {208, 1}, {209, 25}, {210, 1e-3f}, {211, 0.5}}},
      // The dialogs' thermal line: ", " is one separator.
      {"THERMAL 0, 0, 1, 5, 0, 10, 2, 0, 0, 15, 0.0001", 5, "*CONTROL 5 0 0 0 0 0 5 0 0 0",
       "10 2 0 0 15 0.0001 2", nullptr, {{205, 10}, {211, 2.0}, {209, 15}}},
      {"SEEPAGE 1", 7, "*CONTROL 7 0 0 0 0 0 0 0", nullptr, nullptr,
       {{185, 1}, {187, 7}, {189, 1}, {190, 0}, {191, 0}, {192, 0}, {193, 0}}},
      {"SEEPAGE 0", 7, "*CONTROL 7 0 0 1 0 0 0 0", nullptr, nullptr, {{189, 0}}},
      {"ELECTRIC 1", 6, "*CONTROL 6 0 0 0 0 0 0 0", nullptr, nullptr,
       {{184, 1}, {187, 6}, {189, 1}}},
  };
  return cases;
}

// The text of a fixed-size area up to its first null, or the whole area when it is full and has no
// null. The bound keeps the read from running on into the next area.
std::string Area(const char* area, std::size_t size) { return std::string(area, strnlen(area, size)); }

TEST_F(AnalysisTest, TypedLinesStoreTheirWordsAndControlTextsByteForByte) {
  for (const auto& c : TypedCases()) {
    SCOPED_TRACE(c.Line);
    // Without this, the continuation or spectrum text of an earlier case would still be there and
    // the cases that expect an empty one would fail.
    ResetControlRecord();
    ASSERT_EQ(RunCommand(c.Line), 1);
    EXPECT_EQ(AnalysisType, c.Type);
    EXPECT_EQ(Area(ControlRecord.ControlText, ControlTextSize), c.Control);
    EXPECT_EQ(Area(ControlRecord.ContinuationText, ControlTextSize),
              c.Continuation ? c.Continuation : "");
    EXPECT_EQ(Area(ControlRecord.SpectrumText, ControlTextSize), c.Spectrum ? c.Spectrum : "");
    for (const auto& [n, v] : c.Words) EXPECT_EQ(Word(n), v) << "word " << n;
    // Nothing outside the record's own areas and words is written.
    EXPECT_EQ(ControlRecord.TitleText[0], '\0');
    // These two words belong to no command in the table, so a value here would mean that a command
    // wrote past its own words.
    EXPECT_EQ(ControlRecord.Reserved175, 0);
    EXPECT_EQ(ControlRecord.Unused186, 0);
  }
}

// The journal changes the separators, not the numbers: blanks and ", " both become one comma, a
// comma ends the line, and 1e-4 stays as typed although the control text holds 0.0001.
TEST_F(AnalysisTest, TypedLinesAreJournalledAsGiven) {
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  ASSERT_EQ(RunCommand("FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"), 1);
  ASSERT_EQ(RunCommand("THERMAL 0, 0, 1, 5, 0, 10, 2, 0, 0, 15, 0.0001"), 1);
  EXPECT_EQ(Journal(),
            "STATIC,0,1,1,0,0,0,0,0,\n"
            "FREQUENCY,1,0,1,0,10,200,1e-4,1,-3,1,1,\n"
            "THERMAL,0,0,1,5,0,10,2,0,0,15,0.0001,\n");
}

TEST_F(AnalysisTest, OutOfRangeValuesAreRefusedAndChangeNothing) {
  // Several lines step just past a limit that TypedCases shows as accepted: soft spring 9 passes
  // and 10 does not, heat step -10 passes and -11 does not, heat coupling 999999 passes and
  // 1000000 does not.
  const char* refused[] = {
      "STATIC 0 1 1 0 0 0 10 0",            // soft spring above 9
      "STATIC -11 1 1 0 0 0 0 0",           // heat step below -10
      "STATIC 0 2 1 0 0 0 0 0",             // stress flag
      "STATIC 0 1 1 0 0 1000000 0 0",       // heat coupling
      "NSTATIC 101 0 1 0 10 1e-5 0 1",      // material flag
      "NSTATIC 0 0 100001 0 10 1e-5 0 1",   // load steps
      "STRESS 100000",
      "STRESS -1",
      "FREQUENCY 0 0 0 6 1 1 1e-4 0 0 0 0",     // heat coupling above 5
      "FREQUENCY 0 0 0 0 0 1 1e-4 0 0 0 0",     // no eigenvalue
      "FREQUENCY 0 0 0 0 1 1 1e-4 0 0 0 2",     // soft spring is a flag here
      "BUCKLING 0 0 0 0 0 0 2001 1e-4 0",       // iterations
      "BUCKLING 0 0 0 0 0 0 0 1e-4 0",
      "DYNAMIC 0 0 0 0 0 1 0 0 0",              // no time step
      "DYNAMIC 0 0 0 0 0 1 100000 0 0",
      "SPEC 0 0 0 0 101 1 0 0 0 0 0",           // base motion type
      "SPEC 0 0 0 0 0 501 0 0 0 0 0",           // modes
      "SPEC 0 0 0 0 0 1 0 0 0 0 101",           // favoured mode, the last argument
      "THERMAL 0 0 0 6 0 0 1 0 0 15 1e-4",      // heat coupling
      "THERMAL 0 0 0 5 0 0 1 0 0 1001 1e-4",    // iterations
      "SEEPAGE 2",
      "ELECTRIC -1",
  };
  // A record that holds a set-up of every kind, so any stray write shows.
  ASSERT_EQ(RunCommand("TITLE Plate"), 1);
  ASSERT_EQ(RunCommand("SPEC 1 1 0 1 2 10 0.05 1 1 0 3"), 1);
  ASSERT_EQ(RunCommand("THERMAL 4 1 1 0 1 20 0.5 1 1 25 1e-3"), 1);
  // This must be the last set-up command, since the loop below expects the analysis type to be
  // still frequency after each refusal.
  ASSERT_EQ(RunCommand("FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"), 1);
  // Compared as raw bytes below, so a change in a text's tail behind its null, or in a word that
  // no case lists, shows as well.
  const ControlRecordData before = ControlRecord;
  const std::string journal = Journal();
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    // All refusals give the same message. With the list emptied, the message found below can only
    // come from the current line and not from the one before it.
    ResetMessageList();
    EXPECT_EQ(RunCommand(line), 0);
    EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
    EXPECT_EQ(AnalysisType, AnalysisFrequency);
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(Newest(), "Error: Input value is out of range!");
  }
}

// A NaN compares false with both ends of a range, so a test written as "below the minimum or above
// the maximum" would let it through.
TEST_F(AnalysisTest, ValuesThatAreNoNumberAreRefused) {
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  const ControlRecordData before = ControlRecord;
  // The soft spring flag is 1 here on purpose: with 0 the value is stored as 0 whatever was typed,
  // and the NaN would not reach the record.
  EXPECT_EQ(RunCommand("STATIC 0 1 1 0 0 0 1 nan"), 0);
  EXPECT_EQ(RunCommand("DYNAMIC 0 1 0 0 0 inf 10 0 0"), 0);
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
  EXPECT_EQ(AnalysisType, AnalysisStatic);
}

TEST_F(AnalysisTest, BareCommandPromptsForEveryValueAndJournalsTheDefaults) {
  // One empty answer for each of the eleven values of FREQUENCY; an empty answer takes the
  // default. The check that no script line is left proves that each value was asked for once.
  for (int i = 0; i < 11; ++i) ui::AddScriptLine("answer TESTDLG OK 1008=");
  ASSERT_EQ(RunCommand("FREQUENCY"), 1);
  EXPECT_EQ(ui::ScriptLinesLeft(), 0);
  EXPECT_EQ(AnalysisType, AnalysisFrequency);
  // The printing flag defaults to 0, which the text shows as 1 in its fourth number. The mode
  // print flag at the end of the continuation line is turned round in the same way.
  EXPECT_EQ(Area(ControlRecord.ControlText, ControlTextSize), "*CONTROL 1 0 0 1 0 0 0 0 0");
  EXPECT_EQ(Area(ControlRecord.ContinuationText, ControlTextSize), " 1 1 0.0001 0 0 1");
  // Defaults have no typed text to repeat, so integers are journalled plainly and reals with six
  // decimals: 1e-4 becomes 0.000100.
  EXPECT_EQ(Journal(), "FREQUENCY,0,0,0,0,1,1,0.000100,0,0.000000,0,0,\n");
  EXPECT_GE(ui::FindRecord("Number of eigenvalue"), 0);
}

// Six of the eight values are typed, so just the last two are asked. The answer 2.5e-3 is
// journalled as 0.002500, unlike a typed value, which keeps its own spelling.
TEST_F(AnalysisTest, MissingValuesAreAskedAndAnsweredOnes) {
  ui::AddScriptLine("answer TESTDLG OK 1008=1");
  ui::AddScriptLine("answer TESTDLG OK 1008=2.5e-3");
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0"), 1);
  EXPECT_EQ(Area(ControlRecord.ControlText, ControlTextSize),
            "*CONTROL 0 0 0 0 0 0 0 0 1 0.0025");
  EXPECT_EQ(Journal(), "STATIC,0,1,1,0,0,0,1,0.002500,\n");
}

// The line gives two values, the third is answered and the fourth is cancelled. Nothing may be
// stored or journalled until all the values are in, or the record would mix a half-read static
// set-up with the dynamic one.
TEST_F(AnalysisTest, CancelledPromptChangesNothing) {
  ASSERT_EQ(RunCommand("DYNAMIC 1 1 0 0 0 2.5 100 0.1 0.02"), 1);
  const ControlRecordData before = ControlRecord;
  const std::string journal = Journal();
  ui::AddScriptLine("answer TESTDLG OK 1008=1");
  ui::AddScriptLine("answer TESTDLG Cancel");
  EXPECT_EQ(RunCommand("STATIC 0 1"), 0);
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
  EXPECT_EQ(AnalysisType, AnalysisDynamic);
  EXPECT_EQ(Journal(), journal);
  // The cancel must not outlive its command and reach the next one.
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(AnalysisTest, RecordAccumulatesTheSetUpsAndSpecKeepsTheStressFlag) {
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  ASSERT_EQ(RunCommand("SPEC 0 1 0 0 0 5 0.02 1 0 0 0"), 1);
  EXPECT_EQ(ControlWord(188), 1);   // from STATIC; SPEC's stress 0 reaches its line only
  // The typed stress 0 appears here as 1, the third number, while word 188 still holds the 1 that
  // STATIC stored. The text and the word may therefore disagree after SPEC.
  EXPECT_EQ(Area(ControlRecord.ControlText, ControlTextSize), "*CONTROL 4 0 1 0 0 0 0");
  ASSERT_EQ(RunCommand("DYNAMIC 0 1 0 0 0 1 10 0 0"), 1);
  ASSERT_EQ(RunCommand("STRESS 3"), 1);
  ASSERT_EQ(RunCommand("SEEPAGE 1"), 1);
  // The set-up flags are never cleared; the last command decides word 187 and the text.
  EXPECT_EQ(ControlWord(176), 1);
  EXPECT_EQ(ControlWord(182), 1);
  EXPECT_EQ(ControlWord(180), 1);
  EXPECT_EQ(ControlWord(181), 1);
  EXPECT_EQ(ControlWord(185), 1);
  // NSTATIC was not run, so its flag stays 0: a flag tells that its own command has run, not
  // merely that some analysis was set up.
  EXPECT_EQ(ControlWord(177), 0);
  EXPECT_EQ(ControlWord(187), 7);
  EXPECT_EQ(ControlWord(220), 10);   // the dynamic set-up stays for the stress dialog
  EXPECT_EQ(Area(ControlRecord.ControlText, ControlTextSize), "*CONTROL 7 0 0 0 0 0 0 0");
  // Commands without a continuation line leave the earlier one where it was.
  EXPECT_EQ(Area(ControlRecord.ContinuationText, ControlTextSize), " 0 1 10 0 0");
  // Left by SPEC, although three further commands have run since; none of them writes the spectrum
  // area.
  EXPECT_EQ(Area(ControlRecord.SpectrumText, ControlTextSize), " 5 0.02 1 0 0 0 0");
}

TEST_F(AnalysisTest, StaticClearsTheResultReadingFlags) {
  ProjectState.VfdResultFlag = 1;
  ProjectState.VfsResultFlag = 1;
  ASSERT_EQ(RunCommand("FREQUENCY 1 0 1 0 10 200 1e-4 1 -3 1 1"), 1);
  // The frequency command leaves the flag raised, which shows that the clearing below comes from
  // STATIC and not from every analysis command.
  EXPECT_EQ(ProjectState.VfdResultFlag, 1);
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  EXPECT_EQ(ProjectState.VfdResultFlag, 0);
  EXPECT_EQ(ProjectState.VfsResultFlag, 0);
}

// Case is ignored and both words are cut to five characters before they are compared, so STATICS
// is read as STATI and matches STATIC.
TEST_F(AnalysisTest, KeywordsCompareTheirFirstFiveCharacters) {
  ASSERT_EQ(RunCommand("stati 0 1 1 0 0 0 0 0"), 1);
  EXPECT_EQ(AnalysisType, AnalysisStatic);
  ASSERT_EQ(RunCommand("STATICS 0 1 1 0 0 0 0 0"), 1);
  ASSERT_EQ(RunCommand("NSTAT 1 0 10 2 30 0.001 0 2.5"), 1);
  EXPECT_EQ(AnalysisType, AnalysisNonlinear);
  ASSERT_EQ(RunCommand("FREQU 1 0 1 0 10 200 1e-4 1 -3 1 1"), 1);
  EXPECT_EQ(AnalysisType, AnalysisFrequency);
  ASSERT_EQ(RunCommand("sPeC 1 1 0 1 2 10 0.05 1 1 0 3"), 1);
  EXPECT_EQ(AnalysisType, AnalysisSpectrum);
  // SPEC has four letters: a longer word is not SPEC.
  const ControlRecordData before = ControlRecord;
  // Cut to five characters this is SPECT, which differs from SPEC. On the next line STAT fails the
  // other way round, being shorter than STATI.
  EXPECT_EQ(RunCommand("SPECTRUM 1 1 0 1 2 10 0.05 1 1 0 3"), 0);
  EXPECT_EQ(RunCommand("STAT 0 1 1 0 0 0 0 0"), 0);
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
  EXPECT_EQ(AnalysisType, AnalysisSpectrum);
}

TEST_F(AnalysisTest, ReplayingTheJournalRebuildsTheSameRecord) {
  const char* session[] = {
      "TITLE Cantilever with end load",
      "STATIC 0 1 1 0 0 0 1 0.5",
      "FREQUENCY",
      "SPEC 1 1 0 1 2 10 0.05 1 1 0 3",
      "NSTATIC 1 0 10 2 30 0.001 0 2.5",
  };
  // Answers for the bare FREQUENCY in the session. Its defaults reach the journal as written
  // values, so the replay needs no answers.
  for (int i = 0; i < 11; ++i) ui::AddScriptLine("answer TESTDLG OK 1008=");
  for (const char* line : session) ASSERT_EQ(RunCommand(line), 1) << line;
  const ControlRecordData built = ControlRecord;
  const int16_t type = AnalysisType;
  const std::string journal = Journal();
  ResetControlRecord();
  // The live session has already recorded its own dialogs; the search after the replay must begin
  // behind them.
  const int recordBefore = ui::RecordCount();
  std::size_t start = 0;
  // Each journal line ends in a newline, and the loop relies on that to move forward. The newline
  // itself is not passed to the replay.
  while (start < journal.size()) {
    std::size_t end = journal.find('\n', start);
    ReplayCommand(journal.substr(start, end - start).c_str());
    start = end + 1;
  }
  EXPECT_EQ(ui::FindRecord("dialog", recordBefore), -1);   // nothing is asked again
  // Equal bytes require each journalled number to read back as the same value, including the
  // default tolerance written as 0.000100.
  EXPECT_EQ(std::memcmp(&built, &ControlRecord, sizeof built), 0);
  EXPECT_EQ(AnalysisType, type);
  EXPECT_EQ(Area(ControlRecord.TitleText, TitleTextSize), "Cantilever with end load");
}

TEST_F(AnalysisTest, TitleKeepsItsWordsAndLeavesTheAnalysisAlone) {
  ASSERT_EQ(RunCommand("BUCKLING 2 1 1 1 0 3 15 1e-4 1"), 1);
  const ControlRecordData before = ControlRecord;
  ASSERT_EQ(RunCommand("TITLE Beam under load"), 1);
  EXPECT_EQ(Area(ControlRecord.TitleText, TitleTextSize), "Beam under load");
  EXPECT_EQ(AnalysisType, AnalysisBuckling);
  // The record is compared in two pieces, up to the title and from the spectrum text to its end,
  // because the title is the one part that should differ.
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, offsetof(ControlRecordData, TitleText)), 0);
  EXPECT_EQ(std::memcmp(&before.SpectrumText, &ControlRecord.SpectrumText,
                        sizeof before - offsetof(ControlRecordData, SpectrumText)),
            0);
  EXPECT_EQ(Journal(), "BUCKLING,2,1,1,1,0,3,15,1e-4,1,\nTITLE,Beam,under,load,\n");
  // A shorter title leaves nothing of the longer one behind.
  ASSERT_EQ(RunCommand("TITLE Arch"), 1);
  EXPECT_EQ(Area(ControlRecord.TitleText, TitleTextSize), "Arch");
  // Index 5 held the "u" of "Beam under load". Writing only "Arch" and its null at index 4 would
  // leave that letter in place, so this shows that the rest of the area is cleared.
  EXPECT_EQ(ControlRecord.TitleText[5], '\0');
  // Asked for: the answer may hold blanks.
  ui::AddScriptLine("answer TESTDLG OK \"1008=Two words\"");
  ASSERT_EQ(RunCommand("TITLE"), 1);
  EXPECT_EQ(Area(ControlRecord.TitleText, TitleTextSize), "Two words");
}

// In the input file a line that starts with an asterisk is a keyword or a comment, so a title of
// that form would be taken for one.
TEST_F(AnalysisTest, TitleThatWouldBreakTheInputFileIsRefused) {
  ASSERT_EQ(RunCommand("TITLE Plate"), 1);
  const ControlRecordData before = ControlRecord;
  const std::string journal = Journal();
  const char* refused[] = {
      "TITLE *END",
      "TITLE **note",
      // 5 words of 19 characters: 99 characters, past the 80 a title line may take.
      "TITLE aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb ccccccccccccccccccc ddddddddddddddddddd "
      "eeeeeeeeeeeeeeeeeee",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    EXPECT_EQ(RunCommand(line), 0);
    EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
    EXPECT_EQ(Journal(), journal);
  }
  // Blanks before the asterisk do not hide it. A typed line loses its leading blanks when it is
  // split into words, so this case has to come through the prompt.
  ui::AddScriptLine("answer TESTDLG OK \"1008=  *NODES\"");
  EXPECT_EQ(RunCommand("TITLE"), 0);
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
  // Exactly 80 characters are kept: words of 19, 19, 19 and 18 characters and "a".
  std::string title = std::string(19, 'a') + " " + std::string(19, 'b') + " " +
                      std::string(19, 'c') + " " + std::string(18, 'd');
  // The four words and three blanks make 78 characters; " ab" brings them to 81 and " a" to
  // exactly 80.
  EXPECT_EQ(RunCommand(("TITLE " + title + " ab").c_str()), 0);   // 81
  EXPECT_EQ(std::memcmp(&before, &ControlRecord, sizeof before), 0);
  ASSERT_EQ(RunCommand(("TITLE " + title + " a").c_str()), 1);
  EXPECT_EQ(strnlen(ControlRecord.TitleText, TitleTextSize), 80u);
}

// Values are set by field name and read back by word number, which ties the two views of the
// record together. A field inserted or resized in between would shift the numbers and fail here.
TEST_F(AnalysisTest, RecordLayoutAndNames) {
  ControlRecord.StaticSetUp = 11;
  ControlRecord.SoftSpringValue = 0.25f;
  ControlRecord.ModePrint = 7;
  ControlRecord.BaseMotionType = 2;
  EXPECT_EQ(ControlWord(176), 11);
  EXPECT_EQ(ControlWordFloat(196), 0.25f);
  EXPECT_EQ(ControlWord(217), 7);
  EXPECT_EQ(ControlWord(229), 2);
  EXPECT_EQ(ControlWord(175), 0);   // outside the words
  EXPECT_EQ(ControlWord(230), 0);
  ResetControlRecord();
  EXPECT_EQ(ControlWord(176), 0);
  // No analysis is chosen after a reset. This cannot be 0, since 0 is the static analysis.
  EXPECT_EQ(AnalysisType, -1);

  const std::pair<int, const char*> names[] = {
      {0, "Static"},   {1, "Frequency"}, {2, "Buckling"}, {3, "Dynamic"},
      {4, "Spectrum"}, {5, "Thermal"},   {6, "Electric"}, {7, "Seepage"},
      {8, "Stress"},   {13, "Nonlinear"}, {12, ""},       {-1, ""},
      {9, ""},
  };
  for (const auto& [code, name] : names) {
    // The buffer starts with other text so that an unknown code, such as 12 or -1, is seen to
    // write an empty name and not to leave the buffer as it was. The call returns 1 for those
    // codes too.
    char text[16] = "junk";
    EXPECT_EQ(AnalysisTypeName(code, text, sizeof text), 1);
    EXPECT_STREQ(text, name) << code;
  }
}

}  // namespace
}  // namespace analysistest
