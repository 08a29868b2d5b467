// An attachment or offscreen image with its view, sized explicitly or after the render extent.
// GPU objects are released by destroy(), never by the destructor.
#pragma once
#include <cstdint>               // uint8_t, uint32_t
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vma/VulkanMemoryAllocator.h" // VmaAllocation, VmaAllocationCreateInfo

namespace Tolmerand::Vulkan {

struct VulkanContext;

enum class TargetSizing : uint8_t { Fixed = 0, FollowRenderExtent = 1 };

class RenderTarget {
public:
    RenderTarget(VulkanContext* context, TargetSizing sizing);
    ~RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Fixed: stores the size; FollowRenderExtent: takes the context's extent. Dirty on change.
    void setExtent(uint32_t width, uint32_t height);
    // Destroys the old image and view, then creates both; false with nothing left allocated.
    [[nodiscard]] bool create();
    void destroy();
    // The view aspect for the current usage and view format.
    VkImageAspectFlags viewAspect() const;

    VulkanContext* context;
    TargetSizing sizing;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VmaAllocation allocation = nullptr;
    uint32_t dirty = 1;
    uint32_t createView = 1;
    VkImageCreateInfo imageInfo{};
    VkImageViewCreateInfo viewInfo{};
    VmaAllocationCreateInfo allocationInfo{};
    VkSamplerCreateInfo samplerInfo{};
};

// Records the copy of a staging buffer holding `pixelWidth` × `pixelHeight` texels into the
// target's image, leaving it shader-readable (the font atlas upload runs it through submitImmediate).
void recordTargetUpload(VulkanContext& context, VkCommandBuffer commandBuffer, RenderTarget& atlas, VkBuffer staging,
                        uint32_t pixelWidth, uint32_t pixelHeight);

// Destroys a non-null *sampler first, then creates it; logs "vkCreateSampler returned: …".
VkResult createSampler(VulkanContext& context, const VkSamplerCreateInfo& info, VkSampler* sampler);

} // namespace Tolmerand::Vulkan
