/*
 * Sets up the background compute pipeline with its shader variant, an initial push block and a
 * single storage image as its target.
 */
#include "render/passes/BackgroundPipeline.h"

#include <cstddef>  // offsetof
#include <cstring>  // std::memcpy

namespace Tolmerand::Vulkan {

void BackgroundComputePipeline::setupComputePipeline48(int variant)
{
    setUp(sizeof(BackgroundPushBlock), 16, 16,
          variant == 0 ? shaderIndex(ShaderId::Background) : shaderIndex(ShaderId::BackgroundMultisample));
    pushBlock.assign(sizeof(BackgroundPushBlock), 0);
    const std::uint32_t one = 1;
    // The zero fill above bypasses the struct's defaults, so the sample count of 1 is written
    // back.
    std::memcpy(pushBlock.data() + offsetof(BackgroundPushBlock, msaaSamples), &one, 4);
}

bool BackgroundComputePipeline::createDescriptorSetLayout()
{
    return createPushDescriptorLayout({{12, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
}

} // namespace Tolmerand::Vulkan
