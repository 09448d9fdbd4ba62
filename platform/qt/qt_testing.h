// Driving the Qt backend as a person would, for its tests: input is posted to the real widgets
// (mouse presses and releases, key presses) from inside Qt's event loop, so modal loops run as
// they do on a desktop. Free of Qt types.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace ui::qt {

// Runs `step` from Qt's event loop after `milliseconds` (inside whatever loop is running then:
// a pump, a modal dialog, a message box).
void After(int milliseconds, std::function<void()> step);

// The modal dialog on the screen now (0: none) and the texts of its Qt widgets.
WindowId ActiveDialog();
std::string WidgetText(WindowId window, int controlId);   // edit, combo, label, button, ...
int WidgetChecked(WindowId window, int controlId);
// Clicks a control (button, check box, radio) with a press and release of the left button.
int ClickControl(WindowId window, int controlId);
// Clicks a tool bar button by its command id, or entry `row` of a list box.
int ClickToolButton(WindowId window, int commandId);
int ClickListRow(WindowId window, int controlId, int row);
// Clicks tab `index` of a tab strip; the rows a list view shows (-1: no such list view).
int ClickTab(WindowId window, int controlId, int index);
int ListViewRows(WindowId window, int controlId);
// The title the window's frame shows.
std::string ShownTitle(WindowId window);
// Gives the control the keyboard focus and types the text (Ctrl+A first when `replace`).
int TypeInto(WindowId window, int controlId, const std::string& text, int replace = 1);
// Names of the row labels of a dialog, top to bottom, as laid out (for layout checks).
std::vector<std::string> DialogRowLabels(WindowId dialog);

// The message box on the screen now: 1 with its caption, text and button texts.
int ActiveMessageBox(std::string* caption, std::string* text, std::vector<std::string>* buttons);
// Clicks the button of the active message box whose text (without '&') is `label`.
int ClickMessageBoxButton(const char* label);

// The open or save dialog on the screen now: 1 with its title and name filters as shown.
int ActiveFileDialog(std::string* title, std::vector<std::string>* filters, int* saving);
// Types the name into the dialog's file name field and presses Enter (or, with an empty name,
// presses Escape).
int AnswerFileDialog(const std::string& name);

// Opens the menu-bar menu holding the command and clicks the item, as with the mouse.
int ChooseMenuItem(WindowId window, int commandId);
// Clicks the item of the pop-up menu open now (0: clicks outside it, choosing nothing).
int ChoosePopupItem(int commandId);
// Shown text of a menu item (its QAction), its check and enabled state; 0 when none.
int MenuItemShown(WindowId window, int commandId, std::string* text, int* checked, int* enabled);

// A press and release of `button` sent to the window's client widget at client (x, y), as the
// window system delivers them (a disabled widget takes none). 0 when the window has no view.
int ClickClient(WindowId window, int x, int y, int button = ButtonLeft);
// Mouse and key input posted to the window's client widget at client (x, y).
int PostMouse(WindowId window, EventKind kind, int x, int y, int button, int modifiers = 0);
int PostWheel(WindowId window, int x, int y, int steps);
int PostKey(WindowId window, int key, int modifiers = 0, const char* text = "");
// A key pressed in a control (0: the window or dialog itself), e.g. Escape in a dialog.
int KeyToControl(WindowId window, int controlId, int key, int modifiers = 0);
// The close box of the window's frame, as the window manager sends it.
int CloseAsUser(WindowId window);

// The window's client area as it is on the screen (the widget grabbed): 0xRRGGBB per pixel.
int GrabClient(WindowId window, int* width, int* height, std::vector<unsigned>* pixels);
// The same of a control (a picture frame).
int GrabControl(WindowId window, int controlId, int* width, int* height, std::vector<unsigned>* pixels);
// The whole screen (a real X server's root window); writes a PNG when `pngPath` is given.
int GrabScreen(int* width, int* height, std::vector<unsigned>* pixels, const char* pngPath = nullptr);
// Whether row `row` of a list box can be read whole: shown without being cut short and, when
// wider than the box, reachable by scrolling. The row's text as shown goes to `text`.
int ListRowWhole(WindowId window, int controlId, int row, std::string* text);
// The frame of the window's top-level widget on the screen and the work area of its screen.
int ShownFrame(WindowId window, Rect* frame, Rect* workArea);
// Sizes the window's frame as a user dragging its border would (a maximised one is restored
// first); the window's least size holds.
int ResizeAsUser(WindowId window, int width, int height);
// The control that has the keyboard focus (0: none of ours) and the window it is in.
int FocusedControl(WindowId* window);
// Types the text into whatever has the keyboard focus, key by key.
int TypeIntoFocus(const std::string& text);
// Presses one key (ui::Key...) in whatever has the keyboard focus.
int KeyToFocus(int key);
// 1 while the window's top-level widget is mapped on the screen.
int WindowExposed(WindowId window);
// Tool bar buttons as shown: count, and the tip of button `index`.
int ToolButtonsShown(WindowId window);
std::string ToolButtonTip(WindowId window, int index);
// What button `index` shows: the icon-theme name it took, "own" for the program's own image,
// "" for none.
std::string ToolButtonIconShown(WindowId window, int index);
// The texts shown by the status bar parts.
std::string StatusShown(WindowId window, int part);
// The cursor shape shown over the window's client area.
CursorShape CursorShown(WindowId window);
// Qt's platform plugin in use ("offscreen", "xcb").
std::string PlatformName();

}  // namespace ui::qt
