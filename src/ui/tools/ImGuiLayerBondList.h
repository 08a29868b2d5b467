// The Bonds list: the displayed or selected bonds of the active structure with the labels of
// their atoms, label, length in Å or pm and type, limited to one bond type, filtered by label,
// sorted by any column and copied as text; rows inspect, focus and select.
#pragma once

#include <cstdint>   // options

#include "ui/core/ImGuiLayerKind.h"            // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"         // RegisteredLayer
#include "ui/tools/BondListRows.h"        // BondListRow
#include "ui/tools/EntityTableWindow.h"   // EntityTableWindow

class SettingsStore;

namespace Tolmerand::UI {

// The value of the type filter that lists every type.
inline constexpr std::uint8_t kNoBondTypeFilter = 255;

class ImGuiLayerBondList
    : public RegisteredLayer<ImGuiLayerBondList, kindNumber(ImGuiLayerKind::BondList)>
    , public EntityTableWindow
{
public:
    // Reads the group "BondList" of `store` (clamped), or keeps the defaults without a store.
    ImGuiLayerBondList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                       ActionContext* actions = nullptr);
    void draw() override;
    void loadSettings();
    void saveSettings() const override;
    std::string copyText(TableCopyFormat format) override;
    // The text of a row's distance cell: the length in Å or pm at the precision.
    std::string distanceCell(const BondListRow& row) const;

    std::uint8_t bondTypeFilter = kNoBondTypeFilter;
    std::int32_t mode = 0;   // 0 displayed, 1 selected
    bool selectOnClick = true;
    bool showType = true;
    bool showAtoms = false;
    bool useAngstrom = true;

private:
    int modeIndex() const override { return mode; }
    void setModeIndex(int value) override { mode = value; }
    const char* modeItems() const override;
    EntityLists::List EntityLists::*modeList() const override;
    std::span<const TableCopyEntry> copyMenu() const override;
    bool drawSettingsItems() override;
    bool rowPasses(const Structure& shown, entt::entity e, std::string_view query) const override;
    std::string rowQuery() const override;
    SortWork makeSortWork(Structure& shown, const TableSortSpec& spec) override;
    void drawTable(Structure& shown) override;
    void drawRow(Structure& shown, std::size_t i);
    std::vector<BondListRow> readRows(Structure& shown) const;

    SettingsStore* store_ = nullptr;
};

}  // namespace Tolmerand::UI
