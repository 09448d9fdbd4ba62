// The program started once per fuzzing process, headless, in a fresh temporary program folder,
// so a harness can hand its bytes straight to a reader of Qel.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace fuzzsupport {

// The folder of this process's files; the program is started there on the first call.
inline const std::string& ProgramFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qel_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    const std::string f = made;
    static std::string removeAtExit = f;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    std::error_code ec;
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/DEVICE", f + "/DEVICE", ec);
    setenv("QEL_PROGRAM_FOLDER", f.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (f + "/data").c_str(), 1);
    unsetenv("ANALYZER");
    os::SetCurrentFolder(f);
    ui::StartOptions o;
    o.headless = 1;
    if (!ui::StartUi(o) || !StartProgram("")) std::abort();
    // A small window: the readers that draw what they read clear and draw it on every input.
    ui::PlaceWindow(MainWindow, 0, 0, 400, 300);
    while (ui::PumpEvents(ui::PumpNoWait) == ui::PumpDispatched) {
    }
    return f;
  }();
  return folder;
}

// The mesh and the property counts emptied between inputs without a whole close of the project
// (which clears and redraws the window, the most of a run's time).
inline void EmptyMesh() {
  NodeCount = ElementCount = ElementGroupCount = MeshStepCount = 0;
  MaterialCount = GeomPropCount = 0;
  ListPool.Used = 0;
  MeshErrorCode = 0;
}

// After each input: the record of what was shown and the message list are emptied, so a long
// run does not grow.
inline void AfterInput() {
  ui::ClearRecord();
  ResetMessageList();
}

inline bool WriteBytes(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzzsupport
