// The GUI's Vulkan backend: turns Dear ImGui's draw data into commands inside the UI pass
// (dynamic rendering), serves the GUI's texture requests (the font atlas), and registers the
// program's own images as GUI textures. A texture (descriptor set 0, one sampled image) and its sampler (set 1) are bound
// separately; the backend owns a linear and a nearest sampler with one set each.
#pragma once
#include <cstdint>               // fixed-width fields
#include <mutex>                 // std::mutex
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace ImGuiExt {
struct ImTextureData;
} // namespace ImGuiExt

namespace Tolmerand::UI {

// Every Vulkan command the backend calls, resolved by name.
struct ImGuiVulkanFunctions {
#define QUORVIN_IMGUI_VK_FUNCTIONS(X)                                                                                  \
    X(vkAllocateCommandBuffers) X(vkAllocateDescriptorSets) X(vkAllocateMemory) X(vkBeginCommandBuffer)               \
    X(vkBindBufferMemory) X(vkBindImageMemory) X(vkCmdBindDescriptorSets) X(vkCmdBindIndexBuffer)                     \
    X(vkCmdBindPipeline) X(vkCmdBindVertexBuffers) X(vkCmdCopyBufferToImage) X(vkCmdDrawIndexed)                     \
    X(vkCmdPipelineBarrier) X(vkCmdPushConstants) X(vkCmdSetScissor) X(vkCmdSetViewport) X(vkCreateBuffer)           \
    X(vkCreateCommandPool) X(vkCreateDescriptorPool) X(vkCreateDescriptorSetLayout) X(vkCreateFence)                 \
    X(vkCreateGraphicsPipelines) X(vkCreateImage) X(vkCreateImageView) X(vkCreatePipelineLayout)                      \
    X(vkCreateSampler) X(vkCreateShaderModule) X(vkDestroyBuffer) X(vkDestroyCommandPool)                             \
    X(vkDestroyDescriptorPool) X(vkDestroyDescriptorSetLayout) X(vkDestroyFence) X(vkDestroyImage)                    \
    X(vkDestroyImageView) X(vkDestroyPipeline) X(vkDestroyPipelineLayout) X(vkDestroySampler)                         \
    X(vkDestroyShaderModule) X(vkEndCommandBuffer) X(vkFlushMappedMemoryRanges) X(vkFreeCommandBuffers)               \
    X(vkFreeDescriptorSets) X(vkFreeMemory) X(vkGetBufferMemoryRequirements) X(vkGetImageMemoryRequirements)          \
    X(vkGetPhysicalDeviceMemoryProperties) X(vkGetPhysicalDeviceProperties) X(vkMapMemory) X(vkQueueSubmit)            \
    X(vkQueueWaitIdle) X(vkResetCommandPool) X(vkUnmapMemory) X(vkUpdateDescriptorSets) X(vkWaitForFences)
#define QUORVIN_IMGUI_VK_MEMBER(name) PFN_##name name = nullptr;
    QUORVIN_IMGUI_VK_FUNCTIONS(QUORVIN_IMGUI_VK_MEMBER)
#undef QUORVIN_IMGUI_VK_MEMBER
    PFN_vkCmdBeginRendering vkCmdBeginRendering = nullptr;
    PFN_vkCmdEndRendering vkCmdEndRendering = nullptr;
};

// Resolves one command name (instance-level lookup, then device-level); null when absent.
using ImGuiVulkanLoader = PFN_vkVoidFunction (*)(const char* name, void* user);
// False when any command is missing; the dynamic-rendering pair falls back to the KHR names.
bool imguiVkLoadFunctions(ImGuiVulkanFunctions& functions, ImGuiVulkanLoader loader, void* user);

struct ImGuiVulkanPipelineInfo {
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::uint32_t subpass = 0;
    VkSampleCountFlagBits sampleCount = static_cast<VkSampleCountFlagBits>(0);
    std::vector<VkDynamicState> extraDynamicStates;
    VkPipelineRenderingCreateInfo renderingInfo{};
    std::vector<VkFormat> colorFormats; // what renderingInfo points at (the backend keeps its copy)
};

struct ImGuiVulkanInitInfo {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;
    VkQueue queue = VK_NULL_HANDLE;
    std::mutex* queueMutex = nullptr; // serialises this backend's submissions with everyone else's
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    std::uint32_t descriptorPoolSize = 0;
    std::uint32_t minImageCount = 2;
    std::uint32_t imageCount = 2;
    VkPipelineCache pipelineCache = VK_NULL_HANDLE;
    ImGuiVulkanPipelineInfo pipelineInfoMain;
    bool useDynamicRendering = true;
    const VkAllocationCallbacks* allocator = nullptr;
    void (*checkResult)(VkResult) = nullptr;
    // Called after a call returned VK_ERROR_DEVICE_LOST (the owner's fatal path); may be null.
    void (*deviceLost)(void* user) = nullptr;
    void* deviceLostUser = nullptr;
    VkDeviceSize minAllocationSize = 0;
    ImGuiVulkanLoader loader = nullptr;
    void* loaderUser = nullptr;
};

struct ImGuiVulkanFrameBuffers {
    VkDeviceMemory vertexMemory = VK_NULL_HANDLE;
    VkDeviceMemory indexMemory = VK_NULL_HANDLE;
    VkDeviceSize vertexSize = 0;
    VkDeviceSize indexSize = 0;
    VkBuffer vertexBuffer = VK_NULL_HANDLE;
    VkBuffer indexBuffer = VK_NULL_HANDLE;
};

struct ImGuiVulkanWindowBuffers {
    std::uint32_t index = 0;
    std::uint32_t count = 0;
    std::vector<ImGuiVulkanFrameBuffers> frames;
};

struct ImGuiVulkanTexture {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
};

struct ImGuiVulkanRenderState {
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
};

struct ImGuiVulkanBackend {
    ImGuiVulkanInitInfo initInfo;
    ImGuiVulkanFunctions vk;
    ImGuiVulkanRenderState* renderState = nullptr;
    VkDeviceSize bufferMemoryAlignment = 256;
    VkDeviceSize nonCoherentAtomSize = 64;
    VkPipelineCreateFlags pipelineCreateFlags = 0;
    VkDescriptorSetLayout textureSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout samplerSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkShaderModule vertexShader = VK_NULL_HANDLE;
    VkShaderModule fragmentShader = VK_NULL_HANDLE;
    VkDescriptorPool ownDescriptorPool = VK_NULL_HANDLE;
    std::vector<VkFormat> colorFormats;
    VkSampler linearSampler = VK_NULL_HANDLE;
    VkSampler nearestSampler = VK_NULL_HANDLE;
    VkDescriptorSet linearSamplerSet = VK_NULL_HANDLE;
    VkDescriptorSet nearestSamplerSet = VK_NULL_HANDLE;
    VkCommandPool uploadCommandPool = VK_NULL_HANDLE;
    VkCommandBuffer uploadCommandBuffer = VK_NULL_HANDLE;
    ImGuiVulkanWindowBuffers mainViewportBuffers;   // the main viewport's; filled on first use
};

// With the GUI context current: loads the commands and makes the device objects. False (with
// nothing left behind) on failure. Every failed Vulkan call is logged as "{call} failed and
// returned {result}." and what depends on it is skipped: a texture keeps its request status and is
// tried again, a frame whose geometry cannot be uploaded draws no GUI.
bool imguiVkInit(const ImGuiVulkanInitInfo& info);
void imguiVkShutdown();
// The backend of the current GUI context, or null.
ImGuiVulkanBackend* imguiVkBackend();
bool imguiVkCreateMainPipeline(const ImGuiVulkanPipelineInfo& info);
// A texture descriptor set for an image of the program's own in SHADER_READ_ONLY_OPTIMAL.
VkDescriptorSet imguiVkAddTexture(VkImageView view);
void imguiVkRemoveTexture(VkDescriptorSet set);
// Creates (all pixels) or updates (the update rectangle of) a GUI texture; status OK on success,
// unchanged on failure (false).
bool imguiVkUpdateTexture(ImGuiExt::ImTextureData& texture);
// Frees what the backend holds of a GUI texture; status Destroyed, or create requested again when
// the texture is not retired and still has pixels.
void imguiVkDestroyTexture(ImGuiExt::ImTextureData& texture);
// The first memory type with all `wanted` flags among `typeBits`; 0xFFFFFFFF when none fits.
std::uint32_t imguiVkMemoryType(const ImGuiVulkanBackend& backend, VkMemoryPropertyFlags wanted, std::uint32_t typeBits);
// Draw callbacks.
void imguiVkResetRenderStateCallback(const ImDrawList* list, const ImDrawCmd* command);

} // namespace Tolmerand::UI
