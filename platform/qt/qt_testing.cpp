// Input as a person gives it, posted to the Qt widgets of the backend, and what the widgets
// show; for the backend's tests.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_testing.h"

namespace ui::qt {

namespace {

// Looks up the widget that shows a control. Null comes back for an unknown window, for an id the
// view has no entry for, or for an entry whose widget is gone, so callers test the result once
// instead of checking three cases.
QWidget* ControlWidget(WindowId window, int id) {
  WindowView* v = FindView(window);
  if (!v) return nullptr;
  auto it = v->controls.find(id);
  return it == v->controls.end() ? nullptr : it->second.widget.data();
}

// Delivers a left press and release at a point in w's own coordinates. sendEvent runs the handlers
// before it returns, so what the click sets off in the widget has happened by the time the caller
// goes on. w must not be null.
void SendClick(QWidget* w, QPoint at) {
  QPointF local(at);
  QPointF global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // The last button argument is the state after the event, as Qt reports it: left held during the
  // press, nothing held once it is released.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The text carries the character and the key code names the key. Edit fields insert the text,
// while shortcuts such as Ctrl+A are recognised by key and modifiers, so either may be left empty
// or unknown.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(w, &release);
}

int QtKeyOf(int key) {
  // Function keys are consecutive on both sides, so the offset carries over: KeyF1 + 4 becomes
  // Qt::Key_F5. The range ends at KeyF1 + 11, which is F12.
  if (key >= KeyF1 && key < KeyF1 + 12) return Qt::Key_F1 + (key - KeyF1);
  switch (key) {
    case KeyBackspace: return Qt::Key_Backspace;
    case KeyTab: return Qt::Key_Tab;
    case KeyEnter: return Qt::Key_Return;
    case KeyEscape: return Qt::Key_Escape;
    case KeyDelete: return Qt::Key_Delete;
    case KeyLeft: return Qt::Key_Left;
    case KeyRight: return Qt::Key_Right;
    case KeyUp: return Qt::Key_Up;
    case KeyDown: return Qt::Key_Down;
    case KeyHome: return Qt::Key_Home;
    case KeyEnd: return Qt::Key_End;
    case KeyPageUp: return Qt::Key_PageUp;
    case KeyPageDown: return Qt::Key_PageDown;
    case KeyInsert: return Qt::Key_Insert;
    // Printable ASCII codes from 0x20 to 0x7e pass through unchanged, because Qt numbers those
    // keys alike: 0x41 is Qt::Key_A. Other codes become Key_unknown.
    default: return key >= 0x20 && key < 0x7f ? key : Qt::Key_unknown;
  }
}

Qt::KeyboardModifiers QtModifiers(int modifiers) {
  Qt::KeyboardModifiers m = Qt::NoModifier;
  if (modifiers & ModShift) m |= Qt::ShiftModifier;
  if (modifiers & ModCtrl) m |= Qt::ControlModifier;
  if (modifiers & ModAlt) m |= Qt::AltModifier;
  return m;
}

// An unlisted button becomes NoButton, so the event is still built but names no button.
Qt::MouseButton QtButton(int button) {
  switch (button) {
    case ButtonLeft: return Qt::LeftButton;
    case ButtonMiddle: return Qt::MiddleButton;
    case ButtonRight: return Qt::RightButton;
    default: return Qt::NoButton;
  }
}

// The path of menus from the bar down to the command's action.
int FindAction(QMenu* menu, int id, std::vector<QMenu*>* path, QAction** found) {
  // Searches depth first. On success path holds the sub-menus to open, outermost first, and found
  // the action; on failure path is back to what the caller passed in, because each step down is
  // popped again.
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      path->push_back(a->menu());
      if (FindAction(a->menu(), id, path, found)) return 1;
      // This branch did not hold the command, so its menu leaves the path before the next entry is
      // tried. Otherwise the caller would open menus that do not lead to the item.
      path->pop_back();
    } else if (!a->isSeparator() && a->data().toInt() == id) {
      *found = a;
      return 1;
    }
  }
  return 0;
}

}  // namespace

WindowId ActiveDialog() {
  // The modal widget may be a message box, which WindowOfWidget answers with 0 because it carries
  // no window id. Then the first visible dialog in id order is taken, so a dialog is still found
  // while a message box stands over it.
  WindowId w = WindowOfWidget(QApplication::activeModalWidget());
  if (w && IsDialog(w)) return w;
  for (auto& [id, v] : Views)
    if (v->isDialog && v->top && v->top->isVisible()) return id;
  return 0;
}

std::string WidgetText(WindowId window, int controlId) {
  QWidget* w = ControlWidget(window, controlId);
  if (!w) return std::string();
  // The casts are tried in turn and the first match decides. A button's text is returned as set,
  // including a mnemonic's '&'; a list gives its current row and a tab strip its current tab.
  // Other kinds, such as a picture, give an empty string.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return U(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return U(e->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(w)) return U(c->currentText());
  if (auto* l = qobject_cast<QLabel*>(w)) return U(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return U(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return U(g->title());
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? U(l->currentItem()->text()) : "";
  if (auto* t = qobject_cast<QTabBar*>(w)) return U(t->tabText(t->currentIndex()));
  return std::string();
}

int WidgetChecked(WindowId window, int controlId) {
  // Only buttons (push, check and radio) have a checked state here. A missing control and a
  // control of another kind give 0, the same as an unchecked one.
  auto* b = qobject_cast<QAbstractButton*>(ControlWidget(window, controlId));
  return b && b->isChecked() ? 1 : 0;
}

int ClickControl(WindowId window, int controlId) {
  QWidget* w = ControlWidget(window, controlId);
  // Hidden and disabled controls are refused, since a person could not click them. The result 1
  // means that the click was delivered, not that the program did something with it.
  if (!w || !w->isVisible() || !w->isEnabled()) return 0;
  // A real press takes the focus (so the field that had it is left); a posted one does not.
  if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
  SendClick(w, w->rect().center());
  return 1;
}

int ClickToolButton(WindowId window, int commandId) {
  WindowView* v = FindView(window);
  WindowState* w = FindWindowState(window);
  if (!v || !w) return 0;
  // The two lists run in parallel: entry i of the view shows entry i of the model, with null in
  // the view for a separator. Both sizes bound the loop, because the model can change before the
  // view is rebuilt.
  for (size_t i = 0; i < v->tools.size() && i < w->tools.size(); ++i)
    if (v->tools[i] && w->tools[i].commandId == commandId) {
      SendClick(v->tools[i], v->tools[i]->rect().center());
      return 1;
    }
  return 0;
}

int ClickTab(WindowId window, int controlId, int index) {
  auto* tabs = qobject_cast<QTabBar*>(ControlWidget(window, controlId));
  // A tab strip that is hidden, or an index outside 0 to count - 1, is refused before tabRect is
  // asked for a position to click.
  if (!tabs || !tabs->isVisible() || index < 0 || index >= tabs->count()) return 0;
  SendClick(tabs, tabs->tabRect(index).center());
  return 1;
}

int ListViewRows(WindowId window, int controlId) {
  auto* tree = qobject_cast<QTreeWidget*>(ControlWidget(window, controlId));
  return tree ? tree->topLevelItemCount() : -1;
}

int ClickListRow(WindowId window, int controlId, int row) {
  auto* list = qobject_cast<QListWidget*>(ControlWidget(window, controlId));
  // item() gives null for a row outside the list, so this one test covers negative and too large
  // rows.
  if (!list || !list->item(row)) return 0;
  // Item views take mouse input on their viewport, and visualItemRect is given in viewport
  // coordinates. Sending the click to the list itself would miss the row.
  SendClick(list->viewport(), list->visualItemRect(list->item(row)).center());
  return 1;
}

std::string ShownTitle(WindowId window) {
  WindowView* v = FindView(window);
  return v && v->top ? U(v->top->windowTitle()) : std::string();
}

int TypeInto(WindowId window, int controlId, const std::string& text, int replace) {
  QWidget* w = ControlWidget(window, controlId);
  // An editable combo box takes its typing in an inner line edit. A drop-down without one yields
  // null here, and the next line then returns 0.
  if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
  if (!w || !w->isEnabled()) return 0;
  // Typing goes to the window the person clicked into: it becomes the active one (focus moves
  // only within an active window, and leaving a field is noticed only there).
  if (!w->window()->isActiveWindow()) QApplication::setActiveWindow(w->window());
  w->setFocus(Qt::OtherFocusReason);
  // Ctrl+A selects the old text, so the first character typed takes its place.
  if (replace) SendKey(w, Qt::Key_A, Qt::ControlModifier, QString());
  for (QChar ch : Q(text)) {
    // Qt's letter keys use the upper-case codes, so 'a' is sent as key 0x41 with the text "a".
    // Characters beyond ASCII have no such code; they go as Key_unknown and the text alone carries
    // them.
    int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
    SendKey(w, key, Qt::NoModifier, QString(ch));
  }
  return 1;
}

std::vector<std::string> DialogRowLabels(WindowId dialog) {
  WindowView* v = FindView(dialog);
  return v ? v->rowLabels : std::vector<std::string>();
}

// The three outputs are optional and are written only when a message box is the active modal
// widget. Button texts come without mnemonics, in the form ClickMessageBoxButton compares with.
int ActiveMessageBox(std::string* caption, std::string* text, std::vector<std::string>* buttons) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return 0;
  if (caption) *caption = U(box->windowTitle());
  if (text) *text = U(box->text());
  if (buttons) {
    buttons->clear();
    for (QAbstractButton* b : box->buttons()) buttons->push_back(U(WithoutMnemonic(U(b->text()))));
  }
  return 1;
}

int ClickMessageBoxButton(const char* label) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !label) return 0;
  // Mnemonics are removed and case is ignored, so the label "yes" finds a button whose text is
  // "&Yes". The first match is clicked; with no match nothing is sent and 0 is returned.
  for (QAbstractButton* b : box->buttons())
    if (WithoutMnemonic(U(b->text())).compare(QString::fromUtf8(label), Qt::CaseInsensitive) == 0) {
      SendClick(b, b->rect().center());
      return 1;
    }
  return 0;
}

int ActiveFileDialog(std::string* title, std::vector<std::string>* filters, int* saving) {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (!dialog) return 0;
  if (title) *title = U(dialog->windowTitle());
  if (filters) {
    filters->clear();
    for (const QString& f : dialog->nameFilters()) filters->push_back(U(f));
  }
  // This tells a save dialog (1) from an open dialog (0), which share the same Qt class.
  if (saving) *saving = dialog->acceptMode() == QFileDialog::AcceptSave ? 1 : 0;
  return 1;
}

int AnswerFileDialog(const std::string& name) {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (!dialog) return 0;
  // This is the object name Qt's own file dialog gives its name field. If it is not found, the
  // dialog is dismissed with Escape and 0 is returned, so a modal loop is not left waiting for an
  // answer.
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (name.empty() || !edit) {
    SendKey(dialog, Qt::Key_Escape, Qt::NoModifier, QString());
    // Escape is sent in both cases, but only an asked-for cancel counts as success: an empty name
    // gives 1 when the field exists, and a missing field gives 0.
    return edit ? 1 : 0;
  }
  edit->setFocus(Qt::OtherFocusReason);
  // The dialog may have proposed a name; selecting it makes the first typed character replace it.
  edit->selectAll();
  for (QChar ch : Q(name)) SendKey(edit, static_cast<int>(Qt::Key_unknown), Qt::NoModifier, QString(ch));
  SendKey(edit, Qt::Key_Return, Qt::NoModifier, QString("\r"));
  return 1;
}

int ChooseMenuItem(WindowId window, int commandId) {
  // Menu changes are collected and applied later, so the Qt menus may still show older items.
  // Flushing first makes the search run over what the model holds now.
  FlushMenus();
  WindowView* v = FindView(window);
  if (!v || !v->menuBar || !v->menuBar->isVisible()) return 0;
  QMenuBar* bar = v->menuBar;
  for (QAction* title : bar->actions()) {
    if (!title->menu()) {
      // A bar entry without a menu is itself a command and is clicked directly on the bar.
      if (title->data().toInt() == commandId) {
        SendClick(bar, bar->actionGeometry(title).center());
        return 1;
      }
      continue;
    }
    // The path starts with the title's own menu, so path[k - 1] is the parent of path[k]. For a
    // command inside a sub-menu of the first menu it ends up with two entries.
    std::vector<QMenu*> path{title->menu()};
    QAction* found = nullptr;
    if (!FindAction(title->menu(), commandId, &path, &found)) continue;
    // The title is clicked and the menu drops down; each sub-menu is opened by its item.
    SendClick(bar, bar->actionGeometry(title).center());
    // If the click did not drop the menu down, it is opened at the place it would take, below its
    // title. The next click needs the geometry of an open menu.
    if (!path[0]->isVisible()) path[0]->popup(bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()));
    for (size_t k = 1; k < path.size(); ++k) {
      QAction* opener = path[k]->menuAction();
      QMenu* parent = path[k - 1];
      SendClick(parent, parent->actionGeometry(opener).center());
      // A sub-menu may open only after a delay when its item is clicked, so it is opened at the
      // item's top right corner if it is not there yet.
      if (!path[k]->isVisible())
        path[k]->popup(parent->mapToGlobal(parent->actionGeometry(opener).topRight()));
    }
    QMenu* last = path.back();
    // The click triggers the action, whose handler posts the command to the layer. A greyed item
    // gets the click as well, so 1 means the item was found and clicked, not that a command
    // followed.
    SendClick(last, last->actionGeometry(found).center());
    return 1;
  }
  return 0;
}

int ChoosePopupItem(int commandId) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return 0;
  // Closing the menu without a choice lets its exec() return null, which RunPopupMenu reports as
  // 0.
  if (!commandId) {
    menu->close();
    return 1;
  }
  std::vector<QMenu*> path;
  QAction* found = nullptr;
  // A non-empty path means that the command sits in a sub-menu. Such items are refused, since this
  // function opens no sub-menus.
  if (!FindAction(menu, commandId, &path, &found) || !path.empty()) return 0;
  SendClick(menu, menu->actionGeometry(found).center());
  return 1;
}

int MenuItemShown(WindowId window, int commandId, std::string* text, int* checked, int* enabled) {
  FlushMenus();
  WindowView* v = FindView(window);
  if (!v || !v->menuBar) return 0;
  for (QAction* title : v->menuBar->actions()) {
    QAction* found = nullptr;
    std::vector<QMenu*> path;
    // A title with a menu is searched for the command, and one without a menu is compared itself.
    // In the second case found stays null and is set to the title below.
    if (title->menu() ? FindAction(title->menu(), commandId, &path, &found) == 0
                      : title->data().toInt() != commandId)
      continue;
    if (!found) found = title;
    if (text) *text = U(found->text());
    if (checked) *checked = found->isChecked() ? 1 : 0;
    if (enabled) *enabled = found->isEnabled() ? 1 : 0;
    return 1;
  }
  return 0;
}

int PostMouse(WindowId window, EventKind kind, int x, int y, int button, int modifiers) {
  WindowView* v = FindView(window);
  if (!v || !v->canvas) return 0;
  QEvent::Type type = kind == EventButtonDown     ? QEvent::MouseButtonPress
                      : kind == EventButtonUp     ? QEvent::MouseButtonRelease
                      : kind == EventDoubleClick  ? QEvent::MouseButtonDblClick
                      : kind == EventMouseMove    ? QEvent::MouseMove
                                                  : QEvent::None;
  if (type == QEvent::None) return 0;
  // A move names no changed button, so Canvas::Mouse sees a plain move with nothing held. For a
  // press or double click the button counts as held, for a release it does not.
  Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : QtButton(button);
  Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
  QPointF local(x, y);
  QPointF global(v->canvas->mapToGlobal(QPoint(x, y)));
  // postEvent takes ownership of the event and delivers it from the event loop. The caller returns
  // before the canvas has seen it, unlike ClickClient, which delivers at once.
  QCoreApplication::postEvent(v->canvas, new QMouseEvent(type, local, global, b, held, QtModifiers(modifiers)));
  return 1;
}

int ClickClient(WindowId window, int x, int y, int button) {
  WindowView* v = FindView(window);
  if (!v || !v->canvas) return 0;
  QWidget* w = v->canvas;
  QPointF local(x, y);
  QPointF global(w->mapToGlobal(QPoint(x, y)));
  Qt::MouseButton b = QtButton(button);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  return 1;
}

int PostWheel(WindowId window, int x, int y, int steps) {
  WindowView* v = FindView(window);
  if (!v || !v->canvas) return 0;
  QPointF local(x, y);
  QPointF global(v->canvas->mapToGlobal(QPoint(x, y)));
  // One step is an angle delta of 120, which Canvas::wheelEvent divides out again: steps = -2 is
  // sent as -240 and arrives as -2. The pixel delta stays empty, because the canvas reads the
  // angle alone.
  QCoreApplication::postEvent(v->canvas, new QWheelEvent(local, global, QPoint(), QPoint(0, steps * 120),
                                                         Qt::NoButton, Qt::NoModifier,
                                                         Qt::NoScrollPhase, false));
  return 1;
}

int KeyToControl(WindowId window, int controlId, int key, int modifiers) {
  WindowView* v = FindView(window);
  // Control 0 means the top widget and not the canvas, so that Escape reaches a dialog's own key
  // handling and from there DialogWidget::reject.
  QWidget* w = controlId ? ControlWidget(window, controlId) : (v ? v->top.data() : nullptr);
  if (!w) return 0;
  SendKey(w, QtKeyOf(key), QtModifiers(modifiers), QString());
  return 1;
}

int CloseAsUser(WindowId window) {
  WindowView* v = FindView(window);
  if (!v || !v->top) return 0;
  QCloseEvent close;
  // The widgets' closeEvent ignores the event and posts EventClose, so the window is still there
  // after this returns. It goes away when the program has handled that event.
  QApplication::sendEvent(v->top->window(), &close);
  return 1;
}

int PostKey(WindowId window, int key, int modifiers, const char* text) {
  WindowView* v = FindView(window);
  if (!v || !v->canvas) return 0;
  QString t = QString::fromUtf8(text ? text : "");
  // Press and release are queued in this order. The text goes with both, but the canvas makes a
  // character event from the press.
  QCoreApplication::postEvent(v->canvas, new QKeyEvent(QEvent::KeyPress, QtKeyOf(key), QtModifiers(modifiers), t));
  QCoreApplication::postEvent(v->canvas, new QKeyEvent(QEvent::KeyRelease, QtKeyOf(key), QtModifiers(modifiers), t));
  return 1;
}

int GrabClient(WindowId window, int* width, int* height, std::vector<unsigned>* pixels) {
  return GrabControl(window, 0, width, height, pixels);
}

int GrabControl(WindowId window, int controlId, int* width, int* height, std::vector<unsigned>* pixels) {
  WindowView* v = FindView(window);
  // Control 0 selects the client canvas, which is how GrabClient uses this function. The tool bar
  // and status bar are children of the canvas, so they are in its picture when shown.
  QWidget* w = controlId ? ControlWidget(window, controlId) : (v ? v->canvas.data() : nullptr);
  if (!w) return 0;
  // The sizes reported are those of the image in device pixels. On a screen with a device pixel
  // ratio of 2 they are twice the widget's own.
  QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (width) *width = image.width();
  if (height) *height = image.height();
  if (pixels) {
    // Rows follow each other without padding: in an image 3 pixels wide, (1, 1) is at 1 * 3 + 1 =
    // 4. The cast comes first so that the product is computed as size_t.
    pixels->assign(static_cast<size_t>(image.width()) * image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        (*pixels)[static_cast<size_t>(y) * image.width() + x] = row[x] & 0xFFFFFFu;
    }
  }
  return 1;
}

int GrabScreen(int* width, int* height, std::vector<unsigned>* pixels, const char* pngPath) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  // Some platform plugins cannot grab the screen and give a null image. That is reported as 0 with
  // the outputs untouched.
  if (image.isNull()) return 0;
  if (pngPath && *pngPath) image.save(QString::fromUtf8(pngPath), "PNG");
  if (width) *width = image.width();
  if (height) *height = image.height();
  if (pixels) {
    pixels->assign(static_cast<size_t>(image.width()) * image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        (*pixels)[static_cast<size_t>(y) * image.width() + x] = row[x] & 0xFFFFFFu;
    }
  }
  return 1;
}

CursorShape CursorShown(WindowId window) {
  WindowView* v = FindView(window);
  if (!v || !v->canvas) return CursorArrow;
  // The busy cursor is set as an application-wide override, which hides the canvas's own cursor.
  // It is therefore asked first.
  Qt::CursorShape shape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                         : v->canvas->cursor().shape();
  switch (shape) {
    case Qt::WaitCursor: return CursorBusy;
    case Qt::CrossCursor: return CursorCross;
    case Qt::PointingHandCursor: return CursorHand;
    case Qt::SizeAllCursor: return CursorMove;
    case Qt::IBeamCursor: return CursorText;
    default: return CursorArrow;
  }
}

int ListRowWhole(WindowId window, int controlId, int row, std::string* text) {
  auto* list = qobject_cast<QListWidget*>(ControlWidget(window, controlId));
  if (!list || !list->item(row)) return 0;
  const QString shown = list->item(row)->text();
  if (text) *text = U(shown);
  const int need = list->fontMetrics().horizontalAdvance(shown) + 8;
  const int room = list->viewport()->width();
  // A row that fits the viewport with 8 pixels to spare is whole. A wider one needs scrolling, and
  // an elided row or a scroll bar switched off rules that out.
  if (need <= room) return 1;
  if (list->textElideMode() != Qt::ElideNone) return 0;
  if (list->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return 0;
  // The farthest right edge that can be reached is the viewport's width plus the largest scroll
  // offset. For a text of 300 pixels and a viewport of 200, the scroll bar must go to at least
  // 100.
  return room + list->horizontalScrollBar()->maximum() >= need - 8 ? 1 : 0;
}

int ShownFrame(WindowId window, Rect* frame, Rect* workArea) {
  WindowView* v = FindView(window);
  if (!v || !v->top) return 0;
  // For a child window this is the top-level window around it, so the frame reported is the one on
  // the screen.
  QWidget* t = v->top->window();
  const QRect f = t->frameGeometry();
  if (frame) *frame = Rect{f.x(), f.y(), f.width(), f.height()};
  QScreen* screen = t->screen() ? t->screen() : QGuiApplication::primaryScreen();
  const QRect a = screen ? screen->availableGeometry() : QRect();
  if (workArea) *workArea = Rect{a.x(), a.y(), a.width(), a.height()};
  return 1;
}

int ResizeAsUser(WindowId window, int width, int height) {
  WindowView* v = FindView(window);
  if (!v || !v->top) return 0;
  QWidget* t = v->top->window();
  // A maximised or full-screen window is managed by its state, so it is brought back to normal
  // before a size is set.
  if (t->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) t->showNormal();
  t->resize(width, height);
  // The resize events run before this returns, so the model has taken over the new size through
  // SyncPlaceFromWidget when the caller looks at it.
  QCoreApplication::processEvents();
  return 1;
}

int FocusedControl(WindowId* window) {
  QWidget* f = QApplication::focusWidget();
  if (window) *window = f ? WindowOfWidget(f) : 0;
  // Focus may be on an inner part, such as the line edit of a combo box, so the walk goes up to
  // the nearest widget with a control id. The client canvas carries the id 0, so focus there gives
  // 0 while window still names its window.
  for (QWidget* w = f; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    QVariant id = w->property("qelControl");
    if (id.isValid()) return id.toInt();
  }
  return 0;
}

int TypeIntoFocus(const std::string& text) {
  QWidget* f = QApplication::focusWidget();
  if (!f) return 0;
  for (QChar c : QString::fromUtf8(text.c_str())) SendKey(f, c.toUpper().unicode(), Qt::NoModifier, QString(c));
  return 1;
}

int KeyToFocus(int key) {
  QWidget* f = QApplication::focusWidget();
  if (!f) return 0;
  SendKey(f, QtKeyOf(key), Qt::NoModifier, QString());
  return 1;
}

int WindowExposed(WindowId window) {
  WindowView* v = FindView(window);
  if (!v || !v->top) return 0;
  // A widget has no window handle until its native window is created, so a window that was not
  // shown yet gives 0.
  QWindow* handle = v->top->window()->windowHandle();
  return handle && handle->isExposed() ? 1 : 0;
}

int ToolButtonsShown(WindowId window) {
  WindowView* v = FindView(window);
  if (!v) return 0;
  int n = 0;
  // Separators hold a null entry in this list and are not counted. Indexes given to ToolButtonTip
  // and ToolButtonIconShown do count them, so the last button's index can be larger than this
  // number.
  for (auto& b : v->tools)
    if (b) ++n;
  return n;
}

std::string ToolButtonTip(WindowId window, int index) {
  WindowView* v = FindView(window);
  if (!v || index < 0 || index >= static_cast<int>(v->tools.size()) || !v->tools[index]) return "";
  return U(v->tools[index]->toolTip());
}

std::string ToolButtonIconShown(WindowId window, int index) {
  WindowView* v = FindView(window);
  if (!v || index < 0 || index >= static_cast<int>(v->tools.size()) || !v->tools[index]) return "";
  if (v->tools[index]->icon().isNull()) return "";
  // RebuildToolBar stores the name when it picks the icon, because the icon itself does not tell
  // whether it came from the theme or the strip.
  return U(v->tools[index]->property("qelIcon").toString());
}

std::string StatusShown(WindowId window, int part) {
  WindowView* v = FindView(window);
  if (!v || part < 0 || part >= static_cast<int>(v->statusParts.size()) || !v->statusParts[part])
    return "";
  return U(v->statusParts[part]->text());
}

}  // namespace ui::qt
