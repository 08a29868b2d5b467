// The Inspector's read-only tab of one element present in a structure: its built-in symbol,
// name, number, mass and radii, and how many atoms of it the asymmetric unit, the unit cell and
// the scene hold; an element list switches to another element of the structure.
#pragma once

#include <cstdint>                     // the atomic number

#include "scene/EntityLists.h"          // EntityLists
#include "ui/properties/EntityTab.h"   // EntityTab

namespace Tolmerand::UI {

class AtomTypeEntityTab final : public EntityTab {
public:
    AtomTypeEntityTab();
    ~AtomTypeEntityTab() override = default;

    std::uint8_t currentElement = 0;   // masked to 7 bits
};

// The element list, in place of EntityTab::drawList for atom-type targets.
void drawAtomTypeList(AtomTypeEntityTab& tab, Structure& structure);

// The atoms of `element` in one of the structure's lists (copied under the structure mutex).
std::size_t countAtomsOfElement(Structure& structure, const std::vector<entt::entity> EntityLists::*list,
                                std::uint8_t element);

} // namespace Tolmerand::UI
