// Windows of the Qt backend: the raster shown pixel for pixel, input reaching nested pumps with
// the positions and buttons the headless backend gives, menus, accelerators, tool bar, status
// bar, printing to PDF, the clipboard and the screen metrics.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "qt_fixture.h"

namespace {

using qttest::Guard;
using qttest::PumpUntil;
using qttest::QtUi;

// Each test opens windows through the ui layer, then compares what the Qt widgets show or deliver
// with what the model holds. Most windows report to Recording, which appends to Seen; a test
// clears Seen just before the step it checks, then pumps until the expected event is there. User
// actions are scheduled with ui::qt::After, so they arrive while a pump or a modal call is already
// running. Seen, Pick, WantedInputs and AnimationClicks are globals that outlive a test, so each
// must be reset before it is used.
std::vector<ui::Event> Seen;

int Recording(const ui::Event& e) {
  Seen.push_back(e);
  return 1;
}

// Returns whatever OpenWindow gave; a caller that depends on the window checks for 0 itself.
ui::WindowId OpenGraphics(const char* menu = nullptr, int width = 420, int height = 320) {
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.title = "Analyzer";
  s.x = 20;
  s.y = 20;
  s.width = width;
  s.height = height;
  s.style = ui::StyleFrame | ui::StyleCaption | ui::StyleSizing | ui::StyleVisible;
  s.handler = Recording;
  s.menu = menu;
  ui::WindowId w = ui::OpenWindow(s);
  ui::SetCurrentGraphicsWindow(w);
  // Lets the events of opening be delivered now, so that a later Seen.clear() drops them. The
  // pumps do not wait, so an empty queue costs nothing.
  for (int i = 0; i < 5; ++i) ui::PumpEvents(ui::PumpNoWait);
  return w;
}

class QtWindow : public QtUi {
 protected:
  void SetUp() override {
    QtUi::SetUp();
    Seen.clear();
  }
};

TEST_F(QtWindow, TheRasterShowsInTheGraphicsWindowPixelForPixelAndFollowsARepaint) {
  ui::WindowId w = OpenGraphics();
  ASSERT_NE(w, 0);
  raster::Image* picture = ui::WindowPicture(w);
  ASSERT_GT(picture->width, 0);
  // Every index gets a colour of its own: 255 - i never repeats. The other two wrap at 256, so
  // index 40 has red 280 - 256 = 24, green 520 - 512 = 8 and blue 215. A pixel shown with a
  // neighbour's palette entry therefore counts as wrong.
  for (int i = 0; i < 256; ++i)
    picture->palette[i] = raster::Rgb{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
                                      static_cast<uint8_t>(255 - i)};
  // The index grows by 1 along a row and by 3 down a column, so a shifted row or swapped axes show
  // up. It wraps in the byte: x 200, y 30, shift 101 gives 391 - 256 = 135.
  auto draw = [&](int shift) {
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x)
        picture->pixels[y * picture->width + x] = static_cast<uint8_t>(x + 3 * y + shift);
  };
  // The second shift changes the index of every pixel, so a window still showing the first picture
  // fails all over.
  for (int shift : {0, 101}) {
    SCOPED_TRACE(shift);
    draw(shift);
    ui::ShowPicture(w);
    int gw = 0, gh = 0;
    std::vector<unsigned> pixels;
    ASSERT_EQ(ui::qt::GrabClient(w, &gw, &gh, &pixels), 1);
    int cw = 0, ch = 0;
    ui::ClientSize(w, &cw, &ch);
    ASSERT_EQ(gw, cw);
    ASSERT_EQ(gh, ch);
    ASSERT_EQ(picture->width, cw);
    // Mismatches are counted and reported once; an EXPECT for each pixel could print a failure for
    // the whole window.
    int wrong = 0;
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        raster::Rgb c = picture->palette[picture->pixels[y * picture->width + x]];
        // Packed as 0xRRGGBB with the top byte zero, the form GrabClient must return: index 1 is
        // 7, 13, 254, so 0x070DFE.
        unsigned want = (unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b;
        if (pixels[y * gw + x] != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A command's pick loop: it pumps (nested) and reads the window's input queue.
struct Picked {
  // Deepest ui::PumpDepth() seen while a button press was being delivered.
  int depth = 0;
  std::vector<ui::Event> events;
};
Picked Pick;
// How many inputs end the pick loop; set it before command 500 is posted, since at 0 the loop ends
// without pumping.
int WantedInputs = 0;

// Entered again while it is still running: command 500 stays in its loop, and the pump in that
// loop calls this handler for the presses. A press is thus met twice, once as a call that notes
// the depth and once as an entry in the input queue.
int PickingHandler(const ui::Event& e) {
  if (e.kind == ui::EventCommand && e.id == 500) {
    Pick.depth = 0;
    // The limit on rounds ends the loop when an input never comes; the test then fails on the
    // number of events.
    for (int rounds = 0; rounds < 400 && static_cast<int>(Pick.events.size()) < WantedInputs; ++rounds) {
      ui::Event in;
      // The count is tested before TakeInput, so nothing beyond the wanted inputs is taken off the
      // queue. Mouse moves are taken but not kept, as they would upset the fixed indices the test
      // compares.
      while (static_cast<int>(Pick.events.size()) < WantedInputs && ui::TakeInput(e.window, &in))
        if (in.kind != ui::EventMouseMove) Pick.events.push_back(in);
      // Leaves before another waiting pump, which would have no further input to wait for.
      if (static_cast<int>(Pick.events.size()) >= WantedInputs) break;
      ui::PumpEvents(ui::PumpWait);
    }
    return 1;
  }
  if (e.kind == ui::EventButtonDown) Pick.depth = std::max(Pick.depth, ui::PumpDepth());
  return Recording(e);
}

TEST_F(QtWindow, MouseWheelAndKeysReachANestedPumpWithThePositionsAndButtonsGiven) {
  ui::WindowId w = OpenGraphics();
  ui::SetWindowHandler(w, PickingHandler);
  ui::ClearInput(0);
  struct Input {
    ui::EventKind kind;
    int x, y, button;
  };
  // A double click takes the place of a press and has its own release, so the list ends with no
  // button held.
  const Input inputs[] = {
      {ui::EventButtonDown, 30, 40, ui::ButtonLeft},   {ui::EventButtonUp, 30, 40, ui::ButtonLeft},
      {ui::EventButtonDown, 5, 6, ui::ButtonRight},    {ui::EventButtonUp, 5, 6, ui::ButtonRight},
      {ui::EventButtonDown, 200, 100, ui::ButtonMiddle}, {ui::EventButtonUp, 200, 100, ui::ButtonMiddle},
      {ui::EventDoubleClick, 31, 41, ui::ButtonLeft},  {ui::EventButtonUp, 31, 41, ui::ButtonLeft},
  };
  Pick = Picked();
  // 11 in all: indices 0 to 7 are the table above, 8 is the wheel, 9 the key press and 10 its
  // character.
  WantedInputs = 8 + 1 + 2;   // the clicks, a wheel, a key with its character
  // The delay puts the posting inside the pick loop. The references stay valid because the pump
  // below does not return before that loop has ended.
  ui::qt::After(20, [&] {
    for (const Input& in : inputs) ui::qt::PostMouse(w, in.kind, in.x, in.y, in.button);
    ui::qt::PostWheel(w, 12, 13, -2);
    ui::qt::PostKey(w, 'A', 0, "a");
  });
  ui::PostCommand(w, 500);
  // One pump is enough: it delivers the command and returns only when the pick loop is done. This
  // pump is depth 1 and the one in the handler depth 2.
  ui::PumpEvents(ui::PumpNoWait);
  ASSERT_EQ(static_cast<int>(Pick.events.size()), WantedInputs);
  EXPECT_EQ(Pick.depth, 2);   // delivered by the pump nested in the command
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Pick.events[i].window, w);
    EXPECT_EQ(Pick.events[i].kind, inputs[i].kind);
    EXPECT_EQ(Pick.events[i].x, inputs[i].x);
    EXPECT_EQ(Pick.events[i].y, inputs[i].y);
    EXPECT_EQ(Pick.events[i].button, inputs[i].button);
  }
  // `buttons` is what is held after the event, so a press includes its own button and a release no
  // longer does.
  EXPECT_EQ(Pick.events[0].buttons, ui::HeldLeft);
  EXPECT_EQ(Pick.events[1].buttons, 0);
  EXPECT_EQ(Pick.events[2].buttons, ui::HeldRight);
  EXPECT_EQ(Pick.events[8].kind, ui::EventWheel);
  EXPECT_EQ(Pick.events[8].wheel, -2);
  EXPECT_EQ(Pick.events[8].x, 12);
  EXPECT_EQ(Pick.events[9].kind, ui::EventKeyDown);
  EXPECT_EQ(Pick.events[9].key, 'A');
  EXPECT_EQ(Pick.events[10].kind, ui::EventChar);
  EXPECT_EQ(Pick.events[10].key, 'a');
  EXPECT_EQ(ui::ButtonsDown(), 0);
  int x = 0, y = 0;
  // The wheel at 12, 13 was the last input with a position; the key after it leaves the pointer
  // there.
  EXPECT_EQ(ui::PointerPosition(w, &x, &y), 1);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 13);
}

// The first number is the nesting level: an entry belongs to the nearest one above it with a lower
// level, so 110 lies in "&Recent", which lies in "&File".
const ui::MenuItemSpec MainMenu[] = {
    {0, 0, "&File", 0},
    {1, 101, "&Open...\tCtrl+O", 0},
    {1, 102, "&Save", ui::MenuGrey},
    {1, 0, "", ui::MenuSeparator},
    {1, 0, "&Recent", 0},
    {2, 110, "one.prt", 0},
    {0, 0, "&Help", 0},
    {1, 201, "&About", ui::MenuChecked},
};

TEST_F(QtWindow, MenuChoicesAcceleratorsAndToolButtonsReachTheHandlerWithTheirIdsAndSources) {
  ASSERT_NE(ui::DefineMenu("MAIN", MainMenu, static_cast<int>(sizeof MainMenu / sizeof MainMenu[0])), 0);
  ui::WindowId w = OpenGraphics("MAIN");
  std::string text;
  int checked = -1, enabled = -1;
  ASSERT_EQ(ui::qt::MenuItemShown(w, 101, &text, &checked, &enabled), 1);
  EXPECT_EQ(text, "&Open...\tCtrl+O");
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(enabled, 1);
  ASSERT_EQ(ui::qt::MenuItemShown(w, 102, nullptr, nullptr, &enabled), 1);
  EXPECT_EQ(enabled, 0);
  ASSERT_EQ(ui::qt::MenuItemShown(w, 201, nullptr, &checked, nullptr), 1);
  EXPECT_EQ(checked, 1);
  // Changes of the table show; an item inserted later is there too.
  ui::MenuId bar = ui::WindowMenu(w);
  // Called on the bar, yet 201 and 102 are items inside its menus: ById finds them at any depth.
  ui::SetMenuCheck(bar, 201, ui::ById, 0);
  ui::SetMenuGrey(bar, 102, ui::ById, 0);
  ui::InsertMenuItemAt(ui::SubMenu(bar, 0), 0, 100, "&New");
  // The widgets are read only after a pump, which gives the changed table a chance to reach them.
  ui::PumpEvents(ui::PumpNoWait);
  ASSERT_EQ(ui::qt::MenuItemShown(w, 201, nullptr, &checked, nullptr), 1);
  EXPECT_EQ(checked, 0);
  ASSERT_EQ(ui::qt::MenuItemShown(w, 102, nullptr, nullptr, &enabled), 1);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(ui::qt::MenuItemShown(w, 100, &text, nullptr, nullptr), 1);
  EXPECT_EQ(text, "&New");

  // 101 is also a menu item, so only the source tells the key from the menu; 421 is in no menu or
  // tool bar and can come only from this table.
  const ui::AcceleratorSpec keys[] = {{'O', ui::ModCtrl, 101}, {ui::KeyF1, 0, 421}};
  ui::DefineAccelerators("keys", keys, 2);
  ui::UseAccelerators(w, "keys");
  // The entry with id 0 does not count as a button, so three entries show as two.
  const ui::ToolButtonSpec tools[] = {{301, 0, "Zoom"}, {0, 0, ""}, {302, 1, "Pan"}};
  raster::Image strip;
  // 32 by 15 holds two pictures of 16 by 15, numbered 0 and 1 as the buttons use them.
  raster::InitImage(strip, 32, 15, 3);
  ui::SetToolBar(w, tools, 3, &strip, 16, 15);
  ui::PumpEvents(ui::PumpNoWait);
  EXPECT_EQ(ui::qt::ToolButtonsShown(w), 2);
  EXPECT_EQ(ui::qt::ToolButtonTip(w, 2), "Pan");

  struct Case {
    const char* what;
    std::function<void()> act;
    int id;
    int source;
  };
  const Case cases[] = {
      {"menu item", [w] { ui::qt::ChooseMenuItem(w, 101); }, 101, ui::CommandFromMenu},
      {"sub-menu item", [w] { ui::qt::ChooseMenuItem(w, 110); }, 110, ui::CommandFromMenu},
      {"accelerator", [w] { ui::qt::PostKey(w, 'O', ui::ModCtrl); }, 101, ui::CommandFromAccelerator},
      {"function key", [w] { ui::qt::PostKey(w, ui::KeyF1); }, 421, ui::CommandFromAccelerator},
      {"tool button", [w] { ui::qt::ClickToolButton(w, 302); }, 302, ui::CommandFromToolBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen.clear();
    ui::qt::After(5, c.act);
    // Searches all of Seen, as other events may come before or after the command.
    auto commanded = [] {
      for (const ui::Event& e : Seen)
        if (e.kind == ui::EventCommand) return true;
      return false;
    };
    ASSERT_TRUE(PumpUntil(commanded, 40));
    // Not null after the loop, because the ASSERT above has already found a command.
    const ui::Event* command = nullptr;
    for (const ui::Event& e : Seen)
      if (e.kind == ui::EventCommand) command = &e;
    EXPECT_EQ(command->id, c.id);
    EXPECT_EQ(command->source, c.source);
    EXPECT_EQ(command->window, w);
  }
}

TEST_F(QtWindow, APopupMenuReturnsTheItemClickedAndNothingWhenClosed) {
  const ui::MenuItemSpec items[] = {{0, 31, "&Zoom", 0}, {0, 32, "&Pan", 0}, {0, 33, "&Rotate", ui::MenuGrey}};
  ui::MenuId popup = ui::DefineMenu("PICK", items, 3);
  ui::WindowId w = OpenGraphics();
  Seen.clear();
  // 0 stands for closing the menu without a choice, and is also what ShowPopupMenu then returns.
  for (int id : {32, 0}) {
    SCOPED_TRACE(id);
    Guard();
    // ShowPopupMenu blocks, so the click must be scheduled first. If the item cannot be clicked,
    // the menu is closed instead, and the comparison fails rather than the call staying open.
    ui::qt::After(20, [id] {
      if (!ui::qt::ChoosePopupItem(id)) ui::qt::ChoosePopupItem(0);
    });
    EXPECT_EQ(ui::ShowPopupMenu(w, popup, 40, 50), id);
    // Disarms this round's guard, whose timer is still running and would otherwise act on a later
    // test step.
    ++qttest::Generation;
  }
  // The choice is the return value only: no command reaches the handler.
  for (int i = 0; i < 3; ++i) ui::PumpEvents(ui::PumpNoWait);
  for (const ui::Event& e : Seen) EXPECT_NE(e.kind, ui::EventCommand);
  EXPECT_GE(ui::FindRecord("popup: \"PICK\" | 32"), 0);
}

TEST_F(QtWindow, StatusBarControlsAndTitleShowWhatTheModelHolds) {
  ui::WindowId w = OpenGraphics();
  const int edges[] = {120, -1};
  ui::SetStatusParts(w, edges, 2);
  ui::SetStatusText(w, 0, "Ready");
  ui::SetStatusText(w, 1, "SI units");
  EXPECT_EQ(ui::qt::StatusShown(w, 0), "Ready");
  EXPECT_EQ(ui::qt::StatusShown(w, 1), "SI units");
  ui::ControlSpec list;
  list.kind = ui::ControlList;
  list.id = 1;
  list.x = 0;
  list.y = 200;
  list.width = 300;
  list.height = 60;
  ASSERT_EQ(ui::AddControl(w, list), 1);
  ui::InsertItem(w, 1, 0, "Welcome To QZ Analyzer!");
  // Inserted at 0 as well, so it pushes the first text down: row 0 is "second line" and row 1 the
  // welcome text.
  ui::InsertItem(w, 1, 0, "second line");
  ui::SetSelection(w, 1, 0);
  EXPECT_EQ(ui::qt::WidgetText(w, 1), "second line");
  // A user's click on a list entry is the model's selection, told to the handler.
  Seen.clear();
  ui::qt::After(5, [w] { ui::qt::ClickListRow(w, 1, 1); });
  ASSERT_TRUE(PumpUntil([] { return !Seen.empty() && Seen.back().kind == ui::EventCommand; }, 40));
  EXPECT_EQ(Seen.back().id, 1);
  EXPECT_EQ(Seen.back().code, ui::NotifySelection);
  EXPECT_EQ(ui::Selection(w, 1), 1);
  ui::SetWindowTitle(w, "Analyzer - BEAM.PRT");
  EXPECT_EQ(ui::qt::ShownTitle(w), "Analyzer - BEAM.PRT");
  // The close box asks the handler; left alone, the layer disposes of the window.
  ui::SetWindowHandler(w, nullptr);
  ui::qt::CloseAsUser(w);
  EXPECT_TRUE(PumpUntil([w] { return !ui::WindowExists(w); }, 20));
}

TEST_F(QtWindow, OnePagePrintedToAPdfFileMakesAPdf) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
  char folder[] = "/tmp/qel_qt_print_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/page.pdf";
  ui::PrintSetup setup;
  setup.toFile = 1;
  setup.path = path;
  raster::Image page;
  raster::InitImage(page, 300, 200, 1);
  page.palette[1] = raster::Rgb{255, 255, 255};
  page.palette[2] = raster::Rgb{0, 0, 0};
  raster::DrawState st = raster::MakeState(2);
  raster::DrawLine(page, st, 0, 0, 299, 199);
  ASSERT_EQ(ui::BeginPrintJob(setup, "Model"), 1);
  ASSERT_EQ(ui::PrintPicturePage(page), 1);
  ASSERT_EQ(ui::PrintTextPage({"NODE 1  0.0  0.0", "NODE 2  1.0  0.0"}), 1);
  EXPECT_EQ(ui::EndPrintJob(), 1);
  std::ifstream in(path, std::ios::binary);
  // Starts as zero bytes, so a missing or too short file fails the comparison.
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_GT(os::FileSize(path), 1000);
  // The picture page and the text page make the two.
  EXPECT_GE(ui::FindRecord("print: \"Model\" | end | 2 pages"), 0);
  // rmdir removes only an empty folder, so the file goes first.
  os::RemoveFile(path);
  rmdir(folder);
  // A file that cannot be written is a failed job, not a success.
  setup.path = "/nonexistent-folder/page.pdf";
  // Starting the job succeeds even for this path; the failure is reported by EndPrintJob, so a
  // caller must check that result.
  ASSERT_EQ(ui::BeginPrintJob(setup, "Model"), 1);
  ui::PrintPicturePage(page);
  EXPECT_EQ(ui::EndPrintJob(), 0);
}

TEST_F(QtWindow, ClipboardTextRoundTrips) {
  // The literal is split before "de" because d and e are hex digits and would be read as part of
  // \xB6. The empty text comes last and must replace the one before it.
  for (const char* text : {"plain", "two\nlines", "\xC3\xBCnic\xC3\xB6" "de 1.5E+03", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ui::SetClipboardText(text), 1);
    EXPECT_EQ(ui::ClipboardText(), text);
  }
}

TEST_F(QtWindow, ScreenMetricsComeFromTheScreenAndFontAndWindowsFitTheirClientArea) {
  ui::ScreenMetrics m = ui::GetScreenMetrics();
  EXPECT_GT(m.workWidth, 0);
  EXPECT_GT(m.workHeight, 0);
  EXPECT_GT(m.charWidth, 3);
  EXPECT_GT(m.charHeight, m.charWidth);
  EXPECT_GT(m.captionHeight, 0);
  EXPECT_GT(m.menuBarHeight, 0);
  // Dialog units are quarters of a character's width and eighths of its height, so 4 by 8 is
  // exactly one character. Both values are converted in place.
  int x = 4, y = 8;
  ui::DialogUnitsToPixels(&x, &y);
  EXPECT_EQ(x, m.charWidth);
  EXPECT_EQ(y, m.charHeight);
  // A program's PlaceWindow sizes the client widget to the model's client size, menu or not.
  ASSERT_NE(ui::DefineMenu("MAIN", MainMenu, 2), 0);
  // The cast gives both entries the type const char*; with a bare nullptr the list's type could
  // not be deduced.
  for (const char* menu : {static_cast<const char*>(nullptr), "MAIN"}) {
    ui::WindowId w = OpenGraphics(menu, 300, 250);
    // The size differs from the one the window was opened with, so the client widget has to follow
    // a resize.
    ui::PlaceWindow(w, 30, 40, 360, 280);
    ui::PumpEvents(ui::PumpNoWait);
    int cw = 0, ch = 0, gw = 0, gh = 0;
    ui::ClientSize(w, &cw, &ch);
    ASSERT_EQ(ui::qt::GrabClient(w, &gw, &gh, nullptr), 1);
    EXPECT_EQ(gw, cw);
    EXPECT_EQ(gh, ch);
    ui::DisposeWindow(w);
  }
}

}  // namespace

namespace {

TEST_F(QtWindow, ChildWindowsSitWhereTheModelPutsThemAndTheCaptureHolderGetsTheirInput) {
  ui::WindowId frame = OpenGraphics();
  ui::WindowSpec s;
  s.kind = "MenuApps1";
  s.title = "PROCESS";
  s.x = 50;
  s.y = 60;
  s.width = 120;
  s.height = 90;
  s.parent = frame;
  s.style = ui::StyleChild | ui::StyleCaption | ui::StyleVisible;
  s.handler = Recording;
  ui::WindowId panel = ui::OpenWindow(s);
  ASSERT_NE(panel, 0);
  ui::PumpEvents(ui::PumpNoWait);
  int cw = 0, ch = 0, gw = 0, gh = 0;
  ui::ClientSize(panel, &cw, &ch);
  ASSERT_EQ(ui::qt::GrabClient(panel, &gw, &gh, nullptr), 1);
  EXPECT_EQ(gw, cw);
  EXPECT_EQ(gh, ch);
  int fx = 0, fy = 0, px = 0, py = 0;
  // Both origins are in the same coordinates, so their difference takes a point from the panel to
  // the frame. If the panel's client area starts 53, 85 from the frame's, the point 5, 7 becomes
  // 58, 92.
  ui::ClientOrigin(frame, &fx, &fy);
  ui::ClientOrigin(panel, &px, &py);
  struct Case {
    int capture;
    ui::WindowId expectedWindow;
    int expectedX, expectedY;
  };
  // The order matters: once taken, the capture lasts until ReleaseMouse after the loop, so the
  // case without it comes first.
  const Case cases[] = {
      {0, panel, 5, 7},
      {1, frame, px - fx + 5, py - fy + 7},   // in the holder's client coordinates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capture);
    if (c.capture) ui::CaptureMouse(frame);
    Seen.clear();
    ui::qt::After(5, [panel] { ui::qt::PostMouse(panel, ui::EventButtonDown, 5, 7, ui::ButtonLeft); });
    ASSERT_TRUE(PumpUntil([] { return !Seen.empty() && Seen.back().kind == ui::EventButtonDown; }, 40));
    EXPECT_EQ(Seen.back().window, c.expectedWindow);
    EXPECT_EQ(Seen.back().x, c.expectedX);
    EXPECT_EQ(Seen.back().y, c.expectedY);
    // Releases the button, so the next case starts with none held.
    ui::qt::PostMouse(panel, ui::EventButtonUp, 5, 7, ui::ButtonLeft);
    ui::PumpEvents(ui::PumpNoWait);
  }
  ui::ReleaseMouse();
  // Cursor shapes show over every client area; busy overrides all.
  for (ui::CursorShape shape : {ui::CursorCross, ui::CursorBusy, ui::CursorHand, ui::CursorArrow}) {
    ui::SetCursorShape(shape);
    EXPECT_EQ(ui::qt::CursorShown(frame), shape);
    EXPECT_EQ(ui::qt::CursorShown(panel), shape);
  }
}

TEST_F(QtWindow, TimersWakeAWaitingPumpAndStopWhenAsked) {
  ui::WindowId w = OpenGraphics();
  Seen.clear();
  ASSERT_EQ(ui::StartTimer(w, 7, 15), 1);
  // Counts only timer 7, so other events in Seen do not matter.
  auto ticks = [] {
    int n = 0;
    for (const ui::Event& e : Seen) n += e.kind == ui::EventTimer && e.id == 7;
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return ticks() >= 3; }, 100));
  ASSERT_EQ(ui::StopTimer(w, 7), 1);
  // Read after StopTimer, so a tick delivered before the stop is not held against it; the pumps
  // that follow would bring out a late one.
  int n = ticks();
  for (int i = 0; i < 3; ++i) ui::PumpEvents(ui::PumpWait);
  EXPECT_EQ(ticks(), n);
}

}  // namespace

namespace {

// An animation: every frame asks for the next repaint, so the layer's queue is never empty.
int AnimationClicks = 0;

int Animating(const ui::Event& e) {
  if (e.kind == ui::EventPaint) {
    ui::ShowPicture(e.window);
    ui::RequestRepaint(e.window);
  }
  if (e.kind == ui::EventButtonDown) ++AnimationClicks;
  return 1;
}

TEST_F(QtWindow, AnAnimationThatKeepsTheQueueBusyStillSeesTheClickThatStopsIt) {
  ui::WindowId w = OpenGraphics();
  ui::SetWindowHandler(w, Animating);
  AnimationClicks = 0;
  // Starts the chain; from here each paint asks for the next.
  ui::RequestRepaint(w);
  ui::qt::After(20, [w] { ui::qt::PostMouse(w, ui::EventButtonDown, 10, 10, ui::ButtonLeft); });
  int frames = 0;
  // Ends at the click or after 3000 frames, at least about 3 seconds with the sleep, while the
  // click is due after 20 ms. A starved click thus fails the test instead of hanging it.
  for (; frames < 3000 && !AnimationClicks; ++frames) {
    ui::PumpEvents(ui::PumpNoWait);
    os::SleepMillis(1);
  }
  EXPECT_EQ(AnimationClicks, 1);
  // More than one pump ran before the click was seen, so the animation was under way when it came.
  EXPECT_GT(frames, 1);
}

}  // namespace
