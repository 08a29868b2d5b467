// Decides which atoms a newly imported periodic structure first shows: nothing, the asymmetric
// unit, the unit cell or a 2×2×2 supercell, each optionally with completed fragments.
#pragma once

#include <cstddef>  // atom counts
#include <cstdint>  // the mode

#include "scene/StructureCommand.h"    // StructureCommand

// The values of "Default.View.InitialStructure".
enum class InitialStructureMode : int32_t {
    Empty = 0,                                 // "Empty (No Atoms)"
    AsymmetricUnit = 1,                        // "Asymmetric Unit"
    AsymmetricUnitCompleteFragments = 2,       // "Asymmetric Unit + Complete Fragments" (default)
    UnitCell = 3,                              // "Unit Cell"
    UnitCellCompleteFragments = 4,             // "Unit Cell + Complete Fragments"
    Supercell = 5,                             // "2×2×2 Supercell"
    SupercellCompleteFragments = 6,            // "2×2×2 Supercell + Complete Fragments"
};

// Whether `mode` asks for a 2×2×2 supercell that would pass the fill's maximum of atoms with
// `cellAtoms` unit-cell atoms; such a structure first shows its unit cell instead.
bool initialSupercellTooLarge(int32_t mode, std::size_t cellAtoms);

class PostImportCommand final : public StructureCommand
{
public:
    explicit PostImportCommand(int32_t mode) : initialStructureMode(mode) {}
    // Clears the displayed atoms and bonds, then fills by mode and, for modes 2, 4 and 6,
    // completes the fragments of the atoms the fill made; a supercell too large for the fill's
    // maximum becomes the unit cell (initialSupercellTooLarge). True for modes 0 to 6 whatever the fill
    // and the completion answered; false for any other mode (the display stays empty).
    bool execute(Structure& structure) override;

    int32_t initialStructureMode = 2;
};
