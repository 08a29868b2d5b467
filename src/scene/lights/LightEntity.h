// LightEntity: the handle of light sources. A light is neither drawn, picked nor selected; its
// record is copied byte for byte into the renderer's light buffer.
#pragma once

#include "scene/EntityHandle.h"     // EntityHandle
#include "scene/KindComponents.h"   // Scene::LightDataComponent

class LightEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    LightEntity() = default;
    explicit LightEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~LightEntity() override = default;

    // The light's record, looked up under the shared structure lock, which is released before the
    // pointer is returned: the caller must not hold the lock. Callers then take the lock while
    // they use the record and drop the pointer when lights are created or destroyed. Null when
    // the entity has no record.
    Scene::LightDataComponent* getData() const;
    // The same lookup without locking, for callers that already hold the structure lock (it is
    // not recursive, so getData would deadlock them).
    Scene::LightDataComponent* getDataNoLock() const;
};
