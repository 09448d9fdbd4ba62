// The PROCESS menu panels and the menu definition file.
#include "shell/ProcessPanels.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/raster/raster.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/Tables.h"

MenuTableRecord MenuTable;
MenuPanelEntry MenuPanelStack[MenuPanelStackSize];
int MenuPanelDepth = 0;
int FirstActivePanel = 0;
int CurrentPanel = 0;
int LastPickedItem = -1;
int MenuDoneFlag = 0;
int MenuQuitFlag = 0;
int PanelOverflow = 0;
int MenuPanelState = 0;
int MenusLoaded = 0;

namespace {

int ActionsRegistered = 0;
int ChoiceDepth = 0;            // ChooseInMenu loops running: they read the panels themselves
int ChoiceMenuNow = -1;         // the menu of the innermost of them, -1 none
int SketchPickedItem = -1;      // the sketch menu's picked "C" item

struct EnablerRecord {
  char Title[20];
  MenuEnabler Callback;
};
constexpr int EnablerCapacity = 32;
EnablerRecord Enablers[EnablerCapacity];
int EnablerCount = 0;

// Clicks given by script lines to a choice menu before it was opened.
struct QueuedClick {
  std::string Title, Label;
};
std::vector<QueuedClick> QueuedClicks;

void ClearEntry(MenuPanelEntry& e) {
  e.Menu = -1;
  e.Record = -1;
  e.ParentMenu = -1;
  e.ParentItem = -1;
  e.X = e.Y = e.Width = e.Height = 0;
  e.Hover = -1;
  e.Cleared = -1;
  e.Lock = 0;
  e.Handle = 0;
}

void CopyBounded(char* out, int size, const std::string& text) {
  std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

void ClearMenuTable() {
  std::memset(&MenuTable, 0, sizeof MenuTable);
  for (MenuRecord& m : MenuTable.Menus) m.OwnIndex = -1;
}

int ValidMenu(int menu) { return menu >= 0 && menu < MenuTable.MenuCount; }

// Level of the topmost open panel showing `menu`, -1 none.
int LevelOfMenu(int menu) {
  for (int lv = MenuPanelDepth - 1; lv >= 0; --lv)
    if (MenuPanelStack[lv].Menu == menu) return lv;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Reading "MENU.TXT"

std::vector<std::string> SplitWords(const char* line) {
  std::vector<std::string> words;
  std::string cur;
  for (const char* p = line; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

std::string Blanks(std::string w) {
  for (char& c : w)
    if (c == '#') c = ' ';
  return w;
}

// A quoted caption: first and last characters dropped; shorter than 3 characters: `fallback`.
std::string Caption(const std::string& word, const std::string& fallback) {
  if (word.size() < 2) return fallback;
  std::string c = word.substr(1, word.size() - 2);
  return c.size() < 3 ? fallback : c;
}

void ReadHints(const char* line, std::string* hint1, std::string* hint2) {
  hint1->clear();
  hint2->clear();
  const char* lb = std::strchr(line, '[');
  if (!lb) return;
  std::string rest = lb + 1;
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  if (!rest.empty()) rest.pop_back();   // the closing "]"
  *hint2 = rest;
  const char* ex = std::strchr(line, '!');
  if (ex && ex < lb) *hint1 = std::string(ex + 1, lb);
  if (hint2->size() < 4) *hint2 = *hint1;
}

int ItemKindOf(const std::string& word) {
  if (word == "M") return ItemSubMenu;
  if (word == "C") return ItemCommand;
  if (word == "P") return ItemPick;
  if (word == "Void") return ItemVoid;
  if (word == "Done") return ItemDone;
  if (word == "Quit" || word == "Return") return ItemQuit;
  if (word == "Exit") return ItemExit;
  if (word == "Accept" || word == "Continue") return ItemAccept;
  if (word == "Clear") return ItemClear;
  return 0;
}

void ReadLine(const char* line, int* open) {
  std::vector<std::string> w = SplitWords(line);
  if (w.empty()) return;
  for (size_t i = 1; i < w.size() && i <= 3; ++i) w[i] = Blanks(w[i]);
  auto word = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  if (w[0].rfind("%Men", 0) == 0) {
    *open = 0;
    if (MenuTable.MenuCount >= MenuCapacity) return;   // past 100 menus: ignored
    MenuRecord& m = MenuTable.Menus[MenuTable.MenuCount];
    std::memset(&m, 0, sizeof m);
    m.OwnIndex = MenuTable.MenuCount;
    m.Kind = word(2) == "RP" ? MenuRP : word(2) == "TR" ? MenuTransient : MenuPlain;
    CopyBounded(m.Title, MenuTextSize, word(1));
    CopyBounded(m.Caption, MenuTextSize, Caption(word(3), word(1)));
    MenuTable.ItemCounter = 0;
    *open = 1;
    return;
  }
  if (w[0].rfind("%End", 0) == 0) {
    if (*open && MenuTable.MenuCount < MenuCapacity) {
      MenuTable.Menus[MenuTable.MenuCount].ItemCount = MenuTable.ItemCounter;
      ++MenuTable.MenuCount;
    }
    *open = 0;
    return;
  }
  int kind = ItemKindOf(w[0]);
  if (!kind) {
    std::printf("Invalid line in menu text file! \n");
    std::printf("Error Line: <%s> \n", line);
    return;
  }
  if (!*open || MenuTable.ItemCounter >= MenuItemCapacity) return;   // past 40 items: ignored
  MenuRecord& m = MenuTable.Menus[MenuTable.MenuCount];
  const int i = MenuTable.ItemCounter;
  m.ItemKinds[i] = kind;
  m.ItemStates[i] = 0;
  CopyBounded(m.ItemNames[i], MenuTextSize, word(1));
  std::string caption = w[0];
  if (kind == ItemSubMenu) {
    CopyBounded(m.SubMenuTitles[i], MenuTextSize, word(2));
    caption = Caption(word(3), word(1));
  } else if (kind == ItemCommand) {
    caption = Caption(word(3), word(1));
  } else if (kind == ItemPick) {
    std::string tag = word(2);
    int32_t t = 0;
    std::memcpy(&t, tag.c_str(), tag.size() < 4 ? tag.size() : 4);
    m.GroupTags[i] = t;
    if (word(3).rfind("Def", 0) == 0) m.ItemStates[i] = m.InitialStates[i] = ItemPicked;
    caption = Caption(Blanks(word(4)), word(1));
  }
  CopyBounded(m.ItemCaptions[i], MenuTextSize, caption);
  std::string h1, h2;
  ReadHints(line, &h1, &h2);
  CopyBounded(m.Hints1[i], MenuHintSize, h1);
  CopyBounded(m.Hints2[i], MenuHintSize, h2);
  ++MenuTable.ItemCounter;
}

// ---------------------------------------------------------------------------------------------
// Geometry and drawing

struct PanelGeometry {
  int Left, Top, Right, Bottom;   // the main window, screen pixels
};

PanelGeometry MainGeometry() {
  ui::Rect r = ui::WindowPlace(MainWindow);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

int PanelX(const PanelGeometry& g, int width) {
  int x = g.Right;
  // Keep the column on the work area when the main window fills it.
  const int right = ScreenLayout.WorkAreaLeft + ScreenLayout.WorkAreaWidth;
  if (ScreenLayout.WorkAreaWidth > 0 && x + width > right) x = right - width;
  return x;
}

int PanelHeight(int menu) {
  return ScreenLayout.CaptionHeight + MenuTable.Menus[menu].ItemCount * MenuItemHeight() +
         2 * ScreenLayout.FrameWidth;
}

// Screen position to the position a window of the main window's table is opened or moved at.
void ToMainClient(int* x, int* y) {
  ui::Rect r = ui::WindowPlace(MainWindow);
  int dx = 0, dy = 0;
  ui::ClientOffset(MainWindow, &dx, &dy);
  *x -= r.x + dx;
  *y -= r.y + dy;
}

enum PanelColour : uint8_t {
  PanelColourMenu = 240,
  PanelColourHighlight,
  PanelColourMenuText,
  PanelColourHighlightText,
  PanelColourBlack,
  PanelColourGreyText,
  PanelColourButtonShadow,
  PanelColourScrollBar,
};

void SetPanelPalette(raster::Image& img) {
  img.palette[PanelColourMenu] = {240, 240, 240};
  img.palette[PanelColourHighlight] = {0, 120, 215};
  img.palette[PanelColourMenuText] = {0, 0, 0};
  img.palette[PanelColourHighlightText] = {255, 255, 255};
  img.palette[PanelColourBlack] = {0, 0, 0};
  img.palette[PanelColourGreyText] = {109, 109, 109};
  img.palette[PanelColourButtonShadow] = {160, 160, 160};
  img.palette[PanelColourScrollBar] = {200, 200, 200};
}

void DestroyPanelWindow(MenuPanelEntry& e) {
  if (e.Record > 0 && e.Record < WindowTableSize && WindowTable[e.Record].Handle == e.Handle)
    WindowTable[e.Record].InUse = 0;
  if (e.Handle && ui::WindowExists(e.Handle)) ui::DisposeWindow(e.Handle);
}

int CreatePanelWindow(int level, int x, int y, int width, int height, const char* caption) {
  char savedClass[sizeof WindowClassName];
  std::memcpy(savedClass, WindowClassName, sizeof savedClass);
  uint32_t savedStyle = WindowStyle;
  std::snprintf(WindowClassName, sizeof WindowClassName, "MenuApps%d", level);
  WindowStyle = ui::StyleFrame | ui::StyleCaption | ui::StyleVisible | ui::StyleNoActivate;
  int rx = x, ry = y;
  ToMainClient(&rx, &ry);
  int record = CreateAppWindow(rx, ry, width, height, ScreenLayout.FrameWidth, 0, caption);
  std::memcpy(WindowClassName, savedClass, sizeof savedClass);
  WindowStyle = savedStyle;
  return record;
}

const char* ItemText(const MenuRecord& m, int item) {
  return CurrentVariant() == 1 ? m.ItemCaptions[item] : m.ItemNames[item];
}

void SetPressedState(int menu, int item, int picked) {
  if (!ValidMenu(menu) || item < 0 || item >= MenuTable.Menus[menu].ItemCount) return;
  MenuTable.Menus[menu].ItemStates[item] = picked ? ItemPicked : ItemNormal;
}

void RaiseDone() { MenuDoneFlag = 1; }
void RaiseQuit() { MenuQuitFlag = 1; }

// The sub-menu path from an open panel to `menu`: pairs of (menu, item) to click in turn.
int FindPath(int target, std::vector<std::pair<int, int>>* path) {
  const int n = MenuTable.MenuCount;
  std::vector<int> from(static_cast<size_t>(n), -2), via(static_cast<size_t>(n), -1);
  std::vector<int> queue;
  for (int lv = MenuPanelDepth - 1; lv >= FirstActivePanel && lv >= 0; --lv) {
    int m = MenuPanelStack[lv].Menu;
    if (ValidMenu(m) && from[static_cast<size_t>(m)] == -2) {
      from[static_cast<size_t>(m)] = -1;
      queue.push_back(m);
    }
  }
  for (size_t q = 0; q < queue.size(); ++q) {
    int m = queue[q];
    if (m == target) break;
    const MenuRecord& r = MenuTable.Menus[m];
    for (int i = 0; i < r.ItemCount; ++i) {
      if (r.ItemKinds[i] != ItemSubMenu) continue;
      int sub = FindMenuByTitle(r.SubMenuTitles[i]);
      if (sub < 0 || from[static_cast<size_t>(sub)] != -2) continue;
      from[static_cast<size_t>(sub)] = m;
      via[static_cast<size_t>(sub)] = i;
      queue.push_back(sub);
    }
  }
  if (!ValidMenu(target) || from[static_cast<size_t>(target)] == -2) return 0;
  path->clear();
  for (int m = target; from[static_cast<size_t>(m)] >= 0; m = from[static_cast<size_t>(m)])
    path->insert(path->begin(), {from[static_cast<size_t>(m)], via[static_cast<size_t>(m)]});
  return 1;
}

// A left press and release on `item` of the panel at `level`, put into the panel window's
// input as a real click would be: the panel's window procedure (or a choice loop reading the
// panel) takes them from there.
int PostItemClick(int level, int item) {
  if (level < 0 || level >= MenuPanelDepth) return 0;
  const ui::WindowId w = MenuPanelStack[level].Handle;
  if (!ui::WindowExists(w)) return 0;
  ui::Event e;
  e.window = w;
  e.x = 5;
  e.y = item * MenuItemHeight() + MenuItemHeight() / 2;
  e.button = ui::ButtonLeft;
  e.kind = ui::EventButtonDown;
  e.buttons = ui::HeldLeft;
  ui::PostEvent(e);
  e.kind = ui::EventButtonUp;
  e.buttons = 0;
  ui::PostEvent(e);
  return 1;
}

// A click on `item` of the panel at `level`, carried out before this returns: the events are
// posted and delivered (outside a choice the panel's window procedure runs the item).
int PressItem(int level, int item) {
  if (!PostItemClick(level, item)) return 0;
  // The sketch loop and a choice read the panels themselves: the click waits in the queue for
  // them (delivered now, the pump taking this line would go on to the script's next lines
  // while the loop has not read the click yet).
  if (SketchMode == 1 || ChoiceDepth > 0) return 1;
  ui::PumpEvents(ui::PumpNoWait);
  return 1;
}

// The next queued click for `menu`, posted to the choice panel now on top. 1 when one was.
int PostQueuedClick(int menu) {
  if (!ValidMenu(menu)) return 0;
  for (size_t i = 0; i < QueuedClicks.size();) {
    if (QueuedClicks[i].Title != MenuTable.Menus[menu].Title) {
      ++i;
      continue;
    }
    std::string label = QueuedClicks[i].Label;
    QueuedClicks.erase(QueuedClicks.begin() + static_cast<long>(i));
    int item = FindMenuItem(menu, label.c_str());
    int level = LevelOfMenu(menu);
    if (item < 0 || level < 0) continue;
    if (PostItemClick(level, item)) return 1;
  }
  return 0;
}

// Input waiting in the panels a choice reads.
int ChoiceInputPending() {
  for (int lv = FirstActivePanel; lv < MenuPanelDepth; ++lv) {
    const MenuPanelEntry& e = MenuPanelStack[lv];
    // Only a panel the loop can read (PollMenuPanelEvent takes its input) counts.
    if (e.Record < 0 || e.Record >= WindowTableSize || !WindowTable[e.Record].InUse ||
        WindowTable[e.Record].Handle != e.Handle)
      continue;
    if (ui::InputCount(e.Handle) > 0) return 1;
  }
  return 0;
}

// A group of "P" items with a default mark in the file always keeps one item marked.
int GroupKeepsAMark(const MenuRecord& m, int item) {
  for (int i = 0; i < m.ItemCount; ++i)
    if (m.ItemKinds[i] == ItemPick && m.GroupTags[i] == m.GroupTags[item] && m.InitialStates[i] == ItemPicked)
      return 1;
  return 0;
}

// A choice starts from the marks of the file, not from those of its last opening (the
// enabling of the opening greys items again).
void ResetChoiceMarks(int menu) {
  if (!ValidMenu(menu)) return;
  MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i) m.ItemStates[i] = m.InitialStates[i];
}

// A click given by a script line to a greyed item does nothing, as a mouse click there does;
// the record says why. 1 when the item is greyed.
int GreyedItemNote(int menu, int item) {
  if (!ValidMenu(menu) || item < 0 || item >= MenuTable.Menus[menu].ItemCount) return 0;
  if (MenuTable.Menus[menu].ItemStates[item] != ItemDisabled) return 0;
  char note[160];
  std::snprintf(note, sizeof note, "panel item greyed: %s / %s", MenuTable.Menus[menu].Title,
                MenuTable.Menus[menu].ItemNames[item]);
  ui::RecordNote(note);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ResetProcessPanels() {
  // The windows themselves go with the layer's reset.
  for (MenuPanelEntry& e : MenuPanelStack) ClearEntry(e);
  ClearMenuTable();
  MenuPanelDepth = 0;
  FirstActivePanel = 0;
  CurrentPanel = 0;
  LastPickedItem = -1;
  MenuDoneFlag = MenuQuitFlag = 0;
  PanelOverflow = 0;
  MenuPanelState = 0;
  MenusLoaded = 0;
  ActionsRegistered = 0;
  ChoiceDepth = 0;
  ChoiceMenuNow = -1;
  SketchPickedItem = -1;
  EnablerCount = 0;
  QueuedClicks.clear();
}

int MenuItemHeight() {
  int h = ScreenLayout.CharHeight + ScreenLayout.CharHeight / 4;
  return h > 0 ? h : 20;
}

int ReadMenuFile() {
  ClearMenuTable();
  std::string path = os::FindFileNoCase(os::CurrentFolder(), "MENU.TXT");
  if (path.empty() && ProgramFolder[0]) path = os::FindFileNoCase(ProgramFolder, "MENU.TXT");
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (!f) {
    char text[300];
    std::snprintf(text, sizeof text, "File <%s> doesn't exist!\n", "MENU.TXT");
    ui::ShowMessageBox(MainWindow, "MENU file", text, ui::BoxOk, ui::IconInfo);
    return 0;
  }
  char line[400];
  int open = 0;
  while (std::fgets(line, sizeof line, f)) {
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] != '\n' && !std::feof(f)) {
      // A line longer than the buffer: the rest is passed over.
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
    if (line[0] == '#' || n < 2) continue;
    ReadLine(line, &open);
  }
  std::fclose(f);
  return 1;
}

int LoadMenus() {
  if (!ReadMenuFile()) return 0;
  RegisterMenuEnablers();
  return 1;
}

int OpenProcessMenu() {
  if (!MenusLoaded) {
    if (!LoadMenus()) return 0;   // the next call tries again
    if (!ActionsRegistered) {
      RegisterBuiltinActions();
      ActionsRegistered = 1;
    }
  }
  for (int lv = 0; lv < MenuPanelStackSize; ++lv) {
    if (lv < MenuPanelDepth) DestroyPanelWindow(MenuPanelStack[lv]);
    ClearEntry(MenuPanelStack[lv]);
  }
  MenuPanelDepth = 0;
  OpenMenuPanel("PROCESS", -1, 0);
  MenusLoaded = 1;
  return 1;
}

int FindMenuByTitle(const char* title) {
  if (!title) return -1;
  for (int i = 0; i < MenuTable.MenuCount; ++i)
    if (std::strcmp(MenuTable.Menus[i].Title, title) == 0) return i;
  return -1;
}

int FindMenuItem(int menu, const char* name) {
  if (!ValidMenu(menu) || !name) return -1;
  const MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i)
    if (std::strcmp(m.ItemNames[i], name) == 0) return i;
  return -1;
}

int OpenMenuPanel(const char* title, int parentMenu, int parentItem) {
  if (!MainWindow) return 0;
  PanelGeometry g = MainGeometry();
  if (g.Bottom - g.Top < 240) return 0;
  MenuDoneFlag = MenuQuitFlag = 0;
  if (g.Right - g.Left < 800) ScreenLayout.GraphicsWidth = g.Right - g.Left - 60;
  int menu = FindMenuByTitle(title);
  if (menu < 0) return 0;
  if (MenuPanelDepth >= MenuPanelLevels) return 0;   // five panel windows at most
  EnableAllMenuItems(menu);
  RunMenuEnabler(menu);
  MenuPanelEntry* e = nullptr;
  for (int attempt = 0; attempt < 3; ++attempt) {
    e = &MenuPanelStack[MenuPanelDepth];
    e->Width = ScreenLayout.PanelWidth > 0 ? ScreenLayout.PanelWidth : 105;
    e->Height = PanelHeight(menu);
    e->X = PanelX(g, e->Width);
    e->Y = MenuPanelDepth == 0 ? g.Top
                               : MenuPanelStack[MenuPanelDepth - 1].Y + MenuPanelStack[MenuPanelDepth - 1].Height;
    if (e->Y + e->Height <= g.Bottom || attempt == 2) break;
    PanelOverflow = 1;
    if (MenuPanelDepth <= 1) break;
    CloseMenuPanels(MenuPanelDepth - 1);
    LayoutMenuPanels();
  }
  e->ParentMenu = parentMenu;
  e->ParentItem = parentItem;
  e->Menu = menu;
  e->Hover = -1;
  e->Lock = 0;
  e->Cleared = 0;
  const MenuRecord& m = MenuTable.Menus[menu];
  const char* caption = CurrentVariant() == 1 ? m.Caption : m.Title;
  e->Record = CreatePanelWindow(MenuPanelDepth, e->X, e->Y, e->Width, e->Height, caption);
  if (e->Record < 0) {
    ClearEntry(*e);
    return 0;
  }
  e->Handle = WindowTable[e->Record].Handle;
  ui::BringToTop(e->Handle);
  ui::SetWindowVisible(e->Handle, 1, 0);
  if (m.Kind == MenuTransient)
    for (int i = 0; i < m.ItemCount; ++i) MenuTable.Menus[menu].ItemStates[i] = ItemNormal;
  CurrentPanel = MenuPanelDepth;
  ++MenuPanelDepth;
  DrawMenuPanel(menu);
  return 1;
}

int OpenMenuByTitle(const char* title) { return OpenMenuPanel(title, -1, 0); }

int CloseMenuPanels(int level) {
  if (level < 0) level = 0;
  if (level >= MenuPanelDepth) return 0;
  MenuPanelEntry& first = MenuPanelStack[level];
  if (ValidMenu(first.ParentMenu) && first.ParentItem >= 0) DrawMenuItem(first.ParentMenu, first.ParentItem, 0);
  for (int lv = MenuPanelDepth - 1; lv >= level; --lv) {
    MenuPanelEntry& e = MenuPanelStack[lv];
    DestroyPanelWindow(e);
    if (ValidMenu(e.ParentMenu) && e.ParentItem >= 0) SetPressedState(e.ParentMenu, e.ParentItem, 0);
    ClearEntry(e);
  }
  MenuPanelDepth = level;
  if (CurrentPanel >= MenuPanelDepth) CurrentPanel = MenuPanelDepth > 0 ? MenuPanelDepth - 1 : 0;
  if (FirstActivePanel > MenuPanelDepth) FirstActivePanel = 0;
  LayoutMenuPanels();
  return 1;
}

int PlaceMenuPanels() {
  if (!MainWindow) return 1;
  PanelGeometry g = MainGeometry();
  for (int lv = 0; lv < MenuPanelDepth; ++lv) {
    MenuPanelEntry& e = MenuPanelStack[lv];
    if (e.Record <= 0) continue;
    e.X = PanelX(g, e.Width);
    e.Y = lv == 0 ? g.Top : MenuPanelStack[lv - 1].Y + MenuPanelStack[lv - 1].Height;
    if (e.Y + e.Height > g.Bottom + 3) e.Y = g.Bottom - e.Height - ScreenLayout.FrameWidth + 3;
  }
  return 1;
}

int LayoutMenuPanels() {
  PlaceMenuPanels();
  for (int lv = 0; lv < MenuPanelDepth; ++lv) {
    MenuPanelEntry& e = MenuPanelStack[lv];
    if (e.Record <= 0 || !ValidMenu(e.Menu) || !ui::WindowExists(e.Handle)) continue;
    int x = e.X, y = e.Y;
    ToMainClient(&x, &y);
    ui::PlaceWindow(e.Handle, x, y, e.Width, e.Height);
    MoveAppWindow(e.Record, x, y, e.Width, e.Height);
    const MenuRecord& m = MenuTable.Menus[e.Menu];
    ui::SetWindowTitle(e.Handle, CurrentVariant() == 1 ? m.Caption : m.Title);
    DrawMenuPanel(e.Menu);
  }
  if (MainWindow) {
    ui::MenuId bar = ui::WindowMenu(MainWindow);
    if (bar)
      for (int id = 700; id <= 703; ++id) ui::SetMenuGrey(bar, id, ui::ById, CurveCount > 0);
    ui::SetWindowVisible(MainWindow, 1);
  }
  return 1;
}

int DrawMenuPanel(int menu) {
  if (!ValidMenu(menu)) return 0;
  const MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i) {
    int s = m.ItemStates[i];
    DrawMenuItem(menu, i, s == ItemPicked ? 2 : s == ItemDisabled ? 3 : 0);
  }
  return 1;
}

int DrawMenuItem(int menu, int item, int look) {
  if (MenuPanelState == 100 || !ValidMenu(menu)) return 0;
  int level = LevelOfMenu(menu);
  if (level < 0) return 0;
  const MenuRecord& m = MenuTable.Menus[menu];
  if (item < 0 || item >= m.ItemCount) return 0;
  ui::WindowId w = MenuPanelStack[level].Handle;
  raster::Image* img = ui::WindowPicture(w);
  if (!img || img->width <= 0 || img->height <= 0) return 0;
  ui::SetCursorShape(ui::CursorArrow);
  SetPanelPalette(*img);
  const int ih = MenuItemHeight();
  const int top = item * ih;
  const int band = look == 1 || look == 2 ? PanelColourHighlight : PanelColourMenu;
  raster::FillRect(*img, raster::MakeState(static_cast<uint8_t>(band)), raster::MakeRect(0, top, img->width, ih + 1));
  if (m.ItemKinds[item] == ItemVoid) {
    const int y = top + ih / 2;
    raster::DrawLine(*img, raster::MakeState(PanelColourButtonShadow), 0, y, img->width - 1, y);
    raster::DrawLine(*img, raster::MakeState(PanelColourScrollBar), 0, y + 1, img->width - 1, y + 1);
  } else {
    const char* text = ItemText(m, item);
    const raster::Font font = raster::DefaultGuiFont();
    const int n = static_cast<int>(std::strlen(text));
    uint8_t colour = look == 0 ? PanelColourMenuText : look == 3 ? PanelColourBlack : PanelColourHighlightText;
    raster::DrawText(*img, raster::MakeState(colour), font, 5, top + 1, text, n);
    if (look == 3) raster::DrawText(*img, raster::MakeState(PanelColourGreyText), font, 4, top, text, n);
  }
  ui::ShowPicture(w);
  return 1;
}

int PanelsReadByLoop(ui::WindowId panel) {
  if (SketchMode == 1) return 1;
  if (ChoiceDepth <= 0) return 0;
  for (int lv = FirstActivePanel; lv < MenuPanelDepth; ++lv)
    if (MenuPanelStack[lv].Handle == panel) return 1;
  return 0;
}

int MenuPanelClick(int x, int y, int kind, int record) {
  if (SketchMode == 1) return 0;
  if (ChoiceDepth > 0) return 0;   // the choice loop reads the panels itself
  if (MenuPanelState == 100) {
    for (int lv = MenuPanelDepth - 1; lv >= 1; --lv) CloseMenuPanels(lv);
    return 0;
  }
  auto levelOf = [&]() {
    for (int lv = MenuPanelDepth - 1; lv >= 0; --lv)
      if (MenuPanelStack[lv].Record == record) return lv;
    // The class of level k carries record k + 1.
    int lv = record - 1;
    return lv >= 0 && lv < MenuPanelDepth ? lv : -1;
  };
  if (kind == LocatorPress && y >= 1) {
    int pressed = levelOf();
    while (pressed >= 0 && MenuPanelDepth - 1 > pressed) CloseMenuPanels(MenuPanelDepth - 1);
  }
  CancelFlag = 0;
  int level = levelOf();
  if (level < FirstActivePanel || level < 0) return 1;
  CurrentPanel = level;
  LocatorEvent ev = LastLocatorEvent;
  ev.Window = MenuPanelStack[level].Record;
  ev.Kind = kind;
  ev.X = x;
  ev.Y = y;
  ev.Button = kind == LocatorPress ? 1 : 0;
  ev.Key = -1;
  HandlePanelItem(ev);
  return 1;
}

int HandlePanelItem(const LocatorEvent& ev) {
  if (ev.Key == LocatorEscapeKey) ConfirmExit();
  ActiveBcCommand = 0;
  if (CurrentPanel < 0 || CurrentPanel >= MenuPanelDepth) return 0;
  MenuPanelEntry& panel = MenuPanelStack[CurrentPanel];
  const int menu = panel.Menu;
  if (!ValidMenu(menu)) return 0;
  MenuRecord& m = MenuTable.Menus[menu];
  const int item = ev.Y / MenuItemHeight();
  if (ev.Y < 0 || item < 0 || item >= m.ItemCount || panel.Lock) return 0;
  const int kind = m.ItemKinds[item];
  const int state = m.ItemStates[item];
  if (kind == ItemVoid || state == ItemDisabled || (state == ItemPicked && kind != ItemPick)) return 0;
  if (ev.Kind == LocatorPress) {
    DrawMenuItem(menu, item, 2);
    LastPickedItem = item;
    panel.Hover = -1;
    if (kind == ItemClear) ExecClear();   // clears the current graphics window
    if (m.Kind == MenuTransient) {
      CloseMenuPanels(CurrentPanel);
      m.ItemStates[item] = ItemPicked;
      RaiseDone();
      return 1;
    }
    const int level = CurrentPanel;
    switch (kind) {
      case ItemDone:
      case ItemAccept:
        CloseMenuPanels(level);
        RaiseDone();
        break;
      case ItemQuit:
        CloseMenuPanels(level);
        RaiseQuit();
        break;
      case ItemExit:
        ShutdownProgram();
        break;
      case ItemSubMenu: {
        char title[MenuTextSize], name[MenuTextSize], sub[MenuTextSize];
        std::memcpy(title, m.Title, sizeof title);
        std::memcpy(name, m.ItemNames[item], sizeof name);
        std::memcpy(sub, m.SubMenuTitles[item], sizeof sub);
        InvokeMenuAction(title, name, 0);
        if (LevelOfMenu(menu) == level && MenuPanelDepth == level + 1 && OpenMenuPanel(sub, menu, item))
          m.ItemStates[item] = ItemPicked;
        else
          DrawMenuItem(menu, item, m.ItemStates[item] == ItemDisabled ? 3 : 0);
        break;
      }
      case ItemCommand: {
        char title[MenuTextSize], name[MenuTextSize];
        std::memcpy(title, m.Title, sizeof title);
        std::memcpy(name, m.ItemNames[item], sizeof name);
        // In the menu a choice reads, a command item without an action of its own (the "Quit"
        // of a plain menu used as a choice) is a choice: it ends the choice, marked.
        if (ChoiceDepth > 0 && menu == ChoiceMenuNow && !FindMenuAction(nullptr, title, name, 0)) {
          EndChoiceOnItem(title, name);
          break;
        }
        InvokeMenuAction(title, name, 1);
        RedrawMenuPanel();
        LayoutMenuPanels();
        break;
      }
      case ItemPick: {
        int found = -1;
        for (int i = 0; i < m.ItemCount; ++i)
          if (m.ItemStates[i] == ItemPicked && m.ItemKinds[i] == ItemPick && m.GroupTags[i] == m.GroupTags[item]) {
            found = i;
            break;
          }
        if (found >= 0) {
          m.ItemStates[found] = ItemNormal;
          DrawMenuItem(menu, found, 0);
        }
        // A second click on the marked item unmarks it, unless its group always keeps one
        // marked (a group that starts with a default mark).
        if (found == item && !GroupKeepsAMark(m, item)) break;
        m.ItemStates[item] = ItemPicked;
        DrawMenuItem(menu, item, 2);
        break;
      }
      default:
        break;
    }
    return 1;
  }
  // A move.
  if (item == panel.Hover) return 1;
  if (state == ItemPicked) {
    if (panel.Hover >= 0) DrawMenuItem(menu, panel.Hover, m.ItemStates[panel.Hover] == ItemDisabled ? 3 : 0);
    panel.Hover = -1;
    return 1;
  }
  DrawMenuItem(menu, item, 1);
  LastPickedItem = -1;
  SetStatusText(CurrentVariant() == 1 ? m.Hints2[item] : m.Hints1[item]);
  if (panel.Hover >= 0 && panel.Hover < m.ItemCount)
    DrawMenuItem(menu, panel.Hover,
                 m.ItemStates[panel.Hover] == ItemDisabled ? 3 : m.ItemStates[panel.Hover] == ItemPicked ? 2 : 0);
  panel.Hover = item;
  return 1;
}

int SketchMenuClick(const LocatorEvent& ev) {
  ActiveBcCommand = 0;
  if (CurrentPanel < 0 || CurrentPanel >= MenuPanelDepth) return 0;
  MenuPanelEntry& panel = MenuPanelStack[CurrentPanel];
  const int menu = panel.Menu;
  if (!ValidMenu(menu)) return 0;
  MenuRecord& m = MenuTable.Menus[menu];
  const int item = ev.Y / MenuItemHeight();
  if (ev.Y < 0 || item < 0 || item >= m.ItemCount || panel.Lock) return 0;
  const int kind = m.ItemKinds[item];
  const int state = m.ItemStates[item];
  if (ev.Kind != LocatorPress) {
    ReleasePickedItem(menu, item);
    if (kind == ItemVoid || state == ItemDisabled || item == panel.Hover) return 1;
    if (state == ItemPicked) {
      if (panel.Hover >= 0) DrawMenuItem(menu, panel.Hover, 0);
      panel.Hover = -1;
      return 1;
    }
    DrawMenuItem(menu, item, 1);
    LastPickedItem = -1;
    SetStatusText(CurrentVariant() == 1 ? m.Hints2[item] : m.Hints1[item]);
    if (panel.Hover >= 0 && panel.Hover < m.ItemCount)
      DrawMenuItem(menu, panel.Hover, m.ItemStates[panel.Hover] == ItemPicked ? 2 : 0);
    panel.Hover = item;
    return 1;
  }
  if (kind == ItemVoid || state == ItemDisabled || (state == ItemPicked && kind != ItemPick)) return 0;
  DrawMenuItem(menu, item, 2);
  LastPickedItem = item;
  panel.Hover = -1;
  const int level = CurrentPanel;
  switch (kind) {
    case ItemDone:
    case ItemAccept:
      CloseMenuPanels(level);
      RaiseDone();
      break;
    case ItemQuit:
      CloseMenuPanels(level);
      RaiseQuit();
      break;
    case ItemCommand: {
      if (SketchPickedItem >= 0 && SketchPickedItem != item && SketchPickedItem < m.ItemCount) {
        m.ItemStates[SketchPickedItem] = ItemNormal;
        DrawMenuItem(menu, SketchPickedItem, 0);
      }
      m.ItemStates[item] = ItemPicked;
      SketchPickedItem = item;
      char title[MenuTextSize], name[MenuTextSize];
      std::memcpy(title, m.Title, sizeof title);
      std::memcpy(name, m.ItemNames[item], sizeof name);
      InvokeMenuAction(title, name, 1);
      RedrawMenuPanel();
      LayoutMenuPanels();
      // One-shot tools go back to normal at once; the others stay picked.
      if ((item >= 1 && item <= 11) || item == 20 || item == 21) {
        m.ItemStates[item] = ItemNormal;
        DrawMenuItem(menu, item, 0);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int ReleasePickedItem(int menu, int item) {
  (void)item;
  if (PickState != -2 || !ValidMenu(menu)) return 0;
  MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i)
    if (m.ItemStates[i] == ItemPicked) {
      m.ItemStates[i] = ItemNormal;
      break;
    }
  int level = LevelOfMenu(menu);
  if (level >= 0) MenuPanelStack[level].Hover = -1;
  LayoutMenuPanels();
  Pause(30);
  return 1;
}

int ChooseInMenu(const char* title) {
  // What is left in the windows' input from before (the release of the pick that came before,
  // say) is not for this choice; while it waited there a script's panel line for the choice
  // would not be taken as the choice's input.
  ui::ClearInput(0);
  ResetChoiceMarks(FindMenuByTitle(title));
  OpenMenuByTitle(title);
  LimitToLastPanel();
  {
    // The record names the choice, so a script (and the census) can tell which menu reads the
    // next panel clicks.
    char note[96];
    std::snprintf(note, sizeof note, "choice menu: %s", title ? title : "");
    ui::RecordNote(note);
  }
  PrintMessage("");
  PrintMessage("Choosing a command(s) in the last menu");
  if (MainWindow) ui::SetWindowEnabled(MainWindow, 0);
  ++ChoiceDepth;
  const int outerChoice = ChoiceMenuNow;
  ChoiceMenuNow = FindMenuByTitle(title);
  // The press that asked may have closed its panel before its release was read there: with no
  // button held now, the next press in this choice is a press.
  if (!ui::ButtonsDown()) LastLocatorEvent.Button = 0;
  int menu = FindMenuByTitle(title);
  // The panel's own window input is the one way in: clicks kept for this choice, a real click
  // and the cancel of a script that has run dry all arrive there and are read below.
  int result = -1;
  while (result < 0) {
    if (TakeDoneFlag()) {
      result = 1;
      break;
    }
    if (TakeQuitFlag()) {
      result = 0;
      break;
    }
    if (MenuPanelDepth == 0 || ui::QuitRequested()) {
      result = 0;   // nothing left to choose in
      break;
    }
    // Input waiting in the panel is read first, without pumping (a pump could take the
    // script's next step before the choice has read what it was given). With nothing to read, a
    // kept click is given next (its events are delivered now, as a real click's are), else the
    // loop sleeps in the pump until input comes (headless: the script's next step, or its
    // cancel once it is used up).
    if (!ChoiceInputPending()) {
      if (menu >= 0 && LevelOfMenu(menu) >= 0 && PostQueuedClick(menu))
        ui::PumpEvents(ui::PumpNoWait);
      else
        ui::PumpEvents(ui::PumpWait);
    }
    LocatorEvent ev;
    if (PollMenuPanelEvent(&ev)) {
      if (ev.Kind == LocatorPress && ev.Button == 3) {
        // The right button abandons the choice (a script with no input left gives it too) as
        // its "Quit" item does: the choice's panel closes, so the panel that asked is the top
        // one again and a sub-menu it opens next can show.
        const int level = menu >= 0 ? LevelOfMenu(menu) : -1;
        if (level >= 0 && level == MenuPanelDepth - 1) CloseMenuPanels(level);
        RaiseQuit();
        continue;
      }
      HandlePanelItem(ev);
    }
  }
  --ChoiceDepth;
  ChoiceMenuNow = outerChoice;
  ActivateAllPanels();
  if (MainWindow) ui::SetWindowEnabled(MainWindow, 1);
  PrintMessage(result ? "Ready. Done. Success." : "Quit");
  return result;
}

int IsMenuItemPicked(const char* title, const char* name) {
  int menu = FindMenuByTitle(title);
  if (menu < 0) {
    PrintMessageValue("Invalid menu title", title ? title : "");
    return 0;
  }
  int item = FindMenuItem(menu, name);
  if (item < 0) return 0;
  return MenuTable.Menus[menu].ItemStates[item] == ItemPicked ? 1 : 0;
}

int PollMenuPanelEvent(LocatorEvent* event) {
  for (int lv = FirstActivePanel; lv < MenuPanelDepth; ++lv) {
    if (MenuPanelStack[lv].Record < 0) continue;
    if (ReadPanelLocator(MenuPanelStack[lv].Record, 41077, event)) {
      CurrentPanel = lv;
      return 1;
    }
  }
  return 0;
}

int ChoiceMenuOpen() { return ChoiceDepth > 0 ? 1 : 0; }

int EndChoiceOnItem(const char* title, const char* label) {
  const int menu = FindMenuByTitle(title);
  const int item = menu >= 0 ? FindMenuItem(menu, label) : -1;
  if (item < 0) return 0;
  MenuTable.Menus[menu].ItemStates[item] = ItemPicked;
  const int level = LevelOfMenu(menu);
  if (level >= 0) CloseMenuPanels(level);
  RaiseDone();
  return 1;
}

int LimitToLastPanel() {
  FirstActivePanel = MenuPanelDepth > 0 ? MenuPanelDepth - 1 : 0;
  return 1;
}

int ActivateAllPanels() {
  FirstActivePanel = 0;
  return 1;
}

int TakeDoneFlag() {
  if (!MenuDoneFlag) return 0;
  MenuDoneFlag = 0;
  return 1;
}

int TakeQuitFlag() {
  if (!MenuQuitFlag) return 0;
  MenuQuitFlag = 0;
  return 1;
}

int RedrawMenuPanel() {
  for (int lv = 0; lv < MenuPanelDepth; ++lv) {
    int menu = MenuPanelStack[lv].Menu;
    if (!ValidMenu(menu)) continue;
    MenuRecord& m = MenuTable.Menus[menu];
    int before[MenuItemCapacity];
    std::memcpy(before, m.ItemStates, sizeof before);
    EnableAllMenuItems(menu);
    RunMenuEnabler(menu);
    for (int i = 0; i < m.ItemCount; ++i)
      if (m.ItemStates[i] != before[i])
        DrawMenuItem(menu, i, m.ItemStates[i] == ItemPicked ? 2 : m.ItemStates[i] == ItemDisabled ? 3 : 0);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Enabling

int AddMenuEnabler(const char* title, MenuEnabler callback) {
  if (!title || EnablerCount >= EnablerCapacity) return 0;
  std::snprintf(Enablers[EnablerCount].Title, sizeof Enablers[EnablerCount].Title, "%s", title);
  Enablers[EnablerCount].Callback = callback;
  ++EnablerCount;
  return 1;
}

int RegisterMenuEnablers() {
  // Filled once: when the panels are loaded again the table stays as it is.
  for (int i = 0; i < EnablerCount; ++i)
    if (std::strcmp(Enablers[i].Title, "GEOMETRY") == 0) return 1;
  AddMenuEnabler("GEOMETRY", EnableGeometryMenu);
  AddMenuEnabler("BC/Load", EnableBcLoadMenu);
  AddMenuEnabler("INITIAL", EnableInitialMenu);
  AddMenuEnabler("RESULTS", EnableResultsMenu);
  AddMenuEnabler("PROPERTY", EnablePropertyMenu);
  AddMenuEnabler("MESH", EnableMeshMenu);
  AddMenuEnabler("SKETCH", EnableSketchMenu);
  AddMenuEnabler("FEATURE", EnableFeatureMenu);
  return 1;
}

int EnableAllMenuItems(int menu) {
  if (!ValidMenu(menu)) return 0;
  MenuRecord& m = MenuTable.Menus[menu];
  for (int i = 0; i < m.ItemCount; ++i)
    if (m.ItemStates[i] == ItemDisabled) m.ItemStates[i] = ItemNormal;
  return 1;
}

int RunMenuEnabler(int menu) {
  if (!ValidMenu(menu)) return 1;
  for (int i = 0; i < EnablerCount; ++i)
    if (std::strcmp(Enablers[i].Title, MenuTable.Menus[menu].Title) == 0) {
      if (Enablers[i].Callback) Enablers[i].Callback(menu);
      return 0;
    }
  return 1;
}

int SetMenuItemState(int menu, int mode, const char* name) {
  if (!ValidMenu(menu)) return 1;
  MenuRecord& m = MenuTable.Menus[menu];
  if (mode == -1) {
    for (int i = 0; i < m.ItemCount; ++i)
      if (m.ItemKinds[i] != ItemQuit) m.ItemStates[i] = ItemDisabled;
    return 1;
  }
  if (mode != 0 && mode != 1) return 1;
  int item = FindMenuItem(menu, name);
  if (item < 0) return 1;
  m.ItemStates[item] = mode == 0 ? ItemDisabled : ItemNormal;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Script clicks

int ClickPanelItem(const char* title, const char* label) {
  if (!MenusLoaded) OpenProcessMenu();
  int menu = FindMenuByTitle(title);
  if (menu < 0) return 0;
  int item = FindMenuItem(menu, label);
  if (item < 0) return 0;
  int level = LevelOfMenu(menu);
  if (level >= 0) return GreyedItemNote(menu, item) ? 1 : PressItem(level, item) >= 0 ? 1 : 0;
  std::vector<std::pair<int, int>> path;
  if (FindPath(menu, &path)) {
    for (const auto& step : path) {
      int lv = LevelOfMenu(step.first);
      if (lv < 0) return 0;
      if (GreyedItemNote(step.first, step.second)) return 1;
      PressItem(lv, step.second);
    }
    level = LevelOfMenu(menu);
    if (level < 0) return 0;   // a sub-menu did not open (no room)
    return GreyedItemNote(menu, item) ? 1 : PressItem(level, item) >= 0 ? 1 : 0;
  }
  QueuedClicks.push_back({title, label});
  char note[128];
  std::snprintf(note, sizeof note, "panel click kept for the choice in %s", title);
  ui::RecordNote(note);
  return 1;
}

int RunPanelScriptLine(const char* line) {
  std::vector<std::string> w = ui::SplitScriptWords(line);
  if (w.size() < 3 || w[0] != "panel") return 0;
  if (!MenusLoaded) OpenProcessMenu();
  // Title and label may both hold blanks without quotes: the first split that names an
  // existing item wins.
  for (size_t k = 2; k < w.size(); ++k) {
    std::string title, label;
    for (size_t i = 1; i < k; ++i) title += (i > 1 ? " " : "") + w[i];
    for (size_t i = k; i < w.size(); ++i) label += (i > k ? " " : "") + w[i];
    int menu = FindMenuByTitle(title.c_str());
    if (menu >= 0 && FindMenuItem(menu, label.c_str()) >= 0) return ClickPanelItem(title.c_str(), label.c_str());
  }
  return 0;
}
