// The Qt backend: start and stop, the event pump on Qt's event loop, the modal questions
// (message boxes, file and print dialogs, pop-up menus), printing through QPrinter, the
// clipboard and the screen metrics. Windows, menus and controls are in qt_windows.cpp,
// dialogs in qt_dialogs.cpp.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "platform/os/os.h"
#include "platform/qt/qt.h"
#include "platform/qt/qt_internal.h"

namespace ui::qt {

namespace {

// Filled by ComputeMetrics at each successful Start and read through CachedMetrics; before that it
// holds the defaults of ScreenMetrics.
ScreenMetrics Metrics;
// Nothing is connected to its timeout: it exists only to wake Qt's event loop when GatherInput
// waits. It is made on the first Start and reused by later ones.
QTimer* WakeTimer = nullptr;
long long LastProcessed = 0;   // when Qt's events were last taken
// Above zero while GatherInput or PictureReady is inside processEvents, so that a picture finished
// by an event handler does not start another round of events.
int Processing = 0;

// The X server named by DISPLAY answers: Qt's xcb plugin ends the process when it cannot connect,
// so the connection is tried first through libxcb (which that plugin loads anyway).
int XDisplayAnswers() {
  // Loading the library at run time means a machine without libxcb gets the answer 0 instead of a
  // program that cannot start.
  void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
  int ok = 0;
  if (connect && hasError && disconnect) {
    // A null display name makes xcb use DISPLAY.
    void* c = connect(nullptr, nullptr);
    if (c) {
      // xcb_connect hands back an object even when the connection failed, so the error has to be
      // asked for, and the object is released in either case.
      ok = hasError(c) == 0;
      disconnect(c);
    }
  }
  // Comes last because the three function pointers are void once the library is unloaded.
  dlclose(lib);
  return ok;
}

int PlatformPluginExists(const char* name) {
  QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  // The star after the name admits plugins with a suffix: "xcb" finds libqxcb.so, while "wayland"
  // also finds names such as libqwayland-generic.so.
  return !dir.entryList(QStringList() << QString("libq%1*.so").arg(name), QDir::Files).isEmpty();
}

// 1 when Qt can open its platform here without ending the process.
int PlatformUsable(std::string* why) {
  // Follows an order of preference: an explicit QT_QPA_PLATFORM, then DISPLAY, then
  // WAYLAND_DISPLAY.
  std::string plugin = os::GetEnv("QT_QPA_PLATFORM");
  if (plugin.empty()) {
    if (!os::GetEnv("DISPLAY").empty()) plugin = "xcb";
    else if (!os::GetEnv("WAYLAND_DISPLAY").empty()) plugin = "wayland";
  }
  // The variable may carry options after ':' and alternatives after ';'. Only the first name is
  // tested, so "wayland;xcb" is checked as "wayland".
  size_t colon = plugin.find_first_of(":;");
  if (colon != std::string::npos) plugin = plugin.substr(0, colon);
  if (plugin == "xcb" && !XDisplayAnswers()) {
    *why = "the X display \"" + os::GetEnv("DISPLAY") + "\" cannot be opened";
    return 0;
  }
  if (!plugin.empty() && !PlatformPluginExists(plugin.c_str())) {
    *why = "Qt has no platform plugin \"" + plugin + "\"";
    return 0;
  }
  return 1;
}

// Creates the one QApplication on first use and returns the same one afterwards. An application
// that already exists is taken as it is, without the settings below.
QApplication* App() {
  if (!qApp) {
    // Qt keeps references to argc and argv for the life of the application.
    static int argc = 1;
    static char name[] = "Qel";
    static char* argv[] = {name, nullptr};
    // Has to be set before windows are built; it keeps each menu bar inside its window, where its
    // height counts in the metrics.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    new QApplication(argc, argv);   // kept until the process ends
    // Closing the last window must not make Qt quit by itself, because the end of the program is
    // decided by the layer's own quit request.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  return static_cast<QApplication*>(QCoreApplication::instance());
}

// Needs the QApplication, since the style, the font and the screen are all asked through it. The
// lower bounds keep the layout usable with styles that report tiny or zero sizes: a default frame
// of 1 gives a frame width of 3, and one of 0 gives 2.
void ComputeMetrics() {
  ScreenMetrics m;
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 960);
  m.workLeft = work.x();
  m.workTop = work.y();
  m.workWidth = work.width();
  m.workHeight = work.height();
  QStyle* style = QApplication::style();
  m.frameWidth = std::max(2, style->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
  m.borderWidth = 1;
  m.captionHeight = std::max(18, style->pixelMetric(QStyle::PM_TitleBarHeight));
  {
    // A throwaway menu bar with one entry is measured, because its height depends on the style and
    // font and is known only from a real widget.
    QMenuBar probe;
    probe.addMenu("&File");
    m.menuBarHeight = std::max(18, probe.sizeHint().height());
  }
  m.minTrackWidth = 132;
  QFontMetrics fm(QApplication::font());
  m.charWidth = std::max(4, fm.averageCharWidth());
  m.charHeight = std::max(8, fm.height());
  Metrics = m;
}

// Without a desktop session Qt knows no icon theme; the first installed one of these is taken
// (the set-up script installs Adwaita), so tool bar buttons find their images by name.
void ChooseIconTheme() {
  QString current = QIcon::themeName();
  // "hicolor" is merely the fallback theme of the icon standard, so it counts as having none.
  if (!current.isEmpty() && current != "hicolor") return;
  // The names form the outer loop, so an earlier theme wins wherever it is installed, even if a
  // later one lies in an earlier search path.
  for (const char* name : {"Adwaita", "breeze", "Tango", "oxygen"}) {
    for (const QString& base : QIcon::themeSearchPaths()) {
      if (QFileInfo::exists(base + "/" + name + "/index.theme")) {
        QIcon::setThemeName(name);
        return;
      }
    }
  }
}

// Posts the layer's timers that are due (the pump posts them too, when it starts).
void PostDueTimers() {
  long long now = os::MonotonicMillis();
  for (TimerState& t : Ui.timers) {
    if (now < t.due) continue;
    Event e;
    e.kind = EventTimer;
    e.window = t.window;
    e.id = t.id;
    Ui.queue.push_back(e);
    // Counted from now and not from the missed time, so a late timer fires once instead of
    // catching up. With an interval of 100, due at 1000 and seen at 1350, one event is posted and
    // the next is due at 1450.
    t.due = now + t.interval;
  }
}

// Milliseconds until the next timer is due; `cap` when there is none sooner.
int NextTimerWait(int cap) {
  long long now = os::MonotonicMillis();
  long long wait = cap;
  // An overdue timer gives 0, never a negative wait. With a cap of 250 and a timer due in 40 ms
  // the result is 40.
  for (const TimerState& t : Ui.timers) wait = std::min(wait, std::max(0LL, t.due - now));
  return static_cast<int>(wait);
}

// Turns the layer's "description|patterns|..." text into Qt's filter list. "Text
// (*.txt)|*.txt|All|*.*" becomes "Text (*.txt *.TXT)" and "All (*)". A null or empty filter gives
// an empty list, and FileDialog then sets none.
QStringList NameFilters(const char* filter) {
  QStringList out;
  if (!filter || !*filter) return out;
  QStringList parts = QString::fromUtf8(filter).split('|');
  // Steps over pairs; a last description without patterns is ignored.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    int paren = description.indexOf('(');
    // The description's own bracketed part is cut because Qt reads the patterns from the brackets,
    // and they are added again below.
    if (paren > 0) description = description.left(paren).trimmed();
    QStringList patterns;
    for (QString p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p == "*.*") p = "*";   // every file, with or without a dot
      // Names on the disk may have either case; the filter's case is not the files'.
      for (const QString& v : {p, p.toLower(), p.toUpper()})
        if (!patterns.contains(v)) patterns << v;
    }
    if (patterns.isEmpty()) continue;
    out << QString("%1 (%2)").arg(description, patterns.join(' '));
  }
  return out;
}

// Has no fields: its state lives in the variables above, in the layer's Ui and in the view
// functions it forwards to. Calls from the layer go out to Qt's widgets, and what the user does
// comes back as events in Ui.queue, which GatherInput reports.
class QtBackend : public Backend {
 public:
  const char* Name() const override { return "qt"; }

  // Returns 1 when Qt is ready and 0 when this backend declines, with the error text left
  // untouched. It may be called again after Stop, since the application and the wake timer
  // persist.
  int Start(const StartOptions& options, std::string* error) override {
    (void)error;
    // A script is answered by the headless backend only: a scripted run has no screen.
    if (!options.scriptPath.empty()) return 0;
    std::string why;
    // The platform is tested only before the first QApplication exists, as a failure inside its
    // constructor would end the process.
    if (!qApp && !PlatformUsable(&why)) {
      std::fprintf(stderr, "Qel: %s; running without a screen.\n", why.c_str());
      return 0;
    }
    App();
    ChooseIconTheme();
    // Starts from a clean slate, without views from an earlier run.
    CloseAllViews();
    ComputeMetrics();
    if (!WakeTimer) {
      // The application is its parent and therefore owns it.
      WakeTimer = new QTimer(qApp);
      WakeTimer->setSingleShot(true);
    }
    return 1;
  }

  // Closes the views and undoes the cursor overrides, which Qt keeps as a stack that must be
  // emptied one by one. The QApplication itself stays.
  void Stop() override {
    CloseAllViews();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // One more round lets Qt act on the closing, since no pump may follow.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  // One round of the pump: changes pending from the program go out to the widgets, Qt's events
  // come in, and due timers are added. Returns 1 when the layer's queue has something to deliver;
  // in waiting mode 0 is also possible, and the caller then has to ask again.
  int GatherInput(int mode) override {
    FlushMenus();
    RefreshPictures();
    ++Processing;
    if (mode == PumpNoWait) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
      // Waits for Qt's next event, waking for the next timer; nothing waits for ever.
      WakeTimer->start(NextTimerWait(250));
      // Blocks until something happens; the wake timer's own timeout counts as an event, so the
      // wait ends after about 250 ms at the latest.
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      // Stopped in case another event ended the wait first, or it would cause a needless wake-up
      // later.
      WakeTimer->stop();
    }
    --Processing;
    LastProcessed = os::MonotonicMillis();
    // Timers are posted only when no input is waiting, so they cannot crowd out keys and clicks or
    // pile up in the queue.
    if (Ui.queue.empty()) PostDueTimers();
    // Handlers run during the event round may have marked menus as changed.
    FlushMenus();
    return Ui.queue.empty() ? 0 : 1;
  }

  void WindowOpened(WindowId window) override { OpenView(window); }
  void WindowDisposed(WindowId window) override { CloseView(window); }
  void WindowChanged(WindowId window, int changes) override { UpdateView(window, changes); }
  void PictureReady(WindowId window, int control) override {
    UpdatePicture(window, control);
    // A loop that shows frame after frame may never leave the layer's queue empty, so the pump
    // would not ask for input: Qt's events are taken here too, a few times a second. They only
    // join the layer's queue.
    long long now = os::MonotonicMillis();
    // At least 50 ms between rounds means no more than about 20 a second, however fast the frames
    // come. The Processing test prevents nesting inside a round that is already running.
    if (!Processing && now - LastProcessed >= 50) {
      ++Processing;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      --Processing;
      // Read afresh because the round itself takes time, and the next gap is to count from its
      // end.
      LastProcessed = os::MonotonicMillis();
    }
  }
  void ControlChanged(WindowId window, int id) override { UpdateControl(window, id); }
  void MenuChanged(MenuId menu) override { MarkMenuDirty(menu); }
  void CursorChanged(int shape) override { ApplyCursor(shape); }
  void CaptureChanged(WindowId window) override { ApplyCapture(window); }
  // Only hides the window, so that it vanishes at once; the view is closed separately through
  // WindowDisposed.
  void DialogFinished(WindowId dialog, int) override {
    WindowView* v = FindView(dialog);
    if (v && v->top) v->top->hide();
  }

  int MessageBox(WindowId owner, const char* caption, const char* text, int buttons,
                 int icon) override {
    QMessageBox box(OwnerWidget(owner));
    box.setWindowTitle(QString::fromUtf8(caption));
    // Without this Qt would guess the format and might treat text with angle brackets as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text));
    switch (icon) {
      case IconInfo: box.setIcon(QMessageBox::Information); break;
      case IconWarning: box.setIcon(QMessageBox::Warning); break;
      case IconQuestion: box.setIcon(QMessageBox::Question); break;
      case IconStop: box.setIcon(QMessageBox::Critical); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    const int defaultNo = buttons & BoxDefaultNo;
    // The flag shares the integer with the button set, so it is taken out before the switch, which
    // compares whole values.
    buttons &= ~BoxDefaultNo;
    switch (buttons) {
      case BoxOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        escape = QMessageBox::Cancel;
        break;
      case BoxYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
        escape = QMessageBox::No;
        break;
      case BoxYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(defaultNo ? QMessageBox::Cancel : QMessageBox::Yes);
        escape = QMessageBox::Cancel;
        break;
      default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // This is the button Qt takes as pressed when the user hits Escape or closes the box.
    box.setEscapeButton(escape);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
      case QMessageBox::Ok: return AnswerOk;
      case QMessageBox::Yes: return AnswerYes;
      case QMessageBox::No: return AnswerNo;
      case QMessageBox::Cancel: return AnswerCancel;
      // Reached when no known button was clicked; the button set, already without the default
      // flag, decides which answer counts as cancelling.
      default: return CancellingAnswer(buttons);
    }
  }

  // Runs the dialog on the layer's own pump instead of Qt's exec, so timers and other windows'
  // events keep flowing through Ui.queue. It returns when the dialog is finished or the program is
  // asked to quit.
  void RunModal(WindowId dialog) override {
    WindowView* v = FindView(dialog);
    if (v && v->top) {
      // Qt applies a window's modality when it is shown, so this comes before the update that
      // makes it visible.
      v->top->setWindowModality(Qt::ApplicationModal);
      UpdateView(dialog, ChangeVisible);
    }
    DeliverPaints(dialog);
    while (DialogRunning(dialog) && !QuitRequested()) PumpEvents(PumpWait);
    // Looked up again because events handled in the loop may have closed the view, leaving the
    // earlier pointer stale.
    v = FindView(dialog);
    if (v && v->top) v->top->hide();
  }

  // Returns 1 with the chosen file in path, or 0 with path unchanged when the user cancels.
  int FileDialog(int save, WindowId owner, const FileDialogSpec& desc, std::string* path) override {
    QFileDialog dialog(OwnerWidget(owner), QString::fromUtf8(desc.title ? desc.title : ""));
    QStringList filters = NameFilters(desc.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // Qt asks before overwriting by default, so only the opposite wish needs setting.
      if (!desc.askOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(desc.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (desc.defaultExtension && *desc.defaultExtension)
      dialog.setDefaultSuffix(QString::fromUtf8(desc.defaultExtension));
    std::string initial = desc.initialPath ? desc.initialPath : "";
    if (!initial.empty()) {
      // A folder is simply opened. Otherwise the text is split: for "/data/a.txt" the dialog opens
      // /data, if that exists, with a.txt filled in.
      if (os::FolderExists(initial)) {
        dialog.setDirectory(QString::fromStdString(initial));
      } else {
        QFileInfo info(QString::fromStdString(initial));
        if (info.dir().exists()) dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
      }
    }
    if (dialog.exec() != QDialog::Accepted) return 0;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return 0;
    *path = chosen.first().toStdString();
    return 1;
  }

  int PrinterAvailable() override { return QPrinterInfo::defaultPrinter().isNull() ? 0 : 1; }

  // The setup is both input and result: it preselects the printer, file and copies, and is
  // rewritten only when the user accepts.
  int PrintDialog(WindowId owner, const char* title, PrintSetup* setup) override {
    QPrinter printer(QPrinter::HighResolution);
    if (setup->toFile && !setup->path.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(setup->path));
    } else if (!setup->printerName.empty()) {
      printer.setPrinterName(QString::fromStdString(setup->printerName));
    }
    printer.setCopyCount(std::max(1, setup->copies));
    QPrintDialog dialog(&printer, OwnerWidget(owner));
    if (title && *title) dialog.setWindowTitle(QString::fromUtf8(title));
    if (dialog.exec() != QDialog::Accepted) return 0;
    // Printing to a file needs both the PDF format and a file name; otherwise the path is cleared
    // so that no old name survives.
    setup->toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    setup->path = setup->toFile ? printer.outputFileName().toStdString() : std::string();
    setup->printerName = printer.printerName().toStdString();
    setup->copies = printer.copyCount();
    // The size is that of the printable area, without margins, in dots at the printer's
    // resolution. The resolution is stored with it so that PrintPages can reproduce the same
    // measure.
    QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    setup->pageWidth = page.width();
    setup->pageHeight = page.height();
    setup->dotsPerInch = printer.resolution();
    return 1;
  }

  int PopupMenu(WindowId window, MenuId menu, int x, int y) override {
    return RunPopupMenu(window, menu, x, y);
  }

  // Prints the pages in order and returns 1 once the painter has closed the job, or 0 when the
  // file name is missing, the job cannot begin or a new page fails.
  int PrintPages(const PrintSetup& setup, const std::string& documentName,
                 const std::vector<PrintedPage>& pages) override {
    QPrinter printer(QPrinter::HighResolution);
    if (setup.toFile) {
      if (setup.path.empty()) return 0;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(setup.path));
    } else if (!setup.printerName.empty()) {
      printer.setPrinterName(QString::fromStdString(setup.printerName));
    }
    // Must precede painter.begin to take effect on all platforms; it restores the resolution for
    // which the page size was reported.
    if (setup.dotsPerInch > 0) printer.setResolution(setup.dotsPerInch);
    printer.setCopyCount(std::max(1, setup.copies));
    printer.setDocName(QString::fromStdString(documentName));
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the corner of the printable area, so only the size is kept.
    area.moveTo(0, 0);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    for (size_t i = 0; i < pages.size(); ++i) {
      // Beginning the job opens the first page, so a new one is requested only from the second on.
      if (i > 0 && !printer.newPage()) {
        painter.end();
        return 0;
      }
      const PrintedPage& p = pages[i];
      if (p.isPicture) {
        // The page has been started by now, so an empty picture leaves a blank sheet and later
        // pages keep their places.
        if (p.picture.width <= 0 || p.picture.height <= 0) continue;
        // Scaled to the page, keeping its shape, at the top left.
        QImage image = ToQImage(p.picture);
        // A 400 by 200 picture on an area of 1000 by 1000 dots becomes 1000 by 500.
        QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), size), image);
      } else {
        painter.setFont(font);
        // Measured for the printer, whose dots are much finer than the screen's; screen metrics
        // would make the lines overlap.
        QFontMetrics fm(painter.font(), &printer);
        // Text is drawn from its baseline, so the first line starts one ascent below the top.
        int y = fm.ascent();
        for (const std::string& line : p.lines) {
          // Lines beyond the bottom are dropped, not carried over, so the caller divides text into
          // pages.
          if (y > area.height()) break;
          painter.drawText(0, y, QString::fromUtf8(line.c_str()));
          y += fm.lineSpacing();
        }
      }
    }
    return painter.end() ? 1 : 0;
  }

  int SetClipboard(const std::string& text) override {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return 0;
    c->setText(QString::fromUtf8(text.c_str()));
    return 1;
  }

  std::string Clipboard() override {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toStdString() : std::string();
  }

  // Inside the class the name Metrics means this method, so the variable is reached through
  // CachedMetrics.
  ScreenMetrics Metrics() override { return CachedMetrics(); }
};

// The single instance handed out by every entry point below. Constructing it touches nothing of
// Qt, so it can happen before main.
QtBackend TheBackend;

Backend* CreateBackend() { return &TheBackend; }

// Linked in whole, the library registers itself before main.
const int Registered = (RegisterDesktopBackend(CreateBackend), 1);

}  // namespace

const ScreenMetrics& CachedMetrics() { return Metrics; }

QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }
std::string U(const QString& text) { return text.toStdString(); }

// Removes the '&' that marks a shortcut letter and turns a doubled one into a single sign: "&File"
// gives "File" and "Save && Exit" gives "Save & Exit". A lone '&' at the end disappears.
QString WithoutMnemonic(const std::string& text) {
  QString out;
  QString t = Q(text);
  for (int i = 0; i < t.size(); ++i) {
    if (t[i] == '&') {
      if (i + 1 < t.size() && t[i + 1] == '&') out += '&';
      ++i;
      if (i < t.size() && t[i] != '&') out += t[i];
      continue;
    }
    out += t[i];
  }
  return out;
}

// Translates Qt's key numbers to the layer's codes, with KeyNone for keys the layer does not know.
// Letters come out in upper case whatever the Shift state, which is reported by ModifiersOf.
int KeyCodeOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;   // the upper-case letters
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return KeyF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; the layer sees Tab with the Shift modifier.
    case Qt::Key_Backtab: return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Delete: return KeyDelete;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_Insert: return KeyInsert;
    default: break;
  }
  if (key >= 0x20 && key < 0x7f) return key;   // digits, space and signs are their ASCII codes
  return KeyNone;
}

// Other modifiers, such as Meta or the keypad flag, are dropped.
int ModifiersOf(Qt::KeyboardModifiers modifiers) {
  int m = 0;
  if (modifiers & Qt::ShiftModifier) m |= ModShift;
  if (modifiers & Qt::ControlModifier) m |= ModCtrl;
  if (modifiers & Qt::AltModifier) m |= ModAlt;
  return m;
}

int ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return ButtonLeft;
    case Qt::MiddleButton: return ButtonMiddle;
    case Qt::RightButton: return ButtonRight;
    default: return ButtonNone;
  }
}

// Runs the step later from Qt's event loop, so it happens only while events are being processed.
// The application is the context object, and is created here if needed; negative delays count as
// 0.
void After(int milliseconds, std::function<void()> step) {
  QTimer::singleShot(std::max(0, milliseconds), App(), std::move(step));
}

std::string PlatformName() { return qApp ? QGuiApplication::platformName().toStdString() : ""; }

}  // namespace ui::qt

// C linkage gives the function an unmangled name, by which it can be looked up in a loaded
// library.
extern "C" ui::Backend* QelCreateDesktopBackend() { return ui::qt::CreateBackend(); }

// Leak checking (sanitizer builds): the font configuration and the session bus that Qt loads
// keep caches for the life of the process, which the checker would report at exit.
extern "C" const char* __lsan_default_suppressions() {
  // One rule to a line; each matches leaks whose call stack passes through the named library.
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace ui {

Backend* QtDesktopBackend() { return qt::CreateBackend(); }

// Registers the backend explicitly and returns 1. Calling it also makes the linker keep this
// object when it comes from a static library, where the self-registration alone would not pull it
// in.
int UseQtBackend() {
  RegisterDesktopBackend(qt::CreateBackend);
  return qt::Registered;
}

}  // namespace ui
