// Index: rebuild · sorting · rows and selection.
#include "ui/tools/EntityTableWindow.h"

#include "scene/Components.h"             // Scene::DeletedComponent, Scene::TagComponent
#include "scene/EntityHandle.h"           // EntityHandle
#include "scene/Structure.h"              // Structure
#include "imgui_ext/ExtraWidgets.h"    // BeginItemTooltip
#include "threads/ThreadStart.h"  // startTask

#include <imgui.h>

#include <chrono>       // polling the background sort
#include <mutex>        // std::lock_guard
#include <shared_mutex> // std::shared_lock

namespace Tolmerand::UI {

// The future of std::async waits for its worker, which touches only its own copy of the data.
EntityTableWindow::~EntityTableWindow() = default;

// ---- rebuild --------------------------------------------------------------------------------------

bool EntityTableWindow::rowPasses(const Structure& shown, entt::entity e, std::string_view query) const
{
    // Without a query even an untagged entity passes; with one, an untagged entity fails. The
    // match is a case-sensitive substring search over bytes.
    if (query.empty())
        return true;
    const auto* tag = shown.registry.try_get<Scene::TagComponent>(e);
    return tag != nullptr && std::string_view(tag->tag).find(query) != std::string_view::npos;
}

int EntityTableWindow::modeListSize(Structure& shown) const
{
    std::lock_guard hold(shown.entityLists.structureMutex);
    return static_cast<int>((shown.entityLists.*modeList()).size());
}

void EntityTableWindow::clearRows()
{
    rows.clear();
    // A new generation makes takeFinishedSort drop the result of a sort begun on the old rows,
    // which would otherwise bring them back.
    ++rowsGeneration_;
}

void EntityTableWindow::refreshRows(Structure& shown)
{
    {
        std::shared_lock hold(shown.lock);
        // The storage pointer is null when no such storage exists yet. While any entity carries
        // the mark, every call rebuilds the rows.
        const auto* marked = shown.registry.find_storage<Scene::DeletedComponent>();
        if (marked != nullptr && marked->size() > 0)
            needsRebuild = true;
    }
    const std::string query = rowQuery();
    const std::size_t listSize = static_cast<std::size_t>(modeListSize(shown));
    // The sizes are compared only without a query, since a filtered list is normally shorter: 3
    // matches among 200 entities must not force a rebuild on every call.
    if (!needsRebuild && query == appliedFilter && !(query.empty() && rows.size() != listSize))
        return;
    // The list is copied under the structure mutex and walked after it is released (lock order:
    // the structure lock before the structure mutex).
    const EntityLists::List source = shown.entityLists.copyOf(modeList());
    std::vector<entt::entity> kept;
    kept.reserve(source.size());
    {
        std::shared_lock hold(shown.lock);
        for (const entt::entity e : source)
            if (rowPasses(shown, e, query))
                kept.push_back(e);
    }
    rows = std::move(kept);
    ++rowsGeneration_;
    appliedFilter = query;
    needsRebuild = false;
    // The fresh rows are in the source list's order, so the current sort has to be applied again.
    needsSort = true;
}

// ---- sorting ------------------------------------------------------------------------------------

void EntityTableWindow::takeFinishedSort(bool wait)
{
    if (!sortFuture_.valid())
        return;
    // A zero wait only polls, so the caller is not held up by a sort still running.
    if (!wait && sortFuture_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get() leaves the future invalid, which is what lets sortIfNeeded start another sort.
    std::vector<entt::entity> order = sortFuture_.get();
    // The order is used only if the rows are still those the sort began with. A sort started at
    // generation 7 is discarded once a rebuild has made it 8.
    if (sortGeneration_ == rowsGeneration_)
        rows = std::move(order);
}

void EntityTableWindow::finishSort() { takeFinishedSort(true); }

void EntityTableWindow::sortIfNeeded(Structure& shown)
{
    // Collecting first frees the future, so a waiting request can start in this same call.
    takeFinishedSort(false);
    // While a sort runs, a new request waits (the table keeps its dirty mark, needsSort stays).
    if (sortFuture_.valid())
        return;
    TableSortSpec spec;
    if (!takeSortSpec(needsSort, spec))
        return;
    sortSpec_ = std::move(spec);
    needsSort = false;
    SortWork work = makeSortWork(shown, sortSpec_);
    // Short lists are sorted on the spot and are in order on return. Longer ones keep their
    // present order until a later call collects the result.
    if (rows.size() <= inlineSortRows) {
        rows = work();
        return;
    }
    // Recorded with the launch, so that any later change of the rows shows up as a mismatch.
    sortGeneration_ = rowsGeneration_;
    sortFuture_ = startValueTask(std::move(work));
}

// ---- rows and selection ---------------------------------------------------------------------------

void EntityTableWindow::rowSelectable(Structure& shown, std::size_t i, std::string_view label, bool highlighted,
                                      bool selected, const float point[3], void (*infoText)(Structure&, entt::entity),
                                      bool multiSelect)
{
    const entt::entity e = rows[i];
    // ImGui needs a null-terminated string, which a string_view does not promise.
    const std::string text(label);
    const bool pressed = ImGui::Selectable(text.c_str(), highlighted,
                                           ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap);
    // The row index passed here is the item number that applySelectionRequests uses to index rows.
    if (multiSelect)
        ImGuiExt::MultiSelectItem(static_cast<std::int64_t>(i), selected);
    // One action at most per row and call: middle click, then press, then tooltip.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Middle)) {
        focusActiveViewOn(point);
    } else if (pressed) {
        postInspectEntity(actions_, structure, e);
    } else if (infoText != nullptr && ImGuiExt::BeginItemTooltip()) {
        infoText(shown, e);
        ImGui::EndTooltip();
    }
}

void EntityTableWindow::applySelectionRequests(Structure& shown, const ImGuiExt::MultiSelectIO& io)
{
    const auto setRange = [&](std::size_t first, std::size_t last, bool value) {
        for (std::size_t i = first; i <= last && i < rows.size(); ++i) {
            EntityHandle handle(&shown, rows[i]);
            // The handle can only toggle, so rows already in the wanted state are skipped;
            // toggling them would reverse them.
            if (handle.isSelected() != value)
                handle.toggleSelected();
        }
    };
    // Requests apply in order, so a clear followed by a range 2 to 4 leaves just those three rows
    // of the list selected.
    for (const ImGuiExt::SelectionRequest& request : io.requests) {
        // With no rows, rows.size() - 1 below would wrap around to the largest size_t.
        if (rows.empty())
            return;
        // Covers the rows listed now; entities the filter hides keep their selection.
        if (request.type == ImGuiExt::SelectionRequestType::SetAll)
            setRange(0, rows.size() - 1, request.selected);
        else if (request.rangeFirstItem >= 0 && request.rangeFirstItem <= request.rangeLastItem)
            setRange(static_cast<std::size_t>(request.rangeFirstItem), static_cast<std::size_t>(request.rangeLastItem),
                     request.selected);
    }
}

}  // namespace Tolmerand::UI
