// Connects the operator history to the program: its keywords and the services it uses of the
// shell. Services of areas that are not part of the program yet keep their stand-ins.
#include "geometry/History.h"
#include "platform/ui/ui.h"
#include "shell/Dispatcher.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "graphics/Topology.h"

namespace {

int InformationBox(const char* caption, const char* text) {
  ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
  return 1;
}

int ReadAutoMeshMode() { return AutoMeshMode; }

}  // namespace

int RegisterHistoryActions() {
  HistoryServices.ShowMessage = ShowMessage;
  HistoryServices.PrintMessage = PrintMessage;
  HistoryServices.MessageBox = InformationBox;
  HistoryServices.WriteJournalText = WriteJournalText;
  HistoryServices.RunCommand = RunCommand;
  HistoryServices.AutoMeshMode = ReadAutoMeshMode;
  HistoryServices.PlaneSurfaceNormal = PlaneSurfaceNormal;
  BindKeywordExecutor("UNDOFEAT", UndoFeature);
  BindKeywordExecutor("REDOFEAT", RedoFeature);
  return 1;
}

// The geometry commands' services that the shell and the graphics already provide.
#include "geometry/GeometryCommands.h"
#include "graphics/ViewMatrix.h"
#include "shell/ProcessPanels.h"

int ConnectGeometryCommandServices() {
  GeometryCommandServices.ChooseInMenu = ChooseInMenu;
  GeometryCommandServices.IsMenuItemPicked = IsMenuItemPicked;
  GeometryCommandServices.PushViewMatrix = PushViewMatrix;
  GeometryCommandServices.PopViewMatrix = PopViewMatrix;
  return 1;
}
