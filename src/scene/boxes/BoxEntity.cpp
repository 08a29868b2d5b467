/*
 * Reads and writes a box's properties as components in the structure's registry. Each accessor
 * tests the handle for null before it touches the structure, then looks up one component. Missing
 * geometry reads as a fixed default, while a missing colour or line width falls back to the
 * structure's scene context.
 */
#include "scene/boxes/BoxEntity.h"

#include <algorithm>   // std::clamp

#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h" // getSceneContext

void BoxEntity::setCoordinateSystem(std::int32_t system)
{
    // Out-of-range input is stored as the nearest bound: -1 becomes 0 and 7 becomes 2.
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::UnionStyleComponent>(entity))
        s->style = std::clamp(system, 0, 2);
}

std::int32_t BoxEntity::getCoordinateSystem() const
{
    const auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::UnionStyleComponent>(entity);
    return s ? s->style : 0;
}

std::array<float, 3> BoxEntity::getOriginF() const
{
    const auto* o = isNull() ? nullptr : structure->registry.try_get<Scene::OriginComponent>(entity);
    if (!o)
        return {0.0f, 0.0f, 0.0f};
    // The conversion to float can lose digits of the stored origin.
    return {static_cast<float>(o->x), static_cast<float>(o->y), static_cast<float>(o->z)};
}

void BoxEntity::setLength(double l1, double l2, double l3)
{
    if (auto* l = isNull() ? nullptr : structure->registry.try_get<Scene::BoxLengthComponent>(entity)) {
        l->lengths[0] = static_cast<float>(l1);
        l->lengths[1] = static_cast<float>(l2);
        l->lengths[2] = static_cast<float>(l3);
    }
}

std::array<float, 3> BoxEntity::getLength() const
{
    const auto* l = isNull() ? nullptr : structure->registry.try_get<Scene::BoxLengthComponent>(entity);
    // The fallback is a unit box, not a zero-sized one.
    if (!l)
        return {1.0f, 1.0f, 1.0f};
    return {l->lengths[0], l->lengths[1], l->lengths[2]};
}

ColorRgba BoxEntity::getColor() const
{
    // A null handle has no structure to take defaults from, so it gets a value-initialised colour.
    if (isNull())
        return {};
    if (const auto* own = structure->registry.try_get<Scene::ColorComponent>(entity))
        return own->color;
    return getSceneContext(*structure).boxColor;
}

float BoxEntity::getLineWidth() const
{
    // Width 0 marks a null handle; a live box without its own width gets boxRadius below.
    if (isNull())
        return 0.0f;
    if (const auto* own = structure->registry.try_get<Scene::LineWidthComponent>(entity))
        return own->width;
    return getSceneContext(*structure).boxRadius;
}
