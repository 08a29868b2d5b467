// Create, upload and sync rules of the concrete GPU buffer classes.
#include "vulkan/resources/GpuBufferClasses.h"

#include <algorithm> // std::clamp
#include <cmath>    // std::cos, std::sin, std::sqrt, std::lround
#include <cstring>  // std::memcpy
#include <QVulkanDeviceFunctions> // QVulkanDeviceFunctions

#include "vulkan/resources/EmblemMask.h"
#include "vulkan/resources/MarchingCubesTable.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

namespace {

// Defines concrete buffers that differ in usage flags, memory preference and the rule by which
// sync() creates, rebuilds or uploads them. The usual path is sync(), then create() if there is no
// buffer, then upload(), which picks a direct write or a transfer from the memory properties
// recorded during creation. Some classes keep their own bytes, others borrow a caller's pointer
// for one upload, and the surface and transparency buffers are mainly allocated here. The dirty
// flag links the steps: creation usually sets it and a successful write or transfer clears it.
// Some create() methods destroy the old buffer themselves, while others leave that to the caller.
constexpr VkBufferUsageFlags SDA = VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
constexpr VkBufferUsageFlags IND = VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
constexpr VkBufferUsageFlags VTX = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
constexpr VkBufferUsageFlags IDX = VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
constexpr VkBufferUsageFlags STO = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
constexpr VkBufferUsageFlags UNI = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
constexpr VkBufferUsageFlags SRC = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
constexpr VkBufferUsageFlags DST = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
constexpr VmaAllocationCreateFlags SEQ = VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
// With this flag the allocator may return memory the CPU cannot map. Classes using it therefore
// have to check HostVisible after allocation and need DST usage for the transfer route.
constexpr VmaAllocationCreateFlags ALT = VMA_ALLOCATION_CREATE_HOST_ACCESS_ALLOW_TRANSFER_INSTEAD_BIT;
constexpr VmaAllocationCreateFlags MAP = VMA_ALLOCATION_CREATE_MAPPED_BIT;
// Used only as a preference, so code that writes through a mapping still checks HostCoherent
// before leaving out the flush.
constexpr VkMemoryPropertyFlags kHostCoherentCached = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

// Writes to host-visible memory directly, otherwise through a transfer.
bool uploadBytes(GpuBuffer& b, const void* data, VkDeviceSize size)
{
    return b.hasProperty(BufferProperty::HostVisible) ? b.write(data, size) : b.uploadData(data, size);
}

void finishCreate(GpuBuffer& b, bool setDirty = true)
{
    b.recordMemoryProperties();
    // Vulkan allows the address query only for buffers created with this usage bit.
    if (b.createInfo.usage & SDA)
        b.queryDeviceAddress();
    if (setDirty)
        b.dirty = true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// IndexArrayBuffer
// ---------------------------------------------------------------------------------------

IndexArrayBuffer::IndexArrayBuffer(VulkanContext* context) : GpuBuffer(context)
{
    createInfo.usage = IDX | SRC | DST;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationCreateInfo.flags = SEQ | ALT;
}

// Only the vector chosen by use32 counts: six indices take 12 bytes as 16-bit values and 24 as
// 32-bit ones.
VkDeviceSize IndexArrayBuffer::byteSize() const
{
    return use32 ? indices32.size() * sizeof(uint32_t) : indices16.size() * sizeof(uint16_t);
}

const void* IndexArrayBuffer::selectedData() const
{
    return use32 ? static_cast<const void*>(indices32.data()) : static_cast<const void*>(indices16.data());
}

bool IndexArrayBuffer::create()
{
    // Neither fails on an empty vector nor destroys first: the sync rule re-creates on a size change.
    createInfo.size = std::max<VkDeviceSize>(byteSize(), 4);
    if (!allocateBuffer())
        return false;
    finishCreate(*this);
    return true;
}

bool IndexArrayBuffer::upload() { return uploadBytes(*this, selectedData(), byteSize()); }

bool IndexArrayBuffer::sync()
{
    // A fresh buffer comes back dirty, so the first sync() goes on to upload.
    if (buffer == VK_NULL_HANDLE && !create())
        return false;
    if (!dirty)
        return true;
    if (createInfo.size != byteSize()) {
        // create() would overwrite the handles without releasing them, so the old buffer goes
        // first. Shrinking leads here as well as growing, which keeps the buffer the size of the
        // data.
        destroy();
        if (!create())
            return false;
    }
    return upload();
}

// ---------------------------------------------------------------------------------------
// AddressedArrayBuffer
// ---------------------------------------------------------------------------------------

AddressedArrayBuffer::AddressedArrayBuffer(VulkanContext* context) : GpuBuffer(context), data(1)
{
    createInfo.usage = STO | SRC | DST;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO;
    allocationCreateInfo.flags = MAP | SEQ;
}

bool AddressedArrayBuffer::create()
{
    // Releases any earlier buffer, so sync() can call create() directly when the size changes.
    destroy();
    createInfo.usage |= SDA;
    // Host-visible memory is required rather than preferred because create() ends by mapping the
    // buffer and upload() writes only through that mapping.
    allocationCreateInfo.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    allocationCreateInfo.preferredFlags = kHostCoherentCached;
    allocationCreateInfo.priority = 1.0f;
    // Keeps copyWholeVector() from unmapping after each copy, so the pointer obtained by create()
    // stays valid until destroy().
    addProperty(BufferProperty::KeepMapped);
    createInfo.size = std::max<VkDeviceSize>(data.size() * sizeof(PickingRecord), 4);
    if (!allocateBuffer())
        return false;
    recordMemoryProperties();
    dirty = true;
    queryDeviceAddress();
    return map();
}

// Copies straight into mapped memory with no transfer fallback, so the buffer must be
// host-visible. Unlike write(), it leaves dirty as it was.
bool copyWholeVector(GpuBuffer& b, const void* data, VkDeviceSize size)
{
    if (b.mapped == nullptr && !b.map())
        return false;
    if (size > b.createInfo.size)
        return false;
    std::memcpy(b.mapped, data, size);
    if (!b.hasProperty(BufferProperty::HostCoherent))
        b.flush();
    if (!b.hasProperty(BufferProperty::KeepMapped))
        b.unmap();
    return true;
}

bool AddressedArrayBuffer::upload() { return copyWholeVector(*this, data.data(), data.size() * sizeof(PickingRecord)); }

// Uploads on each call whatever dirty says, so changes to the records need no flag. Any change in
// the record count rebuilds the buffer, which also gives it a new device address for users to pick
// up.
bool AddressedArrayBuffer::sync()
{
    if (buffer == VK_NULL_HANDLE && !create())
        return false;
    if (createInfo.size != data.size() * sizeof(PickingRecord) && !create())
        return false;
    return upload();
}

// ---------------------------------------------------------------------------------------
// Fixed blocks
// ---------------------------------------------------------------------------------------

BlockBuffer::BlockBuffer(VulkanContext* context, size_t size, VkBufferUsageFlags usage, bool host, SyncRule syncRule,
                         bool setsDirty)
    : GpuBuffer(context), block(size, 0), rule(syncRule), createSetsDirty(setsDirty), hostAccess(host)
{
    createInfo.usage = usage;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationCreateInfo.flags = hostAccess ? (SEQ | ALT) : 0;
    allocationCreateInfo.priority = 1.0f;
}

bool BlockBuffer::create()
{
    destroy();
    createInfo.size = block.size();
    if (!allocateBuffer())
        return false;
    finishCreate(*this, createSetsDirty);
    return true;
}

bool BlockBuffer::upload() { return uploadBytes(*this, block.data(), block.size()); }

bool BlockBuffer::sync()
{
    if (buffer == VK_NULL_HANDLE && !create())
        return false;
    switch (rule) {
    case SyncRule::CreateOnly: return true;
    case SyncRule::UploadAlways: return upload();
    // A failed upload leaves dirty set, so the next sync() tries again. Whoever edits the block
    // has to set dirty, or the change stays on the CPU.
    case SyncRule::UploadWhenDirty: return dirty ? upload() : true;
    }
    return true;
}

LightUniformBuffer::LightUniformBuffer(VulkanContext* context)
    : BlockBuffer(context, 1544, UNI | DST, true, SyncRule::UploadAlways, false)
{
    addProperty(BufferProperty::PreferDeviceLocal);
    // Every record: enabled, intensity 1, far up-right white light, ambient/diffuse 0.5, specular 1.5, shininess 96.
    const int32_t enabled = 1;
    const float values[11] = {1.0f, 1000.0f, 1000.0f, 1000.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.5f, 96.0f};
    // An 8-byte header is followed by 32 records of 48 bytes: 8 + 32 × 48 = 1544, the block size.
    // Each record is a 4-byte integer and 11 floats, and the last one starts at 8 + 48 × 31 =
    // 1496. The header stays zero here.
    for (size_t i = 0; i < 32; ++i) {
        uint8_t* record = block.data() + 8 + 48 * i;
        std::memcpy(record, &enabled, 4);
        std::memcpy(record + 4, values, sizeof(values));
    }
}

HighlightUniformBuffer::HighlightUniformBuffer(VulkanContext* context)
    : BlockBuffer(context, 88, SDA | STO | UNI | DST, true, SyncRule::UploadWhenDirty)
{
    addProperty(BufferProperty::PreferDeviceLocal);
}

ParameterBlockBuffer::ParameterBlockBuffer(VulkanContext* context)
    : BlockBuffer(context, 244, SDA | IND | VTX | DST, true, SyncRule::UploadWhenDirty)
{
}

// Converts a 32-bit float to a 16-bit half by moving the exponent bias from 127 to 15 and cutting
// the mantissa from 23 to 10 bits. For 1.0f the exponent field 127 becomes 15 and the mantissa is
// 0, which gives 0x3C00.
uint16_t toHalf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent <= 0) { // subnormal half (|value| < 2^-14); the kernel's angles never get here
        // Below 2^-25 the value is less than half of the smallest subnormal half, so only a signed
        // zero remains.
        if (exponent < -10)
            return static_cast<uint16_t>(sign);
        // A subnormal half has no implied leading 1, so the bit is written out before shifting. At
        // exponent 0 the shift is 14 and at -10 it is 24, which leaves at most the rounding to
        // produce a bit.
        mantissa |= 0x800000u;
        const uint32_t shift = static_cast<uint32_t>(14 - exponent);
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1u), halfway = 1u << (shift - 1u);
        if (rest > halfway || (rest == halfway && (half & 1u)))
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // Magnitudes from 65536 up, infinities and NaN all become a signed infinity.
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);
    uint32_t half = (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13);
    // The 13 dropped bits decide the rounding, with 0x1000 as the exact midpoint; a tie goes up
    // only if the kept value is odd.
    const uint32_t rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        ++half; // round to nearest even; a carry into the exponent is the correct result
    return static_cast<uint16_t>(sign | half);
}

SampleKernelBuffer::SampleKernelBuffer(VulkanContext* context)
    : BlockBuffer(context, 320, UNI | DST, true, SyncRule::UploadWhenDirty)
{
    addProperty(BufferProperty::PreferDeviceLocal);
    // The 320-byte block fits the command-buffer update path, which copies the data while
    // recording, so a transfer upload need not wait for the GPU.
    addProperty(BufferProperty::UpdateWithoutWait);
    // Sixteen rotations by odd multiples of pi/16, (cos, sin) as two half floats per word, then
    // the sixty-four disc offsets the ambient-occlusion shader turns by them.
    constexpr int multiples[16] = {1, 5, 27, 7, 19, 11, 21, 13, 29, 3, 31, 9, 25, 15, 23, 17};
    constexpr double pi = 3.14159265358979323846;
    for (int j = 0; j < 16; ++j) {
        const double angle = multiples[j] * pi / 16.0;
        // The cosine takes the low 16 bits and the sine the high 16. The first multiple, 1, gives
        // the angle pi/16.
        const uint32_t word = toHalf(static_cast<float>(std::cos(angle)))
            | (static_cast<uint32_t>(toHalf(static_cast<float>(std::sin(angle)))) << 16);
        std::memcpy(block.data() + 4 * j, &word, 4);
    }
    // The offsets start after the 16 rotation words, at byte 64, and their 64 words end exactly at
    // byte 320.
    for (uint32_t i = 0; i < 64; ++i) {
        const uint32_t word = sampleKernelOffset(i);
        std::memcpy(block.data() + 64 + 4 * i, &word, 4);
    }
}

uint32_t sampleKernelOffset(uint32_t i)
{
    // A Vogel (golden-angle) spiral fills the disc evenly for any prefix of the samples, so a
    // lower sample count still covers every direction.
    constexpr double goldenAngle = 2.39996322972865332;
    // The square root gives each sample an equal share of the disc area, and the added 0.5 keeps
    // the first one off the centre. The radius runs from about 0.088 at i = 0 to about 0.996 at i
    // = 63.
    const double r = std::sqrt((i + 0.5) / 64.0);
    const double a = i * goldenAngle;
    // Passing through 16-bit types drops the sign extension; otherwise a negative x would set the
    // upper half of the word, where y belongs.
    auto snorm = [](double v) {
        return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    };
    // For i = 0 the angle is 0, so x is 0.08839 × 32767, rounded to 2896, and y is 0; the word is
    // 0x00000B50.
    return snorm(r * std::cos(a)) | (snorm(r * std::sin(a)) << 16);
}

MarchingCubesTableBuffer::MarchingCubesTableBuffer(VulkanContext* context)
    : BlockBuffer(context, kMarchingCubesTableBytes, SDA | UNI | DST, true, SyncRule::UploadWhenDirty)
{
    const auto& table = marchingCubesTableBytes();
    // The block takes its own copy of the table, and create() sizes the buffer from that copy.
    block.assign(table.begin(), table.end());
}

RendererTableBuffer::RendererTableBuffer(VulkanContext* context)
    : BlockBuffer(context, kEmblemMaskBytes, SDA | UNI | DST, true, SyncRule::UploadWhenDirty)
{
    const auto& mask = emblemMask();
    block.assign(mask.begin(), mask.end());
}

// sync() only creates this buffer and does not upload the block, which then serves just to give
// the size of 752 bytes.
ViewUniformBuffer::ViewUniformBuffer(VulkanContext* context)
    : BlockBuffer(context, 752, SDA | STO | UNI | DST, false, SyncRule::CreateOnly, false)
{
}

RendererStorageBuffer::RendererStorageBuffer(VulkanContext* context) : GpuBuffer(context)
{
    createInfo.usage = SRC | DST;
    createInfo.size = 8;
    // create() maps the buffer at once, so mappable memory is a requirement; coherent and cached
    // memory is only a preference.
    allocationCreateInfo.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    allocationCreateInfo.preferredFlags = kHostCoherentCached;
    allocationCreateInfo.priority = 1.0f;
    addProperty(BufferProperty::KeepMapped);
}

bool RendererStorageBuffer::create()
{
    destroy();
    if (!allocateBuffer())
        return false;
    recordMemoryProperties();
    return map();
}

// ---------------------------------------------------------------------------------------
// Caller-owned bytes
// ---------------------------------------------------------------------------------------

CallerDataBuffer::CallerDataBuffer(VulkanContext* context, VkBufferUsageFlags usage, size_t size, SyncRule syncRule)
    : GpuBuffer(context), elementSize(size), rule(syncRule)
{
    createInfo.usage = usage;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationCreateInfo.flags = SEQ | ALT;
    allocationCreateInfo.priority = 1.0f;
}

bool CallerDataBuffer::create()
{
    // With nothing to hold, creation fails before destroy(), so an existing buffer survives the
    // call.
    if (count == 0)
        return false;
    destroy();
    createInfo.size = std::max<VkDeviceSize>(byteCount(), 4);
    if (!allocateBuffer())
        return false;
    finishCreate(*this);
    return true;
}

// The caller's memory is borrowed for one attempt. Pointer and count are dropped even on failure,
// so a later call cannot read memory the caller has already released; a retry needs the data
// handed over again.
bool CallerDataBuffer::upload()
{
    const bool ok = pointer != nullptr && uploadBytes(*this, pointer, byteCount());
    pointer = nullptr;
    count = 0;
    return ok;
}

bool CallerDataBuffer::sync()
{
    // This rule needs data before each sync(), since upload() resets count to 0. A 1000-byte
    // buffer is kept for 600 bytes but replaced for 1200. Other rules do not compare sizes here,
    // so an existing buffer keeps its size.
    if (rule == SyncRule::GrowOnly) {
        if (count == 0)
            return false;
        if (buffer != VK_NULL_HANDLE && createInfo.size < byteCount())
            destroy();
    }
    if (buffer == VK_NULL_HANDLE && !create())
        return false;
    // A kept buffer is no longer dirty after a successful upload, so new bytes reach it only if
    // dirty is set again.
    return dirty ? upload() : true;
}

ExternalDataBuffer::ExternalDataBuffer(VulkanContext* context)
    : CallerDataBuffer(context, SDA | IND | VTX | IDX | DST, 1, SyncRule::GrowOnly)
{
}

MeshVertexBuffer::MeshVertexBuffer(VulkanContext* context)
    : CallerDataBuffer(context, VTX | SRC | DST, 1, SyncRule::CreateThenUploadWhenDirty)
{
    addProperty(BufferProperty::PreferDeviceLocal);
    addProperty(BufferProperty::UpdateWithoutWait);
}

// The element size is two bytes, so the count is in 16-bit indices, while the vertex buffer above
// counts single bytes.
MeshIndexBuffer::MeshIndexBuffer(VulkanContext* context)
    : CallerDataBuffer(context, IDX | SRC | DST, sizeof(uint16_t), SyncRule::CreateThenUploadWhenDirty)
{
    addProperty(BufferProperty::PreferDeviceLocal);
    addProperty(BufferProperty::UpdateWithoutWait);
}

// ---------------------------------------------------------------------------------------
// Surface buffers
// ---------------------------------------------------------------------------------------

SurfaceBuffer::SurfaceBuffer(VulkanContext* context, VkBufferUsageFlags usage, bool zeroSizeAllowed, bool createMissing)
    : GpuBuffer(context), allowZeroSize(zeroSizeAllowed), createWhenMissing(createMissing)
{
    createInfo.usage = usage;
    allocationCreateInfo.priority = 1.0f;
}

// The size has to be in createInfo beforehand. An existing buffer is not released here, so
// destroy() must come first when rebuilding. The address query is unconditional, so each surface
// class has to include SDA in its usage.
bool SurfaceBuffer::create()
{
    if (createInfo.size == 0 && !allowZeroSize)
        return false;
    if (!allocateBuffer())
        return false;
    recordMemoryProperties();
    dirty = true;
    queryDeviceAddress();
    return true;
}

// Uploads nothing. When creation on demand is off, true does not mean that a buffer exists, so
// users still have to check the handle.
bool SurfaceBuffer::sync()
{
    if (createWhenMissing && buffer == VK_NULL_HANDLE)
        return create();
    return true;
}

SurfaceVolumeBuffer::SurfaceVolumeBuffer(VulkanContext* context) : SurfaceBuffer(context, SDA | STO | DST, false, false)
{
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO;
    allocationCreateInfo.flags = MAP | SEQ;
}

SurfaceParameterBuffer::SurfaceParameterBuffer(VulkanContext* context)
    : SurfaceBuffer(context, SDA | IND | VTX | STO | SRC | DST, true, true)
{
    // The size is fixed here, so sync() can create the buffer without any other setup.
    createInfo.size = 156;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationCreateInfo.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    allocationCreateInfo.preferredFlags = kHostCoherentCached;
}

SurfaceVertexBuffer::SurfaceVertexBuffer(VulkanContext* context) : SurfaceBuffer(context, SDA | VTX | STO | DST, false, false)
{
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
}

// Without DST usage this buffer cannot be the target of uploadData() or a fill; its contents have
// to come from shader writes or mapped memory.
ViewVisibleBuffer::ViewVisibleBuffer(VulkanContext* context) : SurfaceBuffer(context, SDA | VTX | STO, false, false)
{
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
}

// ---------------------------------------------------------------------------------------
// Transparency store arrays
// ---------------------------------------------------------------------------------------

AlphaBufferArray::AlphaBufferArray(VulkanContext* context, Kind k, const uint64_t* capacity)
    : GpuBuffer(context), kind(k), fragmentCapacity(capacity)
{
    createInfo.usage = STO | DST;
    allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
    allocationCreateInfo.flags = VMA_ALLOCATION_CREATE_DEDICATED_MEMORY_BIT;
    allocationCreateInfo.priority = 1.0f;
}

// Locks take one bit per fragment in whole 32-bit words, links 8 bytes and fragments 16. For a
// capacity of 100 that makes 16, 800 and 1600 bytes. Capacity 0 still gives 4 bytes because Vulkan
// rejects empty buffers.
VkDeviceSize AlphaBufferArray::sizeFor(uint64_t capacity) const
{
    switch (kind) {
    case Kind::Locks: return std::max<uint64_t>(4 * ((capacity + 31) / 32), 4);
    case Kind::Links: return capacity == 0 ? 4 : 8 * capacity;
    case Kind::Fragments: return capacity == 0 ? 4 : 16 * capacity;
    }
    return 4;
}

bool AlphaBufferArray::create()
{
    createInfo.size = sizeFor(fragmentCapacity != nullptr ? *fragmentCapacity : 0);
    return allocateBuffer();
}

// Records the zeroing of the arrays into a command buffer that must be outside a render pass, as
// Vulkan requires for fills. Arrays not yet created are skipped.
void recordAlphaBufferClear(VulkanContext& context, VkCommandBuffer cb, AlphaBufferFragments& fragments,
                            AlphaBufferLinks& links, AlphaBufferLocks& locks)
{
    auto clear = [&](GpuBuffer& b) {
        if (b.buffer == VK_NULL_HANDLE)
            return;
        auto barrier = [&](VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage,
                           VkAccessFlags2 dstAccess) {
            VkBufferMemoryBarrier2 b2{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, srcStage, srcAccess, dstStage,
                                      dstAccess, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, b.buffer, 0,
                                      VK_WHOLE_SIZE};
            VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &b2, 0, nullptr};
            context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
        };
        constexpr VkAccessFlags2 readWrite = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        // Earlier shader reads and writes have to finish before the fill, or the previous contents
        // could still be in use or land on top of the zeros.
        barrier(VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, readWrite, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                VK_ACCESS_2_TRANSFER_WRITE_BIT);
        context.functions->vkCmdFillBuffer(cb, b.buffer, 0, VK_WHOLE_SIZE, 0);
        // Later commands both read and write the arrays, so both kinds of access wait for the
        // zeros.
        barrier(VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                readWrite);
    };
    clear(fragments);
    clear(links);
    // The lock array is cleared only on devices without 64-bit shader atomics; elsewhere its
    // contents are left alone.
    if (!hasDeviceCapability(context, DeviceCapability::ShaderInt64Atomics))
        clear(locks);
}

} // namespace Tolmerand::Vulkan
