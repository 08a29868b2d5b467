/*
 * Implements the text row and the ready-made Name, Note and read-only rows. A refresh loads the
 * snapshot, the draw callback writes changes to the model at once and sets `modified` and
 * `edited`, and the next commit runs `apply` once for them. Clear and Undo go through the same
 * flags, so they are committed like typed changes. The callbacks receive the row as an argument
 * instead of capturing it, which is what lets a row be copied from a shared prototype.
 */
#include "ui/properties/TextRow.h"

#include <fmt/format.h>                  // button IDs
#include <imgui.h>                       // widgets

#include "chemistry/BondNameCommand.h"   // followEntityRename
#include "scene/EntityHandle.h"          // tags and notes (they take the structure lock themselves)
#include "ui/core/Widgets.h"                  // deleteButton, iconButton, readOnlyMarker, hoverTooltip
#include "imgui_ext/WrappedTextInput.h" // ImGuiExt::InputTextMultilineWrapped, the note
#include "ui/properties/StringInput.h"   // inputStringWithHint

namespace Tolmerand::UI {

TextRow::TextRow(std::string_view label, std::string_view objectId, RowCallback load, RowCallback draw,
                 RowCallback apply, RowCallback revert, RowCallback clear, std::string_view description,
                 std::string_view inputId, TextRowFlags flags)
    : PropertyRow(label, objectId, description, inputId), load(std::move(load)), drawValue(std::move(draw)),
      apply(std::move(apply)), revert(std::move(revert)), clear(std::move(clear))
{
    // These assignments override the base class defaults, so a flag left out switches its feature
    // off, even `shown`. For example 7 is 1 + 2 + 4: shown, valid and read-only, with neither Undo
    // nor Clear.
    shown = hasFlag(flags, TextRowFlags::RowShown);
    valid = hasFlag(flags, TextRowFlags::RowValid);
    readOnly = hasFlag(flags, TextRowFlags::RowReadOnly);
    undoEnabled = hasFlag(flags, TextRowFlags::RowUndo);
    clearButton = hasFlag(flags, TextRowFlags::RowClear);
}

void TextRow::refresh(Structure& structure, entt::entity entity)
{
    // Set before the load, so that the callback can still change them, for instance mark the row
    // invalid.
    valid = true;
    modified = false;
    load(this, structure, entity);
}

void TextRow::commit(Structure& structure, entt::entity entity)
{
    if (!edited)
        return;
    // Cleared before the call, so a change flagged inside `apply` is kept for the next commit.
    edited = false;
    apply(this, structure, entity);
}

void TextRow::clearText(Structure& structure, entt::entity entity)
{
    clear(this, structure, entity);
    // Clearing a row whose snapshot is "Lig1" offers Undo. If the snapshot was empty and "abc" was
    // typed since, clearing leads back to the loaded state and Undo disappears.
    modified = !snapshot.empty();
    edited = true;
}

void TextRow::undo(Structure& structure, entt::entity entity)
{
    // The snapshot stays, so later changes can be undone to the same text. `edited` is set because
    // going back also changes the model and has to be committed.
    revert(this, structure, entity);
    modified = false;
    edited = true;
}

void TextRow::draw(Structure& structure, entt::entity entity)
{
    drawRowLabel(*this);
    // The value widget gives up room for each enabled button, whether or not it is drawn this
    // frame, so its width does not jump when Undo appears.
    const float u = undoEnabled ? iconButtonWidth() : 0.0f;
    const float k = clearButton ? deleteButtonWidth() : 0.0f;
    const float r = readOnly ? iconButtonWidth() : 0.0f;
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - u - k - r);
    drawValue(this, structure, entity);
    // Read-only takes precedence: Clear and Undo are not drawn even if their flags are set.
    if (readOnly) {
        ImGui::SameLine();
        readOnlyMarker(fmt::format("readOnly{:s}", objectId), "Property is read-only.");
    } else {
        if (clearButton) {
            ImGui::SameLine();
            deleteButton([&] { clearText(structure, entity); }, fmt::format("clear{:s}", objectId), true, "Clear");
        }
        if (undoEnabled) {
            ImGui::SameLine();
            // Tested after drawValue, so Undo shows up in the frame of the change. Otherwise the
            // gap from SameLine and the placeholder together fill exactly `u`: with u 30 and
            // spacing 8, that is 8 + 22.
            if (modified)
                iconButton([&] { undo(structure, entity); }, fmt::format("undo{:s}", objectId), true, "Undo");
            else
                ImGui::Dummy(ImVec2(u - ImGui::GetStyle().ItemSpacing.x, 0.0f));   // keeps the button's place
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    ImGui::PopItemWidth();
}

namespace {

// Stands in for unused callbacks, since an empty std::function would throw when called.
void doNothing(TextRow*, Structure&, entt::entity) {}

// Every change of a name goes here: the names built from it (an atom's bonds) and the lists that
// show names follow.
void rename(Structure& s, entt::entity e, const std::string& name)
{
    // The old name must be copied before setTag replaces it, because followEntityRename is told
    // what the entity was called. The handle takes the structure lock itself, so the caller must
    // not hold it.
    EntityHandle handle(&s, e);
    const std::string previous = handle.getTag();
    handle.setTag(name);   // an empty name removes it
    followEntityRename(s, e, previous);
}

// Built once, on first use, and never drawn itself. Each tab's row is a copy, whose callbacks work
// on the row passed to them and so share no state.
const TextRow& namePrototype()
{
    static const TextRow prototype(
        "Name", "objName", [](TextRow* row, Structure& s, entt::entity e) { row->snapshot = EntityHandle(&s, e).getTag(); },
        [](TextRow* row, Structure& s, entt::entity e) {
            EntityHandle handle(&s, e);
            std::string text = handle.getTag();
            if (inputStringWithHint("##objName", "Insert name here\xE2\x80\xA6", text)) {
                // Runs at every change of the text, not when the field is left: typing "C1"
                // renames to "C" and then to "C1", each time with the preceding name as the
                // previous one. Undo and Clear use the same function, so dependent names follow
                // them too.
                rename(s, e, text);   // an emptied field removes the name
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip("The name of the object.");
        },
        doNothing, [](TextRow* row, Structure& s, entt::entity e) { rename(s, e, row->snapshot); },
        [](TextRow*, Structure& s, entt::entity e) { rename(s, e, std::string()); }, "The name of the object.",
        "inputName", kEditableTextFlags);
    return prototype;
}

const TextRow& notePrototype()
{
    // Built like the name prototype, but a note is written straight through the handle, as no
    // other names are derived from it here.
    static const TextRow prototype(
        "Note", "objNote",
        [](TextRow* row, Structure& s, entt::entity e) { row->snapshot = std::string(EntityHandle(&s, e).getNoteView()); },
        [](TextRow* row, Structure& s, entt::entity e) {
            EntityHandle handle(&s, e);
            std::string text(handle.getNoteView());
            // Leaves room for the Undo and Clear buttons; the height is fixed at four font
            // heights.
            const ImVec2 size(ImGui::GetContentRegionAvail().x - iconButtonWidth() - deleteButtonWidth(),
                              4.0f * ImGui::GetFontSize());
            if (ImGuiExt::InputTextMultilineWrapped("##objNote", text, size, ImGuiInputTextFlags_AllowTabInput)) {
                handle.setNote(text);
                row->modified = true;
                row->edited = true;
            }
            hoverTooltip("A user-defined note or tag attached to this object.");
        },
        doNothing, [](TextRow* row, Structure& s, entt::entity e) { EntityHandle(&s, e).setNote(row->snapshot); },
        [](TextRow*, Structure& s, entt::entity e) { EntityHandle(&s, e).removeNote(); },
        "A user-defined note or tag attached to this object.", "inputNote", kEditableTextFlags);
    return prototype;
}

} // namespace

std::unique_ptr<PropertyRow> makeNameRow() { return std::make_unique<TextRow>(namePrototype()); }
std::unique_ptr<PropertyRow> makeNoteRow() { return std::make_unique<TextRow>(notePrototype()); }

std::unique_ptr<PropertyRow> makeReadOnlyTextRow(std::string_view label, std::string_view objectId,
                                                 std::string_view description, std::string_view inputId,
                                                 std::string_view widgetId,
                                                 std::function<std::string(Structure&, entt::entity)> text)
{
    // The widget ID is captured as a std::string because a string_view may outlive its characters
    // and need not end in a null, which c_str() guarantees.
    return std::make_unique<TextRow>(
        label, objectId, doNothing,
        [text = std::move(text), widget = std::string(widgetId)](TextRow* row, Structure& s, entt::entity e) {
            // The text is computed anew at each draw, so the row follows the model without a
            // snapshot. The local string serves as the input's buffer.
            std::string value = text(s, e);
            ImGui::InputText(widget.c_str(), value.data(), value.size() + 1, ImGuiInputTextFlags_ReadOnly);
            hoverTooltip(row->description);
        },
        doNothing, doNothing, doNothing, description, inputId, kReadOnlyTextFlags);
}

} // namespace Tolmerand::UI
