// Least camera maths for loading views.
#include "io/document/sections/ViewCamera.h"

#include <algorithm>  // std::max
#include <cmath>      // std::sqrt

#include "scene/camera/CameraMath.h"  // rebuildCameraMatrices, wrapEulerAngles

using nlohmann::json;

json vec3fToJson(const float* v) { return json::array({v[0], v[1], v[2]}); }
json vec4fToJson(const float* v) { return json::array({v[0], v[1], v[2], v[3]}); }

void updateCameraData(Scene::CameraData& data)
{
    // The stored eye is kept as it was read: the distance and view vector without the height
    // rule, then the record's own consistency rules for every derived field.
    float v[3] = {data.position[0] - data.lookAt[0], data.position[1] - data.lookAt[1], data.position[2] - data.lookAt[2]};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    data.distance = length;
    if (length > 0.0f)
        for (int k = 0; k < 3; ++k)
            data.viewVector[k] = v[k] / length;
    rebuildCameraMatrices(data);
    wrapEulerAngles(data);
}

void setCameraRotation(Scene::CameraData& data, const float m[9])
{
    float* s = data.viewRotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s[4 * c + r] = m[3 * c + r];  // Rᵀ(r, c) = R(c, r)
    updateCameraData(data);
}

void setCameraProjectionType(Scene::CameraData& data, std::int32_t type)
{
    data.projectionType = type;
    data.position[2] = std::max(data.position[2], data.lookAt[2] + 1.0f);
    updateCameraData(data);
}
