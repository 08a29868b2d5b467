// Framing: moves a camera along its view direction so that everything visible fits into the
// picture with a margin, for perspective and orthographic projection. Only the camera position
// changes; the look-at point, rotation, field of view and projection stay.
#pragma once

#include <cstdint>                     // fields

#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

enum class FitCameraMode : std::uint8_t {
    None = 0,           // nothing is done
    Always = 1,
    OnlyFarther = 2,    // move only when the camera has to go farther away
    OnlyCloser = 3,     // move only when it has to come closer
};

class Structure;

// False when camera is no camera of the structure, the margin is outside [0, 0.4] or nothing
// visible could be framed; true otherwise (also when the camera did not move). Mode None: true.
bool fitCamera(Structure& structure, entt::entity camera, float margin, FitCameraMode mode);

class FitCameraCommand final : public StructureCommand {
public:
    // fitCamera with the fields below.
    bool execute(Structure& structure) override;

    entt::entity camera = entt::null;
    float margin = 0.1f;
    std::uint8_t mode = static_cast<std::uint8_t>(FitCameraMode::Always);
};
