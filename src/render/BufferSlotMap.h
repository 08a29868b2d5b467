// The 96 per-kind GPU buffer slots of a render view: for each ObjectKind the opaque and
// transparent instance arrays, culling counters, indirect draw commands and visible lists
// (indices into the instance arrays, on the GPU only). The map owns its buffers; like every GPU object they are released by destroy(), never by
// the map's destructor.
#pragma once

#include <array>                 // the slots
#include <cstddef>               // std::size_t
#include <cstdint>               // uint32_t
#include <memory>                // std::unique_ptr
#include <vulkan/vulkan_core.h>  // VkDrawIndexedIndirectCommand

#include "render/gather/InstanceRecord.h"   // InstanceRecord
#include "scene/ObjectKind.h"        // BufferSlotId
#include "vulkan/resources/GpuBufferClasses.h" // ViewInstanceBuffer, ViewCounterBuffer, ViewIndirectBuffer

namespace Tolmerand::Vulkan {

struct VulkanContext;

// One culling counter per level of detail: 12 bytes the GPU writes.
struct CullingCounter {
    std::uint32_t words[3] = {0, 0, 0};
};
static_assert(sizeof(CullingCounter) == 12);
static_assert(sizeof(VkDrawIndexedIndirectCommand) == 20);

// A view's instance array. Where its GPU memory is host-visible (an integrated or software GPU),
// a large array's CPU vector is let go once it has been uploaded: the buffer holds the same
// records, and a copy of them would double the largest share of a big structure's memory. Its
// next gathering then fills a new vector. `releasedRecords` counts the records of a vector let
// go, until new records arrive; `uploadedRecords` those the GPU buffer holds since the last
// upload, which are the ones a frame may draw.
class InstanceSlot : public ViewInstanceBuffer<InstanceRecord> {
public:
    using ViewInstanceBuffer<InstanceRecord>::ViewInstanceBuffer;
    // After a successful upload: lets the vector go when it holds at least `atLeast` records
    // (never none) and the memory is host-visible; answers whether it did.
    bool releaseHostCopy(std::size_t atLeast);
    std::size_t recordCount() const { return data.empty() ? releasedRecords : data.size(); }

    std::size_t releasedRecords = 0;
    std::uint64_t uploadedRecords = 0;
};
// Arrays of fewer records keep their CPU vector, which the next gathering overwrites in place
// (half the time of a first gathering): 65,536 records are 7 MB.
inline constexpr std::size_t kReleaseHostCopyFrom = 65536;
using CounterSlot = ViewCounterBuffer<CullingCounter>;
using CommandSlot = ViewIndirectBuffer<VkDrawIndexedIndirectCommand>;
using VisibleSlot = ViewVisibleBuffer;
// One visible-list entry: the index of a visible instance in its instance array.
using VisibleIndex = std::uint32_t;

class BufferSlotMap {
public:
    // Constructs the 96 buffers (instance slots, then counters, commands and visible lists):
    // the first three with an empty CPU vector and usage transfer source plus vertex buffer, the
    // visible lists without a CPU side. A buffer that cannot be allocated leaves its slot empty.
    // No GPU object is created.
    explicit BufferSlotMap(VulkanContext* context);
    BufferSlotMap(const BufferSlotMap&) = delete;
    BufferSlotMap& operator=(const BufferSlotMap&) = delete;

    // The slot's buffer; null for ids outside the 96 and for empty slots.
    GpuBuffer* find(BufferSlotId id) const;
    // Typed views by role: null when the id has another role or the slot is empty.
    InstanceSlot* instances(BufferSlotId id) const; // roles 0, 1
    CounterSlot* counters(BufferSlotId id) const;   // roles 2, 3
    CommandSlot* commands(BufferSlotId id) const;   // roles 4, 5
    VisibleSlot* visibleList(BufferSlotId id) const; // roles 6, 7

    // Byte size of the slot's CPU vector, or for an instance array whose vector was let go after
    // its upload, of the records it held (0 for the visible lists, which have none, and for ids
    // outside the 96).
    std::size_t cpuByteSize(BufferSlotId id) const;
    // 108 for instance slots, 12 for counters, 20 for commands, 4 for visible lists; 0 outside.
    static std::size_t recordSize(BufferSlotId id);

    VulkanContext* context;
    // Instance arrays of at least this many records let their CPU vector go after the upload.
    std::size_t releaseHostCopyFrom = kReleaseHostCopyFrom;

private:
    std::array<std::unique_ptr<GpuBuffer>, kBufferSlotCount> buffers;
};

} // namespace Tolmerand::Vulkan
