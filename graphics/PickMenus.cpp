// The PICK menus of the PROCESS panels, and the connection of the pickers to the service slots
// of the other areas.
#include <cstdio>

#include "geometry/GeometryCommands.h"
#include "geometry/History.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "graphics/ViewMatrix.h"
#include "listings/Listings.h"
#include "properties/BcMenus.h"
#include "properties/MaterialServices.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Dispatcher.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"

namespace {

// Runs the PICK menus and connects the pickers to the rest of the program. A menu asks for a
// choice, finds the chosen item by testing the item names in turn, then repeats pick, information
// and report until the picker returns a negative index. RegisterPickingActions puts the menus,
// pickers and viewing helpers into the action and service tables, through which other areas reach
// them. The wait helpers translate locator events and turn a cancel into a 0 result.
int Choose(const char* title) {
  return GraphicsServices.ChooseInMenu ? GraphicsServices.ChooseInMenu(title) : 0;
}
// An unset service counts as "not picked", so a menu without it falls through all its items to the
// final return 0.
int Picked(const char* title, const char* item) {
  return GraphicsServices.IsMenuItemPicked ? GraphicsServices.IsMenuItemPicked(title, item) : 0;
}
int RedrawWithBcSymbols() {
  return GraphicsServices.RedrawBcLoads ? GraphicsServices.RedrawBcLoads() : 0;
}

// The items of "PICK" in the order they are tried; their loops belong to the result picking and
// the surface sweeps (GraphicsServices.PickInfoLoop).
constexpr const char* PickItems[] = {"KeyPoint", "Node",   "SurfaceNode", "Curve",
                                     "Surface",  "Volume", "SurfaceNorm"};
constexpr int PickItemCount = static_cast<int>(sizeof PickItems / sizeof PickItems[0]);

}  // namespace

// Returns 1 after Quit or a pick loop that succeeded, and 0 when nothing was chosen or the loop is
// unset or fails.
int PickMenu() {
  if (!Choose("PICK")) {
    PrintMessage("Done. Success.");
    return 0;
  }
  if (Picked("PICK", "Quit")) {
    PrintMessage("Done. Success.");
    return 1;
  }
  for (int i = 0; i < PickItemCount; ++i) {
    if (!Picked("PICK", PickItems[i])) continue;
    // The loop is identified by its position in PickItems ("Curve" passes 3), so reordering that
    // array changes which loop runs.
    if (!GraphicsServices.PickInfoLoop || !GraphicsServices.PickInfoLoop(i)) return 0;
    PrintMessage("Done. Success.");
    return 1;
  }
  return 0;
}

int PickPropMenu() {
  if (!Choose("PICK PROP")) return 0;
  if (Picked("PICK PROP", "Quit")) return 1;
  // Node is a single pick without a loop, and its success is the menu's result; the Edge and
  // Surface loops end with 0 however many picks were made.
  if (Picked("PICK PROP", "Node")) return PickNode(CurrentWindowIndex) >= 0 ? 1 : 0;
  if (Picked("PICK PROP", "Edge")) {
    RedrawWithBcSymbols();
    DrawCurves(CurrentWindowIndex);
    PrintMessage("Pick an edge, the geometry property on it is shown.");
    for (;;) {
      const int c = PickCurve(CurrentWindowIndex);
      if (c < 0) break;
      EntityInfo(2, c);
      PickedGeomPropertyReport(4, c);
      // A curve without a property group (a negative index) is drawn again with 0. The record is
      // read straight from the table, which relies on PickCurve returning an index inside it.
      if (CurveTable[c].PropertyGroup < 0) DrawCurve(c, 0);
    }
    PrintMessage("Done. Success.");
    return 0;
  }
  if (Picked("PICK PROP", "Surface")) {
    RedrawWithBcSymbols();
    for (;;) {
      const int s = PickSurface(CurrentWindowIndex);
      if (s < 0) break;
      EntityInfo(4, s);
      PickedGeomPropertyReport(2, s);
      // SurfaceInfo has just drawn this surface with 2; without a property group it is drawn once
      // more with 0, otherwise that drawing stays.
      if (SurfaceTable[s].PropertyGroup < 0) DrawSurface(s, 0);
    }
    PrintMessage("Done. Success.");
    return 0;
  }
  return 0;
}

int PickMaterialPropMenu() {
  if (!Choose("PICK PROP")) return 0;
  // Node has no loop in this menu and ends it in the same way as Quit.
  if (Picked("PICK PROP", "Quit") || Picked("PICK PROP", "Node")) return 1;
  struct Loop {
    const char* Item;
    int (*Pick)(int window);
    int Code, ReportKind;
  };
  // The last two columns are different numberings: the entity code for EntityInfo, then the kind
  // for PickedMaterialReport. An edge is 2 in the first and 4 in the second, a surface the
  // reverse, so they must not be swapped.
  const Loop loops[] = {{"Edge", PickCurve, 2, 4},
                        {"Surface", PickSurface, 4, 2},
                        {"Volume", PickVolume, 18, 3}};
  for (const Loop& l : loops) {
    if (!Picked("PICK PROP", l.Item)) continue;
    RedrawWithBcSymbols();
    for (;;) {
      const int e = l.Pick(CurrentWindowIndex);
      if (e < 0) break;
      EntityInfo(l.Code, e);
      PickedMaterialReport(l.ReportKind, e);
    }
    PrintMessage("Done. Success.");
    return 0;
  }
  return 0;
}

namespace {

int PickMenuAction(const char*) { return PickMenu(); }
int PickPropAction(const char*) { return PickPropMenu(); }
int PickMaterialPropAction(const char*) { return PickMaterialPropMenu(); }

GraphicsLocator ToGraphics(const LocatorEvent& e) {
  return GraphicsLocator{e.Kind, e.X, e.Y, e.Button, e.Key};
}

// The viewing loops' mouse services over the locator events of the windows' input queues.
int ViewWaitButton(int window, int button, GraphicsLocator* event) {
  LocatorEvent e{};
  const int r = WaitButton(window, button, &e);
  // The event is handed over before the cancel test, so the caller also gets it when the result is
  // 0.
  if (event) *event = ToGraphics(e);
  // A failed wait, a PickState of -2 and button 3 all count as cancel. PickState is reset so that
  // the same cancel does not also end the next wait.
  if (r != 1 || PickState == -2 || e.Button == 3) {
    PickState = 0;
    return 0;
  }
  return 1;
}

int ViewWaitLocatorEvent(GraphicsLocator* event) {
  LocatorEvent e{};
  WaitLocatorEvent(&e);
  if (event) *event = ToGraphics(e);
  // The flag is cleared as it is read, so one cancel ends one wait. An event of kind
  // LocatorNothing also returns 0, but without a cancel.
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  return e.Kind == LocatorNothing ? 0 : 1;
}

// The view along a section's plane normal: the box of its key points (construction points
// left out) becomes the model box; the curves and key points are drawn again.
int ShowSectionView(const SectionRecord* section) {
  if (!section) return 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  int any = 0;
  for (int i = 0; i < section->KeyPointCount; ++i) {
    const int k = section->FirstKeyPoint + i;
    // Leaving the pool ends the walk; the box keeps the points gathered so far.
    if (!SectionKeyPointPool || k < 0 || k >= SectionKeyPointPoolCapacity) break;
    const KeyPointRecord& r = SectionKeyPointPool[k];
    if (r.NodeLink == NodeLinkConstruction) continue;
    const double p[3] = {r.X, r.Y, r.Z};
    for (int a = 0; a < 3; ++a) {
      // The first accepted point sets both limits, so the zeros of the initial values never enter
      // the box: x values 5 and 8 give 5 to 8, not 0 to 8.
      if (!any || p[a] < lo[a]) lo[a] = p[a];
      if (!any || p[a] > hi[a]) hi[a] = p[a];
    }
    any = 1;
  }
  // Without an accepted point the previous model box stays. The box and the view direction are
  // both set before the window is cleared and drawn again.
  if (any) SetModelBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  float n[3] = {section->Normal[0], section->Normal[1], section->Normal[2]};
  if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) n[2] = 1.0f;   // no plane yet: the top view
  SetViewDirection(CurrentWindowIndex, n);
  ClearGraphicsWindow(CurrentWindowIndex);
  DrawCurves(CurrentWindowIndex);
  DrawKeyPoints(CurrentWindowIndex);
  return 1;
}

int CurveInfoSlot(int c) { return CurveInfo(c); }
int SurfaceInfoSlot(int s) { return SurfaceInfo(s); }
int VolumeInfoSlot(int v) { return VolumeInfo(v); }
int KeyPointInfoSlot(int k) { return KeyPointInfo(k); }

}  // namespace

// Call this before the menus or the services below are used, since until then these slots are not
// filled from here. The services that the menus themselves call, such as ChooseInMenu and
// PickInfoLoop, are not set here.
int RegisterPickingActions() {
  BindMenuAction("PickMenu", PickMenuAction);
  BindMenuAction("PickGeomPropGroup", PickPropAction);
  BindMenuAction("PickMaterialGroup", PickMaterialPropAction);
  // The same action name is bound a second time, in the handler table of the BC load menus.
  BindBcLoadMenuHandler("PickMenu", PickMenuAction);
  BindKeywordExecutor("ASURF", ExecAsurf);

  GraphicsServices.PickSurface = PickSurfaceHere;
  GraphicsServices.WaitButton = ViewWaitButton;
  GraphicsServices.WaitLocatorEvent = ViewWaitLocatorEvent;

  MaterialServices.PickVolume = PickVolumeHere;
  MaterialServices.PickSurface = PickSurfaceHere;
  MaterialServices.PickCurve = PickCurveHere;
  MaterialServices.VolumeInfo = VolumeInfoSlot;
  MaterialServices.SurfaceInfo = SurfaceInfoSlot;
  MaterialServices.CurveInfo = CurveInfoSlot;

  GeometryCommandServices.PickKeyPoint = PickKeyPointHere;
  GeometryCommandServices.PickFeature = PickFeatureHere;
  GeometryCommandServices.KeyPointInfo = KeyPointInfoSlot;
  GeometryCommandServices.ShowSectionView = ShowSectionView;

  DialogServices.PickSurface = PickSurfaceHere;
  DialogServices.ShowSurfaceInfo = SurfaceInfoSlot;
  return 1;
}
