/*
 * Performs one tick of a structure's automatic rotation. The settings are copied under the
 * structure's lock and turned into an angle per axis; the active camera is then turned about its
 * own axes, the Cartesian axes or the cell axes. In the last two cases the turns are merged into a
 * single one and carried into the camera's frame.
 */
#include "scene/camera/SceneRotation.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::abs, std::acos
#include <shared_mutex>   // std::shared_lock

#include "kernel/crystal/CellParameters.h"     // fractionalToCartesianF
#include "kernel/crystal/LinearAlgebra.h"      // rotationMatrix3fAxisAngle, Mat3f
#include "scene/Structure.h"                   // Structure
#include "scene/camera/CameraEntity.h"         // CameraEntity
#include "scene/camera/CameraManager.h"        // getActiveCamera
#include "scene/contexts/StructureContexts.h"  // getSceneRotation, getUnitCellContext, isValidPeriodicCell
#include "scene/contexts/UnitCellContext.h"    // Scene::UnitCellContext

namespace {

// One sixtieth of the speed, whatever the timer's actual interval.
constexpr float kStepPerSpeed = 0.016666668f;

// Slots 0, 1 and 2 turn about −y, −x and −z; for cell axes the same triples are read as fractional
// coordinates, giving −b, −a and −c.
const Vec3f kAxis[3] = {{0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};

Mat3f multiply(const Mat3f& a, const Mat3f& b)
{
    Mat3f r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k)
                s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

float determinant(const Mat3f& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

void turnAboutCameraAxes(const CameraEntity& camera, const bool active[3], const float theta[3])
{
    for (int i = 0; i < 3; ++i) {
        if (!active[i])
            continue;
        // eulerAngleAxis(1) is +x while kAxis[1] is −x. The flipped sign makes a positive speed
        // turn the same way in both modes when the view is unrotated.
        const float d = i == 1 ? -theta[i] : theta[i];
        // Read anew for each slot, because a turn about one axis can change the other angles.
        const float current = camera.queryFloat([i](const Scene::CameraData& r) { return r.eulerAngles[i]; });
        camera.rotateEulerAngle(i, current + d);
    }
}

void turnAboutStructureAxes(Structure& structure, const CameraEntity& camera, const bool active[3],
                            const float theta[3], bool cellAxes)
{
    // Cartesian axes are the default and stay in use when the cell is not a valid periodic one or
    // has no context.
    Vec3f axes[3] = {kAxis[0], kAxis[1], kAxis[2]};
    if (cellAxes && isValidPeriodicCell(structure)) {
        std::shared_lock hold(structure.lock);
        if (const Scene::UnitCellContext* cell = getUnitCellContext(structure))
            for (Vec3f& a : axes)
                a = fractionalToCartesianF(cell->cellMatrices, a);
    }
    Mat3f m;
    // Multiplied in slot order, so the turn of the highest active slot acts first on a vector.
    for (int i = 0; i < 3; ++i)
        if (active[i])
            m = multiply(m, rotationMatrix3fAxisAngle(axes[i], theta[i]));
    // A rotation has determinant 1. The axis and angle formulas below hold for rotations alone, so
    // any other product skips this tick.
    if (std::abs(determinant(m) - 1.0f) >= 1e-4f)
        return;
    // Float products can push the cosine just past ±1: clamped, so that acos never gives NaN.
    const double cosine = std::clamp((double(m.at(0, 0)) + m.at(1, 1) + m.at(2, 2) - 1.0) / 2.0, -1.0, 1.0);
    const double phi = std::acos(cosine);
    Vec3f axis{0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    if (phi >= 1e-8) {
        // The trace is 1 + 2cos φ, and these differences are the axis times 2sin φ. A quarter turn
        // about z has trace 1, hence φ = 90°, and differences (0, 0, 2), hence axis z. Below 1e-8
        // radians they carry no direction, so the default axis with angle 0 stands.
        axis = vec3fNormalize({m.at(2, 1) - m.at(1, 2), m.at(0, 2) - m.at(2, 0), m.at(1, 0) - m.at(0, 1)});
        angle = static_cast<float>(phi * 180.0 / 3.14159265358979323846);
    }
    // In the camera's frame: Rᵀ·axis, so that R·Rot(Rᵀ·axis) = M·R.
    Vec3f local{0.0f, 0.0f, 0.0f};
    // The locked call just reads viewRotation; the turn itself follows after it has returned.
    camera.withLockedData([&](Scene::CameraData& r) {
        const float* v = r.viewRotation;   // R(row, column) = v[4·column + row]
        local = {v[0] * axis.x + v[1] * axis.y + v[2] * axis.z, v[4] * axis.x + v[5] * axis.y + v[6] * axis.z,
                 v[8] * axis.x + v[9] * axis.y + v[10] * axis.z};
    });
    camera.rotate(local, angle);
}

}  // namespace

void stepSceneRotation(const std::weak_ptr<Structure>& weak)
{
    // The shared pointer keeps the structure alive for the whole tick, as CameraEntity is handed a
    // raw pointer. A structure that is already gone ends the tick quietly.
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return;
    Scene::SceneRotationComponent c;
    {
        // The lock covers the copy alone, since getActiveCamera and isCamera below take it
        // themselves.
        std::shared_lock hold(structure->lock);
        c = getSceneRotation(*structure);
    }
    bool active[3];
    float theta[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        active[i] = c.enabled[i] && std::abs(c.speed[i]) >= 1e-8f;
        // Degrees per tick: a speed of 90 gives 1.5°.
        theta[i] = c.speed[i] * kStepPerSpeed;
        any = any || active[i];
    }
    // Mode 0 uses the camera's axes, 1 the Cartesian axes and 2 the cell axes; larger values do
    // nothing.
    if (c.paused || !any || c.axes > 2)
        return;
    const entt::entity entity = getActiveCamera(*structure);
    // Also covers a structure without an active camera, for which the lookup answers the null
    // entity.
    if (!structure->cameraManager.isCamera(entity))
        return;
    const CameraEntity camera(structure.get(), entity);
    if (c.axes == 0)
        turnAboutCameraAxes(camera, active, theta);
    else
        turnAboutStructureAxes(*structure, camera, active, theta, c.axes == 2);
}
