// Automatic > Auto Status: the automatic settings in force and those saved in "SaveAuto", one
// block each, in the listing window.
#include "mesh/AutoModel.h"

#include <cstdio>
#include <cstdlib>

#include "listings/Listings.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

namespace {

constexpr const char* NineBlanks = "         ";
// Limit on the tokens taken from one line, passed to SplitAutoLine with every array sized by it.
// It is separate from the 24 characters that each token may hold.
constexpr int SectionTokens = 24;

// The value line of a section token, when the line has it.
void SectionValue(const char* format, char (*tokens)[24], int count, int at)
{
    // The token is listed as the text it was typed as, with no conversion. A line that ends early
    // loses its last rows instead of showing empty ones.
    if (at < count) ListLine(format, tokens[at]);
}

// Lists a title for the section kind, then the values picked by position from the split section
// line. Without a section line the token count is 0, so the title stands alone.
void ListBeamSection(int section, const char* sectionLine)
{
    char tokens[SectionTokens][24] = {};
    const int n = sectionLine ? SplitAutoLine(sectionLine, tokens, SectionTokens) : 0;
    static const char* const W = "\tw\t\t%s";
    static const char* const H = "\th\t\t%s";
    static const char* const A = "\ta\t\t%s";
    static const char* const B = "\tb\t\t%s";
    static const char* const C = "\tc\t\t%s";
    switch (section) {
    // Section data has its first value in token 4, whereas the shapes below start at token 5.
    case 0:
        ListWindowAddLine("Automatic:\tBeam Section data input");
        SectionValue("\tArea\t\t%s", tokens, n, 4);
        SectionValue("\tIs\t\t%s", tokens, n, 5);
        SectionValue("\tIt\t\t%s", tokens, n, 6);
        SectionValue(W, tokens, n, 7);
        SectionValue(H, tokens, n, 8);
        return;
    case 1:
    case 3:
        ListWindowAddLine(section == 1 ? "Automatic:\tRectangle Beam Section"
                                       : "Automatic:\tBox Beam Section");
        SectionValue(W, tokens, n, 5);
        SectionValue(H, tokens, n, 6);
        return;
    case 2:
        ListWindowAddLine("Automatic:\tCircle Beam Section");
        SectionValue("\tDiameter\t\t%s", tokens, n, 5);
        return;
    case 4:
        ListWindowAddLine("Automatic:\tPipe Beam Section");
        SectionValue("\t\tDiameter=\t%s", tokens, n, 5);
        SectionValue("\t\tWall thick=\t%s", tokens, n, 6);
        SectionValue("\t\tInternal pressure=\t%s", tokens, n, 7);
        return;
    case 5:
    case 6:
    case 7:
    case 8: {
        static const char* const Titles[4] = {
            "Automatic:\tIShape Beam Section", "Automatic:\tT Shape Beam Section",
            "Automatic:\tC Shape Beam Section", "Automatic:\tL Shape Beam Section"};
        ListWindowAddLine(Titles[section - 5]);
        SectionValue(W, tokens, n, 5);
        SectionValue(H, tokens, n, 6);
        SectionValue(A, tokens, n, 7);
        SectionValue(B, tokens, n, 8);
        if (section == 5 || section == 7) SectionValue(C, tokens, n, 9);
        return;
    }
    case AutoSectionTruss:
        ListWindowAddLine("\tAutomatic:\tTruss");
        return;
    default:
        break;
    }
    // Kinds outside the AISC range, such as -1 for none chosen, list nothing. The test also keeps
    // the subtraction below from giving a negative index into Families.
    if (section < AiscFamilyFirst || section > AiscFamilyLast) return;
    static const char* const Families[10] = {
        "Automatic AISC Beam: ANGLE",  "Automatic AISC Beam: CBEAM",
        "Automatic AISC Beam: HPBEAM", "Automatic AISC Beam: MBEAM",
        "Automatic AISC Beam: MCBEAM", "Automatic AISC Beam: PIPEBEAM",
        "Automatic AISC Beam:  RANGLE BEAM", "Automatic AISC Beam: SBEAM",
        "Automatic AISC Beam: STUBE BEAM", "Automatic AISC Beam: WBEAM"};
    ListWindowAddLine(Families[section - AiscFamilyFirst]);
    // The name follows the values, whose count is the line's third token.
    if (n > 2) SectionValue("\tName\t\t%s", tokens, n, 5 + std::atoi(tokens[2]));
}

// Solids and shells are named by family, where any node count but 4 gives Brick8 or Shell3. The
// plane modes are named by node count, and a count without a case adds no row.
void ListElementLine(int mode, int nodes)
{
    switch (mode) {
    case AutoModeSolid:
        ListWindowAddLine(nodes == 4 ? "\tElement\t\tTetra4" : "\tElement\t\tBrick8");
        return;
    case AutoModeShell:
        ListWindowAddLine(nodes == 4 ? "\tElement\t\tShell4" : "\tElement\t\tShell3");
        return;
    default:
        break;
    }
    switch (nodes) {
    case 3: ListWindowAddLine("\tElement\t\t3 Node"); return;
    case 4:
        ListWindowAddLine(mode == AutoModeAxisymmetric ? "\tElement\t\t4 Node 4" : "\tElement\t\t4 Node");
        return;
    case 6: ListWindowAddLine("\tElement\t\t6 Node"); return;
    case 8:
        ListWindowAddLine(mode == AutoModePlaneStress ? "\tElement 8\t\tNode" : "\tElement\t\t8 Node");
        return;
    default: return;
    }
}

} // namespace

// Lists one block from its arguments rather than from the settings in force, so ListAutoStatus can
// use it for both the current and the saved values. It returns 1 even when the mode is out of
// range and the block ends early.
int FormatAutoStatus(int mode, int nodes, int material, int section, double length,
                     double thickness, int unitSystem, const char* sectionLine)
{
    static const char* const Units[5] = {
        "American Standard unit system", "Metric unit system",
        "International Standard unit system", "CM International Standard unit system",
        "MM International Standard unit system"};
    if (unitSystem >= 0 && unitSystem <= 4) ListWindowAddLine(Units[unitSystem]);
    static const char* const Titles[8] = {
        "No Automatic",           "Automatic Solid:",        "Automatic Shell:",
        "Automatic Plane Stress:", "Automatic Plane Strain:", "Automatic Axisymmetric:",
        nullptr,                  "Automatic Truss:"};
    // This must come before Titles is indexed, since a saved mode can be any number read from the
    // file.
    if (mode < 0 || mode > AutoModeTruss) return 1;
    // The beam entry is null because ListBeamSection writes a title of its own, naming the
    // section.
    if (Titles[mode]) ListWindowAddLine(Titles[mode]);
    if (mode == AutoModeOff) {
        ListWindowAddLine("    ");
        ListWindowAddLine("\t*** The END ***");
        return 1;
    }
    if (mode <= AutoModeAxisymmetric) ListElementLine(mode, nodes);
    // One value serves three modes: a thickness for shells and plane stress, a cross-section area
    // for trusses.
    if (mode == AutoModeShell) ListLine("\tShell Thickness=\t%f", thickness);
    if (mode == AutoModePlaneStress) ListLine("\tPlane Thickness=\t%f", thickness);
    if (mode == AutoModeTruss) ListLine("Truss cross area\t=\t%f", thickness);
    if (mode == AutoModeBeam) ListBeamSection(section, sectionLine);
    // Covers modes 1 to 6; a truss has no mesh length row.
    if (mode <= AutoModeBeam) ListLine("\tMesh length=\t%f", length);
    char name[LibraryNameSize] = "";
    // Library entries count from 1, so 0 or less means no material. A positive entry that the
    // lookup cannot find gets a text of its own, and its number is still listed below.
    if (material <= 0) std::snprintf(name, sizeof name, "%s", "none");
    else if (!GetLibraryMaterialName(material, name, sizeof name))
        std::snprintf(name, sizeof name, "%s", "not in the material library");
    ListLine("\tMaterial Name\t%s", name);
    ListLine("\tMaterial position \t%d\t in the material lib", material);
    ListWindowAddLine("    ");
    ListWindowAddLine("\t*** The END ***");
    return 1;
}

// The current settings are listed before "SaveAuto" is read, so they stay in the window when the
// file cannot be opened and 0 is returned.
int ListAutoStatus()
{
    ListWindowReset();
    ListWindowAddLine("\tCurrent Automatic Status");
    ListWindowAddLine(NineBlanks);
    // Only a beam setting has a section line; other settings do not need "g_bm".
    char section[100] = "";
    // Clearing the buffer after a failed read keeps whatever it was left holding out of the
    // listing.
    if (AutoMeshMode == AutoModeBeam && !ReadAutoSectionName(section, sizeof section))
        section[0] = '\0';
    FormatAutoStatus(AutoMeshMode, AutoElementNode, AutoMaterialId, AutoSectionKind,
                     AutoMeshLength, AutoThickness, UnitSystem, section);
    ListWindowAddLine(NineBlanks);
    char lines[3][100];
    if (!ReadSaveAutoLines(lines)) {
        ui::ShowMessageBox(MainWindow, "DataBase", "Automatic database is not opened.", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    // The token counts are not kept here, so the arrays start zeroed: a token missing from a short
    // line then converts to 0, and a missing mode is listed as "No Automatic".
    char first[SectionTokens][24] = {}, second[SectionTokens][24] = {};
    SplitAutoLine(lines[0], first, SectionTokens);
    SplitAutoLine(lines[1], second, SectionTokens);
    const int mode = std::atoi(second[1]);
    int nodes = std::atoi(second[2]);
    int kind = AutoSectionKind;
    if (mode == AutoModeBeam || mode == AutoModeTruss) {
        kind = nodes;
        nodes = 2;
    }
    ListWindowAddLine("\tDatabase Automatic Status");
    ListWindowAddLine(NineBlanks);
    // The unit system comes from the first saved line, the mode, material, length and thickness
    // from the second. The third is passed unsplit, as ListBeamSection splits it itself.
    FormatAutoStatus(mode, nodes, std::atoi(second[3]), kind, std::atof(second[4]),
                     std::atof(second[5]), std::atoi(first[1]), lines[2]);
    return 1;
}
