/*
 * Describes a single-level 2D image, its view, memory and sampler as Vulkan create-info
 * structures, and builds the GPU objects from them only on request. The constructor and
 * setExtent() change descriptions alone; create() turns them into an image and view, so a changed
 * size takes effect at the next create(). The dirty flag links the two: a size change or destroy()
 * sets it, and a complete create() clears it. The free functions work beside this cycle, one
 * recording the commands that fill an existing image from a buffer, the other replacing a sampler.
 */
#include "vulkan/resources/RenderTarget.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/DeviceBringUp.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

// Reads the context at once, so the pointer must be valid and the size it is asked for already
// filled in. A Fixed target merely starts at the surface's extent, until setExtent() gives it its
// own. Nothing is allocated here.
RenderTarget::RenderTarget(VulkanContext* ctx, TargetSizing targetSizing) : context(ctx), sizing(targetSizing)
{
    const VkExtent2D extent = sizing == TargetSizing::FollowRenderExtent
        ? VkExtent2D{context->renderTargetSize.width, context->renderTargetSize.height}
        : context->surface.capabilities.currentExtent;
    imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    imageInfo.extent = {extent.width, extent.height, 1};
    imageInfo.mipLevels = 1;
    imageInfo.arrayLayers = 1;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Transfer destination is not among the default uses. An image meant for recordTargetUpload()
    // needs that bit added before create().
    imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    // Must stay equal to the image format, because the image is created without the mutable-format
    // flag. viewAspect() reads this field, not the image's.
    viewInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    viewInfo.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                           VK_COMPONENT_SWIZZLE_IDENTITY};
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // Gives the image a memory block of its own. VMA heeds the priority below only when its
    // allocator was created with memory-priority support.
    allocationInfo.flags = VMA_ALLOCATION_CREATE_DEDICATED_MEMORY_BIT;
    allocationInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationInfo.priority = 1.0f;
    // Only a description: create() makes no sampler, so an owner that wants one passes this to
    // createSampler().
    samplerInfo.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    samplerInfo.magFilter = VK_FILTER_LINEAR;
    samplerInfo.minFilter = VK_FILTER_LINEAR;
    samplerInfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    samplerInfo.addressModeU = samplerInfo.addressModeV = samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.anisotropyEnable = VK_FALSE;
    samplerInfo.compareOp = VK_COMPARE_OP_ALWAYS;
    samplerInfo.minLod = 0.0f;
    samplerInfo.maxLod = 1000.0f;
}

void RenderTarget::setExtent(uint32_t width, uint32_t height)
{
    // The arguments are ignored in this mode, so a caller may pass anything.
    if (sizing == TargetSizing::FollowRenderExtent) {
        width = context->renderTargetSize.width;
        height = context->renderTargetSize.height;
    } else if (sizing != TargetSizing::Fixed) {
        return;
    }
    // Compared before the new size is stored, or the change would go unseen. An equal size leaves
    // dirty as it was, so an earlier pending change is not lost.
    if (imageInfo.extent.width != width || imageInfo.extent.height != height || imageInfo.extent.depth != 1)
        dirty = 1;
    imageInfo.extent = {width, height, 1};
}

VkImageAspectFlags RenderTarget::viewAspect() const
{
    // Depth use is tested first, so a depth image that is also sampled does not get the colour
    // aspect. The split relies on the numeric order of VkFormat: D32_SFLOAT is 126 and gives depth
    // alone, D24_UNORM_S8_UINT is 129 and gives depth with stencil.
    if (imageInfo.usage & VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT)
        return viewInfo.format <= 127 ? VK_IMAGE_ASPECT_DEPTH_BIT : (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
    constexpr VkImageUsageFlags colourUses = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT
        | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    return (imageInfo.usage & colourUses) ? VK_IMAGE_ASPECT_COLOR_BIT : 0;
}

bool RenderTarget::create()
{
    // Without this the old handles would be overwritten and leaked. Nothing here waits for the
    // GPU, so the caller must make sure that the old image is no longer in use.
    destroy();
    // Worked out anew each time, since usage and format are public and may have changed since
    // construction.
    viewInfo.subresourceRange.aspectMask = viewAspect();
    if (vmaCreateImageChecked(*context, &imageInfo, &allocationInfo, &image, &allocation, nullptr) != VK_SUCCESS)
        return false;
    viewInfo.image = image;
    // Any createView value other than 1 leaves the view null and still counts as success. If the
    // view fails, the image just made is released too.
    if (createView == 1 && createImageViewChecked(*context, &viewInfo, &view) != VK_SUCCESS) {
        destroy();
        return false;
    }
    // Reached only after full success; on a failure the 1 set by destroy() stands, and the target
    // still counts as needing creation.
    dirty = 0;
    return true;
}

void RenderTarget::destroy()
{
    // The view goes before the image it refers to. Handles are nulled afterwards, so a second call
    // releases nothing twice.
    if (view != VK_NULL_HANDLE && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyImageView(context->device, view, nullptr);
    if (image != VK_NULL_HANDLE)
        vmaDestroyImage(context->allocator, image, allocation);
    view = VK_NULL_HANDLE;
    image = VK_NULL_HANDLE;
    allocation = nullptr;
    dirty = 1;
}

// Only records commands: the staging buffer and the image must stay alive until the command buffer
// has finished executing. The copy must be recorded outside a render pass, as Vulkan requires.
void recordTargetUpload(VulkanContext& context, VkCommandBuffer cb, RenderTarget& atlas, VkBuffer staging,
                        uint32_t pixelWidth, uint32_t pixelHeight)
{
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // Makes earlier writes to the staging buffer visible to the copy's reads.
    VkBufferMemoryBarrier2 bufferBarrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr,
                                         VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                         VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT,
                                         VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT,
                                         VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, staging, 0, VK_WHOLE_SIZE};
    // An old layout of UNDEFINED lets the driver discard the present texels, which is fine because
    // the copy below covers the whole image.
    VkImageMemoryBarrier2 toTransfer{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                     VK_ACCESS_2_TRANSFER_READ_BIT | VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                     VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                     VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                     VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, atlas.image, range};
    VkDependencyInfo first{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &bufferBarrier, 1, &toTransfer};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &first);
    // The pixel sizes describe the buffer's layout, not the area copied, which is the full image
    // extent. With four-byte texels, a pixelWidth of 600 and an image 512 wide, rows start 2400
    // bytes apart and 512 texels of each are copied. A non-zero pixelWidth below the image width
    // is invalid.
    VkBufferImageCopy region{0, pixelWidth, pixelHeight, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0},
                             atlas.imageInfo.extent};
    context.functions->vkCmdCopyBufferToImage(cb, staging, atlas.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // Shader reads in later commands wait for the copy to finish and find the image in the layout
    // for sampling.
    VkImageMemoryBarrier2 toShader{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                   VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                   VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_SAMPLED_READ_BIT,
                                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                   VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, atlas.image, range};
    VkDependencyInfo second{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &toShader};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &second);
}

// The handle is read before it is written, so it must be initialised, to null or to a live sampler
// that the GPU has finished with.
VkResult createSampler(VulkanContext& context, const VkSamplerCreateInfo& info, VkSampler* sampler)
{
    if (*sampler != VK_NULL_HANDLE) {
        context.functions->vkDestroySampler(context.device, *sampler, nullptr);
        *sampler = VK_NULL_HANDLE;
    }
    const VkResult result = context.functions->vkCreateSampler(context.device, &info, nullptr, sampler);
    // Null after a failure, so the next call does not try to destroy a handle that was never
    // created.
    if (result != VK_SUCCESS) {
        *sampler = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateSampler returned: %s", vkResultName(result).data());
    }
    return result;
}

} // namespace Tolmerand::Vulkan
