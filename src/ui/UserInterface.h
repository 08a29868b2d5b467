// The in-window user interface held by value in the VulkanContext: a Dear ImGui context with
// its Vulkan backend, the window list, the UI worker's control record and the flags the frame
// driver copies. The members the frame driver uses keep their names.
#pragma once
#include <cstdint>               // uint32_t
#include <mutex>                 // std::mutex
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "ui/ImGuiLayer.h"        // ImGuiLayerStack
#include "vulkan/WorkerControl.h" // WorkerControl

struct ImGuiContext;
struct ImDrawData;

namespace Tolmerand::Vulkan {
struct VulkanContext;
struct RenderViewList;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

struct NotificationCenter {
    std::mutex mutex;
};

// The UI's Vulkan backend: its first member is the context (recordUiPass reads it).
struct UiBackend {
    Vulkan::VulkanContext* context = nullptr;
};

struct UserInterface {
    ImGuiLayerStack layers;
    Vulkan::WorkerControl worker;       // the UI worker's hand-over record
    NotificationCenter notifications;
    UiBackend backend;
    std::mutex textureMutex;
    bool wantCaptureMouse = false;      // copied from Dear ImGui every frame
    bool wantCaptureKeyboard = false;
    ImGuiContext* imgui = nullptr;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE; // the GUI backend's sets

    // Creates the Dear ImGui context, its Vulkan backend (pipeline for the swapchain format,
    // font atlas) and the render views' texture registration; false on failure.
    [[nodiscard]] bool initialize(Vulkan::VulkanContext& context);
    // Releases the UI textures, shuts the backend down and destroys the Dear ImGui context.
    void shutdown();
    // Registers the output images of every render view again (their views change on resize).
    void uploadFontAtlas(Vulkan::RenderViewList& views);
    // Display size, capture flags of the previous frame, ImGui::NewFrame.
    void beginFrame(float width, float height, float minTabWidth);
    // ImGui::Render (the UI worker's job).
    void render();
    // The main viewport's draw data when valid, else null.
    ImDrawData* drawData() const;
};

void drawNotifications(UserInterface& ui);
// Body of the UI worker thread: ImGui::Render, then empty the viewport's per-frame flags.
void uiWorkerThreadMain(UserInterface* ui);
void waitForUiWorker(UserInterface& ui);
// Records the draw data inside the caller's rendering; with none it records nothing.
void imguiVkRenderDrawData(ImDrawData* drawData, VkCommandBuffer commandBuffer, VkPipeline pipeline);

} // namespace Tolmerand::UI
