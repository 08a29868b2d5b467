// Draws: a vertex and a fragment shader from the built-in table, fixed-function state kept as
// create-info records inside the object, dynamic-rendering formats, an optional push-descriptor
// set layout and one push-constant range. Classes add vertex input, state and their draw.
#pragma once
#include <cstdint>               // uint32_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vulkan/pipelines/ShaderCode.h"

namespace Tolmerand::Vulkan {

struct VulkanContext;

class GraphicsPipeline {
public:
    explicit GraphicsPipeline(VulkanContext* context);
    GraphicsPipeline(const GraphicsPipeline&) = delete;
    GraphicsPipeline& operator=(const GraphicsPipeline&) = delete;
    virtual ~GraphicsPipeline();

    virtual void bind(VkCommandBuffer commandBuffer);
    virtual void draw(VkCommandBuffer commandBuffer) = 0;
    virtual void pushConstants(VkCommandBuffer commandBuffer, VkShaderStageFlags stages, const void* data, uint32_t size,
                               uint32_t offset);
    virtual bool createDescriptorSetLayout(); // the base has none

    void addDynamicState(VkDynamicState state);
    [[nodiscard]] bool create();
    void destroy();
    // Whether creation attaches the specialisation constant to the fragment stage.
    bool fragmentSpecialised() const;
    // Points every record of pipelineInfo at this object's members (after a class's changes).
    void linkRecords();

    VulkanContext* context;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ShaderCode vertexShader;
    ShaderCode fragmentShader;
    VkGraphicsPipelineCreateInfo pipelineInfo{};
    VkPipelineColorBlendStateCreateInfo colorBlendInfo{};
    VkPipelineDepthStencilStateCreateInfo depthStencilInfo{};
    VkPipelineDynamicStateCreateInfo dynamicStateInfo{};
    VkPipelineInputAssemblyStateCreateInfo inputAssemblyInfo{};
    VkPipelineLayoutCreateInfo layoutInfo{};
    VkPipelineMultisampleStateCreateInfo multisampleInfo{};
    VkPipelineRasterizationStateCreateInfo rasterizationInfo{};
    VkPipelineRenderingCreateInfo renderingInfo{};
    VkPipelineVertexInputStateCreateInfo vertexInputInfo{};
    VkPipelineViewportStateCreateInfo viewportInfo{};
    VkSpecializationInfo specialization{};
    VkSpecializationMapEntry specializationEntry{0, 0, 4};
    uint32_t specializationValue = 1;
    std::vector<VkPipelineColorBlendAttachmentState> blendAttachments;
    std::vector<VkDynamicState> dynamicStates;
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkPushConstantRange> pushRanges;
    // The class's vertex input and formats.
    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    std::vector<VkFormat> colorFormats;
    std::vector<std::pair<uint32_t, VkShaderStageFlags>> descriptorBindings; // (binding, stages), type below
    std::vector<VkDescriptorType> descriptorTypes;
    // Draw parameters set by the draw code before draw().
    VkBuffer indirectBuffer = VK_NULL_HANDLE;
    VkDeviceSize indirectOffset = 0;
    uint32_t drawCount = 0;

    // Set-up helpers of the classes and of the object pipeline sets.
    void setupState();
    void setPush(uint32_t size, VkShaderStageFlags stages);
    void addBinding(uint32_t binding, VkDescriptorType type, VkShaderStageFlags stages);
    // Bindings 1 and 4 (uniform, all graphics), 5–7 (storage, fragment), and 30 (the lock
    // bitmap, fragment) only without ShaderInt64Atomics.
    void addStandardBindings();
    void setColorFormats(std::vector<VkFormat> formats, VkFormat depth);
    void setVertexInput(std::vector<VkVertexInputBindingDescription> b, std::vector<VkVertexInputAttributeDescription> a);
    // Members 0–6 and 8: three targets with depth, greater-or-equal depth, dynamic depth write.
    void objectState(VkPolygonMode polygonMode);
};

class FullscreenPipeline : public GraphicsPipeline {
public:
    FullscreenPipeline(VulkanContext* context, VkSampleCountFlagBits samples);
    void draw(VkCommandBuffer commandBuffer) override { drawFullscreenQuad(commandBuffer); }
    void drawFullscreenQuad(VkCommandBuffer commandBuffer);
    std::vector<uint8_t> pushBlock = std::vector<uint8_t>(48, 0);
};

class OverlayLabelPipeline : public GraphicsPipeline {
public:
    explicit OverlayLabelPipeline(VulkanContext* context);
    void draw(VkCommandBuffer commandBuffer) override;
};

// Members 0 (with normals, cones) and 3 (positions only, ellipsoids).
class InstancedMeshPipeline : public GraphicsPipeline {
public:
    using GraphicsPipeline::GraphicsPipeline;
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
    bool withNormals = true;
};
void setupObjectPipelineState(InstancedMeshPipeline& pipeline, VulkanContext* context, VkPolygonMode polygonMode,
                              bool withNormals);

class PackedMeshPipeline : public GraphicsPipeline { // member 1, spheres
public:
    PackedMeshPipeline(VulkanContext* context, VkPolygonMode polygonMode);
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
};

class PulledVertexPipeline : public GraphicsPipeline { // member 2, cylinders
public:
    PulledVertexPipeline(VulkanContext* context, VkPolygonMode polygonMode);
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
};

class PolyhedronFacePipeline : public GraphicsPipeline { // members 4 and 5
public:
    using GraphicsPipeline::GraphicsPipeline;
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
};
void setupObjectPipelineState2(PolyhedronFacePipeline& pipeline, VulkanContext* context, VkPolygonMode polygonMode);

class SurfacePipeline : public GraphicsPipeline { // member 6
public:
    SurfacePipeline(VulkanContext* context, VkPolygonMode polygonMode);
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
};

class AxesPipeline : public GraphicsPipeline { // member 7
public:
    AxesPipeline(VulkanContext* context, VkPolygonMode polygonMode);
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
    uint8_t pushBlock[8] = {};
};

class LabelPipeline : public GraphicsPipeline { // member 8
public:
    LabelPipeline(VulkanContext* context, VkPolygonMode polygonMode);
    void draw(VkCommandBuffer commandBuffer) override;
    bool createDescriptorSetLayout() override;
};

} // namespace Tolmerand::Vulkan
