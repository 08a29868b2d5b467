// Whole-molecule picking: deleting or selecting every scene atom reachable from a picked atom (or
// bond) over bonds. Hydrogen bonds, van der Waals and metallophilic contacts and non-bonds
// (types 10, 13, 14, 255) do not join molecules, as in molecule detection.
#pragma once

#include <cstdint>                     // members
#include <vector>                      // molecule lists

#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

class Structure;

// The bond types that join atoms into one molecule.
bool bondTypeJoinsMolecule(std::uint8_t type);

// The scene atoms reachable from the atom over joining bonds, the atom first, then in depth-first
// visiting order. The caller holds no structure lock.
std::vector<entt::entity> moleculeOfAtom(Structure& structure, entt::entity atom);

// Marks the molecule of the picked atom (a bond stands for its first atom) deleted, with its
// children and bonds; the purge comes later. False when the entity is no scene atom.
class DeleteMoleculeCommand final : public StructureCommand {
public:
    explicit DeleteMoleculeCommand(entt::entity entity) : entity(entt::to_integral(entity)) {}
    bool execute(Structure& structure) override;

    std::uint32_t entity = 0;   // replaced by the first atom when it names a bond
};

enum class MoleculeSelectMode : std::int32_t {
    Select = 0,     // select by the structure's selection mode
    Deselect = 1,   // the picked atom was already selected: deselect by the mode
    Toggle = 2,     // flip each atom and bond on its own
};

// Selects, deselects or toggles the molecule of the picked atom together with the joining bonds
// between its atoms. False when the entity is no scene atom or the mode is not 0, 1 or 2;
// otherwise true, whether or not the selection changed.
class SelectMoleculeCommand final : public StructureCommand {
public:
    SelectMoleculeCommand(entt::entity entity, std::int32_t mode) : entity(entt::to_integral(entity)), mode(mode) {}
    bool execute(Structure& structure) override;

    std::uint32_t entity = 0;
    std::int32_t mode = 0;   // MoleculeSelectMode
};
