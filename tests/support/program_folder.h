// A program folder of a test's own: the files the build lays out in its program folder
// (QEL_PROGRAM_DIR), without the test and benchmark programs. A program started there writes
// its start-up and log files there, not into the build's folder, which other tests copy.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

enum class ProgramFiles {
  Copied,   // Qel and qzana copied with the data files
  Linked,   // Qel and qzana as symbolic links to the build's
  Left,     // the data files only
};

// Fills `folder` (made already); 1 when every file is there.
inline int LayOutProgramFolder(const std::filesystem::path& folder, ProgramFiles programs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int ok = 1;
  for (const auto& entry : fs::directory_iterator(QEL_PROGRAM_DIR, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.rfind("test_", 0) == 0 || name.rfind("bench_", 0) == 0) continue;
    const bool program = name == "Qel" || name == "qzana";
    if (program && programs == ProgramFiles::Left) continue;
    if (program && programs == ProgramFiles::Linked)
      fs::create_symlink(entry.path(), folder / name, ec);
    else
      fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing, ec);
    if (ec) ok = 0;
  }
  return ec ? 0 : ok;
}

}  // namespace testsupport
