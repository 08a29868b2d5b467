// The locked operations on a view's camera: reads and writes of its record under the shared
// structure lock and the record's own mutex, each geometric write followed by the height rule and
// the camera update (matrices, angles, a redraw request). The caller holds no structure lock.
#pragma once

#include <array>                  // vectors
#include <functional>             // operations

#include "crystal/kernel/LinearAlgebra.h" // Mat3f
#include "scene/camera/CameraEntity.h" // CameraEntity

class CameraOperations {
public:
    explicit CameraOperations(const CameraEntity& camera) : camera(camera) {}

    // Runs a writing operation on the record; false when the entity carries none.
    bool modify(const std::function<void(Scene::CameraData&)>& operation) const;
    // A reading operation's integer result; 0 when the entity carries no record.
    int queryInt(const std::function<int(const Scene::CameraData&)>& operation) const;

    std::array<float, 3> getViewVector() const;
    std::array<float, 3> getLookAt() const;
    std::array<float, 3> getPosition() const;
    int getProjectionType() const;

    void setPosition(const std::array<float, 3>& position) const;
    void setLookAt(const std::array<float, 3>& lookAt) const;
    void setRotationCenter(const std::array<float, 3>& centre) const;
    void setProjectionType(int type) const;
    // The rotation as three 3-vectors m0, m1, m2 (Mat3f columns): rows R, T, D stored as
    // m0 = (R.x, T.x, D.x), m1 = (R.y, T.y, D.y), m2 = (R.z, T.z, D.z).
    void setRotation(const Mat3f& rotation) const;

    // Matrices and angles rebuilt, then a redraw request on the camera entity.
    void updateCamera() const;

    CameraEntity camera;

private:
    void updateAfter(const std::function<void(Scene::CameraData&)>& store) const;
};
