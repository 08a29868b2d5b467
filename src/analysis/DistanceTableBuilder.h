// The distance table of a structure: the interatomic distances up to 5 Å counted per element
// pair, stored in the structure's registry context as Scene::DistanceTable.
#pragma once

#include <cstdint>   // element bytes
#include <string>    // pair labels
#include <vector>    // copied entries

#include "scene/tables/DistanceTable.h"   // DistanceTableEntry, Scene::DistanceTable

class Structure;

// "Si···O": hydrogen last, otherwise the less electronegative element first; equal
// electronegativities keep the argument order. Numbers 0 and above 118 read "Q".
std::string elementPairLabel(std::uint8_t a, std::uint8_t b);

// Builds the table from the periodic connectivity records (valid cell) or from every pair of
// scene atoms, sorted by label, and stores it unless another table was stored meanwhile.
// Answers true. The caller holds none of the structure's locks.
bool buildDistanceTable(Structure& structure);

// Copies the stored entries under the shared structure lock. Answers false, leaving `out` empty,
// when no table is stored or atoms or bonds were edited since it was built; the caller then
// builds a new one.
[[nodiscard]] bool copyDistanceTableEntries(const Structure& structure, std::vector<DistanceTableEntry>& out);
