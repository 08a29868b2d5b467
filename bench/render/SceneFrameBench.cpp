// Frames of structures of 10,000, 100,000 and 1,000,000 atoms with bonds (and of 8) on lavapipe, with
// ambient occlusion on, and of 100,000 atoms partly out of view and without level of detail. Atoms sit on a
// simple cubic grid of 1.5 Å with a bond to the next atom of each row; the orthographic camera
// frames the grid.
//  - BM_SceneFrame: what the view's render loop does for one frame of a persistent 1920 × 1080
//    view, into targets made once: begin, record, submit, wait for the fence, read back, finish.
//    "record_ms" is the host's part (beginFrame and recordFrame), "device_ms" the wait from the
//    submission to the fence (the shaders' part on lavapipe), both per frame. The view is marked
//    shown as its viewport window marks it when it draws the view's image (a view without a
//    window is never recorded), and every frame must record the view and leave atoms in its
//    image, read back outside the timing: a frame that draws nothing stops the run with an error.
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
#include "vulkan/resources/GpuBufferClasses.h"
#include "vulkan/resources/RenderTarget.h"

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

// How many pixels of the view's image differ from its top-left one, the background in every
// variant (the grid is framed as a square in the middle of the 16:9 view, or at its right);
// -1 when the image cannot be read. The image is left shader-readable, as a frame leaves it.
std::int64_t pixelsOffBackground(Host& h, Vk::RenderView& view)
{
    Vk::VulkanContext& c = h.context;
    const std::shared_ptr<Vk::RenderTarget> image = view.viewImage.lock();
    const std::uint32_t width = static_cast<std::uint32_t>(view.extent & 0xFFFFFFFFu);
    const std::uint32_t height = static_cast<std::uint32_t>(view.extent >> 32);
    if (!image || image->image == VK_NULL_HANDLE || width == 0 || height == 0)
        return -1;
    Vk::GpuArrayBuffer<std::uint32_t> out(&c, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    out.data.assign(std::size_t{width} * height, 0);
    if (!out.sync())
        return -1;
    const auto barrier = [&](VkCommandBuffer cb, VkImageLayout from, VkImageLayout to, VkAccessFlags2 before,
                             VkAccessFlags2 after) {
        const VkImageMemoryBarrier2 b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr,
                                      VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, before,
                                      VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, after, from, to,
                                      VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image->image,
                                      {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
        const VkDependencyInfo d{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &b};
        c.deviceFunctions.vkCmdPipelineBarrier2(cb, &d);
    };
    const bool copied = Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
        barrier(cb, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                VK_ACCESS_2_MEMORY_WRITE_BIT, VK_ACCESS_2_TRANSFER_READ_BIT);
        const VkBufferImageCopy region{0, 0, 0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0}, {width, height, 1}};
        c.functions->vkCmdCopyImageToBuffer(cb, image->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, out.buffer, 1,
                                            &region);
        barrier(cb, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                VK_ACCESS_2_TRANSFER_READ_BIT, VK_ACCESS_2_SHADER_READ_BIT);
    });
    std::int64_t off = -1;
    if (copied && out.map()) {
        out.invalidate();
        const auto* pixels = static_cast<const std::uint32_t*>(out.mapped);
        const std::size_t count = std::size_t{width} * height;
        off = static_cast<std::int64_t>(count - static_cast<std::size_t>(std::count(pixels, pixels + count, pixels[0])));
        out.unmap();
    }
    out.destroy();
    return off;
}

// The frame drew the view: it was recorded, and at least 1 % of its image is not background.
bool frameDrewView(Host& h, Vk::RenderView& view, std::int64_t& off)
{
    const std::vector<std::int32_t>& recorded = h.renderer->recordedViews;
    if (std::find(recorded.begin(), recorded.end(), view.id) == recorded.end()) {
        off = 0;
        return false;
    }
    off = pixelsOffBackground(h, view);
    const std::uint64_t pixels = (view.extent & 0xFFFFFFFFu) * (view.extent >> 32);
    return off > 0 && static_cast<std::uint64_t>(off) * 100 >= pixels;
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
    // window's own frames need the event loop, which does not run in it. This one is shown, as
    // its viewport window would show it.
    entry->shown = 1;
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
    std::int64_t drawnPixels = 0;
    for (auto _ : state) {
        if (!sceneFrame(h, *entry, recordMs, deviceMs)) {
            state.SkipWithError("frame submission failed");
            break;
        }
        state.PauseTiming();
        std::int64_t off = 0;
        const bool drew = frameDrewView(h, *view, off);
        drawnPixels += off;
        state.ResumeTiming();
        if (!drew) {
            state.SkipWithError(off < 0 ? "the view's image could not be read back"
                                        : "a frame drew nothing: the view was not recorded or its image is background");
            break;
        }
    }
    entry->shown = 0;
    for (const auto& other : hidden)
        other->shown = 1;
    frameGrid(*s.structure, s.edge, false);
    setRendererFeature(RendererFeature::Lod, true);
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["record_ms"] = recordMs / frames;
    state.counters["device_ms"] = deviceMs / frames;
    state.counters["drawn_pixels"] = static_cast<double>(drawnPixels) / frames;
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
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_SceneExport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
