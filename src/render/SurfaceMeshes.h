// Surfaces on the GPU: each drawable surface entity of a view gets a record with its grid
// values in a storage buffer, a 156-byte parameter block (two indirect draw commands, grid
// size, iso levels, colours, model matrix, flags, entity) and a vertex buffer that marching
// cubes fills on the GPU: a counting run finds the vertex count of both levels, the processor
// sizes the vertex buffer from it, and a generating run writes the vertices. The view's
// per-frame update runs drawableSurfaces, uploadSurfaceVolumes, extractSurfaces and
// refreshSurfaces in this order; the object draws draw a surface from its record.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <array>          // grid sizes
#include <cstdint>        // fixed-width fields
#include <memory>         // std::unique_ptr
#include <unordered_map>  // std::unordered_map
#include <vector>         // std::vector

#include "ecs/Entity.h"               // entt::entity
#include "vulkan/resources/GpuBufferClasses.h"  // SurfaceVolumeBuffer, SurfaceParameterBuffer, SurfaceVertexBuffer

class Structure;
class SurfaceEntity;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneRenderer;
class SurfaceExtractPipeline;
struct SurfaceParameterRecord;

struct SurfaceRenderRecord {
    explicit SurfaceRenderRecord(VulkanContext* context);
    void destroy();

    SurfaceVolumeBuffer volume;
    SurfaceParameterBuffer parameters;
    SurfaceVertexBuffer vertices;
    float modelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    float gridMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // model 3 × 3 scaled to grid fractions
    float cellVectors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // one repetition: n steps along each axis
    std::uint64_t repeat = 0;       // the six signed bytes from, to per axis
    std::uint32_t vertexCount = 0;  // both levels, as counted
    std::uint8_t ready = 0;         // the vertex buffer holds the current volume's vertices
    std::uint8_t opaque = 1;        // opacity ≥ 1
};

using SurfaceBufferMap = std::unordered_map<std::uint32_t, std::unique_ptr<SurfaceRenderRecord>>;

// The renderer-wide objects the surface compute stages use.
struct SurfaceExtraction {
    VulkanContext* context = nullptr;
    MarchingCubesTableBuffer* table = nullptr;
    SurfaceExtractPipeline* counting = nullptr;    // shader 25
    SurfaceExtractPipeline* generating = nullptr;  // shader 30 or 16
    RendererStorageBuffer* readBack = nullptr;     // the two vertex counts
    std::uint32_t* total = nullptr;                // the renderer's copy of their sum (may be null)
};
// The renderer's members as a SurfaceExtraction.
SurfaceExtraction surfaceExtraction(SceneRenderer& renderer);

struct SurfaceDispatchInfo {
    VkBuffer table = VK_NULL_HANDLE;
    VkDeviceAddress tableAddress = 0;
    VkBuffer volume = VK_NULL_HANDLE;
    VkDeviceAddress volumeAddress = 0;
    VkBuffer parameters = VK_NULL_HANDLE;
    VkDeviceAddress parametersAddress = 0;
    VkBuffer vertices = VK_NULL_HANDLE;
    VkDeviceAddress verticesAddress = 0;
    std::uint32_t vertexCount = 0;
    float modelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float gridMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::uint64_t repeat = 0;
};

// The surfaces of the structure that can be drawn: surface entities not deleted, with a grid
// of non-zero size and volumetric values, in list order.
std::vector<entt::entity> drawableSurfaces(Structure& structure);

// Where a surface is drawn: its model matrix (column-major; its 3 × 3 block maps grid steps to
// Å), that block scaled to the whole grid (grid fractions to Å), the shift of one repetition
// along each axis (n steps, column by column) and the repetition ranges (from, to per axis;
// a repetition i runs from ≤ i < to). The caller holds the structure lock.
struct SurfacePlacement {
    float modelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float gridMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float cellVectors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::int8_t repeat[6] = {0, 1, 0, 1, 0, 1};
};
SurfacePlacement surfacePlacement(const SurfaceEntity& surface);
// The grid values of a surface as the extraction reads them (x fastest), n[0]·n[1]·n[2] of them:
// the stored values (k fastest) reordered, zeros past the data, data past the grid cut (with a
// warning in the log when `warn`). The caller holds the structure lock.
std::vector<float> surfaceGridValues(const Structure& structure, entt::entity entity, const std::array<std::uint32_t, 3>& n,
                                     bool warn);
// Creates missing records and uploads every volume whose size changed (or whose rebuild was
// requested); values beyond the data are zero, grids beyond the device's storage range skipped.
void uploadSurfaceVolumes(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, Structure& structure,
                          const std::vector<entt::entity>& drawable);
// Counts and generates the vertices of every new, rebuilt or changed surface; true when any
// surface was generated.
bool extractSurfaces(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, Structure& structure,
                     const std::vector<entt::entity>& drawable);
// Rewrites the appearance part of the parameter block of ready surfaces that asked for it (or
// all when `surfacesDirty`), takes their matrices and repeat ranges; true when any was refreshed.
bool refreshSurfaces(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, std::uint8_t surfacesDirty,
                     Structure& structure, const std::vector<entt::entity>& drawable);
// Zero handles and identity matrices for an entity without record.
SurfaceDispatchInfo surfaceDispatchInfo(const SurfaceBufferMap& surfaces, const SurfaceExtraction& extraction,
                                        std::uint32_t entity);
// Some record is ready, has vertices and the asked opacity class.
bool hasSurfaces(const SurfaceBufferMap& surfaces, bool opaque);
void destroySurfaceBuffers(SurfaceBufferMap& surfaces);

// The 156-byte parameter block of a surface (vertex counts 0, written by the compute stages).
void fillSurfaceParameterBlock(std::uint8_t out[156], const SurfaceParameterRecord& record);

} // namespace Tolmerand::Vulkan
