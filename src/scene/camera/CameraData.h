// The record of one view's camera and the view's on-screen pen drawing. Plain data in a low
// layer: the viewport and the renderer work on it, the structure model only creates it.
#pragma once

#include <cstdint>  // fixed-width fields
#include <memory>   // the record's own mutex
#include <mutex>    // std::mutex
#include <vector>   // pen strokes

namespace Scene {

// A mutex held through an owning pointer, so that records holding one can live in component
// storages: a copy or a copy assignment gives the target a mutex of its own, never the source's.
class OwnedMutex {
public:
    OwnedMutex() : mutex_(std::make_unique<std::mutex>()) {}
    OwnedMutex(const OwnedMutex&) : mutex_(std::make_unique<std::mutex>()) {}
    OwnedMutex& operator=(const OwnedMutex&) { return *this; }
    OwnedMutex(OwnedMutex&&) noexcept = default;
    OwnedMutex& operator=(OwnedMutex&&) noexcept = default;

    std::mutex& get() const { return *mutex_; }   // valid unless moved from

private:
    std::unique_ptr<std::mutex> mutex_;
};

// Vectors are three floats, matrices sixteen floats column-major; angles in degrees, lengths in Å.
struct CameraData {
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inverseProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float viewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float modelViewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inverseModel[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float viewRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float position[3] = {0.0f, 0.0f, 25.0f};
    float sceneEye[3] = {0.0f, 0.0f, 25.0f};
    float lookAt[3] = {0.0f, 0.0f, 0.0f};
    float viewVector[3] = {0.0f, 0.0f, 1.0f};
    float eulerAngles[3] = {0.0f, 0.0f, 0.0f};
    float rotationCenter[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // unit quaternion (x, y, z, w)
    std::int32_t projectionType = 0;                 // 0 orthographic, 1 perspective
    std::uint32_t viewportWidth = 1000;
    std::uint32_t viewportHeight = 1000;
    float nearPlane = 0.1f;
    float farPlane = 5000.0f;
    float fieldOfView = 30.0f;
    float aspect = 16.0f / 9.0f;
    float halfWidth = 16.0f / 9.0f;
    float halfHeight = 1.0f;
    float distance = 1.0f;
    std::uint32_t outlineWidth = 0;
    float outlineColor[3] = {0.0f, 0.0f, 0.0f};
    float gamma = 1.0f;
    float inverseGamma = 1.0f;
    std::int32_t colorFilter = 0;
    bool fixedAspect = false;
    OwnedMutex mutex;   // serialises access to the record
    float inverseView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float sceneLookAt[3] = {0.0f, 0.0f, 0.0f};
    float sceneRotationCenter[3] = {0.0f, 0.0f, 0.0f};
    float sceneViewDirection[3] = {0.0f, 0.0f, 0.0f};
    float panSpeed = 1.0f;
    float rotationSpeed = 1.0f;
};

struct CameraOSDPoint {
    float x = 0.0f;          // relative to the view's size; negative x separates strokes
    float y = 0.0f;
    float t = 0.0f;          // line thickness in pixels
    std::uint32_t c = 0;     // packed colour, red in the lowest byte
};

struct CameraOSDDrawingComponent {
    std::vector<CameraOSDPoint> strokes;
    float lineWidth = 4.0f;
    std::uint32_t lineColor = 0xFF0000FFu;
};

}  // namespace Scene
