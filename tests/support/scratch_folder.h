// Folders the engine and verification tests run in, under the system's temporary folder. Each
// is removed when the test process ends with no test failed, so a run leaves nothing behind;
// the folders of a failed test stay for a look, and so do all when QEL_KEEP_TEST_FOLDERS is set.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::filesystem::path>& ScratchFolders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

inline void RemoveScratchFolders() {
  if (std::getenv("QEL_KEEP_TEST_FOLDERS") || ::testing::UnitTest::GetInstance()->Failed()) return;
  std::error_code ec;
  for (const auto& folder : ScratchFolders()) std::filesystem::remove_all(folder, ec);
}

// The folder "<name>_<process id>" under the temporary folder, removed at the process's end.
// The caller makes it.
inline std::filesystem::path ScratchPath(const std::string& name) {
  static std::mutex guard;
  const std::lock_guard<std::mutex> lock(guard);
  // The list is made before the exit handler is registered, so the handler runs while the
  // list still exists.
  std::vector<std::filesystem::path>& folders = ScratchFolders();
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RemoveScratchFolders); });
  folders.push_back(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())));
  return folders.back();
}

}  // namespace testsupport
