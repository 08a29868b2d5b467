// Render flags and the shared f32 vector helpers.
#include "render/FrameDataHelpers.h"

#include "kernel/crystal/RotationFromZAxis.h" // the one rotation rule shared with bond geometry
#include <cmath>         // std::fma

#include "scene/Components.h"  // VisibleComponent, SelectedComponent, EnableLightingComponent
#include "scene/Structure.h"   // Structure (registry, lock)

namespace Tolmerand::Vulkan {

std::uint32_t entityRenderFlagsNoLock(const EntityHandle& entity)
{
    if (entity.isNull())
        return 0;
    const entt::registry& registry = entity.structure->registry;
    if (!registry.valid(entity.entity))
        return 0;
    std::uint32_t flags = 0;
    if (registry.all_of<Scene::VisibleComponent>(entity.entity))
        flags |= kRenderVisible;
    if (registry.all_of<Scene::SelectedComponent>(entity.entity))
        flags |= kRenderSelected;
    if (registry.all_of<Scene::EnableLightingComponent>(entity.entity))
        flags |= kRenderLit;
    return flags;
}

Vec3f crossProduct(const Vec3f& a, const Vec3f& b)
{
    return {std::fma(a.y, b.z, -(a.z * b.y)), std::fma(a.z, b.x, -(a.x * b.z)), std::fma(a.x, b.y, -(a.y * b.x))};
}

Mat3f rotationFromZAxis(const Vec3f& d)
{
    return ::rotationFromZAxis(d);
}

} // namespace Tolmerand::Vulkan
