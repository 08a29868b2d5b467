// The push-descriptor set layout shared by the compute and graphics pipeline classes.
#pragma once
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

namespace Tolmerand::Vulkan {

struct VulkanContext;

// Destroys *layout when set, then creates a push-descriptor set layout of `bindings` (one
// descriptor each, no immutable samplers). Logs "vkCreateDescriptorSetLayout returned …" on failure.
bool createPushDescriptorSetLayout(VulkanContext& context, const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                   VkDescriptorSetLayout* layout);

} // namespace Tolmerand::Vulkan
