// Tokeniser and argument getters of the command language.
#include "shell/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "shell/Dialogs.h"
#include "shell/Messages.h"
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"
#include "shell/Messages.h"

// The current line with its arguments separated by single commas and no blanks. TokenizeCommand
// cuts it into TokenList, and it is left empty when the line is refused as too long.
char NormalizedLine[NormalizedLineSize];
// Slot 0 holds the keyword in capitals and the slots after it the arguments. An empty slot inside
// the line means that the getter takes its default.
char TokenList[MaxTokens][TokenSize];
// Counts the tokens the line itself had. Prompted answers go into later slots without raising it,
// so NextToken can end beyond it.
int TokenCount = 0;
// Slot the next getter reads. It starts at 1, after the keyword, and GetTripleArg moves it by
// three.
int NextToken = 1;
char CommandWord[TokenSize];

namespace {

int IsBlank(char c) { return c == ' ' || c == '\t'; }
// A semicolon ends the line just as a newline does, so whatever follows it is dropped.
int IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }

void ClearTokens() {
  for (auto& t : TokenList) t[0] = '\0';
  TokenCount = 0;
  NextToken = 1;
  CommandWord[0] = '\0';
}

// Bounded copy that always terminates; returns 0 when the text did not fit.
int CopyText(char* out, int outSize, const char* text) {
  if (outSize <= 0) return 0;
  std::size_t n = std::strlen(text);
  if (n >= static_cast<std::size_t>(outSize)) {
    std::memcpy(out, text, static_cast<std::size_t>(outSize) - 1);
    out[outSize - 1] = '\0';
    return 0;
  }
  std::memcpy(out, text, n + 1);
  return 1;
}

// "%d" reading: a leading integer; 0 when the text does not start with one. Values beyond
// the 32-bit range are held at its ends instead of overflowing.
int ReadInt(const char* text, int* out) {
  errno = 0;
  char* end = nullptr;
  // Text after the digits is ignored: "12abc" gives 12 and "3.7" gives 3. Where long has 64 bits,
  // "3000000000" comes back whole and the tests below bring it to 2147483647. When no number is
  // found, *out keeps what it had.
  long v = std::strtol(text, &end, 10);
  if (end == text) return 0;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *out = static_cast<int>(v);
  return 1;
}

// Like ReadInt, takes the leading number and ignores the rest, so "2.5mm" gives 2.5, and leaves
// *out alone when there is none. Words strtod knows, such as "inf" and "nan", are read as numbers.
int ReadFloat(const char* text, float* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return 0;
  *out = static_cast<float>(v);
  return 1;
}

// A real written back into a token: "%f" when it fits the token, else a shorter exact form.
void FormatFloatToken(char* token, float v) {
  // snprintf returns the length it needed, so 20 or more means the text was cut. 1e12 as a float
  // prints as "999999995904.000000", 19 characters, and fits. 1e13 needs 20 and is written as
  // "9.99999983e+12" instead. Nine significant digits are enough to read the same float back.
  int n = std::snprintf(token, TokenSize, "%f", static_cast<double>(v));
  if (n < 0 || n >= TokenSize) std::snprintf(token, TokenSize, "%.9g", static_cast<double>(v));
}

// The slot the current getter reads or writes back; 0 when the line is full.
char* CurrentTokenSlot() {
  // A slot at or past TokenCount is still valid here: that is where a prompted answer is stored.
  // Only the end of the table is refused.
  if (NextToken < 0 || NextToken >= MaxTokens) {
    PrintMessage("Error: Too many arguments in the command line!");
    return nullptr;
  }
  return TokenList[NextToken];
}

int InRange(double v, double min, double max) {
  // Both ends belong to the range. A NaN fails both comparisons and so is refused too.
  if (v >= min && v <= max) return 1;
  PrintMessage("Error: Input value is out of range!");
  return 0;
}

}  // namespace

void ResetCommandLine() {
  NormalizedLine[0] = '\0';
  ClearTokens();
}

// Turns blanks and commas into one kind of separator. A run of blanks, with or without one comma
// in it, becomes a single comma, while two typed commas stay two and keep an empty argument: "a ,
// b" gives "a,b" and "a , , b" gives "a,,b". A null or blank line counts as done and leaves the
// result empty.
int NormalizeCommandLine(const char* line) {
  NormalizedLine[0] = '\0';
  if (!line) return 1;
  const char* p = line;
  while (IsBlank(*p)) ++p;
  if (IsLineEnd(*p)) return 1;
  int len = 0;
  // Set while the last comma written stands for a blank. A typed comma that follows is then the
  // same separator and is not written again. Further blanks leave the flag as it is, so "a   ,b"
  // also gives "a,b".
  int lastFromBlank = 0;
  auto put = [&](char c) {
    // The last byte is kept for the terminator.
    if (len >= NormalizedLineSize - 1) return 0;
    NormalizedLine[len++] = c;
    return 1;
  };
  // The first character is stored before the loop so that NormalizedLine[len - 1] exists at the
  // first blank. A leading comma is kept, which makes the keyword empty.
  put(*p++);
  for (; !IsLineEnd(*p); ++p) {
    char c = *p;
    int ok = 1;
    if (IsBlank(c)) {
      if (NormalizedLine[len - 1] != ',') {
        ok = put(',');
        lastFromBlank = 1;
      }
    } else if (c == ',' && lastFromBlank) {
      lastFromBlank = 0;   // "a ,b" is one separator
    } else {
      ok = put(c);
      lastFromBlank = 0;
    }
    if (!ok) {
      NormalizedLine[0] = '\0';
      PrintMessage("Error: The command line is too long!");
      return 0;
    }
  }
  NormalizedLine[len] = '\0';
  return 1;
}

int TokenizeCommand(const char* line) {
  ClearTokens();
  if (!NormalizeCommandLine(line)) return 0;
  int token = 0;
  int len = 0;
  int commas = 0;
  for (const char* p = NormalizedLine; *p; ++p) {
    if (*p == ',') {
      TokenList[token][len] = '\0';
      ++commas;
      ++token;
      len = 0;
      // A comma after the 20th token is accepted when it ends the line, as in a line written with
      // a comma after each token. With anything behind it there would be a 21st token and no slot
      // for it.
      if (token >= MaxTokens && p[1] != '\0') {
        ClearTokens();
        PrintMessage("Error: Too many arguments in the command line!");
        return 0;
      }
      continue;
    }
    if (len >= TokenSize - 1) {
      ClearTokens();
      PrintMessage("Error: A word of the command line is too long!");
      return 0;
    }
    TokenList[token][len++] = *p;
  }
  std::size_t n = std::strlen(NormalizedLine);
  // A closing comma ends the last token instead of opening an empty one: "A,B," has 2 tokens,
  // "A,B,," has 3 with the last one empty. The token index may be MaxTokens here, so no terminator
  // is written in this branch. An empty line takes the other branch and counts as one empty token.
  if (n > 0 && NormalizedLine[n - 1] == ',') {
    TokenCount = commas;
  } else {
    TokenList[token][len] = '\0';
    TokenCount = commas + 1;
  }
  // Only the keyword is capitalised; arguments such as file names keep their case. The cast is
  // needed because toupper is undefined for negative char values.
  for (char* c = TokenList[0]; *c; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::memcpy(CommandWord, TokenList[0], TokenSize);
  NextToken = 1;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Prompts

int PromptValue(char* answer, int size, const char* caption) {
  // The caller must have put the default into DialogFieldTable[1] already; only the title,
  // template and control are set here.
  CopyText(DialogTitle, sizeof DialogTitle, caption);
  CopyText(DialogTemplateName, sizeof DialogTemplateName, "TestDlg");
  DialogFieldTable[1].ControlId = 100;
  RunValuePromptDialog();
  // The cancel flag is cleared once seen, so that it does not reach the next prompt or command as
  // a fresh cancel.
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  CopyText(answer, size, DialogFieldTable[1].ResultText);
  return 1;
}

// Uses fields 2 to 4 of the table, which PromptTriple fills with its defaults first. On cancel
// none of the three answers is written.
int PromptValue3(char* answer1, char* answer2, char* answer3, int size, const char* caption) {
  CopyText(DialogTitle, sizeof DialogTitle, caption);
  CopyText(DialogTemplateName, sizeof DialogTemplateName, "TestDlg_v3");
  DialogFieldTable[2].ControlId = 102;
  DialogFieldTable[3].ControlId = 103;
  DialogFieldTable[4].ControlId = 104;
  RunThreeValueDialog();
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  CopyText(answer1, size, DialogFieldTable[2].ResultText);
  CopyText(answer2, size, DialogFieldTable[3].ResultText);
  CopyText(answer3, size, DialogFieldTable[4].ResultText);
  return 1;
}

// An empty answer means the default. The length test is made on the text that would really be
// returned, so a default too long for the caller is refused as well, and out is written only on
// success.
int PromptString(char* out, int outSize, const char* def, const char* label) {
  char caption[DialogTitleSize];
  std::snprintf(caption, sizeof caption, "%s [%s]: ", label ? label : "", def ? def : "");
  CopyText(DialogFieldTable[1].DefaultText, DialogTextSize, def ? def : "");
  char answer[DialogTextSize];
  if (!PromptValue(answer, sizeof answer, caption)) return 0;
  // A text cut by the dialog, or too long for the caller, is not taken: a cut name would
  // name another file.
  if ((DialogResultCut & (1u << 1)) ||
      std::strlen(answer[0] ? answer : (def ? def : "")) >= static_cast<std::size_t>(outSize)) {
    char text[160];
    std::snprintf(text, sizeof text, "Error: The text typed for \"%.60s\" is too long; it is not taken.",
                  label ? label : "");
    PrintMessage(text);
    return 0;
  }
  CopyText(out, outSize, answer[0] ? answer : (def ? def : ""));
  return 1;
}

int PromptInt(int* out, int def, const char* label) {
  char caption[DialogTitleSize];
  std::snprintf(caption, sizeof caption, "%s [%d]: ", label ? label : "", def);
  std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%d", def);
  char answer[DialogTextSize];
  if (!PromptValue(answer, sizeof answer, caption)) return 0;
  // An emptied field stands for the default.
  if (!answer[0]) *out = def;
  else ReadInt(answer, out);
  return 1;
}

int PromptFloat(float* out, double def, const char* label) {
  char caption[DialogTitleSize];
  std::snprintf(caption, sizeof caption, "%s", label ? label : "");
  std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%f", def);
  char answer[DialogTextSize];
  if (!PromptValue(answer, sizeof answer, caption)) return 0;
  if (!answer[0]) *out = static_cast<float>(def);
  else ReadFloat(answer, out);
  return 1;
}

int PromptTriple(float* out, const float* def, const char* label) {
  char caption[DialogTitleSize];
  std::snprintf(caption, sizeof caption, "%s : ", label ? label : "");
  for (int i = 0; i < 3; ++i)
    std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%f",
                  static_cast<double>(def[i]));
  char answer[3][DialogTextSize];
  if (!PromptValue3(answer[0], answer[1], answer[2], DialogTextSize, caption)) return 0;
  // Each value falls back on its own default, so one emptied field does not affect the other two.
  for (int i = 0; i < 3; ++i) {
    if (!answer[i][0]) out[i] = def[i];
    else ReadFloat(answer[i], &out[i]);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Getters

int GetStringArg(char* out, int outSize, const char* def, const char* label, int alwaysPrompt) {
  if (!def) def = "";
  // Text and integer prompts carry no unit, so one left by an earlier float prompt is removed.
  PromptUnitIndex = -1;
  CopyText(DialogFieldTable[1].DefaultText, DialogTextSize, def);
  if (alwaysPrompt) return PromptString(out, outSize, def, label);
  char* slot = CurrentTokenSlot();
  if (!slot) return 0;
  // The token is inside the line, so nobody is asked, even when it is empty. Past the end the user
  // is prompted.
  if (NextToken < TokenCount) {
    // The token stays in the line as it was given.
    if (slot[0]) CopyText(out, outSize, slot);
    else CopyText(out, outSize, def);
  } else {
    char answer[DialogTextSize];
    if (!PromptString(answer, sizeof answer, def, label)) return 0;
    // The answer must also fit its slot, at most 19 characters, or the stored line would differ
    // from what was used. The test comes before both copies, so a refused answer changes neither
    // out nor the line, and NextToken stays put.
    if (std::strlen(answer) >= static_cast<std::size_t>(TokenSize)) {
      PrintMessage("Error: The input text is too long!");
      return 0;
    }
    CopyText(out, outSize, answer);
    CopyText(slot, TokenSize, answer);
  }
  ++NextToken;
  return 1;
}

int GetIntArg(int* out, int def, int min, int max, const char* label, int alwaysPrompt) {
  PromptUnitIndex = -1;
  std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%d", def);
  char spaced[DialogTitleSize];
  std::snprintf(spaced, sizeof spaced, "%s ", label ? label : "");
  if (alwaysPrompt) {
    if (!PromptInt(out, def, spaced)) return 0;
    return InRange(*out, min, max);
  }
  char* slot = CurrentTokenSlot();
  if (!slot) return 0;
  if (NextToken < TokenCount) {
    if (slot[0]) ReadInt(slot, out);
    else *out = def;
  } else {
    if (!PromptInt(out, def, spaced)) return 0;
    std::snprintf(slot, TokenSize, "%d", *out);
  }
  // The argument is consumed before the range test. An out-of-range value therefore returns 0 with
  // the number already in *out and NextToken moved on, whereas a cancelled prompt returns earlier
  // and moves nothing.
  ++NextToken;
  return InRange(*out, min, max);
}

int GetFloatArg(float* out, double def, double min, double max, const char* label,
                int alwaysPrompt) {
  // PromptUnitIndex is left as the caller set it: float prompts show the caller's unit.
  std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%g", def);
  if (alwaysPrompt) {
    if (!PromptFloat(out, def, label)) return 0;
    return InRange(*out, min, max);
  }
  char* slot = CurrentTokenSlot();
  if (!slot) return 0;
  if (NextToken < TokenCount) {
    if (slot[0]) ReadFloat(slot, out);
    else *out = static_cast<float>(def);
  } else {
    if (!PromptFloat(out, def, label)) return 0;
    FormatFloatToken(slot, *out);
  }
  ++NextToken;
  return InRange(*out, min, max);
}

int GetTripleArg(float* out, const float* def, const char* label, int useLabel) {
  const char* text = useLabel && label ? label : "msg_str :";
  // All three slots must exist before anything is read, so the last possible start is slot 17.
  if (NextToken < 0 || NextToken + 3 > MaxTokens) {
    PrintMessage("Error: Too many arguments in the command line!");
    return 0;
  }
  if (NextToken + 3 <= TokenCount) {
    // All three in the line: read them, the tokens stay as given.
    for (int i = 0; i < 3; ++i) {
      const char* tok = TokenList[NextToken + i];
      if (tok[0]) ReadFloat(tok, &out[i]);
      else out[i] = def[i];
    }
  } else {
    // Missing values are asked for; what the line had becomes the prompt's defaults.
    float start[3] = {def[0], def[1], def[2]};
    // With "K,1,2" TokenCount is 3 and NextToken 1, so the third value is missing: the dialog
    // opens with 1, 2 and def[2], and all three slots are then rewritten from the answers.
    for (int i = 0; i < 3; ++i) {
      int k = NextToken + i;
      if (k < TokenCount && TokenList[k][0]) ReadFloat(TokenList[k], &start[i]);
    }
    if (!PromptTriple(out, start, text)) return 0;
    for (int i = 0; i < 3; ++i) FormatFloatToken(TokenList[NextToken + i], out[i]);
  }
  NextToken += 3;
  return 1;
}

int GetKeyPointArg(float* out, const float* def) {
  return GetTripleArg(out, def, "Key Point Coordinates:", 1);
}

int GetViewPointArg(float* out, const float* def) {
  return GetTripleArg(out, def, "Input View Coordinates :", 1);
}

// ---- numbers of outside data ----------------------------------------------------------------

int FiniteSingle(double v) { return std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38 ? 1 : 0; }

// Unlike ReadFloat, refuses text left over after the number: "12 " passes, "12a" does not.
// Infinite and NaN results pass, which NonFiniteWord relies on. *value is set only on success.
int WholeNumber(const char* text, double* value) {
  if (!text) return 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return 0;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end != '\0') return 0;
  *value = v;
  return 1;
}

int BoundedInt(const char* text) {
  if (!text) return 0;
  // strtoll stops at its own limits for longer digit strings, so the comparison below still works
  // on a valid number.
  const long long v = std::strtoll(text, nullptr, 10);
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : static_cast<int>(v);
}

int NonFiniteWord(const char* line, char* word, int size) {
  if (!line || size < 1) return 0;
  const char* p = line;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == ',' || *p == ';' || *p == '\r' || *p == '\n') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != ',' && *p != ';' && *p != '\r' && *p != '\n') ++p;
    // Only separators were left, so the line is finished.
    if (p == start) break;
    // A word longer than 63 characters is tested and reported by its first 63.
    char token[64];
    const std::size_t n = static_cast<std::size_t>(p - start) < sizeof token - 1
                              ? static_cast<std::size_t>(p - start) : sizeof token - 1;
    std::memcpy(token, start, n);
    token[n] = '\0';
    double v = 0.0;
    // Words that are not numbers are passed over. In "node1,2.5,1e39" the first is no number, the
    // second is finite, and the third is beyond single precision and is returned. word is left
    // untouched when nothing is found.
    if (WholeNumber(token, &v) && !FiniteSingle(v)) {
      std::snprintf(word, static_cast<std::size_t>(size), "%s", token);
      return 1;
    }
  }
  return 0;
}

void ReportNonFinite(const char* path, int line, const char* word) {
  const char* name = path ? path : "";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  // The limits of 200 and 40 characters in the format keep the whole sentence inside this buffer,
  // so its end is not cut by a long name.
  char text[400];
  std::snprintf(text, sizeof text,
                "The file %.200s, line %d: \"%.40s\" is not a finite number; nothing of the file is used.",
                name, line, word ? word : "");
  PrintMessage(text);
}
