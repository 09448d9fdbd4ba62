// The layer's model of windows, controls, menus and templates, shared by the source files of
// platform/ui. Backends use backend.h; nothing else includes this header.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"

namespace ui {

struct ControlState {
  ControlKind kind = ControlEdit;
  int id = 0;
  std::string text;
  Rect place;
  int flags = 0;
  int checked = 0;
  int enabled = 1;
  int shown = 1;
  std::vector<std::string> items;          // entries; list view: column 0 of each row
  int selection = -1;
  int topItem = 0;
  std::vector<std::string> columnTitles;   // list view
  std::vector<int> columnWidths;
  std::vector<std::vector<std::string>> cells;   // list view rows (all columns)
  raster::Image picture;                   // picture frame
  int progressLow = 0, progressHigh = 100, progressPosition = 0;
  int hoverTracking = 0, hoverTime = 0;    // list view
};

struct ToolButtonState {
  int commandId = 0;
  int image = 0;
  std::string tip;
  std::string icon;      // freedesktop icon-theme name, "" none
  int enabled = 1;
  int checked = 0;
};

struct WindowState {
  WindowId id = 0;
  std::string kind;
  std::string title;
  Rect place;
  WindowId parent = 0;
  int style = 0;
  EventHandler handler = nullptr;
  void* data = nullptr;
  uint8_t background = 0;
  int minWidth = 0, minHeight = 0;   // outer size the frame is never made smaller than
  int visible = 0;
  int enabled = 1;
  MenuId menu = 0;
  std::string accelerators;
  raster::Image picture;
  std::vector<ControlState> controls;
  std::deque<Event> input;
  int disposing = 0;
  // tool bar
  int hasToolBar = 0, toolBarVisible = 0;
  std::vector<ToolButtonState> tools;
  raster::Image toolImages;
  int toolImageWidth = 0, toolImageHeight = 0;
  // status bar
  int hasStatusBar = 0, statusBarVisible = 0;
  std::vector<int> statusEdges;
  std::vector<std::string> statusTexts;
  // dialog
  int isDialog = 0, modal = 0, running = 0, finishCode = 0;
  std::string templateName;
};

struct MenuItemState {
  int id = 0;
  std::string text;
  int flags = 0;
  MenuId subMenu = 0;
};

struct MenuState {
  int used = 0;
  std::string name;
  std::vector<MenuItemState> items;
};

struct TemplateState {
  std::string name;
  int number = 0;
  int width = 0, height = 0;
  std::string caption;
  struct Control {
    ControlKind kind = ControlEdit;
    int id = 0;
    std::string text;
    Rect place;
    int flags = 0;
  };
  std::vector<Control> controls;
};

struct TimerState {
  WindowId window = 0;
  int id = 0;
  int interval = 0;
  long long due = 0;
};

struct AcceleratorTable {
  std::string name;
  std::vector<AcceleratorSpec> keys;
};

// The one instance of the layer's state; owned by ui_core.cpp.
struct UiState {
  Backend* backend = nullptr;
  int started = 0;
  int headless = 1;
  StartOptions options;
  std::vector<std::unique_ptr<WindowState>> windows;   // window id = index + 1, never reused
  std::deque<Event> queue;
  std::vector<MenuState> menus;                         // menu id = index + 1
  std::vector<AcceleratorTable> accelerators;
  std::vector<TemplateState> templates;
  std::vector<TimerState> timers;
  std::vector<std::string> record;
  WindowId graphicsWindow = 0;
  WindowId capture = 0;
  WindowId focus = 0;
  int cursor = CursorArrow;
  int pointerX = 0, pointerY = 0;     // screen position of the last mouse event
  int buttons = 0;
  int quit = 0, quitCode = 0;
  int pumpDepth = 0;
  int scriptDepth = 0;
  int dryPolls = 0;
  int idlePolls = 0;
  int watchdogLimit = 20000;
  WatchdogHandler watchdog = nullptr;
  int swallowChar = 0;
  long long inputSerial = 0;         // numbers the input events as they are posted
  int mainPumpDepth = 0;             // pump depth of the main loop's pump, 0 outside it
  std::string clipboard;
  // print job
  int printing = 0;
  PrintSetup printSetup;
  std::string printDocument;
  std::vector<PrintedPage> printPages;
};

extern UiState Ui;

WindowState* FindWindowState(WindowId window);
ControlState* FindControl(WindowId window, int id);
MenuState* FindMenuState(MenuId menu);
const TemplateState* TemplateAt(int index);
// Recomputes the picture size of a window from its place; tells the backend.
void FitPicture(WindowState& w);
// Backend in use (the headless one before StartUi, so tests need no start).
Backend& ActiveBackend();
void ResetMenuTables();
void ResetTemplateTable();
// Accelerator look-up for a key event: command id or 0.
int MatchAccelerator(const Event& event, WindowId* owner);
std::string UpperName(const std::string& name);
void ResetHeadless();

}  // namespace ui
