// The data side of the result list: unit factors by unit system and chosen unit, the temperature
// scales, one result loaded and converted for a page, the beam stress rows of the engine's
// listing, the row range of a listing, the warning texts of the pages and the selection of the
// extreme values of one component.
//
// Results are converted for display only: the result files and the model stay in the model's
// unit system.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "listings/Listings.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/Dialogs.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

float LengthUnitFactors[ListUnitFactorCount];
float ForceUnitFactors[ListUnitFactorCount];
float ListLengthFactor = 1.0f;
float ListStressFactor = 1.0f;
int32_t ListRowFrom = 0;
int32_t ListRowTo = 0;
int32_t BeamStressRowCount = 0;
float CaseValueTable[CaseValueSlots];

namespace {

constexpr float LengthTable[ListUnitFactorCount] = {
    1.0f,     2.54f,  0.0254f, 2.54f,  25.4f,     // American standard: in
    0.3937f,  1.0f,   0.01f,   1.0f,   10.0f,     // Metric: cm
    39.37f,   100.0f, 1.0f,    100.0f, 1000.0f,   // International: m
    0.3937f,  1.0f,   0.01f,   1.0f,   10.0f,     // CM
    0.03937f, 0.1f,   0.001f,  0.1f,   1.0f,      // MM
};
constexpr float ForceTable[ListUnitFactorCount] = {
    1.0f,       0.4536f,   4.445f, 444.5f, 4445.0f,
    2.2f,       1.0f,      9.8f,   980.0f, 9800.0f,
    0.2244f,    0.102f,    1.0f,   100.0f, 1000.0f,
    0.002244f,  0.00102f,  0.01f,  1.0f,   10.0f,
    0.0002244f, 0.000102f, 0.001f, 0.1f,   1.0f,
};

// The factor entry of the model's system and the chosen unit; -1 for no conversion (the
// user-defined system, no unit chosen, or a system or unit outside the tables).
int FactorEntry(int unit)
{
    if (UnitSystem < 0 || UnitSystem > 4 || unit < 0 || unit > 4) return -1;
    return UnitSystem * 5 + unit;
}

void ScaleSlot(int slot, int64_t count, float factor)
{
    float* v = slot >= 0 && slot < ResultSlotCount ? ResultArrays[slot] : nullptr;
    if (!v) return;
    for (int64_t i = 0; i < count; ++i) v[i] *= factor;
}

void OneCase(int index)
{
    SetSingleLoadCase(index);
    PromptListKind = 0;
}

bool HasBeamGroup()
{
    const int groups = ElementGroupTable ? std::clamp(ElementGroupCount, 0, ElementGroupCapacity) : 0;
    for (int g = 0; g < groups; ++g)
        if (ElementGroupTable[g].ElementKind == 2) return true;
    return false;
}

// The whole-number field `field` (1-based) of a line of blank-separated words; 0 when the line
// has fewer fields or the field is not a number.
int WholeField(const char* line, int field, int* out)
{
    char copy[ListBeamLineSize];
    std::snprintf(copy, sizeof copy, "%s", line);
    int k = 0;
    for (char* w = std::strtok(copy, " \t\r\n"); w; w = std::strtok(nullptr, " \t\r\n")) {
        if (++k < field) continue;
        char* end = nullptr;
        const long v = std::strtol(w, &end, 10);
        if (end == w || v < -2147483647L || v > 2147483647L) return 0;
        *out = static_cast<int>(v);
        return 1;
    }
    return 0;
}

} // namespace

int InitListUnitFactors()
{
    std::memcpy(LengthUnitFactors, LengthTable, sizeof LengthUnitFactors);
    std::memcpy(ForceUnitFactors, ForceTable, sizeof ForceUnitFactors);
    return 1;
}

int SetListRowContext(int from, int to, int)
{
    ListRowFrom = from;
    ListRowTo = to;
    return 1;
}

int ConvertTemperatureUnit(int target, float* value)
{
    if (!value) return 1;
    // The model's scale: 0 Fahrenheit, 1 Celsius, 2 Kelvin; the user-defined system has none.
    const int model = UnitSystem == 0 ? 0 : (UnitSystem == 1 ? 1 : (UnitSystem >= 2 && UnitSystem <= 4 ? 2 : -1));
    const int to = target <= 0 ? 0 : (target == 1 ? 1 : 2);
    if (model < 0 || target < 0 || target > 4 || model == to) return 1;
    float v = *value;
    // Through Celsius.
    if (model == 0) v = (v - 32.0f) * 0.5555556f;
    else if (model == 2) v = v - 273.16f;
    if (to == 0) v = v * 1.8f + 32.0f;
    else if (to == 2) v = v + 273.16f;
    *value = v;
    return 1;
}

int ReadBeamStressListing(int index)
{
    BeamStressRowCount = 0;
    if (!HasBeamGroup() || ElementCount < 1) return 0;
    char path[1024];
    if (!ResultFilePath("OUT", path, sizeof path)) return 0;
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    const int64_t rows = 2 * static_cast<int64_t>(ElementCount);
    if (!AllocResultBlock(ResultKindStress, 6, rows)) {
        std::fclose(f);
        return 0;
    }
    int caseNumber = 0, element = 0, expected = 0;
    int32_t count = 0;
    char line[ListBeamLineSize];
    while (std::fgets(line, sizeof line, f)) {
        // The rest of a longer line is skipped, not read as lines of its own.
        if (!std::strchr(line, '\n') && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        }
        // Short and blank lines are skipped; they use up no row of a stress header.
        if (std::strlen(line) < 2 || std::strspn(line, " \t\r\n") == std::strlen(line)) continue;
        if (std::strncmp(line, "LINEAR ANALYSIS LOAD CASE NUMBER =", 34) == 0) {
            int c = 0;
            if (WholeField(line, 7, &c)) caseNumber = c;
        }
        if (std::strlen(line) >= 65 && std::strncmp(line + 61, "BEAM", 4) == 0) {
            int m = 0;
            if (WholeField(line, 3, &m)) element = m;
        }
        if (index != caseNumber - 1) continue;
        if (expected > 0) {
            int node = 0;
            float v[8] = {};
            if (std::sscanf(line, "%d %g %g %g %g %g %g %g %g", &node, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                            &v[6], &v[7]) == 9) {
                if (count < rows) {
                    ResultArrays[0][count] = static_cast<float>(node);
                    ResultArrays[1][count] = static_cast<float>(element);
                    ResultArrays[2][count] = v[0];
                    ResultArrays[3][count] = v[6];
                    ResultArrays[4][count] = v[7];
                    ResultArrays[5][count] = v[5];
                    ++count;
                }
            }
            --expected;
        } else {
            char first[ListBeamLineSize] = {};
            if (std::sscanf(line, "%199s", first) == 1 && std::strncmp(first, "P/A", 3) == 0) expected = 2;
        }
    }
    std::fclose(f);
    BeamStressRowCount = count;
    if (count == 0) {
        ReleaseStressResult();
        return 0;
    }
    return 1;
}

int LoadResultForList(int kind, int index, int source, int unit)
{
    ResultKind = kind;
    const int e = FactorEntry(unit);
    ListLengthFactor = e < 0 ? 1.0f : LengthUnitFactors[e];
    ListStressFactor = e < 0 ? 1.0f : ForceUnitFactors[e] / ListLengthFactor / ListLengthFactor;
    if (kind < 1 || kind > 11 || kind == 9 || kind == 10) return 1;
    // A FEMAP model's readers take only its defined nodes; the list reads every node.
    const int femap = ProjectState.FemapLinkMode;
    ProjectState.FemapLinkMode = 0;
    ResultSource = source;
    int loaded = 0;
    switch (kind) {
        case 1:
        case 2:
            OneCase(index);
            loaded = LoadResult(kind);
            break;
        case 3:
        case 4:
            OneCase(index);
            CurrentResultStep = index;
            loaded = LoadResult(kind);
            break;
        case 11:
            OneCase(index);
            loaded = ReadBeamStressListing(index);
            break;
        default:
            CurrentResultStep = index;
            loaded = LoadResult(kind);
            break;
    }
    ProjectState.FemapLinkMode = femap;
    if (!loaded) return 0;
    const int64_t nodes = NodeCount;
    switch (kind) {
        case 1:
        case 3:
        case 4:
            for (int s = 0; s <= 6; ++s) ScaleSlot(s, nodes, ListLengthFactor);
            break;
        case 2:
            for (int s = 3; s <= 9; ++s) ScaleSlot(s, nodes, ListStressFactor);
            break;
        case 5:
            for (int s = 0; s <= 8; ++s) ScaleSlot(s, nodes, ListLengthFactor);
            break;
        case 6:
            if (ResultArrays[0])
                for (int64_t i = 0; i < nodes; ++i) ConvertTemperatureUnit(unit, &ResultArrays[0][i]);
            break;
        case 7:
            for (int s = 0; s <= 3; ++s) ScaleSlot(s, nodes, ListLengthFactor);
            break;
        case 11:
            ScaleSlot(3, BeamStressRowCount, ListStressFactor);
            ScaleSlot(4, BeamStressRowCount, ListStressFactor);
            break;
        default: break;   // electric results are listed as stored
    }
    return 1;
}

const char* ListWarningText(int listId)
{
    switch (listId) {
        case 1102:
            return NodeCount < 1 ? "Please generate mesh before listing node coordinates" : "Results not available";
        case 1122: return "Please run Static Analysis before listing stresses";
        case 1142: return "Please run Static Analysis before listing displacements";
        case 1422: return "No beam element in this project.";
        case 1162: return "Please run Buckling Analysis before listing mode shapes";
        case 1182: return "Please run Buckling Analysis before listing critical loads";
        case 1202: return "Please run Frequency Analysis before listing mode shapes";
        case 1222: return "Please run Frequency Analysis before listing frequencies";
        case 1242: return "Please run Dynamic Analysis before listing displacements";
        case 1262: return "Please run Dynamic Analysis before listing velocities";
        case 1282: return "Please run Dynamic Analysis before listing accelerations";
        case 1302: return "Please run Thermal Analysis before listing temperatures";
        case 1322: return "Please run Seepage Analysis before listing pressure heads";
        case 1342: return "Please run Electric Analysis before listing voltages";
        case 1362: return "Please run Nonlinear Analysis before listing stresses";
        case 1382: return "Please run Nonlinear Analysis before listing displacements";
        default: return "Please run the appropriate analysis before listing results";
    }
}

int SelectExtremeValues(const float* values, int32_t count, int mode, double percentage, double allowable,
                        std::vector<ExtremeRow>* rows)
{
    rows->clear();
    if (!values || count < 1 || mode < 0 || mode > 3) return 0;
    std::vector<double> key(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const double v = values[i];
        key[static_cast<std::size_t>(i)] = mode == 0 ? -v : (mode == 1 ? v : std::fabs(v));
    }
    std::vector<int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Largest key first; equal keys keep the row order.
    std::stable_sort(order.begin(), order.end(), [&key](int32_t a, int32_t b) {
        return key[static_cast<std::size_t>(a)] > key[static_cast<std::size_t>(b)];
    });
    const double top = key[static_cast<std::size_t>(order.front())];
    const double bottom = key[static_cast<std::size_t>(order.back())];
    const double threshold = mode == 3 ? allowable : top - (top - bottom) * percentage * 0.01;
    for (int32_t r : order) {
        if (!(key[static_cast<std::size_t>(r)] >= threshold)) break;
        rows->push_back({r, values[r]});
    }
    return static_cast<int>(rows->size());
}
