/*
 * Fills the 88-byte highlight block from settings and the clock, and gets it to the GPU by two
 * routes. syncHighlightBlock lets the block create or write its own buffer, while
 * updateHighlightUniforms takes a fresh snapshot and records the upload into a command buffer
 * between two barriers. Both share renderer.highlightBlock, and the recorded route does nothing
 * until the buffer exists.
 */
#include "render/HighlightUniforms.h"

#include <cstdint>  // uint32_t
#include <cstring>  // std::memcpy

#include <QVulkanDeviceFunctions>  // vkCmdUpdateBuffer

#include "render/RendererClock.h"     // rendererSeconds
#include "render/SceneRenderer.h"     // SceneRenderer::highlightBlock
#include "settings/SettingsStore.h"   // settings, getCVarBool, getCVarRgba
#include "vulkan/resources/GpuBufferClasses.h"  // HighlightUniformBuffer
#include "vulkan/VulkanContext.h"     // deviceFunctions

namespace Tolmerand::Vulkan {

namespace {

// These are the stages that may read the block; both barriers of an upload name them, so a shader
// stage outside this mask would not be synchronised with the write.
constexpr VkPipelineStageFlags2 kShaderStages = VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT
    | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;

void blockBarrier(VulkanContext& context, VkCommandBuffer cb, VkBuffer buffer, VkPipelineStageFlags2 fromStage,
                  VkAccessFlags2 fromAccess, VkPipelineStageFlags2 toStage, VkAccessFlags2 toAccess)
{
    VkBufferMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, fromStage, fromAccess, toStage,
                                   toAccess, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, buffer, 0, VK_WHOLE_SIZE};
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &barrier, 0, nullptr};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

} // namespace

// The image is five RGBA colours of 16 bytes (0 to 79), the time at 80 and the switches at 84, so
// the shaders' block must keep this order.
float snapshotHighlightSettings(HighlightUniformBuffer& block, bool markDirty)
{
    SettingsStore& store = settings();
    std::uint32_t switches = 0;
    const char* const switchNames[3] = {"Selections.Show", "Renderer.ShowHoverEffect", "Renderer.ShowCrosshair"};
    for (unsigned bit = 0; bit < 3; ++bit) {
        // A setting that cannot be read counts as off. With selections and crosshair on and hover
        // off, the word is 1 | 4 = 5.
        const auto value = store.getCVarBool(switchNames[bit]);
        if (value.ok() && value.value)
            switches |= 1u << bit;
    }
    const char* const colourNames[5] = {"Selections.FirstColor", "Selections.SecondColor", "Renderer.HoverEffectColor",
                                        "Renderer.InspectionColor", "Renderer.CrosshairColor"};
    std::uint8_t* bytes = block.block.data();
    for (int i = 0; i < 5; ++i) {
        const auto colour = store.getCVarRgba(colourNames[i]);
        const float rgba[4] = {colour.value.r, colour.value.g, colour.value.b, colour.value.a};
        std::memcpy(bytes + 16 * i, rgba, 16);
    }
    // Program time 2.5 s gives 10.0.
    const float time = static_cast<float>(rendererSeconds() * 4.0);
    std::memcpy(bytes + 80, &time, 4);
    std::memcpy(bytes + 84, &switches, 4);
    if (markDirty)
        block.dirty = true;
    return time;
}

bool syncHighlightBlock(HighlightUniformBuffer& block) { return block.sync(); }

void updateHighlightUniforms(SceneRenderer& renderer, VkCommandBuffer cb)
{
    VulkanContext& context = *renderer.owner;
    HighlightUniformBuffer& block = renderer.highlightBlock;
    snapshotHighlightSettings(block, false);
    if (block.buffer == VK_NULL_HANDLE)
        return; // nothing on the GPU yet: beginFrame creates and fills it
    blockBarrier(context, cb, block.buffer, kShaderStages, VK_ACCESS_2_UNIFORM_READ_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                 VK_ACCESS_2_TRANSFER_WRITE_BIT);
    // The command stores the bytes while it is recorded, so the block may change again straight
    // afterwards. Vulkan allows it only outside a render pass.
    context.functions->vkCmdUpdateBuffer(cb, block.buffer, 0, block.block.size(), block.block.data());
    blockBarrier(context, cb, block.buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, kShaderStages,
                 VK_ACCESS_2_UNIFORM_READ_BIT);
}

} // namespace Tolmerand::Vulkan
