// A property row whose snapshot is a text, with an optional Clear button beside Undo: names,
// notes, label texts and fonts and every read-only text; and the Name and Note rows nearly
// every tab shows first.
#pragma once

#include <cstdint>                      // TextRowFlags
#include <functional>                   // RowCallback
#include <memory>                       // std::unique_ptr
#include <string>                       // the snapshot
#include <string_view>                  // constructor arguments

#include "ui/properties/PropertyRow.h"  // PropertyRow

namespace Tolmerand::UI {

// Which of the row's flags the constructor sets.
enum class TextRowFlags : std::uint8_t {
    None = 0,
    RowShown = 1,
    RowValid = 2,
    RowReadOnly = 4,
    RowUndo = 8,
    RowClear = 16,
};
constexpr TextRowFlags operator|(TextRowFlags a, TextRowFlags b)
{
    return static_cast<TextRowFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasFlag(TextRowFlags set, TextRowFlags flag)
{
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}
// The three combinations the tabs use.
inline constexpr TextRowFlags kEditableTextFlags = static_cast<TextRowFlags>(27);   // shown, valid, undo, clear
inline constexpr TextRowFlags kUndoTextFlags = static_cast<TextRowFlags>(11);       // shown, valid, undo
inline constexpr TextRowFlags kReadOnlyTextFlags = static_cast<TextRowFlags>(7);    // shown, valid, read-only

class TextRow final : public PropertyRow {
public:
    using RowCallback = std::function<void(TextRow*, Structure&, entt::entity)>;

    TextRow(std::string_view label, std::string_view objectId, RowCallback load, RowCallback draw, RowCallback apply,
            RowCallback revert, RowCallback clear, std::string_view description, std::string_view inputId,
            TextRowFlags flags);

    void refresh(Structure& structure, entt::entity entity) override;
    // Always in full: the tab calls it only for shown rows.
    void draw(Structure& structure, entt::entity entity) override;
    void commit(Structure& structure, entt::entity entity) override;
    // The Clear button's action: Undo is offered only when there is a text to restore.
    void clearText(Structure& structure, entt::entity entity);
    // The Undo button's action.
    void undo(Structure& structure, entt::entity entity);

    std::string snapshot;
    RowCallback load;
    RowCallback drawValue;
    RowCallback apply;
    RowCallback revert;
    RowCallback clear;
};

// A copy of the Name (Note) prototype: strings, flags, snapshot and callbacks.
std::unique_ptr<PropertyRow> makeNameRow();
std::unique_ptr<PropertyRow> makeNoteRow();

// A read-only text row (flags 7) whose value is `text(structure, entity)` in a read-only input
// with the hidden ID `widgetId`, the description again as its tooltip.
std::unique_ptr<PropertyRow> makeReadOnlyTextRow(std::string_view label, std::string_view objectId,
                                                 std::string_view description, std::string_view inputId,
                                                 std::string_view widgetId,
                                                 std::function<std::string(Structure&, entt::entity)> text);

} // namespace Tolmerand::UI
