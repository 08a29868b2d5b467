// The camera services of the views section: storing a view rotation and a projection and
// deriving every other field with the camera record's own rules (CameraMath), and the
// float-vector JSON helpers. All work on a Scene::CameraData under its locking accessor.
#pragma once

#include <nlohmann/json.hpp>   // nlohmann::json

#include "scene/camera/CameraData.h" // Scene::CameraData

class CameraEntity;

nlohmann::json vec3fToJson(const float* v);  // three floats, unrounded
nlohmann::json vec4fToJson(const float* v);  // four floats, unrounded

// View distance and view vector from the stored eye (no height rule), then every derived field.
void updateCameraData(Scene::CameraData& data);
// Stores a 3×3 row-major rotation m as the view rotation (its transpose, column-major 4×4).
void setCameraRotation(Scene::CameraData& data, const float m[9]);
// 1 perspective, 0 orthographic; keeps the camera at least 1 Å above its look-at point along z.
void setCameraProjectionType(Scene::CameraData& data, std::int32_t type);
