// Compute pipeline base: set-up helpers, creation, binding and dispatch.
#include "vulkan/pipelines/ComputePipeline.h"

#include <fmt/format.h>            // fmt::format
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/pipelines/PushDescriptorLayout.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

ComputePipeline::ComputePipeline(VulkanContext* ctx) : context(ctx), shader(ctx)
{
    pipelineInfo.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    stageInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stageInfo.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    stageInfo.pName = "main";
    shader.kind = ShaderStageKind::Compute;
}

ComputePipeline::~ComputePipeline() { destroy(); }

// localX and localY have to match the local size declared in the shader and must not be zero,
// because setGroupCounts() divides by them. With `load` false or a negative index only the index
// is stored and no code is loaded.
void ComputePipeline::setUp(uint32_t pushSize, uint32_t localX, uint32_t localY, int32_t shaderIndex, bool load)
{
    pushRanges = {VkPushConstantRange{VK_SHADER_STAGE_COMPUTE_BIT, 0, pushSize}};
    localSize[0] = localX;
    localSize[1] = localY;
    localSize[2] = 1;
    shader.index = shaderIndex;
    if (load && shaderIndex >= 0)
        loadShaderCode(shader);
}

void ComputePipeline::destroyDescriptorSetLayout()
{
    if (setLayout != VK_NULL_HANDLE && context->device != VK_NULL_HANDLE)
        context->functions->vkDestroyDescriptorSetLayout(context->device, setLayout, nullptr);
    setLayout = VK_NULL_HANDLE;
}

bool ComputePipeline::createPushDescriptorLayout(const std::vector<std::pair<uint32_t, VkDescriptorType>>& bindings)
{
    std::vector<VkDescriptorSetLayoutBinding> list;
    for (const auto& [binding, type] : bindings)
        list.push_back({binding, type, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
    if (!createPushDescriptorSetLayout(*context, list, &setLayout))
        return false;
    layoutInfo.setLayoutCount = 1;
    // This points at the member, not at a copy, so create() reads whatever handle setLayout holds
    // at that time. The set layout therefore has to exist before create() builds the pipeline
    // layout.
    layoutInfo.pSetLayouts = &setLayout;
    return true;
}

void ComputePipeline::bind(VkCommandBuffer cb)
{
    context->functions->vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
}

void ComputePipeline::dispatch(VkCommandBuffer cb)
{
    context->functions->vkCmdDispatchBase(cb, 0, 0, 0, groupCounts[0], groupCounts[1], groupCounts[2]);
}

void ComputePipeline::dispatchWithBlock(VkCommandBuffer cb)
{
    pushConstants(cb, pushBlock.data(), static_cast<uint32_t>(pushBlock.size()), 0);
    // The qualified call skips virtual dispatch, so a derived dispatch() can call this helper
    // without recursing into itself.
    ComputePipeline::dispatch(cb);
}

void ComputePipeline::pushDescriptorSet(VkCommandBuffer cb, uint32_t writeCount, const VkWriteDescriptorSet* writes, uint32_t set)
{
    context->deviceFunctions.vkCmdPushDescriptorSetKHR(cb, VK_PIPELINE_BIND_POINT_COMPUTE, layout, set, writeCount, writes);
}

void ComputePipeline::pushConstants(VkCommandBuffer cb, const void* data, uint32_t size, uint32_t offset)
{
    context->functions->vkCmdPushConstants(cb, layout, VK_SHADER_STAGE_COMPUTE_BIT, offset, size, data);
}

bool ComputePipeline::create()
{
    // An existing layout is reused, so a second attempt after a failed pipeline creation does not
    // leak one. Changes to pushRanges or setLayout take effect only after destroy() has cleared
    // the handle.
    if (layout == VK_NULL_HANDLE) {
        layoutInfo.pushConstantRangeCount = static_cast<uint32_t>(pushRanges.size());
        layoutInfo.pPushConstantRanges = pushRanges.empty() ? nullptr : pushRanges.data();
        // layoutInfo may still count one set from an earlier createPushDescriptorLayout(); without
        // this reset it would hand Vulkan a null set layout.
        if (setLayout == VK_NULL_HANDLE) {
            layoutInfo.setLayoutCount = 0;
            layoutInfo.pSetLayouts = nullptr;
        }
        const VkResult r = context->functions->vkCreatePipelineLayout(context->device, &layoutInfo, nullptr, &layout);
        if (r != VK_SUCCESS) {
            layout = VK_NULL_HANDLE;
            appendVulkanMessage(*context->instance,
                                fmt::format("vkCreatePipelineLayout() failed and returned {:s}.", vkResultName(r)));
            return false;
        }
    }
    pipelineInfo.layout = layout;
    if (shader.module == VK_NULL_HANDLE)
        return false; // no stage: nothing valid to create
    stageInfo.module = shader.module;
    stageInfo.pSpecializationInfo = nullptr;
    pipelineInfo.stage = stageInfo;
    return createPipeline(nullptr, pipeline);
}

bool ComputePipeline::createPipeline(const VkSpecializationInfo* specialization, VkPipeline& out)
{
    // Working on a copy leaves pipelineInfo without specialisation, so several variants can be
    // built from the same record. The record has to carry the layout and stage from create()
    // first.
    VkComputePipelineCreateInfo info = pipelineInfo;
    info.stage.pSpecializationInfo = specialization;
    const VkResult r =
        context->functions->vkCreateComputePipelines(context->device, context->pipelineCache.handle, 1, &info, nullptr, &out);
    if (r != VK_SUCCESS) {
        out = VK_NULL_HANDLE;
        appendVulkanMessage(*context->instance,
                            fmt::format("vkCreateComputePipelines() failed and returned {:s}.", vkResultName(r)));
        return false;
    }
    return true;
}

// Handles are nulled even when the device is already gone, so a repeated call, such as the one
// from the destructor, destroys nothing twice. In the destructor the virtual call below resolves
// to this class's own destroyDescriptorSetLayout(), because the derived part no longer exists.
void ComputePipeline::destroy()
{
    destroyDescriptorSetLayout();
    shader.destroyModule();
    if (context->device != VK_NULL_HANDLE) {
        if (pipeline != VK_NULL_HANDLE)
            context->functions->vkDestroyPipeline(context->device, pipeline, nullptr);
        if (layout != VK_NULL_HANDLE)
            context->functions->vkDestroyPipelineLayout(context->device, layout, nullptr);
    }
    pipeline = VK_NULL_HANDLE;
    layout = VK_NULL_HANDLE;
}

void ComputePipeline::setGroupCounts(uint32_t width, uint32_t height)
{
    // Rounds up so that a partly covered group still runs: with a local size of 8, a width of 1920
    // gives 1927 / 8 = 240 groups and 1921 gives 1928 / 8 = 241.
    const uint32_t gx = (width + localSize[0] - 1) / localSize[0];
    const uint32_t gy = (height + localSize[1] - 1) / localSize[1];
    if (gx * gy == 0)
        return;
    const VkPhysicalDeviceLimits& limits = deviceLimits(*context);
    // A dispatch may not exceed the device limits, so larger counts are cut to them.
    groupCounts[0] = std::min(gx, limits.maxComputeWorkGroupCount[0]);
    groupCounts[1] = std::min(gy, limits.maxComputeWorkGroupCount[1]);
    groupCounts[2] = std::min(limits.maxComputeWorkGroupCount[2], 1u);
}

} // namespace Tolmerand::Vulkan
