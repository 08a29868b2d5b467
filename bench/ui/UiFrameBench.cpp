// The GUI's own cost per frame with the start-up windows open, on lavapipe in a 1600 × 1000 window.
//  - BM_UiFrameCpu/0 and /1000000: the GUI's CPU part of one frame (new frame, the window list
//    and the notifications, the render step that builds the draw data, and the backend's
//    recording of the UI pass into a command buffer that is never submitted), with no structure
//    and with a 1,000,000-atom structure open in a view. The two figures should not differ.
//  - BM_EmptySceneFrame: whole frames of an empty scene (GUI frame, scene recording, UI pass into
//    a 1600 × 1000 offscreen image, submission, wait for the fence), alternately without and
//    with the GUI's draw data in the UI pass: "without_gui_ms", "with_gui_ms" and the GUI's share.
// Run under xvfb-run -a -s "-screen 0 1920x1080x24" with
// VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json and --benchmark_filter='Ui|Empty'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QVulkanDeviceFunctions>

#include "../../tests/vulkan/VulkanTestHost.h"
#include "../render/BondedGrid.h"
#include "render/SceneViewList.h"
#include "scene/StructureList.h"
#include "ui/core/UiPass.h"

namespace Vk = Tolmerand::Vulkan;
namespace UI = Tolmerand::UI;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The platform as the application lays it out (the tests' host), with a scene-view list, the
// command buffer the benchmarks record into and the offscreen target of the UI pass.
struct Host {
    QuorvinTest::VulkanTestHost vk{{}, false};
    Vk::VulkanContext& context = vk.context;
    UI::UserInterface& userInterface = vk.userInterface;
    std::unique_ptr<Vk::SceneViewList> views;
    StructureList structures;
    std::shared_ptr<Structure> big;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    bool ready = false;

    Host()
    {
        if (!vk.instanceOk)
            return;
        views = std::make_unique<Vk::SceneViewList>(&vk.renderViews);
        vk.window->resize(kWidth, kHeight);
        ready = vk.bringUp() && makeRecordingObjects();
        // Let the frame loop settle (font atlas and pictures uploaded), then keep it from running.
        QuorvinTest::processUntil([] { return false; }, 500);
        vk.window->hide();
        QuorvinTest::processUntil([] { return false; }, 200);
    }
    ~Host()
    {
        QVulkanDeviceFunctions* f = context.functions;
        if (f != nullptr && context.device != VK_NULL_HANDLE) {
            f->vkDeviceWaitIdle(context.device);
            f->vkDestroyFence(context.device, fence, nullptr);
            f->vkDestroyCommandPool(context.device, pool, nullptr);
            f->vkDestroyImageView(context.device, view, nullptr);
            f->vkDestroyImage(context.device, image, nullptr);
            f->vkFreeMemory(context.device, memory, nullptr);
        }
        views.reset();
    }

    bool makeRecordingObjects()
    {
        QVulkanDeviceFunctions* f = context.functions;
        VkDevice d = context.device;
        const VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0,
                                               static_cast<std::uint32_t>(context.physicalDevice->graphicsQueueFamily)};
        const VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        if (f->vkCreateCommandPool(d, &poolInfo, nullptr, &pool) != VK_SUCCESS
            || f->vkCreateFence(d, &fenceInfo, nullptr, &fence) != VK_SUCCESS)
            return false;
        const VkCommandBufferAllocateInfo cb{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pool,
                                             VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
        if (f->vkAllocateCommandBuffers(d, &cb, &commandBuffer) != VK_SUCCESS)
            return false;
        VkImageCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = context.surface.format;
        info.extent = {context.surface.extent.width, context.surface.extent.height, 1};
        info.mipLevels = info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
        if (f->vkCreateImage(d, &info, nullptr, &image) != VK_SUCCESS)
            return false;
        VkMemoryRequirements r{};
        f->vkGetImageMemoryRequirements(d, image, &r);
        VkPhysicalDeviceMemoryProperties properties{};
        vk.gpu.instance.functions()->vkGetPhysicalDeviceMemoryProperties(context.physicalDevice->handle, &properties);
        std::uint32_t type = 0;
        while (type < properties.memoryTypeCount && (r.memoryTypeBits & (1u << type)) == 0)
            ++type;
        const VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, r.size, type};
        if (f->vkAllocateMemory(d, &allocate, nullptr, &memory) != VK_SUCCESS
            || f->vkBindImageMemory(d, image, memory, 0) != VK_SUCCESS)
            return false;
        VkImageViewCreateInfo viewInfo{};
        viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        viewInfo.image = image;
        viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
        viewInfo.format = info.format;
        viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        return f->vkCreateImageView(d, &viewInfo, nullptr, &view) == VK_SUCCESS;
    }

    void openBigStructure()
    {
        if (big)
            return;
        big = structures.addNewStructure(StructureCreationFlags::None).lock();
        fillBondedGrid(*big, 1000000);
        Vk::openSceneView(*views, {}, big);
        QuorvinTest::processUntil([&] {
            const auto entry = Vk::findRenderView(*views, big);
            return entry && !entry->view.expired();
        });
    }

    // The GUI's part of one frame, as the frame driver runs it without the UI worker.
    void uiFrame(bool record)
    {
        userInterface.drawFrame(static_cast<float>(kWidth), static_cast<float>(kHeight), 60.0f);
        userInterface.render();
        if (!record)
            return;
        QVulkanDeviceFunctions* f = context.functions;
        f->vkResetCommandPool(context.device, pool, 0);
        const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                             VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        f->vkBeginCommandBuffer(commandBuffer, &begin);
        userInterface.recordPass(commandBuffer, image, view);
        f->vkEndCommandBuffer(commandBuffer);
    }
};

Host& host()
{
    static Host* made = new Host(); // lives to the end of the process
    return *made;
}

bool readyFor(benchmark::State& state, Host& h)
{
    if (h.ready)
        return true;
    state.SkipWithError("no Vulkan device (run under xvfb-run with lavapipe)");
    return false;
}

void BM_UiFrameCpu(benchmark::State& state)
{
    Host& h = host();
    if (!readyFor(state, h))
        return;
    if (state.range(0) > 0)
        h.openBigStructure();
    for (int warm = 0; warm < 10; ++warm)
        h.uiFrame(true);
    for (auto _ : state)
        h.uiFrame(true);
    state.counters["windows"] = static_cast<double>(h.userInterface.layers.size());
}
BENCHMARK(BM_UiFrameCpu)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One whole frame of the empty scene: the GUI frame, the scene's recording, the UI pass with or
// without the GUI's draw data, submission and the wait for the fence. Milliseconds.
double emptySceneFrame(Host& h, bool withGui)
{
    QVulkanDeviceFunctions* f = h.context.functions;
    const auto start = std::chrono::steady_clock::now();
    h.userInterface.drawFrame(static_cast<float>(kWidth), static_cast<float>(kHeight), 60.0f);
    h.userInterface.render();
    // The scene's own command buffer (begun and ended by the renderer), then the UI pass.
    const VkCommandBuffer scene = h.vk.renderer->commandBuffer();
    h.vk.renderer->recordFrame(scene);
    f->vkResetCommandPool(h.context.device, h.pool, 0);
    const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                         VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    f->vkBeginCommandBuffer(h.commandBuffer, &begin);
    // Without the GUI the pass still clears and transitions the target.
    UI::UiBackend noGui{&h.context, nullptr};
    UI::recordUiPass(withGui ? h.userInterface.backend : noGui, h.commandBuffer, h.image, h.view);
    f->vkEndCommandBuffer(h.commandBuffer);
    const VkCommandBuffer buffers[2] = {scene, h.commandBuffer};
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = scene != VK_NULL_HANDLE ? 2 : 1;
    submit.pCommandBuffers = scene != VK_NULL_HANDLE ? buffers : &h.commandBuffer;
    {
        std::lock_guard lock(h.context.queueMutex);
        f->vkQueueSubmit(h.context.queue, 1, &submit, h.fence);
    }
    f->vkWaitForFences(h.context.device, 1, &h.fence, VK_TRUE, UINT64_MAX);
    f->vkResetFences(h.context.device, 1, &h.fence);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Frames with and without the GUI alternate, so that the machine's load falls on both alike.
void BM_EmptySceneFrame(benchmark::State& state)
{
    Host& h = host();
    if (!readyFor(state, h))
        return;
    for (int warm = 0; warm < 5; ++warm)
        (void)emptySceneFrame(h, (warm % 2) != 0);
    double without = 0.0;
    double with = 0.0;
    for (auto _ : state) {
        without += emptySceneFrame(h, false);
        with += emptySceneFrame(h, true);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["without_gui_ms"] = without / n;
    state.counters["with_gui_ms"] = with / n;
    state.counters["gui_share_pct"] = 100.0 * (with - without) / without;
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace
