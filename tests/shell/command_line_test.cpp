// Tokeniser: separators, empty arguments, ends of line and the bounds of lines and tokens.
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace shelltest {
namespace {

struct TokenCase {
  const char* line;
  std::vector<std::string> tokens;
};

class TokenizerTest : public ShellTest {};

TEST_F(TokenizerTest, SplitsLinesIntoTokens) {
  const TokenCase cases[] = {
      {"PT,5,,7", {"PT", "5", "", "7"}},
      {"  MESHUNDO", {"MESHUNDO"}},
      {"pt 3; more text here", {"PT", "3"}},
      {"pt 3\nSEG 1 2", {"PT", "3"}},
      {"CNST 1  2   3", {"CNST", "1", "2", "3"}},
      {"CNST,1,2,3,", {"CNST", "1", "2", "3"}},       // the journal form: trailing comma
      {"CNST 1 2 3 ", {"CNST", "1", "2", "3"}},       // a trailing blank is a trailing comma
      {"a ,b", {"A", "b"}},                            // a blank before a comma adds nothing
      {"a, b", {"A", "b"}},                            // nor a blank after one
      {"a ,,b", {"A", "", "b"}},                       // blank, comma, comma: an empty token
      {"a, ,b", {"A", "", "b"}},
      {"a,,,b", {"A", "", "", "b"}},
      {"\tkey\t1", {"KEY", "1"}},
      {"", {""}},
      {"   ", {""}},
      {"MiXeD,lowerArg", {"MIXED", "lowerArg"}},       // only the keyword is upper-cased
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(TokenizeCommand(c.line), 1);
    ASSERT_EQ(TokenCount, static_cast<int>(c.tokens.size()));
    for (int i = 0; i < TokenCount; ++i) EXPECT_EQ(TokenList[i], c.tokens[i]) << i;
    EXPECT_EQ(std::string(CommandWord), c.tokens[0]);
    EXPECT_EQ(NextToken, 1);
  }
}

TEST_F(TokenizerTest, NormalisesBlanksToSingleCommas) {
  NormalizeCommandLine("  KEYMODIFY   3 ,  1.5,2 ;x");
  EXPECT_STREQ(NormalizedLine, "KEYMODIFY,3,1.5,2,");   // the blank before ';' ends a token
}

TEST_F(TokenizerTest, TwentyTokensAreTheLimit) {
  std::string line = "K";
  for (int i = 1; i < 20; ++i) line += "," + std::to_string(i);
  ASSERT_EQ(TokenizeCommand(line.c_str()), 1);
  EXPECT_EQ(TokenCount, 20);
  EXPECT_STREQ(TokenList[19], "19");
  ASSERT_EQ(TokenizeCommand((line + ",").c_str()), 1);   // journal form of the same line
  EXPECT_EQ(TokenCount, 20);

  ASSERT_EQ(TokenizeCommand((line + ",20").c_str()), 0);
  EXPECT_EQ(TokenCount, 0);
  EXPECT_STREQ(CommandWord, "");
  EXPECT_STREQ(MessageListLine(0), "Error: Too many arguments in the command line!");
}

TEST_F(TokenizerTest, LongTokensAreRefusedNeverCut) {
  std::string nineteen(19, 'x');
  ASSERT_EQ(TokenizeCommand(("PT," + nineteen).c_str()), 1);
  EXPECT_EQ(std::string(TokenList[1]), nineteen);
  ASSERT_EQ(TokenizeCommand(("PT," + nineteen + "y").c_str()), 0);
  EXPECT_EQ(TokenCount, 0);
  EXPECT_STREQ(MessageListLine(0), "Error: A word of the command line is too long!");
}

TEST_F(TokenizerTest, OverLongLinesAreRefused) {
  std::string line = "K";
  while (line.size() < NormalizedLineSize + 10) line += " 1";
  EXPECT_EQ(NormalizeCommandLine(line.c_str()), 0);
  EXPECT_STREQ(NormalizedLine, "");
  EXPECT_EQ(TokenizeCommand(line.c_str()), 0);
  EXPECT_EQ(TokenCount, 0);
}

TEST_F(TokenizerTest, EveryLineOfTwentyFullTokensFits) {
  // The journal writes at most 20 tokens of 19 characters, each with its comma; such a line
  // must read back.
  std::string line;
  for (int i = 0; i < 20; ++i) line += std::string(19, static_cast<char>('a' + i)) + ",";
  ASSERT_EQ(TokenizeCommand(line.c_str()), 1);
  EXPECT_EQ(TokenCount, 20);
  EXPECT_EQ(std::string(TokenList[19]), std::string(19, 't'));
}

}  // namespace
}  // namespace shelltest
