// The project commands (new, open, save, save as, close, delete, PSAVE, PREAD), the start-up
// choices (the command-line project and the welcome dialog), the file dialogs of projects,
// session, text and help files, the File menu, and the two lists of projects kept in the
// program folder ("fileData" and the recent lists "fileDat0").
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

constexpr int ProjectNameSize = 200;
constexpr int RecentEntrySize = 256;
constexpr int RecentProjectSlots = 5;
constexpr int RecentFemapSlots = 4;
constexpr int ChosenPathSize = 180;   // the chosen path of the project dialogs (dialog slot 1)

// The current project's base path (a full path without extension); empty: no project open.
extern char ProjectName[ProjectNameSize];
extern char ProjectDialogFolder[260];   // initial folder of the project file dialogs
extern int32_t ProjectCounter;          // number of the next default name "Part%d"
extern char SaveAsName[ProjectNameSize];
extern char LastNeutralFile[260];       // the neutral file last imported
extern int ProjectOrigin;               // 0 new, 1 opened, 2 rebuilt from a session file
// The base path the last project dialog settled (its chosen path is in dialog slot 1).
extern char ChosenProjectBase[ProjectNameSize];

struct RecentList {
  char Entries[RecentProjectSlots][RecentEntrySize];
  int32_t Count;
};
extern RecentList RecentProjectList;   // 5 entries, File menu ids 2000 to 2004
extern RecentList RecentFemapList;     // 4 entries used, ids 2005 to 2008

// Empties the lists, names and counters (tests, a fresh start).
void ResetProjectCommands();

// A project name from outside (typed, a dialog, the command line) is refused when it is empty,
// does not fit ProjectName, holds a ".." step or a control character. 1 accepted; 0 with the
// reason in `reason`.
int CheckProjectName(const char* name, char* reason, int size);
// Checks `text` and makes it absolute (the current folder in front of a relative name) into
// `out` (ProjectNameSize bytes). 0 refused, with a message.
int SettleProjectName(const char* text, char* out);

// 1 after a declined override or a cancelled project name left no project (until a project is
// named, closed or the commands are reset): the model is locked meanwhile.
extern int NoProjectLeft;
// Empties ProjectName, locks the model and says so (message 255); returns 0.
int LeaveWithoutProject();
// 1 while the model is locked: no project since a name was declined or cancelled.
int ModelLockedWithoutProject();
// The lock's gates on the three command routes. 1: the command may run; 0: it changes the
// model and is refused, with message 255 (for a panel item only when `report` is set).
int KeywordMayRun(int entry);   // an index of KeywordTable
int MenuCommandMayRun(int id);
int PanelItemMayRun(const char* title, const char* label, int report);

int NewProject();
int CreateNewProject();
int NewProjectByFile();
int OpenProject();
int OpenRecentProject(int n);
int SaveProjectCommand();
int SaveProjectAsCommand();
int CloseProject();
int DeleteProject();
int DeleteProjectFiles(const char* base);
int ExecPsave();
int ExecPread();
int AskSaveOnExit();
int StartupProject();
int WelcomeDialog();
int UnitSystemDialog();

// Project file dialog: -1 new project, 0 open, 1 save. 1 with ChosenProjectBase set.
int ProjectDialog(int mode);
// Asks for a session file; `out` gets the chosen base path (without the extension).
int SessionFileDialog(char* out, int size);
int RunTextFileDialog(ui::WindowId owner, char* path, char* fileName, const char* initialFolder,
                      int save);
int RunHelpFileDialog(ui::WindowId owner, char* path, char* fileName, const char* initialFolder);

int MakeAbsolutePath(char* path, int size);
int AddToProjectList();
int ReadRecentLists();
int BuildRecentMenu();
int WriteRecentLists();
int BackupSession();

// The File menu (ids 100 to 113, 2000 to 2008, 40034).
int FileMenu(int id);
// Binds PSAVE, PREAD and the File menu.
int RegisterProjectActions();
