// Result questions, the load-case combination and the contour range commands (see
// ResultQuestions.h).
#include "results/ResultQuestions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis.h"
#include "results/ContourColour.h"
#include "results/ResultCommandPending.h"
#include "results/ResultCommands.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

// Turns the user's answers into the state that a result load reads: the question functions leave
// the chosen case, mode or step 0-based in CurrentResultStep and set up LoadCaseCombination. The
// dialog functions share one path: fill slots 2 and 3 of DialogFieldTable, run the dialog, test
// CancelFlag, then parse ResultText. The range and colour commands go on to load through
// LoadResultAndRemember, whose remembered step becomes the default of the next mode or step
// question. CombinationActive ties the parts together: the combination dialog sets it,
// AskResultLoadCase then asks nothing, and AskResultStep clears it.
int32_t LastAskedKind = 0;
int32_t LastAskedCase = 0;
int32_t LastAskedNonlinearStep = 0;
int32_t LastLoadedStep = 0;
char SpecialContourColourName[32] = "";

namespace {

constexpr const char* LoadCaseLabel = "Load case number";
constexpr const char* NonlinearStepLabel = "Nonlinear analysis time step";
// A dialog entry cancelled this many times in a row abandons the combination (a Cancel only
// repeats the entry, so a dialog that is always cancelled must end somewhere).
constexpr int CombineCancelLimit = 3;
// Nonlinear steps are kept in the 8-bit case numbers of the combination.
constexpr int NonlinearStepLimit = 256;

// The format must take a string and then an int, in that order; a line longer than 159 characters
// is cut.
void PrintNumbered(const char* format, const char* label, int number)
{
    char line[160];
    std::snprintf(line, sizeof line, format, label, number);
    ResultPrint(line);
}

// "%s <%s>." as the shell's PrintMessageValue writes it, kept in the result notices too.
void PrintValue(const char* text, int value)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s <%d>.", text, value);
    ResultPrint(line);
}

int CaseStored(int kind, int loadCase)
{
    // A failed query and a case that is not held both give 0, so callers cannot tell them apart.
    int has = 0;
    return HasLoadCaseResult(kind, loadCase, &has) && has;
}

// The first stored case (0-based) of the kind's file, -1 when none.
int FirstStoredCase(int kind)
{
    for (int c = 0; c < CaseIndexSlots; ++c)
        if (CaseStored(kind, c))
            return c;
    return -1;
}

// Parses a whole text as a number; 0 when it is not one.
int ParseReal(const char* text, double* out)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    // Needed because strtod reads nothing from an empty text and leaves its end on the terminator,
    // which would pass below as the number 0.
    if (!*text)
        return 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // The whole text must be used up: "1.5 " passes, "1.5x" and "inf" do not. The output is
    // written on success alone, so a caller's preset value survives a refusal.
    if (!end || *end != '\0' || !std::isfinite(v))
        return 0;
    *out = v;
    return 1;
}

void SetField(int slot, int id, const char* text)
{
    DialogFieldTable[slot].ControlId = id;
    std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
    // Emptied so that the answer of an earlier dialog cannot be read as the answer of this one.
    DialogFieldTable[slot].ResultText[0] = '\0';
}

void SetDialog(const char* title, const char* templateName)
{
    std::snprintf(DialogTitle, DialogTitleSize, "%s", title);
    std::snprintf(DialogTemplateName, DialogTemplateNameSize, "%s", templateName);
}

// 1 when the dialog was left by OK (CancelFlag put back to 0 either way).
int DialogAnswered()
{
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    return 1;
}

// The entry number is 1-based; 4 gives "Input 4th Load Case".
void EntryTitle(int i, char* out, int size)
{
    if (i == 1)
        std::snprintf(out, static_cast<std::size_t>(size), "Input 1st Load Case");
    else if (i == 2)
        std::snprintf(out, static_cast<std::size_t>(size), "Input 2nd Load Case");
    else if (i == 3)
        std::snprintf(out, static_cast<std::size_t>(size), "Input 3rd Load Case");
    else
        std::snprintf(out, static_cast<std::size_t>(size), "Input %dth Load Case", i);
}

// The one-entry combination a question leaves: case or step, factor 1.0.
void SingleEntry(int step)
{
    // Cleared as a whole first, so no entry of an earlier, longer combination stays behind. The
    // 8-bit case number holds 0 to 255, which is why step answers stop at NonlinearStepLimit.
    LoadCaseCombination = {};
    LoadCaseCombination.Count = 1;
    LoadCaseCombination.Cases[0] = static_cast<uint8_t>(step);
    LoadCaseCombination.Factors[0] = 1.0f;
}

// The limit of a step question: the analysis word, or fewer when the file holds fewer.
int StepLimit(int controlCount, int fileFound, int fileCount)
{
    // With 10 steps in the analysis word and 6 in the file the limit is 6; with 20 in the file it
    // stays 10. A word below 1 gives way to the file's count, and without a file the word stands
    // alone.
    if (fileFound && (controlCount < 1 || fileCount < controlCount))
        return fileCount;
    return controlCount;
}

} // namespace

int LoadResultAndRemember(int kind)
{
    const int loaded = LoadResult(kind);
    // Taken after the load because a reader may move CurrentResultStep, as the displacement
    // readers do while they sum a combination. It is taken after a failed load too.
    LastLoadedStep = CurrentResultStep;
    return loaded;
}

int NonlinearStepStored(int step)
{
    if (step < 0)
        return 0;
    ResultFileHandle f;
    if (!OpenResultFile("nlu", &f))
        return 0;
    ResultFileHeader h;
    int stored = 0;
    // The index length is bounded before the read because it sizes the read into the fixed array
    // below; the step is compared with it so that the lookup stays inside the part that was read.
    if (ReadResultHeader(&f, &h) && h.Word[0] >= 0 && h.Word[3] >= 1 && h.Word[3] <= ResultIndexCapacity &&
        step < h.Word[3]) {
        // Static storage keeps the large array off the stack, but makes the function unfit for two
        // calls at the same time.
        static int32_t index[ResultIndexCapacity];
        // The index follows 41 bytes of header and 4 bytes for each node number: with 100 nodes it
        // starts at byte 441. An entry of 0 or less means that the step has no block.
        if (ReadResultIndex(&f, 4 * static_cast<int64_t>(h.Word[0]) + 41, h.Word[3], index))
            stored = index[step] > 0;
    }
    CloseResultFile(&f);
    return stored;
}

// Settles which case or step the next load uses. On success by an answer, CurrentResultStep and a
// one-entry combination with factor 1.0 hold the choice; source 1 and an active combination return
// 1 before either is touched.
int AskResultLoadCase(int kind)
{
    const char* label = ResultSource == 2 ? NonlinearStepLabel : LoadCaseLabel;
    // Another kind has its own stored cases, so the remembered case goes back to the first, except
    // while PromptListKind is 1002.
    if (PromptListKind != 1002 && kind != LastAskedKind)
        LastAskedCase = 0;
    LastAskedKind = kind;
    if (ResultSource == 1)
        return 1;
    if (CombinationActive)
        return 1;

    // Stays 1 for a nonlinear step, which is checked in its own branch; the load-case branch sets
    // it from the file.
    int found = 1;
    if (ResultSource == 2) {
        int number = 0;
        if (!PromptInt(&number, LastAskedNonlinearStep + 1, label))
            return 0;
        // A step the file does not hold is refused here, before anything is released.
        if (number < 1 || number > NonlinearStepLimit || !NonlinearStepStored(number - 1)) {
            PrintNumbered("%s <%d> doesn't exist!", label, number);
            return 0;
        }
        LastAskedNonlinearStep = number - 1;
        CurrentResultStep = LastAskedNonlinearStep;
    } else {
        const int n = CountLoadCaseResults(kind);
        if (n == 0)
            return 0;
        // Defaults name a stored case: the one after the last answer when it is stored, else
        // the first stored one.
        int fallback = FirstStoredCase(kind);
        if (fallback < 0)
            fallback = 0;
        // With a single stored case nothing is asked: if that is index 3, number is 4 and goes
        // straight on to the checks.
        int number = fallback + 1;
        if (n >= 2) {
            // LastAskedCase is 0-based: an answer of 3 is kept as 2 and offered as 3 again while
            // the file holds it.
            const int next = CaseStored(kind, LastAskedCase) ? LastAskedCase + 1 : fallback + 1;
            if (!PromptInt(&number, next, label))
                return 0;
        }
        // Checked before the number is remembered or used as an index.
        if (number < 1 || number > CaseIndexSlots) {
            PrintNumbered("%s <%d> doesn't exist!", label, number);
            return 0;
        }
        LastAskedCase = number - 1;
        CurrentResultStep = LastAskedCase;
        found = CaseStored(kind, number - 1);
    }
    SingleEntry(CurrentResultStep);
    // For analysis type 4 a case that is not stored still returns 1, with the combination already
    // set to it.
    if (!found && ResultAnalysisType() != 4) {
        if (kind == 4) {
            char line[128];
            std::snprintf(line, sizeof line, "There are not result of Buckling analysis for the load case %d",
                          CurrentResultStep + 1);
            ResultPrint(line);
        } else {
            PrintNumbered("%s <%d> doesn't exist!", label, CurrentResultStep + 1);
        }
        return 0;
    }
    return 1;
}

// Handles kinds 3 (mode), 5 (time step) and 6 (heat step); another kind returns 0. The combination
// is switched off before the question, so it stays off even when the question is cancelled.
int AskResultStep(int kind)
{
    CombinationActive = 0;
    int step = 1;
    int found = 0, count = 0;
    if (kind == 3) {
        if (!PromptInt(&step, LastLoadedStep + 1, "Input eigenvalue mode number "))
            return 0;
        ReadModeCount(&found, &count);
        const int limit = StepLimit(ControlRecord.Eigenvalues, found, count);
        // A mode below 1 is refused, while the time step branches raise it to 1.
        if (step < 1 || step > limit) {
            PrintValue("The number of eigenvalues is out of the limitation!", limit);
            return 0;
        }
    } else if (kind == 5) {
        if (!PromptInt(&step, LastLoadedStep + 1, "Input time step number"))
            return 0;
        if (step < 1)
            step = 1;
        ReadDynamicStepCount(&found, &count);
        const int limit = StepLimit(ControlRecord.DynamicSteps, found, count);
        if (step > limit) {
            PrintValue("The number of time steps is out of the limitation!", limit);
            return 0;
        }
    } else if (kind == 6) {
        // With fewer than two heat steps there is nothing to choose, and step 1 is taken unasked.
        if (ControlRecord.HeatTimeSteps >= 2) {
            if (!PromptInt(&step, LastLoadedStep + 1, "Input time step number "))
                return 0;
            if (step < 1)
                step = 1;
            ReadThermalStepCount(&found, &count);
            const int limit = StepLimit(ControlRecord.HeatTimeSteps, found, count);
            if (step > limit) {
                PrintValue("The number of time steps is out of the limitation!", limit);
                return 0;
            }
        }
    } else {
        return 0;
    }
    CurrentResultStep = step - 1;
    SetPlotRequestWord(PlotWordStep, CurrentResultStep);
    // Cases and Factors keep their earlier content; the mode and dynamic readers take their step
    // from CurrentResultStep instead.
    LoadCaseCombination.Count = 1;
    return 1;
}

int LoadCaseCombineDialog()
{
    ClearScreen();
    ShowHint(402);
    ShowHint(401);
    ShowHint(400);
    // Holds for this one prompt, so both ways out of it must set it back to 0.
    PromptListKind = 1000;
    int count = 1;
    if (!PromptInt(&count, 1, "Number of load cases")) {
        PromptListKind = 0;
        return 0;
    }
    PromptListKind = 0;
    // Count bounds the two local arrays below, so it is refused before they are filled.
    if (count < 1 || count > CombinationCapacity) {
        char line[128];
        std::snprintf(line, sizeof line, "The number of load cases %d is out of the limitation 1 to %d!", count,
                      CombinationCapacity);
        ResultPrint(line);
        return 0;
    }
    // The entries are collected first: the combination in force changes only when all of
    // them were entered.
    int cases[CombinationCapacity] = {};
    float factors[CombinationCapacity] = {};
    for (int i = 1; i <= count; ++i) {
        int cancels = 0;
        // Repeats one entry until it is valid; the ways out are the break at the end and the
        // return after too many cancels.
        for (;;) {
            char title[DialogTitleSize];
            EntryTitle(i, title, sizeof title);
            SetDialog(title, "TestDlg_lcase");
            char def[16];
            std::snprintf(def, sizeof def, "%d", i);
            SetField(2, 102, def);
            SetField(3, 103, "1.0");
            RunTwoValueDialog();
            if (!DialogAnswered()) {
                if (++cancels >= CombineCancelLimit) {
                    ResultPrint("The load case combination is cancelled.");
                    return 0;
                }
                continue; // the same entry again
            }
            // An answer by OK restarts the count even if its values are refused below, so cancel,
            // cancel, OK, cancel counts as one.
            cancels = 0;
            double number = 0.0, factor = 0.0;
            // The case must be a whole number: "2" is taken, "2.5" is refused.
            if (!ParseReal(DialogFieldTable[2].ResultText, &number) || number != std::floor(number) ||
                number < 1 || number > CaseIndexSlots) {
                // The clamp comes before the cast because converting a double outside the int
                // range is undefined. A text that is not a number left 0 here and is reported as
                // <0>.
                PrintNumbered("%s <%d> doesn't exist!", LoadCaseLabel,
                              static_cast<int>(std::fmax(std::fmin(number, 1e9), -1e9)));
                continue;
            }
            const int loadCase = static_cast<int>(number) - 1;
            int has = 0;
            // Refuses only when the query worked and found no case; if the query itself fails, the
            // entry is accepted, unlike in CaseStored.
            if (HasLoadCaseResult(1, loadCase, &has) && !has) {
                PrintNumbered("%s <%d> doesn't exist!", LoadCaseLabel, loadCase + 1);
                continue;
            }
            if (!ParseReal(DialogFieldTable[3].ResultText, &factor)) {
                char line[DialogTextSize + 48];
                std::snprintf(line, sizeof line, "The load factor %s is not a number.", DialogFieldTable[3].ResultText);
                ResultPrint(line);
                continue;
            }
            cases[i - 1] = loadCase;
            factors[i - 1] = static_cast<float>(factor);
            break;
        }
    }
    SetLoadCaseCombination(count, cases, factors);
    RecordCombinationWords();
    // From here on AskResultLoadCase returns 1 without asking or replacing the combination.
    CombinationActive = 1;
    return 1;
}

int ContourRangeCommand(int id)
{
    SetDialog(id == 617 ? "Set Contour Plot Range" : "Set Max/Min values of contour plot", "VALUE_RANGE");
    SetField(2, 102, "0.0");
    SetField(3, 103, "0.0");
    RunTwoValueDialog();
    if (!DialogAnswered()) {
        // A cancel also withdraws a clamp that was still pending from an earlier command.
        RangeClampPending = 0;
        return 0;
    }
    double upper = 0.0, lower = 0.0;
    // Both bounds are parsed before either is stored, so one bad field leaves the earlier ranges
    // as they were.
    if (!ParseReal(DialogFieldTable[2].ResultText, &upper) || !ParseReal(DialogFieldTable[3].ResultText, &lower)) {
        ResultPrint("The bounds of the contour range must be numbers.");
        return 0;
    }
    if (id == 617) {
        ContourClampRange.Upper = static_cast<float>(upper);
        ContourClampRange.Lower = static_cast<float>(lower);
        RangeClampPending = 1;
    } else {
        FixedContourRange.Maximum = static_cast<float>(upper);
        FixedContourRange.Minimum = static_cast<float>(lower);
        FixedContourRange.Set = 1;
    }
    // The last request is put back before the load because ReadDisplacement picks its file from
    // ResultSource and its slot count from ResultComponent.
    DeformMode = LastResultRequest.DeformMode;
    ResultComponent = LastResultRequest.Component;
    ResultSource = LastResultRequest.Source;
    LoadResultAndRemember(LastResultRequest.Kind);
    PlotResult();
    // Tells that the bounds were stored; the outcome of the load is not passed on.
    return 1;
}

// Compares an upper-case copy, so "Brown" finds BROWN and gives 6. A null or empty name matches
// nothing and gives 15, the same index as WHITE.
int SpecialContourColourIndex(const char* name)
{
    static const struct {
        const char* Name;
        int Index;
    } Colours[] = {{"WHITE", 15},     {"BLACK", 0},       {"BLUE", 1},       {"GREEN", 2},
                   {"CYAN", 3},       {"RED", 4},         {"MAGENTA", 5},    {"BROWN", 6},
                   {"DARKWHITE", 7},  {"YELLOW", 14},     {"GRAY", 8},       {"LIGHTBLUE", 9},
                   {"LIGHTGREEN", 10}, {"LIGHTRED", 12},  {"LIGHTMAGENTA", 13}};
    char upper[32];
    int k = 0;
    // Stops at 31 characters to leave room for the terminator. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (; name && name[k] && k < static_cast<int>(sizeof upper) - 1; ++k)
        upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[k])));
    upper[k] = '\0';
    for (const auto& c : Colours)
        if (std::strcmp(c.Name, upper) == 0)
            return c.Index;
    return 15;
}

int SpecialContourCommand()
{
    SetDialog("Special Contour", "SPECIAL_CONTOUR");
    SetField(2, 1008, SpecialContourColourName[0] ? SpecialContourColourName : "Brown");
    char count[16];
    std::snprintf(count, sizeof count, "%d", SpecialContour.Count);
    SetField(3, 103, count);
    RunContourColourDialog();
    if (!DialogAnswered()) {
        // A cancel sets the count to 0 but keeps the colour and its name for the next dialog.
        SpecialContour.Count = 0;
        return 0;
    }
    // A colour name longer than the buffer names no colour of the table anyway.
    std::snprintf(SpecialContourColourName, sizeof SpecialContourColourName, "%.*s",
                  static_cast<int>(sizeof SpecialContourColourName) - 1, DialogFieldTable[2].ResultText);
    SpecialContour.ColourIndex = SpecialContourColourIndex(SpecialContourColourName);
    double n = 0.0;
    if (!ParseReal(DialogFieldTable[3].ResultText, &n))
        n = 0.0;
    // Limited before the cast so that a huge entry cannot overflow the integer; a fraction is cut,
    // so 2.7 becomes 2.
    SpecialContour.Count = static_cast<int32_t>(std::fmax(std::fmin(n, 1e6), -1e6));
    // Recorded with the menu id as its kind: the loaded result goes and nothing is drawn until
    // a result is loaded again.
    LoadResultAndRemember(619);
    return 1;
}

void ResetResultQuestions()
{
    LastAskedKind = 0;
    LastAskedCase = 0;
    LastAskedNonlinearStep = 0;
    LastLoadedStep = 0;
    SpecialContourColourName[0] = '\0';
}
