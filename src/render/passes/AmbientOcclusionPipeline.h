// The ambient-occlusion pass's compute pipeline: its shader is chosen at creation by the
// projection and IntelFloat16Fix; with its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct AmbientOcclusionPushBlock {
    float view[9] = {};               // the upper 3 × 3 of the view matrix
    float clipScale[2] = {};          // 2 · swapchain ÷ view extent
    float viewScale[2] = {};          // view extent ÷ (2 · swapchain)
    float texelSize[2] = {};          // 1 ÷ (swapchain · scale)
    float projection[4] = {};         // elements 0, 5, 11 and 15
    float inverseProjection[4] = {};  // elements 0, 5 and the two depth terms of the projection
    std::uint32_t scaledWidth = 0;
    std::uint32_t scaledHeight = 0;
    std::uint32_t samples = 0;
    float radius = 0.0f;              // the view's ambient-occlusion values 0, then 1 and 2
    float bias = 0.0f;
    float intensity = 0.0f;
    float power = 0.0f;
};
static_assert(sizeof(AmbientOcclusionPushBlock) == 120);

class AmbientOcclusionPipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline120();
    // 2 or 15 for the orthographic view, 22 or 43 for the perspective one (`second`), the first of
    // each pair with IntelFloat16Fix.
    void chooseShader(bool second);
    bool createDescriptorSetLayout() override;
    void dispatch(VkCommandBuffer commandBuffer) override { dispatchWithBlock(commandBuffer); }
};

} // namespace Tolmerand::Vulkan
