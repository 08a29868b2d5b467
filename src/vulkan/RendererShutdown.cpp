/*
 * Takes a VulkanContext apart from its dependents inward: settings are stored, the device goes
 * idle, workers are told to quit, and objects made from the device go before the allocator, the
 * surface and the device itself. hideWindowForShutdown can run first; it stores the placement and
 * hides the window, so shutdownRenderer then finds it invisible and skips its own placement save.
 * Both reach the settings file through saveWindowPlacement, which holds the settings mutex for the
 * whole group.
 */
#include "vulkan/RendererShutdown.h"

#include <QScreen>                 // QScreen
#include <QSettings>               // QSettings
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QWindow>                 // QWindow

#include <mutex>                   // std::lock_guard

#include "settings/SettingsAccessors.h" // settingsFileMutex
#include "vulkan/FrameRenderer.h"  // FrameRenderer::release
#include "vulkan/FrameUi.h"        // FrameUi::shutdown
#include "vulkan/FrameViews.h"     // FrameViews::release
#include "vulkan/pipelines/PipelineCache.h"
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::Vulkan {

void saveWindowPlacement(QSettings& settings, const QWindow& window)
{
    // Every access to the one settings file goes through this mutex.
    std::lock_guard lock(settingsFileMutex());
    settings.beginGroup("MainWindow");
    if (QScreen* screen = window.screen())
        settings.setValue("Screen", screen->name());
    if (window.visibility() == QWindow::Windowed || !settings.contains("Geometry"))
        settings.setValue("Geometry", window.geometry());
    // windowStates is a set of flags, so each state is tested by its own bit and both keys are
    // written every time; a stale true from an earlier run cannot survive.
    settings.setValue("Maximized", (window.windowStates() & Qt::WindowMaximized) != 0);
    settings.setValue("Fullscreen", (window.windowStates() & Qt::WindowFullScreen) != 0);
    settings.endGroup();
}

void hideWindowForShutdown(VulkanContext& context)
{
    if (context.window == nullptr || !context.window->isVisible())
        return;
    if (context.settings.settingsFile != nullptr)
        saveWindowPlacement(*context.settings.settingsFile, *context.window);
    context.window->hide();
}

void shutdownRenderer(VulkanContext& context)
{
    if (rendererState(context) == RendererState::TearingDown)
        return;
    if (context.window != nullptr && context.window->isVisible() && context.settings.settingsFile != nullptr)
        saveWindowPlacement(*context.settings.settingsFile, *context.window);
    if (context.hooks.saveRendererSettings)
        context.hooks.saveRendererSettings();
    if (context.hooks.saveUpdateSettings)
        context.hooks.saveUpdateSettings();
    // Set only after the saves, so the hooks still run in the previous state; from here on a
    // second call returns at the top.
    setRendererState(context, RendererState::TearingDown);
    // Everything below destroys objects that submitted work may still use, so the device has to be
    // idle first.
    deviceWaitIdle(context);
    {
        VkFence left = VK_NULL_HANDLE; // of a frame whose end never ran
        context.frameSubmission.stop(left);
        if (left != VK_NULL_HANDLE)
            context.functions->vkDestroyFence(context.device, left, nullptr);
    }
    if (context.threadedRecording)
        tellWorkerToQuit(context.recordingThread);
    // Needs the live device, hence its place well before vkDestroyDevice.
    if (context.device != VK_NULL_HANDLE)
        savePipelineCache(context.pipelineCache);
    if (context.sceneRenderer != nullptr)
        context.sceneRenderer->release();
    if (context.views != nullptr)
        context.views->release();
    if (context.ui != nullptr) {
        tellWorkerToQuit(context.ui->workerControl());
        context.ui->shutdown();
    }
    {
        // Destroys the targets' contents under the list's lock; the list itself keeps its entries.
        std::lock_guard lock(context.renderTargets.mutex);
        for (const auto& target : context.renderTargets.targets)
            target->destroy();
    }
    // VMA expects its allocations to be freed before the allocator goes, so this follows the
    // renderer, view, UI and target releases.
    if (context.allocator != nullptr) {
        vmaDestroyAllocator(context.allocator);
        context.allocator = nullptr;
    }
    destroyFrameSlots(context);
    if (context.timelineSemaphore != VK_NULL_HANDLE)
        context.functions->vkDestroySemaphore(context.device, context.timelineSemaphore, nullptr);
    context.timelineSemaphore = VK_NULL_HANDLE;
    context.timelineValue.exchange(0);
    destroyCommandPools(context.commandPools);
    // Vulkan requires a swapchain to be destroyed before its surface, which goes with the window
    // just below.
    if (context.swapchain.handle != VK_NULL_HANDLE || context.swapchain.retired != VK_NULL_HANDLE)
        destroySwapchain(context);
    if (context.window != nullptr)
        context.window->destroy(); // also drops the surface (PlatformSurface event)
    context.surface.handle = VK_NULL_HANDLE;
    if (context.device != VK_NULL_HANDLE) {
        context.functions->vkDestroyDevice(context.device, nullptr);
        // Qt keeps one function object per device and deletes it here. vkDestroyDevice is called
        // through that object, so it must come first, and context.functions is nulled afterwards
        // because it would dangle.
        if (context.instance != nullptr)
            context.instance->instance.resetDeviceFunctions(context.device);
        context.device = VK_NULL_HANDLE;
        context.functions = nullptr;
        // The default-constructed table clears the entry points of the dead device; only the back
        // pointer to the context is carried over.
        VulkanContext* owner = context.deviceFunctions.context;
        context.deviceFunctions = DeviceFunctions{};
        context.deviceFunctions.context = owner;
    }
    context.queue = VK_NULL_HANDLE;
    // Last: the record of the chosen device must not be used after this point.
    context.physicalDevice = nullptr;
    if (context.instance != nullptr)
        context.instance->devices.records.clear();
}

} // namespace Tolmerand::Vulkan
