// What the source files of the Qt backend share: the views (the Qt widgets showing each window
// of the layer's model), the client-area widget and the helpers that turn Qt input into events.
// Only platform/qt includes this header.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/ui_internal.h"

namespace ui::qt {

// The client area of a window, or a picture frame (control != 0): shows the raster and, for a
// window, hands mouse, wheel and key input to the layer.
class Canvas : public QWidget {
 public:
  Canvas(WindowId window, int control, QWidget* parent);
  WindowId window = 0;
  int control = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Mouse(EventKind kind, QMouseEvent* event);
  int wheelRest_ = 0;   // eighths of a degree not yet a whole step
};

// The outer widget of a window that is not a dialog: a top-level window or, for child windows,
// a framed widget inside the parent's client area.
class FrameWidget : public QFrame {
 public:
  FrameWidget(WindowId window, QWidget* parent, Qt::WindowFlags flags);
  WindowId window = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
};

class DialogWidget : public QDialog {
 public:
  DialogWidget(WindowId window, QWidget* parent);
  WindowId window = 0;
  void reject() override;   // Escape and the close box: EventClose to the layer

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

struct ControlView {
  QPointer<QWidget> widget;
  int kind = 0;
  int topItem = -1;       // the list's top entry last scrolled to
  int inLayout = 0;       // placed by a dialog's layout, not by the control's place
};

struct WindowView {
  WindowId id = 0;
  int isDialog = 0;
  QPointer<QWidget> top;
  QPointer<QLabel> caption;       // child windows with a caption
  QPointer<QMenuBar> menuBar;
  MenuId barMenu = 0;
  int barDirty = 0;
  QPointer<Canvas> canvas;
  QPointer<QFrame> toolBar;
  std::vector<QPointer<QToolButton>> tools;       // null for separators
  std::vector<QPointer<QWidget>> toolSeparators;
  QPointer<QFrame> statusBar;
  std::vector<QPointer<QLabel>> statusParts;
  std::map<int, ControlView> controls;
  int syncing = 0;                // geometry is being copied from Qt to the model
  int shownOnce = 0;
  int placed = 0;                 // a dialog the program has placed itself
  std::vector<std::string> rowLabels;   // dialogs: labels of the laid-out rows
};

// Views by window id; owned by qt_windows.cpp.
extern std::map<WindowId, std::unique_ptr<WindowView>> Views;

WindowView* FindView(WindowId window);
// The main frame's top-level widget (the first top-level frame), for owning dialogs and boxes.
QWidget* OwnerWidget(WindowId owner);

// Model -> view.
void OpenView(WindowId window);
void CloseView(WindowId window);
void CloseAllViews();
void UpdateView(WindowId window, int changes);
void UpdatePicture(WindowId window, int control);
void UpdateControl(WindowId window, int id);
void RefreshPictures();          // every shown picture, at most once a frame
void ApplyCursor(int shape);
void ApplyCapture(WindowId window);
void ApplyGeometry(WindowView& view);
void ShowView(WindowView& view);
// Moves a top-level window so that its frame's top (with `whole`, all of it, where it fits)
// lies inside the screen's work area.
void KeepInWorkArea(QWidget* window, int whole);
void LayoutBars(WindowView& view);
// The window a widget belongs to (its own or an ancestor's), 0 when none of ours.
WindowId WindowOfWidget(const QWidget* widget);

// Menus: built from the layer's tables when they have changed.
void MarkMenuDirty(MenuId menu);
void FlushMenus();
int RunPopupMenu(WindowId window, MenuId menu, int x, int y);
QMenu* MenuWidgetOf(MenuId menu);
extern int PopupRunning;

// Controls.
QWidget* MakeControlWidget(WindowView& view, const ControlState& c, QWidget* parent);
void SyncControlWidget(WindowView& view, ControlView& cv, const ControlState& c);
void BuildDialog(WindowView& view);   // qt_dialogs.cpp

// Rasters as Qt images (a copy, with the palette as colour table).
QImage ToQImage(const raster::Image& img);
QImage ToQImage(const raster::Image& img, int x, int y, int width, int height);

// Input from Qt to the layer.
int KeyCodeOf(int qtKey);
int ModifiersOf(Qt::KeyboardModifiers modifiers);
int ButtonOf(Qt::MouseButton button);
void PostClose(WindowId window);
void NotifyControl(WindowId window, int id, int code, long long param1 = 0);
// Copies a top-level widget's place on the screen to the model.
void SyncPlaceFromWidget(WindowId window);

// Text conversions.
QString Q(const std::string& text);
std::string U(const QString& text);
// "&File" as a plain label shows "File" ("&&" stays one '&').
QString WithoutMnemonic(const std::string& text);

const ScreenMetrics& CachedMetrics();

}  // namespace ui::qt
