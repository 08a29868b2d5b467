// Index
//   access forms ..... data, modify, queryInt, queryFloat, queryVector3
//   getters .......... getProjectionType … getViewVector
//   setters .......... geometric setters, rotations, viewport size, image settings
//   update ........... updateCamera, requestRedraw
#include "scene/camera/CameraEntity.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "scene/Components.h"            // Scene::UpdateRequestComponent
#include "scene/Structure.h"             // Structure, CameraEntity::withLockedData
#include "scene/camera/CameraMath.h"     // updateViewVector, rebuildCameraMatrices, rotateView
#include "scene/camera/CameraOperations.h" // panUp, panLeft, setAspectClamped

// ---------------------------------------------------------------------------------------------
// Access forms
// ---------------------------------------------------------------------------------------------

Scene::CameraData* CameraEntity::data() const
{
    // The null test comes first because the lock itself is reached through the structure pointer.
    if (isNull())
        return nullptr;
    std::shared_lock hold(structure->lock);
    return structure->registry.try_get<Scene::CameraData>(entity);
}

bool CameraEntity::modify(const std::function<void(Scene::CameraData&)>& operation) const
{
    // The result tells whether a record was found and the operation ran, which rotateEulerAngle
    // relies on.
    return withLockedData([&](Scene::CameraData& record) { operation(record); });
}

int CameraEntity::queryInt(const std::function<int(const Scene::CameraData&)>& operation) const
{
    // The start value is the answer for a handle without a record, since the lambda then never
    // runs.
    int result = 0;
    withLockedData([&](Scene::CameraData& record) { result = operation(record); });
    return result;
}

float CameraEntity::queryFloat(const std::function<float(const Scene::CameraData&)>& operation) const
{
    float result = 0.0f;
    withLockedData([&](Scene::CameraData& record) { result = operation(record); });
    return result;
}

std::array<float, 3>
CameraEntity::queryVector3(const std::function<std::array<float, 3>(const Scene::CameraData&)>& operation) const
{
    // Value-initialised, so a missing record reads as (0, 0, 0).
    std::array<float, 3> result{};
    withLockedData([&](Scene::CameraData& record) { result = operation(record); });
    return result;
}

// ---------------------------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------------------------

int CameraEntity::getProjectionType() const
{
    return queryInt([](const Scene::CameraData& r) { return r.projectionType; });
}

bool CameraEntity::isOrthographic() const
{
    // The comparison runs inside the query, so a missing record answers false, although
    // getProjectionType answers 0 for it.
    return queryInt([](const Scene::CameraData& r) { return r.projectionType == 0 ? 1 : 0; }) != 0;
}

int CameraEntity::getColorFilter() const
{
    return queryInt([](const Scene::CameraData& r) { return r.colorFilter; });
}

std::array<float, 4> CameraEntity::getRotation() const
{
    // Starts as the identity rotation, so a missing record still gives a unit quaternion. The
    // queryVector3 form would not fit four values.
    std::array<float, 4> q{0.0f, 0.0f, 0.0f, 1.0f};
    withLockedData([&](Scene::CameraData& r) { q = {r.rotation[0], r.rotation[1], r.rotation[2], r.rotation[3]}; });
    return q;
}

bool CameraEntity::hasFixedAspectRatio() const
{
    return queryInt([](const Scene::CameraData& r) { return r.fixedAspect ? 1 : 0; }) != 0;
}

float CameraEntity::getAspect() const
{
    return queryFloat([](const Scene::CameraData& r) { return r.aspect; });
}

std::array<float, 3> CameraEntity::getPosition() const
{
    return queryVector3([](const Scene::CameraData& r) { return std::array<float, 3>{r.position[0], r.position[1], r.position[2]}; });
}

std::array<float, 3> CameraEntity::getLookAt() const
{
    return queryVector3([](const Scene::CameraData& r) { return std::array<float, 3>{r.lookAt[0], r.lookAt[1], r.lookAt[2]}; });
}

std::array<float, 3> CameraEntity::getViewVector() const
{
    return queryVector3(
        [](const Scene::CameraData& r) { return std::array<float, 3>{r.viewVector[0], r.viewVector[1], r.viewVector[2]}; });
}

// ---------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------

void CameraEntity::storeAndUpdate(const std::function<void(Scene::CameraData&)>& store) const
{
    // The store and the view vector update share one hold of the record's mutex, so no other
    // holder of it sees a new position or target with the old view vector.
    modify([&](Scene::CameraData& record) {
        store(record);
        updateViewVector(record);
    });
    // Runs after modify has returned. The record's std::mutex is not recursive and updateCamera
    // locks it again, so calling it inside the lambda would lock up the thread.
    updateCamera();
}

void CameraEntity::setPosition(const std::array<float, 3>& position) const
{
    storeAndUpdate([&](Scene::CameraData& r) { std::copy(position.begin(), position.end(), r.position); });
}

void CameraEntity::setLookAt(const std::array<float, 3>& lookAt) const
{
    storeAndUpdate([&](Scene::CameraData& r) { std::copy(lookAt.begin(), lookAt.end(), r.lookAt); });
}

void CameraEntity::setRotationCenter(const std::array<float, 3>& centre) const
{
    storeAndUpdate([&](Scene::CameraData& r) { std::copy(centre.begin(), centre.end(), r.rotationCenter); });
}

void CameraEntity::setProjectionType(int type) const
{
    // The value is stored unclamped; isOrthographic is true for 0 alone.
    storeAndUpdate([&](Scene::CameraData& r) { r.projectionType = type; });
}

void CameraEntity::panUp(float amount) const
{
    // The leading :: picks the free function that works on the record. Without it the name would
    // find this member, which takes no record.
    storeAndUpdate([&](Scene::CameraData& r) { ::panUp(r, amount); });
}

void CameraEntity::panLeft(float amount) const
{
    storeAndUpdate([&](Scene::CameraData& r) { ::panLeft(r, amount); });
}

void CameraEntity::refresh() const
{
    // The empty store changes no field itself, but still runs the view vector update, the matrix
    // rebuild and the redraw request.
    storeAndUpdate([](Scene::CameraData&) {});
}

void CameraEntity::setRotation(const Mat3f& rotation) const
{
    // Goes through modify directly, not storeAndUpdate, so updateViewVector is not called from
    // here.
    modify([&](Scene::CameraData& r) { setViewRotation(r, rotation); });
    updateCamera();
}

void CameraEntity::rotate(const Vec3f& axis, float angleDegrees) const
{
    modify([&](Scene::CameraData& r) { rotateView(r, axis, angleDegrees); });
    updateCamera();
}

void CameraEntity::rotateEulerAngle(int index, float value) const
{
    float delta = 0.0f;
    // Only the slot's new value is stored here, and the difference is carried out of the lock.
    // Without a record there is nothing to turn, so the method ends before rotate.
    if (!modify([&](Scene::CameraData& r) { delta = setEulerAngle(r, index, value); }))
        return;
    // Turns by the difference, not by the value: a slot going from 30 to 50 degrees turns the view
    // by 20. This has to follow the modify above, as rotate takes the same locks again.
    rotate(eulerAngleAxis(index), delta);
}

void CameraEntity::setViewportSize(std::uint32_t width, std::uint32_t height) const
{
    // Starts as true so that a handle without a record, for which the lambda never runs, also
    // skips the update at the end.
    bool fixed = true;
    modify([&](Scene::CameraData& r) {
        r.viewportWidth = width;
        r.viewportHeight = height;
        fixed = r.fixedAspect;
        // The casts keep the division in floats: 1600 × 900 gives about 1.78, where integers would
        // give 1. The zero test covers both sizes, so an empty view passes 1 instead of 0 or a
        // division by zero.
        if (!fixed)
            setAspectClamped(r, width != 0 && height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    });
    // With a fixed aspect only the two sizes change; neither the matrices nor the redraw request
    // are touched here.
    if (!fixed)
        updateCamera();
}

void CameraEntity::setGamma(float gamma) const
{
    modify([&](Scene::CameraData& r) {
        r.gamma = gamma;
        // A gamma of 2 gives 0.5. Zero, negative and NaN values fail the test and give 1, while
        // the gamma field keeps the value as passed.
        r.inverseGamma = gamma > 0.0f ? 1.0f / gamma : 1.0f;
    });
    requestRedraw();
}

void CameraEntity::setColorFilter(int filter) const
{
    modify([&](Scene::CameraData& r) { r.colorFilter = filter; });
    requestRedraw();
}

void CameraEntity::setFixedAspect(bool fixed) const
{
    // The current aspect stays as it is; releasing the fixed aspect takes effect at the next
    // setViewportSize.
    modify([&](Scene::CameraData& r) { r.fixedAspect = fixed; });
}

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

void CameraEntity::updateCamera() const
{
    // Each modify takes and releases the locks on its own. The redraw request must stay outside
    // them: it needs the structure lock exclusively, which can't be had while this thread still
    // holds it shared.
    modify(rebuildCameraMatrices);
    modify(wrapEulerAngles);
    requestRedraw();
}

void CameraEntity::requestRedraw() const
{
    if (isNull())
        return;
    // Exclusive, because adding a component changes the registry's storage, unlike the record
    // edits that run under the shared lock.
    std::unique_lock hold(structure->lock);
    // The entity may have been destroyed since the handle was made, hence the validity test.
    // Replacing is allowed because an earlier request may still be attached, and a plain emplace
    // must not meet an existing component.
    if (structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::UpdateRequestComponent>(entity, 0);
}
