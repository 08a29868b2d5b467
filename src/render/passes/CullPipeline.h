// The culling pass's compute pipeline (shaders 9, 39 and 6: plain, orthographic and perspective
// level of detail), which writes the indices of the visible instances into the visible lists;
// its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

#pragma pack(push, 1)
struct CullPushBlock {
    std::uint32_t count = 0;
    std::uint32_t flags = 0;  // bit 0 LOD, 1 ellipsoid slot, 2 selection shown, 3 RendererFeature 11
    std::uint64_t viewBlock = 0;
    std::uint64_t instances = 0;
    std::uint64_t counters = 0;
    std::uint64_t commands = 0;
    std::uint64_t visibleList = 0;
    std::uint64_t highlight = 0;
    float pixelsPerUnit = 0.0f;
    float eye[3] = {};
    float towardsLookAt[3] = {};
    std::uint32_t padding = 0;
};
#pragma pack(pop)
static_assert(sizeof(CullPushBlock) == 88);

class CullComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline88(std::int32_t shaderIndex);
    bool createDescriptorSetLayout() override { return true; } // device addresses only
};

} // namespace Tolmerand::Vulkan
