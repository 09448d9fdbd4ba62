// The user-interface layer the program uses: windows with event handlers, the event pump for
// nested loops, per-window input queues, menus, accelerators, tool bar, status bar, child
// controls, dialogs built from our own template table, message boxes, file and print dialogs,
// printing, clipboard and timers.
//
// One backend is chosen at start (StartUi): the headless one (no screen, answers from a scripted
// queue, records everything shown) with --headless or without a display, else the desktop one
// when it is built in. The program sees only this header; every window's picture is a
// raster::Image that the program draws and the backend shows.
//
// Conventions: functions return 1 for done and 0 for refused (unknown window, control or menu);
// ids are plain ints, 0 means "none". Texts are UTF-8; "\n" in a label is a line break.
// Everything is called from the one user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

namespace ui {

using WindowId = int;   // 0: no window
using MenuId = int;     // 0: no menu

// ---------------------------------------------------------------------------------------------
// Start and end

struct StartOptions {
  int headless = 0;             // --headless, or forced when no display is available
  std::string scriptPath;       // --script FILE: lines answered and executed by the headless backend
  std::string recordPath;       // --record FILE: everything shown, one line each, written at StopUi
};

// Takes --headless, --script FILE and --record FILE out of argv (argc is reduced, the other
// arguments keep their order). Returns 0 (with `error` filled) when an option lacks its value.
int ParseUiOptions(int& argc, char** argv, StartOptions& options, std::string* error = nullptr);
// Chooses and starts the backend: headless when asked for, when neither DISPLAY nor
// WAYLAND_DISPLAY is set, or when no desktop backend is built in. Loads the script file.
// Returns 0 when the script file cannot be read (the message is in `error`).
int StartUi(const StartOptions& options, std::string* error = nullptr);
// 1 when a desktop backend is built in (it may still fail to open its display).
int HasDesktopBackend();
// Closes every window, writes the record file when one was named, stops the backend. (When the
// process ends through exit() instead, the record file is still written.)
void StopUi();
// Back to the state before StartUi: every table (windows, menus, accelerators, templates,
// timers, queues, script, answers, record) is emptied. For tests and a fresh start.
void ResetUi();
int IsHeadless();
const char* BackendName();    // "headless" or the desktop backend's name

// ---------------------------------------------------------------------------------------------
// Events

enum EventKind : int {
  EventNone = 0,
  EventCreate,        // the window exists (sent from OpenWindow, before it returns)
  EventDestroy,       // the window is going (sent from DisposeWindow)
  EventMove,          // x, y: new position of the outer frame
  EventSize,          // width, height: new client size
  EventShow,          // id: 1 shown, 0 hidden
  EventPaint,         // repaint request; id: control id of a picture frame, 0 the window itself
  EventClose,         // close box; unhandled, the layer disposes of the window (dialogs: Cancel)
  EventMouseMove,     // x, y client position; buttons held
  EventButtonDown,    // x, y, button
  EventButtonUp,      // x, y, button
  EventDoubleClick,   // x, y, button (the second press of a double click; a down event precedes it)
  EventWheel,         // x, y, wheel
  EventKeyDown,       // key: KeyCode
  EventChar,          // key: the character code (Escape 27, Enter 13, Backspace 8)
  EventCommand,       // id: command or control id; code: Notify...; source: CommandFrom...
  EventTimer,         // id: timer id
  EventCaptureLost,   // the mouse capture went to another window or was released by the system
  EventProgram,       // id: the program's own message number; param1, param2
  EventInit,          // a dialog is about to be shown: fill its controls
  EventMenuOpen,      // a menu of the window's menu bar is opening (menu help); id: the menu
  EventMenuHighlight, // a menu item is highlighted (menu help); id: the command id
  EventActivate,      // id: 1 activated, 0 deactivated
};

enum MouseButton : int { ButtonNone = 0, ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 3 };
// Bits of Event::buttons and ButtonsDown().
enum ButtonBits : int { HeldLeft = 1, HeldMiddle = 2, HeldRight = 4 };
enum Modifier : int { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// Key codes of EventKeyDown and accelerators: printable keys are their upper-case character
// ('A', '7', ' '); the others are below.
enum KeyCode : int {
  KeyNone = 0,
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyEscape = 27,
  KeyDelete = 127,
  KeyLeft = 0x1001,
  KeyRight,
  KeyUp,
  KeyDown,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeyInsert,
  KeyF1 = 0x1101,   // KeyF1 + n - 1 is Fn, up to F12
};
// Key name as the script writes it ("Escape", "Enter", "F5", "Left", "A") <-> code.
int KeyFromName(const char* name);          // KeyNone when unknown
const char* KeyName(int key);               // "" when unknown

enum NotifyCode : int {
  NotifyClicked = 0,      // push button, check box, radio, menu, accelerator, tool button
  NotifyChanged = 1,      // an edit's (or combo's edit field's) text was changed by the user
  NotifySelection = 2,    // list, combo, drop-down list, list view or tab selection changed
  NotifyDoubleClick = 3,  // an entry of a list or list view was double-clicked
  NotifyFocusLost = 4,    // an edit (or a combo's edit field) lost the keyboard focus
  NotifyHotTrack = 5,     // the pointer rests on a list view row (param1: the row), when
                          // hover tracking is on for that list view
};

enum CommandSource : int {
  CommandFromMenu = 0,
  CommandFromAccelerator = 1,
  CommandFromToolBar = 2,
  CommandFromControl = 3,
  CommandFromProgram = 4,
};

struct Event {
  EventKind kind = EventNone;
  WindowId window = 0;
  int x = 0, y = 0;             // client position (mouse events), frame position (EventMove)
  int width = 0, height = 0;    // client size (EventSize)
  int button = 0;               // MouseButton of the press or release
  int buttons = 0;              // ButtonBits held after the event
  int modifiers = 0;            // Modifier bits
  int key = 0;                  // KeyCode (EventKeyDown) or character (EventChar)
  int wheel = 0;                // wheel steps, positive away from the user
  int id = 0;                   // command, control, timer, menu or program message id
  int code = 0;                 // NotifyCode of EventCommand
  int source = 0;               // CommandSource of EventCommand
  long long param1 = 0, param2 = 0;   // EventProgram parameters
  long long serial = 0;         // the layer's number of a mouse or key event (PostEvent)
};

// A window's (or dialog's) handler. Returns 1 when it handled the event, 0 to let the layer do
// its default (EventClose: dispose of the window; dialog buttons 1 and 2: finish with 1 or 0).
using EventHandler = int (*)(const Event& event);

// ---------------------------------------------------------------------------------------------
// Windows

enum WindowStyle : int {
  StyleFrame = 1,        // top-level frame: border, caption, system menu
  StyleChild = 2,        // inside its parent's client area
  StyleCaption = 4,      // has a title bar (frames always do)
  StyleSizing = 8,       // resizable border
  StyleVisible = 16,     // shown at once
  StyleNoActivate = 32,  // shown without taking the focus
  StyleMaximised = 64,   // frame created maximised over the work area
  StyleMinimiseBox = 128,
  StyleMaximiseBox = 256,
};

struct WindowSpec {
  const char* kind = "";        // the program's window kind ("Graphics", "MenuApps1"), recorded
  const char* title = "";
  int x = 0, y = 0, width = 0, height = 0;   // outer frame, in parent client (or screen) pixels
  WindowId parent = 0;
  int style = StyleFrame | StyleVisible;
  EventHandler handler = nullptr;
  const char* menu = nullptr;   // name of a menu bar defined with DefineMenu, or null
  void* data = nullptr;         // the program's own word (WindowData)
  uint8_t background = 0;       // palette index the picture is cleared with
  int minWidth = 0, minHeight = 0;   // the smallest outer size of a sizing frame (0: none)
};

// Opens a window; the handler receives EventCreate before this returns. 0 when refused.
WindowId OpenWindow(const WindowSpec& desc);
// Sends EventDestroy, disposes of the window's children, controls and timers. Modal dialog
// loops of the window end.
int DisposeWindow(WindowId window);
int WindowExists(WindowId window);
WindowId WindowParent(WindowId window);
std::string WindowKind(WindowId window);
void* WindowData(WindowId window);
int SetWindowData(WindowId window, void* data);
EventHandler WindowHandler(WindowId window);
int SetWindowHandler(WindowId window, EventHandler handler);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};
// Moves and sizes the outer frame; EventMove and EventSize are queued when they change.
int PlaceWindow(WindowId window, int x, int y, int width, int height);
Rect WindowPlace(WindowId window);
// Client area: the frame less border, caption and menu bar; the tool bar and status bar lie
// inside it (ToolBarHeight, StatusBarHeight).
int ClientSize(WindowId window, int* width, int* height);
// Offset of the client area's top-left corner from the frame's (border, caption, menu bar).
int ClientOffset(WindowId window, int* dx, int* dy);
int SetWindowVisible(WindowId window, int visible, int activate = 1);
int WindowVisible(WindowId window);
int SetWindowEnabled(WindowId window, int enabled);
int WindowEnabled(WindowId window);
int SetWindowTitle(WindowId window, const char* title);
std::string WindowTitle(WindowId window);
int BringToTop(WindowId window);
int SetFocusWindow(WindowId window);
WindowId FocusWindow();

// The window's picture: client-sized, kept across repaints; resized (and cleared to the
// window's background) when the client size changes. Null for an unknown window.
raster::Image* WindowPicture(WindowId window);
// Queues one EventPaint (repeated requests before it is delivered are merged).
int RequestRepaint(WindowId window);
// Delivers a pending EventPaint of the window now, and has the backend show the picture.
int RepaintNow(WindowId window);
// Has the backend show the current picture without a paint event (after drawing into it).
int ShowPicture(WindowId window);

// The graphics window that script input (click, move, key) and the headless cancel go to.
int SetCurrentGraphicsWindow(WindowId window);
WindowId CurrentGraphicsWindow();

// ---------------------------------------------------------------------------------------------
// Event pump, input queues, messages, quit

enum PumpMode : int { PumpNoWait = 0, PumpWait = 1 };
enum PumpResult : int {
  PumpQuit = -2,       // RequestQuit was called (or the script said quit)
  PumpNoInput = -1,    // nothing was delivered and nothing more will come (headless: the script
                       // is used up and the queues are empty): a loop should end
  PumpIdle = 0,        // nothing pending now (no-wait)
  PumpDispatched = 1,  // one or more events were delivered to their handlers
};
// Delivers the events pending at the call (a batch, in order) to their handlers. With PumpWait,
// waits until there is something to deliver. Nested calls (from handlers, commands, pick
// loops) are allowed. Headless: when the queue is empty, the next script step is taken first.
int PumpEvents(PumpMode mode);
// The pump of the program's main loop (and of RunScriptToEnd): as PumpEvents, but the mouse and
// key input it delivers itself leaves the windows' input queues (see below). The pumps of loops
// inside a command it runs are plain ones.
int PumpMainLoop(PumpMode mode);
// Delivers one pending EventPaint (of any window), if there is one. 1 delivered.
int PumpPaint();

// Every mouse and key event of a window is also kept, in order, in the window's input queue
// (at most 256; the oldest goes first) until a loop takes it, so a press delivered together with
// its release is never lost. The handler sees each event once, when it is pumped. Input that the
// main loop's pump delivers (PumpMainLoop: no command runs, so no loop reads it) leaves the queue
// once its handler has seen it: a pick, zoom or choice loop only gets what was given after it
// started.
// Headless: when the queue is empty and the script has no input left for the loop, TakeInput and
// PeekInput give a right-button press (then its release), delivered to the handler too: the
// cancel of a pick loop, so no loop waits forever.
int TakeInput(WindowId window, Event* event);   // oldest input event of the window (0: of any)
int PeekInput(WindowId window, Event* event);
int InputCount(WindowId window);
int ClearInput(WindowId window);                // 0: every window
// Last known pointer in the window's client coordinates; 1 when it is inside the client area.
int PointerPosition(WindowId window, int* x, int* y);
int ButtonsDown();                              // ButtonBits held now
WindowId WindowUnderPointer();                  // topmost window under the pointer, 0 none

// The program's own messages. Post queues; Send calls the handler now and returns its result.
int PostProgramMessage(WindowId window, int message, long long param1 = 0, long long param2 = 0);
int SendProgramMessage(WindowId window, int message, long long param1 = 0, long long param2 = 0);
// Queues a command event (as a menu choice would) for the window.
int PostCommand(WindowId window, int commandId, int source = CommandFromProgram);
// Queues any event (kind and window set by the caller); mouse and key events also join the
// window's input queue. Backends use it for real input; tests use it for synthetic input.
int PostEvent(const Event& event);

// Asks every pump to return PumpQuit from now on; the program's main loop then ends.
int RequestQuit(int exitCode = 0);
int QuitRequested();
int QuitCode();

// Watchdog: consecutive polls that found nothing to deliver (reset by every delivered input).
int IdlePolls();
// Headless: when the polls (pumps and cancels given to input readers) since the script last
// moved on reach the limit, the watchdog handler runs; by default it records "watchdog",
// writes the record file and ends the process with exit code 3.
void SetWatchdogLimit(int polls);               // default 20000
using WatchdogHandler = void (*)();
void SetWatchdogHandler(WatchdogHandler handler);   // null: the default

// ---------------------------------------------------------------------------------------------
// Mouse capture and cursor

int CaptureMouse(WindowId window);   // the previous holder gets EventCaptureLost
int ReleaseMouse();
WindowId MouseCaptureWindow();

enum CursorShape : int { CursorArrow = 0, CursorBusy, CursorCross, CursorHand, CursorMove, CursorText };
int SetCursorShape(CursorShape shape);
CursorShape CurrentCursorShape();

// ---------------------------------------------------------------------------------------------
// Menus

enum MenuFlags : int {
  MenuSeparator = 1,
  MenuChecked = 2,
  MenuGrey = 4,        // shown greyed and cannot be chosen
};

// One line of a menu table. depth 0 lines are the pop-up titles of a menu bar (or the items of a
// pop-up menu); a line followed by deeper lines opens a sub-menu holding them.
struct MenuItemSpec {
  int depth = 0;
  int id = 0;                 // command id (0 for sub-menu titles and separators)
  const char* text = "";      // "&File", "Open...\tCtrl+O"; ignored for separators
  int flags = 0;
};

// Defines (or replaces) the named menu from a table; names are looked up without regard to
// case ("MAIN", "main"). Returns the menu, 0 when refused.
MenuId DefineMenu(const char* name, const MenuItemSpec* items, int count);
MenuId FindMenu(const char* name);
MenuId NewMenu();                            // an empty, unnamed menu (pop-up or sub-menu)
int DeleteMenu(MenuId menu);                 // with its sub-menus
void ResetMenus();                           // every menu and accelerator table
// Items at a position (0-based) within one menu level; position -1 or past the end appends.
int InsertMenuItemAt(MenuId menu, int position, int id, const char* text, int flags = 0,
                     MenuId subMenu = 0);
int AppendMenuItem(MenuId menu, int id, const char* text, int flags = 0, MenuId subMenu = 0);

enum MenuLookup : int { ById = 0, ByPosition = 1 };
// By id, the item is searched in the menu and all its sub-menus; by position, in the menu's own
// level only. 0 when not found.
int RemoveMenuItem(MenuId menu, int item, MenuLookup by);
int SetMenuCheck(MenuId menu, int item, MenuLookup by, int checked);
int MenuCheck(MenuId menu, int item, MenuLookup by);          // -1 when not found
int SetMenuGrey(MenuId menu, int item, MenuLookup by, int grey);
int MenuGreyed(MenuId menu, int item, MenuLookup by);         // -1 when not found
int SetMenuText(MenuId menu, int item, MenuLookup by, const char* text);
std::string MenuText(MenuId menu, int item, MenuLookup by);
int MenuItemCount(MenuId menu);
int MenuItemId(MenuId menu, int position);                    // -1 when out of range
MenuId SubMenu(MenuId menu, int position);                    // 0 when the item has none
// 1 when the id is an item of the menu or one of its sub-menus.
int MenuHasItem(MenuId menu, int id);

int SetWindowMenu(WindowId window, MenuId menu);   // 0 menu removes the menu bar
MenuId WindowMenu(WindowId window);
int RedrawMenuBar(WindowId window);
// Shows a pop-up menu at client (x, y) of the window; returns the chosen command id, 0 when
// none was chosen. Headless: the answer named after the menu ("answer <menu name> OK id=<n>"),
// else 0.
int ShowPopupMenu(WindowId window, MenuId menu, int x, int y);

// Accelerators: key (KeyCode) with modifiers -> command id, delivered as EventCommand with
// source CommandFromAccelerator instead of the key events.
struct AcceleratorSpec {
  int key = 0;
  int modifiers = 0;
  int commandId = 0;
};
int DefineAccelerators(const char* name, const AcceleratorSpec* keys, int count);
int UseAccelerators(WindowId window, const char* name);    // null or "" removes them

// ---------------------------------------------------------------------------------------------
// Tool bar and status bar (of a frame window)

struct ToolButtonSpec {
  int commandId = 0;          // 0: a separator
  int image = 0;              // index into the image strip
  const char* tip = "";
  // A freedesktop icon-theme name ("document-open"): the desktop shows the theme's image of
  // that name where it has one, else the strip's image. "" for none.
  const char* icon = "";
};
// Sets the window's tool bar: buttons in order, each drawing `imageWidth` x `imageHeight`
// pixels taken from `images` (a strip of images side by side; null for none).
int SetToolBar(WindowId window, const ToolButtonSpec* buttons, int count,
               const raster::Image* images, int imageWidth, int imageHeight);
int RemoveToolBar(WindowId window);
int SetToolBarVisible(WindowId window, int visible);
int ToolBarVisible(WindowId window);
int ToolBarHeight(WindowId window);                  // 0 when none or hidden
int ToolButtonCount(WindowId window);                // separators included
// Position of a button (or separator) inside the tool bar.
Rect ToolButtonPlace(WindowId window, int index);
int SetToolTip(WindowId window, int commandId, const char* tip);
std::string ToolTip(WindowId window, int commandId);
int SetToolButtonState(WindowId window, int commandId, int enabled, int checked);

int SetStatusBar(WindowId window, int visible);      // creates it on first use
int StatusBarVisible(WindowId window);
int StatusBarHeight(WindowId window);                // 0 when none or hidden
// Parts by right edge in pixels; -1 for the last part reaching the right border.
int SetStatusParts(WindowId window, const int* rightEdges, int count);
int SetStatusText(WindowId window, int part, const char* text);   // recorded
std::string StatusText(WindowId window, int part);

// ---------------------------------------------------------------------------------------------
// Controls: children of a window or a dialog, addressed by (window, control id)

enum ControlKind : int {
  ControlEdit = 0,     // single-line edit (ControlMultiLine for more)
  ControlCombo,        // drop-down list with an editable field
  ControlDropList,     // drop-down list without an edit field
  ControlList,         // list box
  ControlListView,     // report view: columns and rows of cells
  ControlTab,          // tab strip
  ControlLabel,        // static text (the program may change it)
  ControlGroup,        // group box with a title
  ControlButton,       // push button
  ControlCheck,        // check box
  ControlRadio,        // radio button; buttons with ids in a run form one group
  ControlPicture,      // frame showing a raster the program paints (EventPaint with its id)
  ControlProgress,     // progress bar
};

enum ControlFlags : int {
  ControlMultiLine = 1,
  ControlReadOnly = 2,
  ControlDefaultButton = 4,
  ControlHidden = 8,
  ControlGreyed = 16,
  ControlSorted = 32,       // list and combo keep their entries sorted
  ControlOnToolBar = 64,    // placed on the window's tool bar (x, y relative to it)
  ControlScrollBar = 128,
  ControlNewGroup = 256,    // a radio that starts a new group although its id continues a run
};

struct ControlSpec {
  ControlKind kind = ControlEdit;
  int id = 0;
  const char* text = "";    // initial text, label or title
  int x = 0, y = 0, width = 0, height = 0;   // dialog units in templates, pixels in AddControl
  int flags = 0;
};

int AddControl(WindowId window, const ControlSpec& desc);      // pixels; 0 when the id is taken
int RemoveControl(WindowId window, int id);
int HasControl(WindowId window, int id);
int ControlKindOf(WindowId window, int id);                    // -1 when none
int PlaceControl(WindowId window, int id, int x, int y, int width, int height);
Rect ControlPlace(WindowId window, int id);

// Text of an edit, combo (its edit field), drop-down list (the selected entry), label, group,
// button, check box or radio. Setting a drop-down list's text selects the matching entry.
int SetControlText(WindowId window, int id, const char* text);
std::string ControlText(WindowId window, int id);
// Bounded copy of ControlText (truncated, always terminated); returns the length copied.
int ControlTextInto(WindowId window, int id, char* buffer, int size);
int SetControlCheck(WindowId window, int id, int checked);     // check box or radio
int ControlChecked(WindowId window, int id);                    // 0 when not checked or none
// Checks `chosen` and clears the other radios with ids first..last.
int CheckRadio(WindowId window, int first, int last, int chosen);
int CheckedRadio(WindowId window, int first, int last);        // id, 0 when none
int EnableControl(WindowId window, int id, int enabled);
int ControlEnabled(WindowId window, int id);
int ShowControl(WindowId window, int id, int visible);
int ControlShown(WindowId window, int id);
int SetControlFocus(WindowId window, int id);

// Entries of a list, combo or drop-down list; rows of a list view (column 0); tabs of a tab.
int AddItem(WindowId window, int id, const char* text);                // index, -1 refused
int InsertItem(WindowId window, int id, int index, const char* text);  // 0: at the top; -1: end
int RemoveItem(WindowId window, int id, int index);
int ClearItems(WindowId window, int id);
int ItemCount(WindowId window, int id);
std::string ItemText(WindowId window, int id, int index);
int FindItem(WindowId window, int id, const char* text);    // exact match, -1 when none
int SetSelection(WindowId window, int id, int index);       // -1 clears it
int Selection(WindowId window, int id);                     // -1 when none
int SetTopItem(WindowId window, int id, int index);         // scrolls a list

// List view columns and cells.
int AddListColumn(WindowId window, int id, const char* title, int width);
int ListColumnCount(WindowId window, int id);
int SetListCell(WindowId window, int id, int row, int column, const char* text);  // grows rows
std::string ListCell(WindowId window, int id, int row, int column);
std::string ListColumnTitle(WindowId window, int id, int column);   // "" when none
// Removes every column of a list view (its rows stay).
int RemoveListColumns(WindowId window, int id);
// Appends rows (cells from column 0) to a list view in one change: the way to fill long tables.
int AppendListRows(WindowId window, int id, const std::vector<std::vector<std::string>>& rows);
// Hover tracking: a list view with it on reports the row under a resting pointer
// (NotifyHotTrack) after `hoverMilliseconds`. Off by default.
int SetListHoverTracking(WindowId window, int id, int on, int hoverMilliseconds);
int ListHoverTracking(WindowId window, int id);

// Picture frame: a raster of the control's size that the program paints (on EventPaint with
// the control's id, or whenever it likes followed by RepaintControl).
raster::Image* ControlImage(WindowId window, int id);
int RequestControlRepaint(WindowId window, int id);   // queues EventPaint with id = control
int RepaintControl(WindowId window, int id);          // shows the picture now

int SetProgressRange(WindowId window, int id, int low, int high);
int SetProgressPosition(WindowId window, int id, int position);
int ProgressPosition(WindowId window, int id);

// ---------------------------------------------------------------------------------------------
// Dialog templates and dialogs

struct DialogTemplate {
  const char* name = "";       // "TESTDLG_STATIC"; looked up without regard to case
  int number = 0;              // numbered templates (0: none)
  int width = 0, height = 0;   // dialog units (DialogUnitsToPixels)
  const char* caption = "";
  const ControlSpec* controls = nullptr;   // OK (id 1) and Cancel (id 2) are added when absent
  int controlCount = 0;
};
// Copies the template into the layer's table (replacing one of the same name or number).
// Returns its index, -1 when refused.
int DefineDialogTemplate(const DialogTemplate& dialogTemplate);
int FindDialogTemplate(const char* name);         // index, -1 when none
int FindDialogTemplateNumber(int number);         // index, -1 when none
int DialogTemplateCount();
std::string DialogTemplateName(int index);
void ResetDialogTemplates();
// Dialog units to pixels (4 horizontal and 8 vertical units per average character cell).
int DialogUnitsToPixels(int* x, int* y);

// Runs the template's dialog modally over `owner`. The handler receives EventInit (fill the
// controls), then EventCommand (id = control, code = NotifyCode), EventPaint for picture frames
// (id = control) and EventClose. FinishDialog ends it; buttons 1 (OK) and 2 (Cancel) and the
// close box end it with 1 / 0 when the handler leaves them to the layer. Returns the finishing
// code, -1 when the template is unknown.
int RunDialog(WindowId owner, const char* templateName, EventHandler handler, void* data = nullptr);
int RunDialogNumber(WindowId owner, int number, EventHandler handler, void* data = nullptr);
// Opens a modeless dialog; returns the dialog's window (0 when the template is unknown).
// Headless: a queued answer for its template is applied when it opens, and an answer line read
// while it is open is applied at once (then OK presses button 1; Cancel leaves it open).
WindowId OpenDialog(WindowId owner, const char* templateName, EventHandler handler,
                    void* data = nullptr);
// Ends a modal dialog with `code` (RunDialog returns it) or closes a modeless one.
int FinishDialog(WindowId dialog, int code);
std::string DialogTemplateOf(WindowId dialog);    // the template name of a dialog window
int IsDialog(WindowId window);

// ---------------------------------------------------------------------------------------------
// Message boxes, file and print dialogs

enum BoxButtons : int {
  BoxOk = 0, BoxOkCancel, BoxYesNo, BoxYesNoCancel,
  BoxDefaultNo = 0x100,   // added to the buttons: No (else Cancel) is the default, not Yes
};
enum BoxIcon : int { IconNone = 0, IconInfo, IconWarning, IconQuestion, IconStop };
enum Answer : int { AnswerCancel = 0, AnswerOk = 1, AnswerYes = 2, AnswerNo = 3 };
// Shows a message box and returns the button pressed. Headless: the queued answer for the
// caption, else the cancelling button (Cancel; No for Yes/No; OK for an OK box). Recorded.
int ShowMessageBox(WindowId owner, const char* caption, const char* text, int buttons = BoxOk,
                   int icon = IconNone);
const char* AnswerName(int answer);               // "OK", "Cancel", "Yes", "No"

struct FileDialogSpec {
  const char* title = "";
  // Pairs of description and patterns separated by '|':
  // "Project Files (*.PRT)|*.PRT|All Files (*.*)|*.*"; several patterns by ';'.
  const char* filter = "";
  const char* defaultExtension = "";   // "PRT": added to a name typed without one
  const char* initialPath = "";        // folder or file name to start from
  int mustExist = 0;                   // open: the file must exist
  int askOverwrite = 0;                // save: ask before replacing
};
// 1 with the chosen path, 0 when cancelled. Headless: the queued "file" answer. Recorded.
int AskOpenFile(WindowId owner, const FileDialogSpec& desc, std::string* path);
int AskSaveFile(WindowId owner, const FileDialogSpec& desc, std::string* path);

struct PrintSetup {
  int toFile = 0;               // print into `path` (a PDF on the desktop, text + pictures headless)
  std::string path;
  std::string printerName;
  int copies = 1;
  int pageWidth = 2480;         // printable page in pixels
  int pageHeight = 3508;
  int dotsPerInch = 300;
};
// The print dialog. 1 with the setup filled, 0 when cancelled. Headless: a queued "file"
// answer prints to that file, else cancel.
int AskPrint(WindowId owner, const char* title, PrintSetup* setup);
// 1 when the system has a default printer (headless: always).
int PrinterAvailable();

// Starts an outside program (help viewer, editor, calculator) from its argument vector, never
// through a shell, and does not wait for it; argv[0] is the program's absolute path. 1 started.
// Headless: nothing is started; the request is recorded ("note: start ...") and answered as
// started.
int StartOutsideProgram(const std::vector<std::string>& argv);

// Printing: a document of pages, each a picture (scaled to the page keeping its shape) or lines
// of text. Pages are recorded.
int BeginPrintJob(const PrintSetup& setup, const char* documentName);
int PrintPicturePage(const raster::Image& picture);
int PrintTextPage(const std::vector<std::string>& lines);
int EndPrintJob();        // 1 when every page went out
int AbortPrintJob();
int PrintJobActive();

// ---------------------------------------------------------------------------------------------
// Clipboard, timers, screen

int SetClipboardText(const std::string& text);
std::string ClipboardText();

// Timers deliver EventTimer to the window every `milliseconds` (at least 1) until stopped.
int StartTimer(WindowId window, int timerId, int milliseconds);
int StopTimer(WindowId window, int timerId);

struct ScreenMetrics {
  int workLeft = 0, workTop = 0, workWidth = 0, workHeight = 0;   // desktop work area
  int frameWidth = 0;        // sizing border
  int borderWidth = 0;       // thin border
  int captionHeight = 0;
  int menuBarHeight = 0;
  int minTrackWidth = 0;     // narrowest frame the user can size a window to
  int charWidth = 0;         // average character of the default interface font
  int charHeight = 0;
};
ScreenMetrics GetScreenMetrics();

// ---------------------------------------------------------------------------------------------
// Script and record (headless; the record is kept by every backend)

// The program's hook for script lines the layer cannot execute itself: "command <line>",
// "menu <id>", "panel <title> <label>", "save-picture <file>", "wait-engine" (the whole line
// is passed). Returns 1 done, 0 failed or not known (recorded as "script-failed"). A "menu"
// line the hook does not take is posted by the layer as EventCommand to the window whose menu
// bar holds the id (a greyed item is not chosen); a "save-picture" line it does not take saves
// the current graphics window's picture (BMP, or PNG by the extension).
using ScriptHook = int (*)(const char* line);
void SetScriptHook(ScriptHook hook);
// A "panel" line normally waits, like "command" and "menu", until the running command has ended.
// While the program runs a modal loop that reads the PROCESS panels itself (a choice list, a
// sketch), the filter says which panel lines that loop takes as its next input (1 take now).
using PanelLineFilter = int (*)(const char* line);
void SetPanelLineFilter(PanelLineFilter filter);
// Headless: 1 when the script has nothing left for the loop that reads input now.
int ScriptInputExhausted();
int LoadScriptFile(const std::string& path, std::string* error = nullptr);   // appends its lines
int AddScriptLine(const char* line);          // appends one line; 0 when it is malformed
int AddScriptText(const char* text);          // appends several lines ('\n' separated)
int ScriptLinesLeft();
// Runs script lines until the script is used up or quit is asked, pumping events in between;
// the program's main loop may call this instead of pumping itself. Returns QuitCode().
int RunScriptToEnd();
// Splits a script line into words: blanks separate, "double quotes" keep blanks inside a word.
std::vector<std::string> SplitScriptWords(const char* line);
// Headless dialog answers name fields by control id ("102=1.5") or by a key the program
// resolves to a control id (its own slot names, "S2=1.5"); without a resolver, "S<k>" or
// "slot<k>" is control 100 + k. The resolver returns 0 for an unknown key.
using FieldKeyResolver = int (*)(WindowId dialog, const char* key);
void SetFieldKeyResolver(FieldKeyResolver resolver);

// Everything shown, in order, one line each: message boxes, dialogs with their texts and
// answers, file and print dialogs, status texts, list box lines, printed pages, clipboard, menu
// choices and notes of the script. Line forms are listed in SCRIPT.md.
int RecordCount();
std::string RecordLine(int index);
std::vector<std::string> RecordLines();
// Index of the first line at or after `from` that contains `fragment`, -1 when none.
int FindRecord(const char* fragment, int from = 0);
void ClearRecord();
int WriteRecordFile(const std::string& path);
void RecordNote(const char* text);            // the program's own line: "note: <text>"

}  // namespace ui
