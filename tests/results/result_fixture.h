// A project folder with a small mesh, and writers of result files in the engine's layout
// (ten-word header at byte 1, byte 0 never written, blocks at absolute byte positions).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "results/results.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace rt {

// A file image addressed by byte position; unwritten bytes read as 0.
struct BlockImage {
    std::vector<uint8_t> Bytes;
    void Put(int64_t position, const void* data, int64_t size)
    {
        if (static_cast<int64_t>(Bytes.size()) < position + size)
            Bytes.resize(static_cast<std::size_t>(position + size), 0);
        std::memcpy(Bytes.data() + position, data, static_cast<std::size_t>(size));
    }
    void Int(int64_t position, int32_t v) { Put(position, &v, 4); }
    void Real(int64_t position, double v) { Put(position, &v, 8); }
    void Save(const std::string& path, int64_t truncateTo = -1) const
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::size_t n = truncateTo < 0 ? Bytes.size() : static_cast<std::size_t>(truncateTo);
        std::fwrite(Bytes.data(), 1, n, f);
        std::fclose(f);
    }
};

// One solved case of ".DIS"/".BUK": its case number (1..51), leading double and 6 values per
// node number.
struct CaseBlock {
    int Number;
    double Leading;
    std::vector<double> Values;
};

// ".DIS" / ".BUK" as the engine creates them: node table at 41, CaseIndex at 4N + 41, blocks
// from 4N + 245 in case-list order; absent nodes (node table -1) are not written.
inline BlockImage CaseFileImage(int32_t n, const std::vector<CaseBlock>& cases,
                                const std::vector<int32_t>& nodeTable = {})
{
    BlockImage img;
    const int32_t header[10] = {n, 1, static_cast<int32_t>(cases.size()), 51, 0, 6 * n, 1, 41, 4 * n + 41,
                                4 * n + 245};
    img.Put(1, header, 40);
    for (int32_t i = 0; i < n; ++i)
        img.Int(41 + 4 * i, nodeTable.empty() ? 1 : nodeTable[static_cast<std::size_t>(i)]);
    int32_t index[51] = {};
    const int64_t blockBytes = 8 + 48 * static_cast<int64_t>(n);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const int64_t pos = 4 * n + 245 + static_cast<int64_t>(k) * blockBytes;
        index[cases[k].Number - 1] = static_cast<int32_t>(pos);
        img.Real(pos, cases[k].Leading);
        for (int32_t node = 0; node < n; ++node) {
            if (!nodeTable.empty() && nodeTable[static_cast<std::size_t>(node)] < 0)
                continue;
            img.Put(pos + 8 + 48 * node, &cases[k].Values[static_cast<std::size_t>(6 * node)], 48);
        }
    }
    img.Put(4 * n + 41, index, sizeof index);
    return img;
}

// ".NLU": step index of `steps` slots at 41 + 4N, blocks from 41 + 4N + 4S one after another;
// stepEnds[k] is the block (0-based) that ended step k + 1.
inline BlockImage NonlinearImage(int32_t n, int32_t stepSlots, const std::vector<CaseBlock>& blocks,
                                 const std::vector<int>& stepEnds)
{
    BlockImage img;
    const int64_t first = 41 + 4 * static_cast<int64_t>(n) + 4 * stepSlots;
    const int32_t header[10] = {n, 1, static_cast<int32_t>(blocks.size()), stepSlots, 0, 6 * n, 1, 41,
                                41 + 4 * n, static_cast<int32_t>(first)};
    img.Put(1, header, 40);
    for (int32_t i = 0; i < n; ++i)
        img.Int(41 + 4 * i, 1);
    const int64_t bytes = 8 + 48 * static_cast<int64_t>(n);
    for (std::size_t j = 0; j < blocks.size(); ++j) {
        img.Real(first + static_cast<int64_t>(j) * bytes, blocks[j].Leading);
        img.Put(first + static_cast<int64_t>(j) * bytes + 8, blocks[j].Values.data(), 48 * n);
    }
    for (std::size_t k = 0; k < stepEnds.size(); ++k)
        img.Int(41 + 4 * n + 4 * static_cast<int64_t>(k), static_cast<int32_t>(first + stepEnds[k] * bytes));
    return img;
}

// ".EIG": NC values at 41, the equation table at 41 + 8 NC, mode vectors after it.
inline BlockImage EigenImage(int32_t n, int32_t neq, int32_t nroot, const std::vector<double>& values,
                             const std::vector<int32_t>& id, const std::vector<std::vector<double>>& modes)
{
    BlockImage img;
    const int32_t nc = static_cast<int32_t>(values.size());
    const int32_t header[10] = {n, 1, neq, nroot, nc, 16, 0, 41, 41 + 8 * nc, 41 + 8 * nc + 24 * n};
    img.Put(1, header, 40);
    for (int32_t i = 0; i < nc; ++i)
        img.Real(41 + 8 * i, values[static_cast<std::size_t>(i)]);
    img.Put(41 + 8 * nc, id.data(), 24 * n);
    for (std::size_t m = 0; m < modes.size(); ++m)
        img.Put(header[9] + 8 * static_cast<int64_t>(m) * neq, modes[m].data(), 8 * neq);
    return img;
}

// ".DYS": equation table at 41, step index at 24N + 41, initial vectors at 24N + 41 + 80000,
// stored step blocks (displacement, velocity, acceleration vectors) after them.
inline BlockImage DynamicImage(int32_t n, int32_t neq, int32_t nstep, int32_t interval, const std::vector<int32_t>& id,
                               const std::vector<double>& initial, const std::vector<std::vector<double>>& steps)
{
    BlockImage img;
    const int64_t initialAt = 24 * static_cast<int64_t>(n) + 41 + 80000;
    const int64_t first = initialAt + 24 * static_cast<int64_t>(neq);
    const int32_t header[10] = {n, 1, nstep, 20000, 3, neq, 1, 24 * n + 41, static_cast<int32_t>(first),
                                static_cast<int32_t>(initialAt)};
    img.Put(1, header, 40);
    img.Put(41, id.data(), 24 * n);
    std::vector<int32_t> stepIndex(20000, 0);
    for (std::size_t j = 0; j < steps.size(); ++j)
        stepIndex[j * static_cast<std::size_t>(interval)] = static_cast<int32_t>(first + static_cast<int64_t>(j) * 24 * neq);
    img.Put(24 * n + 41, stepIndex.data(), 80000);
    if (!initial.empty())
        img.Put(initialAt, initial.data(), 24 * neq);
    for (std::size_t j = 0; j < steps.size(); ++j)
        img.Put(first + static_cast<int64_t>(j) * 24 * neq, steps[j].data(), 24 * neq);
    return img;
}

// A model of `nodes` nodes in a fresh project folder named "Truss" (result files upper case,
// as the engine leaves them).
class ResultTest : public ::testing::Test {
protected:
    std::filesystem::path Folder;

    void SetUp() override
    {
        char pattern[] = "/tmp/qel_results_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        TableAllocFailAt = -1;
        MaxNodes = 100;
        MaxElements = 50;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ui::ResetUi();
        ResetMessageList();
        ResetResultStandins();
        ResetResultStore();
        ResultAllocFailAt = -1;
        InputFileMode = 0;
        AnalysisType = 0;
        PromptUnitIndex = -1;
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss",
                      Folder.string().c_str());
        SetNodes(3);
    }
    void TearDown() override
    {
        ResetResultStore();
        ResetResultStandins();
        ProjectName[0] = '\0';
        InputFileMode = 0;
        AnalysisType = 0;
        FreeNodeElementTables();
        ui::ResetUi();
        std::filesystem::remove_all(Folder);
    }
    void SetNodes(int32_t n)
    {
        NodeCount = n;
        for (int32_t i = 0; i < n; ++i) {
            NodeTable[i] = {static_cast<float>(i), 0.0f, 0.0f};
            NodeFlagTable[i] = {};
        }
    }
    std::string PathOf(const char* extension) const { return (Folder / (std::string("Truss.") + extension)).string(); }

    static int CountNotices(int kind)
    {
        int c = 0;
        for (int i = 0; i < ResultNoticeCount; ++i)
            c += ResultNotices[i].Kind == kind;
        return c;
    }
    static bool MessageShown(int number)
    {
        for (int i = 0; i < ResultNoticeCount; ++i)
            if (ResultNotices[i].Kind == NoticeMessage && ResultNotices[i].Number == number)
                return true;
        return false;
    }
    static std::string LastText(int kind)
    {
        for (int i = ResultNoticeCount - 1; i >= 0; --i)
            if (ResultNotices[i].Kind == kind)
                return ResultNotices[i].Text;
        return "";
    }
    static bool Released()
    {
        for (float* slot : ResultArrays)
            if (slot)
                return false;
        return ResultLoaded == 0 && ResultKindLoaded.Displacement == 0 && ResultKindLoaded.Mode == 0 &&
               ResultKindLoaded.Buckling == 0 && ResultKindLoaded.Dynamic == 0 &&
               ResultBlockAllocations == ResultBlockFrees;
    }
};

// Six values per node: node i, component k -> base + 10 i + k (translations non-zero).
inline std::vector<double> NodeValues(int32_t n, double base)
{
    std::vector<double> v(static_cast<std::size_t>(6 * n));
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 6; ++k)
            v[static_cast<std::size_t>(6 * i + k)] = base + 10.0 * i + k;
    return v;
}

} // namespace rt
