// A fresh program folder in a temporary directory, the headless layer, the shell's command
// state and the analysis set-up reset, with the analysis commands bound and a session journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/analysis.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"
#include "shell/MenuActions.h"
#include "shell/shell.h"

namespace analysistest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AnalysisTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string oldCwd;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_analysis_XXXXXX";
    folder = mkdtemp(tmpl);
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/DEVICE", folder + "/DEVICE");
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    os::SetCurrentFolder(folder);
    std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    ResetCommandLine();
    ResetDialogFields();
    ResetMessageList();
    ResetSettings();
    ResetMessageTables();
    ResetKeywordExecutors();
    ResetMenuHandlers();
    ResetControlRecord();
    ResetMenuActions();
    // No model, as in a process of its own: a test that ran the program before may have left
    // its model in the tables.
    FreeModelTables();
    FreeNodeElementTables();
    InputFileMode = 0;
    ProjectState.VfdResultFlag = 0;
    ProjectState.VfsResultFlag = 0;
    MainWindow = 0;
    CancelFlag = 0;
    ASSERT_EQ(RegisterAnalysisCommands(), 1);
    ASSERT_EQ(OpenSessionJournal(), 1);
    journalStart = JournalText().size();
  }

  void TearDown() override {
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    ResetKeywordExecutors();
    ResetMenuHandlers();
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string JournalText() {
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(folder + "/SYS0001.SAS");
  }
  // The journal's lines written since the test began (the header left out).
  std::string Journal() { return JournalText().substr(journalStart); }

  static std::string Newest() {
    return MessageListCount() > 0 ? MessageListLine(0) : std::string();
  }

  // The "*TITLE" block as WriteTitleSection writes it.
  std::string TitleBlock() {
    std::string path = folder + "/qz_ana_z.QEL";
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    EXPECT_EQ(WriteTitleSection(f), 1);
    std::fclose(f);
    return ReadFile(path);
  }

  std::size_t journalStart = 0;
};

}  // namespace analysistest
