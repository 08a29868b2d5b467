// The sum formula of element counts in Hill order: carbon first and, with carbon, hydrogen
// second, every other element by ascending atomic number.
#pragma once

#include <string>        // the formula
#include <string_view>   // the separator
#include <vector>        // the counts

#include "chemistry/MoleculeList.h"   // ElementCount

// Each element as its symbol when its count is below 2, else symbol and count; parts joined by
// the separator; empty for no counts.
std::string chemicalFormula(const std::vector<ElementCount>& counts, std::string_view separator);
