// Controls of windows and dialogs, the dialog template table, dialogs, message boxes, file and
// print dialogs, and printing.
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/os/os.h"
#include "platform/ui/ui_internal.h"

namespace ui {

// Returns a pointer into the window's own control vector, so adding or removing a control can
// leave it dangling; look the control up again after such a call. The scan is linear and the first
// match wins, which matters for dialogs, whose templates may repeat an id. An unknown window and
// an unknown id both give null, and most functions below turn that into a zero, -1 or empty
// result.
ControlState* FindControl(WindowId window, int id) {
  WindowState* w = FindWindowState(window);
  if (!w) return nullptr;
  for (ControlState& c : w->controls)
    if (c.id == id) return &c;
  return nullptr;
}

namespace {

// The setters change the stored state first and then call this, so the backend finds the new
// values when it looks the control up.
void Changed(WindowId window, int id) { ActiveBackend().ControlChanged(window, id); }

// Tells which kinds keep entries in `items`. Inserting, selecting, clearing and scrolling are
// refused for other kinds, so the item index logic never runs on an edit or a button.
int HasItems(const ControlState& c) {
  return c.kind == ControlList || c.kind == ControlCombo || c.kind == ControlDropList ||
         c.kind == ControlListView || c.kind == ControlTab;
}

// Keeps the pixel size of a picture control equal to its place. When the size already matches
// nothing is touched, so moving a picture without resizing it keeps what was drawn.
void FitControlPicture(ControlState& c, uint8_t background) {
  if (c.kind != ControlPicture) return;
  if (c.picture.width != c.place.width || c.picture.height != c.place.height) {
    // The palette is taken out before InitImage and put back afterwards, so a resized picture
    // keeps its colours whatever InitImage does to that field.
    auto palette = c.picture.palette;
    raster::InitImage(c.picture, c.place.width, c.place.height, background);
    c.picture.palette = palette;
  }
}

// Writes a record line only for plain lists; combos, drop lists and tabs pass through the same
// insertion code without leaving one.
void RecordListLine(WindowId window, const ControlState& c, const char* where,
                    const std::string& text) {
  if (c.kind != ControlList) return;
  Record("list", std::to_string(c.id) + " | " + where + " | " + Quote(text));
  (void)window;
}

}  // namespace

// Copies the spec into a new control and returns 1, or returns 0 if the window is unknown or the
// id is already taken. Refusing duplicates matters because every later call reaches a control by
// id, and a second one with the same id would be unreachable.
int AddControl(WindowId window, const ControlSpec& desc) {
  WindowState* w = FindWindowState(window);
  if (!w || FindControl(window, desc.id)) return 0;
  ControlState c;
  c.kind = desc.kind;
  c.id = desc.id;
  c.text = desc.text ? desc.text : "";
  // Negative sizes become zero here, so the picture fitting below never sees a negative width or
  // height.
  c.place = Rect{desc.x, desc.y, std::max(0, desc.width), std::max(0, desc.height)};
  c.flags = desc.flags;
  c.enabled = (desc.flags & ControlGreyed) ? 0 : 1;
  c.shown = (desc.flags & ControlHidden) ? 0 : 1;
  if (c.kind == ControlPicture) {
    // A picture control starts with the window's palette. It has to be set before the fitting
    // step, which carries the palette over to the newly sized image.
    c.picture.palette = w->picture.palette;
    FitControlPicture(c, w->background);
  }
  w->controls.push_back(std::move(c));
  Changed(window, desc.id);
  return 1;
}

int RemoveControl(WindowId window, int id) {
  WindowState* w = FindWindowState(window);
  if (!w) return 0;
  auto it = std::find_if(w->controls.begin(), w->controls.end(),
                         [&](const ControlState& c) { return c.id == id; });
  if (it == w->controls.end()) return 0;
  w->controls.erase(it);
  // The control is already gone at this point, so a backend that asks for this id finds nothing
  // and can tell a removal from an update.
  Changed(window, id);
  return 1;
}

int HasControl(WindowId window, int id) { return FindControl(window, id) ? 1 : 0; }

int ControlKindOf(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->kind : -1;
}

int PlaceControl(WindowId window, int id, int x, int y, int width, int height) {
  ControlState* c = FindControl(window, id);
  if (!c) return 0;
  c->place = Rect{x, y, std::max(0, width), std::max(0, height)};
  // A picture must follow its new size before the backend is told, or the backend would see a
  // place and an image that disagree. The window lookup cannot fail here, since the control was
  // just found in it.
  FitControlPicture(*c, FindWindowState(window)->background);
  Changed(window, id);
  return 1;
}

Rect ControlPlace(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->place : Rect();
}

namespace {

// Shared by the program's and the user's text setters; only `notify` differs. A null text counts
// as empty.
int SetText(WindowId window, int id, const char* text, int notify) {
  ControlState* c = FindControl(window, id);
  if (!c) return 0;
  std::string t = text ? text : "";
  // A drop list can only show one of its entries, so setting its text is really a search. With the
  // entries A4 and Letter, setting Letter selects index 1, while setting Legal gives selection -1
  // and an empty text. The match is exact, and the first of equal entries is taken.
  if (c->kind == ControlDropList) {
    auto it = std::find(c->items.begin(), c->items.end(), t);
    c->selection = it == c->items.end() ? -1 : static_cast<int>(it - c->items.begin());
    c->text = c->selection >= 0 ? t : std::string();
  } else {
    c->text = t;
  }
  if (notify) Changed(window, id);
  return 1;
}

// Accepts only check boxes and radio buttons, and stores any non-zero value as 1. It does not
// clear the other buttons of a radio group; CheckRadio does that.
int SetCheck(WindowId window, int id, int checked, int notify) {
  ControlState* c = FindControl(window, id);
  if (!c || (c->kind != ControlCheck && c->kind != ControlRadio)) return 0;
  c->checked = checked ? 1 : 0;
  if (notify) Changed(window, id);
  return 1;
}

// Index -1 means no selection and is valid; anything below it, or at or beyond the entry count, is
// refused and leaves the control unchanged.
int SetSel(WindowId window, int id, int index, int notify) {
  ControlState* c = FindControl(window, id);
  if (!c || !HasItems(*c)) return 0;
  // A list view is measured by its rows in `cells`, the other kinds by `items`.
  int n = static_cast<int>(c->kind == ControlListView ? c->cells.size() : c->items.size());
  if (index < -1 || index >= n) return 0;
  c->selection = index;
  // Combo and drop list mirror the selected entry in their text. Clearing the selection differs: a
  // drop list's text becomes empty, while a combo keeps its text, since that need not be one of
  // the entries.
  if (c->kind == ControlCombo || c->kind == ControlDropList)
    c->text = index >= 0 ? c->items[index] : (c->kind == ControlDropList ? "" : c->text);
  if (notify) Changed(window, id);
  return 1;
}

}  // namespace

int SetControlText(WindowId window, int id, const char* text) { return SetText(window, id, text, 1); }
// Takes the same path as SetControlText but does not call the backend's ControlChanged, so a
// change that came in from the backend's side is stored without being sent back to it. The other
// UserSet functions work the same way.
int UserSetControlText(WindowId window, int id, const char* text) {
  return SetText(window, id, text, 0);
}

std::string ControlText(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->text : std::string();
}

// Copies at most size - 1 bytes and always ends them with a zero byte. With a size of 5, the text
// Letter becomes Lett and the result is 4. The return value is the copied length, not the full
// one, so a result of size - 1 may mean that the text was cut. A null buffer or a size below 1
// writes nothing.
int ControlTextInto(WindowId window, int id, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  std::string t = ControlText(window, id);
  int n = std::min(static_cast<int>(t.size()), size - 1);
  std::memcpy(buffer, t.data(), n);
  buffer[n] = 0;
  return n;
}

int SetControlCheck(WindowId window, int id, int checked) { return SetCheck(window, id, checked, 1); }
int UserSetControlCheck(WindowId window, int id, int checked) {
  return SetCheck(window, id, checked, 0);
}

int ControlChecked(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->checked : 0;
}

// Checks `chosen` and unchecks the other ids from `first` to `last`, both included. Ids without a
// control are skipped, so gaps in the range are fine. If `chosen` lies outside the range, the
// whole group ends up unchecked.
int CheckRadio(WindowId window, int first, int last, int chosen) {
  if (!FindWindowState(window) || first > last) return 0;
  for (int id = first; id <= last; ++id)
    if (ControlState* c = FindControl(window, id)) {
      c->checked = id == chosen ? 1 : 0;
      Changed(window, id);
    }
  return 1;
}

// Returns the lowest checked id in the range. Zero means that none is checked, so a group using id
// 0 could not be told apart from an empty answer.
int CheckedRadio(WindowId window, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (ControlState* c = FindControl(window, id))
      if (c->checked) return id;
  return 0;
}

int EnableControl(WindowId window, int id, int enabled) {
  ControlState* c = FindControl(window, id);
  if (!c) return 0;
  c->enabled = enabled ? 1 : 0;
  Changed(window, id);
  return 1;
}

int ControlEnabled(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->enabled : 0;
}

int ShowControl(WindowId window, int id, int visible) {
  ControlState* c = FindControl(window, id);
  if (!c) return 0;
  c->shown = visible ? 1 : 0;
  Changed(window, id);
  return 1;
}

int ControlShown(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->shown : 0;
}

int SetControlFocus(WindowId window, int id) {
  if (!FindControl(window, id)) return 0;
  Changed(window, id);
  return 1;
}

int AddItem(WindowId window, int id, const char* text) {
  // Index -1 asks for the end of the list; a sorted control still picks its own position.
  return InsertItem(window, id, -1, text);
}

// Returns the position where the entry really landed, which may differ from the one asked for, or
// -1 if the control is missing or holds no entries. A negative index, or one beyond the end, means
// append.
int InsertItem(WindowId window, int id, int index, const char* text) {
  ControlState* c = FindControl(window, id);
  if (!c || !HasItems(*c)) return -1;
  std::string t = text ? text : "";
  if (c->kind == ControlListView) {
    int n = static_cast<int>(c->cells.size());
    int at = index < 0 || index > n ? n : index;
    // The new row starts with one cell holding the text. `cells` and `items` get the entry at the
    // same position, because `items` mirrors the first column of each row.
    c->cells.insert(c->cells.begin() + at, std::vector<std::string>{t});
    c->items.insert(c->items.begin() + at, t);
    // Entries from the insertion point on move down by one, so the selection moves with its entry.
    // No selection, -1, is never at or above `at` and stays as it is.
    if (c->selection >= at) ++c->selection;
    Changed(window, id);
    return at;
  }
  int n = static_cast<int>(c->items.size());
  int at = index < 0 || index > n ? n : index;
  // A sorted control ignores the index asked for. The binary search needs the existing entries to
  // be in order already, by plain string comparison. Inserting b into a, c gives position 1, and
  // an equal entry goes after those already there.
  if (c->flags & ControlSorted)
    at = static_cast<int>(std::upper_bound(c->items.begin(), c->items.end(), t) - c->items.begin());
  c->items.insert(c->items.begin() + at, t);
  if (c->selection >= at) ++c->selection;
  // `n` is still the count from before the insertion, so `at == n` means that the entry went last.
  // The first entry of an empty list satisfies both tests and is recorded as top.
  RecordListLine(window, *c, at == 0 ? "top" : (at == n ? "end" : "insert"), t);
  Changed(window, id);
  return at;
}

int RemoveItem(WindowId window, int id, int index) {
  ControlState* c = FindControl(window, id);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return 0;
  c->items.erase(c->items.begin() + index);
  // The row is removed together with its mirror in `items`, or the following rows would show the
  // wrong first column.
  if (c->kind == ControlListView && index < static_cast<int>(c->cells.size()))
    c->cells.erase(c->cells.begin() + index);
  // Removing the selected entry clears the selection; removing an earlier one shifts it. With
  // selection 3, removing index 1 gives 2, which is still the same entry.
  if (c->selection == index) c->selection = -1;
  else if (c->selection > index) --c->selection;
  Changed(window, id);
  return 1;
}

// Drops entries and rows and resets selection and scroll position, since both would point at
// entries that no longer exist. Column titles and widths of a list view stay.
int ClearItems(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  if (!c || !HasItems(*c)) return 0;
  c->items.clear();
  c->cells.clear();
  c->selection = -1;
  c->topItem = 0;
  if (c->kind == ControlList) Record("list", std::to_string(id) + " | cleared");
  Changed(window, id);
  return 1;
}

int ItemCount(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? static_cast<int>(c->items.size()) : 0;
}

std::string ItemText(WindowId window, int id, int index) {
  ControlState* c = FindControl(window, id);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return std::string();
  return c->items[index];
}

// Finds the first entry exactly equal to the text, including case, or returns -1.
int FindItem(WindowId window, int id, const char* text) {
  ControlState* c = FindControl(window, id);
  if (!c || !text) return -1;
  auto it = std::find(c->items.begin(), c->items.end(), std::string(text));
  return it == c->items.end() ? -1 : static_cast<int>(it - c->items.begin());
}

int SetSelection(WindowId window, int id, int index) { return SetSel(window, id, index, 1); }
int UserSetSelection(WindowId window, int id, int index) { return SetSel(window, id, index, 0); }

int Selection(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->selection : -1;
}

int SetTopItem(WindowId window, int id, int index) {
  ControlState* c = FindControl(window, id);
  if (!c || !HasItems(*c)) return 0;
  // Clamps to the last entry, and to 0 for an empty list. With 10 entries, 50 becomes 9; with
  // none, the inner minimum is at most -1 and the outer maximum lifts it to 0.
  c->topItem = std::max(0, std::min(index, static_cast<int>(c->items.size()) - 1));
  Changed(window, id);
  return 1;
}

int AddListColumn(WindowId window, int id, const char* title, int width) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlListView) return 0;
  c->columnTitles.push_back(title ? title : "");
  c->columnWidths.push_back(std::max(0, width));
  Changed(window, id);
  return 1;
}

int ListColumnCount(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? static_cast<int>(c->columnTitles.size()) : 0;
}

// Writes one cell, creating missing rows and columns on the way. The limits on row and column keep
// one mistaken index from growing the table without bound; larger tables go through
// AppendListRows.
int SetListCell(WindowId window, int id, int row, int column, const char* text) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlListView || row < 0 || column < 0 || row > 100000 || column > 255)
    return 0;
  // Each added row starts with one empty cell, so it has a first column to mirror in `items`.
  // Writing to row 4 of a table with 2 rows adds rows 2, 3 and 4.
  while (static_cast<int>(c->cells.size()) <= row) {
    c->cells.emplace_back(1);
    c->items.emplace_back();
  }
  // The reference is taken only after the rows have grown, because growing `cells` may move them.
  std::vector<std::string>& r = c->cells[row];
  if (static_cast<int>(r.size()) <= column) r.resize(column + 1);
  r[column] = text ? text : "";
  if (column == 0) c->items[row] = r[0];
  Changed(window, id);
  return 1;
}

std::string ListCell(WindowId window, int id, int row, int column) {
  ControlState* c = FindControl(window, id);
  if (!c || row < 0 || row >= static_cast<int>(c->cells.size()) || column < 0 ||
      column >= static_cast<int>(c->cells[row].size()))
    return std::string();
  return c->cells[row][column];
}

std::string ListColumnTitle(WindowId window, int id, int column) {
  ControlState* c = FindControl(window, id);
  if (!c || column < 0 || column >= static_cast<int>(c->columnTitles.size())) return std::string();
  return c->columnTitles[column];
}

// Removes only the titles and widths. The rows and their cells stay, so new columns can be set up
// over the same data.
int RemoveListColumns(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlListView) return 0;
  c->columnTitles.clear();
  c->columnWidths.clear();
  Changed(window, id);
  return 1;
}

// Adds all rows or none, and tells the backend once at the end instead of once per row, which
// matters for large tables.
int AppendListRows(WindowId window, int id, const std::vector<std::vector<std::string>>& rows) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlListView) return 0;
  // A bound on what one table may hold, so a runaway caller cannot take all memory.
  constexpr size_t RowLimit = 20000000;
  if (c->cells.size() + rows.size() > RowLimit) return 0;
  c->cells.reserve(c->cells.size() + rows.size());
  c->items.reserve(c->items.size() + rows.size());
  for (const std::vector<std::string>& r : rows) {
    // An empty row becomes one empty cell; the next line reads the first cell of the row just
    // added and needs it to exist.
    c->cells.push_back(r.empty() ? std::vector<std::string>(1) : r);
    c->items.push_back(c->cells.back()[0]);
  }
  Changed(window, id);
  return 1;
}

int SetListHoverTracking(WindowId window, int id, int on, int hoverMilliseconds) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlListView) return 0;
  c->hoverTracking = on ? 1 : 0;
  c->hoverTime = std::max(0, hoverMilliseconds);
  Changed(window, id);
  return 1;
}

int ListHoverTracking(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c && c->kind == ControlListView ? c->hoverTracking : 0;
}

raster::Image* ControlImage(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c && c->kind == ControlPicture ? &c->picture : nullptr;
}

// Queues a paint event for the control unless one is already waiting, so many requests between two
// paints cost only one. The result is 1 in both cases, because a paint is pending either way.
int RequestControlRepaint(WindowId window, int id) {
  if (!FindControl(window, id)) return 0;
  for (const Event& q : Ui.queue)
    if (q.kind == EventPaint && q.window == window && q.id == id) return 1;
  Event e;
  e.kind = EventPaint;
  e.window = window;
  e.id = id;
  Ui.queue.push_back(e);
  return 1;
}

// Unlike RequestControlRepaint, this queues no event: it tells the backend directly that the
// picture is ready.
int RepaintControl(WindowId window, int id) {
  if (!FindControl(window, id)) return 0;
  ActiveBackend().PictureReady(window, id);
  return 1;
}

// Refuses a range whose high end lies below its low end, since std::clamp needs ordered bounds
// here and in SetProgressPosition. The position is pulled into the new range: 80 in 0 to 100
// becomes 50 when the range changes to 0 to 50.
int SetProgressRange(WindowId window, int id, int low, int high) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlProgress || high < low) return 0;
  c->progressLow = low;
  c->progressHigh = high;
  c->progressPosition = std::clamp(c->progressPosition, low, high);
  Changed(window, id);
  return 1;
}

int SetProgressPosition(WindowId window, int id, int position) {
  ControlState* c = FindControl(window, id);
  if (!c || c->kind != ControlProgress) return 0;
  c->progressPosition = std::clamp(position, c->progressLow, c->progressHigh);
  Changed(window, id);
  return 1;
}

int ProgressPosition(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  return c ? c->progressPosition : 0;
}

// ---------------------------------------------------------------------------------------------
// Dialog templates

void ResetTemplateTable() { Ui.templates.clear(); }
void ResetDialogTemplates() { ResetTemplateTable(); }

// The pointer leads into the template table and may dangle once a template is defined or the table
// is reset.
const TemplateState* TemplateAt(int index) {
  if (index < 0 || index >= static_cast<int>(Ui.templates.size())) return nullptr;
  return &Ui.templates[index];
}

// A null or empty name never matches. Templates known only by number have an empty name and must
// not be found this way.
int FindDialogTemplate(const char* name) {
  if (!name || !*name) return -1;
  for (size_t i = 0; i < Ui.templates.size(); ++i)
    if (SameName(Ui.templates[i].name, name)) return static_cast<int>(i);
  return -1;
}

// Zero stands for a template without a number, so it is never searched for.
int FindDialogTemplateNumber(int number) {
  if (number == 0) return -1;
  for (size_t i = 0; i < Ui.templates.size(); ++i)
    if (Ui.templates[i].number == number) return static_cast<int>(i);
  return -1;
}

// Copies the whole description, texts included, so the caller's arrays need not outlive the call.
// Returns the table index, or -1 if the template has neither name nor number, or if its control
// count and array do not fit together.
int DefineDialogTemplate(const DialogTemplate& t) {
  std::string name = t.name ? t.name : "";
  if ((name.empty() && t.number == 0) || t.controlCount < 0 || (t.controlCount > 0 && !t.controls))
    return -1;
  TemplateState s;
  s.name = name;
  s.number = t.number;
  s.width = std::max(0, t.width);
  s.height = std::max(0, t.height);
  s.caption = t.caption ? t.caption : "";
  int hasOk = 0, hasCancel = 0;
  for (int i = 0; i < t.controlCount; ++i) {
    const ControlSpec& c = t.controls[i];
    TemplateState::Control k;
    k.kind = c.kind;
    k.id = c.id;
    k.text = c.text ? c.text : "";
    k.place = Rect{c.x, c.y, c.width, c.height};
    k.flags = c.flags;
    // Ids 1 and 2 are reserved for OK and Cancel; a template that uses them itself gets no added
    // button.
    if (c.id == 1) hasOk = 1;
    if (c.id == 2) hasCancel = 1;
    s.controls.push_back(k);
  }
  // Every template ends with OK and Cancel; absent ones are put at the bottom right.
  if (!hasOk)
    s.controls.push_back({ControlButton, 1, "OK", Rect{s.width - 104, s.height - 20, 48, 14},
                          ControlDefaultButton});
  // For a template 200 wide and 100 high, Cancel covers x 148 to 196 and OK x 96 to 144, both at y
  // 80 to 94, with a gap of 4 units between them.
  if (!hasCancel)
    s.controls.push_back({ControlButton, 2, "Cancel", Rect{s.width - 52, s.height - 20, 48, 14}, 0});
  // Defining a template again replaces the old one in place, so its index stays the same. A named
  // template is matched by name only, even if it also has a number.
  int index = name.empty() ? FindDialogTemplateNumber(t.number) : FindDialogTemplate(name.c_str());
  if (index >= 0) {
    Ui.templates[index] = std::move(s);
    return index;
  }
  Ui.templates.push_back(std::move(s));
  return static_cast<int>(Ui.templates.size()) - 1;
}

int DialogTemplateCount() { return static_cast<int>(Ui.templates.size()); }

std::string DialogTemplateName(int index) {
  const TemplateState* t = TemplateAt(index);
  return t ? t->name : std::string();
}

// Converts in place. A horizontal unit is a quarter of the character width and a vertical one an
// eighth of the character height: with characters 8 by 16, 48 by 14 units become 96 by 28 pixels.
// The division drops fractions. Either pointer may be null.
int DialogUnitsToPixels(int* x, int* y) {
  ScreenMetrics m = GetScreenMetrics();
  if (x) *x = *x * m.charWidth / 4;
  if (y) *y = *y * m.charHeight / 8;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Dialogs

namespace {

std::string TemplateLabel(const TemplateState& t) {
  return t.name.empty() ? std::to_string(t.number) : t.name;
}

// The texts a dialog shows, for the record: edits, combos, lists' selections, labels, checks.
std::string DialogTexts(WindowId dialog) {
  WindowState* w = FindWindowState(dialog);
  std::string out;
  if (!w) return out;
  for (const ControlState& c : w->controls) {
    std::string value;
    switch (c.kind) {
      case ControlEdit:
      case ControlCombo:
      case ControlDropList:
      case ControlLabel:
        // Empty labels and unchecked radio buttons are left out, while an unchecked check box is
        // written as 0. Each part starts with a space, so callers end their own text with a bare
        // bar.
        if (c.kind == ControlLabel && c.text.empty()) continue;
        value = Quote(c.text);
        break;
      case ControlCheck:
        value = c.checked ? "1" : "0";
        break;
      case ControlRadio:
        if (!c.checked) continue;
        value = "1";
        break;
      case ControlList:
      case ControlListView:
        value = "[" + std::to_string(c.items.size()) + " entries, selection " +
                std::to_string(c.selection) + "]";
        break;
      default:
        continue;
    }
    out += " " + std::to_string(c.id) + "=" + value;
  }
  return out;
}

// Builds the window and its controls from a template, then lets the handler initialise it while it
// is still hidden. Returns 0 if the index is bad or if the dialog no longer exists after its init
// event.
WindowId MakeDialog(WindowId owner, int index, EventHandler handler, void* data, int modal) {
  const TemplateState* t = TemplateAt(index);
  if (!t) return 0;
  ScreenMetrics m = GetScreenMetrics();
  int pw = t->width, ph = t->height;
  DialogUnitsToPixels(&pw, &ph);
  // Centred over the work area until the program places it.
  int width = pw + 2 * m.borderWidth, height = ph + 2 * m.borderWidth + m.captionHeight;
  auto w = std::make_unique<WindowState>();
  w->id = static_cast<int>(Ui.windows.size()) + 1;
  w->kind = "dialog";
  w->title = t->caption;
  w->parent = 0;   // dialogs are top-level windows owned by `owner`
  w->style = StyleFrame | StyleCaption;
  w->handler = handler;
  w->data = data;
  w->background = 0;
  w->visible = 0;
  w->isDialog = 1;
  w->modal = modal;
  w->running = 1;
  w->templateName = TemplateLabel(*t);
  // The maximum with 0 keeps a dialog larger than the work area at its top left corner, so the
  // caption stays reachable. With a work width of 1000 and a dialog width of 400, the left offset
  // is 300.
  w->place = Rect{m.workLeft + std::max(0, (m.workWidth - width) / 2),
                  m.workTop + std::max(0, (m.workHeight - height) / 2), width, height};
  (void)owner;
  // The id is copied out because `w` is empty after the move below.
  WindowId id = w->id;
  Ui.windows.push_back(std::move(w));
  WindowState& ws = *Ui.windows.back();
  FitPicture(ws);
  for (const TemplateState::Control& c : t->controls) {
    ControlState s;
    s.kind = c.kind;
    s.id = c.id;
    // The other kinds start without text; a drop list, for example, takes its text from its
    // selected entry. The template text of a tab control becomes its first tab further down.
    s.text = c.kind == ControlLabel || c.kind == ControlGroup || c.kind == ControlButton ||
                     c.kind == ControlCheck || c.kind == ControlRadio || c.kind == ControlEdit ||
                     c.kind == ControlCombo
                 ? c.text
                 : std::string();
    int x = c.place.x, y = c.place.y, cw = c.place.width, ch = c.place.height;
    DialogUnitsToPixels(&x, &y);
    DialogUnitsToPixels(&cw, &ch);
    s.place = Rect{x, y, std::max(0, cw), std::max(0, ch)};
    s.flags = c.flags;
    s.enabled = (c.flags & ControlGreyed) ? 0 : 1;
    s.shown = (c.flags & ControlHidden) ? 0 : 1;
    if (s.kind == ControlTab && !c.text.empty()) s.items.push_back(c.text);
    if (s.kind == ControlPicture) FitControlPicture(s, ws.background);
    ws.controls.push_back(std::move(s));
  }
  // The controls are all in place before the backend and the handler hear of the dialog, so the
  // init handler can fill any of them by id.
  ActiveBackend().WindowOpened(id);
  Event e;
  e.kind = EventInit;
  e.window = id;
  // The handler may define templates or dispose of this dialog. Nothing after this point uses the
  // template pointer or the window reference; only the id is checked again.
  DeliverEvent(e);
  return FindWindowState(id) ? id : 0;
}

// Runs a modal dialog from creation to disposal and returns its finish code. An unknown template
// gives -1, and a dialog that vanished during its init event gives 0.
int RunDialogAt(WindowId owner, int index, EventHandler handler, void* data,
                const std::string& asked) {
  if (index < 0) {
    Record("dialog", Quote(asked) + " | unknown template");
    return -1;
  }
  WindowId d = MakeDialog(owner, index, handler, data, 1);
  WindowState* w = FindWindowState(d);
  if (!w) return 0;
  // The name is kept as a copy, because the end line still needs it if the window is gone by then.
  std::string name = w->templateName;
  // If the handler already finished the dialog during its init event, `running` is 0: the dialog
  // is never shown and only its end is recorded.
  if (w->running) {
    Record("dialog", name + " | " + Quote(w->title) + " |" + DialogTexts(d));
    w->visible = 1;
    // Shown: the dialog and its picture frames are painted.
    RequestRepaint(d);
    for (const ControlState& c : w->controls)
      if (c.kind == ControlPicture) RequestControlRepaint(d, c.id);
    ActiveBackend().RunModal(d);
  }
  // The window is looked up afresh because it may have been disposed of while RunModal was active.
  // In that case the code is 0 and the end line carries no control texts.
  w = FindWindowState(d);
  int code = w ? w->finishCode : 0;
  Record("dialog-end", name + " | " + std::to_string(code) + (w ? " |" + DialogTexts(d) : ""));
  // FinishDialog leaves a modal window in place, so that its final texts can be recorded above;
  // the disposal happens here.
  if (w) {
    w->running = 0;
    DisposeWindow(d);
  }
  return code;
}

}  // namespace

int RunDialog(WindowId owner, const char* templateName, EventHandler handler, void* data) {
  std::string asked = templateName ? templateName : "";
  return RunDialogAt(owner, FindDialogTemplate(asked.c_str()), handler, data, asked);
}

int RunDialogNumber(WindowId owner, int number, EventHandler handler, void* data) {
  return RunDialogAt(owner, FindDialogTemplateNumber(number), handler, data,
                     std::to_string(number));
}

// Opens a modeless dialog and returns at once with its id, or 0. If the handler calls FinishDialog
// during the init event, the dialog is disposed of there and the result is 0 as well.
WindowId OpenDialog(WindowId owner, const char* templateName, EventHandler handler, void* data) {
  int index = FindDialogTemplate(templateName);
  if (index < 0) {
    Record("dialog", Quote(templateName ? templateName : "") + " | unknown template");
    return 0;
  }
  WindowId d = MakeDialog(owner, index, handler, data, 0);
  WindowState* w = FindWindowState(d);
  if (!w) return 0;
  Record("dialog", w->templateName + " | " + Quote(w->title) + " | modeless |" + DialogTexts(d));
  SetWindowVisible(d, 1);
  for (const ControlState& c : w->controls)
    if (c.kind == ControlPicture) RequestControlRepaint(d, c.id);
  ActiveBackend().ModelessOpened(d);
  return d;
}

// The two kinds end differently. A modeless dialog is recorded and disposed of right here, so its
// id must not be used afterwards. A modal one only stops running; RunDialogAt records and disposes
// of it once RunModal returns.
int FinishDialog(WindowId dialog, int code) {
  WindowState* w = FindWindowState(dialog);
  if (!w || !w->isDialog) return 0;
  w->finishCode = code;
  if (!w->modal) {
    Record("dialog-end", w->templateName + " | " + std::to_string(code) + " |" + DialogTexts(dialog));
    DisposeWindow(dialog);
    return 1;
  }
  // A repeated call on a modal dialog still replaces the finish code, but the backend is told only
  // the first time.
  if (w->running) {
    w->running = 0;
    ActiveBackend().DialogFinished(dialog, code);
  }
  return 1;
}

int DialogRunning(WindowId dialog) {
  WindowState* w = FindWindowState(dialog);
  return w && w->isDialog && w->running ? 1 : 0;
}

int FinishCodeOf(WindowId dialog) {
  WindowState* w = FindWindowState(dialog);
  return w ? w->finishCode : 0;
}

std::string DialogTemplateOf(WindowId dialog) {
  WindowState* w = FindWindowState(dialog);
  return w && w->isDialog ? w->templateName : std::string();
}

int IsDialog(WindowId window) {
  WindowState* w = FindWindowState(window);
  return w && w->isDialog ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Message boxes, file and print dialogs

const char* AnswerName(int answer) {
  switch (answer) {
    case AnswerOk: return "OK";
    case AnswerYes: return "Yes";
    case AnswerNo: return "No";
    default: return "Cancel";
  }
}

// Gives the answer that stands for backing out of a box: No when there is no Cancel button, and OK
// when OK is the only one.
int CancellingAnswer(int buttons) {
  switch (buttons) {
    case BoxOk: return AnswerOk;
    case BoxYesNo: return AnswerNo;
    default: return AnswerCancel;
  }
}

// The note of a question the backend answered by itself, after the question's own line.
void RecordUnanswered() {
  const std::string note = ActiveBackend().TakeUnansweredNote();
  if (!note.empty()) Record("note", note);
}

int ShowMessageBox(WindowId owner, const char* caption, const char* text, int buttons, int icon) {
  // The default-No flag travels in the same number as the button set. It is split off so that the
  // range check sees only the button set, then joined again for the backend. An unknown set falls
  // back to a plain OK box.
  const int defaultNo = buttons & BoxDefaultNo;
  buttons &= ~BoxDefaultNo;
  if (buttons < BoxOk || buttons > BoxYesNoCancel) buttons = BoxOk;
  std::string c = caption ? caption : "";
  std::string t = text ? text : "";
  int answer = ActiveBackend().MessageBox(owner, c.c_str(), t.c_str(), buttons | defaultNo, icon);
  Record("box", Quote(c) + " | " + Quote(t) + " | " + AnswerName(answer));
  RecordUnanswered();
  return answer;
}

int AskOpenFile(WindowId owner, const FileDialogSpec& desc, std::string* path) {
  std::string chosen;
  int ok = ActiveBackend().FileDialog(0, owner, desc, &chosen);
  Record("file-open", Quote(desc.title ? desc.title : "") + " | " + (ok ? Quote(chosen) : "cancel"));
  RecordUnanswered();
  // The caller's path is written only after a successful choice, so cancelling leaves it as it
  // was.
  if (ok && path) *path = chosen;
  return ok;
}

int AskSaveFile(WindowId owner, const FileDialogSpec& desc, std::string* path) {
  std::string chosen;
  int ok = ActiveBackend().FileDialog(1, owner, desc, &chosen);
  if (ok && desc.defaultExtension && *desc.defaultExtension) {
    // A name typed without an extension gets the default one.
    size_t slash = chosen.find_last_of('/');
    // Only the part after the last slash is searched, so a dot in a folder name does not count as
    // an extension. With the default txt, /tmp/v1.2/report becomes /tmp/v1.2/report.txt, while
    // notes.md stays unchanged. The dot is added here, so the default extension is given without
    // one.
    std::string base = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    if (base.find('.') == std::string::npos) chosen += std::string(".") + desc.defaultExtension;
  }
  Record("file-save", Quote(desc.title ? desc.title : "") + " | " + (ok ? Quote(chosen) : "cancel"));
  RecordUnanswered();
  if (ok && path) *path = chosen;
  return ok;
}

int AskPrint(WindowId owner, const char* title, PrintSetup* setup) {
  // The dialog works on a copy, so cancelling leaves the caller's setup unchanged.
  PrintSetup s = setup ? *setup : PrintSetup();
  int ok = ActiveBackend().PrintDialog(owner, title ? title : "", &s);
  Record("print-dialog", Quote(title ? title : "") + " | " +
                             (ok ? (s.toFile ? Quote(s.path) : Quote(s.printerName)) : "cancel"));
  RecordUnanswered();
  if (ok && setup) *setup = s;
  return ok;
}

int PrinterAvailable() { return ActiveBackend().PrinterAvailable(); }
// Starts the program and watches it for about 600 milliseconds in steps of 20, blocking the caller
// meanwhile. If it ends in that time, its exit status decides the result; if it is still running
// afterwards, it counts as started.
int Backend::StartOutsideProgram(const std::vector<std::string>& argv) {
  const long pid = os::StartProgram(argv);
  if (pid <= 0) return 0;
  // A launcher such as xdg-open ends at once with a failure status when it finds nothing to
  // start: that is a failure to report, not a started program.
  for (int waited = 0; waited < 600; waited += 20) {
    int status = 0;
    if (!os::PollProgram(pid, &status)) return status == 0 ? 1 : 0;
    os::SleepMillis(20);
  }
  // Nobody waits for the program; this thread reaps it when it ends.
  std::thread([pid] { os::WaitProgram(pid); }).detach();
  return 1;
}

int StartOutsideProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 0;
  return ActiveBackend().StartOutsideProgram(argv);
}

// ---------------------------------------------------------------------------------------------
// Printing

int BeginPrintJob(const PrintSetup& setup, const char* documentName) {
  // Only one print job can exist at a time; a second begin is refused until the first is ended or
  // aborted.
  if (Ui.printing) return 0;
  Ui.printing = 1;
  Ui.printSetup = setup;
  Ui.printDocument = documentName ? documentName : "";
  Ui.printPages.clear();
  Record("print", Quote(Ui.printDocument) + " | begin");
  return 1;
}

int PrintPicturePage(const raster::Image& picture) {
  if (!Ui.printing) return 0;
  PrintedPage p;
  p.isPicture = 1;
  // The page holds its own copy, so the caller may draw the next page into the same image.
  p.picture = picture;
  Ui.printPages.push_back(std::move(p));
  // The page is already stored, so the count is its number, starting at 1.
  Record("print", Quote(Ui.printDocument) + " | page " + std::to_string(Ui.printPages.size()) +
                      " | picture " + std::to_string(picture.width) + "x" +
                      std::to_string(picture.height));
  return 1;
}

int PrintTextPage(const std::vector<std::string>& lines) {
  if (!Ui.printing) return 0;
  PrintedPage p;
  p.lines = lines;
  Ui.printPages.push_back(std::move(p));
  std::string page = std::to_string(Ui.printPages.size());
  Record("print", Quote(Ui.printDocument) + " | page " + page + " | text " +
                      std::to_string(lines.size()) + " lines");
  for (const std::string& l : lines) Record("print-line", page + " | " + Quote(l));
  return 1;
}

// Pages are only collected until now; the backend gets them all in one call. The job is closed
// even if that call fails, so a new one can begin, and the pages would have to be supplied again.
int EndPrintJob() {
  if (!Ui.printing) return 0;
  int ok = ActiveBackend().PrintPages(Ui.printSetup, Ui.printDocument, Ui.printPages);
  Record("print", Quote(Ui.printDocument) + " | end | " + std::to_string(Ui.printPages.size()) +
                      " pages" + (ok ? "" : " | failed"));
  Ui.printing = 0;
  Ui.printPages.clear();
  return ok;
}

// Drops the collected pages without passing any of them to the backend.
int AbortPrintJob() {
  if (!Ui.printing) return 0;
  Record("print", Quote(Ui.printDocument) + " | aborted");
  Ui.printing = 0;
  Ui.printPages.clear();
  return 1;
}

int PrintJobActive() { return Ui.printing; }

}  // namespace ui
