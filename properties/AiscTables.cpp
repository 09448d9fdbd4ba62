// The AISC section tables: one text file per shape family in the program folder, one section a
// line. A chosen line becomes a section command whose title carries the designation; AISCBEAM
// and AISCEXT store a section by its properties.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"

// Lets the user pick a steel section from a family's text table and turns the picked row into a
// beam command that RunCommand executes. AiscBeamMenu sets the family, AiscSelectedMessage
// allocates the rows, and the list dialog calls ReadAiscTable to fill them. ComposeAiscCommand
// then writes the command from the row at ListSelection, after which the rows are freed. These
// steps pass their data through globals, so their order matters. Two keyword executors at the end
// store section values given as command arguments and do not use the rows.
int AiscFamily = 0;
char AiscFamilyWord[16] = "";
// The family the loaded rows belong to, set by ReadAiscTable; ComposeAiscCommand goes by this one,
// not by AiscFamily. AISCBEAM also overwrites it with its family argument.
int AiscTableFamily = 0;
// Holds AiscRowLimit rows while a selection runs and is null otherwise. ListSelection is used as
// an index into it.
AiscRow* AiscRowTable = nullptr;
int AiscRowCount = 0;

namespace {

// Item must equal the entry in the AISC BEAM menu, since AiscBeamMenu compares by it. NameFormat
// is passed to snprintf as the format and must hold exactly one %s.
struct Family {
    int Code;
    const char* Item;
    const char* File;
    const char* NameFormat;
};

const Family Families[] = {
    {11, "ANGLE", "angle.ais", "ANGLE-%s"},   {12, "CBEAM", "cbeam.ais", "CBEAM-%s"},
    {13, "HPBEAM", "hpbeam.ais", "HPBEAM-%s"}, {14, "MBEAM", "mbeam.ais", "MBEAM-%s"},
    {15, "MCBEAM", "mcbeam.ais", "MCBEAM-%s"}, {16, "PIPE", "pipe.ais", "PIPE-%s"},
    {17, "RANGLE", "rangle.ais", "RANGLE-%s"}, {18, "SBEAM", "sbeam.ais", "SBEAM-%s"},
    {19, "STUBE", "stube.ais", "STUBE-%s"},   {20, "WBEAM", "wbeam.ais", "WBEAM-%s"},
};

const Family* FamilyOf(int code)
{
    for (const Family& f : Families)
        if (f.Code == code) return &f;
    return nullptr;
}

// A run of these counts as one gap, so "a,,b" gives two tokens and no empty one between them.
int IsSeparator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n'; }

// Splits a line into at most AiscTokenLimit tokens of AiscTokenChars characters. Returns the
// count kept; *more and *cut tell of tokens dropped and cut.
int SplitAiscLine(const char* line, char tokens[][AiscTokenChars + 1], int* more, int* cut)
{
    // The two flags are set but never cleared here, so a caller that zeroes them once collects
    // them over the whole file.
    int n = 0;
    const char* p = line;
    for (;;) {
        ui::PumpPaint();
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        // Surplus tokens are still scanned, only not stored, so the loop reaches the end of the
        // line.
        if (n >= AiscTokenLimit) {
            *more = 1;
            continue;
        }
        std::size_t len = static_cast<std::size_t>(p - start);
        if (len > static_cast<std::size_t>(AiscTokenChars)) {
            len = AiscTokenChars;
            *cut = 1;
        }
        std::memcpy(tokens[n], start, len);
        tokens[n][len] = '\0';
        ++n;
    }
    return n;
}

// The format must take a string and then an int, in that order.
int Tell(const char* format, const char* file, int value)
{
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, format, file, value);
    PrintMessage(text);
    return 1;
}

// A designation enters a command line as part of one token: a character that would split or
// end the line there becomes '_'.
void SanitiseDesignation(char* text)
{
    for (char* p = text; *p; ++p) {
        // Compared as unsigned: where char is signed, bytes above 0x7f would be negative and be
        // replaced as if they were control characters.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == ',' || c == ';' || c == 0x7f) *p = '_';
    }
}

// Tokens are numbered from 1 and the designation is token 1, so token 4 is Fields[2]. A field the
// line did not have is empty and reads as 0. The smallest valid number is 2.
double Token(const AiscRow& r, int token) { return std::atof(r.Fields[token - 2]); }

int NoRowsAllocated() { return AiscRowTable == nullptr; }

}  // namespace

// Frees the rows too, so a pointer or reference into the table is dead after this call.
void ResetAiscState()
{
    std::free(AiscRowTable);
    AiscRowTable = nullptr;
    AiscRowCount = 0;
    AiscFamily = 0;
    AiscFamilyWord[0] = '\0';
    AiscTableFamily = 0;
}

const char* AiscTableFile(int family)
{
    const Family* f = FamilyOf(family);
    return f ? f->File : "";
}

// Rewrites text in place: family 20 turns "W8X10" into "WBEAM-W8X10". An unknown family leaves the
// text untouched and returns 0.
int AiscSectionName(int family, char* text, int size)
{
    const Family* f = FamilyOf(family);
    if (!f || !text || size < 1) return 0;
    // The input is copied first because snprintf must not read from the buffer it writes to.
    char designation[AiscTokenChars + 1];
    std::snprintf(designation, sizeof designation, "%s", text);
    std::snprintf(text, static_cast<std::size_t>(size), f->NameFormat, designation);
    return 1;
}

// Runs as the list dialog's callback; with dialog 0 it fills the table without touching a list. It
// returns 1 even when lines were cut or left out, since the rows kept are usable.
int ReadAiscTable(ui::WindowId dialog)
{
    const Family* f = FamilyOf(AiscFamily);
    // Cleared before any check, so each failure leaves an empty table instead of the previous
    // family's rows.
    AiscRowCount = 0;
    AiscTableFamily = AiscFamily;
    if (!f || NoRowsAllocated()) {
        ShowMessage(240);
        return 0;
    }
    // The program's own table, never one of the current folder (the file dialogs move it).
    const std::string path = os::FindFileNoCase(ProgramFolderPath(), f->File);
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        ShowMessage(240);
        return 0;
    }
    int more = 0, cut = 0, longLine = 0, full = 0, number = 0;
    char line[AiscLineChars + 1];
    while (std::fgets(line, sizeof line, file)) {
        // Counted before blank lines are skipped, so the number reported is the line's place in
        // the file.
        ++number;
        // A section value that is not finite refuses the whole table: no row of it is offered.
        char word[64];
        if (NonFiniteWord(line, word, sizeof word)) {
            std::fclose(file);
            AiscRowCount = 0;
            // Rows before the bad line are already in the list and have to be taken out again.
            if (dialog) ui::ClearItems(dialog, DialogPictureControl);
            ReportNonFinite(f->File, number, word);
            return 0;
        }
        // No line end means that the buffer filled up, unless this is the last line of the file.
        // Without skipping the rest, the next fgets would return it as a section of its own.
        if (!std::strchr(line, '\n') && !std::feof(file)) {
            // The rest of an overlong line is not read.
            longLine = 1;
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
        }
        char tokens[AiscTokenLimit][AiscTokenChars + 1];
        const int n = SplitAiscLine(line, tokens, &more, &cut);
        if (n == 0) continue;
        // Tested only once a line with tokens turns up, so blank lines after an exactly full table
        // raise no message.
        if (AiscRowCount >= AiscRowLimit) {
            full = 1;
            break;
        }
        AiscRow& r = AiscRowTable[AiscRowCount];
        // A short line leaves its remaining fields as empty strings, which Token depends on.
        std::memset(&r, 0, sizeof r);
        std::snprintf(r.Designation, sizeof r.Designation, "%s", tokens[0]);
        for (int j = 1; j < n && j - 1 < AiscFieldCount; ++j)
            std::snprintf(r.Fields[j - 1], sizeof r.Fields[j - 1], "%s", tokens[j]);
        // Items are added in step with the rows, because the list selection later serves as the
        // row index.
        if (dialog) ui::AddItem(dialog, DialogPictureControl, r.Designation);
        ++AiscRowCount;
    }
    std::fclose(file);
    if (full) Tell("The table %s holds more than %d sections: the first ones are listed.", f->File,
                   AiscRowLimit);
    if (more) Tell("The table %s has lines of more than %d tokens: the rest is not read.", f->File,
                   AiscTokenLimit);
    if (cut) Tell("The table %s has tokens of more than %d characters: they are cut.", f->File,
                  AiscTokenChars);
    if (longLine) Tell("The table %s has lines of more than %d characters: they are cut.", f->File,
                       AiscLineChars);
    return 1;
}

// For family 20 and designation W8X10 the title is "AISC-WBEAM-W8X10", and the line is GIBEAM with
// its numbers followed by that title. Returns 0 after a message when no row is selected or the
// title is too long.
int ComposeAiscCommand(int row, int mode, int count, char* line, int size)
{
    if (!AiscRowTable || row < 0 || row >= AiscRowCount) {
        PrintMessage("No AISC section is selected.");
        return 0;
    }
    const AiscRow& r = AiscRowTable[row];
    // The extra 16 characters make room for the family prefix that AiscSectionName puts in front.
    char name[sizeof r.Designation + 16];
    std::snprintf(name, sizeof name, "%s", r.Designation);
    SanitiseDesignation(name);
    if (!AiscSectionName(AiscTableFamily, name, sizeof name)) return 0;
    const char* prefix = AiscTableFamily == 16   ? "AISC-Pipe"
                         : AiscTableFamily == 19 ? "AISC-STUBE"
                                                 : "AISC-";
    char title[sizeof name + 16];
    std::snprintf(title, sizeof title, "%s%s", prefix, name);
    // Refused rather than cut, since cutting could give two sections the same title.
    if (std::strlen(title) >= static_cast<std::size_t>(GeomPropNameSize)) {
        char text[MessageBufferSize];
        std::snprintf(text, sizeof text,
                      "Error: The section title %s is longer than %d characters.", title,
                      GeomPropNameSize - 1);
        PrintMessage(text);
        return 0;
    }
    // A token of the command language holds 19 characters: a longer title goes as several
    // tokens, which the section command joins again.
    char spread[GeomPropNameSize * 2 + 4];
    int at = 0;
    for (int i = 0; title[i]; ++i) {
        // A blank goes in after each full token: a title of 25 characters becomes 19, a blank and
        // 6. At most one blank per character is added, so twice the title size is enough.
        if (i > 0 && i % (TokenSize - 1) == 0) spread[at++] = ' ';
        spread[at++] = title[i];
    }
    spread[at] = '\0';
    // If the fields after the designation are 10 20 30 40 50 60 70, then t4 is 30, t5 is 40, t7 is
    // 60 and t8 is 70, and GIBEAM gets 60 70 40 30 30.
    const double t4 = Token(r, 4), t5 = Token(r, 5), t7 = Token(r, 7), t8 = Token(r, 8);
    const std::size_t n = static_cast<std::size_t>(size);
    // In each format the second number equals how many values follow mode and count, the fixed 0
    // of G4BEAM included; the two must change together.
    switch (AiscTableFamily) {
    case 11:
    case 17:
        std::snprintf(line, n, "GLBEAM 8 4 %d %d %g %g %g %g %s", mode, count, t7, t8, t5, t4,
                      spread);
        break;
    case 12:
    case 15:
        std::snprintf(line, n, "GCBEAM 7 5 %d %d %g %g %g %g %g %s", mode, count, t7, t8, t5, t4,
                      t4, spread);
        break;
    case 16:
        std::snprintf(line, n, "G4BEAM 4 3 %d %d %g %g 0 %s", mode, count, t7, t5, spread);
        break;
    case 19:
        std::snprintf(line, n, "GBOXBEAM 3 4 %d %d %g %g %g %g %s", mode, count, t7, t8, t5, t4,
                      spread);
        break;
    // Takes families 13, 14, 18 and 20. An unknown family has already been refused by
    // AiscSectionName.
    default:
        std::snprintf(line, n, "GIBEAM 5 5 %d %d %g %g %g %g %g %s", mode, count, t7, t8, t5, t4,
                      t4, spread);
        break;
    }
    return 1;
}

int SelectAiscSection()
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "Select AISC %s Beam Section", AiscFamilyWord);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "ListDlg_m1");
    // The callback is shared by the dialogs, so it is put back as soon as this one closes,
    // whatever the user did.
    const DialogCallbackFn saved = DialogCallback;
    DialogCallback = ReadAiscTable;
    // Cleared so that a row picked in an earlier dialog is not taken for this one.
    ListSelection = -1;
    RunListDialog();
    DialogCallback = saved;
    if (CancelFlag) {
        // The cancel is used up here; left set, it would be seen by whatever tests the flag next.
        CancelFlag = 0;
        return 0;
    }
    // OK without a row names no section.
    if (ListSelection < 0 || ListSelection >= AiscRowCount) {
        PrintMessage("No AISC section is selected.");
        return 0;
    }
    return 1;
}

int AssignAiscSection()
{
    PendingEntityCount = 0;
    int mode = 0;
    // Has to come before the command is composed, because the mode and the entity count are
    // written into the line.
    if (!ChooseBeamTargets(&mode, 147)) return 0;
    char line[256];
    if (!ComposeAiscCommand(ListSelection, mode, PendingEntityCount, line, sizeof line)) return 0;
    return RunCommand(line) ? 1 : 0;
}

// Asks for no geometry: mode and count are both fixed at 1.
int AiscSectionCommand()
{
    PendingEntityCount = 1;
    char line[256];
    if (!ComposeAiscCommand(ListSelection, 1, 1, line, sizeof line)) return 0;
    // The automatic option keeps the line for its settings file and status listing; the
    // section is made even when the line cannot be kept.
    WriteAutoSectionName(line);
    return RunCommand(line) ? 1 : 0;
}

int AiscSelectedMessage()
{
    // Frees rows left by an earlier call; freeing null does nothing.
    std::free(AiscRowTable);
    AiscRowTable = static_cast<AiscRow*>(std::calloc(AiscRowLimit, sizeof(AiscRow)));
    AiscRowCount = 0;
    if (!AiscRowTable) {
        PrintMessage("Error: No memory for the AISC table.");
        return 0;
    }
    int done = 0;
    if (SelectAiscSection()) {
        char text[MessageBufferSize];
        std::snprintf(text, sizeof text, "The %s beam section %s is selected, and assign to geometry.",
                      AiscFamilyWord, AiscRowTable[ListSelection].Designation);
        PrintMessage(text);
        // The rows must still exist here, as both paths read the chosen one while composing the
        // command.
        done = AutoMeshMode == 6 ? AiscSectionCommand() : AssignAiscSection();
    }
    std::free(AiscRowTable);
    AiscRowTable = nullptr;
    AiscRowCount = 0;
    return done;
}

int AiscBeamMenu()
{
    if (!ChooseInMenu("AISC BEAM")) return 0;
    if (IsMenuItemPicked("AISC BEAM", "Quit")) return 0;
    for (const Family& f : Families) {
        if (!IsMenuItemPicked("AISC BEAM", f.Item)) continue;
        // Set before the call below, because ReadAiscTable takes the file from AiscFamily and the
        // dialog title uses the word.
        AiscFamily = f.Code;
        std::snprintf(AiscFamilyWord, sizeof AiscFamilyWord, "%s", f.Item);
        return AiscSelectedMessage();
    }
    // Nothing picked assigns nothing.
    return 0;
}

namespace {

// Reads the arguments both commands share, in the order they stand on the line, so the calls
// cannot be rearranged. The family pointer may be null when withFamily is 0. Stops at the first
// argument that fails.
int ReadUnusedHead(char* name, int nameSize, int* family, int* mode, int* n, int* count,
                   int withFamily)
{
    char def[DialogTextSize];
    std::snprintf(def, sizeof def, "%s", DialogFieldTable[1].DefaultText);
    if (!GetStringArg(name, nameSize, def, "AISC section name", 0)) return 0;
    if (withFamily && !GetIntArg(family, 0, 0, 100, "Gprop type 1:whole, 2:Curve", 0)) return 0;
    if (!GetIntArg(mode, 0, 0, 10, "Gprop type 1:whole, 2:Curve", 0)) return 0;
    if (!GetIntArg(n, 0, -2, 100000, "Curve index", 0)) return 0;
    if (!GetIntArg(count, 0, 0, 500, "Gprop num", 0)) return 0;
    return 1;
}

}  // namespace

int ExecAiscbeam()
{
    // Mode 6 works without curves, as it does when a section is picked from the menu.
    if (CurveCount == 0 && AutoMeshMode != 6) {
        ShowMessage(147);
        return 0;
    }
    char name[TokenSize];
    int family = 0, mode = 0, n = 0, count = 0;
    if (!ReadUnusedHead(name, sizeof name, &family, &mode, &n, &count, 1)) return 0;
    // The argument itself accepts up to 500, so the capacity of a group is checked separately
    // before anything is stored.
    if (count > GeomPropValueSlots) {
        char text[96];
        std::snprintf(text, sizeof text, "Error: A group holds at most %d values, not %d.",
                      GeomPropValueSlots, count);
        PrintMessage(text);
        return 0;
    }
    static const char* const Labels[5] = {"Area of Section", "Moment of Inertia Is",
                                          "Moment of Inertia It", "Width of Section",
                                          "Height of Section"};
    float v[5] = {};
    // The area and both moments default to 1, the width and height to 0.
    for (int i = 0; i < 5; ++i)
        if (!GetFloatArg(&v[i], i < 3 ? 1.0 : 0.0, -1e16, 1e16, Labels[i], 0)) return 0;
    char title[GeomPropNameSize];
    std::snprintf(title, sizeof title, "AISC %s", name);
    AiscTableFamily = family;
    return StoreBeamSectionGroup(mode, n, title, BeamShapeData, count, v, 5);
}

int ExecAiscext()
{
    char name[TokenSize];
    int mode = 0, n = 0, count = 0;
    if (!ReadUnusedHead(name, sizeof name, nullptr, &mode, &n, &count, 0)) return 0;
    static const char* const Labels[3] = {"BEAM web", "BEAM flange", "BEAM flange 2"};
    float v[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!GetFloatArg(&v[i], 1.0, -1e16, 1e16, Labels[i], 0)) return 0;
    // Tested after all arguments are read, so the command has consumed them even when it fails
    // here.
    if (GeomPropCount < 1) {
        PrintMessage("Error: There is no geometry property group for the AISC thicknesses.");
        return 0;
    }
    // The values go to the last group in the table, whichever command made it, so AISCEXT has to
    // follow directly on the command that creates its group. The name, mode, index and count read
    // above do not affect the choice.
    GeomPropRecord& r = GeomPropTable[GeomPropCount - 1];
    r.Values[BeamSlotAiscWeb] = v[0];
    r.Values[BeamSlotAiscFlange] = v[1];
    r.Values[BeamSlotAiscFlange2] = v[2];
    return 1;
}

int RegisterAiscActions()
{
    BindKeywordExecutor("AISCBEAM", ExecAiscbeam);
    BindKeywordExecutor("AISCEXT", ExecAiscext);
    return 1;
}
