// Legends and colour bars: the title of a contour picture (component and unit) and its colour
// bar of labelled boxes at the left of the graphics window, the small bar of the beam section
// stress picture, and the box filler the material-group legend uses too.
#pragma once

#include <cstdint>

inline constexpr int LegendTitleSize = 96;
inline constexpr int LegendLabelSize = 24;
inline constexpr int ColourBarMostBoxes = 36;

// The last valid unit index a title used (falls back to it when PromptUnitIndex is outside
// 0 .. 39).
extern int32_t LegendUnitIndex;

// What the last colour bar drew: its title, box count and labels, top to bottom.
struct ColourBarRecord {
    char Title[LegendTitleSize];
    int Count;
    char Labels[ColourBarMostBoxes][LegendLabelSize];
};
extern ColourBarRecord LastColourBar;

// No legend while an animation runs (0); else ValueLegend, 1.
int DrawLegendIfShown(int mode);
// Title and colour bar for a mode that has a legend; 0 for any other mode.
int ValueLegend(int mode);
int ModeHasLegend(int mode);
// The title by ResultKind and ResultComponent (empty for a pair that has none).
int LegendTitle(char* text, int size);
// Title and colour bar in the graphics window, maximum at the top.
int ColourBarLabels(const char* title, float minimum, float maximum);
// Boxes of the main colour bar for a window `width` pixels wide: 16, 20, 30 or 36.
int ColourBarBoxCount(int width);
// A label: "%3.2e", with a leading blank when the value is 0 or more.
int FormatBarLabel(char* out, int size, double value);
// Beam section stress legend: title by code (1 "Bending S" ... 5 "Shear T") and a bar of 10.
int BeamStressLegend(int code);
int BeamColourBarLabels(const char* title, int count, float minimum, float maximum);
// A box in the current colour as `height` horizontal lines; nothing for a height below 1.
int FillLegendBox(int x, int y, int width, int height);

// The unit name of a unit-table slot for the current unit system and language ("" unknown).
const char* LegendUnitName(int slot);

void ResetLegend();
