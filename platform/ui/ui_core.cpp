// Start of the layer, windows, the event pump with its input queues, capture, cursor, timers,
// the record and key names.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/os/os.h"
#include "platform/ui/ui_internal.h"

// A weak symbol has a null address when nothing linked into the program defines it, so its address
// has to be tested before each call, as HasDesktopBackend and StartUi do.
extern "C" ui::Backend* QelCreateDesktopBackend() __attribute__((weak));

namespace ui {

// The one state that the functions here share. A window id is its position in Ui.windows plus one,
// so that vector may only grow until ResetUi empties it.
UiState Ui;

namespace {

Backend* (*DesktopFactory)() = nullptr;
Backend* DesktopInstance = nullptr;

// Limit for each window's own input queue. PostEvent drops the oldest entries beyond it; the
// common delivery queue has no such limit.
constexpr int InputQueueLimit = 256;

// These kinds get a serial number, are copied to the window's own input queue and are refused by a
// disabled window.
int IsInputKind(EventKind kind) {
  return kind == EventMouseMove || kind == EventButtonDown || kind == EventButtonUp ||
         kind == EventDoubleClick || kind == EventWheel || kind == EventKeyDown ||
         kind == EventChar;
}

int IsMouseKind(EventKind kind) {
  return kind == EventMouseMove || kind == EventButtonDown || kind == EventButtonUp ||
         kind == EventDoubleClick || kind == EventWheel;
}

void DefaultWatchdog() {
  Record("watchdog", "a loop polled " + std::to_string(Ui.dryPolls) +
                         " times with nothing left to deliver; the program is ended");
  std::fprintf(stderr, "watchdog: a loop polled %d times with nothing left to deliver\n",
               Ui.dryPolls);
  // _Exit runs no exit hooks and flushes no streams, so the record is written and stdio is flushed
  // by hand before it.
  if (!Ui.options.recordPath.empty()) WriteRecordFile(Ui.options.recordPath);
  std::fflush(nullptr);
  std::_Exit(3);
}

void PostTimers();

// The process may end through exit() on any of the program's end paths; the record still goes out.
void WriteRecordAtExit() {
  // The path is read when the process ends, not when the hook is registered. StopUi empties it
  // after writing, which keeps the hook from writing a second time.
  if (!Ui.options.recordPath.empty()) WriteRecordFile(Ui.options.recordPath);
}

}  // namespace

// One more poll that found nothing left to deliver; the watchdog ends a loop that never stops.
void CountDryPoll() {
  if (!Ui.headless) return;
  // With the limit at 20000, the first 19999 dry polls in a row return here and the 20000th goes
  // on to the handler. PumpEvents sets the count back to 0 as soon as there is something to
  // deliver.
  if (++Ui.dryPolls < Ui.watchdogLimit) return;
  Ui.dryPolls = 0;
  (Ui.watchdog ? Ui.watchdog : DefaultWatchdog)();
}

namespace {

// Queues at most one event per timer and call, however many periods have passed. The next due time
// counts from now: with interval 100 and due 1000, a call at 1350 queues one event and sets due to
// 1450.
void PostTimers() {
  if (Ui.timers.empty()) return;
  long long now = os::MonotonicMillis();
  for (TimerState& t : Ui.timers) {
    if (now < t.due) continue;
    Event e;
    e.kind = EventTimer;
    e.window = t.window;
    e.id = t.id;
    Ui.queue.push_back(e);
    t.due = now + t.interval;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and end

void RegisterDesktopBackend(Backend* (*factory)()) { DesktopFactory = factory; }

// Falls back to the headless backend when none has been chosen, so the window calls also have a
// backend before StartUi. It does not call Start on it.
Backend& ActiveBackend() {
  if (!Ui.backend) Ui.backend = HeadlessBackend();
  return *Ui.backend;
}

// Takes the layer's own options out of argv and closes the gaps in place, keeping the order of the
// rest. For "prog --headless a --script f b" argc becomes 3 and argv holds prog, a, b. Options
// read before an error stay set.
int ParseUiOptions(int& argc, char** argv, StartOptions& options, std::string* error) {
  int out = 1;
  int ok = 1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--headless") == 0) {
      options.headless = 1;
    } else if (std::strcmp(a, "--script") == 0 || std::strcmp(a, "--record") == 0) {
      // Both options need a following argument. Without one the option is still removed from argv,
      // and the result becomes 0.
      if (i + 1 >= argc) {
        if (error) *error = std::string("The option ") + a + " needs a file name.";
        ok = 0;
        continue;
      }
      (a[2] == 's' ? options.scriptPath : options.recordPath) = argv[++i];
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
  if (out < 1) argc = 1;
  // Keeps the rule that argv ends with a null pointer, now at the shortened length.
  argv[argc] = nullptr;
  return ok;
}

// Tells only whether a desktop backend can be created. StartUi may still run headless, by option,
// for lack of a display or because the backend fails to start.
int HasDesktopBackend() { return DesktopFactory || QelCreateDesktopBackend ? 1 : 0; }

int StartUi(const StartOptions& options, std::string* error) {
  if (Ui.started) StopUi();
  // Clears the menu and template tables along with the windows, so whatever fills them must run
  // after StartUi. The options are copied after this call because it resets them too.
  ResetUi();
  Ui.options = options;
  // An exit hook cannot be taken back, so it is registered once per process, however often the
  // layer is started again.
  static int atExitSet = 0;
  if (!atExitSet && !options.recordPath.empty()) {
    std::atexit(WriteRecordAtExit);
    atExitSet = 1;
  }
  // A desktop is tried only if the caller did not ask for headless and at least one of the two
  // display variables is set and not empty.
  int wantDesktop = !options.headless &&
                    (!os::GetEnv("DISPLAY").empty() || !os::GetEnv("WAYLAND_DISPLAY").empty());
  Backend* chosen = nullptr;
  if (wantDesktop) {
    if (DesktopFactory) {
      // The instance is created once and used again by later starts. A registered factory goes
      // before the weakly linked function, and a null result leads to the headless backend.
      if (!DesktopInstance) DesktopInstance = DesktopFactory();
      chosen = DesktopInstance;
    } else if (QelCreateDesktopBackend) {
      if (!DesktopInstance) DesktopInstance = QelCreateDesktopBackend();
      chosen = DesktopInstance;
    }
  }
  if (chosen && !chosen->Start(options, error)) chosen = nullptr;   // falls back to headless
  if (!chosen) {
    chosen = HeadlessBackend();
    Ui.backend = chosen;
    Ui.headless = 1;
    // Only a failing headless start makes StartUi fail. Ui.started then stays 0, so StopUi will
    // not call Stop on the backend.
    if (!chosen->Start(options, error)) return 0;
  } else {
    Ui.backend = chosen;
    Ui.headless = 0;
  }
  Ui.started = 1;
  return 1;
}

// Disposes the windows without a parent; DisposeWindow takes their children along.
void StopUi() {
  for (auto& w : Ui.windows)
    if (w && !w->parent) DisposeWindow(w->id);
  // Written after the windows are gone, so that lines recorded by their destroy handlers are
  // included.
  if (!Ui.options.recordPath.empty()) WriteRecordFile(Ui.options.recordPath);
  if (Ui.started) ActiveBackend().Stop();
  Ui.options.recordPath.clear();   // written: the exit hook has nothing more to do
  Ui.started = 0;
}

// Drops all state without sending EventDestroy or telling the backend about the windows, which is
// why StartUi runs StopUi first. Window ids begin at 1 again afterwards, so ids kept from before
// must not be used.
void ResetUi() {
  Ui.windows.clear();
  Ui.queue.clear();
  Ui.timers.clear();
  Ui.record.clear();
  ResetMenuTables();
  ResetTemplateTable();
  Ui.graphicsWindow = Ui.capture = Ui.focus = 0;
  Ui.cursor = CursorArrow;
  Ui.pointerX = Ui.pointerY = Ui.buttons = 0;
  Ui.quit = Ui.quitCode = 0;
  Ui.pumpDepth = Ui.scriptDepth = 0;
  Ui.dryPolls = Ui.idlePolls = 0;
  Ui.watchdogLimit = 20000;
  Ui.watchdog = nullptr;
  Ui.swallowChar = 0;
  Ui.inputSerial = 0;
  Ui.mainPumpDepth = 0;
  Ui.clipboard.clear();
  Ui.printing = 0;
  Ui.printPages.clear();
  Ui.options = StartOptions();
  // While the layer is started, the chosen backend and the headless flag survive a reset;
  // otherwise the next StartUi chooses afresh.
  if (!Ui.started) {
    Ui.backend = nullptr;
    Ui.headless = 1;
  }
  ResetHeadless();
}

int IsHeadless() { return Ui.backend ? Ui.headless : 1; }
const char* BackendName() { return ActiveBackend().Name(); }

// ---------------------------------------------------------------------------------------------
// Windows

WindowState* FindWindowState(WindowId window) {
  // Returns null for 0, for ids out of range and for disposed windows, whose slot stays empty. The
  // state lives on the heap behind its slot, so the pointer survives growth of the vector but not
  // disposal: look it up again after any call that can run a handler.
  if (window < 1 || window > static_cast<int>(Ui.windows.size())) return nullptr;
  WindowState* w = Ui.windows[window - 1].get();
  return w;
}

namespace {

// Border, caption and menu bar around the client area of a window.
void FrameInsets(const WindowState& w, int* left, int* top, int* right, int* bottom) {
  ScreenMetrics m = ActiveBackend().Metrics();
  int border = 0;
  // The wide sizing frame needs both StyleFrame and StyleSizing. A frame alone, or a caption or
  // sizing style without a frame, gets the thin border.
  if (w.style & StyleFrame) border = (w.style & StyleSizing) ? m.frameWidth : m.borderWidth;
  else if (w.style & (StyleCaption | StyleSizing)) border = m.borderWidth;
  // A dialog gets the caption height whatever its style says. Caption and menu bar add to the top
  // inset only.
  int caption = ((w.style & (StyleFrame | StyleCaption)) || w.isDialog) ? m.captionHeight : 0;
  int menu = w.menu ? m.menuBarHeight : 0;
  *left = *right = *bottom = border;
  *top = border + caption + menu;
}

}  // namespace

// Keeps the picture at the client size. On a change the picture is made anew and only the palette
// is carried over, not the pixels, so PlaceWindow and OpenWindow request a repaint after it.
void FitPicture(WindowState& w) {
  int cw = 0, ch = 0;
  ClientSize(w.id, &cw, &ch);
  if (cw != w.picture.width || ch != w.picture.height) {
    raster::Image old = std::move(w.picture);
    raster::InitImage(w.picture, cw, ch, w.background);
    w.picture.palette = old.palette;
  }
}

WindowId OpenWindow(const WindowSpec& desc) {
  // Parent 0 makes a top-level window; any other parent must exist.
  if (desc.parent && !FindWindowState(desc.parent)) return 0;
  auto w = std::make_unique<WindowState>();
  // Must match the slot that push_back fills below, so nothing may add a window between these two
  // steps.
  w->id = static_cast<int>(Ui.windows.size()) + 1;
  w->kind = desc.kind ? desc.kind : "";
  w->title = desc.title ? desc.title : "";
  w->parent = desc.parent;
  w->style = desc.style;
  w->handler = desc.handler;
  w->data = desc.data;
  w->background = desc.background;
  w->minWidth = std::max(0, desc.minWidth);
  w->minHeight = std::max(0, desc.minHeight);
  w->visible = (desc.style & StyleVisible) ? 1 : 0;
  if (desc.menu && *desc.menu) w->menu = FindMenu(desc.menu);
  w->place = Rect{desc.x, desc.y, std::max(w->minWidth, desc.width), std::max(w->minHeight, desc.height)};
  // Only a window without a parent can open maximised. It takes the work area of the screen in
  // place of the position and size asked for.
  if ((desc.style & StyleMaximised) && !desc.parent) {
    ScreenMetrics m = ActiveBackend().Metrics();
    w->place = Rect{m.workLeft, m.workTop, m.workWidth, m.workHeight};
  }
  WindowId id = w->id;
  Ui.windows.push_back(std::move(w));
  // Refers to the state itself, not to its slot, so it stays valid if the create handler opens
  // more windows and the vector moves.
  WindowState& ws = *Ui.windows.back();
  FitPicture(ws);
  Record("window", ws.kind + " | " + Quote(ws.title));
  ActiveBackend().WindowOpened(id);
  Event e;
  e.kind = EventCreate;
  e.window = id;
  // Delivered directly, before OpenWindow returns and after the backend knows the window. The size
  // and paint events below go through the queue instead and arrive with a later pump.
  DeliverEvent(e);
  // The create handler may have disposed its own window, which would leave ws dangling; the lookup
  // therefore has to come before ws is read. In that case the caller gets 0.
  if (FindWindowState(id) && ws.visible) {
    Event s;
    s.kind = EventSize;
    s.window = id;
    s.width = ws.picture.width;
    s.height = ws.picture.height;
    Ui.queue.push_back(s);
    RequestRepaint(id);
  }
  return FindWindowState(id) ? id : 0;
}

int DisposeWindow(WindowId window) {
  WindowState* w = FindWindowState(window);
  // The disposing flag makes a second call for the same window return 0, for example when its
  // destroy handler calls DisposeWindow again.
  if (!w || w->disposing) return 0;
  w->disposing = 1;
  // Children go first, so a child can still reach its parent while its own destroy event is
  // handled.
  for (auto& c : Ui.windows)
    if (c && c->parent == window) DisposeWindow(c->id);
  Event e;
  e.kind = EventDestroy;
  e.window = window;
  // The window can still be found here, so its handler may read the title, data or size for the
  // last time.
  DeliverEvent(e);
  // A dialog disposed while it is still running is marked as ended, and the backend gets its
  // finish code before it hears that the window is gone.
  if (w->isDialog && w->running) {
    w->running = 0;
    ActiveBackend().DialogFinished(window, w->finishCode);
  }
  ActiveBackend().WindowDisposed(window);
  // Timers must go or they would keep posting to a dead id. Events already in Ui.queue are left
  // there; PumpEvents skips those whose window no longer exists.
  Ui.timers.erase(std::remove_if(Ui.timers.begin(), Ui.timers.end(),
                                 [&](const TimerState& t) { return t.window == window; }),
                  Ui.timers.end());
  if (Ui.capture == window) Ui.capture = 0;
  if (Ui.focus == window) Ui.focus = 0;
  if (Ui.graphicsWindow == window) Ui.graphicsWindow = 0;
  // The slot is emptied, not erased, because erasing would shift the ids of all later windows.
  Ui.windows[window - 1].reset();
  return 1;
}

int WindowExists(WindowId window) { return FindWindowState(window) ? 1 : 0; }
WindowId WindowParent(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->parent : 0;
}
std::string WindowKind(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->kind : std::string();
}
void* WindowData(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->data : nullptr;
}
int SetWindowData(WindowId window, void* data) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->data = data;
  return 1;
}
EventHandler WindowHandler(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->handler : nullptr;
}
// A null handler is allowed: DeliverEvent then treats every event as not handled and applies its
// defaults.
int SetWindowHandler(WindowId window, EventHandler handler) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->handler = handler;
  return 1;
}

// The size is that of the whole window with its frame, raised to the minimum before it is
// compared. With a minimum width of 200, asking for 150 on a window already 200 wide does not
// count as a new width.
int PlaceWindow(WindowId window, int x, int y, int width, int height) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  width = std::max(w->minWidth, width);
  height = std::max(w->minHeight, height);
  int moved = x != w->place.x || y != w->place.y;
  int sized = width != w->place.width || height != w->place.height;
  w->place = Rect{x, y, width, height};
  // Must come before the size event, which takes the new client size from the picture.
  FitPicture(*w);
  ActiveBackend().WindowChanged(window, ChangePlace);
  if (moved) {
    Event e;
    e.kind = EventMove;
    e.window = window;
    e.x = x;
    e.y = y;
    Ui.queue.push_back(e);
  }
  // A mere move keeps the picture, so only a new size queues EventSize and a repaint.
  if (sized) {
    Event e;
    e.kind = EventSize;
    e.window = window;
    e.width = w->picture.width;
    e.height = w->picture.height;
    Ui.queue.push_back(e);
    RequestRepaint(window);
  }
  return 1;
}

Rect WindowPlace(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->place : Rect();
}

// Takes the frame off the window's size and never goes below 0. For a window of 300 by 200 with
// border 4, caption 20 and menu bar 18 the result is 292 by 154. For an unknown window it writes
// zeros and returns 0.
int ClientSize(WindowId window, int* width, int* height) {
  WindowState* w = FindWindowState(window);
  if (!w) {
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
  }
  int l, t, r, b;
  FrameInsets(*w, &l, &t, &r, &b);
  if (width) *width = std::max(0, w->place.width - l - r);
  if (height) *height = std::max(0, w->place.height - t - b);
  return 1;
}

int ClientOffset(WindowId window, int* dx, int* dy) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  int l, t, r, b;
  FrameInsets(*w, &l, &t, &r, &b);
  if (dx) *dx = l;
  if (dy) *dy = t;
  return 1;
}

// Adds up positions along the chain of parents, since a child's place counts from its parent's
// client area. With a parent at 100,50 and insets 4,24, a borderless child at 10,10 starts at
// 114,84. Both pointers must be given; an unknown window leaves them unwritten.
int ClientOrigin(WindowId window, int* x, int* y) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  int px = 0, py = 0;
  if (w->parent) ClientOrigin(w->parent, &px, &py);
  int dx = 0, dy = 0;
  ClientOffset(window, &dx, &dy);
  *x = px + w->place.x + dx;
  *y = py + w->place.y + dy;
  return 1;
}

int SetWindowVisible(WindowId window, int visible, int activate) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  // Made exactly 0 or 1 so that the comparison with the stored flag finds real changes only.
  visible = visible ? 1 : 0;
  if (w->visible != visible) {
    w->visible = visible;
    ActiveBackend().WindowChanged(window, ChangeVisible);
    Event e;
    e.kind = EventShow;
    e.window = window;
    e.id = visible;
    Ui.queue.push_back(e);
    if (visible) RequestRepaint(window);
  }
  // Stands outside the change test, so a window already visible can still be given the focus.
  if (visible && activate) SetFocusWindow(window);
  return 1;
}

int WindowVisible(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->visible : 0;
}

// Disabling blocks new mouse and key input in PostEvent. Commands, timers, paints and input
// already queued still reach the handler.
int SetWindowEnabled(WindowId window, int enabled) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->enabled = enabled ? 1 : 0;
  ActiveBackend().WindowChanged(window, ChangeEnabled);
  return 1;
}

int WindowEnabled(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->enabled : 0;
}

int SetWindowTitle(WindowId window, const char* title) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->title = title ? title : "";
  Record("title", w->kind + " | " + Quote(w->title));
  ActiveBackend().WindowChanged(window, ChangeTitle);
  return 1;
}

std::string WindowTitle(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->title : std::string();
}

// Only the backend is told; the order in Ui.windows stays, so WindowUnderPointer answers as
// before.
int BringToTop(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  ActiveBackend().WindowChanged(window, ChangeVisible);
  return 1;
}

// Window 0 clears the focus, and the backend is not told of that. No event is queued for the old
// or the new window.
int SetFocusWindow(WindowId window) {
  if (window && !FindWindowState(window)) return 0;
  Ui.focus = window;
  if (window) ActiveBackend().WindowChanged(window, ChangeFocus);
  return 1;
}

WindowId FocusWindow() { return Ui.focus; }

raster::Image* WindowPicture(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? &w->picture : nullptr;
}

// A whole-window paint, id 0, already waiting in the queue covers this request, so repeated calls
// lead to one paint. Queued paints with another id do not count.
int RequestRepaint(WindowId window) {
  if (!FindWindowState(window)) return 0;
  for (const Event& q : Ui.queue)
    if (q.kind == EventPaint && q.window == window && q.id == 0) return 1;
  Event e;
  e.kind = EventPaint;
  e.window = window;
  Ui.queue.push_back(e);
  return 1;
}

// Delivers the first waiting paint of the window ahead of everything else in the queue. Without
// one the handler is not called, but the backend still gets the picture as it is.
int RepaintNow(WindowId window) {
  if (!FindWindowState(window)) return 0;
  for (auto it = Ui.queue.begin(); it != Ui.queue.end(); ++it) {
    if (it->kind == EventPaint && it->window == window) {
      // Copied before the erase, as the handler may change the queue; the loop is left at once
      // because its iterator is no longer valid.
      Event e = *it;
      Ui.queue.erase(it);
      DeliverEvent(e);
      break;
    }
  }
  if (FindWindowState(window)) ActiveBackend().PictureReady(window, 0);
  return 1;
}

int ShowPicture(WindowId window) {
  if (!FindWindowState(window)) return 0;
  ActiveBackend().PictureReady(window, 0);
  return 1;
}

int SetCurrentGraphicsWindow(WindowId window) {
  if (window && !FindWindowState(window)) return 0;
  Ui.graphicsWindow = window;
  return 1;
}

WindowId CurrentGraphicsWindow() { return Ui.graphicsWindow; }

// ---------------------------------------------------------------------------------------------
// Delivery and the pump

int DeliverEvent(const Event& event) {
  // Runs the handler at once, past the queue. Events pass through here in a fixed order:
  // accelerators, the greyed-menu test, the handler, then the defaults for what the handler
  // returned 0 for.
  WindowState* w = FindWindowState(event.window);
  if (!w) return 0;
  Event e = event;
  if (e.kind == EventKeyDown) {
    WindowId owner = 0;
    int command = MatchAccelerator(e, &owner);
    if (command) {
      // The key itself never reaches a handler; the window that owns the accelerator gets a
      // command instead. The flag makes the next EventChar disappear too, or the key's character
      // would arrive as typed text. A later key without an accelerator clears it.
      Ui.swallowChar = 1;
      Event c;
      c.kind = EventCommand;
      c.window = owner;
      c.id = command;
      c.source = CommandFromAccelerator;
      return DeliverEvent(c);
    }
    Ui.swallowChar = 0;
  } else if (e.kind == EventChar && Ui.swallowChar) {
    Ui.swallowChar = 0;
    return 1;
  }
  if (e.kind == EventCommand && e.source == CommandFromMenu && w->menu &&
      MenuGreyed(w->menu, e.id, ById) == 1) {
    // The test is made on delivery, so an item greyed after its command was posted is refused as
    // well. Commands from other sources are not tested here.
    Record("menu", std::to_string(e.id) + " | greyed: not chosen");
    return 0;
  }
  int handled = w->handler ? w->handler(e) : 0;
  // The handler may have disposed the window, so the pointer from before the call must not be used
  // again.
  w = FindWindowState(event.window);
  if (handled || !w) return handled;
  // The layer's defaults for what the handler left alone.
  if (e.kind == EventClose) {
    if (w->isDialog) {
      FinishDialog(w->id, 0);
    } else {
      DisposeWindow(w->id);
    }
  } else if (e.kind == EventCommand && w->isDialog && (e.id == 1 || e.id == 2) &&
             e.code == NotifyClicked) {
    // A clicked control with id 1 ends the dialog with 1, and id 2 ends it with 0. A handler that
    // wants to keep the dialog open must return nonzero.
    FinishDialog(w->id, e.id == 1 ? 1 : 0);
  }
  return handled;
}

int PostEvent(const Event& event) {
  WindowState* w = FindWindowState(event.window);
  if (!w) return 0;
  // A disabled window takes no mouse or key input, whichever backend brings it.
  if (!w->enabled && IsInputKind(event.kind)) return 0;
  if (IsMouseKind(event.kind)) {
    int ox = 0, oy = 0;
    ClientOrigin(event.window, &ox, &oy);
    // The pointer is kept in the coordinates of top-level windows, so it can be converted for any
    // window later. With a client origin of 114,84 an event at 5,6 stores 119,90.
    Ui.pointerX = ox + event.x;
    Ui.pointerY = oy + event.y;
    if (event.kind == EventButtonDown || event.kind == EventDoubleClick) {
      Ui.buttons |= event.button == ButtonLeft ? HeldLeft
                    : event.button == ButtonMiddle ? HeldMiddle
                    : event.button == ButtonRight  ? HeldRight
                                                   : 0;
    } else if (event.kind == EventButtonUp) {
      Ui.buttons &= ~(event.button == ButtonLeft ? HeldLeft
                      : event.button == ButtonMiddle ? HeldMiddle
                      : event.button == ButtonRight  ? HeldRight
                                                     : 0);
    }
  }
  Event e = event;
  // Replaces what the backend supplied with the mask after this event, so a press already shows
  // its own button as held.
  if (IsMouseKind(e.kind)) e.buttons = Ui.buttons;
  // The serial ties together the two copies of one input event, so that DropInput can find the
  // second after the first has been delivered.
  if (IsInputKind(e.kind)) e.serial = ++Ui.inputSerial;
  Ui.queue.push_back(e);
  if (IsInputKind(e.kind)) {
    // Input is stored twice: Ui.queue feeds the handlers, and this queue feeds loops that read
    // with TakeInput or PeekInput.
    w->input.push_back(e);
    while (static_cast<int>(w->input.size()) > InputQueueLimit) w->input.pop_front();
  }
  return 1;
}

namespace {

void DropInput(WindowId window, long long serial) {
  WindowState* w = FindWindowState(window);
  // Serials from PostEvent start at 1, so 0 marks an event that never got one. If the copy has
  // already been taken, nothing is removed.
  if (!w || !serial) return;
  for (auto it = w->input.begin(); it != w->input.end(); ++it)
    if (it->serial == serial) {
      w->input.erase(it);
      return;
    }
}

}  // namespace

int PumpEvents(PumpMode mode) {
  if (Ui.quit) return PumpQuit;
  ++Ui.pumpDepth;
  // Due timers come first: if one is queued, this pump delivers it without asking the backend for
  // input.
  PostTimers();
  int gathered = 1;
  // Steps that post nothing (an answer queued, a command run) are taken until something is there
  // to deliver, so one pump moves the script on by at least one visible step.
  for (int steps = 0; Ui.queue.empty() && !Ui.quit && steps < 1000; ++steps) {
    gathered = ActiveBackend().GatherInput(mode);
    // A negative answer means there is no input left and is counted as a dry poll below; 0 just
    // ends the gathering.
    if (gathered <= 0) break;
  }
  int delivered = 0;
  int inputDelivered = 0;
  // Only events waiting now are delivered, so handlers that keep posting cannot hold the pump
  // here. The loop also tests for an empty queue because a handler may take events out itself, for
  // instance through RepaintNow.
  size_t batch = Ui.queue.size();
  for (size_t i = 0; i < batch && !Ui.queue.empty(); ++i) {
    Event e = Ui.queue.front();
    Ui.queue.pop_front();
    if (!FindWindowState(e.window)) continue;
    if (IsInputKind(e.kind) || e.kind == EventCommand) inputDelivered = 1;
    DeliverEvent(e);
    ++delivered;
    // The main loop's pump runs no command: no loop waits for this input, and a loop started
    // later must not take it (a click made while nothing ran is not the next pick).
    if (Ui.pumpDepth == Ui.mainPumpDepth && IsInputKind(e.kind)) DropInput(e.window, e.serial);
  }
  // gathered starts at 1, so a pump that found events already queued resets both counters, too.
  // Delivered input or a command resets only the idle count.
  if (gathered > 0 || inputDelivered) {
    if (gathered > 0) Ui.dryPolls = 0;
    Ui.idlePolls = 0;
  }
  int result = delivered ? PumpDispatched : PumpIdle;
  if (gathered < 0 && !inputDelivered && !Ui.quit) {
    ++Ui.idlePolls;
    if (!delivered) result = PumpNoInput;
    CountDryPoll();
  }
  --Ui.pumpDepth;
  // A quit requested by a handler replaces the result, but the rest of the batch has been
  // delivered by then.
  if (Ui.quit) return PumpQuit;
  return result;
}

int PumpMainLoop(PumpMode mode) {
  const int saved = Ui.mainPumpDepth;
  // Marks the depth at which the next PumpEvents will run. From depth 0 the mark is 1; a command
  // started by that pump pumps at depth 2, so its input is not dropped and its loop can read it.
  // The old mark is restored for nested main loops.
  Ui.mainPumpDepth = Ui.pumpDepth + 1;
  const int r = PumpEvents(mode);
  Ui.mainPumpDepth = saved;
  return r;
}

int DeliverPaints(WindowId window) {
  int n = 0;
  // Walks by index because handlers may change the queue. After an erase the index stays, as the
  // next event has moved into its place. A paint that the handler queues is delivered in the same
  // call, so a paint handler must not request another one each time.
  for (size_t i = 0; i < Ui.queue.size();) {
    if (Ui.queue[i].kind == EventPaint && Ui.queue[i].window == window) {
      Event e = Ui.queue[i];
      Ui.queue.erase(Ui.queue.begin() + static_cast<long>(i));
      DeliverEvent(e);
      ++n;
      // The handler may have disposed the window; its picture is then gone and must not be handed
      // to the backend.
      if (!FindWindowState(window)) break;
      ActiveBackend().PictureReady(window, e.id);
    } else {
      ++i;
    }
  }
  return n;
}

int PumpPaint() {
  // Takes the first paint of any window, even past older events of other kinds, and delivers just
  // that one.
  for (auto it = Ui.queue.begin(); it != Ui.queue.end(); ++it) {
    if (it->kind == EventPaint) {
      Event e = *it;
      Ui.queue.erase(it);
      DeliverEvent(e);
      if (FindWindowState(e.window)) ActiveBackend().PictureReady(e.window, e.id);
      return 1;
    }
  }
  return 0;
}

// A loop reading input after the script is used up gets the right button, its cancel: the press
// and release are delivered to the handler (as real ones would be) and join the input queue.
int SynthesizeCancel(WindowId window) {
  if (!Ui.headless || !ActiveBackend().InputExhausted()) return 0;
  // The target is the window asked for, else the one with the capture, else the graphics window.
  // If that one does not exist, the first open top-level window that is no dialog is used.
  WindowId target = window ? window : (Ui.capture ? Ui.capture : Ui.graphicsWindow);
  if (!FindWindowState(target)) {
    target = 0;
    for (auto& w : Ui.windows)
      if (w && !w->parent && !w->isDialog) {
        target = w->id;
        break;
      }
  }
  WindowState* w = FindWindowState(target);
  if (!w) return 0;
  // Each made-up cancel counts as a dry poll, so a loop that ignores it is ended by the watchdog.
  // A custom watchdog may return after closing windows, hence the second lookup.
  CountDryPoll();
  w = FindWindowState(target);
  if (!w) return 0;
  int x = 0, y = 0;
  PointerPosition(target, &x, &y);
  Event e;
  e.window = target;
  e.x = x;
  e.y = y;
  e.button = ButtonRight;
  Record("cancel", "right button to " + w->kind + " (no script input left)");
  for (EventKind kind : {EventButtonDown, EventButtonUp}) {
    e.kind = kind;
    Ui.buttons = kind == EventButtonDown ? (Ui.buttons | HeldRight) : (Ui.buttons & ~HeldRight);
    e.buttons = Ui.buttons;
    w = FindWindowState(target);
    if (!w) return 0;
    // Put straight into the window's input queue and delivered by hand. PostEvent would also add
    // it to Ui.queue, and the handler would see it twice.
    w->input.push_back(e);
    DeliverEvent(e);
  }
  return 1;
}

// When nothing is waiting, a cancel may be made up first. Window 0 means any window.
int TakeInput(WindowId window, Event* event) {
  if (!InputCount(window) && !SynthesizeCancel(window)) return 0;
  if (window) {
    WindowState* w = FindWindowState(window);
    // Tested again because the handler that saw the made-up cancel may have taken the input or
    // closed the window.
    if (!w || w->input.empty()) return 0;
    if (event) *event = w->input.front();
    w->input.pop_front();
    return 1;
  }
  // Any window: the oldest event by its place in the posting order is not kept across windows,
  // so the first window with input (by id) gives its oldest.
  for (auto& w : Ui.windows)
    if (w && !w->input.empty()) return TakeInput(w->id, event);
  return 0;
}

// Works like TakeInput but leaves the event in place. A peek can also make up the cancel, which
// then waits for the next TakeInput.
int PeekInput(WindowId window, Event* event) {
  if (!InputCount(window) && !SynthesizeCancel(window)) return 0;
  if (window) {
    WindowState* w = FindWindowState(window);
    if (!w || w->input.empty()) return 0;
    if (event) *event = w->input.front();
    return 1;
  }
  for (auto& w : Ui.windows)
    if (w && !w->input.empty()) return PeekInput(w->id, event);
  return 0;
}

int InputCount(WindowId window) {
  int n = 0;
  for (auto& w : Ui.windows)
    if (w && (!window || w->id == window)) n += static_cast<int>(w->input.size());
  return n;
}

// Empties only the queues that loops read. Copies still in Ui.queue reach the handlers as usual.
int ClearInput(WindowId window) {
  for (auto& w : Ui.windows)
    if (w && (!window || w->id == window)) w->input.clear();
  return 1;
}

// Writes the position relative to the client area even when the pointer is outside, where it may
// be negative; the result is 1 only inside. An unknown window leaves x and y unwritten.
int PointerPosition(WindowId window, int* x, int* y) {
  int ox = 0, oy = 0;
  if (!ClientOrigin(window, &ox, &oy)) return 0;
  int cx = Ui.pointerX - ox, cy = Ui.pointerY - oy;
  if (x) *x = cx;
  if (y) *y = cy;
  int w = 0, h = 0;
  ClientSize(window, &w, &h);
  return cx >= 0 && cy >= 0 && cx < w && cy < h ? 1 : 0;
}

int ButtonsDown() { return Ui.buttons; }

WindowId WindowUnderPointer() {
  WindowId best = 0;
  int bestDepth = -1;
  for (auto& w : Ui.windows) {
    if (!w || !w->visible) continue;
    int depth = 0;
    for (WindowId p = w->parent; p; p = WindowParent(p)) ++depth;
    // The deepest visible window under the pointer wins, and at equal depth the one opened later,
    // because of the >=.
    if (PointerPosition(w->id, nullptr, nullptr) && depth >= bestDepth) {
      best = w->id;
      bestDepth = depth;
    }
  }
  return best;
}

int PostProgramMessage(WindowId window, int message, long long param1, long long param2) {
  if (!FindWindowState(window)) return 0;
  Event e;
  e.kind = EventProgram;
  e.window = window;
  e.id = message;
  e.param1 = param1;
  e.param2 = param2;
  Ui.queue.push_back(e);
  return 1;
}

// Runs the handler before returning and gives back its result, whereas PostProgramMessage only
// queues the message.
int SendProgramMessage(WindowId window, int message, long long param1, long long param2) {
  Event e;
  e.kind = EventProgram;
  e.window = window;
  e.id = message;
  e.param1 = param1;
  e.param2 = param2;
  return DeliverEvent(e);
}

int PostCommand(WindowId window, int commandId, int source) {
  if (!FindWindowState(window)) return 0;
  Event e;
  e.kind = EventCommand;
  e.window = window;
  e.id = commandId;
  e.source = source;
  Ui.queue.push_back(e);
  return 1;
}

// Only sets the flag. Every later PumpEvents returns PumpQuit at once, until ResetUi clears it.
int RequestQuit(int exitCode) {
  Ui.quit = 1;
  Ui.quitCode = exitCode;
  return 1;
}
int QuitRequested() { return Ui.quit; }
int QuitCode() { return Ui.quitCode; }

int IdlePolls() { return Ui.idlePolls; }
// The lowest limit is 2, so a single dry poll never sets off the watchdog.
void SetWatchdogLimit(int polls) { Ui.watchdogLimit = polls > 1 ? polls : 2; }
void SetWatchdogHandler(WatchdogHandler handler) { Ui.watchdog = handler; }

int PumpDepth() { return Ui.pumpDepth; }
namespace {
// Kept outside Ui, so ResetUi and a new start leave the filter in place.
PanelLineFilter ThePanelLineFilter = nullptr;
}
void SetPanelLineFilter(PanelLineFilter filter) { ThePanelLineFilter = filter; }
int PanelLineTakenNow(const char* line) { return ThePanelLineFilter && line ? ThePanelLineFilter(line) : 0; }
int ScriptInputExhausted() { return Ui.headless && ActiveBackend().InputExhausted() ? 1 : 0; }
int ScriptCommandDepth() { return Ui.scriptDepth; }
void EnterScriptCommand() { ++Ui.scriptDepth; }
void LeaveScriptCommand() {
  // Stays at 0 if ResetUi cleared the depth while a command was still running.
  if (Ui.scriptDepth > 0) --Ui.scriptDepth;
}

// ---------------------------------------------------------------------------------------------
// Capture and cursor

int CaptureMouse(WindowId window) {
  if (!FindWindowState(window)) return 0;
  WindowId old = Ui.capture;
  Ui.capture = window;
  // The former holder learns of its loss through the queue. Taking the capture again for the same
  // window posts nothing, and neither does ReleaseMouse.
  if (old && old != window) {
    Event e;
    e.kind = EventCaptureLost;
    e.window = old;
    Ui.queue.push_back(e);
  }
  ActiveBackend().CaptureChanged(window);
  return 1;
}

int ReleaseMouse() {
  Ui.capture = 0;
  ActiveBackend().CaptureChanged(0);
  return 1;
}

WindowId MouseCaptureWindow() { return Ui.capture; }

int SetCursorShape(CursorShape shape) {
  Ui.cursor = shape;
  ActiveBackend().CursorChanged(shape);
  return 1;
}

CursorShape CurrentCursorShape() { return static_cast<CursorShape>(Ui.cursor); }

// ---------------------------------------------------------------------------------------------
// Timers, clipboard, screen

int StartTimer(WindowId window, int timerId, int milliseconds) {
  if (!FindWindowState(window)) return 0;
  int interval = milliseconds > 0 ? milliseconds : 1;
  // A timer is known by window and id together. Starting it again changes the interval and counts
  // from now, without adding a second one.
  for (TimerState& t : Ui.timers)
    if (t.window == window && t.id == timerId) {
      t.interval = interval;
      t.due = os::MonotonicMillis() + interval;
      return 1;
    }
  Ui.timers.push_back(TimerState{window, timerId, interval, os::MonotonicMillis() + interval});
  return 1;
}

// Stops further events only; an EventTimer already queued is still delivered. Returns 0 if there
// was no such timer.
int StopTimer(WindowId window, int timerId) {
  auto it = std::remove_if(Ui.timers.begin(), Ui.timers.end(), [&](const TimerState& t) {
    return t.window == window && t.id == timerId;
  });
  // Has to be worked out before the erase, which makes the iterator invalid.
  int found = it != Ui.timers.end();
  Ui.timers.erase(it, Ui.timers.end());
  return found;
}

int SetClipboardText(const std::string& text) {
  Record("clipboard", Quote(text));
  return ActiveBackend().SetClipboard(text);
}

std::string ClipboardText() { return ActiveBackend().Clipboard(); }

ScreenMetrics GetScreenMetrics() { return ActiveBackend().Metrics(); }

// ---------------------------------------------------------------------------------------------
// Record

std::string Quote(const std::string& text) {
  // Line breaks and tabs become two-character escapes, so a quoted text stays on one line of the
  // record. Quotes and backslashes get a backslash in front, which keeps the closing quote
  // unmistakable.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

void Record(const char* kind, const std::string& text) {
  Ui.record.push_back(std::string(kind) + ": " + text);
}

int RecordCount() { return static_cast<int>(Ui.record.size()); }
std::string RecordLine(int index) {
  if (index < 0 || index >= RecordCount()) return std::string();
  return Ui.record[index];
}
std::vector<std::string> RecordLines() { return Ui.record; }
// Gives the index of the first line from the given one on that contains the fragment, or -1. To
// find the next match, pass the last result plus one.
int FindRecord(const char* fragment, int from) {
  if (!fragment) return -1;
  for (int i = std::max(0, from); i < RecordCount(); ++i)
    if (Ui.record[i].find(fragment) != std::string::npos) return i;
  return -1;
}
void ClearRecord() { Ui.record.clear(); }
void RecordNote(const char* text) { Record("note", text ? text : ""); }

int WriteRecordFile(const std::string& path) {
  // Replaces the whole file, so writing again gives the full record and not a second copy. Binary
  // mode keeps line ends as a single '\n' on every platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  for (const std::string& line : Ui.record) out << line << '\n';
  return out.good() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Names

int SameName(const std::string& a, const std::string& b) {
  // Compares without regard to case. The casts are needed because toupper is undefined for
  // negative char values.
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return 0;
  return 1;
}

std::string UpperName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

namespace {

struct KeyNameEntry {
  const char* name;
  int key;
};

// The order matters where a key has two names: KeyFromName accepts both, while KeyName gives the
// first, so "Escape" and not "Esc".
const KeyNameEntry KeyNames[] = {
    {"Escape", KeyEscape}, {"Esc", KeyEscape},     {"Enter", KeyEnter},
    {"Return", KeyEnter},  {"Tab", KeyTab},         {"Backspace", KeyBackspace},
    {"Delete", KeyDelete}, {"Del", KeyDelete},      {"Left", KeyLeft},
    {"Right", KeyRight},   {"Up", KeyUp},           {"Down", KeyDown},
    {"Home", KeyHome},     {"End", KeyEnd},         {"PageUp", KeyPageUp},
    {"PageDown", KeyPageDown}, {"Insert", KeyInsert}, {"Space", ' '},
};

}  // namespace

int KeyFromName(const char* name) {
  if (!name || !*name) return KeyNone;
  for (const KeyNameEntry& k : KeyNames)
    if (SameName(name, k.name)) return k.key;
  if ((name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9') {
    int n = std::atoi(name + 1);
    // "F12" gives n = 12 and so KeyF1 + 11. "F13" fails here, and since it is longer than one
    // character it ends as KeyNone.
    if (n >= 1 && n <= 12 && std::strlen(name) <= 3) return KeyF1 + n - 1;
  }
  // A single printable character stands for its upper-case form, so "a" and "A" both give 65. A
  // blank is reached only by the name "Space".
  if (name[1] == 0 && name[0] > ' ' && name[0] < 127)
    return std::toupper(static_cast<unsigned char>(name[0]));
  return KeyNone;
}

const char* KeyName(int key) {
  // Function keys and single characters are returned in these static buffers, so the next such
  // call overwrites the text; copy it to keep it. Names from the table stay valid, and an unknown
  // key gives an empty string.
  static char one[2];
  static char fkey[4];
  for (const KeyNameEntry& k : KeyNames)
    if (k.key == key) return k.name;
  if (key >= KeyF1 && key < KeyF1 + 12) {
    std::snprintf(fkey, sizeof fkey, "F%d", key - KeyF1 + 1);
    return fkey;
  }
  if (key > ' ' && key < 127) {
    one[0] = static_cast<char>(key);
    one[1] = 0;
    return one;
  }
  return "";
}

}  // namespace ui
