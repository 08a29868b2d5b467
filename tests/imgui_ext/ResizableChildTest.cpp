// The resizable child keeps its height until its lower border is dragged, never below the minimum.
#include "imgui_ext/ResizableChild.h"

#include "ui/GuiFrameFixture.h"
#include "imgui_ext/InputQueue.h"

namespace {

using ResizableChild = GuiFrameFixture;

TEST_F(ResizableChild, DraggingTheLowerBorderChangesTheKeptHeight)
{
    float height = 0.0f;
    ImVec2 border;
    const auto body = [&] {
        if (ImGuiExt::BeginResizableChild("##list", 100.0f, 40.0f))
            ImGui::TextUnformatted("inside");
        ImGuiExt::EndResizableChild();
        // After the end call the last item's rectangle is taken as the border, and its centre is
        // where the pointer grabs it.
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        border = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        // The second argument is the answer while no height is kept, so -1 means no drag has
        // happened yet.
        height = ImGuiExt::ResizableChildHeight("##list", -1.0f);
    };
    frame(body);
    EXPECT_FLOAT_EQ(height, -1.0f);   // nothing kept before a drag
    ImGuiExt::AddMousePosEvent(border.x, border.y);
    frame(body);
    ImGuiExt::AddMouseButtonEvent(0, true);
    frame(body);
    ImGuiExt::AddMousePosEvent(border.x, border.y + 30.0f);
    frame(body);
    // The starting height of 100 plus 30 pixels of drag.
    EXPECT_FLOAT_EQ(height, 130.0f);
    // Measured from where the border stands now, this drag would take the height far below zero,
    // so the minimum of 40 applies.
    ImGuiExt::AddMousePosEvent(border.x, border.y - 200.0f);
    frame(body);
    EXPECT_FLOAT_EQ(height, 40.0f);   // the minimum
    ImGuiExt::AddMouseButtonEvent(0, false);
    frame(body);
    // With the button up, the same pointer movement must leave the height alone.
    ImGuiExt::AddMousePosEvent(border.x, border.y + 50.0f);
    frame(body);
    EXPECT_FLOAT_EQ(height, 40.0f);
}

}  // namespace
