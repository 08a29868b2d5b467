// Labels: accessors, the placement switch with its re-projection, and the label style record.
#include "scene/labels/LabelEntity.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::fabs
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "kernel/crystal/LinearAlgebra.h"      // Mat4f, transformPointPerspective
#include "scene/JsonEncoding.h"         // colour JSON, roundForJson
#include "scene/camera/CameraEntity.h"  // getActiveCamera, CameraEntity
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

namespace {

// Null for a null label or one without label data, which makes the setters do nothing and the
// getters fall back to defaults. It takes no lock, so it can be used while the structure lock is
// held.
Scene::LabelDataComponent* dataOf(const LabelEntity& label)
{
    return label.isNull() ? nullptr : label.structure->registry.try_get<Scene::LabelDataComponent>(label.entity);
}

// The inverse of a 4 × 4 column-major matrix by Gauss-Jordan elimination with partial pivoting,
// in double precision. False for a singular (or non-finite) matrix.
bool invertMatrix4(const float* in, Mat4f& out)
{
    // The left half holds the matrix and the right half the identity. Row operations that turn the
    // left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // The input is column-major: row 1, column 3 is read from element 13.
            a[row][col] = in[4 * col + row];
            a[row][4 + col] = row == col ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // The largest remaining entry of the column becomes the pivot, which keeps rounding errors
        // small and avoids dividing by a zero on the diagonal.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        // The negated comparison also rejects a NaN pivot.
        if (!(std::fabs(a[pivot][col]) > 1e-12))
            return false;
        if (pivot != col)
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[col][k]);
        const double scale = 1.0 / a[col][col];
        for (int k = 0; k < 8; ++k)
            a[col][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0.0)
                continue;
            // The factor is copied first because the loop sets a[row][col] to zero when k reaches
            // col, and the later columns still need it.
            const double factor = a[row][col];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[col][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Elements are written as they are checked, so after a false return the output may be
            // partly filled and must not be used.
            const double v = a[row][4 + col];
            if (!std::isfinite(v))
                return false;
            out.m[4 * col + row] = static_cast<float>(v);
        }
    return true;
}

// Types 1 and 2 have scene coordinates; every other value, 0 and 3 included, counts as on screen.
bool isOnScreen(std::int32_t type)
{
    return type != 1 && type != 2;
}

}  // namespace

// ---- Accessors ------------------------------------------------------------------------------

void LabelEntity::setPivot(float x, float y)
{
    if (auto* d = dataOf(*this)) {
        // The pivot is kept as fractions from 0 to 1, so 1.2 is stored as 1. Without label data
        // getPivot reports the centre.
        d->pivotX = std::clamp(x, 0.0f, 1.0f);
        d->pivotY = std::clamp(y, 0.0f, 1.0f);
    }
}

std::pair<float, float> LabelEntity::getPivot() const
{
    const auto* d = dataOf(*this);
    return d ? std::pair{d->pivotX, d->pivotY} : std::pair{0.5f, 0.5f};
}

void LabelEntity::setFontSize(float size)
{
    // This size and fontSizePx are separate fields with different lower limits. The style JSON
    // carries fontSizePx for type 0 and this one for the other types.
    if (auto* d = dataOf(*this))
        d->fontSize = std::clamp(size, 0.01f, 512.0f);
}

void LabelEntity::setFontSizePx(float size)
{
    if (auto* d = dataOf(*this))
        d->fontSizePx = std::clamp(size, 4.0f, 512.0f);
}

void LabelEntity::setKerning(float factor)
{
    if (auto* d = dataOf(*this))
        d->kerning = std::clamp(factor, 0.5f, 2.0f);
}

void LabelEntity::setLineSpacing(float factor)
{
    if (auto* d = dataOf(*this))
        d->lineSpacing = std::clamp(factor, 0.5f, 2.0f);
}

void LabelEntity::setText(std::string text)
{
    if (auto* d = dataOf(*this))
        d->text = std::move(text);
}

std::string LabelEntity::getText() const
{
    const auto* d = dataOf(*this);
    return d ? d->text : std::string();
}

std::int32_t LabelEntity::getType() const
{
    // A label without the style component reads as type 0, which setType then treats as an
    // on-screen label.
    const auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::UnionStyleComponent>(entity);
    return s ? s->style : 0;
}

ColorRgba LabelEntity::getColor() const
{
    const auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::ColorComponent>(entity);
    return c ? c->color : ColorRgba{};
}

void LabelEntity::setPosition(float x, float y, float z)
{
    // Changes an existing coordinate only; a label without one does not gain it here.
    if (auto* c = isNull() ? nullptr : structure->registry.try_get<Scene::CoordinateComponent>(entity))
        *c = {x, y, z};
}

std::array<float, 3> LabelEntity::getOffsetF() const
{
    const std::array<double, 3> o = getOffset();
    return {static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2])};
}

std::array<double, 3> LabelEntity::getOffset() const
{
    const auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::SpatialShiftComponent>(entity);
    if (!s)
        return {0.0, 0.0, 0.0};
    return {s->x, s->y, s->z};
}

void LabelEntity::setOffset(double x, double y, double z)
{
    if (isNull() || !structure->registry.valid(entity))
        return;
    // A missing component stands for a zero offset, so shifts shorter than 0.0001 remove it. For
    // example, (0.00005, 0, 0) has the squared length 2.5e-9, below 1e-8.
    if (x * x + y * y + z * z < 1e-8)
        structure->registry.remove<Scene::SpatialShiftComponent>(entity);
    else
        structure->registry.emplace_or_replace<Scene::SpatialShiftComponent>(entity, x, y, z);
}

float LabelEntity::getRotation() const
{
    const auto* r = isNull() ? nullptr : structure->registry.try_get<Scene::OSDRotationComponent>(entity);
    return r ? r->angle : 0.0f;
}

void LabelEntity::setRotation(float degrees)
{
    // The angle is clamped, not wrapped: 400 is stored as 359.999 and -90 as 0.
    if (!isNull() && structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::OSDRotationComponent>(entity, std::clamp(degrees, 0.0f, 359.999f));
}

// ---- Accessors by entity ----------------------------------------------------------------------

void Structure::setLabelFont(entt::entity label, std::string font)
{
    if (auto* d = registry.valid(label) ? registry.try_get<Scene::LabelDataComponent>(label) : nullptr)
        d->font = std::move(font);
}

void Structure::setLabelText(entt::entity label, const char* text, std::size_t count)
{
    // Copies exactly count bytes, so the text needs no terminating zero and may contain zero
    // bytes.
    if (auto* d = registry.valid(label) ? registry.try_get<Scene::LabelDataComponent>(label) : nullptr)
        d->text.assign(text, count);
}

std::array<float, 3> Structure::getLabelPositionF(entt::entity label) const
{
    // An invalid label or one without coordinates yields the origin, which the caller cannot tell
    // from a label really placed there.
    const auto* c = registry.valid(label) ? registry.try_get<Scene::CoordinateComponent>(label) : nullptr;
    if (!c)
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
}

void Structure::setLabelOffset(entt::entity label, float x, float y, float z)
{
    if (!registry.valid(label))
        return;
    if (x * x + y * y + z * z < 1e-8f)
        registry.remove<Scene::SpatialShiftComponent>(label);
    else
        registry.emplace_or_replace<Scene::SpatialShiftComponent>(label, x, y, z);
}

// ---- Placement switch -----------------------------------------------------------------------

void LabelEntity::setType(std::int32_t type)
{
    if (isNull())
        return;
    // The switch runs in three phases: positions are copied under a shared lock, the new position
    // is computed with the lock released, and the result is written under an exclusive lock. The
    // caller must therefore not hold the structure lock.
    std::int32_t current = 0;
    double position[3] = {0.0, 0.0, 0.0};
    bool fromParent = false;
    double parentPosition[3] = {0.0, 0.0, 0.0};
    {
        std::shared_lock hold(structure->lock);
        const entt::registry& r = structure->registry;
        if (!r.valid(entity))
            return;
        current = getType();
        if (const auto* c = r.try_get<Scene::CoordinateComponent>(entity)) {
            position[0] = c->x;
            position[1] = c->y;
            position[2] = c->z;
        }
        // The parent counts only if it still exists and has coordinates; otherwise an on-screen
        // label is placed through the camera.
        if (const auto* p = r.try_get<Scene::ParentComponent>(entity); p && p->parent != entt::null && r.valid(p->parent))
            if (const auto* c = r.try_get<Scene::CoordinateComponent>(p->parent)) {
                fromParent = true;
                parentPosition[0] = c->x;
                parentPosition[1] = c->y;
                parentPosition[2] = c->z;
            }
    }

    // Stays false when there is no camera data or its matrix cannot be inverted. The type still
    // changes then, but the coordinates keep their old numbers.
    bool moved = false;
    double next[3] = {position[0], position[1], position[2]};
    // Only a change into or out of type 0 converts the position; going from 1 to 2 keeps the
    // coordinates as they are.
    if (type != current && (type == 0 || current == 0)) {
        if (isOnScreen(current) && fromParent) {
            // A label attached to a parent takes the parent's position on leaving the screen, so
            // this path needs no camera.
            std::copy(parentPosition, parentPosition + 3, next);
            moved = true;
        } else {
            // The camera's matrices under its own mutex, with no structure lock held here.
            Mat4f viewProjection;
            const CameraEntity camera(structure, getActiveCamera(*structure));
            const bool haveCamera = camera.withLockedData([&](const Scene::CameraData& data) {
                std::copy(std::begin(data.viewProjection), std::end(data.viewProjection), viewProjection.m);
            });
            if (haveCamera && !isOnScreen(current)) {
                const Vec4f p{static_cast<float>(position[0]), static_cast<float>(position[1]),
                              static_cast<float>(position[2]), 1.0f};
                const Vec4f n = transformPointPerspective(viewProjection, p);
                // Normalised device coordinates from -1 to 1 become fractions from 0 to 1,
                // measured from the top left: (0.5, 0.5) gives x = 0.75 and y = 1 - 0.75 = 0.25.
                next[0] = 0.5f + 0.5f * n.x;
                next[1] = 1.0f - (0.5f + 0.5f * n.y);
                next[2] = 0.0;
                moved = true;
            } else if (haveCamera) {
                // Exactly undoes the forward step: screen y runs downwards, so y_ndc = 1 − 2·sy.
                Mat4f inverse;
                if (invertMatrix4(viewProjection.m, inverse)) {
                    // The screen point (0.75, 0.25) gives (0.5, 0.5) again. An on-screen position
                    // has no depth, so the point is taken at normalised depth 0, and a label sent
                    // to the screen and back does not regain its former depth.
                    const Vec4f ndc{static_cast<float>(2.0 * (position[0] - 0.5)), static_cast<float>(1.0 - 2.0 * position[1]),
                                    0.0f, 1.0f};
                    const Vec4f p = transformPointPerspective(inverse, ndc);
                    next[0] = p.x;
                    next[1] = p.y;
                    next[2] = p.z;
                    moved = true;
                }
            }
        }
    }

    std::unique_lock hold(structure->lock);
    entt::registry& r = structure->registry;
    // Tested again because the entity may have been destroyed while no lock was held.
    if (!r.valid(entity))
        return;
    if (moved)
        if (auto* c = r.try_get<Scene::CoordinateComponent>(entity))
            *c = {next[0], next[1], next[2]};
    // Written even when the position was kept, and without a range check on the type.
    r.emplace_or_replace<Scene::UnionStyleComponent>(entity, type);
}

// ---- JSON -----------------------------------------------------------------------------------

nlohmann::json vec2ToJson(float x, float y)
{
    return nlohmann::json::array({static_cast<double>(x), static_cast<double>(y)});
}

bool jsonToVec2(const nlohmann::json& value, float& x, float& y)
{
    // Extra elements are accepted, but each one has to be a number. Both outputs are assigned only
    // after all checks, so a refused value leaves them untouched.
    if (!value.is_array() || value.size() < 2)
        return false;
    for (const nlohmann::json& element : value)
        if (!element.is_number())
            return false;
    x = value[0].get<float>();
    y = value[1].get<float>();
    return true;
}

nlohmann::json labelStyleToJson(const LabelEntity& label)
{
    nlohmann::json style = nlohmann::json::object();
    if (!label.isNull()) {
        std::shared_lock hold(label.structure->lock);
        // A label without label data is written with the record's defaults. The accessors used
        // below take no structure lock of their own, so one shared hold gives a consistent style.
        const Scene::LabelDataComponent data = [&] {
            const auto* d = dataOf(label);
            return d ? *d : Scene::LabelDataComponent{};
        }();
        const std::int32_t type = label.getType();
        style["color"] = colorRgbaToJson(label.getColor());
        style["font"] = data.font;
        style["pivot"] = vec2ToJson(data.pivotX, data.pivotY);
        // The key is the same for both sizes; the "style" value written below tells a reader which
        // of them it holds.
        style["fontSize"] = roundForJson(type != 0 ? data.fontSize : data.fontSizePx);
        style["kerning"] = roundForJson(data.kerning);
        style["lineSpacing"] = roundForJson(data.lineSpacing);
        style["style"] = type;
    }
    return nlohmann::json{{"labelStyle", std::move(style)}};
}

bool labelStyleFromJson(LabelEntity& label, const nlohmann::json& value)
{
    // False means that nothing could be applied at all: a null label, no "labelStyle" object or an
    // invalid entity. Once past these tests, unusable fields are skipped one by one and the result
    // is true, even if no field matched.
    if (label.isNull() || !value.is_object())
        return false;
    const auto found = value.find("labelStyle");
    if (found == value.end() || !found->is_object())
        return false;
    const nlohmann::json& s = *found;
    // One exclusive hold covers all fields, so another thread that takes the lock sees the style
    // either before or after the whole change.
    std::unique_lock hold(label.structure->lock);
    entt::registry& registry = label.structure->registry;
    if (!registry.valid(label.entity))
        return false;
    if (const auto c = s.find("color"); c != s.end()) {
        ColorRgba color = label.getColor();
        if (colorRgbaFromJson(*c, color))
            label.setColor(color);
    }
    if (const auto f = s.find("font"); f != s.end() && f->is_string())
        label.structure->setLabelFont(label.entity, f->get<std::string>());
    if (const auto p = s.find("pivot"); p != s.end() && p->is_array() && p->size() == 2) {
        // Starts from the current pivot and stores it only if both numbers could be read; setPivot
        // then limits them to 0 to 1.
        auto pivot = label.getPivot();
        if (jsonToVec2(*p, pivot.first, pivot.second))
            label.setPivot(pivot.first, pivot.second);
    }
    // Integers are skipped on purpose: only a written style carries these as floats.
    if (const auto k = s.find("kerning"); k != s.end() && k->is_number_float())
        label.setKerning(k->get<float>());
    if (const auto l = s.find("lineSpacing"); l != s.end() && l->is_number_float())
        label.setLineSpacing(l->get<float>());
    std::int64_t style = 0;
    if (const auto st = s.find("style"); st != s.end() && jsonIntegerToInt64(*st, style)) {
        // The written style never changes the label's type; it only decides whether the font size
        // fits. Style 1 with size 0.5 is ignored by a type 0 label, where it would otherwise be
        // raised to 4 pixels. Values outside 0 to 3 are compared as the nearest limit, so 7
        // matches type 3.
        if (std::clamp<std::int64_t>(style, 0, 3) != label.getType())
            return true;
        if (const auto size = s.find("fontSize"); size != s.end() && size->is_number_float()) {
            if (style > 0)
                label.setFontSize(size->get<float>());
            else
                label.setFontSizePx(size->get<float>());
        }
    }
    return true;
}
