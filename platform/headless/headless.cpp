// The headless backend: no screen. Pictures stay in memory; message boxes, dialogs, file and
// print dialogs and the mouse and keys are answered from the scripted queue (a script file or a
// test's lines); a question without an answer gets Cancel.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>

#include <zlib.h>

#include "platform/headless/headless.h"
#include "platform/ui/ui_internal.h"

namespace ui {

namespace {

// Script lines are checked as they come in, wait in one queue, and are taken one at a time when
// the main loop asks for input. Each becomes posted mouse, key or menu events, a queued answer, or
// a call of the program's hook. Questions that would block on a desktop take a matching entry from
// the answer or file queue, reading ahead in the script when that queue has none, and fall back to
// cancelling. The queues, the hook and the clipboard sit in one shared object, so independent runs
// need ResetHeadless between them. Printing to a file goes through a small PDF writer.
struct QueuedAnswer {
  // Compared with a box caption, a dialog template name or a popup menu name, depending on who
  // asks.
  std::string name;
  int answer = AnswerCancel;
  // Kept in written order with duplicates allowed, since the order in which controls are set and
  // pressed matters to the dialog's handler.
  std::vector<std::pair<std::string, std::string>> fields;
};

struct HeadlessState {
  // Lines that have already passed CheckLine; RunLine depends on that.
  std::deque<std::string> script;
  // Searched by name, oldest first; an answer that fits no question yet stays here.
  std::deque<QueuedAnswer> answers;
  std::deque<std::string> files;       // "" means cancel
  // Gets the first chance at command, menu, panel, save-picture and wait-engine lines.
  ScriptHook hook = nullptr;
  std::string unanswered;   // the note of the last question that found no answer
  FieldKeyResolver resolver = nullptr;
  std::string clipboard;
};

HeadlessState H;

std::string Lower(const std::string& s) {
  std::string out = s;
  // The cast matters: tolower on a negative char is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns 1 only for a whole decimal number from -1000000 to 1000000; otherwise *value is left as
// it was, so callers can keep a default in it.
int ParseInt(const std::string& s, int* value) {
  if (s.empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // strtol clamps an overflow to the limits of long, so the range test refuses that too. "12px"
  // fails because *end is 'p'.
  if (*end != 0 || v < -1000000 || v > 1000000) return 0;
  *value = static_cast<int>(v);
  return 1;
}

// Ignores case, and leaves *answer alone when the word is no button.
int ButtonWord(const std::string& word, int* answer) {
  std::string w = Lower(word);
  if (w == "ok") *answer = AnswerOk;
  else if (w == "cancel") *answer = AnswerCancel;
  else if (w == "yes") *answer = AnswerYes;
  else if (w == "no") *answer = AnswerNo;
  else return 0;
  return 1;
}

// The first word of a line and the rest after it (leading blanks removed).
void FirstWord(const std::string& line, std::string* word, std::string* rest) {
  // "  Click 10 20 " gives "click" and "10 20": the word is lowered for comparison, while the rest
  // keeps its case for paths and captions. A blank line gives two empty strings.
  size_t a = line.find_first_not_of(" \t");
  if (a == std::string::npos) {
    word->clear();
    rest->clear();
    return;
  }
  size_t b = line.find_first_of(" \t", a);
  *word = Lower(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
  size_t c = b == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", b);
  *rest = c == std::string::npos ? std::string() : line.substr(c);
  while (!rest->empty() && (rest->back() == ' ' || rest->back() == '\t')) rest->pop_back();
}

// "answer <name words...> <button> [key=value ...]": the button is the last button word before
// the fields, so captions with blanks need no quotes.
int ParseAnswer(const std::string& rest, QueuedAnswer* out, std::string* error) {
  std::vector<std::string> words = SplitScriptWords(rest.c_str());
  // Counts back over the trailing words that hold '='. For "Save changes Yes 101=5" it stops at 3,
  // so word 2, "Yes", is the button and the words before it make the name "Save changes".
  size_t fieldsFrom = words.size();
  while (fieldsFrom > 0 && words[fieldsFrom - 1].find('=') != std::string::npos) --fieldsFrom;
  // Below 2 there cannot be both a name word and a button.
  if (fieldsFrom < 2) {
    *error = "answer needs a caption or template name and a button (OK, Cancel, Yes, No)";
    return 0;
  }
  int answer = 0;
  if (!ButtonWord(words[fieldsFrom - 1], &answer)) {
    *error = "answer: \"" + words[fieldsFrom - 1] + "\" is not a button (OK, Cancel, Yes, No)";
    return 0;
  }
  // Built aside and copied at the end, so a refused line leaves *out untouched.
  QueuedAnswer a;
  a.answer = answer;
  // Words are joined by single blanks, so extra blanks between unquoted words do not count in the
  // name.
  for (size_t i = 0; i + 1 < fieldsFrom; ++i) a.name += (i ? " " : "") + words[i];
  for (size_t i = fieldsFrom; i < words.size(); ++i) {
    // The first '=' splits, so a value may hold more of them: "path=a=b" gives "path" and "a=b".
    size_t eq = words[i].find('=');
    if (eq == 0) {
      *error = "answer: field \"" + words[i] + "\" has no control id";
      return 0;
    }
    a.fields.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
  }
  // CheckLine passes null to test the line without keeping the result.
  if (out) *out = a;
  return 1;
}

// Checks one script line; "" for a good line, else what is wrong.
std::string CheckLine(const std::string& line) {
  std::string word, rest;
  FirstWord(line, &word, &rest);
  std::vector<std::string> args = SplitScriptWords(rest.c_str());
  // Only whether the numbers parse matters here; the values are read again when the line runs.
  int v = 0;
  if (word == "command") return rest.empty() ? "command needs a command line" : "";
  if (word == "menu") return args.size() == 1 && ParseInt(args[0], &v) ? "" : "menu needs a command id";
  if (word == "panel") return args.size() >= 2 ? "" : "panel needs a menu title and an item label";
  if (word == "answer") {
    std::string error;
    return ParseAnswer(rest, nullptr, &error) ? "" : error;
  }
  if (word == "file") return rest.empty() ? "file needs a path or cancel" : "";
  if (word == "click") {
    if (args.size() < 2 || args.size() > 3 || !ParseInt(args[0], &v) || !ParseInt(args[1], &v))
      return "click needs x y [left|right|middle|double]";
    if (args.size() == 3) {
      std::string b = Lower(args[2]);
      if (b != "left" && b != "right" && b != "middle" && b != "double")
        return "click: the button is left, right, middle or double";
    }
    return "";
  }
  if (word == "move")
    return args.size() == 2 && ParseInt(args[0], &v) && ParseInt(args[1], &v) ? "" : "move needs x y";
  if (word == "key") return rest.empty() ? "key needs a key name or text" : "";
  if (word == "save-picture") return args.size() == 1 ? "" : "save-picture needs a file name";
  if (word == "wait-engine" || word == "quit") return rest.empty() ? "" : word + " takes no argument";
  // A blank line would end up here too, so callers drop blanks and comments before checking.
  return "unknown script line \"" + word + "\"";
}

// These are the lines that GatherInput holds back while another command is still running.
int IsProgramLine(const std::string& word) {
  return word == "command" || word == "menu" || word == "panel";
}

// Reads ahead the answers written after the line that asks: consecutive answer and file lines.
void ReadAheadAnswers() {
  // Stops at the first line of another kind, so answers written after a later command stay with
  // that command.
  while (!H.script.empty()) {
    std::string word, rest;
    FirstWord(H.script.front(), &word, &rest);
    if (word != "answer" && word != "file") return;
    std::string line = H.script.front();
    H.script.pop_front();
    // These lines leave the queue without passing through RunLine, so they are recorded here in
    // the same way.
    Record("script", line);
    if (word == "answer") {
      QueuedAnswer a;
      std::string error;
      if (ParseAnswer(rest, &a, &error)) H.answers.push_back(a);
    } else {
      // An empty path stands for a cancelled dialog; TakeFile turns it into a 0 result.
      H.files.push_back(Lower(rest) == "cancel" ? std::string() : rest);
    }
  }
}

// Looks through the waiting answers, and if none fits reads ahead in the script and looks once
// more. The match is erased, so one answer serves one question; with no match *out stays
// untouched.
int TakeAnswer(const std::string& name, QueuedAnswer* out) {
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = H.answers.begin(); it != H.answers.end(); ++it)
      if (SameName(it->name, name)) {
        *out = *it;
        H.answers.erase(it);
        return 1;
      }
    if (pass == 0) ReadAheadAnswers();
  }
  return 0;
}

// `question` names the dialog in the note of a question that finds no answer.
int TakeFile(std::string* path, const std::string& question) {
  // Files have no names to match, so they are handed out strictly in order, and the script is read
  // ahead only when none waits.
  if (H.files.empty()) ReadAheadAnswers();
  if (H.files.empty()) {
    H.unanswered = "no answer: the " + question + " is cancelled";
    return 0;
  }
  *path = H.files.front();
  H.files.pop_front();
  // A scripted cancel returns 0 like a missing file, but leaves no note, because the question was
  // answered.
  return path->empty() ? 0 : 1;
}

// Prefers the current graphics window, then the window with the focus, then the lowest-numbered
// top-level window that is not a dialog. Returns 0 when there is none, and the posting functions
// then do nothing.
WindowId InputTarget() {
  WindowId w = CurrentGraphicsWindow();
  if (WindowExists(w)) return w;
  if (WindowExists(FocusWindow())) return FocusWindow();
  for (WindowId id = 1; id <= static_cast<int>(Ui.windows.size()); ++id)
    if (WindowExists(id) && !WindowParent(id) && !IsDialog(id)) return id;
  return 0;
}

void PostMouse(EventKind kind, int x, int y, int button) {
  WindowId target = InputTarget();
  if (!target) return;
  // While a window holds the mouse capture it gets the event, even when the pointer is over
  // another one.
  WindowId to = MouseCaptureWindow() ? MouseCaptureWindow() : target;
  if (to != target) {   // coordinates follow the capture holder's client area
    int ax = 0, ay = 0, bx = 0, by = 0;
    ClientOrigin(target, &ax, &ay);
    ClientOrigin(to, &bx, &by);
    // With the target's origin at x 100 and the holder's at 80, a scripted x of 10 becomes 30, the
    // same point on the screen.
    x += ax - bx;
    y += ay - by;
  }
  Event e;
  e.kind = kind;
  e.window = to;
  e.x = x;
  e.y = y;
  e.button = button;
  PostEvent(e);
}

// Brings the pointer to the place before a click, as a real mouse would, and posts nothing when it
// is already there.
void PostMoveIfNeeded(int x, int y) {
  WindowId target = InputTarget();
  int px = 0, py = 0;
  int inside = PointerPosition(target, &px, &py);
  if (!inside || px != x || py != y) PostMouse(EventMouseMove, x, y, 0);
}

// A key press is followed by a character event when ch is not 0; that second event carries the
// character in its key field.
void PostKey(int key, int ch, int modifiers) {
  WindowId target = InputTarget();
  if (!target) return;
  Event e;
  e.kind = EventKeyDown;
  e.window = target;
  e.key = key;
  e.modifiers = modifiers;
  PostEvent(e);
  if (ch) {
    e.kind = EventChar;
    e.key = ch;
    PostEvent(e);
  }
}

void RunKeyLine(const std::string& rest) {
  std::string text = rest;
  // Quotes force typing: "Enter" in quotes types five letters, while without quotes it presses the
  // key.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
    // The key code is the upper-case form and the character is as written: 'a' is posted as key
    // 'A' with character 'a'.
    for (char c : text)
      PostKey(std::toupper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c), 0);
    return;
  }
  int modifiers = 0;
  std::string name = text;
  // Peels modifiers off the front: "Ctrl+Shift+S" leaves "S" with both flags set. An unknown
  // prefix ends the loop.
  for (;;) {
    size_t plus = name.find('+');
    // A plus at the start or the end belongs to the key name, so "Ctrl++" is Ctrl with the plus
    // key.
    if (plus == std::string::npos || plus == 0 || plus + 1 >= name.size()) break;
    std::string m = Lower(name.substr(0, plus));
    if (m == "ctrl" || m == "control") modifiers |= ModCtrl;
    else if (m == "shift") modifiers |= ModShift;
    else if (m == "alt") modifiers |= ModAlt;
    else break;
    name = name.substr(plus + 1);
  }
  int key = KeyFromName(name.c_str());
  // A single character without modifiers goes on to the typing below. So does a name that
  // KeyFromName does not know, and then the whole text is typed, including any modifier words.
  if (key && (name.size() > 1 || modifiers)) {
    int ch = 0;
    // Ctrl and Alt combinations give no character event; Shift alone still does.
    if (!(modifiers & (ModCtrl | ModAlt))) {
      if (key == KeyEscape || key == KeyEnter || key == KeyTab || key == KeyBackspace || key == ' ')
        ch = key;
      else if (name.size() == 1)
        ch = static_cast<unsigned char>(name[0]);
    }
    PostKey(key, ch, modifiers);
    return;
  }
  for (char c : text)   // plain text: each character typed
    PostKey(std::toupper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c), 0);
}

// Chooses the lowest-numbered window whose menu bar holds the id, and posts the command to it. A
// missing or greyed item is recorded and gives 0.
int PostMenuCommand(int id) {
  WindowId chosen = 0;
  for (WindowId w = 1; w <= static_cast<int>(Ui.windows.size()); ++w)
    if (WindowExists(w) && WindowMenu(w) && MenuHasItem(WindowMenu(w), id)) {
      chosen = w;
      break;
    }
  if (!chosen) {
    Record("script-failed", "menu " + std::to_string(id) + " | no menu bar holds it");
    return 0;
  }
  if (MenuGreyed(WindowMenu(chosen), id, ById) == 1) {
    Record("menu", std::to_string(id) + " | greyed: not chosen");
    return 0;
  }
  Record("menu", std::to_string(id));
  return PostCommand(chosen, id, CommandFromMenu);
}

int SaveWindowPicture(WindowId window, const std::string& path) {
  raster::Image* picture = WindowPicture(window);
  std::string error;
  int ok = 0;
  if (picture) {
    // Compares the last four characters without regard to case, so "out.PNG" is written as PNG;
    // any other ending gives a BMP.
    std::string ext = path.size() >= 4 ? Lower(path.substr(path.size() - 4)) : "";
    ok = ext == ".png" ? raster::WritePng(path.c_str(), *picture, raster::PNG_AS_RGB, &error)
                       : raster::WriteBmp(path.c_str(), *picture, 8, &error);
  } else {
    error = "no graphics window";
  }
  // The failure is recorded here, since RunLine counts the line as taken either way.
  if (!ok) Record("script-failed", Quote("save-picture " + path) + " | " + error);
  return ok;
}

WindowId OpenModeless(const std::string& name);
void AnswerModeless(WindowId dialog, const QueuedAnswer& a);

// Runs one script line. Returns 1 when it was taken.
int RunLine(const std::string& line) {
  std::string word, rest;
  FirstWord(line, &word, &rest);
  // The branches below index args without a bounds test: CheckLine has already made sure that the
  // words are there and that the numbers parse.
  std::vector<std::string> args = SplitScriptWords(rest.c_str());
  // Recorded before it runs, so that whatever the line causes comes after it in the record.
  Record("script", line);
  if (word == "answer") {
    QueuedAnswer a;
    std::string error;
    if (ParseAnswer(rest, &a, &error)) {
      // An open modeless dialog takes its answer now; any other waits for its question.
      if (WindowId open = OpenModeless(a.name)) AnswerModeless(open, a);
      else H.answers.push_back(a);
    }
  } else if (word == "file") {
    H.files.push_back(Lower(rest) == "cancel" ? std::string() : rest);
  } else if (word == "click") {
    int x = 0, y = 0;
    ParseInt(args[0], &x);
    ParseInt(args[1], &y);
    std::string b = args.size() > 2 ? Lower(args[2]) : "left";
    int button = b == "right" ? ButtonRight : b == "middle" ? ButtonMiddle : ButtonLeft;
    PostMoveIfNeeded(x, y);
    PostMouse(EventButtonDown, x, y, button);
    PostMouse(EventButtonUp, x, y, button);
    // A double click is posted as down, up, double click, up, so the handler sees an ordinary
    // click first.
    if (b == "double") {
      PostMouse(EventDoubleClick, x, y, button);
      PostMouse(EventButtonUp, x, y, button);
    }
  } else if (word == "move") {
    int x = 0, y = 0;
    ParseInt(args[0], &x);
    ParseInt(args[1], &y);
    PostMouse(EventMouseMove, x, y, 0);
  } else if (word == "key") {
    RunKeyLine(rest);
  } else if (word == "quit") {
    RequestQuit(0);
  } else {
    // command, menu, panel, save-picture, wait-engine: the program's part.
    int done = 0;
    if (H.hook) {
      // The two calls must stay paired around the hook: while ScriptCommandDepth is above 0, a
      // loop running inside the hook must not start the next program line.
      EnterScriptCommand();
      // The hook gets the whole line, first word included; a result of 0 hands the line back to
      // the code below.
      done = H.hook(line.c_str());
      LeaveScriptCommand();
    }
    if (!done && word == "save-picture") {
      // Left to the layer: the current graphics window's picture, BMP or PNG by the extension.
      done = SaveWindowPicture(InputTarget(), args[0]);
      return 1;
    }
    if (!done && word == "menu") {
      int id = 0;
      ParseInt(args[0], &id);
      done = PostMenuCommand(id);
      return 1;
    }
    if (!done)
      Record("script-failed", Quote(line) + (H.hook ? "" : " | no program hook"));
  }
  return 1;
}

// The control a field key names.
int FieldControl(WindowId dialog, const std::string& key) {
  // Tries a control number, then the program's resolver, then the forms "slotN" and "sN", which
  // mean control 100 + N: "slot5" and "S5" both give 105. The resolver comes first so that the
  // program's own names win. "speed" leaves "peed", which is no number, and gives 0.
  int id = 0;
  if (ParseInt(key, &id)) return id;
  if (H.resolver) {
    id = H.resolver(dialog, key.c_str());
    if (id) return id;
  }
  std::string k = Lower(key);
  std::string digits = k.rfind("slot", 0) == 0 ? k.substr(4) : (k.rfind("s", 0) == 0 ? k.substr(1) : "");
  if (!digits.empty() && ParseInt(digits, &id)) return 100 + id;
  return 0;
}

void Notify(WindowId dialog, int id, int code) {
  Event e;
  e.kind = EventCommand;
  e.window = dialog;
  e.id = id;
  e.code = code;
  e.source = CommandFromControl;
  // Delivered, not posted: callers test DialogRunning right afterwards, so the handler must have
  // had its turn by then.
  DeliverEvent(e);
}

// Sets a control as the user would, and tells the handler.
void ApplyField(WindowId dialog, int id, const std::string& value) {
  ControlState* c = FindControl(dialog, id);
  if (!c) {
    Record("answer-field", DialogTemplateOf(dialog) + " | " + std::to_string(id) + " | no such control");
    return;
  }
  int index = -1;
  // "#3" selects the entry with index 3 instead of matching text; a lone "#" is ordinary text.
  int byIndex = value.size() > 1 && value[0] == '#' && ParseInt(value.substr(1), &index);
  switch (c->kind) {
    case ControlEdit:
      // The value is set before the notification, here and in the cases below, so the handler
      // reads the new one.
      UserSetControlText(dialog, id, value.c_str());
      Notify(dialog, id, NotifyChanged);
      break;
    case ControlCombo:
      if (byIndex) {
        UserSetSelection(dialog, id, index);
        Notify(dialog, id, NotifySelection);
      } else {
        UserSetControlText(dialog, id, value.c_str());
        // Text that matches a list entry also selects it and reports a selection; other text
        // counts as typed and reports a change.
        int found = FindItem(dialog, id, value.c_str());
        if (found >= 0) UserSetSelection(dialog, id, found);
        Notify(dialog, id, found >= 0 ? NotifySelection : NotifyChanged);
      }
      break;
    case ControlDropList:
    case ControlList:
    case ControlListView:
    case ControlTab:
      if (!byIndex) index = FindItem(dialog, id, value.c_str());
      // When the selection is refused it is recorded and the handler is not told, as nothing
      // changed.
      if (!UserSetSelection(dialog, id, index)) {
        Record("answer-field", DialogTemplateOf(dialog) + " | " + std::to_string(id) + " | no entry " +
                                   Quote(value));
        break;
      }
      Notify(dialog, id, NotifySelection);
      break;
    case ControlCheck:
      // A number other than 0 checks the box; text that does not start with a number reads as 0
      // and clears it.
      UserSetControlCheck(dialog, id, std::atoi(value.c_str()) != 0);
      Notify(dialog, id, NotifyClicked);
      break;
    case ControlRadio: {
      // Clearing a radio leaves the others in its group alone and sends no notification.
      if (std::atoi(value.c_str()) == 0) {
        UserSetControlCheck(dialog, id, 0);
        break;
      }
      // The run of radios around this one is one group.
      int first = id, last = id;
      while (!(FindControl(dialog, first)->flags & ControlNewGroup) && FindControl(dialog, first - 1) &&
             FindControl(dialog, first - 1)->kind == ControlRadio)
        --first;
      while (FindControl(dialog, last + 1) && FindControl(dialog, last + 1)->kind == ControlRadio &&
             !(FindControl(dialog, last + 1)->flags & ControlNewGroup))
        ++last;
      for (int r = first; r <= last; ++r) UserSetControlCheck(dialog, r, r == id);
      Notify(dialog, id, NotifyClicked);
      break;
    }
    case ControlButton:
      // A button is clicked whatever value the field gives.
      Notify(dialog, id, NotifyClicked);
      break;
    default:
      UserSetControlText(dialog, id, value.c_str());
      break;
  }
}

// The fields of an answer, set and pressed in order, while the dialog lasts.
void ApplyFields(WindowId dialog, const QueuedAnswer& a) {
  for (const auto& f : a.fields) {
    // A handler may close the dialog in answer to a field; the fields after it are then dropped.
    if (!DialogRunning(dialog)) break;
    // "press=N" sends a click to control N without looking at its kind, and may stand between
    // other fields.
    if (SameName(f.first, "press")) {
      int id = 0;
      if (ParseInt(f.second, &id)) Notify(dialog, id, NotifyClicked);
      continue;
    }
    int id = FieldControl(dialog, f.first);
    if (!id) {
      Record("answer-field", DialogTemplateOf(dialog) + " | " + Quote(f.first) + " | unknown field");
      continue;
    }
    ApplyField(dialog, id, f.second);
  }
}

// An open modeless dialog answered: its fields, then OK presses its button 1; Cancel leaves it
// open for the next answer (it stays open while the program goes on, as on the desktop).
void AnswerModeless(WindowId dialog, const QueuedAnswer& a) {
  ApplyFields(dialog, a);
  // One of the fields may already have closed it.
  if (!DialogRunning(dialog)) return;
  if (a.answer == AnswerOk || a.answer == AnswerYes) Notify(dialog, 1, NotifyClicked);
}

// The open modeless dialog with this template name (0 none).
WindowId OpenModeless(const std::string& name) {
  // Slots in the window table can be empty, hence the null test.
  for (auto& w : Ui.windows)
    if (w && w->isDialog && !w->modal && w->running && SameName(w->templateName, name)) return w->id;
  return 0;
}

// A small PDF writer: each picture page an RGB image (zlib-compressed) filling the page,
// each text page its lines in Courier. Sizes in points from the setup's pixels and resolution.
std::string PdfEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Parentheses and backslashes have a meaning inside a PDF string, so they need a backslash in
    // front; line breaks become blanks to keep the text on one line.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

int WritePdf(const PrintSetup& setup, const std::string& documentName,
             const std::vector<PrintedPage>& pages) {
  // A missing or negative resolution counts as 300 dots per inch.
  const double dpi = setup.dotsPerInch > 0 ? setup.dotsPerInch : 300;
  std::string body = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;   // of objects 1..n
  // Appends one object and notes its byte offset first, for the table at the end. Numbers follow
  // the order of the calls, so the references written as fixed numbers hold only while that order
  // stays.
  auto object = [&](const std::string& text) {
    offsets.push_back(body.size());
    body += std::to_string(offsets.size()) + " 0 obj\n" + text + "\nendobj\n";
    return static_cast<int>(offsets.size());
  };
  // 1 catalog, 2 page tree, 3 font, 4 info; then three objects per page.
  const int n = static_cast<int>(pages.size());
  std::string kids;
  // Page i uses objects 5+3i, 6+3i and 7+3i for the page, its content and its image; the second
  // page has 8, 9 and 10.
  for (int i = 0; i < n; ++i) kids += std::to_string(5 + 3 * i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  object("<< /Title (" + PdfEscape(documentName) + ") /Producer (Qel) >>");
  for (int i = 0; i < n; ++i) {
    const PrintedPage& p = pages[i];
    // A text page, or a picture page with an empty picture, uses the setup's size; a real picture
    // sets its own page size.
    int pw = setup.pageWidth, ph = setup.pageHeight;
    if (p.isPicture && p.picture.width > 0 && p.picture.height > 0) {
      pw = p.picture.width;
      ph = p.picture.height;
    }
    // PDF units are 1/72 inch: 2550 pixels at 300 dots per inch make 612 points.
    const double wpt = pw * 72.0 / dpi, hpt = ph * 72.0 / dpi;
    char box[128];
    std::snprintf(box, sizeof box, "[0 0 %.2f %.2f]", wpt, hpt);
    std::string content, image;
    if (p.isPicture && p.picture.width > 0 && p.picture.height > 0) {
      const raster::Image& img = p.picture;
      std::vector<uint8_t> rgb(static_cast<size_t>(img.width) * img.height * 3);
      // Turns palette indexes into RGB triples; the second test keeps the writes inside the buffer
      // if there are more pixels than width times height.
      for (size_t k = 0; k < img.pixels.size() && 3 * k + 2 < rgb.size(); ++k) {
        const raster::Rgb c = img.palette[img.pixels[k]];
        rgb[3 * k] = c.r;
        rgb[3 * k + 1] = c.g;
        rgb[3 * k + 2] = c.b;
      }
      // compressBound gives the largest size the result can have; compress2 then puts the real
      // size in packed, and only that many bytes are written.
      uLongf packed = compressBound(static_cast<uLong>(rgb.size()));
      std::vector<uint8_t> z(packed);
      if (compress2(z.data(), &packed, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) return 0;
      image = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) + " /Height " +
              std::to_string(img.height) +
              " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
              std::to_string(packed) + " >>\nstream\n" +
              std::string(reinterpret_cast<const char*>(z.data()), packed) + "\nendstream";
      char draw[128];
      // An image is drawn in a unit square, so this matrix stretches it over the whole page.
      std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q", wpt, hpt);
      content = draw;
    } else {
      // A text page still gets a one-pixel image, so that it too takes three objects and the
      // reference to Im0 has a target.
      image = "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
              "/BitsPerComponent 8 /Length 1 >>\nstream\n\xFF\nendstream";
      char start[96];
      // Text starts 36 points from the left and 48 below the top, so at 744 on a page 792 high,
      // with 12 points between lines. Lines are not wrapped or carried over to another page here.
      std::snprintf(start, sizeof start, "BT /F0 10 Tf 12 TL 36 %.2f Td ", hpt - 48);
      content = start;
      for (const std::string& l : p.lines) content += "(" + PdfEscape(l) + ") Tj T* ";
      content += "ET";
    }
    // The page must be added before its content and image, because its references count on the two
    // numbers that follow.
    object("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
           " /Resources << /Font << /F0 3 0 R >> /XObject << /Im0 " + std::to_string(7 + 3 * i) +
           " 0 R >> >> /Contents " + std::to_string(6 + 3 * i) + " 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    object(image);
  }
  const size_t xref = body.size();
  // The count is one more than the objects, because the table starts with the entry for object 0.
  body += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // An entry must be exactly 20 bytes long, which is why there is a blank before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    body += line;
  }
  body += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  // Binary mode keeps a newline at one byte; a translated newline would shift the offsets recorded
  // above.
  std::ofstream out(setup.path, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  return out.good() ? 1 : 0;
}

// Holds no data of its own: its methods work on the shared state and return without waiting for a
// user.
class Headless : public Backend {
 public:
  const char* Name() const override { return "headless"; }

  int Start(const StartOptions& options, std::string* error) override {
    // Starting without a script is allowed, since lines can also be added later through
    // AddScriptLine.
    if (!options.scriptPath.empty()) return LoadScriptFile(options.scriptPath, error);
    return 1;
  }

  void Stop() override {}

  int GatherInput(int) override {
    // A result of -1 means that no line can be taken now, which need not mean that the script is
    // empty.
    if (H.script.empty()) return -1;
    std::string word, rest;
    FirstWord(H.script.front(), &word, &rest);
    // A program line waits until the command that is running has ended: the loop asking now is
    // inside that command, and it gets its cancel instead.
    if (IsProgramLine(word) && (PumpDepth() > 1 || ScriptCommandDepth() > 0) &&
        !(word == "panel" && PanelLineTakenNow(H.script.front().c_str())))
      return -1;
    // Copied and removed before it runs, because the line may start a nested loop that takes the
    // next lines from the front.
    std::string line = H.script.front();
    H.script.pop_front();
    return RunLine(line);
  }

  int InputExhausted() override {
    if (H.script.empty()) return 1;
    std::string word, rest;
    FirstWord(H.script.front(), &word, &rest);
    // Must stay the same test as in GatherInput, so that a loop is told the input has run out
    // exactly when GatherInput would hold the line back.
    return IsProgramLine(word) && (PumpDepth() > 1 || ScriptCommandDepth() > 0) &&
                   !(word == "panel" && PanelLineTakenNow(H.script.front().c_str()))
               ? 1
               : 0;
  }

  int MessageBox(WindowId, const char* caption, const char* text, int buttons, int) override {
    (void)text;
    buttons &= ~BoxDefaultNo;   // no default button without a screen
    QueuedAnswer a;
    // Given when no answer is found, and also when the scripted button is not on the box.
    int fallback = CancellingAnswer(buttons);
    if (!TakeAnswer(caption, &a)) {
      // A box with only OK asks nothing: no note.
      if (buttons != BoxOk) H.unanswered = std::string("no answer: the box gets ") + AnswerName(fallback);
      return fallback;
    }
    int offered = 0;
    // For example, Yes is refused on an OK/Cancel box. Button sets not listed take anything but
    // OK.
    switch (buttons) {
      case BoxOk: offered = a.answer == AnswerOk; break;
      case BoxOkCancel: offered = a.answer == AnswerOk || a.answer == AnswerCancel; break;
      case BoxYesNo: offered = a.answer == AnswerYes || a.answer == AnswerNo; break;
      default: offered = a.answer != AnswerOk; break;
    }
    if (!offered) {
      // The unfitting answer has already been taken from the queue and will not serve a later box.
      Record("answer-field", Quote(caption) + " | " + AnswerName(a.answer) + " is not a button of the box");
      return fallback;
    }
    return a.answer;
  }

  void RunModal(WindowId dialog) override {
    // Waiting paints reach the dialog before an answer changes or closes it.
    DeliverPaints(dialog);
    QueuedAnswer a;
    int have = TakeAnswer(DialogTemplateOf(dialog), &a);
    if (!have) Record("note", "no answer: the dialog " + DialogTemplateOf(dialog) + " is cancelled");
    if (have) ApplyFields(dialog, a);
    // Yes counts as OK here; No counts as Cancel.
    int ok = have && (a.answer == AnswerOk || a.answer == AnswerYes);
    // Control 1 is the OK button and 2 is Cancel. A dialog without an answer is cancelled through
    // its own handler, so the handler's cancel code still runs.
    if (DialogRunning(dialog)) Notify(dialog, ok ? 1 : 2, NotifyClicked);
    // A handler that keeps the dialog open after OK (a refused value) gets Cancel, then it is
    // closed: nothing waits.
    if (DialogRunning(dialog)) Notify(dialog, 2, NotifyClicked);
    // The handler kept the dialog open through Cancel as well, so it is ended here with result 0
    // and a record is left.
    if (DialogRunning(dialog)) {
      Record("dialog-forced", DialogTemplateOf(dialog));
      FinishDialog(dialog, 0);
    }
  }

  std::string TakeUnansweredNote() override {
    std::string note;
    // Swapping empties the stored note, so each one is handed out once.
    note.swap(H.unanswered);
    return note;
  }

  void ModelessOpened(WindowId dialog) override {
    QueuedAnswer a;
    // The answer may stand right after the line that opened the dialog. Without one the dialog
    // stays open, and RunLine can still reach it by name later.
    if (TakeAnswer(DialogTemplateOf(dialog), &a)) AnswerModeless(dialog, a);
  }

  int FileDialog(int, WindowId, const FileDialogSpec&, std::string* path) override {
    // The dialog's own settings are not looked at, so the path comes back exactly as scripted.
    return TakeFile(path, "file dialog");
  }

  int PrintDialog(WindowId, const char*, PrintSetup* setup) override {
    std::string path;
    if (!TakeFile(&path, "print dialog")) return 0;
    // A scripted path turns the job into printing to a file; the rest of the setup stays as the
    // caller filled it.
    setup->toFile = 1;
    setup->path = path;
    return 1;
  }

  int PopupMenu(WindowId, MenuId menu, int, int) override {
    MenuState* m = FindMenuState(menu);
    QueuedAnswer a;
    // The order matters: an unnamed menu returns before TakeAnswer could use up an answer. An
    // answer with a button other than OK is used up and chooses nothing.
    if (!m || m->name.empty() || !TakeAnswer(m->name, &a) || a.answer != AnswerOk) return 0;
    for (const auto& f : a.fields) {
      int id = 0;
      // "id=301" chooses command 301 if the menu holds it; otherwise the next field is tried.
      if (SameName(f.first, "id") && ParseInt(f.second, &id) && MenuHasItem(menu, id)) return id;
    }
    return 0;
  }

  int PrintPages(const PrintSetup& setup, const std::string& documentName,
                 const std::vector<PrintedPage>& pages) override {
    // Without a file there is nowhere to print to, and the job counts as done.
    if (!setup.toFile || setup.path.empty()) return 1;
    // Printing to a file without a screen: a PDF, one page for each printed page.
    return WritePdf(setup, documentName, pages);
  }

  int StartOutsideProgram(const std::vector<std::string>& argv) override {
    // Nothing is started; the command line is only recorded and success reported.
    std::string line = "start";
    for (const std::string& a : argv) line += " " + Quote(a);
    Record("note", line);
    return 1;
  }
  int SetClipboard(const std::string& text) override {
    H.clipboard = text;
    return 1;
  }
  std::string Clipboard() override { return H.clipboard; }

  ScreenMetrics Metrics() override {
    // Fixed figures, so that window layouts do not depend on the machine.
    ScreenMetrics m;
    m.workLeft = 0;
    m.workTop = 0;
    m.workWidth = HeadlessWorkWidth;
    m.workHeight = HeadlessWorkHeight;
    m.frameWidth = 4;
    m.borderWidth = 1;
    m.captionHeight = 23;
    m.menuBarHeight = 20;
    m.minTrackWidth = 132;
    m.charWidth = 7;
    m.charHeight = 16;
    return m;
  }
};

Headless TheHeadless;

}  // namespace

Backend* HeadlessBackend() { return &TheHeadless; }

// Also drops the hook and the resolver, so a program that needs them must set them again.
void ResetHeadless() {
  H.unanswered.clear();
  H.script.clear();
  H.answers.clear();
  H.files.clear();
  H.hook = nullptr;
  H.resolver = nullptr;
  H.clipboard.clear();
}

void SetScriptHook(ScriptHook hook) { H.hook = hook; }
void SetFieldKeyResolver(FieldKeyResolver resolver) { H.resolver = resolver; }

std::vector<std::string> SplitScriptWords(const char* line) {
  std::vector<std::string> words;
  if (!line) return words;
  std::string cur;
  // inWord is kept apart from cur so that a quoted empty string still counts as a word.
  int inWord = 0, quoted = 0;
  for (const char* p = line; *p; ++p) {
    char c = *p;
    if (quoted) {
      // A backslash escapes only a quote or another backslash, and only inside quotes; in
      // "C:\temp" it stays as written.
      if (c == '\\' && (p[1] == '"' || p[1] == '\\')) {
        cur += *++p;
      } else if (c == '"') {
        quoted = 0;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Quotes do not end a word, so key="a b" comes out as the single word key=a b.
      quoted = 1;
      inWord = 1;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(cur);
      cur.clear();
      inWord = 0;
    } else {
      cur += c;
      inWord = 1;
    }
  }
  // An unclosed quote runs to the end of the line, and what was gathered is still kept.
  if (inWord) words.push_back(cur);
  return words;
}

int AddScriptLine(const char* line) {
  std::string l = line ? line : "";
  while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
  std::string word, rest;
  FirstWord(l, &word, &rest);
  if (word.empty() || word[0] == '#') return 1;   // blank lines and comments
  // A bad line is refused with 0 and not queued; blank lines and comments above count as success.
  if (!CheckLine(l).empty()) return 0;
  H.script.push_back(l);
  return 1;
}

// Unlike LoadScriptFile, this queues the good lines even when others are bad; 0 then means that at
// least one was refused.
int AddScriptText(const char* text) {
  if (!text) return 0;
  std::string all = text;
  size_t at = 0;
  int ok = 1;
  // Equality is allowed so that empty text, or text ending in a newline, gives a last empty line,
  // which is accepted as blank.
  while (at <= all.size()) {
    size_t nl = all.find('\n', at);
    std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!AddScriptLine(line.c_str())) ok = 0;
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return ok;
}

int LoadScriptFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "The script file \"" + path + "\" cannot be read.";
    return 0;
  }
  // Every line is checked before any is queued, so a bad file changes nothing.
  std::vector<std::string> lines;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines and comments are counted too, so the number in an error matches the line in the
    // file.
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::string word, rest;
    FirstWord(line, &word, &rest);
    if (word.empty() || word[0] == '#') continue;
    std::string problem = CheckLine(line);
    if (!problem.empty()) {
      if (error)
        *error = "The script file \"" + path + "\", line " + std::to_string(number) + ": " + problem + ".";
      return 0;
    }
    lines.push_back(line);
  }
  for (const std::string& l : lines) H.script.push_back(l);
  return 1;
}

int ScriptLinesLeft() { return static_cast<int>(H.script.size()); }

// Pumps until quitting is requested or no more input can be had. A script without a quit line
// therefore also ends here, with whatever QuitCode holds.
int RunScriptToEnd() {
  while (!QuitRequested()) {
    int r = PumpMainLoop(PumpWait);
    if (r == PumpNoInput || r == PumpQuit) break;
  }
  return QuitCode();
}

}  // namespace ui
