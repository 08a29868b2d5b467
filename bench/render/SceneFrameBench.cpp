// One offscreen frame (an image export at 1920 × 1080 with ambient occlusion on) of structures of
// 10,000, 100,000 and 1,000,000 atoms with bonds, on lavapipe. Atoms sit on a simple cubic grid
// of 1.5 Å with a bond to the next atom of each row; the orthographic camera frames the grid.
// Needs a display (xvfb-run -a) and VK_ICD_FILENAMES pointing at lavapipe.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "BondedGrid.h"
#include "chemistry/BondManager.h"
#include "crystal/PoolResortCommands.h"
#include "render/ImageExport.h"
#include "render/RenderView.h"
#include "render/SceneRenderer.h"
#include "render/SceneViewList.h"
#include "scene/CameraEntity.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "settings/RendererSettings.h"
#include "vulkan/GpuInstance.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

template <typename Done>
bool processUntil(Done done, int timeoutMs = 600000)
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
        setRendererFeature(RendererFeature::Ssao, true);
        rendererSettings().ssaoQuality = 2;
        Vk::prepareVulkanInstance(gpu);
        if (!Vk::createVulkanInstance(gpu, false, true))
            return;
        gpu.chosenDevice = gpu.devices.selectPhysicalDevice(4, true);
        context.instance = &gpu;
        window = std::make_unique<Vk::VulkanWindow>(&context);
        renderer = std::make_unique<Vk::SceneRenderer>(&context);
        views = std::make_unique<Vk::SceneViewList>(&context);
        initializeVulkanContext(context, gpu, gpu.devices.find(gpu.chosenDevice), {}, window.get(), renderer.get());
        window->show();
        ready = processUntil([this] {
            const auto s = Vk::rendererState(context);
            return s != Vk::RendererState::None && s != Vk::RendererState::Creating;
        }) && context.device != VK_NULL_HANDLE;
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

Host& host()
{
    static Host* made = new Host(); // lives to the end of the process
    return *made;
}

struct BenchScene {
    StructureList list;
    std::shared_ptr<Structure> structure;
};

BenchScene& scene(std::int64_t count)
{
    static std::map<std::int64_t, std::unique_ptr<BenchScene>> made;
    std::unique_ptr<BenchScene>& slot = made[count];
    if (slot)
        return *slot;
    slot = std::make_unique<BenchScene>();
    slot->structure = slot->list.addNewStructure(0).lock();
    Structure& s = *slot->structure;
    const int n = fillBondedGrid(s, count);
    // An orthographic camera over the grid, depth growing towards the viewer.
    const entt::entity camera = getActiveCamera(s);
    const float centre = 0.75f * static_cast<float>(n - 1);
    const float half = centre + 2.0f;
    const float depth = 4.0f * half;
    {
        std::shared_lock hold(s.lock);
        ::Scene::CameraData& c = s.registry.get<::Scene::CameraData>(camera);
        const float aspect = 1920.0f / 1080.0f;
        const float p[16] = {1.0f / (half * aspect), 0, 0, 0, 0, -1.0f / half, 0, 0, 0, 0, 1.0f / depth, 0,
                             -centre / (half * aspect), centre / half, 0.5f - centre / depth, 1};
        std::copy(p, p + 16, c.projection);
        std::copy(p, p + 16, c.viewProjection);
        std::copy(p, p + 16, c.modelViewProjection);
        c.viewportWidth = 1920;
        c.viewportHeight = 1080;
        c.aspect = aspect;
        c.halfHeight = half;
        c.halfWidth = half * aspect;
    }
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

void BM_SceneFrame(benchmark::State& state)
{
    Host& h = host();
    if (!h.ready) {
        state.SkipWithError("no Vulkan device (run under xvfb-run with lavapipe)");
        return;
    }
    BenchScene& s = scene(state.range(0));
    Vk::ImageExportRequest request;
    request.width = 1920;
    request.height = 1080;
    request.structure = s.structure;
    for (auto _ : state) {
        const Vk::ExportImageResult result = Vk::exportImage(h.renderer->exporter, request);
        if (result.status != Vk::ExportImageStatus::Success) {
            state.SkipWithError("export failed");
            break;
        }
        benchmark::DoNotOptimize(result.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SceneFrame)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
