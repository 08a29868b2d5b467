// The Atoms list: the displayed, selected, unit-cell or asymmetric-unit atoms of the active
// structure with label, coordinates, Wyckoff position and occupancy, filtered by label, sorted by
// any column and copied as text; rows inspect, focus and (displayed atoms) select.
#pragma once

#include <array>     // cell texts
#include <cstdint>   // options

#include "ui/core/ImGuiLayerKind.h"            // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"         // RegisteredLayer
#include "ui/tools/AtomListRows.h"        // AtomListRow
#include "ui/tools/EntityTableWindow.h"   // EntityTableWindow

class SettingsStore;

namespace Tolmerand::UI {

class ImGuiLayerAtomList
    : public RegisteredLayer<ImGuiLayerAtomList, kindNumber(ImGuiLayerKind::AtomList)>
    , public EntityTableWindow
{
public:
    // Reads the group "AtomList" of `store` (clamped), or keeps the defaults without a store.
    // Without an action context the rows post no inspect or focus requests.
    ImGuiLayerAtomList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                       ActionContext* actions = nullptr);
    void draw() override;
    void loadSettings();
    void saveSettings() const override;
    std::string copyText(TableCopyFormat format) override;
    // Whether the coordinates are Cartesian: the option, or a structure without a valid cell,
    // whose titles say Å either way.
    bool showsCartesian(const Structure& shown) const;
    // The texts of a row's X, Y and Z cells: small fractions where the options and the coordinate
    // kind allow, else decimals at the precision.
    std::array<std::string, 3> coordinateCells(const AtomListRow& row, bool cartesian) const;

    std::int32_t mode = 0;   // 0 displayed, 1 selected, 2 unit cell, 3 asymmetric unit
    bool showCartesian = true;
    bool showSOF = true;
    bool showWyckoff = true;
    bool showFractions = true;
    bool selectOnClick = true;

private:
    int modeIndex() const override { return mode; }
    void setModeIndex(int value) override { mode = value; }
    const char* modeItems() const override;
    EntityLists::List EntityLists::*modeList() const override;
    std::span<const TableCopyEntry> copyMenu() const override;
    bool drawSettingsItems() override;
    SortWork makeSortWork(Structure& shown, const TableSortSpec& spec) override;
    void drawTable(Structure& shown) override;
    void drawRow(Structure& shown, std::size_t i, bool cartesian);
    std::vector<AtomListRow> readRows(Structure& shown, bool cartesian, AtomRowNeeds needs = {}) const;

    SettingsStore* store_ = nullptr;
    bool sortedCartesian_ = true;   // the coordinate kind of the current order
};

}  // namespace Tolmerand::UI
