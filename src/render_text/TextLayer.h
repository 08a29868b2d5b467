// The text layer of one scene renderer: its font cache (the faces found by font discovery,
// the fonts loaded so far), the views' label stores and the label draws, behind the renderer's
// LabelLayer interface.
// Layering: render_text/ may use render/, msdf/ and what they use.
#pragma once
#include <cstdint>  // uint32_t

#include "render/LabelLayer.h"  // LabelLayer

namespace Tolmerand::Vulkan {

class SceneRenderer;

class TextLayer final : public LabelLayer {
public:
    explicit TextLayer(SceneRenderer& renderer) : renderer_(renderer) {}

    [[nodiscard]] bool loadFonts() override;
    void releaseFonts() override;
    void evictUnusedFonts() override;
    bool updateViewLabels(RenderView& view, Structure& structure) override;
    bool hasTransparentLabels(const ViewPassInfo& info) const override;
    LabelEntityArray entityArray(const ViewPassInfo& info) const override;
    void drawSceneLabels(VkCommandBuffer commandBuffer, LabelPipeline& pipeline, const ViewPassInfo& info,
                         std::uint32_t pass, std::uint32_t capacity, const VkWriteDescriptorSet* writes,
                         std::uint32_t writeCount) override;
    void drawOverlayLabels(ObjectDrawContext& draws, VkCommandBuffer commandBuffer, const ViewPassInfo& info) override;

private:
    SceneRenderer& renderer_;
};

// Gives the renderer its font cache, filled by font discovery, and its text layer: the shell's
// step right after building the renderer.
void attachTextLayer(SceneRenderer& renderer);

} // namespace Tolmerand::Vulkan
