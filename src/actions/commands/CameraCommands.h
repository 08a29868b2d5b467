// The view commands that the view events run: resolving the event's camera, pans, moves, rotations
// and rolls, views along axes and crystal directions, projections, focusing, resetting the
// rotation, activating and creating views, and the view clipboard's copy and paste.
#pragma once

#include <array>                       // points and directions
#include <cstdint>                     // camera ids
#include <functional>                  // the operation of withActiveCamera
#include <memory>                      // std::weak_ptr
#include <optional>                    // rotations that may not exist
#include <string>                      // clipboard texts

#include "kernel/crystal/LinearAlgebra.h" // Vec3f, Mat3f
#include "ecs/Entity.h"                // entt::entity
#include "scene/camera/CameraEntity.h" // CameraEntity

class Structure;
struct CellMatrices;

// The event's camera: the structure's active camera when the id is null (EnTT's null or all 24
// index bits set), else the id.
entt::entity resolveCamera(Structure& structure, std::uint32_t camera);

// Locks the structure; resolves its camera; when that is a camera, runs `operation` with it and
// sets the structure's modified flag (unless `markModified` is false: copying a view changes
// nothing). Nothing otherwise. The caller holds no structure lock.
void withActiveCamera(const std::weak_ptr<Structure>& structure, std::uint32_t camera,
                      const std::function<void(CameraEntity&)>& operation, bool markModified = true);

// Turns by the step that `step` answers (a rotationStep form) about `axis`.
void rotateByStep(const CameraEntity& camera, float (*step)(Scene::CameraData&, float), float amount, const Vec3f& axis);
// A camera operation followed by updateViewVector and updateCamera.
void changeAndUpdate(const CameraEntity& camera, const std::function<void(Scene::CameraData&)>& change);

// The rotation that looks along the crystal direction (u, v, w); none for a zero direction, where
// unit(0) would turn the structure into NaN.
std::optional<Mat3f> rotationAlongDirection(const CellMatrices& cell, const Vec3f& uvw);
// Looking along ±b (flag set: −b) with the screen's z axis kept up, and along ±c.
std::optional<Mat3f> rotationAlongBAxis(const CellMatrices& cell, bool flag);
std::optional<Mat3f> rotationAlongCAxis(const CellMatrices& cell, bool flag);
// The rows (0, 0, −s), (0, 1, 0), (s, 0, 0); s = 1 with the flag, else −1.
Mat3f rotationAlongDefaultAxis(bool flag);

// Eye = (p.x, p.y, p.z + distance), look-at point and rotation centre = p; then the updates.
void focusOnPoint(const CameraEntity& camera, const std::array<float, 3>& point);

// Makes the view active when it is not already and asks for a redraw; answers whether it changed.
bool activateView(Structure& structure, entt::entity camera);
// A new view with the source's record and pen settings (no strokes), made active.
entt::entity createViewFrom(Structure& structure, entt::entity source);

// The view as compact JSON {"viewData": {...}} with keys in byte order.
std::string copyViewText(const CameraEntity& camera);
// Which parts of a view text to apply.
struct ViewPasteParts {
    bool position = true, lookAt = true, rotation = true, rotationCenter = true, projection = true, zoom = true;
};
enum class PasteViewStatus : std::uint8_t { Applied, FormatError };
// Applies the chosen parts of `text` (utf16Length: its length in UTF-16 code units). A part whose
// key is missing or malformed is skipped; numbers that are not finite as floats count as
// malformed, and a rotation is normalised (skipped when its length is near 0), so that clipboard
// text can never store a scale, a shear or a NaN. FormatError changes nothing.
[[nodiscard]] PasteViewStatus pasteViewText(const CameraEntity& camera, const std::string& text,
                                            std::size_t utf16Length, const ViewPasteParts& parts);
