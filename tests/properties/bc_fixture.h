// A fresh program folder, the shell's tables and a small model (nodes, key points, curves,
// surfaces, a volume) with the BC/load keywords bound, for the tests of the BC/load store.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "properties/properties.h"

namespace bctest {

inline constexpr int ModelNodes = 20;

class BcTest : public shelltest::ShellTest {
  protected:
    // Time curves 1 to n defined (the thermal lines name their curves).
    static void DefineTimeCurves(int n)
    {
        for (int k = 0; k < n; ++k) {
            TimeCurveTable[k].Number = k + 1;
            TimeCurveTable[k].Mark = TimeCurveMark;
        }
        TimeCurveCount = n;
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        InitMessageTable();
        ASSERT_EQ(AllocModelTables(), 1);
        MaxNodes = 100;
        MaxElements = 50;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ASSERT_EQ(BcStoreAllocated(), 1);
        NodeCount = ModelNodes;
        for (int i = 0; i < ModelNodes; ++i) NodeTable[i] = {float(i), 0, 0};
        KeyPointCount = 5;
        CurveCount = 4;
        SurfaceCount = 3;
        VolumeCount = 1;
        ResetBcServices();
        ResetBcStandins();
        ResetCurrentSettings();
        ResetBcCommandDefaults();
        ResetBcLoadMenuHandlers();
        RegisterBcLoadCommands();
        ASSERT_EQ(OpenSessionJournal(), 1);
    }
    void TearDown() override
    {
        FreeNodeElementTables();
        FreeModelTables();
        FreeBcStore();
        ShellTest::TearDown();
    }

    std::string Journal()
    {
        if (SessionJournal) std::fflush(SessionJournal);
        return shelltest::ReadFile(Path("SYS0001.SAS"));
    }
    // The journal's lines, each without its newline.
    std::vector<std::string> JournalLines()
    {
        std::vector<std::string> out;
        std::string j = Journal();
        std::size_t p = 0;
        while (p < j.size()) {
            std::size_t e = j.find('\n', p);
            if (e == std::string::npos) e = j.size();
            out.push_back(j.substr(p, e - p));
            p = e + 1;
        }
        return out;
    }
    // The records in use, as bytes.
    static std::string TableBytes()
    {
        return std::string(reinterpret_cast<const char*>(BcLoadTable),
                           sizeof(BcLoadRecord) * static_cast<std::size_t>(BcLoadCount));
    }
    static std::string InitialBytes()
    {
        return std::string(reinterpret_cast<const char*>(InitialConditionTable),
                           sizeof(InitialConditionRecord)
                               * static_cast<std::size_t>(InitialConditionCount));
    }
    // The offset of the first byte where two images differ, -1 when they are equal (keeps a
    // failure's report short).
    static long FirstDifference(const std::string& a, const std::string& b)
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<long>(i);
        return a.size() == b.size() ? -1 : static_cast<long>(n);
    }
    static int BoxShown(const char* caption, const char* text)
    {
        std::string want = std::string("box: \"") + caption + "\" | \"" + text + "\"";
        return ui::FindRecord(want.c_str()) >= 0;
    }
};

} // namespace bctest
