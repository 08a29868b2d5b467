// Scene::SceneRotationComponent: continuous rotation of a structure's view. A registry context
// record despite its name.
#pragma once

#include <cstdint>

namespace Scene {

struct SceneRotationComponent {
    float speed[3] = {0.0f, 0.0f, 0.0f};     // degrees per second about each axis
    std::uint8_t axisEnabled[3] = {1, 1, 1};
    std::uint8_t axisFrame = 0;              // 2: the cell directions when the cell is periodic
    std::uint8_t paused = 0;
};

}  // namespace Scene
