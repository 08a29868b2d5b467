/*
 * Draws the Copy, Paste and Apply buttons of a style row and passes each action to a callback. The
 * work on the style lies in those callbacks; the row itself only holds the popup's ID and delays
 * `apply` until the commit after `edited` was set.
 */
#include "ui/properties/StyleRow.h"

#include <fmt/format.h>   // the identifiers
#include <imgui.h>        // buttons, popups

#include "ui/core/Widgets.h"   // hoverTooltip, iconButtonWidth

namespace Tolmerand::UI {

StyleRow::StyleRow(std::string_view kind, std::string_view description, RowCallback copy, RowCallback paste,
                   RowCallback popup, RowCallback apply)
    : PropertyRow("Style", fmt::format("obj{:s}Style", kind), description, fmt::format("input{:s}Style", kind)),
      popupId(fmt::format("##tag{:s}StylePopup", kind)), copy(std::move(copy)), paste(std::move(paste)),
      popup(std::move(popup)), apply(std::move(apply))
{
    // There is no snapshot to go back to.
    undoEnabled = false;
}

void StyleRow::refresh(Structure&, entt::entity) {}

void StyleRow::commit(Structure& structure, entt::entity entity)
{
    if (!edited)
        return;
    // Cleared first, so an edit flagged by `apply` itself waits for the next commit.
    edited = false;
    apply(this, structure, entity);
}

void StyleRow::draw(Structure& structure, entt::entity entity)
{
    drawRowLabel(*this);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Three equal widths after two gaps and an icon button's margin: 330 available, spacing 8 and
    // icon 24 give about 96.7 each.
    const float b = (ImGui::GetContentRegionAvail().x - 2.0f * spacing - iconButtonWidth()) * 0.3333f;
    if (ImGui::Button("\xEF\x83\x85", ImVec2(b, 0.0f)))   // U+F0C5 copy
        copy(this, structure, entity);
    hoverTooltip("Copy Style");
    ImGui::SameLine();
    if (ImGui::Button("\xEF\x83\xAA", ImVec2(b, 0.0f)))   // U+F0EA paste
        paste(this, structure, entity);
    hoverTooltip("Paste Style");
    ImGui::SameLine();
    if (ImGui::Button("Apply\xE2\x80\xA6", ImVec2(b, 0.0f)))
        ImGui::OpenPopup(popupId.c_str());
    // Called at the same ID level as OpenPopup, which ImGui needs to match the popup's ID.
    popup(this, structure, entity);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
}

} // namespace Tolmerand::UI
