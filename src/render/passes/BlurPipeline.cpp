/*
 * Sets up the blur pipeline, whose bindings 20 and 21 are swapped between the two directions so
 * the result returns to its source image.
 */
#include "render/passes/BlurPipeline.h"

namespace Tolmerand::Vulkan {

void BlurComputePipeline::setupBlurPipeline() { setUp(sizeof(BlurPushBlock), 16, 16, shaderIndex(ShaderId::Blur)); }

bool BlurComputePipeline::createDescriptorSetLayout()
{
    constexpr VkDescriptorType storage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    return createPushDescriptorLayout({{8, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}, {20, storage}, {21, storage}});
}

} // namespace Tolmerand::Vulkan
