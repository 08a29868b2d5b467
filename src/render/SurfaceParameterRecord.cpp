// The surface parameter record.
#include "render/SurfaceParameterRecord.h"

#include <cmath>         // std::fabs
#include <shared_mutex>  // std::shared_lock

#include "kernel/crystal/LinearAlgebra.h" // invertMatrix3d
#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "scene/Components.h"         // flags, IsoValueComponent, OpacityComponent, ModelMatrixComponent
#include "scene/KindComponents.h"     // surface components
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

namespace Tolmerand::Vulkan {

// Collects what the extraction and the draws need from the entity's components, falling back to
// the scene context for iso value, opacity and colours. A null handle or a destroyed entity yields
// the default record. It takes the structure lock itself, so extractSurfaces and refreshSurfaces
// call it without holding one.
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
    // Read row-major as column-major: the transpose of the inverse is the inverse of the
    // transpose, so the inverse comes back row-major too.
    Mat3d grid;
    for (int i = 0; i < 9; ++i)
        grid.m[i] = steps.m[i];
    const Mat3d inverted = invertMatrix3d(grid);
    const double* inverse = inverted.m;
    float offDiagonal = 0.0f;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            // Element (row, column) of the row-major inverse goes to 3 · column + row: the value
            // at row 0, column 2 moves from index 2 to index 6.
            const float value = static_cast<float>(inverse[3 * row + column]);
            record.inverseGrid[3 * column + row] = value;
            // Absolute values are summed so that entries of opposite sign cannot cancel and hide a
            // skew.
            if (row != column)
                offDiagonal += std::fabs(value);
        }
    // Axis-aligned steps of 0.25 invert to a diagonal of 4 with a sum of 0, so the flag is 0.
    // Tilting one step by 0.025 gives an entry of -0.4 and sets it. The small threshold absorbs
    // rounding.
    record.skewedGrid = offDiagonal > 1e-4f ? 1u : 0u;

    if (const auto* size = registry.try_get<Scene::SurfaceGridSizeComponent>(entity))
        for (int i = 0; i < 3; ++i)
            record.gridSize[i] = size->n[i];
    const auto* iso = registry.try_get<Scene::IsoValueComponent>(entity);
    // An iso value on the entity wins over the scene's. The second level mirrors it: 0.03 is
    // paired with -0.03.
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
    // Both levels share one opacity, stored as the alpha of their colours.
    record.positiveColour[3] = record.negativeColour[3] = opacity;

    if (const auto* model = registry.try_get<Scene::ModelMatrixComponent>(entity))
        for (int i = 0; i < 16; ++i)
            record.modelMatrix[i] = model->m[i];
    // The variant without locking is used because the shared lock is already held here.
    record.renderFlags = entityRenderFlagsNoLock(surface);
    record.entity = static_cast<std::uint32_t>(entity);
    // fillSurfaceParameterBlock turns this into the instance count of both draw commands.
    record.visible = registry.all_of<Scene::VisibleComponent>(entity) ? 1u : 0u;
    // Anything below full opacity, even 0.99, puts the surface in the transparent class that
    // hasSurfaces asks for.
    record.opaque = opacity >= 1.0f ? 1u : 0u;
    const auto* mode = registry.try_get<Scene::UnionStyleComponent>(entity);
    // A surface without the component is treated like any style other than 1.
    record.modeIsOne = (mode && mode->style == 1) ? 1u : 0u;
    return record;
}

} // namespace Tolmerand::Vulkan
