// The folders of an installed program. Built and run in its build folder, the program folder
// holds the programs, the data files and everything a session writes. Installed (the programs
// in PREFIX/bin, the data files in PREFIX/share/qel, neither writable by the user), the data
// files are copied into the user's configuration folder, which becomes the program folder, and
// each session writes its journal, the hand-off files and the engine's work files into a run
// folder of its own, so that two sessions never share a file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/os.h"
#include "shell/MainWindow.h"

char RunFolder[ProgramFolderSize];
char EngineProgramFolder[ProgramFolderSize];
int InstalledLayout = 0;
int KeepRunFolder = 0;

namespace {

namespace fs = std::filesystem;

// Files the user changes through the program: kept as the user left them, never refreshed.
int IsUserSetting(const fs::path& relative) {
  std::string name = relative.filename().string();
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "DEVICE" || upper == "PALETTE" || upper == "MATERIAL.LIB" || upper == "MATER2.LIB")
    return 1;
  return upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".PLT") == 0;
}

int CopyInto(char* out, const std::string& path) {
  if (path.empty() || path.size() >= static_cast<std::size_t>(ProgramFolderSize)) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

}  // namespace

std::string InstalledDataFolder(const std::string& programFolder) {
  if (programFolder.empty() || os::FileExists(os::FindFileNoCase(programFolder, "MENU.TXT")))
    return "";
  std::error_code ec;
  fs::path candidate = (fs::path(programFolder) / ".." / "share" / "qel").lexically_normal();
  if (!os::FileExists(os::FindFileNoCase(candidate.string(), "MENU.TXT"))) return "";
  return candidate.string();
}

int SyncUserProgramFolder(const std::string& dataFolder, const std::string& userFolder) {
  std::error_code ec;
  fs::create_directories(userFolder, ec);
  if (!fs::is_directory(userFolder, ec)) return 0;
  int ok = 1;
  for (fs::recursive_directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = fs::relative(it->path(), dataFolder, ec);
    if (ec) {
      ok = 0;
      break;
    }
    const fs::path target = fs::path(userFolder) / relative;
    const int present = fs::exists(target, ec);
    if (present && (IsUserSetting(relative) || os::SameFileContents(it->path().string(), target.string()))) continue;
    fs::create_directories(target.parent_path(), ec);
    // A copy of the installed file; its read-only bits are not the user's.
    if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec)) ok = 0;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  }
  return ok && !ec;
}

int MakeRunFolder() {
  std::string base = os::UserRuntimeFolder();
  if (base.empty()) base = os::UserCacheFolder();
  if (base.empty()) return 0;
  const fs::path sessions = fs::path(base) / "qel";
  std::error_code ec;
  fs::create_directories(sessions, ec);
  // Folders of sessions that ended without cleaning up (the program was killed).
  for (fs::directory_iterator it(sessions, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("session-", 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + 8, nullptr, 10);
    if (pid > 0 && pid != os::ProcessId() && !os::ProcessAlive(pid)) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
  const fs::path mine = sessions / ("session-" + std::to_string(os::ProcessId()));
  fs::create_directories(mine, ec);
  fs::permissions(mine, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (!fs::is_directory(mine, ec)) return 0;
  return CopyInto(RunFolder, mine.string());
}

void RemoveRunFolder() {
  if (!InstalledLayout || !RunFolder[0] || KeepRunFolder) return;
  std::error_code ec;
  fs::remove_all(RunFolder, ec);
  RunFolder[0] = '\0';
}

int SetUpInstalledFolders(const std::string& dataFolder, const std::string& programFolder) {
  std::string config = os::UserConfigFolder();
  if (config.empty()) return 0;
  const std::string user = os::JoinPath(config, "qel");
  if (!SyncUserProgramFolder(dataFolder, user)) return 0;
  if (!CopyInto(ProgramFolder, user) || !CopyInto(EngineProgramFolder, programFolder)) return 0;
  if (!MakeRunFolder()) return 0;
  InstalledLayout = 1;
  return os::SetCurrentFolder(RunFolder);
}

std::string RunFolderPath() { return RunFolder[0] ? std::string(RunFolder) : ProgramFolderPath(); }

std::string EngineFolderPath() {
  return EngineProgramFolder[0] ? std::string(EngineProgramFolder) : RunFolderPath();
}
