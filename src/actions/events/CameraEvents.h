// Events that change a structure's point of view: pans, moves, rotations and rolls, views along
// axes and cell directions, projections, focusing, copying and pasting a view, creating,
// activating and cycling views, Reset Zoom, Cycle Alignment and Reset Rotation.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr

#include "ecs/Entity.h"  // entt::null

class Structure;

// Every camera event begins with these two fields: the structure, and the camera (view) entity
// to change, the null entity meaning the structure's active camera.
inline constexpr std::uint32_t kNullCameraEntity = entt::to_integral(entt::entity(entt::null));

#define QUORVIN_CAMERA_EVENT_HEAD                 \
    std::weak_ptr<Structure> structure;           \
    std::uint32_t camera = kNullCameraEntity

struct CameraEventHead { QUORVIN_CAMERA_EVENT_HEAD; };

struct CameraPanLeftEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraPanRightEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraPanUpEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraPanDownEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraMoveForwardEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraMoveBackwardEvent { QUORVIN_CAMERA_EVENT_HEAD; float amount = 1.0f; };
struct CameraPanEvent { QUORVIN_CAMERA_EVENT_HEAD; float dx = 0.0f; float dy = 0.0f; };
// Angles in degrees, before the camera's rotation factor.
struct CameraRotateUpEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraRotateDownEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraRotateLeftEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraRotateRightEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraRollRightEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraRollLeftEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 1.0f; };
struct CameraDragEvent { QUORVIN_CAMERA_EVENT_HEAD; float angle = 0.0f; float axis[3] = {0, 0, 1}; };
struct SetEulerAngleEvent { QUORVIN_CAMERA_EVENT_HEAD; float value = 0.0f; std::int32_t index = 0; };  // unposted

// A 3×3 rotation given row by row.
struct ViewAlongAxisEvent { QUORVIN_CAMERA_EVENT_HEAD; float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; };
struct ViewAlongDefaultAxisEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t flag = 0; };  // unposted
struct ViewAlongDirectionEvent { QUORVIN_CAMERA_EVENT_HEAD; float u = 0.0f; float v = 0.0f; float w = 1.0f; };  // unposted
struct ViewAlongBAxisEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t flag = 0; };  // unposted
struct ViewAlongCAxisEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t flag = 0; };  // unposted

struct SetProjectionEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint32_t type = 0; };  // 0 ortho, 1 perspective
struct ToggleProjectionEvent { QUORVIN_CAMERA_EVENT_HEAD; };
struct SetPerspectiveEvent { QUORVIN_CAMERA_EVENT_HEAD; };  // unposted
struct SetOrthographicEvent { QUORVIN_CAMERA_EVENT_HEAD; };  // unposted

struct SetCameraPositionEvent { QUORVIN_CAMERA_EVENT_HEAD; float point[3] = {0, 0, 0}; };  // unposted
struct FocusCameraEvent { QUORVIN_CAMERA_EVENT_HEAD; float point[3] = {0, 0, 0}; };  // unposted
struct SetRotationCenterEvent { QUORVIN_CAMERA_EVENT_HEAD; float point[3] = {0, 0, 0}; };  // unposted
struct FocusObjectEvent { QUORVIN_CAMERA_EVENT_HEAD; float point[3] = {0, 0, 0}; };

struct CopyViewEvent { QUORVIN_CAMERA_EVENT_HEAD; };
// Which parts of the clipboard view to apply (nonzero: apply); fieldOfView governs "fov" and "ortho".
struct PasteViewEvent {
    QUORVIN_CAMERA_EVENT_HEAD;
    std::uint8_t position = 1, lookAt = 1, rotation = 1, rotationCenter = 1, projection = 1, fieldOfView = 1;
};
struct PasteViewToActiveEvent { QUORVIN_CAMERA_EVENT_HEAD; };

struct ActivateViewEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t notify = 0; };
struct CreateViewEvent { QUORVIN_CAMERA_EVENT_HEAD; };
struct ResetRotationEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t notify = 0; std::uint8_t recordUndoStep = 0; };  // unposted
// fitMode: 0 no framing; 1 frame; 2 only when the camera moves away; 3 only when it moves closer.
struct ResetZoomEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t fitMode = 1; std::uint8_t notify = 0; };
struct CycleAlignmentEvent { QUORVIN_CAMERA_EVENT_HEAD; std::uint8_t reverse = 0; };
struct CycleViewEvent { std::weak_ptr<Structure> structure; };

#undef QUORVIN_CAMERA_EVENT_HEAD
