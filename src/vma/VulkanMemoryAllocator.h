// The project's own GPU memory allocator: the subset of Vulkan Memory Allocator's concepts and
// call names that the renderer uses, with one VkDeviceMemory per allocation (no sub-allocation).
// Layering: depends only on the Vulkan headers; everything in vulkan/ may use it.
//
// Contract:
// - Every call is thread-safe for distinct allocations; one allocation's map count is guarded
//   by its own mutex, so nested maps of one allocation from several threads are safe too.
// - A memory type is chosen from the resource's memoryTypeBits, `requiredFlags` (all must be
//   present), `preferredFlags` and the usage/host-access flags; ties go to the lowest type index.
// - Allocations made with VMA_ALLOCATION_CREATE_MAPPED_BIT stay mapped until destroyed;
//   vmaMapMemory/vmaUnmapMemory nest (reference-counted) on top of that.
// - Not done: sub-allocation, defragmentation, budgets, heap limits, allocation callbacks,
//   memory priority (needs VK_EXT_memory_priority), lost allocations, pools.
#pragma once
#include <cstdint>              // uint32_t
#include <vulkan/vulkan_core.h> // Vulkan types

struct VmaAllocator_T;
struct VmaAllocation_T;
using VmaAllocator = VmaAllocator_T*;   // one per device
using VmaAllocation = VmaAllocation_T*; // one per buffer or image

enum VmaAllocatorCreateFlagBits : uint32_t {
    VMA_ALLOCATOR_CREATE_BUFFER_DEVICE_ADDRESS_BIT = 0x1, // allocate with DEVICE_ADDRESS when the buffer asks
};
using VmaAllocatorCreateFlags = uint32_t;

enum VmaAllocationCreateFlagBits : uint32_t {
    VMA_ALLOCATION_CREATE_DEDICATED_MEMORY_BIT = 0x1,         // always true here; kept for callers
    VMA_ALLOCATION_CREATE_MAPPED_BIT = 0x2,                   // persistent pointer in pMappedData
    VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT = 0x4,
    VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT = 0x8,       // prefers host-cached memory
    VMA_ALLOCATION_CREATE_HOST_ACCESS_ALLOW_TRANSFER_INSTEAD_BIT = 0x10, // may answer device-only memory
};
using VmaAllocationCreateFlags = uint32_t;

enum VmaMemoryUsage : uint32_t {
    VMA_MEMORY_USAGE_UNKNOWN = 0,            // only requiredFlags/preferredFlags decide
    VMA_MEMORY_USAGE_AUTO = 1,
    VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE = 2,
    VMA_MEMORY_USAGE_AUTO_PREFER_HOST = 3,
};

struct VmaVulkanFunctions {
    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr; // the allocator fetches the rest
    PFN_vkGetDeviceProcAddr vkGetDeviceProcAddr = nullptr;
};

struct VmaAllocatorCreateInfo {
    VmaAllocatorCreateFlags flags = 0;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    const VmaVulkanFunctions* pVulkanFunctions = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    uint32_t vulkanApiVersion = VK_API_VERSION_1_0;
};

struct VmaAllocationCreateInfo {
    VmaAllocationCreateFlags flags = 0;
    VmaMemoryUsage usage = VMA_MEMORY_USAGE_UNKNOWN;
    VkMemoryPropertyFlags requiredFlags = 0;
    VkMemoryPropertyFlags preferredFlags = 0;
    float priority = 0.0f; // ignored: needs VK_EXT_memory_priority
};

struct VmaAllocationInfo {
    uint32_t memoryType = 0;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;     // always 0: one memory object per allocation
    VkDeviceSize size = 0;
    void* pMappedData = nullptr; // persistent pointer of MAPPED allocations
};

VkResult vmaCreateAllocator(const VmaAllocatorCreateInfo* createInfo, VmaAllocator* allocator);
void vmaDestroyAllocator(VmaAllocator allocator);

VkResult vmaCreateBuffer(VmaAllocator allocator, const VkBufferCreateInfo* bufferInfo,
                         const VmaAllocationCreateInfo* allocationInfo, VkBuffer* buffer,
                         VmaAllocation* allocation, VmaAllocationInfo* resultInfo);
void vmaDestroyBuffer(VmaAllocator allocator, VkBuffer buffer, VmaAllocation allocation);
VkResult vmaCreateImage(VmaAllocator allocator, const VkImageCreateInfo* imageInfo,
                        const VmaAllocationCreateInfo* allocationInfo, VkImage* image,
                        VmaAllocation* allocation, VmaAllocationInfo* resultInfo);
void vmaDestroyImage(VmaAllocator allocator, VkImage image, VmaAllocation allocation);

VkResult vmaMapMemory(VmaAllocator allocator, VmaAllocation allocation, void** data);
void vmaUnmapMemory(VmaAllocator allocator, VmaAllocation allocation);
// Both round the range out to nonCoherentAtomSize and do nothing on coherent memory.
VkResult vmaFlushAllocation(VmaAllocator allocator, VmaAllocation allocation, VkDeviceSize offset, VkDeviceSize size);
VkResult vmaInvalidateAllocation(VmaAllocator allocator, VmaAllocation allocation, VkDeviceSize offset, VkDeviceSize size);

void vmaGetAllocationMemoryProperties(VmaAllocator allocator, VmaAllocation allocation, VkMemoryPropertyFlags* flags);

// The memory type chosen for a request, or UINT32_MAX when none fits (exposed for tests).
uint32_t vmaFindMemoryTypeIndex(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                const VmaAllocationCreateInfo& request);
