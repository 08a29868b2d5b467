// The asymmetric unit and the unit cell of a periodic structure: deriving asymmetric-unit sites
// from scene atoms, and expanding the sites by every symmetry operation into unit-cell atoms with
// dense atom ids (ordered by site, then operation), rotated displacement tensors and relinked
// scene atoms. Both run on the caller's thread; atom creation takes the structure lock per atom.
// The whole expansion with its derived tables is ExpandAsymmetricUnitCommand (chemistry/).
#pragma once

#include <cstdint>                     // operation indices
#include <vector>                      // image lists

#include "crystal/kernel/LinearAlgebra.h"     // Vec3d
#include "scene/StructureCommand.h"    // StructureCommand
#include "crystal/kernel/SymmetryOperation.h" // SymmetryOperation

class Structure;

// One surviving image of a site: the index of the operation that made it and its position.
struct SiteImage {
    std::uint8_t operation = 0;
    Vec3d position;
};

// The images of a site at fractional position p under the operations (operation 0 is p itself,
// unwrapped). Images are wrapped, components below 1e-4 in magnitude set to 0; an image is dropped
// when its squared fractional distance to p or to a later image is below 1e-6, or when a component
// lies within 1e-4 of 1. Of several coinciding images the highest index survives.
void siteImages(const std::vector<SymmetryOperation>& operations, const Vec3d& p, std::vector<SiteImage>& out);

// Keeps one scene atom per set of symmetry-equivalent positions as a new asymmetric-unit site
// (same element, occupancy within 1e-8), normalises the sites, removes stale unit-cell atoms and
// assigns Wyckoff positions. Always true.
bool deriveAsymmetricUnit(Structure& structure);

// The atoms of the expansion: removes the unit-cell atoms, rebuilds every unit-cell atom from the
// asymmetric unit, renumbers them 1..n and relinks the scene atoms by position. False when the
// asymmetric unit is empty (only the removal happened): then no derived table is rebuilt either.
// The derived tables are expandAsymmetricUnit's (chemistry/ExpandAsymmetricUnitCommand.h).
[[nodiscard]] bool expandUnitCellAtoms(Structure& structure);

class DeriveAsymmetricUnitCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};
