// The bonds of every atom of a structure at once, for commands that ask for the bonds of many
// atoms.
#pragma once

#include <cstdint>                // atom ids
#include <unordered_map>          // the per-atom index
#include <vector>                 // bond lists

#include "ecs/Entity.h"           // entt::entity

class Structure;

// The bonds of every atom at once, in the order BondManager::bondsOfAtom gives them (connectivity storage
// from last to first), built in one pass under the shared structure lock. For commands that
// ask for the bonds of many atoms; it does not follow later changes of the bonds.
class BondsOfAtomIndex {
public:
    explicit BondsOfAtomIndex(const Structure& structure);
    // The bonds of the atom; empty for an atom without bonds. Unlike bondsOfAtom it does not test
    // that the entity is a scene atom.
    const std::vector<entt::entity>& of(entt::entity atom) const;

private:
    std::unordered_map<std::uint32_t, std::vector<entt::entity>> byAtom;   // by atom entity id
    std::vector<entt::entity> empty;
};
