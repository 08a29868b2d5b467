// Least camera maths for loading views.
#include "io/document/sections/ViewCamera.h"

#include <algorithm>  // std::max
#include <cmath>      // std::sqrt, std::tan

using nlohmann::json;

json vec3fToJson(const float* v) { return json::array({v[0], v[1], v[2]}); }
json vec4fToJson(const float* v) { return json::array({v[0], v[1], v[2], v[3]}); }

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Quaternion (x, y, z, w) of a row-major rotation m (Shepperd's method: the largest of the four
// squared components is taken first, for stability).
void quaternionFromMatrix(const float m[9], float q[4])
{
    const double m00 = m[0], m01 = m[1], m02 = m[2], m10 = m[3], m11 = m[4], m12 = m[5], m20 = m[6], m21 = m[7],
                 m22 = m[8];
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    q[0] = static_cast<float>(x);
    q[1] = static_cast<float>(y);
    q[2] = static_cast<float>(z);
    q[3] = static_cast<float>(w);
}

}  // namespace

void updateCameraData(Scene::CameraData& data)
{
    float v[3] = {data.position[0] - data.lookAt[0], data.position[1] - data.lookAt[1], data.position[2] - data.lookAt[2]};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    data.distance = length;
    if (length > 0.0f)
        for (int k = 0; k < 3; ++k)
            data.viewVector[k] = v[k] / length;
    data.halfHeight = static_cast<float>(length * std::tan(0.5 * data.fieldOfView * kDegToRad));
    data.halfWidth = data.halfHeight * data.aspect;
    // The stored view rotation is Rᵀ column-major, so row i of R is storage 4i … 4i + 2.
    const float* s = data.viewRotation;
    const float m[9] = {s[0], s[1], s[2], s[4], s[5], s[6], s[8], s[9], s[10]};
    quaternionFromMatrix(m, data.rotation);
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
