// One line of an inspector property tab: the property's name with its tooltip, the value widget
// the tab's callbacks draw, and an Undo button (or a read-only marker) at the right edge. The row
// knows nothing of the model; the owning tab drives refresh, draw and commit.
#pragma once

#include <cstdint>      // the entity id
#include <string>       // labels and identifiers
#include <string_view>  // constructor arguments

#include "ecs/Entity.h" // entt::entity

class Structure;

namespace Tolmerand::UI {

class PropertyRow {
public:
    PropertyRow(std::string_view label, std::string_view objectId, std::string_view description,
                std::string_view inputId);
    virtual ~PropertyRow() = default;
    PropertyRow(const PropertyRow&) = default;
    PropertyRow& operator=(const PropertyRow&) = default;

    // Sets `valid`, clears `modified` and `edited`, then loads the entity's value.
    virtual void refresh(Structure& structure, entt::entity entity) = 0;
    virtual void draw(Structure& structure, entt::entity entity) = 0;
    // Runs the follow-up once when a change waits for it.
    virtual void commit(Structure& structure, entt::entity entity) = 0;

    std::string label;
    std::string objectId;      // "obj" + property; the row's buttons take their IDs from it
    std::string description;   // the label's tooltip
    std::string inputId;       // "input" + property

    bool shown = true;         // drawn with label and buttons
    bool valid = true;
    bool modified = false;     // changed since the last refresh: Undo is offered
    bool edited = false;       // a change waits for the next commit: the tab reports an edit
    bool commitsEveryFrame = false;  // the follow-up runs at every commit (the row follows the
                                     // model, e.g. its visibility), which is no edit by itself
    bool undoEnabled = true;
    bool clearButton = false;  // text rows only
    bool readOnly = false;     // the read-only marker replaces Undo
    bool selfDrawn = false;    // while hidden, the draw callback still runs alone
};

// What a row draws at its right edge this frame.
enum class RowButton : std::uint8_t {
    None = 0,
    Undo = 1,
    ReadOnly = 2,
};
// Read-only wins; Undo only when it is enabled and the row was modified.
[[nodiscard]] RowButton rowButton(const PropertyRow& row);

// The label column every row kind shares: value column start, bold label with tooltip, cursor
// placed at the value column. Answers the value column's x.
float drawRowLabel(const PropertyRow& row);

} // namespace Tolmerand::UI
