// The Inspector's tab of a view (camera): projection, position, direction, field of view and aspect.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class ViewEntityTab final : public EntityTab {
public:
    explicit ViewEntityTab(const PropertyContext& context);
    ~ViewEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
