// Scene::SceneRotationComponent: continuous rotation of a structure's view. A registry context
// record despite its name.
#pragma once

#include <cstdint>

namespace Scene {

struct SceneRotationComponent {
    float speed[3] = {0.0f, 0.0f, 0.0f};     // degrees per second about each axis
    bool enabled[3] = {true, true, true};   // whether each axis index takes part
    std::uint8_t axes = 0;                   // 0 camera, 1 Cartesian, 2 crystallographic axes; others turn nothing
    bool paused = false;
};

}  // namespace Scene
