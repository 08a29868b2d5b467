// The CShM window: the coordination environment of one centre atom, the continuous shape
// measures of its reference polyhedra best fit first with their point groups, the donor-set
// description, and polyhedra added from a result row.
#pragma once

#include <cstdint>       // rows
#include <string>        // the atom label
#include <string_view>   // tooltips, symmetry texts

#include "coordination/CoordinationEnvironment.h"  // CoordinationEnvironment
#include "kernel/shapes/ReferenceShape.h"    // ReferenceShape
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"    // RegisteredLayer
#include "ui/tools/AnalysisWidgets.h"   // ActiveStructureFollower, StructureEditWatch

struct ActionContext;
class SettingsStore;
class Structure;

namespace Tolmerand::UI {

inline constexpr const char* kNoAtomSelectedText = "(No atom selected)";

// The long name of a reference shape ("Octahedron"); empty outside 0 … 88.
std::string_view referenceShapeTooltip(ReferenceShape shape);
// The point group of the ideal reference polyhedron ("Oh"); empty outside 0 … 88.
std::string_view referenceShapeSymmetry(ReferenceShape shape);

class ImGuiLayerCShM : public RegisteredLayer<ImGuiLayerCShM, kindNumber(ImGuiLayerKind::CShM)>
{
public:
    // Reads "ShowSymmetry" and "WeakInteractions" of the group "CShM" (defaults without a store);
    // the symmetry threshold always starts at 0.001 Å.
    ImGuiLayerCShM(ImGuiLayerStack* owner, ActionContext& actions, SettingsStore* store);
    void draw() override;
    void loadSettings();
    void saveSettings() const;

    // Keeps the atom; forgets the results and the label.
    void reset();
    // Points the window at a structure and atom (inspect and atom-update events): the null
    // entity when the target is no atom.
    void retarget(const std::weak_ptr<Structure>& target, entt::entity entity);
    // A polyhedron of the idealised points of result `row` (1 for the first) around the atom,
    // tagged "Polyhedron {atom} (idealized {shape})", recorded as one undo step. False, with
    // nothing changed, when the row or the atom no longer exists.
    bool addIdealizedPolyhedron(Structure& shown, int row);

    CoordinationEnvironment environment;
    std::string atomLabel;
    int popupRow = -1;   // the result row of the context popup, 1 for the first

private:
    void drawContent(Structure& shown);
    void drawTable();
    void drawPopups(Structure& shown);
    void drawFooter();
    std::string resultsText() const;

    ActionContext& actions_;
    SettingsStore* store_ = nullptr;
    ActiveStructureFollower follower_;
    StructureEditWatch edits_;
    int hoveredRow_ = 0;   // the data row under the mouse in this frame, 0 for none
};

}  // namespace Tolmerand::UI
