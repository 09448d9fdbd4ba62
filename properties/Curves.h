// Time curves and response-spectrum curves: the LCURVE and SCURVE lines, their menu sides, the
// curve dialogs, data pairs read from a text file, and the LCR and SCR project files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "properties/BcStore.h"

// The pairs ImportDataPairs read: x values and y values.
struct CurveDataPairBlock {
    float X[CurvePairCapacity];
    float Y[CurvePairCapacity];
};
extern CurveDataPairBlock CurveDataPairs;

// The record the next LCURVE (SCURVE) line writes: the table's record at index count, or, when
// the table is full, a spare record that may only redefine a curve already in the table.
LoadCurveRecord* TimeCurveStaging();
LoadCurveRecord* SpectrumCurveStaging();
// The staging record becomes a defined curve: it overwrites the curve of its number, or is
// appended. 1 done; 0 when a full table has no curve of that number.
int CommitTimeCurve();
int CommitSpectrumCurve();
// 1 when no record of the whole table (counted or not) carries the curve number n.
int IsTimeCurveIdFree(int n);
int IsSpectrumCurveIdFree(int n);
// The numbers of the defined curves, in table order (the value prompt's curve lists): at most
// `max` of them into `out`; returns how many.
int TimeCurveIds(int* out, int max);
int SpectrumCurveIds(int* out, int max);
// Empties both tables and their staging records (new and closed projects, tests).
void ResetCurveTables();

int ExecLcurve();
int ExecScurve();

// OPTIONS "Time Curve" and "Spectrum Curve": 1 done, 0 cancelled or refused.
int DefineTimeCurve(const char* label);
int DefineSpectrumCurve(const char* label);

// Asks for a text file and reads its (x, y) pairs into CurveDataPairs; `count` gets the number
// read. 1 when more than one pair was read, else 0.
int ImportDataPairs(int* count);
// The dialog fields 102 to 121 with "0.0" (kind 0: the first five "0").
void FillCurveDialogFields(int kind);
// The twenty-field table dialog of the kind (1 spectrum, 2 time, 3 harmonic, 4 and 5 the
// material temperature curves); out[2k], out[2k+1] are row k. 1 done, 0 cancelled.
int CurveInputDialogs(int kind, float out[20]);

// The LCR and SCR files: an i32 count, then every record of the table.
int TimeCurveTableInUse();
int SpectrumCurveTableInUse();
int WriteTimeCurveTable(FILE* file);
int WriteSpectrumCurveTable(FILE* file);
int CheckTimeCurveTableData(const uint8_t* data, std::size_t size, char* reason, int reasonSize);
int CheckSpectrumCurveTableData(const uint8_t* data, std::size_t size, char* reason,
                                int reasonSize);
int ReadTimeCurveTable(FILE* file);
int ReadSpectrumCurveTable(FILE* file);

// Binds LCURVE and SCURVE, the two OPTIONS handlers, the curve-dialog slot of the material
// services and the LCR and SCR files. Returns 1.
int RegisterCurveActions();
