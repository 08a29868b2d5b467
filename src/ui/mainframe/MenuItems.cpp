/*
 * Builds menu items as plain records, draws them through ImGui and finds them by label. The
 * builders fill only the fields their type needs and leave the rest at the defaults. Drawing and
 * searching both recurse through `children`, which is how nested submenus work.
 */
#include "ui/mainframe/MenuItems.h"

#include <imgui.h>   // menus

#include "ui/core/Widgets.h"                  // hoverTooltip
#include "imgui_ext/TextHeadings.h"   // drawText

namespace Tolmerand::UI {

MenuItem menuItem(std::string label, std::function<void()> action, bool enabled, bool checked, std::string tooltip)
{
    MenuItem item;
    item.label = std::move(label);
    item.action = std::move(action);
    item.enabled = enabled;
    item.checked = checked;
    item.tooltip = std::move(tooltip);
    return item;
}

MenuItem menuSeparator()
{
    MenuItem item;
    item.type = MenuItem::Type::Separator;
    return item;
}

MenuItem menuHeading(std::string label)
{
    MenuItem item;
    item.type = MenuItem::Type::Heading;
    item.label = std::move(label);
    return item;
}

MenuItem menuText(std::string label)
{
    MenuItem item;
    item.type = MenuItem::Type::Text;
    item.label = std::move(label);
    return item;
}

MenuItem submenu(std::string label, std::vector<MenuItem> children, bool enabled, std::string tooltip)
{
    MenuItem item;
    item.type = MenuItem::Type::Submenu;
    item.label = std::move(label);
    item.children = std::move(children);
    item.enabled = enabled;
    item.tooltip = std::move(tooltip);
    return item;
}

MenuItem customMenuContent(std::function<void()> draw)
{
    MenuItem item;
    item.type = MenuItem::Type::Custom;
    item.draw = std::move(draw);
    return item;
}

// Must run between the begin and end of an open menu or popup, and calls itself for the children
// of an open submenu.
void drawMenuItems(const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.type) {
        case MenuItem::Type::Item: {
            // ImGui gets `checked` by value and returns true only in the frame of the click, never
            // for a disabled item. The action must therefore change the state itself; the mark
            // follows when the items are next built.
            const bool chosen = ImGui::MenuItem(item.label.c_str(), item.shortcut.empty() ? nullptr : item.shortcut.c_str(),
                                                item.checked, item.enabled);
            // Comes before the action because the hover test concerns the last widget drawn, and
            // an action may draw others.
            hoverTooltip(item.tooltip);
            if (chosen && item.action)
                item.action();
            break;
        }
        case MenuItem::Type::Separator: ImGui::Separator(); break;
        case MenuItem::Type::Heading: drawText(item.label); break;
        // Unformatted, so a percent sign in the label is shown as it stands.
        case MenuItem::Type::Text: ImGui::TextUnformatted(item.label.c_str(), item.label.c_str() + item.label.size()); break;
        case MenuItem::Type::Submenu: {
            const bool open = ImGui::BeginMenu(item.label.c_str(), item.enabled);
            // Once the menu is open, the current window is the submenu's own and the last widget
            // is no longer its entry, so the tooltip belongs to the closed state. `EndMenu` may
            // likewise follow only a `BeginMenu` that returned true.
            if (!open)
                hoverTooltip(item.tooltip);
            if (open) {
                drawMenuItems(item.children);
                ImGui::EndMenu();
            }
            break;
        }
        case MenuItem::Type::Custom:
            if (item.draw)
                item.draw();
            break;
        }
    }
}

// An item is tested before its children, and those before its next sibling: with a submenu A
// holding B, followed by a top-level B, the inner B is found. The result points into `items` and
// is valid only while that list is unchanged.
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, std::string_view label)
{
    for (const MenuItem& item : items) {
        if (item.type != MenuItem::Type::Separator && item.label == label)
            return &item;
        if (const MenuItem* inner = findMenuItem(item.children, label))
            return inner;
    }
    return nullptr;
}

} // namespace Tolmerand::UI
