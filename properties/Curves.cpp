// Time curves and response-spectrum curves: the LCURVE and SCURVE lines, their menu sides, the
// curve dialogs, data pairs read from a text file, and the LCR and SCR project files.
#include "properties/Curves.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/LoadCases.h"
#include "properties/MaterialServices.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"

// Keeps two tables of curves, one for time and one for response spectra, and fills them one pair
// at a time from LCURVE and SCURVE lines. Each line writes into a staging record, and the line
// carrying the last index commits that record, as a replacement or as a new entry. The menu
// handlers gather numbers from dialogs or a text file and turn them into the same lines, so typed
// and menu input share the executors' checks. The lines of one curve must run in index order
// without another curve of the same table in between, since they share one staging record.
CurveDataPairBlock CurveDataPairs;

namespace {

// Bounds that GetF passes for every float word of a curve line.
constexpr double FloatLow = -1e18;
constexpr double FloatHigh = 1e18;
// A harmonic curve holds this many coefficients in X[0] to X[6]; the line with index 6 is the one
// that commits it.
constexpr int HarmonicCoefficients = 7;

// The staging record of a full table: the table has no record at index count, so a line may
// only redefine a curve it already holds, and that curve is overwritten at the commit alone.
LoadCurveRecord FullTimeStaging;
// Holds the line-by-line state of a spectrum redefinition while that table is full, separate from
// the time curves so that the two cannot overwrite each other.
LoadCurveRecord FullSpectrumStaging;

// One view over either table, so that staging, commit and file code exist once. Count points at
// the global counter, which lets Commit and ReadCurves change it through a const view; Records is
// the table pointer as it was when the view was made.
struct CurveTable {
    LoadCurveRecord* Records;
    int32_t* Count;
    int32_t Capacity;
    LoadCurveRecord* Spare;
    const char* Name;
};

// Built anew at each call, so the view carries the current value of TimeCurveTable, including null
// when there is no table.
CurveTable TimeTable() { return {TimeCurveTable, &TimeCurveCount, TimeCurveCapacity, &FullTimeStaging, "time curve"}; }
CurveTable SpectrumTable()
{
    return {SpectrumCurveTable, &SpectrumCurveCount, SpectrumCurveCapacity, &FullSpectrumStaging,
            "spectrum curve"};
}

// Searches committed records only, so the staging record at index count is never found. The limit
// is clamped to the capacity, which keeps the scan inside the table even if the counter is larger.
// Returns -1 for a missing table or an unknown number.
int DefinedIndex(const CurveTable& t, int number)
{
    const int32_t n = *t.Count < t.Capacity ? *t.Count : t.Capacity;
    for (int32_t i = 0; t.Records && i < n; ++i)
        if (t.Records[i].Number == number) return i;
    return -1;
}

// The record is not cleared here: pairs written by earlier lines stay in it, which is what lets a
// curve build up over many lines. With a count of 3 it is Records[3]; once the count equals the
// capacity it is the spare. A missing table or a negative count gives null.
LoadCurveRecord* Staging(const CurveTable& t)
{
    if (!t.Records || *t.Count < 0) return nullptr;
    return *t.Count < t.Capacity ? &t.Records[*t.Count] : t.Spare;
}

// 1 when a line for curve `number` has a staging record; otherwise the refusal message.
int RoomFor(const CurveTable& t, int number)
{
    if (!t.Records) return 0;
    // A full table still accepts a number it already holds, because Commit then overwrites that
    // curve instead of appending.
    if (*t.Count < t.Capacity || DefinedIndex(t, number) >= 0) return 1;
    char text[128];
    std::snprintf(text, sizeof text, "The %s table is full: %d curves are defined, the curve %d is not.",
                  t.Name, static_cast<int>(t.Capacity), number);
    PrintMessage(text);
    return 0;
}

// Replacing copies the staging record over the old curve and leaves the count alone; appending
// only raises the count, since the data already sits at that index. With curves 1, 2 and 5 and a
// count of 3, a staged curve 2 is copied from Records[3] to Records[1], while a staged curve 7
// stays in Records[3] and the count becomes 4.
int Commit(const CurveTable& t)
{
    LoadCurveRecord* s = Staging(t);
    if (!s) return 0;
    const int found = DefinedIndex(t, s->Number);
    if (found >= 0) {
        if (&t.Records[found] != s) t.Records[found] = *s;
        return 1;
    }
    // Reached with the spare record when its number is not in the table; raising the count here
    // would take it past the last record.
    if (*t.Count >= t.Capacity) return 0;
    ++*t.Count;
    return 1;
}

// Scans up to the capacity, not the count, so a number left in the staging record by an unfinished
// definition also counts as taken, and the menu then asks the replace question for it.
int IdFree(const CurveTable& t, int n)
{
    for (int32_t i = 0; t.Records && i < t.Capacity; ++i)
        if (t.Records[i].Number == n) return 0;
    return 1;
}

int GetF(float* out, const char* label) { return GetFloatArg(out, 0.0, FloatLow, FloatHigh, label, 0); }

// The pair words of attribute 1 and of SCURVE: damping, count, index, x, y.
int ReadPair(LoadCurveRecord* s, const char* xLabel, const char* countLabel, int* index)
{
    float damping = 0, x = 0, y = 0;
    int count = 0, i = 0;
    if (!GetF(&damping, "Modal Damping") || !GetIntArg(&count, 0, 0, CurvePairCapacity, countLabel, 0)
        || !GetIntArg(&i, 0, 0, CurvePairCapacity - 1, "i", 0) || !GetF(&x, xLabel)
        || !GetF(&y, "Value"))
        return 0;
    s->Damping = damping;
    s->PairCount = count;
    s->X[i] = x;
    s->Y[i] = y;
    *index = i;
    return 1;
}

// Returns 1 after showing the notice when the link mode is 1. A service that is not set counts as
// no link mode, and the definition goes on.
int FemapRefuses()
{
    if (BcServices.FemapLinkMode && BcServices.FemapLinkMode() == 1) {
        FemapModeNotice();
        return 1;
    }
    return 0;
}

void Clear()
{
    if (BcServices.ClearScreen) BcServices.ClearScreen();
}

int RunLine(const char* line, int written, int size)
{
    // snprintf returns the length it wanted to write, so a value of size or more means the line
    // was cut. A cut line is not run, because its last number could be read as a different value.
    if (written < 0 || written >= size) return 0;
    return RunCommand(line);
}

// The replace question: 1 go on, 2 the user keeps the curve (No), 0 cancelled.
int AskReplace(int number)
{
    char caption[64];
    std::snprintf(caption, sizeof caption, "NOTE: Replace the CURVE %d", number);
    const int a = ui::ShowMessageBox(0, caption, "Do you want to REPLACE the curve ?",
                                     ui::BoxYesNoCancel, ui::IconQuestion);
    if (a == ui::AnswerYes) return 1;
    // An answer that is neither Yes nor No counts as cancelled.
    return a == ui::AnswerNo ? 2 : 0;
}

int AskDataFile()
{
    return ui::ShowMessageBox(0, "Data File", "Do you want to input data from file ?", ui::BoxYesNo,
                              ui::IconQuestion)
           == ui::AnswerYes;
}

// One line per pair of the form, with (number, pair count, index, x, y) after the fixed words;
// `head` formats the words before the count.
using PairLine = int (*)(char* line, int size, int number, float damping, int count, int i,
                         float x, float y);

// The two zeros are the attribute and the type, in the order ExecLcurve reads them. Curve 3 with 5
// pairs and first pair (0.5, 2) gives "LCURVE 3 0 0 5 0 0.5 2". The damping is unused but kept so
// that the signature matches PairLine.
int TimeLine(char* line, int size, int number, float, int count, int i, float x, float y)
{
    return std::snprintf(line, static_cast<std::size_t>(size), "LCURVE %d %d %d %d %d %g %g",
                         number, 0, 0, count, i, double(x), double(y));
}

// The fixed 1 is the attribute; the words after it follow the order of ReadPair. Curve 2 with
// damping 0.05, 4 pairs and first pair (10, 0.3) gives "SCURVE 2 1 0.05 4 0 10 0.3".
int SpectrumLine(char* line, int size, int number, float damping, int count, int i, float x,
                 float y)
{
    return std::snprintf(line, static_cast<std::size_t>(size), "SCURVE %d %d %g %d %d %g %g",
                         number, 1, double(damping), count, i, double(x), double(y));
}

// The pairs from a file (Yes) or in rows of ten (No). 1 when every line ran.
int RunPairs(PairLine form, int dialogKind, int number, float damping, int count)
{
    char line[NormalizedLineSize];
    if (AskDataFile()) {
        int n = 0;
        ImportDataPairs(&n);
        // The number of pairs read decides here, not the return value of ImportDataPairs. The
        // count typed in the dialog is ignored for file input; n takes its place in every line.
        if (n < 1) return 0;
        for (int i = 0; i < n; ++i) {
            const int w = form(line, sizeof line, number, damping, n, i, CurveDataPairs.X[i],
                               CurveDataPairs.Y[i]);
            if (!RunLine(line, w, sizeof line)) return 0;
        }
        return 1;
    }
    if (count < 1) return 0;
    int i = 0;
    while (i < count) {
        float row[20] = {};
        // A cancelled row ends the definition: the curve stays uncommitted.
        if (!CurveInputDialogs(dialogKind, row)) return 0;
        // The last dialog may be used in part: 23 pairs take three dialogs, of which 10, 10 and 3
        // rows are used.
        const int inRow = count - i < 10 ? count - i : 10;
        for (int k = 0; k < inRow; ++k, ++i) {
            const int w = form(line, sizeof line, number, damping, count, i, row[2 * k], row[2 * k + 1]);
            if (!RunLine(line, w, sizeof line)) return 0;
        }
    }
    return 1;
}

// The LCR/SCR image: an i32 count within the table, then every record of the table.
int CheckCurveData(const uint8_t* data, std::size_t size, int32_t capacity, char* reason,
                   int reasonSize)
{
    // Always returns 0, so each check can report and refuse in one statement. The reason is
    // optional and is cut to the caller's buffer.
    auto why = [&](const char* text) {
        if (reason && reasonSize > 0)
            std::snprintf(reason, static_cast<std::size_t>(reasonSize), "%s", text);
        return 0;
    };
    if (!data || size < 4) return why("the file is too short for its curve count");
    int32_t n = 0;
    std::memcpy(&n, data, 4);
    if (n < 0 || n > capacity) return why("the curve count is outside the table");
    // The whole table is stored whatever the count is, so just one file size is valid for a given
    // capacity.
    if (size != 4 + sizeof(LoadCurveRecord) * static_cast<std::size_t>(capacity))
        return why("the file size does not match the curve table");
    return 1;
}

// Writes the full capacity, including records past the count, because CheckCurveData accepts no
// shorter file. Returns 1 only when both the count and all records were written.
int WriteCurves(FILE* file, const CurveTable& t)
{
    if (!file || !t.Records) return 0;
    const int32_t n = *t.Count;
    return std::fwrite(&n, 4, 1, file) == 1
           && std::fwrite(t.Records, sizeof(LoadCurveRecord), static_cast<std::size_t>(t.Capacity), file)
                  == static_cast<std::size_t>(t.Capacity);
}

int ReadCurves(FILE* file, const CurveTable& t, const char* what)
{
    if (!file || !t.Records) return 0;
    // The buffer is one byte larger than a valid file. A longer file then yields a size one too
    // large and fails the size check, instead of being accepted with its tail cut off.
    std::vector<uint8_t> data(4 + sizeof(LoadCurveRecord) * static_cast<std::size_t>(t.Capacity) + 1);
    const std::size_t got = std::fread(data.data(), 1, data.size(), file);
    char reason[80] = "";
    if (!CheckCurveData(data.data(), got, t.Capacity, reason, sizeof reason)) {
        char text[160];
        std::snprintf(text, sizeof text, "The %s file is not read: %s.", what, reason);
        PrintMessage(text);
        return 0;
    }
    // Count and records are replaced only after the check has passed, so a refused file leaves the
    // table in memory untouched.
    std::memcpy(t.Count, data.data(), 4);
    std::memcpy(static_cast<void*>(t.Records), data.data() + 4,
                sizeof(LoadCurveRecord) * static_cast<std::size_t>(t.Capacity));
    return 1;
}

}  // namespace

LoadCurveRecord* TimeCurveStaging() { return Staging(TimeTable()); }
LoadCurveRecord* SpectrumCurveStaging() { return Staging(SpectrumTable()); }
int CommitTimeCurve() { return Commit(TimeTable()); }
int CommitSpectrumCurve() { return Commit(SpectrumTable()); }
int IsTimeCurveIdFree(int n) { return IdFree(TimeTable(), n); }
int IsSpectrumCurveIdFree(int n) { return IdFree(SpectrumTable(), n); }

namespace {
// Lists committed records carrying the given mark. The count is clamped to the capacity, and a
// null table or output returns 0.
int DefinedCurveIds(const LoadCurveRecord* table, int32_t count, int32_t capacity, int32_t mark,
                    int* out, int max)
{
    int n = 0;
    if (count > capacity) count = capacity;
    for (int32_t i = 0; table && out && i < count && n < max; ++i)
        if (table[i].Mark == mark) out[n++] = table[i].Number;
    return n;
}
} // namespace

int TimeCurveIds(int* out, int max)
{
    return DefinedCurveIds(TimeCurveTable, TimeCurveCount, TimeCurveCapacity, TimeCurveMark, out, max);
}
int SpectrumCurveIds(int* out, int max)
{
    return DefinedCurveIds(SpectrumCurveTable, SpectrumCurveCount, SpectrumCurveCapacity,
                           SpectrumCurveMark, out, max);
}

// Clears the full capacity and not just the counted records, because the free-number check reads
// them all and the record at index count serves as staging. Old pairs left there would show up in
// the next curve.
void ResetCurveTables()
{
    if (TimeCurveTable)
        std::memset(static_cast<void*>(TimeCurveTable), 0, sizeof(LoadCurveRecord) * TimeCurveCapacity);
    if (SpectrumCurveTable)
        std::memset(static_cast<void*>(SpectrumCurveTable), 0,
                    sizeof(LoadCurveRecord) * SpectrumCurveCapacity);
    TimeCurveCount = 0;
    SpectrumCurveCount = 0;
    FullTimeStaging = LoadCurveRecord{};
    FullSpectrumStaging = LoadCurveRecord{};
    CurveDataPairs = CurveDataPairBlock{};
}

// Reads number and attribute, then one of three word orders: damping, count, index and pair for
// attribute 1; index and coefficient for type 1; count, index and pair for type 0. Returns 1 for a
// stored line even when the curve is not complete yet.
int ExecLcurve()
{
    const CurveTable t = TimeTable();
    int number = 0, attribute = 0;
    if (!GetIntArg(&number, 1, 0, TimeCurveCapacity, "Time Curve Number", 0)
        || !GetIntArg(&attribute, 0, 0, 1, "attribute =", 0) || !RoomFor(t, number))
        return 0;
    LoadCurveRecord* s = Staging(t);
    if (!s) return 0;
    // From here on the staging record is changed, so a later refused word leaves number, mark and
    // attribute set but commits nothing.
    CurrentTimeCurve = number;
    s->Number = number;
    s->Mark = TimeCurveMark;
    s->Attribute = attribute;
    int i = 0;
    if (attribute == 1) {
        if (!ReadPair(s, "Freq", "Num", &i)) return 0;
        CurrentTimeCurve = 0;
    } else {
        int type = 0;
        if (!GetIntArg(&type, 0, 0, 1, "type", 0)) return 0;
        if (type == 1) {
            ShowMessage(146);
            float f = 0;
            if (!GetIntArg(&i, 0, 0, CurvePairCapacity - 1, "i", 0) || !GetF(&f, "f")) return 0;
            s->Type = 1;
            // A harmonic line carries no pair count, so completion is judged by the fixed
            // coefficient number, and the function returns before the PairCount test below.
            s->X[i] = f;
            if (i == HarmonicCoefficients - 1) Commit(t);
            return 1;
        }
        ShowMessage(145);
        float x = 0, y = 0;
        int count = 0;
        if (!GetIntArg(&count, 0, 0, CurvePairCapacity, "num", 0)
            || !GetIntArg(&i, 0, 0, CurvePairCapacity - 1, "i", 0) || !GetF(&x, "Time")
            || !GetF(&y, "Value"))
            return 0;
        s->Type = 0;
        s->PairCount = count;
        s->X[i] = x;
        s->Y[i] = y;
    }
    // Only the last index commits: with 5 pairs that is the line with index 4. Nothing checks that
    // indices 0 to 3 came before, so an omitted pair keeps whatever the staging record held. A
    // count of 0 never commits, as no index equals -1.
    if (i == s->PairCount - 1) Commit(t);
    return 1;
}

// Works like the attribute 1 branch of ExecLcurve, but on the spectrum table and with the same
// words after either attribute value.
int ExecScurve()
{
    const CurveTable t = SpectrumTable();
    int number = 0, attribute = 0;
    if (!GetIntArg(&number, 1, 0, SpectrumCurveCapacity, "Time curve Number", 0)
        || !GetIntArg(&attribute, 0, 0, 1, "attribute =", 0) || !RoomFor(t, number))
        return 0;
    LoadCurveRecord* s = Staging(t);
    if (!s) return 0;
    CurrentSpectrumCurve = number;
    s->Number = number;
    s->Mark = SpectrumCurveMark;
    s->Attribute = attribute;
    int i = 0;
    if (!ReadPair(s, "Freq", "Num", &i)) return 0;
    CurrentSpectrumCurve = 0;
    if (i == s->PairCount - 1) Commit(t);
    return 1;
}

void FillCurveDialogFields(int kind)
{
    for (int i = 0; i < 20; ++i) {
        // Slots 2 to 21 of the field table belong to controls 102 to 121, so slot and control
        // always differ by 100.
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s",
                      kind == 0 && i < 5 ? "0" : "0.0");
    }
}

// Sets title, template and defaults in the shared dialog globals, which must be done before the
// dialog runs. On cancel, `out` is left unwritten.
int CurveInputDialogs(int kind, float out[20])
{
    static const struct {
        const char* Title;
        const char* Template;
    } kinds[] = {
        {"Input Response Spectrum Curve", "TestDlg_lc1"},
        {"Input Time Curve", "TestDlg_lc2"},
        {"Input Harmonic Time Curve", "TestDlg_lc7"},
        {"Thermal Conductivity Temperature Curve", "TestDlg_lc4"},
        {"Thermal Specific Heat Temperature Curve", "TestDlg_lc4"},
    };
    if (kind < 1 || kind > 5 || !out) return 0;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", kinds[kind - 1].Title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", kinds[kind - 1].Template);
    FillCurveDialogFields(kind);
    if (kind == 3)
        RunSevenValueDialog();
    else
        RunTwentyFourValueDialog();
    if (CancelFlag) {
        // The flag is shared by the dialogs, so it is cleared once seen; otherwise the cancel
        // would still be set for code that tests it later.
        CancelFlag = 0;
        return 0;
    }
    for (int i = 0; i < 20; ++i)
        out[i] = static_cast<float>(std::atof(DialogFieldTable[2 + i].ResultText));
    return 1;
}

int ImportDataPairs(int* count)
{
    // Set before the first early return, so a cancelled dialog or a file that does not open
    // reports 0 pairs.
    if (count) *count = 0;
    char path[260] = "";
    char name[512] = "";
    if (!RunTextFileDialog(0, path, name, "", 0)) return 0;
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[201];
    int n = 0, over = 0;
    while (std::fgets(line, sizeof line, f)) {
        // A line that fills the buffer of 200 characters without a newline has its remainder read
        // and dropped. The end-of-file test spares a last line that merely lacks its newline.
        const std::size_t len = std::strlen(line);
        // The rest of a line longer than the buffer is not a line of its own.
        if (len > 0 && line[len - 1] != '\n' && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        }
        // Skips lines starting with '#' and those shorter than two characters, such as a blank
        // line holding just its newline. Lines with fewer than two words are skipped next; words
        // after the second are ignored.
        if (line[0] == '#' || len < 2) continue;
        if (!TokenizeCommand(line) || TokenCount < 2) continue;
        // Tested only when a further valid pair turns up, so a file with exactly CurvePairCapacity
        // pairs gives no message about a cut.
        if (n >= CurvePairCapacity) {
            over = 1;
            break;
        }
        const float x = static_cast<float>(std::atof(TokenList[0]));
        const float y = static_cast<float>(std::atof(TokenList[1]));
        CurveDataPairs.X[n] = x;
        CurveDataPairs.Y[n] = y;
        char text[96];
        std::snprintf(text, sizeof text, "TEXTData %d %g %g", n, double(x), double(y));
        PrintMessage(text);
        ++n;
    }
    std::fclose(f);
    if (count) *count = n;
    if (over) {
        char text[128];
        std::snprintf(text, sizeof text, "Only the first %d pairs of the file are read.",
                      static_cast<int>(CurvePairCapacity));
        PrintMessage(text);
    }
    if (n <= 1) return 0;
    char text[700];
    std::snprintf(text, sizeof text,
                  "Done. Total %d pairs data is imported from the file %s. Done. Success.", n, name);
    PrintMessage(text);
    return 1;
}

// Asks for number, kind and pair count, checks them, and then lets LCURVE lines do the storing.
// The number and room checks come before the data dialogs, so the user does not enter pairs for a
// curve that would be refused.
int DefineTimeCurve(const char*)
{
    if (FemapRefuses()) return 0;
    Clear();
    ShowStatus(141);
    ShowMessage(141);
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Input Time Curve");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_lcurve");
    FillCurveDialogFields(0);
    // Must follow FillCurveDialogFields, which has just set this slot to "0". The result of the
    // same slot is compared with "Harmonic" below; any other text means a table of pairs.
    std::snprintf(DialogFieldTable[3].DefaultText, DialogTextSize, "%s", "Data Pair Table");
    RunCurveTableDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    const int number = std::atoi(DialogFieldTable[2].ResultText);
    const int harmonic = std::strcmp(DialogFieldTable[3].ResultText, "Harmonic") == 0;
    const int pairs = std::atoi(DialogFieldTable[4].ResultText);
    char text[128];
    if (number < 1) {
        PrintMessage("The curve number must be greater than zero!");
        return 0;
    }
    if (pairs >= CurvePairCapacity) {
        std::snprintf(text, sizeof text, "The number of data pairs is over the limitation %d!",
                      static_cast<int>(CurvePairCapacity));
        PrintMessage(text);
        return 0;
    }
    CurrentTimeCurve = number;
    if (!IsTimeCurveIdFree(number)) {
        const int a = AskReplace(number);
        // Keeping the existing curve counts as done and returns 1; a cancelled question returns 0.
        // CurrentTimeCurve already names the chosen number in both cases.
        if (a != 1) return a == 2 ? 1 : 0;
    }
    if (number > TimeCurveCapacity) {
        PrintMessage("Error: Input value is out of range!");
        return 0;
    }
    if (!RoomFor(TimeTable(), number)) return 0;
    char line[NormalizedLineSize];
    if (harmonic) {
        ShowMessage(144);
        float c[20] = {};
        if (!CurveInputDialogs(3, c)) return 0;
        // Seven lines with index 0 to 6; the last one makes ExecLcurve commit. Only the first
        // seven of the twenty dialog values are used.
        for (int i = 0; i < HarmonicCoefficients; ++i) {
            const int w = std::snprintf(line, sizeof line, "LCURVE %d, %d, %d, %d, %g", number, 0,
                                        1, i, double(c[i]));
            if (!RunLine(line, w, sizeof line)) return 0;
        }
    } else if (!RunPairs(TimeLine, 2, number, 0.0f, pairs)) {
        return 0;
    }
    std::snprintf(text, sizeof text, "The time curve %d is defined. Success", number);
    PrintMessage(text);
    return 1;
}

// The spectrum counterpart of DefineTimeCurve, with damping in place of the curve kind. The same
// damping goes into every SCURVE line, so it is stored again with each pair.
int DefineSpectrumCurve(const char*)
{
    if (FemapRefuses()) return 0;
    Clear();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Input Response Spectrum Curve");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_Spectcurve");
    FillCurveDialogFields(0);
    RunThreeValueDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    const int number = std::atoi(DialogFieldTable[2].ResultText);
    const float damping = static_cast<float>(std::atof(DialogFieldTable[3].ResultText));
    const int pairs = std::atoi(DialogFieldTable[4].ResultText);
    if (pairs > CurvePairCapacity) {
        ShowMessage(268);
        return 0;
    }
    CurrentSpectrumCurve = number;
    // Number 0 just sets CurrentSpectrumCurve to 0 and counts as done; no line is run and the
    // table stays as it is.
    if (number == 0) return 1;
    if (number < 0 || number > SpectrumCurveCapacity) {
        PrintMessage("Error: Input value is out of range!");
        return 0;
    }
    if (!IsSpectrumCurveIdFree(number)) {
        const int a = AskReplace(number);
        if (a != 1) return a == 2 ? 1 : 0;
    }
    if (!RoomFor(SpectrumTable(), number)) return 0;
    if (!RunPairs(SpectrumLine, 1, number, damping, pairs)) return 0;
    char text[96];
    std::snprintf(text, sizeof text, "The spectral curve %d is defined. Success", number);
    PrintMessage(text);
    return 1;
}

int TimeCurveTableInUse() { return TimeCurveTable && TimeCurveCount > 0; }
int SpectrumCurveTableInUse() { return SpectrumCurveTable && SpectrumCurveCount > 0; }
int WriteTimeCurveTable(FILE* file) { return WriteCurves(file, TimeTable()); }
int WriteSpectrumCurveTable(FILE* file) { return WriteCurves(file, SpectrumTable()); }
int CheckTimeCurveTableData(const uint8_t* data, std::size_t size, char* reason, int reasonSize)
{
    return CheckCurveData(data, size, TimeCurveCapacity, reason, reasonSize);
}
int CheckSpectrumCurveTableData(const uint8_t* data, std::size_t size, char* reason,
                                int reasonSize)
{
    return CheckCurveData(data, size, SpectrumCurveCapacity, reason, reasonSize);
}
int ReadTimeCurveTable(FILE* file) { return ReadCurves(file, TimeTable(), "time curve"); }
int ReadSpectrumCurveTable(FILE* file) { return ReadCurves(file, SpectrumTable(), "spectrum curve"); }

namespace {

// Adapts the table check to the form a project file needs, with the refusal text going into the
// load context.
int CheckLcr(const uint8_t* data, std::size_t size, ProjectLoadContext* context)
{
    return CheckTimeCurveTableData(data, size, context->Reason, sizeof context->Reason);
}
int CheckScr(const uint8_t* data, std::size_t size, ProjectLoadContext* context)
{
    return CheckSpectrumCurveTableData(data, size, context->Reason, sizeof context->Reason);
}

}  // namespace

// The menu handlers depend on the keyword bindings made here, since they define curves by running
// LCURVE and SCURVE lines. Each project file is registered with its in-use test, writer, check and
// reader, in that order.
int RegisterCurveActions()
{
    BindKeywordExecutor("LCURVE", ExecLcurve);
    BindKeywordExecutor("SCURVE", ExecScurve);
    BindBcLoadMenuHandler("DefineTimeCurve", DefineTimeCurve);
    BindBcLoadMenuHandler("DefineSpectrumCurve", DefineSpectrumCurve);
    RegisterProjectFile("LCR", TimeCurveTableInUse, WriteTimeCurveTable, CheckLcr, ReadTimeCurveTable);
    RegisterProjectFile("SCR", SpectrumCurveTableInUse, WriteSpectrumCurveTable, CheckScr,
                        ReadSpectrumCurveTable);
    return 1;
}
