// EntityLists: the pool sort and the wholesale rebuild of the derived lists.
//
// Index
//   Levels and copies   raiseResortLevel, pendingResortLevel, takeListsChanged, copyOf
//   Index tables        AtomIndexTables: per-entity-index keys, elements and flags
//   Atom pools          sortStorageByKey, sortAtomPools
//   Lists               kind, flag and atom lists
//   Elements            rebuildElementLists
//   sortPools           the entry point, with the lock order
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

// ---- Index tables ---------------------------------------------------------------------------

namespace {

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
};

template<typename Flag>
void markFlag(const entt::registry& registry, std::vector<std::uint8_t>& flags, std::uint8_t bit)
{
    const auto* storage = registry.find_storage<Flag>();
    if (storage == nullptr)
        return;
    const entt::entity* packed = storage->data();
    for (std::size_t i = 0, n = storage->size(); i < n; ++i)
        flags[AtomIndexTables::indexOf(packed[i])] |= bit;
}

AtomIndexTables buildTables(entt::registry& registry, bool withKeys)
{
    AtomIndexTables tables;
    const std::size_t count = registry.storage<entt::entity>().size();
    tables.element.assign(count, 0);
    tables.flags.assign(count, 0);
    if (const auto* data = registry.find_storage<Scene::AtomDataComponent>()) {
        if (withKeys)
            tables.symmetryOperation.assign(count, 0);
        const entt::entity* packed = data->data();
        for (std::size_t i = 0, n = data->size(); i < n; ++i) {
            const Scene::AtomDataComponent& d = data->element_at(i);
            tables.element[AtomIndexTables::indexOf(packed[i])] = d.element;
            if (withKeys)
                tables.symmetryOperation[AtomIndexTables::indexOf(packed[i])] = d.symmetryOperation;
        }
    }
    if (withKeys) {
        tables.atomId.assign(count, 0);
        tables.siteId.assign(count, 0);
        if (const auto* ids = registry.find_storage<Scene::AtomIDComponent>()) {
            const entt::entity* packed = ids->data();
            for (std::size_t i = 0, n = ids->size(); i < n; ++i) {
                tables.atomId[AtomIndexTables::indexOf(packed[i])] = ids->element_at(i).atomId;
                tables.siteId[AtomIndexTables::indexOf(packed[i])] = ids->element_at(i).siteId;
            }
        }
        if (tables.symmetryOperation.empty())
            tables.symmetryOperation.assign(count, 0);
    }
    markFlag<Scene::SelectableComponent>(registry, tables.flags, AtomIndexTables::kSelectable);
    markFlag<Scene::VisibleComponent>(registry, tables.flags, AtomIndexTables::kVisible);
    markFlag<Scene::SelectedComponent>(registry, tables.flags, AtomIndexTables::kSelected);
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

void sortAtomPools(entt::registry& registry, const AtomIndexTables& t)
{
    const auto atomIdOf = [&t](entt::entity e) { return t.atomId[AtomIndexTables::indexOf(e)]; };
    const auto siteIdOf = [&t](entt::entity e) { return t.siteId[AtomIndexTables::indexOf(e)]; };
    // Site id in the high bits, symmetry operation below: one unsigned comparison orders both.
    const auto siteAndOperationOf = [&t](entt::entity e) {
        const std::size_t i = AtomIndexTables::indexOf(e);
        return (std::uint64_t{t.siteId[i]} << 8) | t.symmetryOperation[i];
    };
    sortStorageByKey<Scene::AtomComponent, std::uint32_t>(registry, atomIdOf);
    sortStorageByKey<Scene::AsymmetricUnitCellAtomComponent, std::uint32_t>(registry, siteIdOf);
    sortStorageByKey<Scene::UnitCellAtomComponent, std::uint64_t>(registry, siteAndOperationOf);
}

// ---- Lists ----------------------------------------------------------------------------------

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

// allAtoms filtered by one flag bit, order kept.
void filterAtoms(const AtomIndexTables& tables, const EntityLists::List& atoms, std::uint8_t bit,
                 EntityLists::List& list)
{
    list.clear();
    list.reserve(atoms.size());
    for (const entt::entity e : atoms)
        if (tables.flags[AtomIndexTables::indexOf(e)] & bit)
            list.push_back(e);
}

void rebuildKindLists(EntityLists& lists, entt::registry& registry)
{
    using namespace Scene;
    fillKindList<RenderableComponent>(registry, lists.allRenderables, true);
    // The atom storages were just sorted: view order is ascending, so they are not reversed.
    fillKindList<AtomComponent>(registry, lists.allAtoms, false);
    fillKindList<AsymmetricUnitCellAtomComponent>(registry, lists.allAsymmetricUnitAtoms, false);
    fillKindList<UnitCellAtomComponent>(registry, lists.allUnitCellAtoms, false);
    fillKindList<AxesComponent>(registry, lists.allAxes, true);
    fillKindList<BondComponent>(registry, lists.allBonds, true);
    fillKindList<BoxComponent>(registry, lists.allBoxes, true);
    fillKindList<CameraComponent>(registry, lists.allCameras, true);
    fillKindList<LabelComponent>(registry, lists.allLabels, true);
    fillKindList<LightComponent>(registry, lists.allLights, true);
    fillKindList<LineComponent>(registry, lists.allLines, true);
    fillKindList<MoleculeComponent>(registry, lists.allMolecules, true);
    fillKindList<PolyhedronComponent>(registry, lists.allPolyhedra, true);
    fillKindList<SurfaceComponent>(registry, lists.allSurfaces, true);
    fillKindList<VectorComponent>(registry, lists.allVectors, true);
}

void rebuildSelectableAndVisibleLists(EntityLists& l, entt::registry& registry, const AtomIndexTables& tables)
{
    fillFlagLists<Scene::SelectableComponent>(registry, l.selectableRenderables, l.selectableAxes, l.selectableBonds,
                                              l.selectableBoxes, l.selectableLabels, l.selectableLines,
                                              l.selectableMolecules, l.selectablePolyhedra, l.selectableSurfaces,
                                              l.selectableVectors);
    fillFlagLists<Scene::VisibleComponent>(registry, l.visibleRenderables, l.visibleAxes, l.visibleBonds,
                                           l.visibleBoxes, l.visibleLabels, l.visibleLines, l.visibleMolecules,
                                           l.visiblePolyhedra, l.visibleSurfaces, l.visibleVectors);
    filterAtoms(tables, l.allAtoms, AtomIndexTables::kSelectable, l.selectableAtoms);
    filterAtoms(tables, l.allAtoms, AtomIndexTables::kVisible, l.visibleAtoms);
}

void rebuildSelectedLists(EntityLists& l, entt::registry& registry, const AtomIndexTables& tables)
{
    fillFlagLists<Scene::SelectedComponent>(registry, l.selectedRenderables, l.selectedAxes, l.selectedBonds,
                                            l.selectedBoxes, l.selectedLabels, l.selectedLines, l.selectedMolecules,
                                            l.selectedPolyhedra, l.selectedSurfaces, l.selectedVectors);
    filterAtoms(tables, l.allAtoms, AtomIndexTables::kSelected, l.selectedAtoms);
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
        const unsigned z = tables.element[i] & 0x7fu;
        ++count[z];
        allVisible[z] &= static_cast<std::uint8_t>((tables.flags[i] & AtomIndexTables::kVisible) != 0);
        allSelected[z] &= static_cast<std::uint8_t>((tables.flags[i] & AtomIndexTables::kSelected) != 0);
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
    const bool full = resortLevel != 1;
    const AtomIndexTables tables = buildTables(registry, full);
    if (full) {
        sortAtomPools(registry, tables);
        rebuildKindLists(*this, registry);
        rebuildSelectableAndVisibleLists(*this, registry, tables);
    }
    rebuildSelectedLists(*this, registry, tables);
    rebuildElementLists(*this, tables);
    resortLevel = 0;
    listsChanged = 1;
}
