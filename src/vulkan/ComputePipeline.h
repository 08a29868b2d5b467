// Compute passes: one built-in compute shader, an optional push-descriptor set layout, one
// push-constant range and a fixed local size; the base owns the Vulkan objects and the dispatch.
#pragma once
#include <cstdint>               // uint32_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vulkan/ShaderCode.h"

namespace Tolmerand::Vulkan {

struct VulkanContext;

class ComputePipeline {
public:
    explicit ComputePipeline(VulkanContext* context);
    ComputePipeline(const ComputePipeline&) = delete;
    ComputePipeline& operator=(const ComputePipeline&) = delete;
    virtual ~ComputePipeline();

    virtual bool createDescriptorSetLayout() = 0;
    virtual void destroyDescriptorSetLayout();
    virtual void bind(VkCommandBuffer commandBuffer);
    virtual void dispatch(VkCommandBuffer commandBuffer);
    virtual void pushDescriptorSet(VkCommandBuffer commandBuffer, uint32_t writeCount, const VkWriteDescriptorSet* writes,
                                   uint32_t set);
    virtual void pushConstants(VkCommandBuffer commandBuffer, const void* data, uint32_t size, uint32_t offset);

    // The layout and the pipeline; the caller runs shader.createModule() and
    // createDescriptorSetLayout() first.
    [[nodiscard]] bool create();
    void destroy();
    // Work groups for a width × height area; a zero-sized area leaves the counts unchanged.
    void setGroupCounts(uint32_t width, uint32_t height);

    VulkanContext* context;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ShaderCode shader;
    VkComputePipelineCreateInfo pipelineInfo{};
    VkPipelineLayoutCreateInfo layoutInfo{};
    VkPipelineShaderStageCreateInfo stageInfo{};
    std::vector<VkPushConstantRange> pushRanges;
    uint32_t localSize[3] = {8, 1, 1};
    uint32_t groupCounts[3] = {1, 1, 1};
    std::vector<uint8_t> pushBlock; // the classes that push their own block (48, 80 or 120 bytes)

protected:
    // One push range at offset 0 for the compute stage, the local size and the shader index.
    void setUp(uint32_t pushSize, uint32_t localX, uint32_t localY, int32_t shaderIndex, bool load = true);
    // A push-descriptor set layout of (binding, type) pairs for the compute stage.
    bool createPushDescriptorLayout(const std::vector<std::pair<uint32_t, VkDescriptorType>>& bindings);
    // Pushes the whole pushBlock, then dispatches.
    void dispatchWithBlock(VkCommandBuffer commandBuffer);
    // A pipeline of pipelineInfo (layout and stage as create() set them) with the given
    // specialisation; reports a failure to the log.
    [[nodiscard]] bool createPipeline(const VkSpecializationInfo* specialization, VkPipeline& out);
};

// The background of a single-sample (variant 0, shader 28) or multisampled target (variant 1, 13).
class BackgroundComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline48(int variant);
    bool createDescriptorSetLayout() override;
    void dispatch(VkCommandBuffer commandBuffer) override { dispatchWithBlock(commandBuffer); }
};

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

class ViewOutputComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline128(int variant);
    bool createDescriptorSetLayout() override;
};

class CullComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline88(int32_t shaderIndex);
    bool createDescriptorSetLayout() override { return true; } // device addresses only
};

// Its shader is chosen at creation: `chooseShader(second)` picks 2/15 or 22/43 by IntelFloat16Fix.
class AmbientOcclusionPipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupComputePipeline120();
    void chooseShader(bool second);
    bool createDescriptorSetLayout() override;
    void dispatch(VkCommandBuffer commandBuffer) override { dispatchWithBlock(commandBuffer); }
};

class BlurComputePipeline : public ComputePipeline {
public:
    using ComputePipeline::ComputePipeline;
    void setupBlurPipeline();
    bool createDescriptorSetLayout() override;
};

// Variant 0: shader 25; variant 1: 30, or 16 with ShaderFloat16 (chosen by chooseShader()).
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
