/*
 * Draws the active structure's metadata as a table from a loaded set of rows. In each frame draw()
 * compares the structure and its entry count with what was last loaded, calls reloadRows() when
 * they differ, and hands over to drawTable(), which refilters on demand and passes the rows in
 * sight to drawValue(). The filtered rows are views into the loaded ones, so a reload must clear
 * them before the next drawing. Links and exports are queued as events on the ActionContext rather
 * than carried out here.
 */
#include "ui/properties/ImGuiLayerMetadata.h"

#include "imgui_ext/DockLayout.h"   // beginDockable, endDockable

#include <algorithm>                           // std::max
#include <fmt/format.h>                        // copy texts
#include <imgui.h>                             // the window

#include "actions/ActionContext.h"             // ActionContext
#include "actions/events/AppEvents.h"          // ShowStructureEvent
#include "actions/events/DocumentEvents.h"     // OpenUrlEvent
#include "actions/events/FileEvents.h"         // ShowSaveFileDialogEvent
#include "documents/DocumentList.h"        // DocumentList
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"  // getMetadataContext
#include "ui/core/ImGuiLayerKind.h"                 // ImGuiLayerKind
#include "ui/core/StructureSelector.h"              // selectActiveStructure
#include "ui/core/Widgets.h"                        // hoverTooltip, deleteButton, verticalSpacing
#include "imgui_ext/TextHeadings.h"         // drawDisabledText
#include "ui/properties/StringInput.h"         // inputStringWithHint

namespace Tolmerand::UI {

std::string metadataCopyText(int item, std::string_view key, std::string_view value)
{
    // The number is the loop index of copyMenu, so the cases must keep the order of its kItems.
    // Whatever is not 0 or 1 gives the joined text.
    switch (item) {
    case 0: return std::string(key);
    case 1: return std::string(value);
    default: return fmt::format("{}\t{}", key, value);
    }
}

namespace {

// Belongs to the item submitted just before the call, so it has to follow its text directly. The
// popup id repeats from row to row; the PushID in drawTable keeps the rows apart.
void copyMenu(const char* id, std::string_view key, std::string_view value)
{
    if (!ImGui::BeginPopupContextItem(id))
        return;
    static const char* const kItems[3] = {"Copy Key", "Copy Value", "Copy Both"};
    for (int i = 0; i < 3; ++i)
        if (ImGui::MenuItem(kItems[i]))
            ImGui::SetClipboardText(metadataCopyText(i, key, value).c_str());
    ImGui::EndPopup();
}

void wrappedTooltip(std::string_view text)
{
    if (!ImGui::IsItemHovered())
        return;
    ImGui::BeginTooltip();
    // The wrap width follows the font: 35 times a 13 pixel font is 455 pixels.
    ImGui::PushTextWrapPos(35.0f * ImGui::GetFontSize());
    // A string_view need not end in a zero byte, hence the explicit end pointer. Unformatted
    // output also leaves a percent sign in the metadata alone.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

} // namespace

ImGuiLayerMetadata::ImGuiLayerMetadata(ImGuiLayerStack* owner, ActionContext& actions)
    : ImGuiLayer(owner, kindNumber(ImGuiLayerKind::Metadata), defaultDrawOrder(ImGuiLayerKind::Metadata)),
      actions(actions)
{
    visible = true;
}

void ImGuiLayerMetadata::reloadRows(const std::shared_ptr<Structure>& shown)
{
    // Assigning the rows invalidates the views in filteredRows, so these are cleared in the same
    // call. The flag then makes drawTable refilter even when the filter text has not changed.
    // Without a structure the table is left empty.
    rows = shown ? buildMetadataRows(getMetadataContext(*shown)) : std::vector<MetadataRow>();
    filteredRows.clear();
    rebuildFilter = true;
}

void ImGuiLayerMetadata::link(std::string_view label, const std::string& address)
{
    // Dear ImGui 1.86 has no link widget: the value in the link colour, opened on a click. The
    // address goes to the desktop opener as one argument, never through a shell.
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered));
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsItemClicked())
        actions.enqueue<OpenUrlEvent>(OpenUrlEvent{address});
    // The label may be just a code, so the tooltip shows where a click leads.
    hoverTooltip(address);
}

SaveFileDialogRequest metadataSaveRequest(std::string_view key, std::string_view value)
{
    const bool hkl = key == "_shelx_hkl_file";
    SaveFileDialogRequest request;
    request.title = hkl ? "Export Embedded HKL Data..." : "Export Embedded SHELX RES...";
    // The request takes its own copy of the bytes, because the value is a view into rows that a
    // reload may replace while the dialog is open.
    request.bytes.assign(value.begin(), value.end());
    request.nameFilters = {hkl ? "HKL File (*.hkl)" : "SHELX File (*.res, *.ins)", "All Files (*)"};
    request.notify = true;
    return request;
}

void ImGuiLayerMetadata::drawValue(std::string_view key, std::string_view value)
{
    // Whichever break character comes first ends the visible line: "abc\r\ndef" gives 3, so "abc"
    // is shown without the carriage return. A value with a break never gets as far as the link and
    // colour tests below.
    const std::size_t lineBreak = value.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos) {
        if (key == "_shelx_hkl_file") {
            if (ImGui::Button("Export HKL\xE2\x80\xA6"))
                actions.enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{metadataSaveRequest(key, value)});
        } else if (key == "_shelx_res_file") {
            if (ImGui::Button("Export SHELX RES\xE2\x80\xA6"))
                actions.enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{metadataSaveRequest(key, value)});
        } else {
            const std::string_view first = value.substr(0, lineBreak);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(first.data(), first.data() + first.size());
            // The menu and the tooltip refer to the text just drawn, so both come before the
            // marker. They receive the whole value, not the shortened line.
            copyMenu("##ctxMenuB", key, value);
            wrappedTooltip(value);
            ImGui::SameLine();
            drawDisabledText("[\xE2\x80\xA6]");
        }
        return;
    }
    if (isDoiKey(key)) {
        link(value, doiAddress(value));
        return;
    }
    // A longer value, or one without an address, falls through to the tests below.
    if (isCodKey(key) && value.size() <= 8) {
        const std::string address = codAddress(value);
        if (!address.empty()) {
            link(value, address);
            return;
        }
        // A code that is not all digits is no entry number: plain text, no link.
    }
    // A negative answer means that there is nothing to colour, and the value goes on as plain
    // text.
    const float badness = refinementBadness(key, value);
    if (badness >= 0.0f) {
        const ImVec4 bg = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
        float rgb[3];
        // The second argument is the brightness of the window background. Its weights add up to 1,
        // so black gives 0, white gives 1 and a grey of 0.2 gives 0.2.
        refinementColor(badness, 0.299f * bg.x + 0.587f * bg.y + 0.114f * bg.z, rgb);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(rgb[0], rgb[1], rgb[2], 1.0f));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(value.data(), value.data() + value.size());
        ImGui::PopStyleColor();
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(value.data(), value.data() + value.size());
    // The value itself has already been turned down above, so asking again with "0" tests the key
    // alone.
    if (refinementBadness(key, "0") >= 0.0f)
        return;   // a refinement figure that is not a number: plain text, no menu, no tooltip
    copyMenu("##ctxMenuB", key, value);
    wrappedTooltip(value);
}

void ImGuiLayerMetadata::drawTable()
{
    // Filtering runs when the rows or the text changed, not in each frame.
    if (rebuildFilter || filter != lastFilter) {
        filteredRows = filterMetadataRows(rows, filter);
        lastFilter = filter;
        rebuildFilter = false;
    }
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_NoSavedSettings | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_BordersOuterV | ImGuiTableFlags_NoBordersInBody | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("##metadataTable", 2, flags))
        return;
    ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthStretch, 0.5f);
    ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch, 0.5f);
    // No frozen column and one frozen row: the header stays while the table scrolls, which needs
    // the ScrollY flag above.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableHeadersRow();
    // The clipper submits just the rows in sight and assumes that they are equally high. Cells
    // therefore show a single line, and the frame padding brings text rows to the height of rows
    // with a button.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(filteredRows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto [key, value] = filteredRows[static_cast<std::size_t>(i)];
            ImGui::TableNextRow();
            ImGui::PushID(i);
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(key.data(), key.data() + key.size());
            copyMenu("##ctxMenuA", key, value);
            hoverTooltip(key);
            ImGui::TableSetColumnIndex(1);
            drawValue(key, value);
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

void ImGuiLayerMetadata::draw()
{
    bool open = true;
    // Docked in the left column under the Inspector by the default layout.
    const bool shownWindow = beginDockable("Metadata###Metadata", &open, 0);
    if (shownWindow) {
        const std::vector<DocumentEntry> documents = actions.documents.structureEntries();
        if (documents.empty()) {
            noStructureActiveMessage();
            rebuildFilter = true;
        } else {
            const std::weak_ptr<Structure> active = actions.documents.activeStructure();
            // This must precede the assignment below, after which both sides would be equal.
            // Comparing the locked pointers makes an expired structure count as none.
            if (active.lock() != structure.lock())
                reloadRows(active.lock());
            structure = active;
            const std::weak_ptr<Structure> picked =
                selectActiveStructure(actions, documents, structure, ImGui::GetContentRegionAvail().x);
            // A pick is shown in the same frame, and the filter typed for the previous structure
            // is dropped with it.
            if (const std::shared_ptr<Structure> pickedLive = picked.lock()) {
                structure = picked;
                filter.clear();
                lastFilter = "##nothing";
                reloadRows(pickedLive);
            }
            verticalSpacing();
            // The shared pointer keeps the structure alive while its metadata is read and drawn.
            const std::shared_ptr<Structure> shown = structure.lock();
            if (!shown) {
                noStructureActiveMessage();
                rebuildFilter = true;
            } else {
                Scene::MetadataContext& metadata = getMetadataContext(*shown);
                const std::size_t count = metadataEntryCount(metadata);
                // Catches entries added or removed while the same structure stays active.
                if (count != rows.size())
                    reloadRows(shown);
                if (count == 0) {
                    drawDisabledText("No metadata available for this structure.");
                } else {
                    // With 300 pixels left and a button of 24 the field gets 276; in a very narrow
                    // window it stops shrinking at 40.
                    ImGui::PushItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x - deleteButtonWidth()));
                    inputStringWithHint("##InputFilter", "\xEF\x80\x82 Search Filter", filter);   // U+F002
                    ImGui::PopItemWidth();
                    ImGui::SameLine();
                    deleteButton([this] { filter.clear(); }, "clearFilter", !filter.empty(), "Clears the filter");
                    verticalSpacing();
                    drawTable();
                }
            }
        }
    }
    // Called whether or not the window was shown, so it stays outside the condition. A click on
    // the close button merely sets a flag here.
    endDockable();
    if (!open)
        closeRequested = true;
}

} // namespace Tolmerand::UI
