// Time and response-spectrum curves: LCURVE and SCURVE lines, the two OPTIONS definitions, the
// data-pair files and the LCR and SCR project files.
#include "bc_fixture.h"

#include "analysis/InputFile.h"
#include "properties/Curves.h"
#include "properties/MaterialServices.h"

namespace bctest {
namespace {

// Drives the curve tables through command lines, scripted dialogs, the options menu and data or
// project files, then checks the records, messages and journal. A curve arrives one pair or
// coefficient per line in a staging record, and the last index commits it, raising the count only
// for a new number. The dialogs end in the same LCURVE and SCURVE lines, so both routes share
// these rules. Dialog answers must be queued before the call that opens the dialogs.
class CurveTest : public BcTest {
  protected:
    // The tests assert absolute counts and row positions, so each must start with empty tables.
    // The actions have to be registered before RunCommand can carry out LCURVE and SCURVE lines.
    void SetUp() override
    {
        BcTest::SetUp();
        ResetCurveTables();
        RegisterCurveActions();
    }
    // Compares whole records as memory. Passing the capacity rather than the curve count brings
    // the staging row and the unused rows into the comparison.
    static std::string Bytes(const LoadCurveRecord* table, int count)
    {
        return std::string(reinterpret_cast<const char*>(table),
                           sizeof(LoadCurveRecord) * static_cast<std::size_t>(count));
    }
    // The header dialog of a data-pair time curve, answered with No to the file question.
    void ScriptTimeHeader(int number, int pairs, const char* type = "Data Pair Table")
    {
        char line[160];
        std::snprintf(line, sizeof line, "answer TestDlg_lcurve OK 102=%d 104=%d \"1011=%s\"",
                      number, pairs, type);
        ui::AddScriptLine(line);
    }
};

TEST_F(CurveTest, LinesFillTheStagingRecordAndTheLastOneCommits)
{
    // The words after LCURVE are number, attribute, type, pair count, pair index, X and Y. Here
    // pair 0 of 3 of curve 4 gets X 0.5 and Y 10.
    ASSERT_EQ(RunCommand("LCURVE 4 0 0 3 0 0.5 10"), 1);
    ASSERT_EQ(RunCommand("LCURVE 4 0 0 3 1 1.5 20"), 1);
    EXPECT_EQ(TimeCurveCount, 0); // index below count - 1: only the staging record
    EXPECT_EQ(CurrentTimeCurve, 4);
    // With no curve defined yet, the staging record is row 0, the row just past the defined ones.
    // That is why the data can be seen there while the count is still 0.
    EXPECT_EQ(TimeCurveTable[0].Number, 4);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].Y[1], 20.0f);
    EXPECT_STREQ(MessageListLine(0), "Input data pair in the dialogbox");
    ASSERT_EQ(RunCommand("LCURVE 4 0 0 3 2 2.5 30"), 1);
    EXPECT_EQ(TimeCurveCount, 1);
    const LoadCurveRecord& c = TimeCurveTable[0];
    EXPECT_EQ(c.Mark, TimeCurveMark);
    EXPECT_EQ(c.Type, 0);
    EXPECT_EQ(c.PairCount, 3);
    EXPECT_FLOAT_EQ(c.X[2], 2.5f);

    // A harmonic curve commits on coefficient 6, whatever its pair-count word holds.
    for (int i = 0; i < 6; ++i) {
        char line[64];
        // A harmonic line has no pair count: after type 1 come the coefficient index and its
        // value, which is stored in X. Indexes 0 to 5 get the values 1 to 6 and leave the curve
        // staged.
        std::snprintf(line, sizeof line, "LCURVE, 9, 0, 1, %d, %d", i, i + 1);
        ASSERT_EQ(RunCommand(line), 1);
    }
    EXPECT_EQ(TimeCurveCount, 1);
    EXPECT_STREQ(MessageListLine(0), "Input the coefficients of harmonic curve ");
    ASSERT_EQ(RunCommand("LCURVE, 9, 0, 1, 6, -0.25"), 1);
    EXPECT_EQ(TimeCurveCount, 2);
    EXPECT_EQ(TimeCurveTable[1].Type, 1);
    EXPECT_FLOAT_EQ(TimeCurveTable[1].X[6], -0.25f);
    EXPECT_EQ(CurrentTimeCurve, 9);

    // Attribute 1 carries a damping and leaves no current time curve.
    ASSERT_EQ(RunCommand("LCURVE 12 1 0.05 1 0 3 4"), 1);
    EXPECT_EQ(TimeCurveCount, 3);
    EXPECT_FLOAT_EQ(TimeCurveTable[2].Damping, 0.05f);
    EXPECT_EQ(CurrentTimeCurve, 0);

    // A spectrum line leaves CurrentSpectrumCurve 0.
    CurrentSpectrumCurve = 3;
    ASSERT_EQ(RunCommand("SCURVE 2 1 0.02 2 0 1 5"), 1);
    EXPECT_EQ(CurrentSpectrumCurve, 0);
    EXPECT_EQ(SpectrumCurveCount, 0);
    ASSERT_EQ(RunCommand("SCURVE 2 1 0.02 2 1 2 6"), 1);
    EXPECT_EQ(SpectrumCurveCount, 1);
    EXPECT_EQ(SpectrumCurveTable[0].Mark, SpectrumCurveMark);
    EXPECT_FLOAT_EQ(SpectrumCurveTable[0].Damping, 0.02f);

    // Out of range: refused, nothing changes.
    const std::string before = Bytes(TimeCurveTable, TimeCurveCapacity);
    // Each line breaks one limit: curve number 51 of 50, 301 pairs of 300, pair index 300 where
    // 299 is the highest, a harmonic index of 300, and spectrum number 6 of 5.
    for (const char* bad : {"LCURVE 51 0 0 2 0 1 1", "LCURVE 1 0 0 301 0 1 1",
                            "LCURVE 1 0 0 2 300 1 1", "LCURVE 1 0 1 300 1", "SCURVE 6 1 0 2 0 1 1"}) {
        EXPECT_EQ(RunCommand(bad), 0) << bad;
        EXPECT_STREQ(MessageListLine(0), "Error: Input value is out of range!") << bad;
    }
    EXPECT_EQ(TimeCurveCount, 3);
}

TEST_F(CurveTest, RedefiningACurveOverwritesItAndAFullTableRefusesANewNumber)
{
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 0 1 1"), 1);
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 1 2 2"), 1);
    ASSERT_EQ(RunCommand("LCURVE 8 0 0 1 0 5 5"), 1);
    // Curve 7 already sits in row 0, so its new pairs replace that row on commit. The count stays
    // 2 and curve 8 keeps row 1 with its X of 5.
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 0 3 9"), 1);
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 1 4 8"), 1);
    EXPECT_EQ(TimeCurveCount, 2);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].Y[0], 9.0f);
    EXPECT_FLOAT_EQ(TimeCurveTable[1].X[0], 5.0f);

    // Fill the table: 50 curves, then a new number has no staging record.
    for (int n = 9; n <= 56 && TimeCurveCount < TimeCurveCapacity; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "LCURVE %d 0 0 1 0 %d 1", n > 50 ? n - 50 : n, n);
        ASSERT_EQ(RunCommand(line), 1) << line;
    }
    ASSERT_EQ(TimeCurveCount, TimeCurveCapacity);
    // A number already defined (1 to 8 each once) in a full table: only the commit writes.
    const std::string full = Bytes(TimeCurveTable, TimeCurveCapacity);
    ASSERT_EQ(RunCommand("LCURVE 8 0 0 2 0 -1 -1"), 1);
    // A full table has no row past the defined ones to stage in, so the first of the two pairs
    // must leave all 50 rows untouched.
    EXPECT_EQ(Bytes(TimeCurveTable, TimeCurveCapacity), full);
    ASSERT_EQ(RunCommand("LCURVE 8 0 0 2 1 -2 -2"), 1);
    EXPECT_EQ(TimeCurveCount, TimeCurveCapacity);
    // Curve 8 was the second one defined, so its commit lands in row 1 and changes its pair count
    // from 1 to 2.
    EXPECT_EQ(TimeCurveTable[1].PairCount, 2);
    EXPECT_FLOAT_EQ(TimeCurveTable[1].Y[1], -2.0f);
    // Every number 1 to 50 is in use now, so fill the spectrum table and try a new one there.
    for (int n = 1; n <= 5; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "SCURVE %d 1 0 1 0 1 1", n);
        ASSERT_EQ(RunCommand(line), 1);
    }
    ASSERT_EQ(SpectrumCurveCount, 5);
    // Only the number is cleared and the count stays 5. Number 5 is therefore no longer found, yet
    // there is no row left to take it as a new curve.
    SpectrumCurveTable[4].Number = 0; // make a number free in a full table
    const std::string spectra = Bytes(SpectrumCurveTable, SpectrumCurveCapacity);
    EXPECT_EQ(RunCommand("SCURVE 5 1 0 1 0 1 1"), 0);
    EXPECT_STREQ(MessageListLine(0),
                 "The spectrum curve table is full: 5 curves are defined, the curve 5 is not.");
    EXPECT_EQ(Bytes(SpectrumCurveTable, SpectrumCurveCapacity), spectra);
    EXPECT_EQ(SpectrumCurveCount, 5);
}

TEST_F(CurveTest, TimeCurveDialogReplacesOnYesKeepsOnNoAndCancelEnds)
{
    // Scripts one complete definition of curve 7 with 12 pairs. A row dialog has twenty fields,
    // 102 to 121, alternating X and Y for ten pairs, so a second dialog is needed for pairs 10 and
    // 11. The replace question comes up only when curve 7 already exists, so the first call passes
    // nullptr for it.
    auto define = [&](float base, const char* replace) {
        ScriptTimeHeader(7, 12);
        if (replace) ui::AddScriptLine((std::string("answer \"NOTE: Replace the CURVE 7\" ") + replace).c_str());
        ui::AddScriptLine("answer \"Data File\" No");
        std::string row = "answer TestDlg_lc2 OK";
        for (int k = 0; k < 20; ++k) row += " " + std::to_string(102 + k) + "=" + std::to_string(base + k);
        ui::AddScriptLine(row.c_str());
        ui::AddScriptLine("answer TestDlg_lc2 OK 102=100 103=101 104=102 105=103");
        return DefineTimeCurve("Time Curve");
    };
    ASSERT_EQ(define(0, nullptr), 1);
    EXPECT_STREQ(MessageListLine(0), "The time curve 7 is defined. Success");
    EXPECT_EQ(TimeCurveCount, 1);
    EXPECT_EQ(TimeCurveTable[0].PairCount, 12);
    // Pair 11 is the second pair of the second dialog, so its X comes from field 104, which is
    // 102. Y[9] is the last field of the first dialog, 0 + 19.
    EXPECT_FLOAT_EQ(TimeCurveTable[0].X[11], 102.0f);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].Y[9], 19.0f);
    EXPECT_EQ(CurrentTimeCurve, 7);
    const std::vector<std::string> j = JournalLines();
    // The dialog issues one LCURVE line per pair, so 12 pairs leave 12 journal lines. The first
    // holds index 0, X 0 and Y 1.
    ASSERT_EQ(j.size(), 12u);
    EXPECT_EQ(j[0], "LCURVE,7,0,0,12,0,0,1,");

    ASSERT_EQ(define(1000, "Yes"), 1);
    EXPECT_EQ(TimeCurveCount, 1);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].X[0], 1000.0f);
    const std::string second = Bytes(TimeCurveTable, 1);

    // Both answers end the definition before the data-file question, so nothing more is scripted.
    // They differ only in the result: No returns 1 and Cancel returns 0.
    ScriptTimeHeader(7, 12);
    ui::AddScriptLine("answer \"NOTE: Replace the CURVE 7\" No");
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 1);
    ScriptTimeHeader(7, 12);
    ui::AddScriptLine("answer \"NOTE: Replace the CURVE 7\" Cancel");
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 0);
    EXPECT_EQ(Bytes(TimeCurveTable, 1), second);

    // Cancel in the second row: the curve stays as it was, uncommitted lines only staged.
    ScriptTimeHeader(8, 12);
    ui::AddScriptLine("answer \"Data File\" No");
    // The first row supplies indexes 0 to 9, while a curve of 12 pairs commits on index 11.
    // Cancelling the second row therefore leaves curve 8 undefined.
    ui::AddScriptLine("answer TestDlg_lc2 OK 102=5");
    ui::AddScriptLine("answer TestDlg_lc2 Cancel");
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 0);
    EXPECT_EQ(TimeCurveCount, 1);
    EXPECT_EQ(Bytes(TimeCurveTable, 1), second);

    // Header checks.
    ScriptTimeHeader(0, 3);
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 0);
    EXPECT_STREQ(MessageListLine(0), "The curve number must be greater than zero!");
    // The dialog refuses 300 itself, so 299 is the largest pair count it can let through.
    ScriptTimeHeader(3, 300);
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 0);
    EXPECT_STREQ(MessageListLine(0), "The number of data pairs is over the limitation 300!");
    ui::AddScriptLine("answer TestDlg_lcurve Cancel");
    EXPECT_EQ(DefineTimeCurve("Time Curve"), 0);
}

TEST_F(CurveTest, HarmonicAndSpectrumDialogsRunTheirLines)
{
    // A harmonic curve is accepted with a pair count of 0 and goes straight to the coefficient
    // dialog, with no data-file question. Fields 102 to 108 fill X[0] to X[6], so field 103 gives
    // X[1].
    ScriptTimeHeader(3, 0, "Harmonic");
    ui::AddScriptLine("answer TestDlg_lc7 OK 102=2 103=6.25 104=0.5 105=1 106=3 107=0 108=-0.1");
    ASSERT_EQ(DefineTimeCurve("Time Curve"), 1);
    ASSERT_EQ(TimeCurveCount, 1);
    EXPECT_EQ(TimeCurveTable[0].Type, 1);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].X[1], 6.25f);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].X[6], -0.1f);
    EXPECT_EQ(JournalLines().back(), "LCURVE,3,0,1,6,-0.1,");

    // Here 102 is the number, 103 the damping and 104 the pair count. The third pair comes from
    // fields 106 and 107, which gives the final journal line its index 2, X 5 and Y 0.1.
    ui::AddScriptLine("answer TestDlg_Spectcurve OK 102=2 103=0.05 104=3");
    ui::AddScriptLine("answer \"Data File\" No");
    ui::AddScriptLine("answer TestDlg_lc1 OK 102=1 103=0.2 104=2 105=0.4 106=5 107=0.1");
    ASSERT_EQ(DefineSpectrumCurve("Spectrum Curve"), 1);
    EXPECT_STREQ(MessageListLine(0), "The spectral curve 2 is defined. Success");
    ASSERT_EQ(SpectrumCurveCount, 1);
    const LoadCurveRecord& s = SpectrumCurveTable[0];
    EXPECT_EQ(s.Attribute, 1);
    EXPECT_EQ(s.PairCount, 3);
    EXPECT_FLOAT_EQ(s.X[2], 5.0f);
    EXPECT_FLOAT_EQ(s.Damping, 0.05f);
    EXPECT_EQ(CurrentSpectrumCurve, 0);
    EXPECT_EQ(JournalLines().back(), "SCURVE,2,1,0.05,3,2,5,0.1,");

    // A count of 301 is refused at the header, so no row dialog is scripted after it.
    ui::AddScriptLine("answer TestDlg_Spectcurve OK 102=1 103=0.05 104=301");
    EXPECT_EQ(DefineSpectrumCurve("Spectrum Curve"), 0);
    EXPECT_EQ(SpectrumCurveCount, 1);

    // The material temperature curves keep their row dialog through the slot.
    float row[20] = {};
    ui::AddScriptLine("answer TestDlg_lc4 OK 102=20 103=45");
    // Kind 5 selects the specific heat title. Fields 102 and 103 go to row[0] and row[1], and an
    // unanswered field such as the last one stays 0.
    ASSERT_EQ(MaterialServices.CurveInputDialogs(5, row), 1);
    EXPECT_STREQ(DialogTitle, "Thermal Specific Heat Temperature Curve");
    EXPECT_FLOAT_EQ(row[1], 45.0f);
    EXPECT_FLOAT_EQ(row[19], 0.0f);
    FillCurveDialogFields(0);
    EXPECT_STREQ(DialogFieldTable[6].DefaultText, "0");
    EXPECT_STREQ(DialogFieldTable[7].DefaultText, "0.0");
    EXPECT_EQ(DialogFieldTable[21].ControlId, 121);
}

TEST_F(CurveTest, DataFilesGiveTheirPairs)
{
    // The sample mixes a comment line, a blank line, and pairs separated by a space and by a
    // comma. Only the two pairs may be counted.
    shelltest::WriteFile(Path("pairs.txt"), "# time value\n1 2\n3,4\n\n");
    ui::AddScriptLine(("file " + Path("pairs.txt")).c_str());
    int n = 0;
    ASSERT_EQ(ImportDataPairs(&n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(CurveDataPairs.X[0], 1.0f);
    EXPECT_FLOAT_EQ(CurveDataPairs.Y[0], 2.0f);
    EXPECT_FLOAT_EQ(CurveDataPairs.X[1], 3.0f);
    EXPECT_FLOAT_EQ(CurveDataPairs.Y[1], 4.0f);
    EXPECT_STREQ(MessageListLine(0),
                 "Done. Total 2 pairs data is imported from the file pairs.txt. Done. Success.");
    EXPECT_STREQ(MessageListLine(1), "TEXTData 1 3 4");

    // More than 300 pairs: the first 300 and a message.
    std::string big;
    // Line i holds the pair (i, 2i), so the last one kept, index 299, must have Y 598.
    for (int i = 0; i < 305; ++i) big += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    shelltest::WriteFile(Path("big.txt"), big);
    ui::AddScriptLine(("file " + Path("big.txt")).c_str());
    ASSERT_EQ(ImportDataPairs(&n), 1);
    EXPECT_EQ(n, 300);
    EXPECT_FLOAT_EQ(CurveDataPairs.Y[299], 598.0f);
    EXPECT_STREQ(MessageListLine(1), "Only the first 300 pairs of the file are read.");

    // One pair is not a curve; a cancelled dialog reads nothing.
    shelltest::WriteFile(Path("one.txt"), "5 6\n");
    ui::AddScriptLine(("file " + Path("one.txt")).c_str());
    // A single pair fails but is still reported in n, so a caller must test the result and not the
    // count. With no file answer queued, the next call counts as cancelled and sets n to 0.
    EXPECT_EQ(ImportDataPairs(&n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ImportDataPairs(&n), 0);
    EXPECT_EQ(n, 0);

    // The time-curve definition from a file: the file's count replaces the dialog's.
    ScriptTimeHeader(5, 9);
    ui::AddScriptLine("answer \"Data File\" Yes");
    ui::AddScriptLine(("file " + Path("pairs.txt")).c_str());
    ASSERT_EQ(DefineTimeCurve("Time Curve"), 1);
    ASSERT_EQ(TimeCurveCount, 1);
    EXPECT_EQ(TimeCurveTable[0].PairCount, 2);
    EXPECT_FLOAT_EQ(TimeCurveTable[0].Y[1], 4.0f);
}

// The OPTIONS menu as the user marks it.
int ChooseOptions(const char* title) { return std::strcmp(title, "OPTIONS") == 0; }
// Answers yes for one item of one menu, so BcLoadOptionsMenu runs the time-curve definition and no
// other option.
int PickTimeCurve(const char* title, const char* label)
{
    return std::strcmp(title, "OPTIONS") == 0 && std::strcmp(label, "Time Curve") == 0;
}

TEST_F(CurveTest, OptionsMenuDefinesACurveThatReachesTheAnalysisInput)
{
    BcServices.ChooseInMenu = ChooseOptions;
    BcServices.IsMenuItemPicked = PickTimeCurve;
    ScriptTimeHeader(2, 3);
    ui::AddScriptLine("answer \"Data File\" No");
    ui::AddScriptLine("answer TestDlg_lc2 OK 102=0 103=0 104=0.5 105=1 106=1 107=0");
    ASSERT_EQ(BcLoadOptionsMenu("AdvancedOpt"), 1);
    EXPECT_STREQ(MessageListLine(0), "The time curve 2 is defined. Success");
    ASSERT_EQ(TimeCurveCount, 1);
    // A curve beyond the engine's numbers stays in the project and is passed over.
    for (int i = 0; i < 2; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "LCURVE 40 0 0 2 %d %d 1", i, i);
        ASSERT_EQ(RunCommand(line), 1);
    }
    ASSERT_EQ(TimeCurveCount, 2);

    FILE* f = std::fopen(Path("curves.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    WriteCurveSection(f);
    std::fclose(f);
    const std::string text = shelltest::ReadFile(Path("curves.txt"));
    // The heading line starts with the curve number and ends with the pair count. The values
    // follow as X and Y in turn: (0,0), (0.5,1), (1,0).
    EXPECT_NE(text.find("#TIME 2 0 3\n0,0,0.5,1,1,0,\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("#TIME 40"), std::string::npos) << text;
    // Curve 40 is left out only while the section is written; its row in the table remains.
    EXPECT_EQ(TimeCurveTable[1].Number, 40);
}

// The value prompt lists the numbers of the defined curves in table order; a redefinition keeps
// its place and a curve still being entered (staging only) is not offered.
TEST_F(CurveTest, CurveListsNameTheDefinedCurvesInTableOrder)
{
    for (const char* line : {"LCURVE 7 0 0 2 0 0 1", "LCURVE 7 0 0 2 1 1.5 -2", "LCURVE 3 0 0 2 0 0 1",
                             "LCURVE 3 0 0 2 1 1 1", "LCURVE 7 0 0 2 0 0 4", "LCURVE 7 0 0 2 1 2 4",
                             "LCURVE 5 0 0 3 0 0 1", "SCURVE 2 1 0.05 2 0 1 3", "SCURVE 2 1 0.05 2 1 2 3"})
        ASSERT_EQ(RunCommand(line), 1) << line;
    int ids[8] = {};
    // Curve 7 takes row 0 and curve 3 row 1. Redefining 7 does not move it, and curve 5 has only
    // index 0 of its 3 pairs, so the list is 7, 3.
    ASSERT_EQ(TimeCurveIds(ids, 8), 2);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(TimeCurveIds(ids, 1), 1); // never more than asked for
    ASSERT_EQ(SpectrumCurveIds(ids, 8), 1);
    EXPECT_EQ(ids[0], 2);
    ResetCurveTables();
    EXPECT_EQ(TimeCurveIds(ids, 8), 0);
}

TEST_F(CurveTest, CurveFilesRoundTripAndBadCountsAreRefused)
{
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 0 1 1"), 1);
    ASSERT_EQ(RunCommand("LCURVE 7 0 0 2 1 2 2"), 1);
    ASSERT_EQ(RunCommand("LCURVE 3 0 0 3 0 9 9"), 1); // staged only: still in the file
    ASSERT_EQ(RunCommand("SCURVE 1 1 0.05 1 0 1 5"), 1);
    const std::string times = Bytes(TimeCurveTable, TimeCurveCapacity);
    const std::string spectra = Bytes(SpectrumCurveTable, SpectrumCurveCapacity);
    // The file is closed before it is read back, so that buffered data has reached it. EXPECT is
    // used because a googletest ASSERT cannot return from a function that yields a value.
    auto write = [&](const char* name, int (*writer)(FILE*)) {
        FILE* f = std::fopen(Path(name).c_str(), "wb");
        EXPECT_EQ(writer(f), 1);
        std::fclose(f);
        return shelltest::ReadFile(Path(name));
    };
    auto read = [&](const char* name, int (*reader)(FILE*)) {
        FILE* f = std::fopen(Path(name).c_str(), "rb");
        const int r = reader(f);
        std::fclose(f);
        return r;
    };
    const std::string lcr = write("p.LCR", WriteTimeCurveTable);
    const std::string scr = write("p.SCR", WriteSpectrumCurveTable);
    // The record size is written as a number, not sizeof, so a change in the record layout fails
    // here. The sizes come to 121204 and 12124 bytes, whatever the number of defined curves.
    EXPECT_EQ(lcr.size(), 4u + 50 * 2424);
    EXPECT_EQ(scr.size(), 4u + 5 * 2424);
    EXPECT_EQ(TimeCurveTableInUse() + SpectrumCurveTableInUse(), 2);
    // Empties both curve tables, so the contents compared below can only have come from the files.
    ASSERT_EQ(AllocBcStore(), 1);
    EXPECT_EQ(TimeCurveTableInUse() + SpectrumCurveTableInUse(), 0);
    ASSERT_EQ(read("p.LCR", ReadTimeCurveTable), 1);
    ASSERT_EQ(read("p.SCR", ReadSpectrumCurveTable), 1);
    EXPECT_EQ(TimeCurveCount, 1);
    EXPECT_EQ(SpectrumCurveCount, 1);
    EXPECT_EQ(FirstDifference(Bytes(TimeCurveTable, TimeCurveCapacity), times), -1);
    EXPECT_EQ(FirstDifference(Bytes(SpectrumCurveTable, SpectrumCurveCapacity), spectra), -1);
    EXPECT_EQ(write("q.LCR", WriteTimeCurveTable), lcr);
    EXPECT_EQ(write("q.SCR", WriteSpectrumCurveTable), scr);

    // A count above the table, or a short file: refused, the tables stay.
    char reason[80];
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    std::string bad = scr;
    // Raises the stored count from 1 to 6, one above the capacity of the spectrum table.
    bad[0] = 6;
    EXPECT_EQ(CheckSpectrumCurveTableData(bytes(bad), bad.size(), reason, 80), 0);
    // One missing byte is enough for refusal, while the same data at full length passes.
    EXPECT_EQ(CheckTimeCurveTableData(bytes(lcr), lcr.size() - 1, reason, 80), 0);
    EXPECT_EQ(CheckTimeCurveTableData(bytes(lcr), lcr.size(), reason, 80), 1);
    shelltest::WriteFile(Path("bad.SCR"), bad);
    // The reader has to reject the count before it touches the table, because the curves loaded
    // earlier must still be there byte for byte.
    EXPECT_EQ(read("bad.SCR", ReadSpectrumCurveTable), 0);
    EXPECT_EQ(SpectrumCurveCount, 1);
    EXPECT_EQ(FirstDifference(Bytes(SpectrumCurveTable, SpectrumCurveCapacity), spectra), -1);
}

}  // namespace
}  // namespace bctest
