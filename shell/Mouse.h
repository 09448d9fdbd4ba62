// Mouse input and locator events: the last mouse and key message of the window procedures, the
// readers that turn the windows' input queues into locator events, and the wait and poll loops
// that picking, sketching and dragging commands run.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

// Written by the window procedures of the main window and the panels.
struct MouseStateRecord {
  int X, Y;
  int Kind;          // 0 move, 1 left button down, 3 right button down
  int PendingChar;   // the last character typed (one byte)
  int KeyFlag;       // 1 when a character arrived since the flag was cleared
};
extern MouseStateRecord MouseState;

// Event kinds and the Escape code of a locator event.
enum LocatorKind : int {
  LocatorNothing = 0,
  LocatorKey = 2,
  LocatorPress = 4,
  LocatorRelease = 5,
  LocatorMove = 6,
  LocatorEnter = 7,
  LocatorLeave = 8,
};
constexpr int LocatorEscapeKey = 65307;
// Window number of the open dialog's picture control in a locator event.
constexpr int LocatorPictureWindow = 15;

struct LocatorEvent {
  int32_t Window;   // WindowTable record (0 to 14), 15 the dialog picture, -1 none
  int32_t Spare;    // carried over from the previous event
  int32_t Kind;     // LocatorKind
  int32_t X, Y;     // client position in that window
  int32_t Button;   // 0 none, 1 primary, 3 secondary or middle
  int32_t Row, Column;
  int32_t Key;      // -1 none, else the character (Escape 65307)
};
static_assert(sizeof(LocatorEvent) == 36, "nine 32-bit words");

struct PointerRecord {
  int X, Y;
};

extern LocatorEvent LastLocatorEvent;
extern PointerRecord LastPointer;
// 1 when the system reports swapped mouse buttons (left reads as the secondary button).
extern int MouseButtonsSwapped;

// Back to the start: no last event, no pointer, no pending key.
void ResetMouseInput();

// Button reading: 0 none, 1 left, 2 middle, 3 right (swapped buttons exchange 1 and 3); the
// position is the last known pointer in the client coordinates of the window it was last in.
int ReadMouseState(int* x, int* y, int* button);
int ReadMouseShowPos(int* x, int* y, int* button);
int PumpReadMouse(int* x, int* y, int* button);

// Event readers: 1 when an event was reported (and stored as LastLocatorEvent), 0 when not.
int ReadAnyLocator(LocatorEvent* event);
int ReadLocator(LocatorEvent* event, int window);
int ReadPictureLocator(LocatorEvent* event);
// Bits of the kind mask of ReadPanelLocator: 1 key, 4 press, 8 release, 8192 move.
int ReadPanelLocator(int window, int kindMask, LocatorEvent* event);

// Waits and polls. The right button, a lost capture or a cancelled dialog raise CancelFlag,
// which the polls turn into -1 (and PickState -2).
int WaitLocatorEvent(LocatorEvent* event);
int WaitPick(LocatorEvent* event, int window);
int WaitPictureEvent(LocatorEvent* event);
int PollButtonEvent(int window, int kind, LocatorEvent* event);
int PollButton(int window, int button, LocatorEvent* event);
int WaitButton(int window, int button, LocatorEvent* event);
int PollLeftButtonDown();

int TakePendingKey();
int PendingKeyChar();
int KeyPending();
// "Do you want to exit the program?": Yes ends the process at once; No returns 1.
int ConfirmExit();

// The sketch tool's coordinate display; the sketch area replaces this hook when it lands.
using SketchCursorHook = void (*)(int x, int y);
extern SketchCursorHook ShowSketchCursorCoordinates;
