// A sampled 2D texture uploaded from a QImage: a GpuBuffer whose resource is an image, with
// its view and one fixed linear clamp-to-edge sampler.
#pragma once
#include <QImage>  // QImage

#include "vulkan/resources/GpuBuffer.h"

namespace Tolmerand::Vulkan {

class GpuImage : public GpuBuffer {
public:
    // `source` is converted to RGBA8888 byte order.
    GpuImage(VulkanContext* context, const QImage& source);
    bool create() override;  // called when there is no image
    void destroy() override;
    bool upload() override;  // copies `source` into the image through a staging buffer
    bool sync() override;

    VkImageCreateInfo imageInfo{};
    VkImageViewCreateInfo viewInfo{};
    VkSamplerCreateInfo samplerInfo{};
    QImage source;
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
};

// The sampler description every GpuImage uses.
VkSamplerCreateInfo gpuImageSamplerInfo();

} // namespace Tolmerand::Vulkan
