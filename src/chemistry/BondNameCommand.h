// Bond names: C1–O2 for an ordinary bond, O1···H3 for hydrogen bonds, van der Waals and
// metallophilic contacts; hydrogen second, otherwise the less electronegative atom first.
#pragma once

#include <cstdint>                      // members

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

// nameBonds.
class BondNamesCommand final : public StructureCommand {
public:
    explicit BondNamesCommand(bool overwrite) : overwrite(overwrite ? 1 : 0) {}
    bool execute(Structure& structure) override;

    std::int32_t overwrite = 0;
};
