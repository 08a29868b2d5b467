// The surface extraction's compute pipelines: variant 0 counts the vertices of a grid (shader
// 25), variant 1 generates them (30, or 16 with ShaderFloat16); with their push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct SurfaceExtractPushBlock {
    std::uint64_t table = 0;          // the marching-cubes tables
    std::uint64_t volume = 0;         // the grid values
    std::uint64_t parameters = 0;     // the parameter record
    std::uint64_t vertices = 0;       // the vertex output
    std::uint32_t pass = 0;           // 0 or 1 of a level pair
    std::uint32_t modeIsOne = 0;
    std::uint32_t skewedGrid = 0;     // generating only
    float inverseGrid[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // generating only; counting keeps the identity
};
static_assert(sizeof(SurfaceExtractPushBlock) == 80);

class SurfaceExtractPipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipelineB80(int variant);
    void chooseShader();
    bool createDescriptorSetLayout() override { return true; }
    void dispatch(VkCommandBuffer commandBuffer) override { dispatchWithBlock(commandBuffer); }

    int variant = 0;
};

} // namespace Tolmerand::Vulkan
