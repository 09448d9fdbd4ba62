// Keyword table, compare rules and order, binding of executors, journalling by RunCommand,
// QUIT and EXIT, nested commands and command mode.
#include <cstring>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace shelltest {
namespace {

// Log shared by the executors below, which take no arguments and so have no other way to report.
// The fixture empties it before each test.
std::vector<std::string> Calls;

int RecordingExecutor() {
  Calls.push_back(CommandWord);
  return 1;
}
// Stands for a command that fails: its 0 becomes the result of RunCommand and keeps the line out
// of the journal.
int RefusingExecutor() { return 0; }

// Reads two integers, like most executors.
int TwoIntExecutor() {
  // Each GetIntArg call takes the next token, so the order of the calls is the order of the
  // arguments. A missing token is prompted for; a cancelled prompt or a value outside 0 to 1000
  // returns 0, and the executor then stops before it logs anything.
  int a = 0, b = 0;
  if (!GetIntArg(&a, 0, 0, 1000, "First", 0)) return 0;
  if (!GetIntArg(&b, 0, 0, 1000, "Second", 0)) return 0;
  Calls.push_back(std::string(CommandWord) + ":" + std::to_string(a) + "," + std::to_string(b));
  return 1;
}

// Reads one argument, runs another command line, then reads its second argument.
int NestingExecutor() {
  int a = 0, b = 0;
  if (!GetIntArg(&a, 0, 0, 1000, "First", 0)) return 0;
  // Placed between the two reads on purpose. The inner line is tokenised into the same globals, so
  // the second read gets the outer argument only if RunCommand restores the outer tokens and
  // position.
  RunCommand("MNODE,7,8");
  if (!GetIntArg(&b, 0, 0, 1000, "Second", 0)) return 0;
  Calls.push_back("outer:" + std::to_string(a) + "," + std::to_string(b));
  return 1;
}

class DispatcherTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Calls.clear();
    // The journal must be open before any command runs, since the tests judge commands by what
    // reaches it. A failed assertion here also keeps the test body from running.
    ASSERT_EQ(OpenSessionJournal(), 1);
  }
  std::string Journal() {
    // Written lines may still sit in the stream's buffer, and reading the file by its path would
    // miss them.
    std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }
};

// Fixes some positions as well as the count, so inserting a keyword shifts the indexes checked
// here. The pairwise loop rejects duplicates, of which a lookup could reach only one.
TEST_F(DispatcherTest, TableHoldsEveryKeywordInOrder) {
  EXPECT_EQ(KeywordTableSize, 188);
  EXPECT_STREQ(KeywordTable[0].Keyword, "AUTOBM");
  EXPECT_STREQ(KeywordTable[19].Keyword, "SESREAD");
  EXPECT_STREQ(KeywordTable[97].Keyword, "DALLBC");
  EXPECT_STREQ(KeywordTable[176].Keyword, "SPEC");
  EXPECT_STREQ(KeywordTable[186].Keyword, "EXIT");
  for (int i = 0; i < KeywordTableSize; ++i)
    for (int j = i + 1; j < KeywordTableSize; ++j)
      EXPECT_STRNE(KeywordTable[i].Keyword, KeywordTable[j].Keyword);
  EXPECT_EQ(BindExecutorByName("ExecAuto", RecordingExecutor), 3);
  EXPECT_EQ(BindExecutorByName("ExecMenu", ExecMenu), 2);
}

TEST_F(DispatcherTest, CompareRulesAndOrder) {
  struct Case {
    const char* word;
    const char* keyword;   // null: no entry
  };
  // The rule differs by keyword. SPEC, PT and CNST match only exactly, so SPECTRUM and PTX find
  // nothing. Others compare just their leading letters: VIEW and VIEWX both reach VIEWMAT, and
  // SESR reaches SESREAD, while STAT is too short for STATIC.
  const Case cases[] = {
      {"VIEWMATRIX", "VIEWMAT"}, {"VIEW", "VIEWMAT"},     {"VIEWX", "VIEWMAT"},
      {"SPEC", "SPEC"},          {"SPECTRUM", nullptr},   {"SPECI", nullptr},
      {"GAPX", "GAP"},           {"GAP", "GAP"},          {"DGAP", "DGAP"},
      {"MESHUNDO", "MESHUNDO"},  {"MESHUND", nullptr},    {"PT", "PT"},
      {"PTX", nullptr},          {"SESR", "SESREAD"},     {"SESREADME", "SESREAD"},
      {"STATIC", "STATIC"},      {"STATICS", "STATIC"},   {"STAT", nullptr},
      {"MSHELLS", "MSHELL"},     {"MSH", nullptr},        {"DNODE", "DNODE"},
      {"QUITNOW", "QUIT"},       {"EXITS", "EXIT"},       {"CLEARALL", "CLEAR"},
      {"REVERSURFACE", "REVERSURF"}, {"", nullptr},       {"CNSTCLRX", "CNSTCLR"},
      {"CNSTC", nullptr},        {"CNST", "CNST"},        {"GPLANEX", "GPLANE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    int i = FindKeyword(c.word);
    if (!c.keyword) {
      EXPECT_EQ(i, -1);
    } else {
      // Has to be fatal, because the next line would otherwise index the table with -1.
      ASSERT_GE(i, 0);
      EXPECT_STREQ(KeywordTable[i].Keyword, c.keyword);
    }
  }
}

TEST_F(DispatcherTest, UnboundAndUnknownKeywordsAnswerTheSame) {
  LanguageVariant = 0;
  // Run after the variant is set, so that the message table holds the wording this test compares
  // with.
  InitMessageTable();
  // CNST is in the table but has no executor here, while SPECTRUM and NOSUCH match no entry. All
  // three must give the same message.
  for (const char* line : {"SPECTRUM,1", "CNST,1,2,3,4,5", "NOSUCH"}) {
    SCOPED_TRACE(line);
    ResetMessageList();
    EXPECT_EQ(RunCommand(line), 0);
    EXPECT_STREQ(MessageListLine(0), "This command is not available!");
  }
  EXPECT_EQ(Journal(), "");
}

TEST_F(DispatcherTest, OnlySuccessfulLinesAreJournalledWithConsumedTokens) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  BindKeywordExecutor("DNODE", RefusingExecutor);
  EXPECT_EQ(RunCommand("mnode 3 4 5 6"), 1);   // extra arguments are not consumed
  EXPECT_EQ(RunCommand("DNODE,1"), 0);
  EXPECT_EQ(RunCommand("MNODE,2001,1"), 0);      // out of range
  EXPECT_EQ(RunCommand("YZEX,a,b"), 1);          // journalled only
  // The journal holds the upper-cased keyword and the tokens actually read, each followed by a
  // comma. "mnode 3 4 5 6" becomes "MNODE,3,4,", and YZEX, which reads none of its arguments,
  // becomes "YZEX,".
  EXPECT_EQ(Journal(), "MNODE,3,4,\nYZEX,\n");
  EXPECT_EQ(Calls, (std::vector<std::string>{"MNODE:3,4"}));
}

TEST_F(DispatcherTest, PromptedArgumentsJoinTheJournalLine) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  ui::AddScriptLine("answer TESTDLG OK 1008=42");
  // The final comma adds no token, so the line holds one empty argument and lacks the second. The
  // journal keeps the empty one empty instead of writing its value 0, giving "MNODE,,42,".
  EXPECT_EQ(RunCommand("MNODE,,"), 1);   // the empty token takes 0, the missing one is asked
  ui::AddScriptLine("answer TESTDLG OK 1008=5");
  ui::AddScriptLine("answer TESTDLG OK 1008=6");
  EXPECT_EQ(RunCommand("MNODE"), 1);
  ui::AddScriptLine("answer TESTDLG Cancel");
  EXPECT_EQ(RunCommand("MNODE,1"), 0);
  EXPECT_EQ(Journal(), "MNODE,,42,\nMNODE,5,6,\n");
}

TEST_F(DispatcherTest, ReplayedLinesAreNeverJournalled) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  EXPECT_EQ(ReplayCommand("MNODE,1,2"), 1);
  // Replay returns 1 even for an unknown keyword, so its result does not tell whether the command
  // ran.
  EXPECT_EQ(ReplayCommand("NOSUCH"), 1);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(Calls, (std::vector<std::string>{"MNODE:1,2"}));
}

TEST_F(DispatcherTest, NestedCommandKeepsTheOuterLine) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  BindKeywordExecutor("ANODE", NestingExecutor);
  EXPECT_EQ(RunCommand("ANODE,1,2"), 1);
  // The inner command logs first because it finishes before the outer one reads its second
  // argument. "outer:1,2" shows that 7 and 8 did not replace the outer tokens.
  EXPECT_EQ(Calls, (std::vector<std::string>{"MNODE:7,8", "outer:1,2"}));
  // Replaying the outer line runs the inner one again: only the outer is journalled.
  EXPECT_EQ(Journal(), "ANODE,1,2,\n");
}

TEST_F(DispatcherTest, QuitAnsweredNoGoesOnUnjournalled) {
  ui::AddScriptLine("answer Escape No");
  EXPECT_EQ(RunCommand("QUIT"), 1);
  EXPECT_EQ(EndCount, 0);
  EXPECT_EQ(Journal(), "");
  // Declining still counts as a handled command: the result is 1 and no message appears, yet
  // nothing is journalled.
  EXPECT_EQ(MessageListCount(), 0);   // no "not available" message
  ui::AddScriptLine("answer Escape Yes");
  RunCommand("QUIT");
  EXPECT_EQ(EndCount, 1);
  EXPECT_EQ(EndedCode, 0);
}

TEST_F(DispatcherTest, ExitCancelledGoesOn) {
  KeyPointCount = 1;   // a non-empty model asks before it ends
  ui::AddScriptLine("answer Close Current Project: Cancel");
  EXPECT_EQ(RunCommand("EXIT"), 0);
  EXPECT_EQ(EndCount, 0);
  EXPECT_EQ(ExitFlag, 0);
  // The cancelled question must not leave its flag set, or the next command could take it for its
  // own cancellation.
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(MessageListCount(), 0);
}

TEST_F(DispatcherTest, ResetKeepsTheShellsOwnExecutors) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  // Clears the executors bound from outside, such as the one for MNODE, but leaves those of MENU,
  // SESREAD, QUIT and YZEX in place.
  ResetKeywordExecutors();
  EXPECT_EQ(KeywordTable[FindKeyword("MNODE")].Executor, nullptr);
  EXPECT_NE(KeywordTable[FindKeyword("MENU")].Executor, nullptr);
  EXPECT_NE(KeywordTable[FindKeyword("SESREAD")].Executor, nullptr);
  EXPECT_NE(KeywordTable[FindKeyword("QUIT")].Executor, nullptr);
  EXPECT_NE(KeywordTable[FindKeyword("YZEX")].Executor, nullptr);
}

TEST_F(DispatcherTest, CommandModeRunsTypedLinesUntilAShortOne) {
  BindKeywordExecutor("MNODE", TwoIntExecutor);
  ui::AddScriptLine("answer TESTDLG00 OK \"102=MNODE 1 2\"");
  ui::AddScriptLine("answer TESTDLG00 OK \"102=MNODE 3 4\"");
  // MENU is a valid keyword but short enough to end the mode instead of being run. The answer
  // queued after it would log MNODE:5,6 if the loop went on.
  ui::AddScriptLine("answer TESTDLG00 OK 102=MENU");
  ui::AddScriptLine("answer TESTDLG00 OK \"102=MNODE 5 6\"");
  EXPECT_EQ(CommandLineMode(), 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"MNODE:1,2", "MNODE:3,4"}));
  EXPECT_STREQ(MessageListLine(0), "Done.");
  EXPECT_STREQ(MessageListLine(1), "MNODE 3 4");
  EXPECT_STREQ(DialogTitle, "Input Command Line . . . ");
  EXPECT_EQ(Journal(), "MNODE,1,2,\nMNODE,3,4,\n");
  // A cancelled dialog ends it as well.
  ui::AddScriptLine("answer TESTDLG00 Cancel");
  EXPECT_EQ(CommandLineMode(), 0);
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(DispatcherTest, MenuAndCommandModeExecutors) {
  // Called directly and not through RunCommand, so it leaves no journal line; only the RETURN that
  // switches the mode back from 2 to 1 is written.
  ASSERT_EQ(ExecCommandMode(), 1);
  EXPECT_EQ(OperationMode, 2);
  EXPECT_EQ(RunCommand("RETURN"), 1);
  EXPECT_EQ(OperationMode, 1);
  EXPECT_EQ(Journal(), "RETURN,\n");
}

}  // namespace
}  // namespace shelltest
