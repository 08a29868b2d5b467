// A structure's render data on the GPU side: the 96 per-kind buffer slots that the frame-data
// tasks fill, the frame-data task graph, the light block, the picking result, the polyhedron
// face buffers and the two output images (the view image and a 256 × 256 preview) with their
// UI textures. Owned by the RenderViewList; every other holder keeps a weak reference.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <cstdint>  // fixed-width fields
#include <memory>   // std::weak_ptr
#include <utility>  // std::pair

#include "render/BufferSlotMap.h"      // BufferSlotMap
#include "scene/ObjectKind.h"          // BufferSlotId
#include "render/PolyhedronFaceMap.h"  // PolyhedronFaceMap
#include "render/ViewSwitches.h"       // ViewSwitches
#include "render/gather/TaskGraph.h"          // TaskGraph
#include "vulkan/FrameUi.h"            // UiTextureHandle
#include "vulkan/resources/GpuBufferClasses.h"   // LightUniformBuffer, AddressedArrayBuffer

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct RenderViewList;
class RenderTarget;

// Where the mouse is over the view, in framebuffer pixels (the GUI forwarding writes it on moves
// over the scene): the cursor, the one before it and whether the last move changed it.
struct HoverCursor {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    bool moved = true;
};

class RenderView {
public:
    // The initial values and the 96 slot buffers; no GPU object (createRenderView).
    RenderView(VulkanContext* context, std::int32_t id);
    RenderView(const RenderView&) = delete;
    RenderView& operator=(const RenderView&) = delete;
    ~RenderView();

    // Creates the GPU side on the GUI thread: output images, picking buffer, task graph, light
    // block; then hands the graph its structure when a scene-view entry names this view.
    [[nodiscard]] bool create();
    // Uploads the outputs of the quiet task nodes (letting a large instance vector go once it is
    // in host-visible memory), (re)creates counter and command slots and grows the visible
    // lists (they never shrink). Waits for every node first.
    void syncBuffers();
    // The view image follows the render extent; the preview stays 256 × 256.
    void resizeTargets();
    // Image view of output 0 (view) or 1 (preview); null for an expired target or another index.
    VkImageView outputImage(int index) const;
    void releaseOutputImages();
    // Destroys every GPU object of the view; CPU vectors of the slots stay (instance arrays
    // whose vector was let go are gathered again).
    void releaseResources();
    struct SlotState {
        bool inSync = false;
        GpuBuffer* slot = nullptr;
    };
    // In sync when the slot's record bytes (cpuByteSize) equal the buffer's created size.
    SlotState bufferSlotState(BufferSlotId id) const;
    // Records of the slot that a frame may draw: for an instance array those its GPU buffer got
    // at the last upload (never the CPU vector's, which a gathering may be refilling with more
    // records than the buffer holds); for the others their CPU vector's (0 outside the 96).
    std::uint64_t slotElementCount(BufferSlotId id) const;

    VulkanContext* context;
    std::int32_t id;
    RenderViewList* list = nullptr; // the list that made it (createRenderView); null for a lone view
    float viewParameters[8] = {0, 0.5f, 0, 0.5f, 0, 1.0f, 0, 1.0f};
    ViewSwitches viewSwitches;
    std::uint32_t drawExtent[2] = {0, 0};
    std::uint32_t outputExtent[2] = {0, 0};
    std::uint32_t pickedValue = 0xFFFFFFFFu;
    std::uint32_t inspectedCopy = 0xFFFFFFFFu;
    // MaxSpan, MinReduce, MulReduce, LumaMin, LumaMax.
    float fxaa[5] = {8.0f, 0.0078125f, 0.125f, 0.0625f, 0.3333f};
    std::uint8_t flags[2] = {1, 1};
    BufferSlotMap slots;
    TaskGraph taskGraph;
    TaskGraph& graph = taskGraph; // the name the platform code uses
    std::uint8_t axesDirty = 1;
    std::uint8_t labelsDirty = 1;
    LightUniformBuffer lights;
    std::uint8_t lightsDirty = 1;
    std::uint8_t surfacesDirty = 0;
    AddressedArrayBuffer pickingResult;
    PolyhedronFaceMap polyhedronFaces;
    std::uint8_t polyhedraDirty = 0;
    std::weak_ptr<RenderTarget> viewImage;
    UiTextureHandle viewTexture = 0;
    std::weak_ptr<RenderTarget> previewImage;
    UiTextureHandle previewTexture = 0;
    double redrawUntil = 0.0;  // the once-a-second refresh is due after this; 0 forces a draw
    // A draw left the preview out, so it may be behind the view. Only then does the
    // once-a-second refresh redraw an unchanged view, so that a click in the interface does not
    // pay for a whole scene (new frame data force their draw through redrawUntil).
    bool refreshDue = true;
    float previewSize[2] = {256.0f, 256.0f};
    std::uint64_t extent = 0; // width low, height high 32 bits
    std::uint64_t drawnExtent = 0;
    std::uint64_t targetExtent = 0;
    std::int32_t frameCounter = 0;
    std::uint64_t extentCopy = 0;
    float extentF[2] = {0, 0};
    HoverCursor hoverCursor;
    // The hovered and inspected entities the last draw highlighted: a frame that finds them
    // unchanged leaves the view as it is (a pointer resting on an atom draws nothing more).
    std::uint32_t drawnHovered = 0xFFFFFFFFu;
    std::uint32_t drawnInspected = 0xFFFFFFFFu;
};

inline std::uint64_t packExtent(std::uint32_t width, std::uint32_t height)
{
    return static_cast<std::uint64_t>(width) | (static_cast<std::uint64_t>(height) << 32);
}

} // namespace Tolmerand::Vulkan
