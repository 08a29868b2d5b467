// The handle through which all code reads and changes a view's camera record: locked access forms,
// getters, and setters that re-establish the record's consistency rules after a geometric change.
#pragma once

#include <array>                          // vectors
#include <cstdint>                        // viewport sizes
#include <functional>                     // camera operations

#include "kernel/crystal/LinearAlgebra.h" // Vec3f, Mat3f
#include "ecs/Entity.h"                   // entt::entity
#include "scene/EntityHandle.h"           // EntityHandle
#include "scene/camera/CameraData.h"      // Scene::CameraData, Scene::CameraOSDDrawingComponent

class Structure;

// Contract: the entity is a live camera carrying Scene::CameraData (callers check isCamera or take
// the active camera). Every form takes the structure lock shared, then the record's mutex, so the
// caller must not hold the structure lock. A handle without a record changes nothing and answers
// the empty value.
class CameraEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    ~CameraEntity() override = default;

    // The record's address, looked up under the shared structure lock (released on return); null
    // when the entity carries none. The caller holds the structure lock while it uses the address
    // and the record's mutex while it touches the fields.
    Scene::CameraData* data() const;

    // Runs fn on the record under the shared structure lock and the record's own mutex; answers
    // false (without calling fn) when the entity has no record.
    template<typename Fn>
    bool withLockedData(Fn&& fn) const;

    bool modify(const std::function<void(Scene::CameraData&)>& operation) const;   // a writing operation
    int queryInt(const std::function<int(const Scene::CameraData&)>& operation) const;         // 0 without record
    float queryFloat(const std::function<float(const Scene::CameraData&)>& operation) const;   // 0 without record
    std::array<float, 3> queryVector3(const std::function<std::array<float, 3>(const Scene::CameraData&)>& operation) const;

    int getProjectionType() const;
    bool isOrthographic() const;   // projectionType == 0
    int getColorFilter() const;
    std::array<float, 4> getRotation() const;   // quaternion (x, y, z, w)
    bool hasFixedAspectRatio() const;
    float getAspect() const;
    std::array<float, 3> getPosition() const;
    std::array<float, 3> getLookAt() const;
    std::array<float, 3> getViewVector() const;

    // Geometric setters: the store, then updateViewVector and updateCamera.
    void setPosition(const std::array<float, 3>& position) const;
    void setLookAt(const std::array<float, 3>& lookAt) const;
    void setRotationCenter(const std::array<float, 3>& centre) const;
    void setProjectionType(int type) const;
    void panUp(float amount) const;
    void panLeft(float amount) const;
    void refresh() const;

    // The view rotation from a rotation given by rows and columns (Mat3f row r, column c), then
    // the camera update.
    void setRotation(const Mat3f& rotation) const;
    // rotateView (axis, angle in degrees), then the camera update.
    void rotate(const Vec3f& axis, float angleDegrees) const;
    // The Euler slot of `index` set to `value`, then one turn by the difference about the slot's axis.
    void rotateEulerAngle(int index, float value) const;

    // Both sizes stored; without a fixed aspect the aspect follows (1 when a size is 0) and the
    // camera updates.
    void setViewportSize(std::uint32_t width, std::uint32_t height) const;
    void setGamma(float gamma) const;          // inverseGamma = 1/gamma, or 1 when gamma ≤ 0; redraw
    void setColorFilter(int filter) const;     // redraw
    void setFixedAspect(bool fixed) const;     // nothing else

    // Matrices and angles rebuilt, then a redraw request on the camera entity.
    void updateCamera() const;
    // Only the redraw request of updateCamera.
    void requestRedraw() const;

private:
    // A store followed by updateViewVector, then updateCamera.
    void storeAndUpdate(const std::function<void(Scene::CameraData&)>& store) const;
};
