// The base of every GPU memory resource: one VkBuffer (or, for images, one VkImage) with its
// allocation, the create descriptions it is (re)built from, the mapped pointer and the memory
// properties that decide how data reach it (direct writes to host-visible memory, otherwise
// vkCmdUpdateBuffer for small data and a staging copy for large data).
// Device resources are released by destroy() only, never by the destructor.
#pragma once
#include <cstdint>               // uint32_t
#include <memory>                // std::shared_ptr
#include <mutex>                 // std::mutex
#include <unordered_set>         // std::unordered_set
#include <vulkan/vulkan_core.h>  // Vulkan types

#include "vma/VulkanMemoryAllocator.h" // VmaAllocation, VmaAllocationCreateInfo

namespace Tolmerand::Vulkan {

struct VulkanContext;

enum class BufferProperty : uint32_t {
    KeepMapped = 0,        // owner: stay mapped after writes
    PreferDeviceLocal = 1, // owner: device-preferred memory, transfer-destination usage
    HostVisible = 2,       // recorded from the allocation
    HostCached = 3,
    DeviceLocal = 4,
    HostCoherent = 5,
    UpdateWithoutWait = 7, // owner: small uploads do not wait for the GPU
};

// The size up to which data travel inside the command buffer (vkCmdUpdateBuffer allows 65536).
inline constexpr VkDeviceSize kUpdatePathLimit = 65536;

class GpuBuffer {
public:
    explicit GpuBuffer(VulkanContext* context);
    GpuBuffer(const GpuBuffer& other); // shares the property mutex; only one copy may be destroyed
    GpuBuffer& operator=(const GpuBuffer&) = delete;
    virtual ~GpuBuffer();

    virtual bool create() = 0;
    virtual void destroy();
    virtual bool map();
    virtual void unmap();
    virtual bool upload() = 0;
    virtual bool sync() = 0;
    virtual void recordMemoryProperties();
    virtual void flush();
    virtual void invalidate();

    // Writes `size` bytes at offset 0 of host-visible memory (maps when needed).
    bool write(const void* data, VkDeviceSize size);
    // Brings `size` bytes to offset 0 through a transfer command; the rest of the buffer is zero
    // after a staging copy.
    bool uploadData(const void* data, VkDeviceSize size);
    void queryDeviceAddress();
    bool hasProperty(BufferProperty value) const;
    void addProperty(BufferProperty value);
    void removeProperty(BufferProperty value);

    std::shared_ptr<std::mutex> propertyMutex;
    std::unordered_set<uint32_t> properties;
    VulkanContext* context;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    VmaAllocation allocation = nullptr;
    VkBufferCreateInfo createInfo{};
    VmaAllocationCreateInfo allocationCreateInfo{};
    VkDeviceAddress deviceAddress = 0;
    void* mapped = nullptr;
    bool dirty = true;

protected:
    // Creates `buffer` from the create descriptions through the checked allocator call.
    bool allocateBuffer();
};

// The one buffer barrier of the upload recorders: transfer → all commands.
void recordTransferBarrier(VulkanContext& context, VkCommandBuffer commandBuffer, VkBuffer buffer,
                           VkAccessFlags2 sourceAccess);

} // namespace Tolmerand::Vulkan
