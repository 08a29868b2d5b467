// Growing a periodic structure by one shell: for chosen scene atoms, the bonded partners that the
// periodic connectivity table places in neighbouring cells and that are not drawn yet become new
// scene atoms, bonded to their start atoms; bonds among everything drawn are then completed.
#pragma once

#include <cstdint>                     // members
#include <utility>                     // std::move
#include <vector>                      // start atoms

#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

class Structure;

enum class GrowStartMode : std::int32_t {
    Given = 0,            // startAtoms; every visible scene atom when it is empty
    SameSite = 1,         // visible scene atoms of the first start atom's site
    SameSiteAndOperation = 2,   // ... and its symmetry operation
    SameElement = 3,      // visible scene atoms of the first start atom's element
};

enum class GrowOutcome : std::int32_t {
    NotRun = -1,
    Grown = 0,
    NoStartAtoms = 1,   // no atom to grow from
    NothingToAdd = 2,   // every bonded partner is drawn already
};

// One missing partner image, 24 bytes.
struct GrowCandidate {
    std::int32_t cell[3];    // target cell
    std::uint32_t partner;   // unit-cell atom to copy
    std::uint32_t start;     // scene atom it is bonded to
    std::uint8_t type;       // BondType
};

class GrowStructureCommand final : public StructureCommand {
public:
    GrowStructureCommand() = default;
    GrowStructureCommand(std::vector<std::uint32_t> startAtoms, std::int32_t mode)
        : startAtoms(std::move(startAtoms)), mode(mode) {}
    // growStructure. Does not test the cell: the caller refuses non-periodic structures.
    bool execute(Structure& structure) override;

    std::vector<std::uint32_t> startAtoms;   // entities named by the caller (may be empty)
    std::int32_t mode = 0;                   // GrowStartMode
    std::int32_t outcome = -1;               // GrowOutcome, written by execute
};

// True when atoms were added (outcome 0); otherwise false with outcome 1 or 2 and the structure
// unchanged. Start atoms that are no live scene atoms are passed over. A copy landing at most
// 1e-4 above a whole number is placed on it.
bool growStructure(GrowStructureCommand& command, Structure& structure);
