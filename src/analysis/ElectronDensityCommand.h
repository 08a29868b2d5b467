// The promolecule electron density of a periodic structure: spherical free-atom densities of the
// unit-cell atoms and their lattice images summed on a grid over one cell, added as the surface
// "Electron Density".
#pragma once

#include <cstdint>                      // settings

#include "analysis/UnitCellGrid.h"      // GridResult, AtomFilterMode
#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

// Most atom images (unit-cell atoms times the lattice translations their cutoff reaches) the
// density sums over: 4 Mi images of 48 bytes. A cutoff of a few Å needs far fewer.
inline constexpr std::uint64_t kMaxDensityImages = std::uint64_t{1} << 22;

class ElectronDensityCommand final : public StructureCommand {
public:
    // False when nothing was created; computePromoleculeDensity tells why.
    bool execute(Structure& structure) override;

    std::int32_t atomFilter = 0;          // AtomFilterMode
    float resolution = 0.25f;             // grid spacing, Å
    float cutoff = 0.0f;                  // Å; atoms farther away add nothing (NaN or below 0: none)
    float originShift[3] = {0, 0, 0};     // fractional shift of the grid origin
};

// Adds one surface entity with the density (electrons per Å³) in its grid and answers Created, or
// adds nothing: Empty without a valid periodic cell, with a resolution not above 0, without atoms
// after the filter or with an axis of fewer than 3 points; GridTooLarge or CutoffTooLarge when
// the grid or the image list would pass its limit. The caller holds no structure lock.
GridResult computePromoleculeDensity(const ElectronDensityCommand& command, Structure& structure);
