/*
 * Keeps one rectangle record per render view in a function-local table, matched by address. Each
 * lookup first drops records of expired views, then returns the match or appends a default one.
 */
#include "actions/commands/SelectionRectangleState.h"

#include <algorithm>
#include <vector>

namespace {

struct Record {
    std::weak_ptr<Tolmerand::Vulkan::RenderView> view;
    const Tolmerand::Vulkan::RenderView* address = nullptr;
    SelectionRectangleState state;
};

std::vector<Record>& table()
{
    static std::vector<Record> records;
    return records;
}

} // namespace

SelectionRectangleState& selectionRectangleOf(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view)
{
    std::vector<Record>& records = table();
    // A view that died leaves its record behind; a new view may reuse its address.
    records.erase(std::remove_if(records.begin(), records.end(), [](const Record& r) { return r.view.expired(); }),
                  records.end());
    for (Record& r : records)
        if (r.address == view.get())
            return r.state;
    records.push_back(Record{view, view.get(), {}});
    // The reference points into the vector, so a later call that erases or appends can invalidate
    // it.
    return records.back().state;
}
