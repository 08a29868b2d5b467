// Speed and size of whole-structure undo steps: recording and restoring a structure of atoms
// joined by bonds, and the memory a full history of 100 steps takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "scene/Components.h"
#include "chemistry/BondManager.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "history/SnapshotReader.h"
#include "history/UndoHistory.h"

namespace {

struct Built {
    std::unique_ptr<StructureList> list = std::make_unique<StructureList>();
    std::shared_ptr<Structure> structure;
};

// A chain of atoms on a grid, each bonded to the next.
Built build(std::size_t count)
{
    Built b;
    b.structure = b.list->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    entt::entity previous = entt::null;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i % 100);
        const double y = static_cast<double>((i / 100) % 100);
        const double z = static_cast<double>(i / 10000);
        const entt::entity atom =
            b.structure->atomManager.createAtom(i % 3 == 0 ? 14 : 8, {x, y, z}, "", AtomKind::SceneAtom).entity;
        if (previous != entt::null)
            b.structure->bondManager->createBond(previous, atom, 1, BondCreationMode::Raw);
        previous = atom;
    }
    return b;
}

void BM_RecordWholeStep(benchmark::State& state)
{
    Built b = build(static_cast<std::size_t>(state.range(0)));
    UndoHistory& history = *b.structure->undoHistory;
    history.maximum = 2;   // keeps the benchmark's memory small; trimming is part of the cost
    history.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    for (auto _ : state)
        history.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    state.counters["bytes"] = static_cast<double>(history.steps.back().data.size());
}
BENCHMARK(BM_RecordWholeStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RestoreWholeStep(benchmark::State& state)
{
    Built b = build(static_cast<std::size_t>(state.range(0)));
    UndoHistory& history = *b.structure->undoHistory;
    history.recordUndoStep(SnapshotKind::WholeStructure, false, false);
    for (auto _ : state)
        if (!history.restoreStep(0))
            state.SkipWithError("restore failed");
}
BENCHMARK(BM_RestoreWholeStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The bytes held by a full history of whole steps (the target is a bound, not a speed). Shared
// chunks count once; each chunk adds its bookkeeping. Edit 0 records the same state 100 times,
// edit 1 moves one atom before each step, edit 2 adds one atom bonded to the last.
void BM_FullHistoryMemory(benchmark::State& state)
{
    Built b = build(static_cast<std::size_t>(state.range(0)));
    const int edit = static_cast<int>(state.range(1));
    entt::entity last = entt::null;
    {
        std::shared_lock hold(b.structure->lock);
        const auto* atoms = b.structure->registry.find_storage<Scene::CoordinateComponent>();
        last = atoms->data()[atoms->size() - 1];
    }
    for (auto _ : state) {
        UndoHistory& history = *b.structure->undoHistory;
        for (std::uint32_t i = 0; i < history.maximum; ++i) {
            if (edit == 1) {
                std::unique_lock hold(b.structure->lock);
                auto& coordinates = b.structure->registry.storage<Scene::CoordinateComponent>();
                coordinates.element_at((i * 7919u) % coordinates.size()).x += 0.01;
            } else if (edit == 2) {
                const entt::entity atom = b.structure->atomManager
                                              .createAtom(6, {0.5 * i, -3.0, 0.0}, "", AtomKind::SceneAtom)
                                              .entity;
                b.structure->bondManager->createBond(last, atom, 1, BondCreationMode::Raw);
                last = atom;
            }
            history.recordUndoStep(SnapshotKind::WholeStructure, true, false);
        }
        std::unordered_set<const void*> seen;
        std::size_t total = 0;
        for (const UndoStep& step : history.steps)
            for (std::size_t c = 0; c < step.data.chunkCount(); ++c)
                if (seen.insert(&step.data.chunk(c)).second)
                    total += step.data.chunk(c).capacity() + 64;
        state.counters["MB"] = static_cast<double>(total) / (1024.0 * 1024.0);
        state.counters["stepMB"] = static_cast<double>(history.steps.back().data.size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_FullHistoryMemory)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
