// Argument getters: tokens read from the line, defaults, prompts through the scripted value
// dialog, the answers written back, range checks and cancel.
#include <cstring>

#include "shell_fixture.h"

namespace shelltest {
namespace {

// Adds no state to ShellTest. Each test starts with TokenizeCommand, which puts the keyword in
// TokenList[0] and points NextToken at slot 1.
class GetterTest : public ShellTest {};

TEST_F(GetterTest, TokensAreReadAndKeptAsGiven) {
  ASSERT_TRUE(TokenizeCommand("CMD,5,2.50,name,,"));
  int i = 0;
  float f = 0;
  char s[40];
  // The arguments are the output, the default, the lowest and highest values let through, the
  // prompt, and a flag that forces the prompt. Three reads take slots 1 to 3, so NextToken ends at
  // 4.
  ASSERT_EQ(GetIntArg(&i, 0, 0, 2000, "Surface ID", 0), 1);
  ASSERT_EQ(GetFloatArg(&f, 0.0, -10, 10, "Length", 0), 1);
  ASSERT_EQ(GetStringArg(s, "def", "Name", 0), 1);
  EXPECT_EQ(i, 5);
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_STREQ(s, "name");
  EXPECT_EQ(NextToken, 4);
  EXPECT_STREQ(TokenList[2], "2.50");   // written back as the line gave it
  EXPECT_EQ(ui::FindRecord("dialog"), -1);   // nothing was asked
}

TEST_F(GetterTest, EmptyTokensTakeTheDefault) {
  // Slot 2 lies between two commas, so it exists but is empty. That takes the default 42 without a
  // dialog and leaves the token empty, whereas a token missing from the end of the line is asked
  // for.
  ASSERT_TRUE(TokenizeCommand("PT,5,,7"));
  int a = 0, b = 0, c = 0;
  ASSERT_EQ(GetIntArg(&a, 1, 0, 100, "A", 0), 1);
  ASSERT_EQ(GetIntArg(&b, 42, 0, 100, "B", 0), 1);
  ASSERT_EQ(GetIntArg(&c, 1, 0, 100, "C", 0), 1);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 42);
  EXPECT_EQ(c, 7);
  EXPECT_STREQ(TokenList[2], "");
}

TEST_F(GetterTest, MissingIntegerIsAskedAndWrittenBack) {
  ASSERT_TRUE(TokenizeCommand("DGAP"));
  // The answer must be queued before the getter runs, because the dialog takes it as soon as it
  // opens. Here 1008 is the field that receives 12.
  ui::AddScriptLine("answer TESTDLG OK 1008=12");
  int id = 0;
  ASSERT_EQ(GetIntArg(&id, 3, 0, 200, "Gap id", 0), 1);
  EXPECT_EQ(id, 12);
  EXPECT_STREQ(TokenList[1], "12");
  EXPECT_EQ(NextToken, 2);
  EXPECT_STREQ(DialogTitle, "Gap id  [3]: ");
  EXPECT_STREQ(DialogFieldTable[1].DefaultText, "3");
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(GetterTest, EmptyAnswersKeepTheDefault) {
  ASSERT_TRUE(TokenizeCommand("X"));
  // One answer is queued for each of the three getters. An empty field counts as OK with the
  // default, not as a cancel.
  ui::AddScriptLine("answer TESTDLG OK 1008=");
  ui::AddScriptLine("answer TESTDLG OK 1008=");
  ui::AddScriptLine("answer TESTDLG OK 1008=");
  int i = 0;
  float f = 0;
  char s[20];
  ASSERT_EQ(GetIntArg(&i, 9, 0, 10, "I", 0), 1);
  ASSERT_EQ(GetFloatArg(&f, 1.25, 0, 10, "F", 0), 1);
  ASSERT_EQ(GetStringArg(s, "abc", "S", 0), 1);
  EXPECT_EQ(i, 9);
  EXPECT_FLOAT_EQ(f, 1.25f);
  EXPECT_STREQ(s, "abc");
  EXPECT_STREQ(TokenList[1], "9");
  // A prompted value goes back with six decimals even when it is the default, so 1.25 becomes
  // 1.250000.
  EXPECT_STREQ(TokenList[2], "1.250000");
  EXPECT_STREQ(TokenList[3], "abc");
}

TEST_F(GetterTest, PromptCaptionsAndFieldDefaults) {
  ASSERT_TRUE(TokenizeCommand("X"));
  ui::AddScriptLine("answer TESTDLG OK 1008=0.5");
  float f = 0;
  ASSERT_EQ(GetFloatArg(&f, 0.0, 0, 10, "Mesh Length", 0), 1);
  // The real getter shows the bare prompt, while the integer and string getters add the default in
  // brackets.
  EXPECT_STREQ(DialogTitle, "Mesh Length");
  EXPECT_STREQ(DialogFieldTable[1].DefaultText, "0.000000");
  EXPECT_STREQ(TokenList[1], "0.500000");
  ui::AddScriptLine("answer TESTDLG OK 1008=part7");
  char s[20];
  ASSERT_EQ(GetStringArg(s, "PROJECT1", "Save project as", 0), 1);
  EXPECT_STREQ(DialogTitle, "Save project as [PROJECT1]: ");
  EXPECT_STREQ(TokenList[2], "part7");
}

TEST_F(GetterTest, RangeIsCheckedForTokensAndAnswers) {
  struct Case {
    const char* line;
    int ok;
  };
  // Both limits belong to the range: 0 and 2000 pass, -1 and 2001 fail.
  const Case cases[] = {{"C,5", 1}, {"C,0", 1}, {"C,2000", 1}, {"C,2001", 0}, {"C,-1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied for each case, so that the count below is the one message of this refusal.
    ResetMessageList();
    ASSERT_TRUE(TokenizeCommand(c.line));
    int v = 0;
    EXPECT_EQ(GetIntArg(&v, 0, 0, 2000, "Entity index", 0), c.ok);
    EXPECT_EQ(MessageListCount(), c.ok ? 0 : 1);
    if (!c.ok) {
      EXPECT_STREQ(MessageListLine(0), "Error: Input value is out of range!");
    }
  }
  ASSERT_TRUE(TokenizeCommand("C"));
  ui::AddScriptLine("answer TESTDLG OK 1008=99.5");
  float f = 0;
  // The value is stored before the range is checked, so 99.5 reaches f although the limit is 10.
  // Callers must go by the return value.
  EXPECT_EQ(GetFloatArg(&f, 0, 0, 10, "F", 0), 0);
  EXPECT_FLOAT_EQ(f, 99.5f);   // the value stays in out
}

TEST_F(GetterTest, CancelReturnsZeroAndClearsTheFlag) {
  ASSERT_TRUE(TokenizeCommand("X"));
  ui::AddScriptLine("answer TESTDLG Cancel");
  // A marker outside the range 0 to 10, which shows that a cancel leaves the output untouched.
  int v = 77;
  EXPECT_EQ(GetIntArg(&v, 1, 0, 10, "I", 0), 0);
  // The getter clears the flag itself, so the next command does not start out cancelled.
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(v, 77);
  EXPECT_STREQ(TokenList[1], "");   // nothing written back
  // No scripted answer at all is a cancel too: nothing waits.
  EXPECT_EQ(GetIntArg(&v, 1, 0, 10, "I", 0), 0);
}

TEST_F(GetterTest, AlwaysPromptSkipsTheLine) {
  ASSERT_TRUE(TokenizeCommand("X,5"));
  ui::AddScriptLine("answer TESTDLG OK 1008=8");
  int v = 0;
  // The last argument 1 forces the dialog although slot 1 holds 5. The answer 8 goes to v alone:
  // NextToken and the token stay as they were.
  ASSERT_EQ(GetIntArg(&v, 1, 0, 10, "I", 1), 1);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(NextToken, 1);
  EXPECT_STREQ(TokenList[1], "5");
}

TEST_F(GetterTest, TripleReadsThreeTokensAndWritesPromptsBack) {
  const float def[3] = {1, 2, 3};
  float p[3] = {};
  ASSERT_TRUE(TokenizeCommand("PT,1.5,,-2"));
  ASSERT_EQ(GetKeyPointArg(p, def), 1);
  EXPECT_FLOAT_EQ(p[0], 1.5f);
  EXPECT_FLOAT_EQ(p[1], 2.0f);
  EXPECT_FLOAT_EQ(p[2], -2.0f);
  EXPECT_EQ(NextToken, 4);
  EXPECT_EQ(ui::FindRecord("TESTDLG_V3"), -1);

  ASSERT_TRUE(TokenizeCommand("PT"));
  // One dialog asks for all three values. Field 103 is left empty and so keeps def[1], which is 2,
  // and that default is written back too.
  ui::AddScriptLine("answer TESTDLG_V3 OK 102=4 103= 104=6.25");
  // Here the last argument affects the caption: with 1 the text passed is shown, with 0 the title
  // further down lacks it.
  ASSERT_EQ(GetTripleArg(p, def, "Key Point Coordinates:", 1), 1);
  EXPECT_FLOAT_EQ(p[0], 4.0f);
  EXPECT_FLOAT_EQ(p[1], 2.0f);
  EXPECT_FLOAT_EQ(p[2], 6.25f);
  EXPECT_STREQ(DialogTitle, "Key Point Coordinates: : ");
  EXPECT_STREQ(DialogFieldTable[3].DefaultText, "2.000000");
  EXPECT_STREQ(TokenList[1], "4.000000");
  EXPECT_STREQ(TokenList[2], "2.000000");
  EXPECT_STREQ(TokenList[3], "6.250000");
  EXPECT_EQ(NextToken, 4);

  ASSERT_TRUE(TokenizeCommand("PT"));
  ui::AddScriptLine("answer TESTDLG_V3 Cancel");
  EXPECT_EQ(GetTripleArg(p, def, "ignored", 0), 0);
  EXPECT_STREQ(DialogTitle, "msg_str : : ");
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(GetterTest, AnswersThatCannotBeJournalledAreRefused) {
  ASSERT_TRUE(TokenizeCommand("PSAVE"));
  // The answer has 22 characters and would fit in s. What limits it is the token it has to be
  // written back to.
  ui::AddScriptLine("answer TESTDLG OK 1008=a-name-of-twenty-chars");
  char s[64];
  EXPECT_EQ(GetStringArg(s, "P", "Save project as", 0), 0);
  EXPECT_STREQ(MessageListLine(0), "Error: The input text is too long!");

  // A huge real still fits its token.
  ASSERT_TRUE(TokenizeCommand("X"));
  ui::AddScriptLine("answer TESTDLG OK 1008=1e30");
  float f = 0;
  ASSERT_EQ(GetFloatArg(&f, 0, -1e38, 1e38, "F", 0), 1);
  // With six decimals 1e30 would take 38 characters, so a shorter form is needed that still reads
  // back as the same float. Strictly less leaves room for the ending null.
  EXPECT_LT(std::strlen(TokenList[1]), static_cast<size_t>(TokenSize));
  EXPECT_FLOAT_EQ(std::strtof(TokenList[1], nullptr), 1e30f);

  // The 21st argument has no slot in the line.
  std::string line = "K";
  // The keyword and nineteen values fill slots 0 to 19, and the nineteen reads below use them up.
  for (int i = 1; i < 20; ++i) line += ",1";
  ASSERT_TRUE(TokenizeCommand(line.c_str()));
  int v = 0;
  for (int i = 1; i < 20; ++i) ASSERT_EQ(GetIntArg(&v, 0, 0, 9, "I", 0), 1);
  EXPECT_EQ(GetIntArg(&v, 0, 0, 9, "I", 0), 0);
}

TEST_F(GetterTest, NonNumericTokenLeavesOut) {
  ASSERT_TRUE(TokenizeCommand("X,abc,7x"));
  int v = 4;
  // "abc" converts to nothing, so v keeps 4 and the getter still returns 1. A caller must
  // therefore set the output beforehand. "7x" gives 7, as reading stops at the x.
  ASSERT_EQ(GetIntArg(&v, 0, 0, 10, "I", 0), 1);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(GetIntArg(&v, 0, 0, 10, "I", 0), 1);
  EXPECT_EQ(v, 7);
}

}  // namespace
}  // namespace shelltest
