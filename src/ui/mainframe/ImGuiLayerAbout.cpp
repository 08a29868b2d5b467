/*
 * Shows the About window at a size it calculates itself. openAboutWindow finds or creates the
 * layer, the constructor fills the texts once, and each draw lays them out in a two-column table
 * with the icon on the left and the lines and Close button on the right. The height comes from
 * line counts and is not measured, so aboutWindowSize and the rows submitted in draw have to
 * change together. Closing sets closeRequested, and a click on the link enqueues an event.
 */
#include "ui/mainframe/ImGuiLayerAbout.h"

#include <fmt/format.h>   // the version line
#include <imgui.h>        // the window

#include "actions/events/DocumentEvents.h"   // OpenUrlEvent
#include "base/ProgramVersion.h"         // kVersionString
#include "ui/core/ImGuiLayerKind.h"               // ImGuiLayerKind::About
#include "ui/core/UserInterface.h"                // the icon picture
#include "ui/mainframe/HelpMenu.h"           // kWebsiteAddress
#include "ui/mainframe/MainFrameContext.h"   // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"   // effectiveUiScale, pushBoldFont, hoverTooltip

namespace Tolmerand::UI {

AboutSize aboutWindowSize(std::size_t upperLines, std::size_t lowerLines, float fontSize, float itemSpacingY,
                          float windowPaddingY, float scale)
{
    // Six of the nine extra lines are the title, the version, the website row and three blank
    // rows; the rest leaves room for the title bar, the gap above the title and the button. With
    // 10 upper and 2 lower lines, font size 13, spacing 4, padding 8 and scale 1, this gives 21
    // lines and a height of 357 + 16 + 5 - 3 = 375.
    const float lines = static_cast<float>(upperLines + lowerLines + 9);
    return {600.0f * scale, lines * (fontSize + itemSpacingY) + 2.0f * windowPaddingY + 5.0f * scale - 3.0f};
}

ImGuiLayer* openAboutWindow(MainFrameContext& context)
{
    // The new layer keeps a reference to the context, so the context must outlive the window.
    return context.layers.findOrCreate(kindNumber(ImGuiLayerKind::About), [&](ImGuiLayerStack& stack) {
        return std::make_unique<ImGuiLayerAbout>(&stack, context);
    });
}

ImGuiLayerAbout::ImGuiLayerAbout(ImGuiLayerStack* owner, MainFrameContext& frame)
    : ImGuiLayer(owner, kindNumber(ImGuiLayerKind::About), defaultDrawOrder(ImGuiLayerKind::About)), context(frame)
{
    title = "Quorvin";
    secondLine = fmt::format("Version {:s}", kVersionString);
    thirdLine = "Website:";
    link = kWebsiteAddress;
    // Each entry takes one unwrapped row and the count feeds aboutWindowSize, so entries can be
    // added without touching the size formula, but each must fit the width of the right column.
    upperLines = {
        "A viewer and editor of crystal and molecular structures.",
        "Built with:",
        "  Qt 6 (application, window, settings, dialogs)",
        "  Vulkan (rendering)",
        "  Dear ImGui 1.86 (user interface)",
        "  fmt, nlohmann-json and toml++ (text and files)",
        "  FreeType (glyph outlines of the label fonts)",
        "  voro++ (Voronoi cells)",
        "  Fork Awesome and Material Icons (icons)",
        "  Roboto and DejaVu Sans Mono (fonts)",
    };
    lowerLines = {
        "Each library is used under its own licence.",
        "Structure data from files you open stay on your computer.",
    };
    version = std::string(kVersionString);
    // GCC and Clang predefine __VERSION__ as a string literal; a compiler that lacks it cannot
    // build this line.
    compiler = fmt::format("Compiled with {:s}", __VERSION__);
    visible = true;
}

void ImGuiLayerAbout::draw()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float s = effectiveUiScale();
    const AboutSize fixed =
        aboutWindowSize(upperLines.size(), lowerLines.size(), ImGui::GetFontSize(), style.ItemSpacing.y,
                        style.WindowPadding.y, s);
    const ImVec2 size(fixed.width, fixed.height);
    // Position and focus are set on the first draw only, so the user can move the window
    // afterwards. For a width of 600 and a viewport centre at x = 960 the left edge lands at 660.
    if (firstDraw) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const ImVec2 centre = viewport->GetCenter();
        ImGui::SetNextWindowPos(ImVec2(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f), ImGuiCond_Appearing);
        ImGui::SetNextWindowFocus();
        firstDraw = false;
    }
    // The size is set again in each frame, so it follows a change of the font or the scale.
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(size, size);
    bool open = true;
    bool closing = false;
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoSavedSettings;
    // BeginTable is tried only when Begin returns true, so a collapsed window skips the contents.
    // EndTable belongs inside this block, while ImGui requires End after Begin whatever it
    // returned.
    if (ImGui::Begin("About Quorvin###About", &open, kFlags) && ImGui::BeginTable("##aT", 2)) {
        const float column = 133.333f * s;
        ImGui::TableSetupColumn("##aTC1", ImGuiTableColumnFlags_WidthFixed, column);
        ImGui::TableSetupColumn("##aTC2", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        UserInterface* ui = context.userInterface;
        // Without a user interface or an icon handle the left column stays empty and the text is
        // unaffected. At scale 1 the icon is about 73.3 wide in a column of 133.3, which leaves 30
        // on either side.
        if (const VkDescriptorSet icon = ui != nullptr ? ui->findImage(UiImageId::AppIcon) : VK_NULL_HANDLE) {
            const float aspect = ui->imageAspectRatio(UiImageId::AppIcon);
            const ImVec2 iconSize(0.55f * column, 0.55f * column / aspect);
            const ImVec2 at = ImGui::GetCursorPos();
            ImGui::SetCursorPos(ImVec2(at.x + (column - iconSize.x) / 2.0f, at.y + ImGui::GetFontSize() / 2.0f));
            ImGui::Image(reinterpret_cast<ImTextureID>(icon), iconSize, ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1),
                         ImVec4(0, 0, 0, 0));
        }
        ImGui::TableSetColumnIndex(1);
        ImGui::Dummy(ImVec2(0.0f, 4.0f * s));
        pushBoldFont();
        ImGui::TextUnformatted(title.c_str());
        ImGui::PopFont();
        ImGui::TextUnformatted(secondLine.c_str());
        ImGui::NewLine();
        ImGui::TextUnformatted(thirdLine.c_str());
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_ButtonHovered]);
        ImGui::TextUnformatted(link.c_str());
        ImGui::PopStyleColor();
        // This test and the click test below refer to the last submitted item, the link text, so
        // no other item may be put between them.
        if (ImGui::IsItemHovered())
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
            context.enqueue<OpenUrlEvent>(OpenUrlEvent{link});
        ImGui::NewLine();
        for (const std::string& line : upperLines)
            ImGui::TextUnformatted(line.c_str());
        ImGui::NewLine();
        for (const std::string& line : lowerLines)
            ImGui::TextUnformatted(line.c_str());

        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * s, 5.0f * s));
        const char* label = "Close";
        const float width = ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x;
        // Right-aligns the button, keeping one window padding free beside it: with 400 available,
        // a button of 60 and a padding of 8, the cursor moves right by 332.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x -
                             (width + style.WindowPadding.x));
        const ImVec4 highlight = style.Colors[ImGuiCol_NavHighlight];
        ImGui::PushStyleColor(ImGuiCol_Button, highlight);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, highlight);
        if (ImGui::Button(label, ImVec2(width, 0.0f)))
            closing = true;
        // Deliberately not tied to this window's focus: Escape or Enter anywhere closes About.
        else if (ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Escape)) ||
                 ImGui::IsKeyReleased(ImGui::GetKeyIndex(ImGuiKey_Enter)))
            closing = true;
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar();
        ImGui::EndTable();
    }
    ImGui::End();
    // The close box clears open through the pointer given to Begin. Both ways of closing meet here
    // after End, so the window is still completed in this frame.
    if (!open || closing)
        closeRequested = true;
}

} // namespace Tolmerand::UI
