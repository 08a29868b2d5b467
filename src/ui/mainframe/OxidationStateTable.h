// The oxidation states the object context menu offers per element: 627 (element, state) pairs
// sorted by atomic number and, within an element, by ascending state. Constant after first use;
// shared by all threads.
#pragma once

#include <cstdint>  // atomic numbers and states
#include <span>     // the table
#include <vector>   // one element's states

namespace Tolmerand::UI {

struct OxidationStatePair {
    std::uint8_t element;   // atomic number 1..118
    std::int8_t state;
};

std::span<const OxidationStatePair> oxidationStateTable();
// The element's states, highest first (the menu's order); empty for an element outside 1..118.
std::vector<std::int8_t> oxidationStatesOf(std::uint8_t element);

} // namespace Tolmerand::UI
