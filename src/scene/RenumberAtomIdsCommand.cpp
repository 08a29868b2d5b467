/*
 * Widens the deletion of atoms in a periodic structure to whole sites and closes the gaps left in
 * the numbering, before the purge takes the marked entities away. Ids are read from the atoms into
 * bit sets of what is deleted, the bit sets become remaps, and the remaps are written back to the
 * surviving atoms. The order matters: marks spread by the old site ids, so no id may change before
 * that pass is done. Bonds and children are marked last, from the final set of marked atoms. The
 * command then purges and re-sorts, after the structure lock has been released.
 */
#include "scene/RenumberAtomIdsCommand.h"

#include <mutex>   // std::unique_lock

#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/atoms/AtomEntity.h"       // ids
#include "scene/bonds/BondComponents.h"   // Scene::BondConnectivityComponent
#include "scene/Components.h"             // deletion marks, children, kind flags
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell

namespace {

// The live entities of a kind, deleted or not: the derived lists leave marked entities out.
template<typename Kind>
std::vector<entt::entity> entitiesOfKind(entt::registry& registry)
{
    std::vector<entt::entity> out;
    if (const auto* pool = registry.find_storage<Kind>()) {
        // The base set's iterators yield entities whatever Kind stores; the valid test drops slots
        // without a live entity.
        const entt::basic_sparse_set& set = *pool;
        out.reserve(set.size());
        for (const entt::entity e : set)
            if (registry.valid(e))
                out.push_back(e);
    }
    return out;
}

template<typename Kind>
std::size_t poolSize(const entt::registry& registry)
{
    const auto* pool = registry.find_storage<Kind>();
    return pool != nullptr ? pool->size() : 0;
}

bool isMarked(const entt::registry& registry, entt::entity e)
{
    return registry.all_of<Scene::DeletedComponent>(e);
}

void mark(entt::registry& registry, entt::entity e)
{
    // EnTT's emplace requires that the component is absent, so an entity reached by two routes
    // must be tested first.
    if (!isMarked(registry, e))
        registry.emplace<Scene::DeletedComponent>(e);
}

void setBit(std::vector<bool>& bits, std::uint32_t id)
{
    if (id < bits.size())
        bits[id] = true;
}

bool bitOf(const std::vector<bool>& bits, std::uint32_t id)
{
    return id < bits.size() && bits[id];
}

// An id outside the remap keeps its value.
std::uint32_t remapped(const std::vector<std::int32_t>& remap, std::uint32_t id)
{
    return id < remap.size() ? static_cast<std::uint32_t>(remap[id]) : id;
}

}  // namespace

// With bits 2 and 4 set out of 0 to 5, the result is {0, 1, 0, 2, 0, 3}: old id 3 becomes 2 and
// old id 5 becomes 3.
std::vector<std::int32_t> remapOfBitSet(const std::vector<bool>& bits)
{
    std::vector<std::int32_t> remap(bits.size(), 0);
    std::int32_t clear = 0;
    for (std::size_t i = 1; i < bits.size(); ++i) {
        if (!bits[i])
            ++clear;
        remap[i] = bits[i] ? 0 : clear;
    }
    return remap;
}

bool renumberAtomIds(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    if (!isValidPeriodicCell(structure))
        return false;
    entt::registry& registry = structure.registry;
    const std::vector<entt::entity> sites = entitiesOfKind<Scene::AsymmetricUnitCellAtomComponent>(registry);
    const std::vector<entt::entity> cellAtoms = entitiesOfKind<Scene::UnitCellAtomComponent>(registry);
    const std::vector<entt::entity> sceneAtoms = entitiesOfKind<Scene::AtomComponent>(registry);

    // Ids start at 1, hence the extra bit: three sites need the indices 0 to 3.
    std::vector<bool> deletedSites(poolSize<Scene::AsymmetricUnitCellAtomComponent>(registry) + 1, false);
    bool anyMarked = false;
    // Scene atoms are left out: a mark on a scene atom alone does not delete its site.
    for (const std::vector<entt::entity>* kind : {&sites, &cellAtoms})
        for (const entt::entity e : *kind)
            if (isMarked(registry, e)) {
                anyMarked = true;
                setBit(deletedSites, AtomEntity(&structure, e).getSiteId());
            }
    if (!anyMarked)
        return false;

    for (const std::vector<entt::entity>* kind : {&cellAtoms, &sites, &sceneAtoms})
        for (const entt::entity e : *kind)
            if (bitOf(deletedSites, AtomEntity(&structure, e).getSiteId()))
                mark(registry, e);

    // Built after the widening, so that it also holds the ids of unit-cell atoms marked just
    // above.
    std::vector<bool> deletedIds(poolSize<Scene::UnitCellAtomComponent>(registry) + 1, false);
    for (const entt::entity e : cellAtoms)
        if (isMarked(registry, e))
            setBit(deletedIds, AtomEntity(&structure, e).getAtomId());

    const std::vector<std::int32_t> siteRemap = remapOfBitSet(deletedSites);
    const std::vector<std::int32_t> idRemap = remapOfBitSet(deletedIds);
    // An asymmetric-unit atom carries its site number as its atom id too, so both are set from the
    // site remap. Marked atoms are skipped, since their remap entry is 0.
    for (const entt::entity e : sites) {
        if (isMarked(registry, e))
            continue;
        AtomEntity atom(&structure, e);
        const std::uint32_t site = remapped(siteRemap, atom.getSiteId());
        atom.setSiteId(site);
        atom.setAtomId(site);
    }
    for (const std::vector<entt::entity>* kind : {&cellAtoms, &sceneAtoms})
        for (const entt::entity e : *kind)
            if (!isMarked(registry, e)) {
                AtomEntity atom(&structure, e);
                atom.setSiteId(remapped(siteRemap, atom.getSiteId()));
            }
    // Site 0 maps to 0, so this test still works on the renumbered sites. If unit-cell atoms 2 and
    // 3 of 4 are deleted, idRemap is {0, 1, 0, 0, 2}, and atom id 4 becomes 2 on the unit-cell
    // atom and on its scene atoms alike.
    for (const std::vector<entt::entity>* kind : {&cellAtoms, &sceneAtoms})
        for (const entt::entity e : *kind) {
            if (isMarked(registry, e))
                continue;
            AtomEntity atom(&structure, e);
            if (atom.getSiteId() != 0)
                atom.setAtomId(remapped(idRemap, atom.getAtomId()));
        }

    std::vector<entt::entity> found;
    for (const entt::entity bond :
         registry.view<const Scene::BondConnectivityComponent>(entt::exclude<Scene::DeletedComponent>)) {
        const auto& link = registry.get<Scene::BondConnectivityComponent>(bond);
        // A bond may name an atom that is no longer a live entity; such an end does not count as
        // deleted.
        const auto gone = [&](entt::entity atom) { return registry.valid(atom) && isMarked(registry, atom); };
        if (gone(link.atomA) || gone(link.atomB))
            found.push_back(bond);
    }
    // Marked after the loop, because the view above excludes on the very storage that marking
    // changes.
    for (const entt::entity bond : found)
        mark(registry, bond);

    // Children of marked entities: every one is (re)marked once; then later generations, so that
    // nothing the purge keeps points at a destroyed parent. Each further pass marks at least one
    // more entity, so the loop ends.
    const auto childrenOfMarked = [&](bool unmarkedOnly) {
        // Only collects: marking here would grow the storage the view is walking. The vector is
        // shared with the bond pass, so it is emptied first.
        found.clear();
        for (const entt::entity e : registry.view<const Scene::DeletedComponent, const Scene::ChildrenComponent>())
            for (const entt::entity child : registry.get<Scene::ChildrenComponent>(e).children)
                if (registry.valid(child) && !(unmarkedOnly && isMarked(registry, child)))
                    found.push_back(child);
    };
    childrenOfMarked(false);
    for (const entt::entity child : found)
        registry.emplace_or_replace<Scene::DeletedComponent>(child);
    // One child may be listed by several parents and so appear twice in the vector; mark skips the
    // repeat.
    for (childrenOfMarked(true); !found.empty(); childrenOfMarked(true))
        for (const entt::entity child : found)
            mark(registry, child);
    return true;
}

bool RenumberAtomIdsCommand::execute(Structure& structure)
{
    renumberAtomIds(structure);   // false: nothing to widen; the purge below runs either way
    const bool removed = structure.deletion.purgeDeletedEntities();
    if (removed)
        sortPoolsIfRequested(structure);
    return removed;
}
