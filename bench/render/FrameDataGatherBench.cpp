// Gathering all frame data of a structure (atoms and their bonds: input selection and records)
// with 100,000 and 1,000,000 atoms, on 1 and 8 threads: through the task graph on the global
// pool, and by plain threads over contiguous ranges. Atoms sit on a simple cubic grid of
// 1.5 Å with a bond to the next atom of each row; every other atom is oxygen, so half of the
// bonds join two colours and take the split path.
#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "BondedGrid.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "render/gather/AtomGathering.h"
#include "render/gather/BondGathering.h"
#include "render/BufferSlotMap.h"
#include "render/gather/ParallelGather.h"
#include "render/gather/TaskGraph.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

using namespace Tolmerand::Vulkan;

namespace {

struct Fixture {
    StructureList list;
    std::shared_ptr<Structure> structure;
};

Fixture& fixture(std::int64_t count)
{
    static std::map<std::int64_t, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& slot = made[count];
    if (slot)
        return *slot;
    slot = std::make_unique<Fixture>();
    slot->structure = slot->list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    Structure& s = *slot->structure;
    fillBondedGrid(s, count);
    return *slot;
}

// Each kind's input split into `threads` contiguous ranges, gathered in parallel.
void gatherAll(const std::weak_ptr<Structure>& structure, int threads, std::vector<std::vector<InstanceRecord>>& atomOut,
               std::vector<std::vector<InstanceRecord>>& bondOut, std::vector<std::vector<PendingBondPlane>>& planes)
{
    std::vector<std::uint32_t> atoms;
    std::vector<std::uint32_t> bonds;
    {
        std::thread selectAtomsThread([&] { atoms = selectAtoms(structure, true); });
        bonds = selectBonds(structure, true);
        selectAtomsThread.join();
    }
    std::vector<std::thread> pool;
    const auto range = [threads](std::size_t size, int t) {
        return std::pair(size * t / threads, size * (t + 1) / threads);
    };
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            auto [a0, a1] = range(atoms.size(), t);
            gatherAtoms(structure, atoms, atomOut[t], a0, a1);
            auto [b0, b1] = range(bonds.size(), t);
            gatherBonds(structure, bonds, bondOut[t], planes[t], b0, b1);
        });
    for (std::thread& thread : pool)
        thread.join();
}

void BM_GatherAtomsAndBonds(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    std::vector<std::vector<InstanceRecord>> atomOut(threads), bondOut(threads);
    std::vector<std::vector<PendingBondPlane>> planes(threads);
    for (auto _ : state) {
        gatherAll(f.structure, threads, atomOut, bondOut, planes);
        benchmark::DoNotOptimize(atomOut.data());
    }
    std::size_t records = 0;
    for (int t = 0; t < threads; ++t)
        records += atomOut[t].size() + bondOut[t].size();
    state.counters["records"] = static_cast<double>(records);
}

// The whole frame-data graph of a view (24 nodes, atoms and bonds split over the pool) on a
// frame-data pool of 1 or 8 threads (it follows the size of Qt's global pool): start every node,
// wait for all. One untimed run first: this is the view gathering its structure again, as after
// every change.
void BM_FrameDataGraph(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    BufferSlotMap slots(nullptr);
    TaskGraph graph(nullptr, &slots, nullptr);
    buildFrameTaskGraph(graph);
    graph.setInput(f.structure);
    graph.startAll();
    graph.waitAll();
    for (auto _ : state) {
        graph.startAll();
        graph.waitAll();
    }
    state.counters["records"] = static_cast<double>(slots.instances(0)->data.size() + slots.instances(16)->data.size());
}

// The first gathering of a freshly opened structure: every iteration a new view's graph, whose
// empty output vectors are filled for the first time.
void BM_FrameDataGraphFirstRun(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto slots = std::make_unique<BufferSlotMap>(nullptr);
        auto graph = std::make_unique<TaskGraph>(nullptr, slots.get(), nullptr);
        buildFrameTaskGraph(*graph);
        graph->setInput(f.structure);
        state.ResumeTiming();
        graph->startAll();
        graph->waitAll();
        state.PauseTiming();
        records = slots->instances(0)->data.size() + slots->instances(16)->data.size();
        graph.reset();
        slots.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}

// A first gathering through gatherInParallel alone, with a stand-in gatherer of one or two
// records per entity: two is the case the first run's one-per-entity estimate misses in every
// chunk (double bonds, say), so each chunk goes through its own vector.
void BM_ParallelGatherFirstRun(benchmark::State& state)
{
    const std::size_t count = 1000000;
    const std::size_t per = static_cast<std::size_t>(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::vector<InstanceRecord> output;
        GatherLayout layout;
        gatherInParallel(count, output, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
            o.clear();
            o.reserve((e - b) * per);
            for (std::size_t i = b; i < e; ++i)
                for (std::size_t k = 0; k < per; ++k) {
                    InstanceRecord& r = o.emplace_back();
                    r.entity = static_cast<std::uint32_t>(i);
                    r.transform[12] = static_cast<float>(i);
                }
            return true;
        }, &layout);
        benchmark::DoNotOptimize(output.data());
        state.PauseTiming();
        output = {};
        layout = {};
        state.ResumeTiming();
    }
}

} // namespace

// Atom counts × thread counts.
static void sizesAndThreads(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t atoms : {100000, 1000000})
        for (const std::int64_t threads : {1, 8})
            b->Args({atoms, threads});
    // Process CPU time (all threads): against the 1-thread run it shows the work that
    // splitting adds, which load on a shared machine hides in the real time.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

BENCHMARK(BM_FrameDataGraph)->Apply(sizesAndThreads);
BENCHMARK(BM_FrameDataGraphFirstRun)->Apply(sizesAndThreads);
BENCHMARK(BM_GatherAtomsAndBonds)->Apply(sizesAndThreads);
BENCHMARK(BM_ParallelGatherFirstRun)->ArgsProduct({{1, 2}, {1, 8}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
