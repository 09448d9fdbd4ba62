// "*MPROP" and "*GPROP" blocks of the analysis input file: one block per material group and
// one per geometric property group (lumped masses travel with their elements).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/Tables.h"

// Turns the material and property tables into text blocks. Each section writer walks its table,
// prints a header per record and picks a value writer by kind or layout. Lines are kept short in
// two ways: WriteFittedValues lowers the precision until the line fits, while WritePieces breaks
// after a fixed number of pieces. Results of 1 or 0 are and-ed together, so a failed record does
// not stop the later ones from being written. GeomPropSetNumber restarts with each property
// section and counts the groups passed so far.
int32_t GeomPropSetNumber = 0;

namespace {

constexpr int PiecesPerLine = 7;

// A stored name as one comment text: bounded by its field, cut at a line end.
std::string NameText(const char* name, std::size_t size)
{
    // The field may be full with no terminator, so the search stops at its size.
    std::size_t n = strnlen(name, size);
    // A line break inside the name would end the "**" comment and leave the rest of the name as an
    // input line.
    for (std::size_t i = 0; i < n; ++i)
        if (name[i] == '\n' || name[i] == '\r') {
            n = i;
            break;
        }
    return std::string(name, n);
}

int Flushed(FILE* file)
{
    // Buffered output may fail only when flushed, so the flush comes before the test. The error
    // flag stays set, so an earlier failed print on this stream is reported too.
    std::fflush(file);
    return std::ferror(file) ? 0 : 1;
}

// Joins the pieces seven to a line; the remainder goes on a last, shorter line.
int WritePieces(FILE* file, const std::string* pieces, int count)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += pieces[i];
        // Sixteen pieces give lines of 7, 7 and 2; fourteen give two full lines with no empty one
        // after them. A count of zero writes nothing.
        if ((i + 1) % PiecesPerLine == 0 || i + 1 == count) {
            std::fprintf(file, "%s\n", line.c_str());
            line.clear();
        }
    }
    return Flushed(file);
}

std::string ValuePiece(float v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g,", double(v));
    return text;
}

int BoundedCount(int n)
{
    return n < 0 ? 0 : (n > GeomPropValueSlots ? GeomPropValueSlots : n);
}

} // namespace

// Tries six significant digits first, then fewer down to two, for the whole line at once: 1234567
// goes from 1.23457e+06 to 1.2e+06. If even two digits do not fit, that last line is written as it
// is.
int WriteFittedValues(FILE* file, const char* head, const double* values, int count,
                      char separator, int trailingSeparator)
{
    std::string line;
    for (int digits = 6; digits >= 2; --digits) {
        line = head ? head : "";
        for (int i = 0; i < count; ++i) {
            char text[48];
            std::snprintf(text, sizeof text, "%.*g", digits, values[i]);
            line += text;
            if (i + 1 < count || trailingSeparator)
                line += separator;
        }
        // Trailing blanks do not count towards the column limit; the found index plus one is the
        // used length.
        std::size_t used = line.find_last_not_of(' ');
        used = used == std::string::npos ? 0 : used + 1;
        if (int(used) <= InputLineColumns)
            break;
    }
    std::fprintf(file, "%s\n", line.c_str());
    return Flushed(file);
}

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

int WriteIsotropicMaterial(FILE* file, int group)
{
    const MaterialRecord& m = MaterialTable[group];
    std::fprintf(file, "** %s \n", NameText(m.Name, sizeof m.Name).c_str());
    double v[IsotropicConstantCount];
    for (int i = 0; i < IsotropicConstantCount; ++i)
        v[i] = m.Constants[i];
    return WriteFittedValues(file, "", v, IsotropicConstantCount, ' ', 1);
}

int WriteOrthotropicMaterial(FILE* file, int group)
{
    const MaterialRecord& m = MaterialTable[group];
    std::fprintf(file, "** %s \n", NameText(m.Name, sizeof m.Name).c_str());
    // EX EY EZ NUXY NUYZ NUZX / GXY GXZ GYZ ALPX ALPY ALPZ DENS / KHX KHY KHZ C KEX KEY KEZ /
    // KSX KSY KSZ: the constants in their stored order.
    static const int Lines[5] = {0, 6, 13, 20, 23};
    int ok = 1;
    for (int l = 0; l < 4; ++l) {
        double v[PiecesPerLine];
        // Neighbouring entries bound one line: for l = 1, 13 - 6 gives seven constants starting at
        // index 6. No line may exceed PiecesPerLine, the size of v.
        const int n = Lines[l + 1] - Lines[l];
        for (int i = 0; i < n; ++i)
            v[i] = m.Constants[Lines[l] + i];
        ok &= WriteFittedValues(file, "", v, n, ' ', 1);
    }
    return ok;
}

int WriteMaterialsSection(FILE* file)
{
    if (!file)
        return 0;
    int ok = 1;
    for (int g = 0; MaterialTable && g < MaterialCount && g < MaterialCapacity; ++g) {
        const int type = MaterialTable[g].MaterialKind;
        std::fprintf(file, "*MPROP %d %d \n", g + 1, type);
        if (type == MaterialIsotropic)
            ok &= WriteIsotropicMaterial(file, g);
        else if (type == MaterialOrthotropic)
            ok &= WriteOrthotropicMaterial(file, g);
    }
    return ok && Flushed(file);
}

// ---------------------------------------------------------------------------------------------
// Geometric properties
// ---------------------------------------------------------------------------------------------

int ConstraintCodeString(int position, int group, char* text, int releaseFlag)
{
    // Copies six zeros, the comma and the terminator, so text must hold at least eight characters.
    std::memcpy(text, "000000,", 8);
    if (!releaseFlag || group < 0 || group >= GeomPropCount || position < 1
        || position > GeomPropValueSlots)
        return 1;
    const float v = GeomPropTable[group].Values[position - 1];
    // Outside the range of a release mask the value releases nothing.
    if (!(std::fabs(v) < 1e9f))
        return 1;
    // The fraction is dropped and bit 0 becomes the leftmost character: 5 gives "101000,".
    const long mask = long(v);
    for (int k = 0; k < 6; ++k)
        if (mask & (1L << k))
            text[k] = '1';
    return 1;
}

int WriteGeomPropValues(FILE* file, int group, int valueCount, int releaseFlag)
{
    const GeomPropRecord& r = GeomPropTable[group];
    // At least one value is written, even for a count of zero or less.
    const int n = BoundedCount(valueCount) < 1 ? 1 : BoundedCount(valueCount);
    std::string pieces[GeomPropValueSlots];
    for (int i = 0; i < n; ++i) {
        // The sixth and seventh values are release masks, written as six-digit codes; positions
        // are passed counting from one.
        if (i == 5 || i == 6) {
            char code[8];
            ConstraintCodeString(i + 1, group, code, releaseFlag);
            pieces[i] = code;
        } else {
            pieces[i] = ValuePiece(r.Values[i]);
        }
    }
    return WritePieces(file, pieces, n);
}

int WriteLayeredGeomProp(FILE* file, int group, int valueCount)
{
    const GeomPropRecord& r = GeomPropTable[group];
    const int n = BoundedCount(valueCount);
    std::string pieces[GeomPropValueSlots];
    // In this layout the sixth and seventh values are plain numbers, not masks.
    for (int i = 0; i < n; ++i)
        pieces[i] = ValuePiece(r.Values[i]);
    return WritePieces(file, pieces, n);
}

int WriteGeomPropsSection(FILE* file)
{
    if (!file)
        return 0;
    GeomPropSetNumber = 0;
    int ok = 1;
    for (int g = 0; GeomPropTable && g < GeomPropCount && g < GeomPropCapacity; ++g) {
        const GeomPropRecord& r = GeomPropTable[g];
        // A lumped mass keeps its number free: its block comes with its element.
        if (r.ElementKind != GeomPropLumpedMass) {
            std::fprintf(file, "** %s\n", NameText(r.Name, sizeof r.Name).c_str());
            std::fprintf(file, "*GPROP %d %d\n", GeomPropSetNumber + 1, int(r.ValueCount));
            if (r.Layout == GeomPropPlainLayout)
                ok &= WriteGeomPropValues(file, g, r.ValueCount, r.OwnerElement > 0);
            else if (r.Layout == GeomPropLayered)
                ok &= WriteLayeredGeomProp(file, g, r.ValueCount);
        }
        // Counted for lumped masses too: with a mass as the second of three groups, the blocks are
        // numbered 1 and 3.
        ++GeomPropSetNumber;
    }
    return ok && Flushed(file);
}
