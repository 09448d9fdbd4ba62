// Fixture of the history tests: model tables allocated, the history's outside services
// replaced by recorders, a tiny command runner for UNDOFEAT/REDOFEAT that journals like the
// dispatcher, and a journal replay loop like the session replay's.
#pragma once

#include "geometry/History.h"
#include "shell/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace historytest {

struct Recorder {
    std::vector<int> Messages;
    std::vector<std::string> Prints;
    std::vector<std::pair<std::string, std::string>> Boxes;
    std::vector<int> Fits;          // isometric argument of every FitStandardView
    std::vector<std::string> Commands;
    std::string Journal;            // what WriteJournalText and the runner wrote
    int Femap = 0;
    int AutoMesh = 0;
    int Notices = 0;
    int MeshDeletes = 0;
    int FeatureModeClears = 0;
    int Lines = 0;
    float Axis[6] = {0, 1, 0, 0, 0, 0};
    float Heights[BlendStageCapacity] = {};
    float Ratios[BlendStageCapacity] = {};
    std::vector<std::pair<int, int>> Replays; // (section word 0, operator word 0) per replay
    int (*SurfaceNormal)(int*) = nullptr;
};

inline Recorder Rec;

inline int RecShowMessage(int n) { Rec.Messages.push_back(n); return 1; }
inline int RecPrint(const char* t) { Rec.Prints.emplace_back(t); return 1; }
inline int RecBox(const char* c, const char* t) { Rec.Boxes.emplace_back(c, t); return 1; }
inline int RecJournal(const char* t) { Rec.Journal += t; Rec.Journal += '\n'; return 1; }
inline int RecFemap() { return Rec.Femap; }
inline int RecNotice() { ++Rec.Notices; return 1; }
inline int RecAutoMesh() { return Rec.AutoMesh; }
inline int RecDeleteMesh() { ++Rec.MeshDeletes; NodeCount = 0; return 1; }
inline int RecFit(int iso) { Rec.Fits.push_back(iso); return 1; }
inline int RecSurfaceNormal(int* s) { return Rec.SurfaceNormal ? Rec.SurfaceNormal(s) : 0; }
inline int RecAxis(float a[3], float b[3])
{
    std::memcpy(a, Rec.Axis, 3 * sizeof(float));
    std::memcpy(b, Rec.Axis + 3, 3 * sizeof(float));
    return 1;
}
inline int RecClearFeature() { ++Rec.FeatureModeClears; return 1; }
inline int RecGetStage(int i, float* h, float* r)
{
    if (i < 0 || i >= BlendStageCapacity) return 0;
    *h = Rec.Heights[i];
    *r = Rec.Ratios[i];
    return 1;
}
inline int RecSetStage(int i, float h, float r)
{
    if (i < 0 || i >= BlendStageCapacity) return 0;
    Rec.Heights[i] = h;
    Rec.Ratios[i] = r;
    return 1;
}
inline int RecLine(int, const float*, const float*) { ++Rec.Lines; return 1; }

// The dispatcher's part for the two history keywords: run the executor, journal on success.
inline int RecRunCommand(const char* line)
{
    Rec.Commands.emplace_back(line);
    int (*executor)() = nullptr;
    if (std::strcmp(line, "UNDOFEAT") == 0) executor = UndoFeature;
    if (std::strcmp(line, "REDOFEAT") == 0) executor = RedoFeature;
    if (!executor || !executor()) return 0;
    Rec.Journal += line;
    Rec.Journal += ",\n";
    return 1;
}

// Replay routines of the tests. The base section: the section becomes the model, solid 0.
inline int ReplayBase(SectionRecord* s, OperatorRecord* op)
{
    Rec.Replays.emplace_back(s->Index, op->Word[0]);
    if (!RestoreSection(*s)) return 0;
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Kind = SolidKindBaseSection;
    SolidCount = 1;
    ModelStage = 5;
    return 1;
}

// A feature following the replay protocol: the section's outline becomes one plane surface of
// one loop, owned by the operator's solid record, appended to the model built so far.
inline int ReplaySurfaceFeature(SectionRecord* s, OperatorRecord* op)
{
    Rec.Replays.emplace_back(s->Index, op->Word[0]);
    SnapshotGeometry();
    if (!RestoreSection(*s)) return 0;
    LoopRecord& l = LoopTable[0];
    l = LoopRecord{};
    l.CurveCount = CurveCount;
    for (int i = 0; i < CurveCount; ++i) l.Curves[i] = i;
    LoopCount = 1;
    SurfaceRecord& f = SurfaceTable[0];
    f = SurfaceRecord{};
    f.MaterialGroup = f.PropertyGroup = GroupNone;
    f.Kind = SurfaceKindPlane;
    f.LoopCount = 1;
    f.Loops[0] = 0;
    SurfaceCount = 1;
    SolidTable[0] = SolidRecord{};
    SolidTable[0].Kind = uint8_t(op->Word[1]);
    SolidCount = 1;
    AppendToSnapshot();
    RestoreGeometrySnapshot();
    return 1;
}

inline CurveRecord FreshCurve()
{
    CurveRecord c{};
    c.MaterialGroup = c.PropertyGroup = GroupNone;
    return c;
}

inline CurveRecord Line(int a, int b)
{
    CurveRecord c = FreshCurve();
    c.Type = CurveTypeLine;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    return c;
}

inline KeyPointRecord Point(float x, float y, float z = 0.0f)
{
    KeyPointRecord k{};
    k.NodeLink = NodeLinkNone;
    k.X = x, k.Y = y, k.Z = z;
    return k;
}

// A square profile of side `size` at (x0, 0) in the live tables (what a finished sketch leaves).
inline void SketchSquare(float x0, float size)
{
    KeyPointTable[0] = Point(x0, 0);
    KeyPointTable[1] = Point(x0 + size, 0);
    KeyPointTable[2] = Point(x0 + size, size);
    KeyPointTable[3] = Point(x0, size);
    for (int i = 0; i < 4; ++i) CurveTable[i] = Line(i, (i + 1) % 4);
    KeyPointCount = 4;
    CurveCount = 4;
    LoopCount = SurfaceCount = VolumeCount = FeatureCount = 0;
}

inline OperatorRecord Operator(int type)
{
    OperatorRecord r{};
    r.Word[1] = type;
    return r;
}

// One modelling step as the commands do it: section, operator, regeneration.
inline void AddStep(int type, float x0, float size)
{
    SketchSquare(x0, size);
    ASSERT_EQ(AddSection(), 1);
    OperatorRecord r = Operator(type);
    SetOperatorFloat(r, 6, size * 2.0f); // a distance
    ASSERT_EQ(AddOperator(r), 1);
    RegenerateGeometry();
}

// The session replay's loop for history blocks and the two history keywords.
inline int ReplayJournal(const std::string& text)
{
    FILE* f = std::tmpfile();
    if (!f) return 0;
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    char line[256];
    int result = 1;
    while (std::fgets(line, sizeof line, f)) {
        std::size_t n = std::strlen(line);
        if (line[0] == '#' || n < 2) continue;
        if (line[n - 1] == '\n') line[--n] = '\0';
        if (std::strncmp(line, "@SEC", 4) == 0) {
            if (!ReadSectionBlock(f)) { result = 0; break; }
            RegenerateGeometry();
        } else if (std::strncmp(line, "@OPE", 4) == 0) {
            if (!ReadOperatorBlock(f)) { result = 0; break; }
            RegenerateGeometry();
        } else if (std::strncmp(line, "UNDOFEAT", 8) == 0) {
            UndoFeature();
        } else if (std::strncmp(line, "REDOFEAT", 8) == 0) {
            RedoFeature();
        }
    }
    std::fclose(f);
    return result;
}

// A file holding `text`, positioned at its start (the caller closes it).
inline FILE* TextFile(const std::string& text)
{
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Everything a history reader may change, as bytes, to compare before and after.
inline std::string HistoryBytes()
{
    std::string b(reinterpret_cast<const char*>(&HistoryBlock), sizeof HistoryBlock);
    b.append(reinterpret_cast<const char*>(SectionKeyPointPool),
             sizeof(KeyPointRecord) * SectionKeyPointPoolCapacity);
    b.append(reinterpret_cast<const char*>(SectionCurvePool),
             sizeof(CurveRecord) * SectionCurvePoolCapacity);
    const int32_t words[] = {SectionKeyPointPoolCount, SectionCurvePoolCount, UndoDepth,
                             UndoBaseCount, SeamMergeFlag};
    b.append(reinterpret_cast<const char*>(words), sizeof words);
    b.append(reinterpret_cast<const char*>(Rec.Heights), sizeof Rec.Heights);
    b.append(reinterpret_cast<const char*>(Rec.Ratios), sizeof Rec.Ratios);
    return b;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rec = Recorder{};
        HistoryServices.ShowMessage = RecShowMessage;
        HistoryServices.PrintMessage = RecPrint;
        HistoryServices.MessageBox = RecBox;
        HistoryServices.WriteJournalText = RecJournal;
        HistoryServices.RunCommand = RecRunCommand;
        HistoryServices.FemapLinkMode = RecFemap;
        HistoryServices.FemapModeNotice = RecNotice;
        HistoryServices.AutoMeshMode = RecAutoMesh;
        HistoryServices.DeleteMesh = RecDeleteMesh;
        HistoryServices.FitStandardView = RecFit;
        HistoryServices.PlaneSurfaceNormal = RecSurfaceNormal;
        HistoryServices.GetRotationAxis = RecAxis;
        HistoryServices.ClearFeatureMode = RecClearFeature;
        HistoryServices.GetBlendStage = RecGetStage;
        HistoryServices.SetBlendStage = RecSetStage;
        HistoryServices.DrawModelLine = RecLine;
        ResetReplayRoutines();
        RegisterReplayRoutine(OperatorBaseSection, ReplayBase);
        RegisterReplayRoutine(OperatorProfileExtrusion, ReplaySurfaceFeature);
        RegisterReplayRoutine(OperatorExtrusion, ReplaySurfaceFeature);
        RegisterReplayRoutine(OperatorBlendExtrusion, ReplaySurfaceFeature);
        ASSERT_EQ(AllocModelTables(), 1); // calls InitHistory
        MaxNodes = 100;
        MaxElements = 50;
        ASSERT_EQ(AllocNodeElementTables(), 1);
    }
    void TearDown() override
    {
        FreeNodeElementTables();
        FreeModelTables();
        ResetReplayRoutines();
        ResetHistoryServices();
    }
    // Empties the model and its history, as New Project does.
    void NewModel()
    {
        ASSERT_EQ(AllocModelTables(), 1);
        ASSERT_EQ(AllocNodeElementTables(), 1);
    }
};

} // namespace historytest
