// The one scene renderer of an Application: everything the render views share (the on-screen
// and export attachment sets, samplers, the pipelines of every scene pass, the renderer-wide
// blocks, the transparency store, the primitive meshes' buffers) and the scene command buffer.
// The frame driver calls it through its virtual operations (FrameRenderer), in this slot order.
// Layering: render/ may use scene/, vulkan/ and what they use, never render_text/ or the layers
// above; vulkan/ sees only FrameRenderer.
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
#include "render/gather/ReferenceAxesGathering.h" // AxesBufferMap
#include "render/SurfaceMeshes.h"      // SurfaceBufferMap
#include "render/passes/AmbientOcclusionPipeline.h" // AmbientOcclusionPipeline
#include "render/passes/BackgroundPipeline.h"  // BackgroundComputePipeline
#include "render/passes/BlurPipeline.h"        // BlurComputePipeline
#include "render/passes/CompositePipeline.h"   // CompositeComputePipeline
#include "render/passes/CullPipeline.h"        // CullComputePipeline
#include "render/passes/SurfaceExtractPipeline.h" // SurfaceExtractPipeline
#include "render/passes/ViewOutputPipeline.h"  // ViewOutputComputePipeline
#include "vulkan/FrameRenderer.h"      // FrameRenderer
#include "vulkan/resources/GpuBufferClasses.h"   // the renderer-wide blocks
#include "vulkan/pipelines/GraphicsPipeline.h"   // FullscreenPipeline, OverlayLabelPipeline

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class RenderTarget;
class RenderView;
struct RenderViewList;
class AlphaBuffer;        // the transparency fragment store
struct ObjectDrawContext; // the four object pipeline sets with their context
struct FontCache;         // the label fonts
class LabelLayer;         // the text layer
struct LabelBuffers;      // a view's laid-out labels

// The targets of an attachment set; 11 and 12 exist only in the export set.
enum class AttachmentKind : std::uint32_t {
    Normal = 0, Colour = 1, ObjectId = 2, Depth = 3,
    NormalMultisampled = 4, ColourMultisampled = 5, ObjectIdMultisampled = 6, DepthMultisampled = 7,
    Occlusion = 8, OcclusionBlurred = 9, Output = 10, ExportOutput = 11, ExportReadback = 12,
};
inline constexpr int kOnScreenTargetCount = 11;

// Which attachment set the passes render into.
enum class RenderMode : std::int32_t { OnScreen = 0, Export = 1 };
inline constexpr int kExportTargetCount = 13;

// The renderer's three command pools and the index of the one in use.
struct RendererCommandPools {
    VkCommandPool pools[3] = {VK_NULL_HANDLE, VK_NULL_HANDLE, VK_NULL_HANDLE};
    std::uint32_t index = 0;
};

class SceneRenderer : public FrameRenderer {
public:
    explicit SceneRenderer(VulkanContext* context);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    [[nodiscard]] bool init() override;                        // creates every device object
    void release() override;                                   // destroys them so that init can run again
    void beginFrame() override;                                // view buffers, blocks, transparency store
    void resizeTargets() override;                             // attachment extents, UI textures
    void finishFrame() override;                               // events, settling, frame data, fonts, closed views
    void readBackPicking() override;                           // after the frame's fence
    void recordFrame(VkCommandBuffer commandBuffer) override;  // the scene passes of the views to draw
    VkCommandBuffer commandBuffer() const override { return sceneCommandBuffer; }
    VulkanContext* context() const override { return owner; }
    void setMsaaSamples(std::uint32_t requested) override;

    // The target of `kind` in the set of the current renderMode; null for a target that does
    // not exist.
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
    // The structure's bond-angle list, computed again when it is out of date (the analysis layer's
    // job; the shell binds it). Called for every structure after its deferred work is settled.
    std::function<void(const std::shared_ptr<Structure>&)> updateBondAngles;
    // The render views it draws (the Application's list; null until the shell sets it).
    RenderViewList* renderViews = nullptr;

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
    BlurPushBlock aoPushBlock; // filled for each view by the ambient-occlusion pass
    // Surface extraction.
    SurfaceExtractPipeline surfacePipelines[2];
    RendererStorageBuffer countReadback;
    // Fonts: the cache and the text layer that fills and draws with it (render_text/, attached by
    // the shell with attachTextLayer; without it no label is laid out or drawn).
    std::shared_ptr<FontCache> fontCache;
    std::unique_ptr<LabelLayer> labelLayer;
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
    RenderMode renderMode = RenderMode::OnScreen;  // Export while an image export renders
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
    // The frame budget of views (viewsPerFrame): the last frame that recorded views, its length
    // and its count, and where the next frame's turn starts when not all fit.
    bool recordedThisFrame = false;
    double lastViewFrameSeconds = 0.0;
    std::size_t lastViewFrameViews = 0;
    std::size_t nextViewInTurn = 0;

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
