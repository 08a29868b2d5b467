// The Inspector's tab of one symmetry operation: its text, kind and matrix (copied as text), and a
// calculator applying it to a fractional point. The Inspector picks the operation.
#pragma once

#include <array>                            // inputPoint
#include <cstdint>                          // selectedOperation

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class SymOpPanelEntityTab final : public EntityTab {
public:
    explicit SymOpPanelEntityTab(const PropertyContext& context);
    ~SymOpPanelEntityTab() override = default;

    PropertyContext context;
    std::array<double, 3> inputPoint{0.0, 0.0, 0.0};   // the calculator's point, fractional
    std::uint32_t selectedOperation = 0;                // index into the setting's operations (0 to 255)
    bool wrapResult = false;                            // the calculator's result wrapped into [0, 1)
};

} // namespace Tolmerand::UI
