// Services the drawing and viewing code uses of other areas (pickers, mouse loops, menus,
// mesh, loads and result plots). They point at the stand-ins of GraphicsServices.cpp until
// those areas are wired in; the integration points each at the routine named in its comment.
// Tests install their own and put the defaults back with ResetGraphicsServices.
#pragma once

#include "platform/raster/raster.h"

// One locator event as the viewing loops read it (kinds and keys as the mouse input has them).
struct GraphicsLocator {
  int Kind;     // GraphicsLocatorKey, GraphicsLocatorPress, GraphicsLocatorMove, other
  int X, Y;     // client pixel in the window
  int Button;   // 1 left, 3 right
  int Key;      // character code; GraphicsEscapeKey for Escape
};
constexpr int GraphicsLocatorKey = 2;
constexpr int GraphicsLocatorPress = 4;
constexpr int GraphicsLocatorRelease = 5;
constexpr int GraphicsLocatorMove = 6;
constexpr int GraphicsEscapeKey = 65307;

struct GraphicsServiceTable {
  // Mouse input: WaitButton (1 pressed, 0 cancelled) and WaitLocatorEvent (1 an event, 0 none
  // or cancelled).
  int (*WaitButton)(int window, int button, GraphicsLocator* event);
  int (*WaitLocatorEvent)(GraphicsLocator* event);
  // DragTwoPoints: 1 with both corners, 2 cancelled.
  int (*DragTwoPoints)(int* x1, int* y1, int* x2, int* y2);
  int (*ChooseInMenu)(const char* title);                   // ChooseInMenu (panels)
  int (*IsMenuItemPicked)(const char* title, const char* item);  // IsMenuItemPicked
  int (*ClearScreen)();                                     // ClearScreen (message list)
  int (*EnableMenuBar)(int enable);                         // EnableMenuBar
  int (*ShowBmpFile)(int window, const char* path);         // ShowBmpFile
  int (*ResetDisplayState)();                               // ResetDisplayState
  int (*ClearBcLoadShown)();                                // shown flag of every BcLoadRecord
  int (*CopyMaskToPlotState)(int mask);                     // word 1 of the PlotStateRecord
  int (*DrawPointMarker)();                                 // DrawPointMarker (sketch view)
  int (*RunAutoMesh)();                                     // RunAutoMesh
  int (*ShowElements)();                                    // ShowElements
  int (*RedrawBcLoads)();                                   // RedrawBcLoads
  int (*PlotResult)();                                      // PlotResult
  int (*RedrawMesh)();                                      // RedrawMesh
  int (*ResultComponent)();                                 // reads ResultComponent
  int (*MaterialGroupPlot)();                               // MaterialGroupPlot
  int (*DrawMaterialGroup)();                               // DrawMaterialGroup(current - 1)
  int (*ApplyMeshPlotMode)();                               // ApplyMeshPlotMode
  int (*FemapLinkMode)();                                   // reads FemapLinkMode
  // Point at parameter t (0..1) of spline curve `curve` of the live (snapshot 0) or the second
  // table set; 0 when it cannot be evaluated.
  int (*SplinePoint)(int curve, double t, int snapshot, float* out);
  int (*PickSurface)();                                     // PickSurface: index or -1
  int (*DrawSurfaceElements)(int surface);                  // DrawSurfaceElements
  double (*GridStep)();                                     // sketch grid step, model units
  double (*GridPixelsPerStep)();                            // sketch grid pixels per step
  int (*SetupLight)();                                      // SetupLight (result display)
  // The picture of the beam section window that beam section shading draws on (null none).
  raster::Image* (*BeamSectionPicture)();
  // RegisterMenuAction of the menu-action registry: 1 registered.
  int (*RegisterMenuAction)(const char* title, const char* label, int (*handler)(const char*));
  // The echo line of a picked key point (code 1) or node (code 6), KeyPointEcho / NodeEcho of
  // the result picking; the default prints nothing.
  int (*EntityEcho)(int code, int index);
  // The pick loops of the "PICK" items, by position: KeyPoint, Node, SurfaceNode, Curve,
  // Surface, Volume, SurfaceNorm. 1 when the loop ran; the default answers "not available".
  int (*PickInfoLoop)(int item);
};
extern GraphicsServiceTable GraphicsServices;
void ResetGraphicsServices();

// Binds CLEAR and VIEWMAT and the view menu commands, registers the geometry view actions
// and points the history's drawing services at the real routines (start-up).
int RegisterGraphicsActions();

// The PROCESS panel handlers of the viewing and geometry panels, by the handler names the
// menu-action registry binds them under ({"TopView", ViewTopAction}, ...); `label` unused.
struct GraphicsMenuAction {
  const char* HandlerName;
  int (*Handler)(const char* label);
};
extern const GraphicsMenuAction GraphicsMenuActions[];
extern const int GraphicsMenuActionCount;
// The View menu ids 713 to 725, 729 and 730 (bound as "ViewMenu" until the menu bar commands
// land): the view commands of the ids. 0 for an id it does not know.
int ViewCommandMenu(int id);
extern int RotationStepCount;   // 718 to 720 rotate by 1, 2 or 3 times it; 721 negates it
