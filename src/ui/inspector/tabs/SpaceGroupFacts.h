// The crystallographic facts the unit-cell tab derives from a space-group number or setting
// code: crystal system, Bravais type, Laue class, and whether the point group is
// centrosymmetric, enantiomorphic or polar.
#pragma once

#include <cstdint>       // centring bytes, codes
#include <string_view>   // names

namespace Tolmerand::UI {

// By the space-group number n (the setting code / 100): "Triclinic" … "Cubic", "None" outside 1..230.
std::string_view crystalSystemName(int number);
// By the lattice-centring byte: "Primitive (P)" … "Hexagonally centered (H)"; "None" for 0 and above 8.
std::string_view bravaisTypeName(std::uint8_t centring);
// By the setting code: "-1" … "m-3m"; "unknown" for codes below 100 or above 23099.
std::string_view laueClassName(int code);

// The 92 centrosymmetric groups, the 22 of the 11 enantiomorphic pairs, the 68 of the ten polar
// point groups; false for every number outside 1..230.
bool isCentrosymmetricGroup(int number);
bool isEnantiomorphicGroup(int number);
bool isPolarGroup(int number);

} // namespace Tolmerand::UI
