// Index: requests to the view and the Inspector · table helpers · the window · following the
// structure · mode, search line and popups.
#include "ui/tools/TableWindowFrame.h"

#include "actions/ActionContext.h"          // ActionContext
#include "actions/events/AppEvents.h"       // InspectEntityEvent, ShowStructureEvent
#include "actions/events/CameraEvents.h"    // FocusObjectEvent
#include "base/Notifications.h"         // addNotification
#include "documents/DocumentList.h"     // DocumentList
#include "ui/core/ImGuiLayer.h"                  // noStructureActiveMessage
#include "ui/core/StructureSelector.h"           // structureSelector, activateStructure
#include "ui/core/Widgets.h"                     // the buttons, hoverTooltip, pushMonospaceFont
#include "imgui_ext/DockLayout.h"        // beginDockable, endDockable
#include "ui/properties/StringInput.h"      // inputStringWithHint

#include <fmt/format.h>   // the precision labels

#include <algorithm>   // std::max

namespace Tolmerand::UI {

// ---- requests to the view and the Inspector ---------------------------------------------------

void postFocusOnPoint(ActionContext* actions, const std::weak_ptr<Structure>& structure, const float point[3])
{
    if (actions == nullptr)
        return;
    // The coordinates are copied into the event, so the caller's array need not outlive the call.
    FocusObjectEvent event{structure, kNullCameraEntity, {point[0], point[1], point[2]}};
    actions->enqueue<FocusObjectEvent>(std::move(event));
}

void postInspectEntity(ActionContext* actions, const std::weak_ptr<Structure>& structure, entt::entity entity)
{
    if (actions == nullptr)
        return;
    actions->enqueue<InspectEntityEvent>(InspectEntityEvent{InspectTarget{structure, entt::to_integral(entity)}});
}

// ---- table helpers ------------------------------------------------------------------------------

ImGuiTableFlags listTableFlags()
{
    return ImGuiTableFlags_Resizable | ImGuiTableFlags_Sortable | ImGuiTableFlags_SortMulti
           | ImGuiTableFlags_SortTristate | ImGuiTableFlags_NoSavedSettings | ImGuiTableFlags_RowBg
           | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersV | ImGuiTableFlags_NoBordersInBody
           | ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
}

bool useShortTitles(float tableWidth, int columnCount, float threshold)
{
    // Measures the width per column in units of "m": a 480 pixel table with 6 columns and an "m"
    // of 10 gives 8, so a threshold of 10 picks the short titles. With no columns or no measured
    // width the answer is true before the division is reached.
    const float m = ImGui::CalcTextSize("m").x;
    return columnCount <= 0 || m <= 0.0f || tableWidth / (static_cast<float>(columnCount) * m) < threshold;
}

bool takeSortSpec(bool force, TableSortSpec& spec)
{
    ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs();
    if (specs == nullptr || !(specs->SpecsDirty || force))
        return false;
    spec.clear();
    // The keys keep ImGui's order, the first being the strongest. With three-state sorting the
    // count can be 0: spec is then empty and the answer still true, which tells the caller that
    // the sorting was taken off.
    for (int i = 0; i < specs->SpecsCount; ++i)
        spec.push_back({specs->Specs[i].ColumnUserID, specs->Specs[i].SortDirection != ImGuiSortDirection_Descending});
    // ImGui leaves the mark set until the program clears it; without this line the next call would
    // report a change again.
    specs->SpecsDirty = false;
    return true;
}

void rightAlignedText(std::string_view text)
{
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    // The shift is never negative: a text of 30 with 100 available moves by 70, and one that is
    // too wide starts where the cursor stands.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - width));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void drawTableRows(std::size_t count, const std::function<void(const ImGuiExt::MultiSelectIO&)>& apply,
                   const std::function<void(std::size_t)>& drawRow)
{
    const ImGuiExt::MultiSelectIO* begin = nullptr;
    if (apply) {
        begin = ImGuiExt::BeginMultiSelect(ImGuiExt::MultiSelectFlags_ClearOnEscape | ImGuiExt::MultiSelectFlags_BoxSelect1d
                                               | ImGuiExt::MultiSelectFlags_ScopeWindow,
                                           static_cast<int>(count));
        // Applied before the rows are drawn, so that they show the selection as it now stands; the
        // requests made on the rows themselves arrive with EndMultiSelect.
        apply(*begin);
    }
    pushMonospaceFont();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count));
    // Has to stand between Begin and the first Step, where the clipper still accepts extra ranges.
    // The end index is exclusive, hence the + 1, and a negative source index means that there is
    // no anchor.
    if (begin != nullptr && begin->rangeSrcItem >= 0)
        clipper.ForceDisplayRangeByIndices(static_cast<int>(begin->rangeSrcItem), static_cast<int>(begin->rangeSrcItem) + 1);
    int drawn = 0;
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            // Counts the rows submitted, not the row index, so a row's id can change as the list
            // scrolls; no lasting state should be tied to it.
            ImGui::PushID(++drawn);
            drawRow(static_cast<std::size_t>(i));
            ImGui::PopID();
        }
    }
    ImGui::PopFont();
    if (apply)
        apply(*ImGuiExt::EndMultiSelect());
}

// ---- the window ---------------------------------------------------------------------------------

TableWindowFrame::TableWindowFrame(DocumentList& documents, ActionContext* actions, const TableWindowLiterals& literals)
    : documents_(documents), actions_(actions), literals_(literals)
{
}

bool TableWindowFrame::drawTableWindow()
{
    // Starts true on each call, as no open state is kept here: the caller has to act on the
    // answer. endDockable runs whether or not the content was drawn.
    bool open = true;
    // The list windows share the right column of the default dock layout.
    if (beginDockable(literals_.title, &open, 0))
        drawContent();
    endDockable();
    return !open;
}

bool TableWindowFrame::precisionMenu()
{
    bool clicked = false;
    if (ImGui::BeginMenu("Precision\u2026")) {
        for (int p = 1; p <= 8; ++p) {
            // Pads an empty string with zeros to width p, so 3 gives "0.000".
            if (ImGui::MenuItem(fmt::format("0.{:0>{}}", "", p).c_str(), nullptr, precision == p)) {
                precision = p;
                clicked = true;
            }
        }
        ImGui::EndMenu();
    }
    return clicked;
}

bool TableWindowFrame::optionItem(const char* label, bool& value, const char* tooltip)
{
    const bool clicked = ImGui::MenuItem(label, nullptr, value);
    if (clicked)
        value = !value;
    hoverTooltip(tooltip);
    return clicked;
}

void TableWindowFrame::resetForStructure()
{
    filter.clear();
    // A text unlike the emptied filter, so that comparing the two reads as a new query even though
    // nothing is typed.
    appliedFilter = "##nothing";
    clearRows();
    needsRebuild = true;
}

void TableWindowFrame::focusActiveViewOn(const float point[3])
{
    postFocusOnPoint(actions_, documents_.activeStructure(), point);
}

// The order matters: the structure is settled first, then mode and search line take their input,
// and refreshRows comes after them so that the table can show the changes in the same frame. The
// locked pointer keeps the structure alive throughout.
void TableWindowFrame::drawContent()
{
    if (!followStructure())
        return;
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown) {
        noStructureActiveMessage();
        needsRebuild = true;
        return;
    }

    int mode = modeIndex();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::Combo(literals_.modeCombo, &mode, modeItems())) {
        setModeIndex(mode);
        saveSettings();
        needsRebuild = true;
    }
    hoverTooltip(literals_.modeTooltip);

    drawSearchLine(*shown);
    refreshRows(*shown);
    // EndChild has to follow in either case; ImGui asks for it even when BeginChild answers false.
    if (ImGui::BeginChild(literals_.frame, ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar))
        drawTable(*shown);
    ImGui::EndChild();
}

// ---- following the structure --------------------------------------------------------------------

bool TableWindowFrame::followStructure()
{
    const std::vector<DocumentEntry> entries = documents_.structureEntries();
    if (entries.empty()) {
        noStructureActiveMessage();
        needsRebuild = true;
        return false;
    }
    const std::weak_ptr<Structure> active = documents_.activeStructure();
    // Two expired pointers both lock to null and would pass as equal; the second test resets the
    // window in that case too.
    if (active.lock() != structure.lock() || active.expired())
        resetForStructure();
    structure = active;

    const auto [pickedDocument, picked] = structureSelector(entries, structure, ImGui::GetContentRegionAvail().x);
    hoverTooltip("Structure selection");
    if (const std::shared_ptr<Structure> chosen = picked.lock(); chosen && chosen != structure.lock()) {
        const StructureActivation activation{&documents_, nullptr, nullptr, {}};
        // The dispatcher's mutex is recursive: the view request is queued under it here.
        if (activateStructure(activation, pickedDocument, picked, false) && actions_ != nullptr)
            actions_->enqueue<ShowStructureEvent>(ShowStructureEvent{picked});
        // The pick is taken over at once, so that this frame already draws it. Should another
        // structure remain the active one, the next frame's comparison switches back to that.
        resetForStructure();
        structure = picked;
    }
    return true;
}

// ---- mode, search line and popups ---------------------------------------------------------------

void TableWindowFrame::drawSearchLine(Structure& shown)
{
    // The input gets what the three buttons leave, which adds up because they follow without
    // spacing; 40 is the least width in a narrow window.
    const float width = std::max(
        40.0f, ImGui::GetContentRegionAvail().x - deleteButtonWidth() - copyButtonWidth() - settingsButtonWidth());
    ImGui::SetNextItemWidth(width);
    inputStringWithHint(literals_.searchInput, "\uF002 Search Filter", filter);
    ImGui::SameLine(0, 0);
    deleteButton([this] { filter.clear(); }, literals_.clearButton, !filter.empty(), "Clears the filter");
    ImGui::SameLine(0, 0);
    const char* copyPopup = literals_.copyPopup;
    copyButton([copyPopup] { ImGui::OpenPopup(copyPopup); }, literals_.copyButton, !modeListEmpty(shown),
               literals_.copyTooltip);
    // Drawn in the same window as its button, since ImGui finds a popup by the id scope it was
    // opened in.
    drawCopyPopup();
    ImGui::SameLine(0, 0);
    const char* settingsPopup = literals_.settingsPopup;
    settingsButton([settingsPopup] { ImGui::OpenPopup(settingsPopup); }, literals_.settingsButton, "Shows the settings");
    drawSettingsPopup();
}

void TableWindowFrame::drawCopyPopup()
{
    if (!ImGui::BeginPopup(literals_.copyPopup))
        return;
    std::string text;
    for (const TableCopyEntry& entry : copyMenu())
        if (ImGui::MenuItem(entry.label))
            text = copyText(entry.format);
    // An empty copy (no rows) leaves the clipboard as it was and shows nothing.
    if (!text.empty()) {
        ImGui::SetClipboardText(text.c_str());
        Toast toast;
        toast.text = literals_.toastText;
        toast.durationMs = 2000;
        toast.type = ToastType::Success;
        addNotification(std::move(toast));
    }
    ImGui::EndPopup();
}

void TableWindowFrame::drawSettingsPopup()
{
    if (!ImGui::BeginPopup(literals_.settingsPopup))
        return;
    // The click is remembered so that saving happens once, after the popup has been ended; a frame
    // without a click writes nothing.
    const bool clicked = drawSettingsItems();
    ImGui::EndPopup();
    if (clicked)
        saveSettings();
}

}  // namespace Tolmerand::UI
