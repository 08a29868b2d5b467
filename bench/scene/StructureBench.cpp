// Speed of the structure model's bulk paths: creating scene atoms, rebuilding every entity list
// at ResortLevel 3, and selecting and deselecting atoms by element.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

// Oxygen and silicon in turn, as in a silicate.
std::uint8_t elementOf(std::size_t i)
{
    return i % 3 == 0 ? 14 : 8;
}

void fill(Structure& structure, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i % 100);
        const double y = static_cast<double>((i / 100) % 100);
        const double z = static_cast<double>(i / 10000);
        structure.atomManager.createAtom(elementOf(i), {x, y, z}, "", AtomKind::SceneAtom);
    }
}

void BM_CreateSceneAtoms(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<StructureList>();
        std::shared_ptr<Structure> structure = list->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        state.ResumeTiming();
        fill(*structure, count);
        sortPoolsIfRequested(*structure);
        state.PauseTiming();
        structure.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CreateSceneAtoms)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Every iteration gives the atoms a fresh random id order, so the atom pool is really sorted.
void BM_FullListRebuildShuffled(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    StructureList list;
    std::shared_ptr<Structure> structure = list.addNewStructure(StructureCreationFlags::None).lock();
    fill(*structure, count);
    sortPoolsIfRequested(*structure);
    std::vector<std::uint32_t> ids(count);
    std::iota(ids.begin(), ids.end(), 1u);
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(ids.begin(), ids.end(), random);
        {
            std::unique_lock hold(structure->lock);
            std::size_t i = 0;
            for (const entt::entity e : structure->entityLists.allAtoms)
                AtomEntity(structure.get(), e).setAtomId(ids[i++]);
        }
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        state.ResumeTiming();
        structure->entityLists.sortPools();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullListRebuildShuffled)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

// The common case: a full rebuild of a structure whose pools are already in order.
void BM_FullListRebuildSteady(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    StructureList list;
    std::shared_ptr<Structure> structure = list.addNewStructure(StructureCreationFlags::None).lock();
    fill(*structure, count);
    sortPoolsIfRequested(*structure);
    for (auto _ : state) {
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullListRebuildSteady)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

// Selects every oxygen and deselects it again, with the list rebuild each change asks for.
void BM_SelectAndDeselectByElement(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    StructureList list;
    std::shared_ptr<Structure> structure = list.addNewStructure(StructureCreationFlags::None).lock();
    fill(*structure, count);
    sortPoolsIfRequested(*structure);
    for (auto _ : state) {
        structure->selection.selectAtomsOfElement(8, true);
        sortPoolsIfRequested(*structure);
        structure->selection.selectAtomsOfElement(8, false);
        sortPoolsIfRequested(*structure);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAndDeselectByElement)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
