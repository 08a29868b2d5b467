#include "chemistry/ChemicalFormula.h"

#include <fmt/format.h>               // counts

#include "settings/atomic/ElementTable.h"    // elementSymbol

std::string chemicalFormula(const std::vector<ElementCount>& counts, std::string_view separator)
{
    std::uint64_t byElement[128] = {};
    bool present[128] = {};
    for (const ElementCount& c : counts) {
        byElement[c.element & 127u] += c.count;
        present[c.element & 127u] = true;
    }
    std::vector<unsigned> order;
    if (present[6]) {
        order.push_back(6);
        if (present[1])
            order.push_back(1);
    }
    for (unsigned z = 0; z < 128; ++z)
        if (present[z] && z != 6 && !(z == 1 && present[6]))
            order.push_back(z);
    std::string text;
    for (const unsigned z : order) {
        if (!text.empty())
            text += separator;
        if (byElement[z] < 2)
            text += elementSymbol(z);
        else
            text += fmt::format("{:s}{:d}", elementSymbol(z), byElement[z]);
    }
    return text;
}
