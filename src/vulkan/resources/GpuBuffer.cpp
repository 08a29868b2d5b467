// Creation, mapping, direct writes and transfer uploads shared by every GPU buffer class.
#include "vulkan/resources/GpuBuffer.h"

#include <cstring>                 // std::memcpy, std::memset
#include <vector>                  // std::vector
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/CommandPools.h"
#include "vulkan/DeviceBringUp.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

// Allocates a Vulkan buffer from stored create descriptions, records which kind of memory the
// allocator picked, and moves bytes into it. A derived class fills in createInfo and
// allocationCreateInfo, calls allocateBuffer() and then recordMemoryProperties(), whose result
// tells whether write() can reach the memory or uploadData() has to. write() copies through the
// mapped pointer, while uploadData() records and submits transfer commands; both clear dirty only
// on success, so a failed upload stays pending. allocateBuffer() overwrites the handles without
// freeing them, so destroy() has to come first when a buffer exists.
GpuBuffer::GpuBuffer(VulkanContext* ctx) : propertyMutex(std::make_shared<std::mutex>()), context(ctx)
{
    createInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
}

// The handles, the mapped pointer and the property set are snapshots: a property added to one
// object later does not appear in the other, and destroy() on one leaves the other holding dead
// handles.
GpuBuffer::GpuBuffer(const GpuBuffer& other)
    : propertyMutex(other.propertyMutex), properties(other.properties), context(other.context), buffer(other.buffer),
      image(other.image), allocation(other.allocation), createInfo(other.createInfo),
      allocationCreateInfo(other.allocationCreateInfo), deviceAddress(other.deviceAddress), mapped(other.mapped),
      dirty(other.dirty)
{
}

GpuBuffer::~GpuBuffer() = default;

bool GpuBuffer::hasProperty(BufferProperty value) const { return properties.count(static_cast<uint32_t>(value)) != 0; }

void GpuBuffer::addProperty(BufferProperty value)
{
    std::lock_guard lock(*propertyMutex);
    properties.insert(static_cast<uint32_t>(value));
}

void GpuBuffer::removeProperty(BufferProperty value)
{
    std::lock_guard lock(*propertyMutex);
    properties.erase(static_cast<uint32_t>(value));
}

bool GpuBuffer::allocateBuffer()
{
    return vmaCreateBufferChecked(*context, &createInfo, &allocationCreateInfo, &buffer, &allocation, nullptr) == VK_SUCCESS;
}

void GpuBuffer::destroy()
{
    // The mapping has to be given back while the allocation still exists; unmap() needs both
    // handles, so it runs before they are cleared.
    if (mapped != nullptr)
        unmap();
    if (buffer != VK_NULL_HANDLE) {
        vmaDestroyBuffer(context->allocator, buffer, allocation);
        // Clearing the handles makes a second destroy() do nothing and lets sync() see that the
        // buffer must be created again.
        buffer = VK_NULL_HANDLE;
        allocation = nullptr;
    }
}

bool GpuBuffer::map()
{
    if (buffer == VK_NULL_HANDLE && image == VK_NULL_HANDLE)
        return false;
    return vmaMapChecked(*context, allocation, &mapped);
}

void GpuBuffer::unmap()
{
    if (buffer != VK_NULL_HANDLE || image != VK_NULL_HANDLE)
        vmaUnmapMemory(context->allocator, allocation);
    mapped = nullptr;
}

// The allocator chooses the memory type, so these properties are known only after allocation. Each
// one is added or removed, so nothing recorded for an earlier allocation survives a re-creation.
void GpuBuffer::recordMemoryProperties()
{
    if (context->allocator == nullptr || allocation == nullptr) {
        for (BufferProperty p : {BufferProperty::HostVisible, BufferProperty::HostCached, BufferProperty::HostCoherent,
                                 BufferProperty::DeviceLocal})
            removeProperty(p);
        return;
    }
    VkMemoryPropertyFlags flags = 0;
    vmaGetAllocationMemoryProperties(context->allocator, allocation, &flags);
    const std::pair<BufferProperty, VkMemoryPropertyFlags> table[] = {
        {BufferProperty::HostVisible, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT},
        {BufferProperty::HostCached, VK_MEMORY_PROPERTY_HOST_CACHED_BIT},
        {BufferProperty::HostCoherent, VK_MEMORY_PROPERTY_HOST_COHERENT_BIT},
        {BufferProperty::DeviceLocal, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT}};
    for (const auto& [property, bit] : table) {
        if (flags & bit)
            addProperty(property);
        else
            removeProperty(property);
    }
}

void GpuBuffer::flush()
{
    if (allocation == nullptr || context->allocator == nullptr)
        return;
    vmaFlushAllocation(context->allocator, allocation, 0, VK_WHOLE_SIZE); // no-op on coherent memory
}

// Makes GPU writes visible to the CPU when the memory is not coherent; needed before reading
// through the mapped pointer.
void GpuBuffer::invalidate()
{
    if (allocation == nullptr || context->allocator == nullptr)
        return;
    vmaInvalidateAllocation(context->allocator, allocation, 0, VK_WHOLE_SIZE);
}

void GpuBuffer::queryDeviceAddress()
{
    // Address 0 stands for no buffer. A real buffer must have been created with the
    // shader-device-address usage bit before its address may be queried.
    if (buffer == VK_NULL_HANDLE) {
        deviceAddress = 0;
        return;
    }
    VkBufferDeviceAddressInfo info{VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO, nullptr, buffer};
    deviceAddress = context->functions->vkGetBufferDeviceAddress(context->device, &info);
}

bool GpuBuffer::write(const void* data, VkDeviceSize size)
{
    // The limit applies to buffers only, since createInfo.size does not describe an image's
    // allocation.
    if (buffer != VK_NULL_HANDLE && size > createInfo.size)
        return false; // would write past the allocation
    if (mapped == nullptr && !map())
        return false;
    if (size > 0) // an empty source may have no address (an empty vector's data())
        std::memcpy(mapped, data, size);
    // Flushing comes before unmapping because Vulkan flushes only ranges that are currently
    // mapped.
    if (!hasProperty(BufferProperty::HostCoherent))
        flush();
    if (!hasProperty(BufferProperty::KeepMapped))
        unmap();
    dirty = false;
    return true;
}

// Makes the preceding transfer writes visible to reads in every later stage. Ignored queue
// families mean that no ownership transfer takes place.
void recordTransferBarrier(VulkanContext& context, VkCommandBuffer cb, VkBuffer buffer, VkAccessFlags2 sourceAccess)
{
    VkBufferMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                   sourceAccess, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_MEMORY_READ_BIT,
                                   VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, buffer, 0, VK_WHOLE_SIZE};
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &barrier, 0, nullptr};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

bool GpuBuffer::uploadData(const void* data, VkDeviceSize size)
{
    if (buffer == VK_NULL_HANDLE || context->device == VK_NULL_HANDLE)
        return false;
    // Oversized data are cut to the buffer here, whereas write() refuses them.
    if (size > createInfo.size)
        size = createInfo.size; // never write past the buffer
    // vkCmdUpdateBuffer takes only multiples of 4 up to 65536 bytes; everything else is staged.
    const bool updatePath = size > 0 && size % 4 == 0 && size <= kUpdatePathLimit;
    if (!updatePath) {
        // Staging: the copy and the zero fill after it both need 4-aligned offsets, so the
        // unaligned tail is carried in the staging buffer with zeros up to the next multiple of 4.
        const VkDeviceSize copySize = std::min<VkDeviceSize>((size + 3) / 4 * 4, createInfo.size);
        // For 10 bytes going into a 64-byte buffer, copySize is 12: bytes 10 and 11 come from the
        // zeroed staging memory and the fill clears 12 to 63. With size 0 nothing is copied and
        // the fill clears the whole buffer; the staging buffer still gets 4 bytes because Vulkan
        // forbids empty buffers.
        VkBufferCreateInfo stagingInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, nullptr, 0, std::max<VkDeviceSize>(copySize, 4),
                                       VK_BUFFER_USAGE_TRANSFER_SRC_BIT, VK_SHARING_MODE_EXCLUSIVE, 0, nullptr};
        VmaAllocationCreateInfo stagingAllocation{};
        stagingAllocation.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
        stagingAllocation.usage = VMA_MEMORY_USAGE_AUTO;
        stagingAllocation.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        VkBuffer staging = VK_NULL_HANDLE;
        VmaAllocation stagingMemory = nullptr;
        if (vmaCreateBufferChecked(*context, &stagingInfo, &stagingAllocation, &staging, &stagingMemory, nullptr) != VK_SUCCESS)
            return false;
        void* pointer = nullptr;
        if (!vmaMapChecked(*context, stagingMemory, &pointer)) {
            vmaDestroyBuffer(context->allocator, staging, stagingMemory);
            return false;
        }
        std::memset(pointer, 0, stagingInfo.size);
        if (size > 0)
            std::memcpy(pointer, data, size);
        vmaFlushAllocation(context->allocator, stagingMemory, 0, VK_WHOLE_SIZE);
        vmaUnmapMemory(context->allocator, stagingMemory);
        const VkBuffer target = buffer;
        const VkDeviceSize total = createInfo.size;
        // The staging buffer is destroyed right after this call, so the code relies on the GPU
        // having finished the copy when it returns.
        const bool ok = submitImmediate(*context, [&](VkCommandBuffer cb) {
            if (copySize > 0) {
                VkBufferCopy region{0, 0, copySize};
                context->functions->vkCmdCopyBuffer(cb, staging, target, 1, &region);
            }
            // copySize is below total only when it is the rounded-up size, so the fill offset is a
            // multiple of 4. Copy and fill touch separate ranges and need no barrier between them.
            if (copySize < total)
                context->functions->vkCmdFillBuffer(cb, target, copySize, VK_WHOLE_SIZE, 0);
            recordTransferBarrier(*context, cb, target, VK_ACCESS_2_MEMORY_WRITE_BIT);
        });
        vmaDestroyBuffer(context->allocator, staging, stagingMemory);
        if (!ok)
            return false;
        dirty = false;
        return true;
    }
    const VkBuffer target = buffer;
    auto updateRecorder = [&](VkCommandBuffer cb) {
        // Only the first size bytes change on this path; the rest of the buffer keeps its
        // contents.
        context->functions->vkCmdUpdateBuffer(cb, target, 0, size, data);
        recordTransferBarrier(*context, cb, target, VK_ACCESS_2_TRANSFER_WRITE_BIT);
    };
    if (!hasProperty(BufferProperty::UpdateWithoutWait)) {
        if (!submitImmediate(*context, updateRecorder))
            return false;
    } else {
        VkCommandBuffer cb = acquireThreadCommandBuffer(context->commandPools, context->timelineSemaphore);
        if (cb == VK_NULL_HANDLE)
            return false;
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                       VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        context->functions->vkBeginCommandBuffer(cb, &begin);
        updateRecorder(cb); // vkCmdUpdateBuffer copies the data into the command buffer
        context->functions->vkEndCommandBuffer(cb);
        uint64_t value = 0;
        const VkResult result = submitSignallingTimeline(*context, cb, &value);
        // Vulkan error codes are negative, so other non-zero success codes pass. After a failure
        // nothing is pending on the GPU, and the command buffer goes back with the value 0.
        if (result < 0) {
            reportSubmitFailure(*context, result);
            returnThreadCommandBuffer(context->commandPools, cb, 0);
            return false;
        }
        // The timeline value goes back with the command buffer because the GPU may still be
        // executing it.
        returnThreadCommandBuffer(context->commandPools, cb, value);
    }
    // Without waiting, dirty is cleared once the work is submitted, not once it has completed.
    dirty = false;
    return true;
}

} // namespace Tolmerand::Vulkan
