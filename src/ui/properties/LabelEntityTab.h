// The Inspector's tab of a text label: type, position (on the screen or in the structure),
// offset, rotation, text, font, sizes, colour and paragraph settings, with the label style
// copied, pasted and applied to other labels. The rows that fit only one placement hide
// themselves for the other.
#pragma once

#include <vector>                           // style targets

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class LabelEntityTab final : public EntityTab {
public:
    explicit LabelEntityTab(const PropertyContext& context);
    ~LabelEntityTab() override = default;

    PropertyContext context;
};

// The alignment combos: the first entry within 1e-8 of the pivot, else the first entry (0).
int alignmentPosition(float pivot);
// The popup's targets without the source: every label, or the selected ones.
std::vector<entt::entity> labelStyleTargets(Structure& structure, entt::entity source, bool selectedOnly);

} // namespace Tolmerand::UI
