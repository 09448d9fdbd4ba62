// Load cases and the other current settings that new BC/load records take, the local
// coordinate systems, the ".LBC" file of the whole BC/load table, and the two pick-option
// dialogs of the definition commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Current words, copied into records when they are made.
extern int32_t CurrentLoadCase; // LCASE: 0 to 51
extern int32_t CurrentMultiConstraintSet; // MULSET: 0 to 99
extern int32_t CurrentCoordinateSystem; // CSYSSET, LCOORD: -1 to 50
extern int32_t CurrentTimeCurve; // LCSET: 0 to 50
extern int32_t CurrentSpectrumCurve; // SCSET: 0 to 5
extern int32_t CurrentPressureDirection; // PSDIR: 0 normal, 1 X, 2 Y, 3 Z
extern int32_t CurrentBeamFace; // PSDIR: 0 face 1 (S), 1 face 2 (T)
extern int16_t ElementCoordinateSystem; // ECSYS: -1 element, 0 to 2 built in, 3 to 49 user
// The area id that CNST, FORCE and NHEAT hand to their adder (0 none).
extern int32_t CurrentAreaId;

// Back to the values of a fresh start (tests; a closed project only resets
// ElementCoordinateSystem, which the shell does).
void ResetCurrentSettings();

inline constexpr int32_t LoadCaseLimit = 51;

// Executors (operands through the argument getters): 1 done, 0 refused or cancelled.
int ExecLcase();
int ExecMulset();
int ExecCsysset();
int ExecLcset();
int ExecScset();
int ExecPsdir();
int ExecEcsys();
int ExecLcoord();

// Menu sides: each composes its line and runs it; 0 when the user cancels, else 1.
int SetLoadCase(const char* label);
int SetMultiConstraintSet(const char* label);
int SetCurrentCoordinateSystem(const char* label);
int SetCurrentTimeCurve(const char* label);
int SetCurrentSpectrumCurve(const char* label);
int SetPressureDirection(const char* label);
int SetElementCoordinate(const char* label);
int DefineLocalCoordinate(const char* label);

// 1 when no entry of the whole table carries the number n, else 0.
int IsLocalCoordinateIdFree(int n);

// ".LBC" files: the count (i32) and the raw records. Both ask the file name (default
// "%s.LBC" of the project) and are not journalled.
int SaveBcLoadFile(const char* label);
int RetrieveBcLoadFile(const char* label);
// The format itself, for the project's LBC table file. Write: 1 written, 0 failed. Check: 1
// when `data` is a whole file that fits the table, else 0 with the reason in `reason`.
// Read: 1 read into the table; 0 (table unchanged, message shown) when the file is short or
// its count does not fit.
int WriteBcLoadTable(FILE* file);
int CheckBcLoadTableData(const uint8_t* data, std::size_t size, char* reason, int reasonSize);
int ReadBcLoadTable(FILE* file);
// The project's LCS file: the count (i32) and, when it is positive, the 50 records.
int WriteLocalCoordinateTable(FILE* file);
int CheckLocalCoordinateTableData(const uint8_t* data, std::size_t size, char* reason,
                                  int reasonSize);
int ReadLocalCoordinateTable(FILE* file);
// The project's INI file: the count (i32) and that many initial-condition records.
int WriteInitialConditionTable(FILE* file);
int CheckInitialConditionTableData(const uint8_t* data, std::size_t size, char* reason,
                                   int reasonSize);
int ReadInitialConditionTable(FILE* file);
// 1 when the table has records, so its project file belongs in the set.
int BcLoadTableInUse();
int LocalCoordinateTableInUse();
int InitialConditionTableInUse();

// The pick-option dialogs "TestDlg_Constraint" and "TestDlg_NODEOPT": *choice 0 to 3 by the
// radio button. 1 OK, 0 cancelled.
// Registers the LBC, LCS and INI files in the project file set (start-up).
int RegisterBcProjectFiles();

int ConstraintPickOptionDialog(int* choice);
int NodePickOptionDialog(int* choice);
