/*
 * Reduces a list of atoms to a centre, builds the inertia tensor about that centre and
 * diagonalises it into principal axes and moments. inertiaTensor picks its centre with the same
 * flag that picks its weights, so the two always match. principalMomentsOfInertia works on the
 * finished tensor alone and needs no structure. Sums run in double precision; the float centroid
 * is narrowed from the double one.
 */
#include "crystal/Inertia.h"

#include <cmath>          // std::abs
#include <shared_mutex>   // std::shared_lock

#include "kernel/crystal/JacobiSolver3.h"   // jacobiEigenSymmetric3
#include "scene/Components.h"        // Scene::CoordinateComponent
#include "scene/Structure.h"         // Structure, AtomEntity

namespace {

// An entity without coordinates counts as lying at the origin. Takes no lock.
Vec3d coordinateOf(const Structure& structure, entt::entity e)
{
    const auto* c = structure.registry.try_get<Scene::CoordinateComponent>(e);
    return c != nullptr ? Vec3d{c->x, c->y, c->z} : Vec3d{};
}

}  // namespace

Vec3d entitiesCentroid(const std::vector<entt::entity>& entities, Structure& structure)
{
    Vec3d sum;
    for (const entt::entity e : entities) {
        // Locked anew for each entity, so a writer may get in between two atoms; a caller must not
        // already hold the lock exclusively.
        std::shared_lock hold(structure.lock);
        const Vec3d c = coordinateOf(structure, e);
        sum.x += c.x;
        sum.y += c.y;
        sum.z += c.z;
    }
    // Avoids the division by zero; the sum is still zero here.
    if (entities.empty())
        return sum;
    const double inverse = 1.0 / static_cast<double>(entities.size());
    return {sum.x * inverse, sum.y * inverse, sum.z * inverse};
}

Vec3f entitiesCentroidF(const std::vector<entt::entity>& entities, Structure& structure)
{
    const Vec3d c = entitiesCentroid(entities, structure);
    return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
}

Vec3d centerOfMass(const std::vector<entt::entity>& atoms, Structure& structure)
{
    double total = 0.0;
    Vec3d sum;
    for (const entt::entity e : atoms) {
        const AtomEntity atom(&structure, e);
        const double w = atom.getMass() * static_cast<double>(atom.getOccupancy());
        const Vec3d r = coordinateOf(structure, e);
        total += w;
        sum.x += w * r.x;
        sum.y += w * r.y;
        sum.z += w * r.z;
    }
    // With hardly any total weight the quotient would be meaningless or infinite, so the plain sum
    // is returned.
    if (std::abs(total) < 1e-8)
        return sum;
    return {sum.x / total, sum.y / total, sum.z / total};
}

InertiaTensor inertiaTensor(const std::vector<entt::entity>& atoms, Structure& structure, bool unitWeights)
{
    const Vec3d c = unitWeights ? entitiesCentroid(atoms, structure) : centerOfMass(atoms, structure);
    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
    for (const entt::entity e : atoms) {
        const double w = unitWeights ? 1.0 : static_cast<double>(AtomEntity(&structure, e).getWeightedMass());
        const Vec3d r = coordinateOf(structure, e);
        const double dx = r.x - c.x, dy = r.y - c.y, dz = r.z - c.z;
        // Diagonal entries weight the squared distance from the axis: an atom of weight 2 at
        // offset (1, 2, 3) adds 2 · (4 + 9) = 26 to xx.
        xx += w * (dy * dy + dz * dz);
        yy += w * (dz * dz + dx * dx);
        zz += w * (dx * dx + dy * dy);
        // Products of inertia enter with a minus sign; the same atom adds −4 to xy.
        xy -= w * dx * dy;
        xz -= w * dx * dz;
        yz -= w * dy * dz;
    }
    // Clears rounding residue, so that symmetric arrangements give exact zeros off the diagonal.
    // The limit is absolute and does not scale with the masses.
    for (double* v : {&xx, &yy, &zz, &xy, &xz, &yz})
        if (std::abs(*v) < 1e-4)
            *v = 0.0;
    InertiaTensor t;
    const double values[16] = {xx, xy, xz, 0, xy, yy, yz, 0, xz, yz, zz, 0, c.x, c.y, c.z, 1};
    for (int i = 0; i < 16; ++i)
        t.m[i] = values[i];
    return t;
}

PrincipalAxes principalMomentsOfInertia(const InertiaTensor& tensor)
{
    JacobiSolver3 solver;
    // Column c of the tensor starts at element 4 · c; the centre in column 3 is left out.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            solver.matrix.at(r, c) = tensor.m[4 * c + r];
    solver.sortOrder = EigenSortOrder::Ascending;
    PrincipalAxes result;
    // When the solver fails, the moments stay 0 along with the default axes.
    if (!jacobiEigenSymmetric3(solver))
        return result;   // the identity
    constexpr double kAmuSquareAngstromToKgSquareMetre = 1.66053906892e-47;
    for (int i = 0; i < 3; ++i) {
        // Eigenvector i is row i of the solver's matrix; it becomes column i of the axes.
        for (int k = 0; k < 3; ++k)
            result.axes[3 * k + i] = solver.eigenvectors.at(i, k);
        result.moments[i] = solver.eigenvalues[i] * kAmuSquareAngstromToKgSquareMetre;
    }
    return result;
}
