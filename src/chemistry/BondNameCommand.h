// Bond names: C1–O2 for an ordinary bond, O1···H3 for hydrogen bonds, van der Waals and
// metallophilic contacts; hydrogen second, otherwise the less electronegative atom first.
#pragma once

#include <cstdint>                      // members
#include <string_view>                  // the previous name

#include "scene/StructureCommand.h"     // StructureCommand
#include "ecs/Entity.h"                 // entt::entity

class Structure;

// Names one bond; false when the entity is not a bond. A named bond keeps its name unless
// overwrite is set.
class BondNameCommand final : public StructureCommand {
public:
    BondNameCommand(entt::entity bond, bool overwrite) : overwrite(overwrite ? 1u : 0u), bond(entt::to_integral(bond)) {}
    bool execute(Structure& structure) override;

    std::uint32_t overwrite = 0;
    std::uint32_t bond = 0;
};

// updateBondName: the body of BondNameCommand::execute.
bool updateBondName(Structure& structure, entt::entity bond, bool overwrite);

// updateBondName for every bond of the bond list; the AND of the answers (true without bonds).
bool nameBonds(Structure& structure, bool overwrite);

// What follows a new name of `entity`, whose name was `previousName`: when it is a scene atom,
// each of its bonds whose name is the one built from the previous name gets the one built from
// the new name (a name the user gave or a file held stays); when it is an atom or a bond, the
// tables built from names (the bond-angle list, the BVS rows) are marked out of date. The caller
// holds no structure lock.
void followEntityRename(Structure& structure, entt::entity entity, std::string_view previousName);

// nameBonds.
class BondNamesCommand final : public StructureCommand {
public:
    explicit BondNamesCommand(bool overwrite) : overwrite(overwrite ? 1 : 0) {}
    bool execute(Structure& structure) override;

    std::int32_t overwrite = 0;
};
