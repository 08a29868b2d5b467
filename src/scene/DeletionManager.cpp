// Deferred deletion: marking entity trees, purging marked entities, and the two commands that
// remove a whole class of atoms before it is rebuilt.
#include "scene/DeletionManager.h"

#include <algorithm>

#include "scene/PoolResortCommands.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

namespace {

// Each pass marks one generation of children or one round of bonds, so within one call marks
// travel at most nine such steps from the given entities.
constexpr int kMaxPropagationPasses = 9;

// Marks the live, unmarked children of marked entities; answers whether any was marked.
bool markChildren(entt::registry& registry)
{
    // Collected first and marked afterwards, because adding DeletedComponent inside the loop would
    // change a storage the view is iterating.
    std::vector<entt::entity> found;
    for (const entt::entity e : registry.view<const Scene::DeletedComponent, const Scene::ChildrenComponent>())
        for (const entt::entity child : registry.get<Scene::ChildrenComponent>(e).children)
            if (registry.valid(child) && !registry.all_of<Scene::DeletedComponent>(child))
                found.push_back(child);
    // Sorting puts duplicates side by side for unique: 7, 3, 7 becomes 3, 7. A child listed under
    // two marked parents would otherwise be emplaced twice, which EnTT does not allow.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const entt::entity child : found)
        registry.emplace<Scene::DeletedComponent>(child);
    return !found.empty();
}

// Marks the unmarked bonds one of whose atoms is marked; answers whether any was marked.
bool markBondsOfMarkedAtoms(entt::registry& registry)
{
    std::vector<entt::entity> found;
    // Used without a null test: deleteEntityTree has placed at least one mark before it calls
    // this, so the storage exists.
    const auto* marked = registry.find_storage<Scene::DeletedComponent>();
    // The exclusion skips bonds already marked, and the view yields each bond once, so this list
    // needs no removal of duplicates.
    for (const entt::entity bond :
         registry.view<const Scene::BondConnectivityComponent>(entt::exclude<Scene::DeletedComponent>)) {
        const auto& link = registry.get<Scene::BondConnectivityComponent>(bond);
        if (marked->contains(link.atomA) || marked->contains(link.atomB))
            found.push_back(bond);
    }
    for (const entt::entity bond : found)
        registry.emplace<Scene::DeletedComponent>(bond);
    return !found.empty();
}

// Takes every marked entity out of the children set of a surviving parent, so that no surviving
// entity keeps the id of a destroyed one.
void unlinkFromSurvivingParents(entt::registry& registry)
{
    // Gathered up front because the second loop removes ParentComponent, one of the storages this
    // view runs over.
    std::vector<entt::entity> linked;
    for (const entt::entity e : registry.view<const Scene::DeletedComponent, const Scene::ParentComponent>())
        linked.push_back(e);
    for (const entt::entity e : linked) {
        const entt::entity parent = registry.get<Scene::ParentComponent>(e).parent;
        if (registry.valid(parent) && registry.all_of<Scene::DeletedComponent>(parent))
            continue;   // both go at the purge
        if (auto* children = registry.try_get<Scene::ChildrenComponent>(parent)) {
            children->children.erase(e);
            // Keeps the rule that ChildrenComponent is present only while it has entries.
            if (children->children.empty())
                registry.remove<Scene::ChildrenComponent>(parent);
        }
        registry.remove<Scene::ParentComponent>(e);
    }
}

}  // namespace

// Only marks; the entities live on until purgeDeletedEntities. It takes the structure lock itself
// but not deletionMutex, which its callers here hold. False means that no given entity was live
// and unmarked.
bool DeletionManager::deleteEntityTree(const std::vector<entt::entity>& entities)
{
    std::unique_lock hold(owner->lock);
    if (entities.empty())
        return false;
    entt::registry& registry = owner->registry;
    std::vector<entt::entity> marks;
    marks.reserve(entities.size());
    for (const entt::entity e : entities)
        if (registry.valid(e) && !registry.all_of<Scene::DeletedComponent>(e))
            marks.push_back(e);
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    if (marks.empty())
        return false;
    for (const entt::entity e : marks)
        registry.emplace<Scene::DeletedComponent>(e);

    // Children are followed until none are left, and only then bonds; newly marked bonds lead to
    // another pass for their own children. For an atom with one child and a bond that has a child,
    // pass 1 marks the atom's child, pass 2 the bond, pass 3 the bond's child, and pass 4 finds
    // nothing and stops.
    for (int pass = 0; pass < kMaxPropagationPasses; ++pass) {
        if (markChildren(registry))
            continue;
        if (!markBondsOfMarkedAtoms(registry))
            break;
        owner->bondAngleJob.markDirty();
    }
    unlinkFromSurvivingParents(registry);
    return true;
}

// Lock order is deletionMutex first, then the structure lock, as in the purge. Reversing it in one
// place could deadlock.
bool DeletionManager::deleteEntitiesLocked(const std::vector<entt::entity>& entities)
{
    std::lock_guard guard(deletionMutex);
    return deleteEntityTree(entities);
}

bool DeletionManager::deleteEntityLocked(entt::entity entity)
{
    return deleteEntitiesLocked({entity});
}

bool DeletionManager::purgeDeletedEntities()
{
    std::lock_guard guard(deletionMutex);
    {
        // A shared lock is enough to find that nothing is marked, so an idle purge does not shut
        // out readers.
        std::shared_lock test(owner->lock);
        const auto* marked = owner->registry.find_storage<Scene::DeletedComponent>();
        if (marked == nullptr || marked->empty())
            return false;
    }
    {
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        auto* marked = registry.find_storage<Scene::DeletedComponent>();
        // Tested again because the shared lock was released before the exclusive one was taken,
        // and the registry may have changed in between.
        if (marked == nullptr || marked->empty())
            return false;
        const entt::basic_sparse_set& set = *marked;
        // The ids are copied because destroying an entity also removes it from the marked storage
        // being read.
        const std::vector<entt::entity> doomed(set.rbegin(), set.rend());
        registry.destroy(doomed.begin(), doomed.end());
        setStructureModified(*owner, true);
    }
    owner->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    owner->bondAngleJob.markDirty();
    return true;
}

namespace {

void removeAtomsOfList(Structure& structure, const EntityLists::List EntityLists::*list)
{
    // Carries out a pending sort before the list is read. The list is then copied, since the
    // deletion works on the ids while the structure's own lists may be rebuilt.
    sortPoolsIfRequested(structure);
    const EntityLists::List atoms = structure.entityLists.copyOf(list);
    bool marked;
    {
        // The guard ends with this block because purgeDeletedEntities takes the same mutex itself.
        std::lock_guard guard(structure.deletion.deletionMutex);
        marked = structure.deletion.deleteEntityTree(atoms);
    }
    // The purge destroys everything marked at that moment, including entities marked by earlier
    // calls. The sort then serves the resort request it raised.
    if (marked && structure.deletion.purgeDeletedEntities())
        sortPoolsIfRequested(structure);
}

}  // namespace

void removeAsymmetricUnitAtoms(Structure& structure)
{
    removeAtomsOfList(structure, &EntityLists::allAsymmetricUnitAtoms);
}

void removeUnitCellAtoms(Structure& structure)
{
    removeAtomsOfList(structure, &EntityLists::allUnitCellAtoms);
    // Cleared even when there were no unit-cell atoms to remove.
    structure.periodicConnectivity.clear();
}

// Reports true whether or not any atom was removed.
bool RemoveAsymmetricUnitAtomsCommand::execute(Structure& structure)
{
    removeAsymmetricUnitAtoms(structure);
    return true;
}

bool RemoveUnitCellAtomsCommand::execute(Structure& structure)
{
    removeUnitCellAtoms(structure);
    return true;
}
