/*
 * Builds a map from atom id to bonds in one pass over the connectivity storage, then answers
 * lookups from that map without a lock.
 */
#include "scene/bonds/BondsOfAtomIndex.h"

#include <shared_mutex>                   // std::shared_lock

#include "scene/Structure.h"              // Structure
#include "scene/bonds/BondComponents.h"   // Scene::BondConnectivityComponent

BondsOfAtomIndex::BondsOfAtomIndex(const Structure& structure)
{
    std::shared_lock hold(structure.lock);
    const auto* links = structure.registry.find_storage<Scene::BondConnectivityComponent>();
    if (links == nullptr)
        return;
    // Iterating the storage as its base set yields the bond entities instead of their components.
    const entt::basic_sparse_set& set = *links;
    for (const entt::entity bond : set) {   // the order of bondsOfAtom
        const auto& link = links->get(bond);
        for (const entt::entity atom : {link.atomA, link.atomB}) {
            if (atom == entt::null)
                continue;
            byAtom[entt::to_integral(atom)].push_back(bond);
            // A bond from an atom to itself is listed once, not twice.
            if (link.atomA == link.atomB)
                break;
        }
    }
}

const std::vector<entt::entity>& BondsOfAtomIndex::of(entt::entity atom) const
{
    const auto it = byAtom.find(entt::to_integral(atom));
    // The shared empty list lets a miss return a reference that lives as long as the index.
    return it == byAtom.end() ? empty : it->second;
}
