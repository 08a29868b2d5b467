// The three compute passes that turn a view's attachments into its output image: ambient
// occlusion (with an optional separable blur), the composite of colour, lighting, occlusion,
// highlights and the transparent fragments of the store, and the view output with FXAA,
// outlines and the view's parameters.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <cstdint>               // fixed-width fields
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "render/passes/AmbientOcclusionPipeline.h"  // AmbientOcclusionPushBlock

namespace Tolmerand::Vulkan {

class SceneRenderer;
struct ViewPassInfo;

struct CompositeParams {
    VkImage composed = VK_NULL_HANDLE;  // attachment 10
    VkImageView composedView = VK_NULL_HANDLE;
    VkBuffer viewBlock = VK_NULL_HANDLE;
    std::uint64_t viewBlockAddress = 0;
    VkBuffer lightBlock = VK_NULL_HANDLE;
    std::uint32_t width = 0, height = 0;
    std::uint32_t swapchainWidth = 0, swapchainHeight = 0;
    std::uint32_t scaledWidth = 0, scaledHeight = 0;  // swapchain extent ÷ the occlusion scale
    std::uint32_t viewWords[4] = {};
    std::uint32_t viewFlag = 0;
    bool clearBackground = false; // both background colours have alpha 0 (a transparent picture)
    bool exporting = false;
    bool noPicking = false;
    bool layers = true; // false when the view stored no transparent fragment (its lists are empty)
};

// Builds the 120-byte ambient-occlusion block from the pass record.
void fillAmbientOcclusionBlock(std::uint8_t out[sizeof(AmbientOcclusionPushBlock)], const ViewPassInfo& info, float scale, std::uint32_t samples,
                               float bias);
// The 112 bytes of the view parameter block the view output pushes first.
void fillViewParameterBytes(std::uint8_t out[112], const ViewPassInfo& info);

void recordAmbientOcclusion(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const ViewPassInfo& info);
void finishAmbientOcclusion(SceneRenderer& renderer, VkCommandBuffer commandBuffer, std::uint8_t blurred);
void recordComposite(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const CompositeParams& params);
void recordViewOutput(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const ViewPassInfo& info);

// Barrier helpers shared by the scene passes (whole resource, queue families ignored).
VkImageMemoryBarrier2 imageBarrier(VkImage image, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                                   VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess, VkImageLayout from,
                                   VkImageLayout to, VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT);
VkBufferMemoryBarrier2 bufferBarrier2(VkBuffer buffer, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                                      VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess);
void recordBarriers(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const VkImageMemoryBarrier2* images,
                    std::uint32_t imageCount, const VkBufferMemoryBarrier2* buffers = nullptr, std::uint32_t bufferCount = 0,
                    const VkMemoryBarrier2* memory = nullptr, std::uint32_t memoryCount = 0);

} // namespace Tolmerand::Vulkan
