// EntityLists: the pool sort and the wholesale rebuild of the derived lists.
//
// Index
//   Levels and copies   raiseResortLevel, pendingResortLevel, takeListsChanged, copyOf
//   Index tables        AtomIndexTables: per-entity-index keys, elements and flags
//   Jobs                runJobs: disjoint rebuild jobs over worker threads
//   Atom pools          sortStorageByKey
//   Lists               kind, flag and atom list jobs
//   Elements            rebuildElementLists
//   sortPools           the entry point, with the lock order
#include "scene/EntityLists.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

#include "scene/atoms/AtomComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "threads/ThreadStart.h"  // startTask

EntityLists::EntityLists(Structure* owner) : owner(owner), structureMutex(&owner->lock)
{
    presentElements.reserve(118);
    fullySelectedElements.reserve(118);
    fullyVisibleElements.reserve(118);
}

// ---- Levels and copies ----------------------------------------------------------------------

void EntityLists::raiseResortLevel(ResortLevel level)
{
    std::lock_guard guard(structureMutex);
    if (static_cast<std::uint8_t>(level) > static_cast<std::uint8_t>(resortLevel))
        resortLevel = level;
}

ResortLevel EntityLists::pendingResortLevel() const
{
    std::lock_guard guard(structureMutex);
    return resortLevel;
}

bool EntityLists::takeListsChanged()
{
    std::lock_guard guard(structureMutex);
    const bool changed = listsChanged != 0;
    listsChanged = 0;
    return changed;
}

bool EntityLists::listsChangedFlag() const
{
    std::lock_guard guard(structureMutex);
    return listsChanged != 0;
}

EntityLists::List EntityLists::copyOf(const List EntityLists::*list) const
{
    std::lock_guard guard(structureMutex);
    return this->*list;
}

EntityLists::ElementList EntityLists::copyOf(const ElementList EntityLists::*list) const
{
    std::lock_guard guard(structureMutex);
    return this->*list;
}

namespace {

// ---- Jobs ---------------------------------------------------------------------------------

using Job = std::function<void()>;

std::atomic<unsigned> rebuildThreadOverride{0};

// Below this many entities the rebuild stays on the calling thread: starting threads would cost
// more than the lists (sortPools runs after most edits of small structures).
constexpr std::size_t kParallelEntities = 65536;

unsigned rebuildWorkers(std::size_t entities)
{
    if (entities < kParallelEntities)
        return 1;
    const unsigned forced = rebuildThreadOverride.load();
    return std::clamp(forced != 0 ? forced : std::thread::hardware_concurrency(), 1u, 16u);
}

// Runs every job once. Jobs write disjoint outputs and read only what no job of the same batch
// writes, so the result does not depend on their order. Workers take jobs in list order, so the
// biggest ones go first.
void runJobs(const std::vector<Job>& jobs, unsigned workers)
{
    const unsigned threads = std::min<unsigned>(workers, static_cast<unsigned>(jobs.size()));
    if (threads <= 1) {
        for (const Job& job : jobs)
            job();
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t j = next++; j < jobs.size(); j = next++)
            jobs[j]();
    };
    std::vector<std::future<void>> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        helpers.push_back(startTask(work));
    work();
    for (std::future<void>& helper : helpers)
        helper.wait();
}

// ---- Index tables ---------------------------------------------------------------------------

// What the pool sort and the atom lists need of every entity, in arrays indexed by entity index
// and filled by walking each storage's packed array once. Once the atom pool is sorted by id, its
// entities lie in an order unrelated to their indices; looking each one up in the component
// storages would then cost several cache misses per atom, while these small arrays stay cached.
struct AtomIndexTables {
    enum : std::uint8_t { kSelectable = 1, kVisible = 2, kSelected = 4 };

    std::vector<std::uint32_t> atomId;
    std::vector<std::uint32_t> siteId;
    std::vector<std::uint8_t> symmetryOperation;
    std::vector<std::uint8_t> element;
    std::vector<std::uint8_t> flags;

    static std::size_t indexOf(entt::entity e) { return entt::to_entity(e); }
    // A list kept from the last full rebuild can name an entity no atom storage holds now: it
    // reads as no element and no flags, as any entity without an atom's components does.
    std::uint8_t flagsOf(std::size_t i) const { return i < flags.size() ? flags[i] : std::uint8_t{0}; }
    std::uint8_t elementOf(std::size_t i) const { return i < element.size() ? element[i] : std::uint8_t{0}; }
};

// One past the largest entity index in the atom kind storages: only atoms are looked up in the
// tables, and bonds, which often outnumber them, would otherwise make every table as long as
// all the entities.
std::size_t atomIndexBound(const entt::registry& registry)
{
    std::size_t bound = 0;
    const auto widen = [&](const entt::basic_sparse_set* storage) {
        if (storage == nullptr)
            return;
        const entt::entity* packed = storage->data();
        for (std::size_t i = 0, n = storage->size(); i < n; ++i)
            bound = std::max(bound, AtomIndexTables::indexOf(packed[i]) + 1);
    };
    widen(registry.find_storage<Scene::AtomComponent>());
    widen(registry.find_storage<Scene::AsymmetricUnitCellAtomComponent>());
    widen(registry.find_storage<Scene::UnitCellAtomComponent>());
    return bound;
}

template<typename Flag>
void markFlag(const entt::registry& registry, std::vector<std::uint8_t>& flags, std::uint8_t bit)
{
    const auto* storage = registry.find_storage<Flag>();
    if (storage == nullptr)
        return;
    const entt::entity* packed = storage->data();
    for (std::size_t i = 0, n = storage->size(); i < n; ++i) {
        const std::size_t index = AtomIndexTables::indexOf(packed[i]);
        if (index < flags.size())
            flags[index] |= bit;
    }
}

// Passes with outputs of their own, run as jobs.
AtomIndexTables buildTables(entt::registry& registry, bool withKeys, unsigned workers)
{
    AtomIndexTables tables;
    const std::size_t count = atomIndexBound(registry);
    std::vector<Job> jobs;
    jobs.push_back([&] {
        tables.element.assign(count, 0);
        if (withKeys)
            tables.symmetryOperation.assign(count, 0);
        const auto* data = registry.find_storage<Scene::AtomDataComponent>();
        if (data == nullptr)
            return;
        const entt::entity* packed = data->data();
        for (std::size_t i = 0, n = data->size(); i < n; ++i) {
            const std::size_t index = AtomIndexTables::indexOf(packed[i]);
            if (index >= count)
                continue;
            const Scene::AtomDataComponent& d = data->element_at(i);
            tables.element[index] = d.element;
            if (withKeys)
                tables.symmetryOperation[index] = d.symmetryOperation;
        }
    });
    // The two id tables apart: filling both made this the longest of the jobs.
    const auto idJob = [&](std::vector<std::uint32_t>& table, auto field) {
        return [&table, field, &registry, count] {
            table.assign(count, 0);
            const auto* ids = registry.find_storage<Scene::AtomIDComponent>();
            if (ids == nullptr)
                return;
            const entt::entity* packed = ids->data();
            for (std::size_t i = 0, n = ids->size(); i < n; ++i) {
                const std::size_t index = AtomIndexTables::indexOf(packed[i]);
                if (index < count)
                    table[index] = ids->element_at(i).*field;
            }
        };
    };
    if (withKeys) {
        jobs.push_back(idJob(tables.atomId, &Scene::AtomIDComponent::atomId));
        jobs.push_back(idJob(tables.siteId, &Scene::AtomIDComponent::siteId));
    }
    jobs.push_back([&] {
        tables.flags.assign(count, 0);
        markFlag<Scene::SelectableComponent>(registry, tables.flags, AtomIndexTables::kSelectable);
        markFlag<Scene::VisibleComponent>(registry, tables.flags, AtomIndexTables::kVisible);
        markFlag<Scene::SelectedComponent>(registry, tables.flags, AtomIndexTables::kSelected);
    });
    runJobs(jobs, workers);
    return tables;
}

// ---- Atom pools -----------------------------------------------------------------------------

// Sorts a kind storage by a key per entity. The three atom kind components are empty flags, so
// the storage is put in order by emptying it and adding its entities back in descending key
// order, so that a view's walk from the last packed entry ascends: one sort of contiguous
// (key, entity) pairs instead of a comparison sort through the storage. Equal keys follow the
// entity id. A storage already in order (the common case of a steady structure) is left alone,
// keeping repeated sorts linear.
template<typename Kind, typename Key, typename KeyOf>
void sortStorageByKey(entt::registry& registry, KeyOf keyOf)
{
    static_assert(std::is_empty_v<Kind>, "only flag storages are rebuilt in order");
    auto* storage = registry.find_storage<Kind>();
    if (storage == nullptr || storage->size() < 2)
        return;
    const entt::basic_sparse_set& entities = *storage;
    std::vector<std::pair<Key, entt::entity>> keyed;
    keyed.reserve(entities.size());
    bool ordered = true;
    for (const entt::entity e : entities) {   // view order: last packed entry first
        keyed.emplace_back(keyOf(e), e);
        if (keyed.size() > 1 && keyed.back().first < keyed[keyed.size() - 2].first)
            ordered = false;
    }
    if (ordered)
        return;
    std::sort(keyed.begin(), keyed.end());
    storage->clear();
    for (auto it = keyed.rbegin(); it != keyed.rend(); ++it)
        storage->emplace(it->second);
}

// ---- Lists ----------------------------------------------------------------------------------

// The lists walk their views with each(), which, unlike a range-for over the view, does not pick
// the leading storage again for every entity; the order is the same.
template<typename Kind>
void fillKindList(entt::registry& registry, EntityLists::List& list, bool reverseToPoolOrder)
{
    list.clear();
    auto view = registry.view<const Kind>(entt::exclude<Scene::DeletedComponent>);
    list.reserve(view.size_hint());
    view.each([&list](const entt::entity e, const auto&...) { list.push_back(e); });
    if (reverseToPoolOrder)
        std::reverse(list.begin(), list.end());
}

template<typename Kind, typename Flag>
void fillFlagList(entt::registry& registry, EntityLists::List& list)
{
    list.clear();
    auto view = registry.view<const Kind, const Flag>(entt::exclude<Scene::DeletedComponent>);
    list.reserve(view.size_hint());
    view.each([&list](const entt::entity e, const auto&...) { list.push_back(e); });
}

template<typename Kind>
Job kindListJob(entt::registry& registry, EntityLists::List& list)
{
    return [&registry, &list] { fillKindList<Kind>(registry, list, true); };
}

template<typename Kind, typename Flag>
Job flagListJob(entt::registry& registry, EntityLists::List& list)
{
    return [&registry, &list] { fillFlagList<Kind, Flag>(registry, list); };
}

// The per-kind lists of one flag, one job each; renderables and bonds, the long ones, go in front.
template<typename Flag>
void addFlagListJobs(std::vector<Job>& jobs, entt::registry& registry, EntityLists::List& renderables,
                     EntityLists::List& axes, EntityLists::List& bonds, EntityLists::List& boxes,
                     EntityLists::List& labels, EntityLists::List& lines, EntityLists::List& molecules,
                     EntityLists::List& polyhedra, EntityLists::List& surfaces, EntityLists::List& vectors)
{
    using namespace Scene;
    jobs.push_back(flagListJob<RenderableComponent, Flag>(registry, renderables));
    jobs.push_back(flagListJob<BondComponent, Flag>(registry, bonds));
    jobs.push_back(flagListJob<AxesComponent, Flag>(registry, axes));
    jobs.push_back(flagListJob<BoxComponent, Flag>(registry, boxes));
    jobs.push_back(flagListJob<LabelComponent, Flag>(registry, labels));
    jobs.push_back(flagListJob<LineComponent, Flag>(registry, lines));
    jobs.push_back(flagListJob<MoleculeComponent, Flag>(registry, molecules));
    jobs.push_back(flagListJob<PolyhedronComponent, Flag>(registry, polyhedra));
    jobs.push_back(flagListJob<SurfaceComponent, Flag>(registry, surfaces));
    jobs.push_back(flagListJob<VectorComponent, Flag>(registry, vectors));
}

void addAtomPoolJobs(std::vector<Job>& jobs, EntityLists& l, entt::registry& registry, const AtomIndexTables& t)
{
    using namespace Scene;
    // The storages were just sorted: view order is ascending, so the lists are not reversed.
    jobs.push_back([&] {
        sortStorageByKey<AtomComponent, std::uint32_t>(
            registry, [&t](entt::entity e) { return t.atomId[AtomIndexTables::indexOf(e)]; });
        fillKindList<AtomComponent>(registry, l.allAtoms, false);
    });
    jobs.push_back([&] {
        sortStorageByKey<AsymmetricUnitCellAtomComponent, std::uint32_t>(
            registry, [&t](entt::entity e) { return t.siteId[AtomIndexTables::indexOf(e)]; });
        fillKindList<AsymmetricUnitCellAtomComponent>(registry, l.allAsymmetricUnitAtoms, false);
    });
    jobs.push_back([&] {
        // Site id in the high bits, symmetry operation below: one unsigned comparison orders both.
        sortStorageByKey<UnitCellAtomComponent, std::uint64_t>(registry, [&t](entt::entity e) {
            const std::size_t i = AtomIndexTables::indexOf(e);
            return (std::uint64_t{t.siteId[i]} << 8) | t.symmetryOperation[i];
        });
        fillKindList<UnitCellAtomComponent>(registry, l.allUnitCellAtoms, false);
    });
}

// Every list but the atom ones. None of these jobs reads an atom kind storage, so they run beside
// the atom pool jobs.
void addKindListJobs(std::vector<Job>& jobs, EntityLists& l, entt::registry& registry)
{
    using namespace Scene;
    jobs.push_back(kindListJob<RenderableComponent>(registry, l.allRenderables));
    jobs.push_back(kindListJob<BondComponent>(registry, l.allBonds));
    jobs.push_back(kindListJob<AxesComponent>(registry, l.allAxes));
    jobs.push_back(kindListJob<BoxComponent>(registry, l.allBoxes));
    jobs.push_back(kindListJob<CameraComponent>(registry, l.allCameras));
    jobs.push_back(kindListJob<LabelComponent>(registry, l.allLabels));
    jobs.push_back(kindListJob<LightComponent>(registry, l.allLights));
    jobs.push_back(kindListJob<LineComponent>(registry, l.allLines));
    jobs.push_back(kindListJob<MoleculeComponent>(registry, l.allMolecules));
    jobs.push_back(kindListJob<PolyhedronComponent>(registry, l.allPolyhedra));
    jobs.push_back(kindListJob<SurfaceComponent>(registry, l.allSurfaces));
    jobs.push_back(kindListJob<VectorComponent>(registry, l.allVectors));
}

void addSelectableAndVisibleJobs(std::vector<Job>& jobs, EntityLists& l, entt::registry& registry)
{
    addFlagListJobs<Scene::SelectableComponent>(jobs, registry, l.selectableRenderables, l.selectableAxes,
                                                l.selectableBonds, l.selectableBoxes, l.selectableLabels,
                                                l.selectableLines, l.selectableMolecules, l.selectablePolyhedra,
                                                l.selectableSurfaces, l.selectableVectors);
    addFlagListJobs<Scene::VisibleComponent>(jobs, registry, l.visibleRenderables, l.visibleAxes, l.visibleBonds,
                                             l.visibleBoxes, l.visibleLabels, l.visibleLines, l.visibleMolecules,
                                             l.visiblePolyhedra, l.visibleSurfaces, l.visibleVectors);
}

void addSelectedJobs(std::vector<Job>& jobs, EntityLists& l, entt::registry& registry)
{
    addFlagListJobs<Scene::SelectedComponent>(jobs, registry, l.selectedRenderables, l.selectedAxes,
                                              l.selectedBonds, l.selectedBoxes, l.selectedLabels, l.selectedLines,
                                              l.selectedMolecules, l.selectedPolyhedra, l.selectedSurfaces,
                                              l.selectedVectors);
}

// allAtoms filtered by one flag bit, order kept.
void filterAtoms(const AtomIndexTables& tables, const EntityLists::List& atoms, std::uint8_t bit,
                 EntityLists::List& list)
{
    list.clear();
    list.reserve(atoms.size());
    for (const entt::entity e : atoms)
        if (tables.flagsOf(AtomIndexTables::indexOf(e)) & bit)
            list.push_back(e);
}

// ---- Elements -------------------------------------------------------------------------------

// Statistics over the current allAtoms (at level 1 the one of the last full rebuild).
void rebuildElementLists(EntityLists& l, const AtomIndexTables& tables)
{
    std::array<std::uint32_t, 128> count{};
    std::array<std::uint8_t, 128> allVisible;
    std::array<std::uint8_t, 128> allSelected;
    allVisible.fill(1);
    allSelected.fill(1);
    for (const entt::entity e : l.allAtoms) {
        const std::size_t i = AtomIndexTables::indexOf(e);
        const unsigned z = tables.elementOf(i) & 0x7fu;
        ++count[z];
        allVisible[z] &= static_cast<std::uint8_t>((tables.flagsOf(i) & AtomIndexTables::kVisible) != 0);
        allSelected[z] &= static_cast<std::uint8_t>((tables.flagsOf(i) & AtomIndexTables::kSelected) != 0);
    }
    l.presentElements.clear();
    l.fullyVisibleElements.clear();
    l.fullySelectedElements.clear();
    for (unsigned z = 0; z < 128; ++z) {
        if (count[z] == 0)
            continue;
        l.presentElements.push_back(static_cast<std::uint8_t>(z));
        if (allVisible[z])
            l.fullyVisibleElements.push_back(static_cast<std::uint8_t>(z));
        if (allSelected[z])
            l.fullySelectedElements.push_back(static_cast<std::uint8_t>(z));
    }
}

}  // namespace

// ---- sortPools ------------------------------------------------------------------------------

void EntityLists::sortPools()
{
    // Sorting rewrites storages that readers walk under the shared lock, so the structure lock is
    // exclusive; the mutex keeps level and flag readers out while the lists are rebuilt.
    std::unique_lock hold(owner->lock);
    std::lock_guard guard(structureMutex);
    entt::registry& registry = owner->registry;
    const bool full = resortLevel != ResortLevel::RebuildLists;
    const unsigned workers = rebuildWorkers(registry.storage<entt::entity>().size());
    const AtomIndexTables tables = buildTables(registry, full, workers);
    // Every list is written by one job alone; the lists filtered from allAtoms wait for it.
    std::vector<Job> jobs;
    if (full) {
        addAtomPoolJobs(jobs, *this, registry, tables);
        addKindListJobs(jobs, *this, registry);
        addSelectableAndVisibleJobs(jobs, *this, registry);
    }
    addSelectedJobs(jobs, *this, registry);
    runJobs(jobs, workers);
    jobs.clear();
    if (full) {
        jobs.push_back([&] { filterAtoms(tables, allAtoms, AtomIndexTables::kSelectable, selectableAtoms); });
        jobs.push_back([&] { filterAtoms(tables, allAtoms, AtomIndexTables::kVisible, visibleAtoms); });
    }
    jobs.push_back([&] { filterAtoms(tables, allAtoms, AtomIndexTables::kSelected, selectedAtoms); });
    jobs.push_back([&] { rebuildElementLists(*this, tables); });
    runJobs(jobs, workers);
    resortLevel = ResortLevel::None;
    listsChanged = 1;
}

void EntityLists::setRebuildThreads(unsigned threads)
{
    rebuildThreadOverride.store(threads);
}
