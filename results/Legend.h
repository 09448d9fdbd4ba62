// Legends and colour bars: the title of a contour picture (component and unit) and its colour
// bar of labelled boxes at the left of the graphics window, the small bar of the beam section
// stress picture, and the box filler the material-group legend uses too.
#pragma once

#include <cstdint>

inline constexpr int LegendTitleSize = 96;
inline constexpr int LegendLabelSize = 24;
inline constexpr int ColourBarMostBoxes = 36;
inline constexpr int LegendNoteCount = 2;

// The last valid unit index a title used (falls back to it when PromptUnitIndex is outside
// 0 .. 39).
extern int32_t LegendUnitIndex;

// What the last legend drew: its title, the note lines above it (the shape's scale, what a
// mode's values are), the box count and the labels, top to bottom.
struct ColourBarRecord {
    char Title[LegendTitleSize];
    int Count;
    char Labels[ColourBarMostBoxes][LegendLabelSize];
    int NoteCount;
    char Notes[LegendNoteCount][LegendTitleSize];
};
extern ColourBarRecord LastColourBar;

// 1 while the result display draws a picture of the loaded result (its shaded shape gets a
// legend; the mesh display's shaded pictures, drawn by the same pipeline, get none).
extern int32_t ResultPictureDrawing;

// No legend while an animation runs (0); else ValueLegend, 1.
int DrawLegendIfShown(int mode);
// Title and colour bar for a mode that has a legend; 0 for any other mode.
int ValueLegend(int mode);
int ModeHasLegend(int mode);
// The title by ResultKind and ResultComponent (empty for a pair that has none); a mode shape's
// title carries its number and frequency, a buckling mode's its load case and load factor.
int LegendTitle(char* text, int size);
// The note lines of the picture: for a mode shape's component "<component>, normalised
// shape", and while the nodes are deformed "Deformed shape x <factor>". Returns their count.
// A shapeNote given stands in for the deformation note.
int LegendNotes(char notes[LegendNoteCount][LegendTitleSize], const char* shapeNote);
int DrawLegendNotes(int count, const char notes[LegendNoteCount][LegendTitleSize]);
// Title and notes of a shaded result shape (no colour bar).
int ShapeLegend();
// Title, notes and colour bar in the graphics window, maximum at the top. A uniform range
// (UniformContourRange) gets one box in the lowest colour labelled with its mean.
int ColourBarLabels(const char* title, float minimum, float maximum);
int ColourBarWithNotes(const char* title, int noteCount, const char notes[LegendNoteCount][LegendTitleSize],
                       float minimum, float maximum);
// The legend of animation frame `frame` of `frames` in the animation style (21 colours, 22
// colours and shape, 23 shaded shape): the title, "Frame k of F" with the shape's scale in
// that frame, and for the colour styles the bar of that frame's colours.
int AnimationFrameLegend(int frame, int frames, int style, double shapeFactor);
// Boxes of the main colour bar for a window `width` pixels wide: 16, 20, 30 or 36.
int ColourBarBoxCount(int width);
// A label: "%3.2e", with a leading blank when the value is 0 or more.
int FormatBarLabel(char* out, int size, double value);
int FormatBarLabelDigits(char* out, int size, double value, int decimals);
// Decimals of the labels of `values` (top to bottom): 2, or the fewest up to 6 with which
// neighbouring labels differ.
int BarLabelDecimals(const double* values, int count);
// Beam section stress legend: title by code (1 "Bending S" ... 5 "Shear T") and a bar of 10.
int BeamStressLegend(int code);
int BeamColourBarLabels(const char* title, int count, float minimum, float maximum);
// A box in the current colour as `height` horizontal lines; nothing for a height below 1.
int FillLegendBox(int x, int y, int width, int height);

// The name of a result component ("Displace Z", "Von Mises", "Temperature"; a mode shape's by
// the displacement names) without the title's trailing blanks; 0 and "" for none.
int ResultComponentName(int kind, int component, char* name, int size);
// The unit of a result component as its legend names it ("" for none, and for mode shapes).
const char* ResultComponentUnit(int kind, int component);

// The unit name of a unit-table slot for the current unit system and language ("" unknown).
const char* LegendUnitName(int slot);

void ResetLegend();
