// Creation of the grid-carrying surface entity.
#include "io/import/volumetric/GridSurface.h"

#include <mutex>      // std::unique_lock on the structure lock

#include "io/import/ReaderText.h"   // toValidUtf8
#include "scene/Components.h"       // Scene::OriginComponent
#include "scene/Structure.h"        // Structure
#include "scene/surfaces/SurfaceManager.h" // SurfaceManager, SurfaceEntity

void createGridSurface(Structure& structure, GridSurfaceData& data)
{
    SurfaceEntity surface = structure.surfaceManager.createSurface();
    {
        std::unique_lock hold(structure.lock);
        // Values first: the size's reservation is then already met and allocates nothing.
        surface.getData() = std::move(data.values);
        surface.setGridSize(data.counts[0], data.counts[1], data.counts[2]);
        // The record gives one step vector per row; the component keeps them as columns.
        Scene::SurfaceGridVectorsComponent& vectors = surface.getGridVectors();
        for (std::size_t axis = 0; axis < 3; ++axis)
            for (std::size_t k = 0; k < 3; ++k)
                vectors.m[3 * axis + k] = data.steps[axis][k];
        // Written directly rather than through setOriginF, which would narrow it to floats.
        structure.registry.replace<Scene::OriginComponent>(surface.entity, data.origin[0], data.origin[1], data.origin[2]);
        if (data.hasIsoValue)
            SurfaceEntity::setIsoValue(structure.registry, surface.entity, data.isoValue);
        surface.updateModelMatrix();
    }
    if (!data.note.empty())
        surface.setNote(toValidUtf8(data.note));
    surface.updateMinMax();
}
