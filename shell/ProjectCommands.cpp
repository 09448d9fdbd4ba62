// Project commands, start-up choices, project file dialogs, the File menu and the lists of
// projects.
#include "shell/ProjectCommands.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/ViewControl.h"
#include "platform/os/os.h"
#include "shell/CommandLine.h"
#include "shell/DialogStandin.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Manages which project is current and the files that belong to it. ProjectName is the shared
// state: it holds an absolute base path without extension, and an empty string means no project is
// open. FileMenu checks it and sends a menu id to the commands below. Dialogs first leave their
// result in ChosenProjectBase or Outcome, and the commands then check the name and its folder
// before ProjectName changes. Files are looked up as base plus extension in whatever letter case
// they have. Opened and saved projects are recorded in the recent lists, which also feed the menu.
char ProjectName[ProjectNameSize];
char ProjectDialogFolder[260];
// The number in the default name "PartN". It goes up when the user declines to overwrite a project
// and after CreateNewProject succeeds, so the next proposal differs from the last.
int32_t ProjectCounter = 1;
// Holds the copy's name between SaveProjectAsCommand and WriteRecentLists, which moves it into
// ProjectName. It is empty at other times.
char SaveAsName[ProjectNameSize];
char LastNeutralFile[260];
// How the project came about, as FileMenu sets it: 0 new, 1 opened, 2 rebuilt from a session file.
// It is set before the attempt, so a cancelled or failed attempt changes it too.
int ProjectOrigin = 0;
// The base path from the last accepted ProjectDialog. A cancelled or refused dialog leaves the
// earlier value, so read it only after that call returned 1.
char ChosenProjectBase[ProjectNameSize];
RecentList RecentProjectList;
RecentList RecentFemapList;

namespace {

// The files that Save As copies and deletion removes, in this order.
const char* const ProjectExtensions[] = {
    "BCS", "KUV", "SES", "PRT", "LBC", "GPR", "MPR", "LCS", "NOD", "ELE", "BUF", "STA", "PAR",
    "INI", "EGR", "BUK", "LCR", "SCR", "ANA", "FMT", "FGP", "FCN", "FLO", "FGE", "FFU", "ECH",
    "NEU", "QEL", "OUT", "LDS", "PRE", "STK", "STG", "HFC", "EIG", "EIN", "TEM", "TGD", "ELC",
    "SEE", "NLU", "NLS", "STR", "DIS", "DYS", "NDR", "SPL", "NBC", "NBS", "VFD", "VFS", "KCR"};
constexpr int ProjectExtensionCount = sizeof ProjectExtensions / sizeof ProjectExtensions[0];
// A change to the list must be matched here. Save As and deletion both walk the array, so a
// dropped entry would leave that file out of copies and behind on the disk.
static_assert(ProjectExtensionCount == 52);

const char* const RecentListsFile = "fileDat0";
const char* const ProjectListFile = "fileData";

// The format must hold exactly one %s and no other conversion, since one string is all that is
// passed. Text beyond the message buffer is cut.
int Print(const char* format, const char* value) {
  char line[MessageBufferSize];
  std::snprintf(line, sizeof line, format, value);
  return PrintMessage(line);
}

int SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Refuses a text that does not fit instead of cutting it, because a shortened path would name
// another file. With size 200 it takes up to 199 characters; on 0 the target is unchanged.
int CopyName(char* out, int size, const std::string& text) {
  if (text.size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

// "/work/Part1" gives "/work", "/Part1" gives "/" and a bare "Part1" gives the current folder. The
// root needs its own case because cutting before the slash would leave an empty string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return os::CurrentFolder();
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file `name` of the current folder in whatever letter case it exists.
std::string CurrentFolderFile(const char* name) {
  return os::FindFileNoCase(os::CurrentFolder(), name);
}

// Base "/work/Part1" with "SES" looks for "Part1.SES" in "/work" in any letter case, so the result
// can be spelled differently from base and extension put together.
std::string SetFilePath(const std::string& base, const char* ext) {
  return os::FindFileNoCase(FolderOf(base), NameOf(base) + "." + ext);
}

// A file named `base` itself, or its session file, is there.
int ProjectExists(const char* base) {
  return os::FileExists(base) || os::FileExists(SetFilePath(base, "SES"));
}

// The folder that will hold the files of the project `base` exists, or the user lets it be
// made now: 1. 0 when it is not there and is not made (reported); nothing is written then.
int CheckProjectFolder(const std::string& base) {
  // The calls take an error code, so a folder that cannot be read ends as a plain "no" and does
  // not throw.
  const std::string folder = FolderOf(base);
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return 1;
  char text[MessageBufferSize];
  if (std::filesystem::exists(folder, ec)) {
    Print("Error: %s is not a folder. The project is not set.", folder.c_str());
    return 0;
  }
  std::snprintf(text, sizeof text, "The folder %s does not exist. Do you want to create it?",
                folder.c_str());
  if (ui::ShowMessageBox(MainWindow, "New Project", text, ui::BoxYesNo, ui::IconQuestion) != ui::AnswerYes) {
    Print("The folder %s does not exist. The project is not set.", folder.c_str());
    return 0;
  }
  // create_directories also returns false when it had nothing to create, so the folder itself is
  // tested again before this counts as a failure.
  if (!std::filesystem::create_directories(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
    Print("Error: The folder %s cannot be created. The project is not set.", folder.c_str());
    return 0;
  }
  return 1;
}

// The folder is set up on first use. When it still has no value, the current folder serves.
std::string DataFolderPath() {
  if (FixedDataFolder[0] == '\0') InitFixedDataFolder();
  return FixedDataFolder[0] ? std::string(FixedDataFolder) : os::CurrentFolder();
}

// With counter 3 and data folder "/data" this gives "/data/Part3". A result that does not fit
// gives an empty name; the buffer must hold ProjectNameSize characters.
void DefaultProjectName(char* out) {
  std::string name = DataFolderPath() + "/Part" + std::to_string(ProjectCounter);
  if (!CopyName(out, ProjectNameSize, name)) out[0] = '\0';
}

void RemoveCurrentFolderFile(const char* name) { os::RemoveFile(CurrentFolderFile(name)); }

// Runs the menu-bar handler bound to `id` when its area has landed; 0 when none is bound.
int RunBoundMenuHandler(int id) {
  for (int i = 0; i < MenuRouteCount; ++i) {
    const MenuRoute& r = MenuRouteTable[i];
    // The first range that holds the id decides, even when its handler is null; later ranges are
    // not tried.
    if (id >= r.First && id <= r.Last) return r.Handler ? r.Handler(id) : 0;
  }
  return 0;
}

// Applies the default extension to a chosen file name without one.
std::string WithDefaultExtension(std::string path, const char* ext) {
  // Only the file name is searched for a dot, so a dot in a folder name, as in "/a.b/Part1", does
  // not pass for an extension.
  if (NameOf(path).find('.') == std::string::npos) path += std::string(".") + ext;
  return path;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return os::JoinPath(os::CurrentFolder(), path);
}

// The base path of a chosen file: its extension (from the last dot of the file name) removed.
std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // In "/a.b/Part1" the last dot stands before the last slash and belongs to the folder, so the
  // path stays whole. "/a.b/Part1.PRT" loses ".PRT".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// ---- dialogs of our own templates (defined here only when nobody defined them) ------------

void EnsureTemplate(const char* name, const char* caption, const ui::ControlSpec* controls,
                    int count, int width, int height) {
  // A template already defined under this name wins, and these controls then go unused. The
  // control ids that ChoiceDialogProc reads must therefore agree with such a template too.
  if (ui::FindDialogTemplate(name) >= 0) return;
  ui::DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.controls = controls;
  t.controlCount = count;
  t.width = width;
  t.height = height;
  ui::DefineDialogTemplate(t);
}

void EnsureNewProjectTemplate() {
  // The array is static so that the pointer put into the template stays valid after this call. The
  // count passed below is written by hand and must follow the number of rows.
  static const ui::ControlSpec c[] = {
      {ui::ControlLabel, 0, "New Project Name", 7, 7, 120, 8, 0},
      {ui::ControlEdit, 102, "", 7, 18, 213, 12, 0},
      {ui::ControlButton, 103, "Browse", 7, 40, 50, 14, 0},
      {ui::ControlButton, 1, "OK", 110, 60, 50, 14, ui::ControlDefaultButton},
      {ui::ControlButton, 2, "Cancel", 170, 60, 50, 14, 0},
  };
  EnsureTemplate("TESTDLG_NEW", "New Project", c, 5, 227, 81);
}

void EnsureWelcomeTemplate() {
  static const ui::ControlSpec c[] = {
      {ui::ControlGroup, 0, "Starting Points", 7, 7, 206, 150, 0},
      {ui::ControlRadio, 102, "Open A New Project", 14, 20, 190, 10, 0},
      {ui::ControlRadio, 103, "Open An Existing Project", 14, 40, 190, 10, 0},
      {ui::ControlRadio, 104, "Open A Metafile/Session File to recreate database", 14, 60, 190, 10, 0},
      {ui::ControlRadio, 105, "Open A DXF File", 14, 80, 190, 10, 0},
      {ui::ControlRadio, 106, "Open An IGES File", 14, 100, 190, 10, 0},
      {ui::ControlRadio, 107, "Open the Online Lesson", 14, 120, 190, 10, 0},
      {ui::ControlCheck, 101, "Open the existed Automatic Option", 14, 165, 190, 10, 0},
      {ui::ControlButton, 1, "OK", 100, 240, 50, 14, ui::ControlDefaultButton},
      {ui::ControlButton, 2, "Cancel", 160, 240, 50, 14, 0},
  };
  EnsureTemplate("TESTDLG_WELCOME", "Welcome to QZ Analyzer!", c, 10, 220, 262);
}

// The radios 102 to 107 stand for UnitSystem 0 to 5, so their order must match the names in
// UnitSystemDialog.
void EnsureUnitSystemTemplate() {
  static const ui::ControlSpec c[] = {
      {ui::ControlRadio, 102, "American Standard Unit System", 14, 10, 150, 10, 0},
      {ui::ControlRadio, 103, "Metric Unit System", 14, 25, 150, 10, 0},
      {ui::ControlRadio, 104, "International Standard Unit System", 14, 40, 150, 10, 0},
      {ui::ControlRadio, 105, "CM Standard", 14, 55, 150, 10, 0},
      {ui::ControlRadio, 106, "MM Standard", 14, 70, 150, 10, 0},
      {ui::ControlRadio, 107, "User Defined", 14, 85, 150, 10, 0},
      {ui::ControlButton, 1, "OK", 60, 118, 50, 14, ui::ControlDefaultButton},
      {ui::ControlButton, 2, "Cancel", 120, 118, 50, 14, 0},
  };
  EnsureTemplate("TESTDLG_UNITSYST", "Set Unit System", c, 8, 177, 140);
}

// What the three dialogs hand back.
struct DialogOutcome {
  // Larger than ProjectNameSize, so a name a few characters too long can still arrive with its
  // excess and be refused by SettleProjectName.
  char Text[ProjectNameSize + 8];   // the edit of the new-project dialog
  int Radio;                        // the checked radio of 102..107
  int Check;                        // the check box 101
  int Preset;                       // the radio checked at the start
};
// One record serves the three dialogs. Callers set Preset, and Text for the new-project dialog,
// before RunChoiceDialog, and must take what they need before another dialog runs.
DialogOutcome Outcome;

// Shared by the three dialogs, which use the same ids for different controls: 102 is an edit in
// the new-project dialog and a radio in the others. The kind of the control is therefore tested as
// well as its id.
int ChoiceDialogProc(const ui::Event& e) {
  if (e.kind == ui::EventInit) {
    if (Outcome.Preset) ui::CheckRadio(e.window, 102, 107, Outcome.Preset);
    if (ui::HasControl(e.window, 102) && ui::ControlKindOf(e.window, 102) == ui::ControlEdit)
      ui::SetControlText(e.window, 102, Outcome.Text);
    return 1;
  }
  if (e.kind != ui::EventCommand) return 0;
  // In the welcome and unit dialogs 103 is a radio. Without the test for a button, choosing that
  // radio would end the dialog.
  if (e.id == 103 && ui::ControlKindOf(e.window, 103) == ui::ControlButton) {
    ui::FinishDialog(e.window, 103);   // Browse
    return 1;
  }
  if (e.id == 1) {
    // The controls are read here, while the window still exists; after RunDialog returns the
    // callers have only Outcome.
    Outcome.Radio = ui::CheckedRadio(e.window, 102, 107);
    Outcome.Check = ui::ControlChecked(e.window, 101);
    if (ui::ControlKindOf(e.window, 102) == ui::ControlEdit)
      ui::ControlTextInto(e.window, 102, Outcome.Text, sizeof Outcome.Text);
    return 0;   // the layer finishes with 1
  }
  return 0;
}

int RunChoiceDialog(const char* templateName, const char* title) {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
  // Cleared so that a dialog ended without a checked radio shows 0. The callers test for a value
  // below 102 and would otherwise act on the choice of an earlier dialog.
  Outcome.Radio = 0;
  Outcome.Check = 0;
  return ui::RunDialog(MainWindow, templateName, ChoiceDialogProc);
}

// The chosen path of the last file dialog: absolute, with the default extension.
int TakeChosenPath(const std::string& raw, const char* ext, std::string* out) {
  std::string path = Absolute(WithDefaultExtension(raw, ext));
  if (path.size() >= static_cast<std::size_t>(ChosenPathSize)) {
    PrintMessage("Error: The chosen file name is too long.");
    return 0;
  }
  *out = path;
  return 1;
}

// Cancel, an empty name and a path that is too long all return 0 and leave the output string
// untouched. A non-zero save selects the save dialog, otherwise the open dialog is used.
int FileChooser(int save, const char* title, const char* filter, const char* ext,
                const char* initial, std::string* out) {
  ui::FileDialogSpec desc;
  desc.title = title;
  desc.filter = filter;
  desc.defaultExtension = ext;
  desc.initialPath = initial ? initial : "";
  std::string raw;
  int ok = save ? ui::AskSaveFile(MainWindow, desc, &raw) : ui::AskOpenFile(MainWindow, desc, &raw);
  if (!ok || raw.empty()) return 0;
  return TakeChosenPath(raw, ext, out);
}

// Moves `name` (kept in its letter case) to the front of a list of `slots` entries; an entry
// equal to it without regard to case trades places with the front entry.
void RecordRecent(RecentList& list, int slots, const char* name) {
  // Recording C in A B C D gives C B A D, so the other entries keep their places. A name already
  // at the front changes nothing, not even its spelling. A new name E in a full list of four gives
  // E A B C, and D drops out.
  int found = -1;
  for (int i = 0; i < list.Count; ++i)
    if (SameName(list.Entries[i], name)) {
      found = i;
      break;
    }
  if (found == 0) return;
  if (found > 0) {
    std::memcpy(list.Entries[found], list.Entries[0], RecentEntrySize);
  } else {
    const int keep = list.Count < slots ? list.Count : slots - 1;
    // The shift runs from the back, because going forward would copy the front entry over all the
    // others. When the list is full, keep is slots - 1, so the last entry is overwritten and
    // nothing is written past the end.
    for (int i = keep; i > 0; --i) std::memcpy(list.Entries[i], list.Entries[i - 1], RecentEntrySize);
    if (list.Count < slots) ++list.Count;
  }
  std::snprintf(list.Entries[0], RecentEntrySize, "%.255s", name);
}

// The layout is both counts, then the neutral files, then the projects. ReadRecentLists depends on
// this order. The old file is emptied on opening, so both lists must be complete in memory before
// the call.
int WriteRecentListsFile() {
  const std::string path = os::JoinPath(ProgramFolderPath(), RecentListsFile);
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 0;
  std::fprintf(f, "%d\n", RecentFemapList.Count);
  std::fflush(f);
  std::fprintf(f, "%d\n", RecentProjectList.Count);
  std::fflush(f);
  for (int i = 0; i < RecentFemapList.Count; ++i) {
    std::fprintf(f, "%s\n", RecentFemapList.Entries[i]);
    std::fflush(f);
  }
  for (int i = 0; i < RecentProjectList.Count; ++i) {
    std::fprintf(f, "%s\n", RecentProjectList.Entries[i]);
    std::fflush(f);
  }
  return std::fclose(f) == 0;
}

// One entry line of "fileDat0": 1 read into `out`, 0 at the end of the file. A short line
// (a blank one) gives an empty entry; a line too long for an entry is passed over whole.
int ReadEntryLine(FILE* f, char* out) {
  // Room for the longest entry, a carriage return, a newline and the terminator.
  char line[RecentEntrySize + 2];
  if (!std::fgets(line, sizeof line, f)) return 0;
  std::size_t n = std::strlen(line);
  // A full buffer without a newline means that the line goes on. The rest is read away here, or
  // the next call would take the tail for an entry of its own.
  if (n > 0 && line[n - 1] != '\n' && n == sizeof line - 1) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {}
    out[0] = '\0';
    return 1;
  }
  if (n <= 2) {
    out[0] = '\0';
    return 1;
  }
  if (line[n - 1] == '\n') line[--n] = '\0';
  if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
  // A line can fit the buffer and still be one or two characters too long for an entry, because
  // the buffer has room for line ends that have been removed by now.
  if (n >= static_cast<std::size_t>(RecentEntrySize)) n = 0;   // too long for an entry: none
  std::memcpy(out, line, n);
  out[n] = '\0';
  return 1;
}

// Entries beyond the slots are still read and counted, so that the next list starts at its own
// line. With a count of 6 and 4 slots, four are kept and two are passed over. A count of zero or
// less gives an empty list.
void ReadEntries(FILE* f, RecentList& list, int slots, int count) {
  list.Count = 0;
  int taken = 0;
  char entry[RecentEntrySize];
  while (taken < count && ReadEntryLine(f, entry)) {
    if (!entry[0]) continue;   // a blank line takes no entry
    if (list.Count < slots) std::memcpy(list.Entries[list.Count++], entry, RecentEntrySize);
    ++taken;
  }
}

int CopyOrClear(const std::string& from, const std::string& to) {
  if (os::FileExists(from)) return os::CopyFile(from, to);
  // The copy must not keep a file that the source project does not have.
  os::RemoveFile(to);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ResetProjectCommands() {
  // Zeroing the two lists sets their counts to 0, which empties them.
  ProjectName[0] = '\0';
  NoProjectLeft = 0;
  ProjectCounter = 1;
  SaveAsName[0] = '\0';
  LastNeutralFile[0] = '\0';
  ProjectOrigin = 0;
  ChosenProjectBase[0] = '\0';
  std::memset(&RecentProjectList, 0, sizeof RecentProjectList);
  std::memset(&RecentFemapList, 0, sizeof RecentFemapList);
}

// Tests the text alone and does not look at the disk. The reason buffer may be null, and it is
// written only when the name is refused.
int CheckProjectName(const char* name, char* reason, int size) {
  const char* why = nullptr;
  if (!name || !*name) {
    why = "the project name is empty";
  } else if (std::strlen(name) >= static_cast<std::size_t>(ProjectNameSize)) {
    why = "the project name is longer than 199 characters";
  } else {
    for (const char* p = name; *p; ++p)
      if (static_cast<unsigned char>(*p) < 32) why = "the project name holds a control character";
    // A ".." step would take the files out of the folder the name names.
    const std::string s = std::string("/") + name + "/";
    if (!why && s.find("/../") != std::string::npos) why = "the project name leaves its folder";
    // A trailing slash would give a base path with an empty file name, and the files would be
    // called ".PRT" and so on.
    if (!why && name[std::strlen(name) - 1] == '/') why = "the project name has no file name";
  }
  if (!why) return 1;
  if (reason && size > 0) std::snprintf(reason, static_cast<std::size_t>(size), "%s", why);
  return 0;
}

// The length is tested twice, since a short relative name can grow too long once the current
// folder is put in front. On failure a message is printed and the output is unchanged, so
// ProjectName may be passed directly.
int SettleProjectName(const char* text, char* out) {
  char reason[96];
  if (!CheckProjectName(text, reason, sizeof reason)) {
    Print("Error: The project name is not accepted: %s.", reason);
    return 0;
  }
  if (!CopyName(out, ProjectNameSize, Absolute(text))) {
    PrintMessage("Error: The project name is not accepted: the project name is longer than 199 characters.");
    return 0;
  }
  return 1;
}

// ---- file dialogs ---------------------------------------------------------------------------

int ProjectDialog(int mode) {
  // Mode -1 picks the name of a new project, 0 an existing one and 1 the target of Save As; only 1
  // uses the save dialog. Mode -1 starts in the fixed data folder, the others in
  // ProjectDialogFolder.
  static const char* const filter =
      "Part Files (*.PRT)|*.prt;*.PRT|ASCII Files (*.QEL)|*.qel;*.QEL|All Files (*.*)|*.*";
  const char* title = mode == -1 ? "Open A New Project" : "Open A Project";
  const char* initial = mode == -1 ? FixedDataFolder : ProjectDialogFolder;
  std::string chosen;
  // Emptied first, so that after a cancelled or refused choice no path from an earlier dialog is
  // left here.
  DialogFieldTable[1].ResultText[0] = '\0';
  if (!FileChooser(mode == 1, title, filter, "txt", initial, &chosen)) return 0;
  const std::string name = NameOf(chosen);
  const std::string last3 = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  InputFileMode = (last3 == "QEL" || last3 == "qel") ? 1 : 0;
  // A typed "Part7" has become "/work/Part7.txt" through the default extension, and this takes the
  // extension off again to give "/work/Part7". Choosing "Part7.PRT" leads to the same base.
  const std::string base = BaseOf(chosen);
  char reason[96];
  if (!CheckProjectName(base.c_str(), reason, sizeof reason)) {
    Print("Error: The project name is not accepted: %s.", reason);
    return 0;
  }
  std::snprintf(DialogFieldTable[1].ResultText, DialogTextSize, "%s", chosen.c_str());
  CopyName(ChosenProjectBase, ProjectNameSize, base);
  return 1;
}

// Hands back the base path without its extension, while the full chosen path goes to the dialog
// field table. The size is that of the caller's buffer, and a base that does not fit is refused.
int SessionFileDialog(char* out, int size) {
  std::string chosen;
  if (!FileChooser(0, "Open A Session File", "Session Files (*.SES)|*.ses;*.SES|All Files (*.*)|*.*",
                   "txt", ProjectDialogFolder, &chosen))
    return 0;
  const std::string base = BaseOf(chosen);
  if (!CopyName(out, size, base)) {
    PrintMessage("Error: The chosen file name is too long.");
    return 0;
  }
  std::snprintf(DialogFieldTable[2].ResultText, DialogTextSize, "%s", chosen.c_str());
  return 1;
}

namespace {

// The buffers carry no sizes, so callers must provide 260 characters for the path and 512 for the
// file name. Either pointer may be null when that part is not wanted.
int FillPathAndName(const std::string& chosen, char* path, char* fileName) {
  if (path && !CopyName(path, 260, chosen)) return 0;
  if (fileName && !CopyName(fileName, 512, NameOf(chosen))) return 0;
  return 1;
}

}  // namespace

int RunTextFileDialog(ui::WindowId, char* path, char* fileName, const char* initialFolder, int save) {
  std::string chosen;
  if (!FileChooser(save, "Open A Text File", "Part Files (*.TXT)|*.txt;*.TXT|All Files (*.*)|*.*",
                   "txt", initialFolder, &chosen))
    return 0;
  return FillPathAndName(chosen, path, fileName);
}

int RunHelpFileDialog(ui::WindowId, char* path, char* fileName, const char* initialFolder) {
  std::string chosen;
  if (!FileChooser(0, "Open Help File", "Help Files (*.HLP)|*.hlp;*.HLP|All Files (*.*)|*.*", "hlp",
                   initialFolder, &chosen))
    return 0;
  return FillPathAndName(chosen, path, fileName);
}

// ---- new, open, save, close, delete ---------------------------------------------------------

int LeaveWithoutProject() {
  // The common end of a failed attempt to set a project. It returns 0 so that callers can pass the
  // result straight on, and it drops a name that was already stored but not accepted.
  ProjectName[0] = '\0';
  NoProjectLeft = 1;
  ShowMessage(255);
  return 0;
}

// Expects that no project is open, as FileMenu ensures. The name comes from the edit field, from
// the Browse dialog or, when the field was left empty, from the prompt in CreateNewProject.
int NewProject() {
  EnsureNewProjectTemplate();
  DefaultProjectName(Outcome.Text);
  Outcome.Preset = 0;
  const int r = RunChoiceDialog("TESTDLG_NEW", "New Project");
  if (r == 103) {
    // A name not settled there has been reported.
    NewProjectByFile();
    // The result is taken from ProjectName because NewProjectByFile also returns 1 when the user
    // declines to overwrite.
    return ProjectName[0] != '\0' ? 1 : 0;
  }
  if (r != 1) {
    CancelFlag = 0;
    return 0;
  }
  if (Outcome.Text[0] == '\0') {
    // The empty name tells CreateNewProject to ask for one.
    ProjectName[0] = '\0';
  } else if (!SettleProjectName(Outcome.Text, ProjectName)) {
    return LeaveWithoutProject();
  }
  // A name that is not settled there has been reported.
  return CreateNewProject() == 0 ? 1 : 0;
}

// Returns 0 on success and 1 when no project was set, the reverse of the commands around it;
// NewProject turns it round. A name already in ProjectName is used as it stands, an empty one is
// asked for.
int CreateNewProject() {
  PrintMessage("Input a project name . . .");
  char answer[ProjectNameSize];
  // Succeeds only when a name was entered, accepted and has a folder. ProjectName may already be
  // changed when the folder check fails, so the callers go through LeaveWithoutProject.
  auto ask = [&answer]() -> int {
    char def[ProjectNameSize];
    DefaultProjectName(def);
    if (!PromptString(answer, sizeof answer, def, "Input New Project Name")) return 0;
    return SettleProjectName(answer, ProjectName) && CheckProjectFolder(ProjectName);
  };
  if (ProjectName[0] == '\0' ? !ask() : !CheckProjectFolder(ProjectName)) {
    LeaveWithoutProject();
    return 1;
  }
  while (ProjectExists(ProjectName)) {
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, "The project %s exists. Do you want to OVERRIDE?", ProjectName);
    if (ui::ShowMessageBox(MainWindow, "NOTE:", text, ui::BoxYesNo, ui::IconQuestion) == ui::AnswerYes) {
      DeleteProjectFiles(ProjectName);
      // The loop is left without testing again. ProjectExists also finds a file named like the
      // base itself, which DeleteProjectFiles does not remove, and the question would then come
      // back without end.
      break;
    }
    // Moves the proposal on: after "Part1" is declined, the prompt offers "Part2". The new name
    // goes through the same test for existing files.
    ++ProjectCounter;
    if (!ask()) {
      LeaveWithoutProject();
      return 1;
    }
  }
  ++ProjectCounter;
  SetMainTitle();
  if (ProjectServices.ClearSketchOnSurface) ProjectServices.ClearSketchOnSurface();
  CarryProjectBaseline();
  return 0;
}

// Does nothing while a project is open. The return value does not tell success from refusal;
// ProjectName does, being empty after a refusal.
int NewProjectByFile() {
  if (ProjectName[0] != '\0') return 0;
  // A name not chosen, or one whose folder is missing, leaves no project.
  if (!ProjectDialog(-1)) return LeaveWithoutProject();
  if (!CheckProjectFolder(ChosenProjectBase)) {
    LeaveWithoutProject();
    return 1;
  }
  std::snprintf(ProjectName, ProjectNameSize, "%s", ChosenProjectBase);
  if (ProjectExists(ProjectName)) {
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, "The project %s exists. Do you want to OVERRIDE?", ProjectName);
    if (ui::ShowMessageBox(MainWindow, "Open New Project", text, ui::BoxYesNo, ui::IconQuestion) !=
        ui::AnswerYes) {
      ui::ShowMessageBox(MainWindow, "Open New Project", "Tray again!", ui::BoxOk, ui::IconNone);
      LeaveWithoutProject();
      return 1;
    }
    DeleteProjectFiles(ProjectName);
  }
  SetMainTitle();
  CarryProjectBaseline();
  return 1;
}

namespace {

// The window is cleared before the files are read, so a project that cannot be retrieved leaves it
// cleared. A negative result from RetrieveProject is a failure.
int OpenBase(const char* base) {
  if (ProjectServices.ClearGraphicsWindow) ProjectServices.ClearGraphicsWindow();
  if (RetrieveProject(base) < 0) return 0;
  Print("The project %s opened. Done. Success.", ProjectName);
  return 1;
}

}  // namespace

int OpenProject() {
  if (ProjectName[0] != '\0') return 0;
  if (!ProjectDialog(0)) return 0;
  return OpenBase(ChosenProjectBase);
}

int OpenRecentProject(int n) {
  // The index is that of the menu entry and is checked against the current list. The entry is then
  // settled like a typed name, since list entries and project names have separate size limits.
  if (ProjectName[0] != '\0' || n < 0 || n >= RecentProjectList.Count) return 0;
  char base[ProjectNameSize];
  if (!SettleProjectName(RecentProjectList.Entries[n], base)) return 0;
  return OpenBase(base);
}

int SaveProjectCommand() {
  CancelFlag = 0;
  // Set before SaveProject because work goes on after this save; AskSaveOnExit sets it to 0. The
  // session journal is saved and opened again before the model is written.
  KeepPoolsAfterSave = 1;
  SaveSessionJournal();
  OpenSessionJournal();
  SaveProject();
  return 1;
}

int SaveProjectAsCommand() {
  PrintMessage("Save project as . . .");
  // The current project is saved first because the copy is made from its files, not from memory.
  // This save stands even when the dialog is cancelled afterwards.
  SaveProjectCommand();
  if (!ProjectDialog(1)) return 0;
  // Only the same name is no copy; a longer name that begins with this one is another project.
  if (SameName(ChosenProjectBase, ProjectName)) return 0;
  if (!CheckProjectFolder(ChosenProjectBase)) return 0;
  const std::string from = ProjectName, to = ChosenProjectBase;
  Print("Saving to a new project: %s. Waiting . . .", to.c_str());
  for (const char* ext : ProjectExtensions) {
    const std::string target = to + "." + ext;
    const std::string other = SetFilePath(to, ext);
    // An existing "B.prt" would otherwise stay beside the new "B.PRT", and a later search without
    // regard to case could find the old one.
    if (other != target) os::RemoveFile(other);   // one spelling of each file in the copy
    CopyOrClear(SetFilePath(from, ext), target);
  }
  PrintMessage("Done. Success.");
  std::snprintf(SaveAsName, sizeof SaveAsName, "%s", to.c_str());
  // Records two names. The first pass enters the old project, then SaveAsName becomes ProjectName
  // and a second pass enters the copy. After saving A as B the list starts with B, A.
  WriteRecentLists();
  if (SaveAsName[0] != '\0') {
    // The lists were not rewritten; the work goes on in the copy all the same.
    std::snprintf(ProjectName, ProjectNameSize, "%s", SaveAsName);
    SaveAsName[0] = '\0';
  }
  SetMainTitle();
  CarryProjectBaseline(1);   // the copy holds the model as it was just saved
  return 1;
}

// Returns 0 when no project was open or it was closed without saving, and 1 after a save and also
// on Cancel. The result therefore does not say whether the project was closed.
int CloseProject() {
  if (ProjectName[0] == '\0') return 0;
  // Nothing to save: the project's files hold the model as it is.
  const int a = !ProjectChangedSinceSave()
                    ? ui::AnswerNo
                    : ui::ShowMessageBox(MainWindow, "Close Project", "Do you want to save the changes?",
                                         ui::BoxYesNoCancel, ui::IconQuestion);
  if (a == ui::AnswerNo) {
    CloseProjectReset();
    return 0;
  }
  if (a == ui::AnswerCancel) return 1;
  KeepPoolsAfterSave = 1;
  SaveProject();
  CloseProjectReset();
  return 1;
}

int DeleteProject() {
  if (!ProjectDialog(0)) return 0;
  const std::string base = ChosenProjectBase;
  // The open project is refused in any letter case, since the deletion would find its files in any
  // case as well.
  if (ProjectName[0] != '\0' && SameName(base.c_str(), ProjectName)) {
    Print("The project %s is running, cannot delete.", base.c_str());
    return 0;
  }
  char text[MessageBufferSize];
  std::snprintf(text, sizeof text, "Do you want to remove the project\n\n%s \n\nfrom the disk?", base.c_str());
  if (ui::ShowMessageBox(MainWindow, "NOTE:", text, ui::BoxYesNo, ui::IconQuestion) != ui::AnswerYes)
    return 0;
  DeleteProjectFiles(base.c_str());
  ReplaceProjectList();
  Pause(70);
  // The entries of that project leave the list; the others keep their order.
  int kept = 0;
  // Closes the gaps in place: removing B from A B C D moves C to slot 1 and D to slot 2, and the
  // count becomes 3. Writing never overtakes reading, because kept is at most i.
  for (int i = 0; i < RecentProjectList.Count; ++i) {
    if (SameName(RecentProjectList.Entries[i], base.c_str())) continue;
    if (kept != i) std::memcpy(RecentProjectList.Entries[kept], RecentProjectList.Entries[i], RecentEntrySize);
    ++kept;
  }
  RecentProjectList.Count = kept;
  WriteRecentListsFile();
  Print("The project %s is deleted. Success.", base.c_str());
  return 1;
}

int DeleteProjectFiles(const char* base) {
  // An empty base would otherwise reach files in the current folder that are named by an extension
  // alone.
  if (!base || !*base) return 1;
  // Several spellings such as "Part1.PRT" and "Part1.prt" can exist side by side, and a search
  // finds one at a time, so the removal repeats. The limit of four rounds ends it when a file
  // cannot be removed.
  for (const char* ext : ProjectExtensions)
    for (int i = 0; i < 4 && os::FileExists(SetFilePath(base, ext)); ++i)
      os::RemoveFile(SetFilePath(base, ext));
  // These two belong to the current folder and not to the base, so they go whichever project is
  // deleted.
  RemoveCurrentFolderFile("sys0001.000");
  RemoveCurrentFolderFile("bug.dat");
  return 1;
}

// ---- keyword commands and the exit question ----------------------------------------------

int ExecPsave() {
  char answer[ProjectNameSize];
  if (!GetStringArg(answer, "PROJECT1", "Save project as", 0)) return 0;
  // A model without key points is accepted only while the link mode is 1. A service that is not
  // bound counts as no link.
  if (KeyPointCount == 0 && !(ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1)) {
    PrintMessage("The model has no key points, the project is not saved.");
    return 0;
  }
  char base[ProjectNameSize];
  if (!SettleProjectName(answer, base)) return 0;
  if (!CheckProjectFolder(base)) return 0;
  // The project takes its new name only after the name and the folder have passed. The save
  // question that follows shows this name and works on it.
  std::memcpy(ProjectName, base, sizeof base);
  AskSaveOnExit();
  return 1;
}

int ExecPread() {
  char answer[ProjectNameSize];
  if (!GetStringArg(answer, "Part1", "Retrieve Project Files", 0)) {
    CancelFlag = 0;
    return 0;
  }
  char base[ProjectNameSize];
  if (!SettleProjectName(answer, base)) return 0;
  return RetrieveProject(base) >= 0 ? 1 : 0;
}

// Returns 0 only on Cancel, which tells the caller to stay; 1 means go on, whether or not anything
// was written.
int AskSaveOnExit() {
  CancelFlag = 0;
  KeepPoolsAfterSave = 0;
  const int link = ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode() : 0;
  // An empty model has nothing to save; a model without key points that the user changed (a
  // material, a table typed in) is not empty, and gets the question like any other.
  if (KeyPointCount == 0 && link != 1 && !ProjectChangedSinceSave()) {
    RemoveCurrentFolderFile("aninp");
    ExitWithoutSave();
    return 1;
  }
  // The project's files hold the model as it is: nothing to ask, nothing to write.
  if (!ProjectChangedSinceSave()) return 1;
  char caption[300];
  std::snprintf(caption, sizeof caption, "Close Current Project: %s", ProjectName);
  const int a = ui::ShowMessageBox(MainWindow, caption, "Do you want to save the changes?",
                                   ui::BoxYesNoCancel, ui::IconQuestion);
  if (a == ui::AnswerNo) {
    RemoveCurrentFolderFile("aninp");
    ExitFlag = 100;
    ExitWithoutSave();
    return 1;
  }
  if (a == ui::AnswerCancel) {
    // CancelFlag is raised only when ExitFlag is -1. It was cleared at the start, so a cancel left
    // from an earlier command cannot be taken for this one.
    if (ExitFlag == -1) CancelFlag = 1;
    return 0;
  }
  SaveProject();
  return 1;
}

// ---- start-up -------------------------------------------------------------------------------

int StartupProject() {
  if (ProjectServices.ClearGraphicsWindow) ProjectServices.ClearGraphicsWindow();
  const std::string path = os::JoinPath(os::CurrentFolder(), "cmdlineFile");
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  // One character more than a name may have, so that a line that is too long is still seen as
  // such. With a size of 200, a line of 250 characters is read as 200, which SettleProjectName
  // refuses; it is not opened under a shortened name.
  char line[ProjectNameSize + 1] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  // Removed before the name is even checked, so a request is used once and a bad one does not come
  // back at the next start.
  os::RemoveFile(path);
  std::size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
  if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
  char base[ProjectNameSize];
  if (!SettleProjectName(line, base)) return 0;
  return RetrieveProject(base) >= 0 ? 1 : 0;
}

int UnitSystemDialog() {
  static const char* const names[6] = {"American Standard", "Metric", "International Standard",
                                       "CM Standard", "MM Standard", "User Defined"};
  EnsureUnitSystemTemplate();
  // A UnitSystem of 2 checks radio 104, and a value outside 0 to 5 leaves all radios unchecked.
  // The way back below subtracts the same 102.
  Outcome.Preset = UnitSystem >= 0 && UnitSystem < 6 ? 102 + UnitSystem : 0;
  if (RunChoiceDialog("TESTDLG_UNITSYST", "Set Unit System") != 1 || Outcome.Radio < 102) {
    CancelFlag = 0;
    return 0;
  }
  UnitSystem = Outcome.Radio - 102;
  char line[MessageBufferSize];
  std::snprintf(line, sizeof line,
                "The %s unit system is defined. Next set the grids for sketch.", names[UnitSystem]);
  PrintMessage(line);
  return 1;
}

int WelcomeDialog() {
  EnsureWelcomeTemplate();
  Outcome.Preset = 102;
  if (RunChoiceDialog("TESTDLG_WELCOME", "Welcome to QZ Analyzer!") != 1 || Outcome.Radio < 102) {
    CancelFlag = 0;
    return 0;
  }
  // Taken now because NewProject and UnitSystemDialog run dialogs of their own, and
  // RunChoiceDialog sets Outcome.Check to 0 each time.
  const int automatic = Outcome.Check;
  switch (Outcome.Radio) {
    case 102:
      if (!NewProject()) return 0;
      if (!automatic) {
        Print("The new project %s is set. Next choosing a unit system", ProjectName);
        // The unit line is written only when a system was chosen. The grid dialog follows in
        // either case.
        if (UnitSystemDialog()) WriteUnitSystemLine();
        RunBoundMenuHandler(704);   // the sketch grid dialog
        ui::ShowMessageBox(MainWindow, "Automatic Option",
                           "Please click Automatic on the top menu\nIf you want to use the Automatic option,",
                           ui::BoxOk, ui::IconInfo);
      } else {
        // The saved parameters are applied before the grid dialog opens, and the unit question is
        // skipped.
        RunBoundMenuHandler(689);   // the saved automatic parameters
        RunBoundMenuHandler(704);
      }
      return 1;
    case 103:
      PrintMessage("Open a project in the Open A Project file window.");
      return FileMenu(101);
    case 104:
      PrintMessage("Open a session file in the Open A Session File window.");
      return FileMenu(102);
    case 105:
      PrintMessage("Open a DXF file in the Open DXF File window.");
      return FileMenu(113);
    case 106:
      return FileMenu(103);
    default:
      if (HelpFormat == 1) return RunBoundMenuHandler(470);   // the lesson table
      if (automatic) RunBoundMenuHandler(689);
      return RunBoundMenuHandler(442);   // lesson topic 442
  }
}

// ---- lists of projects ----------------------------------------------------------------------

int MakeAbsolutePath(char* path, int size) {
  // 0 covers a null path, one that is already absolute and one that would not fit; the path is
  // unchanged in these cases. Absolute builds a separate string first, so reading and writing the
  // same buffer does no harm.
  if (!path || path[0] == '/') return 0;
  return CopyName(path, size, Absolute(path));
}

int AddToProjectList() {
  if (ProjectName[0] == '\0') return 0;
  const std::string path = os::FindFileNoCase(ProgramFolderPath(), ProjectListFile);
  // This mode opens an existing file for reading and writing but does not create one, so without
  // the list file nothing is recorded.
  FILE* f = std::fopen(path.c_str(), "r+");
  if (!f) return 0;
  char name[ProjectNameSize];
  std::snprintf(name, sizeof name, "%s", ProjectName);
  MakeAbsolutePath(name, sizeof name);
  char line[RecentEntrySize + 2];
  while (std::fgets(line, sizeof line, f)) {
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    if (SameName(line, name)) {
      std::fclose(f);
      return 0;
    }
  }
  // Besides moving to the end, this call is required by the C library between reading from a
  // stream and writing to it.
  std::fseek(f, 0, SEEK_END);
  std::fprintf(f, "%s\n", name);
  std::fclose(f);
  return 1;
}

int ReadRecentLists() {
  FILE* f = std::fopen(os::FindFileNoCase(ProgramFolderPath(), RecentListsFile).c_str(), "r");
  if (!f) return 0;
  char line[64];
  int femap = 0, projects = 0;
  // A missing or unreadable count stays or becomes 0 and gives an empty list. The neutral files
  // come first, as WriteRecentListsFile puts them.
  if (std::fgets(line, sizeof line, f)) femap = std::atoi(line);
  if (std::fgets(line, sizeof line, f)) projects = std::atoi(line);
  ReadEntries(f, RecentFemapList, RecentFemapSlots, femap);
  ReadEntries(f, RecentProjectList, RecentProjectSlots, projects);
  std::fclose(f);
  BuildRecentMenu();
  return 1;
}

// Inserts the neutral files and then the projects, with a separator after each list that has
// entries. The menu is left alone when it already holds one of these ids, so later changes of the
// lists do not show in it.
int BuildRecentMenu() {
  ui::MenuId bar = MainWindow ? ui::WindowMenu(MainWindow) : 0;
  ui::MenuId file = bar ? ui::SubMenu(bar, 0) : 0;
  if (!file) return 0;
  for (int id = 2000; id <= 2008; ++id)
    if (ui::MenuHasItem(file, id)) return 0;   // built once
  const int items = ui::MenuItemCount(file);
  // The place used when no item 109 is found: position 18, or the end of a shorter menu.
  int at = items < 18 ? items : 18;
  for (int p = 0; p < items; ++p)
    if (ui::MenuItemId(file, p) == 109) {
      at = p;   // ahead of "Exit"
      break;
    }
  char text[RecentEntrySize + 16];
  int number = 1;
  for (int i = 0; i < RecentFemapList.Count; ++i) {
    // The numbers run on through both lists: two neutral files take 1 and 2, and the first project
    // gets 3. The ids count separately, from 2005 here and from 2000 for projects. FileMenu
    // expects at most four neutral files and five projects, so the slot counts must stay within
    // that.
    std::snprintf(text, sizeof text, "&%d %s", number++, RecentFemapList.Entries[i]);
    ui::InsertMenuItemAt(file, at++, 2005 + i, text);
  }
  if (RecentFemapList.Count > 0) ui::InsertMenuItemAt(file, at++, 0, "", ui::MenuSeparator);
  for (int i = 0; i < RecentProjectList.Count; ++i) {
    std::snprintf(text, sizeof text, "&%d %s", number++, RecentProjectList.Entries[i]);
    ui::InsertMenuItemAt(file, at++, 2000 + i, text);
  }
  if (RecentProjectList.Count > 0) ui::InsertMenuItemAt(file, at++, 0, "", ui::MenuSeparator);
  return 1;
}

int WriteRecentLists() {
  // Runs once, or twice after Save As: the second pass records the copy under its new name.
  // SaveAsName is emptied before the repeat, which ends the loop.
  for (;;) {
    if (InputFileMode == 2 || ProjectName[0] == '\0') return 0;
    if (std::strlen(LastNeutralFile) > 2) {
      // A path too long for an entry is not recorded (never cut).
      char neutral[RecentEntrySize];
      if (CopyName(neutral, sizeof neutral, Absolute(LastNeutralFile)))
        RecordRecent(RecentFemapList, RecentFemapSlots, neutral);
    }
    char name[RecentEntrySize];
    if (CopyName(name, sizeof name, Absolute(ProjectName)))
      RecordRecent(RecentProjectList, RecentProjectSlots, name);
    if (!WriteRecentListsFile()) return 0;
    if (std::strlen(SaveAsName) <= 3) return 1;
    std::snprintf(ProjectName, ProjectNameSize, "%s", SaveAsName);
    SaveAsName[0] = '\0';
  }
}

int BackupSession() {
  if (ProjectName[0] == '\0') return 0;
  const std::string ses = SetFilePath(ProjectName, "SES");
  // Keeps the session file as it stood right after opening or saving, under the extension "SS0".
  // That extension is not among the project extensions, so deletion and Save As pass it by.
  if (os::FileExists(ses)) os::CopyFile(ses, std::string(ProjectName) + ".SS0");
  return 1;
}

// ---- the File menu -------------------------------------------------------------------------

namespace {

// The format is handed on to Print, so it must hold exactly one %s, which receives the current
// project name.
int Refused(const char* format) {
  Print(format, ProjectName);
  return 0;
}

int NoProject() {
  ShowMessage(255);
  return 0;
}

// The answer for a menu item whose service pointer is null; such a pointer must not be called.
int NotLanded() {
  ShowMessage(249);
  return 0;
}

// Also runs after an open that failed or was cancelled. BackupSession then does nothing if no
// project is set.
int AfterOpen() {
  if (ProjectServices.RedrawMenuPanel) ProjectServices.RedrawMenuPanel();
  LayoutMenuPanels();
  BackupSession();
  return 1;
}

}  // namespace

// The number ranges of the recent entries are handled before the switch. Results come from the
// single commands and are not uniform; an id without an item returns 1.
int FileMenu(int id) {
  const int open = ProjectName[0] != '\0';
  if (id >= 2000 && id <= 2004) {
    if (std::strlen(ProjectName) > 3) return Refused("Please close current project %s, then open.");
    ProjectOrigin = 1;
    const int r = OpenRecentProject(id - 2000);
    AfterOpen();
    return r;
  }
  if (id >= 2005 && id <= 2008) {
    const int n = id - 2005;
    if (n >= RecentFemapList.Count) return 0;
    // The path is also put into the dialog field as its default. One that does not fit leaves the
    // field empty, not cut, while the import still gets the full path.
    if (!CopyName(DialogFieldTable[1].DefaultText, DialogTextSize, RecentFemapList.Entries[n]))
      DialogFieldTable[1].DefaultText[0] = '\0';
    return ProjectServices.ImportNeutralFile ? ProjectServices.ImportNeutralFile(RecentFemapList.Entries[n])
                                             : NotLanded();
  }
  switch (id) {
    case 100:
      if (open) return Refused("Please close the current project %s, then open a new project.");
      ProjectOrigin = 0;
      return NewProject();
    case 101: {
      if (std::strlen(ProjectName) > 3) return Refused("Please close current project %s, then open.");
      ProjectOrigin = 1;
      const int r = OpenProject();
      AfterOpen();
      return r;
    }
    case 102: {
      if (open) return Refused("Please close current project %s, then open the metafile.");
      ProjectOrigin = 2;
      const int r = ReplaySession();
      if (!r) return 0;
      // The replayed model shown: in the view it was built in, or fitted when there was none.
      // (A replay with no curves and no display to repeat keeps what its commands drew.)
      FitViewWhenUnset(CurrentWindowIndex);
      if (CurveCount >= 1 || (ViewContentMode >= 1 && ViewContentMode <= 10)) RedrawView();
      AfterOpen();
      Print("The session file %s is opened. The new database is recreated. Done. Success.", ProjectName);
      return 1;
    }
    case 103: {
      if (open) return Refused("Please close current project %s, then open IGES file.");
      if (!ProjectServices.ImportIges) return NotLanded();
      if (ProjectServices.ImportIges() == -1) {
        // The import is abandoned, not the program: the half-read project is cleared and
        // leaves no files.
        ui::ShowMessageBox(0, "IGES", "It cannot read the IGES file!", ui::BoxOk, ui::IconInfo);
        // The name is emptied before the reset, so CloseProjectReset already sees no project.
        ProjectName[0] = '\0';
        CloseProjectReset();
        return 0;
      }
      return 1;
    }
    case 104:
      if (!open) return NoProject();
      return CloseProject();
    case 105:
      if (!open) return NoProject();
      SaveProjectCommand();
      // Follows the save, so that the backup copies the session file just written.
      BackupSession();
      return 1;
    case 107:
      return DeleteProject();
    case 108:
      return ProjectServices.PrintGraphics ? ProjectServices.PrintGraphics() : NotLanded();
    case 109:
      // The lists are written while ProjectName is still set; with an empty name WriteRecentLists
      // records nothing.
      WriteRecentLists();
      ShutdownProgram();
      return 1;
    case 111:
      DialogFieldTable[1].DefaultText[0] = '\0';
      return ProjectServices.ImportNeutralFile ? ProjectServices.ImportNeutralFile("") : NotLanded();
    case 112:
      return ProjectServices.SaveAsNeutral ? ProjectServices.SaveAsNeutral() : NotLanded();
    case 113:
      if (open) return Refused("Please close current project %s, then open DXF file");
      return ProjectServices.ImportDxf ? ProjectServices.ImportDxf() : NotLanded();
    case 40034:
      if (!open) return NoProject();
      return SaveProjectAsCommand();
    default:
      return 1;   // 106, 110: no item
  }
}

namespace {

// The PROJECT panel items do what the File menu items of the same names do.
int OpenProjectAction(const char*) { return FileMenu(101); }
int OpenMetafileAction(const char*) { return FileMenu(102); }
// Calls the command directly, so without an open project it returns 0 and does not show the
// message that the File menu gives.
int CloseProjectAction(const char*) { return CloseProject(); }
int DeleteProjectAction(const char*) { return DeleteProject(); }

}  // namespace

// Ties these functions to names given as text. The compiler cannot check them, so a name changed
// here must be changed wherever it is looked up.
int RegisterProjectActions() {
  BindMenuAction("OpenProject", OpenProjectAction);
  BindMenuAction("OpenMetafile", OpenMetafileAction);
  BindMenuAction("CloseProject", CloseProjectAction);
  BindMenuAction("DeleteProject", DeleteProjectAction);
  BindExecutorByName("ExecPsave", ExecPsave);
  BindExecutorByName("ExecPread", ExecPread);
  BindMenuHandler("FileMenu", FileMenu);
  return 1;
}
