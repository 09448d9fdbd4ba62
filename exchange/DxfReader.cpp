// The DXF import: the command, the group code/value pair reader, the section loop, the HEADER
// and BLOCKS sections, INSERT entities with the placement of their block, and the trace.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/Exchange.h"
#include "geometry/History.h"
#include "graphics/GeometryDraw.h"
#include "graphics/ViewControl.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Reads an ASCII drawing as pairs of lines, a group code and its value, and turns them into model
// geometry. ImportDxf picks the file, creates the project, opens the trace and asks the tolerance;
// DxfReadDrawing then walks the sections. The readers share the one DxfPair, and a reader that
// meets a pair belonging to someone else sets PushedBack so that the next read returns it again.
// BLOCKS has to precede ENTITIES: block curves are built in the live tables, moved to the snapshot
// tables, and copied back by INSERT. DxfStop raises a flag that ends the section and entity loops.
float MergeTolerance = MergeToleranceAtStart;
DxfPairBuffers DxfPair;
FILE* DxfFile = nullptr;
FILE* ImportTraceFile = nullptr;
DxfBlockRecord* DxfBlockTable = nullptr;
int32_t DxfBlockCount = 0;
int DxfBlocksStored = 0;
int DxfImportStopped = 0;
int32_t DxfBadNumberCount = 0;
int32_t DxfUnitSystem = -1;
char DxfLastPath[DxfPathSize] = "";

namespace {

// The text is formatted in a local buffer, so the shared MessageBuffer keeps its contents; a
// longer text is cut at the buffer's end.
int Printf(const char* format, ...)
{
    char text[MessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return PrintMessage(text);
}

// The format must hold exactly one %s, which takes `value`. The constant result 0 lets a caller
// report and leave in one return statement.
int ErrorBox(const char* caption, const char* format, const char* value)
{
    std::snprintf(MessageBuffer, MessageBufferSize, format, value);
    ui::ShowMessageBox(MainWindow, caption, MessageBuffer, ui::BoxOk, ui::IconInfo);
    return 0;
}

// Reads one line to its line feed. The line is kept up to DxfLineLimit characters; the rest is
// read and dropped and the line marked. 0 at the end of the file with nothing read.
int ReadLine(FILE* file, std::string* line, int* tooLong)
{
    line->clear();
    *tooLong = 0;
    int c = std::getc(file);
    // A last line without a line feed still counts as read and returns 1; the call after it
    // returns 0. An empty line inside the file returns 1 with empty text.
    if (c == EOF)
        return 0;
    while (c != EOF && c != '\n') {
        // The excess must still be consumed: left in the file, it would be read as the next line,
        // and codes and values would change places from there on.
        if (int(line->size()) < DxfLineLimit)
            line->push_back(char(c));
        else
            *tooLong = 1;
        c = std::getc(file);
    }
    // A line also ends at a vertical tab or a backspace; a carriage return before the line
    // feed is no part of it.
    const std::size_t cut = line->find_first_of("\v\b");
    if (cut != std::string::npos)
        line->resize(cut);
    // Keywords are compared exactly, so "SECTION" followed by a carriage return would not be
    // recognised.
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return 1;
}

// Leading-integer conversion (leading blanks skipped), bounded to the int range.
int LeadingInt(const std::string& text)
{
    // Text after the digits is ignored and text without digits gives 0: " 70 " gives 70, and
    // "99999999999" gives INT_MAX instead of a wrapped value.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

// Both pointers are null afterwards, so a second call does nothing; the import relies on this by
// calling it before opening a file and again on its exits.
void CloseFiles()
{
    if (ImportTraceFile) {
        std::fflush(ImportTraceFile);
        std::fclose(ImportTraceFile);
    }
    if (DxfFile)
        std::fclose(DxfFile);
    ImportTraceFile = nullptr;
    DxfFile = nullptr;
}

void ClearPair()
{
    DxfPair.CodeLine.clear();
    DxfPair.ValueLine.clear();
    DxfPair.CodeTooLong = DxfPair.ValueTooLong = 0;
    DxfPair.Code = 0;
    DxfPair.PushedBack = 0;
    DxfPair.Ended = 0;
}

// The lines read from the drawing so far and the path being read (for the message of a number
// that is not finite).
int32_t DxfLinesRead = 0;
std::string DxfReadingPath;

// Resets what belongs to one reading. The open files, the block table and MergeTolerance are left
// alone, because DxfReadDrawing calls this when the file is open, the table allocated and the
// tolerance already asked.
void StartImportState()
{
    DxfLinesRead = 0;
    ClearPair();
    DxfBlockCount = 0;
    DxfBlocksStored = 0;
    DxfImportStopped = 0;
    DxfBadNumberCount = 0;
    DxfUnitSystem = -1;
}

// The binary form of the format begins with this sentinel; it is not read.
int IsBinaryDxf(FILE* file)
{
    static const char sentinel[] = "AutoCAD Binary DXF";
    // One less than the array size leaves out the terminating zero, so 18 bytes are compared. A
    // file shorter than that fails the length test and goes on as text.
    char head[sizeof sentinel - 1] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    // The pair reader must start at the first byte, or its code and value lines would be out of
    // step.
    std::rewind(file);
    return n == sizeof head && std::memcmp(head, sentinel, sizeof head) == 0;
}

// The group fields are set after the zeroing because "no group" is written as GroupNone rather
// than left to the cleared bytes.
void ClearCurves(CurveRecord* curves, int count)
{
    for (int i = 0; i < count; ++i) {
        curves[i] = CurveRecord{};
        curves[i].MaterialGroup = GroupNone;
        curves[i].PropertyGroup = GroupNone;
    }
}

void ClearSurfaces(SurfaceRecord* surfaces, int count)
{
    for (int i = 0; i < count; ++i) {
        std::memset(static_cast<void*>(&surfaces[i]), 0, sizeof surfaces[i]);
        surfaces[i].MaterialGroup = GroupNone;
        surfaces[i].PropertyGroup = GroupNone;
    }
}

// One completed block per ENDBLK; the BLOCK entity names the record at the current count.
int DxfBlockEntity()
{
    // The count is also the index of the record about to be written, so 299 is the last one
    // accepted.
    if (DxfBlockCount >= DxfBlockCapacity)
        return DxfStop("The DXF file defines more than 300 blocks; the import stops here.");
    // The count does not move here; it rises at ENDBLK. Until then it is the number of the block
    // being defined.
    DxfBlockRecord& b = DxfBlockTable[DxfBlockCount];
    b.NameCut = 0;
    b.Name[0] = '\0';
    // The name is looked for in at most ten pairs. The remaining pairs of the entity are left
    // unread, and DxfNextEntity skips them because their codes are not 0.
    for (int i = 0; i < 10 && DxfReadPair(); ++i) {
        if (DxfPair.Code == 0) {   // the next entity came first: the block has no name
            DxfPair.PushedBack = 1;
            break;
        }
        if (DxfPair.Code == 2) {
            // The array holds 300 bytes, so a name of 299 characters fits and one of 300 is marked
            // cut. The mark matters because a shortened name could equal the name of another
            // block.
            if (DxfPair.ValueTooLong || DxfPair.ValueLine.size() >= sizeof b.Name) {
                b.NameCut = 1;
                Printf("The name of block %d is longer than %d characters; no INSERT can place it.",
                       int(DxfBlockCount) + 1, DxfBlockNameSize - 1);
            }
            std::snprintf(b.Name, sizeof b.Name, "%s", DxfPair.ValueLine.c_str());
            break;
        }
    }
    return 1;
}

// Dispatches on the exact entity name. The section loops pass an empty string for a line that was
// too long, which matches none of the names, so such an entity is skipped.
int ReadEntity(const std::string& name)
{
    if (name == "LINE")
        return DxfLine();
    if (name == "POINT")
        return DxfPoint();
    if (name == "CIRCLE")
        return DxfCircle();
    if (name == "ELLIPSE")
        return DxfEllipse();
    if (name == "ARC")
        return DxfArc();
    if (name == "POLYLINE")
        return DxfPolyline();
    if (name == "3DFACE")
        return Dxf3dFace();
    if (name == "SOLID")
        return DxfSolid();
    if (name == "INSERT")
        return DxfInsert();
    return 0;   // skipped up to the next group-0 pair
}

} // namespace

// ---------------------------------------------------------------------------------------------

int DxfMeshModel() { return ProjectState.DxfMeshModel; }

// The files are closed and the table freed before their state is cleared. Unlike the start of an
// import, this also restores the tolerance and forgets the last path.
void ResetDxfImport()
{
    CloseFiles();
    std::free(DxfBlockTable);
    DxfBlockTable = nullptr;
    StartImportState();
    MergeTolerance = MergeToleranceAtStart;
    DxfLastPath[0] = '\0';
}

// Only the first reason is printed, since later failures usually follow from it. The flag alone
// keeps what was built; a nonzero DxfBadNumberCount is what makes ImportDxf drop the drawing.
int DxfStop(const char* text)
{
    if (!DxfImportStopped)
        PrintMessage(text);
    DxfImportStopped = 1;
    return 0;
}

// ---- the pair reader ------------------------------------------------------------------------

int DxfReadPair()
{
    // The buffers still hold the pair, so clearing the flag is enough to deliver it again. This
    // test stands before the Ended test and the clearing, which would otherwise lose it.
    if (DxfPair.PushedBack) {
        DxfPair.PushedBack = 0;
        return 1;
    }
    DxfPair.CodeLine.clear();
    DxfPair.ValueLine.clear();
    DxfPair.Code = 0;
    if (DxfPair.Ended || !DxfFile)
        return 0;
    // A code line with no value line after it is no pair; it is dropped and the reading ends.
    if (!ReadLine(DxfFile, &DxfPair.CodeLine, &DxfPair.CodeTooLong)
        || !ReadLine(DxfFile, &DxfPair.ValueLine, &DxfPair.ValueTooLong)) {
        DxfPair.Ended = 1;
        return 0;
    }
    // Counted per pair taken from the file, not per call, so a pair delivered twice leaves the
    // count at the line number of its value.
    DxfLinesRead += 2;
    DxfPair.Code = LeadingInt(DxfPair.CodeLine);
    // The text is tested because "EOF" as a code line converts to 0, the same as a real entity
    // code. Either line ends the reading.
    if ((!DxfPair.CodeTooLong && DxfPair.CodeLine == "EOF")
        || (!DxfPair.ValueTooLong && DxfPair.ValueLine == "EOF")) {
        DxfPair.Ended = 1;
        return 0;
    }
    return 1;
}

double DxfPairReal()
{
    const char* text = DxfPair.ValueLine.c_str();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text)
        return 0.0;   // no number at all reads as 0, as the C conversion does
    // The limit is single precision because the model stores floats: "1e39" is a valid double but
    // exceeds FLT_MAX, about 3.4e38. Texts such as "inf" and "nan" are parsed by strtod and caught
    // here too.
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) {
        // The drawing is refused as a whole: the reading stops here, and the import drops
        // what it had made.
        if (++DxfBadNumberCount == 1) {
            char text[700];
            std::snprintf(text, sizeof text,
                          "The DXF file %.400s, line %d: the number \"%.40s\" is not finite or beyond single "
                          "precision; nothing of the file is used.",
                          DxfReadingPath.c_str(), int(DxfLinesRead), DxfPair.ValueLine.c_str());
            DxfStop(text);
        }
        return 0.0;
    }
    return v;
}

int DxfPairInt() { return LeadingInt(DxfPair.ValueLine); }

int DxfPairIs(int code, const char* text)
{
    // A line that was cut is never equal, even when the part kept happens to match.
    return DxfPair.Code == code && !DxfPair.ValueTooLong && DxfPair.ValueLine == text;
}

// Leaves the SECTION pair as the current one; the caller must read the next pair to get the
// section's name. Pairs before it are dropped, which is how sections without a reader are passed
// over.
int DxfNextSection()
{
    while (!DxfImportStopped && DxfReadPair())
        if (DxfPairIs(0, "SECTION"))
            return 1;
    return 0;
}

// On 1 the entity name is in DxfPair.ValueLine. Pairs with other codes are skipped, so an entity
// reader may return before the end of its entity. The ENDSEC pair is consumed.
int DxfNextEntity()
{
    while (!DxfImportStopped && DxfReadPair()) {
        if (DxfPair.Code != 0)
            continue;
        return !DxfPairIs(0, "ENDSEC") && !DxfPairIs(0, "EOF");
    }
    return 0;
}

// ---- sections -------------------------------------------------------------------------------

int DxfHeader()
{
    ImportTrace("C* ProcessHeaderBegin\n");
    char version[80] = "";
    int haveVersion = 0;
    // The extents and the version serve the trace alone; neither reaches the model. HaveZ tells a
    // missing Z from one that is 0.
    struct Extent {
        const char* Name;
        double Value[3];
        int Seen, HaveZ;
    } extents[2] = {{"$EXTMIN", {0, 0, 0}, 0, 0}, {"$EXTMAX", {0, 0, 0}, 0, 0}};
    while (DxfReadPair()) {
        if (DxfPairIs(0, "ENDSEC"))
            break;
        if (DxfPair.Code != 9)
            continue;
        if (DxfPairIs(9, "$ACADVER")) {
            if (!DxfReadPair())
                break;
            if (DxfPair.Code != 1) {   // not the version: read it again as a header pair
                DxfPair.PushedBack = 1;
                continue;
            }
            haveVersion = 1;
            if (DxfPair.ValueLine.size() >= sizeof version)
                Printf("The drawing version text is longer than %d characters; it is cut.",
                       int(sizeof version) - 1);
            // Keeps at most 79 characters and the terminating zero.
            std::snprintf(version, sizeof version, "%s", DxfPair.ValueLine.c_str());
            continue;
        }
        // The value follows as a separate pair with code 70, so the variable name and its value
        // take two reads.
        if (DxfPairIs(9, "$INSUNITS")) {
            if (!DxfReadPair())
                break;
            if (DxfPair.Code != 70) {
                DxfPair.PushedBack = 1;
                continue;
            }
            // The drawing's length unit chooses the unit system of that length.
            switch (DxfPairInt()) {
            case 1: DxfUnitSystem = 0; break;   // inches
            case 4: DxfUnitSystem = 4; break;   // millimetres
            case 5: DxfUnitSystem = 1; break;   // centimetres
            case 6: DxfUnitSystem = 2; break;   // metres
            // Any other unit, such as 2 for feet, gives -1, and ImportUnitSystem then leaves the
            // choice to the user.
            default: DxfUnitSystem = -1; break;
            }
            ImportTrace("C* INSUNITS=%d\n", int(DxfUnitSystem));
            continue;
        }
        for (Extent& e : extents) {
            if (!DxfPairIs(9, e.Name))
                continue;
            e.Seen = 1;
            // Each coordinate is taken when its group comes; any other pair is read again, so
            // a short extent never swallows the next variable or the end of the section.
            static const int codes[3] = {10, 20, 30};
            for (int axis = 0; axis < 3; ++axis) {
                if (!DxfReadPair())
                    break;
                // For a flat drawing with groups 10 and 20 followed by 9, the 9 is pushed back at
                // the third step, HaveZ stays 0 and the trace gets X and Y without Z.
                if (DxfPair.Code != codes[axis]) {
                    DxfPair.PushedBack = 1;
                    break;
                }
                e.Value[axis] = DxfPairReal();
                if (axis == 2)
                    e.HaveZ = 1;
            }
        }
    }
    if (haveVersion)
        ImportTrace("C* AUTOCADVERSION=%s\n", version);
    static const char* const axisNames[2][3] = {{"EXTMINX", "EXTMINY", "EXTMINZ"},
                                                {"EXTMAXX", "EXTMAXY", "EXTMAXZ"}};
    for (int k = 0; k < 2; ++k) {
        if (!extents[k].Seen)
            continue;
        for (int axis = 0; axis < (extents[k].HaveZ ? 3 : 2); ++axis)
            ImportTrace("C* %s=%f\n", axisNames[k][axis], extents[k].Value[axis]);
    }
    ImportTrace("C* ProcessHeaderEnd\n");
    if (ImportTraceFile)
        std::fflush(ImportTraceFile);
    return 0;
}

// Curves built here carry the current DxfBlockCount as their block number. ENDBLK raises it, so
// the curves of the first block carry 0 and those of the second carry 1.
int DxfBlocks()
{
    while (DxfNextEntity()) {
        const std::string name = DxfPair.ValueTooLong ? std::string() : DxfPair.ValueLine;
        if (name == "BLOCK")
            DxfBlockEntity();
        else if (name == "ENDBLK")
            ++DxfBlockCount;
        else
            ReadEntity(name);
    }
    // Done once after the loop, for all blocks together, so that the live tables are empty when
    // ENTITIES is read and a definition shows only where an INSERT places it.
    DxfStoreBlock();
    return 0;
}

int DxfEntities()
{
    while (DxfNextEntity())
        ReadEntity(DxfPair.ValueTooLong ? std::string() : DxfPair.ValueLine);
    return 0;
}

int DxfStoreBlock()
{
    // Without snapshot tables the geometry stays live and DxfBlocksStored stays 0, which makes
    // DxfPlaceBlock take its curves from the live tables.
    GeometryTableSet& s = GeometrySnapshotTables;
    if (!s.KeyPointTable || !s.CurveTable || !s.LoopTable || !s.SurfaceTable)
        return 1;
    // Copying, taking over the counts and clearing must stay in this order, since each step uses
    // the live counts that are set to 0 at the end. The snapshot tables need room for as many
    // records as the live ones hold.
    std::memcpy(static_cast<void*>(s.KeyPointTable), KeyPointTable,
                sizeof(KeyPointRecord) * std::size_t(KeyPointCount));
    std::memcpy(static_cast<void*>(s.CurveTable), CurveTable,
                sizeof(CurveRecord) * std::size_t(CurveCount));
    std::memcpy(static_cast<void*>(s.SurfaceTable), SurfaceTable,
                sizeof(SurfaceRecord) * std::size_t(SurfaceCount));
    std::memcpy(static_cast<void*>(s.LoopTable), LoopTable,
                sizeof(LoopRecord) * std::size_t(LoopCount));
    s.KeyPointCount = KeyPointCount;
    s.CurveCount = CurveCount;
    s.SurfaceCount = SurfaceCount;
    s.LoopCount = LoopCount;
    for (int i = 0; i < KeyPointCount; ++i)
        KeyPointTable[i] = KeyPointRecord{};
    ClearCurves(CurveTable, CurveCount);
    ClearSurfaces(SurfaceTable, SurfaceCount);
    std::memset(static_cast<void*>(LoopTable), 0, sizeof(LoopRecord) * std::size_t(LoopCount));
    KeyPointCount = CurveCount = SurfaceCount = LoopCount = 0;
    // Set last: from here on DxfPlaceBlock reads the snapshot tables, which must be complete by
    // then.
    DxfBlocksStored = 1;
    return 1;
}

// ---- INSERT ---------------------------------------------------------------------------------

int DxfInsert()
{
    DxfInsertRecord r;
    // These values stand for groups the entity leaves out: scale 1, one row and column, and the
    // extrusion along +Z.
    r.Point[0] = r.Point[1] = r.Point[2] = 0.0;
    r.Scale[0] = r.Scale[1] = r.Scale[2] = 1.0;
    r.Rotation = 0.0;
    r.ColumnCount = r.RowCount = 1;
    r.ColumnSpacing = r.RowSpacing = 0.0;
    r.Extrusion[0] = r.Extrusion[1] = 0.0;
    r.Extrusion[2] = 1.0;
    r.AttributesFollow = 0;
    int nameCut = 0;
    while (DxfReadPair()) {
        switch (DxfPair.Code) {
            // This break leaves only the switch; the flag it sets is tested below to leave the
            // loop.
            case 0: DxfPair.PushedBack = 1; break;
            case 2:
                r.BlockName = DxfPair.ValueLine;
                nameCut = DxfPair.ValueTooLong;
                break;
            case 10: r.Point[0] = DxfPairReal(); break;
            case 20: r.Point[1] = DxfPairReal(); break;
            case 30: r.Point[2] = DxfPairReal(); break;
            case 41: r.Scale[0] = DxfPairReal(); break;
            case 42: r.Scale[1] = DxfPairReal(); break;
            case 43: r.Scale[2] = DxfPairReal(); break;
            case 50: r.Rotation = DxfPairReal(); break;
            case 70: r.ColumnCount = DxfPairInt(); break;
            case 71: r.RowCount = DxfPairInt(); break;
            case 44: r.ColumnSpacing = DxfPairReal(); break;
            case 45: r.RowSpacing = DxfPairReal(); break;
            case 210: r.Extrusion[0] = DxfPairReal(); break;
            case 220: r.Extrusion[1] = DxfPairReal(); break;
            case 230: r.Extrusion[2] = DxfPairReal(); break;
            case 100: r.Subclass = DxfPair.ValueLine; break;
            case 66: r.AttributesFollow = DxfPairInt(); break;
            default: break;
        }
        if (DxfPair.PushedBack)
            break;
    }
    // The placement reads nothing of the file, so the pair pushed back above stays the next
    // one the entity loop sees.
    if (!nameCut)
        DxfPlaceBlock(r);
    return 1;
}

// Copies the curves of the named block to the insertion point. With definitions still being read
// it works on the live tables, otherwise on the snapshot. A name that matches no completed block
// places nothing and still returns 1.
int DxfPlaceBlock(const DxfInsertRecord& insert)
{
    if (DxfBlockCount <= 0 || !DxfBlockTable)
        return 1;
    const int stored = DxfBlocksStored;
    const GeometryTableSet& s = GeometrySnapshotTables;
    KeyPointRecord* keyPoints = stored ? s.KeyPointTable : KeyPointTable;
    CurveRecord* curves = stored ? s.CurveTable : CurveTable;
    // The curves hold key point indices of their own table, so points and curves must come from
    // the same set.
    const int keyPointCount = stored ? s.KeyPointCount : KeyPointCount;
    // Only the curves there before this placement: the copies, appended to the live tables,
    // are never copied again (a block placed inside its own definition would never end).
    const int curveCount = stored ? s.CurveCount : CurveCount;
    if (!keyPoints || !curves)
        return 1;
    const double* ins = insert.Point;
    // Gives the shifted point as doubles and returns 0 for an index outside the table, in which
    // case the curve is left out. A point at (1, 2, 0) with insertion point (10, 0, 0) becomes
    // (11, 2, 0).
    auto moved = [&](int k, double* out) {
        if (k < 0 || k >= keyPointCount)
            return 0;
        out[0] = double(keyPoints[k].X) + ins[0];
        out[1] = double(keyPoints[k].Y) + ins[1];
        out[2] = double(keyPoints[k].Z) + ins[2];
        return 1;
    };
    // Only completed blocks are searched. While block 1 is being defined the count is 1, so an
    // INSERT there can find block 0 but not block 1 itself. The search goes on after a match, so
    // blocks with the same name are all placed.
    for (int b = 0; b < DxfBlockCount && !DxfImportStopped; ++b) {
        const DxfBlockRecord& block = DxfBlockTable[b];
        if (block.NameCut || insert.BlockName != block.Name)
            continue;
        for (int i = 0; i < curveCount && !DxfImportStopped; ++i) {
            CurveRecord& c = curves[i];
            if (RecordWord(&c, BlockNumberWord) != b)
                continue;
            // Noted before the builder runs, when CurveCount is still the index the next appended
            // curve would take.
            if (stored)
                SetRecordWord(&c, BlockCopyWord, CurveCount);
            double p[3], q[3];
            if (c.Type == CurveTypeLine) {
                if (moved(c.FirstKeyPoint, p) && moved(c.SecondKeyPoint, q))
                    EmitDxfLine(p, q, 0.0, insert.Extrusion);
            } else if (c.Type == CurveTypeArc) {
                // The radius and angles pass unchanged because the placement only shifts; an arc
                // needs just its centre moved.
                if (moved(c.ArcCentre, p))
                    EmitDxfArc(p, double(c.Radius), double(RecordFloat(&c, DxfArcStartWord)),
                               double(RecordFloat(&c, DxfArcEndWord)), 0.0, insert.Extrusion);
            }
        }
    }
    return 1;
}

// ---- the whole drawing ----------------------------------------------------------------------

int DxfReadDrawing(const char* path)
{
    // Releases a table left from an earlier call; freeing null does nothing. The new table comes
    // zeroed, so its names start empty.
    std::free(DxfBlockTable);
    DxfBlockTable = static_cast<DxfBlockRecord*>(
        std::calloc(DxfBlockCapacity, sizeof(DxfBlockRecord)));
    StartImportState();
    DxfReadingPath = path ? path : "";
    if (!DxfBlockTable)
        DxfStop("There is no memory for the block table of the DXF file; only the sections are read.");
    while (DxfNextSection()) {
        if (!DxfReadPair())
            break;
        // The name of a section is the pair with code 2 right after SECTION. Without it the search
        // goes on to the next SECTION.
        if (DxfPair.Code != 2 || DxfPair.ValueTooLong)
            continue;
        if (DxfPair.ValueLine == "HEADER")
            DxfHeader();
        else if (DxfPair.ValueLine == "BLOCKS" && DxfBlockTable)
            DxfBlocks();
        else if (DxfPair.ValueLine == "ENTITIES")
            DxfEntities();
    }
    // The end line must be written before CloseFiles, which closes the trace as well.
    ImportTrace("C* End DXFIN %s\n", path);
    CloseFiles();
    std::free(DxfBlockTable);
    DxfBlockTable = nullptr;
    return 1;
}

int ImportDxf()
{
    if (ProjectName[0] != '\0') {
        ErrorBox("CLOSE Current Project", "Please close current project = %s, and try again.",
                 ProjectName);
        return 0;
    }
    std::string chosen;
    // The chosen path is stored in DxfLastPath, so the next import's dialog starts from it.
    const int asked = ImportAskFile("Open DXF File", "DXF File(*.DXF)|*.dxf", "dxf", DxfLastPath,
                                    DxfPathSize, &chosen);
    if (asked == 0)
        return 0;
    if (asked < 0)
        return ErrorBox("DXFIN Error", "File %s is not found.", chosen.c_str());
    const char* path = DxfLastPath;

    CloseFiles();
    if (!os::FileExists(path) || !(DxfFile = std::fopen(path, "rb")))
        return ErrorBox("DXFIN Error", "File %s is not found.", path);
    // Tested before a project is created, so refusing the file leaves no empty project behind.
    if (IsBinaryDxf(DxfFile)) {
        CloseFiles();
        return ErrorBox("DXFIN Error",
                        "The file %s is a binary DXF file; save the drawing as ASCII DXF.", path);
    }

    // The new project comes first, so the trace can go into its folder.
    CreateNewProject();
    // An empty name after the call means that no project was made; the drawing, already open, has
    // to be closed again.
    if (ProjectName[0] == '\0') {
        CloseFiles();
        return 0;
    }
    // The drawing replaces the model only now: a cancelled dialog or name, or a file refused,
    // leaves the model built before any name as it was.
    KeyPointCount = 0;
    CurveCount = 0;
    NodeCount = 0;
    ElementCount = 0;
    if (!ImportOpenTrace("dxfout.txt")) {
        CloseFiles();
        ui::ShowMessageBox(MainWindow, "DXFIN Error", "The file dxfout.txt cannot open", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    ImportTrace("C* DXFIN %s\n", path);
    // Asked before the reading, because points are merged while the entities are being built.
    ImportAskTolerance("Tolerance of merging key points");

    DxfReadDrawing(path);
    // Tested before the units and the view are set, so a refused drawing changes neither.
    if (DxfBadNumberCount > 0) {
        CloseProjectReset();   // nothing of the drawing is kept
        return 0;
    }
    ImportUnitSystem(DxfUnitSystem);
    ViewTop();
    RefreshWireFrame(CurrentWindowIndex);

    // A drawing that brought nodes ends here, without the question about the session file and
    // without the closing message.
    if (NodeCount > 0)
        return 0;
    if (ui::ShowMessageBox(MainWindow, "NOTE:", "Do you want to save dxf to the session file?",
                           ui::BoxYesNo, ui::IconQuestion) == ui::AnswerYes)
        AddSection();
    Printf("The DXF file %s opened. The project name is %s. Done. Success.", path, ProjectName);
    return 0;
}
