// Stand-ins for services of areas that have not landed yet (see Pending.h).
#include "shell/Pending.h"

#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

char ProjectName[ProjectNameSize];
char ProjectDialogFolder[260];

int AskSaveOnExit() {
  CancelFlag = 0;
  if (KeyPointCount == 0) {
    ExitWithoutSave();
    return 1;
  }
  char caption[300];
  std::snprintf(caption, sizeof caption, "Close Current Project: %s", ProjectName);
  int a = ui::ShowMessageBox(MainWindow, caption, "Do you want to save the changes?",
                             ui::BoxYesNoCancel, ui::IconQuestion);
  if (a == ui::AnswerNo) {
    ExitFlag = 100;
    ExitWithoutSave();
    return 1;
  }
  if (a == ui::AnswerCancel) {
    if (ExitFlag == -1) CancelFlag = 1;
    return 0;
  }
  SaveProject();
  return 1;
}

int StartupProject() {
  FILE* f = std::fopen(os::JoinPath(os::CurrentFolder(), "cmdlineFile").c_str(), "r");
  if (!f) return 0;
  char line[200] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  os::RemoveFile(os::JoinPath(os::CurrentFolder(), "cmdlineFile"));
  std::size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
  std::snprintf(ProjectName, sizeof ProjectName, "%s", line);
  return 1;
}

int WelcomeDialog() {
  ui::RecordNote("welcome dialog");
  return 1;
}

int ReadRecentLists() { return 1; }
int AddToProjectList() { return 1; }
int SaveProject() { return 1; }

int SessionFileDialog(char* out, int size) {
  ui::FileDialogSpec spec;
  spec.title = "Open A Session File";
  spec.filter = "Session Files (*.SES)|*.ses;*.SES|All Files (*.*)|*.*";
  spec.defaultExtension = "txt";
  spec.initialPath = ProjectDialogFolder;
  spec.mustExist = 0;
  std::string path;
  if (!ui::AskOpenFile(MainWindow, spec, &path)) return 0;
  std::snprintf(out, static_cast<std::size_t>(size), "%s", path.c_str());
  std::snprintf(DialogFieldTable[2].ResultText, DialogTextSize, "%s", path.c_str());
  return 1;
}

int ShadingScheme = 214;
int CreateBackBuffer() { return 1; }
int DeleteBackBuffer() { return 1; }
int PaintFromBackBuffer() { return 1; }
int CreateLogicalPalette() { return 1; }
int LoadPaletteFile() { return 0; }
int UseScreenDevice() { return 1; }
int DrawBackground() { return 1; }
int ApplyColourScheme() { return 1; }
int RedrawView() { return 1; }
int SelectGraphicsWindow(int index) {
  if (index >= 0 && index < WindowTableSize) CurrentWindowIndex = index;
  return 1;
}
int CloseTraceFiles() { return CloseLogFiles(); }
int ExecClear() { return 1; }
int DeletePenTable() { return 1; }

int InitMenuChecks() { return 1; }
int EditMenu(int) { return 1; }
int UnitSystemMenu(int) { return 1; }
int ShowUnitSystem() { return 1; }
int ShowUnitSystemName() { return 1; }
int WriteUnitSystemLine() { return 1; }

int DefineMainMenus() {
  if (ui::FindMenu("MAIN") && ui::FindMenu("MAIN2")) return 1;
  static const ui::MenuItemSpec items[] = {
      {0, 0, "&File", 0},           {1, 100, "Open &New Project", 0},
      {1, 101, "&Open Project", 0}, {1, 102, "Open &Metafile", 0},
      {1, 105, "&Save Project", 0}, {1, 109, "E&xit", 0},
      {0, 0, "&Edit", 0},           {1, 218, "Command Mode", 0},
      {0, 0, "&View", 0},           {1, 705, "&Set screen", 0},
      {1, 726, "&White", 0},        {1, 727, "&Black", 0},
      {1, 728, "&Gray", 0},         {1, 4004, "&Language", 0},
  };
  const int n = static_cast<int>(sizeof items / sizeof items[0]);
  if (!ui::FindMenu("MAIN")) ui::DefineMenu("MAIN", items, n);
  if (!ui::FindMenu("MAIN2")) ui::DefineMenu("MAIN2", items, n);
  return 1;
}


int SketchMode = 0;
int PickState = 0;
int SketchCommandFilter(int) { return 1; }

int AutoMeshMode = 0;
int UserViewFlag = 0;
int FreeQelLoadTable() { return 1; }
int ResetAutoModelling() {
  AutoMeshMode = 0;
  return 1;
}
int Pause(int milliseconds) {
  os::SleepMillis(milliseconds);
  return 1;
}

int MenuSelectHelp(int) { return 1; }
int ExitProcessHelpNotice() {
  EndProcess(0);
  return 1;
}

int ResetGeometryCounts() {
  KeyPointCount = 0;
  CurveCount = 0;
  LoopCount = 0;
  SurfaceCount = 0;
  SolidCount = 0;
  FeatureCount = 0;
  VolumeCount = 0;
  return 1;
}
