// The labels of one level of a menu (separators as "---"), for checks of a menu's order.
#pragma once

#include <string>
#include <vector>

#include "ui/mainframe/MenuItems.h"

namespace Tolmerand::UI {

inline std::vector<std::string> menuLabels(const std::vector<MenuItem>& items)
{
    std::vector<std::string> labels;
    for (const MenuItem& item : items)
        labels.push_back(item.type == MenuItem::Type::Separator ? std::string("---") : item.label);
    return labels;
}

} // namespace Tolmerand::UI
