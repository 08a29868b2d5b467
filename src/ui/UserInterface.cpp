#include "ui/UserInterface.h"

#include <imgui.h>                 // Dear ImGui
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanInstance>         // getInstanceProcAddr

#include "render/RenderViewList.h"
#include "ui/ImGuiVulkanBackend.h"
#include "ui/ThemeStyle.h"          // installThemeStyle
#include "ui/viewport/ViewportController.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::UI {

namespace {

constexpr std::uint32_t kTextureSets = 1000;

struct LoaderData {
    QVulkanInstance* instance;
    VkDevice device;
    PFN_vkGetDeviceProcAddr deviceProcAddr;
};

PFN_vkVoidFunction resolve(const char* name, void* user)
{
    const auto* data = static_cast<const LoaderData*>(user);
    if (data->deviceProcAddr != nullptr)
        if (PFN_vkVoidFunction f = data->deviceProcAddr(data->device, name))
            return f;
    return data->instance->getInstanceProcAddr(name);
}

void freeViewTextures(Vulkan::RenderViewList& views)
{
    std::lock_guard lock(views.viewsMutex);
    for (const auto& view : views.views)
        for (Vulkan::UiTextureHandle* texture : {&view->viewTexture, &view->previewTexture}) {
            if (*texture != 0)
                imguiVkRemoveTexture(reinterpret_cast<VkDescriptorSet>(*texture));
            *texture = 0;
        }
}

} // namespace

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
        ImGui::GetIO().IniFilename = nullptr;
        installThemeStyle();  // the theme list can reach the GUI style from now on
    }
    ImGui::SetCurrentContext(imgui);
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
        const VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, nullptr,
                                              VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT, kTextureSets + 2, 2, sizes};
        if (context.functions->vkCreateDescriptorPool(context.device, &info, nullptr, &descriptorPool) != VK_SUCCESS)
            return restore(false);
    }
    QVulkanInstance& instance = context.instance->instance;
    LoaderData loader{&instance, context.device,
                      reinterpret_cast<PFN_vkGetDeviceProcAddr>(instance.getInstanceProcAddr("vkGetDeviceProcAddr"))};
    ImGuiVulkanInitInfo info;
    info.instance = instance.vkInstance();
    info.physicalDevice = context.physicalDevice->handle;
    info.device = context.device;
    info.queueFamily = static_cast<std::uint32_t>(std::max(0, context.physicalDevice->graphicsQueueFamily));
    info.queue = context.queue;
    info.queueMutex = &context.queueMutex;
    info.descriptorPool = descriptorPool;
    info.minImageCount = std::max(2u, context.surface.minImageCount);
    info.imageCount = std::max(info.minImageCount, static_cast<std::uint32_t>(context.swapchain.images.size()));
    info.pipelineCache = context.pipelineCache.handle;
    info.pipelineInfoMain.colorFormats = {context.surface.format != VK_FORMAT_UNDEFINED ? context.surface.format
                                                                                         : VK_FORMAT_B8G8R8A8_UNORM};
    info.pipelineInfoMain.renderingInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    info.loader = resolve;
    info.loaderUser = &loader;
    if (!imguiVkInit(info)) {
        qCWarning(Vulkan::logCategoryVulkan(), "ImGui_ImplVulkan_LoadFunctions failed.");
        return restore(false);
    }
    context.renderViews.addUiTexture = [this](VkImageView view) {
        ImGui::SetCurrentContext(imgui);
        return reinterpret_cast<Vulkan::UiTextureHandle>(imguiVkAddTexture(view));
    };
    context.renderViews.freeUiTexture = [this](Vulkan::UiTextureHandle texture) {
        ImGui::SetCurrentContext(imgui);
        imguiVkRemoveTexture(reinterpret_cast<VkDescriptorSet>(texture));
    };
    return restore(true);
}

void UserInterface::uploadFontAtlas(Vulkan::RenderViewList& views)
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    if (imguiVkBackend() == nullptr)
        return;
    std::lock_guard textures(textureMutex);
    freeViewTextures(views);
    std::lock_guard lock(views.viewsMutex);
    for (const auto& view : views.views) {
        view->viewTexture = reinterpret_cast<Vulkan::UiTextureHandle>(imguiVkAddTexture(view->outputImage(0)));
        view->previewTexture = reinterpret_cast<Vulkan::UiTextureHandle>(imguiVkAddTexture(view->outputImage(1)));
    }
}

void UserInterface::shutdown()
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    Vulkan::VulkanContext* context = backend.context;
    if (context != nullptr) {
        {
            std::lock_guard textures(textureMutex);
            freeViewTextures(context->renderViews);
        }
        context->renderViews.addUiTexture = nullptr;
        context->renderViews.freeUiTexture = nullptr;
    }
    imguiVkShutdown();
    if (descriptorPool != VK_NULL_HANDLE && context != nullptr && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyDescriptorPool(context->device, descriptorPool, nullptr);
    descriptorPool = VK_NULL_HANDLE;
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
    io.DeltaTime = 1.0f / 60.0f;
    wantCaptureMouse = io.WantCaptureMouse;
    wantCaptureKeyboard = io.WantCaptureKeyboard;
    ImGui::GetStyle().TabMinWidthForCloseButton = minTabWidth; // 1.86 has no plain minimum tab width
    ImGui::NewFrame();
}

void UserInterface::render()
{
    if (imgui == nullptr)
        return;
    ImGui::SetCurrentContext(imgui);
    ImGui::Render();
}

ImDrawData* UserInterface::drawData() const
{
    if (imgui == nullptr)
        return nullptr;
    ImGui::SetCurrentContext(imgui);
    ImDrawData* data = ImGui::GetDrawData();
    return data != nullptr && data->Valid ? data : nullptr;
}

void drawNotifications(UserInterface&) {}

void uiWorkerThreadMain(UserInterface* ui)
{
    Vulkan::WorkerControl& control = ui->worker;
    for (;;) {
        std::unique_lock lock(control.mutex);
        control.condition.wait(lock, [&] { return control.quitRequested.load() || control.workRequested.load(); });
        if (control.quitRequested.load()) {
            lock.unlock();
            control.finished.store(true);
            return;
        }
        ui->render();
        if (control.context != nullptr && control.context->window != nullptr
            && control.context->window->viewportController != nullptr)
            control.context->window->viewportController->clearFrameFlags();
        control.workRequested.store(false, std::memory_order_release);
        lock.unlock();
        control.condition.notify_all();
    }
}

void waitForUiWorker(UserInterface& ui) { Vulkan::waitForWorker(ui.worker); }

} // namespace Tolmerand::UI
