// The Navigator window: the active structure's objects as a tree table of 18 groups in a fixed
// order, narrowed by a search filter, with a selection and a visibility toggle per row, a hover
// marker, and rows that inspect, hide or show their object or open its context popup.
#pragma once

#include <cstdint>                        // inspection indices
#include <memory>                         // owned nodes, std::weak_ptr
#include <string>                         // the filter
#include <vector>                         // nodes

#include "actions/events/AppEvents.h"     // InspectKind
#include "ecs/Entity.h"                   // entt::entity
#include "ui/core/ImGuiLayerKind.h"            // ImGuiLayerKind
#include "ui/core/LayerKindRegistry.h"         // RegisteredLayer

struct ActionContext;
class Structure;

namespace Tolmerand::UI {

class NavigatorNode;

class ImGuiLayerNavigator final : public RegisteredLayer<ImGuiLayerNavigator, kindNumber(ImGuiLayerKind::Navigator)> {
public:
    ImGuiLayerNavigator(ImGuiLayerStack* owner, ActionContext& actions);
    ~ImGuiLayerNavigator() override;

    void draw() override;

    // Queue an InspectEntityEvent for the shown structure: {entity, kind 0}, or {index, kind}.
    void inspectEntity(entt::entity entity);
    void inspectTarget(std::uint32_t index, InspectKind kind);

    ActionContext& actions;
    std::vector<std::unique_ptr<NavigatorNode>> nodes;   // the groups in display order
    std::weak_ptr<Structure> structure;                  // the active structure, read every frame
    std::string filter;
    // The settings live in the window only: a new window starts from these.
    bool hoveringIndicator = true;
    bool coloredItems = true;
    bool showEmptyGroups = false;

private:
    void drawTable(Structure& shown);
};

} // namespace Tolmerand::UI
