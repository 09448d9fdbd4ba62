// Fixture of the geometry command tests: a temporary program folder with the session journal,
// the headless layer, the model tables and history, the real dispatcher with this area's
// keywords, and recorders in place of the messages and boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace geomcmdtest {

// Answers are queued here before a command runs and calls are read back after it. SetUp replaces
// the whole struct, so nothing carries over from one test to the next.
struct Recorder {
    std::vector<int> Messages;
    std::vector<std::string> Prints;
    std::vector<std::pair<std::string, std::string>> Boxes;
    int BoxAnswer = ui::AnswerOk;
    std::vector<std::string> Menus;  // titles passed to ChooseInMenu
    std::vector<std::string> Picks;  // item labels the next ChooseInMenu calls pick
    // Title and label of the last pick, joined by a slash. Both parts are compared, so the same
    // label in another menu does not match.
    std::string Picked;
    // One queue serves the three pickers, so answers must be listed in the order the command asks
    // for them, whichever picker it calls.
    std::vector<int> KeyPointPicks;  // answers of PickKeyPoint / PickPoint3D / PickFeature
    int Pushes = 0, Pops = 0;
    // The first three numbers go to the first point of RecAxis, the last three to the second: (0,
    // 1, 0) and (0, 0, 0).
    float Axis[6] = {0, 1, 0, 0, 0, 0};

    // Finds the fragment anywhere in a line printed since the start of the test. Clear Prints
    // before a step whose own output matters, or an earlier line may satisfy the check.
    bool Printed(const std::string& fragment) const
    {
        for (const std::string& p : Prints)
            if (p.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    bool Shown(int n) const
    {
        for (int m : Messages)
            if (m == n)
                return true;
        return false;
    }
};

// Inline, so test files that include this header share one object with the functions below.
inline Recorder Rec;

inline int RecMessage(int n) { Rec.Messages.push_back(n); return 1; }
inline int RecPrint(const char* t) { Rec.Prints.emplace_back(t); return 1; }
inline int RecHint(int) { return 1; }
inline int RecBox(const char* c, const char* t, int, int)
{
    Rec.Boxes.emplace_back(c, t);
    return Rec.BoxAnswer;
}
// The history's box function takes no trailing integers; this adapter brings its boxes into the
// same list as the others.
inline int RecHistoryBox(const char* c, const char* t) { return RecBox(c, t, 0, 0); }
inline int RecChoose(const char* title)
{
    Rec.Menus.emplace_back(title);
    // An empty queue answers 0 and forgets the last pick, so a menu asked once more cannot act on
    // the old choice.
    if (Rec.Picks.empty()) {
        Rec.Picked.clear();
        return 0;
    }
    Rec.Picked = std::string(title) + "/" + Rec.Picks.front();
    Rec.Picks.erase(Rec.Picks.begin());
    return 1;
}
inline int RecPicked(const char* title, const char* item)
{
    return Rec.Picked == std::string(title) + "/" + item ? 1 : 0;
}
inline int RecPick()
{
    // -1 stands for no pick, and lets a command that keeps asking come to an end once the queue is
    // used up.
    if (Rec.KeyPointPicks.empty())
        return -1;
    const int k = Rec.KeyPointPicks.front();
    Rec.KeyPointPicks.erase(Rec.KeyPointPicks.begin());
    return k;
}
inline int RecPush() { ++Rec.Pushes; return 1; }
inline int RecPop() { ++Rec.Pops; return 1; }
inline int RecAxis(float a[3], float b[3])
{
    std::memcpy(a, Rec.Axis, 3 * sizeof(float));
    std::memcpy(b, Rec.Axis + 3, 3 * sizeof(float));
    return 1;
}

// The geometry tables (counts and records in use), for comparing one model with another.
struct TableImage {
    std::vector<KeyPointRecord> KeyPoints;
    std::vector<CurveRecord> Curves;
    std::vector<LoopRecord> Loops;
    std::vector<SurfaceRecord> Surfaces;
    std::vector<SolidRecord> Solids;
    std::vector<VolumeRecord> Volumes;

    // Copies the records below each count, so leftovers past the end of a table do not affect a
    // comparison and later changes to the tables do not affect the image.
    static TableImage Take()
    {
        TableImage t;
        t.KeyPoints.assign(KeyPointTable, KeyPointTable + KeyPointCount);
        t.Curves.assign(CurveTable, CurveTable + CurveCount);
        t.Loops.assign(LoopTable, LoopTable + LoopCount);
        t.Surfaces.assign(SurfaceTable, SurfaceTable + SurfaceCount);
        t.Solids.assign(SolidTable, SolidTable + SolidCount);
        t.Volumes.assign(VolumeTable, VolumeTable + VolumeCount);
        return t;
    }
};

template <class T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b)
{
    // Sizes are compared first, so memcmp reads no further than either vector. The comparison is
    // by bytes: floats must agree bit for bit, and 0.0 differs from -0.0.
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0);
}

// Uses EXPECT, so one run reports every table that differs. Nodes, elements and the history are
// not compared; a test that cares about them checks them itself.
inline void ExpectSameTables(const TableImage& a, const TableImage& b)
{
    EXPECT_TRUE(SameRecords(a.KeyPoints, b.KeyPoints)) << a.KeyPoints.size() << " vs "
                                                       << b.KeyPoints.size();
    EXPECT_TRUE(SameRecords(a.Curves, b.Curves)) << a.Curves.size() << " vs " << b.Curves.size();
    EXPECT_TRUE(SameRecords(a.Loops, b.Loops)) << a.Loops.size() << " vs " << b.Loops.size();
    EXPECT_TRUE(SameRecords(a.Surfaces, b.Surfaces)) << a.Surfaces.size() << " vs "
                                                     << b.Surfaces.size();
    EXPECT_TRUE(SameRecords(a.Solids, b.Solids)) << a.Solids.size() << " vs " << b.Solids.size();
    EXPECT_TRUE(SameRecords(a.Volumes, b.Volumes)) << a.Volumes.size() << " vs "
                                                   << b.Volumes.size();
}

class CommandTest : public ::testing::Test {
protected:
    std::string folder;
    std::string oldCwd;

    void SetUp() override
    {
        // Taken before the folder changes, since TearDown has to return there.
        oldCwd = os::CurrentFolder();
        char tmpl[] = "/tmp/qel_geomcmd_XXXXXX";
        // mkdtemp writes the unique name over the X characters, so the template must be a writable
        // array, not a string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        os::SetCurrentFolder(folder);
        std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", folder.c_str());
        ui::ResetUi();
        ui::StartOptions o;
        o.headless = 1;
        ASSERT_TRUE(ui::StartUi(o));
        ResetCommandLine();
        ResetDialogFields();
        ResetMessageList();
        ResetKeywordExecutors();
        ResetReplayRoutines();
        // Drops answers and recordings left by the test before.
        Rec = Recorder{};
        ASSERT_EQ(AllocModelTables(), 1);
        ResetBlendStages();
        ResetOperatorEditLog();
        SeamMergeFlag = 0;

        // Reset first, then replaced one by one: a service not named below keeps what the reset
        // gave it.
        ResetHistoryServices();
        HistoryServices.ShowMessage = RecMessage;
        HistoryServices.PrintMessage = RecPrint;
        HistoryServices.MessageBox = RecHistoryBox;
        // The journal writer and the dispatcher are the real ones, so what the history writes can
        // be read back and replayed.
        HistoryServices.WriteJournalText = WriteJournalText;
        HistoryServices.RunCommand = RunCommand;
        HistoryServices.PlaneSurfaceNormal = PlaneSurfaceNormal;
        HistoryServices.GetRotationAxis = RecAxis;

        ResetGeometryCommandServices();
        GeometryCommandServices.ShowMessage = RecMessage;
        GeometryCommandServices.PrintMessage = RecPrint;
        GeometryCommandServices.ShowHint = RecHint;
        GeometryCommandServices.MessageBox = RecBox;
        GeometryCommandServices.ChooseInMenu = RecChoose;
        GeometryCommandServices.IsMenuItemPicked = RecPicked;
        GeometryCommandServices.PickKeyPoint = RecPick;
        GeometryCommandServices.PickPoint3D = RecPick;
        GeometryCommandServices.PickFeature = RecPick;
        GeometryCommandServices.PushViewMatrix = RecPush;
        GeometryCommandServices.PopViewMatrix = RecPop;
        // Must follow ResetKeywordExecutors above, which would drop the keywords again.
        RegisterGeometryCommandActions();
        // Comes after the change of folder, because Journal() looks for the file by its bare name
        // in the current folder.
        ASSERT_EQ(OpenSessionJournal(), 1);
    }

    void TearDown() override
    {
        CloseSessionJournal();
        FreeModelTables();
        ResetHistoryServices();
        ResetGeometryCommandServices();
        ResetReplayRoutines();
        ResetKeywordExecutors();
        ui::StopUi();
        ui::ResetUi();
        // Leave the temporary folder before it is deleted, so the process is not left standing in
        // a folder that no longer exists.
        os::SetCurrentFolder(oldCwd);
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static std::string Journal()
    {
        // The file is read through a second handle, which does not see text still held in the
        // stdio buffer.
        if (SessionJournal)
            std::fflush(SessionJournal);
        std::ifstream in("SYS0001.SAS", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Empties the model and the history and replays the journal written so far.
    static void ReplayJournal()
    {
        // The text is copied before the journal is closed, and the replay reads that copy from a
        // file of its own. The journal is not opened again afterwards.
        const std::string text = Journal();
        CloseSessionJournal();
        // A failed ASSERT here leaves this function, not the test that called it; the caller's
        // comparison still runs.
        ASSERT_EQ(ResetModelTables(), 1);
        // These stages, the edit log and the flag get the same reset as in SetUp, so the replay
        // starts from the state the typed commands started from.
        ResetBlendStages();
        ResetOperatorEditLog();
        SeamMergeFlag = 0;
        std::FILE* f = std::fopen("replay.SES", "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
        f = std::fopen("replay.SES", "r");
        ASSERT_NE(f, nullptr);
        ReplaySessionFile(f);
        std::fclose(f);
    }

    static int Run(const char* line) { return RunCommand(line); }

    // The square (x0, 0) .. (x0 + size, size) typed as key points and lines.
    static void TypeSquare(float x0 = 0.0f, float size = 1.0f)
    {
        char line[96];
        // The corners run counter-clockwise. With x0 = 2 and size = 3 they are (2, 0), (5, 0), (5,
        // 3) and (2, 3).
        const float xs[4] = {x0, x0 + size, x0 + size, x0};
        const float ys[4] = {0, 0, size, size};
        for (int i = 0; i < 4; ++i) {
            // The numbers are fixed at 0 to 3: on empty tables they append, on filled ones they
            // rewrite the first four records.
            std::snprintf(line, sizeof line, "PT,%d,%g,%g,0", i, xs[i], ys[i]);
            ASSERT_EQ(Run(line), 1) << line;
        }
        // Lines come after the points, since SEG refuses key points that do not exist. The
        // remainder closes the square: the last line is SEG,3,3,0.
        for (int i = 0; i < 4; ++i) {
            std::snprintf(line, sizeof line, "SEG,%d,%d,%d", i, i, (i + 1) % 4);
            ASSERT_EQ(Run(line), 1) << line;
        }
    }
};

} // namespace geomcmdtest
