// The text layer as the scene renderer reaches it: the label fonts, each view's label store
// (laid out by the frame update) and the label draws of the scene passes. render_text/
// implements it (TextLayer) and the shell attaches it; render/ never includes render_text/.
#pragma once
#include <cstdint>               // uint32_t, uint64_t
#include <vulkan/vulkan_core.h>  // Vulkan handles

class Structure;

namespace Tolmerand::Vulkan {

class LabelPipeline;
class RenderView;
struct ObjectDrawContext;
struct ViewPassInfo;

// The device address and length of a view's label entity array (0, 0 without one).
struct LabelEntityArray {
    std::uint64_t address = 0;
    std::uint32_t count = 0;
};

class LabelLayer {
public:
    virtual ~LabelLayer() = default;

    // init step 8: the default label font ("Roboto Bold"); false when it cannot be made.
    [[nodiscard]] virtual bool loadFonts() = 0;
    // release: every loaded font.
    virtual void releaseFonts() = 0;
    // The font cleanup of finishFrame: every loaded font that no label of any open structure
    // names is destroyed after one device wait (the default font never is).
    virtual void evictUnusedFonts() = 0;
    // The label step of the per-frame update: drops the entries of labels that are gone or have
    // no text, lays the others out (all of them when `labelsDirty` is set) and clears the flag.
    // True when entries were dropped and every upload succeeded (a redraw is then due).
    virtual bool updateViewLabels(RenderView& view, Structure& structure) = 0;
    // Whether the view's store holds a label of the transparent list.
    virtual bool hasTransparentLabels(const ViewPassInfo& info) const = 0;
    // The entity array of the view's store, for the composite pass.
    virtual LabelEntityArray entityArray(const ViewPassInfo& info) const = 0;
    // The in-structure labels of one pass (1 opaque, 0 transparent) inside the object pass,
    // with the object pass's descriptor writes after the atlas.
    virtual void drawSceneLabels(VkCommandBuffer commandBuffer, LabelPipeline& pipeline, const ViewPassInfo& info,
                                 std::uint32_t pass, std::uint32_t capacity, const VkWriteDescriptorSet* writes,
                                 std::uint32_t writeCount) = 0;
    // The overlay labels in a rendering pass of their own (none while no label store exists).
    virtual void drawOverlayLabels(ObjectDrawContext& draws, VkCommandBuffer commandBuffer,
                                   const ViewPassInfo& info) = 0;
};

} // namespace Tolmerand::Vulkan
