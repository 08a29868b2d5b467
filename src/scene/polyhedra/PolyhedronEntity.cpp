/*
 * Reads and changes a polyhedron through the components of its entity in the structure's registry,
 * and turns its style into JSON and back. Edge colour and width come from the entity's own
 * component if it has one, else from the structure's scene context. The JSON functions take the
 * structure lock themselves and call the lock-free colour accessors under it. An edge value the
 * polyhedron does not own is written as null, and reading null removes the component, so a pasted
 * polyhedron goes on following its structure's default.
 */
#include "scene/polyhedra/PolyhedronEntity.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "scene/JsonEncoding.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

ColorRgba PolyhedronEntity::getColor() const
{
    if (isNull())
        return {};
    // A missing colour component gives a default-built ColorRgba; unlike the edge colour, there is
    // no fallback to the scene context.
    const auto* color = structure->registry.try_get<Scene::ColorComponent>(entity);
    return color ? color->color : ColorRgba{};
}

void PolyhedronEntity::setColor(const ColorRgba& color)
{
    EntityHandle::setColor(color);
}

ColorRgba PolyhedronEntity::getLineColor() const
{
    if (isNull())
        return {};
    if (const auto* own = structure->registry.try_get<Scene::LineColorComponent>(entity))
        return own->color;
    return getSceneContext(*structure).polyhedronLineColor;
}

float PolyhedronEntity::getLineWidth() const
{
    if (isNull())
        return 0.0f;
    if (const auto* own = structure->registry.try_get<Scene::LineWidthComponent>(entity))
        return own->width;
    return getSceneContext(*structure).polyhedronLineWidth;
}

std::array<float, 3> PolyhedronEntity::getPositionF() const
{
    if (isNull())
        return {0.0f, 0.0f, 0.0f};
    const auto* c = structure->registry.try_get<Scene::CoordinateComponent>(entity);
    // The origin also stands for "no coordinates", so a caller cannot tell the two apart from the
    // result.
    if (!c)
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
}

void PolyhedronEntity::setPosition(const std::array<float, 3>& position)
{
    if (isNull())
        return;
    // Only an existing component is written, in place, so EnTT sends no update signal. The hull
    // record is not touched.
    if (auto* c = structure->registry.try_get<Scene::CoordinateComponent>(entity)) {
        c->x = position[0];
        c->y = position[1];
        c->z = position[2];
    }
}

entt::entity PolyhedronEntity::getCenterAtom() const
{
    if (isNull())
        return entt::null;
    return getParent();
}

void PolyhedronEntity::setCenterAtom(entt::entity atom)
{
    // entt::to_entity drops the version, so an identifier with the polyhedron's index but another
    // version is refused too.
    if (isNull() || entt::to_entity(atom) == entt::to_entity(entity))
        return;
    EntityHandle(structure, atom).addChild(entity);
}

nlohmann::json& polyhedronStyleToJson(nlohmann::json& out, const PolyhedronEntity& polyhedron)
{
    nlohmann::json style = nlohmann::json::object();
    if (!polyhedron.isNull()) {
        // One shared hold covers all the reads below, so the record cannot mix values from before
        // and after another thread's locked change.
        std::shared_lock hold(polyhedron.structure->lock);
        const entt::registry& registry = polyhedron.structure->registry;
        style["color"] = colorRgbaToJson(polyhedron.getColor());
        style["flatShading"] = registry.all_of<Scene::FlatShadingComponent>(polyhedron.entity);
        if (const auto* width = registry.try_get<Scene::LineWidthComponent>(polyhedron.entity))
            style["lineWidth"] = static_cast<double>(width->width);
        else
            style["lineWidth"] = nullptr;
        if (const auto* color = registry.try_get<Scene::LineColorComponent>(polyhedron.entity))
            style["lineColor"] = colorRgbaToJson(color->color);
        else
            style["lineColor"] = nullptr;
    }
    // Null first, because indexing a null value by key turns it into an object, while an array or
    // a string would throw. Whatever the caller had in it is dropped.
    out = nullptr;
    out["polyhedronStyle"] = std::move(style);
    return out;
}

bool polyhedronStyleFromJson(PolyhedronEntity& polyhedron, const nlohmann::json& in)
{
    if (polyhedron.isNull() || !in.is_object())
        return true;
    const auto found = in.find("polyhedronStyle");
    if (found == in.end() || !found->is_object())
        return true;
    const nlohmann::json& style = *found;
    {
        std::unique_lock hold(polyhedron.structure->lock);
        entt::registry& registry = polyhedron.structure->registry;
        const entt::entity e = polyhedron.entity;
        if (const auto color = style.find("color"); color != style.end()) {
            // The current colour is the starting value; it is stored again only if the conversion
            // reports success.
            ColorRgba value = polyhedron.getColor();
            if (colorRgbaFromJson(*color, value))
                polyhedron.setColor(value);
        }
        if (const auto width = style.find("lineWidth"); width != style.end()) {
            // Null returns the width to the structure's default, while a missing key leaves the
            // polyhedron's own width as it is.
            if (width->is_null())
                registry.remove<Scene::LineWidthComponent>(e);
            else if (width->is_number_float()) {
                // NaN from no parser we use, but clipboard text is outside input: keep it finite.
                const double w = width->get<double>();
                // NaN is tested first because std::clamp would hand it back: its comparisons with
                // NaN are all false. 0.8 becomes 0.5, and -1.0 becomes 0.0.
                const double clamped = std::isnan(w) ? 0.0 : std::clamp(w, 0.0, 0.5);
                registry.emplace_or_replace<Scene::LineWidthComponent>(e, static_cast<float>(clamped));
            }
        }
        if (const auto color = style.find("lineColor"); color != style.end()) {
            if (color->is_null())
                registry.remove<Scene::LineColorComponent>(e);
            else {
                ColorRgba value{};
                if (colorRgbaFromJson(*color, value))
                    registry.emplace_or_replace<Scene::LineColorComponent>(e, value);
            }
        }
    }
    // Applied after the block above has released its exclusive lock, so setFlatShading is not
    // called with that lock held.
    if (const auto flat = style.find("flatShading"); flat != style.end() && flat->is_boolean())
        polyhedron.setFlatShading(flat->get<bool>());
    return true;
}
