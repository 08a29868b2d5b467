// The Inspector's tab of the unit cell: the cell parameters with their uncertainties, volume,
// temperature and Z, the space-group setting and its facts, the cell matrix or its inverse
// (copied as text) and the d-spacing calculator. Everything is worked out again every frame;
// the tab changes nothing in the structure.
#pragma once

#include <array>                            // millerIndices
#include <cstdint>                          // the fields' underlying type, indices
#include <string>                           // texts

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

struct MetricCofactors;

namespace Tolmerand::UI {

class UCPanelEntityTab final : public EntityTab {
public:
    explicit UCPanelEntityTab(const PropertyContext& context);
    ~UCPanelEntityTab() override = default;

    PropertyContext context;
    std::array<std::int32_t, 3> millerIndices{1, 0, 0};   // h, k, l of the d-spacing calculator
    bool showInverse = false;                             // the table shows the fractionalisation matrix
};

// The read-only values of the first three sections, in their order.
enum class UnitCellField : std::uint8_t {
    A = 0, B, C, Alpha, Beta, Gamma,
    Volume, Temperature, Z,
    Number, HermannMauguin, Hall, Schoenflies, CrystalSystem, Bravais, Laue, Centrosymmetric, Enantiomorphic, Polar,
};
// The text a field shows, read under the shared structure lock (a structure without a cell
// record reads as the default cell).
std::string unitCellFieldText(Structure& structure, UnitCellField field);

// The calculator's text: "d = {:.4f} Å", "Invalid reflection." for (0 0 0), or the degenerate-cell
// message when the cell gives no positive finite 1/d².
std::string dSpacingText(const MetricCofactors& cofactors, double inverseVolumeSquared,
                         const std::array<std::int32_t, 3>& hkl);
// The same for the structure's cell (shared lock).
std::string dSpacingText(Structure& structure, const std::array<std::int32_t, 3>& hkl);

// The table's matrix row after row: the orthogonalisation matrix or, with `inverse`, its inverse.
std::array<double, 9> cellMatrixRows(Structure& structure, bool inverse);

} // namespace Tolmerand::UI
