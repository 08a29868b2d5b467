/*
 * Records the commands that take a swapchain image from undefined contents to a presentable
 * picture of the UI. One barrier makes the image a colour attachment, dynamic rendering clears it
 * and draws the GUI's data, and a second barrier hands it over for presentation. The command
 * buffer must already be recording and outside a render pass.
 */
#include "ui/core/UiPass.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "ui/core/UserInterface.h"      // UiBackend, UserInterface::drawData
#include "vulkan/VulkanContext.h"  // the device functions and the surface extent

namespace Tolmerand::UI {

using Vulkan::VulkanContext;

namespace {
// Covers the single mip level and array layer of a colour image, and leaves queue family ownership
// as it is.
void imageBarrier(VulkanContext& context, VkCommandBuffer cb, VkImage image, VkPipelineStageFlags2 srcStage,
                  VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess,
                  VkImageLayout from, VkImageLayout to)
{
    VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, srcStage, srcAccess, dstStage, dstAccess,
                                  from, to, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image,
                                  {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &barrier};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}
} // namespace

void recordUiPass(UI::UiBackend& backend, VkCommandBuffer cb, VkImage image, VkImageView view)
{
    VulkanContext& context = *backend.context;
    // Returning here records nothing, not even the layout change to PRESENT_SRC.
    if (image == VK_NULL_HANDLE || view == VK_NULL_HANDLE)
        return;
    const VkExtent2D extent = context.surface.extent;
    // The undefined old layout lets the driver discard the previous contents, which costs nothing
    // because the pass clears the image anyway.
    imageBarrier(context, cb, image, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE,
                 VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                 VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL);
    VkRenderingAttachmentInfo colour{};
    colour.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
    colour.imageView = view;
    colour.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
    colour.resolveMode = VK_RESOLVE_MODE_NONE;
    colour.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    colour.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    VkRenderingInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
    rendering.renderArea = {{0, 0}, extent};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &colour;
    context.deviceFunctions.vkCmdBeginRendering(cb, &rendering);
    // Viewport and scissor cover the whole surface extent, the same area that is cleared.
    VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height), 0.0f, 1.0f};
    VkRect2D scissor{{0, 0}, extent};
    context.functions->vkCmdSetViewport(cb, 0, 1, &viewport);
    context.functions->vkCmdSetScissor(cb, 0, 1, &scissor);
    // drawData gives null until a frame has been rendered; the clear and both barriers are
    // recorded regardless, so the image still reaches its presentable layout.
    imguiVkRenderDrawData(backend.ui != nullptr ? backend.ui->drawData() : nullptr, cb, VK_NULL_HANDLE);
    context.deviceFunctions.vkCmdEndRendering(cb);
    // The colour writes must finish before the layout changes. No destination access is named,
    // because presentation reads the image outside the pipeline's own accesses.
    imageBarrier(context, cb, image, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                 VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_NONE, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL,
                 VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
}

} // namespace Tolmerand::UI
