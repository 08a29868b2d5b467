// The one scene renderer of an Application: everything the render views share (the on-screen
// and export attachment sets, samplers, the pipelines of every scene pass, the renderer-wide
// blocks, the transparency store, the primitive meshes' buffers) and the scene command buffer.
// The frame driver calls it through its virtual operations, in this slot order.
// Layering: render/ may use vulkan/, never the reverse (vulkan/ sees only this interface).
#pragma once
#include <array>                 // std::array
#include <atomic>                // std::atomic
#include <cstdint>               // fixed-width fields
#include <functional>            // std::function
#include <memory>                // std::shared_ptr, std::unique_ptr
#include <mutex>                 // std::mutex
#include <unordered_map>         // std::unordered_map
#include <unordered_set>         // std::unordered_set
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan handles

#include "render/ImageExport.h"        // ImageExporter
#include "render/ReferenceAxesGathering.h" // AxesBufferMap
#include "render/SurfaceMeshes.h"      // SurfaceBufferMap
#include "vulkan/ComputePipeline.h"    // the compute pipelines
#include "vulkan/GpuBufferClasses.h"   // the renderer-wide blocks
#include "vulkan/GraphicsPipeline.h"   // FullscreenPipeline, OverlayLabelPipeline

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class RenderTarget;
class RenderView;
class AlphaBuffer;        // the transparency fragment store
struct ObjectDrawContext; // the four object pipeline sets with their context
struct FontCache;         // the label fonts
struct LabelBuffers;      // a view's laid-out labels

// The targets of an attachment set; 11 and 12 exist only in the export set.
enum class AttachmentKind : std::uint32_t {
    Normal = 0, Colour = 1, ObjectId = 2, Depth = 3,
    NormalMultisampled = 4, ColourMultisampled = 5, ObjectIdMultisampled = 6, DepthMultisampled = 7,
    Occlusion = 8, OcclusionBlurred = 9, Output = 10, ExportOutput = 11, ExportReadback = 12,
};
inline constexpr int kOnScreenTargetCount = 11;
inline constexpr int kExportTargetCount = 13;

// The renderer's three command pools and the index of the one in use.
struct RendererCommandPools {
    VkCommandPool pools[3] = {VK_NULL_HANDLE, VK_NULL_HANDLE, VK_NULL_HANDLE};
    std::uint32_t index = 0;
};

class SceneRenderer {
public:
    explicit SceneRenderer(VulkanContext* context);
    virtual ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    virtual bool init();                                      // creates every device object
    virtual void release();                                   // destroys them so that init can run again
    virtual void beginFrame();                                // view buffers, blocks, transparency store
    virtual void resizeTargets();                             // attachment extents, UI textures
    virtual void emptyHook() {}
    virtual void finishFrame();                               // events, settling, frame data, fonts, closed views
    virtual void readBackPicking();                           // after the frame's fence
    virtual void recordFrame(VkCommandBuffer commandBuffer);  // the scene passes of the views to draw
    virtual VkCommandBuffer commandBuffer() const { return sceneCommandBuffer; }
    virtual VulkanContext* context() const { return owner; }
    virtual void setMsaaSamples(std::uint32_t requested);

    // The target of `kind` in the set of the current renderMode (0 on screen, 1 export); null
    // for another mode or a target that does not exist.
    RenderTarget* attachmentTarget(AttachmentKind kind) const;
    VkImage attachmentImage(AttachmentKind kind) const;
    VkImageView attachmentView(AttachmentKind kind) const;
    // Destroys the export targets' images and views and marks each dirty.
    void releaseExportAttachments();
    // The largest sample count the device offers (1, 2, 4 or 8).
    std::uint32_t maxSupportedSamples() const;

    // The dispatcher update of the end of each frame (the shell binds it to its dispatcher).
    std::function<void()> deliverQueuedEvents;
    // Every structure of every document (DocumentList::forEachStructure); the shell binds it.
    std::function<void(const std::function<void(const std::shared_ptr<Structure>&)>&)> forEachStructure;
    // The Application's scene-view list (null until the shell sets it).
    class SceneViewList* sceneViews = nullptr;

    VulkanContext* owner;
    std::int32_t msaaSamples = 1;
    RendererCommandPools commandPools;
    VkSampler samplers[8] = {};
    std::array<std::shared_ptr<RenderTarget>, kOnScreenTargetCount> onScreenTargets;
    std::array<std::shared_ptr<RenderTarget>, kExportTargetCount> exportTargets;
    VkImageUsageFlags msaaUsage = 0;

    // Background pass: the extent whose fragment heads were cleared, then its pipelines.
    std::atomic<bool> alphaCleared{false};
    std::uint32_t alphaClearedExtent[2] = {0, 0};
    BackgroundComputePipeline backgroundCompute;     // variant 0 or 1, whichever is in use
    std::unique_ptr<FullscreenPipeline> backgroundQuad; // multisampled without storage images
    // Composite and view output.
    CompositeComputePipeline compositePipelines[2];
    RendererTableBuffer maskBuffer;
    ViewOutputComputePipeline viewOutputPipelines[2];
    // Culling with shaders 9, 39 and 6, and the per-pair instance counts of the current view.
    CullComputePipeline cullPipelines[3];
    std::uint32_t kindCounts[24] = {};
    // Object draws and labels.
    std::shared_ptr<ObjectDrawContext> objectDraws;
    OverlayLabelPipeline labelPipeline;
    // Ambient occlusion.
    AmbientOcclusionPipeline aoPipelines[2];
    BlurComputePipeline blurPipeline;
    std::vector<std::uint8_t> aoPushBlock = std::vector<std::uint8_t>(60, 0);
    // Surface extraction.
    SurfaceExtractPipeline surfacePipelines[2];
    RendererStorageBuffer countReadback;
    // Fonts.
    std::shared_ptr<FontCache> fontCache;
    double fontCleanupTime = 0.0;
    // Renderer-wide blocks.
    LightUniformBuffer lightBlock;
    std::shared_ptr<AlphaBuffer> alphaBuffer;
    HighlightUniformBuffer highlightBlock;
    ViewUniformBuffer viewBlock;
    AddressedArrayBuffer pickingRecords;
    SampleKernelBuffer sampleKernel;
    MarchingCubesTableBuffer marchingCubes;
    // The primitive meshes' buffers, one pair per bucket (flag bits 1 … 32).
    std::vector<std::unique_ptr<MeshVertexBuffer>> meshVertexBuffers;
    std::vector<std::unique_ptr<MeshIndexBuffer>> meshIndexBuffers;

    std::mutex recordMutex;       // held for the whole of recordFrame and of an image export
    std::int32_t renderMode = 0;  // 0 on screen, 1 while an image export renders
    ImageExporter exporter;
    VkCommandBuffer sceneCommandBuffer = VK_NULL_HANDLE;

    // Frames closed by finishFrame since construction.
    std::uint64_t finishedFrames = 0;
    // Views whose structure had its initial build of every frame-data task.
    std::unordered_set<std::int32_t> builtViews;
    // The GPU records of each view's reference axes, surfaces and labels, by view id: built by
    // the per-frame update, drawn by the scene pass, freed with the view.
    struct ViewStores {
        AxesBufferMap axes;
        SurfaceBufferMap surfaces;
        std::shared_ptr<LabelBuffers> labels; // its destruction releases the label buffers
    };
    std::unordered_map<std::int32_t, ViewStores> viewStores;
    // Frees one view's stores (nothing when it has none).
    void releaseViewStores(std::int32_t viewId);
    // How often each view was recorded, by view id (read by tests and the frame statistics).
    std::vector<std::pair<std::int32_t, std::uint64_t>> recordCounts;
    // The views whose passes the scene command buffer of this frame holds (set by recordFrame,
    // read after the frame's fence): only their frames say how full the transparency store got.
    std::vector<std::int32_t> recordedViews;

protected:
    bool createPipelines();
    bool createSamplers();
    bool createPrimitiveMeshBuffers();
    void destroyPrimitiveMeshBuffers();
    void countRecording(std::int32_t viewId);
};

// The value the frame driver and the export compare the size of a render target against.
bool targetCovers(const VulkanContext& context, std::uint32_t width, std::uint32_t height);

} // namespace Tolmerand::Vulkan
