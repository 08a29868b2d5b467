// The background pass's compute pipeline: the gradient or plain background of a single-sample
// (variant 0) or multisampled colour target (variant 1), with its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct BackgroundPushBlock {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t backgroundType = 0;
    std::uint32_t msaaSamples = 1;
    float colours[2][4] = {};
};
static_assert(sizeof(BackgroundPushBlock) == 48);

class BackgroundComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline48(int variant);
    bool createDescriptorSetLayout() override;
    void dispatch(VkCommandBuffer commandBuffer) override { dispatchWithBlock(commandBuffer); }
};

} // namespace Tolmerand::Vulkan
