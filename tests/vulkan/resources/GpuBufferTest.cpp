/*
 * Exercises the buffer, image and render target classes, mostly on a live device, together with
 * rules that need no device, such as memory type choice, buffer sizes and half float packing. The
 * device tests share a fixture that brings up a host for each test and, at the end, requires that
 * no validation message was counted. Many follow one path: fill the CPU side, sync or upload, then
 * map the memory and compare bytes. Uploads that do not wait have to be followed by a timeline
 * wait before the bytes are read. Tests destroy their GPU objects by hand while the context is
 * still alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <QVulkanDeviceFunctions>

#include "../VulkanTestHost.h"
#include "vulkan/CommandPools.h"
#include "vulkan/resources/GpuBufferClasses.h"
#include "vulkan/resources/GpuImage.h"
#include "vulkan/resources/RenderTarget.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// Reads a buffer's whole memory back (lavapipe memory is host-visible).
std::vector<uint8_t> readBack(Vk::GpuBuffer& buffer)
{
    // Mapping comes first, then the invalidate, so that device writes are visible to the CPU even
    // if the memory is not coherent. The unmap at the end balances this map alone, which leaves a
    // buffer that is kept mapped still mapped. The copy covers the size in createInfo, which may
    // be less than the allocation.
    void* pointer = nullptr;
    EXPECT_EQ(vmaMapMemory(buffer.context->allocator, buffer.allocation, &pointer), VK_SUCCESS);
    buffer.invalidate();
    std::vector<uint8_t> bytes(buffer.createInfo.size);
    std::memcpy(bytes.data(), pointer, bytes.size());
    vmaUnmapMemory(buffer.context->allocator, buffer.allocation);
    return bytes;
}

struct BufferTest : ::testing::Test {
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a working
    // context.
    void SetUp() override { ASSERT_TRUE(host.bringUp()); }
    void TearDown() override
    {
        // Runs before the host member is destroyed, so messages raised while the device is torn
        // down come too late for this check.
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    VulkanTestHost host;
    // Refers into host, so it must stay declared after it: members are initialised in order of
    // declaration.
    Vk::VulkanContext& c = host.context;
};

} // namespace

TEST(VulkanMemoryAllocator, ChoosesMemoryTypeByUsageAndFlags)
{
    // A discrete GPU: device-only, host coherent, host cached, and a small device-local host window.
    VkPhysicalDeviceMemoryProperties p{};
    p.memoryTypeCount = 4;
    p.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    p.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    p.memoryTypes[2].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
        | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    p.memoryTypes[3].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT
        | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    struct Case {
        VmaMemoryUsage usage;
        VmaAllocationCreateFlags flags;
        VkMemoryPropertyFlags required, preferred;
        // Bit i of bits allows memory type i, so 0xF allows all four and 0x7 leaves out type 3.
        // The expected value is a type index, or UINT32_MAX when no allowed type has the required
        // flags.
        uint32_t bits, expected;
    };
    const VkMemoryPropertyFlags HV = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    const VkMemoryPropertyFlags HCC = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    const VmaAllocationCreateFlags SEQ = VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT;
    const VmaAllocationCreateFlags ALT = VMA_ALLOCATION_CREATE_HOST_ACCESS_ALLOW_TRANSFER_INSTEAD_BIT;
    // In the fourth row, host-visible is required, which leaves types 1, 2 and 3. Types 1 and 3
    // lack the preferred cached flag and type 2 lacks nothing, so 2 wins. In the last row the mask
    // 0x3 allows types 0 and 1, neither of which is cached.
    const Case cases[] = {
        {VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE, 0, 0, 0, 0xF, 0},            // device-only target
        {VMA_MEMORY_USAGE_AUTO, SEQ | VMA_ALLOCATION_CREATE_MAPPED_BIT, HV, 0, 0xF, 1}, // staging
        {VMA_MEMORY_USAGE_AUTO, VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT, 0, 0, 0xF, 2}, // read-back
        {VMA_MEMORY_USAGE_UNKNOWN, 0, HV, HCC, 0xF, 2},                     // required/preferred only
        {VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE, SEQ | ALT, 0, 0, 0xF, 3},     // device memory the CPU can write
        {VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE, SEQ | ALT, 0, 0, 0x7, 0},     // no such window: transfer instead
        {VMA_MEMORY_USAGE_AUTO, 0, VK_MEMORY_PROPERTY_HOST_CACHED_BIT, 0, 0x3, UINT32_MAX}, // nothing fits
    };
    for (const Case& k : cases) {
        VmaAllocationCreateInfo request{};
        request.usage = k.usage;
        request.flags = k.flags;
        request.requiredFlags = k.required;
        request.preferredFlags = k.preferred;
        // The properties are passed in directly, so the choice can be tested for a GPU that is not
        // present.
        EXPECT_EQ(vmaFindMemoryTypeIndex(p, k.bits, request), k.expected) << "usage " << k.usage << " flags " << k.flags;
    }
}

TEST_F(BufferTest, MappedAllocationsNestMaps)
{
    Vk::AddressedArrayBuffer picking(&c);
    ASSERT_TRUE(picking.create());
    ASSERT_NE(picking.mapped, nullptr);
    EXPECT_NE(picking.deviceAddress, 0u);
    void* again = nullptr;
    // A second map of a persistently mapped allocation has to give the same address, and its unmap
    // must not end the first mapping.
    ASSERT_EQ(vmaMapMemory(c.allocator, picking.allocation, &again), VK_SUCCESS);
    EXPECT_EQ(again, picking.mapped);
    vmaUnmapMemory(c.allocator, picking.allocation);
    vmaUnmapMemory(c.allocator, picking.allocation); // below the persistent map: ignored
    EXPECT_EQ(picking.data.front().entity, -1);
    picking.destroy();
    EXPECT_EQ(picking.mapped, nullptr);
}

TEST_F(BufferTest, ImmediateSubmissionsSignalAscendingValuesAndReuseBuffers)
{
    const uint64_t base = c.timelineValue.load(); // the renderer's own uploads at bring-up
    // Each thread writes its own element, so the vector needs no lock.
    std::vector<uint64_t> seen(2, 0);
    auto submit = [&](int i) {
        EXPECT_TRUE(Vk::submitImmediate(c, [](VkCommandBuffer) {}));
        seen[i] = c.timelineValue.load();
    };
    std::thread a(submit, 0), b(submit, 1);
    a.join();
    b.join();
    EXPECT_EQ(c.timelineValue.load(), base + 2);
    // The submission that takes the later value reads base + 2. The other thread may read base + 1
    // or already base + 2, so only the larger of the two is certain.
    EXPECT_EQ(std::max(seen[0], seen[1]), base + 2);

    VkCommandBuffer first = VK_NULL_HANDLE, second = VK_NULL_HANDLE;
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) { first = cb; }));
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) { second = cb; }));
    // Equal handles show that the first buffer was back in the pool and no longer pending when the
    // second submission asked for one.
    EXPECT_EQ(first, second);
    EXPECT_EQ(c.timelineValue.load(), base + 4);

    // A thread whose earlier buffer is still pending gets a second one.
    VkCommandBuffer pending = Vk::acquireThreadCommandBuffer(c.commandPools, c.timelineSemaphore);
    Vk::returnThreadCommandBuffer(c.commandPools, pending, 1000); // a value nothing signalled yet
    VkCommandBuffer other = Vk::acquireThreadCommandBuffer(c.commandPools, c.timelineSemaphore);
    EXPECT_NE(other, pending);
    // The timeline is at or past 0 from the start, so this buffer does not count as pending.
    Vk::returnThreadCommandBuffer(c.commandPools, other, 0);
}

TEST(CommandPools, WaitTimelineWithoutDevice)
{
    Vk::VulkanContext context;
    // A default context has no device. The wait reports an error code, and the frame resources
    // fail without leaving a semaphore behind.
    EXPECT_EQ(Vk::waitTimeline(context, VK_NULL_HANDLE, 1), -13);
    EXPECT_FALSE(Vk::createFrameResources(context));
    EXPECT_EQ(context.timelineSemaphore, VK_NULL_HANDLE);
}

TEST_F(BufferTest, WriteMapsAndUnmapsUnlessKeptMapped)
{
    Vk::GpuArrayBuffer<uint32_t> plain(&c);
    plain.data = {1, 2, 3, 4};
    ASSERT_TRUE(plain.create());
    // Drops any mapping left by create, so the null check below tests what write itself leaves
    // behind.
    plain.unmap();
    ASSERT_TRUE(plain.write(plain.data.data(), 16));
    EXPECT_EQ(plain.mapped, nullptr);
    EXPECT_FALSE(plain.dirty);

    Vk::GpuArrayBuffer<uint32_t> kept(&c);
    // Set before creation, so that the buffer is created with the property already in place.
    kept.addProperty(Vk::BufferProperty::KeepMapped);
    kept.data = {5, 6};
    ASSERT_TRUE(kept.create());
    ASSERT_TRUE(kept.sync());
    EXPECT_NE(kept.mapped, nullptr);
    // Each 32-bit value is stored low byte first, so 5 becomes 5, 0, 0, 0.
    EXPECT_EQ(readBack(kept), (std::vector<uint8_t>{5, 0, 0, 0, 6, 0, 0, 0}));
    plain.destroy();
    kept.destroy();
    plain.destroy(); // a second destroy does nothing
}

TEST_F(BufferTest, TransferUploadsZeroTheTailAndTakeTheRightPath)
{
    struct Case {
        size_t bufferSize, uploadSize;
    };
    // Short staging uploads of odd sizes, the largest unaligned size, the largest update size.
    const Case cases[] = {{100000, 1001}, {100000, 65535}, {65536, 65536}, {1000, 999}, {16, 16}};
    for (const Case& k : cases) {
        // The transfer destination usage is needed because both upload paths write the buffer with
        // transfer commands.
        Vk::GpuArrayBuffer<uint8_t> buffer(&c, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
        // Filling with 0xFF first makes a zeroed tail distinguishable from bytes the upload left
        // alone.
        buffer.data.assign(k.bufferSize, 0xFF);
        ASSERT_TRUE(buffer.sync());
        buffer.removeProperty(Vk::BufferProperty::HostVisible); // take the device-only path
        std::vector<uint8_t> payload(k.uploadSize);
        // 7 and 256 share no factor, so the pattern runs through all 256 byte values before it
        // repeats, and data shifted by a few bytes would not match.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + 1);
        buffer.dirty = true;
        ASSERT_TRUE(buffer.uploadData(payload.data(), payload.size()));
        EXPECT_FALSE(buffer.dirty);
        const std::vector<uint8_t> bytes = readBack(buffer);
        // vkCmdUpdateBuffer takes only sizes that are a multiple of 4 and no more than 65536
        // bytes, so other uploads go through staging. For 1001 bytes the remainder is 1, so the
        // upload is staged and bytes 1001 to 99999 of the buffer must read 0 instead of 0xFF.
        const bool staged = k.uploadSize % 4 != 0 || k.uploadSize > Vk::kUpdatePathLimit;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const uint8_t expected = i < payload.size() ? payload[i] : (staged ? 0 : 0xFF);
            ASSERT_EQ(bytes[i], expected) << "buffer " << k.bufferSize << " upload " << k.uploadSize << " byte " << i;
        }
        buffer.destroy();
    }
    Vk::GpuArrayBuffer<uint8_t> none(&c);
    // This buffer was never created, so there is nothing to upload into and the call fails.
    EXPECT_FALSE(none.uploadData("x", 1));
}

TEST_F(BufferTest, NoWaitUpdatesAreOrderedByTheTimeline)
{
    Vk::MeshIndexBuffer indices(&c);
    const uint16_t data[6] = {0, 1, 2, 2, 1, 3};
    indices.pointer = data;
    indices.count = 6;
    ASSERT_TRUE(indices.sync());
    // A successful sync drops the caller's pointer and count, so the array need not outlive the
    // call. Both must be set again before the next upload, as is done below.
    EXPECT_EQ(indices.pointer, nullptr);
    EXPECT_EQ(indices.count, 0u);
    indices.removeProperty(Vk::BufferProperty::HostVisible);
    indices.pointer = data;
    indices.count = 6;
    indices.dirty = true;
    ASSERT_TRUE(indices.upload());
    // The upload may return before the GPU has run it. Waiting for the latest timeline value makes
    // the bytes ready to read.
    ASSERT_EQ(Vk::waitTimeline(c, c.timelineSemaphore, c.timelineValue.load()), VK_SUCCESS);
    const std::vector<uint8_t> bytes = readBack(indices);
    // Compares the 12 bytes of the six indices; the buffer itself may be larger.
    EXPECT_EQ(std::memcmp(bytes.data(), data, sizeof(data)), 0);
    indices.destroy();
}

TEST_F(BufferTest, ClassRulesForCallerBytesBlocksAndSurfaces)
{
    Vk::ExternalDataBuffer external(&c);
    EXPECT_FALSE(external.sync()); // count 0
    std::vector<uint8_t> bytes(64, 3);
    external.pointer = bytes.data();
    external.count = bytes.size();
    ASSERT_TRUE(external.sync());
    const VkBuffer first = external.buffer;
    external.pointer = bytes.data();
    external.count = 16;
    external.dirty = true;
    ASSERT_TRUE(external.sync());
    EXPECT_EQ(external.buffer, first); // a smaller count keeps the buffer
    external.pointer = bytes.data();
    external.count = 64;
    external.dirty = true;
    EXPECT_TRUE(external.sync());
    // The count went 64, 16, 64, and the size is still that of the first upload, so going back up
    // to 64 fits.
    EXPECT_EQ(external.createInfo.size, 64u);
    external.destroy();

    Vk::LightUniformBuffer lights(&c);
    ASSERT_TRUE(lights.sync());
    EXPECT_EQ(lights.createInfo.size, 1544u);
    const std::vector<uint8_t> block = readBack(lights);
    float shininess = 0.0f;
    // Reads the float at byte 52 of the uploaded block. The test never sets it, so 96 is a default
    // the class fills in.
    std::memcpy(&shininess, block.data() + 8 + 44, 4);
    EXPECT_EQ(shininess, 96.0f);
    lights.block[0] = 7;
    lights.dirty = false;
    ASSERT_TRUE(lights.sync()); // uploads dirty or not
    EXPECT_EQ(readBack(lights)[0], 7);
    lights.destroy();

    Vk::GpuArrayBuffer<uint32_t> empty(&c);
    ASSERT_TRUE(empty.sync());
    // Vulkan does not allow a buffer of size zero, so an empty array still gets 4 bytes.
    EXPECT_EQ(empty.createInfo.size, 4u);
    empty.destroy();

    Vk::SurfaceVolumeBuffer volume(&c);
    // Without any volume data set, creation is refused.
    EXPECT_FALSE(volume.create());
    Vk::SurfaceParameterBuffer parameters(&c);
    ASSERT_TRUE(parameters.sync());
    EXPECT_NE(parameters.deviceAddress, 0u);
    parameters.destroy();

    Vk::RendererStorageBuffer storage(&c);
    ASSERT_TRUE(storage.create());
    // No property was added by the test: this class asks for host-visible, mapped memory by
    // itself.
    EXPECT_NE(storage.mapped, nullptr);
    EXPECT_TRUE(storage.hasProperty(Vk::BufferProperty::HostVisible));
    storage.destroy();
}

TEST_F(BufferTest, RenderTargetsAndAspects)
{
    Vk::RenderTarget colour(&c, Vk::TargetSizing::Fixed);
    colour.setExtent(64, 32);
    ASSERT_TRUE(colour.create());
    EXPECT_EQ(colour.dirty, 0u);
    // Setting the same extent again must not mark the target dirty, or each repeated call would
    // lead to a needless rebuild. A change of one pixel does mark it.
    colour.setExtent(64, 32);
    EXPECT_EQ(colour.dirty, 0u);
    colour.setExtent(65, 32);
    EXPECT_EQ(colour.dirty, 1u);

    Vk::RenderTarget follow(&c, Vk::TargetSizing::FollowRenderExtent);
    follow.setExtent(5, 5);
    // The 5 by 5 request is ignored; a following target takes its size from the context.
    EXPECT_EQ(follow.imageInfo.extent.width, c.renderTargetSize.width);

    Vk::RenderTarget depth(&c, Vk::TargetSizing::Fixed);
    depth.setExtent(16, 16);
    depth.imageInfo.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // Image and view formats are set together because the view is created on this image and the
    // formats have to agree.
    depth.imageInfo.format = depth.viewInfo.format = VK_FORMAT_D32_SFLOAT;
    EXPECT_EQ(depth.viewAspect(), VK_IMAGE_ASPECT_DEPTH_BIT);
    ASSERT_TRUE(depth.create());
    // Changed after creation just to query the aspect, which is worked out from the current view
    // format and usage. No view is created with this format.
    depth.viewInfo.format = VK_FORMAT_D24_UNORM_S8_UINT;
    EXPECT_EQ(depth.viewAspect(), VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
    Vk::RenderTarget storageOnly(&c, Vk::TargetSizing::Fixed);
    storageOnly.imageInfo.usage = VK_IMAGE_USAGE_STORAGE_BIT;
    EXPECT_EQ(storageOnly.viewAspect(), 0u);

    VkSampler sampler = VK_NULL_HANDLE;
    ASSERT_EQ(Vk::createSampler(c, colour.samplerInfo, &sampler), VK_SUCCESS);
    const VkSampler old = sampler;
    // The variable passed in already holds a sampler; the handle it holds after this call is the
    // one destroyed below.
    ASSERT_EQ(Vk::createSampler(c, colour.samplerInfo, &sampler), VK_SUCCESS);
    EXPECT_NE(sampler, VK_NULL_HANDLE);
    (void)old;
    c.functions->vkDestroySampler(c.device, sampler, nullptr);
    colour.destroy();
    depth.destroy();
    EXPECT_EQ(depth.image, VK_NULL_HANDLE);
    // Destroying marks the target dirty again, as it has no image any more.
    EXPECT_EQ(depth.dirty, 1u);
}

TEST_F(BufferTest, RegistryOwnsTargets)
{
    const std::size_t held = c.renderTargets.targets.size(); // the renderer's attachment sets
    EXPECT_EQ(Vk::registerRenderTarget(c, nullptr), nullptr);
    EXPECT_EQ(c.renderTargets.targets.size(), held);
    // Registration takes over the raw pointer and returns a shared pointer to it, so the test must
    // not delete it.
    auto* raw = new Vk::RenderTarget(&c, Vk::TargetSizing::Fixed);
    raw->setExtent(8, 8);
    std::shared_ptr<Vk::RenderTarget> a = Vk::registerRenderTarget(c, raw);
    std::shared_ptr<Vk::RenderTarget> other = Vk::registerRenderTarget(c, new Vk::RenderTarget(&c, Vk::TargetSizing::Fixed));
    ASSERT_TRUE(a->create());
    {
        // Held across both the direct change to the list and the unregister call, which therefore
        // runs with the mutex already locked by this thread.
        std::lock_guard lock(c.renderTargets.mutex);
        c.renderTargets.targets.push_back(a); // registered twice
        Vk::unregisterRenderTarget(c, raw);
    }
    // Two registrations and the duplicate made held + 3 entries. One unregister call removes both
    // entries for the same target, which leaves held + 1.
    ASSERT_EQ(c.renderTargets.targets.size(), held + 1);
    EXPECT_EQ(c.renderTargets.targets.back(), other);
    // The shared pointer a still keeps the object alive, so its image handle can be checked after
    // the GPU image is gone.
    EXPECT_EQ(a->image, VK_NULL_HANDLE); // destroyed at once
}

TEST_F(BufferTest, GpuImageUploadsIntoHostMemoryOnACpuDevice)
{
    QImage picture(5, 3, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30, 255));
    Vk::GpuImage texture(&c, picture);
    ASSERT_TRUE(texture.sync());
    EXPECT_FALSE(texture.dirty);
    EXPECT_TRUE(texture.hasProperty(Vk::BufferProperty::HostVisible));
    // On a CPU device the texture ends up host-visible, and the preference for device-local memory
    // is gone.
    EXPECT_FALSE(texture.hasProperty(Vk::BufferProperty::PreferDeviceLocal));
    EXPECT_NE(texture.view, VK_NULL_HANDLE);
    EXPECT_NE(texture.sampler, VK_NULL_HANDLE);
    texture.destroy();
    EXPECT_EQ(texture.image, VK_NULL_HANDLE);

    Vk::GpuImage empty(&c, QImage());
    // A null QImage has no pixels or size to create an image from.
    EXPECT_FALSE(empty.create());
}

TEST(VulkanContext, SubmitFailureAndCapabilities)
{
    Vk::GpuInstance gpu;
    Vk::VulkanContext c;
    c.instance = &gpu;
    Vk::reportSubmitFailure(c, VK_ERROR_DEVICE_LOST);
    ASSERT_EQ(gpu.errors.size(), 1u);
    EXPECT_EQ(gpu.errors[0], "vkQueueSubmit2 failed and returned VK_ERROR_DEVICE_LOST.");
    EXPECT_EQ(c.quitRequested.load(), 1);
    Vk::addDeviceCapability(c, Vk::DeviceCapability::Swapchain);
    Vk::addDeviceCapability(c, Vk::DeviceCapability::Swapchain);
    // Adding the same capability twice stores it once, and removing one that was never added
    // leaves the rest in place.
    EXPECT_EQ(c.capabilities.values.size(), 1u);
    Vk::removeDeviceCapability(c, Vk::DeviceCapability::Timestamps);
    EXPECT_TRUE(Vk::hasDeviceCapability(c, Vk::DeviceCapability::Swapchain));
    Vk::setRendererState(c, Vk::RendererState::Ready);
    EXPECT_EQ(Vk::rendererState(c), Vk::RendererState::Ready);
}

TEST_F(BufferTest, AtlasUploadIntoARenderTarget)
{
    Vk::RenderTarget atlas(&c, Vk::TargetSizing::Fixed);
    atlas.setExtent(8, 4);
    // The copy writes into the atlas, so it needs the transfer destination usage.
    atlas.imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    ASSERT_TRUE(atlas.create());
    Vk::ImageUploadBuffer staging(&c, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    // 8 by 4 texels at 4 bytes each, 128 bytes in all.
    staging.data.assign(8 * 4 * 4, 0x80);
    ASSERT_TRUE(staging.sync());
    EXPECT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) { Vk::recordTargetUpload(c, cb, atlas, staging.buffer, 8, 4); }));
    // The recorded copy reads this buffer, so it is destroyed only after submitImmediate has
    // returned. The atlas is not read back: the test relies on the submit result and the
    // validation count.
    staging.destroy();
    atlas.destroy();
}

TEST(SampleKernelBuffer, RotationWordsAreHalfFloatCosineAndSine)
{
    // Splits a half into 1 sign, 5 exponent and 10 mantissa bits. For 0x3C00 the exponent is 15
    // and the mantissa 0, which gives 1024 × 2^-10 = 1. A zero exponent marks a subnormal, which
    // has no implicit leading bit.
    auto fromHalf = [](uint16_t h) {
        const int exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
        const float magnitude = exponent == 0 ? std::ldexp(float(mantissa), -24)
                                              : std::ldexp(float(mantissa | 0x400), exponent - 25);
        return (h & 0x8000) ? -magnitude : magnitude;
    };
    EXPECT_EQ(Vk::toHalf(1.0f), 0x3C00);
    EXPECT_EQ(Vk::toHalf(-2.0f), 0xC000);
    EXPECT_EQ(Vk::toHalf(0.0f), 0x0000);
    // Halves just above 1 are 1/1024 apart, so 1/2048 lies midway between 0x3C00 and 0x3C01, and
    // 3/2048 midway between 0x3C01 and 0x3C02. The even neighbour wins in both cases.
    EXPECT_EQ(Vk::toHalf(1.0f + 1.0f / 2048.0f), 0x3C00); // halfway, to even
    EXPECT_EQ(Vk::toHalf(1.0f + 3.0f / 2048.0f), 0x3C02); // halfway, to even (up)
    Vk::VulkanContext c;
    // The block is filled on construction, so a context without a device is enough.
    Vk::SampleKernelBuffer kernel(&c);
    // Each odd number from 1 to 31 appears once, so the sixteen angles are spread evenly round the
    // circle, π/8 apart, in a shuffled order.
    const int multiples[16] = {1, 5, 27, 7, 19, 11, 21, 13, 29, 3, 31, 9, 25, 15, 23, 17};
    for (int j = 0; j < 16; ++j) {
        uint32_t word = 0;
        std::memcpy(&word, kernel.block.data() + 4 * j, 4);
        const double angle = multiples[j] * 3.14159265358979323846 / 16.0;
        // The low half holds the cosine and the high half the sine. Halves just below 1 are about
        // 0.0005 apart, so rounding stays well within the tolerance.
        EXPECT_NEAR(fromHalf(uint16_t(word & 0xFFFF)), std::cos(angle), 1e-3) << j;
        EXPECT_NEAR(fromHalf(uint16_t(word >> 16)), std::sin(angle), 1e-3) << j;
    }
}

TEST_F(BufferTest, WritesLargerThanTheBufferAreRefused)
{
    Vk::GpuArrayBuffer<uint8_t> small(&c);
    small.data.assign(8, 0);
    ASSERT_TRUE(small.sync());
    const std::vector<uint8_t> big(64, 1);
    // 64 bytes do not fit the 8-byte buffer, so the write is refused as a whole.
    EXPECT_FALSE(small.write(big.data(), big.size()));
    EXPECT_TRUE(small.dirty == false); // the earlier sync's state is kept
    small.destroy();
}

TEST(AlphaBufferArrays, SizesFollowTheFragmentCapacity)
{
    Vk::VulkanContext c;
    uint64_t capacity = 0;
    Vk::AlphaBufferLocks locks(&c, &capacity);
    Vk::AlphaBufferLinks links(&c, &capacity);
    Vk::AlphaBufferFragments fragments(&c, &capacity);
    struct Case {
        uint64_t capacity, locks, links, fragments;
    };
    // Locks take one bit per fragment in whole 32-bit words, links 8 bytes and fragments 16, with
    // 4 bytes as the least. For 33 fragments that is two words or 8 bytes, then 264 and 528. The
    // last row needs 64-bit arithmetic throughout.
    const Case cases[] = {{0, 4, 4, 4}, {1, 4, 8, 16}, {33, 8, 264, 528},
                          {uint64_t(1) << 33, uint64_t(1) << 30, uint64_t(1) << 36, uint64_t(1) << 37}};
    for (const Case& k : cases) {
        EXPECT_EQ(locks.sizeFor(k.capacity), k.locks) << k.capacity;
        EXPECT_EQ(links.sizeFor(k.capacity), k.links) << k.capacity;
        EXPECT_EQ(fragments.sizeFor(k.capacity), k.fragments) << k.capacity;
    }
}

TEST_F(BufferTest, AlphaBufferClearZeroesTheStore)
{
    uint64_t capacity = 100;
    Vk::AlphaBufferLocks locks(&c, &capacity);
    Vk::AlphaBufferLinks links(&c, &capacity);
    Vk::AlphaBufferFragments fragments(&c, &capacity);
    for (Vk::GpuBuffer* b : std::initializer_list<Vk::GpuBuffer*>{&locks, &links, &fragments}) {
        ASSERT_TRUE(b->create());
        void* p = nullptr;
        ASSERT_EQ(vmaMapMemory(c.allocator, b->allocation, &p), VK_SUCCESS);
        // A non-zero fill, so that bytes the clear does not reach stand out. The flush makes it
        // visible to the device even if the memory is not coherent.
        std::memset(p, 0xAB, b->createInfo.size);
        vmaFlushAllocation(c.allocator, b->allocation, 0, VK_WHOLE_SIZE);
        vmaUnmapMemory(c.allocator, b->allocation);
    }
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) { Vk::recordAlphaBufferClear(c, cb, fragments, links, locks); }));
    // 100 fragments at 16 bytes each; the links take 8 bytes each, 800 in all.
    EXPECT_EQ(readBack(fragments), std::vector<uint8_t>(1600, 0));
    EXPECT_EQ(readBack(links), std::vector<uint8_t>(800, 0));
    // lavapipe has 64-bit atomics: the lock bitmap is not in use and keeps its bytes.
    EXPECT_EQ(readBack(locks), std::vector<uint8_t>(16, 0xAB));

    Vk::AlphaBufferStorage<uint32_t> headers(&c);
    headers.data = {1, 2, 3};
    ASSERT_TRUE(headers.sync());
    EXPECT_EQ(readBack(headers), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
    for (Vk::GpuBuffer* b : std::initializer_list<Vk::GpuBuffer*>{&locks, &links, &fragments, &headers})
        b->destroy();
}
