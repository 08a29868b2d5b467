// The scene viewport window of one render view: a dockable window (a tab of the central node)
// that shows the view's image, sizes the view to the space it offers, publishes focus and
// hover, and draws the overlays and the status message.
#pragma once

#include <array>    // positions
#include <cstdint>  // kinds, entity ids
#include <memory>   // std::shared_ptr
#include <string>   // names, the message
#include <vector>   // measured atoms

#include <imgui.h>           // ImVec2
#include <imgui_internal.h>  // ImRect

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

class Structure;
struct SelectionRectangleState;

namespace Tolmerand::Vulkan {
struct SceneViewEntry;
class RenderView;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr std::uint32_t kSceneViewportKind = 60;

class ImGuiLayerSceneViewport final : public ImGuiLayer {
public:
    // `serial` numbers the window's stable id "###SceneViewport{serial}".
    ImGuiLayerSceneViewport(ImGuiLayerStack* owner, MainFrameContext& context, std::uint64_t serial);
    void draw() override;

    std::vector<std::uint32_t> measuredAtoms;   // picked by the Measure tool, at most four
    std::string windowId;
    std::string windowName;
    std::uint32_t strokeInProgress = 0;
    double messageExpiry = 0;                   // seconds since application start
    std::string messageText;
    std::uint8_t messageShown = 0;
    float fillSphereMinRadius = 0.0f;           // Å, the context menu's Fill Sphere settings
    float fillSphereMaxRadius = 3.0f;
    std::uint8_t fillSphereAdjustView = 0;
    std::uint8_t fillSphereAddBonds = 1;
    std::uint32_t framesDrawn = 0;
    ImVec2 toolButtonSize{0, 0};                // the widest mouse-tool icon button, every frame
    ImVec2 mousePosition{0, 0};                 // over the image, 0..1 in both axes (not clamped)
    ImVec2 menuAnchor{0, 0};                    // mousePosition when the context menu appeared
    double toolStripActiveTime = 0;             // last activity over the window or the tool strip
    std::uint8_t rollStripShown = 0;            // the tool strip's sub-strips
    std::uint8_t penStripShown = 0;
    std::uint8_t penPickerOpen = 0;

private:
    void publishFocus(const std::shared_ptr<Vulkan::SceneViewEntry>& entry);
    // Binding 0's current tool (0 without tools) and whether a tool drags with `button`.
    std::uint32_t currentTool() const;
    bool dragging(std::uint8_t button) const;
    // The picking read-back becomes the hovered entity; the Move tool's cursor, the tools a
    // structure without a cell cannot use, and the entity's tooltip after the hover delay.
    void hoverDuties(const std::shared_ptr<Structure>& structure, const Vulkan::RenderView& view, std::uint32_t tool);
    // The pen: while the left button is held with the Draw On-Screen tool, a stroke that began
    // over the image follows the pointer; its release (or another tool) ends it with (-1, -1).
    void penDuties(Structure& structure, std::uint32_t tool, bool imageHovered);
    // The active camera's strokes over the image at `imageOrigin` (screen) of `imageSize`.
    void drawOnScreenDrawing(Structure& structure, ImVec2 imageOrigin, ImVec2 imageSize);
    void drawSelectionRectangle(const SelectionRectangleState& rectangle, ImVec2 pixelScale);
    // The pixel the view picks at (−1, −1: none) from the cursor over the image at `imageOrigin`
    // (screen coordinates); true when it changed.
    bool requestPicking(Vulkan::RenderView& view, bool hovered, ImVec2 imageOrigin, std::uint32_t tool);
    // The measured atoms' positions (Å); empty, and the list cleared, when one is no atom.
    std::vector<std::array<double, 3>> measuredPositions(Structure& structure);

    MainFrameContext& context_;
    bool imageLogged_ = false;   // the time of the first drawn image went to the log
    // The extent the view had on its last drawn frame, and how many drawn frames in a row it has
    // kept it: the opening fit waits for a settled size (a window docks a frame after its first).
    std::uint64_t settlingExtent_ = 0;
    std::uint32_t settledFrames_ = 0;
    std::uint32_t tooltipEntity_ = 0xFFFFFFFFu;   // the hovered entity the tooltip delay runs for
    double tooltipSince_ = 0;
    ImRect toolStripRect_{0, 0, 0, 0};   // screen area of the last drawn tool strip
};

// Appends {x, y, the pen's width and colour} to the on-screen drawing of the structure's active
// camera; the points are normalised image coordinates and (-1, -1) separates strokes.
void appendOsdPoint(Structure& structure, float x, float y);

// The proxy the window list owns: the list takes each window as its sole owner, while the
// viewport itself is shared with its render-view entry, which keeps a weak reference.
class SceneViewportSlot final : public ImGuiLayer {
public:
    SceneViewportSlot(ImGuiLayerStack* owner, std::shared_ptr<ImGuiLayerSceneViewport> viewport);
    void open() override;
    void draw() override;

    std::shared_ptr<ImGuiLayerSceneViewport> viewport;
};

} // namespace Tolmerand::UI
