// The Inspector's tab of a coordination polyhedron: its hull's vertex, face and edge counts
// (read-only), face colour, flat shading, an edge colour and width of its own, and its style
// copied, pasted and applied to other polyhedra (one whole-structure undo step each).
#pragma once

#include <array>                            // hull counts
#include <cstdint>                          // counts
#include <vector>                           // style targets

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class PolyhedronEntityTab final : public EntityTab {
public:
    explicit PolyhedronEntityTab(const PropertyContext& context);
    ~PolyhedronEntityTab() override = default;

    PropertyContext context;
};

// Vertices, faces and edges of the built hull; zeros when it is not built.
std::array<std::uint16_t, 3> polyhedronHullCounts(Structure& structure, entt::entity polyhedron);
// The popup's targets without the source: 0 all, 1 around centre atoms of the source's centre
// element, 2 the selected ones.
std::vector<entt::entity> polyhedronStyleTargets(Structure& structure, entt::entity source, int which);
// The edge width the row stores: 0 … 0.5.
void writePolyhedronLineWidth(Structure& structure, entt::entity polyhedron, float width);

} // namespace Tolmerand::UI
