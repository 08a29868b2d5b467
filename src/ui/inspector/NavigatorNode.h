// The Navigator's groups: one object per kind of object or crystallographic list, each drawing
// its header row and, when open, one row per member into the Navigator's table. Groups keep no
// state between frames; lists are copied (or read in slices) under the structure mutex, so no
// lock is held across a callback. Rows of long lists are drawn through a list clipper.
#pragma once

#include <cstdint>        // positions
#include <string>         // filter texts
#include <string_view>    // filters
#include <vector>         // positions

#include "ecs/Entity.h"   // entt::entity

class Structure;

namespace Tolmerand::UI {

class ImGuiLayerNavigator;

class NavigatorNode {
public:
    explicit NavigatorNode(ImGuiLayerNavigator* navigator) : navigator(navigator) {}
    virtual ~NavigatorNode() = default;
    NavigatorNode(const NavigatorNode&) = delete;
    NavigatorNode& operator=(const NavigatorNode&) = delete;

    virtual void draw(Structure& structure) = 0;

    ImGuiLayerNavigator* const navigator;
};

#define QUORVIN_NAVIGATOR_NODE(Name)                                                  \
    class Name final : public NavigatorNode {                                        \
    public:                                                                          \
        explicit Name(ImGuiLayerNavigator* navigator) : NavigatorNode(navigator) {}  \
        void draw(Structure& structure) override;                                    \
    }

QUORVIN_NAVIGATOR_NODE(NavigatorNodeGeneral);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeAsymmetricUnit);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeAtoms);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeAtomTypes);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeBonds);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeBoxes);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeAxes);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeLabels);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeLights);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeLines);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeMolecules);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeNotes);
QUORVIN_NAVIGATOR_NODE(NavigatorNodePolyhedra);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeSurfaces);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeSymOps);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeUnitCellAtoms);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeVectors);
QUORVIN_NAVIGATOR_NODE(NavigatorNodeViews);

#undef QUORVIN_NAVIGATOR_NODE

// The filter as a group matches it: every ASCII hyphen replaced by `dash` (UTF-8), or the filter
// itself when `dash` is empty.
std::string navigatorFilterText(std::string_view filter, std::string_view dash);
// The positions in `entities` whose tag contains `filter` as a byte substring (case-sensitive);
// an empty name never matches. One shared structure lock for the whole walk.
std::vector<std::uint32_t> filterByTag(Structure& structure, const std::vector<entt::entity>& entities,
                                       std::string_view filter);

} // namespace Tolmerand::UI
