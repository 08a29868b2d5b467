// SurfaceEntity: the handle of surfaces, volumetric grids of values drawn as the iso-surface at a
// chosen value, optionally with the grid's bounding box and repeated over several cells. Every
// style value (iso value, opacity, colours, box lines, repeat range) falls back to the structure's
// default while the surface has no component of its own.
//
// Accessors take no lock unless stated: the caller holds the structure lock (exclusively for
// writers). A handle whose entity lacks the touched component reads the default and changes
// nothing; the two reference accessors then hand out a scratch record that nothing else reads.
#pragma once

#include <array>                  // triples and the repeat range
#include <cstdint>                // grid counts
#include <vector>                 // grid values

#include "ecs/Entity.h"           // entt::entity
#include "ecs/Registry.h"         // entt::registry
#include "scene/EntityHandle.h"   // EntityHandle
#include "scene/KindComponents.h" // Scene::SurfaceGridVectorsComponent
#include "settings/Color.h"       // ColorRgb, ColorRgba

// Most points a grid may have: the readers' limit as well. Counts are multiplied in 64 bits.
inline constexpr std::uint64_t kMaxSurfaceGridPoints = 0xFFFFFFFFull;
// setGridSize reserves the value vector only up to this many points (1 GiB of values); larger
// grids are filled by their producer, which knows the data exist.
inline constexpr std::uint64_t kMaxReservedGridPoints = std::uint64_t{1} << 27;

class SurfaceEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    SurfaceEntity() = default;
    explicit SurfaceEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~SurfaceEntity() override = default;

    std::array<double, 3> getOrigin() const;           // Cartesian position of grid point (0, 0, 0), Å
    void setOriginF(float x, float y, float z);         // stored as doubles
    std::array<double, 3> getSpatialShift() const;      // extra displacement of the origin, Å
    // Step vector a is m[3a], m[3a + 1], m[3a + 2]; readers and computations write through it.
    Scene::SurfaceGridVectorsComponent& getGridVectors() const;
    std::array<std::uint32_t, 3> getGridSize() const;
    // Stores the counts; when their product is not 0 and at most kMaxReservedGridPoints, reserves
    // that many values without changing the data.
    void setGridSize(std::uint32_t nx, std::uint32_t ny, std::uint32_t nz);
    std::uint64_t getGridPointCount() const;            // nx·ny·nz in 64 bits
    // The counts' product is not 0, at most kMaxSurfaceGridPoints and equal to the number of
    // values: what a consumer checks before it indexes the data by the counts.
    bool hasConsistentGrid() const;
    std::vector<double>& getData() const;               // point (i, j, k) at (i·ny + j)·nz + k

    // Takes the structure lock exclusively itself: (0, 0) for no values, else the extremes.
    void updateMinMax();
    // Columns: the three step vectors, then origin + shift with 1; maps grid index to Cartesian.
    void updateModelMatrix();
    // Origin + shift + Σ m_a · n_a · step_a with m_a the middle of the repeat range of axis a: the
    // centre of the repeated grid, for any (also non-orthogonal) step vectors.
    std::array<double, 3> getCenter() const;

    std::int32_t getMode() const;                       // 0 "Default", 1 "Inverse"
    void setMode(std::int32_t mode);                    // stored as given
    float getIsoValue() const;
    static void setIsoValue(entt::registry& registry, entt::entity entity, float value);
    float getOpacity() const;
    static void setOpacity(entt::registry& registry, entt::entity entity, float opacity);
    ColorRgb getPositiveColor() const;
    ColorRgb getNegativeColor() const;
    void setColors(const ColorRgb& positive, const ColorRgb& negative);
    // Each keeps the other colour in effect (the structure default when the surface had none).
    void setPositiveColor(const ColorRgb& color);
    void setNegativeColor(const ColorRgb& color);
    float getLineWidth() const;
    ColorRgba getLineColor() const;
    void setLineColor(const ColorRgba& color);
    // From and to of each axis, then two spare bytes; one cell (0, 1, 0, 1, 0, 1, 0, 1) when
    // absent. Removing the component through the registry returns the surface to one cell.
    std::array<std::int8_t, 8> getRepeat() const;
    void setRepeat(const std::array<std::int8_t, 8>& repeat);
};
