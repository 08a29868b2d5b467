// Frames of structures of 10,000, 100,000 and 1,000,000 atoms with bonds (and of 8) on lavapipe, with
// ambient occlusion on, and of 100,000 atoms partly out of view and without level of detail. Atoms sit on a
// simple cubic grid of 1.5 Å with a bond to the next atom of each row; the orthographic camera
// frames the grid.
//  - BM_SceneFrame: what the view's render loop does for one frame of a persistent 1920 × 1080
//    view, into targets made once: begin, record, submit, wait for the fence, read back, finish.
//    "record_ms" is the host's part (beginFrame and recordFrame), "device_ms" the wait from the
//    submission to the fence (the shaders' part on lavapipe), both per frame.
//  - BM_SceneExport: a whole image export of the same size, which sizes its own targets and
//    waits on the device each time.
// Needs a display of at least 1920 × 1080 and lavapipe: run it under
// xvfb-run -a -s "-screen 0 1920x1080x24" with
// VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json and --benchmark_filter=Scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QVulkanDeviceFunctions>

#include "RenderBenchHost.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "render/ImageExport.h"
#include "render/RenderView.h"
#include "render/RenderViewList.h"
#include "render/SceneRenderer.h"
#include "render/SceneViewList.h"
#include "render_text/TextLayer.h"
#include "scene/camera/CameraEntity.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "settings/RendererSettings.h"
#include "ui/core/UserInterface.h"
#include "vulkan/CommandPools.h"
#include "vulkan/GpuInstance.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

using namespace renderbench;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One frame of the view as runFrame makes it, without the window's UI pass and presentation:
// the view is asked to redraw, so it is recorded whatever render on demand would decide.
bool sceneFrame(Host& h, Vk::SceneViewEntry& entry, double& recordMs, double& deviceMs)
{
    Vk::VulkanContext& c = h.context;
    Vk::SceneRenderer& r = *h.renderer;
    const auto start = std::chrono::steady_clock::now();
    entry.redrawRequested = 1;
    r.beginFrame();
    r.recordFrame(r.commandBuffer());
    recordMs += millisecondsSince(start);

    const auto submitted = std::chrono::steady_clock::now();
    VkFence fence = VK_NULL_HANDLE;
    const VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    if (c.functions->vkCreateFence(c.device, &fenceInfo, nullptr, &fence) != VK_SUCCESS)
        return false;
    const VkCommandBufferSubmitInfo buffer{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, r.commandBuffer(), 0};
    const VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2, nullptr, 0, 0, nullptr, 1, &buffer, 0, nullptr};
    const bool ok = Vk::queueSubmit(c, 1, &submit, fence) == VK_SUCCESS
        && c.functions->vkWaitForFences(c.device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    c.functions->vkDestroyFence(c.device, fence, nullptr);
    deviceMs += millisecondsSince(submitted);
    r.readBackPicking();
    r.finishFrame();
    return ok;
}

// Variants of the frame (the second argument): 0 as a user sees it, 1 the view moved so that half
// of the grid is out of it (what culling saves), 2 without level of detail (every instance with
// the finest meshes: what level of detail saves).
void BM_SceneFrame(benchmark::State& state)
{
    Host& h = host();
    if (!readyFor(state, h))
        return;
    BenchScene& s = scene(state.range(0));
    const std::int64_t variant = state.range(1);
    if (variant == 1)
        frameGrid(*s.structure, s.edge, true);
    if (variant == 2)
        setRendererFeature(RendererFeature::Lod, false);
    const std::shared_ptr<Vk::SceneViewEntry> entry = Vk::findRenderView(*h.views, s.structure);
    const std::shared_ptr<Vk::RenderView> view = entry ? entry->view.lock() : nullptr;
    if (!view || (view->extent & 0xFFFFFFFFu) < 1920 || (view->extent >> 32) < 1080) {
        state.SkipWithError("the view is not 1920 x 1080");
        return;
    }
    // Only this view is drawn: the other structures' views are hidden for the loop, and the
    // window's own frames need the event loop, which does not run in it.
    std::vector<std::shared_ptr<Vk::SceneViewEntry>> hidden;
    {
        std::lock_guard hold(h.views->removalMutex);
        for (const auto& other : h.views->entries)
            if (other && other != entry && other->shown != 0) {
                other->shown = 0;
                hidden.push_back(other);
            }
    }
    Vk::deviceWaitIdle(h.context);
    double recordMs = 0.0, deviceMs = 0.0;
    for (auto _ : state) {
        if (!sceneFrame(h, *entry, recordMs, deviceMs)) {
            state.SkipWithError("frame submission failed");
            break;
        }
    }
    for (const auto& other : hidden)
        other->shown = 1;
    frameGrid(*s.structure, s.edge, false);
    setRendererFeature(RendererFeature::Lod, true);
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["record_ms"] = recordMs / frames;
    state.counters["device_ms"] = deviceMs / frames;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SceneExport(benchmark::State& state)
{
    Host& h = host();
    if (!readyFor(state, h))
        return;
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

// 8 atoms filling the view: the cost of the passes over the whole image, whatever the structure.
BENCHMARK(BM_SceneFrame)
    ->Args({8, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_SceneExport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
