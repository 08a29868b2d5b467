// AxesEntity: the handle of reference axes, the three-arrow figure that shows Cartesian, lattice
// or reciprocal directions at a fixed place on the view.
//
// No accessor takes a lock: the caller holds the structure lock (exclusively for setters). A
// handle whose entity lacks the touched component reads the default and changes nothing.
#pragma once

#include <cstdint>                  // the type byte
#include <utility>                  // screen positions

#include "scene/EntityHandle.h"     // EntityHandle
#include "scene/KindComponents.h"   // Scene::AxesStyleComponent

class AxesEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    AxesEntity() = default;
    explicit AxesEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~AxesEntity() override = default;

    // 0 Cartesian, 1 lattice, 2 reciprocal; stored as given (the renderer treats others as 0).
    void setAxesType(std::uint8_t type);
    std::uint8_t getAxesType() const;
    // 0 "Show All Axes", 1 "Hide Perpendicular Axes"; clamped to 0 … 2.
    void setStyle(std::int32_t style);
    void setArrowSize(float size);              // clamped to [1, 8]
    void setLength(float length);               // Å, clamped to [1, 8]
    void setWidth(float width);                 // Å, clamped to [0.01, 0.3]
    void setPivot(float x, float y);            // each clamped to [0, 1]
    void setScreenPosition(float x, float y);   // fractions of the view, each clamped to [0, 1]
    std::pair<float, float> getScreenPosition() const;
    // The whole style record; a shared default record for an entity without one.
    const Scene::AxesStyleComponent& getAxesStyle() const;
};
