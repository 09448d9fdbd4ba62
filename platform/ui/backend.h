// What a backend of the user-interface layer implements. The layer (platform/ui) keeps the model
// of every window, control, menu and queue; a backend shows it and brings real or scripted input
// and the answers to modal questions. Only backends include this header.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace ui {

// What changed in a window (Backend::WindowChanged).
enum WindowChange : int {
  ChangePlace = 1,
  ChangeTitle = 2,
  ChangeVisible = 4,
  ChangeEnabled = 8,
  ChangeMenu = 16,
  ChangeToolBar = 32,
  ChangeStatusBar = 64,
  ChangeFocus = 128,
};

// A printed page as the layer hands it to the backend.
struct PrintedPage {
  int isPicture = 0;
  raster::Image picture;
  std::vector<std::string> lines;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Called once by StartUi after the layer's tables are empty.
  virtual int Start(const StartOptions& options, std::string* error) = 0;
  virtual void Stop() = 0;

  // Called by PumpEvents when the event queue is empty: bring input (PostEvent) or take a script
  // step. Returns 1 when it made progress (something posted or done), 0 when nothing is there
  // now, -1 when nothing more will ever come for the calling loop (the headless script is used
  // up, or its next line must wait until the running command has ended).
  virtual int GatherInput(int mode) = 0;
  // 1 when the calling loop will get no more input (headless: the script is used up or its next
  // line waits for the running command to end); loops reading input then get a cancel.
  virtual int InputExhausted() { return 0; }

  // The model changed; the backend updates what it shows. Defaults do nothing.
  virtual void WindowOpened(WindowId) {}
  virtual void WindowDisposed(WindowId) {}
  virtual void WindowChanged(WindowId, int /*WindowChange bits*/) {}
  virtual void PictureReady(WindowId, int /*control id, 0 the window*/) {}
  virtual void ControlChanged(WindowId, int /*control id*/) {}
  virtual void MenuChanged(MenuId) {}
  virtual void CursorChanged(int /*CursorShape*/) {}
  virtual void CaptureChanged(WindowId) {}
  virtual void DialogFinished(WindowId, int /*code*/) {}
  // A modeless dialog was opened and shown (headless: it takes a queued answer now).
  virtual void ModelessOpened(WindowId) {}

  // Modal questions.
  virtual int MessageBox(WindowId owner, const char* caption, const char* text, int buttons,
                         int icon) = 0;
  // Shows the dialog (its controls are in the model, EventInit has run) and runs until
  // FinishDialog was called for it.
  virtual void RunModal(WindowId dialog) = 0;
  virtual int FileDialog(int save, WindowId owner, const FileDialogSpec& desc, std::string* path) = 0;
  virtual int PrintDialog(WindowId owner, const char* title, PrintSetup* setup) = 0;
  virtual int PopupMenu(WindowId window, MenuId menu, int x, int y) = 0;
  // The note of the last box, file or print dialog that found no answer and was given its
  // cancelling button ("" when it had one); taken once, recorded after the question's line.
  virtual std::string TakeUnansweredNote() { return ""; }
  virtual int PrinterAvailable() { return 1; }
  // Starts the program and lets it run on its own (it is reaped when it ends). 1 started.
  virtual int StartOutsideProgram(const std::vector<std::string>& argv);
  virtual int PrintPages(const PrintSetup& setup, const std::string& documentName,
                         const std::vector<PrintedPage>& pages) = 0;
  virtual int SetClipboard(const std::string& text) = 0;
  virtual std::string Clipboard() = 0;
  virtual ScreenMetrics Metrics() = 0;
};

// The headless backend (platform/headless).
Backend* HeadlessBackend();

// A desktop backend registers its factory (from a static initialiser of a library linked in
// whole, or from main before StartUi). A backend library may instead define the function
//   extern "C" ui::Backend* QelCreateDesktopBackend();
// which StartUi finds when it is linked in.
void RegisterDesktopBackend(Backend* (*factory)());

// Layer services for backends ------------------------------------------------------------

// Delivers an event to its window's handler now, with the layer's defaults (accelerators,
// close, dialog buttons). Returns the handler's result.
int DeliverEvent(const Event& event);
// Sets a control's state from the user's action without telling the backend back (an edit typed
// in, a list selection clicked).
int UserSetControlText(WindowId window, int id, const char* text);
int UserSetControlCheck(WindowId window, int id, int checked);
int UserSetSelection(WindowId window, int id, int index);
// Depth of nested pumps (1 inside the outermost PumpEvents) and of nested script commands.
int PumpDepth();
// The program's panel-line filter (0 when none is set).
int PanelLineTakenNow(const char* line);
int ScriptCommandDepth();
void EnterScriptCommand();
void LeaveScriptCommand();
int DialogRunning(WindowId dialog);       // 1 while a modal dialog has not been finished
int FinishCodeOf(WindowId dialog);
// Appends a line to the record (kind: "box", "dialog", ...; the text after "kind: ").
void Record(const char* kind, const std::string& text);
// Quoted form for the record: "text" with \" \\ \n escapes.
std::string Quote(const std::string& text);
// Case-insensitive comparison of ASCII names.
int SameName(const std::string& a, const std::string& b);
// Child-to-screen offset of a window's client area (frames are placed on the screen).
int ClientOrigin(WindowId window, int* x, int* y);
// The question-answer default: the cancelling button of a message box with `buttons`.
int CancellingAnswer(int buttons);
// A loop reading input after the script ran dry: a right press and release go to the window
// (0: the capture holder or the current graphics window). 1 when they were made.
int SynthesizeCancel(WindowId window);
// Delivers the pending paint events of one window (its own and its picture frames'). Returns
// how many were delivered.
int DeliverPaints(WindowId window);
// Counts a poll with nothing to deliver; at the limit the watchdog runs.
void CountDryPoll();

}  // namespace ui
