// Numbered messages and hints, the message list and the message log.
#include "shell/Messages.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/MainWindow.h"
#include "shell/Settings.h"

// Loads numbered texts from "DEVICE" into two fixed tables and shows them by number. LoadTexts
// reads the file and StoreTextLine checks and stores one line at a time. Lookups copy an entry
// through CopyEntry into a caller's buffer, which ShowMessage and ShowHint pass to PrintMessage
// and ShowStatus to SetStatusText. LanguageVariant picks the table half, so the tables must be
// filled before a lookup finds text.
char MessageTable[2][MessageCount][MessageTextSize];
char HintTable[2][HintCount][HintTextSize];
int LanguageVariant = 0;
int HintsOff = 0;
char MessageBuffer[MessageBufferSize];
FILE* MessageLog = nullptr;

namespace {

std::vector<std::string> MessageListLines;   // newest first, as the list box shows them

// Fills one table from the lines of "DEVICE" that carry `tag`.
void LoadTexts(char tag) {
  FILE* f = nullptr;
  if (!OpenProgramFile(&f, "DEVICE", "rt")) return;
  char line[512];
  int first = 1;
  while (std::fgets(line, sizeof line, f)) {
    std::size_t n = std::strlen(line);
    if (n == sizeof line - 1 && line[n - 1] != '\n') {
      // An over-long line: skip the rest of it, it cannot be a valid text.
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {}
      // An over-long first line still counts as the settings line; otherwise the next line would
      // be dropped in its place.
      first = 0;
      continue;
    }
    if (first) {   // line 1 holds the settings
      first = 0;
      continue;
    }
    if (line[0] == tag) StoreTextLine(line);
  }
  std::fclose(f);
}

int CopyEntry(const char* entry, int slotSize, char* out, int outSize) {
  if (!out || outSize <= 0) return 0;
  std::size_t n = strnlen(entry, static_cast<std::size_t>(slotSize));
  // One byte is kept for the terminator: with outSize 10, a 30-character entry is cut to 9
  // characters and still returns 1.
  if (n >= static_cast<std::size_t>(outSize)) n = static_cast<std::size_t>(outSize) - 1;
  std::memcpy(out, entry, n);
  out[n] = '\0';
  return 1;
}

}  // namespace

void ResetMessageTables() {
  std::memset(MessageTable, 0, sizeof MessageTable);
  std::memset(HintTable, 0, sizeof HintTable);
}

// Example: `H 12 2 "Pick a curve"` goes to HintTable[1][12], since variants 1 and 2 in the file
// are indexes 0 and 1 here.
int StoreTextLine(const char* line) {
  if (!line || (line[0] != 'M' && line[0] != 'H') || line[1] != ' ') return 0;
  const int isHint = line[0] == 'H';
  const char* p = line + 2;
  char* end = nullptr;
  long number = std::strtol(p, &end, 10);
  if (end == p || *end != ' ') return 0;
  p = end + 1;
  long variant = std::strtol(p, &end, 10);
  if (end == p || *end != ' ') return 0;
  p = end + 1;
  const char* open = std::strchr(p, '"');
  // Searching from the end keeps quotes inside the text; a lone quote makes both pointers equal
  // and is refused below.
  const char* close = std::strrchr(p, '"');
  if (!open || close == open) return 0;
  const long count = isHint ? HintCount : MessageCount;
  const std::size_t slot = isHint ? HintTextSize : MessageTextSize;
  if (number < 0 || number >= count || (variant != 1 && variant != 2)) return 0;
  std::size_t n = static_cast<std::size_t>(close - open - 1);
  if (n > slot) return 0;   // a text longer than its slot is refused, never cut
  char* entry = isHint ? HintTable[variant - 1][number] : MessageTable[variant - 1][number];
  // Clearing the whole slot first removes the tail of a longer earlier text and terminates a
  // shorter one; with duplicate numbers the last line wins.
  std::memset(entry, 0, slot);
  std::memcpy(entry, open + 1, n);
  return 1;
}

int InitMessageTable() {
  std::memset(MessageTable, 0, sizeof MessageTable);
  LoadTexts('M');
  return 1;
}

int InitHintTable() {
  std::memset(HintTable, 0, sizeof HintTable);
  LoadTexts('H');
  return 1;
}

int CurrentVariant() {
  if (LanguageVariant == 1) return 1;
  LanguageVariant = 0;
  return 0;
}

int MessageText(int n, char* out, int outSize) {
  if (n < 0 || n >= MessageCount) return 0;
  // A message the file gives in one variant only is shown in that one rather than empty.
  const int variant = CurrentVariant();
  const char* entry = MessageTable[variant][n];
  if (!entry[0]) entry = MessageTable[1 - variant][n];
  return CopyEntry(entry, MessageTextSize, out, outSize);
}

// Unlike MessageText, there is no fall back to the other variant: a missing hint yields an empty
// text and still 1.
int HintText(int n, char* out, int outSize) {
  if (n < 0 || n >= HintCount) return 0;
  return CopyEntry(HintTable[CurrentVariant()][n], HintTextSize, out, outSize);
}

int ShowMessage(int n) {
  // The extra byte holds the terminator when an entry fills all 120 characters.
  char text[MessageTextSize + 1];
  if (!MessageText(n, text, sizeof text)) return 0;
  return PrintMessage(text);
}

int ShowStatus(int n) {
  char text[MessageTextSize + 1];
  if (!MessageText(n, text, sizeof text)) return 0;
  return SetStatusText(text);
}

int ShowHint(int n) {
  // This comes before the range check, so with hints off even an invalid number returns 1.
  if (HintsOff) return 1;
  char text[HintTextSize + 1];
  if (!HintText(n, text, sizeof text)) return 0;
  return PrintMessage(text);
}

int PrintMessage(const char* text) {
  if (!text) text = "";
  MessageListLines.insert(MessageListLines.begin(), text);
  AddMessageListLine(text);
  if (MessageLog) std::fprintf(MessageLog, "%s\n", text);
  return 1;
}

int SetStatusText(const char* text) {
  SetStatusBarText(text ? text : "");
  return 1;
}

int TraceMessage(const char*) { return 1; }
int TraceMessage() { return 1; }

int MessageListCount() { return static_cast<int>(MessageListLines.size()); }

// The pointer refers into the list itself, so it is good only until the next PrintMessage or
// ResetMessageList.
const char* MessageListLine(int i) {
  if (i < 0 || i >= MessageListCount()) return "";
  return MessageListLines[static_cast<std::size_t>(i)].c_str();
}

void ResetMessageList() { MessageListLines.clear(); }
