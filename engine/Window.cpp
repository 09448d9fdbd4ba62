// The engine's window shell: the event queue between the worker and the window thread, the
// status, title and progress services, the end-of-run boxes, and the headless window loop.
#include "engine/Window.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/fmain.h"

// Worker calls become EngineEvent records in one first-in, first-out queue, and the window loop
// takes them out one at a time. Three mutexes guard separate state: the queue, the answer to the
// pending box, and the pause and cancel flags. A box goes both ways: the worker posts it and
// sleeps until ReplyToBox, so a loop must be draining the queue whenever one is raised. ErrorFlag
// and ProgressState have no lock, so ResetEngineWindow has to run before the worker starts.
int ErrorFlag = 0;
ProgressStateRecord ProgressState;

namespace {

std::mutex QueueMutex;
std::condition_variable QueueSignal;
std::deque<EngineEvent> EventQueue;

std::mutex BoxMutex;
std::condition_variable BoxSignal;
int BoxAnswer = 0;
int BoxAnswered = 0;

std::mutex PauseMutex;
std::condition_variable PauseSignal;
int PauseRequested = 0;
int CancelRequested = 0;

// Stops at length or at the first NUL, whichever comes first, then drops trailing blanks and line
// ends. Leading blanks stay; null text or a length of 0 or less gives an empty string.
std::string TrimmedText(const char* text, int length) {
  if (!text) return std::string();
  size_t n = 0;
  while (static_cast<int>(n) < length && text[n] != '\0') ++n;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  return std::string(text, n);
}

}  // namespace

void PostEngineEvent(const EngineEvent& event) {
  {
    std::lock_guard<std::mutex> lock(QueueMutex);
    EventQueue.push_back(event);
  }
  QueueSignal.notify_all();
}

int TakeEngineEvent(EngineEvent& event, int waitMillis) {
  std::unique_lock<std::mutex> lock(QueueMutex);
  if (EventQueue.empty())
    QueueSignal.wait_for(lock, std::chrono::milliseconds(waitMillis),
                         [] { return !EventQueue.empty(); });
  // Still empty means the wait timed out; the caller's event is left untouched.
  if (EventQueue.empty()) return 0;
  event = EventQueue.front();
  EventQueue.pop_front();
  return 1;
}

void ReplyToBox(int answer) {
  {
    std::lock_guard<std::mutex> lock(BoxMutex);
    BoxAnswer = answer;
    BoxAnswered = 1;
  }
  BoxSignal.notify_all();
}

int EngineMessageBox(const char* text, const char* caption, int kind) {
  {
    std::lock_guard<std::mutex> lock(BoxMutex);
    // Must be cleared before the box is posted: cleared afterwards, it could wipe out a quick
    // reply and leave the worker waiting forever.
    BoxAnswered = 0;
  }
  EngineEvent e;
  e.Kind = EventBox;
  e.Text = text ? text : "";
  e.Caption = caption ? caption : "";
  e.BoxKind = kind;
  PostEngineEvent(e);
  std::unique_lock<std::mutex> lock(BoxMutex);
  // Testing the flag covers a reply that came before this wait began, as well as spurious
  // wake-ups.
  BoxSignal.wait(lock, [] { return BoxAnswered != 0; });
  return BoxAnswer;
}

// Needs no notify, since nothing sleeps until a pause begins; the worker stops at its next
// CheckPauseCancel.
void RequestWorkerPause() {
  std::lock_guard<std::mutex> lock(PauseMutex);
  PauseRequested = 1;
}

void ResumeWorker() {
  {
    std::lock_guard<std::mutex> lock(PauseMutex);
    PauseRequested = 0;
  }
  PauseSignal.notify_all();
}

void RequestWorkerCancel() {
  {
    std::lock_guard<std::mutex> lock(PauseMutex);
    CancelRequested = 1;
    PauseRequested = 0;
  }
  PauseSignal.notify_all();
}

void CheckPauseCancel() {
  std::unique_lock<std::mutex> lock(PauseMutex);
  PauseSignal.wait(lock, [] { return PauseRequested == 0 || CancelRequested != 0; });
  // The flag stays set, so later checks throw again until ResetEngineWindow clears it.
  if (CancelRequested) throw EngineRunCancelled{};
}

// Takes the three locks one after another, never nested. It wakes nobody, so no worker may be
// waiting on a box or a pause when it runs.
void ResetEngineWindow() {
  {
    std::lock_guard<std::mutex> lock(QueueMutex);
    EventQueue.clear();
  }
  {
    std::lock_guard<std::mutex> lock(BoxMutex);
    BoxAnswer = 0;
    BoxAnswered = 0;
  }
  {
    std::lock_guard<std::mutex> lock(PauseMutex);
    PauseRequested = 0;
    CancelRequested = 0;
  }
  ErrorFlag = 0;
  ProgressState = ProgressStateRecord{};
}

void ShowStatusLine(const char* text, int length, int row, int column, int colour, int font) {
  if (text && length >= 5 && std::strncmp(text, " STOP", 5) == 0) {
    // A STOP always makes the run incomplete, whoever reports it.
    ErrorFlag = 1;
    EngineMessageBox(TrimmedText(text, length).c_str(), "STOP: error occurs", BoxInformation);
    // Skips CheckPauseCancel, so the STOP report itself does not throw on a pending cancel.
    return;
  }
  EngineEvent e;
  e.Kind = EventStatusLine;
  e.Text = TrimmedText(text, length);
  e.Row = row;
  e.Column = column;
  e.Colour = colour;
  e.Font = font;
  PostEngineEvent(e);
  CheckPauseCancel();
}

void ShowStatus(const char* text, int row, int column) {
  ShowStatusLine(text, text ? static_cast<int>(std::strlen(text)) : 0, row, column, 0, 0);
}

void ShowAnalysisTitle(const char* text, int length) {
  EngineEvent e;
  e.Kind = EventTitle;
  e.Text = TrimmedText(text, length);
  PostEngineEvent(e);
}

int ShowProjectName() {
  std::FILE* f = std::fopen(ExistingEnginePath(SizingFileName).c_str(), "r");
  if (!f) return 0;
  char line[128];
  for (int i = 0; i < 3; ++i) {
    if (!std::fgets(line, 101, f)) {
      std::fclose(f);
      return 0;
    }
  }
  // A missing fourth line is no failure: nothing is posted and the result is still 1.
  if (std::fgets(line, 101, f)) {
    size_t n = std::strlen(line);
    if (n > 0) line[n - 1] = '\0';   // the line end
    // With "Dam\r\n", n is 5: index 4 was cleared above and index 3 holds the '\r', which leaves
    // "Dam".
    if (n > 1 && line[n - 2] == '\r') line[n - 2] = '\0';
    char text[160];
    std::snprintf(text, sizeof text, "Project Name:   %s", line);
    EngineEvent e;
    e.Kind = EventProjectName;
    e.Text = text;
    PostEngineEvent(e);
  }
  std::fclose(f);
  return 1;
}

void DestroyProgress() {
  // Makes repeated calls harmless: EndOfRun calls this whether or not a bar is showing.
  if (!ProgressState.Active) return;
  ProgressState.Active = 0;
  EngineEvent e;
  e.Kind = EventProgressEnd;
  PostEngineEvent(e);
}

void StartProgress(int n) {
  DestroyProgress();
  ProgressStateRecord& p = ProgressState;
  p.Steps = 0;
  p.Divisor = 1;
  p.Range = n;
  p.Remaining = n;
  p.Total = n;
  p.Position = 0;
  // No percentage equals -1, so the first step posts an event even at 0 percent.
  p.LastPercent = -1;
  if (n > 100) {
    // Keeps the bar between 100 and 199 positions for large counts: n = 250 gives Divisor 2 and
    // Range 125.
    p.Divisor = n / 100;
    p.Range = n / p.Divisor;
  }
  p.Active = 1;
  EngineEvent e;
  e.Kind = EventProgressStart;
  e.Range = p.Range;
  PostEngineEvent(e);
}

void StepProgress() {
  ProgressStateRecord& p = ProgressState;
  p.Remaining -= 1;
  p.Steps += 1;
  int moved = 0;
  if (p.Steps == p.Divisor) {
    p.Position += 1;
    p.Steps = 0;
    moved = 1;
  }
  // Unsigned 32-bit arithmetic as the percentage text is computed; no division by 0.
  uint32_t percent = 0;
  if (p.Total != 0)
    percent = static_cast<uint32_t>(p.Total - p.Remaining) * 100u / static_cast<uint32_t>(p.Total);
  // Limits the traffic in the queue: 1000 steps post 101 events, one for the first step and one
  // for each of the 100 bar moves.
  if (p.Active && (moved || static_cast<int32_t>(percent) != p.LastPercent)) {
    p.LastPercent = static_cast<int32_t>(percent);
    EngineEvent e;
    e.Kind = EventProgress;
    e.Value = p.Position;
    e.Percent = static_cast<int>(percent);
    PostEngineEvent(e);
  }
  CheckPauseCancel();
}

void ReportAnalysisError() {
  EngineMessageBox(
      "Analysis is incomplete, please do follows:\n\n1. Using Merge in mesh to remove extra "
      "nodes;\n2. Check the value of properties;\n3. Assign enough constraints;\n4. Turn on the "
      "flag of soft spring in static analysis.",
      "Analysis ERROR Report", BoxInformation);
  // The function then returns normally, leaving it to the caller to end the run.
  ErrorFlag = 1;
}

void FinishAnalysis() {
  // Only a run that ended with success replaces the project's files; a stopped run leaves the
  // last good listing and results as they were, its own files under the work name.
  if (ErrorFlag == 0) SaveRestartAndResults();
  else ShowStatus(" The results of this run stay under qz_ana_z; the project's files are kept", 11, 8);
  // ErrorFlag is tested afresh because SaveRestartAndResults can set it, for instance when the
  // project name is too long.
  if (ErrorFlag == 0)
    EngineMessageBox("Analysis finished. Please check the solutions.", "ANALYSIS Success.",
                     BoxInformation);
  else
    EngineMessageBox("Analysis is incomplete. Please check the output file.", "ANALYSIS Error",
                     BoxInformation);
  EngineEvent e;
  e.Kind = EventFinished;
  e.Value = ErrorFlag == 0 ? 0 : 1;
  PostEngineEvent(e);
}

int RunHeadlessWindowLoop(std::FILE* out, std::string* capture) {
  if (!out) out = stdout;
  auto emit = [&](const std::string& text) {
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
    if (capture) {
      *capture += text;
      *capture += '\n';
    }
  };
  EngineEvent e;
  for (;;) {
    // A timeout only means the worker is busy, so the loop keeps waiting until EventFinished
    // arrives.
    if (!TakeEngineEvent(e, 200)) continue;
    switch (e.Kind) {
      case EventStatusLine:
      case EventTitle:
      case EventProjectName:
        emit(e.Text);
        break;
      case EventBox:
        emit(e.Caption + ": " + e.Text);
        // Nobody can answer headless: questions get No, the rest OK.
        ReplyToBox(e.BoxKind == BoxInformation ? AnswerOk : AnswerNo);
        break;
      case EventFinished:
        return e.Value;
      default:
        break;
    }
  }
}
