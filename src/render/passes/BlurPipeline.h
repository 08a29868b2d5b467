// The ambient-occlusion blur's compute pipeline (shader 11, 16 × 16), run once per direction;
// with its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct BlurPushBlock {
    std::uint32_t width = 0;            // the occlusion target's extent
    std::uint32_t height = 0;
    std::uint32_t swapchainWidth = 0;   // the swapchain's extent at the occlusion scale
    std::uint32_t swapchainHeight = 0;
    std::uint32_t direction[2] = {};    // (1, 0) horizontal, (0, 1) vertical
    float scale = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float depthRange = 0.0f;            // far − near
    float depthProduct = 0.0f;          // far · near
    std::uint32_t perspective = 0;
    std::uint32_t fixed[2] = {};        // the two fixed SSAO settings
    float blurFactor = 0.0f;            // −"SSAO blur factor"
};
static_assert(sizeof(BlurPushBlock) == 60);

class BlurComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupBlurPipeline();
    bool createDescriptorSetLayout() override;
};

} // namespace Tolmerand::Vulkan
