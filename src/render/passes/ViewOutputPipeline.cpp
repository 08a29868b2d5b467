/*
 * Configures the compute pipeline with the shader of the chosen variant and gives both variants
 * one descriptor layout, fed through push descriptors.
 */
#include "render/passes/ViewOutputPipeline.h"

namespace Tolmerand::Vulkan {

void ViewOutputComputePipeline::setupComputePipeline128(int variant)
{
    setUp(sizeof(ViewOutputPushBlock), 16, 16,
          variant == 0 ? shaderIndex(ShaderId::ViewOutput) : shaderIndex(ShaderId::ViewOutputExport));
}

bool ViewOutputComputePipeline::createDescriptorSetLayout()
{
    constexpr VkDescriptorType sampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    // These binding numbers have to match the ones declared in the shaders.
    return createPushDescriptorLayout({{1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}, {4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
                                       {15, sampled}, {16, sampled}, {20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
}

} // namespace Tolmerand::Vulkan
