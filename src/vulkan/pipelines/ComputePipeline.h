// Compute passes: one built-in compute shader, an optional push-descriptor set layout, one
// push-constant range and a fixed local size; the base owns the Vulkan objects and the dispatch.
// The pipelines of the scene passes derive from it beside their passes (render/passes/).
#pragma once
#include <cstdint>               // uint32_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vulkan/pipelines/ShaderCode.h"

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
    std::vector<uint8_t> pushBlock; // the classes that push their own block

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

} // namespace Tolmerand::Vulkan
