// Legends and colour bars (see Legend.h).
#include "results/Legend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/graphics.h"
#include "platform/ui/ui.h"
#include "results/Animation.h"
#include "results/ContourColour.h"
#include "results/ResultReaders.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

int32_t LegendUnitIndex = 0;
int32_t ResultPictureDrawing = 0;
ColourBarRecord LastColourBar;

namespace {

constexpr int UnitSlots = 40;
constexpr int UnitLength = 0, UnitTemperature = 5, UnitVelocity = 8, UnitAcceleration = 9, UnitVoltage = 19,
              UnitRotation = 34;
constexpr int NoteSpacing = 16;   // the note lines stand above the title, one text line apart
constexpr int BarTitleX = 40, BarTitleY = 49, BarTop = 70, BarBoxWidth = 7, BarBoxHeight = 17;
constexpr int BarLabelX = 52;
constexpr int BeamBarTop = 30, BeamBoxWidth = 14, BeamBoxHeight = 12;

// The unit names the legends use, by unit system 0 to 4, until the shell's unit-name table
// answers through its dialog service.
struct UnitRow {
    int Slot;
    const char* Names[5];
};
constexpr UnitRow KnownUnits[] = {
    {0, {"inch", "Cm", "Meter", "cm", "mm"}},
    {3, {"lb", "Kgf", "Newton", "", ""}},
    {4, {"psi", "Kgf/Cm^2", "Pascal", "cNewton/cm^2", "mNewton/mm^2 (KPa)"}},
    {5, {"Fahrenheit", "Centigrade", "Kelvin", "Kelvin", "Kelvin"}},
    {6, {"lb*s*s/in^4", "Kgf*s*s/Cm^4", "Kg/M^3", "Kg/cm^3", "Kg/mm^3"}},
    {8, {"inch/s", "Cm/s", "m/s", "cm/s", "mm/s"}},
    {9, {"inch/s^2", "Cm/s^2", "m/s^2", "cm/s^2", "mm/s^2"}},
    {10, {"BTU/inch/s/F", "Cal/Cm/s/C", "W/M/K", "cW/cm/K", "mW/mm/K"}},
    {11, {"BTU*inch/lb/s^2/F", "Cal*Cm/Kgf/s^2/C", "J/Kg/K", "cJ/Kg/K", "mJ/Kg/K"}},
    {19, {"Volt", "Volt", "Volt", "Volt", "Volt"}},
    {34, {"radian", "radian", "radian", "radian", "radian"}},
    {33, {"lb*s*s/in", "Kgf*s*s/Cm", "Kg", "Kg", "Kg"}},
};

const char* StandinUnitName(int slot)
{
    const int system = UnitSystem;
    if (system < 0 || system > 4)
        return "";
    if (CurrentVariant() == 1) {
        if (system == 0 && slot == 6)
            return "lb*s*s/inch^4";
        if (system == 0 && slot == 33)
            return "lb*s*s/inch";
        if (system == 3 && slot == 4)
            return "CNewton/cm^2";
        if (system == 4 && slot == 4)
            return "MNewton/mm^2 (KPa)";
    }
    for (const UnitRow& r : KnownUnits)
        if (r.Slot == slot)
            return r.Names[system];
    return "";
}

// Title prefixes by component; the unit (when there is one) follows the prefix.
struct TitleRow {
    const char* Prefix;
    int Unit; // -2 no unit, -1 the chosen unit, else that unit slot
};

const TitleRow* TitleFor(int kind, int component)
{
    static const TitleRow Displacement[] = {
        {"Displace X   ", -1},       {"Displace Y   ", -1},       {"Displace Z   ", -1},
        {"Rotation X   ", UnitRotation}, {"Rotation Y   ", UnitRotation}, {"Rotation Z   ", UnitRotation},
        {"Sqrt XYZ   ", -1}};
    static const TitleRow Stress[] = {
        {"Sigma X   ", -1},  {"Sigma Y   ", -1}, {"Sigma Z   ", -1},     {"Tau xy   ", -1},
        {"Tau yz   ", -1},   {"Tau zx   ", -1},  {"Von Mises   ", -1},   {"Safety Factor", -2}};
    // A dynamic step's displacements, velocities and accelerations each in their own unit.
    static const TitleRow Dynamic[] = {
        {"Displace X   ", UnitLength},   {"Displace Y   ", UnitLength},   {"Displace Z   ", UnitLength},
        {"Velocity X   ", UnitVelocity}, {"Velocity Y   ", UnitVelocity}, {"Velocity Z   ", UnitVelocity},
        {"Accel X   ", UnitAcceleration}, {"Accel Y   ", UnitAcceleration}, {"Accel Z   ", UnitAcceleration}};
    static const TitleRow Thermal[] = {
        {"Temperature   ", UnitTemperature}, {"Heat Flux X   ", 14}, {"Heat Flux Y   ", 14}, {"Heat Flux Z   ", 14}};
    static const TitleRow Seepage[] = {
        {"Head   ", 0}, {"Velocity X  ", 8}, {"Velocity Y  ", 8}, {"Velocity Z  ", 8}};
    static const TitleRow Electric[] = {
        {"Voltage   ", UnitVoltage}, {"Current X", -2}, {"Current Y", -2}, {"Current Z", -2}};
    switch (kind) {
    case ResultKindDisplacement:
        return component >= 0 && component <= 6 ? &Displacement[component] : nullptr;
    case ResultKindStress:
        return component >= 3 && component <= 10 ? &Stress[component - 3] : nullptr;
    case ResultKindDynamic:
        return component >= 0 && component <= 8 ? &Dynamic[component] : nullptr;
    case ResultKindThermal:
        return component >= 0 && component <= 3 ? &Thermal[component] : nullptr;
    case ResultKindSeepage:
        return component >= 0 && component <= 3 ? &Seepage[component] : nullptr;
    case ResultKindElectric:
        return component >= 0 && component <= 3 ? &Electric[component] : nullptr;
    default:
        return nullptr;
    }
}

void MainClientWidth(int* w)
{
    int h = 0;
    *w = 0;
    if (MainWindow)
        ui::ClientSize(MainWindow, w, &h);
}

void DrawText(int x, int y, const char* text)
{
    DeviceRoutineTable.DevText(x, y, text, static_cast<int>(std::strlen(text)));
}

void CopyTitle(const char* title)
{
    std::snprintf(LastColourBar.Title, sizeof LastColourBar.Title, "%s", title ? title : "");
}

} // namespace

const char* LegendUnitName(int slot)
{
    if (slot < 0 || slot >= UnitSlots)
        return "";
    if (DialogServices.UnitName) {
        const char* s = DialogServices.UnitName(slot);
        return s ? s : "";
    }
    return StandinUnitName(slot);
}

int ResultComponentName(int kind, int component, char* name, int size)
{
    if (!name || size < 1)
        return 0;
    name[0] = '\0';
    const TitleRow* r = TitleFor(kind == ResultKindMode || kind == ResultKindBuckling ? ResultKindDisplacement : kind,
                                 component);
    if (!r)
        return 0;
    std::snprintf(name, static_cast<std::size_t>(size), "%s", r->Prefix);
    for (int k = static_cast<int>(std::strlen(name)) - 1; k >= 0 && name[k] == ' '; --k)
        name[k] = '\0';
    return 1;
}

const char* ResultComponentUnit(int kind, int component)
{
    // A mode shape is normalised: its values have no unit.
    if (kind == ResultKindMode || kind == ResultKindBuckling)
        return "";
    const TitleRow* r = TitleFor(kind, component);
    if (!r || r->Unit == -2)
        return "";
    if (r->Unit >= 0)
        return LegendUnitName(r->Unit);
    const int chosen = PromptUnitIndex >= 0 && PromptUnitIndex < UnitSlots ? PromptUnitIndex : LegendUnitIndex;
    return LegendUnitName(chosen);
}

int DrawLegendIfShown(int mode)
{
    if (ShadingState.AnimationFlag)
        return 0;
    ValueLegend(mode);
    return 1;
}

int ModeHasLegend(int mode) { return mode == 107; }

int ValueLegend(int mode)
{
    if (!ModeHasLegend(mode)) {
        // The shaded shape of a result names its result and scale, without a colour bar.
        if (mode == 51 && ResultPictureDrawing)
            return ShapeLegend();
        return 0;
    }
    char title[LegendTitleSize] = "";
    LegendTitle(title, sizeof title);
    ColourBarLabels(title, ContourRange.Minimum, ContourRange.Maximum);
    return 1;
}

int LegendTitle(char* text, int size)
{
    if (!text || size < 1)
        return 0;
    text[0] = '\0';
    const std::size_t room = static_cast<std::size_t>(size);
    if (PromptUnitIndex < 0 || PromptUnitIndex >= UnitSlots)
        PromptUnitIndex = LegendUnitIndex;
    if (ResultKind == ResultKindMode) {
        // The mode number and its frequency tell one mode picture from another.
        std::snprintf(text, room, "Mode Shape %d   %g Hz", CurrentResultStep + 1,
                      static_cast<double>(ModeValue) * RadiansToHertz);
    } else if (ResultKind == ResultKindBuckling) {
        std::snprintf(text, room, "Buckling Mode, Load Case %d   Load Factor %g", CurrentResultStep + 1,
                      static_cast<double>(BucklingLoadFactor));
    } else if (const TitleRow* r = TitleFor(ResultKind, ResultComponent)) {
        const char* unit = r->Unit == -2 ? "" : LegendUnitName(r->Unit == -1 ? PromptUnitIndex : r->Unit);
        std::snprintf(text, room, "%s%s", r->Prefix, unit);
    } else if (ResultComponent < 0 && (ResultKind == ResultKindDisplacement || ResultKind == ResultKindDynamic)) {
        std::snprintf(text, room, "%s", ResultKind == ResultKindDynamic ? "Dynamic Displacement" : "Displacement");
    }
    LegendUnitIndex = PromptUnitIndex;
    return 1;
}

int LegendNotes(char notes[LegendNoteCount][LegendTitleSize], const char* shapeNote)
{
    int n = 0;
    for (int i = 0; i < LegendNoteCount; ++i)
        notes[i][0] = '\0';
    // A mode shape's values are those of its normalised shape: the component, with no unit.
    if ((ResultKind == ResultKindMode || ResultKind == ResultKindBuckling) && ResultComponent >= 0) {
        char name[48];
        if (ResultComponentName(ResultKind, ResultComponent, name, sizeof name))
            std::snprintf(notes[n++], LegendTitleSize, "%s, normalised shape", name);
    }
    if (shapeNote)
        std::snprintf(notes[n++], LegendTitleSize, "%s", shapeNote);
    else if (NodesDeformed())
        std::snprintf(notes[n++], LegendTitleSize, "Deformed shape x %.4g", static_cast<double>(DeformationFactor));
    return n;
}

// The legend stands over the model's left part: the rows of its texts are cleared to the
// window's background first, so they are never written over the faces under them. A title or
// note line gets a box of its own text; the bar's labels one column as wide as the widest.
static void ClearTextRows(int x, int y, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    SetColour(BackgroundFillIndex(BackgroundScheme));
    DeviceRoutineTable.DevFilledRectangle(x, y, width, height);
}

static void ClearLegendLine(int x, int y, const char* text)
{
    if (text && text[0])
        ClearTextRows(x - 1, y, DeviceRoutineTable.DevTextWidth(text) + 2, DrawingPixels(NoteSpacing) - 1);
}

static int ClearLegendArea(const char* title, int noteCount, const char notes[LegendNoteCount][LegendTitleSize],
                           int boxes, const char (*labels)[LegendLabelSize])
{
    const int x = DrawingPixels(BarTitleX);
    ClearLegendLine(x, DrawingPixels(BarTitleY), title);
    for (int i = 0; i < noteCount && i < LegendNoteCount; ++i)
        ClearLegendLine(x, DrawingPixels(BarTitleY - NoteSpacing * (noteCount - i)), notes[i]);
    int widest = 0;
    for (int i = 0; i < boxes; ++i)
        widest = std::max(widest, DeviceRoutineTable.DevTextWidth(labels[i]));
    const int top = DrawingPixels(BarTop);
    if (boxes > 0)
        ClearTextRows(DrawingPixels(BarLabelX) - 1, top, widest + 2, DrawingPixels(BarTop + BarBoxHeight * boxes) - top);
    SetColour(ForegroundColourIndex);
    return 1;
}

int DrawLegendNotes(int count, const char notes[LegendNoteCount][LegendTitleSize])
{
    LastColourBar.NoteCount = 0;
    for (int i = 0; i < count && i < LegendNoteCount; ++i) {
        std::snprintf(LastColourBar.Notes[i], LegendTitleSize, "%s", notes[i]);
        // The first note stands right above the title, the next above it.
        DrawText(DrawingPixels(BarTitleX), DrawingPixels(BarTitleY - NoteSpacing * (count - i)), LastColourBar.Notes[i]);
        LastColourBar.NoteCount = i + 1;
    }
    return 1;
}

// A legend of title and notes only, without a colour bar.
static int TitleLegend(const char* title, int count, const char notes[LegendNoteCount][LegendTitleSize])
{
    CopyTitle(title);
    LastColourBar.Count = 0;
    ClearLegendArea(LastColourBar.Title, count, notes, 0, nullptr);
    SetColour(ForegroundColourIndex);
    DrawText(DrawingPixels(BarTitleX), DrawingPixels(BarTitleY), LastColourBar.Title);
    return DrawLegendNotes(count, notes);
}

int ShapeLegend()
{
    char title[LegendTitleSize] = "";
    LegendTitle(title, sizeof title);
    char notes[LegendNoteCount][LegendTitleSize];
    const int count = LegendNotes(notes, nullptr);
    return TitleLegend(title, count, notes);
}

int ColourBarBoxCount(int width)
{
    if (width <= 650)
        return 16;
    if (width <= 750)
        return 20;
    if (width <= 1000)
        return 30;
    return 36;
}

int FormatBarLabel(char* out, int size, double value) { return FormatBarLabelDigits(out, size, value, 2); }

int FormatBarLabelDigits(char* out, int size, double value, int decimals)
{
    if (value >= 0.0)
        return std::snprintf(out, static_cast<std::size_t>(size), " %3.*e", decimals, value);
    return std::snprintf(out, static_cast<std::size_t>(size), "%3.*e", decimals, value);
}

int BarLabelDecimals(const double* values, int count)
{
    // Two decimals, or as many more as it takes for neighbouring labels to differ; single
    // precision values hold no more than seven significant digits.
    int decimals = 2;
    for (; decimals < 6; ++decimals) {
        char a[LegendLabelSize], b[LegendLabelSize];
        bool apart = true;
        for (int i = 0; i + 1 < count && apart; ++i) {
            FormatBarLabelDigits(a, sizeof a, values[i], decimals);
            FormatBarLabelDigits(b, sizeof b, values[i + 1], decimals);
            apart = std::strcmp(a, b) != 0;
        }
        if (apart)
            break;
    }
    return decimals;
}

int ColourBarLabels(const char* title, float minimum, float maximum)
{
    char notes[LegendNoteCount][LegendTitleSize];
    const int noteCount = LegendNotes(notes, nullptr);
    return ColourBarWithNotes(title, noteCount, notes, minimum, maximum);
}

int ColourBarWithNotes(const char* title, int noteCount, const char notes[LegendNoteCount][LegendTitleSize],
                       float minimum, float maximum)
{
    int w = 0;
    MainClientWidth(&w);
    const bool uniform = UniformContourRange(maximum, minimum) != 0;
    // A uniform field is one colour (the lowest level, as its nodes are painted) and one value.
    const int n = uniform ? 1 : ColourBarBoxCount(w);
    CopyTitle(title);
    LastColourBar.Count = n;
    double values[ColourBarMostBoxes];
    const double step = n > 1 ? (static_cast<double>(minimum) - maximum) / (n - 1) : 0.0;
    for (int i = 0; i < n; ++i)
        values[i] = maximum + i * step;
    // The last box shows the minimum itself, not the sum of the steps.
    values[n - 1] = uniform ? 0.5 * (static_cast<double>(maximum) + minimum) : minimum;
    const int decimals = uniform ? 5 : BarLabelDecimals(values, n);
    for (int i = 0; i < n; ++i)
        FormatBarLabelDigits(LastColourBar.Labels[i], LegendLabelSize, values[i], decimals);
    ClearLegendArea(LastColourBar.Title, noteCount, notes, n, LastColourBar.Labels);
    SetColour(ForegroundColourIndex);
    DrawText(DrawingPixels(BarTitleX), DrawingPixels(BarTitleY), LastColourBar.Title);
    DrawLegendNotes(noteCount, notes);
    // Rows in screen pixels, each placed on the drawing target's pixels, so a page's rows add
    // up to the same bar as the screen's.
    for (int i = 0; i < n; ++i) {
        if (uniform)
            SetContourColourForValue(0, ContourLevelCount);
        else
            SetContourColourForValue(n - 1 - i, n);
        const int y = DrawingPixels(BarTop + BarBoxHeight * i);
        const int next = DrawingPixels(BarTop + BarBoxHeight * (i + 1));
        FillLegendBox(DrawingPixels(BarTitleX), y, DrawingPixels(BarBoxWidth), next - y);
        SetColour(ForegroundColourIndex);
        DrawText(DrawingPixels(BarLabelX), y, LastColourBar.Labels[i]);
    }
    return 1;
}

int AnimationFrameLegend(int frame, int frames, int style, double shapeFactor)
{
    char title[LegendTitleSize] = "";
    LegendTitle(title, sizeof title);
    char shape[LegendTitleSize];
    if (style == 21)
        std::snprintf(shape, sizeof shape, "Frame %d of %d", frame + 1, frames);
    else
        std::snprintf(shape, sizeof shape, "Frame %d of %d, deformed shape x %.4g", frame + 1, frames, shapeFactor);
    char notes[LegendNoteCount][LegendTitleSize];
    const int count = LegendNotes(notes, shape);
    if (style == 23) {
        return TitleLegend(title, count, notes);
    }
    // The colours grow over the series: frame k of F paints the full range over k / (F - 1) of
    // the ramp, so its bar runs from the minimum up to minimum + span x (F - 1) / k.
    const float minimum = ContourRange.Minimum, maximum = ContourRange.Maximum;
    const double share = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
    if (UniformContourRange(maximum, minimum) || share >= 1.0)
        return ColourBarWithNotes(title, count, notes, minimum, maximum);
    if (share <= 0.0) {
        // Every node still in the lowest colour: no bar to read values from yet.
        return TitleLegend(title, count, notes);
    }
    const double top = minimum + (static_cast<double>(maximum) - minimum) / share;
    return ColourBarWithNotes(title, count, notes, minimum, static_cast<float>(top));
}

int BeamStressLegend(int code)
{
    static const char* const Titles[] = {"Bending S", "Bending T", "Combine", "Shear S", "Shear T"};
    const char* title = code >= 1 && code <= 5 ? Titles[code - 1] : "";
    return BeamColourBarLabels(title, 10, ContourRange.Minimum, ContourRange.Maximum);
}

int BeamColourBarLabels(const char* title, int count, float minimum, float maximum)
{
    if (count < 1)
        return 0;
    if (count > ColourBarMostBoxes)
        count = ColourBarMostBoxes;
    // The bar stands at the right of the beam section picture (the window when there is none).
    int width = 0;
    if (raster::Image* p = GraphicsServices.BeamSectionPicture())
        width = p->width;
    else
        MainClientWidth(&width);
    const int x0 = width - 100;
    const int column = static_cast<int>(x0 + 16.8) - 3;
    CopyTitle(title);
    LastColourBar.Count = count;
    SetColour(ColourWhite);
    DrawTextDirect(x0, 14, LastColourBar.Title, static_cast<int>(std::strlen(LastColourBar.Title)));
    const double step = (static_cast<double>(minimum) - maximum) / count;
    double values[ColourBarMostBoxes];
    for (int k = 0; k < count; ++k)
        values[k] = maximum + k * step;
    const int decimals = BarLabelDecimals(values, count);
    int y = BeamBarTop;
    for (int k = 0; k < count; ++k) {
        SetContourColourForValue(count - 1 - k, count);
        FillLegendBox(x0, y, BeamBoxWidth, BeamBoxHeight);
        SetColour(ColourWhite);
        DeviceRoutineTable.DevRectangle(x0, y, BeamBoxWidth, BeamBoxHeight);
        FormatBarLabelDigits(LastColourBar.Labels[k], LegendLabelSize, values[k], decimals);
        DrawTextDirect(column, y, LastColourBar.Labels[k], static_cast<int>(std::strlen(LastColourBar.Labels[k])));
        y += BeamBoxHeight;
    }
    return 1;
}

int FillLegendBox(int x, int y, int width, int height)
{
    for (int k = 0; k < height; ++k)
        DeviceRoutineTable.DevLine(x, y + k, x + width, y + k);
    return 1;
}

void ResetLegend()
{
    LegendUnitIndex = 0;
    ResultPictureDrawing = 0;
    std::memset(&LastColourBar, 0, sizeof LastColourBar);
}
