// The concrete GPU buffer classes. Each decides only where its CPU-side data live, how create()
// sizes and describes the buffer and how upload()/sync() bring the data over; the rest is
// GpuBuffer's. Families: vectors of records, fixed blocks, caller-owned bytes, GPU-only buffers.
//
// Rules (named after the create/upload/sync forms they implement):
//   vector:  create = byte size (≥ 4), PreferDeviceLocal → device memory + transfer dst, else
//            mapped host memory; upload = write when host-visible, else uploadData;
//            sync = create when missing, skip when clean, re-create on a size change, upload.
//   caller:  create fails on a count of 0; sync grows only; the caller's pointer and count are
//            cleared after every upload, successful or not.
#pragma once
#include <cstdint>  // uint8_t, uint16_t, uint32_t
#include <vector>   // std::vector

#include "vulkan/resources/GpuBuffer.h"

namespace Tolmerand::Vulkan {

// ---------------------------------------------------------------------------------------
// Vector family
// ---------------------------------------------------------------------------------------

template <typename T>
class GpuArrayBuffer : public GpuBuffer {
public:
    explicit GpuArrayBuffer(VulkanContext* context,
                            VkBufferUsageFlags usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT)
        : GpuBuffer(context)
    {
        createInfo.usage = usage;
    }
    bool create() override
    {
        destroy();
        createInfo.size = std::max<VkDeviceSize>(byteSize(), 4);
        if (hasProperty(BufferProperty::PreferDeviceLocal)) {
            createInfo.usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            if (allocationCreateInfo.usage == VMA_MEMORY_USAGE_UNKNOWN)
                allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
        } else {
            if (allocationCreateInfo.usage == VMA_MEMORY_USAGE_UNKNOWN)
                allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO;
            allocationCreateInfo.flags |= VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
        }
        allocationCreateInfo.priority = 1.0f;
        if (!allocateBuffer())
            return false;
        recordMemoryProperties();
        if (createInfo.usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT)
            queryDeviceAddress();
        dirty = true;
        return true;
    }
    bool upload() override
    {
        return hasProperty(BufferProperty::HostVisible) ? write(data.data(), byteSize()) : uploadData(data.data(), byteSize());
    }
    bool sync() override
    {
        if (buffer == VK_NULL_HANDLE && !create())
            return false;
        if (!dirty)
            return true;
        if (createInfo.size != byteSize() && !create())
            return false;
        return upload();
    }
    VkDeviceSize byteSize() const { return data.size() * sizeof(T); }

    std::vector<T> data;
};

// Per-view instance, counter and indirect arrays (usage set per slot by the view), arrow
// vertices of the reference axes, and the staging bytes of image uploads.
template <typename T> using ViewInstanceBuffer = GpuArrayBuffer<T>;
template <typename T> using ViewCounterBuffer = GpuArrayBuffer<T>;
template <typename T> using ViewIndirectBuffer = GpuArrayBuffer<T>;
template <typename T> using AxesInstanceBuffer = GpuArrayBuffer<T>;
using ImageUploadBuffer = GpuArrayBuffer<uint8_t>;

// 16- or 32-bit indices; only the selected vector is uploaded.
class IndexArrayBuffer : public GpuBuffer {
public:
    explicit IndexArrayBuffer(VulkanContext* context);
    bool create() override;
    bool upload() override;
    bool sync() override;
    VkDeviceSize byteSize() const;
    const void* selectedData() const;

    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    bool use32 = false;
};

// Maps when needed, copies, unmaps unless KeepMapped, flushes unless coherent; `dirty` stays.
bool copyWholeVector(GpuBuffer& buffer, const void* data, VkDeviceSize size);

// Picking records of 24 bytes, persistently mapped host memory the GPU writes into.
struct PickingRecord {
    int32_t entity = -1;
    uint32_t words[5] = {0, 0, 0, 0, 0};
};
static_assert(sizeof(PickingRecord) == 24);

class AddressedArrayBuffer : public GpuBuffer {
public:
    explicit AddressedArrayBuffer(VulkanContext* context);
    bool create() override;
    bool upload() override; // copies the vector; `dirty` is left alone
    bool sync() override;

    std::vector<PickingRecord> data;
    int32_t value = -1;
    uint64_t address = 0;
};

// The transparency store's header records: host memory the CPU reads and writes directly.
template <typename T>
class AlphaBufferStorage : public GpuBuffer {
public:
    explicit AlphaBufferStorage(VulkanContext* context) : GpuBuffer(context)
    {
        createInfo.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT
            | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO;
        allocationCreateInfo.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
        allocationCreateInfo.priority = 1.0f;
    }
    bool create() override
    {
        createInfo.size = std::max<VkDeviceSize>(data.size() * sizeof(T), 4);
        if (!allocateBuffer())
            return false;
        recordMemoryProperties();
        dirty = true;
        return true;
    }
    bool upload() override { return copyWholeVector(*this, data.data(), data.size() * sizeof(T)); }
    bool sync() override
    {
        if (buffer == VK_NULL_HANDLE && !create())
            return false;
        if (createInfo.size != data.size() * sizeof(T)) {
            destroy();
            if (!create())
                return false;
        }
        return upload();
    }
    std::vector<T> data;
};

// ---------------------------------------------------------------------------------------
// Fixed blocks
// ---------------------------------------------------------------------------------------

// A byte block of fixed size inside the object; the class fixes usage and memory.
class BlockBuffer : public GpuBuffer {
public:
    enum class SyncRule : uint8_t { UploadWhenDirty, UploadAlways, CreateOnly };
    BlockBuffer(VulkanContext* context, size_t size, VkBufferUsageFlags usage, bool hostAccess, SyncRule rule,
                bool createSetsDirty = true);
    bool create() override;
    bool upload() override;
    bool sync() override;

    std::vector<uint8_t> block;
    SyncRule rule;
    bool createSetsDirty;
    bool hostAccess;
};

// 1544 bytes: count, sum and 32 light records of 48 bytes; uploaded on every sync.
class LightUniformBuffer : public BlockBuffer {
public:
    explicit LightUniformBuffer(VulkanContext* context);
};
class HighlightUniformBuffer : public BlockBuffer { // 88 bytes
public:
    explicit HighlightUniformBuffer(VulkanContext* context);
};
class ParameterBlockBuffer : public BlockBuffer { // 244 bytes, the reference-axes block
public:
    explicit ParameterBlockBuffer(VulkanContext* context);
};
// A float as an IEEE half, rounded to nearest even.
uint16_t toHalf(float value);

class SampleKernelBuffer : public BlockBuffer { // 320 bytes, written once
public:
    explicit SampleKernelBuffer(VulkanContext* context);
};
// Constant tables, copied into the block at construction.
class MarchingCubesTableBuffer : public BlockBuffer { // 4912 bytes, read by the surface extraction
public:
    explicit MarchingCubesTableBuffer(VulkanContext* context);
};
class RendererTableBuffer : public BlockBuffer { // 2048 bytes: the emblem mask
public:
    explicit RendererTableBuffer(VulkanContext* context);
};
// The ambient-occlusion kernel offsets of bytes 64 to 319: sixty-four (x, y) points in the
// unit disc as two signed 16-bit values per word, x in the low half.
uint32_t sampleKernelOffset(uint32_t i);

class ViewUniformBuffer : public BlockBuffer { // 752 bytes written on the GPU by the pass recording
public:
    explicit ViewUniformBuffer(VulkanContext* context);
    bool upload() override { return true; }
};

// 8 bytes of persistently mapped host memory.
class RendererStorageBuffer : public GpuBuffer {
public:
    explicit RendererStorageBuffer(VulkanContext* context);
    bool create() override;
    bool upload() override { return true; }
    bool sync() override { return true; }
};

// ---------------------------------------------------------------------------------------
// Caller-owned bytes
// ---------------------------------------------------------------------------------------

class CallerDataBuffer : public GpuBuffer {
public:
    enum class SyncRule : uint8_t { GrowOnly, CreateThenUploadWhenDirty };
    CallerDataBuffer(VulkanContext* context, VkBufferUsageFlags usage, size_t elementSize, SyncRule rule);
    bool create() override;
    bool upload() override;
    bool sync() override;
    VkDeviceSize byteCount() const { return static_cast<VkDeviceSize>(count) * elementSize; }

    const void* pointer = nullptr; // set by the caller before sync, cleared by every upload
    size_t count = 0;
    size_t elementSize;
    SyncRule rule;
};

class ExternalDataBuffer : public CallerDataBuffer {
public:
    explicit ExternalDataBuffer(VulkanContext* context);
};
class MeshVertexBuffer : public CallerDataBuffer {
public:
    explicit MeshVertexBuffer(VulkanContext* context);
};
class MeshIndexBuffer : public CallerDataBuffer { // counts 16-bit indices
public:
    explicit MeshIndexBuffer(VulkanContext* context);
};

// ---------------------------------------------------------------------------------------
// GPU-only buffers: the surfaces' and the views' visible lists
// ---------------------------------------------------------------------------------------

class SurfaceBuffer : public GpuBuffer {
public:
    SurfaceBuffer(VulkanContext* context, VkBufferUsageFlags usage, bool allowZeroSize, bool createWhenMissing);
    bool create() override;
    bool upload() override { return true; }
    bool sync() override;

    bool allowZeroSize;
    bool createWhenMissing;
};

class SurfaceVolumeBuffer : public SurfaceBuffer { // size preset by the owner, written with write()
public:
    explicit SurfaceVolumeBuffer(VulkanContext* context);
};
class SurfaceParameterBuffer : public SurfaceBuffer { // 156 bytes
public:
    explicit SurfaceParameterBuffer(VulkanContext* context);
};
class SurfaceVertexBuffer : public SurfaceBuffer { // vertices generated on the GPU
public:
    explicit SurfaceVertexBuffer(VulkanContext* context);
};
// A view's visible list: 32-bit instance indices the culling pass writes and the vertex shaders
// read, size set by the owner. Neither side on the processor, so no CPU copy and no host access.
class ViewVisibleBuffer : public SurfaceBuffer {
public:
    explicit ViewVisibleBuffer(VulkanContext* context);
};

// ---------------------------------------------------------------------------------------
// Transparency store arrays (sized by the store's fragment capacity, 64-bit arithmetic)
// ---------------------------------------------------------------------------------------

class AlphaBufferArray : public GpuBuffer {
public:
    enum class Kind : uint8_t { Locks, Links, Fragments };
    // `fragmentCapacity` points at the owning store's capacity.
    AlphaBufferArray(VulkanContext* context, Kind kind, const uint64_t* fragmentCapacity);
    bool create() override; // no destroy first, no properties recorded, `dirty` untouched
    bool upload() override { return true; }
    bool sync() override { return true; }
    VkDeviceSize sizeFor(uint64_t capacity) const;

    Kind kind;
    const uint64_t* fragmentCapacity;
};

class AlphaBufferLocks : public AlphaBufferArray { // one bit per fragment in 32-bit words
public:
    AlphaBufferLocks(VulkanContext* c, const uint64_t* capacity) : AlphaBufferArray(c, Kind::Locks, capacity) {}
};
class AlphaBufferLinks : public AlphaBufferArray { // 8 bytes per fragment
public:
    AlphaBufferLinks(VulkanContext* c, const uint64_t* capacity) : AlphaBufferArray(c, Kind::Links, capacity) {}
};
class AlphaBufferFragments : public AlphaBufferArray { // 16 bytes per fragment
public:
    AlphaBufferFragments(VulkanContext* c, const uint64_t* capacity) : AlphaBufferArray(c, Kind::Fragments, capacity) {}
};

// Zeroes the store between barriers: fragments, links, and the locks only without
// ShaderInt64Atomics; each only when it exists.
void recordAlphaBufferClear(VulkanContext& context, VkCommandBuffer commandBuffer, AlphaBufferFragments& fragments,
                            AlphaBufferLinks& links, AlphaBufferLocks& locks);

} // namespace Tolmerand::Vulkan
