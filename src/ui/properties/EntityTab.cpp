#include "ui/properties/EntityTab.h"

#include <algorithm>                       // std::min
#include <cctype>                          // toupper
#include <fmt/format.h>                    // list labels
#include <imgui.h>                         // sections, combo
#include <imgui_internal.h>                // ImGuiWindow::DC.Indent

#include "scene/EntityHandle.h"            // getTag
#include "imgui_ext/TextHeadings.h"     // drawText

namespace Tolmerand::UI {

EntityTab::EntityTab(std::string_view title, std::int32_t tabNumber, std::string_view identifier)
    : title(title), identifier(identifier), tabNumber(tabNumber)
{
}

void EntityTab::addSection(std::string_view name)
{
    std::string header(name);
    for (char& c : header)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    sections.push_back(Section{std::move(header), ImGuiTreeNodeFlags_DefaultOpen});
    rowGroups.emplace_back();
}

void EntityTab::addRow(std::unique_ptr<PropertyRow> row)
{
    IM_ASSERT(!rowGroups.empty() && "addRow before addSection");
    rowGroups.back().push_back(std::move(row));
}

void EntityTab::clearEntityListCache(std::size_t first)
{
    if (first < listCache.size())
        listCache.erase(listCache.begin() + static_cast<std::ptrdiff_t>(first), listCache.end());
}

void EntityTab::refresh(Structure& structure, entt::entity target)
{
    entity = target;
    for (auto& group : rowGroups)
        for (auto& row : group)
            row->refresh(structure, target);
}

bool EntityTab::commit(Structure& structure, entt::entity target)
{
    bool changed = false;
    for (auto& group : rowGroups)
        for (auto& row : group) {
            changed = changed || row->edited;
            row->commit(structure, target);
        }
    return changed;
}

void EntityTab::draw(Structure& structure, entt::entity target)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::Indent();
    const float c = 3.0f * style.FramePadding.x + ImGui::GetFontSize() - style.IndentSpacing + 0.5f * style.WindowPadding.x;
    const std::size_t count = std::min(sections.size(), rowGroups.size());
    for (std::size_t i = 0; i < count; ++i) {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetCurrentWindow()->DC.Indent.x - 0.5f * style.WindowPadding.x);
        const ImGuiTreeNodeFlags flags = sections[i].treeFlags | ImGuiTreeNodeFlags_Selected | ImGuiTreeNodeFlags_Framed |
                                         ImGuiTreeNodeFlags_FramePadding | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (!ImGui::TreeNodeEx(sections[i].header.c_str(), flags))
            continue;
        ImGui::Indent(c);
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        for (auto& row : rowGroups[i])
            if (row->shown || row->selfDrawn)
                row->draw(structure, target);
        ImGui::Unindent(c);
        ImGui::TreePop();
    }
    ImGui::Unindent();
}

int drawListCombo(const std::string& listTitle, const std::string& selectedLabel, const std::vector<ListEntry>& entries,
                  const std::function<void(const ListEntry&)>& entryTooltip, const std::function<void()>& onOpen)
{
    int clicked = -1;
    const std::string comboId = fmt::format("##{:s}List", listTitle);
    const std::size_t cut = selectedLabel.find("##");
    const std::string preview = selectedLabel.substr(0, cut);
    if (ImGui::BeginCombo(comboId.c_str(), preview.c_str(), 0)) {
        if (onOpen && ImGui::IsWindowAppearing())
            onOpen();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (ImGui::Selectable(entries[k].label.c_str(), false))
                clicked = static_cast<int>(k);
            if (entryTooltip && ImGui::IsItemHovered())
                entryTooltip(entries[k]);
            if (entries[k].label == selectedLabel)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return clicked;
}

namespace {

std::string entryLabel(const std::string& name, std::size_t position)
{
    return fmt::format("{:s}##Entry{:d}", name, position + 1);
}

} // namespace

void EntityTab::rebuildListCache(Structure& structure, const std::vector<entt::entity>& entities)
{
    listCache.clear();
    listCache.reserve(entities.size());
    selectedEntry = kNoEntry;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        ListEntry entry{entryLabel(EntityHandle(&structure, entities[k]).getTag(), k),
                        static_cast<std::uint32_t>(entities[k])};
        if (entities[k] == entity) {
            selectedLabel = entry.label;
            selectedEntry = k;
        }
        listCache.push_back(std::move(entry));
    }
}

void EntityTab::followInspectedName(Structure& structure)
{
    if (selectedEntry >= listCache.size() || listCache[selectedEntry].entity != static_cast<std::uint32_t>(entity))
        return;
    std::string label = entryLabel(EntityHandle(&structure, entity).getTag(), selectedEntry);
    if (label == listCache[selectedEntry].label)
        return;
    listCache[selectedEntry].label = label;
    selectedLabel = std::move(label);
}

void EntityTab::drawList(Structure& structure, const std::vector<entt::entity>& entities,
                         const std::function<void(entt::entity)>& onSelect)
{
    if (!hasList || listTitle.empty())
        return;
    drawText(listTitle);
    ImGui::Indent();
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
    if (listCache.size() != entities.size())
        rebuildListCache(structure, entities);
    else
        followInspectedName(structure);
    const int clicked =
        drawListCombo(listTitle, selectedLabel, listCache, {}, [&] { rebuildListCache(structure, entities); });
    if (clicked >= 0) {
        const entt::entity chosen = static_cast<entt::entity>(listCache[static_cast<std::size_t>(clicked)].entity);
        clearEntityListCache(0);
        onSelect(chosen);
    }
    ImGui::PopItemWidth();
    ImGui::Unindent();
}

} // namespace Tolmerand::UI
