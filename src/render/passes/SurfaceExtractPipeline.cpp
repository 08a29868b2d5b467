/*
 * Configures one compute pipeline to either count or generate, remembering the variant so that
 * chooseShader can later swap the generating shader for the half-float one where the device
 * supports it.
 */
#include "render/passes/SurfaceExtractPipeline.h"

#include <cstring>  // std::memcpy

#include "vulkan/VulkanContext.h"  // hasDeviceCapability

namespace Tolmerand::Vulkan {

void SurfaceExtractPipeline::setupComputePipelineB80(int v)
{
    variant = v;
    setUp(sizeof(SurfaceExtractPushBlock), 16, 16,
          v == 0 ? shaderIndex(ShaderId::SurfaceCount) : shaderIndex(ShaderId::SurfaceGenerate), v == 0);
    // A default-constructed block supplies the initial bytes, so inverseGrid starts as the
    // identity rather than as zeros.
    const SurfaceExtractPushBlock block;
    pushBlock.assign(sizeof block, 0);
    std::memcpy(pushBlock.data(), &block, sizeof block);
}

void SurfaceExtractPipeline::chooseShader()
{
    if (variant == 0)
        return;
    shader.index = hasDeviceCapability(*context, DeviceCapability::ShaderFloat16) ? shaderIndex(ShaderId::SurfaceGenerateHalf)
                                                                                : shaderIndex(ShaderId::SurfaceGenerate);
    loadShaderCode(shader);
}

} // namespace Tolmerand::Vulkan
