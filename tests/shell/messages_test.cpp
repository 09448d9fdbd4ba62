// Numbered messages and hints from the shipped "DEVICE": both variants, bounds, the message
// list and the log.
#include <cstring>
#include <string>

#include "shell_fixture.h"

namespace shelltest {
namespace {

class MessagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    InitMessageTable();
    InitHintTable();
  }
  std::string Shown(int n, int variant) {
    LanguageVariant = variant;
    ResetMessageList();
    ShowMessage(n);
    return MessageListLine(0);
  }
};

TEST_F(MessagesTest, MessagesInBothVariants) {
  struct Case {
    int n;
    const char* v1;
    const char* v2;
  };
  // Variant 0 must give v1 and variant 1 must give v2; the stored text is compared exactly,
  // including doubled and trailing blanks.
  const Case cases[] = {
      // Given in one variant only: that text in both.
      {0, "Done. Nothing is defined. Done. Success.", "Done. Nothing is defined. Done. Success."},
      {1, "Pick a curve: Move the cursor close to the curve, then click the left button.",
       "Pick an edge: Move the cursor close to the edge then click the left button."},
      {2, "Done. Success.", "Done. Success."},
      {25, "Pick a surface to delete the seepage head on  it", "Pick a surface to delete the seepage head on  it"},
      {77, "Waiting  . . .", "Waiting  . . ."},
      {88, "Pick a key point as the reference point, its coordinates are the defaults of new point.",
       "Pick a key point as the reference point, its coordinates are the defaults of new point."},
      {116, "This command is not available!", "This command is not available!"},
      {126, "Pick a node as Node 3 ", "Pick a node as Node 3 "},
      {249, "This command is not available.", "This command is not available."},
      {255, "No project is running", "No project is running"},
      {263, "The session file cannot open", "The session file cannot open"},
      {285, "The International unit system is selected. Done. Success.",
       "International unit system is selected. Done. Done. Success."},
      {311, "Checking mesh quality ....", "Checking mesh quality ...."},
      {21, "", ""},    // not listed: empty in both
      {399, "", ""},
  };
  for (const auto& c : cases) {
    // Names the message number in a failure, since all the cases share the same two checks.
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Shown(c.n, 0), c.v1);
    EXPECT_EQ(Shown(c.n, 1), c.v2);
  }
}

// Variant 7 shows the first text of message 1, and LanguageVariant reads 0 afterwards, so later
// calls see a valid value.
TEST_F(MessagesTest, AnyVariantOtherThanOneIsTheFirstAndIsStoredBack) {
  EXPECT_EQ(Shown(1, 7), "Pick a curve: Move the cursor close to the curve, then click the left button.");
  EXPECT_EQ(LanguageVariant, 0);
}

// Messages and status lines are refused from 400 on, hints from 600 on, and negative numbers in
// both. A refusal returns 0 and adds no line, hence the count of 0 at the end.
TEST_F(MessagesTest, NumbersOutsideTheTablesAreRefused) {
  ResetMessageList();
  EXPECT_EQ(ShowMessage(-1), 0);
  EXPECT_EQ(ShowMessage(400), 0);
  EXPECT_EQ(ShowStatus(400), 0);
  EXPECT_EQ(ShowHint(600), 0);
  EXPECT_EQ(ShowHint(-5), 0);
  EXPECT_EQ(MessageListCount(), 0);
}

TEST_F(MessagesTest, HintsAndTheFullSlot) {
  const std::string h7 =
      "1. Move the cursor of mouse to the desired position of starting point, and click the "
      "left button of mouse; then move the cursor and click the left button of mou";
  ASSERT_EQ(h7.size(), 160u);
  // Compared by length, because a string comparison would read on past the 160 characters into the
  // next slot.
  EXPECT_EQ(std::memcmp(HintTable[0][7], h7.data(), 160), 0);   // no room for a terminator
  LanguageVariant = 0;
  ShowHint(7);
  EXPECT_EQ(std::string(MessageListLine(0)), h7);   // exactly those characters, nothing after
  LanguageVariant = 1;
  ShowHint(109);   // variant 2 empty
  EXPECT_STREQ(MessageListLine(0), "");
  ShowHint(56);
  EXPECT_STREQ(MessageListLine(0), " ");
  // With hints off the call still succeeds and returns 1, but the list does not grow.
  HintsOff = 1;
  int before = MessageListCount();
  EXPECT_EQ(ShowHint(1), 1);
  EXPECT_EQ(MessageListCount(), before);
}

TEST_F(MessagesTest, NewestLineOnTopAndInTheLog) {
  ASSERT_EQ(OpenLogFiles(), 1);
  PrintMessage("first");
  PrintMessage("second");
  EXPECT_STREQ(MessageListLine(0), "second");
  EXPECT_STREQ(MessageListLine(1), "first");
  // The log is closed before it is read, so that everything written has reached the file.
  CloseLogFiles();
  EXPECT_EQ(ReadFile(dataFolder + "/Mwindow.TXT"), "first\nsecond\n");
  EXPECT_TRUE(os::FileExists(Path("bug.dat")));
}

// A text line holds M or H, a number, a variant of 1 or 2 and a quoted text. The tables are
// emptied first, so what is read back below comes from these lines alone.
TEST_F(MessagesTest, TextLinesAreCheckedBeforeTheyAreStored) {
  ResetMessageTables();
  EXPECT_EQ(StoreTextLine("M 5 1 \"five\""), 1);
  EXPECT_EQ(StoreTextLine("M 400 1 \"x\""), 0);
  EXPECT_EQ(StoreTextLine("M -1 1 \"x\""), 0);
  EXPECT_EQ(StoreTextLine("M 5 3 \"x\""), 0);
  EXPECT_EQ(StoreTextLine("H 600 2 \"x\""), 0);
  // The limit for a message is 120 characters: 121 are refused outright rather than cut, and 120
  // are stored whole.
  EXPECT_EQ(StoreTextLine(("M 6 1 \"" + std::string(121, 'a') + "\"").c_str()), 0);
  EXPECT_EQ(StoreTextLine(("M 6 1 \"" + std::string(120, 'a') + "\"").c_str()), 1);
  EXPECT_EQ(StoreTextLine("M 7 1 no quotes"), 0);
  EXPECT_EQ(StoreTextLine("X 7 1 \"x\""), 0);
  char out[200];
  ASSERT_EQ(MessageText(6, out, sizeof out), 1);
  EXPECT_EQ(std::strlen(out), 120u);
  // Three bytes leave room for two characters and the terminator, so "five" comes back as "fi".
  ASSERT_EQ(MessageText(5, out, 3), 1);   // a small buffer is filled, never overrun
  EXPECT_STREQ(out, "fi");
  // A message given in the other variant only is shown in that one, not as an empty line.
  EXPECT_EQ(StoreTextLine("M 8 2 \"eight\""), 1);
  ASSERT_EQ(MessageText(8, out, sizeof out), 1);
  EXPECT_STREQ(out, "eight");
}

// SetUp has already loaded message 116, so the second load must also clear the old texts when it
// finds no file.
TEST_F(MessagesTest, MissingDeviceLeavesEmptyTables) {
  os::RemoveFile(Path("DEVICE"));
  InitMessageTable();
  EXPECT_EQ(Shown(116, 0), "");
}

TEST_F(MessagesTest, ShippedFileHoldsEveryText) {
  int messages = 0, hints = 0;
  for (int v = 0; v < 2; ++v) {
    // A slot counts as filled when its first character is not the terminator, so a text of a
    // single blank counts too. Both variants are added into the same totals.
    for (int n = 0; n < MessageCount; ++n) messages += MessageTable[v][n][0] != 0;
    for (int n = 0; n < HintCount; ++n) hints += HintTable[v][n][0] != 0;
  }
  EXPECT_EQ(messages, 568);
  EXPECT_EQ(hints, 275);
}

}  // namespace
}  // namespace shelltest
