// The Inspector window: the active structure's inspected object (an entity, the styles, the unit
// cell, a symmetry operation or an atom type) shown through the property tab of its kind, with
// the quick buttons of the inspected entity above the tab's rows.
#pragma once

#include <memory>                                 // std::shared_ptr
#include <string>                                 // the shown heading

#include "actions/events/AppEvents.h"             // InspectTarget
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"                 // RegisteredLayer
#include "ui/inspector/InspectorHeader.h"         // HeaderKind
#include "ui/inspector/tabs/StylePanelEntityTab.h"    // StylePanelEntityTab
#include "ui/inspector/tabs/SurfacePanelEntityTab.h"  // SurfacePanelEntityTab
#include "ui/inspector/tabs/SymOpPanelEntityTab.h"    // SymOpPanelEntityTab
#include "ui/inspector/tabs/UCAtomEntityTab.h"        // UCAtomEntityTab
#include "ui/inspector/tabs/UCPanelEntityTab.h"       // UCPanelEntityTab
#include "ui/inspector/tabs/VectorEntityTab.h"        // VectorEntityTab
#include "ui/inspector/tabs/ViewEntityTab.h"          // ViewEntityTab
#include "ui/properties/AUAtomEntityTab.h"        // AUAtomEntityTab
#include "ui/properties/AtomEntityTab.h"          // AtomEntityTab
#include "ui/properties/AtomTypeEntityTab.h"      // AtomTypeEntityTab
#include "ui/properties/AxesEntityTab.h"          // AxesEntityTab
#include "ui/properties/BondEntityTab.h"          // BondEntityTab
#include "ui/properties/BoxEntityTab.h"           // BoxEntityTab
#include "ui/properties/LabelEntityTab.h"         // LabelEntityTab
#include "ui/properties/LightEntityTab.h"         // LightEntityTab
#include "ui/properties/LineEntityTab.h"          // LineEntityTab
#include "ui/properties/PolyhedronEntityTab.h"    // PolyhedronEntityTab
#include "ui/properties/PropertyContext.h"        // PropertyContext
#include "ui/properties/ScenePanelEntityTab.h"    // ScenePanelEntityTab

namespace Tolmerand::UI {

// Which section an entity target shows: its kind, found by the tests in this order.
enum class EntitySection : std::uint8_t {
    Structure, Atom, AsymmetricUnitAtom, UnitCellAtom, Bond, Box, Line, View, Light, Surface, Axes,
    Polyhedron, Vector, Label, Unknown,
};
// The first test that holds for `entity`; Structure for an entity that is not valid.
EntitySection classifyEntity(Structure& structure, entt::entity entity);

class ImGuiLayerInspector final : public RegisteredLayer<ImGuiLayerInspector, kindNumber(ImGuiLayerKind::Inspector)> {
public:
    // `context.actions` must be set: the Inspector follows its documents' active structure.
    ImGuiLayerInspector(ImGuiLayerStack* owner, const PropertyContext& context);
    ~ImGuiLayerInspector() override = default;

    void draw() override;

    // What the inspection listeners do at the end of a frame: a new target, which the shown tab
    // re-reads when it next draws.
    void retarget(const InspectTarget& newTarget);

    PropertyContext context;
    InspectTarget target{{}, entt::to_integral(entt::entity(entt::null)), InspectKind::Entity};
    AUAtomEntityTab auAtomTab;
    AtomTypeEntityTab atomTypeTab;
    AtomEntityTab atomTab;
    AxesEntityTab axesTab;
    BondEntityTab bondTab;
    BoxEntityTab boxTab;
    ViewEntityTab viewTab;
    LabelEntityTab labelTab;
    LightEntityTab lightTab;
    LineEntityTab lineTab;
    PolyhedronEntityTab polyhedronTab;
    ScenePanelEntityTab structureTab;
    SurfacePanelEntityTab surfaceTab;
    SymOpPanelEntityTab symOpTab;
    StylePanelEntityTab styleTab;
    UCPanelEntityTab unitCellTab;
    UCAtomEntityTab ucAtomTab;
    VectorEntityTab vectorTab;
    bool needsRefresh = true;
    RowEditStep editStep;   // the undo step of the rows' latest edit
    // The heading the last draw showed: a tab's title, "No structure active" or a not-implemented
    // message; empty when the window was not drawn.
    std::string shownHeading;

private:
    void showHeading(const std::string& text);
    // The icon and the text shown for a target kind or object kind the Inspector does not know.
    void unknownTargetMessage(const char* text);
    std::shared_ptr<Structure> followActiveStructure();
    void drawTarget(Structure& structure);
    void drawEntity(Structure& structure);
    void drawEntitySection(Structure& structure, EntityTab& tab, const EntityLists::List EntityLists::*list,
                           const HeaderKind* header);
    void drawPanel(Structure& structure, EntityTab& tab, const std::string& title, bool refresh);
    void drawOperationList(Structure& structure);
};

} // namespace Tolmerand::UI
