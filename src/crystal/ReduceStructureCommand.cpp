#include "crystal/ReduceStructureCommand.h"

#include <algorithm>      // std::min_element
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // bond counts

#include "scene/bonds/BondsOfAtomIndex.h" // BondsOfAtomIndex
#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/atoms/AtomEntity.h"       // positions
#include "scene/bonds/BondComponents.h"   // Scene::BondConnectivityComponent
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // setStructureModified

bool removeLooseAtoms(Structure& structure)
{
    sortPoolsIfRequested(structure);
    const EntityLists::List visible = structure.entityLists.copyOf(&EntityLists::visibleAtoms);
    // One index for all atoms instead of a scan of every bond per atom.
    const BondsOfAtomIndex bonds(structure);
    std::vector<entt::entity> loose;
    for (const entt::entity atom : visible)
        if (bonds.of(atom).empty())
            loose.push_back(atom);
    // One marking call for the whole list: the same marks as one call per atom.
    structure.deletion.deleteEntitiesLocked(loose);
    if (structure.deletion.purgeDeletedEntities())
        sortPoolsIfRequested(structure);
    sortPoolsIfRequested(structure);
    return true;
}

bool reduceStructure(Structure& structure)
{
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    if (atoms.empty())
        return false;

    // Every bond of every type counts, taken from the connectivity storage's last entry to its
    // first; atoms met only through bonds are counted too.
    std::unordered_map<entt::entity, unsigned> counts;
    counts.reserve(atoms.size());
    for (const entt::entity atom : atoms)
        counts.emplace(atom, 0u);
    std::vector<entt::entity> extra;   // counted atoms outside the scene-atom list, in meeting order
    {
        std::shared_lock hold(structure.lock);
        if (const auto* links = structure.registry.find_storage<Scene::BondConnectivityComponent>()) {
            const entt::basic_sparse_set& set = *links;
            for (const entt::entity bond : set) {   // last packed entry first
                const auto& link = links->get(bond);
                for (const entt::entity atom : {link.atomA, link.atomB}) {
                    const auto [entry, inserted] = counts.try_emplace(atom, 0u);
                    if (inserted)
                        extra.push_back(atom);
                    ++entry->second;
                }
            }
        }
    }
    unsigned minCount = ~0u;
    for (const auto& [atom, count] : counts)
        minCount = std::min(minCount, count);

    std::vector<entt::entity> doomed;
    for (const std::vector<entt::entity>* group : {&atoms, static_cast<const std::vector<entt::entity>*>(&extra)})
        for (const entt::entity atom : *group)
            if (counts[atom] <= 1 && atom != entt::null)
                doomed.push_back(atom);

    if (doomed.empty()) {
        // Every atom has two bonds or more: peel the least bonded atoms at the outside.
        std::vector<std::array<float, 3>> positions(atoms.size());
        {
            std::shared_lock hold(structure.lock);
            for (std::size_t i = 0; i < atoms.size(); ++i)
                positions[i] = AtomEntity(&structure, atoms[i]).getCoordinateF();
        }
        std::array<float, 3> centre{0.0f, 0.0f, 0.0f};
        for (const std::array<float, 3>& p : positions)
            for (int axis = 0; axis < 3; ++axis)
                centre[axis] += p[axis];
        for (float& c : centre)
            c /= static_cast<float>(atoms.size());
        std::vector<std::pair<entt::entity, float>> least;
        float largest = 0.0f;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            if (counts[atoms[i]] != minCount)
                continue;
            float d = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                d += (positions[i][axis] - centre[axis]) * (positions[i][axis] - centre[axis]);
            least.emplace_back(atoms[i], d);
            largest = std::max(largest, d);
        }
        for (const auto& [atom, d] : least)
            if (d >= 0.95f * largest)
                doomed.push_back(atom);
        if (doomed.empty())
            return false;
    }
    structure.deletion.deleteEntitiesLocked(doomed);
    {
        std::unique_lock hold(structure.lock);
        setStructureModified(structure, true);
    }
    return true;
}
