// The composite pass's compute pipeline (variant 0 on screen, 1 for the export): lighting,
// ambient occlusion, hover and inspection tints and the transparent layers, with its push block.
#pragma once
#include <cstdint>  // fixed-width fields
#include "vulkan/pipelines/ComputePipeline.h"  // ComputePipeline

namespace Tolmerand::Vulkan {

struct CompositePushBlock {
    std::uint64_t viewBlock = 0;
    std::uint64_t highlightBlock = 0;
    std::uint64_t pickingRecords = 0;
    std::uint64_t mask = 0;
    std::uint32_t flags = 0;          // bit 0 the view flag, bit 1 ambient occlusion, bit 2 a clear background
    std::uint32_t viewWords[2] = {};  // the view's words 2 and 3
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t swapchainWidth = 0;
    std::uint32_t swapchainHeight = 0;
    std::uint32_t scaledWidth = 0;
    std::uint32_t scaledHeight = 0;
    std::uint32_t picked = 0;         // the view's words 0 and 1, all ones without picking
    std::uint32_t inspected = 0;
    std::uint32_t storeCapacity = 0;  // fragments of the transparency store, 0 without it
};
static_assert(sizeof(CompositePushBlock) == 80);

// Each variant is made twice from its shader: `pipeline` blends the transparent layers of the
// store, `opaquePipeline` (specialisation constant 0 = false) leaves them out for views that
// drew none, since lavapipe runs the layer code for every pixel whether or not a list exists.
class CompositeComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    ~CompositeComputePipeline() override;
    void setupComputePipeline80(int variant);
    bool createDescriptorSetLayout() override;
    // The second pipeline, after create(); false when it could not be made.
    [[nodiscard]] bool createOpaqueVariant();
    void destroyOpaqueVariant();
    // Binds `pipeline`, or `opaquePipeline` when no layers are to be blended and it exists.
    void bindForLayers(VkCommandBuffer commandBuffer, bool layers);

    VkPipeline opaquePipeline = VK_NULL_HANDLE;
};

} // namespace Tolmerand::Vulkan
