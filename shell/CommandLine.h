// The text command language: the current line's token list and the argument getters that
// give executors their operands one at a time, prompting for what the line lacks and
// writing the answer back so the journalled line is complete.
#pragma once

#include <cstddef>

constexpr int MaxTokens = 20;             // keyword and up to 19 arguments
constexpr int TokenSize = 20;             // at most 19 characters and the terminator
// Room for the longest line the journal writes (20 full tokens, each with its comma), so
// every journalled line can be read back.
constexpr int NormalizedLineSize = MaxTokens * TokenSize + 1;

extern char NormalizedLine[NormalizedLineSize];
extern char TokenList[MaxTokens][TokenSize];
extern int TokenCount;
extern int NextToken;
extern char CommandWord[TokenSize];

// Reset of the current line (tests, new project).
void ResetCommandLine();

// 1 done; 0 when the normalised line is longer than NormalizedLineSize - 1 (refused with a message,
// NormalizedLine left empty).
int NormalizeCommandLine(const char* line);
// 1 done; 0 when the line, a token or the token count is over its bound: a message is shown and
// the token list is left empty (TokenCount 0, CommandWord empty).
int TokenizeCommand(const char* line);

// Getters: 1 when the argument is in `out`; 0 when a prompt was cancelled, a number was out of
// [min, max], or the answer cannot be kept in the line. `alwaysPrompt` non-zero asks every time
// and consumes no token.
int GetStringArg(char* out, int outSize, const char* def, const char* label, int alwaysPrompt);
template <std::size_t N>
int GetStringArg(char (&out)[N], const char* def, const char* label, int alwaysPrompt) {
  return GetStringArg(out, static_cast<int>(N), def, label, alwaysPrompt);
}
int GetIntArg(int* out, int def, int min, int max, const char* label, int alwaysPrompt);
int GetFloatArg(float* out, double def, double min, double max, const char* label,
                int alwaysPrompt);
// Three values from the next three tokens, or from the three-value prompt when the line has
// none; the values are written back into the line. With `useLabel` 0 the prompt reads
// "msg_str :".
int GetTripleArg(float* out, const float* def, const char* label, int useLabel);
int GetKeyPointArg(float* out, const float* def);
int GetViewPointArg(float* out, const float* def);

// The prompts themselves: 1 answered, 0 cancelled (CancelFlag is 0 again afterwards).
int PromptString(char* out, int outSize, const char* def, const char* label);
int PromptInt(int* out, int def, const char* label);
int PromptFloat(float* out, double def, const char* label);
int PromptTriple(float* out, const float* def, const char* label);
// The one-value and three-value dialogs: copy the typed texts out (each buffer at least
// `size` bytes). 1 answered, 0 cancelled.
int PromptValue(char* answer, int size, const char* caption);
int PromptValue3(char* answer1, char* answer2, char* answer3, int size, const char* caption);

// ---- numbers of outside data (the files a user hands the program) -------------------------

// 1 when v is finite and stays finite in single precision (the model's coordinates).
int FiniteSingle(double v);
// The whole text read as a number: 1 with the value when strtod takes all of it (blanks and
// a line end after it allowed), 0 otherwise ("D" exponents are not read here).
int WholeNumber(const char* text, double* value);
// The leading integer of a text, held inside -2147483647 .. 2147483647 so that n - 1 and
// n + 1 of a number read from a file stay in range; 0 when the text starts with none.
int BoundedInt(const char* text);
// The first blank-, comma- or tab-separated word of a line that is a number but not a finite
// one (a value single precision cannot keep counts as not finite), copied into `word`
// (`size` bytes); 0 when the line has none.
int NonFiniteWord(const char* line, char* word, int size);
// "The file <name>, line <n>: "<word>" is not a finite number; nothing of the file is used."
// in the message list (the file's own name, without its folder).
void ReportNonFinite(const char* path, int line, const char* word);
