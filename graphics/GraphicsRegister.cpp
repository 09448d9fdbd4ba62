// Connects the drawing and viewing code to the program: its keywords, the View menu ids, the
// panel handlers and the history's drawing services.
#include "geometry/History.h"
#include "graphics/BcSymbols.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "shell/ProjectFiles.h"
#include "graphics/GraphicsServices.h"
#include "graphics/ScreenImage.h"
#include "graphics/ViewControl.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/ProcessPanels.h"

// Hands the shell and the history function pointers that they later call back: project state
// hooks, keyword executors, menu handlers, panel actions and drawing services.
// RegisterGraphicsActions does all the binding. The small adapters in front of it exist because
// panel handlers receive a label while the view routines take no argument. ViewCommandMenu turns a
// menu id into one view call and keeps the signed rotation step in RotationStepCount between
// calls.
int RotationStepCount = 1;

namespace {

// The history passes only the isometric choice, so the window is read when the call comes: the fit
// goes to the window current then, not to the one current at registration.
int HistoryFitStandardView(int isometric) { return FitStandardView(CurrentWindowIndex, isometric); }

int TopViewAction(const char*) { return ViewTop(); }
int FrontViewAction(const char*) { return ViewFront(); }
int SideViewAction(const char*) { return ViewSide(); }
int IsometricViewAction(const char*) { return ViewIsometric(); }
int ViewPointAction(const char*) { return SetViewPoint(); }
int ZoomInAction(const char*) { return ViewZoomBox(); }
int ZoomOutAction(const char*) { return ViewReduce(); }
int RestoreViewAction(const char*) { return RestoreSavedView(); }
int DynamicViewAction(const char*) { return DynamicViewing(); }
int ClearAction(const char*) { return ExecClear(); }
int ShiftUpAction(const char*) { return ViewShiftUp(); }
int ShiftDownAction(const char*) { return ViewShiftDown(); }
int ShiftLeftAction(const char*) { return ViewShiftLeft(); }
int ShiftRightAction(const char*) { return ViewShiftRight(); }
int SaveViewAction(const char*) { return SaveView(); }
int GeoPlotAction(const char*) { return GeoPlotMenu(); }
int ColourSettingsAction(const char*) { return ColourSettingMenu(); }

}  // namespace

// The text of a row is the key handed to BindMenuAction. ColourSettingsAction has no row here; it
// is bound by a call of its own.
const GraphicsMenuAction GraphicsMenuActions[] = {
    {"TopView", TopViewAction},          {"FrontView", FrontViewAction},
    {"SideView", SideViewAction},        {"IsometricView", IsometricViewAction},
    {"ViewPoint", ViewPointAction},      {"ZoomIn", ZoomInAction},
    {"ZoomOut", ZoomOutAction},          {"RestoreView", RestoreViewAction},
    {"DynamicView", DynamicViewAction},  {"ExecClear", ClearAction},
    {"ShiftViewUp", ShiftUpAction},      {"ShiftViewDown", ShiftDownAction},
    {"ShiftViewLeft", ShiftLeftAction},  {"ShiftViewRight", ShiftRightAction},
    {"SaveView", SaveViewAction},        {"GeoPlotMenu", GeoPlotAction},
};
// Taken from the table itself, so a row added above is bound by the registration loop without
// another edit.
const int GraphicsMenuActionCount =
    static_cast<int>(sizeof GraphicsMenuActions / sizeof GraphicsMenuActions[0]);

int ViewCommandMenu(int id) {
  // Done before the id is looked at, so an id that ends in the default branch also moves the mode
  // from 0 to 1.
  if (ViewContentMode == 0) ViewContentMode = 1;
  switch (id) {
    case 713: return SetViewPoint();
    case 714: return ViewIsometric();
    case 715: return ViewTop();
    case 716: return ViewFront();
    case 717: return ViewSide();
    case 718: return ViewRotateSteps(RotationStepCount);
    case 719: return ViewRotateSteps(2 * RotationStepCount);
    case 720: return ViewRotateSteps(3 * RotationStepCount);
    // With a count of 1, ids 718 to 720 turn by 1, 2 and 3 steps; after this they turn by -1, -2
    // and -3, until a second 721 restores the sign.
    case 721: RotationStepCount = -RotationStepCount; return 1;
    case 722: return ViewShiftUp();
    case 723: return ViewShiftDown();
    case 724: return ViewShiftLeft();
    case 725: return ViewShiftRight();
    case 729: return ViewEnlarge();
    case 730: return ViewReduce();
    default: return 0;
  }
}

namespace {

// The geometry layers shown travel in the state file: a project reopens with them.
void SaveGeometryDisplay(ProjectStateRecord* state) { state->GeometryDisplay = GeometryDisplayMask; }
// Sets the mask alone and starts no redraw.
void LoadGeometryDisplay(ProjectStateRecord* state) { GeometryDisplayMask = state->GeometryDisplay; }

}  // namespace

int RegisterGraphicsActions() {
  RegisterProjectStateHooks(SaveGeometryDisplay, LoadGeometryDisplay);
  BindKeywordExecutor("CLEAR", ExecClear);
  BindKeywordExecutor("VIEWMAT", ExecViewmat);
  BindMenuHandler("ViewMenu", ViewCommandMenu);
  BindMenuHandler("LargerBcSymbols", LargerBcSymbolsMenu);
  HistoryServices.FitStandardView = HistoryFitStandardView;
  HistoryServices.DrawModelLine = DrawModelLine;
  // The panels' choice lists and the registry are the shell's; the GEOMETRY "Plot" and "View"
  // items join the registry when it is filled (the first opening of the PROCESS panel).
  GraphicsServices.ChooseInMenu = ChooseInMenu;
  // ResetGraphicsServices puts the default back in this slot and its neighbours, but leaves the
  // keyword and menu bindings and HistoryServices as they are.
  GraphicsServices.IsMenuItemPicked = IsMenuItemPicked;
  GraphicsServices.RegisterMenuAction = RegisterMenuAction;
  BindMenuRegistrar("RegisterGeometryViewActions", RegisterGeometryViewActions);
  for (int i = 0; i < GraphicsMenuActionCount; ++i)
    BindMenuAction(GraphicsMenuActions[i].HandlerName, GraphicsMenuActions[i].Handler);
  BindMenuAction("ColourSettings", ColourSettingsAction);
  RegisterScreenImageActions();
  return 1;
}
