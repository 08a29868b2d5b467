// Graphics pipeline base: default state, creation, and the set-ups of the nine draw classes.
// Shader indices and the 16-bit vertex formats follow the capability set when a set-up runs.
#include "vulkan/pipelines/GraphicsPipeline.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/pipelines/PushDescriptorLayout.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

namespace {

constexpr VkShaderStageFlags kAllGraphics = VK_SHADER_STAGE_ALL_GRAPHICS;
constexpr VkColorComponentFlags kRgba =
    VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
// Ten bits for each colour channel and two for alpha, so stored alpha has only the steps 0, 1/3,
// 2/3 and 1.
constexpr VkFormat kColour = VK_FORMAT_A2B10G10R10_UNORM_PACK32;

bool has(VulkanContext* c, DeviceCapability value) { return hasDeviceCapability(*c, value); }

// A negative index is stored but loads no code. The indices are read again later: create()
// compares them with ShaderId::None, and fragmentSpecialised() decides by the fragment index.
void setShaders(GraphicsPipeline& p, int32_t vertex, int32_t fragment)
{
    p.vertexShader.index = vertex;
    p.fragmentShader.index = fragment;
    if (vertex >= 0)
        loadShaderCode(p.vertexShader);
    if (fragment >= 0)
        loadShaderCode(p.fragmentShader);
}

// Fragment shaders of members 0 to 4: the 64-bit-atomic store or the lock-bitmap store.
int32_t objectFragment(VulkanContext* c)
{
    return has(c, DeviceCapability::ShaderInt64Atomics) ? shaderIndex(ShaderId::ObjectAtomic) : shaderIndex(ShaderId::ObjectLocked);
}

// Binding 0 per vertex with positions and normals (24 bytes), or packed 16-bit ones (12 bytes).
void meshVertexInput(std::vector<VkVertexInputBindingDescription>& b, std::vector<VkVertexInputAttributeDescription>& a,
                     bool float16)
{
    if (float16) {
        b.push_back({0, 12, VK_VERTEX_INPUT_RATE_VERTEX});
        // The packed vertex is fetched as raw integers: 8 bytes of position at offset 0 and 4
        // bytes of normal at offset 8, 12 in all. The vertex shader has to unpack them, so this
        // layout goes only with the half-precision vertex shaders, and callers choose both by the
        // same capability.
        a.push_back({0, 0, VK_FORMAT_R32G32_UINT, 0});
        a.push_back({1, 0, VK_FORMAT_R32_UINT, 8});
    } else {
        b.push_back({0, 24, VK_VERTEX_INPUT_RATE_VERTEX});
        a.push_back({0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0});
        a.push_back({1, 0, VK_FORMAT_R32G32B32_SFLOAT, 12});
    }
}

// Label glyph input: quad vertices per vertex, 68-byte glyph records per instance.
void labelVertexInput(GraphicsPipeline& p, VkFormat anchorFormat)
{
    std::vector<VkVertexInputBindingDescription> b = {{0, 16, VK_VERTEX_INPUT_RATE_VERTEX},
                                                      {1, 68, VK_VERTEX_INPUT_RATE_INSTANCE}};
    // The instance record is packed without gaps: 12 + 12 bytes of anchors, 8 + 8, 16, then three
    // 4-byte values, which ends at 68. Both anchor slots are 12 bytes wide whatever anchorFormat
    // is; a two-component format reads the first 8 bytes of each and skips the rest. The caller
    // has to run linkRecords() afterwards, directly or through a setter.
    std::vector<VkVertexInputAttributeDescription> a = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, 0},          {1, 0, VK_FORMAT_R32G32_SFLOAT, 8},
        {2, 1, anchorFormat, 0},                     {3, 1, anchorFormat, 12},
        {4, 1, VK_FORMAT_R32G32_SFLOAT, 24},         {5, 1, VK_FORMAT_R32G32_SFLOAT, 32},
        {6, 1, VK_FORMAT_R32G32B32A32_SFLOAT, 40},   {7, 1, VK_FORMAT_R32_SFLOAT, 56},
        {8, 1, VK_FORMAT_R32_UINT, 60},              {9, 1, VK_FORMAT_R32_UINT, 64}};
    p.bindings = std::move(b);
    p.attributes = std::move(a);
}

// Attachments 0 and 1 blended for labels, the object-id attachment not.
void labelBlending(GraphicsPipeline& p)
{
    // Colour is mixed by source alpha. Alpha becomes source² + destination², limited to 1 by the
    // format: source 0.5 over destination 1 gives 0.25 + 1, stored as 1, so an opaque target stays
    // opaque.
    VkPipelineColorBlendAttachmentState blended{VK_TRUE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
                                                VK_BLEND_OP_ADD, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_DST_ALPHA,
                                                VK_BLEND_OP_ADD, kRgba};
    // The third attachment is an integer format, which Vulkan cannot blend, so its values are
    // written unchanged. States that differ between attachments need the independentBlend feature.
    VkPipelineColorBlendAttachmentState plain{};
    plain.colorWriteMask = kRgba;
    p.blendAttachments = {blended, blended, plain};
}

} // namespace

GraphicsPipeline::GraphicsPipeline(VulkanContext* ctx) : context(ctx), vertexShader(ctx), fragmentShader(ctx)
{
    setupState();
}

GraphicsPipeline::~GraphicsPipeline() { destroy(); }

// Fills each state record with defaults that the derived constructors then change. The records
// point at one another and at member vectors, so the object cannot simply be copied: the copy
// would still refer to the original's members.
void GraphicsPipeline::setupState()
{
    vertexShader.kind = ShaderStageKind::Vertex;
    fragmentShader.kind = ShaderStageKind::Fragment;
    inputAssemblyInfo = {VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO, nullptr, 0,
                         VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_FALSE};
    rasterizationInfo = {};
    rasterizationInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    rasterizationInfo.polygonMode = VK_POLYGON_MODE_FILL;
    rasterizationInfo.cullMode = VK_CULL_MODE_NONE;
    rasterizationInfo.frontFace = VK_FRONT_FACE_CLOCKWISE;
    rasterizationInfo.lineWidth = 1.0f;
    multisampleInfo = {};
    multisampleInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisampleInfo.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    depthStencilInfo = {};
    depthStencilInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depthStencilInfo.depthTestEnable = VK_TRUE;
    depthStencilInfo.depthWriteEnable = VK_TRUE;
    depthStencilInfo.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    depthStencilInfo.depthBoundsTestEnable = VK_FALSE;
    depthStencilInfo.minDepthBounds = 0.0f;
    depthStencilInfo.maxDepthBounds = 1.0f;
    depthStencilInfo.front.compareOp = VK_COMPARE_OP_ALWAYS;
    depthStencilInfo.back.compareOp = VK_COMPARE_OP_ALWAYS;
    // The default blends colour by source alpha but replaces the stored alpha with the source's,
    // as the factors are one and zero.
    blendAttachments = {{VK_TRUE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_OP_ADD,
                         VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO, VK_BLEND_OP_ADD, kRgba}};
    colorBlendInfo = {};
    colorBlendInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colorBlendInfo.logicOpEnable = VK_FALSE;
    for (float& constant : colorBlendInfo.blendConstants)
        constant = 1.0f;
    dynamicStates = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    dynamicStateInfo = {VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO, nullptr, 0, 0, nullptr};
    // One viewport and one scissor with null pointers: both are dynamic, so the command buffer has
    // to set them before a draw.
    viewportInfo = {VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, nullptr, 0, 1, nullptr, 1, nullptr};
    vertexInputInfo = {VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO, nullptr, 0, 0, nullptr, 0, nullptr};
    renderingInfo = {};
    renderingInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    layoutInfo = {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pipelineInfo = {};
    pipelineInfo.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    pipelineInfo.subpass = 0;
    pipelineInfo.basePipelineIndex = -1;
    specialization = {1, &specializationEntry, 4, &specializationValue};
    linkRecords();
}

// Refreshes the counts and data pointers after a vector has changed, since growing or assigning
// one can move its storage and leave the old pointer dangling. It only copies addresses and sizes,
// so it can run as often as needed; the setters call it, and create() runs it once more just
// before use.
void GraphicsPipeline::linkRecords()
{
    colorBlendInfo.attachmentCount = static_cast<uint32_t>(blendAttachments.size());
    colorBlendInfo.pAttachments = blendAttachments.data();
    dynamicStateInfo.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
    dynamicStateInfo.pDynamicStates = dynamicStates.data();
    vertexInputInfo.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    vertexInputInfo.pVertexBindingDescriptions = bindings.empty() ? nullptr : bindings.data();
    vertexInputInfo.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInputInfo.pVertexAttributeDescriptions = attributes.empty() ? nullptr : attributes.data();
    renderingInfo.colorAttachmentCount = static_cast<uint32_t>(colorFormats.size());
    renderingInfo.pColorAttachmentFormats = colorFormats.empty() ? nullptr : colorFormats.data();
    // Dynamic rendering: the attachment formats come from renderingInfo through pNext, which is
    // why renderPass stays null below.
    pipelineInfo.pNext = &renderingInfo;
    pipelineInfo.pVertexInputState = &vertexInputInfo;
    pipelineInfo.pInputAssemblyState = &inputAssemblyInfo;
    pipelineInfo.pTessellationState = nullptr;
    pipelineInfo.pViewportState = &viewportInfo;
    pipelineInfo.pRasterizationState = &rasterizationInfo;
    pipelineInfo.pMultisampleState = &multisampleInfo;
    pipelineInfo.pDepthStencilState = &depthStencilInfo;
    pipelineInfo.pColorBlendState = &colorBlendInfo;
    pipelineInfo.pDynamicState = &dynamicStateInfo;
    pipelineInfo.renderPass = VK_NULL_HANDLE;
}

// Vulkan forbids the same dynamic state twice in one pipeline, and nothing here filters
// duplicates, so each state may be added once. The pointer is refreshed because push_back can move
// the storage.
void GraphicsPipeline::addDynamicState(VkDynamicState state)
{
    dynamicStates.push_back(state);
    dynamicStateInfo.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
    dynamicStateInfo.pDynamicStates = dynamicStates.data();
}

// Replaces the whole list instead of appending, so a later call overrides an earlier one.
// LabelPipeline relies on this to turn the 128 bytes of objectState() into 52.
void GraphicsPipeline::setPush(uint32_t size, VkShaderStageFlags stageFlags)
{
    pushRanges = {VkPushConstantRange{stageFlags, 0, size}};
}

// The two vectors run in parallel: entry i of descriptorTypes belongs to entry i of
// descriptorBindings, and createDescriptorSetLayout() joins them by index. Whatever is inserted in
// one has to go into the other at the same place.
void GraphicsPipeline::addBinding(uint32_t binding, VkDescriptorType type, VkShaderStageFlags stageFlags)
{
    descriptorBindings.emplace_back(binding, stageFlags);
    descriptorTypes.push_back(type);
}

void GraphicsPipeline::addStandardBindings()
{
    addBinding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kAllGraphics);
    addBinding(4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kAllGraphics);
    for (uint32_t b : {5u, 6u, 7u})
        addBinding(b, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_FRAGMENT_BIT);
    // Binding 30 exists only where 64-bit atomics are missing. The same capability selects the
    // locked fragment shaders, so the layout and the chosen shader have to change together.
    if (!has(context, DeviceCapability::ShaderInt64Atomics))
        addBinding(30, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_FRAGMENT_BIT);
}

void GraphicsPipeline::setColorFormats(std::vector<VkFormat> formats, VkFormat depth)
{
    colorFormats = std::move(formats);
    renderingInfo.depthAttachmentFormat = depth;
    linkRecords();
}

void GraphicsPipeline::setVertexInput(std::vector<VkVertexInputBindingDescription> b,
                                      std::vector<VkVertexInputAttributeDescription> a)
{
    bindings = std::move(b);
    attributes = std::move(a);
    linkRecords();
}

// Shared state of the pipelines that draw into the two colour attachments and the object-id
// attachment. It overwrites earlier settings and appends dynamic states and bindings, so it has to
// run first and only once per pipeline; callers adjust culling, topology or winding afterwards.
void GraphicsPipeline::objectState(VkPolygonMode polygonMode)
{
    rasterizationInfo.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    rasterizationInfo.polygonMode = polygonMode;
    setColorFormats({kColour, kColour, VK_FORMAT_R32_UINT}, VK_FORMAT_D32_SFLOAT);
    depthStencilInfo.depthTestEnable = VK_TRUE;
    depthStencilInfo.depthWriteEnable = VK_TRUE;
    // Replaces the default less-or-equal test: here the larger depth value wins, and a fragment of
    // equal depth still passes.
    depthStencilInfo.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
    // The bounds [0, 1] cut nothing; the test needs the depthBounds feature, which bring-up
    // does not enable, so it is only switched on where that feature is enabled.
    const bool depthBounds = context->physicalDevice != nullptr
        && context->physicalDevice->enabledFeatures.features.depthBounds == VK_TRUE;
    depthStencilInfo.depthBoundsTestEnable = depthBounds ? VK_TRUE : VK_FALSE;
    depthStencilInfo.minDepthBounds = 0.0f;
    depthStencilInfo.maxDepthBounds = 1.0f;
    // As a dynamic state, depth writing is taken from the command buffer, which has to set it
    // before drawing; the value in depthStencilInfo no longer counts.
    addDynamicState(VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE);
    // 128 bytes is the smallest push-constant limit a Vulkan device may have, so this range fits
    // on each of them.
    setPush(128, kAllGraphics);
    addStandardBindings();
}

// Has to run before create(), which otherwise builds a pipeline layout without sets. A pipeline
// with no bindings succeeds without creating anything.
bool GraphicsPipeline::createDescriptorSetLayout()
{
    if (descriptorBindings.empty())
        return true;
    std::vector<VkDescriptorSetLayoutBinding> list;
    for (size_t i = 0; i < descriptorBindings.size(); ++i)
        list.push_back({descriptorBindings[i].first, descriptorTypes[i], 1, descriptorBindings[i].second, nullptr});
    if (!createPushDescriptorSetLayout(*context, list, &setLayout))
        return false;
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &setLayout;
    return true;
}

// The specialisation constant goes only to the four fragment shaders that use 64-bit atomics, and
// only when the device reports the Intel Mesa capability; create() passes null in other cases.
bool GraphicsPipeline::fragmentSpecialised() const
{
    const int32_t i = fragmentShader.index;
    return has(context, DeviceCapability::IntelMesaAtomic64Fix)
        && (i == shaderIndex(ShaderId::SurfaceAtomic) || i == shaderIndex(ShaderId::LabelAtomic) || i == shaderIndex(ShaderId::ObjectAtomic) || i == shaderIndex(ShaderId::FlatFacesAtomic));
}

// Builds modules, layout and pipeline in that order and stops at the first failure. What was
// created up to then stays in the members, where a later attempt reuses the layout and destroy()
// releases it.
bool GraphicsPipeline::create()
{
    if (vertexShader.index != shaderIndex(ShaderId::None) && !vertexShader.createModule())
        return false;
    if (fragmentShader.index != shaderIndex(ShaderId::None) && !fragmentShader.createModule())
        return false;
    if (layout == VK_NULL_HANDLE) {
        layoutInfo.pushConstantRangeCount = static_cast<uint32_t>(pushRanges.size());
        layoutInfo.pPushConstantRanges = pushRanges.empty() ? nullptr : pushRanges.data();
        // After destroy(), layoutInfo can still name one set although setLayout is null; clearing
        // the count keeps that null handle out of the call.
        if (setLayout == VK_NULL_HANDLE) {
            layoutInfo.setLayoutCount = 0;
            layoutInfo.pSetLayouts = nullptr;
        }
        const VkResult r = context->functions->vkCreatePipelineLayout(context->device, &layoutInfo, nullptr, &layout);
        if (r != VK_SUCCESS) {
            layout = VK_NULL_HANDLE;
            qCWarning(logCategoryVulkan(), "vkCreatePipelineLayout() returned %s", vkResultName(r).data());
            return false;
        }
    }
    if (vertexShader.module == VK_NULL_HANDLE || fragmentShader.module == VK_NULL_HANDLE)
        return false;
    // Set-ups also write the public vectors directly, so the pointers are renewed here, at the
    // last moment before Vulkan reads them.
    linkRecords();
    stages.clear();
    VkPipelineShaderStageCreateInfo stage{};
    stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stage.pName = "main";
    if (!vertexShader.code.empty()) {
        stage.stage = VK_SHADER_STAGE_VERTEX_BIT;
        stage.module = vertexShader.module;
        stages.push_back(stage);
    }
    if (!fragmentShader.code.empty()) {
        stage.stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stage.module = fragmentShader.module;
        // The vertex stage was copied into the list before this line, so the specialisation
        // reaches the fragment stage alone.
        stage.pSpecializationInfo = fragmentSpecialised() ? &specialization : nullptr;
        stages.push_back(stage);
    }
    pipelineInfo.layout = layout;
    pipelineInfo.stageCount = static_cast<uint32_t>(stages.size());
    pipelineInfo.pStages = stages.data();
    const VkResult r = context->functions->vkCreateGraphicsPipelines(context->device, context->pipelineCache.handle, 1,
                                                                     &pipelineInfo, nullptr, &pipeline);
    if (r != VK_SUCCESS) {
        pipeline = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateGraphicsPipelines() returned %s", vkResultName(r).data());
        return false;
    }
    return true;
}

// With no device the handles are only forgotten. Nulling them makes a second call harmless,
// including the one from the destructor, and lets create() build a new layout. The set layout is
// gone as well, so createDescriptorSetLayout() has to run again before that.
void GraphicsPipeline::destroy()
{
    if (context->device != VK_NULL_HANDLE) {
        if (setLayout != VK_NULL_HANDLE)
            context->functions->vkDestroyDescriptorSetLayout(context->device, setLayout, nullptr);
        if (pipeline != VK_NULL_HANDLE)
            context->functions->vkDestroyPipeline(context->device, pipeline, nullptr);
        if (layout != VK_NULL_HANDLE)
            context->functions->vkDestroyPipelineLayout(context->device, layout, nullptr);
    }
    vertexShader.destroyModule();
    fragmentShader.destroyModule();
    setLayout = VK_NULL_HANDLE;
    pipeline = VK_NULL_HANDLE;
    layout = VK_NULL_HANDLE;
}

void GraphicsPipeline::bind(VkCommandBuffer cb) { context->functions->vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline); }

void GraphicsPipeline::pushConstants(VkCommandBuffer cb, VkShaderStageFlags stageFlags, const void* data, uint32_t size,
                                     uint32_t offset)
{
    // Vulkan requires stageFlags to name every stage of the range being written, so callers pass
    // the same flags they gave to setPush().
    context->functions->vkCmdPushConstants(cb, layout, stageFlags, offset, size, data);
}

// ---------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------

FullscreenPipeline::FullscreenPipeline(VulkanContext* c, VkSampleCountFlagBits samples) : GraphicsPipeline(c)
{
    // Four strip vertices form the two triangles of the quad. No vertex input is declared, so the
    // vertex shader has to produce the corners without a vertex buffer.
    inputAssemblyInfo.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    multisampleInfo.rasterizationSamples = samples;
    setColorFormats({kColour}, VK_FORMAT_UNDEFINED);
    depthStencilInfo.depthTestEnable = VK_FALSE; // no depth attachment
    depthStencilInfo.depthWriteEnable = VK_FALSE;
    setPush(48, kAllGraphics);
    setShaders(*this, shaderIndex(ShaderId::FullscreenVertex), shaderIndex(ShaderId::FullscreenFragment));
}

void FullscreenPipeline::drawFullscreenQuad(VkCommandBuffer cb)
{
    // Pushes the 48 bytes declared in the constructor; pushBlock has to hold at least that many,
    // since the size is not checked here.
    pushConstants(cb, VK_SHADER_STAGE_ALL_GRAPHICS, pushBlock.data(), 48, 0);
    context->functions->vkCmdDraw(cb, 4, 1, 0, 0);
}

OverlayLabelPipeline::OverlayLabelPipeline(VulkanContext* c) : GraphicsPipeline(c)
{
    inputAssemblyInfo.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    inputAssemblyInfo.primitiveRestartEnable = VK_TRUE;
    // Each fragment passes, whatever depth is stored. The test itself stays enabled because Vulkan
    // writes no depth when it is off.
    depthStencilInfo.depthCompareOp = VK_COMPARE_OP_ALWAYS;
    // Overlay anchors have two components, while LabelPipeline reads three from the same 68-byte
    // record. The setColorFormats() call below also links these vectors into the pipeline records.
    labelVertexInput(*this, VK_FORMAT_R32G32_SFLOAT);
    labelBlending(*this);
    setColorFormats({kColour, kColour, VK_FORMAT_R32_UINT}, VK_FORMAT_D32_SFLOAT);
    setPush(36, kAllGraphics);
    addBinding(0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kAllGraphics);
    addBinding(4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kAllGraphics);
    setShaders(*this, shaderIndex(ShaderId::OverlayLabelVertex), shaderIndex(ShaderId::OverlayLabelFragment));
}

void OverlayLabelPipeline::draw(VkCommandBuffer cb)
{
    // The stride of 20 is one VkDrawIndexedIndirectCommand, five 32-bit values. A drawCount above
    // 1 needs the multiDrawIndirect feature.
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, 0, drawCount, 20);
}

void setupObjectPipelineState(InstancedMeshPipeline& p, VulkanContext* c, VkPolygonMode polygonMode, bool withNormals)
{
    p.withNormals = withNormals;
    p.objectState(polygonMode);
    p.rasterizationInfo.cullMode = VK_CULL_MODE_BACK_BIT;
    // Culling becomes dynamic, so the command buffer has to set a cull mode before each draw with
    // this pipeline; the mode stored above is then ignored.
    p.addDynamicState(VK_DYNAMIC_STATE_CULL_MODE);
    const bool f16 = has(c, DeviceCapability::ShaderFloat16);
    if (withNormals) {
        meshVertexInput(p.bindings, p.attributes, f16);
        setShaders(p, f16 ? shaderIndex(ShaderId::ConeHalfVertex) : shaderIndex(ShaderId::ConeVertex), objectFragment(c));
    } else {
        // Without normals a vertex is just its position: 8 bytes packed or 12 bytes as three
        // floats. Format, stride and vertex shader all follow f16, and a mismatch would make the
        // shader misread the buffer.
        p.bindings = {{0, f16 ? 8u : 12u, VK_VERTEX_INPUT_RATE_VERTEX}};
        p.attributes = {{0, 0, f16 ? VK_FORMAT_R32G32_UINT : VK_FORMAT_R32G32B32_SFLOAT, 0}};
        setShaders(p, f16 ? shaderIndex(ShaderId::EllipsoidHalfVertex) : shaderIndex(ShaderId::EllipsoidVertex), objectFragment(c));
    }
    // The vectors were filled directly after objectState() had linked them, so their counts and
    // pointers have to be taken again.
    p.linkRecords();
}

void InstancedMeshPipeline::draw(VkCommandBuffer cb)
{
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, indirectOffset, drawCount, 20);
}

bool InstancedMeshPipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

PackedMeshPipeline::PackedMeshPipeline(VulkanContext* c, VkPolygonMode polygonMode) : GraphicsPipeline(c)
{
    objectState(polygonMode);
    rasterizationInfo.cullMode = VK_CULL_MODE_BACK_BIT;
    addDynamicState(VK_DYNAMIC_STATE_CULL_MODE);
    // A vertex is one 32-bit integer, which the vertex shader has to unpack itself.
    setVertexInput({{0, 4, VK_VERTEX_INPUT_RATE_VERTEX}}, {{0, 0, VK_FORMAT_R32_UINT, 0}});
    setShaders(*this, shaderIndex(ShaderId::SphereVertex), objectFragment(c));
}

void PackedMeshPipeline::draw(VkCommandBuffer cb)
{
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, indirectOffset, drawCount, 20);
}

bool PackedMeshPipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

PulledVertexPipeline::PulledVertexPipeline(VulkanContext* c, VkPolygonMode polygonMode) : GraphicsPipeline(c)
{
    objectState(polygonMode);
    rasterizationInfo.cullMode = VK_CULL_MODE_BACK_BIT;
    addDynamicState(VK_DYNAMIC_STATE_CULL_MODE);
    // No vertex input is set, so although the draw is indexed, the vertex shader receives only the
    // index and has to fetch the vertex data on its own.
    setShaders(*this, shaderIndex(ShaderId::CylinderVertex), objectFragment(c));
}

void PulledVertexPipeline::draw(VkCommandBuffer cb)
{
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, indirectOffset, drawCount, 20);
}

bool PulledVertexPipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

void setupObjectPipelineState2(PolyhedronFacePipeline& p, VulkanContext* c, VkPolygonMode polygonMode)
{
    p.objectState(polygonMode);
    // A fan turns a convex face of n corners into n - 2 triangles, for example 3 for a pentagon.
    // With primitive restart, the highest index value ends a face, so a single indexed draw can
    // hold many faces of different sizes.
    p.inputAssemblyInfo.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
    p.inputAssemblyInfo.primitiveRestartEnable = VK_TRUE;
    p.rasterizationInfo.cullMode = VK_CULL_MODE_NONE;
    const bool f16 = has(c, DeviceCapability::ShaderFloat16);
    meshVertexInput(p.bindings, p.attributes, f16);
    // The stride of 0 makes each instance read the same record: 12 bytes, 16 bytes and two 4-byte
    // integers, 36 in all. meshVertexInput() filled binding 0 and locations 0 and 1, so these
    // continue at binding 1 and location 2.
    p.bindings.push_back({1, 0, VK_VERTEX_INPUT_RATE_INSTANCE});
    p.attributes.push_back({2, 1, VK_FORMAT_R32G32B32_SFLOAT, 0});
    p.attributes.push_back({3, 1, VK_FORMAT_R32G32B32A32_SFLOAT, 12});
    p.attributes.push_back({4, 1, VK_FORMAT_R32_UINT, 28});
    p.attributes.push_back({5, 1, VK_FORMAT_R32_UINT, 32});
    // Member 4 uses the object fragment shaders; member 5 sets 41/42 itself after this set-up.
    setShaders(p, f16 ? shaderIndex(ShaderId::FacesHalfVertex) : shaderIndex(ShaderId::FacesVertex), objectFragment(c));
    p.linkRecords();
}

void PolyhedronFacePipeline::draw(VkCommandBuffer cb)
{
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, 0, 1, 20);
}

bool PolyhedronFacePipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

SurfacePipeline::SurfacePipeline(VulkanContext* c, VkPolygonMode polygonMode) : GraphicsPipeline(c)
{
    objectState(polygonMode);
    // The winding is the reverse of what objectState() sets. With culling off both sides are still
    // drawn, so it only decides which side counts as front-facing.
    rasterizationInfo.frontFace = VK_FRONT_FACE_CLOCKWISE;
    rasterizationInfo.cullMode = VK_CULL_MODE_NONE;
    const bool f16 = has(c, DeviceCapability::ShaderFloat16);
    meshVertexInput(bindings, attributes, f16);
    linkRecords();
    // The vertex shader follows the 16-bit float capability and the fragment shader the 64-bit
    // atomic one; the two are independent, so four combinations can occur.
    setShaders(*this, f16 ? shaderIndex(ShaderId::SurfaceHalfVertex) : shaderIndex(ShaderId::SurfaceVertex),
               has(c, DeviceCapability::ShaderInt64Atomics) ? shaderIndex(ShaderId::SurfaceAtomic) : shaderIndex(ShaderId::SurfaceLocked));
}

// Two non-indexed draws from consecutive records; 16 bytes is one VkDrawIndirectCommand, four
// 32-bit values.
void SurfacePipeline::draw(VkCommandBuffer cb) { context->functions->vkCmdDrawIndirect(cb, indirectBuffer, 0, 2, 16); }

bool SurfacePipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

AxesPipeline::AxesPipeline(VulkanContext* c, VkPolygonMode polygonMode) : GraphicsPipeline(c)
{
    rasterizationInfo.polygonMode = polygonMode;
    rasterizationInfo.cullMode = VK_CULL_MODE_NONE;
    rasterizationInfo.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // Axes skip objectState() but share its attachments, so they need the same depth direction to
    // be hidden correctly by objects and to hide them.
    depthStencilInfo.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
    depthStencilInfo.depthBoundsTestEnable = VK_FALSE;
    setColorFormats({kColour, kColour, VK_FORMAT_R32_UINT}, VK_FORMAT_D32_SFLOAT);
    setVertexInput({{0, 24, VK_VERTEX_INPUT_RATE_VERTEX}},
                   {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0}, {1, 0, VK_FORMAT_R32G32B32_SFLOAT, 12}});
    // Push range and descriptors are visible to the vertex stage alone, so the fragment shader can
    // only use what the vertex shader passes on. draw() has to push with the same stage flag.
    setPush(8, VK_SHADER_STAGE_VERTEX_BIT);
    addBinding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_SHADER_STAGE_VERTEX_BIT);
    addBinding(4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_SHADER_STAGE_VERTEX_BIT);
    setShaders(*this, shaderIndex(ShaderId::AxesVertex), shaderIndex(ShaderId::AxesFragment));
}

void AxesPipeline::draw(VkCommandBuffer cb)
{
    pushConstants(cb, VK_SHADER_STAGE_VERTEX_BIT, pushBlock, 8, 0);
    // Three consecutive indexed draws, read from the start of the indirect buffer.
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, 0, 3, 20);
}

bool AxesPipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

LabelPipeline::LabelPipeline(VulkanContext* c, VkPolygonMode polygonMode) : GraphicsPipeline(c)
{
    objectState(polygonMode);
    inputAssemblyInfo.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    inputAssemblyInfo.primitiveRestartEnable = VK_TRUE;
    rasterizationInfo.cullMode = VK_CULL_MODE_NONE;
    labelVertexInput(*this, VK_FORMAT_R32G32B32_SFLOAT);
    labelBlending(*this);
    // Takes the place of the 128-byte range from objectState(), so pushes for labels must stay
    // within 52 bytes.
    setPush(52, kAllGraphics);
    // The sampler goes to the front of both parallel lists; inserting into only one would pair
    // each later binding with the wrong type.
    descriptorBindings.insert(descriptorBindings.begin(), {0, kAllGraphics});
    descriptorTypes.insert(descriptorTypes.begin(), VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER);
    // labelVertexInput() and labelBlending() replaced the vectors after objectState() had linked
    // them, so the records are linked again.
    linkRecords();
    setShaders(*this, shaderIndex(ShaderId::LabelVertex),
               has(c, DeviceCapability::ShaderInt64Atomics) ? shaderIndex(ShaderId::LabelAtomic) : shaderIndex(ShaderId::LabelLocked));
}

void LabelPipeline::draw(VkCommandBuffer cb)
{
    context->functions->vkCmdDrawIndexedIndirect(cb, indirectBuffer, 0, drawCount, 20);
}

bool LabelPipeline::createDescriptorSetLayout() { return GraphicsPipeline::createDescriptorSetLayout(); }

} // namespace Tolmerand::Vulkan
