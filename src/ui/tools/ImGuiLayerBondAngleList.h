// The Bond Angles list: every angle between two bonds sharing an atom in the active structure,
// filtered by label and to the selected angles, sorted by either column, copied as text.
#pragma once

#include <cstdint>   // options
#include <memory>    // std::weak_ptr
#include <string>    // the search line
#include <vector>    // rows

#include "scene/tables/BondAngleJob.h"   // BondAngleRow
#include "ui/ImGuiLayerKind.h"           // ImGuiLayerKind
#include "ui/LayerKindRegistry.h"        // RegisteredLayer
#include "ui/tools/TableText.h"          // TableSortSpec

class DocumentList;
class SettingsStore;
class Structure;

namespace Tolmerand::UI {

enum class BondAngleListMode : std::int32_t { DisplayedAngles = 0, SelectedAngles = 1 };

// Whether the angle's apex atom and both bonds are selected.
bool isBondAngleSelected(Structure& structure, const BondAngleRow& row);

class ImGuiLayerBondAngleList
    : public RegisteredLayer<ImGuiLayerBondAngleList, kindNumber(ImGuiLayerKind::BondAngleList)>
{
public:
    // Reads the group "AngleList" of `store` (clamped), or keeps the defaults without a store.
    ImGuiLayerBondAngleList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store);
    void draw() override;
    void saveSettings() const;

    // The copy text of the rows as shown, for the format; empty when no row is included.
    std::string copyText(TableCopyFormat format);

    std::weak_ptr<Structure> structure;
    std::vector<BondAngleRow> rows;
    std::string appliedFilter = "##nothing";
    std::string filter;
    BondAngleListMode mode = BondAngleListMode::DisplayedAngles;
    std::int32_t precision = 3;
    bool select = true;
    bool showType = true;
    bool showAtoms = true;
    bool needsRebuild = true;
    bool needsSort = true;

private:
    void drawContent();
    void refreshRows(Structure& shown);
    void drawTable(Structure& shown);
    void toggleRow(Structure& shown, const BondAngleRow& row);

    DocumentList& documents_;
    SettingsStore* store_ = nullptr;
    TableSortSpec sortSpec_;
    std::uint64_t seenGeneration_ = ~std::uint64_t{0};
};

}  // namespace Tolmerand::UI
