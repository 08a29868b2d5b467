// Fragment completion: for chosen scene atoms of a periodic structure, every missing atom of the
// finite molecule each belongs to is added as a new scene atom in the cell where the molecule
// continues, so that molecules cut by cell faces are drawn whole. Chains, layers and frameworks
// are never completed.
#pragma once

#include <cstdint>                     // fields
#include <vector>                      // the chosen entities

#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

// Outcome codes of CompleteFragmentsCommand::result.
enum class FragmentCompletionResult : std::int32_t {
    NotRun = -1,            // no valid periodic cell: the operation did not run
    Completed = 0,          // atoms were added
    NoAtoms = 1,            // no chosen entity resolves to an atom with a unit-cell atom
    NoMolecule = 2,         // atoms were resolved, none belongs to a molecule of the molecule list
    AlreadyComplete = 3,    // every atom of every wanted molecule image is present
    OnlyPeriodic = 4,       // every molecule found is a chain, layer or framework
};

class CompleteFragmentsCommand final : public StructureCommand {
public:
    CompleteFragmentsCommand() = default;
    explicit CompleteFragmentsCommand(std::vector<std::uint32_t> entities, bool fitCamera = false)
        : entities(std::move(entities)), fitCamera(fitCamera ? 1 : 0) {}
    // result := -1, createdAtoms := 0; false without a valid periodic cell, otherwise what
    // completeFragments answers.
    bool execute(Structure& structure) override;

    std::vector<std::uint32_t> entities;   // atoms or bonds; empty: the selection, else all scene atoms
    std::int32_t result = -1;              // FragmentCompletionResult
    std::uint64_t createdAtoms = 0;
    std::uint8_t selectionUsed = 0;        // entities came from the selection: new atoms are selected
    std::uint8_t fitCamera = 0;            // frame the structure in the active camera afterwards
};

// The operation itself; the caller has checked the cell and reset result, createdAtoms and
// selectionUsed. Reads the structure's molecule list and cell-tuple index as they stand (the
// index is not extended while atoms are added, and rebuilt at the end). True when at least one
// atom was added: bonds are then determined over all scene atoms (keeping existing ones), bonds
// named, the index rebuilt and the structure marked modified. The caller holds no structure lock.
bool completeFragments(CompleteFragmentsCommand& command, Structure& structure);
