// Vector gathering: arrow shafts (cylinders) and heads (cones).
#include "render/gather/VectorGathering.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::fabs, std::sqrt

#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "render/gather/GatherBody.h"        // runGatherBody, runInputSelection
#include "scene/bonds/BondComponents.h" // Scene::RotationMatrixComponent
#include "scene/Components.h"         // vector data components
#include "scene/contexts/StructureContexts.h" // getSceneContext

namespace Tolmerand::Vulkan {

namespace {

// What the gathering reads of one vector: own components, else the structure's defaults. No
// lock: the caller holds the structure lock.
struct VectorShape {
    ColorRgba color;
    Vec3f origin;
    Vec3f direction;
    // Points into the entity's component or at kIdentity, so it is valid only while the structure
    // lock is held and the component stays in place.
    const float* rotation = nullptr; // column-major 4×4 taking +z onto the direction
    std::int32_t type = 1;
    float r = 0;                     // shaft radius
    float H = 0;                     // total length
    float h = 0;                     // head length
    float a = 0;                     // head radius parameter of the unit cone
};

// Stands in for a missing RotationMatrixComponent and leaves the shape along +z. Positions follow
// the direction and orientation follows this matrix, so the two components have to agree.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Both the selections and vectorShape ask here, so the pass a vector is sorted into matches the
// alpha that is later packed into its record.
ColorRgba vectorColor(const Structure& structure, entt::entity vector)
{
    const auto* own = structure.registry.try_get<Scene::ColorComponent>(vector);
    return own ? own->color : getSceneContext(structure).vectorColor;
}

std::int32_t vectorType(const Structure& structure, entt::entity vector)
{
    const auto* own = structure.registry.try_get<Scene::UnionStyleComponent>(vector);
    return own ? own->style : getSceneContext(structure).vectorStyle;
}

VectorShape vectorShape(const Structure& structure, entt::entity vector)
{
    const entt::registry& registry = structure.registry;
    const Scene::SceneContext& context = getSceneContext(structure);
    VectorShape v;
    v.color = vectorColor(structure, vector);
    v.type = vectorType(structure, vector);
    if (const auto* c = registry.try_get<Scene::CoordinateComponent>(vector))
        v.origin = {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
    if (const auto* d = registry.try_get<Scene::NormalizedDirectionComponent>(vector))
        v.direction = {d->x, d->y, d->z};
    const auto* rotation = registry.try_get<Scene::RotationMatrixComponent>(vector);
    v.rotation = rotation ? rotation->m : kIdentity;
    const auto* length = registry.try_get<Scene::LengthComponent>(vector);
    const auto* width = registry.try_get<Scene::WidthComponent>(vector);
    const auto* lengthScale = registry.try_get<Scene::LengthScaleComponent>(vector);
    const auto* headLength = registry.try_get<Scene::HeadLengthScaleComponent>(vector);
    const auto* headWidth = registry.try_get<Scene::HeadWidthScaleComponent>(vector);
    const float f = context.vectorScale;
    v.r = (width ? width->width : context.vectorRadius) * f;
    // Without a LengthComponent the total length is 0, and the shaft body then finds nothing
    // longer than 0 to draw.
    v.H = (lengthScale ? lengthScale->scale : context.vectorLengthScale) * f * (length ? length->length : 0.0f);
    // The head sizes are multiples of the shaft radius, which already contains vectorScale;
    // multiplying by f again would apply the scale twice.
    v.h = (headLength ? headLength->scale : context.vectorHeadLength) * v.r;
    v.a = std::sqrt(2.0f) * v.r * (headWidth ? headWidth->scale : context.vectorHeadWidth);
    return v;
}

// The point at signed distance t from the origin, which holds only for a direction of unit length.
// A negative t lies behind the origin.
Vec3f along(const VectorShape& v, float t)
{
    return {v.origin.x + v.direction.x * t, v.origin.y + v.direction.y * t, v.origin.z + v.direction.z * t};
}

// Floats next to 1 are about 6e-8 away, so this tolerance admits exactly 1.0f. An alpha of 254/255
// or NaN counts as transparent.
bool nearlyOne(float alpha) { return std::fabs(alpha - 1.0f) < 1e-8f; }

} // namespace

std::vector<std::uint32_t> selectVectorShafts(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    // The last argument of the predicate is ignored. When `store` is false the alpha test is
    // skipped and any alpha is accepted; when it is true, a vector of alpha 0.5 is accepted only
    // with `opaque` false.
    return runInputSelection(weak, opaque, &EntityLists::visibleVectors, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        return !store || nearlyOne(vectorColor(s, e).a) == opaque;
    });
}

std::vector<std::uint32_t> selectVectorHeads(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visibleVectors, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        // The type is tested before the alpha, so headless vectors drop out whatever `store` says.
        // A value outside the enum passes here and is dropped later by gatherVectorHeads.
        const std::int32_t type = vectorType(s, e);
        if (type == static_cast<std::int32_t>(VectorType::NoArrowhead) || type == static_cast<std::int32_t>(VectorType::NoArrowheadCentered))
            return false;
        return !store || nearlyOne(vectorColor(s, e).a) == opaque;
    });
}

bool gatherVectorShafts(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                        std::vector<InstanceRecord>& output)
{
    return runGatherBody(weak, input, output, 0, input.size(), 1, [&](Structure& structure, entt::entity entity, std::uint32_t id) {
        const VectorShape v = vectorShape(structure, entity);
        float shaft = v.H;
        Vec3f centre = v.origin;
        // Places the shaft so that it meets the heads of gatherVectorHeads. With H = 6 and h =
        // 0.8, the single-headed shaft is 5.2 long and runs from 0 to 5.2, the double-headed one
        // from 0.8 to 5.2, the centred single-headed one from -3 to 2.2 and the centred
        // double-headed one from -2.2 to 2.2. A change here needs the matching change there.
        switch (static_cast<VectorType>(v.type)) {
        case VectorType::NoArrowhead: centre = along(v, v.H / 2); break;
        case VectorType::SingleHeaded: shaft = v.H - v.h; centre = along(v, shaft / 2); break;
        case VectorType::DoubleHeaded: shaft = v.H - 2 * v.h; centre = along(v, v.H / 2); break;
        case VectorType::SingleHeadedCentered: shaft = v.H - v.h; centre = along(v, -v.h / 2); break;
        case VectorType::DoubleHeadedCentered: shaft = v.H - 2 * v.h; break;
        default: break; // 5 and unknown values: a plain shaft centred on the origin
        }
        // Written as negated comparisons so that NaN is skipped too. A single-headed vector no
        // longer than its head ends here and shows only the head.
        if (!(shaft > 0.0f) || !(v.r > 0.0f))
            return;
        appendRotatedCylinder(output, id, packRgba8(v.color), v.rotation, v.r, shaft, centre,
                              entityRenderFlagsNoLock(EntityHandle(&structure, entity)));
    });
}

bool gatherVectorHeads(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                       std::vector<InstanceRecord>& output)
{
    return runGatherBody(weak, input, output, 0, input.size(), 2, [&](Structure& structure, entt::entity entity, std::uint32_t id) {
        const VectorShape v = vectorShape(structure, entity);
        // Skips vectors whose head has no width, and NaN with them.
        if (!(v.a > 0.0f))
            return;
        const auto type = static_cast<VectorType>(v.type);
        const bool centred = type == VectorType::SingleHeadedCentered || type == VectorType::DoubleHeadedCentered;
        const bool twoHeads = type == VectorType::DoubleHeaded || type == VectorType::DoubleHeadedCentered;
        if (!centred && type != VectorType::SingleHeaded && type != VectorType::DoubleHeaded)
            return; // the selection passes only headed types
        // A vector shorter than its head gets a proportionally smaller head (h = 0 means no
        // shrinking: H / 0 is +inf or NaN, and both clamp to 1 or 0 below).
        const float J = std::min(1.0f, std::max(0.0f, v.H / v.h));
        // Radius and length shrink by the same factor, which keeps the cone's proportions. With H
        // = 0.4 and h = 0.8, J is 0.5 and k is 0.4, so the head takes up the whole vector.
        const float a = v.a * J;
        const float k = v.h * J;
        const std::uint32_t colour = packRgba8(v.color);
        const std::uint32_t flags = entityRenderFlagsNoLock(EntityHandle(&structure, entity));
        // The position is the middle of the head, which puts its tip at H, or at H / 2 for the
        // centred types. With H = 6 and k = 0.8 the middle lies at 5.6 or 2.6.
        appendScaledRotation(output, id, colour, v.rotation, a, a, k, centred ? along(v, (v.H - k) / 2) : along(v, v.H - k / 2), flags);
        // Two axes are negated because that is a rotation; negating z alone would mirror the cone.
        // A vector shorter than one head keeps just the forward head.
        if (twoHeads && J >= 1.0f) // half a turn about local y: the cone points back along −d
            appendScaledRotation(output, id, colour, v.rotation, -a, a, -k, centred ? along(v, -(v.H - k) / 2) : along(v, k / 2), flags);
    });
}

} // namespace Tolmerand::Vulkan
