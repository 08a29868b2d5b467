#include "ui/properties/CopyPasteRow.h"

#include <imgui.h>        // buttons

#include "ui/core/Widgets.h"   // iconButtonWidth

namespace Tolmerand::UI {

CopyPasteRow::CopyPasteRow(std::string_view label, std::string_view objectId, RowCallback copy, RowCallback paste,
                           RowCallback apply, std::string_view description, std::string_view inputId)
    : PropertyRow(label, objectId, description, inputId), copy(std::move(copy)), paste(std::move(paste)),
      apply(std::move(apply))
{
    undoEnabled = false;
}

void CopyPasteRow::refresh(Structure&, entt::entity) {}

void CopyPasteRow::commit(Structure& structure, entt::entity entity)
{
    if (!edited)
        return;
    edited = false;
    apply(this, structure, entity);
}

void CopyPasteRow::draw(Structure& structure, entt::entity entity)
{
    drawRowLabel(*this);
    const float b = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x - iconButtonWidth()) * 0.5f;
    if (ImGui::Button("\xEF\x83\x85", ImVec2(b, 0.0f)))   // U+F0C5 copy
        copy(this, structure, entity);
    ImGui::SameLine();
    if (ImGui::Button("\xEF\x83\xAA", ImVec2(b, 0.0f)))   // U+F0EA paste
        paste(this, structure, entity);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
}

} // namespace Tolmerand::UI
