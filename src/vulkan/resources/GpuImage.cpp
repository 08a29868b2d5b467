/*
 * Turns a QImage into a texture that shaders can sample. The constructor converts the pixels and
 * fills in the Vulkan descriptions without creating anything on the GPU. sync() then calls
 * create() if there is no image yet, and upload() while `dirty` is set. create() sets that flag
 * and a successful upload() clears it. The pixels go from `source` through a temporary staging
 * buffer, and the image ends in the shader-read layout.
 */
#include "vulkan/resources/GpuImage.h"

#include <cstring>                 // std::memcpy
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/CommandPools.h"
#include "vulkan/DeviceBringUp.h"
#include "vulkan/resources/GpuBufferClasses.h"
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

VkSamplerCreateInfo gpuImageSamplerInfo()
{
    VkSamplerCreateInfo s{};
    s.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    s.magFilter = VK_FILTER_LINEAR;
    s.minFilter = VK_FILTER_LINEAR;
    s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    // Clamping keeps coordinates inside the image, so the border colour below has no effect.
    s.addressModeU = s.addressModeV = s.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    s.mipLodBias = 0.0f;
    s.anisotropyEnable = VK_FALSE;
    s.maxAnisotropy = 1.0f;
    s.compareEnable = VK_FALSE;
    s.compareOp = VK_COMPARE_OP_ALWAYS;
    s.minLod = 0.0f;
    // The view exposes a single mip level, so this high limit never selects another one.
    s.maxLod = 1000.0f;
    s.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    s.unnormalizedCoordinates = VK_FALSE;
    return s;
}

GpuImage::GpuImage(VulkanContext* context, const QImage& image)
    : GpuBuffer(context), source(image.convertToFormat(QImage::Format_RGBA8888))
{
    imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    // Matches the R, G, B, A byte order of Format_RGBA8888, so upload() can copy the bytes
    // unchanged; UNORM means sampling applies no sRGB decoding.
    imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    // Taken once, here. upload() pairs this extent with the current width and height of `source`,
    // so a replacement picture must keep the same size.
    imageInfo.extent = {static_cast<uint32_t>(source.width()), static_cast<uint32_t>(source.height()), 1};
    imageInfo.mipLevels = 1;
    imageInfo.arrayLayers = 1;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    samplerInfo = gpuImageSamplerInfo();
}

// Does not destroy first, unlike GpuArrayBuffer::create(): a live image must be released through
// destroy() beforehand, or its handles are overwritten.
bool GpuImage::create()
{
    if (hasDeviceCapability(*context, DeviceCapability::DedicatedDeviceMemory))
        addProperty(BufferProperty::PreferDeviceLocal);
    else
        removeProperty(BufferProperty::PreferDeviceLocal);
    // A null QImage has no bytes, and Vulkan does not accept an image with a zero extent.
    if (source.sizeInBytes() == 0)
        return false;
    // The flags are assigned rather than added to, so a repeated create() carries nothing over.
    // Both branches still upload through staging, because an optimally tiled image has no row
    // layout the CPU could write directly.
    if (hasProperty(BufferProperty::PreferDeviceLocal)) {
        allocationCreateInfo.flags = 0;
        allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
        removeProperty(BufferProperty::HostVisible);
    } else {
        allocationCreateInfo.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
        allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO;
        addProperty(BufferProperty::HostVisible);
    }
    allocationCreateInfo.priority = 1.0f;
    if (vmaCreateImageChecked(*context, &imageInfo, &allocationCreateInfo, &image, &allocation, nullptr) != VK_SUCCESS)
        return false;
    viewInfo.image = image;
    if (createImageViewChecked(*context, &viewInfo, &view) != VK_SUCCESS
        || createSampler(*context, samplerInfo, &sampler) != VK_SUCCESS) {
        // The view may already exist when the sampler fails; destroy() tests each handle, so it
        // can clean up a half-built set.
        destroy();
        return false;
    }
    recordMemoryProperties();
    // The new image has no defined contents until upload() has run.
    dirty = true;
    return true;
}

// Releases the view before the image it refers to, and nulls the handles so that a second call
// does nothing and sync() creates again.
void GpuImage::destroy()
{
    if (context->device != VK_NULL_HANDLE) {
        if (sampler != VK_NULL_HANDLE)
            context->functions->vkDestroySampler(context->device, sampler, nullptr);
        if (view != VK_NULL_HANDLE)
            context->functions->vkDestroyImageView(context->device, view, nullptr);
    }
    sampler = VK_NULL_HANDLE;
    view = VK_NULL_HANDLE;
    mapped = nullptr;
    if (image != VK_NULL_HANDLE)
        vmaDestroyImage(context->allocator, image, allocation);
    image = VK_NULL_HANDLE;
    buffer = VK_NULL_HANDLE;
    allocation = nullptr;
}

bool GpuImage::upload()
{
    const qsizetype n = source.sizeInBytes();
    if (n == 0 || image == VK_NULL_HANDLE)
        return false;
    // A 1x1 picture already gives 4 bytes, the minimum size in the staging create(), so sync()
    // finds equal sizes and does not create the buffer twice.
    ImageUploadBuffer staging(context, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    staging.data.resize(static_cast<size_t>(n));
    std::memcpy(staging.data.data(), source.constBits(), static_cast<size_t>(n));
    if (!staging.create() || !staging.sync()) {
        staging.destroy();
        return false;
    }
    bool ok = false;
    if (context->device != VK_NULL_HANDLE) {
        const VkImage target = image;
        const VkExtent3D extent = imageInfo.extent;
        // Counted in texels, not bytes: at width 3 the copy expects the second row at byte 12,
        // which is where 4-byte pixels without row padding put it.
        const uint32_t rowLength = static_cast<uint32_t>(source.width());
        const uint32_t imageHeight = static_cast<uint32_t>(source.height());
        ok = submitImmediate(*context, [&](VkCommandBuffer cb) {
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            // Covers both ways the staging bytes can arrive, a host write or a transfer write,
            // before the copy reads them.
            VkBufferMemoryBarrier2 bufferBarrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr,
                                                 VK_PIPELINE_STAGE_2_HOST_BIT | VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                                 VK_ACCESS_2_HOST_WRITE_BIT | VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                                 VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT,
                                                 VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, staging.buffer, 0,
                                                 VK_WHOLE_SIZE};
            // Starting from UNDEFINED is valid for a first upload and a repeated one; the old
            // texels may be lost because the copy rewrites the whole extent.
            VkImageMemoryBarrier2 toTransfer{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_NONE,
                                             VK_ACCESS_2_NONE, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                             VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                             VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_QUEUE_FAMILY_IGNORED,
                                             VK_QUEUE_FAMILY_IGNORED, target, range};
            VkDependencyInfo first{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &bufferBarrier, 1, &toTransfer};
            context->deviceFunctions.vkCmdPipelineBarrier2(cb, &first);
            VkBufferImageCopy region{0, rowLength, imageHeight, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0}, extent};
            context->functions->vkCmdCopyBufferToImage(cb, staging.buffer, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                                       &region);
            // Makes the copied texels visible to shader reads in whichever stage samples them.
            VkImageMemoryBarrier2 toShader{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                           VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                           VK_ACCESS_2_SHADER_READ_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_QUEUE_FAMILY_IGNORED,
                                           VK_QUEUE_FAMILY_IGNORED, target, range};
            VkDependencyInfo second{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &toShader};
            context->deviceFunctions.vkCmdPipelineBarrier2(cb, &second);
        });
    }
    // Released only after submitImmediate() has returned, since the recorded copy reads from this
    // buffer.
    staging.destroy();
    if (ok)
        dirty = false;
    return ok;
}

bool GpuImage::sync()
{
    if (image == VK_NULL_HANDLE && !create())
        return false;
    // After a failed upload `dirty` stays set, so the next sync() tries again with the existing
    // image.
    return dirty ? upload() : true;
}

} // namespace Tolmerand::Vulkan
