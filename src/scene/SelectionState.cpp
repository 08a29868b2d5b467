// Selection by mode and filter, singly, in lists and by element.
#include "scene/SelectionState.h"

#include <algorithm>

#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/Structure.h"

void SelectionState::raiseToSelectionLevel()
{
    // Lists such as selectedAtoms and selectedRenderables depend on the flags, so a changed flag
    // calls for rebuilding them. This only records the request.
    owner->entityLists.raiseResortLevel(ResortLevel::RebuildLists);
}

bool SelectionState::isSelected(entt::entity entity) const
{
    if (!owner->isValidEntity(entity))
        return false;
    std::shared_lock hold(owner->lock);
    return owner->registry.all_of<Scene::SelectedComponent>(entity);
}

bool SelectionState::setSelected(entt::entity entity, bool select)
{
    if (!owner->isValidEntity(entity))
        return false;
    {
        std::shared_lock hold(owner->lock);
        if (!owner->registry.all_of<Scene::SelectableComponent>(entity))
            return false;
    }
    // No change means no request for a rebuild. The test takes the lock itself, so the shared hold
    // above must have ended.
    if (isSelected(entity) == select)
        return false;
    if (!select) {
        {
            std::unique_lock hold(owner->lock);
            owner->registry.remove<Scene::SelectedComponent>(entity);
        }
        raiseToSelectionLevel();
        return true;
    }
    // Placed after the deselect branch, so neither the mode nor the filter can keep an entity
    // selected.
    if (mode == SelectionMode::Off)
        return false;
    bool admitted = true;
    switch (filter) {
    case SelectionFilter::Atoms: admitted = owner->atomManager.isAtom(entity); break;
    case SelectionFilter::Bonds: admitted = owner->isEntityOfKind<Scene::BondComponent>(entity); break;
    case SelectionFilter::Polyhedra: admitted = owner->polyhedronManager.isPolyhedron(entity); break;
    case SelectionFilter::NoFilter: break;
    }
    if (!admitted)
        return false;
    {
        std::unique_lock hold(owner->lock);
        // The lock was free during the filter tests, so another thread may have destroyed the
        // entity since the first check.
        if (!owner->registry.valid(entity))
            return false;
        owner->registry.emplace_or_replace<Scene::SelectedComponent>(entity);
    }
    raiseToSelectionLevel();
    return true;
}

bool SelectionState::setSelectedList(const std::vector<entt::entity>& entities, bool select)
{
    bool changed = false;
    for (const entt::entity e : entities)
        changed |= setSelected(e, select);
    return changed;
}

bool SelectionState::selectByMode(entt::entity entity, bool select)
{
    switch (mode) {
    case SelectionMode::Off: return false;
    // The old selection goes even when the new entity is then refused, for instance by the filter.
    // Clearing first also means that picking the entity already selected alone reports a change.
    case SelectionMode::Replace: clearSelection(); return setSelected(entity, select);
    case SelectionMode::Add: return setSelected(entity, select);
    // The select argument has no say here, whereas selectListByMode does nothing in this mode when
    // it is false.
    case SelectionMode::Subtract: return isSelected(entity) ? setSelected(entity, false) : false;
    }
    return false;
}

bool SelectionState::selectListByMode(const std::vector<entt::entity>& entities, bool select)
{
    switch (mode) {
    case SelectionMode::Off: return false;
    case SelectionMode::Replace: clearSelection(); return setSelectedList(entities, select);
    case SelectionMode::Add: return setSelectedList(entities, select);
    case SelectionMode::Subtract: {
        if (!select)
            return false;
        // Only entities both selected and listed are deselected. Set intersection needs sorted
        // ranges, and removing duplicates keeps each entity to one attempt: selected {7, 3} and
        // listed {9, 3, 3} leave {3}.
        std::vector<entt::entity> selected = owner->entityLists.copyOf(&EntityLists::selectedRenderables);
        std::vector<entt::entity> listed = entities;
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        std::vector<entt::entity> both;
        std::set_intersection(selected.begin(), selected.end(), listed.begin(), listed.end(), std::back_inserter(both));
        return setSelectedList(both, false);
    }
    }
    return false;
}

void SelectionState::selectAtomsOfElement(std::uint8_t element, bool select)
{
    if (mode == SelectionMode::Off)
        return;
    // Selecting draws on atoms that may be selected, deselecting on those already selected. Beyond
    // Off, the mode makes no difference here.
    const std::vector<entt::entity> candidates =
        owner->entityLists.copyOf(select ? &EntityLists::selectableAtoms : &EntityLists::selectedAtoms);
    std::vector<entt::entity> kept;
    {
        // One shared hold for the whole filter rather than two lock sections per atom; the kind
        // test and the element read are the same as isAtom and getElement.
        std::shared_lock hold(owner->lock);
        const entt::registry& registry = owner->registry;
        const auto* atoms = registry.find_storage<Scene::AtomComponent>();
        const auto* data = registry.find_storage<Scene::AtomDataComponent>();
        if (atoms == nullptr || data == nullptr)
            return;
        for (const entt::entity e : candidates) {
            // The candidates are a copy taken before the lock, so an entity may have been
            // destroyed or have lost its atom flag since.
            if (!registry.valid(e) || !atoms->contains(e))
                continue;
            const Scene::AtomDataComponent* d = data->try_get(e);
            if (d != nullptr && d->element == element)
                kept.push_back(e);
        }
    }
    // Must stay outside the block above, as setSelected takes the lock for each atom. It also
    // applies the filter, so a filter of Bonds admits none of them.
    setSelectedList(kept, select);
}

bool SelectionState::clearSelection()
{
    {
        std::unique_lock hold(owner->lock);
        owner->registry.clear<Scene::SelectedComponent>();
    }
    // Raised even when nothing was selected, unlike deselectAllOfKind, which first checks that it
    // removed something.
    raiseToSelectionLevel();
    return true;
}

template<typename Kind>
void SelectionState::deselectAllOfKind()
{
    bool any = false;
    {
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        // Gathered before removal, so that the view is not walked while its selection storage
        // shrinks.
        std::vector<entt::entity> found;
        for (const entt::entity e : registry.view<const Kind, const Scene::SelectedComponent>())
            found.push_back(e);
        for (const entt::entity e : found)
            registry.remove<Scene::SelectedComponent>(e);
        any = !found.empty();
    }
    if (any)
        raiseToSelectionLevel();
}

void SelectionState::deselectAllAtoms()
{
    deselectAllOfKind<Scene::AtomComponent>();
}

void SelectionState::deselectAllBonds()
{
    deselectAllOfKind<Scene::BondComponent>();
}

void SelectionState::deselectAllPolyhedra()
{
    deselectAllOfKind<Scene::PolyhedronComponent>();
}

void SelectionState::applyFilter()
{
    // Drops what the current filter would refuse among atoms, bonds and polyhedra; a selected
    // entity of none of these kinds keeps its flag. Each call locks for itself, so other threads
    // can see the state between two of them.
    switch (filter) {
    case SelectionFilter::NoFilter: break;
    case SelectionFilter::Atoms: deselectAllBonds(); deselectAllPolyhedra(); break;
    case SelectionFilter::Bonds: deselectAllAtoms(); deselectAllPolyhedra(); break;
    case SelectionFilter::Polyhedra: deselectAllAtoms(); deselectAllBonds(); break;
    }
}
