// The surface parameter record.
#include "render/SurfaceParameterRecord.h"

#include <cmath>         // std::fabs
#include <shared_mutex>  // std::shared_lock

#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "scene/Components.h"         // flags, IsoValueComponent, OpacityComponent, ModelMatrixComponent
#include "scene/KindComponents.h"     // surface components
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

namespace Tolmerand::Vulkan {

void invertMatrix3d(double out[9], const double a[9])
{
    // Written for row-major a[3r + c]; the transpose of an inverse is the inverse of the
    // transpose, so column-major input works the same way.
    const double c00 = a[4] * a[8] - a[5] * a[7];
    const double c01 = a[5] * a[6] - a[3] * a[8];
    const double c02 = a[3] * a[7] - a[4] * a[6];
    const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
    if (!(std::fabs(det) >= 1e-8)) {
        for (int i = 0; i < 9; ++i)
            out[i] = 0.0;
        return;
    }
    const double s = 1.0 / det;
    out[0] = c00 * s;
    out[1] = (a[2] * a[7] - a[1] * a[8]) * s;
    out[2] = (a[1] * a[5] - a[2] * a[4]) * s;
    out[3] = c01 * s;
    out[4] = (a[0] * a[8] - a[2] * a[6]) * s;
    out[5] = (a[2] * a[3] - a[0] * a[5]) * s;
    out[6] = c02 * s;
    out[7] = (a[1] * a[6] - a[0] * a[7]) * s;
    out[8] = (a[0] * a[4] - a[1] * a[3]) * s;
}

SurfaceParameterRecord buildSurfaceParameterRecord(const EntityHandle& surface)
{
    SurfaceParameterRecord record;
    if (surface.isNull())
        return record;
    const Structure& structure = *surface.structure;
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    const entt::entity entity = surface.entity;
    if (!registry.valid(entity))
        return record;
    const Scene::SceneContext& context = getSceneContext(structure);

    // Rows of the grid matrix are the step vectors (row-major storage of the component); the
    // inverse, row-major, is stored column by column as floats.
    const auto* vectors = registry.try_get<Scene::SurfaceGridVectorsComponent>(entity);
    const Scene::SurfaceGridVectorsComponent steps = vectors ? *vectors : Scene::SurfaceGridVectorsComponent{};
    double inverse[9];
    invertMatrix3d(inverse, steps.m);
    float offDiagonal = 0.0f;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const float value = static_cast<float>(inverse[3 * row + column]);
            record.inverseGrid[3 * column + row] = value;
            if (row != column)
                offDiagonal += std::fabs(value);
        }
    record.skewedGrid = offDiagonal > 1e-4f ? 1u : 0u;

    if (const auto* size = registry.try_get<Scene::SurfaceGridSizeComponent>(entity))
        for (int i = 0; i < 3; ++i)
            record.gridSize[i] = size->n[i];
    const auto* iso = registry.try_get<Scene::IsoValueComponent>(entity);
    record.isoValue = iso ? iso->value : context.surfaceIsoValue;
    record.negativeIsoValue = -record.isoValue;

    const auto* opacityComponent = registry.try_get<Scene::OpacityComponent>(entity);
    const float opacity = opacityComponent ? opacityComponent->opacity : context.surfaceOpacity;
    const auto* colours = registry.try_get<Scene::SurfaceColorComponent>(entity);
    const float positive[3] = {colours ? colours->positive.r : context.surfacePositiveColor.r,
                               colours ? colours->positive.g : context.surfacePositiveColor.g,
                               colours ? colours->positive.b : context.surfacePositiveColor.b};
    const float negative[3] = {colours ? colours->negative.r : context.surfaceNegativeColor.r,
                               colours ? colours->negative.g : context.surfaceNegativeColor.g,
                               colours ? colours->negative.b : context.surfaceNegativeColor.b};
    for (int i = 0; i < 3; ++i) {
        record.positiveColour[i] = positive[i];
        record.negativeColour[i] = negative[i];
    }
    record.positiveColour[3] = record.negativeColour[3] = opacity;

    if (const auto* model = registry.try_get<Scene::ModelMatrixComponent>(entity))
        for (int i = 0; i < 16; ++i)
            record.modelMatrix[i] = model->m[i];
    record.renderFlags = entityRenderFlagsNoLock(surface);
    record.entity = static_cast<std::uint32_t>(entity);
    record.visible = registry.all_of<Scene::VisibleComponent>(entity) ? 1u : 0u;
    record.opaque = opacity >= 1.0f ? 1u : 0u;
    const auto* mode = registry.try_get<Scene::UnionStyleComponent>(entity);
    record.modeIsOne = (mode && mode->style == 1) ? 1u : 0u;
    return record;
}

} // namespace Tolmerand::Vulkan
