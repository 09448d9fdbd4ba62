// What the result store needs of other areas (the shell, the analysis set-up, loads, data
// exchange), each behind one narrow function. The shell's messages, project name, analysis
// words and prompt unit are the real ones; services of areas that have not landed answer from
// the stand-in record below until the integration points them at the real service (named in
// each comment). Every text shown is also kept in a short log.
#pragma once

#include <cstdint>

// Shown texts: numbered messages, printed lines and message boxes.
// ShowMessage(n) of the shell.
int ResultMessage(int number);
// PrintMessage(text) of the shell.
int ResultPrint(const char* text);
// ShowMessageBox(MainWindow, caption, text, BoxOk, IconInfo) of platform/ui.
int ResultInfoBox(const char* caption, const char* text);

// ProjectName of the shell: the project's path without extension ("" when none is open).
const char* ResultProjectName();
// VfdResultFlag of the project state (the loaded STA file).
int ResultVfdFlag();
// FemapLinkMode and FemapNodeDefined[node] of the FEMAP import.
int ResultFemapLinkMode();
int ResultFemapNodeDefined(int32_t node);
// DxfMeshModel of the DXF import: the project state word the import sets.
int ResultDxfMeshModel();
// InputFileMode and AnalysisType of the analysis set-up.
int ResultInputFileMode();
int ResultAnalysisType();
// Word 223 of the ControlRecord: the 1-based stress step of a dynamic stress analysis.
int ResultDynamicStressStep();
// 1 when a QelLoadTable record carries the 1-based load case; the highest such case.
int ResultQelLoadCaseUsed(int loadCase);
int ResultHighestQelLoadCase();
// 1 when a BcLoadRecord of the BcLoadTable carries the 1-based load case.
int ResultBcLoadCaseUsed(int loadCase);
// Number of records in the InitialConditionTable.
int ResultInitialConditionCount();
// Sets PromptUnitIndex of the shell's value prompts.
int ResultSetPromptUnit(int unit);

// ---------------------------------------------------------------------------------------------
// Stand-in state: tests fill it directly; what it leaves empty is read from the model tables

inline constexpr int ResultStandinCaseSlots = 52; // [1..51]: 1-based load cases

struct ResultStandinRecord {
    int DynamicStressStep;
    int InitialConditionCount;
    uint8_t BcLoadCases[ResultStandinCaseSlots];
};
extern ResultStandinRecord ResultStandin;

// What the result display showed, oldest first (also in the message list and the ui record).
inline constexpr int ResultNoticeCapacity = 64;
inline constexpr int ResultNoticeTextSize = 160;
enum ResultNoticeKind : int { NoticeMessage = 1, NoticePrint = 2, NoticeBox = 3 };
struct ResultNoticeRecord {
    int Kind;
    int Number;                          // message number (NoticeMessage)
    char Caption[32];                    // box caption (NoticeBox)
    char Text[ResultNoticeTextSize];     // printed line or box text
};
extern ResultNoticeRecord ResultNotices[ResultNoticeCapacity];
extern int ResultNoticeCount;

// Empties the stand-in record and the notice log.
void ResetResultStandins();
