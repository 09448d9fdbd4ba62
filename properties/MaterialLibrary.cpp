// The material library file: reader, property look-up, remover, appender and line splitter.
#include "properties/MaterialLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/Material.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"

// Reads the text library into one heap table, looks values up in it, and rewrites the file to
// remove or add a material. Reader and remover share one path: ReadLibraryLine fetches a line,
// ClassifyLine splits and sorts it, and the caller tracks whether a block is open. The look-ups
// and the list filler use only the table, so ReadMaterialLibrary must have succeeded before them.
// The remover and the appender work on the file and leave a loaded table as it is; both write a
// scratch file and rename it over the library as the last step.
MaterialLibraryTable MaterialLibrary = {nullptr, 0};

// One material written in each unit system, so only the ratio of two rows matters: a modulus of
// 2.9e7 in system 0 becomes 2.9e7 * 2.0e11 / 2.9e7 = 2.0e11 in system 2. The row order must stay
// that of the value columns in the file.
const UnitReferenceRow UnitReferenceTable[LibraryUnitSystems] = {
    {2.9e7, 0.32, 1.1e7, 6.5e-6, 7.3e-4, 4.0e-4, 46.0},    // American Standard
    {2.0e6, 0.32, 7.7e5, 1.2e-5, 8.0e-6, 0.072, 1.2e5},    // Metric
    {2.0e11, 0.32, 7.6e10, 1.2e-5, 7800.0, 30.0, 500.0},   // International
    // CM and MM are the kilogram-centimetre and kilogram-millimetre systems of the unit names:
    // stress in cN/cm^2 (100 Pa) and mN/mm^2 (1 kPa), density in kg/cm^3 and kg/mm^3,
    // conductivity in cW/cm/K and mW/mm/K (both 1 W/m/K), specific heat in cJ/kg/K and mJ/kg/K.
    {2.0e9, 0.32, 7.6e8, 1.2e-5, 0.0078, 30.0, 5.0e4},     // CM
    {2.0e8, 0.32, 7.6e7, 1.2e-5, 7.8e-6, 30.0, 5.0e5},     // MM
};

namespace {

constexpr const char* AppendScratchName = "SYS0003";
// RestoreMaterialLibrary uses the same scratch name in the program folder, so the two flows must
// not overlap.
constexpr const char* RemoveScratchName = "save_material.lib";

// '\r' counts as a separator so that lines ending in CR LF split like the others. '\n' is left out
// because SplitLine stops at it.
int IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

// The library file of the current language: MaterialLibraryPath when the menus set it, else
// the program folder's file for LanguageVariant.
std::string LibraryPathAsGiven()
{
    if (MaterialLibraryPath[0]) return MaterialLibraryPath;
    return os::JoinPath(ProgramFolder, LanguageVariant == 1 ? "MATER2.LIB" : "MATERIAL.LIB");
}

// The existing file's real spelling (look-ups ignore case), or the path as given.
std::string LibraryPath()
{
    // Only '/' divides folder from name; a path without one is looked up in the current directory.
    std::string path = LibraryPathAsGiven();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return os::FindFileNoCase(".", path);
    return os::FindFileNoCase(path.substr(0, slash), path.substr(slash + 1));
}

std::string LibraryFileName()
{
    std::string path = LibraryPathAsGiven();
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProgramFilePathOf(const char* name) { return os::JoinPath(ProgramFolder, name); }

// Opens the library for reading: its path, else the same name through the program-folder
// opener. Message 150 when both fail.
FILE* OpenLibrary()
{
    FILE* f = std::fopen(LibraryPath().c_str(), "r");
    if (!f) OpenProgramFile(&f, LibraryFileName().c_str(), "rt");
    if (!f) ShowMessage(150);
    return f;
}

// A kind means something only together with the caller's in-block flag: a property line or an end
// line outside a block is no error.
enum LineKind { LineSkip, LineBlockStart, LineBlockEnd, LineProperty, LineBad };

// One instance is reused from line to line. Count may exceed SplitSlotCount, so an index into
// Slots must be checked against both, and Name holds text only for LineBlockStart.
struct ParsedLine {
    int Kind;
    int Property;   // the line is neither a block start nor a block end
    int Count;
    char Slots[SplitSlotCount][SplitSlotSize];
    char Name[LibraryNameSize];
};

int StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// These lines have no unit texts, so their values sit in slots 1 to 5 instead of 1, 3, 5, 7 and 9.
int IsBareValueProperty(const char* name)
{
    return std::strcmp(name, "NUXY") == 0 || std::strcmp(name, "GAMMA") == 0;
}

// Sorts one line of the file. A block line that exceeds the format's bounds (too many words, a
// word longer than its field, a name too long) is LineBad rather than cut; `Property` tells a
// bad property line, which only counts inside a block.
void ClassifyLine(const char* line, ParsedLine* out)
{
    out->Kind = LineSkip;
    out->Property = 0;
    out->Count = 0;
    out->Name[0] = '\0';
    // The length includes the line end: "ab\n" has three characters and is skipped, "abc\n" has
    // four and is looked at.
    if (std::strlen(line) < 4) return;
    // Empties the slots first, since SplitLine writes only those it finds a token for and the
    // former line's text would remain in the others.
    for (auto& s : out->Slots) s[0] = '\0';
    int tooLong = 0;
    int n = SplitLine(line, out->Slots, &tooLong);
    if (n == 0) return;
    out->Count = n;
    if (StartsWith(out->Slots[0], "ENDMA")) {
        out->Kind = LineBlockEnd;
        return;
    }
    // A full property line has 11 tokens, the name and five pairs of value and unit, so it fits
    // the 12 slots. A token cut by SplitLine also fails here, which is why unit texts need no
    // length check below.
    const int fits = n <= SplitSlotCount && !tooLong;
    if (StartsWith(out->Slots[0], "MATL:")) {
        std::string name;
        // The name starts at the third token: "MATL:DEFINED : Steel  A36" gives "Steel A36". Runs
        // of blanks shrink to one and commas become blanks, so names must be compared in this
        // joined form.
        for (int k = 2; k < n && k < SplitSlotCount; ++k) {
            if (!name.empty()) name += ' ';
            name += out->Slots[k];
        }
        if (!fits || name.size() >= static_cast<std::size_t>(LibraryNameSize)) {
            out->Kind = LineBad;
            return;
        }
        std::memcpy(out->Name, name.c_str(), name.size() + 1);
        out->Kind = LineBlockStart;
        return;
    }
    // The line now counts as bad until all checks have passed; each early return below relies on
    // that.
    out->Property = 1;
    out->Kind = LineBad;
    if (!fits) return;
    if (std::strlen(out->Slots[0]) >= static_cast<std::size_t>(LibraryPropertyNameSize)) return;
    // Values have 19 characters at most.
    const int bare = IsBareValueProperty(out->Slots[0]);
    // The value for system j is in slot 1 + 2j, or 1 + j for a bare line: system 2 is in slot 5 or
    // slot 3. Values missing at the end of the line are accepted.
    for (int j = 0; j < LibraryUnitSystems; ++j) {
        int k = bare ? 1 + j : 1 + 2 * j;
        if (k < n && std::strlen(out->Slots[k]) >= static_cast<std::size_t>(LibraryValueSize))
            return;
    }
    out->Kind = LineProperty;
}

// Reads one line, with its line end, into `buffer` (LibraryLineSize + 2 bytes). 1 read, 0 at
// the end of the file; *tooLong is 1 for a line of more than 199 characters (the rest of it is
// read and dropped).
int ReadLibraryLine(FILE* f, char* buffer, int size, int* tooLong)
{
    *tooLong = 0;
    // The buffer of 202 bytes holds 199 characters, a CR LF and the terminator.
    if (!std::fgets(buffer, size, f)) return 0;
    std::size_t len = std::strlen(buffer);
    // No line end and no end of file means the buffer filled up in mid-line. The rest is read away
    // so that the next call starts on a new line and line numbers stay right.
    if (len > 0 && buffer[len - 1] != '\n' && !std::feof(f)) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        *tooLong = 1;
        return 1;
    }
    // Length is judged without the line end: 200 characters plus '\n' still fit the buffer, yet
    // are one too many.
    std::size_t content = len;
    while (content > 0 && (buffer[content - 1] == '\n' || buffer[content - 1] == '\r')) --content;
    if (content > static_cast<std::size_t>(LibraryLineSize) - 1) *tooLong = 1;
    return 1;
}

// Returns 0 so that a caller can report and fail in one statement.
int ReportBadLine(int lineNumber)
{
    char text[120];
    std::snprintf(text, sizeof text, "The material library cannot be read: line %d is not valid.",
                  lineNumber);
    PrintMessage(text);
    return 0;
}

// The format must hold exactly one %d, which receives LibraryCapacity.
int OverflowBox(const char* format)
{
    char text[80];
    std::snprintf(text, sizeof text, format, LibraryCapacity);
    ui::ShowMessageBox(MainWindow, "Material Library", text, ui::BoxOk, ui::IconInfo);
    return 0;
}

// Bounded copy that always terminates (the classifier has already refused what does not fit).
void CopyBounded(char* out, std::size_t size, const char* text)
{
    std::size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Uses the same slot positions as the length check in ClassifyLine; change the two together.
// Missing tokens become empty texts, and a bare value gets a single blank as its unit.
void StoreProperty(MaterialLibraryEntry& e, int index, const ParsedLine& p)
{
    CopyBounded(e.PropertyNames[index], LibraryPropertyNameSize, p.Slots[0]);
    const int bare = IsBareValueProperty(p.Slots[0]);
    for (int j = 0; j < LibraryUnitSystems; ++j) {
        int v = bare ? 1 + j : 1 + 2 * j;
        const char* value = v < p.Count ? p.Slots[v] : "";
        const char* unit = bare ? " " : (v + 1 < p.Count ? p.Slots[v + 1] : "");
        CopyBounded(e.Values[index][j], LibraryValueSize, value);
        CopyBounded(e.Units[index][j], LibraryUnitSize, unit);
    }
}

// Moves `scratch` over the library file; the old file stays whole when that fails.
int ReplaceLibraryWith(const std::string& scratch)
{
    // LibraryPath finds the existing spelling, so the rename lands on the file that is there and
    // does not add a second one differing only in case.
    if (!os::RenameFile(scratch, LibraryPath())) {
        os::RemoveFile(scratch);
        PrintMessage("The material library cannot be rewritten.");
        return 0;
    }
    return 1;
}

}  // namespace

// Walks the line once with a single pointer. More than SplitSlotCount tokens do not set *tooLong;
// the caller sees that from the returned count.
int SplitLine(const char* line, char slots[][SplitSlotSize], int* tooLong)
{
    if (tooLong) *tooLong = 0;
    if (!line) return 0;
    int count = 0;
    const char* p = line;
    for (;;) {
        // Keep the windows painted while long files are read.
        ui::PumpPaint();
        while (*p && IsSeparator(*p)) ++p;
        // Separators are skipped in runs, so "a,,b" gives two tokens and an empty field cannot be
        // expressed.
        if (*p == '\0' || *p == '\n') break;
        const char* start = p;
        while (*p && *p != '\n' && !IsSeparator(*p)) ++p;
        std::size_t len = static_cast<std::size_t>(p - start);
        if (count < SplitSlotCount) {
            if (len >= static_cast<std::size_t>(SplitSlotSize)) {
                len = SplitSlotSize - 1;
                if (tooLong) *tooLong = 1;
            }
            std::memcpy(slots[count], start, len);
            slots[count][len] = '\0';
        }
        // Counts past the last slot too, so that a line of 13 tokens can be told from one of 12.
        ++count;
    }
    return count;
}

// May be called with nothing loaded, since free accepts null. Clearing the pointer makes later
// look-ups return 0 instead of reading freed memory; name pointers taken from the table end here.
int ReleaseMaterialLibrary()
{
    std::free(MaterialLibrary.Entries);
    MaterialLibrary.Entries = nullptr;
    MaterialLibrary.Count = 0;
    return 1;
}

// The old table goes first, the new one is built aside and is published only when the whole file
// was accepted.
int ReadMaterialLibrary()
{
    ReleaseMaterialLibrary();
    FILE* f = OpenLibrary();
    if (!f) return 0;
    // Takes room for the full capacity at once: 8000 entries of 6506 bytes, about 52 MB, which is
    // why flows release the table soon.
    auto* entries = static_cast<MaterialLibraryEntry*>(
        std::calloc(LibraryCapacity, sizeof(MaterialLibraryEntry)));
    if (!entries) {
        std::fclose(f);
        PrintMessage("There is not enough memory to read the material library.");
        return 0;
    }
    int count = 0;
    int property = 0;
    int inBlock = 0;
    int lineNumber = 0;
    char line[LibraryLineSize + 2];
    int tooLong = 0;
    ParsedLine p;
    int ok = 1;
    while (ok && ReadLibraryLine(f, line, sizeof line, &tooLong)) {
        ++lineNumber;
        ClassifyLine(line, &p);
        // A cut line may have lost values or part of a name, so it is refused wherever it would
        // have counted.
        if (tooLong && (inBlock || p.Kind == LineBlockStart)) {
            ok = ReportBadLine(lineNumber);
            break;
        }
        if (tooLong) continue;   // an overlong line outside a block is passed over
        switch (p.Kind) {
        case LineSkip: break;
        case LineBad:
            if (!p.Property || inBlock) ok = ReportBadLine(lineNumber);
            break;
        case LineBlockStart:
            // A start line inside an open block reuses the same entry, because count moves only at
            // an end line. The clearing removes what the unfinished block had stored.
            std::memset(&entries[count], 0, sizeof entries[count]);
            std::memcpy(entries[count].Name, p.Name, sizeof p.Name);
            property = 0;
            inBlock = 1;
            break;
        case LineBlockEnd:
            if (!inBlock) break;
            entries[count].PropertyCount = static_cast<int16_t>(property);
            inBlock = 0;
            // Stops as soon as count reaches 8000, so 7999 blocks are the most accepted and
            // entries[count] stays in range for the next start line.
            if (++count >= LibraryCapacity) ok = OverflowBox("The material library overflows: %d");
            break;
        case LineProperty:
            if (!inBlock) break;
            if (property >= LibraryPropertySlots) {
                ok = ReportBadLine(lineNumber);
                break;
            }
            StoreProperty(entries[count], property++, p);
            break;
        }
    }
    // A block still open at the end of the file was not counted and is left out.
    std::fclose(f);
    if (!ok) {
        std::free(entries);
        return 0;
    }
    // Ownership passes to the global table; ReleaseMaterialLibrary frees it.
    MaterialLibrary.Entries = entries;
    MaterialLibrary.Count = count;
    return 1;
}

// Searches the entry's properties in file order with an exact, case-sensitive comparison, so the
// first of two equal names wins. The value is zeroed before the checks, so a failed look-up leaves
// 0 behind.
int GetLibraryPropertyIn(float* value, int entry, const char* name, int unitSystem)
{
    if (value) *value = 0.0f;
    if (!value || !name || !MaterialLibrary.Entries) return 0;
    if (entry < 0 || entry >= MaterialLibrary.Count) return 0;
    if (unitSystem < 0 || unitSystem >= LibraryUnitSystems) return 0;
    const MaterialLibraryEntry& e = MaterialLibrary.Entries[entry];
    if (e.PropertyCount < 1) return 0;
    int n = e.PropertyCount < LibraryPropertySlots ? e.PropertyCount : LibraryPropertySlots;
    for (int i = 0; i < n; ++i) {
        // An empty or non-numeric text converts to 0 and still returns 1.
        if (std::strcmp(e.PropertyNames[i], name) != 0) continue;
        *value = static_cast<float>(std::atof(e.Values[i][unitSystem]));
        return 1;
    }
    return 0;
}

int GetLibraryProperty(float* value, int entry, const char* name)
{
    return GetLibraryPropertyIn(value, entry, name, UnitSystem);
}

// Makes two passes over one stream: the first only checks, the second copies to the scratch file
// what lies outside the named blocks. Each block of that name is dropped, and the name must be in
// the joined form that the reader stores.
int RemoveLibraryMaterial(const char* name)
{
    if (!name) return 0;
    FILE* in = OpenLibrary();
    if (!in) return 0;
    // The whole file is checked first, so a library that cannot be read is left as it is.
    char line[LibraryLineSize + 2];
    int tooLong = 0, lineNumber = 0, blocks = 0;
    ParsedLine p;
    int inBlock = 0, properties = 0;
    while (ReadLibraryLine(in, line, sizeof line, &tooLong)) {
        ++lineNumber;
        ClassifyLine(line, &p);
        // An overlong line cannot be written back as it was read; a bad block line is refused
        // as the reader refuses it.
        if (inBlock && p.Kind == LineProperty) ++properties;
        // The property count was raised just above, so the 21st property line of a block is
        // refused here as in the reader.
        if (tooLong || (p.Kind == LineBad && (inBlock || !p.Property)) ||
            properties > LibraryPropertySlots) {
            std::fclose(in);
            return ReportBadLine(lineNumber);
        }
        if (p.Kind == LineBlockStart) {
            inBlock = 1;
            properties = 0;
        }
        if (p.Kind != LineBlockEnd || !inBlock) continue;
        inBlock = 0;
        if (++blocks >= LibraryCapacity) {
            std::fclose(in);
            return OverflowBox("Material library overflows: %d");
        }
    }
    // Also clears the end-of-file state left by the first pass.
    std::rewind(in);
    std::string scratch = ProgramFilePathOf(RemoveScratchName);
    FILE* out = std::fopen(scratch.c_str(), "w");
    if (!out) {
        std::fclose(in);
        return 0;
    }
    int dropping = 0;
    while (ReadLibraryLine(in, line, sizeof line, &tooLong)) {
        ClassifyLine(line, &p);
        // Blank and very short lines are not copied, so they vanish from the whole rewritten file,
        // not just from the removed block.
        if (p.Kind == LineSkip) continue;
        // Set before the test below so that the start line itself is dropped; the end line clears
        // the flag but is still skipped.
        if (p.Kind == LineBlockStart && std::strcmp(p.Name, name) == 0) dropping = 1;
        if (dropping) {
            if (p.Kind == LineBlockEnd) dropping = 0;
            continue;
        }
        std::fputs(line, out);
    }
    std::fclose(in);
    // The error flag must be read before fclose ends the stream, and fclose is checked as well
    // because buffered text may reach the disk only then.
    int failed = std::ferror(out);
    if (std::fclose(out) != 0) failed = 1;
    if (failed) {
        os::RemoveFile(scratch);
        PrintMessage("The material library cannot be rewritten.");
        return 0;
    }
    if (!ReplaceLibraryWith(scratch)) return 0;
    char text[160];
    std::snprintf(text, sizeof text, "The material %s is removed. Success.", name);
    PrintMessage(text);
    return 1;
}

// Writes the new block to the scratch file, copies the present library behind it and renames the
// result. The old text is copied without being classified, so its lines stay as they are.
int AppendLibraryMaterial(double ex, double nuxy, double alpx, double dens, double kx, double c,
                          double ke, double ks, double etan, double yds, const char* name)
{
    const int cur = UnitSystem;
    if (cur < 0 || cur >= LibraryUnitSystems) return 1;   // user-defined units: no column
    if (ui::ShowMessageBox(0, "Material Library",
                           "Material Properties are defined.\nDo you yant to save it into the "
                           "Material library?",
                           ui::BoxYesNo, ui::IconQuestion) != ui::AnswerYes)
        return 0;
    char safeName[LibraryNameSize];
    // A null name becomes empty and a longer one is cut to 103 characters.
    std::snprintf(safeName, sizeof safeName, "%s", name ? name : "");
    for (char* q = safeName; *q; ++q)
        if (static_cast<unsigned char>(*q) < 32) *q = '_';   // one line, one block start

    double vEx[5], vAl[5], vDe[5], vKx[5], vC[5], vEt[5], vYd[5];
    const UnitReferenceRow& r = UnitReferenceTable[cur];
    for (int j = 0; j < LibraryUnitSystems; ++j) {
        const UnitReferenceRow& t = UnitReferenceTable[j];
        // Value times target over source: ex = 2.1e11 given in system 2 becomes 2.1e11 * 2.9e7 /
        // 2.0e11 = 3.045e7 in system 0. For the current system the ratio is 1.
        vEx[j] = ex * t.E / r.E;
        vAl[j] = alpx * t.Alpha / r.Alpha;
        vDe[j] = dens * t.Dens / r.Dens;
        vKx[j] = kx * t.K / r.K;
        vC[j] = c * t.C / r.C;
        // Stresses convert as the modulus does.
        vEt[j] = etan * t.E / r.E;
        vYd[j] = yds * t.E / r.E;
    }
    std::string scratch = ProgramFilePathOf(AppendScratchName);
    FILE* out = std::fopen(scratch.c_str(), "w");
    if (!out) {
        ShowMessage(150);
        return 0;
    }
    // The lone colon is the unused second token; without it the first word of the name would be
    // lost on reading.
    std::fprintf(out, "MATL:DEFINED      : %s\n", safeName);
    // Each unit must be one word, since a blank inside it would shift the values after it, and the
    // line must stay within 199 characters to be readable again.
    std::fprintf(out,
                 "EX        %5.3E  psi              %5.3E  Kgf/cm/cm          %5.3E Pascal        "
                 "%5.3E cNewton/cm^2 %5.3E  mNewton/mm^2\n",
                 vEx[0], vEx[1], vEx[2], vEx[3], vEx[4]);
    // Written without units, as IsBareValueProperty expects for this name.
    std::fprintf(out, "NUXY      %g\t\t\t       %g\t\t\t      %g  \t\t\t%g\t\t        %g\n", nuxy,
                 nuxy, nuxy, nuxy, nuxy);
    std::fprintf(out,
                 "ALPX      %5.3E  /Fahrenheit      %5.3E  /Centigrade        %5.3E /Kelvin        "
                 "%5.3E  /Kelvin     %5.3E  /Kelvin\n",
                 vAl[0], vAl[1], vAl[2], vAl[3], vAl[4]);
    std::fprintf(out,
                 "DENS      %5.3E  lb*s*s/in**4     %5.3E  Kgf*s*s/cm**4      %5.3E Kgm/m**3       "
                 "%5.3E Kg/cm^3      %5.3E Kg/mm^3\n",
                 vDe[0], vDe[1], vDe[2], vDe[3], vDe[4]);
    std::fprintf(out,
                 "KX        %5.3E  BTU/in/s/F       %5.3E  Cal/cm/s/C         %5.3E W/m/K          "
                 "%5.3E cW/cm/K      %5.3E mW/mm/K\n",
                 vKx[0], vKx[1], vKx[2], vKx[3], vKx[4]);
    std::fprintf(out,
                 "C(Cp)     %5.3E  BTU*in/lb/s/s/F  %5.3E  Cal*cm/kgf/s/s/C   %5.3E J/kgm/K        "
                 "%5.3E cJ/Kg/K      %5.3E mJ/Kg/K\n",
                 vC[0], vC[1], vC[2], vC[3], vC[4]);
    // ke and ks are repeated unconverted in all five columns; the unit words keep the layout of
    // pairs.
    std::fprintf(out,
                 "KE       %5.3E AmericanUnit    %5.3E MetricUnit     %5.3E KelvinUnit     "
                 "%5.3E cmUnit\t\t%5.3E mmUnit\n",
                 ke, ke, ke, ke, ke);
    std::fprintf(out,
                 "KS       %5.3E AmericanUnit    %5.3E MetricUnit     %5.3E KelvinUnit     "
                 "%5.3E cmUnit       %5.3E mmUnit\n",
                 ks, ks, ks, ks, ks);
    std::fprintf(out,
                 "ETAN     %5.3E AmericanUnit    %5.3E MetricUnit     %5.3E KelvinUnit     "
                 "%5.3E cmUnit       %5.3E mmUnit\n",
                 vEt[0], vEt[1], vEt[2], vEt[3], vEt[4]);
    std::fprintf(out,
                 "YDS      %5.3E AmericanUnit    %5.3E MetricUnit     %5.3E KelvinUnit     "
                 "%5.3E cmUnit       %5.3E mmUnit\n",
                 vYd[0], vYd[1], vYd[2], vYd[3], vYd[4]);
    std::fputs("ENDMATL\n", out);
    // The library must already exist: when it cannot be opened, the finished block is thrown away.
    FILE* in = OpenLibrary();
    if (!in) {
        std::fclose(out);
        os::RemoveFile(scratch);
        return 0;
    }
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) std::fwrite(chunk, 1, got, out);
    // A read error ends the copy loop just like the end of the file, so without this check a
    // shortened library could replace the whole one.
    int failed = std::ferror(in) || std::ferror(out);
    std::fclose(in);
    if (std::fclose(out) != 0) failed = 1;
    if (failed) {
        os::RemoveFile(scratch);
        PrintMessage("The material library cannot be rewritten.");
        return 0;
    }
    return ReplaceLibraryWith(scratch);
}

// Row i stands for Entries[i]; the flows use the selected row directly as an entry index, so the
// rows must keep this order.
int FillMaterialList(int dialog)
{
    if (!MaterialLibrary.Entries) return 0;
    for (int i = 0; i < MaterialLibrary.Count; ++i)
        ui::AddItem(dialog, 99, MaterialLibrary.Entries[i].Name);
    return 1;
}
