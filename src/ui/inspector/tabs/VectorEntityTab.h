// The Inspector's tab of a vector: its parent atom, direction, length and style, with the style copied and pasted as text.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class VectorEntityTab final : public EntityTab {
public:
    explicit VectorEntityTab(const PropertyContext& context);
    ~VectorEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
