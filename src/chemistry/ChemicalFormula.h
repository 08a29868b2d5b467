// The sum formula of element counts in Hill order, and the two element orderings it rests on:
// with carbon present C, then H, then the others by symbol; without carbon every element (H
// included) by symbol, symbols compared as bytes (B < Ba < Be < Br < C < Ca).
#pragma once

#include <algorithm>     // std::stable_sort
#include <cstdint>       // element bytes
#include <string>        // the formula
#include <string_view>   // the separator
#include <vector>        // the counts

#include "chemistry/MoleculeList.h"   // ElementCount

// Whether element a precedes element b with `first` (carbon 6 or hydrogen 1) ahead of all others
// and the rest by symbol bytes, the shorter of two equal beginnings first.
bool elementPrecedes(std::uint8_t a, std::uint8_t b, std::uint8_t first);

// Brings rows into Hill order by the element `elementOf(row)` gives: carbon first, then, when the
// first row is carbon and some row is hydrogen, the rest hydrogen first.
template <typename Row, typename ElementOf>
void sortElementRowsHill(std::vector<Row>& rows, ElementOf elementOf)
{
    const auto by = [&](std::uint8_t first) {
        return [&, first](const Row& a, const Row& b) { return elementPrecedes(elementOf(a), elementOf(b), first); };
    };
    std::stable_sort(rows.begin(), rows.end(), by(6));
    const bool hasHydrogen = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return elementOf(r) == 1; });
    if (!rows.empty() && elementOf(rows.front()) == 6 && hasHydrogen)
        std::stable_sort(rows.begin() + 1, rows.end(), by(1));
}

// Each element in Hill order as its symbol when its count is below 2, else symbol and count; the
// counts of one element listed twice are added; parts joined by the separator; empty for none.
std::string chemicalFormula(const std::vector<ElementCount>& counts, std::string_view separator);
