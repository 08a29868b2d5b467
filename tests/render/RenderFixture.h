// A structure for the gathering tests, with helpers that make objects of the kinds whose
// managers create them, or plain entities carrying a kind's components.
#pragma once

#include <cmath>
#include <memory>
#include <mutex>

#include "../scene/SceneFixture.h"
#include "render/gather/InstanceRecord.h"
#include "scene/Components.h"
#include "scene/Structure.h"

namespace rendertest {

struct Fixture {
    scenetest::Document document;
    std::shared_ptr<Structure> structure;

    Fixture() : structure(document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock()) {}

    // A visible, lit entity with the kind marker; `fill` adds the rest under the exclusive lock.
    template<typename Kind, typename Fill>
    entt::entity make(Fill&& fill)
    {
        const entt::entity entity = structure->createEntity();
        {
            std::unique_lock hold(structure->lock);
            entt::registry& r = structure->registry;
            r.emplace<Kind>(entity);
            r.emplace<Scene::RenderableComponent>(entity);
            r.emplace<Scene::VisibleComponent>(entity);
            r.emplace<Scene::EnableLightingComponent>(entity);
            fill(r, entity);
        }
        requestPoolResort(*structure);
        return entity;
    }
    template<typename Fn>
    void edit(Fn&& fn)
    {
        {
            std::unique_lock hold(structure->lock);
            fn(structure->registry, getSceneContext(*structure));
        }
        requestPoolResort(*structure);
    }
};

// Column 3 (the centre) of a record.
inline Vec3f centre(const Tolmerand::Vulkan::InstanceRecord& r) { return {r.transform[12], r.transform[13], r.transform[14]}; }
// Length of column `c` (xyz part).
inline float columnLength(const Tolmerand::Vulkan::InstanceRecord& r, int c)
{
    const float* v = r.transform + 4 * c;
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace rendertest
