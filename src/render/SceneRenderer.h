// Stand-in for the scene renderer: the thirteen virtual slots the frame driver calls, with a
// scene command buffer that is begun and ended empty every frame.
// Layering: render/ may use vulkan/, never the reverse (vulkan/ sees only this interface).
#pragma once
#include <cstdint>               // uint32_t
#include <functional>            // std::function
#include <mutex>                 // std::mutex
#include <vulkan/vulkan_core.h>  // VkCommandBuffer, VkCommandPool

namespace Tolmerand::Vulkan {

struct VulkanContext;

class SceneRenderer {
public:
    explicit SceneRenderer(VulkanContext* context);
    virtual ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    virtual bool init();                                  // true when ready to record
    virtual void release();                               // frees the device objects
    virtual void beginFrame() {}
    virtual void resizeTargets() {}
    virtual void emptyHook() {}
    virtual void finishFrame();                           // delivers the queued events
    virtual void readBackPicking() {}
    virtual void recordFrame(VkCommandBuffer commandBuffer); // begins and ends it
    virtual VkCommandBuffer commandBuffer() const { return sceneCommandBuffer; }
    virtual VulkanContext* context() const { return owner; }
    virtual void setMsaaSamples(uint32_t requested);

    // The dispatcher update of the end of each frame (the shell binds it to its dispatcher).
    std::function<void()> deliverQueuedEvents;

protected:
    VulkanContext* owner;
    int32_t msaaSamples = 1;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer sceneCommandBuffer = VK_NULL_HANDLE;
    std::mutex recordMutex; // held for the whole of recordFrame
};

} // namespace Tolmerand::Vulkan
