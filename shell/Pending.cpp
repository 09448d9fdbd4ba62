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
