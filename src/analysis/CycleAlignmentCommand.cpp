/*
 * Turns the active camera one step through a ring of six orientations. The position in the ring is
 * not stored: it is found again from the camera's third rotation column, taken in fractional terms
 * for a periodic cell, so a view turned by hand simply restarts the ring. The new rotation comes
 * from the fixed table or, for lattice directions that may leave their Cartesian axis, from the
 * cell matrix.
 */
#include "analysis/CycleAlignmentCommand.h"

#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/Structure.h"                // Structure, getActiveCamera
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getUnitCellContext
#include "scene/camera/CameraEntity.h"  // CameraEntity

#include <cmath>
#include <shared_mutex>

namespace {

// The three columns of each orientation; the third is the view axis.
constexpr float kPresets[6][9] = {
    {0, 0, 1, 0, 1, 0, -1, 0, 0},   // −a (−x)
    {1, 0, 0, 0, 0, 1, 0, -1, 0},   // −b (−y)
    {1, 0, 0, 0, 1, 0, 0, 0, 1},    // +c (+z), the identity
    {0, 0, -1, 0, 1, 0, 1, 0, 0},   // +a (+x)
    {1, 0, 0, 0, 0, -1, 0, 1, 0},   // +b (+y)
    {1, 0, 0, 0, -1, 0, 0, 0, -1},  // −c (−z)
};

// The Cartesian direction of a fractional vector, through the upper-triangular cell matrix.
Vec3f cartesianOf(const Mat3f& a, float u, float v, float w)
{
    return {a.at(0, 0) * u + a.at(0, 1) * v + a.at(0, 2) * w, a.at(1, 1) * v + a.at(1, 2) * w, a.at(2, 2) * w};
}

} // namespace

bool CycleAlignmentCommand::execute(Structure& structure)
{
    const entt::entity active = getActiveCamera(structure);
    if (!structure.cameraManager.isCamera(active))
        return false;
    const CameraEntity camera(&structure, active);
    Vec3f axis{0.0f, 0.0f, 1.0f};
    camera.modify([&](Scene::CameraData& r) { axis = {r.viewRotation[8], r.viewRotation[9], r.viewRotation[10]}; });

    const bool periodic = isValidPeriodicCell(structure);
    Mat3f toCartesian;
    if (periodic) {
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        const Mat3f& f = cell->cellMatrices.fractionalisationF;
        toCartesian = cell->cellMatrices.orthogonalisationF;
        // In fractional terms a view along b reads (0, 1, 0) however oblique the cell, so the same
        // presets serve both cases.
        axis = vec3fNormalize({f.at(0, 0) * axis.x + f.at(0, 1) * axis.y + f.at(0, 2) * axis.z,
                          f.at(1, 1) * axis.y + f.at(1, 2) * axis.z, f.at(2, 2) * axis.z});
    }

    // Used when no preset matches: forward then gives 0 (−a), reverse gives 4 (+b).
    int current = 5;
    for (int k = 0; k < 6; ++k) {
        const float* p = kPresets[k];
        // A cosine above 0.99 matches, about 8 degrees either way.
        if (std::fabs(axis.x * p[6] + axis.y * p[7] + axis.z * p[8] - 1.0f) < 0.01f) {
            current = k;
            break;
        }
    }
    const int next = reverse ? (current + 5) % 6 : (current + 1) % 6;

    Mat3f rotation;
    // The matrix puts a along x, so both a views are exact in the table.
    if (!periodic || next == 0 || next == 3) {
        std::copy(kPresets[next], kPresets[next] + 9, rotation.m);
    } else {
        Vec3f v;
        Vec3f u;
        if (next == 1 || next == 4) {
            v = vec3fNormalize(cartesianOf(toCartesian, 0.0f, next == 1 ? -1.0f : 1.0f, 0.0f));
            // b lies in the xy plane, so z is already perpendicular to it.
            u = {0.0f, 0.0f, next == 1 ? 1.0f : -1.0f};
        } else {
            v = vec3fNormalize(cartesianOf(toCartesian, 0.0f, 0.0f, next == 2 ? 1.0f : -1.0f));
            // Normalised because c need not be perpendicular to a, which makes the product shorter
            // than 1.
            u = vec3fNormalize(cross3f(v, {1.0f, 0.0f, 0.0f}));
        }
        const Vec3f w = cross3f(u, v);
        const float columns[9] = {w.x, w.y, w.z, u.x, u.y, u.z, v.x, v.y, v.z};
        std::copy(columns, columns + 9, rotation.m);
    }
    camera.setRotation(rotation);
    return true;
}
