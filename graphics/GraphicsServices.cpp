// Stand-ins for the services the drawing code uses of other areas, until those are wired in.
// Each does the least that keeps a picture sound: the mouse loops read the window's input
// queue directly, menus choose nothing, no mesh, loads or results exist to be drawn.
#include "graphics/GraphicsServices.h"
#include "graphics/ScreenImage.h"

#include "graphics/GeometryDraw.h"
#include "graphics/MeshDraw.h"
#include "graphics/ViewControl.h"
#include "mesh/automatic/Mesher.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

namespace {

ui::WindowId InputWindow() {
  const int w = CurrentWindowIndex;
  if (w >= 0 && w < WindowTableSize && WindowTable[w].InUse && WindowTable[w].Handle)
    return WindowTable[w].Handle;
  return MainWindow;
}

// Turns one input event of the layer into a locator event; 0 for events a loop ignores.
int ToLocator(const ui::Event& e, GraphicsLocator* out) {
  *out = GraphicsLocator{0, e.x, e.y, 0, -1};
  switch (e.kind) {
    case ui::EventMouseMove: out->Kind = GraphicsLocatorMove; return 1;
    case ui::EventButtonDown:
    case ui::EventDoubleClick:
      out->Kind = GraphicsLocatorPress;
      out->Button = e.button == ui::ButtonLeft ? 1 : 3;
      return 1;
    case ui::EventButtonUp:
      out->Kind = GraphicsLocatorRelease;
      out->Button = e.button == ui::ButtonLeft ? 1 : 3;
      return 1;
    case ui::EventChar:
      out->Kind = GraphicsLocatorKey;
      out->Key = e.key == 27 ? GraphicsEscapeKey : e.key;
      return 1;
    default: return 0;
  }
}

int StandinWaitLocatorEvent(GraphicsLocator* event) {
  // Bounded: the headless layer answers an empty queue with a right-button press, and a pump
  // that reports no more input ends the wait.
  for (int polls = 0; polls < 1000000; ++polls) {
    ui::Event e;
    if (ui::TakeInput(InputWindow(), &e)) {
      if (ToLocator(e, event)) return 1;
      continue;
    }
    const int r = ui::PumpEvents(ui::PumpWait);
    if (r == ui::PumpQuit || r == ui::PumpNoInput) return 0;
  }
  return 0;
}

int StandinWaitButton(int, int button, GraphicsLocator* event) {
  for (;;) {
    if (!StandinWaitLocatorEvent(event)) return 0;
    if (event->Kind == GraphicsLocatorKey && event->Key == GraphicsEscapeKey) return 0;
    if (event->Kind != GraphicsLocatorPress) continue;
    if (event->Button == button) return 1;
    if (event->Button == 3) return 0;   // the right button cancels
  }
}

int StandinDragTwoPoints(int* x1, int* y1, int* x2, int* y2) {
  GraphicsLocator e;
  if (!StandinWaitButton(CurrentWindowIndex, 1, &e)) return 2;
  *x1 = e.X;
  *y1 = e.Y;
  if (!StandinWaitButton(CurrentWindowIndex, 1, &e)) return 2;
  *x2 = e.X;
  *y2 = e.Y;
  return 1;
}

int StandinChooseInMenu(const char*) { return 0; }
int StandinIsMenuItemPicked(const char*, const char*) { return 0; }

int StandinClearScreen() {
  ResetMessageList();
  if (MainWindow) ui::ClearItems(MainWindow, MessageListBox);
  return 1;
}

int StandinEnableMenuBar(int) { return 1; }

int StandinResetDisplayState() {
  GeometryDisplayMask = 0;
  return 1;
}

int StandinNothing() { return 1; }
int StandinZero() { return 0; }
int StandinCopyMask(int) { return 1; }
int StandinPickSurface() { return -1; }

// Without the sketch grid the triad is a fifth of the fitted model's size.
double StandinGridStep() {
  const double dx = static_cast<double>(FitBox[1]) - FitBox[0];
  const double dy = static_cast<double>(FitBox[3]) - FitBox[2];
  const double dz = static_cast<double>(FitBox[5]) - FitBox[4];
  double big = dx > dy ? dx : dy;
  if (dz > big) big = dz;
  return big > 0.0 ? big / 10.0 : 1.0;
}

double StandinGridPixels() { return 30.0; }
raster::Image* StandinBeamSectionPicture() { return nullptr; }
int StandinRegisterMenuAction(const char*, const char*, int (*)(const char*)) { return 0; }
int StandinEntityEcho(int, int) { return 1; }
int StandinPickInfoLoop(int) {
  ShowMessage(249);
  return 0;
}

constexpr GraphicsServiceTable DefaultServices = {
    StandinWaitButton,       StandinWaitLocatorEvent, StandinDragTwoPoints,
    StandinChooseInMenu,     StandinIsMenuItemPicked, StandinClearScreen,
    StandinEnableMenuBar,    ShowBmpFile,             StandinResetDisplayState,
    StandinNothing,          StandinCopyMask,         StandinNothing,
    StandinNothing,          StandinNothing,          StandinNothing,
    StandinNothing,          StandinNothing,          StandinZero,
    StandinNothing,          StandinNothing,          StandinNothing,
    StandinZero,             SplineCurvePoint,      StandinPickSurface,
    DrawSurfaceElements,     StandinGridStep,      StandinGridPixels,
    StandinNothing,          StandinBeamSectionPicture, StandinRegisterMenuAction,
    StandinEntityEcho,       StandinPickInfoLoop,
};

}  // namespace

GraphicsServiceTable GraphicsServices = DefaultServices;

void ResetGraphicsServices() { GraphicsServices = DefaultServices; }
