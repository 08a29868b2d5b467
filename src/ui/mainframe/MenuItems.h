// A menu as data: the items of one frame, built by a function of the menu's state and then
// drawn in order, so that what a menu offers (labels, enabled and checked states, tooltips) can
// be checked without drawing it and its choices made without clicking. GUI thread.
#pragma once

#include <cstdint>      // the item type
#include <functional>   // actions and custom content
#include <string>       // labels and tooltips
#include <string_view>  // look-ups
#include <vector>       // item lists

namespace Tolmerand::UI {

struct MenuItem {
    enum class Type : std::uint8_t {
        Item,       // a menu item: `action` when chosen
        Separator,
        Heading,    // a separator with the label embedded (drawText)
        Text,       // the label as plain text
        Submenu,    // `children`, drawn while the submenu is open
        Custom,     // `draw` runs in place of an item (fields, sliders, tables)
    };

    Type type = Type::Item;
    std::string label;
    std::string shortcut;   // shown right of an item's label; empty: none
    bool enabled = true;
    bool checked = false;
    std::string tooltip;    // after the normal hover delay, also over disabled items; empty: none
    std::function<void()> action;
    std::vector<MenuItem> children;
    std::function<void()> draw;
};

// Builders for the common kinds.
MenuItem menuItem(std::string label, std::function<void()> action, bool enabled = true, bool checked = false,
                  std::string tooltip = {});
MenuItem menuSeparator();
MenuItem menuHeading(std::string label);
MenuItem menuText(std::string label);
MenuItem submenu(std::string label, std::vector<MenuItem> children, bool enabled = true, std::string tooltip = {});
MenuItem customMenuContent(std::function<void()> draw);

// Draws the items into the open menu or popup; a chosen item runs its action after it was drawn.
void drawMenuItems(const std::vector<MenuItem>& items);

// The first item (depth first, submenus included) with exactly this label; null when none.
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, std::string_view label);

} // namespace Tolmerand::UI
