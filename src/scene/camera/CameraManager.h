// Finds and switches a structure's active camera: the view that its scene viewport shows and that
// the camera commands and mouse tools change.
#pragma once

#include "ecs/Entity.h"   // entt::entity

class Structure;

class CameraManager {
public:
    explicit CameraManager(Structure* owner) : owner(owner) {}
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The camera carrying Scene::ActiveComponent (cameras searched from the last stored to the
    // first), the null entity when there is none. Shared lock.
    entt::entity getActiveCamera() const;
    // False for the null entity (all index bits set) and dead entities; else whether the entity
    // carries Scene::CameraComponent. Shared lock.
    bool isCamera(entt::entity entity) const;
    // Makes a camera the active one. An entity that is no camera changes nothing: clearing first
    // would leave the structure without a view on a stale id. Two exclusive sections.
    void activateCamera(entt::entity entity);

    Structure* const owner;
};

// The structure's active camera (CameraManager::getActiveCamera).
entt::entity getActiveCamera(Structure& structure);
