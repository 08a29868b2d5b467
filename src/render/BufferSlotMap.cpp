// The render view's buffer slots.
#include "render/BufferSlotMap.h"

#include <new>  // std::nothrow

#include "base/MemoryHeadroom.h"  // noteLargeFree

namespace Tolmerand::Vulkan {

namespace {

// Creates and looks up the buffers of the render view, addressed by an id of 8 times the object
// kind plus a role from 0 to 7. The role alone decides the class the constructor builds, and the
// typed lookups cast on the strength of that, so both must change together. Sizes follow from the
// role as well, except that an instance array whose CPU vector was let go is still reported by its
// remembered record count.
constexpr VkBufferUsageFlags kInitialUsage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT; // 0x81

bool isInstanceRole(int role) { return role == 0 || role == 1; }
bool isVisibleRole(int role) { return role == 6 || role == 7; }

} // namespace

BufferSlotMap::BufferSlotMap(VulkanContext* owner) : context(owner)
{
    // Four passes, as the draws expect the slots to be laid out: instances, counters, commands,
    // visible lists.
    for (int pass = 0; pass < 4; ++pass)
        for (int k = 0; k < kObjectKindCount; ++k)
            for (int half = 0; half < 2; ++half) {
                // Each pass covers a pair of roles: pass 2 with half 1 is role 5, which for kind 3
                // gives id 29.
                const int role = pass == 3 ? 6 + half : 2 * pass + half;
                const BufferSlotId id = static_cast<BufferSlotId>(8 * k + role);
                if (buffers[id])
                    continue;
                // A failed nothrow allocation yields null, so the slot stays empty and its lookups
                // answer null instead of the constructor throwing.
                if (isInstanceRole(role))
                    buffers[id].reset(new (std::nothrow) InstanceSlot(context, kInitialUsage));
                else if (isVisibleRole(role))
                    buffers[id].reset(new (std::nothrow) VisibleSlot(context));
                else if (role < 4)
                    buffers[id].reset(new (std::nothrow) CounterSlot(context, kInitialUsage));
                else
                    buffers[id].reset(new (std::nothrow) CommandSlot(context, kInitialUsage));
            }
}

GpuBuffer* BufferSlotMap::find(BufferSlotId id) const
{
    // The id is checked before it indexes the array; the typed lookups below keep the same order.
    return isSlotId(id) ? buffers[id].get() : nullptr;
}

InstanceSlot* BufferSlotMap::instances(BufferSlotId id) const
{
    // The role fixes the class of the slot's buffer (no RTTI needed).
    return isSlotId(id) && isInstanceRole(slotRole(id)) ? static_cast<InstanceSlot*>(buffers[id].get()) : nullptr;
}

CounterSlot* BufferSlotMap::counters(BufferSlotId id) const
{
    return isSlotId(id) && (slotRole(id) == 2 || slotRole(id) == 3) ? static_cast<CounterSlot*>(buffers[id].get()) : nullptr;
}

CommandSlot* BufferSlotMap::commands(BufferSlotId id) const
{
    return isSlotId(id) && (slotRole(id) == 4 || slotRole(id) == 5) ? static_cast<CommandSlot*>(buffers[id].get()) : nullptr;
}

VisibleSlot* BufferSlotMap::visibleList(BufferSlotId id) const
{
    return isSlotId(id) && isVisibleRole(slotRole(id)) ? static_cast<VisibleSlot*>(buffers[id].get()) : nullptr;
}

std::size_t BufferSlotMap::recordSize(BufferSlotId id)
{
    if (!isSlotId(id))
        return 0;
    const int role = slotRole(id);
    if (isVisibleRole(role))
        return sizeof(VisibleIndex);
    // Roles 0 and 1 are sorted out first, so role < 4 means just the counters, 2 and 3.
    return isInstanceRole(role) ? sizeof(InstanceRecord) : (role < 4 ? sizeof(CullingCounter) : sizeof(VkDrawIndexedIndirectCommand));
}

bool InstanceSlot::releaseHostCopy(std::size_t atLeast)
{
    // The empty test also protects an earlier release: a second call stops here and does not
    // overwrite releasedRecords with 0.
    if (data.empty() || data.size() < atLeast || buffer == VK_NULL_HANDLE || !hasProperty(BufferProperty::HostVisible))
        return false;
    // The count must be taken before the swap empties the vector, as recordCount falls back on it.
    releasedRecords = data.size();
    // Swapping with a temporary gives up the allocation itself; clear() would keep the capacity.
    std::vector<InstanceRecord>().swap(data);
    noteLargeFree();
    return true;
}

std::size_t BufferSlotMap::cpuByteSize(BufferSlotId id) const
{
    // At most one typed lookup matches an id. An instance array of 65,536 released records still
    // reports 65,536 × 108 = 7,077,888 bytes.
    if (const InstanceSlot* slot = instances(id))
        return slot->recordCount() * sizeof(InstanceRecord);
    if (const CounterSlot* slot = counters(id))
        return slot->byteSize();
    if (const CommandSlot* slot = commands(id))
        return slot->byteSize();
    return 0;
}

} // namespace Tolmerand::Vulkan
