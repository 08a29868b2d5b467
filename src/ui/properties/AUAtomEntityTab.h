// The Inspector's tab of an asymmetric-unit atom: every edit is copied at once to all symmetry
// copies of the atom (the unit-cell and scene atoms of its site id), and its style can be
// applied to all atoms or to all atoms of its element.
#pragma once

#include <cstdint>                          // AtomTabKind

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class AUAtomEntityTab final : public EntityTab {
public:
    explicit AUAtomEntityTab(const PropertyContext& context);
    ~AUAtomEntityTab() override = default;

    PropertyContext context;
};

// Which atoms a tab of atom rows edits, and where its edits go at commit.
enum class AtomTabKind : std::uint8_t {
    Scene = 0,            // the one atom
    AsymmetricUnit = 1,   // copied to every unit-cell and scene atom of its site
    UnitCell = 2,         // copied to the scene atoms of its atom id and site
};

// The rows the three atom tabs share, built into `tab`.
void buildAtomTabRows(EntityTab& tab, const PropertyContext& context, AtomTabKind kind);

} // namespace Tolmerand::UI
