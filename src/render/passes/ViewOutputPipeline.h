// The view output pass's compute pipeline (variant 0 on screen, 1 for the export): FXAA and the
// view's output image, with its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct ViewOutputPushBlock {
    std::uint8_t viewParameters[112] = {}; // fillViewParameterBytes
    std::uint64_t labelEntities = 0;        // the label store's entity array and its length
    std::uint32_t labelCount = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(ViewOutputPushBlock) == 128);

class ViewOutputComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline128(int variant);
    bool createDescriptorSetLayout() override;
};

} // namespace Tolmerand::Vulkan
