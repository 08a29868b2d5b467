/*
 * Creates lines complete with their matrices. The bare entity comes first; then, under one
 * exclusive hold, the markers, centre, width, colour, tag and geometry record are added, and
 * LineEntity::updateTransform fills in the matrices from them.
 */
#include "scene/lines/LineManager.h"

#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "kernel/crystal/LinearAlgebra.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

bool LineManager::isLine(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::LineComponent>(entity);
}

LineEntity LineManager::createLine(const std::array<double, 3>& start, const std::array<double, 3>& end,
                                   const ColorRgba& color, float width)
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::LineComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    registry.emplace<Scene::CoordinateComponent>(entity, (start[0] + end[0]) * 0.5, (start[1] + end[1]) * 0.5,
                                                 (start[2] + end[2]) * 0.5);
    registry.emplace<Scene::WidthComponent>(entity, width);
    registry.emplace<Scene::ColorComponent>(entity, color);
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Line {:d}", ++counter));
    // Both matrices are added with default contents here because updateTransform only fills
    // existing components and returns early when either is absent.
    registry.emplace<Scene::RotationMatrixComponent>(entity);
    registry.emplace<Scene::ModelMatrixComponent>(entity);
    Vec3d d{end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The length is measured before this call, which changes d in place. A new line therefore
    // stores a normalised direction, whereas setEndpoints stores the full difference; readers must
    // cope with both.
    vec3dNormalize(d);
    Scene::LineDataComponent data;
    for (int k = 0; k < 3; ++k) {
        data.origin[k] = start[k];
        data.end[k] = end[k];
    }
    data.direction[0] = d.x;
    data.direction[1] = d.y;
    data.direction[2] = d.z;
    data.length = length;
    data.fragments = 1;
    registry.emplace<Scene::LineDataComponent>(entity, data);
    LineEntity line(owner, entity);
    // Has to follow the record's emplace, and runs inside the exclusive hold since it locks
    // nothing itself.
    line.updateTransform();
    return line;
}
