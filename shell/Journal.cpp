// Session journal and replay.
#include "shell/Journal.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/os/os.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Settings.h"
#include "geometry/History.h"

FILE* SessionJournal = nullptr;

namespace {

// 1 while the scratch journal holds lines that a failed save could not append to the session
// file: the next journal opened goes on after them instead of emptying the file.
int JournalLinesKept = 0;

const char* const JournalName = "SYS0001.SAS";
const char* const ProductTitle = "QZ Analyzer";
// The longest journal line: every token at its bound, each with its comma, and the newline.
constexpr int JournalLineSize = MaxTokens * TokenSize + 2;
// Replay reads lines up to this size; anything longer is not a line we wrote.
constexpr int ReplayLineSize = JournalLineSize + 64;

std::string JournalPath() { return os::JoinPath(os::CurrentFolder(), JournalName); }

int CopyStream(FILE* from, FILE* to) {
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, from)) > 0)
    if (std::fwrite(chunk, 1, n, to) != n) return 0;
  return 1;
}

}  // namespace

int OpenSessionJournal() {
  if (SessionJournal) std::fclose(SessionJournal);
  SessionJournal = std::fopen(JournalPath().c_str(), JournalLinesKept ? "a" : "w");
  if (!SessionJournal) {
    ShowMessage(263);
    return 0;
  }
  return 1;
}

int ReopenSessionJournal() {
  CloseSessionJournal();
  OpenSessionJournal();
  return 1;
}

int CloseSessionJournal() {
  if (SessionJournal) std::fclose(SessionJournal);
  SessionJournal = nullptr;
  return 1;
}

int WriteJournalLine() {
  if (!SessionJournal) return 1;
  char line[JournalLineSize];
  int len = 0;
  int last = NextToken < MaxTokens ? NextToken : MaxTokens;
  for (int i = 0; i < last; ++i) {
    std::size_t n = strnlen(TokenList[i], TokenSize - 1);
    std::memcpy(line + len, TokenList[i], n);
    len += static_cast<int>(n);
    line[len++] = ',';
  }
  line[len++] = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(len), SessionJournal);
  std::fflush(SessionJournal);
  return 1;
}

int WriteJournalText(const char* text) {
  if (!SessionJournal) return 1;
  std::fprintf(SessionJournal, "%s\n", text ? text : "");
  std::fflush(SessionJournal);
  return 1;
}

int WriteJournalHeader(int argument) {
  if (argument == 0 || !SessionJournal) return 1;
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  int wd = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  std::fprintf(SessionJournal, "#%02d/%02d/%04d/%s(%d) %02d:%02d:%02d (%d)\n", t.tm_mon + 1,
               t.tm_mday, t.tm_year + 1900, days[wd], wd, t.tm_hour, t.tm_min, t.tm_sec,
               argument);
  std::fflush(SessionJournal);
  return 1;
}

int SaveSessionJournal() {
  CloseSessionJournal();
  const std::string scratch = JournalPath();
  if (ProjectName[0] != '\0') {
    std::string ses = std::string(ProjectName) + ".SES";
    FILE* out = std::fopen(ses.c_str(), "a");
    if (out) {
      FILE* in = std::fopen(scratch.c_str(), "r");
      if (!in) {
        std::fclose(out);
        ShowMessage(263);
        return 0;
      }
      std::fseek(out, 0, SEEK_END);
      const long before = std::ftell(out);
      int ok = CopyStream(in, out);
      std::fclose(in);
      ok = (std::fclose(out) == 0) && ok;
      if (!ok) {
        // The session file is cut back to what it held, and the scratch journal is kept for
        // the next save, so no line is lost and none is appended twice.
        std::error_code ec;
        if (before >= 0) std::filesystem::resize_file(ses, static_cast<std::uintmax_t>(before), ec);
        JournalLinesKept = 1;
        ShowMessage(263);
        return 0;
      }
    } else if (!os::CopyFile(scratch, ses)) {
      JournalLinesKept = os::FileExists(scratch);
      ShowMessage(263);
      return 0;
    }
  }
  JournalLinesKept = 0;
  os::RemoveFile(scratch);
  AddToProjectList();
  return 1;
}

int CopyJournalInto(FILE* file) {
  if (!file) return 0;
  if (SessionJournal) std::fflush(SessionJournal);
  FILE* in = std::fopen(JournalPath().c_str(), "r");
  if (!in) return 0;
  int c;
  while ((c = std::fgetc(in)) != EOF) std::fputc(c, file);
  std::fclose(in);
  return 1;
}

namespace {
// A refused history block ends the replay; the user is told where, so a model rebuilt only in
// part is never taken for the whole.
int StopAtBlock(FILE* file, long blockStart) {
  // The line number of the block's marker: the lines before its start.
  long lines = 1;
  if (blockStart >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    int c;
    for (long at = 0; at < blockStart && (c = std::fgetc(file)) != EOF; ++at)
      if (c == '\n') ++lines;
  }
  char text[160];
  std::snprintf(text, sizeof text,
                "Error: The history block at line %ld of the session file cannot be read; the replay stops there.",
                lines);
  PrintMessage(text);
  return 0;
}
}  // namespace

int ReplaySessionFile(FILE* file) {
  char line[ReplayLineSize];
  long lineStart = std::ftell(file);
  while (std::fgets(line, sizeof line, file)) {
    const long blockStart = lineStart;
    lineStart = std::ftell(file);
    std::size_t n = std::strlen(line);
    if (n == sizeof line - 1 && line[n - 1] != '\n') {
      // Longer than any line the journal writes: skipped whole, with a note.
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {}
      PrintMessage("Error: A line of the session file is too long, it is skipped.");
      lineStart = std::ftell(file);
      continue;
    }
    if (line[0] == '#') continue;
    if (n < 2) continue;
    // Only a line end is removed, so an unterminated last line keeps its last character.
    if (line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    if (std::strncmp(line, "@SEC", 4) == 0) {
      // A refused block stops the replay: what follows would build on a wrong history.
      if (!ReadSectionBlock(file)) return StopAtBlock(file, blockStart);
      RegenerateGeometry();
      lineStart = std::ftell(file);
    } else if (std::strncmp(line, "@OPE", 4) == 0) {
      if (!ReadOperatorBlock(file)) return StopAtBlock(file, blockStart);
      RegenerateGeometry();
      lineStart = std::ftell(file);
    } else {
      PrintMessage(line);
      ReplayCommand(line);
    }
  }
  return 1;
}

int ReplaySession() {
  if (ProjectName[0] != '\0') return 0;
  WriteJournalHeader(1);
  DialogFieldTable[2].ControlId = 102;
  DialogFieldTable[2].DefaultText[0] = '\0';
  char chosen[ProjectNameSize];
  if (!SessionFileDialog(chosen, sizeof chosen)) return 0;
  // The session file is named by its base; a chosen "x.SES" and a typed "x" are the same.
  std::size_t n = std::strlen(chosen);
  if (n > 4 && (std::strcmp(chosen + n - 4, ".SES") == 0 || std::strcmp(chosen + n - 4, ".ses") == 0))
    chosen[n - 4] = '\0';
  std::string path = std::string(chosen) + ".SES";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    std::string lower = std::string(chosen) + ".ses";
    f = std::fopen(lower.c_str(), "r");
  }
  if (!f) {
    PrintMessageValue("Can not find the meta file", path.c_str());
    return 0;
  }
  std::snprintf(ProjectName, ProjectNameSize, "%s", chosen);
  ResetGeometryCounts();
  ReplaySessionFile(f);
  std::fclose(f);
  SetMainTitle();
  return 1;
}

int GetProductTitle(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", ProductTitle);
  return 1;
}

int SetMainTitle() {
  char product[64];
  GetProductTitle(product, sizeof product);
  char title[600];
  if (InputFileMode == 1) std::snprintf(title, sizeof title, "%s  Project: %s/qel", product, ProjectName);
  else std::snprintf(title, sizeof title, "%s  Project: %s", product, ProjectName);
  // A name without a folder part shows the program folder in front of it.
  if (ProjectName[0] == '\0' || !std::strchr(ProjectName + 1, '/'))
    std::snprintf(title, sizeof title, "%s Project: %s/%s", product, ProgramFolder, ProjectName);
  SetMainWindowTitle(title);
  return 1;
}
