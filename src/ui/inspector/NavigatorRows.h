// The pieces every Navigator group is drawn from: the group header row, the entity row with its
// mouse actions, the selection and visibility toggles, the hover marker and the entity popup;
// and the two values the groups share while one Navigator draws. GUI thread only.
#pragma once

#include <cstdint>       // packed colours
#include <functional>    // callbacks
#include <memory>        // std::weak_ptr
#include <string_view>   // labels

#include <imgui.h>       // ImVec4

#include "ecs/Entity.h"  // entt::entity

struct ActionContext;
class Structure;

namespace Tolmerand::UI {

// The table's columns.
inline constexpr int kNameColumn = 0;
inline constexpr int kHoverColumn = 1;
inline constexpr int kSelectionColumn = 2;
inline constexpr int kVisibilityColumn = 3;

// Reset by every Navigator draw before its groups run: the running number each group pushes as
// its ID scope, and the Text colour at half alpha for dimmed headers and names.
extern int navigatorRowCounter;
extern std::uint32_t navigatorDimColor;

// What happened to one row in the frame it was drawn.
struct NavigatorRowActions {
    bool leftClick = false;
    bool middleClick = false;
    bool rightClick = false;
    bool hoveredLong = false;   // hovered for the normal tooltip delay
};

// Increments navigatorRowCounter and pushes it as an integer ID scope; the group pops it.
void pushRowId();
// The group's tree node in column 0 (the caller has started the row); answers open. An open
// header pushes a tree level the group pops after its rows.
bool drawGroupHeader(const char* label, bool dimmed, bool defaultOpen);
// A leaf node labelled `rowId` (hidden, "##…"), then the icon in `iconColor` and the name;
// fills `actions` for this node. Answers open; the caller pops the tree level.
bool drawEntityRow(const char* rowId, std::string_view name, std::string_view icon, const ImVec4& iconColor,
                   NavigatorRowActions& actions, bool dimmed);
// The actions of the item drawn last, as drawEntityRow fills them.
NavigatorRowActions lastItemActions();

// The centred glyph buttons of columns 2, 3 and 1; the toggles run `onClick` when pressed.
void drawSelectionToggle(const std::function<void()>& onClick, bool selected);
void drawVisibilityToggle(const std::function<void()>& onClick, bool visible);
void drawHoverIndicator();
// A centred glyph button in the current column without an action, with a tooltip.
void drawColumnGlyph(const char* glyph, std::string_view tooltip);

// The context popup's body; the caller has begun the popup, this ends it. The menu items' undo
// steps and the inspection go through `actions` (null: the changes are made, nothing is posted).
// `owner` is the Navigator's structure, which the events carry.
void drawEntityPopup(ActionContext* actions, const std::weak_ptr<Structure>& owner, Structure& structure,
                     entt::entity entity, const std::function<void()>& callback);

} // namespace Tolmerand::UI
