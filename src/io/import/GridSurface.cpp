// Creation of the grid-carrying surface entity.
#include "io/import/GridSurface.h"

#include <fmt/format.h>  // the surface's default name

#include <algorithm>  // std::minmax_element
#include <mutex>      // std::unique_lock on the structure lock

#include "io/import/ReaderText.h"   // toValidUtf8
#include "scene/Components.h"       // Scene::SurfaceComponent, TagComponent, NoteComponent, OriginComponent
#include "scene/KindComponents.h"   // the surface grid components
#include "scene/Structure.h"        // Structure

// FIXME-IMPORT: SurfaceManager::createSurface and SurfaceEntity::updateMinMax/updateModelMatrix
// once the model offers them; until then the surface is built here from its components.
void createGridSurface(Structure& structure, GridSurfaceData& data)
{
    const entt::entity entity = structure.createEntity();
    std::unique_lock hold(structure.lock);
    entt::registry& r = structure.registry;
    r.emplace<Scene::SurfaceComponent>(entity);
    r.emplace<Scene::TagComponent>(entity, fmt::format("Surface {:d}", ++structure.surfaceManager.counter));
    if (!data.note.empty())
        r.emplace<Scene::NoteComponent>(entity, toValidUtf8(data.note));
    r.emplace<Scene::OriginComponent>(entity, data.origin[0], data.origin[1], data.origin[2]);
    Scene::SurfaceGridSizeComponent size;
    for (std::size_t i = 0; i < 3; ++i)
        size.n[i] = data.counts[i];
    r.emplace<Scene::SurfaceGridSizeComponent>(entity, size);
    // The record gives one step vector per row; the component keeps them as columns.
    Scene::SurfaceGridVectorsComponent vectors;
    for (std::size_t column = 0; column < 3; ++column)
        for (std::size_t row = 0; row < 3; ++row)
            vectors.m[3 * column + row] = data.steps[column][row];
    r.emplace<Scene::SurfaceGridVectorsComponent>(entity, vectors);
    Scene::SurfaceMinMaxValueComponent minMax;
    if (!data.values.empty()) {
        const auto [lo, hi] = std::minmax_element(data.values.begin(), data.values.end());
        minMax.min = *lo;
        minMax.max = *hi;
    }
    r.emplace<Scene::SurfaceMinMaxValueComponent>(entity, minMax);
    if (data.hasIsoValue)
        r.emplace<Scene::IsoValueComponent>(entity, data.isoValue);
    r.emplace<Scene::SurfaceVolumetricDataComponent>(entity).values = std::move(data.values);
}
