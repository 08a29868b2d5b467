/*
 * Adds up the counts per element, puts the distinct elements into Hill order with the header's
 * sort, which calls back into the comparison here, and writes symbols and sums.
 */
#include "chemistry/ChemicalFormula.h"

#include <fmt/format.h>               // counts

#include "settings/atomic/ElementTable.h"    // elementSymbol

bool elementPrecedes(std::uint8_t a, std::uint8_t b, std::uint8_t first)
{
    // Two equal elements give false, as the strict ordering of the stable sort needs.
    if (a == first)
        return b != first;
    if (b == first)
        return false;
    // string_view compares bytes, and a proper prefix first.
    return elementSymbol(a & 127u) < elementSymbol(b & 127u);
}

std::string chemicalFormula(const std::vector<ElementCount>& counts, std::string_view separator)
{
    std::uint64_t byElement[128] = {};
    std::vector<std::uint8_t> order;
    for (const ElementCount& c : counts) {
        const std::uint8_t z = c.element & 127u;
        // The search covers an element whose sum is still 0: counts of 0 and then 3 for one
        // element would otherwise list it twice.
        if (byElement[z] == 0 && std::find(order.begin(), order.end(), z) == order.end())
            order.push_back(z);
        byElement[z] += c.count;
    }
    sortElementRowsHill(order, [](std::uint8_t z) { return z; });
    std::string text;
    for (const std::uint8_t z : order) {
        if (!text.empty())
            text += separator;
        if (byElement[z] < 2)
            text += elementSymbol(z);
        else
            text += fmt::format("{:s}{:d}", elementSymbol(z), byElement[z]);
    }
    return text;
}
