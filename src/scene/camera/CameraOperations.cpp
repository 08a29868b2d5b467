/*
 * Edits the input fields of a camera record in small steps: eye and look-at point, Euler slots,
 * projection type and view settings. Opposite commands share one formula with the sign of the
 * amount flipped. The results become visible once the caller has applied the height rule where the
 * eye moved alone, made the returned turns and rebuilt the matrices.
 */
#include "scene/camera/CameraOperations.h"

#include <algorithm>   // std::clamp, std::fill
#include <cmath>       // std::lround, std::isfinite

namespace {

// Moving both points by the same offset leaves the view vector, the distance and the height
// difference unchanged.
void shiftBoth(Scene::CameraData& camera, float x, float y, float z)
{
    camera.position[0] += x;
    camera.position[1] += y;
    camera.position[2] += z;
    camera.lookAt[0] += x;
    camera.lookAt[1] += y;
    camera.lookAt[2] += z;
}

void setIdentity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

std::uint32_t roundedSize(double value)
{
    // Written as a negated test so that NaN also gives 0. The cap below matters because converting
    // a double beyond the 32-bit range to an integer is undefined.
    if (!(value > 0.0))
        return 0;
    return static_cast<std::uint32_t>(std::min(std::round(value), 4294967295.0));
}

}  // namespace

void moveForward(Scene::CameraData& camera, float amount)
{
    moveBackward(camera, -amount);
}

// Moves the eye alone, so viewVector and distance are out of date afterwards. Nothing here stops a
// forward step at the look-at point; the height rule in updateViewVector does that.
void moveBackward(Scene::CameraData& camera, float amount)
{
    const float step = amount * camera.panSpeed;
    for (int i = 0; i < 3; ++i)
        camera.position[i] += step * camera.viewVector[i];
}

void panUp(Scene::CameraData& camera, float amount)
{
    shiftBoth(camera, 0.0f, amount * camera.panSpeed, 0.0f);
}

void panDown(Scene::CameraData& camera, float amount)
{
    panUp(camera, -amount);
}

void panLeft(Scene::CameraData& camera, float amount)
{
    panRight(camera, -amount);
}

void panRight(Scene::CameraData& camera, float amount)
{
    const float k = amount * camera.panSpeed;
    // For an eye straight above, v = (0, 0, 1) and the shift is purely along x.
    shiftBoth(camera, k * camera.viewVector[2], 0.0f, -k * camera.viewVector[0]);
}

void panBy(Scene::CameraData& camera, float dx, float dy)
{
    const float k = camera.panSpeed;
    const float* v = camera.viewVector;
    shiftBoth(camera, k * dx * v[2], -k * dy, -k * dx * v[0]);
}

void translateBy(Scene::CameraData& camera, const float offset[3])
{
    shiftBoth(camera, offset[0], offset[1], offset[2]);
}

// The slot is not wrapped here and may leave [0, 360).
float rotationStepUp(Scene::CameraData& camera, float amount)
{
    const float delta = amount * camera.rotationSpeed;
    camera.eulerAngles[1] += delta;
    return delta;
}

float rotationStepDown(Scene::CameraData& camera, float amount)
{
    return rotationStepUp(camera, -amount);
}

float rotationStepLeft(Scene::CameraData& camera, float amount)
{
    return rotationStepRight(camera, -amount);
}

float rotationStepRight(Scene::CameraData& camera, float amount)
{
    const float delta = amount * camera.rotationSpeed;
    camera.eulerAngles[0] += delta;
    return delta;
}

float rotationStepRollRight(Scene::CameraData& camera, float amount)
{
    return rotationStepRollLeft(camera, -amount);
}

float rotationStepRollLeft(Scene::CameraData& camera, float amount)
{
    const float delta = amount * camera.rotationSpeed;
    // The roll slot counts against the returned δ, so the caller has to turn by the returned
    // value, not by the change of the slot.
    camera.eulerAngles[2] -= delta;
    return delta;
}

void toggleProjection(Scene::CameraData& camera)
{
    camera.projectionType = (camera.projectionType & 1) == 0 ? 1 : 0;
}

void clearViewRotation(Scene::CameraData& camera)
{
    std::fill(std::begin(camera.eulerAngles), std::end(camera.eulerAngles), 0.0f);
    setIdentity(camera.viewRotation);
    setIdentity(camera.model);
    setIdentity(camera.inverseModel);
}

void setFieldOfViewClamped(Scene::CameraData& camera, float degrees)
{
    // A NaN or infinite value keeps the old field of view.
    if (std::isfinite(degrees))
        camera.fieldOfView = std::clamp(degrees, 10.0f, 90.0f);
}

void setAspectClamped(Scene::CameraData& camera, float aspect)
{
    // The test is false for NaN as well, which therefore gives 1; 0.05 becomes 0.1.
    camera.aspect = aspect > 0.0f ? std::clamp(aspect, 0.1f, 10.0f) : 1.0f;
}

void fitViewportToAspect(Scene::CameraData& camera, float aspect)
{
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return;
    // The height leads when both sizes are set: 600 at an aspect of 1.5 gives a width of 900.
    if (camera.viewportHeight != 0)
        camera.viewportWidth = roundedSize(static_cast<double>(camera.viewportHeight) * aspect);
    else if (camera.viewportWidth != 0)
        camera.viewportHeight = roundedSize(static_cast<double>(camera.viewportWidth) / aspect);
}

void setOutlineWidthClamped(Scene::CameraData& camera, std::uint32_t width)
{
    camera.outlineWidth = std::min<std::uint32_t>(width, 3u);
}
