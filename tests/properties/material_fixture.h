// A fresh program folder with the shipped menus and material libraries, the headless layer, the
// model and mesh tables emptied, and the property keywords bound, for the material and
// geometric property tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/shell.h"
#include "tests/support/meshed_square.h"

namespace materialtest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class MaterialTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string oldCwd;
  std::size_t journalStart = 0;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_material_XXXXXX";
    folder = mkdtemp(tmpl);
    for (const char* f : {"DEVICE", "MENU.TXT", "MATERIAL.LIB", "MATER2.LIB", "material.org"})
      std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/" + f, folder + "/" + f);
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
    InitMessageTable();
    ResetKeywordExecutors();
    ResetProcessPanels();
    ResetMenuActions();
    ResetMaterialServices();
    ResetMaterialStandins();
    ResetMaterialState();
    ResetGeomPropState();
    MainWindow = 0;
    CancelFlag = 0;
    LanguageVariant = 0;
    UnitSystem = 2;
    AutoMeshMode = 0;
    MaterialLibraryPath[0] = '\0';
    ASSERT_EQ(AllocModelTables(), 1);
    MaxNodes = 1000;
    MaxElements = 1000;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ASSERT_EQ(ReadMenuFile(), 1);
    ASSERT_EQ(RegisterMaterialActions(), 1);
    ASSERT_EQ(OpenSessionJournal(), 1);
    journalStart = JournalText().size();
  }

  void TearDown() override {
    ReleaseMaterialLibrary();
    CloseSessionJournal();
    CloseLogFiles();
    FreeNodeElementTables();
    FreeModelTables();
    ui::StopUi();
    ui::ResetUi();
    ResetKeywordExecutors();
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The main window and the PROCESS panels, for the flows that choose in a menu.
  void StartPanels() {
    ASSERT_EQ(StartProgram(""), 1);
    ASSERT_EQ(MenusLoaded, 1);
    ResetMessageList();
    ui::ClearRecord();
    UnitSystem = 2;
    CancelFlag = 0;
  }

  std::string Path(const char* name) const { return folder + "/" + name; }

  std::string JournalText() {
    if (SessionJournal) std::fflush(SessionJournal);
    return ReadFile(folder + "/SYS0001.SAS");
  }
  // The journal lines written since the test began.
  std::string Journal() { return JournalText().substr(journalStart); }
  static std::string Newest() { return MessageListCount() > 0 ? MessageListLine(0) : ""; }
  static int Printed(const char* text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::strcmp(MessageListLine(i), text) == 0) return 1;
    return 0;
  }

  // A small model: `curves` lines, `surfaces` surfaces, `volumes` volumes (volume v holds
  // surfaces 2v and 2v+1 when they exist).
  static void Model(int curves, int surfaces, int volumes = 0) {
    CurveCount = static_cast<int16_t>(curves);
    for (int i = 0; i < curves; ++i) CurveTable[i].Type = CurveTypeLine;
    SurfaceCount = static_cast<int16_t>(surfaces);
    VolumeCount = static_cast<int16_t>(volumes);
    for (int v = 0; v < volumes; ++v) {
      VolumeTable[v].SurfaceCount = 0;
      for (int s = 2 * v; s < 2 * v + 2 && s < surfaces; ++s)
        VolumeTable[v].Surfaces[VolumeTable[v].SurfaceCount++] = s;
    }
  }
  // A 10 x 10 square in the top view: four key points, four lines, surface 1 bounded by
  // curves 1 and 4, surface 2 by curves 2 and 3 (so two clicks pick one surface).
  static void SquareModel() { testsupport::SquareGeometry(); }
  // A scripted click on the middle of line `c` of the current view.
  static void ClickCurve(int c) {
    const KeyPointRecord& a = KeyPointTable[CurveTable[c].FirstKeyPoint];
    const KeyPointRecord& b = KeyPointTable[CurveTable[c].SecondKeyPoint];
    const float m[3] = {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
    int px[2];
    ViewToPixel(px, m);
    const std::string line = "click " + std::to_string(px[0]) + " " + std::to_string(px[1]);
    ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1);
  }
};

}  // namespace materialtest
