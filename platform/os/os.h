// Operating-system services of the platform layer: program folder, files, disk and memory,
// processes and time. Plain C++ and POSIX; programs are started with an argument vector,
// never through a shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Folder of the running executable (no trailing slash); empty when it cannot be found.
std::string ProgramFolder();
// The version of the programs, as --version prints it ("1.0.0").
const char* ProgramVersion();
std::string CurrentFolder();
int SetCurrentFolder(const std::string& path);          // 1 done, 0 refused

// Environment variable; empty when not set.
std::string GetEnv(const char* name);
// The user's folders of the desktop's conventions: $XDG_CONFIG_HOME, $XDG_DATA_HOME and
// $XDG_CACHE_HOME (each when set to an absolute path), else ~/.config, ~/.local/share and
// ~/.cache; $XDG_RUNTIME_DIR or "" when it is not set. "" without a home folder.
std::string UserConfigFolder();
std::string UserDataFolder();
std::string UserCacheFolder();
std::string UserRuntimeFolder();
// The process id of this program.
long ProcessId();
// 1 while a process with this id exists (any owner's).
int ProcessAlive(long pid);

// Free bytes on the disk holding `path`; -1 when the query fails.
int64_t FreeDiskBytes(const std::string& path);
// Physical memory of the machine in bytes; -1 when unknown.
int64_t PhysicalMemoryBytes();
// Zeros a block of heap memory. The whole pages inside a large block are handed back to the
// system instead of written (they read as zeros and take memory again only when written), so a
// table sized for a capacity holds memory for the records in use, not for the capacity.
void ZeroMemory(void* block, size_t bytes);

int FileExists(const std::string& path);                // 1 regular file exists
int FolderExists(const std::string& path);
int MakeFolders(const std::string& path);               // like mkdir -p; 1 done
int64_t FileSize(const std::string& path);              // -1 when missing
// 1 when both files exist and hold the same bytes.
int SameFileContents(const std::string& a, const std::string& b);
int CopyFile(const std::string& from, const std::string& to);   // overwrites; 1 done
int RemoveFile(const std::string& path);                // 1 removed or was absent
int RenameFile(const std::string& from, const std::string& to); // replaces `to`; 1 done

// Looks `name` up in `folder` without regard to letter case. Returns the path of the
// existing file with its real spelling, or folder/name when no file matches.
std::string FindFileNoCase(const std::string& folder, const std::string& name);
// Joins a folder and a name with one '/'.
std::string JoinPath(const std::string& folder, const std::string& name);
// Converts the documented '\' separators to '/'.
std::string NativePath(const std::string& path);
// 1 when `name` is a plain file name: not empty, no '/' or '\', not "." or "..".
int IsPlainFileName(const std::string& name);

// Starts a program without waiting. argv[0] is the program's path. Returns the process id,
// or -1 when the program could not be started.
long StartProgram(const std::vector<std::string>& argv, const std::string& workFolder = "");
// Waits for a started program; returns its exit status, or -1.
int WaitProgram(long pid);
// 1 while a started program is still running.
int ProgramRunning(long pid);
// 1 while a started program is still running; 0 once it has ended, with its exit status in
// `status` (-1 when it did not exit normally or its status is no longer known).
int PollProgram(long pid, int* status);
// The absolute path of an executable program: `name` itself when it holds a '/', else the
// first match along PATH. "" when there is none.
std::string FindProgram(const std::string& name);
// Opens a file with the desktop's viewer (xdg-open), without waiting. 1 started.
int OpenWithViewer(const std::string& path);

struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime Now();
// Milliseconds since an arbitrary fixed point, monotonic.
int64_t MonotonicMillis();
void SleepMillis(int ms);

}  // namespace os
