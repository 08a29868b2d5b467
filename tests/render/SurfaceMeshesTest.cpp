// Surface meshes on lavapipe: volume upload and its sizing, marching cubes through the counting
// and generating runs, vertex-buffer sizing by vertex format, appearance refresh without compute
// work, the guards against grids larger than the device or data shorter than the grid, and the
// processor's copy of the extraction (DrawnSurface) against what the GPU made.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "../vulkan/VulkanTestHost.h"
#include "RenderFixture.h"
#include "render/DrawnSurface.h"
#include "render/SurfaceMeshes.h"
#include "scene/surfaces/SurfaceEntity.h"
#include "vulkan/pipelines/ComputePipeline.h"
#include "render/passes/SurfaceExtractPipeline.h"
#include "vulkan/VulkanContext.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

// Owns one device and one scene, and runs the surface steps by hand (upload, extraction, refresh),
// with no render view in between. A test makes a surface with makeSurface, changes it through
// f.edit, calls update and then looks at the record the steps left in `surfaces`.
class SurfaceMeshesTest : public testing::Test {
protected:
    // The host must be up before anything is made on its context. The extraction struct holds
    // plain pointers to the fixture's members, so it is valid just as long as they are.
    void SetUp() override
    {
        ASSERT_TRUE(host.bringUp());
        // Remembers what the device really offers, because tests remove the capability and
        // TearDown has to put it back.
        float16 = Vk::hasDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
        ASSERT_TRUE(table.sync());
        ASSERT_TRUE(readBack.create());
        counting.setupComputePipelineB80(0);
        ASSERT_TRUE(makePipelines());
        extraction.context = &host.context;
        extraction.table = &table;
        extraction.counting = &counting;
        extraction.generating = generating.get();
        extraction.readBack = &readBack;
        // The extraction reports the vertices it counted through this pointer; tests read `total`
        // after an update.
        extraction.total = &total;
    }
    // The generating pipeline follows the ShaderFloat16 capability.
    bool makePipelines()
    {
        // Called again by tests that switch the capability, so the previous pipeline gives up its
        // Vulkan objects before it is replaced.
        if (generating)
            generating->destroy();
        generating = std::make_unique<Vk::SurfaceExtractPipeline>(&host.context);
        generating->setupComputePipelineB80(1);
        generating->chooseShader();
        // The assignment above freed the old pipeline object; without this line the extraction
        // would keep pointing at it after a second call.
        extraction.generating = generating.get();
        // The null check lets the counting pipeline, made by the first call, be kept by later
        // ones, while the fresh generating pipeline is built. The shader module and the descriptor
        // set layout come before the pipeline that needs them.
        for (Vk::SurfaceExtractPipeline* p : {&counting, generating.get()})
            if (p->pipeline == VK_NULL_HANDLE
                && (!p->shader.createModule() || !p->createDescriptorSetLayout() || !p->create()))
                return false;
        return true;
    }
    // Releases the GPU objects by hand while the host and its device still exist.
    void TearDown() override
    {
        Vk::destroySurfaceBuffers(surfaces);
        counting.destroy();
        if (generating)
            generating->destroy();
        table.destroy();
        readBack.destroy();
        if (float16)
            Vk::addDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
        // Checked after the releases above, so that a validation message raised by destroying
        // something also fails the test.
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }

    // A surface of n points per axis whose value is `field(i, j, k)`; `values` may cut the data.
    template <typename Field>
    entt::entity makeSurface(std::array<std::uint32_t, 3> n, Field field, std::size_t values = ~std::size_t{0})
    {
        const SurfaceEntity s = f.structure->surfaceManager.createSurface();
        f.edit([&](entt::registry&, Scene::SceneContext&) {
            SurfaceEntity e(f.structure.get(), s.entity);
            e.setGridSize(n[0], n[1], n[2]);
            std::vector<double>& data = e.getData();
            data.clear();
            // k runs fastest: point (i, j, k) is stored at (i · n[1] + j) · n[2] + k, so on a 10³
            // grid point (1, 2, 3) is value 123. Cutting the data therefore drops the planes of
            // highest i first: with `values` 500 the planes i = 0 to 4 are stored and 5 to 9 are
            // missing. The default limit is the largest size_t and cuts nothing.
            for (std::uint32_t i = 0; i < n[0]; ++i)
                for (std::uint32_t j = 0; j < n[1]; ++j)
                    for (std::uint32_t k = 0; k < n[2]; ++k)
                        if (data.size() < values)
                            data.push_back(field(i, j, k));
            e.updateModelMatrix();
        });
        return s.entity;
    }
    void setGrid(entt::entity e, std::array<std::uint32_t, 3> n, double value)
    {
        f.edit([&](entt::registry&, Scene::SceneContext&) {
            SurfaceEntity s(f.structure.get(), e);
            s.setGridSize(n[0], n[1], n[2]);
            // The first factor is widened so that the product is formed in size_t rather than in
            // 32 bits.
            s.getData().assign(std::size_t{n[0]} * n[1] * n[2], value);
        });
    }
    // One per-frame update of the surfaces.
    bool update(std::uint8_t dirty = 0)
    {
        std::vector<entt::entity> drawable = Vk::drawableSurfaces(*f.structure);
        Vk::uploadSurfaceVolumes(extraction, surfaces, *f.structure, drawable);
        // The list is taken afresh, so extraction and refresh work on what is drawable after the
        // upload.
        drawable = Vk::drawableSurfaces(*f.structure);
        const bool generated = Vk::extractSurfaces(extraction, surfaces, *f.structure, drawable);
        const bool refreshed = Vk::refreshSurfaces(extraction, surfaces, dirty, *f.structure, drawable);
        // Both results are stored before they are combined; joining the calls directly with ||
        // would skip the refresh whenever something was generated.
        return generated || refreshed;
    }
    // Finds a surface only once an upload has made its record, so call update first. Tests keep
    // the reference across later updates.
    Vk::SurfaceRenderRecord& record(entt::entity e) { return *surfaces.at(static_cast<std::uint32_t>(e)); }
    template <typename T>
    std::vector<T> read(Vk::GpuBuffer& b, std::size_t count)
    {
        // Copies `count` elements from the start of the buffer, which must be at least that long.
        // A buffer that was already mapped stays mapped, and one that cannot be mapped gives an
        // empty vector.
        std::vector<T> out(count);
        const bool wasMapped = b.mapped != nullptr;
        if (!wasMapped && !b.map())
            return {};
        // Makes the GPU's writes visible to the processor where the memory is not host coherent;
        // it has to come before the copy.
        b.invalidate();
        std::memcpy(out.data(), b.mapped, count * sizeof(T));
        if (!wasMapped)
            b.unmap();
        return out;
    }

    // Declared first because the members below take the address of its context in their
    // initialisers; it is also destroyed after them.
    QuorvinTest::VulkanTestHost host;
    rendertest::Fixture f;
    bool float16 = false;
    Vk::MarchingCubesTableBuffer table{&host.context};
    Vk::RendererStorageBuffer readBack{&host.context};
    Vk::SurfaceExtractPipeline counting{&host.context};
    // Held by pointer because makePipelines replaces the whole object when the vertex format
    // changes.
    std::unique_ptr<Vk::SurfaceExtractPipeline> generating;
    Vk::SurfaceExtraction extraction;
    Vk::SurfaceBufferMap surfaces;
    std::uint32_t total = 0;
};

// Distance from the middle of a 10³ grid, which falls between points 4 and 5 of each axis. Values
// run from about 0.87 at the eight innermost points to about 7.79 at the corners, and are never
// negative.
double distanceFromCentre(std::uint32_t i, std::uint32_t j, std::uint32_t k)
{
    const double x = i - 4.5, y = j - 4.5, z = k - 4.5;
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

TEST_F(SurfaceMeshesTest, DistanceGridIsExtractedAndAGrownGridLosesReadiness)
{
    const entt::entity e = makeSurface({10, 10, 10}, distanceFromCentre);
    // Level 3 lies inside the range of the distances, and −3 is never reached, so the triangles
    // all belong to the positive level.
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 3.0f); });
    EXPECT_TRUE(update());
    Vk::SurfaceRenderRecord& r = record(e);
    // 10 · 10 · 10 points at 4 bytes each, although the scene holds them as doubles.
    EXPECT_EQ(r.volume.createInfo.size, 4000u);
    EXPECT_GT(r.vertexCount, 0u);
    EXPECT_EQ(r.vertexCount % 3, 0u);
    EXPECT_EQ(total, r.vertexCount);
    EXPECT_EQ(r.ready, 1);
    // Six components a vertex, three of position and three of normal: 2 bytes each as half floats,
    // 4 as full floats.
    const std::uint64_t vertexSize = float16 ? 12 : 24;
    // The buffer has room for twice the counted vertices.
    EXPECT_EQ(r.vertices.createInfo.size, 2 * r.vertexCount * vertexSize);
    // The draw commands: the positive level's count, then the negative level after it.
    const std::vector<std::uint32_t> block = read<std::uint32_t>(r.parameters, 39);
    // Each command is four words in the order of VkDrawIndirectCommand, so word 4 is the second
    // command's vertex count, word 6 its first vertex and word 7 its first instance.
    EXPECT_EQ(block[0] + block[4], r.vertexCount);
    EXPECT_EQ(block[6], block[0]);
    EXPECT_EQ(block[7], 1u);
    EXPECT_TRUE(Vk::hasSurfaces(surfaces, true));
    EXPECT_FALSE(Vk::hasSurfaces(surfaces, false));
    EXPECT_FALSE(update()) << "a ready surface without request is left alone";

    setGrid(e, {20, 10, 10}, 1.0);
    // Only the upload is run here, not update(): an extraction afterwards could make the surface
    // ready again and hide that the upload cleared the flag.
    const std::vector<entt::entity> drawable = Vk::drawableSurfaces(*f.structure);
    Vk::uploadSurfaceVolumes(extraction, surfaces, *f.structure, drawable);
    // 20 · 10 · 10 points at 4 bytes each.
    EXPECT_EQ(r.volume.createInfo.size, 8000u);
    EXPECT_EQ(r.ready, 0);
}

TEST_F(SurfaceMeshesTest, GridWithoutCrossingStaysNotReadyAndIsCountedAgain)
{
    const entt::entity e = makeSurface({6, 6, 6}, [](auto, auto, auto) { return 0.5; });
    // The grid is 0.5 throughout, so neither 2 nor −2 is crossed.
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 2.0f); });
    for (int pass = 0; pass < 2; ++pass) {
        // A value the count cannot give here, so the zero below shows that this pass wrote it. The
        // second pass shows that a surface which is not ready is counted again without any
        // request.
        total = 77;
        EXPECT_FALSE(update());
        EXPECT_EQ(total, 0u) << "counted on every update";
        EXPECT_EQ(record(e).vertexCount, 0u);
        EXPECT_EQ(record(e).ready, 0);
        EXPECT_EQ(record(e).vertices.buffer, VK_NULL_HANDLE);
    }
    EXPECT_FALSE(Vk::hasSurfaces(surfaces, true));
}

TEST_F(SurfaceMeshesTest, VerticesAreGridFractionsAlongTheFirstGridAxis)
{
    // Values rise along i only, on a grid of unequal counts: every vertex of the positive
    // level lies halfway between i = 1 and i = 2, whatever its j and k.
    const entt::entity e = makeSurface({4, 3, 5}, [](std::uint32_t i, auto, auto) { return i >= 2 ? 1.0 : 0.0; });
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 0.5f); });
    // Forces full-float vertices so the buffer can be read as plain floats. The pipelines must be
    // remade before the update, since the shader is chosen there.
    Vk::removeDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
    ASSERT_TRUE(makePipelines());
    ASSERT_TRUE(update());
    Vk::SurfaceRenderRecord& r = record(e);
    ASSERT_GT(r.vertexCount, 0u);
    // Six floats a vertex, position then normal. Only the counted vertices are read, not the spare
    // room behind them.
    const std::vector<float> v = read<float>(r.vertices, std::size_t{r.vertexCount} * 6);
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        ASSERT_NEAR(v[6 * i], 0.5f, 1e-5f) << i;           // (1.5) / (4 − 1)
        ASSERT_LE(v[6 * i + 1], 1.0f + 1e-6f);
        ASSERT_LE(v[6 * i + 2], 1.0f + 1e-6f);
        ASSERT_LT(v[6 * i + 3], -0.99f) << "the normal points out of the inside (i ≥ 2)";
    }
    // The grid matrix scales the model matrix to grid fractions.
    EXPECT_FLOAT_EQ(r.gridMatrix[0], 3.0f);
    // The diagonal of a 3×3 matrix sits at 0, 4 and 8, and each entry is the axis's points less
    // one: 4, 3 and 5 points give 3, 2 and 4.
    EXPECT_FLOAT_EQ(r.gridMatrix[4], 2.0f);
    EXPECT_FLOAT_EQ(r.gridMatrix[8], 4.0f);
}

TEST_F(SurfaceMeshesTest, VertexBufferSizeFollowsTheVertexFormat)
{
    for (const bool half : {true, false}) {
        SCOPED_TRACE(half);
        // A device without 16-bit floats in shaders cannot run the half-float round.
        if (half && !float16)
            continue;
        if (half)
            Vk::addDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
        else
            Vk::removeDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
        ASSERT_TRUE(makePipelines());
        // A new surface for each round: one that is ready and has no request is not extracted
        // again, so the earlier surface would keep the earlier format.
        const entt::entity e = makeSurface({10, 10, 10}, distanceFromCentre);
        f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 2.5f); });
        ASSERT_TRUE(update());
        const Vk::SurfaceRenderRecord& r = record(e);
        // Room for twice the vertices again: 2 · 12 bytes as half floats, 2 · 24 as full floats.
        EXPECT_EQ(r.vertices.createInfo.size, std::uint64_t{r.vertexCount} * (half ? 24u : 48u));
    }
}

TEST_F(SurfaceMeshesTest, ColourChangeRefreshesTheBlockWithoutComputeWork)
{
    const entt::entity e = makeSurface({10, 10, 10}, distanceFromCentre);
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 3.0f); });
    ASSERT_TRUE(update());
    Vk::SurfaceRenderRecord& r = record(e);
    const std::uint32_t count = r.vertexCount;
    const VkBuffer vertices = r.vertices.buffer;
    const std::uint32_t sentinel[2] = {0xDEADBEEFu, 0xDEADBEEFu};
    // A counting run writes its result into this buffer, so a pattern that survives the update
    // proves that none took place.
    std::memcpy(readBack.mapped, sentinel, 8);

    f.edit([&](entt::registry&, Scene::SceneContext&) {
        SurfaceEntity s(f.structure.get(), e);
        s.setPositiveColor({0.0f, 1.0f, 0.0f});
        s.setNegativeColor({1.0f, 1.0f, 0.0f});
        s.requestUpdate(2);
    });
    // True through the refresh alone, as nothing is extracted.
    EXPECT_TRUE(update());
    std::uint32_t after[2];
    std::memcpy(after, readBack.mapped, 8);
    EXPECT_EQ(after[0], sentinel[0]) << "no counting run";
    EXPECT_EQ(r.vertexCount, count);
    // The same handle means the vertex buffer was not allocated anew.
    EXPECT_EQ(r.vertices.buffer, vertices);
    // The block mixes integers and floats. It is read as floats for the colours, and the draw
    // count is copied back bit by bit below.
    const std::vector<float> block = read<float>(r.parameters, 39);
    EXPECT_FLOAT_EQ(block[13], 0.0f); // positive red, green
    EXPECT_FLOAT_EQ(block[14], 1.0f);
    EXPECT_FLOAT_EQ(block[17], 1.0f); // negative red
    std::uint32_t drawn;
    std::memcpy(&drawn, &block[0], 4);
    EXPECT_NE(drawn, 0u) << "the counts survive the partial write";
    // The update consumes the request; left in place, it would ask for the same refresh again.
    EXPECT_EQ(f.structure->registry.try_get<Scene::UpdateRequestComponent>(e), nullptr);
}

TEST_F(SurfaceMeshesTest, OpacityDecidesThePass)
{
    const entt::entity e = makeSurface({10, 10, 10}, distanceFromCentre);
    f.edit([&](entt::registry& r, Scene::SceneContext&) {
        SurfaceEntity::setIsoValue(r, e, 3.0f);
        // Just below fully opaque, which is already enough to move the surface to the transparent
        // pass.
        SurfaceEntity::setOpacity(r, e, 0.999f);
    });
    ASSERT_TRUE(update());
    EXPECT_FALSE(Vk::hasSurfaces(surfaces, true));
    EXPECT_TRUE(Vk::hasSurfaces(surfaces, false));
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setOpacity(r, e, 1.0f); });
    ASSERT_TRUE(update(1));
    // hasSurfaces is given the records and not the scene, so a new opacity shows here only after
    // an update has carried it over.
    EXPECT_TRUE(Vk::hasSurfaces(surfaces, true));
}

TEST_F(SurfaceMeshesTest, HostileGridsAreBoundedAndShortDataZeroFilled)
{
    // 2048³ points (32 GiB of values) with a single value: refused, nothing allocated.
    const entt::entity huge = makeSurface({1, 1, 1}, [](auto, auto, auto) { return 1.0; });
    f.edit([&](entt::registry&, Scene::SceneContext&) {
        SurfaceEntity s(f.structure.get(), huge);
        // Changes the size alone; the data keeps its single value.
        s.setGridSize(2048, 2048, 2048);
    });
    // A 10³ grid with only half its values: the rest read as zero, never past the data.
    const entt::entity shortData = makeSurface({10, 10, 10}, distanceFromCentre, 500);
    // The stored half crosses level 3 by itself, and the zeros behind plane i = 4 lie below it, so
    // the surface still has triangles.
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, shortData, 3.0f); });
    update();
    EXPECT_EQ(record(huge).volume.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(record(huge).ready, 0);
    // Sized by the grid, not by the 500 values present: 1000 points at 4 bytes.
    EXPECT_EQ(record(shortData).volume.createInfo.size, 4000u);
    // The refused grid does not keep the other surface of the same update from being extracted.
    EXPECT_EQ(record(shortData).ready, 1);
    EXPECT_GT(record(shortData).vertexCount, 0u);

    // An id without a record yields empty handles and zero counts instead of a failed lookup.
    const Vk::SurfaceDispatchInfo none = Vk::surfaceDispatchInfo(surfaces, extraction, 0xFFFFu);
    EXPECT_EQ(none.volume, VK_NULL_HANDLE);
    EXPECT_EQ(none.parametersAddress, 0u);
    EXPECT_EQ(none.vertexCount, 0u);
    // The diagonals of identity matrices, 4 · 1 for the model matrix and 3 · 1 for the grid
    // matrix.
    EXPECT_FLOAT_EQ(none.modelMatrix[0] + none.modelMatrix[5] + none.modelMatrix[10] + none.modelMatrix[15], 4.0f);
    EXPECT_FLOAT_EQ(none.gridMatrix[0] + none.gridMatrix[4] + none.gridMatrix[8], 3.0f);
}

// The processor's copy of the extraction (DrawnSurface, for the 3D model export) makes the
// triangles the GPU made, level by level, vertex by vertex and normal by normal, in the same
// order within each triangle; it shares the vertices of a cut grid edge between its cells.
TEST_F(SurfaceMeshesTest, ProcessorTrianglesAreTheExtractedOnes)
{
    // Both levels: beyond 4.5 from the centre (positive) and within 2.5 of it (negative).
    const entt::entity e = makeSurface({10, 10, 10}, [](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        // Shifts the distances to about −2.63 to 4.29, so that both 1 and −1 are crossed.
        return distanceFromCentre(i, j, k) - 3.5;
    });
    f.edit([&](entt::registry& r, Scene::SceneContext&) { SurfaceEntity::setIsoValue(r, e, 1.0f); });
    // Full floats are needed for the comparison as well as for reading: half floats near 1 are
    // about 0.0005 apart, which over 9 grid steps is far coarser than the keys below.
    Vk::removeDeviceCapability(host.context, Vk::DeviceCapability::ShaderFloat16);
    ASSERT_TRUE(makePipelines());
    ASSERT_TRUE(update());
    const Vk::SurfaceRenderRecord& r = record(e);
    // Two draw commands of four words; words 0 and 4 are the vertex counts of the two levels.
    const std::vector<std::uint32_t> block = read<std::uint32_t>(record(e).parameters, 8);
    const std::vector<float> gpu = read<float>(record(e).vertices, std::size_t{r.vertexCount} * 6);
    ASSERT_GT(block[0], 0u);
    ASSERT_GT(block[4], 0u);

    std::vector<Vk::DrawnSurface> drawn;
    ASSERT_TRUE(Vk::drawnSurfaces(*f.structure, drawn, 1u << 20));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].shifts, (std::vector<std::array<float, 3>>{{0.0f, 0.0f, 0.0f}}));
    // Rounds a position to 1/10000 so that small float differences between processor and GPU still
    // give equal keys: 4.50004 and 4.5 both become 45000.
    const auto key = [](const float* p) {
        return std::array<long, 3>{std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)};
    };
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level == 0 ? "positive" : "negative");
        const Vk::SurfaceLevelMesh& mesh = drawn[0].levels[level];
        const std::uint32_t count = block[4 * level];
        ASSERT_EQ(mesh.indices.size(), count);
        // Without sharing there would be three vertices to a triangle; here there must be fewer
        // vertices than triangles.
        EXPECT_LT(mesh.positions.size() / 3, count / 3) << "shared vertices";
        // A multiset, because two triangles may round to the same corners and must still count as
        // two. The corners stay in drawing order, so a triangle wound the other way, or begun at
        // another corner, does not match.
        std::multiset<std::array<std::array<long, 3>, 3>> triangles;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
            triangles.insert({key(&mesh.positions[3 * mesh.indices[t]]), key(&mesh.positions[3 * mesh.indices[t + 1]]),
                              key(&mesh.positions[3 * mesh.indices[t + 2]])});
        std::map<std::array<long, 3>, std::array<float, 3>> normals;
        for (std::size_t v = 0; v < mesh.positions.size(); v += 3)
            normals[key(&mesh.positions[v])] = {mesh.normals[v], mesh.normals[v + 1], mesh.normals[v + 2]};
        // Both levels share one vertex buffer, the negative one starting where the positive one
        // ends.
        const std::uint32_t first = level == 0 ? 0 : block[0];
        for (std::uint32_t t = first; t < first + count; t += 3) {
            std::array<std::array<long, 3>, 3> triangle;
            for (std::uint32_t k = 0; k < 3; ++k) {
                const float* vertex = &gpu[6 * (t + k)];
                const float world[3] = {vertex[0] * 9.0f, vertex[1] * 9.0f, vertex[2] * 9.0f};   // fractions of 9 steps
                triangle[k] = key(world);
                const auto normal = normals.find(triangle[k]);
                ASSERT_NE(normal, normals.end()) << "GPU vertex " << t + k;
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(normal->second[static_cast<std::size_t>(c)], vertex[3 + c], 1e-4f) << t + k;
            }
            const auto found = triangles.find(triangle);
            ASSERT_NE(found, triangles.end()) << "GPU triangle " << t / 3;
            // Each match is used up, so a triangle the GPU made twice needs two partners, and
            // whatever is left at the end is one the GPU did not make.
            triangles.erase(found);
        }
        EXPECT_TRUE(triangles.empty());
    }
    // A budget below the surface's triangles refuses it.
    EXPECT_FALSE(Vk::drawnSurfaces(*f.structure, drawn, (block[0] + block[4]) / 3 - 1));
    // The list still held the surface from the first call, so this shows that a refusal also
    // empties it.
    EXPECT_TRUE(drawn.empty());
}
