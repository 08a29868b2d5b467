// The Previews window: a gallery of every render view's live preview picture, framed, captioned
// with the structure's and its document's names and marked when it belongs to the active view;
// a click makes that structure's document current. The picture size is a user setting.
#pragma once

#include <cstddef>   // view counts
#include <cstdint>   // the size setting

#include "ui/core/ImGuiLayer.h"   // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

// The gallery's grid: tile edge t (64, 128 or 256 by size, times the UI scale), picture width
// d = min(t, available), column width c = d + 4 × item spacing, and the column count
// min(n, max(1, floor(available / c))), at least 1.
struct PreviewGrid {
    float tile = 0.0f;
    float picture = 0.0f;
    float column = 0.0f;
    int columns = 1;
};
[[nodiscard]] PreviewGrid previewGrid(std::int32_t previewSize, float scale, float available, float spacingX,
                                      std::size_t views);

// One picture inside its tile: its size, the shift right of a tall picture, the drop (and the
// same space below) of a wide one. A preview extent with a side ≤ 0 (or not a number) is shown
// as an empty d × d square, as is a view without a texture.
struct PreviewPicture {
    float width = 0.0f;
    float height = 0.0f;
    float shiftRight = 0.0f;
    float drop = 0.0f;
    bool textured = false;
};
[[nodiscard]] PreviewPicture previewPicture(float extentWidth, float extentHeight, const PreviewGrid& grid,
                                            bool hasTexture);

class ImGuiLayerPreviews final : public ImGuiLayer {
public:
    ImGuiLayerPreviews(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

    // "Previews"/"Size" of the settings file; a value above 2 is read as 2 (Large).
    void loadSettings();

    MainFrameContext& context;
    std::int32_t previewSize = 1;   // 0 Small, 1 Medium, 2 Large

private:
    void drawSizePopup();
};

} // namespace Tolmerand::UI
