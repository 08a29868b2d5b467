/*
 * Matches asymmetric-unit sites to the space group's Wyckoff positions, either only labelling them
 * or also moving them onto the matched position. The update path rewrites fractional and Cartesian
 * coordinates, records the lattice translation removed by wrapping, discards the unit-cell atoms
 * and then runs the labelling on the new coordinates. Both commands first require a valid periodic
 * cell.
 */
#include "crystal/WyckoffAssignment.h"

#include <cmath>            // std::llround

#include "kernel/crystal/SymmetryOperation.h"  // wrapToUnitCell
#include "kernel/crystal/WyckoffMatcher.h"     // WyckoffMatcher
#include "scene/atoms/AtomComponents.h" // Scene::CellShiftComponent
#include "scene/Components.h"           // Scene::FractionalCoordinateComponent
#include "scene/DeletionManager.h"      // removeUnitCellAtoms
#include "scene/Structure.h"            // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

namespace {

WyckoffMatcher matcherOf(const Scene::UnitCellContext& cell)
{
    return WyckoffMatcher(cell.spaceGroupData.wyckoffPositions, cell.cellMatrices.orthogonalisation);
}

}  // namespace

bool assignWyckoffPositions(Structure& structure)
{
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    if (cell == nullptr || cell->spaceGroupData.wyckoffPositions.empty())
        return false;
    const WyckoffMatcher matcher = matcherOf(*cell);
    // The loop walks a copy, so it does not depend on the live list staying unchanged while atoms
    // are modified.
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    for (const entt::entity entity : atoms) {
        const auto* f = structure.registry.try_get<Scene::FractionalCoordinateComponent>(entity);
        if (f == nullptr)
            continue;
        const WyckoffMatch match = matcher.match({f->x, f->y, f->z});
        // A site without a matching entry keeps whatever Wyckoff data it already had.
        if (match.entry != nullptr)
            AtomEntity(&structure, entity).setWyckoffPosition(match.entry->multiplicity, match.entry->letter,
                                                              match.entry->siteSymmetry);
    }
    return true;
}

bool updateFractionalCoordinates(Structure& structure)
{
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    if (atoms.empty())
        return true;
    // The context is dereferenced unchecked, so a structure with sites must have a unit cell
    // before this is called.
    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const CellParameters& parameters = cell.cellParameters;
    // Only the lengths are compared. With all three at 1.0 the fractional values are used directly
    // as Cartesian ones, without snapping or wrapping.
    const bool defaultCell = parameters.a == 1.0 && parameters.b == 1.0 && parameters.c == 1.0;
    const Mat3d& a = cell.cellMatrices.orthogonalisation;
    const WyckoffMatcher matcher = matcherOf(cell);
    for (const entt::entity entity : atoms) {
        AtomEntity atom(&structure, entity);
        const std::array<double, 3> f = atom.getFractionalCoordinate();
        if (defaultCell) {
            atom.setCoordinate(f);
        } else {
            // Only what the site's Wyckoff position fixes is moved, onto that position; a free
            // parameter keeps the value the file gave, however close to a simple fraction.
            const Vec3d w = wrapToUnitCell(matcher.match(wrapToUnitCell({f[0], f[1], f[2]})).onPosition);
            const std::array<double, 3> s = {w.x, w.y, w.z};
            atom.setFractionalCoordinate(s);
            // Written for an upper triangular matrix: the terms below the diagonal are left out,
            // so y ignores s[0] and z uses s[2] alone.
            atom.setCoordinate({a.at(0, 0) * s[0] + a.at(0, 1) * s[1] + a.at(0, 2) * s[2],
                                a.at(1, 1) * s[1] + a.at(1, 2) * s[2], a.at(2, 2) * s[2]});
            // A shift already present is kept. Rounding absorbs the small move made by snapping: f
            // = 0.9999 snapped to 1 wraps to s = 0, and the difference 0.9999 gives n = 1.
            if (!structure.registry.all_of<Scene::CellShiftComponent>(entity)) {
                const std::array<std::int32_t, 3> n = {static_cast<std::int32_t>(std::llround(f[0] - s[0])),
                                                       static_cast<std::int32_t>(std::llround(f[1] - s[1])),
                                                       static_cast<std::int32_t>(std::llround(f[2] - s[2]))};
                if (n[0] != 0 || n[1] != 0 || n[2] != 0)
                    atom.setCellShift(n);
            }
        }
        atom.updateModelMatrix();
    }
    if (!structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms).empty())
        removeUnitCellAtoms(structure);
    // The result is ignored, so a cell without Wyckoff positions still counts as updated.
    if (isValidPeriodicCell(structure))
        assignWyckoffPositions(structure);
    return true;
}

bool AssignWyckoffPositionsCommand::execute(Structure& structure)
{
    return isValidPeriodicCell(structure) && assignWyckoffPositions(structure);
}

bool UpdateFractionalCoordinatesCommand::execute(Structure& structure)
{
    return isValidPeriodicCell(structure) && updateFractionalCoordinates(structure);
}
