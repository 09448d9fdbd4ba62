// The model-state rules of the PROCESS panels: each of eight menus greys, by name, the items
// the model cannot serve yet (nothing to extrude without curves, no loads without elements,
// no results of an analysis that was never set up). The panel enables every item first and
// then runs the menu's rules, at each opening and after each command item.
#include "analysis/ControlRecord.h"
#include "geometry/GeometryCommands.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

namespace {

template <int N>
void Grey(int menu, const char* const (&items)[N]) {
  for (const char* item : items) SetMenuItemState(menu, 0, item);
}

}  // namespace

int EnableGeometryMenu(int menu) {
  if (SolidCount > 0) Grey(menu, {"Sketch", "Extrude", "Rotate", "Blend"});
  if (CurveCount == 0)
    Grey(menu, {"Extrude", "Rotate", "Blend", "SetSurfaceOnBase", "3D Feature", "Modify", "Plot", "Clear",
                "Viewing", "Pick", "MergeKPTS", "SetReferenceSurface", "SetReferenceCurve", "Undo"});
  if (AutoMeshMode >= 1) Grey(menu, {"Modify"});
  return 1;
}

int EnableFeatureMenu(int menu) {
  if (SolidCount > 0) Grey(menu, {"Blend"});
  return 1;
}

int EnableBcLoadMenu(int menu) {
  if (ElementCount == 0)
    Grey(menu, {"Constraint", "Load", "Dynamic", "Thermal", "Electric", "Seepage", "MultiConstrain",
                "SetReferenceSurface", "SetReferenceCurve", "ReverseSurf", "AdvancedOpt", "DeleteAll", "Undo"});
  return 1;
}

int EnableInitialMenu(int menu) {
  if (ElementCount == 0)
    Grey(menu, {"Displacement", "Velocity", "Acceleration", "Temperature", "List", "Viewing", "Delete", "Plot",
                "Clear", "Undo"});
  return 1;
}

int EnableResultsMenu(int menu) {
  // A project opened from its analysis input file shows whatever results it has.
  if (InputFileMode == 2) return 1;
  const ControlRecordData& c = ControlRecord;
  if (ElementCount == 0) Grey(menu, {"SetReferenceSurface", "SetReferenceCurve"});
  if (ProjectState.VfdResultFlag != 1 && ProjectState.VfsResultFlag != 1 && c.StaticSetUp != 1 &&
      c.NonlinearSetUp != 1 && c.SpectrumSetUp != 1)
    Grey(menu, {"Displacement", "LC_Combine", "Stress"});
  if (c.FrequencySetUp != 1) Grey(menu, {"Frequency"});
  if (c.BucklingSetUp != 1) Grey(menu, {"Buckling"});
  if (c.DynamicSetUp != 1) Grey(menu, {"Dynamic"});
  if (c.DynaStressSetUp != 1) Grey(menu, {"DynaStress"});
  if (c.ThermalSetUp != 1) Grey(menu, {"Temperature"});
  if (c.ElectricSetUp != 1) Grey(menu, {"Electric"});
  if (c.SeepageSetUp != 1) Grey(menu, {"Seepage"});
  if (c.NonlinearSetUp != 1) Grey(menu, {"NonlinearDisp", "NonlinearStress"});
  if (CurveCount == 0) Grey(menu, {"Viewing"});
  return 1;
}

int EnablePropertyMenu(int menu) {
  if (CurveCount == 0) Grey(menu, {"Material Property", "Geometry Property"});
  return 1;
}

int EnableMeshMenu(int menu) {
  if (CurveCount == 0) Grey(menu, {"Generate"});
  if (AutoMeshMode < 1) Grey(menu, {"ReMesh"});
  if (NodeCount == 0)
    Grey(menu, {"Plot", "Pick", "Clear", "List", "Delete", "Modify Mesh", "Viewing", "DeleteGap", "DeleteMass",
                "ShadeColor", "PickSurfNode", "DrawSurfElm", "Merge", "Undo", "SetReferenceSurface",
                "SetReferenceCurve", "Redo"});
  if (MeshModifiedFlag == 1) Grey(menu, {"Undo"});
  if (BaseSurfaceMeshed == 1) Grey(menu, {"Undo"});
  if (MeshServices.IgesCurveCount && MeshServices.IgesCurveCount() > 0) Grey(menu, {"Undo"});
  if (ElementCount == 0 || SurfaceCount <= 1) Grey(menu, {"ClearSurfElm", "ShadeSurfElm"});
  return 1;
}

int EnableSketchMenu(int menu) {
  if (FeatureModeFlag == 1) Grey(menu, {"Quit", "Undo", "Circular Pattern", "Line Pattern", "Set Grids"});
  return 1;
}
