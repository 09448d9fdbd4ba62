// Windows of the Qt backend: frames with menu bar, tool bar and status bar, child windows, the
// client widget showing the window's raster, input handed to the layer, menus built from the
// layer's tables, cursor and capture, and the controls placed in windows.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "platform/os/os.h"
#include "platform/qt/qt_internal.h"

namespace ui::qt {

// Owns the view of each open window, keyed by the layer's window id. Views are held by pointer, so
// a WindowView& stays valid while other windows open or close, until CloseView removes its own
// entry.
std::map<WindowId, std::unique_ptr<WindowView>> Views;
// Above 0 while RunPopupMenu waits in exec(). The menu handlers test it and stay silent, because a
// pop-up reports its choice as a return value. A count allows for nesting.
int PopupRunning = 0;

namespace {

// Dynamic property holding the window id on the outer widget of a view. FrameWidget and
// DialogWidget set it, and WindowOfWidget looks for it to get from any inner widget to its window.
const char* const WindowProperty = "qelWindow";

struct MenuView {
  QPointer<QMenu> menu;
  // Set when the model's items differ from those in the QMenu. FillMenu and RebuildBar clear it.
  int dirty = 1;
  WindowId window = 0;   // the window whose menu bar (or pop-up) shows it
};

// The Qt menu for each menu id. These QMenus are created without a parent, so no widget deletes
// them: FlushMenus does so when the model's menu is gone, and CloseAllViews at the end.
std::map<MenuId, MenuView> MenuViews;
long long LastRefresh = 0;
// 1 while our own busy cursor is on Qt's stack of override cursors. It ensures that a cursor is
// popped only when one was pushed here.
int BusyOverride = 0;

Qt::CursorShape QtCursor(int shape) {
  switch (shape) {
    case CursorBusy: return Qt::WaitCursor;
    case CursorCross: return Qt::CrossCursor;
    case CursorHand: return Qt::PointingHandCursor;
    case CursorMove: return Qt::SizeAllCursor;
    case CursorText: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

void PostSimple(EventKind kind, WindowId window, int id) {
  Event e;
  e.kind = kind;
  e.window = window;
  e.id = id;
  PostEvent(e);
}

// Catches accelerator keys typed while a control of one of our windows has the focus: the layer
// turns the key into its command as it does for keys typed into the client area.
class AcceleratorFilter : public QObject {
 public:
  // Sees key presses before the widget that has the focus. Returning true keeps the key from that
  // widget, so an accelerator does not also type into an edit field; false lets the key go on as
  // usual.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    // The canvas posts its own key events in keyPressEvent. Handling them here as well would deal
    // with the same key twice.
    if (dynamic_cast<Canvas*>(widget)) return false;
    WindowId window = WindowOfWidget(widget);
    // Widgets outside our windows and keys typed in dialogs are left to Qt.
    if (!window || IsDialog(window)) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    Event e;
    e.kind = EventKeyDown;
    e.window = window;
    e.key = KeyCodeOf(k->key());
    e.modifiers = ModifiersOf(k->modifiers());
    WindowId owner = 0;
    // The match is tested before posting, so that ordinary typing still reaches the control. What
    // is posted is the key itself, not the command.
    if (!e.key || !MatchAccelerator(e, &owner)) return false;
    PostEvent(e);
    return true;
  }
};

void InstallFilter() {
  static AcceleratorFilter* filter = nullptr;
  // Called for each window opened but installs one filter for the whole application, since two
  // would see the same key twice. The application owns it as its parent.
  if (filter) return;
  filter = new AcceleratorFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

// Radio buttons of a run of ids form one group, as the headless backend treats them.
void RadioClicked(WindowId window, int id) {
  ControlState* c = FindControl(window, id);
  if (!c) return;
  int first = id, last = id;
  // The run extends down to the button flagged ControlNewGroup and up to just before the next one
  // so flagged, ending at a gap in the ids or another kind of control. With radios 10 to 13 and
  // the flag on 10 and 13, a click on 12 gives the run 10 to 12.
  while (!(FindControl(window, first)->flags & ControlNewGroup) && FindControl(window, first - 1) &&
         FindControl(window, first - 1)->kind == ControlRadio)
    --first;
  while (FindControl(window, last + 1) && FindControl(window, last + 1)->kind == ControlRadio &&
         !(FindControl(window, last + 1)->flags & ControlNewGroup))
    ++last;
  // The whole run is settled before the program is told, so it finds exactly one button checked.
  // Rewriting the clicked button matters too: without Qt's own exclusivity a click on a checked
  // radio unchecks it, and UpdateControl puts the mark back.
  for (int r = first; r <= last; ++r) {
    UserSetControlCheck(window, r, r == id);
    UpdateControl(window, r);
  }
  NotifyControl(window, id, NotifyClicked);
}

QStringList ItemList(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<int>(items.size()));
  for (const std::string& s : items) out << Q(s);
  return out;
}

// Compares count, order and texts, so that SyncControlWidget can leave an unchanged list alone.
// Refilling would reset the current entry.
int SameItems(QComboBox* box, const std::vector<std::string>& items) {
  if (box->count() != static_cast<int>(items.size())) return 0;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i) != Q(items[i])) return 0;
  return 1;
}

// A list box line as shown: tabs become blanks up to the next stop of eight columns, so that a
// listing's columns line up and no tab is drawn as nothing.
QString ListText(const std::string& text) {
  QString in = Q(text), out;
  out.reserve(in.size());
  for (QChar c : in) {
    if (c == '\t') {
      // At least one blank is added, then more up to a multiple of eight. "ab\tc" gets six blanks
      // and c stands in column 8; a tab that already starts at column 8 moves on to 16.
      do out += ' ';
      while (out.size() % 8);
    } else {
      out += c;
    }
  }
  return out;
}

// The widget holds expanded texts, so the model's items are expanded before comparing. Compared
// raw, a line with a tab would differ at each sync and the list would be refilled, losing its
// scroll position.
int SameItems(QListWidget* list, const std::vector<std::string>& items) {
  if (list->count() != static_cast<int>(items.size())) return 0;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() != ListText(items[i])) return 0;
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-ups and conversions

WindowView* FindView(WindowId window) {
  auto it = Views.find(window);
  return it == Views.end() ? nullptr : it->second.get();
}

// The nearest outer widget with an id wins, so a widget inside a child window belongs to the child
// and not to the frame around it. 0 means that it is in none of our windows.
WindowId WindowOfWidget(const QWidget* widget) {
  // Up to the first top-level widget: a message box owned by a window is not part of it.
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    QVariant v = w->property(WindowProperty);
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

QWidget* OwnerWidget(WindowId owner) {
  WindowView* v = FindView(owner);
  // A child window cannot own a dialog by itself, so its top-level window is used. Without a
  // usable owner the first parentless top-level frame that is not a dialog stands in, and null is
  // returned when there is none.
  if (v && v->top) return v->top->window();
  for (auto& [id, view] : Views)
    if (view->top && view->top->isWindow() && !view->isDialog && !WindowParent(id)) return view->top;
  return nullptr;
}

// Copies part of a palette picture into an indexed QImage. The part is cut to the picture: x = 90
// and width = 30 in a picture 100 wide give 10 columns. An empty part, or a pixel buffer smaller
// than width times height, gives a null image, which callers test for.
QImage ToQImage(const raster::Image& img, int x, int y, int width, int height) {
  x = std::clamp(x, 0, std::max(0, img.width));
  y = std::clamp(y, 0, std::max(0, img.height));
  // The start is clamped before the extent, so that the upper bound, the room left from x or y,
  // does not fall below the lower bound of 0.
  width = std::clamp(width, 0, img.width - x);
  height = std::clamp(height, 0, img.height - y);
  if (width <= 0 || height <= 0 ||
      img.pixels.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return QImage();
  QImage q(width, height, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(img.palette[i].r, img.palette[i].g, img.palette[i].b);
  q.setColorTable(table);
  // Rows are copied one by one because QImage pads its scan lines to a multiple of four bytes,
  // while the source rows follow each other directly.
  for (int r = 0; r < height; ++r)
    std::memcpy(q.scanLine(r), img.pixels.data() + static_cast<size_t>(y + r) * img.width + x,
                static_cast<size_t>(width));
  return q;
}

QImage ToQImage(const raster::Image& img) { return ToQImage(img, 0, 0, img.width, img.height); }

// The way a control's action reaches the program: a command event with the control's id and a
// notification code. Handlers store the new value in the model first, so the program reads the
// current state. param1 carries extra data, such as the row for NotifyHotTrack.
void NotifyControl(WindowId window, int id, int code, long long param1) {
  Event e;
  e.kind = EventCommand;
  e.window = window;
  e.id = id;
  e.code = code;
  e.source = CommandFromControl;
  e.param1 = param1;
  PostEvent(e);
}

void PostClose(WindowId window) { PostSimple(EventClose, window, 0); }

// ---------------------------------------------------------------------------------------------
// The client widget

Canvas::Canvas(WindowId w, int c, QWidget* parent) : QWidget(parent), window(w), control(c) {
  // Qt then skips clearing the background, which avoids flicker. In return paintEvent has to fill
  // the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setProperty("qelControl", c);
  // Control 0 is the client area: it reports moves without a button held, takes the focus and
  // starts with the current cursor. A picture control is display only, and its input handlers pass
  // events on or drop them.
  if (!control) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(QtCursor(CurrentCursorShape()));
  }
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // One widget class shows both a picture control and a window's client area; which image it asks
  // the layer for depends on the control id.
  const raster::Image* img = control ? ControlImage(window, control) : WindowPicture(window);
  WindowState* w = FindWindowState(window);
  QColor back(Qt::black);
  // The margin colour is the picture's palette entry for the window's background. Without a window
  // state or picture it stays black.
  if (w && img) {
    const raster::Rgb c = img->palette[w->background];
    back = QColor(c.r, c.g, c.b);
  }
  QImage q = img ? ToQImage(*img) : QImage();
  if (q.isNull()) {
    p.fillRect(rect(), back);
    return;
  }
  p.drawImage(0, 0, q);
  // Beyond the picture (the widget is larger for a moment while it is resized).
  if (width() > q.width()) p.fillRect(q.width(), 0, width() - q.width(), height(), back);
  if (height() > q.height()) p.fillRect(0, q.height(), q.width(), height() - q.height(), back);
}

void Canvas::resizeEvent(QResizeEvent*) {
  if (control) return;
  // The tool bar and status bar are plain children of the canvas and are in no Qt layout, so they
  // are placed anew whenever its size changes.
  if (WindowView* v = FindView(window)) LayoutBars(*v);
}

// Turns a Qt mouse event into a layer event, after correcting the layer's record of held buttons
// and redirecting to the window that holds the capture.
void Canvas::Mouse(EventKind kind, QMouseEvent* event) {
  if (control) return;
  QPoint at = event->position().toPoint();
  Event e;
  e.kind = kind;
  e.window = window;
  e.x = at.x();
  e.y = at.y();
  e.button = kind == EventMouseMove ? ButtonNone : ButtonOf(event->button());
  // A press or release of a button the layer has no name for is dropped. Posted as ButtonNone it
  // could not be told from a move.
  if (kind != EventMouseMove && e.button == ButtonNone) return;
  e.modifiers = ModifiersOf(event->modifiers());
  // The buttons held are Qt's, less the one this event changes (the layer adds or takes it):
  // a release that never reached us (its window closed under the pointer) is forgotten here.
  int held = 0;
  const Qt::MouseButtons qb = event->buttons();
  if (qb & Qt::LeftButton) held |= HeldLeft;
  if (qb & Qt::MiddleButton) held |= HeldMiddle;
  if (qb & Qt::RightButton) held |= HeldRight;
  const int changing = e.button == ButtonLeft ? HeldLeft : e.button == ButtonMiddle ? HeldMiddle
                       : e.button == ButtonRight ? HeldRight : 0;
  // On a left press Qt already counts the left button as held. That bit is taken from the layer's
  // earlier state instead, so the layer sees the change itself when it handles the event; the
  // other buttons follow Qt.
  Ui.buttons = kind == EventMouseMove ? held : ((held & ~changing) | (Ui.buttons & changing));
  // The capture holder gets the input, in its own client coordinates.
  WindowId capture = MouseCaptureWindow();
  if (capture && capture != window) {
    WindowView* v = FindView(capture);
    // If the capture window has no canvas, the event stays with this window in its own
    // coordinates.
    if (v && v->canvas) {
      // The point goes through screen coordinates, which stays right when the two windows have
      // different parents. It may lie outside the capture window and then be negative or beyond
      // its size.
      QPoint local = v->canvas->mapFromGlobal(mapToGlobal(at));
      e.window = capture;
      e.x = local.x();
      e.y = local.y();
    }
  }
  PostEvent(e);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  // Presses delivered by code do not move the focus by themselves, so it is set here for them as
  // well as for real ones.
  if (!control) setFocus(Qt::MouseFocusReason);
  Mouse(EventButtonDown, event);
}
void Canvas::mouseReleaseEvent(QMouseEvent* event) { Mouse(EventButtonUp, event); }
// Qt sends this in place of the second press, so the layer gets down, up, double click, up.
void Canvas::mouseDoubleClickEvent(QMouseEvent* event) { Mouse(EventDoubleClick, event); }
void Canvas::mouseMoveEvent(QMouseEvent* event) { Mouse(EventMouseMove, event); }

void Canvas::wheelEvent(QWheelEvent* event) {
  if (control) return;
  // A wheel step is 120 eighths of a degree; fine-grained wheels add up to whole steps.
  wheelRest_ += event->angleDelta().y();
  // Three events of 50 add up to 150, which gives one step and leaves 30. Division rounds towards
  // zero, so -130 gives -1 and leaves -10, and both directions behave alike.
  int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (!steps) return;
  QPoint at = event->position().toPoint();
  Event e;
  e.kind = EventWheel;
  e.window = window;
  e.x = at.x();
  e.y = at.y();
  e.wheel = steps;
  e.modifiers = ModifiersOf(event->modifiers());
  PostEvent(e);
}

// One key press can post two events: the key, then the character it types. For 'a' that is
// EventKeyDown followed by EventChar with 97. A picture control leaves the key to Qt, which offers
// it to the parent.
void Canvas::keyPressEvent(QKeyEvent* event) {
  if (control) {
    QWidget::keyPressEvent(event);
    return;
  }
  Event e;
  e.kind = EventKeyDown;
  e.window = window;
  e.key = KeyCodeOf(event->key());
  e.modifiers = ModifiersOf(event->modifiers());
  // A key the layer has no code for posts no key event, but its character is still sent below.
  // That is how letters beyond ASCII can arrive.
  if (e.key) PostEvent(e);
  // The character typed, as the headless backend gives it: none with Ctrl or Alt, none for Delete.
  QString text = event->text();
  if (!(e.modifiers & (ModCtrl | ModAlt)) && !text.isEmpty()) {
    int ch = text.at(0).unicode();
    if (ch && ch != 127) {
      Event c = e;
      c.kind = EventChar;
      c.key = ch;
      PostEvent(c);
    }
  }
}

void Canvas::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Keeps the layer's focus in step with Qt's. The window is looked up first because focus can
  // move while a window is being taken down, when its state may already be gone.
  if (!control && FindWindowState(window)) Ui.focus = window;
}

// Tab is a key for the program, not a move to the next control.
bool Canvas::focusNextPrevChild(bool next) {
  return control ? QWidget::focusNextPrevChild(next) : false;
}

// ---------------------------------------------------------------------------------------------
// Outer widgets

FrameWidget::FrameWidget(WindowId w, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), window(w) {
  setProperty(WindowProperty, w);
}

// Accepting the event would make Qt hide the widget at once. Ignored, it stays on the screen until
// CloseView removes it or the program hides it.
void FrameWidget::closeEvent(QCloseEvent* event) {
  event->ignore();   // the layer decides (its default disposes of the window)
  PostClose(window);
}

void FrameWidget::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  // A window manager that frames the window where its client was asked to go would put the
  // title bar above the screen, out of reach.
  if (isWindow()) KeepInWorkArea(this, 0);
  if (isWindow()) SyncPlaceFromWidget(window);
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (isWindow()) SyncPlaceFromWidget(window);
}

void FrameWidget::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // The event's id is used as a flag: 1 when the window became active, 0 when it lost activation.
  // Child windows are not reported, since activation belongs to top-level windows.
  if (event->type() == QEvent::ActivationChange && isWindow() && FindWindowState(window))
    PostSimple(EventActivate, window, isActiveWindow() ? 1 : 0);
}

DialogWidget::DialogWidget(WindowId w, QWidget* parent) : QDialog(parent), window(w) {
  setProperty(WindowProperty, w);
}

// QDialog calls this for Escape. Overriding it stops Qt from ending the dialog and gives the
// program the same EventClose that the close box sends.
void DialogWidget::reject() { PostClose(window); }

void DialogWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  PostClose(window);
}

void DialogWidget::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  KeepInWorkArea(this, 0);
  SyncPlaceFromWidget(window);
}

void DialogWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SyncPlaceFromWidget(window);
}

// ---------------------------------------------------------------------------------------------
// Geometry between the model and the widgets

namespace {

// The bar's height counts in a top-level widget's size but not in the layer's client size.
// ApplyGeometry adds it and SyncPlaceFromWidget takes it off; the two must agree, or the window
// would grow or shrink with each round.
int MenuBarShown(const WindowState& w) { return w.menu ? CachedMetrics().menuBarHeight : 0; }

}  // namespace

// Carries the model's place to the widget; SyncPlaceFromWidget goes the other way. Dialogs are
// only moved, child windows get the place as it is, and top-level windows get the client size plus
// the menu bar, because the window manager adds the frame.
void ApplyGeometry(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  QWidget* t = v.top;
  if (!w || !t) return;
  // Moving and resizing call the widget's event handlers at once. The mark keeps
  // SyncPlaceFromWidget from writing half-applied geometry back into the model.
  v.syncing = 1;
  if (v.isDialog) {
    // A dialog is as large as its layout needs; the program places it.
    t->move(w->place.x, w->place.y);
    v.placed = 1;
  } else if (!t->isWindow()) {
    // A child's place is relative to its parent's client area, and its widget lies in the parent's
    // canvas, so no conversion is needed.
    t->setGeometry(w->place.x, w->place.y, w->place.width, w->place.height);
  } else {
    int px = 0, py = 0;
    if (w->parent) ClientOrigin(w->parent, &px, &py);
    int cw = 0, ch = 0;
    ClientSize(v.id, &cw, &ch);
    int height = ch + MenuBarShown(*w);
    t->move(px + w->place.x, py + w->place.y);
    if (w->style & StyleSizing) {
      // The frame's least size, as the client widget counts it.
      const int extraW = w->place.width - cw, extraH = w->place.height - height;
      // For a place of 400 by 300, a client of 392 by 254 and a menu bar of 20, the widget is 274
      // high and the extras are 8 and 26. A least frame size of 200 by 150 then becomes 192 by 124
      // for the widget.
      t->setMinimumSize(std::max(0, w->minWidth - extraW), std::max(0, w->minHeight - extraH));
      // Lifts the limit an earlier setFixedSize may have left; with it in place the window could
      // not be enlarged.
      t->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      t->resize(cw, height);
    } else {
      t->setFixedSize(cw, height);
    }
  }
  v.syncing = 0;
}

void SyncPlaceFromWidget(WindowId window) {
  WindowView* v = FindView(window);
  WindowState* w = FindWindowState(window);
  // Hidden windows are skipped, since their geometry is not settled before they are shown. Child
  // windows are skipped because the model places them, and syncing means that the change came from
  // the model.
  if (!v || !w || v->syncing || !v->top || !v->top->isWindow() || !v->top->isVisible()) return;
  QWidget* t = v->top;
  int px = 0, py = 0;
  if (w->parent) ClientOrigin(w->parent, &px, &py);
  int cw = 0, ch = 0;
  ClientSize(window, &cw, &ch);
  // The extras are what the model counts around the client area. With a place of 400 by 300 and a
  // client of 392 by 254 they are 8 and 46; a widget resized to 500 by 374 with a menu bar of 20
  // then gives a place of 508 by 400.
  int extraW = w->place.width - cw, extraH = w->place.height - ch;
  int newW = t->width(), newH = t->height() - (v->isDialog ? 0 : MenuBarShown(*w));
  QPoint at = t->pos();
  Rect place{at.x() - px, at.y() - py, newW + extraW, newH + extraH};
  // Stopping when nothing changed keeps echoes of our own moves from being reported to the program
  // as new ones.
  if (place.x == w->place.x && place.y == w->place.y && place.width == w->place.width &&
      place.height == w->place.height)
    return;
  // PlaceWindow can come back through UpdateView with ChangePlace. The mark keeps that from
  // setting the widget again while the user is still dragging it.
  v->syncing = 1;
  PlaceWindow(window, place.x, place.y, place.width, place.height);
  // The view is looked up again because the old pointer may no longer be valid after the layer has
  // run.
  v = FindView(window);
  if (v) v->syncing = 0;
}

// With whole = 0 only the top edge is guarded, so a user may still drag a window partly off the
// other sides. With whole = 1, used when a window is shown, it is moved inside on each side as far
// as it fits.
void KeepInWorkArea(QWidget* t, int whole) {
  if (!t || !t->isWindow() || !t->isVisible() || (t->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  QScreen* screen = t->screen() ? t->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const QRect f = t->frameGeometry();
  int dx = 0, dy = 0;
  if (whole) {
    if (f.right() > work.right()) dx = work.right() - f.right();
    if (f.bottom() > work.bottom()) dy = work.bottom() - f.bottom();
  }
  // Left and top are checked last and win when the window is too large. For a work area from 0 to
  // 1023 and a frame at 200 that is 1200 wide, the right edge asks for -376, which would put the
  // left at -176, so dx becomes -200 and the left edge sits at 0.
  if (f.left() + dx < work.left() && whole) dx = work.left() - f.left();
  if (f.top() + dy < work.top()) dy = work.top() - f.top();
  if (dx || dy) t->move(t->pos() + QPoint(dx, dy));
}

void ShowView(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w || !v.top) return;
  // Only the first showing centres a dialog, and only if the program has not placed it. A width of
  // 400 in a work area of 1024 gives an offset of 312; a dialog larger than the area starts at its
  // top left corner.
  if (v.isDialog && !v.shownOnce && !v.placed) {
    // Centred over the work area at the size its layout takes.
    const ScreenMetrics& m = CachedMetrics();
    QSize size = v.top->size();
    v.top->move(m.workLeft + std::max(0, (m.workWidth - size.width()) / 2),
                m.workTop + std::max(0, (m.workHeight - size.height()) / 2));
  }
  // The style asks for a maximised start. Later showings use show(), so a window the user has
  // restored is not maximised again.
  if (!v.shownOnce && v.top->isWindow() && (w->style & StyleMaximised)) {
    v.top->showMaximized();
  } else {
    v.top->show();
  }
  v.top->raise();
  // The window shown takes the keyboard (without a window manager nobody else gives it).
  if (v.top->isWindow() && !(w->style & StyleNoActivate)) v.top->activateWindow();
  // This comes after the window is shown, because it does nothing for a hidden widget and needs
  // the real frame. The sync at the end then records where the window finally stands.
  KeepInWorkArea(v.top, 1);
  v.shownOnce = 1;
  SyncPlaceFromWidget(v.id);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void OpenView(WindowId window) {
  WindowState* w = FindWindowState(window);
  if (!w) return;
  InstallFilter();
  // Opening a window that already has a view replaces that view, so nothing of the old widgets is
  // left. The new ones are built from the model's current state.
  CloseView(window);
  auto owned = std::make_unique<WindowView>();
  WindowView& v = *owned;
  v.id = window;
  v.isDialog = w->isDialog;
  // Registered before any widget exists, because functions called while building, such as
  // FlushMenus and the widgets' event handlers, find the view through Views. The reference v stays
  // good, since only the owning pointer moves.
  Views[window] = std::move(owned);
  if (v.isDialog) {
    BuildDialog(v);
    return;
  }
  const ScreenMetrics& m = CachedMetrics();
  WindowView* parent = w->parent ? FindView(w->parent) : nullptr;
  // A child needs a parent with a canvas to live in. Without one it becomes a top-level window
  // despite its style.
  int child = (w->style & StyleChild) && parent && parent->canvas;
  FrameWidget* f = nullptr;
  if (child) {
    f = new FrameWidget(window, parent->canvas, Qt::Widget);
    int border = 0, top = 0;
    // The border is drawn by the frame widget and its width comes from the layer, so that the
    // canvas starts where the layer counts the client area.
    ClientOffset(window, &border, &top);
    if (border > 0) {
      f->setFrameStyle(QFrame::Box | QFrame::Plain);
      f->setLineWidth(border);
    }
  } else {
    Qt::WindowFlags flags = Qt::Window;
    if (!(w->style & (StyleFrame | StyleCaption))) {
      flags |= Qt::FramelessWindowHint;
    } else {
      // CustomizeWindowHint turns off Qt's default set of title bar parts, so the window shows
      // those asked for here. The minimise and maximise buttons depend on the style.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint;
      if (w->style & StyleMinimiseBox) flags |= Qt::WindowMinimizeButtonHint;
      if (w->style & StyleMaximiseBox) flags |= Qt::WindowMaximizeButtonHint;
    }
    // With an owner the window stays above it and is deleted with it. The owner has to be a
    // top-level widget, hence window().
    f = new FrameWidget(window, parent && parent->top ? parent->top->window() : nullptr, flags);
  }
  auto* layout = new QVBoxLayout(f);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child && (w->style & StyleCaption)) {
    // A child window draws its own title bar.
    v.caption = new QLabel(WithoutMnemonic(w->title), f);
    v.caption->setFixedHeight(m.captionHeight);
    v.caption->setAutoFillBackground(true);
    QPalette pal = v.caption->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
    v.caption->setPalette(pal);
    v.caption->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(v.caption);
  }
  v.menuBar = new QMenuBar(f);
  // The bar must stay inside the window even on desktops that move menus elsewhere, because the
  // geometry counts its height as part of the widget.
  v.menuBar->setNativeMenuBar(false);
  v.menuBar->setFixedHeight(m.menuBarHeight);
  v.menuBar->setVisible(w->menu != 0);
  v.barDirty = 1;
  layout->addWidget(v.menuBar);
  v.canvas = new Canvas(window, 0, f);
  // The canvas has no size wish of its own and takes what the layout leaves. Thus the window's
  // size comes from the model and not from the contents.
  v.canvas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  layout->addWidget(v.canvas, 1);
  v.top = f;
  f->setWindowTitle(Q(w->title));
  if (w->style & StyleNoActivate) f->setAttribute(Qt::WA_ShowWithoutActivating);
  ApplyGeometry(v);
  // Fills the bar, which was marked dirty above, before the window is first shown.
  FlushMenus();
  if (w->visible) ShowView(v);
}

void CloseView(WindowId window) {
  auto it = Views.find(window);
  if (it == Views.end()) return;
  std::unique_ptr<WindowView> v = std::move(it->second);
  // The entry leaves the map before the widgets are destroyed. Events raised by hiding and
  // deleting then find no view and do nothing, instead of reaching one that is half gone.
  Views.erase(it);
  // A canvas that still grabs the mouse has to let go before it is deleted, so that the pointer is
  // free for other windows.
  if (v->canvas && QWidget::mouseGrabber() == v->canvas) v->canvas->releaseMouse();
  if (v->top) {
    v->top->hide();
    // The menu bar, canvas, bars and controls are descendants of the top widget and go with it.
    // Menus are not; MenuViews keeps them.
    delete v->top.data();
  }
}

// The last entry is looked up anew in each round, because the map changes with each close. Menus
// are deleted after the views, when no menu bar shows them any more.
void CloseAllViews() {
  while (!Views.empty()) CloseView(std::prev(Views.end())->first);
  for (auto& [id, mv] : MenuViews) delete mv.menu.data();
  MenuViews.clear();
  LastRefresh = 0;
}

// ---------------------------------------------------------------------------------------------
// Tool bar and status bar: inside the client area, as the layer counts them

namespace {

// Builds the buttons anew from the model instead of comparing, while the bar itself is kept if it
// exists. LayoutBars has to follow to give the bar its size and visibility; UpdateView calls it.
void RebuildToolBar(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w || !v.canvas) return;
  for (auto& b : v.tools) delete b.data();
  for (auto& s : v.toolSeparators) delete s.data();
  v.tools.clear();
  v.toolSeparators.clear();
  if (!w->hasToolBar) {
    delete v.toolBar.data();
    // Controls that lived on the bar were deleted with it, which leaves entries with a null
    // widget. They are dropped here, so that UpdateControl makes new widgets when they are next
    // updated.
    for (auto it = v.controls.begin(); it != v.controls.end();)
      it = it->second.widget ? std::next(it) : v.controls.erase(it);
    return;
  }
  if (!v.toolBar) {
    v.toolBar = new QFrame(v.canvas);
    v.toolBar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    v.toolBar->setAutoFillBackground(true);
  }
  const raster::Image& strip = w->toolImages;
  for (int i = 0; i < static_cast<int>(w->tools.size()); ++i) {
    const ToolButtonState& b = w->tools[i];
    Rect r = ToolButtonPlace(v.id, i);
    if (!b.commandId) {
      auto* sep = new QFrame(v.toolBar);
      sep->setFrameStyle(QFrame::VLine | QFrame::Sunken);
      sep->setGeometry(r.x + r.width / 2 - 1, r.y + 2, 2, std::max(2, r.height - 4));
      sep->show();
      v.toolSeparators.emplace_back(sep);
      // A null entry keeps the view's list in step with the model's, so that index i means the
      // same tool in both.
      v.tools.emplace_back(nullptr);
      continue;
    }
    auto* button = new QToolButton(v.toolBar);
    button->setAutoRaise(true);
    button->setGeometry(r.x, r.y, r.width, r.height);
    // The icon theme's image of the button's name, else our own from the strip.
    QIcon own;
    // The strip holds images side by side. Image 3 at a width of 16 covers columns 48 to 63, so
    // the strip must be at least 64 wide; a button whose image is not wholly there gets none from
    // the strip.
    if (w->toolImageWidth > 0 && w->toolImageHeight > 0 &&
        strip.width >= (b.image + 1) * w->toolImageWidth && b.image >= 0) {
      QImage image = ToQImage(strip, b.image * w->toolImageWidth, 0, w->toolImageWidth,
                              std::min(w->toolImageHeight, strip.height));
      own = QIcon(QPixmap::fromImage(image));
    }
    const int themed = !b.icon.empty() && QIcon::hasThemeIcon(Q(b.icon));
    QIcon icon = themed ? QIcon::fromTheme(Q(b.icon)) : own;
    if (!icon.isNull()) {
      button->setIcon(icon);
      button->setIconSize(QSize(w->toolImageWidth, w->toolImageHeight));
    }
    // Keeps the origin of the icon readable: the theme name, "own" for the strip, or an empty
    // string for none.
    button->setProperty("qelIcon", themed ? Q(b.icon) : QString(icon.isNull() ? "" : "own"));
    button->setToolTip(Q(b.tip));
    button->setEnabled(b.enabled != 0);
    button->setCheckable(b.checked != 0);
    button->setChecked(b.checked != 0);
    WindowId window = v.id;
    int command = b.commandId;
    // The handler keeps ids instead of references, since the view may be rebuilt or closed while
    // the button exists. With the button as context the connection ends when the button is
    // deleted.
    QObject::connect(button, &QToolButton::clicked, button, [window, command] {
      Event e;
      e.kind = EventCommand;
      e.window = window;
      e.id = command;
      e.code = NotifyClicked;
      e.source = CommandFromToolBar;
      PostEvent(e);
    });
    button->show();
    v.tools.emplace_back(button);
  }
  // Controls of the tool bar live on it.
  for (auto& [id, cv] : v.controls) {
    ControlState* c = FindControl(v.id, id);
    if (c && (c->flags & ControlOnToolBar) && cv.widget && cv.widget->parent() != v.toolBar) {
      // A control made before the bar existed has the canvas as its parent and is moved over now.
      // setParent hides a widget, and the sync that follows places it and shows it again.
      cv.widget->setParent(v.toolBar);
      SyncControlWidget(v, cv, *c);
    }
  }
}

void RebuildStatusBar(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w || !v.canvas) return;
  if (!w->hasStatusBar) {
    delete v.statusBar.data();
    v.statusParts.clear();
    return;
  }
  if (!v.statusBar) {
    v.statusBar = new QFrame(v.canvas);
    v.statusBar->setAutoFillBackground(true);
  }
  size_t parts = w->statusTexts.size();
  // Labels are reused and only the difference in number is deleted or added, so a mere change of
  // text does not recreate the parts.
  while (v.statusParts.size() > parts) {
    delete v.statusParts.back().data();
    v.statusParts.pop_back();
  }
  while (v.statusParts.size() < parts) {
    auto* label = new QLabel(v.statusBar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(3, 0, 3, 0);
    label->show();
    v.statusParts.emplace_back(label);
  }
  for (size_t i = 0; i < parts; ++i)
    if (v.statusParts[i]) v.statusParts[i]->setText(Q(w->statusTexts[i]));
}

}  // namespace

void LayoutBars(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w || !v.canvas) return;
  // The bars lie over the canvas at its top and bottom edges. They are raised because controls
  // created later would otherwise cover them.
  int cw = v.canvas->width(), ch = v.canvas->height();
  if (v.toolBar) {
    v.toolBar->setGeometry(0, 0, cw, ToolBarHeight(v.id));
    v.toolBar->setVisible(w->toolBarVisible != 0);
    v.toolBar->raise();
  }
  if (v.statusBar) {
    int h = StatusBarHeight(v.id);
    v.statusBar->setGeometry(0, ch - h, cw, h);
    v.statusBar->setVisible(w->statusBarVisible != 0);
    v.statusBar->raise();
    int left = 0;
    for (size_t i = 0; i < v.statusParts.size() && i < w->statusEdges.size(); ++i) {
      int edge = w->statusEdges[i];
      // Edges are right borders from the left side, and a negative edge or the last part runs to
      // the end. Edges 100, 250 and -1 at a width of 400 give parts starting at 0, 100 and 250,
      // with widths 98, 148 and 148 after the gap of 2.
      int right = edge < 0 || i + 1 == v.statusParts.size() ? cw : std::min(edge, cw);
      if (v.statusParts[i]) v.statusParts[i]->setGeometry(left, 1, std::max(0, right - left - 2), h - 2);
      // An edge smaller than the one before does not move the start back, so later parts do not
      // overlap earlier ones; the part itself gets width 0.
      left = std::max(left, right);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Changes of the model

void UpdateView(WindowId window, int changes) {
  // Applies the changes named by the bits. The order matters: geometry, menus and bars are settled
  // before the window is shown, and the focus comes last because it is given only to a visible
  // window.
  WindowView* v = FindView(window);
  WindowState* w = FindWindowState(window);
  if (!v || !w || !v->top) return;
  // While the widget's own geometry is being copied to the model, setting it again would work
  // against the user's drag.
  if ((changes & ChangePlace) && !v->syncing) ApplyGeometry(*v);
  if (changes & ChangeTitle) {
    v->top->setWindowTitle(Q(w->title));
    if (v->caption) v->caption->setText(WithoutMnemonic(w->title));
  }
  if (changes & ChangeEnabled) {
    // Qt disables a widget's child windows with it; the layer's child windows (the panels
    // beside a frame) keep their own state, so a frame disables only what lies inside it.
    if (v->isDialog || !v->top->isWindow()) {
      v->top->setEnabled(w->enabled != 0);
    } else {
      for (QWidget* c : v->top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow()) c->setEnabled(w->enabled != 0);
    }
  }
  if (changes & ChangeMenu) {
    v->barDirty = 1;
    if (v->menuBar) v->menuBar->setVisible(w->menu != 0);
    FlushMenus();
  }
  if (changes & ChangeToolBar) RebuildToolBar(*v);
  if (changes & ChangeStatusBar) RebuildStatusBar(*v);
  // A change of place needs this too, because it can alter the room the bars have.
  if (changes & (ChangeToolBar | ChangeStatusBar | ChangePlace)) LayoutBars(*v);
  if (changes & ChangeVisible) {
    if (w->visible) ShowView(*v);
    else v->top->hide();
  }
  if ((changes & ChangeFocus) && v->canvas && v->top->isVisible()) v->canvas->setFocus();
}

void UpdatePicture(WindowId window, int control) {
  WindowView* v = FindView(window);
  if (!v) return;
  if (!control) {
    // update() only asks for a repaint, and Qt merges several requests, so this may be called
    // after each drawing step. The pixels are fetched from the layer when paintEvent runs.
    if (v->canvas) v->canvas->update();
    return;
  }
  auto it = v->controls.find(control);
  if (it != v->controls.end() && it->second.widget) it->second.widget->update();
}

// The program may draw into a picture between pumps without asking for it to be shown; what it
// drew reaches the screen within a frame.
void RefreshPictures() {
  long long now = os::MonotonicMillis();
  // At most one refresh in 40 milliseconds, about 25 a second, however often the caller pumps.
  if (now - LastRefresh < 40) return;
  LastRefresh = now;
  for (auto& [id, v] : Views) {
    if (v->canvas && v->canvas->isVisible()) v->canvas->update();
    for (auto& [cid, cv] : v->controls)
      if (cv.kind == ControlPicture && cv.widget && cv.widget->isVisible()) cv.widget->update();
  }
}

void ApplyCursor(int shape) {
  // The earlier override is popped before a new one may be pushed. Asking for busy twice thus
  // leaves one entry on Qt's stack, and the next other shape removes it.
  if (BusyOverride) {
    QApplication::restoreOverrideCursor();
    BusyOverride = 0;
  }
  // Busy shows everywhere; the other shapes over the client areas.
  if (shape == CursorBusy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BusyOverride = 1;
  }
  for (auto& [id, v] : Views)
    if (v->canvas) v->canvas->setCursor(QtCursor(shape));
}

void ApplyCapture(WindowId window) {
  // Whatever held the mouse lets go first, so a window id without a view, such as 0, simply ends
  // the capture. A hidden canvas is not given the grab.
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  WindowView* v = FindView(window);
  if (v && v->canvas && v->canvas->isVisible()) v->canvas->grabMouse();
}

// ---------------------------------------------------------------------------------------------
// Menus

QMenu* MenuWidgetOf(MenuId menu) {
  // Gives the one QMenu of a menu id, making it on first use. The reference stays valid while
  // other menus are added, since map entries do not move.
  MenuView& mv = MenuViews[menu];
  if (!mv.menu) {
    mv.menu = new QMenu();
    mv.dirty = 1;
    QMenu* q = mv.menu;
    QObject::connect(q, &QMenu::aboutToShow, q, [menu] {
      // The last chance to bring the items up to date before they are seen. The handlers look the
      // entry up by id, because it may have been removed since they were connected.
      FlushMenus();
      auto it = MenuViews.find(menu);
      if (it != MenuViews.end() && it->second.window && !PopupRunning)
        PostSimple(EventMenuOpen, it->second.window, menu);
    });
    QObject::connect(q, &QMenu::hovered, q, [menu](QAction* action) {
      auto it = MenuViews.find(menu);
      int id = action ? action->data().toInt() : 0;
      // Items that open a sub-menu and separators carry no command id, so they read as 0 and
      // report no highlight.
      if (it != MenuViews.end() && it->second.window && id && !PopupRunning)
        PostSimple(EventMenuHighlight, it->second.window, id);
    });
  }
  return mv.menu;
}

namespace {

QAction* CommandAction(QWidget* owner, const MenuItemState& item, MenuId menu) {
  auto* a = new QAction(Q(item.text), owner);
  // The command id travels as the action's data. The hover handler, RunPopupMenu and the search
  // for menu items read it from there.
  a->setData(item.id);
  a->setEnabled(!(item.flags & MenuGrey));
  if (item.flags & MenuChecked) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  int id = item.id;
  QObject::connect(a, &QAction::triggered, a, [menu, id] {
    if (PopupRunning) return;   // a pop-up's choice is its return value
    auto it = MenuViews.find(menu);
    // The window is read when the item is chosen, not when the action is made, because the same
    // menu can later be shown by another window.
    WindowId window = it != MenuViews.end() ? it->second.window : 0;
    if (!window) return;
    Event e;
    e.kind = EventCommand;
    e.window = window;
    e.id = id;
    e.source = CommandFromMenu;
    PostEvent(e);
  });
  return a;
}

// Refills a QMenu and the sub-menus below it for one window. Menus must not contain themselves at
// any depth, since the recursion follows each sub-menu.
void FillMenu(MenuId menu, WindowId window) {
  QMenu* q = MenuWidgetOf(menu);
  MenuViews[menu].window = window;
  MenuViews[menu].dirty = 0;
  // A menu missing from the model is left empty, so that no stale command can be chosen from it.
  q->clear();
  MenuState* s = FindMenuState(menu);
  if (!s) return;
  // A copy is walked, so the loop does not depend on the model's list staying in place while
  // sub-menus are built.
  std::vector<MenuItemState> items = s->items;
  for (const MenuItemState& it : items) {
    if (it.flags & MenuSeparator) {
      q->addSeparator();
    } else if (it.subMenu && FindMenuState(it.subMenu)) {
      QMenu* sub = MenuWidgetOf(it.subMenu);
      // The sub-menu gets the same window, so that its commands and highlights are reported to the
      // window that shows the outer menu.
      FillMenu(it.subMenu, window);
      sub->setTitle(Q(it.text));
      q->addMenu(sub)->setEnabled(!(it.flags & MenuGrey));
    } else {
      q->addAction(CommandAction(q, it, menu));
    }
  }
}

void RebuildBar(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w || !v.menuBar) return;
  v.barDirty = 0;
  // Remembering which menu the bar shows lets FlushMenus notice when the window has been given
  // another one, even if nothing was marked dirty.
  v.barMenu = w->menu;
  v.menuBar->clear();
  v.menuBar->setVisible(w->menu != 0);
  MenuState* s = FindMenuState(w->menu);
  if (!s) return;
  // The bar's items become its titles without a QMenu of their own being filled here. The entry is
  // still needed, because commands placed directly on the bar find their window through it.
  MenuViews[w->menu].window = v.id;
  MenuViews[w->menu].dirty = 0;
  std::vector<MenuItemState> items = s->items;
  for (const MenuItemState& it : items) {
    if (it.flags & MenuSeparator) continue;
    if (it.subMenu && FindMenuState(it.subMenu)) {
      QMenu* sub = MenuWidgetOf(it.subMenu);
      FillMenu(it.subMenu, v.id);
      sub->setTitle(Q(it.text));
      v.menuBar->addMenu(sub)->setEnabled(!(it.flags & MenuGrey));
    } else {
      v.menuBar->addAction(CommandAction(v.menuBar, it, w->menu));
    }
  }
}

}  // namespace

void MarkMenuDirty(MenuId menu) {
  // Only marks; the work is done by the next FlushMenus. A program that adds many items in a row
  // thus causes one rebuild instead of one per item.
  auto it = MenuViews.find(menu);
  if (it != MenuViews.end()) it->second.dirty = 1;
  for (auto& [id, v] : Views)
    if (v->barMenu == menu) v->barDirty = 1;
}

void FlushMenus() {
  for (auto it = MenuViews.begin(); it != MenuViews.end();) {
    // Menus gone from the model are deleted, except one still on the screen, which stays until a
    // later flush finds it hidden.
    if (!FindMenuState(it->first) && (!it->second.menu || !it->second.menu->isVisible())) {
      delete it->second.menu.data();
      it = MenuViews.erase(it);
    } else {
      ++it;
    }
  }
  // The ids are collected before filling, because FillMenu may add entries to the map being
  // walked.
  std::vector<MenuId> dirty;
  for (auto& [id, mv] : MenuViews)
    if (mv.dirty && FindMenuState(id)) dirty.push_back(id);
  for (MenuId id : dirty) FillMenu(id, MenuViews[id].window);
  for (auto& [id, v] : Views) {
    WindowState* w = FindWindowState(id);
    if (w && v->menuBar && (v->barDirty || v->barMenu != w->menu)) RebuildBar(*v);
  }
}

int RunPopupMenu(WindowId window, MenuId menu, int x, int y) {
  FlushMenus();
  if (!FindMenuState(menu)) return 0;
  // The menu may also belong to a menu bar. Its window is noted and put back after the pop-up, so
  // that its commands go to the right window again.
  WindowId keep = MenuViews.count(menu) ? MenuViews[menu].window : 0;
  FillMenu(menu, window);
  QMenu* q = MenuWidgetOf(menu);
  WindowView* v = FindView(window);
  QPoint at = v && v->canvas ? v->canvas->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  ++PopupRunning;
  // exec() runs its own event loop and returns when an item is chosen or the menu is closed, the
  // latter with null. The counter around it silences the menu handlers in the meantime.
  QAction* chosen = q->exec(at);
  --PopupRunning;
  int id = chosen ? chosen->data().toInt() : 0;
  if (keep) MenuViews[menu].window = keep;
  return id;
}

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* MakeControlWidget(WindowView& v, const ControlState& c, QWidget* parent) {
  // Creates the widget for a control and connects what the user does to the model. Texts, items
  // and states are left to SyncControlWidget, which UpdateControl calls next. Handlers keep ids,
  // so they do not depend on the view or control state staying in place.
  WindowId window = v.id;
  int id = c.id;
  QWidget* widget = nullptr;
  switch (c.kind) {
    case ControlEdit:
      if (c.flags & ControlMultiLine) {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(c.flags & ControlReadOnly);
        // textChanged also fires when the program sets the text. SyncControlWidget blocks signals
        // while it does so, which keeps that from looking like typing.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [window, id, e] {
          UserSetControlText(window, id, U(e->toPlainText()).c_str());
          NotifyControl(window, id, NotifyChanged);
        });
        widget = e;
      } else {
        auto* e = new QLineEdit(parent);
        e->setReadOnly(c.flags & ControlReadOnly);
        // textEdited fires for the user's edits and not for setText, so a text set by the program
        // is not reported back to it.
        QObject::connect(e, &QLineEdit::textEdited, e, [window, id](const QString& text) {
          UserSetControlText(window, id, U(text).c_str());
          NotifyControl(window, id, NotifyChanged);
        });
        // Leaving the field (or Enter): the program checks what was typed.
        QObject::connect(e, &QLineEdit::editingFinished, e,
                         [window, id] { NotifyControl(window, id, NotifyFocusLost); });
        widget = e;
      }
      break;
    case ControlCombo:
    case ControlDropList: {
      auto* box = new QComboBox(parent);
      box->setEditable(c.kind == ControlCombo);
      // Enter in the edit field must not add the typed text to the list, whose items belong to the
      // model.
      box->setInsertPolicy(QComboBox::NoInsert);
      if (box->lineEdit())
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [window, id](const QString& t) {
          UserSetControlText(window, id, U(t).c_str());
          NotifyControl(window, id, NotifyChanged);
        });
      // activated is sent for a choice by the user, even of the entry already current, and not for
      // setCurrentIndex.
      QObject::connect(box, &QComboBox::activated, box, [window, id](int index) {
        UserSetSelection(window, id, index);
        NotifyControl(window, id, NotifySelection);
      });
      widget = box;
      break;
    }
    case ControlList: {
      auto* list = new QListWidget(parent);
      // A line is never cut short: a wide one scrolls into view (so rows are not all sized as
      // the first one).
      list->setUniformItemSizes(false);
      list->setTextElideMode(Qt::ElideNone);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      QObject::connect(list, &QListWidget::currentRowChanged, list, [window, id](int row) {
        UserSetSelection(window, id, row);
        NotifyControl(window, id, NotifySelection);
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [window, id](QListWidgetItem*) {
        NotifyControl(window, id, NotifyDoubleClick);
      });
      widget = list;
      break;
    }
    case ControlListView: {
      auto* tree = new QTreeWidget(parent);
      tree->setRootIsDecorated(false);
      tree->setUniformRowHeights(true);
      tree->setAllColumnsShowFocus(true);
      QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                       [window, id, tree](QTreeWidgetItem* item, QTreeWidgetItem*) {
                         // With no current row the selection becomes -1, the value the model uses
                         // for none.
                         UserSetSelection(window, id, item ? tree->indexOfTopLevelItem(item) : -1);
                         NotifyControl(window, id, NotifySelection);
                       });
      QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                       [window, id](QTreeWidgetItem*, int) { NotifyControl(window, id, NotifyDoubleClick); });
      // Hover tracking: the row under the pointer is reported when the program asked for it.
      tree->setMouseTracking(true);
      QObject::connect(tree, &QTreeWidget::itemEntered, tree, [window, id, tree](QTreeWidgetItem* item, int) {
        if (item && ListHoverTracking(window, id))
          NotifyControl(window, id, NotifyHotTrack, tree->indexOfTopLevelItem(item));
      });
      widget = tree;
      break;
    }
    case ControlTab: {
      auto* tabs = new QTabBar(parent);
      tabs->setDrawBase(true);
      QObject::connect(tabs, &QTabBar::currentChanged, tabs, [window, id](int index) {
        UserSetSelection(window, id, index);
        NotifyControl(window, id, NotifySelection);
      });
      widget = tabs;
      break;
    }
    case ControlLabel: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
    case ControlGroup:
      widget = new QGroupBox(parent);
      break;
    case ControlButton: {
      auto* button = new QPushButton(parent);
      // In a dialog Qt would otherwise make whichever push button has the focus the default for
      // Enter. Here the default is the button flagged for it.
      button->setAutoDefault(false);
      button->setDefault(c.flags & ControlDefaultButton);
      QObject::connect(button, &QPushButton::clicked, button,
                       [window, id] { NotifyControl(window, id, NotifyClicked); });
      widget = button;
      break;
    }
    case ControlCheck: {
      auto* check = new QCheckBox(parent);
      QObject::connect(check, &QCheckBox::clicked, check, [window, id](bool on) {
        UserSetControlCheck(window, id, on ? 1 : 0);
        NotifyControl(window, id, NotifyClicked);
      });
      widget = check;
      break;
    }
    case ControlRadio: {
      auto* radio = new QRadioButton(parent);
      radio->setAutoExclusive(false);   // the layer's runs of ids are the groups
      QObject::connect(radio, &QRadioButton::clicked, radio, [window, id] { RadioClicked(window, id); });
      widget = radio;
      break;
    }
    case ControlPicture: {
      auto* canvas = new Canvas(window, id, parent);
      // A size of 0 is raised to 1, so that the widget has an area even when the model's place is
      // empty.
      canvas->setFixedSize(std::max(1, c.place.width), std::max(1, c.place.height));
      widget = canvas;
      break;
    }
    case ControlProgress:
      widget = new QProgressBar(parent);
      break;
  }
  // Marks the widget with its control id, which a search from the focused widget reads. A kind
  // without a case above leaves widget null.
  if (widget) widget->setProperty("qelControl", id);
  return widget;
}

// Brings a widget into line with the model. Signals are blocked throughout, because the handlers
// would otherwise take these changes for the user's and report them. Unchanged texts and lists are
// left alone to keep the cursor and scroll position.
void SyncControlWidget(WindowView& v, ControlView& cv, const ControlState& c) {
  QWidget* widget = cv.widget;
  if (!widget) return;
  QSignalBlocker block(widget);
  switch (c.kind) {
    case ControlEdit:
      if (auto* e = dynamic_cast<QPlainTextEdit*>(widget)) {
        // Setting the text moves the cursor to the start and drops the undo history. This runs
        // while the user types, so equal text must not be set again.
        if (e->toPlainText() != Q(c.text)) e->setPlainText(Q(c.text));
      } else if (auto* l = dynamic_cast<QLineEdit*>(widget)) {
        if (l->text() != Q(c.text)) l->setText(Q(c.text));
      }
      break;
    case ControlCombo:
    case ControlDropList: {
      auto* box = static_cast<QComboBox*>(widget);
      // The inner line edit is an object of its own, with its own connection, and the blocker on
      // the box does not cover it. A null pointer is accepted for a box without one.
      QSignalBlocker blockEdit(box->lineEdit());
      if (!SameItems(box, c.items)) {
        box->clear();
        box->addItems(ItemList(c.items));
      }
      // The selection comes before the text, since choosing an entry overwrites the edit field.
      // The other way round, a text typed freely would be lost.
      if (box->currentIndex() != c.selection) box->setCurrentIndex(c.selection);
      if (c.kind == ControlCombo && box->currentText() != Q(c.text)) box->setEditText(Q(c.text));
      // A narrow field shows the start of its text, not the end.
      if (box->lineEdit() && !box->lineEdit()->hasFocus()) box->lineEdit()->setCursorPosition(0);
      break;
    }
    case ControlList: {
      auto* list = static_cast<QListWidget*>(widget);
      if (!SameItems(list, c.items)) {
        list->clear();
        QStringList shown;
        shown.reserve(static_cast<int>(c.items.size()));
        for (const std::string& item : c.items) shown << ListText(item);
        list->addItems(shown);
        // After a refill the old scroll position is gone; -1 makes the test below scroll to the
        // model's top item again.
        cv.topItem = -1;
      }
      if (list->currentRow() != c.selection) list->setCurrentRow(c.selection);
      // The list is scrolled only when the model asks for another top item, so other updates leave
      // the user's own scrolling alone.
      if (c.topItem != cv.topItem && c.topItem < list->count()) {
        if (list->item(c.topItem)) list->scrollToItem(list->item(c.topItem), QAbstractItemView::PositionAtTop);
        cv.topItem = c.topItem;
      }
      break;
    }
    case ControlListView: {
      auto* tree = static_cast<QTreeWidget*>(widget);
      QStringList titles = ItemList(c.columnTitles);
      int columns = std::max(1, static_cast<int>(titles.size()));
      if (tree->columnCount() != columns || tree->headerItem()->text(0) != (titles.isEmpty() ? "" : titles[0])) {
        tree->setColumnCount(columns);
        tree->setHeaderLabels(titles.isEmpty() ? QStringList() << "" : titles);
        for (int i = 0; i < static_cast<int>(c.columnWidths.size()); ++i)
          if (c.columnWidths[i] > 0) tree->setColumnWidth(i, c.columnWidths[i]);
      }
      tree->header()->setVisible(!titles.isEmpty());
      tree->clear();
      QList<QTreeWidgetItem*> rows;
      for (const auto& row : c.cells) {
        QStringList texts;
        for (const std::string& cell : row) texts << Q(cell);
        rows << new QTreeWidgetItem(texts);
      }
      tree->addTopLevelItems(rows);
      // A column never cuts its texts: it grows to the widest of them.
      for (int i = 0; i < tree->columnCount(); ++i) {
        // The given width is a minimum: with 80 given, contents of 120 make the column 120 wide,
        // and contents of 50 leave it at 80.
        const int given = i < static_cast<int>(c.columnWidths.size()) ? c.columnWidths[i] : 0;
        tree->resizeColumnToContents(i);
        if (tree->columnWidth(i) < given) tree->setColumnWidth(i, given);
      }
      if (c.selection >= 0 && c.selection < rows.size()) tree->setCurrentItem(rows[c.selection]);
      break;
    }
    case ControlTab: {
      auto* tabs = static_cast<QTabBar*>(widget);
      while (tabs->count() > static_cast<int>(c.items.size())) tabs->removeTab(tabs->count() - 1);
      // Existing tabs are renamed and only missing ones added, so the strip is not emptied and the
      // current tab is kept where possible.
      for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
        if (i < tabs->count()) tabs->setTabText(i, Q(c.items[i]));
        else tabs->addTab(Q(c.items[i]));
      }
      if (c.selection >= 0 && c.selection < tabs->count()) tabs->setCurrentIndex(c.selection);
      break;
    }
    case ControlLabel: {
      auto* label = static_cast<QLabel*>(widget);
      // A label naming a field shows its mnemonic; a plain one shows its text.
      label->setText(label->buddy() ? Q(c.text) : WithoutMnemonic(c.text));
      break;
    }
    case ControlGroup:
      static_cast<QGroupBox*>(widget)->setTitle(Q(c.text));
      break;
    case ControlButton:
      static_cast<QPushButton*>(widget)->setText(Q(c.text));
      break;
    case ControlCheck: {
      auto* check = static_cast<QCheckBox*>(widget);
      check->setText(Q(c.text));
      check->setChecked(c.checked != 0);
      break;
    }
    case ControlRadio: {
      auto* radio = static_cast<QRadioButton*>(widget);
      radio->setText(Q(c.text));
      radio->setChecked(c.checked != 0);
      break;
    }
    case ControlPicture:
      // In a layout the fixed size tells the layout how much room the picture needs; outside one
      // it is set together with the place below.
      if (cv.inLayout) widget->setFixedSize(std::max(1, c.place.width), std::max(1, c.place.height));
      widget->update();
      break;
    case ControlProgress: {
      auto* bar = static_cast<QProgressBar*>(widget);
      // The range is set first, because a progress bar ignores a value outside its current range.
      bar->setRange(c.progressLow, c.progressHigh);
      bar->setValue(c.progressPosition);
      break;
    }
  }
  widget->setEnabled(c.enabled != 0);
  // Controls in a dialog's layout are placed by Qt. The others take their place from the model,
  // relative to the canvas or tool bar they lie on.
  if (!cv.inLayout) {
    // For a drop-down with a place 120 high and a size hint of 24, the widget gets 24.
    int height = c.place.height;
    // A drop-down's place counts its open list; closed it is as tall as it needs.
    if (c.kind == ControlCombo || c.kind == ControlDropList)
      height = std::min(height, widget->sizeHint().height());
    if (c.kind == ControlPicture) widget->setFixedSize(std::max(1, c.place.width), std::max(1, c.place.height));
    widget->setGeometry(c.place.x, c.place.y, c.place.width, height);
  }
  widget->setVisible(c.shown != 0);
  (void)v;
}

// The single entry for changes to a control: it creates, replaces, refreshes or removes the
// widget, depending on what the model holds now. Callers need not know which of these applies.
void UpdateControl(WindowId window, int id) {
  WindowView* v = FindView(window);
  if (!v) return;
  ControlState* c = FindControl(window, id);
  auto it = v->controls.find(id);
  // The model no longer has the control, so its widget and entry go too.
  if (!c) {
    if (it != v->controls.end()) {
      delete it->second.widget.data();
      v->controls.erase(it);
    }
    return;
  }
  // A widget is made anew when it is missing, was deleted with its parent, or shows another kind
  // of control. A widget cannot change its kind.
  if (it == v->controls.end() || !it->second.widget || it->second.kind != c->kind) {
    if (it != v->controls.end()) {
      delete it->second.widget.data();
      v->controls.erase(it);
    }
    // A tool bar control whose bar does not exist yet is put on the canvas for now, and
    // RebuildToolBar moves it later. Without a parent nothing is made, since the widget would open
    // as a window of its own.
    QWidget* parent = v->isDialog ? v->top.data()
                      : ((c->flags & ControlOnToolBar) && v->toolBar) ? static_cast<QWidget*>(v->toolBar)
                                                                       : static_cast<QWidget*>(v->canvas);
    if (!parent) return;
    ControlView cv;
    cv.kind = c->kind;
    cv.widget = MakeControlWidget(*v, *c, parent);
    it = v->controls.emplace(id, cv).first;
    // A new child is stacked above its siblings, so the bars are raised again to stay on top of
    // controls in the client area.
    if (v->toolBar) v->toolBar->raise();
    if (v->statusBar) v->statusBar->raise();
  }
  SyncControlWidget(*v, it->second, *c);
}

}  // namespace ui::qt
