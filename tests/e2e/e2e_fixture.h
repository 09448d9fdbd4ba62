// Whole-program runs of the examples: a fresh program folder in a temporary directory (the two
// programs and the data files copied from the build's program folder), an example's session
// journal and script copied into it, Qel started there as a user starts it, and the project
// it saved loaded back into this process for checks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/History.h"
#include "tests/support/program_folder.h"
#include "tests/support/shell_reset.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace e2e {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The example names, in the order the README lists them.
inline const char* const ExampleNames[] = {"cantilever", "truss", "plate"};

class ExampleRun : public ::testing::Test {
 protected:
  std::string folder;   // the fresh program folder
  std::string oldCwd;
  std::string record;   // what Qel showed (the record file)
  int started = 0;      // 1 while this process runs the program in-process

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    // The installed program folder: both programs and every data file, nothing of the tests.
    ASSERT_EQ(testsupport::LayOutProgramFolder(folder, testsupport::ProgramFiles::Copied), 1);
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    unsetenv("ANALYZER");
  }

  void TearDown() override {
    if (started) StopInProcess();
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }
  // The project base of an example inside the program folder.
  std::string Base(const std::string& example) const {
    return Path("examples/" + example + "/" + example);
  }

  // Lays an example out as the README's run command does: its journal under examples/<name>/
  // and its script in examples/.
  void CopyExample(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QEL_SOURCE_DIR) / "examples";
    fs::create_directories(fs::path(folder) / "examples" / name);
    fs::copy_file(source / name / (name + ".SES"), Base(name) + ".SES");
    fs::copy_file(source / (name + ".script"), Path("examples/" + name + ".script"));
  }

  // The part of an example's script that rebuilds and saves the model: its lines up to File >
  // Save, then quit; written beside the script. Returns the new script's path in the folder.
  std::string ModelPartOfScript(const std::string& name) {
    const std::string script = "examples/" + name + ".script";
    std::string text;
    for (const std::string& line : Lines(ReadFile(Path(script)))) {
      text += line + "\n";
      if (line == "menu 105") break;
    }
    text += "quit\n";
    const std::string part = "examples/" + name + "-model.script";
    std::ofstream(Path(part)) << text;
    return part;
  }

  // Starts the copied Qel headless on a script and waits for it; its exit status. The record
  // file is read into `record`.
  int RunQel(const std::string& script) {
    const std::string rec = Path("record.txt");
    std::remove(rec.c_str());
    const long pid = os::StartProgram(
        {Path("Qel"), "--headless", "--script", Path(script), "--record", rec}, folder);
    if (pid < 0) return -1;
    const int status = os::WaitProgram(pid);
    record = ReadFile(rec);
    return status;
  }

  // 1 when a record line begins with `prefix` and holds `text`.
  int Recorded(const std::string& prefix, const std::string& text) const {
    for (const std::string& line : Lines(record))
      if (line.rfind(prefix, 0) == 0 && line.find(text) != std::string::npos) return 1;
    return 0;
  }

  // Starts the program in this process on the headless backend, in the program folder, as the
  // shell tests do, so that its tables can be read; `commandLine` is the project named on the
  // program's command line.
  // A size x size square typed as key points and segments and recorded as the base sketch
  // (the program started in this process).
  static void TypeSquareSketch(float size) {
    const float xs[4] = {0, size, size, 0}, ys[4] = {0, 0, size, size};
    char line[80];
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "PT,%d,%g,%g,0", i, xs[i], ys[i]);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, (i + 1) % 4);
      ASSERT_EQ(RunCommand(line), 1) << line;
    }
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(RegenerateGeometry(), 1);
  }

  void StartInProcess(const char* commandLine = "") {
    os::SetCurrentFolder(folder);
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    testsupport::ResetShellServices();
    ResetMouseInput();
    ResetProjectCommands();
    ResetProjectFileSet();
    ResetProjectFileState();
    ProjectName[0] = '\0';
    MainWindow = 0;
    ExitFlag = 0;
    InputFileMode = 0;
    ProcessEndHook = [](int) {};
    started = 1;
    ASSERT_EQ(StartProgram(commandLine), 1);
  }

  void StopInProcess() {
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
    started = 0;
  }

  // Opens a saved project in the in-process program (the project commands' own retrieval).
  int OpenSavedProject(const std::string& base) {
    ProjectName[0] = '\0';
    return RetrieveProject(base.c_str()) >= 0;
  }
};

}  // namespace e2e
