// The lavapipe host of the renderer benchmarks: the instance, context, window of 1920 × 1080,
// scene renderer and scene-view list, made once per process, and the bonded-grid structures of a
// given atom count opened in views, framed by an orthographic camera.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "BondedGrid.h"
#include "render/RenderViewList.h"
#include "render/SceneRenderer.h"
#include "render/SceneViewList.h"
#include "render_text/TextLayer.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "settings/RendererSettings.h"
#include "ui/core/UserInterface.h"
#include "vulkan/GpuInstance.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace renderbench {

namespace Vk = Tolmerand::Vulkan;

template <typename Done>
inline bool processUntil(Done done, int timeoutMs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct Host {
    Vk::GpuInstance gpu;
    Vk::VulkanContext context;
    Vk::RenderViewList renderViews{&context};
    Tolmerand::UI::UserInterface userInterface;
    std::unique_ptr<Vk::VulkanWindow> window;
    std::unique_ptr<Vk::SceneRenderer> renderer;
    std::unique_ptr<Vk::SceneViewList> views;
    bool ready = false;

    Host()
    {
        static int argc = 1;
        static char name[] = "bench_render";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
        // The switches a fresh installation starts with (what loading an empty settings file
        // gives): without them the frame has no level of detail and is not the one a user sees.
        for (const RendererFeature f : {RendererFeature::Lighting, RendererFeature::Fxaa, RendererFeature::FaceCulling,
                                        RendererFeature::Lod, RendererFeature::RenderOnDemand})
            setRendererFeature(f, true);
        setRendererFeature(RendererFeature::Ssao, true);
        rendererSettings().ssaoQuality = 2;
        Vk::prepareVulkanInstance(gpu);
        if (!Vk::createVulkanInstance(gpu, false, true))
            return;
        gpu.chosenDevice = gpu.devices.selectPhysicalDevice(4, true);
        context.instance = &gpu;
        window = std::make_unique<Vk::VulkanWindow>(&context);
        window->resize(1920, 1080); // the swapchain and the on-screen targets follow the window
        renderer = std::make_unique<Vk::SceneRenderer>(&context);
        Vk::attachTextLayer(*renderer);
        renderer->renderViews = &renderViews;
        views = std::make_unique<Vk::SceneViewList>(&renderViews);
        initializeVulkanContext(context, gpu, gpu.devices.find(gpu.chosenDevice), {}, window.get(), renderer.get(),
                                &renderViews, &userInterface);
        window->show();
        ready = processUntil([this] { return Vk::rendererCreated(context); }) && context.device != VK_NULL_HANDLE;
    }
    ~Host()
    {
        views.reset();
        Vk::shutdownRenderer(context);
        Vk::stopWorkerThreads(context);
        window.reset();
        renderer.reset();
        Vk::destroyVulkanInstance(gpu);
    }
};

inline Host& host()
{
    static Host* made = new Host(); // lives to the end of the process
    return *made;
}

struct BenchScene {
    StructureList list;
    std::shared_ptr<Structure> structure;
    int edge = 0;   // atoms along each edge of the grid
};

// An orthographic camera along the grid's third axis, depth growing towards the viewer, framing
// the grid; off centre, the view is moved along the first axis at the same scale until its right
// edge meets the grid's middle, so that half of the grid is out of view.
inline void frameGrid(Structure& s, int n, bool offCentre)
{
    const entt::entity camera = getActiveCamera(s);
    const float middle = 0.75f * static_cast<float>(n - 1);
    const float half = middle + 2.0f;
    const float depth = 4.0f * half;
    const float aspect = 1920.0f / 1080.0f;
    const float centreX = offCentre ? middle - half * aspect : middle;
    std::shared_lock hold(s.lock);
    ::Scene::CameraData& c = s.registry.get<::Scene::CameraData>(camera);
    const float p[16] = {1.0f / (half * aspect), 0, 0, 0, 0, -1.0f / half, 0, 0, 0, 0, 1.0f / depth, 0,
                         -centreX / (half * aspect), middle / half, 0.5f - middle / depth, 1};
    std::copy(p, p + 16, c.projection);
    std::copy(p, p + 16, c.viewProjection);
    std::copy(p, p + 16, c.modelViewProjection);
    c.viewportWidth = 1920;
    c.viewportHeight = 1080;
    c.aspect = aspect;
    c.halfHeight = half;
    c.halfWidth = half * aspect;
}

inline BenchScene& scene(std::int64_t count)
{
    static std::map<std::int64_t, std::unique_ptr<BenchScene>> made;
    std::unique_ptr<BenchScene>& slot = made[count];
    if (slot)
        return *slot;
    slot = std::make_unique<BenchScene>();
    slot->structure = slot->list.addNewStructure(StructureCreationFlags::None).lock();
    Structure& s = *slot->structure;
    slot->edge = fillBondedGrid(s, count);
    frameGrid(s, slot->edge, false);
    Vk::openSceneView(*host().views, {}, slot->structure);
    processUntil([&] {
        const auto entry = Vk::findRenderView(*host().views, slot->structure);
        return entry && !entry->view.expired();
    });
    // A few frames so that every frame-data task has run and its data are on the GPU.
    const std::uint64_t target = host().renderer->finishedFrames + 5;
    processUntil([&] { return host().renderer->finishedFrames >= target; });
    return *slot;
}

inline bool readyFor(benchmark::State& state, Host& h)
{
    if (h.ready && h.context.renderTargetSize.width >= 1920 && h.context.renderTargetSize.height >= 1080)
        return true;
    state.SkipWithError(h.ready ? "the render targets are smaller than 1920 x 1080 (xvfb screen too small)"
                                : "no Vulkan device (run under xvfb-run with lavapipe)");
    return false;
}

} // namespace renderbench
