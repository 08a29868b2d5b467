// The per-structure copy of a space-group setting: operations, inverses, primitive operations,
// Wyckoff positions and the display texts, filled from a code by setSpaceGroup.
#pragma once

#include <string>  // operation texts
#include <vector>  // lists

#include "crystal/SpaceGroupTable.h"   // SpaceGroupCode, SymmetryOperation
#include "crystal/WyckoffTable.h"      // WyckoffPositionEntry

// An ordinary value: copying copies all lists, moving leaves the source lists empty.
struct SpaceGroupData {
    SpaceGroupCode code = 0;  // the code it was filled from, also when the table lacks it
    std::vector<SymmetryOperation> operations;
    std::vector<SymmetryOperation> inverseOperations;
    std::vector<SymmetryOperation> primitiveOperations;
    std::vector<WyckoffPositionEntry> wyckoffPositions;  // reverse table order: lowest multiplicity first
    std::vector<std::string> operationTexts;
    std::vector<std::string> inverseOperationTexts;
    std::vector<std::string> primitiveOperationTexts;
};

// Fills every field from the built-in tables. A code missing from the table behaves like code 0
// (the identity alone, no Wyckoff positions) but is kept in `code`. Never fails.
void setSpaceGroup(SpaceGroupData& data, SpaceGroupCode code);
