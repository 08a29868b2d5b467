/*
 * Keeps a line's geometry consistent: origin, end, direction and length sit in one record, the
 * centre in a component of its own. The setters rewrite both ends about the centre and finish in
 * updateTransform, which derives the rotation and model matrices from the record, centre and
 * width. setPosition goes through setEndpoints, while setDirection and setLength write the record
 * directly. The style functions lock the structure themselves and rely on the accessors taking no
 * lock.
 */
#include "scene/lines/LineEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "kernel/crystal/LinearAlgebra.h"
#include "scene/JsonEncoding.h"
#include "kernel/crystal/RotationFromZAxis.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

namespace {

Vec3d unit(const double v[3])
{
    Vec3d n{v[0], v[1], v[2]};
    vec3dNormalize(n);
    return n;
}

}  // namespace

ColorRgba LineEntity::getColor() const
{
    const auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::ColorComponent>(entity);
    return c ? c->color : ColorRgba{};
}

std::array<float, 3> LineEntity::getPositionF() const
{
    const auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::CoordinateComponent>(entity);
    if (!c)
        return {0, 0, 0};
    return {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
}

// The direction is stored as the plain difference, not as a unit vector. From (0, 0, 0) to (0, 0,
// 4) it becomes (0, 0, 4), with length 4 and centre (0, 0, 2). Coinciding points are accepted and
// give length 0.
void LineEntity::setEndpoints(const std::array<double, 3>& s, const std::array<double, 3>& e)
{
    auto* data = isNull() ? nullptr : structure->registry.try_get<Scene::LineDataComponent>(entity);
    if (!data)
        return;
    const double d[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    for (int k = 0; k < 3; ++k) {
        data->origin[k] = s[k];
        data->end[k] = e[k];
        data->direction[k] = d[k];
    }
    data->length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The centre must be written before updateTransform, which reads it for the translation.
    structure->registry.emplace_or_replace<Scene::CoordinateComponent>(
        entity, (s[0] + e[0]) / 2.0, (s[1] + e[1]) / 2.0, (s[2] + e[2]) / 2.0);
    updateTransform();
}

// Moves the line by rebuilding both ends half a length either side of p. With length 4 along z, p
// = (1, 1, 5) gives ends (1, 1, 3) and (1, 1, 7). Since setEndpoints recomputes the direction, a
// vector stored by setDirection is replaced here by one as long as the line.
void LineEntity::setPosition(const std::array<double, 3>& p)
{
    const auto* data = isNull() ? nullptr : structure->registry.try_get<Scene::LineDataComponent>(entity);
    if (!data || data->length < 1e-4)
        return;
    const Vec3d n = unit(data->direction);
    const double h = data->length / 2.0;
    setEndpoints({p[0] - h * n.x, p[1] - h * n.y, p[2] - h * n.z}, {p[0] + h * n.x, p[1] + h * n.y, p[2] + h * n.z});
}

// Turns the line about its centre, so centre and length stay as they are. Only the orientation of
// v counts for the ends: with length 4, v = (0, 0, 10) puts them 2 either side of the centre. Code
// that reads the stored direction must normalise it first.
void LineEntity::setDirection(const std::array<double, 3>& v)
{
    auto* data = isNull() ? nullptr : structure->registry.try_get<Scene::LineDataComponent>(entity);
    const auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::CoordinateComponent>(entity);
    if (!data || !c || std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 1e-4)
        return;
    const Vec3d n = unit(v.data());
    const double h = data->length / 2.0;
    const double centre[3] = {c->x, c->y, c->z};
    const double nn[3] = {n.x, n.y, n.z};
    for (int k = 0; k < 3; ++k) {
        data->origin[k] = centre[k] - h * nn[k];
        data->end[k] = centre[k] + h * nn[k];
        data->direction[k] = v[k];
    }
    updateTransform();
}

void LineEntity::setLength(double length)
{
    auto* data = isNull() ? nullptr : structure->registry.try_get<Scene::LineDataComponent>(entity);
    const auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::CoordinateComponent>(entity);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!data || !c || !(length >= 1e-4))
        return;
    const Vec3d n = unit(data->direction);
    const double h = length / 2.0;
    const double centre[3] = {c->x, c->y, c->z};
    const double nn[3] = {n.x, n.y, n.z};
    for (int k = 0; k < 3; ++k) {
        data->origin[k] = centre[k] - h * nn[k];
        data->end[k] = centre[k] + h * nn[k];
    }
    data->length = length;
    updateTransform();
}

// Builds the model matrix as translation times rotation times scale. Must run after any change to
// direction, length, centre or width, because nothing else here refreshes the matrices.
void LineEntity::updateTransform()
{
    if (isNull())
        return;
    entt::registry& registry = structure->registry;
    const auto* data = registry.try_get<Scene::LineDataComponent>(entity);
    auto* rotation = registry.try_get<Scene::RotationMatrixComponent>(entity);
    auto* model = registry.try_get<Scene::ModelMatrixComponent>(entity);
    if (!data || !rotation || !model)
        return;
    Vec3f d{static_cast<float>(data->direction[0]), static_cast<float>(data->direction[1]),
            static_cast<float>(data->direction[2])};
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // A direction shorter than 1e-4 is passed on unnormalised, which avoids dividing by a length
    // near zero.
    if (d2 >= 1e-8f) {
        const float l = std::sqrt(d2);
        d = {d.x / l, d.y / l, d.z / l};
    }
    const Mat3f r = rotationFromZAxis(d);
    const auto* width = registry.try_get<Scene::WidthComponent>(entity);
    const float w = width ? width->width : 0.0f;
    const auto* c = registry.try_get<Scene::CoordinateComponent>(entity);
    // The width scales the two cross axes and the length scales z, the axis that the rotation
    // turns onto the line. Without a width component the cross axes collapse to 0.
    const float scale[3] = {w, w, static_cast<float>(data->length)};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            // The matrices are column-major: row 1 of column 2 is m[9], and the translation fills
            // m[12] to m[14].
            rotation->m[4 * column + row] = r.at(row, column);
            model->m[4 * column + row] = r.at(row, column) * scale[column];
        }
    for (int k = 0; k < 3; ++k) {
        rotation->m[4 * k + 3] = 0.0f;
        rotation->m[12 + k] = 0.0f;
        model->m[4 * k + 3] = 0.0f;
    }
    rotation->m[15] = 1.0f;
    model->m[12] = c ? static_cast<float>(c->x) : 0.0f;
    model->m[13] = c ? static_cast<float>(c->y) : 0.0f;
    model->m[14] = c ? static_cast<float>(c->z) : 0.0f;
    model->m[15] = 1.0f;
}

nlohmann::json lineStyleToJson(const LineEntity& line)
{
    nlohmann::json style = nlohmann::json::object();
    if (!line.isNull()) {
        std::shared_lock hold(line.structure->lock);
        const entt::registry& registry = line.structure->registry;
        const auto* width = registry.try_get<Scene::WidthComponent>(line.entity);
        const auto* data = registry.try_get<Scene::LineDataComponent>(line.entity);
        // getColor takes no lock, so it can be called while the shared one is held.
        style["color"] = colorRgbaToJson(line.getColor());
        style["width"] = static_cast<double>(width ? width->width : 0.0f);
        style["fragments"] = static_cast<int>(data ? data->fragments : 1);
    }
    return nlohmann::json{{"lineStyle", std::move(style)}};
}

bool lineStyleFromJson(LineEntity& line, const nlohmann::json& value)
{
    if (line.isNull() || !value.is_object())
        return false;
    const auto found = value.find("lineStyle");
    if (found == value.end() || !found->is_object())
        return false;
    const nlohmann::json& s = *found;
    std::unique_lock hold(line.structure->lock);
    entt::registry& registry = line.structure->registry;
    if (const auto c = s.find("color"); c != s.end()) {
        ColorRgba color = line.getColor();
        // The colour is decoded into a copy and stored only on success, so a malformed value
        // leaves the line's colour alone.
        if (colorRgbaFromJson(*c, color) && registry.all_of<Scene::ColorComponent>(line.entity))
            registry.get<Scene::ColorComponent>(line.entity).color = color;
    }
    // A JSON integer is not a float here: 1 is skipped, while 1.0 is applied and 5.0 becomes 2.0.
    if (const auto w = s.find("width"); w != s.end() && w->is_number_float()) {
        const double width = std::clamp(w->get<double>(), 0.0, 2.0);
        if (auto* component = registry.try_get<Scene::WidthComponent>(line.entity)) {
            // std::clamp lets NaN through because its comparisons are all false, hence the
            // separate test that turns it into 0.
            component->width = static_cast<float>(std::isnan(width) ? 0.0 : width);
            line.updateTransform();
        }
    }
    std::int64_t count = 0;
    if (const auto f = s.find("fragments"); f != s.end() && jsonIntegerToInt64(*f, count)) {
        // Clamped in 64 bits before narrowing, so 300 becomes 255 instead of wrapping to 44. The
        // matrices do not depend on the fragment count and need no refresh.
        if (auto* data = registry.try_get<Scene::LineDataComponent>(line.entity))
            data->fragments = static_cast<std::uint8_t>(std::clamp<std::int64_t>(count, 0, 255));
    }
    return true;
}

// Takes no lock itself. An entity without a line record yields two zero points.
std::pair<std::array<float, 3>, std::array<float, 3>> Structure::getLineEndpointsF(entt::entity line) const
{
    const auto* data = registry.try_get<Scene::LineDataComponent>(line);
    if (!data)
        return {};
    return {{static_cast<float>(data->origin[0]), static_cast<float>(data->origin[1]), static_cast<float>(data->origin[2])},
            {static_cast<float>(data->end[0]), static_cast<float>(data->end[1]), static_cast<float>(data->end[2])}};
}
