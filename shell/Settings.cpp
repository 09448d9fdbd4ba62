// The settings file "DEVICE", the log files and the program-folder helpers.
#include "shell/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"

int BackgroundScheme = 210;
int HelpFormat = 0;
int RepeatFlag = 0;
int UnitSystem = 2;
int EngineMemorySetting = 0;
float SnapStep = 0.0f;
int MaxNodeSetting = 0;
int SchemeColourIndex = 10;
int UserColoursFlag = 0;

FILE* TraceFile = nullptr;
char FixedDataFolder[FolderPathSize];
char DataFolder[FolderPathSize];

namespace {

// Fifteen fields, and the order here must match the one FormatDeviceLine writes. The fourteenth is
// the only float and goes to SnapValue, so Fields[13] stays 0 while every other field keeps its
// own index.
const char* const DeviceFormat = "%d %d %d %d %d %d %d %d %d %d %d %d %d %g %d";

// Guards against a second fopen with "w", which would empty logs already being written.
// CloseLogFiles clears it.
int LogFilesOpened = 0;

// fopen modes of the documented form ("rt", "wt") without the text letter.
std::string PlainMode(const char* mode) {
  // "rt" becomes "r" and "wt" becomes "w". A null, empty or bare "t" mode becomes "r", so callers
  // may look at the first character without a check.
  std::string m;
  for (const char* p = mode; p && *p; ++p)
    if (*p != 't') m += *p;
  return m.empty() ? "r" : m;
}

int CopyPath(char* out, const std::string& path) {
  // The terminator needs a place too, so a path of exactly FolderPathSize characters is refused
  // and the old contents of out stay.
  if (path.size() >= static_cast<std::size_t>(FolderPathSize)) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

// Line 1 of "DEVICE" built from the given values.
void FormatDeviceLine(char* buf, std::size_t size, const ScreenRect& r, const int* f,
                      float snap) {
  // The rectangle supplies fields 0 to 3 and snap supplies field 13, so those entries of f are not
  // read.
  std::snprintf(buf, size, "%d %d %d %d %d %d %d %d %d %d %d %d %d %g %d\n", r.Left, r.Top,
                r.Right, r.Bottom, f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                static_cast<double>(snap), f[14]);
}

// Rewrites line 1 of "DEVICE" and keeps every following line (the message and hint texts).
// Written to a scratch file first, so a failed write never leaves half a settings file.
int ReplaceDeviceLine(const char* line1) {
  std::string path = os::FindFileNoCase(ProgramFolderPath(), "DEVICE");
  FILE* in = std::fopen(path.c_str(), "r");
  if (!in) return 0;
  std::string rest;
  int c;
  // Drops the old first line. A file without a newline leaves rest empty, and the new file then
  // holds line1 alone.
  while ((c = std::fgetc(in)) != EOF && c != '\n') {}
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) rest.append(chunk, n);
  std::fclose(in);
  std::string scratch = path + ".new";
  FILE* out = std::fopen(scratch.c_str(), "w");
  if (!out) return 0;
  int ok = std::fputs(line1, out) >= 0;
  if (ok && !rest.empty()) ok = std::fwrite(rest.data(), 1, rest.size(), out) == rest.size();
  // fclose stands first so that it runs even after a failed write. Its result counts because
  // buffered text may reach the disk only here.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok || !os::RenameFile(scratch, path)) {
    os::RemoveFile(scratch);
    return 0;
  }
  return 1;
}

}  // namespace

// Repeats the initialisers at the top of the file, so a changed default has to be changed in both
// places. Only memory is reset; "DEVICE" keeps its line.
void ResetSettings() {
  BackgroundScheme = 210;
  HelpFormat = 0;
  LanguageVariant = 0;
  RepeatFlag = 0;
  UnitSystem = 2;
  EngineMemorySetting = 0;
  SnapStep = 0.0f;
  MaxNodeSetting = 0;
  SchemeColourIndex = 10;
  UserColoursFlag = 0;
}

// The environment variable wins, then an existing older folder, then the desktop's data folder,
// then the program folder. Returns nonzero only when the chosen folder exists at the end, created
// here if need be.
int InitFixedDataFolder() {
  std::string folder = os::GetEnv("QEL_DATA_FOLDER");
  if (folder.empty()) {
    // The user's data folder of the desktop's conventions; a ~/Kestrom of earlier versions
    // stays in use while it exists.
    std::string home = os::GetEnv("HOME");
    std::string old = home.empty() ? std::string() : os::JoinPath(home, "Kestrom");
    std::string xdg = os::UserDataFolder();
    if (!old.empty() && os::FolderExists(old)) folder = old;
    else if (!xdg.empty()) folder = os::JoinPath(xdg, "qel");
    else folder = ProgramFolderPath();
  }
  if (!CopyPath(FixedDataFolder, folder)) FixedDataFolder[0] = '\0';
  // Only an unset DataFolder is filled, so a folder chosen earlier survives.
  if (DataFolder[0] == '\0') std::memcpy(DataFolder, FixedDataFolder, sizeof DataFolder);
  if (FixedDataFolder[0] == '\0') return 0;
  if (!os::FolderExists(FixedDataFolder)) os::MakeFolders(FixedDataFolder);
  return os::FolderExists(FixedDataFolder);
}

// A result of 1 means only that the file could be opened. Callers must compare Count with a
// field's index plus one before using it, since fields after the first unreadable one stay 0.
int ReadDeviceLine(DeviceLine* out) {
  std::memset(out, 0, sizeof *out);
  FILE* f = nullptr;
  if (!OpenProgramFile(&f, "DEVICE", "rt")) return 0;
  char line[512] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  int* v = out->Fields;
  int n = std::sscanf(line, DeviceFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                      &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &out->SnapValue, &v[14]);
  // sscanf gives EOF, a negative number, for an empty line; that counts as no fields.
  out->Count = n < 0 ? 0 : n;
  return 1;
}

int ReadDeviceFile() {
  DeviceLine d;
  if (ReadDeviceLine(&d)) {
    const int* v = d.Fields;
    const int n = d.Count;
    ScreenRect r{0, 0, 0, 0};
    if (n >= 4) r = ScreenRect{v[0], v[1], v[2], v[3]};
    // Widths in 64 bits: a damaged line of extreme values must not overflow.
    if (n >= 4 && int64_t(r.Right) - r.Left >= 100 && int64_t(r.Bottom) - r.Top >= 100 &&
        r.Left >= ScreenLayout.WorkAreaLeft && r.Top >= ScreenLayout.WorkAreaTop &&
        r.Right <= ScreenLayout.GraphicsWidth &&
        r.Bottom <= ScreenLayout.MessageListHeight + 2 * ScreenLayout.CaptionHeight +
                        ScreenLayout.GraphicsHeight) {
      MoveMainWindowTo(r);
    } else {
      ResetScreenLayout();
    }
    // Each setting is taken only when the line reaches it; otherwise the variable keeps its value.
    // A line of nine numbers sets RepeatFlag from v[8] and leaves UnitSystem alone.
    if (n >= 5) BackgroundScheme = v[4];
    if (n >= 7) HelpFormat = v[6];
    if (n >= 8) LanguageVariant = v[7];
    if (n >= 9) RepeatFlag = v[8];
    if (n >= 10) UnitSystem = v[9];
    if (n >= 12) EngineMemorySetting = v[11];
    if (n >= 14) {
      SnapStep = d.SnapValue;
      // Zero, tiny and negative steps are raised to 0.00001, except -1, which is kept as it
      // stands: 0 becomes 0.00001, and so does -5.
      if (SnapStep < 0.00001f && SnapStep != -1.0f) SnapStep = 0.00001f;
    }
    if (n >= 15) MaxNodeSetting = v[14];
  }
  // Runs even when "DEVICE" could not be read, with the settings then in memory. It must follow
  // the reading above, because the menu depends on LanguageVariant.
  LoadMenuByLanguage();
  InitMessageTable();
  InitHintTable();
  DrawBackground();
  RedrawView();
  InitMenuChecks();
  return 1;
}

// Reads the old line first because fields 5 and 10 have no variable here and are carried over from
// the file. Without a readable "DEVICE" nothing is written and the result is 0.
int WriteDeviceFile(const ScreenRect& rectangle) {
  DeviceLine d;
  if (!ReadDeviceLine(&d)) return 0;
  int f[15] = {};
  f[4] = BackgroundScheme;
  f[5] = d.Count >= 6 ? d.Fields[5] : 0;
  f[6] = HelpFormat;
  f[7] = LanguageVariant;
  f[8] = RepeatFlag;
  f[9] = UnitSystem;
  f[10] = d.Count >= 11 ? d.Fields[10] : 0;
  f[11] = EngineMemorySetting;
  f[12] = 1;
  f[14] = MaxNodeSetting;
  char line[256];
  FormatDeviceLine(line, sizeof line, rectangle, f, SnapStep);
  return ReplaceDeviceLine(line);
}

int SetBackgroundColour(int id) {
  SetBackgroundMenuChecks(0);
  UserColoursFlag = 0;
  int scheme = BackgroundScheme;
  switch (id) {
    case 726: scheme = 210; SchemeColourIndex = 10; SetBackgroundMenuChecks(1); break;
    case 727: scheme = 215; SchemeColourIndex = 43; SetBackgroundMenuChecks(2); break;
    case 728: scheme = 214; SchemeColourIndex = 43; SetBackgroundMenuChecks(3); break;
    // Any other id keeps the scheme, though the menu checks and UserColoursFlag have already been
    // cleared.
    default: break;
  }
  BackgroundScheme = scheme;
  DeviceLine d;
  if (ReadDeviceLine(&d) && !(d.Count >= 5 && d.Fields[4] == scheme)) {
    // Every field but the scheme as the file had it (the stored rectangle, not the current).
    int f[15] = {};
    for (int i = 0; i < 15 && i < d.Count; ++i) f[i] = d.Fields[i];
    f[4] = scheme;
    f[5] = (d.Count >= 6 && d.Fields[5] == 1) ? 1 : 0;
    // A short line gets zeros for its missing fields, but field 12 gets 1, the value
    // WriteDeviceFile also puts there.
    if (d.Count < 13) f[12] = 1;
    char line[256];
    FormatDeviceLine(line, sizeof line, ScreenRect{f[0], f[1], f[2], f[3]}, f,
                     d.Count >= 14 ? d.SnapValue : 0.0f);
    // The result is not used: the new colour applies to this session even if the file could not be
    // rewritten.
    ReplaceDeviceLine(line);
  }
  DrawBackground();
  RedrawView();
  return 1;
}

int LoadMenuByLanguage() {
  SetMainMenu(LanguageVariant == 1 ? "MAIN2" : "MAIN");
  FillUnitComboBox();
  return 1;
}

int InitDisplayFiles() { return OpenLogFiles(); }

int OpenLogFiles() {
  if (!LogFilesOpened) {
    // Set before the opens, so a log that fails to open stays null and is not tried again until
    // CloseLogFiles has run.
    LogFilesOpened = 1;
    TraceFile = std::fopen(os::JoinPath(os::CurrentFolder(), "bug.dat").c_str(), "w");
    if (FixedDataFolder[0] == '\0') InitFixedDataFolder();
    if (FixedDataFolder[0] != '\0')
      MessageLog = std::fopen(os::JoinPath(FixedDataFolder, "Mwindow.TXT").c_str(), "w");
  }
  InitScreenColours();
  DrawBackground();
  ApplyColourScheme();
  return 1;
}

int CloseLogFiles() {
  if (TraceFile) std::fclose(TraceFile);
  if (MessageLog) std::fclose(MessageLog);
  TraceFile = nullptr;
  MessageLog = nullptr;
  LogFilesOpened = 0;
  return 1;
}

int InitScreenColours() {
  LoadPaletteFile();
  UseScreenDevice();
  return 1;
}

int OpenProgramFile(FILE** out, const char* name, const char* mode) {
  *out = nullptr;
  if (!name || !*name) return 0;
  std::string m = PlainMode(mode);
  std::string folder = ProgramFolderPath();
  // Reading looks for the name in any letter case; other modes use the spelling given.
  std::string path = m[0] == 'r' ? os::FindFileNoCase(folder, os::NativePath(name))
                                 : os::JoinPath(folder, os::NativePath(name));
  *out = std::fopen(path.c_str(), m.c_str());
  return *out != nullptr;
}

int OpenFileWithExtension(FILE** out, const char* name, const char* mode, const char* extension) {
  *out = nullptr;
  if (!name) return 0;
  std::string m = PlainMode(mode);
  *out = std::fopen(os::NativePath(name).c_str(), m.c_str());
  if (*out) return 1;
  std::string withExt = os::NativePath(name) + (extension ? extension : "");
  if (withExt.size() > 259) return 0;
  *out = std::fopen(withExt.c_str(), m.c_str());
  return *out != nullptr;
}

// name is both input and output: it comes in as a file name and leaves as a full path, so its
// buffer must hold FolderPathSize characters. A path that is too long returns 0 and leaves the
// name unchanged.
int ProgramFilePath(char* name) {
  if (!name) return 0;
  std::string folder = os::GetEnv("ANALYZER");
  if (folder.empty()) {
    ResetDataFolder();
    folder = DataFolder;
  }
  return CopyPath(name, os::NativePath(folder) + "/" + name);
}

int ResetDataFolder() {
  // The session works in its run folder (the program folder in the build folder); the data
  // folder of the lists is the program folder.
  std::string run = RunFolderPath();
  // This changes the current folder of the whole process, so relative paths opened afterwards
  // resolve against the run folder.
  if (!run.empty()) os::SetCurrentFolder(run);
  std::string program = ProgramFolderPath();
  if (program.empty()) return 0;
  return CopyPath(DataFolder, program);
}

int ReplaceProjectList() {
  std::string folder = os::GetEnv("ANALYZER");
  if (folder.empty()) {
    ResetDataFolder();
    folder = DataFolder;
  }
  folder = os::NativePath(folder);
  std::string tmp = os::JoinPath(folder, "tmp.dat");
  // "tmp.dat" is removed only after the copy succeeded, so a failure still leaves the new list on
  // disk.
  if (!os::CopyFile(tmp, os::JoinPath(folder, "fileData"))) return 0;
  os::RemoveFile(tmp);
  return 1;
}
