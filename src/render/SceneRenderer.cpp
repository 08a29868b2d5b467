#include "render/SceneRenderer.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/CommandPools.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

SceneRenderer::SceneRenderer(VulkanContext* context) : owner(context) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE || owner->physicalDevice == nullptr)
        return false;
    if (pool == VK_NULL_HANDLE) {
        pool = createQueueCommandPool(*owner, static_cast<uint32_t>(owner->physicalDevice->graphicsQueueFamily));
        if (pool == VK_NULL_HANDLE)
            return false;
    }
    if (sceneCommandBuffer == VK_NULL_HANDLE)
        sceneCommandBuffer = allocateCommandBuffer(*owner, pool);
    return sceneCommandBuffer != VK_NULL_HANDLE;
}

void SceneRenderer::release()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE)
        return;
    if (pool != VK_NULL_HANDLE)
        owner->functions->vkDestroyCommandPool(owner->device, pool, nullptr); // frees its buffer
    pool = VK_NULL_HANDLE;
    sceneCommandBuffer = VK_NULL_HANDLE;
}

void SceneRenderer::finishFrame()
{
    if (deliverQueuedEvents)
        deliverQueuedEvents();
}

void SceneRenderer::recordFrame(VkCommandBuffer commandBuffer)
{
    std::lock_guard lock(recordMutex);
    if (commandBuffer == VK_NULL_HANDLE || owner == nullptr || owner->functions == nullptr)
        return;
    owner->functions->vkResetCommandPool(owner->device, pool, 0);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                   VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    owner->functions->vkBeginCommandBuffer(commandBuffer, &begin);
    owner->functions->vkEndCommandBuffer(commandBuffer);
}

void SceneRenderer::setMsaaSamples(uint32_t requested)
{
    const int32_t clamped = requested <= 1 ? 1 : (requested >= 8 ? 8 : static_cast<int32_t>(requested));
    if (clamped != msaaSamples && owner != nullptr) {
        msaaSamples = clamped;
        owner->recreateRendererRequested = 1;
    }
}

} // namespace Tolmerand::Vulkan
