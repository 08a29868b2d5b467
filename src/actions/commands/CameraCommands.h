// The camera operations that the view events run: resolving the event's camera, pans, moves,
// rotations, alignments along Cartesian and cell directions, projections, focusing, the view
// clipboard texts, and activating and creating views.
//
// FIXME-VIEWPORT: the least form of the viewport subsystem's camera layer, built on the camera
// record operations of scene/camera; it moves there when that subsystem is built.
#pragma once

#include <array>                   // points and directions
#include <cstdint>                 // flags
#include <functional>              // the operation of withActiveCamera
#include <memory>                  // std::weak_ptr
#include <string>                  // clipboard texts

#include "ecs/Entity.h"          // entt::entity
#include "scene/camera/CameraEntity.h" // CameraEntity

class Structure;

// Locks the head's structure; takes its camera, or the active camera when the head names the null
// entity; when that entity is a camera, calls `operation` with it and then sets the structure's
// modified flag. Nothing otherwise. The caller holds no structure lock.
void withActiveCamera(const std::weak_ptr<Structure>& structure, std::uint32_t camera,
                      const std::function<void(CameraEntity&)>& operation);

// Position and look-at point move together by (dx, dy, 0)·pan factor in view coordinates.
void panCamera(const CameraEntity& camera, float dx, float dy);
// The position moves toward the look-at point (positive amount) along the view axis by
// amount·pan factor; the look-at point stays.
void moveCamera(const CameraEntity& camera, float amount);
// angle·rotation factor is added to Euler angle `axisIndex`, and the view turns by it about `axis`.
void rotateCameraView(const CameraEntity& camera, int axisIndex, const std::array<float, 3>& axis, float angle);
// The view turns by the angle (degrees) about the axis (view coordinates); no factor.
void rotateCamera(const CameraEntity& camera, const std::array<float, 3>& axis, float angle);
// The view rotation from nine floats m0, m1, m2 (the columns; the third is the view axis).
void setCameraRotation(const CameraEntity& camera, const float rotation[9]);
// The view rotation that looks along the Cartesian direction (normalised unless |d|² < 1e-8).
void alignCameraAlong(const CameraEntity& camera, const std::array<double, 3>& direction);
// Sets the projection (0 orthographic, 1 perspective); answers the type read back.
int setCameraProjection(const CameraEntity& camera, int type);
// Position = point + (0, 0, view distance), look-at point = point; with `asCentre` the rotation
// centre becomes the point too.
void focusCamera(const CameraEntity& camera, const std::array<float, 3>& point, bool asCentre);
void setCameraRotationCentre(const CameraEntity& camera, const std::array<float, 3>& point);

// The view as compact JSON {"viewData": {"pos", "lookAt", "rotation", "rotationCenter",
// "perspective", then "fov" or "ortho"}}.
std::string viewToJson(const CameraEntity& camera);
// Which parts of a view text to apply.
struct ViewParts {
    bool position = true, lookAt = true, rotation = true, rotationCenter = true, projection = true, fieldOfView = true;
};
// Applies the parts of `text` (at most 1024 characters; "fov" clamped to 10 … 90, "ortho" at least
// 0.01); false, changing nothing, on any size, parse or type error.
bool applyViewJson(const CameraEntity& camera, const std::string& text, const ViewParts& parts);

// Makes the camera the active one (when it is not already), sets the dirty flag; answers whether
// it changed.
bool activateView(Structure& structure, entt::entity camera);
// A new view "View {:d}" with the source's record and pen settings (no strokes), made active.
entt::entity createViewFrom(Structure& structure, entt::entity source);
