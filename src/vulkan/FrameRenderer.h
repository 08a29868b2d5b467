// The scene renderer as the platform drives it: its virtual operations in their slot order.
// render/SceneRenderer implements it; the frame driver, bring-up, resize and shutdown call it
// through `VulkanContext::sceneRenderer` and never see the renderer's own header.
#pragma once
#include <cstdint>               // uint32_t
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

namespace Tolmerand::Vulkan {

struct VulkanContext;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    [[nodiscard]] virtual bool init() = 0;                        // creates every device object
    virtual void release() = 0;                                   // destroys them so that init can run again
    virtual void beginFrame() = 0;                                // view buffers, blocks, transparency store
    virtual void resizeTargets() = 0;                             // attachment extents, UI textures
    virtual void finishFrame() = 0;                               // events, settling, frame data, fonts, closed views
    virtual void readBackPicking() = 0;                           // after the frame's fence
    virtual void recordFrame(VkCommandBuffer commandBuffer) = 0;  // the scene passes of the views to draw
    virtual VkCommandBuffer commandBuffer() const = 0;            // the scene command buffer
    virtual VulkanContext* context() const = 0;                   // the owning context
    virtual void setMsaaSamples(std::uint32_t requested) = 0;
};

} // namespace Tolmerand::Vulkan
