// The Metadata window: the active structure's metadata as a filterable two-column table of keys
// and values, with copy menus, DOI and COD links, refinement figures coloured from green to red
// and the export of embedded HKL and SHELX files through the save dialog.
#pragma once

#include <memory>                         // std::weak_ptr
#include <string>                         // the filter
#include <string_view>                    // row views
#include <vector>                         // rows

#include "actions/events/FileEvents.h"    // SaveFileDialogRequest
#include "ui/core/ImGuiLayer.h"                // ImGuiLayer
#include "ui/properties/MetadataTable.h"  // MetadataRow, MetadataRowView

struct ActionContext;
class Structure;

namespace Tolmerand::UI {

class ImGuiLayerMetadata final : public ImGuiLayer {
public:
    ImGuiLayerMetadata(ImGuiLayerStack* owner, ActionContext& actions);
    ~ImGuiLayerMetadata() override = default;

    void draw() override;

    ActionContext& actions;
    std::weak_ptr<Structure> structure;
    std::string filter;
    std::string lastFilter = "##nothing";
    std::vector<MetadataRow> rows;
    std::vector<MetadataRowView> filteredRows;   // views into rows; rebuilt whenever rows change
    bool rebuildFilter = true;

private:
    void reloadRows(const std::shared_ptr<Structure>& shown);
    void drawTable();
    void drawValue(std::string_view key, std::string_view value);
    void link(std::string_view label, const std::string& address);
};

// The save request of an embedded file ("_shelx_hkl_file" or "_shelx_res_file"): the value's
// exact bytes, two name filters, the outcome reported as a toast.
SaveFileDialogRequest metadataSaveRequest(std::string_view key, std::string_view value);

// "Copy Key", "Copy Value" and "Copy Both" of a row: the key, the value, or "key\tvalue".
std::string metadataCopyText(int item, std::string_view key, std::string_view value);

} // namespace Tolmerand::UI
