// The steps every import takes: the file dialog, the trace beside the new project and the
// merge tolerance.
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>

#include "exchange/Exchange.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Steps shared by the importers, all working on global state: choosing a file, opening a trace in
// the folder of ProjectName, asking for a merge tolerance and settling the units. ImportOpenTrace
// needs ProjectName set beforehand, and ImportTrace writes nothing while no trace is open.
int ImportAskFile(const char* title, const char* filter, const char* extension, char* lastPath,
                  int size, std::string* chosen)
{
    if (FixedDataFolder[0] == '\0' || !os::FolderExists(FixedDataFolder))
        InitFixedDataFolder();
    ui::FileDialogSpec dialog;
    dialog.title = title;
    dialog.filter = filter;
    dialog.defaultExtension = extension;
    dialog.initialPath = lastPath[0] ? lastPath : FixedDataFolder;
    dialog.mustExist = 1;
    chosen->clear();
    if (!ui::AskOpenFile(MainWindow, dialog, chosen) || chosen->empty())
        return 0;
    // The terminator needs a byte too: with size 256, a path of 255 characters passes and one of
    // 256 gives -1 with lastPath unchanged.
    if (chosen->size() >= std::size_t(size))
        return -1;
    std::snprintf(lastPath, std::size_t(size), "%s", chosen->c_str());
    return 1;
}

int ImportOpenTrace(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(ProjectName).parent_path();
    const std::string path = (folder / name).string();
    // The trace stays open after this returns, so an earlier handle is closed before being
    // overwritten.
    if (ImportTraceFile)
        std::fclose(ImportTraceFile);
    ImportTraceFile = std::fopen(path.c_str(), "w");
    if (ImportTraceFile)
        return 1;
    // An empty name counts as no open project; ImportNeutralFile starts only in that state.
    ProjectName[0] = '\0';
    SetMainTitle();
    return 0;
}

int ImportAskTolerance(const char* label)
{
    float tolerance = MergeTolerance;
    if (PromptFloat(&tolerance, MergeToleranceDefault, label))
        MergeTolerance = tolerance;
    return 1;
}

int ImportUnitSystem(int code)
{
    // A code out of range, such as -1, brings up the dialog.
    if (code >= 0 && code < UnitSystemCodes)
        UnitSystem = code;
    else if (UnitSystemDialog())
        WriteUnitSystemLine();
    UnitLabels();
    CheckUnitSystemMenu();
    char line[96];
    std::snprintf(line, sizeof line, "The unit system of the imported model: %s.", UnitSystemName(UnitSystem));
    PrintMessage(line);
    return UnitSystem;
}

void ImportTrace(const char* format, ...)
{
    if (!ImportTraceFile)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(ImportTraceFile, format, args);
    va_end(args);
}
