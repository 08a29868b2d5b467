// The Inspector's tab of one symmetry operation: its text, kind and matrix (copied as text), and a
// calculator applying it to a fractional point. The Inspector picks the operation; the tab
// changes nothing in the structure.
#pragma once

#include <array>                               // inputPoint, matrices
#include <cstdint>                             // selectedOperation
#include <string>                              // texts

#include "kernel/crystal/SymmetryOperation.h"  // SymmetryOperation
#include "ui/properties/EntityTab.h"           // EntityTab
#include "ui/properties/PropertyContext.h"     // PropertyContext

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

// What the tab shows for an operation index: the operation, its text and the name of its kind;
// the identity, "x, y, z" and "Identity" without a valid periodic cell or for an index past the
// end of the list. Read under the shared structure lock.
struct ShownOperation {
    SymmetryOperation operation = identitySymmetryOperation();
    std::string text = "x, y, z";
    std::string kind = "Identity";
};
ShownOperation shownOperation(Structure& structure, std::uint32_t index);

// The 3×4 matrix [R | t] row after row.
std::array<double, 12> operationMatrixRows(const SymmetryOperation& op);
// R·p + t, or with `wrap` that point folded into [0, 1) (a component of −1e-17 gives 0, not 1).
std::array<double, 3> applyOperation(const SymmetryOperation& op, const std::array<double, 3>& p, bool wrap);

} // namespace Tolmerand::UI
