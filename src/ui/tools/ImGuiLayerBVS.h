// The BVS window: the bond valence of each bond of one centre atom and their sum, with R0 from
// Brown's or Brese–O'Keeffe's estimate or from the imported parameter table.
#pragma once

#include <cstdint>   // methods, oxidation states
#include <memory>    // std::weak_ptr
#include <string>    // labels
#include <vector>    // bonds, rows

#include "ecs/Entity.h"              // entt::entity
#include "ui/tools/AnalysisWidgets.h"   // ActiveStructureFollower, StructureEditWatch
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer

class DocumentList;
class SettingsStore;
class Structure;

namespace Tolmerand::UI {

// How the window finds R0, in the order of its selector.
enum class BvsR0Method : std::int32_t {
    Brown = 0,       // "calc. (Brown 1985)"
    OKeeffe = 1,     // "calc. (O'Keeffe 1991)"
    Parameters = 2,  // "BVS Ref. Parameters"
};

// One result row; a value of 0 is left out of the display.
struct BvsRow {
    std::string label;   // the bond's tag, or "Sum"
    float r = 0.0f;      // Å
    float r0 = 0.0f;     // Å
    float b = 0.0f;      // Å
    float s = 0.0f;
};

// The ion pair of a bond in the order the parameter table and Brown's estimate want it: hydrogen
// always second; otherwise the less electronegative first, the centre on equal values.
struct BvsIonPair {
    std::uint8_t firstElement = 0;
    std::int8_t firstValence = 0;
    std::uint8_t secondElement = 0;
    std::int8_t secondValence = 0;
};
BvsIonPair orderBvsIons(std::uint8_t centre, std::int8_t centreValence, std::uint8_t partner,
                        std::int8_t partnerValence);

class ImGuiLayerBVS : public RegisteredLayer<ImGuiLayerBVS, kindNumber(ImGuiLayerKind::BVS)>
{
public:
    // Reads the group "BVS" of `store` (clamped), or keeps the defaults without a store.
    ImGuiLayerBVS(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store);
    void draw() override;
    void saveSettings() const;

    // Points the window at a structure and atom (inspect and atom-update events): the null
    // entity when the target is no atom; the results are recomputed in the next frame.
    void retarget(const std::weak_ptr<Structure>& target, entt::entity entity);
    // Rebuilds rows from the atom's bonds; the caller holds no structure lock.
    void recompute(Structure& shown);

    std::weak_ptr<Structure> structure;
    std::weak_ptr<Structure> resultsStructure;
    entt::entity atom = entt::null;
    std::string atomLabel;
    std::vector<entt::entity> bondIds;   // empty: the results are out of date
    std::vector<BvsRow> rows;
    double parameterB = 0.37;
    BvsR0Method r0Method = BvsR0Method::OKeeffe;
    std::int8_t cachedOxidationState = 0;
    bool missingOxidationStates = false;
    bool missingParameters = false;

private:
    void invalidate() { bondIds.clear(); }
    void checkInputs(Structure& shown);
    void drawContent(Structure& shown);

    DocumentList& documents_;
    SettingsStore* store_ = nullptr;
    ActiveStructureFollower follower_;
    StructureEditWatch edits_;
};

}  // namespace Tolmerand::UI
