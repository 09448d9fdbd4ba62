// The program started headless in a fresh program folder, as the benchmarks that draw or import
// need it: the folder with the settings and palettes of the build, the tables of a given
// capacity, and a window of a given client size.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace benchprogram {

inline void IgnoreEnd(int) {}

// The build's program folder (settings and palettes): QEL_PROGRAM_DIR, else bin/ beside the
// folder of this program.
inline std::string ProgramData() {
  if (const char* d = std::getenv("QEL_PROGRAM_DIR")) return d;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin").string();
}

// Makes /tmp/qel_bench_<name>_XXXXXX, starts the program there and allocates the node and
// element tables. 1 done; *folder is set either way.
inline int StartHeadless(const char* name, int maxNodes, int maxElements, std::string* folder) {
  std::string pattern = std::string("/tmp/qel_bench_") + name + "_XXXXXX";
  *folder = mkdtemp(pattern.data());
  for (const char* f : {"DEVICE", "PALETTE", "blue.plt", "green.plt", "red.plt", "gray.plt"}) {
    std::error_code ec;
    std::filesystem::copy_file(ProgramData() + "/" + f, *folder + "/" + f, ec);
  }
  setenv("QEL_PROGRAM_FOLDER", folder->c_str(), 1);
  setenv("QEL_DATA_FOLDER", (*folder + "/data").c_str(), 1);
  os::SetCurrentFolder(*folder);
  ui::StartOptions o;
  o.headless = 1;
  if (!ui::StartUi(o)) return 0;
  ProcessEndHook = IgnoreEnd;
  if (StartProgram("") != 1 || !MainWindow) return 0;
  MaxNodes = maxNodes;
  MaxElements = maxElements;
  return AllocNodeElementTables() ? 1 : 0;
}

inline void StopHeadless(const std::string& folder) {
  CloseSessionJournal();
  CloseLogFiles();
  ui::StopUi();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// The main window sized so that its client area is w x h, the back buffer fitted to it.
inline void ClientTo(int w, int h) {
  int cw = 0, ch = 0;
  ui::ClientSize(MainWindow, &cw, &ch);
  const ui::Rect r = ui::WindowPlace(MainWindow);
  ui::PlaceWindow(MainWindow, r.x, r.y, r.width + (w - cw), r.height + (h - ch));
  ui::PumpEvents(ui::PumpNoWait);
  FitBackBufferToWindow();
}

}  // namespace benchprogram
