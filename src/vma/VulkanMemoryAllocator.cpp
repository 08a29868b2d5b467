// One VkDeviceMemory per allocation; the memory-type choice is a small cost function.
#include "vma/VulkanMemoryAllocator.h"

#include <bit>      // std::popcount
#include <mutex>    // std::mutex

// Filled once by vmaCreateAllocator and only read afterwards, which is why the calls below use it
// without a lock. The function pointers are fetched for this one device and must not be used with
// another.
struct VmaAllocator_T {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    bool bufferDeviceAddress = false;
    VkPhysicalDeviceMemoryProperties memoryProperties{};
    VkDeviceSize nonCoherentAtomSize = 1;
    PFN_vkAllocateMemory allocateMemory = nullptr;
    PFN_vkFreeMemory freeMemory = nullptr;
    PFN_vkMapMemory mapMemory = nullptr;
    PFN_vkUnmapMemory unmapMemory = nullptr;
    PFN_vkFlushMappedMemoryRanges flushRanges = nullptr;
    PFN_vkInvalidateMappedMemoryRanges invalidateRanges = nullptr;
    PFN_vkCreateBuffer createBuffer = nullptr;
    PFN_vkDestroyBuffer destroyBuffer = nullptr;
    PFN_vkCreateImage createImage = nullptr;
    PFN_vkDestroyImage destroyImage = nullptr;
    PFN_vkGetBufferMemoryRequirements bufferRequirements = nullptr;
    PFN_vkGetImageMemoryRequirements imageRequirements = nullptr;
    PFN_vkBindBufferMemory bindBuffer = nullptr;
    PFN_vkBindImageMemory bindImage = nullptr;
};

// Created by allocateFor and deleted by freeAllocation. Memory, size, type and the persistent flag
// are settled before the caller receives the pointer; only the map state changes later.
struct VmaAllocation_T {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    // The size Vulkan reported for the resource, which can be larger than the size the caller
    // asked for.
    VkDeviceSize size = 0;
    uint32_t memoryType = 0;
    std::mutex mapMutex;     // guards mapCount and mapped
    uint32_t mapCount = 0;   // nested maps, the persistent one included
    // Start of the whole memory object, or null while nothing is mapped; nested maps share it.
    void* mapped = nullptr;
    bool persistent = false; // created with MAPPED_BIT
};

namespace {

// Loads one device-level function into its slot. The false result for a missing name stops the &&
// chain in vmaCreateAllocator.
template <typename Fn>
bool fetchDevice(PFN_vkGetDeviceProcAddr getDevice, VkDevice device, Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(getDevice(device, name));
    return slot != nullptr;
}

// Allocates and binds the memory of one resource; `bind` binds the resource to it.
template <typename Bind>
VkResult allocateFor(VmaAllocator a, const VkMemoryRequirements& requirements, const VmaAllocationCreateInfo& request,
                     bool deviceAddress, VmaAllocation* out, Bind bind)
{
    const uint32_t type = vmaFindMemoryTypeIndex(a->memoryProperties, requirements.memoryTypeBits, request);
    if (type == UINT32_MAX)
        return VK_ERROR_FEATURE_NOT_PRESENT;
    // Vulkan wants this flag on memory that is bound to a buffer with device-address usage. The
    // struct lives on the stack beside the allocate info because the driver reads it through pNext
    // during the call.
    VkMemoryAllocateFlagsInfo flagsInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO, nullptr,
                                        VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT, 0};
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, deviceAddress ? &flagsInfo : nullptr,
                              requirements.size, type};
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkResult result = a->allocateMemory(a->device, &info, nullptr, &memory);
    if (result != VK_SUCCESS)
        return result;
    // Binding comes before any bookkeeping, so a failure here has only the raw memory to give
    // back. The resource itself stays the caller's to destroy.
    result = bind(memory);
    if (result != VK_SUCCESS) {
        a->freeMemory(a->device, memory, nullptr);
        return result;
    }
    auto* allocation = new VmaAllocation_T;
    allocation->memory = memory;
    allocation->size = requirements.size;
    allocation->memoryType = type;
    if (request.flags & VMA_ALLOCATION_CREATE_MAPPED_BIT) {
        const VkMemoryPropertyFlags flags = a->memoryProperties.memoryTypes[type].propertyFlags;
        // The chosen type decides, not the request: with ALLOW_TRANSFER_INSTEAD, or with usage
        // UNKNOWN, a MAPPED request can end up in memory the CPU cannot map. That still counts as
        // success.
        if (flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) {
            result = a->mapMemory(a->device, memory, 0, VK_WHOLE_SIZE, 0, &allocation->mapped);
            if (result != VK_SUCCESS) {
                a->freeMemory(a->device, memory, nullptr);
                delete allocation;
                return result;
            }
            // Starting at 1 makes the persistent map count as one user, so a later vmaMapMemory
            // goes to 2 and reuses the pointer instead of mapping the memory again.
            allocation->mapCount = 1;
            allocation->persistent = true;
        }
        // A MAPPED request that was allowed to land in device-only memory gets no pointer.
    }
    *out = allocation;
    return VK_SUCCESS;
}

// Runs just after creation, before another thread can know the allocation, so it reads the mapped
// pointer without the mutex. A null info means the caller does not want the details.
void fillInfo(VmaAllocation allocation, VmaAllocationInfo* info)
{
    if (info == nullptr)
        return;
    info->memoryType = allocation->memoryType;
    info->deviceMemory = allocation->memory;
    info->offset = 0;
    info->size = allocation->size;
    info->pMappedData = allocation->persistent ? allocation->mapped : nullptr;
}

// Shared body of flush and invalidate; only the final call differs. The memory has to be mapped at
// that point, as Vulkan requires for both operations.
VkResult memoryRange(VmaAllocator a, VmaAllocation allocation, VkDeviceSize offset, VkDeviceSize size, bool flush)
{
    if (a == nullptr || allocation == nullptr)
        return VK_ERROR_UNKNOWN;
    const VkMemoryPropertyFlags flags = a->memoryProperties.memoryTypes[allocation->memoryType].propertyFlags;
    // Memory that is not host-visible also reports success, so callers can flush without first
    // asking which type they were given.
    if (!(flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) || (flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT))
        return VK_SUCCESS;
    const VkDeviceSize atom = a->nonCoherentAtomSize > 0 ? a->nonCoherentAtomSize : 1;
    if (offset >= allocation->size)
        return VK_SUCCESS;
    // Vulkan wants the offset, and a size that stops short of the end, in multiples of the atom.
    // With atom 64, offset 100 and size 50, begin drops to 64 and end rises from 150 to 192,
    // giving a range of 128 bytes.
    const VkDeviceSize begin = offset / atom * atom;
    VkDeviceSize end = size == VK_WHOLE_SIZE ? allocation->size : offset + size;
    end = (end + atom - 1) / atom * atom;
    // Rounding up may pass the end of the memory: for a 1000-byte allocation with atom 64, an end
    // of 1000 becomes 1024. VK_WHOLE_SIZE then covers the rest without naming bytes that do not
    // exist.
    VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, allocation->memory, begin,
                              end >= allocation->size ? VK_WHOLE_SIZE : end - begin};
    return flush ? a->flushRanges(a->device, 1, &range) : a->invalidateRanges(a->device, 1, &range);
}

} // namespace

// Turns the request into required, preferred and avoided property flags, then scans the types.
// Required flags filter types out, while the other two only add cost, so a poor match is still
// returned when nothing better exists.
uint32_t vmaFindMemoryTypeIndex(const VkPhysicalDeviceMemoryProperties& properties, uint32_t memoryTypeBits,
                                const VmaAllocationCreateInfo& request)
{
    VkMemoryPropertyFlags required = request.requiredFlags;
    VkMemoryPropertyFlags preferred = request.preferredFlags;
    VkMemoryPropertyFlags avoided = 0;
    const bool hostAccess = request.flags & (VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT
                                             | VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT);
    const bool transferInstead = request.flags & VMA_ALLOCATION_CREATE_HOST_ACCESS_ALLOW_TRANSFER_INSTEAD_BIT;
    const bool mapped = request.flags & VMA_ALLOCATION_CREATE_MAPPED_BIT;
    // With usage UNKNOWN this block is skipped and the host-access and MAPPED flags have no say.
    // Such a caller must put HOST_VISIBLE in requiredFlags to be sure of mappable memory.
    if (request.usage != VMA_MEMORY_USAGE_UNKNOWN) {
        if ((hostAccess || mapped) && !transferInstead)
            required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        // Host visibility is only a wish here. With PREFER_DEVICE and sequential write, a
        // device-only type costs 1 for the missing host visibility, while plain system memory
        // costs 8 for not being device-local, so the device-only type wins. The caller then has to
        // upload through a transfer.
        if (hostAccess && transferInstead)
            preferred |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        if (request.flags & VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT)
            preferred |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
        else if (hostAccess)
            avoided |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT; // write-combined memory suits sequential writes
        switch (request.usage) {
        case VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE: preferred |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT; break;
        case VMA_MEMORY_USAGE_AUTO_PREFER_HOST: avoided |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT; break;
        default:
            // Plain AUTO leans towards device memory only when the CPU has no declared access to
            // the resource.
            if (!hostAccess && !mapped)
                preferred |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
            break;
        }
        // Keeps resources the CPU never touches out of host-visible device memory when a plain
        // device-local type exists. Masking with ~preferred keeps a caller's own wish for
        // HOST_VISIBLE from being charged as unwanted.
        if (!hostAccess && !mapped && !(required & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT))
            avoided |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT & ~preferred;
    }
    // Lazily allocated and protected memory never suit the renderer's resources.
    avoided |= VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT | VK_MEMORY_PROPERTY_PROTECTED_BIT;
    uint32_t best = UINT32_MAX;
    int bestCost = 1 << 30;
    for (uint32_t i = 0; i < properties.memoryTypeCount; ++i) {
        // Bit i of memoryTypeBits says whether the resource may live in type i. Vulkan has at most
        // 32 memory types, so the shift stays within the mask.
        if (!(memoryTypeBits & (1u << i)))
            continue;
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required)
            continue;
        // Requiring either flag lifts this exclusion for both. A required one still adds 1 through
        // the avoided set, but equally for each type that passed the filter, so it does not change
        // their order.
        if ((flags & (VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT | VK_MEMORY_PROPERTY_PROTECTED_BIT))
            && !(required & (VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT | VK_MEMORY_PROPERTY_PROTECTED_BIT)))
            continue;
        // Device locality weighs most, so a device preference is never traded for host flags.
        int cost = 0;
        // Example for AUTO without host flags: a device-local type costs 0, a device-local and
        // host-visible one costs 1, and a host-visible one outside device memory costs 8 + 1 = 9.
        const VkMemoryPropertyFlags missing = preferred & ~flags;
        const VkMemoryPropertyFlags unwanted = avoided & flags;
        cost += (missing & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) ? 8 : 0;
        cost += (unwanted & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) ? 8 : 0;
        cost += std::popcount(missing & ~VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        cost += std::popcount(unwanted & ~VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        // The strict comparison keeps the earlier type on a tie; Vulkan orders types of otherwise
        // equal properties so that the faster one comes first.
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

VkResult vmaCreateAllocator(const VmaAllocatorCreateInfo* info, VmaAllocator* out)
{
    if (info == nullptr || out == nullptr || info->pVulkanFunctions == nullptr
        || info->pVulkanFunctions->vkGetInstanceProcAddr == nullptr || info->pVulkanFunctions->vkGetDeviceProcAddr == nullptr
        || info->device == VK_NULL_HANDLE || info->physicalDevice == VK_NULL_HANDLE)
        return VK_ERROR_INITIALIZATION_FAILED;
    // Device and function loaders are checked above because each later step calls through them.
    auto* a = new VmaAllocator_T;
    a->instance = info->instance;
    a->physicalDevice = info->physicalDevice;
    a->device = info->device;
    a->bufferDeviceAddress = info->flags & VMA_ALLOCATOR_CREATE_BUFFER_DEVICE_ADDRESS_BIT;
    auto getInstance = info->pVulkanFunctions->vkGetInstanceProcAddr;
    auto getDevice = info->pVulkanFunctions->vkGetDeviceProcAddr;
    auto memoryProps = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
        getInstance(info->instance, "vkGetPhysicalDeviceMemoryProperties"));
    auto props = reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(
        getInstance(info->instance, "vkGetPhysicalDeviceProperties"));
    // The two instance-level queries are tested first, and the chain stops at the first name that
    // cannot be loaded.
    const bool ok = memoryProps != nullptr && props != nullptr
        && fetchDevice(getDevice, a->device, a->allocateMemory, "vkAllocateMemory")
        && fetchDevice(getDevice, a->device, a->freeMemory, "vkFreeMemory")
        && fetchDevice(getDevice, a->device, a->mapMemory, "vkMapMemory")
        && fetchDevice(getDevice, a->device, a->unmapMemory, "vkUnmapMemory")
        && fetchDevice(getDevice, a->device, a->flushRanges, "vkFlushMappedMemoryRanges")
        && fetchDevice(getDevice, a->device, a->invalidateRanges, "vkInvalidateMappedMemoryRanges")
        && fetchDevice(getDevice, a->device, a->createBuffer, "vkCreateBuffer")
        && fetchDevice(getDevice, a->device, a->destroyBuffer, "vkDestroyBuffer")
        && fetchDevice(getDevice, a->device, a->createImage, "vkCreateImage")
        && fetchDevice(getDevice, a->device, a->destroyImage, "vkDestroyImage")
        && fetchDevice(getDevice, a->device, a->bufferRequirements, "vkGetBufferMemoryRequirements")
        && fetchDevice(getDevice, a->device, a->imageRequirements, "vkGetImageMemoryRequirements")
        && fetchDevice(getDevice, a->device, a->bindBuffer, "vkBindBufferMemory")
        && fetchDevice(getDevice, a->device, a->bindImage, "vkBindImageMemory");
    // Nothing has been created on the device yet, so deleting the struct undoes everything.
    if (!ok) {
        delete a;
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    // Memory types and limits are fixed for a physical device, so one query at creation serves
    // every later allocation.
    memoryProps(a->physicalDevice, &a->memoryProperties);
    VkPhysicalDeviceProperties deviceProperties{};
    props(a->physicalDevice, &deviceProperties);
    a->nonCoherentAtomSize = deviceProperties.limits.nonCoherentAtomSize;
    *out = a;
    return VK_SUCCESS;
}

// Frees only the table, not the device or any remaining allocations. Destroy buffers and images
// first, since their destruction calls through this struct. Null is accepted.
void vmaDestroyAllocator(VmaAllocator allocator) { delete allocator; }

// Creates the buffer first because its memory requirements can only be asked of an existing
// handle. Both output pointers must be valid; they are nulled at once and stay null on failure,
// while resultInfo may be null.
VkResult vmaCreateBuffer(VmaAllocator a, const VkBufferCreateInfo* bufferInfo, const VmaAllocationCreateInfo* request,
                         VkBuffer* buffer, VmaAllocation* allocation, VmaAllocationInfo* resultInfo)
{
    *buffer = VK_NULL_HANDLE;
    *allocation = nullptr;
    // Vulkan does not allow buffers of size zero, so they are turned away before the driver sees
    // them.
    if (a == nullptr || bufferInfo == nullptr || request == nullptr || bufferInfo->size == 0)
        return VK_ERROR_INITIALIZATION_FAILED;
    VkBuffer handle = VK_NULL_HANDLE;
    VkResult result = a->createBuffer(a->device, bufferInfo, nullptr, &handle);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements{};
    a->bufferRequirements(a->device, handle, &requirements);
    // Both sides must agree: the allocator was created with the device-address flag and this
    // buffer's usage asks for an address.
    const bool address = a->bufferDeviceAddress && (bufferInfo->usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT);
    result = allocateFor(a, requirements, *request, address, allocation,
                         [&](VkDeviceMemory memory) { return a->bindBuffer(a->device, handle, memory, 0); });
    // allocateFor has already released its memory on failure, so only the buffer is left to
    // destroy.
    if (result != VK_SUCCESS) {
        a->destroyBuffer(a->device, handle, nullptr);
        return result;
    }
    *buffer = handle;
    fillInfo(*allocation, resultInfo);
    return VK_SUCCESS;
}

// Same order and failure rules as vmaCreateBuffer, with the image's own requirements and bind
// call. The device-address argument is false because that usage exists only for buffers.
VkResult vmaCreateImage(VmaAllocator a, const VkImageCreateInfo* imageInfo, const VmaAllocationCreateInfo* request,
                        VkImage* image, VmaAllocation* allocation, VmaAllocationInfo* resultInfo)
{
    *image = VK_NULL_HANDLE;
    *allocation = nullptr;
    if (a == nullptr || imageInfo == nullptr || request == nullptr)
        return VK_ERROR_INITIALIZATION_FAILED;
    VkImage handle = VK_NULL_HANDLE;
    VkResult result = a->createImage(a->device, imageInfo, nullptr, &handle);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements{};
    a->imageRequirements(a->device, handle, &requirements);
    result = allocateFor(a, requirements, *request, false, allocation,
                         [&](VkDeviceMemory memory) { return a->bindImage(a->device, handle, memory, 0); });
    if (result != VK_SUCCESS) {
        a->destroyImage(a->device, handle, nullptr);
        return result;
    }
    *image = handle;
    fillInfo(*allocation, resultInfo);
    return VK_SUCCESS;
}

namespace {
// One unmap is enough whatever the count, since nested maps share a single vkMapMemory call. It
// takes no lock, so no other thread may still be using the allocation.
void freeAllocation(VmaAllocator a, VmaAllocation allocation)
{
    if (allocation->mapCount > 0)
        a->unmapMemory(a->device, allocation->memory);
    a->freeMemory(a->device, allocation->memory, nullptr);
    delete allocation;
}
} // namespace

// The buffer goes before the memory it is bound to, and either may be null. The GPU must have
// finished with the buffer, because nothing here waits.
void vmaDestroyBuffer(VmaAllocator a, VkBuffer buffer, VmaAllocation allocation)
{
    if (a == nullptr)
        return;
    if (buffer != VK_NULL_HANDLE)
        a->destroyBuffer(a->device, buffer, nullptr);
    if (allocation != nullptr)
        freeAllocation(a, allocation);
}

// Follows the same order as vmaDestroyBuffer, with the same duty on the caller to let the GPU
// finish first.
void vmaDestroyImage(VmaAllocator a, VkImage image, VmaAllocation allocation)
{
    if (a == nullptr)
        return;
    if (image != VK_NULL_HANDLE)
        a->destroyImage(a->device, image, nullptr);
    if (allocation != nullptr)
        freeAllocation(a, allocation);
}

// Each successful call needs one matching vmaUnmapMemory. The pointer refers to the start of the
// allocation and is null after a failure.
VkResult vmaMapMemory(VmaAllocator a, VmaAllocation allocation, void** data)
{
    *data = nullptr;
    if (a == nullptr || allocation == nullptr)
        return VK_ERROR_MEMORY_MAP_FAILED;
    if (!(a->memoryProperties.memoryTypes[allocation->memoryType].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT))
        return VK_ERROR_MEMORY_MAP_FAILED;
    std::lock_guard lock(allocation->mapMutex);
    // Vulkan forbids mapping a memory object that is already mapped, so only the first user calls
    // the driver. If that call fails, the count stays 0 and a later call tries again.
    if (allocation->mapCount == 0) {
        const VkResult result = a->mapMemory(a->device, allocation->memory, 0, VK_WHOLE_SIZE, 0, &allocation->mapped);
        if (result != VK_SUCCESS)
            return result;
    }
    ++allocation->mapCount;
    *data = allocation->mapped;
    return VK_SUCCESS;
}

void vmaUnmapMemory(VmaAllocator a, VmaAllocation allocation)
{
    if (a == nullptr || allocation == nullptr)
        return;
    std::lock_guard lock(allocation->mapMutex);
    const uint32_t floor = allocation->persistent ? 1 : 0; // the persistent map outlives nested ones
    // Surplus calls stop here, which keeps the unsigned count from wrapping below zero. For a
    // persistent allocation mapped once more, the count goes from 2 to 1, and a further unmap
    // changes nothing.
    if (allocation->mapCount <= floor)
        return;
    if (--allocation->mapCount == 0) {
        a->unmapMemory(a->device, allocation->memory);
        allocation->mapped = nullptr;
    }
}

// Call after CPU writes and before the GPU reads them. VK_WHOLE_SIZE as the size reaches to the
// end of the allocation.
VkResult vmaFlushAllocation(VmaAllocator a, VmaAllocation allocation, VkDeviceSize offset, VkDeviceSize size)
{
    return memoryRange(a, allocation, offset, size, true);
}

// Call once the GPU's writes are finished and before the CPU reads them through the mapped
// pointer.
VkResult vmaInvalidateAllocation(VmaAllocator a, VmaAllocation allocation, VkDeviceSize offset, VkDeviceSize size)
{
    return memoryRange(a, allocation, offset, size, false);
}

// Lets a caller that allowed a transfer instead find out whether it got HOST_VISIBLE memory. A
// null allocator or allocation yields 0, meaning no properties; flags itself must not be null.
void vmaGetAllocationMemoryProperties(VmaAllocator a, VmaAllocation allocation, VkMemoryPropertyFlags* flags)
{
    *flags = (a != nullptr && allocation != nullptr) ? a->memoryProperties.memoryTypes[allocation->memoryType].propertyFlags : 0;
}
