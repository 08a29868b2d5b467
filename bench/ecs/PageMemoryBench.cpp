// What writing the storages' large pages costs on this machine, on 1 and 8 threads: 256 MiB of
// fresh pages (each 4 KiB page faulted in and zeroed by the system on first write, as in bulk
// creation and first gathering) against the same pages written again. Bonding and frame-data
// gathering of a million atoms write several hundred MB of fresh pages, so how these two scale
// over threads bounds how theirs can.
#include "ecs/PageMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBytes = std::size_t{256} << 20;

// Each of `threads` threads writes its own contiguous share of the page.
void writeSplit(unsigned char* page, int threads, int value)
{
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([=] {
            const std::size_t first = kBytes * t / threads;
            const std::size_t end = kBytes * (t + 1) / threads;
            std::memset(page + first, value, end - first);
        });
    for (std::thread& thread : pool)
        thread.join();
}

void BM_WriteFreshPages(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* page = static_cast<unsigned char*>(entt::internal::allocateLargePage(kBytes));
        if (page == nullptr) {
            state.SkipWithError("no memory");
            return;
        }
        state.ResumeTiming();
        writeSplit(page, threads, 1);
        benchmark::DoNotOptimize(page[kBytes - 1]);
        state.PauseTiming();
        entt::internal::releaseLargePage(page, kBytes);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void BM_WriteWarmPages(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    auto* page = static_cast<unsigned char*>(entt::internal::allocateLargePage(kBytes));
    if (page == nullptr) {
        state.SkipWithError("no memory");
        return;
    }
    writeSplit(page, threads, 1);
    int value = 2;
    for (auto _ : state) {
        writeSplit(page, threads, value++ & 0xFF);
        benchmark::DoNotOptimize(page[kBytes - 1]);
    }
    entt::internal::releaseLargePage(page, kBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(BM_WriteFreshPages)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteWarmPages)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
