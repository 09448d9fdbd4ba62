// The model check before an analysis runs: the first missing piece of the model is named in a
// box with the menu steps that define it, and the analysis does not go on.
#pragma once

#include <cstdint>

// 1 when the analysis of the given AnalysisType code may go on, 0 after a hint box.
int AnalysisCheck(int code);

// What the analysis dialogs tell the check (and the engine start clears again).
// 0 normal; 1 first pass of static or buckling (constraints and loads not required); 2 first
// pass of frequency (constraints not required).
extern int32_t ModelCheckStage;
extern int32_t SoftSpringChosen;    // 1: the static dialog chose a soft spring
extern int FrequencyShiftChosen;    // the frequency dialog's shift flag; the check may set it
extern double FrequencyShiftValue;  // and its shift value
void ResetModelCheckState();

// Texts the sub-checks fill for their box.
constexpr int CheckTextSize = 400;

// The sub-checks: 1 passed, other values failed with `text` (and `steps`) filled.
// CheckMaterialConstants: 0 material missing, -1 seepage permissivity missing, -2 electric
// conductivity missing (then *group is the 0-based material group).
int CheckMaterialConstants(int code, char* text, char* steps, int* group);
int CheckMaterialAssigned(int code, char* text, char* steps);
int CheckThickness(int code, char* text, char* steps);
int CheckConstraintsDefined(int code, char* text, char* steps);
int CheckPlaneZLoads(int code, char* text);
// 1 unless every element group is two-dimensional and a load stands out of their plane.
int PlaneLoadsInPlane();
