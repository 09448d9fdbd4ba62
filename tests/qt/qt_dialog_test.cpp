// Dialogs from templates and message boxes on the Qt backend, answered through the widgets as a
// person answers them: keys typed into the edits, buttons clicked, from inside the modal loop.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "qt_fixture.h"

namespace {

using qttest::Guard;
using qttest::PumpUntil;
using qttest::QtUi;

// Shared by the tests that run TESTDLG_MATERIAL; the ids are how the handler and the tests reach
// each control. The modulus edit starts empty so that a value seen in it must come from the
// handler's init step. The two radios have adjacent ids because CheckRadio is given a first and a
// last id. No OK or Cancel entry is listed, yet ids 1 and 2 can be clicked in the running dialog.
const ui::ControlSpec MaterialControls[] = {
    {ui::ControlLabel, 100, "&Name:", 7, 8, 40, 8, 0},
    {ui::ControlEdit, 101, "Steel", 50, 6, 90, 12, 0},
    {ui::ControlLabel, 102, "&Modulus:", 7, 24, 40, 8, 0},
    {ui::ControlEdit, 103, "", 50, 22, 90, 12, 0},
    {ui::ControlCheck, 104, "Plastic", 7, 40, 80, 10, 0},
    {ui::ControlGroup, 105, "Units", 7, 54, 133, 40, 0},
    {ui::ControlRadio, 106, "SI", 14, 64, 60, 10, 0},
    {ui::ControlRadio, 107, "Imperial", 14, 78, 60, 10, 0},
};

// The control count comes from the array itself, 8 at present, so a row added to MaterialControls
// needs no change here.
void DefineMaterial() {
  ui::DialogTemplate t;
  t.name = "TESTDLG_MATERIAL";
  t.width = 150;
  t.height = 120;
  t.caption = "Material";
  t.controls = MaterialControls;
  t.controlCount = static_cast<int>(sizeof MaterialControls / sizeof MaterialControls[0]);
  ASSERT_GE(ui::DefineDialogTemplate(t), 0);
}

// The handler receives nothing but the event, so what it observes leaves through these globals.
// Events are kept in order of arrival, which lets a test check that init came first.
std::vector<ui::Event> Seen;
// Control values copied at the moment OK is handled. A -1 means that OK never reached the handler,
// since a real state overwrites it with 0 or 1.
struct AtOk {
  std::string name, modulus;
  int plastic = -1, si = -1, imperial = -1;
} Ok;
// How many OK commands the handler still has to refuse; each refusal takes one off.
int RefuseFirstOk = 0;

// Returning 1 tells the dialog that the event is dealt with; returning 0 lets the default action
// go on, which for OK closes the dialog. The controls are read here because the window no longer
// exists once RunDialog has returned.
int MaterialHandler(const ui::Event& e) {
  Seen.push_back(e);
  if (e.kind == ui::EventInit) {
    ui::SetControlText(e.window, 103, "210000");   // filled by the handler, as programs do
    ui::CheckRadio(e.window, 106, 107, 106);
    return 1;
  }
  if (e.kind == ui::EventCommand && e.id == 1) {
    Ok.name = ui::ControlText(e.window, 101);
    Ok.modulus = ui::ControlText(e.window, 103);
    Ok.plastic = ui::ControlChecked(e.window, 104);
    Ok.si = ui::ControlChecked(e.window, 106);
    Ok.imperial = ui::ControlChecked(e.window, 107);
    // The snapshot above is taken even for a refused OK, and the next OK overwrites it, so a test
    // sees the values of the last one.
    if (RefuseFirstOk) {
      --RefuseFirstOk;
      ui::SetControlText(e.window, 103, "refused");
      return 1;   // keeps the dialog open
    }
  }
  return 0;
}

class QtDialog : public QtUi {
 protected:
  // The globals outlive a single test, so each test starts by clearing them; a leftover refusal
  // count would keep the next dialog open after its OK.
  void SetUp() override {
    QtUi::SetUp();
    DefineMaterial();
    Seen.clear();
    Ok = AtOk();
    RefuseFirstOk = 0;
  }
};

TEST_F(QtDialog, TemplateDialogShowsItsDefaultsAndReturnsWhatWasTypedOnOk) {
  struct Shown {
    ui::WindowId dialog = 0;
    std::string name, modulus, caption;
    int si = -1;
    std::vector<std::string> rows;
  } shown;
  Guard();
  // Queued before RunDialog, which blocks until the dialog ends; the callback then runs inside the
  // modal loop. The defaults are read before any typing changes them. Capturing by reference works
  // because the locals outlive the blocked call.
  ui::qt::After(30, [&shown] {
    ui::WindowId d = ui::qt::ActiveDialog();
    shown.dialog = d;
    shown.name = ui::qt::WidgetText(d, 101);
    shown.modulus = ui::qt::WidgetText(d, 103);
    shown.si = ui::qt::WidgetChecked(d, 106);
    shown.caption = ui::WindowTitle(d);
    shown.rows = ui::qt::DialogRowLabels(d);
    ui::qt::TypeInto(d, 101, "Aluminium");
    ui::qt::TypeInto(d, 103, "70000");
    ui::qt::ClickControl(d, 104);
    ui::qt::ClickControl(d, 107);
    ui::qt::ClickControl(d, 1);
  });
  // The lower-case name finds the template defined in capitals, so the look-up ignores case. The
  // result 1 is the id of the OK button.
  int code = ui::RunDialog(0, "testdlg_material", MaterialHandler);
  EXPECT_EQ(code, 1);
  ASSERT_NE(shown.dialog, 0);
  EXPECT_EQ(shown.name, "Steel");
  EXPECT_EQ(shown.modulus, "210000");
  EXPECT_EQ(shown.si, 1);
  EXPECT_EQ(shown.caption, "Material");
  // Rows of label and field, the check box, the group with its radios.
  EXPECT_EQ(shown.rows, (std::vector<std::string>{"Name:", "Modulus:", "Plastic", "[Units]"}));
  EXPECT_EQ(Ok.name, "Aluminium");
  EXPECT_EQ(Ok.modulus, "70000");
  EXPECT_EQ(Ok.plastic, 1);
  // SI was checked at init; clicking Imperial has to clear it, as the radios exclude each other.
  EXPECT_EQ(Ok.si, 0);
  EXPECT_EQ(Ok.imperial, 1);
  // Init came first; every typed key and click reached the handler as a notification.
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.front().kind, ui::EventInit);
  int changed101 = 0, clicked104 = 0, clicked107 = 0;
  for (const ui::Event& e : Seen) {
    if (e.kind != ui::EventCommand) continue;
    EXPECT_EQ(e.source, ui::CommandFromControl);
    if (e.id == 101 && e.code == ui::NotifyChanged) ++changed101;
    if (e.id == 104 && e.code == ui::NotifyClicked) ++clicked104;
    if (e.id == 107 && e.code == ui::NotifyClicked) ++clicked107;
  }
  // The first key replaces the selected default "Steel" without a notification of its own, which
  // would make the count 10.
  EXPECT_EQ(changed101, 9);   // one per character of "Aluminium"
  EXPECT_EQ(clicked104, 1);
  EXPECT_EQ(clicked107, 1);
  // The record keeps the raw label with its ampersand, unlike the row labels compared above.
  EXPECT_GE(ui::FindRecord("dialog-end: TESTDLG_MATERIAL | 1 | 100=\"&Name:\" 101=\"Aluminium\""), 0)
      << ui::RecordLine(ui::RecordCount() - 1);
  EXPECT_FALSE(ui::WindowExists(shown.dialog));
}

TEST_F(QtDialog, CancelEscapeAndTheCloseBoxEndTheDialogWithZeroAndKeepNothingTyped) {
  enum How { ByCancel, ByEscape, ByCloseBox };
  for (How how : {ByCancel, ByEscape, ByCloseBox}) {
    SCOPED_TRACE(how);
    // SetUp runs once per test, not once per pass, so each way of closing needs its own reset.
    Seen.clear();
    Ok = AtOk();
    Guard();
    ui::qt::After(20, [how] {
      ui::WindowId d = ui::qt::ActiveDialog();
      ui::qt::TypeInto(d, 101, "Lead");
      if (how == ByCancel) ui::qt::ClickControl(d, 2);
      if (how == ByEscape) ui::qt::KeyToControl(d, 0, ui::KeyEscape);
      if (how == ByCloseBox) ui::qt::CloseAsUser(d);
    });
    EXPECT_EQ(ui::RunDialog(0, "TESTDLG_MATERIAL", MaterialHandler), 0);
    EXPECT_EQ(Ok.plastic, -1);   // OK never reached the handler
    ++qttest::Generation;
  }
}

TEST_F(QtDialog, AHandlerThatRefusesOkKeepsTheDialogOpenUntilTheNextOk) {
  RefuseFirstOk = 1;
  std::string afterRefusal;
  Guard();
  // The inner callback copies the dialog id because the outer callback's local is gone by the time
  // it runs. The string can stay a reference, since RunDialog is still blocking in the test body.
  ui::qt::After(20, [&afterRefusal] {
    ui::WindowId d = ui::qt::ActiveDialog();
    ui::qt::ClickControl(d, 1);
    // The refusal is handled in the dialog's own loop; look again a little later.
    ui::qt::After(50, [&afterRefusal, d] {
      afterRefusal = ui::qt::WidgetText(d, 103);
      ui::qt::TypeInto(d, 103, "1");
      ui::qt::ClickControl(d, 1);
    });
  });
  EXPECT_EQ(ui::RunDialog(0, "TESTDLG_MATERIAL", MaterialHandler), 1);
  // Only the handler writes this text, so reading it 50 ms later shows both that the refusal ran
  // and that the dialog survived it.
  EXPECT_EQ(afterRefusal, "refused");
  EXPECT_EQ(Ok.modulus, "1");
}

// Pixels hold palette indices, so the colours are set in the palette and the halves differ by
// index. With an odd width the middle column belongs to the right half: at 61 wide, columns 0 to
// 29 get index 5 and 30 to 60 get index 6.
int PictureHandler(const ui::Event& e) {
  if (e.kind == ui::EventPaint && e.id == 110) {
    raster::Image* img = ui::ControlImage(e.window, 110);
    img->palette[5] = raster::Rgb{200, 40, 10};
    img->palette[6] = raster::Rgb{10, 40, 200};
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) img->pixels[y * img->width + x] = x < img->width / 2 ? 5 : 6;
    return 1;
  }
  return 0;
}

TEST_F(QtDialog, APictureFrameShowsTheRasterTheProgramPaintsAndModelessDialogsRunBesideThePump) {
  const ui::ControlSpec controls[] = {
      {ui::ControlLabel, 100, "Preview", 7, 7, 40, 8, 0},
      {ui::ControlPicture, 110, "", 7, 18, 60, 30, 0},
  };
  ui::DialogTemplate t;
  t.name = "TESTDLG_PICTURE";
  t.width = 120;
  t.height = 80;
  t.caption = "Picture";
  t.controls = controls;
  t.controlCount = 2;
  ASSERT_GE(ui::DefineDialogTemplate(t), 0);
  ui::WindowId d = ui::OpenDialog(0, "TESTDLG_PICTURE", PictureHandler);
  ASSERT_NE(d, 0);
  ui::Rect place = ui::ControlPlace(d, 110);
  // A red value of 200 in palette entry 5 is the sign that the handler has painted; grabbing
  // earlier could catch an unpainted frame.
  ASSERT_TRUE(PumpUntil([&] { return ui::ControlImage(d, 110)->palette[5].r == 200; }));
  ui::RepaintControl(d, 110);
  int w = 0, h = 0;
  std::vector<unsigned> pixels;
  ASSERT_EQ(ui::qt::GrabControl(d, 110, &w, &h, &pixels), 1);
  ASSERT_EQ(w, place.width);
  ASSERT_EQ(h, place.height);
  // Mismatches are counted so that a bad picture gives one failure instead of one per pixel. The
  // expected values are the palette colours packed as red, green, blue: 200, 40, 10 is C8, 28, 0A.
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[y * w + x] != (x < w / 2 ? 0xC8280Au : 0x0A28C8u)) ++wrong;
  EXPECT_EQ(wrong, 0);
  // Modeless: the program's pump carries its input; OK closes it.
  ui::qt::After(10, [d] { ui::qt::ClickControl(d, 1); });
  EXPECT_TRUE(PumpUntil([&] { return !ui::WindowExists(d); }));
  EXPECT_GE(ui::FindRecord("dialog-end: TESTDLG_PICTURE | 1"), 0);
}

TEST_F(QtDialog, MessageBoxesShowCaptionTextAndButtonsAndAnswerTheButtonClicked) {
  struct Case {
    int buttons;
    int icon;
    const char* click;
    std::vector<std::string> shownButtons;
    int expected;
  };
  const Case cases[] = {
      {ui::BoxOk, ui::IconInfo, "OK", {"OK"}, ui::AnswerOk},
      {ui::BoxOkCancel, ui::IconWarning, "Cancel", {"OK", "Cancel"}, ui::AnswerCancel},
      {ui::BoxYesNo, ui::IconQuestion, "No", {"Yes", "No"}, ui::AnswerNo},
      {ui::BoxYesNoCancel, ui::IconStop, "Yes", {"Yes", "No", "Cancel"}, ui::AnswerYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    std::string caption, text;
    std::vector<std::string> buttons;
    Guard();
    ui::qt::After(20, [&, click = c.click] {
      ui::qt::ActiveMessageBox(&caption, &text, &buttons);
      ui::qt::ClickMessageBoxButton(click);
    });
    int answer = ui::ShowMessageBox(0, "Escape", "Do you want to exit the program?", c.buttons, c.icon);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(caption, "Escape");
    EXPECT_EQ(text, "Do you want to exit the program?");
    // Both lists are sorted because the order of the buttons may follow the desktop's style; only
    // the set matters.
    std::vector<std::string> sortedShown = buttons, sortedWanted = c.shownButtons;
    std::sort(sortedShown.begin(), sortedShown.end());
    std::sort(sortedWanted.begin(), sortedWanted.end());
    EXPECT_EQ(sortedShown, sortedWanted);
    EXPECT_GE(ui::FindRecord((std::string("box: \"Escape\" | \"Do you want to exit the program?\" | ") +
                              ui::AnswerName(c.expected)).c_str()),
              0);
    ++qttest::Generation;
  }
}

}  // namespace

namespace {

TEST_F(QtDialog, FileDialogsShowTheFiltersAndGiveThePathTypedWithTheDefaultExtension) {
  char folder[] = "/tmp/qel_qt_files_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string existing = std::string(folder) + "/BEAM.PRT";
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // open dialog looks for it.
  std::ofstream(existing) << "x";
  ui::FileDialogSpec desc;
  desc.filter = "Project Files (*.PRT)|*.PRT|All Files (*.*)|*.*";
  desc.defaultExtension = "PRT";
  desc.initialPath = folder;
  struct Case {
    int save;
    const char* typed;
    int ok;
    std::string path;
  };
  // An existing file is opened by name, a save name without extension gains .PRT, and an empty
  // answer stands for cancelling: result 0 and an empty path.
  const Case cases[] = {
      {0, "BEAM.PRT", 1, existing},
      {1, "FRAME", 1, std::string(folder) + "/FRAME.PRT"},
      {0, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    desc.title = c.save ? "Save Project" : "Open Project";
    std::string title;
    std::vector<std::string> filters;
    int saving = -1;
    Guard();
    ui::qt::After(30, [&, typed = std::string(c.typed)] {
      ui::qt::ActiveFileDialog(&title, &filters, &saving);
      ui::qt::AnswerFileDialog(typed);
    });
    std::string path;
    int ok = c.save ? ui::AskSaveFile(0, desc, &path) : ui::AskOpenFile(0, desc, &path);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(title, desc.title);
    EXPECT_EQ(saving, c.save);
    // Names on the disk may have either case; every file matches "*.*".
    EXPECT_EQ(filters, (std::vector<std::string>{"Project Files (*.PRT *.prt)", "All Files (*)"}));
    ++qttest::Generation;
  }
  // rmdir removes only an empty folder, so the file has to go first.
  os::RemoveFile(existing);
  rmdir(folder);
}

}  // namespace
