/*
 * Draws a dialog window frame by frame and turns its buttons, keys and trigger flags into the
 * opener's callbacks. Each draw sets up the next window, runs onInit once, lets onContent fill the
 * body and then places the button row at the bottom. OK and Cancel set done, which is looked at
 * after the window has ended; onClose and closeRequested follow from there.
 */
#include "ui/core/ToolDialog.h"

namespace Tolmerand::UI {

namespace {
constexpr int kToolDialogDrawOrder = 100;

// The font size of the current frame; before the first frame, that of the default font.
float currentFontSize()
{
    // Without a context the ImGui calls below cannot be used, so an opener that sizes a dialog
    // early gets 13 pixels.
    if (!ImGui::GetCurrentContext())
        return 13.0f;
    if (ImGui::GetFontSize() > 0.0f)
        return ImGui::GetFontSize();
    const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    return fonts && !fonts->Fonts.empty() ? fonts->Fonts[0]->FontSize : 13.0f;
}

bool keyReleased(ImGuiKey key)
{
    // Dear ImGui 1.86 takes a key index here, which GetKeyIndex looks up in the key map.
    return ImGui::IsKeyReleased(ImGui::GetKeyIndex(key));
}
} // namespace

ToolDialog::ToolDialog(ImGuiLayerStack* owner_, std::uint32_t kind_)
    : ImGuiLayer(owner_, kind_, kToolDialogDrawOrder)
{
    visible = true;
}

void ToolDialog::setTitle(std::string title_, std::string id)
{
    title = std::move(title_);
    windowId = std::move(id);
    // Dear ImGui takes the window's identity from "###" onwards, so a new title with the same id
    // keeps the same window.
    windowName = title + windowId;
}

ImVec2 toolDialogSize(bool scaleRows, float width, float rows)
{
    const float s = uiScale().effective();
    const float f = currentFontSize();
    const float h = (scaleRows ? f * s : f) + 8.0f;
    // With font size 13, no row scaling and 3 rows: h is 21, the fixed part 83.25 + 1 + 33 =
    // 117.25, the rows 63 + 32 = 95, together 212.25.
    const float height = (h + 16.0f) * 2.25f + 1.0f + (f + 20.0f) + (rows > 0.0f ? rows * h + (rows - 1.0f) * 16.0f : 0.0f);
    return {width * s, height};
}

float toolDialogButtonRowHeight()
{
    return 8.0f + ImGui::GetFontSize() + 16.0f + 1.0f + 4.0f;
}

void ToolDialog::draw()
{
    if (skipFrames > 0) {
        --skipFrames;
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, 16.0f));
    // Begin reads the window padding, so these are pushed ahead of it; the PopStyleVar(3) after
    // End must match their number.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 4.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f));

    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    if (centerOnAppear) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const ImVec2 position(viewport->Pos.x + viewport->Size.x * 0.5f - size.x * 0.5f,
                              viewport->Pos.y + viewport->Size.y * 0.5f - size.y * 0.5f);
        ImGui::SetNextWindowPos(position, ImGuiCond_Appearing, ImVec2(0.0f, 0.0f));
    }
    if (constrainSize)
        ImGui::SetNextWindowSizeConstraints(minSize, maxSize);
    // An opener that found this dialog already listed asks for it to come to the front.
    if (openRequested) {
        ImGui::SetNextWindowFocus();
        openRequested = false;
    }
    if (runInit) {
        // Runs after the size and position calls above, so a size changed in onInit comes too late
        // for them in this frame.
        onInit();
        runInit = false;
    }

    bool open = true;
    if (ImGui::Begin(windowName.c_str(), &open, windowFlags)) {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        contentSize = ImGui::GetContentRegionAvail();
        // The row is laid out in quarters: with 551 pixels and spacing 8, w is 133.75, OK starts
        // at 283.5 and Cancel at 425.25.
        const float w = (contentSize.x - 2.0f * spacing) / 4.0f;
        const float y0 = ImGui::GetCursorPosY();

        onContent();

        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        ImGui::SetCursorPosY(y0 + contentSize.y - toolDialogButtonRowHeight());
        ImGui::Separator();
        ImGui::PushItemWidth(w);

        if (showThird) {
            // The third button does not set done, so the dialog stays open and its trigger must be
            // cleared to fire once.
            if (ImGui::Button(thirdText.c_str(), ImVec2(w, 0.0f)) || triggerThird) {
                onThird();
                triggerThird = false;
            }
            ImGui::SameLine();
        }

        const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
        // While an item is active, such as a text field being edited, Enter belongs to it and does
        // not confirm the dialog.
        const bool enter = !ImGui::IsAnyItemActive() && focused && keyReleased(ImGuiKey_Enter) && okEnabled;

        ImGui::SetCursorPosX((showCancel ? 2.0f : 3.0f) * (w + spacing));
        const ImVec4 highlight = ImGui::GetStyleColorVec4(ImGuiCol_NavHighlight);
        ImGui::PushStyleColor(ImGuiCol_Button, highlight);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, highlight);
        ImGui::BeginDisabled(!okEnabled);
        const bool okPressed = ImGui::Button(okText.c_str(), ImVec2(w, 0.0f));
        if (okPressed || triggerOk || enter) {
            // Set before the callback, so onOk can put done back to false and keep the dialog
            // open.
            done = true;
            onOk();
        }
        ImGui::EndDisabled();
        ImGui::PopStyleColor(2);
        // The hover test refers to the last item, so it must stay between the OK and Cancel
        // buttons.
        if (!okTooltip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", okTooltip.c_str());

        if (showCancel) {
            ImGui::SameLine();
            ImGui::SetCursorPosX(3.0f * (w + spacing));
            const bool escape = focused && keyReleased(ImGuiKey_Escape);
            if (ImGui::Button(cancelText.c_str(), ImVec2(w, 0.0f)) || triggerCancel || escape) {
                done = true;
                onCancel();
            }
        }
        if (keepFocus && !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
            ImGui::SetWindowFocus();
        ImGui::PopItemWidth();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);

    // The title bar's close button clears open and gets here without onOk or onCancel.
    if (!open || done) {
        onClose();
        closeRequested = true;
    }
}

} // namespace Tolmerand::UI
