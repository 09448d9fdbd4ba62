// "SaveAuto": the automatic settings saved in the program folder (the unit system line, the
// automatic command line and, for beams, the section line of "g_bm") and read back. A line of
// the file is run only when it is one of the few commands such a file holds, with operands of
// the right form: the file never runs an arbitrary command.
#include "mesh/AutoModel.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/CommandLine.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

// Writes the current automatic settings as command lines and restores them by running those lines
// again. Saving builds the text in memory, writes it to a second file and renames that over the
// old one. Opening first looks for elements and units that forbid it, then takes the lines in
// order: AutoLineAccepted checks a line just before RunCommand executes it. The order is
// essential, because the second line sets AutoMeshMode and that decides whether the third line is
// wanted.
constexpr int AutoLineChars = 100;   // 99 characters and the terminator
// Number of tokens kept from a line. The 24 in the token arrays is a different limit, the
// characters of one token with its terminator.
constexpr int AutoTokenLimit = 24;

// The file lies in the program folder, not beside a project, so one saved set serves whichever
// project is open.
std::string SaveAutoPath() { return os::JoinPath(ProgramFolderPath(), "SaveAuto"); }

// Returns 0 so that callers can report and fail in a single return statement; it serves failed
// writes as well as a file that cannot be opened.
int DatabaseBox()
{
    ui::ShowMessageBox(MainWindow, "DataBase", "Automatic database is not opened.", ui::BoxOk,
                       ui::IconInfo);
    return 0;
}

// Relies on the mode numbers rising from solid and shell through the plane kinds to beam and
// truss. The result must be a keyword of AcceptedLines, or the saved file could not be read back.
const char* AutoKeyword(int mode)
{
    if (mode <= AutoModeShell) return "AUTO3D";
    if (mode <= AutoModeAxisymmetric) return "AUTO2D";
    return "AUTOBM";
}

int IsInteger(const char* t)
{
    if (!*t) return 0;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t, &end, 10);
    // The whole token must be used up: "12" passes, "12x" stops at the x and fails, and "-" fails
    // because nothing was converted.
    return *end == '\0' && errno == 0 && v >= -1000000 && v <= 1000000;
}

int IsNumber(const char* t)
{
    if (!*t) return 0;
    char* end = nullptr;
    const double v = std::strtod(t, &end);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; isfinite turns these
    // away.
    return *end == '\0' && std::isfinite(v);
}

// A section title: letters, digits and '-', '_', '.'.
int IsTitle(const char* t)
{
    if (!*t) return 0;
    for (; *t; ++t) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // letters.
        const unsigned char c = static_cast<unsigned char>(*t);
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return 0;
    }
    return 1;
}

// The operand forms: i integer, f number, n a name, t one or more title tokens to the end.
struct AcceptedLine {
    const char* Keyword;
    const char* Operands;
};
// The operand string leaves out the keyword, so "iiiff" describes a line of six tokens. A section
// command that may end up in the saved file needs a row here, otherwise opening stops at its line.
const AcceptedLine AcceptedLines[] = {
    {"UNSYS", "i"},
    {"AUTO3D", "iiiff"},
    {"AUTO2D", "iiiff"},
    {"AUTOBM", "iiiff"},
    {"G1BEAM", "iiiifft"},
    {"G2BEAM", "iiiift"},
    {"GBOXBEAM", "iiiifffft"},
    {"GTBEAM", "iiiifffft"},
    {"GLBEAM", "iiiifffft"},
    {"G4BEAM", "iiiiffft"},
    {"GIBEAM", "iiiiffffft"},
    {"GCBEAM", "iiiiffffft"},
    {"GBEAM", "iiifffff"},
    {"GTRUSS", "iiif"},
    {"AISCBEAM", "niiiifffff"},
};

} // namespace

// Breaks a line into words at commas, spaces and tabs, ending at a semicolon or line end. Runs of
// separators count as one, so an empty operand disappears and later ones move up. The result is
// the number of tokens stored, at most max: "UNSYS,1" gives 2.
int SplitAutoLine(const char* line, char (*tokens)[24], int max)
{
    int n = 0;
    const char* p = line;
    while (*p && *p != ';' && *p != '\n' && *p != '\r') {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        if (!*p || *p == ';' || *p == '\n' || *p == '\r') break;
        int len = 0;
        char word[24] = {};
        while (*p && *p != ',' && *p != ' ' && *p != '\t' && *p != ';' && *p != '\n' && *p != '\r') {
            // Longer words are cut to 23 characters, yet the pointer moves past the rest so that
            // it does not become a token of its own.
            if (len < 23) word[len] = *p;
            ++len;
            ++p;
        }
        // The word was zero-filled, so copying the full array brings its terminator along. Tokens
        // beyond max are counted but not stored.
        if (n < max) std::memcpy(tokens[n], word, sizeof word);
        ++n;
    }
    return n < max ? n : max;
}

// Checks the keyword, then the number of operands, then the form of each one, and prints a message
// if the line fails. An empty line fails as well.
int AutoLineAccepted(const char* line)
{
    char tokens[AutoTokenLimit][24];
    const int n = SplitAutoLine(line, tokens, AutoTokenLimit);
    int ok = 0;
    if (n > 0) {
        // Makes the keyword match in either case. This changes the local copy; the caller runs the
        // line as it was read.
        for (char* c = tokens[0]; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        for (const AcceptedLine& a : AcceptedLines) {
            if (std::strcmp(a.Keyword, tokens[0]) != 0) continue;
            const int forms = static_cast<int>(std::strlen(a.Operands));
            const bool title = a.Operands[forms - 1] == 't';
            // Without a title the count must fit exactly. G1BEAM has seven forms ending in t, so
            // it needs at least eight tokens and may have more title words.
            ok = title ? n >= forms + 1 && n <= MaxTokens : n == forms + 1;
            for (int i = 1; ok && i < n; ++i) {
                // Title words past the last form reuse it: token 9 of a G1BEAM line would ask for
                // form 8, beyond the seven, and is checked as t.
                const char f = a.Operands[i - 1 < forms ? i - 1 : forms - 1];
                if (std::strlen(tokens[i]) >= static_cast<std::size_t>(TokenSize)) ok = 0;
                else if (f == 'i') ok = IsInteger(tokens[i]);
                else if (f == 'f') ok = IsNumber(tokens[i]);
                else ok = IsTitle(tokens[i]);
            }
            break;
        }
    }
    if (!ok) {
        char text[MessageBufferSize];
        std::snprintf(text, sizeof text,
                      "The line \"%.60s\" is no automatic setting. Nothing more is opened.", line);
        PrintMessage(text);
    }
    return ok;
}

int SaveAutoParameters()
{
    if (AutoMeshMode == AutoModeOff) {
        PrintMessage("The Automatic doesn't exist.");
        return 0;
    }
    char second[AutoLineChars];
    // The second operand is the section kind for beam and truss and the node count for other
    // modes, just as ExecAuto reads it. Shell mode 2 with 4 nodes, material 1 and unit sizes
    // becomes "AUTO3D 2,4,1,1.000000,1.000000".
    std::snprintf(second, sizeof second, "%s %d,%d,%d,%f,%f\n", AutoKeyword(AutoMeshMode),
                  AutoMeshMode, AutoMeshMode >= AutoModeBeam ? AutoSectionKind : AutoElementNode,
                  AutoMaterialId, static_cast<double>(AutoMeshLength),
                  static_cast<double>(AutoThickness));
    std::string text = "UNSYS," + std::to_string(UnitSystem) + "\n" + second;
    if (AutoMeshMode == AutoModeBeam) {
        char section[AutoLineChars];
        // Without "g_bm" the third line repeats the second.
        if (!ReadAutoSectionName(section, sizeof section))
            std::snprintf(section, sizeof section, "%s", second);
        text += section;
        text += "\n";
    }
    // Written whole beside the file and then put in its place, so a failed write leaves the
    // saved settings as they were.
    const std::string path = SaveAutoPath(), fresh = path + ".new";
    FILE* f = std::fopen(fresh.c_str(), "w");
    if (!f) return DatabaseBox();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first because buffered data may fail only when it is flushed, and because the
    // file must be closed before it is renamed or removed. The rename is reached only if the write
    // and the close succeeded.
    if (std::fclose(f) != 0 || !written || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        return DatabaseBox();
    }
    PrintMessage("The Automatic parameters are saved. Done. Success.");
    return 1;
}

// Returns 0 only when the file cannot be opened. Lines that are not there come back as empty
// strings.
int ReadSaveAutoLines(char lines[3][100])
{
    FILE* f = std::fopen(SaveAutoPath().c_str(), "r");
    if (!f) return 0;
    for (int i = 0; i < 3; ++i) {
        lines[i][0] = '\0';
        if (!std::fgets(lines[i], AutoLineChars, f)) lines[i][0] = '\0';
    }
    std::fclose(f);
    return 1;
}

// Restores the saved settings by running their commands. Refusals before the loop change nothing,
// but a line rejected inside it leaves the earlier lines in effect.
int OpenAutoParameters()
{
    bool lumped = ProjectState.GapElementCount > 0;
    for (int g = 0; !lumped && g < GeomPropCount; ++g)
        lumped = GeomPropTable[g].ElementKind == GeomPropLumpedMass;
    // Kind 6 is the spring group. These three searches stop at the first hit.
    for (int g = 0; !lumped && g < ElementGroupCount; ++g)
        lumped = ElementGroupTable[g].ElementKind == 6;
    if (lumped) {
        PrintMessage("The gap, mass, or spring element exist, cannot open Auto file.");
        return 0;
    }
    char lines[3][100];
    if (!ReadSaveAutoLines(lines)) return DatabaseBox();
    // Zeroed so that a first line without an operand leaves an empty second token, which atoi
    // reads as unit system 0.
    char tokens[AutoTokenLimit][24] = {};
    SplitAutoLine(lines[0], tokens, AutoTokenLimit);
    const int unit = std::atoi(tokens[1]);
    // A different unit system is accepted while there are no curves, since the UNSYS line then has
    // no geometry to disagree with.
    if (unit != UnitSystem && CurveCount > 0) {
        static const char* const Names[5] = {"American Standard", "Metric",
                                             "International Standard",
                                             "CM International Standard",
                                             "MM International Standard"};
        char text[MessageBufferSize];
        std::snprintf(text, sizeof text,
                      "The unit system of database is %s, different with current unit system. "
                      "No open, you may set it.",
                      unit >= 0 && unit <= 4 ? Names[unit] : "user defined");
        PrintMessage(text);
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        // AutoMeshMode has by now been set by the second line, so this tests the mode of the file
        // and not the one in force before opening.
        if (i == 2 && AutoMeshMode != AutoModeBeam) break;
        // A beam setting saved without its section line has nothing more to run.
        if (i == 2 && SplitAutoLine(lines[i], tokens, AutoTokenLimit) == 0) break;
        if (!AutoLineAccepted(lines[i])) return 0;
        RunCommand(lines[i]);
    }
    PrintMessage("The Automatic parameters are opened and setted. Done. Success.");
    return 1;
}
