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

// The geometry commands' services that the shell and the graphics already provide, and the
// PROCESS panel items of the geometry.
#include "geometry/Features.h"
#include "geometry/GeometryCommands.h"
#include "geometry/Profile.h"
#include "graphics/ViewMatrix.h"
#include "shell/MenuActions.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/UnitSystems.h"

namespace {

// The sketch grid step of the project (1 when none was set).
float ProjectGridUnits() { return ProjectState.GridUnits > 0.0f ? ProjectState.GridUnits : 1.0f; }
const char* LengthUnitWord() { return UnitSlotWord(UnitSlotLength); }

int MergeKeyPointsAction(const char*) { return MergeKeyPointsMenu(); }
int ModifyAction(const char*) { return ModifyMenu(); }
int ExtrudeAction(const char*) { return ExtrudeProfile(); }
int RotateAction(const char*) { return RotateProfile(); }
int BlendAction(const char*) { return ExecBlend(); }
int ExchangeYzAction(const char*) { return ExchangeYzAxis(); }
int UndoFeatureAction(const char*) { return UndoFeatureMenu(); }
int RedoFeatureAction(const char*) { return RedoFeatureMenu(); }
int ShiftKeyPointsAction(const char*) { return ShiftKeyPoints(); }

}  // namespace

int ConnectGeometryCommandServices() {
  GeometryCommandServices.ChooseInMenu = ChooseInMenu;
  GeometryCommandServices.IsMenuItemPicked = IsMenuItemPicked;
  GeometryCommandServices.PushViewMatrix = PushViewMatrix;
  GeometryCommandServices.PopViewMatrix = PopViewMatrix;
  GeometryCommandServices.GridUnits = ProjectGridUnits;
  GeometryCommandServices.LengthUnitName = LengthUnitWord;
  BindMenuAction("MergeKeyPoints", MergeKeyPointsAction);
  BindMenuAction("GeometryModifyMenu", ModifyAction);
  BindMenuAction("ExtrudeProfile", ExtrudeAction);
  BindMenuAction("RotateProfile", RotateAction);
  BindMenuAction("BlendProfile", BlendAction);
  BindMenuAction("ExchangeYZAxis", ExchangeYzAction);
  BindMenuAction("UndoFeature", UndoFeatureAction);
  BindMenuAction("RedoFeature", RedoFeatureAction);
  BindMenuAction("ShiftKeypoint", ShiftKeyPointsAction);
  RegisterFeatureActions();
  return 1;
}
