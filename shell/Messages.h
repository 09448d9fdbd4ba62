// Numbered messages and hints in two language variants, the message list and the status bar.
#pragma once

#include <cstdio>

constexpr int MessageCount = 400;
constexpr int MessageTextSize = 120;
constexpr int HintCount = 600;
constexpr int HintTextSize = 160;
constexpr int MessageBufferSize = 512;

// Entries are bounded texts: a text that fills its slot has no terminator, so they are read
// with MessageText/HintText (or strnlen), never with plain strlen.
extern char MessageTable[2][MessageCount][MessageTextSize];
extern char HintTable[2][HintCount][HintTextSize];
extern int LanguageVariant;
extern int HintsOff;
extern char MessageBuffer[MessageBufferSize];
extern FILE* MessageLog;   // "Mwindow.TXT", opened by OpenLogFiles

void ResetMessageTables();
// Fill the tables from the message ("M") and hint ("H") lines of "DEVICE" in the program
// folder; 1 always (a missing file leaves the tables empty).
int InitMessageTable();
int InitHintTable();
// Parse one text line of "DEVICE" (`M n v "text"` or `H n v "text"`) into the tables;
// 1 stored, 0 refused (not a text line, number or variant out of range, text too long).
int StoreTextLine(const char* line);

// The variant index used for a lookup (0 or 1); stores LanguageVariant back as 0 when it is
// not 1.
int CurrentVariant();
// Copies entry n of the current variant into `out` (terminated). 0 when n is out of range.
int MessageText(int n, char* out, int outSize);
int HintText(int n, char* out, int outSize);

// 1 shown; ShowMessage and ShowStatus refuse (0, nothing shown) a number outside the table.
int ShowMessage(int n);
int ShowStatus(int n);
int ShowHint(int n);
int PrintMessage(const char* text);
int SetStatusText(const char* text);
int TraceMessage(const char* text);
int TraceMessage();   // YZEX: journalled only

// The message list's lines, newest first (what the list box shows).
int MessageListCount();
const char* MessageListLine(int i);
void ResetMessageList();
