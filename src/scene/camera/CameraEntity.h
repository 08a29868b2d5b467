// Views: the camera handle and the two per-structure managers that create views and find and
// switch the active one. Kept in the structure model's layer so that it never depends on the
// viewport or the renderer.
#pragma once

#include <cstdint>                // the view counter
#include <mutex>                  // the record's own mutex

#include "ecs/Entity.h"           // entt::entity
#include "scene/camera/CameraData.h" // Scene::CameraData
#include "scene/EntityHandle.h"   // EntityHandle

class Structure;

class CameraEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    ~CameraEntity() override = default;

    // The camera's record, looked up under the shared structure lock (released on return); null
    // when the entity carries none.
    Scene::CameraData* data() const;

    // Runs fn on the record under the shared structure lock and the record's own mutex; answers
    // false (without calling fn) when the entity has no record.
    template<typename Fn>
    bool withLockedData(Fn&& fn) const;
};

class CameraManager {
public:
    explicit CameraManager(Structure* owner) : owner(owner) {}
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    bool isCamera(entt::entity entity) const;
    // Clears the active flag of every camera, then activates the entity when it is a camera.
    void activateCamera(entt::entity entity);

    Structure* const owner;
};

class ViewManager {
public:
    explicit ViewManager(Structure* owner) : owner(owner) {}
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // A new view "View {:d}" with the default record and an empty pen drawing. Not activated.
    CameraEntity createView();
    // Turns an existing entity into a view (camera flag and the next name); the caller holds the
    // structure lock exclusively and adds the other components.
    void initView(entt::entity entity);

    Structure* const owner;
    std::uint32_t counter = 0;   // view numbers are never reused
};

// Creates a new view and makes it the active camera when the structure has none. The caller
// holds no structure lock.
void ensureActiveView(CameraEntity& camera, ViewManager& views);

// The camera carrying Scene::ActiveComponent (cameras searched from the newest to the oldest),
// the null entity when there is none. Takes the structure lock shared.
entt::entity getActiveCamera(Structure& structure);
