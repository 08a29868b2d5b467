/*
 * Prepares the ambient-occlusion compute pipeline for one of the two projections.
 * setupComputePipeline120() fixes the push block and group size but names no shader, so
 * chooseShader() has to follow it before the pipeline is created.
 */
#include "render/passes/AmbientOcclusionPipeline.h"

#include <cstring>  // std::memcpy

#include "vulkan/VulkanContext.h"  // hasDeviceCapability

namespace Tolmerand::Vulkan {

void AmbientOcclusionPipeline::setupComputePipeline120()
{
    setUp(sizeof(AmbientOcclusionPushBlock), 16, 16, shaderIndex(ShaderId::None), false);
    AmbientOcclusionPushBlock block;
    // Elements 0, 4 and 8 are the diagonal of the 3 × 3 matrix, so the block starts with an
    // identity view until recordAmbientOcclusion() fills it.
    block.view[0] = block.view[4] = block.view[8] = 1.0f;
    pushBlock.assign(sizeof block, 0);
    std::memcpy(pushBlock.data(), &block, sizeof block);
}

void AmbientOcclusionPipeline::chooseShader(bool second)
{
    const bool fix = hasDeviceCapability(*context, DeviceCapability::IntelFloat16Fix);
    shader.index = second ? (fix ? shaderIndex(ShaderId::AmbientOcclusionPerspectiveFix)
                                 : shaderIndex(ShaderId::AmbientOcclusionPerspective))
                          : (fix ? shaderIndex(ShaderId::AmbientOcclusionOrthographicFix)
                                 : shaderIndex(ShaderId::AmbientOcclusionOrthographic));
    // Loads by the index just chosen, so it has to come after the assignment.
    loadShaderCode(shader);
}

bool AmbientOcclusionPipeline::createDescriptorSetLayout()
{
    constexpr VkDescriptorType uniform = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    constexpr VkDescriptorType sampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    return createPushDescriptorLayout({{8, uniform}, {9, uniform}, {10, sampled}, {11, sampled},
                                       {20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
}

} // namespace Tolmerand::Vulkan
