// The IGES import: the command, the lines and sections of the file, the Global section, the
// directory entries and the passes over them, the Parameter Data field cursor and the log
// "igsout.txt". What each entity becomes is left to its reader in IgesEntityTable.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "exchange/Exchange.h"
#include "graphics/GeometryDraw.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshServices.h"
#include "mesh/automatic/Mesher.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Turns an IGES file into model data in three stages: one scan records where each line starts, the
// Global text sets units and parameters, and repeated walks over the directory hand entities to
// their readers. The stages share globals instead of passing arguments: a directory read fills
// IgesEntry, dispatch points IgesCursor at that entity's parameters, and IgesNextField leaves each
// value in IgesField. IgesPreprocess must therefore run before any seek, and IgesSetFilter before
// IgesReadEntities. The pool and surface table outlive a successful import, while the line offsets
// and transforms do not.
FILE* IgesFile = nullptr;
char IgesLine[IgesLineSize] = "";
IgesSectionInfo IgesSectionTable[6] = {};
char IgesLastPath[DxfPathSize] = "";
// Both arrays are used from index 1: the first directory line fills 1 to 10, the second 11 to 20.
// Field[1] is the entity type, Field[2] the first Parameter Data line, and Text[9] the status
// digits.
IgesDirectoryEntry IgesEntry = {};
// Line is the 1-based number of the Parameter Data line last loaded, and Column is the 0-based
// place of the next field in Text. Once Ended is set, further fields come back empty until the
// next dispatch.
IgesFieldCursorState IgesCursor = {};
char IgesField[FieldBufferSize] = "";
IgesGlobalRecord IgesGlobal = {};
int32_t IgesFilterMode = 0;
// Indexed by row of IgesEntityTable, not by type number. An entity is counted when it is
// dispatched, whatever its reader returns.
int32_t IgesEntityCounts[IgesEntityTypeCount] = {};
IgesTransformRecord* IgesTransformTable = nullptr;
int32_t IgesTransformCount = 0;

// Reader for types that are counted but build nothing. Its 0 lets the pass go on, as only -1 stops
// one.
int ReturnZero() { return 0; }

namespace {
// The columns are type, name, reader, pass and enabled flag. The pass number sets the order of
// reading: transformations are in 1, single curves in 3, composites in 4, surfaces in 5, and
// trimmed surfaces in 7, after what they are built from.
constexpr IgesEntityRow DefaultEntityTable[IgesEntityTypeCount] = {
    {100, "Circular Arc", IgesReadCircularArc, 3, 0},
    {102, "Composite Curve", IgesReadCompositeCurve, 4, 0},
    {104, "Conic Arc", IgesReadConicArc, 3, 0},
    {106, "Copious Data", ReturnZero, 3, 0},
    {108, "Plane", ReturnZero, 5, 0},
    {110, "Line", IgesReadLineEntity, 3, 0},
    {112, "Parametric Spline Curve", IgesReadParametricSpline, 3, 0},
    {114, "Parametric Spline Surface", ReturnZero, 5, 0},
    {116, "Point", ReturnZero, 2, 0},
    {118, "Ruled Surface", ReturnZero, 5, 0},
    {120, "Surface of Revolution", ReturnZero, 5, 0},
    {122, "Tabulated Cylinder", ReturnZero, 5, 0},
    {124, "Transformation Matrix", IgesReadTransformation, 1, 0},
    {126, "Rational B-Spline Curve", IgesReadBSplineCurve, 3, 0},
    {128, "Rational B-Spline Surface", IgesReadBSplineSurface, 5, 0},
    {141, "Boundary Entity", ReturnZero, 6, 0},
    {142, "Curve on a Parametric Surface", IgesReadCurveOnSurface, 6, 0},
    {143, "Bounded Surface", ReturnZero, 7, 0},
    {144, "Trimmed Surface", IgesReadTrimmedSurface, 7, 0},
};
} // namespace

// The working copy, whose Enabled flags change with each pass; ResetIgesImport restores it from
// the defaults. A new type needs a default row, an index here and a larger IgesEntityTypeCount.
IgesEntityRow IgesEntityTable[IgesEntityTypeCount] = {
    DefaultEntityTable[0], DefaultEntityTable[1], DefaultEntityTable[2], DefaultEntityTable[3],
    DefaultEntityTable[4], DefaultEntityTable[5], DefaultEntityTable[6], DefaultEntityTable[7],
    DefaultEntityTable[8], DefaultEntityTable[9], DefaultEntityTable[10], DefaultEntityTable[11],
    DefaultEntityTable[12], DefaultEntityTable[13], DefaultEntityTable[14], DefaultEntityTable[15],
    DefaultEntityTable[16], DefaultEntityTable[17], DefaultEntityTable[18],
};

namespace {

// Byte offset of every line of each section, in file order (index by section code).
std::vector<int64_t> SectionLines[6];
// The number of Global lines that the last preprocessing counted.
int NextLineSection = 0;   // section of the line IgesReadLine reads next (0: by the file)
// Counts up with each positioned read, so consecutive IgesReadLine calls walk through the section
// without a new seek.
int NextLineIndex = 0;     // its 0-based index in that section

// The format must take exactly one string. The result is 0 so that a caller can show the box and
// give up in one return statement.
int Box(const char* caption, const char* format, const char* value)
{
    std::snprintf(MessageBuffer, MessageBufferSize, format, value);
    ui::ShowMessageBox(MainWindow, caption, MessageBuffer, ui::BoxOk, ui::IconInfo);
    return 0;
}

// The attribute makes the compiler check the arguments against the format. Text beyond
// MessageBufferSize - 1 characters is cut.
int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Printf(const char* format, ...)
{
    char text[MessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return PrintMessage(text);
}

// Also closes the log, so trace lines have to be written before this call. Clearing both pointers
// allows repeated calls, which the error paths and the start of ImportIges rely on.
void CloseFiles()
{
    if (ImportTraceFile) {
        std::fflush(ImportTraceFile);
        std::fclose(ImportTraceFile);
    }
    if (IgesFile)
        std::fclose(IgesFile);
    ImportTraceFile = nullptr;
    IgesFile = nullptr;
}

void FreeTransformTable()
{
    std::free(IgesTransformTable);
    IgesTransformTable = nullptr;
    IgesTransformCount = 0;
}

// Drops the imported pool and surfaces along with the mesher's data, so it suits a fresh start or
// a failed import. After a successful one only the transform table may go.
void FreeWorkAreas()
{
    FreeIgesModel();
    FreeTransformTable();
}

void ClearSections()
{
    for (int s = 0; s < 6; ++s) {
        IgesSectionTable[s] = {0, 0};
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity of
        // a large file's line table.
        std::vector<int64_t>().swap(SectionLines[s]);
    }
    NextLineSection = NextLineIndex = 0;
}

// Reads one line of the file at its current position to its line feed: at most 99 characters
// are kept, the rest of a longer line is read and dropped, and a carriage return before the line
// feed is no part of it. 0 at the end of the file with nothing read.
int ReadRawLine(char* line)
{
    line[0] = '\0';
    if (!IgesFile)
        return 0;
    int c = std::getc(IgesFile);
    if (c == EOF)
        return 0;
    int n = 0;
    int last = 0;
    while (c != EOF && c != '\n') {
        // Characters past the buffer are still read, so the file position ends up at the next line
        // and the offsets taken by IgesPreprocess stay right.
        if (n < IgesLineSize - 1)
            line[n++] = char(c);
        last = c;
        c = std::getc(IgesFile);
    }
    // Both tests are needed: in a 120-character line the last character read is the carriage
    // return, but the last one kept is ordinary text and must stay. For "AB" with a carriage
    // return, n goes from 3 to 2.
    if (n > 0 && line[n - 1] == '\r' && last == '\r')
        --n;
    line[n] = '\0';
    return 1;
}

// The section letter is in column 73, index 72. A shorter line or an unknown letter counts as
// Start, so the result is never the 0 that IgesReadLine uses for end of data.
int SectionOf(const char* line)
{
    if (std::strlen(line) < 73)
        return IgesSectionStart;
    switch (line[72]) {
        case 'G': return IgesSectionGlobal;
        case 'D': return IgesSectionDirectory;
        case 'P': return IgesSectionParameter;
        case 'T': return IgesSectionTerminate;
        default: return IgesSectionStart;
    }
}

// Leading-integer value of an 8-column directory field.
int32_t DirectoryInt(const char* text)
{
    // A blank field gives 0. The clamp matters where long is 64 bits wide and a value would not
    // fit the 32-bit field.
    const long v = std::strtol(text, nullptr, 10);
    return v > 2147483647L ? 2147483647 : v < -2147483647L ? -2147483647 : int32_t(v);
}

void SplitDirectoryLine(const char* line, int first)
{
    const int length = int(std::strlen(line));
    for (int f = 0; f < 10; ++f) {
        char* text = IgesEntry.Text[first + f];
        for (int k = 0; k < 8; ++k) {
            // Field f covers indexes 8f to 8f + 7, so f = 9 takes 72 to 79, the section letter and
            // sequence number. "D     37" first parses as 0, then as 37 from its second character.
            // Columns missing from a short line become blanks, and so 0.
            const int at = 8 * f + k;
            text[k] = at < length ? line[at] : ' ';
        }
        text[8] = '\0';
        int32_t v = DirectoryInt(text);
        if (v == 0)
            v = DirectoryInt(text + 1);   // sequence numbers written as a letter and digits
        IgesEntry.Field[first + f] = v;
    }
}

int RowOfType(int type)
{
    for (int r = 0; r < IgesEntityTypeCount; ++r)
        if (IgesEntityTable[r].Type == type)
            return r;
    return -1;
}

// Copies a Global string into its slot; a string that does not fit is cut and reported.
void CopyGlobalText(char* slot, int size, const char* text, const char* name)
{
    if (int(std::strlen(text)) >= size)
        Printf("The IGES Global parameter \"%s\" is longer than %d characters; it is cut.", name,
               size - 1);
    std::snprintf(slot, std::size_t(size), "%s", text);
}

// A flag without a case of its own becomes user defined. Only the unit setting changes here; no
// coordinate is scaled.
void SetUnitFromFlag(int flag)
{
    switch (flag) {
        case 1: UnitSystem = 0; break;    // inches
        case 6: UnitSystem = 2; break;    // metres
        case 10: UnitSystem = 1; break;   // centimetres
        default: UnitSystem = 5; break;   // user defined
    }
    ProjectState.GridUnits = 1.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ResetIgesImport()
{
    // More than the reader's own state is reset: FreeWorkAreas also discards the spline pool and
    // surface table of the current model.
    CloseFiles();
    FreeWorkAreas();
    ClearSections();
    IgesLine[0] = '\0';
    IgesEntry = IgesDirectoryEntry{};
    IgesCursor = IgesFieldCursorState{};
    IgesField[0] = '\0';
    IgesGlobal = IgesGlobalRecord{};
    IgesFilterMode = 0;
    for (int r = 0; r < IgesEntityTypeCount; ++r) {
        IgesEntityCounts[r] = 0;
        IgesEntityTable[r] = DefaultEntityTable[r];
    }
    IgesLastPath[0] = '\0';
}

// ---- lines and sections ---------------------------------------------------------------------

int IgesReadLine()
{
    // With a section selected, every read seeks by itself, so other file access in between does no
    // harm. Reading past the section's last line returns 0 instead of running on into the next
    // section.
    if (NextLineSection > 0) {
        // Positioned on a line of a section: read it by its recorded offset.
        const std::vector<int64_t>& lines = SectionLines[NextLineSection];
        if (NextLineIndex >= int(lines.size()) || !IgesFile
            || std::fseek(IgesFile, long(lines[std::size_t(NextLineIndex)]), SEEK_SET) != 0) {
            IgesLine[0] = '\0';
            return 0;
        }
        ++NextLineIndex;
    }
    if (!ReadRawLine(IgesLine))
        return 0;
    return SectionOf(IgesLine);
}

int IgesPreprocess()
{
    ClearSections();
    if (!IgesFile)
        return 0;
    std::rewind(IgesFile);
    char line[IgesLineSize];
    try {
        for (;;) {
            // Taken before the read, so it is the offset of the line's first byte, which
            // IgesReadLine later seeks to.
            const int64_t offset = std::ftell(IgesFile);
            if (!ReadRawLine(line))
                break;
            const int s = SectionOf(line);
            if (SectionLines[s].empty())
                IgesSectionTable[s].Offset = s == IgesSectionStart ? 0 : offset;
            // Lines are grouped by their own letter, so the lines of a section need not be next to
            // each other in the file.
            SectionLines[s].push_back(offset);
        }
    } catch (const std::bad_alloc&) {
        // A partial table is thrown away. All line counts then become 0, and IgesReadFile stops
        // because it finds no directory entries.
        ClearSections();
        PrintMessage("There is no memory for the line table of the IGES file; it is not read.");
    }
    for (int s = 1; s <= 5; ++s)
        IgesSectionTable[s].Lines = int32_t(SectionLines[s].size());
    ImportTrace("C*\nC* Preprocess\n");
    ImportTrace("C*\n");
    ImportTrace("C* Section     Offset     Lines\n");
    ImportTrace("C*\n");
    static const char* const rows[6] = {"", "C* Start     %8d  %8d\n", "C* Global    %8d  %8d\n",
                                        "C* Directory %8d  %8d\n", "C* Parameter %8d  %8d\n",
                                        "C* Terminate %8d  %8d\n"};
    for (int s = 1; s <= 5; ++s) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        ImportTrace(rows[s], int(IgesSectionTable[s].Offset), int(IgesSectionTable[s].Lines));
#pragma GCC diagnostic pop
    }
    std::rewind(IgesFile);
    NextLineSection = NextLineIndex = 0;
    return 0;
}

// Only selects the line; the file moves at the next IgesReadLine. With 10 lines, n = 3 sets index
// 2 and returns 3, while n = 12 sets index 10, returns 10 and makes the next read fail. Invalid
// arguments return 0 and leave the earlier position in place.
int IgesSeekSection(int section, int n)
{
    if (section < 1 || section > 5 || n < 1 || !IgesFile)
        return 0;
    const int count = int(SectionLines[section].size());
    NextLineSection = section;
    if (n > count) {
        NextLineIndex = count;   // nothing more of this section
        return count;
    }
    NextLineIndex = n - 1;
    return n;
}

// ---- the Global section ---------------------------------------------------------------------

int IgesReadGlobal()
{
    std::string text;
    int cut = 0;
    for (int k = 1; k <= IgesSectionTable[IgesSectionGlobal].Lines; ++k) {
        IgesSeekSection(IgesSectionGlobal, k);
        if (IgesReadLine() != IgesSectionGlobal)
            break;
        // A line recognised as Global has at least 73 characters, so 72 can be taken without a
        // length check. Joining them without a separator lets a string continue across lines.
        std::string part(IgesLine, 72);
        if (int(text.size() + part.size()) >= IgesGlobalTextSize) {
            cut = 1;
            break;
        }
        text += part;
    }
    if (cut)
        Printf("The Global section of the IGES file is longer than %d characters; the rest is "
               "not read.", IgesGlobalTextSize);
    // Back to reading by file position, so later calls do not continue in the Global section.
    NextLineSection = NextLineIndex = 0;
    return IgesParseGlobal(text.c_str());
}

int IgesParseGlobal(const char* text)
{
    IgesGlobal = IgesGlobalRecord{};
    IgesGlobal.ParameterDelimiter = ',';
    IgesGlobal.RecordDelimiter = ';';
    const int length = int(std::strlen(text));
    int pos = 0;
    // The delimiters are recorded; the fields are read with "," and ";" whatever they are.
    if (length >= 3 && std::strncmp(text, "1H", 2) == 0) {
        IgesGlobal.ParameterDelimiter = text[2];
        // Skips the three characters of the delimiter string and the separator behind it. For
        // "1H,,1H;," pos goes from 0 to 4 to 8, where the first parameter starts. An omitted
        // delimiter is just its separator, hence the step of 1 in the other branch.
        pos += 4;
    } else {
        pos += 1;
    }
    if (pos + 3 <= length && std::strncmp(text + pos, "1H", 2) == 0) {
        IgesGlobal.RecordDelimiter = text[pos + 2];
        pos += 4;
    } else {
        pos += 1;
    }
    // The record is already over if the text ran out or the last separator passed was the ";".
    int ended = pos > length || (pos > 0 && pos <= length && text[pos - 1] == ';');

    enum Kind { Text, Int, Float };
    struct Parameter {
        Kind K;
        void* Slot;
        int Size;
        const char* Name;
    };
    IgesGlobalRecord& g = IgesGlobal;
    // The rows follow the order of the parameters in the file, so moving or dropping one shifts
    // every later value into the wrong slot. Size counts for Text slots only and includes the
    // terminating zero.
    const Parameter parameters[] = {
        {Text, g.SendingProduct, 72, "product identification from the sender"},
        {Text, g.FileName, 72, "file name"},
        {Text, g.NativeSystem, 72, "native system identification"},
        {Text, g.PreprocessorVersion, 72, "preprocessor version"},
        {Int, &g.IntegerBits, 0, ""},
        {Int, &g.SingleMagnitude, 0, ""},
        {Int, &g.SingleSignificance, 0, ""},
        {Int, &g.DoubleMagnitude, 0, ""},
        {Int, &g.DoubleSignificance, 0, ""},
        {Text, g.ReceivingProduct, 72, "product identification for the receiver"},
        {Float, &g.ModelScale, 0, ""},
        {Int, &g.UnitFlag, 0, ""},
        {Text, g.UnitName, 8, "units name"},
        {Int, &g.LineWeightGradations, 0, ""},
        {Float, &g.MaxLineWeight, 0, ""},
        {Text, g.FileDate, 16, "date and time of file generation"},
        {Float, &g.MinResolution, 0, ""},
        {Float, &g.MaxCoordinate, 0, ""},
        {Text, g.Author, 64, "author"},
        {Text, g.Organisation, 64, "organisation"},
        {Int, &g.IgesVersion, 0, ""},
        {Int, &g.DraftingStandard, 0, ""},
        {Text, g.ModelDate, 16, "date and time of model creation"},
    };
    for (const Parameter& p : parameters) {
        int read = 0;
        if (!ended && pos < length) {
            const char* at = text + pos;
            // An empty parameter keeps the zero set at the start, and only its delimiter is
            // consumed.
            if (*at == ',' || *at == ';') {
                ended = *at == ';';
                ++pos;
            } else if (p.K == Text) {
                char value[FieldBufferSize];
                if (IgesParseHollerith(at, value, &pos) > 0) {
                    CopyGlobalText(static_cast<char*>(p.Slot), p.Size, value, p.Name);
                    read = 1;
                } else {
                    ended = 1;   // nothing more can be read in order
                }
            } else if (p.K == Int) {
                read = ParseIntField(at, static_cast<int32_t*>(p.Slot), &pos) == 1;
                if (!read)
                    ended = 1;
            } else {
                read = ParseFloatField(at, static_cast<float*>(p.Slot), &pos) == 1;
                if (!read)
                    ended = 1;
            }
            if (read && pos > 0 && pos <= length && text[pos - 1] == ';')
                ended = 1;
            if (pos > length)
                ended = 1;
        }
        // The loop keeps going after the record has ended so that this row is always reached: the
        // unit display and menu are refreshed even when the file gives no flag, and UnitSystem
        // then keeps its value.
        if (p.Slot == &g.UnitFlag) {
            if (read)
                SetUnitFromFlag(g.UnitFlag);
            ShowUnitSystem();
            CheckUnitSystemMenu();
        }
    }
    return 1;
}

// ---- directory entries and passes -----------------------------------------------------------

int IgesSetFilter(int mode)
{
    // Enables exactly the rows of one pass and disables the rest, so passes do not add up.
    IgesFilterMode = mode;
    for (IgesEntityRow& row : IgesEntityTable)
        row.Enabled = row.Pass == mode;
    return 0;
}

int IgesReadEntities()
{
    // An entry takes two lines; with 7 lines, 3 entities are read and the odd line is ignored.
    const int entities = IgesSectionTable[IgesSectionDirectory].Lines / 2;
    MeshServices.ProgressStart(entities, 5);
    int result = 1;
    for (int e = 1; e <= entities; ++e) {
        const int r = IgesReadDirectoryEntry(e);
        MeshServices.ProgressStep();
        // Only -1 ends the pass early. Skipped entities return 0 and do not stop it, and
        // ProgressEnd is reached either way.
        if (r == -1) {
            result = -1;
            break;
        }
    }
    MeshServices.ProgressEnd();
    return result;
}

int IgesReadDirectoryEntry(int entity)
{
    IgesEntry = IgesDirectoryEntry{};
    IgesSeekSection(IgesSectionDirectory, 2 * entity - 1);
    if (IgesReadLine() != IgesSectionDirectory)
        return 0;
    SplitDirectoryLine(IgesLine, 1);
    if (IgesReadLine() == IgesSectionDirectory)
        SplitDirectoryLine(IgesLine, 11);
    else
        SplitDirectoryLine("", 11);
    // Entity use flag 05: 2D parametric geometry, read only through the entity that uses it.
    const int type = IgesEntry.Field[1];
    // The use flag is the third pair of digits in the status field, so "00010500" matches at
    // offset 4. Types 102 and 142 pass even with this flag.
    if (std::strncmp(IgesEntry.Text[9] + 4, "05", 2) == 0 && type != 102 && type != 142)
        return 0;
    const int row = RowOfType(type);
    if (row < 0 || !IgesEntityTable[row].Enabled)
        return 0;
    // Readers move the shared line position into the Parameter Data section, so it is put back
    // afterwards. IgesEntry and IgesCursor are not restored here.
    const int keepSection = NextLineSection, keepIndex = NextLineIndex;
    const int r = IgesDispatchEntity(row);
    NextLineSection = keepSection;
    NextLineIndex = keepIndex;
    return r == -1 ? -1 : 1;
}

// Works on the entry now in IgesEntry and does not look at Enabled; that test belongs to the
// caller.
int IgesDispatchEntity(int row)
{
    if (row < 0 || row >= IgesEntityTypeCount)
        return 0;
    IgesCursor = IgesFieldCursorState{};
    IgesField[0] = '\0';
    // A pointer outside the Parameter Data section leaves every field of the entity empty.
    const int first = IgesEntry.Field[2];
    const int lines = IgesSectionTable[IgesSectionParameter].Lines;
    if (first >= 1 && first <= lines)
        IgesCursor.Line = first - 1;   // the next line loaded is `first`
    else
        IgesCursor.Ended = 1;
    ++IgesEntityCounts[row];
    return IgesEntityTable[row].Reader ? IgesEntityTable[row].Reader() : 0;
}

// Always returns 1, so a reader recognises missing data by an empty IgesField, not by the result.
int IgesNextField()
{
    IgesField[0] = '\0';
    if (IgesCursor.Ended)
        return 1;
    IgesFieldCursorState& c = IgesCursor;
    // A blank where a field should start means the rest of the line holds no data. In
    // "110,1.0,2.0,   " the column is 12 after the third field, which is a blank, so the next call
    // loads a new line.
    if (!c.Loaded || c.Column >= 72 || c.Text[c.Column] == ' ' || c.Text[c.Column] == '\0') {
        // The next Parameter Data line; its usable text ends before column 73.
        IgesSeekSection(IgesSectionParameter, c.Line + 1);
        if (IgesReadLine() != IgesSectionParameter) {
            c.Ended = 1;
            c.Loaded = 0;
            return 1;
        }
        ++c.Line;
        std::snprintf(c.Text, sizeof c.Text, "%.72s", IgesLine);
        c.Loaded = 1;
        c.Column = 0;
    }
    const char* text = c.Text + c.Column;
    const char* comma = std::strchr(text, ',');
    const char* semicolon = std::strchr(text, ';');
    if (semicolon && (!comma || semicolon < comma)) {
        const int n = int(semicolon - text);
        std::snprintf(IgesField, sizeof IgesField, "%.*s", n, text);
        c.Column += n;   // stays on the ";": every later field is empty
    } else if (comma) {
        const int n = int(comma - text);
        std::snprintf(IgesField, sizeof IgesField, "%.*s", n, text);
        c.Column += n + 1;
    } else {
        // Without a delimiter the rest of the line is a complete field; it is not joined with the
        // next line. The column then rests on the terminating zero, which makes the next call load
        // a line.
        std::snprintf(IgesField, sizeof IgesField, "%s", text);
        c.Column += int(std::strlen(text));
    }
    return 1;
}

// ---- the command ----------------------------------------------------------------------------

int ImportIges()
{
    if (ProjectName[0] != '\0') {
        Printf("Please close current project %s, then open IGES file.", ProjectName);
        return 0;
    }
    std::string chosen;
    const int asked = ImportAskFile("Open IGS File", "IGS File(*.IGS)|*.igs", "igs", IgesLastPath,
                                    DxfPathSize, &chosen);
    if (asked == 0)
        return 0;
    if (asked < 0)
        return Box("IGSIN Error", "File %s is not found.", chosen.c_str());
    const std::string path = IgesLastPath;

    CloseFiles();
    // Read in binary: offsets are byte offsets and both line ends are handled by the reader.
    if (!os::FileExists(path.c_str()) || !(IgesFile = std::fopen(path.c_str(), "rb")))
        return Box("IGSIN Error", "File %s is not found.", path.c_str());

    // The new project comes first, so the log can go into its folder.
    CreateNewProject();
    // An empty name after CreateNewProject means no project was made, so the import ends and
    // releases the file opened above.
    if (ProjectName[0] == '\0') {
        CloseFiles();
        return 0;
    }
    if (!ImportOpenTrace("igsout.txt")) {
        CloseFiles();
        ui::ShowMessageBox(MainWindow, "IGSIN Error", "Can not create file igsout.txt.", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    ImportTrace("C* IGSIN %s\n", path.c_str());
    ImportAskTolerance("Tolerance of merging key point");

    // IgesReadFile closes both files on every way out, so nothing is left to close here. A result
    // of 0 has already been reported to the user.
    const int r = IgesReadFile(path.c_str());
    if (r == -1)
        return -1;
    if (r == 1) {
        ViewIsometric();
        RefreshWireFrame(CurrentWindowIndex);
        Printf("The IGES file %s opened, the project name %s. Success", path.c_str(), ProjectName);
    }
    return 0;
}

// Expects IgesFile to be open already; the path only appears in messages and the log. Returns 1
// when the model is read, 0 when there is nothing to read or no memory, and -1 when a reader
// stopped the import.
int IgesReadFile(const char* pathText)
{
    const std::string path = pathText ? pathText : "";
    ProjectHeader.IgesCurveCount = 0;
    for (int32_t& n : IgesEntityCounts)
        n = 0;
    IgesPreprocess();

    // Must come before the allocations: it releases the previous model and sets the pool's used
    // size to 0, so new data start at offset 0.
    FreeWorkAreas();
    SplinePool.Base = static_cast<uint8_t*>(std::calloc(std::size_t(SplinePoolBytes), 1));
    SplinePool.Capacity = SplinePool.Base ? SplinePoolBytes : 0;
    IgesSurfaceTable = static_cast<IgesSurfaceEntry*>(
        std::calloc(IgesSurfaceCapacity, sizeof(IgesSurfaceEntry)));

    const int entities = IgesSectionTable[IgesSectionDirectory].Lines / 2;
    if (entities < 1) {
        Printf("The IGES file %s has no directory entries; nothing is read.", path.c_str());
        CloseFiles();
        FreeWorkAreas();
        ClearSections();
        return 0;
    }
    IgesTransformTable = static_cast<IgesTransformRecord*>(
        std::calloc(IgesTransformCapacity, sizeof(IgesTransformRecord)));
    if (!SplinePool.Base || !IgesSurfaceTable || !IgesTransformTable) {
        CloseFiles();
        FreeWorkAreas();
        ClearSections();
        ui::ShowMessageBox(MainWindow, "Memory Error",
                           "There is no memory for the work areas of the IGES import.", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }

    ImportTrace("C*\nC* Total IGES Entities: %d\nC*\n", entities);
    // Comes before the passes so that units and Global values are in place when the entity readers
    // run.
    IgesReadGlobal();
    IgesBeginEntities();

    // Each pass walks the whole directory again, so an entity may refer to one of an earlier pass
    // wherever that stands in the file. Pass 2 is not run; in the default table it holds only
    // Point, whose reader builds nothing.
    static const int passes[] = {1, 3, 4, 5, 6, 7};
    for (int pass : passes) {
        IgesSetFilter(pass);
        if (IgesReadEntities() == -1) {
            CloseFiles();
            FreeWorkAreas();
            ClearSections();
            MesherFree();
            return -1;
        }
    }

    int total = 0;
    for (int r = 0; r < IgesEntityTypeCount; ++r) {
        if (IgesEntityCounts[r] == 0)
            continue;
        ImportTrace("C* Total Entity %3d %-30s = %5d\n", int(IgesEntityTable[r].Type),
              IgesEntityTable[r].Name, int(IgesEntityCounts[r]));
        total += IgesEntityCounts[r];
    }
    ImportTrace("C*\nC* Total IGES Entities %-27s = %5d\n", "translated", total);
    ImportTrace("C*\nC* End IGSIN %s\n", path.c_str());
    // The log is complete at this point. IgesEndEntities runs with the file closed and the line
    // offsets gone, so it can use only what the readers have stored.
    CloseFiles();
    ClearSections();
    // The model from its trimmed surfaces, and the mesher's tables loaded with it.
    IgesEndEntities();
    // Freed only after IgesEndEntities, so the transforms are still there while the model is
    // built. The pool and surface table stay, as they are saved with the project.
    FreeTransformTable();

    return 1;
}
