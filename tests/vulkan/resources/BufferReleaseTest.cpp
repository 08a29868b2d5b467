/*
 * Builds containers of GPU buffer records on a live test device and checks which axes are picked
 * for drawing and how each container kind is released. Counting wrappers around the real buffer
 * classes raise one shared integer on every destroy call made through them, so a release is judged
 * by that count and by the container ending up empty. The integer is set back to zero before each
 * release, since creating a buffer counts too. The validation message total is compared with zero
 * last, after all the releases have run.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../VulkanTestHost.h"
#include "vulkan/resources/BufferRelease.h"
#include "vulkan/resources/GpuBufferClasses.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// A buffer class that counts its destroy calls.
template <typename Buffer>
struct Counted : Buffer {
    Counted(Vk::VulkanContext* context, int* counter) : Buffer(context), counter(counter) {}
    // Being an override, it also counts calls made through a plain GpuBuffer pointer. A call from
    // a base class constructor or destructor would not reach it, so the counter sees only calls on
    // a complete object.
    void destroy() override
    {
        ++*counter;
        Buffer::destroy();
    }
    int* counter;
};

struct AxesRecord {
    AxesRecord(Vk::VulkanContext* c, int* n) : parameterBuffer(c, n), meshDataBuffer(c, n), meshIndexBuffer(c, n) {}
    Counted<Vk::ParameterBlockBuffer> parameterBuffer;
    Counted<Vk::AxesInstanceBuffer<float>> meshDataBuffer;
    Counted<Vk::IndexArrayBuffer> meshIndexBuffer;
    bool opaque = true;
};

struct SurfaceRecord {
    SurfaceRecord(Vk::VulkanContext* c, int* n) : volumeBuffer(c, n), parameterBuffer(c, n), vertexBuffer(c, n) {}
    Counted<Vk::SurfaceVolumeBuffer> volumeBuffer;
    Counted<Vk::SurfaceParameterBuffer> parameterBuffer;
    Counted<Vk::SurfaceVertexBuffer> vertexBuffer;
};

struct FaceRecord {
    FaceRecord(Vk::VulkanContext* c, int* n) : buffer(c, n) {}
    Counted<Vk::GpuArrayBuffer<uint8_t>> buffer;
};

} // namespace

// The axes a pass draws, and the releases of every container kind: GPU objects destroyed
// first, records freed, containers emptied.
TEST(BufferRelease, DrawableAxesAndReleases)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    Vk::VulkanContext* c = &host.context;
    int destroyed = 0;
    std::map<uint32_t, std::unique_ptr<AxesRecord>> axes;
    auto add = [&](uint32_t entity, bool opaque, bool vertices, bool indexBuffer) {
        auto record = std::make_unique<AxesRecord>(c, &destroyed);
        record->opaque = opaque;
        if (vertices)
            record->meshDataBuffer.data.assign(6, 1.0f);
        record->meshIndexBuffer.use32 = true;
        record->meshIndexBuffer.indices32 = {0, 0, 0};
        // Synced even when the vertex data is empty, so entity 9 is left out for having no
        // vertices and not for a failed sync.
        EXPECT_TRUE(record->meshDataBuffer.sync());
        if (indexBuffer) {
            EXPECT_TRUE(record->meshIndexBuffer.sync());
        }
        axes.emplace(entity, std::move(record));
    };
    add(3, true, true, true);
    add(5, false, true, true);
    add(9, true, false, true);  // no arrow vertices
    add(11, true, true, false); // index buffer not on the GPU
    axes.emplace(13, nullptr);  // a hole in the map is skipped
    // Of the opaque records only 3 has both vertices and a synced index buffer; 9 and 11 each lack
    // one of them. Entity 5 is complete but not opaque, so it appears in the second list alone.
    EXPECT_EQ(Vk::collectDrawableAxes(axes, true), std::vector<uint32_t>{3});
    EXPECT_EQ(Vk::collectDrawableAxes(axes, false), std::vector<uint32_t>{5});
    destroyed = 0; // creation destroys first as well
    Vk::releaseAxesBuffers(axes);
    EXPECT_TRUE(axes.empty());
    // Four real records with three buffers each give 12; the null entry adds nothing.
    EXPECT_EQ(destroyed, 12);

    destroyed = 0;
    std::unordered_map<uint32_t, std::unique_ptr<SurfaceRecord>> surfaces;
    surfaces.emplace(1, std::make_unique<SurfaceRecord>(c, &destroyed));
    surfaces.emplace(2, std::make_unique<SurfaceRecord>(c, &destroyed));
    Vk::releaseSurfaceBuffers(surfaces);
    EXPECT_TRUE(surfaces.empty());
    // Two records of three buffers; they count although none was ever synced.
    EXPECT_EQ(destroyed, 6);

    destroyed = 0;
    std::unordered_map<uint16_t, Vk::GpuBuffer*> slots; // owning raw pointers
    auto* slot = new Counted<Vk::GpuArrayBuffer<uint8_t>>(c, &destroyed);
    slot->data.assign(16, 0);
    ASSERT_TRUE(slot->sync());
    slots.emplace(uint16_t(8), slot);
    slots.emplace(uint16_t(9), new Counted<Vk::GpuArrayBuffer<uint8_t>>(c, &destroyed));
    // Reset again because the sync above may already have counted a destroy.
    destroyed = 0;
    Vk::releaseBufferSlots(slots);
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(destroyed, 2);

    destroyed = 0;
    std::unordered_map<uint32_t, std::unique_ptr<FaceRecord>> faces;
    faces.emplace(4, std::make_unique<FaceRecord>(c, &destroyed));
    std::vector<uint32_t> lists[4] = {{4}, {}, {4}, {}};
    auto header = std::make_unique<int>(7);
    Vk::releaseBufferRecordList(faces, lists, header);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(destroyed, 1);
    // Zero capacity means the list's memory was given back; a plain clear() may leave the capacity
    // as it was.
    EXPECT_EQ(lists[0].capacity(), 0u);
    EXPECT_EQ(header, nullptr);

    // Clearing frees the records without touching their GPU objects.
    destroyed = 0;
    faces.emplace(5, std::make_unique<FaceRecord>(c, &destroyed));
    Vk::clearBufferRecordMap(faces);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}
