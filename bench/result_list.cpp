// The result list on a 200,000-node static result: opening the dialog (every page filled
// with its default table, the displacement page listing every node) and one Extreme listing
// of the largest 5 % of Dx.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "listings/Listings.h"
#include "platform/ui/ui.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

constexpr int32_t Nodes = 200000;

// ".DIS" of one load case as the engine writes it: header at 1, node table at 41, the case
// index at 4N + 41, the block (a leading double and six doubles per node) at 4N + 245.
void WriteDisplacementFile(const std::string& path)
{
    std::vector<char> bytes(static_cast<size_t>(4 * Nodes + 245 + 8 + 48 * static_cast<int64_t>(Nodes)), 0);
    auto put = [&bytes](int64_t at, const void* data, size_t size) {
        std::memcpy(bytes.data() + at, data, size);
    };
    const int32_t header[10] = {Nodes, 1, 1, 51, 0, 6 * Nodes, 1, 41, 4 * Nodes + 41, 4 * Nodes + 245};
    put(1, header, sizeof header);
    const int32_t one = 1;
    for (int32_t i = 0; i < Nodes; ++i) put(41 + 4 * static_cast<int64_t>(i), &one, 4);
    int32_t index[51] = {};
    index[0] = 4 * Nodes + 245;
    put(4 * static_cast<int64_t>(Nodes) + 41, index, sizeof index);
    for (int32_t i = 0; i < Nodes; ++i) {
        const double v[6] = {0.001 * i, -0.0005 * i, 0.0, 0.0, 0.0, 0.0};
        put(4 * static_cast<int64_t>(Nodes) + 245 + 8 + 48 * static_cast<int64_t>(i), v, sizeof v);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Model {
    std::filesystem::path Folder;
    Model()
    {
        char pattern[] = "/tmp/qel_bench_list_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        Folder = pattern;
        MaxNodes = Nodes;
        MaxElements = 1000;
        AllocNodeElementTables();
        NodeCount = Nodes;
        for (int32_t i = 0; i < Nodes; ++i) NodeTable[i] = {static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0.0f};
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Big", Folder.string().c_str());
        WriteDisplacementFile((Folder / "Big.DIS").string());
        ResultStandin.BcLoadCases[1] = 1;
        UnitSystem = 0;
    }
    ~Model()
    {
        ResetResultList();
        ResetResultStore();
        FreeNodeElementTables();
        std::filesystem::remove_all(Folder);
    }
};

void OpenOnABigStaticResult(benchmark::State& state)
{
    Model model;
    int rows = 0;
    for (auto _ : state) {
        ListResultsCommand();
        rows = ui::ItemCount(ResultListWindow, 1142);
        benchmark::DoNotOptimize(rows);
        ResetResultList();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(OpenOnABigStaticResult)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExtremeSelectionOfABigResult(benchmark::State& state)
{
    Model model;
    int count = 0;
    for (auto _ : state) {
        count = SelectExtremeRows(1140, 1, 0, 1, 1, 5, 0);
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count;
}
BENCHMARK(ExtremeSelectionOfABigResult)->Unit(benchmark::kMillisecond);

} // namespace
