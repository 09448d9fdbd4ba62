// Presentations (see Presentation.h).
#include "results/Presentation.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "platform/ui/ui.h"
#include "results/Animation.h"
#include "results/ContourColour.h"
#include "results/ResultCommands.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"
#include "shell/shell.h"

// Plays a demonstration script: a text file is read line by line, and each line either shows a
// picture or animates a result of a stored project. RunPresentation asks for the file and the
// settings, then loops; ParsePresentationLine splits a line, PresentationKeyword decides between
// picture and project, and FindInFolder looks the name up beside the script. Projects go to
// PresentationAnimate, which sets the shared result state before it loads and animates.
// PresentationRunning links the steps: it is 1 during play, and a right button press on a picture
// sets it to -1, which ends the loop.
PresentationSettingsRecord PresentationSettings = {3.0f, 5, 1};

namespace {

// Prefix must be written in capitals because it is compared with an upper-cased word; Kind is the
// code PresentationAnimate switches on.
struct KeywordRow {
    const char* Prefix;
    int Kind;
};
// The first matching row wins. No prefix here begins another one, so the order is free; a new row
// that breaks this must put the longer prefix first.
const KeywordRow Keywords[] = {
    {"NONLINEARD", 9}, {"NONLINEARS", 10}, {"DI", 1}, {"ST", 2}, {"FR", 3},
    {"BU", 4},         {"DY", 5},          {"TH", 6}, {"SE", 7}, {"EL", 8},
};

// The loop stops at the first terminator of either string, so the last comparison is true only
// when both end together: "beam" and "BEAM" match, "beam" and "beams" do not.
int SameLetters(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return 0;
    return *a == *b;
}

// The next blank-separated word of the line into out (size bytes); 0 when it does not fit.
const char* NextWord(const char* p, char* out, int size, int* fits)
{
    // Leading blanks are skipped and the returned pointer stands just behind the word, so calls
    // can be chained along one line.
    while (*p == ' ' || *p == '\t')
        ++p;
    int n = 0;
    *fits = 1;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
        // An oversized word is cut but still consumed to its end, so the next call starts at the
        // next field. With size 4, "ABCDE" gives "ABC" and fits 0.
        if (n < size - 1)
            out[n++] = *p;
        else
            *fits = 0;
        ++p;
    }
    out[n] = '\0';
    return p;
}

// A name of the line found in the folder without regard to letter case ("" when nothing
// matches). With an extension, the file's stem + extension must match; a name with a path
// separator or a parent reference never leaves the folder: it is not found.
std::string FindInFolder(const std::filesystem::path& folder, const char* name, const char* extension)
{
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strcmp(name, "..") == 0 ||
        std::strcmp(name, ".") == 0)
        return "";
    std::string wanted = name;
    if (extension) {
        const std::size_t dot = wanted.rfind('.');
        // An extension already in the name is removed first, so "beam.prt" looks for "beam.PRT"
        // and not "beam.prt.PRT". Another dot stays: "a.v2" looks for "a.v2.PRT".
        if (dot != std::string::npos && SameLetters(wanted.c_str() + dot + 1, extension))
            wanted.resize(dot);
        wanted += ".";
        wanted += extension;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!SameLetters(file.c_str(), wanted.c_str()))
            continue;
        // A folder whose name happens to match is passed over and the search goes on.
        if (!entry.is_regular_file(ec))
            continue;
        // A picture needs its full path, while a project needs its base. For "Beam.prt" the length
        // is 8 - 3 - 1 = 4, which leaves "Beam" in the spelling found on disk.
        if (!extension)
            return entry.path().string();
        // The project base: the folder and the file's own stem.
        return (folder / file.substr(0, file.size() - std::strlen(extension) - 1)).string();
    }
    return "";
}

void PrintLine(const char* format, const char* text)
{
    // The extra 120 characters hold the fixed text around a name; a longer path is cut by
    // snprintf. The format must contain exactly one %s.
    char line[PresentationNameSize + 120];
    std::snprintf(line, sizeof line, format, text);
    ResultPrint(line);
}

// A picture line: shown for the seconds (automatic) or until a button press; a right press
// ends the presentation after it.
void ShowPicture(const char* path)
{
    if (!GraphicsServices.ShowBmpFile || !GraphicsServices.ShowBmpFile(CurrentWindowIndex, path))
        return;   // a picture that cannot be shown is skipped without waiting
    if (PresentationSettings.Automatic) {
        // Seconds become milliseconds, 2.5 giving 2500. A value outside the range waits 0, and the
        // bound also keeps the conversion to int from overflowing.
        const double ms = static_cast<double>(PresentationSettings.Seconds) * 1000.0;
        AnimationServices.Wait(ms > 0.0 && ms < 3.6e6 ? static_cast<int>(ms) : 0);
        return;
    }
    LocatorEvent event{};
    for (;;) {
        // Events other than a button press are ignored, so moving the pointer does not end the
        // picture.
        WaitPick(&event, CurrentWindowIndex);
        if (event.Kind != LocatorPress)
            continue;
        if (event.Button == 3)
            PresentationRunning = -1;
        return;
    }
}

} // namespace

// The word is cut to fit the buffer, which cannot change the answer because the longest prefix has
// 10 letters. "stress" becomes "STRESS" and gives 2.
int PresentationKeyword(const char* word)
{
    if (!word || !*word)
        return 0;
    char upper[PresentationWordSize];
    std::snprintf(upper, sizeof upper, "%s", word);
    for (char* c = upper; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    for (const KeywordRow& k : Keywords)
        if (std::strncmp(upper, k.Prefix, std::strlen(k.Prefix)) == 0)
            return k.Kind;
    return 0;
}

int ParsePresentationLine(const char* line, PresentationLineRecord* out)
{
    // The record is cleared before the first test, so a rejected line leaves empty fields and not
    // those of an earlier line.
    std::memset(out, 0, sizeof *out);
    if (!line || line[0] == '!' || std::strlen(line) < 2)
        return 0;
    int fits = 1;
    const char* p = NextWord(line, out->Name, sizeof out->Name, &fits);
    if (!fits || !out->Name[0])
        return 0;
    // Only the name is rejected for its length; the fits result of the keyword and the number is
    // not looked at.
    p = NextWord(p, out->Keyword, sizeof out->Keyword, &fits);
    char number[32];
    NextWord(p, number, sizeof number, &fits);
    out->Number = number[0] ? BoundedInt(number) : 0;
    for (char* c = out->Name; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return 1;
}

int PresentationDialog(float* seconds, int* automatic)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Presentation");
    static const char* const Defaults[3] = {"3.0", "5", "1"};
    for (int i = 0; i < 3; ++i) {
        // Entries 2, 3 and 4 carry seconds, repeat count and automatic flag, with control ids 102
        // to 104. The results are blanked so that no text of an earlier dialog is read below.
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", Defaults[i]);
        DialogFieldTable[2 + i].ResultText[0] = '\0';
    }
    RunPresentationDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    char* end = nullptr;
    // strtod leaves end at the start when it reads no number; that case and values outside the
    // open range 0 to 3600 give 3 seconds.
    const double s = std::strtod(DialogFieldTable[2].ResultText, &end);
    *seconds = end != DialogFieldTable[2].ResultText && s > 0.0 && s < 3600.0 ? static_cast<float>(s) : 3.0f;
    long repeat = std::strtol(DialogFieldTable[3].ResultText, nullptr, 10);
    if (repeat < 1 || repeat > 1000000)
        repeat = repeat < 1 ? 3 : 1000000;
    *automatic = std::strtol(DialogFieldTable[4].ResultText, nullptr, 10) != 0 ? 1 : 0;
    // The repeat count has no output parameter: RunPresentation takes it from AnimationSettings
    // after this call.
    AnimationSettings.RepeatCount = *automatic ? static_cast<int32_t>(repeat) : 0;
    return 1;
}

int OpenPresentationFile(char* path, int size)
{
    ui::FileDialogSpec desc;
    desc.title = "Open An Existing Presentation File";
    desc.filter = "Demo Files (*.DEM)|*.dem|All Files (*.*)|*.*";
    desc.defaultExtension = "txt";
    std::string chosen;
    if (!ui::AskOpenFile(MainWindow, desc, &chosen))
        return 0;
    // The terminator needs one byte, so a buffer of 512 takes at most 511 characters; a longer
    // name is refused, not cut to another path.
    if (static_cast<int>(chosen.size()) >= size) {
        ResultPrint("The name of the presentation file is too long.");
        return 0;
    }
    std::snprintf(path, static_cast<std::size_t>(size), "%s", chosen.c_str());
    return 1;
}

namespace {

// The result component a line's number names (number - 1 or number + 2), worked out in 64 bits;
// one outside the result slots is the first component (-1, no component, is kept).
int ComponentOf(int number, int offset)
{
    // Number 1 with offset 2 gives component 3; number 0 with offset -1 gives -1.
    const long long c = static_cast<long long>(number) + offset;
    return c >= -1 && c < ResultSlotCount ? static_cast<int>(c) : 0;
}

} // namespace

// Works by setting the shared result selection for the kind, then calling LoadResult and
// AnimateCommand, which read no arguments for it. The project base must come without an extension.
int PresentationAnimate(const char* base, int defaultKind, int number, int kind, int automatic)
{
    ReleaseResult();
    ResultLoaded = 0;
    if (!RetrieveProject(base)) {
        PrintLine("The project %s cannot be retrieved; the presentation goes on.", base);
        return 0;
    }
    // One load case, the first, with factor 1, so that no combination chosen earlier affects this
    // line.
    LoadCaseCombination.Count = 1;
    LoadCaseCombination.Cases[0] = 0;
    LoadCaseCombination.Factors[0] = 1.0f;
    // Kinds 1 to 8 are passed to LoadResult as they are; 9 and 10 are replaced by the displacement
    // and stress kinds below.
    int load = kind;
    switch (kind) {
    case 1:
    case 2:
        ResultSource = 0;
        ResultComponent = ComponentOf(number, kind == 1 ? -1 : 2);
        DeformMode = 1;
        AnimationSettings.Direction = 2;
        CurrentResultStep = 0;
        break;
    case 3:
        ResultComponent = -1;
        DeformMode = 1;
        AnimationSettings.Direction = 4;
        // The line counts from 1 and the stored step from 0: number 3 selects step 2, and a
        // missing number selects step 0.
        CurrentResultStep = number > 0 ? number - 1 : 0;
        EdgeOutlineFlag = 1;
        EdgeColourIndex = EdgeLineColour;
        break;
    case 4:
        ResultSource = 0;
        DeformMode = 1;
        ResultComponent = ComponentOf(number, -1);
        CurrentResultStep = 0;
        AnimationSettings.Direction = 2;
        break;
    case 5: {
        // The dynamic displacement of the numbered time step (the last stored one for 0 or a
        // step beyond them), animated as a deformed shape.
        int found = 0, stored = 0;
        ReadDynamicStepCount(&found, &stored);
        const int control = ControlRecord.DynamicSteps;
        // The smaller of the stored and the requested step counts is used. With 10 requested and 6
        // stored, number 8 lies beyond the end and selects index 5.
        const int steps = found && (control < 1 || stored < control) ? stored : control;
        ResultSource = 1;
        ResultComponent = -1;
        DeformMode = 1;
        AnimationSettings.Direction = 2;
        CurrentResultStep = number >= 1 && number <= steps ? number - 1 : (steps > 0 ? steps - 1 : 0);
        break;
    }
    case 6:
    case 7:
    case 8:
        ResultSource = 0;
        ResultComponent = 0;
        DeformMode = 0;
        AnimationSettings.Direction = 1;
        CurrentResultStep = 0;
        break;
    case 9:
    case 10:
        ResultSource = 2;
        AnimationSettings.Direction = 2;
        ResultComponent = ComponentOf(number, kind == 9 ? -1 : 2);
        DeformMode = 1;
        // The last load step is used whatever the line's number says; the number selects the
        // component.
        CurrentResultStep = ControlRecord.LoadSteps > 0 ? ControlRecord.LoadSteps - 1 : 0;
        LoadCaseCombination.Cases[0] = static_cast<uint8_t>(CurrentResultStep & 0xff);
        load = kind == 9 ? ResultKindDisplacement : ResultKindStress;
        break;
    default:
        load = defaultKind;
        break;
    }
    // The default case keeps the component of an earlier command, so the range is checked once
    // more before loading.
    if (ResultComponent >= ResultSlotCount || ResultComponent < -1)
        ResultComponent = 0;
    if (!LoadResult(load)) {
        PrintLine("The result of the project %s cannot be loaded; the presentation goes on.", base);
        return 0;
    }
    AnimateCommand();
    // The animation command gives the panels back; they stay closed for the presentation.
    DisableMenuPanels();
    if (!automatic)
        ui::ShowMessageBox(MainWindow, "Animation", "Waiting for closing the database.", ui::BoxOk, ui::IconInfo);
    ReleaseResult();
    ExecClear();
    return 1;
}

int RunPresentation()
{
    // Another command (an animation, the result list) holds the panels closed.
    if (MenuPanelState == 100) {
        ui::ShowMessageBox(MainWindow, "DEMO NOTICE", "Please close PROCESS menu in Edit", ui::BoxOk, ui::IconInfo);
        return 1;
    }
    ClearScreen();
    ShowHint(426);
    ShowHint(425);
    ShowHint(424);
    // Project lines retrieve projects of their own, so playing is refused while one is open.
    if (ProjectName[0] != '\0') {
        char text[ProjectNameSize + 40];
        std::snprintf(text, sizeof text, "Please close current project %s!", ProjectName);
        ui::ShowMessageBox(MainWindow, "Version Check", text, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    char path[512];
    if (!OpenPresentationFile(path, sizeof path))
        return 0;
    // The file is opened before the settings are asked; each return from here on has to close it.
    FILE* f = std::fopen(path, "r");
    if (!f) {
        PrintLine("The presentation file %s cannot be opened.", path);
        return 0;
    }
    float seconds = 3.0f;
    int automatic = 1;
    if (!PresentationDialog(&seconds, &automatic)) {
        std::fclose(f);
        return 0;
    }
    // Brings together the two dialog outputs and the repeat count the dialog left in
    // AnimationSettings.
    PresentationSettings = {seconds, AnimationSettings.RepeatCount, automatic};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    DisableMenuPanels();
    PresentationRunning = 1;
    char line[PresentationLineSize + 2];
    while (PresentationRunning != -1 && std::fgets(line, sizeof line, f)) {
        // The rest of a longer line is dropped.
        if (!std::strchr(line, '\n') && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        PresentationLineRecord r;
        if (!ParsePresentationLine(line, &r))
            continue;
        const int kind = PresentationKeyword(r.Keyword);
        if (kind >= 1) {
            // A project is found by its table files (a mesh without geometry writes no ".PRT").
            std::string base;
            // The first extension that finds a file wins; the empty test stops later ones from
            // replacing it.
            for (const char* ext : {"PRT", "NOD", "ELE"})
                if (base.empty())
                    base = FindInFolder(folder, r.Name, ext);
            if (base.empty()) {
                PrintLine("The project %s of the presentation is not found; it is skipped.", r.Name);
                continue;
            }
            PresentationAnimate(base.c_str(), ResultKindStress, r.Number, kind, automatic);
        } else {
            const std::string picture = FindInFolder(folder, r.Name, nullptr);
            if (picture.empty()) {
                PrintLine("The picture %s of the presentation is not found; it is skipped.", r.Name);
                continue;
            }
            ShowPicture(picture.c_str());
        }
        if (ui::QuitRequested())
            break;
    }
    std::fclose(f);
    // Restores what playing changed: the repeat count, the open project, the running state and the
    // menu panels closed before the loop.
    AnimationSettings.RepeatCount = 0;
    CloseProject();
    ExecClear();
    PresentationRunning = 0;
    EnableMenuPanels();
    return 1;
}

void ResetPresentation()
{
    PresentationSettings = {3.0f, 5, 1};
    PresentationRunning = 0;
}
