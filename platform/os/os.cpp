/*
 * Implements the operating-system services with POSIX calls and the error-code forms of
 * std::filesystem, so a failed file operation comes back as an empty string, 0 or -1 rather than
 * an exception. Paths are built through JoinPath, and the lookups return a path that can be passed
 * straight on to the other functions. StartProgram yields a process id that WaitProgram,
 * ProgramRunning or PollProgram later takes; whichever of them first sees the program ended also
 * collects its exit status, and the system then forgets it. The current folder and the environment
 * belong to the whole process, so a change to either affects all relative paths and lookups here.
 */
#include "platform/os/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace os {

namespace fs = std::filesystem;

// The kernel keeps /proc/self/exe pointing at the running executable, so the answer depends
// neither on argv[0] nor on the current folder.
std::string ProgramFolder() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return p.parent_path().string();
}

namespace {

// A relative value is ignored as if the variable were unset. With HOME=/home/u and no
// XDG_CONFIG_HOME, the configuration folder becomes /home/u/.config.
std::string XdgFolder(const char* variable, const char* underHome) {
  std::string set = GetEnv(variable);
  if (!set.empty() && set[0] == '/') return set;
  std::string home = GetEnv("HOME");
  return home.empty() ? std::string() : JoinPath(home, underHome);
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

// Unlike the other three there is no fallback under the home folder, and the folder must already
// exist.
std::string UserRuntimeFolder() {
  std::string set = GetEnv("XDG_RUNTIME_DIR");
  return !set.empty() && set[0] == '/' && FolderExists(set) ? set : std::string();
}

long ProcessId() { return static_cast<long>(getpid()); }

// Signal 0 delivers nothing and only tests the target. EPERM means that the process exists but
// belongs to someone else. Ids of 0 and below are refused first because kill would take them as
// process groups.
int ProcessAlive(long pid) {
  if (pid <= 0) return 0;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? 1 : 0;
}

std::string CurrentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

int SetCurrentFolder(const std::string& path) {
  std::error_code ec;
  fs::current_path(path, ec);
  return ec ? 0 : 1;
}

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

int64_t FreeDiskBytes(const std::string& path) {
  struct statvfs st;
  if (statvfs(path.empty() ? "." : path.c_str(), &st) != 0) return -1;
  // Counts the blocks open to ordinary users, not those reserved for root; widening before the
  // multiplication keeps large disks from overflowing.
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

int64_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return -1;
  return static_cast<int64_t>(pages) * size;
}

// The block must be private anonymous memory, as the heap is, because only there do dropped pages
// read as zeros. With 4096-byte pages, a block at 0x1100 of 0x20000 bytes drops 0x2000 to 0x21000
// and writes the 0xF00 bytes before and the 0x100 bytes after.
void ZeroMemory(void* block, size_t bytes) {
  if (!block || bytes == 0) return;
  static const size_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : size_t{4096};
  }();
  uint8_t* begin = static_cast<uint8_t*>(block);
  uint8_t* end = begin + bytes;
  // The start is rounded up and the end down, so only pages lying wholly inside the block are
  // given back.
  uint8_t* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page);
  uint8_t* last = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(end) / page * page);
  // Small blocks, and a system that refuses the advice, are simply written.
  if (bytes < 16 * page || first >= last || madvise(first, static_cast<size_t>(last - first), MADV_DONTNEED) != 0) {
    std::memset(block, 0, bytes);
    return;
  }
  // The edge pages may also hold neighbouring allocations, so their share of the block is written
  // instead of dropped.
  std::memset(begin, 0, static_cast<size_t>(first - begin));
  std::memset(last, 0, static_cast<size_t>(end - last));
}

int FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int MakeFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The folder's existence decides the answer, so one that was already there counts as done.
  return FolderExists(path);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return ec ? 0 : 1;
}

int RemoveFile(const std::string& path) {
  std::error_code ec;
  // Removing an absent file sets no error, which is why it counts as success.
  fs::remove(path, ec);
  return ec ? 0 : 1;
}

int RenameFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return 1;
  // Across file systems rename fails: copy then remove.
  if (errno == EXDEV && CopyFile(from, to)) return RemoveFile(from);
  return 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string NativePath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

int IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return 0;
  // Both separators are refused, since NativePath would turn a backslash into a real one.
  return name.find_first_of("/\\") == std::string::npos ? 1 : 0;
}

int SameFileContents(const std::string& a, const std::string& b) {
  const int64_t na = FileSize(a);
  // Unequal sizes settle the matter without opening either file.
  if (na < 0 || na != FileSize(b)) return 0;
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  int same = fa && fb;
  char x[8192], y[8192];
  while (same) {
    const std::size_t n = std::fread(x, 1, sizeof x, fa);
    same = std::fread(y, 1, sizeof y, fb) == n && std::memcmp(x, y, n) == 0;
    // An empty read from both files means the end was reached with every block equal.
    if (n == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

// An exact match wins over other spellings; among several that differ only in case, the first in
// directory order is taken.
std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string exact = JoinPath(folder, name);
  struct stat st;
  if (stat(exact.c_str(), &st) == 0) return exact;
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return exact;
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = JoinPath(folder, e->d_name);
      break;
    }
  }
  closedir(d);
  return found.empty() ? exact : found;
}

long StartProgram(const std::vector<std::string>& argv, const std::string& workFolder) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which must stay unchanged until posix_spawn
  // returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workFolder.empty()) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
#endif
  }
  pid_t pid = -1;
  // No PATH search happens here; a bare name has to go through FindProgram first.
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? static_cast<long>(pid) : -1;
}

int WaitProgram(long pid) {
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(static_cast<pid_t>(pid), &status, 0) < 0) {
    // A signal handled during the wait is no failure, so only other errors end the loop.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProgramRunning(long pid) {
  if (pid <= 0) return 0;
  int status = 0;
  // Once this finds the program ended its status is used up; use PollProgram where the exit status
  // matters.
  pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  return r == 0 ? 1 : 0;
}

// A program that ends with exit(3) gives 0 and status 3 on the first call after its end; a further
// call gives 0 and -1.
int PollProgram(long pid, int* status) {
  int st = 0;
  pid_t r = pid > 0 ? waitpid(static_cast<pid_t>(pid), &st, WNOHANG) : -1;
  while (r < 0 && errno == EINTR) r = waitpid(static_cast<pid_t>(pid), &st, WNOHANG);
  if (r == 0) return 1;
  if (status) *status = (r > 0 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
  return 0;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string all = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t at = 0;
  // The test includes the end position so that a trailing colon still yields an empty entry, which
  // means the current folder. For "/bin:" the entries are "/bin" and ".".
  while (at <= all.size()) {
    std::size_t colon = all.find(':', at);
    if (colon == std::string::npos) colon = all.size();
    const std::string folder = colon > at ? all.substr(at, colon - at) : ".";
    const std::string candidate = JoinPath(folder, name);
    struct stat st;
    // Folders can pass the execute check too, hence the test for a regular file.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = colon + 1;
  }
  return "";
}

#ifndef QEL_VERSION
#define QEL_VERSION "unknown"
#endif
const char* ProgramVersion() { return QEL_VERSION; }

int OpenWithViewer(const std::string& path) {
  return StartProgram({"/usr/bin/xdg-open", path}) > 0 ? 1 : 0;
}

LocalTime Now() {
  time_t t = time(nullptr);
  struct tm tmv;
  localtime_r(&t, &tmv);
  // The C library counts years from 1900 and months from 0.
  return LocalTime{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec};
}

// The steady clock ignores changes to the wall clock, so differences between two calls are
// reliable intervals.
int64_t MonotonicMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMillis(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace os
