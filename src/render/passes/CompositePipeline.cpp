/*
 * Builds the composite pipeline and a second one from the same shader without the transparent
 * layers. The base class's create() has to run before createOpaqueVariant(), and bindForLayers()
 * then picks between the two for each view.
 */
#include "render/passes/CompositePipeline.h"

#include <QVulkanDeviceFunctions>  // vkCmdBindPipeline, vkDestroyPipeline

#include "vulkan/VulkanContext.h"  // VulkanContext

namespace Tolmerand::Vulkan {

void CompositeComputePipeline::setupComputePipeline80(int variant)
{
    setUp(sizeof(CompositePushBlock), 16, 8,
          variant == 0 ? shaderIndex(ShaderId::Composite) : shaderIndex(ShaderId::CompositeExport));
}

// Runs before the base class destructor, while the context pointer is still there to destroy the
// handle with.
CompositeComputePipeline::~CompositeComputePipeline() { destroyOpaqueVariant(); }

bool CompositeComputePipeline::createOpaqueVariant()
{
    // Drops an earlier variant first, so repeated calls do not leak a pipeline.
    destroyOpaqueVariant();
    if (pipeline == VK_NULL_HANDLE || shader.module == VK_NULL_HANDLE)
        return false; // create() first: it fills the layout and the stage
    const VkBool32 layers = VK_FALSE;
    // Maps constant 0 to the four bytes of `layers`, the size Vulkan requires for a boolean
    // constant.
    const VkSpecializationMapEntry entry{0, 0, sizeof(VkBool32)};
    const VkSpecializationInfo specialization{1, &entry, sizeof(layers), &layers};
    return createPipeline(&specialization, opaquePipeline);
}

void CompositeComputePipeline::destroyOpaqueVariant()
{
    if (opaquePipeline != VK_NULL_HANDLE && context->device != VK_NULL_HANDLE && context->functions != nullptr)
        context->functions->vkDestroyPipeline(context->device, opaquePipeline, nullptr);
    // Reset even when no device is left, so a second call does nothing.
    opaquePipeline = VK_NULL_HANDLE;
}

void CompositeComputePipeline::bindForLayers(VkCommandBuffer cb, bool layers)
{
    // Without the second pipeline the full one serves both cases.
    const VkPipeline chosen = layers || opaquePipeline == VK_NULL_HANDLE ? pipeline : opaquePipeline;
    context->functions->vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, chosen);
}

bool CompositeComputePipeline::createDescriptorSetLayout()
{
    constexpr VkDescriptorType buffer = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    constexpr VkDescriptorType sampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    return createPushDescriptorLayout({{2, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}, {5, buffer}, {6, buffer}, {7, buffer},
                                       {10, sampled}, {11, sampled}, {12, sampled}, {13, sampled}, {14, sampled},
                                       {15, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
}

} // namespace Tolmerand::Vulkan
