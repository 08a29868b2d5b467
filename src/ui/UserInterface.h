// The in-window user interface, a member of the Application that the platform reaches as its
// FrameUi: a Dear ImGui context with its Vulkan backend, the window list, the UI worker's control
// record and the flags the frame driver copies. The members the frame driver uses keep their names.
// Layering: ui/ may use actions/, vulkan/ and what they use; never render/ or ui/viewport/.
#pragma once
#include <cstdint>               // uint32_t
#include <mutex>                 // std::mutex
#include <Qt>                    // Qt::CursorShape
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "ui/ImGuiLayer.h"        // ImGuiLayerStack
#include "ui/NotificationCenter.h" // NotificationCenter
#include "vulkan/FrameUi.h"       // FrameUi, UiTextureHandle
#include "vulkan/WorkerControl.h" // WorkerControl

struct ImGuiContext;
struct ImDrawData;

namespace Tolmerand::Vulkan {
struct VulkanContext;
class FrameViews;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

struct UserInterface;

// The UI's Vulkan backend: its first member is the context (recordUiPass reads it), then the
// interface whose draw data it records.
struct UiBackend {
    Vulkan::VulkanContext* context = nullptr;
    UserInterface* ui = nullptr;
};

struct UserInterface final : Vulkan::FrameUi {
    ImGuiLayerStack layers;
    Vulkan::WorkerControl worker;       // the UI worker's hand-over record
    NotificationCenter notifications;
    UiBackend backend{nullptr, this};
    std::mutex textureMutex;
    bool wantCaptureMouse = false;      // copied from Dear ImGui every frame
    bool wantCaptureKeyboard = false;
    ImGuiContext* imgui = nullptr;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE; // the GUI backend's sets

    // Creates the Dear ImGui context and its Vulkan backend (pipeline for the swapchain format,
    // font atlas); false on failure.
    [[nodiscard]] bool initialize(Vulkan::VulkanContext& context) override;
    // Releases the render views' UI textures, shuts the backend down and destroys the Dear ImGui
    // context.
    void shutdown() override;
    // Registers the output images of every render view again (their views change on resize).
    void uploadFontAtlas(Vulkan::FrameViews& views);
    // Display size, capture flags of the previous frame, ImGui::NewFrame.
    void beginFrame(float width, float height, float minTabWidth);
    // beginFrame, the window list in draw order, the notifications.
    void drawFrame(float width, float height, float minTabWidth) override;
    // Dear ImGui's cursor on the window, unless the configuration forbids cursor changes.
    void applyCursor(Vulkan::VulkanWindow& window) override;
    // ImGui::Render (the UI worker's job).
    void render() override;
    // recordUiPass of this interface's backend.
    void recordPass(VkCommandBuffer commandBuffer, VkImage image, VkImageView view) override;
    Vulkan::WorkerControl& workerControl() override { return worker; }
    // uiWorkerThreadMain of this interface.
    void runWorker() override;
    Vulkan::UiTextureHandle addTexture(VkImageView view) override;
    void removeTexture(Vulkan::UiTextureHandle texture) override;
    std::mutex& textureLock() override { return textureMutex; }
    // The main viewport's draw data when valid, else null.
    ImDrawData* drawData() const;
};

// Dear ImGui's cursor (1.86 enumerators, mapped by name) to a Qt shape; others give the arrow.
Qt::CursorShape cursorShapeForUi(int imguiCursor);

void drawNotifications(UserInterface& ui);
// Body of the UI worker thread: ImGui::Render, then empty the viewport's per-frame flags.
void uiWorkerThreadMain(UserInterface* ui);
void waitForUiWorker(UserInterface& ui);
// Records the draw data inside the caller's rendering; with none it records nothing.
void imguiVkRenderDrawData(ImDrawData* drawData, VkCommandBuffer commandBuffer, VkPipeline pipeline);

} // namespace Tolmerand::UI
