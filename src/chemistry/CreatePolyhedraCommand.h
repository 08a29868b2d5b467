// CreatePolyhedraCommand: coordination polyhedra around chosen centre atoms, the vertices being
// the atoms bonded to each centre. Centres that already carry a polyhedron, have fewer than four
// bonded neighbours or (in a periodic structure) miss neighbours their unit-cell atom has are
// skipped silently.
#pragma once

#include <cstdint>                    // mode
#include <vector>                     // unit-cell atom lists

#include "scene/StructureCommand.h"   // StructureCommand
#include "ecs/Entity.h"               // entt::entity

class Structure;

enum class PolyhedraCenterMode : std::uint32_t {
    MetalCenters = 0,              // visible atoms of a metal element
    SelectedAtoms = 1,             // selected atoms
    SameElement = 2,               // visible atoms with the element of `atom`
    SymmetryIdenticalCopies = 3,   // visible atoms with the site and symmetry operation of `atom`
    SymmetryEquivalentCopies = 4,  // visible atoms with the site of `atom`
};

class CreatePolyhedraCommand : public StructureCommand {
public:
    CreatePolyhedraCommand(PolyhedraCenterMode mode, entt::entity atom) : mode(mode), atom(atom) {}
    // Always true, also when nothing was created. The caller holds neither the structure lock
    // nor the structure mutex.
    bool execute(Structure& structure) override;

    PolyhedraCenterMode mode;
    entt::entity atom;   // the atom modes 2, 3 and 4 refer to
};

// The centre has fewer scene bonds than its unit-cell atom (same atom id, first in the list) has
// periodic bonds (own-image short contacts of type 255 not counted).
bool isCoordinationIncomplete(Structure& structure, const std::vector<entt::entity>& unitCellAtoms,
                              entt::entity centre);
