// EntityLists: the pool sort and the wholesale rebuild of the derived lists.
//
// Index
//   Levels and copies   raiseResortLevel, pendingResortLevel, takeListsChanged, copyOf
//   sortPools           the entry point, with the lock order
//   Atom pools          sortAtomPools
//   Lists               rebuildKindLists, rebuildSelectableAndVisibleLists, rebuildSelectedLists
//   Elements            rebuildElementLists
#include "scene/EntityLists.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "scene/AtomComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"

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
    resortLevel = std::max(resortLevel, level);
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

// ---- sortPools ------------------------------------------------------------------------------

void EntityLists::sortPools()
{
    // Sorting rewrites storages that readers walk under the shared lock, so the structure lock is
    // exclusive; the mutex keeps level and flag readers out while the lists are rebuilt.
    std::unique_lock hold(owner->lock);
    std::lock_guard guard(structureMutex);
    if (resortLevel != 1) {
        sortAtomPools();
        rebuildKindLists();
        rebuildSelectableAndVisibleLists();
    }
    rebuildSelectedLists();
    rebuildElementLists();
    resortLevel = 0;
    listsChanged = 1;
}

// ---- Atom pools -----------------------------------------------------------------------------

namespace {

// Sorts a kind storage by a key read once per entity. The three atom kind components are empty
// flags, so the storage is put in order by emptying it and adding its entities back, in
// descending key order, so that a view's walk from the last packed entry ascends. That costs one
// sort of contiguous (key, entity) pairs instead of a comparison sort through the storage, which
// at a million atoms is several times faster. Equal keys follow the entity id. A storage already
// in order (the common case of a steady structure) is left alone, keeping repeated sorts linear.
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

}  // namespace

void EntityLists::sortAtomPools()
{
    entt::registry& registry = owner->registry;
    const auto* ids = registry.find_storage<Scene::AtomIDComponent>();
    const auto* data = registry.find_storage<Scene::AtomDataComponent>();
    const auto atomIdOf = [ids](entt::entity e) -> std::uint32_t {
        const Scene::AtomIDComponent* id = ids ? ids->try_get(e) : nullptr;
        return id ? id->atomId : 0u;
    };
    const auto siteIdOf = [ids](entt::entity e) -> std::uint32_t {
        const Scene::AtomIDComponent* id = ids ? ids->try_get(e) : nullptr;
        return id ? id->siteId : 0u;
    };
    // Site id in the high half, symmetry operation below: one unsigned comparison orders both.
    const auto siteAndOperationOf = [&](entt::entity e) -> std::uint64_t {
        const Scene::AtomDataComponent* d = data ? data->try_get(e) : nullptr;
        return (std::uint64_t{siteIdOf(e)} << 8) | (d ? d->symmetryOperation : 0u);
    };
    sortStorageByKey<Scene::AtomComponent, std::uint32_t>(registry, atomIdOf);
    sortStorageByKey<Scene::AsymmetricUnitCellAtomComponent, std::uint32_t>(registry, siteIdOf);
    sortStorageByKey<Scene::UnitCellAtomComponent, std::uint64_t>(registry, siteAndOperationOf);
}

// ---- Lists ----------------------------------------------------------------------------------

namespace {

template<typename Kind>
void fillKindList(entt::registry& registry, EntityLists::List& list, bool reverseToPoolOrder)
{
    list.clear();
    auto view = registry.view<const Kind>(entt::exclude<Scene::DeletedComponent>);
    list.reserve(view.size_hint());
    for (const entt::entity e : view)
        list.push_back(e);
    if (reverseToPoolOrder)
        std::reverse(list.begin(), list.end());
}

template<typename Kind, typename Flag>
void fillFlagList(entt::registry& registry, EntityLists::List& list)
{
    list.clear();
    auto view = registry.view<const Kind, const Flag>(entt::exclude<Scene::DeletedComponent>);
    list.reserve(view.size_hint());
    for (const entt::entity e : view)
        list.push_back(e);
}

template<typename Flag>
void filterAtoms(const entt::registry& registry, const EntityLists::List& atoms, EntityLists::List& list)
{
    list.clear();
    const auto* flags = registry.find_storage<Flag>();
    if (flags == nullptr)
        return;
    list.reserve(std::min(atoms.size(), flags->size()));
    for (const entt::entity e : atoms)
        if (flags->contains(e))
            list.push_back(e);
}

// The per-kind lists of one flag, in the order of EntityLists' declaration.
template<typename Flag>
void fillFlagLists(entt::registry& registry, EntityLists::List& renderables, EntityLists::List& axes,
                   EntityLists::List& bonds, EntityLists::List& boxes, EntityLists::List& labels,
                   EntityLists::List& lines, EntityLists::List& molecules, EntityLists::List& polyhedra,
                   EntityLists::List& surfaces, EntityLists::List& vectors)
{
    using namespace Scene;
    fillFlagList<RenderableComponent, Flag>(registry, renderables);
    fillFlagList<AxesComponent, Flag>(registry, axes);
    fillFlagList<BondComponent, Flag>(registry, bonds);
    fillFlagList<BoxComponent, Flag>(registry, boxes);
    fillFlagList<LabelComponent, Flag>(registry, labels);
    fillFlagList<LineComponent, Flag>(registry, lines);
    fillFlagList<MoleculeComponent, Flag>(registry, molecules);
    fillFlagList<PolyhedronComponent, Flag>(registry, polyhedra);
    fillFlagList<SurfaceComponent, Flag>(registry, surfaces);
    fillFlagList<VectorComponent, Flag>(registry, vectors);
}

}  // namespace

void EntityLists::rebuildKindLists()
{
    using namespace Scene;
    entt::registry& registry = owner->registry;
    fillKindList<RenderableComponent>(registry, allRenderables, true);
    // The atom storages were just sorted: view order is ascending, so they are not reversed.
    fillKindList<AtomComponent>(registry, allAtoms, false);
    fillKindList<AsymmetricUnitCellAtomComponent>(registry, allAsymmetricUnitAtoms, false);
    fillKindList<UnitCellAtomComponent>(registry, allUnitCellAtoms, false);
    fillKindList<AxesComponent>(registry, allAxes, true);
    fillKindList<BondComponent>(registry, allBonds, true);
    fillKindList<BoxComponent>(registry, allBoxes, true);
    fillKindList<CameraComponent>(registry, allCameras, true);
    fillKindList<LabelComponent>(registry, allLabels, true);
    fillKindList<LightComponent>(registry, allLights, true);
    fillKindList<LineComponent>(registry, allLines, true);
    fillKindList<MoleculeComponent>(registry, allMolecules, true);
    fillKindList<PolyhedronComponent>(registry, allPolyhedra, true);
    fillKindList<SurfaceComponent>(registry, allSurfaces, true);
    fillKindList<VectorComponent>(registry, allVectors, true);
}

void EntityLists::rebuildSelectableAndVisibleLists()
{
    entt::registry& registry = owner->registry;
    fillFlagLists<Scene::SelectableComponent>(registry, selectableRenderables, selectableAxes, selectableBonds,
                                              selectableBoxes, selectableLabels, selectableLines,
                                              selectableMolecules, selectablePolyhedra, selectableSurfaces,
                                              selectableVectors);
    fillFlagLists<Scene::VisibleComponent>(registry, visibleRenderables, visibleAxes, visibleBonds, visibleBoxes,
                                           visibleLabels, visibleLines, visibleMolecules, visiblePolyhedra,
                                           visibleSurfaces, visibleVectors);
    filterAtoms<Scene::SelectableComponent>(registry, allAtoms, selectableAtoms);
    filterAtoms<Scene::VisibleComponent>(registry, allAtoms, visibleAtoms);
}

void EntityLists::rebuildSelectedLists()
{
    entt::registry& registry = owner->registry;
    fillFlagLists<Scene::SelectedComponent>(registry, selectedRenderables, selectedAxes, selectedBonds,
                                            selectedBoxes, selectedLabels, selectedLines, selectedMolecules,
                                            selectedPolyhedra, selectedSurfaces, selectedVectors);
    filterAtoms<Scene::SelectedComponent>(registry, allAtoms, selectedAtoms);
}

// ---- Elements -------------------------------------------------------------------------------

void EntityLists::rebuildElementLists()
{
    const entt::registry& registry = owner->registry;
    std::array<std::uint32_t, 128> count{};
    std::array<std::uint8_t, 128> allVisible;
    std::array<std::uint8_t, 128> allSelected;
    allVisible.fill(1);
    allSelected.fill(1);
    const auto* data = registry.find_storage<Scene::AtomDataComponent>();
    const auto* visible = registry.find_storage<Scene::VisibleComponent>();
    const auto* selected = registry.find_storage<Scene::SelectedComponent>();
    for (const entt::entity e : allAtoms) {
        const Scene::AtomDataComponent* d = data ? data->try_get(e) : nullptr;
        const unsigned z = d ? (d->element & 0x7fu) : 0u;
        ++count[z];
        allVisible[z] &= static_cast<std::uint8_t>(visible != nullptr && visible->contains(e));
        allSelected[z] &= static_cast<std::uint8_t>(selected != nullptr && selected->contains(e));
    }
    presentElements.clear();
    fullyVisibleElements.clear();
    fullySelectedElements.clear();
    for (unsigned z = 0; z < 128; ++z) {
        if (count[z] == 0)
            continue;
        presentElements.push_back(static_cast<std::uint8_t>(z));
        if (allVisible[z])
            fullyVisibleElements.push_back(static_cast<std::uint8_t>(z));
        if (allSelected[z])
            fullySelectedElements.push_back(static_cast<std::uint8_t>(z));
    }
}
