// Legends and colour bars (see Legend.h).
#include "results/Legend.h"

#include <cstdio>
#include <cstring>

#include "graphics/graphics.h"
#include "platform/ui/ui.h"
#include "results/ContourColour.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

int32_t LegendUnitIndex = 0;
ColourBarRecord LastColourBar;

namespace {

constexpr int UnitSlots = 40;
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
    {10, {"BTU/inch/s/F", "Cal/Cm/s/C", "W/M/K", "cW/cm/K", "mW/mm/K"}},
    {11, {"BTU*inch/lb/s^2/F", "Cal*Cm/Kgf/s^2/C", "J/Kg/K", "cJ/Kg/K", "mJ/Kg/K"}},
    {19, {"Volt", "Volt", "Volt", "Volt", "Volt"}},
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
        {"Displace X   ", -1}, {"Displace Y   ", -1}, {"Displace Z   ", -1}, {"Rotation X", -2},
        {"Rotation Y", -2},    {"Rotation Z", -2},    {"Sqrt XYZ   ", -1}};
    static const TitleRow Stress[] = {
        {"Sigma X   ", -1},  {"Sigma Y   ", -1}, {"Sigma Z   ", -1},     {"Tau xy   ", -1},
        {"Tau yz   ", -1},   {"Tau zx   ", -1},  {"Von Mises   ", -1},   {"Safety Factor", -2}};
    static const TitleRow Dynamic[] = {
        {"Displace X   ", -1}, {"Displace Y   ", -1}, {"Displace Z   ", -1},
        {"Velocity X   ", -1}, {"Velocity Y   ", -1}, {"Velocity Z   ", -1},
        {"Accel X   ", -1},    {"Accel Y   ", -1},    {"Accel Z   ", -1}};
    static const TitleRow Thermal[] = {
        {"Temperature", -2}, {"Heat Flux X   ", 14}, {"Heat Flux Y   ", 14}, {"Heat Flux Z   ", 14}};
    static const TitleRow Seepage[] = {
        {"Head   ", 0}, {"Velocity X  ", 8}, {"Velocity Y  ", 8}, {"Velocity Z  ", 8}};
    static const TitleRow Electric[] = {
        {"Voltage   ", -1}, {"Current X", -2}, {"Current Y", -2}, {"Current Z", -2}};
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
    if (!ModeHasLegend(mode))
        return 0;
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
    if (PromptUnitIndex < 0 || PromptUnitIndex >= UnitSlots)
        PromptUnitIndex = LegendUnitIndex;
    if (ResultKind == ResultKindMode) {
        std::snprintf(text, static_cast<std::size_t>(size), "Mode Shape %d", CurrentResultStep + 1);
    } else if (ResultKind == ResultKindBuckling) {
        std::snprintf(text, static_cast<std::size_t>(size), "Mode Shape");
    } else if (const TitleRow* r = TitleFor(ResultKind, ResultComponent)) {
        const char* unit = r->Unit == -2 ? "" : LegendUnitName(r->Unit == -1 ? PromptUnitIndex : r->Unit);
        std::snprintf(text, static_cast<std::size_t>(size), "%s%s", r->Prefix, unit);
    }
    LegendUnitIndex = PromptUnitIndex;
    return 1;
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

int FormatBarLabel(char* out, int size, double value)
{
    if (value >= 0.0)
        return std::snprintf(out, static_cast<std::size_t>(size), " %3.2e", value);
    return std::snprintf(out, static_cast<std::size_t>(size), "%3.2e", value);
}

int ColourBarLabels(const char* title, float minimum, float maximum)
{
    int w = 0;
    MainClientWidth(&w);
    const int n = ColourBarBoxCount(w);
    CopyTitle(title);
    LastColourBar.Count = n;
    SetColour(ForegroundColourIndex);
    DrawText(BarTitleX, BarTitleY, LastColourBar.Title);
    const double step = (static_cast<double>(minimum) - maximum) / (n - 1);
    double value = maximum;
    int y = BarTop;
    for (int i = 0; i < n; ++i) {
        SetContourColourForValue(n - 1 - i, n);
        FillLegendBox(BarTitleX, y, BarBoxWidth, BarBoxHeight);
        SetColour(ForegroundColourIndex);
        // The last box shows the minimum itself, not the sum of the steps.
        FormatBarLabel(LastColourBar.Labels[i], LegendLabelSize, i == n - 1 ? minimum : value);
        DrawText(BarLabelX, y, LastColourBar.Labels[i]);
        value += step;
        y += BarBoxHeight;
    }
    return 1;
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
    double value = maximum;
    int y = BeamBarTop;
    for (int k = 0; k < count; ++k) {
        SetContourColourForValue(count - 1 - k, count);
        FillLegendBox(x0, y, BeamBoxWidth, BeamBoxHeight);
        SetColour(ColourWhite);
        DeviceRoutineTable.DevRectangle(x0, y, BeamBoxWidth, BeamBoxHeight);
        FormatBarLabel(LastColourBar.Labels[k], LegendLabelSize, value);
        DrawTextDirect(column, y, LastColourBar.Labels[k], static_cast<int>(std::strlen(LastColourBar.Labels[k])));
        value += step;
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
    std::memset(&LastColourBar, 0, sizeof LastColourBar);
}
