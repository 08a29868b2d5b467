/*
 * Reads and writes a vector through its registry components, which own() looks up for nearly every
 * accessor. Setting a direction also derives the unit direction, the length and the rotation,
 * whereas setting a length changes the length alone. Style getters try the vector's own component,
 * then the structure's scene context, and use a constant for a null handle. The two JSON functions
 * save and restore the overrides; they lock the structure themselves, so their caller must not
 * hold that lock.
 */
#include "scene/vectors/VectorEntity.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::sqrt, std::fabs
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "kernel/crystal/RotationFromZAxis.h" // rotationFromZAxis
#include "scene/JsonEncoding.h"            // colour JSON, roundForJson, jsonNumberToInt64
#include "scene/bonds/BondComponents.h"    // Scene::RotationMatrixComponent
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h" // getSceneContext

namespace {

// The vector's component, or null when the handle is null, the entity is no longer valid or the
// component is absent, so callers need one test for all three. The null test comes first because
// the next one goes through the structure pointer. The result points into registry storage: use it
// under the caller's lock and do not keep it.
template<typename Component>
Component* own(const VectorEntity& v)
{
    if (v.isNull() || !v.structure->registry.valid(v.entity))
        return nullptr;
    return v.structure->registry.try_get<Component>(v.entity);
}

}  // namespace

std::array<float, 3> VectorEntity::getOriginF() const
{
    const auto* c = own<Scene::CoordinateComponent>(*this);
    if (!c)
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
}

std::array<double, 3> VectorEntity::getDirection() const
{
    const auto* d = own<Scene::DirectionComponent>(*this);
    return d ? std::array<double, 3>{d->x, d->y, d->z} : std::array<double, 3>{0, 0, 0};
}

void VectorEntity::setDirection(const std::array<double, 3>& v)
{
    auto* direction = own<Scene::DirectionComponent>(*this);
    auto* unit = own<Scene::NormalizedDirectionComponent>(*this);
    auto* length = own<Scene::LengthComponent>(*this);
    // All three or nothing: a partial write would leave direction, unit direction and length
    // disagreeing.
    if (!direction || !unit || !length)
        return;
    *direction = {v[0], v[1], v[2]};
    const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double norm = std::sqrt(squared);
    // Below a length of 1e-4 the vector is kept unscaled, which avoids dividing by zero. Otherwise
    // (0, 3, 4) has squared 25, norm 5 and scale 0.2, giving the unit direction (0, 0.6, 0.8) and
    // the length 5.
    const double scale = squared < 1e-8 ? 1.0 : 1.0 / norm;
    *unit = {static_cast<float>(v[0] * scale), static_cast<float>(v[1] * scale), static_cast<float>(v[2] * scale)};
    length->length = static_cast<float>(norm);
    // Comes last because it reads the unit direction just stored.
    updateRotation();
}

float VectorEntity::getLength() const
{
    const auto* l = own<Scene::LengthComponent>(*this);
    return l ? l->length : 0.0f;
}

void VectorEntity::setLength(double length)
{
    setLengthF(static_cast<float>(std::fabs(length)));
}

// The sign is dropped, so -2.5 stores 2.5 and does not flip the vector. The stored direction keeps
// its old magnitude, so after this call its norm and getLength() can differ; getEndpointsF takes
// the length from here.
void VectorEntity::setLengthF(float length)
{
    if (auto* l = own<Scene::LengthComponent>(*this))
        l->length = std::fabs(length);
}

std::int32_t VectorEntity::getType() const
{
    if (const auto* s = own<Scene::UnionStyleComponent>(*this))
        return s->style;
    // A handle that is not null but whose entity is invalid still gets the structure's default;
    // the constant serves the null handle, which has no structure to ask. The other style getters
    // follow the same order.
    return isNull() ? 1 : getSceneContext(*structure).vectorStyle;
}

// Gives the vector a type of its own, which from then on hides the structure's default. The value
// is stored as given; the limit to 0 … 5 is applied in vectorStyleFromJson.
void VectorEntity::setType(std::int32_t type)
{
    if (!isNull() && structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::UnionStyleComponent>(entity, type);
}

ColorRgba VectorEntity::getColor() const
{
    if (const auto* c = own<Scene::ColorComponent>(*this))
        return c->color;
    return isNull() ? ColorRgba{0.0f, 0.0f, 1.0f, 1.0f} : getSceneContext(*structure).vectorColor;
}

float VectorEntity::getWidth() const
{
    if (const auto* w = own<Scene::WidthComponent>(*this))
        return w->width;
    return isNull() ? 0.07f : getSceneContext(*structure).vectorRadius;
}

void VectorEntity::setWidth(float width)
{
    if (!isNull() && structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::WidthComponent>(entity, width);
}

float VectorEntity::getLengthScale() const
{
    if (const auto* s = own<Scene::LengthScaleComponent>(*this))
        return s->scale;
    return isNull() ? 1.0f : getSceneContext(*structure).vectorLengthScale;
}

float VectorEntity::getHeadLengthScale() const
{
    if (const auto* s = own<Scene::HeadLengthScaleComponent>(*this))
        return s->scale;
    return isNull() ? 4.0f : getSceneContext(*structure).vectorHeadLength;
}

float VectorEntity::getHeadWidthScale() const
{
    if (const auto* s = own<Scene::HeadWidthScaleComponent>(*this))
        return s->scale;
    return isNull() ? 2.0f : getSceneContext(*structure).vectorHeadWidth;
}

void VectorEntity::updateRotation()
{
    const auto* d = own<Scene::NormalizedDirectionComponent>(*this);
    auto* rotation = own<Scene::RotationMatrixComponent>(*this);
    if (!d || !rotation)
        return;
    const Mat3f r = rotationFromZAxis(Vec3f{d->x, d->y, d->z});
    // Stored column by column: row 2 of column 1 goes to m[6]. The fourth row and column are those
    // of the identity, so m[15] is 1 and the translation is zero.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            rotation->m[4 * column + row] = column < 3 && row < 3 ? r.at(row, column) : (row == column ? 1.0f : 0.0f);
}

std::pair<std::array<float, 3>, std::array<float, 3>> VectorEntity::getEndpointsF() const
{
    const std::array<float, 3> o = getOriginF();
    const std::array<double, 3> d = getDirection();
    float u[3] = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    const float squared = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // The unit direction is worked out again from the stored direction, with the same threshold as
    // in setDirection. A zero direction stays zero, so tail and tip both fall on the origin.
    if (squared >= 1e-8f) {
        const float norm = std::sqrt(squared);
        for (float& x : u)
            x /= norm;
    }
    const float l = getLength();
    const std::int32_t type = getType();
    // The type may come from the structure's default, so changing that default can move the end
    // points. For the origin (0, 0, 0), direction (0, 0, 2) and length 2, type 1 runs from z = 0
    // to z = 2, type 3 from z = -1 to z = 1.
    if (type == 3 || type == 4 || type == 5) {
        const float h = l / 2.0f;
        return {{o[0] - u[0] * h, o[1] - u[1] * h, o[2] - u[2] * h}, {o[0] + u[0] * h, o[1] + u[1] * h, o[2] + u[2] * h}};
    }
    return {o, {o[0] + u[0] * l, o[1] + u[1] * l, o[2] + u[2] * l}};
}

// ---- Style record -----------------------------------------------------------------------------

nlohmann::json& vectorStyleToJson(nlohmann::json& out, const VectorEntity& vector)
{
    nlohmann::json s = nlohmann::json::object();
    if (!vector.isNull()) {
        std::shared_lock hold(vector.structure->lock);
        // Tests the components rather than calling the getters, whose fallback would write the
        // structure's defaults into the record as if they were overrides.
        if (const auto* t = own<Scene::UnionStyleComponent>(vector))
            s["style"] = t->style;
        if (const auto* c = own<Scene::ColorComponent>(vector))
            s["color"] = colorRgbaToJson(c->color);
        if (own<Scene::WidthComponent>(vector))
            s["width"] = roundForJson(vector.getWidth());
        if (const auto* l = own<Scene::LengthScaleComponent>(vector))
            s["lengthScale"] = roundForJson(l->scale);
        if (const auto* l = own<Scene::HeadLengthScaleComponent>(vector))
            s["headLength"] = roundForJson(l->scale);
        if (const auto* w = own<Scene::HeadWidthScaleComponent>(vector))
            s["headWidth"] = roundForJson(w->scale);
    }
    // Discards whatever out held; indexing a null JSON value with a key then turns it into an
    // object.
    out = nullptr;
    out["vectorStyle"] = std::move(s);
    return out;
}

bool vectorStyleFromJson(VectorEntity& vector, const nlohmann::json& in)
{
    if (vector.isNull() || !in.is_object())
        return false;
    const auto found = in.find("vectorStyle");
    if (found == in.end() || !found->is_object())
        return false;
    const nlohmann::json& s = *found;
    std::unique_lock hold(vector.structure->lock);
    entt::registry& registry = vector.structure->registry;
    if (!registry.valid(vector.entity))
        return false;
    // Removal waits until the record and the entity have passed their checks, so a failed call
    // changes nothing. A key absent from the record therefore ends up at the structure's default,
    // and an empty "vectorStyle" object clears the whole style.
    registry.remove<Scene::UnionStyleComponent, Scene::ColorComponent, Scene::WidthComponent, Scene::LengthScaleComponent,
                    Scene::HeadLengthScaleComponent, Scene::HeadWidthScaleComponent>(vector.entity);
    // Clamped in double: a pasted number may be far outside float range.
    const auto number = [&](const char* key, double lo, double hi, double& out) {
        const auto it = s.find(key);
        if (it == s.end() || !it->is_number())
            return false;
        out = std::clamp(it->get<double>(), lo, hi);
        return true;
    };
    // Limited to the named types, so that no label or table lookup by type runs past its end.
    if (const auto t = s.find("style"); t != s.end() && t->is_number())
        vector.setType(static_cast<std::int32_t>(std::clamp<std::int64_t>(jsonNumberToInt64(*t), 0, 5)));
    if (const auto c = s.find("color"); c != s.end()) {
        // The override is already gone, so this starting colour is the structure's default.
        ColorRgba color = vector.getColor();
        if (colorRgbaFromJson(*c, color))
            vector.setColor(color);
    }
    double value = 0.0;
    // A missing or non-numeric member makes number() return false, so the value left from an
    // earlier key is not stored. Out-of-range numbers are pulled to the nearest limit: a width of
    // 7 becomes 2, a headLength of 0.2 becomes 1.
    if (number("width", 0.0, 2.0, value))
        registry.emplace_or_replace<Scene::WidthComponent>(vector.entity, static_cast<float>(value));
    if (number("lengthScale", 0.1, 100.0, value))
        registry.emplace_or_replace<Scene::LengthScaleComponent>(vector.entity, static_cast<float>(value));
    if (number("headLength", 1.0, 8.0, value))
        registry.emplace_or_replace<Scene::HeadLengthScaleComponent>(vector.entity, static_cast<float>(value));
    if (number("headWidth", 1.0, 8.0, value))
        registry.emplace_or_replace<Scene::HeadWidthScaleComponent>(vector.entity, static_cast<float>(value));
    return true;
}
