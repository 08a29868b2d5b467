// The Atoms list's work apart from drawing, for 100 and 1,000,000 rows (targets for 1,000,000:
// a sort by a column under 0.5 s, all rows copied as TSV under 1 s):
//  - BM_AtomRowsSortByX and BM_AtomRowsSortByLabel: one sort of the rows by that column;
//  - BM_AtomRowsTsv: the TSV copy text of all rows at precision 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "ui/tools/AtomListRows.h"

namespace UI = Tolmerand::UI;

namespace {

std::vector<UI::AtomListRow> makeRows(std::size_t n)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<UI::AtomListRow> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        UI::AtomListRow& r = rows[i];
        r.atom = static_cast<entt::entity>(i);
        r.atomId = static_cast<std::uint32_t>(i + 1);
        r.element = 8;
        r.label = fmt::format("O{}", random() % n + 1);
        r.sortKey = {unit(random), unit(random), unit(random)};
        r.shown = r.sortKey;
        r.hasOccupancy = (i % 3) == 0;
        r.occupancy = 0.5f;
    }
    return rows;
}

void sortBy(benchmark::State& state, std::uint32_t column)
{
    const std::vector<UI::AtomListRow> rows = makeRows(static_cast<std::size_t>(state.range(0)));
    const UI::TableSortSpec spec{{column, true}};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<UI::AtomListRow> work = rows;
        state.ResumeTiming();
        std::vector<entt::entity> order = UI::sortAtomRows(work, spec, false);
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_AtomRowsSortByX(benchmark::State& state) { sortBy(state, UI::kAtomXColumn); }
void BM_AtomRowsSortByLabel(benchmark::State& state) { sortBy(state, UI::kAtomLabelColumn); }

void BM_AtomRowsTsv(benchmark::State& state)
{
    const std::vector<UI::AtomListRow> rows = makeRows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = UI::formatAtomList(rows, UI::TableCopyFormat::TSV, 3, {true, true, true});
        benchmark::DoNotOptimize(text.data());
    }
}

}  // namespace

BENCHMARK(BM_AtomRowsSortByX)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomRowsSortByLabel)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomRowsTsv)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
