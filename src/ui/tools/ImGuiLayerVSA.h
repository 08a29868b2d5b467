// The VSA window: the visible solid angle of one atom with the share and ray count of every
// cluster of unblocked rays, and the rays added to the structure as coloured lines.
#pragma once

#include <cstdint>   // grid sizes
#include <string>    // the atom label

#include "coordination/VisibleSolidAngle.h"  // VisibleSolidAngle
#include "settings/Color.h"          // ColorRgba
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer
#include "ui/tools/AnalysisWidgets.h"   // ActiveStructureFollower, StructureEditWatch

struct ActionContext;
class SettingsStore;
class Structure;

namespace Tolmerand::UI {

// The colour of the cluster at position c of the clusters, repeating after 12.
ColorRgba rayClusterColor(std::uint32_t cluster);

class ImGuiLayerVSA : public RegisteredLayer<ImGuiLayerVSA, kindNumber(ImGuiLayerKind::VSA)>
{
public:
    // Reads "GridSize", "MaxDistance" and "CovalentRadii" of the group "VSA" (defaults without
    // a store): a grid size above 15 as unsigned (any negative value too) becomes 15, the
    // distance is kept within 1 … 100 Å.
    ImGuiLayerVSA(ImGuiLayerStack* owner, ActionContext& actions, SettingsStore* store);
    void draw() override;
    void saveSettings() const;

    // Points the window at a structure and atom (inspect and atom-update events): the null
    // entity when the target is no atom.
    void retarget(const std::weak_ptr<Structure>& target, entt::entity entity);
    // One line per unblocked ray from the atom, coloured and noted by its cluster, recorded as
    // one undo step; answers the number of lines (0 when the entity is no atom).
    std::size_t addUnblockedRays(Structure& shown);

    VisibleSolidAngle vsa;
    std::string atomLabel;

private:
    void drawContent(Structure& shown);
    void drawTable();
    void drawFooter(Structure& shown);
    std::string resultsText() const;

    ActionContext& actions_;
    SettingsStore* store_ = nullptr;
    ActiveStructureFollower follower_;
    StructureEditWatch edits_;
};

}  // namespace Tolmerand::UI
