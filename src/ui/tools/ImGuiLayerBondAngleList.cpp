// Index: settings · selection · the frame (selector, mode, search, copy, settings) · rows · table.
#include "ui/tools/ImGuiLayerBondAngleList.h"

#include "app/base/Notifications.h"        // addNotification
#include "app/documents/DocumentList.h"    // DocumentList
#include "scene/EntityHandle.h"            // EntityHandle
#include "scene/Structure.h"               // Structure
#include "settings/SettingsAccessors.h"    // the settings group
#include "ui/ImGuiLayer.h"                 // noStructurePlaceholder
#include "ui/StructureSelector.h"          // structureSelector
#include "ui/Widgets.h"                    // the buttons, hoverTooltip, pushMonospaceFont
#include "ui/tools/BondAngleRowOrder.h"    // sortBondAngleRows, formatBondAngleList
#include "ui/tools/BondListRows.h"         // hyphensToEnDashes

#include <fmt/format.h>   // ids, cells
#include <imgui.h>

#include <algorithm>   // std::clamp, std::remove_if

namespace Tolmerand::UI {

namespace {

constexpr const char* kGroup = "AngleList";

struct CopyEntry {
    const char* label;
    TableCopyFormat format;
};
constexpr CopyEntry kCopyMenu[] = {
    {"\u2026 as Text", TableCopyFormat::Text},   {"\u2026 as LaTeX", TableCopyFormat::LaTeX},
    {"\u2026 as LaTeX (booktabs)", TableCopyFormat::LaTeXBooktabs}, {"\u2026 as CSV", TableCopyFormat::CSV},
    {"\u2026 as TSV", TableCopyFormat::TSV},
};

bool selected(Structure& s, entt::entity e) { return e != entt::null && EntityHandle(&s, e).isSelected(); }

}  // namespace

bool isBondAngleSelected(Structure& structure, const BondAngleRow& row)
{
    return selected(structure, row.atomB) && selected(structure, row.bondAB) && selected(structure, row.bondBC);
}

ImGuiLayerBondAngleList::ImGuiLayerBondAngleList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::BondAngleList)), documents_(documents), store_(store)
{
    if (store_ != nullptr) {
        showAtoms = getSettingBool(*store_, kGroup, "ShowAtoms", true);
        showType = getSettingBool(*store_, kGroup, "ShowType", true);
        select = getSettingBool(*store_, kGroup, "Select", true);
        mode = static_cast<BondAngleListMode>(std::clamp(getSettingInt(*store_, kGroup, "Mode", 0), 0, 1));
        precision = std::clamp(getSettingInt(*store_, kGroup, "Precision", 3), 1, 8);
    }
    visible = true;
}

void ImGuiLayerBondAngleList::saveSettings() const
{
    if (store_ == nullptr)
        return;
    setSettingBool(*store_, kGroup, "ShowAtoms", showAtoms);
    setSettingBool(*store_, kGroup, "ShowType", showType);
    setSettingBool(*store_, kGroup, "Select", select);
    setSettingInt(*store_, kGroup, "Mode", static_cast<std::int32_t>(mode));
    setSettingInt(*store_, kGroup, "Precision", precision);
}

void ImGuiLayerBondAngleList::toggleRow(Structure& shown, const BondAngleRow& row)
{
    // All three entities take the opposite of the row's state, so that a row is either fully
    // selected or fully not.
    const bool target = !isBondAngleSelected(shown, row);
    for (const entt::entity e : {row.atomB, row.bondAB, row.bondBC}) {
        if (e == entt::null)
            continue;
        EntityHandle handle(&shown, e);
        if (handle.isSelected() != target)
            handle.toggleSelected();
    }
}

std::string ImGuiLayerBondAngleList::copyText(TableCopyFormat format)
{
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown)
        return {};
    std::function<bool(const BondAngleRow&)> included;
    if (mode == BondAngleListMode::SelectedAngles)
        included = [&shown](const BondAngleRow& row) { return isBondAngleSelected(*shown, row); };
    return formatBondAngleList(rows, format, precision, included);
}

void ImGuiLayerBondAngleList::draw()
{
    bool open = true;
    if (ImGui::Begin("Bond Angles###BondAngles", &open))
        drawContent();
    ImGui::End();
    if (!open)
        closeRequested = true;
}

void ImGuiLayerBondAngleList::refreshRows(Structure& shown)
{
    const std::string query = hyphensToEnDashes(filter);
    std::vector<BondAngleRow> source;
    {
        std::lock_guard hold(shown.bondAngleJob.mutex);
        // A new list of the job (bonds created, deleted, undone, atoms moved) rebuilds the rows.
        if (shown.bondAngleJob.generation != seenGeneration_) {
            seenGeneration_ = shown.bondAngleJob.generation;
            needsRebuild = true;
        }
        if (query.empty() && rows.size() != shown.bondAngleJob.rows.size())
            needsRebuild = true;
        if (!needsRebuild && query == appliedFilter)
            return;
        source = shown.bondAngleJob.rows;
    }
    rows.clear();
    for (BondAngleRow& row : source)
        if (query.empty() || row.label.find(query) != std::string::npos)
            rows.push_back(std::move(row));
    if (mode == BondAngleListMode::SelectedAngles)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&shown](const BondAngleRow& row) { return !isBondAngleSelected(shown, row); }),
                   rows.end());
    appliedFilter = query;
    needsRebuild = false;
    needsSort = true;
}

void ImGuiLayerBondAngleList::drawContent()
{
    const std::vector<DocumentEntry> entries = documents_.structureEntries();
    if (entries.empty()) {
        noStructurePlaceholder();
        needsRebuild = true;
        return;
    }
    const std::weak_ptr<Structure> active = documents_.activeStructure();
    const auto reset = [this] {
        filter.clear();
        appliedFilter = "##nothing";
        rows.clear();
        needsRebuild = true;
    };
    if (active.lock() != structure.lock() || active.expired()) {
        reset();
        structure = active;
    }
    const auto picked = structureSelector(entries, structure, ImGui::GetContentRegionAvail().x);
    hoverTooltip("Structure selection");
    if (const std::shared_ptr<Structure> chosen = picked.second.lock(); chosen && chosen != structure.lock()) {
        reset();
        structure = chosen;
    }
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown) {
        noStructurePlaceholder();
        needsRebuild = true;
        return;
    }

    int modeIndex = static_cast<int>(mode);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::Combo("##BondAnglesModeIdx", &modeIndex, "Displayed Angles\0Selected Angles\0")) {
        mode = static_cast<BondAngleListMode>(std::clamp(modeIndex, 0, 1));
        saveSettings();
        needsRebuild = true;
    }
    hoverTooltip("List of Bond Angles");

    bool jobHasRows = false;
    {
        std::lock_guard hold(shown->bondAngleJob.mutex);
        jobHasRows = !shown->bondAngleJob.rows.empty();
    }
    const float searchWidth = std::max(
        40.0f, ImGui::GetContentRegionAvail().x - deleteButtonWidth() - copyButtonWidth() - settingsButtonWidth());
    ImGui::SetNextItemWidth(searchWidth);
    char buffer[256];
    const std::size_t n = std::min(filter.size(), sizeof buffer - 1);
    filter.copy(buffer, n);
    buffer[n] = '\0';
    if (ImGui::InputTextWithHint("##AngleFilter", "\uF002 Search Filter", buffer, sizeof buffer))
        filter = buffer;
    ImGui::SameLine(0, 0);
    deleteButton([this] { filter.clear(); }, "clearBondAnglesFilter", !filter.empty(), "Clears the filter");
    ImGui::SameLine(0, 0);
    copyButton([] { ImGui::OpenPopup("##CopyAngleList"); }, "copyBondAngles", jobHasRows,
               "Copies the bond angles as text to the clipboard.");
    if (ImGui::BeginPopup("##CopyAngleList")) {
        std::string text;
        for (const CopyEntry& entry : kCopyMenu)
            if (ImGui::MenuItem(entry.label))
                text = copyText(entry.format);
        if (!text.empty()) {
            ImGui::SetClipboardText(text.c_str());
            addNotification(Toast{"", "Bond angle list successfully copied to clipboard.", 2000, ToastType::Success, {}, 0, {}, true});
        }
        ImGui::EndPopup();
    }
    ImGui::SameLine(0, 0);
    settingsButton([] { ImGui::OpenPopup("##AngleListSettings"); }, "settingsAnglesButton", "Shows the settings");
    if (ImGui::BeginPopup("##AngleListSettings")) {
        bool clicked = false;
        if (ImGui::BeginMenu("Precision\u2026")) {
            for (int p = 1; p <= 8; ++p) {
                if (ImGui::MenuItem(fmt::format("0.{:0>{}}", "", p).c_str(), nullptr, precision == p)) {
                    precision = p;
                    clicked = true;
                }
            }
            ImGui::EndMenu();
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Select Bond Angles", nullptr, select)) {
            select = !select;
            clicked = true;
        }
        hoverTooltip("Clicking on entries selects/deselects bond angles.");
        ImGui::EndPopup();
        if (clicked)
            saveSettings();
    }

    refreshRows(*shown);
    if (ImGui::BeginChild("##bondAnglesFrame", ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar))
        drawTable(*shown);
    ImGui::EndChild();
}

void ImGuiLayerBondAngleList::drawTable(Structure& shown)
{
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Sortable | ImGuiTableFlags_SortMulti
                                  | ImGuiTableFlags_SortTristate | ImGuiTableFlags_NoSavedSettings | ImGuiTableFlags_RowBg
                                  | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersV
                                  | ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("##atomListTable", 2, flags, ImGui::GetContentRegionAvail()))
        return;
    const bool narrow = ImGui::GetContentRegionAvail().x / (2.0f * ImGui::CalcTextSize("m").x) < 8.0f;
    const ImGuiTableColumnFlags columnFlags = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
    ImGui::TableSetupColumn(narrow ? "#" : "Label", columnFlags, 1.0f, kBondAngleLabelColumn);
    ImGui::TableSetupColumn(narrow ? "Ang" : "Angle / deg##atx", columnFlags, 1.0f, kBondAngleValueColumn);
    ImGui::TableSetupScrollFreeze(0, 1);
    rightAlignedTableHeaders(2, 20.0f);

    if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && (specs->SpecsDirty || needsSort)) {
        sortSpec_.clear();
        for (int i = 0; i < specs->SpecsCount; ++i)
            sortSpec_.push_back({specs->Specs[i].ColumnUserID,
                                 specs->Specs[i].SortDirection != ImGuiSortDirection_Descending});
        sortBondAngleRows(rows, sortSpec_);
        specs->SpecsDirty = false;
        needsSort = false;
    }

    pushMonospaceFont();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    int drawn = 0;
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const BondAngleRow& row = rows[static_cast<std::size_t>(i)];
            ImGui::TableNextRow();
            ImGui::PushID(++drawn);
            ImGui::TableSetColumnIndex(0);
            const bool highlighted = select && isBondAngleSelected(shown, row);
            if (ImGui::Selectable(row.label.c_str(), highlighted,
                                  ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap)) {
                shown.entityLists.raiseResortLevel(ResortLevel::RebuildLists);
                if (select)
                    toggleRow(shown, row);
            }
            ImGui::TableSetColumnIndex(1);
            const std::string angle = fmt::format("{:.{}f}", row.angle, precision);
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x
                                                                            - ImGui::CalcTextSize(angle.c_str()).x));
            ImGui::TextUnformatted(angle.c_str());
            ImGui::PopID();
        }
    }
    ImGui::PopFont();
    ImGui::EndTable();
}

}  // namespace Tolmerand::UI
