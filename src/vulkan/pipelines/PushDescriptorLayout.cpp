/*
 * Replaces a caller's descriptor set layout with one for push descriptors, whose contents are
 * recorded into the command buffer instead of allocated from a pool.
 */
#include "vulkan/pipelines/PushDescriptorLayout.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

bool createPushDescriptorSetLayout(VulkanContext& context, const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                   VkDescriptorSetLayout* layout)
{
    // The old layout goes first, so a failure below leaves the caller with no layout, not the
    // previous one.
    if (*layout != VK_NULL_HANDLE)
        context.functions->vkDestroyDescriptorSetLayout(context.device, *layout, nullptr);
    *layout = VK_NULL_HANDLE;
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, nullptr,
                                         VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
                                         static_cast<uint32_t>(bindings.size()), bindings.data()};
    const VkResult r = context.functions->vkCreateDescriptorSetLayout(context.device, &info, nullptr, layout);
    // Resetting the handle lets callers, and the destroy step of a later call, rely on null
    // meaning no layout.
    if (r != VK_SUCCESS) {
        *layout = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateDescriptorSetLayout returned %s", vkResultName(r).data());
        return false;
    }
    return true;
}

} // namespace Tolmerand::Vulkan
