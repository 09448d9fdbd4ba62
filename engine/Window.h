// The engine's window shell: status lines, title, progress bar and the end-of-run boxes.
//
// The worker thread runs the whole analysis and never touches the window: every call below
// posts an event to a thread-safe queue that the window thread drains. The window thread is
// either a desktop window (status list and progress bar) or, headless, a loop that writes
// the status lines to standard output. Boxes that the worker must wait for are posted too;
// the worker blocks until the window thread answers them.
//
// Pause and cancel are cooperative: the window thread only sets flags, and the worker looks
// at them in CheckPauseCancel (called by StepProgress and ShowStatusLine), where it waits
// while paused and leaves the run (EngineRunCancelled) when cancelled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---- services the numerical code calls (worker thread) --------------------------------

// Shows a status line at (row, column). A text that begins " STOP" becomes a blocking box
// "STOP: error occurs" instead, and sets ErrorFlag (every STOP path ends in "ANALYSIS Error").
void ShowStatusLine(const char* text, int length, int row, int column, int colour, int font);
// Same with the length of the text, default font and colour.
void ShowStatus(const char* text, int row, int column);
void ShowAnalysisTitle(const char* text, int length);
// Reads lines 1 to 4 of "SYS0001.000"; 0 when the file or one of its first three lines is
// missing (the program then closes without an analysis).
int ShowProjectName();
void StartProgress(int n);
void StepProgress();
void DestroyProgress();
// End-of-run boxes: SaveRestartAndResults, then "ANALYSIS Success." or "ANALYSIS Error".
void FinishAnalysis();
// The solver's report of a failed factorisation: a box, and ErrorFlag = 1.
void ReportAnalysisError();

// Kinds of box (what the answer can be).
enum EngineBoxKind { BoxInformation = 0, BoxYesNo = 1, BoxYesNoCancel = 2 };
enum EngineBoxAnswer { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7, AnswerCancel = 2 };
// A box shown by the window thread; the worker waits for the answer.
int EngineMessageBox(const char* text, const char* caption, int kind);

// Cooperative pause/cancel point of the worker.
void CheckPauseCancel();

// 1 after a STOP, a failed factorisation, or any error that makes the run incomplete.
extern int ErrorFlag;

// Thrown by EndOfRun after the end-of-run work, caught at the top of the worker thread: a
// run ends from any depth without returning through the numerical code.
struct EngineRunEnd {};
// Thrown at a pause/cancel point after the window asked to terminate: no end box, no
// renaming of results.
struct EngineRunCancelled {};

// ---- the queue between the worker and the window thread ------------------------------

enum EngineEventKind {
  EventStatusLine = 1,   // Text at Row, Column
  EventTitle,            // Text
  EventProjectName,      // Text ("Project Name:   %s")
  EventProgressStart,    // Range
  EventProgress,         // Value (bar position), Percent
  EventProgressEnd,
  EventBox,              // Text, Caption, BoxKind; the worker waits for ReplyToBox
  EventFinished,         // Value: exit status 0 success, 1 error
  EventBeep
};

struct EngineEvent {
  int Kind = 0;
  std::string Text;
  std::string Caption;
  int Row = 0, Column = 0, Colour = 0, Font = 0;
  int BoxKind = 0;
  int Value = 0, Range = 0, Percent = 0;
};

void PostEngineEvent(const EngineEvent& event);
// Takes the next event; waits up to waitMillis. 1 when an event was taken.
int TakeEngineEvent(EngineEvent& event, int waitMillis);
// The window thread's answer to the box the worker is waiting for.
void ReplyToBox(int answer);

// Window-thread requests (the Escape prompt and the close box).
void RequestWorkerPause();
void ResumeWorker();
void RequestWorkerCancel();

// Progress state (worker side), as StartProgress and StepProgress keep it.
struct ProgressStateRecord {
  int32_t Total = 0, Remaining = 0, Divisor = 1, Steps = 0, Range = 0, Position = 0;
  int32_t Active = 0;
  int32_t LastPercent = -1;
};
extern ProgressStateRecord ProgressState;

// Clears the queue, the flags, ErrorFlag and the progress state (start of every run, tests).
void ResetEngineWindow();

// Headless window loop: drains the queue, writing status lines and box texts to `out`
// (standard output when null) and into `capture` when given, until EventFinished. Answers
// boxes at once (Yes/No questions with No, the others with OK). Returns the exit status.
int RunHeadlessWindowLoop(std::FILE* out, std::string* capture);

// Desktop window on the ui layer (the layer must be started): opens the window, then shows
// what the worker posts until EventFinished, and returns the exit status.
int OpenEngineWindow();
int RunEngineWindowLoop();
// The number of processes the run is spread over, as the window's caption names it (the MPI
// world's size; tests put their own count here).
extern int (*EngineProcessCount)();
// One event of the worker shown in the desktop window (drawn into its picture, or its list,
// or a box asked). 0 after EventFinished (the window is gone; its status in finishedStatus).
int ShowEngineEvent(const EngineEvent& event, int* finishedStatus);
// The desktop window while it is open (a ui::WindowId), 0 otherwise.
int EngineWindow();
