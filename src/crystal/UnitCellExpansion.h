// The asymmetric unit and the unit cell of a periodic structure: deriving asymmetric-unit sites
// from scene atoms, and expanding the sites by every symmetry operation into unit-cell atoms with
// dense atom ids (ordered by site, then operation), rotated displacement tensors and relinked
// scene atoms. Both run on the caller's thread; atom creation takes the structure lock per atom.
// The whole expansion with its derived tables is ExpandAsymmetricUnitCommand (chemistry/).
// Layering: crystal/ may use scene/ and kernel/shapes/ and what
// those use (src/Layers.txt).
#pragma once

#include <cstdint>                     // operation indices
#include <vector>                      // image lists

#include "kernel/crystal/LinearAlgebra.h"     // Vec3d
#include "scene/StructureCommand.h"    // StructureCommand
#include "kernel/crystal/SymmetryOperation.h" // SymmetryOperation

class Structure;

// One surviving image of a site: the index of the operation that made it, its position and how
// many of the operations' images (itself included) coincide there.
struct SiteImage {
    std::uint8_t operation = 0;
    std::uint16_t coinciding = 1;
    Vec3d position;
};

// The images of a site at fractional position p under the operations (operation 0 is p itself,
// unwrapped; the others wrapped into [0, 1)). Two images coincide when they lie within 0.01 Å of
// each other, modulo lattice translations (`orthogonalisation`: the cell's fractional-to-Cartesian
// matrix). An image is dropped when it coincides with p or with a later image, so that of several
// coinciding images the highest index survives; the survivor counts those it stands for.
void siteImages(const std::vector<SymmetryOperation>& operations, const Mat3d& orthogonalisation, const Vec3d& p,
                std::vector<SiteImage>& out);

// Keeps one scene atom per set of symmetry-equivalent positions (within 0.01 Å, modulo lattice
// translations) as a new asymmetric-unit site (same element, occupancy within 1e-8), normalises
// the sites, removes stale unit-cell atoms and assigns Wyckoff positions. Always true.
bool deriveAsymmetricUnit(Structure& structure);

// The atoms of the expansion: removes the unit-cell atoms, rebuilds every unit-cell atom from the
// asymmetric unit, renumbers them 1..n and relinks the scene atoms by position. A site's images
// share its occupancy times its Wyckoff multiplicity, so a unit-cell atom where images coincide
// carries their sum (the site's occupancy when the site lies on its position). False when the
// asymmetric unit is empty (only the removal happened): then no derived table is rebuilt either.
// The derived tables are expandAsymmetricUnit's (chemistry/ExpandAsymmetricUnitCommand.h).
[[nodiscard]] bool expandUnitCellAtoms(Structure& structure);

// Whether the unit-cell atoms of the expansion (at most one per site and symmetry operation) fit in
// the memory the process may still take. The program has no exceptions to catch a failed
// allocation with, so an expansion asks first.
[[nodiscard]] bool unitCellExpansionFits(Structure& structure);

class DeriveAsymmetricUnitCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};
