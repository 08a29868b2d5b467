/*
 * Owns the ImGui context and its Vulkan backend and carries a frame from input to recorded
 * commands. drawFrame opens the frame and draws the layers and notifications, render closes it,
 * usually on the worker thread, and drawData and recordPass serve the drawing that follows. ImGui
 * works on one current context, so methods that touch it select their own first and do nothing
 * while there is none. initialize must succeed before textures can be added, and shutdown takes
 * everything down in reverse.
 */
#include "ui/UserInterface.h"

#include <imgui.h>                 // Dear ImGui
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanInstance>         // getInstanceProcAddr

#include "ui/ImGuiVulkanBackend.h"
#include "ui/imgui_ext/InputQueue.h"  // ImGuiExt::ApplyInputEvents
#include "ui/UiPass.h"              // recordUiPass
#include "vulkan/FrameViews.h"      // FrameViews, the render views' textures
#include "ui/ThemeStyle.h"          // installThemeStyle
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanWindow.h"
#include "vulkan/WindowInput.h"     // WindowInput::clearFrameFlags

namespace Tolmerand::UI {

namespace {

constexpr std::uint32_t kTextureSets = 1000;

struct LoaderData {
    QVulkanInstance* instance;
    VkDevice device;
    PFN_vkGetDeviceProcAddr deviceProcAddr;
};

// Asks the device first and falls back to the instance, which also covers functions that do not
// belong to a device. `user` must point to a living LoaderData.
PFN_vkVoidFunction resolve(const char* name, void* user)
{
    const auto* data = static_cast<const LoaderData*>(user);
    if (data->deviceProcAddr != nullptr)
        if (PFN_vkVoidFunction f = data->deviceProcAddr(data->device, name))
            return f;
    return data->instance->getInstanceProcAddr(name);
}

} // namespace

// Values without a case, including ones a newer ImGui might add, give the arrow.
Qt::CursorShape cursorShapeForUi(int cursor)
{
    switch (cursor) {
    case ImGuiMouseCursor_None: return Qt::BlankCursor;
    case ImGuiMouseCursor_Arrow: return Qt::ArrowCursor;
    case ImGuiMouseCursor_TextInput: return Qt::IBeamCursor;
    case ImGuiMouseCursor_ResizeAll: return Qt::SizeAllCursor;
    case ImGuiMouseCursor_ResizeNS: return Qt::SizeVerCursor;
    case ImGuiMouseCursor_ResizeEW: return Qt::SizeHorCursor;
    case ImGuiMouseCursor_ResizeNESW: return Qt::SizeBDiagCursor;
    case ImGuiMouseCursor_ResizeNWSE: return Qt::SizeFDiagCursor;
    case ImGuiMouseCursor_Hand: return Qt::PointingHandCursor;
    case ImGuiMouseCursor_NotAllowed: return Qt::ForbiddenCursor; // 8 in this Dear ImGui, so by name
    default: return Qt::ArrowCursor;
    }
}

// May be called again: each stage is skipped when its result exists. A call before the device is
// ready still creates the context and style, returns false, and lets a later call go on from
// there.
bool UserInterface::initialize(Vulkan::VulkanContext& context)
{
    backend.context = &context;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (imgui == nullptr) {
        IMGUI_CHECKVERSION();
        imgui = ImGui::CreateContext();
        if (imgui == nullptr)
            return false;
        ImGui::SetCurrentContext(imgui);
        // Without a file name ImGui neither loads nor saves its window settings by itself.
        ImGui::GetIO().IniFilename = nullptr;
        installThemeStyle();  // the theme list can reach the GUI style from now on
    }
    ImGui::SetCurrentContext(imgui);
    // Every exit from here on goes through this, so a caller's own context is current again
    // afterwards. With no earlier context, ours stays current.
    const auto restore = [&](bool result) {
        if (previous != nullptr && previous != imgui)
            ImGui::SetCurrentContext(previous);
        return result;
    };
    if (imguiVkBackend() != nullptr)
        return restore(true);
    if (context.device == VK_NULL_HANDLE || context.instance == nullptr || context.physicalDevice == nullptr)
        return restore(false);
    if (descriptorPool == VK_NULL_HANDLE) {
        const VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kTextureSets},
                                               {VK_DESCRIPTOR_TYPE_SAMPLER, 2}};
        // The pool allows 1002 sets: 1000 for sampled images and 2 for samplers. The free flag
        // lets single sets be returned; without it Vulkan can only reset the whole pool.
        const VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, nullptr,
                                              VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT, kTextureSets + 2, 2, sizes};
        if (context.functions->vkCreateDescriptorPool(context.device, &info, nullptr, &descriptorPool) != VK_SUCCESS)
            return restore(false);
    }
    QVulkanInstance& instance = context.instance->instance;
    // A local, so the address given to the backend below is good only until initialize returns.
    LoaderData loader{&instance, context.device,
                      reinterpret_cast<PFN_vkGetDeviceProcAddr>(instance.getInstanceProcAddr("vkGetDeviceProcAddr"))};
    ImGuiVulkanInitInfo info;
    info.instance = instance.vkInstance();
    info.physicalDevice = context.physicalDevice->handle;
    info.device = context.device;
    // A negative family index becomes 0; cast directly, −1 would turn into 4294967295.
    info.queueFamily = static_cast<std::uint32_t>(std::max(0, context.physicalDevice->graphicsQueueFamily));
    info.queue = context.queue;
    info.queueMutex = &context.queueMutex;
    info.descriptorPool = descriptorPool;
    // At least two images, and never fewer than the minimum: a surface minimum of 1 with 3
    // swapchain images gives 2 and 3, and with no swapchain yet 2 and 2.
    info.minImageCount = std::max(2u, context.surface.minImageCount);
    info.imageCount = std::max(info.minImageCount, static_cast<std::uint32_t>(context.swapchain.images.size()));
    info.pipelineCache = context.pipelineCache.handle;
    // The pipeline needs a colour format even while the surface has none, hence the fallback.
    info.pipelineInfoMain.colorFormats = {context.surface.format != VK_FORMAT_UNDEFINED ? context.surface.format
                                                                                         : VK_FORMAT_B8G8R8A8_UNORM};
    info.pipelineInfoMain.renderingInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    info.loader = resolve;
    info.loaderUser = &loader;
    if (!imguiVkInit(info)) {
        qCWarning(Vulkan::logCategoryVulkan(), "ImGui_ImplVulkan_LoadFunctions failed.");
        return restore(false);
    }
    return restore(true);
}

// The handle is the backend's descriptor set in another type, and 0 means no texture, which
// removeTexture ignores.
Vulkan::UiTextureHandle UserInterface::addTexture(VkImageView view)
{
    if (imgui == nullptr)
        return 0;
    ImGui::SetCurrentContext(imgui);
    if (imguiVkBackend() == nullptr)
        return 0;
    return reinterpret_cast<Vulkan::UiTextureHandle>(imguiVkAddTexture(view));
}

void UserInterface::removeTexture(Vulkan::UiTextureHandle texture)
{
    if (imgui == nullptr || texture == 0)
        return;
    ImGui::SetCurrentContext(imgui);
    if (imguiVkBackend() != nullptr)
        imguiVkRemoveTexture(reinterpret_cast<VkDescriptorSet>(texture));
}

// Uploads no font itself: it drops the render views' textures and registers them again with the
// present backend. textureMutex covers both steps, so its other holders never meet the views
// between them.
void UserInterface::uploadFontAtlas(Vulkan::FrameViews& views)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    if (imguiVkBackend() == nullptr)
        return;
    std::lock_guard textures(textureMutex);
    views.releaseUiTextures();
    views.registerUiTextures();
}

// The order matters: view textures go while the backend that made them exists, the backend goes
// before the pool its sets come from, and queued input is discarded while the context pointer is
// still valid. A second call returns at once.
void UserInterface::shutdown()
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    Vulkan::VulkanContext* context = backend.context;
    if (context != nullptr && context->views != nullptr) {
        std::lock_guard textures(textureMutex);
        context->views->releaseUiTextures();
    }
    imguiVkShutdown();
    if (descriptorPool != VK_NULL_HANDLE && context != nullptr && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyDescriptorPool(context->device, descriptorPool, nullptr);
    descriptorPool = VK_NULL_HANDLE;
    ImGuiExt::DiscardInputEvents(imgui);
    ImGui::DestroyContext(imgui);
    imgui = nullptr;
}

void UserInterface::beginFrame(float width, float height, float minTabWidth)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    // A fixed step, so ImGui's clock counts frames and not real time: 120 frames are two seconds
    // to it, however long they took.
    io.DeltaTime = 1.0f / 60.0f;
    // Read before NewFrame works them out again, so these are the previous frame's answers.
    wantCaptureMouse = io.WantCaptureMouse;
    wantCaptureKeyboard = io.WantCaptureKeyboard;
    ImGui::GetStyle().TabMinWidthForCloseButton = minTabWidth; // 1.86 has no plain minimum tab width
    // Must come before NewFrame, which takes its input state from what has been applied so far.
    ImGuiExt::ApplyInputEvents();
    ImGui::NewFrame();
}

// Leaves the frame open; render has to end it before there is anything to record. Notifications
// are submitted after the layers.
void UserInterface::drawFrame(float width, float height, float minTabWidth)
{
    beginFrame(width, height, minTabWidth);
    layers.drawLayers();
    drawNotifications(*this);
}

void UserInterface::applyCursor(Vulkan::VulkanWindow& window)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    const ImGuiIO& io = ImGui::GetIO();
    // With this flag set ImGui is not to touch the system cursor, so the window keeps the one it
    // has.
    if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)
        return;
    // When ImGui draws a cursor itself the system one is hidden, or two would show.
    const Qt::CursorShape shape = io.MouseDrawCursor ? Qt::BlankCursor : cursorShapeForUi(ImGui::GetMouseCursor());
    window.setWindowCursor(shape, true);
}

void UserInterface::recordPass(VkCommandBuffer commandBuffer, VkImage image, VkImageView view)
{
    recordUiPass(backend, commandBuffer, image, view);
}

void UserInterface::runWorker() { uiWorkerThreadMain(this); }

void UserInterface::render()
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGui::Render();
}

// The data is not valid between NewFrame and Render, so a half-built frame gives null. The result
// belongs to the context and must not be kept past the next NewFrame.
ImDrawData* UserInterface::drawData() const
{
    if (imgui == nullptr)
        return nullptr;
    ImGui::SetCurrentContext(imgui);
    ImDrawData* data = ImGui::GetDrawData();
    return data != nullptr && data->Valid ? data : nullptr;
}

// Sleeps until work or a quit is requested, renders one frame per request and then reports it
// done. The control mutex stays locked during the render, so anyone needing it waits for the frame
// to finish.
void uiWorkerThreadMain(UserInterface* ui)
{
    Vulkan::WorkerControl& control = ui->worker;
    for (;;) {
        std::unique_lock lock(control.mutex);
        control.condition.wait(lock, [&] { return control.quitRequested.load() || control.workRequested.load(); });
        // Quit is tested first, so a frame requested at the same time is not rendered. `finished`
        // is set last, after which the loop no longer touches the interface.
        if (control.quitRequested.load()) {
            lock.unlock();
            control.finished.store(true);
            return;
        }
        ui->render();
        // Frame flags are cleared before the request is marked done, so a thread that waits for
        // that mark does not find the old ones.
        if (control.context != nullptr && control.context->window != nullptr
            && control.context->window->viewportController != nullptr)
            control.context->window->viewportController->clearFrameFlags();
        // The release order makes the finished frame visible to a thread that reads the false with
        // acquire.
        control.workRequested.store(false, std::memory_order_release);
        lock.unlock();
        control.condition.notify_all();
    }
}

void waitForUiWorker(UserInterface& ui) { Vulkan::waitForWorker(ui.worker); }

} // namespace Tolmerand::UI
