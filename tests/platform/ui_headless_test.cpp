// The headless backend: scripted answers for message boxes, dialogs, file dialogs and picks, the
// cancel when the script is dry, the watchdog, and the record of everything shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ui/ui.h"

namespace {

// Drives the headless user interface from script lines and checks what handlers, input loops and
// the record of shown things receive. The fixture starts the layer before each test and stops it
// afterwards. A test queues its answers or input first, then asks a question or pumps; PumpEvents
// hands events to the window handlers, while TakeInput reads the input kept for a window. The
// handlers capture nothing, so they report through globals such as Seen and F, which outlive a
// test and have to be cleared before the part being checked.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs against a
    // layer that did not start.
    ASSERT_EQ(ui::StartUi(o), 1);
    ASSERT_EQ(ui::IsHeadless(), 1);
  }
  void TearDown() override {
    ui::StopUi();
    ui::ResetUi();
  }
};

std::vector<ui::Event> Seen;   // events the test windows' handler received

// Returning 1 claims the event and holds back the layer's own treatment; a close event, for
// example, would not dispose of the window.
int RecordingHandler(const ui::Event& e) {
  Seen.push_back(e);
  return 1;
}

ui::WindowId OpenGraphics() {
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.title = "Analyzer";
  s.width = 400;
  s.height = 300;
  s.handler = RecordingHandler;
  ui::WindowId w = ui::OpenWindow(s);
  ui::SetCurrentGraphicsWindow(w);
  // Taking these events out now means that later pumps deliver what the test itself asked for.
  // They stay in Seen until the test clears it.
  ui::PumpEvents(ui::PumpNoWait);   // its first size and paint events
  return w;
}

TEST_F(Headless, MessageBoxAnswersComeFromTheQueueByCaptionWithoutRegardToCase) {
  struct Case {
    const char* queued;   // script line, or null
    const char* caption;
    int buttons;
    int expected;
  };
  // The last word of a line is the button and the words before it are the caption, which may hold
  // spaces. Without a usable answer, OK stands alone, Yes/No gives No, and a box that offers
  // Cancel gives Cancel.
  const Case cases[] = {
      {"answer Escape Yes", "ESCAPE", ui::BoxYesNo, ui::AnswerYes},
      {"answer OPEN Executable File No", "open executable file", ui::BoxYesNoCancel, ui::AnswerNo},
      {nullptr, "Memory Error", ui::BoxOk, ui::AnswerOk},             // only OK offered
      {nullptr, "Escape", ui::BoxYesNo, ui::AnswerNo},                // cancelling button
      {nullptr, "Save", ui::BoxYesNoCancel, ui::AnswerCancel},
      {nullptr, "Note", ui::BoxOkCancel, ui::AnswerCancel},
      {"answer Other Yes", "Save", ui::BoxYesNoCancel, ui::AnswerCancel},   // another caption
      {"answer Ask OK", "Ask", ui::BoxYesNo, ui::AnswerNo},           // OK is not a button here
  };
  for (const Case& c : cases) {
    // Drops an answer that no box took, such as the one for "Other", along with the earlier
    // records, so each case finds its own box line.
    ui::ResetUi();
    if (c.queued) {
      ASSERT_EQ(ui::AddScriptLine(c.queued), 1) << c.queued;
    }
    int got = ui::ShowMessageBox(0, c.caption, "Do you want to exit the program?", c.buttons,
                                 ui::IconQuestion);
    EXPECT_EQ(got, c.expected) << (c.queued ? c.queued : "(none)") << " / " << c.caption;
    int at = ui::FindRecord("box: ");
    ASSERT_GE(at, 0);
    EXPECT_EQ(ui::RecordLine(at), std::string("box: \"") + c.caption +
                                      "\" | \"Do you want to exit the program?\" | " +
                                      ui::AnswerName(c.expected));
  }
}

TEST_F(Headless, AnAnswerServesOneQuestionOnlyAndAnswersAfterTheAskingLineAreReadAhead) {
  // Both lines carry the same caption and are used in the order written: Yes for the first box, No
  // for the second.
  ASSERT_EQ(ui::AddScriptText("answer Escape Yes\nanswer Escape No\n"), 1);
  EXPECT_EQ(ui::ShowMessageBox(0, "Escape", "a", ui::BoxYesNo), ui::AnswerYes);
  EXPECT_EQ(ui::ShowMessageBox(0, "Escape", "b", ui::BoxYesNo), ui::AnswerNo);
  EXPECT_EQ(ui::ShowMessageBox(0, "Escape", "c", ui::BoxYesNo), ui::AnswerNo);   // none left
  // The third box got No without taking a line, so the queue is empty and not overdrawn.
  EXPECT_EQ(ui::ScriptLinesLeft(), 0);
  // The record keeps the order of what was shown.
  int a = ui::FindRecord("\"a\""), b = ui::FindRecord("\"b\""), c = ui::FindRecord("\"c\"");
  EXPECT_TRUE(a >= 0 && a < b && b < c);
  // Only the box that found no answer is followed by a note of it; a box with only OK asks
  // nothing and gets none.
  EXPECT_EQ(ui::RecordLine(c + 1), "note: no answer: the box gets No");
  // rfind with position 0 tests the start of the line alone; a result of 0 would mean that the
  // line begins with "note:".
  EXPECT_NE(ui::RecordLine(a + 1).rfind("note:", 0), 0u);
  EXPECT_NE(ui::RecordLine(b + 1).rfind("note:", 0), 0u);
  ui::ShowMessageBox(0, "Info", "d", ui::BoxOk);
  ui::ShowMessageBox(0, "Question", "e", ui::BoxOkCancel);
  // FindRecord gives -1 when no line matches, so the box with just OK left no note.
  EXPECT_EQ(ui::FindRecord("note: no answer: the box gets OK"), -1);
  EXPECT_EQ(ui::RecordLine(ui::FindRecord("\"e\"") + 1), "note: no answer: the box gets Cancel");
}

// ---- dialogs ---------------------------------------------------------------------------------

const ui::ControlSpec V3Controls[] = {
    {ui::ControlEdit, 102, "", 40, 10, 60, 12, 0},
    {ui::ControlEdit, 103, "", 40, 26, 60, 12, 0},
    {ui::ControlEdit, 104, "", 40, 42, 60, 12, 0},
    {ui::ControlLabel, 2126, "", 110, 10, 40, 12, 0},
    {ui::ControlCheck, 109, "Set On Curve", 10, 58, 80, 12, 0},
    {ui::ControlRadio, 211, "Pick Node", 10, 72, 80, 12, 0},
    {ui::ControlRadio, 212, "Pick Node on Edge", 10, 84, 80, 12, 0},
    {ui::ControlRadio, 213, "Pick Node on Surface", 10, 96, 80, 12, 0},
    {ui::ControlDropList, 1001, "", 100, 72, 60, 50, 0},
};

// Carries the texts V3Handler puts into the dialog and the values it reads back. The -1 in unit
// and cancelled means that the handler has not set them yet, which differs from a real 0.
struct Fields {
  std::string defaults[3] = {"0.0", "1.0", "2.0"};
  std::string results[3];
  int check = 0;
  int radio = 0;
  int unit = -1;
  int cancelled = -1;
  int refuseOk = 0;
  std::vector<int> commands;
};
// Shared with V3Handler; assign a fresh Fields before each run, or commands and results of the
// last run remain.
Fields F;

// Fills the controls on EventInit and copies them into F when OK, command 1, arrives. Command 2
// records the cancel without touching the results.
int V3Handler(const ui::Event& e) {
  ui::WindowId d = e.window;
  if (e.kind == ui::EventInit) {
    ui::SetWindowTitle(d, "Input Key Point");
    // The three edit fields have consecutive ids, so index 2 puts "2.0" into control 104.
    for (int i = 0; i < 3; ++i) ui::SetControlText(d, 102 + i, F.defaults[i].c_str());
    ui::SetControlText(d, 2126, "in");
    ui::SetControlCheck(d, 109, 1);
    ui::CheckRadio(d, 211, 213, 211);
    for (const char* u : {"American Standard", "Metric Units", "International Units"})
      ui::AddItem(d, 1001, u);
    ui::SetSelection(d, 1001, 0);
    return 1;
  }
  if (e.kind == ui::EventCommand) {
    // Noted before the refusal below, so a refused OK still appears in the list.
    F.commands.push_back(e.id);
    if (e.id == 1) {
      if (F.refuseOk) return 1;   // keeps the dialog open
      // The fields are read before FinishDialog, while the dialog and its controls still exist.
      for (int i = 0; i < 3; ++i) F.results[i] = ui::ControlText(d, 102 + i);
      F.check = ui::ControlChecked(d, 109);
      F.radio = ui::CheckedRadio(d, 211, 213);
      F.unit = ui::Selection(d, 1001);
      F.cancelled = 0;
      // The second argument becomes the value RunDialog returns.
      ui::FinishDialog(d, 1);
      return 1;
    }
    if (e.id == 2) {
      F.cancelled = 1;
      ui::FinishDialog(d, 0);
      return 1;
    }
  }
  // Leaves every other event to the layer's default treatment.
  return 0;
}

void DefineV3() {
  ui::DialogTemplate t;
  t.name = "TESTDLG_V3";
  t.width = 191;
  t.height = 85;
  t.controls = V3Controls;
  t.controlCount = static_cast<int>(sizeof V3Controls / sizeof V3Controls[0]);
  // ASSERT returns from this helper only; the calling test goes on after a failure here.
  ASSERT_GE(ui::DefineDialogTemplate(t), 0);
}

TEST_F(Headless, DialogTextsComeBackFromTheAnswerAndTheOpeningIsRecordedWithItsTexts) {
  DefineV3();
  // Clears what an earlier dialog test left in the shared fields.
  F = Fields();
  // Each pair names a control and its new value, with quotes round values that hold a space. The
  // list takes an entry's text in place of an index.
  ASSERT_EQ(ui::AddScriptLine(
                "answer TestDlg_V3 OK 102=1.5 103=\"2 5\" S4=-3 109=0 212=1 1001=\"Metric Units\""),
            1);
  // The template was defined in capitals, so this also shows that names are found without regard
  // to case.
  EXPECT_EQ(ui::RunDialog(0, "testdlg_v3", V3Handler), 1);
  EXPECT_EQ(F.cancelled, 0);
  EXPECT_EQ(F.results[0], "1.5");
  EXPECT_EQ(F.results[1], "2 5");
  EXPECT_EQ(F.results[2], "-3");   // slot 4 is control 104 by convention
  // EventInit had set the box to 1; reading 0 shows that the answer is applied after the handler's
  // defaults.
  EXPECT_EQ(F.check, 0);
  // Setting 212 must also release 211, which EventInit had pressed, because the group is read as a
  // single choice.
  EXPECT_EQ(F.radio, 212);
  // "Metric Units" is the second of the three entries added, so its index is 1.
  EXPECT_EQ(F.unit, 1);
  int open = ui::FindRecord("dialog: TESTDLG_V3");
  ASSERT_GE(open, 0);
  std::string line = ui::RecordLine(open);
  EXPECT_NE(line.find("\"Input Key Point\""), std::string::npos) << line;
  // The opening line holds the defaults and not the answers: it is written after EventInit but
  // before the answer changes the fields.
  EXPECT_NE(line.find("102=\"0.0\" 103=\"1.0\" 104=\"2.0\""), std::string::npos) << line;
  EXPECT_NE(line.find("109=1"), std::string::npos) << line;
  EXPECT_NE(line.find("211=1"), std::string::npos) << line;
  int end = ui::FindRecord("dialog-end: TESTDLG_V3 | 1");
  EXPECT_GT(end, open);
  EXPECT_EQ(ui::WindowExists(1), 0);   // the dialog window is gone
}

TEST_F(Headless, AnUnansweredDialogIsCancelledAndItsTextsAreLeftAlone) {
  DefineV3();
  struct Case {
    const char* line;   // queued, or null
    int refuseOk;
    int code;
  };
  // Four ways to end in a cancel: no answer, an explicit Cancel, an answer for another template,
  // and an OK that the handler turns down.
  const Case cases[] = {
      {nullptr, 0, 0},
      {"answer TESTDLG_V3 Cancel 102=9", 0, 0},
      {"answer TESTDLG_OTHER OK 102=9", 0, 0},
      {"answer TESTDLG_V3 OK 102=9", 1, 0},   // the handler refuses OK: Cancel ends it
  };
  for (const Case& c : cases) {
    ui::ResetUi();
    // Defined again after the reset, so the case does not depend on templates outliving it.
    DefineV3();
    F = Fields();
    F.refuseOk = c.refuseOk;
    if (c.line) {
      ASSERT_EQ(ui::AddScriptLine(c.line), 1);
    }
    EXPECT_EQ(ui::RunDialog(0, "TESTDLG_V3", V3Handler), c.code) << (c.line ? c.line : "(none)");
    EXPECT_EQ(F.cancelled, 1);
    // Results are copied on an accepted OK alone, so the 9 in these answers must not reach them.
    EXPECT_EQ(F.results[0], "");
    ASSERT_FALSE(F.commands.empty());
    // Command 2 comes last in each case; when OK is refused, command 1 stands before it.
    EXPECT_EQ(F.commands.back(), 2);
  }
  // -1 sets an unknown template apart from a cancelled dialog, which returns 0.
  EXPECT_EQ(ui::RunDialog(0, "NO_SUCH_TEMPLATE", V3Handler), -1);
  EXPECT_GE(ui::FindRecord("\"NO_SUCH_TEMPLATE\" | unknown template"), 0);
}

TEST_F(Headless, DialogsWithoutTheirOwnButtonHandlingEndThroughTheLayer) {
  DefineV3();
  ASSERT_EQ(ui::AddScriptLine("answer TESTDLG_V3 OK 102=4"), 1);
  std::string typed;
  // A static can be used inside the lambda without a capture, which lets the lambda pass as a
  // plain handler. It must point at typed before the dialog runs.
  static std::string* out;
  out = &typed;
  // A handler that only reads the field at destruction leaves OK to the layer.
  auto handler = [](const ui::Event& e) -> int {
    // The field must still be readable while EventDestroy is being handled.
    if (e.kind == ui::EventDestroy) *out = ui::ControlText(e.window, 102);
    return 0;
  };
  // The handler returns 0 for the OK command, so the layer itself ends the dialog with 1.
  EXPECT_EQ(ui::RunDialog(0, "TESTDLG_V3", handler), 1);
  EXPECT_EQ(typed, "4");
}

// Counted by a handler that captures nothing; set it to 0 before each run being measured.
int PaintedFrames = 0;

TEST_F(Headless, PictureFramesArePaintedThroughTheirRasterAndModelessDialogsStayOpen) {
  const ui::ControlSpec controls[] = {{ui::ControlPicture, 100, "", 10, 10, 40, 32, 0},
                                      {ui::ControlList, 99, "", 60, 10, 80, 60, 0},
                                      {ui::ControlListView, 1032, "List1", 10, 60, 120, 60, 0},
                                      {ui::ControlTab, 1006, "Tab1", 0, 0, 150, 10, 0}};
  ui::DialogTemplate t;
  t.name = "TESTDLG_B_RECT";
  t.width = 160;
  t.height = 70;
  t.controls = controls;
  t.controlCount = 4;
  ASSERT_GE(ui::DefineDialogTemplate(t), 0);
  PaintedFrames = 0;
  auto handler = [](const ui::Event& e) -> int {
    if (e.kind == ui::EventInit) {
      ui::AddListColumn(e.window, 1032, "Property", 138);
      ui::AddListColumn(e.window, 1032, "Value", 88);
      ui::SetListCell(e.window, 1032, 0, 0, "Young's Modulus");
      ui::SetListCell(e.window, 1032, 0, 1, "2.9e7");
      ui::AddItem(e.window, 99, "A_STEEL");
      ui::AddItem(e.window, 99, "A_ALUMINUM");
      return 1;
    }
    if (e.kind == ui::EventPaint && e.id == 100) {
      raster::Image* img = ui::ControlImage(e.window, 100);
      // Writes the palette index straight into the frame's raster; the first pixel is checked
      // later through a fresh ControlImage call.
      for (uint8_t& p : img->pixels) p = 7;
      ++PaintedFrames;
      return 1;
    }
    return 0;
  };
  ui::WindowId d = ui::OpenDialog(0, "testdlg_b_rect", handler);
  ASSERT_NE(d, 0);
  EXPECT_EQ(ui::IsDialog(d), 1);
  // OpenDialog returns while the dialog is still open, so the test has to pump before the frame
  // gets its paint event.
  ui::PumpEvents(ui::PumpNoWait);
  EXPECT_EQ(PaintedFrames, 1);
  raster::Image* img = ui::ControlImage(d, 100);
  ASSERT_NE(img, nullptr);
  int px = 40, py = 32;
  // Converts both values in place. The frame's 40 x 32 dialog units must give the same pixel size
  // as the raster the layer made.
  ui::DialogUnitsToPixels(&px, &py);
  EXPECT_EQ(img->width, px);
  EXPECT_EQ(img->height, py);
  EXPECT_EQ(img->pixels[0], 7);
  EXPECT_EQ(ui::ListCell(d, 1032, 0, 1), "2.9e7");
  EXPECT_EQ(ui::ListColumnCount(d, 1032), 2);
  // The text in a tab control's table entry becomes its first tab.
  EXPECT_EQ(ui::ItemText(d, 1006, 0), "Tab1");
  EXPECT_EQ(ui::WindowExists(d), 1);   // modeless: open until finished
  ui::SetSelection(d, 99, 1);
  EXPECT_EQ(ui::FinishDialog(d, 1), 1);
  // Finishing a modeless dialog removes its window at once, with no pump in between.
  EXPECT_EQ(ui::WindowExists(d), 0);
  EXPECT_GE(ui::FindRecord("dialog-end: TESTDLG_B_RECT | 1 | 99=[2 entries, selection 1]"), 0);
  // A modal run paints the frame before it is answered.
  PaintedFrames = 0;
  ui::AddScriptLine("answer TESTDLG_B_RECT OK 99=A_ALUMINUM");
  EXPECT_EQ(ui::RunDialog(0, "TESTDLG_B_RECT", handler), 1);
  EXPECT_EQ(PaintedFrames, 1);
  EXPECT_GE(ui::FindRecord("99=[2 entries, selection 1]", ui::FindRecord("dialog: TESTDLG_B_RECT | \"\" |")), 0);
}

// ---- input, pick loops and the watchdog --------------------------------------------------------

// A pick loop as the program's commands run it: pump without waiting, take the window's input.
// Returns the button of the first press, or 0 when the pump says nothing more will come.
int PickLoop(ui::WindowId w, int* x, int* y) {
  // The bound turns a loop that gets neither input nor a quit into a -1 instead of a hanging test.
  for (int polls = 0; polls < 100000; ++polls) {
    int r = ui::PumpEvents(ui::PumpNoWait);
    ui::Event e;
    // Returns at the first press and leaves what follows it in the queue, so the matching release
    // is there for the next caller.
    while (ui::TakeInput(w, &e))
      if (e.kind == ui::EventButtonDown) {
        *x = e.x;
        *y = e.y;
        return e.button;
      }
    // Checked after the queue has been emptied, so a press that came with the quit is not lost.
    if (r == ui::PumpQuit) return 0;
  }
  return -1;
}

TEST_F(Headless, APressDeliveredTogetherWithItsReleaseIsSeenByTheNestedLoop) {
  ui::WindowId w = OpenGraphics();
  // Drops the events of opening the window, so the counts below cover the click alone.
  Seen.clear();
  ASSERT_EQ(ui::AddScriptLine("click 120 80"), 1);
  // One pump delivers the whole click: the handler sees press and release at once...
  ASSERT_EQ(ui::PumpEvents(ui::PumpNoWait), ui::PumpDispatched);
  int downs = 0, ups = 0;
  for (const ui::Event& e : Seen) {
    // The comparison adds 1 for a match and 0 otherwise.
    downs += e.kind == ui::EventButtonDown;
    ups += e.kind == ui::EventButtonUp;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // ...and the loop still finds the press in the queue, before the release.
  int x = 0, y = 0;
  // The handler has already claimed these events by returning 1, yet they remain in the window's
  // input queue.
  EXPECT_EQ(PickLoop(w, &x, &y), ui::ButtonLeft);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 80);
  ui::Event e;
  // PickLoop stopped at the press, so the release is the next item.
  ASSERT_EQ(ui::TakeInput(w, &e), 1);
  EXPECT_EQ(e.kind, ui::EventButtonUp);
}

TEST_F(Headless, APickLoopGetsTheRightButtonOnceTheScriptIsDry) {
  ui::WindowId w = OpenGraphics();
  ASSERT_EQ(ui::AddScriptText("click 5 6 right\nclick 7 8 double\n"), 1);
  int x = 0, y = 0;
  EXPECT_EQ(PickLoop(w, &x, &y), ui::ButtonRight);   // scripted right button
  // The release of the right click is still queued; the loop passes over it because it looks for
  // presses.
  EXPECT_EQ(PickLoop(w, &x, &y), ui::ButtonLeft);    // the double click's first press
  ui::Event e;
  int doubles = 0;
  while (ui::InputCount(w) && ui::TakeInput(w, &e)) doubles += e.kind == ui::EventDoubleClick;
  EXPECT_EQ(doubles, 1);
  // The double click has been drained by now, so what Seen collects next belongs to the cancel.
  Seen.clear();
  EXPECT_EQ(PickLoop(w, &x, &y), ui::ButtonRight);   // dry: the cancel
  EXPECT_EQ(x, 7);                                   // at the last pointer position
  EXPECT_EQ(y, 8);
  int handlerSawRight = 0;
  for (const ui::Event& s : Seen) handlerSawRight |= s.kind == ui::EventButtonDown && s.button == 3;
  EXPECT_EQ(handlerSawRight, 1);
  EXPECT_GE(ui::FindRecord("cancel: right button to Graphics"), 0);
  // The main loop's pump is told that nothing more will come.
  EXPECT_EQ(ui::PumpEvents(ui::PumpWait), ui::PumpNoInput);
}

// The watchdog handler captures nothing, so it counts here.
int WatchdogFired = 0;

TEST_F(Headless, TheWatchdogEndsALoopThatIgnoresTheCancel) {
  ui::WindowId w = OpenGraphics();
  ui::SetWatchdogLimit(50);
  WatchdogFired = 0;
  // The quit requested here is what makes PumpEvents return PumpQuit in the loop below; its
  // argument becomes the quit code.
  ui::SetWatchdogHandler([] {
    ++WatchdogFired;
    ui::RequestQuit(3);
  });
  // This loop waits for the left button only, so the right-button cancel never ends it.
  int polls = 0;
  // The million polls just keep a failing test finite; the check for fewer than 1000 shows that
  // the watchdog ended the loop.
  for (; polls < 1000000; ++polls) {
    if (ui::PumpEvents(ui::PumpNoWait) == ui::PumpQuit) break;
    ui::Event e;
    if (ui::TakeInput(w, &e) && e.kind == ui::EventButtonDown && e.button == ui::ButtonLeft) break;
  }
  EXPECT_EQ(WatchdogFired, 1);
  EXPECT_LT(polls, 1000);
  // Must be read before the reset below, after which the pump reports missing input and no longer
  // a quit.
  EXPECT_EQ(ui::QuitCode(), 3);
  // A loop that only pumps ends at once: the pump says there is no more input.
  ui::ResetUi();
  EXPECT_EQ(ui::PumpEvents(ui::PumpNoWait), ui::PumpNoInput);
}

TEST_F(Headless, KeysBecomeKeyAndCharacterEventsAndAcceleratorsBecomeCommands) {
  ui::WindowId w = OpenGraphics();
  // KeyF1 + 4 is F5, which gives command 730 without a modifier; the letter O needs Ctrl to give
  // 101.
  const ui::AcceleratorSpec keys[] = {{'O', ui::ModCtrl, 101}, {ui::KeyF1 + 4, 0, 730}};
  ASSERT_EQ(ui::DefineAccelerators("text", keys, 2), 1);
  ASSERT_EQ(ui::UseAccelerators(w, "TEXT"), 1);
  Seen.clear();
  ASSERT_EQ(ui::AddScriptText("key Escape\nkey ab\nkey Ctrl+O\nkey F5\nkey Enter\n"), 1);
  // Repeats until the pump reports no more input, so all five script lines have been delivered
  // before Seen is read.
  while (ui::PumpEvents(ui::PumpNoWait) != ui::PumpNoInput) {
  }
  std::vector<std::string> got;
  for (const ui::Event& e : Seen) {
    if (e.kind == ui::EventChar) got.push_back("char " + std::to_string(e.key));
    if (e.kind == ui::EventKeyDown) got.push_back(std::string("key ") + ui::KeyName(e.key));
    if (e.kind == ui::EventCommand) got.push_back("command " + std::to_string(e.id));
  }
  // Accelerators replace the key: Ctrl+O and F5 leave a command but neither key nor char. Typing
  // "ab" names the keys A and B while the characters stay lower case, 97 and 98.
  const std::vector<std::string> expected = {"key Escape", "char 27",  "key A",      "char 97",
                                             "key B",      "char 98",  "command 101", "command 730",
                                             "key Enter",  "char 13"};
  EXPECT_EQ(got, expected);
}

// ---- windows, menus, bars, controls ------------------------------------------------------------

TEST_F(Headless, MenusAreBuiltFromTablesAndFoundByNameWithoutRegardToCase) {
  const ui::MenuItemSpec main[] = {
      {0, 0, "&File", 0},       {1, 100, "&New", 0},        {1, 101, "&Open", 0},
      {1, 0, "", ui::MenuSeparator},                        {1, 0, "Recent", 0},
      {2, 2000, "one", 0},      {2, 2001, "two", 0},        {0, 0, "&View", 0},
      {1, 700, "American", ui::MenuChecked},                {1, 701, "Metric", 0},
  };
  // The first number of each row is its depth, and deeper rows that follow an item form its
  // sub-menu: "one" and "two" belong to "Recent". The count must match the ten rows.
  ui::MenuId m = ui::DefineMenu("MAIN", main, 10);
  ASSERT_NE(m, 0);
  EXPECT_EQ(ui::FindMenu("main"), m);
  EXPECT_EQ(ui::FindMenu("Main2"), 0);
  EXPECT_EQ(ui::MenuItemCount(m), 2);
  ui::MenuId file = ui::SubMenu(m, 0);
  ASSERT_NE(file, 0);
  // The separator counts as an item, which puts "Recent" at position 3.
  EXPECT_EQ(ui::MenuItemCount(file), 4);
  ui::MenuId recent = ui::SubMenu(file, 3);
  EXPECT_EQ(ui::MenuItemId(recent, 1), 2001);
  // Check and grey by id reach sub-menus; by position stay in one level.
  EXPECT_EQ(ui::MenuCheck(m, 700, ui::ById), 1);
  EXPECT_EQ(ui::SetMenuCheck(m, 700, ui::ById, 0), 1);
  EXPECT_EQ(ui::SetMenuCheck(m, 701, ui::ById, 1), 1);
  // "View" is at position 1 of the bar and "Metric" at position 1 inside it.
  EXPECT_EQ(ui::MenuCheck(ui::SubMenu(m, 1), 1, ui::ByPosition), 1);
  EXPECT_EQ(ui::SetMenuGrey(recent, 0, ui::ByPosition, 1), 1);
  // The item was greyed by position in its own menu and is found by id from the top, so both
  // routes reach the same item.
  EXPECT_EQ(ui::MenuGreyed(m, 2000, ui::ById), 1);
  // -1 marks an unknown id, as distinct from 0 for an item that is not checked.
  EXPECT_EQ(ui::MenuCheck(m, 999, ui::ById), -1);
  EXPECT_EQ(ui::SetMenuGrey(m, 5, ui::ByPosition, 1), 0);
  // Insert at a position.
  ASSERT_EQ(ui::InsertMenuItemAt(file, 0, 99, "First"), 1);
  EXPECT_EQ(ui::MenuItemId(file, 0), 99);
  EXPECT_EQ(ui::MenuItemId(file, 1), 100);
  // A position past the end appends the item.
  ASSERT_EQ(ui::InsertMenuItemAt(file, 100, 98, "Last"), 1);
  EXPECT_EQ(ui::MenuItemId(file, ui::MenuItemCount(file) - 1), 98);

  // "menu <id>" lines choose an item of the window's menu bar; a greyed item is not chosen.
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.width = 300;
  s.height = 200;
  s.menu = "main";
  s.handler = RecordingHandler;
  ui::WindowId w = ui::OpenWindow(s);
  // The window uses the defined menu itself and not a copy, so the grey state given to item 2000
  // above applies to it.
  EXPECT_EQ(ui::WindowMenu(w), m);
  Seen.clear();
  ASSERT_EQ(ui::AddScriptText("menu 101\nmenu 2000\nmenu 12345\n"), 1);
  while (ui::PumpEvents(ui::PumpNoWait) != ui::PumpNoInput) {
  }
  std::vector<int> commands;
  for (const ui::Event& e : Seen)
    if (e.kind == ui::EventCommand) commands.push_back(e.id);
  // The greyed item and the unknown id each leave a record but send no command.
  EXPECT_EQ(commands, std::vector<int>{101});
  EXPECT_GE(ui::FindRecord("menu: 2000 | greyed"), 0);
  EXPECT_GE(ui::FindRecord("script-failed: menu 12345"), 0);
  // The menu bar takes room from the client area.
  int cw = 0, ch = 0, bw = 0, bh = 0;
  ui::ClientSize(w, &cw, &ch);
  ui::SetWindowMenu(w, 0);
  ui::ClientSize(w, &bw, &bh);
  EXPECT_EQ(bw, cw);
  // Removing the bar gives its height back to the client area, and the picture has grown with it
  // before any pump.
  EXPECT_EQ(bh, ch + ui::GetScreenMetrics().menuBarHeight);
  EXPECT_EQ(ui::WindowPicture(w)->height, bh);
}

TEST_F(Headless, StatusTextsAndListBoxLinesAreRecordedAndTheListReadsBackNewestOnTop) {
  ui::WindowId w = OpenGraphics();
  ASSERT_EQ(ui::SetStatusBar(w, 1), 1);
  const int parts[] = {200, -1};
  ASSERT_EQ(ui::SetStatusParts(w, parts, 2), 1);
  ASSERT_EQ(ui::SetStatusText(w, 0, "Ready"), 1);
  ASSERT_EQ(ui::SetStatusText(w, 1, "X 1.0"), 1);
  // There are two parts, 0 and 1, so index 2 is refused.
  EXPECT_EQ(ui::SetStatusText(w, 2, "no part"), 0);
  EXPECT_EQ(ui::StatusText(w, 0), "Ready");
  ui::ControlSpec list{ui::ControlList, 1, "", 0, 200, 390, 60, ui::ControlScrollBar};
  ASSERT_EQ(ui::AddControl(w, list), 1);
  EXPECT_EQ(ui::AddControl(w, list), 0);   // the id is taken
  // Position 0 puts each new line above the older ones, so the second insertion comes first when
  // read back.
  ui::InsertItem(w, 1, 0, "Welcome To QZ Analyzer!");
  ui::InsertItem(w, 1, 0, "Done. Success.");
  EXPECT_EQ(ui::ItemCount(w, 1), 2);
  EXPECT_EQ(ui::ItemText(w, 1, 0), "Done. Success.");
  EXPECT_EQ(ui::ItemText(w, 1, 1), "Welcome To QZ Analyzer!");
  ui::ClearItems(w, 1);
  EXPECT_EQ(ui::ItemCount(w, 1), 0);
  std::vector<std::string> rec;
  // Picks out the status and list lines, so other records cannot disturb the comparison. The
  // refused text for part 2 is missing from the expected list.
  for (const std::string& l : ui::RecordLines())
    if (l.rfind("status:", 0) == 0 || l.rfind("list:", 0) == 0) rec.push_back(l);
  const std::vector<std::string> expected = {
      "status: 0 | \"Ready\"", "status: 1 | \"X 1.0\"",
      "list: 1 | top | \"Welcome To QZ Analyzer!\"", "list: 1 | top | \"Done. Success.\"",
      "list: 1 | cleared"};
  EXPECT_EQ(rec, expected);
}

TEST_F(Headless, FileAndPrintDialogsTakeTheQueuedFileAndPagesAreRecorded) {
  // Each file dialog takes the next line in turn, whether it opens or saves; "cancel" uses up a
  // line as well.
  ASSERT_EQ(ui::AddScriptText("file /tmp/a.PRT\nfile cancel\nfile /tmp/b\n"), 1);
  ui::FileDialogSpec desc;
  desc.title = "Open Project";
  desc.filter = "Project Files (*.PRT)|*.PRT";
  desc.defaultExtension = "PRT";
  std::string path;
  EXPECT_EQ(ui::AskOpenFile(0, desc, &path), 1);
  EXPECT_EQ(path, "/tmp/a.PRT");
  EXPECT_EQ(ui::AskOpenFile(0, desc, &path), 0);
  desc.title = "Save As";
  EXPECT_EQ(ui::AskSaveFile(0, desc, &path), 1);
  EXPECT_EQ(path, "/tmp/b.PRT");   // the default extension is added
  EXPECT_EQ(ui::AskSaveFile(0, desc, &path), 0);   // nothing queued: cancel
  EXPECT_GE(ui::FindRecord("file-open: \"Open Project\" | \"/tmp/a.PRT\""), 0);
  EXPECT_GE(ui::FindRecord("file-open: \"Open Project\" | cancel"), 0);
  EXPECT_GE(ui::FindRecord("file-save: \"Save As\" | cancel"), 0);

  char tmpl[] = "/tmp/qel_print_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  // mkstemp creates the file and opens it; the name is all that is needed, so the descriptor is
  // closed at once.
  close(fd);
  std::string printed = tmpl;
  ASSERT_EQ(ui::AddScriptLine(("file " + printed).c_str()), 1);
  ui::PrintSetup setup;
  ASSERT_EQ(ui::AskPrint(0, "Print", &setup), 1);
  // The queued path turns the print into output to that file.
  EXPECT_EQ(setup.toFile, 1);
  // Pages are accepted between BeginPrintJob and EndPrintJob only, as the refused page after the
  // end shows. The file is read after the job has ended.
  ASSERT_EQ(ui::BeginPrintJob(setup, "Result List"), 1);
  raster::Image pic;
  raster::InitImage(pic, 64, 32, 0);
  EXPECT_EQ(ui::PrintPicturePage(pic), 1);
  EXPECT_EQ(ui::PrintTextPage({"NODE  DX", "1  0.5"}), 1);
  EXPECT_EQ(ui::EndPrintJob(), 1);
  EXPECT_EQ(ui::PrintPicturePage(pic), 0);   // no job
  EXPECT_GE(ui::FindRecord("print: \"Result List\" | page 1 | picture 64x32"), 0);
  EXPECT_GE(ui::FindRecord("print-line: 2 | \"1  0.5\""), 0);
  // The file is a PDF of the two pages: the picture as an image, the text as its lines.
  std::ifstream in(printed, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string pdf = all.str();
  EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2 "), std::string::npos);
  EXPECT_NE(pdf.find("/Width 64 /Height 32"), std::string::npos);
  EXPECT_NE(pdf.find("(NODE  DX) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("/Title (Result List)"), std::string::npos);
  // "%%EOF" and the line break are six characters, so nothing may follow them.
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  std::remove(printed.c_str());
  // No queued file: the print dialog is cancelled.
  EXPECT_EQ(ui::AskPrint(0, "Print", &setup), 0);
}

TEST_F(Headless, ClipboardTextRoundTripsAndIsRecorded) {
  EXPECT_EQ(ui::SetClipboardText("1\t0.5\n2\t0.25"), 1);
  EXPECT_EQ(ui::ClipboardText(), "1\t0.5\n2\t0.25");
  // The record writes tab and line break as \t and \n, which keeps the entry on one line.
  EXPECT_GE(ui::FindRecord("clipboard: \"1\\t0.5\\n2\\t0.25\""), 0);
}

TEST_F(Headless, WindowsGetTheirEventsAndPicturesFollowTheClientSize) {
  // Cleared before the window opens, because its creation event must be the first one seen.
  Seen.clear();
  ui::WindowId w = OpenGraphics();
  ASSERT_NE(w, 0);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen[0].kind, ui::EventCreate);
  int cw = 0, ch = 0;
  ui::ClientSize(w, &cw, &ch);
  ui::ScreenMetrics m = ui::GetScreenMetrics();
  // The border is taken off on both sides: with a width of 4 the client area would be 392.
  EXPECT_EQ(cw, 400 - 2 * m.borderWidth);
  EXPECT_EQ(ch, 300 - 2 * m.borderWidth - m.captionHeight);
  EXPECT_EQ(ui::WindowPicture(w)->width, cw);
  Seen.clear();
  ui::PlaceWindow(w, 10, 20, 500, 400);
  ui::RequestRepaint(w);   // merged with the one the size change asked for
  ui::PumpEvents(ui::PumpNoWait);
  std::vector<int> kinds;
  for (const ui::Event& e : Seen) kinds.push_back(e.kind);
  // The exact list also proves the merging: a second paint event would make it one entry longer.
  EXPECT_EQ(kinds, (std::vector<int>{ui::EventMove, ui::EventSize, ui::EventPaint}));
  EXPECT_EQ(Seen[1].width, 500 - 2 * m.borderWidth);
  EXPECT_EQ(ui::WindowPicture(w)->width, 500 - 2 * m.borderWidth);
  // Program messages, capture and timers.
  Seen.clear();
  ui::PostProgramMessage(w, 3001, 7, 8);
  ui::WindowSpec s2;
  s2.kind = "MenuApps1";
  // Both windows share one handler, so the check for lost capture has to look at the event's
  // window.
  s2.handler = RecordingHandler;
  ui::WindowId panel = ui::OpenWindow(s2);
  ui::CaptureMouse(w);
  ui::CaptureMouse(panel);   // w loses it
  ui::PumpEvents(ui::PumpNoWait);
  int program = 0, lost = 0;
  for (const ui::Event& e : Seen) {
    program += e.kind == ui::EventProgram && e.id == 3001 && e.param1 == 7 && e.param2 == 8;
    lost += e.kind == ui::EventCaptureLost && e.window == w;
  }
  EXPECT_EQ(program, 1);
  EXPECT_EQ(lost, 1);
  // The close box disposes of a window whose handler leaves it alone.
  auto leaveIt = [](const ui::Event&) { return 0; };
  // RecordingHandler returns 1 and would claim the close, so the panel gets a handler that returns
  // 0.
  ui::SetWindowHandler(panel, leaveIt);
  ui::Event close;
  close.kind = ui::EventClose;
  close.window = panel;
  ui::PostEvent(close);
  ui::PumpEvents(ui::PumpNoWait);
  EXPECT_EQ(ui::WindowExists(panel), 0);
  // The panel held the mouse until now; disposing of it also gives up the capture.
  EXPECT_EQ(ui::MouseCaptureWindow(), 0);
}

}  // namespace
