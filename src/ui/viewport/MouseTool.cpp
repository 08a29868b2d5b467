/*
 * Supplies the fallback behaviour of the mouse tools, the descriptions the interface shows for
 * them, and the helpers that turn Qt and ImGui state into values they can use. A tool overrides
 * just the operations it needs; the false answers of the others let an event pass on to later
 * actions. A cursor position takes two steps, first scaled to pixels and then bounded by the
 * swapchain extent.
 */
#include "ui/viewport/MouseTool.h"

#include <QMouseEvent>   // QMouseEvent
#include <algorithm>     // std::max, std::clamp
#include <cmath>         // std::trunc
#include <imgui.h>       // ImGui::GetIO, the modifier keys

namespace Tolmerand::UI {

bool MouseTool::press(QMouseEvent*) { return false; }
bool MouseTool::click(QMouseEvent*) { return false; }
bool MouseTool::move(QMouseEvent*) { return false; }
bool MouseTool::dragBegin(QMouseEvent*) { return false; }
bool MouseTool::dragEnd(QMouseEvent*) { return false; }
bool MouseTool::drag(QMouseEvent*) { return false; }
void MouseTool::activate(std::uint32_t) {}
void MouseTool::deactivate(std::uint32_t) {}

// Rows stand in display order, not by id: the first row is Pan Camera with id 6. Read the id from
// the row and never use it as an index. The array size is fixed, so adding a row means raising it
// here and in the header.
const std::array<MouseToolInfo, 10> kMouseToolInfo = {{
    {"Pan Camera", "(T)", U'\uF047', MouseToolId::PanCamera,
     "Translates the camera parallel to the view plane, keeping orientation fixed.\nClick and drag to shift the viewpoint."},
    {"Rotate Camera", "(R)", U'\uF079', MouseToolId::RotateCamera,
     "Orbits the camera around the current pivot point.\nClick and drag to rotate the view around the structure."},
    {"Roll Camera", "(Shift+R)", U'\uF021', MouseToolId::RollCamera,
     "Rotates the camera about a given camera axis.\nUseful for aligning a bond, plane, or symmetry axis with the screen."},
    {"Zoom Camera", "(Z)", U'\uF00E', MouseToolId::ZoomCamera,
     "Moves the camera closer to or further from the structure.\nClick and drag, or scroll, to zoom in and out."},
    {"Select Objects", "(Q)", U'\uF096', MouseToolId::SelectObjects,
     "Selects objects by clicking, or a region by dragging a box.\nHold Ctrl to select a complete molecule; hold Shift to add to the current selection."},
    {"Move Objects", "(M)", U'\uF256', MouseToolId::MoveObjects, "Translates the selected object(s) within the structure.\n"},
    {"Draw On-Screen", "(P)", U'\uF044', MouseToolId::DrawOnScreen,
     "On-screen drawing tool for annotations.\nClick on the C button to clear the screen."},
    {"Measure", "(I)", U'\uF065', MouseToolId::Measure, "On-screen measuring tool for lengths and angles."},
    {"Expand Atoms", "(E)", U'\uF055', MouseToolId::ExpandAtoms,
     "Expands the coordination sphere of a given atom.\nHold Ctrl to complete the fragment/molecule."},
    {"Delete Objects", "(Shift+Del)", U'\uF056', MouseToolId::DeleteObjects,
     "Deletes a single object by clicking on it.\nHold Ctrl to delete a complete molecule."},
}};

GuiModifiers guiModifiers()
{
    // ImGui::GetIO needs a current context, so this test must come first.
    if (ImGui::GetCurrentContext() == nullptr)
        return {};
    const ImGuiIO& io = ImGui::GetIO();
    return {io.KeyCtrl, io.KeyShift};
}

PixelPosition cursorPixelPosition(const QMouseEvent* event, double devicePixelRatio)
{
    if (event == nullptr)
        return {};
    // Scaling comes before truncation, which keeps the fraction of the position: 10.6 at a ratio
    // of 2 gives 21, where truncating first would give 20.
    return cursorPixelPosition(event->position(), static_cast<float>(devicePixelRatio));
}

PixelPosition clampToViewportExtent(const MouseInputHost& host, PixelPosition position)
{
    // A negative extent is raised to 0 before the unsigned cast. Otherwise -1 would become
    // 4294967295 and the upper bound would be lost.
    return clampToViewportExtent(position, static_cast<std::uint32_t>(std::max(0, host.extentWidth())),
                                 static_cast<std::uint32_t>(std::max(0, host.extentHeight())));
}

}  // namespace Tolmerand::UI
