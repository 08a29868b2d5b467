#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <QVulkanDeviceFunctions>

#include "../VulkanTestHost.h"
#include "vulkan/CommandPools.h"
#include "vulkan/pipelines/ComputePipeline.h"
#include "vulkan/resources/GpuBufferClasses.h"
#include "vulkan/pipelines/GraphicsPipeline.h"
#include "render/SceneRenderer.h"
#include "render/gather/InstanceRecord.h"
#include "vulkan/resources/MarchingCubesTable.h"
#include "vulkan/pipelines/ShaderCode.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

constexpr VkBufferUsageFlags kAddressed =
    VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
// A visible-list entry the culling pass did not write.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

void putAddress(std::vector<uint8_t>& block, size_t offset, VkDeviceAddress address) { std::memcpy(block.data() + offset, &address, 8); }

struct ShaderProgramsTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(host.bringUp()); }
    void TearDown() override
    {
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    void setCapability(Vk::DeviceCapability value, bool present)
    {
        if (present)
            Vk::addDeviceCapability(c, value);
        else
            Vk::removeDeviceCapability(c, value);
    }
    // Creates a compute pipeline as the scene renderer does; records its shader index.
    void createCompute(Vk::ComputePipeline& p, Vk::CompositeComputePipeline* composite = nullptr)
    {
        ASSERT_TRUE(p.shader.createModule()) << p.shader.index;
        ASSERT_TRUE(p.createDescriptorSetLayout()) << p.shader.index;
        ASSERT_TRUE(p.create()) << p.shader.index;
        // The composite also makes its variant without the transparent layers from the module.
        if (composite != nullptr) {
            EXPECT_TRUE(composite->createOpaqueVariant()) << p.shader.index;
            EXPECT_NE(composite->opaquePipeline, VK_NULL_HANDLE);
            composite->destroyOpaqueVariant();
        }
        used.insert(p.shader.index);
        p.destroy();
    }
    void createGraphics(Vk::GraphicsPipeline& p, bool plainBlending, VkSampleCountFlagBits samples)
    {
        if (plainBlending) {
            VkPipelineColorBlendAttachmentState plain{};
            plain.colorWriteMask = 0xF;
            p.blendAttachments.assign(3, plain);
        }
        p.multisampleInfo.rasterizationSamples = samples;
        p.linkRecords();
        ASSERT_TRUE(p.createDescriptorSetLayout()) << p.vertexShader.index << "/" << p.fragmentShader.index;
        ASSERT_TRUE(p.create()) << p.vertexShader.index << "/" << p.fragmentShader.index;
        used.insert(p.vertexShader.index);
        used.insert(p.fragmentShader.index);
        p.destroy();
    }
    // Maps a host-visible buffer and copies its first `size` bytes out.
    template <typename T>
    std::vector<T> readBack(Vk::GpuBuffer& buffer, size_t count)
    {
        std::vector<T> out(count);
        EXPECT_TRUE(buffer.map());
        buffer.invalidate();
        if (buffer.mapped != nullptr)
            std::memcpy(out.data(), buffer.mapped, count * sizeof(T));
        return out;
    }
    void computeBarrier(VkCommandBuffer cb)
    {
        VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                                 VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT | VK_ACCESS_2_SHADER_STORAGE_READ_BIT,
                                 VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                                 VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT | VK_ACCESS_2_SHADER_STORAGE_READ_BIT};
        VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 1, &barrier, 0, nullptr, 0, nullptr};
        c.deviceFunctions.vkCmdPipelineBarrier2(cb, &dep);
    }
    // Culls `records` (27 words each) with shader 9 or 39 under the given flags and pixels per
    // unit, the view an identity model-view-projection: the four draw commands, the visible
    // lists (four levels of `count` records) and the four counter records it left.
    struct CullResult {
        std::vector<uint32_t> commands, lists, counters;
    };
    CullResult runCull(int32_t shader, uint32_t flags, float pixelsPerUnit, const std::vector<std::vector<uint32_t>>& records)
    {
        CullResult result;
        Vk::GpuArrayBuffer<uint32_t> instances(&c, kAddressed), counters(&c, kAddressed), commands(&c, kAddressed),
            visible(&c, kAddressed), view(&c, kAddressed);
        for (const auto& record : records)
            instances.data.insert(instances.data.end(), record.begin(), record.end());
        const auto count = static_cast<uint32_t>(records.size());
        view.data.assign(188, 0);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(view.data.data() + 48, identity, 64); // the model-view-projection (fourth matrix)
        counters.data.assign(12, 0);
        for (int j = 0; j < 4; ++j)
            counters.data[3 * j + 1] = counters.data[3 * j + 2] = 1;
        commands.data.assign(20, 0);
        visible.data.assign(4 * count, kNoIndex); // one instance index per instance and level
        const std::vector<Vk::GpuBuffer*> buffers{&instances, &counters, &commands, &visible, &view};
        bool ready = true;
        for (Vk::GpuBuffer* b : buffers)
            ready = b->sync() && ready;
        Vk::CullComputePipeline cull(&c);
        cull.setupComputePipeline88(shader);
        if (ready && cull.shader.createModule() && cull.createDescriptorSetLayout() && cull.create()) {
            std::vector<uint8_t> push(88, 0);
            std::memcpy(push.data(), &count, 4);
            std::memcpy(push.data() + 4, &flags, 4);
            putAddress(push, 8, view.deviceAddress);
            putAddress(push, 16, instances.deviceAddress);
            putAddress(push, 24, counters.deviceAddress);
            putAddress(push, 32, commands.deviceAddress);
            putAddress(push, 40, visible.deviceAddress);
            std::memcpy(push.data() + 56, &pixelsPerUnit, 4);
            cull.setGroupCounts(count, 1);
            EXPECT_TRUE(Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
                cull.bind(cb);
                cull.pushConstants(cb, push.data(), 88, 0);
                cull.dispatch(cb);
            }));
            result.commands = readBack<uint32_t>(commands, 20);
            result.lists = readBack<uint32_t>(visible, visible.data.size());
            result.counters = readBack<uint32_t>(counters, 12);
        } else {
            ADD_FAILURE() << "culling pipeline " << shader;
        }
        cull.destroy();
        for (Vk::GpuBuffer* b : buffers)
            b->destroy();
        return result;
    }
    VulkanTestHost host;
    Vk::VulkanContext& c = host.context;
    std::set<int32_t> used;
};

// An instance record: entity, colour, transform (scale s at centre), flag word, identity block.
std::vector<uint32_t> instance(uint32_t entity, float x, float y, float z, float s, bool visible)
{
    std::vector<float> f(27, 0.0f);
    f[2] = s;
    f[7] = s;
    f[12] = s;
    f[14] = x;
    f[15] = y;
    f[16] = z;
    f[17] = 1.0f;
    f[18] = f[22] = f[26] = 1.0f;
    std::vector<uint32_t> words(27);
    std::memcpy(words.data(), f.data(), 27 * 4);
    words[0] = entity;
    words[1] = 0xFF0000FFu;
    words[5] = visible ? (1u << 16) : 0u; // flag word in place of column 0, row 3
    return words;
}

} // namespace

// Every program of the built-in table creates its pipeline on the device, under each capability
// variant that selects it: as lavapipe offers (64-bit atomics, float16), without them (the lock
// bitmap store and 32-bit vertices), and with the Intel fixes (specialised store, the
// ambient-occlusion variants). Afterwards every shipped index has been used.
TEST_F(ShaderProgramsTest, EveryProgramCreatesItsPipeline)
{
    const bool atomics = Vk::hasDeviceCapability(c, Vk::DeviceCapability::ShaderInt64Atomics);
    const bool float16 = Vk::hasDeviceCapability(c, Vk::DeviceCapability::ShaderFloat16);
    struct Variant {
        bool atomics, float16, intelFixes;
    };
    for (const Variant v : {Variant{true, true, false}, Variant{false, false, false}, Variant{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "atomics " << v.atomics << " float16 " << v.float16 << " fixes " << v.intelFixes);
        setCapability(Vk::DeviceCapability::ShaderInt64Atomics, v.atomics && atomics);
        setCapability(Vk::DeviceCapability::ShaderFloat16, v.float16 && float16);
        setCapability(Vk::DeviceCapability::IntelFloat16Fix, v.intelFixes);
        setCapability(Vk::DeviceCapability::IntelMesaAtomic64Fix, v.intelFixes && atomics);
        for (int variant : {0, 1}) {
            Vk::BackgroundComputePipeline background(&c);
            background.setupComputePipeline48(variant);
            createCompute(background);
            Vk::CompositeComputePipeline composite(&c);
            composite.setupComputePipeline80(variant);
            createCompute(composite, &composite);
            Vk::ViewOutputComputePipeline output(&c);
            output.setupComputePipeline128(variant);
            createCompute(output);
            Vk::AmbientOcclusionPipeline occlusion(&c);
            occlusion.setupComputePipeline120();
            occlusion.chooseShader(variant == 1);
            createCompute(occlusion);
            Vk::SurfaceExtractPipeline extract(&c);
            extract.setupComputePipelineB80(variant);
            extract.chooseShader();
            createCompute(extract);
        }
        for (int32_t index : {9, 39, 6}) {
            Vk::CullComputePipeline cull(&c);
            cull.setupComputePipeline88(index);
            createCompute(cull);
        }
        Vk::BlurComputePipeline blur(&c);
        blur.setupBlurPipeline();
        createCompute(blur);

        for (VkSampleCountFlagBits samples : {VK_SAMPLE_COUNT_1_BIT, VK_SAMPLE_COUNT_4_BIT}) {
            Vk::FullscreenPipeline quad(&c, samples);
            createGraphics(quad, false, samples);
            for (VkPolygonMode mode : {VK_POLYGON_MODE_FILL, VK_POLYGON_MODE_LINE}) {
                Vk::InstancedMeshPipeline cones(&c);
                Vk::setupObjectPipelineState(cones, &c, mode, true);
                createGraphics(cones, true, samples);
                Vk::PackedMeshPipeline spheres(&c, mode);
                createGraphics(spheres, true, samples);
                Vk::PulledVertexPipeline cylinders(&c, mode);
                createGraphics(cylinders, true, samples);
                Vk::InstancedMeshPipeline ellipsoids(&c);
                Vk::setupObjectPipelineState(ellipsoids, &c, mode, false);
                createGraphics(ellipsoids, true, samples);
                Vk::PolyhedronFacePipeline smooth(&c), flat(&c);
                Vk::setupObjectPipelineState2(smooth, &c, mode);
                createGraphics(smooth, true, samples);
                Vk::setupObjectPipelineState2(flat, &c, mode);
                flat.fragmentShader.index = Vk::hasDeviceCapability(c, Vk::DeviceCapability::ShaderInt64Atomics) ? 42 : 41;
                Vk::loadShaderCode(flat.fragmentShader);
                createGraphics(flat, true, samples);
                Vk::SurfacePipeline surface(&c, mode);
                createGraphics(surface, true, samples);
                Vk::AxesPipeline axes(&c, mode);
                createGraphics(axes, true, samples);
                Vk::LabelPipeline label(&c, mode);
                createGraphics(label, false, samples);
            }
        }
        Vk::OverlayLabelPipeline overlay(&c);
        createGraphics(overlay, false, VK_SAMPLE_COUNT_1_BIT);
    }
    setCapability(Vk::DeviceCapability::ShaderInt64Atomics, atomics);
    setCapability(Vk::DeviceCapability::ShaderFloat16, float16);
    setCapability(Vk::DeviceCapability::IntelFloat16Fix, false);
    setCapability(Vk::DeviceCapability::IntelMesaAtomic64Fix, false);

    std::set<int32_t> shipped;
    for (int32_t i = 0; i < static_cast<int32_t>(Vk::kShaderCount); ++i)
        if (Vk::shaderIndex()[i].size != 0 && i != 20) // 20: the platform's own test kernel
            shipped.insert(i);
    EXPECT_EQ(used, shipped);
    EXPECT_EQ(shipped.size(), 42u); // 46 indices, of which 20, 26, 29 and 36 belong to no pipeline
}

// Culling: an invisible instance and one outside the view are dropped; the index of the visible
// one (the first of three) goes into the visible list of its level, and nothing else into any
// list, and it is counted in that level's draw command.
TEST_F(ShaderProgramsTest, CullingFillsTheLevelOfEachVisibleInstance)
{
    for (int32_t shader : {9, 39}) {
        SCOPED_TRACE(shader);
        // Radius 0.1 at 100 pixels per unit: 10 pixels, level 2 with level of detail.
        const CullResult r = runCull(shader, shader == 39 ? 1u : 0u, 100.0f,
                                     {instance(7, 0, 0, 0.5f, 0.1f, true), instance(8, 0, 0, 0.5f, 0.1f, false),
                                      instance(9, 5, 0, 0.5f, 0.1f, true)});
        ASSERT_EQ(r.commands.size(), 20u);
        const uint32_t level = shader == 39 ? 2u : 0u;
        for (uint32_t j = 0; j < 4; ++j)
            EXPECT_EQ(r.commands[5 * j + 1], j == level ? 1u : 0u) << "level " << j;
        ASSERT_EQ(r.lists.size(), 12u);
        for (uint32_t k = 0; k < 12; ++k)
            EXPECT_EQ(r.lists[k], k == level * 3 ? 0u : kNoIndex) << "entry " << k;
        EXPECT_EQ(r.counters[3 * level], 1u);
    }
}

// The level of a long thin instance (columns 0.1, 0.1 and 1 long at 100 pixels per unit): in a
// slot of cylinders or cones (flag bit 4) it follows the 10-pixel ring radius, elsewhere (a
// prolate ellipsoid drawn with sphere meshes) the 100-pixel longest column. A displacement-
// ellipsoid band (flag bit 1) keeps unit axes in its columns and its semi-axes in their last
// row (the first as the half of the flag word): semi-axes 0.1, 0.1 and 1 give the 100 pixels of
// the longest, and semi-axes of 0.1 the 10 pixels of level 2, however long the unit axes are.
TEST_F(ShaderProgramsTest, CullingLevelFollowsTheRingRadiusOfCylinders)
{
    std::vector<uint32_t> thin = instance(5, 0, 0, 0.5f, 0.1f, true);
    const float length = 1.0f;
    std::memcpy(&thin[12], &length, 4); // column 2, the axis
    auto band = [](float l0, float l1, float l2) {
        std::vector<uint32_t> r = instance(6, 0, 0, 0.5f, 1.0f, true);
        r[5] = Vk::makeFlagWord(1u, l0); // visible
        std::memcpy(&r[9], &l1, 4);
        std::memcpy(&r[13], &l2, 4);
        return r;
    };
    struct Case {
        std::vector<uint32_t> record;
        uint32_t flags, level;
    };
    const Case cases[] = {{thin, 1u | 16u, 2u}, {thin, 1u, 0u}, {thin, 16u, 0u},
                          {band(0.1f, 0.1f, 1.0f), 1u | 2u, 0u}, {band(0.1f, 0.1f, 0.1f), 1u | 2u, 2u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << k.flags << " entity " << k.record[0]);
        const CullResult r = runCull(39, k.flags, 100.0f, {k.record});
        ASSERT_EQ(r.commands.size(), 20u);
        for (uint32_t j = 0; j < 4; ++j)
            EXPECT_EQ(r.commands[5 * j + 1], j == k.level ? 1u : 0u) << "level " << j;
    }
}

// Surface extraction on a sphere-like field: the counting run finds the vertex count the
// marching-cubes table gives on the processor, for both levels, and the generating run puts the
// positive level's vertices on the iso sphere with normals pointing out of it.
TEST_F(ShaderProgramsTest, SurfaceExtractionAgreesWithTheTable)
{
    constexpr uint32_t n = 10;
    const float iso = 0.25f;
    auto field = [](uint32_t x, uint32_t y, uint32_t z) {
        const float dx = x - 4.5f, dy = y - 4.5f, dz = z - 4.5f;
        return 1.0f - (dx * dx + dy * dy + dz * dz) / 16.0f;
    };
    Vk::GpuArrayBuffer<float> volume(&c, kAddressed);
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x)
                volume.data.push_back(field(x, y, z));
    const Vk::MarchingCubesTables& t = Vk::marchingCubesTables();
    uint32_t expected[2] = {0, 0};
    for (uint32_t z = 0; z + 1 < n; ++z)
        for (uint32_t y = 0; y + 1 < n; ++y)
            for (uint32_t x = 0; x + 1 < n; ++x)
                for (int level = 0; level < 2; ++level) {
                    unsigned configuration = 0;
                    for (int k = 0; k < 8; ++k) {
                        const float v = field(x + t.corners[k][0], y + t.corners[k][1], z + t.corners[k][2]);
                        if (level == 0 ? v > iso : v < -iso)
                            configuration |= 1u << k;
                    }
                    expected[level] += 3u * t.triangleCounts[configuration];
                }
    ASSERT_GT(expected[0], 0u);
    ASSERT_GT(expected[1], 0u);

    Vk::GpuArrayBuffer<uint32_t> parameters(&c, kAddressed | VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT);
    parameters.data.assign(39, 0);
    parameters.data[8] = parameters.data[9] = parameters.data[10] = n;
    std::memcpy(&parameters.data[11], &iso, 4);
    const float negative = -iso;
    std::memcpy(&parameters.data[12], &negative, 4);
    Vk::MarchingCubesTableBuffer table(&c);
    ASSERT_TRUE(volume.sync());
    ASSERT_TRUE(parameters.sync());
    ASSERT_TRUE(table.sync());
    ASSERT_NE(table.deviceAddress, 0u);

    const bool float16 = Vk::hasDeviceCapability(c, Vk::DeviceCapability::ShaderFloat16);
    Vk::removeDeviceCapability(c, Vk::DeviceCapability::ShaderFloat16); // the 24-byte vertices
    Vk::SurfaceExtractPipeline counting(&c), generating(&c);
    counting.setupComputePipelineB80(0);
    generating.setupComputePipelineB80(1);
    generating.chooseShader();
    if (float16)
        Vk::addDeviceCapability(c, Vk::DeviceCapability::ShaderFloat16);
    EXPECT_EQ(generating.shader.index, 30);
    for (Vk::SurfaceExtractPipeline* p : {&counting, &generating}) {
        ASSERT_TRUE(p->shader.createModule());
        ASSERT_TRUE(p->createDescriptorSetLayout());
        ASSERT_TRUE(p->create());
        p->setGroupCounts(n, n);
    }
    auto run = [&](Vk::SurfaceExtractPipeline& p, VkDeviceAddress vertices) {
        putAddress(p.pushBlock, 0, table.deviceAddress);
        putAddress(p.pushBlock, 8, volume.deviceAddress);
        putAddress(p.pushBlock, 16, parameters.deviceAddress);
        putAddress(p.pushBlock, 24, vertices);
        return Vk::submitImmediate(c, [&](VkCommandBuffer cb) {
            p.bind(cb);
            for (uint32_t pass : {0u, 1u}) {
                std::memcpy(p.pushBlock.data() + 32, &pass, 4);
                p.dispatch(cb);
                computeBarrier(cb);
            }
        });
    };
    ASSERT_TRUE(run(counting, 0));
    std::vector<uint32_t> counted = readBack<uint32_t>(parameters, 39);
    EXPECT_EQ(counted[0], expected[0]);
    EXPECT_EQ(counted[4], expected[1]);

    Vk::GpuArrayBuffer<float> vertices(&c, kAddressed | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    vertices.data.assign(size_t(expected[0] + expected[1]) * 6, 0.0f);
    ASSERT_TRUE(vertices.sync());
    parameters.data[0] = parameters.data[4] = 0;
    parameters.data[6] = expected[0]; // the negative level follows the positive one
    parameters.dirty = true;
    ASSERT_TRUE(parameters.sync());
    ASSERT_TRUE(run(generating, vertices.deviceAddress));
    counted = readBack<uint32_t>(parameters, 39);
    EXPECT_EQ(counted[0], expected[0]);
    EXPECT_EQ(counted[4], expected[1]);
    const std::vector<float> v = readBack<float>(vertices, vertices.data.size());
    const float radius = std::sqrt((1.0f - iso) * 16.0f);
    for (uint32_t i = 0; i < expected[0]; ++i) {
        const float px = v[6 * i] * (n - 1) - 4.5f, py = v[6 * i + 1] * (n - 1) - 4.5f, pz = v[6 * i + 2] * (n - 1) - 4.5f;
        const float r = std::sqrt(px * px + py * py + pz * pz);
        ASSERT_NEAR(r, radius, 0.15f) << i;
        const float outward = (v[6 * i + 3] * px + v[6 * i + 4] * py + v[6 * i + 5] * pz) / r;
        ASSERT_GT(outward, 0.9f) << i;
    }
    counting.destroy();
    generating.destroy();
    for (Vk::GpuBuffer* b : {static_cast<Vk::GpuBuffer*>(&volume), static_cast<Vk::GpuBuffer*>(&parameters),
                             static_cast<Vk::GpuBuffer*>(&table), static_cast<Vk::GpuBuffer*>(&vertices)})
        b->destroy();
}
