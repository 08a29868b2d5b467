// The Inspector's tab of a line: its length, direction and centre, colour, width and dash
// fragments, and its style copied, pasted and applied to other lines (one whole-structure undo
// step per paste or apply).
#pragma once

#include <vector>                           // style targets

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class LineEntityTab final : public EntityTab {
public:
    explicit LineEntityTab(const PropertyContext& context);
    ~LineEntityTab() override = default;

    PropertyContext context;
};

// The popup's targets without the source: every line, or the selected ones.
std::vector<entt::entity> lineStyleTargets(Structure& structure, entt::entity source, bool selectedOnly);
// The values the rows store: length 0.01 … 1000, width 0.01 … 10, fragments 1 … 255.
void writeLineLength(Structure& structure, entt::entity line, double length);
void writeLineWidth(Structure& structure, entt::entity line, float width);
void writeLineFragments(Structure& structure, entt::entity line, int fragments);

} // namespace Tolmerand::UI
