// Creates a structure's views and numbers them "View {:d}"; numbers are never reused.
#pragma once

#include <cstdint>                    // the view counter

#include "ecs/Entity.h"               // entt::entity
#include "scene/camera/CameraEntity.h" // CameraEntity

class Structure;

class ViewManager {
public:
    explicit ViewManager(Structure* owner) : owner(owner) {}
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // A new view with the default record and an empty pen drawing; it becomes the active camera
    // when the structure has none. The camera is not updated: its creator positions it. The
    // caller holds no structure lock.
    CameraEntity createView();
    // Turns an existing entity into a view (camera flag and the next name); the caller holds the
    // structure lock exclusively and adds the other components.
    void initView(entt::entity entity);

    Structure* const owner;
    std::uint32_t counter = 0;
};
