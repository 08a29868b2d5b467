/*
 * Reads and writes the type, style and layout of reference axes, which live in components of the
 * structure's registry and not in the handle. Each accessor looks its component up afresh, and
 * setters clamp numeric settings before storing them, except for the type byte. Getters fall back
 * to a default when the component is absent.
 */
#include "scene/axes/AxesEntity.h"

#include <algorithm>   // std::clamp

#include "scene/Components.h"   // Scene::UnionStyleComponent
#include "scene/Structure.h"    // Structure

void AxesEntity::setAxesType(std::uint8_t type)
{
    // The null test comes first because a null handle has no registry to look in; only then is
    // structure dereferenced.
    if (auto* t = isNull() ? nullptr : structure->registry.try_get<Scene::AxesTypeComponent>(entity))
        t->type = type;
}

std::uint8_t AxesEntity::getAxesType() const
{
    const auto* t = isNull() ? nullptr : structure->registry.try_get<Scene::AxesTypeComponent>(entity);
    // 0 is therefore the answer both for Cartesian axes and for a handle without the component.
    return t ? t->type : 0;
}

void AxesEntity::setStyle(std::int32_t style)
{
    // Out-of-range styles move to the nearest end: -1 is stored as 0 and 7 as 2.
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::UnionStyleComponent>(entity))
        s->style = std::clamp(style, 0, 2);
}

void AxesEntity::setArrowSize(float size)
{
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity))
        s->arrowSize = std::clamp(size, 1.0f, 8.0f);
}

void AxesEntity::setLength(float length)
{
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity))
        s->length = std::clamp(length, 1.0f, 8.0f);
}

void AxesEntity::setWidth(float width)
{
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity))
        s->width = std::clamp(width, 0.01f, 0.3f);
}

void AxesEntity::setPivot(float x, float y)
{
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity)) {
        s->pivotX = std::clamp(x, 0.0f, 1.0f);
        s->pivotY = std::clamp(y, 0.0f, 1.0f);
    }
}

void AxesEntity::setScreenPosition(float x, float y)
{
    if (auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity)) {
        s->screenX = std::clamp(x, 0.0f, 1.0f);
        s->screenY = std::clamp(y, 0.0f, 1.0f);
    }
}

std::pair<float, float> AxesEntity::getScreenPosition() const
{
    // Going through getAxesStyle gives the default record's position when the entity has none.
    const Scene::AxesStyleComponent& s = getAxesStyle();
    return {s.screenX, s.screenY};
}

const Scene::AxesStyleComponent& AxesEntity::getAxesStyle() const
{
    // Static, so that the returned reference outlives the call.
    static const Scene::AxesStyleComponent fallback;
    const auto* s = isNull() ? nullptr : structure->registry.try_get<Scene::AxesStyleComponent>(entity);
    // The reference points into registry storage: copy what is needed before the lock is released
    // or the component removed.
    return s ? *s : fallback;
}
