// The PROCESS menu panels: menus read from "MENU.TXT" into the MenuTable, shown as a stack of
// small windows at the right edge of the main window; a click runs the action registered for
// (menu title, item label). Commands also use the panels as modal choice lists (ChooseInMenu,
// then IsMenuItemPicked for each item they offer).
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"
#include "shell/Mouse.h"

constexpr int MenuCapacity = 100;
constexpr int MenuItemCapacity = 40;
constexpr int MenuTextSize = 40;    // names and captions: 39 characters
constexpr int MenuHintSize = 150;   // hints: 149 characters

// Menu kinds and item kinds as stored.
enum MenuKind : int { MenuPlain = 0, MenuTransient = -14, MenuRP = -15 };
enum MenuItemKind : int {
  ItemSubMenu = 1,
  ItemCommand = -1,
  ItemPick = -5,
  ItemVoid = -6,
  ItemDone = -7,
  ItemQuit = -8,
  ItemExit = -9,
  ItemAccept = -10,
  ItemClear = -13,
};
enum MenuItemStateCode : int { ItemNormal = 0, ItemHover = 1, ItemPicked = 2, ItemDisabled = 3 };

struct MenuRecord {
  int32_t Kind;
  int32_t OwnIndex;    // -1 in records not filled
  int32_t ItemCount;
  char Title[MenuTextSize];
  char Caption[MenuTextSize];
  char ItemNames[MenuItemCapacity][MenuTextSize];
  char ItemCaptions[MenuItemCapacity][MenuTextSize];
  char SubMenuTitles[MenuItemCapacity][MenuTextSize];
  int32_t ItemKinds[MenuItemCapacity];
  int32_t ItemStates[MenuItemCapacity];
  int32_t InitialStates[MenuItemCapacity];   // as read from the file: a choice opens with them
  int32_t GroupTags[MenuItemCapacity];
  char Hints1[MenuItemCapacity][MenuHintSize];
  char Hints2[MenuItemCapacity][MenuHintSize];
};

struct MenuTableRecord {
  MenuRecord Menus[MenuCapacity];
  int32_t MenuCount;
  int32_t ItemCounter;
};
extern MenuTableRecord MenuTable;

constexpr int MenuPanelStackSize = 10;
constexpr int MenuPanelLevels = 5;   // window classes MenuApps0 to MenuApps4

struct MenuPanelEntry {
  int Menu;          // -1 free
  int Record;        // window-table record, -1 free
  int ParentMenu;
  int ParentItem;    // -1 for a panel opened by title
  int X, Y, Width, Height;
  int Hover;         // item under the mouse, -1 none
  int Cleared;       // -1 after the stack was cleared
  int Lock;          // clicks are ignored while non-zero
  ui::WindowId Handle;
};
extern MenuPanelEntry MenuPanelStack[MenuPanelStackSize];
extern int MenuPanelDepth;
extern int FirstActivePanel;
extern int CurrentPanel;
extern int LastPickedItem;
extern int MenuDoneFlag;
extern int MenuQuitFlag;
extern int PanelOverflow;
extern int MenuPanelState;   // 0 normal, 100 closed (DisableMenuPanels)
extern int MenusLoaded;

// Empties the table, the stack and the flags (tests, new start); panel windows are left to
// the layer's reset.
void ResetProcessPanels();

int LoadMenus();
int ReadMenuFile();
int OpenProcessMenu();
int FindMenuByTitle(const char* title);
int FindMenuItem(int menu, const char* name);   // item index, -1 none
int OpenMenuPanel(const char* title, int parentMenu, int parentItem);
int OpenMenuByTitle(const char* title);
int CloseMenuPanels(int level);
int PlaceMenuPanels();
int LayoutMenuPanels();
int MenuPanelClick(int x, int y, int kind, int record);
// 1 while a loop (a choice, the sketch) reads this panel window's input itself; otherwise the
// panel's window procedure takes its clicks and moves.
int PanelsReadByLoop(ui::WindowId panel);
int HandlePanelItem(const LocatorEvent& event);
int SketchMenuClick(const LocatorEvent& event);
int ReleasePickedItem(int menu, int item);
int ChooseInMenu(const char* title);
int IsMenuItemPicked(const char* title, const char* name);
int PollMenuPanelEvent(LocatorEvent* event);
int LimitToLastPanel();
int ChoiceMenuOpen();   // 1 while a ChooseInMenu loop reads the panels
// For a command item of a choice menu that ends the choice (a plain menu's "Quit"): the item is
// marked picked, the menu's panel closed and the choice ends as by "Done", so the caller's
// IsMenuItemPicked sees it. 1 done, 0 when the menu or the item does not exist.
int EndChoiceOnItem(const char* title, const char* label);
int ActivateAllPanels();
int TakeDoneFlag();
int TakeQuitFlag();
int RedrawMenuPanel();
int DrawMenuPanel(int menu);
int DrawMenuItem(int menu, int item, int look);
// The pixel height of one panel item (the text height and a quarter of it).
int MenuItemHeight();

// Item enabling: callbacks by menu title run when a panel of the menu opens and after every
// command item, after every disabled item of the menu was enabled again.
using MenuEnabler = int (*)(int menu);
int AddMenuEnabler(const char* title, MenuEnabler callback);
int RegisterMenuEnablers();
int EnableAllMenuItems(int menu);
int RunMenuEnabler(int menu);
int SetMenuItemState(int menu, int mode, const char* name);
// The model-state rules of the eight menus that have them (registered by RegisterMenuEnablers
// in this order: "GEOMETRY", "BC/Load", "INITIAL", "RESULTS", "PROPERTY", "MESH", "SKETCH",
// "FEATURE"); each greys the items its conditions name. Return 1.
int EnableGeometryMenu(int menu);
int EnableBcLoadMenu(int menu);
int EnableInitialMenu(int menu);
int EnableResultsMenu(int menu);
int EnablePropertyMenu(int menu);
int EnableMeshMenu(int menu);
int EnableSketchMenu(int menu);
int EnableFeatureMenu(int menu);

// Script line "panel <menu title> <item label>": a click on that item. An open panel is clicked
// at the item; a menu reachable from an open panel through sub-menu items is reached by
// clicking them in turn; any other menu (a choice list) keeps the click for the next
// ChooseInMenu of that menu. 1 done, 0 when the menu or the item does not exist.
int RunPanelScriptLine(const char* line);
int ClickPanelItem(const char* title, const char* label);
