/*
 * Draws Dear ImGui output with Vulkan and keeps the GPU copies of GUI textures up to date.
 * imguiVkInit attaches one backend object to the current ImGui context, and the texture, pipeline
 * and draw functions find it again through that context, so registration has to come before device
 * objects are built. Each draw call first serves the pending texture requests, then copies
 * vertices and indices into the next slot of a ring of host-visible buffers, and finally records
 * the draw commands into the caller's command buffer. Texture uploads use their own command buffer
 * and block until the queue is idle. imguiVkShutdown releases everything and detaches the backend.
 */
#include "ui/core/ImGuiVulkanBackend.h"

#include <algorithm>  // std::max
#include <cstring>    // std::memcpy
#include <imgui.h>    // Dear ImGui
#include <QLoggingCategory>  // qCWarning

#include "ui/core/ImGuiVulkanShaders.h"      // the SPIR-V
#include "ui/core/UserInterface.h"           // imguiVkRenderDrawData
#include "imgui_ext/PlatformIO.h"    // the render-state slot, the texture list
#include "vulkan/VulkanLog.h"           // logCategoryVulkan
#include "vulkan/VulkanResult.h"        // vkResultName

namespace Tolmerand::UI {

namespace {

// The backend belongs to the ImGui context that is current at the moment of the call, so switching
// contexts switches backends. Null means that there is no context or that no backend is attached
// to it.
ImGuiVulkanBackend* backendOf()
{
    // ImGui::GetIO needs a current context, so this test has to come first.
    if (ImGui::GetCurrentContext() == nullptr)
        return nullptr;
    return static_cast<ImGuiVulkanBackend*>(ImGui::GetIO().BackendRendererUserData);
}

// Every result of the backend's own calls comes here. A failure is logged and answered false,
// so that the caller skips what depends on it (a texture, the frame's GUI draw) instead of
// using null handles; a lost device goes to the owner's fatal path.
bool check(const ImGuiVulkanBackend& b, const char* call, VkResult result)
{
    // The owner's hook sees each result that passes through here, successes included, and sees it
    // before any logging.
    if (b.initInfo.checkResult != nullptr)
        b.initInfo.checkResult(result);
    // Only VK_SUCCESS passes: a positive status code would also be logged and answered false.
    if (result == VK_SUCCESS)
        return true;
    qCWarning(Vulkan::logCategoryVulkan(), "%s failed and returned %s.", call,
              std::string(Vulkan::vkResultName(result)).c_str());
    if (result == VK_ERROR_DEVICE_LOST && b.initInfo.deviceLost != nullptr)
        b.initInfo.deviceLost(b.initInfo.deviceLostUser);
    return false;
}


// Rounds up by integer division, so the alignment need not be a power of two, but it must not be
// zero. For example size 100 with alignment 64 gives 163 / 64 = 2, times 64 = 128; a size that is
// already a multiple stays unchanged.
VkDeviceSize alignUp(VkDeviceSize size, VkDeviceSize alignment) { return (size + alignment - 1) / alignment * alignment; }

} // namespace

// Finds the first memory type that has all the wanted property flags and is allowed by typeBits,
// the mask from the resource's memory requirements. With typeBits 0b0110 only types 1 and 2 are
// candidates, and type 1 wins if both have the flags. The result 0xFFFFFFFF means no match, and
// callers must test for it before allocating.
std::uint32_t imguiVkMemoryType(const ImGuiVulkanBackend& b, VkMemoryPropertyFlags wanted, std::uint32_t typeBits)
{
    VkPhysicalDeviceMemoryProperties properties{};
    b.vk.vkGetPhysicalDeviceMemoryProperties(b.initInfo.physicalDevice, &properties);
    for (std::uint32_t i = 0; i < properties.memoryTypeCount; ++i)
        if ((properties.memoryTypes[i].propertyFlags & wanted) == wanted && (typeBits & (1u << i)) != 0)
            return i;
    return 0xFFFFFFFFu;
}

// Fills the function table through the owner's loader. False means that at least one entry is
// missing, and the table may then be partly filled, so it must not be used.
bool imguiVkLoadFunctions(ImGuiVulkanFunctions& f, ImGuiVulkanLoader loader, void* user)
{
    if (loader == nullptr)
        return false;
    bool complete = true;
// Keeps going after a missing function; `complete` stays false from the first null on. The macro
// is expanded once for each name in the function list, which keeps the loaded names and the struct
// members in step.
#define QUORVIN_IMGUI_VK_LOAD(name)                                                                                    \
    f.name = reinterpret_cast<PFN_##name>(loader(#name, user));                                                       \
    complete = complete && f.name != nullptr;
    QUORVIN_IMGUI_VK_FUNCTIONS(QUORVIN_IMGUI_VK_LOAD)
#undef QUORVIN_IMGUI_VK_LOAD
    f.vkCmdBeginRendering = reinterpret_cast<PFN_vkCmdBeginRendering>(loader("vkCmdBeginRendering", user));
    f.vkCmdEndRendering = reinterpret_cast<PFN_vkCmdEndRendering>(loader("vkCmdEndRendering", user));
    // The two rendering commands are replaced as a pair, so a core entry point is not mixed with a
    // KHR one. Both names stand for the same command, and the KHR one is what a device offers when
    // it has the feature only as an extension.
    if (f.vkCmdBeginRendering == nullptr || f.vkCmdEndRendering == nullptr) {
        f.vkCmdBeginRendering = reinterpret_cast<PFN_vkCmdBeginRendering>(loader("vkCmdBeginRenderingKHR", user));
        f.vkCmdEndRendering = reinterpret_cast<PFN_vkCmdEndRendering>(loader("vkCmdEndRenderingKHR", user));
    }
    // The dynamic rendering commands are required here even if the owner draws through a render
    // pass.
    return complete && f.vkCmdBeginRendering != nullptr && f.vkCmdEndRendering != nullptr;
}

namespace {

// Makes a layout with a single descriptor at binding 0, visible to the fragment shader. Images and
// samplers get separate layouts, so a texture set carries no sampler of its own.
bool createSetLayout(ImGuiVulkanBackend& b, VkDescriptorType type, VkDescriptorSetLayout* layout)
{
    const VkDescriptorSetLayoutBinding binding{0, type, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    const VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, nullptr, 0, 1, &binding};
    return check(b, "vkCreateDescriptorSetLayout", b.vk.vkCreateDescriptorSetLayout(b.initInfo.device, &info, b.initInfo.allocator, layout));
}

// The pool that sets are allocated from and must be freed to: the backend's own if it made one,
// else the owner's. An owner's pool needs VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT,
// because sets are freed one by one.
VkDescriptorPool poolOf(const ImGuiVulkanBackend& b)
{
    return b.ownDescriptorPool != VK_NULL_HANDLE ? b.ownDescriptorPool : b.initInfo.descriptorPool;
}

// Null on failure, for instance when the pool is exhausted; check has then already logged it.
VkDescriptorSet allocateSet(ImGuiVulkanBackend& b, VkDescriptorSetLayout layout)
{
    VkDescriptorSet set = VK_NULL_HANDLE;
    const VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO, nullptr, poolOf(b), 1, &layout};
    if (!check(b, "vkAllocateDescriptorSets", b.vk.vkAllocateDescriptorSets(b.initInfo.device, &info, &set)))
        return VK_NULL_HANDLE;
    return set;
}

// Creates a sampler and a descriptor set that holds just this sampler. The handles go straight
// into the backend, so what was made before a failure is still found and released by
// destroyDeviceObjects.
bool createSamplerSet(ImGuiVulkanBackend& b, VkFilter filter, VkSamplerMipmapMode mip, VkSampler* sampler,
                      VkDescriptorSet* set)
{
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = info.minFilter = filter;
    info.mipmapMode = mip;
    info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.maxAnisotropy = 1.0f;
    info.minLod = -1000.0f;
    info.maxLod = 1000.0f;
    if (!check(b, "vkCreateSampler", b.vk.vkCreateSampler(b.initInfo.device, &info, b.initInfo.allocator, sampler)))
        return false;
    *set = allocateSet(b, b.samplerSetLayout);
    if (*set == VK_NULL_HANDLE)
        return false;
    // A sampler-type descriptor uses only the sampler field; view and layout are ignored.
    const VkDescriptorImageInfo image{*sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = *set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
    write.pImageInfo = &image;
    b.vk.vkUpdateDescriptorSets(b.initInfo.device, 1, &write, 0, nullptr);
    return true;
}

// Replaces a buffer and its memory by a host-visible one of at least `wanted` bytes. The old
// buffer is destroyed at once and its content is not carried over, so the GPU must be done with
// it. On failure both handles are null and the size is 0, which makes uploadGeometry try again at
// its next use of that slot.
bool createBuffer(ImGuiVulkanBackend& b, VkDeviceMemory& memory, VkBuffer& buffer, VkDeviceSize& size, VkDeviceSize wanted,
                  VkBufferUsageFlags usage)
{
    VkDevice device = b.initInfo.device;
    if (buffer != VK_NULL_HANDLE)
        b.vk.vkDestroyBuffer(device, buffer, b.initInfo.allocator);
    if (memory != VK_NULL_HANDLE)
        b.vk.vkFreeMemory(device, memory, b.initInfo.allocator);
    buffer = VK_NULL_HANDLE;
    memory = VK_NULL_HANDLE;
    size = 0;
    // With a minimum of 0, a wanted size of 1000 and an alignment of 256, the buffer gets 1024
    // bytes.
    const VkDeviceSize aligned = alignUp(std::max(b.initInfo.minAllocationSize, wanted), b.bufferMemoryAlignment);
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = aligned;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (!check(b, "vkCreateBuffer", b.vk.vkCreateBuffer(device, &info, b.initInfo.allocator, &buffer)))
        return false;
    VkMemoryRequirements requirements{};
    b.vk.vkGetBufferMemoryRequirements(device, buffer, &requirements);
    // The alignment only grows over the backend's life, so later sizes are rounded to the
    // strictest requirement met so far.
    b.bufferMemoryAlignment = std::max(b.bufferMemoryAlignment, requirements.alignment);
    VkMemoryAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocate.allocationSize = std::max(requirements.size, b.initInfo.minAllocationSize);
    // Only host visibility is asked for, not coherence. That is why each writer flushes its
    // mapping before the GPU reads it.
    allocate.memoryTypeIndex = imguiVkMemoryType(b, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, requirements.memoryTypeBits);
    if (allocate.memoryTypeIndex == 0xFFFFFFFFu
        || !check(b, "vkAllocateMemory", b.vk.vkAllocateMemory(device, &allocate, b.initInfo.allocator, &memory))
        || !check(b, "vkBindBufferMemory", b.vk.vkBindBufferMemory(device, buffer, memory, 0))) {
        if (buffer != VK_NULL_HANDLE)
            b.vk.vkDestroyBuffer(device, buffer, b.initInfo.allocator);
        if (memory != VK_NULL_HANDLE)
            b.vk.vkFreeMemory(device, memory, b.initInfo.allocator);
        buffer = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        return false;
    }
    // Records the usable buffer size, not the size of the allocation, which can be larger. Later
    // mappings and the test for growth rely on this value.
    size = aligned;
    return true;
}

// Frees the buffers of every slot in the ring and empties it; imguiVkRenderDrawData builds a new
// ring when it finds no frames. Buffers are destroyed before the memory they are bound to.
void destroyFrameBuffers(ImGuiVulkanBackend& b)
{
    for (ImGuiVulkanFrameBuffers& f : b.mainViewportBuffers.frames) {
        for (VkBuffer buffer : {f.vertexBuffer, f.indexBuffer})
            if (buffer != VK_NULL_HANDLE)
                b.vk.vkDestroyBuffer(b.initInfo.device, buffer, b.initInfo.allocator);
        for (VkDeviceMemory memory : {f.vertexMemory, f.indexMemory})
            if (memory != VK_NULL_HANDLE)
                b.vk.vkFreeMemory(b.initInfo.device, memory, b.initInfo.allocator);
    }
    b.mainViewportBuffers = {};
}

// Null handles are skipped, so this also cleans up a texture whose creation stopped halfway. The
// order runs from user to used: set, view, image, memory. Clearing the struct at the end makes a
// second call do nothing. The GPU must no longer sample the texture.
void releaseVulkanTexture(ImGuiVulkanBackend& b, ImGuiVulkanTexture& t)
{
    VkDevice device = b.initInfo.device;
    if (t.set != VK_NULL_HANDLE)
        b.vk.vkFreeDescriptorSets(device, poolOf(b), 1, &t.set);
    if (t.view != VK_NULL_HANDLE)
        b.vk.vkDestroyImageView(device, t.view, b.initInfo.allocator);
    if (t.image != VK_NULL_HANDLE)
        b.vk.vkDestroyImage(device, t.image, b.initInfo.allocator);
    if (t.memory != VK_NULL_HANDLE)
        b.vk.vkFreeMemory(device, t.memory, b.initInfo.allocator);
    t = {};
}

// The image, its memory, view and texture set of a GUI texture; false (nothing kept) on failure.
bool createVulkanTexture(ImGuiVulkanBackend& b, ImGuiVulkanTexture& t, int width, int height)
{
    VkDevice device = b.initInfo.device;
    const VkAllocationCallbacks* a = b.initInfo.allocator;
    VkImageCreateInfo image{};
    image.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    image.imageType = VK_IMAGE_TYPE_2D;
    // Four bytes per pixel, which is why imguiVkUpdateTexture refuses any other bytesPerPixel.
    image.format = VK_FORMAT_R8G8B8A8_UNORM;
    image.extent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
    image.mipLevels = 1;
    image.arrayLayers = 1;
    image.samples = VK_SAMPLE_COUNT_1_BIT;
    image.tiling = VK_IMAGE_TILING_OPTIMAL;
    image.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    image.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    image.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    const auto fail = [&] {
        releaseVulkanTexture(b, t);
        return false;
    };
    if (!check(b, "vkCreateImage", b.vk.vkCreateImage(device, &image, a, &t.image)))
        return fail();
    VkMemoryRequirements requirements{};
    b.vk.vkGetImageMemoryRequirements(device, t.image, &requirements);
    VkMemoryAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocate.allocationSize = std::max(b.initInfo.minAllocationSize, requirements.size);
    allocate.memoryTypeIndex = imguiVkMemoryType(b, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, requirements.memoryTypeBits);
    if (allocate.memoryTypeIndex == 0xFFFFFFFFu) {
        // Logged by hand because no Vulkan call failed here, so there is no result to pass to
        // check.
        qCWarning(Vulkan::logCategoryVulkan(), "%s failed and returned %s.", "imguiVkMemoryType",
                  "VK_ERROR_OUT_OF_DEVICE_MEMORY");
        return fail();
    }
    if (!check(b, "vkAllocateMemory", b.vk.vkAllocateMemory(device, &allocate, a, &t.memory))
        || !check(b, "vkBindImageMemory", b.vk.vkBindImageMemory(device, t.image, t.memory, 0)))
        return fail();
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = t.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = VK_FORMAT_R8G8B8A8_UNORM;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (!check(b, "vkCreateImageView", b.vk.vkCreateImageView(device, &view, a, &t.view)))
        return fail();
    // Looks the backend up through the current ImGui context, so `b` must already be registered
    // there. The set is freed again in releaseVulkanTexture.
    t.set = imguiVkAddTexture(t.view);
    if (t.set == VK_NULL_HANDLE)
        return fail();
    return true;
}

// Copies `rect` of the texture's pixels into its image through a staging buffer and waits for
// the queue. False when any step failed; the image then keeps its previous content.
bool uploadRectangle(ImGuiVulkanBackend& b, ImGuiVulkanTexture& t, const ImGuiExt::ImTextureData& texture,
                     const ImGuiExt::ImTextureRect& rect, bool creating)
{
    VkDevice device = b.initInfo.device;
    // Rows are packed without gaps in the staging buffer, whatever the width of the whole texture.
    // A rectangle of 10 x 3 pixels at 4 bytes has a pitch of 40 and needs 120 bytes, or 128 with
    // an atom size of 64.
    const VkDeviceSize pitch = static_cast<VkDeviceSize>(rect.w) * static_cast<VkDeviceSize>(texture.bytesPerPixel);
    const VkDeviceSize bytes = alignUp(static_cast<VkDeviceSize>(rect.h) * pitch, b.nonCoherentAtomSize);
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceSize stagingSize = 0;
    if (!createBuffer(b, stagingMemory, staging, stagingSize, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT))
        return false;
    bool ok = false;
    void* mapped = nullptr;
    if (check(b, "vkMapMemory", b.vk.vkMapMemory(device, stagingMemory, 0, stagingSize, 0, &mapped))) {
        auto* out = static_cast<unsigned char*>(mapped);
        // Copied row by row because the source rows are as far apart as the texture is wide, while
        // the staging rows follow each other directly.
        for (int row = 0; row < rect.h; ++row)
            std::memcpy(out + static_cast<VkDeviceSize>(row) * pitch, texture.pixelsAt(rect.x, rect.y + row),
                        static_cast<std::size_t>(pitch));
        // The memory may be non-coherent, so the writes must be flushed while it is still mapped,
        // or the GPU could read old bytes.
        const VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, stagingMemory, 0, VK_WHOLE_SIZE};
        const bool flushed = check(b, "vkFlushMappedMemoryRanges", b.vk.vkFlushMappedMemoryRanges(device, 1, &range));
        b.vk.vkUnmapMemory(device, stagingMemory);
        VkCommandBuffer cb = b.uploadCommandBuffer;
        const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                             VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        // Resetting the pool recycles its one command buffer. This is allowed because the previous
        // upload waited for the queue, so the buffer is no longer pending.
        if (flushed && check(b, "vkResetCommandPool", b.vk.vkResetCommandPool(device, b.uploadCommandPool, 0))
            && check(b, "vkBeginCommandBuffer", b.vk.vkBeginCommandBuffer(cb, &begin))) {
            VkBufferMemoryBarrier bufferBarrier{};
            bufferBarrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
            bufferBarrier.srcAccessMask = VK_ACCESS_HOST_WRITE_BIT;
            bufferBarrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            bufferBarrier.srcQueueFamilyIndex = bufferBarrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            bufferBarrier.buffer = staging;
            bufferBarrier.size = VK_WHOLE_SIZE;
            VkImageMemoryBarrier toCopy{};
            toCopy.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
            toCopy.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            // UNDEFINED lets the driver discard the old content, which is fine for a full upload.
            // An update covers only part of the image, so it must name the real layout to keep the
            // pixels outside the rectangle.
            toCopy.oldLayout = creating ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            toCopy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            toCopy.srcQueueFamilyIndex = toCopy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            toCopy.image = t.image;
            toCopy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            // The host stage covers the staging write, and the fragment shader stage makes the
            // copy wait for earlier draws that still sample the image. Those draws only read, so
            // toCopy needs no source access mask.
            b.vk.vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                                      VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 1, &bufferBarrier, 1, &toCopy);
            // A row length and image height of 0 mean tightly packed, which matches the pitch used
            // to fill the staging buffer.
            const VkBufferImageCopy region{0, 0, 0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {rect.x, rect.y, 0},
                                           {static_cast<std::uint32_t>(rect.w), static_cast<std::uint32_t>(rect.h), 1}};
            b.vk.vkCmdCopyBufferToImage(cb, staging, t.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            // Returns the image to the layout that its descriptor set was written with, and makes
            // the copied pixels visible to later fragment shader reads.
            VkImageMemoryBarrier toShader = toCopy;
            toShader.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            toShader.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
            toShader.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            toShader.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            b.vk.vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                                      nullptr, 0, nullptr, 1, &toShader);
            if (check(b, "vkEndCommandBuffer", b.vk.vkEndCommandBuffer(cb))) {
                VkSubmitInfo submit{};
                submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
                submit.commandBufferCount = 1;
                submit.pCommandBuffers = &cb;
                // Vulkan requires that access to a queue is externally synchronized. If the owner
                // shares the queue between threads, the lock is held over both the submit and the
                // wait; without a mutex the owner must ensure that no other thread uses the queue.
                std::unique_lock<std::mutex> queueLock;
                if (b.initInfo.queueMutex != nullptr)
                    queueLock = std::unique_lock(*b.initInfo.queueMutex);
                // Waiting for the whole queue stalls the calling thread, but it is what allows the
                // staging buffer to be destroyed right below and the command buffer to be reused
                // by the next upload.
                ok = check(b, "vkQueueSubmit", b.vk.vkQueueSubmit(b.initInfo.queue, 1, &submit, VK_NULL_HANDLE))
                    && check(b, "vkQueueWaitIdle", b.vk.vkQueueWaitIdle(b.initInfo.queue));
            }
        }
    }
    b.vk.vkDestroyBuffer(device, staging, b.initInfo.allocator);
    b.vk.vkFreeMemory(device, stagingMemory, b.initInfo.allocator);
    return ok;
}

// The rectangle to upload, inside the texture; empty when there is nothing to copy.
ImGuiExt::ImTextureRect uploadArea(const ImGuiExt::ImTextureData& texture, bool creating)
{
    // A new image has no content yet, so updateRect is ignored and the full size is sent.
    if (creating)
        return {0, 0, texture.width, texture.height};
    ImGuiExt::ImTextureRect r = texture.updateRect;
    // Clamps both corners, with the far corner never before the near one, so the width and height
    // cannot be negative. In a texture 512 wide, x = -4 and w = 10 give x0 = 0 and x1 = 6, thus a
    // width of 6; x = 600 gives x0 = x1 = 512 and an empty rectangle.
    const int x0 = std::clamp(r.x, 0, texture.width);
    const int y0 = std::clamp(r.y, 0, texture.height);
    const int x1 = std::clamp(r.x + std::max(0, r.w), x0, texture.width);
    const int y1 = std::clamp(r.y + std::max(0, r.h), y0, texture.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Creates the Vulkan side of a texture if needed and uploads its pixels, the whole picture or just
// updateRect. The status becomes OK only on success; on failure it is left alone, so
// processTextureRequests comes back to it at the next draw. Malformed pixel data is refused before
// any Vulkan call.
bool imguiVkUpdateTexture(ImGuiExt::ImTextureData& texture)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr)
        return false;
    // Negative sizes are set to 0 before the conversion, since as std::size_t they would turn into
    // huge values.
    const std::size_t needed = static_cast<std::size_t>(std::max(0, texture.width))
        * static_cast<std::size_t>(std::max(0, texture.height)) * static_cast<std::size_t>(texture.bytesPerPixel);
    if (texture.width <= 0 || texture.height <= 0 || texture.bytesPerPixel != 4 || texture.pixels.size() < needed)
        return false;
    auto* own = static_cast<ImGuiVulkanTexture*>(texture.backendUserData);
    // A texture that already has a Vulkan image keeps it even when its status is WantCreate: the
    // pixels are then sent again in full, so the image must still have the texture's size.
    const bool creating = texture.status == ImGuiExt::ImTextureStatus::WantCreate || own == nullptr;
    if (creating && own == nullptr) {
        auto fresh = std::make_unique<ImGuiVulkanTexture>();
        if (!createVulkanTexture(*b, *fresh, texture.width, texture.height))
            return false;   // status stays as it was: retried next frame
        // From here the texture owns the object through a raw pointer; imguiVkDestroyTexture or
        // the failure path below deletes it.
        own = fresh.release();
        texture.backendUserData = own;
        texture.texId = own->set;
    }
    const ImGuiExt::ImTextureRect rect = uploadArea(texture, creating);
    // An empty rectangle counts as success: there is nothing to send and the request is done.
    if (rect.w > 0 && rect.h > 0 && !uploadRectangle(*b, *own, texture, rect, creating)) {
        if (creating) {
            // A half-made image is no texture: drop it and try the whole creation again.
            releaseVulkanTexture(*b, *own);
            delete own;
            texture.backendUserData = nullptr;
            texture.texId = nullptr;
        }
        // After a failed update the image stays in place and the request stays pending, but
        // textureSetOf gives no set for it until an upload succeeds.
        return false;
    }
    texture.status = ImGuiExt::ImTextureStatus::OK;
    return true;
}

// Releases the Vulkan side at once, without waiting, so the GPU must be finished with the texture.
// The CPU pixels are not touched.
void imguiVkDestroyTexture(ImGuiExt::ImTextureData& texture)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b != nullptr)
        if (auto* own = static_cast<ImGuiVulkanTexture*>(texture.backendUserData)) {
            releaseVulkanTexture(*b, *own);
            delete own;
        }
    texture.backendUserData = nullptr;
    texture.texId = nullptr;
    texture.status = ImGuiExt::ImTextureStatus::Destroyed;
    // If the texture was not asked to go away and still has its pixels, it is queued for creation
    // instead. The next draw then rebuilds it, which is how textures survive a change of backend.
    if (!texture.wantDestroyNextFrame && !texture.pixels.empty())
        texture.status = ImGuiExt::ImTextureStatus::WantCreate;
}

namespace {

// Builds what is still missing, in order of dependency: set layouts, pool, sampler sets, pipeline
// layout, pipeline, upload commands. A failure returns at once and leaves the earlier objects in
// the backend for destroyDeviceObjects.
bool createDeviceObjects(ImGuiVulkanBackend& b)
{
    VkDevice device = b.initInfo.device;
    const VkAllocationCallbacks* a = b.initInfo.allocator;
    if (b.textureSetLayout == VK_NULL_HANDLE && !createSetLayout(b, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, &b.textureSetLayout))
        return false;
    if (b.samplerSetLayout == VK_NULL_HANDLE && !createSetLayout(b, VK_DESCRIPTOR_TYPE_SAMPLER, &b.samplerSetLayout))
        return false;
    // The pool has room for the requested number of textures plus the two sampler sets: a
    // descriptorPoolSize of 8 gives 10 sets. With size 0 the owner's descriptorPool is used
    // instead.
    if (b.initInfo.descriptorPoolSize > 0 && b.ownDescriptorPool == VK_NULL_HANDLE) {
        const std::uint32_t n = b.initInfo.descriptorPoolSize;
        const VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, n}, {VK_DESCRIPTOR_TYPE_SAMPLER, 2}};
        const VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, nullptr,
                                              VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT, n + 2, 2, sizes};
        if (!check(b, "vkCreateDescriptorPool", b.vk.vkCreateDescriptorPool(device, &info, a, &b.ownDescriptorPool)))
            return false;
    }
    if (b.linearSampler == VK_NULL_HANDLE || b.nearestSampler == VK_NULL_HANDLE) {
        if (!createSamplerSet(b, VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_LINEAR, &b.linearSampler, &b.linearSamplerSet)
            || !createSamplerSet(b, VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST, &b.nearestSampler,
                                 &b.nearestSamplerSet))
            return false;
    }
    if (b.pipelineLayout == VK_NULL_HANDLE) {
        // The position in this array is the set number: 0 is the texture, 1 the sampler. The bind
        // calls below depend on it.
        const VkDescriptorSetLayout sets[2] = {b.textureSetLayout, b.samplerSetLayout};
        // 16 bytes for the vertex stage: two floats of scale at offset 0 and two of translation at
        // offset 8, as setupRenderState pushes them.
        const VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, 16};
        const VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, nullptr, 0, 2, sets, 1, &push};
        if (!check(b, "vkCreatePipelineLayout", b.vk.vkCreatePipelineLayout(device, &info, a, &b.pipelineLayout)))
            return false;
    }
    const ImGuiVulkanPipelineInfo& main = b.initInfo.pipelineInfoMain;
    // Without a render pass or valid dynamic rendering info there is nothing to build a pipeline
    // against. The owner can then call imguiVkCreateMainPipeline later or pass a pipeline with
    // each draw.
    if ((b.initInfo.useDynamicRendering && main.renderingInfo.sType == VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO)
        || main.renderPass != VK_NULL_HANDLE)
        if (!imguiVkCreateMainPipeline(main))
            return false;
    if (b.uploadCommandPool == VK_NULL_HANDLE) {
        const VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0, b.initInfo.queueFamily};
        if (!check(b, "vkCreateCommandPool", b.vk.vkCreateCommandPool(device, &info, a, &b.uploadCommandPool)))
            return false;
        const VkCommandBufferAllocateInfo buffer{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr,
                                                 b.uploadCommandPool, VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
        if (!check(b, "vkAllocateCommandBuffers", b.vk.vkAllocateCommandBuffers(device, &buffer, &b.uploadCommandBuffer)))
            return false;
    }
    b.mainViewportBuffers = {};   // filled on first use
    return true;
}

// Destroys all device objects and resets their handles, so that a second call finds nothing left.
// It does not wait for the device, so no submitted work may still use these objects. The backend
// must still be registered with its context, because imguiVkDestroyTexture looks it up there.
void destroyDeviceObjects(ImGuiVulkanBackend& b)
{
    VkDevice device = b.initInfo.device;
    const VkAllocationCallbacks* a = b.initInfo.allocator;
    if (device == VK_NULL_HANDLE || b.vk.vkDestroyPipeline == nullptr)
        return;
    destroyFrameBuffers(b);
    // Textures go before the descriptor pool because their sets are freed to it. Those with a
    // refCount above 1 are left alone.
    for (const auto& texture : ImGuiExt::textures())
        if (texture->refCount == 1 && texture->backendUserData != nullptr) {
            // Made again from its pixels by the next backend of this context.
            texture->wantDestroyNextFrame = texture->status == ImGuiExt::ImTextureStatus::WantDestroy;
            imguiVkDestroyTexture(*texture);
        }
    // Destroying the pool also frees uploadCommandBuffer.
    if (b.uploadCommandPool != VK_NULL_HANDLE)
        b.vk.vkDestroyCommandPool(device, b.uploadCommandPool, a);
    // Needed when the pool is the owner's: it outlives the backend and would otherwise keep these
    // two sets allocated.
    for (VkDescriptorSet* set : {&b.linearSamplerSet, &b.nearestSamplerSet})
        if (*set != VK_NULL_HANDLE && poolOf(b) != VK_NULL_HANDLE)
            b.vk.vkFreeDescriptorSets(device, poolOf(b), 1, set);
    for (VkSampler sampler : {b.linearSampler, b.nearestSampler})
        if (sampler != VK_NULL_HANDLE)
            b.vk.vkDestroySampler(device, sampler, a);
    if (b.vertexShader != VK_NULL_HANDLE)
        b.vk.vkDestroyShaderModule(device, b.vertexShader, a);
    if (b.fragmentShader != VK_NULL_HANDLE)
        b.vk.vkDestroyShaderModule(device, b.fragmentShader, a);
    if (b.pipeline != VK_NULL_HANDLE)
        b.vk.vkDestroyPipeline(device, b.pipeline, a);
    if (b.pipelineLayout != VK_NULL_HANDLE)
        b.vk.vkDestroyPipelineLayout(device, b.pipelineLayout, a);
    for (VkDescriptorSetLayout layout : {b.textureSetLayout, b.samplerSetLayout})
        if (layout != VK_NULL_HANDLE)
            b.vk.vkDestroyDescriptorSetLayout(device, layout, a);
    if (b.ownDescriptorPool != VK_NULL_HANDLE)
        b.vk.vkDestroyDescriptorPool(device, b.ownDescriptorPool, a);
    b.uploadCommandPool = VK_NULL_HANDLE;
    b.uploadCommandBuffer = VK_NULL_HANDLE;
    b.linearSamplerSet = b.nearestSamplerSet = VK_NULL_HANDLE;
    b.linearSampler = b.nearestSampler = VK_NULL_HANDLE;
    b.vertexShader = b.fragmentShader = VK_NULL_HANDLE;
    b.pipeline = VK_NULL_HANDLE;
    b.pipelineLayout = VK_NULL_HANDLE;
    b.textureSetLayout = b.samplerSetLayout = VK_NULL_HANDLE;
    b.ownDescriptorPool = VK_NULL_HANDLE;
}

// Binds everything that stays the same between draw commands. It runs at the start of a draw and
// again on a reset request; set 0, the texture, is left to the draw loop.
void setupRenderState(ImGuiVulkanBackend& b, const ImDrawData& data, VkPipeline pipeline, VkCommandBuffer cb,
                      const ImGuiVulkanFrameBuffers& frame, float width, float height)
{
    b.vk.vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    b.vk.vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, b.pipelineLayout, 1, 1, &b.linearSamplerSet, 0,
                                 nullptr);
    // Without vertices uploadGeometry was not called, so the slot's buffers may be null and must
    // not be bound.
    if (data.TotalVtxCount > 0) {
        const VkDeviceSize offset = 0;
        b.vk.vkCmdBindVertexBuffers(cb, 0, 1, &frame.vertexBuffer, &offset);
        b.vk.vkCmdBindIndexBuffer(cb, frame.indexBuffer, 0,
                                  sizeof(ImDrawIdx) == 2 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
    }
    const VkViewport viewport{0.0f, 0.0f, width, height, 0.0f, 1.0f};
    b.vk.vkCmdSetViewport(cb, 0, 1, &viewport);
    // Maps GUI coordinates to clip space as position * scale + translate. With DisplayPos.x = 100
    // and DisplaySize.x = 800 the scale is 0.0025 and the translation -1.25, so x = 100 gives -1
    // and x = 900 gives 1. The viewport is in framebuffer pixels, so FramebufferScale plays no
    // part here.
    const float scale[2] = {2.0f / data.DisplaySize.x, 2.0f / data.DisplaySize.y};
    const float translate[2] = {-1.0f - data.DisplayPos.x * scale[0], -1.0f - data.DisplayPos.y * scale[1]};
    b.vk.vkCmdPushConstants(cb, b.pipelineLayout, VK_SHADER_STAGE_VERTEX_BIT, 0, 8, scale);
    b.vk.vkCmdPushConstants(cb, b.pipelineLayout, VK_SHADER_STAGE_VERTEX_BIT, 8, 8, translate);
}

// The texture requests of the frame: creations and updates now, destructions once the texture
// has gone `imageCount` frames without use. A failed creation leaves the status as it was.
void processTextureRequests(ImGuiVulkanBackend& b)
{
    for (const auto& texture : ImGuiExt::textures()) {
        switch (texture->status) {
        case ImGuiExt::ImTextureStatus::WantCreate:
        case ImGuiExt::ImTextureStatus::WantUpdates:
            (void)imguiVkUpdateTexture(*texture);
            break;
        case ImGuiExt::ImTextureStatus::WantDestroy:
            // Frames recorded earlier may still sample the image, so it is kept until as many
            // frames as there are images have passed without use.
            if (texture->unusedFrames >= static_cast<int>(b.initInfo.imageCount))
                imguiVkDestroyTexture(*texture);
            break;
        default:
            break;
        }
    }
}

// The descriptor set a draw command samples: a GUI texture's identifier, else the plain one.
VkDescriptorSet textureSetOf(ImTextureID id)
{
    // A known texture is usable when its content is current, or when it only waits for destruction
    // and its image still exists. In any other state the answer is null and the draw loop skips
    // the command.
    if (const ImGuiExt::ImTextureData* texture = ImGuiExt::findTexture(id))
        return texture->status == ImGuiExt::ImTextureStatus::OK || texture->status == ImGuiExt::ImTextureStatus::WantDestroy
            ? static_cast<VkDescriptorSet>(texture->texId)
            : VK_NULL_HANDLE;
    // An unknown identifier is taken to be a descriptor set itself, such as one from
    // imguiVkAddTexture. It is not checked, so the caller must keep it valid.
    return reinterpret_cast<VkDescriptorSet>(id);
}

// Grows the frame's buffers as needed and copies every draw list's vertices and indices.
bool uploadGeometry(ImGuiVulkanBackend& b, const ImDrawData& data, ImGuiVulkanFrameBuffers& frame)
{
    VkDevice device = b.initInfo.device;
    const VkDeviceSize vertexBytes
        = alignUp(static_cast<VkDeviceSize>(data.TotalVtxCount) * sizeof(ImDrawVert), b.bufferMemoryAlignment);
    const VkDeviceSize indexBytes
        = alignUp(static_cast<VkDeviceSize>(data.TotalIdxCount) * sizeof(ImDrawIdx), b.bufferMemoryAlignment);
    // Buffers grow but do not shrink: one that is large enough is reused, so after a few frames
    // there are normally no more allocations.
    if ((frame.vertexBuffer == VK_NULL_HANDLE || frame.vertexSize < vertexBytes)
        && !createBuffer(b, frame.vertexMemory, frame.vertexBuffer, frame.vertexSize, vertexBytes,
                         VK_BUFFER_USAGE_VERTEX_BUFFER_BIT))
        return false;
    if ((frame.indexBuffer == VK_NULL_HANDLE || frame.indexSize < indexBytes)
        && !createBuffer(b, frame.indexMemory, frame.indexBuffer, frame.indexSize, indexBytes,
                         VK_BUFFER_USAGE_INDEX_BUFFER_BIT))
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!check(b, "vkMapMemory", b.vk.vkMapMemory(device, frame.vertexMemory, 0, frame.vertexSize, 0, &vertices)))
        return false;
    if (!check(b, "vkMapMemory", b.vk.vkMapMemory(device, frame.indexMemory, 0, frame.indexSize, 0, &indices))) {
        // The vertex memory must not stay mapped, or the next attempt to map it would break
        // Vulkan's rule against mapping twice.
        b.vk.vkUnmapMemory(device, frame.vertexMemory);
        return false;
    }
    auto* v = static_cast<ImDrawVert*>(vertices);
    auto* i = static_cast<ImDrawIdx*>(indices);
    // The lists are placed one after another in the same order in which the draw loop walks them,
    // as its running offsets assume.
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        std::memcpy(v, list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        std::memcpy(i, list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        v += list->VtxBuffer.Size;
        i += list->IdxBuffer.Size;
    }
    const VkMappedMemoryRange ranges[2] = {
        {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, frame.vertexMemory, 0, VK_WHOLE_SIZE},
        {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, frame.indexMemory, 0, VK_WHOLE_SIZE}};
    // The memory may be non-coherent, so both ranges are flushed before unmapping. If that fails,
    // the caller draws nothing.
    const bool flushed = check(b, "vkFlushMappedMemoryRanges", b.vk.vkFlushMappedMemoryRanges(device, 2, ranges));
    b.vk.vkUnmapMemory(device, frame.vertexMemory);
    b.vk.vkUnmapMemory(device, frame.indexMemory);
    return flushed;
}

} // namespace

ImGuiVulkanBackend* imguiVkBackend() { return backendOf(); }

// Builds the default pipeline, replacing the old one, for example after the target's format
// changed. The pipeline layout must exist already, and the old pipeline must no longer be in use
// since it is destroyed at once. If creation fails there is no default pipeline, and draws without
// an explicit one do nothing.
bool imguiVkCreateMainPipeline(const ImGuiVulkanPipelineInfo& info)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr)
        return false;
    VkDevice device = b->initInfo.device;
    const VkAllocationCallbacks* a = b->initInfo.allocator;
    // The shader modules are kept in the backend, so a later rebuild of the pipeline reuses them.
    if (b->vertexShader == VK_NULL_HANDLE) {
        const VkShaderModuleCreateInfo vertex{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0,
                                              kImGuiVertexShaderWords * 4, kImGuiVertexShader};
        if (!check(*b, "vkCreateShaderModule", b->vk.vkCreateShaderModule(device, &vertex, a, &b->vertexShader)))
            return false;
    }
    if (b->fragmentShader == VK_NULL_HANDLE) {
        const VkShaderModuleCreateInfo fragment{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0,
                                                kImGuiFragmentShaderWords * 4, kImGuiFragmentShader};
        if (!check(*b, "vkCreateShaderModule", b->vk.vkCreateShaderModule(device, &fragment, a, &b->fragmentShader)))
            return false;
    }
    if (b->pipeline != VK_NULL_HANDLE)
        b->vk.vkDestroyPipeline(device, b->pipeline, a);
    b->pipeline = VK_NULL_HANDLE;
    const VkPipelineShaderStageCreateInfo stages[2] = {
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, b->vertexShader,
         "main", nullptr},
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT,
         b->fragmentShader, "main", nullptr}};
    const VkVertexInputBindingDescription binding{0, sizeof(ImDrawVert), VK_VERTEX_INPUT_RATE_VERTEX};
    // Locations 0, 1 and 2 are position, texture coordinate and colour. The offsets come from
    // ImDrawVert, so they follow its actual layout; UNORM turns the four colour bytes into floats
    // from 0 to 1.
    const VkVertexInputAttributeDescription attributes[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<std::uint32_t>(offsetof(ImDrawVert, pos))},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<std::uint32_t>(offsetof(ImDrawVert, uv))},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, static_cast<std::uint32_t>(offsetof(ImDrawVert, col))}};
    const VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
                                                           nullptr, 0, 1, &binding, 3, attributes};
    const VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
                                                          nullptr, 0, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_FALSE};
    // One viewport and one scissor, with null pointers because both are dynamic states set while
    // recording.
    const VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, nullptr, 0,
                                                     1, nullptr, 1, nullptr};
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Nothing is culled, so the winding order of the GUI's triangles does not matter.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // A sampleCount of 0 stands for unset and becomes one sample.
    multisample.rasterizationSamples = info.sampleCount != 0 ? info.sampleCount : VK_SAMPLE_COUNT_1_BIT;
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = VK_TRUE;
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    // Colour is blended by source alpha, while alpha itself accumulates. Source alpha 0.5 over an
    // opaque target gives 0.5 + 1 * 0.5 = 1, so an opaque target stays opaque; over alpha 0 it
    // gives 0.5.
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT
        | VK_COLOR_COMPONENT_A_BIT;
    // All tests stay off through zero initialization, so the GUI is drawn in list order over what
    // is there.
    VkPipelineDepthStencilStateCreateInfo depth{};
    depth.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    const VkPipelineColorBlendStateCreateInfo blending{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO, nullptr, 0,
                                                       VK_FALSE, VK_LOGIC_OP_CLEAR, 1, &blend, {0, 0, 0, 0}};
    // Viewport and scissor are added to the caller's list, since the draw code sets both on every
    // frame.
    std::vector<VkDynamicState> dynamics = info.extraDynamicStates;
    dynamics.push_back(VK_DYNAMIC_STATE_VIEWPORT);
    dynamics.push_back(VK_DYNAMIC_STATE_SCISSOR);
    const VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO, nullptr, 0,
                                                   static_cast<std::uint32_t>(dynamics.size()), dynamics.data()};
    // The formats are copied into the backend and the create info points at that copy, replacing
    // any format pointer and count the caller left in renderingInfo.
    b->colorFormats = info.colorFormats;
    VkPipelineRenderingCreateInfo rendering = info.renderingInfo;
    rendering.colorAttachmentCount = static_cast<std::uint32_t>(b->colorFormats.size());
    rendering.pColorAttachmentFormats = b->colorFormats.data();
    VkGraphicsPipelineCreateInfo create{};
    create.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    create.pNext = b->initInfo.useDynamicRendering ? &rendering : nullptr;
    create.flags = b->pipelineCreateFlags;
    create.stageCount = 2;
    create.pStages = stages;
    create.pVertexInputState = &vertexInput;
    create.pInputAssemblyState = &assembly;
    create.pViewportState = &viewport;
    create.pRasterizationState = &raster;
    create.pMultisampleState = &multisample;
    create.pDepthStencilState = &depth;
    create.pColorBlendState = &blending;
    create.pDynamicState = &dynamic;
    create.layout = b->pipelineLayout;
    // With dynamic rendering the formats come from the pNext chain and the render pass must be
    // null; otherwise the caller's render pass is used.
    create.renderPass = b->initInfo.useDynamicRendering ? VK_NULL_HANDLE : info.renderPass;
    create.subpass = info.subpass;
    return check(*b, "vkCreateGraphicsPipelines", b->vk.vkCreateGraphicsPipelines(device, b->initInfo.pipelineCache, 1, &create, a, &b->pipeline));
}

// Wraps an image view in a descriptor set that can serve as an ImGui texture identifier. The view
// still belongs to the caller and must outlive the set, and the image must be in
// SHADER_READ_ONLY_OPTIMAL layout when the GUI samples it. Returns null if there is no backend, no
// view or no room in the pool.
VkDescriptorSet imguiVkAddTexture(VkImageView view)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr || view == VK_NULL_HANDLE)
        return VK_NULL_HANDLE;
    const VkDescriptorSet set = allocateSet(*b, b->textureSetLayout);
    if (set == VK_NULL_HANDLE)
        return VK_NULL_HANDLE;
    const VkDescriptorImageInfo image{VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    write.pImageInfo = &image;
    b->vk.vkUpdateDescriptorSets(b->initInfo.device, 1, &write, 0, nullptr);
    return set;
}

// Counterpart of imguiVkAddTexture: frees only the set, not the view or image. Submitted draws
// that use the set must have finished.
void imguiVkRemoveTexture(VkDescriptorSet set)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr || set == VK_NULL_HANDLE)
        return;
    b->vk.vkFreeDescriptorSets(b->initInfo.device, poolOf(*b), 1, &set);
}

// Empty on purpose: only its address matters. imguiVkRenderDrawData recognizes it in a draw list
// and sets its own state up again instead of calling it.
void imguiVkResetRenderStateCallback(const ImDrawList*, const ImDrawCmd*) {}

// Fails if there is no ImGui context or if it already has a backend. On failure nothing stays
// attached, so the caller may try again.
bool imguiVkInit(const ImGuiVulkanInitInfo& info)
{
    if (ImGui::GetCurrentContext() == nullptr || backendOf() != nullptr)
        return false;
    auto* b = new ImGuiVulkanBackend();
    b->initInfo = info;
    if (!imguiVkLoadFunctions(b->vk, info.loader, info.loaderUser)) {
        delete b;
        return false;
    }
    ImGuiIO& io = ImGui::GetIO();
    // Registered before createDeviceObjects, because imguiVkCreateMainPipeline and the shutdown on
    // failure both find the backend through the context.
    io.BackendRendererUserData = b;
    io.BackendRendererName = "imgui_impl_vulkan";
    // Tells ImGui that VtxOffset is honoured, so a list can hold more than 65536 vertices even
    // with 16-bit indices. The draw loop adds the offset to each draw.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    VkPhysicalDeviceProperties properties{};
    b->vk.vkGetPhysicalDeviceProperties(info.physicalDevice, &properties);
    // At least 1, because alignUp divides by it.
    b->nonCoherentAtomSize = std::max<VkDeviceSize>(1, properties.limits.nonCoherentAtomSize);
    if (!createDeviceObjects(*b)) {
        imguiVkShutdown();
        return false;
    }
    ImGuiExt::ImGuiPlatformIO* platform = ImGuiExt::getPlatformIO();
    platform->Renderer_RenderState = nullptr;
    return true;
}

// Device objects go first, while the backend can still be looked up; after that the context is
// cleared and the object deleted. Without a backend it does nothing, so a repeated call is
// harmless. The GPU must be idle with respect to the GUI's objects.
void imguiVkShutdown()
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr)
        return;
    destroyDeviceObjects(*b);
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = nullptr;
    io.BackendRendererUserData = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    if (ImGuiExt::ImGuiPlatformIO* platform = ImGuiExt::getPlatformIO())
        platform->Renderer_RenderState = nullptr;
    delete b;
}

// Records the GUI into `cb`, which must be recording inside a render pass or dynamic rendering
// that fits the pipeline. A null pipeline selects the default one. Texture uploads are submitted
// to the queue separately during this call, so they finish before `cb` can be submitted.
void imguiVkRenderDrawData(ImDrawData* data, VkCommandBuffer cb, VkPipeline pipeline)
{
    ImGuiVulkanBackend* b = backendOf();
    if (b == nullptr || data == nullptr || cb == VK_NULL_HANDLE)
        return;
    // Size in framebuffer pixels: 1280 at a scale of 1.5 gives 1920. A minimized window gives 0
    // and ends the call here, before the divisions by DisplaySize in setupRenderState.
    const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0)
        return;
    const float width = static_cast<float>(fbWidth);
    const float height = static_cast<float>(fbHeight);
    // Runs before any draw command is resolved, so a texture requested for this frame can already
    // be sampled in it.
    processTextureRequests(*b);
    if (pipeline == VK_NULL_HANDLE)
        pipeline = b->pipeline;
    if (pipeline == VK_NULL_HANDLE)
        return;
    ImGuiVulkanWindowBuffers& windowBuffers = b->mainViewportBuffers;
    if (windowBuffers.frames.empty()) {
        windowBuffers.count = std::max(1u, b->initInfo.imageCount);
        windowBuffers.frames.assign(windowBuffers.count, {});
        windowBuffers.index = 0;
    }
    // Moves on to the next slot, so with three slots the order is 1, 2, 0. A slot is overwritten
    // after `count` draws without waiting for a fence, so imageCount must cover the frames that
    // can be in flight, with one call per frame.
    windowBuffers.index = (windowBuffers.index + 1) % windowBuffers.count;
    ImGuiVulkanFrameBuffers& frame = windowBuffers.frames[windowBuffers.index];
    // Without its vertices the frame's GUI is not drawn at all (never from stale or null buffers).
    if (data->TotalVtxCount > 0 && !uploadGeometry(*b, *data, frame))
        return;
    // Lives on the stack and is published so that user callbacks can reach the command buffer,
    // pipeline and layout. The pointers are cleared at the end because they would dangle after the
    // return.
    ImGuiVulkanRenderState state{cb, pipeline, b->pipelineLayout};
    b->renderState = &state;
    ImGuiExt::ImGuiPlatformIO* platform = ImGuiExt::getPlatformIO();
    if (platform != nullptr)
        platform->Renderer_RenderState = &state;
    setupRenderState(*b, *data, pipeline, cb, frame, width, height);
    const ImVec2 origin = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    int vertexOffset = 0;
    int indexOffset = 0;
    VkDescriptorSet bound = VK_NULL_HANDLE;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& command = list->CmdBuffer[c];
            if (command.UserCallback != nullptr) {
                if (command.UserCallback == ImDrawCallback_ResetRenderState
                    || command.UserCallback == imguiVkResetRenderStateCallback) {
                    setupRenderState(*b, *data, pipeline, cb, frame, width, height);
                    // Forces the next command to bind its texture again.
                    bound = VK_NULL_HANDLE;
                } else {
                    // `bound` is not cleared here, so a callback that binds another set 0 needs a
                    // reset entry after it in the list; otherwise a following command with the
                    // same texture would skip its bind.
                    command.UserCallback(list, &command);
                }
                continue;
            }
            // Converts the clip rectangle from GUI coordinates to framebuffer pixels and cuts it
            // to the target. With origin 0 and scale 2, a clip from x = -5 to 60 becomes 0 to 120.
            // Vulkan does not allow negative scissor offsets, hence the lower bound.
            const float x0 = std::max((command.ClipRect.x - origin.x) * scale.x, 0.0f);
            const float y0 = std::max((command.ClipRect.y - origin.y) * scale.y, 0.0f);
            const float x1 = std::min((command.ClipRect.z - origin.x) * scale.x, width);
            const float y1 = std::min((command.ClipRect.w - origin.y) * scale.y, height);
            if (x1 <= x0 || y1 <= y0)
                continue;
            const VkDescriptorSet texture = textureSetOf(command.TextureId);
            if (texture == VK_NULL_HANDLE)
                continue;   // a texture not (yet) made: nothing valid to sample
            const VkRect2D scissor{{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)},
                                   {static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)}};
            b->vk.vkCmdSetScissor(cb, 0, 1, &scissor);
            // Neighbouring commands often share a texture, so the bind is skipped when it would
            // change nothing.
            if (texture != bound) {
                b->vk.vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, b->pipelineLayout, 0, 1, &texture, 0,
                                              nullptr);
                bound = texture;
            }
            // Command offsets count from the start of their own list, while the buffers hold all
            // lists in a row. If the first list has 100 vertices and 150 indices, a command of the
            // second with IdxOffset 6 and VtxOffset 0 starts at index 156 with vertex offset 100.
            b->vk.vkCmdDrawIndexed(cb, command.ElemCount, 1, command.IdxOffset + static_cast<std::uint32_t>(indexOffset),
                                   static_cast<std::int32_t>(command.VtxOffset) + vertexOffset, 0);
        }
        vertexOffset += list->VtxBuffer.Size;
        indexOffset += list->IdxBuffer.Size;
    }
    // The scissor is dynamic state that stays in the command buffer, so it is opened to the full
    // target again; later draws would otherwise be cut to the last clip rectangle.
    const VkRect2D full{{0, 0}, {static_cast<std::uint32_t>(fbWidth), static_cast<std::uint32_t>(fbHeight)}};
    b->vk.vkCmdSetScissor(cb, 0, 1, &full);
    b->renderState = nullptr;
    if (platform != nullptr)
        platform->Renderer_RenderState = nullptr;
}

} // namespace Tolmerand::UI
