/*
 * Tests the shader table and the pipeline classes at two levels. The plain tests fill in host-side
 * structures by hand and check index offsets, group counts and capability choices without a Vulkan
 * device. The fixture tests bring up a device, build a pipeline, record one immediate submission
 * and compare the memory it wrote word by word. Images go from creation through a layout
 * transition and a dispatch or draw to a copy into a buffer, and the layout named at each step
 * must be the one the previous step left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QVulkanDeviceFunctions>

#include "../VulkanTestHost.h"
#include "vulkan/CommandPools.h"
#include "vulkan/pipelines/ComputePipeline.h"
#include "vulkan/resources/GpuBufferClasses.h"
#include "vulkan/pipelines/GraphicsPipeline.h"
#include "render/passes/BackgroundPipeline.h"
#include "render/passes/CompositePipeline.h"
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/pipelines/ShaderCode.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// The platform's own test kernel (index 20): value[i] = i × multiplier + 1 through an address.
class FillPipeline : public Vk::ComputePipeline {
public:
    // The push block is 16 bytes, an address and two 32-bit words, and the local size is 64 by 1.
    explicit FillPipeline(Vk::VulkanContext* c) : ComputePipeline(c) { setUp(16, 64, 1, 20); }
    // The kernel reaches its memory through the pushed address, so there are no descriptors to lay
    // out.
    bool createDescriptorSetLayout() override { return true; }
};

struct PipelineTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(host.bringUp()); }
    // Runs while the host is still alive. A validation message fails the test even when every
    // value it read back was right.
    void TearDown() override
    {
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    // A colour target that can be rendered to, stored into and copied out of.
    std::unique_ptr<Vk::RenderTarget> target(uint32_t w, uint32_t h)
    {
        auto t = std::make_unique<Vk::RenderTarget>(&c, Vk::TargetSizing::Fixed);
        t->setExtent(w, h);
        // Image and view share one format. It takes four bytes per pixel, which is why the
        // readback can use one 32-bit word for each.
        t->imageInfo.format = t->viewInfo.format = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        // Storage serves the compute test, colour attachment the drawing test, and transfer source
        // the copy in readTarget.
        t->imageInfo.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        // An ASSERT would need a void function, so a failure is recorded here and the target is
        // still returned.
        EXPECT_TRUE(t->create());
        return t;
    }
    // Copies a GENERAL-layout target into host memory, one packed word per pixel.
    std::vector<uint32_t> readTarget(Vk::RenderTarget& t, VkImageLayout layout)
    {
        const uint32_t w = t.imageInfo.extent.width, h = t.imageInfo.extent.height;
        Vk::GpuArrayBuffer<uint32_t> out(&c, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
        // A 20 × 10 target needs 200 words, 800 bytes. The size is fixed before sync so that the
        // copy has room for the whole image.
        out.data.assign(size_t(w) * h, 0);
        EXPECT_TRUE(out.sync());
        EXPECT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
            // Makes the writes of the earlier submission available before the copy reads them. The
            // old layout must be the image's current one, because a transition from a wrong layout
            // does not preserve the pixels.
            VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr,
                                          VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_MEMORY_WRITE_BIT,
                                          VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT, layout,
                                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_QUEUE_FAMILY_IGNORED,
                                          VK_QUEUE_FAMILY_IGNORED, t.image, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
            VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &barrier};
            c.deviceFunctions.vkCmdPipelineBarrier2(cb, &dep);
            // Row length and image height of 0 mean tightly packed rows, so pixel (x, y) lands in
            // word y × w + x.
            VkBufferImageCopy region{0, 0, 0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1}, {0, 0, 0}, {w, h, 1}};
            c.functions->vkCmdCopyImageToBuffer(cb, t.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, out.buffer, 1, &region);
        }));
        std::vector<uint32_t> pixels(size_t(w) * h);
        void* p = nullptr;
        EXPECT_EQ(vmaMapMemory(c.allocator, out.allocation, &p), VK_SUCCESS);
        out.invalidate();
        std::memcpy(pixels.data(), p, pixels.size() * 4);
        vmaUnmapMemory(c.allocator, out.allocation);
        out.destroy();
        return pixels;
    }
    // Moves a fresh image into the layout given by `to`, which need not be GENERAL. The old layout
    // is UNDEFINED, so existing contents may be discarded: call it before the first write, not
    // between a write and its readback. With nothing earlier to wait for, the source stage is
    // NONE.
    void toGeneral(VkCommandBuffer cb, VkImage image, VkImageLayout to)
    {
        VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_NONE,
                                      VK_ACCESS_2_NONE, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                      VK_ACCESS_2_MEMORY_WRITE_BIT | VK_ACCESS_2_MEMORY_READ_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                      to, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image,
                                      {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
        VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 0, nullptr, 1, &barrier};
        c.deviceFunctions.vkCmdPipelineBarrier2(cb, &dep);
    }
    // Must stay declared before `c`, which binds to its context during construction; SetUp then
    // brings up that same object.
    VulkanTestHost host;
    Vk::VulkanContext& c = host.context;
};

// Matches the A2B10G10R10 layout: red in the lowest ten bits, alpha in the top two. Opaque red,
// packed(1023, 0, 0, 3), is 0xC00003FF. Larger arguments would spill into the neighbouring
// channel.
constexpr uint32_t packed(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 10) | (b << 20) | (a << 30); }

} // namespace

TEST(ShaderTable, IndexIsContiguousAndModulesAreSpirV)
{
    const Vk::ShaderIndexEntry* index = Vk::shaderIndex();
    uint32_t offset = 0;
    for (uint32_t i = 0; i < Vk::kShaderCount; ++i) {
        // Each module starts where the one before it ended; an entry of size 0 leaves the next at
        // the same offset.
        EXPECT_EQ(index[i].offset, offset) << i;
        EXPECT_EQ(index[i].size % 4, 0u) << i;
        offset += index[i].size;
    }
    for (int32_t i : {20, 21, 28, 35}) {
        Vk::ShaderCode holder;
        holder.index = i;
        Vk::loadShaderCode(holder);
        // A SPIR-V module opens with a header of five 32-bit words, so fewer than 20 bytes cannot
        // be one.
        ASSERT_GE(holder.code.size(), 20u) << i;
        uint32_t magic = 0;
        std::memcpy(&magic, holder.code.data(), 4);
        EXPECT_EQ(magic, 0x07230203u) << i;
    }
    Vk::ShaderCode absent;
    absent.index = 26; // used by no pipeline
    Vk::loadShaderCode(absent);
    EXPECT_TRUE(absent.code.empty());
}

TEST(ComputePipeline, GroupCountsFollowTheLocalSize)
{
    // No device is created: the context only points at local records, which must outlive the
    // pipelines using them.
    Vk::VulkanContext c;
    Vk::GpuInstance gpu;
    Vk::PhysicalDeviceRecord record;
    record.properties.limits.maxComputeWorkGroupCount[0] = 65535;
    record.properties.limits.maxComputeWorkGroupCount[1] = 65535;
    record.properties.limits.maxComputeWorkGroupCount[2] = 65535;
    c.instance = &gpu;
    c.physicalDevice = &record;
    Vk::BackgroundComputePipeline square(&c); // 16 × 16
    square.setupComputePipeline48(0);
    // Counts round up: 17 / 16 gives 2 groups and 9 / 16 gives 1.
    square.setGroupCounts(17, 9);
    EXPECT_EQ((std::vector<uint32_t>(square.groupCounts, square.groupCounts + 3)), (std::vector<uint32_t>{2, 1, 1}));
    // A zero extent leaves all the counts as they were. Had the height been taken alone, 100 rows
    // would have given 7 groups.
    square.setGroupCounts(0, 100);
    EXPECT_EQ((std::vector<uint32_t>(square.groupCounts, square.groupCounts + 3)), (std::vector<uint32_t>{2, 1, 1}));
    Vk::CompositeComputePipeline wide(&c); // 16 × 8
    wide.setupComputePipeline80(0);
    // The same extent now needs two rows of groups, since 9 / 8 rounds up to 2.
    wide.setGroupCounts(17, 9);
    EXPECT_EQ((std::vector<uint32_t>(wide.groupCounts, wide.groupCounts + 3)), (std::vector<uint32_t>{2, 2, 1}));
    // Lowered after setup, so the clamp has to use the limit as it stands at the call: 1000 / 16
    // rounds up to 63 and is cut to 3.
    record.properties.limits.maxComputeWorkGroupCount[0] = 3;
    square.setGroupCounts(1000, 16);
    EXPECT_EQ(square.groupCounts[0], 3u);
    // Setup leaves 1 in the fourth word of the push block, the value the drawing and dispatch
    // tests below also write there.
    uint32_t word3 = 0;
    std::memcpy(&word3, square.pushBlock.data() + 12, 4);
    EXPECT_EQ(word3, 1u);
}

TEST(GraphicsPipeline, BindingsAndSpecialisationFollowCapabilities)
{
    Vk::VulkanContext c;
    auto hasBinding30 = [](const Vk::GraphicsPipeline& p) {
        for (const auto& [binding, stages] : p.descriptorBindings)
            if (binding == 30)
                return true;
        return false;
    };
    // The capability is read at construction. Without 64-bit atomics the pipeline takes fragment
    // shader 31 and the extra binding 30; with them it takes shader 40 and drops the binding.
    Vk::PackedMeshPipeline withoutAtomics(&c, VK_POLYGON_MODE_FILL);
    EXPECT_TRUE(hasBinding30(withoutAtomics));
    EXPECT_EQ(withoutAtomics.fragmentShader.index, 31);
    Vk::addDeviceCapability(c, Vk::DeviceCapability::ShaderInt64Atomics);
    Vk::PackedMeshPipeline withAtomics(&c, VK_POLYGON_MODE_LINE);
    EXPECT_FALSE(hasBinding30(withAtomics));
    EXPECT_EQ(withAtomics.fragmentShader.index, 40);
    EXPECT_EQ(withAtomics.rasterizationInfo.polygonMode, VK_POLYGON_MODE_LINE);
    EXPECT_EQ(withAtomics.depthStencilInfo.depthCompareOp, VK_COMPARE_OP_GREATER_OR_EQUAL);
    EXPECT_FALSE(withAtomics.depthStencilInfo.depthBoundsTestEnable); // no depthBounds feature enabled
    EXPECT_FALSE(withAtomics.fragmentSpecialised());

    // Added after withAtomics was built, yet its answer changes from false to true below, so
    // specialisation is decided when asked, not stored at construction.
    Vk::addDeviceCapability(c, Vk::DeviceCapability::IntelMesaAtomic64Fix);
    Vk::LabelPipeline label(&c, VK_POLYGON_MODE_FILL);
    Vk::SurfacePipeline surface(&c, VK_POLYGON_MODE_FILL);
    Vk::AxesPipeline axes(&c, VK_POLYGON_MODE_FILL);
    Vk::FullscreenPipeline fullscreen(&c, VK_SAMPLE_COUNT_1_BIT);
    EXPECT_TRUE(withAtomics.fragmentSpecialised());  // 40
    EXPECT_TRUE(label.fragmentSpecialised());        // 14
    EXPECT_TRUE(surface.fragmentSpecialised());      // 0
    EXPECT_FALSE(axes.fragmentSpecialised());        // 4
    EXPECT_FALSE(fullscreen.fragmentSpecialised());  // 35

    const uint32_t before = withAtomics.dynamicStateInfo.dynamicStateCount;
    withAtomics.addDynamicState(VK_DYNAMIC_STATE_LINE_WIDTH);
    EXPECT_EQ(withAtomics.dynamicStateInfo.dynamicStateCount, before + 1);
    // Adding a state may reallocate the vector, so the create info has to point at its current
    // storage as well as count the new entry.
    EXPECT_EQ(withAtomics.dynamicStateInfo.pDynamicStates, withAtomics.dynamicStates.data());
}

TEST_F(PipelineTest, ComputeDispatchWritesThroughADeviceAddress)
{
    Vk::GpuArrayBuffer<uint32_t> values(&c, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT);
    values.data.assign(1000, 0);
    ASSERT_TRUE(values.sync());
    ASSERT_NE(values.deviceAddress, 0u);
    FillPipeline fill(&c);
    ASSERT_TRUE(fill.shader.createModule());
    ASSERT_TRUE(fill.createDescriptorSetLayout());
    ASSERT_TRUE(fill.create());
    // Two 32-bit words follow the 64-bit address without padding, giving exactly the 16 bytes the
    // pipeline declares.
    struct Push {
        uint64_t address;
        uint32_t count, multiplier;
    } push{values.deviceAddress, 1000, 3};
    // 1000 / 64 rounds up to 16 groups. They run 1024 invocations, 24 more than there are
    // elements.
    fill.setGroupCounts(1000, 1);
    EXPECT_EQ(fill.groupCounts[0], 16u);
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
        fill.bind(cb);
        fill.pushConstants(cb, &push, sizeof(push), 0);
        fill.dispatch(cb);
        // Waiting for the submission to finish does not by itself make shader writes visible to
        // the host; this barrier does.
        VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                                 VK_ACCESS_2_SHADER_WRITE_BIT, VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT};
        VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 1, &barrier, 0, nullptr, 0, nullptr};
        c.deviceFunctions.vkCmdPipelineBarrier2(cb, &dep);
    }));
    void* p = nullptr;
    ASSERT_EQ(vmaMapMemory(c.allocator, values.allocation, &p), VK_SUCCESS);
    values.invalidate();
    const auto* words = static_cast<const uint32_t*>(p);
    // The first word is 1 and the last, at index 999, is 2998.
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(words[i], i * 3 + 1) << i;
    vmaUnmapMemory(c.allocator, values.allocation);
    fill.destroy();
    values.destroy();
}

TEST_F(PipelineTest, BackgroundComputeFillsAStorageImage)
{
    auto image = target(20, 10);
    Vk::BackgroundComputePipeline background(&c);
    background.setupComputePipeline48(0);
    ASSERT_TRUE(background.shader.createModule());
    ASSERT_TRUE(background.createDescriptorSetLayout());
    ASSERT_TRUE(background.create());
    // The first two words are the target's width and height. The copy replaces all 16 header
    // bytes, so the 1 that setup left in the last word has to be repeated.
    const uint32_t header[4] = {20, 10, 0, 1};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(background.pushBlock.data(), header, 16);
    std::memcpy(background.pushBlock.data() + 16, red, 16);
    // Gives 2 × 1 groups covering 32 × 16 pixels, so the dispatch overhangs the 20 × 10 image on
    // both axes.
    background.setGroupCounts(20, 10);
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
        toGeneral(cb, image->image, VK_IMAGE_LAYOUT_GENERAL);
        background.bind(cb);
        // A storage image needs no sampler, and the layout given must be the one the transition
        // above produced.
        VkDescriptorImageInfo info{VK_NULL_HANDLE, image->view, VK_IMAGE_LAYOUT_GENERAL};
        // The destination set stays null because pushed descriptors are recorded into the command
        // buffer and Vulkan ignores that field.
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 12, 0, 1,
                                   VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &info, nullptr, nullptr};
        background.pushDescriptorSet(cb, 1, &write, 0);
        background.dispatch(cb);
    }));
    const std::vector<uint32_t> pixels = readTarget(*image, VK_IMAGE_LAYOUT_GENERAL);
    // 1.0 becomes 1023 in a ten-bit channel and 3 in the two-bit alpha. Checking every pixel also
    // catches a group count that misses an edge.
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel, packed(1023, 0, 0, 3));
    background.destroy();
    image->destroy();
}

TEST_F(PipelineTest, FullscreenQuadDrawsWithDynamicRendering)
{
    auto image = target(16, 16);
    Vk::FullscreenPipeline quad(&c, VK_SAMPLE_COUNT_1_BIT);
    ASSERT_TRUE(quad.createDescriptorSetLayout());
    ASSERT_TRUE(quad.create());
    const uint32_t header[4] = {16, 16, 0, 1};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(quad.pushBlock.data(), header, 16);
    std::memcpy(quad.pushBlock.data() + 16, blue, 16);
    ASSERT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
        // The transition comes before rendering begins, as the attachment must already be in the
        // layout named in its record.
        toGeneral(cb, image->image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        VkRenderingAttachmentInfo colour{};
        colour.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        colour.imageView = image->view;
        colour.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // The clear value is left at zero, so a pixel the quad misses reads 0 and cannot pass for
        // opaque blue.
        colour.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        VkRenderingInfo rendering{};
        rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
        rendering.renderArea = {{0, 0}, {16, 16}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &colour;
        c.deviceFunctions.vkCmdBeginRendering(cb, &rendering);
        // Viewport and scissor are set in the command buffer before the draw and cover the full 16
        // × 16 target.
        VkViewport viewport{0, 0, 16, 16, 0, 1};
        VkRect2D scissor{{0, 0}, {16, 16}};
        c.functions->vkCmdSetViewport(cb, 0, 1, &viewport);
        c.functions->vkCmdSetScissor(cb, 0, 1, &scissor);
        quad.bind(cb);
        quad.draw(cb);
        c.deviceFunctions.vkCmdEndRendering(cb);
    }));
    const std::vector<uint32_t> pixels = readTarget(*image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // Opaque blue fills bits 20 to 31, the word 0xFFF00000.
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel, packed(0, 0, 1023, 3));
    quad.destroy();
    image->destroy();
}

// The object state (three targets, depth greater-or-equal, dynamic depth write and cull mode,
// the standard push descriptors) must be valid without the depthBounds feature.
TEST_F(PipelineTest, ObjectPipelineStateIsValidOnLavapipe)
{
    Vk::InstancedMeshPipeline mesh(&c);
    Vk::setupObjectPipelineState(mesh, &c, VK_POLYGON_MODE_FILL, true);
    // One blend state for each of the three colour targets. Zeroed states turn blending off but
    // also mask out every channel, so the loop below enables all four.
    mesh.blendAttachments.assign(3, VkPipelineColorBlendAttachmentState{});
    for (auto& attachment : mesh.blendAttachments)
        attachment.colorWriteMask = 0xF;
    ASSERT_TRUE(mesh.createDescriptorSetLayout());
    // Nothing is drawn: the test rests on creation succeeding and on TearDown finding no
    // validation message.
    ASSERT_TRUE(mesh.create());
    EXPECT_FALSE(mesh.depthStencilInfo.depthBoundsTestEnable);
    mesh.destroy();
}
