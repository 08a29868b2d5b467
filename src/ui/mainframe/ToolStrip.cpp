// Index: visibility; the strip; the sub-strips.
#include "ui/mainframe/ToolStrip.h"

#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include <cfloat>           // FLT_MAX
#include <imgui_internal.h>  // ImRect

#include "imgui_ext/ExtraWidgets.h"         // IsItemHoveredDelayed

#include "scene/Structure.h"                   // Structure
#include "scene/camera/CameraData.h"           // CameraOSDDrawingComponent
#include "scene/camera/CameraManager.h"        // getActiveCamera
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell
#include "ui/core/TimedRedraw.h"                    // redrawIn
#include "ui/mainframe/ImGuiLayerSceneViewport.h"  // the strip's members
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"     // themeColor, hoverTooltip
#include "ui/mainframe/ViewportOverlays.h"     // offeredMouseTools, iconUtf8
#include "ui/viewport/MouseButtonBinding.h"    // setMouseTool, kMouseToolInfo

namespace Tolmerand::UI {

namespace {

// The strip is opaque up to the first time and gone after the second. The factor 2.0 in
// toolStripAlpha is one over the half second between them, so changing either constant means
// changing that factor as well.
constexpr double kFullSeconds = 2.0;
constexpr double kGoneSeconds = 2.5;

// The strip has a single row for the three roll tools, and this test lets that row be marked for
// any of them.
bool isRollTool(std::uint32_t tool)
{
    return tool == static_cast<std::uint32_t>(MouseToolId::RollHorizontal)
        || tool == static_cast<std::uint32_t>(MouseToolId::RollVertical)
        || tool == static_cast<std::uint32_t>(MouseToolId::RollCamera);
}

// A strip button, in the theme's selected colours when it stands for the current tool.
bool stripButton(const char* label, bool current, float width)
{
    // Two colours are pushed here and two popped below under the same unchanged flag, which keeps
    // ImGui's colour stack balanced.
    if (current) {
        ImGui::PushStyleColor(ImGuiCol_Text, themeColor("SidebarIconSelected"));
        ImGui::PushStyleColor(ImGuiCol_Button, themeColor("SidebarBackgroundSelected"));
    }
    const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
    if (current)
        ImGui::PopStyleColor(2);
    return clicked;
}

// The row's rectangle grown to where its sub-strip reaches.
bool mouseNear(const ImRect& row, float buttonWidth)
{
    // The mouse position and the row are both in screen coordinates. The reach is 5.5 button
    // widths from the row's left edge, enough for the row's button and three more with their
    // spacing; a width of 60 gives 330 pixels. The 5 pixels above and below forgive a slightly
    // slanted mouse path.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return mouse.x >= row.Min.x && mouse.x <= row.Min.x + 5.5f * buttonWidth && mouse.y >= row.Min.y - 5.0f
        && mouse.y <= row.Max.y + 5.0f;
}

// Returns a copy taken under the binding's mutex, so the value may be outdated by the time it is
// used. Without a binding the result is 0.
std::uint32_t currentToolOf(MainFrameContext& context)
{
    if (context.toolBinding == nullptr)
        return 0;
    std::lock_guard hold(context.toolBinding->mutex);
    return context.toolBinding->currentTool;
}

void chooseTool(MainFrameContext& context, MouseToolId id)
{
    // Without a binding the click has no effect. No lock is held here when setMouseTool is called.
    if (context.toolBinding != nullptr)
        setMouseTool(*context.toolBinding, static_cast<std::uint32_t>(id));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Visibility
// ---------------------------------------------------------------------------------------------

float toolStripAlpha(double idle)
{
    // Falls linearly between the two limits: 2.25 s idle gives 1 - 2 × 0.25 = 0.5. The ends meet
    // without a jump, as the formula gives 1 at 2.0 s and 0 at 2.5 s.
    if (idle < kFullSeconds)
        return 1.0f;
    if (idle > kGoneSeconds)
        return 0.0f;
    return static_cast<float>(1.0 - 2.0 * (idle - kFullSeconds));
}

// ---------------------------------------------------------------------------------------------
// The strip
// ---------------------------------------------------------------------------------------------

ImRect drawToolStrip(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, Structure& structure, ImVec2 areaTopLeft,
                   double now)
{
    // Both times must come from the same clock, in seconds. Hovering a row or showing a sub-strip
    // sets the active time to now, which restarts the countdown.
    const double idle = now - viewport.toolStripActiveTime;
    const float alpha = toolStripAlpha(idle);
    if (alpha <= 0.0f) {
        // Forgetting the sub-strips here makes the strip come back without them. Returning before
        // anything is pushed leaves ImGui's stacks untouched.
        viewport.rollStripShown = viewport.penStripShown = viewport.penPickerOpen = 0;
        return ImRect(0, 0, 0, 0);
    }
    // The fading needs frames although nothing else changes: one when it starts, one per step
    // while it runs, and one to take the strip away.
    redrawIn(idle < kFullSeconds ? kFullSeconds - idle : 1.0 / 30.0);

    bool periodic = false;
    {
        // The lock covers only this check. It must be released before the pen code below locks the
        // same mutex again, since a shared_mutex cannot be locked twice by one thread.
        std::shared_lock hold(structure.lock);
        periodic = isValidPeriodicCell(structure);
    }
    // A tool clicked in this frame is marked from the next one, because the rows compare against
    // this copy.
    const std::uint32_t current = currentToolOf(context);
    const float width = 1.5f * viewport.toolButtonSize.x;
    // The strip is placed freely over the view, so the cursor is put back at the end for whatever
    // is drawn next.
    const ImVec2 remembered = ImGui::GetCursorPos();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushID("##mbActions");
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.5f));

    ImRect rollRow, penRow;
    // Starts inside out, so the first Add takes over the button's rectangle exactly. If no button
    // is added it stays inverted, which the return statement detects.
    ImRect covered(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    const float x = areaTopLeft.x + 10.0f;
    ImGui::SetCursorPos(ImVec2(x, areaTopLeft.y + 10.0f));
    // The offered tools are the first entries of kMouseToolInfo, so the order of that table
    // decides which ones drop out when the count is smaller.
    const std::size_t rows = offeredMouseTools(periodic);
    for (std::size_t i = 0; i < rows; ++i) {
        const MouseToolInfo& row = kMouseToolInfo[i];
        const auto id = static_cast<std::uint32_t>(row.id);
        // The RollCamera row stands for the whole roll group and stays marked while the horizontal
        // or vertical roll is current.
        const bool marked = row.id == MouseToolId::RollCamera ? isRollTool(current) : id == current;
        ImGui::SetCursorPosX(x);
        if (stripButton(iconUtf8(row.icon).c_str(), marked, width))
            chooseTool(context, row.id);
        covered.Add(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
        // Extended down by the item spacing, so the gap below the button still counts as part of
        // the row: a height of 20 with a spacing of 4 gives 24.
        const ImRect rect(ImGui::GetItemRectMin(),
                          ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y + style.ItemSpacing.y));
        if (row.id == MouseToolId::RollCamera)
            rollRow = rect;
        else if (row.id == MouseToolId::DrawOnScreen)
            penRow = rect;
        // Hovering is the only thing that raises the sub-strip flags; they are lowered further
        // down once the mouse has left.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            viewport.toolStripActiveTime = now;
            if (row.id == MouseToolId::RollCamera)
                viewport.rollStripShown = 1;
            else if (row.id == MouseToolId::DrawOnScreen)
                viewport.penStripShown = 1;
        }
        if (ImGuiExt::IsItemHoveredDelayed(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(row.label);
            ImGui::SameLine();
            ImGui::TextDisabled("%s", row.shortcut);
            ImGui::TextUnformatted(row.tooltip);
            ImGui::EndTooltip();
        }
    }

    // The sub-strips stand on their row's line, one button and a spacing right of the strip.
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float subX = x + width + style.ItemSpacing.x;
    bool subStripDrawn = false;
    // The flag keeps the sub-strip open while the mouse travels from the row to its buttons. Once
    // the mouse leaves the area the flag is cleared, and merely coming near again does not reopen
    // it.
    if (viewport.rollStripShown != 0 && mouseNear(rollRow, width)) {
        // Item rectangles are in screen coordinates but SetCursorPos expects window coordinates,
        // hence the subtraction.
        ImGui::SetCursorPos(ImVec2(subX, rollRow.Min.y - windowPos.y));
        struct Roll {
            const char* label;
            MouseToolId id;
            const char* tooltip;
        };
        bool first = true;
        // ImGui shows only the part before ## and uses the full label as the id.
        for (const Roll& roll : {Roll{"S##buttonS", MouseToolId::RollCamera, "Roll around sight axis."},
                                 Roll{"H##buttonH", MouseToolId::RollHorizontal, "Roll around horizontal axis."},
                                 Roll{"V##buttonV", MouseToolId::RollVertical, "Roll around vertical axis."}}) {
            if (!first)
                ImGui::SameLine();
            first = false;
            if (stripButton(roll.label, current == static_cast<std::uint32_t>(roll.id), width))
                chooseTool(context, roll.id);
            hoverTooltip(roll.tooltip);
            covered.Add(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
        }
        subStripDrawn = true;
    } else {
        viewport.rollStripShown = 0;
    }

    const entt::entity camera = getActiveCamera(structure);
    // An open colour picker keeps the pen strip alive on its own, because the picker may lie
    // outside the area mouseNear accepts. Otherwise the pen must be the current tool, its row must
    // have been hovered and the mouse must still be near.
    const bool penWanted = viewport.penPickerOpen != 0
        || (current == static_cast<std::uint32_t>(MouseToolId::DrawOnScreen) && viewport.penStripShown != 0
            && mouseNear(penRow, width));
    if (penWanted && camera != entt::null) {
        ImGui::SetCursorPos(ImVec2(subX, penRow.Min.y - windowPos.y));
        std::uint32_t color = 0;
        {
            // The colour is copied out so that the lock is not held while the widgets run. It
            // stays 0 if the camera has no drawing component.
            std::shared_lock hold(structure.lock);
            if (const auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
                color = pen->lineColor;
        }
        ImVec4 shown = ImGui::ColorConvertU32ToFloat4(color);
        if (ImGui::ColorEdit4("##penColor", &shown.x,
                              ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview)) {
            // Writing needs the exclusive lock. The component is looked up again because a pointer
            // from the earlier lock may have become invalid in between.
            std::unique_lock hold(structure.lock);
            if (auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
                pen->lineColor = ImGui::ColorConvertFloat4ToU32(shown);
        }
        hoverTooltip("The displayed color of the on-screen pen.");
        // The colour edit's picker popup lives in the edit's own id scope.
        ImGui::PushID("##penColor");
        // Read by penWanted in the next frame, which is how the strip learns that the picker is
        // still open.
        viewport.penPickerOpen = ImGui::IsPopupOpen("picker") ? 1 : 0;
        ImGui::PopID();
        ImGui::SameLine();
        if (ImGui::Button("C##buttonC", ImVec2(width, 0.0f))) {
            std::unique_lock hold(structure.lock);
            if (auto* pen = structure.registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
                pen->strokes.clear();
        }
        hoverTooltip("Clears the on-screen drawing.");
        // Add grows a bounding box, so the colour square between the strip and this button is
        // covered as well.
        covered.Add(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
        subStripDrawn = true;
    } else {
        viewport.penStripShown = 0;
        viewport.penPickerOpen = 0;
    }
    // A visible sub-strip counts as use, so the strip does not fade while the mouse rests on it or
    // the picker is open.
    if (subStripDrawn)
        viewport.toolStripActiveTime = now;

    // Undoes the two style variables and the id pushed before the rows.
    ImGui::PopStyleVar(2);
    ImGui::PopID();
    ImGui::SetCursorPos(remembered);
    // The area covered by the strip and its sub-strips in screen coordinates, or an empty
    // rectangle at the origin when no button was drawn.
    return covered.Min.x <= covered.Max.x ? covered : ImRect(0, 0, 0, 0);
}

} // namespace Tolmerand::UI
