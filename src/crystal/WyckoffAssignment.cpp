#include "crystal/WyckoffAssignment.h"

#include <cmath>            // std::round, std::floor, std::llround, std::abs

#include "crystal/kernel/SymmetryOperation.h"  // wrapToUnitCell
#include "scene/atoms/AtomComponents.h" // Scene::CellShiftComponent
#include "scene/Components.h"           // Scene::FractionalCoordinateComponent
#include "scene/DeletionManager.h"      // removeUnitCellAtoms
#include "scene/Structure.h"            // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

namespace {

// The multiples of 1/12 and 1/8 below 1, in the order they are tried.
constexpr double kSnapTable[16] = {0.0,       1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0,  1.0 / 3.0,
                                   3.0 / 8.0, 5.0 / 12.0, 1.0 / 2.0, 7.0 / 12.0, 5.0 / 8.0, 2.0 / 3.0,
                                   3.0 / 4.0, 5.0 / 6.0, 7.0 / 8.0, 11.0 / 12.0};
constexpr double kSnapTolerance = 5e-4;

double wrapOnce(double x)
{
    return x - std::floor(x);
}

}  // namespace

double snapFractionalComponent(double value)
{
    double x = value;
    if (std::abs(x - 1.0) <= kSnapTolerance) {
        x = 0.0;
    } else {
        for (const double candidate : kSnapTable) {
            if (std::abs(x - candidate) <= kSnapTolerance) {
                x = candidate;
                break;
            }
        }
    }
    return wrapOnce(wrapOnce(x));
}

bool assignWyckoffPositions(Structure& structure)
{
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    if (cell == nullptr || cell->spaceGroupData.wyckoffPositions.empty())
        return false;
    const auto& entries = cell->spaceGroupData.wyckoffPositions;
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    for (const entt::entity entity : atoms) {
        const auto* f = structure.registry.try_get<Scene::FractionalCoordinateComponent>(entity);
        if (f == nullptr)
            continue;
        const double p[3] = {f->x, f->y, f->z};
        for (const WyckoffPositionEntry& entry : entries) {
            const double* m = entry.map;   // column-major M, then t
            double squared = 0.0;
            for (int r = 0; r < 3; ++r) {
                const double t = m[9 + r];
                double mp = 0.0, mt = 0.0;
                for (int c = 0; c < 3; ++c) {
                    mp += m[3 * c + r] * p[c];
                    mt += m[3 * c + r] * m[9 + c];
                }
                double d = mp + t - mt - p[r];
                d -= std::round(d);   // half away from zero
                squared += d * d;
            }
            if (squared <= 1e-8) {
                AtomEntity(&structure, entity).setWyckoffPosition(entry.multiplicity, entry.letter,
                                                                  entry.siteSymmetry);
                break;
            }
        }
    }
    return true;
}

bool updateFractionalCoordinates(Structure& structure)
{
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    if (atoms.empty())
        return true;
    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const CellParameters& parameters = cell.cellParameters;
    const bool defaultCell = parameters.a == 1.0 && parameters.b == 1.0 && parameters.c == 1.0;
    const Mat3d& a = cell.cellMatrices.orthogonalisation;
    for (const entt::entity entity : atoms) {
        AtomEntity atom(&structure, entity);
        const std::array<double, 3> f = atom.getFractionalCoordinate();
        if (defaultCell) {
            atom.setCoordinate(f);
        } else {
            const Vec3d w = wrapToUnitCell({f[0], f[1], f[2]});
            const std::array<double, 3> s = {snapFractionalComponent(w.x), snapFractionalComponent(w.y),
                                             snapFractionalComponent(w.z)};
            atom.setFractionalCoordinate(s);
            atom.setCoordinate({a.at(0, 0) * s[0] + a.at(0, 1) * s[1] + a.at(0, 2) * s[2],
                                a.at(1, 1) * s[1] + a.at(1, 2) * s[2], a.at(2, 2) * s[2]});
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
