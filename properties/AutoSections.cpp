// The section of the automatic option: one truss or beam group for the whole part, asked with
// the section dialogs (without their zero checks and picking) or chosen from an AISC table.
// The line that makes the group is kept in "g_bm" for the settings file and the status list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mesh/AutoModel.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "properties/Material.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Tables.h"

namespace {

std::string SectionFilePath() { return os::JoinPath(ProgramFolderPath(), "g_bm"); }

// Returns 0 so that a caller can show the message and fail in one statement.
int SectionFileBox(const char* text)
{
    ui::ShowMessageBox(MainWindow, "DataBase", text, ui::BoxOk, ui::IconInfo);
    return 0;
}

// One row describes a whole section dialog, and RunAutoSectionForm handles them all. Title,
// Template, Picture and Launch open the dialog; the remaining members build the command line.
struct AutoSectionForm {
    const char* Title;
    const char* Template;
    int (*Launch)();
    DialogCallbackFn Picture;   // null: the dialog draws its own
    // Number of inputs, read from slot 2 upward. It must not exceed 5, the size of the value array
    // in RunAutoSectionForm.
    int FieldCount;
    const char* Keyword;        // null: the data line (GBEAM)
    int Shape;
    int ValueCount;
    const char* Name;
};

// Having no keyword, it takes the GBEAM branch, where Shape, ValueCount and Name are not used.
const AutoSectionForm DataForm = {"Input Beam Parameters", "TestDlg_b_data", RunBeamDataDialog,
                                  DrawDataSection, 5, nullptr, 0, 5, nullptr};
const AutoSectionForm RectForm = {"Input Rectangular Beam", "TestDlg_b_rect", RunRectSectionDialog,
                                  nullptr, 2, "G1BEAM", 1, 2, "RectangleBeamA"};
const AutoSectionForm CircleForm = {"Input Circle Beam", "TestDlg_b_circ", RunCircSectionDialog,
                                    nullptr, 1, "G2BEAM", 2, 1, "CircleBeamA"};
const AutoSectionForm BoxForm = {"Input Box Beam", "TestDlg_b_box", RunBoxSectionDialog,
                                 DrawBoxSection, 4, "GBOXBEAM", 3, 4, "BoxBeamA"};
const AutoSectionForm PipeForm = {"Input Pipe Beam", "TestDlg_b_pipe", RunPipeSectionDialog,
                                  nullptr, 3, "G4BEAM", 4, 3, "PipeBeamA"};
const AutoSectionForm IForm = {"Input I-Beam Parameters", "TestDlg_i_beam", RunBeamDataDialog,
                               DrawISection, 5, "GIBEAM", 5, 5, "IBeamA"};
const AutoSectionForm TForm = {"Input T-Beam Parameters", "TestDlg_b_box", RunBoxSectionDialog,
                               DrawTSection, 4, "GTBEAM", 6, 4, "TBeamA"};
const AutoSectionForm CForm = {"Input C-Beam Parameters", "TestDlg_i_beam", RunBeamDataDialog,
                               DrawCSection, 5, "GCBEAM", 7, 5, "CBeamA"};
const AutoSectionForm LForm = {"Input L-Beam Parameters", "TestDlg_b_box", RunBoxSectionDialog,
                               DrawLSection, 4, "GLBEAM", 8, 4, "LBeamA"};

int RunAutoSectionForm(const AutoSectionForm& f)
{
    // A 0 here leaves the kept line and the present section as they were.
    if (!RunSectionFields(f.Title, f.Template, f.Picture, f.Launch)) return 0;
    double v[5] = {};
    // Input i stands in slot 2 + i. Text that is not a number reads as 0, and values past
    // FieldCount stay 0.
    for (int i = 0; i < f.FieldCount; ++i) v[i] = std::atof(DialogFieldTable[2 + i].ResultText);
    PendingEntityCount = 1;
    char line[256];
    if (!f.Keyword) {
        std::snprintf(line, sizeof line, "GBEAM,%d,%d,%d,%g,%g,%g,%g,%g", 1, 1, 5, v[0], v[1],
                      v[2], v[3], v[4]);
    } else {
        // Inputs 10 and 20 in the rectangle form give "G1BEAM 1 2 1 1 10 20 RectangleBeamA". The
        // variable at holds the end of the text so far, where the next piece is written.
        int at = std::snprintf(line, sizeof line, "%s %d %d %d %d", f.Keyword, f.Shape,
                               f.ValueCount, 1, 1);
        for (int i = 0; i < f.FieldCount; ++i)
            at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %g", v[i]);
        std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %s", f.Name);
    }
    // The section is made even when the line cannot be kept.
    WriteAutoSectionName(line);
    RunCommand(line);
    return 1;
}

} // namespace

int WriteAutoSectionName(const char* line)
{
    // Opening with "w" drops the former line, so the file holds only the latest section.
    FILE* f = std::fopen(SectionFilePath().c_str(), "w");
    if (!f) return SectionFileBox("Automatic database is not opened.");
    const bool written = std::fprintf(f, "%s\n", line) >= 0;
    // The close comes first in the condition so that it runs even after a failed write. Its result
    // matters too, because buffered text may reach the disk only then.
    if (std::fclose(f) != 0 || !written) return SectionFileBox("Automatic database is not opened.");
    return 1;
}

int ReadAutoSectionName(char* buffer, int size)
{
    // A missing buffer is refused without a message box; a file that cannot be opened shows one.
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    FILE* f = std::fopen(SectionFilePath().c_str(), "r");
    if (!f) return SectionFileBox("gbmAutomatic database is not opened.");
    // At most 99 characters are read, and a newline that fits stays in the buffer. An empty file
    // gives an empty text and still returns 1.
    if (!std::fgets(buffer, size < 100 ? size : 100, f)) buffer[0] = '\0';
    std::fclose(f);
    return 1;
}

// The dialogs are wrapped as functions without arguments so that ApplyAutoBeamSection can keep
// them in one table of pointers.
int AutoSectionDataDialog() { return RunAutoSectionForm(DataForm); }
int AutoRectSectionDialog() { return RunAutoSectionForm(RectForm); }
int AutoCircleSectionDialog() { return RunAutoSectionForm(CircleForm); }
int AutoBoxSectionDialog() { return RunAutoSectionForm(BoxForm); }
int AutoPipeSectionDialog() { return RunAutoSectionForm(PipeForm); }
int AutoISectionDialog() { return RunAutoSectionForm(IForm); }
int AutoTSectionDialog() { return RunAutoSectionForm(TForm); }
int AutoCSectionDialog() { return RunAutoSectionForm(CForm); }
int AutoLSectionDialog() { return RunAutoSectionForm(LForm); }

int ApplyAutoTrussSection()
{
    if (AutoMeshMode == AutoModeOff) return 0;
    // The count goes back to 0 so that the command below starts the section groups anew, not
    // behind earlier ones.
    GeomPropCount = 0;
    PendingEntityCount = 0;
    // The area typed in the truss dialog is the section area of the whole part.
    char line[96];
    // An area of 2.5 gives "GTRUSS,1,0,1,2.5"; an area of zero or less is replaced by 1.
    std::snprintf(line, sizeof line, "GTRUSS,%d,%d,%d,%g", 1, 0, 1,
                  AutoThickness > 0.0f ? static_cast<double>(AutoThickness) : 1.0);
    RunCommand(line);
    return 1;
}

// Returns 0 only when the automatic mode is off. A 1 does not prove that a section was made: a
// cancelled dialog and a kind without an entry return it too.
int ApplyAutoBeamSection()
{
    if (AutoMeshMode == AutoModeOff) return 0;
    GeomPropCount = 0;
    // Indexed directly by AutoSectionKind, so the order is fixed: 0 is the data dialog, 8 the L
    // section.
    static int (*const Dialogs[9])() = {
        AutoSectionDataDialog, AutoRectSectionDialog, AutoCircleSectionDialog,
        AutoBoxSectionDialog,  AutoPipeSectionDialog, AutoISectionDialog,
        AutoTSectionDialog,    AutoCSectionDialog,    AutoLSectionDialog};
    if (AutoSectionKind >= 0 && AutoSectionKind <= 8) {
        Dialogs[AutoSectionKind]();
        return 1;
    }
    // The AISC families with a table of their own; the unequal angle (17) has none here.
    static const struct {
        int Code;
        const char* Word;
    } Families[] = {{11, "ANGLE"}, {12, "CBEAM"}, {13, "HPBEAM"}, {14, "MBEAM"}, {15, "MCBEAM"},
                    {16, "PIPE"},  {18, "SBEAM"}, {19, "STUBE"},  {20, "WBEAM"}};
    // Searched by code because the codes have gaps. Kind 12 sets the word "CBEAM"; a kind not
    // listed, such as 17, leaves the family as it was.
    for (const auto& f : Families) {
        if (f.Code != AutoSectionKind) continue;
        // The code and the word are both set before the call, which takes no arguments.
        AiscFamily = f.Code;
        std::snprintf(AiscFamilyWord, sizeof AiscFamilyWord, "%s", f.Word);
        AiscSelectedMessage();
        break;
    }
    return 1;
}
