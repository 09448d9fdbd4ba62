// A fresh program folder in a temporary directory, the headless layer and the shell's tables
// reset, for every test of the shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/shell_reset.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace shelltest {

// Declared inline so that all test files including this header share one variable. The value -1
// means that no end was requested.
inline int EndedCode = -1;
inline int EndCount = 0;
// Installed as ProcessEndHook, it notes the exit code instead of ending the process, so a test can
// go on and check what an exit did.
inline void RecordEnd(int code) {
  EndedCode = code;
  ++EndCount;
}

// A file that cannot be opened gives an empty string, the same as an empty file; tests that need
// the difference ask os::FileExists.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier contents. The stream is closed on return, so the program can read the file at
// once.
inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class ShellTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string dataFolder;
  std::string oldCwd;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    // mkdtemp writes the final name into its argument, which must therefore be a writable array
    // ending in XXXXXX.
    char tmpl[] = "/tmp/qel_shell_XXXXXX";
    folder = mkdtemp(tmpl);
    dataFolder = folder + "/data";
    // Start-up reads "DEVICE" from the program folder, so the copy has to be there before any test
    // starts the program.
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/DEVICE", folder + "/DEVICE");
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", dataFolder.c_str(), 1);
    unsetenv("ANALYZER");
    os::SetCurrentFolder(folder);
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());

    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    // Comes after the screen has started and last of all, so each test begins from cleared shell
    // variables.
    ResetShell();
  }

  // The journal and the logs are closed before their folder is deleted, and the process leaves
  // that folder first. With the error code, remove_all reports a failure without throwing.
  void TearDown() override {
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Separate from SetUp and static because a restart inside a test needs the same reset while
  // keeping the folder.
  static void ResetShell() {
    testsupport::ResetShellServices();
    ResetMouseInput();
    ProjectName[0] = '\0';
    MainWindow = 0;
    ExitFlag = 0;
    HintsOff = 0;
    LanguageVariant = 0;
    KeyPointCount = 0;
    CurveCount = 0;
    InputFileMode = 0;
    FixedDataFolder[0] = '\0';
    DataFolder[0] = '\0';
    EndedCode = -1;
    EndCount = 0;
    // Set after the services are reset, so that the hook is in place whatever that reset does to
    // it.
    ProcessEndHook = RecordEnd;
  }

  std::string Path(const char* name) const { return folder + "/" + name; }
};

}  // namespace shelltest
