// The in-window user interface as the platform drives it: ui/UserInterface implements it; the
// frame driver, bring-up and shutdown call it through `VulkanContext::ui`, and the render views
// register their output images as its textures through it.
#pragma once
#include <cstdint>               // uint64_t
#include <mutex>                 // std::mutex
#include <vulkan/vulkan_core.h>  // Vulkan handles

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct WorkerControl;
class VulkanWindow;

// A texture of the GUI backend (its descriptor set); 0 is none.
using UiTextureHandle = std::uint64_t;

class FrameUi {
public:
    virtual ~FrameUi() = default;

    // Bring-up: the immediate-mode context and its Vulkan backend; false on failure.
    [[nodiscard]] virtual bool initialize(VulkanContext& context) = 0;
    // Shutdown: the backend's textures, the backend and the context.
    virtual void shutdown() = 0;
    // The UI worker's hand-over record and the body of its thread.
    virtual WorkerControl& workerControl() = 0;
    virtual void runWorker() = 0;
    // One UI frame: display size, new frame, every window of the window list in draw order,
    // then the notifications; `minTabWidth` in pixels.
    virtual void drawFrame(float width, float height, float minTabWidth) = 0;
    // The UI's mouse cursor on the window (unless the UI leaves the cursor alone).
    virtual void applyCursor(VulkanWindow& window) = 0;
    // Finishes the draw data (ImGui::Render): the UI worker's job, or the frame's without it.
    virtual void render() = 0;
    // The UI pass into the acquired swapchain image, ready for presentation.
    virtual void recordPass(VkCommandBuffer commandBuffer, VkImage image, VkImageView view) = 0;
    // A texture of `view` (0 without a backend), and its release (nothing without a backend).
    virtual UiTextureHandle addTexture(VkImageView view) = 0;
    virtual void removeTexture(UiTextureHandle texture) = 0;
    // Held while textures are added or released (lock order: see RenderViewList).
    virtual std::mutex& textureLock() = 0;
};

} // namespace Tolmerand::Vulkan
