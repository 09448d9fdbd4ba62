#include "shell/Registration.h"

#include "platform/ui/ui.h"

#include "analysis/analysis.h"
#include "exchange/Exchange.h"
#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "geometry/Sketch.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "listings/Listings.h"
#include "mesh/MeshServices.h"
#include "mesh/mesh.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "properties/Curves.h"
#include "properties/LoadCases.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "properties/properties.h"
#include "results/Animation.h"
#include "results/PlotPipeline.h"
#include "results/Presentation.h"
#include "shell/Dialogs.h"
#include "shell/HelpPrograms.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/UnitSystems.h"

namespace {

// The view kept in the project's state file: the matrix and the viewing direction.
int ProjectViewMatrix(float matrix[16], float direction[3]) {
  GetViewMatrix(matrix);
  return GetViewDirection(direction);
}
int RestoreProjectViewMatrix(const float matrix[16], const float direction[3]) {
  SetViewMatrix(matrix);
  return SetViewDirectionVector(direction);
}
int ClearCurrentGraphicsWindow() { return ClearGraphicsWindow(CurrentWindowIndex); }

int DrawCurrentCurves() { return DrawCurves(CurrentWindowIndex); }
int SelectCurrentDrawingWindow() { return SelectGraphicsWindow(CurrentWindowIndex); }
int FemapWord() { return ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode() : 0; }
int RedrawCurrentSurfaces() { return DrawSurfaces(CurrentWindowIndex); }
int RedrawPoint3DKeyPoints() { return DrawType21KeyPoints(CurrentWindowIndex); }
double MeshLengthOfLastMesh() { return LastMeshLength; }
int SetMeshProgressCode(int code) {
  MeshProgressCode = code;
  return 1;
}
int DispatchPaintMessage() {
  ui::PumpPaint();
  return 1;
}

// The display reset clears the state file's display selections and the geometry display mask;
// the mask is also copied into word 1 of the plot selection words.
int ResetDisplayWords() {
  GeometryDisplayMask = 0;
  return ResetDisplayState();
}
int CopyMaskToPlotSelection(int mask) {
  if (PlotSelectionRecord) PlotSelectionRecord->Words[1] = static_cast<uint32_t>(mask);
  return 1;
}

// Services one area gives another, where both are in the program: pointed at the real
// routines once every area has registered.
int ConnectAreaServices() {
  ProjectServices.GetViewMatrix = ProjectViewMatrix;
  ProjectServices.SetViewMatrix = RestoreProjectViewMatrix;
  ProjectServices.ClearGraphicsWindow = ClearCurrentGraphicsWindow;
  ProjectServices.RedrawMenuPanel = RedrawMenuPanel;
  GraphicsServices.ResetDisplayState = ResetDisplayWords;
  GraphicsServices.CopyMaskToPlotState = CopyMaskToPlotSelection;

  // ClearScreen blanks the message area and keeps its lines for the next repaint.
  GraphicsServices.ClearScreen = ClearScreen;
  BcServices.ClearScreen = ClearScreen;
  MaterialServices.ClearScreen = ClearScreen;
  BcServices.SetMeshProgressCode = SetMeshProgressCode;
  BcServices.DispatchPaintMessage = DispatchPaintMessage;
  DialogServices.SpectrumCurveIds = SpectrumCurveIds;
  DialogServices.TimeCurveIds = TimeCurveIds;
  DialogServices.TemperatureCurveGroups = TemperatureCurveGroups;
  MenuBarServices.RunPresentation = RunPresentation;
  MenuBarServices.ShowPropertyHints = ShowPropertyHints;

  MenuBarServices.DrawRotatingAxes = DrawRotatingAxes;
  MenuBarServices.MaterialGroupPlot = MaterialGroupPlot;
  MenuBarServices.ShowOneMaterialGroup = ShowOneMaterialGroup;

  HistoryServices.FemapLinkMode = FemapWord;
  HistoryServices.FemapModeNotice = FemapModeNotice;
  BcServices.FemapLinkMode = FemapWord;
  GeometryCommandServices.ClearWindow = ClearCurrentGraphicsWindow;
  GeometryCommandServices.RedrawSurfaces = RedrawCurrentSurfaces;
  GeometryCommandServices.RedrawPoint3DKeyPoints = RedrawPoint3DKeyPoints;
  DialogServices.LastMeshLength = MeshLengthOfLastMesh;

  MaterialServices.FemapLinkMode = FemapWord;
  MaterialServices.FemapModeNotice = FemapModeNotice;
  MaterialServices.ModelDimension = CurrentModelDimension;
  MaterialServices.DrawCurves = DrawCurrentCurves;
  MaterialServices.CaptureToBackBuffer = CaptureToBackBuffer;
  MaterialServices.SelectDrawingWindow = SelectCurrentDrawingWindow;
  MaterialServices.GeoPlotMenu = GeoPlotMenu;
  MaterialServices.KeepView = SaveView;
  return 1;
}

}  // namespace

int ResetAreaServices() {
  ResetGraphicsServices();
  ResetMeshServices();
  ResetProjectFileSet();   // the project's file set, its header and state hooks, ProjectServices
  ResetHistoryServices();
  ResetGeometryCommandServices();
  ResetPlotPipeline();
  ResetAnimation();
  ResetBcServices();
  ResetMaterialServices();
  ResetMenuBarServices();
  DialogServices = DialogServiceTable{};
  return 1;
}

int RegisterProgramActions() {
  // From the defaults each time: a slot that passes on to the routine registered before it
  // (the PICK loops) would otherwise be handed itself at a second start in one process.
  ResetAreaServices();
  RegisterHistoryActions();
  RegisterGeometryCommandActions();
  ConnectGeometryCommandServices();
  RegisterProjectActions();
  RegisterAnalysisCommands();
  RegisterGraphicsActions();
  RegisterBcLoadActions();
  RegisterBcProjectFiles();
  RegisterCurveActions();
  RegisterMaterialActions();
  RegisterPickingActions();
  RegisterMeshCommands();
  RegisterAutoModelling();   // after the mesh commands: it takes over the history's mesh deletion
  RegisterPlotActions();
  RegisterUnitSystems();
  RegisterExchangeActions();
  RegisterMenuBarActions();   // after the graphics area: the View menu ids are taken over
  RegisterListingActions();
  RegisterHelpPrograms();   // after the menu bar: it takes the Edit services
  RegisterSketchActions();   // after the history and view areas: it takes over their grid slots
  ConnectAreaServices();
  return 1;
}
