// Start-up and per-call costs of the space-group tables: touching all 764 settings with their
// operations and inverses (the table is constant data, so "loading" is reading it), generating
// them from the Hall symbols for comparison, and setSpaceGroup per code.
#include <benchmark/benchmark.h>

#include "kernel/crystal/HallSymbol.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "kernel/crystal/SpaceGroupTable.h"

namespace {

// Reads every operation and inverse of every setting once.
void BM_ReadAllSettings(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0.0;
        for (const SpaceGroupTableEntry& e : spaceGroupTable())
            for (int i = 0; i < e.setting.operationCount; ++i)
                sum += e.setting.operations[i].t0 + e.setting.inverseOperations[i].t2;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAllSettings)->Unit(benchmark::kMicrosecond);

// What generating the table at start-up would cost instead.
void BM_GenerateAllSettingsFromHallSymbols(benchmark::State& state) {
    for (auto _ : state) {
        HallSettingOperations out;
        std::size_t n = 0;
        for (const SpaceGroupTableEntry& e : spaceGroupTable().subspan(1)) {
            generateHallSetting(e.setting.hallSymbol, out);
            n += out.operations.size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GenerateAllSettingsFromHallSymbols)->Unit(benchmark::kMillisecond);

void BM_SetSpaceGroup(benchmark::State& state) {
    const auto code = static_cast<SpaceGroupCode>(state.range(0));
    SpaceGroupData data;
    for (auto _ : state) {
        setSpaceGroup(data, code);
        benchmark::DoNotOptimize(data.operationTexts);
    }
}
// P 1, P 21/c, C m c m, the largest setting (192 operations) and the last code.
BENCHMARK(BM_SetSpaceGroup)->Arg(100)->Arg(1400)->Arg(6300)->Arg(22700)->Arg(23000)->Unit(benchmark::kMicrosecond);

// Every code in turn into a fresh block, as a reader does.
void BM_SetSpaceGroupEveryCodeFresh(benchmark::State& state) {
    for (auto _ : state) {
        for (const SpaceGroupTableEntry& e : spaceGroupTable()) {
            SpaceGroupData data;
            setSpaceGroup(data, e.key);
            benchmark::DoNotOptimize(data.operations.data());
        }
    }
}
BENCHMARK(BM_SetSpaceGroupEveryCodeFresh)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The display texts alone, for the 192 operations of the largest setting.
void BM_OperationTextsOfLargestSetting(benchmark::State& state) {
    const SpaceGroupSetting s = findSpaceGroupSetting(22700);
    char buffer[kOperationTextCapacity];
    for (auto _ : state) {
        std::size_t n = 0;
        for (int i = 0; i < s.operationCount; ++i) n += writeSymmetryOperationText(s.operations[i], buffer);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OperationTextsOfLargestSetting)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The largest setting into a fresh block: every text string is allocated.
void BM_SetSpaceGroupLargestFresh(benchmark::State& state) {
    for (auto _ : state) {
        SpaceGroupData data;
        setSpaceGroup(data, 22700);
        benchmark::DoNotOptimize(data.operationTexts);
    }
}
BENCHMARK(BM_SetSpaceGroupLargestFresh)->Unit(benchmark::kMicrosecond);

}  // namespace
