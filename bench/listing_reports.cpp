// The load report over a full BC/load table: 5000 records, of which one force per load case
// is listed and the rest are constraints the report passes over, so every one of its up to
// 300 passes (50 load cases, six groups) walks the whole table. Also the thermal report over
// 5000 listed node temperatures, which stops at the window's 2000 lines.
#include <benchmark/benchmark.h>

#include "listings/Listings.h"
#include "properties/BcStore.h"
#include "shell/Messages.h"

namespace {

void FillTable(int listedKind)
{
    AllocBcStore();
    BcLoadCount = BcLoadCapacity;
    for (int i = 0; i < BcLoadCapacity; ++i) {
        BcLoadRecord& r = BcLoadTable[i];
        r = BcLoadRecord{};
        r.OwnIndex = i;
        r.LoadCase = 1 + i % 50;
        r.EntityType = BcEntityNode;
        r.EntityIndex = i;
        r.DirectionCode = DofX;
        r.Value = static_cast<float>(i);
        r.Kind = listedKind == BcKindForce ? (i < 50 ? BcKindForce : BcKindConstraint) : static_cast<uint8_t>(listedKind);
    }
}

void LoadReportOverAFullTable(benchmark::State& state)
{
    FillTable(BcKindForce);
    for (auto _ : state) {
        ListStructuralLoads();
        benchmark::DoNotOptimize(ListLineCount);
    }
    state.counters["lines"] = ListLineCount;
    FreeBcStore();
}
BENCHMARK(LoadReportOverAFullTable)->Unit(benchmark::kMillisecond);

void ThermalReportPastTheLineLimit(benchmark::State& state)
{
    FillTable(BcKindThermalTemperature);
    for (auto _ : state) {
        ResetMessageList();   // every refused line adds message 75
        ListThermalBcs();
        benchmark::DoNotOptimize(ListLineCount);
    }
    state.counters["lines"] = ListLineCount;
    FreeBcStore();
}
BENCHMARK(ThermalReportPastTheLineLimit)->Unit(benchmark::kMillisecond);

} // namespace
