// Device creation and renderer bring-up on the window's first expose, the device-level entry
// points Qt does not offer, and the checked allocation calls of the GPU resources.
#pragma once
#include <string>                // std::string
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vma/VulkanMemoryAllocator.h" // VmaAllocationCreateInfo and friends

namespace Tolmerand::Vulkan {

struct VulkanContext;

// Brings the renderer up (state Ready) or shows the device report, shuts down and answers false.
[[nodiscard]] bool createRenderer(VulkanContext& context);
void requireDeviceFeature(VulkanContext& context, const char* feature, float version);
void loadDeviceFunctions(VulkanContext& context);
// "Vulkan.FixIntelFloat16" as read: clamped to 0..2.
int clampedFixIntelFloat16(int value);

VkResult vmaCreateBufferChecked(VulkanContext& context, const VkBufferCreateInfo* bufferInfo,
                                const VmaAllocationCreateInfo* allocationInfo, VkBuffer* buffer,
                                VmaAllocation* allocation, VmaAllocationInfo* info);
bool vmaMapChecked(VulkanContext& context, VmaAllocation allocation, void** data);
VkResult vmaCreateImageChecked(VulkanContext& context, const VkImageCreateInfo* imageInfo,
                               const VmaAllocationCreateInfo* allocationInfo, VkImage* image,
                               VmaAllocation* allocation, VmaAllocationInfo* info);
VkResult createImageViewChecked(VulkanContext& context, const VkImageViewCreateInfo* info, VkImageView* view);

} // namespace Tolmerand::Vulkan
