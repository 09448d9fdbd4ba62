// Results that feed other areas: the temperature and voltage blocks written back into the next
// analysis input file, the surface report of the On Surface contours, the reactions of the
// listing's nodal force balance, and the model's volume, mass and centre of gravity.
#include "results/FieldResults.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/InputBc.h"
#include "platform/os/os.h"
#include "properties/BcStore.h"
#include "properties/Material.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

// Tells the user which block is missing and why, in one message; the callers then return 0 with
// nothing written to the file.
void LeftOut(const char* block, const char* why)
{
    char line[192];
    std::snprintf(line, sizeof line, "%s is left out of the analysis input file: %s.", block, why);
    ResultPrint(line);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Blocks of the analysis input file

int WriteTemperatureLoads(FILE* file)
{
    if (!file)
        return 0;
    // Reading the thermal result replaces whatever result was loaded.
    ReleaseResult();
    ReleaseThermalResult();
    // HeatCoupling counts time steps from 1 and CurrentResultStep from 0, so coupling to step 3
    // sets 2. It must be set before ReadThermal runs.
    const int step = ControlRecord.HeatCoupling;
    CurrentResultStep = step - 1;
    if (!ReadThermal()) {
        char why[96];
        std::snprintf(why, sizeof why, "no thermal result of time step %d can be read", step);
        LeftOut("#TEMPERATURE", why);
        return 0;
    }
    // The whole block is gathered in memory first, because the node values are gone once the
    // thermal result is released.
    std::string text = "#TEMPERATURE\n";
    char line[64];
    for (int32_t n = 0; n < NodeCount; ++n) {
        std::snprintf(line, sizeof line, "%d %f\n", n + 1, static_cast<double>(ResultArrays[0][n]));
        text += line;
    }
    ReleaseThermalResult();
    std::fputs(text.c_str(), file);
    // The error mark of a stream stays set until it is cleared, so an earlier failed write to the
    // same file also gives 0 here.
    return std::ferror(file) ? 0 : 1;
}

int WriteFieldLoads(FILE* file)
{
    if (!file)
        return 0;
    ReleaseResult();
    ReleaseElectricResult();
    // Unlike the temperatures, the voltages have no step to choose; the first one is taken.
    CurrentResultStep = 0;
    if (!ReadElectric()) {
        LeftOut("#VOLTAGE", "no electric result can be read");
        return 0;
    }
    // The #HEATGEN heading gets no rows of its own; the node rows that follow belong to #VOLTAGE.
    std::string text = "#HEATGEN\n#VOLTAGE\n";
    char line[64];
    for (int32_t n = 0; n < NodeCount; ++n) {
        // %g keeps six significant digits, so a small voltage survives: 0.0000124 is written as
        // 1.24e-05, where the %f of the temperature rows would leave 0.000012.
        std::snprintf(line, sizeof line, "%d %g\n", n + 1, static_cast<double>(ResultArrays[0][n]));
        text += line;
    }
    ReleaseElectricResult();
    std::fputs(text.c_str(), file);
    return std::ferror(file) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Surface report

namespace {

// Layout of the report for one result kind. Title is itself a printf format, so its number of %d
// must match the arguments that WriteSurfaceReport passes.
struct SurfaceReportForm {
    const char* Title;
    const char* Columns;
    const char* Format; // of one value
    // Indices into ResultArrays in the order of the column headings; only the first Count entries
    // are used.
    int Slots[9];
    int Count;
};

// Indexed by ResultKind - 1, so the rows must stay in the order of ResultKindCode. The stress row
// starts with slot 9, the Von Mises value that ReadStress computes, ahead of the components in
// slots 3 to 8.
const SurfaceReportForm SurfaceReportForms[8] = {
    {"\tThe Displacement On The Surface %d",
     "Node\t Dx\t\t\t Dy\t\t\t Dz\t\t\t X_ROT\t\t\t Y-ROT\t\t\t Z-ROT", "\t%16.8e", {0, 1, 2, 3, 4, 5}, 6},
    {"\tThe Stress On The Surface %d",
     "Node\t Von Mieses\t\t Stress X\t\t Stress Y\t\t Stress Z\t\t Stress XY\t\t Stress YZ\t\t Stress ZX",
     "\t%16.8e", {9, 3, 4, 5, 6, 7, 8}, 7},
    {"\tThe Frequency %d Mode Shape On The Surface %d", "Node\t Dx\t\t\t Dy\t\t\t Dz", "\t%16.8e", {0, 1, 2}, 3},
    {"\tThe Buckling Mode Shape On The Surface %d", "Node\t Dx\t\t\t Dy\t\t\t Dz", "\t%16.8e", {0, 1, 2}, 3},
    {"\tThe Dynamic Variables On The Surface %d",
     "Node\tX Displacement\tY Displacement\tZ Displacement\tX Velocity\tY Velocity\tZ Velocity\tX "
     "Acceleration\tY Acceleration\tZ Acceleration",
     "\t%14.6e", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
    {"\tThe Thermal On The Surface %d", "Node\t Temperature\t\tHeat Flux X\t\tHeat Flux Y\t\tHeat Flux Z",
     "\t%16.8e", {0, 1, 2, 3}, 4},
    {"\tThe Seepage Head On The Surface %d", "Node\t Seepage Head\t\tFlow X\t\t\t Flow Y\t\t\t Flow Z",
     "\t%16.8e", {0, 1, 2, 3}, 4},
    {"\tThe Electric On The Surface %d", "Node\tVoltage\t\tCurrent X\t\tCurrent Y\t\tCurrennt Z", "\t%16.8e",
     {0, 1, 2, 3}, 4},
};

} // namespace

// Builds the report's path in the fixed data folder, setting that folder up on first use. On
// failure with a usable buffer, out is left as an empty string.
int SurfaceReportPath(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    out[0] = '\0';
    if (FixedDataFolder[0] == '\0')
        InitFixedDataFolder();
    if (FixedDataFolder[0] == '\0')
        return 0;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/OnSurface.dat", FixedDataFolder);
    // snprintf returns the length it needed, so a cut path is refused instead of naming another
    // file. A folder of 10 characters plus the 14 of the file name needs a size of at least 25.
    if (n < 0 || n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int WriteSurfaceReport(int surface)
{
    char path[FolderPathSize + 32];
    if (!SurfaceReportPath(path, sizeof path))
        return 0;
    if (!os::FolderExists(FixedDataFolder))
        os::MakeFolders(FixedDataFolder);
    // Opening for writing empties the previous report, so with no valid ResultKind an empty file
    // remains and the call still succeeds.
    FILE* f = std::fopen(path, "w");
    if (!f)
        return 0;
    if (ResultKind >= ResultKindDisplacement && ResultKind <= ResultKindElectric) {
        const SurfaceReportForm& form = SurfaceReportForms[ResultKind - 1];
        char line[512];
        // Only the mode title takes two numbers. CurrentResultStep 2 and surface 4 give "The
        // Frequency 3 Mode Shape On The Surface 5".
        if (ResultKind == ResultKindMode)
            std::snprintf(line, sizeof line, form.Title, CurrentResultStep + 1, surface + 1);
        else
            std::snprintf(line, sizeof line, form.Title, surface + 1);
        std::fprintf(f, "%s\n\n%s\n", line, form.Columns);
        std::vector<int32_t> nodes;
        EntityNodes(BcEntitySurface, surface, nodes);
        for (int32_t n : nodes) {
            std::fprintf(f, "%d", n + 1);
            for (int k = 0; k < form.Count; ++k) {
                // A slot the reader did not allocate prints as 0, which keeps the columns under
                // their headings.
                const float* slot = ResultArrays[form.Slots[k]];
                std::fprintf(f, form.Format, slot ? static_cast<double>(slot[n]) : 0.0);
            }
            std::fputc('\n', f);
        }
    }
    const int ok = !std::ferror(f);
    // fclose stands first so that the file is closed even after a write error; it also flushes,
    // and a full disk may show only then.
    return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------------------------
// Force balance

namespace {

constexpr int ListingLineSize = 200;
constexpr int ListingWordSize = 64;

bool Begins(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Splits a line into at most `capacity` blank-separated words of bounded length.
int SplitWords(const char* line, char words[][ListingWordSize], int capacity)
{
    int count = 0;
    const char* p = line;
    while (*p && count < capacity) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        int k = 0;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            // Characters past the 63rd are dropped but still stepped over, so the tail of a long
            // word doesn't become a word of its own.
            if (k < ListingWordSize - 1)
                words[count][k++] = *p;
            ++p;
        }
        words[count][k] = '\0';
        ++count;
    }
    return count;
}

// A word read as a number; anything that is not one counts 0 (as a missing number does).
double WordNumber(const char* word)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(word, &end);
    if (end == word || errno == ERANGE || !std::isfinite(v))
        return 0.0;
    return v;
}

// A word read as a whole number: 1 when the whole word is one.
int WordInteger(const char* word, long* out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word, &end, 10);
    // The whole word must be digits with an optional sign: "12" passes and "12a" doesn't. This is
    // how ReadForceBalanceScaled tells node rows from text.
    if (end == word || *end != '\0' || errno == ERANGE)
        return 0;
    *out = v;
    return 1;
}

// Reads one line of at most ListingLineSize characters; the rest of a longer line is skipped.
int ReadListingLine(FILE* f, char* line, int size)
{
    if (!std::fgets(line, size, f))
        return 0;
    const std::size_t length = std::strlen(line);
    // No newline in the buffer means the line was cut, unless it is the last line of the file.
    // Without the skip, its tail would be parsed as a new line.
    if (length > 0 && line[length - 1] != '\n' && !std::feof(f)) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    return 1;
}

} // namespace

int ReadForceBalance(int loadCase) { return ReadForceBalanceScaled(loadCase, 1.0f); }

// Scans the listing with a small state machine: 0 seeks the balance of the case, 1 its NODE
// heading, 2 the LOAD-V row that opens a node's block, 3 the reaction rows of that node. Values
// are added to slots 11 to 16, so ReadStress can call it once per combination entry with that
// entry's factor. It returns 1 once the listing opens, even if the case isn't in it.
int ReadForceBalanceScaled(int loadCase, float factor)
{
    // These slots exist only in a block of 17, which ReadStress allocates for
    // ComponentAtNodeStress; with a smaller block nothing is read.
    for (int k = 11; k <= 16; ++k)
        if (!ResultArrays[k])
            return 0;
    ResultFileHandle listing;
    if (!OpenResultFile("OUT", &listing))
        return 0;
    FILE* f = listing.File;
    char line[ListingLineSize + 2];
    char words[8][ListingWordSize];
    int state = 0;
    long currentCase = 0;
    int32_t node = -1; // 0-based node of the block being read
    while (ReadListingLine(f, line, sizeof line)) {
        if (std::strlen(line) < 2)
            continue;
        if (Begins(line, "LINEAR ANALYSIS LOAD CASE NUMBER =")) {
            long number = 0;
            // In "LINEAR ANALYSIS LOAD CASE NUMBER = 3" the number is the seventh word, words[6].
            // If it can't be read, the case becomes 0, which matches no 0-based loadCase.
            if (SplitWords(line, words, 8) >= 7 && WordInteger(words[6], &number))
                currentCase = number;
            else
                currentCase = 0;
            // The balance of one case ends where the next case's output begins.
            state = 0;
            continue;
        }
        // The listing counts cases from 1, so its case 3 answers loadCase 2. The leading blank and
        // the spacing of the heading are part of the match.
        if (currentCase - 1 == loadCase && Begins(line, " N O D A L    F O R C E    B A L A N C E")) {
            state = 1;
            continue;
        }
        if (state == 1) {
            if (SplitWords(line, words, 1) == 1 && Begins(words[0], "NODE"))
                state = 2;
        } else if (state == 2) {
            const int n = SplitWords(line, words, 3);
            long number = 0;
            if (n < 1 || !WordInteger(words[0], &number) || number < 1)
                continue; // not a node line
            if (number > NodeCount)
                break; // past the model's nodes: the balance is over
            if (n >= 2 && Begins(words[1], "LOAD-V")) {
                node = static_cast<int32_t>(number - 1);
                state = 3;
            }
        } else if (state == 3) {
            const int n = SplitWords(line, words, 7);
            double v[5] = {0, 0, 0, 0, 0};
            // Values start at the third word; those missing from a short row stay 0.
            for (int k = 0; k < 5 && 2 + k < n; ++k)
                v[k] = WordNumber(words[2 + k]);
            if (n >= 2 && Begins(words[1], "GAP")) {
                // In a GAP row the label is the second word, so its three values are v[0] to v[2]
                // and go to slots 11 to 13.
                for (int k = 0; k < 3; ++k)
                    ResultArrays[11 + k][node] += static_cast<float>(factor * v[k]);
                state = 2;
            }
            if (n >= 1 && Begins(words[0], "REAC-F")) {
                // Here the label is the first word, so the first value is words[1] and v holds the
                // other five. "REAC-F 10 20 30" with factor 0.5 adds 5, 10 and 15 to slots 11, 12
                // and 13, and 0 to the rest.
                ResultArrays[11][node] += static_cast<float>(factor * (n >= 2 ? WordNumber(words[1]) : 0.0));
                for (int k = 0; k < 5; ++k)
                    ResultArrays[12 + k][node] += static_cast<float>(factor * v[k]);
                state = 2;
            } else if (n >= 1 && Begins(words[0], "TOTAL")) {
                state = 2;
            }
        }
    }
    CloseResultFile(&listing);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Volume, mass and centre of gravity

namespace {

// Isotropic DENS is constant 3, orthotropic DENS constant 12.
float DensityOf(int32_t material)
{
    // A group without a material gives 0, which ComputeMassCentre treats as a missing density.
    if (!MaterialTable || material < 0 || material >= MaterialCount)
        return 0.0f;
    const MaterialRecord& m = MaterialTable[material];
    return m.Constants[m.MaterialKind == MaterialIsotropic ? 3 : 12];
}

bool ElementCounted(int32_t e)
{
    const ElementRecord& r = ElementTable[e];
    return r.NodeCount != 0 && r.EditMark != 1;
}

} // namespace

// Weights the mean node position of each element by its mass. The volumes come from
// ElementResultValue, so they must have been stored beforehand, as ReadElementVolumes does.
int ComputeMassCentre(double* mass, double centre[3])
{
    *mass = 0.0;
    centre[0] = centre[1] = centre[2] = 0.0;
    double total = 0.0, moment[3] = {0.0, 0.0, 0.0};
    bool lacking = false;
    for (int32_t e = 0; ElementTable && NodeTable && e < ElementCount; ++e) {
        if (!ElementCounted(e))
            continue;
        double rho = DensityOf(ElementTable[e].MaterialGroup);
        if (rho == 0.0) {
            // Density 1 lets the centre be found from volumes alone, but the mass is then reported
            // as 0. With no densities, volumes 2 and 6 centred at x = 0 and x = 4 give x = 24 / 8
            // = 3 and mass 0.
            rho = 1.0;
            lacking = true;
        }
        const double m = rho * ElementResultValue(e);
        const int count = ElementNodeCount(e);
        double mean[3] = {0.0, 0.0, 0.0};
        int used = 0;
        for (int k = 0; k < count && k < ElementNodeSlots; ++k) {
            const int32_t n = ElementTable[e].Nodes[k];
            if (n < 0 || n >= NodeCount)
                continue;
            mean[0] += NodeTable[n].X;
            mean[1] += NodeTable[n].Y;
            mean[2] += NodeTable[n].Z;
            ++used;
        }
        // An element with no usable node adds neither mass nor moment, so the two sums cover the
        // same elements.
        if (used == 0)
            continue;
        total += m;
        for (int j = 0; j < 3; ++j)
            moment[j] += m * mean[j] / used;
    }
    *mass = lacking ? 0.0 : total;
    if (total == 0.0 || !std::isfinite(total)) {
        ResultPrint("The centre of gravity is not defined: the model has no mass.");
        return 0;
    }
    for (int j = 0; j < 3; ++j)
        centre[j] = moment[j] / total;
    return 1;
}

// Stores each volume in its element record, sums them, then derives mass and centre from the
// stored values. A model without a defined centre still returns 1, since the volume is valid.
int ReadElementVolumes(double* volume, double* mass, double centre[3])
{
    *volume = 0.0;
    *mass = 0.0;
    centre[0] = centre[1] = centre[2] = 0.0;
    if (!ElementTable)
        return 0;
    ResultFileHandle f;
    if (!OpenResultFile("ein", &f))
        return 0;
    double sum = 0.0;
    for (int32_t e = 0; e < ElementCount; ++e) {
        if (ElementTable[e].NodeCount == 0)
            continue;
        ElementInfoRecord r;
        // Records are found by element index, so skipping an empty element shifts nothing. Only
        // the first 16 bytes are read, and just Element and Volume are used from r. This also
        // accepts a last record that ends early, as long as those bytes are there.
        if (!ReadResultBytes(&f, static_cast<int64_t>(e) * sizeof r, &r, 16)) {
            CloseResultFile(&f);
            ResultPrint("The element volume file does not match the model.");
            *volume = 0.0;
            return 0;
        }
        // The number stored in the record, counted from 1, decides which element gets the volume;
        // a record holding 0 is passed over.
        if (r.Element < 1 || r.Element > ElementCount)
            continue;
        const float v = ResultZeroRule(r.Volume);
        SetElementResultValue(r.Element - 1, v);
        sum += v;
    }
    CloseResultFile(&f);
    *volume = sum;
    // Must follow the loop, because it reads back the volumes just stored.
    ComputeMassCentre(mass, centre);
    return 1;
}
