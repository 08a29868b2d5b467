// The Bond Angles list: every angle between two bonds sharing an atom in the active structure,
// filtered by label and to the selected angles, sorted by either column, copied as text.
#pragma once

#include <cstdint>   // options
#include <memory>    // std::weak_ptr
#include <string>    // the search line
#include <vector>    // rows

#include "scene/tables/BondAngleJob.h"    // BondAngleRow
#include "ui/core/ImGuiLayerKind.h"            // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"         // RegisteredLayer
#include "imgui_ext/MultiSelect.h"     // MultiSelectIO
#include "ui/tools/TableWindowFrame.h"    // TableWindowFrame

class SettingsStore;

namespace Tolmerand::UI {

enum class BondAngleListMode : std::int32_t { DisplayedAngles = 0, SelectedAngles = 1 };

// Whether the angle's apex atom and both bonds are selected.
bool isBondAngleSelected(Structure& structure, const BondAngleRow& row);

class ImGuiLayerBondAngleList
    : public RegisteredLayer<ImGuiLayerBondAngleList, kindNumber(ImGuiLayerKind::BondAngleList)>
    , public TableWindowFrame
{
public:
    // Reads the group "AngleList" of `store` (clamped), or keeps the defaults without a store.
    // Without an action context a middle click posts no focus request.
    ImGuiLayerBondAngleList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                            ActionContext* actions = nullptr);
    void draw() override;
    void saveSettings() const override;

    // The copy text of the rows as shown, for the format; empty when no row is included.
    std::string copyText(TableCopyFormat format) override;

    std::vector<BondAngleRow> rows;
    BondAngleListMode mode = BondAngleListMode::DisplayedAngles;
    bool select = true;
    bool showType = true;
    bool showAtoms = true;

private:
    int modeIndex() const override { return static_cast<int>(mode); }
    void setModeIndex(int value) override;
    const char* modeItems() const override;
    bool modeListEmpty(Structure& shown) override;
    std::span<const TableCopyEntry> copyMenu() const override;
    bool drawSettingsItems() override;
    void clearRows() override { rows.clear(); }
    void refreshRows(Structure& shown) override;
    void drawTable(Structure& shown) override;
    void applySelectionRequests(Structure& shown, const ImGuiExt::MultiSelectIO& io);

    SettingsStore* store_ = nullptr;
    TableSortSpec sortSpec_;
    std::uint64_t seenGeneration_ = ~std::uint64_t{0};
};

}  // namespace Tolmerand::UI
