// Mouse input and locator events. The layer keeps every window's mouse and key events in an
// input queue; the readers here take them one at a time, so a press that arrives together with
// its release is seen as a press first and a release at the next reading. What the pointer and
// the buttons were after the last event taken is the "physical" state the readers work from.
#include "shell/Mouse.h"

#include <cstdlib>
#include <cstring>

#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"

MouseStateRecord MouseState;
LocatorEvent LastLocatorEvent = {-1, 0, 0, 0, 0, 0, 0, 0, -1};
PointerRecord LastPointer;
int MouseButtonsSwapped = 0;
SketchCursorHook ShowSketchCursorCoordinates = nullptr;

namespace {

// The pointer and buttons after the last input event taken from a queue.
struct PhysicalPointer {
  ui::WindowId Window;   // the window whose client coordinates X and Y are in (0: none yet)
  int X, Y;
  int Buttons;           // ui::ButtonBits
  int ByButton;          // the last event was a press or release: it counts as inside
  int Taken;             // kind of the event the last reading took (ui::EventNone: none)
};
PhysicalPointer Pointer;

int IsMouseEvent(int kind) {
  return kind == ui::EventMouseMove || kind == ui::EventButtonDown || kind == ui::EventButtonUp ||
         kind == ui::EventDoubleClick || kind == ui::EventWheel;
}

int IsButtonEvent(int kind) {
  return kind == ui::EventButtonDown || kind == ui::EventButtonUp || kind == ui::EventDoubleClick;
}

int ButtonCode(int buttons) {
  int b = 0;
  if (buttons & ui::HeldLeft) b = 1;
  if (buttons & ui::HeldMiddle) b = 2;
  if (buttons & ui::HeldRight) b = 3;
  if (MouseButtonsSwapped) {
    if (b == 1) b = 3;
    else if (b == 3) b = 1;
  }
  return b;
}

// The record of the window table that a layer window belongs to, -1 none.
int RecordOf(ui::WindowId window) {
  if (!window) return -1;
  for (int i = WindowTableSize - 1; i >= 0; --i)
    if (WindowTable[i].InUse && WindowTable[i].Handle == window) return i;
  return -1;
}

int InsideClient(ui::WindowId window, int x, int y) {
  int w = 0, h = 0;
  if (!ui::ClientSize(window, &w, &h)) return 0;
  return x >= 0 && y >= 0 && x < w && y < h;
}

// Whether the physical pointer is in `window` (a press or release always is: the window whose
// queue held it had the pointer or the capture).
int PointerIn(ui::WindowId window) {
  if (!window || Pointer.Window != window) return 0;
  return Pointer.ByButton || InsideClient(window, Pointer.X, Pointer.Y);
}

// Takes one input event of `window` (0: of any window) into the physical state. Key events are
// passed over: the window procedures already turned them into the pending key. `keepPress`
// leaves a press or release in the queue when it would arrive in another window than the last
// event's, so that the enter is reported first and the press at the next reading.
int TakeOneInput(ui::WindowId window, int lastRecord, int keepPress) {
  ui::Event e;
  Pointer.Taken = ui::EventNone;
  for (int guard = 0; guard < 64; ++guard) {
    if (!ui::PeekInput(window, &e)) return 0;
    if (!IsMouseEvent(e.kind) || e.kind == ui::EventWheel) {
      ui::TakeInput(window, &e);
      continue;
    }
    if (keepPress && IsButtonEvent(e.kind) && RecordOf(e.window) != lastRecord) {
      Pointer.Window = e.window;
      Pointer.X = e.x;
      Pointer.Y = e.y;
      Pointer.ByButton = 1;
      return 1;
    }
    ui::TakeInput(window, &e);
    Pointer.Window = e.window;
    Pointer.X = e.x;
    Pointer.Y = e.y;
    Pointer.Buttons = e.buttons;
    Pointer.ByButton = IsButtonEvent(e.kind);
    Pointer.Taken = e.kind;
    return 1;
  }
  return 0;
}

void PumpPending() { ui::PumpEvents(ui::PumpNoWait); }

// A reader with nothing queued for it sleeps in the pump until input arrives (the desktop
// wakes on the next event or timer; headless takes the script's next step), so a loop of
// readings never spins. With input queued it only takes what is pending.
void PumpForInput(ui::WindowId window) {
  if (ui::InputCount(window) == 0 && !ui::QuitRequested()) ui::PumpEvents(ui::PumpWait);
  else PumpPending();
}

void ArrowCursor() { ui::SetCursorShape(ui::CursorArrow); }

// Steps 1 and 2 of every reader: forget the key and button of a key or release event, read
// the key, start the event.
void StartEvent(LocatorEvent* ev, int button) {
  if (LastLocatorEvent.Kind == LocatorKey) LastLocatorEvent.Key = -1;
  if (LastLocatorEvent.Kind == LocatorRelease) LastLocatorEvent.Button = 0;
  int key = KeyPending() ? TakePendingKey() : -1;
  if (key == 0) key = -1;
  ev->Window = -1;
  ev->Spare = LastLocatorEvent.Spare;
  ev->Kind = LocatorNothing;
  ev->X = ev->Y = 0;
  ev->Button = button == 2 ? 3 : button;
  ev->Row = ev->Column = 0;
  ev->Key = key;
}

void PlaceEvent(LocatorEvent* ev, int window, int x, int y) {
  ev->Window = window;
  ev->X = x;
  ev->Y = y;
  int lh = ScreenLayout.LineHeight > 0 ? ScreenLayout.LineHeight : 1;
  int cw = ScreenLayout.CharWidth > 0 ? ScreenLayout.CharWidth : 1;
  ev->Row = y / lh;
  ev->Column = x / cw;
}

// A press taken from the queue is a press, whatever the last event says: a release lost on
// the way (the panel that was pressed closed under the pointer) must not turn the next click
// into a move.
int PressTaken(int button) {
  return (Pointer.Taken == ui::EventButtonDown || Pointer.Taken == ui::EventDoubleClick) && button != 0;
}

// Steps 4 to 6 for the readers that report enter and leave.
int FinishEvent(LocatorEvent* ev, int everyReadingMoves) {
  LocatorEvent& last = LastLocatorEvent;
  if (ev->Window == last.Window) {
    if (ev->Window < 0) {
      last.Window = -1;
      return 0;
    }
    int moved = everyReadingMoves || std::abs(ev->Y - last.Y) > 5;
    const int pressTaken = PressTaken(ev->Button);
    if (!moved && !pressTaken && ev->Key == last.Key && ev->Button == last.Button) return 0;
    if (ev->Key != -1 && last.Key == -1) ev->Kind = LocatorKey;
    else if (ev->Button != 0 && (last.Button == 0 || pressTaken)) ev->Kind = LocatorPress;
    else if (ev->Button == 0 && last.Button != 0) ev->Kind = LocatorRelease;
    else ev->Kind = LocatorMove;
    last = *ev;
    return 1;
  }
  if (last.Window >= 0) {
    // Left: the last event's fields with the window now under the pointer.
    int now = ev->Window;
    *ev = last;
    ev->Window = now;
    ev->Kind = LocatorLeave;
    last = *ev;
    last.Window = -1;
    return 1;
  }
  ev->Kind = LocatorEnter;
  last = *ev;
  return 1;
}

void CurrentPosition(int* x, int* y, int* button) {
  if (x) *x = Pointer.X;
  if (y) *y = Pointer.Y;
  if (button) *button = ButtonCode(Pointer.Buttons);
}

}  // namespace

void ResetMouseInput() {
  std::memset(&MouseState, 0, sizeof MouseState);
  LastLocatorEvent = {-1, 0, 0, 0, 0, 0, 0, 0, -1};
  LastPointer = {0, 0};
  Pointer = PhysicalPointer{};
  MouseButtonsSwapped = 0;
}

int ReadMouseState(int* x, int* y, int* button) {
  CurrentPosition(x, y, button);
  return 1;
}

int ReadMouseShowPos(int* x, int* y, int* button) {
  CurrentPosition(x, y, button);
  if (std::abs(Pointer.Y - LastPointer.Y) >= 6) LastPointer = {Pointer.X, Pointer.Y};
  // The read-out is of the graphics window: a pointer over a panel is not a sketch position.
  const int g = CurrentWindowIndex;
  if (ShowSketchCursorCoordinates && g >= 0 && g < WindowTableSize && WindowTable[g].InUse &&
      Pointer.Window == WindowTable[g].Handle)
    ShowSketchCursorCoordinates(Pointer.X, Pointer.Y);
  return 1;
}

int PumpReadMouse(int* x, int* y, int* button) {
  PumpPending();
  CurrentPosition(x, y, button);
  return 1;
}

int ReadAnyLocator(LocatorEvent* event) {
  LocatorEvent ev;
  // The layer's input only arrives through the pump.
  PumpForInput(0);
  TakeOneInput(0, LastLocatorEvent.Window, 1);
  int x = 0, y = 0, button = 0;
  ReadMouseShowPos(&x, &y, &button);
  StartEvent(&ev, button);
  int record = RecordOf(Pointer.Window);
  if (record >= 0 && PointerIn(Pointer.Window)) PlaceEvent(&ev, record, x, y);
  int r = FinishEvent(&ev, 0);
  if (r && event) *event = ev;
  return r;
}

int ReadLocator(LocatorEvent* event, int window) {
  if (window < 0 || window >= WindowTableSize || !WindowTable[window].InUse) return 0;
  ui::WindowId handle = WindowTable[window].Handle;
  int x = 0, y = 0, button = 0;
  PumpForInput(handle);
  ReadMouseState(&x, &y, &button);
  TakeOneInput(handle, LastLocatorEvent.Window, 1);
  CurrentPosition(&x, &y, &button);
  LocatorEvent ev;
  StartEvent(&ev, button);
  if (PointerIn(handle)) PlaceEvent(&ev, window, x, y);
  int r = FinishEvent(&ev, 1);
  if (r && event) *event = ev;
  return r;
}

int ReadPictureLocator(LocatorEvent* event) {
  ui::WindowId dialog = DialogPictureWindow;
  PumpForInput(dialog && ui::WindowExists(dialog) ? dialog : 0);
  if (dialog && ui::WindowExists(dialog)) TakeOneInput(dialog, LastLocatorEvent.Window, 1);
  int x = 0, y = 0, button = 0;
  ReadMouseState(&x, &y, &button);
  LocatorEvent ev;
  StartEvent(&ev, button);
  if (dialog && Pointer.Window == dialog && ui::HasControl(dialog, DialogPictureControl)) {
    ui::Rect r = ui::ControlPlace(dialog, DialogPictureControl);
    int cx = x - r.x, cy = y - r.y;
    if (cx >= 0 && cy >= 0 && cx < r.width && cy < r.height)
      PlaceEvent(&ev, LocatorPictureWindow, cx, cy);
  }
  int rr = FinishEvent(&ev, 1);
  if (rr && event) *event = ev;
  return rr;
}

int ReadPanelLocator(int window, int kindMask, LocatorEvent* event) {
  if (window < 0 || window >= WindowTableSize || !WindowTable[window].InUse) return 0;
  ui::WindowId handle = WindowTable[window].Handle;
  TakeOneInput(handle, window, 0);
  if (!PointerIn(handle)) return 0;
  int x = 0, y = 0, button = 0;
  ReadMouseShowPos(&x, &y, &button);
  LocatorEvent ev;
  StartEvent(&ev, button);
  PlaceEvent(&ev, window, x, y);
  const LocatorEvent& last = LastLocatorEvent;
  const int pressTaken = PressTaken(ev.Button);
  int moved = std::abs(ev.Y - last.Y) > 5 || ev.Window != last.Window;
  if (!moved && !pressTaken && ev.Key == last.Key && ev.Button == last.Button) return 0;
  int kind = LocatorNothing;
  if ((kindMask & 1) && ev.Key > 0 && last.Key <= 0) kind = LocatorKey;
  else if ((kindMask & 4) && ev.Button != 0 && (last.Button == 0 || pressTaken)) kind = LocatorPress;
  else if ((kindMask & 8) && ev.Button == 0 && last.Button != 0) kind = LocatorRelease;
  else if ((kindMask & 8192) && moved) kind = LocatorMove;
  // A release the caller did not ask for still lets go of the button, or the next press of
  // the same button would never be reported as one.
  if (kind == LocatorNothing && ev.Button == 0 && last.Button != 0) LastLocatorEvent.Button = 0;
  if (kind == LocatorNothing) return 0;
  ev.Kind = kind;
  LastLocatorEvent = ev;
  if (event) *event = ev;
  return 1;
}

// A loop that can no longer get input (the program is quitting) ends as if cancelled.
static int QuitCancel(LocatorEvent* event) {
  if (!ui::QuitRequested()) return 0;
  if (event) {
    *event = LastLocatorEvent;
    event->Kind = LocatorPress;
    event->Button = 3;
  }
  return 1;
}

int WaitLocatorEvent(LocatorEvent* event) {
  for (;;) {
    ui::PumpPaint();
    if (ReadAnyLocator(event)) break;
    if (QuitCancel(event)) break;
  }
  ArrowCursor();
  return 1;
}

int WaitPick(LocatorEvent* event, int window) {
  for (;;) {
    if (ReadLocator(event, window)) break;
    if (QuitCancel(event)) break;
  }
  ArrowCursor();
  return 1;
}

int WaitPictureEvent(LocatorEvent* event) {
  for (;;) {
    ui::PumpPaint();
    if (ReadPictureLocator(event)) break;
    if (QuitCancel(event)) break;
  }
  ArrowCursor();
  return 1;
}

int PollButtonEvent(int window, int kind, LocatorEvent* event) {
  ui::PumpPaint();
  LocatorEvent ev = LastLocatorEvent;
  if (!ReadLocator(&ev, window)) {
    if (QuitCancel(event)) CancelFlag = 1;
    else return 0;
  } else if (event) {
    *event = ev;
  }
  if (CancelFlag) {
    CancelFlag = 0;
    PickState = -2;
    return -1;
  }
  return ev.Window == window && ev.Kind == kind ? 1 : 0;
}

int PollButton(int window, int button, LocatorEvent* event) {
  LocatorEvent ev = LastLocatorEvent;
  int r = PollButtonEvent(window, LocatorPress, &ev);
  if (event) *event = ev;
  if (r != 1) return r;
  return ev.Button == button ? 1 : 0;
}

int WaitButton(int window, int button, LocatorEvent* event) {
  for (;;) {
    int r = PollButton(window, button, event);
    if (r != 0) break;
    ui::PumpPaint();
    if (CancelFlag) {
      CancelFlag = 0;
      ArrowCursor();
      return -1;
    }
  }
  ArrowCursor();
  return 1;
}

int PollLeftButtonDown() {
  PumpPending();
  if (ui::QuitRequested()) return 1;
  int found = 0;
  ui::Event e;
  while (ui::InputCount(0) > 0 && ui::TakeInput(0, &e)) {
    if (e.kind == ui::EventButtonDown && e.button == ui::ButtonLeft) {
      found = 1;
      break;
    }
  }
  if (found) return 1;
  Pause(5);
  return 0;
}

int TakePendingKey() {
  int key = MouseState.PendingChar & 0xff;
  MouseState.PendingChar = 0;
  MouseState.KeyFlag = 0;
  if (key == 27) {
    key = LocatorEscapeKey;
    ConfirmExit();
  }
  return key;
}

int PendingKeyChar() { return MouseState.PendingChar; }
int KeyPending() { return MouseState.KeyFlag; }

int ConfirmExit() {
  int a = ui::ShowMessageBox(MainWindow, "Escape", "Do you want to exit the program?",
                             ui::BoxYesNo | ui::BoxDefaultNo, ui::IconQuestion);
  if (a == ui::AnswerYes) EndProcess(0);
  return 1;
}
