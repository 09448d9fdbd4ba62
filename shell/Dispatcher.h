// The keyword dispatcher: one fixed table ties every command keyword to its executor.
#pragma once

// An executor reads its operands through the getters and returns non-zero when done.
using CommandExecutor = int (*)();

struct KeywordEntry {
  const char* Keyword;
  int CompareLength;          // 0: whole word; n: the first n characters (terminator included)
  const char* ExecutorName;   // the executor's name, for binding
  int NeverJournal;           // 1 for QUIT: answered No it goes on, but is no model change
  CommandExecutor Executor;   // null until the owning area binds it
};

constexpr int KeywordTableSize = 188;
extern KeywordEntry KeywordTable[KeywordTableSize];
extern int OperationMode;   // 1 menu mode, 2 command mode

// Binds `executor` to every entry whose executor name is `executorName` (e.g. "ExecAuto"
// binds AUTOBM, AUTO2D and AUTO3D). Returns the number of entries bound.
int BindExecutorByName(const char* executorName, CommandExecutor executor);
// Binds the one entry whose keyword is exactly `keyword`. 1 bound, 0 no such keyword.
int BindKeywordExecutor(const char* keyword, CommandExecutor executor);
// Unbinds every executor but the shell's own (tests, before areas register again).
void ResetKeywordExecutors();
// Index of the entry that matches CommandWord under the compare rules, -1 when none.
int FindKeyword(const char* commandWord);

int RunCommand(const char* line);
int ReplayCommand(const char* line);
int DispatchCommand();

int ExecMenu();
int ExecCommandMode();
int CommandLineMode();
int AskCommandLine(char* buffer, int size);
