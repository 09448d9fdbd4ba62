// The hand-off to the engine: "ANINP", the sizing files "SYS0001.000" and "dspace.dat", the
// reuse of a project's own input file, and the start of qzana.
#include "analysis/EngineStart.h"
#include "analysis/QelReader.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "analysis/ModelCheck.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// The flag is the project header's own word: saving, opening and closing a project carry it.
uint16_t& DiskSpaceByHand = ProjectHeader.DiskQueryFailed;

EngineStartFunction EngineStarter = DefaultEngineStarter;
DiskSpaceFunction DiskSpaceQuery = DefaultDiskSpaceQuery;
long LastEnginePid = 0;

namespace {

const char* const HandOffName = "ANINP";
const char* const InputName = "qz_ana_z.QEL";      // canonical spelling, as the writer's
const char* const InputNameInHandOff = "qz_ana_z.qel";
const char* const BaseName = "qz_ana_z";
const char* const SizingName = "SYS0001.000";
const char* const DiskSpaceName = "dspace.dat";
const char* const EngineProgramName = "qzana";
const char* const NoteCaption = "ANALYSIS Note";

// A wait for the engine that never ends would hang a scripted session.
constexpr int EngineWaitLimitSeconds = 3600;
constexpr int EngineWatchMillis = 500;

int ClampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Megabytes of a byte count: (high word x 4096) + (low word / 2^20), which is the count
// shifted right by 20 bits.
int Megabytes(int64_t bytes) { return bytes < 0 ? 0 : ClampToInt(bytes >> 20); }

// Memory that is free for a new program: the kernel's own estimate when it gives one.
int64_t AvailableMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  while (in >> key >> kb) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return static_cast<int64_t>(kb) * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0) return static_cast<int64_t>(pages) * size;
  return -1;
}

// Writes the text and closes the file; 1 when every byte reached the file.
int WriteAndClose(FILE* f, const std::string& text) {
  int ok = std::fputs(text.c_str(), f) >= 0 && std::fflush(f) == 0;
  return (std::fclose(f) == 0) && ok;
}

int WriteHandOffFile(const std::string& folder) {
  FILE* f = std::fopen(os::JoinPath(folder, HandOffName).c_str(), "w");
  int ok = 0;
  if (f) {
    char lines[ProjectNameSize + 64];
    std::snprintf(lines, sizeof lines, "%s\n%s\n%s\n%d\n", InputNameInHandOff, BaseName,
                  ProjectName, static_cast<int>(RestartPointCount));
    ok = WriteAndClose(f, lines);
  }
  if (!ok)
    ui::ShowMessageBox(MainWindow, NoteCaption,
                       "Input file is used by another program.\nClose current project and try again.",
                       ui::BoxOk, ui::IconInfo);
  return ok;
}

// Degrees of freedom per node for the equation estimate (stored back, as the engine's
// constraint line will use the same count).
int SizingDofPerNode() {
  if (AnalysisType == AnalysisThermal && ControlRecord.OutsideFlag == 0)
    DofPerNode = 2;
  else if (DofPerNode < 2)
    DofPerNode = 6;
  return DofPerNode;
}

int WriteSizingFile(const std::string& folder) {
  int totalMB = 800, availableMB = 400;
  if (EngineMemorySetting == 0) {
    totalMB = Megabytes(os::PhysicalMemoryBytes());
    availableMB = Megabytes(AvailableMemoryBytes());
  }
  const std::string path = os::JoinPath(folder, SizingName);
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    char text[320];
    std::snprintf(text, sizeof text, "The sizing file cannot be created:\n%.260s", path.c_str());
    ui::ShowMessageBox(MainWindow, "Memory_test", text, ui::BoxOk, ui::IconInfo);
    return 0;
  }
  const int64_t nodes = int64_t(NodeCount) + HelperNodeCount;
  const int64_t elements = int64_t(ElementCount) + SpringElementCount + MassElementCount +
                           GapGroupCount;
  const int64_t equations = int64_t(NodeCount) * SizingDofPerNode() - ConstrainedDofCount + 6;
  char text[ProjectNameSize + 160];
  std::snprintf(text, sizeof text, "%d %d %d %d %d\n%s\n%s\n%s\n", ClampToInt(nodes),
                ClampToInt(elements), ClampToInt(equations), totalMB, availableMB, "qz_ana_z.QEL",
                BaseName, ProjectName);
  if (!WriteAndClose(f, text)) {
    char note[320];
    std::snprintf(note, sizeof note, "The sizing file cannot be written:\n%.260s", path.c_str());
    ui::ShowMessageBox(MainWindow, "Memory_test", note, ui::BoxOk, ui::IconInfo);
    return 0;
  }
  return 1;
}

int WriteDiskSpaceFile(const std::string& folder) {
  if (DiskSpaceByHand == 1) return 1;   // the file the user wrote is used as it is
  int64_t freeBytes = -1, totalBytes = -1;
  if (!DiskSpaceQuery || !DiskSpaceQuery(folder, &freeBytes, &totalBytes)) {
    ui::ShowMessageBox(MainWindow, "Disk Space Test",
                       "The disk space is not enough.\nPlease open DSPACE.DAT file then\nwrite two "
                       "figures in it (one line only)\n\n 1. Total Available Disk Space in MB\n 2. "
                       "Total Disp Space in MB\n\nThank you!",
                       ui::BoxOk, ui::IconInfo);
    DiskSpaceByHand = 1;
    return 0;
  }
  FILE* f = std::fopen(os::JoinPath(folder, DiskSpaceName).c_str(), "w");
  char text[48];
  std::snprintf(text, sizeof text, "%d,%d\n", Megabytes(freeBytes), Megabytes(totalBytes));
  if (!f || !WriteAndClose(f, text)) {
    ui::ShowMessageBox(MainWindow, "MM", "The dspace.dat file is not opened!", ui::BoxOk,
                       ui::IconInfo);
    return 0;
  }
  return 1;
}

// The project's own input file, "%s.qel", found without regard to letter case.
std::string ProjectInputPath() {
  std::filesystem::path p(ProjectName);
  std::string folder = p.parent_path().string();
  return os::FindFileNoCase(folder.empty() ? "." : folder, p.filename().string() + ".qel");
}

int ShowEngineNotStarted(const std::string& path) {
  char text[360];
  std::snprintf(text, sizeof text, "The analysis program cannot be started:\n%.300s",
                path.c_str());
  ui::ShowMessageBox(MainWindow, NoteCaption, text, ui::BoxOk, ui::IconStop);
  return 0;
}

}  // namespace

std::vector<std::string> EngineCommandLine(const std::string& program, bool headless, std::string* error) {
  std::vector<std::string> argv;
  const char* solver = std::getenv("QZANA_SOLVER");
  std::string kind = solver ? solver : "";
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* count = std::getenv("QZANA_PROCESSES");
  if (kind == "mumps" && count && *count) {
    char* end = nullptr;
    const long n = std::strtol(count, &end, 10);
    if (*end != '\0' || n < 1 || n > 4096) {
      if (error) *error = "QZANA_PROCESSES must be a number of processes from 1 to 4096.";
      return {};
    }
    if (n > 1) {
      const std::string mpirun = os::FindProgram("mpirun");
      if (mpirun.empty()) {
        if (error) *error = "QZANA_PROCESSES asks for " + std::to_string(n) + " processes, but mpirun is not found.";
        return {};
      }
      argv = {mpirun, "-np", std::to_string(n)};
      const char* hosts = std::getenv("QZANA_HOSTFILE");
      if (hosts && *hosts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(hosts, ec)) {
          if (error) *error = std::string("The host file QZANA_HOSTFILE is not found:\n") + hosts;
          return {};
        }
        argv.push_back("--hostfile");
        argv.push_back(hosts);
      }
    }
  }
  argv.push_back(program);
  // A session without a screen must not start an engine that waits for a click.
  if (headless) argv.push_back("--headless");
  return argv;
}

long DefaultEngineStarter(const std::vector<std::string>& argv, const std::string& folder) {
  return os::StartProgram(argv, folder);
}

int DefaultDiskSpaceQuery(const std::string& folder, int64_t* freeBytes, int64_t* totalBytes) {
  std::error_code ec;
  std::filesystem::space_info s = std::filesystem::space(folder.empty() ? "." : folder, ec);
  if (ec || s.capacity == static_cast<std::uintmax_t>(-1)) return 0;
  *freeBytes = static_cast<int64_t>(s.available);
  *totalBytes = static_cast<int64_t>(s.capacity);
  return 1;
}

std::string HandOffFolder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(RunFolderPath(), ec);
  return ec ? RunFolderPath() : p.lexically_normal().string();
}

std::string EngineProgramPath() {
  return os::JoinPath(InstalledLayout ? EngineFolderPath() : HandOffFolder(), EngineProgramName);
}

void ResetEngineStart() {
  EngineStarter = DefaultEngineStarter;
  DiskSpaceQuery = DefaultDiskSpaceQuery;
  LastEnginePid = 0;
}

int WriteDiskSpace() { return WriteDiskSpaceFile(HandOffFolder()); }

int WriteSizingFiles() {
  const std::string folder = HandOffFolder();
  int ok = WriteSizingFile(folder);
  // The helper nodes appended for the input file just written leave the node table on every
  // way out (a reused input file added none, and then this changes nothing).
  RemoveHelperNodes();
  if (!ok) return 0;
  return WriteDiskSpaceFile(folder);
}

int StartAnalysis() {
  // Without a project the results would have no files to go to (they would stay under the
  // hand-off name in the program folder while the run reported them saved).
  if (ProjectName[0] == '\0') {
    ShowMessage(255);
    return 0;
  }
  if (AnalysisType < 0 || AnalysisType == AnalysisTitleOnly) {
    ui::ShowMessageBox(MainWindow, NoteCaption, "No analysis has been set up.", ui::BoxOk,
                       ui::IconInfo);
    return 0;
  }
  // Two engines in one folder would write the same result files.
  if (LastEnginePid > 0 && os::ProgramRunning(LastEnginePid)) {
    ui::ShowMessageBox(MainWindow, NoteCaption,
                       "The analysis program is still running.\nWait until it ends and try again.",
                       ui::BoxOk, ui::IconInfo);
    return 0;
  }
  const std::string folder = HandOffFolder();
  if (!os::SetCurrentFolder(folder)) {
    PrintMessageValue("Error: cannot open folder", folder.c_str());
    return 0;
  }
  if (!WriteHandOffFile(folder)) return 0;
  if (InputFileMode != 2 && !WriteAnalysisInput()) return 0;

  ControlRecord.OutsideFlag = 0;
  ModelCheckStage = 0;
  SoftSpringChosen = 0;

  CloseMenuPanels(0);
  KeepPoolsAfterSave = 1;
  SaveProject();   // reports its own failure; the run does not depend on the saved set
  SaveSessionJournal();
  OpenSessionJournal();
  OpenProcessMenu();

  const std::string program = EngineProgramPath();
  std::string refused;
  const std::vector<std::string> argv = EngineCommandLine(program, ui::IsHeadless(), &refused);
  if (argv.empty()) {
    ui::ShowMessageBox(MainWindow, NoteCaption, refused.c_str(), ui::BoxOk, ui::IconStop);
    return 0;
  }
  long pid = EngineStarter ? EngineStarter(argv, folder) : -1;
  if (pid < 0) return ShowEngineNotStarted(program);
  LastEnginePid = pid;
  ui::RecordNote("engine-start qzana");
  PrintMessage("The analysis program is running. Waiting for its end . . .");
  if (MainWindow) ui::StartTimer(MainWindow, EngineWatchTimer, EngineWatchMillis);
  return 1;
}

int CheckEngineEnd() {
  if (LastEnginePid <= 0) return 0;
  int status = -1;
  if (os::PollProgram(LastEnginePid, &status)) return 0;
  LastEnginePid = 0;
  if (MainWindow) ui::StopTimer(MainWindow, EngineWatchTimer);
  ui::RecordNote("engine-end qzana");
  SetStatusText("Ready");   // the writer's "Waiting" text is over
  if (status == 0) {
    PrintMessage("The analysis has ended: ANALYSIS Success. The results are in the project's files.");
  } else {
    PrintMessage("Error: The analysis has stopped (ANALYSIS Error). The results of the last good run "
                 "are kept; the listing of this run is qz_ana_z.OUT in the program folder.");
    if (InstalledLayout) {
      // Installed, that folder is the session's run folder: kept when the program ends, so
      // the listing can still be read.
      KeepRunFolder = 1;
      PrintMessageValue("The program folder of this session: ", HandOffFolder().c_str());
    }
  }
  return 1;
}

int CheckRerun(int requestedType) {
  if (requestedType != AnalysisType) {
    if (InputFileMode == 1) {
      InputFileMode = 0;
    } else if (InputFileMode == 2) {
      char name[32];
      AnalysisTypeName(AnalysisType, name, sizeof name);
      char text[96];
      std::snprintf(text, sizeof text, "Please run %s Analysis.", name);
      ui::ShowMessageBox(MainWindow, "NOTE:", text, ui::BoxOk, ui::IconQuestion);
    }
    return 1;
  }
  if (InputFileMode == 1) {
    int answer = ui::ShowMessageBox(MainWindow, "NOTE:", "Do you want to create a new QEL file?",
                                    ui::BoxYesNo, ui::IconQuestion);
    if (answer == ui::AnswerYes) {
      InputFileMode = 0;
      return 1;
    }
    InputFileMode = 2;
  }
  if (InputFileMode != 2) return 1;
  if (QelModelRewritable()) {
    // The rebuilt tables hold the whole file: the run's input is written from them.
    if (WriteAnalysisInput()) StartAnalysis();
    return 1;
  }
  PrintMessage("The model read from the QEL file does not hold every block of it; the analysis "
               "runs on the QEL file as it was read.");
  const std::string from = ProjectInputPath();
  const std::string to = os::FindFileNoCase(HandOffFolder(), InputName);
  if (ProjectName[0] == '\0' || !os::FileExists(from) || !os::CopyFile(from, to)) {
    PrintMessageValue("Error: cannot open file",
                      ProjectName[0] ? from.c_str() : "(no project)");
    return 1;
  }
  if (!WriteSizingFiles()) return 1;
  StartAnalysis();
  return 1;
}

int RunAnalysisCommand(const char* line) {
  if (!line || !RunCommand(line)) return 0;
  return StartAnalysis();
}

int WaitForEngine() {
  if (LastEnginePid <= 0) return 1;
  const int64_t until = os::MonotonicMillis() + int64_t(EngineWaitLimitSeconds) * 1000;
  while (!CheckEngineEnd()) {
    if (os::MonotonicMillis() > until) {
      ui::RecordNote("engine-wait gave up: qzana is still running");
      return 0;
    }
    os::SleepMillis(20);
  }
  return 1;
}
