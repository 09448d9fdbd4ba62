// The two outside forms of the operator history: the binary "%s.PAR" file of a project and
// the "@OPERATOR" / "@SECTION" text blocks of the session journal.
//
// Both readers stage everything they read and check it against the table capacities before
// a single record of the history changes, so a damaged file or block leaves the history,
// the pools and the flags exactly as they were.
#include "geometry/History.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A block line we write is far shorter; longer input is not one of ours.
constexpr int BlockLineSize = 512;
constexpr int MaxFields = 16;
constexpr int BadBlockMessage = 248;

constexpr const char* BadHistoryFileText =
    "The geometry history file is not correct; it was not read.";

int Emit(const char* line)
{
    return HistoryServices.WriteJournalText(line);
}

// One line of a block: newline (and a carriage return) removed. 0 at the end of the file or
// for a line too long for a block (its rest is consumed, so it is not read again).
int ReadBlockLine(FILE* file, char* buffer, int size)
{
    if (!std::fgets(buffer, size, file))
        return 0;
    std::size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n') {
        buffer[--n] = '\0';
    } else if (n == std::size_t(size) - 1) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
        return 0;
    }
    if (n > 0 && buffer[n - 1] == '\r')
        buffer[--n] = '\0';
    return 1;
}

// Splits a line at its commas in place. Returns the number of fields (at most MaxFields; a
// line with more gives MaxFields + 1, which no caller accepts).
int SplitFields(char* line, char* fields[MaxFields])
{
    int n = 0;
    char* p = line;
    for (;;) {
        if (n == MaxFields)
            return MaxFields + 1;
        fields[n++] = p;
        char* comma = std::strchr(p, ',');
        if (!comma)
            return n;
        *comma = '\0';
        p = comma + 1;
    }
}

bool ToInt(const char* text, int32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    *out = int32_t(v);
    return true;
}

bool ToFloat(const char* text, float* out)
{
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    *out = v;
    return true;
}

// Reads one line of exactly `kinds` fields ('d' integer, 'f' float, 's' any text) into the
// 32-bit slots of `out` (floats stored as their bits). `line` keeps the raw text.
bool ParseFields(const char* buffer, const char* kinds, int32_t* out)
{
    if (buffer[0] == '@')
        return false; // the block ended early
    char copy[BlockLineSize];
    std::snprintf(copy, sizeof copy, "%s", buffer);
    char* fields[MaxFields];
    const int n = SplitFields(copy, fields);
    if (n != int(std::strlen(kinds)))
        return false;
    for (int i = 0; i < n; ++i) {
        if (kinds[i] == 'd') {
            if (!ToInt(fields[i], &out[i]))
                return false;
        } else if (kinds[i] == 'f') {
            float f;
            if (!ToFloat(fields[i], &f))
                return false;
            std::memcpy(&out[i], &f, sizeof f);
        } else {
            out[i] = 0;
        }
    }
    return true;
}

bool ReadFields(FILE* file, const char* kinds, int32_t* out)
{
    char buffer[BlockLineSize];
    return ReadBlockLine(file, buffer, BlockLineSize) && ParseFields(buffer, kinds, out);
}

float AsFloat(int32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A block value: six decimals ("%f") where they give the float back exactly, else the nine
// significant digits that always do, so a model replayed from its journal is the same model.
struct BlockFloat {
    char Text[48];
    explicit BlockFloat(float v)
    {
        std::snprintf(Text, sizeof Text, "%f", double(v));
        const float back = std::strtof(Text, nullptr);
        if (std::memcmp(&back, &v, sizeof v) != 0)
            std::snprintf(Text, sizeof Text, "%.9g", double(v));
    }
};

// Comma-joined block values of the given float words.
void JoinFloats(char* line, int size, const float* values, int count, const char* tail = "")
{
    int at = 0;
    line[0] = '\0';
    for (int i = 0; i < count && at < size; ++i)
        at += std::snprintf(line + at, std::size_t(size - at), "%s%s", i ? "," : "",
                            BlockFloat(values[i]).Text);
    if (at < size)
        std::snprintf(line + at, std::size_t(size - at), "%s", tail);
}

bool ReadEndLine(FILE* file)
{
    char line[BlockLineSize];
    return ReadBlockLine(file, line, BlockLineSize) && std::strncmp(line, "@END", 4) == 0;
}

int RefuseBlock()
{
    HistoryServices.ShowMessage(BadBlockMessage);
    return 0;
}

bool InPool(int first, int count, int capacity)
{
    return first >= 0 && count >= 0 && int64_t(first) + count <= capacity;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// "%s.PAR"
// ---------------------------------------------------------------------------------------------

int WriteSectionHistory(FILE* file)
{
    if (!file)
        return 0;
    const int16_t n = SectionKeyPointPool ? SectionKeyPointPoolCount : 0;
    const int16_t m = SectionCurvePool ? SectionCurvePoolCount : 0;
    bool ok = std::fwrite(&n, sizeof n, 1, file) == 1 && std::fwrite(&m, sizeof m, 1, file) == 1;
    if (ok && n > 0)
        ok = std::fwrite(SectionKeyPointPool, sizeof(KeyPointRecord), std::size_t(n), file)
            == std::size_t(n);
    if (ok && m > 0)
        ok = std::fwrite(SectionCurvePool, sizeof(CurveRecord), std::size_t(m), file)
            == std::size_t(m);
    if (ok)
        ok = std::fwrite(&HistoryBlock, sizeof HistoryBlock, 1, file) == 1;
    return ok ? 1 : 0;
}

int ReadSectionHistory(FILE* file)
{
    if (!file || !SectionKeyPointPool || !SectionCurvePool)
        return 0;
    int16_t n = 0, m = 0;
    if (std::fread(&n, sizeof n, 1, file) != 1 || std::fread(&m, sizeof m, 1, file) != 1) {
        HistoryServices.PrintMessage(BadHistoryFileText);
        return 0;
    }
    const int keyPoints = n > 0 ? n : 0;
    const int curves = m > 0 ? m : 0;
    if (keyPoints > SectionKeyPointPoolCapacity || curves > SectionCurvePoolCapacity) {
        HistoryServices.PrintMessage(BadHistoryFileText);
        return 0;
    }
    std::vector<KeyPointRecord> kp(static_cast<std::size_t>(keyPoints));
    std::vector<CurveRecord> cv(static_cast<std::size_t>(curves));
    auto block = std::make_unique<HistoryBlockRecord>();
    bool ok = std::fread(kp.data(), sizeof(KeyPointRecord), kp.size(), file) == kp.size()
        && std::fread(cv.data(), sizeof(CurveRecord), cv.size(), file) == cv.size()
        && std::fread(block.get(), sizeof(HistoryBlockRecord), 1, file) == 1;
    ok = ok && block->SectionCount >= 0 && block->SectionCount <= SectionCapacity
        && block->OperatorCount >= 0 && block->OperatorCount <= OperatorCapacity;
    for (int i = 0; ok && i < block->SectionCount; ++i) {
        const SectionRecord& s = block->SectionTable[i];
        ok = InPool(s.FirstKeyPoint, s.KeyPointCount, keyPoints)
            && InPool(s.FirstCurve, s.CurveCount, curves);
    }
    if (!ok) {
        HistoryServices.PrintMessage(BadHistoryFileText);
        return 0;
    }
    std::memset(static_cast<void*>(SectionKeyPointPool), 0,
                sizeof(KeyPointRecord) * SectionKeyPointPoolCapacity);
    std::memset(static_cast<void*>(SectionCurvePool), 0,
                sizeof(CurveRecord) * SectionCurvePoolCapacity);
    if (keyPoints > 0)
        std::memcpy(static_cast<void*>(SectionKeyPointPool), kp.data(),
                    sizeof(KeyPointRecord) * kp.size());
    if (curves > 0)
        std::memcpy(static_cast<void*>(SectionCurvePool), cv.data(),
                    sizeof(CurveRecord) * cv.size());
    SectionKeyPointPoolCount = int16_t(keyPoints);
    SectionCurvePoolCount = int16_t(curves);
    HistoryBlock = *block;
    for (int i = 0; i < HistoryBlock.SectionCount; ++i) {
        SectionRecord& s = HistoryBlock.SectionTable[i];
        s.KeyPointOffset = s.FirstKeyPoint * int32_t(sizeof(KeyPointRecord));
        s.CurveOffset = s.FirstCurve * int32_t(sizeof(CurveRecord));
    }
    // A loaded history starts with nothing undone.
    UndoDepth = UndoBaseCount = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Journal blocks
// ---------------------------------------------------------------------------------------------

int WriteOperatorBlock(int operatorIndex)
{
    if (operatorIndex < 0 || operatorIndex >= OperatorCapacity)
        return 0;
    const int32_t* w = HistoryBlock.OperatorList[operatorIndex].Word;
    char line[BlockLineSize];
    Emit("@OPERATOR");
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d", w[0], w[1], w[2], w[3], w[4], w[5],
                  SeamMergeFlag);
    Emit(line);
    float values[6];
    char tail[24];
    for (int i = 0; i < 6; ++i)
        values[i] = AsFloat(w[6 + i]);
    std::snprintf(tail, sizeof tail, ",%d", w[12]);
    JoinFloats(line, sizeof line, values, 6, tail);
    Emit(line);
    for (int i = 0; i < 6; ++i)
        values[i] = AsFloat(w[16 + i]);
    JoinFloats(line, sizeof line, values, 6);
    Emit(line);
    if (w[1] == OperatorBlendExtrusion && w[12] > 0) {
        // No blend has more stages than the tables hold; the reader refuses such a count.
        const int stages = w[12] < BlendStageCapacity ? w[12] : BlendStageCapacity;
        for (int i = 0; i < stages; ++i) {
            float height = 0.0f, ratio = 0.0f;
            HistoryServices.GetBlendStage(i, &height, &ratio);
            const float stage[2] = {height, ratio};
            JoinFloats(line, sizeof line, stage, 2);
            Emit(line);
        }
    }
    Emit("@END");
    return 1;
}

int WriteSectionBlock(int sectionIndex)
{
    if (sectionIndex < 0 || sectionIndex >= SectionCapacity || !SectionKeyPointPool
        || !SectionCurvePool)
        return 0;
    const SectionRecord& s = HistoryBlock.SectionTable[sectionIndex];
    if (!InPool(s.FirstKeyPoint, s.KeyPointCount, SectionKeyPointPoolCapacity)
        || !InPool(s.FirstCurve, s.CurveCount, SectionCurvePoolCapacity))
        return 0;
    char line[BlockLineSize];
    Emit("@SECTION");
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d", s.Index, s.Reserved1, s.Reserved2,
                  s.KeyPointCount, s.CurveCount);
    Emit(line);
    std::snprintf(line, sizeof line, "%d,%d,%d", s.Surface, s.Reserved10,
                  s.SurfaceFirstKeyPoint);
    Emit(line);
    for (const float* v : {s.Normal, s.XAxis, s.Origin}) {
        JoinFloats(line, sizeof line, v, 3);
        Emit(line);
    }
    const float axis[6] = {s.AxisStart[0], s.AxisStart[1], s.AxisStart[2],
                           s.AxisEnd[0],   s.AxisEnd[1],   s.AxisEnd[2]};
    JoinFloats(line, sizeof line, axis, 6);
    Emit(line);
    for (int i = 0; i < s.KeyPointCount; ++i) {
        const KeyPointRecord& k = SectionKeyPointPool[s.FirstKeyPoint + i];
        const float xyz[3] = {k.X, k.Y, k.Z};
        char values[160];
        // A construction point (a circle's centre) says so in a sixth field; it is drawn and
        // meshed as none of the others are.
        JoinFloats(values, sizeof values, xyz, 3,
                   k.NodeLink == NodeLinkConstruction ? ",-2" : "");
        std::snprintf(line, sizeof line, "PT,%d,%s", i, values);
        Emit(line);
    }
    for (int i = 0; i < s.CurveCount; ++i) {
        const CurveRecord& c = SectionCurvePool[s.FirstCurve + i];
        // The words of the other curve form that a creator filled (the sketch marks them -1,
        // an arc keeps its start angle and sketch flags) follow as a tail, only when set, so
        // the replayed record is the recorded one.
        if (c.Type == CurveTypeLine) {
            std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, c.FirstKeyPoint,
                          c.SecondKeyPoint);
            if (c.ArcFirstEnd || c.ArcSecondEnd || c.ArcMiddle || c.ArcCentre) {
                const std::size_t at = std::strlen(line);
                std::snprintf(line + at, sizeof line - at, ",%d,%d,%d,%d", c.ArcFirstEnd,
                              c.ArcSecondEnd, c.ArcMiddle, c.ArcCentre);
            }
        } else if (c.Type == CurveTypeArc) {
            const float arc[5] = {c.Angle, c.Radius, c.Normal[0], c.Normal[1], c.Normal[2]};
            char values[240];
            JoinFloats(values, sizeof values, arc, 5);
            std::snprintf(line, sizeof line, "ARC,%d,%d,%d,%d,%d,%s", i, c.ArcCentre,
                          c.ArcFirstEnd, c.ArcSecondEnd, c.ArcMiddle, values);
            if (c.FirstKeyPoint || c.SecondKeyPoint || c.StartAngle != 0.0f) {
                const std::size_t at = std::strlen(line);
                std::snprintf(line + at, sizeof line - at, ",%d,%d,%s", c.FirstKeyPoint,
                              c.SecondKeyPoint, BlockFloat(c.StartAngle).Text);
            }
        } else
            // Kept one line a curve, so the reader stays in step; it carries no geometry.
            std::snprintf(line, sizeof line, "CRV,%d,%d", i, int(c.Type));
        Emit(line);
    }
    Emit("@END");
    return 1;
}

int ReadOperatorBlock(FILE* journal)
{
    if (!journal)
        return 0;
    OperatorRecord r = {};
    int32_t v[8];
    if (!ReadFields(journal, "ddddddd", v))
        return RefuseBlock();
    for (int i = 0; i < 6; ++i)
        r.Word[i] = v[i];
    const int32_t seam = v[6];
    if (!ReadFields(journal, "ffffffd", v))
        return RefuseBlock();
    for (int i = 0; i < 7; ++i)
        r.Word[6 + i] = v[i];
    if (!ReadFields(journal, "ffffff", v))
        return RefuseBlock();
    for (int i = 0; i < 6; ++i)
        r.Word[16 + i] = v[i];
    const int32_t type = r.Word[1];
    const int32_t stageCount = r.Word[12];
    float heights[BlendStageCapacity] = {};
    float ratios[BlendStageCapacity] = {};
    int stages = 0;
    if (type == OperatorBlendExtrusion && stageCount > 0) {
        if (stageCount > BlendStageCapacity)
            return RefuseBlock();
        stages = stageCount;
        for (int i = 0; i < stages; ++i) {
            if (!ReadFields(journal, "ff", v))
                return RefuseBlock();
            heights[i] = AsFloat(v[0]);
            ratios[i] = AsFloat(v[1]);
        }
    }
    if (!ReadEndLine(journal))
        return RefuseBlock();
    const int index = r.Word[0];
    if (index < 0 || index >= OperatorCapacity || HistoryBlock.OperatorCount < 0
        || HistoryBlock.OperatorCount >= OperatorCapacity)
        return RefuseBlock();
    HistoryBlock.OperatorList[index] = r;
    ++HistoryBlock.OperatorCount;
    SeamMergeFlag = seam;
    for (int i = 0; i < stages; ++i)
        HistoryServices.SetBlendStage(i, heights[i], ratios[i]);
    // As for AddOperator: a new step ends the run of undos.
    UndoDepth = UndoBaseCount = 0;
    return 1;
}

int ReadSectionBlock(FILE* journal)
{
    if (!journal)
        return 0;
    // A section block is refused without a message of its own (message 248 names a bad
    // operator); the replay that reads it says where it stopped.
    const auto RefuseBlock = [] { return 0; };
    if (!SectionKeyPointPool || !SectionCurvePool)
        return RefuseBlock();
    SectionRecord r = {};
    int32_t v[12];
    if (!ReadFields(journal, "ddddd", v))
        return RefuseBlock();
    r.Index = v[0];
    r.Reserved1 = v[1];
    r.Reserved2 = v[2];
    r.KeyPointCount = v[3];
    r.CurveCount = v[4];
    if (!ReadFields(journal, "ddd", v))
        return RefuseBlock();
    r.Surface = v[0];
    r.Reserved10 = v[1];
    r.SurfaceFirstKeyPoint = v[2];
    for (float* dst : {r.Normal, r.XAxis, r.Origin}) {
        if (!ReadFields(journal, "fff", v))
            return RefuseBlock();
        std::memcpy(dst, v, 3 * sizeof(float));
    }
    if (!ReadFields(journal, "ffffff", v))
        return RefuseBlock();
    std::memcpy(r.AxisStart, v, 3 * sizeof(float));
    std::memcpy(r.AxisEnd, v + 3, 3 * sizeof(float));

    const int kpBase = SectionKeyPointPoolCount;
    const int cvBase = SectionCurvePoolCount;
    const int k = r.KeyPointCount;
    const int c = r.CurveCount;
    if (r.Index < 0 || r.Index >= SectionCapacity || HistoryBlock.SectionCount < 0
        || HistoryBlock.SectionCount >= SectionCapacity
        || !InPool(kpBase, k, SectionKeyPointPoolCapacity)
        || !InPool(cvBase, c, SectionCurvePoolCapacity))
        return RefuseBlock();

    std::vector<KeyPointRecord> points(std::size_t(k), KeyPointRecord{});
    for (int i = 0; i < k; ++i) {
        char text[BlockLineSize];
        if (!ReadBlockLine(journal, text, BlockLineSize))
            return RefuseBlock();
        const bool construction = ParseFields(text, "sdfffd", v);
        if (construction ? v[5] != NodeLinkConstruction : !ParseFields(text, "sdfff", v))
            return RefuseBlock();
        KeyPointRecord& p = points[std::size_t(i)];
        p.NodeLink = construction ? NodeLinkConstruction : NodeLinkNone;
        p.X = AsFloat(v[2]);
        p.Y = AsFloat(v[3]);
        p.Z = AsFloat(v[4]);
    }
    std::vector<CurveRecord> curves(std::size_t(c), CurveRecord{});
    for (int i = 0; i < c; ++i) {
        char line[BlockLineSize];
        if (!ReadBlockLine(journal, line, BlockLineSize) || line[0] == '@')
            return RefuseBlock();
        CurveRecord& cr = curves[std::size_t(i)];
        cr.MaterialGroup = GroupNone; // a fresh curve record
        cr.PropertyGroup = GroupNone;
        cr.State = CurveStateNormal;
        char* fields[MaxFields];
        const int n = SplitFields(line, fields);
        // Key point numbers are relative to the section. A placeholder section (the pipe's)
        // keeps the model's first curve with its own key point numbers, which may lie past
        // the section's points; a number only has to name a record of the live table that
        // the section is restored into.
        auto keyPoint = [](const char* text, int32_t* out) {
            return ToInt(text, out) && *out >= 0 && *out < KeyPointCapacity;
        };
        // A word of the tail: -1 (none) or a key point of the live table.
        auto tailWord = [](const char* text, int32_t* out) {
            return ToInt(text, out) && *out >= -1 && *out < KeyPointCapacity;
        };
        if (line[0] == 'S') {
            int32_t index;
            if ((n != 4 && n != 8) || !ToInt(fields[1], &index)
                || !keyPoint(fields[2], &cr.FirstKeyPoint)
                || !keyPoint(fields[3], &cr.SecondKeyPoint))
                return RefuseBlock();
            if (n == 8
                && (!tailWord(fields[4], &cr.ArcFirstEnd) || !tailWord(fields[5], &cr.ArcSecondEnd)
                    || !tailWord(fields[6], &cr.ArcMiddle) || !tailWord(fields[7], &cr.ArcCentre)))
                return RefuseBlock();
            cr.Type = CurveTypeLine;
        } else if (line[0] == 'A') {
            int32_t index;
            if ((n != 11 && n != 14) || !ToInt(fields[1], &index)
                || !keyPoint(fields[2], &cr.ArcCentre) || !keyPoint(fields[3], &cr.ArcFirstEnd)
                || !keyPoint(fields[4], &cr.ArcSecondEnd) || !keyPoint(fields[5], &cr.ArcMiddle)
                || !ToFloat(fields[6], &cr.Angle) || !ToFloat(fields[7], &cr.Radius)
                || !ToFloat(fields[8], &cr.Normal[0]) || !ToFloat(fields[9], &cr.Normal[1])
                || !ToFloat(fields[10], &cr.Normal[2]))
                return RefuseBlock();
            if (n == 14
                && (!tailWord(fields[11], &cr.FirstKeyPoint)
                    || !tailWord(fields[12], &cr.SecondKeyPoint)
                    || !ToFloat(fields[13], &cr.StartAngle)))
                return RefuseBlock();
            cr.Type = CurveTypeArc;
        }
        // Any other line stands for a curve without geometry.
    }
    if (!ReadEndLine(journal))
        return RefuseBlock();

    r.FirstKeyPoint = kpBase;
    r.FirstCurve = cvBase;
    r.KeyPointOffset = kpBase * int32_t(sizeof(KeyPointRecord));
    r.CurveOffset = cvBase * int32_t(sizeof(CurveRecord));
    if (k > 0)
        std::memcpy(static_cast<void*>(SectionKeyPointPool + kpBase), points.data(),
                    sizeof(KeyPointRecord) * points.size());
    if (c > 0)
        std::memcpy(static_cast<void*>(SectionCurvePool + cvBase), curves.data(),
                    sizeof(CurveRecord) * curves.size());
    SectionKeyPointPoolCount = int16_t(kpBase + k);
    SectionCurvePoolCount = int16_t(cvBase + c);
    HistoryBlock.SectionTable[r.Index] = r;
    ++HistoryBlock.SectionCount;
    // As for AddSection: the record a redo would bring back may be gone.
    UndoDepth = UndoBaseCount = 0;
    return 1;
}
