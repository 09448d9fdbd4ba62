// Menus built from tables, accelerators, the tool bar and the status bar.
#include <algorithm>

#include "platform/ui/ui_internal.h"

namespace ui {

// Keeps menus, accelerator tables, tool bars and status bars as plain data in Ui and tells the
// active backend when what it shows has changed. Menus sit in Ui.menus and are named by id, the
// index plus one; an item holds the id of its submenu, so a menu tree is a set of linked slots.
// DefineMenu builds such a tree from a flat table, and the item functions reach into it through
// LookUp. Tool bar and status bar data live in the WindowState; their setters store first and call
// WindowChanged afterwards, so the backend finds the new state.
MenuState* FindMenuState(MenuId menu) {
  if (menu < 1 || menu > static_cast<int>(Ui.menus.size())) return nullptr;
  MenuState* m = &Ui.menus[menu - 1];
  return m->used ? m : nullptr;
}

// Ids start again at 1 after this. The menu fields of windows are left alone, so a caller that
// keeps its windows needs ResetMenus.
void ResetMenuTables() {
  Ui.menus.clear();
  Ui.accelerators.clear();
}

void ResetMenus() {
  ResetMenuTables();
  // An id left in a window would name whatever new menu takes that slot. Entries of Ui.windows can
  // be null.
  for (auto& w : Ui.windows)
    if (w) w->menu = 0;
}

// Appends a slot even when deleted ones are free, so an old id stays invalid until the tables are
// reset. The vector may move here: a MenuState pointer taken before the call must not be used
// after it.
MenuId NewMenu() {
  Ui.menus.push_back(MenuState());
  Ui.menus.back().used = 1;
  return static_cast<MenuId>(Ui.menus.size());
}

// Deletes the menu and the tree below it. The emptied slot stays in the vector, because removing
// it would shift the ids of all later menus.
int DeleteMenu(MenuId menu) {
  MenuState* m = FindMenuState(menu);
  if (!m) return 0;
  std::vector<MenuId> subs;
  for (const MenuItemState& it : m->items)
    if (it.subMenu) subs.push_back(it.subMenu);
  // Marked unused before the recursion, so a chain of submenus that leads back here ends at
  // FindMenuState. The submenu ids were copied out first because clearing the items loses them.
  m->used = 0;
  m->items.clear();
  m->name.clear();
  for (MenuId s : subs) DeleteMenu(s);
  for (auto& w : Ui.windows)
    if (w && w->menu == menu) w->menu = 0;
  return 1;
}

// Submenus made by BuildLevel have no name and cannot be found here; an empty name is refused so
// that it does not match one of them.
MenuId FindMenu(const char* name) {
  if (!name || !*name) return 0;
  for (size_t i = 0; i < Ui.menus.size(); ++i)
    if (Ui.menus[i].used && SameName(Ui.menus[i].name, name)) return static_cast<MenuId>(i + 1);
  return 0;
}

namespace {

// Builds the items of one level from table lines [*at, count) with this depth.
void BuildLevel(MenuId menu, const MenuItemSpec* items, int count, int* at, int depth) {
  while (*at < count && items[*at].depth >= depth) {
    const MenuItemSpec& s = items[*at];
    if (s.depth > depth) {   // deeper lines without a title: joined to this level
      ++*at;
      continue;
    }
    ++*at;
    MenuId sub = 0;
    // Only a look at the next line tells whether this one is a submenu title. The nested call
    // advances the shared *at past its whole branch.
    if (!(s.flags & MenuSeparator) && *at < count && items[*at].depth > depth) {
      sub = NewMenu();
      BuildLevel(sub, items, count, at, depth + 1);
    }
    // Appended after the branch is built, since AppendMenuItem accepts only a submenu that exists.
    // The menu goes by id because NewMenu may have moved the slots.
    AppendMenuItem(menu, s.id, s.text ? s.text : "", s.flags, sub);
  }
}

// Searches depth first: an item is tested before its own submenu, and the submenu before the next
// item. Id 0 and separators never match. The owner is the menu that directly holds the item, which
// may be a submenu of the one passed in.
MenuItemState* ItemById(MenuId menu, int id, MenuId* owner, int* position) {
  MenuState* m = FindMenuState(menu);
  if (!m) return nullptr;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItemState& it = m->items[i];
    if (!(it.flags & MenuSeparator) && it.id == id && id != 0) {
      if (owner) *owner = menu;
      if (position) *position = static_cast<int>(i);
      return &it;
    }
    if (it.subMenu) {
      MenuItemState* found = ItemById(it.subMenu, id, owner, position);
      if (found) return found;
    }
  }
  return nullptr;
}

// By id the search covers the whole tree; by position it stays in the given menu and counts
// separators. The pointer is good only until items or menus are added or removed. The out values
// are set only on success.
MenuItemState* LookUp(MenuId menu, int item, MenuLookup by, MenuId* owner = nullptr,
                      int* position = nullptr) {
  if (by == ById) return ItemById(menu, item, owner, position);
  MenuState* m = FindMenuState(menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return nullptr;
  if (owner) *owner = menu;
  if (position) *position = item;
  return &m->items[item];
}

void Changed(MenuId menu) { ActiveBackend().MenuChanged(menu); }

}  // namespace

// Returns 0 for bad arguments, else the menu's id. A count of 0 is valid and gives an empty menu.
MenuId DefineMenu(const char* name, const MenuItemSpec* items, int count) {
  if (!name || !*name || count < 0 || (count > 0 && !items)) return 0;
  MenuId old = FindMenu(name);
  MenuId menu = 0;
  if (old) {
    // Redefinition keeps the id so windows showing it follow.
    MenuState* m = FindMenuState(old);
    // The old submenus are deleted because BuildLevel makes new ones; only the top menu's id
    // survives a redefinition.
    std::vector<MenuId> subs;
    for (const MenuItemState& it : m->items)
      if (it.subMenu) subs.push_back(it.subMenu);
    m->items.clear();
    for (MenuId s : subs) DeleteMenu(s);
    menu = old;
  } else {
    menu = NewMenu();
    Ui.menus[menu - 1].name = name;
  }
  int at = 0;
  int base = count > 0 ? items[0].depth : 0;
  // The smallest depth in the table counts as the top level, so a table with depths 1, 2, 1 builds
  // the same tree as one with 0, 1, 0.
  for (int i = 1; i < count; ++i) base = std::min(base, items[i].depth);
  BuildLevel(menu, items, count, &at, base);
  Changed(menu);
  return menu;
}

int InsertMenuItemAt(MenuId menu, int position, int id, const char* text, int flags,
                     MenuId subMenu) {
  MenuState* m = FindMenuState(menu);
  // The submenu must already exist, and a menu cannot be its own submenu, which would make
  // ItemById recurse without end.
  if (!m || (subMenu && !FindMenuState(subMenu)) || subMenu == menu) return 0;
  MenuItemState it;
  it.id = id;
  it.text = text ? text : "";
  it.flags = flags;
  it.subMenu = subMenu;
  // A negative position or one at or past the end appends; AppendMenuItem relies on this by
  // passing -1.
  if (position < 0 || position >= static_cast<int>(m->items.size())) {
    m->items.push_back(it);
  } else {
    m->items.insert(m->items.begin() + position, it);
  }
  Changed(menu);
  return 1;
}

int AppendMenuItem(MenuId menu, int id, const char* text, int flags, MenuId subMenu) {
  return InsertMenuItemAt(menu, -1, id, text, flags, subMenu);
}

// By id this may take the item out of a submenu, so the erase works on the owner that LookUp
// reports. A submenu of the erased item is not deleted and its id stays valid.
int RemoveMenuItem(MenuId menu, int item, MenuLookup by) {
  MenuId owner = 0;
  int position = 0;
  if (!LookUp(menu, item, by, &owner, &position)) return 0;
  MenuState* m = FindMenuState(owner);
  m->items.erase(m->items.begin() + position);
  Changed(owner);
  return 1;
}

int SetMenuCheck(MenuId menu, int item, MenuLookup by, int checked) {
  MenuId owner = 0;
  MenuItemState* it = LookUp(menu, item, by, &owner);
  if (!it) return 0;
  it->flags = checked ? (it->flags | MenuChecked) : (it->flags & ~MenuChecked);
  Changed(owner);
  return 1;
}

// Returns -1 when there is no such item, so that callers can tell it from an unchecked one.
int MenuCheck(MenuId menu, int item, MenuLookup by) {
  MenuItemState* it = LookUp(menu, item, by);
  return it ? ((it->flags & MenuChecked) ? 1 : 0) : -1;
}

int SetMenuGrey(MenuId menu, int item, MenuLookup by, int grey) {
  MenuId owner = 0;
  MenuItemState* it = LookUp(menu, item, by, &owner);
  if (!it) return 0;
  it->flags = grey ? (it->flags | MenuGrey) : (it->flags & ~MenuGrey);
  Changed(owner);
  return 1;
}

int MenuGreyed(MenuId menu, int item, MenuLookup by) {
  MenuItemState* it = LookUp(menu, item, by);
  return it ? ((it->flags & MenuGrey) ? 1 : 0) : -1;
}

int SetMenuText(MenuId menu, int item, MenuLookup by, const char* text) {
  MenuId owner = 0;
  MenuItemState* it = LookUp(menu, item, by, &owner);
  if (!it) return 0;
  it->text = text ? text : "";
  Changed(owner);
  return 1;
}

std::string MenuText(MenuId menu, int item, MenuLookup by) {
  MenuItemState* it = LookUp(menu, item, by);
  return it ? it->text : std::string();
}

int MenuItemCount(MenuId menu) {
  MenuState* m = FindMenuState(menu);
  return m ? static_cast<int>(m->items.size()) : 0;
}

// Gives -1 for a position outside the menu; an item stored with id 0 gives 0.
int MenuItemId(MenuId menu, int position) {
  MenuItemState* it = LookUp(menu, position, ByPosition);
  return it ? it->id : -1;
}

MenuId SubMenu(MenuId menu, int position) {
  MenuItemState* it = LookUp(menu, position, ByPosition);
  return it ? it->subMenu : 0;
}

int MenuHasItem(MenuId menu, int id) { return ItemById(menu, id, nullptr, nullptr) ? 1 : 0; }

// Menu 0 takes the menu away. The new id is stored before FitPicture and the backend run, so both
// work from the new state.
int SetWindowMenu(WindowId window, MenuId menu) {
  WindowState* w = FindWindowState(window);
  if (!w || (menu && !FindMenuState(menu))) return 0;
  w->menu = menu;
  FitPicture(*w);
  ActiveBackend().WindowChanged(window, ChangeMenu);
  return 1;
}

MenuId WindowMenu(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? w->menu : 0;
}

// Sends the same notice as SetWindowMenu without changing anything, for callers that altered the
// menu's items.
int RedrawMenuBar(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  ActiveBackend().WindowChanged(window, ChangeMenu);
  return 1;
}

int ShowPopupMenu(WindowId window, MenuId menu, int x, int y) {
  if (!FindWindowState(window) || !FindMenuState(menu)) return 0;
  int chosen = ActiveBackend().PopupMenu(window, menu, x, y);
  // A greyed choice counts as no choice. MenuGreyed returns -1 for an id it cannot find, and the
  // test for exactly 1 lets such an id through.
  if (chosen && MenuGreyed(menu, chosen, ById) == 1) chosen = 0;
  std::string name = FindMenuState(menu)->name;
  Record("popup", Quote(name) + " | " + std::to_string(chosen));
  return chosen;
}

// ---------------------------------------------------------------------------------------------
// Accelerators

int DefineAccelerators(const char* name, const AcceleratorSpec* keys, int count) {
  // Windows hold the name of a table, not the table, so redefining one takes effect at once in
  // each window that uses it. The key list is replaced, not merged.
  if (!name || !*name || count < 0 || (count > 0 && !keys)) return 0;
  AcceleratorTable* table = nullptr;
  for (AcceleratorTable& t : Ui.accelerators)
    if (SameName(t.name, name)) table = &t;
  if (!table) {
    Ui.accelerators.push_back(AcceleratorTable());
    table = &Ui.accelerators.back();
    table->name = name;
  }
  table->keys.assign(keys, keys + count);
  return 1;
}

// The name is not checked, so the table may be defined later. Null or an empty name switches
// accelerators off for this window.
int UseAccelerators(WindowId window, const char* name) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->accelerators = name ? name : "";
  return 1;
}

// Starts at the event's window and climbs through its parents, so a child's table wins over its
// parent's for the same key. Modifiers must match exactly: a plain key entry does not fire with a
// modifier held. The owner is written only on a match.
int MatchAccelerator(const Event& event, WindowId* owner) {
  for (WindowId id = event.window; id; id = WindowParent(id)) {
    WindowState* w = FindWindowState(id);
    if (!w || w->accelerators.empty()) continue;
    for (const AcceleratorTable& t : Ui.accelerators) {
      if (!SameName(t.name, w->accelerators)) continue;
      for (const AcceleratorSpec& k : t.keys)
        if (k.key == event.key && k.modifiers == event.modifiers) {
          *owner = id;
          return k.commandId;
        }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Tool bar

int SetToolBar(WindowId window, const ToolButtonSpec* buttons, int count,
               const raster::Image* images, int imageWidth, int imageHeight) {
  WindowState* w = FindWindowState(window);
  if (!w || count < 0 || (count > 0 && !buttons)) return 0;
  // The old buttons are replaced as a whole, and the bar becomes visible even if it was hidden
  // before.
  w->tools.clear();
  for (int i = 0; i < count; ++i) {
    ToolButtonState b;
    b.commandId = buttons[i].commandId;
    b.image = buttons[i].image;
    b.tip = buttons[i].tip ? buttons[i].tip : "";
    b.icon = buttons[i].icon ? buttons[i].icon : "";
    w->tools.push_back(b);
  }
  w->toolImages = images ? *images : raster::Image();
  w->toolImageWidth = std::max(0, imageWidth);
  w->toolImageHeight = std::max(0, imageHeight);
  w->hasToolBar = 1;
  w->toolBarVisible = 1;
  ActiveBackend().WindowChanged(window, ChangeToolBar);
  return 1;
}

int RemoveToolBar(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  w->hasToolBar = w->toolBarVisible = 0;
  w->tools.clear();
  // Controls placed on the bar go with it. The erase shifts the vector, so ControlState pointers
  // of this window are invalid afterwards.
  w->controls.erase(std::remove_if(w->controls.begin(), w->controls.end(),
                                   [](const ControlState& c) { return c.flags & ControlOnToolBar; }),
                    w->controls.end());
  ActiveBackend().WindowChanged(window, ChangeToolBar);
  return 1;
}

int SetToolBarVisible(WindowId window, int visible) {
  WindowState* w = FindWindowState(window);
  if (!w || !w->hasToolBar) return 0;
  w->toolBarVisible = visible ? 1 : 0;
  ActiveBackend().WindowChanged(window, ChangeToolBar);
  return 1;
}

int ToolBarVisible(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w && w->hasToolBar ? w->toolBarVisible : 0;
}

namespace {
constexpr int ToolSeparatorWidth = 8;
constexpr int ToolPadding = 7;   // around the image of a button
}  // namespace

int ToolBarHeight(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w || !w->hasToolBar || !w->toolBarVisible) return 0;
  // An image height of 16 gives 16 + 7 + 2 + 4 = 29. A control on the bar can raise this, but at
  // most 24 of its height counts: one at y 3 with height 100 needs 3 + 24 + 3 = 30.
  int h = w->toolImageHeight + ToolPadding + 2 + 4;
  for (const ControlState& c : w->controls)
    if (c.flags & ControlOnToolBar) h = std::max(h, c.place.y + std::min(c.place.height, 24) + 3);
  return h;
}

int ToolButtonCount(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w ? static_cast<int>(w->tools.size()) : 0;
}

Rect ToolButtonPlace(WindowId window, int index) {
  WindowState* w = FindWindowState(window);
  if (!w || index < 0 || index >= static_cast<int>(w->tools.size())) return Rect();
  // Sums the widths to the left. With images 16 wide, a button is 23 and a separator, command id
  // 0, is 8, so the button after one button and one separator starts at 31.
  int x = 0;
  for (int i = 0; i < index; ++i)
    x += w->tools[i].commandId ? w->toolImageWidth + ToolPadding : ToolSeparatorWidth;
  int width = w->tools[index].commandId ? w->toolImageWidth + ToolPadding : ToolSeparatorWidth;
  return Rect{x, 2, width, w->toolImageHeight + ToolPadding - 1};
}

int SetToolTip(WindowId window, int commandId, const char* tip) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  // Command id 0 marks separators and is never matched. Only the first button with the id changes.
  for (ToolButtonState& b : w->tools)
    if (b.commandId == commandId && commandId) {
      b.tip = tip ? tip : "";
      ActiveBackend().WindowChanged(window, ChangeToolBar);
      return 1;
    }
  return 0;
}

std::string ToolTip(WindowId window, int commandId) {
  WindowState* w = FindWindowState(window);
  if (!w) return std::string();
  for (const ToolButtonState& b : w->tools)
    if (b.commandId == commandId && commandId) return b.tip;
  return std::string();
}

// Sets both states together, so a caller that changes one must pass the current value of the
// other.
int SetToolButtonState(WindowId window, int commandId, int enabled, int checked) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  for (ToolButtonState& b : w->tools)
    if (b.commandId == commandId && commandId) {
      b.enabled = enabled ? 1 : 0;
      b.checked = checked ? 1 : 0;
      ActiveBackend().WindowChanged(window, ChangeToolBar);
      return 1;
    }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Status bar

int SetStatusBar(WindowId window, int visible) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  // The first call creates one empty part with edge -1. Later calls only switch visibility, so
  // hiding the bar keeps its parts and texts.
  if (!w->hasStatusBar) {
    w->hasStatusBar = 1;
    w->statusEdges.assign(1, -1);
    w->statusTexts.assign(1, std::string());
  }
  w->statusBarVisible = visible ? 1 : 0;
  ActiveBackend().WindowChanged(window, ChangeStatusBar);
  return 1;
}

int StatusBarVisible(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w && w->hasStatusBar ? w->statusBarVisible : 0;
}

int StatusBarHeight(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w || !w->hasStatusBar || !w->statusBarVisible) return 0;
  return GetScreenMetrics().charHeight + 6;
}

int SetStatusParts(WindowId window, const int* rightEdges, int count) {
  WindowState* w = FindWindowState(window);
  if (!w || count < 1 || count > 255 || !rightEdges) return 0;
  if (!w->hasStatusBar) SetStatusBar(window, 1);
  w->statusEdges.assign(rightEdges, rightEdges + count);
  // Parts that remain keep their text, new ones start empty, and texts beyond the new count are
  // lost.
  w->statusTexts.resize(count);
  ActiveBackend().WindowChanged(window, ChangeStatusBar);
  return 1;
}

int SetStatusText(WindowId window, int part, const char* text) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  // The bar is created before the part is checked, so a text for part 0 works without any set-up.
  if (!w->hasStatusBar) SetStatusBar(window, 1);
  if (part < 0 || part >= static_cast<int>(w->statusTexts.size())) return 0;
  w->statusTexts[part] = text ? text : "";
  Record("status", std::to_string(part) + " | " + Quote(w->statusTexts[part]));
  ActiveBackend().WindowChanged(window, ChangeStatusBar);
  return 1;
}

std::string StatusText(WindowId window, int part) {
  WindowState* w = FindWindowState(window);
  if (!w || part < 0 || part >= static_cast<int>(w->statusTexts.size())) return std::string();
  return w->statusTexts[part];
}

}  // namespace ui
