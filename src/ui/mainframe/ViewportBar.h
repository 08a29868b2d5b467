// The bar below every scene viewport's image: six icon buttons (view, rotation, fill, expand,
// reduce, perception), four of them opening popups that act on the viewport's structure and its
// camera, and on its right the space group and cell. No state of its own. GUI thread.
#pragma once

#include <cstdint>   // codes, filters
#include <memory>    // std::shared_ptr
#include <string>    // labels
#include <vector>    // item lists

#include "ui/mainframe/MenuItems.h"   // MenuItem

class Structure;
namespace Scene { struct SceneRotationComponent; }
namespace Tolmerand::Vulkan { struct SceneViewEntry; }

namespace Tolmerand::UI {

struct MainFrameContext;
class ImGuiLayerSceneViewport;

// What the bar shows of the structure, read under one shared lock.
struct ViewportBarInfo {
    bool periodic = false;           // a valid periodic cell
    std::uint16_t spaceGroupCode = 0;
    std::string spaceGroup;          // "F m -3 m (No. 225)"; empty for code 0
    std::string cell;                // the cell's parameter text
};
[[nodiscard]] ViewportBarInfo readViewportBar(const Structure& structure);

// "{Hermann-Mauguin symbol} (No. {code ÷ 100})"; empty for code 0.
[[nodiscard]] std::string spaceGroupLabel(std::uint16_t code);
// The three factors joined by " × " (U+00D7), then " Supercell": "2 × 1 × 1 Supercell".
[[nodiscard]] std::string supercellLabel(int a, int b, int c);
// Width of the space-group and cell text as the bar lays it out, and whether it fits.
[[nodiscard]] float barInfoWidth(const ViewportBarInfo& info);
// What the bar draws of it in `available` pixels: everything when it fits; else the cell text
// shortened with "…"; else the space group alone, shortened; else nothing (both empty). `width`
// is the drawn line's, laid out as barInfoWidth does.
struct BarInfoText {
    std::string spaceGroup;   // empty: nothing is drawn
    std::string cell;         // empty: "Cell:" is left out too
    float width = 0.0f;
};
[[nodiscard]] BarInfoText fitBarInfo(const ViewportBarInfo& info, float available);

// The rotation popup's references: camera and Cartesian axes, and crystallographic axes only
// with a periodic cell. A chosen index is clamped to those offered (0..2, or 0..1 without a
// cell): the rotation knows no fourth reference.
[[nodiscard]] std::vector<std::string> rotationReferenceLabels(bool periodic);
[[nodiscard]] std::uint8_t clampRotationReference(int index, bool periodic);
// The rotation index a row of the popup edits: "X-rotation:" index 1 (about the horizontal
// axis), "Y-rotation:" index 0 (about the vertical axis), "Z-rotation:" index 2.
[[nodiscard]] int rotationAxisOfRow(int row);
// "Stop Rotation": the rotation record's defaults (no speed, every axis on, camera axes, no pause).
void stopRotation(Scene::SceneRotationComponent& rotation);

// Colour filters of the Perception popup.
struct ColorFilterRow {
    std::int32_t value;
    const char* label;
    const char* description;
};
[[nodiscard]] const std::vector<ColorFilterRow>& colorFilterRows();
// The filter a choice leaves and whether it records a camera undo step: a deficiency or tone
// mapping is set and recorded when it changed; a miscellaneous filter (above 15) toggles
// against Normal Vision and is always recorded.
struct ColorFilterChoice {
    std::int32_t filter = 0;
    bool recordUndo = false;
};
[[nodiscard]] ColorFilterChoice chooseColorFilter(std::int32_t current, std::int32_t chosen);

// The items of the View, Fill and Perception popups for the viewport's entry (nothing without
// a live structure; View and Perception need its active camera).
[[nodiscard]] std::vector<MenuItem> viewPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry);
[[nodiscard]] std::vector<MenuItem> fillPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry);
[[nodiscard]] std::vector<MenuItem> perceptionPopupItems(MainFrameContext& context, const Vulkan::SceneViewEntry& entry);

// Draws the bar at the cursor (the top of the bar) and whichever of its popups is open.
void drawViewportContextMenus(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                              Vulkan::SceneViewEntry& entry);

} // namespace Tolmerand::UI
