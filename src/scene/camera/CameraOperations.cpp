#include "scene/camera/CameraOperations.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "scene/Components.h"         // Scene::UpdateRequestComponent
#include "scene/Structure.h"          // Structure, CameraEntity::withLockedData
#include "scene/camera/CameraMath.h"  // updateViewVector, rebuildCameraMatrices, wrapEulerAngles

bool CameraOperations::modify(const std::function<void(Scene::CameraData&)>& operation) const
{
    return camera.withLockedData([&](Scene::CameraData& record) { operation(record); });
}

int CameraOperations::queryInt(const std::function<int(const Scene::CameraData&)>& operation) const
{
    int result = 0;
    camera.withLockedData([&](Scene::CameraData& record) { result = operation(record); });
    return result;
}

namespace {

std::array<float, 3> copy3(const float* v)
{
    return {v[0], v[1], v[2]};
}

}  // namespace

std::array<float, 3> CameraOperations::getViewVector() const
{
    std::array<float, 3> v{};
    camera.withLockedData([&](Scene::CameraData& record) { v = copy3(record.viewVector); });
    return v;
}

std::array<float, 3> CameraOperations::getLookAt() const
{
    std::array<float, 3> v{};
    camera.withLockedData([&](Scene::CameraData& record) { v = copy3(record.lookAt); });
    return v;
}

std::array<float, 3> CameraOperations::getPosition() const
{
    std::array<float, 3> v{};
    camera.withLockedData([&](Scene::CameraData& record) { v = copy3(record.position); });
    return v;
}

int CameraOperations::getProjectionType() const
{
    return queryInt([](const Scene::CameraData& record) { return record.projectionType; });
}

void CameraOperations::updateCamera() const
{
    modify(rebuildCameraMatrices);
    modify(wrapEulerAngles);
    if (camera.isNull())
        return;
    std::unique_lock hold(camera.structure->lock);
    if (camera.structure->registry.valid(camera.entity))
        camera.structure->registry.emplace_or_replace<Scene::UpdateRequestComponent>(camera.entity, 0);
}

void CameraOperations::updateAfter(const std::function<void(Scene::CameraData&)>& store) const
{
    modify([&](Scene::CameraData& record) {
        store(record);
        updateViewVector(record);
    });
    updateCamera();
}

void CameraOperations::setPosition(const std::array<float, 3>& position) const
{
    updateAfter([&](Scene::CameraData& r) {
        for (int i = 0; i < 3; ++i)
            r.position[i] = position[i];
    });
}

void CameraOperations::setLookAt(const std::array<float, 3>& lookAt) const
{
    updateAfter([&](Scene::CameraData& r) {
        for (int i = 0; i < 3; ++i)
            r.lookAt[i] = lookAt[i];
    });
}

void CameraOperations::setRotationCenter(const std::array<float, 3>& centre) const
{
    updateAfter([&](Scene::CameraData& r) {
        for (int i = 0; i < 3; ++i)
            r.rotationCenter[i] = centre[i];
    });
}

void CameraOperations::setProjectionType(int type) const
{
    updateAfter([&](Scene::CameraData& r) { r.projectionType = type; });
}

void CameraOperations::setRotation(const Mat3f& rotation) const
{
    modify([&](Scene::CameraData& r) { setViewRotation(r, rotation); });
    updateCamera();
}
