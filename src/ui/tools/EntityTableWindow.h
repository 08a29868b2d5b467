// What the list windows whose rows are entity ids (Atoms, Bonds) add to the common frame: the
// rebuild from a derived entity list, sorting (off the GUI thread for long lists), the row's
// selectable with its clicks and tooltip, and the multi-selection requests applied to the rows.
#pragma once

#include <cstddef>      // row counts
#include <cstdint>      // generations
#include <functional>   // the sort work
#include <future>       // the background sort
#include <string>       // the query
#include <string_view>  // labels
#include <vector>       // rows

#include "threads/ThreadStart.h"             // TaskResult
#include "scene/EntityLists.h"           // EntityLists::List
#include "imgui_ext/MultiSelect.h"    // MultiSelectIO
#include "ui/tools/TableWindowFrame.h"   // TableWindowFrame

namespace Tolmerand::UI {

class EntityTableWindow : public TableWindowFrame
{
public:
    // Lists of at most this many rows are sorted at once; longer ones on a worker thread, while the
    // table keeps its previous order.
    static constexpr std::size_t kInlineSortRows = 20000;

    using TableWindowFrame::TableWindowFrame;
    ~EntityTableWindow() override;

    // Whether a sort runs on a worker.
    bool sortPending() const { return sortFuture_.valid(); }
    // Waits for a running sort and applies it if the rows are still those it was made for (tests,
    // benchmarks).
    void finishSort();

    std::vector<entt::entity> rows;   // filtered entity ids in display order
    std::size_t inlineSortRows = kInlineSortRows;   // lowered by tests to reach the worker

protected:
    // The sort of rows by the table's sort keys, as work on data copied from the structure: the window reads
    // what its comparator needs (under the shared lock) and answers a function that sorts that
    // copy and returns the entity ids in order. The function runs on the GUI thread or a worker.
    using SortWork = std::function<std::vector<entt::entity>()>;
    virtual SortWork makeSortWork(Structure& shown, const TableSortSpec& spec) = 0;
    // Whether a live entity of the list passes the row test for `query`; the caller holds the
    // structure lock (shared).
    virtual bool rowPasses(const Structure& shown, entt::entity e, std::string_view query) const;
    // The query of the search line (the Bonds list changes its hyphens).
    virtual std::string rowQuery() const { return filter; }
    // The derived list of the current mode.
    virtual EntityLists::List EntityLists::*modeList() const = 0;

    // Applies a finished background sort; then, while none runs, sorts when the table's
    // specification changed or a rebuild asked for it. Call inside the table, after its columns
    // are set up.
    void sortIfNeeded(Structure& shown);
    // The row's selectable (row step 3 to 6): highlighted as given; a left click inspects the
    // entity, a middle click turns the view to `point`, hovering shows `infoText` after the delay.
    // With `multiSelect`, the item joins the open multi-selection scope as item i, whose state
    // is `selected`.
    void rowSelectable(Structure& shown, std::size_t i, std::string_view label, bool highlighted, bool selected,
                       const float point[3], void (*infoText)(Structure&, entt::entity), bool multiSelect);
    // The requests of a multi-selection scope applied to rows: each entity whose selected state
    // differs from the request's value is toggled. Indices beyond rows are ignored.
    void applySelectionRequests(Structure& shown, const ImGuiExt::MultiSelectIO& io);

    TableSortSpec sortSpec_;

private:
    int modeListSize(Structure& shown) const;
    bool modeListEmpty(Structure& shown) override { return modeListSize(shown) == 0; }
    void clearRows() override;
    void refreshRows(Structure& shown) override;
    void takeFinishedSort(bool wait);

    // One sort at a time runs on a worker, so that lists rebuilt every frame keep one copy of
    // their sort data in flight; a sort made for rows since rebuilt is dropped when it ends.
    TaskResult<std::vector<entt::entity>> sortFuture_;
    std::uint64_t rowsGeneration_ = 0;    // counts rebuilds of rows
    std::uint64_t sortGeneration_ = 0;    // the rows the running sort was made for
};

}  // namespace Tolmerand::UI
