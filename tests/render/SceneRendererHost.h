// A lavapipe host with the real scene renderer, a scene-view list and one structure opened in
// a view: the fixture of the frame, picking and export tests.
#pragma once

#include <cmath>
#include <memory>

#include "../scene/SceneFixture.h"
#include "../vulkan/VulkanTestHost.h"
#include "scene/PoolResortCommands.h"
#include "render/RenderView.h"
#include "render/SceneRenderer.h"
#include "render/SceneViewList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/camera/CameraEntity.h"
#include "scene/Structure.h"

namespace rendertest {

// A column-major orthographic camera at (0, 0, 25) looking at the origin: x, y in
// [-half, half] around the axis, depth 1 at the near plane and 0 at the far one (greater is nearer).
// The matrices split as the program's camera splits them (CameraMath): the view turns x and y
// by 180°, the projection negates x back, so eye space is turned against the screen.
inline void frameCamera(Scene::CameraData& c, float half, std::uint32_t width, std::uint32_t height)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearPlane = 0.1f, farPlane = 50.0f, range = farPlane - nearPlane;
    const float p[16] = {-1.0f / (half * aspect), 0, 0, 0, 0, 1.0f / half, 0, 0, 0, 0, 1.0f / range, 0,
                         0, 0, farPlane / range, 1};
    const float v[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, -25.0f, 1};
    float pv[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += p[k * 4 + row] * v[col * 4 + k];
            pv[col * 4 + row] = sum;
        }
    const float inverse[16] = {-half * aspect, 0, 0, 0, 0, half, 0, 0, 0, 0, range, 0, 0, 0, -farPlane, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(p, p + 16, c.projection);
    std::copy(inverse, inverse + 16, c.inverseProjection);
    std::copy(pv, pv + 16, c.viewProjection);
    std::copy(pv, pv + 16, c.modelViewProjection);
    std::copy(v, v + 16, c.view);
    std::copy(v, v + 16, c.modelView);
    std::copy(identity, identity + 16, c.model);
    std::copy(identity, identity + 16, c.inverseModel);
    const float eye[3] = {0.0f, 0.0f, 25.0f};
    std::copy(eye, eye + 3, c.position);
    std::copy(eye, eye + 3, c.sceneEye);
    c.lookAt[0] = c.lookAt[1] = c.lookAt[2] = 0.0f;
    c.projectionType = 0;
    c.viewportWidth = width;
    c.viewportHeight = height;
    c.halfHeight = half;
    c.halfWidth = half * aspect;
    c.aspect = aspect;
    c.distance = 25.0f;
    c.nearPlane = nearPlane;
    c.farPlane = farPlane;
}

struct SceneRendererHost {
    QuorvinTest::VulkanTestHost host;
    Tolmerand::Vulkan::SceneViewList views{&host.renderViews};
    scenetest::Document document;
    std::shared_ptr<Structure> structure;
    entt::entity atom = entt::null;
    entt::entity camera = entt::null;

    explicit SceneRendererHost(Tolmerand::Vulkan::VulkanSettings settings = {}) : host(settings)
    {
        structure = document.list.addNewStructure(StructureCreationFlags::None).lock(); // default view and lights
    }

    bool bringUp() { return host.bringUp(); }

    entt::entity addAtom(std::uint8_t element, std::array<double, 3> at)
    {
        const entt::entity made = structure->atomManager.createAtom(element, at, "", AtomKind::SceneAtom).entity;
        sortPoolsIfRequested(*structure);
        return made;
    }

    // Opens the structure's view and waits until the view and its entry are active and drawn once.
    bool open(std::uint32_t width = 256, std::uint32_t height = 256, float half = 2.0f)
    {
        camera = getActiveCamera(*structure);
        if (camera == entt::null)
            return false;
        {
            std::shared_lock hold(structure->lock);
            Scene::CameraData& data = structure->registry.get<Scene::CameraData>(camera);
            frameCamera(data, half, width, height);
        }
        Tolmerand::Vulkan::openSceneView(views, {}, structure);
        if (!QuorvinTest::processUntil([this] { return entry() && view(); }))
            return false;
        entry()->shown = 1;  // what its viewport window would write: the host has none
        return frames(3);
    }

    std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> entry()
    {
        return Tolmerand::Vulkan::findRenderView(views, structure);
    }
    std::shared_ptr<Tolmerand::Vulkan::RenderView> view()
    {
        const auto e = entry();
        return e ? e->view.lock() : nullptr;
    }
    // Runs until `count` more frames have ended.
    bool frames(int count)
    {
        const std::uint64_t target = host.renderer->finishedFrames + static_cast<std::uint64_t>(count);
        return QuorvinTest::processUntil([&] { return host.renderer->finishedFrames >= target; });
    }
    Tolmerand::Vulkan::SceneRenderer& renderer() { return *host.renderer; }
};

} // namespace rendertest
