// Structures with a chosen cell and space-group setting, and asymmetric-unit atoms placed by
// fractional coordinates, for the tests of the periodic structure operations.
#pragma once

#include <array>
#include <cmath>
#include <mutex>

#include "../scene/SceneFixture.h"
#include "scene/PoolResortCommands.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

namespace periodictest {

// Cell lengths in Å, angles in degrees.
inline void setCell(Structure& s, unsigned code, double a, double b, double c, double alpha = 90.0,
                    double beta = 90.0, double gamma = 90.0)
{
    scenetest::setCell(s, a, b, c, alpha, beta, gamma);
    std::unique_lock hold(s.lock);
    setSpaceGroup(getUnitCellContext(s)->spaceGroupData, code);
}

// An atom of the kind at the fractional position (its Cartesian position from the cell).
inline AtomEntity addAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& f,
                          AtomKind kind = AtomKind::AsymmetricUnitAtom)
{
    AtomEntity atom = s.atomManager.createAtom(element, f, "X", kind);
    std::unique_lock hold(s.lock);
    const Mat3d& a = getUnitCellContext(s)->cellMatrices.orthogonalisation;
    const Vec3d c = multiplyMatrix3(a, Vec3d{f[0], f[1], f[2]});
    atom.setCoordinate({c.x, c.y, c.z});
    atom.setFractionalCoordinate(f);
    if (kind == AtomKind::AsymmetricUnitAtom)
        atom.setSiteId(atom.getAtomId());
    return atom;
}

inline EntityLists::List list(Structure& s, const EntityLists::List EntityLists::*which)
{
    sortPoolsIfRequested(s);
    return s.entityLists.copyOf(which);
}

inline std::array<double, 3> fractional(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return AtomEntity(&s, e).getFractionalCoordinate();
}

}  // namespace periodictest
