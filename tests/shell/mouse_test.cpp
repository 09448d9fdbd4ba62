// Locator events from the windows' input queues: pick loops, polls, cancels and keys.
#include <vector>

#include "shell_fixture.h"

namespace {

// Each test runs against a started program whose input comes from script lines such as "click 100
// 120". The record is cleared after the start, so searches in it find only what the test caused.
// Events arrive one per read, and enter or move events can precede the wanted one, so the tests
// read in loops with a fixed limit that fail instead of hanging.
class MouseTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(StartProgram(""), 1);
    ui::ClearRecord();
  }
};

TEST_F(MouseTest, PickLoopSeesThePressOfAClickGivenInOneBatch) {
  // The script's click posts the move, the press and the release together.
  ASSERT_EQ(ui::AddScriptLine("click 100 120"), 1);
  std::vector<LocatorEvent> seen;
  // Reading stops at the release, or after six events if none comes.
  for (int i = 0; i < 6; ++i) {
    LocatorEvent ev;
    WaitPick(&ev, 0);
    seen.push_back(ev);
    if (ev.Kind == LocatorRelease) break;
  }
  // The index of the first press and first release, or -1 if not seen. A release after a press
  // shows that the press was not lost among events posted together.
  int press = -1, release = -1;
  for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
    if (seen[i].Kind == LocatorPress && press < 0) press = i;
    if (seen[i].Kind == LocatorRelease && release < 0) release = i;
  }
  ASSERT_GE(press, 0);
  ASSERT_GT(release, press);
  EXPECT_EQ(seen[press].Button, 1);
  EXPECT_EQ(seen[press].X, 100);
  EXPECT_EQ(seen[press].Y, 120);
  EXPECT_EQ(seen[press].Window, 0);
  // Row and column are the pixel position divided by the character cell, rounded down.
  EXPECT_EQ(seen[press].Row, 120 / ScreenLayout.LineHeight);
  EXPECT_EQ(seen[press].Column, 100 / ScreenLayout.CharWidth);
  EXPECT_EQ(seen[0].Kind, LocatorEnter);   // the pointer came into the window first
}

TEST_F(MouseTest, RightButtonCancelsAPoll) {
  ASSERT_EQ(ui::AddScriptLine("click 30 40 right"), 1);
  LocatorEvent ev;
  int r = 0;
  // PollButton returns 0 while there is nothing to report, 1 for the asked-for button and -1 for a
  // cancel.
  for (int i = 0; i < 10 && r == 0; ++i) r = PollButton(0, 1, &ev);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(PickState, -2);
  EXPECT_EQ(CancelFlag, 0);   // the poll takes the cancel
}

TEST_F(MouseTest, LeftPressAnswersPollForTheLeftButtonOnly) {
  ASSERT_EQ(ui::AddScriptLine("click 30 40"), 1);
  LocatorEvent ev;
  int r = 0;
  for (int i = 0; i < 10 && r == 0; ++i) r = PollButton(0, 3, &ev);
  // The left press is not the asked-for button: the loop goes on until the script is used up
  // and the layer's cancel arrives.
  EXPECT_EQ(r, -1);
  // The first loop used up the script, so the same click is given again, this time with button 1
  // asked for.
  ASSERT_EQ(ui::AddScriptLine("click 30 40"), 1);
  r = 0;
  for (int i = 0; i < 10 && r == 0; ++i) r = PollButton(0, 1, &ev);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(ev.Button, 1);
}

// No script line is given here, so only the cancel can end these waits.
TEST_F(MouseTest, WaitsEndWhenTheScriptIsUsedUp) {
  LocatorEvent ev;
  EXPECT_EQ(WaitButton(0, 1, &ev), 1);   // the cancel ends the wait
  WaitPick(&ev, 0);
  // Either the cancel, seen as button 3, or an enter or move event still waiting in the queue may
  // come first.
  EXPECT_EQ(ev.Button == 3 || ev.Kind == LocatorEnter || ev.Kind == LocatorMove, true);
}

TEST_F(MouseTest, SmallVerticalMoveCountsOnlyInThePickReader) {
  ASSERT_EQ(ui::AddScriptLine("move 50 50"), 1);
  LocatorEvent ev;
  // Brings the pointer into window 0 beforehand, so that the next moves are not reported as an
  // enter.
  for (int i = 0; i < 4; ++i) ReadAnyLocator(&ev);   // enter the main window
  ASSERT_EQ(LastLocatorEvent.Window, 0);
  ASSERT_EQ(ui::AddScriptLine("move 50 53"), 1);
  // Going from 50 to 53 is only three pixels down, and ReadAnyLocator reports nothing; ReadLocator
  // then reports the move to 56.
  EXPECT_EQ(ReadAnyLocator(&ev), 0);
  ASSERT_EQ(ui::AddScriptLine("move 50 56"), 1);
  EXPECT_EQ(ReadLocator(&ev, 0), 1);
  EXPECT_EQ(ev.Kind, LocatorMove);
  EXPECT_EQ(ev.Y, 56);
}

// After the answer No the program goes on and the reader still delivers the Escape key, leaving no
// key pending.
TEST_F(MouseTest, EscapeAnsweredNoGoesOnWithTheKey) {
  ASSERT_EQ(ui::AddScriptLine("key Escape"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer Escape No"), 1);
  ASSERT_EQ(ui::AddScriptLine("answer Escape No"), 1);
  LocatorEvent ev;
  int key = -1;
  for (int i = 0; i < 6 && key != LocatorEscapeKey; ++i) {
    ReadLocator(&ev, 0);
    key = ev.Key;
  }
  EXPECT_EQ(key, LocatorEscapeKey);
  EXPECT_GE(ui::FindRecord("box: \"Escape\" | \"Do you want to exit the program?\" | No"), 0);
  EXPECT_EQ(shelltest::EndCount, 0);
  EXPECT_EQ(KeyPending(), 0);
}

// With the buttons swapped, a press of the right button must arrive as button 1.
TEST_F(MouseTest, SwappedButtonsReportThePhysicalRightAsPrimary) {
  MouseButtonsSwapped = 1;
  ASSERT_EQ(ui::AddScriptLine("click 20 20 right"), 1);
  LocatorEvent ev;
  int button = 0;
  for (int i = 0; i < 6 && button == 0; ++i) {
    ReadLocator(&ev, 0);
    if (ev.Kind == LocatorPress) button = ev.Button;
  }
  EXPECT_EQ(button, 1);
}

// The fixture counts the end of the program instead of leaving the process, so ConfirmExit returns
// here and the count and exit code can be checked.
TEST_F(MouseTest, ConfirmExitYesEndsAtOnce) {
  ASSERT_EQ(ui::AddScriptLine("answer Escape Yes"), 1);
  ConfirmExit();
  EXPECT_EQ(shelltest::EndCount, 1);
  EXPECT_EQ(shelltest::EndedCode, 0);
}

}  // namespace
