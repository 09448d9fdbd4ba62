// The questions asked before a result is loaded (load case, nonlinear step, mode, time step),
// the load-case combination dialog, and the three commands that tune the colours of the next
// contour picture (clamp range, fixed legend range, special contour colour).
#pragma once

#include <cstdint>

// Remembered answers: the kind of the last load-case question, the 0-based case and nonlinear
// step answered last, and CurrentResultStep at the last load made by a result command (the
// default of the mode and step questions).
extern int32_t LastAskedKind;
extern int32_t LastAskedCase;
extern int32_t LastAskedNonlinearStep;
extern int32_t LastLoadedStep;

// The colour name the "Special Contour" dialog offers next ("" until it was first answered).
extern char SpecialContourColourName[32];

// 1 when the result may be loaded; 0 cancelled or refused (the refusal is printed).
int AskResultLoadCase(int kind);
int AskResultStep(int kind);
// LC_Combine: 1 when the combination was entered (and CombinationActive set), 0 cancelled.
int LoadCaseCombineDialog();
// Display/Results 617 "Set Contour Plot Range" and 664 "Set Max/Min values of contour plot":
// stores the bounds and loads and draws the last request again. 0 cancelled or refused.
int ContourRangeCommand(int id);
// Display/Results 619 "Special Contour". 0 cancelled.
int SpecialContourCommand();
// Palette index of a colour name of the special contour (15 for a name it does not know).
int SpecialContourColourIndex(const char* name);

// LoadResult of a result command: also remembers LastLoadedStep.
int LoadResultAndRemember(int kind);

// 1 when ".nlu" holds the 0-based nonlinear step (0 when the file is missing or unreadable).
int NonlinearStepStored(int step);

void ResetResultQuestions();
