// Presentations: a ".DEM" text file lists pictures and result animations of projects, shown one
// after another for demonstrations. A line names a BMP picture (shown for the set seconds, or
// until a button press), or a project with a result keyword and a number, whose result is
// loaded and animated for the set number of cycles (or until a click).
#pragma once

#include <cstdint>

inline constexpr int PresentationLineSize = 516;   // characters read of a line
inline constexpr int PresentationNameSize = 260;
inline constexpr int PresentationWordSize = 40;

// One line split into its three fields ("%s %s %d": name, keyword, number).
struct PresentationLineRecord {
    char Name[PresentationNameSize];
    char Keyword[PresentationWordSize];
    int32_t Number;
};

// The dialog's values.
struct PresentationSettingsRecord {
    float Seconds;       // per picture
    int32_t Repeat;      // animation cycles (0: until a left click)
    int32_t Automatic;   // 0: every picture and animation waits for the user
};
extern PresentationSettingsRecord PresentationSettings;

// Kind of a keyword compared upper-cased by its prefix: "DI" 1, "ST" 2, "FR" 3, "BU" 4, "DY" 5,
// "TH" 6, "SE" 7, "EL" 8, "NONLINEARD" 9, "NONLINEARS" 10; 0 for any other word (a picture).
int PresentationKeyword(const char* word);
// Splits a line (its line end included, as read): 0 for a comment ("!"), a line shorter than 2
// characters, or one whose name does not fit its field; else 1 with the fields (missing
// keyword empty, missing number 0).
int ParsePresentationLine(const char* line, PresentationLineRecord* out);
// The "Presentation" dialog; 0 when cancelled. A repeat count below 1 becomes 3; automatic 0
// makes it 0 (every animation runs until a left click).
int PresentationDialog(float* seconds, int* automatic);
// The open-file dialog of ".DEM" files; 0 when cancelled.
int OpenPresentationFile(char* path, int size);
// Retrieves the project (its base path) and animates one result of the kind; 0 when the
// project cannot be retrieved or its result cannot be loaded (the presentation goes on).
int PresentationAnimate(const char* base, int defaultKind, int number, int kind, int automatic);
// The RESULTS panel's "Presentation": chooses a file and plays it. 0 when refused or cancelled.
int RunPresentation();

void ResetPresentation();
