/*
 * Shared parts of the analysis windows: deciding which structure to show, noticing its edits,
 * framing the window, picking an atom and exporting the results. The follower and the edit watch
 * remember what they saw at the previous call, so each window needs its own and calls them
 * repeatedly. The drawing functions keep no state and report through return values, reference
 * parameters or the window's request flags. Result texts are passed as functions and built only
 * when a button is pressed.
 */
#include "ui/tools/AnalysisWidgets.h"

#include <fmt/format.h>   // entry labels
#include <imgui.h>

#include <algorithm>   // std::max
#include <mutex>       // std::lock_guard

#include "actions/ActionContext.h"         // ActionContext
#include "actions/events/FileEvents.h"    // ShowSaveFileDialogEvent
#include "documents/DocumentList.h"   // activeStructure
#include "base/Notifications.h"       // addNotification
#include "scene/EntityHandle.h"           // getTag
#include "scene/Structure.h"              // atoms list, atomManager
#include "ui/core/ImGuiLayer.h"                // ImGuiLayer, centeredMessage
#include "ui/core/Widgets.h"                   // hoverTooltip, settingsButtonWidth
#include "imgui_ext/DockLayout.h"      // beginDockable, endDockable
#include "ui/mainframe/Icons.h"           // the copy and save glyphs

namespace Tolmerand::UI {

bool ActiveStructureFollower::follow(DocumentList& documents, std::weak_ptr<Structure>& shown)
{
    const std::shared_ptr<Structure> active = documents.activeStructure().lock();
    // On the first call started_ is still false, so a structure the window was given beforehand is
    // not taken for outdated.
    const bool activeChanged = active != lastActive_.lock() && started_;
    lastActive_ = active;
    started_ = true;
    const std::shared_ptr<Structure> current = shown.lock();
    // Suppose A is active and an event points the window at B: B stays while A remains active.
    // Once C becomes active, C replaces B. If the shown structure has expired, the active one is
    // taken even without a switch.
    if ((!activeChanged && current) || current == active)
        return false;
    shown = active;
    return true;
}

bool StructureEditWatch::changed(const Structure& structure)
{
    const std::uint64_t edits = structure.bondAngleJob.editCount();
    // The count alone would not do, since two structures can have the same number of edits. The
    // pointer is only compared, never followed.
    if (structure_ == &structure && edits_ == edits)
        return false;
    structure_ = &structure;
    edits_ = edits;
    return true;
}

void drawStructureWindow(ImGuiLayer& window, const char* name, Structure* shown,
                         const std::function<void(Structure&)>& body)
{
    // The focus request applies to the next window begun, so it must come before beginDockable.
    // Clearing the flag stops the window from taking the focus again in every frame.
    if (window.openRequested) {
        ImGui::SetNextWindowFocus();
        window.openRequested = false;
    }
    bool open = true;
    if (beginDockable(name, &open)) {
        if (shown != nullptr)
            body(*shown);
        else
            centeredMessage("No structure active");
    }
    endDockable();
    // The window is only marked here; acting on the mark is left to the code that reads
    // closeRequested.
    if (!open)
        window.closeRequested = true;
}

bool atomSelector(Structure& structure, const char* id, entt::entity& atom, std::string& atomLabel)
{
    // Refreshed on each call so that a renamed atom shows its new tag. If the atom is null or no
    // longer one, the previous label stays.
    if (atom != entt::null && structure.atomManager.isAtom(atom))
        atomLabel = EntityHandle(&structure, atom).getTag();
    // The inner scope releases the mutex before any widget is drawn; only the flag is carried out
    // of it.
    bool empty = false;
    {
        std::lock_guard hold(structure.entityLists.structureMutex);
        empty = structure.entityLists.allAtoms.empty();
    }
    bool chosen = false;
    ImGui::BeginDisabled(empty);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginCombo(id, atomLabel.c_str())) {
        const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
        // Clipped: a structure of a million atoms reads only the tags of the visible entries.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(atoms.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const std::string tag = EntityHandle(&structure, atoms[static_cast<std::size_t>(i)]).getTag();
                // ImGui hides what follows "##" but uses it for the id, so atoms with equal tags
                // stay separate entries. Tag C1 at position 4 becomes "C1##4" and shows as C1.
                if (ImGui::Selectable(fmt::format("{:s}##{:d}", tag, i).c_str(), false)) {
                    atom = atoms[static_cast<std::size_t>(i)];
                    atomLabel = tag;
                    chosen = true;
                }
                if (tag == atomLabel)
                    ImGui::SetItemDefaultFocus();
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    return chosen;
}

// As with ImGui::BeginTable, the caller ends the table only when this returns true.
bool beginResultsTable(const char* id, int columns)
{
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
                                  | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit
                                  | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SortTristate;
    // With 400 available, a frame height of 20 and a spacing of 4, the table is 376 high and the
    // footer fits below it.
    const ImVec2 outer(ImGui::GetContentRegionAvail().x,
                       ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeight() - ImGui::GetStyle().ItemSpacing.y);
    return ImGui::BeginTable(id, columns, flags, outer);
}

void rightAlignedCellText(std::string_view text)
{
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    // In a cell 80 wide, text of 50 moves right by 30. Text of 100 would give -20, which the
    // maximum turns into 0, so it starts at the cell's left edge.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - width));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void resultsButtons(const ResultsButtons& names, bool enabled, float height, ActionContext& actions,
                    const std::function<std::string()>& text)
{
    // Leaves room for the settings button beside the pair: 308 available, a spacing of 8 and a
    // settings button of 20 give 140 for each.
    const float width =
        (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x - settingsButtonWidth()) * 0.5f;
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(fmt::format("{:s}##{:s}Copy", Icon::kCopy, names.idSuffix).c_str(), ImVec2(width, height))) {
        ImGui::SetClipboardText(text().c_str());
        addNotification(Toast{"", fmt::format("{:s} successfully copied to clipboard.", names.toastWhat), 2000,
                              ToastType::Success, {}, 0, {}, true});
    }
    hoverTooltip(fmt::format("Copies the {:s} as text to the clipboard.", names.what));
    ImGui::SameLine();
    if (ImGui::Button(fmt::format("{:s}##{:s}Save", Icon::kDownload, names.idSuffix).c_str(), ImVec2(width, height))) {
        // The text is fixed at the moment of the click and travels inside the request, so later
        // changes to the results do not alter what is saved.
        const std::string bytes = text();
        SaveFileDialogRequest request;
        request.title = names.saveTitle;
        request.bytes.assign(bytes.begin(), bytes.end());
        request.nameFilters = {"Text files (*.txt)"};
        request.notify = true;
        actions.enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{std::move(request)});
    }
    hoverTooltip(fmt::format("Saves the {:s} as a text file.", names.what));
    ImGui::EndDisabled();
}

}  // namespace Tolmerand::UI
